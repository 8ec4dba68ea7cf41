// The check list box: a list box whose items each carry a check box. The states belong
// to the items: inserting or deleting items keeps the states of the others.
#pragma once

#include "platform/widgets/StdCtrls.h"

#include <vector>

class TCheckListBox : public TListBox {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)
public:
    explicit TCheckListBox(TComponent *AOwner);
    ~TCheckListBox() override;

    bool Checked(int Index) const { return State(Index) == StdCtrls::cbChecked; }
    void SetChecked(int Index, bool Value) { SetState(Index, Value ? StdCtrls::cbChecked : StdCtrls::cbUnchecked); }
    TCheckBoxState State(int Index) const;
    void SetState(int Index, TCheckBoxState Value);
    // A disabled item shows its check box greyed and the user cannot change it.
    bool ItemEnabled(int Index) const;
    void SetItemEnabled(int Index, bool Value);
    // Clicks pass through cbGrayed: unchecked, grayed, checked, unchecked.
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool Value) { allowGrayed_ = Value; }

    // After the user changed an item's check box.
    TNotifyEvent OnClickCheck;

protected:
    virtual void ClickCheck();

private:
    struct TItem {
        std::string Text;
        TObject *Object = nullptr;
        TCheckBoxState State = StdCtrls::cbUnchecked;
        bool Enabled = true;
    };
    void ItemsChanged();
    void ShowItems();
    void UserToggled(int Index);
    TItem &ItemAt(int Index);
    const TItem &ItemAt(int Index) const;

    std::vector<TItem> items_;
    bool allowGrayed_ = false;
    bool showing_ = false;
};
