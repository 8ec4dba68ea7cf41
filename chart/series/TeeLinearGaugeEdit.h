// The linear gauge's editor: the numeric gauge's pages, the bar, the hand and the
// largest-value marker, the scale axis' ticks, labels and title, and the two ranges.
#pragma once

#include "chart/series/TeeLinearGauge.h"
#include "chart/series/TeeNumericGaugeEdit.h"

class TFormTeeAxis;

class TLinearGaugeEditor : public TNumericGaugeEditor {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TLinearGaugeEditor(TComponent *AOwner);
    TCustomGaugeMinMax *ScaleGauge() const { return dynamic_cast<TCustomGaugeMinMax *>(gauge_.get()); }
    // The axis editor showing only its title page, for the scale axis.
    TFormTeeAxis *TitlePage() const { return titlePage_; }

    Q_INVOKABLE void BValueAreaClick(TObject *Sender);
    Q_INVOKABLE void BMaxIndicatorClick(TObject *Sender);
    Q_INVOKABLE void BLinearHandClick(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);
    Q_INVOKABLE void Button2Click(TObject *Sender);
    Q_INVOKABLE void ETicksChange(TObject *Sender);
    Q_INVOKABLE void ETicksDistChange(TObject *Sender);
    Q_INVOKABLE void EMinorChange(TObject *Sender);
    Q_INVOKABLE void Edit2Change(TObject *Sender);
    Q_INVOKABLE void EMaxChange(TObject *Sender);
    Q_INVOKABLE void EMinChange(TObject *Sender);
    Q_INVOKABLE void CBLabelsClick(TObject *Sender);
    Q_INVOKABLE void EFormatChange(TObject *Sender);
    Q_INVOKABLE void Button6Click(TObject *Sender);
    Q_INVOKABLE void BGreenClick(TObject *Sender);
    Q_INVOKABLE void BRedClick(TObject *Sender);
    Q_INVOKABLE void CBGreenVisibleClick(TObject *Sender);
    Q_INVOKABLE void CBRedVisibleClick(TObject *Sender);
    Q_INVOKABLE void EStartGreenChange(TObject *Sender);
    Q_INVOKABLE void EEndGreenChange(TObject *Sender);
    Q_INVOKABLE void EStartRedChange(TObject *Sender);
    Q_INVOKABLE void EEndRedChange(TObject *Sender);

protected:
    TLinearGaugeEditor(TComponent *AOwner, std::nullptr_t);
    void FormShow() override;

private:
    TChartAxis *Axis() const;
    void RangeValue(const char *Edit, TGaugePointerRange *Range, bool Start);
    void ShowTitlePage(TChartAxis *Axis);
    TFormTeeAxis *titlePage_ = nullptr;
};

namespace TeeLinearGaugeEdit {
void Register();
} // namespace TeeLinearGaugeEdit
