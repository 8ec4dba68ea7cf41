// A small colour scale of a palette series drawn inside the chart: one band per palette
// entry, with an axis of the entries' values. It is a private chart of its own, refilled
// and drawn into its rectangle after the host chart has been drawn.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/tools/TeeToolSeriesEdit.h"

#include <memory>
#include <optional>
#include <string_view>

class TFormTeePanel;
class TFormTeeAxis;
class TLegendPaletteTool;

namespace TeeLegendPalette {
Q_NAMESPACE
enum TLegendPaletteAxis { laDefault, laOther, laBoth };
Q_ENUM_NS(TLegendPaletteAxis)

// Registers the tool and its editor, once.
void Register();

// The band series of a palette tool's chart: one band per palette entry. Private to the
// tool, never stored.
class TPaletteSeries : public TChartSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    TPaletteSeries(TComponent *AOwner, TLegendPaletteTool *Tool);
    void DrawPoint(int ValueIndex) override;
    // The band of a point in pixels of the tool's chart, as last drawn.
    TRect BandRect(int ValueIndex) const;

private:
    TLegendPaletteTool *tool_;
};
} // namespace TeeLegendPalette

// The chart the palette tool draws: it never shows as a window, and repaints its host
// instead of itself.
class TPaletteChart : public TChart {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPaletteChart(TComponent *AOwner);
    TCustomAxisPanel *Host = nullptr;
    // Set while the chart is being filled and drawn into its host, whose repaint would
    // only start the same drawing again.
    bool Drawing = false;
    // The tool's direction: it shows the left and right axes while its bands are stacked,
    // the top and bottom ones while they lie side by side.
    bool Vertical = true;
    void Invalidate() override;
    // The axes' visibility and inversion are the tool's Vertical and Inverted to store: an
    // axis stores its visibility only where it differs from what the direction gives it,
    // and never its inversion.
    std::optional<bool> AxisPropStored(const TChartAxis &Axis, std::string_view Name) const override;
};

class TLegendPaletteTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TeeLegendPalette::TLegendPaletteAxis Axis READ Axis WRITE SetAxis)
    Q_PROPERTY(TChartHiddenPen *Border READ Border WRITE SetBorder)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TTeeGradient *Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(bool Inverted READ Inverted WRITE SetInverted)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(TeeProcs::TTeeUnits PositionUnits READ PositionUnits WRITE SetPositionUnits)
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
    Q_PROPERTY(TTeeShadow *Shadow READ Shadow WRITE SetShadow)
    Q_PROPERTY(bool Smooth READ Smooth WRITE SetSmooth)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool Vertical READ Vertical WRITE SetVertical)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    // The settings of the chart's left axis, the axis the editor's Axes page edits, under
    // the name the chart gives it (as Border, Color, Gradient and Shadow are its chart's
    // own): the tool has no axis of its own that it could be mistaken for. Only what
    // differs from the tool's set-up is written. Published last, so that it is read after
    // Vertical and Inverted, which set the axis's visibility and inversion first.
    Q_PROPERTY(TChartAxis *LeftAxis READ LeftAxis WRITE SetLeftAxis)
public:
    explicit TLegendPaletteTool(TComponent *AOwner);
    ~TLegendPaletteTool() override;

    TeeLegendPalette::TLegendPaletteAxis Axis() const;
    void SetAxis(TeeLegendPalette::TLegendPaletteAxis v);
    TChartHiddenPen *Border() const { return inner_->Border(); }
    void SetBorder(TChartHiddenPen *v) { inner_->SetBorder(v); }
    TColor Color() const { return inner_->Color(); }
    void SetColor(TColor v) { inner_->SetColor(v); }
    TTeeGradient *Gradient() const { return inner_->Gradient(); }
    void SetGradient(TTeeGradient *v) { inner_->SetGradient(v); }
    int Height() const { return height_; }
    void SetHeight(int v);
    bool Inverted() const;
    void SetInverted(bool v);
    int Left() const { return left_; }
    void SetLeft(int v);
    TeeProcs::TTeeUnits PositionUnits() const { return units_; }
    void SetPositionUnits(TeeProcs::TTeeUnits v);
    void SetSeries(TChartSeries *s) override;
    TTeeShadow *Shadow() const { return inner_->Shadow(); }
    void SetShadow(TTeeShadow *v) { inner_->SetShadow(v); }
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool v);
    int Top() const { return top_; }
    void SetTop(int v);
    bool Transparent() const { return inner_->Color() == clNone; }
    void SetTransparent(bool v);
    bool Vertical() const { return vertical_; }
    void SetVertical(bool v);
    int Width() const { return width_; }
    void SetWidth(int v);
    TChartAxis *LeftAxis() const { return inner_->LeftAxis(); }
    void SetLeftAxis(TChartAxis *v) { inner_->SetLeftAxis(v); }

    TPaletteChart *InnerChart() const { return inner_.get(); }
    TeeLegendPalette::TPaletteSeries *BandSeries() const { return bands_; }
    // Where the scale is drawn on the host, in its pixels.
    TRect TargetRect() const;
    // Refills the bands from the series' palette (one point per entry).
    void FillBands();

    void CopyFrom(TCustomChartElement *Source) override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void ChartNotify(int Stage) override;
    void ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y) override;
    std::string EditorClassName() const override { return "TLegendPaletteEditor"; }
    // Transparent is no setting of its own but the colour being clNone, which Color
    // stores: it is read from a chart that holds it and never written.
    std::optional<bool> PropStored(std::string_view name) const override;
    std::string DisplayName() const override { return TeeProTexts::Text(222); }
    std::string DescriptionText() const override { return TeeProTexts::Text(223); }

private:
    void ShowAxes();
    void SetPixels(const char *Setting, int &Field, int v);
    std::unique_ptr<TPaletteChart> inner_;
    TeeLegendPalette::TPaletteSeries *bands_ = nullptr;
    int left_ = 10, top_ = 10, width_ = 100, height_ = 200;
    TeeProcs::TTeeUnits units_ = TeeProcs::muPixels;
    bool smooth_ = false, vertical_ = true;
};

class TLegendPaletteEditor : public TSeriesToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TLegendPaletteEditor(TComponent *AOwner);
    TFormTeePanel *PanelPage() const { return panel_; }
    TFormTeeAxis *AxisPage() const { return axis_; }
    Q_INVOKABLE void BoundChange(TObject *Sender);
    Q_INVOKABLE void CBPaletteSeriesChange(TObject *Sender);
    Q_INVOKABLE void RGAxisClick(TObject *Sender);
    Q_INVOKABLE void CBUnitsChange(TObject *Sender);
    Q_INVOKABLE void PageControl1Change(TObject *Sender);

protected:
    void FillControls() override;

private:
    TLegendPaletteTool *Palette() const;
    TFormTeePanel *panel_ = nullptr;
    TFormTeeAxis *axis_ = nullptr;
};
