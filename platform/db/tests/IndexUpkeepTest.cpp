// Index upkeep under long runs of mixed changes. The expected physical order, view order, key
// violations and search results come from a plain model kept here beside the dataset, so the
// engine's ordered lookups are checked against passes over the rows written independently.
#include "platform/db/DBClient.h"
#include "platform/rtl/tests/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using namespace DB;

namespace {

// Reproducible choices.
struct Lcg {
    unsigned long long s;
    unsigned Next(unsigned n)
    {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return unsigned((s >> 33) % n);
    }
};

std::string Lower(std::string s)
{
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int Sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

struct Key {
    std::string name;
    long long group = 0;
};

const char *const kNames[] = {"a", "A", "b", "B", "ab", "Ab", "abc", "", "c"};

// The model: rows by id in physical order, with their keys.
struct Model {
    std::vector<long long> physical;
    std::map<long long, Key> keys;
    std::string fields;
    unsigned options = 0;

    int Compare(long long x, long long y) const
    {
        const Key &a = keys.at(x), &b = keys.at(y);
        const bool ci = (options & ixCaseInsensitive) != 0;
        int c = 0;
        for (const std::string &f : SplitFieldNames(fields)) {
            if (f == "Name")
                c = ci ? Sign(Lower(a.name).compare(Lower(b.name))) : Sign(a.name.compare(b.name));
            else
                c = a.group < b.group ? -1 : (a.group > b.group ? 1 : 0);
            if (c)
                break;
        }
        return (options & ixDescending) ? -c : c;
    }
    std::vector<long long> View() const
    {
        std::vector<long long> v = physical;
        if (!fields.empty())
            std::stable_sort(v.begin(), v.end(), [this](long long a, long long b) { return Compare(a, b) < 0; });
        return v;
    }
};

struct Table {
    TClientDataSet ds;
    Model model;
    long long nextId = 1;

    Table(const std::string &fields, unsigned options)
    {
        ds.FieldDefs().Add("Id", TFieldType::ftInteger);
        ds.FieldDefs().Add("Name", TFieldType::ftString, 10);
        ds.FieldDefs().Add("Group", TFieldType::ftInteger);
        if (!fields.empty())
            ds.IndexDefs().Add("Order", fields, options);
        ds.CreateDataSet();
        if (!fields.empty())
            ds.SetIndexName("Order");
        model.fields = fields;
        model.options = options;
    }
    long long CurrentId() const { return ds.FieldByName("Id")->AsLargeInt(); }
    void SetKey(const Key &k)
    {
        ds.FieldByName("Name")->SetAsString(k.name);
        ds.FieldByName("Group")->SetAsLargeInt(k.group);
    }
    std::vector<long long> ViewIds()
    {
        std::vector<long long> ids;
        for (ds.First(); !ds.Eof(); ds.Next())
            ids.push_back(CurrentId());
        return ids;
    }
    std::vector<long long> PhysicalIds() const
    {
        std::vector<long long> ids;
        const int slot = ds.FieldByName("Id")->Index();
        for (const TRecordPtr &r : ds.Data()->rows)
            ids.push_back(std::get<long long>((*r)[size_t(slot)]));
        return ids;
    }
};

struct OrderCase {
    const char *name;
    const char *fields;
    unsigned options;
};

void PrintTo(const OrderCase &c, std::ostream *os) { *os << '"' << c.fields << "\" options " << c.options; }

class ViewOrder : public ::testing::TestWithParam<OrderCase> {};

// Appends, inserts in the middle, key-changing and key-keeping edits and deletes, with many
// equal keys: the physical order follows the inserts and the view stays a stable sort of it.
TEST_P(ViewOrder, StaysAStableSortOfThePhysicalOrderThroughMixedChanges)
{
    Table t(GetParam().fields, GetParam().options);
    Lcg rng{42};
    for (int step = 0; step < 240; ++step) {
        const int n = t.ds.RecordCount();
        const unsigned op = n < 5 ? 0 : rng.Next(10);
        const Key key{kNames[rng.Next(9)], rng.Next(3)};
        long long expectCurrent = 0;
        if (op <= 4) { // a new row, appended or inserted before the current one
            const bool append = op <= 2;
            long long before = 0;
            if (!append && n > 0) {
                t.ds.SetRecNo(int(rng.Next(unsigned(n))) + 1);
                before = t.CurrentId();
            }
            append ? t.ds.Append() : t.ds.Insert();
            const long long id = t.nextId++;
            t.ds.FieldByName("Id")->SetAsLargeInt(id);
            t.SetKey(key);
            t.ds.Post();
            auto at = before ? std::find(t.model.physical.begin(), t.model.physical.end(), before)
                             : t.model.physical.end();
            t.model.physical.insert(at, id);
            t.model.keys[id] = key;
            expectCurrent = id;
        } else if (op <= 7) { // an edit: sometimes the key stays, sometimes only its case changes
            t.ds.SetRecNo(int(rng.Next(unsigned(n))) + 1);
            const long long id = t.CurrentId();
            Key k = op == 7 ? key : t.model.keys[id];
            if (op == 6 && !k.name.empty()) // the same letters in the other case
                k.name[0] = char(std::islower(static_cast<unsigned char>(k.name[0])) ? std::toupper(k.name[0])
                                                                                      : std::tolower(k.name[0]));
            t.ds.Edit();
            t.SetKey(k);
            t.ds.Post();
            t.model.keys[id] = k;
            expectCurrent = id;
        } else {
            t.ds.SetRecNo(int(rng.Next(unsigned(n))) + 1);
            const long long id = t.CurrentId();
            t.ds.Delete();
            t.model.physical.erase(std::find(t.model.physical.begin(), t.model.physical.end(), id));
            t.model.keys.erase(id);
        }
        if (expectCurrent) {
            ASSERT_EQ(t.CurrentId(), expectCurrent) << "step " << step << ": the posted row stays current";
        }
        ASSERT_EQ(t.PhysicalIds(), t.model.physical) << "step " << step;
        ASSERT_EQ(t.ViewIds(), t.model.View()) << "step " << step << " op " << op;
    }
}

INSTANTIATE_TEST_SUITE_P(Indexes, ViewOrder,
                         ::testing::Values(OrderCase{"physical order", "", 0}, OrderCase{"by name", "Name", 0},
                                           OrderCase{"by name ignoring case", "Name", ixCaseInsensitive},
                                           OrderCase{"by name ignoring case descending", "Name",
                                                     ixCaseInsensitive | ixDescending},
                                           OrderCase{"by group then name", "Group;Name", 0},
                                           OrderCase{"by group descending", "Group", ixDescending}),
                         CaseName::ByName());

// Posts and edits into keys drawn from a small pool, so collisions are frequent: the post fails
// exactly when another row holds the same key under some unique index (a row's own old key
// never counts against it), and a refused post changes nothing.
TEST(UniqueIndexes, RefuseExactlyTheKeysAnotherRowHolds)
{
    TClientDataSet ds;
    ds.FieldDefs().Add("Id", TFieldType::ftInteger);
    ds.FieldDefs().Add("Name", TFieldType::ftString, 10);
    ds.FieldDefs().Add("Group", TFieldType::ftInteger);
    ds.FieldDefs().Add("Code", TFieldType::ftFloat);
    ds.IndexDefs().Add("ByName", "Name", ixUnique | ixCaseInsensitive);
    ds.IndexDefs().Add("ByGroupCode", "Group;Code", ixUnique | ixDescending);
    ds.IndexDefs().Add("ByCode", "Code", 0);
    ds.CreateDataSet();
    ds.SetIndexName("ByCode");

    struct Row {
        std::string name;
        long long group;
        double code;
    };
    std::map<long long, Row> model;
    auto clashes = [&model](long long self, const Row &r) {
        for (const auto &[id, o] : model)
            if (id != self && (Lower(o.name) == Lower(r.name) || (o.group == r.group && o.code == r.code)))
                return true;
        return false;
    };
    Lcg rng{7};
    long long nextId = 1;
    int refused = 0, stored = 0;
    for (int step = 0; step < 300; ++step) {
        const Row r{std::string(kNames[rng.Next(9)]) + char('a' + rng.Next(4)), rng.Next(3), rng.Next(4) * 0.1};
        const int n = ds.RecordCount();
        const unsigned op = n == 0 ? 0 : rng.Next(5);
        long long id;
        if (op <= 2) {
            ds.Append();
            id = nextId++;
            ds.FieldByName("Id")->SetAsLargeInt(id);
        } else if (op == 3) {
            ds.SetRecNo(int(rng.Next(unsigned(n))) + 1);
            id = ds.FieldByName("Id")->AsLargeInt();
            ds.Edit();
        } else {
            ds.SetRecNo(int(rng.Next(unsigned(n))) + 1);
            model.erase(ds.FieldByName("Id")->AsLargeInt());
            ds.Delete();
            continue;
        }
        ds.FieldByName("Name")->SetAsString(r.name);
        ds.FieldByName("Group")->SetAsLargeInt(r.group);
        ds.FieldByName("Code")->SetAsFloat(r.code);
        if (clashes(id, r)) {
            EXPECT_THROW(ds.Post(), EDatabaseError) << "step " << step;
            ds.Cancel();
            ++refused;
        } else {
            ASSERT_NO_THROW(ds.Post()) << "step " << step;
            model[id] = r;
            ++stored;
        }
        ASSERT_EQ(ds.RecordCount(), int(model.size()));
    }
    EXPECT_GT(refused, 0) << "the pool of keys is small enough for clashes";
    EXPECT_GT(stored, 0);
    // What the table holds is the model, field for field.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const Row &m = model.at(ds.FieldByName("Id")->AsLargeInt());
        EXPECT_EQ(ds.FieldByName("Name")->AsString(), m.name);
        EXPECT_EQ(ds.FieldByName("Group")->AsLargeInt(), m.group);
        EXPECT_EQ(ds.FieldByName("Code")->AsFloat(), m.code);
    }
}

// Exact and nearest searches agree with a pass over the view, on indexes that order by case
// and without it, ascending and descending, full and partial keys.
TEST(KeySearches, AgreeWithAPassOverTheView)
{
    for (const OrderCase c : {OrderCase{"by name", "Name", 0}, OrderCase{"by name ignoring case", "Name", ixCaseInsensitive},
                              OrderCase{"by name descending", "Name", ixDescending},
                              OrderCase{"by name ignoring case descending", "Name", ixCaseInsensitive | ixDescending},
                              OrderCase{"by group then name ignoring case", "Group;Name", ixCaseInsensitive}}) {
        SCOPED_TRACE(c.name);
        Table t(c.fields, c.options);
        Lcg rng{3};
        for (int i = 0; i < 40; ++i) {
            t.ds.Append();
            t.ds.FieldByName("Id")->SetAsLargeInt(i + 1);
            t.SetKey(Key{kNames[rng.Next(9)], rng.Next(2)});
            t.ds.Post();
        }
        const std::vector<long long> view = t.ViewIds();
        auto nameOf = [&t](long long id) { return t.model.keys.count(id) ? t.model.keys[id].name : std::string(); };
        // Keys as the table holds them, read back row by row.
        for (t.ds.First(); !t.ds.Eof(); t.ds.Next())
            t.model.keys[t.CurrentId()] = Key{t.ds.FieldByName("Name")->AsString(), t.ds.FieldByName("Group")->AsLargeInt()};
        const bool byGroup = std::string(c.fields) == "Group;Name";
        const bool ci = (c.options & ixCaseInsensitive) != 0;
        const bool desc = (c.options & ixDescending) != 0;
        for (const char *probe : {"a", "A", "ab", "AB", "b", "", "c", "zz", "0"}) {
            const std::string p = probe;
            std::vector<TFieldValue> key;
            if (byGroup)
                key.push_back(1LL);
            key.push_back(p);
            // Exact: the first row in view order whose key equals the probe.
            long long exact = 0;
            for (long long id : view) {
                const Key &k = t.model.keys[id];
                if ((!byGroup || k.group == 1) && (ci ? Lower(k.name) == Lower(p) : k.name == p)) {
                    exact = id;
                    break;
                }
            }
            const bool found = t.ds.FindKey(key);
            EXPECT_EQ(found, exact != 0) << "FindKey " << p;
            if (found) {
                EXPECT_EQ(t.CurrentId(), exact) << "FindKey " << p;
            }
            // Nearest: the first row at or after the probe, compared without case and on the
            // probe's length; the last row when none is.
            long long nearest = view.back();
            for (long long id : view) {
                const Key &k = t.model.keys[id];
                int cmp = 0;
                if (byGroup)
                    cmp = k.group < 1 ? -1 : (k.group > 1 ? 1 : 0);
                if (!cmp)
                    cmp = Sign(Lower(k.name).substr(0, p.size()).compare(Lower(p)));
                if (desc)
                    cmp = -cmp;
                if (cmp >= 0) {
                    nearest = id;
                    break;
                }
            }
            t.ds.FindNearest(key);
            EXPECT_EQ(t.CurrentId(), nearest) << "FindNearest " << p << " in " << nameOf(nearest);
        }
    }
}

// A NaN equals every number under the key comparison; a table holding one still finds exact
// numbers and keeps every row in its view.
TEST(KeySearches, ATableWithANaNKeyStillFindsItsNumbers)
{
    TClientDataSet ds;
    ds.FieldDefs().Add("X", TFieldType::ftFloat);
    ds.IndexDefs().Add("ByX", "X", 0);
    ds.CreateDataSet();
    ds.SetIndexName("ByX");
    for (double x : {3.0, 1.0, std::nan(""), 2.0}) {
        ds.Append();
        ds.FieldByName("X")->SetAsFloat(x);
        ds.Post();
    }
    EXPECT_EQ(ds.RecordCount(), 4);
    ASSERT_TRUE(ds.Locate("X", {3.0}));
    ds.Delete();
    EXPECT_EQ(ds.RecordCount(), 3);
    double sum = 0;
    int nans = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const double x = ds.FieldByName("X")->AsFloat();
        std::isnan(x) ? void(++nans) : void(sum += x);
    }
    EXPECT_EQ(sum, 3.0);
    EXPECT_EQ(nans, 1);
    for (double x : {1.0, 2.0}) {
        ASSERT_TRUE(ds.FindKey({x}));
        const double at = ds.FieldByName("X")->AsFloat();
        EXPECT_TRUE(at == x || std::isnan(at)) << x;
    }
}

// Two detail datasets over one nested field share its rows: each sees the other's posts, in
// its order and in its unique checks.
TEST(SharedNestedTable, EachDetailSeesTheOthersRows)
{
    TClientDataSet master, a, b;
    master.FieldDefs().Add("Name", TFieldType::ftString, 20);
    master.FieldDefs().Add("Points", TFieldType::ftDataSet);
    master.CreateDataSet();
    for (TClientDataSet *d : {&a, &b}) {
        d->FieldDefs().Add("X", TFieldType::ftFloat);
        d->IndexDefs().Add("ByX", "X", ixPrimary | ixUnique);
        d->SetIndexName("ByX");
        d->SetDataSetField(static_cast<TDataSetField *>(master.FieldByName("Points")));
    }
    master.Append();
    master.FieldByName("Name")->SetAsString("one");
    master.Post();
    auto add = [](TClientDataSet &d, double x) {
        d.Append();
        d.FieldByName("X")->SetAsFloat(x);
        d.Post();
    };
    add(a, 2);
    add(b, 1);
    add(a, 3);
    b.Append();
    b.FieldByName("X")->SetAsFloat(3);
    EXPECT_THROW(b.Post(), EDatabaseError) << "a's row is in b's unique check";
    b.Cancel();
    add(b, 2.5);
    std::vector<double> seen;
    for (b.First(); !b.Eof(); b.Next())
        seen.push_back(b.FieldByName("X")->AsFloat());
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 2.5, 3}));
}

} // namespace
