// The vector 3D series' editor: the two arrow heads' pens and their size.
#pragma once

#include "chart/series/TeeSurfa.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

class TVectorSeriesEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TVectorSeriesEditor(TComponent *AOwner);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TVector3DSeries *Vector() const { return vector_; }

    Q_INVOKABLE void FormShow(TObject *Sender);
    Q_INVOKABLE void CBStartDefaultClick(TObject *Sender);
    Q_INVOKABLE void CBEndDefaultClick(TObject *Sender);
    Q_INVOKABLE void EArrowWidthChange(TObject *Sender);
    Q_INVOKABLE void EArrowHeightChange(TObject *Sender);

private:
    TVector3DSeries *vector_ = nullptr;
    bool showing_ = false;
    TForm *gridPage_ = nullptr; // the palette page, added on the first showing
};

namespace TeeVectorEdit {
void Register();
} // namespace TeeVectorEdit
