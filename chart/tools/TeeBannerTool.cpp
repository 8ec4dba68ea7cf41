/*
 * Moves and blinks an annotation's text with two timers, whose enabled states double as the Scroll
 * and Blink properties. A scroll tick advances offset_, from which TextOffset derives the text's
 * position; a blink tick flips shown_, which decides in ChartNotify whether the annotation part
 * runs. The editor fills its controls from the tool and passes edits back through the tool's
 * setters.
 */
#include "chart/tools/TeeBannerTool.h"

#include "chart/editor/TeeMargins.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/StdCtrls.h"

namespace TeeBannerTool {

void Register()
{
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TBannerTool>()});
        TeeAnnToolEdit::Register();
        Classes::RegisterClass<TBannerEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeBannerTool

TBannerTool::TBannerTool(TComponent *AOwner)
    : TAnnotationTool(AOwner), scrollTimer_(std::make_unique<TTimer>(nullptr)),
      blinkTimer_(std::make_unique<TTimer>(nullptr))
{
    scrollTimer_->SetInterval(50);
    scrollTimer_->SetOnTimer([this](TObject *) { ScrollTick(); });
    blinkTimer_->SetEnabled(false);
    blinkTimer_->SetInterval(blinkOn_);
    blinkTimer_->SetOnTimer([this](TObject *) { BlinkTick(); });
    RecordDefaults();
}

TBannerTool::~TBannerTool()
{
    // A tick must not reach a tool that is half gone.
    scrollTimer_.reset();
    blinkTimer_.reset();
}

bool TBannerTool::Blink() const { return blinkTimer_->Enabled(); }

void TBannerTool::SetBlink(bool v)
{
    blinkTimer_->SetEnabled(v);
    RepaintChart();
}

void TBannerTool::SetBlinkDelayOn(int v)
{
    // A blinking banner takes it at its next tick; one that does not blink yet starts
    // with it.
    if (!blinkTimer_->Enabled())
        blinkTimer_->SetInterval(v);
    SetIntegerAndRepaint(blinkOn_, v);
}

// A stored blinking banner reads Blink before its delays: its first interval is set
// once everything is read.
void TBannerTool::Loaded()
{
    TAnnotationTool::Loaded();
    blinkTimer_->SetInterval(shown_ ? blinkOn_ : blinkOff_);
}

bool TBannerTool::Scroll() const { return scrollTimer_->Enabled(); }

void TBannerTool::SetScroll(bool v)
{
    scrollTimer_->SetEnabled(v);
    RepaintChart();
}

int TBannerTool::ScrollDelay() const { return scrollTimer_->Interval(); }

void TBannerTool::SetScrollDelay(int v) { scrollTimer_->SetInterval(v); }

void TBannerTool::SetScrollDirection(TeeBannerTool::TScrollDirection v)
{
    if (direction_ != v) {
        direction_ = v;
        // offset_ counts up from 0 in one direction and down from 0 in the other, so the old value
        // has no meaning after a change.
        offset_ = 0;
        RepaintChart();
    }
}

// With Width() 100, left to right runs from -100 (offset 0) to 100 (offset 200), right to left
// from 100 down to -100 (offset -200); without scrolling the text rests at 0.
int TBannerTool::TextOffset() const
{
    if (!Scroll())
        return 0;
    return direction_ == TeeBannerTool::sdLeftRight ? offset_ - Width() : Width() + offset_;
}

// Steps past twice the width start again at 0: with Width() 100 and steps of 5, offset 200 is
// still used and 205 wraps. The timer is off during the repaint, so a slow repaint is not
// overtaken by the next tick.
void TBannerTool::ScrollTick()
{
    scrollTimer_->SetEnabled(false);
    const int limit = 2 * Width();
    if (direction_ == TeeBannerTool::sdLeftRight) {
        offset_ += TeeBannerTool::ScrollStep;
        if (offset_ > limit)
            offset_ = 0;
    } else {
        offset_ -= TeeBannerTool::ScrollStep;
        if (offset_ < -limit)
            offset_ = 0;
    }
    RepaintChart();
    scrollTimer_->SetEnabled(true);
}

void TBannerTool::BlinkTick()
{
    blinkTimer_->SetEnabled(false);
    shown_ = !shown_;
    // The interval is that of the phase just entered: with delays of 1000 and 300 the text is
    // shown for 1000 ms and hidden for 300.
    blinkTimer_->SetInterval(shown_ ? blinkOn_ : blinkOff_);
    RepaintChart();
    blinkTimer_->SetEnabled(true);
}

// While hidden, the call goes past TAnnotationTool straight to TTeeCustomTool, so the annotation's
// handling is skipped but that of a plain tool still runs.
void TBannerTool::ChartNotify(int Stage)
{
    if (shown_)
        TAnnotationTool::ChartNotify(Stage);
    else
        TTeeCustomTool::ChartNotify(Stage);
}

void TBannerTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TBannerTool *>(Source)) {
        blinkOff_ = t->blinkOff_;
        blinkOn_ = t->blinkOn_;
        direction_ = t->direction_;
        // Uses the delays copied just above with this tool's own phase; shown_ is not taken from
        // the source.
        blinkTimer_->SetInterval(shown_ ? blinkOn_ : blinkOff_);
        blinkTimer_->SetEnabled(t->Blink());
        scrollTimer_->SetEnabled(t->Scroll());
        scrollTimer_->SetInterval(t->ScrollDelay());
    }
    TAnnotationTool::CopyFrom(Source);
}

// ---------------------------------------------------------------- editor

TBannerEditor::TBannerEditor(TComponent *AOwner) : TAnnotationToolEdit(AOwner, nullptr) { Load("TeeBannerEdit.vfm"); }

void TBannerEditor::ToolShown()
{
    PutFirst(Control<TTabSheet>("TabBanner"));
    TBannerTool *b = Banner();
    if (!b)
        return;
    // Setting the controls may fire their change handlers; updating_ makes Writable() false, so
    // these do not write back from a half-filled page.
    updating_ = true;
    TOnExit filled([this] { updating_ = false; });
    Control<TCheckBox>("CBScroll")->SetChecked(b->Scroll());
    Control<TUpDown>("UDDelay")->SetPosition(b->ScrollDelay());
    Control<TCheckBox>("CBBlink")->SetChecked(b->Blink());
    Control<TUpDown>("UDBlinkOn")->SetPosition(b->BlinkDelayOn());
    Control<TUpDown>("UDBlinkOff")->SetPosition(b->BlinkDelayOff());
    Control<TComboBox>("CBDirection")->SetItemIndex(int(b->ScrollDirection()));
}

void TBannerEditor::CBScrollClick(TObject *)
{
    if (Writable())
        Banner()->SetScroll(Control<TCheckBox>("CBScroll")->Checked());
}

void TBannerEditor::EDelayChange(TObject *)
{
    if (Writable())
        Banner()->SetScrollDelay(TeeMargins::UpDownValue(*Control<TUpDown>("UDDelay")));
}

void TBannerEditor::CBBlinkClick(TObject *)
{
    if (Writable())
        Banner()->SetBlink(Control<TCheckBox>("CBBlink")->Checked());
}

void TBannerEditor::EBlinkOnChange(TObject *)
{
    if (Writable())
        Banner()->SetBlinkDelayOn(TeeMargins::UpDownValue(*Control<TUpDown>("UDBlinkOn")));
}

void TBannerEditor::EBlinkOffChange(TObject *)
{
    if (Writable())
        Banner()->SetBlinkDelayOff(TeeMargins::UpDownValue(*Control<TUpDown>("UDBlinkOff")));
}

void TBannerEditor::CBDirectionChange(TObject *)
{
    // Item 0 is right to left, as in the enum; another index, including -1 for no selection,
    // counts as left to right.
    if (Writable())
        Banner()->SetScrollDirection(Control<TComboBox>("CBDirection")->ItemIndex() == 0 ? TeeBannerTool::sdRightLeft
                                                                                         : TeeBannerTool::sdLeftRight);
}
