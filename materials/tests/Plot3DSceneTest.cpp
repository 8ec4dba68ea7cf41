// The BRDF surface, its rendering, the zoom law and the saved values, checked against
// closed forms and the sampled grid.
#include "materials/Plot3DScene.h"

#include "core/MaterialRecord.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <memory>
#include <sstream>

namespace {

std::unique_ptr<MaterialRecord> Model(long double kd, long double kqs, long double sigmaQs)
{
    auto m = std::make_unique<MaterialRecord>();
    m->Name = "Probe";
    m->Kd = kd;
    m->Rd[0] = 0.5L;
    m->Kqs = kqs;
    m->Rqs[0] = 0.5L;
    m->SigmaQs = sigmaQs;
    return m;
}

Calc::TBRDFGrid Grid(const MaterialRecord &m, float thetaI)
{
    Calc::TBRDFGrid g;
    g.Fill(m, 0, thetaI, 5.0f, 1.0f, 10.0f, 1.0f);
    return g;
}

bool IsWhite(const std::uint8_t *p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; }

Plot3DScene::TScene SurfaceOnly(const Plot3DScene::TSurface &s, float thetaI)
{
    Plot3DScene::TScene scene;
    scene.Surface = &s;
    scene.ThetaI = thetaI;
    scene.View.RotX = scene.View.RotY = scene.View.RotZ = 0.0f;
    scene.ShowAxes = scene.ShowRays = scene.ShowPlane = false;
    return scene;
}

TEST(Plot3DSurface, DiffuseModelGivesUnitHemisphereWithModelSpaceNormals)
{
    auto m = Model(1, 0, 0);
    const Calc::TBRDFGrid g = Grid(*m, 30.0f);
    Plot3DScene::TSurface s;
    Plot3DScene::BuildSurface(s, g, Plot3DScene::GridMaximum(g));

    EXPECT_NEAR(s.GridMaximum, 0.5 / std::numbers::pi, 1e-7);
    ASSERT_EQ(s.Np, g.Np());
    ASSERT_EQ(s.Na, g.Na());
    for (int i = 1; i <= s.Np; ++i)
        for (int j = 1; j <= s.Na; ++j) {
            const float *v = s.Vertex(i, j);
            EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 1.0, 1e-5);
            // Vertical display axis = the model's z axis = cos θ.
            EXPECT_NEAR(v[1], std::cos(g.Node(i, j).Theta * std::numbers::pi / 180), 1e-5);
        }
    for (int i = 1; i <= s.Np; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(s.Vertex(i, s.Na)[k], s.Vertex(i, 1)[k]);

    ASSERT_EQ(s.TriangleCount(), 2 * (s.Np - 1) * (s.Na - 1));
    // Every normal is the model-space (v0 - v1) x (v1 - v2) with its y and z exchanged.
    for (int t = 0; t < s.TriangleCount(); t += 37) {
        const float *tri = &s.Triangles[t * 9];
        double mv[3][3];
        for (int k = 0; k < 3; ++k) {
            mv[k][0] = tri[k * 3];
            mv[k][1] = tri[k * 3 + 2];
            mv[k][2] = tri[k * 3 + 1];
        }
        const double a[3] = {mv[0][0] - mv[1][0], mv[0][1] - mv[1][1], mv[0][2] - mv[1][2]};
        const double b[3] = {mv[1][0] - mv[2][0], mv[1][1] - mv[2][1], mv[1][2] - mv[2][2]};
        double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (len == 0)
            continue;
        const float *got = &s.Normals[t * 3];
        EXPECT_NEAR(got[0], n[0] / len, 1e-3);
        EXPECT_NEAR(got[1], n[2] / len, 1e-3);
        EXPECT_NEAR(got[2], n[1] / len, 1e-3);
    }
}

TEST(Plot3DSurface, LobeModelPeaksInTheSpecularDirection)
{
    auto m = Model(0, 1, 0.1L);
    const Calc::TBRDFGrid g = Grid(*m, 45.0f);
    Plot3DScene::TSurface s;
    Plot3DScene::BuildSurface(s, g, Plot3DScene::GridMaximum(g));
    int bi = 1, bj = 1;
    float best = -1;
    for (int i = 1; i <= s.Np; ++i)
        for (int j = 1; j <= s.Na; ++j) {
            const float *v = s.Vertex(i, j);
            const float r = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
            if (r > best) {
                best = r;
                bi = i;
                bj = j;
            }
        }
    EXPECT_NEAR(best, 1.0f, 1e-5);
    EXPECT_NEAR(g.Node(bi, bj).Theta, 45.0, 1.0);
    const float phi = g.Node(bi, bj).Phi;
    EXPECT_TRUE(phi < 1.0f || phi > 359.0f) << phi;
}

TEST(Plot3DSurface, ScaleOfZeroCollapsesTheSurfaceWithoutNonNumbers)
{
    auto m = Model(0, 0, 0); // every component excluded
    const Calc::TBRDFGrid g = Grid(*m, 10.0f);
    Plot3DScene::TSurface s;
    Plot3DScene::BuildSurface(s, g, Plot3DScene::GridMaximum(g));
    EXPECT_EQ(s.GridMaximum, 0.0f);
    for (float x : s.Vertices)
        EXPECT_EQ(x, 0.0f);
    for (float x : s.Normals)
        EXPECT_FALSE(std::isnan(x));
}

TEST(Plot3DSurface, UnnormalisedSurfaceReflectsTheBRDFLevel)
{
    auto m = Model(1, 0, 0);
    const Calc::TBRDFGrid g = Grid(*m, 60.0f);
    Plot3DScene::TSurface s;
    Plot3DScene::BuildSurface(s, g, 2.0f * Plot3DScene::GridMaximum(g));
    const float *v = s.Vertex(1, 1);
    EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 0.5, 1e-6);
}

TEST(Plot3DZoom, FieldOfViewFollowsTheSpinner)
{
    const struct {
        int zoom;
        float fov;
    } cases[] = {{-100, 180.0f}, {-50, 112.5f}, {0, 45.0f}, {50, 22.5f}, {100, 0.0f}};
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(Plot3DScene::FieldOfView(c.zoom), c.fov) << c.zoom;
}

TEST(Plot3DRender, DiffuseSurfaceFillsTheUpperHalfDiskOfTheUnitSphere)
{
    auto m = Model(1, 0, 0);
    const Calc::TBRDFGrid g = Grid(*m, 0.0f);
    Plot3DScene::TSurface s;
    Plot3DScene::BuildSurface(s, g, Plot3DScene::GridMaximum(g));
    Plot3DScene::TImage img;
    const int W = 200, H = 200;
    ASSERT_TRUE(Plot3DScene::Render(SurfaceOnly(s, 0.0f), W, H, img));
    ASSERT_EQ(img.Width, W);
    ASSERT_EQ(img.Height, H);
    // A unit sphere 3 away seen with a 45° field: its outline has the radius
    // tan(asin(1/3)) / tan(22.5°) of the half height.
    const double R = std::tan(std::asin(1.0 / 3.0)) / std::tan(22.5 * std::numbers::pi / 180) * (H / 2.0);
    const double cx = W / 2.0, cy = H / 2.0;
    int inside = 0, outside = 0;
    for (int y = 0; y < H; y += 3)
        for (int x = 0; x < W; x += 3) {
            const double dx = x + 0.5 - cx, up = cy - (y + 0.5), r = std::hypot(dx, up);
            const bool white = IsWhite(img.Pixel(x, y));
            if (up > 3 && r < 0.95 * R) {
                EXPECT_FALSE(white) << x << "," << y;
                ++inside;
            } else if (r > 1.05 * R || up < -0.35 * R) {
                // Beyond the outline, and below the plane (the hemisphere's rim is seen edge-on).
                EXPECT_TRUE(white) << x << "," << y;
                ++outside;
            }
        }
    EXPECT_GT(inside, 100);
    EXPECT_GT(outside, 100);
}

TEST(Plot3DRender, LobeReachesFurthestTowardsTheSpecularRay)
{
    auto m = Model(0, 1, 0.1L);
    const Calc::TBRDFGrid g = Grid(*m, 45.0f);
    Plot3DScene::TSurface s;
    Plot3DScene::BuildSurface(s, g, Plot3DScene::GridMaximum(g));
    Plot3DScene::TImage img;
    const int W = 160, H = 160;
    ASSERT_TRUE(Plot3DScene::Render(SurfaceOnly(s, 45.0f), W, H, img));
    double far = 0, angle = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (!IsWhite(img.Pixel(x, y))) {
                const double dx = x + 0.5 - W / 2.0, up = H / 2.0 - (y + 0.5);
                if (std::hypot(dx, up) > far) {
                    far = std::hypot(dx, up);
                    angle = std::atan2(up, dx) * 180 / std::numbers::pi;
                }
            }
    EXPECT_NEAR(angle, 45.0, 5.0);
    // The tip lies 1 from the origin, square to the line of sight.
    EXPECT_NEAR(far, (1.0 / 3.0) / std::tan(22.5 * std::numbers::pi / 180) * (H / 2.0), 3.0);
}

// A lobe far narrower than the finest polar step (σ = 1e-4 at normal incidence) rises
// along the vertical axis and the specular ray: in the first view, with the axes, rays and
// plane shown as the window shows them, it is drawn over both in its own colour from just
// above the origin up to its tip, one unit up.
TEST(Plot3DRender, NarrowLobeAtNormalIncidenceShowsOverTheVerticalAxis)
{
    auto m = Model(0, 1, 1e-4L);
    Calc::TBRDFGrid g;
    g.Fill(*m, 0, 0.0f, 1.0f, 0.1f, 2.0f, 0.1f); // the window's default steps
    Plot3DScene::TSurface s;
    Plot3DScene::BuildSurface(s, g, Plot3DScene::GridMaximum(g));
    Plot3DScene::TScene scene;
    scene.Surface = &s;
    const int W = 300, H = 300;
    Plot3DScene::TImage img;
    ASSERT_TRUE(Plot3DScene::Render(scene, W, H, img));
    // The first view turns 10° about the horizontal: the unit height appears as cos(10°)
    // of 1/3 of the half height over tan(22.5°), the origin 3 away from the eye at the
    // centre. The lobe's own colour is looked for across the axis' few pixels of width.
    const Plot3DScene::TColors colors;
    auto lobeColoured = [&](const std::uint8_t *p) {
        return p[0] == (colors.BRDFFront & 0xFF) && p[1] == ((colors.BRDFFront >> 8) & 0xFF)
               && p[2] == ((colors.BRDFFront >> 16) & 0xFF);
    };
    const double unit = std::cos(10 * std::numbers::pi / 180) / 3.0 / std::tan(22.5 * std::numbers::pi / 180) * (H / 2.0);
    for (double h = 0.2; h <= 0.9; h += 0.05) {
        const int y = static_cast<int>(H / 2.0 - h * unit);
        bool found = false;
        for (int x = W / 2 - 4; x <= W / 2 + 4; ++x)
            found = found || lobeColoured(img.Pixel(x, y));
        EXPECT_TRUE(found) << "height " << h;
    }
    // Above the tip only the axis remains (1.2 clears the tip whichever way the turn
    // brings it nearer the eye).
    const int above = static_cast<int>(H / 2.0 - 1.2 * unit);
    for (int x = W / 2 - 4; x <= W / 2 + 4; ++x)
        EXPECT_FALSE(lobeColoured(img.Pixel(x, above))) << x;
}

// One context draws picture after picture; each is the picture a new context draws, whatever
// the pictures before it set (two-sided lighting, emission, blending, line width, the size).
// The plane seen from below shows its back faces, lit as they are only with two-sided
// lighting, which the axes and the surface switch on.
TEST(Plot3DRender, ReusedRendererDrawsWhatANewContextDraws)
{
    auto m = Model(1, 1, 0.2L);
    const Calc::TBRDFGrid g = Grid(*m, 30.0f);
    Plot3DScene::TSurface s;
    Plot3DScene::BuildSurface(s, g, Plot3DScene::GridMaximum(g));
    struct TCase {
        const char *name;
        bool axes, rays, brdf, plane;
        int width, height;
        float rotX;
        bool grey;
    };
    const TCase cases[] = {
        {"everything", true, true, true, true, 120, 100, 10, false},
        {"plane alone, from below", false, false, false, true, 120, 100, -30, false},
        {"surface alone, from below", false, false, true, false, 120, 100, -30, false},
        {"plane alone, from below, again", false, false, false, true, 120, 100, -30, false},
        {"axes and plane, wider", true, false, false, true, 150, 90, 10, false},
        {"grey surface and rays, taller", false, true, true, false, 90, 150, 10, true},
        {"nothing", false, false, false, false, 90, 150, 10, false},
        {"everything, from below", true, true, true, true, 120, 100, -30, false},
    };
    Plot3DScene::TRenderer renderer;
    for (const TCase &c : cases) {
        Plot3DScene::TScene scene;
        scene.Surface = &s;
        scene.ThetaI = 30.0f;
        scene.ShowAxes = c.axes;
        scene.ShowRays = c.rays;
        scene.ShowBRDF = c.brdf;
        scene.ShowPlane = c.plane;
        scene.View.RotX = c.rotX;
        if (c.grey)
            scene.Colors = Plot3DScene::GrayScale(scene.Colors);
        Plot3DScene::TImage reused, fresh;
        ASSERT_TRUE(renderer.Render(scene, c.width, c.height, reused)) << c.name;
        ASSERT_TRUE(Plot3DScene::Render(scene, c.width, c.height, fresh)) << c.name;
        EXPECT_EQ(reused.Width, c.width) << c.name;
        EXPECT_EQ(reused.Height, c.height) << c.name;
        EXPECT_TRUE(reused.Pixels == fresh.Pixels) << c.name;
    }
}

TEST(Plot3DRender, EmptySizeGivesNoPicture)
{
    Plot3DScene::TScene scene;
    Plot3DScene::TImage img;
    EXPECT_FALSE(Plot3DScene::Render(scene, 0, 10, img));
    EXPECT_TRUE(img.Pixels.empty());
}

TEST(Plot3DData, SavedTextListsEveryNodeOfTheGrid)
{
    auto m = Model(1, 1, 0.2L);
    const Calc::TBRDFGrid g = Grid(*m, 30.0f);
    const std::string text = Plot3DScene::DataText(g, 30.0f);
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "30.0000  // Incidence angle (\xC2\xB0)\r");
    std::getline(in, line);
    EXPECT_EQ(line, std::to_string(g.Np()) + "  // Number of polar angles\r");
    std::getline(in, line);
    EXPECT_EQ(line, std::to_string(g.Na()) + "  // Number of azimuthal angles\r");
    int rows = 0;
    for (int i = 1; i <= g.Np(); ++i)
        for (int j = 1; j <= g.Na(); ++j) {
            ASSERT_TRUE(std::getline(in, line));
            ASSERT_EQ(line.back(), '\r');
            // Widths are minimums: 360.0000 takes one place more than the azimuth's 7.
            std::istringstream fields(line);
            double theta = 0, phi = 0, brdf = 0;
            ASSERT_TRUE(fields >> theta >> phi >> brdf) << line;
            EXPECT_NEAR(theta, g.Node(i, j).Theta, 5e-5);
            EXPECT_NEAR(phi, g.Node(i, j).Phi, 5e-5);
            EXPECT_EQ(line.substr(line.size() - 24, 23), SysUtils::ScientificText(g.Node(i, j).BRDF));
            EXPECT_FLOAT_EQ(static_cast<float>(brdf), g.Node(i, j).BRDF);
            ++rows;
        }
    EXPECT_FALSE(std::getline(in, line));
    EXPECT_EQ(rows, g.Np() * g.Na());
}

} // namespace
