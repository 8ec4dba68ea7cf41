// Fills the area between two series, or between one series and a constant value,
// from inside the drawing of the series themselves: the tool listens to their
// before- and after-values steps.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeLimits.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/tools/TeeToolSeriesEdit.h"
#include "platform/HeldComponent.h"

#include <functional>
#include <memory>

namespace TeeSeriesBandTool {
// Registers the tool and its editor, once.
void Register();

// Fills Points (chart pixels) at depth Z with Brush (fill colour Fill), or with Gradient
// when it is visible and the view allows one, outlines it with Pen, optionally blended,
// all clipped to the chart rectangle projected at Z.
void FillArea(TCustomAxisPanel &Chart, const TPointArray &Points, int Z, TChartBrush &Brush, TColor Fill,
              TChartPen &Pen, TTeeGradient &Gradient, int Transparency);
} // namespace TeeSeriesBandTool

// A tool's place among a series' values-drawing listeners: it joins under its own key and
// leaves only itself, so other tools on the same series (and the series' own events) keep
// being called whatever order the tools go in. It holds the series through a link of its
// own: a freed series' listener lists go with it, and there is then nothing to leave.
class TSeriesDrawHook {
public:
    using Handler = std::function<void(TChartSeries *)>;
    TSeriesDrawHook() = default;
    TSeriesDrawHook(const TSeriesDrawHook &) = delete;
    TSeriesDrawHook &operator=(const TSeriesDrawHook &) = delete;
    ~TSeriesDrawHook() { Detach(); }
    void Attach(TChartSeries *S, Handler Before, Handler After);
    void Detach();
    TChartSeries *Series() const { return series_.get(); }

private:
    THeld<TChartSeries> series_;
};

class TSeriesBandTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(double BoundValue READ BoundValue WRITE SetBoundValue)
    Q_PROPERTY(bool DrawBehindSeries READ DrawBehindSeries WRITE SetDrawBehindSeries)
    Q_PROPERTY(TTeeGradient *Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
    Q_PROPERTY(TChartSeries *Series2 READ Series2 WRITE SetSeries2)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
public:
    explicit TSeriesBandTool(TComponent *AOwner);
    ~TSeriesBandTool() override;

    double BoundValue() const { return boundValue_; }
    void SetBoundValue(double v) { SetDoubleAndRepaint(boundValue_, v); }
    bool DrawBehindSeries() const { return drawBehind_; }
    void SetDrawBehindSeries(bool v) { SetBooleanAndRepaint(drawBehind_, v); }
    TTeeGradient *Gradient() const { return gradient_.get(); }
    void SetGradient(TTeeGradient *v) { gradient_->Assign(v); }
    void SetSeries(TChartSeries *s) override;
    TChartSeries *Series2() const { return series2_.get(); }
    virtual void SetSeries2(TChartSeries *s);
    int Transparency() const { return transparency_; }
    void SetTransparency(int v) { SetIntegerAndRepaint(transparency_, TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency)); }

    // Draws the band now.
    virtual void DrawBand();
    // How many times the band was drawn (for whoever watches the drawing order).
    int DrawCount = 0;

    void CopyFrom(TCustomChartElement *Source) override;
    void ChartNotify(int Stage) override;
    std::string EditorClassName() const override { return "TSeriesBandToolEdit"; }
    std::string DisplayName() const override { return TeeProTexts::Text(148); }
    std::string DescriptionText() const override { return TeeProTexts::Text(192); }

private:
    void Rehook();
    void BeforeValues(TChartSeries *S);
    void AfterValues(TChartSeries *S);
    void Reached(TChartSeries *S);
    double boundValue_ = 0;
    bool drawBehind_ = true;
    std::unique_ptr<TTeeGradient> gradient_;
    // Held through a link of its own: the first series may be the same one, and letting go of
    // one of them must leave the other told when that series is freed.
    THeld<TChartSeries> series2_;
    int transparency_ = 0;
    bool reached1_ = false, reached2_ = false;
    TSeriesDrawHook hook1_, hook2_;
};

class TSeriesBandToolEdit : public TSeriesToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSeriesBandToolEdit(TComponent *AOwner);
    Q_INVOKABLE void CBSeries2Change(TObject *Sender);
    Q_INVOKABLE void BBrushClick(TObject *Sender);
    Q_INVOKABLE void CBDrawBehindClick(TObject *Sender);
    Q_INVOKABLE void ETransparencyChange(TObject *Sender);

protected:
    void FillControls() override;

private:
    TSeriesBandTool *Band() const;
};
