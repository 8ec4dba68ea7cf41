// The datasets database: its file flows, defaults, events, indexes and capacities.
#include "app/tests/MainTestSupport.h"

#include "materials/Materials.h"
#include "platform/db/DBClient.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace MainTest;

namespace {

// The wavelengths go in as 2.0, 1.0 and come back as 1.0, 2.0, because rows are read in the order
// of the table's index and not as entered.
TEST_F(MainWindowTest, MissingFileStartsEmptyAndClosingWritesTheDatabaseFoundAgainAfterARestart)
{
    EXPECT_EQ(Master().RecordCount(), 0);
    EXPECT_EQ(form->DatabaseFile(), folder.File("velmora.dbs"));
    TDatasetSpec s;
    s.name = "Kept";
    s.wl = {2.0, 1.0};
    AddDataset(s);
    form->Close();
    ASSERT_TRUE(std::filesystem::exists(folder.File("velmora.dbs")));

    OpenWindow(false);
    ASSERT_EQ(Master().RecordCount(), 1);
    EXPECT_EQ(Master().FieldByName("DatasetName")->AsString(), "Kept");
    EXPECT_EQ(Column(*form->cdsWL, "WL"), (std::vector<double>{1.0, 2.0}));
    // Loading must leave an empty change log: rows read from the file are not pending edits.
    EXPECT_EQ(Master().ChangeCount(), 0);
}

TEST_F(MainWindowTest, ClosingAnEmptyDatabaseWritesItToo)
{
    form->Close();
    EXPECT_TRUE(std::filesystem::exists(folder.File("velmora.dbs")));
}

// A datasets database laid out as "velmora-bench db" writes it: every stored field of the
// program's, but not the calculated Z of the temperature points. Without TD.T (Dropped =
// "T") it lacks a stored field as well.
void WriteBenchLayoutFile(const std::string &file, const std::string &Dropped = {})
{
    using DB::TFieldType;
    // td and wl, like the vcs array further down, are attached to fields of master. Being declared
    // after it, they are destroyed before it.
    DB::TClientDataSet master, td, wl;
    master.SetName("cdsDatasets");
    DB::TFieldDefs &f = master.FieldDefs();
    f.Add("DatasetName", TFieldType::ftString, 100, true);
    f.Add("DateTime", TFieldType::ftDateTime);
    f.Add("Baffled", TFieldType::ftBoolean);
    for (const char *n : {"Length", "R", "Angle", "RA"})
        f.Add(n, TFieldType::ftFloat);
    for (const char *n : {"Bottom", "CylPart", "Diaphragm"}) {
        f.Add(std::string("Material") + n, TFieldType::ftString, 100);
        f.Add(std::string("DT") + n, TFieldType::ftDateTime);
    }
    f.Add("ViewIndex", TFieldType::ftSmallint);
    f.Add("Rem", TFieldType::ftMemo);
    f.Add("TBg", TFieldType::ftFloat);
    f.Add("TRef", TFieldType::ftFloat);
    f.Add("NTD", TFieldType::ftSmallint);
    // A field of type ftDataSet holds a nested table. Each master row carries its own temperature
    // points, wavelengths and viewing conditions, so the whole database fits in one file.
    f.Add("TD", TFieldType::ftDataSet);
    f.Add("NRays", TFieldType::ftLargeint);
    f.Add("Threshold", TFieldType::ftFloat);
    for (const char *n : {"WL", "Normal", "Conical", "Integrated"})
        f.Add(n, TFieldType::ftDataSet);
    master.IndexDefs().Add("cdsDatasetsIndex0", "DatasetName", DB::ixPrimary | DB::ixCaseInsensitive);
    // Descending, so the newest dataset comes first when this index is chosen.
    master.IndexDefs().Add("cdsDatasetsIndex1", "DateTime", DB::ixUnique | DB::ixDescending);
    master.SetIndexName("cdsDatasetsIndex0");
    master.CreateDataSet();
    td.FieldDefs().Add("Xi", TFieldType::ftFloat);
    if (Dropped != "T")
        td.FieldDefs().Add("T", TFieldType::ftFloat);
    td.IndexDefs().Add("cdsTLowerIndex1", "Xi", DB::ixPrimary | DB::ixUnique);
    td.SetIndexName("cdsTLowerIndex1");
    // Nested tables are linked after CreateDataSet, when master has the field objects that
    // FieldByName returns. Their own fields and indexes are defined before the link.
    td.SetDataSetField(static_cast<DB::TDataSetField *>(master.FieldByName("TD")));
    wl.FieldDefs().Add("WL", TFieldType::ftFloat);
    wl.IndexDefs().Add("cdsWLIndex1", "WL", DB::ixPrimary | DB::ixUnique);
    wl.SetIndexName("cdsWLIndex1");
    wl.SetDataSetField(static_cast<DB::TDataSetField *>(master.FieldByName("WL")));
    DB::TClientDataSet vcs[3];
    const std::pair<const char *, std::vector<const char *>> kinds[] = {
        {"Normal", {"XB", "YB", "RB"}}, {"Conical", {"XF", "YF", "ZF", "Beta"}}, {"Integrated", {"XD", "YD", "HD", "RD"}}};
    for (int k = 0; k < 3; ++k) {
        // Viewing conditions are keyed by a running number instead of a coordinate, so rows with
        // equal coordinates do not collide.
        vcs[k].FieldDefs().Add("inc", TFieldType::ftAutoInc);
        for (const char *p : kinds[k].second)
            vcs[k].FieldDefs().Add(p, TFieldType::ftFloat, 0, true);
        vcs[k].IndexDefs().Add(std::string("cds") + kinds[k].first + "Index2", "inc", DB::ixPrimary | DB::ixUnique);
        vcs[k].SetDataSetField(static_cast<DB::TDataSetField *>(master.FieldByName(kinds[k].first)));
    }
    master.Append();
    master.FieldByName("DatasetName")->SetAsString("Cavity 0");
    master.FieldByName("DateTime")->SetAsDateTime(41275.0);
    master.FieldByName("Length")->SetAsFloat(100);
    master.FieldByName("R")->SetAsFloat(10);
    master.FieldByName("Angle")->SetAsFloat(60);
    master.FieldByName("NTD")->SetAsInteger(1);
    // The master row is posted before its details are appended, so that the nested rows have a
    // parent row to belong to.
    master.Post();
    for (double xi : {0.0, 0.25, 1.0}) {
        td.Append();
        td.FieldByName("Xi")->SetAsFloat(xi);
        if (Dropped != "T")
            td.FieldByName("T")->SetAsFloat(1000 + xi);
        td.Post();
    }
    // Appending nested rows can leave the master row in edit state; this posts it. MergeChangeLog
    // then turns the appended rows into base data, so the file is saved without a log of pending
    // changes.
    master.CheckBrowseMode();
    master.MergeChangeLog();
    master.SaveToFile(file);
}

// A file that lacks nothing but a calculated field is the program's own database: it loads,
// and the temperature points get their Z computed (Xi L - h with h = R / tan(Angle)). The
// file may also be one "velmora-bench db" has just written (VELMORA_BENCH_DATASETS names it).
TEST_F(MainWindowTest, DatasetsFileWithoutTheCalculatedZLoadsAndComputesIt)
{
    // Without the variable the test writes its own file, so it does not depend on the bench
    // program having run.
    const char *bench = std::getenv("VELMORA_BENCH_DATASETS");
    if (bench)
        std::filesystem::copy_file(bench, folder.File("velmora.dbs"), std::filesystem::copy_options::overwrite_existing);
    else
        WriteBenchLayoutFile(folder.File("velmora.dbs"));
    OpenWindow(false); // no message at all
    EXPECT_TRUE(form->DatabaseUsable());
    // The copied file may hold any number of datasets and points, so lower bounds are checked here
    // and the expected Z is worked out from the row's own geometry.
    ASSERT_GE(Master().RecordCount(), 1);
    Master().First();
    ASSERT_GE(form->cdsTD->RecordCount(), 1);
    const double L = Master().FieldByName("Length")->AsFloat(), R = Master().FieldByName("R")->AsFloat(),
                 angle = Master().FieldByName("Angle")->AsFloat();
    // At 90° the bottom is flat and h is taken as 0 instead of dividing by a huge tangent. For the
    // file written above, h = 10 / tan(60°) = 5.77, so Xi = 0.25 gives Z = 25 - 5.77 = 19.23.
    const double h = std::fabs(angle - 90) < 1e-4 ? 0 : R / std::tan(angle * M_PI / 180);
    for (form->cdsTD->First(); !form->cdsTD->Eof(); form->cdsTD->Next()) {
        const double xi = form->cdsTD->FieldByName("Xi")->AsFloat();
        // The tolerance grows with the geometry, because the rounding error of Xi * L - h grows
        // with L and h.
        EXPECT_NEAR(form->cdsTD->FieldByName("Z")->AsFloat(), xi * L - h, 1e-9 * (L + std::fabs(h))) << "Xi " << xi;
    }
    // Closing writes the program's layout, Z included, and the file loads again.
    const int count = Master().RecordCount();
    form->Close();
    OpenWindow(false);
    EXPECT_EQ(Master().RecordCount(), count);
    // FindField returns null for a field that does not exist, where FieldByName would raise an
    // exception.
    EXPECT_NE(form->cdsTD->FindField("Z"), nullptr);
}

// A file the window cannot read ends the program with a message that says what is wrong
// with it, and the file is never overwritten.
TEST_F(MainWindowTest, CorruptedFileEndsTheProgramWithTheReasonAndIsNeverOverwritten)
{
    struct Case {
        const char *name;
        std::function<void(const std::string &)> write;
        const char *reason;
    };
    // The cases fail at successively deeper stages: no database at all, a database without the
    // first expected field, and a datasets database whose nested table TD lacks one stored field.
    // That last field is named by its path, TD.T.
    const Case cases[] = {
        {"text", [](const std::string &f) { WriteText(f, "this is not a database"); }, "not a database file"},
        {"another table",
         [](const std::string &f) {
             DB::TClientDataSet other;
             other.FieldDefs().Add("MaterialName", DB::TFieldType::ftString, 100);
             other.CreateDataSet();
             other.SaveToFile(f);
         },
         "it holds no field DatasetName"},
        {"a stored field missing", [](const std::string &f) { WriteBenchLayoutFile(f, "T"); },
         "it holds no field TD.T"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.File("velmora.dbs");
        std::filesystem::remove(file);
        c.write(file);
        const std::string before = ReadText(file);
        // Reset first, because assigning the new object directly would construct it while the old
        // one is still alive.
        dialogs.reset();
        dialogs = std::make_unique<TScriptedDialogs>();
        dialogs->ExpectMessage(std::string("File \"velmora.dbs\" is corrupted\r") + c.reason);
        // Each case gets an application of its own, so Terminated starts out false and tells about
        // this file alone. The application owns the form and frees it at the end of the round.
        TApplication app;
        TFMain *main = app.CreateForm<TFMain>();
        EXPECT_TRUE(dialogs->Done());
        EXPECT_TRUE(app.Terminated());
        EXPECT_FALSE(main->DatabaseUsable());
        // Closing normally writes the database, even an empty one, so this is the moment when the
        // unreadable file could be lost. The comparison with the bytes read earlier shows that it
        // is left as it was.
        main->Close();
        EXPECT_EQ(ReadText(file), before);
    }
}

TEST_F(MainWindowTest, NewDatasetGetsTheClockTimeAndTheDefaults)
{
    // The scripted clock makes the default DateTime predictable enough for an exact comparison.
    dialogs->now = 45123.75;
    Master().Append();
    EXPECT_EQ(Master().FieldByName("DateTime")->AsDateTime(), 45123.75);
    EXPECT_EQ(Master().FieldByName("NRays")->AsLargeInt(), 1000);
    EXPECT_EQ(Master().FieldByName("Threshold")->AsFloat(), 0.001);
    EXPECT_FALSE(Master().FieldByName("Baffled")->AsBoolean());
    EXPECT_EQ(Master().FieldByName("ViewIndex")->AsInteger(), 0);
    EXPECT_EQ(Master().FieldByName("NTD")->AsInteger(), 0);
    EXPECT_EQ(Master().FieldByName("TBg")->AsFloat(), 0.0);
    EXPECT_EQ(Master().FieldByName("NRays")->DisplayText(), "1,000");
    // The row has no name or geometry and could not be posted, so it is dropped.
    Master().Cancel();
}

TEST_F(MainWindowTest, PostingAnInvalidRowShowsTheReasonAndKeepsTheRowInInsertState)
{
    // Only the name is filled in. The check made on posting shows its message and then raises
    // EAbort, the silent exception, since the user has already been told the reason.
    dialogs->ExpectMessage("Cavity geometry is not completely determined");
    Master().Append();
    Master().FieldByName("DatasetName")->SetAsString("No geometry");
    EXPECT_THROW(Master().Post(), SysUtils::EAbort);
    // Staying in insert state lets the user complete the row instead of typing it again.
    EXPECT_EQ(Master().State(), DB::TDataSetState::dsInsert);
    Master().Cancel();
}

TEST_F(MainWindowTest, DeletingADatasetAsksAndTakesItsDetailsAlong)
{
    TDatasetSpec a;
    a.name = "A";
    a.wl = {1, 2, 3};
    AddDataset(a);
    TDatasetSpec b;
    b.name = "B";
    AddDataset(b);
    // Makes A the current row: Delete acts on the current one, and A's three wavelengths show
    // whether the details stay or go with it.
    Master().Locate("DatasetName", {std::string("A")});
    const std::string question =
        "The current dataset and all associated data will be erased\rThis operation is irreversible\rContinue?";
    dialogs->ExpectYesNo(question, Dialogs::mrNo);
    // Answering No is signalled by EAbort, which stops the deletion before the dataset or its
    // wavelengths are touched.
    EXPECT_THROW(Master().Delete(), SysUtils::EAbort);
    EXPECT_EQ(Master().RecordCount(), 2);
    EXPECT_EQ(form->cdsWL->RecordCount(), 3);
    dialogs->ExpectYesNo(question, Dialogs::mrYes);
    Master().Delete();
    EXPECT_EQ(Master().RecordCount(), 1);
    EXPECT_EQ(Master().FieldByName("DatasetName")->AsString(), "B");

    // The multi-record delete asks once for all.
    Global::SkipDeleteConfirm = true;
    Master().Delete();
    EXPECT_EQ(Master().RecordCount(), 0);
}

TEST_F(MainWindowTest, SortingByNameIgnoresLetterCaseAndByDateShowsTheNewestFirst)
{
    for (const char *n : {"beta", "Alpha", "gamma"}) {
        TDatasetSpec s;
        s.name = n;
        AddDataset(s);
    }
    std::vector<std::string> names;
    // First and Next follow the active index, so the same loop gives another order once
    // SetIndexName has switched to the date index below.
    for (Master().First(); !Master().Eof(); Master().Next())
        names.push_back(Master().FieldByName("DatasetName")->AsString());
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    Master().SetIndexName("cdsDatasetsIndex1");
    names.clear();
    for (Master().First(); !Master().Eof(); Master().Next())
        names.push_back(Master().FieldByName("DatasetName")->AsString());
    // This is the reverse of the order in which the datasets were added, as each one added has a
    // later time than the one before.
    EXPECT_EQ(names, (std::vector<std::string>{"gamma", "Alpha", "beta"}));
}

TEST_F(MainWindowTest, DuplicateTemperaturePointsAndWavelengthsAreRefusedByTheirIndexes)
{
    TDatasetSpec s;
    s.wl = {1.5};
    s.points = {{0.5, 900}};
    AddDataset(s);
    form->cdsWL->Append();
    SetFloat(*form->cdsWL, "WL", 1.5);
    // The unique index refuses the second 1.5 on Post with an exception. The row stays pending
    // until it is cancelled.
    EXPECT_THROW(form->cdsWL->Post(), DB::EDatabaseError);
    form->cdsWL->Cancel();
    dialogs->ExpectMessage("Duplicate Point");
    // AddPoint handles a duplicate differently from a direct Post: it shows a message and returns
    // false, leaving the existing point alone.
    EXPECT_FALSE(form->AddPoint(0.5));
    EXPECT_EQ(form->cdsTD->RecordCount(), 1);
}

TEST_F(MainWindowTest, DetailTablesRefuseRowsBeyondTheRecordCapacity)
{
    TDatasetSpec s;
    // Both lists are emptied so that the loops below start from tables without rows and reach the
    // capacity exactly.
    s.wl.clear();
    s.vc.clear();
    AddDataset(s);
    struct Case {
        DB::TClientDataSet *table;
        const char *field;
        int capacity;
        std::string text;
    };
    const Case cases[] = {
        {form->cdsWL, "WL", MaxWavelengths, "A dataset cannot hold more than 501 wavelengths"},
        {form->cdsNormal, "XB", MaxViewingConditions, "A dataset cannot hold more than 201 viewing conditions"},
        {form->cdsTD, "Xi", MaxTemperaturePoints, "A dataset cannot hold more than 1001 temperature points"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        for (int i = 0; i < c.capacity; ++i) {
            c.table->Append();
            // XB, YB and RB are all given a value for a viewing condition; XB is then overwritten
            // by the assignment that follows.
            for (const char *f : {"XB", "YB", "RB"})
                if (c.table == form->cdsNormal)
                    SetFloat(*c.table, f, i);
            // Multiples of 1/1024 are exact in binary and differ from row to row, so no unique
            // index objects. The largest, 1001/1024, is still below 1, which keeps Xi within the
            // cavity, and the first is above 0, as a wavelength must be.
            SetFloat(*c.table, c.field, (i + 1) / 1024.0);
            c.table->Post();
        }
        // The refusal comes from Append itself, before any field is set. It is caught by hand
        // because the text is compared too.
        try {
            c.table->Append();
            ADD_FAILURE() << "row beyond the capacity accepted";
        } catch (const DB::EDatabaseError &e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
        EXPECT_EQ(c.table->RecordCount(), c.capacity);
    }
}

TEST_F(MainWindowTest, CalculatedZFollowsTheGeometryOfItsOwnDataset)
{
    // h = R / tan(45°) = 1, so Z = Xi * L - 1.
    TDatasetSpec s;
    s.name = "Inclined";
    s.Angle = 45;
    s.L = 4;
    s.points = {{0.0, 500}, {0.75, 500}};
    AddDataset(s);
    TDatasetSpec other;
    other.name = "Straight";
    // With this dataset's length the point at 0.75 would be computed from 0.75 * 100 instead of
    // 0.75 * 4, so using the wrong geometry cannot go unnoticed.
    other.L = 100;
    AddDataset(other); // the last dataset touched has another geometry
    Master().Locate("DatasetName", {std::string("Inclined")});
    const std::vector<double> z = Column(*form->cdsTD, "Z");
    ASSERT_EQ(z.size(), 2u);
    // Z = 0 * 4 - 1 = -1 for the first point and 0.75 * 4 - 1 = 2 for the second.
    EXPECT_NEAR(z[0], -1.0, 1e-12);
    EXPECT_NEAR(z[1], 2.0, 1e-12);
    EXPECT_EQ(form->cdsTD->FieldByName("Z")->DisplayText(), "2");
}

TEST_F(MainWindowTest, AddNodesInsertsTheDistinctFixedNodesOnce)
{
    TDatasetSpec s;
    // At 90° h is 0, so the node 2h/L falls on Xi = 0. Only the distinct values 0 and 1 are
    // inserted, and the second call finds both present.
    s.Angle = 90;
    AddDataset(s);
    form->AddNodes();
    EXPECT_EQ(Column(*form->cdsTD, "Xi"), (std::vector<double>{0.0, 1.0}));
    form->AddNodes();
    EXPECT_EQ(form->cdsTD->RecordCount(), 2);

    // Inclined: the top of the bottom at Xi = 2h/L as well.
    TDatasetSpec t;
    t.name = "Inclined";
    t.Angle = 45;
    t.L = 4;
    AddDataset(t);
    form->AddNodes();
    const std::vector<double> xi = Column(*form->cdsTD, "Xi");
    ASSERT_EQ(xi.size(), 3u);
    // h = 1 / tan(45°) = 1 and L = 4, so the middle node is 2 * 1 / 4 = 0.5.
    EXPECT_NEAR(xi[1], 0.5, 1e-12);
}

TEST_F(MainWindowTest, ExitDropsAPendingNewRowWithoutNameAndSaves)
{
    Master().Append();
    // The appended row has no name yet. It is dropped without a question, and the database is
    // still written.
    form->ExitClick();
    EXPECT_EQ(Master().RecordCount(), 0);
    EXPECT_TRUE(std::filesystem::exists(folder.File("velmora.dbs")));
}

TEST_F(MainWindowTest, PickingAMaterialWritesItAndPickingNothingKeepsTheOldOne)
{
    TDatasetSpec s;
    // Without a diaphragm, assigning to all surfaces must leave the diaphragm's material alone;
    // the steps below rely on this.
    s.baffled = false;
    AddDataset(s);
    std::string pickName;
    double pickTime = 0;
    bool selecting = false;
    // Replaces the materials window. The choice travels through the globals of Materials: the
    // caller switches select mode on, this callback leaves a name and time, and an empty name
    // means that nothing was picked.
    form->ShowMaterialsForSelection = [&] {
        selecting = Materials::MaterialSelectMode;
        Materials::SelectedMaterialName = pickName;
        Materials::SelectedMaterialDateTime = pickTime;
    };
    struct Step {
        int surface; // 0: all surfaces
        const char *name;
        double time;
        const char *bottom, *cyl, *diaphragm;
    };
    // The steps build on each other: the expected materials of one row are the starting point of
    // the next. Surface 3 assigned on its own is written even without a diaphragm, unlike in the
    // assignment to all surfaces.
    const Step steps[] = {
        {1, "Gold", 41000, "Gold", "Steel", "Steel"},
        {3, "Gold", 41000, "Gold", "Steel", "Gold"},
        {2, "", 0, "Gold", "Steel", "Gold"}, // closed without a choice
        {0, "Copper", 42000, "Copper", "Copper", "Gold"}, // no diaphragm: it keeps its material
        {0, "", 0, "Copper", "Copper", "Gold"},
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(std::to_string(st.surface) + st.name);
        pickName = st.name;
        pickTime = st.time;
        if (st.surface == 0)
            form->AssignMaterialToAllSurfaces();
        else
            form->AssignMaterial(st.surface);
        EXPECT_TRUE(selecting);
        // Select mode must be off again after each call, also when nothing was picked, or the
        // materials window would next open for selection.
        EXPECT_FALSE(Materials::MaterialSelectMode);
        EXPECT_EQ(Master().FieldByName("MaterialBottom")->AsString(), st.bottom);
        EXPECT_EQ(Master().FieldByName("MaterialCylPart")->AsString(), st.cyl);
        EXPECT_EQ(Master().FieldByName("MaterialDiaphragm")->AsString(), st.diaphragm);
        // The change is already posted, so no edit is left pending on the dataset.
        EXPECT_EQ(Master().State(), DB::TDataSetState::dsBrowse);
    }
    // The time is written along with the name. The last step offered time 0 with an empty name, so
    // 42000 shows that an empty choice leaves the time alone too.
    EXPECT_EQ(Master().FieldByName("DTBottom")->AsDateTime(), 42000);
}

} // namespace
