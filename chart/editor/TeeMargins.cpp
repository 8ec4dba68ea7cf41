/*
 * Shows a text box's margins in a small form and writes every change straight back to the bound
 * object. Binding copies the unit and the four sides into the controls while a flag holds the
 * change handlers off. After that, a click in the radio group sets the unit, and a change in one
 * of the four edits passes through a shared helper that reads its up-down and calls the matching
 * setter. With nothing bound, the handlers do nothing.
 */
#include "chart/editor/TeeMargins.h"

#include "chart/engine/TeeProcs.h"
#include "controls/RzRadGrp.h"
#include "platform/widgets/StdCtrls.h"

#include <cstdlib>

namespace {

void RegisterMarginsClasses()
{
    // The static initialiser runs its lambda only once, however many editors are made. It has to
    // run before the form resource is read, because the reader creates the controls from their
    // class names.
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        Classes::RegisterClass<TRzRadioGroup>();
        Classes::RegisterClass<TMarginsEditor>();
        return true;
    }();
    (void)done;
}

} // namespace

namespace TeeMargins {

int UpDownValue(TUpDown &UpDown)
{
    // The typed text counts as soon as it is a number in range; the arrows keep the
    // text and the position in step themselves.
    if (auto *edit = dynamic_cast<TCustomEdit *>(UpDown.Associate())) {
        const std::string text = edit->Text();
        char *end = nullptr;
        const long v = std::strtol(text.c_str(), &end, 10);
        // The whole text must be a number: "12a" stops at the "a" and is ignored, as is an empty
        // text. With a range of 0 to 100, "150" is ignored too and the old position is returned.
        if (!text.empty() && end && *end == '\0' && v >= UpDown.Min && v <= UpDown.Max && v != UpDown.Position())
            UpDown.SetPosition(int(v));
    }
    return UpDown.Position();
}

TMarginUnits UnitOfItem(int Item)
{
    return Item == 0 ? TeEngine::maPercentFont : Item == 1 ? TeEngine::maPercentSize : TeEngine::maPixels;
}

TMarginsEditor *EmbedMarginsEditor(TWinControl *Page, TMargins *Margins)
{
    auto *editor = new TMarginsEditor(Page);
    editor->SetBorderStyle(Forms::bsNone);
    editor->SetParent(Page);
    editor->SetLeft(4);
    editor->SetTop(4);
    editor->Show();
    editor->BindMargins(Margins);
    return editor;
}

} // namespace TeeMargins

TMarginsEditor::TMarginsEditor(TComponent *AOwner) : TForm(AOwner)
{
    RegisterMarginsClasses();
    Classes::ReadComponentResource(this, "TeeMargins.vfm");
    TRzRadioGroup *units = RGUnits();
    if (!units)
        return; // the reader's scratch copy
    for (const char *item : {"Percent &Font", "P&ercent Size", "P&ixels"})
        units->Items().Add(item);
    // Chosen before OnClick is assigned, so this first choice does not reach the handler.
    units->SetItemIndex(0);
    units->OnClick = [this](TObject *Sender) { RGUnitsClick(Sender); };
    OnShow = [this](TObject *) {
        BindMargins(margins_);
        TeeProcs::TranslateForm(this);
    };
}

TRzRadioGroup *TMarginsEditor::RGUnits() const { return dynamic_cast<TRzRadioGroup *>(FindComponent("RGUnits")); }

void TMarginsEditor::BindMargins(TMargins *Margins)
{
    margins_ = Margins;
    if (!margins_)
        return;
    // While the flag is up, RGUnitsClick and Side return at once, so filling the controls cannot
    // write half-loaded values back to the margins.
    binding_ = true;
    RGUnits()->SetItemIndex(int(margins_->Units()));
    binding_ = false;
    // Called by hand with the flag down, so the unit now shown is also set on the margins before
    // the sides are loaded.
    RGUnitsClick(RGUnits());
    binding_ = true;
    UpDown("UDLeft")->SetPosition(margins_->Left());
    UpDown("UDTop")->SetPosition(margins_->Top());
    UpDown("UDRight")->SetPosition(margins_->Right());
    UpDown("UDBottom")->SetPosition(margins_->Bottom());
    binding_ = false;
}

void TMarginsEditor::RGUnitsClick(TObject *)
{
    if (margins_ && !binding_)
        margins_->SetUnits(TeeMargins::UnitOfItem(RGUnits()->ItemIndex()));
}

// Shared body of the four edit handlers: the member pointer picks which side is written. Changes
// that arrive while the form is hidden, unbound or being filled are dropped.
void TMarginsEditor::Side(const char *UpDownName, void (TMargins::*Set)(int))
{
    if (!margins_ || binding_ || !Visible())
        return;
    (margins_->*Set)(TeeMargins::UpDownValue(*UpDown(UpDownName)));
}

void TMarginsEditor::ELeftChange(TObject *) { Side("UDLeft", &TMargins::SetLeft); }
void TMarginsEditor::ETopChange(TObject *) { Side("UDTop", &TMargins::SetTop); }
void TMarginsEditor::ERightChange(TObject *) { Side("UDRight", &TMargins::SetRight); }
void TMarginsEditor::EBottomChange(TObject *) { Side("UDBottom", &TMargins::SetBottom); }
