// The editor of a picture with filters and, for a back image, its placement: browse or
// clear, transparency, filters, and the mode and position of a back image.
#pragma once

#include "chart/engine/TeeProcs.h"
#include "platform/widgets/CustomForms.h"

class TRzRadioGroup;

class TBackImageEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TBackImageEditor(TComponent *AOwner);

    TTeePicture *Picture() const { return picture_; }
    void BindBackImage(TTeePicture *Picture);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TRzRadioGroup *RGBitmap() const;

    void RGBitmapClick(TObject *Sender);
    Q_INVOKABLE void BBrowseClick(TObject *Sender);
    Q_INVOKABLE void CBTranspClick(TObject *Sender);
    Q_INVOKABLE void Button1Click(TObject *Sender);
    Q_INVOKABLE void ELeftChange(TObject *Sender);
    Q_INVOKABLE void ETopChange(TObject *Sender);

private:
    void RefreshState();
    void RefreshPreview();
    TBackImage *BackImage() const { return dynamic_cast<TBackImage *>(picture_); }
    TTeePicture *picture_ = nullptr;
    bool binding_ = false;
};

namespace TeeBackImage {
TBackImageEditor *EmbedBackImageEditor(TWinControl &Page);
// The file extension the class library registers for the graphic's class ("bmp").
std::string ExtensionOf(const TGraphic &Graphic);
} // namespace TeeBackImage
