// Radio and check groups: group boxes that make one radio button or check box per line
// of their Items and lay them out in columns.
#pragma once

#include "controls/RzPanel.h"
#include "controls/RzRadChk.h"

#include "platform/Classes.h"

#include <functional>
#include <memory>
#include <vector>

using TRzIndexChangingEvent = std::function<void(TObject *Sender, int NewIndex, bool &AllowChange)>;

// Lays the item controls of a group out in columns.
class TRzItemGroup : public TRzGroupBox {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TRzItemGroup(TComponent *AOwner);
    ~TRzItemGroup() override;
    TStringList &Items() { return *items_; }
    int Columns() const { return columns_; }
    void SetColumns(int Value);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int Value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value) { readOnly_ = Value; }
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    TWinControl *GetButton(int Index) const;
    virtual void ArrangeButtons();

protected:
    virtual TWinControl *CreateButton() = 0;
    virtual void UpdateButtons();
    virtual void ItemsChanged() { UpdateButtons(); }
    void Resize() override;
    void CMEnabledChanged() override;
    std::vector<TWinControl *> buttons_;
    bool updating_ = false;

private:
    std::unique_ptr<TStringList> items_;
    int columns_ = 1;
    int itemHeight_ = 17;
    bool readOnly_ = false;
};

class TRzRadioGroup : public TRzItemGroup {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
public:
    explicit TRzRadioGroup(TComponent *AOwner);
    ~TRzRadioGroup() override;
    // -1 when no item is selected.
    int ItemIndex() const { return itemIndex_; }
    // Clamped to -1..count-1; asks OnChanging first, then checks the new item and fires
    // OnClick as a selection by the user does. The focus stays where it is.
    virtual void SetItemIndex(int Value);
    TRzIndexChangingEvent OnChanging;
    TRzRadioButton *Button(int Index) const { return static_cast<TRzRadioButton *>(GetButton(Index)); }

protected:
    virtual bool CanChange(int NewIndex);
    virtual bool CanEdit() const { return !ReadOnly(); }
    TWinControl *CreateButton() override;
    void UpdateButtons() override;
    void ItemsChanged() override;
    // An item was checked by the user.
    virtual void ItemClicked(int Index);
    int itemIndex_ = -1;
};

class TRzCheckGroup : public TRzItemGroup {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)
public:
    explicit TRzCheckGroup(TComponent *AOwner);
    ~TRzCheckGroup() override;
    bool ItemChecked(int Index) const;
    void SetItemChecked(int Index, bool Value);
    bool ItemEnabled(int Index) const;
    void SetItemEnabled(int Index, bool Value);
    TCheckBoxState ItemState(int Index) const;
    void SetItemState(int Index, TCheckBoxState Value);
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool Value);
    // After an item's state changed.
    TStateChangeEvent OnChange;
    TRzCheckBox *Button(int Index) const { return static_cast<TRzCheckBox *>(GetButton(Index)); }

protected:
    TWinControl *CreateButton() override;
    virtual void Change(int Index, TCheckBoxState NewState);

private:
    bool allowGrayed_ = false;
};
