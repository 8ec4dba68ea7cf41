/*
 * Keeps one child button for each line of a string list and lays the visible ones out in columns,
 * filled top to bottom. A change to the list runs ItemsChanged, UpdateButtons and ArrangeButtons
 * in turn; the last also restyles each visible button, so most setters only store a value and
 * rearrange. While the form loads, no buttons are made; Loaded then creates them and applies the
 * stored selection or check states. The shared updating_ flag mutes the buttons' click handlers
 * while the group itself sets captions or the radio selection. Buttons pass keys back to their
 * group and ask its CanEdit before a click.
 */
#include "controls/RzRadGrp.h"
#include "platform/widgets/LayoutScale.h"

#include "platform/graphics/Graphics.h"

#include <algorithm>

using namespace RzCommon;
using namespace Graphics;
using namespace Controls;

// ============================================================ TRzItemGroup

using RzRadChk::HoldsGlyphImages;

TRzItemGroup::TRzItemGroup(TComponent *AOwner)
    : TRzCustomGroupBox(AOwner), items_(std::make_unique<TStringList>()), itemFont_(std::make_unique<TFont>()),
      customGlyphs_(std::make_unique<TBitmap>())
{
    imagesLink_.OnChange = [this] { SetUseCustomGlyphs(HoldsGlyphImages(customGlyphImages_)); };
    SetControlStyle(ControlStyle() - TControlStyle{Controls::csReplicatable});
    items_->OnChange = [this](TObject *) {
        if (!IsLoading())
            ItemsChanged();
    };
    // Copied before the handler below is attached, so that this first copy cannot mark the item
    // font as changed on its own.
    itemFont_->Assign(Font());
    itemFont_->OnChange = [this](TObject *) {
        if (copyingFont_)
            return;
        customItemFont_ = true;
        // The row height follows the new font and replaces a height set earlier.
        SetItemHeight(TextMetricHeight(*itemFont_));
        ArrangeButtons();
        Invalidate();
    };
    RecordDefaults();
}

TRzItemGroup::~TRzItemGroup()
{
    // Both handlers capture this, so they are detached before the members and the base class are
    // torn down.
    items_->OnChange = nullptr;
    itemFont_->OnChange = nullptr;
}

void TRzItemGroup::SetReadOnly(bool Value) { SetItemValue(readOnly_, Value); }

void TRzItemGroup::SetCustomGlyphs(const TBitmap &Value)
{
    customGlyphs_->Assign(Value);
    SetUseCustomGlyphs(!customGlyphs_->Empty());
    Invalidate();
}

void TRzItemGroup::SetCustomGlyphImages(TImageList *Value)
{
    if (RzRadChk::ChangeGlyphImages(this, imagesLink_, customGlyphImages_, Value))
        SetUseCustomGlyphs(HoldsGlyphImages(customGlyphImages_));
}

// There is no early return for an unchanged flag: callers also come here to measure the glyphs
// again after the bitmap or image list changed. The width goes into the fitted column widths, and
// ArrangeButtons hands the flag to the visible items.
void TRzItemGroup::SetUseCustomGlyphs(bool Value)
{
    useCustomGlyphs_ = Value;
    const TSize size = RzRadChk::CustomGlyphSize(Value, customGlyphImages_, *customGlyphs_, ItemGlyphCount());
    itemGlyphWidth_ = size.cx;
    itemGlyphHeight_ = size.cy;
    ArrangeButtons();
}

void TRzItemGroup::Notification(TComponent *AComponent, TOperation Operation)
{
    TRzCustomGroupBox::Notification(AComponent, Operation);
    // the list drops the link itself as it goes
    if (Operation == TOperation::opRemove && AComponent == customGlyphImages_) {
        customGlyphImages_ = nullptr;
        // Done for all buttons directly, because ArrangeButtons styles only the visible ones and a
        // hidden item would keep its pointer to the list being removed.
        for (TWinControl *b : buttons_)
            static_cast<TRzCustomGlyphButton *>(b)->SetCustomGlyphImages(nullptr);
        // The bitmap strip takes over from the lost image list, if there is one.
        SetUseCustomGlyphs(!customGlyphs_->Empty());
    }
}

void TRzItemGroup::ApplyFrameController()
{
    TRzFrameController *fc = FrameController();
    // Without a controller, or with its frame hidden, even the base class's part is skipped.
    if (!fc || !fc->FrameVisible())
        return;
    TRzCustomGroupBox::ApplyFrameController();
    SetItemFrameColor(fc->FrameColor());
    // The group has no field for the disabled colour and StyleButton does not set it, so it goes
    // straight to the buttons.
    for (TWinControl *b : buttons_)
        static_cast<TRzCustomGlyphButton *>(b)->SetDisabledColor(fc->DisabledColor());
}

void TRzItemGroup::ChangeScale(int M, int D)
{
    TRzCustomGroupBox::ChangeScale(M, D);
    if (D == 0)
        return;
    // The row height is scaled once: a new item font would otherwise set it from the
    // scaled font and the scaling would then apply a second time.
    const int itemHeight = itemHeight_;
    // Only a font of its own is scaled here; one that follows Font is copied again in
    // CMFontChanged.
    if (customItemFont_ && LayoutScale::ScalingFonts())
        itemFont_->SetSize(Graphics::MulDiv(itemFont_->Size(), M, D));
    // The fields are written without their setters, so the single ArrangeButtons at the end covers
    // them together. At 120/96 a row height of 17 becomes 21, and it never drops below 1.
    verticalSpacing_ = Graphics::MulDiv(verticalSpacing_, M, D);
    itemHeight_ = std::max(1, Graphics::MulDiv(itemHeight, M, D));
    startYPos_ = Graphics::MulDiv(startYPos_, M, D);
    startXPos_ = Graphics::MulDiv(startXPos_, M, D);
    ArrangeButtons();
}

void TRzItemGroup::CMFontChanged()
{
    TRzCustomGroupBox::CMFontChanged();
    if (!customItemFont_) {
        // The flag makes the font's OnChange return at once; otherwise this copy would count as a
        // change by the user and the items would stop following Font. The row height therefore
        // stays as it is.
        copyingFont_ = true;
        itemFont_->Assign(Font());
        copyingFont_ = false;
        ArrangeButtons();
    }
    Invalidate();
}

TWinControl *TRzItemGroup::GetButton(int Index) const
{
    SysUtils::CheckIndex(Index, 0, static_cast<long long>(buttons_.size()) - 1);
    return buttons_[static_cast<size_t>(Index)];
}

void TRzItemGroup::SetColumns(int Value)
{
    // ArrangeButtons divides by columns_, so it must never be 0. A value of 0 becomes 1 and 40
    // becomes 16.
    Value = std::clamp(Value, 1, 16);
    if (columns_ == Value)
        return;
    columns_ = Value;
    ArrangeButtons();
    Invalidate();
}

void TRzItemGroup::SetItemHeight(int Value)
{
    if (itemHeight_ == Value)
        return;
    itemHeight_ = std::max(1, Value);
    ArrangeButtons();
}

// Buttons belong to positions, not to texts. When A is removed from A, B, C, the third button is
// deleted and the first two take the captions B and C, so whatever else a button holds stays with
// its index.
void TRzItemGroup::UpdateButtons()
{
    const int n = items_->Count();
    while (static_cast<int>(buttons_.size()) < n) {
        TWinControl *b = CreateButton();
        b->SetParent(this);
        b->SetEnabled(Enabled());
        // an item shows hints only when it is given one of its own
        b->SetParentShowHint(false);
        buttons_.push_back(b);
    }
    while (static_cast<int>(buttons_.size()) > n) {
        delete buttons_.back();
        buttons_.pop_back();
    }
    updating_ = true;
    for (int i = 0; i < n; ++i)
        buttons_[static_cast<size_t>(i)]->SetCaption(items_->Get(i));
    updating_ = false;
    ArrangeButtons();
    Invalidate();
}

// The casts here and elsewhere need CreateButton to return a descendant of TRzCustomGlyphButton. A
// hidden item gets the current styling at the first layout after it is shown.
void TRzItemGroup::StyleButton(TWinControl *Button)
{
    auto *b = static_cast<TRzCustomGlyphButton *>(Button);
    b->Font().Assign(*itemFont_);
    b->SetTextStyle(textStyle_);
    b->SetTransparent(Transparent());
    b->SetFrameColor(itemFrameColor_);
    b->SetHotTrack(itemHotTrack_);
    b->SetHighlightColor(itemHighlightColor_);
    b->SetHotTrackColor(itemHotTrackColor_);
    b->SetHotTrackColorType(itemHotTrackColorType_);
    b->SetLightTextStyle(lightTextStyle_);
    b->SetTextHighlightColor(textHighlightColor_);
    b->SetTextShadowColor(textShadowColor_);
    b->SetTextShadowDepth(textShadowDepth_);
    b->SetReadOnly(readOnly_);
    b->SetReadOnlyColor(readOnlyColor_);
    b->SetReadOnlyColorOnFocus(readOnlyColorOnFocus_);
    b->SetTransparentColor(transparentColor_);
    b->SetWinMaskColor(winMaskColor_);
    if (!customGlyphs_->Empty())
        b->SetCustomGlyphs(*customGlyphs_);
    b->SetCustomGlyphImages(customGlyphImages_);
    b->SetUseCustomGlyphs(useCustomGlyphs_);
}

std::optional<bool> TRzItemGroup::PropStored(std::string_view name) const
{
    if (name == "ItemFont")
        return customItemFont_;
    if (name == "ItemHeight")
        return true;
    return TRzCustomGroupBox::PropStored(name);
}

void TRzItemGroup::Loaded()
{
    // The base class goes first: ArrangeButtons does nothing as long as IsLoading() is true.
    TRzCustomGroupBox::Loaded();
    ItemsChanged();
}

void TRzItemGroup::DefineProperties(TFiler *Filer)
{
    TRzCustomGroupBox::DefineProperties(Filer);
    // No writer is given, so the old name is read but not written again.
    Filer->DefineProperty("Flat", [this](TReader &R) { SetItemHotTrack(R.ReadBoolean()); }, nullptr, false);
}

void TRzItemGroup::ArrangeButtons()
{
    if (IsLoading() || buttons_.empty())
        return;
    std::vector<TWinControl *> visible;
    for (TWinControl *b : buttons_)
        if (b->Visible())
            visible.push_back(b);
    const int v = static_cast<int>(visible.size());
    if (v == 0)
        return;
    // Rounded up: 7 items in 3 columns give 3 rows, and item 4, counted from 0, lands in column 1,
    // row 1. Rounding up also keeps i / rows below columns_. With 4 items in 3 columns there are 2
    // rows and the last column stays empty.
    const int rows = (v + columns_ - 1) / columns_;
    TRect c(0, 0, Width(), Height());
    AdjustClientRect(c);
    const int y0 = startYPos_ + c.Top;
    // Column widths: equal, or fitted to the widest caption of each column.
    const int evenWidth = (Width() - startXPos_ - 2 * BorderWidth() - 10) / columns_;
    std::vector<int> widths(static_cast<size_t>(columns_), 0);
    if (!spaceEvenly_) {
        // The tiny bitmap only lends a canvas for measuring; DT_CALCRECT draws nothing.
        TBitmap bmp(1, 1);
        bmp.Canvas().Font().Assign(*itemFont_);
        for (int i = 0; i < v; ++i) {
            TRect r = c;
            // DT_NOPREFIX would measure accelerator marks as ordinary characters, so they are
            // stripped first. An empty caption is measured as one space.
            std::string caption = StripAccelerators(SysUtils::Trim(visible[static_cast<size_t>(i)]->Caption()));
            DrawTextIn(bmp.Canvas(), caption.empty() ? std::string(" ") : caption, r,
                       GDI::DT_CALCRECT | GDI::DT_EXPANDTABS | GDI::DT_NOPREFIX);
            int &w = widths[static_cast<size_t>(i / rows)];
            // A caption 50 wide with a 13 wide glyph needs 75. The button itself is later made 4
            // narrower, which leaves a gap before the next column.
            w = std::max(w, r.Width() + itemGlyphWidth_ + 12);
        }
    }
    int x0 = 0;
    std::vector<int> columnLeft(static_cast<size_t>(columns_), 0);
    for (int k = 0; k < columns_; ++k) {
        columnLeft[static_cast<size_t>(k)] = x0;
        x0 += widths[static_cast<size_t>(k)];
    }
    for (int i = 0; i < v; ++i) {
        TWinControl *b = visible[static_cast<size_t>(i)];
        const int k = i / rows, row = i % rows;
        // With a row height of 17 and a spacing of 3, row 2 starts 40 below y0.
        const int top = row * (itemHeight_ + verticalSpacing_) + y0;
        StyleButton(b);
        auto *g = static_cast<TRzCustomGlyphButton *>(b);
        g->SetAutoSize(false);
        if (spaceEvenly_)
            b->SetBounds(k * evenWidth + BorderWidth() + startXPos_, top, evenWidth, itemHeight_);
        else
            b->SetBounds(columnLeft[static_cast<size_t>(k)] + BorderWidth() + startXPos_, top,
                         widths[static_cast<size_t>(k)] - 4, itemHeight_);
    }
}

void TRzItemGroup::Resize()
{
    TRzCustomGroupBox::Resize();
    ArrangeButtons();
}

void TRzItemGroup::CMEnabledChanged()
{
    TRzCustomGroupBox::CMEnabledChanged();
    // Every item takes the group's state, including one whose own state was set through
    // SetItemEnabled.
    for (TWinControl *b : buttons_)
        b->SetEnabled(Enabled());
}

// ============================================================ TRzCustomRadioGroup

TRzCustomRadioGroup::TRzCustomRadioGroup(TComponent *AOwner) : TRzItemGroup(AOwner) { RecordDefaults(); }
TRzCustomRadioGroup::~TRzCustomRadioGroup() = default;

TWinControl *TRzCustomRadioGroup::CreateButton()
{
    auto *b = new TRzGroupButton(this);
    b->SetAlignmentVertical(avCenter);
    b->OnClick = [this, b](TObject *) {
        // Skips changes made by the group itself and the event of a button that has just lost its
        // check.
        if (updating_ || !b->Checked())
            return;
        // A button that is not yet in buttons_, as while UpdateButtons sets it up, is not found
        // and its click is dropped.
        const auto it = std::find(buttons_.begin(), buttons_.end(), b);
        if (it != buttons_.end())
            ItemClicked(static_cast<int>(it - buttons_.begin()));
    };
    return b;
}

// The handler runs while itemIndex_ still holds the old selection. Without a handler the change is
// allowed.
bool TRzCustomRadioGroup::CanChange(int NewIndex)
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, NewIndex, allow);
    return allow;
}

// The clicked button is already checked when this runs, so a refusal has to undo the display,
// while itemIndex_ has not moved yet. Clicking the selected item again raises no event.
void TRzCustomRadioGroup::ItemClicked(int Index)
{
    if (Index == itemIndex_)
        return;
    if (CanEdit() && CanChange(Index)) {
        itemIndex_ = Index;
        Click();
        return;
    }
    // Refused: the old selection comes back.
    updating_ = true;
    // With no earlier selection there is no other item to check, so the clicked one is cleared
    // itself.
    if (itemIndex_ < 0)
        Button(Index)->SetChecked(false);
    else
        Button(itemIndex_)->SetChecked(true);
    updating_ = false;
}

void TRzCustomRadioGroup::SetItemIndex(int Value)
{
    // The buttons do not exist yet, so the raw index is kept; ItemsChanged limits it to the last
    // item and UpdateButtons checks that button.
    if (IsLoading()) {
        itemIndex_ = Value;
        return;
    }
    // With 3 items, 7 becomes 2 and -5 becomes -1; with no items only -1 is left.
    Value = std::clamp(Value, -1, ButtonCount() - 1);
    if (Value == itemIndex_)
        return;
    // CanEdit is not asked: read-only stops the user, not the program.
    if (!CanChange(Value))
        return;
    // Muted so that the two check changes do not come back through ItemClicked; the one Click()
    // below reports the selection.
    updating_ = true;
    if (itemIndex_ >= 0)
        Button(itemIndex_)->SetChecked(false);
    itemIndex_ = Value;
    if (Value >= 0)
        Button(Value)->SetChecked(true);
    updating_ = false;
    Click();
}

void TRzCustomRadioGroup::UpdateButtons()
{
    TRzItemGroup::UpdateButtons();
    // The base method has cleared the flag again, so it is raised anew. The selection stays with
    // its index even when the texts have moved.
    updating_ = true;
    for (int i = 0; i < ButtonCount(); ++i)
        Button(i)->SetChecked(i == itemIndex_);
    updating_ = false;
}

void TRzCustomRadioGroup::ItemsChanged()
{
    // Must come before the base call, which checks the button at itemIndex_. Index 4 with 3 lines
    // left becomes 2, and an empty list gives -1. Neither OnChanging nor Click() is called for
    // this.
    if (itemIndex_ >= Items().Count())
        itemIndex_ = Items().Count() - 1;
    TRzItemGroup::ItemsChanged();
}

// ============================================================ TRzCustomCheckGroup

TRzCustomCheckGroup::TRzCustomCheckGroup(TComponent *AOwner) : TRzItemGroup(AOwner) { RecordDefaults(); }
TRzCustomCheckGroup::~TRzCustomCheckGroup() = default;

TWinControl *TRzCustomCheckGroup::CreateButton()
{
    auto *b = new TRzGroupCheck(this);
    b->SetAlignmentVertical(avCenter);
    // StyleButton does not pass this setting, so a new button gets it here and existing ones
    // through SetAllowGrayed.
    b->SetAllowGrayed(allowGrayed_);
    b->OnClick = [this, b](TObject *) {
        if (updating_)
            return;
        const auto it = std::find(buttons_.begin(), buttons_.end(), b);
        if (it != buttons_.end())
            Change(static_cast<int>(it - buttons_.begin()), b->State());
    };
    return b;
}

void TRzCustomCheckGroup::Change(int Index, TCheckBoxState NewState)
{
    if (OnChange)
        OnChange(this, Index, NewState);
}

bool TRzCustomCheckGroup::ItemChecked(int Index) const { return static_cast<TRzCheckBox *>(GetButton(Index))->Checked(); }
// updating_ is not raised, so a change made by the program reaches OnChange just like a click.
void TRzCustomCheckGroup::SetItemChecked(int Index, bool Value) { Button(Index)->SetChecked(Value); }
bool TRzCustomCheckGroup::ItemEnabled(int Index) const { return GetButton(Index)->Enabled(); }
void TRzCustomCheckGroup::SetItemEnabled(int Index, bool Value) { Button(Index)->SetEnabled(Value); }
TCheckBoxState TRzCustomCheckGroup::ItemState(int Index) const { return static_cast<TRzCheckBox *>(GetButton(Index))->State(); }
void TRzCustomCheckGroup::SetItemState(int Index, TCheckBoxState Value) { Button(Index)->SetState(Value); }

void TRzCustomCheckGroup::DefineProperties(TFiler *Filer)
{
    TRzItemGroup::DefineProperties(Filer);
    Filer->DefineProperty(
        "CheckStates",
        [this](TReader &R) {
            // The states are only collected here, since the buttons are not made until Loaded.
            pendingStates_.clear();
            R.ReadListBegin();
            while (!R.EndOfList()) {
                const std::int64_t v = R.ReadInteger();
                // A state that is none of the three is read as unchecked.
                pendingStates_.push_back(v >= 0 && v <= 2 ? static_cast<int>(v) : 0);
            }
            R.ReadListEnd();
        },
        [this](TWriter &W) {
            W.WriteListBegin();
            for (int i = 0; i < ButtonCount(); ++i)
                W.WriteInteger(static_cast<int>(ItemState(i)));
            W.WriteListEnd();
        },
        ButtonCount() > 0);
}

void TRzCustomCheckGroup::Loaded()
{
    // Creates the buttons that the states below are set on.
    TRzItemGroup::Loaded();
    // Taken into a local list so that pendingStates_ is already empty when OnChange handlers run.
    // Of 5 states for 3 items the first 3 are used; with 2 states the third item keeps its
    // default.
    const std::vector<int> states = std::move(pendingStates_);
    pendingStates_.clear();
    for (int i = 0; i < static_cast<int>(states.size()) && i < ButtonCount(); ++i)
        SetItemState(i, static_cast<TCheckBoxState>(states[static_cast<size_t>(i)]));
}

void TRzCustomCheckGroup::SetAllowGrayed(bool Value)
{
    allowGrayed_ = Value;
    for (int i = 0; i < ButtonCount(); ++i)
        Button(i)->SetAllowGrayed(Value);
}

// ============================================================ items

void TRzItemGroup::KeyPress(char &Key)
{
    if (TabOnEnter && RzCommon::MoveFocusOnEnter(this, Key))
        return;
    TRzCustomGroupBox::KeyPress(Key);
}

void TRzItemGroup::ItemKeyPress(char &Key)
{
    // Key is a reference, so clearing it also cancels the character for the caller.
    if ((Key == '\b' || Key == ' ') && !CanEdit())
        Key = 0;
    if (Key != 0)
        KeyPress(Key);
}

void TRzGroupButton::KeyPress(char &Key)
{
    TRzRadioButton::KeyPress(Key);
    group_->ItemKeyPress(Key);
}

bool TRzGroupButton::CMDialogChar(char Key)
{
    return group_->CanEdit() && TRzRadioButton::CMDialogChar(Key);
}

void TRzGroupCheck::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TRzCheckBox::KeyDown(Key, Shift);
    group_->ItemKeyDown(Key, Shift);
}

void TRzGroupCheck::KeyPress(char &Key)
{
    TRzCheckBox::KeyPress(Key);
    group_->ItemKeyPress(Key);
}

void TRzGroupButton::PerformClick()
{
    if (group_->CanEdit())
        TRzRadioButton::PerformClick();
}

void TRzGroupButton::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    constexpr std::uint16_t Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
    if (Key != Left && Key != Up && Key != Right && Key != Down) {
        TRzRadioButton::KeyDown(Key, Shift);
        group_->ItemKeyDown(Key, Shift);
        return;
    }
    const std::uint16_t key = Key;
    // Arrow keys are used up even in a read-only group, so neither the base class nor the group
    // sees them.
    Key = 0;
    if (!group_->CanEdit())
        return;
    std::vector<TRzGroupButton *> visible;
    for (int i = 0; i < group_->ButtonCount(); ++i)
        if (auto *b = dynamic_cast<TRzGroupButton *>(group_->GetButton(i)); b && b->Visible())
            visible.push_back(b);
    const int n = static_cast<int>(visible.size());
    // With a single visible item there is nowhere to move.
    if (n < 2)
        return;
    const int at = static_cast<int>(std::find(visible.begin(), visible.end(), this) - visible.begin());
    const int step = key == Left || key == Up ? -1 : 1;
    // Adding n before the second remainder wraps negative values: with 3 items, going left from 0
    // gives 2, and going right from 2 gives 0.
    TRzGroupButton *next = visible[static_cast<size_t>(((at + step) % n + n) % n)];
    if (next->CanFocus())
        next->SetFocus();
    // The qualified call goes past the CanEdit test in the override, which was already made above.
    // The click then reaches ItemClicked, where OnChanging can still refuse it.
    next->TRzRadioButton::PerformClick();
}

void TRzGroupCheck::PerformClick()
{
    // Only clicks are held back; SetItemChecked and SetItemState do not pass through here.
    if (group_->CanEdit())
        TRzCheckBox::PerformClick();
}

// Each level records again, because the base constructors ran before the object was a
// TRzRadioGroup.
TRzRadioGroup::TRzRadioGroup(TComponent *AOwner) : TRzCustomRadioGroup(AOwner) { RecordDefaults(); }

TRzCheckGroup::TRzCheckGroup(TComponent *AOwner) : TRzCustomCheckGroup(AOwner) { RecordDefaults(); }
