// The datasets database: its file flows, defaults, events, indexes and capacities.
#include "app/tests/MainTestSupport.h"

#include "materials/Materials.h"

#include <cmath>

using namespace MainTest;

namespace {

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
    EXPECT_EQ(Master().ChangeCount(), 0);
}

TEST_F(MainWindowTest, ClosingAnEmptyDatabaseWritesItToo)
{
    form->Close();
    EXPECT_TRUE(std::filesystem::exists(folder.File("velmora.dbs")));
}

TEST_F(MainWindowTest, CorruptedFileEndsTheProgramAndIsNeverOverwritten)
{
    const std::string garbage = "this is not a database";
    WriteText(folder.File("velmora.dbs"), garbage);
    dialogs.reset();
    dialogs = std::make_unique<TScriptedDialogs>();
    dialogs->ExpectMessage("File \"velmora.dbs\" is corrupted");
    TApplication app;
    TFMain *main = app.CreateForm<TFMain>();
    EXPECT_TRUE(app.Terminated());
    EXPECT_FALSE(main->DatabaseUsable());
    main->Close();
    EXPECT_EQ(ReadText(folder.File("velmora.dbs")), garbage);
}

TEST_F(MainWindowTest, NewDatasetGetsTheClockTimeAndTheDefaults)
{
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
    Master().Cancel();
}

TEST_F(MainWindowTest, PostingAnInvalidRowShowsTheReasonAndKeepsTheRowInInsertState)
{
    dialogs->ExpectMessage("Cavity geometry is not completely determined");
    Master().Append();
    Master().FieldByName("DatasetName")->SetAsString("No geometry");
    EXPECT_THROW(Master().Post(), SysUtils::EAbort);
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
    Master().Locate("DatasetName", {std::string("A")});
    const std::string question =
        "The current dataset and all associated data will be erased\rThis operation is irreversible\rContinue?";
    dialogs->ExpectYesNo(question, Dialogs::mrNo);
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
    for (Master().First(); !Master().Eof(); Master().Next())
        names.push_back(Master().FieldByName("DatasetName")->AsString());
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    Master().SetIndexName("cdsDatasetsIndex1");
    names.clear();
    for (Master().First(); !Master().Eof(); Master().Next())
        names.push_back(Master().FieldByName("DatasetName")->AsString());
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
    EXPECT_THROW(form->cdsWL->Post(), DB::EDatabaseError);
    form->cdsWL->Cancel();
    dialogs->ExpectMessage("Duplicate Point");
    EXPECT_FALSE(form->AddPoint(0.5));
    EXPECT_EQ(form->cdsTD->RecordCount(), 1);
}

TEST_F(MainWindowTest, DetailTablesRefuseRowsBeyondTheRecordCapacity)
{
    TDatasetSpec s;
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
            for (const char *f : {"XB", "YB", "RB"})
                if (c.table == form->cdsNormal)
                    SetFloat(*c.table, f, i);
            SetFloat(*c.table, c.field, (i + 1) / 1024.0);
            c.table->Post();
        }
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
    other.L = 100;
    AddDataset(other); // the last dataset touched has another geometry
    Master().Locate("DatasetName", {std::string("Inclined")});
    const std::vector<double> z = Column(*form->cdsTD, "Z");
    ASSERT_EQ(z.size(), 2u);
    EXPECT_NEAR(z[0], -1.0, 1e-12);
    EXPECT_NEAR(z[1], 2.0, 1e-12);
    EXPECT_EQ(form->cdsTD->FieldByName("Z")->DisplayText(), "2");
}

TEST_F(MainWindowTest, AddNodesInsertsTheDistinctFixedNodesOnce)
{
    TDatasetSpec s;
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
    EXPECT_NEAR(xi[1], 0.5, 1e-12);
}

TEST_F(MainWindowTest, ExitDropsAPendingNewRowWithoutNameAndSaves)
{
    Master().Append();
    form->ExitClick();
    EXPECT_EQ(Master().RecordCount(), 0);
    EXPECT_TRUE(std::filesystem::exists(folder.File("velmora.dbs")));
}

TEST_F(MainWindowTest, PickingAMaterialWritesItAndPickingNothingKeepsTheOldOne)
{
    TDatasetSpec s;
    s.baffled = false;
    AddDataset(s);
    std::string pickName;
    double pickTime = 0;
    bool selecting = false;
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
        EXPECT_FALSE(Materials::MaterialSelectMode);
        EXPECT_EQ(Master().FieldByName("MaterialBottom")->AsString(), st.bottom);
        EXPECT_EQ(Master().FieldByName("MaterialCylPart")->AsString(), st.cyl);
        EXPECT_EQ(Master().FieldByName("MaterialDiaphragm")->AsString(), st.diaphragm);
        EXPECT_EQ(Master().State(), DB::TDataSetState::dsBrowse);
    }
    EXPECT_EQ(Master().FieldByName("DTBottom")->AsDateTime(), 42000);
}

} // namespace
