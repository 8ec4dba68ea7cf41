/*
 * Edits a pie series through a form whose changes go straight into the series, with no copy kept
 * for undoing them. FormShow takes the series from the form's TagObject, so the tag has to be set
 * before the form is shown, and fills the controls from it. From then on the change handlers write
 * the settings back, testing Guarded() first, while EnableOther and EnableColors grey out the
 * controls that the present settings make pointless. An embedded form also gains a page for the
 * circle settings, which it holds by pointer and deletes itself.
 */
#include "chart/editor/TeePieEdit.h"

#include "chart/editor/TeeCircledEdit.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeEdiLege.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Forms.h"
#include "platform/rtl/SysUtils.h"

TPieSeriesEditor::TPieSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    // The reader creates controls by class name, so the classes must be registered before the
    // description is loaded.
    TeePieEdit::Register();
    Classes::ReadComponentResource(this, "TeePieEdit.vfm");
    // Without its controls the handler lines below would dereference null.
    if (!Control("TBBright"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    Control<TTrackBar>("TBBright")->OnChange = [this](TObject *Sender) { TBBrightChange(Sender); };
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

// The pointer is null when the page was never made or was freed earlier, and deleting null does
// nothing.
TPieSeriesEditor::~TPieSeriesEditor() { delete circledPage_; }

// Clears the pointer when the page is freed elsewhere, so the destructor cannot delete it a second
// time and a later FormShow can make a new one.
void TPieSeriesEditor::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == circledPage_)
        circledPage_ = nullptr;
}

void TPieSeriesEditor::FormShow(TObject *)
{
    // An empty tag, or one that is no pie series, gives null here and the controls are left as
    // they were.
    pie_ = dynamic_cast<TPieSeries *>(TagObject());
    if (!pie_)
        return;
    // Stays false until the last line, so that a change reported while the controls are being
    // filled can be told from one made by the user.
    showing_ = false;
    TCustomAxisPanel *chart = pie_->ParentChart();
    TeePenDlg::LinkSeriesColor(*Control<TButtonColor>("BColor"), pie_);
    Control<TUpDown>("UDExpBig")->SetPosition(pie_->ExplodeBiggest());
    Control<TCheckBox>("CBDark3d")->SetChecked(pie_->Dark3D());
    // A series may have no chart; the box is then disabled, just as it is for a chart without the
    // 3D view.
    Control("CBDark3d")->SetEnabled(chart && chart->View3D());
    Control<TCheckBox>("CBPatterns")->SetChecked(pie_->UsePatterns());
    Control<TComboFlat>("CBMultiple")->SetItemIndex(pie_->MultiPie() == Series::mpAutomatic ? 0 : 1);
    Control<TCheckBox>("CBColorEach")->SetChecked(pie_->ColorEachPoint());
    Control<TUpDown>("UDAngleSize")->SetPosition(pie_->AngleSize());
    Control<TCheckBox>("CBMarksAutoPosition")->SetChecked(pie_->AutoMarkPosition());
    Control<TButtonPen>("BPen")->LinkPen(pie_->PiePen());
    Control<TUpDown>("UpDown1")->SetPosition(pie_->DarkPen());
    Control<TCheckBox>("CBVertCenter")->SetChecked(pie_->PieMarks()->VertCenter());
    Control<TScrollBar>("SBLegSize")->SetPosition(pie_->PieMarks()->LegSize());
    Control<TTrackBar>("TBBright")->SetPosition(pie_->GradientBright());
    Control<TLabel>("LBright")->SetCaption(std::to_string(pie_->GradientBright()));
    auto *gradient = Control<TButtonGradient>("BGradient");
    gradient->LinkGradient(pie_->Gradient());
    gradient->EndColorFixed = true;

    auto *palette = Control<TComboFlat>("CBPalette");
    // The form can be shown repeatedly; without clearing, the names would pile up.
    palette->Items().Clear();
    TColorPalettes::ListPaletteNames(palette->Items(), true);
    auto *chartChart = dynamic_cast<TCustomChart *>(chart);
    palette->SetEnabled(chartChart != nullptr);
    // The list runs one ahead of the chart's index: palette 2 selects item 3, and item 0 stands
    // for -1. CBPaletteChange takes the one off again.
    if (chartChart)
        palette->SetItemIndex(chartChart->ColorPaletteIndex() + 1);
    Control("BColor")->SetEnabled(!pie_->ColorEachPoint());

    Control<TEdit>("EOtherLabel")->SetText(pie_->OtherSlice()->Text());
    Control<TEdit>("EOtherValue")->SetText(SysUtils::FloatToStr(pie_->OtherSlice()->Value()));
    // The items must stand in the order of the style's enum values, since CBOtherChange casts the
    // index straight back.
    Control<TComboFlat>("CBOther")->SetItemIndex(int(pie_->OtherSlice()->Style()));
    EnableOther();

    // Made once and kept for later shows, and only when the form sits in a parent. If none was
    // returned, the next show tries again.
    if (!circledPage_ && Parent()) {
        circledPage_ = TeeCircledEdit::AddCircledEditorPage(this, pie_);
        if (circledPage_) {
            circledPage_->FreeNotification(this);
            // the pie fills its own circle: no background of its own
            for (const char *name : {"BBack", "CBTransp", "BGradient"})
                circledPage_->Control(name)->SetVisible(false);
        }
    }
    Control<TPageControl>("PageControl1")->SetActivePage(Control<TTabSheet>("TabOptions"));
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

// Reads the style from the series and not from the combo, so a new style must be stored before
// this is called. The callers have checked pie_.
void TPieSeriesEditor::EnableOther()
{
    const bool on = pie_->OtherSlice()->Style() != Series::poNone;
    Control("EOtherValue")->SetEnabled(on);
    Control("EOtherLabel")->SetEnabled(on);
}

// One colour for the whole pie and a palette for its slices exclude each other, so one control
// goes off as the other comes on. The palette also needs a TCustomChart, because its index is kept
// there.
void TPieSeriesEditor::EnableColors()
{
    Control("BColor")->SetEnabled(!pie_->ColorEachPoint());
    Control("CBPalette")->SetEnabled(pie_->ColorEachPoint() && dynamic_cast<TCustomChart *>(pie_->ParentChart()));
}

void TPieSeriesEditor::CBDark3dClick(TObject *)
{
    if (Guarded())
        pie_->SetDark3D(Control<TCheckBox>("CBDark3d")->Checked());
}

void TPieSeriesEditor::CBPatternsClick(TObject *)
{
    if (Guarded())
        pie_->SetUsePatterns(Control<TCheckBox>("CBPatterns")->Checked());
}

void TPieSeriesEditor::SEExpBigChange(TObject *)
{
    if (Guarded())
        pie_->SetExplodeBiggest(TeeMargins::UpDownValue(*Control<TUpDown>("UDExpBig")));
}

void TPieSeriesEditor::Edit1Change(TObject *)
{
    if (Guarded())
        pie_->SetAngleSize(TeeMargins::UpDownValue(*Control<TUpDown>("UDAngleSize")));
}

// Edit2 and UpDown1 belong to the dark pen setting, which FormShow loads into the same up-down.
void TPieSeriesEditor::Edit2Change(TObject *)
{
    if (Guarded())
        pie_->SetDarkPen(TeeMargins::UpDownValue(*Control<TUpDown>("UpDown1")));
}

void TPieSeriesEditor::CBMultipleChange(TObject *)
{
    // Only item 1 disables multiple pies; a different index, even -1 for no selection, means
    // automatic.
    if (Guarded())
        pie_->SetMultiPie(Control<TComboFlat>("CBMultiple")->ItemIndex() == 1 ? Series::mpDisabled
                                                                               : Series::mpAutomatic);
}

void TPieSeriesEditor::CBOtherChange(TObject *)
{
    const int i = Control<TComboFlat>("CBOther")->ItemIndex();
    // With no item selected the index is -1, which must not be cast to a style.
    if (!Guarded() || i < 0)
        return;
    pie_->OtherSlice()->SetStyle(Series::TPieOtherStyle(i));
    EnableOther();
}

void TPieSeriesEditor::EOtherValueChange(TObject *)
{
    const std::string text = Control<TEdit>("EOtherValue")->Text();
    // An emptied field is passed over, so clearing 5 to type 12 keeps 5 until the first digit
    // arrives.
    if (!Guarded() || text.empty())
        return;
    // a text that is no number is reported by the conversion and changes nothing
    TPieOtherSlice *other = pie_->OtherSlice();
    Application().SafeCall([other, &text] { other->SetValue(double(SysUtils::StrToFloat(text))); });
}

// Unlike the value, an empty label is accepted and stored.
void TPieSeriesEditor::EOtherLabelChange(TObject *)
{
    if (Guarded())
        pie_->OtherSlice()->SetText(Control<TEdit>("EOtherLabel")->Text());
}

void TPieSeriesEditor::Button2Click(TObject *)
{
    // Opening the dialog writes nothing to the series by itself, so having a series is enough
    // here.
    if (!pie_)
        return;
    // Lives for this call only: ShowModal returns when the dialog closes, and the pointer then
    // frees it.
    const std::unique_ptr<TFormTeeLegend> page(TFormTeeLegend::CreateForLegend(this, pie_->OtherSlice()->Legend()));
    page->SetAlign(Controls::alNone);
    page->SetBorderStyle(Forms::bsDialog);
    TeePenDlg::CenterDialog(*page);
    page->ShowModal();
}

void TPieSeriesEditor::CBColorEachClick(TObject *)
{
    if (!Guarded())
        return;
    pie_->SetColorEachPoint(Control<TCheckBox>("CBColorEach")->Checked());
    // Has to follow the setter, as it reads the new state back from the series.
    EnableColors();
}

void TPieSeriesEditor::CBPaletteChange(TObject *)
{
    if (!Guarded())
        return;
    if (auto *chart = dynamic_cast<TCustomChart *>(pie_->ParentChart()))
        chart->SetColorPaletteIndex(Control<TComboFlat>("CBPalette")->ItemIndex() - 1);
}

void TPieSeriesEditor::CBMarksAutoPositionClick(TObject *)
{
    if (Guarded())
        pie_->SetAutoMarkPosition(Control<TCheckBox>("CBMarksAutoPosition")->Checked());
}

void TPieSeriesEditor::CBVertCenterClick(TObject *)
{
    if (Guarded())
        pie_->PieMarks()->SetVertCenter(Control<TCheckBox>("CBVertCenter")->Checked());
}

void TPieSeriesEditor::SBLegSizeChange(TObject *)
{
    if (Guarded())
        pie_->PieMarks()->SetLegSize(Control<TScrollBar>("SBLegSize")->Position());
}

void TPieSeriesEditor::TBBrightChange(TObject *)
{
    if (!Guarded())
        return;
    pie_->SetGradientBright(Control<TTrackBar>("TBBright")->Position());
    // Shows the value read back from the series, not the slider's position.
    Control<TLabel>("LBright")->SetCaption(std::to_string(pie_->GradientBright()));
}

namespace TeePieEdit {

void Register()
{
    // The static's initializer runs on the first call only, so each new editor can call this
    // freely. The control classes that the form description names are registered along with the
    // form.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        TeeCircledEdit::Register();
        Classes::RegisterClass<TPieSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeePieEdit
