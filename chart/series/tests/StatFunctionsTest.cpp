// The statistical functions on small tables whose results are worked out by hand.
#include "chart/series/StatCharStats.h"
#include "chart/series/TeeCount.h"
#include "chart/series/TeeCumu.h"
#include "chart/series/TeeHistogram.h"
#include "chart/series/TeeSubsetEditor.h"
#include "chart/series/ErrorBar.h"

#include "chart/editor/TeeFunci.h"
#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "platform/graphics/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

// A source with the values at X = 0, 1, 2 ... and an output series computing f from it.
struct Fixture {
    // Members are initialised in the order they are declared, so the chart has to come before the
    // two series it creates.
    TChart chart{nullptr};
    TLineSeries *source = chart.AddSeriesOfClass<TLineSeries>();
    TLineSeries *out = chart.AddSeriesOfClass<TLineSeries>();

    explicit Fixture(const std::vector<double> &values)
    {
        // Each X equals the point's index, so a window of indexes and a range of X values select
        // the same points.
        for (std::size_t i = 0; i < values.size(); ++i)
            source->AddPointXY(double(i), values[i]);
    }
    // Puts a new F on the output series and hands it back, so that a test can go on changing its
    // settings. The function has to be in place before the source is attached, or that step would
    // have nothing to compute with.
    template <typename F>
    F *Use()
    {
        auto *f = new F(out);
        out->SetFunction(f);
        // attaching the source computes the output
        out->SetDataSource(source);
        return f;
    }
    // Copies the output's Y values into a plain vector, so a whole result is compared in one
    // check, its length included. The comparison is exact, which suits the whole-number results
    // used with it.
    std::vector<double> Ys() const
    {
        std::vector<double> r;
        for (int i = 0; i < out->PointCount(); ++i)
            r.push_back(out->YValues()->Value(i));
        return r;
    }
};

// Passes -1 for both the first and the last index, which asks for the whole series; the windowed
// tests call Calculate directly with real indexes.
double Whole(TTeeFunction &f, TChartSeries *s) { return f.Calculate(s, -1, -1); }

} // namespace

TEST(StatFunctions, StandardDeviationSampleAndPopulation)
{
    // With a single value the sample formula would divide by n - 1 = 0; the answer expected is 0,
    // not a division error or NaN.
    Fixture one({5});
    TStdDeviationFunction f(nullptr);
    EXPECT_EQ(Whole(f, one.source), 0);
    // The mean is 2 and the squared deviations add up to 1 + 0 + 1 = 2. Divided by n - 1 = 2 this
    // gives 1.
    Fixture t({1, 2, 3});
    EXPECT_DOUBLE_EQ(Whole(f, t.source), 1);
    // Complete switches the divisor from n - 1 to n, so the same sum of 2 is now divided by 3.
    f.SetComplete(true);
    EXPECT_DOUBLE_EQ(Whole(f, t.source), std::sqrt(2.0 / 3));
    // 2, 4, 4, 4, 5, 5, 7, 9: population deviation 2 exactly
    Fixture g({2, 4, 4, 4, 5, 5, 7, 9});
    // Around the mean of 5 the squares are 9, 1, 1, 1, 0, 0, 4 and 16, together 32; 32 / 8 = 4,
    // whose root is 2.
    EXPECT_DOUBLE_EQ(Whole(f, g.source), 2);
    // The same object is switched back, so the setting has to be read at each calculation. The sum
    // of 32 is now divided by 7.
    f.SetComplete(false);
    EXPECT_DOUBLE_EQ(Whole(f, g.source), std::sqrt(32.0 / 7));
}

TEST(StatFunctions, RootMeanSquare)
{
    // The squares are 9 + 16 = 25. The complete form divides by 2 and takes the root of 12.5; the
    // other divides by n - 1 = 1 and gives the root of 25.
    Fixture t({3, 4});
    TRMSFunction f(nullptr);
    f.SetComplete(true);
    EXPECT_DOUBLE_EQ(Whole(f, t.source), std::sqrt(12.5));
    f.SetComplete(false);
    EXPECT_DOUBLE_EQ(Whole(f, t.source), 5);
    EXPECT_EQ(f.EditorClassName(), "TRMSFuncEditor");
}

TEST(StatFunctions, VarianceIsThePopulationVariance)
{
    Fixture g({2, 4, 4, 4, 5, 5, 7, 9});
    TVarianceFunction f(nullptr);
    // The squared deviations add up to 32 and are divided by all 8 values, with no Complete
    // setting involved; the sample form would give 32 / 7.
    EXPECT_DOUBLE_EQ(Whole(f, g.source), 4);
    // the window 1..3 holds 4, 4, 4
    EXPECT_DOUBLE_EQ(f.Calculate(g.source, 1, 3), 0);
    // Both ends of the window belong to it: it holds 7 and 9, with mean 8 and variance (1 + 1) / 2
    // = 1.
    EXPECT_DOUBLE_EQ(f.Calculate(g.source, 6, 7), 1);
}

TEST(StatFunctions, VarianceAcrossSourcesLeavesShortSourcesOut)
{
    Fixture a({1, 10}), b({3});
    TVarianceFunction f(nullptr);
    // Here the variance is taken across the sources at one index, not along a series. At index 0
    // the values are 1 and 3, with mean 2 and variance 1.
    EXPECT_DOUBLE_EQ(f.CalculateMany({a.source, b.source}, 0), 1);
    // The second source has no point 1, so 10 stands alone and its variance is 0. Counting the
    // short source as a zero would give 25 instead.
    EXPECT_DOUBLE_EQ(f.CalculateMany({a.source, b.source}, 1), 0);
}

TEST(StatFunctions, MeanMedianAndModeOfASmallTable)
{
    // The sum is 40 over 8 values, so the mean is 5. The count is even, so the median is halfway
    // between the fourth and fifth values, 4 and 5. The value 4 occurs three times, more often
    // than the others.
    Fixture g({2, 4, 4, 4, 5, 5, 7, 9});
    TAverageTeeFunction mean(nullptr);
    TMedianTeeFunction median(nullptr);
    TModeTeeFunction mode(nullptr);
    EXPECT_DOUBLE_EQ(Whole(mean, g.source), 5);
    EXPECT_DOUBLE_EQ(Whole(median, g.source), 4.5);
    EXPECT_DOUBLE_EQ(Whole(mode, g.source), 4);
}

TEST(StatFunctions, PerformanceIsMeasuredFromTheFirstValue)
{
    Fixture g({50, 60, 40, 75});
    TPerformanceFunction f(nullptr);
    // The last value of the window, 75, is set against the first value of the series, 50, which
    // gives +50 percent. Measured from the window's own first value, 40, it would be 87.5.
    EXPECT_DOUBLE_EQ(f.Calculate(g.source, 2, 3), 50);
    // 40 against 50 is a fall of 20 percent; the 60 at the window's start plays no part.
    EXPECT_DOUBLE_EQ(f.Calculate(g.source, 1, 2), -20);
    // A first value of zero leaves no base to divide by, and the result is 0 rather than infinity.
    Fixture z({0, 5});
    EXPECT_EQ(f.Calculate(z.source, 0, 1), 0);
}

TEST(StatFunctions, CountAndCumulative)
{
    Fixture g({1, 2, 3});
    TCountTeeFunction count(nullptr);
    EXPECT_EQ(Whole(count, g.source), 3);
    // Both ends count, so the window 1..2 holds two points.
    EXPECT_EQ(count.Calculate(g.source, 1, 2), 2);
    Fixture c({1, 2, 3});
    // The running sums are 1, 1 + 2 and 1 + 2 + 3. This goes through the output series, since the
    // function gives one result for each point.
    c.Use<TCumulative>();
    EXPECT_EQ(c.Ys(), (std::vector<double>{1, 3, 6}));
}

TEST(StatFunctions, CrossPointsOfTwoLines)
{
    TChart chart(nullptr);
    auto *a = chart.AddSeriesOfClass<TLineSeries>();
    auto *b = chart.AddSeriesOfClass<TLineSeries>();
    auto *out = chart.AddSeriesOfClass<TLineSeries>();
    // a rises 0..4, b falls 3.5..-0.5 over X 0..4: they cross once, inside a segment
    for (int i = 0; i <= 4; ++i) {
        a->AddPointXY(i, i);
        b->AddPointXY(i, 3.5 - i);
    }
    // This function needs two sources, so both lines are put into the source list and the
    // computation is then asked for directly, instead of going through SetDataSource with a single
    // series.
    auto *f = new TCrossPointsFunction(out);
    out->SetFunction(f);
    out->DataSources().Add(a);
    out->DataSources().Add(b);
    f->CalculateFromSource(a);
    // Stops the test here if no crossing was found, since the next lines read point 0. The lines
    // meet where x = 3.5 - x, at 1.75, between the points at 1 and 2, so the crossing has to be
    // interpolated.
    ASSERT_EQ(out->PointCount(), 1);
    EXPECT_NEAR(out->XValues()->Value(0), 1.75, 1e-12);
    EXPECT_NEAR(out->YValues()->Value(0), 1.75, 1e-12);
}

// One table for the histogram function: the input values, the settings, and the expected output,
// with the counts as Y values and the bin centres as X values. Both expected lists need one entry
// for each bin.
struct HistogramCase {
    const char *name;
    std::vector<double> values;
    int bins;
    bool cumulative;
    TeeHistogram::TDataStyle style;
    std::vector<double> counts, centres;
};

class HistogramBins : public ::testing::TestWithParam<HistogramCase> {};

TEST_P(HistogramBins, CountsAndCentres)
{
    const HistogramCase &c = GetParam();
    Fixture g(c.values);
    // Unlike Fixture::Use, this sets the bins, the cumulative flag and the style first and then
    // computes once by hand, so the result depends on these settings together and not on a
    // recomputation after each change.
    auto *f = new THistogramFunction(g.out);
    f->SetNumBins(c.bins);
    f->SetCumulative(c.cumulative);
    f->SetDataStyle(c.style);
    g.out->SetFunction(f);
    f->CalculateFromSource(g.source);
    EXPECT_EQ(g.Ys(), c.counts);
    // The loop below indexes the expected centres by output point, so the test has to stop here if
    // the two lengths differ.
    ASSERT_EQ(g.out->PointCount(), int(c.centres.size()));
    for (int i = 0; i < g.out->PointCount(); ++i)
        EXPECT_DOUBLE_EQ(g.out->XValues()->Value(i), c.centres[std::size_t(i)]) << i;
}

// In the rounded table the bins are 2 wide over 0..4; 3 and 4 both round to bin 2, past the end,
// and are counted in the last bin, 1. In the constant table the range is 2.5..7.5 in bins of 1.25,
// so 5 falls at (5 - 2.5) / 1.25 = 2 and the first centre is 2.5 + 0.625 = 3.125. The last
// cumulative count equals the number of values, 11.
INSTANTIATE_TEST_SUITE_P(
    Tables, HistogramBins,
    ::testing::Values(
        // 0..10 in 5 bins of width 2: 10 lands in the last bin
        HistogramCase{"Truncated", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 5, false, TeeHistogram::hdsTruncate,
                      {2, 2, 2, 2, 3}, {1, 3, 5, 7, 9}},
        HistogramCase{"Cumulative", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 5, true, TeeHistogram::hdsTruncate,
                      {2, 4, 6, 8, 11}, {1, 3, 5, 7, 9}},
        // 1 sits at 0.5 of a bin and rounds to the even bin 0; 3 at 1.5 rounds to 2
        HistogramCase{"Rounded", {0, 1, 3, 4}, 2, false, TeeHistogram::hdsRound, {2, 2}, {1, 3}},
        // constant values: the range widens by half the bins on each side
        HistogramCase{"Constant", {5, 5, 5}, 4, false, TeeHistogram::hdsTruncate, {0, 0, 3, 0},
                      {3.125, 4.375, 5.625, 6.875}}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(StatFunctions, HistogramOfAConstantSeriesWithTwentyBins)
{
    Fixture g({5, 5});
    auto *f = g.Use<THistogramFunction>();
    EXPECT_EQ(f->NumBins(), 20);
    ASSERT_EQ(g.out->PointCount(), 20);
    // The range runs 10.5 to each side of 5, from -5.5 to 15.5, in bins of 21 / 20 = 1.05. The
    // value 5 lies 10.5 / 1.05 = 10 bins from the start, so both points land in bin 10.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(g.out->YValues()->Value(i), i == 10 ? 2 : 0) << i;
    // The centre of the first bin is the range's start plus half a bin: -5.5 + 0.525 = -4.975.
    EXPECT_DOUBLE_EQ(g.out->XValues()->Value(0), 5 - 10.5 + 21.0 / 40);
    // A bin count of zero is raised to one, so the range is not divided by zero.
    f->SetNumBins(0);
    EXPECT_EQ(f->NumBins(), 1);
}

TEST(StatFunctions, SubsetKeepsThePointsInsideTheRange)
{
    Fixture f({10, 11, 12, 13, 14, 15});
    auto *subset = f.Use<TSubsetTeeFunction>();
    // The subset picks points by their X over the whole source, so splitting the source into
    // periods is ruled out.
    EXPECT_FALSE(subset->CanUsePeriod);
    // the default range [0, 0] keeps only X = 0
    EXPECT_EQ(f.Ys(), std::vector<double>{10});
    // For a moment the range is [1.5, 0], start above end. The setters recompute the output
    // themselves; nothing else is called before the values are read.
    subset->SetStartValue(1.5);
    subset->SetEndValue(4);
    EXPECT_EQ(f.Ys(), (std::vector<double>{12, 13, 14}));
    // The kept points hold on to their own X: the first one inside [1.5, 4] is at 2 and is not
    // renumbered from 0. The upper end is included, so X = 4 is kept as well.
    EXPECT_EQ(f.out->XValues()->Value(0), 2);
    // The start now lies past the end of 4, which empties the output; the earlier points must not
    // stay behind.
    subset->SetStartValue(9);
    EXPECT_TRUE(f.Ys().empty());
}

TEST(StatFunctions, SubsetTakesItsValuesFromTheListTheParentNames)
{
    TChart chart(nullptr);
    auto *band = chart.AddSeriesOfClass<THighLowSeries>();
    // Highs of 100 and up and lows of 50 and up keep the two lists apart, so a result shows at
    // once which of them it was read from.
    for (int i = 0; i < 5; ++i)
        band->AddHighLow(i, 100 + i, 50 + i);
    auto *out = chart.AddSeriesOfClass<TLineSeries>();
    // The name is set on the output's own Y list before the function is attached, so the first
    // computation already reads the lows.
    out->YValues()->SetValueSource("Low");
    auto *subset = new TSubsetTeeFunction(out);
    // The start stays at its default of 0, so the range [0, 2] keeps three points, the last with a
    // low of 50 + 2 = 52.
    subset->SetEndValue(2);
    out->SetFunction(subset);
    out->SetDataSource(band);
    ASSERT_EQ(out->Count(), 3);
    EXPECT_EQ(out->YValues()->Value(2), 52);
    // a name the source does not have gives nothing
    out->YValues()->SetValueSource("Volume");
    // Changing the range makes the function compute again, now under the unknown name. The wider
    // range would give four points if it fell back to another list.
    subset->SetEndValue(3);
    EXPECT_EQ(out->Count(), 0);
    // a horizontal parent gets the values across
    auto *across = chart.AddSeriesOfClass<THorizBarSeries>();
    // With no list named, the highs are used: 100 + 3 = 103 goes to the X list of the horizontal
    // series and the source's X, 3, to its Y list.
    auto *turned = new TSubsetTeeFunction(across);
    turned->SetStartValue(3);
    turned->SetEndValue(4);
    across->SetFunction(turned);
    across->SetDataSource(band);
    ASSERT_EQ(across->Count(), 2);
    EXPECT_EQ(across->XValues()->Value(0), 103);
    EXPECT_EQ(across->YValues()->Value(0), 3);
}

// A stored chart, read and then drawn as a window shows it: the perimeter of eight points is
// worked out when the chart is read, before its axes have any pixels. It is the hull of the
// points, taken round from the one right of the highest point (which comes last) and closed
// on its first point: one point more than the hull.
TEST(StatFunctions, PerimeterOfAStoredChartIsItsPointsHull)
{
    StatCharStats::Register();
    TeeStore::RegisterChartClasses();
    // Listed in the order the outline is expected to take: from (10, 10), the point right of the
    // highest, round to (5, 12), the highest itself.
    const std::vector<TPoint> hull{{10, 10}, {10, 0}, {0, 0}, {0, 10}, {5, 12}};
    const std::vector<TPoint> inside{{5, 5}, {3, 8}, {7, 3}};
    std::vector<std::uint8_t> stored;
    {
        TChart chart(nullptr);
        chart.SetBounds(0, 0, 400, 300);
        auto *points = new TPointSeries(&chart);
        points->SetName("Points");
        points->SetParentChart(&chart);
        // The inside points are added first, so the hull cannot come out right merely by taking
        // the source's first points in order.
        for (const std::vector<TPoint> *set : {&inside, &hull})
            for (const TPoint &p : *set)
                points->AddPointXY(p.X, p.Y);
        auto *outline = new TLineSeries(&chart);
        outline->SetName("Outline");
        outline->SetParentChart(&chart);
        // The perimeter is owned by the chart and given a name, as the two series are, so that it
        // can be stored and found again.
        auto *perimeter = new TPerimeterFunction(&chart);
        perimeter->SetName("Perimeter");
        outline->SetFunction(perimeter);
        outline->SetDataSource(points);
        TMemoryStream s;
        TeeStore::WriteChartStream(&chart, s, true, true);
        // Only the bytes leave this block. The chart that made them is destroyed at its end, so
        // the reading below cannot lean on its objects.
        stored = s.TakeBytes();
    }
    TChart read(nullptr);
    read.SetBounds(0, 0, 400, 300);
    TMemoryStream s(stored);
    TeeStore::ReadChartStream(&read, s);
    ASSERT_EQ(read.SeriesCount(), 2);
    TRecordingCanvas shown;
    // Drawing lays out the axes; without it they would have no pixel size for the tolerance worked
    // out below.
    charttest::DrawOn(read, shown);
    TChartSeries *outline = read.SeriesAt(1);
    ASSERT_NE(outline->FunctionType(), nullptr);
    ASSERT_EQ(outline->PointCount(), int(hull.size()) + 1);
    // Half a pixel of the drawn axes.
    const TChartAxis *h = outline->GetHorizAxis(), *v = outline->GetVertAxis();
    // These two stop the test before the division by the axis sizes.
    ASSERT_GT(h->IAxisSize(), 0);
    ASSERT_GT(v->IAxisSize(), 0);
    // Range divided by size is the number of axis units in one pixel; half of it is the tolerance
    // for each coordinate.
    const double dx = 0.5 * h->Range() / h->IAxisSize(), dy = 0.5 * v->Range() / v->IAxisSize();
    for (int i = 0; i < outline->PointCount(); ++i) {
        // The outline has one point more than the hull. The remainder takes index 5 back to
        // hull[0], which is the closing point.
        const TPoint &want = hull[std::size_t(i) % hull.size()];
        EXPECT_NEAR(outline->XValues()->Value(i), want.X, dx) << "point " << i;
        EXPECT_NEAR(outline->YValues()->Value(i), want.Y, dy) << "point " << i;
    }
}

// A perimeter whose source shares its axes with a series read after it: the axes' range
// while the perimeter is worked out at reading is not the drawn chart's. The outline runs
// through the hull's own points, so the chart read back saves the same bytes, in each form.
class PerimeterSaved : public testing::TestWithParam<bool> {};

TEST_P(PerimeterSaved, AgainAsItWasReadAlongsideSeriesOnItsAxes)
{
    StatCharStats::Register();
    TeeStore::RegisterChartClasses();
    const bool asText = GetParam();
    TChart made(nullptr);
    made.SetBounds(0, 0, 400, 300);
    auto *points = new TPointSeries(&made);
    points->SetName("Points");
    points->SetParentChart(&made);
    // the hull: (0.13, 1.7), (55.98, 3.21), (41.5, 30.07), (2.25, 19.9); inside it the rest
    const std::vector<std::pair<double, double>> hull{{0.13, 1.7}, {55.98, 3.21}, {41.5, 30.07}, {2.25, 19.9}};
    // The hull's points are mixed with the inner ones and in another order, so the outline has to
    // be worked out and not copied.
    for (const auto &[x, y] : std::vector<std::pair<double, double>>{
             {20.4, 10.1}, {0.13, 1.7}, {30.3, 5.55}, {55.98, 3.21}, {41.5, 30.07}, {12.6, 15.2}, {2.25, 19.9}})
        points->AddPointXY(x, y);
    auto *outline = new TLineSeries(&made);
    outline->SetName("Outline");
    outline->SetParentChart(&made);
    auto *perimeter = new TPerimeterFunction(&made);
    perimeter->SetName("Perimeter");
    outline->SetFunction(perimeter);
    outline->SetDataSource(points);
    // read after the two, on the same axes, far wider
    auto *wide = new TLineSeries(&made);
    wide->SetName("Wide");
    wide->SetParentChart(&made);
    // Wide covers about 1221 units in X where the points cover 56, so one pixel of the shared axes
    // spans far more of the points' scale. Corners rounded to pixels would be well off the hull's
    // own values.
    wide->AddPointXY(-317.7, -91.3);
    wide->AddPointXY(903.1, 277.9);
    TRecordingCanvas shown;
    charttest::DrawOn(made, shown);
    // The outline is computed again after drawing, when the axes have their pixels and their range
    // includes Wide.
    outline->RequestDataRefresh();
    // the outline: every hull point once, round from the one right of the highest, closed
    ASSERT_EQ(outline->PointCount(), int(hull.size()) + 1);
    // A multiset ignores the starting corner and the direction but still counts repeats, so a
    // corner visited twice would show. The loop stops one short to leave the closing point out.
    std::multiset<std::pair<double, double>> corners;
    for (int i = 0; i + 1 < outline->PointCount(); ++i)
        corners.insert({outline->XValues()->Value(i), outline->YValues()->Value(i)});
    const std::multiset<std::pair<double, double>> hullCorners(hull.begin(), hull.end());
    EXPECT_EQ(corners, hullCorners);
    EXPECT_EQ(outline->XValues()->Value(0), outline->XValues()->Value(outline->PointCount() - 1));

    // The drawing below must not change what is stored, so charts are compared through the bytes
    // this returns.
    auto save = [asText](TChart &c) {
        TMemoryStream s;
        TeeStore::WriteChartStream(&c, s, true, asText);
        return s.TakeBytes();
    };
    // The XML form is checked for both parameter values, next to the stream form.
    auto xml = [](TChart &c) {
        TMemoryStream s;
        TeeStore::WriteChartXML(&c, s, true, true);
        return s.TakeBytes();
    };
    const std::vector<std::uint8_t> first = save(made);
    TChart back(nullptr);
    back.SetBounds(0, 0, 400, 300);
    TMemoryStream in(first);
    TeeStore::ReadChartStream(&back, in);
    ASSERT_EQ(back.SeriesCount(), 3);
    const std::vector<std::uint8_t> second = save(back);
    // Comparing strings instead of byte vectors lets a failure in the text form print readable
    // lines.
    EXPECT_EQ(std::string(second.begin(), second.end()), std::string(first.begin(), first.end()));
    const std::vector<std::uint8_t> xmlMade = xml(made), xmlBack = xml(back);
    EXPECT_EQ(std::string(xmlBack.begin(), xmlBack.end()), std::string(xmlMade.begin(), xmlMade.end()));
    // and drawn, read back, it keeps its outline
    TRecordingCanvas again;
    charttest::DrawOn(back, again);
    // Drawing gives the chart its axes' pixels and range; if the outline were then moved to other
    // coordinates, these bytes would differ from the first save.
    EXPECT_EQ(save(back), first);
}

INSTANTIATE_TEST_SUITE_P(Forms, PerimeterSaved, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &i) { return std::string(i.param ? "Text" : "Binary"); });

TEST(StatFunctions, KindsAreRegisteredOnTheirPages)
{
    StatCharStats::Register();
    TeeCount::Register();
    TeeCumu::Register();
    TeeHistogram::Register();
    TeeSubsetEditor::Register();
    struct Want {
        const char *cls, *description, *page;
    };
    // The \r in a description is the line break of the caption shown under its picture, and it is
    // part of the text being compared.
    for (const Want &w : {Want{"TStdDeviationFunction", "Standard\rDeviation", "Extended"},
                          Want{"TRMSFunction", "Root Mean\rSquare", "Extended"},
                          Want{"TCrossPointsFunction", "Cross Points", "Extended"},
                          Want{"TPerformanceFunction", "Performance", "Extended"},
                          Want{"TVarianceFunction", "Variance", "Extended"},
                          Want{"TPerimeterFunction", "Perimeter", "Extended"},
                          Want{"TCountTeeFunction", "Count", "Standard"},
                          Want{"TCumulative", "Cumulative", "Extended"},
                          Want{"TSubsetTeeFunction", "Subset", "Standard"},
                          Want{"THistogramFunction", "Histogram", "Extended"}}) {
        int found = 0;
        for (int i = 0; i < Chart::SeriesTypesList().Count(); ++i) {
            const TTeeSeriesType *t = Chart::SeriesTypesList().GetSeriesType(i);
            // The list also holds entries without a function class, so that is tested before its
            // name is read.
            if (t->FunctionClass && t->FunctionClass.Name() == w.cls) {
                ++found;
                EXPECT_EQ(*t->Description, w.description);
                EXPECT_EQ(*t->GalleryPage, w.page);
            }
        }
        // A function may be listed more than once, so at least one entry is asked for, and each
        // one found must carry the same description and page.
        EXPECT_GE(found, 1) << w.cls;
    }
}
