/*
 * Runs two modal dialogs for an axis and turns increments into text and back. EditAxisIncrement
 * and EditAxisMaxMin copy the axis values into a dialog's public fields, show it, and take the
 * fields back only on OK. The OK handlers parse the typed text and restore the old value on an
 * error, leaving the modal result unset so the dialog stays open. In the increment dialog,
 * choosing_ keeps changes made by code from running the click handlers.
 */
#include "chart/editor/TeeAxisIncr.h"

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"
#include "platform/Forms.h"

#include <cmath>

namespace {

void RegisterAxisIncrClasses()
{
    static const bool done = [] {
        TeePenDlg::RegisterEditorControls();
        Classes::RegisterClass<TAxisIncrement>();
        Classes::RegisterClass<TAxisMaxMin>();
        return true;
    }();
    (void)done;
}

// Both the number of standard steps and the index that stands for none. The initial IStep in the
// header must stay equal to it.
constexpr int NoStep = 27;

// The calendar the class library's dates cover, exclusive at both ends.
bool InDateRange(double v) { return v > -657435.0 && v < 2958466.0; }

std::string TimeText(double v) { return SysUtils::FormatDateTime(SysUtils::TFormatSettings().LongTimeFormat, v); }

std::string Replaced(std::string text, const std::string &with)
{
    // Replaces the first %s only; a text without one comes back unchanged.
    if (const auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, with);
    return text;
}

} // namespace

namespace TeeAxisIncr {

const char *StepName(int Step)
{
    // The order must match TeeDateTimeSteps, because one index serves both: ReadIncrement takes
    // the value for the index whose name the user picked.
    static const char *names[NoStep] = {
        "One Microsecond", "One Millisecond", "One Second",     "Five Seconds",  "Ten Seconds",
        "Fifteen Seconds", "Thirty Seconds",  "One Minute",     "Five Minutes",  "Ten Minutes",
        "Fifteen Minutes", "Thirty Minutes",  "One Hour",       "Two Hours",     "Six Hours",
        "Twelve Hours",    "One Day",         "Two Days",       "Three Days",    "One Week",
        "Half Month",      "One Month",       "Two Months",     "Three Months",  "Four Months",
        "Six Months",      "One Year"};
    // An index outside the table, such as 27, gives an empty string.
    return Step >= 0 && Step < NoStep ? names[Step] : "";
}

std::string CustomIncrementText(double Increment)
{
    // Written as a negation so that NaN, which fails every comparison, also ends up here.
    if (!(Increment > 0))
        return TimeText(TeeProcs::TeeDateTimeSteps[2]);
    if (Increment >= 1) {
        // An increment of 1.5 becomes "1", a blank and the time text of 0.5, which is noon; 2.0
        // becomes just "2". ReadIncrement splits at that blank to add the parts again.
        const double days = std::floor(Increment);
        std::string text = SysUtils::FloatToStr(days);
        if (const double rest = Increment - days; rest > 0)
            text += " " + TimeText(rest);
        return text;
    }
    return TimeText(Increment);
}

std::string IncrementText(bool IsDateTime, bool Exact, const std::string &ValuesFormat, double Increment)
{
    if (IsDateTime) {
        // A standard name is used only when the axis wants exact steps and one matches: step 16
        // reads "One Day". Otherwise the increment is shown as a duration.
        const int step = TeeProcs::FindDateTimeStep(Increment);
        if (Exact && step < NoStep)
            return StepName(step);
        return CustomIncrementText(Increment);
    }
    // The formatted text is parsed back and compared. With one decimal, 0.25 does not survive the
    // trip, so the full number is shown instead.
    const std::string text = SysUtils::FormatFloat(ValuesFormat, Increment);
    long double back = 0;
    // Text that cannot be parsed counts as 0, so any increment other than 0 falls back to
    // FloatToStr.
    if (!SysUtils::TryStrToFloat(text, back))
        back = 0;
    // A format that hides digits would show another increment than the axis has.
    return double(back) != Increment ? SysUtils::FloatToStr(Increment) : text;
}

double StrToTime(const std::string &Text)
{
    // A time alone reads as the time of day zero.
    const SysUtils::TFormatSettings fs;
    SysUtils::TDateTime v = 0;
    const std::string trimmed = SysUtils::Trim(Text);
    // The time separator is required, so a bare number such as 6 is an error here and not taken as
    // an hour.
    if (trimmed.empty() || trimmed.find(fs.TimeSeparator) == std::string::npos ||
        !SysUtils::TryStrToDateTime(SysUtils::FormatDateTime(fs.ShortDateFormat, 0) + " " + trimmed, v))
        throw SysUtils::EConvertError("'" + Text + "' is not a valid time");
    return v;
}

void ShowIncorrectValue(const std::string &Reason)
{
    Application().ShowError(Replaced(TeeConst::TeeMsg_IncorrectValue, Reason));
}

bool EditAxisIncrement(TComponent *Page, TChartAxis *Axis)
{
    // The unique_ptr destroys the dialog on every way out, even though Page is its owner.
    auto dialog = std::make_unique<TAxisIncrement>(Page);
    dialog->SetCaption(Replaced(TeeConst::TeeMsg_DesiredIncrement, Axis->NameOrDefault()));
    dialog->IsDateTime = Axis->IsDateTime();
    dialog->IsExact = Axis->ExactDateTime();
    dialog->Increment = Axis->Increment();
    // Found for plain number axes too, but FormShow uses it only when IsDateTime is set.
    dialog->IStep = TeeProcs::FindDateTimeStep(Axis->Increment());
    TeePenDlg::CenterDialog(*dialog);
    TeeProcs::TranslateForm(dialog.get());
    if (dialog->ShowModal() != Dialogs::mrOk)
        return false;
    // Reached only after OK, so cancelling leaves both axis settings alone.
    Axis->SetIncrement(dialog->Increment);
    Axis->SetExactDateTime(dialog->IsExact);
    return true;
}

bool EditAxisMaxMin(TComponent *Page, TChartAxis *Axis, bool Maximum, double &Value)
{
    auto dialog = std::make_unique<TAxisMaxMin>(Page);
    dialog->SetCaption((Maximum ? TeeConst::TeeMsg_Maximum : TeeConst::TeeMsg_Minimum) + " " +
                       Axis->NameOrDefault());
    dialog->IsDateTime = Axis->IsDateTime();
    dialog->Value = Maximum ? Axis->Maximum() : Axis->Minimum();
    TeePenDlg::CenterDialog(*dialog);
    TeeProcs::TranslateForm(dialog.get());
    if (dialog->ShowModal() != Dialogs::mrOk)
        return false;
    // The axis itself is not changed; the caller has to apply the value. On cancel, Value keeps
    // what it had.
    Value = dialog->Value;
    return true;
}

} // namespace TeeAxisIncr

// ============================================================ TAxisIncrement

TAxisIncrement::TAxisIncrement(TComponent *AOwner) : TForm(AOwner)
{
    RegisterAxisIncrClasses();
    Classes::ReadComponentResource(this, "TeeAxisIncr.vfm");
    SetBorderStyle(Forms::bsDialog);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TAxisIncrement::FormShow(TObject *)
{
    auto *exact = Control<TCheckBox>("CBExact");
    auto *custom = Control<TEdit>("ECustom");
    auto *steps = Control<TComboBox>("CBSteps");
    // Checking a radio button or box below can fire its click handler, which would change IsExact
    // and the enabled states in the middle of loading.
    choosing_ = true;
    exact->SetVisible(IsDateTime);
    exact->SetChecked(IsExact);
    if (IsDateTime) {
        custom->SetHint(TeeConst::TeeMsg_EnterDateTime);
        custom->SetText(TeeAxisIncr::CustomIncrementText(Increment));
        // Both conditions are needed: an exact axis whose increment matches no step still opens on
        // the custom side.
        if (IsExact && IStep < NoStep) {
            Control<TRadioButton>("RBStandard")->SetChecked(true);
            steps->SetItemIndex(IStep);
            custom->SetText("");
            custom->SetEnabled(false);
            exact->SetEnabled(true);
            steps->SetEnabled(true);
            steps->SetFocus();
        } else {
            Control<TRadioButton>("RBCustom")->SetChecked(true);
            steps->SetItemIndex(-1);
            exact->SetEnabled(false);
            steps->SetEnabled(false);
        }
    } else {
        steps->SetVisible(false);
        Control("RadioGroup1")->SetVisible(false);
        Control<TRadioButton>("RBCustom")->SetChecked(true);
        custom->SetHint("");
        custom->SetText(SysUtils::FloatToStr(Increment));
        // Moves the edit to 40 and its label by the same distance, closing the gap left by the
        // hidden controls. An edit at 100 gives a shift of -60, so the label also goes up by 60.
        const int shift = 40 - custom->Top();
        custom->SetTop(40);
        Control("LCustom")->SetTop(Control("LCustom")->Top() + shift);
        custom->SelectAll();
        custom->SetFocus();
    }
    choosing_ = false;
}

void TAxisIncrement::ChooseStandard()
{
    auto *steps = Control<TComboBox>("CBSteps");
    Control("ECustom")->SetEnabled(false);
    // Callers hold choosing_ on, so this change does not run CBExactClick.
    Control<TCheckBox>("CBExact")->SetChecked(true);
    Control("CBExact")->SetEnabled(true);
    IsExact = true;
    steps->SetEnabled(true);
    // With no matching step the first one is selected, and IStep is set to 0 as well. If it stayed
    // at 27, OK would keep the old increment instead of taking the step shown.
    steps->SetItemIndex(IStep == NoStep ? 0 : IStep);
    if (IStep == NoStep)
        IStep = 0;
    steps->SetFocus();
}

void TAxisIncrement::ChooseCustom()
{
    auto *custom = Control<TEdit>("ECustom");
    custom->SetEnabled(true);
    // Clearing the box would make CBExactClick call this method again if choosing_ were off.
    Control<TCheckBox>("CBExact")->SetChecked(false);
    Control("CBExact")->SetEnabled(false);
    IsExact = false;
    Control("CBSteps")->SetEnabled(false);
    // Increment changes only on OK, so the text shows the value the dialog holds and not a step
    // just picked in the list.
    custom->SetText(TeeAxisIncr::CustomIncrementText(Increment));
    custom->SetFocus();
}

void TAxisIncrement::RBStandardClick(TObject *)
{
    // The Checked test ignores an event that comes from the button losing its check.
    if (choosing_ || !Control<TRadioButton>("RBStandard")->Checked())
        return;
    choosing_ = true;
    ChooseStandard();
    choosing_ = false;
}

void TAxisIncrement::RBCustomClick(TObject *)
{
    if (choosing_ || !Control<TRadioButton>("RBCustom")->Checked())
        return;
    choosing_ = true;
    ChooseCustom();
    choosing_ = false;
}

void TAxisIncrement::CBExactClick(TObject *)
{
    if (choosing_)
        return;
    IsExact = Control<TCheckBox>("CBExact")->Checked();
    // Clearing the box means a custom increment, so it switches the radio button too. choosing_
    // covers that switch, so ChooseCustom runs once.
    if (!IsExact) {
        choosing_ = true;
        Control<TRadioButton>("RBCustom")->SetChecked(true);
        ChooseCustom();
        choosing_ = false;
    }
}

void TAxisIncrement::CBStepsChange(TObject *)
{
    const int i = Control<TComboBox>("CBSteps")->ItemIndex();
    // No selection, index -1, is stored as 27.
    IStep = i < 0 ? NoStep : i;
}

void TAxisIncrement::ReadIncrement()
{
    const std::string text = Control<TEdit>("ECustom")->Text();
    // A plain number axis never looks at steps or times; text that is no number throws to
    // BOkClick.
    if (!IsDateTime) {
        Increment = double(SysUtils::StrToFloat(text));
        return;
    }
    if (Control<TRadioButton>("RBStandard")->Checked()) {
        // Without a chosen step the increment stays as it was.
        if (IStep < NoStep)
            Increment = TeeProcs::TeeDateTimeSteps[IStep];
        return;
    }
    // The first blank separates days from time: "1 12:00:00" gives 1 + 0.5 = 1.5.
    if (const auto blank = text.find(' '); blank != std::string::npos) {
        const double days = double(SysUtils::StrToFloat(text.substr(0, blank)));
        Increment = days + TeeAxisIncr::StrToTime(text.substr(blank + 1, 255));
        return;
    }
    long double number = 0;
    // Numbers are tried before times, so "0.25" is a quarter of a day, and "06:00", which is no
    // number, goes on to the time reading with the same result.
    if (SysUtils::TryStrToFloat(text, number)) {
        Increment = double(number);
        return;
    }
    double time = 0;
    bool isTime = true;
    try {
        time = TeeAxisIncr::StrToTime(text);
    } catch (const SysUtils::EConvertError &) {
        isTime = false;
    }
    // Neither a number nor a time: the number's own complaint is the one shown.
    Increment = isTime ? time : double(SysUtils::StrToFloat(text));
}

void TAxisIncrement::BOkClick(TObject *)
{
    // Kept because a negative entry is parsed and stored before it is refused.
    const double before = Increment;
    try {
        ReadIncrement();
    } catch (const SysUtils::Exception &e) {
        Increment = before;
        TeeAxisIncr::ShowIncorrectValue(e.what());
        return;
    }
    // Only values below zero are refused; zero is accepted.
    if (Increment < 0) {
        Increment = before;
        TeeAxisIncr::ShowIncorrectValue(TeeConst::TeeMsg_AxisIncrementNeg);
        return;
    }
    SetModalResult(Dialogs::mrOk);
}

// ============================================================ TAxisMaxMin

TAxisMaxMin::TAxisMaxMin(TComponent *AOwner) : TForm(AOwner)
{
    RegisterAxisIncrClasses();
    Classes::ReadComponentResource(this, "TeeAxMaxMin.vfm");
    SetBorderStyle(Forms::bsDialog);
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TAxisMaxMin::FormShow(TObject *)
{
    // The control names do not tell which end is edited. EMaximum holds the date, or the number of
    // a plain axis, and EMinimum holds the time, for a minimum and a maximum alike.
    auto *first = Control<TEdit>("EMaximum");
    auto *second = Control<TEdit>("EMinimum");
    if (IsDateTime) {
        const SysUtils::TFormatSettings fs;
        // A value outside the calendar leaves both fields empty, as it has no date to format.
        first->SetText(InDateRange(Value) ? SysUtils::FormatDateTime(fs.ShortDateFormat, Value) : "");
        second->SetText(InDateRange(Value) ? TimeText(Value) : "");
    } else {
        first->SetHint("");
        second->SetHint("");
        Control<TLabel>("LDate")->SetCaption("Value:");
        first->SetText(SysUtils::FloatToStr(Value));
        Control("LTime")->SetVisible(false);
        second->SetVisible(false);
    }
    // Translated again although EditAxisMaxMin already did so, because the "Value:" caption is set
    // only now.
    TeeProcs::TranslateForm(this);
    first->SelectAll();
    first->SetFocus();
}

void TAxisMaxMin::ReadValue()
{
    const std::string date = SysUtils::Trim(Control<TEdit>("EMaximum")->Text());
    if (!IsDateTime) {
        Value = double(SysUtils::StrToFloat(date));
        return;
    }
    const std::string time = SysUtils::Trim(Control<TEdit>("EMinimum")->Text());
    // A time alone gives a fraction of a day, and a date alone has no time added. With both fields
    // empty, StrToTime throws and the dialog stays open.
    if (date.empty())
        Value = TeeAxisIncr::StrToTime(time);
    else
        Value = SysUtils::StrToDateTime(time.empty() ? date : date + " " + time);
}

void TAxisMaxMin::BitBtn1Click(TObject *)
{
    // There is no sign test as for increments, since an axis limit may be negative.
    const double before = Value;
    try {
        ReadValue();
    } catch (const SysUtils::Exception &e) {
        Value = before;
        TeeAxisIncr::ShowIncorrectValue(e.what());
        return;
    }
    SetModalResult(Dialogs::mrOk);
}
