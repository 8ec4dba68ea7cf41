#include "controls/RzPrgres.h"

#include "platform/graphics/Graphics.h"

#include <algorithm>

TRzProgressBar::TRzProgressBar(TComponent *AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 200, 24); }

void TRzProgressBar::Changed()
{
    ++repaints_;
    Invalidate();
}

void TRzProgressBar::SetPercent(int Value)
{
    Value = std::clamp(Value, 0, 100);
    if (percent_ == Value)
        return;
    percent_ = Value;
    Changed();
}

void TRzProgressBar::SetBarStyle(TBarStyle Value)
{
    if (barStyle_ != Value) {
        barStyle_ = Value;
        Changed();
    }
}

void TRzProgressBar::SetOrientation(TOrientation Value)
{
    if (orientation_ != Value) {
        orientation_ = Value;
        Changed();
    }
}

void TRzProgressBar::SetBarColor(TColor Value)
{
    if (barColor_ != Value) {
        barColor_ = Value;
        Changed();
    }
}

void TRzProgressBar::SetBackColor(TColor Value)
{
    if (backColor_ != Value) {
        backColor_ = Value;
        Changed();
    }
}

void TRzProgressBar::SetShowPercent(bool Value)
{
    if (showPercent_ != Value) {
        showPercent_ = Value;
        Changed();
    }
}

void TRzProgressBar::SetProgress(long long PartsComplete, long long TotalParts)
{
    if (TotalParts <= 0) {
        SetPercent(0);
        return;
    }
    SetPercent(static_cast<int>(std::clamp(PartsComplete, 0LL, TotalParts) * 100 / TotalParts));
}

void TRzProgressBar::Paint()
{
    TCanvas &c = Canvas();
    const TRect r = ClientRect();
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(backColor_);
    c.FillRect(r);
    c.Pen().SetColor(clBtnShadow);
    c.Brush().SetStyle(Graphics::bsClear);
    c.Rectangle(r);
    c.Brush().SetStyle(Graphics::bsSolid);
    const TRect inner(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    TRect bar = inner;
    if (orientation_ == RzCommon::orHorizontal)
        bar.Right = inner.Left + inner.Width() * percent_ / 100;
    else
        bar.Top = inner.Bottom - inner.Height() * percent_ / 100;
    c.Brush().SetColor(barColor_);
    c.FillRect(bar);
    if (showPercent_) {
        TRect tr = inner;
        c.Font().Assign(Font());
        c.Brush().SetStyle(Graphics::bsClear);
        c.DrawText(PercentText(), tr, GDI::DT_CENTER | GDI::DT_VCENTER | GDI::DT_SINGLELINE);
        c.Brush().SetStyle(Graphics::bsSolid);
    }
}
