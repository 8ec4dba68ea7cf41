// Panels, group boxes and the status bar: containers that draw their own border and
// caption. Hiding or disabling one hides or disables its children.
#pragma once

#include "controls/RzCommon.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ExtCtrls.h"

#include <string>

class TRzCustomPanel : public TCustomControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(ExtCtrls::TBevelCut BorderOuter READ BorderOuter WRITE SetBorderOuter)
    Q_PROPERTY(ExtCtrls::TBevelCut BorderInner READ BorderInner WRITE SetBorderInner)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(Controls::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(RzCommon::TAlignmentVertical AlignmentVertical READ AlignmentVertical WRITE SetAlignmentVertical)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
public:
    explicit TRzCustomPanel(TComponent *AOwner);

    TBevelCut BorderOuter() const { return borderOuter_; }
    void SetBorderOuter(TBevelCut Value);
    TBevelCut BorderInner() const { return borderInner_; }
    void SetBorderInner(TBevelCut Value);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int Value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    TAlignmentVertical AlignmentVertical() const { return alignmentVertical_; }
    void SetAlignmentVertical(TAlignmentVertical Value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool Value);

protected:
    void AdjustClientRect(TRect &Rect) const override;
    void Paint() override;
    // Width of the border rings on each side.
    int BorderExtent() const;
    void DrawBevel(TCanvas &C, TRect &R, TBevelCut Cut) const;
    void CMTextChanged() override;

private:
    TBevelCut borderOuter_ = ExtCtrls::bvRaised;
    TBevelCut borderInner_ = ExtCtrls::bvNone;
    int borderWidth_ = 0;
    TAlignment alignment_ = Controls::taCenter;
    TAlignmentVertical alignmentVertical_ = RzCommon::avCenter;
    bool transparent_ = false;
};

class TRzPanel : public TRzCustomPanel {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRzPanel(TComponent *AOwner);
};

// A panel with a framed group caption at its top.
class TRzGroupBox : public TRzCustomPanel {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TRzGroupBox(TComponent *AOwner);

protected:
    void AdjustClientRect(TRect &Rect) const override;
    void Paint() override;
    int CaptionHeight() const;
};

// The bar at the bottom of a window that holds the status panes.
class TRzStatusBar : public TRzCustomPanel {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool SimpleStatus READ SimpleStatus WRITE SetSimpleStatus)
    Q_PROPERTY(std::string SimpleCaption READ SimpleCaption WRITE SetSimpleCaption)
public:
    explicit TRzStatusBar(TComponent *AOwner);
    bool SimpleStatus() const { return simpleStatus_; }
    void SetSimpleStatus(bool Value);
    std::string SimpleCaption() const { return simpleCaption_; }
    void SetSimpleCaption(const std::string &Value);

protected:
    void Paint() override;

private:
    bool simpleStatus_ = false;
    std::string simpleCaption_;
};
