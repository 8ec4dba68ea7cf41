// Frames, borders and glyphs: every control of the library draws its border and its small
// glyphs through these routines, so that the looks agree pixel for pixel.
#include "controls/RzCommon.h"
#include "controls/RzGrafx.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/Regions.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

using namespace Graphics;

namespace RzCommon {

// Evaluated once, during static initialisation, and not refreshed here. When it is false the
// gradients are left out and the radio glyph is drawn without blended shades.
bool FullColorDisplay = DisplayHasFullColor();

namespace {

using Pt = std::pair<int, int>;

bool Has(TSides S, TSide E) { return S.Contains(E); }

// As in GDI, LineTo leaves the end point itself unpainted, so callers pass exclusive ends such as
// R.Bottom and the last pixel drawn is R.Bottom - 1.
void Line(TCanvas &C, int x1, int y1, int x2, int y2)
{
    C.MoveTo(x1, y1);
    C.LineTo(x2, y2);
}

void Pixels(TCanvas &C, std::initializer_list<Pt> pts, TColor Color)
{
    for (const Pt &p : pts)
        C.SetPixel(p.first, p.second, Color);
}

// There is no check on the size: a rectangle narrower or lower than 2 * n comes back with its
// edges crossed.
TRect Shrunk(const TRect &R, int n) { return TRect(R.Left + n, R.Top + n, R.Right - n, R.Bottom - n); }

struct Pair {
    TColor tl, br;
};

// Top-left and bottom-right colours of the single-line and etched styles.
Pair StyleColors(TFrameStyleEx Style)
{
    switch (Style) {
    case RzCommon::fsFlat: return {cl3DDkShadow, cl3DDkShadow};
    case RzCommon::fsGroove: return {clBtnShadow, clBtnHighlight};
    case RzCommon::fsBump: return {clBtnHighlight, clBtnShadow};
    case RzCommon::fsStatus: return {clBtnShadow, clBtnHighlight};
    case RzCommon::fsPopup: return {clBtnHighlight, clBtnShadow};
    case RzCommon::fsFlatBold: return {clBtnShadow, clBtnShadow};
    // The two-ring styles name their colours in their own routines, so they get clNone here and
    // PaintFrameStyle does not use it.
    default: return {clNone, clNone};
    }
}

// The etched frame of the groove and bump styles: two offset outlines, with the corner
// pixels set first so that the ends of one-sided frames come out right.
TRect PaintEtched(TCanvas &C, const TRect &R, TColor TL, TColor BR, TSides S)
{
    const bool l = Has(S, RzCommon::sdLeft), t = Has(S, RzCommon::sdTop), r = Has(S, RzCommon::sdRight), b = Has(S, RzCommon::sdBottom);
    // The two outlines below miss the top-right and bottom-left corners: the BR outline starts one
    // pixel in, and the TL outline ends one pixel short. These pixels are set by hand, in BR where
    // the right or bottom side is drawn.
    if (r)
        C.SetPixel(R.Right - 1, R.Top, BR);
    // Without a right side the top line has to reach the edge, but the TL outline stops at R.Right
    // - 2, so the last pixel is added in TL. The same holds for the left line without a bottom.
    if (t && !r)
        C.SetPixel(R.Right - 1, R.Top, TL);
    if (b)
        C.SetPixel(R.Left, R.Bottom - 1, BR);
    if (l && !b)
        C.SetPixel(R.Left, R.Bottom - 1, TL);
    // The BR outline starts at R.Left + 1, so the second row of a top line without a left side
    // lacks its first pixel. The following cases close the matching gaps of the other open ends.
    if (t && !l)
        C.SetPixel(R.Left, R.Top + 1, BR);
    if (l && !t)
        C.SetPixel(R.Left + 1, R.Top, BR);
    if (b && !r)
        C.SetPixel(R.Right - 1, R.Bottom - 2, TL);
    if (r && !b)
        C.SetPixel(R.Right - 2, R.Bottom - 1, TL);
    // For a 10 by 10 rectangle at the origin, BR covers 1 to 9 and TL covers 0 to 8. TL has to
    // come second because it wins where the two cross, as at (1, 8).
    TRect q(R.Left + 1, R.Top + 1, R.Right, R.Bottom);
    PaintSides(C, q, BR, BR, S);
    q = TRect(q.Left - 1, q.Top - 1, q.Right - 1, q.Bottom - 1);
    PaintSides(C, q, TL, TL, S);
    // Each drawn side takes two pixels, one for each outline, while a side that is not drawn keeps
    // its edge.
    TRect res = R;
    if (l)
        res.Left += 2;
    if (t)
        res.Top += 2;
    if (r)
        res.Right -= 2;
    if (b)
        res.Bottom -= 2;
    return res;
}

// The inner ring is drawn in the rectangle the outer one returns. A side missing from S is not
// inset, so the inner lines run through to the edge there. With all sides drawn the result is two
// pixels smaller on each side.
TRect TwoRings(TCanvas &C, const TRect &R, Pair Outer, Pair Inner, TSides S)
{
    TRect q = PaintBevel(C, R, Outer.tl, Outer.br, S, 1);
    return PaintBevel(C, q, Inner.tl, Inner.br, S, 1);
}

// The glyph routines restore the brush colour and leave a solid pen.
class GlyphState {
public:
    // The brush colour is read on construction, so the object has to be created before the routine
    // sets a colour of its own. Brush style and pen colour are not put back.
    explicit GlyphState(TCanvas &C) : c_(C), brush_(C.Brush().Color()) {}
    ~GlyphState()
    {
        c_.Brush().SetColor(brush_);
        c_.Pen().SetStyle(Graphics::psSolid);
    }
    // The brush colour on entry serves as the background colour when DarkGlyphColor picks a mark
    // that must stay visible.
    TColor EntryBrush() const { return brush_; }
    // A copy would run the destructor a second time and set the brush again at some later point,
    // so copying is ruled out.
    GlyphState(const GlyphState &) = delete;
    GlyphState &operator=(const GlyphState &) = delete;

private:
    TCanvas &c_;
    TColor brush_;
};

void FillPolygon(TCanvas &C, TColor Color, std::initializer_list<Pt> pts)
{
    TPointArray p;
    for (const Pt &q : pts)
        p.push_back(TPoint(q.first, q.second));
    // With the outline off only the interior is filled, and as in GDI the right and bottom
    // boundary pixels stay unpainted. That is why many glyphs have points such as cx + 4 opposite
    // cx - 3.
    C.Pen().SetStyle(Graphics::psClear);
    C.Brush().SetStyle(Graphics::bsSolid);
    C.Brush().SetColor(Color);
    C.Polygon(p);
    C.Pen().SetStyle(Graphics::psSolid);
}

// Black, or the dark shadow where the background is itself alike black.
TColor DarkGlyphColor(TColor EntryBrush) { return ColorsAlike(EntryBrush, clBlack) ? cl3DDkShadow : clBlack; }

// The colours the visual-style elements would give; without visual styles the button text.
TColor ComboGlyphColor() { return clBtnText; }
TColor SpinGlyphColor() { return clBtnText; }

void GlyphCentre(const TRect &R, int &cx, int &cy)
{
    // An odd leftover pixel is handled differently on the two axes: in a 16 by 16 rectangle at the
    // origin the centre is (8, 7), in a 17 by 17 one it is (8, 8).
    cx = R.Left + (R.Right - R.Left) / 2;
    const int h = R.Bottom - R.Top;
    cy = R.Top + h / 2 - (h % 2 == 0 ? 1 : 0);
}

// The interior colour of a check or radio glyph in a drawing state.
TColor InteriorColor(int DrawState, const TGlyphColors &K)
{
    // The order of the tests is the precedence: pressed wins over disabled, disabled over focus,
    // and focus over read-only.
    if (DrawState == GlyphPressed)
        return DarkerShade(K.FocusColor, 20);
    if (DrawState == GlyphDisabled)
        return K.DisabledColor;
    // A focused read-only glyph shows the focus colour unless ReadOnlyColorOnFocus asks for the
    // read-only colour to stay.
    if (K.Focused)
        return K.ReadOnly && K.ReadOnlyColorOnFocus ? K.ReadOnlyColor : K.FocusColor;
    return K.ReadOnly ? K.ReadOnlyColor : K.FillColor;
}

} // namespace

// Draws a one-pixel line on each chosen side and returns the rectangle inside them. Only the pen
// colour is set here, so width and style are whatever the canvas has; PaintBevel sets those first.
TRect PaintSides(TCanvas &Canvas, const TRect &R, TColor TopLeftColor, TColor BottomRightColor, TSides Sides)
{
    if (TopLeftColor != clNone) {
        Canvas.Pen().SetColor(TopLeftColor);
        if (Has(Sides, RzCommon::sdLeft))
            Line(Canvas, R.Left, R.Top, R.Left, R.Bottom);
        if (Has(Sides, RzCommon::sdTop))
            Line(Canvas, R.Left, R.Top, R.Right, R.Top);
    }
    // The right and bottom lines come second and therefore own the top-right and bottom-left
    // corner pixels when the sides meet.
    if (BottomRightColor != clNone) {
        Canvas.Pen().SetColor(BottomRightColor);
        if (Has(Sides, RzCommon::sdRight))
            Line(Canvas, R.Right - 1, R.Top, R.Right - 1, R.Bottom);
        if (Has(Sides, RzCommon::sdBottom))
            Line(Canvas, R.Left, R.Bottom - 1, R.Right, R.Bottom - 1);
    }
    // The inset depends on Sides alone: a side whose colour is clNone is not drawn but still takes
    // its pixel, so the layout does not change with the colour.
    TRect res = R;
    if (Has(Sides, RzCommon::sdLeft))
        ++res.Left;
    if (Has(Sides, RzCommon::sdTop))
        ++res.Top;
    if (Has(Sides, RzCommon::sdRight))
        --res.Right;
    if (Has(Sides, RzCommon::sdBottom))
        --res.Bottom;
    return res;
}

// Draws Count rings, each inside the one before. With a Count of zero or less nothing is drawn and
// R comes back unchanged, though the pen is still reset.
TRect PaintBevel(TCanvas &Canvas, const TRect &R, TColor TopLeftColor, TColor BottomRightColor, TSides Sides,
                 int Count)
{
    // PaintSides sets just the colour, so a wide or clear pen left by earlier drawing would
    // otherwise spoil the lines.
    Canvas.Pen().SetWidth(1);
    Canvas.Pen().SetStyle(Graphics::psSolid);
    TRect q = R;
    for (int i = 0; i < Count; ++i)
        q = PaintSides(Canvas, q, TopLeftColor, BottomRightColor, Sides);
    return q;
}

// Light falls from the top left: a lowered frame has its dark colours there and a raised one its
// light colours. Both take two pixels on each drawn side, so switching between them does not move
// the content.
TRect PaintThreeDBevel(TCanvas &Canvas, const TRect &R, bool Lowered, TSides Sides)
{
    return Lowered ? TwoRings(Canvas, R, {clBtnShadow, clBtnHighlight}, {cl3DDkShadow, cl3DLight}, Sides)
                   : TwoRings(Canvas, R, {cl3DLight, cl3DDkShadow}, {clBtnHighlight, clBtnShadow}, Sides);
}

// In the pressed look each ring has one colour all round, a text-coloured line outside a shadow
// line. The inset is the same as in the raised look.
TRect PaintButtonBevel(TCanvas &Canvas, const TRect &R, bool Down, TSides Sides)
{
    return Down ? TwoRings(Canvas, R, {clBtnText, clBtnText}, {clBtnShadow, clBtnShadow}, Sides)
                : TwoRings(Canvas, R, {clBtnHighlight, cl3DDkShadow}, {cl3DLight, clBtnShadow}, Sides);
}

TRect PaintFrameStyle(TCanvas &Canvas, const TRect &R, TFrameStyleEx Style, TSides Sides)
{
    const Pair c = StyleColors(Style);
    switch (Style) {
    case RzCommon::fsFlat:
    case RzCommon::fsStatus:
    // These single-line styles go straight to PaintSides and so use the pen width and style
    // already on the canvas.
    case RzCommon::fsPopup: return PaintSides(Canvas, R, c.tl, c.br, Sides);
    case RzCommon::fsLowered: return PaintThreeDBevel(Canvas, R, true, Sides);
    case RzCommon::fsRaised: return PaintThreeDBevel(Canvas, R, false, Sides);
    case RzCommon::fsButtonDown: return PaintButtonBevel(Canvas, R, true, Sides);
    case RzCommon::fsButtonUp: return PaintButtonBevel(Canvas, R, false, Sides);
    case RzCommon::fsFlatBold: return PaintBevel(Canvas, R, c.tl, c.br, Sides, 2);
    case RzCommon::fsGroove:
    case RzCommon::fsBump: return PaintEtched(Canvas, R, c.tl, c.br, Sides);
    // A style without a case here, fsNone among them, draws nothing and takes no room.
    default: return R;
    }
}

// The counterpart of PaintFrameStyle for coloured controls: the light and dark edges are derived
// from F instead of the system button colours, so the frame suits the control's own colour.
TRect PaintTintedFrameStyle(TCanvas &Canvas, const TRect &R, TColor F, TFrameStyleEx Style, TSides Sides)
{
    // The amount is narrowed to eight bits, so values passed to D and L have to stay within 0 to
    // 255.
    auto D = [F](int n) { return DarkerShade(F, static_cast<std::uint8_t>(n)); };
    auto L = [F](int n) { return LighterShade(F, static_cast<std::uint8_t>(n)); };
    switch (Style) {
    case RzCommon::fsNone: return R;
    case RzCommon::fsFlat: return PaintSides(Canvas, R, D(50), D(50), Sides);
    case RzCommon::fsGroove: return PaintEtched(Canvas, R, D(50), L(100), Sides);
    // The rings follow PaintThreeDBevel: D(50) stands in the place of clBtnShadow, D(100) of
    // cl3DDkShadow, L(50) of cl3DLight and L(100) of clBtnHighlight.
    case RzCommon::fsLowered: return TwoRings(Canvas, R, {D(50), L(100)}, {D(100), L(50)}, Sides);
    case RzCommon::fsRaised: return TwoRings(Canvas, R, {L(50), D(100)}, {L(100), D(50)}, Sides);
    case RzCommon::fsButtonDown:
    case RzCommon::fsButtonUp: return PaintTintedButtonBorder(Canvas, R, F, Style == RzCommon::fsButtonDown, Sides);
    case RzCommon::fsStatus: return PaintBevel(Canvas, R, D(50), L(100), Sides, 1);
    case RzCommon::fsPopup: return PaintBevel(Canvas, R, L(100), D(50), Sides, 1);
    case RzCommon::fsFlatBold: return PaintBevel(Canvas, R, D(50), D(50), Sides, 2);
    // The bump frame is the groove with its two colours exchanged.
    default: return PaintEtched(Canvas, R, L(100), D(50), Sides);
    }
}

TRect PaintTintedButtonBorder(TCanvas &Canvas, const TRect &R, TColor F, bool Lowered, TSides Sides)
{
    // Pressed, both rings are darker than F on every side, the outer one more so. Raised, the top
    // and left turn lighter while the bottom and right keep these same two shades.
    if (Lowered)
        return TwoRings(Canvas, R, {DarkerShade(F, 100), DarkerShade(F, 100)}, {DarkerShade(F, 50), DarkerShade(F, 50)},
                        Sides);
    return TwoRings(Canvas, R, {LighterShade(F, 100), DarkerShade(F, 100)}, {LighterShade(F, 40), DarkerShade(F, 50)},
                    Sides);
}

// Unlike PaintSides this has no choice of sides. It draws the full box in one colour and sets just
// the pen colour, leaving width and style to the caller.
TRect PaintBoxLine(TCanvas &Canvas, const TRect &R, TColor LineColor)
{
    Canvas.Pen().SetColor(LineColor);
    Line(Canvas, R.Left, R.Top, R.Left, R.Bottom);
    Line(Canvas, R.Left, R.Top, R.Right, R.Top);
    Line(Canvas, R.Right - 1, R.Top, R.Right - 1, R.Bottom);
    Line(Canvas, R.Left, R.Bottom - 1, R.Right, R.Bottom - 1);
    return Shrunk(R, 1);
}

TRect PaintDottedFocus(TCanvas &Canvas, const TRect &R)
{
    // Every second pixel is set, counted from one past the top-left corner. With a height of 10
    // the rows are 1, 3, 5, 7 and 9. The dots are plain black rather than inverted, so painting
    // twice does not remove them.
    for (int y = R.Top + 1; y < R.Bottom; y += 2) {
        Canvas.SetPixel(R.Left, y, clBlack);
        Canvas.SetPixel(R.Right - 1, y, clBlack);
    }
    for (int x = R.Left + 1; x < R.Right; x += 2) {
        Canvas.SetPixel(x, R.Top, clBlack);
        Canvas.SetPixel(x, R.Bottom - 1, clBlack);
    }
    return Shrunk(R, 1);
}

TRect PaintRoundedFlatFrame(TCanvas &Canvas, const TRect &R, TColor Color, TSides Sides)
{
    const bool l = Has(Sides, RzCommon::sdLeft), t = Has(Sides, RzCommon::sdTop), r = Has(Sides, RzCommon::sdRight), b = Has(Sides, RzCommon::sdBottom);
    Canvas.Pen().SetColor(Color);
    // A line stops two pixels short of a corner only where the neighbouring side is drawn too; at
    // an open end it runs to the edge.
    const int y1 = t ? R.Top + 2 : R.Top, y2 = b ? R.Bottom - 2 : R.Bottom;
    const int x1 = l ? R.Left + 2 : R.Left, x2 = r ? R.Right - 2 : R.Right;
    if (l)
        Line(Canvas, R.Left, y1, R.Left, y2);
    if (t)
        Line(Canvas, x1, R.Top, x2, R.Top);
    if (r)
        Line(Canvas, R.Right - 1, y1, R.Right - 1, y2);
    if (b)
        Line(Canvas, x1, R.Bottom - 1, x2, R.Bottom - 1);
    // One pixel set diagonally inwards joins two lines and gives the rounding. The three outer
    // pixels of each such corner are not touched, so the caller decides what shows there.
    if (l && t)
        Canvas.SetPixel(R.Left + 1, R.Top + 1, Color);
    if (r && t)
        Canvas.SetPixel(R.Right - 2, R.Top + 1, Color);
    if (r && b)
        Canvas.SetPixel(R.Right - 2, R.Bottom - 2, Color);
    if (l && b)
        Canvas.SetPixel(R.Left + 1, R.Bottom - 2, Color);
    // The line is one pixel wide but the corner pixel lies one further in, so each drawn side
    // takes two: (0, 0, 10, 10) with all sides becomes (2, 2, 8, 8).
    return TRect(x1, y1, x2, y2);
}

// Works from the outside in: outer frame, then the border band, then the inner frame. Each step
// draws in the rectangle the step before returned, so their order cannot change. The result is the
// area left for the content.
TRect PaintInnerOuterBorders(TCanvas &Canvas, const TRect &R0, const TBorderLook &K)
{
    const TColor fc = ShiftLuminance(K.FlatColor, K.FlatColorAdjustment);
    const TSides S = K.BorderSides;
    // Tells whether anything lies between the outer frame and the content, which settles the
    // colour that has to show just inside a rounded outer frame.
    const bool bordered = K.BorderWidth > 0 || K.BorderInner != RzCommon::fsNone;
    TRect R = R0;
    switch (K.BorderOuter) {
    case RzCommon::fsFlat: R = PaintBevel(Canvas, R, fc, fc, S, 1); break;
    case RzCommon::fsFlatBold: R = PaintBevel(Canvas, R, fc, fc, S, 2); break;
    case RzCommon::fsFlatRounded:
        // The rounded frame leaves pixels open at its corners, so the background goes down first:
        // the outermost ring in the parent's colour, the second in the colour of what lies inside.
        // The rounded frame is then drawn over both.
        if (!K.Transparent) {
            const TRect q = PaintBevel(Canvas, R, K.ParentColor, K.ParentColor, S, 1);
            const TColor ring = bordered ? K.BorderColor : K.ControlColor;
            PaintBevel(Canvas, q, ring, ring, S, 1);
        } else if (bordered) {
            // A transparent control leaves the outermost corner pixels alone and fills just the
            // second ring, and that only if a border follows.
            PaintBevel(Canvas, Shrunk(R, 1), K.BorderColor, K.BorderColor, S, 1);
        }
        // The frame starts again from the full R, not from the ring inside it, because the rings
        // above are merely its background.
        R = PaintRoundedFlatFrame(Canvas, R, fc, S);
        break;
    case RzCommon::fsPopup: R = PaintBevel(Canvas, R, K.BorderHighlight, K.BorderShadow, S, K.BevelWidth); break;
    case RzCommon::fsStatus: R = PaintBevel(Canvas, R, K.BorderShadow, K.BorderHighlight, S, K.BevelWidth); break;
    default: R = PaintFrameStyle(Canvas, R, K.BorderOuter, S); break;
    }
    if (K.BorderWidth > 0)
        R = PaintBevel(Canvas, R, K.BorderColor, K.BorderColor, S, K.BorderWidth);
    switch (K.BorderInner) {
    case RzCommon::fsFlat:
        if (K.CutCorners) {
            Canvas.Pen().SetColor(fc);
            // Each line leaves out its first and last pixel, so the four corner pixels keep the
            // colour beneath and the box looks slightly rounded.
            Line(Canvas, R.Left, R.Top + 1, R.Left, R.Bottom - 1);
            Line(Canvas, R.Left + 1, R.Top, R.Right - 1, R.Top);
            Line(Canvas, R.Right - 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
            Line(Canvas, R.Left + 1, R.Bottom - 1, R.Right - 1, R.Bottom - 1);
            R = Shrunk(R, 1);
        } else {
            R = PaintBevel(Canvas, R, fc, fc, S, 1);
        }
        break;
    case RzCommon::fsFlatBold: R = PaintBevel(Canvas, R, fc, fc, S, 2); break;
    case RzCommon::fsFlatRounded:
        // Here the surroundings are the border band, so the open corners get BorderColor and the
        // second ring the control's colour. When transparent, the second ring is left unpainted.
        if (!K.Transparent) {
            const TRect q = PaintBevel(Canvas, R, K.BorderColor, K.BorderColor, S, 1);
            PaintBevel(Canvas, q, K.ControlColor, K.ControlColor, S, 1);
        } else {
            PaintBevel(Canvas, R, K.BorderColor, K.BorderColor, S, 1);
        }
        R = PaintRoundedFlatFrame(Canvas, R, fc, S);
        break;
    case RzCommon::fsStatus: R = PaintBevel(Canvas, R, K.BorderShadow, K.BorderHighlight, S, K.BevelWidth); break;
    case RzCommon::fsPopup: R = PaintBevel(Canvas, R, K.BorderHighlight, K.BorderShadow, S, K.BevelWidth); break;
    default: R = PaintFrameStyle(Canvas, R, K.BorderInner, S); break;
    }
    return R;
}

void PaintEditFrame(TCanvas &Canvas, int Width, int Height, bool SkipErase, TSides Sides, TColor FrameColor,
                    TColor ControlColor, TFrameStyleEx Style)
{
    // The frame is measured from the origin, so the canvas has to be that of the whole control.
    const TRect R(0, 0, Width, Height);
    // A ring two pixels wide is cleared on all sides, whatever Sides holds, so that nothing of a
    // thicker frame or of a side no longer drawn remains. It has to come before the frame.
    if (!SkipErase)
        PaintBevel(Canvas, R, ControlColor, ControlColor, SidesAll, 2);
    // FrameColor counts for the two flat styles alone. The other styles use the system colours
    // when the control has the window colour, and shades of ControlColor otherwise.
    if (Style == RzCommon::fsFlat)
        PaintBevel(Canvas, R, FrameColor, FrameColor, Sides, 1);
    else if (Style == RzCommon::fsFlatBold)
        PaintBevel(Canvas, R, FrameColor, FrameColor, Sides, 2);
    else if (ControlColor == clWindow)
        PaintFrameStyle(Canvas, R, Style, Sides);
    else
        PaintTintedFrameStyle(Canvas, R, ControlColor, Style, Sides);
}

void PaintGroupBarBackground(TCanvas &Canvas, const TRect &R, TRzVisualStyle VisualStyle, TColor StartColor,
                             TColor StopColor, bool BottomToTop, TRzGradientColorStyle GradientColorStyle)
{
    // Visual styles are never on here, so the themed look falls back to the gradient.
    if (VisualStyle == RzCommon::vsClassic || !FullColorDisplay)
        return;
    // Working copies, which a preset gradient style may replace; the custom style keeps the
    // caller's colours.
    TColor start = StartColor, stop = StopColor;
    if (GradientColorStyle != RzCommon::gcsCustom)
        GroupBarGradientColors(GradientColorStyle, start, stop);
    // The gradient direction stays the same in both cases, and exchanging the colours turns the
    // shading round.
    if (BottomToTop)
        RzGrafx::ShadeRect(Canvas, R, gdHorizontalEnd, 1, start, stop);
    else
        RzGrafx::ShadeRect(Canvas, R, gdHorizontalEnd, 1, stop, start);
}

void PaintDropDownArrow(TCanvas &Canvas, const TRect &R, int Look, bool Enabled)
{
    GlyphState keep(Canvas);
    // From Vista on the caller's Look is overridden, so the other two shapes appear on earlier
    // systems only. This comes before the colour is chosen, since that depends on Look.
    if (IsWindowsVersionOrLater(wrVista))
        Look = 2;
    TColor c = Look == 1 ? ComboGlyphColor() : DarkGlyphColor(keep.EntryBrush());
    // The disabled colour replaces whatever the look chose.
    if (!Enabled)
        c = clBtnShadow;
    int cx, cy;
    GlyphCentre(R, cx, cy);
    // In a 16 by 16 rectangle at the origin the centre is (8, 7) and the triangle has its corners
    // at (8, 9), (5, 5) and (12, 5).
    if (Look == 0)
        FillPolygon(Canvas, c, {{cx, cy + 2}, {cx - 3, cy - 2}, {cx + 4, cy - 2}});
    else if (Look == 1)
        FillPolygon(Canvas, c,
                    {{cx, cy + 4}, {cx - 4, cy - 1}, {cx - 3, cy - 3}, {cx, cy + 1}, {cx + 3, cy - 3}, {cx + 5, cy - 1}});
    else
        FillPolygon(Canvas, c, {{cx + 1, cy + 3}, {cx - 2, cy - 1}, {cx + 5, cy - 1}});
}

// Direction 0 points up, 1 down, 2 left and any other value right. Look picks both the shape and
// the colour, and the shapes have a fixed size whatever the size of R.
void PaintSpinArrow(TCanvas &Canvas, const TRect &R, int Look, bool Enabled, int Direction)
{
    GlyphState keep(Canvas);
    TColor c = Look == 0 ? DarkGlyphColor(keep.EntryBrush()) : Look == 1 ? ComboGlyphColor() : SpinGlyphColor();
    if (!Enabled)
        c = clBtnShadow;
    int cx, cy;
    GlyphCentre(R, cx, cy);
    const bool vertical = Direction <= 1;
    // The plain triangles are laid out from a shifted origin to sit centred along their axis. The
    // notched arrows of look 1 use cx and cy directly.
    const int x0 = vertical ? cx : cx - 2, y0 = vertical ? cy + 1 : cy;
    if (Look == 0) {
        switch (Direction) {
        case 0: FillPolygon(Canvas, c, {{x0, y0 - 5}, {x0 + 4, y0}, {x0 - 4, y0}}); break;
        // This is the triangle PaintDropDownArrow draws for look 0: y0 is cy + 1, so the tip lies
        // at cy + 2 and the base at cy - 2.
        case 1: FillPolygon(Canvas, c, {{x0, y0 + 1}, {x0 - 3, y0 - 3}, {x0 + 4, y0 - 3}}); break;
        case 2: FillPolygon(Canvas, c, {{x0, y0}, {x0 + 4, y0 - 4}, {x0 + 4, y0 + 4}}); break;
        default: FillPolygon(Canvas, c, {{x0 + 4, y0}, {x0, y0 + 4}, {x0, y0 - 4}}); break;
        }
    } else if (Look == 1) {
        switch (Direction) {
        case 0:
            FillPolygon(Canvas, c,
                        {{cx, cy - 1}, {cx + 4, cy + 4}, {cx + 1, cy + 4}, {cx, cy + 2}, {cx - 1, cy + 4}, {cx - 4, cy + 4}});
            break;
        case 1:
            FillPolygon(Canvas, c,
                        {{cx, cy + 2}, {cx - 3, cy - 2}, {cx, cy - 2}, {cx, cy - 1}, {cx + 1, cy - 2}, {cx + 4, cy - 2}});
            break;
        case 2:
            FillPolygon(Canvas, c,
                        {{cx - 1, cy}, {cx + 3, cy - 4}, {cx + 3, cy - 1}, {cx + 2, cy}, {cx + 3, cy + 1}, {cx + 3, cy + 4}});
            break;
        default:
            FillPolygon(Canvas, c,
                        {{cx + 1, cy}, {cx - 3, cy + 4}, {cx - 3, cy + 1}, {cx - 2, cy}, {cx - 3, cy - 1}, {cx - 3, cy - 4}});
            break;
        }
    } else {
        switch (Direction) {
        case 0: FillPolygon(Canvas, c, {{x0, y0 - 3}, {x0 + 3, y0 + 1}, {x0 - 3, y0 + 1}}); break;
        case 1: FillPolygon(Canvas, c, {{x0, y0}, {x0 - 2, y0 - 3}, {x0 + 3, y0 - 3}}); break;
        case 2: FillPolygon(Canvas, c, {{x0 + 1, y0}, {x0 + 4, y0 - 3}, {x0 + 4, y0 + 3}}); break;
        default: FillPolygon(Canvas, c, {{x0 + 3, y0}, {x0, y0 + 3}, {x0, y0 - 3}}); break;
        }
    }
}

void PaintCrossGlyph(TCanvas &Canvas, const TRect &R, TColor Color)
{
    GlyphState keep(Canvas);
    int cx, cy;
    GlyphCentre(R, cx, cy);
    // The large cross reaches from cx - 4 to cx + 5, so a small rectangle gets a smaller one.
    // Either dimension is enough: a rectangle 20 wide and 10 high takes the small cross.
    if (R.Height() <= 10 || R.Width() < 9)
        FillPolygon(Canvas, Color,
                    {{cx, cy - 1}, {cx + 1, cy - 2}, {cx + 3, cy - 2}, {cx + 1, cy}, {cx + 3, cy + 3}, {cx + 1, cy + 2},
                     {cx, cy + 1}, {cx - 3, cy + 3}, {cx - 3, cy + 2}, {cx - 1, cy}, {cx - 3, cy - 2}, {cx - 1, cy - 2},
                     {cx - 1, cy - 1}});
    else
        FillPolygon(Canvas, Color,
                    {{cx, cy - 1}, {cx + 2, cy - 3}, {cx + 5, cy - 3}, {cx + 2, cy}, {cx + 5, cy + 4}, {cx + 2, cy + 3},
                     {cx, cy + 1}, {cx - 2, cy + 4}, {cx - 4, cy + 3}, {cx - 1, cy}, {cx - 4, cy - 3}, {cx - 1, cy - 3}});
}

void PaintCloseGlyph(TCanvas &Canvas, const TRect &R, int Look, bool Enabled)
{
    // The entry brush is not looked at here, unlike for the arrows. PaintCrossGlyph restores the
    // brush colour afterwards.
    const TColor c = !Enabled ? clBtnShadow : Look == 1 ? ComboGlyphColor() : clBlack;
    PaintCrossGlyph(Canvas, R, c);
}

void PaintHighlightRing(TCanvas &Canvas, const TRect &R, TGradientDirection Direction, TColor A, TColor B)
{
    if (!FullColorDisplay)
        return;
    // The clipping has to be undone before returning, or later drawing inside the ring would be
    // cut away.
    const int saved = Canvas.SaveDC();
    const TRect inner = Shrunk(R, 2);
    Canvas.ExcludeClipRect(inner.Left, inner.Top, inner.Right, inner.Bottom);
    // The gradient is laid over the whole of R and the clip lets just the two-pixel rim through,
    // so the colours run on evenly around the ring.
    RzGrafx::ShadeRect(Canvas, R, Direction, 1, A, B);
    Canvas.RestoreDC(saved);
}

void PaintCheckGlyph(TCanvas &Canvas, const TRect &R, int CheckState, int DrawState, const TGlyphColors &K)
{
    GlyphState keep(Canvas);
    const bool hot = DrawState == GlyphHot;
    const TColor frame = hot && K.HotTrackStyle == RzCommon::htsFrame ? K.HotEndColor : K.FrameColor;
    const TRect I = PaintBoxLine(Canvas, R, frame);
    const TColor mark = DrawState == GlyphDisabled ? clBtnShadow : K.MarkColor;
    Canvas.Brush().SetStyle(Graphics::bsSolid);
    Canvas.Brush().SetColor(InteriorColor(DrawState, K));
    Canvas.FillRect(I);
    // State 1 draws a tick and state 2 a filled block; with any other value the box stays empty.
    if (CheckState == 1) {
        // The top row of each of the seven columns, every column being three pixels high. The tick
        // covers offsets 2 to 8 both ways, which centres it in an 11 by 11 interior, that is a 13
        // by 13 box. It is not scaled.
        static const int tops[7] = {4, 5, 6, 5, 4, 3, 2};
        for (int i = 0; i < 7; ++i)
            for (int d = 0; d < 3; ++d)
                Canvas.SetPixel(I.Left + 2 + i, I.Top + tops[i] + d, mark);
    } else if (CheckState == 2) {
        Canvas.Brush().SetColor(mark);
        Canvas.FillRect(Shrunk(I, 2));
    }
    // The ring is at most two pixels wide and both marks start two pixels in, so drawing it last
    // does not cover them in a 13 by 13 box.
    if (hot) {
        if (K.HotTrackStyle == RzCommon::htsInterior)
            PaintHighlightRing(Canvas, I, RzCommon::gdDiagonalDown, K.HotEndColor, K.HotStartColor);
        else
            PaintBoxLine(Canvas, I, K.HotEndColor);
    }
}

void PaintRadioGlyph(TCanvas &Canvas, const TRect &R, bool Checked, int DrawState, const TGlyphColors &K)
{
    const int w = R.Width(), h = R.Height();
    if (w <= 0 || h <= 0)
        return;
    // The glyph is built in a bitmap because the soft edges are blended with pixels read back from
    // it. The coordinates below are fixed for a 13 by 13 glyph centred on (6, 6). The caller's
    // brush and pen are not changed.
    TBitmap bmp(w, h, Graphics::pf32bit);
    TCanvas &C = bmp.Canvas();
    C.Brush().SetStyle(Graphics::bsSolid);
    C.Brush().SetColor(InteriorColor(DrawState, K));
    // The whole square gets the interior colour first; the corners outside the circle are painted
    // over further down.
    C.FillRect(TRect(0, 0, w, h));
    const bool hot = DrawState == GlyphHot;
    const bool hotFrame = hot && K.HotTrackStyle == RzCommon::htsFrame;
    const TColor frame = hotFrame ? K.HotEndColor : K.FrameColor;
    const TColor lf = FullColorDisplay ? LighterShade(frame, 10) : frame;
    if (hot && FullColorDisplay) {
        if (hotFrame) {
            Pixels(C, {{5, 1}, {6, 1}, {7, 1}, {1, 5}, {11, 5}, {1, 6}, {11, 6}, {1, 7}, {11, 7}, {5, 11}, {6, 11}, {7, 11}},
                   lf);
            Pixels(C, {{4, 1}, {8, 1}, {1, 4}, {11, 4}, {1, 8}, {11, 8}, {4, 11}, {8, 11}}, frame);
        } else {
            const int saved = C.SaveDC();
            // The three rectangles together form a rough disc around (6, 6), so the gradient
            // colours the rim and leaves the middle in the interior colour.
            C.ExcludeClipRect(4, 4, 9, 9);
            C.ExcludeClipRect(5, 3, 8, 10);
            C.ExcludeClipRect(3, 5, 10, 8);
            RzGrafx::ShadeRect(C, TRect(0, 0, w, h), RzCommon::gdDiagonalDown, 1, K.HotEndColor, K.HotStartColor);
            C.RestoreDC(saved);
        }
    }
    // The corner pixels have to follow the interior fill and the hot gradient, as both cover the
    // full square.
    const TColor outside = K.Transparent ? TransparentGlyphColor : K.ControlColor;
    Pixels(C, {{0, 0}, {1, 0}, {2, 0}, {10, 0}, {11, 0}, {12, 0}, {0, 1}, {1, 1}, {11, 1}, {12, 1}, {0, 2}, {12, 2},
               {0, 10}, {12, 10}, {0, 11}, {1, 11}, {11, 11}, {12, 11}, {0, 12}, {1, 12}, {2, 12}, {10, 12}, {11, 12},
               {12, 12}},
           outside);
    TColor e1, e2;
    // On a transparent glyph the edge pixels take the marker colour unmixed, since a blend would
    // no longer match it. With few colours the blends are replaced by the nearer of frame and
    // background.
    if (K.Transparent) {
        e1 = e2 = TransparentGlyphColor;
    } else if (FullColorDisplay) {
        e1 = MixColors(frame, K.ControlColor, 128);
        e2 = MixColors(frame, K.ControlColor, 40);
    } else {
        e1 = frame;
        e2 = K.ControlColor;
    }
    Pixels(C, {{4, 0}, {8, 0}, {2, 1}, {10, 1}, {1, 2}, {11, 2}, {0, 4}, {12, 4}, {0, 8}, {12, 8}, {1, 10}, {11, 10},
               {2, 11}, {10, 11}, {4, 12}, {8, 12}},
           e1);
    Pixels(C, {{3, 0}, {9, 0}, {0, 3}, {12, 3}, {0, 9}, {12, 9}, {3, 12}, {9, 12}}, e2);
    Pixels(C, {{6, 0}, {3, 1}, {9, 1}, {1, 3}, {11, 3}, {0, 6}, {12, 6}, {1, 9}, {11, 9}, {3, 11}, {9, 11}, {6, 12}},
           frame);
    Pixels(C, {{5, 0}, {7, 0}, {2, 2}, {10, 2}, {0, 5}, {12, 5}, {0, 7}, {12, 7}, {2, 10}, {10, 10}, {5, 12}, {7, 12}},
           lf);
    // Blends the frame colour into whatever the bitmap already holds, so the interior and hot
    // colours must be in place before it is called. A pixel passed twice would be blended twice.
    auto shade = [&C, frame](std::initializer_list<Pt> pts, int alpha) {
        for (const Pt &p : pts)
            C.SetPixel(p.first, p.second,
                       MixColors(frame, C.GetPixel(p.first, p.second), static_cast<std::uint8_t>(alpha)));
    };
    if (FullColorDisplay) {
        // The hot frame has already filled the next ring of pixels, so its shading moves one pixel
        // further in; otherwise that ring itself is shaded.
        if (hotFrame) {
            shade({{3, 2}, {9, 2}, {2, 3}, {10, 3}, {2, 9}, {10, 9}, {3, 10}, {9, 10}}, 150);
            shade({{4, 2}, {8, 2}, {2, 4}, {10, 4}, {2, 8}, {10, 8}, {4, 10}, {8, 10}}, 80);
        } else {
            shade({{4, 1}, {8, 1}, {1, 4}, {11, 4}, {1, 8}, {11, 8}, {4, 11}, {8, 11}}, 128);
            shade({{5, 1}, {7, 1}, {3, 2}, {9, 2}, {2, 3}, {10, 3}, {1, 5}, {11, 5}, {1, 7}, {11, 7}, {2, 9}, {10, 9},
                   {3, 10}, {9, 10}, {5, 11}, {7, 11}},
                  80);
            shade({{6, 1}, {1, 6}, {11, 6}, {6, 11}}, 40);
        }
    } else {
        // Without full colour the same ring is drawn in two flat colours, the frame and a fixed
        // grey.
        Pixels(C, {{4, 1}, {8, 1}, {1, 4}, {11, 4}, {1, 8}, {11, 8}, {4, 11}, {8, 11}}, frame);
        Pixels(C, {{5, 1}, {7, 1}, {3, 2}, {9, 2}, {2, 3}, {10, 3}, {1, 5}, {11, 5}, {1, 7}, {11, 7}, {2, 9}, {10, 9},
                   {3, 10}, {9, 10}, {5, 11}, {7, 11}},
               0xC0C0C0);
    }
    if (Checked) {
        const TColor dot = DrawState == GlyphDisabled ? clBtnShadow : K.MarkColor;
        // Pixel (4, 4) lies inside the circle but outside the dot, and neither the rim nor the
        // shading touches it, so it gives the interior colour to soften the dot's edge against.
        const TColor dh = FullColorDisplay ? MixColors(dot, C.GetPixel(4, 4), 153) : dot;
        C.Brush().SetColor(dot);
        C.FillRect(TRect(5, 5, 8, 8));
        Pixels(C, {{6, 4}, {4, 6}, {8, 6}, {6, 8}}, dot);
        Pixels(C, {{5, 4}, {7, 4}, {4, 5}, {8, 5}, {4, 7}, {8, 7}, {5, 8}, {7, 8}}, dh);
    }
    Canvas.Draw(R.Left, R.Top, &bmp);
}

// ---------------------------------------------------------------- progress bars

int PartsPercent(unsigned Parts, unsigned Total)
{
    // Total is the divisor and has to be non-zero. Under the default rounding mode halves go to
    // the even number: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38.
    return static_cast<int>(std::nearbyint(static_cast<double>(Parts) / Total * 100.0));
}

std::string ProgressText(const TProgressLook &K)
{
    // ShowPercent switches all text on or off, and ShowParts merely chooses between forms such as
    // "3 / 8" and "38%".
    if (!K.ShowPercent)
        return {};
    if (K.ShowParts)
        return std::to_string(K.PartsComplete) + " / " + std::to_string(K.TotalParts);
    return std::to_string(static_cast<unsigned>(K.Percent)) + "%";
}

TRect ProgressFilledRect(const TRect &R, bool Vertical, int Percent)
{
    // Percentages above 100 are treated as full, so the bar does not run past R.
    if (Percent >= 100)
        return R;
    // A vertical bar grows upwards from the bottom. The length is rounded, not cut off, with
    // halves going to the even number: 25 percent of 50 pixels is 12.5 and gives 12.
    if (Vertical)
        return TRect(R.Left, R.Bottom - static_cast<int>(std::nearbyint(Percent * R.Height() / 100.0)), R.Right,
                     R.Bottom);
    return TRect(R.Left, R.Top, R.Left + static_cast<int>(std::nearbyint(Percent * R.Width() / 100.0)), R.Bottom);
}

namespace {
// The rest of R beside the filled part F.
TRect ProgressRest(const TRect &R, const TRect &F, bool Vertical)
{
    // Shares its edge with F, so the two cover R without gap or overlap; for a full bar this part
    // is empty.
    return Vertical ? TRect(R.Left, R.Top, R.Right, F.Top) : TRect(F.Right, R.Top, R.Right, R.Bottom);
}

// The position depends on R and not on Clip, so two calls with the two parts of a bar print
// matching pieces of one text, each in its own colours.
void ProgressTextAt(TCanvas &C, const TRect &Clip, const TRect &R, const std::string &Text)
{
    const unsigned align = C.GetTextAlign();
    C.SetTextAlign(GDI::TA_CENTER | GDI::TA_TOP);
    // The height of a fixed letter is used, so the line sits at the same level whatever the text
    // is, even when it is empty.
    C.TextRect(Clip, R.Right / 2, R.Top + (R.Height() - C.TextHeight("X")) / 2, Text);
    C.SetTextAlign(align);
}
} // namespace

// The bar has no fill of its own: TextRect paints each clip area with the brush along with the
// text. The text therefore goes out even when empty, in BackColor over the bar and in BarColor
// over the rest.
void PaintPlainProgress(TCanvas &Canvas, const TRect &R, const TProgressLook &K)
{
    const TRect F = ProgressFilledRect(R, K.Vertical, K.Percent);
    const TRect E = ProgressRest(R, F, K.Vertical);
    const std::string text = ProgressText(K);
    Canvas.Font().SetColor(K.BackColor);
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(K.BarColor);
    ProgressTextAt(Canvas, F, R, text);
    Canvas.Font().SetColor(K.BarColor);
    if (K.Transparent) {
        // With a clear brush the rest of the bar gets text but no background.
        Canvas.Brush().SetStyle(bsClear);
    } else {
        Canvas.Brush().SetColor(K.BackColor);
    }
    ProgressTextAt(Canvas, E, R, text);
    Canvas.Brush().SetStyle(bsSolid);
}

void PaintGradientProgress(TCanvas &Canvas, const TRect &R, const TProgressLook &K)
{
    const TRect F = ProgressFilledRect(R, K.Vertical, K.Percent);
    const TRect E = ProgressRest(R, F, K.Vertical);
    const std::string text = ProgressText(K);
    RzGrafx::ShadeRect(Canvas, F, K.Direction, 1, K.BarColorStop, K.BarColor);
    // The text must not fill its clip area here, or it would wipe out the gradient just drawn.
    Canvas.Brush().SetStyle(bsClear);
    Canvas.Font().SetColor(K.BackColor);
    ProgressTextAt(Canvas, F, R, text);
    if (!K.Transparent)
        RzGrafx::ShadeRect(Canvas, E, K.Direction, 1, K.BackColorStop, K.BackColor);
    Canvas.Brush().SetStyle(bsClear);
    Canvas.Font().SetColor(K.BarColor);
    ProgressTextAt(Canvas, E, R, text);
    Canvas.Brush().SetStyle(bsSolid);
}

void LedSegments(int L, int NumSegments, int &Size, int &Count, int &Margin)
{
    Count = std::max(NumSegments, 1);
    Size = L / Count;
    // A short bar gets ten larger segments instead of many tiny ones: 79 pixels with 20 asked for
    // gives a size of 7.
    if (L <= 80 && Count > 10) {
        Size = L / 10;
        Count = 10;
    }
    // Space left over by the division is used for further segments: 108 pixels with 20 asked for
    // gives a size of 5 and 21 segments. The test avoids dividing by zero when there are more
    // segments than pixels.
    if (Size > 0)
        Count += (L - Size * Count) / Size;
    // Half of what remains, rounded down: in the 108-pixel case 3 pixels are left, so the near
    // margin is 1 and the far one 2.
    Margin = (L - Size * Count) / 2;
}

void PaintLedProgress(TCanvas &Canvas, const TRect &R, const TProgressLook &K)
{
    const int L = K.Vertical ? R.Height() : R.Width();
    int s, n, m;
    LedSegments(L, K.NumSegments, s, n, m);
    if (!K.Transparent) {
        Canvas.Brush().SetStyle(bsSolid);
        Canvas.Brush().SetColor(K.BackColor);
        // The far margin runs to the edge: with an odd leftover it is a pixel wider than
        // the near one, and that column would keep whatever was under the bar.
        if (K.Vertical) {
            Canvas.FillRect(TRect(R.Left, R.Top, R.Right, R.Top + m));
            Canvas.FillRect(TRect(R.Left, R.Top + m + s * n, R.Right, R.Bottom));
        } else {
            Canvas.FillRect(TRect(R.Left, R.Top, R.Left + m, R.Bottom));
            Canvas.FillRect(TRect(R.Left + m + s * n, R.Top, R.Right, R.Bottom));
        }
    }
    // The outline of each segment is drawn in the background colour and makes the gaps between
    // them; a transparent bar has no outline.
    Canvas.Pen().SetColor(K.BackColor);
    Canvas.Pen().SetStyle(K.Transparent ? psClear : psSolid);
    Canvas.Pen().SetWidth(1);
    Canvas.Brush().SetStyle(bsSolid);
    // Rounded down, so a segment lights up when it is fully reached: 55 percent of 21 segments is
    // 11.55 and lights 11. The product is formed in 64 bits to keep it from overflowing.
    const int lit = static_cast<int>(static_cast<long long>(K.Percent) * n / 100);
    // Segments are numbered from 1, at the left of a horizontal bar and at the bottom of a
    // vertical one.
    auto segment = [&](int j) {
        TRect q = K.Vertical ? TRect(R.Left, R.Top + m + s * (n - j), R.Right, R.Top + m + s * (n - j) + s)
                             : TRect(R.Left + m + s * (j - 1), R.Top, R.Left + m + s * (j - 1) + s, R.Bottom);
        // With a clear pen GDI fills one pixel less to the right and below. Moving the rectangle
        // by one leaves a one-pixel gap: a 7-pixel segment at 0 fills 1 to 6.
        if (K.Transparent)
            q = TRect(q.Left + 1, q.Top + 1, q.Right + 1, q.Bottom + 1);
        Canvas.Rectangle(q);
    };
    Canvas.Brush().SetColor(K.BarColor);
    // The limit keeps a percentage above 100 from drawing past the last segment.
    for (int j = 1; j <= std::min(lit, n); ++j)
        segment(j);
    // The unlit segments are painted as well, which clears those lit earlier when the value drops.
    // A transparent bar leaves them as they are.
    if (!K.Transparent) {
        Canvas.Brush().SetColor(K.BackColor);
        for (int j = std::min(lit, n) + 1; j <= n; ++j)
            segment(j);
    }
    Canvas.Pen().SetStyle(psSolid);
}

// Picks the routine for the bar style; a value outside these three draws nothing.
void PaintProgress(TCanvas &Canvas, const TRect &R, const TProgressLook &Look, TBarStyle Style)
{
    switch (Style) {
    case bsTraditional: PaintPlainProgress(Canvas, R, Look); break;
    case bsLED: PaintLedProgress(Canvas, R, Look); break;
    case bsGradient: PaintGradientProgress(Canvas, R, Look); break;
    }
}

} // namespace RzCommon
