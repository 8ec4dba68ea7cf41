// A Monte Carlo run through the program's windows as the user makes it: a material in
// the materials window, a dataset typed into the main window, Compute, Run with 1,000
// rays, the run shown in the results window with its report; then the program is
// started again on the same database folder, the run is found by name, and a run
// stopped by the user stores nothing.
#include "app/Compute.h"
#include "app/Global.h"
#include "app/GlobalInit.h"
#include "app/Main.h"
#include "app/Results.h"
#include "app/tests/BlackCavitySupport.h"
#include "app/tests/FileTestSupport.h"
#include "controls/RzButton.h"
#include "controls/RzDBCmbo.h"
#include "controls/RzDBEdit.h"
#include "controls/RzEdit.h"
#include "controls/RzRadGrp.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"
#include "materials/Materials.h"
#include "platform/db/DBClient.h"
#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTimer>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(TStrings &l)
{
    std::vector<std::string> out;
    for (int i = 0; i < l.Count(); ++i)
        out.push_back(l[i]);
    return out;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedFolder_ = Global::DbFolder;
        folder_ = fs::temp_directory_path() / ("velmora-e2e-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Global::DbFolder = folder_.string() + "/";
        Global::BulkUpdate = false;
        Global::StopRun = false;
    }
    void TearDown() override
    {
        CloseProgram();
        fs::remove_all(folder_);
        Global::DbFolder = savedFolder_;
        Global::BulkUpdate = false;
        Global::StopRun = false;
        Global::CurrentDataset = DatasetRecord();
        Global::SurfaceMaterials = SurfaceMaterialArray();
        Global::CurrentWavelengthIndex = 0;
    }

    // The long-lived windows in the order the program creates them.
    void StartProgram()
    {
        app_ = std::make_unique<TApplication>();
        FMain = app_->CreateForm<TFMain>();
        FMaterials = app_->CreateForm<TFMaterials>();
        FResults = app_->CreateForm<TFResults>();
        FMain->MaterialLookup = [](const std::string &name, double dt, MaterialRecord &rec, std::string &text) {
            return FMaterials->LoadMaterialRecord(name, dt, rec, text);
        };
    }
    void CloseProgram()
    {
        app_.reset();
        FMain = nullptr;
        FMaterials = nullptr;
        FResults = nullptr;
    }
    std::string File(const char *name) const { return (folder_ / name).string(); }

    // The dataset the user types, with remarks and the number of rays.
    void TypeDataset(double materialCreated)
    {
        MainTest::TypeDeepBlackCavity(*FMain, materialCreated, [](DB::TClientDataSet &m) {
            m.FieldByName("Rem")->SetAsString("Axis view of a black cavity");
            m.FieldByName("NRays")->SetAsLargeInt(1000);
        });
    }

    TScriptedDialogs dialogs;

private:
    std::unique_ptr<TApplication> app_;
    fs::path folder_;
    std::string savedFolder_;
};

TEST_F(EndToEnd, RunIsStoredShownAndFoundAfterARestartWhileAStoppedRunStoresNothing)
{
    dialogs.ExpectMessage("File \"velmora.dbs\" not found\rEmpty database will be created");
    dialogs.ExpectMessage(std::string("File ") + Materials::DatabaseFileName
                          + " not found.\rEmpty database will be created.");
    dialogs.ExpectMessage(Results::NotFoundText());
    StartProgram();
    ASSERT_TRUE(dialogs.Done());

    MaterialRecord black = MainTest::BlackMaterial();
    std::string error;
    ASSERT_TRUE(FMaterials->InsertMaterialRecord(black, error)) << error;
    const double created = FMaterials->cdsMaterials->FieldByName("DateTime")->AsDateTime();
    dialogs.now += 1 / 86400.0;
    TypeDataset(created);

    // Compute opens the run window; Run traces, stores and shows the results modally.
    std::string raysShown, lastProgressLine;
    std::vector<std::string> shownPanes;
    std::vector<std::string> reportLines;
    int storedWhileShown = -1;
    bool resultsModal = false;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FCompute, nullptr);
        raysShown = FCompute->dbcbNRays->Text();
        // Entered once the results window runs its own loop after the run.
        QTimer::singleShot(0, [&] {
            resultsModal = FResults->Modal();
            storedWhileShown = FResults->cdsResults->RecordCount();
            shownPanes = {FResults->spVC->Caption(), FResults->spnwl->Caption(), FResults->spntd->Caption(),
                          FResults->spnv->Caption(), FResults->spNRays->Caption()};
            reportLines = Lines(FResults->dbmReport->Lines());
            QDir().mkpath("screenshots");
            FResults->RenderImage().save("screenshots/results-window-after-run.png");
            FResults->btnClose->Click();
        });
        FCompute->btnRun->Click();
        lastProgressLine = Lines(FCompute->mProgress->Lines()).back();
    });
    FMain->btnCompute->Click();
    EXPECT_TRUE(dialogs.Done());

    EXPECT_EQ(raysShown, "1,000");
    EXPECT_TRUE(resultsModal);
    EXPECT_EQ(storedWhileShown, 1);
    EXPECT_EQ(shownPanes, (std::vector<std::string>{"Normal viewing conditions", "Number of Wavelengths: 2",
                                                    "Isothermal Cavity", "Number of Viewing Conditions: 1",
                                                    "Number of Rays Traced:      1,000"}));
    ASSERT_FALSE(reportLines.empty());
    EXPECT_EQ(reportLines[0], Results::BannerText);
    EXPECT_NE(std::find(reportLines.begin(), reportLines.end(), "Dataset Name: Deep cavity"), reportLines.end());
    EXPECT_NE(std::find(reportLines.begin(), reportLines.end(), "Axis view of a black cavity"), reportLines.end());
    EXPECT_NE(std::find(reportLines.begin(), reportLines.end(), "Number of Rays Traced: 1000"), reportLines.end());
    EXPECT_TRUE(lastProgressLine.starts_with("Duration: ")) << lastProgressLine;
    EXPECT_EQ(FCompute, nullptr) << "the run window is freed after it closes";
    for (const char *f : {"velmora.dbs", Materials::DatabaseFileName, Results::DatabaseFileName})
        EXPECT_TRUE(fs::exists(File(f))) << f;

    // ---- a restart on the same folder finds the run with its rows and report
    CloseProgram();
    StartProgram();
    ASSERT_EQ(FResults->cdsResults->RecordCount(), 1);
    FResults->edFind->SetText("deep");
    EXPECT_EQ(FResults->rgSort->ItemIndex(), 0);
    EXPECT_EQ(FResults->cdsResults->FieldByName("DatasetName")->AsString(), "Deep cavity");
    EXPECT_EQ(FResults->cdsResults->FieldByName("NRays")->AsFloat(), 1000.0);
    EXPECT_EQ(FResults->cdsResults->FieldByName("Rem")->AsString(), "Axis view of a black cavity");
    ASSERT_EQ(FResults->cdsSEERT->RecordCount(), 2);
    for (FResults->cdsSEERT->First(); !FResults->cdsSEERT->Eof(); FResults->cdsSEERT->Next())
        EXPECT_EQ(FResults->cdsSEERT->FieldByName("EEI")->AsFloat(), 1.0);
    FResults->cdsSEERT->First();
    EXPECT_EQ(FResults->sbSEERT->SimpleCaption(), "Record 1 of 2");

    // The results button of the main window shows the run; a picture of its report.
    bool reportShown = false;
    QTimer::singleShot(0, [&] {
        FResults->pcRight->SetActivePage(FResults->tsReport);
        reportShown = FResults->dbmReport->Lines().Count() > 0 && FResults->pcRight->Visible();
        FResults->RenderImage().save("screenshots/results-window-after-restart.png");
        FResults->btnClose->Click();
    });
    FMain->btnResults->Click();
    EXPECT_TRUE(reportShown);

    // ---- a run stopped by the user leaves the results database and its file alone
    const std::string before = MainTest::ReadText(File(Results::DatabaseFileName));
    FMain->cdsDatasets->First();
    std::vector<std::string> stoppedLines;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FCompute, nullptr);
        int pumps = 0;
        dialogs.OnProcessMessages = [&] {
            if (++pumps == 3)
                FCompute->btnStop->Click();
        };
        FCompute->btnRun->Click();
        dialogs.OnProcessMessages = nullptr;
        stoppedLines = Lines(FCompute->mProgress->Lines());
        FCompute->btnClose->Click();
    });
    FMain->btnCompute->Click();
    ASSERT_GE(stoppedLines.size(), 2u);
    EXPECT_EQ(stoppedLines[stoppedLines.size() - 2], "Terminated by user's intervention");
    EXPECT_EQ(FResults->cdsResults->RecordCount(), 1);
    EXPECT_EQ(MainTest::ReadText(File(Results::DatabaseFileName)), before);
    EXPECT_FALSE(Global::BulkUpdate);
}

} // namespace
