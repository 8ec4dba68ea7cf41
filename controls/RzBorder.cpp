#include "controls/RzBorder.h"

#include "platform/graphics/Graphics.h"

TRzBorder::TRzBorder(TComponent *AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 100, 100); }

void TRzBorder::SetBorderOuter(TBevelCut Value)
{
    if (borderOuter_ != Value) {
        borderOuter_ = Value;
        Invalidate();
    }
}

void TRzBorder::SetBorderInner(TBevelCut Value)
{
    if (borderInner_ != Value) {
        borderInner_ = Value;
        Invalidate();
    }
}

void TRzBorder::SetBorderColor(TColor Value)
{
    if (borderColor_ != Value) {
        borderColor_ = Value;
        Invalidate();
    }
}

void TRzBorder::SetBorderSides(TSides Value)
{
    if (!(borderSides_ == Value)) {
        borderSides_ = Value;
        Invalidate();
    }
}

void TRzBorder::Paint()
{
    TCanvas &c = Canvas();
    TRect r = ClientRect();
    for (TBevelCut cut : {borderOuter_, borderInner_}) {
        if (cut == ExtCtrls::bvNone)
            continue;
        const TColor tl = cut == ExtCtrls::bvRaised ? clBtnHighlight : cut == ExtCtrls::bvLowered ? clBtnShadow : borderColor_;
        const TColor br = cut == ExtCtrls::bvRaised ? clBtnShadow : cut == ExtCtrls::bvLowered ? clBtnHighlight : borderColor_;
        c.Pen().SetColor(tl);
        if (borderSides_.Contains(RzCommon::sdLeft)) {
            c.MoveTo(r.Left, r.Top);
            c.LineTo(r.Left, r.Bottom);
        }
        if (borderSides_.Contains(RzCommon::sdTop)) {
            c.MoveTo(r.Left, r.Top);
            c.LineTo(r.Right, r.Top);
        }
        c.Pen().SetColor(br);
        if (borderSides_.Contains(RzCommon::sdRight)) {
            c.MoveTo(r.Right - 1, r.Top);
            c.LineTo(r.Right - 1, r.Bottom);
        }
        if (borderSides_.Contains(RzCommon::sdBottom)) {
            c.MoveTo(r.Left, r.Bottom - 1);
            c.LineTo(r.Right, r.Bottom - 1);
        }
        r = TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
}
