// The dial gauge's editor: the hand and the scale's angle, the labels, and the ticks
// of the scale, whose look the gauge takes from its vertical axis.
#pragma once

#include "chart/series/TeeGauges.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/HeldComponent.h"

class TCircledSeriesEditor;

class TGaugeSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TGaugeSeriesEditor(TComponent *AOwner);
    ~TGaugeSeriesEditor() override;

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TGaugeSeries *Gauge() const { return gauge_; }
    TCircledSeriesEditor *CircledPage() const { return circledPage_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void Edit6Change(TObject *Sender);
    Q_INVOKABLE void Edit7Change(TObject *Sender);
    Q_INVOKABLE void Edit8Change(TObject *Sender);
    Q_INVOKABLE void ComboBox1Change(TObject *Sender);
    Q_INVOKABLE void CheckBox4Click(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);
    Q_INVOKABLE void Button3Click(TObject *Sender);
    Q_INVOKABLE void CheckBox1Click(TObject *Sender);
    Q_INVOKABLE void Button2Click(TObject *Sender);
    Q_INVOKABLE void Edit1Change(TObject *Sender);
    Q_INVOKABLE void CBInsideClick(TObject *Sender);
    Q_INVOKABLE void Edit11Change(TObject *Sender);
    Q_INVOKABLE void Edit9Change(TObject *Sender);
    Q_INVOKABLE void Edit10Change(TObject *Sender);
    Q_INVOKABLE void Edit2Change(TObject *Sender);
    Q_INVOKABLE void Edit3Change(TObject *Sender);
    Q_INVOKABLE void Edit4Change(TObject *Sender);
    Q_INVOKABLE void Edit5Change(TObject *Sender);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    bool Guarded() const { return !filling_ && gauge_; }
    // The gauge's scale axis, when it has one; settings that touch it do nothing without.
    TChartAxis *Axis() const { return gauge_ ? gauge_->GetVertAxis() : nullptr; }
    int UpDown(const char *Name) const;
    THeld<TGaugeSeries> gauge_;
    TCircledSeriesEditor *circledPage_ = nullptr;
    bool filling_ = true;
};

namespace TeeGaugeEditor {
void Register();
} // namespace TeeGaugeEditor
