/*
 * Lets the user edit an annotation tool through a form read from a resource, with pages for shape
 * and margins embedded in it. The tool is not known when the form is built: it is taken from the
 * form's tag object on show, and BindTool then copies its properties into the controls. From there
 * on the controls' handlers write changes back to the tool. Filling a control can fire its
 * handler, so updating_ is set meanwhile and the handlers that write properties do nothing.
 * RefreshPosition and RefreshSize keep the dependent fields enabled or disabled to match the tool.
 */
#include "chart/tools/TeeAnnToolEdit.h"

#include "chart/editor/TeeCustomShapeEditor.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeePoEdi.h"
#include "chart/editor/TeeStringsEditor.h"
#include "chart/engine/TeeProcs.h"
#include "platform/FormInheritance.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <algorithm>
#include <cstdlib>

namespace TeeAnnToolEdit {

void Register()
{
    // The static's initialiser runs once, on the first call, so both ways of building the form can
    // call this before they read the resource.
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TAnnotationToolEdit>();
        return true;
    }();
    (void)done;
}

} // namespace TeeAnnToolEdit

namespace {

// The alignment combo lists left, centre and right in that order.
constexpr TAlignment AlignmentItems[] = {Controls::taLeftJustify, Controls::taCenter, Controls::taRightJustify};

// Turns an alignment into its place in the combo, such as 1 for taCenter. A value not in the list
// shows as the first item, left.
int AlignmentItem(TAlignment a)
{
    for (int i = 0; i < 3; ++i)
        if (AlignmentItems[i] == a)
            return i;
    return 0;
}

// An integer typed into an edit; Old when the text is no integer.
int IntegerOf(TEdit *Edit, int Old)
{
    // The end pointer set below points into this string, so it has to live until the check is
    // done.
    const std::string text = Edit->Text();
    char *end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "12" gives 12, while "12px" or a lone "-" stops strtol
    // early and keeps the old value. An empty text needs its own test, because there the end
    // pointer is already at the terminating zero.
    if (text.empty() || !end || *end != '\0' || v < -2147483647L || v > 2147483647L)
        return Old;
    return int(v);
}

} // namespace

TAnnotationToolEdit::TAnnotationToolEdit(TComponent *AOwner) : TForm(AOwner)
{
    TeeAnnToolEdit::Register();
    Classes::ReadComponentResource(this, "TeeAnnToolEdit.vfm");
    Setup();
}

// Reads no resource and sets nothing up, so Load has to follow before the form has controls.
TAnnotationToolEdit::TAnnotationToolEdit(TComponent *AOwner, std::nullptr_t) : TForm(AOwner) {}

void TAnnotationToolEdit::Load(const char *Pages)
{
    TeeAnnToolEdit::Register();
    Classes::ReadInheritedComponentResource(this, "TeeAnnToolEdit.vfm", Pages);
    Setup();
}

void TAnnotationToolEdit::Setup()
{
    auto *pages = Control<TPageControl>("PageControl1");
    if (!pages || !Control("MemoText"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    pages->OnChange = [this](TObject *Sender) { PageControl1Change(Sender); };
    // Both embedded editors start without a shape, and BindTool gives them the tool's shape and
    // margins later. When Setup has returned early they are not created, which is why their users
    // test for null.
    shapeEditor_ = TeeCustomShapeEditor::EmbedShapeEditorPages(*pages, nullptr);
    margins_ = TeeMargins::EmbedMarginsEditor(Control<TTabSheet>("TabMargins"), nullptr);
    pages->SetActivePage(Control<TTabSheet>("TabOptions"));
    OnShow = [this](TObject *) { FormShow(); };
}

// Makes a page the first tab by moving the others behind it. With pages A, B, C and C wanted
// first, moving A gives B, C, A and moving B then gives C, A, B, so the others keep their order.
void TAnnotationToolEdit::PutFirst(TTabSheet *Page)
{
    auto *pages = Control<TPageControl>("PageControl1");
    if (!pages || !Page)
        return;
    // The others are gathered beforehand because taking a page off the control changes the page
    // count and the indices this loop runs over.
    std::vector<TTabSheet *> others;
    for (int i = 0; i < pages->PageCount(); ++i)
        if (pages->Pages(i) != Page)
            others.push_back(pages->Pages(i));
    for (TTabSheet *p : others) {
        p->SetPageControl(nullptr);
        p->SetPageControl(pages);
    }
    // Detaching pages can change which one is active, so the choice is made after the moves.
    pages->SetActivePage(Page);
}

void TAnnotationToolEdit::FormShow()
{
    // The cast gives null when the tag object is no annotation tool. Then nothing is bound, and
    // the handlers leave through their test of tool_.
    TeePenDlg::HoldEdited(*this, tool_, dynamic_cast<TAnnotationTool *>(TagObject()));
    if (tool_)
        BindTool();
    TeeProcs::TranslateForm(this);
    ToolShown();
}

void TAnnotationToolEdit::BindTool()
{
    updating_ = true;
    // The flag is cleared on every way out, also when an exception leaves the function.
    TOnExit filled([this] { updating_ = false; });
    TAnnotationTool &t = *tool_;
    if (shapeEditor_)
        shapeEditor_->BindShape(t.Shape());
    if (margins_)
        margins_->BindMargins(t.Shape()->Margins());
    Control<TMemo>("MemoText")->SetText(t.Text());
    Control<TComboBox>("CBPosition")->SetItemIndex(int(t.Position()));
    Control<TComboBox>("CBUnits")->SetItemIndex(t.PositionUnits() == TeeProcs::muPixels ? 1 : 0);
    Control<TComboBox>("CBTextAlign")->SetItemIndex(AlignmentItem(t.TextAlignment()));
    Control<TCheckBox>("CBVisible")->SetChecked(t.Active());
    Control<TCheckBox>("CBCustom")->SetChecked(t.Shape()->CustomPosition());
    Control<TUpDown>("UDLeft")->SetPosition(t.Shape()->Left());
    Control<TUpDown>("UDTop")->SetPosition(t.Shape()->Top());
    Control<TCheckBox>("CBAutoSize")->SetChecked(t.AutoSize());
    Control<TUpDown>("UDWidth")->SetPosition(t.Width());
    Control<TUpDown>("UDHeight")->SetPosition(t.Height());
    Control<TCheckBox>("CBClip")->SetChecked(t.ClipText());
    TAnnotationCallout &c = *t.Callout();
    Control<TButtonPen>("BCalloutPen")->LinkPen(c.Arrow());
    Control<TEdit>("EX")->SetText(std::to_string(c.XPosition()));
    Control<TEdit>("EY")->SetText(std::to_string(c.YPosition()));
    Control<TEdit>("EZ")->SetText(std::to_string(c.ZPosition()));
    Control<TUpDown>("UDDistance")->SetPosition(c.Distance());
    Control<TComboBox>("CBHead")->SetItemIndex(int(c.ArrowHead()));
    Control<TUpDown>("UDHeadSize")->SetPosition(c.ArrowHeadSize());
    TeePenDlg::FillCursorCombo(*Control<TComboBox>("CBCursor"), t.Cursor());
    RefreshPosition();
    RefreshSize();
    // Set once the controls hold the tool's values. Until then ECalloutChange ignores changes,
    // which could otherwise write unfilled fields into the callout.
    showing_ = true;
}

void TAnnotationToolEdit::RefreshPosition()
{
    // BindTool calls this while updating_ is already true. Restoring the former value instead of
    // clearing it keeps the guard up for the rest of the binding.
    const bool was = updating_;
    updating_ = true;
    TOnExit back([this, was] { updating_ = was; });
    const bool custom = tool_->Shape()->CustomPosition();
    Control<TCheckBox>("CBCustom")->SetChecked(custom);
    for (const char *name : {"ELeft", "UDLeft", "ETop", "UDTop", "CBUnits"})
        Control(name)->SetEnabled(custom);
    // With an automatic position the fields are disabled and keep the numbers they last showed.
    if (custom) {
        Control<TUpDown>("UDLeft")->SetPosition(tool_->Shape()->Left());
        Control<TUpDown>("UDTop")->SetPosition(tool_->Shape()->Top());
    }
}

void TAnnotationToolEdit::RefreshSize()
{
    // As in RefreshPosition, the former value is put back so that a call from BindTool does not
    // end its guard early.
    const bool was = updating_;
    updating_ = true;
    TOnExit back([this, was] { updating_ = was; });
    const bool automatic = tool_->AutoSize();
    Control<TCheckBox>("CBAutoSize")->SetChecked(automatic);
    // The opposite sense to the position fields: the size can be typed only while the automatic
    // size is off.
    for (const char *name : {"EWidth", "UDWidth", "EHeight", "UDHeight"})
        Control(name)->SetEnabled(!automatic);
    if (!automatic) {
        Control<TUpDown>("UDWidth")->SetPosition(tool_->Width());
        Control<TUpDown>("UDHeight")->SetPosition(tool_->Height());
    }
}

void TAnnotationToolEdit::PageControl1Change(TObject *Sender)
{
    if (shapeEditor_)
        shapeEditor_->PC1Change(Sender);
}

void TAnnotationToolEdit::MemoTextChange(TObject *)
{
    if (!tool_ || updating_)
        return;
    // Lines are separated by carriage returns alone, as the text box splits them.
    std::string text = Control<TMemo>("MemoText")->Text();
    // A text of "a\r\nb" becomes "a\rb", which the tool takes as two lines.
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    tool_->SetText(text);
}

void TAnnotationToolEdit::BEditClick(TObject *)
{
    auto *memo = Control<TMemo>("MemoText");
    // The editor works on the memo's own lines, and this handler does not set the tool's text
    // itself.
    TeeStringsEditor::EditStrings(this, &memo->Lines(), false);
}

void TAnnotationToolEdit::CBPositionChange(TObject *)
{
    // The index is -1 when nothing is selected, which must not be cast to a position.
    const int item = Control<TComboBox>("CBPosition")->ItemIndex();
    if (!tool_ || updating_ || item < 0)
        return;
    tool_->SetPosition(TeeTools::TAnnotationPosition(item));
    // Choosing a position may change whether it is a custom one, so the checkbox and the fields
    // are read again from the tool.
    RefreshPosition();
}

void TAnnotationToolEdit::CBTextAlignChange(TObject *)
{
    const int item = Control<TComboBox>("CBTextAlign")->ItemIndex();
    if (tool_ && !updating_ && item >= 0 && item < 3)
        tool_->SetTextAlignment(AlignmentItems[item]);
}

void TAnnotationToolEdit::CBVisibleClick(TObject *)
{
    if (tool_ && !updating_)
        tool_->SetActive(Control<TCheckBox>("CBVisible")->Checked());
}

void TAnnotationToolEdit::CBClipClick(TObject *)
{
    if (tool_ && !updating_)
        tool_->SetClipText(Control<TCheckBox>("CBClip")->Checked());
}

void TAnnotationToolEdit::CBCursorChange(TObject *)
{
    if (tool_ && !updating_)
        tool_->SetCursor(TeePenDlg::CursorFromShortName(tool_->Cursor(), Control<TComboBox>("CBCursor")->Text()));
}

void TAnnotationToolEdit::CBCustomClick(TObject *)
{
    if (!tool_ || updating_)
        return;
    // The shape is changed first and the fields are refreshed last, so they show what the tool
    // holds afterwards.
    tool_->Shape()->SetCustomPosition(Control<TCheckBox>("CBCustom")->Checked());
    tool_->RepaintChart();
    RefreshPosition();
}

void TAnnotationToolEdit::ELeftChange(TObject *)
{
    // Left counts only for a custom position, so a change of the field is ignored while the tool
    // places itself.
    if (tool_ && !updating_ && tool_->Shape()->CustomPosition()) {
        tool_->SetLeft(TeeMargins::UpDownValue(*Control<TUpDown>("UDLeft")));
        tool_->RepaintChart();
    }
}

void TAnnotationToolEdit::ETopChange(TObject *)
{
    if (tool_ && !updating_ && tool_->Shape()->CustomPosition()) {
        tool_->SetTop(TeeMargins::UpDownValue(*Control<TUpDown>("UDTop")));
        tool_->RepaintChart();
    }
}

void TAnnotationToolEdit::CBUnitsChange(TObject *)
{
    if (!tool_ || updating_)
        return;
    // The number is not converted when the unit changes: 40 pixels become 40 percent.
    if (Control<TComboBox>("CBUnits")->ItemIndex() == 1) {
        tool_->SetPositionUnits(TeeProcs::muPixels);
        return;
    }
    tool_->SetPositionUnits(TeeProcs::muPercent);
    // A percentage beyond 100 would put the box off the chart.
    for (const char *name : {"UDLeft", "UDTop"}) {
        // A left of 250 pixels becomes 100 percent. updating_ is not set here, so the field's
        // change handler can pass the capped value on to the tool.
        auto *ud = Control<TUpDown>(name);
        if (ud->Position() > 100)
            ud->SetPosition(100);
    }
}

void TAnnotationToolEdit::CBAutoSizeClick(TObject *)
{
    if (!tool_ || updating_)
        return;
    tool_->SetAutoSize(Control<TCheckBox>("CBAutoSize")->Checked());
    tool_->RepaintChart();
    RefreshSize();
}

void TAnnotationToolEdit::EWidthChange(TObject *)
{
    // While the size is automatic the field may show an old number, which must not replace the
    // tool's own width.
    if (tool_ && !updating_ && !tool_->AutoSize())
        tool_->SetWidth(TeeMargins::UpDownValue(*Control<TUpDown>("UDWidth")));
}

void TAnnotationToolEdit::EHeightChange(TObject *)
{
    if (tool_ && !updating_ && !tool_->AutoSize())
        tool_->SetHeight(TeeMargins::UpDownValue(*Control<TUpDown>("UDHeight")));
}

// One handler serves all the callout's fields, and Sender tells which one changed, so a single
// property is written and the others stay as they are.
void TAnnotationToolEdit::ECalloutChange(TObject *Sender)
{
    if (!tool_ || updating_ || !showing_)
        return;
    TAnnotationCallout &c = *tool_->Callout();
    // While the text is no number, as when it has just been emptied, the current value is set
    // again and the callout stays put.
    if (Sender == Control("EX"))
        c.SetXPosition(IntegerOf(Control<TEdit>("EX"), c.XPosition()));
    else if (Sender == Control("EY"))
        c.SetYPosition(IntegerOf(Control<TEdit>("EY"), c.YPosition()));
    else if (Sender == Control("EZ"))
        c.SetZPosition(IntegerOf(Control<TEdit>("EZ"), c.ZPosition()));
    else if (Sender == Control("EDistance"))
        c.SetDistance(TeeMargins::UpDownValue(*Control<TUpDown>("UDDistance")));
    else if (Sender == Control("CBHead") && Control<TComboBox>("CBHead")->ItemIndex() >= 0)
        c.SetArrowHead(Series::TArrowHeadStyle(Control<TComboBox>("CBHead")->ItemIndex()));
    else if (Sender == Control("EHeadSize"))
        c.SetArrowHeadSize(TeeMargins::UpDownValue(*Control<TUpDown>("UDHeadSize")));
    tool_->RepaintChart();
}

void TAnnotationToolEdit::BPointerClick(TObject *)
{
    // The chart is repainted only when EditPointer returns true.
    if (tool_ && TeePoEdi::EditPointer(this, tool_->Callout()))
        tool_->RepaintChart();
}
