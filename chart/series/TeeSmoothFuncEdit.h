// The smoothing function's editor: whether the curve passes through the points, and
// how many curve points each source point gives.
#pragma once

#include "chart/editor/TeeBaseFuncEdit.h"

class TSmoothFuncEditor : public TBaseFunctionEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSmoothFuncEditor(TComponent *AOwner);
    Q_INVOKABLE void CBInterpolateClick(TObject *Sender);
    Q_INVOKABLE void EFactorChange(TObject *Sender);

protected:
    void LoadSettings() override;
    void StoreSettings() override;
};

namespace TeeSmoothFuncEdit {
void Register();
} // namespace TeeSmoothFuncEdit
