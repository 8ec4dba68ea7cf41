// The editor of a picture's image filters: add filters of every registered kind,
// enable, order and delete them, set each one's options and region, and watch the
// filtered picture in a preview. Every change goes into the caller's list at once.
//
// The builder through which an image filter asks for the controls of its options:
// check boxes, colour buttons, combo boxes, numeric edits and scroll bars placed one
// below the other on a page and bound to the filter's published properties by name.
#pragma once

#include "chart/engine/TeeFilters.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/CustomForms.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TCheckBox;
class TScrollBar;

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

    // A check box below the previous field, checked from the Boolean property; a click writes
    // the property back, then calls onChange.
    TCheckBox *AddCheckBoxField(const std::string &propName, const std::string &caption, TNotifyEvent onChange);
    // A colour button for the colour property.
    void AddColorField(const std::string &propName, const std::string &caption);
    // A combo box of the enumerated property's values; choosing writes the property.
    void AddComboField(const std::string &propName);
    // A labelled edit with an up-down control limited to the range.
    void AddIntegerField(const std::string &propName, const std::string &caption, int minimum, int maximum);
    // A scroll bar across the page at the property's value; moving it writes the property.
    TScrollBar *AddScrollField(const std::string &propName, int minimum, int maximum);

    // What a filter asks for through the engine's interface.
    void AddCheckBox(const std::string &propName, const std::string &caption, TNotifyEvent onChange) override
    {
        AddCheckBoxField(propName, caption, std::move(onChange));
    }
    void AddColor(const std::string &propName, const std::string &caption) override
    {
        AddColorField(propName, caption);
    }
    void AddCombo(const std::string &propName) override { AddComboField(propName); }
    void AddInteger(const std::string &propName, const std::string &caption, int minimum, int maximum) override
    {
        AddIntegerField(propName, caption, minimum, maximum);
    }
    void AddScroll(const std::string &propName, int minimum, int maximum) override
    {
        AddScrollField(propName, minimum, maximum);
    }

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

class TCheckListBox;
class TDraw3D;
class TMenuItem;
class TPageControl;
class TPopupMenu;

class TFiltersEditor : public TForm {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TFiltersEditor(TComponent *AOwner);
    ~TFiltersEditor() override;

    // What is filtered and the list edited; set before showing.
    TGraphic *Graphic = nullptr;
    TFilterItems *FilterList = nullptr;

    template <typename T = TControl>
    T *Control(const char *Name) const
    {
        return dynamic_cast<T *>(FindComponent(Name));
    }
    TCheckListBox *Filters() const;
    TDraw3D *Preview() const;
    TPageControl *PageProps() const;
    TFormCreator *Creator() const { return creator_; }
    // The menu of filter kinds "+" opens; filled when the editor shows.
    TPopupMenu *MenuFilters() const { return menuFilters_; }
    TMenuItem *ScaledItem() const { return scaled1_; }
    // The selected filter, nullptr when none.
    TTeeFilter *Selected() const;

    Q_INVOKABLE void FiltersClick(TObject *Sender);
    Q_INVOKABLE void BAddClick(TObject *Sender);
    Q_INVOKABLE void BDeleteClick(TObject *Sender);
    Q_INVOKABLE void BMoveUpClick(TObject *Sender);
    Q_INVOKABLE void BMoveDownClick(TObject *Sender);
    Q_INVOKABLE void ELeftChange(TObject *Sender);
    Q_INVOKABLE void ETopChange(TObject *Sender);
    Q_INVOKABLE void EWidthChange(TObject *Sender);
    Q_INVOKABLE void EHeightChange(TObject *Sender);
    Q_INVOKABLE void CBPreviewClick(TObject *Sender);
    Q_INVOKABLE void CBScaledClick(TObject *Sender);
    void FiltersClickCheck(TObject *Sender);
    void Scaled1Click(TObject *Sender);
    void AddFilterClick(TObject *Sender);
    void RefreshPreview();

private:
    void FormShow();
    void EnableButtons();
    void ClearOptions();
    void Exchange(int From, int To);
    void RegionSide(const char *UpDown, void (TFilterRegion::*Set)(int));
    TFormCreator *creator_ = nullptr;
    TPopupMenu *menuFilters_ = nullptr;
    TPopupMenu *popupMenu1_ = nullptr;
    TMenuItem *scaled1_ = nullptr;
    std::unique_ptr<TBitmap> cached_;
    bool updating_ = true;
};

namespace TeeFiltersEditor {
// True when closed with OK. The list keeps every change whatever closed the window.
bool EditFilters(TComponent *Owner, TGraphic *Graphic, TFilterItems *Filters);
// EditFilters on the picture's graphic and its filter list; when confirmed the
// picture hears of the change, so that its filtered graphic is made again.
bool EditPictureFilters(TComponent *Owner, TTeePicture *Picture);

// An enumeration identifier as the option combos show it: "gdTopBottom" reads
// "Top Bottom".
std::string ReadableEnumName(const std::string &Name);
} // namespace TeeFiltersEditor
