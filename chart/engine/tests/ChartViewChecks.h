// Checks of what a user sees of a series kind in the three views a chart offers (2D,
// orthogonal 3D and rotated 3D), with the legend shown and two series whose colours
// nobody set. The pictures are kept in "chart-views" (ScratchFiles::Kept).
#pragma once

#include "chart/engine/ChartSample.h"
#include "chart/engine/Series.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/tests/ScratchFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace chartviews {

inline TColor PixelOf(const TBitmap &b, TPoint p)
{
    if (p.X < 0 || p.Y < 0 || p.X >= b.Width() || p.Y >= b.Height())
        return clNone;
    const std::uint8_t *row = const_cast<TBitmap &>(b).ScanLine(p.Y) + 3 * p.X;
    return RGB(row[2], row[1], row[0]);
}

inline int ChannelDistance(TColor a, TColor b)
{
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

// The colours of a rectangle's pixels, an inset border left out.
inline std::set<TColor> ColoursIn(const TBitmap &b, const TRect &r, int inset)
{
    std::set<TColor> out;
    for (int y = r.Top + inset; y < r.Bottom - inset; ++y)
        for (int x = r.Left + inset; x < r.Right - inset; ++x)
            out.insert(PixelOf(b, TPoint(x, y)));
    return out;
}

inline std::string HexColours(const std::set<TColor> &colours)
{
    std::ostringstream s;
    s << std::hex;
    for (TColor c : colours)
        s << " " << c;
    return s.str();
}

// A grey, white or black: what a monochrome drawing may show.
inline bool Colourless(TColor c) { return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c); }

enum class View { Flat, Orthogonal, Rotated };
inline const char *ViewName(View v) { return v == View::Flat ? "2d" : v == View::Orthogonal ? "ortho" : "rotated"; }

inline void SetView(TChart &chart, View v)
{
    chart.SetView3D(v != View::Flat);
    chart.View3DOptions()->SetOrthogonal(v != View::Rotated);
}

// The projection the chart drew with, whether or not the canvas still projects after the
// drawing: the probes must land where the picture should have its parts.
inline TPoint Projected(TChart &chart, int x, int y, int z)
{
    auto &c = dynamic_cast<TTeeCanvas3D &>(chart.Canvas());
    TRestore<bool> draw3D(c.Draw3D);
    c.Draw3D = chart.View3D();
    return c.ProjectPoint(x, y, z);
}

inline void Draw(TChart &chart, TBitmap &bitmap, const std::string &name)
{
    ChartSample::Render(chart, bitmap);
    bitmap.SaveToPngFile(ScratchFiles::Kept("chart-views/" + name + ".png"));
}

inline const TColor backWallColor = RGB(250, 250, 200);

// A sample chart of the kind in the view, its marks hidden (their boxes would cover the
// probed pixels), the legend listing the series and the back wall in a colour of its own.
inline std::unique_ptr<TChart> ViewOf(const std::string &kind, View v)
{
    auto chart = ChartSample::MakeFromSamples(kind, v != View::Flat);
    SetView(*chart, v);
    for (int i = 0; i < chart->SeriesCount(); ++i)
        chart->SeriesAt(i)->Marks.SetVisible(false);
    chart->Legend()->SetVisible(true);
    chart->BackWall()->Brush()->SetStyle(Graphics::bsSolid);
    chart->BackWall()->SetColor(backWallColor);
    chart->BackWall()->SetTransparent(false);
    return chart;
}

// Two series added without colours get two palette colours, and each legend symbol shows
// its series' colour, in every view: the legend is drawn before the series. A kind whose
// legend may list something else (palette levels, values, a gauge's parts) says by
// LegendListsSeries when its symbols are the series' own; without it they always are.
inline void ExpectSeriesTellableApart(const std::string &kind, bool (*LegendListsSeries)(TChart &) = nullptr)
{
    for (View v : {View::Flat, View::Orthogonal, View::Rotated}) {
        SCOPED_TRACE(kind + " " + ViewName(v));
        auto chart = ViewOf(kind, v);
        TBitmap bitmap(240, 180);
        Draw(*chart, bitmap, kind + "-" + ViewName(v));
        if (chart->SeriesCount() < 2)
            continue; // a pie alone: its legend lists slices
        TChartSeries *a = chart->SeriesAt(0), *b = chart->SeriesAt(1);
        EXPECT_EQ(a->StoredSeriesColor(), clDefault);
        EXPECT_EQ(b->StoredSeriesColor(), clDefault);
        EXPECT_NE(a->SeriesColor(), b->SeriesColor());
        if (LegendListsSeries && !LegendListsSeries(*chart))
            continue;
        const auto &items = chart->Legend()->Items();
        ASSERT_EQ(items.size(), std::size_t(chart->SeriesCount()));
        for (int k = 0; k < 2; ++k) {
            const TRect r = items[std::size_t(k)].SymbolRect;
            EXPECT_EQ(PixelOf(bitmap, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)),
                      chart->SeriesAt(k)->SeriesColor())
                << "legend symbol " << k;
        }
    }
}

// With the legend shown, a rotated 3D chart still draws its back wall rotated: the wall's
// frame lies where the chart's projection puts its top and right edges, not where a flat
// chart has them. The series stand in front of the wall and may hide parts of its frame
// (bars reaching the top, a colour grid covering the plot), so the frame is looked for
// along the whole of each edge.
inline void ExpectRotatedWalls(const std::string &kind)
{
    auto chart = ViewOf(kind, View::Rotated);
    if (!chart->SeriesAt(0)->DrawsOnAxes())
        return; // no walls around a pie
    SCOPED_TRACE(kind);
    chart->BackWall()->Pen()->SetColor(RGB(255, 0, 255));
    chart->BackWall()->Pen()->SetWidth(1);
    TBitmap bitmap(240, 180);
    Draw(*chart, bitmap, kind + "-rotated-walls");
    const TRect r = chart->ChartRect;
    const int z = chart->Width3D;
    const TPoint middleTop = Projected(*chart, (r.Left + r.Right) / 2, r.Top, z);
    ASSERT_NE(middleTop, TPoint((r.Left + r.Right) / 2, r.Top)) << "the view is rotated";
    auto nearFrame = [&](TPoint p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (PixelOf(bitmap, TPoint(p.X + dx, p.Y + dy)) == RGB(255, 0, 255))
                    return true;
        return false;
    };
    // Probes an eighth of the edge apart, the corners left out (other walls meet there).
    bool shown = false;
    std::string probed;
    for (int k = 1; k < 8 && !shown; ++k) {
        const TPoint top = Projected(*chart, r.Left + (r.Right - r.Left) * k / 8, r.Top, z);
        const TPoint right = Projected(*chart, r.Right, r.Top + (r.Bottom - r.Top) * k / 8, z);
        shown = nearFrame(top) || nearFrame(right);
        probed += " " + std::to_string(top.X) + "," + std::to_string(top.Y) + " " + std::to_string(right.X) + "," +
                  std::to_string(right.Y);
    }
    EXPECT_TRUE(shown) << "no frame at the rotated edges:" << probed;
}

} // namespace chartviews
