/*
 * Adds incremental search, completion of typed text, a self-drawn drop button and notifications to
 * the framed combo box, and pairs items with separate values. KeyPress sends a key either to
 * CompleteTyped, where text can be typed, or to SelectSearchMatch in a drop-down list; both look
 * items up with FindItem and share search_, the prefix the user has really typed. KeyDown, the
 * search timer and leaving the control reset that prefix. The derived combo translates between the
 * shown item and its value, and uses two flags to keep its own writes from being reported as the
 * user's changes.
 */
#include "controls/RzCmboBx.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cctype>

namespace {
// Casing keeps the length of UTF-8 text, so the prefix compares byte by byte once both
// are in lower case ("É" finds "émissivité").
bool StartsWithNoCase(const std::string &s, const std::string &prefix)
{
    // A longer prefix can never match, while an empty one matches every string, so FindItem("")
    // gives the first item.
    if (prefix.size() > s.size())
        return false;
    return CodePage::Utf8LowerCaseAnsi(s.substr(0, prefix.size())) == CodePage::Utf8LowerCaseAnsi(prefix);
}
} // namespace

// ============================================================ TRzCustomComboBox

TRzCustomComboBox::TRzCustomComboBox(TComponent *AOwner)
    : TRzFramed<TComboBox>(AOwner), searchTimer_(std::make_unique<TRzRepeatTimer>())
{
    searchTimer_->OnTick = [this] { SearchTimerExpired(); };
    UseNonClientBand();
    // Completion is done by CompleteTyped; the built-in one would change the same text a second
    // time.
    SetBuiltInCompletion(false);
    // Items that leave the list hand their data to OnDeleteItem: what the list held is
    // taken as the change begins and compared once it is done.
    Items().OnChanging = [this](TObject *) {
        itemData_.clear();
        for (int i = 0; i < Items().Count(); ++i)
            if (TObject *data = Items().GetObject(i))
                itemData_.push_back(data);
    };
    // The capture copies the handler installed so far before this assignment replaces it, so that
    // handler still runs, and runs before the removed data is reported.
    Items().OnChange = [this, refill = Items().OnChange](TObject *Sender) {
        std::vector<TObject *> gone;
        gone.swap(itemData_);
        // Each item still present strikes out one entry, so an object held twice and removed once
        // is reported once: from A, B, A with A, B left, one A remains in gone.
        for (int i = 0; i < Items().Count() && !gone.empty(); ++i)
            if (auto it = std::find(gone.begin(), gone.end(), Items().GetObject(i)); it != gone.end())
                gone.erase(it);
        if (refill)
            refill(Sender);
        for (TObject *data : gone)
            DeleteItem(data);
    };
    RecordDefaults();
}

TRzCustomComboBox::~TRzCustomComboBox()
{
    // Both handlers use members of this class, which are destroyed before the base part; cleared
    // here, they cannot be called by a later change of the items.
    Items().OnChanging = nullptr;
    Items().OnChange = nullptr;
}

void TRzCustomComboBox::DeleteItem(TObject *Data)
{
    if (OnDeleteItem)
        OnDeleteItem(this, Data);
}

char TRzCustomComboBox::CasedChar(char Key) const
{
    switch (charCase_) {
    case RzCmboBx::ecUpperCase: return CodePage::AnsiUpperCase(Key);
    case RzCmboBx::ecLowerCase: return CodePage::AnsiLowerCase(Key);
    default: return Key;
    }
}

std::string TRzCustomComboBox::CasedText(std::string S) const
{
    switch (charCase_) {
    case RzCmboBx::ecUpperCase: return CodePage::Utf8UpperCaseAnsi(S);
    case RzCmboBx::ecLowerCase: return CodePage::Utf8LowerCaseAnsi(S);
    default: return S;
    }
}

void TRzCustomComboBox::SetCharCase(RzCmboBx::TEditCharCase Value)
{
    if (charCase_ == Value)
        return;
    charCase_ = Value;
    // Only these two styles hold text the user can edit; a drop-down list shows an item, which
    // keeps its own casing.
    if (Style() == StdCtrls::csDropDown || Style() == StdCtrls::csSimple) {
        const std::string cased = CasedText(Text());
        if (cased != Text())
            SetText(cased);
    }
}

void TRzCustomComboBox::SetReadOnly(bool Value)
{
    if (readOnly_ == Value)
        return;
    readOnly_ = Value;
    UpdateColors();
    UpdateBand();
    Invalidate();
}

void TRzCustomComboBox::SetFlatButtons(bool Value)
{
    if (flatButtons_ == Value)
        return;
    flatButtons_ = Value;
    UpdateBand();
    Invalidate();
}

// Flat buttons are drawn by the control; a read-only combo that can be typed into
// covers its button with its colour, so the list cannot be opened.
bool TRzCustomComboBox::PaintsDropButton() const
{
    // Read-only is decided first: a read-only drop-down list does not paint its button here even
    // when flatButtons_ is set.
    return readOnly_ ? Style() != StdCtrls::csDropDownList : flatButtons_;
}

int TRzCustomComboBox::BandRightExtra() const { return PaintsDropButton() ? RzEdit::DropButtonWidth : 0; }

TRect TRzCustomComboBox::DropButtonRect() const
{
    if (!PaintsDropButton())
        return TRect();
    // The button keeps 2 pixels clear of the right, top and bottom edges: in a control 100 wide
    // and 21 high it ends at x 98 and spans y 2 to 19.
    return TRect(Width() - 2 - RzEdit::DropButtonWidth, 2, Width() - 2, Height() - 2);
}

void TRzCustomComboBox::PaintNonClient(TCanvas &Canvas)
{
    TRzFramed<TComboBox>::PaintNonClient(Canvas);
    if (!FrameVisible() || UsesThemedFrame())
        RzCommon::PaintThreeDBevel(Canvas, Rect(0, 0, Width(), Height()), true);
    if (!PaintsDropButton())
        return;
    const TRect b = DropButtonRect();
    // Read-only replaces the button with a plain fill, so this has to come before the flat button
    // is drawn.
    if (readOnly_) {
        Canvas.Brush().SetStyle(Graphics::bsSolid);
        Canvas.Brush().SetColor(Color());
        Canvas.FillRect(b);
        return;
    }
    RzEdit::PaintDropButton(Canvas, b, true, InControl() || OverControl(), DroppedDown(), FlatButtonColor, Color(),
                            Enabled());
}

void TRzCustomComboBox::BandMouse(TMouseButton Button, bool Pressed, int X, int Y)
{
    if (!Pressed || Button != Controls::mbLeft || !Enabled() || readOnly_)
        return;
    const TRect b = DropButtonRect();
    // Across, only the button itself counts; downwards the full height does, including the 2 pixel
    // edges. Without a painted button the rectangle is empty and no X gets through.
    if (X < b.Left || X >= b.Right || Y < 0 || Y >= Height())
        return;
    // The focus is taken before the list opens, so the open list belongs to the focused control.
    if (CanFocus() && !Focused())
        SetFocus();
    SetDroppedDown(!DroppedDown());
}

void TRzCustomComboBox::UpdateMouseState(bool IsMouse, bool Value)
{
    TRzFramed<TComboBox>::UpdateMouseState(IsMouse, Value);
    // The flat button shows whether the control is hot; the open list keeps it pressed.
    if (flatButtons_ && !DroppedDown())
        InvalidateFrame();
}

void TRzCustomComboBox::DrawItemState(int Index, const TRect &Rect, TOwnerDrawState State)
{
    TCanvas &canvas = Canvas();
    canvas.Font().Assign(Font());
    canvas.Brush().SetStyle(Graphics::bsSolid);
    canvas.Brush().SetColor(Color());
    const bool selected = State.Contains(StdCtrls::odSelected);
    if (selected) {
        canvas.Brush().SetColor(clHighlight);
        canvas.Font().SetColor(clHighlightText);
    }
    // A negative index means there is no item to draw: the area gets a focus rectangle if
    // selected, otherwise just the background colour. ShowFocus applies only to real items.
    if (Index >= 0) {
        DrawItem(Index, Rect, State);
        if (selected && ShowFocus)
            canvas.DrawFocusRect(Rect);
    } else if (selected)
        canvas.DrawFocusRect(Rect);
    else
        canvas.FillRect(Rect);
}

int TRzCustomComboBox::FindItem(const std::string &S) const
{
    // The cast is needed only because Items() is not const; nothing is changed. The first match in
    // list order wins.
    auto &items = const_cast<TRzCustomComboBox *>(this)->Items();
    for (int i = 0; i < items.Count(); ++i)
        if (StartsWithNoCase(items.Get(i), S))
            return i;
    return -1;
}

void TRzCustomComboBox::SearchTimerExpired()
{
    // The period would otherwise repeat; one expiry is enough to make the next key begin a new
    // prefix.
    searchTimer_->Stop();
    search_.clear();
}

void TRzCustomComboBox::UserSelected()
{
    TComboBox::Click();
    Change();
}

void TRzCustomComboBox::SelectSearchMatch(const std::string &S)
{
    // The prefix is stored only after a match. With "Anna" in the list, "A" selects it, "Ax" beeps
    // and leaves search_ at "A", and a following "n" continues with "An".
    const int i = FindItem(S);
    if (i < 0) {
        InvalidKeyBeep();
        return;
    }
    SetItemIndex(i);
    search_ = S;
    UserSelected();
}

void TRzCustomComboBox::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TRzFramed<TComboBox>::KeyDown(Key, Shift);
    const bool editable = Style() != StdCtrls::csDropDownList;
    switch (Key) {
    case VK::END: case VK::HOME: case VK::LEFT: case VK::RIGHT:
        // Moving the caret in typed text: the completion goes on from the whole text.
        if (editable)
            search_ = Text();
        else
            search_.clear();
        break;
    // These keys move to another item or give up, so the typed prefix no longer describes what is
    // shown.
    case VK::ESCAPE: case VK::PRIOR: case VK::NEXT: case VK::UP: case VK::DOWN:
        search_.clear();
        break;
    default: break;
    }
    // Setting Key to 0 stops the keys that would change the item or the text; Home, End, Left and
    // Right pass, so the caret can still move.
    if (readOnly_ && (Key == VK::PRIOR || Key == VK::NEXT || Key == VK::UP || Key == VK::DOWN || Key == VK::DELETE_))
        Key = 0;
}

int TRzCustomComboBox::IndexOfText(const std::string &S) const
{
    auto &items = const_cast<TRzCustomComboBox *>(this)->Items();
    // Equal length together with a matching prefix means the whole text is equal, apart from case.
    for (int i = 0; i < items.Count(); ++i)
        if (items.Get(i).size() == S.size() && StartsWithNoCase(items.Get(i), S))
            return i;
    return -1;
}

// Shows the first item beginning with S and selects the part the user has not typed, so that the
// next key replaces it. For S "Be" and the item "Berlin" the selection starts at 2 and is 4 long.
// Returns false, with nothing changed, when no item matches.
bool TRzCustomComboBox::AutoCompleteMatch(const std::string &S)
{
    const int old = ItemIndex();
    const int i = FindItem(S);
    if (i < 0)
        return false;
    const std::string item = Items().Get(i);
    // Keeps the letters as typed and takes only the rest from the item: "be" and "Berlin" give
    // "berlin". The cut at S.size() relies on casing not altering the byte length.
    if (KeepSearchCase) {
        SetItemIndex(i);
        SetText(S + item.substr(S.size()));
    } else {
        // Going through -1 makes this a change even if item i was already current, as its text may
        // have been edited since.
        SetItemIndex(-1);
        SetItemIndex(i);
    }
    TComboBox::Click();
    Change();
    SetSel(CodePage::Utf16Length(S), CodePage::Utf16Length(item) - CodePage::Utf16Length(S));
    // A longer prefix that stays on the same item does not report the match again.
    if (ItemIndex() != old)
        Match();
    return true;
}

// Key set to 0 on return means the key has been dealt with here; otherwise it is left for the edit
// to carry out.
void TRzCustomComboBox::CompleteTyped(char &Key)
{
    SetBuiltInCompletion(false);
    // The caret and the selection count characters; the texts are UTF-8, so every
    // position becomes a byte offset before the texts are cut.
    const std::string text = Text();
    const int length = CodePage::Utf16Length(text);
    const int startPos = std::clamp(SelStart(), 0, length);
    const int endPos = std::clamp(startPos + SelLength(), startPos, length);
    const std::size_t start = CodePage::Utf8OffsetOf(text, startPos);
    const std::size_t end = CodePage::Utf8OffsetOf(text, endPos);
    // Backspace shortens the typed prefix, not the completed text. With "Berlin" shown, search_
    // "Ber" and "lin" selected, the caret is at 3, the end of the prefix, so "Be" remains and is
    // completed again to "Berlin" with "rlin" selected.
    if (Key == '\b') {
        std::string t = search_;
        if (t.empty()) {
            InvalidKeyBeep();
            return;
        }
        // The same character positions are converted again for t, because offsets computed for the
        // shown text apply only to that string.
        const std::size_t tStart = CodePage::Utf8OffsetOf(t, startPos);
        const std::size_t tEnd = CodePage::Utf8OffsetOf(t, endPos);
        if (startPos >= CodePage::Utf16Length(t))
            t.erase(CodePage::Utf8LastCharStart(t));
        else if (SelLength() > 0 && AllowEdit)
            t.erase(tStart, tEnd - tStart);
        else if (AllowEdit && startPos > 0) {
            // Stepping back one position and converting it to an offset removes the bytes of a
            // multi-byte character together.
            const std::size_t before = CodePage::Utf8OffsetOf(t, startPos - 1);
            t.erase(before, tStart - before);
        }
        search_ = t;
        // Nothing is left to search for, so the selection is dropped and the change reported;
        // completing an empty prefix would pick the first item instead.
        if (t.empty()) {
            Key = 0;
            SetItemIndex(-1);
            if (KeepSearchCase)
                SetText("");
            TComboBox::Click();
            Change();
            return;
        }
        // Without a match Key stays a backspace and the edit deletes for itself.
        if (AutoCompleteMatch(t))
            Key = 0;
        return;
    }
    if (static_cast<unsigned char>(Key) < 32)
        return;
    const std::string old = search_;
    const std::string ch = Controls::TypedText(Key);
    // The typed character replaces the selection. typed is the whole resulting text, while search_
    // stops behind the new character, since completion looks only at what precedes the caret.
    const std::string typed = text.substr(0, start) + ch + text.substr(end);
    search_ = text.substr(0, start) + ch;
    // Completion is tried only when no text follows the selection. In "Berlin" with "rlin"
    // selected, "r" searches for "Ber"; with the caret at 2 and no selection, "lin" and the rest
    // would be lost, so the key is simply inserted.
    if (end == text.size() && AutoCompleteMatch(search_)) {
        Key = 0;
        return;
    }
    // Without AllowEdit only text that begins an item is accepted; the old prefix comes back and
    // the key is swallowed.
    if (!AllowEdit) {
        InvalidKeyBeep();
        search_ = old;
        Key = 0;
        return;
    }
    search_ = typed;
}

void TRzCustomComboBox::KeyPress(char &Key)
{
    TRzFramed<TComboBox>::KeyPress(Key);
    // The inherited handling may already have consumed the key.
    if (Key == 0)
        return;
    if (readOnly_) {
        // Backspace and printable characters would edit the text; other control characters are let
        // through.
        if (Key == '\b' || static_cast<unsigned char>(Key) >= 32)
            Key = 0;
        return;
    }
    if (Style() != StdCtrls::csDropDownList) {
        if (static_cast<unsigned char>(Key) >= 32)
            Key = CasedChar(Key);
        // CompleteTyped may set Key to 0, so the original character is kept for DropDownOnKey.
        const char typed = Key;
        if (AutoComplete)
            CompleteTyped(Key);
        if (AutoDropDown)
            DropDownOnKey(typed);
        return;
    }
    // A drop-down list searches its items while the user keeps typing.
    const char typed = Key;
    if (Key == '\b') {
        Key = 0;
        if (search_.empty()) {
            InvalidKeyBeep(); // nothing to shorten: the selection stays
            return;
        }
        search_.erase(CodePage::Utf8LastCharStart(search_));
        if (!search_.empty())
            SelectSearchMatch(search_);
        else {
            // With the last character of the prefix gone, the selection returns to the first item.
            SetItemIndex(0);
            UserSelected();
        }
        return;
    }
    if (static_cast<unsigned char>(Key) >= 32) {
        const std::string t = search_ + Controls::TypedText(Key);
        // The key is consumed before the search, so the list's own keyboard search does not act on
        // it as well.
        Key = 0;
        SelectSearchMatch(t);
        // Every printable key restarts the wait, even one that found nothing; after 1500 ms
        // without another, the next key begins a new prefix.
        searchTimer_->Start(1500);
    }
    if (AutoDropDown)
        DropDownOnKey(typed);
}

void TRzCustomComboBox::DropDownOnKey(char Key)
{
    // Tab closes the list, while Backspace and Escape leave it as it is.
    if (Key == '\t')
        SetDroppedDown(false);
    else if (Key != '\b' && Key != '\x1b')
        SetDroppedDown(true);
}

void TRzCustomComboBox::CMExit()
{
    search_.clear();
    TRzFramed<TComboBox>::CMExit();
    // Only non-empty text in the csDropDown style is checked, and case is ignored, so "berlin"
    // counts as being in a list that has "Berlin".
    if (Style() == StdCtrls::csDropDown && !Text().empty() && IndexOfText(Text()) < 0)
        NotInList();
}

void TRzCustomComboBox::Match()
{
    if (OnMatch)
        OnMatch(this);
}

void TRzCustomComboBox::NotInList()
{
    if (OnNotInList)
        OnNotInList(this);
}

void TRzCustomComboBox::SelEndOk()
{
    if (OnSelEndOk)
        OnSelEndOk(this);
}

void TRzCustomComboBox::SelEndCancel()
{
    if (OnSelEndCancel)
        OnSelEndCancel(this);
}

void TRzCustomComboBox::Select()
{
    // Set before the handlers run and read by CloseUp, which tells a choice from a cancelled list
    // by it; DropDown clears it for each opening.
    selected_ = true;
    TRzFramed<TComboBox>::Select();
    SelEndOk();
}

void TRzCustomComboBox::DropDown()
{
    selected_ = false;
    TRzFramed<TComboBox>::DropDown();
    // A positive DropDownWidth is used as it is. Otherwise a widest item of 150 in a scrolling
    // list gives 150 + 17 + 8 = 175, raised to the control's width if that is larger.
    int w = DropDownWidth;
    if (w <= 0) {
        // The widest item, the scroll bar when the list scrolls, and a margin.
        TBitmap scratch(1, 1);
        TCanvas &c = scratch.Canvas();
        c.Font().Assign(Font());
        w = 0;
        for (int i = 0; i < Items().Count(); ++i)
            w = std::max(w, c.TextWidth(Items().Get(i)));
        if (Items().Count() > DropDownCount())
            w += 17;
        w = std::max(w + 8, Width());
    }
    actualDropDownWidth_ = w;
    SetDroppedWidth(w);
    InvalidateFrame();
}

void TRzCustomComboBox::CloseUp()
{
    TRzFramed<TComboBox>::CloseUp();
    if (!selected_)
        SelEndCancel();
    selected_ = false;
    Invalidate();
    InvalidateFrame();
}

bool TRzCustomComboBox::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    TRzFramed<TComboBox>::DoMouseWheelDown(Shift, MousePos);
    // Returning true marks the wheel as handled even when nothing moves, here and at the ends of
    // the list.
    if (readOnly_)
        return true;
    // The wheel stops at the last item.
    if (ItemIndex() + 1 < Items().Count()) {
        SetItemIndex(ItemIndex() + 1);
        UserSelected();
    }
    return true;
}

bool TRzCustomComboBox::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    TRzFramed<TComboBox>::DoMouseWheelUp(Shift, MousePos);
    if (readOnly_)
        return true;
    if (ItemIndex() < 1) {
        if (Items().Count() > 0)
            SetItemIndex(0);
    } else {
        SetItemIndex(ItemIndex() - 1);
        UserSelected();
    }
    return true;
}

// ============================================================ TRzComboBox

TRzComboBox::TRzComboBox(TComponent *AOwner) : TRzCustomComboBox(AOwner)
{
    // A new value list can change what the shown item stands for, so the current value is worked
    // out again.
    Values().OnChange = [this](TObject *) { ValuesChanged(); };
    RecordDefaults();
}

TRzComboBox::~TRzComboBox() { Values().OnChange = nullptr; }

std::string TRzComboBox::ValueAt(int Index) const
{
    auto *self = const_cast<TRzComboBox *>(this);
    // Values run parallel to the items and may be shorter or have gaps. With items "Red", "Green"
    // and the single value "R", index 0 gives "R", index 1 falls back to "Green" and index 5 gives
    // an empty string.
    if (Index >= 0 && Index < self->Values().Count() && !self->Values().Get(Index).empty())
        return self->Values().Get(Index);
    if (Index >= 0 && Index < self->Items().Count())
        return self->Items().Get(Index);
    return "";
}

int TRzComboBox::ShownIndex() const
{
    auto *self = const_cast<TRzComboBox *>(this);
    if (Style() != StdCtrls::csDropDown && Style() != StdCtrls::csSimple)
        return ItemIndex();
    // Where text can be typed, the text decides and not the item index, which may still point to
    // an item chosen earlier.
    const std::string t = Text();
    return t.empty() ? -1 : self->Items().IndexOf(t);
}

std::string TRzComboBox::GetValue() const
{
    auto *self = const_cast<TRzComboBox *>(this);
    const int i = ShownIndex();
    if (i >= 0 && i < self->Values().Count() && !self->Values().Get(i).empty())
        return self->Values().Get(i);
    // Text that matches no item, or an item without a value of its own, is its own value.
    return Text();
}

void TRzComboBox::SetValue(const std::string &V)
{
    // The first item with this value wins; if there is none, -1 clears the selection.
    int index = -1;
    for (int i = 0; i < Items().Count(); ++i)
        if (ValueAt(i) == V) {
            index = i;
            break;
        }
    // Compared with what the combo shows now, so a value chosen by the user in between
    // is never taken for the one written last.
    if (!forceSetValue_ && index == ShownIndex() && GetValue() == V) {
        currentValue_ = V;
        return;
    }
    {
        // While the flag is set, Change and Click return at once, so a value written by the
        // program is not reported as the user's choice.
        TFlagGuard setting(inSetValue_);
        SetItemIndex(index);
    }
    currentValue_ = V;
}

void TRzComboBox::ValuesChanged()
{
    // The forced flag gets past the shortcut in SetValue, which would otherwise see the shown item
    // unchanged. If "Red" is shown and its value becomes "R", GetValue already answers "R", and
    // this selects the item again and stores "R".
    TFlagGuard forced(forceSetValue_);
    SetValue(GetValue());
}

void TRzComboBox::Change()
{
    if (inSetValue_ || forceSetValue_)
        return;
    TRzCustomComboBox::Change();
    // Recorded after the inherited handling; with no item selected, the last recorded value stays.
    if (ItemIndex() >= 0)
        currentValue_ = ValueAt(ItemIndex());
}

void TRzComboBox::Click()
{
    if (inSetValue_)
        return;
    TRzCustomComboBox::Click();
    if (ItemIndex() >= 0)
        currentValue_ = ValueAt(ItemIndex());
}
