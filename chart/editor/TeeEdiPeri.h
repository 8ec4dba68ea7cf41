// The function editor for the period: all points, a number of points or an X range,
// and where each output point is placed in its period.
#pragma once

#include "chart/editor/TeeBaseFuncEdit.h"

#include <cstddef>

class TTeeFunctionEditor : public TBaseFunctionEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeeFunctionEditor(TComponent *AOwner);

    Q_INVOKABLE void CBStyleChange(TObject *Sender);
    Q_INVOKABLE void ENumChange(TObject *Sender);
    Q_INVOKABLE void CBAlignChange(TObject *Sender);
    Q_INVOKABLE void BChangeClick(TObject *Sender);

protected:
    TTeeFunctionEditor(TComponent *AOwner, std::nullptr_t);
    void LoadSettings() override;
    void CheckSettings() override;
    void StoreSettings() override;

private:
    // The period typed, 0 for text that is no number.
    double TypedPeriod() const;
};
