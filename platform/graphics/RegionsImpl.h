// Qt side of regions and the pixel-coverage helpers shared by regions and the
// canvas. Included only by the graphics library's own sources.
#pragma once

#include "platform/graphics/Regions.h"
#include "platform/graphics/SizeLimits.h"

#include <QRect>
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

namespace GraphicsImpl {

// Angle of a point seen from a centre, counter-clockwise with y up, in [0, 2pi].
double AngleOf(double cx, double cy, double x, double y);

// What a pie or a chord keeps of the pixels of the ellipse in a box: a pie those whose
// centre lies within the sweep from the first ray counter-clockwise to the second, a chord
// those on the side of the line between the rays' points on the ellipse where the arc
// between them lies.
struct EllipseCut {
    bool chord = false;
    double cx = 0, cy = 0, rx = 0, ry = 0;
    double a1 = 0, sweep = 0; // radians; a ray to itself sweeps the whole turn
    double e1x = 0, e1y = 0, e2x = 0, e2y = 0, midSide = 0;

    // The cut of the ellipse in the box (its pixels, edges included) by the rays from its
    // centre through the two points.
    static EllipseCut Of(bool chord, const QRect &box, int x3, int y3, int x4, int y4);
    bool inSweep(double angle) const;
    double side(double x, double y) const;
    bool keeps(double px, double py) const;
};

// The pixels of the ellipse in the box that a cut keeps, as ascending rows of runs: the
// work is that of the rows the cut can reach, not of the whole ellipse.
std::vector<Span> EllipseCutSpans(const EllipseCut &cut, const QRect &box, const SpanClip &clip = {});

// Splits a figure given as ascending rows of runs (none touching another) into its outline,
// the pixels with a 4-neighbour outside, and its inside.
void SplitOutline(const std::vector<Span> &spans, std::vector<Span> &outline, std::vector<Span> &inside);

} // namespace GraphicsImpl
