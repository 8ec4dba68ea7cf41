// Contour lines of known functions traced at the positions their closed forms give,
// the levels made from the data, the legend, hits and stored charts.
#include "chart/series/TeeSurfa.h"

#include "chart/editor/TeeStore.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "chart/series/tests/KindChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using charttest::DrawOn;
using charttest::Prepare;

namespace {

using Rec = TRecordingCanvas::TRecord;

// Puts a contour series on a chart and records what it draws, so that traced lines, generated
// levels, legend texts and hits can be compared with values worked out from the surface function.
// Tests fill a grid, optionally replace the levels by hand, then trace directly or draw, and read
// the result from each level's Segments or from the recorded operations. The stream tests further
// down build their own charts instead, write them, read them into a second chart and compare both
// the settings and a second writing.
struct ContourChart {
    TChart chart{nullptr};
    TRecordingCanvas canvas;
    TContourSeries *s;
    ContourChart()
    {
        TeeStore::RegisterChartClasses();
        TeeSurfa::Register();
        Prepare(chart, 400, 300);
        // Without the legend, its drawing does not mix with the operations that the tests count on
        // the canvas.
        chart.Legend()->SetVisible(false);
        s = chart.AddSeriesOfClass<TContourSeries>();
    }
    // A grid of 1..n by 1..n filled from f(x, z).
    template <typename F>
    void Fill(int n, F f)
    {
        // Adds n * n points row by row, with x running fastest. AddXYZ takes the value between the
        // two grid coordinates, so f(x, z) goes in second.
        for (int z = 1; z <= n; ++z)
            for (int x = 1; x <= n; ++x)
                s->AddXYZ(x, f(x, z), z);
    }
    // Clearing first makes Level(k) the k-th value of the list, with no generated level left in
    // front of it. Changing the collection also ends automatic generation, so a later Draw keeps
    // these values.
    void HandLevels(std::initializer_list<double> values)
    {
        s->Levels()->Clear();
        for (double v : values)
            static_cast<TContourLevel *>(s->Levels()->Add())->SetUpToValue(v);
    }
    void Draw() { DrawOn(chart, canvas); }
    // Returns copies in drawing order, so the k-th polyline can be matched with the k-th level.
    std::vector<Rec> Ops(const std::string &op) const
    {
        std::vector<Rec> r;
        for (const Rec &rec : canvas.Records())
            if (rec.Op == op)
                r.push_back(rec);
        return r;
    }
};

} // namespace

TEST(Contour, ParaboloidLevelIsOneClosedCircle)
{
    ContourChart c;
    c.Fill(21, [](int x, int z) { return (x - 11.0) * (x - 11.0) + (z - 11.0) * (z - 11.0); });
    // 20.25 is 4.5 squared, the radius checked below. The grid holds only whole numbers, so the
    // level always falls between two of them.
    c.HandLevels({20.25});
    // Traces without drawing, so this test depends on no axis range or canvas.
    c.s->TraceLevels();
    const TLevelSegments &lines = c.s->Levels()->Level(0)->Segments;
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<TLevelPoint> &pts = lines[0].Points;
    ASSERT_GT(pts.size(), 16u);
    // A closed line repeats its first point as its last one; nothing else marks it as closed.
    EXPECT_NEAR(pts.front().X, pts.back().X, 1e-9);
    EXPECT_NEAR(pts.front().Z, pts.back().Z, 1e-9);
    // linear interpolation between grid points stays close to r = 4.5 (the level passes through no grid point)
    for (const TLevelPoint &p : pts) {
        const double r = std::hypot(p.X - 11, p.Z - 11);
        // The tolerance covers the interpolation error. On the row z = 11 the level lies between
        // 16 at x = 15 and 25 at x = 16, so the crossing is at 15 + 4.25 / 9 = 15.472, a radius of
        // 4.472 instead of 4.5.
        EXPECT_NEAR(r, 4.5, 0.15) << p.X << "," << p.Z;
    }
}

TEST(Contour, PlaneGivesParallelLinesAtTheirValues)
{
    ContourChart c;
    c.Fill(6, [](int x, int z) { return 2.0 * x + 0 * z; });
    // Both values lie halfway between neighbouring columns: 5 between 4 and 6, 9 between 8 and 10.
    // The crossings 2.5 and 4.5 are therefore exact in binary, which allows the equality checks on
    // X.
    c.HandLevels({5, 9});
    c.chart.BottomAxis()->SetRange(0, 7);
    c.chart.LeftAxis()->SetRange(0, 7);
    c.Draw();
    // 2x = 5 and 2x = 9: straight lines at x = 2.5 and 4.5 through every row
    for (int k = 0; k < 2; ++k) {
        const TLevelSegments &lines = c.s->Levels()->Level(k)->Segments;
        ASSERT_EQ(lines.size(), 1u) << k;
        const double x = k == 0 ? 2.5 : 4.5;
        // The bounds start beyond the grid, so the first point replaces both.
        double lowZ = 1e9, highZ = -1e9;
        for (const TLevelPoint &p : lines[0].Points) {
            EXPECT_DOUBLE_EQ(p.X, x);
            lowZ = std::min(lowZ, p.Z);
            highZ = std::max(highZ, p.Z);
        }
        EXPECT_DOUBLE_EQ(lowZ, 1);
        EXPECT_DOUBLE_EQ(highZ, 6);
    }
    // in 2D the lines are drawn with X across and Z up the vertical axis
    const int px[2] = {c.chart.BottomAxis()->CalcXPixel(2.5), c.chart.BottomAxis()->CalcXPixel(4.5)};
    const std::vector<Rec> polylines = c.Ops("Polyline");
    ASSERT_EQ(polylines.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const std::vector<int> &a = polylines[k].Args;
        ASSERT_GE(a.size(), 4u);
        int low = INT_MAX, high = INT_MIN;
        // Args holds the polyline as alternating x and y pixels, hence the step of two and the
        // minimum of four numbers for one segment.
        for (std::size_t i = 0; i + 1 < a.size(); i += 2) {
            EXPECT_EQ(a[i], px[k]);
            low = std::min(low, a[i + 1]);
            high = std::max(high, a[i + 1]);
        }
        // Pixel rows count downward, so the smallest y belongs to the largest Z, 6.
        EXPECT_EQ(low, c.chart.LeftAxis()->CalcYPixel(6));
        EXPECT_EQ(high, c.chart.LeftAxis()->CalcYPixel(1));
    }
}

TEST(Contour, AutomaticLevelsSpanTheDataAndAFlatSurfaceTracesNothing)
{
    ContourChart c;
    c.Fill(4, [](int x, int z) { return double(x + z); });
    c.s->SetNumLevels(7);
    c.Draw();
    ASSERT_EQ(c.s->Levels()->Count(), 7);
    EXPECT_TRUE(c.s->AutomaticLevels());
    // x + z runs from 2 to 8. Seven levels include both ends and so have six steps of 1 between
    // them: 2, 3, up to 8.
    for (int d = 0; d < 7; ++d)
        EXPECT_DOUBLE_EQ(c.s->Levels()->Level(d)->UpToValue(), 2 + d * (6.0 / 6));

    ContourChart flat;
    // With equal minimum and maximum the step is zero: all five levels are still made, each at 3,
    // but none gets a line.
    flat.Fill(4, [](int, int) { return 3.0; });
    flat.s->SetNumLevels(5);
    flat.Draw();
    ASSERT_EQ(flat.s->Levels()->Count(), 5);
    for (int d = 0; d < 5; ++d) {
        EXPECT_DOUBLE_EQ(flat.s->Levels()->Level(d)->UpToValue(), 3);
        EXPECT_TRUE(flat.s->Levels()->Level(d)->Segments.empty());
    }
}

// A single row of z has no cell for a line to cross, although its values differ and a level can
// lie between them.
TEST(Contour, OneRowDrawsNoLine)
{
    ContourChart c;
    for (int x = 1; x <= 5; ++x)
        c.s->AddXYZ(x, x, 1);
    c.Draw();
    for (int k = 0; k < c.s->Levels()->Count(); ++k)
        EXPECT_TRUE(c.s->Levels()->Level(k)->Segments.empty());
    EXPECT_TRUE(c.Ops("Polyline").empty());
}

TEST(Contour, EditingALevelStopsTheGenerationAndKeepsTheLevels)
{
    ContourChart c;
    c.Fill(4, [](int x, int z) { return double(x * z); });
    c.Draw();
    ASSERT_EQ(c.s->Levels()->Count(), 10);
    // Changing just the colour of a generated level is enough to end automatic generation;
    // otherwise the next Draw would replace the level and lose the colour.
    c.s->Levels()->Level(3)->SetColor(0x00FF00);
    EXPECT_FALSE(c.s->AutomaticLevels());
    c.Draw();
    EXPECT_EQ(c.s->Levels()->Count(), 10);
    EXPECT_EQ(c.s->Levels()->Level(3)->Color(), TColor(0x00FF00));
    EXPECT_EQ(c.s->NumLevels(), 10);
    // switching generation back on regenerates them
    c.s->SetAutomaticLevels(true);
    c.Draw();
    // Regenerating discards the edit: the level is back at the default colour.
    EXPECT_EQ(c.s->Levels()->Level(3)->Color(), clDefault);
}

TEST(Contour, LegendShowsEveryNthLevelFromTheTop)
{
    ContourChart c;
    c.Fill(4, [](int x, int z) { return double(x + z); });
    c.s->SetLegendEvery(3);
    c.Draw();
    ASSERT_EQ(c.s->LegendItemCount(), 3);
    // Ten levels are generated by default, with indices 0 to 9. Counting down from 9 in steps of 3
    // gives 9, 6 and 3; 10 / 3 leaves three items, so level 0 gets none.
    const int expected[3] = {9, 6, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.s->LegendItemText(i, TeEngine::ltsXValue), std::to_string(expected[i]));
        EXPECT_EQ(c.s->LegendItemColor(i), c.chart.PaletteColor(expected[i]));
        EXPECT_EQ(c.s->LegendItemText(i, TeEngine::ltsPlain),
                  c.s->ValueText(c.s->Levels()->Level(expected[i])->UpToValue()));
    }
    // An index on either side of the items gives an empty text instead of failing.
    EXPECT_EQ(c.s->LegendItemText(-1, TeEngine::ltsPlain), "");
    EXPECT_EQ(c.s->LegendItemText(3, TeEngine::ltsPlain), "");
}

TEST(Contour, VerticalAxisFollowsZInTwoDimensions)
{
    ContourChart c;
    for (int z = 0; z < 3; ++z)
        for (int x = 1; x <= 3; ++x)
            c.s->AddXYZ(x, 100 + x, 10 + z);
    // In 2D the limits come from Z, 10 to 12; in 3D the same calls answer the values, 101 to 103.
    // The two ranges are kept apart so that a mix-up shows.
    EXPECT_DOUBLE_EQ(c.s->SmallestY(), 10);
    EXPECT_DOUBLE_EQ(c.s->LargestY(), 12);
    c.chart.SetView3D(true);
    EXPECT_DOUBLE_EQ(c.s->SmallestY(), 101);
    EXPECT_DOUBLE_EQ(c.s->LargestY(), 103);
}

TEST(Contour, HitOnALineAnswersItsLevel)
{
    ContourChart c;
    c.Fill(6, [](int x, int) { return double(x); });
    c.HandLevels({2.5, 4.5});
    c.chart.BottomAxis()->SetRange(0, 7);
    c.chart.LeftAxis()->SetRange(0, 7);
    c.Draw();
    // Z = 3 lies within the rows 1 to 6, so both vertical lines pass through this pixel row. The
    // answer is the index of the level, not of a data point, and -1 between the lines.
    const int y = c.chart.LeftAxis()->CalcYPixel(3);
    EXPECT_EQ(c.s->PointIndexAt(c.chart.BottomAxis()->CalcXPixel(4.5), y), 1);
    EXPECT_EQ(c.s->PointIndexAt(c.chart.BottomAxis()->CalcXPixel(2.5), y), 0);
    EXPECT_EQ(c.s->PointIndexAt(c.chart.BottomAxis()->CalcXPixel(3.5), y), -1);
}

TEST(Contour, ExtremeLevelWithoutLineShowsItsPointsWhenPointerVisible)
{
    ContourChart c;
    // a single peak: the top level touches one point only
    c.Fill(3, [](int x, int z) { return x == 2 && z == 2 ? 4.0 : 0.0; });
    // Level 1 runs around the peak, while level 4 equals the maximum and meets the surface only at
    // (2, 2), which gives no line.
    c.HandLevels({1, 4});
    c.s->Levels()->Level(1)->SetColor(0x0000FF);
    c.chart.BottomAxis()->SetRange(0, 4);
    c.chart.LeftAxis()->SetRange(0, 4);
    c.Draw();
    // The colour given to level 1 tells its pointers from other rectangles. The canvas is captured
    // by reference, so each call counts what is recorded at that moment.
    auto pointers = [&c] {
        int n = 0;
        for (const Rec &r : c.canvas.Records())
            if (r.Op == "Rectangle" && r.BrushColor == TColor(0x0000FF))
                ++n;
        return n;
    };
    EXPECT_EQ(pointers(), 0);
    c.s->Pointer()->SetVisible(true);
    c.Draw();
    EXPECT_GE(pointers(), 1);
}

// The parameter chooses the stored form: true for text, false for binary.
class ContourStream : public ::testing::TestWithParam<bool> {};

// A contour series of y = x * z over the grid 1..3 by 1..3, in a chart to be written.
TContourSeries *StoredContourGrid(TChart &chart)
{
    TeeStore::RegisterChartClasses();
    TeeSurfa::Register();
    auto *s = static_cast<TContourSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TContourSeries>()));
    for (int z = 1; z <= 3; ++z)
        for (int x = 1; x <= 3; ++x)
            s->AddXYZ(x, x * z, z);
    return s;
}

TEST_P(ContourStream, HandLevelsAndSettingsComeBack)
{
    TChart original(nullptr);
    TContourSeries *s = StoredContourGrid(original);
    s->Levels()->Clear();
    auto *a = static_cast<TContourLevel *>(s->Levels()->Add());
    a->SetUpToValue(2.5);
    a->SetColor(0x00FF00);
    auto *b = static_cast<TContourLevel *>(s->Levels()->Add());
    b->SetUpToValue(6);
    // Only this level has its pen touched. The other must come back with HasPen false, so reading
    // must not create a pen.
    b->Pen()->SetWidth(3);
    s->SetYPosition(4.5);
    s->SetYPositionLevel(true);
    s->SetLinesColor(0x123456);
    s->ContourMarks()->SetDensity(2);
    s->ContourMarks()->SetAntiOverlap(true);
    s->Smoothing()->SetActive(true);
    s->Frame()->SetVisible(true);
    s->Pointer()->SetVisible(true);
    s->SetTransparency(30);
    const bool asText = GetParam();

    const std::string first = kindchecks::Written(original, asText);
    TChart loaded(nullptr);
    kindchecks::Read(first, loaded);
    ASSERT_EQ(loaded.SeriesCount(), 1);
    auto *s2 = dynamic_cast<TContourSeries *>(loaded.SeriesAt(0));
    ASSERT_NE(s2, nullptr);
    EXPECT_FALSE(s2->AutomaticLevels());
    ASSERT_EQ(s2->Levels()->Count(), 2);
    EXPECT_EQ(s2->Levels()->Level(0)->UpToValue(), 2.5);
    EXPECT_EQ(s2->Levels()->Level(0)->Color(), TColor(0x00FF00));
    EXPECT_FALSE(s2->Levels()->Level(0)->HasPen());
    ASSERT_TRUE(s2->Levels()->Level(1)->HasPen());
    EXPECT_EQ(s2->Levels()->Level(1)->Pen()->Width(), 3);
    EXPECT_EQ(s2->YPosition(), 4.5);
    EXPECT_TRUE(s2->YPositionLevel());
    EXPECT_EQ(s2->LinesColor(), TColor(0x123456));
    EXPECT_EQ(s2->ContourMarks()->Density(), 2);
    EXPECT_TRUE(s2->ContourMarks()->AntiOverlap());
    EXPECT_TRUE(s2->Smoothing()->Active());
    EXPECT_TRUE(s2->Frame()->Visible());
    EXPECT_TRUE(s2->Pointer()->Visible());
    EXPECT_EQ(s2->Transparency(), 30);
    EXPECT_EQ(s2->PointCount(), 9);

    // Writing the loaded chart again must give the identical stream, which also covers properties
    // not checked one by one above.
    EXPECT_EQ(kindchecks::Written(loaded, asText), first);
}

TEST_P(ContourStream, AutomaticLevelsAreNotStored)
{
    TChart original(nullptr);
    TContourSeries *s = StoredContourGrid(original);
    s->SetNumLevels(4);
    // Makes the levels without a drawing, so that there are four to leave out. Only their number
    // is stored, and the loaded series has none until they are generated again.
    s->CreateAutoLevels();
    ASSERT_EQ(s->Levels()->Count(), 4);
    TChart loaded(nullptr);
    kindchecks::Read(kindchecks::Written(original, GetParam()), loaded);
    auto *s2 = dynamic_cast<TContourSeries *>(loaded.SeriesAt(0));
    ASSERT_NE(s2, nullptr);
    EXPECT_TRUE(s2->AutomaticLevels());
    EXPECT_EQ(s2->Levels()->Count(), 0);
    EXPECT_EQ(s2->NumLevels(), 4);
}

INSTANTIATE_TEST_SUITE_P(Forms, ContourStream, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) { return p.param ? "Text" : "Binary"; });
