// The editor of a text box (titles, legend, marks, annotations and other framed boxes):
// colour, pattern and transparency, bevel, round frame and frame pen, and on further
// pages its font, gradient, shadow and picture. Its pages can also be moved into the
// page control of another editor, or shown as a dialog with an OK button.
#pragma once

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"

class TTeeFontEditor;
class TTeeGradientEditor;
class TTeeShadowEditor;
class TBackImageEditor;

class TFormTeeShape : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFormTeeShape(TComponent *AOwner);

    TTeeCustomShape *Shape() const { return shape_; }
    void SetShape(TTeeCustomShape *Value) { shape_ = Value; }
    void BindShape(TTeeCustomShape *Shape);

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TTeeFontEditor *FontEditor() const { return fontEditor_; }
    TTeeGradientEditor *GradientEditor() const { return gradientEditor_; }
    TTeeShadowEditor *ShadowEditor() const { return shadowEditor_; }
    TBackImageEditor *PictureEditor() const { return pictureEditor_; }

    // The page-change handler; it looks at the sender's active page, so a host whose
    // page control received this editor's pages calls it with its own page control.
    void PC1Change(TObject *Sender);
    // For hosts: their own Visible check box shows and hides the shape.
    void CBVisibleChecked(TObject *Sender);
    // For hosts: a colour chosen elsewhere makes the box opaque.
    void BColorClick(TObject *Sender);

    Q_INVOKABLE void CBRoundClick(TObject *Sender);
    Q_INVOKABLE void BBrushClick(TObject *Sender);
    Q_INVOKABLE void CBTransparentClick(TObject *Sender);
    Q_INVOKABLE void CBBevelChange(TObject *Sender);
    Q_INVOKABLE void EBevWidthChange(TObject *Sender);
    Q_INVOKABLE void EShadowTranspChange(TObject *Sender);
    Q_INVOKABLE void ERoundSizeChange(TObject *Sender);

private:
    void EnableBevelWidth();
    bool Guarded() const { return shape_ && !updating_; }
    TTeeCustomShape *shape_ = nullptr;
    // Set until the first binding ends, so that filling the controls writes nothing back.
    bool updating_ = true;
    TTeeFontEditor *fontEditor_ = nullptr;
    TTeeGradientEditor *gradientEditor_ = nullptr;
    TTeeShadowEditor *shadowEditor_ = nullptr;
    TBackImageEditor *pictureEditor_ = nullptr;
};

namespace TeeCustomShapeEditor {
// With a page the editor fills it, shown and bound; without one it is returned unshown.
TFormTeeShape *CreateShapeEditor(TComponent *Owner, TTeeCustomShape *Shape, TTabSheet *Page = nullptr);
// Moves the editor's pages behind the page control's own and makes its first page
// active. The caller keeps the editor to bind shapes and forwards page changes to
// PC1Change.
TFormTeeShape *EmbedShapeEditorPages(TPageControl &PageControl, TTeeCustomShape *Shape);
// A dialog with an OK button; the text and shadow pages can be left out.
void EditShape(TComponent *Owner, TTeeCustomShape *Shape, bool HideTextAndShadow = false);
} // namespace TeeCustomShapeEditor
