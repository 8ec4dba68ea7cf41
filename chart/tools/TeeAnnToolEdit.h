// The editor of the text-box tools (annotation, rectangle and the tools built on them):
// text, automatic or custom position, automatic or fixed size, callout and margins,
// with the box's own pages (format, font, gradient, shadow, picture) embedded. Editors
// of derived tools add their own pages to it.
#pragma once

#include "chart/tools/TeeTools.h"
#include "platform/HeldComponent.h"
#include "platform/widgets/CustomForms.h"

#include <cstddef>

class TFormTeeShape;
class TMarginsEditor;
class TTabSheet;

namespace TeeAnnToolEdit {
// Registers the editor by class name, once.
void Register();
} // namespace TeeAnnToolEdit

class TAnnotationToolEdit : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TAnnotationToolEdit(TComponent *AOwner);
    TAnnotationTool *Tool() const { return tool_; }
    TFormTeeShape *ShapeEditor() const { return shapeEditor_; }
    TMarginsEditor *MarginsEditor() const { return margins_; }
    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }

    Q_INVOKABLE void PageControl1Change(TObject *Sender);
    Q_INVOKABLE void MemoTextChange(TObject *Sender);
    Q_INVOKABLE void BEditClick(TObject *Sender);
    Q_INVOKABLE void CBPositionChange(TObject *Sender);
    Q_INVOKABLE void CBTextAlignChange(TObject *Sender);
    Q_INVOKABLE void CBVisibleClick(TObject *Sender);
    Q_INVOKABLE void CBClipClick(TObject *Sender);
    Q_INVOKABLE void CBCursorChange(TObject *Sender);
    Q_INVOKABLE void CBCustomClick(TObject *Sender);
    Q_INVOKABLE void ELeftChange(TObject *Sender);
    Q_INVOKABLE void ETopChange(TObject *Sender);
    Q_INVOKABLE void CBUnitsChange(TObject *Sender);
    Q_INVOKABLE void CBAutoSizeClick(TObject *Sender);
    Q_INVOKABLE void EWidthChange(TObject *Sender);
    Q_INVOKABLE void EHeightChange(TObject *Sender);
    Q_INVOKABLE void ECalloutChange(TObject *Sender);
    Q_INVOKABLE void BPointerClick(TObject *Sender);

protected:
    // For editors of derived tools, which call Load from their own constructor (the
    // reader checks the class being made): the description Pages holds only their own
    // pages (tab sheets of "PageControl1"), read after this editor's description.
    TAnnotationToolEdit(TComponent *AOwner, std::nullptr_t);
    void Load(const char *Pages);
    // After this editor filled its controls from the tool; descendants fill theirs.
    virtual void ToolShown() {}
    // Makes Page the first and active page.
    void PutFirst(TTabSheet *Page);
    // Set while controls are filled from the tool, so that nothing is written back.
    bool updating_ = true;
    // Set once the form has been shown with a tool.
    bool showing_ = false;

private:
    void Setup();
    void FormShow();
    void BindTool();
    void RefreshPosition();
    void RefreshSize();
    THeld<TAnnotationTool> tool_;
    TFormTeeShape *shapeEditor_ = nullptr;
    TMarginsEditor *margins_ = nullptr;
};
