// The hint window and window regions.
#include "platform/graphics/RegionsImpl.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/CustomForms.h"

#include <QWidget>

#include <algorithm>

void TWinControl::SetWindowRgn(const TRegion *Region)
{
    if (Region) {
        // The site keeps its own copy for as long as the mask is set; a null Region gives the
        // window its full rectangle back.
        windowRgn_ = std::make_unique<TRegion>(*Region);
        Host()->setMask(Region->Data().region);
    } else {
        windowRgn_.reset();
        Host()->clearMask();
    }
    Invalidate();
}

namespace {
// Between the border and the text.
constexpr int HintMargin = 2;
} // namespace

THintWindow::THintWindow(TComponent *AOwner) : TCustomControl(AOwner)
{
    SetVisible(false);
    Host()->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    Host()->setAttribute(Qt::WA_ShowWithoutActivating);
    SetColor(clInfoBk);
    Font().SetColor(clInfoText);
    RecordDefaults();
}

TRect THintWindow::CalcHintRect(int MaxWidth, const std::string &AHint)
{
    // The one-pixel bitmap only lends a canvas to measure with, so the hint need not be showing.
    TBitmap measure(1, 1);
    TCanvas &c = measure.Canvas();
    c.Font().Assign(Font());
    // As wide as its widest line, wrapped when that is wider than allowed.
    int widest = 0;
    std::size_t from = 0;
    // The test includes the end so that an empty last line counts too. For "ab\ncd" the lines
    // start at 0 and 3, then from becomes 6 and the loop ends.
    while (from <= AHint.size()) {
        const std::size_t end = std::min(AHint.find('\n', from), AHint.size());
        widest = std::max(widest, c.TextWidth(AHint.substr(from, end - from)));
        from = end + 1;
    }
    // The inner max keeps the upper limit at 1 or more, as std::clamp needs limits in order.
    TRect r(0, 0, std::clamp(widest, 1, std::max(MaxWidth, 1)), 0);
    c.DrawText(AHint, r, GDI::DT_CALCRECT | GDI::DT_LEFT | GDI::DT_WORDBREAK | GDI::DT_NOPREFIX);
    // Border and margin take 3 pixels on each side, and the width gets 2 more: text of 50 by 13
    // gives 58 by 19.
    return TRect(0, 0, r.Width() + 2 * (HintMargin + 1) + 2, r.Height() + 2 * (HintMargin + 1));
}

void THintWindow::ActivateHint(TRect Rect, const std::string &AHint)
{
    SetCaption(AHint);
    // Kept inside the work area of the monitor it shows on, its top left corner first.
    const TRect work = Screen().MonitorWorkArea(TPoint(Rect.Left, Rect.Top));
    int x = Rect.Left, y = Rect.Top;
    // The left edge is applied last, so it wins when the hint is wider than the work area. In an
    // area from 0 to 1000, a hint 200 wide asked for at 900 shows at 800.
    x = std::max(work.Left, std::min(x, work.Right - Rect.Width()));
    y = std::max(work.Top, std::min(y, work.Bottom - Rect.Height()));
    shownAt_ = TRect(x, y, x + Rect.Width(), y + Rect.Height());
    SetBounds(x, y, Rect.Width(), Rect.Height());
    SetVisible(true);
    Host()->raise();
    Invalidate();
}

void THintWindow::ReleaseHandle() { SetVisible(false); }

void THintWindow::Paint()
{
    TCanvas &c = Canvas();
    const TRect r = ClientRect();
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(Color());
    c.Pen().SetColor(clInfoText);
    c.Rectangle(r);
    c.Font().Assign(Font());
    // The text goes over the face just filled, without a background of its own.
    c.Brush().SetStyle(Graphics::bsClear);
    TRect text(r.Left + HintMargin + 1, r.Top + HintMargin + 1, r.Right - HintMargin - 1, r.Bottom - HintMargin - 1);
    c.DrawText(Caption(), text, GDI::DT_LEFT | GDI::DT_WORDBREAK | GDI::DT_NOPREFIX);
    c.Brush().SetStyle(Graphics::bsSolid);
}
