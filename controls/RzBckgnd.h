// The separator: a window-less line, horizontal or vertical, that fades from its Color
// into a highlight colour at its centre or at one end.
#pragma once

#include "controls/RzCommon.h"
#include "platform/widgets/Controls.h"

namespace RzBckgnd {
Q_NAMESPACE
enum TRzHighlightLocation { hlCenter, hlUpperLeft, hlLowerRight };
Q_ENUM_NS(TRzHighlightLocation)
} // namespace RzBckgnd

class TRzSeparator : public TGraphicControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(RzCommon::TOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(bool ShowGradient READ ShowGradient WRITE SetShowGradient)
    Q_PROPERTY(TColor HighlightColor READ HighlightColor WRITE SetHighlightColor)
    Q_PROPERTY(RzBckgnd::TRzHighlightLocation HighlightLocation READ HighlightLocation WRITE SetHighlightLocation)
public:
    explicit TRzSeparator(TComponent *AOwner);
    RzCommon::TOrientation Orientation() const { return orientation_; }
    // A new orientation swaps the width and the height.
    void SetOrientation(RzCommon::TOrientation Value);
    bool ShowGradient() const { return showGradient_; }
    void SetShowGradient(bool Value);
    TColor HighlightColor() const { return highlightColor_; }
    void SetHighlightColor(TColor Value);
    RzBckgnd::TRzHighlightLocation HighlightLocation() const { return highlightLocation_; }
    void SetHighlightLocation(RzBckgnd::TRzHighlightLocation Value);
    // The shading the separator draws: direction and the colours A and B of the gradient.
    RzCommon::TGradientDirection ShadeDirection() const { return direction_; }
    TColor ShadeA() const { return a_; }
    TColor ShadeB() const { return b_; }
    // The gradient switch is written whatever its value.
    std::optional<bool> PropStored(std::string_view name) const override;

protected:
    void Paint() override;
    void CMColorChanged() override;

private:
    void UpdateShading();
    RzCommon::TOrientation orientation_ = RzCommon::orHorizontal;
    bool showGradient_ = true;
    TColor highlightColor_ = clHighlight;
    RzBckgnd::TRzHighlightLocation highlightLocation_ = RzBckgnd::hlCenter;
    RzCommon::TGradientDirection direction_ = RzCommon::gdVerticalCenter;
    TColor a_ = clHighlight, b_ = clWindow;
};
