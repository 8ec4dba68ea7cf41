/*
 * Fills the form's controls from a polar-type series whenever the form is shown, and writes each
 * change back through the series' setters. FormShow takes the series from the form's tag object,
 * fills the controls, adds the embedded font, circle and pointer pages once, and lets the virtual
 * AdaptToKind fit the form to the kind. The flag showing_ stays false meanwhile, so handlers that
 * test Guarded ignore events raised by the filling. Pens, brush and font are edited in place as
 * the series' own objects. The clock, wind rose and polar grid editors share the form resource and
 * replace only AdaptToKind.
 */
#include "chart/series/TeePolarEdit.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeCircledEdit.h"
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeePoEdi.h"
#include "chart/engine/TeeProcs.h"
#include "chart/series/TeePolarGrid.h"
#include "chart/series/TeeGriEd.h"
#include "chart/series/TeeRose.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <cmath>

namespace {

// The number typed, or the current value when the text is no number.
double TypedNumber(const TEdit &Edit, double Current)
{
    // Finiteness is tested after narrowing to double, because a long double too large for a double
    // turns infinite there. Such a number gives Current, just as unreadable text does.
    long double v = 0;
    return SysUtils::TryStrToFloat(Edit.Text(), v) && std::isfinite(double(v)) ? double(v) : Current;
}

// The counterpart of TypedNumber: both convert through SysUtils, so the text shown can be read
// back as a number.
std::string NumberText(double v) { return SysUtils::FloatToStr(v); }

} // namespace

TPolarSeriesEditor::TPolarSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    // Must come before the resource is read, since the reader finds the classes of the form and
    // its controls by their registered names.
    TeePolarEdit::Register();
    Classes::ReadComponentResource(this, "TeePolarEdit.vfm");
    // CBClose stands for the whole control set. Without it the form gets no OnShow handler, so
    // showing it fills nothing.
    if (!Control("CBClose"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

TPolarSeriesEditor::~TPolarSeriesEditor()
{
    // A page destroyed earlier has been set to null by Notification, and deleting null does
    // nothing, so neither page is deleted twice.
    delete pointerPage_;
    delete circledPage_;
}

// Reached for the two pages because FormShow asks for it with FreeNotification. Clearing the
// pointer also lets the next FormShow add the page again.
void TPolarSeriesEditor::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == pointerPage_)
        pointerPage_ = nullptr;
    if (Operation == TOperation::opRemove && AComponent == circledPage_)
        circledPage_ = nullptr;
}

void TPolarSeriesEditor::FormShow(TObject *)
{
    // A tag object that is null or of another class leaves series_ null. The controls then keep
    // their contents and Guarded is false, whatever showing_ was before.
    series_ = dynamic_cast<TCustomPolarSeries *>(TagObject());
    if (!series_)
        return;
    // Needed from the second showing on, when the flag is still true from the first. Otherwise a
    // handler fired by setting a control could write to the series halfway through the filling.
    showing_ = false;
    TCustomPolarSeries &s = *series_;
    Control<TCheckBox>("CBClose")->SetChecked(s.CloseCircle());
    Control<TCheckBox>("CBColorEach")->SetChecked(s.ColorEachPoint());
    Control<TEdit>("SEAngleInc")->SetText(NumberText(s.AngleIncrement()));
    Control<TEdit>("SERadiusInc")->SetText(NumberText(s.RadiusIncrement()));
    Control<TButtonPen>("BPen")->LinkPen(&s.Pen);
    Control<TButtonPen>("BPiePen")->LinkPen(s.CirclePen());
    TeePenDlg::LinkSeriesColor(*Control<TButtonColor>("BColor"), &s);
    Control<TUpDown>("UDTransp")->SetPosition(s.Transparency());
    // The items of the list must stand in the order of the TTreatNullsStyle values, since the
    // index is cast from the enum here and back to it in CBNullsChange.
    Control<TComboFlat>("CBNulls")->SetItemIndex(int(s.TreatNulls()));
    Control<TCheckBox>("CBAngleLabels")->SetChecked(s.CircleLabels());
    Control<TCheckBox>("CBLabelsRot")->SetChecked(s.CircleLabelsRotated());
    Control<TCheckBox>("CBClockWise")->SetChecked(s.ClockWiseLabels());
    Control<TCheckBox>("CBInside")->SetChecked(s.CircleLabelsInside());
    Control<TUpDown>("UDMargin")->SetPosition(s.LabelsMargin());
    Control("CBLabelsRot")->SetEnabled(s.CircleLabels());
    Control("CBClockWise")->SetEnabled(s.CircleLabels());
    // Embedded on the first showing only, and bound to the font object the series owns rather than
    // to a copy.
    if (auto *tab = Control<TWinControl>("TabFont"); tab && !fontEditor_) {
        fontEditor_ = TeeEdiFont::EmbedFontEditor(*tab);
        if (fontEditor_)
            fontEditor_->BindFont(s.CircleLabelsFont());
    }
    // This page and the pointer page are added only while the form has a parent. A showing without
    // one skips them, and a later showing tries again.
    if (!circledPage_ && Parent()) {
        circledPage_ = TeeCircledEdit::AddCircledEditorPage(this, &s);
        if (circledPage_)
            circledPage_->FreeNotification(this);
    }
    if (!pointerPage_ && Parent()) {
        pointerPage_ = TeePoEdi::AddPointerEditorPage(this, s.Pointer(), "Point");
        if (pointerPage_)
            pointerPage_->FreeNotification(this);
    }
    // Runs before showing_ is set, so the check boxes that the derived versions fill do not write
    // back either.
    AdaptToKind();
    // the first page shows, whatever page the embedded editors made current
    if (auto *pages = Control<TPageControl>("PageControl1"))
        pages->SetActivePage(Control<TTabSheet>("TabFormat"));
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TPolarSeriesEditor::AdaptToKind()
{
    // only the polar kinds keep their own angle increment
    const bool polar = dynamic_cast<TPolarSeries *>(series_.get()) != nullptr;
    // TPolarBarSeries descends from TPolarSeries and keeps these controls. TRadarSeries descends
    // directly from TCustomPolarSeries, so both are hidden for it.
    Control("LAngleInc")->SetVisible(polar);
    Control("SEAngleInc")->SetVisible(polar);
}

void TPolarSeriesEditor::CBCloseClick(TObject *)
{
    if (Guarded())
        series_->SetCloseCircle(Control<TCheckBox>("CBClose")->Checked());
}

void TPolarSeriesEditor::CBCenteredClick(TObject *)
{
    // The form holds the check boxes of several kinds, so the cast makes this do nothing for a
    // series that is no polar grid.
    if (auto *g = dynamic_cast<TPolarGridSeries *>(series_.get()); g && Guarded())
        g->SetCentered(Control<TCheckBox>("CBCentered")->Checked());
}

void TPolarSeriesEditor::CBColorEachClick(TObject *)
{
    if (Guarded())
        series_->SetColorEachPoint(Control<TCheckBox>("CBColorEach")->Checked());
}

void TPolarSeriesEditor::CBMirrorAnglesClick(TObject *)
{
    if (auto *w = dynamic_cast<TWindRoseSeries *>(series_.get()); w && Guarded())
        w->SetMirrorAngles(Control<TCheckBox>("CBMirrorAngles")->Checked());
}

void TPolarSeriesEditor::CBRomanClick(TObject *)
{
    if (auto *k = dynamic_cast<TClockSeries *>(series_.get()); k && Guarded())
        k->SetStyle(Control<TCheckBox>("CBRoman")->Checked() ? TeeRose::cssRoman : TeeRose::cssDecimal);
}

void TPolarSeriesEditor::SEAngleIncChange(TObject *)
{
    // Half-typed text does no harm: with an increment of 30, typing "4x" passes 30 to the setter
    // again, while "45" passes 45. The text itself is not rewritten.
    if (Guarded())
        series_->SetAngleIncrement(TypedNumber(*Control<TEdit>("SEAngleInc"), series_->AngleIncrement()));
}

void TPolarSeriesEditor::SERadiusIncChange(TObject *)
{
    if (Guarded())
        series_->SetRadiusIncrement(TypedNumber(*Control<TEdit>("SERadiusInc"), series_->RadiusIncrement()));
}

// Tests series_ alone, as nothing is read from a control: the button is linked to the series' own
// Pen, and only its colour is passed on.
void TPolarSeriesEditor::BPenClick(TObject *)
{
    // the series takes the colour chosen for its lines
    if (series_)
        series_->SetSeriesColor(series_->Pen.Color());
}

void TPolarSeriesEditor::BBrushClick(TObject *)
{
    if (series_)
        TeeBrushDlg::EditBrush(this, &series_->Brush);
}

void TPolarSeriesEditor::ETranspChange(TObject *)
{
    if (Guarded())
        series_->SetTransparency(TeeMargins::UpDownValue(*Control<TUpDown>("UDTransp")));
}

void TPolarSeriesEditor::CBNullsChange(TObject *)
{
    const int i = Control<TComboFlat>("CBNulls")->ItemIndex();
    // An index of -1 means that no item is selected and must not be cast to the enum.
    if (Guarded() && i >= 0)
        series_->SetTreatNulls(TTreatNullsStyle(i));
}

void TPolarSeriesEditor::CBAngleLabelsClick(TObject *)
{
    const bool on = Control<TCheckBox>("CBAngleLabels")->Checked();
    // Done outside the guard, so the two dependent boxes follow this one even while the form is
    // being filled.
    Control("CBLabelsRot")->SetEnabled(on);
    Control("CBClockWise")->SetEnabled(on);
    if (Guarded())
        series_->SetCircleLabels(on);
}

void TPolarSeriesEditor::CBLabelsRotClick(TObject *)
{
    if (Guarded())
        series_->SetCircleLabelsRotated(Control<TCheckBox>("CBLabelsRot")->Checked());
}

void TPolarSeriesEditor::CBClockWiseClick(TObject *)
{
    // The setter reaches the data as well as the labels: for kinds that store angles, 30 becomes
    // 330. The guard therefore matters more here than for a purely visual option.
    if (Guarded())
        series_->SetClockWiseLabels(Control<TCheckBox>("CBClockWise")->Checked());
}

void TPolarSeriesEditor::CBMirrorLabelsClick(TObject *)
{
    if (auto *w = dynamic_cast<TWindRoseSeries *>(series_.get()); w && Guarded())
        w->SetMirrorLabels(Control<TCheckBox>("CBMirrorLabels")->Checked());
}

void TPolarSeriesEditor::CBInsideClick(TObject *)
{
    if (Guarded())
        series_->SetCircleLabelsInside(Control<TCheckBox>("CBInside")->Checked());
}

void TPolarSeriesEditor::EMarginChange(TObject *)
{
    if (Guarded())
        series_->SetLabelsMargin(TeeMargins::UpDownValue(*Control<TUpDown>("UDMargin")));
}

// ---------------------------------------------------------------------------------

void TClockEditor::AdaptToKind()
{
    // The base version is not called, as this list already hides the angle increment. Each name
    // must exist in the form resource, because the result of Control is used unchecked.
    for (const char *n : {"CBColorEach", "LAngleInc", "SEAngleInc", "LRadiusInc", "SERadiusInc", "CBClose", "BPen",
                          "CBClockWise"})
        Control(n)->SetVisible(false);
    auto *clock = dynamic_cast<TClockSeries *>(series_.get());
    if (!clock)
        return;
    for (const char *n : {"CBRoman", "BHours", "BMinutes", "BSeconds", "BRadius"})
        Control(n)->SetVisible(true);
    Control<TCheckBox>("CBRoman")->SetChecked(clock->Style() == TeeRose::cssRoman);
    Control<TButtonPen>("BHours")->LinkPen(clock->PenHours());
    Control<TButtonPen>("BMinutes")->LinkPen(clock->PenMinutes());
    Control<TButtonPen>("BSeconds")->LinkPen(clock->PenSeconds());
    // This button edits the grid pen of the horizontal axis, not a pen of the clock. Without such
    // an axis it is left as it was.
    if (TChartAxis *spokes = clock->GetHorizAxis())
        Control<TButtonPen>("BRadius")->LinkPen(&spokes->Grid);
}

void TWindRoseEditor::AdaptToKind()
{
    // The base version is not called, so the increment controls keep the visibility they already
    // have.
    Control("CBClockWise")->SetVisible(false);
    auto *rose = dynamic_cast<TWindRoseSeries *>(series_.get());
    if (!rose)
        return;
    Control("CBMirrorAngles")->SetVisible(true);
    Control("CBMirrorLabels")->SetVisible(true);
    Control<TCheckBox>("CBMirrorAngles")->SetChecked(rose->MirrorAngles());
    Control<TCheckBox>("CBMirrorLabels")->SetChecked(rose->MirrorLabels());
}

void TPolarGridEditor::AdaptToKind()
{
    // The base version decides on the angle increment first; the rest adds what is particular to
    // the grid.
    TPolarSeriesEditor::AdaptToKind();
    Control("CBClose")->SetVisible(false);
    auto *grid = dynamic_cast<TPolarGridSeries *>(series_.get());
    if (!grid)
        return;
    Control("CBCentered")->SetVisible(true);
    Control<TCheckBox>("CBCentered")->SetChecked(grid->Centered());
    if (!palettePage_ && Parent()) {
        // The page edits the grid's palette series, which is no 3D grid: the page shows no
        // grid size for it.
        palettePage_ = dynamic_cast<TForm *>(TeeEdiSeri::AddEditorPage(
            this, TeeClassOf<TGrid3DSeriesEditor>(), 1, "Palette", grid->PaletteSeries()));
    }
}

namespace TeePolarEdit {

void Register()
{
    // The initialiser of a static local runs once, so each editor's constructor can call Register
    // without registering the classes again.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        TeePoEdi::Register();
        TeeCircledEdit::Register();
        Classes::RegisterClass<TPolarSeriesEditor>();
        Classes::RegisterClass<TClockEditor>();
        Classes::RegisterClass<TWindRoseEditor>();
        Classes::RegisterClass<TPolarGridEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeePolarEdit
