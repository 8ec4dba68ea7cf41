#include "controls/RzPanel.h"

#include "platform/graphics/Graphics.h"

#include <algorithm>

// ============================================================ TRzCustomPanel

TRzCustomPanel::TRzCustomPanel(TComponent *AOwner) : TCustomControl(AOwner)
{
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls, csSetCaption, csOpaque});
    SetBounds(0, 0, 185, 41);
}

void TRzCustomPanel::SetBorderOuter(TBevelCut Value)
{
    if (borderOuter_ == Value)
        return;
    borderOuter_ = Value;
    Realign();
    Invalidate();
}

void TRzCustomPanel::SetBorderInner(TBevelCut Value)
{
    if (borderInner_ == Value)
        return;
    borderInner_ = Value;
    Realign();
    Invalidate();
}

void TRzCustomPanel::SetBorderWidth(int Value)
{
    Value = std::max(0, Value);
    if (borderWidth_ == Value)
        return;
    borderWidth_ = Value;
    Realign();
    Invalidate();
}

void TRzCustomPanel::SetAlignment(TAlignment Value)
{
    if (alignment_ == Value)
        return;
    alignment_ = Value;
    Invalidate();
}

void TRzCustomPanel::SetAlignmentVertical(TAlignmentVertical Value)
{
    if (alignmentVertical_ == Value)
        return;
    alignmentVertical_ = Value;
    Invalidate();
}

void TRzCustomPanel::SetTransparent(bool Value)
{
    if (transparent_ == Value)
        return;
    transparent_ = Value;
    Invalidate();
}

void TRzCustomPanel::CMTextChanged()
{
    TCustomControl::CMTextChanged();
    Invalidate();
}

int TRzCustomPanel::BorderExtent() const
{
    return (borderOuter_ != ExtCtrls::bvNone ? 1 : 0) + (borderInner_ != ExtCtrls::bvNone ? 1 : 0) + borderWidth_;
}

void TRzCustomPanel::AdjustClientRect(TRect &Rect) const
{
    TCustomControl::AdjustClientRect(Rect);
    const int b = BorderExtent();
    Rect = TRect(Rect.Left + b, Rect.Top + b, Rect.Right - b, Rect.Bottom - b);
}

void TRzCustomPanel::DrawBevel(TCanvas &C, TRect &R, TBevelCut Cut) const
{
    if (Cut == ExtCtrls::bvNone)
        return;
    if (Cut != ExtCtrls::bvSpace) {
        const TColor tl = Cut == ExtCtrls::bvRaised ? clBtnHighlight : clBtnShadow;
        const TColor br = Cut == ExtCtrls::bvRaised ? clBtnShadow : clBtnHighlight;
        C.Pen().SetColor(tl);
        C.MoveTo(R.Left, R.Bottom - 1);
        C.LineTo(R.Left, R.Top);
        C.LineTo(R.Right - 1, R.Top);
        C.Pen().SetColor(br);
        C.MoveTo(R.Right - 1, R.Top);
        C.LineTo(R.Right - 1, R.Bottom - 1);
        C.LineTo(R.Left - 1, R.Bottom - 1);
    }
    R = TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
}

void TRzCustomPanel::Paint()
{
    TCanvas &c = Canvas();
    TRect r = ClientRect();
    if (!transparent_) {
        c.Brush().SetStyle(Graphics::bsSolid);
        c.Brush().SetColor(Color());
        c.FillRect(r);
    }
    DrawBevel(c, r, borderOuter_);
    r = TRect(r.Left + borderWidth_, r.Top + borderWidth_, r.Right - borderWidth_, r.Bottom - borderWidth_);
    DrawBevel(c, r, borderInner_);
    if (!Caption().empty()) {
        unsigned flags = GDI::DT_SINGLELINE;
        flags |= alignment_ == Controls::taCenter ? GDI::DT_CENTER : alignment_ == Controls::taRightJustify ? GDI::DT_RIGHT : GDI::DT_LEFT;
        flags |= alignmentVertical_ == RzCommon::avCenter ? GDI::DT_VCENTER : alignmentVertical_ == RzCommon::avBottom ? GDI::DT_BOTTOM : 0u;
        c.Font().Assign(Font());
        if (!Enabled())
            c.Font().SetColor(clGrayText);
        c.Brush().SetStyle(Graphics::bsClear);
        TRect tr(r.Left + 2, r.Top, r.Right - 2, r.Bottom);
        c.DrawText(Caption(), tr, flags);
        c.Brush().SetStyle(Graphics::bsSolid);
    }
    TCustomControl::Paint();
}

TRzPanel::TRzPanel(TComponent *AOwner) : TRzCustomPanel(AOwner) {}

// ============================================================ TRzGroupBox

TRzGroupBox::TRzGroupBox(TComponent *AOwner) : TRzCustomPanel(AOwner)
{
    SetBorderOuter(ExtCtrls::bvNone);
    SetBounds(0, 0, 185, 105);
}

int TRzGroupBox::CaptionHeight() const
{
    TBitmap bmp(1, 1);
    bmp.Canvas().Font().Assign(Font());
    return bmp.Canvas().TextHeight("Yy");
}

void TRzGroupBox::AdjustClientRect(TRect &Rect) const
{
    TRzCustomPanel::AdjustClientRect(Rect);
    Rect.Top += CaptionHeight();
    Rect = TRect(Rect.Left + 2, Rect.Top, Rect.Right - 2, Rect.Bottom - 2);
}

void TRzGroupBox::Paint()
{
    TCanvas &c = Canvas();
    const TRect r = ClientRect();
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(r);
    const int h = CaptionHeight();
    c.Pen().SetColor(clBtnShadow);
    c.Brush().SetStyle(Graphics::bsClear);
    c.Rectangle(r.Left, r.Top + h / 2, r.Right, r.Bottom);
    if (!Caption().empty()) {
        c.Font().Assign(Font());
        if (!Enabled())
            c.Font().SetColor(clGrayText);
        const std::string text = RzCommon::StripAccelerators(Caption());
        c.Brush().SetStyle(Graphics::bsSolid);
        c.Brush().SetColor(Color());
        c.TextOut(8, r.Top, " " + text + " ");
    }
    c.Brush().SetStyle(Graphics::bsSolid);
}

// ============================================================ TRzStatusBar

TRzStatusBar::TRzStatusBar(TComponent *AOwner) : TRzCustomPanel(AOwner)
{
    SetBorderOuter(ExtCtrls::bvNone);
    SetBounds(0, 0, 185, 19);
    SetAlign(Controls::alBottom);
}

void TRzStatusBar::SetSimpleStatus(bool Value)
{
    if (simpleStatus_ == Value)
        return;
    simpleStatus_ = Value;
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->SetVisible(!Value);
    Invalidate();
}

void TRzStatusBar::SetSimpleCaption(const std::string &Value)
{
    if (simpleCaption_ == Value)
        return;
    simpleCaption_ = Value;
    Invalidate();
}

void TRzStatusBar::Paint()
{
    TRzCustomPanel::Paint();
    if (simpleStatus_) {
        TCanvas &c = Canvas();
        TRect r = ClientRect();
        r.Left += 4;
        c.Font().Assign(Font());
        c.Brush().SetStyle(Graphics::bsClear);
        c.DrawText(simpleCaption_, r, GDI::DT_SINGLELINE | GDI::DT_VCENTER | GDI::DT_LEFT);
        c.Brush().SetStyle(Graphics::bsSolid);
    }
}
