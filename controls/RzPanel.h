// Panels, group boxes and the status bar: containers that draw their own borders on the
// sides they are given, a flat or gradient client area, an optional grid and a caption
// placed with margins. Disabling a panel disables its children and enabling it gives
// back each child the state it had.
#pragma once

#include "controls/RzCommon.h"
#include "controls/RzFraming.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ExtCtrls.h"

#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

namespace RzPanel {
Q_NAMESPACE
enum TRzGridStyle { gsDots, gsDottedLines, gsSolidLines };
Q_ENUM_NS(TRzGridStyle)
enum TRzGroupBoxStyle { gsStandard, gsCustom, gsTopLine, gsFlat, gsBanner, gsUnderline };
Q_ENUM_NS(TRzGroupBoxStyle)
} // namespace RzPanel

class TRzCustomPanel : public TCustomControl, public TRzBorderProperties {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(RzCommon::TFrameStyleEx BorderOuter READ BorderOuter WRITE SetBorderOuter)
    Q_PROPERTY(RzCommon::TFrameStyleEx BorderInner READ BorderInner WRITE SetBorderInner)
    Q_PROPERTY(RzSides::TSides BorderSides READ PublishedBorderSides WRITE SetPublishedBorderSides)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(TColor BorderHighlight READ BorderHighlight WRITE SetBorderHighlight)
    Q_PROPERTY(TColor BorderShadow READ BorderShadow WRITE SetBorderShadow)
    Q_PROPERTY(TColor FlatColor READ FlatColor WRITE SetFlatColor)
    Q_PROPERTY(int FlatColorAdjustment READ FlatColorAdjustment WRITE SetFlatColorAdjustment)
    Q_PROPERTY(TRzFrameController *FrameController READ FrameController WRITE SetFrameController)
    Q_PROPERTY(int FrameControllerNotifications READ PublishedFrameControllerNotifications WRITE SetPublishedFrameControllerNotifications)
    Q_PROPERTY(RzCommon::TRzVisualStyle VisualStyle READ VisualStyle WRITE SetVisualStyle)
    Q_PROPERTY(RzCommon::TRzGradientColorStyle GradientColorStyle READ GradientColorStyle WRITE SetGradientColorStyle)
    Q_PROPERTY(TColor GradientColorStart READ GradientColorStart WRITE SetGradientColorStart)
    Q_PROPERTY(TColor GradientColorStop READ GradientColorStop WRITE SetGradientColorStop)
    Q_PROPERTY(RzCommon::TGradientDirection GradientDirection READ GradientDirection WRITE SetGradientDirection)
    Q_PROPERTY(Controls::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(RzCommon::TAlignmentVertical AlignmentVertical READ AlignmentVertical WRITE SetAlignmentVertical)
    Q_PROPERTY(int TextMargin READ TextMargin WRITE SetTextMargin)
    Q_PROPERTY(int TextMarginVertical READ TextMarginVertical WRITE SetTextMarginVertical)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(bool ShowGrid READ ShowGrid WRITE SetShowGrid)
    Q_PROPERTY(TColor GridColor READ GridColor WRITE SetGridColor)
    Q_PROPERTY(RzPanel::TRzGridStyle GridStyle READ GridStyle WRITE SetGridStyle)
    Q_PROPERTY(int GridXSize READ GridXSize WRITE SetGridXSize)
    Q_PROPERTY(int GridYSize READ GridYSize WRITE SetGridYSize)
    Q_PROPERTY(TNotifyEvent OnPaint READ GetOnPaint WRITE SetOnPaint)
    Q_PROPERTY(bool PaintClientArea READ PaintClientArea WRITE SetPaintClientArea)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool FullRepaint READ FullRepaint WRITE SetFullRepaint)
    Q_PROPERTY(bool Locked READ Locked WRITE SetLocked)
    Q_PROPERTY(bool ShowDockClientCaptions READ ShowDockClientCaptions WRITE SetShowDockClientCaptions)
public:
    explicit TRzCustomPanel(TComponent *AOwner);
    ~TRzCustomPanel() override;

    RzCommon::TRzVisualStyle VisualStyle() const { return visualStyle_; }
    void SetVisualStyle(RzCommon::TRzVisualStyle Value) { Store(visualStyle_, Value); }
    RzCommon::TRzGradientColorStyle GradientColorStyle() const { return gradientColorStyle_; }
    void SetGradientColorStyle(RzCommon::TRzGradientColorStyle Value) { Store(gradientColorStyle_, Value); }
    TColor GradientColorStart() const { return gradientColorStart_; }
    void SetGradientColorStart(TColor Value);
    TColor GradientColorStop() const { return gradientColorStop_; }
    void SetGradientColorStop(TColor Value);
    RzCommon::TGradientDirection GradientDirection() const { return gradientDirection_; }
    void SetGradientDirection(RzCommon::TGradientDirection Value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value) { Store(alignment_, Value); }
    RzCommon::TAlignmentVertical AlignmentVertical() const { return alignmentVertical_; }
    void SetAlignmentVertical(RzCommon::TAlignmentVertical Value) { Store(alignmentVertical_, Value); }
    int TextMargin() const { return textMargin_; }
    void SetTextMargin(int Value) { Store(textMargin_, Value); }
    int TextMarginVertical() const { return textMarginVertical_; }
    void SetTextMarginVertical(int Value) { Store(textMarginVertical_, Value); }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool Value) { Store(wordWrap_, Value); }
    bool ShowGrid() const { return showGrid_; }
    void SetShowGrid(bool Value) { Store(showGrid_, Value); }
    TColor GridColor() const { return gridColor_; }
    void SetGridColor(TColor Value) { Store(gridColor_, Value); }
    RzPanel::TRzGridStyle GridStyle() const { return gridStyle_; }
    void SetGridStyle(RzPanel::TRzGridStyle Value) { Store(gridStyle_, Value); }
    int GridXSize() const { return gridXSize_; }
    void SetGridXSize(int Value) { Store(gridXSize_, Value); }
    int GridYSize() const { return gridYSize_; }
    void SetGridYSize(int Value) { Store(gridYSize_, Value); }
    bool PaintClientArea() const { return paintClientArea_; }
    void SetPaintClientArea(bool Value) { Store(paintClientArea_, Value); }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool Value);
    // Without it (and without a caption) a resize repaints only the border strips that
    // move; the rest of the picture stays.
    bool FullRepaint() const { return fullRepaint_; }
    void SetFullRepaint(bool Value);
    // Kept for the forms that store it; a panel here is never replaced in place.
    bool Locked() const { return locked_; }
    void SetLocked(bool Value) { locked_ = Value; }
    // A dock site's grabbers carry their client's caption and a close box; without it
    // they are the plain ones.
    bool ShowDockClientCaptions() const { return showDockClientCaptions_; }
    void SetShowDockClientCaptions(bool Value) { Store(showDockClientCaptions_, Value); }
    TNotifyEvent OnMouseEnter, OnMouseLeave;
    // The control's OnPaint, named by form descriptions: runs after the face is painted.
    VELMORA_EVENT_ACCESSORS(OnPaint)

    // Enable false remembers which children were enabled and disables them all; enable
    // true gives every remembered child its state back and enables the others.
    virtual void EnableChildControls(bool Enable);
    // Rect shrunk by the borders on their sides (and by BorderWidth when asked).
    TRect AdjustRectForBorder(const TRect &Rect, bool IncludeBorderWidth) const;
    virtual void GetGradientColors(TColor &Start, TColor &Stop) const;
    virtual void GetFlatColors(TColor &FrameColor, int &Adjustment) const;
    // The width and height of the strip repainted inside a border edge that moves.
    virtual TPoint UnitPoint() const { return TPoint(1, 1); }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
    template <typename T>
    void Store(T &Field, const T &Value)
    {
        if (!(Field == Value)) {
            Field = Value;
            Invalidate();
        }
    }
    void AdjustClientRect(TRect &Rect) const override;
    void BorderChanged(TRzBorderChange Change) override;
    std::unique_ptr<TDockTree> CreateDockManager() override;
    void Paint() override;
    // The panel's own drawing: borders, client area, grid and caption.
    void PaintPanel(TCanvas &C);
    virtual void DrawCaption(TCanvas &C, TRect R);
    virtual void DrawGrid(TCanvas &C, const TRect &R);
    void CMTextChanged() override;
    void CMEnabledChanged() override;
    void CMMouseEnter() override;
    void CMMouseLeave() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // Drops the frame sides and theme setting that earlier versions of the library stored.
    void DefineProperties(TFiler *Filer) override;
    // The caption area after the borders and margins, without the caption's height limit.
    TRect CaptionArea() const;

private:
    RzCommon::TRzVisualStyle visualStyle_ = RzCommon::vsWinXP;
    RzCommon::TRzGradientColorStyle gradientColorStyle_ = RzCommon::gcsSystem;
    TColor gradientColorStart_ = clWhite, gradientColorStop_ = clBtnFace;
    RzCommon::TGradientDirection gradientDirection_ = RzCommon::gdHorizontalEnd;
    TAlignment alignment_ = Controls::taCenter;
    RzCommon::TAlignmentVertical alignmentVertical_ = RzCommon::avCenter;
    int textMargin_ = 0, textMarginVertical_ = 0;
    bool wordWrap_ = true;
    bool showGrid_ = false;
    TColor gridColor_ = clBtnShadow;
    RzPanel::TRzGridStyle gridStyle_ = RzPanel::gsDots;
    int gridXSize_ = 8, gridYSize_ = 8;
    bool paintClientArea_ = true;
    bool transparent_ = false;
    bool fullRepaint_ = true;
    bool locked_ = false;
    bool showDockClientCaptions_ = true;
    // Children with the enabled state they had when the panel last disabled them.
    std::vector<std::pair<TControl *, bool>> enabledList_;
};

class TRzPanel : public TRzCustomPanel {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRzPanel(TComponent *AOwner);
};

// A captioned frame around a group of controls, in six styles, with an optional check
// box in the caption that enables and disables the children.
class TRzCustomGroupBox : public TRzCustomPanel {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(RzPanel::TRzGroupBoxStyle GroupStyle READ GroupStyle WRITE SetGroupStyle)
    Q_PROPERTY(int BannerHeight READ BannerHeight WRITE SetBannerHeight)
    Q_PROPERTY(bool ShowCheckBox READ ShowCheckBox WRITE SetShowCheckBox)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool EnableControlsOnCheck READ EnableControlsOnCheck WRITE SetEnableControlsOnCheck)
    Q_PROPERTY(TFont *CaptionFont READ CaptionFontObject WRITE SetCaptionFontObject)
public:
    explicit TRzCustomGroupBox(TComponent *AOwner);
    ~TRzCustomGroupBox() override;
    RzPanel::TRzGroupBoxStyle GroupStyle() const { return groupStyle_; }
    void SetGroupStyle(RzPanel::TRzGroupBoxStyle Value);
    int BannerHeight() const { return bannerHeight_; }
    void SetBannerHeight(int Value);
    // The caption's font: a copy of Font until it is changed on its own.
    TFont &CaptionFont() { return *captionFont_; }
    TFont *CaptionFontObject() const { return captionFont_.get(); }
    void SetCaptionFontObject(TFont *Value)
    {
        if (Value)
            captionFont_->Assign(*Value);
    }
    // The caption font is stored only once it was changed on its own.
    std::optional<bool> PropStored(std::string_view name) const override;
    bool ShowCheckBox() const { return showCheckBox_; }
    void SetShowCheckBox(bool Value);
    bool Checked() const { return checked_; }
    void SetChecked(bool Value);
    bool EnableControlsOnCheck() const { return enableControlsOnCheck_; }
    void SetEnableControlsOnCheck(bool Value);
    virtual void ToggleChecked() { SetChecked(!checked_); }
    // Scaling the control by M/D (a form read at another screen density) scales a caption
    // font of its own; one that follows Font follows it.
    void ChangeScale(int M, int D) override;
    // A frame controller draws only a custom-styled group's frame.
    void ApplyFrameController() override;
    TNotifyEvent OnCheckBoxClick;
    // The caption area of the last paint; the check box's hit area.
    const TRect &CaptionRect() const { return captionRect_; }
    static constexpr int CheckSize = 13;
    bool CheckHot() const { return checkHot_; }
    bool CheckPressing() const { return checkPressing_; }

protected:
    void AdjustClientRect(TRect &Rect) const override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(std::uint16_t &Key, TShiftState Shift) override;
    void KeyUp(std::uint16_t &Key, TShiftState Shift) override;
    void CMFontChanged() override;
    void CMMouseLeave() override;
    // The caption's accelerator moves the focus to the first child that can take it.
    bool CMDialogChar(char Key) override;
    virtual void CheckBoxClick();
    // Height of "Yy" in the control's font, which places the client area.
    int FontTextHeight() const;
    // The caption rectangle for the current caption and style.
    TRect ComputeCaptionRect(TCanvas &C) const;

private:
    RzPanel::TRzGroupBoxStyle groupStyle_ = RzPanel::gsFlat;
    int bannerHeight_ = 0;
    std::unique_ptr<TFont> captionFont_;
    bool customCaptionFont_ = false;
    bool copyingFont_ = false;
    bool showCheckBox_ = false;
    bool checked_ = true;
    bool enableControlsOnCheck_ = true;
    TRect captionRect_;
    bool checkHot_ = false, checkPressing_ = false, checkTracking_ = false, checkKeyToggle_ = false;
};

class TRzGroupBox : public TRzCustomGroupBox {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRzGroupBox(TComponent *AOwner);
};

// The bar at the bottom of a window that holds the status panes, with a size grip.
class TRzStatusBar : public TRzCustomPanel {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool SimpleStatus READ SimpleStatus WRITE SetSimpleStatus)
    Q_PROPERTY(std::string SimpleCaption READ SimpleCaption WRITE SetSimpleCaption)
    Q_PROPERTY(RzCommon::TFrameStyleEx SimpleFrameStyle READ SimpleFrameStyle WRITE SetSimpleFrameStyle)
    Q_PROPERTY(bool ShowSizeGrip READ ShowSizeGrip WRITE SetShowSizeGrip)
    Q_PROPERTY(bool AutoStyle READ AutoStyle WRITE SetAutoStyle)
    Q_PROPERTY(bool AutoScalePanes READ AutoScalePanes WRITE SetAutoScalePanes)
public:
    explicit TRzStatusBar(TComponent *AOwner);
    bool SimpleStatus() const { return simpleStatus_; }
    void SetSimpleStatus(bool Value);
    std::string SimpleCaption() const { return simpleCaption_; }
    void SetSimpleCaption(const std::string &Value);
    RzCommon::TFrameStyleEx SimpleFrameStyle() const { return simpleFrameStyle_; }
    void SetSimpleFrameStyle(RzCommon::TFrameStyleEx Value) { Store(simpleFrameStyle_, Value); }
    bool ShowSizeGrip() const { return showSizeGrip_; }
    void SetShowSizeGrip(bool Value) { Store(showSizeGrip_, Value); }
    bool AutoStyle() const { return autoStyle_; }
    void SetAutoStyle(bool Value) { autoStyle_ = Value; }
    bool AutoScalePanes() const { return autoScalePanes_; }
    void SetAutoScalePanes(bool Value) { autoScalePanes_ = Value; }
    void SetBorderOuter(RzCommon::TFrameStyleEx Value) override;
    void SetBorderInner(RzCommon::TFrameStyleEx Value) override;
    void SetBorderSides(RzCommon::TSides Value) override;
    virtual void ApplyAutoStyle();
    // The parent form can be resized from the grip: sizeable and not maximised.
    bool SizeGripValid() const;
    TRect SizeGripRect() const { return TRect(Width() - 13, 0, Width(), Height()); }
    // Starts sizing the parent form from its bottom-right corner (a press on the grip).
    void BeginSizeGrip();
    void GetGradientColors(TColor &Start, TColor &Stop) const override;
    // The borders have no default: they are written whatever their value.
    std::optional<bool> PropStored(std::string_view name) const override;
    // In simple mode the caption's frame keeps a pixel off the bar's left, top and right
    // edges.
    TRect GetClientRect() const override;

protected:
    void Paint() override;
    void Resize() override;
    void Loaded() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // Over the grip the mouse shows the diagonal sizing cursor.
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void CMMouseLeave() override;
    virtual void DrawSimpleFrame(TCanvas &C, const TRect &R);
    void DrawSizeGrip(TCanvas &C, const TRect &R);

private:
    bool simpleStatus_ = false;
    std::string simpleCaption_;
    RzCommon::TFrameStyleEx simpleFrameStyle_ = RzCommon::fsFlat;
    bool showSizeGrip_ = true;
    bool autoStyle_ = true;
    bool autoScalePanes_ = false;
    bool first_ = true;
    int lastWidth_ = 0;
};

// The dock manager of a panel that is a dock site: the grabbers are caption bars with the
// client's caption, in the active caption colours while the focus is in the client, and
// a close cross.
class TRzPanelDockManager : public TDockTree {
public:
    explicit TRzPanelDockManager(TRzCustomPanel *APanel);
    ~TRzPanelDockManager() override;
    TRzCustomPanel *Panel() const { return panel_; }
    TRect CloseBoxRect(const TControl *Client) const override;
    void PaintDockFrame(TCanvas &Canvas, TControl *Control, const TRect &ARect) override;

private:
    TRzCustomPanel *panel_;
    std::unique_ptr<TFont> captionFont_;
};
