// The pie series' editor: 3D look, exploding, patterns, border, total angle, gradient
// and its brightness, multiple pies; grouping of small slices; colours and palette;
// mark callouts. The circle settings are on its "Circled" page.
#pragma once

#include "chart/engine/Series.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/HeldComponent.h"

class TCircledSeriesEditor;

class TPieSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPieSeriesEditor(TComponent *AOwner);
    ~TPieSeriesEditor() override;

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TPieSeries *Pie() const { return pie_; }
    // The "Circled" page, added on the first show inside a page.
    TCircledSeriesEditor *CircledPage() const { return circledPage_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void CBDark3dClick(TObject *Sender);
    Q_INVOKABLE void CBPatternsClick(TObject *Sender);
    Q_INVOKABLE void SEExpBigChange(TObject *Sender);
    Q_INVOKABLE void Edit1Change(TObject *Sender);
    Q_INVOKABLE void Edit2Change(TObject *Sender);
    Q_INVOKABLE void CBMultipleChange(TObject *Sender);
    Q_INVOKABLE void CBOtherChange(TObject *Sender);
    Q_INVOKABLE void EOtherValueChange(TObject *Sender);
    Q_INVOKABLE void EOtherLabelChange(TObject *Sender);
    // The legend of the grouped slices, edited in the legend page shown as a dialog.
    Q_INVOKABLE void Button2Click(TObject *Sender);
    Q_INVOKABLE void CBColorEachClick(TObject *Sender);
    Q_INVOKABLE void CBPaletteChange(TObject *Sender);
    Q_INVOKABLE void CBMarksAutoPositionClick(TObject *Sender);
    Q_INVOKABLE void CBVertCenterClick(TObject *Sender);
    Q_INVOKABLE void SBLegSizeChange(TObject *Sender);
    void TBBrightChange(TObject *Sender);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    bool Guarded() const { return showing_ && pie_; }
    void EnableOther();
    void EnableColors();
    THeld<TPieSeries> pie_;
    TCircledSeriesEditor *circledPage_ = nullptr;
    bool showing_ = false;
};

namespace TeePieEdit {
void Register();
} // namespace TeePieEdit
