// The triangle surface series' editor: pen, brush, outline, fast brush, painter's
// order and transparency.
#pragma once

#include "chart/series/TeeTriSurface.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/HeldComponent.h"

class TTriSurfaceSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTriSurfaceSeriesEditor(TComponent *AOwner);

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCustomTriSurfaceSeries *Series() const { return series_; }
    TForm *GridPage() const { return gridPage_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void Button3Click(TObject *Sender);
    Q_INVOKABLE void CBFastBrushClick(TObject *Sender);
    Q_INVOKABLE void CBHideClick(TObject *Sender);
    Q_INVOKABLE void ETranspChange(TObject *Sender);

private:
    THeld<TCustomTriSurfaceSeries> series_;
    TForm *gridPage_ = nullptr; // the palette page, added on the first showing
    bool showing_ = false;
};

namespace TeeTriSurfaceEdit {
void Register();
} // namespace TeeTriSurfaceEdit
