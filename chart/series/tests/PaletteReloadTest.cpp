// Palettes made from a stored chart: a chart saved with palette settings under colour
// ranges, opened again, shows the palette legend over the values of its data (the
// settings are read before the points, so a palette made as they are read spreads over
// nothing); a polar grid opened again draws as it did; and a palette series listed as a
// series in the legend shows its colour range in a frame.
#include "chart/editor/TeeStore.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/tests/ChartViewChecks.h"
#include "chart/series/TeePolarGrid.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/series/TeeSurfa.h"
#include "chart/series/TeeTriSurface.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace chartviews;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes SavedChart(TCustomChart &Chart)
{
    TMemoryStream s;
    TeeStore::WriteChartStream(&Chart, s, true, true);
    return s.TakeBytes();
}

void LoadChart(TCustomChart &Chart, const Bytes &B)
{
    TMemoryStream s(B);
    TeeStore::ReadChartStream(&Chart, s, [](TReader &, const std::string &m) {
        ADD_FAILURE() << m;
        return true;
    });
}

struct PaletteKind {
    const char *name;
    std::function<TCustom3DPaletteSeries *(TChart &)> add;
};

struct PaletteSetting {
    const char *name;
    std::function<void(TCustom3DPaletteSeries &)> set;
    std::vector<std::string> legend; // the palette's values, highest first
};

using PaletteCase = std::tuple<PaletteKind, PaletteSetting>;

const PaletteKind kPaletteKinds[] = {
    {"Surface", [](TChart &c) -> TCustom3DPaletteSeries * { return static_cast<TSurfaceSeries *>(Chart::CreateNewSeries(&c, &c, TeeClassOf<TSurfaceSeries>())); }},
    {"Tower", [](TChart &c) -> TCustom3DPaletteSeries * { return static_cast<TTowerSeries *>(Chart::CreateNewSeries(&c, &c, TeeClassOf<TTowerSeries>())); }},
    {"ColorGrid", [](TChart &c) -> TCustom3DPaletteSeries * { return static_cast<TColorGridSeries *>(Chart::CreateNewSeries(&c, &c, TeeClassOf<TColorGridSeries>())); }},
    {"TriSurface", [](TChart &c) -> TCustom3DPaletteSeries * { return static_cast<TTriSurfaceSeries *>(Chart::CreateNewSeries(&c, &c, TeeClassOf<TTriSurfaceSeries>())); }},
};

// The data run from 0 to 8, so the entries are n evenly spaced values from the lowest one,
// or from PaletteMin, PaletteStep apart.
const PaletteSetting kPaletteSettings[] = {
    {"PaletteSteps", [](TCustom3DPaletteSeries &s) { s.SetPaletteSteps(5); }, {"8", "6", "4", "2", "0"}},
    {"PaletteStep",
     [](TCustom3DPaletteSeries &s) {
         s.SetPaletteSteps(4);
         s.SetPaletteStep(2.5);
     },
     {"7.5", "5", "2.5", "0"}},
    {"PaletteMin",
     [](TCustom3DPaletteSeries &s) {
         s.SetPaletteSteps(5);
         s.SetPaletteMin(-4);
         s.SetUsePaletteMin(true);
     },
     {"4", "2", "0", "-2", "-4"}},
};

class PaletteOfAStoredChart : public testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteOfAStoredChart, SpreadsOverTheDataReadAfterIt)
{
    TeeSeriesKinds::Register();
    const auto &[kind, setting] = GetParam();
    TChart chart(nullptr);
    TCustom3DPaletteSeries *s = kind.add(chart);
    s->SetName("Series1");
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x)
            s->AddXYZ(x, x + 3 * z, z);
    setting.set(*s);
    ASSERT_TRUE(s->UseColorRange());

    TChart loaded(nullptr);
    loaded.SetBounds(0, 0, 400, 300);
    LoadChart(loaded, SavedChart(chart));
    ASSERT_EQ(loaded.SeriesCount(), 1);
    auto *back = dynamic_cast<TCustom3DPaletteSeries *>(loaded.SeriesAt(0));
    ASSERT_TRUE(back);
    TBitmap picture(400, 300);
    ChartSample::Render(loaded, picture);

    std::vector<std::string> legend;
    for (int i = 0; i < back->LegendItemCount(); ++i)
        legend.push_back(back->LegendItemText(i, TeEngine::ltsPlain));
    EXPECT_EQ(legend, setting.legend);
    // under the colour range the highest value takes the start colour, the lowest the end
    // colour (and a value below the data's lowest the end colour too)
    ASSERT_FALSE(legend.empty());
    EXPECT_EQ(back->LegendItemColor(0), back->RangeColor(std::stod(legend.front()) / 8));
    EXPECT_EQ(back->LegendItemColor(back->LegendItemCount() - 1), back->EndColor());
}

INSTANTIATE_TEST_SUITE_P(RangeColouring, PaletteOfAStoredChart,
                         testing::Combine(testing::ValuesIn(kPaletteKinds), testing::ValuesIn(kPaletteSettings)),
                         [](const testing::TestParamInfo<PaletteCase> &i) {
                             return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
                         });

// A palette made by the program before it adds the points is made again over them.
TEST(PaletteBeforeThePoints, IsMadeAgainOverThem)
{
    TeeSeriesKinds::Register();
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 400, 300);
    auto *s = chart.AddSeriesOfClass<TSurfaceSeries>();
    s->SetPaletteSteps(3);
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x)
            s->AddXYZ(x, x + 3 * z, z);
    TBitmap picture(400, 300);
    ChartSample::Render(chart, picture);
    ASSERT_EQ(s->LegendItemCount(), 3);
    EXPECT_EQ(s->LegendItemText(0, TeEngine::ltsPlain), "8");
    EXPECT_EQ(s->LegendItemText(1, TeEngine::ltsPlain), "4");
    EXPECT_EQ(s->LegendItemText(2, TeEngine::ltsPlain), "0");
}

// A polar grid saved and opened again looks as it did: its palette is made from the cells.
TEST(PolarGridReopened, DrawsAsItDidWithThePaletteOfItsCells)
{
    TeeSeriesKinds::Register();
    const auto chart = ChartSample::MakeFromSamples("TPolarGridSeries", false);
    chart->SetBounds(0, 0, 400, 300);
    TBitmap first(400, 300);
    ChartSample::Render(*chart, first);

    TChart loaded(nullptr);
    loaded.SetBounds(0, 0, 400, 300);
    LoadChart(loaded, SavedChart(*chart));
    TBitmap again(400, 300);
    ChartSample::Render(loaded, again);
    int differ = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            differ += PixelOf(first, TPoint(x, y)) != PixelOf(again, TPoint(x, y));
    EXPECT_EQ(differ, 0);

    auto *grid = dynamic_cast<TPolarGridSeries *>(loaded.SeriesAt(0));
    ASSERT_TRUE(grid);
    TChartValueList *cells = grid->CellValues();
    ASSERT_GT(grid->LegendItemCount(), 1);
    // the items run from the highest cell value down to the lowest
    EXPECT_EQ(grid->LegendItemText(0, TeEngine::ltsPlain), grid->ValueText(cells->HighestValue()));
    EXPECT_EQ(grid->LegendItemText(grid->LegendItemCount() - 1, TeEngine::ltsPlain),
              grid->ValueText(cells->LowestValue()));
}

// Two surfaces listed as series: each symbol is a frame filled with its colour range, the
// highest values' start colour at the top, the end colour at the bottom.
TEST(PaletteSeriesSymbol, IsItsColourRangeInAFrame)
{
    TeeSeriesKinds::Register();
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 400, 300);
    chart.Legend()->SetLegendStyle(Chart::lsSeries);
    const TColor starts[] = {clBlue, clRed}, ends[] = {clYellow, clAqua};
    for (int k = 0; k < 2; ++k) {
        auto *s = chart.AddSeriesOfClass<TSurfaceSeries>();
        for (int z = 0; z < 3; ++z)
            for (int x = 0; x < 3; ++x)
                s->AddXYZ(x, x + z, z);
        s->SetStartColor(starts[k]);
        s->SetEndColor(ends[k]);
    }
    TBitmap picture(400, 300);
    ChartSample::Render(chart, picture);
    const auto &items = chart.Legend()->Items();
    ASSERT_EQ(items.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        const TRect r = items[std::size_t(k)].SymbolRect;
        ASSERT_GT(r.Bottom - r.Top, 5) << k;
        const int xm = (r.Left + r.Right) / 2;
        const TColor top = PixelOf(picture, TPoint(xm, r.Top + 1)), bottom = PixelOf(picture, TPoint(xm, r.Bottom - 2));
        EXPECT_LT(ChannelDistance(top, starts[k]), ChannelDistance(top, ends[k])) << k << " top " << std::hex << top;
        EXPECT_LT(ChannelDistance(bottom, ends[k]), ChannelDistance(bottom, starts[k]))
            << k << " bottom " << std::hex << bottom;
        EXPECT_GT(ChannelDistance(top, bottom), 128) << k << ": one colour from top to bottom";
    }
}

} // namespace
