// The anti-aliased chart canvas and the tool that installs it: outlines of lines,
// polygons, ellipses, arcs, pies and rounded rectangles get smooth edges on the chart's
// off-screen picture, fills stay those of the ordinary canvas.
#pragma once

#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeFilters.h"
#include "platform/widgets/CustomForms.h"

#include <memory>

class TAntiAliasTool;

namespace TeeAntiAlias {
// Registers the anti-alias tool with the tool registry and its editor, and offers the
// anti-aliased canvas through the engine's hook; Unregister takes both back.
void Register();
void Unregister();
} // namespace TeeAntiAlias

class TAntiAliasCanvas : public TTeeCanvas3D {
public:
    TAntiAliasCanvas() = default;
    ~TAntiAliasCanvas() override;

    // Set through the tool's AntiAlias: the canvas then draws exactly as the plain one.
    bool Disabled = false;
    TAntiAliasTool *Tool = nullptr;
    // Smoothing is in force: not disabled, not recording a metafile, drawing off-screen
    // and not inside a gradient fill.
    bool Smoothing();

    void SetBufferedDisplay(bool v) override;
    TRect PrepareWindow(TCanvas *target, TView3DOptions *options, TColor backColor, bool is3D,
                        const TRect &userRect) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void LineTo(int x, int y) override;
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void RoundRect(int x1, int y1, int x2, int y2, int cw, int ch) override;
    void RingSector(int cx, int cy, int rx, int ry, double startAngle, double endAngle,
                    double holePercent) override;
    void GradientFill(const TRect &r, TColor startColor, TColor endColor, TGradientDirection direction,
                      int balance = 50, int radialX = 0, int radialY = 0) override;
    void Polyline(const TPoint *points, int lastIndex) override;
    void Polygon(const TPoint *points, int lastIndex) override;
    using TTeeCanvas3D::Polygon;
    using TTeeCanvas3D::Polyline;

private:
    // Runs the plain figure with the pen cleared (its fill only) and says whether the
    // outline is then to be drawn smoothly.
    template <typename Fill>
    bool FillThenOutline(Fill &&fill);
    bool inGradient_ = false;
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
    void ChartNotify(int Stage) override;
    std::string EditorClassName() const override { return "TAntiAliasEditor"; }
    std::string DisplayName() const override { return "Anti-Alias"; }
    std::string DescriptionText() const override
    {
        return "Improves display of diagonal and curved lines, removing zig-zag.";
    }

private:
    void Install();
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
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TAntiAliasTool *tool_ = nullptr;
};
