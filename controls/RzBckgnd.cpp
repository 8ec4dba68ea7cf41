#include "controls/RzBckgnd.h"

#include "platform/graphics/Graphics.h"

TRzSeparator::TRzSeparator(TComponent *AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 150, 2); }

void TRzSeparator::SetOrientation(TOrientation Value)
{
    if (orientation_ != Value) {
        orientation_ = Value;
        Invalidate();
    }
}

void TRzSeparator::SetShowGradient(bool Value)
{
    if (showGradient_ != Value) {
        showGradient_ = Value;
        Invalidate();
    }
}

void TRzSeparator::SetHighlightColor(TColor Value)
{
    if (highlightColor_ != Value) {
        highlightColor_ = Value;
        Invalidate();
    }
}

void TRzSeparator::Paint()
{
    TCanvas &c = Canvas();
    const TRect r = ClientRect();
    const int n = orientation_ == RzCommon::orHorizontal ? r.Width() : r.Height();
    for (int i = 0; i < n; ++i) {
        // Fades from Color at both ends into the highlight colour at the centre.
        const int dist = n > 1 ? std::abs(2 * i - (n - 1)) * 255 / (n - 1) : 0;
        const TColor col = showGradient_ ? RzCommon::MixColors(Color(), highlightColor_, static_cast<std::uint8_t>(dist)) : Color();
        c.Brush().SetColor(col);
        c.FillRect(orientation_ == RzCommon::orHorizontal ? TRect(i, r.Top, i + 1, r.Bottom) : TRect(r.Left, i, r.Right, i + 1));
    }
}
