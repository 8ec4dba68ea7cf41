// Indicators of candle data and traded volumes: close location value, on-balance
// volume, commodity channel index, volume oscillator, parabolic stop-and-reverse and
// the compression of candles into coarser periods.
#pragma once

#include "chart/engine/Series.h"
#include "chart/series/OHLChart.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

namespace TeeCompressOHLC {
Q_NAMESPACE
enum TCompressionPeriod {
    ocDay, ocWeek, ocMonth, ocBiMonth, ocQuarter, ocYear, ocSecond, ocTenSecond, ocMinute, ocTwoMinutes,
    ocFiveMinutes, ocTenMinutes, ocFifteenMinutes, ocTwentyMinutes, ocHalfHour, ocHour, ocTwoHours, ocThreeHour,
    ocSixHour, ocTwelveHour
};
Q_ENUM_NS(TCompressionPeriod)
// The group a date falls in for a period; neighbouring points with the same key share
// one candle. Every key counts whole periods since the epoch, so the same weekday or
// month of another week or year is another group.
long long GroupKey(TCompressionPeriod Period, double Date);
} // namespace TeeCompressOHLC

namespace TeeOHLCIndicators {
void Register();
} // namespace TeeOHLCIndicators

class TExpMovAveFunction;

// The base of the two indicators that read a separate volume series.
class TVolumeReadingFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartSeries *Volume READ Volume WRITE SetVolume)
public:
    explicit TVolumeReadingFunction(TComponent *AOwner);
    TChartSeries *Volume() const { return volume_; }
    void SetVolume(TChartSeries *v);
    bool AcceptsSource(TChartSeries *Source) const override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TChartSeries *volume_ = nullptr;
};

class TCLVFunction : public TVolumeReadingFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Accumulate READ Accumulate WRITE SetAccumulate)
public:
    explicit TCLVFunction(TComponent *AOwner);
    std::string EditorClassName() const override { return "TCLVFuncEditor"; }
    bool Accumulate() const { return accumulate_; }
    void SetAccumulate(bool v);
    void CalculateFromSource(TChartSeries *Source) override;

private:
    bool accumulate_ = true;
};

class TOBVFunction : public TVolumeReadingFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TOBVFunction(TComponent *AOwner);
    std::string EditorClassName() const override { return "TOBVFuncEditor"; }
    void CalculateFromSource(TChartSeries *Source) override;
};

class TCCIFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(double Constant READ Constant WRITE SetConstant)
public:
    explicit TCCIFunction(TComponent *AOwner);
    std::string EditorClassName() const override { return "TCCIFuncEditor"; }
    double Constant() const { return constant_; }
    void SetConstant(double v);
    std::optional<bool> PropStored(std::string_view name) const override;
    bool AcceptsSource(TChartSeries *Source) const override;
    void CalculateFromSource(TChartSeries *Source) override;

private:
    double constant_ = 0.015;
};

class TPVOFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Period2 READ Period2 WRITE SetPeriod2)
    Q_PROPERTY(bool Percentage READ Percentage WRITE SetPercentage)
public:
    explicit TPVOFunction(TComponent *AOwner);
    ~TPVOFunction() override;
    std::string EditorClassName() const override { return "TPVOFuncEditor"; }
    int Period2() const;
    void SetPeriod2(int v);
    bool Percentage() const { return percentage_; }
    void SetPercentage(bool v);
    void CalculateFromSource(TChartSeries *Source) override;

private:
    std::unique_ptr<TChartSeries> shortBuf_, longBuf_;
    TExpMovAveFunction *shortAve_ = nullptr, *longAve_ = nullptr;
    bool percentage_ = true;
};

class TSARFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(double AccelerationFactor READ AccelerationFactor WRITE SetAccelerationFactor)
    Q_PROPERTY(double MaxStep READ MaxStep WRITE SetMaxStep)
public:
    explicit TSARFunction(TComponent *AOwner);
    std::string EditorClassName() const override { return "TSARFuncEditor"; }
    double AccelerationFactor() const { return factor_; }
    void SetAccelerationFactor(double v);
    double MaxStep() const { return maxStep_; }
    void SetMaxStep(double v);
    bool AcceptsSource(TChartSeries *Source) const override;
    void CalculateFromSource(TChartSeries *Source) override;

private:
    double factor_ = 0.02, maxStep_ = 0.2;
};

class TCompressFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TeeCompressOHLC::TCompressionPeriod Compress READ Compress WRITE SetCompress)
public:
    explicit TCompressFunction(TComponent *AOwner);
    std::string EditorClassName() const override { return "TCompressFuncEditor"; }
    TeeCompressOHLC::TCompressionPeriod Compress() const { return compress_; }
    void SetCompress(TeeCompressOHLC::TCompressionPeriod v);
    // (function, source, point index, date in and out): the date used for grouping.
    std::function<void(TTeeFunction *, TChartSeries *, int, double &)> OnGetDate;
    // Target (and TargetVolume, when given) gets one candle per group of Source.
    void CompressSeries(TChartSeries *Source, TOHLCSeries *Target, TChartSeries *TargetVolume,
                        TChartSeries *SourceVolume);
    void CalculateFromSource(TChartSeries *Source) override;
    // The gallery shows compression on candles: the preview's series make way for one
    // candle series computed by this function.
    void NotifySeriesOfChart(TCustomAxisPanel *Chart) override;

private:
    TeeCompressOHLC::TCompressionPeriod compress_ = TeeCompressOHLC::ocWeek;
};
