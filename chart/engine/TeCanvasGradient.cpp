// Gradient painting: the dispatch of a gradient object and the band drawing of the canvas.
#include "chart/engine/TeCanvas.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Maths.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

using TeCanvas::Round;

namespace {

TColor Gray(TColor c)
{
    c = Graphics::ColorToRGB(c);
    int g = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
    return RGB(g, g, g);
}

// Colour of index i out of n between two colours, with the balance curve.
struct ColorRamp {
    int r0, g0, b0, dr, dg, db;
    int balance;
    ColorRamp(TColor a, TColor b, int bal) : balance(bal)
    {
        a = Graphics::ColorToRGB(a);
        b = Graphics::ColorToRGB(b);
        r0 = GetRValue(a);
        g0 = GetGValue(a);
        b0 = GetBValue(a);
        dr = GetRValue(b) - r0;
        dg = GetGValue(b) - g0;
        db = GetBValue(b) - b0;
    }
    TColor At(int i, int n) const
    {
        if (n <= 0)
            return RGB(r0, g0, b0);
        if (balance == 50)
            return RGB(r0 + i * dr / n, g0 + i * dg / n, b0 + i * db / n);
        double x = std::pow(double(i + 1) / (n + 1), balance * 0.015 + 0.5);
        return RGB(r0 + Round(x * dr), g0 + Round(x * dg), b0 + Round(x * db));
    }
};

} // namespace

void TTeeCanvas3D::GradientFill(const TRect &rect, TColor startColor, TColor endColor, TGradientDirection direction,
                                int balance, int radialX, int radialY)
{
    TRect r = TeCanvas::NormalizeRect(rect);
    if (direction == TeCanvas::gdRadial) {
        TTeeGradient g;
        g.SetStartColor(startColor);
        g.SetEndColor(endColor);
        g.SetBalance(balance);
        g.SetRadialX(radialX);
        g.SetRadialY(radialY);
        g.DrawRadial(*this, r);
        return;
    }
    if (direction != TeCanvas::gdTopBottom && direction != TeCanvas::gdLeftRight && direction != TeCanvas::gdDiagonalUp &&
        direction != TeCanvas::gdDiagonalDown)
        std::swap(startColor, endColor);
    ColorRamp ramp(startColor, endColor, balance);
    TBrush saved;
    saved.Assign(static_cast<const TBrush &>(Brush()));
    // The bands are gathered and filled together: on pixels in one go, elsewhere (a
    // recording, a metafile) one FillRect each as always.
    std::vector<TCanvas::TSolidRect> bands;
    auto fill = [&](TColor c, const TRect &band) { bands.push_back({band, c}); };
    int w = r.Width(), h = r.Height();
    switch (direction) {
    case TeCanvas::gdTopBottom:
    case TeCanvas::gdBottomTop: {
        int steps = std::min(h, 256), n = steps - 1;
        if (n <= 0)
            break;
        for (int i = 0; i < steps; ++i) {
            int a = h * i / steps, b = h * (i + 1) / steps;
            fill(ramp.At(i, n), TRect(r.Left, r.Bottom - b, r.Right, r.Bottom - a));
        }
        break;
    }
    case TeCanvas::gdLeftRight:
    case TeCanvas::gdRightLeft: {
        int steps = std::min(w, 256), n = steps - 1;
        if (n <= 0)
            break;
        for (int i = 0; i < steps; ++i) {
            int a = w * i / steps, b = w * (i + 1) / steps;
            fill(ramp.At(i, n), TRect(r.Right - b, r.Top, r.Right - a, r.Bottom));
        }
        break;
    }
    case TeCanvas::gdFromCenter: {
        int n = std::max(1, w / 2 + h / 2);
        int iy = 0, ix = 0;
        while (iy < (h + 1) / 2 || ix < (w + 1) / 2) {
            TColor c = ramp.At(iy + ix, n);
            TRect in(r.Left + ix, r.Top + iy, r.Right - ix, r.Bottom - iy);
            if (in.IsEmpty())
                break;
            fill(c, TRect(in.Left, in.Top, in.Right, in.Top + 1));
            fill(c, TRect(in.Left, in.Bottom - 1, in.Right, in.Bottom));
            fill(c, TRect(in.Left, in.Top, in.Left + 1, in.Bottom));
            fill(c, TRect(in.Right - 1, in.Top, in.Right, in.Bottom));
            if (iy < (h + 1) / 2)
                ++iy;
            if (ix < (w + 1) / 2)
                ++ix;
        }
        break;
    }
    case TeCanvas::gdFromTopLeft:
    case TeCanvas::gdFromBottomLeft: {
        int n = std::max(1, w + h);
        bool fromTop = direction == TeCanvas::gdFromTopLeft;
        int i = 0, j = 0;
        while (i < w || j < h) {
            TColor c = ramp.At(i + j, n);
            int ci = std::min(i, w - 1), rj = std::min(j, h - 1);
            int rowY = fromTop ? r.Top + rj : r.Bottom - 1 - rj;
            int colX = r.Left + ci;
            // column up to the current row, row up to the current column
            if (fromTop) {
                fill(c, TRect(colX, r.Top, colX + 1, rowY + 1));
                fill(c, TRect(r.Left, rowY, colX + 1, rowY + 1));
            } else {
                fill(c, TRect(colX, rowY, colX + 1, r.Bottom));
                fill(c, TRect(r.Left, rowY, colX + 1, rowY + 1));
            }
            if (i < w)
                ++i;
            if (j < h)
                ++j;
        }
        break;
    }
    case TeCanvas::gdDiagonalUp:
    case TeCanvas::gdDiagonalDown: {
        TPen savedPen;
        savedPen.Assign(static_cast<const TPen &>(Pen()));
        Pen().SetWidth(1);
        Pen().SetStyle(Graphics::psSolid);
        Pen().SetMode(Graphics::pmCopy);
        int total = w + h;
        int n = std::max(1, std::min(255, w + h - 1));
        int bottom = direction == TeCanvas::gdDiagonalDown ? r.Bottom - 1 : r.Bottom;
        // gathered and drawn together on pixels, one MoveTo and LineTo each elsewhere
        std::vector<TCanvas::TSolidLine> lines;
        lines.reserve(std::size_t(std::max(total, 0)));
        for (int c = 0; c < total; ++c) {
            const TColor colour = ramp.At(c * n / total, n);
            TPoint a, b;
            if (direction == TeCanvas::gdDiagonalUp) {
                // one end along the bottom then up the right; the other up the left then along the top
                a = c <= w ? TPoint(r.Left + c, bottom) : TPoint(r.Right, bottom - (c - w));
                b = c <= h ? TPoint(r.Left, bottom - c) : TPoint(r.Left + (c - h), r.Top);
            } else {
                a = c <= w ? TPoint(r.Left + c, r.Top) : TPoint(r.Right, r.Top + (c - w));
                b = c <= h ? TPoint(r.Left, r.Top + c) : TPoint(r.Left + (c - h), bottom);
            }
            lines.push_back({a, b, colour});
        }
        if (!lines.empty() && !target_->DrawSolidLines(lines))
            for (const TCanvas::TSolidLine &l : lines) {
                Pen().SetColor(l.Color);
                target_->MoveTo(l.From.X, l.From.Y);
                target_->LineTo(l.To.X, l.To.Y);
            }
        else if (!lines.empty())
            Pen().SetColor(lines.back().Color);
        Pen().Assign(savedPen);
        break;
    }
    default:
        break;
    }
    FillBands(bands);
    Brush().Assign(saved);
}

void TTeeCanvas3D::FillBands(const std::vector<TCanvas::TSolidRect> &bands)
{
    if (bands.empty())
        return;
    if (target_->FillSolidRects(bands)) {
        Brush().SetStyle(Graphics::bsSolid);
        Brush().SetBitmap(nullptr);
        Brush().SetColor(bands.back().Color);
        return;
    }
    TColor last = clNone;
    for (const TCanvas::TSolidRect &band : bands) {
        if (band.Color != last) {
            Brush().SetStyle(Graphics::bsSolid);
            Brush().SetBitmap(nullptr);
            Brush().SetColor(band.Color);
            last = band.Color;
        }
        target_->FillRect(band.Rect);
    }
}

void TCustomTeeGradient::Draw(TTeeCanvas &canvas, const TRect &r, int cornerSize)
{
    if (angle_ != 0) {
        DrawAngled(canvas, r);
        return;
    }
    TColor s = startColor_, e = endColor_, m = midColor_;
    if (canvas.GetMonochrome()) {
        s = Gray(s);
        e = Gray(e);
        m = Gray(m);
    }
    if (cornerSize > 0)
        canvas.ClipRoundRectangle(r, cornerSize);
    if (direction_ == TeCanvas::gdRadial)
        canvas.GradientFill(r, s, e, TeCanvas::gdRadial, balance_, radialX_, radialY_);
    else if (hasMiddle_ && direction_ != TeCanvas::gdDiagonalUp && direction_ != TeCanvas::gdDiagonalDown) {
        int my = (r.Top + r.Bottom) / 2, mx = (r.Left + r.Right) / 2;
        TRect upper(r.Left, r.Top, r.Right, my), lower(r.Left, my, r.Right, r.Bottom);
        TRect left(r.Left, r.Top, mx, r.Bottom), right(mx, r.Top, r.Right, r.Bottom);
        switch (direction_) {
        case TeCanvas::gdTopBottom:
        case TeCanvas::gdBottomTop:
        case TeCanvas::gdLeftRight:
        case TeCanvas::gdRightLeft: {
            // Two halves meeting at the middle colour; the end colour lies on the
            // side the gradient's own fill starts from.
            const bool acrossY = direction_ == TeCanvas::gdTopBottom || direction_ == TeCanvas::gdBottomTop;
            const bool endFirst = direction_ == TeCanvas::gdTopBottom || direction_ == TeCanvas::gdLeftRight;
            canvas.GradientFill(acrossY ? upper : left, endFirst ? m : s, endFirst ? e : m, direction_, 50);
            canvas.GradientFill(acrossY ? lower : right, endFirst ? s : m, endFirst ? m : e, direction_, 50);
            break;
        }
        default:
            canvas.GradientFill(r, s, e, direction_, 50);
        }
    } else
        canvas.GradientFill(r, s, e, direction_, balance_, 0, 0);
    if (cornerSize > 0)
        canvas.RemoveClip();
    if (sub_ && sub_->Visible())
        DrawSub(canvas, r, cornerSize);
}

void TCustomTeeGradient::DrawSub(TTeeCanvas &canvas, const TRect &r, int cornerSize)
{
    TTeeBlend *blend = canvas.BeginBlend(r, sub_->Transparency());
    TOnExit blended([&canvas, blend] { canvas.EndBlend(blend); });
    if (sub_->Direction() == TeCanvas::gdRadial)
        sub_->DrawRadial(canvas, r);
    else
        sub_->Draw(canvas, r, cornerSize);
}

void TCustomTeeGradient::DrawRadial(TTeeCanvas &canvas, const TRect &rect)
{
    TRect r = TeCanvas::NormalizeRect(rect);
    canvas.ClipRectangle(r);
    int w = r.Width(), h = r.Height();
    int n = std::min(255, std::max(w, h));
    if (n <= 0) {
        canvas.RemoveClip();
        return;
    }
    double d = 1.0 / n, sx = w / 2.0 * d, sy = h / 2.0 * d;
    TColor s = Graphics::ColorToRGB(startColor_), e = Graphics::ColorToRGB(endColor_);
    int dr = GetRValue(e) - GetRValue(s), dg = GetGValue(e) - GetGValue(s), db = GetBValue(e) - GetBValue(s);
    TPenStyle oldPen = canvas.Pen().Style();
    TColor oldBrush = canvas.Brush().Color();
    canvas.Pen().SetStyle(Graphics::psClear);
    canvas.Brush().SetStyle(Graphics::bsSolid);
    canvas.Brush().SetColor(e);
    canvas.FillRect(r);
    if ((w & 1) || (h & 1))
        --n;
    double cx = radialX_ + 1 + (r.Left + r.Right) / 2.0, cy = radialY_ + 1 + (r.Top + r.Bottom) / 2.0;
    for (int k = n; k >= 0; --k) {
        TColor c;
        if (balance_ == 50)
            c = RGB(GetRValue(s) + Round(k * dr * d), GetGValue(s) + Round(k * dg * d),
                    GetBValue(s) + Round(k * db * d));
        else {
            double x = std::pow(double(k + 1) / (n + 1), balance_ * 0.015 + 0.5);
            c = RGB(GetRValue(s) + Round(x * dr), GetGValue(s) + Round(x * dg), GetBValue(s) + Round(x * db));
        }
        canvas.Brush().SetColor(c);
        canvas.Ellipse(Round(cx - k * sx), Round(cy - k * sy), Round(cx + k * sx), Round(cy + k * sy));
    }
    canvas.RemoveClip();
    canvas.Pen().SetStyle(oldPen);
    canvas.Brush().SetColor(oldBrush);
    if (sub_ && sub_->Visible())
        DrawSub(canvas, r, 0);
}

namespace {

// The most pixels a side of a turned gradient's picture is drawn with: far more than a
// gradient of at most 256 colours shows, yet a picture that is quick to turn.
constexpr double MaxTurnedSide = 4096;

// Device pixels per logical unit along the canvas's wider scale: below 1 where a printer's
// page counts the chart in more units than it has pixels.
double DevicePixelsPerUnit(const TTeeCanvas &canvas)
{
    const TCanvas *target = canvas.TargetCanvas();
    if (!target || target->GetMapMode() == GDI::MM_TEXT)
        return 1;
    const TSize we = target->WindowExt(), ve = target->ViewportExt();
    if (we.cx == 0 || we.cy == 0)
        return 1;
    return std::max(std::abs(double(ve.cx) / we.cx), std::abs(double(ve.cy) / we.cy));
}

// Rounded as the canvas rounds, where the integers reach.
double Rounded(double v) { return std::abs(v) < 1e9 ? double(Round(v)) : std::round(v); }

int Within(double v)
{
    constexpr double bound = std::numeric_limits<int>::max() / 2;
    return int(std::lround(std::clamp(v, -bound, bound)));
}

} // namespace

void TCustomTeeGradient::DrawAngled(TTeeCanvas &canvas, const TRect &r)
{
    // Sizes as real numbers: a rectangle may reach across the integers.
    const double w = double(r.Right) - r.Left, h = double(r.Bottom) - r.Top;
    // Any stored angle turns the gradient: taken as a real number, the least integer does too.
    double a = (360.0 - angle_) * Maths::PiD / 180;
    double sa = std::sin(a), ca = std::cos(a);
    double bw, bh;
    if (sa * ca > 0) {
        bw = std::abs(Rounded(w * ca + h * sa)) + 2;
        bh = std::abs(Rounded(w * sa + h * ca)) + 2;
    } else {
        bw = std::abs(Rounded(w * ca - h * sa)) + 2;
        bh = std::abs(Rounded(w * sa - h * ca)) + 2;
    }
    // The picture is turned at no more pixels than the target shows it with, nor than the
    // bound: a page that counts the chart in millions of units (a stored print resolution)
    // or a rectangle larger than any surface gets a picture stretched over it.
    const double fraction = std::min({1.0, DevicePixelsPerUnit(canvas), MaxTurnedSide / std::max(bw, bh)});
    const int pw = std::max(1, int(std::ceil(bw * fraction))), ph = std::max(1, int(std::ceil(bh * fraction)));
    TBitmap bmp(pw, ph, Graphics::pf24bit);
    {
        TTeeCanvas3D temp;
        temp.SetBufferedDisplay(false);
        temp.AttachCanvas(&bmp.Canvas());
        TRestore<int> unrotated(angle_, 0);
        Draw(temp, TRect(0, 0, pw, ph));
    }
    TeeFilters::RegisterStandardFilters();
    if (TeCanvas::GradientRotationHook)
        TeCanvas::GradientRotationHook(bmp, angle_);
    canvas.ClipRectangle(r);
    // The turned picture (which the turn may have made larger) is centred on the rectangle,
    // each of its pixels as many units wide as it was drawn with.
    const double dw = bmp.Width() * (bw / pw), dh = bmp.Height() * (bh / ph);
    const int left = Within(r.Left - std::trunc((dw - w) / 2)), top = Within(r.Top - std::trunc((dh - h) / 2));
    if (fraction == 1)
        canvas.Draw(left, top, &bmp);
    else
        canvas.StretchDraw(TRect(left, top, Within(left + dw), Within(top + dh)), &bmp);
    TBrushStyle old = canvas.Brush().Style();
    canvas.Brush().SetStyle(Graphics::bsClear);
    canvas.DrawRect(r);
    canvas.Brush().SetStyle(old);
    canvas.RemoveClip();
}

void TCustomTeeGradient::DrawPolygon(TCanvas3D &canvas, const TPointArray &points, bool atDepth, int z)
{
    if (points.empty())
        return;
    if (atDepth) {
        TPointArray p = canvas.ProjectPointsAtZ(points.data(), int(points.size()) - 1, z);
        canvas.GradientPolygon(p.data(), int(p.size()) - 1, *this);
    } else
        canvas.GradientPolygon(points.data(), int(points.size()) - 1, *this);
}

void TCustomTeeGradient::DrawQuad(TTeeCanvas &canvas, const TQuadPoints &p)
{
    canvas.Pen().SetStyle(Graphics::psClear);
    canvas.GradientPolygon(p.data(), 3, *this);
}

void TCustomTeeGradient::DrawQuadAtZ(TCanvas3D &canvas, const TQuadPoints &p, int z)
{
    TPointArray q = canvas.ProjectPointsAtZ(p.data(), 3, z);
    canvas.Pen().SetStyle(Graphics::psClear);
    canvas.GradientPolygon(q.data(), 3, *this);
}
