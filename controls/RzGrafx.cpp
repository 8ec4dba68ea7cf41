#include "controls/RzGrafx.h"

#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Graphics;

namespace RzGrafx {

namespace {

using RzCommon::TGradientDirection;

// A W x H picture built in memory, one 0x00RRGGBB word per pixel, before it goes into a
// bitmap in one copy.
struct Pixels {
    int W = 0, H = 0;
    std::vector<std::uint32_t> p;
    Pixels(int w, int h) : W(w), H(h), p(static_cast<std::size_t>(w) * h, 0) {}
    std::uint32_t &at(int x, int y) { return p[static_cast<std::size_t>(y) * W + x]; }
    void fill(int l, int t, int r, int b, std::uint32_t c)
    {
        l = std::max(l, 0);
        t = std::max(t, 0);
        r = std::min(r, W);
        b = std::min(b, H);
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                at(x, y) = c;
    }
};

std::uint32_t Packed(TColor c) // TColor $BBGGRR to 0xRRGGBB
{
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
           static_cast<std::uint32_t>(GetBValue(c));
}

// The colour of each step of a run from Start toward Target, with the increment of
// (Target - Start) / Steps per channel in 16.16 fixed point, merged into bands: a band
// keeps its first colour over at least Q + 1 steps and as long as the colour does not
// change.
std::vector<std::uint32_t> BandColours(TColor Start, TColor Target, int Steps, int Count, int Q)
{
    const int s[3] = {GetRValue(Start), GetGValue(Start), GetBValue(Start)};
    const int t[3] = {GetRValue(Target), GetGValue(Target), GetBValue(Target)};
    long long acc[3], inc[3];
    for (int i = 0; i < 3; ++i) {
        acc[i] = static_cast<long long>(s[i]) << 16;
        inc[i] = Steps > 0 ? ((static_cast<long long>(t[i]) << 16) - (static_cast<long long>(s[i]) << 16)) / Steps : 0;
    }
    auto current = [&acc]() {
        return (static_cast<std::uint32_t>((acc[0] >> 16) & 0xFF) << 16) |
               (static_cast<std::uint32_t>((acc[1] >> 16) & 0xFF) << 8) |
               static_cast<std::uint32_t>((acc[2] >> 16) & 0xFF);
    };
    std::vector<std::uint32_t> out(static_cast<std::size_t>(std::max(Count, 0)));
    int i = 0;
    while (i < Count) {
        const std::uint32_t band = current();
        int consumed = 0;
        do {
            out[static_cast<std::size_t>(i)] = band;
            for (int c = 0; c < 3; ++c)
                acc[c] += inc[c];
            ++i;
            ++consumed;
        } while (i < Count && !(current() != band && consumed >= Q + 1));
    }
    return out;
}

// A run along one axis of Length pixels: the colours of pixels 0..Length-1. Without a
// centre the far end (Length - 1) takes A and the run goes to B at pixel 0; with a
// centre C, pixel C takes A and both ends go toward B.
std::vector<std::uint32_t> LinearRun(int Length, int Centre, TColor A, TColor B, int Q)
{
    std::vector<std::uint32_t> px(static_cast<std::size_t>(Length));
    auto run = [&](int from, int to, TColor start, TColor target) { // positions from..to, from >= to
        const int steps = from - to + 1;
        if (steps <= 0)
            return;
        const auto colours = BandColours(start, target, steps, steps, Q);
        for (int k = 0; k < steps; ++k)
            px[static_cast<std::size_t>(from - k - 1)] = colours[static_cast<std::size_t>(k)];
    };
    if (Centre < 0) {
        run(Length, 1, A, B);
    } else {
        run(Centre + 1, 1, A, B);
        run(Length, Centre + 2, B, A);
    }
    return px;
}

// The top-left quadrant of a box gradient: L-shaped bands from the centre block (offsets
// Dx, Dy from the quadrant's inner corner) out to the outer edges.
void BoxQuadrant(Pixels &P, int Dx, int Dy, TColor A, TColor B, int Q)
{
    const int fx = (P.W - 1) >> 1, fy = (P.H - 1) >> 1;
    const int ex = std::max(fx - Dx, 0), ey = std::max(fy - Dy, 0);
    const int steps = std::max(ex, ey) + 1;
    const long long xinc = (static_cast<long long>(ex) << 16) / steps;
    const long long yinc = (static_cast<long long>(ey) << 16) / steps;
    // Positions until both coordinates are negative; the last such position is not painted.
    std::vector<std::pair<int, int>> pos;
    long long x = static_cast<long long>(ex) << 16, y = static_cast<long long>(ey) << 16;
    while (x >= 0 || y >= 0) {
        pos.emplace_back(static_cast<int>(x >> 16), static_cast<int>(y >> 16));
        x -= xinc;
        y -= yinc;
        if (xinc == 0 && yinc == 0)
            break;
    }
    const auto colours = BandColours(A, B, steps, static_cast<int>(pos.size()), Q);
    int prevX = fx + 1, prevY = fy + 1;
    for (std::size_t k = 0; k < pos.size(); ++k) {
        const int cx = std::max(pos[k].first, 0), cy = std::max(pos[k].second, 0);
        P.fill(cx, cy, fx + 1, prevY, colours[k]);    // the horizontal piece
        P.fill(cx, prevY, prevX, fy + 1, colours[k]); // the vertical piece
        prevX = cx;
        prevY = cy;
    }
}

// The top-left quadrant mirrored onto the other three.
void Mirror(Pixels &P)
{
    for (int y = 0; y < P.H; ++y)
        for (int x = 0; x < P.W; ++x) {
            const int sx = std::min(x, P.W - 1 - x), sy = std::min(y, P.H - 1 - y);
            if (sx != x || sy != y)
                P.at(x, y) = P.at(sx, sy);
        }
}

// Diagonal shading: bands parallel to the other diagonal, from the start corner (bottom
// left going up, bottom right going down) to the opposite one, in two halves of
// steps div 2 bands each.
void Diagonal(Pixels &P, bool Up, TColor A, TColor B, int Q)
{
    const int W = P.W, H = P.H;
    const int steps = static_cast<int>(std::sqrt(static_cast<double>(W) * W + static_cast<double>(H) * H)) + 1;
    const int half = std::max(steps / 2, 1);
    const TColor start = Up ? B : A, target = Up ? A : B;
    const auto colours = BandColours(start, target, steps, 2 * half, Q);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The sweep parameter of the pixel centre: 0 at the start corner, 1 on the
            // diagonal between the two other corners, 2 at the opposite corner.
            const double fx = (x + 0.5) / W, fy = (H - y - 0.5) / H;
            const double s = (Up ? fx : 1.0 - fx) + fy;
            const int k = std::clamp(static_cast<int>(s * half), 0, 2 * half - 1);
            P.at(x, y) = colours[static_cast<std::size_t>(k)];
        }
}

void ToBitmap(const Pixels &P, TBitmap &Bitmap)
{
    Bitmap.SetPixelFormat(Graphics::pf32bit);
    Bitmap.SetSize(P.W, P.H);
    for (int y = 0; y < P.H; ++y) {
        auto *row = reinterpret_cast<std::uint32_t *>(Bitmap.ScanLine(y));
        for (int x = 0; x < P.W; ++x)
            row[x] = 0xFF000000u | P.p[static_cast<std::size_t>(y) * P.W + x];
    }
}

} // namespace

void ShadeBitmap(TBitmap &Bitmap, int W, int H, TGradientDirection Direction, std::uint8_t Step, TColor A, TColor B)
{
    A = Graphics::ColorToRGB(A);
    B = Graphics::ColorToRGB(B);
    int q = Step;
    if (q > 8)
        q = 255 / q + 1;
    q = std::max(q - 1, 0);
    Pixels P(W, H);
    switch (Direction) {
    case RzCommon::gdDiagonalUp:
    case RzCommon::gdDiagonalDown:
        if (A == B)
            P.fill(0, 0, W, H, Packed(B));
        else
            Diagonal(P, Direction == RzCommon::gdDiagonalUp, A, B, q);
        break;
    case RzCommon::gdHorizontalEnd:
    case RzCommon::gdHorizontalCenter: {
        const auto run = LinearRun(H, Direction == RzCommon::gdHorizontalCenter ? H / 2 : -1, A, B, q);
        for (int y = 0; y < H; ++y)
            P.fill(0, y, W, y + 1, run[static_cast<std::size_t>(y)]);
        break;
    }
    case RzCommon::gdVerticalEnd:
    case RzCommon::gdVerticalCenter: {
        const auto run = LinearRun(W, Direction == RzCommon::gdVerticalCenter ? W / 2 : -1, A, B, q);
        for (int x = 0; x < W; ++x)
            P.fill(x, 0, x + 1, H, run[static_cast<std::size_t>(x)]);
        break;
    }
    default: {
        if (A == B || W < 5 || H <= 4) {
            P.fill(0, 0, W, H, Packed(B));
            break;
        }
        int dx = 0, dy = 0;
        switch (Direction) {
        case RzCommon::gdHorizontalBox: dx = W >> 2; break;
        case RzCommon::gdVerticalBox: dy = H >> 2; break;
        case RzCommon::gdBigSquareBox: dx = W >> 2; dy = H >> 2; break;
        default: break;
        }
        BoxQuadrant(P, dx, dy, A, B, q);
        Mirror(P);
        break;
    }
    }
    ToBitmap(P, Bitmap);
}

void ShadeRect(TCanvas &Canvas, const TRect &R, TGradientDirection Direction, std::uint8_t Step, TColor A, TColor B)
{
    const int w = std::abs(R.Right - R.Left), h = std::abs(R.Bottom - R.Top);
    if (w == 0 || h == 0)
        return;
    TBitmap bmp;
    ShadeBitmap(bmp, w, h, Direction, Step, A, B);
    Canvas.Draw(R.Left, R.Top, &bmp);
}

void StretchTransparentBitmap(TCanvas &Canvas, TBitmap &Bitmap, const TRect &Dest, TColor TransparentColor,
                              const TRect &Source)
{
    const int w = Dest.Width(), h = Dest.Height();
    if (w <= 0 || h <= 0)
        return;
    TBitmap cell(w, h, Graphics::pf32bit);
    cell.Canvas().StretchBlt(0, 0, w, h, Bitmap.Canvas(), Source.Left, Source.Top, Source.Width(), Source.Height(),
                             GDI::SRCCOPY);
    const std::uint32_t key = Packed(Graphics::ColorToRGB(TransparentColor));
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const std::uint32_t *>(cell.ScanLine(y));
        int x = 0;
        while (x < w) {
            if ((row[x] & 0xFFFFFFu) == key) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < w && (row[end] & 0xFFFFFFu) != key)
                ++end;
            Canvas.BitBlt(x, y, end - x, 1, cell.Canvas(), x, y, GDI::SRCCOPY);
            x = end;
        }
    }
}

void FlipBitmapVertically(TBitmap &Bitmap)
{
    const int h = Bitmap.Height();
    const int bpl = Bitmap.BytesPerLine();
    std::vector<std::uint8_t> tmp(static_cast<std::size_t>(bpl));
    for (int i = 0; i < h / 2; ++i) {
        std::uint8_t *a = Bitmap.ScanLine(i), *b = Bitmap.ScanLine(h - 1 - i);
        std::memcpy(tmp.data(), a, tmp.size());
        std::memcpy(a, b, tmp.size());
        std::memcpy(b, tmp.data(), tmp.size());
    }
}

} // namespace RzGrafx
