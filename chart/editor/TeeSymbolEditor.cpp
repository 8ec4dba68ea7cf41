/*
 * Binds the controls of a form to one legend symbol and writes each change straight into it. The
 * caller puts the symbol in TagObject before showing the form; OnShow then passes it to
 * BindSymbol, which copies its properties into the controls. Filling is true from construction
 * until OnShow has finished that copy, and the change handlers write only while Writable finds a
 * symbol and Filling false. This keeps the values being loaded from being written back as if the
 * user had entered them.
 */
#include "chart/editor/TeeSymbolEditor.h"

#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeShadowEditor.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeProcs.h"

namespace {

void RegisterSymbolEditorClasses()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TButtonGradient>();
        Classes::RegisterClass<TSymbolEditor>();
        return true;
    }();
    (void)done;
}

} // namespace

TSymbolEditor::TSymbolEditor(TComponent *AOwner) : TForm(AOwner)
{
    RegisterSymbolEditorClasses();
    Classes::ReadComponentResource(this, "TeeSymbolEditor.vfm");
    if (!Control("CBSquared"))
        return; // the reader's scratch copy
    // Filling is cleared after the binding, never before it; otherwise setting the controls would
    // run the handlers against a half-filled form. If TagObject is no legend symbol, TheSymbol
    // stays as it was.
    OnShow = [this](TObject *) {
        if (auto *symbol = dynamic_cast<TLegendSymbol *>(TagObject()))
            BindSymbol(symbol);
        Filling = false;
        TeeProcs::TranslateForm(this);
    };
}

void TSymbolEditor::BindSymbol(TLegendSymbol *Symbol)
{
    TheSymbol = Symbol;
    if (!TheSymbol)
        return;
    // The old state is put back at the end, so a call made before OnShow has finished leaves
    // Filling true, while a later call returns to a writable form.
    const bool was = Filling;
    Filling = true;
    Control<TUpDown>("UDColWi")->SetPosition(TheSymbol->Width());
    // Item 0 is percent and item 1 is pixels; CBColWUnitsChange maps them back the same way and
    // takes an index other than 1 as percent.
    Control<TComboBox>("CBColWUnits")->SetItemIndex(TheSymbol->WidthUnits() == Chart::lcsPercent ? 0 : 1);
    Control<TComboBox>("CBSymbolPos")->SetItemIndex(TheSymbol->Position() == Chart::spLeft ? 0 : 1);
    Check("CBContinuous")->SetChecked(TheSymbol->Continuous());
    Check("CBSquared")->SetChecked(TheSymbol->Squared());
    Check("CBVisible")->SetChecked(TheSymbol->Visible());
    Check("CBSymPen")->SetChecked(TheSymbol->DefaultPen());
    Control<TButtonPen>("BSymPen")->LinkPen(TheSymbol->Pen());
    Control("BSymPen")->SetEnabled(!TheSymbol->DefaultPen());
    auto *gradient = Control<TButtonGradient>("BSymGradient");
    gradient->LinkGradient(TheSymbol->Gradient());
    gradient->EndColorFixed = true;
    // A squared symbol has no width of its own to edit, so both width controls are off;
    // CBSquaredClick repeats this after a change.
    TeeProcs::EnableControls(!TheSymbol->Squared(), {Control("SEColWi"), Control("UDColWi")});
    Filling = was;
}

void TSymbolEditor::SEColWiChange(TObject *)
{
    if (Writable())
        TheSymbol->SetWidth(Control<TUpDown>("UDColWi")->Position());
}

void TSymbolEditor::CBColWUnitsChange(TObject *)
{
    if (Writable())
        TheSymbol->SetWidthUnits(Control<TComboBox>("CBColWUnits")->ItemIndex() == 1 ? Chart::lcsPixels
                                                                                      : Chart::lcsPercent);
}

void TSymbolEditor::CBSymbolPosChange(TObject *)
{
    if (Writable())
        TheSymbol->SetPosition(Control<TComboBox>("CBSymbolPos")->ItemIndex() == 1 ? Chart::spRight : Chart::spLeft);
}

void TSymbolEditor::CBContinuousClick(TObject *)
{
    if (Writable())
        TheSymbol->SetContinuous(Check("CBContinuous")->Checked());
}

void TSymbolEditor::CBVisibleClick(TObject *)
{
    if (Writable())
        TheSymbol->SetVisible(Check("CBVisible")->Checked());
}

void TSymbolEditor::CBSymPenClick(TObject *)
{
    if (!Writable())
        return;
    TheSymbol->SetDefaultPen(Check("CBSymPen")->Checked());
    // The pen button follows the value read back from the symbol, not the check box.
    Control("BSymPen")->SetEnabled(!TheSymbol->DefaultPen());
}

void TSymbolEditor::CBSquaredClick(TObject *)
{
    if (!Writable())
        return;
    TheSymbol->SetSquared(Check("CBSquared")->Checked());
    TeeProcs::EnableControls(!TheSymbol->Squared(), {Control("SEColWi"), Control("UDColWi")});
}

void TSymbolEditor::Button1Click(TObject *)
{
    if (TheSymbol)
        TeeShadowEditor::EditShadow(this, TheSymbol->Shadow());
}
