/*
 * Edits a framed text box in place, as a form, as pages inside another page control, or as a modal
 * dialog. SetShape only stores the box; BindShape fills the controls from it, with updating_ set
 * so that the handlers write nothing back, and runs at each show or when a host calls it. The
 * font, gradient, shadow and picture editors are built by PC1Change when their page is first
 * opened, and from then on BindShape passes them each new box. Binding null releases the old box
 * everywhere.
 */
#include "chart/editor/TeeCustomShapeEditor.h"

#include "chart/editor/TeeBackImage.h"
#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeeShadowEditor.h"
#include "platform/TypInfo.h"
#include "platform/widgets/ExtCtrls.h"

namespace {

void RegisterCustomShapeEditorClasses()
{
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TFormTeeShape>();
        return true;
    }();
    (void)done;
}

} // namespace

TFormTeeShape::TFormTeeShape(TComponent *AOwner) : TForm(AOwner)
{
    RegisterCustomShapeEditorClasses();
    Classes::ReadComponentResource(this, "TeeCustomShapeEditor.vfm");
    if (!Control("PC1"))
        return; // the reader's scratch copy
    TeePenDlg::CenterDialog(*this);
    auto *pages = Control<TPageControl>("PC1");
    pages->SetActivePage(Control<TTabSheet>("TabFormat"));
    pages->OnChange = [this](TObject *Sender) { PC1Change(Sender); };
    OnShow = [this](TObject *) {
        // Each show starts at the format page and refills the controls, since the box may have
        // been changed or replaced while the form was hidden.
        Control<TPageControl>("PC1")->SetActivePage(Control<TTabSheet>("TabFormat"));
        if (shape_)
            BindShape(shape_);
        TeeProcs::TranslateForm(this);
    };
}

void TFormTeeShape::BindShape(TTeeCustomShape *Shape)
{
    shape_ = Shape;
    // Setting the controls below can run their change handlers; Guarded turns these away until the
    // fill ends.
    updating_ = true;
    if (shape_) {
        TTeeCustomShape &s = *shape_;
        Control<TCheckBox>("CBRound")->SetChecked(s.ShapeStyle() == TeeProcs::fosRoundRectangle);
        Control("ERoundSize")->SetEnabled(s.ShapeStyle() == TeeProcs::fosRoundRectangle);
        Control("UDRoundSize")->SetEnabled(s.ShapeStyle() == TeeProcs::fosRoundRectangle);
        Control<TUpDown>("UDRoundSize")->SetPosition(s.RoundSize());
        Control<TCheckBox>("CBTransparent")->SetChecked(s.Transparent());
        // The list covers the bevel values 0 to 2. A value of 3 shows as no selection, and
        // CBBevelChange ignores the index -1, so the stored bevel is kept.
        Control<TComboFlat>("CBBevel")->SetItemIndex(int(s.Bevel()) <= 2 ? int(s.Bevel()) : -1);
        Control<TUpDown>("UDBevW")->SetPosition(s.BevelWidth());
        Control<TUpDown>("UDShadowTransp")->SetPosition(s.Transparency());
        // A box whose class does not store its transparency (the legend's title) offers
        // none: what the control set would be gone after a save.
        const bool keepsTransparency = TypInfo::IsPublishedProp(shape_, "Transparency");
        for (const char *name : {"LTransp", "EShadowTransp", "UDShadowTransp"})
            Control(name)->SetVisible(keepsTransparency);
        // A page not opened yet has no editor; PC1Change binds it to the current box when it
        // builds it.
        if (gradientEditor_)
            gradientEditor_->BindGradient(s.Gradient());
        if (fontEditor_)
            fontEditor_->BindFont(s.Font());
        if (shadowEditor_)
            shadowEditor_->BindShadow(s.Shadow());
        Control<TButtonPen>("Button4")->LinkPen(s.Pen());
        if (pictureEditor_)
            pictureEditor_->BindBackImage(s.Picture());
        Control<TButtonColor>("BBackColor")->LinkProperty(shape_, "Color");
        EnableBevelWidth();
    } else {
        // The box went (its series freed): its kept editors let go of its parts too, so
        // that none of them reads or writes what was freed until another box is bound.
        if (gradientEditor_)
            gradientEditor_->BindGradient(nullptr);
        if (fontEditor_)
            fontEditor_->BindFont(nullptr);
        if (shadowEditor_)
            shadowEditor_->BindShadow(nullptr);
        if (pictureEditor_)
            pictureEditor_->BindBackImage(nullptr);
        Control<TButtonPen>("Button4")->LinkPen(nullptr);
        Control<TButtonColor>("BBackColor")->LinkProperty(nullptr, "Color");
    }
    updating_ = false;
}

void TFormTeeShape::EnableBevelWidth()
{
    // The width has no meaning without a bevel or a box.
    const bool on = shape_ && shape_->Bevel() != ExtCtrls::bvNone;
    Control("EBevWidth")->SetEnabled(on);
    Control("UDBevW")->SetEnabled(on);
}

void TFormTeeShape::PC1Change(TObject *Sender)
{
    auto *pages = dynamic_cast<TPageControl *>(Sender);
    TTabSheet *page = pages ? pages->ActivePage() : nullptr;
    // A page that already holds controls needs no building, which also keeps each editor from
    // being made twice.
    if (!page || page->ControlCount() > 0)
        return;
    // Pages are found by name among the form's components, not by their parent, so the match still
    // works after EmbedShapeEditorPages has moved them to a host.
    if (page == Control<TTabSheet>("TabText")) {
        fontEditor_ = TeeEdiFont::EmbedFontEditor(*page);
        if (shape_)
            fontEditor_->BindFont(shape_->Font());
    } else if (page == Control<TTabSheet>("TabGradient") && shape_) {
        // This editor takes its gradient on construction. Without a box the page therefore stays
        // empty, and a later visit tries again.
        gradientEditor_ = new TTeeGradientEditor(nullptr, shape_->Gradient());
        TeePenDlg::EmbedForm(*gradientEditor_, *page);
    } else if (page == Control<TTabSheet>("TabShadow")) {
        shadowEditor_ = TeeShadowEditor::EmbedShadowEditor(*page);
        if (shape_)
            shadowEditor_->BindShadow(shape_->Shadow());
    } else if (page == Control<TTabSheet>("TabImage")) {
        pictureEditor_ = TeeBackImage::EmbedBackImageEditor(*page);
        if (shape_)
            pictureEditor_->BindBackImage(shape_->Picture());
    }
}

void TFormTeeShape::CBVisibleChecked(TObject *Sender)
{
    // The box belongs to the host and BindShape does not fill it, so updating_ is not tested here.
    if (auto *box = dynamic_cast<TCheckBox *>(Sender); box && shape_)
        shape_->SetVisible(box->Checked());
}

void TFormTeeShape::BColorClick(TObject *)
{
    // Only the check box is changed here; storing the opaque state is left to CBTransparentClick.
    Control<TCheckBox>("CBTransparent")->SetChecked(false);
}

void TFormTeeShape::CBRoundClick(TObject *)
{
    const bool on = Control<TCheckBox>("CBRound")->Checked();
    // The size controls follow the tick during a fill as well; only the style is guarded.
    Control("ERoundSize")->SetEnabled(on);
    Control("UDRoundSize")->SetEnabled(on);
    if (Guarded())
        shape_->SetShapeStyle(on ? TeeProcs::fosRoundRectangle : TeeProcs::fosRectangle);
}

void TFormTeeShape::BBrushClick(TObject *)
{
    if (shape_)
        TeeBrushDlg::EditBrush(this, shape_->Brush());
}

void TFormTeeShape::CBTransparentClick(TObject *)
{
    if (Guarded())
        shape_->SetTransparent(Control<TCheckBox>("CBTransparent")->Checked());
}

void TFormTeeShape::CBBevelChange(TObject *)
{
    const int i = Control<TComboFlat>("CBBevel")->ItemIndex();
    if (Guarded() && i >= 0)
        shape_->SetBevel(TBevelCut(i));
    // Comes after the bevel is stored, because it reads the box's bevel rather than the list.
    EnableBevelWidth();
}

void TFormTeeShape::EBevWidthChange(TObject *)
{
    if (Guarded())
        shape_->SetBevelWidth(TeeMargins::UpDownValue(*Control<TUpDown>("UDBevW")));
}

void TFormTeeShape::EShadowTranspChange(TObject *)
{
    if (Guarded())
        shape_->SetTransparency(TeeMargins::UpDownValue(*Control<TUpDown>("UDShadowTransp")));
}

void TFormTeeShape::ERoundSizeChange(TObject *)
{
    if (Guarded())
        shape_->SetRoundSize(TeeMargins::UpDownValue(*Control<TUpDown>("UDRoundSize")));
}

namespace TeeCustomShapeEditor {

TFormTeeShape *CreateShapeEditor(TComponent *Owner, TTeeCustomShape *Shape, TTabSheet *Page)
{
    auto *editor = new TFormTeeShape(Owner);
    // Only stores the box. The controls are filled by the show handler, so without a page they
    // stay unfilled until the caller shows or binds the editor.
    editor->SetShape(Shape);
    if (Page) {
        editor->SetBorderStyle(Forms::bsNone);
        editor->SetParent(Page);
        TeeProcs::TranslateForm(editor);
        editor->SetAlign(Controls::alClient);
        editor->Show();
    }
    return editor;
}

TFormTeeShape *EmbedShapeEditorPages(TPageControl &PageControl, TTeeCustomShape *Shape)
{
    // Made without an owner, so its lifetime is left to the caller. It is not shown here, so the
    // show handler does not fill it, and BindShape is called directly at the end.
    TFormTeeShape *editor = CreateShapeEditor(nullptr, Shape);
    editor->SetBorderStyle(Forms::bsNone);
    editor->SetParent(&PageControl);
    editor->SetAlign(Controls::alClient);
    // Scaled while the pages are still on the form, before they move to the host.
    TeePenDlg::ScaleToParentForm(*editor);
    auto *own = editor->Control<TPageControl>("PC1");
    {
        // Each page moved would make both tab bars anew: they are made once, all moved.
        const auto gaining = PageControl.HoldTabs();
        const auto losing = own->HoldTabs();
        // Moving a page takes it out of this control, so the next one becomes page 0. Taking the
        // first until none is left keeps their order; a rising index would skip every other page.
        while (own->PageCount() > 0)
            own->Pages(0)->SetPageControl(&PageControl);
    }
    if (PageControl.PageCount() > 0)
        PageControl.SetActivePage(PageControl.Pages(0));
    TeeProcs::TranslateForm(editor);
    // Its pages now live in the host; the form itself stays out of sight.
    editor->BindShape(Shape);
    return editor;
}

void EditShape(TComponent *Owner, TTeeCustomShape *Shape, bool HideTextAndShadow)
{
    // Deleted on return even though it has an owner, and the panel and button go with it, as the
    // editor owns them.
    std::unique_ptr<TFormTeeShape> editor(CreateShapeEditor(Owner, Shape));
    editor->SetBorderStyle(Forms::bsDialog);
    editor->SetHeight(editor->Height() + 30);
    auto *panel = new TPanel(editor.get());
    panel->SetParent(editor.get());
    panel->SetAlign(Controls::alBottom);
    panel->SetHeight(34);
    panel->SetBevelOuter(ExtCtrls::bvNone);
    auto *ok = new TButton(editor.get());
    ok->SetParent(panel);
    ok->SetName("BOK");
    ok->SetCaption("OK");
    // A modal result on the button closes the dialog when it is clicked.
    ok->SetModalResult(Dialogs::mrOk);
    // Placed from the right: a form 400 wide gets the button from 302 to 377.
    ok->SetBounds(editor->Width() - 98, 4, 75, 25);
    if (HideTextAndShadow) {
        editor->Control<TTabSheet>("TabText")->SetTabVisible(false);
        editor->Control<TTabSheet>("TabShadow")->SetTabVisible(false);
    }
    // The result is not used, because the handlers have already written each change to the box.
    editor->ShowModal();
}

} // namespace TeeCustomShapeEditor
