// The curve-fitting function's editor: the points the fit is computed from and
// drawn at, the number of terms and the points drawn per source interval.
#pragma once

#include "chart/editor/TeeBaseFuncEdit.h"

class TCurveFittingEditor : public TBaseFunctionEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCurveFittingEditor(TComponent *AOwner);
    Q_INVOKABLE void AnyChange(TObject *Sender);
    Q_INVOKABLE void CBAllCalcClick(TObject *Sender);
    Q_INVOKABLE void CBAllDispClick(TObject *Sender);

protected:
    void LoadSettings() override;
    void StoreSettings() override;

private:
    void AllClick(const char *Box, const char *First, const char *Last);
};

namespace TeeCurveFitEdit {
void Register();
} // namespace TeeCurveFitEdit
