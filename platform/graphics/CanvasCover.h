// Finding drawings that later ones paint over. A drawing of many small figures (the markers
// of a chart of a million points on a page of a few hundred thousand pixels) mostly paints
// pixels that figures drawn after it paint again. Walking the figures from the last to the
// first, a canvas keeps a cover: the pixels that the figures met so far paint in a colour of
// their own whatever lies below them, and those no figure in the clip can show on (beyond
// the surface or the clip). A figure whose every pixel lies in the cover shows nothing of
// itself in the finished picture and need not be drawn.
#pragma once

#include "platform/graphics/Graphics.h"

#include <functional>

namespace CanvasCover {

// Starts a cover on the canvas's surface, in its current clip: pixels beyond the surface or
// the clip are covered, the others not. False (nothing started) when the canvas has no
// surface of known size or one too large to keep a cover of.
bool Begin(TCanvas &Canvas);
// Ends the cover begun on the canvas, if any.
void End(TCanvas &Canvas);

// Whether every pixel of a rectangle (logical units, right and bottom excluded) is covered.
// False without a cover, or while the canvas draws in another clip than the cover's.
bool Covers(TCanvas &Canvas, const TRect &R);

// Whether every pixel within a pixel of the convex hull of some points (logical units, at most
// MostHullPoints) is covered: every pixel that polygons with those corners and lines between
// them, of pens a pixel wide, can touch. False without a cover, for more points, or while
// the canvas draws in another clip than the cover's.
constexpr int MostHullPoints = 16;
bool CoversHull(TCanvas &Canvas, const TPoint *Points, int Count);

// Whether the canvas paints onto pixels, where drawing a figure costs about what recording
// it does; on a surface that keeps shapes (a recording, a PDF page) drawing costs far more.
bool PaintsPixels(TCanvas &Canvas);

// Runs Draw with the canvas painting nothing, and tells whether anything it would paint
// shows: whether it touches a pixel not covered. If so, every solid fill and every pen pixel
// copied onto the surface that it would paint is added to the cover; what would mix with
// the pixels below (patterns, mixing pens) adds nothing, and a drawing not made of rows or
// runs of pixels (pictures, text, wide pens) is taken to show and adds nothing. The pen
// position and the place in a dash pattern are as before afterwards. Without a cover, Draw
// is not run and the answer is true.
bool Record(TCanvas &Canvas, const std::function<void()> &Draw);

} // namespace CanvasCover
