// The fast line series' editor: the pen editor for the series' line, without OK and
// Cancel, with the line's own drawing settings beside it.
#pragma once

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/Series.h"
#include "platform/HeldComponent.h"

class TFastLineSeriesEditor : public TPenDialog {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFastLineSeriesEditor(TComponent *AOwner);

    TFastLineSeries *Series() const { return series_; }

    Q_INVOKABLE void FastLineShow(TObject *Sender);
    Q_INVOKABLE void BLineColorClick(TObject *Sender);
    Q_INVOKABLE void CBDrawAllClick(TObject *Sender);
    Q_INVOKABLE void CBStairsClick(TObject *Sender);
    Q_INVOKABLE void CBInvStairsClick(TObject *Sender);
    Q_INVOKABLE void CBNullsChange(TObject *Sender);

private:
    bool Guarded() const { return filled_ && series_; }
    THeld<TFastLineSeries> series_;
    bool filled_ = false;
};

namespace TeeFLineEdi {
void Register();
} // namespace TeeFLineEdi
