/*
 * Builds the option controls of a page from property names and ties each control to the property
 * it edits. An Add method places its control at Top, lets Bind record the property name, loads the
 * current value from Edited and moves Top below the control. User changes come back through
 * Changed, which finds the name again by the control's Tag, writes the property and notifies.
 * Edited has to be set before fields are added, otherwise they start without the object's values
 * and a combo gets no entries.
 */
#include "chart/editor/TeeFiltersEditor.h"

#include "chart/engine/TeCanvas.h"
#include "platform/TypInfo.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <cctype>
#include <charconv>

TFormCreator::TFormCreator(TWinControl *AOwner) : TComponent(AOwner), parent_(AOwner) {}

TFormCreator::~TFormCreator() = default;

void TFormCreator::ClearItems() { items_.clear(); }

void TFormCreator::Bind(TControl &Control, const std::string &PropName, TNotifyEvent OnItemChange)
{
    // The Tag is the index of the record just added, so the first control gets 0. ClearItems
    // restarts the numbering, so controls bound earlier must not stay in use beside new ones.
    items_.push_back({PropName, std::move(OnItemChange)});
    Control.SetTag(static_cast<int>(items_.size()) - 1);
    Control.SetParent(parent_);
}

void TFormCreator::Changed(TControl *Control, const std::function<void(const std::string &PropName)> &Write)
{
    if (Updating || !Edited || !Control || Control->Tag() < 0 || Control->Tag() >= static_cast<int>(items_.size()))
        return;
    // Copied, because a callback that adds or clears fields would invalidate a reference into
    // items_.
    const TItem item = items_[static_cast<size_t>(Control->Tag())];
    if (Write)
        Write(item.PropName);
    if (item.OnChange)
        item.OnChange(Control);
    if (OnChange)
        OnChange(Edited);
}

TCheckBox *TFormCreator::AddCheckBoxField(const std::string &propName, const std::string &caption, TNotifyEvent onChange)
{
    auto *box = new TCheckBox(parent_);
    box->SetBounds(4, Top, 75, 16);
    box->SetCaption(caption);
    Bind(*box, propName, std::move(onChange));
    // Loaded before OnClick is attached, so showing the value does not count as a user change.
    if (Edited)
        box->SetChecked(TypInfo::GetOrdProp(Edited, propName) != 0);
    box->OnClick = [this, box](TObject *) {
        Changed(box, [this, box](const std::string &p) { TypInfo::SetOrdProp(Edited, p, box->Checked() ? 1 : 0); });
    };
    Top += box->Height() + 2;
    return box;
}

void TFormCreator::AddColorField(const std::string &propName, const std::string &caption)
{
    auto *button = new TButtonColor(parent_);
    button->SetCaption(caption);
    button->SetLeft(4);
    button->SetTop(Top);
    Bind(*button, propName);
    button->LinkProperty(Edited, propName);
    // The button has stored the colour itself.
    button->OnClick = [this, button](TObject *) { Changed(button, {}); };
    Top += button->Height() + 6;
}

void TFormCreator::AddComboField(const std::string &propName)
{
    auto *combo = new TComboFlat(parent_);
    combo->SetBounds(4, Top, parent_->Width() - 8, 16);
    Bind(*combo, propName);
    if (Edited) {
        for (const std::string &name : TypInfo::GetEnumNames(Edited, propName))
            combo->Items().Add(TeeFiltersEditor::ReadableEnumName(name));
        // The row number serves as the ordinal value here and in the write below, so the entries
        // must keep the order of the enumeration, starting at 0.
        combo->SetItemIndex(static_cast<int>(TypInfo::GetOrdProp(Edited, propName)));
    }
    combo->OnChange = [this, combo](TObject *) {
        if (combo->ItemIndex() >= 0)
            Changed(combo, [this, combo](const std::string &p) { TypInfo::SetOrdProp(Edited, p, combo->ItemIndex()); });
    };
    Top += combo->Height() + 6;
}

void TFormCreator::AddIntegerField(const std::string &propName, const std::string &caption, int minimum, int maximum)
{
    auto *label = new TLabel(parent_);
    label->SetLeft(4);
    label->SetTop(Top + 4);
    std::string text = caption.empty() ? propName : caption;
    if (text.find('&') == std::string::npos)
        text = "&" + text;
    label->SetCaption(text);
    label->SetParent(parent_);

    auto *edit = new TEdit(parent_);
    edit->SetBounds(44, Top, parent_->Width() - 68, 16);
    Bind(*edit, propName);
    label->SetFocusControl(edit);
    auto *upDown = new TUpDown(parent_);
    upDown->SetParent(parent_);
    upDown->Min = minimum;
    upDown->Max = maximum;
    upDown->SetAssociate(edit);
    if (Edited)
        upDown->SetPosition(static_cast<int>(TypInfo::GetOrdProp(Edited, propName)));
    // Text that is no whole number in the range is left in the edit for the user to
    // finish and never reaches the property.
    edit->OnChange = [this, edit, minimum, maximum](TObject *) {
        const std::string t = edit->Text();
        int value = 0;
        // The whole text must be consumed: "12" passes, "12x" stops early, and an empty text, "+5"
        // or a number too large for int is an error.
        const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
        if (error != std::errc() || end != t.data() + t.size() || value < minimum || value > maximum)
            return;
        Changed(edit, [this, value](const std::string &p) { TypInfo::SetOrdProp(Edited, p, value); });
    };
    Top += edit->Height() + 6;
}

TScrollBar *TFormCreator::AddScrollField(const std::string &propName, int minimum, int maximum)
{
    auto *bar = new TScrollBar(parent_);
    bar->SetBounds(4, Top, parent_->Width() - 8, 16);
    Bind(*bar, propName);
    bar->SetParams(Edited ? static_cast<int>(TypInfo::GetOrdProp(Edited, propName)) : minimum, minimum, maximum);
    bar->OnChange = [this, bar](TObject *) {
        Changed(bar, [this, bar](const std::string &p) { TypInfo::SetOrdProp(Edited, p, bar->Position()); });
    };
    Top += bar->Height() + 6;
    return bar;
}

namespace TeeFiltersEditor {

// Drops the lower-case prefix, then puts a blank before each later upper-case character except the
// last one. A name without any upper-case character comes back unchanged.
std::string ReadableEnumName(const std::string &Name)
{
    // Upper case is what equals its upper-case form, so digits and blanks count too.
    const auto isUpper = [](char c) {
        return std::toupper(static_cast<unsigned char>(c)) == static_cast<unsigned char>(c);
    };
    size_t start = 0;
    while (start < Name.size() && !isUpper(Name[start]))
        ++start;
    const std::string rest = Name.substr(start);
    if (rest.empty())
        return Name;
    std::string result(1, rest[0]);
    for (size_t i = 1; i < rest.size(); ++i) {
        // The last character never gets a blank, so "fmSizeX" reads "SizeX", and since digits
        // count as upper case, "ab123" reads "1 23".
        if (i + 1 < rest.size() && isUpper(rest[i]))
            result += ' ';
        result += rest[i];
    }
    return result;
}

} // namespace TeeFiltersEditor
