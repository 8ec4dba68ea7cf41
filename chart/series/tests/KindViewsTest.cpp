// What a user sees of the specialised kinds in the three views a chart offers (2D,
// orthogonal 3D and rotated 3D), with the legend shown and two series whose colours nobody
// set, each filled with the kind's own sample values; the 2D iso-surface on its plot; a pie
// setting up the 3D view it is meant to be seen in. Pictures are kept in "chart-views".
#include "chart/engine/TeeConst.h"
#include "chart/engine/tests/ChartViewChecks.h"
#include "chart/series/ErrorBar.h"
#include "chart/series/TeeBoxPlot.h"
#include "chart/series/TeeDonut.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/series/TeeSurfa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace chartviews;

namespace {

// The kinds this library adds to the engine's own, in gallery order: those of the pages
// beyond the standard one (the engine's and the editor's kinds are all on that page).
std::vector<std::string> KindViewsSpecialisedKinds()
{
    TeeSeriesKinds::Register();
    std::vector<std::string> kinds;
    const TTeeSeriesTypes &types = Chart::SeriesTypesList();
    for (int i = 0; i < types.Count(); ++i) {
        const TTeeSeriesType *t = types.GetSeriesType(i);
        if (!t->SeriesClass || t->FunctionClass || !t->GalleryPage || *t->GalleryPage == TeeConst::TeeMsg_GalleryStandard)
            continue;
        const std::string name = t->SeriesClass.Name();
        if (std::find(kinds.begin(), kinds.end(), name) == kinds.end())
            kinds.push_back(name);
    }
    return kinds;
}

// Whether the legend's symbols show the series' colours: not for kinds whose legend lists
// something else (palette levels, values, the gauge's own parts), nor for a box plot,
// whose symbol is its box, white whatever the series' colour (its outliers carry it), nor
// for a palette kind under its colour range, whose symbol shows that range (its own test
// probes it). Nor for a series coloured point by point, which has no colour of its own and
// no symbol as a series, nor for the error and high-low kinds, whose symbols are their
// whiskers and lines across the box, drawn in their own pens.
bool KindViewsLegendListsSeries(TChart &chart)
{
    if (dynamic_cast<TCustomBoxSeries *>(chart.SeriesAt(0)))
        return false;
    if (chart.SeriesAt(0)->ColorEachPoint())
        return false;
    if (dynamic_cast<TCustomErrorSeries *>(chart.SeriesAt(0)) || dynamic_cast<TBaseHighLowSeries *>(chart.SeriesAt(0)))
        return false;
    if (auto *palette = dynamic_cast<TCustom3DPaletteSeries *>(chart.SeriesAt(0)); palette && palette->UseColorRange())
        return false;
    return chart.Legend()->ResolvedStyle() == Chart::lsSeries &&
           chart.Legend()->Items().size() == std::size_t(chart.SeriesCount());
}

} // namespace

TEST(KindViews, EverySpecialisedKindInEveryViewWithTheLegendShown)
{
    const std::vector<std::string> kinds = KindViewsSpecialisedKinds();
    ASSERT_GT(kinds.size(), 30u);
    for (const std::string &kind : kinds) {
        ExpectSeriesTellableApart(kind, KindViewsLegendListsSeries);
        ExpectRotatedWalls(kind);
    }
}

// Flat, an iso-surface lays its cells out by X and Z: the vertical axis spans the Z values
// (not the values, which decide the bands), and the middle of every cell shows one of the
// palette's colours inside the plot.
TEST(KindViews, FlatIsoSurfaceLiesOnItsPlot)
{
    TeeSeriesKinds::Register();
    TChart chart(nullptr);
    chart.SetView3D(false);
    chart.Legend()->SetVisible(false);
    auto *s = chart.AddSeriesOfClass<TIsoSurfaceSeries>();
    s->BandPen()->SetVisible(false);
    for (int z = 0; z < 4; ++z)
        for (int x = 0; x < 4; ++x)
            s->AddXYZ(x, 100 + 50 * x + 30 * z, 10 + z);
    TBitmap bitmap(240, 180);
    Draw(chart, bitmap, "isosurface-2d");
    EXPECT_EQ(chart.LeftAxis()->Minimum(), 10);
    EXPECT_EQ(chart.LeftAxis()->Maximum(), 13);
    std::set<TColor> bands;
    for (const TTeePaletteEntry &e : s->Palette())
        bands.insert(e.Color);
    ASSERT_FALSE(bands.empty());
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x) {
            const TPoint p(chart.BottomAxis()->CalcXPixel(x + 0.5), chart.LeftAxis()->CalcYPixel(10 + z + 0.5));
            ASSERT_TRUE(TeCanvas::PointInRect(chart.ChartRect, p)) << x << "," << z;
            EXPECT_TRUE(bands.count(PixelOf(bitmap, p))) << "cell " << x << "," << z;
        }
}
