// The standard functions checked against results computed here with the standard
// library over the same numbers.
#include "chart/editor/TeeFunci.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Values = std::vector<double>;
using Factory = std::function<TTeeFunction *()>;

// Starting from 0.0 keeps the accumulation in double; an int 0 would truncate every step. An empty
// list sums to 0.
double Sum(const Values &v) { return std::accumulate(v.begin(), v.end(), 0.0); }
double Mean(const Values &v) { return v.empty() ? 0 : Sum(v) / double(v.size()); }
// Dereferences the iterator unchecked, as Low does, so v must hold at least one value. The callers
// see to that: a period has one point or more, and the second of kSources reaches every index
// tested.
double High(const Values &v) { return *std::max_element(v.begin(), v.end()); }
double Low(const Values &v) { return *std::min_element(v.begin(), v.end()); }
// Taken by value because sorting would otherwise reorder the caller's numbers.
double Median(Values v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size();
    // An even count has no middle element, so the two around the centre are averaged: {2, 4} gives
    // 3, while {1, 2, 4} gives 2.
    return m % 2 ? v[m / 2] : (v[m / 2 - 1] + v[m / 2]) / 2;
}
// The most frequent value; the smallest of equally frequent ones.
double Mode(const Values &v)
{
    std::map<double, int> counts;
    for (double x : v)
        ++counts[x];
    double best = 0;
    int n = 0;
    // The map runs in ascending order and only a strictly higher count replaces the best, which is
    // what lets the smallest win a tie. In kSeries both 5 and 9 occur three times, and 5 is
    // returned.
    for (auto [x, c] : counts)
        if (c > n) {
            n = c;
            best = x;
        }
    return best;
}

template <typename T>
Factory Make()
{
    // The case tables hold factories rather than objects, so every test, and every period within a
    // test, gets a fresh function with no settings left over from the one before.
    return [] { return new T(nullptr); };
}

// A chart with computed series, each fed by its own sources.
struct FunctionChart {
    TCustomAxisPanel chart{nullptr};

    // Points get X = 0, 1, 2 and so on. A flagged point keeps its Y value and is marked null by
    // the colour clNone alone; nulls may be shorter than ys, and points past its end are ordinary
    // ones.
    TChartSeries *Source(const Values &ys, const std::vector<bool> &nulls = {})
    {
        auto *s = chart.AddSeries(new TLineSeries(nullptr));
        for (std::size_t i = 0; i < ys.size(); ++i)
            s->AddPointXY(double(i), ys[i], {}, i < nulls.size() && nulls[i] ? clNone : clDefault);
        return s;
    }

    // The order of sources matters, since Subtract and Divide start from the first. The caller can
    // keep f and change its settings later, and an empty list suits a function that needs no
    // source.
    TChartSeries *Computed(TTeeFunction *f, const std::vector<TChartSeries *> &sources)
    {
        auto *s = chart.AddSeries(new TLineSeries(nullptr));
        s->SetFunction(f);
        for (TChartSeries *src : sources)
            s->InstallDataSource(src, false);
        return s;
    }
};

Values Ys(const TChartSeries *s)
{
    Values out;
    for (int i = 0; i < s->PointCount(); ++i)
        out.push_back(s->YValueAt(i));
    return out;
}

const Values kSeries = {3, -1, 4, 1, 5, 9, -2, 6, 5, 3, 5, 8, 9, 7, 9};

// Shared by both tables: expected receives the values of one period in SingleSource, and those
// found at one index in ManySources.
struct PeriodCase {
    const char *name;
    Factory make;
    std::function<double(const Values &)> expected;
};

const PeriodCase kPeriodCases[] = {
    {"Add", Make<TAddTeeFunction>(), Sum},
    {"High", Make<THighTeeFunction>(), High},
    {"Low", Make<TLowTeeFunction>(), Low},
    {"Average", Make<TAverageTeeFunction>(), Mean},
    {"Median", Make<TMedianTeeFunction>(), Median},
    {"Mode", Make<TModeTeeFunction>(), Mode},
};

class SingleSource : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(SingleSource, WholeSeriesGivesOneValue)
{
    FunctionChart c;
    TChartSeries *f = c.Computed(GetParam().make(), {c.Source(kSeries)});
    // a line draws the one result across the source's whole X range
    ASSERT_EQ(f->PointCount(), 2);
    EXPECT_DOUBLE_EQ(f->YValueAt(0), GetParam().expected(kSeries));
    EXPECT_DOUBLE_EQ(f->YValueAt(1), GetParam().expected(kSeries));
    EXPECT_EQ(f->XValueAt(0), 0);
    EXPECT_EQ(f->XValueAt(1), double(kSeries.size() - 1));
}

TEST_P(SingleSource, EveryPeriodOfPointsGivesItsValue)
{
    // The 15 points do not divide evenly by 2 or 4. Only full periods give a point, so period 2
    // yields 7 and leaves out the last point, and period 4 yields 3 and leaves out the last three.
    for (int period : {1, 2, 4, 5}) {
        FunctionChart c;
        TTeeFunction *fn = GetParam().make();
        fn->SetPeriod(period);
        TChartSeries *f = c.Computed(fn, {c.Source(kSeries)});
        const std::size_t periods = kSeries.size() / std::size_t(period);
        ASSERT_EQ(std::size_t(f->PointCount()), periods) << "period " << period;
        for (std::size_t k = 0; k < periods; ++k) {
            // A half-open range: with period 4 and k = 1 it holds points 4 to 7, whose middle is X
            // = 5.5.
            const Values part(kSeries.begin() + long(k * period), kSeries.begin() + long((k + 1) * period));
            EXPECT_DOUBLE_EQ(f->YValueAt(int(k)), GetParam().expected(part)) << "period " << period << ", part " << k;
            // the output point sits in the middle of its period
            EXPECT_DOUBLE_EQ(f->XValueAt(int(k)), k * period + (period - 1) / 2.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Functions, SingleSource, ::testing::ValuesIn(kPeriodCases),
                         [](const auto &param) { return std::string(param.param.name); });

// Three sources of different lengths, combined at each index of the longest one.
const std::vector<Values> kSources = {{4, -3, 8, 2}, {2, 6, -1, 4, 7, 3}, {1, 5, 2}};

// A source too short for index i adds nothing, not a zero, which would spoil a product or a
// minimum. Index 0 gives {4, 2, 1}, index 3 gives {2, 4} and index 5 only {3}.
Values AtIndex(std::size_t i)
{
    Values v;
    for (const Values &s : kSources)
        if (i < s.size())
            v.push_back(s[i]);
    return v;
}

// Folds from left to right, starting at the first value, so v must not be empty. Subtracting {4,
// 2, 1} gives 1, and a single value comes back unchanged.
double Combine(const Values &v, const std::function<double(double, double)> &op)
{
    double r = v.front();
    for (std::size_t k = 1; k < v.size(); ++k)
        r = op(r, v[k]);
    return r;
}

// Subtract, Multiply and Divide appear only here because over a single source they give 0. No
// index repeats a value, so Mode always falls to the smallest one.
const PeriodCase kManyCases[] = {
    {"Add", Make<TAddTeeFunction>(), Sum},
    {"Subtract", Make<TSubtractTeeFunction>(),
     [](const Values &v) { return Combine(v, std::minus<double>()); }},
    {"Multiply", Make<TMultiplyTeeFunction>(),
     [](const Values &v) { return Combine(v, std::multiplies<double>()); }},
    {"Divide", Make<TDivideTeeFunction>(),
     [](const Values &v) { return Combine(v, [](double a, double b) { return b == 0 ? a : a / b; }); }},
    {"High", Make<THighTeeFunction>(), High},
    {"Low", Make<TLowTeeFunction>(), Low},
    {"Average", Make<TAverageTeeFunction>(), Mean},
    {"Median", Make<TMedianTeeFunction>(), Median},
    {"Mode", Make<TModeTeeFunction>(), Mode},
};

class ManySources : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(ManySources, EachIndexCombinesTheSourcesThatHaveIt)
{
    FunctionChart c;
    std::vector<TChartSeries *> sources;
    for (const Values &v : kSources)
        sources.push_back(c.Source(v));
    TChartSeries *f = c.Computed(GetParam().make(), sources);
    // Six is the length of the longest source; the shorter ones do not cut the result off.
    ASSERT_EQ(f->PointCount(), 6);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(f->YValueAt(int(i)), GetParam().expected(AtIndex(i))) << "index " << i;
        EXPECT_EQ(f->XValueAt(int(i)), double(i));
    }
}

INSTANTIATE_TEST_SUITE_P(Functions, ManySources, ::testing::ValuesIn(kManyCases),
                         [](const auto &param) { return std::string(param.param.name); });

// Makes each column a source of its own and returns the result at index 0.
double OneIndex(TTeeFunction *fn, const std::vector<Values> &columns)
{
    FunctionChart c;
    std::vector<TChartSeries *> sources;
    for (const Values &v : columns)
        sources.push_back(c.Source(v));
    TChartSeries *f = c.Computed(fn, sources);
    // ASSERT_GE cannot be used in a function that returns a value, so the check carries on after a
    // failure and the fallback below avoids reading a point that does not exist.
    EXPECT_GE(f->PointCount(), 1);
    return f->PointCount() > 0 ? f->YValueAt(0) : -999;
}

} // namespace

TEST(Functions, DivideSkipsAZeroDivisor)
{
    // 10 / 2 is 5, the 0 is passed over, and 5 / 5 is 1.
    EXPECT_DOUBLE_EQ(OneIndex(new TDivideTeeFunction(nullptr), {{10}, {2}, {0}, {5}}), 1);
}

TEST(Functions, SubtractMultiplyAndDivideOfOneSourceGiveZero)
{
    // The element type is spelled out because the three pointers have different types, from which
    // a plain braced list could not deduce one.
    for (TTeeFunction *fn : std::initializer_list<TTeeFunction *>{
             new TSubtractTeeFunction(nullptr), new TMultiplyTeeFunction(nullptr), new TDivideTeeFunction(nullptr)}) {
        FunctionChart c;
        fn->SetPeriod(2);
        // Four points in periods of two, hence two zeros rather than one.
        TChartSeries *f = c.Computed(fn, {c.Source({5, 3, 8, 1})});
        EXPECT_EQ(Ys(f), (Values{0, 0})) << fn->ClassName();
    }
}

TEST(Functions, HighAndLowStartFromTheFirstSourceThatHasThePoint)
{
    // the first source is shorter: at index 1 only -5 and -2 are there
    FunctionChart c;
    TChartSeries *a = c.Source({1});
    TChartSeries *b = c.Source({0, -5});
    TChartSeries *d = c.Source({0, -2});
    TChartSeries *high = c.Computed(new THighTeeFunction(nullptr), {a, b, d});
    TChartSeries *low = c.Computed(new TLowTeeFunction(nullptr), {a, b, d});
    ASSERT_EQ(high->PointCount(), 2);
    // Both values are negative on purpose: a maximum started from 0 for the missing source would
    // stay at 0.
    EXPECT_EQ(high->YValueAt(1), -2);
    EXPECT_EQ(low->YValueAt(1), -5);
    // with every source present the first one is only the start
    EXPECT_EQ(OneIndex(new THighTeeFunction(nullptr), {{-5}, {-7}, {-2}}), -2);
    EXPECT_EQ(OneIndex(new TLowTeeFunction(nullptr), {{7}, {9}, {8}}), 7);
}

TEST(Functions, AverageLeavesNullPointsOutOnlyWhenAsked)
{
    const Values ys = {2, 100, 4, 100, 6};
    const std::vector<bool> nulls = {false, true, false, true, false};
    FunctionChart c;
    TChartSeries *src = c.Source(ys, nulls);
    auto *fn = new TAverageTeeFunction(nullptr);
    TChartSeries *f = c.Computed(fn, {src});
    // Nulls count by default: 212 / 5 = 42.4. Without them it is 12 / 3 = 4.
    EXPECT_DOUBLE_EQ(f->YValueAt(0), Mean(ys));
    // The function is already attached here, so the setter itself has to bring the computed series
    // up to date; the same goes for SetPeriod below.
    fn->SetIncludeNulls(false);
    EXPECT_DOUBLE_EQ(f->YValueAt(0), Mean({2, 4, 6}));
    // a range of nothing but nulls averages to 0
    fn->SetPeriod(1);
    EXPECT_EQ(Ys(f), (Values{2, 0, 4, 0, 6}));

    // across sources, a source whose point is null is left out
    FunctionChart m;
    TChartSeries *p = m.Source({3}), *q = m.Source({50}, {true}), *r = m.Source({5});
    auto *many = new TAverageTeeFunction(nullptr);
    many->SetIncludeNulls(false);
    // (3 + 5) / 2 = 4; the null 50 adds neither to the sum nor to the count.
    EXPECT_DOUBLE_EQ(m.Computed(many, {p, q, r})->YValueAt(0), 4);
}

TEST(Functions, MedianAndModeOfSmallSets)
{
    struct Case {
        Values v;
        double median, mode;
    };
    // The expected results are written out rather than taken from the helpers above, which checks
    // the rules independently. In {3, 2, 1, 3, 2} both 2 and 3 occur twice, so the mode is 2.
    for (const Case &k : {Case{{1, 2, 3}, 2, 1}, Case{{4, 1, 3, 2}, 2.5, 1}, Case{{7}, 7, 7},
                          Case{{3, 2, 1, 3, 2}, 2, 2}, Case{{7, 5}, 6, 5}}) {
        FunctionChart c;
        TChartSeries *src = c.Source(k.v);
        EXPECT_DOUBLE_EQ(c.Computed(new TMedianTeeFunction(nullptr), {src})->YValueAt(0), k.median);
        EXPECT_DOUBLE_EQ(c.Computed(new TModeTeeFunction(nullptr), {src})->YValueAt(0), k.mode);
    }
}

TEST(Functions, FormulaAddsItsPointsWithoutAnySource)
{
    FunctionChart c;
    auto *fn = new TCustomTeeFunction(nullptr);
    EXPECT_EQ(fn->Period(), 1);
    EXPECT_EQ(fn->NumPoints(), 100);
    TChartSeries *f = c.Computed(fn, {});
    EXPECT_EQ(f->PointCount(), 0); // no formula yet
    // Holds recalculation back while the formula, start, step and count are set, so that the
    // points are computed from the complete settings at ResumeRecalc.
    fn->SuspendRecalc();
    fn->OnCalculate = [](TCustomTeeFunction *, double x, double &y) { y = x * x - 1; };
    fn->SetStartX(-2);
    fn->SetPeriod(0.5);
    fn->SetNumPoints(9);
    fn->ResumeRecalc();
    ASSERT_EQ(f->PointCount(), 9);
    for (int i = 0; i < 9; ++i) {
        // For this function the period is the X step: nine points from -2 in steps of 0.5 end at
        // 2.
        const double x = -2 + 0.5 * i;
        EXPECT_DOUBLE_EQ(f->XValueAt(i), x);
        EXPECT_DOUBLE_EQ(f->YValueAt(i), x * x - 1);
    }
    fn->SetNumPoints(0);
    EXPECT_EQ(f->PointCount(), 0);
}

TEST(Functions, RegisteredOnTheStandardPageWithTheirEditors)
{
    // Registered twice on purpose: the count of exactly 1 per name below fails if a second call
    // adds duplicates.
    TeeFunci::Register();
    TeeFunci::Register();
    std::vector<std::string> names;
    for (int i = 0; i < Chart::SeriesTypesList().Count(); ++i) {
        const TTeeSeriesType *t = Chart::SeriesTypesList().GetSeriesType(i);
        // Picks the entries that offer a function on its own, passing over those tied to a series
        // class.
        if (t->FunctionClass && !t->SeriesClass) {
            names.push_back(*t->Description);
            EXPECT_EQ(*t->GalleryPage, "Standard");
            EXPECT_EQ(t->NumGallerySeries, 2);
        }
    }
    for (const char *n : {"Add", "Subtract", "Multiply", "Divide", "High", "Low", "Average", "y = f(x)", "Median",
                          "Mode"})
        EXPECT_EQ(std::count(names.begin(), names.end(), n), 1) << n;
    EXPECT_EQ(TAverageTeeFunction(nullptr).EditorClassName(), "TAverageFuncEditor");
    EXPECT_EQ(TCustomTeeFunction(nullptr).EditorClassName(), "TCustomFunctionEditor");
    // Median has no editor of its own and reports the general one.
    EXPECT_EQ(TMedianTeeFunction(nullptr).EditorClassName(), "TTeeFunctionEditor");
    EXPECT_NE(Classes::GetClass("TModeTeeFunction"), nullptr);
}
