/*
 * Shows a gauge series and its axis in a form and writes each change straight back to them. Every
 * show takes the gauge from TagObject and fills the controls while filling_ is set; the change
 * handlers then read one control and store it, after asking Guarded(). The axis may be absent, so
 * whatever concerns it is checked separately. An extra page for the circled settings is added once
 * the form has a parent, and the form deletes it unless it has gone before.
 */
#include "chart/series/TeeGaugeEditor.h"

#include "chart/editor/TeeCircledEdit.h"
#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeePoEdi.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A stored real as the whole number an up-down takes: a gauge may hold any real, and the
// up-down keeps what it is given within its own range, so what lies beyond the integers is
// given as their end (and what is no number as 0).
int UpDownPlace(double Value)
{
    // NaN passes through std::clamp unchanged, and converting it to int is undefined, so it is
    // caught first.
    if (std::isnan(Value))
        return 0;
    // Clamping comes before the cast because a double outside the int range has no defined
    // conversion: 1e12 becomes 2147483647. Within the range the fraction is cut off, so 2.9 gives
    // 2 and -2.9 gives -2.
    return int(std::clamp(Value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

} // namespace

TGaugeSeriesEditor::TGaugeSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    // Registration has to precede reading the resource, which creates controls of the registered
    // classes.
    TeeGaugeEditor::Register();
    Classes::ReadComponentResource(this, "TeeGaugeEditor.vfm");
    if (!Control("PageControl1"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    Control<TPageControl>("PageControl1")->SetActivePage(Control<TTabSheet>("TabOptions"));
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

// The pointer is null if the page was never made or was destroyed earlier, and deleting null does
// nothing.
TGaugeSeriesEditor::~TGaugeSeriesEditor() { delete circledPage_; }

void TGaugeSeriesEditor::Notification(TComponent *AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    // The page can be destroyed before this form. Forgetting it here keeps the destructor from
    // deleting it twice and lets a later show build a new one.
    if (Operation == TOperation::opRemove && AComponent == circledPage_)
        circledPage_ = nullptr;
}

// Name must be that of a TUpDown on the form, as the result of the lookup is dereferenced.
int TGaugeSeriesEditor::UpDown(const char *Name) const { return TeeMargins::UpDownValue(*Control<TUpDown>(Name)); }

void TGaugeSeriesEditor::FormShow(TObject *)
{
    gauge_ = dynamic_cast<TGaugeSeries *>(TagObject());
    if (!gauge_)
        return;
    // Stays set until the controls are filled and translated, marking changes in between as the
    // form's own. The up-downs hold whole numbers, so storing one back during the fill would turn
    // a value of 41.7 into 41.
    filling_ = true;
    Control<TUpDown>("UDAngle")->SetPosition(UpDownPlace(gauge_->TotalAngle()));
    Control<TUpDown>("UDDist")->SetPosition(gauge_->HandDistance());
    Control<TUpDown>("UDValue")->SetPosition(UpDownPlace(gauge_->Value()));
    Control<TButtonPen>("BLine")->LinkPen(&gauge_->Pen);
    Control<TComboBox>("ComboBox1")->SetItemIndex(gauge_->HandStyle() == TeeGauges::hsLine ? 0 : 1);
    Control<TCheckBox>("CheckBox4")->SetChecked(gauge_->FullRepaint());
    Control<TEdit>("Edit1")->SetText(gauge_->ValueFormat());
    Control<TCheckBox>("CBInside")->SetChecked(gauge_->LabelsInside());
    Control<TUpDown>("UDMin")->SetPosition(UpDownPlace(gauge_->Minimum()));
    Control<TUpDown>("UDMax")->SetPosition(UpDownPlace(gauge_->Maximum()));
    // Each limit bounds the other's up-down: with a gauge from 0 to 100, the maximum cannot be
    // stepped below 0 nor the minimum above 100. Edit9Change and Edit10Change keep these ranges
    // current.
    Control<TUpDown>("UDMax")->Min = UpDownPlace(gauge_->Minimum());
    Control<TUpDown>("UDMin")->Max = UpDownPlace(gauge_->Maximum());
    Control<TUpDown>("UpDown2")->SetPosition(gauge_->MinorTickDistance());
    TChartAxis *axis = Axis();
    // These controls act on the axis alone and are disabled without one. UpDown2 is not among
    // them, because its distance belongs to the gauge.
    for (const char *name : {"BAxis", "CheckBox1", "Button2", "Edit11", "UDIncrement", "BTicks", "BMinor", "Edit2",
                             "UpDown1", "Edit4", "UpDown3", "Edit5", "UpDown4"})
        Control(name)->SetEnabled(axis != nullptr);
    if (axis) {
        Control<TButtonPen>("BAxis")->LinkPen(&axis->Axis);
        Control<TCheckBox>("CheckBox1")->SetChecked(axis->Labels());
        Control<TUpDown>("UDIncrement")->SetPosition(UpDownPlace(axis->Increment()));
        Control<TButtonPen>("BTicks")->LinkPen(&axis->Ticks);
        Control<TButtonPen>("BMinor")->LinkPen(&axis->MinorTicks);
        Control<TUpDown>("UpDown1")->SetPosition(axis->MinorTickCount());
        Control<TUpDown>("UpDown3")->SetPosition(axis->TickLength());
        Control<TUpDown>("UpDown4")->SetPosition(axis->MinorTickLength());
    }
    // Without a parent the page waits for a later show; once made, it is kept for the shows that
    // follow.
    if (!circledPage_ && Parent()) {
        circledPage_ = TeeCircledEdit::AddCircledEditorPage(this, gauge_);
        if (circledPage_) {
            // Asks for the call to Notification that clears circledPage_ when the page is
            // destroyed.
            circledPage_->FreeNotification(this);
            // a dial stays round and flat: those two switches are not offered
            circledPage_->Control("CBCircled")->SetVisible(false);
            circledPage_->Control("CB3D")->SetVisible(false);
        }
    }
    TeeProcs::TranslateForm(this);
    filling_ = false;
}

void TGaugeSeriesEditor::Edit6Change(TObject *)
{
    if (Guarded())
        gauge_->SetTotalAngle(UpDown("UDAngle"));
}

void TGaugeSeriesEditor::Edit7Change(TObject *)
{
    if (Guarded())
        gauge_->SetHandDistance(UpDown("UDDist"));
}

void TGaugeSeriesEditor::Edit8Change(TObject *)
{
    if (Guarded())
        gauge_->SetValue(UpDown("UDValue"));
}

void TGaugeSeriesEditor::ComboBox1Change(TObject *)
{
    // Mirrors the fill in FormShow, where 0 is the line and 1 the triangle; an index of -1, with
    // nothing selected, also gives the line.
    if (Guarded())
        gauge_->SetHandStyle(Control<TComboBox>("ComboBox1")->ItemIndex() == 1 ? TeeGauges::hsTriangle
                                                                                : TeeGauges::hsLine);
}

void TGaugeSeriesEditor::CheckBox4Click(TObject *)
{
    if (Guarded())
        gauge_->SetFullRepaint(Control<TCheckBox>("CheckBox4")->Checked());
}

void TGaugeSeriesEditor::Button1Click(TObject *)
{
    // The button opens a dialog and stores no control's value, so a gauge is all it needs and
    // Guarded() is not asked.
    if (gauge_)
        TeePoEdi::EditPointer(this, gauge_->Center());
}

void TGaugeSeriesEditor::Button3Click(TObject *)
{
    if (gauge_)
        TeePoEdi::EditPointer(this, gauge_->EndPoint());
}

void TGaugeSeriesEditor::CheckBox1Click(TObject *)
{
    // The axis is checked here as well as by the disabling in FormShow, since a gauge can be
    // present without one.
    if (Guarded() && Axis())
        Axis()->SetLabels(Control<TCheckBox>("CheckBox1")->Checked());
}

void TGaugeSeriesEditor::Button2Click(TObject *)
{
    if (gauge_ && Axis())
        TeeEdiFont::EditFont(this, &Axis()->LabelsFont);
}

void TGaugeSeriesEditor::Edit1Change(TObject *)
{
    if (Guarded())
        gauge_->SetValueFormat(Control<TEdit>("Edit1")->Text());
}

void TGaugeSeriesEditor::CBInsideClick(TObject *)
{
    if (Guarded())
        gauge_->SetLabelsInside(Control<TCheckBox>("CBInside")->Checked());
}

void TGaugeSeriesEditor::Edit11Change(TObject *)
{
    // The increment is stored as a whole number, so a fractional one survives only until this
    // control is changed.
    if (Guarded() && Axis())
        Axis()->SetIncrement(UpDown("UDIncrement"));
}

void TGaugeSeriesEditor::Edit9Change(TObject *)
{
    if (!Guarded())
        return;
    gauge_->SetMinimum(UpDown("UDMin"));
    // The limit is read back from the gauge, not from the control, so it follows the minimum the
    // gauge holds after the call.
    Control<TUpDown>("UDMax")->Min = UpDownPlace(gauge_->Minimum());
}

void TGaugeSeriesEditor::Edit10Change(TObject *)
{
    if (!Guarded())
        return;
    gauge_->SetMaximum(UpDown("UDMax"));
    // The counterpart of Edit9Change: the gauge's maximum becomes the highest minimum on offer.
    Control<TUpDown>("UDMin")->Max = UpDownPlace(gauge_->Maximum());
}

void TGaugeSeriesEditor::Edit2Change(TObject *)
{
    if (Guarded() && Axis())
        Axis()->SetMinorTickCount(UpDown("UpDown1"));
}

void TGaugeSeriesEditor::Edit3Change(TObject *)
{
    if (Guarded())
        gauge_->SetMinorTickDistance(UpDown("UpDown2"));
}

void TGaugeSeriesEditor::Edit4Change(TObject *)
{
    if (Guarded() && Axis())
        Axis()->SetTickLength(UpDown("UpDown3"));
}

void TGaugeSeriesEditor::Edit5Change(TObject *)
{
    if (Guarded() && Axis())
        Axis()->SetMinorTickLength(UpDown("UpDown4"));
}

namespace TeeGaugeEditor {

void Register()
{
    // The static's initialiser runs once, so every constructor can call Register at no further
    // cost. It also registers what the form opens or embeds: the pen controls, the circled page
    // and the pointer editor.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        TeeCircledEdit::Register();
        TeePoEdi::Register();
        Classes::RegisterClass<TGaugeSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeGaugeEditor
