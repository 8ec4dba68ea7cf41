// A series that draws one figure with optional text lines in the rectangle of its two
// points, given in axis units, in pixels, or as a pixel size from an axis position.
#pragma once

#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeLimits.h"
#include "platform/widgets/Controls.h"

#include <array>
#include <memory>
#include <optional>

namespace TeeShape {
Q_NAMESPACE
enum TChartShapeStyle {
    chasRectangle,
    chasCircle,
    chasVertLine,
    chasHorizLine,
    chasTriangle,
    chasInvertTriangle,
    chasLine,
    chasDiamond,
    chasCube,
    chasCross,
    chasDiagCross,
    chasStar,
    chasPyramid,
    chasInvertPyramid
};
Q_ENUM_NS(TChartShapeStyle)
enum TChartShapeXYStyle { xysPixels, xysAxis, xysAxisOrigin };
Q_ENUM_NS(TChartShapeXYStyle)
enum TTeeVertAlign { vaTop, vaCenter, vaBottom };
Q_ENUM_NS(TTeeVertAlign)
} // namespace TeeShape

class TChartShape : public TChartSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(Controls::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(TTeeFont *Font READ Font WRITE SetFont)
    Q_PROPERTY(TTeeGradient *Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(bool RoundRectangle READ RoundRectangle WRITE SetRoundRectangle)
    Q_PROPERTY(TeeShape::TChartShapeStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(TStrings *Text READ Text WRITE SetText)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(TeeShape::TTeeVertAlign VertAlign READ VertAlign WRITE SetVertAlign)
    Q_PROPERTY(double X0 READ X0 WRITE SetX0)
    Q_PROPERTY(double X1 READ X1 WRITE SetX1)
    Q_PROPERTY(TeeShape::TChartShapeXYStyle XYStyle READ XYStyle WRITE SetXYStyle)
    Q_PROPERTY(double Y0 READ Y0 WRITE SetY0)
    Q_PROPERTY(double Y1 READ Y1 WRITE SetY1)
public:
    explicit TChartShape(TComponent *AOwner);
    ~TChartShape() override;
    std::string EditorClassName() const override { return "TChartShapeEditor"; }

    TeeShape::TChartShapeStyle Style() const { return style_; }
    void SetStyle(TeeShape::TChartShapeStyle v);
    TeeShape::TChartShapeXYStyle XYStyle() const { return xyStyle_; }
    void SetXYStyle(TeeShape::TChartShapeXYStyle v);
    Controls::TAlignment Alignment() const { return alignment_; }
    void SetAlignment(Controls::TAlignment v);
    TeeShape::TTeeVertAlign VertAlign() const { return vertAlign_; }
    void SetVertAlign(TeeShape::TTeeVertAlign v);
    bool RoundRectangle() const { return roundRectangle_; }
    void SetRoundRectangle(bool v) { SetBooleanAndRepaint(roundRectangle_, v); }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v) { SetBooleanAndRepaint(transparent_, v); }
    int Transparency() const { return transparency_; }
    void SetTransparency(int v) { SetIntegerAndRepaint(transparency_, TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency)); }
    TTeeFont *Font() const { return font_.get(); }
    void SetFont(TTeeFont *v) { font_->Assign(v); }
    TTeeGradient *Gradient() const { return gradient_.get(); }
    void SetGradient(TTeeGradient *v) { gradient_->Assign(v); }
    TStrings *Text() const { return text_.get(); }
    virtual void SetText(TStrings *v);

    // The two corner points; reading or writing one first makes the points it needs.
    // While a chart is read, a corner is set once everything is read, after the stored
    // points, which would otherwise put back the values they hold.
    double X0() { return Coordinate(xValues_, 0); }
    void SetX0(double v) { SetCorner(0, v); }
    double Y0() { return Coordinate(yValues_, 0); }
    void SetY0(double v) { SetCorner(1, v); }
    double X1() { return Coordinate(xValues_, 1); }
    void SetX1(double v) { SetCorner(2, v); }
    double Y1() { return Coordinate(yValues_, 1); }
    void SetY1(double v) { SetCorner(3, v); }

    // The figure's rectangle in pixels as the points give it (not normalised), and with
    // Left <= Right, Top <= Bottom and at least one pixel each way.
    virtual TRect ShapeBounds();
    TRect NormalizedBounds();

    void SetSeriesColor(TColor v) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void AssignZOrder() override;
    // A shape draws its figure whole, never point by point with a depth row's others.
    bool SharesDepthSlot() const override { return false; }
    bool DrawsOnAxes() const override { return xyStyle_ != TeeShape::xysPixels; }
    void DrawPoint(int Index) override;
    int PointIndexAt(int X, int Y) override;
    void PaintLegendSymbol(int Index, const TRect &Rect) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void SetupGalleryPreview(bool Enabled) override;
    bool IsCompatibleKind(TChartSeries *Other) const override;

protected:
    void Loaded() override;

private:
    // Corner 0 X0, 1 Y0, 2 X1, 3 Y1.
    void SetCorner(int Corner, double Value);
    double Coordinate(TChartValueList *List, int Index);
    void SetCoordinate(TChartValueList *List, int Index, double Value);
    void EnsurePoints(int Count);
    void PrepareCanvas(TCanvas3D &c);
    void DrawFigure(TCanvas3D &c, bool Is3D, const TRect &R, const TRect &Line);
    void DrawGradient(TCanvas3D &c, bool Is3D, const TRect &R);
    void DrawText(TCanvas3D &c, const TRect &R);
    void Changed(TObject *) { RepaintChart(); }

    TeeShape::TChartShapeStyle style_ = TeeShape::chasCircle;
    TeeShape::TChartShapeXYStyle xyStyle_ = TeeShape::xysAxis;
    Controls::TAlignment alignment_ = Controls::taCenter;
    TeeShape::TTeeVertAlign vertAlign_ = TeeShape::vaCenter;
    bool roundRectangle_ = false, transparent_ = false;
    int transparency_ = 0;
    std::unique_ptr<TTeeFont> font_;
    std::unique_ptr<TTeeGradient> gradient_;
    std::unique_ptr<TStringList> text_;
    std::array<std::optional<double>, 4> storedCorners_;
};

namespace TeeShape {
// Makes the shape series known to the class registry and the series gallery.
void Register();
} // namespace TeeShape
