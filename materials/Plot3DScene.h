// The 3D reflectance plot without its window: the closed BRDF surface built from a
// sampled grid, the scene drawn into a memory image by software OpenGL, the zoom law
// and the text of the saved values. Only the rendering itself knows about OpenGL.
#pragma once

#include "core/Calc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Plot3DScene {

// The surface in display coordinates: the model's z axis (the surface normal) is the
// vertical y axis of the picture. Plain 32-bit floats keep 901 x 901 nodes affordable.
struct TSurface {
    int Np = 0;
    int Na = 0;
    std::vector<float> Vertices;  // Np rows of Na nodes, 3 floats each
    std::vector<float> Triangles; // 3 vertices of 3 floats per triangle
    std::vector<float> Normals;   // one unit normal per triangle
    float GridMaximum = 0.0f;     // the largest BRDF of the grid, 1/sr

    int TriangleCount() const { return static_cast<int>(Normals.size() / 3); }
    const float *Vertex(int i, int j) const { return &Vertices[(static_cast<size_t>(i - 1) * Na + (j - 1)) * 3]; }
    void Clear();
};

// The largest node value of the grid (0 for an empty grid).
float GridMaximum(const Calc::TBRDFGrid &grid);

// Every node (θ, φ, f) becomes the point at distance f/scale in its direction; the
// last azimuth column closes the ring onto the first. A scale that is not above zero
// (every component excluded) leaves the surface collapsed at the origin instead of
// filling it with non-numbers.
void BuildSurface(TSurface &surface, const Calc::TBRDFGrid &grid, float scale);

// Field of view (degrees) for the zoom spinner's value -100..100.
float FieldOfView(int zoom);

// Colours as 0x00BBGGRR values.
struct TColors {
    std::int32_t AxisX = 255;
    std::int32_t AxisY = 32768;
    std::int32_t AxisZ = 16711680;
    std::int32_t Incident = 16776960;
    std::int32_t Specular = 65280;
    std::int32_t BRDFFront = 15780518;
    std::int32_t BRDFBack = 12639424;
    std::int32_t PlaneFront = 12632256;
    std::int32_t PlaneBack = 8421504;
};
// Axes and rays in black, the surface silver in front and grey behind.
TColors GrayScale(const TColors &colors);

struct TView {
    float RotX = 10.0f;
    float RotZ = 0.0f;
    float RotY = -45.0f;
    float FieldOfView = 45.0f;
    float PanX = 0.0f;
    float PanY = 0.0f;
};

struct TScene {
    const TSurface *Surface = nullptr;
    float ThetaI = 0.0f; // degrees
    TView View;
    TColors Colors;
    bool ShowAxes = true, ShowRays = true, ShowBRDF = true, ShowPlane = true;
};

// A rendered picture: 8-bit RGBA, the top row first.
struct TImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
    const std::uint8_t *Pixel(int x, int y) const { return &Pixels[(static_cast<size_t>(y) * Width + x) * 4]; }
};

// Draws scenes into images with one rendering context, kept from picture to picture:
// making a context (and compiling what it draws with) costs more than drawing most scenes.
// Every picture starts from the context's first state, so it is the picture a new context
// draws, whatever was drawn before it.
class TRenderer {
public:
    TRenderer();
    ~TRenderer();
    TRenderer(const TRenderer &) = delete;
    TRenderer &operator=(const TRenderer &) = delete;

    // Draws the scene into an image of the given size. False (and an empty image) when no
    // context could be made.
    bool Render(const TScene &scene, int width, int height, TImage &image);

private:
    class TContext;
    std::unique_ptr<TContext> context_;
};

// Draws the scene into an image of the given size with a rendering context of its own
// that is gone again on return. False (and an empty image) when no context could be made.
bool Render(const TScene &scene, int width, int height, TImage &image);

// The saved values: incidence angle, the two counts, then θ, φ and the BRDF of every
// node, row by row; CR LF line ends.
std::string DataText(const Calc::TBRDFGrid &grid, float thetaI);

} // namespace Plot3DScene
