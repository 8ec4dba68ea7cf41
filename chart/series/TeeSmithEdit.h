// The Smith chart's editor: labels, pens and fonts of its two grids, the outer circle,
// the border and the suffix of the reactance labels.
#pragma once

#include "chart/series/TeeSmith.h"
#include "platform/widgets/CustomForms.h"
#include "platform/HeldComponent.h"

class TCircledSeriesEditor;

class TSmithSeriesEdit : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TSmithSeriesEdit(TComponent *AOwner);
    ~TSmithSeriesEdit() override;

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TSmithSeries *Series() const { return series_; }
    TCircledSeriesEditor *CircledPage() const { return circledPage_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void CBCClick(TObject *Sender);
    Q_INVOKABLE void CBRClick(TObject *Sender);
    Q_INVOKABLE void BCFontClick(TObject *Sender);
    Q_INVOKABLE void BRFontClick(TObject *Sender);
    Q_INVOKABLE void CBColorEachClick(TObject *Sender);
    Q_INVOKABLE void EImagChange(TObject *Sender);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    bool Guarded() const { return showing_ && series_; }
    THeld<TSmithSeries> series_;
    TCircledSeriesEditor *circledPage_ = nullptr;
    bool showing_ = false;
};

namespace TeeSmithEdit {
void Register();
} // namespace TeeSmithEdit
