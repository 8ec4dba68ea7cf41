/*
 * Adds one check box to the function editor: LoadSettings copies the function's Complete flag into
 * it, and StoreSettings writes it back. Both run the base step first and skip the box when the
 * edited function is of another kind.
 */
#include "chart/series/TeeRMSFuncEdit.h"

#include "chart/editor/TeePenDlg.h"
#include "chart/series/StatCharStats.h"
#include "platform/widgets/StdCtrls.h"

TRMSFuncEditor::TRMSFuncEditor(TComponent *AOwner) : TTeeFunctionEditor(AOwner, nullptr)
{
    TeeRMSFuncEdit::Register();
    Load("TeeRMSFuncEdit.vfm");
}

void TRMSFuncEditor::LoadSettings()
{
    TTeeFunctionEditor::LoadSettings();
    if (auto *f = dynamic_cast<TCustomRMSFunction *>(EditedFunction()))
        Control<TCheckBox>("CBComplete")->SetChecked(f->Complete());
}

void TRMSFuncEditor::StoreSettings()
{
    TTeeFunctionEditor::StoreSettings();
    if (auto *f = dynamic_cast<TCustomRMSFunction *>(EditedFunction()))
        f->SetComplete(Control<TCheckBox>("CBComplete")->Checked());
}

void TRMSFuncEditor::CBCompleteClick(TObject *)
{
    // Changes to the box while the form is still being created are not edits, so they leave Apply
    // alone.
    if (!Creating())
        EnableApply();
}

namespace TeeRMSFuncEdit {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TRMSFuncEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeRMSFuncEdit
