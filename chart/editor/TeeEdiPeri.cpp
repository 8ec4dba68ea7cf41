#include "chart/editor/TeeEdiPeri.h"

#include "chart/editor/TeeAxisIncr.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Dialogs.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// A period as a whole number of points, halves to the even neighbour. A period read
// from a stored chart may be too large for an integer or no number at all: the first
// stays as large, the second counts as none, so that the editor still opens.
double WholePoints(double Period) { return std::isfinite(Period) ? std::nearbyint(Period) : 0; }

} // namespace

TTeeFunctionEditor::TTeeFunctionEditor(TComponent *AOwner) : TBaseFunctionEditor(AOwner)
{
    Load("TeeFunctionEditor.vfm");
}

// The form is read by the most derived class, which the stream names.
TTeeFunctionEditor::TTeeFunctionEditor(TComponent *AOwner, std::nullptr_t) : TBaseFunctionEditor(AOwner) {}

void TTeeFunctionEditor::LoadSettings()
{
    TTeeFunction *f = EditedFunction();
    int style;
    if (f->PeriodStyle() == TeEngine::psRange && !dynamic_cast<TTeeMovingFunction *>(f))
        style = 2;
    else
        style = WholePoints(f->Period()) != 0 ? 1 : 0;
    Control<TComboFlat>("CBStyle")->SetItemIndex(style);
    Control<TComboFlat>("CBAlign")->SetItemIndex(int(f->PeriodAlign()));
    Control("ENum")->SetEnabled(style != 0);
    Control("BChange")->SetEnabled(style == 2);
    CBStyleChange(this);
}

void TTeeFunctionEditor::CBStyleChange(TObject *)
{
    const int style = Control<TComboFlat>("CBStyle")->ItemIndex();
    auto *num = Control<TEdit>("ENum");
    num->SetEnabled(style != 0);
    Control("BChange")->SetEnabled(style == 2);
    const double p = EditedFunction() ? EditedFunction()->Period() : 0;
    if (style <= 0)
        num->SetText("");
    else if (style == 1)
        num->SetText(SysUtils::FloatToStr(WholePoints(std::max(p, 0.0))));
    else
        num->SetText(SysUtils::FloatToStr(p));
    if (num->Enabled() && num->CanFocus())
        num->SetFocus();
    EnableApply();
}

void TTeeFunctionEditor::ENumChange(TObject *) { EnableApply(); }

void TTeeFunctionEditor::CBAlignChange(TObject *) { EnableApply(); }

double TTeeFunctionEditor::TypedPeriod() const
{
    long double v = 0;
    return SysUtils::TryStrToFloat(Control<TEdit>("ENum")->Text(), v) ? double(v) : 0;
}

void TTeeFunctionEditor::CheckSettings()
{
    // the period's own check, made before the alignment and style are stored
    if (TypedPeriod() < 0)
        throw ChartException(TeeConst::TeeMsg_FunctionPeriod);
}

void TTeeFunctionEditor::StoreSettings()
{
    TTeeFunction *f = EditedFunction();
    f->SetPeriodAlign(TFunctionPeriodAlign(std::clamp(Control<TComboFlat>("CBAlign")->ItemIndex(), 0, 2)));
    f->SetPeriodStyle(Control<TComboFlat>("CBStyle")->ItemIndex() == 2 ? TeEngine::psRange : TeEngine::psNumPoints);
    f->SetPeriod(TypedPeriod());
}

void TTeeFunctionEditor::BChangeClick(TObject *)
{
    TTeeFunction *f = EditedFunction();
    const double period = f ? f->Period() : TypedPeriod();
    auto dialog = std::make_unique<TAxisIncrement>(this);
    TChartSeries *source = f && f->ParentSeries() ? dynamic_cast<TChartSeries *>(f->ParentSeries()->DataSource())
                                                  : nullptr;
    dialog->IsDateTime = source && source->XValues()->DateTime();
    dialog->IsExact = true;
    dialog->Increment = period;
    dialog->IStep = TeeProcs::FindDateTimeStep(period);
    dialog->SetCaption("Period range");
    TeePenDlg::CenterDialog(*dialog);
    if (dialog->ShowModal() == Dialogs::mrOk)
        Control<TEdit>("ENum")->SetText(SysUtils::FloatToStr(dialog->Increment));
}
