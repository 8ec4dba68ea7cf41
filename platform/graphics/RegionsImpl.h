// Qt side of regions and the pixel-coverage helpers shared by regions and the
// canvas. Included only by the graphics library's own sources.
#pragma once

#include "platform/graphics/Regions.h"
#include "platform/graphics/SizeLimits.h"

#include <QRegion>
#include <vector>

struct TRegion::Impl {
    QRegion region;
};

// One row of covered pixels, x1..x2 inclusive.
struct Span {
    int y;
    int x1;
    int x2;
};

// The rows top..bottom-1 and columns left..right-1 a figure's pixels are looked for in: a
// figure of any size costs no more than the surface it lands on. Without a surface, the
// shared bound.
struct SpanClip {
    int top = SizeLimits::SpanLow, bottom = SizeLimits::SpanHigh;
    int left = SizeLimits::SpanLow, right = SizeLimits::SpanHigh;
};

// Pixels of a rounded rectangle (an ellipse when the corners are the whole box),
// right and bottom edges excluded; rows in ascending order, one span per row.
std::vector<Span> RoundRectSpans(int left, int top, int right, int bottom, int cornerW, int cornerH,
                                 const SpanClip &clip = {});
// Pixels whose centre lies inside the polygon, by the even-odd or the winding rule.
std::vector<Span> PolygonSpans(const TPoint *points, int count, bool winding, const SpanClip &clip = {});
QRegion RegionFromSpans(const std::vector<Span> &spans);
