// Statistical functions that summarise a source series: standard deviation, root mean
// square, variance and performance, the points where two series cross and the
// outline around a series' points.
#pragma once

#include "chart/engine/TeEngine.h"

// Running sums shared by the standard deviation and the root mean square.
class TCustomRMSFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustomRMSFunction(TComponent *AOwner);
    std::string EditorClassName() const override { return "TRMSFuncEditor"; }
    bool Complete() const { return complete_; }
    void SetComplete(bool v);
    double Calculate(TChartSeries *Source, int First, int Last) override;
    double CalculateMany(const std::vector<TChartSeries *> &Sources, int Index) override;

protected:
    virtual double Result() const = 0;
    long long n_ = 0;
    double sum_ = 0, sumSquares_ = 0;

private:
    bool complete_ = false;
};

class TStdDeviationFunction : public TCustomRMSFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Complete READ Complete WRITE SetComplete)
public:
    explicit TStdDeviationFunction(TComponent *AOwner);

protected:
    double Result() const override;
};

class TRMSFunction : public TCustomRMSFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Complete READ Complete WRITE SetComplete)
public:
    explicit TRMSFunction(TComponent *AOwner);

protected:
    double Result() const override;
};

// Population variance of the mandatory values.
class TVarianceFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TVarianceFunction(TComponent *AOwner);
    double Calculate(TChartSeries *Source, int First, int Last) override;
    double CalculateMany(const std::vector<TChartSeries *> &Sources, int Index) override;
};

// Percent change from the series' first value.
class TPerformanceFunction : public TTeeMovingFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPerformanceFunction(TComponent *AOwner);
    double Calculate(TChartSeries *Source, int First, int Last) override;
};

class TCrossPointsFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCrossPointsFunction(TComponent *AOwner);
    std::string EditorClassName() const override { return {}; }
    void CalculateFromSource(TChartSeries *Source) override;
};

// The convex hull around the source's points, closed.
class TPerimeterFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPerimeterFunction(TComponent *AOwner);
    void CalculateFromSource(TChartSeries *Source) override;
};

namespace StatCharStats {
// Registers every analysis function of the unit in the gallery, in their place among the price
// indicators (which it registers first).
void Register();
// The two parts of the unit's functions, each once: the standard deviation and root mean
// square, which come before the oscillators, and the rest, which come after them.
void RegisterDeviations();
void RegisterOthers();
} // namespace StatCharStats
