/*
 * Gives a chart its mouse-driven helpers: tips with the text of a point's mark, a marker on the
 * nearest point, marks that can be dragged, rotation in 3D, and scrolling of an axis by arrows or
 * dragging. Mouse events arrive in ChartMouseNotify, where Kind 0 is a press, 1 a move and 2 a
 * release; tools that paint do so in ChartNotify at stage 0. Drags keep last_ and work with the
 * step since the previous event, and CancelMouse is set once a tool has used one. A dragged series
 * or axis can be freed meanwhile, so those tools listen for that.
 */
#include "chart/tools/TeeTools.h"

#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

TCustomChart *AsChart(TCustomAxisPanel *p) { return dynamic_cast<TCustomChart *>(p); }

bool UsesAxis(TChartSeries *s, TChartAxis *a) { return s->GetHorizAxis() == a || s->GetVertAxis() == a; }

} // namespace

// ================================================================ marks tip

TMarksTipTool::TMarksTipTool(TComponent *AOwner) : TTeeCustomToolSeries(AOwner)
{
    RecordDefaults();
}

std::optional<bool> TMarksTipTool::PropStored(std::string_view name) const
{
    // They live in the process: written when they differ from the process's first values.
    if (name == "HideDelay")
        return TeeTools::HintHidePause != 2500;
    if (name == "MouseDelay")
        return TeeTools::HintPause != 500;
    return TTeeCustomToolSeries::PropStored(name);
}

TMarksTipTool::~TMarksTipTool() = default;

std::chrono::steady_clock::time_point TMarksTipTool::Now() const
{
    return Clock ? Clock() : std::chrono::steady_clock::now();
}

void TMarksTipTool::StopTipTimer()
{
    // The timer is switched off and kept, not freed: TipTick calls this from inside the timer's
    // own callback, and the next tip uses the timer again.
    if (tipTimer_)
        tipTimer_->SetEnabled(false);
}

// Shows a waiting tip once its pause is over, and hides a shown one once its time is up.
void TMarksTipTool::TipTick()
{
    // The time is read once for both tests, so a tip shown in this tick is not hidden in it. With
    // delays of 500 and 2500 ms and a tick 520 ms after the wait began, the tip shows there and
    // goes at the first tick from 3020 ms on.
    const auto now = Now();
    if (tipState_ == TipState::Waiting && now >= showAt_) {
        if (!tip_)
            tip_ = std::make_unique<THintWindow>(nullptr);
        tip_->ActivateHint(tipRect_, tipText_);
        tipState_ = TipState::Shown;
        if (HideDelay() <= 0) {
            StopTipTimer();
            return;
        }
        hideAt_ = now + std::chrono::milliseconds(HideDelay());
    }
    if (tipState_ == TipState::Shown && HideDelay() > 0 && now >= hideAt_) {
        if (tip_)
            tip_->ReleaseHandle();
        // The chart's hint text is left in place. While the mouse stays on the same point,
        // ChartMouseNotify finds the same text there and does not start the tip again.
        tipState_ = TipState::Idle;
        StopTipTimer();
    }
}

TCustomAxisPanel *TMarksTipTool::Chart() const { return Series() ? Series()->ParentChart() : chart_; }

void TMarksTipTool::SetMouseAction(TeeTools::TMarkToolMouseAction v)
{
    action_ = v;
    CancelTip();
}

void TMarksTipTool::SetActive(bool v)
{
    TTeeCustomToolSeries::SetActive(v);
    if (!v)
        CancelTip();
}

void TMarksTipTool::CancelTip()
{
    TCustomAxisPanel *c = Chart();
    if (!c)
        return;
    if (OnCancelHint)
        OnCancelHint(this);
    // The hint is set when the wait begins, not when the window appears, and has to be read before
    // it is cleared. Going Idle with the timer off is what stops a tip that is still waiting.
    const bool had = !c->Hint().empty();
    c->SetHint("");
    if (had && tip_)
        tip_->ReleaseHandle();
    tipState_ = TipState::Idle;
    StopTipTimer();
}

void TMarksTipTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TMarksTipTool *>(Source)) {
        action_ = t->action_;
        style_ = t->style_;
    }
    TTeeCustomToolSeries::CopyFrom(Source);
}

std::string TMarksTipTool::TipText(TChartSeries *S, int Index)
{
    std::string text;
    {
        // The text comes from the series' own marks, with the tool's style lent to them for a
        // moment. Repainting is off meanwhile, as a style change could ask for one. The guard
        // gives the style back at the end of this block, also on an exception, so OnGetText
        // already sees the series as it was.
        TCustomAxisPanel *c = Chart();
        const bool oldRepaint = c->AutoRepaint;
        const TSeriesMarksStyle oldStyle = S->Marks.Style();
        c->AutoRepaint = false;
        TOnExit back([&] {
            S->Marks.SetStyle(oldStyle);
            c->AutoRepaint = oldRepaint;
        });
        S->Marks.SetStyle(style_);
        text = S->MarkText(Index);
    }
    if (OnGetText)
        OnGetText(this, text);
    return text;
}

ITipCollector *TMarksTipTool::TipCollector() const
{
    TCustomAxisPanel *c = Chart();
    return c ? dynamic_cast<ITipCollector *>(&c->Canvas()) : nullptr;
}

void TMarksTipTool::ChartNotify(int Stage)
{
    TTeeCustomToolSeries::ChartNotify(Stage);
    ITipCollector *collector = Stage == 0 ? TipCollector() : nullptr;
    if (!collector)
        return;
    TCustomAxisPanel *c = Chart();
    const auto collect = [this, collector](TChartSeries *S) {
        // A first index below zero is raised to 0, and a last index of -1 gives no tips at all. A
        // series named Sales files its point 4 under Sales_4.
        for (int i = std::max(0, S->FirstValueIndex); i <= S->LastValueIndex && i < S->Count(); ++i)
            collector->AddTip(S->NameOrDefault() + "_" + std::to_string(i), TipText(S, i));
    };
    if (Series())
        collect(Series());
    else
        for (int i = 0; i < c->SeriesCount(); ++i)
            collect(c->SeriesAt(i));
}

void TMarksTipTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    TTeeCustomToolSeries::ChartMouseNotify(Kind, Button, Shift, X, Y);
    TCustomAxisPanel *c = Chart();
    // A canvas that collects the tips has them all already.
    if (!c || TipCollector())
        return;
    if (!((Kind == 1 && action_ == TeeTools::mtmMove) || (Kind == 0 && action_ == TeeTools::mtmClick)))
        return;
    TChartSeries *hit = nullptr;
    int index = -1;
    if (Series()) {
        index = Series()->PointIndexAt(X, Y);
        hit = Series();
    } else {
        for (int i = c->SeriesCount() - 1; i >= 0 && index == -1; --i) {
            TChartSeries *s = c->SeriesAt(i);
            if (s->Active()) {
                index = s->PointIndexAt(X, Y);
                hit = s;
            }
        }
    }
    // Index -1 is no point at all, whatever a series answered.
    if (index < 0 || !hit || index >= hit->Count()) {
        // The hint belongs to the chart and is shared by its marks tip tools. With another one
        // present this tool does not cancel, or it would wipe a tip that the other has just put
        // up.
        bool another = false;
        for (int i = 0; i < c->Tools().Count(); ++i)
            another = another || (c->Tools().ToolAt(i) != this && dynamic_cast<TMarksTipTool *>(c->Tools().ToolAt(i)));
        if (!another)
            CancelTip();
        return;
    }
    const std::string text = TipText(hit, index);
    // The same text means its tip is already waiting, shown or timed out. Starting over on each
    // move would push showAt_ ahead, and the tip might never appear.
    if (text == c->Hint())
        return;
    if (tip_)
        tip_->ReleaseHandle();
    c->SetShowHint(true);
    c->SetHint(text);
    if (!tip_)
        tip_ = std::make_unique<THintWindow>(nullptr);
    TRect r = tip_->CalcHintRect(300, text);
    const TPoint at = c->ClientToScreen(TPoint(X, Y + 20));
    // The measured rectangle gives just the size; the place is 20 pixels below the mouse. If that
    // is (500, 400) on the screen and the text measures 60 by 18, the tip gets (500, 400, 560,
    // 418).
    tipRect_ = TRect(at.X, at.Y, at.X + r.Right - r.Left, at.Y + r.Bottom - r.Top);
    tipText_ = text;
    // The tip waits MouseDelay (the mouse may only be passing) and then stays HideDelay.
    tipState_ = TipState::Waiting;
    showAt_ = Now() + std::chrono::milliseconds(std::max(0, MouseDelay()));
    if (!tipTimer_) {
        tipTimer_ = std::make_unique<TTimer>(nullptr);
        tipTimer_->SetEnabled(false);
        tipTimer_->SetInterval(50);
        tipTimer_->SetOnTimer([this](TObject *) { TipTick(); });
    }
    // Called directly so that a delay of 0 shows the tip at once instead of at the first tick.
    TipTick();
    if (tipState_ != TipState::Idle && !(tipState_ == TipState::Shown && HideDelay() <= 0))
        tipTimer_->SetEnabled(true);
}

// ================================================================ nearest point

TNearestTool::TNearestTool(TComponent *AOwner)
    : TTeeCustomToolSeries(AOwner), linePen_(std::make_unique<TChartPen>([this](TObject *) { RepaintChart(); }))
{
    Brush.SetStyle(Graphics::bsClear);
    Brush.RecordDefaults();
    Pen.SetStyle(Graphics::psDot);
    Pen.SetColor(clWhite);
    Pen.RecordDefaults();
    linePen_->RecordDefaults();
    RecordDefaults();
}

std::optional<bool> TNearestTool::PropStored(std::string_view name) const
{
    // The line pen's visibility, stored with the pen.
    if (name == "DrawLine")
        return false;
    return TTeeCustomToolSeries::PropStored(name);
}

TNearestTool::~TNearestTool() = default;

void TNearestTool::SetStyle(TeeTools::TNearestToolStyle v)
{
    if (style_ != v) {
        style_ = v;
        RepaintChart();
    }
}

void TNearestTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TNearestTool *>(Source)) {
        fullRepaint_ = t->fullRepaint_;
        linePen_->Assign(t->linePen_.get());
        size_ = t->size_;
        style_ = t->style_;
    }
    TTeeCustomToolSeries::CopyFrom(Source);
}

int TNearestTool::NearestPoint(TChartSeries *Series, int X, int Y, bool IncludeNulls)
{
    if (!Series || Series->Count() == 0)
        return -1;
    // The series' own hit test goes first: the mouse may be inside a wide shape while the position
    // of another point is closer. IncludeNulls has no say here.
    const int own = Series->PointIndexAt(X, Y);
    if (own >= 0 && own < Series->Count())
        return own;
    TCustomAxisPanel *chart = Series->ParentChart();
    const int first = std::max(Series->FirstValueIndex, 0);
    int last = Series->LastValueIndex;
    if (last < 0 || last >= Series->Count())
        last = Series->Count() - 1;
    // Points 10000 pixels or more away are not chosen, and with none nearer the answer is -1.
    int best = 10000, answer = -1;
    for (int i = first; i <= last; ++i) {
        if (!IncludeNulls && Series->IsNullPoint(i))
            continue;
        TPoint p = Series->PointPixelPosition(i);
        if (!Series->HasZValues && chart && !TeCanvas::XYInRect(p.X, p.Y, chart->ChartRect))
            continue;
        // Distances are rounded to whole pixels and a tie keeps the lower index: 5.2 and 4.9 both
        // become 5, so the first of the two stays. The factors are doubles, which keeps the
        // squares from overflowing an int.
        const int d = static_cast<int>(std::nearbyint(std::sqrt(double(X - p.X) * (X - p.X) + double(Y - p.Y) * (Y - p.Y))));
        if (d < best) {
            best = d;
            answer = i;
        }
    }
    return answer;
}

void TNearestTool::PaintHint()
{
    TChartSeries *s = Series();
    // Point comes from an earlier mouse move and points may have been deleted since, so it is
    // checked again at each paint.
    if (!chart_ || !s || !s->Active() || Point < 0 || Point >= s->Count())
        return;
    TCanvas3D &c = chart_->Canvas();
    c.AssignPen(Pen);
    const TPoint p = s->PointPixelPosition(Point);
    const int z = s->StartZ;
    const bool in3D = chart_->View3D();
    const int S = TeeTools::SafePixels(size_);
    if (style_ != TeeTools::hsNone) {
        c.AssignBrushColor(Brush, clBlack);
        c.SetBackgroundMode(cbmTransparent);
        const TRect sq(p.X - S, p.Y - S, p.X + S, p.Y + S);
        switch (style_) {
        case TeeTools::hsCircle:
            if (in3D)
                c.EllipseRectAtZ(sq, z);
            else
                c.DrawEllipseRect(sq);
            break;
        case TeeTools::hsRectangle:
            if (in3D)
                c.RectangleAtZ(sq, z);
            else
                c.DrawRect(sq);
            break;
        case TeeTools::hsDiamond: {
            // Top, right, bottom, left: around (100, 100) with S = 10 that is (100, 90), (110,
            // 100), (100, 110) and (90, 100).
            const TPoint d[4] = {TPoint(p.X, p.Y - S), TPoint(p.X + S, p.Y), TPoint(p.X, p.Y + S), TPoint(p.X - S, p.Y)};
            c.PolygonAtZ(d, 3, in3D ? z : 0);
            break;
        }
        case TeeTools::hsSeries: {
            // The series draws the point once more with the tool's pen lent to it, so the marker
            // takes the point's own shape. A copy of the series' pen is kept to give it back, also
            // when DrawPoint throws.
            TChartPen saved;
            saved.Assign(&s->Pen);
            TOnExit back([&] { s->Pen.Assign(&saved); });
            const bool oldRepaint = chart_->AutoRepaint;
            chart_->AutoRepaint = false;
            TOnExit repaint([&] { chart_->AutoRepaint = oldRepaint; });
            s->Pen.Assign(&Pen);
            s->DrawPoint(Point);
            break;
        }
        default:
            break;
        }
    }
    if (DrawLine()) {
        c.AssignPen(*linePen_);
        if (in3D)
            c.LineAtZ(Mouse.X, Mouse.Y, p.X, p.Y, z);
        else
            c.Line(Mouse.X, Mouse.Y, p.X, p.Y);
    }
}

void TNearestTool::ChartNotify(int Stage)
{
    TTeeCustomToolSeries::ChartNotify(Stage);
    if (Stage == 0) {
        PaintHint();
    } else if (Stage == 5) {
        Point = -1;
        RepaintChart();
    }
}

void TNearestTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    TTeeCustomToolSeries::ChartMouseNotify(Kind, Button, Shift, X, Y);
    if (Kind != 1 || !Series())
        return;
    // Point may become -1, and OnChange is called on every move all the same, also when the
    // nearest point did not change.
    Point = NearestPoint(Series(), X, Y, false);
    Mouse = TPoint(X, Y);
    if (OnChange)
        OnChange(this);
    // The chart is drawn through a buffer, so the marker always comes with a repaint.
    RepaintChart();
}

// ================================================================ drag marks

TDragMarksTool::TDragMarksTool(TComponent *AOwner) : TTeeCustomToolSeries(AOwner) { RecordDefaults(); }

TDragMarksTool::~TDragMarksTool() { ReleaseDragged(); }

// The series being dragged can be freed by its owner mid-drag: it tells the tool, which
// then ends the drag instead of moving marks of a series that is gone.
void TDragMarksTool::HoldDragged(TChartSeries *S)
{
    if (series_ == S)
        return;
    ReleaseDragged();
    series_ = S;
    if (S)
        S->FreeNotification(this);
}

void TDragMarksTool::ReleaseDragged()
{
    TChartSeries *s = std::exchange(series_, nullptr);
    index_ = -1;
    // The series the tool is set to keeps the link it has for that.
    if (s && s != Series())
        s->RemoveFreeNotification(this);
}

void TDragMarksTool::SetSeries(TChartSeries *s)
{
    TTeeCustomToolSeries::SetSeries(s);
    // Setting another series drops the link of the old one, which may be the dragged one.
    if (series_)
        series_->FreeNotification(this);
}

void TDragMarksTool::Notification(TComponent *AComponent, TOperation Operation)
{
    TTeeCustomToolSeries::Notification(AComponent, Operation);
    // The series is on its way out, so both fields are just cleared; with index_ at -1 the next
    // move looks for marks again instead of dragging.
    if (Operation == TOperation::opRemove && AComponent == series_) {
        series_ = nullptr;
        index_ = -1;
    }
}

bool TDragMarksTool::FindMark(int X, int Y, TChartSeries *&S, int &Index)
{
    // S and Index are written only on a hit. Without a series set on the tool the last series is
    // asked first, so it wins where marks overlap.
    const auto look = [&](TChartSeries *s) {
        if (!s->Active() || !s->Marks.Visible())
            return false;
        const int i = s->MarkIndexAt(X, Y);
        if (i < 0)
            return false;
        S = s;
        Index = i;
        return true;
    };
    if (Series())
        return look(Series());
    if (!chart_)
        return false;
    for (int i = chart_->SeriesCount() - 1; i >= 0; --i)
        if (look(chart_->SeriesAt(i)))
            return true;
    return false;
}

void TDragMarksTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    TTeeCustomToolSeries::ChartMouseNotify(Kind, Button, Shift, X, Y);
    if (!chart_)
        return;
    if (Kind == 0) {
        TChartSeries *s = nullptr;
        int i = -1;
        if (FindMark(X, Y, s, i)) {
            HoldDragged(s);
            index_ = i;
            last_ = TPoint(X, Y);
            // Kept for OnDraggingMark, which reports the button that began the drag. Any button
            // can begin one, and any release ends it.
            button_ = TMouseButton(Button);
            chart_->CancelMouse = true;
        }
    } else if (Kind == 1) {
        if (index_ == -1 || !series_) {
            TChartSeries *s = nullptr;
            int i = -1;
            if (FindMark(X, Y, s, i)) {
                chart_->SetCursor(crHandPoint);
                chart_->CancelMouse = true;
            }
            return;
        }
        // Without a stored position nothing moves and last_ stays, so a later move that finds one
        // makes up the whole way.
        TSeriesMarkPosition *p = series_->Marks.Positions.PositionAt(index_);
        if (!p)
            return;
        // The mark and its ArrowTo point shift by the same step, so they keep their distance. From
        // last_ (50, 40) to (53, 38) that is 3 pixels right and 2 up.
        const int dx = X - last_.X, dy = Y - last_.Y;
        p->Custom = true;
        p->Left += dx;
        p->Top += dy;
        p->ArrowToX += dx;
        p->ArrowToY += dy;
        last_ = TPoint(X, Y);
        chart_->CancelMouse = true;
        RepaintChart();
        if (OnDraggingMark)
            OnDraggingMark(this, index_, button_, TShiftState::FromBits(std::uint64_t(Shift)), X, Y);
    } else if (Kind == 2) {
        if (index_ != -1 && OnDraggedMark)
            OnDraggedMark(this, index_, TMouseButton(Button), TShiftState::FromBits(std::uint64_t(Shift)), X, Y);
        ReleaseDragged();
    }
}

// ================================================================ rotate

TRotateTool::TRotateTool(TComponent *AOwner) : TTeeCustomTool(AOwner)
{
    // With the pen hidden a drag turns the chart itself; a visible pen makes ChartMouseNotify hold
    // back repaints and draw a wire box instead.
    Pen.SetVisible(false);
    Pen.SetColor(clWhite);
    Pen.SetMode(Graphics::pmXor);
    Pen.RecordDefaults();
    RecordDefaults();
}

TRotateTool::~TRotateTool() = default;

void TRotateTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TRotateTool *>(Source)) {
        button_ = t->button_;
        inertia_ = t->inertia_;
        inverted_ = t->inverted_;
        speed_ = t->speed_;
        style_ = t->style_;
    }
    TTeeCustomTool::CopyFrom(Source);
}

void TRotateTool::ApplySteps()
{
    if (!chart_)
        return;
    TView3DOptions *o = chart_->View3DOptions();
    o->SetOrthogonal(false);
    const double r = rotStep_, e = elevStep_;
    if (chart_->Canvas().DrawsInTrue3D()) {
        // On a true 3D canvas both angles go round: 355 + 10 becomes 5 and 5 - 10 becomes 355. One
        // turn is added or taken off, which is enough while a step stays below 360 degrees.
        const auto wrap = [](double a) { return a > 360 ? a - 360 : a < 0 ? a + 360 : a; };
        if (style_ != TeeTools::rsElevation)
            o->SetRotationValue(wrap(o->RotationValue() + r));
        if (style_ != TeeTools::rsRotation)
            o->SetElevationValue(wrap(o->ElevationValue() + e));
        return;
    }
    if (style_ != TeeTools::rsElevation && r != 0) {
        double v = o->RotationValue() + r;
        if (r > 0 && v > 360)
            v -= 360;
        if (r < 0 && v < 0)
            v += 360;
        o->SetRotationValue(v);
    }
    // On other canvases the elevation stops at a limit instead of going round, and just the limit
    // in the direction of the step is applied: 350 + 20 gives 360, and 275 - 10 gives 270. The
    // rotation above still wraps.
    if (style_ != TeeTools::rsRotation && e != 0) {
        double v = o->ElevationValue() + e;
        if (e > 0)
            v = std::min(v, 360.0);
        else
            v = std::max(v, 270.0);
        o->SetElevationValue(v);
    }
}

void TRotateTool::DrawWireBox()
{
    if (!chart_)
        return;
    TCanvas3D &c = chart_->Canvas();
    c.Brush().SetStyle(Graphics::bsClear);
    c.AssignPen(Pen);
    const TRect r = chart_->ChartRect;
    const int d = chart_->Width3D;
    c.RectangleAtZ(r, 0);
    c.RectangleAtZ(r, d);
    c.DepthLine(r.Left, r.Top, 0, d);
    c.DepthLine(r.Right, r.Top, 0, d);
    c.DepthLine(r.Left, r.Bottom, 0, d);
    c.DepthLine(r.Right, r.Bottom, 0, d);
}

void TRotateTool::Tick()
{
    // The timer rests while the steps are applied, so a slow repaint does not pile up ticks.
    // During a drag it stays off until the release starts it again.
    if (timer_)
        timer_->SetEnabled(false);
    if (!dragging_) {
        ApplySteps();
        if (timer_)
            timer_->SetEnabled(true);
    }
}

void TRotateTool::ChartNotify(int Stage)
{
    TTeeCustomTool::ChartNotify(Stage);
    if (inertia_ <= 0)
        return;
    const auto small = [](double s) { return std::abs(s) <= 0.01; };
    if (small(rotStep_) && small(elevStep_)) {
        if (timer_)
            timer_->SetEnabled(false);
        return;
    }
    // Beyond 100 the spin would grow instead of decaying.
    const double c = (100 - std::min(inertia_, 100)) * 0.001;
    // The spin slows here and not in Tick, on each notification whatever its stage. With inertia
    // 80, c is 0.02 and a step of 5 becomes 4.9; with 100, c is 0 and the spin goes on. A step of
    // 0.01 or less becomes 0, and once both are that small the timer is stopped above.
    rotStep_ = small(rotStep_) ? 0 : rotStep_ - rotStep_ * c;
    elevStep_ = small(elevStep_) ? 0 : elevStep_ - elevStep_ * c;
}

void TRotateTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    TTeeCustomTool::ChartMouseNotify(Kind, Button, Shift, X, Y);
    if (!chart_)
        return;
    if (Kind == 0) {
        if (TMouseButton(Button) != button_)
            return;
        if (timer_)
            timer_->SetEnabled(false);
        dragging_ = true;
        first_ = true;
        last_ = TPoint(X, Y);
        if (cursor_ != 0) {
            savedCursor_ = chart_->Cursor();
            chart_->SetCursor(cursor_);
        }
        chart_->CancelMouse = true;
    } else if (Kind == 1 && dragging_) {
        // Speed 50 gives the factor 1, 100 gives 1.5 and 0 gives 0.5.
        const double f = (speed_ - 50) * 0.01 + 1;
        const int w = std::max(1, chart_->Width()), h = std::max(1, chart_->Height());
        // Dragging across the full width or height turns the chart 90 degrees at speed 50: 40
        // pixels to the right on a width of 400 give 9 degrees. Y is subtracted the other way
        // round so that moving up gives a positive step.
        rotStep_ = (X - last_.X) * 90.0 / w * f;
        elevStep_ = (last_.Y - Y) * 90.0 / h * f;
        if (inverted_) {
            rotStep_ = -rotStep_;
            elevStep_ = -elevStep_;
        }
        // Done on the first move only; after it AutoRepaint is already false, and saving it again
        // would lose the chart's own setting.
        if (Pen.Visible() && first_) {
            savedRepaint_ = chart_->AutoRepaint;
            chart_->AutoRepaint = false;
        }
        first_ = false;
        chart_->SetView3D(true);
        ApplySteps();
        last_ = TPoint(X, Y);
        chart_->CancelMouse = true;
        if (Pen.Visible())
            DrawWireBox();
        if (OnRotate)
            OnRotate(this);
    } else if (Kind == 2 && dragging_) {
        dragging_ = false;
        if (Pen.Visible()) {
            chart_->AutoRepaint = savedRepaint_;
            chart_->Invalidate();
        }
        // rotStep_ and elevStep_ keep their last values after the drag, and Tick goes on applying
        // them as the spin.
        if (inertia_ > 0) {
            if (!timer_) {
                timer_ = std::make_unique<TTimer>(nullptr);
                timer_->SetOnTimer([this](TObject *) { Tick(); });
            }
            timer_->SetInterval(1);
            timer_->SetEnabled(true);
        }
        if (cursor_ != 0)
            chart_->SetCursor(savedCursor_);
    }
}

// ================================================================ axis tools

void TAxisToolBase::DefineProperties(TFiler *Filer)
{
    TTeeCustomToolAxis::DefineProperties(Filer);
    // The number is only noted while reading, since the chart or its axes may not be complete yet;
    // Loaded turns it into an axis.
    Filer->DefineProperty(
        "AxisID",
        [this](TReader &R) {
            // Out of the axis list's range (or of int's) means no axis at all.
            const std::int64_t v = R.ReadInteger();
            pendingAxis_ = (v >= 0 && v <= 1000000) ? int(v) : -1;
        },
        [this](TWriter &W) { W.WriteInteger(AxisID()); }, AxisID() >= 0);
}

void TAxisToolBase::Loaded()
{
    TTeeCustomToolAxis::Loaded();
    // An index past the chart's axes is dropped without an error, and the tool keeps the axis it
    // had. The pending value is then cleared, so it is applied once.
    if (pendingAxis_ >= 0 && ParentChart() && pendingAxis_ < ParentChart()->Axes().Count())
        SetAxisID(pendingAxis_);
    pendingAxis_ = -1;
}

TAxisArrowTool::TAxisArrowTool(TComponent *AOwner) : TAxisToolBase(AOwner) { RecordDefaults(); }

void TAxisArrowTool::SetPosition(TeeTools::TAxisArrowToolPosition v)
{
    if (position_ != v) {
        position_ = v;
        RepaintChart();
    }
}

int TAxisArrowTool::ClickedArrow(int X, int Y) const
{
    TChartAxis *a = Axis();
    if (!a)
        return -1;
    const int across = a->Horizontal() ? Y : X;
    const int along = a->Horizontal() ? X : Y;
    // A hit lies within 2 pixels of the axis line and strictly inside the arrow: with first = 100
    // and length = 16, positions 101 to 115 answer 0. On an axis too short for both arrows the
    // start wins.
    if (std::abs(across - a->PosAxis) >= 3)
        return -1;
    const int first = a->IStartPos(), last = a->IEndPos(), length = TeeTools::SafePixels(length_);
    if (position_ != TeeTools::aaEnd && first < along && along < first + length)
        return 0;
    if (position_ != TeeTools::aaStart && last - length < along && along < last)
        return 1;
    return -1;
}

void TAxisArrowTool::ScrollBy(double Delta)
{
    TChartAxis *a = Axis();
    auto *chart = AsChart(chart_);
    if (!a || !chart)
        return;
    // The handler is asked before anything moves and sees the limits the axis would get; a refusal
    // leaves the opposite axis alone too.
    if (chart->OnAllowScroll) {
        double mn = a->Minimum() + Delta, mx = a->Maximum() + Delta;
        bool allow = true;
        chart->OnAllowScroll(a, mn, mx, allow);
        if (!allow)
            return;
    }
    a->ShiftRange(false, Delta);
    // A series tied to both horizontal or both vertical axes needs the opposite axis moved by the
    // same Delta, or its two scales would drift apart. An axis other than the four standard ones
    // has no opposite here.
    bool both = false;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries *s = chart->SeriesAt(i);
        if (!UsesAxis(s, a))
            continue;
        both = both || (a->Horizontal() ? s->HorizAxis() == TeEngine::aBothHorizAxis
                                        : s->VertAxis() == TeEngine::aBothVertAxis);
    }
    if (both) {
        TChartAxis *other = a == chart->BottomAxis() ? chart->TopAxis()
                            : a == chart->TopAxis()  ? chart->BottomAxis()
                            : a == chart->LeftAxis() ? chart->RightAxis()
                            : a == chart->RightAxis() ? chart->LeftAxis()
                                                      : nullptr;
        if (other)
            other->ShiftRange(false, Delta);
    }
    if (chart->OnScroll)
        chart->OnScroll(chart);
}

void TAxisArrowTool::ChartNotify(int Stage)
{
    TAxisToolBase::ChartNotify(Stage);
    TChartAxis *a = Axis();
    if (Stage != 0 || !a || !chart_)
        return;
    TCanvas3D &c = chart_->Canvas();
    c.AssignBrush(Brush, Brush.Color());
    c.AssignPen(Pen);
    // An axis on the other side of a 3D chart has its arrows drawn at the back, at depth Width3D.
    const int z = (chart_->View3D() && a->OtherSide()) ? chart_->Width3D : 0;
    const auto pt = [&](int along) { return a->Horizontal() ? TPoint(along, a->PosAxis) : TPoint(a->PosAxis, along); };
    const int first = a->IStartPos(), last = a->IEndPos(), length = TeeTools::SafePixels(length_);
    const int head = TeeTools::SafePixels(headWidth_);
    if (position_ != TeeTools::aaEnd)
        c.Arrow(true, pt(first + length), pt(first), head, head, z, sizePercent_);
    if (position_ != TeeTools::aaStart)
        c.Arrow(true, pt(last - length), pt(last), head, head, z, sizePercent_);
}

void TAxisArrowTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    TAxisToolBase::ChartMouseNotify(Kind, Button, Shift, X, Y);
    TChartAxis *a = Axis();
    if (!a || !a->Visible() || !chart_)
        return;
    const int arrow = ClickedArrow(X, Y);
    if (arrow == -1)
        return;
    if (Kind == 1) {
        chart_->SetCursor(crHandPoint);
        chart_->CancelMouse = true;
    } else if (Kind == 0 && scrollPercent_ != 0) {
        // The step is a share of the visible range: for 0 to 200 and 10 percent it is 20. The
        // start arrow raises the limits by it and the end arrow lowers them, unless
        // scrollInverted_ swaps the two.
        double d = (a->Maximum() - a->Minimum()) * scrollPercent_ / 100.0;
        if (scrollInverted_)
            d = -d;
        ScrollBy(arrow == 0 ? d : -d);
        chart_->CancelMouse = true;
        if (OnClick)
            OnClick(this, arrow == 0);
    }
}

TAxisScrollTool::TAxisScrollTool(TComponent *AOwner) : TAxisToolBase(AOwner) { RecordDefaults(); }

TAxisScrollTool::~TAxisScrollTool()
{
    // The chart would otherwise go on calling a freed tool. One that is being destroyed itself is
    // left alone.
    if (chart_ && !chart_->IsDestroying())
        chart_->RemoveListener(this);
}

// A listener of its chart, which tells it when an axis is freed: the drag may be on any
// axis, not only the one the tool acts on.
void TAxisScrollTool::SetParentChart(TCustomAxisPanel *Value)
{
    TCustomAxisPanel *old = chart_;
    if (old != Value && old && !old->IsDestroying())
        old->RemoveListener(this);
    // An axis dragged on the old chart is not this chart's, and the old one no longer tells
    // of its end.
    if (old != Value)
        dragging_ = nullptr;
    TAxisToolBase::SetParentChart(Value);
    if (old != Value && Value && !Value->IsDestroying())
        TeeProcs::AddToListOnce(Value->Listeners, this);
}

void TAxisScrollTool::TeeEvent(TTeeEvent &Event)
{
    if (auto *e = dynamic_cast<TTeeAxisFreedEvent *>(&Event); e && e->Axis && e->Axis == dragging_)
        dragging_ = nullptr;
}

TChartAxis *TAxisScrollTool::AxisAt(int X, int Y)
{
    // With an axis set on the tool just that one can be grabbed; otherwise it is the first visible
    // axis under the mouse, depth axes left out.
    if (Axis())
        return (Axis()->Visible() && Axis()->ContainsPoint(X, Y)) ? Axis() : nullptr;
    if (!chart_)
        return nullptr;
    for (int i = 0; i < chart_->Axes().Count(); ++i) {
        TChartAxis *a = chart_->Axes().AxisAt(i);
        if (a->Visible() && !a->IsDepthAxis() && a->ContainsPoint(X, Y))
            return a;
    }
    return nullptr;
}

void TAxisScrollTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    TAxisToolBase::ChartMouseNotify(Kind, Button, Shift, X, Y);
    if (!Active() || !chart_)
        return;
    if (Kind == 0) {
        dragging_ = AxisAt(X, Y);
        last_ = TPoint(X, Y);
        if (dragging_)
            chart_->CancelMouse = true;
    } else if (Kind == 1) {
        if (!dragging_) {
            if (AxisAt(X, Y)) {
                chart_->SetCursor(crHandPoint);
                chart_->CancelMouse = true;
            }
            return;
        }
        TChartAxis *a = dragging_;
        // The signs make the chart follow the mouse. On a horizontal axis from 0 to 100, 200
        // pixels long, going from x = 50 to 60 gives p = -10 and a shift of -5, so the range
        // becomes -5 to 95. Pixels grow downwards, so a vertical axis turns the sign once more; an
        // inverted axis and scrollInverted_ each turn it again.
        int p = a->Horizontal() ? last_.X - X : last_.Y - Y;
        if (a->Inverted())
            p = -p;
        if ((!a->Horizontal() && !scrollInverted_) || (a->Horizontal() && scrollInverted_))
            p = -p;
        const auto shift = [p](TChartAxis *ax) {
            // Each axis scales p by its own range and length, so axes with different scales move
            // alike on the screen. A length of 0 would divide by zero.
            if (ax->IAxisSize() == 0)
                return;
            ax->ShiftRange(false, (ax->Maximum() - ax->Minimum()) * p / ax->IAxisSize());
        };
        shift(a);
        for (int i = 0; i < chart_->Axes().Count(); ++i) {
            TChartAxis *o = chart_->Axes().AxisAt(i);
            // The dragged axis was shifted above and must not be shifted twice.
            if (o == a || o->Horizontal() != a->Horizontal() || o->IsDepthAxis())
                continue;
            bool shared = false;
            for (int k = 0; k < chart_->SeriesCount() && !shared; ++k)
                shared = UsesAxis(chart_->SeriesAt(k), a) && UsesAxis(chart_->SeriesAt(k), o);
            if (shared)
                shift(o);
        }
        last_ = TPoint(X, Y);
        chart_->CancelMouse = true;
        chart_->Invalidate();
    } else if (Kind == 2) {
        dragging_ = nullptr;
    }
}
