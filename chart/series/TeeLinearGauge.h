// Gauges with a value range and a scale taken from one of the series' axes, and
// the linear gauge, which draws that scale as a straight bar.
#pragma once

#include "chart/series/TeeNumericGauge.h"

namespace TeeLinearGauge {
Q_NAMESPACE
enum TGaugePointerStyles { gpHand, gpCenter, gpTick, gpMinorTick, gpColorLine };
Q_ENUM_NS(TGaugePointerStyles)

// The colours of the scale gauges (24, by the same indices as the numeric gauge's).
const std::vector<TColor> &ScalePalette();

// A gradient shown the way one drawing works it out (a direction by the gauge's
// orientation, an angle by where the hand points) for that drawing only: the changes ask
// for no repaint, and the gradient has the settings the user gave it, which the chart
// stores, back when the guard goes.
class TDrawnGradient {
public:
    explicit TDrawnGradient(TCustomTeeGradient &Gradient);
    ~TDrawnGradient();
    TDrawnGradient(const TDrawnGradient &) = delete;
    TDrawnGradient &operator=(const TDrawnGradient &) = delete;
    void SetDirection(TeCanvas::TGradientDirection Value);
    void SetAngle(int Value);
    void SetVisible(bool Value);

private:
    TCustomTeeGradient &gradient_;
    TeCanvas::TGradientDirection direction_;
    int angle_;
    bool visible_;
};

void Register();
} // namespace TeeLinearGauge

class TGaugeSeriesPointer : public TSeriesPointer {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TeeLinearGauge::TGaugePointerStyles GaugeStyle READ GaugeStyle WRITE SetGaugeStyle)
public:
    explicit TGaugeSeriesPointer(TChartSeries *series = nullptr, TeeLinearGauge::TGaugePointerStyles Style =
                                                                     TeeLinearGauge::gpHand);
    TeeLinearGauge::TGaugePointerStyles GaugeStyle() const { return gaugeStyle_; }
    void SetGaugeStyle(TeeLinearGauge::TGaugePointerStyles v) { SetAndRepaint(gaugeStyle_, v); }
    void Assign(TPersistent *Source) override;

protected:
    // Stores a setting and repaints, only when it changes.
    template <typename T>
    void SetAndRepaint(T &Field, T Value)
    {
        if (Field != Value) {
            Field = Value;
            Repaint();
        }
    }

private:
    TeeLinearGauge::TGaugePointerStyles gaugeStyle_;
};

// A coloured value range of a scale.
class TGaugePointerRange : public TGaugeSeriesPointer {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(double EndValue READ EndValue WRITE SetEndValue)
    Q_PROPERTY(double StartValue READ StartValue WRITE SetStartValue)
public:
    explicit TGaugePointerRange(TChartSeries *series = nullptr);
    double StartValue() const { return start_; }
    void SetStartValue(double v) { SetAndRepaint(start_, v); }
    double EndValue() const { return end_; }
    void SetEndValue(double v) { SetAndRepaint(end_, v); }
    void Assign(TPersistent *Source) override;

private:
    double start_ = 0, end_ = 0;
};

class TCustomGaugeMinMax : public TCustomGauge {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustomGaugeMinMax(TComponent *AOwner);
    ~TCustomGaugeMinMax() override;

    double Minimum() const { return minimum_; }
    void SetMinimum(double v) { SetDoubleAndRepaint(minimum_, v); }
    double Maximum() const { return maximum_; }
    void SetMaximum(double v) { SetDoubleAndRepaint(maximum_, v); }
    int MinorTickDistance() const { return minorTickDistance_; }
    void SetMinorTickDistance(int v) { SetIntegerAndRepaint(minorTickDistance_, v); }
    TGaugeSeriesPointer *Ticks() const { return ticks_.get(); }
    void SetTicks(TGaugeSeriesPointer *v) { ticks_->Assign(v); }
    TGaugeSeriesPointer *MinorTicks() const { return minorTicks_.get(); }
    void SetMinorTicks(TGaugeSeriesPointer *v) { minorTicks_->Assign(v); }
    TGaugeSeriesPointer *Hand() const { return hand_.get(); }
    void SetHand(TGaugeSeriesPointer *v) { hand_->Assign(v); }
    TGaugePointerRange *GreenLine() const { return green_.get(); }
    void SetGreenLine(TGaugePointerRange *v) { green_->Assign(v); }
    TGaugePointerRange *RedLine() const { return red_.get(); }
    void SetRedLine(TGaugePointerRange *v) { red_->Assign(v); }

    // The range of the last drawing.
    double ValueRange() const { return range_; }

    virtual TChartAxis *ScaleAxis() const = 0;
    virtual void DrawScale() = 0;
    virtual void DrawHand() {}

    void SetColorPalette(const std::vector<TColor> &Colors) override;
    void CalcInnerBounds() override;
    void DrawVisiblePoints() override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void CopyFrom(TCustomChartElement *Source) override;

protected:
    TChartAxis *ScaleAxisOrNull() const;
    // Called by each kind's destructor, while its scale axis is still known.
    void ReleaseScaleAxis();
    // The ranges' gradients run along the scale.
    void SetRangeDirection(bool Horizontal);
    // Makes the scale axis look like a gauge's the first time.
    void InitAxis(TChartAxis *Axis);
    void ApplyRangeColors();
    double minimum_ = 0, maximum_ = 100, range_ = 100;
    int minorTickDistance_ = 0;
    bool axisReady_ = false;
    std::unique_ptr<TGaugeSeriesPointer> ticks_, minorTicks_, hand_;
    std::unique_ptr<TGaugePointerRange> green_, red_;
};

#define VELMORA_SCALE_GAUGE_PROPERTIES \
    Q_PROPERTY(TTeeShape *Face READ Face WRITE SetFace) \
    Q_PROPERTY(TFramedBorder *Frame READ Frame WRITE SetFrame) \
    Q_PROPERTY(TGaugePointerRange *GreenLine READ GreenLine WRITE SetGreenLine) \
    Q_PROPERTY(double Maximum READ Maximum WRITE SetMaximum) \
    Q_PROPERTY(double Minimum READ Minimum WRITE SetMinimum) \
    Q_PROPERTY(int MinorTickDistance READ MinorTickDistance WRITE SetMinorTickDistance) \
    Q_PROPERTY(TGaugeSeriesPointer *MinorTicks READ MinorTicks WRITE SetMinorTicks) \
    Q_PROPERTY(TGaugePointerRange *RedLine READ RedLine WRITE SetRedLine) \
    Q_PROPERTY(TGaugeSeriesPointer *Ticks READ Ticks WRITE SetTicks) \
    Q_PROPERTY(double Value READ Value WRITE SetStoredValue)

class TLinearGauge : public TCustomGaugeMinMax {
    Q_GADGET
    VELMORA_CLASS
    VELMORA_SCALE_GAUGE_PROPERTIES
    Q_PROPERTY(TGaugeSeriesPointer *Hand READ Hand WRITE SetHand)
    Q_PROPERTY(bool Horizontal READ Horizontal WRITE SetHorizontal)
    Q_PROPERTY(TGaugeSeriesPointer *MaxValueIndicator READ MaxValueIndicator WRITE SetMaxValueIndicator)
    Q_PROPERTY(bool UseValueColorPalette READ UseValueColorPalette WRITE SetUseValueColorPalette)
    Q_PROPERTY(TTeeShape *ValueArea READ ValueArea WRITE SetValueArea)
public:
    explicit TLinearGauge(TComponent *AOwner);
    ~TLinearGauge() override;
    std::string EditorClassName() const override { return "TLinearGaugeEditor"; }

    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool v);
    TGaugeSeriesPointer *MaxValueIndicator() const { return maxIndicator_.get(); }
    void SetMaxValueIndicator(TGaugeSeriesPointer *v) { maxIndicator_->Assign(v); }
    bool UseValueColorPalette() const { return useValueColorPalette_; }
    void SetUseValueColorPalette(bool v) { SetBooleanAndRepaint(useValueColorPalette_, v); }
    TTeeShape *ValueArea() const { return valueArea_.get(); }
    void SetValueArea(TTeeShape *v);

    // The largest value reached so far, and the geometry of the last drawing.
    double MaxValue() const { return maxValue_; }
    TRect BarBounds() const { return bar_; }
    TRect HandBounds() const { return handBounds_; }
    const std::vector<double> &LabelledValues() const { return labelled_; }
    // Pixels of a value from the bar's start.
    int ValuePosition(double v) const;

    TChartAxis *ScaleAxis() const override;
    void DrawScale() override;
    void DrawHand() override;
    void SetValue(double v) override;
    void DrawVisiblePoints() override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void SetupGalleryPreview(bool Enabled) override;
    void ApplyGalleryStyle(int Choice) override;

private:
    void CalcBar();
    // The scale's ends in drawing order: a range given upside down is drawn the right way round.
    double Low() const { return std::min(minimum_, maximum_); }
    double High() const { return std::max(minimum_, maximum_); }
    void DrawRange(TCanvas3D &c, TGaugePointerRange &Range, int PenWidth);
    bool horizontal_ = true, useValueColorPalette_ = false;
    double maxValue_ = 100;
    std::unique_ptr<TGaugeSeriesPointer> maxIndicator_;
    std::unique_ptr<TTeeShape> valueArea_;
    TRect bar_, handBounds_;
    std::vector<double> labelled_;
};
