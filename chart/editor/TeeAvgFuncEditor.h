// The average function's editor: the period editor and whether null points count.
#pragma once

#include "chart/editor/TeeEdiPeri.h"

class TAverageFuncEditor : public TTeeFunctionEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TAverageFuncEditor(TComponent *AOwner);
    Q_INVOKABLE void CBNullsClick(TObject *Sender);

protected:
    void LoadSettings() override;
    void StoreSettings() override;
};
