// The triangulated surface: triangulations checked against geometry worked out here
// (orientation, convex hull area, the empty-circle property), the painter's order,
// hit testing, the gallery entry and stored charts.
#include "chart/series/TeeTriSurface.h"

#include "chart/editor/TeeStore.h"
#include "chart/series/tests/KindChecks.h"
#include "chart/engine/TeeProcs.h"
#include "chart/engine/tests/ChartTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <vector>

using charttest::DrawOn;
using charttest::Prepare;
using TeeTriSurface::TTriangulation;

namespace {

using Rec = TRecordingCanvas::TRecord;

// A position in the plane that is triangulated, x against depth. The height of a surface point
// plays no part in how the points are joined.
struct Pt {
    double x, z;
};

// Twice the signed area of the triangle o, a, b: positive when they run counter-clockwise, zero
// when they lie on one line. For (0,0), (1,0), (0,1) it is 1 * 1 - 0 * 0 = 1.
double Cross(Pt o, Pt a, Pt b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); }

// Splits the points into the two parallel lists that the triangulation takes. The order is kept,
// so a corner number in the result is an index into pts.
TTriangulation TriangulateXZ(const std::vector<Pt> &pts)
{
    std::vector<double> x, z;
    for (const Pt &p : pts) {
        x.push_back(p.x);
        z.push_back(p.z);
    }
    return TeeTriSurface::Triangulate(x, z);
}

// Area of the convex hull by Andrew's monotone chain, independent of the sweep.
double HullArea(std::vector<Pt> p, int *vertices = nullptr)
{
    // The chain needs the points from left to right, with ties in x broken by z. The lower side is
    // built first, the upper side on the way back, hence room for twice the points.
    std::sort(p.begin(), p.end(), [](Pt a, Pt b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    std::vector<Pt> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // Zero counts as a turn to drop as well, so points in the middle of a straight side are
        // removed and only true corners are counted as vertices.
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    // The walk back begins at the last point but one, as the last already ends the lower side. The
    // limit t keeps the upper side from removing points of the finished lower side. At least one
    // point is required, because the unsigned size less one would wrap for an empty list.
    for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    // The walk back ends on the point it started from, so the final entry repeats the first and is
    // cut off.
    h.resize(k - 1);
    if (vertices)
        *vertices = int(h.size());
    double a = 0;
    for (std::size_t i = 0; i < h.size(); ++i) {
        const Pt &u = h[i], &v = h[(i + 1) % h.size()];
        // Each edge adds twice the signed area it makes with the origin. The corners run
        // counter-clockwise, so the sum is positive: a unit square gives 2, halved to 1.
        a += u.x * v.z - v.x * u.z;
    }
    return a / 2;
}

// Whether d lies strictly inside the circle through a, b, c (counter-clockwise).
double InCircle(Pt a, Pt b, Pt c, Pt d)
{
    // All points are moved so that d is the origin, which reduces the test to a determinant of
    // three rows.
    const double ax = a.x - d.x, az = a.z - d.z, bx = b.x - d.x, bz = b.z - d.z, cx = c.x - d.x, cz = c.z - d.z;
    // The sign carries the answer: positive inside, zero on the circle, negative outside. For the
    // corners (0,0), (1,0), (0,1), the point (0.5,0.5) gives 0.5 and (1,1), which is on the
    // circle, gives 0.
    return (ax * ax + az * az) * (bx * cz - cx * bz) - (bx * bx + bz * bz) * (ax * cz - cx * az) +
           (cx * cx + cz * cz) * (ax * bz - bx * az);
}

} // namespace

// The points are given clockwise on purpose, their cross product being -1, so the triangulation
// has to turn the corners round to pass.
TEST(Triangulation, ThreePointsGiveOneCounterClockwiseTriangle)
{
    const std::vector<Pt> pts = {{0, 0}, {0, 1}, {1, 0}};
    const TTriangulation t = TriangulateXZ(pts);
    ASSERT_EQ(t.Triangles.size(), 1u);
    const auto &p = t.Triangles[0].P;
    EXPECT_GT(Cross(pts[std::size_t(p[0])], pts[std::size_t(p[1])], pts[std::size_t(p[2])]), 0);
    ASSERT_EQ(t.Hull.size(), 3u);
    for (const auto &e : t.Hull) {
        // Hull edges name their triangle by an index from 0, unlike the paint order and hit
        // testing, which number triangles from 1.
        EXPECT_EQ(e.Triangle, 0);
        // the hull runs counter-clockwise: the third point is on the left of each edge
        const int third = 3 - e.A - e.B;
        // The corner numbers 0, 1 and 2 add up to 3, so taking two of them away leaves the one
        // opposite: edge 0 to 2 leaves 1.
        EXPECT_GT(Cross(pts[std::size_t(e.A)], pts[std::size_t(e.B)], pts[std::size_t(third)]), 0);
    }
}

TEST(Triangulation, SquareKeepsTheFirstDiagonalOnEqualAngles)
{
    // the closest pair is (1, 2) in the sweep's order; a square's two diagonals give
    // equal angles, so the test never swaps
    const TTriangulation t = TriangulateXZ({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    ASSERT_EQ(t.Triangles.size(), 2u);
    std::set<std::pair<int, int>> diagonals;
    for (const auto &tri : t.Triangles)
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b) {
                const int u = std::min(tri.P[std::size_t(a)], tri.P[std::size_t(b)]);
                const int v = std::max(tri.P[std::size_t(a)], tri.P[std::size_t(b)]);
                // Corners are numbered around the square, so sides differ by 1, or by 3 for the
                // one from 0 to 3. A difference of 2 is therefore a diagonal, either 0-2 or 1-3.
                if (v - u == 2)
                    diagonals.insert({u, v});
            }
    // Both triangles share the diagonal and the set keeps it once; two entries would mean
    // triangles cut along different diagonals.
    ASSERT_EQ(diagonals.size(), 1u);
    EXPECT_EQ(t.Hull.size(), 4u);
}

TEST(Triangulation, SwapTestPrefersTheWiderAngles)
{
    // a flat rhombus: the long diagonal makes thin triangles, the short one fat ones
    const double top[2] = {0, 1}, bottom[2] = {0, -1}, left[2] = {-3, 0}, right[2] = {3, 0};
    // The last two arguments are the diagonal in place and the first two the one offered instead.
    // Here the long diagonal gives angles of about 18 degrees at its ends, while the short one
    // gives none below about 37.
    EXPECT_TRUE(TeeTriSurface::SwapImproves(top, bottom, left, right));
    EXPECT_FALSE(TeeTriSurface::SwapImproves(left, right, top, bottom));
    // a quadrilateral that is not convex never swaps: the new diagonal would pass
    // outside it
    const double far[2] = {-10, -1};
    // The line from top to far crosses z = 0 at x = -5, beyond the left end at -3, so it does not
    // cross the present diagonal.
    EXPECT_FALSE(TeeTriSurface::SwapImproves(top, far, left, right));
}

// An input with too few usable positions or with points on a line, and the number of triangles it
// must give.
struct DegenerateCase {
    const char *name;
    std::vector<Pt> pts;
    std::size_t triangles;
};

class TriangulationDegenerate : public ::testing::TestWithParam<DegenerateCase> {};

TEST_P(TriangulationDegenerate, NoFlatTriangles)
{
    const std::vector<Pt> &pts = GetParam().pts;
    const TTriangulation t = TriangulateXZ(pts);
    EXPECT_EQ(t.Triangles.size(), GetParam().triangles);
    // Demanding more than zero rejects flat triangles as well as clockwise ones. Corners are
    // looked up in the full input list, so their numbers must still fit it when some points have
    // been left out.
    for (const auto &tri : t.Triangles)
        EXPECT_GT(Cross(pts[std::size_t(tri.P[0])], pts[std::size_t(tri.P[1])], pts[std::size_t(tri.P[2])]), 0);
}

// Repeated points and points with a coordinate that is not finite are passed over: both such cases
// with a count of 1 leave just (0,0), (1,0) and (0,1). Four points on a line with one above them
// give three triangles, one over each piece of the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriangulationDegenerate,
    ::testing::Values(DegenerateCase{"AllOnALine", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 5}}, 0},
                      DegenerateCase{"TwoPoints", {{0, 0}, {1, 1}}, 0},
                      DegenerateCase{"RepeatedPoint", {{0, 0}, {1, 0}, {0, 0}, {0, 1}}, 1},
                      DegenerateCase{"AllTheSame", {{2, 2}, {2, 2}, {2, 2}, {2, 2}}, 0},
                      DegenerateCase{"LineThenOneOff", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1.5, 1}}, 3},
                      DegenerateCase{"NotANumber", {{0, 0}, {NAN, 0}, {1, 0}, {0, INFINITY}, {0, 1}}, 1}),
    [](const ::testing::TestParamInfo<DegenerateCase> &p) { return std::string(p.param.name); });

class TriangulationRandom : public ::testing::TestWithParam<unsigned> {};

// Checks random points against properties that hold whatever order the triangles are built in:
// their number, their total area and the empty circles.
TEST_P(TriangulationRandom, CoversTheHullAndEveryCircleIsEmpty)
{
    std::mt19937 gen(GetParam());
    std::uniform_int_distribution<int> d(0, 999);
    std::vector<Pt> pts;
    std::set<std::pair<int, int>> seen;
    while (pts.size() < 40) {
        const int a = d(gen), b = d(gen);
        // Repeated positions are refused, because the count below relies on 40 different points.
        if (seen.insert({a, b}).second)
            pts.push_back({a / 1000.0, b / 1000.0});
    }
    const TTriangulation t = TriangulateXZ(pts);
    int hullVertices = 0;
    const double hullArea = HullArea(pts, &hullVertices);
    // Euler's formula for a triangulation of n points with h on the hull
    EXPECT_EQ(int(t.Triangles.size()), 2 * int(pts.size()) - hullVertices - 2);
    // HullArea counts corners only, so this and the count above agree with it when no point lies
    // in the middle of a hull side. A new seed has to meet that too.
    EXPECT_EQ(int(t.Hull.size()), hullVertices);
    double area = 0;
    for (const auto &tri : t.Triangles) {
        const Pt a = pts[std::size_t(tri.P[0])], b = pts[std::size_t(tri.P[1])], c = pts[std::size_t(tri.P[2])];
        const double twice = Cross(a, b, c);
        ASSERT_GT(twice, 0);
        area += twice / 2;
        for (std::size_t k = 0; k < pts.size(); ++k) {
            // A triangle's own corners lie on its circle, so they are passed over and rounding
            // cannot make them fail.
            if (int(k) == tri.P[0] || int(k) == tri.P[1] || int(k) == tri.P[2])
                continue;
            // A point exactly on the circle is allowed, since either way of joining four such
            // points is valid; the small margin takes up rounding.
            EXPECT_LE(InCircle(a, b, c, pts[k]), 1e-12) << "point " << k << " inside a triangle's circle";
        }
    }
    // With every triangle already known to have a positive area, a gap would lower the sum and an
    // overlap would raise it.
    EXPECT_NEAR(area, hullArea, 1e-9);
}

// Fixed seeds make a failure repeatable with one standard library. Another may turn the same
// generator output into different points, as the distribution's method is not laid down.
INSTANTIATE_TEST_SUITE_P(Seeds, TriangulationRandom, ::testing::Values(1u, 7u, 42u, 2024u));

namespace {

// Fixture for the tests that draw: a chart with one surface, both axes fixed at 0 to 10, and a
// recording canvas. Polygons returns the filled triangles in the order they were painted, and At
// turns values into the pixels where their corners should be.
struct TriChart {
    TChart chart{nullptr};
    TRecordingCanvas canvas;
    TTriSurfaceSeries *s;
    TriChart()
    {
        TeeStore::RegisterChartClasses();
        TeeTriSurface::Register();
        Prepare(chart, 400, 300);
        chart.Legend()->SetVisible(false);
        s = chart.AddSeriesOfClass<TTriSurfaceSeries>();
        chart.BottomAxis()->SetRange(0, 10);
        chart.LeftAxis()->SetRange(0, 10);
    }
    void Draw() { DrawOn(chart, canvas); }
    std::vector<Rec> Polygons() const
    {
        std::vector<Rec> r;
        for (const Rec &rec : canvas.Records())
            if (rec.Op == "Polygon")
                r.push_back(rec);
        return r;
    }
    TPoint At(double x, double y) const
    {
        return TPoint(chart.BottomAxis()->CalcXPixel(x), chart.LeftAxis()->CalcYPixel(y));
    }
};

} // namespace

TEST(TriSurface, EachTriangleIsFilledInItsFirstPointsColour)
{
    TriChart c;
    c.s->AddXYZ(1, 2, 0, {}, 0x0000FF);
    c.s->AddXYZ(9, 2, 0, {}, 0x00FF00);
    c.s->AddXYZ(5, 8, 5, {}, 0xFF0000);
    c.Draw();
    ASSERT_EQ(c.s->NumTriangles(), 1);
    const std::vector<Rec> polys = c.Polygons();
    ASSERT_EQ(polys.size(), 1u);
    const auto &tri = c.s->Triangles()[0].P;
    // The triangulation may reorder corners, so the first corner is asked of the series and not
    // taken to be the first point added.
    EXPECT_EQ(polys[0].BrushColor, c.s->PointColor(tri[0]));
    // Corners are compared as a set, since which one the polygon starts from does not matter here.
    std::set<std::pair<int, int>> corners;
    for (std::size_t k = 0; k + 1 < polys[0].Args.size(); k += 2)
        corners.insert({polys[0].Args[k], polys[0].Args[k + 1]});
    for (auto [x, y] : {std::pair{1.0, 2.0}, {9.0, 2.0}, {5.0, 8.0}}) {
        const TPoint p = c.At(x, y);
        EXPECT_TRUE(corners.count({p.X, p.Y})) << x << "," << y;
    }
}

TEST(TriSurface, FewerThanThreePointsDrawNothing)
{
    TriChart c;
    c.s->AddXYZ(1, 2, 0);
    c.s->AddXYZ(3, 4, 1);
    c.Draw();
    EXPECT_EQ(c.s->NumTriangles(), 0);
    EXPECT_TRUE(c.Polygons().empty());
}

TEST(TriSurface, RepeatedPositionIsLeftOutButKept)
{
    TriChart c;
    c.s->AddXYZ(1, 1, 1);
    c.s->AddXYZ(4, 2, 1);
    // Same x and z as the first point, with only the height different, so it counts as a repeated
    // position. Three distinct positions remain and make the single triangle.
    c.s->AddXYZ(1, 5, 1);
    c.s->AddXYZ(2, 2, 4);
    c.Draw();
    EXPECT_EQ(c.s->PointCount(), 4);
    EXPECT_EQ(c.s->NumTriangles(), 1);
}

TEST(TriSurface, PainterOrderFollowsTheDepthAxis)
{
    TriChart c;
    // one point inside the triangle of the other three: keys 1, 5 and 5
    c.s->AddXYZ(0, 1, 0);
    c.s->AddXYZ(2, 1, 0);
    c.s->AddXYZ(1, 1, 1);
    c.s->AddXYZ(1, 1, 5);
    c.Draw();
    ASSERT_EQ(c.s->NumTriangles(), 3);
    // Gives each triangle's key, the largest z of its corners, in painting order. Entries of the
    // paint order count from 1, hence t - 1.
    auto keys = [&] {
        std::vector<double> k;
        for (int t : c.s->PaintOrder()) {
            const auto &p = c.s->Triangles()[std::size_t(t - 1)].P;
            k.push_back(std::max({c.s->ZValues()->Value(p[0]), c.s->ZValues()->Value(p[1]),
                                  c.s->ZValues()->Value(p[2])}));
        }
        return k;
    };
    std::vector<double> k = keys();
    // The largest depth is painted first so that nearer triangles cover it. The inner point has z
    // = 1: the triangle on the base line has key 1, the two reaching the point at z = 5 have key
    // 5.
    EXPECT_EQ(k, (std::vector<double>{5, 5, 1}));
    c.chart.DepthAxis()->SetInverted(true);
    // The order is worked out while painting, so the inverted axis shows in it after another Draw.
    c.Draw();
    k = keys();
    EXPECT_EQ(k, (std::vector<double>{1, 5, 5}));
}

TEST(TriSurface, ClickOnOverlapReportsTheTriangleDrawnLast)
{
    TriChart c;
    // seen from the front in 2D, the two triangles of this patch overlap on screen
    c.s->AddXYZ(1, 1, 0);
    c.s->AddXYZ(9, 1, 0);
    c.s->AddXYZ(5, 9, 1);
    c.s->AddXYZ(5, 5, 3);
    c.Draw();
    const std::vector<int> order = c.s->PaintOrder();
    ASSERT_GE(order.size(), 2u);
    // a pixel inside both projected triangles
    std::vector<int> containing;
    // On screen (6, 6) lies in the triangle (1,1), (9,1), (5,9) and also in (9,1), (5,5), (5,9),
    // which gives the two hits required below.
    const TPoint probe = c.At(6, 6);
    for (int t : order) {
        const auto &p = c.s->Triangles()[std::size_t(t - 1)].P;
        const TPoint q[3] = {c.At(c.s->XValues()->Value(p[0]), c.s->YValues()->Value(p[0])),
                             c.At(c.s->XValues()->Value(p[1]), c.s->YValues()->Value(p[1])),
                             c.At(c.s->XValues()->Value(p[2]), c.s->YValues()->Value(p[2]))};
        if (TeeProcs::PolygonContainsPoint(q, 2, probe))
            containing.push_back(t);
    }
    ASSERT_GE(containing.size(), 2u);
    // Since the list follows the painting order, its last entry is the triangle visible at the
    // probe. The value returned is a triangle number from 1, not a point index.
    EXPECT_EQ(c.s->PointIndexAt(probe.X, probe.Y), containing.back());
    EXPECT_EQ(c.s->PointIndexAt(0, 0), -1);
}

TEST(TriSurface, BorderFollowsTheHull)
{
    TriChart c;
    c.s->Border()->SetVisible(true);
    // A colour used by no other pen here lets the border's lines be told from the triangles' own
    // outlines.
    c.s->Border()->SetColor(0x123456);
    c.s->AddXYZ(1, 1, 0);
    c.s->AddXYZ(9, 1, 0);
    c.s->AddXYZ(5, 9, 3);
    c.s->AddXYZ(5, 5, 1);
    c.Draw();
    // One stroke for each hull edge closes the border. The fourth point lies inside the other
    // three in x and z, so it adds no edge.
    EXPECT_EQ(charttest::OpsWithPen(c.canvas, "LineTo", 0x123456).size(), c.s->Hull().size());
}

TEST(TriSurface, SampleValuesFollowTheirFormula)
{
    TTriSurfaceSeries s(nullptr);
    // A request for fewer points than a triangle needs is raised to three.
    s.FillSampleValues(1);
    ASSERT_EQ(s.PointCount(), 3);
    // Filling again replaces the earlier samples, so the count is 15 and not 18.
    s.FillSampleValues();
    ASSERT_EQ(s.PointCount(), 15);
    for (int i = 0; i < s.PointCount(); ++i) {
        const double x = s.XValues()->Value(i), z = s.ZValues()->Value(i);
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 1);
        // Sample positions are whole thousandths, which rounding after multiplying by 1000 must
        // leave unchanged.
        EXPECT_DOUBLE_EQ(std::round(x * 1000), x * 1000);
        EXPECT_NEAR(s.YValues()->Value(i), std::exp(2 * z) * std::cos(x * z), 1e-12);
    }
}

TEST(TriSurface, GalleryStyles)
{
    TTriSurfaceSeries s(nullptr);
    std::vector<std::string> names;
    s.ListGalleryStyles([&](const std::string &n) { names.push_back(n); });
    EXPECT_EQ(names, (std::vector<std::string>{"Normal", "Color Range", "Wireframe", "No Line", "Border"}));
    // The number is the style's place in the list above, from 0. The styles are applied to the
    // same series one after another, so each check looks only at the property its own style sets.
    s.ApplyGalleryStyle(2);
    EXPECT_EQ(s.Brush.Style(), Graphics::bsClear);
    s.ApplyGalleryStyle(3);
    EXPECT_FALSE(s.Pen.Visible());
    s.ApplyGalleryStyle(4);
    EXPECT_TRUE(s.Border()->Visible());
}

class TriSurfaceStream : public ::testing::TestWithParam<bool> {};

// Changed settings must survive storing in either form, and storing the loaded chart again must
// give the same content as the first time.
TEST_P(TriSurfaceStream, SettingsAndPointsComeBack)
{
    TeeStore::RegisterChartClasses();
    TeeTriSurface::Register();
    TChart original(nullptr);
    auto *s = static_cast<TTriSurfaceSeries *>(
        Chart::CreateNewSeries(&original, &original, TeeClassOf<TTriSurfaceSeries>()));
    EXPECT_EQ(s->EditorClassName(), "TTriSurfaceSeriesEditor");
    s->AddXYZ(1, 2, 3);
    s->AddXYZ(4, 5, 6);
    s->AddXYZ(7, 8, 2);
    s->SetHideTriangles(false);
    s->SetTransparency(30);
    s->Border()->SetVisible(true);
    s->SetFastBrush(true);
    s->SetStartColor(0x00FF00);
    const bool asText = GetParam();
    const std::string first = kindchecks::Written(original, asText);
    TChart loaded(nullptr);
    kindchecks::Read(first, loaded);
    ASSERT_EQ(loaded.SeriesCount(), 1);
    auto *s2 = dynamic_cast<TTriSurfaceSeries *>(loaded.SeriesAt(0));
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(s2->PointCount(), 3);
    EXPECT_EQ(s2->ZValues()->Value(2), 2);
    EXPECT_FALSE(s2->HideTriangles());
    EXPECT_EQ(s2->Transparency(), 30);
    EXPECT_TRUE(s2->Border()->Visible());
    // The border's colour was not set above, so this checks that the initial white is still there
    // after loading.
    EXPECT_EQ(s2->Border()->Color(), TColor(0xFFFFFF));
    EXPECT_TRUE(s2->FastBrush());
    EXPECT_EQ(s2->StartColor(), TColor(0x00FF00));
    EXPECT_EQ(kindchecks::Written(loaded, asText), first);
}

INSTANTIATE_TEST_SUITE_P(Forms, TriSurfaceStream, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) { return p.param ? "Text" : "Binary"; });

TEST(TriSurface, WithoutPaintersOrderEveryTriangleIsDrawnInNumberOrder)
{
    TriChart c;
    c.s->SetHideTriangles(false);
    c.s->AddXYZ(1, 1, 0, {}, 0x0000FF);
    c.s->AddXYZ(9, 1, 0, {}, 0x00FF00);
    c.s->AddXYZ(5, 9, 3, {}, 0xFF0000);
    c.s->AddXYZ(5, 5, 1, {}, 0x00FFFF);
    c.Draw();
    ASSERT_EQ(c.s->NumTriangles(), 3);
    // No depth list is built when hiding is off, so polygon i must be triangle i, as the colours
    // below confirm.
    EXPECT_TRUE(c.s->PaintOrder().empty());
    const std::vector<Rec> polys = c.Polygons();
    ASSERT_EQ(polys.size(), 3u);
    for (std::size_t i = 0; i < polys.size(); ++i)
        EXPECT_EQ(polys[i].BrushColor, c.s->PointColor(c.s->Triangles()[i].P[0]));
    // without a depth list a click tests the triangles in number order
    const TPoint probe = c.At(5, 3);
    const int hit = c.s->PointIndexAt(probe.X, probe.Y);
    // The probe lies in the triangle (1,1), (9,1), (5,5), but its number depends on how the
    // triangulation numbers its results. Any number from 1 to 3 is accepted, while a miss, -1,
    // fails.
    EXPECT_GE(hit, 1);
    EXPECT_LE(hit, 3);
}
