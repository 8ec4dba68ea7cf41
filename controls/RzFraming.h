// What the bordered controls (panels, labels, border controls) share: their border
// properties, shrinking a rectangle by their border styles and taking a frame
// controller's settings into their border fields.
#pragma once

#include "controls/RzCommon.h"

class TControl;

// The border fields a frame controller writes.
struct TRzBorderFields {
    RzCommon::TFrameStyleEx &Outer;
    RzCommon::TSides &Sides;
    TColor &FlatColor;
    int &FlatColorAdjustment;
    TColor &Highlight;
    TColor &Shadow;
};

// A transparent control is not opaque: whatever lies behind it shows through.
void SetOpaqueStyle(TControl &Control, bool Opaque);

// The width a border style takes on each side it is drawn on.
int FrameStyleWidth(RzCommon::TFrameStyleEx Style, int BevelWidth);

// R shrunk, on each of Sides, by the width of the outer and then of the inner style.
TRect ShrinkByBorderStyles(TRect R, RzCommon::TFrameStyleEx Outer, RzCommon::TFrameStyleEx Inner,
                           RzCommon::TSides Sides, int BevelWidth);

// The controller's frame style, sides, frame colour and colour, as the control accepts
// them; nothing while the controller's frame is hidden. The light and dark edges follow
// the colour.
void ApplyBorderFrameController(TControl &Control, const TRzFrameControllerLink &Link, const TRzBorderFields &F);

// What a change of a border property asks of the control.
enum class TRzBorderChange {
    Colour, // the borders look different
    Flat,   // the flat colour or its adjustment changed
    Size,   // the room inside the borders changed
};

// The border properties that panels, labels and border controls publish under the same
// names, the frame controller whose settings they take, and the look handed to
// PaintInnerOuterBorders. The control says what a change does (BorderChanged).
class TRzBorderProperties : public IRzFrameClient {
public:
    RzCommon::TFrameStyleEx BorderOuter() const { return borderOuter_; }
    virtual void SetBorderOuter(RzCommon::TFrameStyleEx Value) { Change(borderOuter_, Value, TRzBorderChange::Size); }
    RzCommon::TFrameStyleEx BorderInner() const { return borderInner_; }
    virtual void SetBorderInner(RzCommon::TFrameStyleEx Value) { Change(borderInner_, Value, TRzBorderChange::Size); }
    RzCommon::TSides BorderSides() const { return borderSides_; }
    virtual void SetBorderSides(RzCommon::TSides Value) { Change(borderSides_, Value, TRzBorderChange::Size); }
    RzSides::TSides PublishedBorderSides() const { return RzSides::Published(borderSides_); }
    void SetPublishedBorderSides(RzSides::TSides Value) { SetBorderSides(RzSides::FromPublished(Value)); }
    int BorderWidth() const { return borderWidth_; }
    // Not below 0.
    void SetBorderWidth(int Value) { Change(borderWidth_, Value < 0 ? 0 : Value, TRzBorderChange::Size); }
    int BevelWidth() const { return bevelWidth_; }
    // Not below 1.
    void SetBevelWidth(int Value) { Change(bevelWidth_, Value < 1 ? 1 : Value, TRzBorderChange::Size); }
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor Value) { Change(borderColor_, Value, TRzBorderChange::Colour); }
    TColor BorderHighlight() const { return borderHighlight_; }
    void SetBorderHighlight(TColor Value) { Change(borderHighlight_, Value, TRzBorderChange::Colour); }
    TColor BorderShadow() const { return borderShadow_; }
    void SetBorderShadow(TColor Value) { Change(borderShadow_, Value, TRzBorderChange::Colour); }
    TColor FlatColor() const { return flatColor_; }
    void SetFlatColor(TColor Value) { Change(flatColor_, Value, TRzBorderChange::Flat); }
    int FlatColorAdjustment() const { return flatColorAdjustment_; }
    void SetFlatColorAdjustment(int Value) { Change(flatColorAdjustment_, Value, TRzBorderChange::Flat); }
    TRzFrameController *FrameController() const { return frameLink_.Get(); }
    void SetFrameController(TRzFrameController *Value) { frameLink_.Set(Value); }
    TRzFrameControllerNotifications FrameControllerNotifications() const { return frameLink_.Notifications; }
    void SetFrameControllerNotifications(TRzFrameControllerNotifications Value) { frameLink_.Notifications = Value; }
    int PublishedFrameControllerNotifications() const { return frameLink_.PublishedNotifications(); }
    void SetPublishedFrameControllerNotifications(int Value) { frameLink_.SetPublishedNotifications(Value); }

    // The controller's frame style, sides and colours (while its frame is shown), then
    // the control re-measures and repaints.
    void ApplyFrameController() override;
    // The border properties with the parent's colour; ControlColor and Transparent are
    // the caller's.
    RzCommon::TBorderLook BorderLook() const;
    // R shrunk by the border width (when asked) and by the border styles on their sides.
    TRect ShrinkByBorders(TRect R, bool WithBorderWidth) const;

protected:
    TRzBorderProperties(TControl *Owner, RzCommon::TFrameStyleEx Outer) : borderOuter_(Outer), frameLink_(Owner), owner_(Owner) {}
    virtual void BorderChanged(TRzBorderChange Change) = 0;
    // From the owner's Notification.
    void BorderComponentRemoved(TComponent *AComponent) { frameLink_.Removed(AComponent); }

    RzCommon::TFrameStyleEx borderOuter_;
    RzCommon::TFrameStyleEx borderInner_ = RzCommon::fsNone;
    RzCommon::TSides borderSides_ = RzCommon::SidesAll;
    int borderWidth_ = 0, bevelWidth_ = 1;
    TColor borderColor_ = clBtnFace, borderHighlight_ = clBtnHighlight, borderShadow_ = clBtnShadow;
    TColor flatColor_ = clBtnShadow;
    int flatColorAdjustment_ = 30;
    TRzFrameControllerLink frameLink_;

private:
    template <typename T>
    void Change(T &Field, const T &Value, TRzBorderChange What)
    {
        if (!(Field == Value)) {
            Field = Value;
            BorderChanged(What);
        }
    }
    TControl *owner_;
};
