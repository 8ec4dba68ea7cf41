// Fills the region between a series' line and a horizontal base line, over the whole
// series or between two X bounds that may fall between points.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeLimits.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/tools/TeeToolSeriesEdit.h"

#include <algorithm>
#include <memory>

namespace TeeSeriesRegion {
// Registers the tool and its editor, once.
void Register();
} // namespace TeeSeriesRegion

class TSeriesRegionTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AutoBounds READ AutoBounds WRITE SetAutoBounds)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool DrawBehindSeries READ DrawBehindSeries WRITE SetDrawBehindSeries)
    Q_PROPERTY(TTeeGradient *Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(double LowerBound READ LowerBound WRITE SetLowerBound)
    Q_PROPERTY(double Origin READ Origin WRITE SetOrigin)
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
    Q_PROPERTY(double UpperBound READ UpperBound WRITE SetUpperBound)
    Q_PROPERTY(bool UseOrigin READ UseOrigin WRITE SetUseOrigin)
public:
    explicit TSeriesRegionTool(TComponent *AOwner);
    ~TSeriesRegionTool() override;

    bool AutoBounds() const { return autoBounds_; }
    void SetAutoBounds(bool v) { SetBooleanAndRepaint(autoBounds_, v); }
    TColor Color() const { return Brush.BackColor(); }
    void SetColor(TColor v) { Brush.SetBackColor(v); }
    bool DrawBehindSeries() const { return drawBehind_; }
    void SetDrawBehindSeries(bool v) { SetBooleanAndRepaint(drawBehind_, v); }
    TTeeGradient *Gradient() const { return gradient_.get(); }
    void SetGradient(TTeeGradient *v) { gradient_->Assign(v); }
    double LowerBound() const { return lower_; }
    void SetLowerBound(double v) { SetDoubleAndRepaint(lower_, v); }
    double Origin() const { return origin_; }
    void SetOrigin(double v) { SetDoubleAndRepaint(origin_, v); }
    void SetSeries(TChartSeries *s) override;
    int Transparency() const { return transparency_; }
    void SetTransparency(int v) { SetIntegerAndRepaint(transparency_, TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency)); }
    double UpperBound() const { return upper_; }
    void SetUpperBound(double v) { SetDoubleAndRepaint(upper_, v); }
    bool UseOrigin() const { return useOrigin_; }
    void SetUseOrigin(bool v) { SetBooleanAndRepaint(useOrigin_, v); }

    // The first index whose X is at least X (the point count when none) and the
    // series' Y at X, interpolated between the neighbouring points.
    int YAtX(double X, double &Y) const;
    // The region's outline in chart pixels; empty when nothing is drawn.
    TPointArray RegionPoints() const;
    virtual void DrawRegion();

    void CopyFrom(TCustomChartElement *Source) override;
    void SeriesNotify(TChartSeries *S, int Kind) override;
    std::string EditorClassName() const override { return "TSeriesRegionEditor"; }
    std::string DisplayName() const override { return TeeProTexts::Text(208); }
    std::string DescriptionText() const override { return TeeProTexts::Text(209); }
    // Color is the brush's background colour, stored with the brush.
    std::optional<bool> PropStored(std::string_view name) const override;

private:
    bool autoBounds_ = true, drawBehind_ = true, useOrigin_ = true;
    std::unique_ptr<TTeeGradient> gradient_;
    double lower_ = 0, upper_ = 0, origin_ = 0;
    int transparency_ = 0;
};

class TTeeGradientEditor;

class TSeriesRegionEditor : public TSeriesToolEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSeriesRegionEditor(TComponent *AOwner);
    // The gradient editor on the "Gradient" tab, bound to the tool's gradient.
    TTeeGradientEditor *GradientEditor() const { return gradientEditor_; }
    Q_INVOKABLE void CBAutoClick(TObject *Sender);
    Q_INVOKABLE void EBoundChange(TObject *Sender);
    Q_INVOKABLE void CBUseOriginClick(TObject *Sender);
    Q_INVOKABLE void EOriginChange(TObject *Sender);
    Q_INVOKABLE void ETransparencyChange(TObject *Sender);
    Q_INVOKABLE void BPatternClick(TObject *Sender);
    Q_INVOKABLE void CBDrawBehindClick(TObject *Sender);

protected:
    void FillControls() override;

private:
    TSeriesRegionTool *Region() const;
    TTeeGradientEditor *gradientEditor_ = nullptr;
};
