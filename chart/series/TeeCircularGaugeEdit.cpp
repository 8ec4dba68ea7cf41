/*
 * Shows a circular gauge's angles, needle settings and label switches in the editor, and writes
 * each change straight back to the gauge. FormShow lets the linear editor fill its part first,
 * then sets the dial's own controls. The change handlers go through Guarded() and Dial(), which is
 * null unless the held gauge is circular. The three pointer buttons hand the gauge's own objects
 * to the pointer editor.
 */
#include "chart/series/TeeCircularGaugeEdit.h"

#include "chart/editor/TeePoEdi.h"

TCircularGaugeEditor::TCircularGaugeEditor(TComponent *AOwner) : TLinearGaugeEditor(AOwner, nullptr)
{
    // Registration precedes the read so that the form's classes are known to it; Init comes last,
    // when the controls exist.
    TeeCircularGaugeEdit::Register();
    Classes::ReadComponentResource(this, "TeeCircularGaugeEdit.vfm");
    Init();
}

void TCircularGaugeEditor::FormShow()
{
    TLinearGaugeEditor::FormShow();
    TCircularGauge *d = Dial();
    if (!d)
        return;
    filling_ = true;
    // The up-downs hold whole degrees and int() cuts toward zero: 22.5 shows as 22, while the
    // gauge keeps 22.5 until the control is changed.
    Control<TUpDown>("UDTotalAngle")->SetPosition(int(d->TotalAngle()));
    Control<TUpDown>("UDRotAngle")->SetPosition(int(d->RotationAngle()));
    Control<TUpDown>("UDHandDist")->SetPosition(d->CircularHand()->Distance());
    Control<TUpDown>("UDHandOff")->SetPosition(d->CircularHand()->Offset());
    Control<TCheckBox>("CBLabelsInside")->SetChecked(d->LabelsInside());
    Control<TCheckBox>("CBRotateLabels")->SetChecked(d->RotateLabels());
    Control<TCheckBox>("CBCircled")->SetChecked(d->Circled());
    filling_ = false;
    // the dial has no bar: once the page shows, its buttons go
    hideTimer_.Start(1, [this] {
        // Runs from the timer, after FormShow has returned.
        for (const char *name : {"BLinearHand", "BValueArea", "BMaxIndicator"})
            Control(name)->SetVisible(false);
    });
}

void TCircularGaugeEditor::ETotalAngleChange(TObject *)
{
    if (Guarded() && Dial())
        Dial()->SetTotalAngle(UpDown("UDTotalAngle"));
}

void TCircularGaugeEditor::Edit4Change(TObject *)
{
    if (Guarded() && Dial())
        Dial()->SetRotationAngle(UpDown("UDRotAngle"));
}

void TCircularGaugeEditor::Edit1Change(TObject *)
{
    if (Guarded() && Dial())
        Dial()->CircularHand()->SetDistance(UpDown("UDHandDist"));
}

void TCircularGaugeEditor::Edit3Change(TObject *)
{
    if (Guarded() && Dial())
        Dial()->CircularHand()->SetOffset(UpDown("UDHandOff"));
}

void TCircularGaugeEditor::BHandClick(TObject *)
{
    // No Guarded() here: a button press carries no control value that filling could set off.
    if (Dial())
        TeePoEdi::EditPointer(this, Dial()->CircularHand());
}

void TCircularGaugeEditor::BCenterClick(TObject *)
{
    if (Dial())
        TeePoEdi::EditPointer(this, Dial()->Center());
}

void TCircularGaugeEditor::Button3Click(TObject *)
{
    if (Dial())
        TeePoEdi::EditPointer(this, Dial()->EndPoint());
}

void TCircularGaugeEditor::CBLabelsInsideClick(TObject *)
{
    if (Guarded() && Dial())
        Dial()->SetLabelsInside(Control<TCheckBox>("CBLabelsInside")->Checked());
}

void TCircularGaugeEditor::CBRotateLabelsClick(TObject *)
{
    if (Guarded() && Dial())
        Dial()->SetRotateLabels(Control<TCheckBox>("CBRotateLabels")->Checked());
}

void TCircularGaugeEditor::CBCircledClick(TObject *)
{
    if (Guarded() && Dial())
        Dial()->SetCircled(Control<TCheckBox>("CBCircled")->Checked());
}

namespace TeeCircularGaugeEdit {

void Register()
{
    // The static's initialiser runs once, so every constructor can call this.
    static const bool done = [] {
        TeeLinearGaugeEdit::Register();
        Classes::RegisterClass<TCircularGaugeEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeCircularGaugeEdit
