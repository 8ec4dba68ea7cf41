/*
 * Runs the load and apply cycle that function editors share, while derived classes override the
 * steps that load, check and store their own fields. FormShow takes the function from the form's
 * tag and loads it; FormCloseQuery checks, creates a function if needed, stores, and attaches it
 * to the series.
 */
#include "chart/editor/TeeBaseFuncEdit.h"

#include "chart/editor/TeeAvgFuncEditor.h"
#include "chart/editor/TeeCustomFuncEditor.h"
#include "chart/editor/TeeEdiPeri.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"

TBaseFunctionEditor::TBaseFunctionEditor(TComponent *AOwner) : TForm(AOwner)
{
    TeeBaseFuncEdit::Register();
    SetAlign(Controls::alClient);
    SetPosition(Forms::poScreenCenter);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TBaseFunctionEditor::Load(const char *Resource)
{
    Classes::ReadComponentResource(this, Resource);
}

void TBaseFunctionEditor::FormShow(TObject *)
{
    creating_ = true;
    // The guard clears creating_ even when LoadSettings throws.
    TOnExit filled([this] { creating_ = false; });
    edited_ = dynamic_cast<TTeeFunction *>(TagObject());
    if (edited_) {
        // A series already set by the page is kept; the function's parent is only the fallback.
        if (!Series)
            Series = edited_->ParentSeries();
        LoadSettings();
        // loading is no change
        if (TControl *apply = ApplyButton())
            apply->SetEnabled(false);
    }
    TeeProcs::TranslateForm(this);
}

bool TBaseFunctionEditor::FormCloseQuery()
{
    CheckSettings();
    if (!edited_) {
        // Without a series or a chosen kind nothing can be created, so closing is allowed and
        // nothing is stored.
        if (!Series || !FunctionClass)
            return true;
        edited_ = Chart::CreateSeriesFunction(Series, FunctionClass);
        // The tag lets the next FormShow find the new function.
        SetTagObject(edited_);
    }
    TTeeFunction *f = edited_;
    f->SuspendRecalc();
    {
        // Recalculation resumes at the end of this block, also when StoreSettings throws, and
        // before the function is attached below.
        TOnExit resumed([f] { f->ResumeRecalc(); });
        StoreSettings();
    }
    // A function the series already has is never replaced.
    if (Series && !Series->FunctionType())
        Series->SetFunction(f);
    return true;
}

TControl *TBaseFunctionEditor::ApplyButton() const
{
    return Owner() ? dynamic_cast<TControl *>(Owner()->FindComponent("BApply")) : nullptr;
}

void TBaseFunctionEditor::EnableApply()
{
    if (TControl *apply = ApplyButton())
        apply->SetEnabled(true);
}

void TBaseFunctionEditor::AddChartSeries(TStrings &List) const
{
    if (edited_ && edited_->ParentSeries() && edited_->ParentSeries()->ParentChart())
        edited_->ParentSeries()->ParentChart()->SeriesList().ListInStrings(&List, true);
}

namespace TeeBaseFuncEdit {

void Register()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TBaseFunctionEditor>();
        Classes::RegisterClass<TTeeFunctionEditor>();
        Classes::RegisterClass<TAverageFuncEditor>();
        Classes::RegisterClass<TCustomFunctionEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeBaseFuncEdit
