// The Monte Carlo run window: its pane and memo texts, the refused ray counts, stops at
// the different pump points, failed runs, storing and saving a finished run, closing
// during a run, and a picture of the window after a run.
#include "app/Compute.h"

#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "app/Main.h"
#include "app/Results.h"
#include "app/tests/BlackCavitySupport.h"
#include "app/tests/DatasetRecordSupport.h"
#include "controls/RzButton.h"
#include "controls/RzDBCmbo.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPrgres.h"
#include "controls/RzRadChk.h"
#include "controls/RzStatus.h"
#include "core/Global.h"
#include "core/MT19937.h"
#include "materials/Materials.h"
#include "materials/tests/WindowCheck.h"
#include "platform/db/DBClient.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/UserInput.h"
#include "platform/rtl/Maths.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Maths::Pi;
// The scripted clock reads 03/15/2023 12:00:00.
constexpr double Noon = 45000.5;
constexpr double Morning = 45000.25; // 03/15/2023 06:00:00

// A cavity of radius 1 and the given length with a flat or inclined bottom; viewing
// conditions are (param1..param4) rows of the given kind.
DatasetRecord Cavity(const std::string &name, long double length, long double angle, bool baffled, long double RA,
                     int viewIndex, std::vector<std::array<long double, 4>> vcs, std::vector<long double> wls)
{
    DatasetRecord d;
    d.DatasetName = name;
    d.DateTime = Morning;
    d.Baffled = baffled;
    d.Length = length;
    d.R = 1;
    d.Angle = angle;
    d.RA = RA;
    long double h = 0;
    if (std::fabs(angle - 90.0L) < 0.0001L) {
        d.TanAngle = 1e38L;
    } else {
        d.TanAngle = std::tan(angle * Pi / 180.0L);
        h = d.R / d.TanAngle;
    }
    d.ZNode[1] = length - h;
    d.ZNode[2] = -h;
    d.ZNode[3] = h;
    d.ZNode[4] = length - h;
    d.MaterialBottom = d.MaterialCylPart = d.MaterialDiaphragm = "Grey";
    d.DTBottom = d.DTCylPart = d.DTDiaphragm = 40000;
    MainTest::SetViewingConditions(d, viewIndex, vcs);
    MainTest::SetWavelengths(d, wls);
    d.TRef = 1000;
    d.TBg = 300;
    return d;
}

// Two normal viewing conditions inside the aperture, two wavelengths, isothermal.
DatasetRecord IsothermalDataset()
{
    return Cavity("Black cavity", 3, 90, true, 0.5L, 0, {{0, 0, 0.2L, 0}, {0.1L, 0.1L, 0.3L, 0}}, {0.65L, 1.6L});
}

// An inclined bottom seen along a cone, three wavelengths, the whole wall and the
// background at the reference temperature: the cavity then radiates as a blackbody at
// that temperature, whatever its surfaces reflect.
DatasetRecord UniformTemperatureDataset(int points)
{
    DatasetRecord d = Cavity("Hot cavity", 4, 60, true, 0.6L, 1, {{0, 0, 6, 10}}, {0.65L, 0.9L, 1.6L});
    d.NTD = 1;
    d.TRef = d.TBg = 1234.5L;
    d.TDCount = points;
    for (int i = 1; i <= points; ++i) {
        d.Xi[i] = static_cast<long double>(i - 1) / std::max(1, points - 1);
        d.Z[i] = -1 + 6 * d.Xi[i];
        d.T[i] = d.TRef;
    }
    return d;
}

// Every surface a diffuse reflector with the same reflectance at every wavelength.
void SetGreySurfaces(long double rho)
{
    for (int s = 1; s <= 3; ++s) {
        MaterialRecord m;
        m.Name = "Grey";
        m.DateTime = 40000;
        m.Kd = 1;
        m.Count = 1;
        m.Wavelength[1] = 1;
        m.Rd[1] = rho;
        Global::SurfaceMaterials[s] = m;
    }
}

std::vector<std::string> MemoLines(const TFCompute &f)
{
    std::vector<std::string> lines;
    TStrings &l = f.mProgress->Lines();
    for (int i = 0; i < l.Count(); ++i)
        lines.push_back(l[i]);
    return lines;
}

class ComputeWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<int> counter{0};
        folder_ = fs::temp_directory_path()
                  / ("velmora-compute-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(folder_);
        dialogs = std::make_unique<TScriptedDialogs>();
        dialogs->now = Noon;

        datasets = std::make_unique<DB::TClientDataSet>(nullptr);
        datasets->FieldDefs().Add("DatasetName", DB::TFieldType::ftString, 100);
        datasets->FieldDefs().Add("Rem", DB::TFieldType::ftMemo);
        // The number of rays as the main window's table has it.
        Compute::DescribeRaysField(datasets->FieldDefs().Add("NRays", DB::TFieldType::ftLargeint));
        datasets->CreateDataSet();
        datasets->Append();
        datasets->FieldByName("DatasetName")->SetAsString("Black cavity");
        datasets->FieldByName("Rem")->SetAsString("first line\r\nsecond line");
        datasets->FieldByName("NRays")->SetAsLargeInt(10);
        datasets->Post();
        source = std::make_unique<DB::TDataSource>();
        source->SetDataSet(datasets.get());

        Global::CurrentDataset = IsothermalDataset();
        SetGreySurfaces(0);
        Compute::ResultTables.EEIso.Fill(-7);
        Compute::ResultTables.EENoniso.Fill(-7);
        Compute::ResultTables.RTNoniso.Fill(-7);
        Global::BulkUpdate = false;
        Global::StopRun = false;
    }

    void TearDown() override
    {
        form.reset();
        results.reset();
        source.reset();
        datasets.reset();
        dialogs.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
        // The other tests of the program find the global records as the program starts.
        Global::BulkUpdate = false;
        Global::StopRun = false;
        Global::CurrentDataset = DatasetRecord();
        Global::SurfaceMaterials = SurfaceMaterialArray();
        Global::CurrentWavelengthIndex = 0;
        Compute::ResultTables.EEIso.Fill(0);
        Compute::ResultTables.EENoniso.Fill(0);
        Compute::ResultTables.RTNoniso.Fill(0);
    }

    std::string ResultsFile() const { return (folder_ / Results::DatabaseFileName).string(); }
    // The runs in the results file (the window writes the empty database when it opens).
    int RunsOnDisk() const
    {
        if (!fs::exists(ResultsFile()))
            return 0;
        DB::TClientDataSet stored(nullptr);
        stored.LoadFromFile(ResultsFile());
        return stored.RecordCount();
    }

    // The results window on a file in the temporary folder (missing at first).
    void OpenResults()
    {
        dialogs->ExpectMessage(Results::NotFoundText());
        results = std::make_unique<TFResults>(nullptr, ResultsFile());
        ASSERT_TRUE(dialogs->Done());
    }

    void OpenWindow()
    {
        if (!results)
            OpenResults();
        Compute::TRunLinks links;
        links.Datasets = source.get();
        links.Results = results.get();
        links.ShowResults = [this] {
            ++resultsShown;
            filesAtShow = RunsOnDisk() > 0;
        };
        links.SaveDatasets = [this] { saved.push_back("datasets"); };
        links.SaveMaterials = [this] { saved.push_back("materials"); };
        links.Clock = clock;
        links.Seed = seed;
        links.Threads = threads;
        form = std::make_unique<TFCompute>(nullptr, links);
    }

    void SetRays(long long n)
    {
        datasets->Edit();
        datasets->FieldByName("NRays")->SetAsLargeInt(n);
        datasets->Post();
    }

    int StoredRuns() const { return results->cdsResults->RecordCount(); }

    std::unique_ptr<TScriptedDialogs> dialogs;
    std::unique_ptr<DB::TClientDataSet> datasets;
    std::unique_ptr<DB::TDataSource> source;
    std::unique_ptr<TFResults> results;
    std::unique_ptr<TFCompute> form;
    // The run's clock: a second passes at every reading, so that every pump point of the
    // run lets messages through.
    double seconds = 0;
    std::function<double()> clock = [this] { return seconds += 1; };
    // The run's seed and threads; empty: the window's own choice.
    std::optional<uint32_t> seed;
    std::optional<int> threads;
    int resultsShown = 0;
    bool filesAtShow = false;
    std::vector<std::string> saved;

private:
    fs::path folder_;
};

// ---------------------------------------------------------------------------------
// Opening

TEST_F(ComputeWindowTest, OpeningShowsTheDatasetInThePanes)
{
    struct Case {
        DatasetRecord dataset;
        const char *wavelengths, *temperatures, *viewing;
    };
    DatasetRecord single = Cavity("One", 2, 90, false, 0, 2, {{0, 0, 5, 0.5L}}, {1});
    const Case cases[] = {
        {IsothermalDataset(), "2 wavelengths", "Isothermal cavity", "2 Normal viewing conditions"},
        {UniformTemperatureDataset(5), "3 wavelengths", "5 temperature points", "1 Conical viewing conditions"},
        {UniformTemperatureDataset(1), "3 wavelengths", "1 temperature point", "1 Conical viewing conditions"},
        {single, "1 wavelength", "Isothermal cavity", "1 Integrated viewing conditions"},
    };
    OpenResults();
    for (const Case &c : cases) {
        Global::CurrentDataset = c.dataset;
        OpenWindow();
        EXPECT_EQ(form->spnwl->Caption(), c.wavelengths);
        EXPECT_EQ(form->spnt->Caption(), c.temperatures);
        EXPECT_EQ(form->spnv->Caption(), c.viewing);
        EXPECT_EQ(form->Caption(), "VELMORA: Monte Carlo Modeling");
        EXPECT_TRUE(Global::BulkUpdate);
        EXPECT_EQ(MemoLines(*form).size(), 0u);
        EXPECT_EQ(form->lblVC->Caption(), "");
        EXPECT_EQ(form->pbPercentage->Percent(), 0);
        form.reset();
    }
}

TEST_F(ComputeWindowTest, OpeningOnAnUnknownViewingKindFailsWithoutLeavingTheOtherWindowsIdle)
{
    Global::CurrentDataset.ViewIndex = 3;
    OpenResults();
    EXPECT_THROW(OpenWindow(), SysUtils::ERangeError);
    EXPECT_FALSE(Global::BulkUpdate);
    EXPECT_EQ(FCompute, nullptr);
}

TEST_F(ComputeWindowTest, ControlsCarryTheirTextsAndTheRayCountsOfTheBox)
{
    OpenWindow();
    EXPECT_EQ(form->btnRun->Caption(), "Run");
    EXPECT_EQ(form->btnRun->Hint(), "Start Monte Carlo ray tracing");
    EXPECT_EQ(form->btnStop->Caption(), "Stop");
    EXPECT_EQ(form->btnStop->Hint(), "Interrupt Monte Carlo ray tracing");
    EXPECT_EQ(form->btnClose->Caption(), "Close");
    EXPECT_EQ(form->btnClose->Hint(), "Close window");
    EXPECT_EQ(form->dbcbNRays->Hint(), "Number of rays to be traced");
    EXPECT_EQ(form->dbcbNRays->DropDownCount(), 9);
    EXPECT_TRUE(form->cbAutoClose->Checked());
    EXPECT_TRUE(form->mProgress->ReadOnly());
    EXPECT_EQ(form->BorderStyle(), Forms::bsDialog);
    EXPECT_EQ(form->Position(), Forms::poScreenCenter);
    ASSERT_EQ(form->dbcbNRays->Items().Count(), 9);
    EXPECT_EQ(form->dbcbNRays->Items()[2], "1,000");
    EXPECT_EQ(form->dbcbNRays->Items()[8], "1,000,000,000");
    // The box is bound to the row's count of rays.
    EXPECT_EQ(form->dbcbNRays->DataSource(), source.get());
    EXPECT_EQ(form->dbcbNRays->DataField(), "NRays");
    EXPECT_EQ(form->dbcbNRays->Text(), "10");
}

TEST_F(ComputeWindowTest, EveryOpeningTracesItsOwnSequence)
{
    OpenWindow();
    const uint32_t first = Global::Generator().NextWord();
    form.reset();
    OpenWindow();
    const uint32_t second = Global::Generator().NextWord();
    EXPECT_NE(first, second);
}

// ---------------------------------------------------------------------------------
// Finished runs

// A black cavity absorbs every ray: the isothermal emissivity is exactly 1, and an
// isothermal run leaves the non-isothermal tables alone.
TEST_F(ComputeWindowTest, IsothermalRunIsStoredAndSaved)
{
    OpenWindow();
    // The run takes 1 h 2 min 3 s by the scripted clock.
    dialogs->OnProcessMessages = [this] { dialogs->now = Noon + (3600 + 2 * 60 + 3) / 86400.0; };
    form->btnRun->Click();

    EXPECT_EQ(MemoLines(*form), (std::vector<std::string>{
                                    "Dataset Name: Black cavity; Created: 03/15/2023 06:00:00",
                                    "Preprocessing...",
                                    "Done.",
                                    "Monte Carlo modeling  started: 03/15/2023 12:00:00",
                                    "Monte Carlo modeling finished: 03/15/2023 13:02:03",
                                    "Saving results in database...",
                                    "Done.",
                                    "",
                                    " Start: 03/15/2023 12:00:00",
                                    "Finish: 03/15/2023 13:02:03",
                                    "Duration: 01:02:03",
                                }));
    EXPECT_EQ(form->LastRunEnd(), Compute::TRunEnd::Done);
    for (int v = 1; v <= 2; ++v)
        for (int w = 1; w <= 2; ++w) {
            EXPECT_EQ(Compute::EEIso(v, w), 1.0L);
            EXPECT_EQ(Compute::EENoniso(v, w), -7.0L);
            EXPECT_EQ(Compute::RTNoniso(v, w), -7.0L);
        }
    EXPECT_EQ(form->lblVC->Caption(), "2 of 2");
    EXPECT_EQ(form->lblWL->Caption(), "2 of 2");
    EXPECT_EQ(form->pbPercentage->Percent(), 100);
    EXPECT_EQ(form->pbWL->Percent(), 100);
    EXPECT_EQ(form->pbVC->Percent(), 100);
    EXPECT_EQ(Global::CurrentDataset.NRays, 10u);
    EXPECT_EQ(Global::CurrentDataset.Threshold, 1e-12L);
    EXPECT_TRUE(form->dbcbNRays->Enabled());
    EXPECT_TRUE(form->btnRun->Enabled());

    // Stored with the row's comments, one result row per wavelength and viewing condition.
    ASSERT_EQ(StoredRuns(), 1);
    DB::TClientDataSet &r = *results->cdsResults;
    EXPECT_EQ(r.FieldByName("DatasetName")->AsString(), "Black cavity");
    EXPECT_EQ(r.FieldByName("NRays")->AsFloat(), 10.0);
    EXPECT_EQ(r.FieldByName("StartDateTime")->AsDateTime(), Noon);
    EXPECT_NE(r.FieldByName("Rem")->AsString().find("second line"), std::string::npos);
    EXPECT_NE(r.FieldByName("Report")->AsString().find("Number of Rays Traced: 10\r"), std::string::npos);
    EXPECT_EQ(results->cdsSEERT->RecordCount(), 4);
    for (results->cdsSEERT->First(); !results->cdsSEERT->Eof(); results->cdsSEERT->Next())
        EXPECT_EQ(results->cdsSEERT->FieldByName("EEI")->AsFloat(), 1.0);

    // The results came up before anything was written; then the three databases.
    EXPECT_EQ(resultsShown, 1);
    EXPECT_FALSE(filesAtShow);
    EXPECT_TRUE(RunsOnDisk() > 0);
    EXPECT_EQ(saved, (std::vector<std::string>{"datasets", "materials"}));
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(Global::BulkUpdate);
}

// With the wall and the background at the reference temperature the non-isothermal
// emissivity is 1 and the radiance temperature the reference temperature, while the
// isothermal emissivity of the grey cavity lies below 1.
TEST_F(ComputeWindowTest, NonisothermalRunFillsAllThreeTables)
{
    Global::CurrentDataset = UniformTemperatureDataset(3);
    SetGreySurfaces(0.5L);
    SetRays(200);
    OpenWindow();
    form->cbAutoClose->SetChecked(false);
    form->Show();
    form->btnRun->Click();

    EXPECT_EQ(form->LastRunEnd(), Compute::TRunEnd::Done);
    EXPECT_EQ(form->spnt->Caption(), "3 temperature points");
    for (int w = 1; w <= 3; ++w) {
        EXPECT_NEAR(double(Compute::EENoniso(1, w)), 1.0, 1e-12) << w;
        EXPECT_NEAR(double(Compute::RTNoniso(1, w)), 1234.5, 1e-8) << w;
        EXPECT_GT(Compute::EEIso(1, w), 0.5L);
        EXPECT_LT(Compute::EEIso(1, w), 1.0L);
    }
    EXPECT_EQ(Compute::EEIso(2, 1), -7.0L); // beyond the dataset
    ASSERT_EQ(StoredRuns(), 1);
    EXPECT_EQ(results->cdsSEERT->RecordCount(), 3);
    EXPECT_NEAR(results->cdsSEERT->FieldByName("RTN")->AsFloat(), 1234.5, 1e-8);
    // Not asked to show the results: the window stays open, the files are written.
    EXPECT_EQ(resultsShown, 0);
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(RunsOnDisk() > 0);
    EXPECT_TRUE(Global::BulkUpdate);

    // The memo keeps the lines of every run made while the window is open.
    const size_t after = MemoLines(*form).size();
    dialogs->now += 1 / 86400.0;
    form->btnRun->Click();
    EXPECT_EQ(MemoLines(*form).size(), 2 * after);
    EXPECT_EQ(StoredRuns(), 2);
}

TEST_F(ComputeWindowTest, SaveFailureOfTheRecordWritesNothing)
{
    // No viewing condition: nothing is traced, and the record cannot be stored.
    Global::CurrentDataset.NVC = 0;
    OpenWindow();
    dialogs->ExpectMessage(Results::SaveErrorText);
    form->btnRun->Click();
    const std::vector<std::string> lines = MemoLines(*form);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Failed: Error saving results in database");
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(form->LastRunEnd(), Compute::TRunEnd::Failed);
    EXPECT_EQ(StoredRuns(), 0);
    EXPECT_FALSE(RunsOnDisk() > 0);
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(resultsShown, 0);
}

// ---------------------------------------------------------------------------------
// Refused runs

TEST_F(ComputeWindowTest, RayCountsOutOfRangeAreRefused)
{
    struct Case {
        long long rays;
        std::uint32_t stored; // NRays of the packed dataset afterwards
    };
    const Case cases[] = {{0, 0}, {-5, 77}, {1000000001, 1000000001}, {5000000000LL, 77}};
    OpenWindow();
    for (const Case &c : cases) {
        Global::CurrentDataset.NRays = 77;
        Global::CurrentDataset.Threshold = 0.5L;
        Global::CurrentDataset.RunStart = 0;
        SetRays(c.rays);
        dialogs->ExpectMessage("Number of Rays is out of range [1, 1,000,000,000]");
        form->btnRun->Click();
        EXPECT_TRUE(dialogs->Done()) << c.rays;
        EXPECT_EQ(Global::CurrentDataset.NRays, c.stored) << c.rays;
        EXPECT_EQ(Global::CurrentDataset.Threshold, 1e-12L);
        EXPECT_EQ(Global::CurrentDataset.RunStart, Noon);
    }
    EXPECT_TRUE(MemoLines(*form).empty());
    EXPECT_EQ(Compute::EEIso(1, 1), -7.0L);
    EXPECT_EQ(StoredRuns(), 0);
    EXPECT_FALSE(form->LastRunEnd().has_value());
}

TEST_F(ComputeWindowTest, CorruptedResultsDatabaseRefusesTheRun)
{
    {
        std::ofstream out(ResultsFile(), std::ios::binary);
        out << "not a database";
    }
    dialogs->ExpectMessage(Results::CorruptedText() + "\rnot a database file");
    results = std::make_unique<TFResults>(nullptr, ResultsFile());
    OpenWindow();
    dialogs->ExpectMessage(Results::RunsRefusedText());
    form->btnRun->Click();
    EXPECT_TRUE(MemoLines(*form).empty());
    EXPECT_EQ(Compute::EEIso(1, 1), -7.0L);
    std::ifstream in(ResultsFile(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a database");
}

// ---------------------------------------------------------------------------------
// Stops and failures

// The run lets messages through before the first cell, after every cell and while the
// workers trace. Stop before anything is traced interrupts the run; Stop while the cells
// of a billion rays are traced terminates it after the first wavelength in order, which
// the label shows.
TEST_F(ComputeWindowTest, StopEndsTheRunAtTheNextPumpAndStoresNothing)
{
    struct Case {
        int pressAt;
        long long rays;
        const char *text;
        const char *wavelengthLabel;
    };
    const Case cases[] = {
        {1, 10, "Interrupted by user's intervention", ""},
        {2, 1000000000, "Terminated by user's intervention", "1 of 2"},
        {5, 1000000000, "Terminated by user's intervention", "1 of 2"},
    };
    for (const Case &c : cases) {
        SetRays(c.rays);
        OpenWindow();
        int pumps = 0;
        dialogs->OnProcessMessages = [&] {
            if (++pumps == c.pressAt)
                form->btnStop->Click();
            // A run in progress cannot be started again.
            EXPECT_FALSE(form->btnRun->Enabled());
            EXPECT_FALSE(form->dbcbNRays->Enabled());
        };
        form->btnRun->Click();
        dialogs->OnProcessMessages = nullptr;
        const std::vector<std::string> lines = MemoLines(*form);
        ASSERT_EQ(lines.size(), 6u) << c.pressAt;
        EXPECT_EQ(lines[4], c.text) << c.pressAt;
        EXPECT_EQ(lines[5], "") << c.pressAt;
        EXPECT_EQ(form->lblWL->Caption(), c.wavelengthLabel) << c.pressAt;
        EXPECT_EQ(form->LastRunEnd(), std::string(c.text).starts_with("Term") ? Compute::TRunEnd::Terminated
                                                                              : Compute::TRunEnd::Interrupted);
        EXPECT_TRUE(form->btnRun->Enabled());
        EXPECT_TRUE(form->dbcbNRays->Enabled());
        EXPECT_EQ(StoredRuns(), 0);
        EXPECT_FALSE(RunsOnDisk() > 0);
        EXPECT_TRUE(saved.empty());
        EXPECT_EQ(resultsShown, 0);
        form.reset();
    }
}

// A hundredth of a second passes at every reading of the run's clock, and the run reads it
// every time it asks whether to stop. The run still lets messages through every pump
// interval, never more often, with the labels showing where it is, and Stop ends it at
// the pump that delivers the click.
TEST_F(ComputeWindowTest, PumpsFollowTheRunsClockAndStopIsAnsweredWithinAPumpInterval)
{
    SetRays(1000000000);
    clock = [this] { return seconds += 0.01; };
    OpenWindow();
    std::vector<double> pumpedAt;
    dialogs->OnProcessMessages = [&] {
        pumpedAt.push_back(seconds);
        if (Global::CurrentWavelengthIndex > 0) {
            EXPECT_EQ(form->lblWL->Caption(), std::to_string(Global::CurrentWavelengthIndex) + " of 2");
        }
        if (pumpedAt.size() == 40)
            form->btnStop->Click();
    };
    form->btnRun->Click();
    dialogs->OnProcessMessages = nullptr;
    EXPECT_EQ(form->LastRunEnd(), Compute::TRunEnd::Terminated);
    ASSERT_EQ(pumpedAt.size(), 40u);
    for (size_t i = 1; i < pumpedAt.size(); ++i) {
        const double gap = pumpedAt[i] - pumpedAt[i - 1];
        EXPECT_GE(gap, Compute::PumpInterval - 1e-9) << i;
        EXPECT_LE(gap, Compute::PumpInterval + 0.01 + 1e-9) << i;
    }
    EXPECT_EQ(StoredRuns(), 0);
}

// As a user sees it on the real clock and the real event queue: a run that would take
// hours ends when Stop is clicked, and the labels show where it was.
TEST_F(ComputeWindowTest, StopClickedDuringALongRunEndsIt)
{
    SetRays(1000000000);
    clock = nullptr;
    OpenWindow();
    form->cbAutoClose->SetChecked(false);
    ASSERT_TRUE(UserInput::ShowActive(*form));
    dialogs->OnProcessMessages = [] { QApplication::processEvents(); };
    QTimer::singleShot(200, [this] { QTest::mouseClick(form->btnStop->Host(), Qt::LeftButton); });
    QTest::mouseClick(form->btnRun->Host(), Qt::LeftButton);
    dialogs->OnProcessMessages = nullptr;
    EXPECT_EQ(form->LastRunEnd(), Compute::TRunEnd::Terminated);
    EXPECT_EQ(MemoLines(*form).back(), "");
    EXPECT_EQ(form->lblVC->Caption(), "1 of 2");
    EXPECT_EQ(form->lblWL->Caption(), "1 of 2");
    EXPECT_EQ(StoredRuns(), 0);
    EXPECT_TRUE(form->btnRun->Enabled());
}

// The user sees each run's own progress: the bars start again from 0, and the elapsed
// pane counts the time of the run while it goes on (its clock polls as the run lets
// messages through) and keeps the run's duration afterwards. The polling timer's tick is
// taken by the test: a loaded machine may not bring the timer round in any given time.
TEST_F(ComputeWindowTest, EachRunShowsItsOwnProgressAndALiveElapsedTime)
{
    SetRays(10);
    OpenWindow();
    form->Show();
    QTest::mouseClick(form->cbAutoClose->Host(), Qt::LeftButton);
    ASSERT_FALSE(form->cbAutoClose->Checked());
    EXPECT_EQ(form->spElapsed->ShownTime(), "Elapsed: 00:00:00");
    EXPECT_EQ(form->spClock->ShownTime(), Global::FormatDateTimeGlobal(Noon));

    struct Seen {
        int wavelengthBar = -1, conditionBar = -1, rayBar = -1;
        std::string elapsed;
    };
    auto run = [&](SysUtils::TDateTime start) {
        dialogs->now = start;
        std::vector<Seen> seen;
        dialogs->OnProcessMessages = [&] {
            seen.push_back({form->pbWL->Percent(), form->pbVC->Percent(), form->pbPercentage->Percent(), ""});
            dialogs->now += 5 / 86400.0; // five seconds between two pumps
            if (seen.size() <= 2) {
                // The clock panes' timer comes round while the run lets messages through: its
                // tick, taken here, is what the pane shows after it.
                TRzPollingList *clocks = TRzPollingList::Existing();
                EXPECT_TRUE(clocks && clocks->Active()) << "the clock panes' timer runs";
                if (clocks)
                    clocks->Tick();
                seen.back().elapsed = form->spElapsed->ShownTime();
            }
        };
        QTest::mouseClick(form->btnRun->Host(), Qt::LeftButton);
        dialogs->OnProcessMessages = nullptr;
        return seen;
    };

    const std::vector<Seen> first = run(Noon);
    ASSERT_EQ(form->LastRunEnd(), Compute::TRunEnd::Done);
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first[0].elapsed, "Elapsed: 00:00:05");
    EXPECT_EQ(first[1].elapsed, "Elapsed: 00:00:10");
    EXPECT_EQ(form->pbWL->Percent(), 100);
    const std::vector<std::string> lines = MemoLines(*form);
    const std::string duration = lines.back().substr(std::string("Duration: ").size());
    EXPECT_EQ(form->spElapsed->ShownTime(), "Elapsed: " + duration) << "the finished run's duration stays";

    const std::vector<Seen> second = run(Noon + 1);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second[0].wavelengthBar, 0) << "not the last run's 100 %";
    EXPECT_EQ(second[0].conditionBar, 0);
    EXPECT_EQ(second[0].rayBar, 0);
    EXPECT_EQ(second[0].elapsed, "Elapsed: 00:00:05") << "counted from this run's start";
    form->Hide();
}

// Grey walls: every ray's absorbed share depends on its own random path. The window's
// workers trace the cells side by side; with the same seed the tables are the same to the
// last bit for one thread and for six, and another seed gives other values.
TEST_F(ComputeWindowTest, ResultsDoNotDependOnTheThreadCount)
{
    SetGreySurfaces(0.5L);
    SetRays(500);
    seed = 4242;
    std::vector<long double> tables[2];
    const int counts[2] = {1, 6};
    for (int k = 0; k < 2; ++k) {
        threads = counts[k];
        dialogs->now = Noon + k; // each stored run starts at a time of its own
        OpenWindow();
        form->cbAutoClose->SetChecked(false);
        form->btnRun->Click();
        ASSERT_EQ(form->LastRunEnd(), Compute::TRunEnd::Done);
        for (int v = 1; v <= 2; ++v)
            for (int w = 1; w <= 2; ++w)
                tables[k].push_back(Compute::EEIso(v, w));
        form.reset();
    }
    EXPECT_EQ(tables[0], tables[1]);
    EXPECT_GT(tables[0][0], 0.5L);
    EXPECT_LT(tables[0][0], 1.0L);
    seed = 4243;
    dialogs->now = Noon + 2;
    OpenWindow();
    form->cbAutoClose->SetChecked(false);
    form->btnRun->Click();
    EXPECT_NE(Compute::EEIso(1, 1), tables[0][0]);
}

TEST_F(ComputeWindowTest, SecondPressOfRunDuringARunIsIgnored)
{
    OpenWindow();
    int pumps = 0;
    dialogs->OnProcessMessages = [&] {
        if (++pumps == 3)
            form->btnRun->Click();
    };
    form->cbAutoClose->SetChecked(false);
    form->btnRun->Click();
    dialogs->OnProcessMessages = nullptr;
    EXPECT_EQ(form->LastRunEnd(), Compute::TRunEnd::Done);
    EXPECT_EQ(MemoLines(*form).size(), 11u);
    EXPECT_EQ(StoredRuns(), 1);
}

TEST_F(ComputeWindowTest, LaunchOutsideTheApertureFailsTheRun)
{
    // The second viewing condition aims beside the aperture of radius 0.5.
    Global::CurrentDataset = Cavity("Misaimed", 3, 90, true, 0.5L, 0, {{0, 0, 0.2L, 0}, {0.9L, 0, 0.2L, 0}}, {1});
    OpenWindow();
    dialogs->ExpectMessage("OUT OF CAVITY APERTURE");
    form->btnRun->Click();
    const std::vector<std::string> lines = MemoLines(*form);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], "Failed: OUT OF CAVITY APERTURE");
    EXPECT_EQ(form->LastRunEnd(), Compute::TRunEnd::Failed);
    // The first condition was computed and stays in the table, but nothing is stored.
    EXPECT_EQ(Compute::EEIso(1, 1), 1.0L);
    EXPECT_EQ(StoredRuns(), 0);
    EXPECT_FALSE(RunsOnDisk() > 0);
    EXPECT_TRUE(form->btnRun->Enabled());
}

TEST_F(ComputeWindowTest, ClosingDuringARunStopsItAndThenCloses)
{
    SetRays(1000000000);
    for (bool byCloseBox : {false, true}) {
        OpenWindow();
        form->Show();
        int pumps = 0;
        dialogs->OnProcessMessages = [&] {
            if (++pumps == 5) {
                if (byCloseBox)
                    form->Close();
                else
                    form->btnClose->Click();
                // Still open while the run winds down.
                EXPECT_TRUE(form->Visible());
            }
        };
        form->btnRun->Click();
        dialogs->OnProcessMessages = nullptr;
        EXPECT_EQ(form->LastRunEnd(), Compute::TRunEnd::Terminated) << byCloseBox;
        EXPECT_FALSE(form->Visible()) << byCloseBox;
        EXPECT_FALSE(Global::BulkUpdate) << byCloseBox;
        EXPECT_EQ(StoredRuns(), 0);
        EXPECT_FALSE(RunsOnDisk() > 0);
        form.reset();
    }
}

// Shown modally as the program shows it: the run happens inside the window's own loop.
TEST_F(ComputeWindowTest, ModalWindowClosesAfterARunWithTheResultsShown)
{
    OpenWindow();
    QTimer::singleShot(0, [this] { form->btnRun->Click(); });
    form->ShowModal();
    EXPECT_EQ(form->LastRunEnd(), Compute::TRunEnd::Done);
    EXPECT_EQ(resultsShown, 1);
    EXPECT_FALSE(filesAtShow);
    EXPECT_TRUE(RunsOnDisk() > 0);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(Global::BulkUpdate);
}

// Escape or the close box of a modal window ask its loop to end: the run stops first.
TEST_F(ComputeWindowTest, ModalWindowAskedToCloseDuringARunStopsTheRun)
{
    SetRays(1000000000);
    OpenWindow();
    int pumps = 0;
    dialogs->OnProcessMessages = [&] {
        if (++pumps == 4)
            form->Close();
    };
    QTimer::singleShot(0, [this] { form->btnRun->Click(); });
    form->ShowModal();
    dialogs->OnProcessMessages = nullptr;
    EXPECT_EQ(form->LastRunEnd(), Compute::TRunEnd::Terminated);
    EXPECT_EQ(MemoLines(*form).back(), "");
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(Global::BulkUpdate);
    EXPECT_EQ(StoredRuns(), 0);
    EXPECT_FALSE(RunsOnDisk() > 0);
}

// The whole road through the program's windows: a material in the materials database,
// a dataset typed into the main window and packed, a run of 1,000 rays with the results
// shown afterwards, and the stored run found again after a restart.
TEST_F(ComputeWindowTest, RunThroughTheProgramWindowsIsFoundAfterARestart)
{
    struct TRestore {
        std::string dbFolder = Global::DbFolder;
        ~TRestore()
        {
            Global::DbFolder = dbFolder;
            FMain = nullptr;
            FMaterials = nullptr;
            FResults = nullptr;
        }
    } restore;
    Global::DbFolder = fs::path(ResultsFile()).parent_path().string() + "/";
    const std::string folder = Global::DbFolder;
    auto app = std::make_unique<TApplication>();
    dialogs->ExpectMessage("File \"velmora.dbs\" not found\rEmpty database will be created");
    FMain = app->CreateForm<TFMain>();
    dialogs->ExpectMessage(std::string("File ") + Materials::DatabaseFileName
                           + " not found.\rEmpty database will be created.");
    FMaterials = app->CreateForm<TFMaterials>();
    dialogs->ExpectMessage(Results::NotFoundText());
    FResults = app->CreateForm<TFResults>();
    ASSERT_TRUE(dialogs->Done());

    MaterialRecord black = MainTest::BlackMaterial();
    std::string error;
    ASSERT_TRUE(FMaterials->InsertMaterialRecord(black, error)) << error;
    const double created = FMaterials->cdsMaterials->FieldByName("DateTime")->AsDateTime();
    FMain->MaterialLookup = [](const std::string &name, double dt, MaterialRecord &rec, std::string &text) {
        return FMaterials->LoadMaterialRecord(name, dt, rec, text);
    };

    dialogs->now += 1 / 86400.0;
    MainTest::TypeDeepBlackCavity(*FMain, created);
    DB::TClientDataSet &m = *FMain->cdsDatasets;
    m.Edit();
    m.FieldByName("NRays")->SetAsLargeInt(1000);
    m.Post();
    ASSERT_TRUE(FMain->PackCurrentDataset(Main::psAll, error)) << error;

    {
        TFCompute run(nullptr);
        EXPECT_EQ(run.spnv->Caption(), "1 Normal viewing conditions");
        EXPECT_EQ(run.dbcbNRays->Text(), "1,000");
        // The results window comes up modally after the run; the user closes it.
        bool shown = false;
        QTimer::singleShot(0, [&] {
            shown = FResults->Modal();
            FResults->Close();
        });
        run.btnRun->Click();
        EXPECT_TRUE(shown);
        EXPECT_EQ(run.LastRunEnd(), Compute::TRunEnd::Done);
    }
    EXPECT_TRUE(fs::exists(folder + "velmora.dbs"));
    EXPECT_TRUE(fs::exists(folder + Materials::DatabaseFileName));
    ASSERT_TRUE(fs::exists(folder + Results::DatabaseFileName));

    // A restart finds the run with its rows: a black cavity absorbs every ray.
    app.reset();
    TFResults again(nullptr, folder + Results::DatabaseFileName);
    ASSERT_EQ(again.cdsResults->RecordCount(), 1);
    EXPECT_EQ(again.cdsResults->FieldByName("DatasetName")->AsString(), "Deep cavity");
    EXPECT_EQ(again.cdsResults->FieldByName("NRays")->AsFloat(), 1000.0);
    EXPECT_NE(again.cdsResults->FieldByName("Report")->AsString().find("Number of Rays Traced: 1,000\r"),
              std::string::npos);
    ASSERT_EQ(again.cdsSEERT->RecordCount(), 2);
    for (again.cdsSEERT->First(); !again.cdsSEERT->Eof(); again.cdsSEERT->Next())
        EXPECT_EQ(again.cdsSEERT->FieldByName("EEI")->AsFloat(), 1.0);
}

// ---------------------------------------------------------------------------------
// Picture

// ---------------------------------------------------------------------------------
// The box of ray counts as a person uses it: typed, picked from the list with the mouse

class ComputeWindowByHand : public ComputeWindowTest {
protected:
    void SetUp() override
    {
        ComputeWindowTest::SetUp();
        OpenWindow();
        form->cbAutoClose->SetChecked(false);
        ASSERT_TRUE(UserInput::ShowActive(*form));
    }

    // Clicks into the box and replaces its text by typing.
    void TypeRays(const std::string &text)
    {
        UserInput::Click(*form->dbcbNRays, 20, form->dbcbNRays->Height() / 2);
        ASSERT_EQ(UserInput::FocusControl(), form->dbcbNRays);
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        UserInput::Type(text);
    }

    void ClickRun() { UserInput::Click(*form->btnRun); }

    double StoredRays() const { return results->cdsResults->FieldByName("NRays")->AsFloat(); }
};

TEST_F(ComputeWindowByHand, TypedCountIsTheCountRun)
{
    TypeRays("2000");
    ClickRun();
    ASSERT_EQ(form->LastRunEnd(), Compute::TRunEnd::Done);
    EXPECT_EQ(Global::CurrentDataset.NRays, 2000u);
    ASSERT_EQ(StoredRuns(), 1);
    EXPECT_EQ(StoredRays(), 2000.0);
    EXPECT_NE(results->cdsResults->FieldByName("Report")->AsString().find("Number of Rays Traced: 2,000\r"),
              std::string::npos);
    EXPECT_EQ(datasets->FieldByName("NRays")->AsLargeInt(), 2000);
}

TEST_F(ComputeWindowByHand, TypedItemTextRunsItsValue)
{
    TypeRays("1,000");
    ClickRun();
    ASSERT_EQ(StoredRuns(), 1);
    EXPECT_EQ(StoredRays(), 1000.0);
}

TEST_F(ComputeWindowByHand, CountPickedFromTheListWithTheMouseIsRun)
{
    TRzDBComboBox &box = *form->dbcbNRays;
    // The drop button at the right end opens the list.
    UserInput::Click(box, box.Width() - 6, box.Height() / 2);
    QAbstractItemView *list = static_cast<QComboBox *>(box.Host())->view();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    QTest::qWait(QApplication::doubleClickInterval() + 100); // a release right after the opening press is no choice
    const QModelIndex item = list->model()->index(3, 0); // "10,000"
    const QRect r = list->visualRect(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(box.Text(), "10,000");
    ClickRun();
    ASSERT_EQ(StoredRuns(), 1);
    EXPECT_EQ(StoredRays(), 10000.0);
    EXPECT_EQ(Global::CurrentDataset.NRays, 10000u);
}

TEST_F(ComputeWindowByHand, TypedZeroIsRefusedWithTheRangeMessage)
{
    TypeRays("0");
    dialogs->ExpectMessage("Number of Rays is out of range [1, 1,000,000,000]");
    ClickRun();
    EXPECT_TRUE(dialogs->Done());
    EXPECT_EQ(StoredRuns(), 0);
    EXPECT_EQ(Global::CurrentDataset.NRays, 0u);
}

TEST_F(ComputeWindowTest, WindowAfterARun)
{
    SetRays(1000);
    OpenWindow();
    form->cbAutoClose->SetChecked(false);
    form->Show();
    dialogs->OnProcessMessages = [this] { dialogs->now = Noon + 75 / 86400.0; };
    form->btnRun->Click();
    ASSERT_EQ(form->LastRunEnd(), Compute::TRunEnd::Done);
    const QImage img = form->RenderImage();
    EXPECT_EQ(img.width(), form->Width());
    EXPECT_EQ(img.height(), form->Height());
    EXPECT_TRUE(img.save(QString::fromStdString(ScratchFiles::Kept("screenshots/compute-window.png"))));
    WindowCheck::ExpectTextDrawn(img, form->mProgress);
    WindowCheck::ExpectTextDrawn(img, form->lblWL);
    // The three progress panes are full, each shaded from its middle outwards: down a column
    // of the bar the colour changes.
    for (TControl *pane : {static_cast<TControl *>(form->pbVC), static_cast<TControl *>(form->pbWL),
                           static_cast<TControl *>(form->pbPercentage)}) {
        const QRect r = WindowCheck::RectInWindow(pane);
        std::set<QRgb> shades;
        for (int y = r.top() + 2; y <= r.bottom() - 2; ++y)
            shades.insert(img.pixel(r.left() + 8, y));
        EXPECT_GE(shades.size(), 3u) << pane->Name() << " is not shaded";
    }
}

} // namespace

namespace {

// Escape is the Close button's key: the window goes from the keyboard alone, wherever the
// focus is (the ray count box, the Run button).
TEST_F(ComputeWindowByHand, EscapeClosesTheWindowAsCloseDoes)
{
    for (bool onRun : {false, true}) {
        if (onRun) {
            // A fresh window: the offscreen platform of the tests does not activate a
            // window shown again after it was hidden.
            OpenWindow();
            form->cbAutoClose->SetChecked(false);
            ASSERT_TRUE(UserInput::ShowActive(*form));
        }
        if (onRun)
            form->btnRun->SetFocus();
        else
            UserInput::Click(*form->dbcbNRays, 20, form->dbcbNRays->Height() / 2);
        ASSERT_NE(UserInput::FocusControl(), nullptr);
        UserInput::Key(Qt::Key_Escape);
        EXPECT_FALSE(form->Visible()) << onRun;
        EXPECT_EQ(StoredRuns(), 0);
    }
}

} // namespace

// A number of rays that is no number is told once, with what the run takes, and nothing is
// run; clicking back into the box to mend it says nothing more, and the mended count runs.
TEST_F(ComputeWindowByHand, ARefusedCountIsToldOnceAndMendedInPeace)
{
    const std::string says =
        "'abc' is not a whole number for field 'Number of Rays'. The allowed range is 1 to 1,000,000,000";
    TypeRays("abc");
    dialogs->ExpectMessage(says);
    ClickRun();
    EXPECT_TRUE(dialogs->Done());
    EXPECT_EQ(StoredRuns(), 0);
    EXPECT_EQ(UserInput::FocusControl(), form->dbcbNRays) << "the box keeps the focus to be mended";
    const size_t told = dialogs->Log().size();
    UserInput::Click(*form->dbcbNRays, 20, form->dbcbNRays->Height() / 2);
    EXPECT_EQ(dialogs->Log().size(), told) << "no second word on coming back";
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type("2000");
    EXPECT_EQ(dialogs->Log().size(), told);
    ClickRun();
    EXPECT_EQ(dialogs->Log().size(), told);
    ASSERT_EQ(StoredRuns(), 1);
    EXPECT_EQ(StoredRays(), 2000.0);
}
