#include "materials/Plot3DScene.h"

#include "platform/rtl/SysUtils.h"

#include <GL/osmesa.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Plot3DScene {

namespace {

constexpr float DegToRad = 3.14159265358979323846f / 180.0f;

struct TRGBA {
    GLfloat c[4];
};

TRGBA ColorOf(std::int32_t color, float alpha = 1.0f)
{
    return {{static_cast<GLfloat>(color & 0xFF) / 255.0f, static_cast<GLfloat>((color >> 8) & 0xFF) / 255.0f,
             static_cast<GLfloat>((color >> 16) & 0xFF) / 255.0f, alpha}};
}

void AppendVertex(std::vector<float> &to, const float *v)
{
    to.insert(to.end(), v, v + 3);
}

// (v0 - v1) x (v1 - v2), made unit length; a degenerate triangle keeps its zero normal.
void AppendNormal(std::vector<float> &to, const float *v0, const float *v1, const float *v2)
{
    const float a[3] = {v0[0] - v1[0], v0[1] - v1[1], v0[2] - v1[2]};
    const float b[3] = {v1[0] - v2[0], v1[1] - v2[1], v1[2] - v2[2]};
    float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len == 0.0f)
        len = 1.0f;
    for (float &x : n)
        x /= len;
    to.insert(to.end(), n, n + 3);
}

// Owns the software context and its colour buffer for one frame.
class TContext {
public:
    TContext(int width, int height) : buffer_(static_cast<size_t>(width) * height * 4)
    {
        ctx_ = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
        if (ctx_ && !OSMesaMakeCurrent(ctx_, buffer_.data(), GL_UNSIGNED_BYTE, width, height)) {
            OSMesaDestroyContext(ctx_);
            ctx_ = nullptr;
        }
    }
    ~TContext()
    {
        if (ctx_)
            OSMesaDestroyContext(ctx_);
    }
    TContext(const TContext &) = delete;
    TContext &operator=(const TContext &) = delete;
    bool Valid() const { return ctx_ != nullptr; }
    const std::vector<std::uint8_t> &Buffer() const { return buffer_; }

private:
    OSMesaContext ctx_ = nullptr;
    std::vector<std::uint8_t> buffer_;
};

void SetFixedState()
{
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LIGHTING);
    const GLfloat ambient[4] = {0, 0, 0, 1};
    const GLfloat diffuse[4] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glEnable(GL_LIGHT0);
}

void DrawAxes(const TColors &colors)
{
    GLUquadric *quadric = gluNewQuadric();
    if (!quadric)
        return;
    gluQuadricDrawStyle(quadric, GLU_FILL);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    constexpr float L = 2.2f;
    constexpr float r = 0.002f * L;
    constexpr float head = 0.02f * L;
    auto axis = [&](std::int32_t color, auto place, float length) {
        glPushMatrix();
        glPushAttrib(GL_LIGHTING_BIT);
        const TRGBA c = ColorOf(color);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, c.c);
        place();
        gluCylinder(quadric, r, r, length, 8, 32);
        glTranslatef(0.0f, 0.0f, length);
        gluCylinder(quadric, 4.0f * r, 0.0f, head, 8, 32);
        glPopAttrib();
        glPopMatrix();
    };
    axis(colors.AxisX, [&] { glTranslatef(-L / 2, 0, 0); glRotatef(90, 0, 1, 0); }, L - head);
    axis(colors.AxisY, [&] { glTranslatef(0, 0, L / 2); glRotatef(-180, 1, 0, 0); }, L - head);
    axis(colors.AxisZ, [&] { glRotatef(-90, 1, 0, 0); }, (L - head) / 2);
    gluDeleteQuadric(quadric);
}

void DrawRays(const TColors &colors, float thetaI)
{
    glDisable(GL_LIGHTING);
    const float s = 1.1f * std::sin(thetaI * DegToRad), c = 1.1f * std::cos(thetaI * DegToRad);
    const TRGBA incident = ColorOf(colors.Incident), specular = ColorOf(colors.Specular);
    glBegin(GL_LINES);
    glColor3fv(incident.c);
    glVertex3f(-s, c, 0);
    glVertex3f(0, 0, 0);
    glEnd();
    glBegin(GL_LINES);
    glColor3fv(specular.c);
    glVertex3f(0, 0, 0);
    glVertex3f(s, c, 0);
    glEnd();
    glEnable(GL_LIGHTING);
}

void DrawSurface(const TSurface &surface, const TColors &colors)
{
    const TRGBA front = ColorOf(colors.BRDFFront), back = ColorOf(colors.BRDFBack);
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, front.c);
    glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, back.c);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    const int n = surface.TriangleCount();
    for (int t = 0; t < n; ++t) {
        const float *v = &surface.Triangles[static_cast<size_t>(t) * 9];
        glBegin(GL_TRIANGLES);
        glNormal3fv(&surface.Normals[static_cast<size_t>(t) * 3]);
        glVertex3fv(v);
        glVertex3fv(v + 3);
        glVertex3fv(v + 6);
        glEnd();
    }
}

void DrawPlane(const TColors &colors)
{
    glEnable(GL_BLEND);
    const TRGBA front = ColorOf(colors.PlaneFront, 0.5f), back = ColorOf(colors.PlaneBack, 0.5f);
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, front.c);
    glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, back.c);
    glBegin(GL_POLYGON);
    glNormal3f(0, 1, 0);
    glVertex3f(-0.2f, 0, -0.2f);
    glVertex3f(-0.2f, 0, 0.2f);
    glVertex3f(0.2f, 0, 0.2f);
    glVertex3f(0.2f, 0, -0.2f);
    glEnd();
    glDisable(GL_BLEND);
}

} // namespace

void TSurface::Clear()
{
    Np = Na = 0;
    GridMaximum = 0.0f;
    std::vector<float>().swap(Vertices);
    std::vector<float>().swap(Triangles);
    std::vector<float>().swap(Normals);
}

float GridMaximum(const Calc::TBRDFGrid &grid)
{
    float m = 0.0f;
    for (int i = 1; i <= grid.Np(); ++i)
        for (int j = 1; j <= grid.Na(); ++j)
            m = std::max(m, grid.Node(i, j).BRDF);
    return m;
}

void BuildSurface(TSurface &surface, const Calc::TBRDFGrid &grid, float scale)
{
    surface.Clear();
    const int np = grid.Np(), na = grid.Na();
    surface.Np = np;
    surface.Na = na;
    surface.GridMaximum = GridMaximum(grid);
    if (np <= 0 || na <= 0)
        return;
    surface.Vertices.resize(static_cast<size_t>(np) * na * 3);
    for (int i = 1; i <= np; ++i) {
        for (int j = 1; j <= na; ++j) {
            const Calc::TGridNode &node = grid.Node(i, j);
            const float r = scale > 0.0f ? node.BRDF / scale : 0.0f;
            const float t = node.Theta * DegToRad, p = node.Phi * DegToRad;
            float *v = &surface.Vertices[(static_cast<size_t>(i - 1) * na + (j - 1)) * 3];
            // Model (x, y, z) shown as (x, z, y): the surface normal points up.
            v[0] = r * std::sin(t) * std::cos(p);
            v[2] = r * std::sin(t) * std::sin(p);
            v[1] = r * std::cos(t);
        }
        // The ring closes exactly, whatever rounding put into the last column.
        float *last = &surface.Vertices[(static_cast<size_t>(i - 1) * na + (na - 1)) * 3];
        const float *first = &surface.Vertices[static_cast<size_t>(i - 1) * na * 3];
        std::copy(first, first + 3, last);
    }
    const size_t count = 2 * static_cast<size_t>(np - 1) * static_cast<size_t>(std::max(na - 1, 0));
    surface.Triangles.reserve(count * 9);
    surface.Normals.reserve(count * 3);
    auto triangle = [&](int i0, int j0, int i1, int j1, int i2, int j2) {
        const float *a = surface.Vertex(i0, j0), *b = surface.Vertex(i1, j1), *c = surface.Vertex(i2, j2);
        AppendVertex(surface.Triangles, a);
        AppendVertex(surface.Triangles, b);
        AppendVertex(surface.Triangles, c);
        // Exchanging y and z mirrors space: the model's normal, exchanged, is the
        // display-space cross product negated.
        const size_t at = surface.Normals.size();
        AppendNormal(surface.Normals, a, b, c);
        for (size_t k = at; k < at + 3; ++k)
            surface.Normals[k] = -surface.Normals[k];
    };
    for (int i = 1; i < np; ++i)
        for (int j = 1; j < na; ++j)
            triangle(i + 1, j, i, j, i, j + 1);
    for (int i = 1; i < np; ++i)
        for (int j = 1; j < na; ++j)
            triangle(i, j + 1, i + 1, j + 1, i + 1, j);
}

float FieldOfView(int zoom)
{
    if (zoom < 0)
        return 45.0f + static_cast<float>(zoom) * (180.0f - 45.0f) / -100.0f;
    return 45.0f - (90.0f - 45.0f) * static_cast<float>(zoom) / 100.0f;
}

TColors GrayScale(const TColors &colors)
{
    TColors g = colors;
    g.AxisX = g.AxisY = g.AxisZ = g.Incident = g.Specular = 0;
    g.BRDFFront = 12632256;
    g.BRDFBack = 8421504;
    return g;
}

bool Render(const TScene &scene, int width, int height, TImage &image)
{
    image = TImage();
    if (width <= 0 || height <= 0)
        return false;
    TContext context(width, height);
    if (!context.Valid())
        return false;
    SetFixedState();
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(scene.View.FieldOfView, static_cast<double>(width) / height, 0.1, 1e38);
    glMatrixMode(GL_MODELVIEW);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // The light stays fixed to the eye, set before the view is turned.
    const GLfloat position[4] = {10, -5, -16, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glTranslatef(scene.View.PanX, scene.View.PanY, -3.0f);
    glRotatef(scene.View.RotX, 1, 0, 0);
    glRotatef(scene.View.RotZ, 0, 0, 1);
    glRotatef(scene.View.RotY, 0, 1, 0);
    if (scene.ShowAxes)
        DrawAxes(scene.Colors);
    if (scene.ShowRays)
        DrawRays(scene.Colors, scene.ThetaI);
    if (scene.ShowBRDF && scene.Surface)
        DrawSurface(*scene.Surface, scene.Colors);
    if (scene.ShowPlane)
        DrawPlane(scene.Colors);
    glFinish();

    image.Width = width;
    image.Height = height;
    image.Pixels.resize(context.Buffer().size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) // the context's first row is the bottom one
        std::copy_n(&context.Buffer()[static_cast<size_t>(height - 1 - y) * row], row, &image.Pixels[y * row]);
    return true;
}

std::string DataText(const Calc::TBRDFGrid &grid, float thetaI)
{
    std::string text = SysUtils::FixedText(thetaI, 6, 4) + "  // Incidence angle (\xC2\xB0)\r\n";
    text += std::to_string(grid.Np()) + "  // Number of polar angles\r\n";
    text += std::to_string(grid.Na()) + "  // Number of azimuthal angles\r\n";
    for (int i = 1; i <= grid.Np(); ++i)
        for (int j = 1; j <= grid.Na(); ++j) {
            const Calc::TGridNode &n = grid.Node(i, j);
            text += SysUtils::FixedText(n.Theta, 6, 4) + " " + SysUtils::FixedText(n.Phi, 7, 4) + " "
                    + SysUtils::ScientificText(n.BRDF) + "\r\n";
        }
    return text;
}

} // namespace Plot3DScene
