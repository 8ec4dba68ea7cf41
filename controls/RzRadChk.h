// Check boxes and radio buttons of the control library.
#pragma once

#include "controls/RzCommon.h"
#include "platform/widgets/StdCtrls.h"

using TStateChangeEvent = std::function<void(TObject *Sender, int Index, TCheckBoxState NewState)>;

class TRzCheckBox : public TCheckBox {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TRzCheckBox(TComponent *AOwner);
    // The user cannot change the state (code still can).
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value) { readOnly_ = Value; }
    // The next state of a click: unchecked -> checked -> grayed (with AllowGrayed) -> unchecked.
    TCheckBoxState NextState() const;
    // A click by the user: moves to the next state (unless read-only).
    virtual void PerformClick();

private:
    bool readOnly_ = false;
};

class TRzRadioButton : public TRadioButton {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRzRadioButton(TComponent *AOwner) : TRadioButton(AOwner) {}
};
