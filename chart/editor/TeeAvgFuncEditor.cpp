/*
 * Adds one check box, for IncludeNulls, to the general function editor. Loading and storing run
 * the base step first and skip the box if the edited function is no average; a click just enables
 * Apply, except during creation.
 */
#include "chart/editor/TeeAvgFuncEditor.h"

#include "chart/editor/TeeFunci.h"

TAverageFuncEditor::TAverageFuncEditor(TComponent *AOwner) : TTeeFunctionEditor(AOwner, nullptr)
{
    Load("TeeAvgFuncEditor.vfm");
}

void TAverageFuncEditor::LoadSettings()
{
    TTeeFunctionEditor::LoadSettings();
    if (auto *f = dynamic_cast<TAverageTeeFunction *>(EditedFunction()))
        Control<TCheckBox>("CBNulls")->SetChecked(f->IncludeNulls());
}

void TAverageFuncEditor::StoreSettings()
{
    TTeeFunctionEditor::StoreSettings();
    if (auto *f = dynamic_cast<TAverageTeeFunction *>(EditedFunction()))
        f->SetIncludeNulls(Control<TCheckBox>("CBNulls")->Checked());
}

void TAverageFuncEditor::CBNullsClick(TObject *)
{
    if (!Creating())
        EnableApply();
}
