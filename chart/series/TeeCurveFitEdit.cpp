/*
 * Moves the settings of a curve-fitting function between the function and the form's arrows and
 * check boxes. Loading fills the controls, a user change only enables Apply, and storing writes
 * the arrow positions back. The value -1 at both ends of a range stands for all points, and the
 * check boxes are merely a view of that, so storing never reads them.
 */
#include "chart/series/TeeCurveFitEdit.h"

#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/series/CurvFitt.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

TCurveFittingEditor::TCurveFittingEditor(TComponent *AOwner) : TBaseFunctionEditor(AOwner)
{
    // Registration comes before Load, so the classes are known when the form resource is read.
    TeeCurveFitEdit::Register();
    Load("TeeCurveFitEdit.vfm");
}

void TCurveFittingEditor::LoadSettings()
{
    auto *f = dynamic_cast<TCurveFittingFunction *>(EditedFunction());
    if (!f)
        return;
    Control<TUpDown>("UDDegree")->SetPosition(f->PolyDegree());
    Control<TUpDown>("UDFactor")->SetPosition(f->Factor());
    Control<TUpDown>("UDFirstCalc")->SetPosition(f->FirstCalcPoint());
    Control<TUpDown>("UDLastCalc")->SetPosition(f->LastCalcPoint());
    Control<TUpDown>("UDFirst")->SetPosition(f->FirstPoint());
    Control<TUpDown>("UDLast")->SetPosition(f->LastPoint());
    // The box is ticked only when both ends are -1; a range from -1 to 20 counts as limited.
    Control<TCheckBox>("CBAllCalc")->SetChecked(f->FirstCalcPoint() == -1 && f->LastCalcPoint() == -1);
    Control<TCheckBox>("CBAllDisp")->SetChecked(f->FirstPoint() == -1 && f->LastPoint() == -1);
}

void TCurveFittingEditor::StoreSettings()
{
    auto *f = dynamic_cast<TCurveFittingFunction *>(EditedFunction());
    if (!f)
        return;
    // All six settings are read through the same helper, so a -1 set by AllClick reaches the
    // function as an ordinary number.
    auto value = [&](const char *name) { return TeeMargins::UpDownValue(*Control<TUpDown>(name)); };
    f->SetPolyDegree(value("UDDegree"));
    f->SetFactor(value("UDFactor"));
    f->SetFirstCalcPoint(value("UDFirstCalc"));
    f->SetLastCalcPoint(value("UDLastCalc"));
    f->SetFirstPoint(value("UDFirst"));
    f->SetLastPoint(value("UDLast"));
}

void TCurveFittingEditor::AnyChange(TObject *)
{
    // Filling the controls can raise change events too; those must not enable Apply.
    if (!Creating())
        EnableApply();
}

// Shared by both check boxes. Ticking sets both ends of the range to -1; clearing leaves the
// numbers alone for the user to edit.
void TCurveFittingEditor::AllClick(const char *Box, const char *First, const char *Last)
{
    if (Control<TCheckBox>(Box)->Checked()) {
        Control<TUpDown>(First)->SetPosition(-1);
        Control<TUpDown>(Last)->SetPosition(-1);
    }
    if (!Creating())
        EnableApply();
}

void TCurveFittingEditor::CBAllCalcClick(TObject *) { AllClick("CBAllCalc", "UDFirstCalc", "UDLastCalc"); }

void TCurveFittingEditor::CBAllDispClick(TObject *) { AllClick("CBAllDisp", "UDFirst", "UDLast"); }

namespace TeeCurveFitEdit {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TCurveFittingEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeCurveFitEdit
