// The y = f(x) function's editor: the first X, the step and the number of points.
#pragma once

#include "chart/editor/TeeBaseFuncEdit.h"

class TCustomFunctionEditor : public TBaseFunctionEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustomFunctionEditor(TComponent *AOwner);
    Q_INVOKABLE void EStartChange(TObject *Sender);

protected:
    void LoadSettings() override;
    void CheckSettings() override;
    void StoreSettings() override;

private:
    double start_ = 0, step_ = 1;
    int points_ = 100;
};
