// States, events, constraints, indexes and searches of the client dataset.
#include "platform/db/DBClient.h"
#include "platform/tests/ScratchFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include <string>
#include <vector>

using namespace DB;

namespace {

// A small table of people: name (case-insensitive primary), age with a range, a score.
struct People : ::testing::Test {
    TClientDataSet ds;
    std::vector<std::string> log;

    void SetUp() override
    {
        // At most ten characters, and required: a post without a name is refused.
        ds.FieldDefs().Add("Name", TFieldType::ftString, 10, true);
        TFieldDef &age = ds.FieldDefs().Add("Age", TFieldType::ftInteger);
        age.MinValue = 0;
        age.MaxValue = 150;
        // Defaults are given as text, also for a number. The boolean one below carries its own
        // quotes inside the string.
        age.DefaultExpression = "18";
        ds.FieldDefs().Add("Score", TFieldType::ftFloat);
        ds.FieldDefs().Add("Active", TFieldType::ftBoolean).DefaultExpression = "'false'";
        ds.IndexDefs().Add("ByName", "Name", ixPrimary | ixCaseInsensitive);
        // Unique, so each row a test posts needs a score of its own, and two rows without a score
        // collide as well.
        ds.IndexDefs().Add("ByScore", "Score", ixUnique | ixDescending);
        // No flags: ascending, duplicates allowed, and names compared with letter case, unlike in
        // "ByName".
        ds.IndexDefs().Add("ByAgeName", "Age;Name", 0);
        ds.CreateDataSet();
        // Builds a handler that logs one fixed word. The word is captured as a pointer, which
        // holds because the callers pass string literals.
        auto note = [this](const char *what) { return [this, what](TDataSet *) { log.push_back(what); }; };
        ds.BeforeInsert = note("BeforeInsert");
        ds.OnNewRecord = note("OnNewRecord");
        ds.AfterInsert = note("AfterInsert");
        ds.BeforeEdit = note("BeforeEdit");
        ds.AfterEdit = note("AfterEdit");
        ds.BeforePost = note("BeforePost");
        ds.AfterPost = note("AfterPost");
        ds.BeforeCancel = note("BeforeCancel");
        ds.AfterCancel = note("AfterCancel");
        ds.BeforeDelete = note("BeforeDelete");
        ds.AfterDelete = note("AfterDelete");
        ds.AfterScroll = note("AfterScroll");
    }

    // Appends and posts one row and leaves it current. The events it raises land in the log, so
    // tests that compare the log clear it after filling the table.
    void Add(const std::string &name, int age, double score)
    {
        ds.Append();
        ds.FieldByName("Name")->SetAsString(name);
        ds.FieldByName("Age")->SetAsInteger(age);
        ds.FieldByName("Score")->SetAsFloat(score);
        ds.Post();
    }

    // Lists the names in the order of the index in force, or in the order of entry without one. It
    // moves the cursor and leaves it on the last row.
    std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out.push_back(ds.FieldByName("Name")->AsString());
        return out;
    }
};

TEST_F(People, InsertPostEventOrderAndDefaultsBeforeOnNewRecord)
{
    std::string ageSeenByOnNewRecord;
    // Replaces the logging handler by one that also reads the age, to show that the defaults are
    // in the row before OnNewRecord runs and can be overruled there.
    ds.OnNewRecord = [&](TDataSet *d) {
        log.push_back("OnNewRecord");
        ageSeenByOnNewRecord = d->FieldByName("Age")->AsString();
    };
    ds.Insert();
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
    // A row being inserted has no number yet; it gets 1 once it is posted.
    EXPECT_EQ(ds.RecNo(), -1);
    EXPECT_EQ(ageSeenByOnNewRecord, "18");
    // The default 'false' is a real value, so the field is not null, while Score, which has no
    // default, is.
    EXPECT_FALSE(ds.FieldByName("Active")->IsNull());
    EXPECT_FALSE(ds.FieldByName("Active")->AsBoolean());
    EXPECT_TRUE(ds.FieldByName("Score")->IsNull());
    ds.FieldByName("Name")->SetAsString("Ann");
    ds.Post();
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ds.RecordCount(), 1);
    // Post adds no AfterScroll: the new row was already current while it was being inserted.
    std::vector<std::string> want{"BeforeInsert", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforePost",
                                  "AfterPost"};
    EXPECT_EQ(log, want);
}

TEST_F(People, SilentAbortsFromBeforeEventsLeaveStateAsItWas)
{
    Add("Ann", 30, 1);
    Add("Bob", 40, 2);
    log.clear();
    // For each operation, arm installs a Before handler that aborts and act tries the operation.
    // State and count are what must be found right after.
    struct Case {
        const char *name;
        std::function<void()> arm, act;
        TDataSetState state;
        int count;
    } cases[] = {
        {"post", [&] { ds.BeforePost = [](TDataSet *) { Abort(); }; },
         [&] { ds.Edit(); ds.FieldByName("Age")->SetAsInteger(31); ds.Post(); }, TDataSetState::dsEdit, 2},
        {"delete", [&] { ds.BeforeDelete = [](TDataSet *) { Abort(); }; }, [&] { ds.Delete(); },
         TDataSetState::dsBrowse, 2},
        {"insert", [&] { ds.BeforeInsert = [](TDataSet *) { Abort(); }; }, [&] { ds.Insert(); },
         TDataSetState::dsBrowse, 2},
        {"edit", [&] { ds.BeforeEdit = [](TDataSet *) { Abort(); }; }, [&] { ds.Edit(); }, TDataSetState::dsBrowse, 2},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.arm();
        // Abort raises EAbort, the exception that stands for a silent stop. It still reaches the
        // caller, so code calling these operations has to expect it.
        EXPECT_THROW(c.act(), SysUtils::EAbort);
        EXPECT_EQ(ds.State(), c.state);
        EXPECT_EQ(ds.RecordCount(), c.count);
        // Only the post case leaves an edit pending. In the other cases the dataset is browsing,
        // where Cancel changes nothing.
        ds.Cancel();
        // Clears all four handlers, so that one case's abort cannot stop the next one.
        ds.BeforePost = ds.BeforeDelete = ds.BeforeInsert = ds.BeforeEdit = nullptr;
    }
    // Add left the cursor on Bob, so the age at stake is his 40, not the 31 that was never posted.
    EXPECT_EQ(ds.FieldByName("Age")->AsInteger(), 40) << "the aborted edit was cancelled, not stored";
}

TEST_F(People, DeleteMovesToTheNextRowAndToThePreviousAtTheEnd)
{
    Add("Ann", 30, 1);
    Add("Bob", 40, 2);
    Add("Cid", 50, 3);
    // Deleting Bob at 2 brings up Cid, who follows. Cid is then the last row, so deleting him
    // falls back to Ann, and deleting her empties the table.
    ds.SetRecNo(2);
    ds.Delete();
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Cid");
    ds.Delete();
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Ann");
    ds.Delete();
    EXPECT_TRUE(ds.IsEmpty());
    // An empty table is at both ends at once, so a loop that runs until Eof does not start.
    EXPECT_TRUE(ds.Eof() && ds.Bof());
    EXPECT_EQ(ds.RecNo(), -1);
    // Without a current row a delete is an error, not a silent no-op.
    EXPECT_THROW(ds.Delete(), EDatabaseError);
}

TEST_F(People, NavigationFlagsAndMoveBy)
{
    Add("Ann", 30, 1);
    Add("Bob", 40, 2);
    Add("Cid", 50, 3);
    ds.First();
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    // MoveBy returns the steps really made: 5 were asked for from row 1 of 3, and 2 were possible.
    // Running into the end sets Eof and leaves the last row current.
    EXPECT_EQ(ds.MoveBy(5), 2);
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(ds.MoveBy(-1), -1);
    EXPECT_FALSE(ds.Eof());
    // From row 2 the first Prior reaches row 1. The second finds nothing before it, so Bof is set
    // and the row stays.
    ds.Prior();
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    // No index is chosen, so the rows come in the order they were added.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
}

TEST_F(People, NullIsDistinctFromZeroAndEmpty)
{
    ds.Append();
    ds.FieldByName("Name")->SetAsString("Zed");
    ds.FieldByName("Score")->SetAsFloat(0.0);
    // Takes away the default of 18, so that the row is stored without an age.
    ds.FieldByName("Age")->Clear();
    ds.Post();
    EXPECT_FALSE(ds.FieldByName("Score")->IsNull());
    // A stored zero shows as "0" and a missing value as an empty text; a reader of the table must
    // be able to tell them apart.
    EXPECT_EQ(ds.FieldByName("Score")->DisplayText(), "0");
    EXPECT_TRUE(ds.FieldByName("Age")->IsNull());
    EXPECT_EQ(ds.FieldByName("Age")->DisplayText(), "");
    ds.Edit();
    ds.FieldByName("Score")->SetAsString(""); // an emptied edit means no value
    ds.Post();
    EXPECT_TRUE(ds.FieldByName("Score")->IsNull());
}

TEST_F(People, RequiredAndRangeConstraints)
{
    ds.Append();
    EXPECT_THROW(ds.Post(), EDatabaseError) << "Name is required";
    // A refused post keeps the row pending, so the user can fill in the name and post again.
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
    struct Case {
        int age;
        bool ok;
    } cases[] = {{-1, false}, {0, true}, {150, true}, {151, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.age);
        if (c.ok)
            EXPECT_NO_THROW(ds.FieldByName("Age")->SetAsInteger(c.age));
        else
            EXPECT_THROW(ds.FieldByName("Age")->SetAsInteger(c.age), SysUtils::ERangeError);
    }
    EXPECT_EQ(ds.FieldByName("Age")->AsInteger(), 150) << "a refused value leaves the old one";
    // A text that is no number is a conversion error, a different exception from that of a number
    // out of range.
    EXPECT_THROW(ds.FieldByName("Age")->SetAsString("abc"), SysUtils::EConvertError);
    ds.FieldByName("Name")->SetAsString("a name longer than ten");
    // Too long a text is cut to the field's ten characters without an error.
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), "a name lon");
    ds.Post();
    // The post has already ended the insert, so this Cancel has nothing to undo. The line after it
    // shows that a field cannot be set while browsing.
    ds.Cancel();
    EXPECT_THROW(ds.FieldByName("Age")->SetAsInteger(3), EDatabaseError) << "browse state";
}

TEST_F(People, IndexOrderingCaseInsensitiveDescendingAndMultiField)
{
    Add("bob", 40, 2.5);
    Add("Ann", 40, 1.0);
    Add("carl", 20, 3.0);
    Add("Dave", 20, -1.0);
    // By score, descending, 3, 2.5, 1 and -1 give carl, bob, Ann, Dave. By age and name the two
    // aged 20 come first, and among them "Dave" precedes "carl" because upper case sorts first
    // there.
    struct Case {
        const char *index;
        std::vector<std::string> names;
    } cases[] = {
        {"", {"bob", "Ann", "carl", "Dave"}},
        {"ByName", {"Ann", "bob", "carl", "Dave"}},
        {"ByScore", {"carl", "bob", "Ann", "Dave"}},
        {"ByAgeName", {"Dave", "carl", "Ann", "bob"}}, // case-sensitive: upper case first
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.index);
        ds.SetIndexName(c.index);
        EXPECT_EQ(Names(), c.names);
    }
}

TEST_F(People, SwitchingTheIndexKeepsTheCurrentRow)
{
    Add("bob", 40, 2.5);
    Add("Ann", 40, 1.0);
    Add("carl", 20, 3.0);
    ds.SetIndexName("ByName");
    // By name carl is the third row. By score, descending, his 3.0 is the highest, so the same row
    // becomes number 1.
    ASSERT_TRUE(ds.Locate("Name", {std::string("carl")}));
    ds.SetIndexName("ByScore");
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), "carl");
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_THROW(ds.SetIndexName("NoSuchIndex"), EDatabaseError);
}

TEST_F(People, UniqueViolationRaisesAndKeepsTheRowPending)
{
    Add("Ann", 30, 1.5);
    ds.Append();
    ds.FieldByName("Name")->SetAsString("Bob");
    // The name is new, but the score equals Ann's, so the post fails on "ByScore" even though no
    // index is selected: a unique index is enforced whether it is in use or not.
    ds.FieldByName("Score")->SetAsFloat(1.5);
    EXPECT_THROW(ds.Post(), EDatabaseError);
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
    // Drops the pending row and returns to Ann, the row edited next.
    ds.Cancel();
    EXPECT_EQ(ds.RecordCount(), 1);
    // Editing a row into its own key is no violation.
    ds.Edit();
    ds.FieldByName("Age")->SetAsInteger(31);
    EXPECT_NO_THROW(ds.Post());
}

TEST_F(People, ExactKeySearchComparesDoublesExactly)
{
    // Differs from 0.3 only in the last binary digits. The unique score index takes both as
    // different keys, and a search with any tolerance could land on the wrong one.
    const double a = 0.1 + 0.2; // 0.30000000000000004
    Add("Ann", 30, a);
    Add("Bob", 30, 0.3);
    ds.SetIndexName("ByScore");
    EXPECT_TRUE(ds.FindKey({0.3}));
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Bob");
    EXPECT_TRUE(ds.FindKey({a}));
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Ann");
    // nextafter gives the very next double above a, so even the smallest possible difference
    // counts as not found.
    EXPECT_FALSE(ds.FindKey({std::nextafter(a, 1.0)}));
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Ann") << "a failed search does not move";
}

TEST_F(People, NearestKeyOnAPartialCaseInsensitiveKey)
{
    // The score is the length plus the code of the second letter, just to be different for each
    // name: 113, 105, 119 and 111. Equal scores would be refused by "ByScore".
    for (const char *n : {"alpha", "Beta", "bravo", "Charlie"})
        Add(n, 30, double(std::string(n).size()) + n[1]);
    ds.SetIndexName("ByName");
    struct Case {
        const char *typed, *found;
    } cases[] = {{"b", "Beta"}, {"BR", "bravo"}, {"bz", "Charlie"}, {"", "alpha"}, {"zz", "Charlie"}, {"A", "alpha"}};
    for (auto c : cases) {
        SCOPED_TRACE(c.typed);
        ds.FindNearest({std::string(c.typed)});
        EXPECT_EQ(ds.FieldByName("Name")->AsString(), c.found);
    }
}

TEST_F(People, DisableControlsNestsAndHoldsBackDataEvents)
{
    TDataSource src;
    src.SetDataSet(&ds);
    int changes = 0;
    src.OnDataChange = [&](TDataSource *, TField *) { ++changes; };
    ds.DisableControls();
    // Disabled twice, so it takes two EnableControls to let events through again.
    ds.DisableControls();
    EXPECT_TRUE(ds.ControlsDisabled());
    Add("Ann", 1, 1);
    Add("Bob", 2, 2);
    EXPECT_EQ(changes, 0);
    // Releases the inner level only. The two added rows are still not reported.
    ds.EnableControls();
    EXPECT_TRUE(ds.ControlsDisabled());
    EXPECT_EQ(changes, 0);
    ds.EnableControls();
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(changes, 1) << "one catch-up change when the last level is released";
}

TEST_F(People, EventOrderOfEachOperation)
{
    Add("Ann", 30, 1);
    Add("Bob", 40, 2);
    ds.BeforeScroll = [this](TDataSet *) { log.push_back("BeforeScroll"); };
    // Logs changes made through the field. Filling in the default age of a new row does not raise
    // it, as the insert case below shows.
    ds.FieldByName("Age")->OnChange = [this](TField *) { log.push_back("Age.OnChange"); };
    TDataSource src;
    // The source is attached before its OnStateChange is set, so attaching leaves no entry in the
    // log.
    src.SetDataSet(&ds);
    src.OnStateChange = [this](TDataSource *s) {
        // Editing and inserting are both logged as "editing"; the handler only tells browse state
        // from the rest.
        log.push_back(s->State() == TDataSetState::dsBrowse ? "State:browse" : "State:editing");
    };
    auto setAge = [this](int v) { ds.FieldByName("Age")->SetAsInteger(v); };
    // The aborting handler stays installed after its case, and the last case needs it: moving has
    // to post the pending edit first, and that post is stopped again.
    auto abortPost = [this] { ds.BeforePost = [this](TDataSet *) { log.push_back("BeforePost"); Abort(); }; };
    // The cases run on one dataset and build on each other. Ann gets 31, a cancelled 32 and then
    // 33; the move leads to Bob, who is deleted; back on Ann, 34 stays pending to the end. Putting
    // a case in between or changing the order changes the expected events.
    struct Case {
        const char *name;
        std::function<void()> act;
        std::vector<std::string> events;
        TDataSetState state;
    } cases[] = {
        {"edit, change, post",
         [&] { ds.First(); log.clear(); ds.Edit(); setAge(31); ds.Post(); },
         {"BeforeEdit", "State:editing", "AfterEdit", "Age.OnChange", "BeforePost", "State:browse", "AfterPost"},
         TDataSetState::dsBrowse},
        {"edit, cancel",
         [&] { log.clear(); ds.Edit(); setAge(32); ds.Cancel(); },
         {"BeforeEdit", "State:editing", "AfterEdit", "Age.OnChange", "BeforeCancel", "State:browse", "AfterCancel"},
         TDataSetState::dsBrowse},
        {"insert, cancel",
         [&] { log.clear(); ds.Insert(); ds.Cancel(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "State:editing", "AfterInsert", "AfterScroll",
          "BeforeCancel", "State:browse", "AfterCancel", "AfterScroll"},
         TDataSetState::dsBrowse},
        {"moving posts the pending edit first",
         [&] { ds.First(); log.clear(); ds.Edit(); setAge(33); ds.Next(); },
         {"BeforeEdit", "State:editing", "AfterEdit", "Age.OnChange", "BeforePost", "State:browse", "AfterPost",
          "BeforeScroll", "AfterScroll"},
         TDataSetState::dsBrowse},
        {"delete",
         [&] { log.clear(); ds.Delete(); },
         {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}, TDataSetState::dsBrowse},
        {"silent abort of a post keeps the edit",
         [&] { abortPost(); log.clear(); ds.Edit(); setAge(34); EXPECT_THROW(ds.Post(), SysUtils::EAbort); },
         {"BeforeEdit", "State:editing", "AfterEdit", "Age.OnChange", "BeforePost"}, TDataSetState::dsEdit},
        {"silent abort of a move leaves the cursor",
         [&] { log.clear(); EXPECT_THROW(ds.First(), SysUtils::EAbort); },
         {"BeforePost"}, TDataSetState::dsEdit},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(log, c.events);
        EXPECT_EQ(ds.State(), c.state);
    }
    // Must go before the dataset is used further, or each later post would be aborted too.
    ds.BeforePost = nullptr;
    ds.Cancel();
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Ann") << "Bob was deleted";
    EXPECT_EQ(ds.FieldByName("Age")->AsInteger(), 33) << "the posted edit stays, the aborted one does not";
}

TEST_F(People, UniqueViolationsOnEditAndOnMultiFieldKeys)
{
    TClientDataSet mats;
    mats.FieldDefs().Add("MaterialName", TFieldType::ftString, 100, true);
    mats.FieldDefs().Add("DateTime", TFieldType::ftDateTime);
    // The pair has to be unique, not each field by itself, and the name counts without regard to
    // letter case.
    mats.IndexDefs().Add("ByPair", "MaterialName;DateTime", ixPrimary | ixUnique | ixCaseInsensitive);
    mats.CreateDataSet();
    // Tells whether the row was taken. A refused row is cancelled, so that the next call starts
    // from browse state.
    auto post = [&](const std::string &name, double dt) {
        mats.Append();
        mats.FieldByName("MaterialName")->SetAsString(name);
        mats.FieldByName("DateTime")->SetAsDateTime(dt);
        try {
            mats.Post();
            return true;
        } catch (const EDatabaseError &) {
            mats.Cancel();
            return false;
        }
    };
    struct Case {
        const char *name;
        double dt;
        bool ok;
    } cases[] = {
        {"Gold", 100.5, true},
        {"Gold", 100.25, true},  // same name, another date-time
        {"Silver", 100.5, true}, // same date-time, another name
        {"GOLD", 100.5, false},  // the pair again, in other letter case
        {"Gold", 100.5, false},
        {"Gold", std::nextafter(100.5, 200.0), true}, // date-times compare exactly
    };
    for (auto c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.dt));
        EXPECT_EQ(post(c.name, c.dt), c.ok);
    }
    // Six rows were tried and two refused.
    EXPECT_EQ(mats.RecordCount(), 4);
    // Editing a row onto another row's key is refused and the row stays in edit state.
    ASSERT_TRUE(mats.Locate("MaterialName;DateTime", {std::string("Silver"), 100.5}));
    mats.Edit();
    // Together with the row's 100.5 this makes the key of the stored "Gold" row, as letter case
    // does not count.
    mats.FieldByName("MaterialName")->SetAsString("gold");
    EXPECT_THROW(mats.Post(), EDatabaseError);
    EXPECT_EQ(mats.State(), TDataSetState::dsEdit);
    mats.Cancel();
    EXPECT_EQ(mats.FieldByName("MaterialName")->AsString(), "Silver");
}

TEST_F(People, NullsSortBeforeEveryValueAndAfterThemDescending)
{
    Add("Ann", 30, 2.0);
    ds.Append();
    ds.FieldByName("Name")->SetAsString("Nil");
    // Without this the row would carry the default age of 18 and not test a null in "ByAgeName".
    ds.FieldByName("Age")->Clear();
    ds.Post(); // Score stays null
    Add("Bob", 20, -5.0);
    ds.SetIndexName("ByScore"); // descending
    // Descending gives 2, -5 and then the null. The ascending index below turns this round: the
    // null age first, then 20 and 30.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob", "Nil"}));
    ds.SetIndexName("ByAgeName");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Nil", "Bob", "Ann"}));
    // A null is a key of its own: the unique score index refuses a second one.
    ds.Append();
    // Name and age do not clash with any row; the missing score alone makes the post fail.
    ds.FieldByName("Name")->SetAsString("Nil2");
    EXPECT_THROW(ds.Post(), EDatabaseError);
    ds.Cancel();
    // A default-made TFieldValue is the null value, so a row without a score can be searched for
    // like any other.
    EXPECT_TRUE(ds.Locate("Score", {TFieldValue{}}));
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Nil");
}

TEST(FieldRanges, BoundsAreInclusiveAndNothingOutsideSlipsThrough)
{
    TClientDataSet ds;
    // The 0 gives no length, which a number does not need; the last argument makes the field
    // required, as the end of the test checks.
    TFieldDef &angle = ds.FieldDefs().Add("IncidenceAngle", TFieldType::ftFloat, 0, true);
    angle.MinValue = 0;
    angle.MaxValue = 90;
    TFieldDef &dhr = ds.FieldDefs().Add("SDHR", TFieldType::ftFloat);
    dhr.MinValue = 0;
    dhr.MaxValue = 1;
    ds.FieldDefs().Add("Free", TFieldType::ftFloat); // no range
    ds.FieldDefs().Add("When", TFieldType::ftDateTime); // the calendar is its range
    ds.CreateDataSet();
    ds.Append();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN compares false with every bound, so a check that only looks for "too small" or "too
    // large" would let it pass. A ranged field has to refuse it explicitly, and a field without a
    // range takes it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *field;
        double value;
        bool ok;
    } cases[] = {
        {"IncidenceAngle", 0.0, true},
        {"IncidenceAngle", -0.0, true},
        {"IncidenceAngle", 90.0, true},
        {"IncidenceAngle", std::nextafter(90.0, 91.0), false},
        {"IncidenceAngle", -std::numeric_limits<double>::denorm_min(), false},
        {"IncidenceAngle", nan, false},
        {"SDHR", 1.0, true},
        {"SDHR", inf, false},
        {"SDHR", nan, false},
        {"Free", nan, true},
        {"Free", -inf, true},
        {"When", -693593.0, true},   // 1 January 0001
        {"When", 2958465.999, true}, // 31 December 9999
        {"When", -693594.5, false},  // before the first year
        {"When", 2958466.0, false},  // year 10000
        {"When", 1e300, false},
        {"When", nan, false},
    };
    for (auto c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
        TField *f = ds.FieldByName(c.field);
        // Empties the field first, so that a null after a refusal proves that the value was not
        // stored rather than left over from an earlier case.
        f->Clear();
        if (c.ok) {
            EXPECT_NO_THROW(f->SetAsFloat(c.value));
            EXPECT_FALSE(f->IsNull());
        } else {
            EXPECT_THROW(f->SetAsFloat(c.value), SysUtils::ERangeError);
            EXPECT_TRUE(f->IsNull()) << "the refused value was not stored";
        }
    }
    // Typed text and whole numbers meet the same range.
    EXPECT_THROW(ds.FieldByName("When")->SetAsString("1e300"), SysUtils::ERangeError);
    // A whole number stands for days too, and a million days back lies before the first year.
    EXPECT_THROW(ds.FieldByName("When")->SetAsLargeInt(-1000000), SysUtils::ERangeError);
    // A number beyond 64 bits is no whole number.
    ds.FieldByName("Free")->SetAsFloat(1e300);
    EXPECT_THROW(ds.FieldByName("Free")->AsLargeInt(), SysUtils::ERangeError);
    ds.FieldByName("Free")->SetAsFloat(nan);
    EXPECT_THROW(ds.FieldByName("Free")->AsLargeInt(), SysUtils::ERangeError);
    ds.FieldByName("IncidenceAngle")->Clear();
    EXPECT_THROW(ds.Post(), EDatabaseError) << "required";
    // Text is converted to 45, which is within 0 to 90, and fills the required field, so the row
    // can be posted.
    ds.FieldByName("IncidenceAngle")->SetAsString("45");
    EXPECT_NO_THROW(ds.Post());
}

// A bound as far out as a double goes is no bound to the user: the message names the one
// that is.
TEST(FieldRanges, TheMessageNamesTheBoundsThatMatter)
{
    TClientDataSet ds;
    // A bound of 1e300 either way counts as none. "Both" names its range, "AtMost" and "AtLeast"
    // the one side that matters, and "Neither" just says that the number is too large.
    const struct {
        const char *field;
        double lo, hi, value;
        const char *says;
    } cases[] = {
        {"Both", 0, 90, 91, "91 is not a valid value for field 'Both'. The allowed range is 0 to 90"},
        {"AtMost", -1e300, 1, 1.5, "1.5 is not a valid value for field 'AtMost'. The largest allowed value is 1"},
        {"AtLeast", 0.5, 1e300, 0, "0 is not a valid value for field 'AtLeast'. The smallest allowed value is 0.5"},
        {"Neither", -1e300, 1e300, std::numeric_limits<double>::infinity(),
         "INF is not a valid value for field 'Neither'. The number is too large"},
    };
    // The definitions must be complete before CreateDataSet, so the table is gone through once to
    // define the fields and once more to test them.
    for (const auto &c : cases) {
        TFieldDef &d = ds.FieldDefs().Add(c.field, TFieldType::ftFloat);
        d.MinValue = c.lo;
        d.MaxValue = c.hi;
    }
    ds.CreateDataSet();
    ds.Append();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        // A try block instead of EXPECT_THROW, because the words of the message are what is
        // tested.
        try {
            ds.FieldByName(c.field)->SetAsFloat(c.value);
            // Reached only if the value was accepted.
            ADD_FAILURE() << "taken";
        } catch (const SysUtils::ERangeError &e) {
            EXPECT_EQ(std::string(e.what()), c.says);
        }
    }
}

// A number typed beyond what a double holds ("1e999" reads as infinity) is refused by every
// numeric field, bounded or not, and the message quotes what was typed, not "INF"; the
// field keeps what it held.
TEST(FieldRanges, ANumberBeyondADoubleIsRefusedInTheWordsTyped)
{
    TClientDataSet ds;
    // A lower and upper bound of 0 each mean no range at all, so "Length" and "Angle" take 0.75.
    // The message quotes the text without the blanks around it but otherwise as typed: "-1E400"
    // keeps its capital and "1.50" its zero.
    const struct {
        const char *field;
        double lo, hi;
        const char *typed;
        const char *says;
    } cases[] = {
        {"Weight", 0, 1e9, "1e999", "1e999 is not a valid value for field 'Weight'. The allowed range is 0 to 1000000000"},
        {"Length", 0, 0, "1e999", "1e999 is not a valid value for field 'Length'. The number is too large"},
        {"Angle", 0, 0, " -1E400 ", "-1E400 is not a valid value for field 'Angle'. The number is too large"},
        {"Reflectance", 0, 1, "1.50", "1.50 is not a valid value for field 'Reflectance'. The allowed range is 0 to 1"},
        {"Above", 0.5, 1e300, "1e999", "1e999 is not a valid value for field 'Above'. The number is too large. "
                                    "The smallest allowed value is 0.5"},
    };
    for (const auto &c : cases) {
        TFieldDef &d = ds.FieldDefs().Add(c.field, TFieldType::ftFloat);
        d.MinValue = c.lo;
        d.MaxValue = c.hi;
    }
    ds.CreateDataSet();
    ds.Append();
    // 0.75 is valid for each field, including "Above" with its lower bound of 0.5, so it can serve
    // as the value that must survive.
    for (const auto &c : cases)
        ds.FieldByName(c.field)->SetAsFloat(0.75);
    ds.Post();
    // The refusals are tried on a stored row in edit state, as when a user changes an existing
    // value.
    ds.Edit();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        TField &f = *ds.FieldByName(c.field);
        try {
            f.SetText(c.typed);
            ADD_FAILURE() << "taken: " << f.AsString();
        } catch (const SysUtils::ERangeError &e) {
            EXPECT_EQ(std::string(e.what()), c.says);
        }
        EXPECT_EQ(f.AsFloat(), 0.75);
    }
    // Goes through because the refused texts left nothing behind in the row.
    ds.Post();
    for (const auto &c : cases)
        EXPECT_EQ(ds.FieldByName(c.field)->AsFloat(), 0.75) << c.field;
}

// A field that knows what its numbers can be (a temperature above 0 K) refuses the rest
// whoever stores them, typed or set, with what was typed and what it takes; a text that is no
// number is told what it takes too. The check is the window's, not the file's: it stays
// through a load of the table.
TEST(FieldRanges, AFieldsOwnCheckTellsWhatItTakes)
{
    TClientDataSet ds;
    TFieldDef &d = ds.FieldDefs().Add("T", TFieldType::ftFloat);
    // The messages name the field by this label, not by its name "T".
    d.DisplayLabel = "T (K)";
    // An empty answer accepts the value; any other text is added to the message as the reason. The
    // upper limit of 1e308 keeps out infinity, which is what "1e999" is read as, and NaN fails
    // both comparisons.
    d.ValueCheck = [](double v) {
        return v > 0 && v <= 1e308 ? std::string() : std::string("The value must be greater than 0");
    };
    ds.CreateDataSet();
    const std::filesystem::path folder = ScratchFiles::TestFolder("velmora-db");
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "value-check.dbs").string();
    // The first round works on the dataset as created, the second after the table was saved and
    // loaded again, to show that the check on the field is still there.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "as made" : "after a load");
        ds.Append();
        // Fetched anew in each round, so that no reference taken before the load is used after it.
        TField &t = *ds.FieldByName("T");
        t.SetText("300");
        // Built inside the loop because the actions hold a reference to this round's field.
        const struct {
            std::function<void()> store;
            const char *says;
        } cases[] = {
            {[&] { t.SetText(" -5 "); }, "-5 is not a valid value for field 'T (K)'. The value must be greater than 0"},
            {[&] { t.SetText("0"); }, "0 is not a valid value for field 'T (K)'. The value must be greater than 0"},
            {[&] { t.SetText("1e999"); }, "1e999 is not a valid value for field 'T (K)'. The value must be greater than 0"},
            {[&] { t.SetAsFloat(-5); }, "-5 is not a valid value for field 'T (K)'. The value must be greater than 0"},
            {[&] { t.SetText("warm"); },
             "'warm' is not a number for field 'T (K)'. The value must be greater than 0"},
        };
        for (const auto &c : cases) {
            try {
                c.store();
                ADD_FAILURE() << "taken: " << t.AsString();
            } catch (const SysUtils::Exception &e) {
                EXPECT_EQ(std::string(e.what()), c.says);
            }
            // 300 was set at the start of the round and must outlast each refusal.
            EXPECT_EQ(t.AsFloat(), 300);
        }
        ds.Post();
        // Saved after the post, so the row is in the file that the next line reads back into the
        // same dataset.
        ds.SaveToFile(file);
        ds.LoadFromFile(file);
    }
    std::filesystem::remove_all(folder);
}

TEST_F(People, DisplayAndEditTextThroughFormats)
{
    ds.Append();
    ds.FieldByName("Name")->SetAsString("Ann");
    TField *score = ds.FieldByName("Score");
    score->SetAsFloat(1234567.891);
    struct Case {
        const char *format, *text;
    } cases[] = {{"#,###,###,###", "1,234,568"}, {"##0.####", "1234567.891"}, {"0.000000", "1234567.891000"},
                 {"", "1234567.891"}};
    for (auto c : cases) {
        SCOPED_TRACE(c.format);
        score->DisplayFormat = c.format;
        EXPECT_EQ(score->DisplayText(), c.text);
        // The text for editing ignores the display format; otherwise opening an edit and posting
        // it could round the stored value.
        EXPECT_EQ(score->Text(), "1234567.891");
    }
    // With no format set, the precision limits the shown text to four significant digits, so
    // 1234567.891 becomes 1.235E6.
    score->Precision = 4;
    score->DisplayFormat.clear();
    EXPECT_EQ(score->DisplayText(), "1.235E6");
}

} // namespace
