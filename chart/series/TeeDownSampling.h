// A reduced copy of a source series that keeps its shape: the polyline simplified by
// distance, or the X range cut into groups that each keep their extremes, average or
// end points.
#pragma once

#include "chart/engine/TeEngine.h"

#include <QObject>

#include <vector>

namespace TeeDownSampling {
Q_NAMESPACE
enum TDownSampleMethod { dsDouglas, dsMax, dsMin, dsMinMax, dsAverage, dsMinMaxFirstLast, dsMinMaxFirstLastNull };
Q_ENUM_NS(TDownSampleMethod)

struct TSample {
    double x = 0, y = 0;
    bool null = false;
    bool operator==(const TSample &) const = default;
};

// The reduction of the points with a tolerance (the Douglas-Peucker distance, or the X
// width of a group) or, when GroupPoints > 0, groups of that many points. NullValue is
// the Y that marks a null point for the null-aware method.
std::vector<TSample> Reduce(const std::vector<double> &X, const std::vector<double> &Y, TDownSampleMethod Method,
                            double Tolerance, int GroupPoints, double NullValue);

void Register();
} // namespace TeeDownSampling

class TDownSamplingFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TeeDownSampling::TDownSampleMethod DownSampleMethod READ DownSampleMethod WRITE SetDownSampleMethod)
    Q_PROPERTY(int DisplayedPointCount READ DisplayedPointCount WRITE SetDisplayedPointCount)
    Q_PROPERTY(double Tolerance READ Tolerance WRITE SetTolerance)
public:
    explicit TDownSamplingFunction(TComponent *AOwner);

    TeeDownSampling::TDownSampleMethod DownSampleMethod() const { return method_; }
    void SetDownSampleMethod(TeeDownSampling::TDownSampleMethod v);
    double Tolerance() const { return tolerance_; }
    void SetTolerance(double v);
    int DisplayedPointCount() const { return displayedPointCount_; }
    // 0 turns the count off; a count of one or below zero cannot be met and is
    // refused with ChartException. Takes effect at the next calculation.
    void SetDisplayedPointCount(int v);
    // Points produced by the last calculation.
    int ReducedCount() const { return reduced_; }

    void CalculateFromSource(TChartSeries *Source) override;

private:
    TeeDownSampling::TDownSampleMethod method_ = TeeDownSampling::dsDouglas;
    double tolerance_ = 1.0;
    int displayedPointCount_ = 0;
    int reduced_ = 0;
};
