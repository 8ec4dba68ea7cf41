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
