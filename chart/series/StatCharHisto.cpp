/*
 * Draws histograms whose bars touch, upright or lying on their side, as one stepped outline with
 * optional dividers. A bar's bounds are not independent: BarBounds starts a bar at the edge left
 * by the call before, so calls must follow the drawing order from the first drawn point. DrawPoint
 * fills and outlines a bar and keeps its value edge for the next one, while PointIndexAt replays
 * the same bounds to find the bar under a position. YMandatory chooses the orientation.
 */
#include "chart/series/StatCharHisto.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/engine/TeeProcs.h"
#include "chart/series/TeeHistoEdit.h"

#include <algorithm>
#include <cmath>

THistogramSeries::THistogramSeries(TComponent *AOwner) : TCustomLineSeries(AOwner)
{
    RecordDefaults();
}

void THistogramSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<THistogramSeries *>(Source)) {
        Pen.Assign(&s->Pen);
        linesPen_.Assign(&s->linesPen_);
        Brush.Assign(&s->Brush);
        transparency_ = s->transparency_;
    }
    TCustomLineSeries::CopyFrom(Source);
}

int THistogramSeries::BarCount() const
{
    // With paging on, the page size counts even if the page holds fewer points, so the margins do
    // not depend on how full it is.
    TCustomAxisPanel *chart = ParentChart();
    if (chart && chart->PointsPerPage() > 0)
        return chart->PointsPerPage();
    return PointCount();
}

void THistogramSeries::CalcVisibleRange()
{
    TCustomLineSeries::CalcVisibleRange();
    // Edge bars need their neighbours to know their width.
    if (FirstValueIndex > 0)
        --FirstValueIndex;
    if (LastValueIndex >= 0 && LastValueIndex < PointCount() - 1)
        ++LastValueIndex;
}

void THistogramSeries::CategoryMargins(int &Low, int &High)
{
    const int n = BarCount();
    TChartAxis *axis = YMandatory() ? GetHorizAxis() : GetVertAxis();
    if (n > 0 && axis) {
        // Leaves half a bar at both ends: 300 pixels and 10 bars give 15. With no bars or no axis,
        // both values stay as the caller set them.
        Low = High = (axis->IAxisSize() / n) / 2;
        if (Pen.Visible())
            High += Pen.Width();
    }
}

void THistogramSeries::HorizontalMargins(int &Left, int &Right)
{
    TCustomLineSeries::HorizontalMargins(Left, Right);
    if (YMandatory())
        CategoryMargins(Left, Right);
    else if (Pen.Visible())
        Right = Pen.Width();
}

void THistogramSeries::VerticalMargins(int &Top, int &Bottom)
{
    TCustomLineSeries::VerticalMargins(Top, Bottom);
    if (!YMandatory())
        CategoryMargins(Bottom, Top);
    else if (Pen.Visible())
        Top = Pen.Width();
}

// Gives the signed half distance to the bar drawn before or, for the first one, to the bar drawn
// next. At the ends of the data it falls back on the neighbour that exists, and a lone point gives
// 0. Pixels 100 and 140 give 20; pixels that fall with the index give a negative result.
int THistogramSeries::HalfStep(int Index, int First, bool Forward, int (TChartSeries::*Pixel)(int) const)
{
    auto half = [&](int a, int b) { return int(std::lround(((this->*Pixel)(b) - (this->*Pixel)(a)) / 2.0)); };
    const bool next = (Forward && Index == First) || (!Forward && Index != First);
    if (next && Index + 1 < PointCount())
        return half(Index, Index + 1);
    if (Index > 0)
        return half(Index - 1, Index);
    if (Index + 1 < PointCount())
        return half(Index, Index + 1);
    return 0;
}

TRect THistogramSeries::BarBounds(int Index)
{
    if (BarCount() == 0)
        return TRect(0, 0, 0, 0);
    const bool forward = DrawsForward();
    const int first = FirstDrawIndex();
    const int x = PointPixelX(Index);
    const int h = HalfStep(Index, first, forward, &THistogramSeries::PointPixelX);
    TRect r;
    // Going forward over pixels 100 and 140, the first bar spans 79 to 121 and stores 120; the
    // second runs from 120 to 161, so the two share a border column.
    if (Index == first) {
        r.Left = forward ? x - h - 1 : x + h + 1;
        r.Right = forward ? x + h + 1 : x - h - 1;
    } else {
        r.Left = previousEdge_;
        r.Right = forward ? x + h + 1 : x - h - 1;
    }
    previousEdge_ = r.Right - 1;
    r.Top = PointPixelY(Index);
    TChartAxis *axis = GetVertAxis();
    r.Bottom = axis ? (axis->Inverted() ? axis->IStartPos() : axis->IEndPos()) : r.Top;
    return r;
}

TRect THorizHistogramSeries::BarBounds(int Index)
{
    if (BarCount() == 0)
        return TRect(0, 0, 0, 0);
    const bool forward = DrawsForward();
    const int first = FirstDrawIndex();
    const int y = PointPixelY(Index);
    const int h = HalfStep(Index, first, forward, &THistogramSeries::PointPixelY);
    // Y pixels fall as values rise: the "forward" edge is the top one.
    TRect r;
    // Pixels 200 and then 160 give h = -20, so the first bar has bottom 219 and top 181, and
    // stores 182 as the next bar's bottom.
    if (Index == first) {
        r.Bottom = forward ? y - h - 1 : y + h + 1;
        r.Top = forward ? y + h + 1 : y - h - 1;
    } else {
        r.Bottom = previousEdge_;
        r.Top = forward ? y + h + 1 : y - h - 1;
    }
    previousEdge_ = r.Top + 1;
    r.Right = PointPixelX(Index) + 1;
    TChartAxis *axis = GetHorizAxis();
    r.Left = axis ? (axis->Inverted() ? axis->IEndPos() : axis->IStartPos()) : r.Right;
    return r;
}

void THistogramSeries::DrawVisiblePoints()
{
    // Without the reset, the first bar of a redraw would start its side line at the value edge of
    // the last bar drawn before, not at the base.
    drawn_ = 0;
    TCustomLineSeries::DrawVisiblePoints();
}

void THistogramSeries::DrawPoint(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    TRect r = BarBounds(Index);
    const bool vertical = YMandatory();
    const bool is3D = chart->View3D();
    const bool isFirst = drawn_ == 0;
    const bool isLast = Index == LastDrawIndex();
    const bool inverted = vertical ? (GetVertAxis() && GetVertAxis()->Inverted())
                                   : (GetHorizAxis() && GetHorizAxis()->Inverted());
    const TColor color = PointColor(Index);
    // The fill is drawn without a pen because neighbours share edges; the outline follows line by
    // line, even when the fill is skipped.
    c.Pen().SetStyle(Graphics::psClear);
    if (Brush.Style() != Graphics::bsClear && color != clNone) {
        c.AssignBrushColor(Brush, color);
        TRect fill = r;
        if (vertical)
            (inverted ? fill.Top : fill.Bottom) += inverted ? -1 : 1;
        else
            (inverted ? fill.Right : fill.Left) += inverted ? 1 : -1;
        // The blend needs a normalized screen rectangle, so a 3D bar is projected first. It must
        // begin before the fill and end after it.
        TTeeBlend *blend = nullptr;
        if (transparency_ > 0)
            blend = c.BeginBlend(is3D ? c.ProjectedRectBounds(TeCanvas::NormalizeRect(fill), MiddleZ)
                                      : TeCanvas::NormalizeRect(fill),
                                 transparency_);
        if (is3D) {
            TRect f = fill;
            --f.Right;
            c.RectangleAtZ(f, MiddleZ);
        } else
            c.Rectangle(fill.Left, fill.Top, fill.Right, fill.Bottom);
        if (blend)
            c.EndBlend(blend);
    }
    c.SetBackgroundMode(cbmTransparent);
    auto line = [&](int x0, int y0, int x1, int y1) {
        if (is3D)
            c.LineAtZ(x0, y0, x1, y1, MiddleZ);
        else
            c.Line(x0, y0, x1, y1);
    };
    if (Pen.Visible()) {
        c.AssignPen(Pen);
        if (vertical) {
            // The left side covers only the step between two bars: tops 80 and then 50 give a line
            // from 80 to 50. The first bar starts at the base, and the last one also closes the
            // right side.
            line(r.Left, isFirst ? r.Bottom : previousTop_, r.Left, r.Top);
            line(r.Left, r.Top, r.Right, r.Top);
            if (isLast)
                line(r.Right - 1, r.Top, r.Right - 1, r.Bottom);
        } else {
            line(isFirst ? r.Left : previousTop_, r.Bottom, r.Right, r.Bottom);
            line(r.Right - Pen.Width(), r.Bottom, r.Right - Pen.Width(), r.Top);
            if (isLast)
                line(r.Left, r.Top, r.Right, r.Top);
        }
    }
    if (!isFirst && linesPen_.Visible()) {
        c.AssignPen(linesPen_);
        // A divider runs from the base to the shorter of the two bars. With no outline there to
        // meet, it stops one pixel short.
        const int shorter = Pen.Visible() ? 0 : 1;
        if (vertical) {
            const int top = inverted ? std::min(r.Top, previousTop_) : std::max(r.Top, previousTop_);
            line(r.Left, r.Bottom, r.Left, top + (inverted ? -shorter : shorter));
        } else {
            const int right = inverted ? std::max(r.Right, previousTop_) : std::min(r.Right, previousTop_);
            line(r.Left, r.Bottom, right - (inverted ? -shorter : shorter), r.Bottom);
        }
    }
    // For horizontal bars this holds the right edge, the end that marks the value.
    previousTop_ = vertical ? r.Top : r.Right;
    ++drawn_;
}

int THistogramSeries::PointIndexAt(int X, int Y)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || FirstValueIndex < 0)
        return -1;
    TPoint p(X, Y);
    if (chart->View3D()) {
        // Back through the projection at the series' middle depth.
        const TPoint o = chart->Canvas().ProjectPoint(0, 0, MiddleZ);
        p = TPoint(X - o.X, Y - o.Y);
    }
    // BarBounds overwrites previousEdge_, so the value is put back after the search to leave the
    // drawing state unchanged.
    const int saved = previousEdge_;
    int found = -1;
    std::vector<int> order;
    for (int i = FirstValueIndex; i <= LastValueIndex; ++i)
        order.push_back(i);
    if (!DrawsForward())
        std::reverse(order.begin(), order.end());
    // Bounds are computed in drawing order because they build on each other. Where bars overlap,
    // the first drawn wins: with 79..121 and 120..161, x 120 finds the first.
    for (int i : order) {
        const TRect r = TeCanvas::NormalizeRect(BarBounds(i));
        if (found < 0 && p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom)
            found = i;
    }
    previousEdge_ = saved;
    return found;
}

void THistogramSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    TCustomLineSeries::ListGalleryStyles(Callback);
    for (const std::string &s :
         {std::string("Hollow"), std::string("No Border"), TeeProTexts::Text(86), TeeProTexts::Text(101)})
        Callback(s);
}

void THistogramSeries::ApplyGalleryStyle(int Choice)
{
    // The numbers follow the order of the names added in ListGalleryStyles, from Hollow as 1 to
    // the transparent style as 4; other choices change nothing.
    switch (Choice) {
    case 1:
        Brush.SetStyle(Graphics::bsClear);
        break;
    case 2:
        Pen.Hide();
        break;
    case 3:
        linesPen_.Show();
        break;
    case 4:
        SetTransparency(30);
        break;
    default:
        break;
    }
}

THorizHistogramSeries::THorizHistogramSeries(TComponent *AOwner) : THistogramSeries(AOwner)
{
    // Moves the sorting from X to Y, so that points with neighbouring indexes are also neighbours
    // along the vertical axis, as HalfStep expects.
    MakeXMandatory();
    XValues()->SetOrder(TeEngine::loNone);
    YValues()->SetOrder(TeEngine::loAscending);
    RecordDefaults();
}

namespace StatCharHisto {

namespace {
std::string &msgHistogram = TeeProTexts::Text(13), &msgHorizHistogram = TeeProTexts::Text(141),
            &msgPageStats = TeeProTexts::Text(48);
} // namespace

void Register()
{
    static const bool done = [] {
        TeeHistoEdit::Register();
        Chart::RegisterSeriesClass(TeeClassOf<THistogramSeries>(), &msgHistogram, &msgPageStats, 1);
        Chart::RegisterSeriesClass(TeeClassOf<THorizHistogramSeries>(), &msgHorizHistogram, &msgPageStats, 1);
        return true;
    }();
    (void)done;
}

} // namespace StatCharHisto
