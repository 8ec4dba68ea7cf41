// The circular gauge's editor: the linear gauge's pages without the bar's own
// buttons, and the dial's angles, needle, centre, end point and labels.
#pragma once

#include "chart/series/TeeCircularGauge.h"
#include "chart/series/TeeLinearGaugeEdit.h"

class TCircularGaugeEditor : public TLinearGaugeEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCircularGaugeEditor(TComponent *AOwner);
    TCircularGauge *Dial() const { return dynamic_cast<TCircularGauge *>(gauge_.get()); }
    // Hides the bar-only buttons once the form shows.
    TOneShotTimer &HideTimer() { return hideTimer_; }

    Q_INVOKABLE void ETotalAngleChange(TObject *Sender);
    Q_INVOKABLE void Edit4Change(TObject *Sender);
    Q_INVOKABLE void Edit1Change(TObject *Sender);
    Q_INVOKABLE void Edit3Change(TObject *Sender);
    Q_INVOKABLE void BHandClick(TObject *Sender);
    Q_INVOKABLE void BCenterClick(TObject *Sender);
    Q_INVOKABLE void Button3Click(TObject *Sender);
    Q_INVOKABLE void CBLabelsInsideClick(TObject *Sender);
    Q_INVOKABLE void CBRotateLabelsClick(TObject *Sender);
    Q_INVOKABLE void CBCircledClick(TObject *Sender);

protected:
    void FormShow() override;

private:
    TOneShotTimer hideTimer_;
};

namespace TeeCircularGaugeEdit {
void Register();
} // namespace TeeCircularGaugeEdit
