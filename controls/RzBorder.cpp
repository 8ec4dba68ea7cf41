/*
 * Draws a frame around its bounds and repaints the parent's background inside it. The frame
 * settings live in the border properties base, which reports changes through BorderChanged, and
 * Paint turns them into a look for the drawing routine.
 */
#include "controls/RzBorder.h"

#include "controls/RzFraming.h"
#include "controls/RzPanel.h"

#include "platform/graphics/Graphics.h"

using namespace RzCommon;
using namespace Graphics;
using namespace Controls;

TRzBorder::TRzBorder(TComponent *AOwner) : TGraphicControl(AOwner), TRzBorderProperties(this, fsGroove)
{
    // The control does not cover what lies behind it, so it must not claim to be opaque.
    SetControlStyle(ControlStyle() - TControlStyle{Controls::csOpaque});
    SetBounds(0, 0, 50, 50);
    RecordDefaults();
}

void TRzBorder::BorderChanged(TRzBorderChange Change)
{
    // The flat colour is only marked for the next paint and is not counted in repaints_.
    if (Change == TRzBorderChange::Flat) {
        Invalidate();
        return;
    }
    ++repaints_;
    Repaint();
}

TRect TRzBorder::GetClientRect() const
{
    const TRect r = ShrinkByBorders(TRect(0, 0, Width(), Height()), true);
    // Borders wider than the control make the sides cross: 4 wide with 3 on each side gives left 3
    // and right 1.
    if (r.Right < r.Left || r.Bottom < r.Top)
        return TRect(0, 0, 0, 0);
    return r;
}

void TRzBorder::Paint()
{
    TBorderLook look = BorderLook();
    // Only an opaque rounded flat border would show this colour; the border is never
    // opaque, so its inside is left alone.
    look.ControlColor = 0x00FFFF;
    look.Transparent = true;
    // What lies behind the border shows through its inside.
    PaintParentBackground(Canvas());
    PaintInnerOuterBorders(Canvas(), TRect(0, 0, Width(), Height()), look);
}

void TRzBorder::CMMouseEnter()
{
    TGraphicControl::CMMouseEnter();
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TRzBorder::CMMouseLeave()
{
    TGraphicControl::CMMouseLeave();
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TRzBorder::Notification(TComponent *AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove)
        BorderComponentRemoved(AComponent);
}
