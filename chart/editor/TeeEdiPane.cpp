/*
 * Edits a chart panel's bevels, border, colour, margins and back image setting, writing each
 * change to the panel at once. FormShow loads the controls with Filling set, which keeps the
 * change handlers from writing the values back. The gradient, shadow and image editors are made by
 * PageControl1Change when their tab is first opened, each bound to the panel's own object. The
 * colour check box and the margin limits depend on the panel's state, and are refreshed by helpers
 * whenever that state is changed here.
 */
#include "chart/editor/TeeEdiPane.h"

#include "chart/editor/TeeBackImage.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeShadowEditor.h"
#include "chart/engine/TeeProcs.h"

namespace {

void RegisterEdiPaneClasses()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TFormTeePanel>();
        return true;
    }();
    (void)done;
}

// In the index order that MarginChange uses: left, top, right, bottom.
constexpr const char *MarginUpDowns[4] = {"UDLeftMa", "UDTopMa", "UDRightMa", "UDBotMa"};

} // namespace

namespace TeeEdiPane {

TFormTeePanel *EmbedPanelEditor(TComponent *Owner, TWinControl &Sheet, TCustomTeePanelExtended *Panel)
{
    auto *page = new TFormTeePanel(Owner, Panel);
    page->SetAlign(Controls::alClient);
    TeeProcs::TranslateForm(page);
    TeePenDlg::EmbedForm(*page, Sheet);
    return page;
}

} // namespace TeeEdiPane

TFormTeePanel::TFormTeePanel(TComponent *AOwner, TCustomTeePanelExtended *Panel) : TForm(AOwner), ThePanel(Panel)
{
    // The form resource can name these classes, so they are registered before it is read.
    RegisterEdiPaneClasses();
    Classes::ReadComponentResource(this, "TeeEdiPane.vfm");
    auto *pages = Control<TPageControl>("PageControl1");
    if (!pages)
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    // The first tab is chosen before OnChange is assigned, so PageControl1Change does not run
    // during construction.
    pages->SetActivePage(Control<TTabSheet>("TabBack"));
    pages->OnChange = [this](TObject *Sender) { PageControl1Change(Sender); };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TFormTeePanel::FormShow(TObject *)
{
    if (!ThePanel)
        return;
    TCustomTeePanelExtended &p = *ThePanel;
    Filling = true;
    Control<TComboBox>("CBInner")->SetItemIndex(int(p.BevelInner()));
    Control<TComboBox>("CBOuter")->SetItemIndex(int(p.BevelOuter()));
    Control<TButtonPen>("BBorder")->LinkPen(p.Border());
    UpDown("UDRound")->SetPosition(p.BorderRound());
    UpDown("UDPanelWi")->SetPosition(p.BevelWidth());
    UpDown("UDPanelBor")->SetPosition(p.BorderWidth());
    // A panel without a back image gives null here and shows as unchecked.
    Check("CBImageInside")->SetChecked(p.BackImageIfAny() && p.BackImageIfAny()->Inside());
    Control<TComboBox>("CBMarUnits")->SetItemIndex(int(p.MarginUnits()));
    // The limits go in before the positions, since an up-down keeps its position between Min and
    // Max: under percent limits a pixel margin of -50 could not be shown.
    ApplyMarginLimits();
    UpDown("UDTopMa")->SetPosition(p.MarginTop());
    UpDown("UDLeftMa")->SetPosition(p.MarginLeft());
    UpDown("UDBotMa")->SetPosition(p.MarginBottom());
    UpDown("UDRightMa")->SetPosition(p.MarginRight());
    Filling = false;
    UpdateDefaultColor();
    Control<TButtonColor>("BPanelColor")->LinkProperty(ThePanel, "Color");
    // The gradient editor is null until its tab has been opened once.
    if (gradientEditor_)
        gradientEditor_->SetVisible(true);
    Control<TPageControl>("PageControl1")->SetActivePage(Control<TTabSheet>("TabBack"));
}

// Reads the units from the panel, not from the combo box, so new units must be stored before this
// is called. Pixel margins may be negative, percentages run from 0 to 100.
void TFormTeePanel::ApplyMarginLimits()
{
    const bool pixels = ThePanel->MarginUnits() == TeeProcs::muPixels;
    for (const char *name : MarginUpDowns) {
        UpDown(name)->Min = pixels ? -2000 : 0;
        UpDown(name)->Max = pixels ? 2000 : 100;
    }
}

// While the panel has the default colour the box is checked and disabled; picking another colour
// is what unchecks it. Filling is restored to its earlier value, so a caller that is filling stays
// guarded.
void TFormTeePanel::UpdateDefaultColor()
{
    const bool was = Filling;
    Filling = true;
    const bool isDefault = ThePanel->Color() == clBtnFace;
    Check("CBColorDef")->SetChecked(isDefault);
    Control("CBColorDef")->SetEnabled(!isDefault);
    Filling = was;
}

// The button is linked to the Color property and edits it itself; what remains here is to repaint
// the panel and update the check box.
void TFormTeePanel::BPanelColorClick(TObject *)
{
    if (!ThePanel)
        return;
    ThePanel->Invalidate();
    UpdateDefaultColor();
}

void TFormTeePanel::CBColorDefClick(TObject *)
{
    // Only checking the box does anything, as unchecking names no colour to go to.
    if (!ThePanel || Filling || !Check("CBColorDef")->Checked())
        return;
    ThePanel->SetColor(clBtnFace);
    UpdateDefaultColor();
    // The colour was changed behind the button's back, so its sample has to be redrawn.
    Control("BPanelColor")->Invalidate();
}

void TFormTeePanel::CBImageInsideClick(TObject *)
{
    if (ThePanel && !Filling)
        ThePanel->SetBackImageInside(Check("CBImageInside")->Checked());
}

void TFormTeePanel::SEPanelWiChange(TObject *)
{
    if (!Editing())
        return;
    // An unchanged value is not set again, which spares the panel a needless call to its setter.
    if (const int v = UpDown("UDPanelWi")->Position(); v != ThePanel->BevelWidth())
        ThePanel->SetBevelWidth(v);
}

void TFormTeePanel::SEPanelBorChange(TObject *)
{
    if (!Editing())
        return;
    if (const int v = UpDown("UDPanelBor")->Position(); v != ThePanel->BorderWidth())
        ThePanel->SetBorderWidth(v);
}

void TFormTeePanel::ERoundChange(TObject *)
{
    if (Editing())
        ThePanel->SetBorderRound(UpDown("UDRound")->Position());
}

void TFormTeePanel::CBInnerChange(TObject *)
{
    const int i = Control<TComboBox>("CBInner")->ItemIndex();
    // An index of -1, no selection, must not reach the cast; the list has to keep the order of
    // TBevelCut.
    if (ThePanel && !Filling && i >= 0 && TBevelCut(i) != ThePanel->BevelInner())
        ThePanel->SetBevelInner(TBevelCut(i));
}

void TFormTeePanel::CBOuterChange(TObject *)
{
    const int i = Control<TComboBox>("CBOuter")->ItemIndex();
    if (ThePanel && !Filling && i >= 0 && TBevelCut(i) != ThePanel->BevelOuter())
        ThePanel->SetBevelOuter(TBevelCut(i));
}

void TFormTeePanel::CBMarUnitsChange(TObject *)
{
    const int i = Control<TComboBox>("CBMarUnits")->ItemIndex();
    if (!ThePanel || Filling || i < 0)
        return;
    ThePanel->SetMarginUnits(TTeeUnits(i));
    // Has to follow SetMarginUnits, as the limits are chosen by the panel's units.
    ApplyMarginLimits();
}

void TFormTeePanel::MarginChange(int Index, const char *UpDownName)
{
    if (!Editing())
        return;
    const int v = UpDown(UpDownName)->Position();
    // Two steps round the four sides give the opposite one: left 0 and right 2, top 1 and bottom
    // 3. For bottom, (3 + 2) % 4 is 1, the top.
    const int opposite = ThePanel->GetMarginValue((Index + 2) % 4);
    // In percent two opposite margins leave some of the panel between them.
    if (ThePanel->MarginUnits() == TeeProcs::muPixels || v + opposite < 100) {
        ThePanel->SetMarginValue(Index, v);
        return;
    }
    // A refused value is replaced by the panel's own. With a right margin of 40 percent, a left
    // one of 59 is taken but 60 is put back, since the sum would reach 100. Filling keeps that
    // correction from being handled as another edit.
    Filling = true;
    UpDown(UpDownName)->SetPosition(ThePanel->GetMarginValue(Index));
    Filling = false;
}

// The index and the up-down's name must mean the same side, because MarginChange reads the one and
// stores under the other.
void TFormTeePanel::SELeftMaChange(TObject *) { MarginChange(0, "UDLeftMa"); }
void TFormTeePanel::SETopMaChange(TObject *) { MarginChange(1, "UDTopMa"); }
void TFormTeePanel::SERightMaChange(TObject *) { MarginChange(2, "UDRightMa"); }
void TFormTeePanel::SEBotMaChange(TObject *) { MarginChange(3, "UDBotMa"); }

void TFormTeePanel::PageControl1Change(TObject *)
{
    if (!ThePanel)
        return;
    TTabSheet *sheet = Control<TPageControl>("PageControl1")->ActivePage();
    // A sheet that already holds controls is left alone, so each editor is made once and coming
    // back to its tab keeps it.
    if (!sheet || sheet->ControlCount() > 0)
        return;
    if (sheet == Control<TTabSheet>("TabGradient")) {
        // Made without an owner, then placed on the sheet; the pointer is kept so that FormShow
        // can make the editor visible again.
        gradientEditor_ = new TTeeGradientEditor(nullptr, ThePanel->Gradient());
        TeePenDlg::EmbedFormWithTag(*gradientEditor_, *sheet, ThePanel->Gradient());
    } else if (sheet == Control<TTabSheet>("TabShadow")) {
        shadowEditor_ = TeeShadowEditor::EmbedShadowEditor(*sheet);
        shadowEditor_->BindShadow(ThePanel->Shadow());
    } else if (sheet == Control<TTabSheet>("TabImage")) {
        imageEditor_ = TeeBackImage::EmbedBackImageEditor(*sheet);
        imageEditor_->BindBackImage(ThePanel->BackImage());
    }
}
