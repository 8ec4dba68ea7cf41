// The window-less progress bar, in three looks: two colours with the percentage written
// across (traditional), a row of lit segments (LED) and a gradient bar. Its orientation
// follows its shape.
#pragma once

#include "controls/RzCommon.h"
#include "platform/widgets/Controls.h"

#include <algorithm>
#include <functional>

using TProgressChangeEvent = std::function<void(TObject *Sender, int Percent)>;

class TRzCustomProgressBar : public TGraphicControl, public IRzFrameClient {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(TColor BackColorStop READ BackColorStop WRITE SetBackColorStop)
    Q_PROPERTY(TColor BarColor READ BarColor WRITE SetBarColor)
    Q_PROPERTY(TColor BarColorStop READ BarColorStop WRITE SetBarColorStop)
    Q_PROPERTY(RzCommon::TBarStyle BarStyle READ BarStyle WRITE SetBarStyle)
    Q_PROPERTY(RzCommon::TOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(int Percent READ Percent WRITE SetPercent)
    Q_PROPERTY(bool ShowPercent READ ShowPercent WRITE SetShowPercent)
    Q_PROPERTY(bool ShowParts READ ShowParts WRITE SetShowParts)
    Q_PROPERTY(int NumSegments READ NumSegments WRITE SetNumSegments)
    Q_PROPERTY(int InteriorOffset READ InteriorOffset WRITE SetInteriorOffset)
    Q_PROPERTY(RzCommon::TGradientDirection GradientDirection READ GradientDirection WRITE SetGradientDirection)
    Q_PROPERTY(RzCommon::TFrameStyleEx BorderOuter READ BorderOuter WRITE SetBorderOuter)
    Q_PROPERTY(RzCommon::TFrameStyleEx BorderInner READ BorderInner WRITE SetBorderInner)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(TColor FlatColor READ FlatColor WRITE SetFlatColor)
    Q_PROPERTY(int FlatColorAdjustment READ FlatColorAdjustment WRITE SetFlatColorAdjustment)
    Q_PROPERTY(TRzFrameController *FrameController READ FrameController WRITE SetFrameController)
    Q_PROPERTY(int FrameControllerNotifications READ PublishedFrameControllerNotifications WRITE SetPublishedFrameControllerNotifications)
    // The total before the parts done: a stored count of parts is limited by it.
    Q_PROPERTY(unsigned TotalParts READ TotalParts WRITE SetTotalParts)
    Q_PROPERTY(unsigned PartsComplete READ PartsComplete WRITE SetPartsComplete)
    Q_PROPERTY(bool ThemeAware READ ThemeAware WRITE SetThemeAware)
public:
    explicit TRzCustomProgressBar(TComponent *AOwner);
    int Percent() const { return percent_; }
    // Kept inside 0..65535; a change fires OnChange and repaints at once.
    void SetPercent(int Value);
    unsigned PartsComplete() const { return partsComplete_; }
    // At most TotalParts; sets Percent from the share of parts done.
    void SetPartsComplete(unsigned Value);
    unsigned TotalParts() const { return totalParts_; }
    // Starts over: no part done, 0 percent.
    void SetTotalParts(unsigned Value);
    // Sets the total and the parts done in one step.
    void SetProgress(long long PartsComplete, long long TotalParts);
    bool ShowParts() const { return showParts_; }
    void SetShowParts(bool Value) { Store(showParts_, Value); }
    RzCommon::TBarStyle BarStyle() const { return barStyle_; }
    // The LED look hides the percentage and insets the bar by a pixel; the others show it.
    void SetBarStyle(RzCommon::TBarStyle Value);
    RzCommon::TOrientation Orientation() const { return orientation_; }
    void SetOrientation(RzCommon::TOrientation Value) { Store(orientation_, Value); }
    int NumSegments() const { return numSegments_; }
    void SetNumSegments(int Value) { Store(numSegments_, std::clamp(Value, 1, 255)); }
    int InteriorOffset() const { return interiorOffset_; }
    void SetInteriorOffset(int Value) { Store(interiorOffset_, std::clamp(Value, 0, 255)); }
    RzCommon::TGradientDirection GradientDirection() const { return gradientDirection_; }
    void SetGradientDirection(RzCommon::TGradientDirection Value) { Store(gradientDirection_, Value); }
    TColor BarColor() const { return barColor_; }
    // The font colour follows the bar colour.
    void SetBarColor(TColor Value);
    TColor BarColorStop() const { return barColorStop_; }
    void SetBarColorStop(TColor Value) { Store(barColorStop_, Value); }
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor Value) { Store(backColor_, Value); }
    TColor BackColorStop() const { return backColorStop_; }
    void SetBackColorStop(TColor Value) { Store(backColorStop_, Value); }
    bool ShowPercent() const { return showPercent_; }
    void SetShowPercent(bool Value) { Store(showPercent_, Value); }
    RzCommon::TFrameStyleEx BorderOuter() const { return borderOuter_; }
    void SetBorderOuter(RzCommon::TFrameStyleEx Value) { Store(borderOuter_, Value); }
    RzCommon::TFrameStyleEx BorderInner() const { return borderInner_; }
    void SetBorderInner(RzCommon::TFrameStyleEx Value) { Store(borderInner_, Value); }
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int Value) { Store(borderWidth_, Value); }
    // The width of the status and popup border styles.
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int Value) { Store(bevelWidth_, std::max(Value, 0)); }
    // Kept for stored windows: the library draws no visual styles.
    bool ThemeAware() const { return themeAware_; }
    void SetThemeAware(bool Value) { themeAware_ = Value; }
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor Value) { Store(borderColor_, Value); }
    TColor FlatColor() const { return flatColor_; }
    void SetFlatColor(TColor Value) { Store(flatColor_, Value); }
    int FlatColorAdjustment() const { return flatColorAdjustment_; }
    void SetFlatColorAdjustment(int Value) { Store(flatColorAdjustment_, Value); }
    TRzFrameController *FrameController() const { return frameLink_.Get(); }
    void SetFrameController(TRzFrameController *Value) { frameLink_.Set(Value); }
    TRzFrameControllerNotifications FrameControllerNotifications() const { return frameLink_.Notifications; }
    void SetFrameControllerNotifications(TRzFrameControllerNotifications Value) { frameLink_.Notifications = Value; }
    int PublishedFrameControllerNotifications() const { return frameLink_.PublishedNotifications(); }
    void SetPublishedFrameControllerNotifications(int Value) { frameLink_.SetPublishedNotifications(Value); }
    TProgressChangeEvent OnChange;
    // The text written across the bar.
    std::string PercentText() const;
    int RepaintRequests() const { return repaints_; }
    // A bar narrower than high turns vertical.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void ApplyFrameController() override;

    // The interior offset and the border width are written whatever their value.
    std::optional<bool> PropStored(std::string_view name) const override;

protected:
    void Paint() override;
    // A press on the right end of a bar on a status bar goes to the bar's size grip.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // Over that end the mouse shows the grip's sizing cursor.
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void CMMouseLeave() override;
    virtual void Change();
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    template <typename T>
    void Store(T &Field, const T &Value)
    {
        if (!(Field == Value)) {
            Field = Value;
            Changed();
        }
    }
    void Changed();
    int percent_ = 0;
    unsigned partsComplete_ = 0, totalParts_ = 0;
    bool showParts_ = false;
    RzCommon::TBarStyle barStyle_ = RzCommon::bsTraditional;
    RzCommon::TOrientation orientation_ = RzCommon::orHorizontal;
    int numSegments_ = 20;
    int interiorOffset_ = 0;
    RzCommon::TGradientDirection gradientDirection_ = RzCommon::gdHorizontalCenter;
    TColor barColor_ = clHighlight, barColorStop_ = clHotLight;
    TColor backColor_ = clWhite, backColorStop_ = clBtnFace;
    bool showPercent_ = true;
    RzCommon::TFrameStyleEx borderOuter_ = RzCommon::fsLowered, borderInner_ = RzCommon::fsNone;
    int borderWidth_ = 0;
    int bevelWidth_ = 1;
    bool themeAware_ = true;
    TColor borderColor_ = clBtnFace;
    TColor flatColor_ = clBtnShadow;
    int flatColorAdjustment_ = 30;
    TRzFrameControllerLink frameLink_{this};
    int repaints_ = 0;
};

class TRzProgressBar : public TRzCustomProgressBar {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRzProgressBar(TComponent *AOwner);
};
