/*
 * Turns a list of prices into bricks of equal height and draws them side by side, one column per
 * brick. The free function Bricks does the calculation; the axis limits, the visible range and the
 * drawing each call it again, so they agree as long as the values and the box size stay the same.
 * Brick columns are positions in that result, not the X values of the points.
 */
#include "chart/series/TeeRenkoSeries.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeePriceSeriesEdit.h"

#include <algorithm>
#include <cmath>

namespace {
// A hostile box size against a huge range must not build bricks without end.
constexpr std::size_t MaxBricks = 100000;

// Whole boxes nearest to a distance, with halves going to the even number under the default
// rounding mode: 7.4 over a box of 5 is 1.48 and gives 1, while 2.5 over 1 gives 2. An infinite or
// NaN quotient counts as no boxes.
double BoxCount(double Distance, double BoxSize)
{
    const double n = std::nearbyint(std::abs(Distance) / BoxSize);
    return std::isfinite(n) ? n : 0;
}
} // namespace

std::vector<TeeRenkoSeries::TBrick> TeeRenkoSeries::Bricks(const TChartValueList &Values, double BoxSize)
{
    std::vector<TBrick> out;
    const int n = Values.Count();
    // Written as a negated comparison so that a NaN box size is refused as well.
    if (n <= 1 || !(BoxSize > 0) || !std::isfinite(BoxSize))
        return out;
    const double y0 = Values.Value(0);
    int i = 1;
    // Prices that round to zero boxes away from the first one are skipped, as they give no
    // direction to start in.
    while (i < n && BoxCount(Values.Value(i) - y0, BoxSize) == 0)
        ++i;
    if (i >= n)
        return out;
    bool up = Values.Value(i) > y0;
    double level = y0;
    auto add = [&](double count) {
        // The count stays a double because a wide move over a tiny box can exceed any integer
        // type; the cap ends the loop.
        for (double b = 0; b < count && out.size() < MaxBricks; ++b) {
            const double next = up ? level + BoxSize : level - BoxSize;
            // a level the box no longer moves (a box far below the values' precision)
            // would repeat the same brick
            if (next == level)
                break;
            out.push_back({level, next, up});
            level = next;
        }
    };
    add(BoxCount(Values.Value(i) - y0, BoxSize));
    for (int j = i + 1; j < n && out.size() < MaxBricks; ++j) {
        const double y = Values.Value(j);
        const bool rising = y > level;
        // A turn starts from the other edge of the last brick, so the level first steps back one
        // box. With box 1 and a rise from 10 to 13, a fall to 10 moves the level to 12 and adds 12
        // to 11 and 11 to 10.
        if (rising != up)
            level += rising ? BoxSize : -BoxSize;
        up = rising;
        add(BoxCount(y - level, BoxSize));
    }
    return out;
}

TRenkoSeries::TRenkoSeries(TComponent *AOwner) : TChartSeries(AOwner)
{
    SingleResultAsPoint = false;
    RecordDefaults();
}

void TRenkoSeries::CopyFrom(TCustomChartElement *Source)
{
    // A source of another series type still reaches the base class, which copies what it can.
    if (auto *s = dynamic_cast<TRenkoSeries *>(Source)) {
        boxSize_ = s->boxSize_;
        upColor_ = s->upColor_;
        downColor_ = s->downColor_;
        draw3D_ = s->draw3D_;
        transparency_ = s->transparency_;
    }
    TChartSeries::CopyFrom(Source);
}

void TRenkoSeries::CalcVisibleRange()
{
    // A brick for each index, but the range also indexes the points (their marks, what a
    // click finds): more bricks than points would reach past the last point.
    FirstValueIndex = 0;
    // With 12 bricks and 8 points the last index is 7; with no bricks it is -1, an empty range.
    LastValueIndex = static_cast<int>(std::min<std::size_t>(Bricks().size(), std::size_t(PointCount()))) - 1;
}

// Brick k covers k - 0.5 to k + 0.5, so three bricks end at 2.5.
double TRenkoSeries::LargestX() { return static_cast<double>(Bricks().size()) - 0.5; }

double TRenkoSeries::LargestY()
{
    const std::vector<TeeRenkoSeries::TBrick> b = Bricks();
    if (b.empty())
        return TChartSeries::LargestY();
    double r = YValues()->Value(0);
    for (const auto &k : b)
        r = std::max({r, k.From, k.To});
    return r;
}

double TRenkoSeries::SmallestY()
{
    const std::vector<TeeRenkoSeries::TBrick> b = Bricks();
    if (b.empty())
        return TChartSeries::SmallestY();
    double r = YValues()->Value(0);
    for (const auto &k : b)
        r = std::min({r, k.From, k.To});
    return r;
}

std::string TRenkoSeries::LegendItemText(int Index, TLegendTextStyle)
{
    return Index == 0 ? TeeProTexts::Text(120) : TeeProTexts::Text(121);
}

void TRenkoSeries::DrawVisiblePoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    const bool cubes = draw3D_ && chart->View3D();
    const std::vector<TeeRenkoSeries::TBrick> bricks = Bricks();
    // Runs over the bricks and not the visible range, which is cut to the point count, so the
    // bricks beyond the last point are drawn too.
    for (std::size_t k = 0; k < bricks.size(); ++k) {
        const auto &b = bricks[k];
        const TRect r(XValueToPixel(double(k) - 0.5), YValueToPixel(std::max(b.From, b.To)),
                      XValueToPixel(double(k) + 0.5), YValueToPixel(std::min(b.From, b.To)));
        TTeeBlend *blend = nullptr;
        if (transparency_ > 0) {
            // blended where the brick is drawn: a cube over its whole depth, a flat brick
            // at the middle depth
            TRect area = r;
            if (cubes) {
                // In perspective the front and back faces land in different places, so the blended
                // area is the union of both.
                const TRect f = c.ProjectedRectBounds(r, StartZ), back = c.ProjectedRectBounds(r, EndZ);
                area = TRect(std::min(f.Left, back.Left), std::min(f.Top, back.Top), std::max(f.Right, back.Right),
                             std::max(f.Bottom, back.Bottom));
            } else if (chart->View3D())
                area = c.ProjectedRectBounds(r, MiddleZ);
            blend = c.BeginBlend(area, transparency_);
        }
        c.AssignBrush(Brush, b.Up ? upColor_ : downColor_);
        c.AssignPen(Pen);
        // This must follow AssignPen, which would otherwise set the style again.
        if (!Pen.Visible())
            c.Pen().SetStyle(Graphics::psClear);
        if (cubes)
            c.CubeOfRect(r, StartZ, EndZ, false);
        else if (chart->View3D())
            c.RectangleAtZ(r, MiddleZ);
        else
            c.DrawRect(r);
        if (blend)
            c.EndBlend(blend);
    }
}

void TRenkoSeries::AddSamplePoints(int Count, bool)
{
    for (int t = 0; t < Count; ++t)
        AddValue((RandomBelow(1000) / 1000.0 + 1) * (t + 2));
}

void TRenkoSeries::SetupGalleryPreview(bool Enabled)
{
    TChartSeries::SetupGalleryPreview(Enabled);
    // Points already in the series are dropped, so the preview shows just the five samples.
    ClearPoints();
    AddSamplePoints(5, false);
}

namespace TeeRenkoSeries {
namespace {
std::string &msgRenko = TeeProTexts::Text(227), &msgFinancial = TeeProTexts::Text(60);
}
void Register()
{
    static const bool done = [] {
        TeePriceSeriesEdit::Register();
        Chart::RegisterSeriesClass(TeeClassOf<TRenkoSeries>(), &msgRenko, &msgFinancial, 1);
        return true;
    }();
    (void)done;
}
} // namespace TeeRenkoSeries
