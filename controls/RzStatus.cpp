#include "controls/RzStatus.h"

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>

namespace {
void PaneFrame(TCanvas &c, const TRect &r, TFrameStyle style)
{
    if (style == RzCommon::fsNone)
        return;
    const bool raised = style == RzCommon::fsRaised || style == RzCommon::fsButtonUp;
    c.Pen().SetColor(raised ? clBtnHighlight : clBtnShadow);
    c.MoveTo(r.Left, r.Bottom - 1);
    c.LineTo(r.Left, r.Top);
    c.LineTo(r.Right - 1, r.Top);
    c.Pen().SetColor(raised ? clBtnShadow : clBtnHighlight);
    c.LineTo(r.Right - 1, r.Bottom - 1);
    c.LineTo(r.Left, r.Bottom - 1);
}
} // namespace

// ============================================================ TRzCustomStatusPane

TRzCustomStatusPane::TRzCustomStatusPane(TComponent *AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 100, 19);
    SetAlign(Controls::alLeft);
}

void TRzCustomStatusPane::RequestRepaint()
{
    ++repaints_;
    Invalidate();
}

void TRzCustomStatusPane::SetAlignment(TAlignment Value)
{
    if (alignment_ == Value)
        return;
    alignment_ = Value;
    RequestRepaint();
}

void TRzCustomStatusPane::SetFrameStyle(TFrameStyle Value)
{
    if (frameStyle_ == Value)
        return;
    frameStyle_ = Value;
    RequestRepaint();
}

void TRzCustomStatusPane::CMTextChanged()
{
    TGraphicControl::CMTextChanged();
    RequestRepaint();
}

void TRzCustomStatusPane::Paint()
{
    TCanvas &c = Canvas();
    const TRect r = ClientRect();
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(Color());
    c.FillRect(r);
    PaneFrame(c, r, frameStyle_);
    TRect tr(r.Left + 3, r.Top + 1, r.Right - 3, r.Bottom - 1);
    c.Font().Assign(Font());
    c.Brush().SetStyle(Graphics::bsClear);
    const unsigned h = alignment_ == Controls::taCenter ? GDI::DT_CENTER : alignment_ == Controls::taRightJustify ? GDI::DT_RIGHT : GDI::DT_LEFT;
    c.DrawText(ShownText(), tr, h | GDI::DT_VCENTER | GDI::DT_SINGLELINE | GDI::DT_NOPREFIX);
    c.Brush().SetStyle(Graphics::bsSolid);
}

// ============================================================ TRzClockStatus

TRzClockStatus::TRzClockStatus(TComponent *AOwner) : TRzCustomStatusPane(AOwner), timer_(std::make_unique<TTimer>(nullptr))
{
    SetWidth(150);
    timer_->SetInterval(500);
    timer_->SetOnTimer([this](TObject *) { UpdateClock(); });
    timer_->SetEnabled(true);
}

TRzClockStatus::~TRzClockStatus() = default;

void TRzClockStatus::SetFormat(const std::string &Value)
{
    if (format_ == Value)
        return;
    format_ = Value;
    UpdateClock();
    RequestRepaint();
}

void TRzClockStatus::UpdateClock()
{
    // The application's service tells the time, so that a scripted clock shows everywhere.
    SysUtils::TDateTime now = Application().Dialogs().Now();
    if (OnGetDateTime)
        OnGetDateTime(this, now);
    const std::string text = SysUtils::FormatDateTime(format_.empty() ? "c" : format_, now);
    if (text != shown_) {
        shown_ = text;
        RequestRepaint();
    }
}

// ============================================================ TRzProgressStatus

TRzProgressStatus::TRzProgressStatus(TComponent *AOwner) : TRzCustomStatusPane(AOwner) {}

void TRzProgressStatus::SetPercent(int Value)
{
    Value = std::clamp(Value, 0, 100);
    if (percent_ == Value)
        return;
    percent_ = Value;
    RequestRepaint();
}

void TRzProgressStatus::Paint()
{
    TCanvas &c = Canvas();
    const TRect r = ClientRect();
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(BackColor);
    c.FillRect(r);
    PaneFrame(c, r, FrameStyle());
    const TRect inner(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
    const int w = inner.Width() * percent_ / 100;
    c.Brush().SetColor(BarColor);
    c.FillRect(TRect(inner.Left, inner.Top, inner.Left + w, inner.Bottom));
    if (ShowPercent) {
        TRect tr = inner;
        c.Font().Assign(Font());
        c.Brush().SetStyle(Graphics::bsClear);
        c.DrawText(std::to_string(percent_) + "%", tr, GDI::DT_CENTER | GDI::DT_VCENTER | GDI::DT_SINGLELINE);
        c.Brush().SetStyle(Graphics::bsSolid);
    }
}
