// The border control: a window-less control that only draws a frame (outer border,
// border width and inner border) on chosen sides; whatever lies behind it shows through.
#pragma once

#include "controls/RzCommon.h"
#include "platform/widgets/Controls.h"

class TRzBorder : public TGraphicControl, public IRzFrameClient {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(RzCommon::TFrameStyleEx BorderOuter READ BorderOuter WRITE SetBorderOuter)
    Q_PROPERTY(RzCommon::TFrameStyleEx BorderInner READ BorderInner WRITE SetBorderInner)
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(RzSides::TSides BorderSides READ PublishedBorderSides WRITE SetPublishedBorderSides)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(TColor BorderHighlight READ BorderHighlight WRITE SetBorderHighlight)
    Q_PROPERTY(TColor BorderShadow READ BorderShadow WRITE SetBorderShadow)
    Q_PROPERTY(TColor FlatColor READ FlatColor WRITE SetFlatColor)
    Q_PROPERTY(int FlatColorAdjustment READ FlatColorAdjustment WRITE SetFlatColorAdjustment)
public:
    explicit TRzBorder(TComponent *AOwner);
    RzCommon::TFrameStyleEx BorderOuter() const { return borderOuter_; }
    void SetBorderOuter(RzCommon::TFrameStyleEx Value) { Store(borderOuter_, Value); }
    RzCommon::TFrameStyleEx BorderInner() const { return borderInner_; }
    void SetBorderInner(RzCommon::TFrameStyleEx Value) { Store(borderInner_, Value); }
    RzCommon::TSides BorderSides() const { return borderSides_; }
    void SetBorderSides(RzCommon::TSides Value) { Store(borderSides_, Value); }
    RzSides::TSides PublishedBorderSides() const { return RzSides::Published(borderSides_); }
    void SetPublishedBorderSides(RzSides::TSides Value) { SetBorderSides(RzSides::FromPublished(Value)); }
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int Value) { Store(borderWidth_, Value); }
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int Value) { Store(bevelWidth_, Value); }
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor Value) { Store(borderColor_, Value); }
    TColor BorderHighlight() const { return borderHighlight_; }
    void SetBorderHighlight(TColor Value) { Store(borderHighlight_, Value); }
    TColor BorderShadow() const { return borderShadow_; }
    void SetBorderShadow(TColor Value) { Store(borderShadow_, Value); }
    TColor FlatColor() const { return flatColor_; }
    void SetFlatColor(TColor Value);
    int FlatColorAdjustment() const { return flatColorAdjustment_; }
    void SetFlatColorAdjustment(int Value);
    TRzFrameController *FrameController() const { return frameLink_.Get(); }
    void SetFrameController(TRzFrameController *Value) { frameLink_.Set(Value); }
    TRzFrameControllerNotifications FrameControllerNotifications() const { return frameLink_.Notifications; }
    void SetFrameControllerNotifications(TRzFrameControllerNotifications Value) { frameLink_.Notifications = Value; }
    TNotifyEvent OnMouseEnter, OnMouseLeave;
    // The inside of the borders; empty when the borders leave nothing.
    TRect GetClientRect() const override;
    void ApplyFrameController() override;
    // How many times a border change repainted the control at once.
    int Repaints() const { return repaints_; }

protected:
    void Paint() override;
    void CMMouseEnter() override;
    void CMMouseLeave() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    template <typename T>
    void Store(T &Field, const T &Value)
    {
        if (!(Field == Value)) {
            Field = Value;
            ++repaints_;
            Repaint();
        }
    }
    RzCommon::TFrameStyleEx borderOuter_ = RzCommon::fsGroove;
    RzCommon::TFrameStyleEx borderInner_ = RzCommon::fsNone;
    RzCommon::TSides borderSides_ = RzCommon::SidesAll;
    int borderWidth_ = 0;
    int bevelWidth_ = 1;
    TColor borderColor_ = clBtnFace, borderHighlight_ = clBtnHighlight, borderShadow_ = clBtnShadow;
    TColor flatColor_ = clBtnShadow;
    int flatColorAdjustment_ = 30;
    TRzFrameControllerLink frameLink_{this};
    int repaints_ = 0;
};
