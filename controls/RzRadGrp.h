// Radio and check groups: group boxes that make one radio button or check box per line
// of their Items and lay them out in columns.
#pragma once

#include "controls/RzPanel.h"
#include "controls/RzRadChk.h"

#include "platform/Classes.h"

#include <functional>
#include <optional>
#include <string_view>
#include <memory>
#include <vector>

using TRzIndexChangingEvent = std::function<void(TObject *Sender, int NewIndex, bool &AllowChange)>;

// Lays the item controls of a group out in columns and passes the item styling down.
class TRzItemGroup : public TRzCustomGroupBox {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TStrings *Items READ ItemsObject WRITE SetItemsObject)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
    Q_PROPERTY(bool SpaceEvenly READ SpaceEvenly WRITE SetSpaceEvenly)
    Q_PROPERTY(int StartXPos READ StartXPos WRITE SetStartXPos)
    Q_PROPERTY(int StartYPos READ StartYPos WRITE SetStartYPos)
    Q_PROPERTY(int VerticalSpacing READ VerticalSpacing WRITE SetVerticalSpacing)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(TFont *ItemFont READ ItemFontObject WRITE SetItemFontObject)
    Q_PROPERTY(TColor ItemFrameColor READ ItemFrameColor WRITE SetItemFrameColor)
    Q_PROPERTY(bool ItemHotTrack READ ItemHotTrack WRITE SetItemHotTrack)
    Q_PROPERTY(TColor ItemHighlightColor READ ItemHighlightColor WRITE SetItemHighlightColor)
    Q_PROPERTY(TColor ItemHotTrackColor READ ItemHotTrackColor WRITE SetItemHotTrackColor)
    Q_PROPERTY(RzCommon::TRzHotTrackColorType ItemHotTrackColorType READ ItemHotTrackColorType WRITE SetItemHotTrackColorType)
    Q_PROPERTY(bool LightTextStyle READ LightTextStyle WRITE SetLightTextStyle)
    Q_PROPERTY(RzCommon::TTextStyle TextStyle READ TextStyle WRITE SetTextStyle)
    Q_PROPERTY(TColor TextHighlightColor READ TextHighlightColor WRITE SetTextHighlightColor)
    Q_PROPERTY(TColor TextShadowColor READ TextShadowColor WRITE SetTextShadowColor)
    Q_PROPERTY(int TextShadowDepth READ TextShadowDepth WRITE SetTextShadowDepth)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(TColor ReadOnlyColor READ ReadOnlyColor WRITE SetReadOnlyColor)
    Q_PROPERTY(bool ReadOnlyColorOnFocus READ ReadOnlyColorOnFocus WRITE SetReadOnlyColorOnFocus)
    Q_PROPERTY(TColor TransparentColor READ TransparentColor WRITE SetTransparentColor)
    Q_PROPERTY(TColor WinMaskColor READ WinMaskColor WRITE SetWinMaskColor)
    Q_PROPERTY(TImageList *CustomGlyphImages READ CustomGlyphImages WRITE SetCustomGlyphImages)
    Q_PROPERTY(bool UseCustomGlyphs READ UseCustomGlyphs WRITE SetUseCustomGlyphs)
    Q_PROPERTY(bool TabOnEnter MEMBER TabOnEnter)
public:
    explicit TRzItemGroup(TComponent *AOwner);
    ~TRzItemGroup() override;
    TStringList &Items() { return *items_; }
    TStrings *ItemsObject() const { return items_.get(); }
    void SetItemsObject(TStrings *Value)
    {
        if (Value)
            items_->Assign(Value);
    }
    int Columns() const { return columns_; }
    void SetColumns(int Value);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int Value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value);
    // Equal column widths instead of widths fitted to the captions.
    bool SpaceEvenly() const { return spaceEvenly_; }
    void SetSpaceEvenly(bool Value) { SetItemValue(spaceEvenly_, Value); }
    int StartXPos() const { return startXPos_; }
    void SetStartXPos(int Value) { SetItemValue(startXPos_, Value); }
    int StartYPos() const { return startYPos_; }
    void SetStartYPos(int Value) { SetItemValue(startYPos_, Value); }
    int VerticalSpacing() const { return verticalSpacing_; }
    void SetVerticalSpacing(int Value) { SetItemValue(verticalSpacing_, Value); }
    // The items' font: a copy of Font until it is changed on its own.
    TFont &ItemFont() { return *itemFont_; }
    TFont *ItemFontObject() const { return itemFont_.get(); }
    void SetItemFontObject(TFont *Value)
    {
        if (Value)
            itemFont_->Assign(*Value);
    }
    bool ItemHotTrack() const { return itemHotTrack_; }
    void SetItemHotTrack(bool Value) { SetItemValue(itemHotTrack_, Value); }
    TColor ItemFrameColor() const { return itemFrameColor_; }
    void SetItemFrameColor(TColor Value) { SetItemValue(itemFrameColor_, Value); }
    TColor ItemHighlightColor() const { return itemHighlightColor_; }
    void SetItemHighlightColor(TColor Value) { SetItemValue(itemHighlightColor_, Value); }
    TColor ItemHotTrackColor() const { return itemHotTrackColor_; }
    void SetItemHotTrackColor(TColor Value) { SetItemValue(itemHotTrackColor_, Value); }
    RzCommon::TRzHotTrackColorType ItemHotTrackColorType() const { return itemHotTrackColorType_; }
    void SetItemHotTrackColorType(RzCommon::TRzHotTrackColorType Value) { SetItemValue(itemHotTrackColorType_, Value); }
    RzCommon::TTextStyle TextStyle() const { return textStyle_; }
    void SetTextStyle(RzCommon::TTextStyle Value) { SetItemValue(textStyle_, Value); }
    bool LightTextStyle() const { return lightTextStyle_; }
    void SetLightTextStyle(bool Value) { SetItemValue(lightTextStyle_, Value); }
    TColor TextHighlightColor() const { return textHighlightColor_; }
    void SetTextHighlightColor(TColor Value) { SetItemValue(textHighlightColor_, Value); }
    TColor TextShadowColor() const { return textShadowColor_; }
    void SetTextShadowColor(TColor Value) { SetItemValue(textShadowColor_, Value); }
    int TextShadowDepth() const { return textShadowDepth_; }
    void SetTextShadowDepth(int Value) { SetItemValue(textShadowDepth_, Value); }
    TColor ReadOnlyColor() const { return readOnlyColor_; }
    void SetReadOnlyColor(TColor Value) { SetItemValue(readOnlyColor_, Value); }
    bool ReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }
    void SetReadOnlyColorOnFocus(bool Value) { SetItemValue(readOnlyColorOnFocus_, Value); }
    TColor TransparentColor() const { return transparentColor_; }
    void SetTransparentColor(TColor Value) { SetItemValue(transparentColor_, Value); }
    TColor WinMaskColor() const { return winMaskColor_; }
    void SetWinMaskColor(TColor Value) { SetItemValue(winMaskColor_, Value); }
    // Custom item glyphs, passed to every item: a strip of equal cells (6 for radio
    // items, 9 for check items) or an image list, which wins when it holds images.
    TBitmap &CustomGlyphs() { return *customGlyphs_; }
    void SetCustomGlyphs(const TBitmap &Value);
    TImageList *CustomGlyphImages() const { return customGlyphImages_; }
    void SetCustomGlyphImages(TImageList *Value);
    bool UseCustomGlyphs() const { return useCustomGlyphs_; }
    // Also sets the item glyph size from the sources.
    void SetUseCustomGlyphs(bool Value);
    int ItemGlyphWidth() const { return itemGlyphWidth_; }
    int ItemGlyphHeight() const { return itemGlyphHeight_; }
    virtual int ItemGlyphCount() const = 0;
    // The group box's scaling, then the item font of its own, the spacing, the row
    // height and the first item's offset.
    void ChangeScale(int M, int D) override;
    // Also the items' frame colour and their disabled colour, while the controller's frame
    // is shown.
    void ApplyFrameController() override;
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    TWinControl *GetButton(int Index) const;
    virtual void ArrangeButtons();
    // Whether the user may change the items.
    virtual bool CanEdit() const { return !ReadOnly(); }
    // Enter in the group or any of its items moves the focus on as Tab would.
    bool TabOnEnter = false;
    void KeyPress(char &Key) override;
    // A character typed into an item, after the item's own handling, goes on to the group;
    // Backspace and Space go nowhere in a group that cannot be edited.
    void ItemKeyPress(char &Key);
    // A key pressed in an item, after the item's own handling, goes on to the group.
    void ItemKeyDown(std::uint16_t &Key, TShiftState Shift)
    {
        if (Key != 0)
            KeyDown(Key, Shift);
    }

protected:
    virtual TWinControl *CreateButton() = 0;
    virtual void UpdateButtons();
    virtual void ItemsChanged() { UpdateButtons(); }
    void Resize() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void CMEnabledChanged() override;
    void CMFontChanged() override;
    // The item font is stored only once it was changed on its own.
    std::optional<bool> PropStored(std::string_view name) const override;
    // The items read with the window are made once it has loaded.
    void Loaded() override;
    // Reads the old "Flat" as ItemHotTrack.
    void DefineProperties(TFiler *Filer) override;
    // The styling of the group passed to one item.
    virtual void StyleButton(TWinControl *Button);
    template <typename T>
    void SetItemValue(T &Field, const T &Value)
    {
        if (!(Field == Value)) {
            Field = Value;
            ArrangeButtons();
        }
    }
    std::vector<TWinControl *> buttons_;
    bool updating_ = false;

private:
    std::unique_ptr<TStringList> items_;
    std::unique_ptr<TFont> itemFont_;
    bool customItemFont_ = false, copyingFont_ = false;
    int columns_ = 1;
    int itemHeight_ = 17;
    bool readOnly_ = false;
    bool spaceEvenly_ = false;
    int startXPos_ = 8, startYPos_ = 2, verticalSpacing_ = 3;
    bool itemHotTrack_ = false;
    TColor itemFrameColor_ = clBtnShadow, itemHighlightColor_ = clHighlight, itemHotTrackColor_ = 0x149BF0;
    RzCommon::TRzHotTrackColorType itemHotTrackColorType_ = RzCommon::htctActual;
    RzCommon::TTextStyle textStyle_ = RzCommon::tsNormal;
    bool lightTextStyle_ = false;
    TColor textHighlightColor_ = clBtnHighlight, textShadowColor_ = clBtnShadow;
    int textShadowDepth_ = 2;
    TColor readOnlyColor_ = clInfoBk;
    bool readOnlyColorOnFocus_ = false;
    TColor transparentColor_ = 0x008080, winMaskColor_ = 0x00FF00;
    std::unique_ptr<TBitmap> customGlyphs_;
    TImageList *customGlyphImages_ = nullptr;
    TChangeLink imagesLink_;
    bool useCustomGlyphs_ = false;
    int itemGlyphWidth_ = 13, itemGlyphHeight_ = 13;
};

// The radio item of a radio group: the arrow keys move the selection through the
// visible items of its group.
class TRzGroupButton : public TRzRadioButton {
public:
    explicit TRzGroupButton(TRzItemGroup *Group) : TRzRadioButton(Group), group_(Group) {}
    void PerformClick() override;

protected:
    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void KeyPress(char &Key) override;
    // The item's accelerator does nothing while the group cannot be edited.
    bool CMDialogChar(char Key) override;

private:
    TRzItemGroup *group_;
};

// The check item of a check group.
class TRzGroupCheck : public TRzCheckBox {
public:
    explicit TRzGroupCheck(TRzItemGroup *Group) : TRzCheckBox(Group), group_(Group) {}
    void PerformClick() override;

protected:
    void KeyPress(char &Key) override;
    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;

private:
    TRzItemGroup *group_;
};

class TRzCustomRadioGroup : public TRzItemGroup {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
public:
    explicit TRzCustomRadioGroup(TComponent *AOwner);
    ~TRzCustomRadioGroup() override;
    // -1 when no item is selected.
    int ItemIndex() const { return itemIndex_; }
    // Clamped to -1..count-1; asks OnChanging first, then checks the new item and fires
    // OnClick as a selection by the user does. The focus stays where it is.
    virtual void SetItemIndex(int Value);
    TRzIndexChangingEvent OnChanging;
    TRzRadioButton *Button(int Index) const { return static_cast<TRzRadioButton *>(GetButton(Index)); }
    int ItemGlyphCount() const override { return 6; }

protected:
    virtual bool CanChange(int NewIndex);
    TWinControl *CreateButton() override;
    void UpdateButtons() override;
    void ItemsChanged() override;
    // An item was checked by the user.
    virtual void ItemClicked(int Index);
    int itemIndex_ = -1;
};

class TRzCustomCheckGroup : public TRzItemGroup {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)
public:
    explicit TRzCustomCheckGroup(TComponent *AOwner);
    ~TRzCustomCheckGroup() override;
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
    int ItemGlyphCount() const override { return 9; }

protected:
    TWinControl *CreateButton() override;
    virtual void Change(int Index, TCheckBoxState NewState);
    // Applies the stored item states through each item's State, so OnChange tells them.
    void Loaded() override;
    // "CheckStates": the State of each item (0, 1, 2) in order, written when there are items.
    void DefineProperties(TFiler *Filer) override;

private:
    bool allowGrayed_ = false;
    std::vector<int> pendingStates_;
};

class TRzRadioGroup : public TRzCustomRadioGroup {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRzRadioGroup(TComponent *AOwner);
};

class TRzCheckGroup : public TRzCustomCheckGroup {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRzCheckGroup(TComponent *AOwner);
};
