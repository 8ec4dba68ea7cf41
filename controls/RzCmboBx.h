// Framed combo boxes: the class library's combo box with the state colours and frame
// settings of the framed edits, a read-only mode, an incremental search in drop-down
// lists, mouse-wheel stepping through the items, and (TRzComboBox) a Values list whose
// entries the combo's Value reads and selects by.
#pragma once

#include "controls/RzClock.h"
#include "controls/RzEdit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace RzCmboBx {
Q_NAMESPACE
// The letter case typed text is converted to.
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
Q_ENUM_NS(TEditCharCase)
} // namespace RzCmboBx

// Sender, and the data of the item being deleted.
using TRzDeleteComboItemEvent = std::function<void(TObject *Sender, TObject *Item)>;

class TRzCustomComboBox : public TRzFramed<TComboBox> {
    Q_GADGET
    VELMORA_CLASS
    VELMORA_FRAMED_EDIT_PROPERTIES
    Q_PROPERTY(bool AutoComplete MEMBER AutoComplete)
    Q_PROPERTY(bool AllowEdit MEMBER AllowEdit)
    Q_PROPERTY(bool KeepSearchCase MEMBER KeepSearchCase)
    Q_PROPERTY(int DropDownWidth MEMBER DropDownWidth)
    Q_PROPERTY(bool FlatButtons READ FlatButtons WRITE SetFlatButtons)
    Q_PROPERTY(TColor FlatButtonColor MEMBER FlatButtonColor)
    Q_PROPERTY(RzCmboBx::TEditCharCase CharCase READ CharCase WRITE SetCharCase)
    Q_PROPERTY(bool AutoDropDown MEMBER AutoDropDown)
public:
    explicit TRzCustomComboBox(TComponent *AOwner);
    ~TRzCustomComboBox() override;

    // No typing, no list changes by keys, wheel or mouse.
    bool ReadOnly() const { return readOnly_; }
    virtual void SetReadOnly(bool Value);
    bool IsReadOnly() const override { return readOnly_; }

    // The first item starting with S, ignoring letter case; -1 when none.
    virtual int FindItem(const std::string &S) const;
    // The text a drop-down list searches with; cleared 1500 ms after the last key.
    const std::string &SearchString() const { return search_; }
    void SearchTimerExpired();

    // Typed text is completed from the items, the completed tail selected.
    bool AutoComplete = true;
    // False: only text that leads to an item can be typed.
    bool AllowEdit = true;
    // Completion keeps the typed characters as typed and appends the item's tail.
    bool KeepSearchCase = false;
    // Width of the dropped list; 0 or less: the widest item's.
    int DropDownWidth = 0;
    // The drop button drawn flat until the control is hot, in FlatButtonColor then.
    bool FlatButtons() const { return flatButtons_; }
    void SetFlatButtons(bool Value);
    TColor FlatButtonColor = clBtnFace;
    // Typed text, and the text there is when the case is chosen, in this letter case.
    RzCmboBx::TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(RzCmboBx::TEditCharCase Value);
    // Typing drops the list (Tab closes it).
    bool AutoDropDown = false;
    // Fired for each deleted item that carried data, so its owner can let go of it.
    TRzDeleteComboItemEvent OnDeleteItem;
    // Selected owner-drawn items get a focus rectangle.
    bool ShowFocus = true;
    // The drop button's column when the control draws it itself (flat buttons, or a
    // read-only combo that hides it); empty when the combo's own button shows.
    TRect DropButtonRect() const;
    void PaintNonClient(TCanvas &Canvas) override;
    void UpdateMouseState(bool IsMouse, bool Value) override;
    // The width the list took when it last dropped down.
    int ActualDropDownWidth() const { return actualDropDownWidth_; }
    // The exact (letter case ignored) index of S among the items, -1 when none.
    int IndexOfText(const std::string &S) const;
    // Completes S from the items: false when no item starts with it.
    virtual bool AutoCompleteMatch(const std::string &S);

    // OnMatch: completion selected another item; OnNotInList: the focus left a drop-down
    // combo whose text is no item; OnSelEndOk/OnSelEndCancel: the list closed with or
    // without a choice.
    TNotifyEvent OnMatch, OnNotInList, OnSelEndOk, OnSelEndCancel;

    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void KeyPress(char &Key) override;
    void CMExit() override;
    void DropDown() override;
    void CloseUp() override;

protected:
    virtual void Match();
    virtual void NotInList();
    virtual void SelEndOk();
    virtual void SelEndCancel();
    virtual void DeleteItem(TObject *Data);
    void Select() override;
    void SelectSearchMatch(const std::string &S);
    // Typing opens the list, Tab closes it.
    void DropDownOnKey(char Key);
    // Typed characters in an editable combo: completed, typed as they are, or refused.
    void CompleteTyped(char &Key);
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    // The user picked or stepped to an item: OnClick then OnChange, as a click does.
    void UserSelected();
    void DrawItemState(int Index, const TRect &Rect, TOwnerDrawState State) override;
    int BandRightExtra() const override;
    void BandMouse(TMouseButton Button, bool Pressed, int X, int Y) override;

private:
    bool PaintsDropButton() const;
    char CasedChar(char Key) const;
    std::string CasedText(std::string S) const;
    RzCmboBx::TEditCharCase charCase_ = RzCmboBx::ecNormal;
    std::vector<TObject *> itemData_; // the items' data before a change of the list
    bool flatButtons_ = false;
    bool readOnly_ = false;
    bool selected_ = false;
    int actualDropDownWidth_ = 0;
    std::string search_;
    std::unique_ptr<TRzRepeatTimer> searchTimer_;
};

class TRzComboBox : public TRzCustomComboBox {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRzComboBox(TComponent *AOwner);
    ~TRzComboBox() override;

    // The value of item Index: its Values entry when not empty, else its text.
    virtual std::string ValueAt(int Index) const;
    // The selected item's non-empty Values entry, else the combo's text.
    virtual std::string GetValue() const;
    // Selects the first item whose value is V, or no item when none is.
    virtual void SetValue(const std::string &V);
    std::string Value() const { return GetValue(); }

protected:
    void Change() override;
    void Click() override;
    void ValuesChanged();
    int ShownIndex() const;

    std::string currentValue_;
    bool inSetValue_ = false;
    bool forceSetValue_ = false;
};
