/*
 * Plays an AVI file inside a chart, decoding one frame per timer tick. Play opens the reader and
 * starts the timer; each tick runs NextFrame, which decodes into frame_, filters it, hands it to
 * the target picture or the chart's back image, tells the listeners and then steps on, loops or
 * stops. playing_ stays true during a pause, so Pause merely halts the timer and Play starts it
 * again. The target picture is not owned here: it is forgotten when its owner goes or the tool
 * changes charts.
 */
#include "chart/tools/TeeVideoPlayer.h"

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Forms.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/Controls.h"

#include <algorithm>

namespace TeeVideoPlayer {

void Register()
{
    // The static's initialiser runs once, so repeated calls register nothing twice.
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TVideoPlayerTool>()});
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TVideoPlayerEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeVideoPlayer

TVideoPlayerTool::TVideoPlayerTool(TComponent *AOwner)
    : TTeeCustomTool(AOwner), filters_(std::make_unique<TFilterItems>(this)), timer_(std::make_unique<TTimer>(nullptr))
{
    timer_->SetEnabled(false);
    timer_->SetInterval(1);
    // Errors of a tick are shown here: nothing may leave a timer's handler.
    timer_->SetOnTimer([this](TObject *) { Application().SafeCall([this] { NextFrame(); }); });
    RecordDefaults();
}

TVideoPlayerTool::~TVideoPlayerTool()
{
    timer_->SetEnabled(false);
    Close();
}

void TVideoPlayerTool::SetDelay(int v)
{
    delay_ = v;
    timer_->SetInterval(std::max(1, v));
}

int TVideoPlayerTool::FirstFrame() const { return reader_.Active() ? 0 : -1; }

// Ten frames give 0 + 10 - 1 = 9. An open file without frames gives -1, the same as no file.
int TVideoPlayerTool::LastFrame() const { return reader_.Active() ? FirstFrame() + reader_.FrameCount() - 1 : FirstFrame(); }

void TVideoPlayerTool::Play()
{
    // This test must come before the one on playing_, which is also true while paused and would
    // return without resuming.
    if (paused_) {
        paused_ = false;
        timer_->SetEnabled(true);
        return;
    }
    if (playing_)
        return;
    // The file is opened in a local reader and moved into the member once that has worked, so an
    // error from Open leaves the tool's state as it was.
    AviFile::TAviReader reader;
    reader.Open(fileName_);
    reader_ = std::move(reader);
    current_ = FirstFrame();
    playing_ = true;
    timer_->SetInterval(std::max(1, delay_));
    timer_->SetEnabled(true);
}

void TVideoPlayerTool::Pause()
{
    if (!playing_ || paused_)
        return;
    paused_ = true;
    timer_->SetEnabled(false);
}

void TVideoPlayerTool::Stop()
{
    if (!playing_)
        return;
    timer_->SetEnabled(false);
    Close();
    playing_ = false;
    paused_ = false;
}

void TVideoPlayerTool::Close()
{
    reader_.Close();
    current_ = -1;
}

void TVideoPlayerTool::NextFrame()
{
    if (!playing_)
        return;
    if (reader_.FrameCount() == 0) {
        Stop();
        return;
    }
    if (!frame_)
        frame_ = std::make_unique<TBitmap>();
    {
        // The guard's scope encloses the try block, so the EAviError raised below stops playing on
        // its way out. Exceptions of other kinds stop it too, and pass on unchanged.
        const TOnFailure stop([this] { Stop(); });
        try {
            reader_.ReadFrame(current_, *frame_);
        } catch (const SysUtils::Exception &e) {
            throw EAviError("Error GetFrame AVI file stream. " + e.Message());
        }
    }
    filters_->FilterBitmap(*frame_);
    if (target_) {
        target_->SetGraphic(frame_.get());
    } else if (chart_) {
        chart_->BackImage()->SetGraphic(frame_.get());
        // Testing Visible first means the gradient is switched off once, not written again at each
        // frame.
        if (!chart_->BackImageInside() && chart_->GradientIfAny() && chart_->Gradient()->Visible())
            chart_->Gradient()->SetVisible(false);
    }
    // Handlers are called before the step, so CurrentFrame still names the frame just shown.
    if (OnFrame)
        OnFrame(this);
    FrameListeners.Call(this);
    if (!playing_)
        return; // stopped by the handler
    // With three frames the ticks show 0, 1 and 2; after 2 the index returns to 0 when looping,
    // otherwise the file is closed.
    if (current_ != LastFrame())
        ++current_;
    else if (loop_)
        current_ = FirstFrame();
    else
        Stop();
}

void TVideoPlayerTool::SetTargetPicture(TTeePicture *Picture, TComponent *Owner)
{
    // The old picture is emptied even when the same one is set again; it then stays empty until
    // the next frame.
    if (target_)
        target_->SetGraphic(nullptr);
    if (targetOwner_ && targetOwner_ != Owner)
        targetOwner_->RemoveFreeNotification(this);
    target_ = Picture;
    targetOwner_ = Picture ? Owner : nullptr;
    if (targetOwner_)
        targetOwner_->FreeNotification(this);
}

void TVideoPlayerTool::Notification(TComponent *AComponent, TOperation Operation)
{
    TTeeCustomTool::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == targetOwner_) {
        // The picture goes with its owner: nothing of it may be touched.
        target_ = nullptr;
        targetOwner_ = nullptr;
    }
}

void TVideoPlayerTool::SetParentChart(TCustomAxisPanel *Value)
{
    // Setting the same chart again does not disturb playing. For another chart, or none, playing
    // stops before the base class makes the change, so no frame of this run reaches the new chart.
    if (Value != chart_) {
        Stop();
        // The pictures of the chart left behind are not this tool's to empty.
        if (targetOwner_)
            targetOwner_->RemoveFreeNotification(this);
        target_ = nullptr;
        targetOwner_ = nullptr;
    }
    TTeeCustomTool::SetParentChart(Value);
}

void TVideoPlayerTool::CopyFrom(TCustomChartElement *Source)
{
    // Settings alone are taken over here: the play state, the filters and the target remain this
    // tool's own.
    if (auto *t = dynamic_cast<TVideoPlayerTool *>(Source)) {
        fileName_ = t->fileName_;
        SetDelay(t->delay_);
        loop_ = t->loop_;
    }
    TTeeCustomTool::CopyFrom(Source);
}
