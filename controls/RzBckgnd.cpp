/*
 * Fills a thin rectangle with a gradient between the highlight colour and the control's own
 * colour, or with one flat colour. The setters store a value and UpdateShading turns orientation,
 * highlight colour, location and Color into a direction and two end colours, which Paint only
 * reads. A change to one of those inputs therefore has to reach UpdateShading before the repaint.
 */
#include "controls/RzBckgnd.h"

#include "controls/RzGrafx.h"

#include "platform/graphics/Graphics.h"

using namespace RzCommon;
using namespace Graphics;
using namespace Controls;

TRzSeparator::TRzSeparator(TComponent *AOwner) : TGraphicControl(AOwner)
{
    SetColor(clWindow);
    SetParentColor(true);
    SetBounds(0, 0, 200, 2);
    UpdateShading();
    RecordDefaults();
}

// The gradient runs across the line's thickness, so a horizontal line gets a vertical direction.
// The two end locations share one direction and differ only in which of a_ and b_ holds the
// highlight.
void TRzSeparator::UpdateShading()
{
    const bool horizontal = orientation_ == orHorizontal;
    switch (highlightLocation_) {
    case RzBckgnd::hlCenter:
        direction_ = horizontal ? gdVerticalCenter : gdHorizontalCenter;
        a_ = highlightColor_;
        b_ = Color();
        break;
    case RzBckgnd::hlUpperLeft:
        direction_ = horizontal ? gdVerticalEnd : gdHorizontalEnd;
        a_ = Color();
        b_ = highlightColor_;
        break;
    case RzBckgnd::hlLowerRight:
        direction_ = horizontal ? gdVerticalEnd : gdHorizontalEnd;
        a_ = highlightColor_;
        b_ = Color();
        break;
    }
}

void TRzSeparator::SetOrientation(TOrientation Value)
{
    if (orientation_ == Value)
        return;
    orientation_ = Value;
    // Turning 200 by 2 gives 2 by 200. While loading the size is not swapped, so a stored width
    // and height stay as they were read.
    if (!IsLoading())
        SetBounds(Left(), Top(), Height(), Width());
    UpdateShading();
    Invalidate();
}

std::optional<bool> TRzSeparator::PropStored(std::string_view name) const
{
    if (name == "ShowGradient")
        return true;
    return TGraphicControl::PropStored(name);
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
        UpdateShading();
        Invalidate();
    }
}

void TRzSeparator::SetHighlightLocation(RzBckgnd::TRzHighlightLocation Value)
{
    if (highlightLocation_ != Value) {
        highlightLocation_ = Value;
        UpdateShading();
        Invalidate();
    }
}

void TRzSeparator::CMColorChanged()
{
    TGraphicControl::CMColorChanged();
    // One of a_ and b_ is a copy of Color(), which would otherwise keep the old colour.
    UpdateShading();
    Invalidate();
}

void TRzSeparator::Paint()
{
    TCanvas &c = Canvas();
    const int w = std::max(Width(), 1), h = std::max(Height(), 1);
    if (showGradient_ && FullColorDisplay) {
        RzGrafx::ShadeRect(c, TRect(0, 0, w, h), direction_, 1, a_, b_);
        return;
    }
    c.Brush().SetStyle(bsSolid);
    // Without a full colour display the gradient falls back to a flat fill with its first colour.
    c.Brush().SetColor(showGradient_ ? a_ : Color());
    c.FillRect(TRect(0, 0, w, h));
}
