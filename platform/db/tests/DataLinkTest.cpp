// Data sources and links: what a data-bound edit and a grid see of a dataset.
#include "platform/db/DBClient.h"

#include <gtest/gtest.h>

using namespace DB;

namespace {

// Six rows, "row1" with 1.5 up to "row6" with 9, behind a data source, and a field link that
// records its events. The link is not attached here, so each test can choose the field first and
// decide when events start.
struct Linked : ::testing::Test {
    TClientDataSet ds;
    TDataSource src;
    TFieldDataLink link;
    std::vector<std::string> events;
    std::string controlText;

    void SetUp() override
    {
        ds.FieldDefs().Add("Name", TFieldType::ftString, 20);
        // Add returns the new definition, so the format can be set in place. It turns 1.5 into the
        // "1.50" that the control shows.
        ds.FieldDefs().Add("Value", TFieldType::ftFloat).DisplayFormat = "0.00";
        ds.CreateDataSet();
        for (int i = 1; i <= 6; ++i) {
            ds.Append();
            ds.FieldByName("Name")->SetAsString("row" + std::to_string(i));
            ds.FieldByName("Value")->SetAsFloat(i * 1.5);
            ds.Post();
        }
        // Appending leaves the cursor on the last row; the tests count on starting at "row1".
        ds.First();
        src.SetDataSet(&ds);
        link.OnActiveChange = [this] { events.push_back("active"); };
        link.OnDataChange = [this] {
            events.push_back("data");
            // The link has no field while it is detached or the dataset is closed, so the control
            // is emptied then instead of reading through null.
            controlText = link.Field() ? link.Field()->DisplayText() : "";
        };
        link.OnEditingChange = [this] { events.push_back(link.Editing() ? "editing" : "browsing"); };
        // Plays the part of an edit control asked for its text: what was typed goes into the field
        // just before the row is posted.
        link.OnUpdateData = [this] {
            events.push_back("update");
            link.Field()->SetText(controlText);
        };
    }
};

TEST_F(Linked, EditCycleOfABoundEdit)
{
    link.SetFieldName("Value");
    link.SetDataSource(&src);
    EXPECT_TRUE(link.Active());
    EXPECT_EQ(controlText, "1.50");
    events.clear();
    // The user types: the link puts the dataset into edit state, the control keeps its text.
    ASSERT_TRUE(link.Edit());
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    controlText = "7.25";
    // Tells the link that the control holds text the field does not have yet, so that Post asks
    // for it through OnUpdateData.
    link.Modified();
    ds.Post(); // the pending text is written before the post
    EXPECT_EQ(ds.FieldByName("Value")->AsFloat(), 7.25);
    // Edit gives "editing" and "data", Post gives the other three. Writing the text into the field
    // during "update" adds no "data" of its own; the one at the end comes with the return to
    // browse state.
    std::vector<std::string> want{"editing", "data", "update", "browsing", "data"};
    EXPECT_EQ(events, want);
    EXPECT_EQ(controlText, "7.25");
}

TEST_F(Linked, ReadOnlyLinkRefusesEditAndFieldChangesReachOnlyTheirControl)
{
    link.SetFieldName("Value");
    link.SetDataSource(&src);
    link.SetReadOnly(true);
    // A read-only link answers false and raises nothing, and the dataset is not put into edit
    // state.
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    link.SetReadOnly(false);
    events.clear();
    ds.Edit();
    ds.FieldByName("Name")->SetAsString("other");
    // The link is bound to "Value", so a change of "Name" does not reach it.
    EXPECT_EQ(std::count(events.begin(), events.end(), "data"), 1) << "only the record change on Edit";
    ds.FieldByName("Value")->SetAsFloat(2);
    EXPECT_EQ(controlText, "2.00");
    ds.Cancel();
    // Cancel brings back the stored 1.5, and the control is told to show it again.
    EXPECT_EQ(controlText, "1.50");
}

TEST_F(Linked, DataSourceEventsAndDisabledSource)
{
    int data = 0, state = 0;
    TField *changed = nullptr;
    // The handler gets the field when a single value changed and null when the whole record did,
    // which is how the checks below tell a field change from a post.
    src.OnDataChange = [&](TDataSource *, TField *f) {
        ++data;
        changed = f;
    };
    src.OnStateChange = [&](TDataSource *) { ++state; };
    ds.Edit();
    EXPECT_EQ(state, 1);
    ds.FieldByName("Name")->SetAsString("x");
    EXPECT_EQ(changed, ds.FieldByName("Name"));
    ds.Post();
    EXPECT_EQ(state, 2);
    EXPECT_EQ(changed, nullptr);
    // A disabled source passes no changes on and reports dsInactive, although the dataset itself
    // is still open and browsing.
    src.SetEnabled(false);
    int before = data;
    ds.Next();
    EXPECT_EQ(data, before);
    EXPECT_EQ(src.State(), TDataSetState::dsInactive);
}

TEST_F(Linked, RecordWindowOfAGridFollowsTheCursor)
{
    TDataLink grid;
    grid.SetBufferCount(3);
    grid.SetDataSource(&src);
    struct Case {
        // Record numbers count from 1, window positions from 0, so recNo is first + active + 1.
        // The window moves no further than needed: going to 4 scrolls it by one to first 1, while
        // going from 6 to 5 stays within 3 to 5 and changes only the active row.
        int recNo, first, active;
    } cases[] = {{1, 0, 0}, {3, 0, 2}, {4, 1, 2}, {6, 3, 2}, {5, 3, 1}, {2, 1, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(c.recNo);
        ds.SetRecNo(c.recNo);
        EXPECT_EQ(grid.FirstRecord(), c.first);
        EXPECT_EQ(grid.ActiveRecord(), c.active);
        EXPECT_EQ(grid.RecordCount(), 3);
    }
    // Painting row by row reads each buffered row, then the current row again.
    ds.SetRecNo(2); // window rows 1..3
    std::vector<std::string> painted;
    for (int i = 0; i < grid.RecordCount(); ++i) {
        // Makes the dataset's fields read that buffered row without moving the cursor.
        grid.SetActiveRecord(i);
        painted.push_back(ds.FieldByName("Name")->AsString());
    }
    // Ends the painting: with -1 the fields read the current row again. Left out, later reads
    // would still give the last painted row.
    grid.SetActiveRecord(-1);
    EXPECT_EQ(painted, (std::vector<std::string>{"row2", "row3", "row4"}));
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), "row2");
}

// A row being inserted is a row of its own in the window: the row it goes above moves one
// place down and stays readable; an appended row comes after the last, the window scrolling
// to show it. Cancelling gives the window back as it was.
TEST_F(Linked, RowBeingInsertedTakesItsOwnPlaceInTheWindow)
{
    TDataLink grid;
    grid.SetBufferCount(4);
    grid.SetDataSource(&src);
    // Reads the window as a grid paints it, and sets the active record back to -1 so that the
    // dataset can be used normally afterwards.
    auto painted = [&] {
        std::vector<std::string> names;
        for (int i = 0; i < grid.RecordCount(); ++i) {
            grid.SetActiveRecord(i);
            names.push_back(ds.FieldByName("Name")->AsString());
        }
        grid.SetActiveRecord(-1);
        return names;
    };
    using Names = std::vector<std::string>;
    ds.SetRecNo(2);
    ds.Insert();
    // InsertRow counts from 0: inserting at record 2 puts the new row at 1, and "row4" drops out
    // of the four-row window.
    EXPECT_EQ(ds.InsertRow(), 1);
    EXPECT_EQ(grid.ActiveRecord(), 1);
    EXPECT_EQ(painted(), (Names{"row1", "", "row2", "row3"}));
    ds.FieldByName("Name")->SetAsString("new");
    EXPECT_EQ(painted(), (Names{"row1", "new", "row2", "row3"}));
    ds.Cancel();
    // -1 means that no row is being inserted.
    EXPECT_EQ(ds.InsertRow(), -1);
    EXPECT_EQ(painted(), (Names{"row1", "row2", "row3", "row4"}));
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), "row2");

    ds.Append();
    // The six rows take places 0 to 5, so the appended one is at 6, and a window of four has to
    // start at 3 to show it.
    EXPECT_EQ(ds.InsertRow(), 6);
    EXPECT_EQ(grid.FirstRecord(), 3);
    EXPECT_EQ(grid.ActiveRecord(), 3);
    EXPECT_EQ(painted(), (Names{"row4", "row5", "row6", ""}));
    ds.FieldByName("Name")->SetAsString("last");
    ds.Post();
    EXPECT_EQ(painted(), (Names{"row4", "row5", "row6", "last"}));
    EXPECT_EQ(ds.RecNo(), 7);
}

TEST_F(Linked, DestroyingEitherSideDetachesCleanly)
{
    // Held by a pointer so that the dataset can be destroyed in mid-test, while the source and the
    // link live on.
    auto other = std::make_unique<TClientDataSet>();
    other->FieldDefs().Add("Name", TFieldType::ftString, 5);
    other->CreateDataSet();
    link.SetFieldName("Name");
    src.SetDataSet(other.get());
    link.SetDataSource(&src);
    EXPECT_TRUE(link.Active());
    other.reset();
    EXPECT_EQ(src.DataSet(), nullptr);
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(link.Field(), nullptr);
    {
        // Now the source goes first. The dataset survives it, yet the link has to let go, because
        // it reaches the dataset through the source.
        TDataSource temp;
        temp.SetDataSet(&ds);
        link.SetDataSource(&temp);
        EXPECT_TRUE(link.Active());
    }
    EXPECT_EQ(link.DataSource(), nullptr);
    EXPECT_FALSE(link.Active());
}

} // namespace
