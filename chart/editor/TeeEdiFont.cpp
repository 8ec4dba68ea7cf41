#include "chart/editor/TeeEdiFont.h"

#include "chart/editor/TeeBackImage.h"
#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeeShadowEditor.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"

namespace {

void RegisterEdiFontClasses()
{
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TTeeFontEditor>();
        return true;
    }();
    (void)done;
}

} // namespace

TTeeFontEditor::TTeeFontEditor(TComponent *AOwner) : TForm(AOwner)
{
    RegisterEdiFontClasses();
    Classes::ReadComponentResource(this, "TeeFontEditor.vfm");
    if (!Control("PanelButtons"))
        return; // the reader's scratch copy
    TControl *panel = Control("PanelButtons");
    panel->SetVisible(false);
    SetHeight(Height() - panel->Height());
    Control<TPageControl>("PageControl1")->SetActivePage(Control<TTabSheet>("TabSheet1"));
    Control<TPageControl>("PageControl1")->OnChange = [this](TObject *Sender) { PageControl1Change(Sender); };
    OnShow = [this](TObject *) { FormShow(); };
}

TTeeFontEditor::~TTeeFontEditor() = default;

void TTeeFontEditor::ShowButtons()
{
    TControl *panel = Control("PanelButtons");
    if (panel->Visible())
        return;
    panel->SetVisible(true);
    SetHeight(Height() + panel->Height());
}

void TTeeFontEditor::FormShow()
{
    if (!translated_) {
        TeeProcs::TranslateForm(this);
        translated_ = true;
    }
    auto *names = Control<TComboFlat>("CBName");
    if (names->Items().Count() == 0) {
        // The list fills its widget again at each change: once for all the names.
        TStrings &items = names->Items();
        items.BeginUpdate();
        const TOnExit filled([&items] { items.EndUpdate(); });
        for (const std::string &name : Screen().Fonts())
            items.Add(name);
    }
    if (font_) {
        BindFont(font_);
        if (Control("PanelButtons")->Visible()) {
            if (!backup_)
                backup_ = std::make_unique<TTeeFont>();
            backup_->Assign(font_);
        }
    }
}

void TTeeFontEditor::BindFont(TTeeFont *Font)
{
    font_ = Font;
    if (!font_) {
        // The font went with its owner: nothing here keeps a part of it.
        Control<TButtonColor>("BColor")->LinkProperty(nullptr, "Color");
        Control<TButtonPen>("BOutline")->LinkPen(nullptr);
        if (gradientEditor_)
            gradientEditor_->BindGradient(nullptr);
        if (shadowEditor_)
            shadowEditor_->BindShadow(nullptr);
        if (pictureEditor_)
            pictureEditor_->BindBackImage(nullptr);
        return;
    }
    filling_ = true;
    Control<TButtonColor>("BColor")->LinkProperty(font_, "Color");
    RefreshFontControls();
    Control<TUpDown>("UDInter")->SetPosition(font_->InterCharSize());
    Control<TButtonPen>("BOutline")->LinkPen(font_->OutLine());
    Control<TCheckBox>("CBOutGrad")->SetChecked(font_->Gradient()->Outline());
    if (gradientEditor_)
        gradientEditor_->BindGradient(font_->Gradient());
    if (shadowEditor_)
        shadowEditor_->BindShadow(font_->Shadow());
    if (pictureEditor_)
        pictureEditor_->BindBackImage(font_->Picture());
    filling_ = false;
}

void TTeeFontEditor::RefreshFontControls()
{
    const bool was = filling_;
    filling_ = true;
    Control<TUpDown>("UDSize")->SetPosition(font_->Size());
    const TFontStyles s = font_->Style();
    Control<TCheckBox>("CBItalic")->SetChecked(s.testFlag(Graphics::fsItalic));
    Control<TCheckBox>("CBBold")->SetChecked(s.testFlag(Graphics::fsBold));
    Control<TCheckBox>("CBStrike")->SetChecked(s.testFlag(Graphics::fsStrikeOut));
    Control<TCheckBox>("CBUnder")->SetChecked(s.testFlag(Graphics::fsUnderline));
    auto *names = Control<TComboFlat>("CBName");
    names->SetItemIndex(names->Items().IndexOf(font_->Name()));
    filling_ = was;
}

void TTeeFontEditor::CBNameChange(TObject *)
{
    auto *names = Control<TComboFlat>("CBName");
    if (font_ && !filling_ && names->ItemIndex() >= 0)
        font_->SetName(names->SelectedText());
}

void TTeeFontEditor::ESizeChange(TObject *)
{
    if (font_ && !filling_ && Visible())
        font_->SetSize(TeeMargins::UpDownValue(*Control<TUpDown>("UDSize")));
}

void TTeeFontEditor::StyleClick(const char *Box, Graphics::TFontStyle Style)
{
    if (!font_ || filling_)
        return;
    TFontStyles s = font_->Style();
    s.setFlag(Style, Control<TCheckBox>(Box)->Checked());
    font_->SetStyle(s);
}

void TTeeFontEditor::CBItalicClick(TObject *) { StyleClick("CBItalic", Graphics::fsItalic); }
void TTeeFontEditor::CBBoldClick(TObject *) { StyleClick("CBBold", Graphics::fsBold); }
void TTeeFontEditor::CBStrikeClick(TObject *) { StyleClick("CBStrike", Graphics::fsStrikeOut); }
void TTeeFontEditor::CBUnderClick(TObject *) { StyleClick("CBUnder", Graphics::fsUnderline); }

void TTeeFontEditor::BFontClick(TObject *)
{
    if (!font_)
        return;
    TeeBrushDlg::EditFontWithDialog(this, *font_);
    Control("BColor")->Invalidate();
    RefreshFontControls();
}

void TTeeFontEditor::EInterChange(TObject *)
{
    if (font_ && !filling_ && Visible())
        font_->SetInterCharSize(TeeMargins::UpDownValue(*Control<TUpDown>("UDInter")));
}

void TTeeFontEditor::CBOutGradClick(TObject *)
{
    if (font_ && !filling_)
        font_->Gradient()->SetOutline(Control<TCheckBox>("CBOutGrad")->Checked());
}

void TTeeFontEditor::Button2Click(TObject *)
{
    if (font_ && backup_)
        font_->Assign(backup_.get());
}

void TTeeFontEditor::PageControl1Change(TObject *)
{
    TTabSheet *page = Control<TPageControl>("PageControl1")->ActivePage();
    if (!page || page->ControlCount() > 0)
        return;
    if (page->Name() == "TabShadow") {
        shadowEditor_ = TeeShadowEditor::EmbedShadowEditor(*page);
        if (font_)
            shadowEditor_->BindShadow(font_->Shadow());
    } else if (page->Name() == "TabGradient" && font_) {
        gradientEditor_ = new TTeeGradientEditor(this, font_->Gradient());
        TeePenDlg::EmbedForm(*gradientEditor_, *page);
    } else if (page->Name() == "TabPicture") {
        pictureEditor_ = TeeBackImage::EmbedBackImageEditor(*page);
        if (font_)
            pictureEditor_->BindBackImage(font_->Picture());
    }
}

namespace TeeEdiFont {

TTeeFontEditor *EmbedFontEditor(TWinControl &Page)
{
    auto *editor = new TTeeFontEditor(nullptr);
    editor->SetAlign(Controls::alClient);
    TeePenDlg::EmbedForm(*editor, Page);
    return editor;
}

bool EditFont(TComponent *Owner, TTeeFont *Font)
{
    auto editor = std::make_unique<TTeeFontEditor>(Owner);
    editor->SetBorderStyle(Forms::bsDialog);
    editor->SetFont(Font);
    editor->ShowButtons();
    if (editor->ShowModal() == Dialogs::mrOk)
        return true;
    // Closed by the title bar as well as by Cancel: the font is left as it came.
    editor->Button2Click(nullptr);
    return false;
}

} // namespace TeeEdiFont
