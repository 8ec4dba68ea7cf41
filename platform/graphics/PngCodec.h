// PNG files of bitmaps, written by the toolkit's image writer.
#pragma once

#include "platform/graphics/Graphics.h"

#include <cstdint>
#include <vector>

namespace PngCodec {
// The bitmap's pixels as a PNG file; EInvalidGraphicOperation for an empty bitmap.
std::vector<std::uint8_t> Encode(const TBitmap &Bitmap);
} // namespace PngCodec
