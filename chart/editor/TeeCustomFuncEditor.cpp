/*
 * Edits the first X, the step and the number of points of a function. LoadSettings fills the
 * edits, CheckSettings parses them into members and throws on bad input, and StoreSettings copies
 * those members to the function, so it has to follow a check that succeeded.
 */
#include "chart/editor/TeeCustomFuncEditor.h"

#include "chart/editor/TeeFunci.h"
#include "chart/engine/TeeConst.h"
#include "platform/rtl/SysUtils.h"

TCustomFunctionEditor::TCustomFunctionEditor(TComponent *AOwner) : TBaseFunctionEditor(AOwner)
{
    Load("TeeCustomFuncEditor.vfm");
}

void TCustomFunctionEditor::LoadSettings()
{
    auto *f = dynamic_cast<TCustomTeeFunction *>(EditedFunction());
    if (!f)
        return;
    Control<TEdit>("EStart")->SetText(SysUtils::FloatToStr(f->StartX()));
    Control<TEdit>("EStep")->SetText(SysUtils::FloatToStr(f->Period()));
    Control<TEdit>("ENum")->SetText(std::to_string(f->NumPoints()));
}

void TCustomFunctionEditor::CheckSettings()
{
    // All three are read before any is stored: one that cannot be read changes nothing.
    start_ = double(SysUtils::StrToFloat(Control<TEdit>("EStart")->Text()));
    step_ = double(SysUtils::StrToFloat(Control<TEdit>("EStep")->Text()));
    const long long n = SysUtils::StrToInt(Control<TEdit>("ENum")->Text());
    // The number is parsed wider than int: 2147483648 is refused here, as int could not hold it.
    if (n < -2147483648LL || n > 2147483647LL)
        throw SysUtils::EConvertError("'" + Control<TEdit>("ENum")->Text() + "' is not a valid integer value");
    points_ = int(n);
    // A step of 0 passes; only negative ones are refused.
    if (step_ < 0)
        throw ChartException(TeeConst::TeeMsg_FunctionPeriod);
}

void TCustomFunctionEditor::StoreSettings()
{
    auto *f = dynamic_cast<TCustomTeeFunction *>(EditedFunction());
    if (!f)
        return;
    f->SetStartX(start_);
    f->SetPeriod(step_);
    f->SetNumPoints(points_);
}

void TCustomFunctionEditor::EStartChange(TObject *)
{
    // Text set while the form is being created is not a user's change.
    if (!Creating())
        EnableApply();
}
