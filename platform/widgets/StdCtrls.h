// The standard controls: edits, memo, combo box, list box, check box, radio button,
// push button, label, group box and scroll bar.
#pragma once

#include "platform/Dialogs.h"
#include "platform/widgets/Controls.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace StdCtrls {
Q_NAMESPACE
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
Q_ENUM_NS(TScrollStyle)
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
Q_ENUM_NS(TComboBoxStyle)
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
Q_ENUM_NS(TListBoxStyle)
// What an owner-drawn item is: chosen, shown greyed or disabled, checked, the focused
// item, the default one, under the mouse, in an inactive list, without accelerator or
// focus cues, or the item shown in a combo box's own face.
enum TOwnerDrawStateFlag {
    odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight, odInactive,
    odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit
};
Q_ENUM_NS(TOwnerDrawStateFlag)
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
Q_ENUM_NS(TCheckBoxState)
enum TScrollBarKind { sbHorizontal, sbVertical };
Q_ENUM_NS(TScrollBarKind)
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
Q_ENUM_NS(TEditCharCase)
} // namespace StdCtrls
using StdCtrls::TScrollStyle;
using StdCtrls::TComboBoxStyle;
using StdCtrls::TListBoxStyle;
using TOwnerDrawState = TSet<StdCtrls::TOwnerDrawStateFlag>;
// Draws item Index of an owner-drawn list into Rect on the control's Canvas(); Rect is
// in the list's (or, for the face of a combo box, the combo's) client coordinates.
using TDrawItemEvent =
    std::function<void(TWinControl *Control, int Index, const TRect &Rect, TOwnerDrawState State)>;
// Tells the height of item Index of a list of variable item heights.
using TMeasureItemEvent = std::function<void(TWinControl *Control, int Index, int &Height)>;
using StdCtrls::TCheckBoxState;
using StdCtrls::TScrollBarKind;

// ---------------------------------------------------------------- edits

// A masked edit's text does not fill its mask.
class EDBEditError : public SysUtils::Exception {
public:
    using SysUtils::Exception::Exception;
};

namespace StdCtrls {
// The masked edit's message for a text that does not fill its mask.
extern const char *const SMaskEditErr;
// An edit mask ("mask;save literals;blank") as the text window takes it: 0 a digit,
// 9 an optional digit, # an optional digit or sign, L/l a (optional) letter, A/a a
// (optional) letter or digit, C/c any (optional) character, > upper case, < lower
// case, <> as typed, \ the next character as it is, _ a blank; other characters are
// shown as they are. Empty for an empty mask.
std::string TextWindowMask(const std::string &EditMask);
} // namespace StdCtrls

class TCustomEdit : public TWinControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(std::string TextHint READ TextHint WRITE SetTextHint)
    Q_PROPERTY(char PasswordChar READ PasswordChar WRITE SetPasswordChar)
    Q_PROPERTY(Controls::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSelect MEMBER AutoSelect)
    Q_PROPERTY(std::string EditMask READ EditMask WRITE SetEditMask)
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)
    Q_PROPERTY(StdCtrls::TEditCharCase CharCase READ CharCase WRITE SetCharCase)
    Q_PROPERTY(TNotifyEvent OnChange READ GetOnChange WRITE SetOnChange)
public:
    explicit TCustomEdit(TComponent *AOwner);
    ~TCustomEdit() override;

    // The input mask (see StdCtrls::TextWindowMask); typing that does not fit it is
    // refused, and leaving an edit whose text does not fill it raises EDBEditError.
    const std::string &EditMask() const { return editMask_; }
    void SetEditMask(const std::string &Value);
    bool IsMasked() const { return !editMask_.empty(); }
    // Raises through ValidateError when the text does not fill the mask.
    virtual void ValidateEdit();

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value);
    // The selection stays while the edit has no focus; HideSelection leaves it undrawn
    // then, otherwise it shows in clHighlight as while focused.
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool Value);
    // Every letter typed, pasted or set in upper or lower case; ecNormal keeps them.
    StdCtrls::TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(StdCtrls::TEditCharCase Value);
    // 0: no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int Value);
    // Grey text shown while the edit is empty.
    std::string TextHint() const;
    void SetTextHint(const std::string &Value);
    char PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char Value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    // Inner margins between the frame and the text, in pixels.
    void SetMargins(int Left, int Right);
    int LeftMargin() const { return leftMargin_; }
    int RightMargin() const { return rightMargin_; }
    bool AutoSelect = true;

    int SelStart() const;
    void SetSelStart(int Value);
    int SelLength() const;
    void SetSelLength(int Value);
    std::string SelText() const;
    void SetSelText(const std::string &Value);
    void SelectAll();
    void Clear() { SetText(""); }
    bool Modified = false;

    TNotifyEvent OnChange;
    VELMORA_EVENT_ACCESSORS(OnChange)
    bool WantsChars() const override { return true; }

protected:
    bool PublishesText() const override { return true; }
    std::string GetText() const override;
    void SetTextBuf(const std::string &Value) override;
    void ApplyColorToHost() override;
    void CMEnter() override;
    // Fires OnChange after every change of the text, by the user or by code.
    virtual void Change();
    // The text does not fill the mask: raises EDBEditError with SMaskEditErr.
    virtual void ValidateError();
    void CMExit() override;
    bool HostEvent(QEvent *Event) override;

private:
    void ApplySelectionColors();
    void ApplyCharCase();
    std::string editMask_;
    bool hideSelection_ = true;
    bool baseHeld_ = false; // the window colour waits for the selection's colours
    bool baseDue_ = false;
    StdCtrls::TEditCharCase charCase_ = StdCtrls::ecNormal;
    bool casing_ = false;
    bool readOnly_ = false;
    int maxLength_ = 0;
    char passwordChar_ = 0;
    TAlignment alignment_ = Controls::taLeftJustify;
    int leftMargin_ = 0, rightMargin_ = 0;
};

class TEdit : public TCustomEdit {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TEdit(TComponent *AOwner) : TCustomEdit(AOwner) { RecordDefaults(); }
};


class TMemo : public TWinControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TStrings *Lines READ LinesObject WRITE SetLinesObject)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(StdCtrls::TScrollStyle ScrollBars READ ScrollBars WRITE SetScrollBars)
    Q_PROPERTY(bool WantReturns MEMBER WantReturns)
    Q_PROPERTY(bool WantTabs MEMBER WantTabs)
    Q_PROPERTY(TNotifyEvent OnChange READ GetOnChange WRITE SetOnChange)
public:
    explicit TMemo(TComponent *AOwner);
    ~TMemo() override;

    // The lines of the text; writing them writes the memo.
    TStrings &Lines();
    TStrings *LinesObject() const { return &const_cast<TMemo *>(this)->Lines(); }
    void SetLinesObject(TStrings *Value)
    {
        if (Value)
            Lines().Assign(Value);
    }
    // The memo streams its Lines, not its text.
    std::optional<bool> PropStored(std::string_view name) const override;
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool Value);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle Value);
    bool WantReturns = true;
    bool WantTabs = false;
    void Clear() { SetText(""); }
    void SelectAll();
    // The selected text, lines ended by CR LF; empty without a selection.
    std::string SelText() const;
    // Replaces the selection with the text, as typing would.
    void SetSelText(const std::string &Value);
    // Character positions count one character for each line break.
    int SelStart() const;
    void SetSelStart(int Value);
    int SelLength() const;
    void SetSelLength(int Value);
    // Selects Length characters from Start (the caret at the end); out-of-range values
    // are taken to the text's ends.
    void SetSel(int Start, int Length);

    // ---- lines: numbered from 0, the text's own lines
    // X is the character in the line, Y the line; a position past the text is taken to
    // its end.
    TPoint CaretPos() const;
    void SetCaretPos(TPoint Value);
    int LineCount() const;
    // The line holding character Index; -1 past the text.
    int LineFromChar(int Index) const;
    // The position of the first character of Line; -1 when there is no such line.
    int LineIndex(int Line) const;
    // The length of the line holding character Index, without its line break.
    int LineLength(int Index) const;
    // The first line shown at the top.
    int FirstVisibleLine() const;
    // Scrolls by Lines (down when positive); the lines it could scroll.
    int LineScroll(int Lines);
    // Scrolls one line or one page up or down; false when there was nothing to scroll.
    bool ScrollStep(bool Down, bool Page);

    TNotifyEvent OnChange;
    VELMORA_EVENT_ACCESSORS(OnChange)

    bool WantsKey(std::uint16_t Key, TShiftState Shift) const override;
    bool WantsChars() const override { return true; }

protected:
    std::string GetText() const override;
    void SetTextBuf(const std::string &Value) override;
    void ApplyColorToHost() override;
    virtual void Change();
    // The caret moved or the selection changed (by the user or by code).
    virtual void CaretMoved() {}
    virtual void SelectionChanged() {}

private:
    bool readOnly_ = false;
    bool wordWrap_ = true;
    TScrollStyle scrollBars_ = StdCtrls::ssNone;
    class TMemoStrings;
    std::unique_ptr<TMemoStrings> lines_;
};

// ---------------------------------------------------------------- lists


class TComboBox : public TWinControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(StdCtrls::TComboBoxStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(TStrings *Items READ ItemsObject WRITE SetItemsObject)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(std::string TextHint READ TextHint WRITE SetTextHint)
    Q_PROPERTY(bool AutoCloseUp MEMBER AutoCloseUp)
    Q_PROPERTY(TNotifyEvent OnChange READ GetOnChange WRITE SetOnChange)
    Q_PROPERTY(TNotifyEvent OnSelect READ GetOnSelect WRITE SetOnSelect)
    Q_PROPERTY(TNotifyEvent OnDropDown READ GetOnDropDown WRITE SetOnDropDown)
    Q_PROPERTY(TNotifyEvent OnCloseUp READ GetOnCloseUp WRITE SetOnCloseUp)
public:
    explicit TComboBox(TComponent *AOwner);
    ~TComboBox() override;

protected:
    // Made in the style a derived class gives it from the start: the edit of a drop-down
    // is made only for a combo box that is one.
    TComboBox(TComponent *AOwner, TComboBoxStyle InitialStyle);

public:

    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle Value);
    // Gives the widget the edit the style asks for (or takes it away) when a change of
    // style made while loading left that for later; done by itself at load end and
    // before the widget is shown, measured or typed into.
    void SettleEdit();
    // A combo box placed in code (not read from a form) gets its edit now.
    void SetParent(TWinControl *AParent) override;
    // The items shown; changing them refills the list.
    TStringList &Items() { return *items_; }
    TStrings *ItemsObject() const { return items_.get(); }
    void SetItemsObject(TStrings *Value)
    {
        if (Value)
            items_->Assign(Value);
    }
    // Stored values of the items, by position (may be shorter than Items).
    TStringList &Values() { return *values_; }
    int ItemIndex() const;
    void SetItemIndex(int Value);
    // The value of the selected item when it has one, else the text.
    std::string Value() const;
    // Selects the first item whose value is Value, or none.
    void SetValue(const std::string &Value);
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int Value);
    bool Sorted() const { return items_->Sorted(); }
    void SetSorted(bool Value) { items_->SetSorted(Value); }
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int Value);

    // OnChange: the user changed the text or picked an item; OnSelect: the user picked an item.
    TNotifyEvent OnChange;
    VELMORA_EVENT_ACCESSORS(OnChange)
    TNotifyEvent OnSelect;
    VELMORA_EVENT_ACCESSORS(OnSelect)
    // The list is about to open / has closed.
    TNotifyEvent OnDropDown;
    VELMORA_EVENT_ACCESSORS(OnDropDown)
    TNotifyEvent OnCloseUp;
    VELMORA_EVENT_ACCESSORS(OnCloseUp)
    // Whether the list is open now; opens or closes it.
    bool DroppedDown() const;
    void SetDroppedDown(bool Value);
    // The caret and selection of the text part (editable styles; 0 otherwise).
    int SelStart() const;
    int SelLength() const;
    void SetSel(int Start, int Length);
    // Qt's own completion of typed text from the items; on by default.
    void SetBuiltInCompletion(bool Value);
    // The width of the dropped list; 0 or less: the combo's width.
    void SetDroppedWidth(int Value);
    int DroppedWidth() const { return droppedWidth_; }
    // Called as the list opens and after it closed; the defaults fire the events.
    virtual void DropDown();
    virtual void CloseUp();
    // A key moved the open list's current item to Index (the mouse passing over the
    // list does not count). The default picks the item and closes the list when
    // AutoCloseUp is on; otherwise the list stays open and nothing is chosen yet.
    virtual void ListSelChange(int Index);
    // Moving through the open list with the keys picks the item and closes the list.
    bool AutoCloseUp = false;
    // The cue shown while the combo shows no text.
    const std::string &TextHint() const { return textHint_; }
    void SetTextHint(const std::string &Value);
    // Whether the user types into the combo (csDropDown, csSimple).
    bool Editable() const { return style_ == StdCtrls::csDropDown || style_ == StdCtrls::csSimple; }
    bool WantsChars() const override { return Editable(); }

    // Owner drawing (csOwnerDrawFixed, csOwnerDrawVariable): each item of the list and
    // the selected one in the combo's face are drawn by DrawItem (OnDrawItem) on
    // Canvas(); the list's items are ItemHeight high, or as MeasureItem
    // (OnMeasureItem) says with csOwnerDrawVariable.
    bool OwnerDraws() const { return style_ == StdCtrls::csOwnerDrawFixed || style_ == StdCtrls::csOwnerDrawVariable; }
    int ItemHeight() const { return itemHeight_; }
    virtual void SetItemHeight(int Value);
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;
    // The canvas of the item being drawn; outside drawing the control's own.
    TCanvas &Canvas() { return itemCanvas_ ? *itemCanvas_ : TWinControl::Canvas(); }
    // Runs the drawing of one item (Index -1: no item) on Canvas, as the list does.
    void PaintItem(TCanvas &Canvas, int Index, const TRect &Rect, TOwnerDrawState State);
    // The height the list gives item Index.
    int MeasuredItemHeight(int Index);
    // Where the face shows the selected item, in client coordinates.
    TRect FaceItemRect() const;

protected:
    // Prepares the canvas (font, brush; highlight colours for a selected item), draws
    // the item by DrawItem or fills the rectangle when there is none, and draws a focus
    // rectangle around a focused item.
    virtual void DrawItemState(int Index, const TRect &Rect, TOwnerDrawState State);
    // OnDrawItem, or the item's text on the brush.
    virtual void DrawItem(int Index, const TRect &Rect, TOwnerDrawState State);
    virtual void MeasureItem(int Index, int &Height);
    bool PublishesText() const override { return Editable(); }
    void Loaded() override;
    std::string GetText() const override;
    void SetTextBuf(const std::string &Value) override;
    void ApplyColorToHost() override;
    virtual void Change();
    virtual void Select();

private:
    void Refill();
    TComboBoxStyle style_ = StdCtrls::csDropDown;
    std::unique_ptr<TStringList> items_;
    // The texts the window's list holds, as Refill last put them there.
    std::vector<std::string> shown_;
    std::unique_ptr<TStringList> values_;
    int dropDownCount_ = 8;
    int maxLength_ = 0;
    int droppedWidth_ = 0;
    int itemHeight_ = 16;
    TCanvas *itemCanvas_ = nullptr;
    class QAbstractItemDelegate *standardDelegate_ = nullptr;
    bool filling_ = false;
    // Whether the widget's edit (made or not) may not match the style yet.
    bool editPending_ = false;
    // An editable style whose edit is not made yet.
    bool EditWaits() const;
    // The text of the edit not made yet, when it is not the chosen item's.
    std::optional<std::string> pendingText_;
    bool constructing_ = false;
    std::string textHint_;
};

class TListBox : public TWinControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TStrings *Items READ ItemsObject WRITE SetItemsObject)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE SetMultiSelect)
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(StdCtrls::TListBoxStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
public:
    explicit TListBox(TComponent *AOwner);
    ~TListBox() override;

    TStringList &Items() { return *items_; }
    TStrings *ItemsObject() const { return items_.get(); }
    void SetItemsObject(TStrings *Value)
    {
        if (Value)
            items_->Assign(Value);
    }
    int ItemIndex() const;
    void SetItemIndex(int Value);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool Value);
    bool Selected(int Index) const;
    void SetSelected(int Index, bool Value);
    int SelCount() const;
    void Clear() { items_->Clear(); }
    // The item under a client point, -1 when none.
    int ItemAtPos(TPoint Pos, bool Existing = true) const;
    bool Sorted() const { return items_->Sorted(); }
    void SetSorted(bool Value) { items_->SetSorted(Value); }

    // Owner drawing (lbOwnerDrawFixed, lbOwnerDrawVariable): each item is drawn by
    // DrawItem (OnDrawItem) on Canvas(), ItemHeight high or as MeasureItem
    // (OnMeasureItem) says with lbOwnerDrawVariable.
    TListBoxStyle Style() const { return style_; }
    void SetStyle(TListBoxStyle Value);
    bool OwnerDraws() const { return style_ != StdCtrls::lbStandard; }
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int Value);
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;
    // The canvas of the item being drawn; outside drawing the control's own.
    TCanvas &Canvas() { return itemCanvas_ ? *itemCanvas_ : TWinControl::Canvas(); }
    // Runs the drawing of one item on Canvas, as the list does.
    void PaintItem(TCanvas &Canvas, int Index, const TRect &Rect, TOwnerDrawState State);
    int MeasuredItemHeight(int Index);
    // The item's rectangle in client coordinates (empty when it is not laid out).
    TRect ItemRect(int Index) const;
    // The first item shown.
    int TopIndex() const;

protected:
    bool NativeClicks() const override { return true; }
    void ApplyColorToHost() override;
    // As TComboBox's.
    virtual void DrawItemState(int Index, const TRect &Rect, TOwnerDrawState State);
    virtual void DrawItem(int Index, const TRect &Rect, TOwnerDrawState State);
    virtual void MeasureItem(int Index, int &Height);

private:
    void Refill();
    std::unique_ptr<TStringList> items_;
    std::vector<std::string> shown_;
    bool multiSelect_ = false;
    bool filling_ = false;
    TListBoxStyle style_ = StdCtrls::lbStandard;
    int itemHeight_ = 16;
    TCanvas *itemCanvas_ = nullptr;
    class QAbstractItemDelegate *standardDelegate_ = nullptr;
};

namespace StdCtrls {
// The class library's steps around drawing one owner-drawn item: the canvas takes the
// control's font and colour (the highlight colours for a selected item), Draw draws
// an item (Index >= 0) or the rectangle is filled, and a focused item gets a focus
// rectangle.
void DrawOwnerDrawnItem(TCanvas &Canvas, const TControl &Control, int Index, const TRect &Rect,
                        TOwnerDrawState State, const std::function<void()> &Draw);
// The plain look of an item: the rectangle filled, the text 2 pixels in.
void DrawPlainItem(TCanvas &Canvas, const TRect &Rect, const std::string &Text);
// The height of a line of text in a font, as a canvas measures it (whatever the text):
// what a group box's caption takes above its client area.
int FontTextHeight(const TFont &Font);
// Labels draw each look of their face once and copy it after that: this draws every
// face afresh from here on.
void ForgetLabelFaces();
} // namespace StdCtrls

// ---------------------------------------------------------------- buttons


class TCheckBox : public TWinControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(StdCtrls::TCheckBoxState State READ State WRITE SetState)
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)
public:
    explicit TCheckBox(TComponent *AOwner);
    bool Checked() const { return State() == StdCtrls::cbChecked; }
    // Writing the state fires OnClick, as a click by the user does.
    void SetChecked(bool Value) { SetState(Value ? StdCtrls::cbChecked : StdCtrls::cbUnchecked); }
    TCheckBoxState State() const;
    void SetState(TCheckBoxState Value);
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool Value);
    bool CMDialogChar(char Key) override;
    // Checked carries the state in a stream.
    std::optional<bool> PropStored(std::string_view name) const override;

protected:
    bool NativeClicks() const override { return true; }
    void SetTextBuf(const std::string &Value) override;

private:
    bool allowGrayed_ = false;
};

class TRadioButton : public TWinControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
public:
    explicit TRadioButton(TComponent *AOwner);
    bool Checked() const;
    // Checking a button unchecks its siblings and fires OnClick.
    void SetChecked(bool Value);
    bool CMDialogChar(char Key) override;

protected:
    bool NativeClicks() const override { return true; }
    void SetTextBuf(const std::string &Value) override;
};

class TButton : public TWinControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
public:
    explicit TButton(TComponent *AOwner);
    // Enter clicks the default button unless another button has the focus.
    bool Default() const { return default_; }
    void SetDefault(bool Value);
    // Escape clicks the cancel button.
    bool Cancel() const { return cancel_; }
    void SetCancel(bool Value) { cancel_ = Value; }
    // Clicking sets the window's ModalResult to this value first.
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult Value) { modalResult_ = Value; }
    void SetModalResult(int Value) { modalResult_ = static_cast<TModalResult>(Value); }
    void Click() override;
    bool CMDialogChar(char Key) override;
    bool CMDialogKey(std::uint16_t Key, TShiftState Shift) override;
    bool WantsKey(std::uint16_t Key, TShiftState Shift) const override;

protected:
    TButton(TComponent *AOwner, QWidget *AHost);
    bool NativeClicks() const override { return true; }
    void SetTextBuf(const std::string &Value) override;

private:
    void Init();
    bool default_ = false;
    bool cancel_ = false;
    TModalResult modalResult_ = Dialogs::mrNone;
};

// ---------------------------------------------------------------- label, group box

class TLabel : public TGraphicControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(Controls::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(Controls::TTextLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE SetShowAccelChar)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(TWinControl *FocusControl READ FocusControl WRITE SetFocusControl)
public:
    explicit TLabel(TComponent *AOwner);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout Value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool Value);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool Value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool Value);
    // The control an accelerator of the caption focuses.
    TWinControl *FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl *Value);
    bool CMDialogChar(char Key) override;

protected:
    void Paint() override;
    bool CanAutoSize(int &NewWidth, int &NewHeight) override;
    // The width of the text's widest line as Qt lays it out in the label's font with
    // fractional advances, rounded up: the canvas measures whole-pixel hinted advances, which
    // may come out narrower than the same text in the window's other controls, so an auto-sized
    // label takes the wider of the two and no measure of the text finds it cut.
    int LaidOutTextWidth(const std::string &Text) const;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // The flags of DrawText for the caption.
    unsigned TextFlags() const;
    std::string ShownText() const;

private:
    // Lays out and draws the caption on c as the paint has set it up.
    void DrawCaption(TCanvas &c, const std::string &t);
    TAlignment alignment_ = Controls::taLeftJustify;
    TTextLayout layout_ = Controls::tlTop;
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
    bool transparent_ = false;
    TWinControl *focusControl_ = nullptr;
};

class TGroupBox : public TCustomControl {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TGroupBox(TComponent *AOwner);

protected:
    void AdjustClientRect(TRect &Rect) const override;
    void Paint() override;
    int CaptionHeight() const;
};

// ---------------------------------------------------------------- scroll bar


class TScrollBar : public TWinControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(StdCtrls::TScrollBarKind Kind READ Kind WRITE SetKind)
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int SmallChange READ SmallChange WRITE SetSmallChange)
    Q_PROPERTY(int LargeChange READ LargeChange WRITE SetLargeChange)
    Q_PROPERTY(int PageSize READ PageSize WRITE SetPageSize)
    Q_PROPERTY(TNotifyEvent OnChange READ GetOnChange WRITE SetOnChange)
public:
    explicit TScrollBar(TComponent *AOwner);
    TScrollBarKind Kind() const { return kind_; }
    void SetKind(TScrollBarKind Value);
    int Min() const;
    int Max() const;
    int Position() const;
    void SetMin(int Value) { SetParams(Position(), Value, Max()); }
    void SetMax(int Value) { SetParams(Position(), Min(), Value); }
    void SetPosition(int Value) { SetParams(Value, Min(), Max()); }
    // Position is kept inside Min..Max; a change fires OnChange.
    void SetParams(int APosition, int AMin, int AMax);
    int SmallChange() const;
    void SetSmallChange(int Value);
    int LargeChange() const;
    void SetLargeChange(int Value);
    int PageSize() const;
    void SetPageSize(int Value);
    TNotifyEvent OnChange;
    VELMORA_EVENT_ACCESSORS(OnChange)

protected:
    virtual void Change();

private:
    TScrollBarKind kind_ = StdCtrls::sbHorizontal;
};
