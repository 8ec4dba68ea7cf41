#include "materials/Plot3DScene.h"

#include "platform/rtl/SysUtils.h"

#include <GL/osmesa.h>
#include <GL/gl.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <memory>

// Where the build found the renderer; a build that does not say looks it up by its plain name.
#ifndef VELMORA_OSMESA_LIBRARY
#define VELMORA_OSMESA_LIBRARY "libOSMesa.so"
#endif

namespace Plot3DScene {

namespace {

constexpr float DegToRad = 3.14159265358979323846f / 180.0f;

// The software renderer's own calls, from the library loaded when the first picture is
// made. Linked to the program, the renderer (and the compiler library it brings) would be
// loaded and relocated at every start of it, a tenth of a second, where most runs never
// draw a 3D picture.
struct TOSMesa {
    decltype(&::OSMesaCreateContextExt) CreateContextExt = nullptr;
    decltype(&::OSMesaMakeCurrent) MakeCurrent = nullptr;
    decltype(&::OSMesaDestroyContext) DestroyContext = nullptr;
    decltype(&::OSMesaGetProcAddress) GetProcAddress = nullptr;
};

// The renderer, loaded once; null when the system has none (no picture can be made then).
const TOSMesa *OSMesa()
{
    static const TOSMesa *const loaded = []() -> const TOSMesa * {
        // Kept for the program's life: contexts and the entry points asked of it live on.
        void *library = nullptr;
        for (const char *name : {"libOSMesa.so.8", VELMORA_OSMESA_LIBRARY})
            if (!library)
                library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        auto renderer = std::make_unique<TOSMesa>();
        renderer->CreateContextExt =
            reinterpret_cast<decltype(renderer->CreateContextExt)>(dlsym(library, "OSMesaCreateContextExt"));
        renderer->MakeCurrent = reinterpret_cast<decltype(renderer->MakeCurrent)>(dlsym(library, "OSMesaMakeCurrent"));
        renderer->DestroyContext =
            reinterpret_cast<decltype(renderer->DestroyContext)>(dlsym(library, "OSMesaDestroyContext"));
        renderer->GetProcAddress =
            reinterpret_cast<decltype(renderer->GetProcAddress)>(dlsym(library, "OSMesaGetProcAddress"));
        if (!renderer->CreateContextExt || !renderer->MakeCurrent || !renderer->DestroyContext ||
            !renderer->GetProcAddress)
            return nullptr;
        return renderer.release();
    }();
    return loaded;
}

} // namespace

// The entry points of the software renderer itself. Through Qt the program also loads the
// system's GL dispatch library, which exports the same names; a plain call reaches whichever
// library the link put first, and the dispatch library has no context current, so it draws
// nothing and the picture stays black. Asked from the renderer, every call reaches it
// whatever the link order. (The GL utility library is not used for the same reason: its own
// calls would go through the plain names.)
#define VELMORA_GL_ENTRY_POINTS(X)                                                                                \
    X(glBegin) X(glBlendFunc) X(glClear) X(glClearColor) X(glClearDepth) X(glColor3fv) X(glDepthFunc)            \
    X(glDepthMask) X(glDisable) X(glEnable) X(glEnd) X(glFinish) X(glHint) X(glLightModeli) X(glLightfv)        \
    X(glLineWidth) X(glLoadIdentity)                                                                             \
    X(glMaterialfv) X(glMatrixMode) X(glMultMatrixd) X(glNormal3f) X(glNormal3fv) X(glPolygonMode)               \
    X(glPopAttrib) X(glPopMatrix) X(glPushAttrib) X(glPushMatrix) X(glRotatef) X(glShadeModel) X(glTranslatef)   \
    X(glVertex3f) X(glVertex3fv) X(glViewport)

struct TGL {
#define VELMORA_GL_DECLARE(name) decltype(&::name) name = nullptr;
    VELMORA_GL_ENTRY_POINTS(VELMORA_GL_DECLARE)
#undef VELMORA_GL_DECLARE

    // False when the renderer lacks one of them.
    bool Load(const TOSMesa &OSMesa)
    {
        bool all = true;
#define VELMORA_GL_LOAD(name)                                                                                     \
    name = reinterpret_cast<decltype(name)>(OSMesa.GetProcAddress(#name));                                        \
    all = all && name != nullptr;
        VELMORA_GL_ENTRY_POINTS(VELMORA_GL_LOAD)
#undef VELMORA_GL_LOAD
        return all;
    }
};
#undef VELMORA_GL_ENTRY_POINTS

// The software context and its colour buffer, made once and resized with the picture.
class TRenderer::TContext {
public:
    TContext() = default;
    ~TContext()
    {
        if (ctx_)
            OSMesa()->DestroyContext(ctx_);
    }
    TContext(const TContext &) = delete;
    TContext &operator=(const TContext &) = delete;

    // Made current on a buffer of the given size; false when no context could be made.
    bool Begin(int width, int height)
    {
        const TOSMesa *osMesa = OSMesa();
        if (!osMesa)
            return false;
        if (!ctx_) {
            ctx_ = osMesa->CreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
            if (!ctx_)
                return false;
            loaded_ = false;
        }
        const size_t size = static_cast<size_t>(width) * height * 4;
        if (buffer_.size() != size)
            buffer_.assign(size, 0);
        // Made current for every picture: a one-off context of the same thread may have
        // been current since.
        if (!osMesa->MakeCurrent(ctx_, buffer_.data(), GL_UNSIGNED_BYTE, width, height)
            || !(loaded_ || (loaded_ = gl_.Load(*osMesa)))) {
            osMesa->DestroyContext(ctx_);
            ctx_ = nullptr;
            return false;
        }
        return true;
    }
    const TGL &GL() const { return gl_; }
    const std::vector<std::uint8_t> &Buffer() const { return buffer_; }

private:
    OSMesaContext ctx_ = nullptr;
    TGL gl_;
    bool loaded_ = false;
    std::vector<std::uint8_t> buffer_;
};

namespace {

struct TRGBA {
    GLfloat c[4];
};

TRGBA ColorOf(std::int32_t color, float alpha = 1.0f)
{
    return {{static_cast<GLfloat>(color & 0xFF) / 255.0f, static_cast<GLfloat>((color >> 8) & 0xFF) / 255.0f,
             static_cast<GLfloat>((color >> 16) & 0xFF) / 255.0f, alpha}};
}

// (v0 - v1) x (v1 - v2), made unit length; a degenerate triangle keeps its zero normal.
void UnitNormal(const float *v0, const float *v1, const float *v2, float *n)
{
    const float a[3] = {v0[0] - v1[0], v0[1] - v1[1], v0[2] - v1[2]};
    const float b[3] = {v1[0] - v2[0], v1[1] - v2[1], v1[2] - v2[2]};
    n[0] = a[1] * b[2] - a[2] * b[1];
    n[1] = a[2] * b[0] - a[0] * b[2];
    n[2] = a[0] * b[1] - a[1] * b[0];
    float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len == 0.0f)
        len = 1.0f;
    for (int k = 0; k < 3; ++k)
        n[k] /= len;
}

void SetFixedState(const TGL &gl)
{
    gl.glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    gl.glShadeModel(GL_SMOOTH);
    gl.glClearDepth(1.0);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glEnable(GL_LIGHTING);
    const GLfloat ambient[4] = {0, 0, 0, 1};
    const GLfloat diffuse[4] = {1, 1, 1, 1};
    gl.glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    gl.glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    gl.glEnable(GL_LIGHT0);
}

// The perspective projection of the GL utility library: a field of view without a sine
// (0 degrees) or a depth range of zero leaves the matrix as it is.
void Perspective(const TGL &gl, double fovY, double aspect, double zNear, double zFar)
{
    const double radians = fovY / 2 * 3.14159265358979323846 / 180;
    const double deltaZ = zFar - zNear;
    const double sine = std::sin(radians);
    if (deltaZ == 0 || sine == 0 || aspect == 0)
        return;
    const double cotangent = std::cos(radians) / sine;
    GLdouble m[16] = {};
    m[0] = cotangent / aspect;
    m[5] = cotangent;
    m[10] = -(zFar + zNear) / deltaZ;
    m[11] = -1;
    m[14] = -2 * zNear * zFar / deltaZ;
    gl.glMultMatrixd(m);
}

// A filled cylinder (or cone) along +z from the origin, with smooth outward normals, as the
// GL utility library's quadric draws it.
void Cylinder(const TGL &gl, float baseRadius, float topRadius, float height, int slices, int stacks)
{
    const float nz = (baseRadius - topRadius) / height;
    const float scale = 1.0f / std::sqrt(1.0f + nz * nz);
    for (int j = 0; j < stacks; ++j) {
        const float z0 = height * static_cast<float>(j) / stacks, z1 = height * static_cast<float>(j + 1) / stacks;
        const float r0 = baseRadius + (topRadius - baseRadius) * static_cast<float>(j) / stacks;
        const float r1 = baseRadius + (topRadius - baseRadius) * static_cast<float>(j + 1) / stacks;
        gl.glBegin(GL_QUAD_STRIP);
        for (int i = 0; i <= slices; ++i) {
            const float a = 2.0f * 3.14159265358979323846f * static_cast<float>(i % slices) / slices;
            const float s = std::sin(a), c = std::cos(a);
            gl.glNormal3f(s * scale, c * scale, nz * scale);
            gl.glVertex3f(r0 * s, r0 * c, z0);
            gl.glVertex3f(r1 * s, r1 * c, z1);
        }
        gl.glEnd();
    }
}

void DrawAxes(const TGL &gl, const TColors &colors)
{
    gl.glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    constexpr float L = 2.2f;
    constexpr float r = 0.002f * L;
    constexpr float head = 0.02f * L;
    auto axis = [&](std::int32_t color, auto place, float length) {
        gl.glPushMatrix();
        gl.glPushAttrib(GL_LIGHTING_BIT);
        const TRGBA c = ColorOf(color);
        gl.glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, c.c);
        place();
        Cylinder(gl, r, r, length, 8, 32);
        gl.glTranslatef(0.0f, 0.0f, length);
        Cylinder(gl, 4.0f * r, 0.0f, head, 8, 32);
        gl.glPopAttrib();
        gl.glPopMatrix();
    };
    axis(colors.AxisX, [&] { gl.glTranslatef(-L / 2, 0, 0); gl.glRotatef(90, 0, 1, 0); }, L - head);
    axis(colors.AxisY, [&] { gl.glTranslatef(0, 0, L / 2); gl.glRotatef(-180, 1, 0, 0); }, L - head);
    // The vertical axis is the surface normal, where the lobes of normal incidence rise: it
    // leaves no depth behind, so that whatever is drawn after it shows over it.
    gl.glDepthMask(GL_FALSE);
    axis(colors.AxisZ, [&] { gl.glRotatef(-90, 1, 0, 0); }, (L - head) / 2);
    gl.glDepthMask(GL_TRUE);
}

void DrawRays(const TGL &gl, const TColors &colors, float thetaI)
{
    gl.glDisable(GL_LIGHTING);
    // The specular ray runs through the lobe's peak: like the vertical axis it leaves no
    // depth, so the lobe drawn after it is never hidden under it.
    gl.glDepthMask(GL_FALSE);
    const float s = 1.1f * std::sin(thetaI * DegToRad), c = 1.1f * std::cos(thetaI * DegToRad);
    const TRGBA incident = ColorOf(colors.Incident), specular = ColorOf(colors.Specular);
    gl.glBegin(GL_LINES);
    gl.glColor3fv(incident.c);
    gl.glVertex3f(-s, c, 0);
    gl.glVertex3f(0, 0, 0);
    gl.glEnd();
    gl.glBegin(GL_LINES);
    gl.glColor3fv(specular.c);
    gl.glVertex3f(0, 0, 0);
    gl.glVertex3f(s, c, 0);
    gl.glEnd();
    gl.glDepthMask(GL_TRUE);
    gl.glEnable(GL_LIGHTING);
}

bool SamePoint(const float *a, const float *b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

void DrawSurface(const TGL &gl, const TSurface &surface, const TColors &colors)
{
    const TRGBA front = ColorOf(colors.BRDFFront), back = ColorOf(colors.BRDFBack);
    gl.glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, front.c);
    gl.glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, back.c);
    gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    const int n = surface.TriangleCount();
    for (int t = 0; t < n; ++t) {
        const float *v = &surface.Triangles[static_cast<size_t>(t) * 9];
        // Two corners in one place leave no area to fill: the rows at the pole, and every
        // triangle of a surface collapsed at the origin, where they are all there is.
        if (SamePoint(v, v + 3) || SamePoint(v + 3, v + 6) || SamePoint(v, v + 6))
            continue;
        gl.glBegin(GL_TRIANGLES);
        gl.glNormal3fv(&surface.Normals[static_cast<size_t>(t) * 3]);
        gl.glVertex3fv(v);
        gl.glVertex3fv(v + 3);
        gl.glVertex3fv(v + 6);
        gl.glEnd();
    }
}

// A lobe narrower than the polar step has only its peak node above the origin: its
// triangles have no area and fill no pixel. The line from the origin to the furthest node
// shows it all the same; inside a wider surface the surface hides the line.
void DrawPeak(const TGL &gl, const TSurface &surface, const TColors &colors)
{
    const float *peak = nullptr;
    float far = 0.0f;
    for (size_t k = 0; k + 2 < surface.Vertices.size(); k += 3) {
        const float *v = &surface.Vertices[k];
        const float r = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        if (r > far) {
            far = r;
            peak = v;
        }
    }
    if (!peak)
        return;
    gl.glDisable(GL_LIGHTING);
    gl.glLineWidth(2.0f);
    gl.glBegin(GL_LINES);
    gl.glColor3fv(ColorOf(colors.BRDFFront).c);
    gl.glVertex3f(0, 0, 0);
    // Ending just short of the node keeps a flat-coloured dot off the peak of a wide surface.
    gl.glVertex3f(0.99f * peak[0], 0.99f * peak[1], 0.99f * peak[2]);
    gl.glEnd();
    gl.glLineWidth(1.0f);
    gl.glEnable(GL_LIGHTING);
}

void DrawPlane(const TGL &gl, const TColors &colors)
{
    gl.glEnable(GL_BLEND);
    const TRGBA front = ColorOf(colors.PlaneFront, 0.5f), back = ColorOf(colors.PlaneBack, 0.5f);
    gl.glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, front.c);
    gl.glMaterialfv(GL_BACK, GL_AMBIENT_AND_DIFFUSE, back.c);
    gl.glBegin(GL_POLYGON);
    gl.glNormal3f(0, 1, 0);
    gl.glVertex3f(-0.2f, 0, -0.2f);
    gl.glVertex3f(-0.2f, 0, 0.2f);
    gl.glVertex3f(0.2f, 0, 0.2f);
    gl.glVertex3f(0.2f, 0, -0.2f);
    gl.glEnd();
    gl.glDisable(GL_BLEND);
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
    const int np = grid.Np(), na = grid.Na();
    surface.Np = np;
    surface.Na = na;
    surface.GridMaximum = GridMaximum(grid);
    // The arrays keep their room from the last build (a rebuild per typed angle would
    // otherwise allocate and clear up to a hundred megabytes): every element is written below.
    if (np <= 0 || na <= 0) {
        surface.Vertices.clear();
        surface.Triangles.clear();
        surface.Normals.clear();
        return;
    }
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
    surface.Triangles.resize(count * 9);
    surface.Normals.resize(count * 3);
    size_t t = 0;
    auto triangle = [&](int i0, int j0, int i1, int j1, int i2, int j2) {
        const float *a = surface.Vertex(i0, j0), *b = surface.Vertex(i1, j1), *c = surface.Vertex(i2, j2);
        float *corners = &surface.Triangles[t * 9];
        std::copy_n(a, 3, corners);
        std::copy_n(b, 3, corners + 3);
        std::copy_n(c, 3, corners + 6);
        // Exchanging y and z mirrors space: the model's normal, exchanged, is the
        // display-space cross product negated.
        float *n = &surface.Normals[t * 3];
        UnitNormal(a, b, c, n);
        for (int k = 0; k < 3; ++k)
            n[k] = -n[k];
        ++t;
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

TRenderer::TRenderer() = default;

TRenderer::~TRenderer() = default;

bool TRenderer::Render(const TScene &scene, int width, int height, TImage &image)
{
    image = TImage();
    if (width <= 0 || height <= 0)
        return false;
    if (!context_)
        context_ = std::make_unique<TContext>();
    if (!context_->Begin(width, height)) {
        context_.reset();
        return false;
    }
    const TGL &gl = context_->GL();
    // Whatever the picture sets is undone at its end; the matrices are loaded anew below.
    gl.glPushAttrib(GL_ALL_ATTRIB_BITS);
    SetFixedState(gl);
    gl.glViewport(0, 0, width, height);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    Perspective(gl, scene.View.FieldOfView, static_cast<double>(width) / height, 0.1, 1e38);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glLoadIdentity();
    // The light stays fixed to the eye, set before the view is turned.
    const GLfloat position[4] = {10, -5, -16, 1};
    gl.glLightfv(GL_LIGHT0, GL_POSITION, position);
    gl.glTranslatef(scene.View.PanX, scene.View.PanY, -3.0f);
    gl.glRotatef(scene.View.RotX, 1, 0, 0);
    gl.glRotatef(scene.View.RotZ, 0, 0, 1);
    gl.glRotatef(scene.View.RotY, 0, 1, 0);
    if (scene.ShowAxes)
        DrawAxes(gl, scene.Colors);
    if (scene.ShowRays)
        DrawRays(gl, scene.Colors, scene.ThetaI);
    if (scene.ShowBRDF && scene.Surface) {
        DrawSurface(gl, *scene.Surface, scene.Colors);
        DrawPeak(gl, *scene.Surface, scene.Colors);
    }
    if (scene.ShowPlane)
        DrawPlane(gl, scene.Colors);
    gl.glPopAttrib();
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
    gl.glFinish();

    const std::vector<std::uint8_t> &buffer = context_->Buffer();
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(buffer.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) // the context's first row is the bottom one
        std::copy_n(&buffer[static_cast<size_t>(height - 1 - y) * row], row, &image.Pixels[y * row]);
    return true;
}

bool Render(const TScene &scene, int width, int height, TImage &image)
{
    TRenderer renderer;
    return renderer.Render(scene, width, height, image);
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
