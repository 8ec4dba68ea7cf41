// The editor of a chart font: name, size, style and colour, spacing and outline, and on
// further pages its shadow, gradient and picture. Embedded in another editor's page, or
// a dialog whose Cancel restores the font.
#pragma once

#include "chart/editor/TeePenDlg.h"

#include <memory>

class TTeeGradientEditor;
class TTeeShadowEditor;
class TBackImageEditor;

class TTeeFontEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeeFontEditor(TComponent *AOwner);
    ~TTeeFontEditor() override;

    TTeeFont *Font() const { return font_; }
    void SetFont(TTeeFont *Value) { font_ = Value; }
    void BindFont(TTeeFont *Font);
    // Shows the OK and Cancel panel (modal use); the form grows by its height.
    void ShowButtons();

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TTeeGradientEditor *GradientEditor() const { return gradientEditor_; }
    TTeeShadowEditor *ShadowEditor() const { return shadowEditor_; }
    TBackImageEditor *PictureEditor() const { return pictureEditor_; }

    Q_INVOKABLE void CBNameChange(TObject *Sender);
    Q_INVOKABLE void ESizeChange(TObject *Sender);
    Q_INVOKABLE void CBItalicClick(TObject *Sender);
    Q_INVOKABLE void CBBoldClick(TObject *Sender);
    Q_INVOKABLE void CBStrikeClick(TObject *Sender);
    Q_INVOKABLE void CBUnderClick(TObject *Sender);
    Q_INVOKABLE void BFontClick(TObject *Sender);
    Q_INVOKABLE void EInterChange(TObject *Sender);
    Q_INVOKABLE void CBOutGradClick(TObject *Sender);
    Q_INVOKABLE void Button2Click(TObject *Sender);
    void PageControl1Change(TObject *Sender);

private:
    void FormShow();
    void RefreshFontControls();
    void StyleClick(const char *Box, Graphics::TFontStyle Style);
    TTeeFont *font_ = nullptr;
    std::unique_ptr<TTeeFont> backup_;
    bool filling_ = false;
    bool translated_ = false;
    TTeeGradientEditor *gradientEditor_ = nullptr;
    TTeeShadowEditor *shadowEditor_ = nullptr;
    TBackImageEditor *pictureEditor_ = nullptr;
};

namespace TeeEdiFont {
TTeeFontEditor *EmbedFontEditor(TWinControl &Page);
// True when closed with OK; Cancel restores the font.
bool EditFont(TComponent *Owner, TTeeFont *Font);
} // namespace TeeEdiFont
