/*
 * Four independent chart tools. The image and clip tools act on numbered notifications: one
 * stretches a picture over the area of its series or axes, the other sets and lifts a clipping
 * rectangle for its series. The animation tool runs a blocking loop that overwrites the series'
 * values frame by frame while letting messages through, so handlers can stop it, free the series
 * or free the tool in mid-run; saved_, running_, stopped_ and alive_ carry it through that. The
 * full screen tool moves the chart into a borderless form and later puts it back under its old
 * parent.
 */
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeLimits.h"
#include "chart/engine/TeeProcs.h"
#include "chart/tools/TeeTools.h"
#include "platform/Forms.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/CustomForms.h"

#include <algorithm>
#include <chrono>

// ================================================================ chart image

TChartImageTool::TChartImageTool(TComponent *AOwner)
    : TTeeCustomToolSeries(AOwner), picture_(std::make_unique<TTeePicture>([this](TObject *) { RepaintChart(); }))
{
    // The pen is hidden before the defaults are recorded, so a hidden frame is the state they are
    // taken from.
    Pen.SetVisible(false);
    Pen.RecordDefaults();
    RecordDefaults();
}

TChartImageTool::~TChartImageTool() = default;

void TChartImageTool::SetPicture(TTeePicture *v)
{
    // The picture is copied into the tool's own object, so the caller keeps v. Null only empties
    // the graphic: picture_ itself stays allocated, and the other methods use it without a null
    // test.
    if (v)
        picture_->Assign(v);
    else
        picture_->SetGraphic(nullptr);
    RepaintChart();
}

void TChartImageTool::SetSeries(TChartSeries *s)
{
    TTeeCustomToolSeries::SetSeries(s);
    RepaintChart();
}

std::optional<bool> TChartImageTool::PropStored(std::string_view name) const
{
    if (name == "Picture")
        return picture_->IsStored();
    return TTeeCustomToolSeries::PropStored(name);
}

void TChartImageTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TChartImageTool *>(Source))
        picture_->Assign(t->picture_.get());
    TTeeCustomToolSeries::CopyFrom(Source);
}

TRect TChartImageTool::ImageRect() const
{
    // With points, the image spans the series' own extremes: x from 0 to 10 and y from 5 to 20 put
    // the left edge at the pixel of 0 and the top edge at the pixel of 20, as pixel rows count
    // downwards.
    if (TChartSeries *s = Series(); s && s->PointCount() > 0) {
        const int left = s->XValueToPixel(s->XValues()->LowestValue());
        const int right = s->XValueToPixel(s->XValues()->HighestValue());
        const int top = s->YValueToPixel(s->YValues()->HighestValue());
        const int bottom = s->YValueToPixel(s->YValues()->LowestValue());
        return TRect(left, top, right, bottom);
    }
    // Without a series or points the image fills the whole range of both axes. If either axis is
    // missing the result is an empty rectangle.
    TChartAxis *h = EffectiveHorizAxis();
    TChartAxis *v = EffectiveVertAxis();
    if (!h || !v)
        return TRect();
    return TRect(h->CalcXPixel(h->Minimum()), v->CalcYPixel(v->Maximum()), h->CalcXPixel(h->Maximum()),
                 v->CalcYPixel(v->Minimum()));
}

void TChartImageTool::DrawImage()
{
    if (!chart_ || !picture_->HasGraphic())
        return;
    auto *panel = dynamic_cast<TCustomTeePanel *>(chart_);
    TCanvas3D &c = chart_->Canvas();
    const TRect r = ImageRect();
    const int depth = chart_->View3D() ? chart_->Width3D : 0;
    // The decision is kept in a local so that the guard below removes a clip exactly when one was
    // set, also when drawing throws.
    const bool clip = panel && panel->CanClip();
    if (clip)
        c.ClipCube(chart_->ChartRect, 0, depth);
    TOnExit unclip([&] {
        if (clip)
            c.RemoveClip();
    });
    // A flat or orthogonal view can take a plain stretch into the projected bounds. In the other
    // 3D views the picture has to be drawn as a plane at z = depth, the far end of the clipped
    // cube.
    if (!chart_->View3D() || chart_->View3DOptions()->Orthogonal())
        c.StretchDraw(c.ProjectedRectBounds(r, depth), picture_->ProcessedGraphic());
    else
        c.DrawGraphicInPlane(r, picture_->ProcessedGraphic(), TeCanvas::cpZ, depth);
    if (Pen.Visible()) {
        c.AssignPen(Pen);
        // A clear brush leaves only the outline; a filled rectangle would cover the image just
        // drawn.
        c.Brush().SetStyle(Graphics::bsClear);
        if (chart_->View3D())
            c.RectangleAtZ(r, depth);
        else
            c.DrawRect(r);
    }
}

void TChartImageTool::ChartNotify(int Stage)
{
    TTeeCustomToolSeries::ChartNotify(Stage);
    if (Stage == 1)
        DrawImage();
}

// ================================================================ series animation

TSeriesAnimationTool::TSeriesAnimationTool(TComponent *AOwner) : TTeeCustomToolSeries(AOwner) { RecordDefaults(); }

// A tool freed while it runs (from a step handler, or by a message let through between
// frames) puts its series back itself; the run under way then only sees that it is gone.
TSeriesAnimationTool::~TSeriesAnimationTool()
{
    // Finish needs the tool still whole, as it may call OnStop and writes the saved values back.
    // Only then does the shared flag turn false for the copies held by Execute, RunPass and Wait.
    Finish();
    *alive_ = false;
}

void TSeriesAnimationTool::SetSeries(TChartSeries *s)
{
    TTeeCustomToolSeries::SetSeries(s);
    // The run under way keeps hearing of its own series' freeing.
    if (running_)
        running_->FreeNotification(this);
}

void TSeriesAnimationTool::Notification(TComponent *AComponent, TOperation Operation)
{
    // The series freed during a run: its values are gone with it, nothing is put back.
    if (Operation == TOperation::opRemove && AComponent && AComponent == running_) {
        running_ = nullptr;
        saved_.clear();
    }
    TTeeCustomToolSeries::Notification(AComponent, Operation);
}

void TSeriesAnimationTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TSeriesAnimationTool *>(Source)) {
        delay_ = t->delay_;
        drawEvery_ = t->drawEvery_;
        loop_ = t->loop_;
        startAtMin_ = t->startAtMin_;
        startValue_ = t->startValue_;
        SetSteps(t->steps_);
    }
    TTeeCustomToolSeries::CopyFrom(Source);
}

void TSeriesAnimationTool::SetSteps(int v) { steps_ = TeeLimits::InRange("Steps", v, 0, TeeLimits::MaxAnimationSteps); }

void TSeriesAnimationTool::Stop()
{
    if (stopped_)
        return;
    // The flag is set before the event, so a handler that calls Stop again returns at once and
    // OnStop fires once per run. During a run this only asks for the end: RunPass sees the flag
    // and Finish does the cleaning up.
    stopped_ = true;
    if (OnStop)
        OnStop(this);
}

// Ends a run: the series gets its own values back and draws again.
void TSeriesAnimationTool::Finish()
{
    if (stopped_ && !running_)
        return;
    Stop();
    // running_ is read after Stop because an OnStop handler may free the series, in which case
    // Notification has already cleared the pointer.
    if (TChartSeries *s = running_) {
        RestoreSaved();
        running_ = nullptr;
        // The free notification is dropped only if the tool has been given another series during
        // the run; for its current series it is still needed.
        if (s != Series())
            s->RemoveFreeNotification(this);
        // Balances the SuspendUpdates call in Execute.
        s->ResumeUpdates();
    }
    saved_.clear();
}

bool TSeriesAnimationTool::Wait()
{
    // This copy of the pointer keeps the flag readable after a message handler has deleted the
    // tool.
    const std::shared_ptr<bool> alive = alive_;
    if (running_ && running_->ParentChart())
        running_->ParentChart()->Invalidate();
    if (delay_ <= 0) {
        Application().ProcessMessages();
        return *alive;
    }
    const auto until = Now() + std::chrono::milliseconds(delay_);
    // Messages are handled at least once, however short the delay. The flag must be tested first,
    // since stopped_ and running_ are members that are gone once the tool is freed.
    do
        Application().ProcessMessages();
    while (*alive && !stopped_ && running_ && Now() < until);
    return *alive;
}

std::chrono::steady_clock::time_point TSeriesAnimationTool::Now() const
{
    return Clock ? Clock() : std::chrono::steady_clock::now();
}

void TSeriesAnimationTool::RestoreSaved()
{
    if (!running_)
        return;
    TChartValueList *list = running_->MandatoryValueList();
    // Handlers may add or remove points during a run: with 10 values saved and 7 points left, 7
    // are written, and points beyond the saved ones are left alone.
    const int n = std::min(list->Count(), static_cast<int>(saved_.size()));
    for (int j = 0; j < n; ++j)
        list->SetValueAt(j, saved_[static_cast<std::size_t>(j)]);
    if (running_->ParentChart())
        running_->ParentChart()->Invalidate();
}

// False when the tool was freed meanwhile: the caller then touches nothing of it.
bool TSeriesAnimationTool::RunPass(bool Forward)
{
    const std::shared_ptr<bool> alive = alive_;
    const int n = std::min(running_->MandatoryValueList()->Count(), static_cast<int>(saved_.size()));
    // Every point first goes to the base value a, either startValue_ or the lowest saved value,
    // and that state is shown for one wait before the groups start to move.
    double a = startValue_;
    if (startAtMin_ && n > 0)
        a = *std::min_element(saved_.begin(), saved_.begin() + n);
    for (int j = 0; j < n; ++j)
        running_->MandatoryValueList()->SetValueAt(j, a);
    if (!Wait())
        return false;
    if (stopped_ || !running_) {
        RestoreSaved();
        return true;
    }
    // Points move in groups, one group after the other: 7 points with drawEvery_ 3 give 0-2, 3-5
    // and 6. Zero or less moves all points together, and the lower bound of 1 keeps the step of
    // the loop positive.
    const int group = drawEvery_ > 0 ? drawEvery_ : std::max(n, 1);
    const int steps = std::max(steps_, 1);
    const double unit = 1.0 / steps;
    // Only the backward passes of a circular loop shrink; other loop modes repeat the growing
    // pass.
    const bool shrink = !Forward && loop_ == TeeTools::salCircular;
    for (int first = 0; first < n; first += group) {
        const int last = std::min(n, first + group);
        // Both ends are included, so 4 steps make 5 frames and the last one reaches the full
        // value.
        for (int e = 0; e <= steps; ++e) {
            const double f = e * unit;
            // The series may have lost points to a handler: only those it still has change.
            TChartValueList *list = running_->MandatoryValueList();
            for (int j = first; j < std::min(last, list->Count()); ++j) {
                const double v = saved_[static_cast<std::size_t>(j)];
                // Growing runs from a to v: with v = 10, a = 2 and 4 steps, frame 1 gives 2.5 +
                // 1.5 = 4. Shrinking runs from v to zero and takes no account of a: the same frame
                // gives 0.25 * 3 * 10 = 7.5.
                list->SetValueAt(j, shrink ? unit * (steps - e) * v : f * v + (a - a * f));
            }
            if (OnStep) {
                // A copy: the handler may free the tool, and its own event with it.
                const TSeriesAnimationStep step = OnStep;
                step(this, e);
                if (!*alive)
                    return false;
            }
            if (stopped_ || !running_) {
                RestoreSaved();
                return true;
            }
            if (!Wait())
                return false;
            // Losing points ends the pass early, since n was fixed at its start. A looping run
            // then begins the next pass with the smaller count.
            if (stopped_ || !running_ || running_->MandatoryValueList()->Count() < n) {
                RestoreSaved();
                return true;
            }
        }
    }
    RestoreSaved();
    return true;
}

void TSeriesAnimationTool::Execute()
{
    TChartSeries *s = Series();
    // Both flags are needed against nested calls: after Stop in a handler stopped_ is already
    // true, but running_ stays set until Finish. SetSteps accepts 0, which makes this method do
    // nothing.
    if (!s || !stopped_ || running_ || steps_ < 1)
        return;
    const std::shared_ptr<bool> alive = alive_;
    running_ = s;
    TChartValueList *list = s->MandatoryValueList();
    saved_.assign(static_cast<std::size_t>(list->Count()), 0);
    for (int j = 0; j < list->Count(); ++j)
        saved_[static_cast<std::size_t>(j)] = list->Value(j);
    s->SuspendUpdates();
    stopped_ = false;
    // Whatever ends the run (the last pass, Stop, an exception from a handler) leaves
    // the series with its own values; a tool freed meanwhile has done that itself.
    TOnExit finish([this, alive] {
        if (*alive)
            Finish();
    });
    if (OnStart) {
        const TNotifyEvent start = OnStart;
        start(this);
        if (!*alive)
            return;
    }
    bool forward = true;
    do {
        if (!running_ || !RunPass(forward))
            return;
        // Without looping the body runs once. Otherwise passes alternate in direction until Stop
        // is called or the series is freed.
        forward = !forward;
    } while (loop_ != TeeTools::salNo && !stopped_ && running_);
}

// ================================================================ clip series

TClipSeriesTool::TClipSeriesTool(TComponent *AOwner) : TTeeCustomToolSeries(AOwner) { RecordDefaults(); }

TRect TClipSeriesTool::ClipRect() const
{
    TChartAxis *h = EffectiveHorizAxis();
    TChartAxis *v = EffectiveVertAxis();
    if (!h || !v)
        return TRect();
    // An axis may start at a larger pixel position than it ends, so the corners are put in order
    // first.
    return TeCanvas::NormalizeRect(TRect(h->IStartPos(), v->IStartPos(), h->IEndPos(), v->IEndPos()));
}

void TClipSeriesTool::SeriesNotify(TChartSeries *S, int Kind)
{
    auto *panel = dynamic_cast<TCustomTeePanel *>(chart_);
    if (!panel || S != Series())
        return;
    // clipped_ remembers that a clip was really set, so the later notification removes only this
    // tool's own clip, whatever CanClip would answer by then.
    if (Kind == 1 && panel->CanClip()) {
        panel->Canvas().ClipRectangle(ClipRect());
        clipped_ = true;
    } else if (Kind == 4 && clipped_) {
        panel->Canvas().RemoveClip();
        clipped_ = false;
    }
}

// ================================================================ full screen

TFullScreenTool::TFullScreenTool(TComponent *AOwner) : TTeeCustomTool(AOwner)
{
    // The base setter is called directly, so that no screen change is attempted during
    // construction.
    TCustomChartElement::SetActive(false);
    RecordDefaults();
}

TFullScreenTool::~TFullScreenTool()
{
    if (form_)
        Restore();
}

std::optional<bool> TFullScreenTool::PropStored(std::string_view name) const
{
    return TTeeCustomTool::PropStored(name);
}

void TFullScreenTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TFullScreenTool *>(Source))
        releaseKey_ = t->releaseKey_;
    TTeeCustomTool::CopyFrom(Source);
}

void TFullScreenTool::SetActive(bool v)
{
    if (v == Active())
        return;
    TCustomChartElement::SetActive(v);
    // A chart read with the tool on keeps its own place and size: reading a file takes
    // over no screen, and the size the full screen gives the chart is no size of its own
    // to store. Switching the tool on shows it.
    if (IsLoading())
        return;
    if (v)
        GoFullScreen();
    else
        Restore();
}

void TFullScreenTool::GoFullScreen()
{
    auto *chart = dynamic_cast<TCustomTeePanel *>(chart_);
    // An existing form_ means the chart is already on full screen; a second pass would overwrite
    // the saved parent, bounds and alignment with those of the form. Nothing happens at design
    // time either.
    if (!chart || form_ || ComponentState().Contains(Classes::csDesigning))
        return;
    const TRect desktop(0, 0, Screen().Width(), Screen().Height());
    form_ = new TCustomForm(nullptr);
    form_->SetTagObject(this);
    form_->SetKeyPreview(true);
    form_->SetBorderStyle(Forms::bsNone);
    form_->SetBoundsRect(desktop);
    // Parent, bounds and alignment are saved for Restore. Alignment is switched off so that it
    // does not override the bounds set below.
    oldAlign_ = chart->Align();
    chart->SetAlign(Controls::alNone);
    oldParent_ = chart->Parent();
    // Notification clears oldParent_ if that parent is freed while the chart is away.
    if (oldParent_)
        oldParent_->FreeNotification(this);
    oldBounds_ = chart->BoundsRect();
    chart->SetParent(form_);
    chart->SetBoundsRect(desktop);
    form_->OnKeyUp = [this](TObject *, std::uint16_t &Key, TShiftState) {
        if (Active() && Key == releaseKey_) {
            SetActive(false);
            Key = 0;
        }
    };
    form_->OnCloseQuery = [this](TObject *, bool &CanClose) {
        // Closing the form by other means also switches the tool off. The form is then busy with
        // its own closing, so freeForm_ makes Restore hide it instead of releasing it; the guard
        // sets the flag back.
        freeForm_ = false;
        TOnExit again([this] { freeForm_ = true; });
        SetActive(false);
        CanClose = true;
    };
    form_->Show();
}

void TFullScreenTool::Restore()
{
    TCustomForm *form = form_;
    auto *chart = dynamic_cast<TCustomTeePanel *>(chart_);
    if (!form)
        return;
    // Cleared first, so that a nested call to Restore finds nothing left to do.
    form_ = nullptr;
    // The chart is moved back only if it still sits in this tool's form; one that has been given
    // another parent meanwhile stays there.
    if (chart && chart->Parent() == form && form->TagObject() == this) {
        form->SetTagObject(nullptr);
        // A parent that is being destroyed, or was freed and cleared by Notification, leaves the
        // chart without a parent.
        TWinControl *parent = oldParent_ && !oldParent_->IsDestroying() ? oldParent_ : nullptr;
        chart->SetParent(parent);
        chart->SetBoundsRect(oldBounds_);
        // Alignment comes last, once the chart has its old parent and bounds again.
        chart->SetAlign(oldAlign_);
    }
    // Both handlers capture this tool, and the form can outlive it, so they are detached before
    // the form is let go.
    form->OnKeyUp = nullptr;
    form->OnCloseQuery = nullptr;
    if (oldParent_)
        oldParent_->RemoveFreeNotification(this);
    oldParent_ = nullptr;
    // Release defers the destruction until the form's pending events are done, which matters
    // because Restore may have been reached from the form's own key handler.
    if (freeForm_)
        form->Release();
    else
        form->Hide();
}

void TFullScreenTool::Notification(TComponent *AComponent, TOperation Operation)
{
    TTeeCustomTool::Notification(AComponent, Operation);
    if (Operation == Classes::TOperation::opRemove && AComponent == oldParent_)
        oldParent_ = nullptr;
}
