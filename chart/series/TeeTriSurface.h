// A surface of triangles over scattered (X, Y, Z) points: the points are joined in the
// horizontal X-Z plane by a radial sweep whose triangles are then improved by edge
// swaps, and each triangle takes the palette colour of its points.
#pragma once

#include "chart/engine/TeeLimits.h"
#include "chart/series/TeeSurfa.h"

#include <array>
#include <string>
#include <vector>

namespace TeeTriSurface {

struct TTriangle {
    std::array<int, 3> P{}; // point indexes of the series
    bool operator==(const TTriangle &) const = default;
};

// An edge of the convex hull (counter-clockwise, X to the right and Z upwards) with
// the triangle inside it (0-based).
struct THullEdge {
    int A = 0, B = 0, Triangle = 0;
};

struct TTriangulation {
    std::vector<TTriangle> Triangles;
    std::vector<THullEdge> Hull;
};

// Triangulates the points given by their X and Z (Y plays no part). Points whose
// coordinates are not finite are left out, as are repeats of a position; points that
// are all on one line give no triangles rather than flat ones.
TTriangulation Triangulate(const std::vector<double> &X, const std::vector<double> &Z, bool Refine = true);

// Whether the diagonal P-Q should replace R-S in the quadrilateral they span: only when
// the quadrilateral is convex and the smallest angle at the new diagonal's ends is
// larger than the smallest at the old one's.
bool SwapImproves(const double *P, const double *Q, const double *R, const double *S);

void Register();
} // namespace TeeTriSurface

class TCustomTriSurfaceSeries : public TCustom3DPaletteSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartHiddenPen *Border READ Border WRITE SetBorder)
    Q_PROPERTY(bool FastBrush READ FastBrush WRITE SetFastBrush)
    Q_PROPERTY(bool HideTriangles READ HideTriangles WRITE SetHideTriangles)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
public:
    explicit TCustomTriSurfaceSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TTriSurfaceSeriesEditor"; }

    TChartHiddenPen *Border() { return &border_; }
    void SetBorder(TChartHiddenPen *v) { border_.Assign(v); }
    bool HideTriangles() const { return hideTriangles_; }
    void SetHideTriangles(bool v) { SetBooleanAndRepaint(hideTriangles_, v); }
    // Our canvas has no cheaper per-triangle brush, so the setting is kept only for
    // stored charts and changes nothing.
    bool FastBrush() const { return fastBrush_; }
    void SetFastBrush(bool v) { fastBrush_ = v; }
    int Transparency() const { return transparency_; }
    void SetTransparency(int v) { SetIntegerAndRepaint(transparency_, TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency)); }
    // Swap edges after each inserted point towards better-shaped triangles.
    bool ImprovedTriangles = true;
    // Keep the triangles between drawings until the points are cleared.
    bool CacheTriangles = false;

    // Triangulates the current points now.
    void Triangulate();
    const std::vector<TeeTriSurface::TTriangle> &Triangles() const { return tri_.Triangles; }
    const std::vector<TeeTriSurface::THullEdge> &Hull() const { return tri_.Hull; }
    int NumTriangles() const { return int(tri_.Triangles.size()); }
    // Triangle numbers (1-based) in the order the last painter's-order drawing used.
    std::vector<int> PaintOrder() const;

    void ClearPoints() override;
    void BeforeDrawPoints() override;
    void DrawVisiblePoints() override;
    void DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position) override;
    // A triangle number (1 .. count), not a point index; -1 when none.
    int PointIndexAt(int X, int Y) override;
    int DefaultSampleCount() const override { return 15; }
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;
    void SetupGalleryPreview(bool Enabled) override;

private:
    struct TDepthEntry {
        int Triangle = 0; // 0-based
        TColor Color = 0;
        std::array<TPoint, 3> Screen{};
        double Key = 0;
    };
    TPoint PointAt(int Index) const;
    std::array<TPoint, 3> ProjectTriangle(const TeeTriSurface::TTriangle &t);
    void BuildDepthList();
    void FillTriangle(const std::array<TPoint, 3> &Screen, const std::function<void()> &Draw);
    TChartHiddenPen border_{[this](TObject *s) { AttributeChanged(s); }};
    bool hideTriangles_ = true, fastBrush_ = false;
    int transparency_ = 0;
    TeeTriSurface::TTriangulation tri_;
    bool triangulated_ = false;
    std::vector<TDepthEntry> depthList_;
    bool haveDepthList_ = false;
};

class TTriSurfaceSeries : public TCustomTriSurfaceSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTriSurfaceSeries(TComponent *AOwner);
};
