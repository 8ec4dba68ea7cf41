/*
 * Moves the smoothing function's two settings between the function and the form's controls, where
 * a user's edit only enables the apply step and StoreSettings is what changes the function.
 */
#include "chart/series/TeeSmoothFuncEdit.h"

#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/series/TeeSpline.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

TSmoothFuncEditor::TSmoothFuncEditor(TComponent *AOwner) : TBaseFunctionEditor(AOwner)
{
    // Comes before Load, which needs the control classes to be registered.
    TeeSmoothFuncEdit::Register();
    Load("TeeSmoothFuncEdit.vfm");
}

void TSmoothFuncEditor::LoadSettings()
{
    if (auto *f = dynamic_cast<TSmoothingFunction *>(EditedFunction())) {
        Control<TCheckBox>("CBInterpolate")->SetChecked(f->Interpolate());
        Control<TUpDown>("UDFactor")->SetPosition(f->Factor());
    }
}

void TSmoothFuncEditor::StoreSettings()
{
    // If the edited function is of another kind, the cast gives null and nothing is stored.
    if (auto *f = dynamic_cast<TSmoothingFunction *>(EditedFunction())) {
        f->SetInterpolate(Control<TCheckBox>("CBInterpolate")->Checked());
        f->SetFactor(TeeMargins::UpDownValue(*Control<TUpDown>("UDFactor")));
    }
}

void TSmoothFuncEditor::CBInterpolateClick(TObject *)
{
    // Changes made while the form is being set up are not the user's and must not enable applying.
    if (!Creating())
        EnableApply();
}

void TSmoothFuncEditor::EFactorChange(TObject *)
{
    if (!Creating())
        EnableApply();
}

namespace TeeSmoothFuncEdit {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TSmoothFuncEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeSmoothFuncEdit
