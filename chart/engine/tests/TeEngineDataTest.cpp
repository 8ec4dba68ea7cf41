// Value lists, labels lists and the data side of series.
#include "EngineHelperClasses.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/tests/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Copies the list out through Count and ValueAt so that its whole contents can be compared in one
// assertion. The doubles are then compared exactly, so an expected value has to be the very same
// double and not merely a close one.
std::vector<double> Values(TChartValueList *l)
{
    std::vector<double> v;
    for (int i = 0; i < l->Count(); ++i)
        v.push_back(l->ValueAt(i));
    return v;
}

// One run of additions into an empty list. indexes holds what AddValue returned at the moment of
// each addition, which a later insertion may shift, while result is the list once the run is over.
// Ascending 3, 1, 2 gives indexes 0, 0, 1: the 1 goes in front of the 3, then the 2 goes between
// them.
struct OrderedCase {
    const char *name;
    TChartListOrder order;
    std::vector<double> input;
    std::vector<int> indexes;
    std::vector<double> result;
};

// googletest finds this overload by argument-dependent lookup and uses it to print the parameter,
// so a failing case shows its name.
void PrintTo(const OrderedCase &c, std::ostream *os) { *os << c.name; }

class ValueListOrder : public ::testing::TestWithParam<OrderedCase> {};

TEST_P(ValueListOrder, StoresWhereTheOrderRequires)
{
    const OrderedCase &c = GetParam();
    TChartValueList l(nullptr, "X");
    // The order is set while the list is still empty, so each AddValue below has to find its place
    // by it.
    l.SetOrder(c.order);
    std::vector<int> got;
    for (double v : c.input)
        got.push_back(l.AddValue(v));
    EXPECT_EQ(got, c.indexes);
    EXPECT_EQ(Values(&l), c.result);
}

// The tie case fixes where equals go: the second 2 is added to 1, 2, 3 and returns index 2, behind
// the 2 already there. Points added at the same X keep their order of arrival because of this. In
// the unordered case the index is just the count before the addition.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueListOrder,
    ::testing::Values(OrderedCase{"ascending", TeEngine::loAscending, {3, 1, 2}, {0, 0, 1}, {1, 2, 3}},
                      OrderedCase{"ascending with a tie", TeEngine::loAscending, {1, 2, 3, 2}, {0, 1, 2, 2}, {1, 2, 2, 3}},
                      OrderedCase{"descending", TeEngine::loDescending, {5, 3, 4}, {0, 1, 1}, {5, 4, 3}},
                      OrderedCase{"unordered", TeEngine::loNone, {3, 1, 2}, {0, 1, 2}, {3, 1, 2}}),
    CaseName::ByName());

// The first value is negative on purpose. A maximum that started from zero would report 0 instead
// of -5.
TEST(ValueList, StatisticsFollowChangesAndAreZeroWhenEmpty)
{
    TChartValueList l(nullptr, "Y");
    EXPECT_EQ(l.HighestValue(), 0);
    EXPECT_EQ(l.LowestValue(), 0);
    l.AddValue(-5);
    EXPECT_EQ(l.HighestValue(), -5);
    EXPECT_EQ(l.SumOfAbsValues(), 5);
    l.AddValue(3);
    l.AddValue(-1);
    EXPECT_EQ(l.HighestValue(), 3);
    EXPECT_EQ(l.LowestValue(), -5);
    // The list is now -5, 3, -1: the plain sum is -3, the sum of magnitudes 5 + 3 + 1 = 9, and the
    // range 3 - (-5) = 8.
    EXPECT_EQ(l.SumOfValues(), -3);
    EXPECT_EQ(l.SumOfAbsValues(), 9);
    EXPECT_EQ(l.ValueRange(), 8);
    // Overwriting a value has to reach the statistics just as adding one does; the highest value
    // was already read as 3 before this change.
    l.SetValueAt(0, 10);
    EXPECT_EQ(l.HighestValue(), 10);
}

// Exactly 1000 values fit the first step, and the next one takes the capacity to 2000. The sum of
// 0 to 4999 is 12497500, which a double holds exactly, so a value lost or repeated while the
// storage grows would show there.
TEST(ValueList, GrowsInLargeStepsAndKeepsEveryValue)
{
    TChartValueList l(nullptr, "Y");
    for (int i = 0; i < 1000; ++i)
        l.AddValue(i);
    EXPECT_EQ(l.Capacity(), 1000);
    l.AddValue(1000);
    EXPECT_EQ(l.Capacity(), 2000);
    for (int i = 1001; i < 5000; ++i)
        l.AddValue(i);
    EXPECT_GE(l.Capacity(), 5000);
    EXPECT_EQ(l.Count(), 5000);
    EXPECT_EQ(l.SumOfValues(), 4999.0 * 5000 / 2);
}

TEST(ValueList, ScrollIndexOfDeleteAndSequence)
{
    TChartValueList l(nullptr, "Y");
    for (double v : {1.0, 2.0, 3.0})
        l.AddValue(v);
    // Scroll moves the first value to the end and shifts the others down, so the count stays the
    // same.
    l.Scroll();
    EXPECT_EQ(Values(&l), (std::vector<double>{2, 3, 1}));
    TChartValueList m(nullptr, "Y");
    m.AddValue(0.1 + 0.2);
    // The search compares exactly, without a tolerance: in doubles 0.1 + 0.2 is slightly more than
    // 0.3, so looking for 0.3 finds nothing and gives -1.
    EXPECT_EQ(m.IndexOfValue(0.3), -1);
    EXPECT_EQ(m.IndexOfValue(0.1 + 0.2), 0);
    l.Delete(1);
    EXPECT_EQ(Values(&l), (std::vector<double>{2, 1}));
    l.InsertAt(0, 7);
    EXPECT_EQ(Values(&l), (std::vector<double>{7, 2, 1}));
    // FillSequence overwrites the values with their own indexes: 7, 2, 1 becomes 0, 1, 2.
    l.FillSequence();
    EXPECT_EQ(Values(&l), (std::vector<double>{0, 1, 2}));
    // The second argument is a count and not a last index: two values go, at indexes 0 and 1, and
    // the 2 remains.
    l.DeleteRange(0, 2);
    EXPECT_EQ(Values(&l), (std::vector<double>{2}));
}

// With one value stored, index 0 is the only one that can be read or deleted. The count at the end
// shows that the refused insertion and deletion left the list as it was.
TEST(ValueList, IndexesOutsideTheListRaise)
{
    TChartValueList l(nullptr, "Y");
    l.AddValue(1);
    EXPECT_THROW(l.ValueAt(1), ChartException);
    EXPECT_THROW(l.ValueAt(-1), ChartException);
    EXPECT_THROW(l.InsertAt(3, 0), ChartException);
    EXPECT_THROW(l.Delete(1), ChartException);
    EXPECT_EQ(l.Count(), 1);
}

TEST(ValueList, ObsoleteMultiplierIsReportedOnlyWhenNotOne)
{
    std::vector<std::string> shown;
    // ShowErrorBox is a hook shared by the whole program, replaced here so that the messages are
    // collected instead of shown.
    TeEngine::ShowErrorBox = [&](const std::string &s) { shown.push_back(s); };
    TChartValueList l(nullptr, "Y");
    l.ReadMultiplier(1);
    EXPECT_TRUE(shown.empty());
    l.ReadMultiplier(2);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Error: Multiplier property is obsolete.\rModify TeeDefs.inc (enable "
                        "Multiplier) and recompile.");
    // The hook holds a reference to the local vector, so it has to be taken out before that vector
    // goes out of scope.
    TeEngine::ShowErrorBox = nullptr;
}

// An empty label put into an empty list takes no room, so series without labels keep a count of 0.
// Setting index 5 makes six entries, the five before it empty. Reading past the end gives an empty
// string, where a value list would raise.
TEST(LabelsList, StaysEmptyForEmptyLabelsAndGrowsOnSet)
{
    TLabelsList l(nullptr);
    l.InsertLabel(0, "");
    l.InsertLabel(0, "");
    EXPECT_EQ(l.Count(), 0);
    l.SetLabelAt(5, "five");
    EXPECT_EQ(l.Count(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(l.LabelAt(i), "");
    EXPECT_EQ(l.LabelAt(5), "five");
    EXPECT_EQ(l.LabelAt(99), "");
    l.SetLabelAt(5, "");
    EXPECT_EQ(l.LabelAt(5), "");
}

// The step returned is strictly larger than the input, even when the input is itself a nice step:
// 0.5 gives 1, 1 gives 2 and 5 gives 10. Code that widens a step in a loop can therefore count on
// progress. The tolerance is relative to the result, to allow for rounding in the scaling.
TEST(NiceStep, OneTwoFiveSeries)
{
    const std::vector<std::pair<double, double>> cases = {
        {0.2, 0.5}, {0.5, 1}, {1, 2}, {1.5, 2}, {2, 5}, {4.9, 5}, {5, 10}, {20, 50}, {300, 500}, {700, 1000}};
    for (auto [in, out] : cases)
        EXPECT_NEAR(TeEngine::NextNiceStep(in), out, out * 1e-12) << in;
    // Infinity has no next step, so a plain 1 comes back rather than another infinity.
    EXPECT_EQ(TeEngine::NextNiceStep(std::numeric_limits<double>::infinity()), 1);
}

// ---------------------------------------------------------------------------------
// Series data

TEST(SeriesData, AscendingXCarriesYColoursAndLabels)
{
    TChartSeries s(nullptr);
    s.AddPointXY(1, 10, "a", clRed);
    s.AddPointXY(3, 30, "c", clBlue);
    s.AddPointXY(2, 20, "b", clGreen);
    s.AddPointXY(2, 21, "b2", clLime);
    // X is kept ascending by default, so the point at 3, added second, is pushed to the end by the
    // two at 2. The Y value, colour and label have to go in at the index X chose, or they would
    // belong to another point; "b2" arrives after "b" at the same X and so sits at index 2.
    EXPECT_EQ(Values(s.XValues()), (std::vector<double>{1, 2, 2, 3}));
    EXPECT_EQ(Values(s.YValues()), (std::vector<double>{10, 20, 21, 30}));
    EXPECT_EQ(s.PointLabel(2), "b2");
    EXPECT_EQ(s.PointColor(3), clBlue);
    EXPECT_EQ(s.PointColor(1), clGreen);
}

// Two plain points leave the colour list absent. The first point with a colour of its own brings
// it into being, and the earlier points are then filled in with clDefault so that its length
// matches the point count. An index into the points is thus valid in the colour list too.
TEST(SeriesData, ColourAndLabelListsExistOnlyWhenNeeded)
{
    TChartSeries s(nullptr);
    s.AddPointXY(0, 1);
    s.AddPointXY(1, 2);
    EXPECT_FALSE(s.HasColorList());
    EXPECT_EQ(s.Labels().Count(), 0);
    s.AddPointXY(2, 3, "", clRed);
    EXPECT_TRUE(s.HasColorList());
    EXPECT_EQ(s.ColorListCount(), s.PointCount());
    EXPECT_EQ(s.StoredPointColor(0), clDefault);
    EXPECT_EQ(s.StoredPointColor(2), clRed);
}

// AddValue stores its argument in the mandatory list and numbers the other coordinate by the count
// so far. MakeXMandatory exchanges the roles, so 5 and 7 land in X and Y gets 0 and 1. X gives up
// its ascending order there, because it now carries the data.
TEST(SeriesData, AddValueCountsTheOtherCoordinate)
{
    TChartSeries v(nullptr);
    v.AddValue(5);
    v.AddValue(7);
    EXPECT_EQ(Values(v.XValues()), (std::vector<double>{0, 1}));
    EXPECT_EQ(Values(v.YValues()), (std::vector<double>{5, 7}));
    TChartSeries h(nullptr);
    h.MakeXMandatory();
    h.XValues()->SetOrder(TeEngine::loNone);
    h.AddValue(5);
    h.AddValue(7);
    EXPECT_EQ(Values(h.YValues()), (std::vector<double>{0, 1}));
    EXPECT_EQ(Values(h.XValues()), (std::vector<double>{5, 7}));
}

// A null point takes part in the count and keeps its label. Its stored Y of 0 could just as well
// be real data, so callers have to ask IsNullPoint and not look at the value.
TEST(SeriesData, NullPointsAreStoredAndMarkedByClNone)
{
    TChartSeries s(nullptr);
    s.AddPointXY(0, 1);
    s.AddNullPoint("gap");
    s.AddNullXY(5, 9);
    EXPECT_EQ(s.PointCount(), 3);
    EXPECT_FALSE(s.IsNullPoint(0));
    EXPECT_TRUE(s.IsNullPoint(1));
    EXPECT_TRUE(s.IsNullPoint(2));
    EXPECT_EQ(s.YValueAt(1), 0);
    EXPECT_EQ(s.PointLabel(1), "gap");
}

TEST(SeriesData, DeleteChecksIndexesAndRangesFromBeyondDoNothing)
{
    TChartSeries s(nullptr);
    for (int i = 0; i < 5; ++i)
        s.AddPointXY(i, i * i, "p" + std::to_string(i));
    try {
        s.DeletePoint(5);
        // FAIL records the failure and returns from the test; with googletest's default settings
        // it does not throw, so the handler below sees nothing but the exception of DeletePoint.
        FAIL();
    } catch (const ChartException &e) {
        EXPECT_STREQ(e.what(), "Series Delete: ValueIndex 5 out of bounds (0 to 4).");
    }
    EXPECT_THROW(s.DeletePoint(-1), ChartException);
    // A range that starts past the last point is ignored, while one that starts inside and runs
    // over the end, as 3 with a count of 5 does here, raises.
    s.DeletePointRange(7, 2);
    EXPECT_EQ(s.PointCount(), 5);
    EXPECT_THROW(s.DeletePointRange(3, 5), ChartException);
    s.DeletePoint(1);
    EXPECT_EQ(Values(s.YValues()), (std::vector<double>{0, 4, 9, 16}));
    // Labels shift down together with the values, so "p2" takes the index "p1" had.
    EXPECT_EQ(s.PointLabel(1), "p2");
    // The two points left were added at X 0 and 4. With true as the last argument the gap in X is
    // closed as well, and they end at 0 and 1.
    s.DeletePointRange(1, 2, true);
    EXPECT_EQ(Values(s.XValues()), (std::vector<double>{0, 1}));
    EXPECT_EQ(Values(s.YValues()), (std::vector<double>{0, 16}));
    EXPECT_EQ(s.PointLabel(1), "p4");
}

// The four extremes come from different points: the largest X, 8, goes with the smallest Y, -4.
// Each list has to answer for itself, whatever order the points are stored in.
TEST(SeriesData, ExtremesAreTheListStatistics)
{
    TChartSeries s(nullptr);
    const double xs[] = {3, -2, 8, 1}, ys[] = {0.5, 7, -4, 2};
    for (int i = 0; i < 4; ++i)
        s.AddPointXY(xs[i], ys[i]);
    EXPECT_EQ(s.SmallestX(), -2);
    EXPECT_EQ(s.LargestX(), 8);
    EXPECT_EQ(s.SmallestY(), -4);
    EXPECT_EQ(s.LargestY(), 7);
}

TEST(SeriesData, SortByLabelsRenumbersX)
{
    TChartSeries s(nullptr);
    s.XValues()->SetOrder(TeEngine::loNone);
    s.AddPointXY(0, 30, "c");
    s.AddPointXY(1, 10, "a");
    s.AddPointXY(2, 20, "b");
    // The labels decide the order, and X is then numbered afresh. Had X merely moved along with
    // its points it would read 1, 2, 0.
    s.SortByLabels(TeEngine::loAscending);
    EXPECT_EQ(Values(s.YValues()), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(Values(s.XValues()), (std::vector<double>{0, 1, 2}));
    s.SortByLabels(TeEngine::loDescending);
    EXPECT_EQ(s.PointLabel(0), "c");
}

// Sorting by label moves each point once to where sorting the points themselves, label
// against label, leaves it: points of equal labels end in the same order as that sort
// gives them, with their values and colours.
struct LabelSortCase {
    const char *name;
    int count;
    TeEngine::TChartListOrder order;
    // A plain function pointer from the index at insertion to the label; the lambdas in the cases
    // convert to it because they capture nothing.
    std::string (*label)(int);
};

class SortByLabelsAsBefore : public ::testing::TestWithParam<LabelSortCase> {};

// Two series are filled alike. One is sorted by SortByLabels, the other by exchanging whole points
// in QuickSortIndexed, which serves as the reference. A quick sort does not keep equals in their
// first order, so where ties end depends on its exact run of comparisons and exchanges; a
// different algorithm inside SortByLabels, even a stable one, could fail here.
TEST_P(SortByLabelsAsBefore, EveryPointEndsWhereSortingThePointsPutsIt)
{
    const LabelSortCase &c = GetParam();
    TChartSeries s(nullptr), expected(nullptr);
    for (TChartSeries *t : {&s, &expected}) {
        t->XValues()->SetOrder(TeEngine::loNone);
        // The Y value i * 0.5 is different for every point, so comparing the Y lists reveals the
        // exact permutation even among equal labels. Colours are set on every third point and
        // default on the rest, which shows whether they travel with their points.
        for (int i = 0; i < c.count; ++i)
            t->AddPointXY(i, i * 0.5, c.label(i), i % 3 == 0 ? TColor(i) : clDefault);
    }
    s.SortByLabels(c.order);
    // the points themselves exchanged as the sort compares their labels
    TeeProcs::QuickSortIndexed(
        0, c.count - 1,
        [&](int a, int b) {
            // The labels are read from the series at each comparison, because the exchanges move
            // them between indexes as the sort runs.
            const std::string la = expected.PointLabel(a), lb = expected.PointLabel(b);
            const int r = la < lb ? -1 : (la > lb ? 1 : 0);
            // Negating the result reverses the order but leaves equal labels at 0, so ties stay
            // ties.
            return c.order == TeEngine::loDescending ? -r : r;
        },
        [&](int a, int b) { expected.SwapPoints(a, b); });
    // SwapPoints has carried the X values around with the points, while SortByLabels numbers X
    // anew, so the reference needs the same renumbering before the two are compared.
    expected.XValues()->FillSequence();
    ASSERT_EQ(s.PointCount(), c.count);
    EXPECT_EQ(Values(s.YValues()), Values(expected.YValues()));
    EXPECT_EQ(Values(s.XValues()), Values(expected.XValues()));
    for (int i = 0; i < c.count; ++i) {
        ASSERT_EQ(s.PointLabel(i), expected.PointLabel(i)) << i;
        ASSERT_EQ(s.StoredPointColor(i), expected.StoredPointColor(i)) << i;
    }
}

// The sizes and labels vary how many ties there are. The first case spreads 3000 points over seven
// labels; in the second, 7919 and 700 share no factor, so the 700 remainders are all different.
// Digits compare as text there, so "10" comes before "9". Two points in the wrong order are the
// smallest input that needs an exchange.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortByLabelsAsBefore,
    ::testing::Values(
        LabelSortCase{"many points of a few labels", 3000, TeEngine::loAscending,
                      [](int i) { return std::string(1, char('a' + (i * 31) % 7)) + "µm"; }},
        LabelSortCase{"every label its own", 700, TeEngine::loAscending, [](int i) { return std::to_string((i * 7919) % 700); }},
        LabelSortCase{"descending with empty labels", 1000, TeEngine::loDescending,
                      [](int i) { return i % 5 == 0 ? std::string() : "w" + std::to_string(i % 13); }},
        LabelSortCase{"all the same label", 300, TeEngine::loAscending, [](int) { return std::string("same"); }},
        LabelSortCase{"two points", 2, TeEngine::loAscending, [](int i) { return std::string(i == 0 ? "b" : "a"); }}),
    CaseName::ByName());

TEST(SeriesData, SortByOrderMovesEveryList)
{
    TChartSeries s(nullptr);
    s.XValues()->SetOrder(TeEngine::loNone);
    const double ys[] = {5, 1, 4, 2, 3, 9, 0};
    // The label spells out the Y value, so after the sort each label can be checked against the
    // value now beside it.
    for (int i = 0; i < 7; ++i)
        s.AddPointXY(i, ys[i], std::to_string(static_cast<int>(ys[i])));
    // The order is given to Y after the points are in, and ApplyMandatoryOrder then sorts whole
    // points by it. X is renumbered: moved along with the points it would read 6, 1, 3, 4, 2, 0,
    // 5.
    s.YValues()->SetOrder(TeEngine::loAscending);
    s.ApplyMandatoryOrder();
    EXPECT_EQ(Values(s.YValues()), (std::vector<double>{0, 1, 2, 3, 4, 5, 9}));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(s.PointLabel(i), std::to_string(static_cast<int>(s.YValueAt(i))));
    EXPECT_EQ(Values(s.XValues()), (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
}

// The hook runs when the new Y is already in TempValue but the point is not yet stored, so it can
// judge the value. Returning false makes AddPointXY give -1 instead of an index and leaves the
// count alone.
TEST(SeriesData, OnBeforeAddMayRefuse)
{
    TChartSeries s(nullptr);
    s.OnBeforeAdd = [](TChartSeries *x) { return x->YValues()->TempValue >= 0; };
    EXPECT_EQ(s.AddPointXY(0, 1), 0);
    EXPECT_EQ(s.AddPointXY(1, -1), -1);
    EXPECT_EQ(s.PointCount(), 1);
}

// Asking for 0 points means the default number, 25, and not an empty series; a negative number
// raises. The Y values are only bounded from below here, while X has to equal the index.
TEST(SeriesData, SampleValuesAreNonNegativeAndCounted)
{
    TChartSeries s(nullptr);
    s.FillSampleValues(0);
    ASSERT_EQ(s.PointCount(), 25);
    for (int i = 0; i < s.PointCount(); ++i) {
        EXPECT_GE(s.YValueAt(i), 0);
        EXPECT_EQ(s.XValueAt(i), i);
    }
    EXPECT_THROW(s.FillSampleValues(-1), ChartException);
}

// ---------------------------------------------------------------------------------
// Dependants and functions

TEST(SeriesLinks, DependantFollowsInsertClearAndSuspendedChanges)
{
    TCustomAxisPanel chart(nullptr);
    auto *src = chart.AddSeries(new TChartSeries(nullptr));
    auto *dep = chart.AddSeries(new TChartSeries(nullptr));
    // A series with a source and no function takes over the points of that source. It is linked
    // while both are empty, so what follows arrives through change notices.
    dep->SetDataSource(src);
    src->AddPointXY(1, 10);
    src->AddPointXY(2, 20);
    EXPECT_EQ(Values(dep->YValues()), (std::vector<double>{10, 20}));
    src->DeletePoint(0);
    EXPECT_EQ(Values(dep->YValues()), (std::vector<double>{20}));
    // While updates are suspended the source already holds the new points but the dependant keeps
    // its old single one. Resuming brings it up to date with both additions together.
    src->SuspendUpdates();
    src->AddPointXY(3, 30);
    src->AddPointXY(4, 40);
    EXPECT_EQ(dep->PointCount(), 1);
    src->ResumeUpdates();
    EXPECT_EQ(Values(dep->YValues()), (std::vector<double>{20, 30, 40}));
    src->ClearPoints();
    EXPECT_EQ(dep->PointCount(), 0);
}

TEST(SeriesLinks, CircularSourcesAreRefused)
{
    TCustomAxisPanel chart(nullptr);
    auto *a = chart.AddSeries(new TChartSeries(nullptr));
    auto *b = chart.AddSeries(new TChartSeries(nullptr));
    auto *c = chart.AddSeries(new TChartSeries(nullptr));
    // The shortest circle is a series feeding itself.
    EXPECT_THROW(a->SetDataSource(a), ChartException);
    b->SetDataSource(a);
    c->SetDataSource(b);
    try {
        // b reads from a and c reads from b, so a reading from c would close a circle of three.
        // Comparing the two series directly would not find it; the chain of sources has to be
        // followed.
        a->SetDataSource(c);
        FAIL();
    } catch (const ChartException &e) {
        EXPECT_STREQ(e.what(), "Circular Series dependences are not allowed");
    }
    // The refusal comes before anything is linked, so a still has no source.
    EXPECT_EQ(a->DataSource(), nullptr);
}

// Sums the mandatory values of a period (or of the sources at an index); the
// independent result is the plain sum.
class SumFunction : public THelperFunction {
public:
    using THelperFunction::THelperFunction;
    // Called once per index with all the sources. They may differ in length, so one that has no
    // point at this index is passed over and adds nothing.
    double CalculateMany(const std::vector<TChartSeries *> &sources, int index) override
    {
        double t = 0;
        for (TChartSeries *s : sources)
            if (index < s->PointCount())
                t += s->YValueAt(index);
        return t;
    }
};

class MovingSum : public TTeeMovingFunction {
public:
    using TTeeMovingFunction::TTeeMovingFunction;
    // Both ends of the window are included, so a window of one point has first equal to last.
    double Calculate(TChartSeries *s, int first, int last) override
    {
        double t = 0;
        for (int i = first; i <= last; ++i)
            t += s->YValueAt(i);
        return t;
    }
};

TEST(Functions, PeriodOfPointsLeavesTheShortLastPeriodOut)
{
    TCustomAxisPanel chart(nullptr);
    auto *src = chart.AddSeries(new TChartSeries(nullptr));
    for (int i = 0; i < 10; ++i)
        src->AddPointXY(i, i + 1);
    auto *f = chart.AddSeries(new TChartSeries(nullptr));
    auto *fn = new SumFunction(nullptr);
    fn->SetPeriod(3);
    f->SetFunction(fn);
    f->SetDataSource(src);
    // Ten points in periods of three make three full ones; the tenth point alone does not fill a
    // period and gives no result.
    ASSERT_EQ(f->PointCount(), 3);
    EXPECT_EQ(Values(f->YValues()), (std::vector<double>{1 + 2 + 3, 4 + 5 + 6, 7 + 8 + 9}));
    EXPECT_EQ(Values(f->XValues()), (std::vector<double>{1, 4, 7})); // centre of each period
    // These two complete the fourth period, 10 + 11 + 12 = 33, and the function series follows
    // without being asked to recalculate.
    src->AddPointXY(10, 11);
    src->AddPointXY(11, 12);
    EXPECT_EQ(f->PointCount(), 4);
    EXPECT_EQ(f->YValueAt(3), 10 + 11 + 12);
    // A negative period is refused before it is stored, so the old one stays in force.
    EXPECT_THROW(fn->SetPeriod(-1), ChartException);
    EXPECT_EQ(fn->Period(), 3);
    // A period of 0 takes all the points as one: 1 + 2 + ... + 12 = 78, placed midway between X 0
    // and 11.
    fn->SetPeriod(0);
    ASSERT_EQ(f->PointCount(), 1);
    EXPECT_EQ(f->YValueAt(0), 78);
    EXPECT_EQ(f->XValueAt(0), 5.5);
}

TEST(Functions, MovingWindowEndsAtEachPointAndSmallPeriodsCountAsOne)
{
    TCustomAxisPanel chart(nullptr);
    auto *src = chart.AddSeries(new TChartSeries(nullptr));
    for (int i = 0; i < 10; ++i)
        src->AddPointXY(i, i);
    auto *f = chart.AddSeries(new TChartSeries(nullptr));
    auto *fn = new MovingSum(nullptr);
    fn->SetPeriod(3);
    f->SetFunction(fn);
    f->SetDataSource(src);
    // The first window of three ends at index 2, so ten points give 10 - 3 + 1 = 8 results. Result
    // k covers the values k, k + 1 and k + 2, which sum to 3k + 3, and stands at the X of its last
    // point.
    ASSERT_EQ(f->PointCount(), 8);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(f->XValueAt(k), k + 2);
        EXPECT_EQ(f->YValueAt(k), 3 * k + 3);
    }
    // A period below one still needs a point to work on, so 0.4 acts as 1: each point is its own
    // window and the results equal the source values.
    fn->SetPeriod(0.4);
    EXPECT_EQ(f->PointCount(), 10);
    EXPECT_EQ(f->YValueAt(4), 4);
}

TEST(Functions, RangePeriodsStartAtTheFirstPointAndEmptyPeriodsGiveZero)
{
    TCustomAxisPanel chart(nullptr);
    auto *src = chart.AddSeries(new TChartSeries(nullptr));
    for (double x : {0.0, 1.0, 2.0, 10.0})
        src->AddPointXY(x, 1);
    auto *f = chart.AddSeries(new TChartSeries(nullptr));
    auto *fn = new SumFunction(nullptr);
    // The period is now a width along X and not a number of points, and paFirst puts each result
    // at the start of its range.
    fn->SetPeriodStyle(TeEngine::psRange);
    fn->SetPeriodAlign(TeEngine::paFirst);
    fn->SetPeriod(4);
    f->SetFunction(fn);
    f->SetDataSource(src);
    // Periods [0,4), [4,8), [8,12).
    EXPECT_EQ(Values(f->XValues()), (std::vector<double>{0, 4, 8}));
    // The first range holds the points at 0, 1 and 2, the middle one none and the last the point
    // at 10. The empty range still gives a result, so the X positions stay evenly spaced.
    EXPECT_EQ(Values(f->YValues()), (std::vector<double>{3, 0, 1}));
}

// With more than one source the function works index by index. The second source is the longer, so
// its X values (7 * 2 = 14 at index 7) and labels are used. Index 0 sums 1 + 10; from index 5 on
// the first source has run out and 10 is left.
TEST(Functions, SeveralSourcesTakeTheLongestSourcesXAndLabels)
{
    TCustomAxisPanel chart(nullptr);
    auto *a = chart.AddSeries(new TChartSeries(nullptr));
    auto *b = chart.AddSeries(new TChartSeries(nullptr));
    for (int i = 0; i < 5; ++i)
        a->AddPointXY(i, 1);
    for (int i = 0; i < 8; ++i)
        b->AddPointXY(i * 2, 10, "L" + std::to_string(i));
    auto *f = chart.AddSeries(new TChartSeries(nullptr));
    f->SetFunction(new SumFunction(nullptr));
    f->DataSources().AddSource(a);
    f->DataSources().AddSource(b);
    ASSERT_EQ(f->PointCount(), 8);
    EXPECT_EQ(f->XValueAt(7), 14);
    EXPECT_EQ(f->YValueAt(0), 11);
    EXPECT_EQ(f->YValueAt(7), 10);
    EXPECT_EQ(f->PointLabel(3), "L3");
}

TEST(SeriesLinks, DestroyingOneSourceKeepsTheOthers)
{
    TCustomAxisPanel chart(nullptr);
    auto *a = chart.AddSeries(new TChartSeries(nullptr));
    auto *b = chart.AddSeries(new TChartSeries(nullptr));
    auto *f = chart.AddSeries(new TChartSeries(nullptr));
    f->SetFunction(new SumFunction(nullptr));
    f->DataSources().AddSource(a);
    f->DataSources().AddSource(b);
    // A series being destroyed has to take itself out of the source lists of the series that read
    // from it, or f would keep a dangling pointer. The source behind it then moves to the front,
    // and its additions still reach f.
    delete a;
    ASSERT_EQ(f->DataSources().Count(), 1);
    EXPECT_EQ(f->DataSource(), b);
    b->AddPointXY(0, 4);
    EXPECT_EQ(f->PointCount(), 1);
    EXPECT_EQ(f->YValueAt(0), 4);
}

// ---------------------------------------------------------------------------------
// Series groups, tools and sources

TEST(SeriesGroups, ActivityOfAGroup)
{
    TCustomAxisPanel chart(nullptr);
    auto *a = chart.AddSeries(new TChartSeries(nullptr));
    auto *b = chart.AddSeries(new TChartSeries(nullptr));
    auto *c = chart.AddSeries(new TChartSeries(nullptr));
    TSeriesGroup *g = chart.SeriesList().AddGroup("G");
    // A group with no series counts as fully active.
    EXPECT_EQ(g->Active(), TeEngine::gaYes);
    g->AppendSeries(a);
    g->AppendSeries(b);
    g->AppendSeries(c);
    c->SetActive(false);
    EXPECT_EQ(g->Active(), TeEngine::gaSome);
    // gaSome describes a mixture, so setting it does not switch this active series off.
    g->SetActive(TeEngine::gaSome);
    EXPECT_TRUE(a->Active());
    g->SetActive(TeEngine::gaNo);
    EXPECT_EQ(g->Active(), TeEngine::gaNo);
    // GroupOfSeries answers with the index of the group, here the first.
    EXPECT_EQ(chart.SeriesList().Groups()->GroupOfSeries(b), 0);
    // Exchanging two series has to swap their places inside the group as well, so that the group
    // keeps to the order of the chart.
    chart.ExchangeSeries(a, c);
    EXPECT_EQ(g->Series[0], c);
    EXPECT_EQ(chart.SeriesAt(0), c);
}

// The series a loaded group names are found by name in any letter case, as looking through
// the chart's series finds them: where two share a name, the first in the chart's order; a
// renamed series by its new name only; a name no series has, passed over; a series the group
// already holds or names twice, listed once. Among a few series and among many.
TEST(SeriesGroups, LoadedGroupsFindTheirSeriesAsTheListHasThem)
{
    for (const int many : {0, 300}) {
        TCustomAxisPanel chart(nullptr);
        const auto add = [&](const std::string &name) {
            auto *s = chart.AddSeries(new TChartSeries(nullptr));
            s->SetName(name);
            return s;
        };
        TChartSeries *alpha = add("Alpha");
        TChartSeries *beta = add("beta");
        TChartSeries *twinA = add("Twin");
        TChartSeries *gamma = add("Gamma");
        TChartSeries *twinB = add("Twin");
        TChartSeries *renamed = add("Old");
        // An empty name is a name like others for the lookup: the group that lists "" has to find
        // this series.
        TChartSeries *unnamed = add("");
        for (int i = 0; i < many; ++i)
            add("S" + std::to_string(i));
        chart.ExchangeSeries(twinA, twinB); // the later one made comes first
        const auto group = [&](const std::string &name, std::vector<std::string> names,
                               std::vector<TChartSeries *> held = {}) {
            // Groups are built in the state a loaded chart leaves them in: names in
            // StreamedSeries, waiting to be turned into pointers, and in one case a series already
            // held.
            TSeriesGroup *g = chart.SeriesList().AddGroup(name);
            g->Series = std::move(held);
            g->StreamedSeries = std::move(names);
            return g;
        };
        std::vector<std::string> spread; // the many, named in another order and case
        // Counts down by three from 299 to 2, which gives 100 names, the odd ones in lower case.
        // With no extra series the loop does not run and the group stays empty.
        for (int i = many - 1; i >= 0; i -= 3)
            spread.push_back((i % 2 ? "s" : "S") + std::to_string(i));
        std::vector<TSeriesGroup *> groups{
            group("Case", {"ALPHA", "Beta", "alpha"}),
            group("Twins", {"twin"}),
            group("Renamed", {"Old", "New", "NEW"}),
            group("Missing", {"Nothing", "Gamma", "Alpha2"}),
            group("Held", {"BETA", "Gamma"}, {beta}),
            group("Empty", {}),
            group("Unnamed", {""}),
            group("Many", spread),
        };
        // The rename happens after the groups have listed their names, so a lookup by the names as
        // they were when the groups were made would wrongly match "Old".
        renamed->SetName("New");
        // What looking through the series, as they stand once loaded, finds for each group.
        std::vector<std::vector<TChartSeries *>> expected;
        for (TSeriesGroup *g : groups) {
            // The plain search that serves as the reference starts from what the group already
            // holds, so those series stay in front.
            std::vector<TChartSeries *> v = g->Series;
            for (const std::string &name : g->StreamedSeries)
                for (int i = 0; i < chart.SeriesCount(); ++i)
                    if (Classes::SameText(chart.SeriesAt(i)->Name(), name)) {
                        // A series already in the list is not added again, so "ALPHA" and "alpha"
                        // give one entry.
                        if (std::find(v.begin(), v.end(), chart.SeriesAt(i)) == v.end())
                            v.push_back(chart.SeriesAt(i));
                        // The search ends at the first match even when that series was already
                        // listed; going on would let the second "Twin" in.
                        break;
                    }
            expected.push_back(v);
        }
        // Nothing needs to be read between the two calls: it is the end of loading that turns the
        // names into series and empties the name lists.
        chart.BeginLoading();
        chart.EndLoading();
        for (std::size_t g = 0; g < groups.size(); ++g) {
            EXPECT_EQ(groups[g]->Series, expected[g]) << groups[g]->Name << " among " << many;
            EXPECT_TRUE(groups[g]->StreamedSeries.empty()) << groups[g]->Name;
        }
        // The results are also written out by hand, so that a mistake shared by the engine and the
        // reference search does not go unnoticed.
        EXPECT_EQ(groups[0]->Series, (std::vector<TChartSeries *>{alpha, beta}));
        EXPECT_EQ(groups[1]->Series, std::vector<TChartSeries *>{twinB});
        EXPECT_EQ(groups[2]->Series, std::vector<TChartSeries *>{renamed});
        EXPECT_EQ(groups[3]->Series, std::vector<TChartSeries *>{gamma});
        EXPECT_EQ(groups[4]->Series, (std::vector<TChartSeries *>{beta, gamma}));
        EXPECT_TRUE(groups[5]->Series.empty());
        EXPECT_EQ(groups[6]->Series, std::vector<TChartSeries *>{unnamed});
        // Each of the spread names belongs to a different series, so equal sizes mean that none
        // was missed: 100 with the many, 0 without.
        EXPECT_EQ(groups[7]->Series.size(), spread.size());
    }
}

TEST(Tools, MovingToAnotherChartAndAxisIds)
{
    TCustomAxisPanel one(nullptr), two(nullptr);
    auto *t = new TTeeCustomToolAxis(nullptr);
    one.Tools().AddTool(t);
    EXPECT_EQ(one.Tools().Count(), 1);
    // Giving the tool a new chart also takes it out of the old chart's list, so it is not listed
    // in both.
    t->SetParentChart(&two);
    EXPECT_EQ(one.Tools().Count(), 0);
    EXPECT_EQ(two.Tools().ToolAt(0), t);
    // The axis ID is the axis's index in the chart's own axis list, here 2 for left and 0 for
    // bottom. It works both ways: setting the axis gives the ID, and setting the ID gives the
    // axis. The tool is moved first, because the axis belongs to the second chart.
    t->SetAxis(two.Axes().AxisAt(2));
    EXPECT_EQ(t->AxisID(), 2);
    EXPECT_EQ(t->Axis(), two.LeftAxis());
    t->SetAxisID(0);
    EXPECT_EQ(t->Axis(), two.BottomAxis());
}

// A tool that has not been tied to a series takes its axes from the series in the chart. Top and
// right are chosen so that a mere fallback to bottom and left would fail.
TEST(Tools, SeriesToolWithoutSeriesUsesTheAxesTheSeriesShow)
{
    TCustomAxisPanel chart(nullptr);
    auto *s = chart.AddSeries(new TChartSeries(nullptr));
    s->SetHorizAxis(TeEngine::aTopAxis);
    s->SetVertAxis(TeEngine::aRightAxis);
    auto *t = new TTeeCustomToolSeries(nullptr);
    chart.Tools().AddTool(t);
    EXPECT_EQ(t->EffectiveHorizAxis(), chart.TopAxis());
    EXPECT_EQ(t->EffectiveVertAxis(), chart.RightAxis());
}

class CountingSource : public TTeeSeriesSource {
public:
    using TTeeSeriesSource::TTeeSeriesSource;
    // Counts the calls of Load, so the test can tell a delayed load from one that ran twice.
    int loads = 0;
    void Load() override
    {
        ++loads;
        Series()->AddPointXY(0, 1);
    }
};

TEST(SeriesSources, DeactivatingClearsAndLoadingWaitsForTheStream)
{
    TCustomAxisPanel chart(nullptr);
    auto *s = chart.AddSeries(new TChartSeries(nullptr));
    CountingSource src(nullptr);
    src.SetSeries(s);
    EXPECT_EQ(s->DataSource(), &src);
    // Activating the source during loading is remembered but does not load yet. EndLoading then
    // performs the load exactly once, giving one point.
    src.BeginLoading();
    src.SetActive(true);
    EXPECT_EQ(src.loads, 0);
    src.EndLoading();
    EXPECT_EQ(src.loads, 1);
    EXPECT_EQ(s->PointCount(), 1);
    // The points came from the source, so switching it off removes them from the series.
    src.SetActive(false);
    EXPECT_EQ(s->PointCount(), 0);
}

// A source moved on from one series to another, then freed: the series it fed first still
// lists it among its sources (through the link between the two, which the source's own hold
// on its series does not share) and hears of its end, so no series lists a freed source.
TEST(SeriesSources, ASourceMovedOnAndFreedIsListedNowhere)
{
    TCustomAxisPanel chart(nullptr);
    auto *first = chart.AddSeries(new TChartSeries(nullptr));
    auto *second = chart.AddSeries(new TChartSeries(nullptr));
    // Allocated with new because the test itself ends the life of the source while both series are
    // still there.
    auto *src = new CountingSource(nullptr);
    src->SetSeries(first);
    ASSERT_EQ(first->DataSource(), src);
    // The source now names the second series as its own, but the first still lists it. On deletion
    // it therefore cannot rely on Series() alone to find who has to be told.
    src->SetSeries(second);
    EXPECT_EQ(src->Series(), second);
    EXPECT_EQ(second->DataSource(), src);
    delete src;
    EXPECT_EQ(first->DataSources().Count(), 0);
    EXPECT_EQ(second->DataSources().Count(), 0);
    EXPECT_EQ(first->DataSource(), nullptr);
    EXPECT_EQ(second->DataSource(), nullptr);
}

} // namespace

namespace {

// ---------------------------------------------------------------------------------
// Mark and legend texts

TEST(SeriesTexts, MarkTextsByStyle)
{
    TCustomAxisPanel chart(nullptr);
    auto *s = chart.AddSeries(new TChartSeries(nullptr));
    // The literal is in two parts because a hex escape takes in all the hex digits that follow,
    // and "\x061" would be one character. The mark shows the separator as a space.
    s->SetTitle("T\x06" "1");
    s->AddPointXY(1, 25, "a");
    s->AddPointXY(2, 75);
    struct Case {
        TSeriesMarksStyle style;
        int index;
        const char *text;
    };
    // The values 25 and 75 add up to 100, so the percentages read like the values. The second
    // point has no label, so its label text falls back to the value, which gives "75 75 %" when
    // the percentage is added. The relative percentage sets 75 against the 25 of the first point:
    // 300 %.
    const Case cases[] = {
        {TeEngine::smsValue, 0, "25"},         {TeEngine::smsPercent, 0, "25 %"},        {TeEngine::smsLabel, 0, "a"},
        {TeEngine::smsLabel, 1, "75"},         {TeEngine::smsLabelValue, 0, "a 25"},     {TeEngine::smsLabelPercent, 1, "75 75 %"},
        {TeEngine::smsPercentTotal, 1, "75 % of 100"}, {TeEngine::smsXValue, 1, "2"},    {TeEngine::smsXY, 0, "1 25"},
        {TeEngine::smsSeriesTitle, 0, "T 1"},  {TeEngine::smsPointIndex, 1, "1"},        {TeEngine::smsPercentRelative, 1, "300 %"},
    };
    for (const Case &c : cases) {
        s->Marks.SetStyle(c.style);
        EXPECT_EQ(s->MarkText(c.index), c.text) << c.style;
    }
    // With several lines allowed, the parts of a mark are joined by a carriage return instead of a
    // space.
    s->Marks.SetMultiLine(true);
    s->Marks.SetStyle(TeEngine::smsLabelValue);
    EXPECT_EQ(s->MarkText(0), "a\r25");
    // The hook receives the finished text by reference and may change it; here it adds a mark and
    // the point index.
    s->OnGetMarkText = [](TChartSeries *, int i, std::string &t) { t += "!" + std::to_string(i); };
    EXPECT_EQ(s->MarkText(1), "75\r75!1");
}

// The total is 0 here, so the share cannot be had by division; 100 % is given instead.
TEST(SeriesTexts, PercentOfAllZeroValuesIsAHundred)
{
    TChartSeries s(nullptr);
    s.AddValue(0);
    s.AddValue(0);
    EXPECT_EQ(s.PercentText(1, false), "100 %");
}

TEST(SeriesTexts, LegendTextsByStyle)
{
    TCustomAxisPanel chart(nullptr);
    auto *s = chart.AddSeries(new TChartSeries(nullptr));
    s->AddPointXY(3, 40, "x");
    s->AddPointXY(4, -60);
    // Separates the columns of a legend entry. It appears only between two parts: the second point
    // has no label, so its value stands alone without it.
    const std::string sep = "\x06";
    struct Case {
        TLegendTextStyle style;
        int index;
        std::string text;
    };
    // Percentages are taken of the sum of magnitudes, 40 + 60 = 100, and keep the sign of the
    // value: -60 gives "-60 %". Against the plain sum of -20 it would come out as 300 %.
    const Case cases[] = {
        {TeEngine::ltsPlain, 0, "x"},        {TeEngine::ltsLeftValue, 0, "40" + sep + "x"}, {TeEngine::ltsLeftValue, 1, "-60"},
        {TeEngine::ltsRightValue, 0, "x" + sep + "40"}, {TeEngine::ltsPercent, 0, "40 %"},  {TeEngine::ltsPercent, 1, "-60 %"},
        {TeEngine::ltsXValue, 1, "4"},       {TeEngine::ltsXAndValue, 0, "3" + sep + "40"}, {TeEngine::ltsRightPercent, 0, "x" + sep + "40 %"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(s->LegendItemText(c.index, c.style), c.text) << c.style;
}

class MarkCounter : public TChartSeries {
public:
    using TChartSeries::TChartSeries;
    std::vector<int> drawn;
    // Notes the index instead of drawing, so the choice of points made by DrawAllMarks can be
    // checked without a canvas.
    void DrawMark(int Index, const std::string &, TSeriesMarkPosition &) override { drawn.push_back(Index); }
};

TEST(SeriesTexts, MarksEveryNthVisiblePointSkippingNulls)
{
    MarkCounter s(nullptr);
    for (int i = 0; i < 11; ++i)
        s.AddPointXY(i, i, "", i == 9 ? clNone : clDefault);
    // The visible range is set by hand, as no chart works it out here; both ends are included.
    s.FirstValueIndex = 4;
    s.LastValueIndex = 10;
    s.Marks.SetVisible(true);
    s.Marks.SetDrawEvery(3);
    s.DrawAllMarks();
    // The step counts from index 0 and not from the first visible point. Between 4 and 10 the
    // multiples of 3 are 6 and 9, and 9 is a null point, so 6 is left; counting from 4 would have
    // given 4, 7 and 10.
    EXPECT_EQ(s.drawn, (std::vector<int>{6}));
    s.drawn.clear();
    s.Marks.SetDrawEvery(0); // no divisor: every point
    s.DrawAllMarks();
    EXPECT_EQ(s.drawn, (std::vector<int>{4, 5, 6, 7, 8, 10}));
}

} // namespace

TEST(Functions, EndlessPeriodsGroupAsTheWidestOnesAndNoNumberIsRefused)
{
    TCustomAxisPanel chart(nullptr);
    auto *src = chart.AddSeries(new TChartSeries(nullptr));
    for (int i = 0; i < 10; ++i)
        src->AddPointXY(i, i + 1);
    auto *f = chart.AddSeries(new TChartSeries(nullptr));
    auto *fn = new SumFunction(nullptr);
    f->SetFunction(fn);
    f->SetDataSource(src);
    // Points: a period past the point count leaves every short period out.
    for (double p : {HUGE_VAL, 1e300, 3e9}) {
        // None of these periods fits a 32-bit int, and in C++ converting a double to an integer
        // type that cannot hold it is undefined, so the period has to be limited before it is used
        // as a number of points.
        ASSERT_NO_THROW(fn->SetPeriod(p)) << p;
        EXPECT_EQ(f->PointCount(), 0) << p;
    }
    // A range: one range over every point, its position still a number.
    fn->SetPeriodStyle(TeEngine::psRange);
    ASSERT_NO_THROW(fn->SetPeriod(HUGE_VAL));
    ASSERT_EQ(f->PointCount(), 1);
    // All ten values fall into the one range: 1 + 2 + ... + 10 = 55. Its position needs care,
    // since arithmetic with an infinite width easily gives infinity or no number at all.
    EXPECT_EQ(f->YValueAt(0), 55);
    EXPECT_TRUE(std::isfinite(f->XValueAt(0)));
    // No number is no period: refused as a negative one is, the period kept.
    EXPECT_THROW(fn->SetPeriod(std::nan("")), ChartException);
    // A NaN compares false with everything, so a test for less than zero does not catch it by
    // itself. The infinite period and the result made with it both have to survive the refusal.
    EXPECT_EQ(fn->Period(), HUGE_VAL);
    ASSERT_EQ(f->PointCount(), 1);
    EXPECT_EQ(f->YValueAt(0), 55);
}
