// The volume pipe's editor: the cone's narrowing, the border and slice pens, the fill
// pattern and the slices' gradient.
#pragma once

#include "chart/series/TeeVolumePipe.h"
#include "platform/widgets/CustomForms.h"
#include "platform/HeldComponent.h"

class TVolumePipeSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TVolumePipeSeriesEditor(TComponent *AOwner);

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TVolumePipeSeries *Series() const { return series_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void Edit2Change(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);
    Q_INVOKABLE void CheckBox1Click(TObject *Sender);
    Q_INVOKABLE void CheckGradientClick(TObject *Sender);
    Q_INVOKABLE void CBDirectionChange(TObject *Sender);

private:
    void ClearBackWhenAsked();
    THeld<TVolumePipeSeries> series_;
    // edits count only once the first show has filled the controls
    bool shown_ = false;
};

namespace TeeVolumePipeEdit {
void Register();
} // namespace TeeVolumePipeEdit
