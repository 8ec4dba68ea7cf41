// The editors of the error series (whisker width, its units and directions, the
// whisker pen) and of the high-low band (its pens, patterns, colour and transparency).
#pragma once

#include "chart/series/ErrorBar.h"
#include "platform/widgets/CustomForms.h"
#include "platform/HeldComponent.h"

class TErrorSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TErrorSeriesEditor(TComponent *AOwner);
    ~TErrorSeriesEditor() override;

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCustomErrorSeries *Series() const { return series_; }
    // The bar series' editor, added once for whiskers drawn on bars.
    TCustomForm *BarPage() const { return barPage_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void SEBarwidthChange(TObject *Sender);
    Q_INVOKABLE void CBColorEachClick(TObject *Sender);
    Q_INVOKABLE void BPenClick(TObject *Sender);
    void RGWidthUnitClick(TObject *Sender);
    void RGStyleClick(TObject *Sender);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    bool Guarded() const { return showing_ && series_; }
    THeld<TCustomErrorSeries> series_;
    TCustomForm *barPage_ = nullptr;
    bool showing_ = false;
};

class THighLowEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit THighLowEditor(TComponent *AOwner);

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    THighLowSeries *Series() const { return series_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void BBrushClick(TObject *Sender);
    Q_INVOKABLE void BLowBrushClick(TObject *Sender);
    Q_INVOKABLE void CBColorEachClick(TObject *Sender);
    Q_INVOKABLE void Edit1Change(TObject *Sender);

private:
    bool Guarded() const { return showing_ && series_; }
    THeld<THighLowSeries> series_;
    bool showing_ = false;
};

namespace TeeErrorBarEdit {
void Register();
} // namespace TeeErrorBarEdit
