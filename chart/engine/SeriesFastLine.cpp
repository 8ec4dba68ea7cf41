/*
 * Draws a series as one line and keeps the pen's last place and null state in prevX_, prevY_ and
 * prevNull_. DrawVisiblePoints and PointAdded both set those fields from the point before and move
 * the canvas there; DrawPoint then adds a segment and carries the fields forward, so it needs that
 * preparation first. PrepareCanvas has to run before drawing, since the pen is chosen there. With
 * autoRepaint_ off, AddPointXY skips the full redraw and has PointAdded draw just the new segment.
 */
#include "chart/engine/Series.h"

#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeLimits.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

TFastLineSeries::TFastLineSeries(TComponent *AOwner) : TCustomLineSeries(AOwner)
{
    treatNulls_ = Series::tnIgnore;
    SingleResultAsPoint = false;
    DrawBetweenPoints = true;
}

void TFastLineSeries::SetSeriesColor(TColor v)
{
    TCustomLineSeries::SetSeriesColor(v);
    Pen.SetColor(v);
}

void TFastLineSeries::SetLinePen(TChartPen *v)
{
    Pen.Assign(v);
    // The base setter is called by name: this class's own SetSeriesColor would write the colour
    // straight back into the pen it was just read from.
    TCustomLineSeries::SetSeriesColor(Pen.Color());
}

TPoint TFastLineSeries::PointPixels(int Index) const
{
    TChartAxis *h = GetHorizAxis(), *v = GetVertAxis();
    // A missing axis gives 0 for its coordinate, so callers get a usable point without testing the
    // axes themselves.
    return TPoint(h ? h->CalcXPixel(XValues()->Value(Index)) : 0, v ? v->CalcYPixel(YValues()->Value(Index)) : 0);
}

void TFastLineSeries::PrepareCanvas()
{
    if (!ParentChart())
        return;
    TCanvas3D &c = ParentChart()->Canvas();
    // a series whose colour the chart chose draws in that colour: the pen keeps its own
    // colour only once a colour is set, or every automatic line would look the same
    if (StoredSeriesColor() == clDefault && SeriesColor() != clDefault)
        c.AssignPenColor(Pen, SeriesColor());
    else
        c.AssignPen(Pen);
    c.Brush().SetStyle(Graphics::bsClear);
    c.SetBackgroundMode(cbmTransparent);
}

namespace {
// Half the pen's width and one: taken in 64 bits, a stored width of any size gives a margin,
// held within the bound a place on the chart already has so the sides it widens stay numbers.
int ExtraMargin(int w)
{
    // Width 4 gives 4 - 1 = 3 and width 5 gives 5 - 1 = 4. Width 1 gives 1 - 0 = 1, because -1 / 2
    // truncates to 0.
    const std::int64_t m = std::int64_t(w) - (std::int64_t(w) - 2) / 2;
    return int(std::clamp<std::int64_t>(m, -TeeLimits::MaxPosition, TeeLimits::MaxPosition));
}
} // namespace

void TFastLineSeries::HorizontalMargins(int &Left, int &Right)
{
    TCustomLineSeries::HorizontalMargins(Left, Right);
    const int m = ExtraMargin(Pen.Width());
    Left += m;
    Right += m;
}

void TFastLineSeries::VerticalMargins(int &Top, int &Bottom)
{
    TCustomLineSeries::VerticalMargins(Top, Bottom);
    const int m = ExtraMargin(Pen.Width());
    Top += m;
    Bottom += m;
}

void TFastLineSeries::DrawVisiblePoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || FirstValueIndex < 0)
        return;
    PrepareCanvas();
    TCanvas3D &c = chart->Canvas();
    // The line starts at the point before the first visible one, so that it enters the plot from
    // outside. When the range begins at 0, point 0 just sets the starting place and the loop goes
    // on from 1.
    const int before = std::max(0, FirstValueIndex - 1);
    const TPoint p = PointPixels(before);
    prevX_ = p.X;
    prevY_ = p.Y;
    prevNull_ = IsNullPoint(before);
    if (chart->View3D())
        c.MoveTo3D(p.X, p.Y, MiddleZ);
    else
        c.MoveTo(p.X, p.Y);
    for (int i = FirstValueIndex > 0 ? FirstValueIndex : 1; i <= LastValueIndex; ++i)
        DrawPoint(i);
}

void TFastLineSeries::DrawPoint(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    TCanvas3D &c = chart->Canvas();
    const TPoint p = PointPixels(Index);
    int X = p.X, Y = p.Y;
    // With drawAllPoints_ off, a point in the same pixel column as the last one is dropped
    // whatever its height; with it on, both coordinates must match. After (10, 40), a point at
    // (10, 90) is drawn just in the second case. The stored place and null state stay as they
    // were.
    if (X == prevX_ && (!drawAllPoints_ || Y == prevY_))
        return;
    const bool isNull = IsNullPoint(Index);
    bool draw;
    // tnIgnore draws through a null like a normal point. tnSkip keeps the pen where it is, so the
    // next real point joins the last real one. Otherwise the pen moves to the null's place
    // undrawn, and under tnDontPaint prevNull_ suppresses the segment leaving it as well.
    if (isNull) {
        draw = treatNulls_ == Series::tnIgnore;
        if (treatNulls_ == Series::tnSkip) {
            X = prevX_;
            Y = prevY_;
        }
    } else
        draw = !(treatNulls_ == Series::tnDontPaint && prevNull_);
    const bool is3D = chart->View3D();
    if (draw) {
        // A stair is two strokes through a corner. From (0, 0) to (10, 20) the corner is (10, 0),
        // or (0, 20) when inverted; the shared LineTo below draws the second stroke.
        if (stairs_) {
            if (invertedStairs_) {
                if (is3D)
                    c.LineTo3D(prevX_, Y, MiddleZ);
                else
                    c.LineTo(prevX_, Y);
            } else if (is3D)
                c.LineTo3D(X, prevY_, MiddleZ);
            else
                c.LineTo(X, prevY_);
        }
        if (is3D)
            c.LineTo3D(X, Y, MiddleZ);
        else
            c.LineTo(X, Y);
    } else if (is3D)
        c.MoveTo3D(X, Y, MiddleZ);
    else
        c.MoveTo(X, Y);
    prevX_ = X;
    prevY_ = Y;
    prevNull_ = isNull && treatNulls_ != Series::tnIgnore;
}

int TFastLineSeries::PointIndexAt(int X, int Y)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || FirstValueIndex < 0)
        return -1;
    // Points are compared as PointPixels gives them, so in 3D the position is first taken back to
    // the plane at MiddleZ, where the line is drawn.
    if (chart->View3D())
        chart->Canvas().UnprojectPoint(X, Y, MiddleZ);
    TPoint prev;
    // The second bound keeps the reads inside the list should the visible range reach past the
    // points there are now.
    for (int i = FirstValueIndex; i <= std::min(LastValueIndex, PointCount() - 1); ++i) {
        const TPoint p = PointPixels(i);
        if (p.X == X && p.Y == Y)
            return i;
        if (i > FirstValueIndex) {
            const TPoint m(X, Y);
            bool hit;
            if (stairs_) {
                const TPoint corner(p.X, prev.Y);
                hit = TeeProcs::PointOnSegmentPoints(m, TPoint(p.X, p.Y), corner) ||
                      TeeProcs::PointOnSegmentPoints(m, corner, prev);
            } else
                hit = TeeProcs::PointOnSegmentPoints(m, prev, p);
            // A hit between points i - 1 and i reports the point the segment starts from. A
            // position exactly on a point was answered above with that point's own index.
            if (hit)
                return i - 1;
        }
        prev = p;
    }
    return -1;
}

void TFastLineSeries::PaintLegendSymbol(int, const TRect &R)
{
    if (!ParentChart())
        return;
    PrepareCanvas();
    // The middle of a rectangle near the int range's end, without adding the ends as ints.
    const int y = int((static_cast<long long>(R.Top) + R.Bottom) / 2);
    ParentChart()->Canvas().Line(R.Left, y, R.Right, y);
}

void TFastLineSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *f = dynamic_cast<TFastLineSeries *>(Source)) {
        autoRepaint_ = f->autoRepaint_;
        drawAllPoints_ = f->drawAllPoints_;
        ignoreNulls_ = f->ignoreNulls_;
        invertedStairs_ = f->invertedStairs_;
        stairs_ = f->stairs_;
    }
    TCustomLineSeries::CopyFrom(Source);
}

int TFastLineSeries::AddPointXY(double X, double Y, const std::string &Label, TColor Color)
{
    TCustomAxisPanel *chart = ParentChart();
    if (autoRepaint_ || !chart)
        return TCustomLineSeries::AddPointXY(X, Y, Label, Color);
    // Without repainting, the point still reaches its events and dependants; only the
    // new segment is drawn into the chart's buffer and that area shown.
    int index;
    {
        // The inner block limits the guard to the base call, so the chart's AutoRepaint has its
        // former value again when PointAdded runs.
        TRestore<bool> unpainted(chart->AutoRepaint, false);
        index = TCustomLineSeries::AddPointXY(X, Y, Label, Color);
    }
    if (index >= 0)
        PointAdded(index);
    return index;
}

void TFastLineSeries::PointAdded(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || !Active() || !chart->Canvas().GetHandle())
        return;
    // The first point has no segment: before is then 0 as well, so DrawPoint finds the same pixel
    // and returns without drawing.
    const int before = Index > 0 ? Index - 1 : 0;
    const TPoint p = PointPixels(before);
    prevX_ = p.X;
    prevY_ = p.Y;
    prevNull_ = IsNullPoint(before) && treatNulls_ != Series::tnIgnore;
    PrepareCanvas();
    TCanvas3D &c = chart->Canvas();
    if (chart->View3D())
        c.MoveTo3D(p.X, p.Y, MiddleZ);
    else
        c.MoveTo(p.X, p.Y);
    DrawPoint(Index);
    // the buffer now holds the segment; show it without a full redraw
    chart->TControl::Invalidate();
}

void TFastLineSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    for (const char *n : {"Normal", "Marks", "Dotted", "Stairs"})
        Callback(n);
}

void TFastLineSeries::ApplyGalleryStyle(int Choice)
{
    // Choice is the position in the list ListGalleryStyles gives, so the two must keep the same
    // order. 0, "Normal", falls to the default and changes nothing.
    switch (Choice) {
    case 1:
        Marks.SetVisible(true);
        RepaintChart();
        break;
    case 2: LinePen()->SetSmallDots(true); break;
    case 3: SetStairs(true); break;
    default: break;
    }
}
