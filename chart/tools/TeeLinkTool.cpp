/*
 * Turns an annotation into a link that opens an address on a left click and shows a hint of its
 * own under the mouse. While the mouse is inside, the chart's hint is saved and replaced; it is
 * put back when the mouse leaves, the tool changes charts or the tool is destroyed. A click passes
 * through Target, which picks the address and lets only web and mail addresses out. The editor
 * page writes its text fields to the link, except while it is filling them.
 */
#include "chart/tools/TeeLinkTool.h"

#include "chart/engine/TeeProcs.h"
#include "platform/Addresses.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/StdCtrls.h"

namespace TeeLinkTool {

void Register()
{
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TLinkTool>()});
        TeeAnnToolEdit::Register();
        Classes::RegisterClass<TLinkToolEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeLinkTool

TLinkTool::TLinkTool(TComponent *AOwner) : TAnnotationTool(AOwner)
{
    shape_->SetCursor(crHandPoint);
    shape_->SetTransparentByDefault();
    shape_->Shadow()->SetVisible(false);
    // The colour is in blue, green, red order, so this is navy.
    shape_->Font()->SetColor(0x800000);
    shape_->Font()->SetStyle(Graphics::TFontStyles(Graphics::fsUnderline));
    // The defaults are recorded after the look is set, so the link's own styling counts as the
    // default rather than as a change.
    shape_->Font()->RecordDefaults();
    shape_->Shadow()->RecordDefaults();
    shape_->RecordDefaults();
    RecordDefaults();
}

TLinkTool::~TLinkTool()
{
    // The chart keeps its own hint, also when the link goes while its hint shows.
    RestoreHint();
    tip_.reset();
}

void TLinkTool::SetParentChart(TCustomAxisPanel *Value)
{
    // This must come before the base call, while chart_ still points to the chart whose hint was
    // replaced.
    if (Value != chart_)
        RestoreHint();
    TAnnotationTool::SetParentChart(Value);
}

void TLinkTool::RestoreHint()
{
    // Only the window's handle goes; the object is kept for the next time the mouse enters.
    if (tip_)
        tip_->ReleaseHandle();
    // The saved hint is put back only if the chart still shows the link's. A hint that other code
    // has set meanwhile is left alone.
    if (hintShown_ && chart_ && chart_->Hint() == hint_)
        chart_->SetHint(savedHint_);
    hintShown_ = false;
}

void TLinkTool::SetURL(const std::string &v)
{
    if (url_ == v)
        return;
    url_ = v;
    // Only an empty text is filled in. Once the link has a text, later addresses leave it as it
    // is.
    if (shape_->Text().empty() && !v.empty())
        SetText(v);
}

std::string TLinkTool::Target() const
{
    // The address has priority, and the text is looked at only when the address is blank after
    // trimming. The upper-case copy serves the comparison alone, so the target keeps its own
    // spelling.
    std::string target = SysUtils::Trim(url_);
    if (target.empty()) {
        const std::string text = SysUtils::Trim(shape_->Text());
        const std::string upper = SysUtils::UpperCase(text);
        if (upper.rfind("WWW.", 0) == 0 || upper.rfind("HTTP://", 0) == 0)
            target = text;
    }
    // A "www." address is a web page: it is opened as one, not left to the desktop to
    // guess at.
    if (SysUtils::UpperCase(target).rfind("WWW.", 0) == 0)
        target = "http://" + target;
    // Only a web or mail address leaves the program: never a command or a file.
    return Addresses::IsWebOrMailAddress(target) ? target : std::string();
}

void TLinkTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    TAnnotationTool::ChartMouseNotify(Kind, Button, Shift, X, Y);
    if (!chart_ || !Active())
        return;
    if (Kind == 0) {
        if (TMouseButton(Button) != Controls::mbLeft || !ContainsPoint(X, Y))
            return;
        if (const std::string target = Target(); !target.empty())
            TeeProcs::ShellOpen(target);
        // A left click on the link is used up even when there is nothing to open.
        chart_->CancelMouse = true;
    } else if (Kind == 1 && !hint_.empty()) {
        const bool inside = ContainsPoint(X, Y);
        // The comparison lets only the first move inside through. Saving again on the next move
        // would store the link's hint as the chart's own and lose the original.
        if (inside && chart_->Hint() != hint_) {
            savedHint_ = chart_->Hint();
            chart_->SetShowHint(true);
            chart_->SetHint(hint_);
            hintShown_ = true;
            // Shown now, not after the usual pause of a hint.
            if (!tip_)
                tip_ = std::make_unique<THintWindow>(nullptr);
            // Only the size of this rectangle is used. With a size of 80 x 16 and a screen point
            // of 100, 200, the window covers 100, 200 to 180, 216; the 20 pixels added to Y keep
            // it below the mouse.
            TRect r = tip_->CalcHintRect(300, hint_);
            const TPoint at = chart_->ClientToScreen(TPoint(X, Y + 20));
            tip_->ActivateHint(TRect(at.X, at.Y, at.X + r.Right - r.Left, at.Y + r.Bottom - r.Top), hint_);
        } else if (!inside && hintShown_) {
            RestoreHint();
        }
    }
}

void TLinkTool::CopyFrom(TCustomChartElement *Source)
{
    // The address goes straight into the field, not through SetURL, so copying does not fill an
    // empty text with it.
    if (auto *t = dynamic_cast<TLinkTool *>(Source)) {
        hint_ = t->hint_;
        url_ = t->url_;
    }
    TAnnotationTool::CopyFrom(Source);
}

// ---------------------------------------------------------------- editor

TLinkToolEditor::TLinkToolEditor(TComponent *AOwner) : TAnnotationToolEdit(AOwner, nullptr) { Load("TeeLinkToolEdit.vfm"); }

void TLinkToolEditor::ToolShown()
{
    TLinkTool *l = Link();
    if (!l)
        return;
    // Setting the fields raises their change events. Writable is false meanwhile, so a half-filled
    // page does not write to the link, and the guard ends this on each way out.
    updating_ = true;
    TOnExit filled([this] { updating_ = false; });
    Control<TEdit>("EURL")->SetText(l->URL());
    Control<TEdit>("EHint")->SetText(l->Hint());
    Control<TEdit>("EText")->SetText(l->Text());
    Control<TPageControl>("PageControl1")->SetActivePage(Control<TTabSheet>("TabLink"));
}

void TLinkToolEditor::EURLChange(TObject *)
{
    // Writable also checks that the edited tool is a link, which is why Link() is used here
    // without a test of its own.
    if (Writable())
        Link()->SetURL(Control<TEdit>("EURL")->Text());
}

void TLinkToolEditor::EHintChange(TObject *)
{
    if (Writable())
        Link()->SetHint(Control<TEdit>("EHint")->Text());
}

void TLinkToolEditor::ETextChange(TObject *)
{
    if (Writable())
        Link()->SetText(Control<TEdit>("EText")->Text());
}
