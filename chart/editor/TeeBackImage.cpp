/*
 * Edits the image of a TTeePicture: choosing or clearing it, transparency, filters and, where
 * BackImage() gives an object, its mode and position. BindBackImage stores the picture and loads
 * the controls with binding_ on, so that the handlers testing it ignore those changes.
 * RefreshState then sets what is enabled or visible and ends with RefreshPreview. Handlers that
 * alter the picture call one or both of these to bring the form up to date.
 */
#include "chart/editor/TeeBackImage.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeFiltersEditor.h"
#include "chart/editor/TeeMargins.h"
#include "controls/RzRadGrp.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/ExtCtrls.h"

namespace {

void RegisterBackImageClasses()
{
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        Classes::RegisterClass<TRzRadioGroup>();
        Classes::RegisterClass<TBackImageEditor>();
        return true;
    }();
    (void)done;
}

} // namespace

namespace TeeBackImage {

std::string ExtensionOf(const TGraphic &Graphic)
{
    // Finds the extension by class name, creating a graphic for each registered extension until
    // one has the same class. A class registered under several extensions yields the first, and an
    // unknown class yields an empty string.
    const std::string cls(Classes::UnqualifiedName(Graphic.ClassName()));
    for (const std::string &ext : TPicture::RegisteredExtensions())
        if (const auto g = TPicture::CreateForExtension(ext); g && Classes::UnqualifiedName(g->ClassName()) == cls)
            return ext;
    return {};
}

TBackImageEditor *EmbedBackImageEditor(TWinControl &Page)
{
    auto *editor = new TBackImageEditor(nullptr);
    TeePenDlg::EmbedForm(*editor, Page);
    return editor;
}

} // namespace TeeBackImage

TBackImageEditor::TBackImageEditor(TComponent *AOwner) : TForm(AOwner)
{
    RegisterBackImageClasses();
    Classes::ReadComponentResource(this, "TeeBackImage.vfm");
    if (!RGBitmap())
        return; // the reader's scratch copy
    // The group lays its buttons out again at each change of its items: once for all four.
    {
        TStringList &styles = RGBitmap()->Items();
        styles.BeginUpdate();
        // Ends the update when the block is left, even if adding an item throws.
        const TOnExit filled([&styles] { styles.EndUpdate(); });
        // The order must match TTeeBackImageMode, since the item index is cast to the mode and
        // back.
        for (const char *item : {"Stretch", "Tile", "Center", "C&ustom"})
            styles.Add(item);
    }
    RGBitmap()->OnClick = [this](TObject *Sender) { RGBitmapClick(Sender); };
    // Binding again at each show picks up changes made to the picture while the form was hidden.
    OnShow = [this](TObject *) {
        if (picture_)
            BindBackImage(picture_);
        TeeProcs::TranslateForm(this);
    };
}

TRzRadioGroup *TBackImageEditor::RGBitmap() const { return Control<TRzRadioGroup>("RGBitmap"); }

void TBackImageEditor::BindBackImage(TTeePicture *Picture)
{
    // A null picture is stored, but the controls keep their last state.
    picture_ = Picture;
    if (!picture_)
        return;
    binding_ = true;
    // Without a back image there is no mode or position to load, and RefreshState hides those
    // controls.
    if (TBackImage *b = BackImage()) {
        RGBitmap()->SetItemIndex(int(b->Mode()));
        Control<TUpDown>("UDLeft")->SetPosition(b->Left());
        Control<TUpDown>("UDTop")->SetPosition(b->Top());
    }
    binding_ = false;
    RefreshState();
}

void TBackImageEditor::RefreshState()
{
    const bool has = picture_ && picture_->HasGraphic();
    RGBitmap()->SetEnabled(has);
    auto *transp = Control<TCheckBox>("CBTransp");
    if (transp->Visible()) {
        transp->SetEnabled(has);
        // CBTranspClick does not test binding_, so its handler is taken off while the box is set.
        // Otherwise a mere refresh would write to the graphic and report a change.
        const TNotifyEvent keep = transp->OnClick;
        transp->OnClick = nullptr;
        transp->SetChecked(has && picture_->Graphic()->Transparent());
        transp->OnClick = keep;
    }
    if (TBackImage *b = BackImage()) {
        // Left and top can be edited in custom mode only.
        const bool custom = b->Mode() == TeeProcs::pbmCustom;
        for (const char *name : {"ELeft", "ETop", "UDLeft", "UDTop"})
            Control(name)->SetEnabled(custom);
    } else {
        RGBitmap()->SetVisible(false);
        Control("GBPosition")->SetVisible(false);
    }
    Control("LabelExt")->SetVisible(RGBitmap()->Enabled());
    Control("LabelSize")->SetVisible(RGBitmap()->Enabled());
    // Without a graphic the captions keep their old text, which does no harm as both labels were
    // just hidden.
    if (has) {
        Control("LabelSize")->SetCaption(std::to_string(picture_->Width()) + "x" + std::to_string(picture_->Height()));
        Control("LabelExt")->SetCaption(TeeBackImage::ExtensionOf(*picture_->Graphic()));
    }
    RefreshPreview();
}

void TBackImageEditor::RefreshPreview()
{
    auto *image = Control<TImage>("Image1");
    // Shows the processed graphic and not the original, so filters are visible; null empties the
    // preview.
    image->Picture().SetGraphic(picture_ && picture_->HasGraphic() ? picture_->ProcessedGraphic() : nullptr);
    image->Invalidate();
    // The caption names what BBrowseClick will do next, so both must use the same test.
    Control("BBrowse")->SetCaption(picture_ && picture_->HasGraphic() ? "Clea&r" : "B&rowse...");
}

void TBackImageEditor::RGBitmapClick(TObject *)
{
    if (binding_ || !BackImage())
        return;
    BackImage()->SetMode(TTeeBackImageMode(RGBitmap()->ItemIndex()));
    // Entering or leaving custom mode changes whether the position fields are enabled.
    RefreshState();
}

void TBackImageEditor::BBrowseClick(TObject *)
{
    if (!picture_)
        return;
    // One button does both jobs: it clears a picture that has a graphic and otherwise lets the
    // user choose one.
    if (picture_->HasGraphic())
        picture_->SetGraphic(nullptr);
    else
        TeeBrushDlg::TogglePicture(this, *picture_);
    RefreshPreview();
    RefreshState();
}

void TBackImageEditor::CBTranspClick(TObject *)
{
    auto *transp = Control<TCheckBox>("CBTransp");
    if (picture_ && picture_->HasGraphic() && transp->Enabled()) {
        picture_->Graphic()->SetTransparent(transp->Checked());
        // The flag was set on the graphic directly, so the picture has to be told.
        picture_->NotifyChanged();
    }
}

void TBackImageEditor::Button1Click(TObject *)
{
    // Confirming already told the picture; its filtered graphic is new now.
    if (picture_ && TeeFiltersEditor::EditPictureFilters(this, picture_))
        RefreshPreview();
}

void TBackImageEditor::ELeftChange(TObject *)
{
    // Changes that arrive while the form is hidden are ignored as well, not only those made during
    // binding.
    if (!binding_ && Visible() && BackImage())
        BackImage()->SetLeft(TeeMargins::UpDownValue(*Control<TUpDown>("UDLeft")));
}

void TBackImageEditor::ETopChange(TObject *)
{
    if (!binding_ && Visible() && BackImage())
        BackImage()->SetTop(TeeMargins::UpDownValue(*Control<TUpDown>("UDTop")));
}
