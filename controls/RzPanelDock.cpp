// The panel's dock manager: caption bars for the docked clients.
#include "controls/RzPanel.h"

#include "controls/RzCommon.h"

#include <algorithm>

namespace {

// The constructor hands this thickness to SetGrabberSize, and CloseBoxRect and PaintDockFrame read
// it back through GrabberSize(), so the bar and its close box change together.
constexpr int PanelGrabberSize = 14;

// The focus is in the client (a control that is no window shows as active).
bool FocusWithin(const TWinControl *W)
{
    if (W->Focused())
        return true;
    // The search goes down through nested windowed children and stops at the first one with the
    // focus; a child that is no window fails the cast and is passed over.
    for (int i = 0; i < W->ControlCount(); ++i)
        if (const auto *child = dynamic_cast<const TWinControl *>(W->Controls(i)); child && FocusWithin(child))
            return true;
    return false;
}

bool ShowsActive(const TControl *Client)
{
    const auto *w = dynamic_cast<const TWinControl *>(Client);
    return !w || FocusWithin(w);
}

} // namespace

std::unique_ptr<TDockTree> TRzCustomPanel::CreateDockManager() { return std::make_unique<TRzPanelDockManager>(this); }

TRzPanelDockManager::TRzPanelDockManager(TRzCustomPanel *APanel)
    : TDockTree(APanel), panel_(APanel), captionFont_(std::make_unique<TFont>())
{
    SetGrabberSize(PanelGrabberSize);
    captionFont_->SetName("Verdana");
    captionFont_->SetSize(8);
}

TRzPanelDockManager::~TRzPanelDockManager() = default;

TRect TRzPanelDockManager::CloseBoxRect(const TControl *Client) const
{
    const TRect z = ZoneRect(Client);
    // An empty zone gives an empty rectangle. Otherwise, with the grabber on the left, a zone
    // starting at (0, 0) and a grabber size of 14, the box runs from 1 to 12 both ways, 11 pixels
    // square.
    if (z.IsEmpty())
        return TRect();
    if (GrabberOnLeft())
        return TRect(z.Left + 1, z.Top + 1, z.Left + GrabberSize() - 2, z.Top + 12);
    return TRect(z.Right - GrabberSize() - 1, z.Top + 1, z.Right - 2, z.Top + 12);
}

void TRzPanelDockManager::PaintDockFrame(TCanvas &Canvas, TControl *Control, const TRect &ARect)
{
    if (!panel_->ShowDockClientCaptions()) {
        TDockTree::PaintDockFrame(Canvas, Control, ARect);
        return;
    }
    const bool active = ShowsActive(Control);
    const TColor back = active ? clActiveCaption : clInactiveCaption;
    const TColor text = active ? clCaptionText : clInactiveCaptionText;
    Canvas.Font().Assign(*captionFont_);
    Canvas.Brush().SetStyle(Graphics::bsSolid);
    Canvas.Brush().SetColor(back);
    const std::string caption = Control->Caption();
    // The rotated caption needs baseline alignment, which would shift later text on this canvas,
    // so the old setting is kept and put back after either branch.
    const unsigned align = Canvas.GetTextAlign();
    if (GrabberOnLeft()) {
        const TRect bar(ARect.Left, ARect.Top, ARect.Left + GrabberSize(), ARect.Bottom);
        std::unique_ptr<TFont> up = RzCommon::MakeRotatedFont(*captionFont_, 90);
        Canvas.Font().Assign(*up);
        Canvas.Font().SetColor(clCaptionText);
        Canvas.SetTextAlign(GDI::TA_BASELINE);
        // Text turned by 90 degrees reads upwards, so it starts near the lower end: in a bar from
        // (0, 0) to (14, 200) at x 12, y 197.
        Canvas.TextRect(bar, bar.Right - 2, bar.Bottom - 3, caption);
    } else {
        const TRect bar(ARect.Left, ARect.Top, ARect.Right, ARect.Top + GrabberSize());
        Canvas.Font().SetColor(text);
        Canvas.TextRect(bar, bar.Left + 2, bar.Top, caption);
    }
    Canvas.SetTextAlign(align);
    // The close box carries a cross in the caption's text colour.
    RzCommon::PaintCrossGlyph(Canvas, CloseBoxRect(Control), GrabberOnLeft() ? clCaptionText : text);
}
