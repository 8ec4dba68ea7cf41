#include "controls/RzEdit.h"

TRzCustomEdit::TRzCustomEdit(TComponent *AOwner) : TRzFramed<TCustomEdit>(AOwner) {}

void TRzCustomEdit::SetReadOnly(bool Value)
{
    if (Value == TCustomEdit::ReadOnly())
        return;
    TCustomEdit::SetReadOnly(Value);
    ReadOnlyChanged();
}

TRzMemo::TRzMemo(TComponent *AOwner) : TRzFramed<TMemo>(AOwner)
{
    SetColor(clWindow);
}

void TRzMemo::SetReadOnly(bool Value)
{
    if (Value == TMemo::ReadOnly())
        return;
    TMemo::SetReadOnly(Value);
    UpdateColors();
}

TRzColorEdit::TRzColorEdit(TComponent *AOwner) : TRzCustomEdit(AOwner)
{
    TCustomEdit::SetReadOnly(true);
    SetControlStyle(ControlStyle() - TControlStyle{csDoubleClicks});
    SetSelectedColor(clNone);
}

void TRzColorEdit::SetSelectedColor(TColor Value)
{
    if (selectedColor_ == Value && showing_)
        return;
    selectedColor_ = Value;
    showing_ = true;
    // The swatch: the edit's face shows the colour (a window colour for no colour).
    updatingColor_ = true;
    SetColor(Value == clNone ? clWindow : Value);
    updatingColor_ = false;
    Invalidate();
}

void TRzColorEdit::PickColor(TColor Value)
{
    const bool changed = Value != selectedColor_;
    SetSelectedColor(Value);
    if (changed && OnChange)
        OnChange(this);
}

void TRzColorEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TRzCustomEdit::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !Enabled() || !OnPickColor)
        return;
    TColor c = selectedColor_;
    if (OnPickColor(this, c))
        PickColor(c);
}

void TRzColorEdit::Change()
{
    // The text of a colour edit is never the user's: changes of it are not reported.
}
