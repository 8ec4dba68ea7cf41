/*
 * Edits a shadow through controls that write each change to it at once. BindShadow copies the
 * shadow's values into the controls, and the change handlers carry them the other way; updating_
 * keeps the first direction from triggering the second. Hue and saturation are held in the form,
 * so the TBColor track bar can vary lightness alone. The form runs either as a modal dialog or
 * embedded in a page.
 */
#include "chart/editor/TeeShadowEditor.h"

#include "chart/editor/TeeMargins.h"
#include "chart/engine/TeeFilters.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Dialogs.h"

namespace {

void RegisterShadowEditorClasses()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TTeeShadowEditor>();
        return true;
    }();
    (void)done;
}

} // namespace

TTeeShadowEditor::TTeeShadowEditor(TComponent *AOwner) : TForm(AOwner)
{
    RegisterShadowEditorClasses();
    Classes::ReadComponentResource(this, "TeeShadowEditor.vfm");
    if (!Control("CBClip"))
        return; // the reader's scratch copy
    SetBorderStyle(Forms::bsDialog);
    // Connected after the resource is read, so positions set while loading do not reach these
    // handlers.
    Control<TTrackBar>("TBBlur")->OnChange = [this](TObject *Sender) { TBBlurChange(Sender); };
    Control<TTrackBar>("TBColor")->OnChange = [this](TObject *Sender) { TBColorChange(Sender); };
    OnShow = [this](TObject *) {
        // Bound again on showing, so the controls pick up changes made to the shadow since it was
        // first bound.
        if (shadow_)
            BindShadow(shadow_);
        TeeProcs::TranslateForm(this);
        updating_ = false;
    };
}

// The previous updating_ is restored rather than cleared, so a call made while updates are already
// blocked does not unblock them. A null shadow only unlinks the colour button, which would
// otherwise keep the old one.
void TTeeShadowEditor::BindShadow(TTeeShadow *Shadow)
{
    const bool was = updating_;
    updating_ = true;
    shadow_ = Shadow;
    if (shadow_) {
        TTeeShadow &s = *shadow_;
        Control<TUpDown>("UDShadowSize")->SetPosition(s.HorizSize());
        Control<TUpDown>("UDShaVert")->SetPosition(s.VertSize());
        Control<TUpDown>("UDShadowTransp")->SetPosition(s.Transparency());
        Control<TCheckBox>("CBSmooth")->SetChecked(s.Smooth());
        Control<TCheckBox>("CBVisible")->SetChecked(s.Visible());
        Control("Edit1")->SetEnabled(s.Visible());
        Control("EVertSize")->SetEnabled(s.Visible());
        Control<TTrackBar>("TBBlur")->SetPosition(s.SmoothBlur());
        Control("TBBlur")->SetEnabled(s.Smooth());
        TeeFilters::ColorToHls(s.Color(), hue_, lightness_, saturation_);
        Control<TTrackBar>("TBColor")->SetPosition(lightness_);
        Control<TCheckBox>("CBClip")->SetChecked(s.Clip());
        Control("CBClip")->SetEnabled(s.Smooth());
        Control<TButtonColor>("BShadowColor")->LinkProperty(shadow_, "Color");
    } else {
        Control<TButtonColor>("BShadowColor")->LinkProperty(nullptr, "Color");
    }
    updating_ = was;
}

int TTeeShadowEditor::UpDownValue(const char *Name) const
{
    return TeeMargins::UpDownValue(*Control<TUpDown>(Name));
}

void TTeeShadowEditor::Edit1Change(TObject *)
{
    if (Guarded())
        shadow_->SetHorizSize(UpDownValue("UDShadowSize"));
}

void TTeeShadowEditor::EVertSizeChange(TObject *)
{
    if (Guarded())
        shadow_->SetVertSize(UpDownValue("UDShaVert"));
}

void TTeeShadowEditor::EShadowTranspChange(TObject *)
{
    if (Guarded())
        shadow_->SetTransparency(UpDownValue("UDShadowTransp"));
}

void TTeeShadowEditor::TBBlurChange(TObject *)
{
    if (Guarded())
        shadow_->SetSmoothBlur(Control<TTrackBar>("TBBlur")->Position());
}

void TTeeShadowEditor::TBColorChange(TObject *)
{
    if (!Guarded())
        return;
    // Hue and saturation come from the stored fields, not from the shadow's present colour: at
    // lightness 0 the colour is black and would no longer tell them.
    shadow_->SetColor(TeeFilters::HlsToColor(hue_, Control<TTrackBar>("TBColor")->Position(), saturation_));
    Control("BShadowColor")->Invalidate();
}

void TTeeShadowEditor::CBSmoothClick(TObject *)
{
    if (!shadow_ || updating_)
        return;
    shadow_->SetSmooth(Control<TCheckBox>("CBSmooth")->Checked());
    // Blur and clipping can be edited only for a smooth shadow, the same rule BindShadow()
    // applies.
    Control("TBBlur")->SetEnabled(shadow_->Smooth());
    Control("CBClip")->SetEnabled(shadow_->Smooth());
}

void TTeeShadowEditor::CBVisibleClick(TObject *)
{
    if (!shadow_ || updating_)
        return;
    const bool on = Control<TCheckBox>("CBVisible")->Checked();
    shadow_->SetVisible(on);
    Control("Edit1")->SetEnabled(on);
    Control("EVertSize")->SetEnabled(on);
}

void TTeeShadowEditor::CBClipClick(TObject *)
{
    if (shadow_ && !updating_)
        shadow_->SetClip(Control<TCheckBox>("CBClip")->Checked());
}

void TTeeShadowEditor::BShadowColorClick(TObject *)
{
    // Takes over the colour's hue and saturation, so the next TBColor step starts from them.
    if (shadow_)
        TeeFilters::ColorToHls(shadow_->Color(), hue_, lightness_, saturation_);
}

void TTeeShadowEditor::BOKClick(TObject *)
{
    SetModalResult(Dialogs::mrOk);
}

namespace TeeShadowEditor {

// The result only tells how the dialog was closed. The handlers have already written their changes
// to Shadow by then, whatever it is.
bool EditShadow(TComponent *Owner, TTeeShadow *Shadow)
{
    auto editor = TeePenDlg::CreateEditorDialog<TTeeShadowEditor>(Owner);
    editor->SetShadow(Shadow);
    editor->Control("BOK")->SetVisible(true);
    return editor->ShowModal() == Dialogs::mrOk;
}

// The form is made without an owner and no shadow is bound here, so the caller does that through
// the returned pointer. BOK is hidden because its modal result serves only ShowModal().
TTeeShadowEditor *EmbedShadowEditor(TWinControl &Page)
{
    auto *editor = new TTeeShadowEditor(nullptr);
    editor->Control("BOK")->SetVisible(false);
    editor->SetParent(&Page);
    TeePenDlg::EmbedForm(*editor, Page);
    return editor;
}

} // namespace TeeShadowEditor
