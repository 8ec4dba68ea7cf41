/*
 * Draws tasks as horizontal bars from a start to an end value, each on its own Y row, with an
 * optional line to a following task. The start is the point's X value; the end and the index of
 * the following task sit in two extra lists, filled through TempValue when a point is added.
 * Because links are indexes, inserting a point in front of others makes links to them out of date,
 * which AddSamplePoints corrects for its own tasks. Marks, hit testing and the X limit all take
 * the end value into account.
 */
#include "chart/editor/GanttCh.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeConst.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

TGanttSeries::TGanttSeries(TComponent *AOwner) : TPointSeries(AOwner)
{
    MakeXMandatory();
    clickableLine_ = false;
    xValues_->SetName("Start");
    xValues_->InitDateTime(true);
    SetColorEachPoint(true);
    end_ = new TChartValueList(this, "End");
    end_->InitDateTime(true);
    next_ = new TChartValueList(this, "NextTask");
    // AddPointXY resets the link after each addition, so the first point needs this starting value
    // to be unlinked.
    next_->TempValue = -1;
    pointer_->SetStyle(Series::psRectangle);
    CalcVisiblePoints = false;
    pointer_->RecordDefaults();
    RecordDefaults();
}

int TGanttSeries::AddGanttColor(double Start, double End, double Y, const std::string &Label, TColor Color)
{
    // Has to come before AddPointXY, which stores the waiting end with the new task. The index
    // returned may lie among the earlier tasks, since starts are kept in order.
    end_->TempValue = End;
    return AddPointXY(Start, Y, Label, Color);
}

int TGanttSeries::AddPointXY(double X, double Y, const std::string &Label, TColor Color)
{
    // The link is cleared after each addition rather than before, so that points read
    // back from a stored chart keep the links they were stored with.
    const int index = TPointSeries::AddPointXY(X, Y, Label, Color);
    next_->TempValue = -1;
    return index;
}

void TGanttSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *g = dynamic_cast<TGanttSeries *>(Source))
        ConnectingPen()->Assign(g->ConnectingPen());
    TPointSeries::CopyFrom(Source);
}

void TGanttSeries::CalcVisibleRange()
{
    // every task is drawn, wherever it lies
    FirstValueIndex = PointCount() > 0 ? 0 : -1;
    // No tasks give -1 for both indexes, and five tasks give 0 to 4.
    LastValueIndex = PointCount() - 1;
}

int TGanttSeries::EndPixel(int Index) const { return XValueToPixel(end_->Value(Index)); }

void TGanttSeries::DrawPoint(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    // A hidden pointer hides the connecting line as well as the bar.
    if (!chart || !pointer_->Visible())
        return;
    TCanvas3D &c = chart->Canvas();
    const TColor color = PointColor(Index);
    pointer_->PrepareCanvas(c, color);
    const int x0 = PointPixelX(Index), x1 = EndPixel(Index), y = PointPixelY(Index);
    // DrawShape wants a centre and half sizes: a bar from 100 to 160 has half = 30 and its centre
    // at 130.
    const int half = (x1 - x0) / 2;
    pointer_->DrawShape(c, chart->View3D(), x0 + half, y, half, pointer_->VertSize(), color, PointerStyleAt(Index));
    if (!ConnectingPen()->Visible())
        return;
    // the stored value is rounded to a task index (half to even); what rounds outside
    // the points, or is no number, links nothing
    const double next = next_->Value(Index);
    // Written as a negated test so that a value that is no number, for which both comparisons are
    // false, also returns here, before the conversion to int.
    if (!(next > -1 && next < PointCount()))
        return;
    // Rounding can still leave the range, hence the second check: -0.6 becomes -1, and with five
    // tasks 4.6 becomes 5.
    const int n = int(SysUtils::Round(next));
    if (n < 0 || n >= PointCount())
        return;
    c.AssignPen(*ConnectingPen());
    c.Brush().SetStyle(Graphics::bsClear);
    const int gx = PointPixelX(n), gy = PointPixelY(n);
    // The line turns halfway between this task's end and the next one's start: from 160 to 200 it
    // goes across to 180, up or down to the other row, then on to 200. The halfway point also
    // works when the next task starts further left.
    const int mx = x1 + (gx - x1) / 2;
    c.MoveTo3D(x1, y, MiddleZ);
    c.LineTo3D(mx, y, MiddleZ);
    c.LineTo3D(mx, gy, MiddleZ);
    c.LineTo3D(gx, gy, MiddleZ);
}

// Changes the caller's Position. The box and the arrow's tip move by the same amounts, which keeps
// them together.
void TGanttSeries::DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position)
{
    // centred on the bar instead of standing above its start
    const int dx = (EndPixel(Index) - Position.ArrowFromX) / 2, dy = Position.Height / 2;
    Position.Left += dx;
    Position.ArrowToX += dx;
    Position.Top += dy;
    Position.ArrowToY += dy;
    TPointSeries::DrawMark(Index, Text, Position);
}

// The base looks at the starts, so the latest end has to be compared as well.
double TGanttSeries::LargestX()
{
    const double base = TPointSeries::LargestX();
    return end_->Count() > 0 ? std::max(base, end_->HighestValue()) : base;
}

bool TGanttSeries::IsPointerHit(int Index, int X, int Y, int MouseX, int MouseY)
{
    // Both ends of the bar count as hits, but the upper and lower edges do not: with Y 50 and a
    // size of 8, rows 43 to 57 hit.
    return X <= MouseX && MouseX <= EndPixel(Index) && std::abs(Y - MouseY) < pointer_->VertSize();
}

void TGanttSeries::AddSamplePoints(int Count, bool)
{
    static const std::string *const rows[] = {
        &TeeConst::TeeMsg_GanttDesign,     &TeeConst::TeeMsg_GanttPrototyping, &TeeConst::TeeMsg_GanttDevelopment,
        &TeeConst::TeeMsg_GanttSales,      &TeeConst::TeeMsg_GanttMarketing,   &TeeConst::TeeMsg_GanttTesting,
        &TeeConst::TeeMsg_GanttManufacturing, &TeeConst::TeeMsg_GanttDebugging, &TeeConst::TeeMsg_GanttNewVersion,
        &TeeConst::TeeMsg_GanttBanking};
    const double today = std::floor(SysUtils::Now());
    // The last index, not the number of tasks: a Count of 5 gives at most 4 and so five tasks, and
    // a Count of 0 gives -1 and none.
    const int k = std::min(Count - 1, 10 + RandomBelow(20));
    for (int i = 0; i <= k; ++i) {
        const double start = today + 3 * i + RandomBelow(5);
        const double end = start + 9 + RandomBelow(16);
        // Here m is the place the new task was given. If m is 3, a link to 3 becomes 4 while a
        // link to 2 stays.
        const int m = AddGantt(start, end, i % 10, *rows[i % 10]);
        // a task that starts before earlier ones goes in among them (starts are kept in
        // order): the links to the tasks it pushed along follow them
        for (int j = 0; j < PointCount(); ++j)
            if (j != m && next_->Value(j) >= m)
                next_->SetValueAt(j, next_->Value(j) + 1);
        // Links the first task that has no follower yet and ends before this start; the break
        // leaves the new task with one predecessor at most.
        for (int j = 0; j < PointCount(); ++j)
            if (j != m && next_->Value(j) == -1 && end_->Value(j) < start) {
                next_->SetValueAt(j, m);
                break;
            }
    }
}

void TGanttSeries::SetupGalleryPreview(bool Enabled)
{
    TPointSeries::SetupGalleryPreview(Enabled);
    SetColorEachPoint(Enabled);
    pointer_->SetVertSize(3);
    pointer_->Gradient()->SetVisible(true);
}

// Compares the exact class, so other point series are refused, as are null and the series itself.
bool TGanttSeries::IsCompatibleKind(TChartSeries *Other) const
{
    return Other != this && Other && Other->ClassType() == ClassType();
}

namespace GanttCh {

void Register()
{
    // Later calls find the static already set and do not register the class a second time.
    static const bool done = [] {
        Chart::RegisterSeriesClass(TeeClassOf<TGanttSeries>(), &TeeConst::TeeMsg_GalleryGantt,
                                   &TeeConst::TeeMsg_GalleryStandard, 1);
        return true;
    }();
    (void)done;
}

} // namespace GanttCh
