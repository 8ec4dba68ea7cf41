// The border control: a window-less control that only draws a frame.
#pragma once

#include "controls/RzPanel.h"

class TRzBorder : public TGraphicControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(ExtCtrls::TBevelCut BorderOuter READ BorderOuter WRITE SetBorderOuter)
    Q_PROPERTY(ExtCtrls::TBevelCut BorderInner READ BorderInner WRITE SetBorderInner)
    Q_PROPERTY(TColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(RzSides::TSides BorderSides READ PublishedBorderSides WRITE SetPublishedBorderSides)
public:
    explicit TRzBorder(TComponent *AOwner);
    TBevelCut BorderOuter() const { return borderOuter_; }
    void SetBorderOuter(TBevelCut Value);
    TBevelCut BorderInner() const { return borderInner_; }
    void SetBorderInner(TBevelCut Value);
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor Value);
    TSides BorderSides() const { return borderSides_; }
    void SetBorderSides(TSides Value);
    RzSides::TSides PublishedBorderSides() const { return RzSides::Published(borderSides_); }
    void SetPublishedBorderSides(RzSides::TSides Value) { SetBorderSides(RzSides::FromPublished(Value)); }

protected:
    void Paint() override;

private:
    TBevelCut borderOuter_ = ExtCtrls::bvLowered;
    TBevelCut borderInner_ = ExtCtrls::bvNone;
    TColor borderColor_ = clBtnFace;
    TSides borderSides_ = AllSides;
};
