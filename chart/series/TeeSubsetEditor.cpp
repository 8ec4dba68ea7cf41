/*
 * Fills a function's output series with the source points whose X lies between two ends, both
 * included, and edits that range in a form. Loading puts the function's ends into two edits and
 * the value lists of the form's series into a combo; checking parses the edits into members;
 * storing hands those numbers to the function. The chosen list is not kept by the function: its
 * name goes into the ValueSource of the series' mandatory list, and the calculation looks there on
 * its parent series.
 */
#include "chart/series/TeeSubsetEditor.h"

#include "chart/editor/TeePenDlg.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

TSubsetTeeFunction::TSubsetTeeFunction(TComponent *AOwner) : TTeeFunction(AOwner)
{
    CanUsePeriod = false;
    RecordDefaults();
}

void TSubsetTeeFunction::SetStartValue(double v)
{
    if (start_ != v) {
        start_ = v;
        RequestRecalc();
    }
}

void TSubsetTeeFunction::SetEndValue(double v)
{
    if (end_ != v) {
        end_ = v;
        RequestRecalc();
    }
}

void TSubsetTeeFunction::CalculateFromSource(TChartSeries *Source)
{
    TChartSeries *out = ParentSeries();
    if (!out || !Source)
        return;
    // Emptied before the list is looked up, so a name the source does not have leaves no points
    // from an earlier calculation behind.
    out->ClearPoints();
    // The parent may name the source's list its values come from.
    const std::string &wanted = out->MandatoryValueList()->ValueSource();
    TChartValueList *values = wanted.empty() ? Source->MandatoryValueList() : nullptr;
    for (int i = 0; !values && i < Source->ValuesListCount(); ++i)
        if (Source->ValueListAt(i)->Name() == wanted)
            values = Source->ValueListAt(i);
    if (!values)
        return;
    TChartValueList *x = Source->NotMandatoryValueList();
    // The shorter list sets the bound, so lists of unequal length are not read past their ends.
    const int n = std::min(x->Count(), values->Count());
    for (int i = 0; i < n; ++i) {
        const double at = x->Value(i);
        if (at < start_ || at > end_)
            continue;
        // X goes to the list that holds positions and the value to the mandatory one; a series
        // whose mandatory list is not Y takes the two arguments the other way round.
        if (out->YMandatory())
            out->AddPointXY(at, values->Value(i));
        else
            out->AddPointXY(values->Value(i), at);
    }
}

// ---- editor

TSubsetFuncEditor::TSubsetFuncEditor(TComponent *AOwner) : TBaseFunctionEditor(AOwner)
{
    TeeSubsetEditor::Register();
    Load("TeeSubsetEditor.vfm");
}

void TSubsetFuncEditor::LoadSettings()
{
    auto *f = dynamic_cast<TSubsetTeeFunction *>(EditedFunction());
    if (!f)
        return;
    Control<TEdit>("EStart")->SetText(SysUtils::FloatToStr(f->StartValue()));
    Control<TEdit>("EEnd")->SetText(SysUtils::FloatToStr(f->EndValue()));
    auto *box = Control<TComboBox>("CBValues");
    box->Items().Clear();
    if (!Series)
        return;
    for (int i = 0; i < Series->ValuesListCount(); ++i)
        box->Items().Add(Series->ValueListAt(i)->Name());
    // A list chosen before stays chosen: reopening the editor and applying must not
    // switch the values to another list.
    const std::string &before = Series->MandatoryValueList()->ValueSource();
    const int chosen = before.empty() ? -1 : box->Items().IndexOf(before);
    box->SetItemIndex(chosen >= 0 ? chosen : 0);
    CBValuesChange(box);
}

void TSubsetFuncEditor::CBValuesChange(TObject *)
{
    if (!Series)
        return;
    const int i = Control<TComboBox>("CBValues")->ItemIndex();
    // The picked list's extremes replace the edits only while no list name is stored. After that a
    // typed range survives a change of list.
    if (Series->MandatoryValueList()->ValueSource().empty() && i >= 0 && i < Series->ValuesListCount()) {
        TChartValueList *l = Series->ValueListAt(i);
        const double low = l->Count() ? l->LowestValue() : 0, high = l->Count() ? l->HighestValue() : 0;
        Control<TEdit>("EStart")->SetText(SysUtils::FloatToStr(low));
        Control<TEdit>("EEnd")->SetText(SysUtils::FloatToStr(high));
    }
    // LoadSettings calls this handler directly, so filling a form that is still being created must
    // not enable Apply.
    if (!Creating())
        EnableApply();
}

void TSubsetFuncEditor::AnyChange(TObject *)
{
    if (!Creating())
        EnableApply();
}

void TSubsetFuncEditor::CheckSettings()
{
    // Both are read before either is stored: a text that is no number changes nothing.
    start_ = double(SysUtils::StrToFloat(Control<TEdit>("EStart")->Text()));
    end_ = double(SysUtils::StrToFloat(Control<TEdit>("EEnd")->Text()));
}

void TSubsetFuncEditor::StoreSettings()
{
    auto *f = dynamic_cast<TSubsetTeeFunction *>(EditedFunction());
    if (!f)
        return;
    // The setters compare first, so an end that did not change asks for no recalculation.
    f->SetStartValue(start_);
    f->SetEndValue(end_);
    auto *box = Control<TComboBox>("CBValues");
    if (Series && box->ItemIndex() >= 0)
        Series->MandatoryValueList()->SetValueSource(box->Items().Get(box->ItemIndex()));
}

namespace TeeSubsetEditor {

namespace {
std::string msgSubset = "Subset";
} // namespace

void Register()
{
    // The initializer of a local static runs once, so the call made by each editor's constructor
    // registers nothing twice.
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Chart::RegisterStandardFunction(TeeClassOf<TSubsetTeeFunction>(), &msgSubset);
        Classes::RegisterClass<TSubsetFuncEditor>();
        return true;
    }();
    (void)done;
}

} // namespace TeeSubsetEditor
