// The editors of the standard tools whose controls each show one property of the tool.
#include "chart/engine/TeeProTexts.h"
#include "chart/tools/TeeToolSeriesEdit.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "chart/tools/TeeTools.h"
#include "platform/TypInfo.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

namespace TeeToolSeriesEdit {

// Moves values between tool properties and editor controls by name, using tables that pair a
// control with a property. FillBound reads each property as an ordinal and sets the control
// according to its type; WriteBound does the reverse for the one control that raised the event.
// The cursor, draw line, marks tip, animation, axis arrow and rotate editors each supply a table
// and handle by hand what it cannot hold, such as pens, floating-point values and the enabling of
// controls. Their change handlers write only while showing_ is set, so loading the form does not
// write back into the tool. With no tool, both functions leave everything as it is.
void FillBound(TComponent &Form, TObject *Tool, std::span<const TBoundControl> Bound)
{
    if (!Tool)
        return;
    for (const TBoundControl &b : Bound) {
        const auto value = static_cast<int>(TypInfo::GetOrdProp(Tool, b.Prop));
        TComponent *c = Form.FindComponent(b.Control);
        // The control's type picks how the value is shown. An edit matches none of the casts and
        // falls through to its up-down: a ClickTolerance of 5 sets UDTolerance to 5, and the edit
        // itself is not touched here.
        if (auto *box = dynamic_cast<TCheckBox *>(c))
            box->SetChecked(value != 0);
        else if (auto *combo = dynamic_cast<TComboBox *>(c))
            combo->SetItemIndex(value);
        else if (auto *bar = dynamic_cast<TScrollBar *>(c))
            bar->SetPosition(value);
        else if (auto *radio = dynamic_cast<TRadioButton *>(c))
            radio->SetChecked(value == b.Item);
        else if (b.UpDown)
            if (auto *ud = dynamic_cast<TUpDown *>(Form.FindComponent(b.UpDown)))
                ud->SetPosition(value);
    }
}

bool WriteBound(TComponent &Form, TObject *Tool, std::span<const TBoundControl> Bound, TObject *Sender)
{
    if (!Tool)
        return false;
    for (const TBoundControl &b : Bound) {
        TComponent *c = Form.FindComponent(b.Control);
        // Rows are matched by the control object, and the first match ends the search, so a
        // control can write only one property.
        if (c != Sender)
            continue;
        std::int64_t value = 0;
        if (auto *box = dynamic_cast<TCheckBox *>(c))
            value = box->Checked();
        else if (auto *combo = dynamic_cast<TComboBox *>(c)) {
            // A combo with nothing chosen has no ordinal to write. The result is still true
            // because the sender is bound, so the caller's follow-up runs.
            if (combo->ItemIndex() < 0)
                return true;
            value = combo->ItemIndex();
        } else if (auto *bar = dynamic_cast<TScrollBar *>(c))
            value = bar->Position();
        else if (auto *radio = dynamic_cast<TRadioButton *>(c)) {
            // Choosing another radio button can raise an event for the one switched off too;
            // writing its Item would put the old choice back.
            if (!radio->Checked())
                return true; // the checked sibling writes
            value = b.Item;
        }
        else if (auto *ud = b.UpDown ? dynamic_cast<TUpDown *>(Form.FindComponent(b.UpDown)) : nullptr)
            value = TeeMargins::UpDownValue(*ud);
        else
            return false;
        TypInfo::SetOrdProp(Tool, b.Prop, value);
        return true;
    }
    return false;
}

} // namespace TeeToolSeriesEdit

using TeeToolSeriesEdit::TBoundControl;

// Descendants with more than table rows call this first and then fill their own controls.
void TBoundToolEditor::FillControls() { TeeToolSeriesEdit::FillBound(*this, Tool(), bound_); }

void TBoundToolEditor::BoundChange(TObject *Sender)
{
    // BoundChanged runs after the property is written, so overrides read the new value from the
    // tool, and they can count on the tool being there.
    if (showing_ && TeeToolSeriesEdit::WriteBound(*this, Tool(), bound_, Sender))
        BoundChanged(Sender);
}

// ---------------------------------------------------------------- cursor

namespace {
// Rows with a third name are edits whose number is held by the up-down. A combo's item index is
// the property's ordinal, so the items in the form must keep the order of the enumeration.
const TBoundControl cursorBound[] = {
    {"CBStyle", "Style"},
    {"EHoriz", "HorizSize", "UDHoriz"},
    {"EVert", "VertSize", "UDVert"},
    {"EScope", "ScopeSize", "UDScope"},
    {"CBScopeStyle", "ScopeStyle"},
    {"CBSnap", "Snap"},
    {"CBSnapStyle", "SnapStyle"},
    {"CBUseZ", "UseSeriesZ"},
    {"CBFollow", "FollowMouse"},
    {"ETolerance", "ClickTolerance", "UDTolerance"},
};

// Both scope styles use the scope size, so either one enables its controls.
bool IsScope(TeeTools::TCursorToolStyle s) { return s == TeeTools::cssScope || s == TeeTools::cssScopeOnly; }
} // namespace

// The base keeps only a span over the table; the table is static and so outlives every editor.
TCursorToolEditor::TCursorToolEditor(TComponent *AOwner) : TBoundToolEditor(AOwner, cursorBound)
{
    Load("TeeCursorToolEdit.vfm");
}

TCursorTool *TCursorToolEditor::Cursor() const { return dynamic_cast<TCursorTool *>(Tool()); }

void TCursorToolEditor::FillControls()
{
    TBoundToolEditor::FillControls();
    if (TCursorTool *t = Cursor())
        Control<TButtonPen>("BPen")->LinkPen(&t->Pen);
    // Comes last because it reads the CBSnap box, which the table has just filled.
    EnableControls();
}

void TCursorToolEditor::EnableControls()
{
    TCursorTool *t = Cursor();
    if (!t)
        return;
    Control("EScope")->SetEnabled(IsScope(t->Style()));
    Control("UDScope")->SetEnabled(IsScope(t->Style()));
    // Snapping needs a series to snap to.
    const bool snap = t->Series() != nullptr;
    Control("CBSnap")->SetEnabled(snap);
    Control("CBUseZ")->SetEnabled(snap);
    // The snap style needs both a series and snapping switched on. With a series chosen and CBSnap
    // cleared, CBSnap and CBUseZ are enabled but CBSnapStyle is not.
    Control("CBSnapStyle")->SetEnabled(snap && Control<TCheckBox>("CBSnap")->Checked());
}

void TCursorToolEditor::SeriesChanged() { EnableControls(); }

void TCursorToolEditor::BoundChanged(TObject *Sender)
{
    TCursorTool *t = Cursor();
    if (Sender == Control("CBStyle") && IsScope(t->Style())) {
        // A scope of no size would not show: it starts at 20 pixels each way.
        for (const char *ud : {"UDHoriz", "UDVert"})
            if (auto *u = Control<TUpDown>(ud); u->Position() == 0)
                u->SetPosition(20);
        // The tool's sizes are tested on their own, so the result does not depend on the up-downs
        // raising a change. Sizes 0 and 35 become 20 and 35.
        if (t->HorizSize() == 0)
            t->SetHorizSize(20);
        if (t->VertSize() == 0)
            t->SetVertSize(20);
    }
    EnableControls();
}

// ---------------------------------------------------------------- draw line

namespace {
// CBButton shows the button's ordinal directly, unlike the rotate editor, which maps its items
// through an array.
const TBoundControl drawLineBound[] = {
    {"CBButton", "Button"},
    {"CBEnable", "EnableDraw"},
    {"CBSelect", "EnableSelect"},
    {"ETolerance", "ClickTolerance", "UDTolerance"},
    {"CBNewLines", "SelectNewLines"},
    {"CBStyle", "Style"},
};
} // namespace

TDrawLineEdit::TDrawLineEdit(TComponent *AOwner) : TBoundToolEditor(AOwner, drawLineBound)
{
    Load("TeeDrawLineEdit.vfm");
}

void TDrawLineEdit::FillControls()
{
    TBoundToolEditor::FillControls();
    if (Tool())
        Control<TButtonPen>("BPen")->LinkPen(&Tool()->Pen);
}

// ---------------------------------------------------------------- marks tip

namespace {
// Two radio buttons share one property: RBMove stands for 0 by default and RBClick for 1. A
// MouseAction of 1 therefore clears RBMove and checks RBClick.
const TBoundControl marksTipBound[] = {
    {"RBMove", "MouseAction"},
    {"RBClick", "MouseAction", nullptr, 1},
    {"CBStyle", "Style"},
    {"EDelay", "MouseDelay", "UDDelay"},
    {"EHideDelay", "HideDelay", "UDHideDelay"},
};
} // namespace

TMarksTipToolEdit::TMarksTipToolEdit(TComponent *AOwner) : TBoundToolEditor(AOwner, marksTipBound)
{
    Load("TeeMarksTipEdit.vfm");
}

// ---------------------------------------------------------------- series animation

namespace {
// Steps and StartValue are left out: the first also updates a label, and the second is a
// floating-point number.
const TBoundControl animBound[] = {
    {"CBStartMin", "StartAtMin"},
    {"EDrawEvery", "DrawEvery", "UDDrawEvery"},
    {"CBLoop", "Loop"},
    {"EDelay", "Delay", "UDDelay"},
};
} // namespace

TSeriesAnimToolEditor::TSeriesAnimToolEditor(TComponent *AOwner) : TBoundToolEditor(AOwner, animBound)
{
    Load("TeeSeriesAnimEdit.vfm");
    if (!loaded_)
        return;
    // A running animation keeps its editor open: closing it would free what the run uses.
    OnCloseQuery = [this](TObject *, bool &CanClose) {
        // The tool is asked at each attempt to close, so the form can be closed again once the run
        // has ended. Otherwise CanClose keeps the value it came with.
        if (TSeriesAnimationTool *t = Anim(); t && t->Running())
            CanClose = false;
    };
}

TSeriesAnimationTool *TSeriesAnimToolEditor::Anim() const { return dynamic_cast<TSeriesAnimationTool *>(Tool()); }

void TSeriesAnimToolEditor::FillControls()
{
    TBoundToolEditor::FillControls();
    TSeriesAnimationTool *t = Anim();
    if (!t)
        return;
    Control<TScrollBar>("SBSteps")->SetPosition(t->Steps());
    Control<TLabel>("LStepsValue")->SetCaption(std::to_string(t->Steps()));
    Control<TEdit>("EStartValue")->SetText(SysUtils::FloatToStr(t->StartValue()));
    // The caption depends on the running state because the same button starts and stops the
    // animation. The "&" makes the first letter of the idle caption its shortcut key.
    Control<TButton>("BExecute")->SetCaption(t->Running() ? TeeProTexts::Text(135) : "&" + TeeProTexts::Text(136));
    EnableControls();
}

void TSeriesAnimToolEditor::EnableControls()
{
    TSeriesAnimationTool *t = Anim();
    // An animation that starts at the minimum takes no start value from the user, so the edit is
    // off while StartAtMin is set. Without a tool, both controls are off.
    Control("EStartValue")->SetEnabled(t && !t->StartAtMin());
    Control("BExecute")->SetEnabled(t && t->Series());
}

void TSeriesAnimToolEditor::BoundChanged(TObject *) { EnableControls(); }

void TSeriesAnimToolEditor::SBStepsChange(TObject *)
{
    TSeriesAnimationTool *t = Anim();
    if (!t || !showing_)
        return;
    t->SetSteps(Control<TScrollBar>("SBSteps")->Position());
    // The label reads the number back from the tool, so it shows what the tool holds and not
    // merely the bar's position.
    Control<TLabel>("LStepsValue")->SetCaption(std::to_string(t->Steps()));
}

void TSeriesAnimToolEditor::EStartValueChange(TObject *)
{
    long double value = 0;
    // Text that does not parse as a number leaves the start value unchanged, so a half-typed entry
    // does no harm to it.
    if (TSeriesAnimationTool *t = Anim();
        t && showing_ && SysUtils::TryStrToFloat(Control<TEdit>("EStartValue")->Text(), value))
        t->SetStartValue(static_cast<double>(value));
}

void TSeriesAnimToolEditor::BExecuteClick(TObject *)
{
    TSeriesAnimationTool *t = Anim();
    if (!t)
        return;
    // A click during a run only asks it to stop. The caption is not reset here; the guard of the
    // click that started the run does that when its Execute returns.
    if (t->Running()) {
        t->Stop();
        return;
    }
    auto *button = Control<TButton>("BExecute");
    button->SetCaption(TeeProTexts::Text(135));
    // Set up before Execute so that the idle caption returns however the function is left, also by
    // an exception. It holds a plain pointer to the button, which relies on OnCloseQuery keeping
    // the form open during the run.
    TOnExit done([button] { button->SetCaption("&" + TeeProTexts::Text(136)); });
    t->Execute();
}

// ---------------------------------------------------------------- axis arrows

namespace {
// This editor descends from the axis base and not from TBoundToolEditor, so it passes the table to
// FillBound and WriteBound itself.
const TBoundControl arrowBound[] = {
    {"ELength", "Length", "UDLength"},
    {"CBPosition", "Position"},
    {"EScroll", "ScrollPercent", "UDScroll"},
    {"CBInverted", "ScrollInverted"},
    {"ESize", "SizePercent", "UDSize"},
    {"EWidth", "HeadWidth", "UDWidth"},
};
} // namespace

TAxisArrowToolEditor::TAxisArrowToolEditor(TComponent *AOwner) : TAxisToolEditor(AOwner, nullptr)
{
    Load("TeeAxisArrowEdit.vfm");
}

void TAxisArrowToolEditor::FillControls() { TeeToolSeriesEdit::FillBound(*this, Tool(), arrowBound); }

void TAxisArrowToolEditor::BoundChange(TObject *Sender)
{
    if (showing_)
        TeeToolSeriesEdit::WriteBound(*this, Tool(), arrowBound, Sender);
}

void TAxisArrowToolEditor::BBrushClick(TObject *)
{
    // The chart is redrawn only when the dialog returns true and the tool belongs to a chart.
    if (TTeeCustomToolAxis *t = Tool(); t && TeeBrushDlg::EditBrush(this, &t->Brush) && t->ParentChart())
        t->ParentChart()->Invalidate();
}

// ---------------------------------------------------------------- rotate

namespace {
// The mouse button is missing from the table because its combo lists the buttons in an order of
// its own, given by rotateButtons.
const TBoundControl rotateBound[] = {
    {"CBInverted", "Inverted"},
    {"CBStyle", "Style"},
    {"ESpeed", "Speed", "UDSpeed"},
    {"SBInertia", "Inertia"},
};
// The button combo lists the buttons left to right.
constexpr TMouseButton rotateButtons[] = {Controls::mbLeft, Controls::mbMiddle, Controls::mbRight};
} // namespace

TRotateToolEditor::TRotateToolEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeToolSeriesEdit::Register();
    Classes::ReadComponentResource(this, "TeeRotateToolEdit.vfm");
    if (!Control("CBStyle"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    Control<TPageControl>("PageControl1")->SetActivePageIndex(0);
    // The tool arrives in the Tag after construction, so it is picked up when the form is shown
    // and not here.
    OnShow = [this](TObject *) { FormShow(); };
}

TRotateTool *TRotateToolEditor::Tool() const { return tool_; }

void TRotateToolEditor::FormShow()
{
    // A Tag that is empty or holds another kind of object casts to null, and the form is then left
    // unfilled.
    TeePenDlg::HoldEdited(*this, tool_, dynamic_cast<TRotateTool *>(TagObject()));
    if (!tool_)
        return;
    // The form can be shown more than once, so the flag left on by an earlier showing is cleared
    // before the controls change.
    showing_ = false;
    TeeToolSeriesEdit::FillBound(*this, tool_, rotateBound);
    // Finds the item whose button the tool uses: the middle button selects item 1. A button
    // outside the list leaves the combo as it was.
    for (int i = 0; i < 3; ++i)
        if (rotateButtons[i] == tool_->Button())
            Control<TComboBox>("CBButton")->SetItemIndex(i);
    Control<TLabel>("LInertiaValue")->SetCaption(std::to_string(tool_->Inertia()));
    Control<TButtonPen>("BPen")->LinkPen(&tool_->Pen);
    auto *cursor = Control<TComboBox>("CBCursor");
    TeePenDlg::FillCursorCombo(*cursor, tool_->Cursor());
    ShowCursor();
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TRotateToolEditor::ShowCursor()
{
    TeePenDlg::DrawCursorPicture(tool_->Cursor(), Control<TImage>("ICursor")->Picture());
}

void TRotateToolEditor::BoundChange(TObject *Sender)
{
    if (showing_)
        TeeToolSeriesEdit::WriteBound(*this, tool_, rotateBound, Sender);
}

void TRotateToolEditor::CBButtonChange(TObject *)
{
    const int item = Control<TComboBox>("CBButton")->ItemIndex();
    // The item is an index into rotateButtons, so -1, meaning nothing chosen, must be kept out as
    // well as anything past 2.
    if (tool_ && showing_ && item >= 0 && item < 3)
        tool_->SetButton(rotateButtons[item]);
}

void TRotateToolEditor::SBInertiaChange(TObject *Sender)
{
    // The property is written first, so the label below shows the new inertia and not the previous
    // one.
    BoundChange(Sender);
    if (tool_ && showing_)
        Control<TLabel>("LInertiaValue")->SetCaption(std::to_string(tool_->Inertia()));
}

void TRotateToolEditor::CBCursorChange(TObject *)
{
    if (!tool_ || !showing_)
        return;
    tool_->SetCursor(TeePenDlg::CursorFromShortName(tool_->Cursor(), Control<TComboBox>("CBCursor")->Text()));
    // Draws the cursor the tool now holds, so it has to follow SetCursor.
    ShowCursor();
}
