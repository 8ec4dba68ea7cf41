// Marks kept apart through the table of earlier marks' bounds: the same pushes as
// comparing each mark with every earlier one, for loose boxes and for whole charts of
// the kinds that keep their marks apart, crowded and sparse, flat and 3D, with and
// without callouts, and drawn again after some marks went away.
#include "chart/engine/ChartSample.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeeMarksOverlap.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "platform/OffscreenApplication.h"
#include "platform/TypInfo.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// How marks were kept apart before the table: each new box against every earlier one,
// the box's own bounds taken once, each overlap moving it up or down.
int ComparedOneByOne(const std::vector<TRect> &Earlier, const TRect &b)
{
    int top = b.Top;
    for (const TRect &o : Earlier) {
        if (!(std::max(o.Left, b.Left) < std::min(o.Right, b.Right) && std::max(o.Top, b.Top) < std::min(o.Bottom, b.Bottom)))
            continue;
        top += b.Top < o.Top ? -(b.Bottom - o.Top) : o.Bottom - b.Top;
    }
    return top;
}

struct LooseCase {
    std::string Name;
    TRect Window;
    // where boxes and their tops fall, and their sizes (a negative size gives an inverted box)
    int From, To, MinSize, MaxSize;
    int Boxes;
};

class MarksOverlapLoose : public testing::TestWithParam<LooseCase> {};

// Each new box is pushed as by the comparison with every earlier box, and then joins them
// where it was pushed to, as a placed mark does.
TEST_P(MarksOverlapLoose, PushesAsComparingEveryEarlierBox)
{
    const LooseCase &c = GetParam();
    std::mt19937 random(1234);
    const auto in = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    TeeMarksOverlap::TOverlapIndex index(c.Window);
    std::vector<TRect> earlier;
    for (int i = 0; i < c.Boxes; ++i) {
        const int left = in(c.From, c.To), top = in(c.From, c.To);
        const TRect b(left, top, left + in(c.MinSize, c.MaxSize), top + in(c.MinSize, c.MaxSize));
        const int expected = ComparedOneByOne(earlier, b);
        ASSERT_EQ(b.Top + index.Push(b), expected) << "box " << i;
        const TRect placed(b.Left, expected, b.Right, expected + b.Height());
        earlier.push_back(placed);
        index.Add(placed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarksOverlapLoose,
    testing::Values(LooseCase{"CrowdedInside", TRect(0, 0, 200, 150), 20, 80, 1, 30, 2000},
                    LooseCase{"SparseInside", TRect(0, 0, 600, 400), 0, 500, 5, 40, 400},
                    LooseCase{"ReachingBeyondTheWindow", TRect(0, 0, 60, 60), -40, 90, 1, 50, 1500},
                    LooseCase{"WhollyBeyondTheWindow", TRect(1000, 1000, 1100, 1100), -50, 50, 1, 30, 500},
                    LooseCase{"EmptyAndInvertedBoxes", TRect(-50, -50, 100, 100), -20, 60, -10, 25, 1500},
                    LooseCase{"OnePixelBoxes", TRect(0, 0, 40, 40), 0, 20, 1, 1, 1500}),
    [](const testing::TestParamInfo<LooseCase> &Case) { return Case.param.Name; });

// While marks are placed, an earlier mark set again or taken away counts from then on.
TEST(MarksOverlapPlacing, EarlierMarkChangedWhilePlacingIsTakenAsItIsNow)
{
    using charttest::Box;
    TSeriesMarks::IndexedOverlapFrom = 0;
    TChartSeries s(nullptr);
    s.Marks.Pen()->SetVisible(false);
    s.Marks.Shadow()->SetVisible(false);
    s.Marks.BeginPlacing();
    s.Marks.Positions.SetPosition(0, Box(100, 100, 20, 10));
    s.Marks.Positions.SetPosition(1, Box(300, 100, 20, 10));
    TSeriesMarkPosition p = Box(105, 104, 20, 10);
    s.Marks.AvoidOverlap(0, 2, p);
    EXPECT_EQ(p.Top, 110);
    // the first mark moved away, the second onto the new box's place
    s.Marks.Positions.SetPosition(0, Box(500, 100, 20, 10));
    s.Marks.Positions.SetPosition(1, Box(100, 98, 20, 10));
    p = Box(105, 104, 20, 10);
    s.Marks.AvoidOverlap(0, 2, p);
    EXPECT_EQ(p.Top, 108);
    s.Marks.Positions.Delete(1);
    p = Box(105, 104, 20, 10);
    s.Marks.AvoidOverlap(0, 2, p);
    EXPECT_EQ(p.Top, 104);
    s.Marks.EndPlacing();
    TSeriesMarks::IndexedOverlapFrom = TSeriesMarks::DefaultIndexedOverlapFrom;
}

// Places of many marks, some deleted (one, a run) and new ones set after: each mark keeps
// a place of its own, holding what was last set for it, whether its storage was fresh or
// left by a deleted mark.
TEST(MarkPositions, DeletedPlacesServeNewMarksEachItsOwn)
{
    using charttest::Box;
    TChartSeries s(nullptr);
    TSeriesMarksPositions &positions = s.Marks.Positions;
    std::vector<int> lefts;
    for (int i = 0; i < 100; ++i) {
        positions.SetPosition(i, Box(i, 0, 5, 5));
        lefts.push_back(i);
    }
    positions.Delete(10);
    lefts.erase(lefts.begin() + 10);
    positions.DeleteRange(20, 30);
    lefts.erase(lefts.begin() + 20, lefts.begin() + 50);
    for (int i = 0; i < 60; ++i) {
        positions.SetPosition(positions.Count(), Box(1000 + i, 0, 5, 5));
        lefts.push_back(1000 + i);
    }
    // one set again in place, one past the end with absent ones between
    positions.SetPosition(5, Box(-5, 0, 5, 5));
    lefts[5] = -5;
    positions.SetPosition(int(lefts.size()) + 3, Box(7777, 0, 5, 5));
    ASSERT_EQ(positions.Count(), int(lefts.size()) + 4);
    std::set<const TSeriesMarkPosition *> distinct;
    for (int i = 0; i < int(lefts.size()); ++i) {
        const TSeriesMarkPosition *p = positions.PositionAt(i);
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->Left, lefts[std::size_t(i)]) << i;
        distinct.insert(p);
    }
    EXPECT_EQ(distinct.size(), lefts.size());
    EXPECT_EQ(positions.PositionAt(int(lefts.size())), nullptr);
    EXPECT_EQ(positions.PositionAt(int(lefts.size()) + 3)->Left, 7777);
    positions.Clear();
    EXPECT_EQ(positions.Count(), 0);
    positions.SetPosition(0, Box(3, 0, 5, 5));
    EXPECT_EQ(positions.PositionAt(0)->Left, 3);
}

// ---------------------------------------------------------------------------------
// Whole charts

struct ChartCase {
    std::string Name;
    std::string Kind;
    int Count;
    int Width, Height;
    bool View3D;
    bool Arrows;        // callout arrows with a length and distance of their own
    bool NullsBetween;  // after a first drawing every third point gets no mark
};

std::string PlacementName(const testing::TestParamInfo<ChartCase> &info) { return info.param.Name; }

class MarksOverlapChart : public testing::TestWithParam<ChartCase> {
protected:
    static void SetUpTestSuite() { OffscreenApplication::Ensure(); }
    void TearDown() override { TSeriesMarks::IndexedOverlapFrom = TSeriesMarks::DefaultIndexedOverlapFrom; }
};

// Every stored mark position of every series, field by field.
std::vector<std::vector<std::int32_t>> Placements(TChart &chart)
{
    std::vector<std::vector<std::int32_t>> all;
    for (int s = 0; s < chart.SeriesCount(); ++s) {
        const TSeriesMarksPositions &positions = chart.SeriesAt(s)->Marks.Positions;
        for (int i = 0; i < positions.Count(); ++i) {
            const TSeriesMarkPosition *p = positions.PositionAt(i);
            if (!p) {
                all.push_back({s, i});
                continue;
            }
            all.push_back({s, i, p->ArrowFromX, p->ArrowFromY, p->ArrowToX, p->ArrowToY, p->Left, p->Top, p->Width,
                           p->Height, p->MidPointX, p->MidPointY, p->HasMid, p->Custom});
        }
    }
    return all;
}

// The chart of the case drawn (twice when marks go away between the drawings) with the
// table used from the given number of earlier marks on.
std::vector<std::vector<std::int32_t>> Drawn(const ChartCase &c, int IndexedFrom, bool KeptApart = true)
{
    TSeriesMarks::IndexedOverlapFrom = IndexedFrom;
    ChartSample::SeedSampleValues(77);
    const auto chart = ChartSample::MakeFromSamples(c.Kind, c.View3D);
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries *s = chart->SeriesAt(i);
        s->FillSampleValues(c.Count);
        s->Marks.SetVisible(true);
        if (!KeptApart && TypInfo::IsPublishedProp(s, "AutoMarkPosition"))
            TypInfo::SetOrdProp(s, "AutoMarkPosition", 0);
        if (c.Arrows) {
            s->Marks.SetArrowLength(14);
            s->Marks.Callout()->SetDistance(3);
            s->Marks.Arrow()->SetVisible(true);
        }
    }
    TBitmap picture(c.Width, c.Height);
    ChartSample::Render(*chart, picture);
    if (c.NullsBetween) {
        for (int i = 0; i < chart->SeriesCount(); ++i)
            for (int k = 0; k < chart->SeriesAt(i)->Count(); k += 3)
                chart->SeriesAt(i)->SetPointColor(k, clNone);
        ChartSample::Render(*chart, picture);
    }
    return Placements(*chart);
}

TEST_P(MarksOverlapChart, PlacedAsComparingEveryEarlierMark)
{
    const ChartCase &c = GetParam();
    const auto expected = Drawn(c, INT_MAX);
    const auto placed = Drawn(c, 0);
    ASSERT_EQ(placed.size(), expected.size());
    for (std::size_t i = 0; i < placed.size(); ++i)
        ASSERT_EQ(placed[i], expected[i]) << "entry " << i;
    // the crowded cases do push marks apart: placements that pushed none would match too
    if (c.Count >= 50 && (c.Kind == "TPieSeries" || c.Kind == "TBarSeries" || c.Kind == "THorizBarSeries")) {
        EXPECT_NE(Drawn(c, INT_MAX, false), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MarksOverlapChart,
    testing::Values(ChartCase{"PieOwnSamples", "TPieSeries", 0, 600, 400, false, false, false},
                    ChartCase{"PieOne", "TPieSeries", 1, 600, 400, false, false, false},
                    ChartCase{"PieSparse", "TPieSeries", 12, 900, 700, false, false, false},
                    ChartCase{"PieCrowded", "TPieSeries", 1000, 600, 400, false, false, false},
                    ChartCase{"PieCrowdedArrows", "TPieSeries", 700, 600, 400, false, true, false},
                    ChartCase{"PieCrowded3D", "TPieSeries", 800, 600, 400, true, false, false},
                    ChartCase{"PieSmallPage", "TPieSeries", 1500, 120, 90, false, true, false},
                    ChartCase{"PieMarksLargerThanThePage3D", "TPieSeries", 3000, 64, 48, true, false, false},
                    ChartCase{"BarMarksLargerThanThePage", "TBarSeries", 2500, 48, 40, false, true, false},
                    ChartCase{"PieMarksGoneBetween", "TPieSeries", 600, 600, 400, false, false, true},
                    ChartCase{"BarSparse", "TBarSeries", 8, 600, 400, false, false, false},
                    ChartCase{"BarCrowded", "TBarSeries", 2000, 600, 400, false, false, false},
                    ChartCase{"BarCrowdedArrows3D", "TBarSeries", 600, 600, 400, true, true, false},
                    ChartCase{"BarMarksGoneBetween", "TBarSeries", 1500, 400, 300, false, true, true},
                    ChartCase{"HorizBarCrowded", "THorizBarSeries", 2000, 600, 400, false, false, false},
                    ChartCase{"HorizBarCrowdedArrows", "THorizBarSeries", 1200, 500, 300, false, true, true},
                    ChartCase{"LineCrowded", "TLineSeries", 1000, 600, 400, false, true, false},
                    ChartCase{"PointCrowded3D", "TPointSeries", 1000, 600, 400, true, false, false}),
    PlacementName);

} // namespace
