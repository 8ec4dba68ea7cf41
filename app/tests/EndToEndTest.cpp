// A Monte Carlo run through the program's windows as the user makes it, with the mouse
// and the keyboard on the real controls: Compute, 1,000 rays picked in the box, Run, the
// run shown in the results window with its report; then the program is started again on
// the same database folder without a message, the run is found by typing its name, the
// 3D plot of a material opened from the materials window shows its lobe and axes, and a
// run stopped by the user stores nothing. (The material and the dataset's grids are
// still filled through their tables.)
#include "app/Compute.h"
#include "app/ProgramWindows.h"
#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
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
#include "materials/Plot3D.h"
#include "platform/db/DBClient.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/UserInput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <cmath>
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
        FPlot3D = app_->CreateForm<TFPlot3D>();
        FMain->MaterialLookup = [](const std::string &name, double dt, MaterialRecord &rec, std::string &text) {
            return FMaterials->LoadMaterialRecord(name, dt, rec, text);
        };
    }
    void CloseProgram()
    {
        app_.reset();
        ProgramWindows::Forget();
    }
    std::string File(const char *name) const { return (folder_ / name).string(); }

    // The dataset the user types, with remarks and the number of rays.
    void TypeDataset(double materialCreated)
    {
        MainTest::TypeDeepBlackCavity(*FMain, materialCreated, [](DB::TClientDataSet &m) {
            m.FieldByName("Rem")->SetAsString("Axis view of a black cavity");
            m.FieldByName("NRays")->SetAsLargeInt(100);
        });
    }

    TScriptedDialogs dialogs;

private:
    std::unique_ptr<TApplication> app_;
    fs::path folder_;
    std::string savedFolder_;
};

// Where a point of the 3D scene lands in the picture: the plot's view transform
// (turned about x, z and y, moved 3 back) and its perspective, at the area's size.
QPoint Project(const Plot3DScene::TView &view, double x, double y, double z, int width, int height)
{
    const double rad = 3.14159265358979323846 / 180;
    auto turn = [](double &a, double &b, double angle) { // a' = a cos - b sin, b' = a sin + b cos
        const double c = std::cos(angle), s = std::sin(angle), na = a * c - b * s, nb = a * s + b * c;
        a = na;
        b = nb;
    };
    turn(z, x, view.RotY * rad); // about y: x' = x cos + z sin, z' = -x sin + z cos
    turn(x, y, view.RotZ * rad);
    turn(y, z, view.RotX * rad);
    x += view.PanX;
    y += view.PanY;
    z -= 3;
    const double f = 1 / std::tan(view.FieldOfView / 2 * rad), aspect = double(width) / height;
    return {int(std::lround(width / 2.0 * (1 + f / aspect * x / -z))),
            int(std::lround(height / 2.0 * (1 - f * y / -z)))};
}

// Whether some pixel within two of p satisfies the test.
template <typename Test>
bool Near(const QImage &image, QPoint p, Test test)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (image.valid(p.x() + dx, p.y() + dy) && test(image.pixelColor(p.x() + dx, p.y() + dy)))
                return true;
    return false;
}

void Click(TControl *c) { UserInput::Click(*c); }

TEST_F(EndToEnd, RunIsStoredShownAndFoundAfterARestartWhileAStoppedRunStoresNothing)
{
    dialogs.ExpectMessage("File \"velmora.dbs\" not found\rEmpty database will be created");
    dialogs.ExpectMessage(std::string("File ") + Materials::DatabaseFileName
                          + " not found.\rEmpty database will be created.");
    dialogs.ExpectMessage(Results::NotFoundText());
    StartProgram();
    ASSERT_TRUE(dialogs.Done());
    // Each message is kept at once: the next start will not repeat it.
    for (const char *f : {"velmora.dbs", Materials::DatabaseFileName, Results::DatabaseFileName})
        EXPECT_TRUE(fs::exists(File(f))) << f;

    MaterialRecord black = MainTest::BlackMaterial();
    std::string error;
    ASSERT_TRUE(FMaterials->InsertMaterialRecord(black, error)) << error;
    const double created = FMaterials->cdsMaterials->FieldByName("DateTime")->AsDateTime();
    dialogs.now += 1 / 86400.0;
    TypeDataset(created);
    FMain->Show();

    // Compute opens the run window; the user types 1,000 into the box of rays (the stored
    // count is 100) and presses Run with the mouse; the run is stored and its results come
    // up modally, and the user closes them.
    std::string raysShown, lastProgressLine;
    std::vector<std::string> shownPanes;
    std::vector<std::string> reportLines;
    int storedWhileShown = -1;
    bool resultsModal = false;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FCompute, nullptr);
        ASSERT_TRUE(UserInput::ShowActive(*FCompute));
        UserInput::Click(*FCompute->dbcbNRays, 20, FCompute->dbcbNRays->Height() / 2);
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        UserInput::Type("1,000");
        raysShown = FCompute->dbcbNRays->Text();
        // Entered once the results window runs its own loop after the run.
        QTimer::singleShot(0, [&] {
            resultsModal = FResults->Modal();
            storedWhileShown = FResults->cdsResults->RecordCount();
            shownPanes = {FResults->spVC->Caption(), FResults->spnwl->Caption(), FResults->spntd->Caption(),
                          FResults->spnv->Caption(), FResults->spNRays->Caption()};
            FResults->RenderImage().save(QString::fromStdString(
                ScratchFiles::Kept("screenshots/results-window-after-run.png")));
            // The report is laid out when its page is opened.
            FResults->pcRight->SetActivePage(FResults->tsReport);
            reportLines = Lines(FResults->dbmReport->Lines());
            Click(FResults->btnClose);
        });
        Click(FCompute->btnRun);
        lastProgressLine = Lines(FCompute->mProgress->Lines()).back();
    });
    Click(FMain->btnCompute);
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
    EXPECT_NE(std::find(reportLines.begin(), reportLines.end(), "Number of Rays Traced: 1,000"), reportLines.end());
    EXPECT_TRUE(lastProgressLine.starts_with("Duration: ")) << lastProgressLine;
    EXPECT_EQ(FCompute, nullptr) << "the run window is freed after it closes";

    // ---- a restart on the same folder asks nothing and finds the run by its typed name
    CloseProgram();
    StartProgram();
    ASSERT_TRUE(dialogs.Done());
    FMain->Show();
    ASSERT_EQ(FResults->cdsResults->RecordCount(), 1);
    std::string foundName, rowsStatus;
    double foundRays = 0;
    int rows = 0;
    bool reportShown = false;
    QTimer::singleShot(0, [&] {
        QTest::keyClicks(FResults->edFind->Host(), "deep");
        foundName = FResults->cdsResults->FieldByName("DatasetName")->AsString();
        foundRays = FResults->cdsResults->FieldByName("NRays")->AsFloat();
        rows = FResults->cdsSEERT->RecordCount();
        for (FResults->cdsSEERT->First(); !FResults->cdsSEERT->Eof(); FResults->cdsSEERT->Next())
            EXPECT_EQ(FResults->cdsSEERT->FieldByName("EEI")->AsFloat(), 1.0);
        FResults->cdsSEERT->First();
        rowsStatus = FResults->sbSEERT->SimpleCaption();
        FResults->pcRight->SetActivePage(FResults->tsReport);
        reportShown = FResults->dbmReport->Lines().Count() > 0 && FResults->pcRight->Visible();
        FResults->RenderImage().save(QString::fromStdString(
            ScratchFiles::Kept("screenshots/results-window-after-restart.png")));
        Click(FResults->btnClose);
    });
    Click(FMain->btnResults);
    EXPECT_EQ(FResults->rgSort->ItemIndex(), 0) << "typing a name sorts by name";
    EXPECT_EQ(foundName, "Deep cavity");
    EXPECT_EQ(foundRays, 1000.0);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(rowsStatus, "Record 1 of 2");
    EXPECT_TRUE(reportShown);

    // ---- the 3D plot of a grey glossy material, opened from the materials window
    MaterialRecord grey = MainTest::BlackMaterial();
    grey.Name = "Grey glossy";
    grey.Kd = 0.5L;
    grey.Kg = 0.5L;
    grey.Rd[1] = 0.5L;
    grey.Rg[1] = 0.3L;
    dialogs.now += 1 / 86400.0;
    ASSERT_TRUE(FMaterials->InsertMaterialRecord(grey, error)) << error;
    QImage plot;
    Plot3DScene::TView view;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            ASSERT_NE(FPlot3D, nullptr);
            ASSERT_TRUE(FPlot3D->Modal());
            view = FPlot3D->View();
            plot = FPlot3D->pbView->RenderImage();
            plot.save(QString::fromStdString(ScratchFiles::Kept("screenshots/plot3d-from-materials-window.png")));
            Click(FPlot3D->btnClose);
        });
        ASSERT_EQ(FMaterials->cdsMaterials->FieldByName("MaterialName")->AsString(), "Grey glossy");
        Click(FMaterials->btnPlot3D);
        Click(FMaterials->btnClose);
    });
    Click(FMain->btnMaterials);
    ASSERT_FALSE(plot.isNull());
    const int w = plot.width(), h = plot.height();
    auto white = [](const QColor &c) { return c == QColor(255, 255, 255); };
    auto lobe = [](const QColor &c) { return c.blue() > c.red() + 20 && c.blue() > 60 && c != Qt::white; };
    auto red = [](const QColor &c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
    EXPECT_TRUE(white(plot.pixelColor(3, 3))) << "background in the corner";
    EXPECT_TRUE(white(plot.pixelColor(w - 4, h - 4))) << "background in the corner";
    // Half-way up the normal the point lies inside the lobe; beyond the lobe's rim the x axis shows.
    const QPoint inside = Project(view, 0, 0.5, 0, w, h), axis = Project(view, 1.05, 0, 0, w, h);
    EXPECT_TRUE(Near(plot, inside, lobe)) << "lobe at " << inside.x() << "," << inside.y();
    EXPECT_TRUE(Near(plot, axis, red)) << "x axis at " << axis.x() << "," << axis.y();
    const QPoint beside = Project(view, -0.9, 0.8, 0, w, h);
    ASSERT_TRUE(plot.valid(beside));
    EXPECT_TRUE(white(plot.pixelColor(beside))) << "beside the lobe, above the plane";

    // ---- a run stopped by the user leaves the results database and its file alone
    const std::string before = MainTest::ReadText(File(Results::DatabaseFileName));
    FMain->cdsDatasets->First();
    std::vector<std::string> stoppedLines;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FCompute, nullptr);
        // The run's first pump, at the start of the first viewing condition, takes the click.
        dialogs.OnProcessMessages = [&] { Click(FCompute->btnStop); };
        Click(FCompute->btnRun);
        dialogs.OnProcessMessages = nullptr;
        stoppedLines = Lines(FCompute->mProgress->Lines());
        Click(FCompute->btnClose);
    });
    Click(FMain->btnCompute);
    ASSERT_GE(stoppedLines.size(), 2u);
    EXPECT_EQ(stoppedLines[stoppedLines.size() - 2], "Interrupted by user's intervention");
    EXPECT_EQ(FResults->cdsResults->RecordCount(), 1);
    EXPECT_EQ(MainTest::ReadText(File(Results::DatabaseFileName)), before);
    EXPECT_FALSE(Global::BulkUpdate);
}

} // namespace
