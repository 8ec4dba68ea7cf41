// The tower series' editor: shape, border, fill, base level and the tower's share of
// a grid unit.
#pragma once

#include "chart/series/TeeSurfa.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/HeldComponent.h"

class TTowerSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTowerSeriesEditor(TComponent *AOwner);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TTowerSeries *Tower() const { return tower_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void CBStyleChange(TObject *Sender);
    Q_INVOKABLE void BBrushClick(TObject *Sender);
    Q_INVOKABLE void CBDarkClick(TObject *Sender);
    Q_INVOKABLE void CBOriginClick(TObject *Sender);
    Q_INVOKABLE void EOriginChange(TObject *Sender);
    Q_INVOKABLE void EDepthChange(TObject *Sender);
    Q_INVOKABLE void EWidthChange(TObject *Sender);
    Q_INVOKABLE void ETranspChange(TObject *Sender);

private:
    THeld<TTowerSeries> tower_;
    bool showing_ = false;
    TForm *gridPage_ = nullptr; // the palette page, added on the first showing
};

namespace TeeTowerEdit {
void Register();
} // namespace TeeTowerEdit
