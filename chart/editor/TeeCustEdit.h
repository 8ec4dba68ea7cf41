// The editor of the line and other line-type series: border, colours, stacking,
// stairs, 3D look, pattern, outline, gradient, null points, transparency and
// shadow. The series' pointer gets a "Point" page of its own.
#pragma once

#include "chart/engine/Series.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/HeldComponent.h"

class TCustomSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustomSeriesEditor(TComponent *AOwner);
    ~TCustomSeriesEditor() override;

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCustomSeries *Series() const { return series_; }
    // The "Point" page of the series' pointer, added on the first show inside a
    // page.
    TForm *PointerPage() const { return pointerPage_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void BLineBorderClick(TObject *Sender);
    Q_INVOKABLE void BLineColorClick(TObject *Sender);
    Q_INVOKABLE void CBColorEachClick(TObject *Sender);
    Q_INVOKABLE void CBStackChange(TObject *Sender);
    Q_INVOKABLE void CBClickClick(TObject *Sender);
    Q_INVOKABLE void CheckBox1Click(TObject *Sender);
    Q_INVOKABLE void CBStairsClick(TObject *Sender);
    Q_INVOKABLE void CBInvStairsClick(TObject *Sender);
    Q_INVOKABLE void CBDark3DClick(TObject *Sender);
    Q_INVOKABLE void EHeightChange(TObject *Sender);
    Q_INVOKABLE void BBrushClick(TObject *Sender);
    Q_INVOKABLE void CBNullsChange(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);
    void TBTranspChange(TObject *Sender);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    bool Guarded() const { return showing_ && series_; }
    THeld<TCustomSeries> series_;
    TForm *pointerPage_ = nullptr;
    bool showing_ = false;
};

namespace TeeCustEdit {
void Register();
} // namespace TeeCustEdit
