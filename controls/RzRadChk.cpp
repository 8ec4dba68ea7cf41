#include "controls/RzRadChk.h"

TRzCheckBox::TRzCheckBox(TComponent *AOwner) : TCheckBox(AOwner) {}

TCheckBoxState TRzCheckBox::NextState() const
{
    switch (State()) {
    case cbUnchecked: return cbChecked;
    case cbChecked: return AllowGrayed() ? cbGrayed : cbUnchecked;
    default: return cbUnchecked;
    }
}

void TRzCheckBox::PerformClick()
{
    if (readOnly_)
        return;
    SetState(NextState());
}
