// Functions that fit a model to a source series: a least-squares polynomial drawn as
// a smooth curve, straight-line and exponential trends, and the correlation of X and Y.
#pragma once

#include "chart/engine/TeEngine.h"
#include "chart/series/TeePoly.h"

#include <QObject>

namespace CurvFitt {
Q_NAMESPACE
enum TTypeFitting { cfPolynomial };
Q_ENUM_NS(TTypeFitting)
} // namespace CurvFitt

class TCustomFittingFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustomFittingFunction(TComponent *AOwner);

    int PolyDegree() const { return polyDegree_; }
    void SetPolyDegree(int v);
    CurvFitt::TTypeFitting TypeFitting() const { return typeFitting_; }
    void SetTypeFitting(CurvFitt::TTypeFitting v);
    int FirstPoint() const { return firstPoint_; }
    void SetFirstPoint(int v);
    int LastPoint() const { return lastPoint_; }
    void SetLastPoint(int v);
    int FirstCalcPoint() const { return firstCalcPoint_; }
    void SetFirstCalcPoint(int v);
    int LastCalcPoint() const { return lastCalcPoint_; }
    void SetLastCalcPoint(int v);
    int Factor() const { return factor_; }
    void SetFactor(int v);

    // The last fit's coefficients, lowest power first, in X - (smallest X).
    const TeePoly::TVector &Coefficients() const { return coefficients_; }
    // The fitted curve at X.
    double GetCurveYValue(TChartSeries *Source, double X) const;

    void CalculateFromSource(TChartSeries *Source) override;

protected:
    virtual void AddFittedPoints(TChartSeries *Source);

private:
    void Changed(int &field, int v);
    int polyDegree_ = 5;
    CurvFitt::TTypeFitting typeFitting_ = CurvFitt::cfPolynomial;
    int firstPoint_ = -1, lastPoint_ = -1, firstCalcPoint_ = -1, lastCalcPoint_ = -1;
    int factor_ = 1;
    TeePoly::TVector coefficients_;
};

class TCurveFittingFunction : public TCustomFittingFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Factor READ Factor WRITE SetFactor)
    Q_PROPERTY(int FirstCalcPoint READ FirstCalcPoint WRITE SetFirstCalcPoint)
    Q_PROPERTY(int FirstPoint READ FirstPoint WRITE SetFirstPoint)
    Q_PROPERTY(int LastCalcPoint READ LastCalcPoint WRITE SetLastCalcPoint)
    Q_PROPERTY(int LastPoint READ LastPoint WRITE SetLastPoint)
    Q_PROPERTY(int PolyDegree READ PolyDegree WRITE SetPolyDegree)
    Q_PROPERTY(CurvFitt::TTypeFitting TypeFitting READ TypeFitting WRITE SetTypeFitting)
public:
    explicit TCurveFittingFunction(TComponent *AOwner);
    std::string EditorClassName() const override { return "TCurveFittingEditor"; }
};

// Least-squares line (or exponential) through a source range, drawn from its
// smallest to its largest X.
class TCustomTrendFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    enum class Kind { Linear, Exponential };
    explicit TCustomTrendFunction(TComponent *AOwner);

    void AddRangePoint(TChartSeries *Source, int First, int Last, double Position) override;
    void CalculateAllPoints(TChartSeries *Source, TChartValueList *NotMandatory) override;
    double Calculate(TChartSeries *Source, int First, int Last) override;
    double CalculateMany(const std::vector<TChartSeries *> &Sources, int Index) override;

    // Slope m and intercept b (y = m x + b), or for the exponential kind m and the
    // factor a (y = a e^(m x)), over First..Last (-1: the whole series). False for a
    // range of fewer than two points.
    bool CalculateTrend(double &m, double &b, TChartSeries *Source, int First, int Last);

protected:
    // The sums of the range; false for fewer than two points.
    bool Sums(TChartSeries *Source, int First, int Last);
    Kind kind_ = Kind::Linear;
    long long n_ = 0;
    double sumX_ = 0, sumXY_ = 0, sumY_ = 0, sumX2_ = 0, sumY2_ = 0;
};

class TTrendFunction : public TCustomTrendFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTrendFunction(TComponent *AOwner);
};

class TExpTrendFunction : public TCustomTrendFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TExpTrendFunction(TComponent *AOwner);
};

class TCorrelationFunction : public TCustomTrendFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCorrelationFunction(TComponent *AOwner);
    void CalculateAllPoints(TChartSeries *Source, TChartValueList *NotMandatory) override;
    void AddRangePoint(TChartSeries *Source, int First, int Last, double Position) override;
    // The correlation coefficient of X and Y over the range.
    double Calculate(TChartSeries *Source, int First, int Last) override;
};

namespace CurvFitt {
void Register();
} // namespace CurvFitt
