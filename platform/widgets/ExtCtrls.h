// Panels and the picture control.
#pragma once

#include "platform/widgets/BevelCut.h"
#include "platform/widgets/Controls.h"

class TPanel : public TCustomControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(ExtCtrls::TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(ExtCtrls::TBevelCut BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(Controls::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool FullRepaint MEMBER FullRepaint)
    Q_PROPERTY(bool Locked MEMBER Locked)
public:
    explicit TPanel(TComponent *AOwner);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut Value);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut Value);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int Value);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int Value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value);
    bool FullRepaint = true;
    bool Locked = false;

protected:
    void AdjustClientRect(TRect &Rect) const override;
    void Paint() override;

private:
    TBevelCut bevelOuter_ = ExtCtrls::bvRaised;
    TBevelCut bevelInner_ = ExtCtrls::bvNone;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    TAlignment alignment_ = Controls::taCenter;
};

// Shows a picture: at its own size from the top left, centred, or stretched over the
// control. A picture that changes by itself (an animation) is shown again at once.
class TImage : public TGraphicControl {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
public:
    explicit TImage(TComponent *AOwner);
    TPicture &Picture() { return picture_; }
    bool Center() const { return center_; }
    void SetCenter(bool Value);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool Value);
    // Where the picture is drawn, in client coordinates.
    TRect DestRect() const;

protected:
    void Paint() override;

private:
    void PictureChanged();
    TPicture picture_;
    bool center_ = false;
    bool stretch_ = false;
};
