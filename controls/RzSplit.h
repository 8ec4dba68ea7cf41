// The splitter: two panes side by side or one above the other, divided by a bar the user
// drags to share the room. The bar's position is kept in pixels, optionally as a
// percentage of the size, within margins, and with one pane of fixed size while the
// splitter resizes; a hot spot on the bar collapses a pane with a click and brings it
// back with the next.
#pragma once

#include "controls/RzPanel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace RzSplit {
Q_NAMESPACE
enum TFixedPane { fpUpperLeft, fpLowerRight };
Q_ENUM_NS(TFixedPane)
enum THotSpotDirection { hsdMin, hsdMax, hsdBoth };
Q_ENUM_NS(THotSpotDirection)
enum TSelectedPane { spUpperLeft, spLowerRight };
Q_ENUM_NS(TSelectedPane)
enum TSplitterStyle { ssStandard, ssGroove, ssBump, ssGroupBar };
Q_ENUM_NS(TSplitterStyle)
} // namespace RzSplit

using TPositionChangingEvent = std::function<void(TObject *Sender, int NewPos, bool &AllowChange)>;

class TRzSplitter;

class TRzSplitterPane : public TRzCustomPanel {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRzSplitterPane(TComponent *AOwner);
    void CMVisibleChanged() override;

protected:
    // The focus entering or leaving shows on the pane.
    void CMEnter() override;
    void CMExit() override;
    // Unless it is a dock site, the mouse on the pane's empty area is the splitter's.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    TRzSplitter *Splitter() const;
};

// The settings of one pane as the splitter publishes them.
class TRzPaneData : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(RzCommon::TFrameStyleEx BorderInner READ BorderInner WRITE SetBorderInner)
    Q_PROPERTY(RzCommon::TFrameStyleEx BorderOuter READ BorderOuter WRITE SetBorderOuter)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TColor FlatColor READ FlatColor WRITE SetFlatColor)
    Q_PROPERTY(int FlatColorAdjustment READ FlatColorAdjustment WRITE SetFlatColorAdjustment)
    Q_PROPERTY(bool DockSite READ DockSite WRITE SetDockSite)
    Q_PROPERTY(bool ShowDockClientCaptions READ ShowDockClientCaptions WRITE SetShowDockClientCaptions)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
public:
    explicit TRzPaneData(TRzSplitterPane *Pane = nullptr) : pane_(Pane)
    {
        if (pane_)
            RecordDefaults();
    }
    TColor BorderColor() const { return pane_->BorderColor(); }
    void SetBorderColor(TColor V) { pane_->SetBorderColor(V); }
    RzCommon::TFrameStyleEx BorderInner() const { return pane_->BorderInner(); }
    void SetBorderInner(RzCommon::TFrameStyleEx V) { pane_->SetBorderInner(V); }
    RzCommon::TFrameStyleEx BorderOuter() const { return pane_->BorderOuter(); }
    void SetBorderOuter(RzCommon::TFrameStyleEx V) { pane_->SetBorderOuter(V); }
    int BorderWidth() const { return pane_->BorderWidth(); }
    void SetBorderWidth(int V) { pane_->SetBorderWidth(V); }
    TColor Color() const { return pane_->Color(); }
    void SetColor(TColor V) { pane_->SetColor(V); }
    TColor FlatColor() const { return pane_->FlatColor(); }
    void SetFlatColor(TColor V) { pane_->SetFlatColor(V); }
    int FlatColorAdjustment() const { return pane_->FlatColorAdjustment(); }
    void SetFlatColorAdjustment(int V) { pane_->SetFlatColorAdjustment(V); }
    bool DockSite() const { return pane_->DockSite(); }
    void SetDockSite(bool V) { pane_->SetDockSite(V); }
    bool ShowDockClientCaptions() const { return pane_->ShowDockClientCaptions(); }
    void SetShowDockClientCaptions(bool V) { pane_->SetShowDockClientCaptions(V); }
    bool Visible() const { return pane_->Visible(); }
    void SetVisible(bool V) { pane_->SetVisible(V); }
    void Assign(TPersistent *Source) override;

private:
    TRzSplitterPane *pane_;
};

class TRzSplitter : public TRzCustomPanel {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(RzSplit::TFixedPane FixedPane READ FixedPane WRITE SetFixedPane)
    Q_PROPERTY(bool HotSpotVisible READ HotSpotVisible WRITE SetHotSpotVisible)
    Q_PROPERTY(TColor HotSpotColor READ HotSpotColor WRITE SetHotSpotColor)
    Q_PROPERTY(TColor HotSpotDotColor READ HotSpotDotColor WRITE SetHotSpotDotColor)
    Q_PROPERTY(TColor HotSpotFrameColor READ HotSpotFrameColor WRITE SetHotSpotFrameColor)
    Q_PROPERTY(TColor HotSpotHighlight READ HotSpotHighlight WRITE SetHotSpotHighlight)
    Q_PROPERTY(bool HotSpotIgnoreMargins READ HotSpotIgnoreMargins WRITE SetHotSpotIgnoreMargins)
    Q_PROPERTY(RzSplit::THotSpotDirection HotSpotDirection READ HotSpotDirection WRITE SetHotSpotDirection)
    Q_PROPERTY(int HotSpotSizePercent READ HotSpotSizePercent WRITE SetHotSpotSizePercent)
    Q_PROPERTY(bool LockBar READ LockBar WRITE SetLockBar)
    Q_PROPERTY(TRzPaneData *LowerRight READ LowerRightData WRITE SetLowerRightData)
    Q_PROPERTY(int MarginMax READ MarginMax WRITE SetMarginMax)
    Q_PROPERTY(int MarginMin READ MarginMin WRITE SetMarginMin)
    Q_PROPERTY(RzCommon::TOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(int Percent READ Percent WRITE SetPercent)
    Q_PROPERTY(int PercentMax READ PercentMax WRITE SetPercentMax)
    Q_PROPERTY(int PercentMin READ PercentMin WRITE SetPercentMin)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(bool RealTimeDrag READ RealTimeDrag WRITE SetRealTimeDrag)
    Q_PROPERTY(RzSplit::TSplitterStyle SplitterStyle READ SplitterStyle WRITE SetSplitterStyle)
    Q_PROPERTY(int SplitterWidth READ SplitterWidth WRITE SetSplitterWidth)
    Q_PROPERTY(TRzPaneData *UpperLeft READ UpperLeftData WRITE SetUpperLeftData)
    Q_PROPERTY(bool UsePercent READ UsePercent WRITE SetUsePercent)
    Q_PROPERTY(int GradientColorAdjustment READ GradientColorAdjustment WRITE SetGradientColorAdjustment)
    Q_PROPERTY(RzCommon::TRzGroupBarGradientPath GradientPath READ GradientPath WRITE SetGradientPath)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
public:
    explicit TRzSplitter(TComponent *AOwner);
    // Both also apply to the two panes.
    void SetTransparent(bool Value);
    void SetParentColor(bool Value);
    ~TRzSplitter() override;
    // Showing a control inside a hidden pane shows the pane.
    void ShowControl(TControl *AControl) override;

    TRzSplitterPane *UpperLeft() const { return upperLeft_; }
    TRzSplitterPane *LowerRight() const { return lowerRight_; }
    TRzPaneData *UpperLeftData() const { return upperLeftData_.get(); }
    void SetUpperLeftData(TRzPaneData *Value);
    TRzPaneData *LowerRightData() const { return lowerRightData_.get(); }
    void SetLowerRightData(TRzPaneData *Value);

    TOrientation Orientation() const { return orientation_; }
    void SetOrientation(TOrientation Value);
    // Extent of the upper or left pane, kept inside the splitter and its margins.
    int Position() const { return position_; }
    void SetPosition(int Value);
    // SetPosition, remembering a changed position as the user's choice.
    void MovePosition(int Value);
    int SplitterWidth() const { return barWidth_; }
    void SetSplitterWidth(int Value);
    RzSplit::TFixedPane FixedPane() const { return fixedPane_; }
    void SetFixedPane(RzSplit::TFixedPane Value);
    int MarginMin() const { return marginMin_; }
    void SetMarginMin(int Value);
    int MarginMax() const { return marginMax_; }
    void SetMarginMax(int Value);
    int Percent() const { return percent_; }
    void SetPercent(int Value);
    int PercentMin() const { return percentMin_; }
    void SetPercentMin(int Value);
    int PercentMax() const { return percentMax_; }
    void SetPercentMax(int Value);
    bool UsePercent() const { return usePercent_; }
    void SetUsePercent(bool Value);
    bool LockBar() const { return lockBar_; }
    void SetLockBar(bool Value) { lockBar_ = Value; }
    bool RealTimeDrag() const { return realTimeDrag_; }
    void SetRealTimeDrag(bool Value) { realTimeDrag_ = Value; }
    RzSplit::TSplitterStyle SplitterStyle() const { return splitterStyle_; }
    void SetSplitterStyle(RzSplit::TSplitterStyle Value);
    int GradientColorAdjustment() const { return gradientColorAdjustment_; }
    void SetGradientColorAdjustment(int Value) { Store(gradientColorAdjustment_, Value); }
    // Which way the group-bar style's gradient runs over the bar.
    RzCommon::TRzGroupBarGradientPath GradientPath() const { return gradientPath_; }
    void SetGradientPath(RzCommon::TRzGroupBarGradientPath Value) { Store(gradientPath_, Value); }
    // The pane chosen in the form designer; only stored at run time.
    RzSplit::TSelectedPane SelectedPane() const { return selectedPane_; }
    void SetSelectedPane(RzSplit::TSelectedPane Value) { selectedPane_ = Value; }
    TRzSplitterPane *ActivePane() const { return selectedPane_ == RzSplit::spUpperLeft ? upperLeft_ : lowerRight_; }
    bool HotSpotVisible() const { return hotSpotVisible_; }
    void SetHotSpotVisible(bool Value);
    TColor HotSpotColor() const { return hotSpotColor_; }
    void SetHotSpotColor(TColor Value) { Store(hotSpotColor_, Value); }
    TColor HotSpotDotColor() const { return hotSpotDotColor_; }
    void SetHotSpotDotColor(TColor Value) { Store(hotSpotDotColor_, Value); }
    TColor HotSpotFrameColor() const { return hotSpotFrameColor_; }
    void SetHotSpotFrameColor(TColor Value) { Store(hotSpotFrameColor_, Value); }
    TColor HotSpotHighlight() const { return hotSpotHighlight_; }
    void SetHotSpotHighlight(TColor Value) { Store(hotSpotHighlight_, Value); }
    bool HotSpotIgnoreMargins() const { return hotSpotIgnoreMargins_; }
    void SetHotSpotIgnoreMargins(bool Value) { hotSpotIgnoreMargins_ = Value; }
    RzSplit::THotSpotDirection HotSpotDirection() const { return hotSpotDirection_; }
    void SetHotSpotDirection(RzSplit::THotSpotDirection Value) { Store(hotSpotDirection_, Value); }
    int HotSpotSizePercent() const { return hotSpotSizePercent_; }
    void SetHotSpotSizePercent(int Value);
    bool HotSpotClosed() const { return hotSpotClosed_; }
    bool HotSpotClosedToMin() const { return hotSpotClosedToMin_; }
    bool HotSpotClosedToMax() const { return hotSpotClosedToMax_; }
    int HotSpotPosition() const { return hotSpotPosition_; }
    void ResetHotSpotState();

    // The bar and its hot spot in client coordinates.
    TRect BarRect() const { return barRect_; }
    TRect HotSpotRect() const { return hotSpotRect_; }
    int RememberedPosition() const { return rememberedPosition_; }
    // Borders and border width on the left and top, as the limits count them.
    virtual int FrameThickness() const;
    virtual void ClampPosition(int &Pos) const;
    void RememberPosition(int Pos);
    void AlignPanes();
    // The panes share the room along the bar's travel, which the user moves and the hot spot
    // takes from either pane: along it the splitter needs the bar and what each pane needs
    // at the least, across it what the wider (or taller) pane needs. Its panes are placed,
    // not aligned, so the room they have now is no measure.
    TSize LeastSize() const override;
    // The bar being dragged (without real-time drag): where it shows, -1 when not shown.
    int SizingBarShownAt() const { return sizingBarAt_; }
    bool Sliding() const { return sliding_; }

    TNotifyEvent OnChange;
    TPositionChangingEvent OnChanging;
    TNotifyEvent OnHotSpotClick;
    // The panes' dock events, with the splitter as the sender (UL: upper or left pane,
    // LR: lower or right pane).
    TGetSiteInfoEvent OnULGetSiteInfo, OnLRGetSiteInfo;
    TDockOverEvent OnULDockOver, OnLRDockOver;
    TDockDropEvent OnULDockDrop, OnLRDockDrop;
    TUnDockEvent OnULUnDock, OnLRUnDock;

    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;

protected:
    void DefineProperties(TFiler *Filer) override;
    void Loaded() override;
    void Resize() override;
    // A splitter kept at a percentage places its panes again from its scaled size: the
    // panes scaled one by one would round away from the bar's place.
    void ChangeScale(int M, int D) override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseLeave() override;
    void AlignControls(TControl *AControl, TRect &Rect) override;
    // A border of another width moves the panes and the bar.
    void BorderChanged(TRzBorderChange Change) override;
    void DrawBar(TCanvas &C);
    void DrawHotSpot(TCanvas &C, bool Highlighted, TPoint M);
    void DrawSizingBar(int Pos);
    void UpdateHotSpotRect();
    void UpdateFixedSize();

private:
    friend class TRzSplitterPane;
    void PassDockEventsOn(TRzSplitterPane *Pane, TGetSiteInfoEvent TRzSplitter::*SiteInfo,
                          TDockOverEvent TRzSplitter::*Over, TDockDropEvent TRzSplitter::*Drop,
                          TUnDockEvent TRzSplitter::*UnDock);
    int Size() const;
    TRect SplitterClientRect() const;
    bool OnBar(int X, int Y) const;
    bool OnHotSpot(int X, int Y) const;
    void UpdateCursor(int X, int Y);
    // Whether M lies in the first half of the hot spot (left for stacked panes, upper side by side).
    bool HotSpotHalf(TPoint M) const;
    void EndSizing();
    TRzSplitterPane *upperLeft_ = nullptr;
    TRzSplitterPane *lowerRight_ = nullptr;
    std::unique_ptr<TRzPaneData> upperLeftData_, lowerRightData_;
    std::vector<std::string> upperLeftNames_, lowerRightNames_;
    TControl *sizingBar_ = nullptr;
    TOrientation orientation_ = RzCommon::orHorizontal;
    int position_ = 100;
    int barWidth_ = 4;
    RzSplit::TFixedPane fixedPane_ = RzSplit::fpUpperLeft;
    int marginMin_ = 0, marginMax_ = 0;
    int percent_ = 50, percentMin_ = 0, percentMax_ = 100;
    bool usePercent_ = false;
    bool lockBar_ = false, realTimeDrag_ = false;
    RzSplit::TSplitterStyle splitterStyle_ = RzSplit::ssStandard;
    int gradientColorAdjustment_ = 30;
    RzCommon::TRzGroupBarGradientPath gradientPath_ = RzCommon::gpTopToBottom;
    RzSplit::TSelectedPane selectedPane_ = RzSplit::spUpperLeft;
    bool hotSpotVisible_ = false;
    TColor hotSpotColor_ = clBtnFace, hotSpotDotColor_ = clHighlight, hotSpotFrameColor_ = clBtnShadow,
           hotSpotHighlight_ = clWindow;
    bool hotSpotIgnoreMargins_ = true;
    RzSplit::THotSpotDirection hotSpotDirection_ = RzSplit::hsdMin;
    int hotSpotSizePercent_ = 40;
    bool hotSpotClosed_ = false, hotSpotClosedToMin_ = false, hotSpotClosedToMax_ = false;
    int hotSpotPosition_ = 100;
    TRect barRect_, hotSpotRect_;
    int rememberedPosition_ = 100;
    int fixedSize_ = 100;
    bool resizing_ = false;
    // Drag state.
    bool sliding_ = false, hotSpotPress_ = false;
    int origPos_ = 0, lastPos_ = 0, centerOffset_ = 0;
    int sizingBarAt_ = -1;
    bool hotSpotHot_ = false;
    TPoint mouse_;
};
