/*
 * Draws a series as one pyramid of stacked slices, each as wide at its bottom as the share of the
 * total still left there. SliceOf turns the running sums into screen geometry, and both DrawPoint
 * and PointIndexAt take their slices from it, so a change there moves the picture and the click
 * area together. The sums are computed afresh on each call.
 */
#include "chart/series/TeePyramid.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeeMarkShift.h"
#include "chart/series/TeePyramidEdit.h"

#include <cmath>

TPyramidSeries::TPyramidSeries(TComponent *AOwner) : TChartSeries(AOwner)
{
    CalcVisiblePoints = false;
    SetColorEachPoint(true);
    RecordDefaults();
}

double TPyramidSeries::Total() const
{
    double t = 0;
    for (int i = 0; i < PointCount(); ++i)
        t += std::fabs(YValueAt(i));
    return t;
}

double TPyramidSeries::Below(int Index) const
{
    double s = 0;
    for (int i = 0; i < Index; ++i)
        s += YValueAt(i);
    return s;
}

// The pyramid takes a single column at the series' own index in the chart's list, so several
// pyramids stand side by side; LargestX returns the same value.
double TPyramidSeries::SmallestX()
{
    TCustomAxisPanel *chart = ParentChart();
    return chart ? chart->SeriesList().IndexOf(this) : 0;
}

void TPyramidSeries::HorizontalMargins(int &Left, int &Right)
{
    Left = 20;
    Right = 20;
}

bool TPyramidSeries::DrawsForward() const { return !(GetVertAxis() && GetVertAxis()->Inverted()); }

bool TPyramidSeries::SliceOf(int Index, TPyramidSlice &Slice) const
{
    TCustomAxisPanel *chart = ParentChart();
    const double total = Total();
    if (!chart || !GetHorizAxis() || !GetVertAxis() || total == 0 || Index < 0 || Index >= PointCount())
        return false;
    const double S = Below(Index), V = YValueAt(Index);
    const int D = EndZ - StartZ;
    // Half the base width in pixels: 0.005 is one percent, halved. An axis of 400 pixels at size
    // 50 gives 100, so the base spans 200, half the axis.
    const int h = TeCanvas::Round(GetHorizAxis()->IAxisSize() * sizePercent_ * 0.005);
    const int c = XValueToPixel(chart->SeriesList().IndexOf(this));
    // Percent of the base left at the slice's bottom. With values 1 and 3, the second slice has S
    // = 1 and total 4, so r0 is 75 and r1 is 0, the apex.
    const double r0 = 100 - S * 100 / total;
    const int w0 = TeCanvas::Round(h * r0 * 0.01);
    Slice.Bounds = TRect(c - w0, YValueToPixel(S + V), c + w0, YValueToPixel(S));
    // The depth shrinks evenly from front and back: r0 = 75 with D = 40 gives an inset of 5 on
    // either side, leaving 30.
    Slice.BottomDepthInset = 100 - r0 > 0 ? TeCanvas::Round((100 - r0) * D * 0.005) : 0;
    const double r1 = 100 - (S + V) * 100 / total;
    Slice.TopHalfDepth = r1 < 100 ? TeCanvas::Round(r1 * D * 0.005) : 0;
    Slice.TopHalfWidth = TeCanvas::Round(h * r1 * 0.01);
    return true;
}

void TPyramidSeries::DrawPoint(int Index)
{
    TPyramidSlice s;
    if (IsNullPoint(Index) || !SliceOf(Index, s))
        return;
    TCanvas3D &c = ParentChart()->Canvas();
    c.AssignBrushColor(Brush, PointColor(Index));
    c.AssignPen(Pen);
    c.TruncatedPyramid(s.Bounds, StartZ + s.BottomDepthInset, EndZ - s.BottomDepthInset, s.TopHalfWidth,
                       s.TopHalfDepth);
}

void TPyramidSeries::DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position)
{
    // the mark stands at the top of its slice, over the pyramid's centre
    const int dx = XValueToPixel(SmallestX()) - PointPixelX(Index);
    const int dy = YValueToPixel(Below(Index) + YValueAt(Index)) - PointPixelY(Index);
    // The shift comes first because the base class is handed Position to draw the mark.
    ShiftMark(Position, dx, dy);
    TChartSeries::DrawMark(Index, Text, Position);
}

int TPyramidSeries::PointIndexAt(int X, int Y)
{
    for (int i = 0; i < PointCount(); ++i) {
        TPyramidSlice s;
        if (IsNullPoint(i) || !SliceOf(i, s))
            continue;
        const TRect &r = s.Bounds;
        if (X >= r.Left && X <= r.Right && Y >= r.Top && Y <= r.Bottom)
            return i;
    }
    return -1;
}

namespace TeePyramid {

namespace {
std::string &msgPyramid = TeeProTexts::Text(22);
std::string msgPageExtended = "Extended";
} // namespace

void Register()
{
    static const bool done = [] {
        Chart::RegisterSeriesClass(TeeClassOf<TPyramidSeries>(), &msgPyramid, &msgPageExtended, 2);
        TeePyramidEdit::Register();
        return true;
    }();
    (void)done;
}

} // namespace TeePyramid
