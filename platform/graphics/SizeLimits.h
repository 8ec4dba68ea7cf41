// The one bound on sizes that come from files: a control's or form's size, a picture's
// declared size, a bitmap made to paint into, the rows and columns a filled figure walks.
// Whatever a file says, nothing allocates or walks more than this; checked before
// allocating.
#pragma once

#include <algorithm>
#include <cstdint>

namespace SizeLimits {

// Widest and highest surface in pixels (the platform's 16-bit coordinate range).
constexpr int MaxSide = 32767;
// Most pixels of one surface: 64 megapixels, 256 MB at 32 bits per pixel.
constexpr std::int64_t MaxPixels = std::int64_t(1) << 26;

constexpr bool Fits(std::int64_t Width, std::int64_t Height)
{
    return Width >= 0 && Height >= 0 && Width <= MaxSide && Height <= MaxSide && Width * Height <= MaxPixels;
}

// A size cut to the bound: each side to MaxSide, then the height so the area fits.
struct TExtent {
    int Width;
    int Height;
};
constexpr TExtent Clamped(std::int64_t Width, std::int64_t Height)
{
    const int w = int(std::clamp<std::int64_t>(Width, 0, MaxSide));
    int h = int(std::clamp<std::int64_t>(Height, 0, MaxSide));
    if (w > 0 && std::int64_t(w) * h > MaxPixels)
        h = int(MaxPixels / w);
    return {w, h};
}

// Rows and columns a figure's pixels are looked for in when no surface bounds them (a
// region): a surface of the largest size moved anywhere within one size of the origin.
constexpr int SpanLow = -MaxSide;
constexpr int SpanHigh = 2 * MaxSide;

} // namespace SizeLimits
