// A smooth curve through (or near) the points of a source series, computed as a
// uniform cubic B-spline.
#pragma once

#include "chart/engine/TeEngine.h"

#include <algorithm>
#include <vector>

struct T2DPoint {
    double x = 0, y = 0;
    bool operator==(const T2DPoint &) const = default;
};

class TBSpline {
public:
    static constexpr int MaxFragments = 600;

    void AddPoint(double X, double Y);
    // A knuckle repeats its vertex three times, so the curve turns sharply there; the
    // first and last points are never knuckles.
    void SetKnuckle(int Index, bool Value);
    bool Knuckle(int Index) const;
    void SetInterpolated(bool Value);
    bool Interpolated() const { return interpolated_; }
    void SetFragments(int Value) { fragments_ = std::clamp(Value, 1, MaxFragments); }
    int Fragments() const { return fragments_; }
    int NumberOfPoints() const { return int(points_.size()); }
    int NumberOfVertices();
    void Clear();
    // The curve at t in 0..1; (0, 0) with fewer than two points.
    T2DPoint Value(double t);

private:
    void Build();
    void Unbuild();
    std::vector<T2DPoint> points_;
    std::vector<bool> knuckles_;
    // index 0 and count + 1 are the phantom vertices that pin the curve's ends
    std::vector<T2DPoint> vertices_;
    int fragments_ = 100;
    bool interpolated_ = false, built_ = false;
};

class TSmoothingFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Factor READ Factor WRITE SetFactor)
    Q_PROPERTY(bool Interpolate READ Interpolate WRITE SetInterpolate)
public:
    explicit TSmoothingFunction(TComponent *AOwner);
    std::string EditorClassName() const override { return "TSmoothFuncEditor"; }

    int Factor() const { return factor_; }
    void SetFactor(int v);
    bool Interpolate() const { return interpolate_; }
    void SetInterpolate(bool v);

    void CalculateFromSource(TChartSeries *Source) override;

private:
    int factor_ = 4;
    bool interpolate_ = true;
};

namespace TeeSpline {
void Register();
} // namespace TeeSpline
