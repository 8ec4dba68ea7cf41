/*
 * Connects the controls of a form read from a resource with the area series found in the form's
 * TagObject. FormShow copies the series into the controls while showing_ is off, and the setting
 * handlers write back only when Guarded() finds showing_ on and a series held. The two brush
 * buttons skip that gate and need just the series. Shown inside a parent, the form also adds a
 * pointer page and a gradient page; Notification forgets a page that is destroyed elsewhere, and
 * the destructor deletes what is left.
 */
#include "chart/editor/TeeAreaEdit.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeePoEdi.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeProcs.h"
#include "platform/widgets/ComCtrls.h"

#include <cmath>

namespace {
// FormShow indexes this list with the TMultiArea value, so value 1 checks RBStacked. The order
// must match that enum and the list in RGMultiAreaClick.
const char *const kMultiAreaButtons[] = {"RBNone", "RBStacked", "RBStacked100"};
} // namespace

TAreaSeriesEditor::TAreaSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    // The control classes must be registered before the resource is read, because the reader
    // creates them by name.
    TeeAreaEdit::Register();
    Classes::ReadComponentResource(this, "TeeAreaEdit.vfm");
    if (!Control("RGMultiArea"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    SetBorderStyle(Forms::bsDialog);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

TAreaSeriesEditor::~TAreaSeriesEditor()
{
    // Each pointer is null when its page was never added or has already gone, and deleting null
    // does nothing.
    delete pointerPage_;
    delete gradientPage_;
}

void TAreaSeriesEditor::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    // Without this reset the destructor would delete the page a second time. A null pointer also
    // lets FormShow add a new page later.
    if (AComponent == pointerPage_)
        pointerPage_ = nullptr;
    if (AComponent == gradientPage_)
        gradientPage_ = nullptr;
}

void TAreaSeriesEditor::FormShow(TObject *)
{
    // A tag that is null or no area series leaves area_ null, which also keeps the handlers from
    // acting.
    area_ = dynamic_cast<TAreaSeries *>(TagObject());
    if (!area_)
        return;
    // Setting a control can fire its change handler. With showing_ off those handlers return, so
    // half-loaded controls cannot overwrite the series.
    showing_ = false;
    Control<TRadioButton>(kMultiAreaButtons[int(area_->MultiArea())])->SetChecked(true);
    Control<TCheckBox>("CBColorEach")->SetChecked(area_->ColorEachPoint());
    Control<TCheckBox>("CBStairs")->SetChecked(area_->Stairs());
    Control<TCheckBox>("CBInvStairs")->SetChecked(area_->InvertedStairs());
    Control("CBInvStairs")->SetEnabled(area_->Stairs());
    Control<TCheckBox>("CBUseOrigin")->SetChecked(area_->UseYOrigin());
    // The up-down holds whole numbers: an origin of 2.6 shows as 3, while the series keeps 2.6
    // until the user changes the field.
    Control<TUpDown>("UDOrigin")->SetPosition(int(std::lround(area_->YOrigin())));
    Control<TButtonPen>("BAreaLinesPen")->LinkPen(area_->AreaLinesPen());
    Control<TButtonPen>("BAreaLinePen")->LinkPen(area_->LinePen());
    Control<TUpDown>("UDTransp")->SetPosition(area_->Transparency());
    // The list items must stand in the order of TTreatNullsStyle, since CBNullsChange casts the
    // index straight back.
    Control<TComboFlat>("CBNulls")->SetItemIndex(int(area_->TreatNulls()));
    Control<TCheckBox>("CBDark3D")->SetChecked(area_->Dark3D());
    Control<TUpDown>("UDGroup")->SetPosition(area_->StackGroup());

    // the swatch shows the area's own colour when it has one
    auto *color = Control<TButtonColor>("BAreaColor");
    TAreaSeries *area = area_;
    // The lambda is installed anew at each show, so the swatch reads the series of this show and
    // not an earlier one.
    color->OnGetColor = [area] { return area->AreaColor() == clDefault ? area->SeriesColor() : area->AreaColor(); };
    color->LinkProperty(area_, "SeriesColor");
    color->SetEnabled(!area_->ColorEachPoint());
    EnableOrigin();
    EnableGroup();

    if (Parent()) {
        // The null tests here and below keep a second show from adding the same page twice.
        if (!pointerPage_) {
            pointerPage_ = TeePoEdi::AddPointerEditorPage(this, area_->Pointer(), "Point");
            if (pointerPage_)
                pointerPage_->FreeNotification(this);
        }
        if (!gradientPage_) {
            // A page of another type casts to null, so gradientPage_ stays null and the next show
            // tries again.
            auto *page = dynamic_cast<TTeeGradientEditor *>(
                TeeEdiSeri::AddEditorPage(this, TeeClassOf<TTeeGradientEditor>(), 2, "Gradient", area_->Gradient()));
            gradientPage_ = page;
            if (page) {
                // Asks the page to report its destruction, which is what brings it to
                // Notification.
                page->FreeNotification(this);
                page->BindGradient(area_->Gradient());
                if (auto *buttons = dynamic_cast<TControl *>(page->FindComponent("Panel1")))
                    buttons->SetVisible(false);
            }
        }
    }
    TeeProcs::TranslateForm(this);
    showing_ = true;
}

void TAreaSeriesEditor::EnableOrigin()
{
    // Reads the check box and not the series, so FormShow has to set the box before it calls this.
    const bool on = Control<TCheckBox>("CBUseOrigin")->Checked();
    Control("EOrigin")->SetEnabled(on);
    Control("UDOrigin")->SetEnabled(on);
}

void TAreaSeriesEditor::EnableGroup()
{
    // Reads the series and not the radio buttons, so a new mode must be stored before the call.
    const bool on = area_ && area_->MultiArea() != Series::maNone;
    Control("EGroup")->SetEnabled(on);
    Control("UDGroup")->SetEnabled(on);
}

void TAreaSeriesEditor::RGMultiAreaClick(TObject *Sender)
{
    if (!Guarded())
        return;
    // The result is the position in this list, or below zero when no button counts as chosen, in
    // which case the series keeps its mode.
    const int i = TeePenDlg::ChosenRadioButton(*this, Sender, {"RBNone", "RBStacked", "RBStacked100"});
    if (i >= 0)
        area_->SetMultiArea(TMultiArea(i));
    EnableGroup();
}

void TAreaSeriesEditor::CBColorEachClick(TObject *)
{
    if (!Guarded())
        return;
    area_->SetColorEachPoint(Control<TCheckBox>("CBColorEach")->Checked());
    Control("BAreaColor")->SetEnabled(!area_->ColorEachPoint());
}

void TAreaSeriesEditor::CBStairsClick(TObject *)
{
    if (!Guarded())
        return;
    area_->SetStairs(Control<TCheckBox>("CBStairs")->Checked());
    Control("CBInvStairs")->SetEnabled(area_->Stairs());
}

void TAreaSeriesEditor::CBInvStairsClick(TObject *)
{
    if (Guarded())
        area_->SetInvertedStairs(Control<TCheckBox>("CBInvStairs")->Checked());
}

void TAreaSeriesEditor::CBUseOriginClick(TObject *)
{
    if (!Guarded())
        return;
    area_->SetUseYOrigin(Control<TCheckBox>("CBUseOrigin")->Checked());
    EnableOrigin();
}

void TAreaSeriesEditor::EOriginChange(TObject *)
{
    if (Guarded())
        area_->SetYOrigin(TeeMargins::UpDownValue(*Control<TUpDown>("UDOrigin")));
}

void TAreaSeriesEditor::EGroupChange(TObject *)
{
    if (Guarded())
        area_->SetStackGroup(TeeMargins::UpDownValue(*Control<TUpDown>("UDGroup")));
}

void TAreaSeriesEditor::ETranspChange(TObject *)
{
    if (Guarded())
        area_->SetTransparency(TeeMargins::UpDownValue(*Control<TUpDown>("UDTransp")));
}

void TAreaSeriesEditor::CBDark3DClick(TObject *)
{
    if (Guarded())
        area_->SetDark3D(Control<TCheckBox>("CBDark3D")->Checked());
}

void TAreaSeriesEditor::CBNullsChange(TObject *)
{
    // The index is -1 when nothing is selected, and casting that would give a value outside the
    // enum.
    const int i = Control<TComboFlat>("CBNulls")->ItemIndex();
    if (Guarded() && i >= 0)
        area_->SetTreatNulls(TTreatNullsStyle(i));
}

void TAreaSeriesEditor::BPatternClick(TObject *)
{
    // showing_ is not tested because loading the controls does not touch this button.
    if (area_)
        TeeBrushDlg::EditBrush(this, area_->AreaChartBrush());
}

void TAreaSeriesEditor::Button1Click(TObject *)
{
    if (area_)
        TeeBrushDlg::EditBrush(this, &area_->Brush);
}

namespace TeeAreaEdit {

void Register()
{
    // The initialiser of a local static runs once, so each constructor can call Register without
    // registering the classes again.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TAreaSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeAreaEdit
