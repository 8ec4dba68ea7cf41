/*
 * Paints two simple controls, a bevelled panel with a one-line caption and a picture box. The
 * panel's setters drop values that change nothing or are out of range, then ask for a new layout
 * when the frame's thickness may change, or just a repaint for the caption. AdjustClientRect and
 * Paint add up the same bevels and border, so children and frame agree. The picture box computes
 * its target rectangle afresh at each paint and repaints through change callbacks.
 */
#include "platform/widgets/ExtCtrls.h"

TPanel::TPanel(TComponent *AOwner) : TCustomControl(AOwner)
{
    controlStyle_.Include(Controls::csOpaque);
    SetBounds(0, 0, 185, 41);
    RecordDefaults();
}

void TPanel::SetBevelOuter(TBevelCut Value)
{
    if (bevelOuter_ == Value)
        return;
    bevelOuter_ = Value;
    // The bevel counts towards the inset in AdjustClientRect, so aligned children need a new
    // layout as well as a repaint.
    Realign();
    Invalidate();
}

void TPanel::SetBevelInner(TBevelCut Value)
{
    if (bevelInner_ == Value)
        return;
    bevelInner_ = Value;
    Realign();
    Invalidate();
}

void TPanel::SetBevelWidth(int Value)
{
    // A width below 1 is ignored, so a bevel that is present takes up at least one pixel.
    if (bevelWidth_ == Value || Value < 1)
        return;
    bevelWidth_ = Value;
    Realign();
    Invalidate();
}

void TPanel::SetBorderWidth(int Value)
{
    if (borderWidth_ == Value || Value < 0)
        return;
    borderWidth_ = Value;
    Realign();
    Invalidate();
}

void TPanel::SetAlignment(TAlignment Value)
{
    if (alignment_ != Value) {
        alignment_ = Value;
        Invalidate();
    }
}

void TPanel::AdjustClientRect(TRect &Rect) const
{
    // With a border of 4, a bevel width of 2 and both bevels present, the inset is 4 + 2 + 2 = 8
    // on each side.
    int inset = borderWidth_;
    if (bevelOuter_ != ExtCtrls::bvNone)
        inset += bevelWidth_;
    if (bevelInner_ != ExtCtrls::bvNone)
        inset += bevelWidth_;
    Rect = ::Rect(Rect.Left + inset, Rect.Top + inset, Rect.Right - inset, Rect.Bottom - inset);
}

namespace {
// Draws one ring per pixel of width and shrinks r by each ring, so the caller gets back the area
// left inside.
void Bevel(TCanvas &c, TRect &r, TBevelCut cut, int width)
{
    if (cut == ExtCtrls::bvNone)
        return;
    TColor tl = cut == ExtCtrls::bvLowered ? clBtnShadow : clBtnHighlight;
    TColor br = cut == ExtCtrls::bvLowered ? clBtnHighlight : clBtnShadow;
    if (cut == ExtCtrls::bvSpace)
        tl = br = clBtnFace;
    for (int i = 0; i < width; ++i) {
        c.Pen().SetColor(tl);
        c.MoveTo(r.Left, r.Bottom - 1);
        c.LineTo(r.Left, r.Top);
        c.LineTo(r.Right - 1, r.Top);
        c.Pen().SetColor(br);
        c.LineTo(r.Right - 1, r.Bottom - 1);
        c.LineTo(r.Left - 1, r.Bottom - 1);
        r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
}
} // namespace

void TPanel::Paint()
{
    TCanvas &c = Canvas();
    TRect r = Rect(0, 0, Width(), Height());
    Bevel(c, r, bevelOuter_, bevelWidth_);
    // The border lies between the outer and inner bevels and is later seen in whatever was there,
    // while the fill below covers the remaining middle.
    r = Rect(r.Left + borderWidth_, r.Top + borderWidth_, r.Right - borderWidth_, r.Bottom - borderWidth_);
    Bevel(c, r, bevelInner_, bevelWidth_);
    c.Brush().SetColor(Color());
    c.FillRect(r);
    std::string t = StripAccelerator(Caption());
    if (!t.empty()) {
        // A clear brush lets the text keep the fill beneath it; the solid style is put back
        // afterwards.
        c.Brush().SetStyle(Graphics::bsClear);
        c.Font().Assign(Font());
        if (!Enabled())
            c.Font().SetColor(clGrayText);
        unsigned f = GDI::DT_VCENTER | GDI::DT_SINGLELINE | GDI::DT_EXPANDTABS | GDI::DT_NOPREFIX |
                     (alignment_ == Controls::taCenter ? GDI::DT_CENTER : alignment_ == Controls::taRightJustify ? GDI::DT_RIGHT : 0);
        c.DrawText(t, r, f);
        c.Brush().SetStyle(Graphics::bsSolid);
    }
    TCustomControl::Paint();
}

TImage::TImage(TComponent *AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 105, 105);
    picture_.OnChange = [this](TObject *) { PictureChanged(); };
    RecordDefaults();
}

void TImage::SetCenter(bool Value)
{
    if (center_ != Value) {
        center_ = Value;
        Invalidate();
    }
}

void TImage::SetStretch(bool Value)
{
    if (stretch_ != Value) {
        stretch_ = Value;
        Invalidate();
    }
}

// Hooks the new graphic's own change callback, so later changes inside it repaint the control too.
void TImage::PictureChanged()
{
    // A graphic replaced or loaded brings its own change notification with it.
    if (TGraphic *g = picture_.Graphic())
        g->OnChange = [this](TObject *) { Invalidate(); };
    Invalidate();
}

TRect TImage::DestRect() const
{
    const TRect client = ClientRect();
    if (stretch_ || !picture_.Graphic())
        return client;
    const int w = picture_.Width(), h = picture_.Height();
    if (!center_)
        return Rect(0, 0, w, h);
    // A picture larger than the control gets negative offsets and is centred all the same: 200
    // wide in 105 gives (105 - 200) / 2 = -47.
    const int left = (client.Width() - w) / 2, top = (client.Height() - h) / 2;
    return Rect(left, top, left + w, top + h);
}

void TImage::Paint()
{
    TGraphic *g = picture_.Graphic();
    if (!g || g->Empty())
        return;
    g->Draw(Canvas(), DestRect());
}
