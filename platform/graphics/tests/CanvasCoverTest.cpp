// Covers of pixels painted over: whether the pixels within a pixel of a hull of points are all
// covered, checked against drawing the figures through those points into the cover.
#include "platform/graphics/CanvasCover.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A canvas of 64 x 48 pixels covered where a solid rectangle was drawn into its cover.
struct CoveredCanvas {
    TBitmap picture{64, 48, Graphics::pf24bit};
    TCanvas &canvas = picture.Canvas();
    CoveredCanvas()
    {
        canvas.Pen().SetColor(clBlack);
        canvas.Brush().SetColor(clRed);
        canvas.Brush().SetStyle(Graphics::bsSolid);
        CanvasCover::Begin(canvas);
    }
    ~CoveredCanvas() { CanvasCover::End(canvas); }
    void Cover(const TRect &R)
    {
        CanvasCover::Record(canvas, [&] { canvas.Rectangle(R.Left, R.Top, R.Right, R.Bottom); });
    }
};

} // namespace

// The pixels within a pixel of the hull, not only those it holds: one further than that
// beyond the covered rectangle is not covered, and the hull is not either.
TEST(CanvasCover, HullIsCoveredWhenThePixelsWithinAPixelOfItAre)
{
    CoveredCanvas c;
    c.Cover(TRect(10, 10, 30, 30)); // the pen's pixels from 10 to 29
    const auto covered = [&](std::vector<TPoint> points) {
        return CanvasCover::CoversHull(c.canvas, points.data(), int(points.size()));
    };
    EXPECT_TRUE(covered({{20, 20}}));
    EXPECT_TRUE(covered({{11, 11}, {28, 28}}));
    EXPECT_TRUE(covered({{11, 28}, {28, 28}, {20, 11}}));
    EXPECT_FALSE(covered({{29, 20}}));
    EXPECT_FALSE(covered({{20, 10}}));
    EXPECT_FALSE(covered({{11, 11}, {29, 28}}));
    // a thin sliver of a triangle whose long side runs one pixel from the edge
    EXPECT_TRUE(covered({{11, 11}, {28, 11}, {28, 12}}));
    EXPECT_FALSE(covered({{11, 10}, {28, 11}, {28, 12}}));
    // beyond the surface nothing shows
    EXPECT_TRUE(covered({{-50, -50}, {-40, -45}}));
}

// Polygons and lines a pixel wide drawn through points whose hull is covered show nothing,
// as drawing them into the cover finds, wherever the covered pixels lie.
TEST(CanvasCover, FiguresWithinACoveredHullShowNothing)
{
    CoveredCanvas c;
    std::uint32_t seed = 2024u;
    const auto next = [&seed](int Below) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(Below));
    };
    for (int i = 0; i < 40; ++i) {
        const int x = next(60), y = next(44);
        c.Cover(TRect(x, y, x + 3 + next(12), y + 3 + next(10)));
    }
    int hullsCovered = 0;
    for (int i = 0; i < 4000; ++i) {
        std::vector<TPoint> points;
        const int x = next(70) - 3, y = next(54) - 3, count = 1 + next(5);
        for (int k = 0; k < count; ++k)
            points.emplace_back(x + next(9), y + next(9));
        if (!CanvasCover::CoversHull(c.canvas, points.data(), count))
            continue;
        ++hullsCovered;
        const bool shows = CanvasCover::Record(c.canvas, [&] {
            if (count >= 3)
                c.canvas.Polygon(points.data(), count);
            c.canvas.MoveTo(points[0].X, points[0].Y);
            for (const TPoint &p : points)
                c.canvas.LineTo(p.X, p.Y);
            c.canvas.LineTo(points[0].X, points[0].Y);
        });
        EXPECT_FALSE(shows) << "figure " << i << " through " << count << " points from " << points[0].X << ","
                            << points[0].Y;
    }
    EXPECT_GT(hullsCovered, 100) << "some hulls lie within the cover";
}
