/*
 * Fades a chart in from a colour or out into it, and holds the form that edits and plays the fade.
 * Start arms a timer; each Tick turns the progress into a colour percentage in pending_, asks the
 * chart to redraw and, until the end, arms the timer again. During that redraw ChartNotify calls
 * PaintFrame, which uses the percentage up and lays one blended frame over the picture. With no
 * percentage pending, a redraw shows the plain chart. The form listens for the end of the fade to
 * enable its buttons again.
 */
#include "chart/tools/TeeFaderTool.h"

#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeProcs.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "controls/RzRadGrp.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/StdCtrls.h"

#include <cstdio>

#include <algorithm>
#include <cmath>

namespace TeeFaderTool {

void Register()
{
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TFaderTool>()});
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TRzRadioGroup>();
        Classes::RegisterClass<TFaderEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeFaderTool

TFaderTool::TFaderTool(TComponent *AOwner) : TTeeCustomTool(AOwner) { RecordDefaults(); }

// The timer goes before the other members, so that no tick can reach a tool that is partly
// destroyed.
TFaderTool::~TFaderTool() { timer_.reset(); }

// Copies the settings only: a running fade, its progress, the listeners and OnStop stay with the
// source.
void TFaderTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TFaderTool *>(Source)) {
        color_ = t->color_;
        initialDelay_ = t->initialDelay_;
        speed_ = t->speed_;
        style_ = t->style_;
    }
    TTeeCustomTool::CopyFrom(Source);
}

void TFaderTool::Start()
{
    if (!timer_) {
        timer_ = std::make_unique<TTimer>(nullptr);
        timer_->SetEnabled(false);
        timer_->SetOnTimer([this](TObject *) { Tick(); });
    }
    progress_ = 0;
    firstFrame_ = true;
    // An interval of 1 also tells Tick that the initial delay is still to come.
    timer_->SetInterval(1);
    timer_->SetEnabled(true);
}

bool TFaderTool::Running() const { return timer_ && timer_->Enabled(); }

void TFaderTool::Tick()
{
    // Each tick is a single shot: the timer is armed again only at the end, so the interval starts
    // after the work is done and the last tick leaves it off.
    timer_->SetEnabled(false);
    const double p = style_ == TeeFaderTool::fsFadeIn ? 100 - progress_ : progress_;
    pending_ = static_cast<int>(std::lround(std::clamp(p, 0.0, 100.0)));
    // The frame is laid over the picture the chart draws next, so each frame blends a
    // fresh picture and never one that already holds an earlier frame.
    if (chart_)
        chart_->Invalidate();
    if (progress_ >= 100) {
        // The timer is already off and nothing after the handlers resets the state, so OnStop may
        // call Start again.
        StopListeners.Call(this);
        if (OnStop)
            OnStop(this);
        return;
    }
    // A speed that is no positive number would never end the fade.
    const double step = std::isfinite(speed_) && speed_ > 0 ? speed_ : 100;
    // Cutting the last step to exactly 100 makes the fade end on the plain picture or the full
    // colour. At speed 3 the progress runs 0, 3, 6 to 99 and then 100, which is 35 frames.
    progress_ = progress_ + step >= 100 ? 100 : progress_ + step;
    // The delay falls between the first and second frames. With a delay of 100, the first tick
    // finds interval 1 and sets 100; the second finds 100, clears the flag and goes back to 1. A
    // delay of 1 or less keeps the interval at 1 throughout.
    if (firstFrame_) {
        if (timer_->Interval() == 1) {
            timer_->SetInterval(std::max(1, initialDelay_));
        } else {
            firstFrame_ = false;
            timer_->SetInterval(1);
        }
    }
    timer_->SetEnabled(true);
}

void TFaderTool::ChartNotify(int Stage)
{
    TTeeCustomTool::ChartNotify(Stage);
    if (Stage == 0 && pending_ >= 0)
        PaintFrame();
}

// Only a chart drawn through its off-screen picture can be faded; printing and
// metafiles get the plain chart.
void TFaderTool::PaintFrame()
{
    const int percent = pending_;
    // Used up before the checks below, so that a percentage which cannot be painted now does not
    // turn up in a later drawing.
    pending_ = -1;
    if (!chart_)
        return;
    auto *c = dynamic_cast<TTeeCanvas3D *>(&chart_->Canvas());
    TBitmap *picture = c ? c->OffscreenBitmap() : nullptr;
    if (!picture || c->MakingMetafile || c->TargetCanvas() != &picture->Canvas())
        return;
    // The bitmap is kept from frame to frame and made anew only when the picture's size has
    // changed.
    if (!frame_ || frame_->Width() != picture->Width() || frame_->Height() != picture->Height())
        frame_ = std::make_unique<TBitmap>(picture->Width(), picture->Height(), Graphics::pf24bit);
    TCanvas &f = frame_->Canvas();
    // The last blend is still in the bitmap, so it is filled with the plain colour before the
    // picture is mixed in.
    f.Brush().SetStyle(Graphics::bsSolid);
    f.Brush().SetColor(color_);
    f.FillRect(TRect(0, 0, frame_->Width(), frame_->Height()));
    TeCanvas::BlendBitmap(*picture, *frame_, TPoint(0, 0), percent);
    c->Draw(0, 0, frame_.get());
}

// ---------------------------------------------------------------- editor

TFaderEditor::TFaderEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeFaderTool::Register();
    Classes::ReadComponentResource(this, "TeeFaderEdit.vfm");
    auto *style = Control<TRzRadioGroup>("RGStyle");
    if (!style)
        return; // the reader's scratch copy
    // The order must match TFaderStyle, since the item index is cast to the style and back.
    for (const char *item : {"Fade &In", "Fade &Out"})
        style->Items().Add(item);
    style->OnClick = [this](TObject *Sender) { RGStyleClick(Sender); };
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *) { FormShow(); };
}

TFaderEditor::~TFaderEditor() { StopListening(); }

void TFaderEditor::StopListening()
{
    if (tool_)
        tool_->StopListeners.Remove(this);
}

void TFaderEditor::FormShow()
{
    auto *tool = dynamic_cast<TFaderTool *>(TagObject());
    // The old tool has to be left while tool_ still names it.
    if (tool != tool_)
        StopListening();
    TeePenDlg::HoldEdited(*this, tool_, tool);
    if (!tool_)
        return;
    // Filling the controls must not write back: a speed of 2.54 becomes position 25, which the
    // handler would store as 2.5.
    showing_ = false;
    tool_->StopListeners.Add(this, [this](TObject *) {
        Control("BStart")->SetEnabled(true);
        Control("BReset")->SetEnabled(true);
    });
    Control<TScrollBar>("SBSpeed")->SetPosition(int(std::lround(tool_->Speed() * 10)));
    ShowSpeed();
    Control<TButtonColor>("ButtonColor1")->LinkProperty(tool_, "Color");
    Control<TRzRadioGroup>("RGStyle")->SetItemIndex(int(tool_->Style()));
    Control<TUpDown>("UDDelay")->SetPosition(tool_->InitialDelay());
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TFaderEditor::ShowSpeed()
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", tool_ ? tool_->Speed() : 0.0);
    Control("Label2")->SetCaption(text);
}

void TFaderEditor::SBSpeedChange(TObject *)
{
    if (!tool_ || !showing_)
        return;
    tool_->SetSpeed(Control<TScrollBar>("SBSpeed")->Position() * 0.1);
    ShowSpeed();
}

void TFaderEditor::RGStyleClick(TObject *)
{
    const int item = Control<TRzRadioGroup>("RGStyle")->ItemIndex();
    if (tool_ && showing_ && item >= 0)
        tool_->SetStyle(TeeFaderTool::TFaderStyle(item));
}

void TFaderEditor::EDelayChange(TObject *)
{
    if (tool_ && showing_)
        tool_->SetInitialDelay(TeeMargins::UpDownValue(*Control<TUpDown>("UDDelay")));
}

void TFaderEditor::BStartClick(TObject *)
{
    if (!tool_)
        return;
    // Both buttons stay off until the stop listener added in FormShow turns them on again.
    Control("BStart")->SetEnabled(false);
    Control("BReset")->SetEnabled(false);
    tool_->Start();
}

void TFaderEditor::BResetClick(TObject *)
{
    // A redraw is enough: PaintFrame has used up the pending percentage, so no frame is laid over
    // the new picture.
    if (tool_ && tool_->ParentChart())
        tool_->ParentChart()->Invalidate();
}
