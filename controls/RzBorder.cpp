#include "controls/RzBorder.h"

#include "controls/RzFraming.h"
#include "controls/RzPanel.h"

#include "platform/graphics/Graphics.h"

using namespace RzCommon;
using namespace Graphics;
using namespace Controls;

TRzBorder::TRzBorder(TComponent *AOwner) : TGraphicControl(AOwner)
{
    SetControlStyle(ControlStyle() - TControlStyle{Controls::csOpaque});
    SetBounds(0, 0, 50, 50);
    RecordDefaults();
}

void TRzBorder::SetFlatColor(TColor Value)
{
    if (flatColor_ != Value) {
        flatColor_ = Value;
        Invalidate();
    }
}

void TRzBorder::SetFlatColorAdjustment(int Value)
{
    if (flatColorAdjustment_ != Value) {
        flatColorAdjustment_ = Value;
        Invalidate();
    }
}

TRect TRzBorder::GetClientRect() const
{
    const TRect r = ShrinkByBorderStyles(TRect(borderWidth_, borderWidth_, Width() - borderWidth_, Height() - borderWidth_),
                                         borderOuter_, borderInner_, borderSides_, bevelWidth_);
    if (r.Right < r.Left || r.Bottom < r.Top)
        return TRect(0, 0, 0, 0);
    return r;
}

void TRzBorder::Paint()
{
    TBorderLook look;
    look.BorderOuter = borderOuter_;
    look.BorderInner = borderInner_;
    look.BorderWidth = borderWidth_;
    look.BevelWidth = bevelWidth_;
    look.BorderSides = borderSides_;
    look.BorderColor = borderColor_;
    look.BorderHighlight = borderHighlight_;
    look.BorderShadow = borderShadow_;
    look.FlatColor = flatColor_;
    look.FlatColorAdjustment = flatColorAdjustment_;
    look.ParentColor = Parent() ? Parent()->Color() : clBtnFace;
    // Only an opaque rounded flat border would show this colour; the border is never
    // opaque, so its inside is left alone.
    look.ControlColor = 0x00FFFF;
    look.Transparent = true;
    PaintInnerOuterBorders(Canvas(), TRect(0, 0, Width(), Height()), look);
}

void TRzBorder::ApplyFrameController()
{
    ApplyBorderFrameController(*this, frameLink_,
                               {borderOuter_, borderSides_, flatColor_, flatColorAdjustment_, borderHighlight_, borderShadow_});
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
        frameLink_.Removed(AComponent);
}
