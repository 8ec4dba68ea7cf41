// The shadow editor: visibility, sizes, transparency, colour and its lightness,
// smoothing with blur and clipping, applied at once. Embedded in a page or shown as a
// dialog.
#pragma once

#include "chart/editor/TeePenDlg.h"

#include <memory>

class TTeeShadowEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeeShadowEditor(TComponent *AOwner);

    TTeeShadow *Shadow() const { return shadow_; }
    void SetShadow(TTeeShadow *Value) { shadow_ = Value; }
    void BindShadow(TTeeShadow *Shadow);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }

    Q_INVOKABLE void Edit1Change(TObject *Sender);
    Q_INVOKABLE void EVertSizeChange(TObject *Sender);
    Q_INVOKABLE void EShadowTranspChange(TObject *Sender);
    Q_INVOKABLE void CBSmoothClick(TObject *Sender);
    Q_INVOKABLE void CBVisibleClick(TObject *Sender);
    Q_INVOKABLE void CBClipClick(TObject *Sender);
    Q_INVOKABLE void BShadowColorClick(TObject *Sender);
    Q_INVOKABLE void BOKClick(TObject *Sender);
    void TBBlurChange(TObject *Sender);
    void TBColorChange(TObject *Sender);

private:
    bool Guarded() const { return !updating_ && shadow_; }
    int UpDownValue(const char *Name) const;
    TTeeShadow *shadow_ = nullptr;
    bool updating_ = true;
    int hue_ = 0, lightness_ = 0, saturation_ = 0;
};

namespace TeeShadowEditor {
// True when closed with OK.
bool EditShadow(TComponent *Owner, TTeeShadow *Shadow);
// An editor without owner, shown borderless in the page; bind a shadow afterwards.
TTeeShadowEditor *EmbedShadowEditor(TWinControl &Page);
} // namespace TeeShadowEditor
