// The anti-aliased chart canvas and the tool that installs it: outlines of lines,
// polygons, ellipses, arcs, pies and rounded rectangles get smooth edges on the chart's
// off-screen picture, fills stay those of the ordinary canvas.
#pragma once

#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeFilters.h"
#include "chart/engine/TeeProTexts.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

#include <cstdint>
#include <functional>
#include <memory>

class TAntiAliasTool;

namespace TeeAntiAlias {
// Registers the anti-alias tool with the tool registry and its editor, and offers the
// anti-aliased canvas through the engine's hook; Unregister takes both back.
void Register();
void Unregister();
} // namespace TeeAntiAlias

// Shapes are filled by the plain canvas; their outlines are then drawn pixel by pixel into
// the off-screen picture, each pixel blended with what is already there.
class TAntiAliasCanvas : public TTeeCanvas3D {
public:
    TAntiAliasCanvas() = default;
    ~TAntiAliasCanvas() override;

    // Set through the tool's AntiAlias: the canvas then draws exactly as the plain one.
    bool Disabled = false;
    TAntiAliasTool *Tool = nullptr;
    // Smoothing is in force: not disabled, not recording a metafile, not inside a gradient
    // fill, and drawing into its off-screen picture.
    bool Smoothing();

    void SetBufferedDisplay(bool v) override;
    void AssignPenColor(const TPen &pen, TColor color) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    // Angles in degrees, counter-clockwise from the right as everywhere in the engine.
    void ArcByAngles(int left, int top, int right, int bottom, double startAngle, double endAngle) override;
    void RingSector(int cx, int cy, int rx, int ry, double startAngle, double endAngle,
                    double holePercent) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void LineTo(int x, int y) override;
    void MoveTo(int x, int y) override;
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void RoundRect(int x1, int y1, int x2, int y2, int cw, int ch) override;
    void GradientFill(const TRect &r, TColor startColor, TColor endColor, TGradientDirection direction,
                      int balance = 50, int radialX = 0, int radialY = 0) override;
    void Polyline(const TPoint *points, int lastIndex) override;
    void Polygon(const TPoint *points, int lastIndex) override;
    TRect PrepareWindow(TCanvas *target, TView3DOptions *options, TColor backColor, bool is3D,
                        const TRect &userRect) override;
    void DrawQuad() override;
    void SetBitmap(TBitmap *bitmap) override;
    using TTeeCanvas3D::Polygon;
    using TTeeCanvas3D::Polyline;

    // The elliptic arc rasteriser: degrees clockwise on the screen from the right (90 is
    // straight down), quadrant by quadrant from StartAngle to EndAngle, in Color. Nothing
    // when EndAngle is not above StartAngle.
    void SmoothArc(int left, int top, int right, int bottom, double startAngle, double endAngle, TColor color);
    // The outline of the ellipse in the box, in Color: each point of the midpoint walk in
    // full colour with its two outer neighbours blended 0.4 and 0.6.
    void SmoothEllipse(int x1, int y1, int x2, int y2, TColor color);

private:
    struct PixelRows;
    PixelRows Rows();
    void Blend(const PixelRows &rows, int x, int y, float w);
    void SetFull(const PixelRows &rows, int x, int y);
    void UseColor(TColor color);
    void SmoothLine(int x0, int y0, int x1, int y1);
    void ArcQuadrant(const PixelRows &rows, int cx, int cy, int rx, int ry, double from, double to);
    void FillWithoutPen(const std::function<void()> &fill);
    void OutlineEdge(TColor color, int x0, int y0, int x1, int y1);

    bool inGradient_ = false;
    TPoint pos_;                  // own pen position, kept by MoveTo and LineTo
    std::uint8_t red_ = 0, green_ = 0, blue_ = 0; // the drawing colour
    // Captured at the last pen selection.
    bool smallDots_ = false;
    TPenStyle penStyle_ = Graphics::psSolid;
    int penWidth_ = 1;
};

class TAntiAliasTool : public TTeeCustomTool {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AntiAlias READ AntiAlias WRITE SetAntiAlias)
public:
    explicit TAntiAliasTool(TComponent *AOwner);
    ~TAntiAliasTool() override;

    bool AntiAlias() const { return canvas_ && !canvas_->Disabled; }
    void SetAntiAlias(bool v);
    void SetActive(bool v) override;
    // Image filters run on the chart's finished off-screen picture.
    TFilterItems *Filters() { return filters_->Filters(); }
    TAntiAliasCanvas *Canvas() const { return canvas_; }
    // Called by the canvas when the chart frees it.
    void CanvasFreed(TAntiAliasCanvas *c);

    void SetParentChart(TCustomAxisPanel *Value) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void DefineProperties(TFiler *Filer) override;
    // Reading Active sets AntiAlias too (Active comes first in a stream), so AntiAlias is
    // written whenever it differs from what reading Active leaves.
    std::optional<bool> PropStored(std::string_view name) const override;
    void ChartNotify(int Stage) override;
    std::string EditorClassName() const override { return "TAntiAliasEditor"; }
    std::string DisplayName() const override { return TeeProTexts::Text(206); }
    std::string DescriptionText() const override
    {
        return TeeProTexts::Text(207);
    }

private:
    void Install();
    void LetGoOfChart();
    TAntiAliasCanvas *canvas_ = nullptr;       // the tool's canvas, installed or not
    std::unique_ptr<TAntiAliasCanvas> owned_; // while not installed in a chart
    std::unique_ptr<TTeePicture> filters_;    // keeps the filter list and its streaming
};

// The anti-alias tool's editor: switches the smoothing and edits the filters run on the
// finished chart, previewed on a picture of the chart drawn without them.
class TAntiAliasEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TAntiAliasEditor(TComponent *AOwner);
    TAntiAliasTool *Tool() const { return tool_; }
    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }

    Q_INVOKABLE void CBAntiAliasClick(TObject *Sender);
    Q_INVOKABLE void BFiltersClick(TObject *Sender);

protected:

private:
    THeld<TAntiAliasTool> tool_;
};
