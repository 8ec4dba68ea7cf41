// The standard functions a series can compute its points with from other series:
// add, subtract, multiply, divide, high, low, average, a formula y = f(x), median
// and mode.
#pragma once

#include "chart/engine/TeEngine.h"

#include <functional>
#include <vector>

class TAddTeeFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TAddTeeFunction(TComponent *AOwner);
    double Calculate(TChartSeries *Source, int First, int Last) override;
    double CalculateMany(const std::vector<TChartSeries *> &Sources, int Index) override;
};

// Combines the sources point by point in list order; a single source gives 0.
class TManySeriesTeeFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    using TTeeFunction::TTeeFunction;
    double CalculateMany(const std::vector<TChartSeries *> &Sources, int Index) override;
    virtual double CombineValues(double First, double Second) const
    {
        (void)First;
        (void)Second;
        return 0;
    }
};

class TSubtractTeeFunction : public TManySeriesTeeFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSubtractTeeFunction(TComponent *AOwner);
    double CombineValues(double First, double Second) const override { return First - Second; }
};

class TMultiplyTeeFunction : public TManySeriesTeeFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TMultiplyTeeFunction(TComponent *AOwner);
    double CombineValues(double First, double Second) const override { return First * Second; }
};

class TDivideTeeFunction : public TManySeriesTeeFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TDivideTeeFunction(TComponent *AOwner);
    // A zero divisor leaves the running value as it was.
    double CombineValues(double First, double Second) const override
    {
        return Second == 0 ? First : First / Second;
    }
};

class THighTeeFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit THighTeeFunction(TComponent *AOwner);
    double Calculate(TChartSeries *Source, int First, int Last) override;
    double CalculateMany(const std::vector<TChartSeries *> &Sources, int Index) override;
};

class TLowTeeFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TLowTeeFunction(TComponent *AOwner);
    double Calculate(TChartSeries *Source, int First, int Last) override;
    double CalculateMany(const std::vector<TChartSeries *> &Sources, int Index) override;
};

class TAverageTeeFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool IncludeNulls READ IncludeNulls WRITE SetIncludeNulls)
public:
    explicit TAverageTeeFunction(TComponent *AOwner);
    std::string EditorClassName() const override { return "TAverageFuncEditor"; }
    bool IncludeNulls() const { return includeNulls_; }
    void SetIncludeNulls(bool v);
    double Calculate(TChartSeries *Source, int First, int Last) override;
    double CalculateMany(const std::vector<TChartSeries *> &Sources, int Index) override;

private:
    bool includeNulls_ = true;
};

class TCustomTeeFunction;
using TCalculateEvent = std::function<void(TCustomTeeFunction *Sender, double x, double &y)>;

// Points of a formula: NumPoints values from StartX on, Period apart; no source.
class TCustomTeeFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int NumPoints READ NumPoints WRITE SetNumPoints)
    Q_PROPERTY(double StartX READ StartX WRITE SetStartX)
public:
    explicit TCustomTeeFunction(TComponent *AOwner);
    std::string EditorClassName() const override { return "TCustomFunctionEditor"; }
    int NumPoints() const { return numPoints_; }
    void SetNumPoints(int v);
    double StartX() const { return startX_; }
    void SetStartX(double v);
    TCalculateEvent OnCalculate;
    void CalculateFromSource(TChartSeries *Source) override;
    void CalculateDispatch(TChartSeries *Source, TChartValueList *NotMandatory) override;

private:
    void Compute();
    int numPoints_ = 100;
    double startX_ = 0;
};

// Median and mode: the collected values sorted, the result taken from them.
class TCustomSortedFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustomSortedFunction(TComponent *AOwner);
    bool IncludeNulls() const { return includeNulls_; }
    void SetIncludeNulls(bool v);
    double Calculate(TChartSeries *Source, int First, int Last) override;
    double CalculateMany(const std::vector<TChartSeries *> &Sources, int Index) override;

protected:
    // Equal values keep their order of arrival.
    void InsertSorted(double Value);
    virtual double SortedResult() const { return 0; }
    std::vector<double> sorted_;

private:
    bool includeNulls_ = true;
};

class TMedianTeeFunction : public TCustomSortedFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool IncludeNulls READ IncludeNulls WRITE SetIncludeNulls)
public:
    explicit TMedianTeeFunction(TComponent *AOwner);

protected:
    double SortedResult() const override;
};

class TModeTeeFunction : public TCustomSortedFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool IncludeNulls READ IncludeNulls WRITE SetIncludeNulls)
public:
    explicit TModeTeeFunction(TComponent *AOwner);

protected:
    double SortedResult() const override;
};

namespace TeeFunci {
// Makes the standard functions known to the class registry and the function gallery.
void Register();
} // namespace TeeFunci
