// Status panes: window-less controls showing one line of text, a clock or a progress
// bar, usually on a status bar. Every pane can blink (with the shared blink timer); the
// clock panes share one polling timer.
#pragma once

#include "controls/RzCommon.h"
#include "platform/rtl/SysUtils.h"
#include "platform/widgets/Controls.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using TRzGetDateTimeEvent = std::function<void(TObject *Sender, SysUtils::TDateTime &DateTime)>;

namespace RzStatus {
// The strip at the right end of a status bar that belongs to its size grip.
constexpr int GripWidth = 12;
// A left press at BarX (status bar coordinates) on a control of a status bar starts
// sizing the window when it falls on the bar's size grip; true when it did.
bool PassToSizeGrip(const TControl &Control, TMouseButton Button, int BarX);
// A control lying on a status bar's size grip shows the diagonal sizing cursor over it, as
// the bar does, and its own cursor elsewhere; BarX in status bar coordinates.
void ShowGripCursor(TControl &Control, int BarX);
} // namespace RzStatus

class TRzCustomStatusPane : public TGraphicControl, public IRzFrameClient, public TRzBlinkingText {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(Controls::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(RzCommon::TFrameStyleEx FrameStyle READ FrameStyle WRITE SetFrameStyle)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool AutoHint MEMBER AutoHint)
    Q_PROPERTY(int CaptionOffset READ CaptionOffset WRITE SetCaptionOffset)
    Q_PROPERTY(int DefaultWidth READ DefaultWidth WRITE SetDefaultWidth)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(TColor FlatColor READ FlatColor WRITE SetFlatColor)
    Q_PROPERTY(int FlatColorAdjustment READ FlatColorAdjustment WRITE SetFlatColorAdjustment)
    Q_PROPERTY(TRzFrameController *FrameController READ FrameController WRITE SetFrameController)
    Q_PROPERTY(int FrameControllerNotifications READ PublishedFrameControllerNotifications WRITE SetPublishedFrameControllerNotifications)
    Q_PROPERTY(TColor FillColor READ FillColor WRITE SetFillColor)
    Q_PROPERTY(bool ParentFillColor READ ParentFillColor WRITE SetParentFillColor)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool Blinking READ Blinking WRITE SetBlinking)
    Q_PROPERTY(TColor BlinkColor READ BlinkColor WRITE SetBlinkColor)
    Q_PROPERTY(int BlinkIntervalOff READ BlinkIntervalOff WRITE SetBlinkIntervalOff)
    Q_PROPERTY(int BlinkIntervalOn READ BlinkIntervalOn WRITE SetBlinkIntervalOn)
public:
    explicit TRzCustomStatusPane(TComponent *AOwner);
    ~TRzCustomStatusPane() override;
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value) { Store(alignment_, Value); }
    bool AutoSize() const { return autoSize_; }
    // The pane shows the hints of the window's controls (ShowHintText).
    bool AutoHint = false;
    // A hint to be shown on the status line: with AutoHint the pane's caption becomes
    // Hint and the hint counts as shown (true); otherwise nothing happens (false).
    virtual bool ShowHintText(const std::string &Hint);
    // A hint action (the hint of the control under the mouse) goes to ShowHintText.
    bool ExecuteAction(TBasicAction *AAction) override;
    void SetAutoSize(bool Value) override;
    int CaptionOffset() const { return captionOffset_; }
    void SetCaptionOffset(int Value);
    int DefaultWidth() const { return defaultWidth_; }
    void SetDefaultWidth(int Value);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int Value) { Store(borderWidth_, Value); }
    RzCommon::TFrameStyleEx FrameStyle() const { return frameStyle_; }
    void SetFrameStyle(RzCommon::TFrameStyleEx Value) { Store(frameStyle_, Value); }
    TColor FlatColor() const { return flatColor_; }
    void SetFlatColor(TColor Value) { Store(flatColor_, Value); }
    int FlatColorAdjustment() const { return flatColorAdjustment_; }
    void SetFlatColorAdjustment(int Value) { Store(flatColorAdjustment_, Value); }
    TColor FillColor() const { return fillColor_; }
    // Also stops following the colour.
    void SetFillColor(TColor Value);
    bool ParentFillColor() const { return parentFillColor_; }
    void SetParentFillColor(bool Value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool Value);
    TRzFrameController *FrameController() const { return frameLink_.Get(); }
    void SetFrameController(TRzFrameController *Value) { frameLink_.Set(Value); }
    TRzFrameControllerNotifications FrameControllerNotifications() const { return frameLink_.Notifications; }
    void SetFrameControllerNotifications(TRzFrameControllerNotifications Value) { frameLink_.Notifications = Value; }
    int PublishedFrameControllerNotifications() const { return frameLink_.PublishedNotifications(); }
    void SetPublishedFrameControllerNotifications(int Value) { frameLink_.SetPublishedNotifications(Value); }
    TNotifyEvent OnMouseEnter, OnMouseLeave;
    // How many times the pane asked to be repainted (a repaint follows each change).
    int RepaintRequests() const { return repaints_; }

    // The width AutoSize gives: DefaultWidth without a caption, else the caption's
    // width plus the borders and the offset.
    virtual int AutoSizeWidth();
    // The client rectangle inside the border width and the frame.
    virtual TRect TextRect() const;
    // On a status bar showing its grip, with the pane's right edge at the bar's.
    virtual bool IsUnderSizeGrip() const;
    void ApplyFrameController() override;
    // The fill colour is written only when the pane does not follow its parent's.
    std::optional<bool> PropStored(std::string_view name) const override;

protected:
    template <typename T>
    void Store(T &Field, const T &Value)
    {
        if (!(Field == Value)) {
            Field = Value;
            RequestRepaint();
        }
    }
    void Paint() override;
    virtual void DrawFrame(TCanvas &C);
    virtual void DrawCaption(TCanvas &C, const std::string &Text);
    virtual std::string ShownText() const { return Caption(); }
    void CMTextChanged() override;
    void CMFontChanged() override;
    void CMColorChanged() override;
    void CMParentColorChanged() override;
    void CMMouseEnter() override;
    void CMMouseLeave() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void Loaded() override;
    void RequestRepaint();
    void BlinkLookChanged() override { RequestRepaint(); }
    void AdjustSize();

private:
    TAlignment alignment_ = Controls::taLeftJustify;
    bool autoSize_ = false;
    int captionOffset_ = 2;
    int defaultWidth_ = 40;
    int borderWidth_ = 1;
    RzCommon::TFrameStyleEx frameStyle_ = RzCommon::fsFlat;
    TColor flatColor_ = clBtnShadow;
    int flatColorAdjustment_ = 30;
    TColor fillColor_ = clBtnFace;
    bool parentFillColor_ = true;
    bool transparent_ = true;
    TRzFrameControllerLink frameLink_{this};
    int repaints_ = 0;
};

class TRzStatusPane : public TRzCustomStatusPane {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRzStatusPane(TComponent *AOwner) : TRzCustomStatusPane(AOwner) { RecordDefaults(); }
};

class TRzPollingStatus;

// The one polling timer of every polling pane; it lives while a polling pane exists.
class TRzPollingList {
public:
    static TRzPollingList *Existing();
    virtual ~TRzPollingList();
    virtual int Count() const { return static_cast<int>(panes_.size()); }
    virtual bool Active() const;
    virtual void SetActive(bool Value);
    virtual int Interval() const;
    virtual void SetInterval(int Value);
    // One tick: every visible pane runs its timer hook.
    void Tick();

private:
    friend class TRzPollingStatus;
    TRzPollingList();
    static TRzPollingList &Instance();
    std::vector<TRzPollingStatus *> panes_;
    std::unique_ptr<TTimer> timer_;
};

class TRzPollingStatus : public TRzCustomStatusPane {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
public:
    explicit TRzPollingStatus(TComponent *AOwner);
    ~TRzPollingStatus() override;
    // Shared by every polling pane.
    bool Active() const;
    void SetActive(bool Value);
    int Interval() const;
    void SetInterval(int Value);
    TNotifyEvent OnTimerExpired;
    virtual void TimerExpired();
    // The shared polling settings are written when they differ from a fresh list's.
    std::optional<bool> PropStored(std::string_view name) const override;
};

// Shows the current date and time in Format; the time comes from the application's
// dialog service, and OnGetDateTime may replace it.
class TRzClockStatus : public TRzPollingStatus {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string Format READ Format WRITE SetFormat)
public:
    explicit TRzClockStatus(TComponent *AOwner);
    const std::string &Format() const { return format_; }
    // A changed format shows at once.
    void SetFormat(const std::string &Value);
    // Reads the time and reformats the shown text.
    void UpdateClock();
    const std::string &ShownTime() const { return shown_; }
    TRzGetDateTimeEvent OnGetDateTime;
    void TimerExpired() override;
    TRect TextRect() const override;

protected:
    std::string ShownText() const override { return shown_; }
    // A loaded clock shows the time at once, not only from the next tick.
    void Loaded() override;

private:
    std::string format_;
    std::string shown_;
};

// A progress bar on a pane, in the three looks of the progress bar.
class TRzProgressStatus : public TRzCustomStatusPane {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(TColor BackColorStop READ BackColorStop WRITE SetBackColorStop)
    Q_PROPERTY(TColor BarColor READ BarColor WRITE SetBarColor)
    Q_PROPERTY(TColor BarColorStop READ BarColorStop WRITE SetBarColorStop)
    Q_PROPERTY(RzCommon::TBarStyle BarStyle READ BarStyle WRITE SetBarStyle)
    Q_PROPERTY(RzCommon::TGradientDirection GradientDirection READ GradientDirection WRITE SetGradientDirection)
    Q_PROPERTY(int NumSegments READ NumSegments WRITE SetNumSegments)
    // The total before the parts done: a stored count of parts is limited by it.
    Q_PROPERTY(unsigned TotalParts READ TotalParts WRITE SetTotalParts)
    Q_PROPERTY(unsigned PartsComplete READ PartsComplete WRITE SetPartsComplete)
    Q_PROPERTY(int Percent READ Percent WRITE SetPercent)
    // After the bar style, which hides the percentage.
    Q_PROPERTY(bool ShowPercent READ ShowPercent WRITE SetShowPercent)
    Q_PROPERTY(bool ShowParts READ ShowParts WRITE SetShowParts)
public:
    explicit TRzProgressStatus(TComponent *AOwner);
    int Percent() const { return percent_; }
    // Kept inside 0..65535 (150 shows a full bar and "150%"); a change repaints at once.
    void SetPercent(int Value);
    unsigned PartsComplete() const { return partsComplete_; }
    void SetPartsComplete(unsigned Value);
    unsigned TotalParts() const { return totalParts_; }
    void SetTotalParts(unsigned Value);
    RzCommon::TBarStyle BarStyle() const { return barStyle_; }
    // Also hides the percentage.
    void SetBarStyle(RzCommon::TBarStyle Value);
    bool ShowPercent() const { return showPercent_; }
    void SetShowPercent(bool Value) { Store(showPercent_, Value); }
    bool ShowParts() const { return showParts_; }
    void SetShowParts(bool Value) { Store(showParts_, Value); }
    int NumSegments() const { return numSegments_; }
    void SetNumSegments(int Value) { Store(numSegments_, Value); }
    RzCommon::TGradientDirection GradientDirection() const { return gradientDirection_; }
    void SetGradientDirection(RzCommon::TGradientDirection Value) { Store(gradientDirection_, Value); }
    TColor BarColor() const { return barColor_; }
    void SetBarColor(TColor Value) { Store(barColor_, Value); }
    TColor BarColorStop() const { return barColorStop_; }
    void SetBarColorStop(TColor Value) { Store(barColorStop_, Value); }
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor Value) { Store(backColor_, Value); }
    TColor BackColorStop() const { return backColorStop_; }
    void SetBackColorStop(TColor Value) { Store(backColorStop_, Value); }

protected:
    void Paint() override;

private:
    int percent_ = 0;
    unsigned partsComplete_ = 0, totalParts_ = 0;
    RzCommon::TBarStyle barStyle_ = RzCommon::bsTraditional;
    bool showPercent_ = false, showParts_ = false;
    int numSegments_ = 15;
    RzCommon::TGradientDirection gradientDirection_ = RzCommon::gdHorizontalCenter;
    TColor barColor_ = clHighlight, barColorStop_ = clHotLight;
    TColor backColor_ = clBtnFace, backColorStop_ = clBtnFace;
};
