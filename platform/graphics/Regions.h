// Regions in device pixels: a set of pixels built from rectangles, rounded
// rectangles, ellipses and polygons, combined with AND, OR, XOR and DIFF.
#pragma once

#include "platform/graphics/Types.h"

#include <memory>

namespace Regions {
enum TRegionCombine { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
} // namespace Regions
using Regions::TRegionCombine;

class TRegion {
public:
    TRegion(); // empty
    ~TRegion();
    TRegion(const TRegion &other);
    TRegion &operator=(const TRegion &other);

    // Right and bottom edges are excluded, as for the figures.
    static TRegion CreateRect(int left, int top, int right, int bottom);
    static TRegion CreateRect(const TRect &r) { return CreateRect(r.Left, r.Top, r.Right, r.Bottom); }
    static TRegion CreateRoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH);
    static TRegion CreateEllipse(int left, int top, int right, int bottom);
    // fillMode: 1 alternate (even-odd), 2 winding.
    static TRegion CreatePolygon(const TPoint *points, int count, int fillMode);

    // Sets this region to a op b; returns 1 empty, 2 one rectangle, 3 more.
    int Combine(const TRegion &a, const TRegion &b, TRegionCombine mode);
    bool Contains(int x, int y) const;
    bool IsEmpty() const;
    TRect Bounds() const;
    int Kind() const;
    void Offset(int dx, int dy);
    bool operator==(const TRegion &other) const;

    struct Impl;
    Impl &Data() const { return *d_; }

private:
    std::unique_ptr<Impl> d_;
};
