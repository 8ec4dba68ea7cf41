// The point 3D and bubble 3D series' editor: marker depth, colours, the joining line
// and the drop line; the series' marker gets a "Point" page of its own.
#pragma once

#include "chart/series/TeePoin3.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

class TPoint3DSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPoint3DSeriesEditor(TComponent *AOwner);
    ~TPoint3DSeriesEditor() override;

    template <typename T = TControl> T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TPoint3DSeries *Series() const { return series_; }
    TForm *PointerPage() const { return pointerPage_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void SEPointDepthChange(TObject *Sender);
    Q_INVOKABLE void CBColorEachClick(TObject *Sender);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TPoint3DSeries *series_ = nullptr;
    TForm *pointerPage_ = nullptr;
    bool showing_ = false;
};

namespace TeePoin3Edit {
void Register();
} // namespace TeePoin3Edit
