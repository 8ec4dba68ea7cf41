// The funnel series' editor: the lines and border pens, the pattern, the three status
// colours and the difference limit.
#pragma once

#include "chart/series/TeeFunnel.h"
#include "platform/widgets/CustomForms.h"
#include "platform/HeldComponent.h"

class TFunnelSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFunnelSeriesEditor(TComponent *AOwner);

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TFunnelSeries *Series() const { return series_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);
    Q_INVOKABLE void DifLimitChange(TObject *Sender);

private:
    THeld<TFunnelSeries> series_;
    // the limit counts only once the first show has filled the controls
    bool shown_ = false;
};

namespace TeeFunnelEditor {
void Register();
} // namespace TeeFunnelEditor
