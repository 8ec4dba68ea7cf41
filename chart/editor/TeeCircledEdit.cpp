/*
 * Edits the settings common to circular series and writes each change straight to the series.
 * FormShow takes the series from the form's tag object and fills the controls while filling_ is
 * set; handlers that store a setting test Guarded first, so filling writes nothing back. A radius
 * of 0 stands for automatic, and each radius keeps its up-down and its automatic box in step. The
 * colour, gradient and shadow are handed to linked controls that edit the series' own parts.
 */
#include "chart/editor/TeeCircledEdit.h"

#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeShadowEditor.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeProcs.h"

TCircledSeriesEditor::TCircledSeriesEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeCircledEdit::Register();
    Classes::ReadComponentResource(this, "TeeCircledEdit.vfm");
    if (!Control("CBCircled"))
        return; // the reader's scratch copy
    SetAlign(Controls::alClient);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TCircledSeriesEditor::FormShow(TObject *)
{
    // Read anew at each show, so a form shown again takes whatever series its tag then holds; with
    // another kind of object circled_ is null and Guarded stops the handlers.
    circled_ = dynamic_cast<TCircledSeries *>(TagObject());
    if (!circled_)
        return;
    filling_ = true;
    Control<TCheckBox>("CBCircled")->SetChecked(circled_->Circled());
    TCustomAxisPanel *chart = circled_->ParentChart();
    Control<TCheckBox>("CB3D")->SetChecked(chart && chart->View3D());
    // A series outside a chart has no 3D switch to change, so the box is unticked and disabled.
    Control("CB3D")->SetEnabled(chart != nullptr);
    Control<TUpDown>("UDRot")->SetPosition(circled_->RotationAngle());
    Control<TUpDown>("UDX")->SetPosition(circled_->CustomXRadius());
    Control<TCheckBox>("CBAutoXR")->SetChecked(circled_->CustomXRadius() == 0);
    Control<TUpDown>("UDY")->SetPosition(circled_->CustomYRadius());
    Control<TCheckBox>("CBAutoYR")->SetChecked(circled_->CustomYRadius() == 0);
    ShowTransparent(!circled_->HasCircleBackColor());
    Control<TButtonColor>("BBack")->LinkProperty(circled_, "CircleBackColor");
    Control<TButtonGradient>("BGradient")->LinkGradient(circled_->Gradient());
    // The shadow editor is embedded at the first show only; later shows just bind it to the
    // current shadow.
    if (!shadowEditor_)
        shadowEditor_ = TeeShadowEditor::EmbedShadowEditor(*Control<TTabSheet>("TabShadow"));
    shadowEditor_->BindShadow(circled_->Shadow());
    TeeProcs::TranslateForm(this);
    filling_ = false;
}

void TCircledSeriesEditor::ShowTransparent(bool Transparent)
{
    // a transparent circle is made opaque by picking a colour or a gradient, not here
    auto *box = Control<TCheckBox>("CBTransp");
    // The former value is put back rather than false, because FormShow calls this during its own
    // fill, which must stay guarded to its end.
    const bool filling = filling_;
    filling_ = true;
    box->SetChecked(Transparent);
    filling_ = filling;
    box->SetEnabled(!Transparent);
}

void TCircledSeriesEditor::CBCircledClick(TObject *)
{
    if (Guarded())
        circled_->SetCircled(Control<TCheckBox>("CBCircled")->Checked());
}

void TCircledSeriesEditor::CB3DClick(TObject *)
{
    if (!Guarded())
        return;
    if (TCustomAxisPanel *chart = circled_->ParentChart())
        chart->SetView3D(Control<TCheckBox>("CB3D")->Checked());
}

void TCircledSeriesEditor::Edit1Change(TObject *)
{
    if (Guarded())
        circled_->SetRotationAngle(TeeMargins::UpDownValue(*Control<TUpDown>("UDRot")));
}

// Both radii share this code, with the series' setter passed as a member pointer. An up-down at 25
// stores 25 and unticks the automatic box; at 0 it stores 0 and ticks it. The box is set only when
// it differs.
void TCircledSeriesEditor::RadiusChanged(const char *UpDown, const char *AutoBox, void (TCircledSeries::*Set)(int))
{
    if (!Guarded())
        return;
    const int radius = TeeMargins::UpDownValue(*Control<TUpDown>(UpDown));
    (circled_->*Set)(radius);
    auto *box = Control<TCheckBox>(AutoBox);
    if (box->Checked() != (radius == 0))
        box->SetChecked(radius == 0);
}

void TCircledSeriesEditor::Edit2Change(TObject *)
{
    RadiusChanged("UDX", "CBAutoXR", &TCircledSeries::SetCustomXRadius);
}

void TCircledSeriesEditor::Edit3Change(TObject *)
{
    RadiusChanged("UDY", "CBAutoYR", &TCircledSeries::SetCustomYRadius);
}

void TCircledSeriesEditor::CBAutoXRClick(TObject *)
{
    // Ticking only moves the up-down to 0; the series is written by RadiusChanged when the edit
    // reports the change. Unticking does nothing here, so the radius stays 0 until another value
    // is entered.
    if (Guarded() && Control<TCheckBox>("CBAutoXR")->Checked())
        Control<TUpDown>("UDX")->SetPosition(0);
}

void TCircledSeriesEditor::CBAutoYRClick(TObject *)
{
    if (Guarded() && Control<TCheckBox>("CBAutoYR")->Checked())
        Control<TUpDown>("UDY")->SetPosition(0);
}

void TCircledSeriesEditor::BBackClick(TObject *)
{
    ShowTransparent(false);
}

void TCircledSeriesEditor::CBTranspClick(TObject *)
{
    if (!Guarded())
        return;
    auto *box = Control<TCheckBox>("CBTransp");
    // Transparent means no back colour of its own and no visible gradient, so both are reset; the
    // linked button is repainted because the colour changed behind it.
    if (box->Checked()) {
        circled_->SetCircleBackColor(clDefault);
        circled_->Gradient()->SetVisible(false);
        Control("BBack")->Repaint();
    }
    box->SetEnabled(!box->Checked());
}

void TCircledSeriesEditor::BGradientClick(TObject *)
{
    // A gradient left invisible does not cover the background, so the transparent box then keeps
    // its state.
    if (circled_ && circled_->Gradient()->Visible())
        ShowTransparent(false);
}

namespace TeeCircledEdit {

TCircledSeriesEditor *AddCircledEditorPage(TCustomForm *Editor, TCircledSeries *Series)
{
    return dynamic_cast<TCircledSeriesEditor *>(
        TeeEdiSeri::AddEditorPage(Editor, TeeClassOf<TCircledSeriesEditor>(), 1, "Circled", Series));
}

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TButtonGradient>();
        Classes::RegisterClass<TCircledSeriesEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeCircledEdit
