#include "controls/RzButton.h"

#include "platform/graphics/Graphics.h"

using namespace RzCommon;
using namespace Graphics;
using namespace Controls;

TRzCustomButton::TRzCustomButton(TComponent *AOwner) : TCustomControl(AOwner)
{
    SetControlStyle(ControlStyle() + TControlStyle{Controls::csCaptureMouse, Controls::csSetCaption, Controls::csDoubleClicks});
    SetBounds(0, 0, 115, 17);
    SetTabStop(true);
    RecordDefaults();
}

void TRzCustomButton::SetTransparent(bool Value)
{
    if (transparent_ == Value)
        return;
    transparent_ = Value;
    Invalidate();
}

void TRzCustomButton::HotColors(TColor &S, TColor &E) const
{
    if (hotTrackColorType_ == htctActual) {
        E = hotTrackColor_;
        S = MixColors(clWhite, hotTrackColor_, 190);
    } else {
        S = OppositeHueColor(hotTrackColor_, 180);
        E = DarkerShade(S, 30);
    }
}

void TRzCustomButton::DrawCaption(TCanvas &C, TRect R, unsigned Flags)
{
    C.Brush().SetStyle(bsClear);
    C.Font().Assign(Font());
    const std::string text = Caption();
    TRect m = R;
    const int h = DrawTextIn(C, text, m,
                             GDI::DT_CALCRECT | GDI::DT_EXPANDTABS | GDI::DT_WORDBREAK | GDI::DT_VCENTER | GDI::DT_CENTER);
    switch (alignmentVertical_) {
    case avTop: R.Bottom = R.Top + h; break;
    case avCenter:
        R.Top = (R.Top + R.Bottom - h) / 2;
        R.Bottom = R.Top + h;
        break;
    case avBottom: R.Top = R.Bottom - h - 1; break;
    }
    auto copy = [&](int dx, int dy, TColor color) {
        TRect q(R.Left + dx, R.Top + dy, R.Right + dx, R.Bottom + dy);
        C.Font().SetColor(color);
        C.DrawText(text, q, Flags);
    };
    if (Enabled()) {
        if (textStyle_ == tsRaised || textStyle_ == tsRecessed) {
            const TColor light = textStyle_ == tsRaised ? textHighlightColor_ : textShadowColor_;
            const TColor dark = textStyle_ == tsRaised ? textShadowColor_ : textHighlightColor_;
            if (textStyle_ == tsRecessed || !lightTextStyle_)
                copy(1, 1, dark);
            if (textStyle_ == tsRaised || !lightTextStyle_)
                copy(-1, -1, light);
        } else if (textStyle_ == tsShadow) {
            if (Flags & GDI::DT_RIGHT)
                copy(0, textShadowDepth_, textShadowColor_);
            else
                copy(textShadowDepth_, textShadowDepth_, textShadowColor_);
        }
        C.Font().SetColor(Font().Color());
        if (Flags & GDI::DT_RIGHT)
            R = TRect(R.Left - textShadowDepth_, R.Top, R.Right - textShadowDepth_, R.Bottom);
    } else {
        C.Font().SetColor(ColorsAlike(Color(), clGrayText) ? cl3DDkShadow : clGrayText);
    }
    C.DrawText(text, R, Flags);
    C.Brush().SetStyle(bsSolid);
}

void TRzCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != Controls::mbLeft || !Enabled())
        return;
    mouseDownFlag_ = true;
    if (CanFocus() && !Focused())
        SetFocus();
    showDown_ = true;
    RefreshAfterClick();
    dragging_ = true;
}

void TRzCustomButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (!dragging_)
        return;
    const bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
    if (inside != showDown_) {
        showDown_ = inside;
        RefreshAfterClick();
    }
}

void TRzCustomButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (dragging_) {
        dragging_ = false;
        showDown_ = false;
        if (X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight())
            PerformClick();
        RefreshAfterClick();
    }
    mouseDownFlag_ = false;
}

void TRzCustomButton::CMMouseEnter()
{
    mouseOver_ = true;
    TCustomControl::CMMouseEnter();
    if (OnMouseEnter)
        OnMouseEnter(this);
    if (hotTrack_)
        Invalidate();
}

void TRzCustomButton::CMMouseLeave()
{
    mouseOver_ = false;
    TCustomControl::CMMouseLeave();
    if (OnMouseLeave)
        OnMouseLeave(this);
    if (hotTrack_)
        Invalidate();
}

void TRzCustomButton::CMEnabledChanged()
{
    TCustomControl::CMEnabledChanged();
    Invalidate();
}

void TRzCustomButton::CMTextChanged()
{
    TCustomControl::CMTextChanged();
    Invalidate();
}

void TRzCustomButton::CMEnter()
{
    TCustomControl::CMEnter();
    RepaintButton();
}

void TRzCustomButton::CMExit()
{
    TCustomControl::CMExit();
    RepaintButton();
}
