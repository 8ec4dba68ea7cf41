/*
 * Draws the points as a funnel lying on its side: each takes a column one unit wide, and the top
 * and bottom edges close in on half the largest quote. UpdateBounds works out the order of the
 * columns and the slope of the edges. Drawing, marks and hit test share that state, so it must run
 * after the points change and before geometry is asked for.
 */
#include "chart/series/TeeFunnel.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeeFunnelEditor.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <numeric>

TFunnelSeries::TFunnelSeries(TComponent *AOwner) : TChartSeries(AOwner)
{
    yValues_->SetName("QuoteValues");
    yValues_->SetOrder(TeEngine::loDescending);
    xValues_->SetOrder(TeEngine::loNone);
    opportunities_ = new TChartValueList(this, "OpportunityValues");
    SetPercentFormat(TeeProTexts::Text(92));
    RecordDefaults();
}

void TFunnelSeries::SetDifferenceLimit(double v)
{
    if (v == differenceLimit_)
        return;
    differenceLimit_ = v;
    if (autoUpdate_)
        UpdateBounds();
    RepaintChart();
}

void TFunnelSeries::SetAutoUpdate(bool v)
{
    // Turning it on catches up at once with points added while it was off.
    autoUpdate_ = v;
    if (v)
        UpdateBounds();
}

void TFunnelSeries::SortQuotes()
{
    yValues_->SortByOrder();
    // X is renumbered after the sort, so that positions follow the order of the quotes.
    xValues_->FillSequence();
}

int TFunnelSeries::AddSegment(double Quote, double Opportunity, const std::string &Label, TColor Color)
{
    // AddValue has no parameter for the opportunity, so TempValue must be set before the call.
    opportunities_->TempValue = Opportunity;
    const int index = AddValue(Quote, Label, Color);
    if (!quotesSorted_)
        SortQuotes();
    if (autoUpdate_)
        UpdateBounds();
    return index;
}

void TFunnelSeries::OrderSegments()
{
    const int n = PointCount();
    pointOfSegment_.resize(std::size_t(n));
    std::iota(pointOfSegment_.begin(), pointOfSegment_.end(), 0);
    // Points added by AddSegment are sorted when added; a chart read from a file or filled
    // point by point may hold them in any order, which stays as stored: only the drawing
    // takes them largest quote first (equal quotes in stored order, NaN last).
    if (!quotesSorted_)
        std::stable_sort(pointOfSegment_.begin(), pointOfSegment_.end(), [this](int a, int b) {
            // A plain qa > qb would make NaN equivalent to every number, which breaks the strict
            // weak ordering std::stable_sort requires.
            const double qa = yValues_->Value(a), qb = yValues_->Value(b);
            return qa > qb || (!std::isnan(qa) && std::isnan(qb));
        });
    // The inverse map: quotes stored as 20, 100, 60 give pointOfSegment_ {1, 2, 0} and
    // segmentOfPoint_ {2, 0, 1}.
    segmentOfPoint_.assign(std::size_t(n), 0);
    for (int k = 0; k < n; ++k)
        segmentOfPoint_[std::size_t(pointOfSegment_[std::size_t(k)])] = k;
}

int TFunnelSeries::SegmentOf(int Index) const
{
    // The map counts only while its size matches the number of points; otherwise the stored index
    // serves as the segment.
    if (Index >= 0 && std::size_t(Index) < segmentOfPoint_.size() && segmentOfPoint_.size() == std::size_t(PointCount()))
        return segmentOfPoint_[std::size_t(Index)];
    return Index;
}

void TFunnelSeries::UpdateBounds()
{
    OrderSegments();
    const int n = PointCount();
    if (n > 0) {
        first_ = yValues_->Value(pointOfSegment_.front());
        last_ = yValues_->Value(pointOfSegment_.back());
        // Each edge takes half the drop, so the right end is as tall as the smallest quote: 100,
        // 80, 60, 20 give (100 - 20) * 0.5 / 4 = 10 per column.
        slope_ = (first_ - last_) * 0.5 / n;
    }
}

double TFunnelSeries::Ratio(int Index) const
{
    const double quote = yValues_->Value(Index);
    return quote == 0 ? 0 : opportunities_->Value(Index) / quote;
}

TColor TFunnelSeries::StatusColor(int Index) const
{
    const double r = Ratio(Index);
    if (r >= 1)
        return aboveColor_;
    // With a limit of 30, a ratio of 0.75 is 25 percent short and within, 0.6 is 40 short and
    // below.
    return (1 - r) * 100 > differenceLimit_ ? belowColor_ : withinColor_;
}

// Corners run top left, top right, bottom right, bottom left, an order FilledPolygon relies on.
// With first quote 100 and slope 10, segment 1 spans 10 to 90 at its left edge and 20 to 80 at its
// right.
std::vector<TPoint> TFunnelSeries::Outline(int Index) const
{
    const int i = SegmentOf(Index);
    const double F = first_, s = slope_;
    return {TPoint(XValueToPixel(i - 0.5), YValueToPixel(F - i * s)),
            TPoint(XValueToPixel(i + 0.5), YValueToPixel(F - (i + 1) * s)),
            TPoint(XValueToPixel(i + 0.5), YValueToPixel((i + 1) * s)),
            TPoint(XValueToPixel(i - 0.5), YValueToPixel(i * s))};
}

std::vector<TPoint> TFunnelSeries::FilledPolygon(int Index) const
{
    const std::vector<TPoint> P = Outline(Index);
    const int i = SegmentOf(Index);
    const double F = first_, s = slope_, r = Ratio(Index);
    const double height = F - 2 * s * i;
    const int f = YValueToPixel(height * r + i * s);
    if (f <= P[0].Y)
        return P;
    // with every quote equal the funnel has no slope: its edges are flat and the
    // fill ends at the segment's right edge
    const auto across = [&](double share) {
        return s == 0 ? P[1].X : XValueToPixel(i - 0.5 + height * share / s);
    };
    // The level meets the sloping top edge: in that example a ratio of 0.95 gives 86, and the cut
    // ends 80 * 0.05 / 10 = 0.4 of a column from the left.
    if (P[1].Y >= f)
        return {TPoint(P[0].X, f), TPoint(across(1 - r), f), P[1], P[2], P[3]};
    // The level meets the rising bottom edge and leaves a triangle: a ratio of 0.1 gives 18, under
    // the corner at 20.
    if (P[2].Y < f)
        return {TPoint(P[0].X, f), TPoint(across(r), f), P[3]};
    return {TPoint(P[0].X, f), TPoint(P[1].X, f), P[2], P[3]};
}

std::string TFunnelSeries::RatioText(int Index) const
{
    return SysUtils::FormatFloat(PercentFormat(), Ratio(Index) * 100);
}

void TFunnelSeries::DrawPoint(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || IsNullPoint(Index))
        return;
    TCanvas3D &c = chart->Canvas();
    c.AssignBrushColor(Brush, StatusColor(Index));
    c.AssignPen(Pen);
    const std::vector<TPoint> p = FilledPolygon(Index);
    if (chart->View3D())
        c.PolygonAtZ(p.data(), int(p.size()) - 1, StartZ);
    else
        c.Polygon(p);
}

void TFunnelSeries::DrawVisiblePoints()
{
    // Runs even with autoUpdate_ off, so the order and slope match the quotes being drawn.
    UpdateBounds();
    TChartSeries::DrawVisiblePoints();
    TCustomAxisPanel *chart = ParentChart();
    const int n = PointCount();
    if (!chart || n == 0)
        return;
    TCanvas3D &c = chart->Canvas();
    const bool is3D = chart->View3D();
    c.AssignPen(Pen);
    // The outline comes after the fills, and a clear brush keeps it from covering them.
    c.Brush().SetStyle(Graphics::bsClear);
    const TPoint outline[4] = {TPoint(XValueToPixel(-0.5), YValueToPixel(first_)),
                               TPoint(XValueToPixel(n - 0.5), YValueToPixel((first_ + last_) * 0.5)),
                               TPoint(XValueToPixel(n - 0.5), YValueToPixel((first_ - last_) * 0.5)),
                               TPoint(XValueToPixel(-0.5), YValueToPixel(0))};
    if (is3D)
        c.PolygonAtZ(outline, 3, StartZ);
    else
        c.Polygon(outline, 3);
    if (!linesPen_.Visible())
        return;
    c.AssignPen(linesPen_);
    // Here i counts segments, not stored points; the last gets no line, as its right edge belongs
    // to the outline.
    for (int i = std::max(0, FirstValueIndex); i <= LastValueIndex && i < n - 1; ++i) {
        const int x = XValueToPixel(i + 0.5);
        const int y0 = YValueToPixel(first_ - (i + 1) * slope_), y1 = YValueToPixel((i + 1) * slope_);
        if (is3D)
            c.LineAtZ(x, y0, x, y1, StartZ);
        else
            c.Line(x, y0, x, y1);
    }
}

void TFunnelSeries::DrawMark(int Index, const std::string &, TSeriesMarkPosition &)
{
    // The passed text and position are not used. The edges mirror each other about first_ * 0.5,
    // so that is the middle of every segment.
    TSeriesMarkPosition p = MeasureMark(RatioText(Index), XValueToPixel(SegmentOf(Index)), YValueToPixel(first_ * 0.5));
    TChartSeries::DrawMark(Index, RatioText(Index), p);
}

int TFunnelSeries::PointIndexAt(int X, int Y)
{
    const int common = TChartSeries::PointIndexAt(X, Y);
    if (common != -1)
        return common;
    // Only the filled part counts as a hit, and i is a stored index, not a place in the funnel.
    for (int i = std::max(0, FirstValueIndex); i <= LastValueIndex && i < PointCount(); ++i) {
        const std::vector<TPoint> p = FilledPolygon(i);
        if (TeCanvas::PointInPolygon(TPoint(X, Y), p.data(), int(p.size()) - 1))
            return i;
    }
    return -1;
}

TColor TFunnelSeries::LegendItemColor(int Index) const
{
    return Index == 0 ? aboveColor_ : Index == 1 ? withinColor_ : belowColor_;
}

std::string TFunnelSeries::LegendItemText(int Index, TLegendTextStyle)
{
    if (Index == 0)
        return TeeProTexts::Text(93);
    // The limit is already a percentage, so it is not multiplied by 100 as the ratio is in
    // RatioText.
    const std::string limit = SysUtils::FormatFloat(PercentFormat(), differenceLimit_);
    return limit + (Index == 1 ? TeeProTexts::Text(94) : TeeProTexts::Text(95));
}

void TFunnelSeries::AddSamplePoints(int Count, bool)
{
    for (int k = 0; k < Count; ++k)
        AddSegment(Count * 2.3 * (k + 1), (2.3 - RandomBelow(2)) * Count * (k + 2),
                   TeeProTexts::Text(90) + std::to_string(k + 1));
    // Needed when autoUpdate_ is off, as AddSegment then leaves the bounds alone.
    UpdateBounds();
}

void TFunnelSeries::CopyFrom(TCustomChartElement *Source)
{
    // The bounds are not copied, since the next draw works them out from the points.
    if (auto *f = dynamic_cast<TFunnelSeries *>(Source)) {
        aboveColor_ = f->aboveColor_;
        withinColor_ = f->withinColor_;
        belowColor_ = f->belowColor_;
        differenceLimit_ = f->differenceLimit_;
        autoUpdate_ = f->autoUpdate_;
        quotesSorted_ = f->quotesSorted_;
        linesPen_.Assign(&f->linesPen_);
    }
    TChartSeries::CopyFrom(Source);
}

namespace TeeFunnel {

namespace {
std::string &msgFunnel = TeeProTexts::Text(91), &msgPageStats = TeeProTexts::Text(48);
} // namespace

void Register()
{
    static const bool done = [] {
        Chart::RegisterSeriesClass(TeeClassOf<TFunnelSeries>(), &msgFunnel, &msgPageStats, 1);
        TeeFunnelEditor::Register();
        return true;
    }();
    (void)done;
}

} // namespace TeeFunnel
