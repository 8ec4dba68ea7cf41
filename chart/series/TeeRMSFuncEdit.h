// The editor of the standard deviation and root mean square functions: the period
// editor and whether the whole population is meant.
#pragma once

#include "chart/editor/TeeEdiPeri.h"

class TRMSFuncEditor : public TTeeFunctionEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRMSFuncEditor(TComponent *AOwner);
    Q_INVOKABLE void CBCompleteClick(TObject *Sender);

protected:
    void LoadSettings() override;
    void StoreSettings() override;
};

namespace TeeRMSFuncEdit {
void Register();
} // namespace TeeRMSFuncEdit
