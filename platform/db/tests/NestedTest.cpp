// Nested tables: details follow their master row, two levels deep, with the change log.
#include "platform/db/tests/DbFixture.h"

#include <gtest/gtest.h>

using namespace DB;

namespace {

// Runs a database of nested tables (master rows, angles under them, BRDF rows and notes) through
// its cursors and checks which detail rows show. A test fills its own FitDb, moves the master or
// angle cursor with Locate or First, and reads the dataset below, which follows the row above it.
// Column reads a field by walking from First to Eof, so it moves the cursor of the dataset it
// reads; a test that needs a certain row afterwards must go there again.
std::vector<double> Column(TDataSet &ds, const char *field)
{
    std::vector<double> out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out.push_back(ds.FieldByName(field)->AsFloat());
    return out;
}

TEST(Nested, DetailsFollowTheMasterRowTwoLevelsDeep)
{
    FitDb db;
    db.AddRecord("A", 100);
    db.AddAngle(30);
    db.AddBrdf(-10, 0.5);
    db.AddBrdf(-20, 0.25);
    db.AddAngle(10);
    db.AddBrdf(5, 1.5);
    db.AddRecord("B", 200);
    EXPECT_EQ(db.angles.RecordCount(), 0) << "a new master row has empty details";
    db.AddAngle(45);
    db.AddBrdf(0, 9);

    db.master.Locate("MaterialName", {std::string("A")});
    // The angles were added as 30, then 10, and come back as 10, 30: the index on IncidenceAngle
    // decides the order, not the order of entry.
    EXPECT_EQ(Column(db.angles, "IncidenceAngle"), (std::vector<double>{10, 30}));
    EXPECT_EQ(Column(db.angles, "Twice"), (std::vector<double>{20, 60}));
    // Column has moved the angle cursor, so it is set on 30 again before the BRDF rows under that
    // angle are read.
    db.angles.Locate("IncidenceAngle", {30.0});
    EXPECT_EQ(Column(db.brdf, "ViewingAngle"), (std::vector<double>{-20, -10}));
    db.master.Locate("MaterialName", {std::string("B")});
    EXPECT_EQ(Column(db.angles, "IncidenceAngle"), (std::vector<double>{45}));
    EXPECT_EQ(Column(db.brdf, "mBRDF"), (std::vector<double>{9}));
}

TEST(Nested, InsertingADetailPostsANewMasterRowFirstAndMarksTheMasterEdited)
{
    FitDb db;
    // The row is left unposted on purpose of the test: the count of 1 after AddAngle can then only
    // come from the detail insert posting it.
    db.master.Append();
    db.master.FieldByName("MaterialName")->SetAsString("New");
    db.AddAngle(12);
    EXPECT_EQ(db.master.RecordCount(), 1);
    EXPECT_EQ(db.master.State(), TDataSetState::dsEdit) << "the detail change is a change of the master row";
    db.master.Post();
    EXPECT_EQ(db.angles.RecordCount(), 1);
    // With no master row at all there is nothing to attach to.
    FitDb empty;
    EXPECT_THROW(empty.AddAngle(1), EDatabaseError);
}

TEST(Nested, UniqueIndexOfADetailIsPerMasterRow)
{
    FitDb db;
    db.AddRecord("A", 1);
    db.AddAngle(30);
    EXPECT_THROW(db.AddAngle(30), EDatabaseError);
    // The refused row is still pending in the angles and has to be dropped before the master goes
    // on to a new row.
    db.angles.Cancel();
    db.AddRecord("B", 2);
    EXPECT_NO_THROW(db.AddAngle(30));
}

TEST(Nested, AutoIncrementNumbersTheRowsOfEachNestedTable)
{
    FitDb db;
    db.AddRecord("A", 1);
    for (const char *t : {"x", "y"}) {
        db.notes.Append();
        db.notes.FieldByName("Text")->SetAsString(t);
        db.notes.Post();
    }
    EXPECT_EQ(Column(db.notes, "inc"), (std::vector<double>{1, 2}));
}

TEST(Nested, DeletingTheMasterRowTakesItsDetailsAlong)
{
    FitDb db;
    db.AddRecord("A", 1);
    db.AddAngle(10);
    db.AddBrdf(1, 1);
    db.AddRecord("B", 2);
    db.AddAngle(20);
    db.master.Locate("MaterialName", {std::string("A")});
    db.master.Delete();
    EXPECT_EQ(db.master.FieldByName("MaterialName")->AsString(), "B");
    EXPECT_EQ(Column(db.angles, "IncidenceAngle"), (std::vector<double>{20}));
}

TEST(Nested, ChangeLogCountsDetailChangesAndCancelUpdatesRestoresEverything)
{
    FitDb db;
    db.AddRecord("A", 1);
    db.AddAngle(10);
    // Adding an angle put the master row in edit, so it is posted before the log is merged and the
    // count starts from 0.
    db.master.Post();
    db.master.MergeChangeLog();
    EXPECT_EQ(db.master.ChangeCount(), 0);
    db.AddBrdf(1, 2);
    db.AddAngle(20);
    db.master.Post();
    EXPECT_GT(db.angles.ChangeCount(), 0);
    EXPECT_EQ(db.angles.ChangeCount(), db.master.ChangeCount()) << "one log for the whole database";
    db.master.CancelUpdates();
    EXPECT_EQ(db.master.ChangeCount(), 0);
    EXPECT_EQ(Column(db.angles, "IncidenceAngle"), (std::vector<double>{10}));
    // Back to angle 10, whose BRDF row (1, 2) was added after the merge and must be gone too.
    db.angles.First();
    EXPECT_EQ(db.brdf.RecordCount(), 0);
}

TEST(Nested, CancellingANewMasterRowDropsItsPendingDetails)
{
    FitDb db;
    db.AddRecord("A", 1);
    db.master.Append();
    EXPECT_EQ(db.angles.RecordCount(), 0);
    db.master.Cancel();
    EXPECT_EQ(db.master.RecordCount(), 1);
    EXPECT_EQ(db.master.FieldByName("MaterialName")->AsString(), "A");
}

TEST(Nested, EmptyingADetailIsAChangeOfItsMasterRowAndOfTheLog)
{
    FitDb db;
    db.AddRecord("A", 1);
    db.AddAngle(10);
    db.AddAngle(20);
    db.AddRecord("B", 2);
    db.AddAngle(30);
    db.master.Post();
    db.master.MergeChangeLog();
    db.master.Locate("MaterialName", {std::string("A")});
    // Empties the angles of row A alone; the 30 under B is checked further down.
    db.angles.EmptyDataSet();
    EXPECT_EQ(db.master.State(), TDataSetState::dsEdit);
    EXPECT_GT(db.master.ChangeCount(), 0);
    db.master.Post();
    EXPECT_EQ(db.angles.RecordCount(), 0);
    db.master.Locate("MaterialName", {std::string("B")});
    EXPECT_EQ(Column(db.angles, "IncidenceAngle"), (std::vector<double>{30}));
    db.master.CancelUpdates();
    db.master.Locate("MaterialName", {std::string("A")});
    EXPECT_EQ(Column(db.angles, "IncidenceAngle"), (std::vector<double>{10, 20}));
}

} // namespace
