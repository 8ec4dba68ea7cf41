/*
 * Fills the page's controls from one legend and writes each edit straight back to it, with no
 * separate apply step. BindLegend stores the legend and embeds or rebinds the two text-box
 * editors; FormShow then copies the legend's values into the controls and makes or rebinds the
 * symbol editor. Filling starts true and is cleared at the end of FormShow, and the handlers that
 * write to the legend ask Writable first, so loading a control does not write back. Controls are
 * looked up by name, so the names used here must match those in the form resource.
 */
#include "chart/editor/TeeEdiLege.h"

#include "chart/editor/TeeCustomShapeEditor.h"
#include "chart/editor/TeeStringsEditor.h"
#include "chart/editor/TeeSymbolEditor.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeProcs.h"
#include "controls/RzRadGrp.h"

namespace {

void RegisterEdiLegeClasses()
{
    // The initialiser of a static runs once per process, however many pages are made.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TRzRadioGroup>();
        Classes::RegisterClass<TFormTeeLegend>();
        return true;
    }();
    (void)done;
}

} // namespace

TFormTeeLegend::TFormTeeLegend(TComponent *AOwner) : TForm(AOwner)
{
    // Has to come before the resource is read, since the reader finds classes by their registered
    // names.
    RegisterEdiLegeClasses();
    Classes::ReadComponentResource(this, "TeeEdiLege.vfm");
    auto *position = Control<TRzRadioGroup>("RGPosition");
    if (!position)
        return; // the reader's scratch copy
    SetBorderStyle(Forms::bsNone);
    // The items must follow the order of TLegendAlignment: RGPositionClick casts the item index to
    // that type and FormShow casts it back.
    for (const char *item : {"&Left", "&Right", "&Top", "&Bottom"})
        position->Items().Add(item);
    position->OnClick = [this](TObject *Sender) { RGPositionClick(Sender); };
    Control<TPageControl>("PageControl1")->SetActivePage(Control<TTabSheet>("TabSheet1"));
    Control<TPageControl>("PageControl2")->SetActivePage(Control<TTabSheet>("TabSheet4"));
    // The embedded editor is null until BindLegend has run; a tab change before that is ignored.
    Control<TPageControl>("PageControl1")->OnChange = [this](TObject *Sender) {
        if (legendEditor_)
            legendEditor_->PC1Change(Sender);
    };
    Control<TPageControl>("PageControl2")->OnChange = [this](TObject *Sender) {
        if (titleEditor_)
            titleEditor_->PC1Change(Sender);
    };
    // They start disabled; UpdateCustomPosition enables them once the legend turns out to have a
    // custom position.
    TeeProcs::EnableControls(false, {Control("ECustLeft"), Control("ECustTop"), UpDown("UDLeft"), UpDown("UDTop")});
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

// The legend is bound before the page is returned, but the controls are filled only when FormShow
// runs.
TFormTeeLegend *TFormTeeLegend::CreateForLegend(TComponent *Owner, TCustomChartLegend *Legend)
{
    auto *page = new TFormTeeLegend(Owner);
    page->BindLegend(Legend);
    return page;
}

// Can be called again for another legend: the editor pages are embedded the first time and only
// rebound after that. With null the page has no legend, and Writable turns edits away.
void TFormTeeLegend::BindLegend(TCustomChartLegend *Legend)
{
    TheLegend = Legend;
    if (!TheLegend)
        return;
    auto *pages = Control<TPageControl>("PageControl1");
    auto *titlePages = Control<TPageControl>("PageControl2");
    TTabSheet *shown = pages->ActivePage();
    TTabSheet *titleShown = titlePages->ActivePage();
    if (!legendEditor_)
        legendEditor_ = TeeCustomShapeEditor::EmbedShapeEditorPages(*pages, TheLegend);
    else
        legendEditor_->BindShape(TheLegend);
    if (!titleEditor_)
        titleEditor_ = TeeCustomShapeEditor::EmbedShapeEditorPages(*titlePages, TheLegend->Title());
    else
        titleEditor_->BindShape(TheLegend->Title());
    // The new pages go behind the page's own; the tab the user saw stays in front.
    pages->SetActivePage(shown);
    titlePages->SetActivePage(titleShown);
}

// Filling stays true until the values are in, because setting a control can call its change
// handler, which would write a half-loaded page back to the legend. Each show reads the legend
// afresh.
void TFormTeeLegend::FormShow(TObject *)
{
    if (!TheLegend)
        return;
    Filling = true;
    TCustomChartLegend &l = *TheLegend;
    UpDown("UDTopPos")->SetPosition(l.TopPos());
    Check("CBCustPos")->SetChecked(l.CustomPosition());
    Check("CBPosPercent")->SetChecked(l.PositionUnits() == TeeProcs::muPercent);
    FillCustomPositionUpDowns();
    Check("CBFontColor")->SetChecked(l.FontSeriesColor());
    Check("CBResizeChart")->SetChecked(l.ResizeChart());
    Control<TComboBox>("CBLegendStyle")->SetItemIndex(int(l.LegendStyle()));
    Control<TComboBox>("CBLegStyle")->SetItemIndex(int(l.TextStyle()));
    Check("CBShow")->SetChecked(l.Visible());
    Check("CBInverted")->SetChecked(l.Inverted());
    // Index 0 means no check boxes, 1 the check style, 2 the radio style. With the boxes off, 0 is
    // shown even if the stored style is radio.
    Control<TComboBox>("CBCheckBoxes")
        ->SetItemIndex(!l.CheckBoxes() ? 0 : l.CheckBoxesStyle() == Chart::cbsRadio ? 2 : 1);
    Control<TRzRadioGroup>("RGPosition")->SetItemIndex(int(l.Alignment()));
    UpDown("UDVertSpacing")->SetPosition(l.VertSpacing());
    Control<TButtonPen>("BDivLines")->LinkPen(l.DividingLines());
    // One edit serves two margins: the horizontal one for a vertical legend, otherwise the
    // vertical one. SEMarginChange has to make the same choice.
    UpDown("UDMargin")->SetPosition(l.IsVertical() ? l.HorizMargin() : l.VertMargin());
    UpdateCustomPosition();

    // Made on the first show; later shows only rebind it, as the page may have another legend by
    // then.
    if (!symbolEditor_) {
        symbolEditor_ = new TSymbolEditor(this);
        TeePenDlg::EmbedFormWithTag(*symbolEditor_, *Control<TTabSheet>("TabSymbol"), l.Symbol());
    } else {
        symbolEditor_->BindSymbol(l.Symbol());
    }

    TLegendTitle &title = *l.Title();
    Control<TMemo>("MemoText")->Lines().Assign(title.Text());
    Control<TComboBox>("CBTextAlign")
        ->SetItemIndex(title.TextAlignment() == Controls::taLeftJustify ? 0
                       : title.TextAlignment() == Controls::taCenter    ? 1
                                                                        : 2);
    Check("CBTitleVisible")->SetChecked(title.Visible());
    if (legendEditor_)
        legendEditor_->BindShape(TheLegend);
    if (titleEditor_)
        titleEditor_->BindShape(&title);
    Filling = false;
    TeeProcs::TranslateForm(this);
}

// Filling is put back to its earlier value, not simply cleared, because FormShow calls this
// halfway through its own filling. Clearing it there would let the controls set afterwards write
// to the legend.
void TFormTeeLegend::FillCustomPositionUpDowns()
{
    const bool was = Filling;
    Filling = true;
    const bool pixels = TheLegend->PositionUnits() == TeeProcs::muPixels;
    UpDown("UDLeft")->SetPosition(pixels ? TheLegend->Left() : TheLegend->LeftPercent());
    UpDown("UDTop")->SetPosition(pixels ? TheLegend->Top() : TheLegend->TopPercent());
    Filling = was;
}

// Switches two groups of controls in opposition: a custom position opens the left, top and percent
// controls, automatic placement the resize, margin and top-position ones.
void TFormTeeLegend::UpdateCustomPosition()
{
    const bool was = Filling;
    Filling = true;
    FillCustomPositionUpDowns();
    const bool custom = TheLegend->CustomPosition();
    TeeProcs::EnableControls(custom, {Control("ECustLeft"), Control("ECustTop"), UpDown("UDLeft"), UpDown("UDTop"),
                                      Control("CBPosPercent")});
    TeeProcs::EnableControls(!custom, {Control("CBResizeChart"), UpDown("UDMargin"), Control("SEMargin"),
                                       Control("SETopPos"), UpDown("UDTopPos")});
    Filling = was;
}

void TFormTeeLegend::CBShowClick(TObject *)
{
    if (Writable())
        TheLegend->SetVisible(Check("CBShow")->Checked());
}

void TFormTeeLegend::CBInvertedClick(TObject *)
{
    if (Writable())
        TheLegend->SetInverted(Check("CBInverted")->Checked());
}

void TFormTeeLegend::CBLegendStyleChange(TObject *)
{
    // The index is cast to the enum, so the list must keep the enum's order; -1, no selection, is
    // ignored.
    const int i = Control<TComboBox>("CBLegendStyle")->ItemIndex();
    if (Writable() && i >= 0)
        TheLegend->SetLegendStyle(TLegendStyle(i));
}

void TFormTeeLegend::CBLegStyleChange(TObject *)
{
    const int i = Control<TComboBox>("CBLegStyle")->ItemIndex();
    if (Writable() && i >= 0)
        TheLegend->SetTextStyle(TLegendTextStyle(i));
}

void TFormTeeLegend::CBFontColorClick(TObject *)
{
    if (Writable())
        TheLegend->SetFontSeriesColor(Check("CBFontColor")->Checked());
}

void TFormTeeLegend::CBResizeChartClick(TObject *)
{
    if (Writable())
        TheLegend->SetResizeChart(Check("CBResizeChart")->Checked());
}

void TFormTeeLegend::RGPositionClick(TObject *)
{
    const int i = Control<TRzRadioGroup>("RGPosition")->ItemIndex();
    if (!Writable() || i < 0)
        return;
    // Must come before the margin is reread: going from left to top, for example, can change the
    // answer of IsVertical and with it the margin shown.
    TheLegend->SetAlignment(TLegendAlignment(i));
    // The margin edit shows the margin of the new side.
    Filling = true;
    UpDown("UDMargin")->SetPosition(TheLegend->IsVertical() ? TheLegend->HorizMargin() : TheLegend->VertMargin());
    Filling = false;
}

void TFormTeeLegend::CBCheckBoxesChange(TObject *)
{
    const int i = Control<TComboBox>("CBCheckBoxes")->ItemIndex();
    if (!Writable() || i < 0)
        return;
    // Choosing 0 turns the boxes off and leaves their style alone; 2 turns them on as radio
    // buttons, 1 as check marks.
    TheLegend->SetCheckBoxes(i > 0);
    if (TheLegend->CheckBoxes())
        TheLegend->SetCheckBoxesStyle(i == 2 ? Chart::cbsRadio : Chart::cbsCheck);
}

void TFormTeeLegend::EVertSpacingChange(TObject *)
{
    if (Writable())
        TheLegend->SetVertSpacing(UpDown("UDVertSpacing")->Position());
}

void TFormTeeLegend::SETopPosChange(TObject *)
{
    if (Writable())
        TheLegend->SetTopPos(UpDown("UDTopPos")->Position());
}

void TFormTeeLegend::SEMarginChange(TObject *)
{
    if (!Writable())
        return;
    const int v = UpDown("UDMargin")->Position();
    if (TheLegend->IsVertical())
        TheLegend->SetHorizMargin(v);
    else
        TheLegend->SetVertMargin(v);
}

// Turning the custom position on also turns ResizeChart off, in the legend and in its box. Turning
// it off again does not bring ResizeChart back.
void TFormTeeLegend::CBCustPosClick(TObject *)
{
    if (!Writable())
        return;
    TheLegend->SetCustomPosition(Check("CBCustPos")->Checked());
    if (TheLegend->CustomPosition()) {
        TheLegend->SetResizeChart(false);
        Filling = true;
        Check("CBResizeChart")->SetChecked(false);
        Filling = false;
    }
    UpdateCustomPosition();
}

void TFormTeeLegend::ECustLeftChange(TObject *)
{
    if (!Writable() || !TheLegend->CustomPosition())
        return;
    // The legend's units decide what the number means: with percent on, 25 goes to SetLeftPercent,
    // otherwise to SetLeft as pixels.
    const int v = UpDown("UDLeft")->Position();
    if (TheLegend->PositionUnits() == TeeProcs::muPixels)
        TheLegend->SetLeft(v);
    else
        TheLegend->SetLeftPercent(v);
}

void TFormTeeLegend::ECustTopChange(TObject *)
{
    if (!Writable() || !TheLegend->CustomPosition())
        return;
    const int v = UpDown("UDTop")->Position();
    if (TheLegend->PositionUnits() == TeeProcs::muPixels)
        TheLegend->SetTop(v);
    else
        TheLegend->SetTopPercent(v);
}

void TFormTeeLegend::CBPosPercentClick(TObject *)
{
    if (!Writable())
        return;
    // The units change first and the edits are then reread in them, so a pixel number is not left
    // standing as a percentage.
    TheLegend->SetPositionUnits(Check("CBPosPercent")->Checked() ? TeeProcs::muPercent : TeeProcs::muPixels);
    FillCustomPositionUpDowns();
}

void TFormTeeLegend::MemoTextChange(TObject *)
{
    if (!Writable())
        return;
    TheLegend->Title()->Text()->SetText(TeeProcs::ReplaceChar(Control<TMemo>("MemoText")->Lines().Text(), '\n', '\0'));
}

// Works on a copy, so the memo stays as it was when EditStrings returns false. The title is not
// written here; that is the part of MemoTextChange.
void TFormTeeLegend::Button1Click(TObject *)
{
    auto *memo = Control<TMemo>("MemoText");
    TStringList lines;
    lines.Assign(&memo->Lines());
    if (TeeStringsEditor::EditStrings(this, &lines, false))
        memo->Lines().Assign(&lines);
}

void TFormTeeLegend::CBTextAlignChange(TObject *)
{
    // This mapping must stay the inverse of the one in FormShow: 0 is left, 1 centre and 2 right.
    const int i = Control<TComboBox>("CBTextAlign")->ItemIndex();
    if (Writable() && i >= 0)
        TheLegend->Title()->SetTextAlignment(i == 0   ? Controls::taLeftJustify
                                             : i == 1 ? Controls::taCenter
                                                      : Controls::taRightJustify);
}

void TFormTeeLegend::CBTitleVisibleClick(TObject *)
{
    if (Writable())
        TheLegend->Title()->SetVisible(Check("CBTitleVisible")->Checked());
}
