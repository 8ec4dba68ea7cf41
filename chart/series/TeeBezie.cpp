/*
 * Draws a series as a chain of Bezier curves, each flattened into short straight pieces.
 * DrawVisiblePoints turns the points into pixels, moves the pen to the first one and picks groups
 * of points by style; each curve then starts where the last one ended. LineTo both draws a piece
 * and records its corner, so the recorded list matches the drawn line. The 3D flag it reads is set
 * earlier in the same drawing pass.
 */
#include "chart/series/TeeBezie.h"

#include "chart/engine/TeeLimits.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"

#include <cmath>

namespace TeeBezie {

namespace {
int Pixel(double v) { return int(std::lrint(v)); }
} // namespace

TPoint Quadratic(TPoint A, TPoint C, TPoint E, double t)
{
    // The weights sum to 1 for any t. At t = 0.5 they are 0.25, 0.5 and 0.25, so X values 0, 10
    // and 40 give 15.
    const double u = 1 - t;
    return TPoint(Pixel(u * u * A.X + 2 * t * u * C.X + t * t * E.X),
                  Pixel(u * u * A.Y + 2 * t * u * C.Y + t * t * E.Y));
}

TPoint Cubic(TPoint A, TPoint C1, TPoint C2, TPoint E, double t)
{
    const double u = 1 - t;
    return TPoint(Pixel(u * u * u * A.X + 3 * t * u * u * C1.X + 3 * t * t * u * C2.X + t * t * t * E.X),
                  Pixel(u * u * u * A.Y + 3 * t * u * u * C1.Y + 3 * t * t * u * C2.Y + t * t * t * E.Y));
}

} // namespace TeeBezie

TBezierSeries::TBezierSeries(TComponent *AOwner) : TCustomSeries(AOwner)
{
    RecordDefaults();
}

void TBezierSeries::SetBezierStyle(TeeBezie::TBezierStyle v)
{
    if (v == bezierStyle_)
        return;
    bezierStyle_ = v;
    RepaintChart();
}

void TBezierSeries::SetNumBezierPoints(int v)
{
    // Both checks come before the assignment, so a refused count leaves the series as it was.
    if (v < 2)
        throw ChartException(TeeProTexts::Text(57));
    TeeLimits::InRange("NumBezierPoints", v, 2, TeeLimits::MaxBezierPoints);
    SetIntegerAndRepaint(numBezierPoints_, v);
}

void TBezierSeries::SetSeriesColor(TColor v)
{
    TCustomSeries::SetSeriesColor(v);
    Pen.SetColor(v);
}

void TBezierSeries::LineTo(TPoint B)
{
    TCanvas3D &c = ParentChart()->Canvas();
    if (in3D_)
        c.LineTo3D(B.X, B.Y, StartZ);
    else
        c.LineTo(B.X, B.Y);
    curve_.push_back(B);
}

// One curve ending at P[EndIndex]: quadratic over the two points before it when
// Count is 3, cubic over the three before it when Count is 4.
void TBezierSeries::CurveTo(int EndIndex, const TPoint *P, int Count)
{
    TCanvas3D &c = ParentChart()->Canvas();
    if (colorEachLine_)
        c.AssignPenColor(Pen, PointColor(EndIndex));
    // Points at the curve's start: EndIndex 4 with Count 3 takes points 2, 3 and 4. The pen must
    // already be at a[0], as the loop begins at t = 1 / numBezierPoints_ and never draws the
    // start. The last step has t exactly 1 and lands on the end point.
    const TPoint *a = P + EndIndex - (Count - 1);
    for (int i = 1; i <= numBezierPoints_; ++i) {
        const double t = double(i) / numBezierPoints_;
        LineTo(Count == 3 ? TeeBezie::Quadratic(a[0], a[1], a[2], t) : TeeBezie::Cubic(a[0], a[1], a[2], a[3], t));
    }
}

void TBezierSeries::DrawVisiblePoints()
{
    // Cleared before the early return, so a series without chart or points, or with a hidden pen,
    // reports no corners.
    curve_.clear();
    TCustomAxisPanel *chart = ParentChart();
    const int n = PointCount();
    if (!chart || n == 0)
        return;
    std::vector<TPoint> P(n);
    for (int i = 0; i < n; ++i)
        P[i] = TPoint(PointPixelX(i), PointPixelY(i));
    TCanvas3D &c = chart->Canvas();
    in3D_ = chart->View3D();
    if (Pen.Visible()) {
        c.AssignPen(Pen);
        c.Brush().SetStyle(Graphics::bsClear);
        c.SetBackgroundMode(cbmTransparent);
        if (in3D_)
            c.MoveTo3D(P[0].X, P[0].Y, StartZ);
        else
            c.MoveTo(P[0].X, P[0].Y);
        curve_.push_back(P[0]);
        switch (bezierStyle_) {
        // Ends fall on points 2, 4, 6 and so on. With six points the curves end at 2 and 4, and
        // point 5 gets no curve.
        case TeeBezie::bsBezier3:
            for (int e = 2; e < n; e += 2)
                CurveTo(e, P.data(), 3);
            break;
        // Ends fall on points 3, 6, 9 and so on; points left after the last full group are not
        // joined.
        case TeeBezie::bsBezier4:
            for (int e = 3; e < n; e += 3)
                CurveTo(e, P.data(), 4);
            break;
        case TeeBezie::bsWindows:
            if (in3D_) {
                if (n > 2)
                    CurveTo(2, P.data(), 3);
                for (int e = 5; e < n; e += 3)
                    CurveTo(e, P.data(), 4);
            } else {
                // the platform's path runs from the pen position over groups of
                // three array points, the first group starting again at P[0]
                const int count = n / 3 * 3;
                // With seven points, count is 6: the first curve has P[0] as start and first
                // control point and ends at P[2], the second runs from there to P[5], and P[6]
                // stays unjoined.
                for (int k = 0; k + 2 < count; k += 3) {
                    const TPoint from = curve_.back();
                    if (colorEachLine_)
                        c.AssignPenColor(Pen, PointColor(k + 2));
                    for (int i = 1; i <= numBezierPoints_; ++i)
                        LineTo(TeeBezie::Cubic(from, P[k], P[k + 1], P[k + 2], double(i) / numBezierPoints_));
                }
            }
            break;
        }
    }
    // Symbols come last, over the curve. A null point loses only its symbol; its pixel position
    // still shapes the curve.
    if (pointer_->Visible())
        for (int i = 0; i < n; ++i)
            if (!IsNullPoint(i))
                DrawPointerAt(i, P[i].X, P[i].Y, PointColor(i));
}

void TBezierSeries::SetupGalleryPreview(bool Enabled)
{
    TCustomSeries::SetupGalleryPreview(Enabled);
    // Three points are exactly one quadratic curve, matching the style set below.
    NumSampleValues = 3;
    SetColorEachPoint(Enabled);
    pointer_->SetDraw3D(false);
    bezierStyle_ = TeeBezie::bsBezier3;
}

void TBezierSeries::CopyFrom(TCustomChartElement *Source)
{
    // Another kind of series skips this block, but the base class still copies what it can.
    if (auto *s = dynamic_cast<TBezierSeries *>(Source)) {
        bezierStyle_ = s->bezierStyle_;
        numBezierPoints_ = s->numBezierPoints_;
    }
    TCustomSeries::CopyFrom(Source);
}

namespace TeeBezie {

namespace {
std::string &msgBezier = TeeProTexts::Text(6);
std::string msgPageExtended = "Extended";
} // namespace

void Register()
{
    static const bool done = [] {
        Chart::RegisterSeriesClass(TeeClassOf<TBezierSeries>(), &msgBezier, &msgPageExtended, 1);
        return true;
    }();
    (void)done;
}

} // namespace TeeBezie
