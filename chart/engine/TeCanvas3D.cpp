// The canvas over the platform's device-context canvas: 2D drawing, text
// with font effects, clipping, buffering and the 3D projection.
#include "chart/engine/TeCanvas.h"
#include "platform/rtl/Maths.h"

#include <algorithm>
#include <cmath>
#include <utility>

using TeCanvas::Round;

namespace {
// Degrees to radians, used in PrepareWindow for the orthogonal angle.
constexpr double Rad = Maths::PiD / 180.0;
}

TTeeCanvas3D::TTeeCanvas3D() = default;

// Deletes the off-screen bitmap only if PrepareWindow created it; one handed in through SetBitmap
// stays with its owner.
TTeeCanvas3D::~TTeeCanvas3D()
{
    if (ownsBitmap_)
        delete bitmap_;
}

// ---- device-context state

TColor TTeeCanvas3D::GetBackgroundColor() { return target_->GetBkColor(); }
int TTeeCanvas3D::GetBackgroundMode() { return target_->GetBkMode(); }
TColor TTeeCanvas3D::GetPixel(int x, int y) { return target_->GetPixel(x, y); }
unsigned TTeeCanvas3D::GetTextAlign() { return target_->GetTextAlign(); }
// GDI takes plain RGB values, so ColorToRGB first resolves symbolic colors. SetPixel does the same
// for the same reason.
void TTeeCanvas3D::SetBackgroundColor(TColor c) { target_->SetBkColor(Graphics::ColorToRGB(c)); }
void TTeeCanvas3D::SetBackgroundMode(int mode) { target_->SetBkMode(mode); }
void TTeeCanvas3D::SetPixel(int x, int y, TColor c) { target_->SetPixel(x, y, Graphics::ColorToRGB(c)); }
void TTeeCanvas3D::SetTextAlign(unsigned flags) { target_->SetTextAlign(flags); }

// The buffer is marked dirty before OnRepaint runs, because a repaint that goes through
// RepaintFromBuffer would otherwise copy the old image back. Setting the value already held does
// nothing and causes no repaint.
void TTeeCanvas3D::SetMonochrome(bool v)
{
    if (monochrome_ == v)
        return;
    monochrome_ = v;
    BufferDirty = true;
    if (ViewOptions && ViewOptions->OnRepaint)
        ViewOptions->OnRepaint();
}

// Turning buffering on attaches an existing bitmap at once; if there is none, the next
// PrepareWindow creates it. Turning it off frees the bitmap unless KeepOffscreenBitmap is set, and
// marks the buffer dirty so the next paint has to draw afresh.
void TTeeCanvas3D::SetBufferedDisplay(bool v)
{
    if (buffered_ == v)
        return;
    buffered_ = v;
    if (!v) {
        if (bitmap_ && !KeepOffscreenBitmap)
            FreeBitmap();
        BufferDirty = true;
    } else if (bitmap_)
        AttachCanvas(&bitmap_->Canvas());
}

// The canvas borrows this bitmap: with ownsBitmap_ false, neither FreeBitmap nor the destructor
// deletes it. The caller must keep it alive while it is in use here.
void TTeeCanvas3D::SetBitmap(TBitmap *bitmap)
{
    bitmap_ = bitmap;
    ownsBitmap_ = false;
}

void TTeeCanvas3D::FreeBitmap()
{
    // Detach first if drawing currently goes to this bitmap, otherwise target_ would refer to the
    // canvas of a deleted object.
    if (bitmap_ && target_ == &bitmap_->Canvas())
        AttachCanvas(nullptr);
    if (ownsBitmap_)
        delete bitmap_;
    bitmap_ = nullptr;
    ownsBitmap_ = false;
}

void TTeeCanvas3D::CopyBufferTo(int x, int y, TCanvas &canvas)
{
    if (bitmap_)
        canvas.BitBlt(x, y, bitmap_->Width(), bitmap_->Height(), bitmap_->Canvas(), 0, 0, GDI::SRCCOPY);
}

// Returns false when the buffer is stale or absent, which tells the caller to draw the whole
// scene. On true, the last image has been copied to the attached canvas at its origin and nothing
// needs drawing.
bool TTeeCanvas3D::RepaintFromBuffer()
{
    if (BufferDirty || !bitmap_)
        return false;
    CopyBufferTo(0, 0, *target_);
    return true;
}

// Ends a drawing pass that PrepareWindow began. The off-screen image goes to the destination at
// the top left of position, since the bitmap itself starts at 0,0. The buffer counts as current
// only if that copy was made; in either case drawing moves on to attachAfter.
void TTeeCanvas3D::FlushBuffer(TCanvas *destination, TCanvas *attachAfter, const TRect &position)
{
    if (buffered_ && bitmap_ && destination) {
        CopyBufferTo(position.Left, position.Top, *destination);
        BufferDirty = false;
    }
    AttachCanvas(attachAfter);
}

// ---- 2D primitives

void TTeeCanvas3D::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    target_->Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}
void TTeeCanvas3D::Draw(int x, int y, TGraphic *graphic)
{
    if (graphic && !graphic->Empty())
        target_->Draw(x, y, graphic);
}
void TTeeCanvas3D::Ellipse(int x1, int y1, int x2, int y2) { target_->Ellipse(x1, y1, x2, y2); }
void TTeeCanvas3D::FillRect(const TRect &r) { target_->FillRect(r); }
void TTeeCanvas3D::LineTo(int x, int y) { target_->LineTo(x, y); }
void TTeeCanvas3D::MoveTo(int x, int y) { target_->MoveTo(x, y); }
void TTeeCanvas3D::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    target_->Pie(x1, y1, x2, y2, x3, y3, x4, y4);
}
void TTeeCanvas3D::Rectangle(int x0, int y0, int x1, int y1) { target_->Rectangle(x0, y0, x1, y1); }
void TTeeCanvas3D::RoundRect(int x1, int y1, int x2, int y2, int cw, int ch)
{
    target_->RoundRect(x1, y1, x2, y2, cw, ch);
}
void TTeeCanvas3D::StretchDraw(const TRect &r, TGraphic *graphic)
{
    if (graphic && !graphic->Empty())
        target_->StretchDraw(r, graphic);
}
// Callers pass the index of the last point, while the platform wants a count: lastIndex 3 means
// four points. An index of -1 stands for no points and draws nothing. Polygon follows the same
// rule.
void TTeeCanvas3D::Polyline(const TPoint *points, int lastIndex)
{
    if (lastIndex >= 0)
        target_->Polyline(points, lastIndex + 1);
}
void TTeeCanvas3D::Polygon(const TPoint *points, int lastIndex)
{
    if (lastIndex >= 0)
        target_->Polygon(points, lastIndex + 1);
}

// The outline runs along the outer arc from the start angle to the end angle and back
// along the inner arc from the end angle to the start angle, so the ring sector is one
// simple polygon and its hole stays empty.
void TTeeCanvas3D::RingSector(int cx, int cy, int rx, int ry, double a0, double a1, double holePercent)
{
    // The hole has the same proportions as the rim: with rx 100, ry 60 and holePercent 50 the
    // inner radii are 50 and 30.
    const double irx = rx * holePercent / 100.0, iry = ry * holePercent / 100.0;
    // About one point for two degrees of arc, with an upper limit. A quarter turn gives 90 / 2 + 2
    // = 47 points; a full turn gives min(180, 94) + 2 = 96. The added 2 keeps n at two or more, so
    // the division by n - 1 below cannot be by zero.
    const int n = std::min(Round(std::fabs(a1 - a0) * 180 / Maths::PiD / 2), 94) + 2;
    const double step = (a1 - a0) / (n - 1);
    std::vector<TPoint> outline;
    outline.reserve(2 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = a0 + i * step;
        // The sine is subtracted because screen y grows downwards, so growing angles run
        // anticlockwise on the screen.
        outline.emplace_back(Round(cx + rx * std::cos(a)), Round(cy - ry * std::sin(a)));
    }
    for (int i = n - 1; i >= 0; --i) {
        const double a = a0 + i * step;
        outline.emplace_back(Round(cx + irx * std::cos(a)), Round(cy - iry * std::sin(a)));
    }
    target_->Polygon(outline.data(), static_cast<int>(outline.size()));
}

// ---- text

TRect TTeeCanvas3D::TextBox(int x, int y, const std::string &text)
{
    int w = target_->TextExtent(text).cx, h = target_->TextExtent(text).cy;
    unsigned a = GetTextAlign() & ~GDI::TA_BOTTOM;
    int left = x;
    // TA_CENTER contains the TA_RIGHT bit, so centring has to be tested first and against the full
    // mask; a plain bit test would take right-aligned text for centred.
    if ((a & GDI::TA_CENTER) == GDI::TA_CENTER)
        left = x - w / 2;
    else if (a & GDI::TA_RIGHT)
        left = x - w;
    int top = (GetTextAlign() & GDI::TA_BOTTOM) ? y - h : y;
    return TRect(left, top, left + w, top + h);
}

void TTeeCanvas3D::PlainTextOut(int x, int y, const std::string &text) { target_->TextOut(x, y, text); }

// Gives the area the text can touch, or nothing when a font effect makes that area larger than the
// platform reports. The conditions mirror the ones in TextOut that decide which effects are
// painted, so a change to one must be carried to the other.
std::optional<TRect> TTeeCanvas3D::TextOutReach(int x, int y, const std::string &text)
{
    // A font with a shadow, an outline, a gradient or a picture paints more than its text.
    TTeeFont *f = CurrentTeeFont;
    if (f && f->LastCanvas == this) {
        const TTeeShadow *shadow = f->ShadowIfAny();
        const TChartHiddenPen *outline = f->OutLineIfAny();
        const TTeeFontGradient *gradient = f->GradientIfAny();
        const TTeePicture *picture = f->PictureIfAny();
        if ((shadow && shadow->Visible() && (shadow->HorizSize() != 0 || shadow->VertSize() != 0)) ||
            (outline && outline->Visible()) || (gradient && gradient->Visible()) ||
            (picture && picture->HasGraphic()))
            return std::nullopt;
    }
    return target_->TextOutReach(x, y, text);
}

// Draws in layers: the shadow first, then the text over it. Plain text goes straight out. With an
// outline, gradient or picture the text becomes a path that is filled, clipped to or stroked, and
// the pen, brush and background mode are left changed afterwards.
void TTeeCanvas3D::TextOut(int x, int y, const std::string &text)
{
    TTeeFont *f = CurrentTeeFont;
    // Font effects apply only if the font was last used with this canvas; otherwise the text is
    // drawn plain.
    if (f && f->LastCanvas != this)
        f = nullptr;
    TTeeShadow *shadow = f ? f->ShadowIfAny() : nullptr;
    if (shadow && shadow->Visible() && (shadow->HorizSize() != 0 || shadow->VertSize() != 0)) {
        // A negative offset moves the text instead of the shadow, so neither starts left of or
        // above x, y. With HorizSize 3 the shadow goes to x + 3; with -3 the shadow stays at x and
        // the text goes to x + 3.
        int sx = x, sy = y;
        if (shadow->HorizSize() < 0)
            x -= shadow->HorizSize();
        else
            sx = x + shadow->HorizSize();
        if (shadow->VertSize() < 0)
            y -= shadow->VertSize();
        else
            sy = y + shadow->VertSize();
        TTeeBlend *blend = nullptr;
        // The blend has to be opened before the shadow is drawn and closed after it, so that it
        // covers exactly that drawing step. Zero transparency skips it.
        if (shadow->Transparency() > 0)
            blend = BeginBlend(TextBox(sx, sy, text), shadow->Transparency());
        // The shadow is written with the same font in another color. The text's own color must be
        // back before the effects below, which fill with Font().Color().
        TColor old = Font().Color();
        Font().SetColor(shadow->Color());
        PlainTextOut(sx, sy, text);
        Font().SetColor(old);
        if (blend)
            EndBlend(blend);
        // The blur works on the pixels of bitmap_, so it runs only while drawing goes to that
        // bitmap. It also has to come before the text is drawn, or the text would be softened
        // along with its shadow.
        if (shadow->Smooth() && shadow->SmoothBlur() > 0 && bitmap_ && target_ == &bitmap_->Canvas()) {
            // soften the shadow where it was written, on the off-screen image
            const TRect box = TextBox(sx, sy, text);
            const TSize extent = target_->TextExtent(text);
            TBlurFilter blur;
            blur.SetSteps(shadow->SmoothBlur());
            blur.ProcessBitmap(*bitmap_,
                               TRect(box.Left - 1, box.Top, box.Left + extent.cx, box.Top + extent.cy - 1));
            SetBackgroundMode(cbmTransparent);
        }
    }
    TChartHiddenPen *outline = f ? f->OutLineIfAny() : nullptr;
    TTeeFontGradient *gradient = f ? f->GradientIfAny() : nullptr;
    TTeePicture *picture = f ? f->PictureIfAny() : nullptr;
    bool hasOutline = outline && outline->Visible();
    bool hasGradient = gradient && gradient->Visible();
    bool hasPicture = picture && picture->HasGraphic();
    // Without path effects the text is written directly, and pen and brush keep their settings.
    if (!(hasOutline || hasGradient || hasPicture)) {
        PlainTextOut(x, y, text);
        return;
    }
    if (hasOutline)
        AssignPen(*outline);
    else
        Pen().SetStyle(Graphics::psClear);
    Brush().SetStyle(Graphics::bsSolid);
    Brush().SetColor(Font().Color());
    // With an opaque background GDI records the text's background box in the path as well;
    // transparent mode leaves just the glyph shapes.
    SetBackgroundMode(cbmTransparent);
    TRect box = TextBox(x, y, text);
    // Text written between BeginPath and EndPath is recorded as outlines rather than painted. This
    // is a lambda because the outline after a gradient or picture needs the path a second time.
    auto recordPath = [&] {
        target_->BeginPath();
        PlainTextOut(x, y, text);
        target_->EndPath();
    };
    recordPath();
    if (hasGradient || hasPicture) {
        // Widening replaces the path by the area the pen would stroke, so the gradient then colors
        // the letter edges and not their insides.
        if (hasGradient && gradient->Outline())
            target_->WidenPath();
        // Saves the current clip region before the path narrows it, so that RemoveClip below
        // brings back exactly what was there.
        PushClip();
        target_->SelectClipPath(Regions::RGN_AND);
        // Both fills cover the whole text box and show only inside the clipped glyphs. When
        // gradient and picture are both present, the gradient is used.
        if (hasGradient)
            gradient->Draw(*this, box);
        else
            StretchDraw(box, picture->Filtered());
        RemoveClip();
        if (hasGradient && gradient->Outline())
            return;
        if (!hasOutline)
            return;
        // Selecting a path as the clip uses it up, so the outline needs a new recording. The clear
        // brush then leads to StrokePath below, which keeps the gradient or picture just painted
        // from being filled over.
        recordPath();
        Brush().SetStyle(Graphics::bsClear);
    }
    if (Font().Color() != clNone && Brush().Style() != Graphics::bsClear)
        target_->StrokeAndFillPath();
    else
        target_->StrokePath();
}

// Writes text along a line turned by angle degrees. With GlyphAngle zero the font's orientation
// does the work in one call; otherwise the characters are placed one by one. The font is restored
// in both cases, while the brush stays clear.
void TTeeCanvas3D::RotatedTextOut(int x, int y, const std::string &text, double angle)
{
    // Above 360 the angle is reduced by whole turns to (0, 360], in one step however large it
    // is; no number at all turns nothing.
    if (!std::isfinite(angle))
        angle = 0;
    else if (angle > 360 && (angle = std::fmod(angle, 360.0)) == 0)
        angle = 360;
    Brush().SetStyle(Graphics::bsClear);
    TFont saved;
    saved.Assign(static_cast<const TFont &>(Font()));
    // The font's orientation is in tenths of a degree, so 45 degrees becomes 450.
    Font().SetOrientation(Round(angle * 10));
    if (ZoomTextEnabled && ScaleFactor != 1) {
        int size = std::max(1, Round(saved.Size() * ScaleFactor));
        // Points to a pixel height, at 72 points to the inch; in GDI a negative height means
        // character height without internal leading. Size 10 at scale 1.5 gives 15 points, which
        // is -20 at 96 pixels per inch.
        Font().SetHeight(-Graphics::MulDiv(size, Font().PixelsPerInch(), 72));
    }
    Font().SetQuality(Graphics::fqAntialiased);
    if (GlyphAngle == 0) {
        TextOut(x, y, text);
        Font().Assign(saved);
        return;
    }
    // Each character turned by the glyph angle on its own, set one after another along
    // the line's direction, the line placed as the alignment asks.
    const double a = angle * Maths::PiD / 180, ca = std::cos(a), sa = std::sin(a);
    // Split the UTF-8 text into characters, reading each one's length from its lead byte: 0xC0 and
    // up starts two bytes, 0xE0 three, 0xF0 four. Other bytes are taken singly, so the loop moves
    // on for malformed text too, and substr stops at the end if a sequence is cut short.
    std::vector<std::string> glyphs;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        glyphs.push_back(text.substr(i, n));
        i += n;
    }
    // widths along the line, measured upright
    Font().SetOrientation(0);
    // The widths must be measured before the glyph angle is set. They are the distances along the
    // line, and the whole width gives the starting offset for the alignment.
    const int whole = TextWidth(text);
    std::vector<int> widths;
    for (const std::string &g : glyphs)
        widths.push_back(TextWidth(g));
    const unsigned align = GetTextAlign();
    const unsigned across = align & (GDI::TA_CENTER | GDI::TA_RIGHT);
    // The distance along the line from the anchor to the first character. A text 100 wide starts
    // at -50 when centred, at -100 when right-aligned and at 0 when left-aligned.
    double along = across == GDI::TA_CENTER ? -whole / 2.0 : across == GDI::TA_RIGHT ? -whole : 0;
    // The horizontal alignment is now contained in the offset, so the single characters have to be
    // written left-aligned or it would be applied twice. The vertical flags stay, and the caller's
    // setting is put back after the loop.
    SetTextAlign((align & ~(GDI::TA_CENTER | GDI::TA_RIGHT)) | GDI::TA_LEFT);
    Font().SetOrientation(Round(GlyphAngle * 10));
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // y is reduced by the sine part because screen y grows downwards: at 90 degrees the cosine
        // is 0 and the sine 1, so the characters climb the screen. The unrounded distance is kept
        // in along, which stops rounding errors from adding up.
        TextOut(x + Round(along * ca), y - Round(along * sa), glyphs[i]);
        along += widths[i];
    }
    SetTextAlign(align);
    Font().Assign(saved);
}

// ---- clipping: every clip saves the region it replaces on a stack

void TTeeCanvas3D::PushClip()
{
    SavedClip s{false, TRegion()};
    s.had = target_->GetClipRgn(s.region);
    clips_.push_back(std::move(s));
}

// Saves the present clip, then combines it with the region, which must be in device coordinates.
void TTeeCanvas3D::CombineClip(const TRegion &region, TRegionCombine mode)
{
    PushClip();
    // Cutting a region out needs something to cut from. With no clip set, a rectangle at least 1
    // << 20 wide and high stands in for the whole surface, and the region is taken out of that.
    if (mode == Regions::RGN_DIFF && !clips_.back().had) {
        TSize sz = target_->DeviceSize();
        TRegion all = TRegion::CreateRect(0, 0, std::max(sz.cx, 1 << 20), std::max(sz.cy, 1 << 20));
        TRegion r;
        r.Combine(all, region, Regions::RGN_DIFF);
        target_->SelectClipRgn(&r);
        return;
    }
    target_->ExtSelectClipRgn(&region, mode);
}

void TTeeCanvas3D::ClipRectangle(const TRect &r)
{
    // Clip regions are in device units while the rectangle is in logical ones, so both corners are
    // converted first. The round rectangle, ellipse and polygon clips convert for the same reason.
    TPoint a = target_->LPtoDP(TPoint(r.Left, r.Top)), b = target_->LPtoDP(TPoint(r.Right, r.Bottom));
    CombineClip(TRegion::CreateRect(a.X, a.Y, b.X, b.Y), Regions::RGN_AND);
}

void TTeeCanvas3D::ClipRoundRectangle(const TRect &r, int cornerSize)
{
    TPoint a = target_->LPtoDP(TPoint(r.Left, r.Top)), b = target_->LPtoDP(TPoint(r.Right, r.Bottom));
    CombineClip(TRegion::CreateRoundRect(a.X, a.Y, b.X, b.Y, cornerSize, cornerSize), Regions::RGN_AND);
}

void TTeeCanvas3D::ClipEllipse(const TRect &r, bool invert)
{
    if (invert) {
        TRegion e = TRegion::CreateEllipse(r.Left, r.Top, r.Right, r.Bottom);
        TRegion cur;
        if (target_->GetClipRgn(cur))
            target_->ExtSelectClipRgn(&e, Regions::RGN_XOR);
        else
            target_->SelectClipRgn(&e);
        return;
    }
    TPoint a = target_->LPtoDP(TPoint(r.Left, r.Top)), b = target_->LPtoDP(TPoint(r.Right, r.Bottom));
    CombineClip(TRegion::CreateEllipse(a.X, a.Y, b.X, b.Y), Regions::RGN_AND);
}

void TTeeCanvas3D::ClipPolygon(const TPoint *points, int lastIndex, int numPoints, bool exclude)
{
    // Works on a copy, so converting to device units does not alter the caller's points. A
    // negative lastIndex gives an empty copy.
    std::vector<TPoint> p(points, points + std::max(0, lastIndex + 1));
    if (target_->GetMapMode() != GDI::MM_TEXT)
        for (TPoint &q : p)
            q = target_->LPtoDP(q);
    // The count is held to the number of points copied, so CreatePolygon does not read past them
    // when numPoints is larger than lastIndex + 1.
    int n = std::min<int>(numPoints, int(p.size()));
    CombineClip(TRegion::CreatePolygon(p.data(), n, GDI::ALTERNATE), exclude ? Regions::RGN_DIFF : Regions::RGN_AND);
}

// Restores the region saved by the latest PushClip. If none had been set at that time, or the
// stack is empty, a null region takes clipping off altogether.
void TTeeCanvas3D::RemoveClip()
{
    if (clips_.empty()) {
        target_->SelectClipRgn(nullptr);
        return;
    }
    SavedClip s = std::move(clips_.back());
    clips_.pop_back();
    target_->SelectClipRgn(s.had ? &s.region : nullptr);
}

// ---- projection

TRect TTeeCanvas3D::PrepareWindow(TCanvas *target, TView3DOptions *options, TColor, bool is3D,
                                  const TRect &userRect)
{
    DrawBounds = userRect;
    ViewOptions = options;
    if (options)
        FontZoomPercent = options->FontZoom();
    Draw3D = is3D;
    OrthogonalMode = false;
    ScaleFactor = 1;
    if (is3D && options) {
        OrthogonalMode = options->Orthogonal();
        if (OrthogonalMode) {
            double a = options->OrthoAngle();
            // One unit of depth moves a point one unit sideways and OrthoStepY units up. Angles
            // above 90 lean to the left: 135 gives a step of -1 and is folded to 45, whose tangent
            // makes OrthoStepY 1. At 60 degrees the step is +1 and OrthoStepY about 1.73.
            OrthoStepX = 1;
            if (a > 90) {
                OrthoStepX = -1;
                a = 180 - a;
            }
            double c = std::cos(a * Rad);
            // Near 90 degrees the cosine approaches zero and the tangent grows without limit, so a
            // step of 1 is used there.
            OrthoStepY = c < 0.01 ? 1 : std::sin(a * Rad) / c;
        }
        if (!OrthogonalMode)
            UpdateRotation();
    }
    if (buffered_) {
        int w = userRect.Width(), h = userRect.Height();
        if (!bitmap_) {
            // The width and height are raised to at least 1, so an empty rectangle still gives a
            // bitmap that can be created.
            bitmap_ = new TBitmap(std::max(w, 1), std::max(h, 1), Graphics::pf24bit);
            ownsBitmap_ = true;
        } else if (bitmap_->Width() != w || bitmap_->Height() != h)
            bitmap_->SetSize(std::max(w, 1), std::max(h, 1));
        AttachCanvas(&bitmap_->Canvas());
        // The bitmap has its own origin, so the scene is drawn from 0,0 whatever the position of
        // userRect; FlushBuffer puts it in place at the end.
        return TRect(0, 0, w, h);
    }
    AttachCanvas(target);
    return userRect;
}

// Works out the sines and cosines once, so that projecting a point needs no trigonometry. Without
// view options the angles are zero and the rotation changes nothing. Perspective is switched off
// here and comes back through UpdatePerspectiveFactor, which SetProjection calls.
void TTeeCanvas3D::UpdateRotation()
{
    long double e = 0, r = 0, t = 0;
    if (ViewOptions) {
        e = -ViewOptions->ElevationValue();
        r = -ViewOptions->RotationValue();
        t = ViewOptions->Tilt();
    }
    perspective_ = false;
    PerspectiveFactor = 0;
    const long double k = Maths::DegToRad;
    sE_ = std::sin(e * k);
    cE_ = std::cos(e * k);
    sR_ = std::sin(r * k);
    cR_ = std::cos(r * k);
    sT_ = std::sin(t * k);
    cT_ = std::cos(t * k);
    // Lets projectedPlace skip its last rotation when there is no tilt.
    tilted_ = t != 0;
    // The lower limit of 0.00001 on these two keeps the divisors used in UnprojectPoint above
    // zero.
    A_ = std::max<double>(sE_ * sR_ * sT_ + cE_ * cT_, 0.00001);
    B_ = std::max<double>(cR_ * cT_, 0.00001);
    C_ = cR_ * sT_;
    D_ = cT_ * sE_ * sR_ - cE_ * sT_;
    E_ = cE_ * sR_ * sT_ - cT_ * sE_;
    F_ = cE_ * cT_ * sR_ + sE_ * sT_;
}

// Sets the centre the scene turns about and the place on the screen where that centre lands. The
// two differ by the view's offsets, so moving the picture does not change what it turns around.
void TTeeCanvas3D::SetProjection(double maxDepth, const TFloatPoint3D &, const TRect &r)
{
    // Sums of coordinates are taken as doubles and rounded once, saturated at the int range:
    // a rectangle near the range's ends, or an offset added to its centre, never wraps round.
    const auto half = [](int a, int b) { return int((static_cast<long long>(a) + b) / 2); };
    CenterX = Round(double(half(r.Left, r.Right)) + Round(RotationPivot.X));
    CenterY = Round(double(half(r.Top, r.Bottom)) + Round(RotationPivot.Y));
    CenterZ = Round(maxDepth * 0.5 + RotationPivot.Z);
    ScreenCenterX = CenterX;
    ScreenCenterY = CenterY;
    if (ViewOptions) {
        ScreenCenterX = Round(double(CenterX) + ViewOptions->HorizOffset());
        ScreenCenterY = Round(double(CenterY) + ViewOptions->VertOffset());
        // Zoom applies to 3D views; a 2D view keeps the factor 1 from PrepareWindow. A ZoomValue
        // of 150 becomes 1.5.
        if (Draw3D) {
            ScaleFactor = ViewOptions->ZoomValue() * 0.01;
            ZoomTextEnabled = ViewOptions->ZoomText();
        }
        // Must follow the zoom, since the perspective factor is computed from ScaleFactor.
        UpdatePerspectiveFactor(r);
    }
}

void TTeeCanvas3D::UpdatePerspectiveFactor(const TRect &r)
{
    perspective_ = ViewOptions && ViewOptions->Perspective() > 0;
    // Dividing by the width keeps the strength of the effect in proportion to the chart's size.
    // Perspective 15 at scale 1 and width 500 gives 15 / 150 / 500 = 0.0002, so a point 500 units
    // deep is divided by 1.1. The lower limit of 1 guards against an empty or reversed rectangle.
    if (perspective_)
        PerspectiveFactor = ViewOptions->Perspective() * ScaleFactor / 150.0 / std::max(1.0, double(r.Right) - r.Left);
}

// The place a point is projected to, before its rounding to a pixel.
inline std::pair<double, double> TTeeCanvas3D::projectedPlace(double X, double Y, int Z) const
{
    // Orthogonal view is tested first because it projects even while Draw3D is off. Depth shifts a
    // point sideways and up: at scale 1 with both steps 1, a point 10 deep lands 10 to the right
    // and 10 higher.
    if (OrthogonalMode)
        return {(Z * OrthoStepX + X - CenterX) * ScaleFactor + ScreenCenterX,
                (Y - CenterY - Z * OrthoStepY) * ScaleFactor + ScreenCenterY};
    if (!Draw3D)
        return {X, Y};
    // Coordinates are taken from the centre, turned by rotation and then elevation, scaled, and
    // moved to the screen centre last. Adding the screen centre after the scaling keeps it fixed
    // while zooming.
    long double x = X - CenterX, y = Y - CenterY, z = Z - CenterZ;
    long double T = z * cR_ - x * sR_;
    long double U = x * cR_ + z * sR_;
    long double V = y * cE_ - sE_ * T;
    long double f = ScaleFactor;
    // The sum in brackets is the depth after both turns. Points behind the centre get a divisor
    // above 1 and shrink; points in front of it grow.
    if (perspective_)
        f = ScaleFactor / (1 + PerspectiveFactor * (cE_ * T + sE_ * y));
    if (!tilted_)
        return {double(U * f) + ScreenCenterX, double(V * f) + ScreenCenterY};
    // Tilt is a turn within the screen plane, so it is applied to the already rotated x and y.
    return {double((cT_ * U - sT_ * V) * f) + ScreenCenterX, double((cT_ * V + sT_ * U) * f) + ScreenCenterY};
}

TPoint TTeeCanvas3D::ProjectPointF(double X, double Y, int Z)
{
    const auto [x, y] = projectedPlace(X, Y, Z);
    return TPoint(Round(x), Round(y));
}

// Projects the eight corners of the box and takes the smallest and largest places. Right and
// bottom are exclusive, hence the added 1: places from 10.2 to 20.7 give a left of 10 and a right
// of 22. In plain 2D the depth has no effect.
TRect TTeeCanvas3D::ProjectedBounds(int left, int top, int z0, int right, int bottom, int z1)
{
    if (!OrthogonalMode && !Draw3D)
        return TRect(std::min(left, right), std::min(top, bottom), std::max(left, right) + 1,
                     std::max(top, bottom) + 1);
    // a place rounds to a pixel between its floor and its ceiling (one not a number to 0)
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool first = true;
    for (const int x : {left, right})
        for (const int y : {top, bottom})
            for (const int z : {z0, z1}) {
                auto [px, py] = projectedPlace(x, y, z);
                px = std::isnan(px) ? 0 : px;
                py = std::isnan(py) ? 0 : py;
                x1 = first ? px : std::min(x1, px);
                y1 = first ? py : std::min(y1, py);
                x2 = first ? px : std::max(x2, px);
                y2 = first ? py : std::max(y2, py);
                first = false;
            }
    // far places kept to a range beyond any surface, that margins added do not overflow
    static constexpr double Far = 1 << 30;
    // The clamp has to come before the conversion, because turning a double outside the int range
    // into an int is undefined.
    const auto whole = [](double v) { return int(std::clamp(v, -Far, Far)); };
    return TRect(whole(std::floor(x1)), whole(std::floor(y1)), whole(std::ceil(x2)) + 1, whole(std::ceil(y2)) + 1);
}

TPoint TTeeCanvas3D::ProjectPoint(int x, int y, int z)
{
    if (!OrthogonalMode && !Draw3D)
        return TPoint(x, y);
    return ProjectPointF(x, y, z);
}

// Goes from a screen point back to chart coordinates at a known depth z, changing x and y in
// place. A zero scale, or a plain 2D view, leaves them as they are.
void TTeeCanvas3D::UnprojectPoint(int &x, int &y, int z)
{
    if (ScaleFactor == 0)
        return;
    double k = 1 / ScaleFactor;
    if (OrthogonalMode) {
        // The orthogonal projection solved for x and y: undo the screen centre and the scale, take
        // off the shift due to depth, then add the chart centre.
        int nx = Round(k * (x - ScreenCenterX) - z * OrthoStepX) + CenterX;
        int ny = Round(k * (y - ScreenCenterY) + z * OrthoStepY) + CenterY;
        x = nx;
        y = ny;
    } else if (Draw3D && A_ != 0 && B_ != 0) {
        double zz = z - CenterZ;
        int nx = Round((k * (x - ScreenCenterX) - zz * E_ - (y - CenterY) * C_) / A_) + CenterX;
        int ny = Round((k * (y - ScreenCenterY) - zz * F_ - (x - CenterX) * D_) / B_) + CenterY;
        x = nx;
        y = ny;
    }
}

// Turns rotation off for drawing flat on the screen until ResumeRotation. One value is saved, so
// the pairs must not be nested: a second call would save false and lose the original setting. An
// orthogonal view goes on projecting, since it does not depend on Draw3D.
void TTeeCanvas3D::SuspendRotation()
{
    SavedDraw3D = Draw3D;
    Draw3D = false;
}

void TTeeCanvas3D::ResumeRotation() { Draw3D = SavedDraw3D; }

// ---- 3D primitives

bool TTeeCanvas3D::FrontFace(const TQuadPoints &q) const
{
    long long v = (long long)(q[3].X - q[2].X) * (q[1].Y - q[2].Y) - (long long)(q[1].X - q[2].X) * (q[3].Y - q[2].Y);
    return v > 0;
}

// Leaves the projected corners in QuadCorners, which FrontFace checks and DrawQuad paints. A
// further call overwrites them, so a quad has to be tested and drawn before the next one is
// projected.
void TTeeCanvas3D::ProjectQuad(const TIntPoint3D &a, const TIntPoint3D &b, const TIntPoint3D &c,
                               const TIntPoint3D &d)
{
    QuadCorners = {ProjectPoint3D(a), ProjectPoint3D(b), ProjectPoint3D(c), ProjectPoint3D(d)};
}

void TTeeCanvas3D::DrawQuad() { Polygon(QuadCorners.data(), 3); }

void TTeeCanvas3D::RectangleAtZ(const TRect &r, int z)
{
    ProjectQuad({r.Left, r.Top, z}, {r.Right, r.Top, z}, {r.Right, r.Bottom, z}, {r.Left, r.Bottom, z});
    DrawQuad();
}

void TTeeCanvas3D::RectangleAtX(int x, int top, int bottom, int z0, int z1)
{
    ProjectQuad({x, top, z0}, {x, top, z1}, {x, bottom, z1}, {x, bottom, z0});
    DrawQuad();
}

void TTeeCanvas3D::RectangleAtY(int left, int y, int right, int z0, int z1)
{
    ProjectQuad({left, y, z0}, {right, y, z0}, {right, y, z1}, {left, y, z1});
    DrawQuad();
}

// Stretches a line between two points in depth: the edge p0 to p1 at z0 is joined to the same edge
// at z1, giving a sloping plane.
void TTeeCanvas3D::PlaneDepth(TPoint p0, TPoint p1, int z0, int z1)
{
    ProjectQuad({p0.X, p0.Y, z0}, {p1.X, p1.Y, z0}, {p1.X, p1.Y, z1}, {p0.X, p0.Y, z1});
    DrawQuad();
}

void TTeeCanvas3D::QuadAtZ(TPoint p1, TPoint p2, TPoint p3, TPoint p4, int z)
{
    ProjectQuad({p1.X, p1.Y, z}, {p2.X, p2.Y, z}, {p3.X, p3.Y, z}, {p4.X, p4.Y, z});
    DrawQuad();
}

// The first two corners lie at z0 and the last two at z1, so the quad leans through depth.
void TTeeCanvas3D::QuadTwoDepths(const TQuadPoints &p, int z0, int z1)
{
    QuadCorners = {ProjectPointF(p[0].X, p[0].Y, z0), ProjectPointF(p[1].X, p[1].Y, z0),
                   ProjectPointF(p[2].X, p[2].Y, z1), ProjectPointF(p[3].X, p[3].Y, z1)};
    DrawQuad();
}

void TTeeCanvas3D::TriangleAtZ(TPoint p1, TPoint p2, TPoint p3, int z)
{
    TPoint q[3] = {ProjectPoint(p1.X, p1.Y, z), ProjectPoint(p2.X, p2.Y, z), ProjectPoint(p3.X, p3.Y, z)};
    Polygon(q, 2);
}

// Projects the points one by one and draws the result as a flat polygon. A negative lastIndex
// leaves the list empty, and Polygon then draws nothing.
void TTeeCanvas3D::Polygon3D(const TIntPoint3D *points, int lastIndex)
{
    TPointArray p;
    for (int i = 0; i <= lastIndex; ++i)
        p.push_back(ProjectPoint3D(points[i]));
    Polygon(p.data(), lastIndex);
}

// The triangle has one flat fill, taken from the first color. A clear brush is left alone, so just
// the outline is drawn.
void TTeeCanvas3D::Triangle3D(const TTriangle3DPoints &p, const TTriangle3DColors &c)
{
    if (Brush().Style() != Graphics::bsClear)
        Brush().SetColor(c[0]);
    Polygon3D(p.data(), 2);
}

TColor TTeeCanvas3D::GetPixel3D(int x, int y, int z)
{
    TPoint p = ProjectPoint(x, y, z);
    return GetPixel(p.X, p.Y);
}

void TTeeCanvas3D::SetPixel3D(int x, int y, int z, TColor c)
{
    TPoint p = ProjectPoint(x, y, z);
    // A pen of another width draws the point as a line of no length, so its size can follow the
    // pen. The pen keeps the new color afterwards.
    if (Pen().Width() == 1)
        SetPixel(p.X, p.Y, c);
    else {
        Pen().SetColor(c);
        MoveTo(p.X, p.Y);
        LineTo(p.X, p.Y);
    }
}

// Only the anchor is projected; the text itself stays upright and flat. With text zoom on, the
// font size follows the scale and is restored after drawing.
void TTeeCanvas3D::TextOut3D(int x, int y, int z, const std::string &text)
{
    TPoint p = ProjectPoint(x, y, z);
    if (ZoomTextEnabled && ScaleFactor != 1) {
        int size = Font().Size();
        int newSize = std::max(1, Round(size * ScaleFactor));
        // At small zooms the rounded size can stay the same, as 8 points at 1.04 does, and then
        // the font need not be changed and restored.
        if (newSize != size) {
            TFont saved;
            saved.Assign(static_cast<const TFont &>(Font()));
            Font().SetHeight(-Graphics::MulDiv(newSize, Font().PixelsPerInch(), 72));
            TextOut(p.X, p.Y, text);
            Font().Assign(saved);
            return;
        }
    }
    TextOut(p.X, p.Y, text);
}

void TTeeCanvas3D::RotatedTextOut3D(int x, int y, int z, const std::string &text, double angle)
{
    TPoint p = ProjectPoint(x, y, z);
    RotatedTextOut(p.X, p.Y, text, angle);
}

void TTeeCanvas3D::Cube(int left, int right, int top, int bottom, int z0, int z1, bool darkSides)
{
    bool clear = Brush().Style() == Graphics::bsClear;
    // The shades are computed from this saved color, not from the brush, which already holds a
    // darker shade after the first side. A brush that is not solid takes the background color as
    // its base.
    TColor base = Brush().Style() == Graphics::bsSolid ? Brush().Color() : GetBackgroundColor();
    // Projects a face and says whether to draw it, leaving its corners ready for DrawQuad. With a
    // clear brush the answer is yes even for hidden faces, so the cube appears as a wire frame.
    auto face = [&](const TIntPoint3D &a, const TIntPoint3D &b, const TIntPoint3D &c, const TIntPoint3D &d) {
        ProjectQuad(a, b, c, d);
        return clear || FrontFace(QuadCorners);
    };
    // Either the face at z0 or the one at z1 is drawn, in the unshaded fill. In a wire frame the
    // edges at z1 come from the outlines of the four sides.
    if (face({left, top, z0}, {right, top, z0}, {right, bottom, z0}, {left, bottom, z0}))
        DrawQuad();
    else {
        ProjectQuad({left, top, z1}, {right, top, z1}, {right, bottom, z1}, {left, bottom, z1});
        DrawQuad();
    }
    if (face({right, top, z0}, {right, top, z1}, {right, bottom, z1}, {right, bottom, z0})) {
        if (darkSides)
            SetDarkerFill(base, TeCanvas::DarkColorSides);
        DrawQuad();
    }
    if (face({left, top, z1}, {left, top, z0}, {left, bottom, z0}, {left, bottom, z1})) {
        if (darkSides)
            SetDarkerFill(base, TeCanvas::DarkColorSides);
        DrawQuad();
    }
    if (face({left, top, z1}, {right, top, z1}, {right, top, z0}, {left, top, z0})) {
        if (darkSides)
            SetDarkerFill(base, TeCanvas::DarkColorTopBottom);
        DrawQuad();
    }
    // The corners are listed in the same order as for the top, so the bottom is seen from outside
    // when they run the other way, and the test is negated.
    ProjectQuad({left, bottom, z1}, {right, bottom, z1}, {right, bottom, z0}, {left, bottom, z0});
    if (clear || !FrontFace(QuadCorners)) {
        if (darkSides)
            SetDarkerFill(base, TeCanvas::DarkColorTopBottom);
        DrawQuad();
    }
}

void TTeeCanvas3D::Pyramid(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                           bool darkSides)
{
    TColor base = Brush().Color();
    // The apex stands above the middle of the depth range, halved as an integer.
    int zm = (z0 + z1) / 2;
    // A flat pyramid is its base rectangle.
    if (vertical ? top == bottom : left == right) {
        if (vertical)
            RectangleAtY(left, bottom, right, z0, z1);
        else
            RectangleAtX(right, top, bottom, z0, z1);
        return;
    }
    // The apex is the middle of the top side (vertical) or of the left side, the base
    // lies at the bottom or at the right; an upside-down pyramid flips which faces show.
    const bool reversed = vertical ? top > bottom : left > right;
    const TPoint a = ProjectPoint3D(vertical ? TIntPoint3D{(left + right) / 2, top, zm}
                                             : TIntPoint3D{left, (top + bottom) / 2, zm});
    // Draws one sloping side from two base corners and the apex. The side passed with dark false
    // is drawn whichever way it faces and keeps the unshaded fill; the others are skipped when
    // they face away. Drawn later, those can cover it.
    auto tri = [&](TIntPoint3D p, TIntPoint3D q, bool dark) {
        TPoint pp = ProjectPoint3D(p), qq = ProjectPoint3D(q);
        if (TeCanvas::FacesAway(pp, a, qq) != reversed || !dark) {
            if (dark && darkSides)
                SetDarkerFill(base, TeCanvas::DarkColorSides);
            TPoint t[3] = {pp, a, qq};
            Polygon(t, 2);
        }
    };
    if (vertical) {
        tri({left, bottom, z0}, {right, bottom, z0}, false);
        tri({right, bottom, z0}, {right, bottom, z1}, true);
        tri({left, bottom, z1}, {left, bottom, z0}, true);
        ProjectQuad({left, bottom, z0}, {right, bottom, z0}, {right, bottom, z1}, {left, bottom, z1});
    } else {
        tri({right, top, z0}, {right, bottom, z0}, false);
        tri({right, top, z1}, {right, top, z0}, true);
        tri({right, bottom, z0}, {right, bottom, z1}, true);
        ProjectQuad({right, top, z0}, {right, top, z1}, {right, bottom, z1}, {right, bottom, z0});
    }
    // Tests the base that the branch above left in QuadCorners. The base is painted last, over the
    // sides, and an upside-down pyramid turns the test round.
    if (FrontFace(QuadCorners) != reversed) {
        if (darkSides)
            SetDarkerFill(base, TeCanvas::DarkColorTopBottom);
        DrawQuad();
    }
}

void TTeeCanvas3D::Cone(bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides,
                        int topPercent)
{
    // Zero asks for the default narrowing. Cylinder passes 100, which makes both rings the same
    // size.
    if (topPercent == 0)
        topPercent = TeCanvas::ConeDefaultTopPercent;
    TColor base = Brush().Color();
    int n = TeCanvas::CylinderSides;
    double step = 2 * Maths::PiD / n;
    double zc = (z0 + z1) / 2.0, rz = (z1 - z0) / 2.0;
    // The rings hold one point more than there are sides, the last repeating the first, so that
    // side k can use points k and k + 1 without wrapping round.
    std::vector<TPoint> wide(n + 1), narrow(n + 1);
    if (vertical) {
        double xc = (left + right) / 2.0, rx = (right - left) / 2.0;
        for (int i = 0; i <= n; ++i) {
            double a = i * step;
            // A vertical cone has its rings in the x and z directions, a horizontal one in y and
            // z, with the wide ring at the left. With left 0, right 100 and topPercent 50 the wide
            // radius is 50 and the narrow one 25.
            wide[i] = ProjectPointF(xc + rx * std::cos(a), bottom, Round(zc + rz * std::sin(a)));
            narrow[i] = ProjectPointF(xc + rx * topPercent / 100.0 * std::cos(a), top,
                                      Round(zc + rz * topPercent / 100.0 * std::sin(a)));
        }
    } else {
        double yc = (top + bottom) / 2.0, ry = (bottom - top) / 2.0;
        for (int i = 0; i <= n; ++i) {
            double a = i * step;
            wide[i] = ProjectPointF(left, yc + ry * std::cos(a), Round(zc + rz * std::sin(a)));
            narrow[i] = ProjectPointF(right, yc + ry * topPercent / 100.0 * std::cos(a),
                                      Round(zc + rz * topPercent / 100.0 * std::sin(a)));
        }
    }
    // A cone standing on its narrow end (an inverted cone) has its rings the other way
    // round: what faces away for an upright one faces the viewer.
    const bool reversed = vertical ? top > bottom : right < left;
    for (int k = 0; k < n; ++k) {
        if (TeCanvas::FacesAway(wide[k], wide[k + 1], narrow[k + 1]) == reversed) {
            if (darkSides)
                SetDarkerFill(base, (256 / 32) * k);
            TPoint q[4] = {wide[k], wide[k + 1], narrow[k + 1], narrow[k]};
            Polygon(q, 3);
        }
    }
    // The end caps lie in parallel planes; the one whose outside is turned to the viewer
    // shows (seen from between the two planes, neither does). Taken in ring order, a ring
    // turns the same side as the narrow end's outside of an upright cone, so the narrow
    // cap shows when its ring faces the viewer as the side faces do, and the wide cap when
    // its ring faces the other way.
    auto ringFacesAway = [n](const std::vector<TPoint> &ring) {
        // Three points a third of the ring apart are enough to tell which way round it runs, and
        // lying far apart they are little affected by rounding to pixels.
        return TeCanvas::FacesAway(ring[0], ring[std::size_t(n / 3)], ring[std::size_t(2 * n / 3)]);
    };
    const std::vector<TPoint> *cap = nullptr;
    if (topPercent > 0 && ringFacesAway(narrow) == reversed)
        cap = &narrow;
    else if (ringFacesAway(wide) != reversed)
        cap = &wide;
    if (!cap)
        return;
    if (darkSides)
        SetDarkerFill(base, TeCanvas::DarkColorTopBottom);
    // Index n - 1 leaves out the repeated closing point, since a polygon closes itself.
    Polygon(cap->data(), n - 1);
}

void TTeeCanvas3D::Cylinder(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                            bool darkSides)
{
    Cone(vertical, left, top, right, bottom, z0, z1, darkSides, 100);
}

// Draws one end, then the visible sides, then the other end, so the end painted last covers the
// sides. With the top above the bottom the bottom goes first; upside down the order is swapped.
void TTeeCanvas3D::TruncatedPyramid(const TRect &r, int z0, int z1, int topHalfWidth, int topHalfDepth)
{
    int xm = (r.Left + r.Right) / 2, zm = (z0 + z1) / 2;
    auto bottomFace = [&] { RectangleAtY(r.Left, r.Bottom, r.Right, z0, z1); };
    auto topFace = [&] {
        // With no width at the top the sides meet in a ridge or a point, and there is no top face
        // to draw.
        if (topHalfWidth != 0)
            RectangleAtY(xm - topHalfWidth, r.Top, xm + topHalfWidth, zm - topHalfDepth, zm + topHalfDepth);
    };
    bool bottomFirst = r.Top < r.Bottom;
    if (bottomFirst)
        bottomFace();
    else
        topFace();
    TPoint tl(xm - topHalfWidth, r.Top), tr(xm + topHalfWidth, r.Top);
    struct Side {
        TQuadPoints p;
        int za, zb;
    };
    // front, right, back, left
    QuadCorners = {ProjectPoint(tl.X, tl.Y, zm - topHalfDepth), ProjectPoint(tr.X, tr.Y, zm - topHalfDepth),
                   ProjectPoint(r.Right, r.Bottom, z0), ProjectPoint(r.Left, r.Bottom, z0)};
    if (FrontFace(QuadCorners))
        DrawQuad();
    QuadCorners = {ProjectPoint(tr.X, tr.Y, zm - topHalfDepth), ProjectPoint(tr.X, tr.Y, zm + topHalfDepth),
                   ProjectPoint(r.Right, r.Bottom, z1), ProjectPoint(r.Right, r.Bottom, z0)};
    if (FrontFace(QuadCorners))
        DrawQuad();
    QuadCorners = {ProjectPoint(tr.X, tr.Y, zm + topHalfDepth), ProjectPoint(tl.X, tl.Y, zm + topHalfDepth),
                   ProjectPoint(r.Left, r.Bottom, z1), ProjectPoint(r.Right, r.Bottom, z1)};
    if (FrontFace(QuadCorners))
        DrawQuad();
    QuadCorners = {ProjectPoint(tl.X, tl.Y, zm + topHalfDepth), ProjectPoint(tl.X, tl.Y, zm - topHalfDepth),
                   ProjectPoint(r.Left, r.Bottom, z0), ProjectPoint(r.Left, r.Bottom, z1)};
    if (FrontFace(QuadCorners))
        DrawQuad();
    if (bottomFirst)
        topFace();
    else
        bottomFace();
}

void TTeeCanvas3D::EllipseAtZ(int left, int top, int right, int bottom, int z)
{
    if (OrthogonalMode) {
        // At a single depth this projection merely shifts and scales, so the shape remains an
        // upright ellipse and two projected corners define it.
        TPoint a = ProjectPoint(left, top, z), b = ProjectPoint(right, bottom, z);
        Ellipse(a.X, a.Y, b.X, b.Y);
        return;
    }
    if (!Draw3D) {
        // The platform's ellipse leaves out the right and bottom edge of its box, so 1 is added to
        // include them.
        Ellipse(left, top, right + 1, bottom + 1);
        return;
    }
    double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0, hw = (right - left) / 2.0,
           hh = (bottom - top) / 2.0;
    // 64 points at steps of a 63rd of a turn: the last falls on the first, which closes the
    // outline drawn by Polyline.
    std::vector<TPoint> p(64);
    for (int i = 0; i < 64; ++i) {
        double a = i * 2 * Maths::PiD / 63;
        p[i] = ProjectPointF(cx + std::sin(a) * hw, cy + std::cos(a) * hh, z);
    }
    if (Brush().Style() != Graphics::bsClear) {
        TPenStyle old = Pen().Style();
        // The fill is a fan of triangles around the centre. The pen is cleared meanwhile, or the
        // spokes of the fan would show; the outline is drawn afterwards with the pen's own style.
        Pen().SetStyle(Graphics::psClear);
        TPoint c = ProjectPointF(cx, cy, z);
        for (int i = 0; i < 63; ++i) {
            TPoint t[3] = {c, p[i], p[i + 1]};
            Polygon(t, 2);
        }
        Pen().SetStyle(old);
    }
    if (Pen().Style() != Graphics::psClear)
        Polyline(p.data(), 63);
}

// Drawn as a flat disc at the centre's depth, with the radius rounded to whole units: x = 100 and
// radius 9.6 give a box from 90 to 110.
void TTeeCanvas3D::Sphere(int x, int y, int z, double radius)
{
    int r = Round(radius);
    EllipseAtZ(x - r, y - r, x + r, y + r, z);
}

// Painted from back to front: the cut faces, the face at z1, then the curved walls. The angles are
// in radians and are expected to grow from a0 to a1, because the wall directions are worked out
// from the order of the arc points. The brush is back at its base color on return.
void TTeeCanvas3D::Pie3D(int cx, int cy, int rx, int ry, int z0, int z1, double a0, double a1, bool darkSides,
                         bool drawSides, int donutPercent, TCustomTeeGradient *gradient)
{
    // The same spacing as in RingSector: a quarter turn gives 47 points, a full turn 96, and there
    // are at least two.
    const int n = std::min(Round(std::fabs(a1 - a0) * 180 / Maths::PiD / 2), 94) + 2;
    const double step = (a1 - a0) / (n - 1);
    const bool donut = donutPercent > 0;
    const double irx = donut ? donutPercent * rx / 100.0 : 0, iry = donut ? donutPercent * ry / 100.0 : 0;
    std::vector<TPoint> front(n), back(n), ifront(n), iback(n);
    for (int i = 0; i < n; ++i) {
        const double a = a0 + i * step, ca = std::cos(a), sa = std::sin(a);
        front[i] = ProjectPointF(cx + rx * ca, cy - ry * sa, z0);
        back[i] = ProjectPointF(cx + rx * ca, cy - ry * sa, z1);
        ifront[i] = ProjectPointF(cx + irx * ca, cy - iry * sa, z0);
        iback[i] = ProjectPointF(cx + irx * ca, cy - iry * sa, z1);
    }
    const TColor base = Brush().Color();
    const TPoint c0 = ProjectPoint(cx, cy, z0), c1 = ProjectPoint(cx, cy, z1);
    // A slice is seen from above: its face is the ring at the second depth (a taller slice
    // stands higher) and its sides hang from that face towards the first depth. On the
    // screen they hang by the step from the face's centre to the first depth's centre; a
    // side shows where it faces that way, which in a pie's own view (the depth running
    // straight down the screen) is where the rim's screen x increases: the near, lower
    // half, and a cut face on the side of the centre it looks to.
    const double hangX = c0.X - c1.X, hangY = c0.Y - c1.Y;
    // The turns below are for a face drawn anticlockwise on the screen; a view from behind
    // mirrors it.
    const TPoint east = ProjectPointF(cx + rx, cy, z1), north = ProjectPointF(cx, cy - ry, z1);
    const double mirror =
        double(east.X - c1.X) * (north.Y - c1.Y) - double(east.Y - c1.Y) * (north.X - c1.X) > 0 ? -1 : 1;
    // Compares a direction on the screen with the way the sides hang; a positive product means the
    // surface is visible. With a hang of (0, 20), an arc step of (3, 1) has the normal (-1, 3) and
    // the product 60, so that piece of wall shows.
    auto facesHang = [&](double nx, double ny) { return mirror * (nx * hangX + ny * hangY) > 0; };
    auto sideFill = [&] {
        if (darkSides)
            SetDarkerFill(base, TeCanvas::DarkerColorPie);
        else
            Brush().SetColor(base);
    };
    // The curved wall between the two rings along the runs of arc steps that face the
    // hang (outer wall) or face away from it (the inner wall of a ring, seen through the
    // hole). An arc step's outward normal is its screen direction turned a quarter.
    auto wall = [&](const std::vector<TPoint> &face, const std::vector<TPoint> &hung, bool outer) {
        auto shows = [&](int i) {
            const double tx = face[i + 1].X - face[i].X, ty = face[i + 1].Y - face[i].Y;
            // Two arc points on the same pixel have no direction, so such a step counts as hidden
            // and ends a run.
            if (tx == 0 && ty == 0)
                return false;
            return facesHang(-ty, tx) == outer;
        };
        int i = 0;
        while (i < n - 1) {
            if (!shows(i)) {
                ++i;
                continue;
            }
            int j = i;
            while (j < n - 1 && shows(j))
                ++j;
            // One run becomes one polygon: forwards along the face, then back along the hanging
            // ring. Steps 2 to 4 use points 2 to 5 of both rings, eight corners in all. This
            // avoids outlines between the single steps.
            std::vector<TPoint> q(face.begin() + i, face.begin() + j + 1);
            for (int k = j; k >= i; --k)
                q.push_back(hung[k]);
            sideFill();
            Polygon(q.data(), int(q.size()) - 1);
            i = j;
        }
    };
    if (drawSides) {
        // The cut faces, from the centre (or a ring's inner edge) out to the rim: the start
        // face looks towards smaller angles, the end face towards larger ones.
        auto side = [&](int i, bool first) {
            const double rx2 = back[i].X - c1.X, ry2 = back[i].Y - c1.Y;
            // the radius turned a quarter towards smaller angles
            const bool looks = facesHang(-ry2, rx2);
            // Both cut faces are tested with the same normal, the one towards smaller angles. The
            // start face needs it to point along the hang, the end face needs the opposite.
            if (looks != first)
                return;
            sideFill();
            const TPoint q[4] = {donut ? iback[i] : c1, back[i], front[i], donut ? ifront[i] : c0};
            Polygon(q, 3);
        };
        side(0, true);
        side(n - 1, false);
    }
    // The cut faces may have left a darker shade in the brush, and the face has to show the
    // slice's own color.
    Brush().SetColor(base);
    std::vector<TPoint> top;
    // A ring goes out along the rim and back along the inner edge; a pie starts at its centre and
    // follows the rim. In both cases the polygon closes itself.
    if (donut) {
        top = back;
        for (int i = n - 1; i >= 0; --i)
            top.push_back(iback[i]);
    } else {
        top.push_back(c1);
        top.insert(top.end(), back.begin(), back.end());
    }
    if (gradient)
        GradientPolygon(top.data(), int(top.size()) - 1, *gradient);
    else
        Polygon(top.data(), int(top.size()) - 1);
    // With equal depths the slice is flat and has no wall.
    if (z0 != z1) {
        wall(back, front, true);
        if (donut)
            wall(iback, ifront, false);
        Brush().SetColor(base);
    }
}

// Builds the arrow in chart coordinates at depth z and then projects it. From (0,0) to (100,0)
// with a head 10 wide and 20 high, the head starts at x = 80 and its corners are at y = 5 and y =
// -5.
void TTeeCanvas3D::Arrow(bool filled, TPoint from, TPoint to, int headWidth, int headHeight, int z,
                         double bodyPercent)
{
    double dx = to.X - from.X, dy = from.Y - to.Y;
    double L = std::sqrt(dx * dx + dy * dy);
    // With both ends at the same point there is no direction, and the divisions below would be by
    // zero.
    if (L == 0)
        return;
    // The head is held to the arrow's rounded length, so on a short arrow it does not reach back
    // past the start.
    double h = std::min<double>(headHeight, Round(L));
    double ux = dx / L, uy = -dy / L; // unit vector in screen coordinates
    double px = -uy, py = ux;         // perpendicular
    double bx = to.X - ux * h, by = to.Y - uy * h;
    double hw = headWidth / 2.0;
    auto P = [&](double x, double y) { return ProjectPointF(x, y, z); };
    TPoint c1 = P(bx + px * hw, by + py * hw), c2 = P(bx - px * hw, by - py * hw);
    TPoint tip = ProjectPoint(to.X, to.Y, z);
    if (!filled) {
        MoveTo3D(from.X, from.Y, z);
        LineTo3D(to.X, to.Y, z);
        // Continues from the tip, where the line just drawn ended, to the first head corner; the
        // second stroke has to go back to the tip first.
        LineTo(c1.X, c1.Y);
        MoveTo(tip.X, tip.Y);
        LineTo(c2.X, c2.Y);
        return;
    }
    // Half the body's width, hence 200 and not 100: a head 10 wide with bodyPercent 50 gives 2.5
    // on either side of the line.
    double bw = headWidth * bodyPercent / 200.0;
    TPoint q[7] = {P(from.X + px * bw, from.Y + py * bw), P(bx + px * bw, by + py * bw), c1, tip, c2,
                   P(bx - px * bw, by - py * bw), P(from.X - px * bw, from.Y - py * bw)};
    Polygon(q, 6);
}

// Limits drawing to the outline of a box. In 2D that is its rectangle, drawn in by one pixel at
// the left, top and bottom. In a projected view it is the convex hull of the eight projected
// corners, which is the box's silhouette from whatever side it is seen.
void TTeeCanvas3D::ClipCube(const TRect &r, int z0, int z1)
{
    if (!Draw3D && !OrthogonalMode) {
        ClipRectangle(TRect(r.Left + 1, r.Top + 1, r.Right, r.Bottom - 1));
        return;
    }
    TPointArray p = {ProjectPoint(r.Left, r.Top, z0),    ProjectPoint(r.Right, r.Top, z0),
                     ProjectPoint(r.Right, r.Bottom, z0), ProjectPoint(r.Left, r.Bottom, z0),
                     ProjectPoint(r.Left, r.Top, z1),    ProjectPoint(r.Right, r.Top, z1),
                     ProjectPoint(r.Right, r.Bottom, z1), ProjectPoint(r.Left, r.Bottom, z1)};
    if (TeCanvas::ConvexHull(p))
        ClipPolygon(p.data(), int(p.size()) - 1, int(p.size()));
}
