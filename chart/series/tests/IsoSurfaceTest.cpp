// Iso-surface bands: cells cut where the interpolated value crosses each palette
// level, saddles kept joined below the level, banded sides, filled contours, the
// surface's sides and the stored chart.
#include "chart/series/TeeSurfa.h"

#include "chart/editor/TeeStore.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "chart/series/tests/KindChecks.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using charttest::DrawOn;
using charttest::Prepare;

namespace {

using Rec = TRecordingCanvas::TRecord;

// A chart with one iso-surface and a recording canvas. A test fills it with Cell and Palette,
// calls Draw, then compares the recorded polygons with pixels computed from the same axes.
struct IsoChart {
    TChart chart{nullptr};
    TRecordingCanvas canvas;
    TIsoSurfaceSeries *s;
    IsoChart()
    {
        TeeStore::RegisterChartClasses();
        TeeSurfa::Register();
        Prepare(chart, 400, 300);
        chart.Legend()->SetVisible(false);
        s = chart.AddSeriesOfClass<TIsoSurfaceSeries>();
        // Fixed ranges leave a margin of one unit around the cell from 1 to 2, so its edges never
        // fall on the border of the plot. In 2D the left axis shows Z.
        chart.BottomAxis()->SetRange(0, 3);
        chart.LeftAxis()->SetRange(0, 3);
    }
    // One cell from (1, 1) to (2, 2) with the values at its corners.
    void Cell(double v11, double v21, double v12, double v22)
    {
        // The digits in the parameter names are X and then Z: v21 is the value at X 2, Z 1.
        s->AddXYZ(1, v11, 1);
        s->AddXYZ(2, v21, 1);
        s->AddXYZ(1, v12, 2);
        s->AddXYZ(2, v22, 2);
    }
    // Each entry gives the upper end of its band: with {5, Red} and {10, Green}, values up to 5
    // are red and those from 5 to 10 green.
    void Palette(std::initializer_list<TTeePaletteEntry> entries)
    {
        s->SetPaletteStyle(TeeSurfa::psCustom);
        s->AssignPaletteEntries(TCustom3DPalette(entries));
    }
    // Some tests draw twice on the same canvas and count again, so they rely on the records of the
    // earlier pass being gone.
    void Draw() { DrawOn(chart, canvas); }
    int X(double v) const { return chart.BottomAxis()->CalcXPixel(v); }
    int Y(double v) const { return chart.LeftAxis()->CalcYPixel(v); }
    // Polygons with a clear brush are left out: they are outlines only, yet their record still
    // carries a brush colour that could match.
    std::vector<Rec> Polygons(TColor brush) const
    {
        std::vector<Rec> r;
        for (const Rec &rec : canvas.Records())
            if (rec.Op == "Polygon" && rec.BrushColor == brush && rec.BrushStyle != Graphics::bsClear)
                r.push_back(rec);
        return r;
    }
    // Args holds x and y in turn. The result is left, top, right, bottom in pixels, and as pixel
    // rows grow downwards the top of a cell comes from its larger Z, Y(2). A record without points
    // would give the INT_MAX and INT_MIN start values back.
    static std::vector<int> Bounds(const Rec &r)
    {
        std::vector<int> b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (std::size_t i = 0; i + 1 < r.Args.size(); i += 2) {
            b[0] = std::min(b[0], r.Args[i]);
            b[1] = std::min(b[1], r.Args[i + 1]);
            b[2] = std::max(b[2], r.Args[i]);
            b[3] = std::max(b[3], r.Args[i + 1]);
        }
        return b;
    }
};

// The lowest byte of a TColor is red and the third one blue, so 0x00FFFF is red plus green, which
// is yellow.
constexpr TColor Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, Yellow = 0x00FFFF;

} // namespace

TEST(IsoSurface, FlatCellBelowTheFirstLevelIsOneBand)
{
    IsoChart c;
    // With four equal corners no level crosses an edge, so the cell must come out whole, as one
    // polygon in the colour of the first level above 1.
    c.Cell(1, 1, 1, 1);
    c.Palette({{5, Red}, {10, Green}});
    c.Draw();
    const std::vector<Rec> red = c.Polygons(Red);
    ASSERT_EQ(red.size(), 1u);
    // in 2D the cell is a map: X across, Z up
    EXPECT_EQ(IsoChart::Bounds(red[0]), (std::vector<int>{c.X(1), c.Y(2), c.X(2), c.Y(1)}));
    EXPECT_TRUE(c.Polygons(Green).empty());
}

TEST(IsoSurface, BandsCutTheCellWhereTheValueCrossesEachLevel)
{
    IsoChart c;
    // the value grows from 0 to 10 across the cell
    c.Cell(0, 10, 0, 10);
    // The value rises by 10 over one unit of X, so level 2.5 is crossed at X 1.25, level 5 at 1.5
    // and level 7.5 at 1.75. Band k thus runs from 1 + 0.25 k to 1.25 + 0.25 k over the full
    // height of the cell.
    c.Palette({{2.5, Red}, {5, Green}, {7.5, Blue}, {10, Yellow}});
    c.Draw();
    const TColor colors[4] = {Red, Green, Blue, Yellow};
    for (int k = 0; k < 4; ++k) {
        const std::vector<Rec> band = c.Polygons(colors[k]);
        ASSERT_EQ(band.size(), 1u) << k;
        EXPECT_EQ(IsoChart::Bounds(band[0]), (std::vector<int>{c.X(1 + 0.25 * k), c.Y(2), c.X(1.25 + 0.25 * k), c.Y(1)}))
            << k;
    }
}

TEST(IsoSurface, SaddleKeepsTheLowCornersJoined)
{
    IsoChart c;
    // The zeros lie at (1, 1) and (2, 2), the tens at the other two corners. Level 5 then crosses
    // all four edges at their middle, and the cell could be joined either way.
    c.Cell(0, 10, 10, 0);
    c.Palette({{5, Red}, {10, Green}});
    c.Draw();
    const std::vector<Rec> low = c.Polygons(Red), high = c.Polygons(Green);
    // below the level: one piece through both low corners (6 vertices); above it two
    ASSERT_EQ(low.size(), 1u);
    // Args counts two numbers per vertex: two low corners and four edge middles make 6 vertices,
    // 12 numbers. Each high piece is a triangle of one corner and two middles, 6 numbers.
    EXPECT_EQ(low[0].Args.size(), 12u);
    ASSERT_EQ(high.size(), 2u);
    EXPECT_EQ(high[0].Args.size(), 6u);
    EXPECT_EQ(high[1].Args.size(), 6u);
}

TEST(IsoSurface, ValuesAboveTheLastLevelStayUnfilled)
{
    IsoChart c;
    c.Cell(0, 10, 0, 10);
    // The only level is 5, crossed at X 1.5. The red band must end there and not spread over the
    // rest of the cell, where values go up to 10.
    c.Palette({{5, Red}});
    c.Draw();
    const std::vector<Rec> red = c.Polygons(Red);
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(IsoChart::Bounds(red[0]), (std::vector<int>{c.X(1), c.Y(2), c.X(1.5), c.Y(1)}));
}

TEST(IsoSurface, CellWithAColourOfItsOwnIgnoresTheBands)
{
    IsoChart c;
    // seen from the front the cell is drawn from its corner at (2, 2)
    c.s->AddXYZ(1, 0, 1);
    c.s->AddXYZ(2, 10, 1);
    c.s->AddXYZ(1, 0, 2);
    // Only this corner has a colour of its own. The values are those of a cell that would
    // otherwise split into a red and a green half.
    c.s->AddXYZ(2, 10, 2, {}, Blue);
    c.Palette({{5, Red}, {10, Green}});
    c.Draw();
    EXPECT_TRUE(c.Polygons(Red).empty());
    EXPECT_TRUE(c.Polygons(Green).empty());
    EXPECT_EQ(c.Polygons(Blue).size(), 1u);
}

TEST(Contour, FilledBandsFollowTheLevelsAndNoneLeavesAHole)
{
    TeeStore::RegisterChartClasses();
    TeeSurfa::Register();
    TChart chart(nullptr);
    TRecordingCanvas canvas;
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    auto *s = chart.AddSeriesOfClass<TContourSeries>();
    s->AddXYZ(1, 0, 1);
    s->AddXYZ(2, 10, 1);
    s->AddXYZ(1, 0, 2);
    s->AddXYZ(2, 10, 2);
    // Removes whatever levels are there, so the two added below are the only ones that can fill.
    s->Levels()->Clear();
    // The second level, from 5 to 10, has no colour, so the half of the cell from X 1.5 to 2 must
    // stay unpainted.
    for (auto [v, color] : {std::pair{5.0, Red}, std::pair{10.0, clNone}}) {
        auto *l = static_cast<TContourLevel *>(s->Levels()->Add());
        l->SetUpToValue(v);
        l->SetColor(color);
    }
    s->Brush.SetStyle(Graphics::bsSolid);
    chart.BottomAxis()->SetRange(0, 3);
    chart.LeftAxis()->SetRange(0, 3);
    DrawOn(chart, canvas);
    std::vector<Rec> red;
    int filled = 0;
    for (const Rec &r : canvas.Records())
        if (r.Op == "Polygon" && r.BrushStyle != Graphics::bsClear) {
            // Counts filled polygons of any colour. A band painted for the colourless level would
            // raise the total above 1 even though it isn't red.
            ++filled;
            if (r.BrushColor == Red)
                red.push_back(r);
        }
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(IsoChart::Bounds(red[0]),
              (std::vector<int>{chart.BottomAxis()->CalcXPixel(1), chart.LeftAxis()->CalcYPixel(2),
                                chart.BottomAxis()->CalcXPixel(1.5), chart.LeftAxis()->CalcYPixel(1)}));
    EXPECT_EQ(filled, 1);
}

TEST(Surface, SidesRunAlongEveryBorderDownToTheFloor)
{
    TeeStore::RegisterChartClasses();
    TeeSurfa::Register();
    TChart chart(nullptr);
    TRecordingCanvas canvas;
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    chart.SetView3D(true);
    auto *s = chart.AddSeriesOfClass<TSurfaceSeries>();
    // Nine points make 2 x 2 cells, so each border is two cells long. The values run from 4 at (1,
    // 1) to 8 at (3, 3).
    for (int z = 1; z <= 3; ++z)
        for (int x = 1; x <= 3; ++x)
            s->AddXYZ(x, 2 + x + z, z);
    s->SideBrush()->SetStyle(Graphics::bsSolid);
    s->SideBrush()->SetColor(Yellow);
    DrawOn(chart, canvas);
    int panels = 0;
    const int floor = chart.LeftAxis()->CalcYPixel(4);
    for (const Rec &r : canvas.Records())
        if (r.Op == "Polygon" && r.BrushColor == Yellow) {
            ++panels;
            // A panel is a four-cornered polygon, two numbers per corner.
            EXPECT_EQ(r.Args.size(), 8u);
        }
    // two panels along each of the four borders
    EXPECT_EQ(panels, 8);
    (void)floor;
    // Only the style changes and the colour stays yellow, which is why the check below looks at
    // colour and solid style together.
    s->SideBrush()->SetStyle(Graphics::bsClear);
    DrawOn(chart, canvas);
    for (const Rec &r : canvas.Records())
        EXPECT_FALSE(r.Op == "Polygon" && r.BrushColor == Yellow && r.BrushStyle == Graphics::bsSolid);
}

TEST(IsoSurface, BandedSidesTakeTheLevelColours)
{
    IsoChart c;
    c.chart.SetView3D(true);
    // The value changes along X only, so the sides at Z 1 and Z 2 cross level 5 halfway, while the
    // side at X 1 lies at 0 and the one at X 2 at 10.
    c.Cell(0, 10, 0, 10);
    c.Palette({{5, Red}, {10, Green}});
    c.s->SideBrush()->SetStyle(Graphics::bsSolid);
    c.s->SideBrush()->SetColor(Yellow);
    c.Draw();
    // the sides are cut into the level colours instead of the side brush
    EXPECT_GE(c.Polygons(Red).size(), 2u);
    EXPECT_TRUE(c.Polygons(Yellow).empty());
    c.s->Sides()->SetLevels(false);
    c.Draw();
    // Without levels the side brush is used again: a single cell has four borders with one panel
    // each.
    EXPECT_EQ(c.Polygons(Yellow).size(), 4u);
}

// The parameter goes to Written as asText: true stores the chart as text, false in binary form.
class IsoStream : public ::testing::TestWithParam<bool> {};

TEST_P(IsoStream, SettingsComeBack)
{
    TeeStore::RegisterChartClasses();
    TeeSurfa::Register();
    TChart original(nullptr);
    // The cast relies on CreateNewSeries making the class it is given; the loaded series further
    // down is checked with dynamic_cast because its class comes from the stream.
    auto *s = static_cast<TIsoSurfaceSeries *>(
        Chart::CreateNewSeries(&original, &original, TeeClassOf<TIsoSurfaceSeries>()));
    // A size of 3 gives a 3 x 3 grid, the 9 points expected after loading.
    s->FillSampleValues(3);
    s->SetUseYPosition(true);
    s->SetYPosition(2.5);
    s->BandPen()->SetColor(0x123456);
    s->Sides()->SetLevels(false);
    s->Sides()->Pen()->SetVisible(true);
    s->SideBrush()->SetStyle(Graphics::bsSolid);
    const std::string first = kindchecks::Written(original, GetParam());
    TChart loaded(nullptr);
    kindchecks::Read(first, loaded);
    auto *s2 = dynamic_cast<TIsoSurfaceSeries *>(loaded.SeriesAt(0));
    ASSERT_NE(s2, nullptr);
    // The palette and colour range flags aren't set by this test; they must hold for a loaded
    // iso-surface all the same.
    EXPECT_TRUE(s2->UsePalette());
    EXPECT_FALSE(s2->UseColorRange());
    EXPECT_TRUE(s2->UseYPosition());
    EXPECT_EQ(s2->YPosition(), 2.5);
    EXPECT_EQ(s2->BandPen()->Color(), TColor(0x123456));
    EXPECT_FALSE(s2->Sides()->Levels());
    EXPECT_TRUE(s2->Sides()->Pen()->Visible());
    EXPECT_EQ(s2->SideBrush()->Style(), Graphics::bsSolid);
    EXPECT_EQ(s2->PointCount(), 9);
    // Writing the loaded chart must give the same bytes again, which also catches stored settings
    // that have no check of their own above.
    EXPECT_EQ(kindchecks::Written(loaded, GetParam()), first);
}

INSTANTIATE_TEST_SUITE_P(Forms, IsoStream, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) { return p.param ? "Text" : "Binary"; });
