// A line series whose points are joined by quadratic or cubic Bezier curves: the
// points take turns as curve ends and control points.
#pragma once

#include "chart/engine/Series.h"

#include <string>
#include <vector>

namespace TeeBezie {
Q_NAMESPACE
enum TBezierStyle { bsWindows, bsBezier3, bsBezier4 };
Q_ENUM_NS(TBezierStyle)

// The point at t of the quadratic curve from A over C to E, and of the cubic one from
// A over C1 and C2 to E, each coordinate rounded to the nearest pixel (halves to even).
TPoint Quadratic(TPoint A, TPoint C, TPoint E, double t);
TPoint Cubic(TPoint A, TPoint C1, TPoint C2, TPoint E, double t);

void Register();
} // namespace TeeBezie

class TBezierSeries : public TCustomSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TeeBezie::TBezierStyle BezierStyle READ BezierStyle WRITE SetBezierStyle)
    Q_PROPERTY(TChartPen *LinePen READ LinePen WRITE SetLinePen)
    Q_PROPERTY(int NumBezierPoints READ NumBezierPoints WRITE SetNumBezierPoints)
    Q_PROPERTY(TSeriesPointer *Pointer READ Pointer WRITE SetPointer)
public:
    explicit TBezierSeries(TComponent *AOwner);

    TeeBezie::TBezierStyle BezierStyle() const { return bezierStyle_; }
    void SetBezierStyle(TeeBezie::TBezierStyle v);
    int NumBezierPoints() const { return numBezierPoints_; }
    // Fewer than two pieces is no curve: ChartException, and the old count stays.
    void SetNumBezierPoints(int v);

    // The line's corners, in drawing order from the first point, as drawn last.
    const std::vector<TPoint> &CurvePoints() const { return curve_; }

    void SetSeriesColor(TColor v) override;
    void DrawVisiblePoints() override;
    void SetupGalleryPreview(bool Enabled) override;
    void CopyFrom(TCustomChartElement *Source) override;

private:
    void CurveTo(int EndIndex, const TPoint *P, int Count);
    void LineTo(TPoint B);
    TeeBezie::TBezierStyle bezierStyle_ = TeeBezie::bsWindows;
    int numBezierPoints_ = 32;
    std::vector<TPoint> curve_;
    bool in3D_ = false;
};
