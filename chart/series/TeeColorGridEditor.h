// The colour grid series' editor: look, grid lines and where the grid stands in 3D.
#pragma once

#include "chart/series/TeeSurfa.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/HeldComponent.h"

class TColorGridEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TColorGridEditor(TComponent *AOwner);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TColorGridSeries *Grid() const { return grid_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void CBSmoothClick(TObject *Sender);
    Q_INVOKABLE void ETranspChange(TObject *Sender);
    Q_INVOKABLE void EXEveryChange(TObject *Sender);
    Q_INVOKABLE void EZEveryChange(TObject *Sender);
    Q_INVOKABLE void EPositionChange(TObject *Sender);
    Q_INVOKABLE void CBPlaneChange(TObject *Sender);
    Q_INVOKABLE void CBCenteredClick(TObject *Sender);
    Q_INVOKABLE void BLoadClick(TObject *Sender);

private:
    THeld<TColorGridSeries> grid_;
    bool showing_ = false;
    TForm *gridPage_ = nullptr; // the palette page, added on the first showing
};

namespace TeeColorGridEditor {
void Register();
} // namespace TeeColorGridEditor
