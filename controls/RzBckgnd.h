// The separator: a window-less line, horizontal or vertical, that fades from its Color
// into a highlight colour.
#pragma once

#include "controls/RzCommon.h"
#include "platform/widgets/Controls.h"

class TRzSeparator : public TGraphicControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(RzCommon::TOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(bool ShowGradient READ ShowGradient WRITE SetShowGradient)
    Q_PROPERTY(TColor HighlightColor READ HighlightColor WRITE SetHighlightColor)
public:
    explicit TRzSeparator(TComponent *AOwner);
    TOrientation Orientation() const { return orientation_; }
    void SetOrientation(TOrientation Value);
    bool ShowGradient() const { return showGradient_; }
    void SetShowGradient(bool Value);
    TColor HighlightColor() const { return highlightColor_; }
    void SetHighlightColor(TColor Value);

protected:
    void Paint() override;

private:
    TOrientation orientation_ = RzCommon::orHorizontal;
    bool showGradient_ = false;
    TColor highlightColor_ = clHighlight;
};
