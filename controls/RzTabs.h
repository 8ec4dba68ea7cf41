// Owner-drawn tabs: a band of tabs in one or more rows along one side of a framed card,
// in six shapes, four orientations and both running directions, with hot tracking,
// scrolling of a single row that does not fit, band buttons, and the page control whose
// tabs show and hide the pages of a window. With every tab hidden the page control is a
// frame whose shown page the program chooses by index.
//
// Geometry is worked out in logical band coordinates (the band on top, x along it, y
// across it with the outer edge at 0) and mapped to the client area for the actual
// orientation, running direction and scroll position.
#pragma once

#include "controls/RzCommon.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/Controls.h"
#include "platform/rtl/SysUtils.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TRzRepeatTimer;

class TImageList;
class TRzPageControl;
class TRzCustomTabControl;
class TRzTabScroller;
class TRzTabControlCloseButton;
class TRzTabMenuButton;
class TRzActiveTabCloseButton;
class TPopupMenu;

namespace RzTabs {
Q_NAMESPACE
enum TRzTabStyle { tsSingleSlant, tsDoubleSlant, tsCutCorner, tsRoundCorners, tsBackSlant, tsSquareCorners };
Q_ENUM_NS(TRzTabStyle)
// The styles whose tab corners are drawn round or square, and reserve room for them.
inline bool IsRoundedStyle(TRzTabStyle S) { return S == tsRoundCorners || S == tsSquareCorners; }
enum TRzTabOrientation { toTop, toLeft, toBottom, toRight };
Q_ENUM_NS(TRzTabOrientation)
enum TRzTabSequence { tsStandard, tsReverse };
Q_ENUM_NS(TRzTabSequence)
enum TRzTabHotTrackStyle { htsTab, htsText, htsTabBar };
Q_ENUM_NS(TRzTabHotTrackStyle)
enum TRzTabHotTrackColorSource { htcsTabColor, htcsHotTrackColorProp };
Q_ENUM_NS(TRzTabHotTrackColorSource)
enum TRzHorizontalAlignment { haLeft, haCenter, haRight };
Q_ENUM_NS(TRzHorizontalAlignment)
enum TRzVerticalAlignment { vaTop, vaCenter, vaBottom };
Q_ENUM_NS(TRzVerticalAlignment)
enum TRzImagePosition { ipLeft, ipTop, ipRight, ipBottom, ipBack, ipStretch };
Q_ENUM_NS(TRzImagePosition)
enum TRzTextStyle { tsHotTrack, tsSelected, tsUnselected, tsDisabled };
Q_ENUM_NS(TRzTextStyle)
} // namespace RzTabs

namespace RzTabs {
// A caption's lines (split at CR LF); an empty caption has none.
std::vector<std::string> CaptionLines(const std::string &S);
// The face shared by the band buttons: shaded or flat in the control's ButtonColor,
// lighter when hot and darker when down, framed in FrameColor.
void PaintBandButtonFace(TCanvas &Canvas, const TRect &R, const TRzCustomTabControl &TabControl, bool Enabled,
                         TColor FrameColor, bool Hot, bool Down);
} // namespace RzTabs

using TRzTabChangingEvent = std::function<void(TObject *Sender, int NewIndex, bool &AllowChange)>;
using TRzTabCloseEvent = std::function<void(TObject *Sender, bool &AllowClose)>;
using TRzTabDraggingEvent = std::function<void(TObject *Sender, int TabIndex, bool &AllowDrag)>;
using TRzTabOrderChangeEvent = std::function<void(TObject *Sender, int OldIndex, int NewIndex)>;
using TRzGetTextColorEvent =
    std::function<void(TObject *Sender, int ATabIndex, RzTabs::TRzTextStyle AStyle, TColor &AColor, bool &Handled)>;
using TRzPaintBackgroundEvent =
    std::function<void(TObject *Sender, TCanvas &ACanvas, const TRect &ARect, bool &Handled)>;
using TRzPaintCardBackgroundEvent =
    std::function<void(TObject *Sender, TCanvas &ACanvas, int ARow, const TRect &ARect, bool &Handled)>;
using TRzPaintTabBackgroundEvent =
    std::function<void(TObject *Sender, TCanvas &ACanvas, int ATabIndex, const TRect &ARect, bool &Handled)>;

class ERzTabControlError : public SysUtils::Exception {
public:
    using SysUtils::Exception::Exception;
};

// One tab. TabRect and Row are written by the layout.
class TRzTabData : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
public:
    std::string Caption;
    TColor Color = clBtnFace;
    int DisabledIndex = -1;
    bool Enabled = true;
    std::string Hint;
    int ImageIndex = -1;
    TRect TabRect;
    bool Visible = true;
    int Row = 0;
    // From another tab: everything but TabRect and Row.
    void Assign(TPersistent *Source) override;
};

// The tabs of a control; owns them.
class TRzTabDataList : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TRzTabData *Items(int Index) const;
    void SetItem(int Index, std::unique_ptr<TRzTabData> Item);
    TRzTabData *Add(std::unique_ptr<TRzTabData> Item);
    void Clear() { items_.clear(); }
    void Assign(TPersistent *Source) override;

private:
    std::vector<std::unique_ptr<TRzTabData>> items_;
};

// The tab colours of a control: each change repaints the tabs.
class TRzTabColors : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor HighlightBar READ HighlightBar WRITE SetHighlightBar)
    Q_PROPERTY(TColor Shadow READ Shadow WRITE SetShadow)
    Q_PROPERTY(TColor Unselected READ Unselected WRITE SetUnselected)
public:
    explicit TRzTabColors(TRzCustomTabControl *Owner = nullptr) : owner_(Owner) { RecordDefaults(); }
    TColor HighlightBar() const { return highlightBar_; }
    void SetHighlightBar(TColor Value);
    TColor Shadow() const { return shadow_; }
    void SetShadow(TColor Value);
    TColor Unselected() const { return unselected_; }
    void SetUnselected(TColor Value);
    void Assign(TPersistent *Source) override;

private:
    void Changed();
    TRzCustomTabControl *owner_;
    TColor highlightBar_ = clHighlight, shadow_ = clBtnFace, unselected_ = clWindow;
};

class TRzTextColors : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor Disabled READ Disabled WRITE SetDisabled)
    Q_PROPERTY(TColor Selected READ Selected WRITE SetSelected)
    Q_PROPERTY(TColor Unselected READ Unselected WRITE SetUnselected)
public:
    explicit TRzTextColors(TRzCustomTabControl *Owner = nullptr) : owner_(Owner) { RecordDefaults(); }
    TColor Disabled() const { return disabled_; }
    void SetDisabled(TColor Value);
    TColor Selected() const { return selected_; }
    void SetSelected(TColor Value);
    TColor Unselected() const { return unselected_; }
    void SetUnselected(TColor Value);
    void Assign(TPersistent *Source) override;

private:
    void Changed();
    TRzCustomTabControl *owner_;
    TColor disabled_ = clGrayText, selected_ = clBtnText, unselected_ = clBtnText;
};

// The regions of recently used tab rectangles, most recent first. Capacity -1 keeps all.
class TRzTabRegionCache {
public:
    // The region cached for Rect, nullptr when none.
    const TRegion *Lookup(const TRect &Rect) const;
    // An equal rectangle already cached only moves to the front.
    const TRegion *Add(const TRect &Rect, TRegion Region);
    int Capacity() const { return capacity_; }
    // 0 and values below -1 raise ERzTabControlError.
    void SetCapacity(int Value);
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }

private:
    struct Item {
        TRect Rect;
        std::unique_ptr<TRegion> Region;
    };
    void Trim();
    std::vector<Item> items_;
    int capacity_ = 1;
};

class TRzCustomTabControl : public TCustomControl {
    Q_GADGET
    VELMORA_CLASS
    Q_MOC_INCLUDE("platform/widgets/ComCtrls.h")
    Q_PROPERTY(bool AlignTabs READ AlignTabs WRITE SetAlignTabs)
    Q_PROPERTY(TColor BackgroundColor READ BackgroundColor WRITE SetBackgroundColor)
    Q_PROPERTY(bool BoldCurrentTab READ BoldCurrentTab WRITE SetBoldCurrentTab)
    Q_PROPERTY(TColor ButtonColor READ ButtonColor WRITE SetButtonColor)
    Q_PROPERTY(int CutCornerSize READ CutCornerSize WRITE SetCutCornerSize)
    Q_PROPERTY(TColor FlatColor READ FlatColor WRITE SetFlatColor)
    Q_PROPERTY(int FlatColorAdjustment READ FlatColorAdjustment WRITE SetFlatColorAdjustment)
    Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)
    Q_PROPERTY(TColor HotTrackColor READ HotTrackColor WRITE SetHotTrackColor)
    Q_PROPERTY(RzTabs::TRzTabHotTrackColorSource HotTrackColorSource READ HotTrackColorSource WRITE
                   SetHotTrackColorSource)
    Q_PROPERTY(RzCommon::TRzHotTrackColorType HotTrackColorType READ HotTrackColorType WRITE SetHotTrackColorType)
    Q_PROPERTY(RzTabs::TRzTabHotTrackStyle HotTrackStyle READ HotTrackStyle WRITE SetHotTrackStyle)
    Q_PROPERTY(RzTabs::TRzHorizontalAlignment ImageAlignment READ ImageAlignment WRITE SetImageAlignment)
    Q_PROPERTY(RzTabs::TRzVerticalAlignment ImageAlignmentVertical READ ImageAlignmentVertical WRITE
                   SetImageAlignmentVertical)
    Q_PROPERTY(int ImageMargin READ ImageMargin WRITE SetImageMargin)
    Q_PROPERTY(RzTabs::TRzImagePosition ImagePosition READ ImagePosition WRITE SetImagePosition)
    Q_PROPERTY(TImageList *Images READ Images WRITE SetImages)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(bool MultiLine READ MultiLine WRITE SetMultiLine)
    Q_PROPERTY(bool ParentBackgroundColor READ ParentBackgroundColor WRITE SetParentBackgroundColor)
    Q_PROPERTY(int RowIndent READ RowIndent WRITE SetRowIndent)
    Q_PROPERTY(int RowOverlap READ RowOverlap WRITE SetRowOverlap)
    Q_PROPERTY(bool ShowCardFrame READ ShowCardFrame WRITE SetShowCardFrame)
    Q_PROPERTY(bool ShowCloseButton READ ShowCloseButton WRITE SetShowCloseButton)
    Q_PROPERTY(bool ShowCloseButtonOnActiveTab READ ShowCloseButtonOnActiveTab WRITE SetShowCloseButtonOnActiveTab)
    Q_PROPERTY(bool ShowMenuButton READ ShowMenuButton WRITE SetShowMenuButton)
    Q_PROPERTY(bool ShowFocusRect READ ShowFocusRect WRITE SetShowFocusRect)
    Q_PROPERTY(bool ShowFullFrame READ ShowFullFrame WRITE SetShowFullFrame)
    Q_PROPERTY(bool ShowShadow READ ShowShadow WRITE SetShowShadow)
    Q_PROPERTY(bool SoftCorners READ SoftCorners WRITE SetSoftCorners)
    Q_PROPERTY(bool SortTabMenu READ SortTabMenu WRITE SetSortTabMenu)
    Q_PROPERTY(TRzTabColors *TabColors READ TabColorsObject WRITE SetTabColors)
    Q_PROPERTY(int TabHeight READ TabHeight WRITE SetTabHeight)
    Q_PROPERTY(bool TabHints READ TabHints WRITE SetTabHints)
    Q_PROPERTY(int TabIndex READ TabIndex WRITE SetTabIndex)
    Q_PROPERTY(RzTabs::TRzTabOrientation TabOrientation READ TabOrientation WRITE SetTabOrientation)
    Q_PROPERTY(int TabOverlap READ TabOverlap WRITE SetTabOverlap)
    Q_PROPERTY(RzTabs::TRzTabSequence TabSequence READ TabSequence WRITE SetTabSequence)
    Q_PROPERTY(RzTabs::TRzTabStyle TabStyle READ TabStyle WRITE SetTabStyle)
    Q_PROPERTY(int TabWidth READ TabWidth WRITE SetTabWidth)
    Q_PROPERTY(RzTabs::TRzHorizontalAlignment TextAlignment READ TextAlignment WRITE SetTextAlignment)
    Q_PROPERTY(RzTabs::TRzVerticalAlignment TextAlignmentVertical READ TextAlignmentVertical WRITE
                   SetTextAlignmentVertical)
    Q_PROPERTY(TRzTextColors *TextColors READ TextColorsObject WRITE SetTextColors)
    Q_PROPERTY(RzCommon::TOrientation TextOrientation READ TextOrientation WRITE SetTextOrientation)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool UseColoredTabs READ UseColoredTabs WRITE SetUseColoredTabs)
    Q_PROPERTY(bool UseGradients READ UseGradients WRITE SetUseGradients)
    Q_PROPERTY(bool AllowTabDragging MEMBER AllowTabDragging)
    Q_PROPERTY(TColor DragIndicatorColor MEMBER DragIndicatorColor)
    Q_PROPERTY(TNotifyEvent OnAlignControls READ GetOnAlignControls WRITE SetOnAlignControls)
    Q_PROPERTY(TNotifyEvent OnChange READ GetOnChange WRITE SetOnChange)
    Q_PROPERTY(TRzTabChangingEvent OnChanging READ GetOnChanging WRITE SetOnChanging)
    Q_PROPERTY(TRzTabCloseEvent OnClose READ GetOnClose WRITE SetOnClose)
    Q_PROPERTY(TRzGetTextColorEvent OnGetTextColor READ GetOnGetTextColor WRITE SetOnGetTextColor)
    Q_PROPERTY(TNotifyEvent OnPageChange READ GetOnPageChange WRITE SetOnPageChange)
    Q_PROPERTY(TRzPaintBackgroundEvent OnPaintBackground READ GetOnPaintBackground WRITE SetOnPaintBackground)
    Q_PROPERTY(TRzPaintCardBackgroundEvent OnPaintCardBackground READ GetOnPaintCardBackground WRITE
                   SetOnPaintCardBackground)
    Q_PROPERTY(TRzPaintTabBackgroundEvent OnPaintTabBackground READ GetOnPaintTabBackground WRITE
                   SetOnPaintTabBackground)
    Q_PROPERTY(TNotifyEvent OnTabClick READ GetOnTabClick WRITE SetOnTabClick)
    Q_PROPERTY(TRzTabDraggingEvent OnTabDragging READ GetOnTabDragging WRITE SetOnTabDragging)
    Q_PROPERTY(TRzTabOrderChangeEvent OnTabOrderChange READ GetOnTabOrderChange WRITE SetOnTabOrderChange)
    Q_PROPERTY(TNotifyEvent OnScrolledTabs READ GetOnScrolledTabs WRITE SetOnScrolledTabs)
public:
    explicit TRzCustomTabControl(TComponent *AOwner);
    ~TRzCustomTabControl() override;

    // ---- data
    TRzTabDataList &Tabs() { return tabs_; }
    const TRzTabDataList &Tabs() const { return tabs_; }
    int FixedDimension() const { return fixedDimension_; }
    int RowCount() const { return rowCount_; }
    int FirstInView() const { return firstInView_; }
    bool ScrollNeeded() const { return scrollNeeded_; }
    bool TabsDirty() const { return tabsDirty_; }
    int HotTab() const { return hotTab_; }
    bool CardVisible() const { return cardVisible_; }
    virtual void SetCardVisible(bool Value);

    // ---- properties
    bool AlignTabs() const { return alignTabs_; }
    virtual void SetAlignTabs(bool Value);
    TColor BackgroundColor() const { return backgroundColor_; }
    virtual void SetBackgroundColor(TColor Value);
    bool BoldCurrentTab() const { return boldCurrentTab_; }
    virtual void SetBoldCurrentTab(bool Value);
    TColor ButtonColor() const { return buttonColor_; }
    virtual void SetButtonColor(TColor Value);
    int CutCornerSize() const { return cutCornerSize_; }
    virtual void SetCutCornerSize(int Value);
    TColor FlatColor() const { return flatColor_; }
    virtual void SetFlatColor(TColor Value);
    int FlatColorAdjustment() const { return flatColorAdjustment_; }
    virtual void SetFlatColorAdjustment(int Value);
    bool HotTrack() const { return hotTrack_; }
    virtual void SetHotTrack(bool Value);
    TColor HotTrackColor() const { return hotTrackColor_; }
    virtual void SetHotTrackColor(TColor Value);
    RzTabs::TRzTabHotTrackColorSource HotTrackColorSource() const { return hotTrackColorSource_; }
    virtual void SetHotTrackColorSource(RzTabs::TRzTabHotTrackColorSource Value);
    RzCommon::TRzHotTrackColorType HotTrackColorType() const { return hotTrackColorType_; }
    virtual void SetHotTrackColorType(RzCommon::TRzHotTrackColorType Value);
    RzTabs::TRzTabHotTrackStyle HotTrackStyle() const { return hotTrackStyle_; }
    virtual void SetHotTrackStyle(RzTabs::TRzTabHotTrackStyle Value);
    RzTabs::TRzHorizontalAlignment ImageAlignment() const { return imageAlignment_; }
    virtual void SetImageAlignment(RzTabs::TRzHorizontalAlignment Value);
    RzTabs::TRzVerticalAlignment ImageAlignmentVertical() const { return imageAlignmentVertical_; }
    virtual void SetImageAlignmentVertical(RzTabs::TRzVerticalAlignment Value);
    int ImageMargin() const { return imageMargin_; }
    virtual void SetImageMargin(int Value);
    RzTabs::TRzImagePosition ImagePosition() const { return imagePosition_; }
    virtual void SetImagePosition(RzTabs::TRzImagePosition Value);
    TImageList *Images() const { return images_; }
    virtual void SetImages(TImageList *Value);
    int Margin() const { return margin_; }
    virtual void SetMargin(int Value);
    bool MultiLine() const { return multiLine_; }
    virtual void SetMultiLine(bool Value);
    bool ParentBackgroundColor() const { return parentBackgroundColor_; }
    virtual void SetParentBackgroundColor(bool Value);
    int RowIndent() const { return rowIndent_; }
    virtual void SetRowIndent(int Value);
    int RowOverlap() const { return rowOverlap_; }
    virtual void SetRowOverlap(int Value);
    bool ShowCardFrame() const { return showCardFrame_; }
    virtual void SetShowCardFrame(bool Value);
    bool ShowCloseButton() const { return showCloseButton_; }
    virtual void SetShowCloseButton(bool Value);
    bool ShowFocusRect() const { return showFocusRect_; }
    virtual void SetShowFocusRect(bool Value);
    bool ShowFullFrame() const { return showFullFrame_; }
    virtual void SetShowFullFrame(bool Value);
    bool ShowShadow() const { return showShadow_; }
    virtual void SetShowShadow(bool Value);
    bool SoftCorners() const { return softCorners_; }
    virtual void SetSoftCorners(bool Value);
    bool SortTabMenu() const { return sortTabMenu_; }
    void SetSortTabMenu(bool Value) { sortTabMenu_ = Value; }
    TRzTabColors &TabColors() { return tabColors_; }
    TRzTabColors *TabColorsObject() const { return const_cast<TRzTabColors *>(&tabColors_); }
    virtual void SetTabColors(TRzTabColors *Value);
    int TabHeight() const { return tabHeight_; }
    virtual void SetTabHeight(int Value);
    bool TabHints() const { return tabHints_; }
    virtual void SetTabHints(bool Value);
    int TabIndex() const { return tabIndex_; }
    // The selection: asks OnChanging (unless suppressed), then OnChange and OnPageChange.
    virtual void SetTabIndex(int Value);
    RzTabs::TRzTabOrientation TabOrientation() const { return tabOrientation_; }
    virtual void SetTabOrientation(RzTabs::TRzTabOrientation Value);
    int TabOverlap() const { return tabOverlap_; }
    virtual void SetTabOverlap(int Value);
    RzTabs::TRzTabSequence TabSequence() const { return tabSequence_; }
    virtual void SetTabSequence(RzTabs::TRzTabSequence Value);
    RzTabs::TRzTabStyle TabStyle() const { return tabStyle_; }
    virtual void SetTabStyle(RzTabs::TRzTabStyle Value);
    int TabWidth() const { return tabWidth_; }
    virtual void SetTabWidth(int Value);
    RzTabs::TRzHorizontalAlignment TextAlignment() const { return textAlignment_; }
    virtual void SetTextAlignment(RzTabs::TRzHorizontalAlignment Value);
    RzTabs::TRzVerticalAlignment TextAlignmentVertical() const { return textAlignmentVertical_; }
    virtual void SetTextAlignmentVertical(RzTabs::TRzVerticalAlignment Value);
    TRzTextColors &TextColors() { return textColors_; }
    TRzTextColors *TextColorsObject() const { return const_cast<TRzTextColors *>(&textColors_); }
    virtual void SetTextColors(TRzTextColors *Value);
    RzCommon::TOrientation TextOrientation() const { return textOrientation_; }
    virtual void SetTextOrientation(RzCommon::TOrientation Value);
    bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool Value);
    bool UseColoredTabs() const { return useColoredTabs_; }
    virtual void SetUseColoredTabs(bool Value);
    bool UseGradients() const { return useGradients_; }
    virtual void SetUseGradients(bool Value);
    bool AllowTabDragging = false;
    TColor DragIndicatorColor = 0x505050;
    bool ShowCloseButtonOnActiveTab() const { return showCloseButtonOnActiveTab_; }
    virtual void SetShowCloseButtonOnActiveTab(bool Value);
    bool ShowMenuButton() const { return showMenuButton_; }
    virtual void SetShowMenuButton(bool Value);
    int RegionCacheCapacity() const { return regionCache_.Capacity(); }
    // -1 or a positive value; anything else is ignored.
    virtual void SetRegionCacheCapacity(int Value);
    const TRzTabRegionCache &RegionCache() const { return regionCache_; }

    // ---- layout (band coordinates are logical unless named client)
    int CornerReserve() const;
    int TabBandThickness() const;
    TRect TabBandRect() const;
    int TabBandLength() const;
    TRect CardRect(int Row) const;
    // The area the pages (children) are aligned in.
    TRect PageRect() const;
    int ScrollButtonWidth();
    // The text height of "A" in the tab font and a little room: the band buttons' base size.
    int ScrollButtonBase();
    int ScrollButtonHeight();
    int ScrollOffset() const;
    bool TabInView(int Index) const;
    // Lays the tabs out now when a layout is due (as the next paint would).
    void UpdateAfterLayout();
    int SlopeRun(int Height) const;
    TSize TabSizeFromContent(int A, int B) const;
    TSize TabContentSize(int Index);
    TSize MeasureText(const std::string &Text, bool Horizontal, bool Bold);

    // ---- shapes and hit testing
    TPoint LogicalToPhysical(TPoint P) const;
    TRect LogicalRectToPhysical(const TRect &R) const;
    TRect TabLogicalRect(int Index) const;
    TRect TabClientRect(int Index) const;
    std::vector<TPoint> TabShapePoints(int Index) const;
    std::vector<TPoint> TabPolygon(int Index) const;
    // Owned by the region cache: valid until the next call; nullptr when the tab has none.
    const TRegion *TabRegion(int Index);
    // The tab under a client point, -1 when none (also when its region cannot be made).
    int TabAtPoint(int X, int Y);

    // ---- selection and scrolling
    bool CanSelectTab(int Index);
    void ScrollTabs(bool Forward);
    void ScrollUpRight();
    void ScrollDownLeft();
    void CloseActiveTabIfAllowed();
    // The drop indicator while a tab is dragged (empty when none shows).
    TRect DragIndicatorRect() const { return indicatorShown_ ? indicatorRect_ : TRect(); }
    // Where the indicator goes for a drop on Target.
    TRect IndicatorRectFor(int Target) const;
    virtual void HideAllTabs() {}
    virtual void ShowAllTabs() {}
    // Band buttons (nullptr until first needed).
    TRzTabScroller *Scroller() const { return scroller_; }
    // Where the scroll pair sits, in client coordinates (empty while hidden).
    TRect ScrollerRect() const;
    TRzTabControlCloseButton *CloseButton() const { return closeButton_; }
    TRzTabMenuButton *MenuButton() const { return menuButton_; }
    TRzActiveTabCloseButton *ActiveCloseButton() const { return activeCloseButton_; }
    // Where the active tab's close cross goes (empty when it has none).
    TRect ActiveCloseRect() const;

    TNotifyEvent OnChange;
    TRzTabChangingEvent OnChanging;
    TRzTabCloseEvent OnClose;
    TRzGetTextColorEvent OnGetTextColor;
    TNotifyEvent OnPageChange;
    TRzPaintBackgroundEvent OnPaintBackground;
    TRzPaintCardBackgroundEvent OnPaintCardBackground;
    TRzPaintTabBackgroundEvent OnPaintTabBackground;
    TNotifyEvent OnTabClick;
    TRzTabDraggingEvent OnTabDragging;
    TRzTabOrderChangeEvent OnTabOrderChange;
    TNotifyEvent OnScrolledTabs;
    // Fires after the pages or other children were placed in the page area.
    TNotifyEvent OnAlignControls;
    // The events as form descriptions name them.
    VELMORA_EVENT_ACCESSORS(OnAlignControls)
    VELMORA_EVENT_ACCESSORS(OnChange)
    VELMORA_TYPED_EVENT_ACCESSORS(TRzTabChangingEvent, OnChanging)
    VELMORA_TYPED_EVENT_ACCESSORS(TRzTabCloseEvent, OnClose)
    VELMORA_TYPED_EVENT_ACCESSORS(TRzGetTextColorEvent, OnGetTextColor)
    VELMORA_EVENT_ACCESSORS(OnPageChange)
    VELMORA_TYPED_EVENT_ACCESSORS(TRzPaintBackgroundEvent, OnPaintBackground)
    VELMORA_TYPED_EVENT_ACCESSORS(TRzPaintCardBackgroundEvent, OnPaintCardBackground)
    VELMORA_TYPED_EVENT_ACCESSORS(TRzPaintTabBackgroundEvent, OnPaintTabBackground)
    VELMORA_EVENT_ACCESSORS(OnTabClick)
    VELMORA_TYPED_EVENT_ACCESSORS(TRzTabDraggingEvent, OnTabDragging)
    VELMORA_TYPED_EVENT_ACCESSORS(TRzTabOrderChangeEvent, OnTabOrderChange)
    VELMORA_EVENT_ACCESSORS(OnScrolledTabs)

    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    bool CMDialogChar(char Key) override;
    void CMFontChanged() override;
    void CMParentColorChanged() override;
    void CMHintChanged() override;
    bool WantsKey(std::uint16_t Key, TShiftState Shift) const override;

protected:
    friend class TRzTabColors;
    friend class TRzTextColors;
    friend class TRzTabScroller;
    virtual void DoChanging(int NewIndex, bool &AllowChange);
    virtual TColor DoGetTextColor(int Index, RzTabs::TRzTextStyle Style, TColor Default);
    virtual void TabsChanged();
    virtual void DoTabClick();
    virtual void InvalidateTabs();
    virtual bool DoPaintBackground(TCanvas &C, const TRect &R);
    virtual bool DoPaintCardBackground(TCanvas &C, int Row, const TRect &R);
    virtual bool DoPaintTabBackground(TCanvas &C, int Index, const TRect &R);
    virtual void CloseActiveTab() {}
    virtual void MoveActiveTab(int) {}
    virtual bool DeferSelection() const { return false; }
    virtual void SetTabsDirty(bool Value);
    virtual void SetRowCount(int Value) { rowCount_ = Value; }
    virtual void DoChange();
    virtual void DoPageChange();
    virtual bool DoClose();
    void DoTabOrderChange(int OldIndex, int NewIndex);
    virtual bool DoTabDragging(int Index);
    // Shows the indicator at R, or takes it away when it shows there already.
    virtual void DrawDragIndicator(const TRect &R);
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // A tab is dragged with the class library's drag: the control hears it pass over
    // itself and drop, as any drop target does (OnDragOver, OnDragDrop).
    void DragOver(TObject *Source, int X, int Y, TDragState State, bool &Accept) override;
    void DragDrop(TObject *Source, int X, int Y) override;
    void SetFixedDimension(int Value) { fixedDimension_ = Value; }
    // Moves the selection without asking or telling anyone (the selected item did not change).
    void SetTabIndexQuietly(int Value)
    {
        tabIndex_ = Value;
        regionCache_.Clear();
        InvalidateTabs();
    }

    void DefineProperties(TFiler *Filer) override;
    void Loaded() override;
    void Paint() override;
    void CMShowingChanged() override;
    void Resize() override;
    void AdjustClientRect(TRect &Rect) const override;
    void AlignControls(TControl *AControl, TRect &Rect) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void CMMouseLeave() override;
    void CMEnter() override;
    void CMExit() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

    // ---- layout and painting steps
    void LayoutTabs();
    int RowCountFor();
    void AlignRows();
    void BringRowToFront(int Index);
    void PaintTabs(TCanvas &C);
    void PaintDragIndicator(TCanvas &C);
    void PaintTab(TCanvas &C, int Index);
    void PaintCard(TCanvas &C, int Row);
    void PaintTabBackground(TCanvas &C, int Index, const TRect &R);
    void PaintTabContent(TCanvas &C, int Index, const TRect &R);
    void DrawCardFrame(int Row);
    void DrawCaption(TCanvas &C, int Index, TRect T, TColor Color);
    void PaintHighlightBar(TCanvas &C, int Index, TColor Color);
    TSize PieceExtent(TCanvas &C, const std::string &Piece) const;
    void PlayDisplayList(TCanvas &C);
    void DrawAcceleratedText(TCanvas &C, const TRect &Clip, int X, int Y, TColor Color, const std::string &Line,
                             bool Bold);
    void SelectRotatedFont(TCanvas &C, bool Bold, bool Underline) const;
    void PlaceScroller();
    void PlaceCloseButton();
    void PlaceMenuButton();
    void PlaceActiveCloseButton();
    // The top-left corner of a band button Length long (along the band) that lies Offset
    // in from the band's far end.
    TPoint BandButtonOrigin(int Length, int Across, int Offset);
    void ClearHotTrack();
    // The mouse can leave the tabs without a leave message (moved off fast, or the window
    // lost it): while a tab is hot a short timer checks where the cursor is.
    void HotTrackTick();
    // While a dragged tab is held beyond the band's ends the tabs scroll toward it.
    void DragScrollTick();
    void StopDragScroll();
    int FirstVisibleTab() const;
    int LastVisibleTab() const;
    int VisibleTabCount() const;
    bool FocusCuesShown() const { return (uiState_ & 1) == 0; }
    bool AcceleratorsShown() const { return (uiState_ & 2) == 0; }

    bool suppressChanging_ = false;
    bool hotTrackRepaint_ = false;
    bool paintedOnce_ = false;
    std::string restorableHint_;
    bool showingTabHint_ = false; // the hint shown is a tab's, not the control's own
    // The drag was offered (and asked of OnTabDragging) for the press that is held now.
    bool dragOffered_ = false, indicatorShown_ = false;
    int lastDropTarget_ = -1;
    TRect indicatorRect_;
    int dragSourceTab_ = -1;
    std::unique_ptr<TRzRepeatTimer> hotTrackTimer_;
    std::unique_ptr<TRzRepeatTimer> dragScrollTimer_;

private:
    int TabLength(int Index, const TSize &Size) const;
    // The room the close and menu buttons take at the band's far end.
    int BandButtonsLength() const;
    TRzTabDataList tabs_;
    std::vector<TSize> sizes_; // each visible tab's size from the last layout
    int scrollButtonWidthCache_ = 0;
    TRzTabColors tabColors_{this};
    TRzTextColors textColors_{this};
    TRzTabRegionCache regionCache_;
    std::unique_ptr<TBitmap> offscreen_;
    std::vector<int> displayList_;
    TRzTabScroller *scroller_ = nullptr;
    TRzTabControlCloseButton *closeButton_ = nullptr;
    TRzTabMenuButton *menuButton_ = nullptr;
    TRzActiveTabCloseButton *activeCloseButton_ = nullptr;
    TRect alignedPageRect_;
    bool alignedOnce_ = false;

    int fixedDimension_ = 0;
    int rowCount_ = 1;
    int firstInView_ = -1;
    bool scrollNeeded_ = false;
    bool tabsDirty_ = true;
    bool cardVisible_ = true;
    int hotTab_ = -1;
    int uiState_ = 3; // focus cues and accelerators hidden until the keyboard is used
    int regionCapacity_ = 1;

    bool alignTabs_ = false;
    TColor backgroundColor_ = clBtnFace;
    bool boldCurrentTab_ = false;
    TColor buttonColor_ = clBtnFace;
    int cutCornerSize_ = 6;
    TColor flatColor_ = clBtnShadow;
    int flatColorAdjustment_ = 0;
    bool hotTrack_ = true;
    TColor hotTrackColor_ = 0x149BF0;
    RzTabs::TRzTabHotTrackColorSource hotTrackColorSource_ = RzTabs::htcsTabColor;
    RzCommon::TRzHotTrackColorType hotTrackColorType_ = RzCommon::htctActual;
    RzTabs::TRzTabHotTrackStyle hotTrackStyle_ = RzTabs::htsTab;
    RzTabs::TRzHorizontalAlignment imageAlignment_ = RzTabs::haCenter;
    RzTabs::TRzVerticalAlignment imageAlignmentVertical_ = RzTabs::vaCenter;
    int imageMargin_ = 2;
    RzTabs::TRzImagePosition imagePosition_ = RzTabs::ipLeft;
    TImageList *images_ = nullptr;
    int margin_ = 0;
    bool multiLine_ = false;
    bool parentBackgroundColor_ = true;
    int rowIndent_ = 5;
    int rowOverlap_ = 5;
    bool showCardFrame_ = true;
    bool showCloseButton_ = false;
    bool showCloseButtonOnActiveTab_ = false;
    bool showFocusRect_ = true;
    bool showFullFrame_ = true;
    bool showMenuButton_ = false;
    bool showShadow_ = true;
    bool softCorners_ = false;
    bool sortTabMenu_ = true;
    int tabHeight_ = 0;
    bool tabHints_ = false;
    int tabIndex_ = -1;
    RzTabs::TRzTabOrientation tabOrientation_ = RzTabs::toTop;
    int tabOverlap_ = -1;
    RzTabs::TRzTabSequence tabSequence_ = RzTabs::tsStandard;
    RzTabs::TRzTabStyle tabStyle_ = RzTabs::tsSingleSlant;
    int tabWidth_ = 0;
    RzTabs::TRzHorizontalAlignment textAlignment_ = RzTabs::haCenter;
    RzTabs::TRzVerticalAlignment textAlignmentVertical_ = RzTabs::vaCenter;
    RzCommon::TOrientation textOrientation_ = RzCommon::orHorizontal;
    bool transparent_ = false;
    bool useColoredTabs_ = false;
    bool useGradients_ = true;
};

// The pair of scroll buttons at the far end of a single row of tabs that does not fit.
class TRzTabScroller : public TCustomControl {
    Q_GADGET
    VELMORA_CLASS
public:
    TRzTabScroller(TComponent *AOwner, TRzCustomTabControl *TabControl);
    ~TRzTabScroller() override;
    RzCommon::TOrientation Orientation() const { return orientation_; }
    void SetOrientation(RzCommon::TOrientation Value);
    TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(TColor Value);
    // The down/left and up/right halves in client coordinates.
    TRect DownLeftRect() const;
    TRect UpRightRect() const;
    bool DownLeftEnabled() const;
    bool UpRightEnabled() const;
    TNotifyEvent OnUpRightClick, OnDownLeftClick;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseEnter() override;
    void CMMouseLeave() override;

private:
    int HalfAt(int X, int Y) const;
    void Fire(int Half);
    void Tick();
    TRzCustomTabControl *tabControl_;
    RzCommon::TOrientation orientation_ = RzCommon::orHorizontal;
    TColor frameColor_ = clBtnShadow;
    bool pressed_ = false, pressInside_ = false, mouseOver_ = false;
    int pressedHalf_ = 0, hotHalf_ = -1;
    std::unique_ptr<TTimer> timer_;
};

// The face and the press of the close and menu buttons at the band's far end.
class TRzTabBandButton : public TCustomControl {
    Q_GADGET
    VELMORA_CLASS
public:
    TRzTabBandButton(TComponent *AOwner, TRzCustomTabControl *TabControl);
    TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(TColor Value);
    bool MouseOver() const { return mouseOver_; }
    bool PressInside() const { return pressInside_; }

protected:
    // A release inside the button.
    virtual void Clicked() = 0;
    void PaintFace(TCanvas &C);
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseEnter() override;
    void CMMouseLeave() override;
    TRzCustomTabControl *tabControl_;

private:
    TColor frameColor_ = clBtnShadow;
    bool pressed_ = false, pressInside_ = false, mouseOver_ = false;
};

// Closes the active tab (when the control's OnClose allows it).
class TRzTabControlCloseButton : public TRzTabBandButton {
    Q_GADGET
    VELMORA_CLASS
public:
    using TRzTabBandButton::TRzTabBandButton;
    TNotifyEvent OnClose;

protected:
    void Paint() override;
    void Clicked() override;
};

// Drops a menu of the visible tabs; choosing one selects it.
class TRzTabMenuButton : public TRzTabBandButton {
    Q_GADGET
    VELMORA_CLASS
public:
    TRzTabMenuButton(TComponent *AOwner, TRzCustomTabControl *TabControl);
    ~TRzTabMenuButton() override;
    TPopupMenu *Menu() const { return menu_.get(); }
    // Fills the menu: the visible tabs, sorted by caption with SortTabMenu, the active one checked.
    void BuildMenu();

protected:
    void Paint() override;
    void Clicked() override;

private:
    std::unique_ptr<TPopupMenu> menu_;
};

// The small close cross on the active tab.
class TRzActiveTabCloseButton : public TGraphicControl {
    Q_GADGET
    VELMORA_CLASS
public:
    TRzActiveTabCloseButton(TComponent *AOwner, TRzCustomTabControl *TabControl);
    TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(TColor Value) { frameColor_ = Value; }
    TNotifyEvent OnClose;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseEnter() override;
    void CMMouseLeave() override;

private:
    TRzCustomTabControl *tabControl_;
    TColor frameColor_ = clBtnShadow;
    bool pressed_ = false, pressInside_ = false, mouseOver_ = false;
};

class TRzTabSheet : public TCustomControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int DisabledIndex READ DisabledIndex WRITE SetDisabledIndex)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool TabEnabled READ TabEnabled WRITE SetTabEnabled)
    Q_PROPERTY(bool TabVisible READ TabVisible WRITE SetTabVisible)
    Q_PROPERTY(int PageIndex READ PageIndex WRITE SetPageIndex STORED false)
    Q_PROPERTY(TRzPaintBackgroundEvent OnPaintBackground READ GetOnPaintBackground WRITE SetOnPaintBackground)
    Q_PROPERTY(TNotifyEvent OnHide READ GetOnHide WRITE SetOnHide)
    Q_PROPERTY(TNotifyEvent OnShow READ GetOnShow WRITE SetOnShow)
public:
    explicit TRzTabSheet(TComponent *AOwner);
    ~TRzTabSheet() override;

    TRzPageControl *PageControl() const { return pageControl_; }
    virtual void SetPageControl(TRzPageControl *Value);
    // Position in the page control's page list, -1 without one.
    int PageIndex() const;
    // Beyond the last page raises ERzTabControlError; fires the page control's OnTabOrderChange.
    void SetPageIndex(int Value);
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool Value);
    bool TabEnabled() const { return tabEnabled_; }
    void SetTabEnabled(bool Value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int Value);
    int DisabledIndex() const { return disabledIndex_; }
    void SetDisabledIndex(int Value);
    // -1 when the tab is hidden, else the number of visible tabs before it.
    int TabIndexOfSheet() const;
    // Only the page control shows and hides its pages (through the control's own setter):
    // setting a page's Visible raises ERzTabControlError.
    bool IsVisible() const { return Visible(); }
    [[noreturn]] void SetVisible(bool Value);
    void SetParent(TWinControl *AParent) override;
    TRzPaintBackgroundEvent OnPaintBackground;
    TNotifyEvent OnShow, OnHide;
    VELMORA_TYPED_EVENT_ACCESSORS(TRzPaintBackgroundEvent, OnPaintBackground)
    VELMORA_EVENT_ACCESSORS(OnShow)
    VELMORA_EVENT_ACCESSORS(OnHide)

protected:
    // A page's bounds follow its page control: they are not stored.
    std::optional<bool> PropStored(std::string_view name) const override;
    void Paint() override;
    void CMTextChanged() override;
    void CMColorChanged() override;
    void CMShowingChanged() override;
    void CMHintChanged() override;
    void AssignTo(TPersistent *Dest) override;

private:
    friend class TRzPageControl;
    TRzPageControl *pageControl_ = nullptr;
    bool tabVisible_ = true;
    bool tabEnabled_ = true;
    int imageIndex_ = -1;
    int disabledIndex_ = -1;
};

class TRzPageControl : public TRzCustomTabControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TRzTabSheet *ActivePage READ ActivePage WRITE SetActivePage)
    Q_PROPERTY(TRzTabSheet *ActivePageDefault READ ActivePageDefault WRITE SetActivePageDefault)
    Q_PROPERTY(bool SaveResources READ SaveResources WRITE SetSaveResources)
    Q_PROPERTY(bool DblClickUndocks MEMBER DblClickUndocks)
public:
    explicit TRzPageControl(TComponent *AOwner);
    ~TRzPageControl() override;

    virtual TRzTabSheet *GetPage(int Index) const;
    virtual int GetPageCount() const { return static_cast<int>(pages_.size()); }
    int PageCount() const { return GetPageCount(); }
    TRzTabSheet *Pages(int Index) const { return GetPage(Index); }
    TRzTabSheet *ActivePage() const { return activePage_; }
    virtual void SetActivePage(TRzTabSheet *Sheet);
    TRzTabSheet *ActivePageDefault() const { return activePageDefault_; }
    void SetActivePageDefault(TRzTabSheet *Sheet);
    // -1 when no page is active.
    virtual int GetActivePageIndex() const;
    // An index out of range changes nothing.
    virtual void SetActivePageIndex(int Index);
    bool SaveResources() const { return saveResources_; }
    virtual void SetSaveResources(bool Value) { saveResources_ = Value; }
    // Hides every tab: the shown page is chosen by code only.
    void HideAllTabs() override;
    void ShowAllTabs() override;
    TRzTabSheet *PageOfTab(int TabIndex) const;
    TRzTabSheet *FindNextPage(TRzTabSheet *Current, bool Forward, bool OnlyVisibleTabs) const;
    void SelectNextPage(bool Forward);

    bool CMDialogKey(std::uint16_t Key, TShiftState Shift) override;
    void CMColorChanged() override;
    void SetUseColoredTabs(bool Value) override;

    // ---- docking (with DockSite): each docked control gets a page of its own.
    // A double click on such a page's tab undocks its control.
    bool DblClickUndocks = true;
    // The page whose content a docked control is, nullptr for any other control.
    TRzTabSheet *PageOfDockClient(const TControl *Client) const;
    // Showing a control on a page that is not active activates the page.
    void ShowControl(TControl *AControl) override;
    void DockClient(TControl *Client) override;
    void UnDockClient(TControl *Client) override;
    void DockNotification(TControl *Client, Controls::TDockNotification What) override;
    void GetSiteInfo(TControl *Client, TRect &InfluenceRect, TPoint MousePos, bool &CanDock) override;
    // The docked control a tab's page hosts, nullptr when none.
    TControl *DockClientOfTab(int Tab) const;

protected:
    friend class TRzTabSheet;
    bool FillsWithChild(const TControl *Child) const override;
    void DoChanging(int NewIndex, bool &AllowChange) override;
    void TabsChanged() override;
    bool DoPaintCardBackground(TCanvas &C, int Row, const TRect &R) override;
    void CloseActiveTab() override;
    void MoveActiveTab(int Target) override;
    void DoChange() override;
    void DoPageChange() override;
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void CMEnter() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void ChangeActivePage(TRzTabSheet *Sheet);
    void AddPage(TRzTabSheet *Sheet);
    void RemovePage(TRzTabSheet *Sheet);

private:
    std::vector<TRzTabSheet *> pages_;
    TRzTabSheet *activePage_ = nullptr;
    TRzTabSheet *activePageDefault_ = nullptr;
    bool finishingLoad_ = false;
    bool saveResources_ = false;
    bool destroying_ = false;
};
