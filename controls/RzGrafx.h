// Gradient fills and bitmap routines of the control library: a rectangle shaded from one
// colour to another in one of the ten gradient patterns, the transparent copy of a bitmap
// cell and the vertical flip of a bitmap. (A transparent control needs no copy of its
// parent's background: the parent shows through wherever the control does not paint.)
#pragma once

#include "controls/RzCommon.h"
#include "platform/graphics/Types.h"

#include <cstdint>

class TCanvas;
class TBitmap;

namespace RzGrafx {

// Fills R shaded from A to B (see the direction table of each pattern: A lands at the
// bottom, right, centre or the far corner, B at the opposite edges). Step is the band
// granularity; every caller of the library passes 1. Drawn off-screen and copied in one
// operation; an empty rectangle draws nothing.
void ShadeRect(TCanvas &Canvas, const TRect &R, RzCommon::TGradientDirection Direction, std::uint8_t Step,
               TColor A, TColor B);

// The gradient picture alone: a W x H bitmap holding the shading ShadeRect copies.
void ShadeBitmap(TBitmap &Bitmap, int W, int H, RzCommon::TGradientDirection Direction, std::uint8_t Step, TColor A,
                 TColor B);

// Copies the Source cell of Bitmap, stretched to Dest's size, onto Canvas at (0, 0);
// pixels of TransparentColor leave the canvas unchanged.
void StretchTransparentBitmap(TCanvas &Canvas, TBitmap &Bitmap, const TRect &Dest, TColor TransparentColor,
                              const TRect &Source);

// Row i becomes row H - 1 - i.
void FlipBitmapVertically(TBitmap &Bitmap);

} // namespace RzGrafx
