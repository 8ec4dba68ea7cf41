#include "controls/RzRadChk.h"

TRzCheckBox::TRzCheckBox(TComponent *AOwner) : TCheckBox(AOwner) {}

TCheckBoxState TRzCheckBox::NextState() const
{
    switch (State()) {
    case StdCtrls::cbUnchecked: return StdCtrls::cbChecked;
    case StdCtrls::cbChecked: return AllowGrayed() ? StdCtrls::cbGrayed : StdCtrls::cbUnchecked;
    default: return StdCtrls::cbUnchecked;
    }
}

void TRzCheckBox::PerformClick()
{
    if (readOnly_)
        return;
    SetState(NextState());
}
