// The builder through which an image filter asks for the controls of its options:
// check boxes, colour buttons, combo boxes, numeric edits and scroll bars placed one
// below the other on a page and bound to the filter's published properties by name.
#pragma once

#include "chart/engine/TeeFilters.h"
#include "platform/widgets/Controls.h"

#include <functional>
#include <string>
#include <vector>

class TFormCreator : public TComponent, public IFormCreator {
public:
    // The controls go onto the owner control.
    explicit TFormCreator(TWinControl *AOwner);
    ~TFormCreator() override;

    TWinControl *ParentControl() const { return parent_; }
    // Where the next control goes.
    int Top = 8;
    // The object whose properties the controls edit.
    TObject *Edited = nullptr;
    // While set, control changes are not written to the object.
    bool Updating = false;
    // Called with the edited object after every change a control made.
    std::function<void(TObject *Edited)> OnChange;
    // Forgets the records of the controls made so far.
    void ClearItems();

    void AddCheckBox(const std::string &propName, const std::string &caption, TNotifyEvent onChange) override;
    void AddColor(const std::string &propName, const std::string &caption) override;
    void AddCombo(const std::string &propName) override;
    void AddInteger(const std::string &propName, const std::string &caption, int minimum, int maximum) override;
    void AddScroll(const std::string &propName, int minimum, int maximum) override;

private:
    struct TItem {
        std::string PropName;
        TNotifyEvent OnChange;
    };
    // Records the property of a new control in its Tag.
    void Bind(TControl &Control, const std::string &PropName, TNotifyEvent OnItemChange = {});
    // Writes the control's value (unless updating), then tells the item and the owner.
    void Changed(TControl *Control, const std::function<void(const std::string &PropName)> &Write);

    TWinControl *parent_;
    std::vector<TItem> items_;
};

namespace TeeFiltersEditor {
// An enumeration identifier as the option combos show it: "gdTopBottom" reads
// "Top Bottom".
std::string ReadableEnumName(const std::string &Name);
} // namespace TeeFiltersEditor
