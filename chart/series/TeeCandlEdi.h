// The candle series' editor: the drawing style, the candle width, the ticks, the 3D
// look and the pens on one tab; how candles are coloured on the other.
#pragma once

#include "chart/series/CandleCh.h"
#include "platform/widgets/CustomForms.h"
#include "platform/HeldComponent.h"

class TCandleEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCandleEditor(TComponent *AOwner);

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCandleSeries *Series() const { return series_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void SEWidthChange(TObject *Sender);
    Q_INVOKABLE void CBShowOpenClick(TObject *Sender);
    Q_INVOKABLE void CBShowCloseClick(TObject *Sender);
    Q_INVOKABLE void CBDraw3DClick(TObject *Sender);
    Q_INVOKABLE void CBDark3DClick(TObject *Sender);
    Q_INVOKABLE void CBColorStyleChange(TObject *Sender);
    void RGStyleClick(TObject *Sender);

private:
    bool Guarded() const { return showing_ && series_; }
    // Which controls the current style uses.
    void EnableForStyle();
    THeld<TCandleSeries> series_;
    bool showing_ = false;
};

namespace TeeCandlEdi {
void Register();
} // namespace TeeCandlEdi
