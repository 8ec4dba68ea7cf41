/*
 * Splits a format text into controls when the form shows and joins the controls into a text again
 * when it closes with OK. FormShow tries the text as a date, then as a geographic format, then as
 * a number, and falls back to the custom combo; BuiltFormat goes the other way and leaves numbers
 * to NumberFormat. The radio handlers lead to RadioChanged, which enables the matching combo, but
 * changing_ holds it back while FormShow is setting the controls. Format must be filled in before
 * the form is shown.
 */
#include "chart/editor/TeeFormatting.h"

#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ExtCtrls.h"

#include <algorithm>
#include <memory>

namespace {

void RegisterFormattingClasses()
{
    static const bool done = [] {
        Controls::RegisterStandardClasses();
        Classes::RegisterClass<TFormatEditor>();
        return true;
    }();
    (void)done;
}

// Built once on first use, so that FormShow and NumberFormat parse and write with the same
// separators.
const SysUtils::TFormatSettings &Settings()
{
    static const SysUtils::TFormatSettings settings;
    return settings;
}

// The short time format of the system: the long one without its seconds.
std::string ShortTimeFormat()
{
    std::string f = Settings().LongTimeFormat;
    // With ':' as the separator, "hh:mm:ss" becomes "hh:mm". A format without that exact piece is
    // kept whole.
    const std::string seconds = std::string(1, Settings().TimeSeparator) + "ss";
    if (const auto at = f.find(seconds); at != std::string::npos)
        f.erase(at, seconds.size());
    return f;
}

bool RemoveFirst(std::string &Text, const std::string &Part)
{
    const auto at = Text.find(Part);
    // An empty part would be found at position 0 and count as removed, so it is refused.
    if (Part.empty() || at == std::string::npos)
        return false;
    Text.erase(at, Part.size());
    return true;
}

void AddOnce(TStrings &Items, const std::string &Text)
{
    if (Items.IndexOf(Text) < 0)
        Items.Add(Text);
}

} // namespace

TFormatEditor::TFormatEditor(TComponent *AOwner) : TForm(AOwner)
{
    RegisterFormattingClasses();
    Classes::ReadComponentResource(this, "FormatEditor.vfm");
    // The scratch copy the description reader makes has no controls.
    if (TComboBox *dates = Combo("CBDate")) {
        AddOnce(dates->Items(), Settings().ShortDateFormat);
        AddOnce(dates->Items(), ShortTimeFormat());
    }
    OnShow = [this](TObject *Sender) { FormShow(Sender); };
}

void TFormatEditor::ShowIn(const char *ComboName, const char *RadioName)
{
    TComboBox *combo = Combo(ComboName);
    // RadioChanged is held back during FormShow, so the combo is enabled here. For CBCustom this
    // also decides the result, because BuiltFormat tests its enabled state first.
    combo->SetEnabled(true);
    AddOnce(combo->Items(), Format);
    combo->SetText(Format);
    Radio(RadioName)->SetChecked(true);
    // The number button sits on another panel and would stay checked beside it.
    Radio("RBInteger")->SetChecked(false);
    SetActiveControl(combo);
}

void TFormatEditor::FormShow(TObject *)
{
    // Held for the whole method: RadioChanged would otherwise overwrite date_ and geo_ and move
    // the focus while the controls are only half set.
    TFlagGuard changing(changing_);
    TStrings &custom = Combo("CBCustom")->Items();
    custom.Clear();
    custom.Add("#.#");
    custom.Add("0.0%");
    TStrings &geo = Combo("CBGeo")->Items();
    geo.Clear();
    for (const char *f : {"ddd\u00B0 mm' ss\".zzz", "ddd mm' ss\".zzz", "ddd deg mm' ss\".zzz", "ddd mm' ss\".zzz",
                          "ddd mm ss.zzz", "ddd mm ss", "ddd mm", "ddd\u00B0", "ddd"})
        geo.Add(f);

    // date_ and geo_ keep the kind chosen on an earlier showing, so a text typed by hand returns
    // to its own combo although the list does not hold it.
    if (date_ || Combo("CBDate")->Items().IndexOf(Format) >= 0)
        ShowIn("CBDate", "RBDate");
    else if (geo_ || geo.IndexOf(Format) >= 0)
        ShowIn("CBGeo", "RBGeo");
    else {
        // Each part that is recognised is cut out of rest, and what remains decides between number
        // and custom. With ',' and '.' as separators, "$#,##0.00" loses "$" and "," to give
        // "###0.00", then its two decimals, and the "###0" left over sets one required digit.
        std::string rest = Format;
        if (RemoveFirst(rest, "%"))
            Check("CBPercent")->SetChecked(true);
        if (RemoveFirst(rest, TeeFormatting::CurrencyString()))
            Check("CBCurrency")->SetChecked(true);
        // Only the first separator is removed. "#,###,##0" therefore still holds a comma below and
        // is shown as a custom format.
        if (RemoveFirst(rest, std::string(1, Settings().ThousandSeparator)))
            Check("CBThousands")->SetChecked(true);
        if (const auto p = rest.find(Settings().DecimalSeparator); p != std::string::npos) {
            Radio("RBInteger")->SetChecked(true);
            size_t d = 0;
            while (p + 1 + d < rest.size() && (rest[p + 1 + d] == '#' || rest[p + 1 + d] == '0'))
                ++d;
            Control<TUpDown>("UpDown1")->SetPosition(static_cast<int>(d));
            Check("CBFixedDecimals")->SetChecked(d >= 1 && rest[p + 1] == '0');
            // Takes out the separator together with its d digits, so that only the integer part is
            // left for the test below.
            rest.erase(p, d + 1);
        }
        if (rest.find_first_not_of("#0") != std::string::npos) {
            ShowIn("CBCustom", "RBCustom");
        } else {
            Radio("RBInteger")->SetChecked(true);
            Control<TUpDown>("UpDown2")->SetPosition(static_cast<int>(std::count(rest.begin(), rest.end(), '0')));
        }
    }
    TeeProcs::TranslateForm(this);
}

// The custom combo is asked first, by its enabled state and not by its radio button. With no kind
// chosen the result is empty.
std::string TFormatEditor::BuiltFormat() const
{
    if (Combo("CBCustom")->Enabled())
        return Combo("CBCustom")->Text();
    if (Radio("RBInteger")->Checked())
        return NumberFormat();
    if (Radio("RBDate")->Checked())
        return Combo("CBDate")->Text();
    if (Radio("RBGeo")->Checked())
        return Combo("CBGeo")->Text();
    return std::string();
}

std::string TFormatEditor::NumberFormat() const
{
    {
        std::string r = Check("CBCurrency")->Checked() ? TeeFormatting::CurrencyString() : std::string();
        const bool thousands = Check("CBThousands")->Checked();
        const std::string sep(1, Settings().ThousandSeparator);
        const int n = Control<TUpDown>("UpDown2")->Position();
        // n is the number of required integer digits. With thousands and ',' as the separator, 0
        // gives "#,###", 2 gives "#,#00" and 5 gives "00,000"; without thousands, 2 gives "00".
        if (n == 0)
            r += thousands ? "#" + sep + "###" : "#";
        else if (!thousands)
            r += std::string(static_cast<size_t>(n), '0');
        else if (n <= 3)
            r += "#" + sep + std::string(static_cast<size_t>(3 - n), '#') + std::string(static_cast<size_t>(n), '0');
        else
            r += std::string(static_cast<size_t>(n - 3), '0') + sep + "000";
        // Two decimals add ".00" when fixed and ".##" otherwise; with none, the separator is left
        // out as well.
        if (const int d = Control<TUpDown>("UpDown1")->Position(); d > 0)
            r += Settings().DecimalSeparator +
                 std::string(static_cast<size_t>(d), Check("CBFixedDecimals")->Checked() ? '0' : '#');
        if (Check("CBPercent")->Checked())
            r += "%";
        return r;
    }
}

void TFormatEditor::RadioChanged()
{
    const bool date = Radio("RBDate")->Checked(), geo = Radio("RBGeo")->Checked(),
               custom = Radio("RBCustom")->Checked();
    // Remembered for the next FormShow, which tests these before it looks into the lists.
    date_ = date;
    geo_ = geo;
    if ((date || geo || custom) && Radio("RBInteger")->Checked())
        Radio("RBInteger")->SetChecked(false);
    // The combos are enabled before any of them is focused below, since a disabled control cannot
    // take the focus.
    Combo("CBDate")->SetEnabled(date);
    Combo("CBGeo")->SetEnabled(geo);
    Combo("CBCustom")->SetEnabled(custom);
    if (date) {
        if (Combo("CBDate")->Text().empty())
            Combo("CBDate")->SetText(Settings().ShortDateFormat);
        Combo("CBDate")->SetFocus();
    } else if (geo) {
        if (Combo("CBGeo")->Text().empty())
            Combo("CBGeo")->SetText(Combo("CBGeo")->Items().Get(0));
        Combo("CBGeo")->SetFocus();
    } else {
        Check("CBPercent")->SetEnabled(!Combo("CBCustom")->Enabled());
        if (Combo("CBCustom")->Enabled() && Combo("CBCustom")->Text().empty()) {
            // An empty custom format starts from what the number controls describe, so the user
            // has a text to change.
            Combo("CBCustom")->SetText(NumberFormat());
            Combo("CBCustom")->SetFocus();
        }
    }
}

void TFormatEditor::RadioGroup1Click(TObject *)
{
    if (!changing_)
        RadioChanged();
}

void TFormatEditor::RBIntegerClick(TObject *Sender)
{
    // The counterpart of the uncheck in RadioChanged. Both sides touch only buttons that are still
    // checked, so clicks raised by unchecking cannot go back and forth without end.
    if (Radio("RBInteger")->Checked())
        for (const char *name : {"RBDate", "RBGeo", "RBCustom"})
            if (Radio(name)->Checked())
                Radio(name)->SetChecked(false);
    RadioGroup1Click(Sender);
}

void TFormatEditor::CBThousandsClick(TObject *Sender) { RadioGroup1Click(Sender); }

void TFormatEditor::CBPercentClick(TObject *)
{
    // A percent format excludes thousands and currency: both are unchecked as well as disabled,
    // because NumberFormat reads only their checked state.
    const bool percent = Check("CBPercent")->Checked();
    for (const char *name : {"CBThousands", "CBCurrency"}) {
        Check(name)->SetEnabled(!percent);
        if (percent)
            Check(name)->SetChecked(false);
    }
}

void TFormatEditor::CBDateChange(TObject *) { Format = Combo("CBDate")->Text(); }
void TFormatEditor::CBCustomChange(TObject *) { Format = Combo("CBCustom")->Text(); }
void TFormatEditor::CBGeoChange(TObject *) { Format = Combo("CBGeo")->Text(); }

namespace TeeFormatting {

std::string CurrencyString() { return "$"; }

bool EditFormat(TCustomForm *Owner, const std::string &Format, std::string &Result, bool AllowDateTime)
{
    RegisterFormattingClasses();
    auto editor = std::make_unique<TFormatEditor>(Owner);
    // FormShow parses this text during ShowModal, so it has to be in place before that call.
    editor->Format = Format;
    editor->Control("RBDate")->SetVisible(AllowDateTime);
    editor->Control("CBDate")->SetVisible(AllowDateTime);
    const bool ok = editor->ShowModal() == Dialogs::mrOk;
    Result = ok ? editor->BuiltFormat() : Format;
    return ok;
}

} // namespace TeeFormatting
