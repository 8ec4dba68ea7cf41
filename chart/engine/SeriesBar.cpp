// Bar series: the layout shared by the bar series of a chart (bar size, side by
// side order, stacks), each bar's rectangle and shape, marks and hit tests.
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeeConst.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

using Series::TBarStyle;
using Series::TMultiBar;

// ---------------------------------------------------------------------------------
// TBarSeriesGradient

TBarSeriesGradient::TBarSeriesGradient(TNotifyEvent onChange) : TTeeGradient(std::move(onChange)) {}

void TBarSeriesGradient::SetRelative(bool v)
{
    if (relative_ != v) {
        relative_ = v;
        Changed();
    }
}

// relative_ is written directly and not through SetRelative, so copying it raises no Changed()
// here. A source of another class leaves the flag as it is and hands over just what the base class
// can take.
void TBarSeriesGradient::Assign(TPersistent *Source)
{
    if (auto *g = dynamic_cast<TBarSeriesGradient *>(Source))
        relative_ = g->relative_;
    TTeeGradient::Assign(Source);
}

// ---------------------------------------------------------------------------------
// TCustomBarSeries: settings

TCustomBarSeries::TCustomBarSeries(TComponent *AOwner) : TChartSeries(AOwner)
{
    // The gradient, the shadow and the tick lines share this callback, which holds a bare this.
    // They are owned by the series through unique pointers, so the callback goes away with them.
    auto changed = [this](TObject *o) { AttributeChanged(o); };
    gradient_ = std::make_unique<TBarSeriesGradient>(changed);
    gradient_->SetVisible(true);
    shadow_ = std::make_unique<TTeeShadow>(changed);
    shadow_->SetDefaults(0x808080, 0);
    tickLines_ = std::make_unique<TChartHiddenPen>(changed);
    // Bars show their marks from the start: hidden marks are the change a stream keeps.
    Marks.SetVisible(true);
    Marks.RecordDefault("Visible");
    Marks.SetKindCalloutLength(20);
    DrawBetweenPoints = false;
}

TCustomBarSeries::~TCustomBarSeries() = default;

void TCustomBarSeries::SetBarStyle(TBarStyle v)
{
    if (barStyle_ != v) {
        barStyle_ = v;
        RepaintChart();
    }
}

// Runs f on the bar series of the chart whose IsSameKind accepts this one, in chart order. That
// can include this series, and inactive ones too, so callers that care test Active() themselves.
// Without a chart f is not called at all.
template <typename F>
void TCustomBarSeries::ForSameKind(F f) const
{
    if (!ParentChart())
        return;
    for (int i = 0; i < ParentChart()->SeriesCount(); ++i)
        if (auto *b = dynamic_cast<TCustomBarSeries *>(ParentChart()->SeriesAt(i)))
            if (b->IsSameKind(this))
                f(b);
}

// How bars share the space is a setting of the whole group, so a change here is written to the
// other bars of the same kind as well. Their fields are set directly: calling this setter on them
// would start the walk again from each one.
void TCustomBarSeries::SetMultiBar(TMultiBar v)
{
    if (multiBar_ == v)
        return;
    multiBar_ = v;
    ForSameKind([v](TCustomBarSeries *b) {
        b->multiBar_ = v;
        b->CalcVisiblePoints = v != Series::mbSelfStack;
    });
    // Set again for this series because ForSameKind does nothing while there is no chart.
    CalcVisiblePoints = v != Series::mbSelfStack;
    RepaintChart();
}

// The margins enter the shared point count in BeforeChartDraw, so the same-kind bars get the same
// value. Setting the own field first covers a series that has no chart yet.
void TCustomBarSeries::SetSideMargins(bool v)
{
    if (sideMargins_ == v)
        return;
    sideMargins_ = v;
    ForSameKind([v](TCustomBarSeries *b) { b->sideMargins_ = v; });
    RepaintChart();
}

// The base call comes first so that the series is attached before it looks at its neighbours.
// Leaving a chart (null Value) keeps the settings it had there.
void TCustomBarSeries::SetParentChart(TCustomAxisPanel *Value)
{
    TChartSeries::SetParentChart(Value);
    if (!Value)
        return;
    // a new bar series joins the way the chart's bars already share the space
    for (int i = 0; i < Value->SeriesCount(); ++i)
        if (auto *b = dynamic_cast<TCustomBarSeries *>(Value->SeriesAt(i)))
            if (b != this && b->IsSameKind(this)) {
                // One neighbour is enough to read, since SetMultiBar and SetSideMargins write to
                // the whole group. CalcVisiblePoints has to follow multiBar_: a self-stacked bar
                // starts at the sum of the points before it, including those outside the visible
                // range.
                multiBar_ = b->multiBar_;
                sideMargins_ = b->sideMargins_;
                CalcVisiblePoints = multiBar_ != Series::mbSelfStack;
                break;
            }
}

// Plain fields are copied without their setters, so no repaint is asked for along the way. The
// gradient, shadow and tick pen are copied with Assign, so this series keeps its own objects and
// their callback. A source that is no bar series gives just the base part.
void TCustomBarSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *b = dynamic_cast<TCustomBarSeries *>(Source)) {
        autoMarkPosition_ = b->autoMarkPosition_;
        barWidthPercent_ = b->barWidthPercent_;
        barStyle_ = b->barStyle_;
        bevelSize_ = b->bevelSize_;
        customBarSize_ = b->customBarSize_;
        dark3D_ = b->dark3D_;
        darkPen_ = b->darkPen_;
        depthPercent_ = b->depthPercent_;
        gradient_->Assign(b->gradient_.get());
        multiBar_ = b->multiBar_;
        offsetPercent_ = b->offsetPercent_;
        yOrigin_ = b->yOrigin_;
        shadow_->Assign(b->shadow_.get());
        sideMargins_ = b->sideMargins_;
        stackGroup_ = b->stackGroup_;
        tickLines_->Assign(b->tickLines_.get());
        transparency_ = b->transparency_;
        useYOrigin_ = b->useYOrigin_;
    }
    TChartSeries::CopyFrom(Source);
}

// ---------------------------------------------------------------------------------
// Layout

void TCustomBarSeries::BeforeChartDraw()
{
    // Prepares what CalcBarSize and BarPosition need: order_ is the place among side by side bars
    // or the number of the stack, earlierPoints_ the points of the bars before this one, numBars_
    // the bars sharing one position, and maxCount_ the positions sharing the axis length. No
    // pixels are worked out yet, as the axes may still change size.
    TCustomAxisPanel *chart = ParentChart();
    // Laid out already in this drawing, with the bars that share the space with it.
    const unsigned pass = chart ? chart->SeriesLayoutPass() : 0;
    // A matching stamp means that the walk of an earlier series filled in this one. It is cleared
    // on use, so a second call in the same pass lays out afresh. Pass 0, which also stands for no
    // chart, does not count as laid out.
    if (pass != 0 && laidOutIn_ == pass) {
        laidOutIn_ = 0;
        return;
    }
    laidOutIn_ = 0;
    order_ = 1;
    earlierPoints_ = 0;
    numBars_ = 0;
    // Stays below zero until a series is counted. CalcBarSize then gives size 0 unless a custom
    // size is set.
    maxCount_ = -1;
    barSizeKnown_ = false;
    if (!chart)
        return;
    // One walk over the chart's series lays out this bar and every later one that sees
    // the chart's series as it does (of its class, sharing the space alike): a walk for
    // each bar took time as the square of the number of series.
    struct TPlace {
        TCustomBarSeries *Bar;
        int Order, EarlierPoints, Group;
    };
    // Order, points and group are noted as they stand when the walk reaches a bar, while numBars_
    // and maxCount_ are complete only at its end. So the places are collected first and written
    // out after the loop.
    std::vector<TPlace> places;
    std::vector<int> groups;
    int counted = 0, points = 0;
    bool before = true;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries *s = chart->SeriesAt(i);
        // Hidden series take up no room: they add no slot, no stack and no points.
        if (!s->Active())
            continue;
        if (s == this)
            before = false;
        auto *b = dynamic_cast<TCustomBarSeries *>(s);
        if (b && IsSameKind(b)) {
            // With side margins a series that has points counts as one longer, which narrows the
            // bars to leave room at the ends: 5 points divide the axis by 6.
            int n = b->Count();
            if (b->sideMargins_ && n > 0)
                ++n;
            maxCount_ = std::max(maxCount_, n);
            int group = 0;
            bool countedHere = false;
            // The mode of this series decides for all bars met. Overlapping and self-stacked bars
            // need one slot, stacked bars one for each distinct group, side by side bars one for
            // each series.
            switch (multiBar_) {
            case Series::mbNone:
            case Series::mbSelfStack: numBars_ = 1; break;
            case Series::mbStacked:
            case Series::mbStacked100: {
                // Stacks are numbered from 1 in the order their groups are first met. Three series
                // in groups 0, 1 and 0 give two slots and the group numbers 1, 2 and 1, so the
                // first and third share a stack.
                auto at = std::find(groups.begin(), groups.end(), b->stackGroup_);
                if (at == groups.end()) {
                    groups.push_back(b->stackGroup_);
                    ++numBars_;
                    countedHere = true;
                    at = groups.end() - 1;
                }
                group = static_cast<int>(at - groups.begin()) + 1;
                break;
            }
            default:
                ++numBars_;
                countedHere = true;
            }
            if (b == this || (!before && b->ClassType() == ClassType() && b->multiBar_ == multiBar_ &&
                              b->YMandatory() == YMandatory()))
                places.push_back({b, 1 + counted, points, group});
            if (countedHere)
                ++counted;
            // Added after the place is noted, so that a bar's EarlierPoints leaves out its own
            // points.
            points += b->Count();
        } else if (s->YMandatory() == YMandatory())
            maxCount_ = std::max(maxCount_, s->Count());
    }
    // At least one slot, because CalcBarSize and BarPosition reckon with numBars_ even when no bar
    // was counted.
    numBars_ = std::max(1, numBars_);
    // With paging the page limit replaces the counted points, so a last page that is not full
    // keeps bars as wide as the others. A self-stacked series puts its points into one bar and so,
    // without paging, takes a count of 1.
    const int perPage = chart->Pages().MaxPointsPerPage();
    if (multiBar_ == Series::mbSelfStack)
        maxCount_ = perPage > 0 ? perPage : numBars_;
    else if (perPage > 0)
        maxCount_ = perPage;
    // A series not shown stands after all (stacked, in no group).
    order_ = Stacking() ? 0 : 1 + counted;
    earlierPoints_ = points;
    // An active series is in places itself, so this loop replaces the two values just set for it
    // above.
    for (const TPlace &p : places) {
        TCustomBarSeries *b = p.Bar;
        b->order_ = Stacking() ? p.Group : p.Order;
        b->earlierPoints_ = p.EarlierPoints;
        b->numBars_ = numBars_;
        b->maxCount_ = maxCount_;
        b->barSizeKnown_ = false;
        // Just the other bars are stamped. This one has used its turn, and a stamp would make its
        // next call in this pass return without a layout.
        if (b != this)
            b->laidOutIn_ = pass;
    }
}

// Needs numBars_ and maxCount_ from BeforeChartDraw. A custom size is taken as it is, without
// being shared out or made even. Otherwise an axis of 600 pixels with 6 positions gives 100 each;
// at 70 percent that is 70, shared by two bars 35, and made even 36.
void TCustomBarSeries::CalcBarSize()
{
    barSizeKnown_ = true;
    if (customBarSize_ != 0) {
        barSize_ = customBarSize_;
        return;
    }
    barSize_ = 0;
    TChartAxis *axis = Horizontal() ? GetVertAxis() : GetHorizAxis();
    if (maxCount_ <= 0 || !axis)
        return;
    double space;
    // Automatic size goes by the axis range and not by the number of points. The 2 added leaves
    // space at the ends and keeps the divisor above zero when minimum and maximum are equal: 600
    // pixels from 0 to 4 give 600 / 6 = 100.
    if (autoBarSize_)
        space = TeCanvas::Round(axis->IAxisSize() / (axis->Maximum() - axis->Minimum() + 2));
    else
        space = axis->IAxisSize() / maxCount_;
    barSize_ = TeCanvas::Round(barWidthPercent_ / 100.0 * space) / std::max(1, numBars_);
    // An even size makes barSize_ / 2 exact, so that a centred bar and its mark sit evenly on the
    // point's pixel.
    if (barSize_ % 2 != 0)
        ++barSize_;
}

// Room needed beside the outermost points. In mbSideAll a position holds one bar, otherwise a
// cluster of numBars_. The cluster is centred on its point, so half of it sticks out; side margins
// reserve the whole. Three bars of 20 need 30, or 60 with side margins.
int TCustomBarSeries::SideExtent() const
{
    const int all = multiBar_ == Series::mbSideAll ? barSize_ : barSize_ * numBars_;
    return sideMargins_ ? all : all / 2;
}

// The margin methods also call CalcBarSize, with the axis length of that moment. The size has to
// be worked out again before points are placed, or bars would keep the width from before the
// margins were taken.
void TCustomBarSeries::BeforeDrawPoints()
{
    // the axes have their final size now
    CalcBarSize();
    TChartSeries::BeforeDrawPoints();
}

// The base call gives the depth slot that is trimmed here, so it has to come first. The factor
// 0.005 turns the percentage into a fraction and halves it for the two sides: a slot from 0 to 60
// at 50 percent loses 15 on each, leaving 15 to 45 with the middle at 30. A depthPercent_ of 0
// keeps the full slot.
void TCustomBarSeries::CalcZPositions()
{
    TChartSeries::CalcZPositions();
    if (depthPercent_ != 0) {
        const int shrink = TeCanvas::Round((100 - depthPercent_) * (EndZ - StartZ) * 0.005);
        StartZ += shrink;
        EndZ -= shrink;
        MiddleZ = (StartZ + EndZ) / 2;
    }
}

// In 3D, bars that stand side by side or on each other must lie at one depth, so a bar takes over
// the order of the first active bar of its kind before it. This relies on that earlier series
// having its order already. The first bar finds none and gets its order from the base, as do
// mbNone and mbSideAll.
void TCustomBarSeries::AssignZOrder()
{
    TCustomAxisPanel *chart = ParentChart();
    if (chart && chart->View3D() && multiBar_ != Series::mbNone && multiBar_ != Series::mbSideAll)
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            TChartSeries *s = chart->SeriesAt(i);
            if (s == this)
                break;
            if (s->Active() && IsSameKind(s)) {
                SetAutoZOrder(s->AutoZOrder());
                return;
            }
        }
    TChartSeries::AssignZOrder();
}

// A self-stacked series uses this index as its place on the axis, one bar for the whole series.
// Hidden series count too, so hiding one leaves the others where they are.
int TCustomBarSeries::SeriesPosition() const
{
    return ParentChart() ? ParentChart()->SeriesList().IndexOf(const_cast<TCustomBarSeries *>(this)) : 0;
}

// ---------------------------------------------------------------------------------
// Values and pixels

double TCustomBarSeries::BarOriginValue(int Index, bool Total) const
{
    // The value at which a bar starts. Stacked bars add up the values of the same sign before them
    // in their group, so positive and negative ones pile up apart: with 5, -2 and 3 the second
    // starts at 0 and the third at 5. With Total the result is the sum of absolute values over the
    // whole group, here 10, which the 100% stack divides by.
    if (Stacking()) {
        const double own = MarkValue(Index);
        double sum = 0;
        bool stop = false;
        ForSameKind([&](TCustomBarSeries *b) {
            // A series with fewer points than Index adds nothing and is not read past its end.
            // ForSameKind cannot be left early, so stop turns the remaining calls into no-ops once
            // this series is reached.
            if (stop || !b->Active() || b->stackGroup_ != stackGroup_ || b->Count() <= Index)
                return;
            if (b == this && !Total) {
                stop = true;
                return;
            }
            const double v = b->MarkValue(Index);
            if (Total)
                sum += std::fabs(v);
            else if ((own >= 0) == (v >= 0))
                sum += v;
        });
        return sum;
    }
    // Within one series a point starts where the previous one ended, whatever the signs: with 4,
    // -1 and 3 the third starts at 3. The sum is built anew on each call, so a pass over all
    // points takes time as the square of their number.
    if (multiBar_ == Series::mbSelfStack) {
        double sum = 0;
        for (int i = 0; i < Index; ++i)
            sum += MandatoryValue(i);
        return sum;
    }
    // Returned whether or not useYOrigin_ is set. BarOriginPixel decides if it is used or if the
    // bar starts at the edge of the axis.
    return yOrigin_;
}

// A column whose values are all 0 has no total to share: its bars stay at 0.
static double Percent(double v, double total) { return total == 0 ? 0 : v * 100 / total; }

// The value at which a bar ends, on the scale of the axis. In a 100% stack of 30 and 10 the total
// is 40, so the bars end at 75 and 100. With 30 and -10 the total is still 40, and they end at 75
// and -25.
double TCustomBarSeries::EndValue(int Index) const
{
    const double v = MandatoryValue(Index);
    switch (multiBar_) {
    case Series::mbStacked:
    case Series::mbSelfStack: return BarOriginValue(Index) + v;
    case Series::mbStacked100: return Percent(BarOriginValue(Index) + v, BarOriginValue(Index, true));
    default: return v;
    }
}

// Divides by the same total as EndValue, so that a bar in a 100% stack starts exactly where the
// one below it ends.
double TCustomBarSeries::OriginValue(int Index) const
{
    if (multiBar_ == Series::mbStacked100)
        return Percent(BarOriginValue(Index), BarOriginValue(Index, true));
    return BarOriginValue(Index);
}

int TCustomBarSeries::BarValuePixel(int Index) const
{
    TChartAxis *a = MandatoryAxis();
    return a ? a->CalcPixel(EndValue(Index)) : 0;
}

int TCustomBarSeries::BarOriginPixel(int Index) const
{
    TChartAxis *a = MandatoryAxis();
    if (!a)
        return 0;
    // Stacked bars need their computed start even without useYOrigin_, or they would all reach
    // down to the axis and cover each other. A plain bar without an origin starts at the edge of
    // the axis area: left for horizontal bars, bottom for vertical ones.
    if (Stacking() || multiBar_ == Series::mbSelfStack || useYOrigin_)
        return a->CalcPixel(OriginValue(Index));
    return Horizontal() ? a->IStartPos() : a->IEndPos();
}

// Pixel of the bar's left edge, or of its top edge for horizontal bars, on the axis the bars stand
// along. Without that axis it is 0.
int TCustomBarSeries::BarPosition(int Index) const
{
    TChartAxis *a = Horizontal() ? GetVertAxis() : GetHorizAxis();
    if (!a)
        return 0;
    int p;
    switch (multiBar_) {
    // Here the points of all bars stand in one row and their own positions are ignored: after a
    // series of 4 points, the first point of the next stands at axis value 4.
    case Series::mbSideAll: p = a->CalcPixel(Index + earlierPoints_) - barSize_ / 2; break;
    case Series::mbSelfStack: p = a->CalcPixel(SeriesPosition()) - barSize_ / 2; break;
    case Series::mbNone: p = a->CalcPixel(NotMandatoryValueList()->ValueAt(Index)) - barSize_ / 2; break;
    default:
        // Centres the cluster on the point. With barSize_ 20 and three bars, orders 1, 2 and 3
        // start at -30, -10 and +10 from the point's pixel. Stacked bars use their group number as
        // the order, so bars of one stack land on the same place.
        p = a->CalcPixel(NotMandatoryValueList()->ValueAt(Index)) +
            TeCanvas::Round((order_ - numBars_ / 2.0 - 1) * barSize_);
    }
    // The shift is relative to the bar's size: 50 percent of a bar of 20 moves it by 10 pixels.
    return p + TeCanvas::Round(offsetPercent_ * barSize_ / 100.0);
}

// The pixel of a point is the value end in one direction and the leading edge of the bar, not its
// centre, in the other.
int TCustomBarSeries::PointPixelX(int Index) const
{
    return Horizontal() ? BarValuePixel(Index) : BarPosition(Index);
}

int TCustomBarSeries::PointPixelY(int Index) const
{
    return Horizontal() ? BarPosition(Index) : BarValuePixel(Index);
}

// The rectangle is deliberately not sorted: its Top (vertical) or Right (horizontal) is the value
// end and the opposite side the origin. Top greater than Bottom thus means a bar going down.
// BarShape, DrawMark and IsPointInBar read the direction from this, so sort a copy and not the
// result.
TRect TCustomBarSeries::CalcBarBounds(int Index)
{
    const int pos = BarPosition(Index);
    const bool penVisible = Pen.Visible() && Pen.Style() != Graphics::psClear;
    const int penExtent = penVisible ? std::max(1, Pen.Width()) : 0;
    int far = Horizontal() ? pos + barSize_ - 1 : pos + barSize_ + 1;
    // Rounded positions and an evened size could leave gaps or overlaps between full-width bars,
    // so the far edge comes from the neighbour's position. A self-stacked series is left out
    // because its points share one position and have no neighbour beside them.
    if (barWidthPercent_ == 100 && customBarSize_ == 0 && multiBar_ != Series::mbSelfStack) {
        // touching bars: this one ends where the neighbour starts
        TChartAxis *a = Horizontal() ? GetVertAxis() : GetHorizAxis();
        // True when pixels fall as the index rises: on an inverted horizontal axis, but also on a
        // vertical axis that is not inverted, as its values grow upwards. The neighbour at the far
        // edge is then the previous point. At the end of the row there is none, and the bar's own
        // size is used.
        const bool inverted = a && a->Inverted() != Horizontal();
        const int neighbour = inverted ? Index - 1 : Index + 1;
        if (neighbour >= 0 && neighbour < Count())
            far = BarPosition(neighbour) - penExtent / 2 + 1;
        else if (inverted)
            far = pos + barSize_ + penExtent;
        else
            far = pos + barSize_ - penExtent / 2 + 1;
    }
    const int v = BarValuePixel(Index), o = BarOriginPixel(Index);
    TRect r = Horizontal() ? TRect(o, pos, v, far) : TRect(pos, v, far, o);
    // Without an outline the bar is made one pixel larger to the right and downwards. The larger
    // coordinate is the one raised, whichever end of the bar it is, so the direction held in the
    // rectangle survives.
    if (!penVisible) {
        if (Horizontal()) {
            (r.Left > r.Right ? r.Left : r.Right) += 1;
            ++r.Bottom;
        } else {
            (r.Top > r.Bottom ? r.Top : r.Bottom) += 1;
            ++r.Right;
        }
    }
    return r;
}

// ---------------------------------------------------------------------------------
// Extremes and margins

double TCustomBarSeries::TotalExtreme(bool Largest)
{
    // The largest or smallest value the bars reach, for the axis they run along. LargestX,
    // LargestY and their counterparts pass it on, depending on Horizontal().
    const int n = Count();
    if (multiBar_ == Series::mbStacked100) {
        if (Largest)
            return 100;
        // Starts at 0, so a 100% stack without negative values begins at 0. With 30 and -10 the
        // second series gives -25. Columns whose total is 0 have no share and are passed over.
        double low = 0;
        for (int i = 0; i < n; ++i)
            if (BarOriginValue(i, true) != 0)
                low = std::min(low, EndValue(i));
        return low;
    }
    if (multiBar_ == Series::mbSelfStack && Largest) {
        double sum = 0;
        for (int i = 0; i < n; ++i)
            sum += MandatoryValue(i);
        return useYOrigin_ ? std::max(sum, yOrigin_) : sum;
    }
    double r = 0;
    if (Stacking() || multiBar_ == Series::mbSelfStack) {
        // The first point sets the start value. Beginning from 0 would keep 0 in the range even
        // when the ends of all bars lie on one side of it. An empty series gives 0.
        for (int i = 0; i < n; ++i)
            r = i == 0 ? EndValue(i) : (Largest ? std::max(r, EndValue(i)) : std::min(r, EndValue(i)));
    } else
        r = Largest ? MandatoryValueList()->HighestValue() : MandatoryValueList()->LowestValue();
    // The origin counts as a value, so that the start of the bars lies within the axis range too.
    if (useYOrigin_)
        r = Largest ? std::max(r, yOrigin_) : std::min(r, yOrigin_);
    return r;
}

// For horizontal bars Y is the axis they stand along. In mbSideAll the last position follows the
// points of the earlier bars: 3 points after 4 earlier ones end at 6. This uses earlierPoints_ as
// BeforeChartDraw last set it.
double TCustomBarSeries::LargestY()
{
    return Horizontal() ? (multiBar_ == Series::mbSideAll ? Count() + earlierPoints_ - 1
                                                           : multiBar_ == Series::mbSelfStack ? SeriesPosition()
                                                                                                 : TChartSeries::LargestY())
                        : TotalExtreme(true);
}

double TCustomBarSeries::SmallestY()
{
    return Horizontal() ? (multiBar_ == Series::mbSelfStack ? SeriesPosition() : TChartSeries::SmallestY())
                        : TotalExtreme(false);
}

// LargestY with the axes exchanged: the value end for horizontal bars, the last position for
// vertical ones. A self-stacked series has the same largest and smallest position, since it stands
// as a single bar.
double TCustomBarSeries::LargestX()
{
    if (Horizontal())
        return TotalExtreme(true);
    if (multiBar_ == Series::mbSideAll)
        return Count() + earlierPoints_ - 1;
    if (multiBar_ == Series::mbSelfStack)
        return SeriesPosition();
    return TChartSeries::LargestX();
}

double TCustomBarSeries::SmallestX()
{
    if (Horizontal())
        return TotalExtreme(false);
    if (multiBar_ == Series::mbSelfStack)
        return SeriesPosition();
    return TChartSeries::SmallestX();
}

// Room a mark needs in the direction the bar grows: the line height above a vertical bar, the text
// width beside a horizontal one. A negative Index asks for the widest mark, which MarksExtent uses
// to reserve one margin for the whole series.
int TCustomBarSeries::MarksSpace(int Index)
{
    if (!ParentChart())
        return 0;
    if (!Horizontal())
        return ParentChart()->Canvas().LineHeight();
    if (Index < 0)
        return MaxMarkWidth();
    TSeriesMarkPosition p = MeasureMark(MarkText(Index), 0, 0);
    return p.Width;
}

int TCustomBarSeries::MarksExtent()
{
    if (Count() == 0 || !Marks.Visible())
        return 0;
    return MarksSpace(-1) + Marks.CalloutLength() + (Marks.Pen()->Visible() ? 2 : 0);
}

// Horizontal bars need room for the marks at their value ends, vertical bars room for the half
// cluster that sticks out beside the first and last point. Values set by the base stay where
// neither case overwrites them.
void TCustomBarSeries::HorizontalMargins(int &Left, int &Right)
{
    TChartSeries::HorizontalMargins(Left, Right);
    if (Horizontal()) {
        const int m = MarksExtent() + 1;
        const bool inv = GetHorizAxis() && GetHorizAxis()->Inverted();
        // Which sides carry marks depends on the values: those under the origin point left, those
        // over it right, and an inverted axis swaps the two. Without an origin all bars grow from
        // the axis edge, so one side is enough.
        bool below = false, above = false;
        for (int i = 0; i < Count(); ++i) {
            below = below || MandatoryValue(i) < yOrigin_;
            above = above || MandatoryValue(i) > yOrigin_;
        }
        if (Marks.Visible()) {
            if (useYOrigin_ && below)
                (inv ? Right : Left) = m;
            if (!useYOrigin_ || above)
                (inv ? Left : Right) = m;
        }
        return;
    }
    // The margins are wanted before BeforeDrawPoints has run, so the size is worked out here for
    // SideExtent to use.
    CalcBarSize();
    Left = Right = SideExtent();
}

// HorizontalMargins turned by a quarter: here horizontal bars reserve the half cluster, and
// vertical bars reserve room for marks at the top, and at the bottom as well when values lie under
// the origin.
void TCustomBarSeries::VerticalMargins(int &Top, int &Bottom)
{
    TChartSeries::VerticalMargins(Top, Bottom);
    if (Horizontal()) {
        CalcBarSize();
        Top = Bottom = SideExtent();
        return;
    }
    if (!Marks.Visible())
        return;
    const int m = MarksExtent() + 1;
    const bool inv = GetVertAxis() && GetVertAxis()->Inverted();
    bool below = false, above = false;
    for (int i = 0; i < Count(); ++i) {
        below = below || MandatoryValue(i) < yOrigin_;
        above = above || MandatoryValue(i) > yOrigin_;
    }
    if (useYOrigin_ && below)
        (inv ? Top : Bottom) = m;
    if (!useYOrigin_ || above)
        (inv ? Bottom : Top) = m;
}

// Sample points follow the count of the first other bar series that has points, of either
// direction, so that sample bars line up with it.
int TCustomBarSeries::DefaultSampleCount() const
{
    if (ParentChart())
        for (int i = 0; i < ParentChart()->SeriesCount(); ++i) {
            TChartSeries *s = ParentChart()->SeriesAt(i);
            if (s != this && dynamic_cast<TCustomBarSeries *>(s) && s->Count() > 0)
                return s->Count();
        }
    return 6;
}

// ---------------------------------------------------------------------------------
// Drawing

void TCustomBarSeries::PrepareBarPen(TCanvas3D &c, TColor color)
{
    // A darkPen_ above 0 replaces the pen's colour with the bar's own, darkened by 255 - darkPen_.
    // Larger settings therefore darken less: 200 passes 55 to DarkenColor. With 0 the pen keeps
    // its colour.
    TColor pen = Pen.Color();
    if (darkPen_ > 0)
        pen = TeCanvas::DarkenColor(color, 255 - darkPen_);
    c.AssignPenColor(Pen, pen);
}

void TCustomBarSeries::DrawPoint(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    const TColor color = PointColor(Index);
    if (color == clNone)
        return;
    TCanvas3D &c = chart->Canvas();
    TRect r = CalcBarBounds(Index);
    // The shadow is painted before the bar so that the bar covers it. A shadow without any offset
    // would lie wholly behind the bar and is skipped.
    if (shadow_->Visible() && (shadow_->HorizSize() != 0 || shadow_->VertSize() != 0)) {
        TRect s = r;
        if (Horizontal()) {
            s.Top += shadow_->VertSize();
            s.Bottom += shadow_->VertSize();
            (s.Left < s.Right ? s.Right : s.Left) += s.Left < s.Right ? shadow_->HorizSize() : -shadow_->HorizSize();
        } else {
            // The shadow moves sideways as a whole. For a bar going up just the top is lowered, so
            // that the foot of the shadow stays on the origin with the bar.
            s.Left += shadow_->HorizSize();
            s.Right += shadow_->HorizSize();
            if (s.Top < s.Bottom)
                s.Top += shadow_->VertSize();
            else
                s.Bottom -= shadow_->VertSize();
        }
        // in 3D the shadow is a projected box: blend where it lands on the screen
        TRect sb = TeCanvas::NormalizeRect(s);
        if (chart->View3D()) {
            // The box spans StartZ to EndZ and its two faces land on different places, so the
            // blended area is the rectangle around both.
            const TRect p0 = c.ProjectedRectBounds(sb, StartZ), p1 = c.ProjectedRectBounds(sb, EndZ);
            sb = TRect(std::min(p0.Left, p1.Left), std::min(p0.Top, p1.Top), std::max(p0.Right, p1.Right),
                       std::max(p0.Bottom, p1.Bottom));
        }
        TTeeBlend *blend = shadow_->Transparency() > 0 ? c.BeginBlend(sb, shadow_->Transparency()) : nullptr;
        // The canvas pen and brush are left changed here. BarShape sets both up again for the bar
        // itself.
        c.Pen().SetStyle(Graphics::psClear);
        c.Brush().SetStyle(Graphics::bsSolid);
        c.Brush().SetColor(shadow_->Color());
        if (chart->View3D())
            c.Cube(s.Left, s.Right, s.Top, s.Bottom, StartZ, EndZ, false);
        else
            c.Rectangle(s.Left, s.Top, s.Right, s.Bottom);
        if (blend)
            c.EndBlend(blend);
    }
    // The bar gets a blend of its own, opened after the shadow's is closed, because the two have
    // separate transparencies.
    TTeeBlend *blend = nullptr;
    if (transparency_ > 0) {
        TRect b = TeCanvas::NormalizeRect(r);
        if (chart->View3D()) {
            const TRect p0 = c.ProjectedRectBounds(b, StartZ), p1 = c.ProjectedRectBounds(b, EndZ);
            b = TRect(std::min(p0.Left, p1.Left), std::min(p0.Top, p1.Top), std::max(p0.Right, p1.Right),
                      std::max(p0.Bottom, p1.Bottom));
        }
        blend = c.BeginBlend(b, transparency_);
    }
    BarShape(c, Index, r, color);
    if (blend)
        c.EndBlend(blend);
}

// Draws a bar between two given pixels in the value direction and keeps its usual width. Start
// takes the place of Left or Top and End that of Right or Bottom, so Start below or equal to End
// draws it pointing right or up. Shadow and transparency are left to DrawPoint.
void TCustomBarSeries::DrawBar(int Index, int Start, int End)
{
    if (!ParentChart())
        return;
    TRect r = CalcBarBounds(Index);
    if (Horizontal()) {
        r.Left = Start;
        r.Right = End;
    } else {
        r.Top = Start;
        r.Bottom = End;
    }
    BarShape(ParentChart()->Canvas(), Index, r, PointColor(Index));
}

void TCustomBarSeries::BarShape(TCanvas3D &c, int Index, const TRect &bounds, TColor color)
{
    TCustomAxisPanel *chart = ParentChart();
    // r is sorted for the drawing calls, while bounds keeps the direction of the bar. Code that
    // needs to know where the value end lies has to ask up, not r.
    TRect r = TeCanvas::NormalizeRect(bounds);
    PrepareBarPen(c, color);
    chart->SelectContrastBrush(color, Brush,
                               Brush.Color() == clDefault ? chart->BackgroundColor() : Brush.Color());
    // The handler may choose another style for this one point, so it works on a copy. IsPointInBar
    // asks the same handler, which keeps hit tests in step with the shape drawn.
    TBarStyle style = barStyle_;
    if (OnGetBarStyle)
        OnGetBarStyle(this, Index, style);
    const bool is3D = chart->View3D();
    // True when the value end is at the top or right. A bar without length counts as pointing up.
    const bool up = Horizontal() ? bounds.Right >= bounds.Left : bounds.Top <= bounds.Bottom;
    const int mid = Horizontal() ? (r.Top + r.Bottom) / 2 : (r.Left + r.Right) / 2;
    const bool vertical = !Horizontal();
    // the apex end of pointed shapes: the value end of the bar
    const auto triangle = [&](bool inverted) {
        // For horizontal bars the name stands for the right end. An inverted shape on a bar going
        // down has both conditions reversed, so its apex is at the top again, which is the origin
        // end.
        const bool apexAtTop = up != inverted;
        TPoint p[3];
        if (vertical) {
            const int apex = apexAtTop ? r.Top : r.Bottom, base = apexAtTop ? r.Bottom : r.Top;
            p[0] = TPoint(r.Left, base);
            p[1] = TPoint(mid, apex);
            p[2] = TPoint(r.Right, base);
        } else {
            const int apex = apexAtTop ? r.Right : r.Left, base = apexAtTop ? r.Left : r.Right;
            p[0] = TPoint(base, r.Top);
            p[1] = TPoint(apex, mid);
            p[2] = TPoint(base, r.Bottom);
        }
        // The number passed is the last index and not the count: 2 for three corners, as the
        // four-cornered diamond passes 3.
        if (is3D)
            c.PolygonAtZ(p, 2, MiddleZ);
        else
            c.Polygon(p, 2);
    };
    const auto rectangle = [&]() {
        if (is3D) {
            c.Cube(r.Left, r.Right, r.Top, r.Bottom, StartZ, EndZ, dark3D_);
            return;
        }
        if (c.Brush().Style() == Graphics::bsSolid && (r.Right - r.Left <= 1 || r.Bottom - r.Top <= 1)) {
            // no width or no height: a line in the fill colour
            const TColor fill = c.Brush().Color();
            c.Pen().SetStyle(Graphics::psSolid);
            c.Pen().SetColor(fill);
            if (r.Right - r.Left <= 1)
                c.Line(r.Left, r.Top, r.Left, r.Bottom);
            else
                c.Line(r.Left, r.Top, r.Right, r.Top);
            return;
        }
        // A clear pen counts as width 0, so the test for bars thinner than their pen cannot apply
        // to a bar without an outline.
        const int pen = c.Pen().Style() == Graphics::psClear ? 0 : c.Pen().Width();
        if (c.Brush().Style() == Graphics::bsSolid && (r.Right - r.Left < pen || r.Bottom - r.Top < pen)) {
            // thinner than the pen: the pen would hide the fill, so the pen takes it
            c.Pen().SetColor(c.Brush().Color());
            c.Brush().SetStyle(Graphics::bsClear);
        }
        c.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    };
    switch (style) {
    case Series::bsPyramid:
    case Series::bsInvPyramid:
    case Series::bsCone:
    case Series::bsInvCone: {
        const bool inverted = style == Series::bsInvPyramid || style == Series::bsInvCone;
        // Without depth a cone and a pyramid look alike: both are drawn as the same flat triangle.
        if (!is3D) {
            triangle(inverted);
            break;
        }
        // the apex at the value end, or at the origin end when inverted
        const bool apexAtValue = up != inverted;
        if (style == Series::bsCone || style == Series::bsInvCone) {
            // a cone's narrow end lies at its Top (vertical) or Right (horizontal) argument
            if (vertical)
                c.Cone(true, r.Left, apexAtValue ? r.Top : r.Bottom, r.Right, apexAtValue ? r.Bottom : r.Top, StartZ,
                       EndZ, dark3D_, conePercent_);
            else
                c.Cone(false, apexAtValue ? r.Left : r.Right, r.Top, apexAtValue ? r.Right : r.Left, r.Bottom, StartZ,
                       EndZ, dark3D_, conePercent_);
        } else
            c.Pyramid(vertical, r.Left, apexAtValue ? r.Top : r.Bottom, r.Right, apexAtValue ? r.Bottom : r.Top,
                      StartZ, EndZ, dark3D_);
        break;
    }
    case Series::bsCilinder:
        if (is3D)
            c.Cylinder(vertical, r.Left, r.Top, r.Right, r.Bottom, StartZ, EndZ, dark3D_);
        else
            rectangle();
        break;
    case Series::bsEllipse:
        if (is3D)
            c.EllipseAtZ(r.Left, r.Top, r.Right, r.Bottom, MiddleZ);
        else
            c.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
        break;
    case Series::bsArrow:
    case Series::bsInvArrow: {
        // A bsArrow points to the value end, so on a bar going down it points down. bsInvArrow
        // points back to the origin.
        const bool pointUp = (style == Series::bsArrow) == up;
        TPoint from, to;
        if (vertical) {
            from = TPoint(mid, pointUp ? r.Bottom : r.Top);
            to = TPoint(mid, pointUp ? r.Top : r.Bottom);
        } else {
            from = TPoint(pointUp ? r.Left : r.Right, mid);
            to = TPoint(pointUp ? r.Right : r.Left, mid);
        }
        const int w = vertical ? r.Right - r.Left : r.Bottom - r.Top;
        c.Arrow(true, from, to, w, w / 2, is3D ? MiddleZ : 0, 50);
        break;
    }
    case Series::bsSlantCube:
        if (is3D) {
            // CylinderSides is shared by the cylinders drawn elsewhere, so it is put back right
            // after this one. Four sides turn the cylinder into a slanted box. Do not return
            // between the two assignments, or later cylinders would keep four sides.
            const int sides = TeCanvas::CylinderSides;
            TeCanvas::CylinderSides = 4;
            c.Cylinder(vertical, r.Left, r.Top, r.Right, r.Bottom, StartZ, EndZ, dark3D_);
            TeCanvas::CylinderSides = sides;
        } else {
            rectangle();
            if (vertical)
                c.Line(mid, r.Top, mid, r.Bottom);
            else
                c.Line(r.Left, mid, r.Right, mid);
        }
        break;
    case Series::bsDiamond: {
        const int cy = (r.Top + r.Bottom) / 2, cx = (r.Left + r.Right) / 2;
        const TPoint p[4] = {TPoint(cx, r.Top), TPoint(r.Right, cy), TPoint(cx, r.Bottom), TPoint(r.Left, cy)};
        if (is3D)
            c.PolygonAtZ(p, 3, MiddleZ);
        else
            c.Polygon(p, 3);
        break;
    }
    default: rectangle(); break;
    }
    // The plain rectangle or box has been drawn by the default case above, and the gradient is
    // laid over it.
    if (style == Series::bsRectGradient) {
        TColor end = color;
        // With a relative gradient the end colour depends on the value, so that low bars stay near
        // the start colour and the highest reaches its own colour. For a range of 0 to 200 a value
        // of 50 gives f = 0.25, and a channel going from 255 to 55 ends at 205. Values under the
        // origin are held at f = 0.
        if (gradient_->Relative()) {
            const double low = useYOrigin_ ? yOrigin_ : MandatoryValueList()->LowestValue();
            const double high = MandatoryValueList()->HighestValue();
            // equal extremes give the bar its own colour
            const double f = high == low ? 1 : std::clamp((MandatoryValue(Index) - low) / (high - low), 0.0, 1.0);
            // Named system colours have to be turned into real RGB values first, because mix takes
            // the channels out of the number by shifting.
            const TColor s = Graphics::ColorToRGB(gradient_->StartColor()), e = Graphics::ColorToRGB(color);
            const auto mix = [&](int shift) {
                const int a = (s >> shift) & 0xFF, b = (e >> shift) & 0xFF;
                return TeCanvas::Round(a + (b - a) * f);
            };
            end = RGB(mix(0), mix(8), mix(16));
        }
        const TGradientColorsForDrawing bar(*gradient_);
        bar.SetEndColor(end);
        // The gradient stays inside the outline by the pen's width, so that it does not paint over
        // it.
        const int pw = Pen.Visible() ? Pen.Width() : 0;
        const TRect inner(r.Left + pw, r.Top + pw, r.Right - pw, r.Bottom - pw);
        if (!is3D)
            gradient_->Draw(c, inner);
        else if (c.OrthogonalMode)
            gradient_->Draw(c, c.ProjectRect(inner, StartZ));
        else if (!c.DrawsInTrue3D()) {
            // the front face as projected, when the view shows it
            const TQuadPoints q = c.ProjectRectCorners(inner, StartZ);
            // The sign of this cross product of two projected edges tells which way round the
            // corners run. It flips when the face turns away from the viewer, and the gradient is
            // then left out. The products are taken as double so that large pixel distances cannot
            // overflow an int.
            const bool seen = double(q[3].X - q[2].X) * (q[1].Y - q[2].Y) - double(q[1].X - q[2].X) * (q[3].Y - q[2].Y) > 0;
            if (seen) {
                // The pen is cleared so that the gradient polygon adds no outline, and restored
                // for what is drawn after it.
                const TPenStyle pen = c.Pen().Style();
                c.Pen().SetStyle(Graphics::psClear);
                c.GradientPolygon(q.data(), 3, *gradient_);
                c.Pen().SetStyle(pen);
            }
        }
    } else if (style == Series::bsBevel && (!is3D || c.OrthogonalMode)) {
        // The frame lies one pixel inside the bar. In 3D it is limited to orthogonal mode, where
        // the front face can be given as a plain rectangle.
        const TRect inside(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
        TRect b = is3D ? c.ProjectRect(inside, StartZ) : inside;
        c.BevelFrame(b, TeCanvas::LightenColor(color, 128), TeCanvas::DarkenColor(color, 80), bevelSize_);
    }
    if (tickLines_->Visible() && (style == Series::bsRectangle || style == Series::bsRectGradient ||
                                  style == Series::bsBevel)) {
        TChartAxis *a = MandatoryAxis();
        c.AssignPen(*tickLines_);
        // in 3D a tick also runs back along the side face the view shows
        const bool rightSeen = is3D && c.ProjectPoint(r.Right, r.Top, EndZ).X > c.ProjectPoint(r.Right, r.Top, StartZ).X;
        // Screen Y grows downwards, so a back edge with a smaller Y lies above the front edge and
        // the top face shows. Otherwise the tick runs along the bottom.
        const bool topSeen = is3D && c.ProjectPoint(r.Left, r.Top, EndZ).Y < c.ProjectPoint(r.Left, r.Top, StartZ).Y;
        for (int t : a->TickPixels()) {
            // Ticks exactly on an edge are left out, as they would draw over the bar's outline.
            if (vertical && t > r.Top && t < r.Bottom) {
                if (is3D) {
                    c.LineAtZ(r.Left, t, r.Right, t, StartZ);
                    const int side = rightSeen ? r.Right : r.Left;
                    c.MoveTo3D(side, t, StartZ);
                    c.LineTo3D(side, t, EndZ);
                } else
                    c.Line(r.Left, t, r.Right, t);
            } else if (!vertical && t > r.Left && t < r.Right) {
                if (is3D) {
                    c.LineAtZ(t, r.Top, t, r.Bottom, StartZ);
                    const int side = topSeen ? r.Top : r.Bottom;
                    c.MoveTo3D(t, side, StartZ);
                    c.LineTo3D(t, side, EndZ);
                } else
                    c.Line(t, r.Top, t, r.Bottom);
            }
        }
    }
}

// The position passed in is not used: the mark is placed anew from the bar's bounds, whose
// unsorted Top or Right is the value end.
void TCustomBarSeries::DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &)
{
    if (!ParentChart())
        return;
    const TRect r = CalcBarBounds(Index);
    const int gap = Marks.CalloutLength() + Marks.CalloutDistance();
    TSeriesMarkPosition p;
    if (!Horizontal()) {
        // The centre comes from barSize_ and not from the rectangle, whose far edge may have been
        // moved to meet a neighbour or to make up for a missing pen.
        const int x = BarPosition(Index) + barSize_ / 2;
        const bool down = r.Bottom < r.Top;
        const int y = r.Top;
        p = MeasureMark(Text, x, y);
        if (down) {
            // a bar going down: the mark below its end
            p.Top += gap + p.Height - 1;
            // The arrow's far end moves by the whole gap and its near end by the callout distance
            // alone. The difference between the two is the callout length.
            p.ArrowToY += gap;
            p.ArrowFromY += Marks.CalloutDistance();
        } else {
            p.Top -= gap;
            p.ArrowToY -= gap;
            p.ArrowFromY -= Marks.CalloutDistance();
        }
    } else {
        const int y = BarPosition(Index) + barSize_ / 2;
        const bool left = r.Right < r.Left;
        const int x = r.Right;
        p = MeasureMark(Text, x, y);
        p.Top = y - p.Height / 2;
        if (left) {
            p.Left = x - gap - p.Width;
            p.ArrowToX = x - gap;
            p.ArrowFromX -= Marks.CalloutDistance();
        } else {
            p.Left = x + gap;
            p.ArrowToX = x + gap;
            p.ArrowFromX += Marks.CalloutDistance();
        }
    }
    // The overlap check may move the mark, so it has to run before the position is stored. What is
    // stored is then what is painted.
    if (autoMarkPosition_)
        AvoidMarkOverlap(FirstValueIndex, Index, p);
    StoreMarkPosition(Index, p);
    PaintMark(Index, Text, p);
}

bool TCustomBarSeries::IsPointInBar(int Index, int X, int Y)
{
    const TRect r = TeCanvas::NormalizeRect(CalcBarBounds(Index));
    TBarStyle style = barStyle_;
    if (OnGetBarStyle)
        OnGetBarStyle(this, Index, style);
    // Vertical bars are first limited to their own width, whatever the style. This also holds for
    // full-width bars, whose rectangle may reach beyond barSize_.
    if (!Horizontal() && (X < BarPosition(Index) || X > BarPosition(Index) + barSize_))
        return false;
    if (style == Series::bsPyramid || style == Series::bsCone || style == Series::bsInvPyramid ||
        style == Series::bsInvCone) {
        // Builds the same triangle as BarShape, apex included, so a change to the direction rules
        // there has to be made here as well. The empty corners beside the apex do not count as the
        // bar.
        const bool inv = style == Series::bsInvPyramid || style == Series::bsInvCone;
        const bool up = Horizontal() ? CalcBarBounds(Index).Right >= CalcBarBounds(Index).Left
                                     : CalcBarBounds(Index).Top <= CalcBarBounds(Index).Bottom;
        const bool apexFirst = up != inv;
        TPoint p[3];
        if (!Horizontal()) {
            const int mid = (r.Left + r.Right) / 2;
            p[0] = TPoint(r.Left, apexFirst ? r.Bottom : r.Top);
            p[1] = TPoint(mid, apexFirst ? r.Top : r.Bottom);
            p[2] = TPoint(r.Right, apexFirst ? r.Bottom : r.Top);
        } else {
            const int mid = (r.Top + r.Bottom) / 2;
            p[0] = TPoint(apexFirst ? r.Left : r.Right, r.Top);
            p[1] = TPoint(apexFirst ? r.Right : r.Left, mid);
            p[2] = TPoint(apexFirst ? r.Left : r.Right, r.Bottom);
        }
        return TeCanvas::PointInPolygon(TPoint(X, Y), p, 2);
    }
    if (style == Series::bsEllipse) {
        // Offsets from the centre are divided by the half axes, and a point is inside when the
        // squares add up to at most 1. With half axes 10 and 20, a point 6 to the right and 12
        // down gives 0.36 + 0.36 = 0.72 and is a hit. A flat ellipse is turned away before the
        // division.
        const double rx = (r.Right - r.Left) / 2.0, ry = (r.Bottom - r.Top) / 2.0;
        if (rx <= 0 || ry <= 0)
            return false;
        const double dx = (X - (r.Left + rx)) / rx, dy = (Y - (r.Top + ry)) / ry;
        return dx * dx + dy * dy <= 1;
    }
    // The remaining styles are tested by their rectangle, edges included. In 3D the point is first
    // taken back from the screen to the plane of the front face, where the bar's rectangle is
    // given.
    int x = X, y = Y;
    if (ParentChart() && ParentChart()->View3D())
        ParentChart()->Canvas().UnprojectPoint(x, y, StartZ);
    return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
}

// Searches the visible range from its start, so where bars overlap the lowest index wins. Null
// points are passed over. A negative FirstValueIndex means there is no range to search and gives
// -1, like a miss.
int TCustomBarSeries::PointIndexAt(int X, int Y)
{
    if (FirstValueIndex < 0)
        return -1;
    for (int i = FirstValueIndex; i <= LastValueIndex && i < Count(); ++i)
        if (!IsNullPoint(i) && IsPointInBar(i, X, Y))
            return i;
    return -1;
}

void TCustomBarSeries::AdjustLegendSymbol(int, TColor &BackColor, TBrushStyle &Fill)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    // the canvas brush holds the item's colour, which a dark pen darkens as on the bars;
    // a picture in the brush comes with the contrast brush the symbol then selects
    PrepareBarPen(chart->Canvas(), chart->Canvas().Brush().Color());
    Fill = Brush.Style();
    BackColor = Brush.Color() == clDefault ? chart->Color() : Brush.Color();
}

// The order of the names matters: ApplyGalleryStyle takes a position in this list as its Choice.
// Without PlainBarFlag the three stacked entries drop out, and "Sides" moves from 9 to 6. Change
// both methods together.
void TCustomBarSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    Callback("Normal");
    for (const char *n : {"Colors", "Pyramid", "Ellipse", "Inv. Pyramid", "Gradient"})
        Callback(n);
    if (PlainBarFlag())
        for (const char *n : {"Stack", "Stack 100%", "Self Stacked"})
            Callback(n);
    Callback("Sides");
    Callback("Side All");
}

void TCustomBarSeries::ApplyGalleryStyle(int Choice)
{
    // Listed in the order of the gallery names from position 2 on, hence Choice - 2 below. Choice
    // 0 is the normal bar and changes nothing.
    static const TBarStyle shapes[] = {Series::bsPyramid, Series::bsEllipse, Series::bsInvPyramid,
                                       Series::bsRectGradient};
    if (Choice == 1)
        SetColorEachPoint(true);
    else if (Choice >= 2 && Choice <= 5)
        SetBarStyle(shapes[Choice - 2]);
    else if (Choice >= 6) {
        static const TMultiBar plain[] = {Series::mbStacked, Series::mbStacked100, Series::mbSelfStack,
                                          Series::mbSide, Series::mbSideAll};
        static const TMultiBar other[] = {Series::mbSide, Series::mbSideAll};
        // Positions from 6 on choose how bars share the space. Choice 9 gives k = 3 and mbSide in
        // the full list, while in the short one k = 0 does. The bound on k makes numbers past the
        // end of the list do nothing.
        const int k = Choice - 6;
        if (PlainBarFlag() ? k < 5 : k < 2)
            SetMultiBar(PlainBarFlag() ? plain[k] : other[k]);
    }
}

// ---------------------------------------------------------------------------------

TBarSeries::TBarSeries(TComponent *AOwner) : TCustomBarSeries(AOwner)
{
    YValues()->SetName("Bar");
    gradient_->SetDirection(TeCanvas::gdTopBottom);
}

// Bars in mbSideAll do not share a depth slot, in line with AssignZOrder, which leaves their order
// to the base class.
bool TBarSeries::SharesDepthSlot() const
{
    return MultiBar() != Series::mbSideAll && TCustomBarSeries::SharesDepthSlot();
}

THorizBarSeries::THorizBarSeries(TComponent *AOwner) : TCustomBarSeries(AOwner)
{
    // X now holds the bar lengths and Y the positions. So X is left unsorted, and Y is the list
    // kept ascending.
    MakeXMandatory();
    XValues()->SetName("Bar");
    XValues()->SetOrder(TeEngine::loNone);
    YValues()->SetOrder(TeEngine::loAscending);
    gradient_->SetDirection(TeCanvas::gdLeftRight);
}

namespace {

// Those below the origin first, farthest first, then the rest in order; the two groups
// change places on an inverted value axis.
std::vector<int> OutwardsFromOrigin(const std::vector<int> &order, const std::function<bool(int)> &below,
                                    bool inverted)
{
    // For the order 0, 1, 2, 3 with 1 and 3 below the origin the result is 3, 1, 0, 2, and on an
    // inverted axis 0, 2, 3, 1. The upper group keeps its order in both cases.
    std::vector<int> under, over;
    for (int i : order)
        (below(i) ? under : over).push_back(i);
    std::reverse(under.begin(), under.end());
    std::vector<int> r = inverted ? over : under;
    const std::vector<int> &second = inverted ? under : over;
    r.insert(r.end(), second.begin(), second.end());
    return r;
}

} // namespace

std::vector<int> TCustomBarSeries::SeriesDrawOrder(int A, int B, int PointIndex) const
{
    // Bars of a stack touch, so in 3D the later one covers the adjoining face of the one before.
    // Negative bars pile downwards and therefore have to be drawn from the farthest one back to
    // the origin. Other modes keep the base order.
    std::vector<int> order = TChartSeries::SeriesDrawOrder(A, B, PointIndex);
    TCustomAxisPanel *chart = ParentChart();
    if (!Stacking() || !chart)
        return order;
    return OutwardsFromOrigin(
        order,
        [&](int i) {
            TChartSeries *s = chart->SeriesAt(i);
            // A series too short for this point counts as not below the origin, and its value is
            // not read.
            return PointIndex < s->Count() && s->MarkValue(PointIndex) < yOrigin_;
        },
        false);
}

std::vector<int> TCustomBarSeries::PointDrawOrder(int A, int B) const
{
    // In a self-stacked series the points take the part that the series play in SeriesDrawOrder.
    // Here an inverted value axis also swaps the two groups, as the pile then grows the other way
    // on the screen.
    std::vector<int> order = TChartSeries::PointDrawOrder(A, B);
    if (multiBar_ != Series::mbSelfStack)
        return order;
    TChartAxis *valueAxis = Horizontal() ? GetHorizAxis() : GetVertAxis();
    return OutwardsFromOrigin(
        order, [&](int i) { return i < Count() && MarkValue(i) < yOrigin_; },
        valueAxis && valueAxis->Inverted());
}

bool TCustomBarSeries::IsViewFront() const
{
    // A self-stacked series puts its points at one place along the standing axis, so inverting
    // that axis does not change their order. For the other modes an inverted standing axis gives
    // false, and a missing one counts as not inverted.
    if (multiBar_ == Series::mbSelfStack)
        return true;
    TChartAxis *standing = Horizontal() ? GetVertAxis() : GetHorizAxis();
    return !(standing && standing->Inverted());
}
