// Outlines with smooth edges: the pen's colour is mixed into the pixels already on the
// canvas in proportion to how much of each pixel the stroke covers, instead of each
// pixel being either set or left. Only the outline is drawn (no fill), with the canvas's
// pen colour, width and style and inside its clip; the pen's mix mode does not apply,
// so callers keep XOR drawing on the ordinary primitives.
#pragma once

#include "platform/graphics/Graphics.h"

namespace SmoothPainter {
// Lines through the centres of the given pixels; Closed joins the last to the first.
void Polyline(TCanvas &Canvas, const TPoint *Points, int Count, bool Closed);
// The outline of the ellipse that the canvas's Ellipse fills for the same corners.
void Ellipse(TCanvas &Canvas, int X1, int Y1, int X2, int Y2);
// Part of that outline: from StartDegrees (0 pointing right, counter-clockwise on the
// screen) over SweepDegrees (positive: counter-clockwise).
void Arc(TCanvas &Canvas, int X1, int Y1, int X2, int Y2, double StartDegrees, double SweepDegrees);
// A rounded rectangle's outline, with the canvas's RoundRect corners.
void RoundRect(TCanvas &Canvas, int X1, int Y1, int X2, int Y2, int CornerW, int CornerH);
} // namespace SmoothPainter
