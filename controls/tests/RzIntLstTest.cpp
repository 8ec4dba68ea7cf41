/*
 * Checks an integer list from outside, through its public calls: range checks, duplicate policies,
 * sorted and unsorted insertion, reordering, and copying and streaming. The tests share no state;
 * each builds its own lists. Expected failures are matched by message as well as by exception
 * type, and the contents or the count are then often read again to show that a refused call
 * changed nothing.
 */
#include "controls/RzIntLst.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<int> ValuesOf(const TRzIntegerList &l) { return l.Values(); }

// Runs f and returns the text of the E it throws. Another exception type passes through and fails
// the test, and a run that throws nothing yields a text that matches no expected message.
template <typename E, typename F>
std::string MessageOf(F f)
{
    try {
        f();
    } catch (const E &e) {
        return e.what();
    }
    return "<no exception>";
}

} // namespace

TEST(RzIntegerList, RangeAppliesOnlyWhileMinDiffersFromMax)
{
    TRzIntegerList l;
    EXPECT_EQ(l.Add(-1000000), 0);
    EXPECT_EQ(l.Add(7), 1);
    l.Min = 1;
    // Setting the range does not recheck what is stored: -1000000 and 7 stay in the list although
    // both lie outside 1..3.
    l.Max = 3;
    EXPECT_EQ(MessageOf<EOutOfRange>([&] { l.Add(0); }), "Value must be within 1..3");
    EXPECT_EQ(MessageOf<EOutOfRange>([&] { l.Put(0, 4); }), "Value must be within 1..3");
    EXPECT_EQ(ValuesOf(l), (std::vector<int>{-1000000, 7})); // unchanged by the failures
    l.Put(1, 3);
    EXPECT_EQ(l.Get(1), 3);
}

TEST(RzIntegerList, UnsortedDuplicatePolicies)
{
    TRzIntegerList ignore; // the default policy skips duplicates
    EXPECT_EQ(ignore.Duplicates, TDuplicates::dupIgnore);
    ignore.Add(5);
    ignore.Add(9);
    EXPECT_EQ(ignore.Add(5), 0); // the place the value already has
    EXPECT_EQ(ValuesOf(ignore), (std::vector<int>{5, 9}));

    TRzIntegerList error; // unsorted lists do not look for duplicates under dupError
    error.Duplicates = TDuplicates::dupError;
    error.Add(5);
    EXPECT_EQ(error.Add(5), 1);
    EXPECT_EQ(ValuesOf(error), (std::vector<int>{5, 5}));
}

TEST(RzIntegerList, SortedAddKeepsOrderAndHonoursPolicy)
{
    const std::vector<int> input{8, -3, 5, 8, 0, 5, 5, 12};
    struct Case {
        TDuplicates policy;
        std::vector<int> expected;
    } cases[] = {
        {TDuplicates::dupIgnore, {-3, 0, 5, 8, 12}},
        {TDuplicates::dupAccept, {-3, 0, 5, 5, 5, 8, 8, 12}},
    };
    for (const auto &c : cases) {
        TRzIntegerList l;
        // Set while the list is empty, because marking a list sorted does not put existing values
        // in order.
        l.SetSorted(true);
        l.Duplicates = c.policy;
        for (int v : input) {
            const int at = l.Add(v);
            EXPECT_EQ(l.Get(at), v);
        }
        EXPECT_EQ(ValuesOf(l), c.expected);
        int index = -1;
        EXPECT_TRUE(l.Find(5, index));
        EXPECT_EQ(l.Get(index), 5);
        if (c.policy == TDuplicates::dupAccept) {
            EXPECT_EQ(index, 2); // the first of the equal entries
        }
        EXPECT_FALSE(l.Find(6, index));
        // On a miss Find still sets the index, to the place where the value would go: for 6 that
        // is 3 when duplicates are ignored and 5 when they are kept.
        EXPECT_EQ(index, static_cast<int>(std::lower_bound(c.expected.begin(), c.expected.end(), 6) - c.expected.begin()));
        EXPECT_EQ(l.IndexOf(13), -1);
    }

    TRzIntegerList strict;
    strict.SetSorted(true);
    strict.Duplicates = TDuplicates::dupError;
    strict.Add(1);
    EXPECT_EQ(MessageOf<EListError>([&] { strict.Add(1); }), "Duplicates not allowed");
    EXPECT_EQ(strict.Count(), 1);
}

TEST(RzIntegerList, InsertBoundsAndSortedRefusal)
{
    TRzIntegerList l;
    l.Duplicates = TDuplicates::dupAccept;
    l.Add(1);
    l.Add(2);
    l.Insert(2, 3); // at Count appends
    l.Insert(0, 0);
    EXPECT_EQ(ValuesOf(l), (std::vector<int>{0, 1, 2, 3}));
    // With four entries Insert takes 0 to 4, while Get stops at 3, so 4 is refused there.
    EXPECT_EQ(MessageOf<EListError>([&] { l.Insert(5, 9); }), "List index out of bounds (5)");
    EXPECT_EQ(MessageOf<EListError>([&] { l.Insert(-1, 9); }), "List index out of bounds (-1)");
    EXPECT_EQ(MessageOf<EListError>([&] { l.Get(4); }), "List index out of bounds (4)");
    l.SetSorted(true);
    EXPECT_EQ(MessageOf<EListError>([&] { l.Insert(0, 9); }), "Operation not allowed on sorted list");
    EXPECT_EQ(l.Count(), 4);
}

TEST(RzIntegerList, SortMoveExchangeDeleteEquals)
{
    TRzIntegerList l;
    l.Duplicates = TDuplicates::dupAccept;
    std::vector<int> values{40, -2, 17, 17, 0, 99, -50, 3, 17, 8};
    for (int v : values)
        l.Add(v);
    l.Sort();
    std::sort(values.begin(), values.end());
    EXPECT_EQ(ValuesOf(l), values);

    // 99 goes to the front and -50 to the end, then -50 moves back to 0 and pushes 99 to 1, where
    // Delete removes it.
    l.Exchange(0, 9);
    l.Move(9, 0);
    l.Delete(1);
    TRzIntegerList m;
    m.Duplicates = TDuplicates::dupAccept;
    for (int v : {-50, -2, 0, 3, 8, 17, 17, 17, 40})
        m.Add(v);
    EXPECT_TRUE(l.Equals(m));
    m.Put(0, -51);
    EXPECT_FALSE(l.Equals(m));

    // A list marked sorted is taken to be in order already.
    TRzIntegerList marked;
    marked.Add(3);
    marked.Add(1);
    marked.SetSorted(true);
    marked.Sort();
    EXPECT_EQ(ValuesOf(marked), (std::vector<int>{3, 1}));
}

TEST(RzIntegerList, CopyAndStreamedProperties)
{
    TRzIntegerList a, b;
    a.Add(4);
    a.Add(2);
    b.Add(9);
    b.Assign(&a);
    EXPECT_TRUE(b.Equals(a));

    TRzIntegerList empty;
    auto d = empty.StreamedData(nullptr, false);
    EXPECT_FALSE(d.Integers.has_value());
    EXPECT_FALSE(d.Min.has_value());
    d = a.StreamedData(nullptr, false);
    ASSERT_TRUE(d.Integers.has_value());
    EXPECT_EQ(*d.Integers, (std::vector<int>{4, 2}));
    EXPECT_FALSE(a.StreamedData(&b, true).Integers.has_value()); // same as the ancestor
    // An empty list that differs from its ancestor still has to be written, or the difference
    // would be lost.
    EXPECT_TRUE(empty.StreamedData(&a, true).Integers.has_value());
    a.Min = -1;
    a.Max = 5;
    d = a.StreamedData(nullptr, false);
    EXPECT_EQ(d.Min, -1);
    EXPECT_EQ(d.Max, 5);

    TRzIntegerList r;
    r.Add(77);
    // The range is set before the values, which are checked against it; the earlier 77 is
    // replaced.
    r.ReadMin(0);
    r.ReadMax(10);
    r.ReadIntegers({3, 3, 4});
    EXPECT_EQ(ValuesOf(r), (std::vector<int>{3, 4})); // duplicates rule applied on reading
    EXPECT_THROW(r.ReadIntegers({11}), EOutOfRange);
}
