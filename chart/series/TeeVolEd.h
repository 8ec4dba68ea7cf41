// The volume series' editor: the pen editor for the series' lines, without OK and
// Cancel, with colour-each and the origin the lines start at.
#pragma once

#include "chart/editor/TeePenDlg.h"
#include "chart/series/CandleCh.h"
#include "platform/HeldComponent.h"

class TVolumeSeriesEditor : public TPenDialog {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TVolumeSeriesEditor(TComponent *AOwner);

    TVolumeSeries *Series() const { return series_; }

    Q_INVOKABLE void VolumeShow(TObject *Sender);
    Q_INVOKABLE void BVolumeColorClick(TObject *Sender);
    Q_INVOKABLE void CBColorEachClick(TObject *Sender);
    Q_INVOKABLE void CBUseOriginClick(TObject *Sender);
    Q_INVOKABLE void EOriginChange(TObject *Sender);

private:
    bool Guarded() const { return filled_ && series_; }
    THeld<TVolumeSeries> series_;
    bool filled_ = false;
};

namespace TeeVolEd {
// The number typed, or Old when the text is not a finite number.
double FloatOr(const std::string &Text, double Old);
void Register();
} // namespace TeeVolEd
