/*
 * Draws the series kinds that join or mark points (lines, point symbols, areas and their
 * horizontal twins) and answers their questions about axis limits, margins, clicks and legend
 * symbols. Painting runs in passes from DrawVisiblePoints; DrawPoint takes one index at a time,
 * from one end of the visible range to the other, and keeps the previous point in the prev fields,
 * so that DrawSegment and DrawAreaBetween can fill the step between the two. Shadow and outline
 * are the same pass repeated with an offset or override colour held in shared fields. Pixel
 * positions come from PointPixelX, PointPixelY and PointOriginPixel, where stacking is worked in,
 * and hit testing uses those same positions.
 */
#include "chart/engine/Series.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeConst.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace SeriesArea {
// The point on the origin line level with (X, Y): below or above it for a vertical
// series, beside it for a horizontal one, whose origin is a horizontal pixel.
TPoint OnOrigin(bool Vertical, int X, int Y, int Origin) { return Vertical ? TPoint(X, Origin) : TPoint(Origin, Y); }

// The bounds of one step of an area: the two points and their feet on the origin line.
TRect AreaStepBounds(bool Vertical, int PrevX, int PrevY, int PrevOrigin, int X, int Y, int Origin)
{
    // Both feet are needed because a stacked area has a different origin at each end. Vertical
    // example: (10, 40) to (20, 30) with both origins at 100 gives the corners (10, 100), (10,
    // 40), (20, 30), (20, 100) and so the box 10, 30, 20, 100.
    const TPoint p[4] = {OnOrigin(Vertical, PrevX, PrevY, PrevOrigin), TPoint(PrevX, PrevY), TPoint(X, Y),
                         OnOrigin(Vertical, X, Y, Origin)};
    // Starts from a real corner, so that the minimum and maximum never mix in a point at 0, 0.
    TRect r(p[0].X, p[0].Y, p[0].X, p[0].Y);
    for (const TPoint &q : p) {
        r.Left = std::min(r.Left, q.X);
        r.Top = std::min(r.Top, q.Y);
        r.Right = std::max(r.Right, q.X);
        r.Bottom = std::max(r.Bottom, q.Y);
    }
    return r;
}

// The smallest rectangle that holds both. An empty rectangle is not left out: its coordinates
// still stretch the result.
TRect UnionRect(const TRect &a, const TRect &b)
{
    return TRect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom));
}
} // namespace SeriesArea

// ---------------------------------------------------------------------------------
// TCustomLineSeries

TCustomLineSeries::TCustomLineSeries(TComponent *AOwner) : TChartSeries(AOwner) {}

void TCustomLineSeries::SetTreatNulls(TTreatNullsStyle v)
{
    if (treatNulls_ != v) {
        treatNulls_ = v;
        RepaintChart();
    }
}

void TCustomLineSeries::CopyFrom(TCustomChartElement *Source)
{
    // A source of another kind leaves the null treatment as it is, while the base still gets its
    // turn to copy.
    if (auto *s = dynamic_cast<TCustomLineSeries *>(Source))
        treatNulls_ = s->treatNulls_;
    TChartSeries::CopyFrom(Source);
}

// ---------------------------------------------------------------------------------
// TCustomSeries

TCustomSeries::TCustomSeries(TComponent *AOwner) : TCustomLineSeries(AOwner)
{
    // The handler captures the bare series pointer. That holds because the series itself owns the
    // parts it is handed to.
    auto changed = [this](TObject *o) { AttributeChanged(o); };
    pointer_ = std::make_unique<TSeriesPointer>(this);
    areaLinesPen_ = std::make_unique<TChartPen>(changed);
    outLine_ = std::make_unique<TChartHiddenPen>(changed);
    shadow_ = std::make_unique<TTeeShadow>(changed);
    areaBrush_ = std::make_unique<TChartBrush>(changed);
    gradient_ = std::make_unique<TTeeGradient>(changed);
}

// Defined here because deleting through the owned pointers needs the complete types of the parts,
// which this file has.
TCustomSeries::~TCustomSeries() = default;

void TCustomSeries::SetAreaBrush(TBrushStyle v) { areaBrush_->SetStyle(v); }

void TCustomSeries::SetLineBrush(TBrushStyle v)
{
    if (BrushStyle != v) {
        BrushStyle = v;
        RepaintChart();
    }
}

// The stacking mode belongs to the related series of a chart together, since a stack makes no
// sense if its members disagree. The others' fields are written directly, so the change does not
// travel round in circles and this method repaints once.
void TCustomSeries::SetStacked(TCustomSeriesStack v)
{
    if (stacked_ == v)
        return;
    stacked_ = v;
    // The class test has a direction: this series' class must inherit from the other's. A
    // THorizLineSeries therefore passes its mode on to a TLineSeries, but not the other way round.
    if (TCustomAxisPanel *chart = ParentChart())
        for (int i = 0; i < chart->SeriesCount(); ++i)
            if (auto *s = dynamic_cast<TCustomSeries *>(chart->SeriesAt(i)))
                if (s != this && ClassType()->inherits(s->ClassType()))
                    s->stacked_ = v;
    RepaintChart();
}

void TCustomSeries::SetParentChart(TCustomAxisPanel *Value)
{
    // The base deals with the new parent first; then the pointer is tied to this series again.
    TCustomLineSeries::SetParentChart(Value);
    pointer_->SetSeries(this);
}

// The distance from a point to the near edge of its mark, which the margin methods keep free. A
// callout 8 long at a distance of 2 takes 10 pixels.
int TCustomSeries::MarksOffset() const { return Marks.CalloutLength() + Marks.CalloutDistance(); }

void TCustomSeries::DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position)
{
    Marks.ZPosition = StartZ;
    // Only vertical series get their callout applied here. The horizontal kinds place the mark
    // themselves with PlaceBeside in their own DrawMark.
    if (YMandatory())
        Marks.ApplyCallout(Position);
    TChartSeries::DrawMark(Index, Text, Position);
}

namespace {
// Puts a measured mark beside its point (X, Y), vertically centred on it.
void PlaceBeside(TSeriesMarks &Marks, TSeriesMarkPosition &P, int X, int Y, bool Left)
{
    // Width and height must have been measured before this call. With X 100, distance 2, length 8
    // and a mark 30 wide, the right side gives Left 110 and an arrow from 102 to 110; the left
    // side gives Left 60 and an arrow from 98 to 90.
    const int d = Marks.CalloutDistance(), gap = Marks.CalloutLength() + d;
    P.Top = Y - P.Height / 2;
    P.ArrowFromY = P.ArrowToY = Y;
    if (Left) {
        P.Left = X - gap - P.Width;
        P.ArrowToX = X - gap;
        P.ArrowFromX = X - d;
    } else {
        P.Left = X + gap;
        P.ArrowToX = X + gap;
        P.ArrowFromX = X + d;
    }
}
} // namespace

// Scans the whole value list, not just the visible points. Null points are passed over unless they
// are treated as ordinary values, and a list with nothing to count gives 0.
double TCustomSeries::MandatoryExtreme(bool Smallest) const
{
    const TChartValueList *l = MandatoryValueList();
    bool any = false;
    double r = 0;
    for (int i = 0; i < l->Count(); ++i) {
        if (treatNulls_ != Series::tnIgnore && IsNullPoint(i))
            continue;
        const double v = l->Value(i);
        // The flag lets the first counted value replace the starting 0. Without it the smallest of
        // 5 and 7 would come out as 0.
        if (!any || (Smallest ? v < r : v > r))
            r = v;
        any = true;
    }
    return r;
}

bool TCustomSeries::IsPointerHit(int Index, int X, int Y, int MouseX, int MouseY)
{
    // Must run before the style and the sizes are read, so that whatever it sets for this point
    // counts in the test. The hit area is a box around the point, not the symbol's outline, and
    // its border is outside: with a size of 4 a distance of 3 hits and 4 misses.
    PreparePointer(Index);
    return PointerStyleAt(Index) != Series::psNothing && std::abs(X - MouseX) < pointer_->HorizSize() &&
           std::abs(Y - MouseY) < pointer_->VertSize();
}

// A handler's answer wins over the pointer's own style. Hit testing and drawing both ask here, so
// a handler can be called several times for one point.
TSeriesPointerStyle TCustomSeries::PointerStyleAt(int Index)
{
    return OnGetPointerStyle ? OnGetPointerStyle(this, Index) : pointer_->Style();
}

// Adds up the values at one index over the series that stack with this one. Without Total it stops
// before this series and keeps the signs, giving the height this point stands on; with Total it
// takes the whole stack in absolute values, the base of a percentage. For a stack of 3, -1 and 4
// the third series stands on 2, and the total is 8.
double TCustomSeries::StackBelow(int Index, bool Total) const
{
    double sum = 0;
    TCustomAxisPanel *chart = ParentChart();
    // Without a chart there are no partners: nothing lies below, and the total is the point's own
    // size.
    if (!chart)
        return Total ? std::fabs(MarkValue(Index)) : 0;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries *s = chart->SeriesAt(i);
        // Chart order is stacking order, so the series after this one do not lift it.
        if (s == this && !Total)
            break;
        auto *cs = dynamic_cast<TCustomSeries *>(s);
        // A series too short to have this index is left out before its value is read, as are
        // inactive ones and those of another stack.
        if (!cs || !cs->Active() || cs->PointCount() <= Index || !StacksWith(cs))
            continue;
        const double v = cs->MarkValue(Index);
        sum += Total ? std::fabs(v) : v;
    }
    return sum;
}

// Gives the pixel of a value laid on top of the stack below it. Called with 0 it yields the foot
// of a point, and with the point's own value its head, so that one series' head meets the next
// one's foot.
int TCustomSeries::StackedPixel(int Index, double Value) const
{
    TChartAxis *axis = MandatoryAxis();
    if (!axis)
        return 0;
    // the end pixel is the axis's origin side: the bottom of a vertical axis, the left of a horizontal one
    const int endPixel = YMandatory() ? (axis->Inverted() ? axis->IStartPos() : axis->IEndPos())
                                      : (axis->Inverted() ? axis->IEndPos() : axis->IStartPos());
    if (stacked_ == Series::cssStack100) {
        // A total of 0 would divide by zero, so the point falls back to the axis's origin side;
        // DrawPoint leaves such a point out as a gap.
        const double total = StackBelow(Index, true);
        if (total == 0)
            return endPixel;
        // With 2 below, an own value of 4 and a total of 8, the head sits at (2 + 4) * 100 / 8 =
        // 75 on the percentage axis.
        return axis->CalcPixel((StackBelow(Index) + Value) * 100.0 / total);
    }
    const int p = axis->CalcPixel(StackBelow(Index) + Value);
    // Holds the result on the plot's side of the origin edge. Pixels grow downwards, so on a plain
    // vertical axis ending at 300 a computed 340 becomes 300; an inverted axis needs the opposite
    // comparison.
    if (YMandatory())
        return axis->Inverted() ? std::max(p, endPixel) : std::min(p, endPixel);
    return axis->Inverted() ? std::min(p, endPixel) : std::max(p, endPixel);
}

// The pixel an area is filled down to. In the two stacked modes it is the top of the stack below;
// in the others it is the axis's origin side, or 0 when the series has no axis.
int TCustomSeries::PointOriginPixel(int Index) const
{
    if (stacked_ == Series::cssStack || stacked_ == Series::cssStack100)
        return StackedPixel(Index, 0);
    if (YMandatory()) {
        TChartAxis *a = GetVertAxis();
        return a ? (a->Inverted() ? a->IStartPos() : a->IEndPos()) : 0;
    }
    TChartAxis *a = GetHorizAxis();
    return a ? (a->Inverted() ? a->IEndPos() : a->IStartPos()) : 0;
}

// Stacking moves a point only along the axis of its mandatory values: X for a horizontal series
// here, Y for a vertical one in PointPixelY. The other coordinate stays with the base.
int TCustomSeries::PointPixelX(int Index) const
{
    if (!YMandatory() && (stacked_ == Series::cssStack || stacked_ == Series::cssStack100))
        return StackedPixel(Index, XValues()->Value(Index));
    return TChartSeries::PointPixelX(Index);
}

int TCustomSeries::PointPixelY(int Index) const
{
    if (YMandatory() && (stacked_ == Series::cssStack || stacked_ == Series::cssStack100))
        return StackedPixel(Index, YValues()->Value(Index));
    return TChartSeries::PointPixelY(Index);
}

bool TCustomSeries::HasClickEvents() const
{
    // A hidden pointer cannot be clicked, since PointIndexAt tests pointers only while they are
    // visible; its handler alone is then no reason to track clicks.
    return TChartSeries::HasClickEvents() || (pointer_->Visible() && OnClickPointer != nullptr);
}

// Only a horizontal series has its values on X; a vertical one leaves the answer to the base.
// LargestY mirrors this for the other direction.
double TCustomSeries::LargestX()
{
    if (YMandatory())
        return TChartSeries::LargestX();
    if (stacked_ == Series::cssStack100)
        return 100;
    double r = MandatoryExtreme(false);
    // The axis must reach the top of the stack, not just the largest single value: a 4 standing on
    // 3 asks for 7.
    if (stacked_ == Series::cssStack)
        for (int i = 0; i < PointCount(); ++i)
            r = std::max(r, StackBelow(i) + XValues()->Value(i));
    return r;
}

double TCustomSeries::LargestY()
{
    if (!YMandatory())
        return TChartSeries::LargestY();
    if (stacked_ == Series::cssStack100)
        return 100;
    // Taken through the virtual MandatoryExtreme, so that an area with an origin of its own has it
    // counted in the limits.
    double r = MandatoryExtreme(false);
    if (stacked_ == Series::cssStack)
        for (int i = 0; i < PointCount(); ++i)
            r = std::max(r, StackBelow(i) + YValues()->Value(i));
    return r;
}

double TCustomSeries::SmallestX()
{
    if (YMandatory())
        return TChartSeries::SmallestX();
    if (stacked_ == Series::cssStack100)
        return 0;
    double r = MandatoryExtreme(true);
    if (stacked_ == Series::cssStack)
        for (int i = 0; i < PointCount(); ++i)
            r = std::min(r, StackBelow(i) + XValues()->Value(i));
    return r;
}

double TCustomSeries::SmallestY()
{
    if (!YMandatory())
        return TChartSeries::SmallestY();
    double r = MandatoryExtreme(true);
    if (stacked_ == Series::cssStack)
        for (int i = 0; i < PointCount(); ++i)
            r = std::min(r, StackBelow(i) + YValues()->Value(i));
    else if (stacked_ == Series::cssStack100) {
        // The plain extreme is in values and means nothing in percent, so the search starts again
        // at 0. Negative shares pull it down: a first value of -1 in a stack with total 4 gives
        // -25. Stacks with a total of 0 are passed over.
        r = 0;
        for (int i = 0; i < PointCount(); ++i) {
            const double t = StackBelow(i, true);
            if (t != 0)
                r = std::min(r, (StackBelow(i) + YValues()->Value(i)) * 100.0 / t);
        }
    }
    return r;
}

// Each part of the series asks for room and the largest request wins; the requests are not added
// up, and a margin already larger is kept.
void TCustomSeries::HorizontalMargins(int &Left, int &Right)
{
    TCustomLineSeries::HorizontalMargins(Left, Right);
    pointer_->ExtendHorizMargins(Left, Right);
    if (drawLine_) {
        if (stairs_) {
            Left = std::max(Left, Pen.Width());
            Right = std::max(Right, Pen.Width());
        }
        if (outLine_->Visible()) {
            Left = std::max(Left, outLine_->Width());
            Right = std::max(Right, outLine_->Width());
        }
    }
    // Marks of a horizontal series stand beside their points, so they need room at the right
    // instead of at the top.
    if (Marks.Visible() && !YMandatory())
        Right = std::max(Right, MarksOffset());
}

void TCustomSeries::VerticalMargins(int &Top, int &Bottom)
{
    TCustomLineSeries::VerticalMargins(Top, Bottom);
    pointer_->ExtendVertMargins(Top, Bottom);
    if (drawLine_) {
        if (stairs_) {
            Top = std::max(Top, Pen.Width());
            Bottom = std::max(Bottom, Pen.Width());
        }
        if (outLine_->Visible()) {
            Top = std::max(Top, outLine_->Width());
            Bottom = std::max(Bottom, outLine_->Width());
        }
    }
    if (Marks.Visible() && YMandatory())
        Top = std::max(Top, MarksOffset());
    // In 3D a line with a height hangs that far below its points, as DrawSegment paints it, so the
    // lowest point needs the room underneath. Areas have no such face.
    if (ParentChart() && ParentChart()->View3D() && lineHeight_ > 0 && !drawArea_)
        Bottom = std::max(Bottom, lineHeight_);
}

// Tests the box of a point's symbol, or just its pixel when the pointer is hidden. Touching the
// edge counts: a point at 95 with a half size of 6 reaches 101 and so touches a plot starting at
// 100.
bool TCustomSeries::PointerRectTouchesPlot(int Index) const
{
    if (!ParentChart())
        return false;
    const int x = PointPixelX(Index), y = PointPixelY(Index);
    const int h = pointer_->Visible() ? pointer_->HorizSize() : 0;
    const int v = pointer_->Visible() ? pointer_->VertSize() : 0;
    const TRect &r = ParentChart()->ChartRect;
    return x + h >= r.Left && x - h <= r.Right && y + v >= r.Top && y - v <= r.Bottom;
}

// Widens the base's visible range at both ends, so that symbols half outside the plot and points
// sharing a position are not cut off.
void TCustomSeries::CalcVisibleRange()
{
    TCustomLineSeries::CalcVisibleRange();
    // A negative first index means that nothing is visible. A series that does not calculate its
    // visible points keeps the base's range.
    if (FirstValueIndex < 0 || !CalcVisiblePoints)
        return;
    const TChartValueList *nm = NotMandatoryValueList();
    const int n = PointCount();
    // Goes one neighbour at a time and stops at the first symbol that does not reach the plot, so
    // points further out are not looked at.
    while (LastValueIndex < n - 1 && PointerRectTouchesPlot(LastValueIndex + 1))
        ++LastValueIndex;
    // Comes after the pointer test because it extends whatever end that one found. For positions
    // 1, 2, 5, 5, 5 and a last index of 2 it moves on to 4, keeping a run at the same position
    // whole.
    while (LastValueIndex < n - 1 && nm->Value(LastValueIndex + 1) == nm->Value(LastValueIndex))
        ++LastValueIndex;
    while (FirstValueIndex > 0 && PointerRectTouchesPlot(FirstValueIndex - 1))
        --FirstValueIndex;
    while (FirstValueIndex > 0 && nm->Value(FirstValueIndex - 1) == nm->Value(FirstValueIndex))
        --FirstValueIndex;
}

void TCustomSeries::AssignZOrder()
{
    TCustomAxisPanel *chart = ParentChart();
    // Stacked series share the depth reached so far instead of each taking a new one. While the
    // chart has no depth yet (a negative maximum), the base assigns one.
    if (chart && chart->View3D() && stacked_ != Series::cssNone && chart->MaxZOrder >= 0) {
        SetAutoZOrder(chart->MaxZOrder);
        return;
    }
    TCustomLineSeries::AssignZOrder();
}

void TCustomSeries::DrawVisiblePoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || FirstValueIndex < 0)
        return;
    // Settled before the passes, because DrawPoint decides from it which index is the first and
    // which the last.
    forward_ = DrawsForward();
    // the shadow pass: an offset copy in the shadow colour without pointers
    if (shadow_->Visible() && (shadow_->HorizSize() != 0 || shadow_->VertSize() != 0)) {
        // a drawing that raises must not leave the next one offset and in the shadow colour
        TOnExit back([this] {
            pointersSuppressed_ = false;
            overrideColor_ = clNone;
            shadowDX_ = shadowDY_ = 0;
        });
        // DrawPoint adds these offsets to the pixels and paints in the override colour; pointers
        // are held back for this pass.
        shadowDX_ = shadow_->HorizSize();
        shadowDY_ = shadow_->VertSize();
        overrideColor_ = shadow_->Color();
        pointersSuppressed_ = true;
        TChartSeries::DrawVisiblePoints();
    }
    if (outLine_->Visible()) {
        TChartPen saved;
        // The outline pass borrows the series' own pen, so its settings are kept aside and put
        // back when the block ends, before the real pass.
        saved.Assign(&Pen);
        const int lineWidth = Pen.Visible() ? Pen.Width() : 1;
        auto savedHandler = Pen.OnChange;
        // Detached before the pen is touched and put back after it is restored, so that swapping
        // the pen during painting does not report changes.
        Pen.OnChange = nullptr;
        Pen.Assign(outLine_.get());
        Pen.SetVisible(true);
        // The outline shows on both sides of the line painted over it later: an outline of 2 and a
        // line of 3 make a pen of 7, leaving 2 pixels visible on each side.
        Pen.SetWidth(2 * outLine_->Width() + lineWidth);
        TOnExit back([&] {
            pointersSuppressed_ = false;
            overrideColor_ = clNone;
            Pen.Assign(&saved);
            Pen.OnChange = savedHandler;
        });
        overrideColor_ = outLine_->Color();
        pointersSuppressed_ = true;
        TChartSeries::DrawVisiblePoints();
    }
    // The real pass comes last, so that it covers the middle of the outline and lies over the
    // shadow.
    TChartSeries::DrawVisiblePoints();
    chart->Canvas().SetBackgroundMode(cbmTransparent);
}

// Fills the prev fields for a step that comes in from a point outside the visible range, which no
// DrawPoint call has recorded. It reads Index - 1, so the caller must make sure that Index is
// above 0.
void TCustomSeries::ReconstructPrevious(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    prevColor_ = PointColor(Index - 1);
    prevIndex_ = Index - 1;
    // Areas and horizontal series simply start from the real previous point. Vertical lines go on
    // to work out where they cross the plot's edge.
    if (drawArea_ || !YMandatory()) {
        prevX_ = PointPixelX(Index - 1) + shadowDX_;
        prevY_ = PointPixelY(Index - 1) + shadowDY_;
        prevOrigin_ = PointOriginPixel(Index - 1) + (YMandatory() ? shadowDY_ : shadowDX_);
        return;
    }
    TChartAxis *h = GetHorizAxis();
    const int edge = (h && h->Inverted()) ? chart->ChartRect.Right : chart->ChartRect.Left;
    // the shadow pass moves the axes, not the plot rectangle: its line still starts
    // at the plot's edge, on the height of the moved line there
    const int x0 = PointPixelX(Index - 1) + shadowDX_, x1 = PointPixelX(Index) + shadowDX_;
    const int y0 = PointPixelY(Index - 1) + shadowDY_, y1 = PointPixelY(Index) + shadowDY_;
    prevX_ = edge;
    // The height at the edge is interpolated: from (0, 100) to (40, 20) with the edge at 10 it is
    // 100 + 10 * -80 / 40 = 80. Points on the same X have no slope and would divide by zero, and a
    // stepped line comes in at this point's level.
    if (stairs_ || x1 == x0)
        prevY_ = y1;
    else
        // pixels are linear in the axis's own scale, so this follows a logarithmic axis too
        prevY_ = y0 + TeCanvas::Round(static_cast<double>(edge - x0) * (y1 - y0) / (x1 - x0));
    prevOrigin_ = PointOriginPixel(Index - 1) + (YMandatory() ? shadowDY_ : shadowDX_);
}

// Draws the step from the previous point to this one and then records this one for the next call.
// The first index of a pass has no predecessor and starts the prev fields afresh, so the calls
// must run through the range in order.
void TCustomSeries::DrawPoint(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    // Drawing backwards swaps the ends: the pass starts at the last visible index.
    const int startIndex = forward_ ? FirstValueIndex : LastValueIndex;
    const int endIndex = forward_ ? LastValueIndex : FirstValueIndex;
    const bool first = Index == startIndex;
    const bool last = Index == endIndex;

    TColor color = PointColor(Index);
    // A step takes the colour of its later point. Going backwards that is the point drawn before,
    // so the area looks the same in both directions.
    if (drawArea_ && !forward_ && Index + 1 < PointCount())
        color = PointColor(Index + 1);
    // a 100% stack whose total is 0 has no height to show: it is left out like a gap
    const bool emptyStack = stacked_ == Series::cssStack100 && StackBelow(Index, true) == 0;
    // Having no colour is the mark of a gap that the rest of the method and DrawSegment go by.
    if (emptyStack)
        color = clNone;

    int X = PointPixelX(Index) + shadowDX_, Y = PointPixelY(Index) + shadowDY_;
    if (IsNullPoint(Index) && treatNulls_ == Series::tnSkip) {
        // A skipped null takes over the position of the previous point, so its step has no length
        // and the next real point is joined straight to the last one. At the start of a pass there
        // is no previous point, and the first non-null point of the series lends its place; if
        // there is none, the position stays as computed.
        if (first) {
            for (int i = 0; i < PointCount(); ++i)
                if (!IsNullPoint(i)) {
                    X = PointPixelX(i) + shadowDX_;
                    Y = PointPixelY(i) + shadowDY_;
                    break;
                }
        } else {
            X = prevX_;
            Y = prevY_;
        }
    }
    // The shadow or outline colour replaces real colours only. A gap stays a gap in these passes
    // too.
    const TColor drawColor = overrideColor_ != clNone && color != clNone ? overrideColor_ : color;
    c.Brush().SetColor(drawColor);
    if (!first && prevColor_ == clNone && (treatNulls_ == Series::tnDontPaint || prevEmptyStack_)) {
        // Moving the previous point onto this one gives the step no length, so nothing is drawn
        // across the gap.
        prevX_ = X;
        prevY_ = Y;
        // an area starting again after a gap shows its side in 3D
        if (drawArea_ && chart->View3D() && color != clNone)
            DrawAreaSideFace(X, Y, PointOriginPixel(Index) + (YMandatory() ? shadowDY_ : shadowDX_), drawColor);
    }
    // The origin is shifted along the value direction only, as it is a single Y for a vertical
    // series and a single X for a horizontal one.
    const int origin = PointOriginPixel(Index) + (YMandatory() ? shadowDY_ : shadowDX_);

    if (first) {
        // Steps steeper than the depth's own slope on screen are darkened in DrawSegment. A depth
        // of 20 across and 10 up gives a limit of 0.5; without a usable width the limit stays at
        // 1.
        slopeThreshold_ = 1;
        if (dark3D_ && chart->View3D() && chart->Width3D != 0)
            slopeThreshold_ = std::fabs(static_cast<double>(chart->Height3D) / chart->Width3D);
        // Keeps an empty stack at the end of one pass from being taken for a gap at the start of
        // the next.
        prevEmptyStack_ = false;
        if (drawArea_ && chart->View3D() && color != clNone)
            DrawAreaSideFace(X, Y, origin, drawColor);
        // Points exist before the first visible one, so the line is brought in from there. No
        // pointers are asked for, as the previous point is outside the range.
        if (forward_ && Index > 0) {
            ReconstructPrevious(Index);
            if (prevColor_ != clNone && !emptyStack)
                DrawSegment(Index, X, Y, origin, drawColor, false, false);
        }
        // A lone visible point has no later step to draw its symbol, so it is drawn here.
        if (last && pointer_->Visible() && color != clNone && !pointersSuppressed_)
            DrawPointerAt(Index, X, Y, color);
    } else {
        DrawSegment(Index, X, Y, origin, drawColor, true, last);
        // drawing backwards ends at the first visible point: the line still comes in
        // from the plot's edge, as it does when drawing forwards
        if (last && !forward_ && Index > 0 && Index == FirstValueIndex) {
            ReconstructPrevious(Index);
            if (prevColor_ != clNone && !emptyStack)
                DrawSegment(Index, X, Y, origin, drawColor, false, false);
        }
    }

    // Set only after the drawing above, which still needs the old values. The point's own colour
    // is stored rather than the override, so that gaps are recognised and pointers get their real
    // colour.
    prevX_ = X;
    prevY_ = Y;
    prevOrigin_ = origin;
    prevColor_ = color;
    prevIndex_ = Index;
    prevEmptyStack_ = emptyStack;
}

void TCustomSeries::DrawAreaSideFace(int X, int Y, int Origin, TColor Color)
{
    TCanvas3D &c = ParentChart()->Canvas();
    // An override comes first. After it the area's own colour applies, unless it is left at
    // default or the points are coloured one by one.
    const TColor areaColor =
        overrideColor_ != clNone ? overrideColor_ : ((areaColor_ == clDefault || ColorEachPoint()) ? Color : areaColor_);
    ParentChart()->SelectContrastBrush(areaColor, *areaBrush_, ParentChart()->BackgroundColor());
    if (dark3D_)
        c.SetDarkerFill(areaColor, TeCanvas::DarkColorTopBottom);
    c.AssignPenColor(*areaLinesPen_, areaLinesPen_->Color() == clDefault ? areaColor : areaLinesPen_->Color());
    // The face stands at the point, from the line to the origin and through the series' depth. The
    // ends are sorted because a point can lie on either side of its origin.
    if (YMandatory())
        c.RectangleAtX(X, std::min(Y, Origin), std::max(Y, Origin), StartZ, EndZ);
    else
        c.RectangleAtY(std::min(X, Origin), Y, std::max(X, Origin), StartZ, EndZ);
}

void TCustomSeries::DrawPointerAt(int Index, int X, int Y, TColor Color)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    pointer_->PrepareCanvas(c, Color);
    const TSeriesPointerStyle style = PointerStyleAt(Index);
    // The handler is outside code and may have changed the pointer or the canvas, so the canvas is
    // prepared once more after it has run.
    if (OnGetPointerStyle)
        pointer_->PrepareCanvas(c, Color);
    pointer_->DrawStyledAt(X, Y, style, Color);
}

// Paints the step from the previous point to (X, Y) in one of three ways: a ribbon or solid area
// in 3D, a flat area with its line on top, or a plain line. The prev fields must be set, and they
// are only read here.
void TCustomSeries::DrawSegment(int Index, int X, int Y, int Origin, TColor Color, bool Pointers, bool LastPoint)
{
    TCustomAxisPanel *chart = ParentChart();
    TCanvas3D &c = chart->Canvas();
    // A step without length or leading to a gap is not painted, though pointers are still dealt
    // with below. When nulls are ignored they are ordinary points, and one without a colour takes
    // the series' colour.
    const bool skip = (X == prevX_ && Y == prevY_) || (Color == clNone && treatNulls_ != Series::tnIgnore);
    const TColor pointColor = Color == clNone ? SeriesColor() : Color;
    if (!skip) {
        const bool is3D = chart->View3D();
        if (is3D && (drawLine_ || drawArea_)) {
            TColor faceColor = (colorEachLine_ || drawArea_)
                                   ? ((areaColor_ == clDefault || ColorEachPoint()) ? pointColor : areaColor_)
                                   : SeriesColor();
            if (overrideColor_ != clNone)
                faceColor = overrideColor_;
            c.Brush().SetStyle(BrushStyle);
            c.Brush().SetColor(c.GetMonochrome() ? clWhite : faceColor);
            c.AssignPenColor(Pen, Pen.Color());
            TTeeBlend *blend = nullptr;
            if (transparency_ > 0) {
                // what this step draws: an area down to its origin, over the whole depth
                const TRect r = drawArea_ ? SeriesArea::AreaStepBounds(YMandatory(), prevX_, prevY_, prevOrigin_, X, Y, Origin)
                                          : TeCanvas::NormalizeRect(TRect(prevX_, prevY_, X, Y));
                // The blended region has to cover everything painted before EndBlend, so it joins
                // the projected bounds at the front and at the back of the depth.
                blend = c.BeginBlend(SeriesArea::UnionRect(c.ProjectedRectBounds(r, StartZ), c.ProjectedRectBounds(r, EndZ)),
                                     transparency_);
            }
            // The area goes first, so that the ribbon lies over its upper edge.
            if (drawArea_)
                DrawAreaBetween(X, Y, Origin, faceColor);
            if (stairs_) {
                // A step runs level first and then changes height; inverted, it does so the other
                // way round. From (10, 50) to (20, 30) the corner is (20, 50), or (10, 30) when
                // inverted.
                const TPoint corner = invertedStairs_ ? TPoint(prevX_, Y) : TPoint(X, prevY_);
                if (dark3D_)
                    c.SetDarkerFill(faceColor, TeCanvas::DarkColorTopBottom);
                c.PlaneDepth(TPoint(prevX_, prevY_), corner, StartZ, EndZ);
                // Undoes the darker fill, which is meant for the first plane of the step only.
                c.Brush().SetColor(faceColor);
                c.PlaneDepth(corner, TPoint(X, Y), StartZ, EndZ);
            } else {
                if (lineHeight_ > 0 && !drawArea_) {
                    // the thickness of the line: its front face and the face at its end
                    const TPoint front[4] = {
                        {prevX_, prevY_}, {X, Y}, {X, Y + lineHeight_}, {prevX_, prevY_ + lineHeight_}};
                    c.PolygonAtZ(front, 3, StartZ);
                    c.RectangleAtX(X, Y, Y + lineHeight_, StartZ, EndZ);
                }
                // A vertical step is tested out first, as its slope would divide by zero. With a
                // limit of 0.5 a step of 20 across and 30 down has a slope of 1.5 and is darkened.
                if (dark3D_ && !c.DrawsInTrue3D() && X != prevX_ &&
                    std::fabs(static_cast<double>(Y - prevY_) / (X - prevX_)) > slopeThreshold_)
                    c.SetDarkerFill(faceColor, TeCanvas::DarkColorTopBottom);
                if (gradient_->Visible() && !c.DrawsInTrue3D()) {
                    // the ribbon's face shades from its own fill to the gradient's end
                    const TGradientColorsForDrawing face(*gradient_);
                    // Read after the darkening above, so that a steep step also starts its
                    // gradient from the darker colour.
                    face.SetStartColor(c.Brush().Color());
                    const TPoint q[4] = {c.ProjectPoint(prevX_, prevY_, StartZ), c.ProjectPoint(X, Y, StartZ),
                                         c.ProjectPoint(X, Y, EndZ), c.ProjectPoint(prevX_, prevY_, EndZ)};
                    c.GradientPolygon(q, 3, *gradient_);
                } else
                    c.PlaneDepth(TPoint(prevX_, prevY_), TPoint(X, Y), StartZ, EndZ);
            }
            if (blend)
                c.EndBlend(blend);
        } else if (drawArea_) {
            const TColor areaColor = overrideColor_ != clNone
                                         ? overrideColor_
                                         : ((areaColor_ == clDefault || ColorEachPoint()) ? pointColor : areaColor_);
            TTeeBlend *blend = nullptr;
            if (transparency_ > 0)
                blend = c.BeginBlend(SeriesArea::AreaStepBounds(YMandatory(), prevX_, prevY_, prevOrigin_, X, Y, Origin),
                                     transparency_);
            DrawAreaBetween(X, Y, Origin, areaColor);
            // The blend is closed before the line is drawn, so transparency affects the area and
            // not the line over it.
            if (blend)
                c.EndBlend(blend);
            if (drawLine_ && Pen.Visible()) {
                c.AssignPenColor(Pen, overrideColor_ != clNone ? overrideColor_ : Pen.Color());
                c.Brush().SetStyle(Graphics::bsClear);
                if (stairs_) {
                    c.MoveTo(prevX_, prevY_);
                    if (invertedStairs_)
                        c.LineTo(prevX_, Y);
                    else
                        c.LineTo(X, prevY_);
                    c.LineTo(X, Y);
                } else
                    c.Line(prevX_, prevY_, X, Y);
            }
        } else if (drawLine_) {
            // Colours given to single points go to the line only while the pointer is hidden,
            // since visible symbols already show them; colouring each line overrules that.
            TColor penColor =
                (colorEachLine_ || (ColorEachPoint() && !pointer_->Visible())) ? pointColor : SeriesColor();
            if (overrideColor_ != clNone)
                penColor = overrideColor_;
            c.AssignPenColor(Pen, penColor);
            c.Brush().SetStyle(Graphics::bsClear);
            TTeeBlend *blend = nullptr;
            if (transparency_ > 0) {
                TRect r = TeCanvas::NormalizeRect(TRect(prevX_, prevY_, X, Y));
                // A level or upright line has a box without height or width, so the box is widened
                // by the pen. A line from (10, 50) to (20, 50) with a pen of 3 gets 7 to 23 across
                // and 47 to 53 down.
                r.Left -= Pen.Width();
                r.Top -= Pen.Width();
                r.Right += Pen.Width();
                r.Bottom += Pen.Width();
                blend = c.BeginBlend(r, transparency_);
            }
            c.MoveTo(prevX_, prevY_);
            if (stairs_) {
                if (invertedStairs_)
                    c.LineTo(prevX_, Y);
                else
                    c.LineTo(X, prevY_);
            }
            c.LineTo(X, Y);
            if (blend)
                c.EndBlend(blend);
        }
    }
    // Pointers are drawn even where the segment is not, so that no point loses its symbol.
    if (Pointers && pointer_->Visible() && !pointersSuppressed_) {
        // Symbols are drawn one step late, after the line that leaves their point, so that neither
        // neighbouring line covers them. A previous point without a colour borrows this one's,
        // unless gaps are left unpainted or its stack was empty.
        if (prevColor_ != clNone)
            DrawPointerAt(prevIndex_, prevX_, prevY_, prevColor_);
        else if (treatNulls_ != Series::tnDontPaint && !prevEmptyStack_ && Color != clNone)
            DrawPointerAt(prevIndex_, prevX_, prevY_, Color);
        // No further step follows the last point, so it has to draw its own symbol now.
        if (LastPoint && Color != clNone)
            DrawPointerAt(Index, X, Y, Color);
    }
}

// Fills the step between the line and the origin, as a rectangle for stairs and a four-cornered
// shape otherwise. It leaves the canvas brush and pen changed, so callers set up their own
// afterwards.
void TCustomSeries::DrawAreaBetween(int X, int Y, int Origin, TColor Color)
{
    TCustomAxisPanel *chart = ParentChart();
    TCanvas3D &c = chart->Canvas();
    TColor brushColor = Color;
    if (areaBrush_->HasImage() && brushColor == SeriesColor())
        brushColor = clWhite;
    chart->SelectContrastBrush(brushColor, *areaBrush_, chart->BackgroundColor());
    // The border uses its own colour only when the pen is visible and has one; otherwise it
    // follows the area.
    if (areaLinesPen_->Visible() && areaLinesPen_->Color() != clDefault)
        c.AssignPenColor(*areaLinesPen_, areaLinesPen_->Color());
    else
        c.AssignPenColor(*areaLinesPen_, Color);
    const bool is3D = chart->View3D();
    const bool gradient = gradient_->Visible() && !is3D;
    const bool vertical = YMandatory();
    if (stairs_) {
        // the step's flat part runs at the previous value (inverted: at this one)
        TRect r = vertical ? TeCanvas::NormalizeRect(TRect(prevX_, invertedStairs_ ? Y : prevY_, X, Origin))
                           : TeCanvas::NormalizeRect(TRect(Origin, prevY_, invertedStairs_ ? prevX_ : X, Y));
        if (is3D) {
            c.RectangleAtZ(r, StartZ);
            // A canvas that really draws in 3D can show the area from behind, so it gets the back
            // face too.
            if (c.DrawsInTrue3D())
                c.RectangleAtZ(r, EndZ);
        } else if (gradient) {
            const TGradientColorsForDrawing step(*gradient_);
            step.SetStartColor(Color);
            gradient_->Draw(c, r);
            // The gradient covers the rectangle without a border, so the outline is added
            // afterwards with an empty brush.
            if (c.Pen().Style() != Graphics::psClear) {
                c.Brush().SetStyle(Graphics::bsClear);
                c.DrawRect(r);
            }
        } else
            c.DrawRect(r);
        return;
    }
    const TPoint quad[4] = {SeriesArea::OnOrigin(vertical, prevX_, prevY_, prevOrigin_), {prevX_, prevY_}, {X, Y},
                            SeriesArea::OnOrigin(vertical, X, Y, Origin)};
    const int rot = chart->View3DOptions()->Rotation();
    // Turned by more than 90 and less than 270 degrees the chart shows its back, so the face is
    // painted at the far end of the depth.
    const int faceZ = (rot > 90 && rot < 270) ? EndZ : StartZ;
    if (gradient_->Visible() && !c.DrawsInTrue3D()) {
        // the face is clipped to its outline (in 3D as projected), and the gradient spans
        // from the origin to the series' extreme value, whichever way the series runs
        TPoint face[4];
        for (int k = 0; k < 4; ++k)
            face[k] = is3D ? c.ProjectPoint(quad[k].X, quad[k].Y, faceZ) : quad[k];
        TChartAxis *axis = MandatoryAxis();
        TRect span;
        if (vertical) {
            // Measuring up to the series' largest value gives the steps a common scale: with the
            // origin at 100 and the maximum at 20, a step that only reaches 70 shows just the
            // lower shades. Without an axis the step's own top has to do.
            const int top = axis ? axis->CalcPixel(MandatoryExtreme(false)) : std::min(prevY_, Y);
            span = TeCanvas::NormalizeRect(TRect(std::min(prevX_, X), top, std::max(prevX_, X), Origin));
        } else {
            const int far = axis ? axis->CalcPixel(MandatoryExtreme(false)) : std::max(prevX_, X);
            span = TeCanvas::NormalizeRect(TRect(Origin, std::min(prevY_, Y), far, std::max(prevY_, Y)));
        }
        // The gradient fills a plain rectangle larger than the step, so it is clipped to the
        // slanted face. The clip must be removed before anything else is drawn.
        c.ClipPolygon(face, 3, 4);
        gradient_->Draw(c, is3D ? c.ProjectedRectBounds(span, faceZ) : span);
        c.RemoveClip();
        if (c.Pen().Style() != Graphics::psClear) {
            // the outline alone; the ribbon over the area keeps the fill
            const TBrushStyle fill = c.Brush().Style();
            c.Brush().SetStyle(Graphics::bsClear);
            c.Polygon(face, 3);
            c.Brush().SetStyle(fill);
        }
    } else if (is3D)
        c.PolygonAtZ(quad, 3, faceZ);
    else
        c.Polygon(quad, 3);
}

// Finds the first point, in index order, whose symbol, position, line or area lies under the
// mouse, and returns -1 for none. A hit on a pointer also calls its click handler.
int TCustomSeries::PointIndexAt(int X, int Y)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || FirstValueIndex < 0)
        return -1;
    // In 3D the mouse position is first brought back to the series' front plane, because the point
    // pixels below are not projected.
    if (chart->View3D())
        chart->Canvas().UnprojectPoint(X, Y, StartZ);
    // With a clickable line the search starts one point early, so that the line coming in from
    // outside the visible range can be hit.
    const int start = std::max(0, FirstValueIndex - (clickableLine_ ? 1 : 0));
    // The visible range may date from before points were removed, so it is limited to the points
    // there are now.
    const int stop = std::min(LastValueIndex, PointCount() - 1);
    int px = 0, py = 0;
    for (int i = start; i <= stop; ++i) {
        const int x = PointPixelX(i), y = PointPixelY(i);
        if (pointer_->Visible() && IsPointerHit(i, x, y, X, Y)) {
            if (OnClickPointer)
                OnClickPointer(this, i, X, Y);
            return i;
        }
        if (x == X && y == Y)
            return i;
        // The first round has no previous pixel yet, and a null at either end means that there is
        // no line to hit.
        if (clickableLine_ && i > start && !IsNullPoint(i) && !IsNullPoint(i - 1)) {
            constexpr int tolerance = 3;
            bool hit;
            if (stairs_) {
                // The same corner DrawSegment uses, so the clickable path is the painted one.
                const TPoint corner = invertedStairs_ ? TPoint(px, y) : TPoint(x, py);
                hit = TeeProcs::PointNearLine(TPoint(X, Y), TPoint(px, py), corner, tolerance) ||
                      TeeProcs::PointNearLine(TPoint(X, Y), corner, TPoint(x, y), tolerance);
            } else
                hit = (drawLine_ || drawArea_) &&
                      TeeProcs::PointNearLine(TPoint(X, Y), TPoint(px, py), TPoint(x, y), tolerance);
            if (!hit && drawArea_) {
                const bool vertical = YMandatory();
                const TPoint quad[4] = {SeriesArea::OnOrigin(vertical, px, py, PointOriginPixel(i - 1)), {px, py}, {x, y},
                                        SeriesArea::OnOrigin(vertical, x, y, PointOriginPixel(i))};
                hit = TeeProcs::PolygonContainsPoint(quad, 3, TPoint(X, Y));
            }
            // A line or area belongs to the point it starts from: a click between points 4 and 5
            // returns 4.
            if (hit)
                return i - 1;
        }
        px = x;
        py = y;
    }
    return -1;
}

// Selects the pen for the legend symbol and returns the brush style to fill it with. The colour is
// passed by reference so that an override can replace it, as TAreaSeries does.
TBrushStyle TCustomSeries::SelectLegendSymbolPen(TColor &Color)
{
    if (ParentChart())
        ParentChart()->Canvas().AssignPenColor(Pen, Color);
    return BrushStyle;
}

void TCustomSeries::AdjustLegendSymbol(int, TColor &, TBrushStyle &Fill)
{
    if (!ParentChart())
        return;
    // the symbol's colour is in the canvas brush: an area may fill in a colour of its own
    TBrush &brush = ParentChart()->Canvas().Brush();
    TColor color = brush.Color();
    Fill = SelectLegendSymbolPen(color);
    brush.SetColor(color);
}

void TCustomSeries::PaintLegendSymbol(int ValueIndex, const TRect &R)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    // An index of -1 stands for the series as a whole rather than one of its points.
    TColor color = ValueIndex == -1 ? SeriesColor() : LegendItemColor(ValueIndex);
    // The middle of a rectangle near the int range's end, without adding the ends as ints.
    const int midY = int((static_cast<long long>(R.Top) + R.Bottom) / 2);
    if (pointer_->Visible()) {
        // The line goes first, so that the symbol lies over its middle.
        if (drawLine_) {
            SelectLegendSymbolPen(color);
            c.Line(R.Left, midY, R.Right, midY);
        }
        // A handler expects a real point, so the entry for the whole series asks about point 0.
        const TSeriesPointerStyle style =
            OnGetPointerStyle ? OnGetPointerStyle(this, std::max(0, ValueIndex)) : pointer_->Style();
        pointer_->PrepareCanvas(c, color);
        // The chart's own legend pen, if there is one, must come after PrepareCanvas to win over
        // the pointer's pen.
        if (auto *cc = dynamic_cast<TCustomChart *>(chart))
            if (TChartPen *p = cc->LegendSymbolPen())
                c.AssignPen(*p);
        Series::DrawPointerSymbol(c, *pointer_, R, color, style, drawLine_ && Pen.Visible());
        return;
    }
    // Without a line, or with an area, the symbol is the base's ordinary one.
    if (!drawLine_ || drawArea_) {
        TChartSeries::PaintLegendSymbol(ValueIndex, R);
        return;
    }
    SelectLegendSymbolPen(color);
    // in 3D the line is a ribbon: the box is filled as it is, in the brush the symbol selected
    if (chart->View3D())
        c.DrawRect(R);
    else {
        c.AssignPenColor(Pen, color);
        c.Line(R.Left, midY, R.Right, midY);
    }
}

void TCustomSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TCustomSeries *>(Source)) {
        clickableLine_ = s->clickableLine_;
        // The contents of the parts are copied, not the pointers, so each series keeps its own
        // objects and handlers.
        areaBrush_->Assign(s->areaBrush_.get());
        areaColor_ = s->areaColor_;
        areaLinesPen_->Assign(s->areaLinesPen_.get());
        colorEachLine_ = s->colorEachLine_;
        dark3D_ = s->dark3D_;
        drawArea_ = s->drawArea_;
        drawLine_ = s->drawLine_;
        invertedStairs_ = s->invertedStairs_;
        lineHeight_ = s->lineHeight_;
        pointer_->Assign(s->pointer_.get());
        // Written directly, not through SetStacked, so copying does not change the mode of other
        // series in the chart.
        stacked_ = s->stacked_;
        stairs_ = s->stairs_;
        outLine_->Assign(s->outLine_.get());
        shadow_->Assign(s->shadow_.get());
        transparency_ = s->transparency_;
        gradient_->Assign(s->gradient_.get());
    }
    TCustomLineSeries::CopyFrom(Source);
}

// ---------------------------------------------------------------------------------
// The published kinds

TLineSeries::TLineSeries(TComponent *AOwner) : TCustomSeries(AOwner)
{
    drawLine_ = true;
    SingleResultAsPoint = false;
    pointer_->SetVisible(false);
    DrawBetweenPoints = true;
}

TBrushStyle TLineSeries::SelectLegendSymbolPen(TColor &Color)
{
    if (ParentChart())
        ParentChart()->Canvas().AssignPenColor(Pen, Color);
    return BrushStyle;
}

THorizLineSeries::THorizLineSeries(TComponent *AOwner) : TLineSeries(AOwner)
{
    // Values now run along X, and the points are kept in ascending Y, so the line climbs the
    // chart. The order of X is free, as the values may go back and forth.
    MakeXMandatory();
    // Makes CalcVisibleRange return straight after the base's part, without widening the range.
    CalcVisiblePoints = false;
    XValues()->SetOrder(TeEngine::loNone);
    YValues()->SetOrder(TeEngine::loAscending);
}

// A mark beside its point takes up its whole width, so the margin follows the widest mark. The
// cast is needed because measuring is not a const method.
int THorizLineSeries::MarksOffset() const { return const_cast<THorizLineSeries *>(this)->MaxMarkWidth(); }

void THorizLineSeries::DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position)
{
    Marks.ZPosition = StartZ;
    const int x = PointPixelX(Index);
    // The mark goes to the side away from the origin: left for a point that lies left of it, right
    // otherwise.
    PlaceBeside(Marks, Position, x, PointPixelY(Index), x < PointOriginPixel(Index));
    TChartSeries::DrawMark(Index, Text, Position);
}

TPointSeries::TPointSeries(TComponent *AOwner) : TCustomSeries(AOwner)
{
    pointer_->SetVisible(true);
    drawArea_ = false;
    drawLine_ = false;
    clickableLine_ = false;
    // a point's mark sits right on its pointer
    Marks.SetKindCalloutLength(0);
}

void TPointSeries::SetColorEachPoint(bool v)
{
    TCustomSeries::SetColorEachPoint(v);
    // Drops a fixed symbol colour, which would hide the colours of the single points. Turning the
    // option off again does not bring it back here.
    if (v)
        pointer_->Brush()->SetColor(clDefault);
}

void TPointSeries::CopyFrom(TCustomChartElement *Source)
{
    TCustomSeries::CopyFrom(Source);
    // Must follow the base's copy, which may have brought the line or area flags of another kind
    // of source; a point series stays one whatever it copies.
    pointer_->SetVisible(true);
    drawArea_ = false;
    drawLine_ = false;
    clickableLine_ = false;
    // a point's mark sits right on its pointer
    Marks.Callout()->SetLength(0);
}

TAreaSeries::TAreaSeries(TComponent *AOwner) : TCustomSeries(AOwner)
{
    drawArea_ = true;
    drawLine_ = true;
    SingleResultAsPoint = false;
    pointer_->SetVisible(false);
    DrawBetweenPoints = true;
}

TMultiArea TAreaSeries::MultiArea() const
{
    // Modes other than the two stacked ones are reported as none.
    return stacked_ == Series::cssStack ? Series::maStacked : stacked_ == Series::cssStack100 ? Series::maStacked100 : Series::maNone;
}

void TAreaSeries::SetMultiArea(TMultiArea v)
{
    // Goes through SetStacked, so the related areas in the chart change with it.
    SetStacked(v == Series::maStacked ? Series::cssStack : v == Series::maStacked100 ? Series::cssStack100 : Series::cssNone);
}

// Areas stack only within one group, so groups 0 and 1 in one chart build two separate stacks.
// StackBelow and AssignZOrder both follow this answer.
bool TAreaSeries::StacksWith(TCustomSeries *Other) const
{
    auto *a = dynamic_cast<TAreaSeries *>(Other);
    return TCustomSeries::StacksWith(Other) && a && a->stackGroup_ == stackGroup_;
}

int TAreaSeries::PointOriginPixel(int Index) const
{
    // A chosen origin counts only while the area is not stacked; in a stack the foot is set by the
    // series below.
    if (useYOrigin_ && stacked_ != Series::cssStack && stacked_ != Series::cssStack100) {
        TChartAxis *a = MandatoryAxis();
        return a ? a->CalcPixel(yOrigin_) : 0;
    }
    return TCustomSeries::PointOriginPixel(Index);
}

double TAreaSeries::MandatoryExtreme(bool Smallest) const
{
    double r = TCustomSeries::MandatoryExtreme(Smallest);
    // Takes the origin into the limits, so that the axis reaches the line the area is filled to:
    // values from 5 to 9 with an origin of 2 give a smallest value of 2.
    if (useYOrigin_)
        r = Smallest ? std::min(r, yOrigin_) : std::max(r, yOrigin_);
    return r;
}

// Takes the depth of an earlier area in the same stack. Series before this one in the chart must
// therefore have theirs already; the first of a stack finds none and gets its own from
// TChartSeries, passing by the rule in TCustomSeries that ignores groups.
void TAreaSeries::AssignZOrder()
{
    TCustomAxisPanel *chart = ParentChart();
    if (chart && chart->View3D() && stacked_ != Series::cssNone) {
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            TChartSeries *s = chart->SeriesAt(i);
            if (s == this)
                break;
            auto *cs = dynamic_cast<TCustomSeries *>(s);
            if (cs && cs->Active() && StacksWith(cs)) {
                SetAutoZOrder(cs->AutoZOrder());
                return;
            }
        }
    }
    TChartSeries::AssignZOrder();
}

void TAreaSeries::CopyFrom(TCustomChartElement *Source)
{
    TCustomSeries::CopyFrom(Source);
    // Set again after the base's copy, which may have taken these flags from a line or point
    // series.
    drawArea_ = true;
    drawLine_ = true;
    if (auto *a = dynamic_cast<TAreaSeries *>(Source)) {
        yOrigin_ = a->yOrigin_;
        stackGroup_ = a->stackGroup_;
        useYOrigin_ = a->useYOrigin_;
    } else
        pointer_->SetVisible(false);
}

TBrushStyle TAreaSeries::SelectLegendSymbolPen(TColor &Color)
{
    // Changes the caller's colour too, so the symbol is filled in the area's own colour when it
    // has one.
    if (areaColor_ != clDefault)
        Color = areaColor_;
    if (ParentChart())
        ParentChart()->Canvas().AssignPenColor(*areaLinesPen_,
                                               areaLinesPen_->Color() == clDefault ? Color : areaLinesPen_->Color());
    return areaBrush_->Style();
}

void TAreaSeries::PaintLegendSymbol(int ValueIndex, const TRect &R)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    if (gradient_->Visible()) {
        // A gradient fills the whole symbol, so neither a picture nor a pointer is shown with it.
        gradient_->Draw(c, R);
        return;
    }
    // the symbol's brush is the area's as the symbol selected it; a picture fills it instead
    if (areaBrush_->HasImage()) {
        TColor color = ValueIndex == -1 ? SeriesColor() : LegendItemColor(ValueIndex);
        // Comes before the contrast brush because it may replace the colour that brush is built
        // from.
        SelectLegendSymbolPen(color);
        chart->SelectContrastBrush(color, *areaBrush_, chart->BackgroundColor());
    }
    TCustomSeries::PaintLegendSymbol(ValueIndex, R);
}

void THorizAreaSeries::DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position)
{
    Marks.ZPosition = StartZ;
    // Marks of a horizontal area stand to the right of the point, whichever side of the origin it
    // is on.
    PlaceBeside(Marks, Position, PointPixelX(Index), PointPixelY(Index), false);
    TChartSeries::DrawMark(Index, Text, Position);
}

THorizAreaSeries::THorizAreaSeries(TComponent *AOwner) : TAreaSeries(AOwner)
{
    // As with THorizLineSeries, values run along X and the points are ordered by Y. The gradient
    // is turned to run along the values as well.
    MakeXMandatory();
    XValues()->SetOrder(TeEngine::loNone);
    YValues()->SetOrder(TeEngine::loAscending);
    gradient_->SetDirection(TeCanvas::gdRightLeft);
}

// ---------------------------------------------------------------------------------

namespace Series {

// Makes the series classes known to the chart, each with the title it has in the gallery; the
// titles are passed by address.
void RegisterBasicSeries()
{
    Chart::RegisterStandardSeries(TeeClassOf<TLineSeries>(), &TeeConst::TeeMsg_GalleryLine);
    Chart::RegisterStandardSeries(TeeClassOf<TBarSeries>(), &TeeConst::TeeMsg_GalleryBar);
    Chart::RegisterStandardSeries(TeeClassOf<THorizBarSeries>(), &TeeConst::TeeMsg_HorizBar);
    Chart::RegisterStandardSeries(TeeClassOf<TAreaSeries>(), &TeeConst::TeeMsg_GalleryArea);
    Chart::RegisterStandardSeries(TeeClassOf<TPointSeries>(), &TeeConst::TeeMsg_GalleryPoint);
    Chart::RegisterSeriesClass(TeeClassOf<TPieSeries>(), &TeeConst::TeeMsg_GalleryPie,
                               &TeeConst::TeeMsg_GalleryStandard, 1);
    Chart::RegisterStandardSeries(TeeClassOf<TFastLineSeries>(), &TeeConst::TeeMsg_GalleryFastLine);
    Chart::RegisterSeriesClass(TeeClassOf<THorizLineSeries>(), &TeeConst::TeeMsg_HorizLine,
                               &TeeConst::TeeMsg_GalleryStandard, 1);
    Chart::RegisterSeriesClass(TeeClassOf<THorizAreaSeries>(), &TeeConst::TeeMsg_HorizArea,
                               &TeeConst::TeeMsg_GalleryStandard, 1);
}

} // namespace Series

// ---------------------------------------------------------------------------------
// Gallery sub-styles

namespace {
void ListNames(const std::function<void(const std::string &)> &Callback, std::initializer_list<const char *> names)
{
    // Normal comes first for each kind, so the names that follow count from 1, and choice 0 leaves
    // the series unchanged.
    Callback("Normal");
    for (const char *n : names)
        Callback(n);
}

void ShowMarks(TChartSeries &s)
{
    s.Marks.SetVisible(true);
    s.RepaintChart();
}
} // namespace

void TLineSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    // The position of a name here is the number in ApplyGalleryStyle, so Stairs is 1 and Outline
    // is 8. The two lists must be changed together.
    ListNames(Callback, {"Stairs", "Points", "Height", "Hollow", "Colors", "Marks", "No Border", "Outline"});
}

void TLineSeries::ApplyGalleryStyle(int Choice)
{
    switch (Choice) {
    case 1: SetStairs(true); break;
    case 2: Pointer()->SetVisible(true); break;
    case 3: SetLineHeight(5); break;
    case 4: SetLineBrush(Graphics::bsClear); break;
    case 5: SetColorEachPoint(true); break;
    case 6: ShowMarks(*this); break;
    case 7: Pen.SetVisible(false); break;
    case 8: OutLine()->SetVisible(true); break;
    default: break;
    }
}

void TPointSeries::SetupGalleryPreview(bool Enabled)
{
    TCustomSeries::SetupGalleryPreview(Enabled);
    TCustomAxisPanel *chart = ParentChart();
    // Small previews get smaller symbols: 4 in a chart less than 50 pixels wide, 6 otherwise or
    // without a chart.
    pointer_->SetBothSizes(chart && chart->Width() < 50 ? 4 : 6);
    // The second series of a preview shows triangles, so that it can be told from the first.
    if (chart && chart->SeriesCount() > 1 && chart->SeriesAt(1) == this)
        pointer_->SetStyle(Series::psTriangle);
}

void TPointSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    ListNames(Callback, {"Colors", "Marks", "Hollow", "No Border", "Gradient"});
    // These names take the numbers 6 to 13. They come last so that 1 to 5 mean the same for a
    // series that does not offer them.
    if (OffersPointerStyles())
        for (const char *n : {"Point 2D", "Triangle", "Star", "Circle", "Down Tri.", "Cross", "Diamond", "Hexagon"})
            Callback(n);
}

void TPointSeries::ApplyGalleryStyle(int Choice)
{
    TSeriesPointer *p = Pointer();
    switch (Choice) {
    case 1: SetColorEachPoint(true); break;
    case 2: ShowMarks(*this); break;
    case 3: p->Brush()->SetStyle(Graphics::bsClear); break;
    case 4: p->Pen()->SetVisible(false); break;
    case 5: p->Gradient()->SetVisible(true); break;
    default:
        // The same condition as in the list: a number that was not offered has no effect.
        if (!OffersPointerStyles())
            break;
        switch (Choice) {
        case 6: p->SetDraw3D(false); break;
        case 7: p->SetStyle(Series::psTriangle); break;
        case 8: p->SetStyle(Series::psStar); break;
        case 9:
            p->SetStyle(Series::psCircle);
            p->SetHorizSize(8);
            p->SetVertSize(8);
            break;
        case 10: p->SetStyle(Series::psDownTriangle); break;
        case 11: p->SetStyle(Series::psCross); break;
        case 12: p->SetStyle(Series::psDiamond); break;
        case 13: p->SetStyle(Series::psHexagon); break;
        default: break;
        }
    }
}

void TAreaSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    // Stairs is choice 1 and Gradient choice 9 in ApplyGalleryStyle, which relies on this order.
    ListNames(Callback, {"Stairs", "Marks", "Colors", "Hollow", "No Lines", "Stack", "Stack 100%", "Points", "Gradient"});
}

void TAreaSeries::ApplyGalleryStyle(int Choice)
{
    switch (Choice) {
    case 1: SetStairs(true); break;
    case 2: ShowMarks(*this); break;
    case 3: SetColorEachPoint(true); break;
    case 4: AreaChartBrush()->SetStyle(Graphics::bsClear); break;
    case 5: AreaLinesPen()->SetVisible(false); break;
    // This choice and the next can reach beyond this series, since the stacking mode is passed on
    // to related areas in the chart.
    case 6: SetMultiArea(Series::maStacked); break;
    case 7: SetMultiArea(Series::maStacked100); break;
    case 8: Pointer()->SetVisible(true); break;
    case 9: Gradient()->SetVisible(true); break;
    default: break;
    }
}
