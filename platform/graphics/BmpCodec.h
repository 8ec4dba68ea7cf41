// Reading and writing Windows bitmap files of every depth, with bounds checks
// on every field: a truncated or lying file raises EInvalidGraphic.
#pragma once

#include "platform/graphics/SizeLimits.h"
#include "platform/graphics/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace BmpCodec {

// A device-independent bitmap in memory: rows top-down, each padded to 4 bytes.
struct TDib {
    int Width = 0;
    int Height = 0;
    int BitCount = 24;   // 1, 4, 8, 16, 24 or 32
    bool Rgb565 = false; // 16 bits: 5-6-5 instead of 5-5-5
    std::vector<TColor> Palette; // 0x00BBGGRR, up to 2^BitCount entries
    std::vector<std::uint8_t> Bits;
};

// Largest number of pixels a decoder accepts before allocating.
constexpr std::int64_t MaxPixels = std::int64_t(1) << 28;
// Largest number of pixels of a compressed picture (RLE bitmaps, JPEG): a few
// bytes of such a file can declare any size, so the size alone cannot be
// checked against the data; 64 megapixels bounds what a small file costs.
constexpr std::int64_t MaxCompressedPixels = SizeLimits::MaxPixels;

std::size_t Stride(int width, int bitCount);
// Decodes a whole file (starting with "BM"); uncompressed, RLE4, RLE8 and bit fields.
// Uncompressed rows must all be present, no side may pass SizeLimits::MaxSide and RLE
// pictures are limited to MaxCompressedPixels. Anything else raises EInvalidGraphic.
TDib Decode(const std::uint8_t *data, std::size_t size);
// Encodes with a 40-byte info header at 96 pixels per inch (bit fields for 5-6-5).
std::vector<std::uint8_t> Encode(const TDib &dib);

} // namespace BmpCodec
