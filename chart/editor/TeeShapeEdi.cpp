/*
 * Loads a form's controls from a shape series and writes each edit straight back to it, with no
 * separate apply step. FormShow takes the shape from TagObject and fills the controls while
 * filling_ is set; the change handlers test Guarded and stay idle until that is done. Controls are
 * found by their names in the form resource, so those names must match the strings used here. The
 * style and unit lists use the item index as the enum value, so their items must keep the enum's
 * order.
 */
#include "chart/editor/TeeShapeEdi.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeStringsEditor.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/SysUtils.h"


namespace {
// In the order of the alignment values.
const char *const kVertButtons[] = {"RBTop", "RBVCenter", "RBBottom"};
const char *const kHorizButtons[] = {"RBLeft", "RBCenter", "RBRight"};
// Pairs with kHorizButtons by index, so the buttons need not follow the numeric order of
// TAlignment.
const Controls::TAlignment kHorizValues[] = {Controls::taLeftJustify, Controls::taCenter, Controls::taRightJustify};
} // namespace

TChartShapeEditor::TChartShapeEditor(TComponent *AOwner) : TForm(AOwner)
{
    // The control classes must be registered before the resource is read, because the reader
    // creates them by class name.
    TeeShapeEdi::Register();
    Classes::ReadComponentResource(this, "TeeShapeEdi.vfm");
    // The lookups below use their results unchecked, so they may run only when the resource has
    // supplied the controls.
    if (!Control("CBStyle"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    // The font page is built here but gets its font only in FormShow, when the shape is known.
    fontEditor_ = TeeEdiFont::EmbedFontEditor(*Control<TTabSheet>("TabFont"));
    Control<TPageControl>("PageControl1")->SetActivePage(Control<TTabSheet>("TabStyle"));
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

// TagObject has to hold the shape before the form is shown. With none, the function leaves at
// once, and the handlers do nothing because Guarded also tests shape_.
void TChartShapeEditor::FormShow(TObject *)
{
    shape_ = dynamic_cast<TChartShape *>(TagObject());
    if (!shape_)
        return;
    // Setting a control can fire its change handler. Without this flag such a handler would write
    // to the shape while other controls still hold old values.
    filling_ = true;
    Control<TComboFlat>("CBStyle")->SetItemIndex(int(shape_->Style()));
    Control<TCheckBox>("CBTrans")->SetChecked(shape_->Transparent());
    // the corners are shown only for a shape that has them both; reading one would
    // make the points
    if (shape_->Count() == 2) {
        Control<TEdit>("SEX0")->SetText(SysUtils::FloatToStr(shape_->X0()));
        Control<TEdit>("SEY0")->SetText(SysUtils::FloatToStr(shape_->Y0()));
        Control<TEdit>("SEX1")->SetText(SysUtils::FloatToStr(shape_->X1()));
        Control<TEdit>("SEY1")->SetText(SysUtils::FloatToStr(shape_->Y1()));
    }
    auto *memo = Control<TMemo>("MemoText");
    memo->SetFont(*shape_->Font());
    memo->Lines().Assign(shape_->Text());
    for (int i = 0; i < 3; ++i)
        if (shape_->Alignment() == kHorizValues[i])
            Control<TRadioButton>(kHorizButtons[i])->SetChecked(true);
    Control<TRadioButton>(kVertButtons[int(shape_->VertAlign())])->SetChecked(true);
    Control<TCheckBox>("CBRound")->SetChecked(shape_->RoundRectangle());
    Control<TComboFlat>("CBUnits")->SetItemIndex(int(shape_->XYStyle()));
    Control<TButtonPen>("BShapePen")->LinkPen(&shape_->Pen);
    fontEditor_->BindFont(shape_->Font());
    Control<TButtonGradient>("BGradient")->LinkGradient(shape_->Gradient());
    Control<TUpDown>("UDTransp")->SetPosition(shape_->Transparency());
    TeePenDlg::LinkSeriesColor(*Control<TButtonColor>("BShapeColor"), shape_);
    ApplyRoundRule();
    TeeProcs::TranslateForm(this);
    filling_ = false;
}

// Reads shape_ unchecked, so callers must have tested it. A shape without a chart has the box
// disabled as well.
void TChartShapeEditor::ApplyRoundRule()
{
    // a rounded corner is drawn only flat
    TCustomAxisPanel *chart = shape_->ParentChart();
    Control("CBRound")->SetEnabled(shape_->Style() == TeeShape::chasRectangle && chart && !chart->View3D());
}

void TChartShapeEditor::CBStyleChange(TObject *)
{
    // An index below 0 means that no item is chosen, and it must not be cast to a style. Item 2,
    // for example, becomes chasVertLine.
    const int i = Control<TComboFlat>("CBStyle")->ItemIndex();
    if (!Guarded() || i < 0)
        return;
    shape_->SetStyle(TeeShape::TChartShapeStyle(i));
    ApplyRoundRule();
    Control("CBRound")->SetEnabled(shape_->Style() == TeeShape::chasRectangle);
}

void TChartShapeEditor::CBTransClick(TObject *)
{
    if (Guarded())
        shape_->SetTransparent(Control<TCheckBox>("CBTrans")->Checked());
}

void TChartShapeEditor::BShapeBrushClick(TObject *)
{
    if (!shape_)
        return;
    // The dialog gets the series' own brush, not a copy held by this form, and the colour button
    // is redrawn afterwards.
    TeeBrushDlg::EditBrush(this, &shape_->Brush);
    Control("BShapeColor")->Repaint();
}

void TChartShapeEditor::CBRoundClick(TObject *)
{
    if (Guarded())
        shape_->SetRoundRectangle(Control<TCheckBox>("CBRound")->Checked());
}

void TChartShapeEditor::Edit1Change(TObject *)
{
    // The number comes from the up-down control, not from Sender, and SetTransparency passes it
    // through its range check.
    if (Guarded())
        shape_->SetTransparency(TeeMargins::UpDownValue(*Control<TUpDown>("UDTransp")));
}

void TChartShapeEditor::MemoTextChange(TObject *)
{
    if (Guarded())
        shape_->SetText(&Control<TMemo>("MemoText")->Lines());
}

void TChartShapeEditor::Button1Click(TObject *)
{
    auto *memo = Control<TMemo>("MemoText");
    // The dialog works on the memo's lines, and only an accepted edit is passed on. The direct
    // call hands the lines to the shape without relying on the memo to report the change.
    if (TeeStringsEditor::EditStrings(this, &memo->Lines(), false))
        MemoTextChange(memo);
}

void TChartShapeEditor::RGVertAlignClick(TObject *Sender)
{
    if (!Guarded())
        return;
    // The position in this list is the TTeeVertAlign value, so the names must stay in the enum's
    // order. A negative result leaves the alignment alone.
    const int i = TeePenDlg::ChosenRadioButton(*this, Sender, {"RBTop", "RBVCenter", "RBBottom"});
    if (i >= 0)
        shape_->SetVertAlign(TeeShape::TTeeVertAlign(i));
}

void TChartShapeEditor::RGAlignClick(TObject *Sender)
{
    if (!Guarded())
        return;
    const int i = TeePenDlg::ChosenRadioButton(*this, Sender, {"RBLeft", "RBCenter", "RBRight"});
    // Unlike the vertical case, the index goes through kHorizValues instead of a cast.
    if (i >= 0)
        shape_->SetAlignment(kHorizValues[i]);
}

// Serves all four corner fields, with the setter passed as a member pointer. Typing "40" sets the
// coordinate to 40, while an empty field or a lone "-" keeps the previous value, so a half-typed
// number does no harm.
void TChartShapeEditor::PositionChanged(const char *Edit, void (TChartShape::*Set)(double))
{
    long double value = 0;
    const std::string text = Control<TEdit>(Edit)->Text();
    if (Guarded() && !text.empty() && SysUtils::TryStrToFloat(text, value))
        (shape_->*Set)(double(value));
}

void TChartShapeEditor::SEX0Change(TObject *) { PositionChanged("SEX0", &TChartShape::SetX0); }
void TChartShapeEditor::SEY0Change(TObject *) { PositionChanged("SEY0", &TChartShape::SetY0); }
void TChartShapeEditor::SEX1Change(TObject *) { PositionChanged("SEX1", &TChartShape::SetX1); }
void TChartShapeEditor::SEY1Change(TObject *) { PositionChanged("SEY1", &TChartShape::SetY1); }

// Only the meaning of the corners changes; their numbers are not converted. An X1 of 100 in axis
// units becomes pixel 100 with xysPixels, or a width of 100 pixels with xysAxisOrigin.
void TChartShapeEditor::CBUnitsChange(TObject *)
{
    const int i = Control<TComboFlat>("CBUnits")->ItemIndex();
    if (Guarded() && i >= 0)
        shape_->SetXYStyle(TeeShape::TChartShapeXYStyle(i));
}

namespace TeeShapeEdi {

void Register()
{
    // Runs once however often it is called, which matters because each editor's constructor calls
    // it.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TButtonGradient>();
        Classes::RegisterClass<TChartShapeEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeShapeEdi
