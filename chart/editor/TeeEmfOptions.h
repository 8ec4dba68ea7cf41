// The metafile export's own setting: enhanced or plain metafiles.
#pragma once

#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

class TEMFOptions : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TEMFOptions(TComponent *AOwner);
    TCheckBox *CBEnhanced() const { return dynamic_cast<TCheckBox *>(FindComponent("CBEnhanced")); }
};

namespace TeeEmfOptions {
void Register();
}
