// The dataset helpers: posting, clearing under the hourglass, the record-position text.
#include "appkit/GlobalDB.h"

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/db/DBClient.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace DB;

namespace {

// Records the busy cursor; any prompt would be a fault of the helpers.
class TBusyRecorder : public TDialogService {
public:
    // The recorder installs itself on construction and keeps the service it displaced, which the
    // destructor puts back. It therefore works as a local variable, and nested recorders have to
    // be destroyed in reverse order.
    TBusyRecorder() { previous_ = Application().InstallDialogs(this); }
    ~TBusyRecorder() override { Application().InstallDialogs(previous_); }

    // Net count of SetBusy calls: up for true, down for false. Zero after a helper returns or
    // throws means that the busy cursor was switched off as often as on.
    int depth = 0;
    // Keeps the order of the calls, which the net depth alone cannot show.
    std::vector<bool> calls;

    TModalResult MessageBox(const std::string &Text, const std::string &, TMsgButtons, TMsgDlgType) override
    {
        // ADD_FAILURE marks the test as failed but does not leave the function, so an answer is
        // still returned and the helper can run to its end.
        ADD_FAILURE() << "unexpected message: " << Text;
        return Dialogs::mrCancel;
    }
    bool InputQuery(const std::string &, const std::string &Prompt, std::string &) override
    {
        ADD_FAILURE() << "unexpected input box: " << Prompt;
        return false;
    }
    std::string OpenFileName(const TFileDialogOptions &) override { return Unexpected(); }
    std::string SaveFileName(const TFileDialogOptions &) override { return Unexpected(); }
    std::string ClipboardText() override { return Unexpected(); }
    void SetClipboardText(const std::string &) override { Unexpected(); }
    void SetClipboardImage(const QImage &) override { Unexpected(); }
    void SetBusy(bool Busy) override
    {
        calls.push_back(Busy);
        depth += Busy ? 1 : -1;
    }
    void ProcessMessages() override {}
    SysUtils::TDateTime Now() override { return 0; }

private:
    std::string Unexpected()
    {
        ADD_FAILURE() << "unexpected dialog service call";
        return {};
    }
    TDialogService *previous_ = nullptr;
};

// Fixture with one integer column and five posted rows, N = 1 to 5. Each test gets a new instance,
// so changes do not leak from one test to the next.
struct Numbers : ::testing::Test {
    TClientDataSet ds;

    void SetUp() override
    {
        // The last argument makes N required; the failed-post test relies on that.
        ds.FieldDefs().Add("N", TFieldType::ftInteger, 0, true);
        ds.CreateDataSet();
        for (int i = 1; i <= 5; ++i)
            Add(i);
    }
    void Add(int n)
    {
        ds.Append();
        ds.FieldByName("N")->SetAsInteger(n);
        ds.Post();
    }
};

TEST_F(Numbers, PostIfEditingPostsOnlyAPendingEditOrInsert)
{
    // The cases share one dataset and run in order, so the counts build on each other: 5 rows,
    // still 5 after the edit, 6 after the insert, then 0 once closed.
    struct Case {
        const char *name;
        std::function<void()> prepare;
        int posts, count;
    } cases[] = {
        {"browse", [] {}, 0, 5},
        {"edit", [&] { ds.First(); ds.Edit(); ds.FieldByName("N")->SetAsInteger(50); }, 1, 5},
        {"insert", [&] { ds.Append(); ds.FieldByName("N")->SetAsInteger(60); }, 1, 6},
        {"closed", [&] { ds.Close(); }, 0, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        int posts = 0;
        // Assigned anew in each round because the handler captures the counter local to that
        // round.
        ds.BeforePost = [&](TDataSet *) { ++posts; };
        c.prepare();
        EXPECT_NO_THROW(Global::PostIfEditing(ds));
        EXPECT_EQ(posts, c.posts);
        EXPECT_EQ(ds.RecordCount(), c.count);
        EXPECT_NE(ds.State(), TDataSetState::dsEdit);
        EXPECT_NE(ds.State(), TDataSetState::dsInsert);
    }
    // The edited and the inserted values were stored.
    ds.Open();
    std::vector<int> values;
    for (ds.First(); !ds.Eof(); ds.Next())
        values.push_back(ds.FieldByName("N")->AsInteger());
    // The edit turned the first row from 1 into 50 and the insert appended 60; rows 2 to 5 are
    // untouched, and closing lost nothing.
    EXPECT_EQ(values, (std::vector<int>{50, 2, 3, 4, 5, 60}));
}

TEST_F(Numbers, PostIfEditingLetsAFailedPostReachTheCaller)
{
    // N is left unset, so the post is refused. The row stays pending in the insert state, and the
    // caller can still fill it in or cancel it.
    ds.Append();
    EXPECT_THROW(Global::PostIfEditing(ds), EDatabaseError) << "N is required";
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
}

TEST_F(Numbers, ClearDataSetDeletesEverythingUnderTheHourglassWithControlsOff)
{
    TBusyRecorder busy;
    TDataSource src;
    src.SetDataSet(&ds);
    int dataChanges = 0;
    src.OnDataChange = [&](TDataSource *, TField *) { ++dataChanges; };
    int deletes = 0;
    // The handler runs in the middle of the clearing, the one point where disabled controls and
    // the busy cursor can be observed.
    ds.BeforeDelete = [&](TDataSet *d) {
        ++deletes;
        EXPECT_TRUE(d->ControlsDisabled());
        EXPECT_EQ(busy.depth, 1);
    };
    ds.SetRecNo(3); // not from the first row: every row goes wherever the cursor starts
    ds.Append();    // and a pending new row is dropped as well
    // Drops whatever the cursor move and the append above reported, so that only notifications
    // from ClearDataSet are counted.
    dataChanges = 0;
    Global::ClearDataSet(ds);
    EXPECT_EQ(ds.RecordCount(), 0);
    // Five and not six: the pending row was never posted, so it is discarded without a delete.
    EXPECT_EQ(deletes, 5);
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(busy.calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(dataChanges, 1) << "the controls catch up once, at the end";
    // An empty or closed table is no error.
    Global::ClearDataSet(ds);
    ds.Close();
    Global::ClearDataSet(ds);
    EXPECT_EQ(busy.depth, 0);
}

TEST_F(Numbers, ClearDataSetRestoresControlsAndCursorWhenADeleteFails)
{
    TBusyRecorder busy;
    int deletes = 0;
    ds.BeforeDelete = [&](TDataSet *) {
        // Two deletes succeed and the third throws before its row is removed, which leaves 5 - 2 =
        // 3 rows.
        if (++deletes == 3)
            throw EDatabaseError("refused");
    };
    EXPECT_THROW(Global::ClearDataSet(ds), EDatabaseError);
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(busy.depth, 0);
    // A silent abort from the handler stops the clearing the same way, without looping.
    ds.BeforeDelete = [](TDataSet *) { Abort(); };
    // Abort raises EAbort at the first delete, so the three rows remain. A loop that runs until
    // the table is empty would never end if this exception were swallowed.
    EXPECT_THROW(Global::ClearDataSet(ds), SysUtils::EAbort);
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(busy.depth, 0);
}

// The datasets window clears the five detail tables of a master row before deleting it: only
// that row's details go.
TEST(ClearDataSetNested, ClearsTheDetailsOfTheCurrentMasterRowOnly)
{
    TBusyRecorder busy;
    TClientDataSet master, points;
    master.FieldDefs().Add("DatasetName", TFieldType::ftString, 100, true);
    master.FieldDefs().Add("TD", TFieldType::ftDataSet);
    master.CreateDataSet();
    points.FieldDefs().Add("Xi", TFieldType::ftFloat);
    // Both master rows receive the same three Xi values, so this unique index has to apply within
    // one master row, not across them.
    points.IndexDefs().Add("cdsTLowerIndex1", "Xi", ixPrimary | ixUnique);
    points.SetIndexName("cdsTLowerIndex1");
    // Ties the detail dataset to the nested field, so its rows and RecordCount follow the master's
    // cursor.
    points.SetDataSetField(static_cast<TDataSetField *>(master.FieldByName("TD")));
    for (const char *name : {"A", "B"}) {
        master.Append();
        master.FieldByName("DatasetName")->SetAsString(name);
        master.Post();
        for (double xi : {0.0, 0.5, 1.0}) {
            points.Append();
            points.FieldByName("Xi")->SetAsFloat(xi);
            points.Post();
        }
        // Stores the master row if adding details has put it into an editing state; otherwise it
        // does nothing.
        Global::PostIfEditing(master);
    }
    // Moving to A also switches the detail rows. A failed lookup ends the test here, as the
    // clearing would otherwise hit whichever row is current.
    ASSERT_TRUE(master.Locate("DatasetName", {std::string("A")}));
    Global::ClearDataSet(points);
    Global::PostIfEditing(master);
    EXPECT_EQ(points.RecordCount(), 0);
    ASSERT_TRUE(master.Locate("DatasetName", {std::string("B")}));
    EXPECT_EQ(points.RecordCount(), 3);
    // Back on A, which shows that the clearing was stored and survives moving to another master
    // row.
    master.First();
    EXPECT_EQ(points.RecordCount(), 0);
}

TEST_F(Numbers, ShowRecordPositionTexts)
{
    // These cases also run in order on one dataset, so some first undo the state left by the one
    // before, such as Cancel for the pending insert or EnableControls after DisableControls.
    struct Case {
        const char *name;
        std::function<void()> prepare;
        // An empty string differs from no value: for a new row the callback is called with "" and
        // blanks the bar, while with controls disabled or the table closed it is not called.
        std::optional<std::string> text; // nothing: the bar keeps its text
    } cases[] = {
        {"third of five", [&] { ds.SetRecNo(3); }, "Record 3 of 5"},
        {"last", [&] { ds.Last(); }, "Record 5 of 5"},
        {"new row", [&] { ds.Insert(); }, ""},
        {"controls disabled", [&] { ds.Cancel(); ds.DisableControls(); }, std::nullopt},
        {"empty", [&] { ds.EnableControls(); ds.EmptyDataSet(); }, "Dataset is empty"},
        {"new row in an empty table", [&] { ds.Append(); }, ""},
        {"closed", [&] { ds.Cancel(); ds.Close(); }, std::nullopt},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // Reset in each round, so a text left by an earlier case cannot pass for an untouched bar.
        std::string bar = "previous text";
        Global::ShowRecordPosition(ds, [&](const std::string &s) { bar = s; });
        EXPECT_EQ(bar, c.text.value_or("previous text"));
    }
}

} // namespace
