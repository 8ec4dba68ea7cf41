// The histogram series' editor: colours, the border and separator pens, the fill
// pattern and its transparency.
#pragma once

#include "chart/series/StatCharHisto.h"
#include "platform/widgets/CustomForms.h"
#include "platform/HeldComponent.h"

class THistogramSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit THistogramSeriesEditor(TComponent *AOwner);

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    THistogramSeries *Series() const { return series_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void CBColorEachClick(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);
    Q_INVOKABLE void Edit1Change(TObject *Sender);

private:
    THeld<THistogramSeries> series_;
    // transparency edits count only once the first show has filled the controls
    bool shown_ = false;
};

namespace TeeHistoEdit {
void Register();
} // namespace TeeHistoEdit
