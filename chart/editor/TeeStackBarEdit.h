// How several bar series share their space: side by side, stacked or on their own,
// from which origin, and in which stack group.
#pragma once

#include "chart/engine/Series.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/HeldComponent.h"

class TStackBarSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TStackBarSeriesEditor(TComponent *AOwner);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCustomBarSeries *Bar() const { return bar_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void CBYOriginClick(TObject *Sender);
    Q_INVOKABLE void EYOriginChange(TObject *Sender);
    Q_INVOKABLE void RGMultiBarClick(TObject *Sender);
    Q_INVOKABLE void EGroupChange(TObject *Sender);

private:
    bool Guarded() const { return !creating_ && bar_; }
    void EnableGroup();
    THeld<TCustomBarSeries> bar_;
    bool creating_ = true;
};

namespace TeeStackBarEdit {
void Register();
} // namespace TeeStackBarEdit
