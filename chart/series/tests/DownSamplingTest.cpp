// The down-sampling function: polyline simplification and grouped reductions.
#include "chart/series/TeeDownSampling.h"
#include "chart/series/tests/KindChecks.h"

#include "chart/engine/Series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using TeeDownSampling::Reduce;
using TeeDownSampling::TSample;

namespace {

// Gives 0, 1, up to n - 1, used as evenly spaced X values, so that a width of 5 in X also means
// five points. A count of zero or less gives an empty list.
std::vector<double> Sequence(int n)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(i);
    return v;
}

} // namespace

TEST(DownSampling, DouglasDropsPointsOnALineAndKeepsASpike)
{
    // All eleven points lie on y = 2x + 1, so no point is off the chord between the ends and only
    // (0, 1) and (10, 21) remain.
    const std::vector<double> x = Sequence(11);
    std::vector<double> y;
    for (double v : x)
        y.push_back(2 * v + 1);
    EXPECT_EQ(Reduce(x, y, TeeDownSampling::dsDouglas, 0.5, 0, 0),
              (std::vector<TSample>{{0, 1, false}, {10, 21, false}}));
    // The point at 4 rises from 9 to 12. Distances are taken at right angles to the chord: on the
    // left, from (0, 1) to (4, 12), the point at 3 is 2.25 below the chord but only about 0.77
    // away from it, so it goes. On the right the point at 5 is about 1.39 away and stays.
    y[4] += 3;
    const auto spike = Reduce(x, y, TeeDownSampling::dsDouglas, 1, 0, 0);
    // the ends, the spike, and the point after it, farther than 1 from the spike's
    // chord to the end
    ASSERT_EQ(spike.size(), 4u);
    EXPECT_EQ(spike[0].x, 0);
    EXPECT_EQ(spike.back().x, 10);
    EXPECT_TRUE(std::any_of(spike.begin(), spike.end(), [](const TSample &s) { return s.x == 4 && s.y == 12; }));
    // One point has no chord, and the result is empty rather than a copy of the point.
    EXPECT_TRUE(Reduce({1}, {1}, TeeDownSampling::dsDouglas, 1, 0, 0).empty());
}

TEST(DownSampling, GroupsOfOneReproduceTheInput)
{
    const std::vector<double> x = Sequence(6), y{3, 1, 4, 1, 5, 9};
    // The X values are 1 apart, so a width of 1 leaves each point alone in its group, where it is
    // its own maximum and its X is the group's X.
    const auto out = Reduce(x, y, TeeDownSampling::dsMax, 1, 0, 0);
    ASSERT_EQ(out.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[std::size_t(i)], (TSample{x[std::size_t(i)], y[std::size_t(i)], false}));
}

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
struct GroupCase {
    const char *name;
    TeeDownSampling::TDownSampleMethod method;
    std::vector<TSample> want;
};

class Grouped : public ::testing::TestWithParam<GroupCase> {};

// Two groups of five points by X width 5: (0..4) and (5..9).
TEST_P(Grouped, OutputPerGroup)
{
    // The groups hold 2, 7, 1, 5, 3 and 4, 4, 9, 0, 6. The null value of -100 does not occur among
    // them, so no point is left out.
    const std::vector<double> x = Sequence(10), y{2, 7, 1, 5, 3, 4, 4, 9, 0, 6};
    EXPECT_EQ(Reduce(x, y, GetParam().method, 5, 0, -100), GetParam().want);
}

// The methods with one result put it at the middle of the group's X values, 2 and 7; the averages
// come from the sums 18 and 23. MinMax gives the minimum at the group's first X and the maximum at
// its last, so the 7 found at X 1 is reported at X 4. MinMaxFirstLast keeps the points at their
// own X.
INSTANTIATE_TEST_SUITE_P(
    Methods, Grouped,
    ::testing::Values(GroupCase{"Max", TeeDownSampling::dsMax, {{2, 7, false}, {7, 9, false}}},
                      GroupCase{"Min", TeeDownSampling::dsMin, {{2, 1, false}, {7, 0, false}}},
                      GroupCase{"Average", TeeDownSampling::dsAverage, {{2, 18.0 / 5, false}, {7, 23.0 / 5, false}}},
                      GroupCase{"MinMax", TeeDownSampling::dsMinMax, {{0, 1, false}, {4, 7, false}, {5, 0, false}, {9, 9, false}}},
                      // first, the extremes in X order, last
                      GroupCase{"MinMaxFirstLast",
                                TeeDownSampling::dsMinMaxFirstLast,
                                {{0, 2, false}, {1, 7, false}, {2, 1, false}, {4, 3, false},
                                 {5, 4, false}, {7, 9, false}, {8, 0, false}, {9, 6, false}}}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(DownSampling, FirstLastAndExtremesAreAlwaysKept)
{
    // 10,000 points in groups of 100: every group keeps its first, last, minimum and
    // maximum, so the series' own extremes and ends survive.
    std::vector<double> x = Sequence(10000), y;
    for (double v : x)
        y.push_back(std::sin(v * 0.01) * 100 + std::fmod(v * 7919, 13));
    // The wave with its sawtooth stays between -100 and 112, so these two are the extremes of the
    // whole series. Both lie well inside a group, where only the search for extremes can keep
    // them.
    y[5555] = 1000;
    y[7777] = -1000;
    const auto out = Reduce(x, y, TeeDownSampling::dsMinMaxFirstLast, 0, 100, 0);
    // A hundred groups of at most four points give the upper bound of 400. The lower bound leaves
    // room for groups whose first or last point is also an extreme.
    EXPECT_LE(out.size(), 400u);
    EXPECT_GE(out.size(), 390u);
    EXPECT_EQ(out.front(), (TSample{0, y[0], false}));
    EXPECT_EQ(out.back(), (TSample{9999, y[9999], false}));
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](const TSample &s) { return s.x == 5555 && s.y == 1000; }));
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](const TSample &s) { return s.x == 7777 && s.y == -1000; }));
    for (std::size_t i = 1; i < out.size(); ++i)
        EXPECT_LE(out[i - 1].x, out[i].x);
}

TEST(DownSampling, NullPointsAreMarkedAndSkipped)
{
    // one null point alone in its group comes out as a null point
    const auto single = Reduce({0, 1, 2}, {5, -1, 6}, TeeDownSampling::dsMinMaxFirstLastNull, 1, 0, -1);
    ASSERT_EQ(single.size(), 3u);
    EXPECT_TRUE(single[1].null);
    EXPECT_FALSE(single[0].null);
}

TEST(DownSampling, FunctionSettingsAndRefusedCounts)
{
    TDownSamplingFunction f(nullptr);
    // A negative tolerance is raised to 0, while a count of 1 or below zero is refused with an
    // exception.
    f.SetTolerance(-5);
    EXPECT_EQ(f.Tolerance(), 0);
    EXPECT_THROW(f.SetDisplayedPointCount(1), ChartException);
    EXPECT_THROW(f.SetDisplayedPointCount(-3), ChartException);
    // A refused count leaves the earlier setting as it was.
    EXPECT_EQ(f.DisplayedPointCount(), 0);
    f.SetDisplayedPointCount(2);
    EXPECT_EQ(f.DisplayedPointCount(), 2);
}

TEST(DownSampling, ParentGetsTheReducedPointsAndASmallCountDividesInReals)
{
    TChart chart(nullptr);
    auto *source = chart.AddSeriesOfClass<TLineSeries>();
    auto *out = chart.AddSeriesOfClass<TLineSeries>();
    // 37 leaves 4 when divided by 11, so the values run through all of 0 to 10 again and again and
    // the maximum is 10. The middle of X 0 to 99 is 49.5.
    for (int i = 0; i < 100; ++i)
        source->AddPointXY(i, (i * 37) % 11);
    auto *f = new TDownSamplingFunction(out);
    f->SetDownSampleMethod(TeeDownSampling::dsMax);
    // a count of 2: T = 100 / 0.5 = 200, one group over everything
    f->SetDisplayedPointCount(2);
    out->SetFunction(f);
    // No data source is set on the series, so the test starts the calculation itself, after the
    // function has been given the series that receives the points.
    f->CalculateFromSource(source);
    ASSERT_EQ(out->PointCount(), 1);
    EXPECT_EQ(out->YValues()->Value(0), 10);
    EXPECT_EQ(out->XValues()->Value(0), 49.5);
    EXPECT_EQ(f->ReducedCount(), 1);
}

// The parameter picks the stored form: true for text, false for binary.
class DownSamplingStream : public ::testing::TestWithParam<bool> {};

TEST_P(DownSamplingStream, SettingsSurviveARoundTrip)
{
    TeeDownSampling::Register();
    TChart chart(nullptr);
    auto *source = Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TLineSeries>());
    source->FillSampleValues(30);
    auto *out = Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TLineSeries>());
    auto *f = new TDownSamplingFunction(&chart);
    f->SetName("Reduce");
    f->SetDownSampleMethod(TeeDownSampling::dsMinMaxFirstLastNull);
    f->SetTolerance(2.5);
    f->SetDisplayedPointCount(12);
    out->SetFunction(f);
    out->SetDataSource(source);
    const std::string first = kindchecks::Written(chart, GetParam());
    TChart back(nullptr);
    kindchecks::Read(first, back);
    ASSERT_EQ(back.SeriesCount(), 2);
    // The reduced series was created second and so is at index 1. The cast gives null for a
    // missing function or one of another class, and the assertion stops before the pointer is
    // used.
    auto *g = dynamic_cast<TDownSamplingFunction *>(back.SeriesAt(1)->FunctionType());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->DownSampleMethod(), TeeDownSampling::dsMinMaxFirstLastNull);
    EXPECT_EQ(g->Tolerance(), 2.5);
    EXPECT_EQ(g->DisplayedPointCount(), 12);
    // Comparing the whole second save also catches changes in properties that are not checked one
    // by one above.
    EXPECT_EQ(kindchecks::Written(back, GetParam()), first);
}

INSTANTIATE_TEST_SUITE_P(Forms, DownSamplingStream, ::testing::Bool(),
                         [](const auto &p) { return p.param ? std::string("Text") : std::string("Binary"); });
