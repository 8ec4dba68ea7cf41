// Tab control: data, properties, selection, keyboard, mouse, hot tracking and scrolling.
#include "controls/RzTabs.h"

#include "controls/RzClock.h"
#include "controls/RzCommon.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ControlsAccessible.h"
#include "platform/TypInfoEvents.h"
#include "platform/widgets/CustomForms.h"

#include <algorithm>
#include <cstdlib>

using namespace RzTabs;

namespace {
// Form descriptions bind the tab controls' events by name like the plain ones.
const bool tabEventsBindable = [] {
    // The lambda runs once while this file's statics are initialised, and the bool it returns
    // exists only to give these registrations a place to run.
    TypInfo::RegisterPublishedEventType<TRzTabChangingEvent>();
    TypInfo::RegisterPublishedEventType<TRzTabCloseEvent>();
    TypInfo::RegisterPublishedEventType<TRzTabDraggingEvent>();
    TypInfo::RegisterPublishedEventType<TRzTabOrderChangeEvent>();
    TypInfo::RegisterPublishedEventType<TRzGetTextColorEvent>();
    TypInfo::RegisterPublishedEventType<TRzPaintBackgroundEvent>();
    TypInfo::RegisterPublishedEventType<TRzPaintCardBackgroundEvent>();
    TypInfo::RegisterPublishedEventType<TRzPaintTabBackgroundEvent>();
    return true;
}();
} // namespace

// ---------------------------------------------------------------- tab data

void TRzTabData::Assign(TPersistent *Source)
{
    // Copies field by field into the existing object, so pointers to this tab stay good. A source
    // of another type goes to the base class.
    if (auto *t = dynamic_cast<TRzTabData *>(Source)) {
        Caption = t->Caption;
        DisabledIndex = t->DisabledIndex;
        ImageIndex = t->ImageIndex;
        Color = t->Color;
        Enabled = t->Enabled;
        Visible = t->Visible;
        Hint = t->Hint;
        return;
    }
    TPersistent::Assign(Source);
}

// The list keeps ownership, so the pointer is good only until the slot is replaced or the list is
// cleared. On an empty list the allowed range is 0 to -1, which no index meets.
TRzTabData *TRzTabDataList::Items(int Index) const
{
    SysUtils::CheckIndex(Index, 0, Count() - 1);
    return items_[static_cast<std::size_t>(Index)].get();
}

// The tab that was in the slot is destroyed by the move assignment, so a pointer got earlier from
// Items for this index must not be used afterwards.
void TRzTabDataList::SetItem(int Index, std::unique_ptr<TRzTabData> Item)
{
    SysUtils::CheckIndex(Index, 0, Count() - 1);
    items_[static_cast<std::size_t>(Index)] = std::move(Item);
}

// Ownership moves into the list first; the returned pointer is therefore read back from the stored
// element, since Item is empty after the move.
TRzTabData *TRzTabDataList::Add(std::unique_ptr<TRzTabData> Item)
{
    items_.push_back(std::move(Item));
    return items_.back().get();
}

void TRzTabDataList::Assign(TPersistent *Source)
{
    if (auto *l = dynamic_cast<TRzTabDataList *>(Source)) {
        // Without this test, assigning a list to itself would clear the source before the loop
        // could copy it.
        if (l == this)
            return;
        Clear();
        for (const auto &t : l->items_) {
            // Each tab is copied into a new object, so the two lists share no tab data and either
            // can be changed or destroyed alone.
            auto copy = std::make_unique<TRzTabData>();
            copy->Assign(t.get());
            items_.push_back(std::move(copy));
        }
        return;
    }
    TPersistent::Assign(Source);
}

// ---------------------------------------------------------------- colour sets

namespace {
// Stores a value and tells whether it differed from the old one. The setters hang their layout or
// repaint on the result, so setting a property to its present value costs nothing.
template <typename T>
bool Put(T &Field, const T &Value)
{
    if (Field == Value)
        return false;
    Field = Value;
    return true;
}
} // namespace

// A colour set without an owner just holds its values; with one, a change repaints the tabs but
// asks for no new layout.
void TRzTabColors::Changed()
{
    if (owner_)
        owner_->InvalidateTabs();
}
void TRzTabColors::SetHighlightBar(TColor Value)
{
    if (Put(highlightBar_, Value))
        Changed();
}
void TRzTabColors::SetShadow(TColor Value)
{
    if (Put(shadow_, Value))
        Changed();
}
void TRzTabColors::SetUnselected(TColor Value)
{
    if (Put(unselected_, Value))
        Changed();
}
// Goes through the setters, so a colour that is already equal causes no repaint and the owner
// hears about those that differ.
void TRzTabColors::Assign(TPersistent *Source)
{
    if (auto *c = dynamic_cast<TRzTabColors *>(Source)) {
        SetHighlightBar(c->highlightBar_);
        SetShadow(c->shadow_);
        SetUnselected(c->unselected_);
        return;
    }
    TPersistent::Assign(Source);
}

void TRzTextColors::Changed()
{
    if (owner_)
        owner_->InvalidateTabs();
}
void TRzTextColors::SetDisabled(TColor Value)
{
    if (Put(disabled_, Value))
        Changed();
}
void TRzTextColors::SetSelected(TColor Value)
{
    if (Put(selected_, Value))
        Changed();
}
void TRzTextColors::SetUnselected(TColor Value)
{
    if (Put(unselected_, Value))
        Changed();
}
void TRzTextColors::Assign(TPersistent *Source)
{
    if (auto *c = dynamic_cast<TRzTextColors *>(Source)) {
        SetDisabled(c->disabled_);
        SetSelected(c->selected_);
        SetUnselected(c->unselected_);
        return;
    }
    TPersistent::Assign(Source);
}

// ---------------------------------------------------------------- construction

namespace {

// The tabs a screen reader (or a script on the accessibility bus) finds and a person clicks:
// those in view, where the layout put them.
std::vector<ControlsAccessible::TPart> TabsInView(TControl &Control)
{
    std::vector<ControlsAccessible::TPart> parts;
    auto *tabs = dynamic_cast<TRzCustomTabControl *>(&Control);
    if (!tabs)
        return parts;
    // Comes before the loop because TabInView and TabClientRect depend on the layout, and a
    // property change may have left that pending.
    tabs->UpdateAfterLayout();
    for (int i = 0; i < tabs->Tabs().Count(); ++i) {
        const TRzTabData *tab = tabs->Tabs().Items(i);
        // The last value marks the selected tab. The caption is given without its accelerator
        // mark, as a reader of the screen would say it.
        if (tab && tab->Visible && tabs->TabInView(i))
            parts.push_back({StripAccelerator(tab->Caption), tabs->TabClientRect(i), i == tabs->TabIndex()});
    }
    return parts;
}

} // namespace

TRzCustomTabControl::TRzCustomTabControl(TComponent *AOwner) : TCustomControl(AOwner)
{
    // A static local is initialised once, so the registration happens when the first tab control
    // is built and not again for later ones. The comma expression turns the call into a bool that
    // can be stored.
    static const bool toldTabs = (ControlsAccessible::RegisterParts(staticMetaObject, TabsInView), true);
    (void)toldTabs;
    SetControlStyle(ControlStyle() + TControlStyle{Controls::csAcceptsControls, Controls::csCaptureMouse, Controls::csClickEvents,
                                                   Controls::csDoubleClicks});
    SetBounds(0, 0, 300, 100);
    SetTabStop(true);
    SetParentColor(true);
    regionCache_.SetCapacity(regionCapacity_);
    // Comes last, so that the bounds, tab stop and parent colour set above are already in place
    // when the defaults are recorded.
    RecordDefaults();
}

TRzCustomTabControl::~TRzCustomTabControl() = default;

// ---------------------------------------------------------------- setters

#define VELMORA_TAB_LAYOUT_SETTER(Name, Type, field)                                                              \
    void TRzCustomTabControl::Set##Name(Type Value)                                                                \
    {                                                                                                              \
        if (Put(field, Value))                                                                                     \
            TabsChanged();                                                                                         \
    }
// Unlike the layout setter, this one leaves tabsDirty_ alone: it is for properties that change how
// tabs look but not where they sit.
#define VELMORA_TAB_REPAINT_SETTER(Name, Type, field)                                                             \
    void TRzCustomTabControl::Set##Name(Type Value)                                                                \
    {                                                                                                              \
        if (Put(field, Value))                                                                                     \
            InvalidateTabs();                                                                                      \
    }
// Negative values are ignored.
#define VELMORA_TAB_SIZE_SETTER(Name, field)                                                                      \
    void TRzCustomTabControl::Set##Name(int Value)                                                                 \
    {                                                                                                              \
        if (Value >= 0 && Put(field, Value))                                                                       \
            TabsChanged();                                                                                         \
    }

// The macro chosen for a property decides what a change costs, so one that affects tab geometry
// must not use the repaint form. TabOverlap uses the layout setter rather than the size setter,
// which means it also accepts negative values.
VELMORA_TAB_LAYOUT_SETTER(BoldCurrentTab, bool, boldCurrentTab_)
VELMORA_TAB_REPAINT_SETTER(ButtonColor, TColor, buttonColor_)
VELMORA_TAB_REPAINT_SETTER(FlatColor, TColor, flatColor_)
VELMORA_TAB_REPAINT_SETTER(FlatColorAdjustment, int, flatColorAdjustment_)
VELMORA_TAB_REPAINT_SETTER(HotTrackColor, TColor, hotTrackColor_)
VELMORA_TAB_REPAINT_SETTER(HotTrackColorSource, TRzTabHotTrackColorSource, hotTrackColorSource_)
VELMORA_TAB_REPAINT_SETTER(HotTrackColorType, RzCommon::TRzHotTrackColorType, hotTrackColorType_)
VELMORA_TAB_REPAINT_SETTER(HotTrackStyle, TRzTabHotTrackStyle, hotTrackStyle_)
VELMORA_TAB_LAYOUT_SETTER(ImageAlignment, TRzHorizontalAlignment, imageAlignment_)
VELMORA_TAB_LAYOUT_SETTER(ImageAlignmentVertical, TRzVerticalAlignment, imageAlignmentVertical_)
VELMORA_TAB_SIZE_SETTER(ImageMargin, imageMargin_)
VELMORA_TAB_LAYOUT_SETTER(ImagePosition, TRzImagePosition, imagePosition_)
VELMORA_TAB_SIZE_SETTER(Margin, margin_)
VELMORA_TAB_LAYOUT_SETTER(MultiLine, bool, multiLine_)
VELMORA_TAB_SIZE_SETTER(RowIndent, rowIndent_)
VELMORA_TAB_SIZE_SETTER(RowOverlap, rowOverlap_)
VELMORA_TAB_LAYOUT_SETTER(ShowCardFrame, bool, showCardFrame_)
VELMORA_TAB_LAYOUT_SETTER(SoftCorners, bool, softCorners_)
VELMORA_TAB_SIZE_SETTER(TabHeight, tabHeight_)
VELMORA_TAB_LAYOUT_SETTER(TabOrientation, TRzTabOrientation, tabOrientation_)
VELMORA_TAB_LAYOUT_SETTER(TabOverlap, int, tabOverlap_)
VELMORA_TAB_LAYOUT_SETTER(TabSequence, TRzTabSequence, tabSequence_)
VELMORA_TAB_LAYOUT_SETTER(TabStyle, TRzTabStyle, tabStyle_)
VELMORA_TAB_SIZE_SETTER(TabWidth, tabWidth_)
VELMORA_TAB_LAYOUT_SETTER(TextAlignment, TRzHorizontalAlignment, textAlignment_)
VELMORA_TAB_LAYOUT_SETTER(TextAlignmentVertical, TRzVerticalAlignment, textAlignmentVertical_)
VELMORA_TAB_REPAINT_SETTER(Transparent, bool, transparent_)
VELMORA_TAB_REPAINT_SETTER(UseGradients, bool, useGradients_)

#undef VELMORA_TAB_LAYOUT_SETTER
#undef VELMORA_TAB_REPAINT_SETTER
#undef VELMORA_TAB_SIZE_SETTER

void TRzCustomTabControl::SetCardVisible(bool Value)
{
    if (Put(cardVisible_, Value))
        TabsChanged();
}

void TRzCustomTabControl::SetAlignTabs(bool Value)
{
    // Put stands first, so the value is stored even for a single row of tabs. It then takes effect
    // when SetMultiLine asks for a layout.
    if (Put(alignTabs_, Value) && multiLine_)
        TabsChanged();
}

void TRzCustomTabControl::SetBackgroundColor(TColor Value)
{
    // Choosing a colour outright ends the following of the parent, even when the colour equals the
    // present one; otherwise the next parent colour change would overwrite it.
    parentBackgroundColor_ = false;
    if (Put(backgroundColor_, Value))
        InvalidateTabs();
}

void TRzCustomTabControl::SetParentBackgroundColor(bool Value)
{
    if (!Put(parentBackgroundColor_, Value))
        return;
    // Switching on takes the parent's colour at once. Switching off keeps the last colour, so
    // nothing needs repainting, and without a parent the colour waits for CMParentColorChanged.
    if (Value && Parent()) {
        backgroundColor_ = Parent()->Color();
        InvalidateTabs();
    }
}

void TRzCustomTabControl::CMParentColorChanged()
{
    TCustomControl::CMParentColorChanged();
    if (parentBackgroundColor_ && Parent()) {
        backgroundColor_ = Parent()->Color();
        InvalidateTabs();
    }
}

void TRzCustomTabControl::SetCutCornerSize(int Value)
{
    // The size is stored whatever the style, but only cut corner tabs are laid out again. Another
    // style picks the value up later, because SetTabStyle starts a layout itself.
    if (Value >= 0 && Put(cutCornerSize_, Value) && tabStyle_ == tsCutCorner)
        TabsChanged();
}

void TRzCustomTabControl::SetHotTrack(bool Value)
{
    // Hot tracking and tab hints share hotTab_ and its timer, so the state may be dropped only
    // when neither feature needs it any longer.
    if (Put(hotTrack_, Value) && !Value && !tabHints_)
        ClearHotTrack();
}

void TRzCustomTabControl::SetTabHints(bool Value)
{
    if (Put(tabHints_, Value) && !Value && !hotTrack_)
        ClearHotTrack();
}

void TRzCustomTabControl::SetImages(TImageList *Value)
{
    if (images_ == Value)
        return;
    // The free notification is withdrawn from the old list and asked of the new one, so that
    // Notification hears when the current list is destroyed and images_ does not dangle.
    if (images_)
        images_->RemoveFreeNotification(this);
    images_ = Value;
    if (images_)
        images_->FreeNotification(this);
    // No layout is started while the control is being torn down.
    if (!IsDestroying())
        TabsChanged();
}

void TRzCustomTabControl::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    // The image list is going away: the pointer is cleared before the layout is marked stale, so
    // later measuring and painting find no images.
    if (Operation == TOperation::opRemove && AComponent == images_) {
        images_ = nullptr;
        if (!IsDestroying())
            TabsChanged();
    }
}

void TRzCustomTabControl::SetShowCloseButton(bool Value)
{
    if (Put(showCloseButton_, Value)) {
        TabsChanged();
        Invalidate();
    }
}

void TRzCustomTabControl::SetShowCloseButtonOnActiveTab(bool Value)
{
    if (Put(showCloseButtonOnActiveTab_, Value)) {
        TabsChanged();
        Invalidate();
    }
}

void TRzCustomTabControl::SetShowMenuButton(bool Value)
{
    if (Put(showMenuButton_, Value)) {
        TabsChanged();
        Invalidate();
    }
}

void TRzCustomTabControl::SetShowFocusRect(bool Value)
{
    if (Put(showFocusRect_, Value))
        Invalidate();
}

// Together with SetShowShadow this keeps one rule: a shadow implies a full frame. Turning the
// frame off takes the shadow with it. The other field is written directly, so the two setters do
// not call each other and one layout covers both changes.
void TRzCustomTabControl::SetShowFullFrame(bool Value)
{
    if (!Put(showFullFrame_, Value))
        return;
    if (!Value)
        showShadow_ = false;
    TabsChanged();
}

void TRzCustomTabControl::SetShowShadow(bool Value)
{
    if (!Put(showShadow_, Value))
        return;
    // The other half of the rule in SetShowFullFrame: a shadow needs the full frame, so it is
    // switched on here. Turning the shadow off leaves the frame as it is.
    if (Value)
        showFullFrame_ = true;
    TabsChanged();
    Invalidate();
}

// The values are copied into the control's own colour set, so the caller keeps its object; null is
// ignored.
void TRzCustomTabControl::SetTabColors(TRzTabColors *Value)
{
    if (Value)
        tabColors_.Assign(Value);
}

void TRzCustomTabControl::SetTextColors(TRzTextColors *Value)
{
    if (Value)
        textColors_.Assign(Value);
}

void TRzCustomTabControl::SetTextOrientation(RzCommon::TOrientation Value)
{
    if (!Put(textOrientation_, Value))
        return;
    // A font that is not TrueType is replaced on a change in either direction. During loading the
    // check is left to Loaded, when the font has been read too, and there it applies to vertical
    // text only.
    if (!IsLoading() && !RzCommon::FontIsTrueType(Font()))
        Font().SetName("Verdana");
    TabsChanged();
}

void TRzCustomTabControl::SetUseColoredTabs(bool Value)
{
    if (Put(useColoredTabs_, Value))
        InvalidateTabs();
}

void TRzCustomTabControl::SetRegionCacheCapacity(int Value)
{
    // Zero and values below -1 are ignored, as is a positive capacity equal to the present one. -1
    // is passed on to the cache each time.
    if (Value == -1 || (Value > 0 && Value != regionCapacity_)) {
        regionCapacity_ = Value;
        regionCache_.SetCapacity(Value);
    }
}

void TRzCustomTabControl::CMHintChanged()
{
    TCustomControl::CMHintChanged();
    // restorableHint_ holds the control's own hint. While showingTabHint_ is set the change comes
    // from the hot tracking code, and recording it would lose the hint that has to come back.
    if (!showingTabHint_)
        restorableHint_ = Hint();
}

void TRzCustomTabControl::CMFontChanged()
{
    TCustomControl::CMFontChanged();
    // Captions measure differently in another font, so a repaint alone would not do.
    TabsChanged();
}

// ---------------------------------------------------------------- dispatch

void TRzCustomTabControl::DoChanging(int NewIndex, bool &AllowChange)
{
    if (OnChanging)
        OnChanging(this, NewIndex, AllowChange);
}

TColor TRzCustomTabControl::DoGetTextColor(int Index, TRzTextStyle Style, TColor Default)
{
    TColor c = Default;
    bool handled = false;
    if (OnGetTextColor) {
        // The handler works on a copy of the default colour. What it writes there counts only if
        // it also sets handled.
        OnGetTextColor(this, Index, Style, c, handled);
        if (handled)
            return c;
    }
    return Default;
}

void TRzCustomTabControl::TabsChanged() { SetTabsDirty(true); }

void TRzCustomTabControl::SetTabsDirty(bool Value)
{
    tabsDirty_ = Value;
    // Setting the flag also asks for a repaint; clearing it merely stores the value and so cannot
    // start another paint.
    if (Value)
        Invalidate();
}

void TRzCustomTabControl::DoTabClick()
{
    if (OnTabClick)
        OnTabClick(this);
}

void TRzCustomTabControl::InvalidateTabs()
{
    // MouseMove and DrawDragIndicator set this flag for repaints that concern just the hot tab or
    // the drop mark. A general repaint must drop it, or it would be taken for one of those.
    hotTrackRepaint_ = false;
    Invalidate();
}

bool TRzCustomTabControl::DoPaintBackground(TCanvas &C, const TRect &R)
{
    // Stays false without a handler, and a handler must set it to claim the painting. The card and
    // tab background versions below follow the same rule.
    bool handled = false;
    if (OnPaintBackground)
        OnPaintBackground(this, C, R, handled);
    return handled;
}

bool TRzCustomTabControl::DoPaintCardBackground(TCanvas &C, int Row, const TRect &R)
{
    bool handled = false;
    if (OnPaintCardBackground)
        OnPaintCardBackground(this, C, Row, R, handled);
    return handled;
}

bool TRzCustomTabControl::DoPaintTabBackground(TCanvas &C, int Index, const TRect &R)
{
    bool handled = false;
    if (OnPaintTabBackground)
        OnPaintTabBackground(this, C, Index, R, handled);
    return handled;
}

void TRzCustomTabControl::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TRzCustomTabControl::DoPageChange()
{
    if (OnPageChange)
        OnPageChange(this);
}

bool TRzCustomTabControl::DoClose()
{
    // Closing is refused unless a handler allows it, so a control without OnClose closes nothing.
    // Dragging, in DoTabDragging, starts from the opposite default.
    bool allow = false;
    if (OnClose)
        OnClose(this, allow);
    return allow;
}

void TRzCustomTabControl::DoTabOrderChange(int OldIndex, int NewIndex)
{
    if (OnTabOrderChange)
        OnTabOrderChange(this, OldIndex, NewIndex);
}

void TRzCustomTabControl::CloseActiveTabIfAllowed()
{
    // The index is tested first, so OnClose is not raised when no tab is active.
    if (tabIndex_ != -1 && DoClose())
        CloseActiveTab();
}

// ---------------------------------------------------------------- streaming

void TRzCustomTabControl::DefineProperties(TFiler *Filer)
{
    TCustomControl::DefineProperties(Filer);
    // Read without a layout, so that the band and the pages are right while a window
    // loads; the first paint measures the tabs again.
    Filer->DefineProperty(
        "FixedDimension",
        [this](TReader &R) {
            // Read as 64 bits and limited before narrowing, so a damaged or huge number cannot
            // wrap: -5 becomes 0 and 70000 becomes 10000.
            const std::int64_t v = R.ReadInteger();
            fixedDimension_ = static_cast<int>(std::clamp<std::int64_t>(v, 0, 10000));
        },
        [this](TWriter &W) { W.WriteInteger(fixedDimension_); }, true);
}

void TRzCustomTabControl::Loaded()
{
    TCustomControl::Loaded();
    restorableHint_ = Hint();
    TabsChanged();
    if (textOrientation_ == RzCommon::orVertical && !RzCommon::FontIsTrueType(Font()))
        Font().SetName("Verdana");
    // While loading, SetTabIndex only stored the number. Going back to -1 first makes the replay
    // count as a real change: a stored 2 is checked by CanSelectTab and then reported through
    // OnChange and OnPageChange. If it is refused, the selection stays at -1. DeferSelection can
    // still postpone all this.
    const int start = tabIndex_;
    tabIndex_ = -1;
    SetTabIndex(start);
}

void TRzCustomTabControl::Resize()
{
    TCustomControl::Resize();
    // A new size can change which tabs fit, so the tabs are laid out again and not just repainted.
    TabsChanged();
}

// ---------------------------------------------------------------- selection

bool TRzCustomTabControl::CanSelectTab(int Index)
{
    if (Index < 0 || Index >= tabs_.Count())
        return false;
    const TRzTabData *t = tabs_.Items(Index);
    // Hidden and disabled tabs are refused without asking the handler, and the current tab is
    // accepted without asking. For other tabs each call raises OnChanging, so this is more than a
    // query; callers should not repeat it for the same choice.
    bool allow = t->Visible && t->Enabled;
    if (allow && Index != tabIndex_)
        DoChanging(Index, allow);
    return allow;
}

void TRzCustomTabControl::SetTabIndex(int Value)
{
    // The value is stored unchecked, because the tabs may not exist yet. It can be out of range
    // until Loaded or a later call applies it.
    if (IsLoading() || DeferSelection()) {
        tabIndex_ = Value;
        return;
    }
    // An index outside the list clears the selection and leaves the change events out.
    if (Value < 0 || Value >= tabs_.Count()) {
        tabIndex_ = -1;
        InvalidateTabs();
    } else {
        const int old = tabIndex_;
        const int oldFirst = firstInView_;
        // The current tab passes without a question, so selecting it again can still bring it back
        // into view. suppressChanging_ lets KeyDown in, which has already asked.
        if (Value == old || suppressChanging_ || CanSelectTab(Value)) {
            tabIndex_ = Value;
            // When all tabs fit, the row holding the tab comes to the front. Otherwise the band
            // scrolls just far enough: back to the tab if it lies before the first one shown, or
            // forward by the loop below.
            if (!scrollNeeded_) {
                BringRowToFront(Value);
            } else if (Value < firstInView_) {
                firstInView_ = Value;
                InvalidateTabs();
            } else {
                // Moves one tab at a time until the selected one is in view. If three tabs fit and
                // tab 4 is chosen from position 0, the first tab becomes 2. Stopping at tabIndex_
                // itself ends the loop even when one tab is wider than the band.
                while (firstInView_ < tabIndex_ && !TabInView(tabIndex_))
                    ++firstInView_;
            }
        }
        if (firstInView_ != oldFirst || tabIndex_ != old) {
            // The cached regions belong to the old selection and scroll position, so they go
            // before the repaint. The scroll buttons are redrawn as well, because whether each is
            // enabled depends on firstInView_.
            regionCache_.Clear();
            InvalidateTabs();
            if (scroller_)
                scroller_->Invalidate();
        }
        // The events come after selection and scrolling are settled, so handlers see the final
        // state, and scrolling alone does not raise them.
        if (tabIndex_ != old) {
            DoChange();
            DoPageChange();
            // A selection made before the first paint, such as the one from loading, does not mark
            // the form as modified.
            if (paintedOnce_)
                RzCommon::NotifyDesignerModified(this);
        }
    }
}

void TRzCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (!Enabled())
        return;
    const int t = TabAtPoint(X, Y);
    if (t >= 0 && tabs_.Items(t)->Enabled) {
        // With a tab stop, a click on the tab that is already active moves the focus to the
        // control. If the focus does not arrive, the press ends here, with no tab click and no
        // drag. A click on another tab selects it without touching the focus.
        if (TabStop() && t == tabIndex_) {
            if (CanFocus())
                SetFocus();
            if (!Focused())
                return;
        }
        SetTabIndex(t);
        // OnChanging may have refused the change, so the click is reported only if the tab really
        // became the active one.
        if (t == tabIndex_)
            DoTabClick();
    }
    // This can be -1 or a disabled tab; MouseMove checks both before it offers a drag. A new left
    // press clears dragOffered_, which allows one more offer.
    dragSourceTab_ = t;
    if (Button == Controls::mbLeft)
        dragOffered_ = false;
}

bool TRzCustomTabControl::DoTabDragging(int Index)
{
    bool allow = true;
    if (OnTabDragging)
        OnTabDragging(this, Index, allow);
    return allow;
}

TRect TRzCustomTabControl::IndicatorRectFor(int Target) const
{
    const TRect r = TabClientRect(Target);
    const int L = r.Left, T = r.Top, Rt = r.Right, B = r.Bottom, half = fixedDimension_ / 2;
    // The mark goes to the edge where the moved tab will land. In standard sequence, dragging tab
    // 3 onto tab 1 gives 1 < 3, so it stands at the edge where tab 1 begins; dragging tab 1 onto
    // tab 3 puts it where tab 3 ends.
    const bool before = tabSequence_ == tsStandard ? Target < tabIndex_ : Target > tabIndex_;
    const bool slantRight = tabStyle_ == tsDoubleSlant || tabStyle_ == tsBackSlant;
    const bool slantLeft = tabStyle_ == tsSingleSlant || tabStyle_ == tsDoubleSlant;
    const bool straight = tabStyle_ == tsCutCorner || IsRoundedStyle(tabStyle_);
    TRect i;
    switch (tabOrientation_) {
    case toTop:
    case toBottom:
        // The mark is 15 wide and 8 high and straddles the tab's corner. For a top tab with Left
        // 100 and Top 10, the mark before it covers 92 to 107 across and 8 to 16 down. On a
        // slanted edge it moves inward by half the tab's fixed dimension: with 20 that gives 102
        // to 117.
        i.Top = tabOrientation_ == toTop ? T - 2 : B - 6;
        i.Bottom = tabOrientation_ == toTop ? T + 6 : B + 2;
        if (before) {
            i.Left = L - 8, i.Right = L + 7;
            if (slantRight)
                i.Left += half, i.Right += half;
        } else {
            i.Left = Rt - 7, i.Right = Rt + 8;
            if (slantLeft)
                i.Left -= half, i.Right -= half;
            else if (straight)
                i.Left += 1, i.Right += 1;
        }
        break;
    case toLeft:
        i.Left = L - 2, i.Right = L + 6;
        // On a left band the standard sequence runs from bottom to top, so "before" means the
        // bottom edge here, while on a right band it means the top edge.
        if (before) {
            i.Top = B - 7, i.Bottom = B + 8;
            if (slantRight)
                i.Top -= half, i.Bottom -= half;
            else
                i.Top += 1, i.Bottom += 1;
        } else {
            i.Top = T - 8, i.Bottom = T + 7;
            if (slantLeft)
                i.Top += half, i.Bottom += half;
        }
        break;
    case toRight:
        i.Left = Rt - 5, i.Right = Rt + 3;
        if (before) {
            i.Top = T - 8, i.Bottom = T + 7;
            if (slantRight)
                i.Top += half + 1, i.Bottom += half + 1;
        } else {
            i.Top = B - 7, i.Bottom = B + 8;
            if (slantLeft)
                i.Top -= half, i.Bottom -= half;
            else
                i.Top += 1, i.Bottom += 1;
        }
        break;
    }
    return i;
}

void TRzCustomTabControl::DrawDragIndicator(const TRect &R)
{
    // Works as a toggle: the rectangle already shown is hidden, and another one replaces it.
    // Callers therefore hide the mark by passing indicatorRect_ back in.
    if (indicatorShown_ && indicatorRect_ == R) {
        indicatorShown_ = false;
    } else {
        indicatorShown_ = true;
        indicatorRect_ = R;
    }
    // Set by hand, with a plain Invalidate, because InvalidateTabs would reset the flag.
    hotTrackRepaint_ = true;
    Invalidate();
}

void TRzCustomTabControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button == Controls::mbLeft)
        dragOffered_ = false;
}

void TRzCustomTabControl::DragOver(TObject *Source, int X, int Y, TDragState State, bool &Accept)
{
    TCustomControl::DragOver(Source, X, Y, State, Accept);
    // Without a handler of its own the control overrides the base class's answer and accepts.
    // Drags from other sources then leave with that answer; the rest concerns the control's own
    // tabs.
    if (!OnDragOver)
        Accept = true;
    if (Source != this || !Accept)
        return;
    const int t = TabAtPoint(X, Y);
    if (t == -1) {
        // Held beyond the band's ends, the tabs scroll toward the pointer.
        if (!dragScrollTimer_) {
            dragScrollTimer_ = std::make_unique<TRzRepeatTimer>();
            dragScrollTimer_->OnTick = [this] { DragScrollTick(); };
        }
        // The first scroll comes after 400 ms; DragScrollTick then shortens the interval to 300.
        dragScrollTimer_->Start(400);
    }
    Accept = t != -1 && t != tabIndex_;
    // The mark is touched only when the target changes. Since DrawDragIndicator toggles, drawing
    // on each mouse move over the same tab would make it flicker on and off. The old mark is
    // hidden before the new one is drawn.
    if (t != lastDropTarget_) {
        lastDropTarget_ = t;
        if (indicatorShown_)
            DrawDragIndicator(indicatorRect_);
        if (Accept)
            DrawDragIndicator(IndicatorRectFor(t));
    }
    // Forgetting the target as well lets the mark appear again when the drag returns over the same
    // tab.
    if (State == Controls::dsDragLeave && indicatorShown_) {
        DrawDragIndicator(indicatorRect_);
        lastDropTarget_ = -1;
    }
}

void TRzCustomTabControl::DragDrop(TObject *Source, int X, int Y)
{
    if (Source == this) {
        // The timer and the mark are put away before the move, because MoveActiveTab changes the
        // tabs that the mark's rectangle was worked out from.
        StopDragScroll();
        if (indicatorShown_)
            DrawDragIndicator(indicatorRect_);
        lastDropTarget_ = -1;
        const int t = TabAtPoint(X, Y);
        // A drop that hits no tab moves nothing.
        if (t != -1)
            MoveActiveTab(t);
    }
    TCustomControl::DragDrop(Source, X, Y);
}

bool TRzCustomTabControl::WantsKey(std::uint16_t Key, TShiftState Shift) const
{
    return TCustomControl::WantsKey(Key, Shift);
}

void TRzCustomTabControl::KeyDown(std::uint16_t &Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    // The base class hands the key to the control's handlers first, and a key they set to 0 counts
    // as used.
    if (Key != 0 && uiState_ != 0) {
        uiState_ = 0; // the keyboard is in use: show focus cues and accelerators
        TabsChanged();
    }
    const int n = tabs_.Count();
    if (n == 0)
        return;
    const bool standard = tabSequence_ == tsStandard;
    const bool left = tabOrientation_ == toLeft;
    // Both steps wrap round: with five tabs, next(4) is 0 and prev(0) is 4. With no selection, at
    // -1, next gives 0 and prev gives 4.
    auto next = [n](int i) { return i + 1 >= n ? 0 : i + 1; };
    auto prev = [n](int i) { return i <= 0 ? n - 1 : i - 1; };
    int result = tabIndex_;
    if (Key == VK::HOME || Key == VK::END) {
        // In a left band with standard sequence index 0 is at the bottom, so Home has to look for
        // the highest index. A reversed sequence in the other orientations turns the keys round in
        // the same way.
        const bool flipped = (left && standard) || (!left && !standard);
        // Home goes to the start of the band as the user sees it.
        const bool toZero = flipped ? Key == VK::END : Key == VK::HOME;
        if (toZero) {
            // Stops at the current tab, so Home cannot end up behind it and nothing changes when
            // no earlier tab can be selected. OnChanging is asked for each visible, enabled
            // candidate until one is accepted.
            for (int i = 0; i < n && i != tabIndex_; ++i)
                if (CanSelectTab(i)) {
                    result = i;
                    break;
                }
        } else {
            for (int i = n - 1; i >= 0 && i != tabIndex_; --i)
                if (CanSelectTab(i)) {
                    result = i;
                    break;
                }
        }
    } else if (Key == VK::LEFT || Key == VK::RIGHT || Key == VK::UP || Key == VK::DOWN) {
        const bool leftUp = Key == VK::LEFT || Key == VK::UP;
        // Right and Down go to higher indexes in a standard sequence, except in a left band, where
        // the tabs run upward and Left and Up do so. A reversed sequence swaps the two.
        bool forward;
        if (left)
            forward = standard ? leftUp : !leftUp;
        else
            forward = standard ? !leftUp : leftUp;
        int i = tabIndex_;
        // Hidden, disabled and refused tabs are stepped over. The count limits the walk to one
        // round, which matters when nothing is selected: i then never equals tabIndex_ and could
        // not end the loop.
        for (int guard = 0; guard < n; ++guard) {
            i = forward ? next(i) : prev(i);
            if (i == tabIndex_)
                break;
            if (CanSelectTab(i)) {
                result = i;
                break;
            }
        }
    } else {
        return;
    }
    if (result != tabIndex_) {
        // CanSelectTab has already raised OnChanging for this tab; the flag keeps SetTabIndex from
        // asking the handler a second time.
        suppressChanging_ = true;
        SetTabIndex(result);
        suppressChanging_ = false;
        DoTabClick();
    }
}

bool TRzCustomTabControl::CMDialogChar(char Key)
{
    if (CanFocus())
        for (int i = 0; i < tabs_.Count(); ++i) {
            const TRzTabData *t = tabs_.Items(i);
            // The first enabled, visible tab with this accelerator wins, and later tabs with the
            // same letter are not reached.
            if (t->Enabled && t->Visible && IsAccel(Key, t->Caption)) {
                SetFocus();
                // Taking the focus can fail, for instance when the control being left holds on to
                // it. The selection then stays as it was, but the key still counts as handled.
                if (Focused()) {
                    SetTabIndex(i);
                    if (tabIndex_ == i)
                        DoTabClick();
                }
                return true;
            }
        }
    return TCustomControl::CMDialogChar(Key);
}

void TRzCustomTabControl::CMEnter()
{
    InvalidateTabs();
    TCustomControl::CMEnter();
}

void TRzCustomTabControl::CMExit()
{
    InvalidateTabs();
    TCustomControl::CMExit();
}

// ---------------------------------------------------------------- hot tracking

void TRzCustomTabControl::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    // The drag starts once per press, from an enabled tab its handler lets go; the class
    // library then waits for the pointer to travel its threshold.
    if (AllowTabDragging && Shift.Contains(Controls::ssLeft) && !dragOffered_ && !Dragging()) {
        // Set before the handler is asked, so a refusal holds for the rest of the press instead of
        // being asked again at each mouse move.
        dragOffered_ = true;
        // The index dates from the press, and tabs may have been removed since, so its range is
        // checked again.
        if (dragSourceTab_ >= 0 && dragSourceTab_ < tabs_.Count() && tabs_.Items(dragSourceTab_)->Enabled &&
            DoTabDragging(dragSourceTab_)) {
            lastDropTarget_ = -1;
            BeginDrag(false);
        }
    }
    if (!hotTrack_ && !tabHints_)
        return;
    const int t = TabAtPoint(X, Y);
    if (t == -1) {
        const TRect b = TabBandRect();
        const bool inBand = X >= b.Left && X < b.Right && Y >= b.Top && Y < b.Bottom;
        // ClearHotTrack puts restorableHint_ back as the control's hint. Over the bare part of the
        // band no hint should show, so it is emptied for the length of that call and the real hint
        // is then returned to its place.
        const std::string kept = restorableHint_;
        if (tabHints_ && inBand)
            restorableHint_.clear();
        ClearHotTrack();
        if (tabHints_ && inBand)
            restorableHint_ = kept;
        return;
    }
    // The work is done once per tab entered, not for each move within it.
    if (t != hotTab_) {
        hotTab_ = t;
        if (hotTrack_) {
            Invalidate();
            hotTrackRepaint_ = true;
        }
        if (tabHints_) {
            // The guard tells CMHintChanged that this text belongs to the tab, so it does not
            // replace the control's own hint in restorableHint_.
            const TFlagGuard tabHint(showingTabHint_);
            SetHint(tabs_.Items(t)->Hint);
        }
        if (!hotTrackTimer_) {
            hotTrackTimer_ = std::make_unique<TRzRepeatTimer>();
            hotTrackTimer_->OnTick = [this] { HotTrackTick(); };
        }
        if (!hotTrackTimer_->Running())
            hotTrackTimer_->Start(60);
    }
}

void TRzCustomTabControl::HotTrackTick()
{
    // Reads the real cursor position every 60 ms while a tab is hot. This ends the highlight even
    // if the pointer left the tabs without a mouse message reaching the control.
    const TPoint p = ScreenToClient(Screen().CursorPos());
    if (TabAtPoint(p.X, p.Y) == -1)
        ClearHotTrack();
}

void TRzCustomTabControl::DragScrollTick()
{
    dragScrollTimer_->SetInterval(300);
    if (!Dragging())
        return;
    // If a scroll handler throws, the timer is stopped on the way out, so the same error does not
    // come back with the next tick.
    const TOnFailure stop([this] { StopDragScroll(); });
    const TPoint p = ScreenToClient(Screen().CursorPos());
    int d = 0;
    // d is 1 toward higher indexes and -1 toward lower ones. In a top band a pointer at X = -3
    // gives -1, so earlier tabs come into view; with a reversed sequence it becomes 1. A left band
    // has the signs the other way round because its tabs run upward. Inside the control d is 0 and
    // nothing scrolls.
    switch (tabOrientation_) {
    case toLeft: d = p.Y < 0 ? 1 : p.Y > Height() ? -1 : 0; break;
    case toRight: d = p.Y < 0 ? -1 : p.Y > Height() ? 1 : 0; break;
    default: d = p.X < 0 ? -1 : p.X > Width() ? 1 : 0; break;
    }
    if (tabSequence_ == tsReverse)
        d = -d;
    if (d != 0)
        ScrollTabs(d > 0);
}

void TRzCustomTabControl::StopDragScroll()
{
    if (dragScrollTimer_)
        dragScrollTimer_->Stop();
}

void TRzCustomTabControl::CMMouseLeave()
{
    TCustomControl::CMMouseLeave();
    if (hotTab_ != -1)
        ClearHotTrack();
}

void TRzCustomTabControl::ClearHotTrack()
{
    if (hotTrackTimer_)
        hotTrackTimer_->Stop();
    // A repaint is needed only if a tab was actually highlighted.
    const bool was = hotTab_ != -1;
    hotTab_ = -1;
    if (was)
        Invalidate();
    // Restores the control's own hint under the same guard as MouseMove uses, so CMHintChanged
    // does not treat it as a new one.
    if (tabHints_ && Hint() != restorableHint_) {
        const TFlagGuard tabHint(showingTabHint_);
        SetHint(restorableHint_);
    }
}

// ---------------------------------------------------------------- scrolling

void TRzCustomTabControl::ScrollTabs(bool Forward)
{
    UpdateAfterLayout();
    const int n = tabs_.Count();
    const int old = firstInView_;
    if (Forward) {
        const int last = LastVisibleTab();
        // There is nothing to do once the last visible tab is in view, so the band cannot scroll
        // on into empty space.
        if (firstInView_ < n - 1 && last >= 0 && !TabInView(last)) {
            // Moves at least one tab, then passes over tabs that TabInView still rejects when they
            // are first. Running off the end brings the old position back, so firstInView_ stays a
            // valid index.
            do
                ++firstInView_;
            while (firstInView_ < n && !TabInView(firstInView_));
            if (firstInView_ >= n)
                firstInView_ = old;
            else
                InvalidateTabs();
        }
    } else {
        const int first = FirstVisibleTab();
        // Mirrors the forward case: it needs the first visible tab to be out of view, and falls
        // back to the old position if the walk passes below 0.
        if (firstInView_ > 0 && first >= 0 && !TabInView(first)) {
            do
                --firstInView_;
            while (firstInView_ >= 0 && !TabInView(firstInView_));
            if (firstInView_ < 0)
                firstInView_ = old;
            else
                InvalidateTabs();
        }
    }
    if (firstInView_ != old) {
        regionCache_.Clear();
        if (scroller_)
            scroller_->Invalidate();
    }
    // Raised on each call, also when the band was already at its end and did not move.
    if (OnScrolledTabs)
        OnScrolledTabs(this);
}

void TRzCustomTabControl::ScrollUpRight()
{
    // Up or right means forward in a standard sequence, except in a right band, where the tabs run
    // downward and up leads back. TRzTabScroller uses the same rule to decide which button is
    // enabled, so the two must change together.
    const bool forward = tabOrientation_ == toRight ? tabSequence_ == tsReverse : tabSequence_ == tsStandard;
    ScrollTabs(forward);
}

void TRzCustomTabControl::ScrollDownLeft()
{
    const bool forward = tabOrientation_ == toRight ? tabSequence_ == tsReverse : tabSequence_ == tsStandard;
    ScrollTabs(!forward);
}

// Gives the top left corner of a button placed at the end of the band where the sequence finishes.
// Length runs along the band, Across is its thickness, and Offset is the room already taken by
// other buttons.
TPoint TRzCustomTabControl::BandButtonOrigin(int Length, int Across, int Offset)
{
    const TRect b = TabBandRect();
    const int mg = margin_;
    const bool standard = tabSequence_ == tsStandard;
    switch (tabOrientation_) {
    case toTop: {
        const int s = showShadow_ ? -1 : 1;
        // With the band's right edge at 300, a length of 29, a margin of 2, no offset and no
        // shadow, this gives 300 + 1 - 29 - 2 = 270. With a shadow it is 268, as s changes from 1
        // to -1.
        return TPoint(standard ? b.Right + s - Length - mg - Offset : b.Left + mg + Offset, b.Bottom - Across - 2);
    }
    case toBottom:
        return TPoint(standard ? b.Right - Length - mg + 1 - Offset : b.Left + mg + Offset, b.Top + 2);
    case toLeft:
        return TPoint(b.Right - Across - 2, standard ? b.Top + mg + Offset : b.Bottom - Length - mg + 1 - Offset);
    case toRight:
        return TPoint(b.Left + 2, standard ? b.Bottom - Length - mg + 1 - Offset : b.Top + mg + Offset);
    }
    return TPoint();
}

TRect TRzCustomTabControl::ScrollerRect() const
{
    if (!scroller_ || !scrollNeeded_)
        return TRect();
    return scroller_->BoundsRect();
}

void TRzCustomTabControl::PlaceScroller()
{
    if (IsLoading())
        return;
    if (!scrollNeeded_) {
        // The scroll pair is kept for later use and parked just outside the top left corner: a 29
        // by 15 pair goes to -30, -16.
        if (scroller_)
            scroller_->SetBounds(-scroller_->Width() - 1, -scroller_->Height() - 1, scroller_->Width(),
                                 scroller_->Height());
        return;
    }
    if (!scroller_) {
        // Created when first needed. Passing this control as owner ties the scroller's lifetime to
        // it, which is why nothing here deletes it.
        scroller_ = new TRzTabScroller(this, this);
        scroller_->SetParent(this);
        scroller_->OnUpRightClick = [this](TObject *) { ScrollUpRight(); };
        scroller_->OnDownLeftClick = [this](TObject *) { ScrollDownLeft(); };
    }
    scroller_->SetFrameColor(RzCommon::ShiftLuminance(flatColor_, flatColorAdjustment_));
    const int w = ScrollButtonWidth(), h = ScrollButtonHeight();
    // The close and menu buttons each reserve their width plus a gap of 2, and neither takes room
    // when there are no tabs. With a button width of 15 and both shown, the pair moves 34 away
    // from the end.
    const int c = showCloseButton_ && tabs_.Count() ? w + 2 : 0;
    const int m = showMenuButton_ && tabs_.Count() ? w + 2 : 0;
    // The two buttons share one pixel line as a common border, so two of 15 take 29 and not 30.
    const int pair = 2 * w - 1;
    const TPoint at = BandButtonOrigin(pair, h, c + m);
    const int x = at.X, y = at.Y;
    const bool leftRight = tabOrientation_ == toLeft || tabOrientation_ == toRight;
    scroller_->SetOrientation(leftRight ? RzCommon::orVertical : RzCommon::orHorizontal);
    if (leftRight)
        scroller_->SetBounds(x, y, h, pair);
    else
        scroller_->SetBounds(x, y, pair, h);
    scroller_->SetVisible(true);
}

// ---------------------------------------------------------------- scroll pair

TRzTabScroller::TRzTabScroller(TComponent *AOwner, TRzCustomTabControl *TabControl)
    : TCustomControl(AOwner), tabControl_(TabControl)
{
}

TRzTabScroller::~TRzTabScroller() = default;

void TRzTabScroller::SetOrientation(RzCommon::TOrientation Value)
{
    if (Put(orientation_, Value))
        Invalidate();
}

void TRzTabScroller::SetFrameColor(TColor Value)
{
    if (Put(frameColor_, Value))
        Invalidate();
}

TRect TRzTabScroller::DownLeftRect() const
{
    const int W = Width(), H = Height();
    // Both halves include the middle line. At a width of 29 this half covers 0 to 15 and
    // UpRightRect 14 to 29. When vertical, the down button is the lower half.
    return orientation_ == RzCommon::orHorizontal ? TRect(0, 0, W / 2 + 1, H) : TRect(0, H - H / 2 - 1, W, H);
}

TRect TRzTabScroller::UpRightRect() const
{
    const int W = Width(), H = Height();
    return orientation_ == RzCommon::orHorizontal ? TRect(W - W / 2 - 1, 0, W, H) : TRect(0, 0, W, H / 2 + 1);
}

bool TRzTabScroller::DownLeftEnabled() const
{
    const TRzCustomTabControl &t = *tabControl_;
    // True when up or right scrolls forward, as in ScrollUpRight. This button then scrolls back
    // and is enabled once the first tab has left the start. Otherwise it scrolls forward and needs
    // a last visible tab that is out of view; with no visible tab it is disabled.
    const bool plain = (t.TabSequence() == tsStandard) != (t.TabOrientation() == toRight);
    const int last = t.LastVisibleTab();
    if (plain)
        return t.FirstInView() != 0;
    return !(last < 0 || t.TabInView(last));
}

bool TRzTabScroller::UpRightEnabled() const
{
    const TRzCustomTabControl &t = *tabControl_;
    const bool plain = (t.TabSequence() == tsStandard) != (t.TabOrientation() == toRight);
    const int last = t.LastVisibleTab();
    // The same two tests as in DownLeftEnabled, with the cases exchanged, because this button
    // scrolls the opposite way.
    if (plain)
        return !(last < 0 || t.TabInView(last));
    return t.FirstInView() != 0;
}

int TRzTabScroller::HalfAt(int X, int Y) const
{
    if (orientation_ == RzCommon::orHorizontal)
        return X >= Width() / 2 ? 1 : 0;
    // Half 1 is up or right and half 0 is down or left, a numbering that Paint and Fire share. The
    // pixel line both rectangles contain goes to half 1 in either orientation: at a length of 29,
    // position 14.
    return Y <= Height() / 2 ? 1 : 0;
}

void TRzTabScroller::Paint()
{
    TCanvas &c = Canvas();
    for (int half = 0; half < 2; ++half) {
        const TRect r = half ? UpRightRect() : DownLeftRect();
        const bool enabled = half ? UpRightEnabled() : DownLeftEnabled();
        // A button looks pressed only while the pointer is still over it, so sliding off shows
        // that a release would do nothing.
        RzTabs::PaintBandButtonFace(c, r, *tabControl_, enabled, RzCommon::LighterShade(frameColor_, 30),
                                         mouseOver_ && hotHalf_ == half, pressed_ && pressInside_ && pressedHalf_ == half);
        int dir;
        if (orientation_ == RzCommon::orHorizontal)
            dir = half ? 3 : 2;
        else
            dir = half ? 0 : 1;
        RzCommon::PaintSpinArrow(c, r, 0, enabled, dir);
    }
}

void TRzTabScroller::Fire(int Half)
{
    if (Half == 0) {
        if (OnDownLeftClick)
            OnDownLeftClick(this);
    } else if (OnUpRightClick) {
        OnUpRightClick(this);
    }
}

void TRzTabScroller::Tick()
{
    // The first tick comes 400 ms after the press; from then on the scrolling repeats every 100
    // ms.
    timer_->SetInterval(100);
    // With the pointer off the button the timer keeps running without effect, so the repeating
    // resumes when the pointer comes back.
    if (pressed_ && pressInside_) {
        // A scroll that fails stops the repeating before the error goes on.
        const TOnFailure stop([this] { timer_->SetEnabled(false); });
        Fire(pressedHalf_);
    }
}

void TRzTabScroller::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != Controls::mbLeft)
        return;
    // The press only records the half and starts the timer. Scrolling comes from the ticks and
    // from the release, so a short click scrolls exactly once.
    pressedHalf_ = HalfAt(X, Y);
    pressed_ = pressInside_ = true;
    Invalidate();
    if (!timer_) {
        timer_ = std::make_unique<TTimer>(nullptr);
        timer_->OnTimer = [this](TObject *) { Tick(); };
    }
    // Set for each press, because the last one may have left the interval at 100.
    timer_->SetInterval(400);
    timer_->SetEnabled(true);
}

void TRzTabScroller::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    // During a press only the pressed half is followed; the other does not light up when the
    // pointer crosses it.
    if (pressed_) {
        const TRect r = pressedHalf_ ? UpRightRect() : DownLeftRect();
        const bool inside = X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom;
        if (Put(pressInside_, inside))
            Invalidate();
    } else if (Put(hotHalf_, HalfAt(X, Y))) {
        Invalidate();
    }
}

void TRzTabScroller::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (!pressed_)
        return;
    if (timer_)
        timer_->SetEnabled(false);
    // The press is over before Fire runs, so a handler that lets messages through cannot be met by
    // a stray tick that scrolls again.
    pressed_ = false;
    if (pressInside_) {
        pressInside_ = false;
        Fire(pressedHalf_);
    }
    Invalidate();
}

void TRzTabScroller::CMMouseEnter()
{
    TCustomControl::CMMouseEnter();
    mouseOver_ = true;
    Invalidate();
}

void TRzTabScroller::CMMouseLeave()
{
    TCustomControl::CMMouseLeave();
    mouseOver_ = false;
    // No half is hot any more, so the first move after coming back counts as a change and
    // repaints, even over the same button.
    hotHalf_ = -1;
    Invalidate();
}
