// A small dialog whose controls come from its form description.
#pragma once

#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

#include <string>

class TNameDialog : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TNameDialog(TComponent *AOwner) : TForm(AOwner)
    {
        Classes::ReadComponentResource(this, "NameDialog.vfm");
    }

    // Looks the control up by name on each call. The cast is unchecked, so the description must
    // give that name to a TEdit.
    TEdit *NameEdit() const { return static_cast<TEdit *>(FindComponent("NameEdit")); }

    std::string accepted;
    int entered = 0;

    // Q_INVOKABLE puts the handlers into Qt's meta-object, where they can be found by name.
    Q_INVOKABLE void OkClick(TObject *)
    {
        accepted = NameEdit()->Text();
        SetModalResult(Dialogs::mrOk);
    }
    Q_INVOKABLE void NameEntered(TObject *) { ++entered; }
    int changed = 0;
    Q_INVOKABLE void NameChanged(TObject *) { ++changed; }
};
