// What every circular series has: roundness, rotation, fixed radii, the circle's
// background and its gradient, the shadow, and the chart's 3D switch. Other circular
// series editors add it as their "Circled" page.
#pragma once

#include "chart/engine/Series.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/HeldComponent.h"

class TTeeShadowEditor;

class TCircledSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCircledSeriesEditor(TComponent *AOwner);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCircledSeries *Circled() const { return circled_; }
    TTeeShadowEditor *ShadowEditor() const { return shadowEditor_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void CBCircledClick(TObject *Sender);
    Q_INVOKABLE void CB3DClick(TObject *Sender);
    Q_INVOKABLE void Edit1Change(TObject *Sender);
    Q_INVOKABLE void Edit2Change(TObject *Sender);
    Q_INVOKABLE void Edit3Change(TObject *Sender);
    Q_INVOKABLE void CBAutoXRClick(TObject *Sender);
    Q_INVOKABLE void CBAutoYRClick(TObject *Sender);
    Q_INVOKABLE void BBackClick(TObject *Sender);
    Q_INVOKABLE void CBTranspClick(TObject *Sender);
    Q_INVOKABLE void BGradientClick(TObject *Sender);

private:
    bool Guarded() const { return !filling_ && circled_; }
    // Writes a radius from its up-down and ticks its automatic box at 0.
    void RadiusChanged(const char *UpDown, const char *AutoBox, void (TCircledSeries::*Set)(int));
    void ShowTransparent(bool Transparent);
    THeld<TCircledSeries> circled_;
    TTeeShadowEditor *shadowEditor_ = nullptr;
    bool filling_ = true;
};

namespace TeeCircledEdit {
// Adds a circled editor for the series as the "Circled" page beside the given editor
// of the series page; the new editor form.
TCircledSeriesEditor *AddCircledEditorPage(TCustomForm *Editor, TCircledSeries *Series);
void Register();
} // namespace TeeCircledEdit
