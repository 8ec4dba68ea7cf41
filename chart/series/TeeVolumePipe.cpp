/*
 * Draws values as slices of one tapering pipe, each slice's area standing for its share of the
 * total. Outline fits the pipe into the chart rectangle, BoundaryOffset turns a running sum into a
 * distance from the left edge, and DrawVisiblePoints joins neighbouring boundaries into slices.
 * The slices are kept in slices_, which DrawMark and PointIndexAt read, so both depend on an
 * earlier drawing. Without a chart, or with a cone percent of 0, no slices are made.
 */
#include "chart/series/TeeVolumePipe.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeeMarkShift.h"
#include "chart/series/TeeVolumePipeEdit.h"

#include <cmath>

TVolumePipeSeries::TVolumePipeSeries(TComponent *AOwner)
    : TChartSeries(AOwner), gradient_(std::make_unique<TTeeGradient>([this](TObject *s) { AttributeChanged(s); }))
{
    CalcVisiblePoints = false;
    SetColorEachPoint(true);
    gradient_->SetVisible(true);
    gradient_->SetMidColor(clWhite);
    // Defaults are recorded after the values above are set, so that these count as the defaults.
    gradient_->RecordDefaults();
    linesPen_.RecordDefaults();
    RecordDefaults();
}

// Returns the height of the tallest mark, counted in text lines, so that Outline can start the
// pipe below the marks. It changes the canvas font as a side effect, and gives 0 when marks are
// hidden or there are no points.
int TVolumePipeSeries::MarksHeight()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || !Marks.Visible())
        return 0;
    TCanvas3D &c = chart->Canvas();
    c.AssignFont(*Marks.Font());
    int most = 0;
    for (int i = std::max(0, FirstValueIndex); i <= LastValueIndex && i < PointCount(); ++i) {
        int lines = 1;
        chart->MultiLineTextWidth(MarkText(i), lines);
        most = std::max(most, lines);
    }
    return most * c.TextHeight("W");
}

TVolumePipeOutline TVolumePipeSeries::Outline()
{
    TVolumePipeOutline o;
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return o;
    const TRect &C = chart->ChartRect;
    const int t = C.Top + MarksHeight(), b = C.Bottom;
    // Half the narrowing is taken from the top and half from the bottom, in whole percents, so 30
    // and 31 draw alike. With t = 20, b = 220 and 30 percent, h is 15 and the right edge runs from
    // 50 to 190: H1 is 140 against an H0 of 196.
    const int h = DrawnConePercent() / 2;
    o.P[0] = TPoint(C.Left + 2, t + 2);
    o.P[1] = TPoint(C.Right - 2, TeCanvas::Round((b - t) * h * 0.01 + t));
    o.P[2] = TPoint(C.Right - 2, TeCanvas::Round(b - (b - t) * h * 0.01));
    o.P[3] = TPoint(C.Left + 2, b - 2);
    o.H0 = o.P[3].Y - o.P[0].Y;
    o.H1 = o.P[2].Y - o.P[1].Y;
    o.W = o.P[1].X - o.P[0].X;
    o.Area = TeCanvas::Round(o.W * (o.H0 + o.H1) * 0.5);
    return o;
}

int TVolumePipeSeries::BoundaryOffset(const TVolumePipeOutline &O, int Index) const
{
    // negative values count for nothing, neither in the running sum nor in the total
    double S = 0, T = 0;
    for (int i = 0; i < PointCount(); ++i) {
        const double v = IsSkipped(i) && !IsNullPoint(i) ? 0 : std::fabs(YValueAt(i));
        T += v;
        if (i <= Index)
            S += v;
    }
    const double D = O.H0 - O.H1;
    // a straight pipe is not cut: its outline narrows by a pixel or two only
    if (T == 0 || D == 0 || DrawnConePercent() == 0)
        return 0;
    const double a = O.Area * (S / T * 100) * 0.01;
    // As Area is W (H0 + H1) / 2, k equals 2 H0 W. With H0 = 100, H1 = 50 and W = 200, Area is
    // 15000 and k is 40000. Half the total gives a = 7500, disc = 1e9 and x = 84: less than half
    // the width, because the left side is taller.
    const double k = 2.0 * O.Area + D * O.W;
    // the root of the area of a trapezoid cut at x: a = x (2 H0 - D x / W) / 2
    const double disc = std::max(0.0, k * k - 8 * D * a * O.W);
    return TeCanvas::Round((k - std::sqrt(disc)) / (2 * D));
}

std::vector<TPoint> TVolumePipeSeries::SliceOf(int Index) const
{
    if (Index < 0 || Index >= int(slices_.size()))
        return {};
    return slices_[Index];
}

void TVolumePipeSeries::DrawVisiblePoints()
{
    TChartSeries::DrawVisiblePoints();
    // Cleared before the chart check, so skipped points and a missing chart leave empty slices
    // rather than old ones.
    slices_.assign(PointCount(), {});
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    const bool is3D = chart->View3D();
    c.Brush().SetStyle(Graphics::bsClear);
    const TVolumePipeOutline o = Outline();
    int prevX = o.P[0].X, prevDrop = 0;
    int front = StartZ, back = EndZ;
    if (o.W != 0 && DrawnConePercent() != 0)
        for (int i = 0; i < PointCount(); ++i) {
            if (IsSkipped(i))
                continue;
            const int f = BoundaryOffset(o, i);
            const int x = o.P[0].X + f;
            // The top edge sinks in proportion to the distance, and the bottom edge rises by the
            // same amount. If the right end is 28 pixels lower than the left, a boundary at 84 of
            // 200 drops 12.
            const int drop = TeCanvas::Round(double(f) / o.W * (o.P[1].Y - o.P[0].Y));
            // The order is right bottom, right top, left top, left bottom; the cone call below and
            // DrawMark rely on these indexes.
            std::vector<TPoint> s = {TPoint(x, o.P[3].Y - drop), TPoint(x, o.P[0].Y + drop),
                                     TPoint(prevX, o.P[0].Y + prevDrop), TPoint(prevX, o.P[3].Y - prevDrop)};
            if (linesPen_.Visible())
                c.AssignPen(linesPen_);
            else
                c.Pen().SetStyle(Graphics::psClear);
            const TColor color = PointColor(i);
            if (is3D || !gradient_->Visible()) {
                c.AssignBrushColor(Brush, color);
                if (is3D) {
                    const int left = s[3].Y - s[2].Y, right = s[0].Y - s[1].Y;
                    // The right height as a percentage of the left, so 172 against 196 gives 88. A
                    // left side without height would mean dividing by zero, hence the fixed 100.
                    const int percent = left > 0 ? TeCanvas::Round(100.0 * right / left) : 100;
                    c.Cone(false, prevX, s[2].Y, x, s[3].Y, front, back, true, percent);
                    // The depth shrinks along with the width covered: with a depth of 40, a slice
                    // a quarter of the pipe wide moves front and back in by 5 each, and the next
                    // slice starts from there.
                    const int inset = TeCanvas::Round((EndZ - StartZ) * (double(x - prevX) / o.W) / 2);
                    front += inset;
                    back -= inset;
                } else {
                    c.Polygon(s.data(), 3);
                }
            } else {
                // the gradient runs from the point's colour to itself through the middle colour
                TTeeGradient g;
                // The colours are set on a copy, so the series' stored gradient keeps its own.
                g.Assign(gradient_.get());
                g.SetStartColor(color);
                g.SetEndColor(color);
                g.DrawPolygon(c, s);
            }
            slices_[i] = std::move(s);
            prevX = x;
            prevDrop = drop;
        }
    if (Pen.Visible()) {
        // The slices may have left a filled brush, with which the outline would paint over them.
        c.Brush().SetStyle(Graphics::bsClear);
        c.AssignPen(Pen);
        if (!is3D)
            c.Polygon(o.P.data(), 3);
    }
}

void TVolumePipeSeries::DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position)
{
    TCustomAxisPanel *chart = ParentChart();
    const std::vector<TPoint> s = SliceOf(Index);
    if (!chart || s.empty())
        return;
    const int middle = (s[0].X + s[2].X) / 2;
    // Centres the mark over its slice and moves it to the chart's top, the room MarksHeight
    // reserved. For a slice from 100 to 160 and a mark 40 wide at 90, dx is 130 - 20 - 90 = 20.
    const int dx = middle - Position.Width / 2 - Position.Left, dy = chart->ChartRect.Top - Position.Top;
    ShiftMark(Position, dx, dy);
    TChartSeries::DrawMark(Index, Text, Position);
}

int TVolumePipeSeries::PointIndexAt(int X, int Y)
{
    const int common = TChartSeries::PointIndexAt(X, Y);
    if (common != -1)
        return common;
    // Points may have been added or removed since the last drawing, so the index has to stay
    // within both counts.
    for (int i = 0; i < int(slices_.size()) && i < PointCount(); ++i)
        if (!slices_[i].empty() && TeCanvas::PointInPolygon(TPoint(X, Y), slices_[i].data(), 3))
            return i;
    return -1;
}

void TVolumePipeSeries::AddSamplePoints(int Count, bool)
{
    static const char *const names[] = {"Cars", "Phones", "Tables", "Monitors", "Lamps"};
    for (int k = 0; k < Count; ++k)
        AddValue(RandomBelow(1000) + 1, names[k % 5]);
}

void TVolumePipeSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *v = dynamic_cast<TVolumePipeSeries *>(Source)) {
        conePercent_ = v->conePercent_;
        gradient_->Assign(v->gradient_.get());
        linesPen_.Assign(&v->linesPen_);
    }
    // The base copy runs for a source of another series type too; only the pipe's own settings
    // need a matching type.
    TChartSeries::CopyFrom(Source);
}

namespace TeeVolumePipe {

namespace {
// These are references, so registration receives the addresses of the table's own strings rather
// than of copies.
std::string &msgVolumePipe = TeeProTexts::Text(152), &msgPageStats = TeeProTexts::Text(48);
} // namespace

void Register()
{
    static const bool done = [] {
        TeeVolumePipeEdit::Register();
        Chart::RegisterSeriesClass(TeeClassOf<TVolumePipeSeries>(), &msgVolumePipe, &msgPageStats, 1);
        return true;
    }();
    (void)done;
}

} // namespace TeeVolumePipe
