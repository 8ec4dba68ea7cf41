// Price indicators computed from one source series: moving and exponential averages,
// momentum, MACD, stochastic, Bollinger bands, and the ADX and RSI of candle data.
#pragma once

#include "chart/engine/Series.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace StatCharPrice {
Q_NAMESPACE
enum TRSIStyle { rsiOpenClose, rsiClose };
Q_ENUM_NS(TRSIStyle)
void Register();
} // namespace StatCharPrice

class TVolumeSeries;

// A moving window whose period never falls below one point: a period of 0 slides a
// one-point window instead of summing up the whole source.
class TPeriodIndicatorFunction : public TTeeMovingFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    using TTeeMovingFunction::TTeeMovingFunction;
    void CalculateDispatch(TChartSeries *Source, TChartValueList *NotMandatory) override
    {
        CalculateByPeriod(Source, NotMandatory);
    }
};

class TMovingAverageFunction : public TPeriodIndicatorFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Weighted READ Weighted WRITE SetWeighted)
    Q_PROPERTY(bool WeightedIndex READ WeightedIndex WRITE SetWeightedIndex)
public:
    explicit TMovingAverageFunction(TComponent *AOwner);
    std::string EditorClassName() const override { return "TMovAveFuncEditor"; }
    bool Weighted() const { return weighted_; }
    void SetWeighted(bool v);
    bool WeightedIndex() const { return weightedIndex_; }
    void SetWeightedIndex(bool v);
    double Calculate(TChartSeries *Source, int First, int Last) override;

private:
    bool weighted_ = false, weightedIndex_ = false;
};

class TExpMovAveFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool IgnoreNulls READ IgnoreNulls WRITE SetIgnoreNulls)
public:
    explicit TExpMovAveFunction(TComponent *AOwner);
    bool IgnoreNulls() const { return ignoreNulls_; }
    void SetIgnoreNulls(bool v);
    void CalculateFromSource(TChartSeries *Source) override;
    // The average of the values into Target (cleared first), at the X positions.
    void AverageInto(TChartSeries *Source, TChartValueList *Values, TChartSeries *Target) const;

private:
    bool ignoreNulls_ = true;
};

class TExpAverageFunction : public TPeriodIndicatorFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(double Weight READ Weight WRITE SetWeight)
public:
    explicit TExpAverageFunction(TComponent *AOwner);
    std::string EditorClassName() const override { return "TExpAveFuncEditor"; }
    double Weight() const { return weight_; }
    // Raises ChartException outside 0..1 (and for NaN), keeping the old weight.
    void SetWeight(double v);
    double Calculate(TChartSeries *Source, int First, int Last) override;

private:
    double weight_ = 0.2;
};

class TMomentumFunction : public TPeriodIndicatorFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TMomentumFunction(TComponent *AOwner);
    double Calculate(TChartSeries *Source, int First, int Last) override;
};

class TMomentumDivFunction : public TPeriodIndicatorFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TMomentumDivFunction(TComponent *AOwner);
    double Calculate(TChartSeries *Source, int First, int Last) override;
};

class TStochasticFunction : public TPeriodIndicatorFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TStochasticFunction(TComponent *AOwner);
    double Calculate(TChartSeries *Source, int First, int Last) override;
};

// The extra lines a function owns: hidden from the legend, the editor and the stream.
// The chart frees every series in its list, so the function hears of a line's end
// and forgets it.
class TInternalLines {
public:
    static TFastLineSeries *MakeLine(TTeeFunction *Owner, TColor Color);
    static void Hide(TChartSeries *Line, TTeeFunction *Owner);
    // Puts Line on the parent's chart and axes, as the parent draws.
    static void Prepare(TChartSeries *Line, TChartSeries *Parent);
    // Takes a line still alive off its chart before its owner frees it.
    static void Detach(TChartSeries *Line)
    {
        if (Line)
            Line->SetParentChart(nullptr);
    }
    template <typename T> static void Forget(TComponent *Gone, T *&Line)
    {
        if (Gone == Line)
            Line = nullptr;
    }
};

class TMACDFunction : public TTeeMovingFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartPen *HistogramPen READ HistogramPen WRITE SetHistogramPen)
    Q_PROPERTY(TChartPen *MACDExpPen READ MACDExpPen WRITE SetMACDExpPen)
    Q_PROPERTY(double Period2 READ Period2 WRITE SetPeriod2)
    Q_PROPERTY(int Period3 READ Period3 WRITE SetPeriod3)
public:
    explicit TMACDFunction(TComponent *AOwner);
    ~TMACDFunction() override;
    std::string EditorClassName() const override { return "TMACDFuncEditor"; }
    double Period2() const { return shortAve_->Period(); }
    void SetPeriod2(double v);
    int Period3() const;
    void SetPeriod3(int v);
    TChartPen *MACDPen() const;
    TChartPen *MACDExpPen() const { return signal_ ? &signal_->Pen : nullptr; }
    void SetMACDExpPen(TChartPen *v)
    {
        if (signal_)
            signal_->Pen.Assign(v);
    }
    TChartPen *HistogramPen() const;
    void SetHistogramPen(TChartPen *v);
    TFastLineSeries *SignalLine() const { return signal_; }
    TVolumeSeries *Histogram() const { return histogram_; }
    void CalculateFromSource(TChartSeries *Source) override;
    void ParentCleared() override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    std::unique_ptr<TChartSeries> shortBuf_, longBuf_;
    TExpMovAveFunction *shortAve_ = nullptr, *longAve_ = nullptr;
    TFastLineSeries *signal_ = nullptr;
    TExpMovAveFunction *signalAve_ = nullptr;
    TVolumeSeries *histogram_ = nullptr;
};

class TBollingerFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(double Deviation READ Deviation WRITE SetDeviation)
    Q_PROPERTY(bool Exponential READ Exponential WRITE SetExponential)
    Q_PROPERTY(TChartPen *LowBandPen READ LowBandPen WRITE SetLowBandPen)
public:
    explicit TBollingerFunction(TComponent *AOwner);
    ~TBollingerFunction() override;
    std::string EditorClassName() const override { return "TBollingerFuncEditor"; }
    double Deviation() const { return deviation_; }
    void SetDeviation(double v);
    bool Exponential() const { return exponential_; }
    void SetExponential(bool v);
    TChartPen *UpperBandPen() const;
    TChartPen *LowBandPen() const { return lower_ ? &lower_->Pen : nullptr; }
    void SetLowBandPen(TChartPen *v)
    {
        if (lower_)
            lower_->Pen.Assign(v);
        bandStyled_ = true;
    }
    TFastLineSeries *LowerBand() const { return lower_; }
    void CalculateFromSource(TChartSeries *Source) override;
    void ParentCleared() override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // A band pen read with the function counts as chosen by its user.
    void Loaded() override;

private:
    void Band(TChartSeries *Source, TChartValueList *Values, TChartSeries *Target, double Factor);
    double deviation_ = 2;
    bool exponential_ = true;
    TFastLineSeries *lower_ = nullptr;
    // The lower band takes the parent's look once; after that its pen is the user's (or
    // the stored one), which a recalculation must not undo.
    bool bandStyled_ = false;
    TColor initialBandColor_ = clDefault;
};

class TADXFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartPen *DownLinePen READ DownLinePen WRITE SetDownLinePen)
    Q_PROPERTY(TChartPen *UpLinePen READ UpLinePen WRITE SetUpLinePen)
public:
    explicit TADXFunction(TComponent *AOwner);
    ~TADXFunction() override;
    std::string EditorClassName() const override { return "TADXFuncEditor"; }
    TChartPen *UpLinePen() const { return up_ ? &up_->Pen : nullptr; }
    void SetUpLinePen(TChartPen *v)
    {
        if (up_)
            up_->Pen.Assign(v);
    }
    TChartPen *DownLinePen() const { return down_ ? &down_->Pen : nullptr; }
    void SetDownLinePen(TChartPen *v)
    {
        if (down_)
            down_->Pen.Assign(v);
    }
    TFastLineSeries *UpLine() const { return up_; }
    TFastLineSeries *DownLine() const { return down_; }
    bool AcceptsSource(TChartSeries *Source) const override;
    void CalculateFromSource(TChartSeries *Source) override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TFastLineSeries *up_ = nullptr, *down_ = nullptr;
};

class TRSIFunction : public TPeriodIndicatorFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(StatCharPrice::TRSIStyle Style READ Style WRITE SetStyle)
public:
    explicit TRSIFunction(TComponent *AOwner);
    StatCharPrice::TRSIStyle Style() const { return style_; }
    void SetStyle(StatCharPrice::TRSIStyle v);
    bool AcceptsSource(TChartSeries *Source) const override;
    double Calculate(TChartSeries *Source, int First, int Last) override;

private:
    StatCharPrice::TRSIStyle style_ = StatCharPrice::rsiOpenClose;
};
