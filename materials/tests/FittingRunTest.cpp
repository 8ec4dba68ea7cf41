// The fitting run window: a short fixed-seed fit of a record stored on request, the
// comparison with a stored solution, the best-values text, and the export of a fit into
// the materials database.
#include "materials/tests/FittingFixture.h"

#include "appkit/Global.h"
#include "controls/RzButton.h"
#include "controls/RzCmboBx.h"
#include "controls/RzDBChk.h"
#include "controls/RzDBEdit.h"
#include "controls/RzEdit.h"
#include "controls/RzRadGrp.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "materials/DHRIA.h"
#include "core/MT19937.h"
#include "materials/Compare.h"
#include "materials/FittingMonitor.h"
#include "materials/Materials.h"
#include "materials/tests/ChartProbe.h"
#include "materials/tests/WindowCheck.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/UserInput.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>

using namespace FittingTesting;

namespace {

// Makes a fit short and repeatable: a swarm of 8, at most 100 iterations and a fixed seed, on data
// computed from the model itself. The tests drive the run window by calls, clicks or keys. A fit
// blocks the call that starts it, so the answers to its dialogs, the message hook and the timers
// are all set up before Run is pressed.
class FittingRunTest : public FittingTest {
protected:
    // Initialised before the constructor body changes the global settings, so it holds the values
    // from before the test, and the destructor puts them back.
    PSO_BRDF::TFittingSettings saved = Global::FittingSettings;
    FittingRunTest()
    {
        Global::FittingSettings = PSO_BRDF::DefaultFittingSettings();
        Global::FittingSettings.SwarmSize = 8;
        Global::FittingSettings.MaxIterations = 100;
        // The generator is global and keeps its state from one test to the next, so each test
        // seeds it anew and does not depend on which tests ran before.
        Global::Generator().Seed(20240601u);
    }
    ~FittingRunTest() override { Global::FittingSettings = saved; }

    // Measured data made by the model itself at 30°: the fit has an exact answer.
    void AddModelRecord(const std::string &name)
    {
        // The braces zero the parameters, so one not assigned below counts as 0. The weights add
        // up to 1 (0.6 + 0 + 0.4), as the stored KD, KS and KG of a fit do.
        PSO_BRDF::TParams p{};
        p[PSO_BRDF::piKd] = 0.6L;
        p[PSO_BRDF::piRd] = 0.4L;
        p[PSO_BRDF::piKqs] = 0;
        p[PSO_BRDF::piRqs] = 0.8L;
        p[PSO_BRDF::piSigmaQs] = 0.005L;
        p[PSO_BRDF::piKg] = 0.4L;
        p[PSO_BRDF::piRg] = 0.5L;
        p[PSO_BRDF::piSigmaG] = 0.1L;
        TAngleRows a{30, {}};
        // From -80 to 80 in steps of 10 makes 160 / 10 + 1 = 17 rows, the count several tests
        // check for.
        for (int v = -80; v <= 80; v += 10)
            a.rows.push_back({double(v), double(PSO_BRDF::ModelValue(p, 30, v))});
        Add(name, {a});
    }

    // The run window, shown over the model record's measured data, set to three restarts.
    TFFittingMonitor *ShowRunWindowOnModel()
    {
        // The record has to exist before LoadMeasuredBRDF reads it, and the measured data has to
        // be loaded before a run is started on it.
        OpenEmpty();
        AddModelRecord("Model");
        form->LoadMeasuredBRDF();
        // Created with form as its owner. The tests that use the returned pointer do not delete
        // it.
        auto *monitor = new TFFittingMonitor(form);
        monitor->Show();
        monitor->seRestarts->SetValue(3);
        return monitor;
    }

    // The L2 objective recomputed from the rows the record holds.
    double StoredL2()
    {
        // A plain sum of squares, with no weights, mean or root: differences of 0.1 and -0.2 give
        // 0.01 + 0.04 = 0.05. The walk leaves the BRDF dataset at its end, so a caller that needs
        // a current row must move to one.
        double sum = 0;
        for (B().First(); !B().Eof(); B().Next()) {
            const double d = B().FieldByName("fBRDF")->AsFloat() - B().FieldByName("mBRDF")->AsFloat();
            sum += d * d;
        }
        return sum;
    }
};

// Follows one fit from the Run handler to the stored fields, then stores a second result by
// calling StoreFitResult directly, without the window.
TEST_F(FittingRunTest, ShortRunStoresItsBestIntoTheRecord)
{
    OpenEmpty();
    AddModelRecord("Model");
    form->LoadMeasuredBRDF();
    ASSERT_EQ(FittingMain::MeasuredBRDF.Count, 1);
    TFFittingMonitor monitor(form);
    EXPECT_EQ(monitor.rgMetric->ItemIndex(), 1) << "a record without a fit starts with L2";
    EXPECT_EQ(monitor.cbContraction->ItemIndex(), 2) << "0.0001 is the item 1e-4";
    EXPECT_FALSE(monitor.btnReplace->Enabled());
    monitor.seRestarts->SetValue(1);

    // btnRunClick returns only after the fit has ended and its question has been answered, so the
    // answer is queued first.
    dialogs.ExpectYesNo("Fitting is completed\rSave results in database?", Dialogs::mrYes);
    monitor.btnRunClick(nullptr);
    EXPECT_TRUE(dialogs.Done());
    ASSERT_TRUE(monitor.Run().HasResult);
    EXPECT_EQ(monitor.spProgress->Caption(), "Completed.");

    // A null ObjF is how a record without a fit is told from one with a fit, so this is checked
    // before the value is read.
    ASSERT_FALSE(M().FieldByName("ObjF")->IsNull());
    EXPECT_EQ(M().FieldByName("Metric")->AsInteger(), 1);
    EXPECT_EQ(M().FieldByName("NRestarts")->AsInteger(), 1);
    const double objf = M().FieldByName("ObjF")->AsFloat();
    // The data has an exact answer, so the objective can come close to zero, where a relative
    // tolerance alone would be too strict. For 0.001 the allowance is 1e-12 + 1e-12.
    EXPECT_NEAR(StoredL2(), objf, 1e-12 + 1e-9 * objf) << "the objective is the L2 of the stored rows";
    const double kd = M().FieldByName("KD")->AsFloat(), ks = M().FieldByName("KS")->AsFloat(),
                 kg = M().FieldByName("KG")->AsFloat();
    EXPECT_NEAR(kd + ks + kg, 1.0, 1e-12);
    EXPECT_NEAR(M().FieldByName("DHR_D")->AsFloat(), kd * M().FieldByName("RD")->AsFloat(), 1e-15);
    EXPECT_EQ(M().RecordCount(), 1) << "replacing adds no record";
    EXPECT_NE(M().FieldByName("Report")->AsString().find("=== Fitting Results ==="), std::string::npos);

    // Another run's result stored as a new record under a new name.
    Global::Generator().Seed(7u);
    // This part runs the swarm without the window. The settings are copied too, so the single
    // restart set below does not reach the global settings.
    PSO_BRDF::BRDFSet measured = FittingMain::MeasuredBRDF;
    auto run = std::make_unique<PSO_BRDF::TSwarmRun>();
    PSO_BRDF::TFittingSettings s = Global::FittingSettings;
    s.NRestarts = 1;
    PSO_BRDF::RunSwarm(s, measured, *run, Global::Generator());
    ASSERT_TRUE(run->HasResult);
    dialogs.ExpectInput("New Record Name", "Model, second fit");
    // The times are in days: 45000.6 - 45000.5 is 0.1 day, or 2.4 hours, which is the 02:24:00
    // given as the duration.
    FittingMain::TRunTimes times{45000.5, 45000.6, "02:24:00"};
    // True asks for a new record, so the name is prompted for and the record count goes from 1 to
    // 2. The new record is then the current one, which the checks below read.
    ASSERT_TRUE(form->StoreFitResult(true, *run, s, times));
    EXPECT_EQ(M().RecordCount(), 2);
    EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), "Model, second fit");
    EXPECT_EQ(M().FieldByName("FittingDuration")->AsString(), "02:24:00");
    // The run keeps its objective as a long double and the field is read as a double, so the value
    // is narrowed before the two are compared.
    EXPECT_DOUBLE_EQ(M().FieldByName("ObjF")->AsFloat(), double(run->BestObjective));
    EXPECT_EQ(B().RecordCount(), 17) << "the measured rows are copied";
    EXPECT_NEAR(StoredL2(), double(run->BestObjective), 1e-12 + 1e-9 * double(run->BestObjective));
}

// Stop ends the fit after its iteration, but Run stays off until the fit has returned and its
// result has been offered: a Run clicked meanwhile (the swarm lets messages through) starts no
// second fit on the same run, so one question follows and nothing is stored twice.
TEST_F(FittingRunTest, StopKeepsRunOffUntilTheFitHasReturned)
{
    TFFittingMonitor *monitor = ShowRunWindowOnModel();
    // Each flag starts at the opposite of what is expected below, so the test also fails if the
    // hook never gets as far as setting them.
    bool stopOnDuring = false, runOnAfterStop = true, closeOnAfterStop = true;
    int pumpsInFit = 0;
    dialogs.OnProcessMessages = [&] {
        // The counter goes up only while a fit is running, because the first condition ends the
        // test early otherwise. The rest of the hook runs once, on the second pump inside the fit;
        // pumps caused by its own clicks move the count past 2 and return here.
        if (!monitor->Fitting() || ++pumpsInFit != 2)
            return;
        stopOnDuring = monitor->btnStop->Enabled();
        QTest::mouseClick(monitor->btnStop->Host(), Qt::LeftButton);
        // Read while the fit is still on the call stack: Stop has been pressed, but btnRunClick
        // has not returned.
        runOnAfterStop = monitor->btnRun->Enabled();
        closeOnAfterStop = monitor->btnClose->Enabled();
        QTest::mouseClick(monitor->btnRun->Host(), Qt::LeftButton);
        // Even a call that reached the handler some other way starts nothing.
        monitor->btnRunClick(nullptr);
    };
    // Only one answer is queued, for the one fit that is allowed to run.
    dialogs.ExpectYesNo("Fitting is interrupted\rSave results in database?", Dialogs::mrNo);
    QTest::mouseClick(monitor->btnRun->Host(), Qt::LeftButton);
    // The hook refers to locals of this test, while dialogs belongs to the fixture and outlives
    // them, so it is cleared before the test ends.
    dialogs.OnProcessMessages = nullptr;
    EXPECT_TRUE(dialogs.Done()) << "one fit, one question";
    EXPECT_TRUE(stopOnDuring);
    EXPECT_FALSE(runOnAfterStop);
    EXPECT_FALSE(closeOnAfterStop);
    EXPECT_EQ(monitor->spProgress->Caption(), "Interrupted.");
    EXPECT_FALSE(monitor->Fitting());
    EXPECT_TRUE(monitor->btnRun->Enabled());
    EXPECT_TRUE(monitor->btnClose->Enabled());
    EXPECT_TRUE(monitor->btnCreateNew->Enabled());
    EXPECT_FALSE(monitor->btnStop->Enabled());
    EXPECT_TRUE(M().FieldByName("ObjF")->IsNull()) << "declined: nothing stored";
    EXPECT_NE(M().FieldByName("Report")->AsString().find("=== Fitting Results ==="), std::string::npos)
        << "the report is rebuilt all the same";
}

// The window's close box during a fit acts as Stop: the fit returns, its result is offered,
// and only then does the window go.
TEST_F(FittingRunTest, ClosingTheRunWindowDuringAFitStopsItFirst)
{
    TFFittingMonitor *monitor = ShowRunWindowOnModel();
    bool visibleAfterClose = false;
    dialogs.OnProcessMessages = [&] {
        if (dialogs.pumped == 2) {
            // The close request arrives from inside the fit. The window has to turn it down for
            // now, and the visibility read next shows that it did.
            monitor->Host()->close();
            visibleAfterClose = monitor->Visible();
        }
    };
    // Answered with Yes, unlike the Stop test, so this also shows that an interrupted fit can be
    // stored.
    dialogs.ExpectYesNo("Fitting is interrupted\rSave results in database?", Dialogs::mrYes);
    monitor->btnRun->Click();
    dialogs.OnProcessMessages = nullptr;
    EXPECT_TRUE(dialogs.Done());
    EXPECT_TRUE(visibleAfterClose) << "the fit ends before the window goes";
    EXPECT_FALSE(monitor->Visible());
    EXPECT_FALSE(M().FieldByName("ObjF")->IsNull()) << "the interrupted fit was stored as asked";
    // The request to stop does not stay raised after the fit it ended.
    EXPECT_FALSE(monitor->StopFitting);
}

// The log-scale box of the run window edits the record: closing the window by its Close
// button, its close box or Escape keeps the change, each the same way.
TEST_F(FittingRunTest, EveryWayOfClosingTheRunWindowPostsTheRecordsEdit)
{
    struct Way {
        const char *name;
        std::function<void(TFFittingMonitor &)> close;
    };
    const Way ways[] = {
        {"Close button", [](TFFittingMonitor &m) { UserInput::Click(*m.btnClose); }},
        {"close box", [](TFFittingMonitor &m) { m.Host()->window()->close(); }},
        {"Escape", [](TFFittingMonitor &m) { QTest::keyClick(m.Host()->window(), Qt::Key_Escape); }},
    };
    OpenEmpty();
    AddModelRecord("Model");
    form->LoadMeasuredBRDF();
    for (const Way &w : ways) {
        SCOPED_TRACE(w.name);
        // The three ways share one record and each click flips the box, so the value goes back and
        // forth from pass to pass. The check therefore compares with the value before the click,
        // not with a fixed one.
        const bool before = M().FieldByName("LogScale")->AsBoolean();
        auto *monitor = new TFFittingMonitor(form);
        ASSERT_TRUE(UserInput::ShowActive(*monitor));
        UserInput::Click(*monitor->dbcbLogBRDF);
        // The click only puts the record into edit state. Posting it is left to the closing of the
        // window, which is what the test is about.
        ASSERT_EQ(M().State(), DB::TDataSetState::dsEdit);
        w.close(*monitor);
        // Lets events that Qt has queued by the closing be handled before the window's state is
        // read.
        QCoreApplication::processEvents();
        EXPECT_FALSE(monitor->Visible());
        EXPECT_EQ(M().State(), DB::TDataSetState::dsBrowse);
        EXPECT_NE(M().FieldByName("LogScale")->AsBoolean(), before);
        // Deleted here so that the next pass starts with a window of its own.
        delete monitor;
    }
}

// The settings as a person types them: the counts typed into the boxes are the ones run.
TEST_F(FittingRunTest, TypedSettingsAreTheOnesRun)
{
    OpenEmpty();
    AddModelRecord("Model");
    form->LoadMeasuredBRDF();
    TFFittingMonitor monitor(form);
    ASSERT_TRUE(UserInput::ShowActive(monitor));
    UserInput::Click(*monitor.seRestarts, 10, monitor.seRestarts->Height() / 2);
    ASSERT_EQ(UserInput::FocusControl(), monitor.seRestarts);
    // Selects the old number first; without this the typed digit would be added to it.
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type("2");
    UserInput::Key(Qt::Key_Tab);
    EXPECT_EQ(monitor.seRestarts->Text(), "2");
    UserInput::Click(*monitor.seStagnation, 10, monitor.seStagnation->Height() / 2);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type("0.5");
    dialogs.ExpectYesNo("Fitting is completed\rSave results in database?", Dialogs::mrNo);
    // The stagnation length is not left by Tab. The click on Run is what leaves the box, so the
    // 0.5 just typed must be taken over before the fit reads its settings.
    UserInput::Click(*monitor.btnRun);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(monitor.Settings().NRestarts, 2);
    // 0.5 has an exact binary form, so it can be compared without a tolerance.
    EXPECT_EQ(monitor.Settings().StagnationLength, 0.5L);
}

// A newly made TSwarmRun has no result. StoreFitResult must return false both for the current
// record and for a new one, before it asks for a name, so no dialog is scripted here.
TEST_F(FittingRunTest, ARunWithoutResultIsNeverStored)
{
    OpenEmpty();
    AddModelRecord("Model");
    PSO_BRDF::TSwarmRun *empty = new PSO_BRDF::TSwarmRun();
    std::unique_ptr<PSO_BRDF::TSwarmRun> owner(empty);
    EXPECT_FALSE(form->StoreFitResult(false, *empty, Global::FittingSettings, {}));
    EXPECT_FALSE(form->StoreFitResult(true, *empty, Global::FittingSettings, {})) << "no name is asked";
    EXPECT_TRUE(M().FieldByName("ObjF")->IsNull());
    EXPECT_EQ(M().RecordCount(), 1);
}

// Add without angles stores only the material, so there is nothing to fit, and the handler answers
// with a message.
TEST_F(FittingRunTest, FitWithoutMeasuredDataIsRefused)
{
    OpenEmpty();
    Add("No angles");
    dialogs.ExpectMessage("No data for measured BRDF found");
    form->btnNewFitClick(nullptr);
    EXPECT_TRUE(dialogs.Done());
}

// Series 0 holds the 17 measured points of the single angle. The other series of both charts stay
// empty until the record has a fit.
TEST_F(FittingRunTest, RecordWithoutFitShowsOnlyTheMeasuredSeries)
{
    OpenEmpty();
    AddModelRecord("Measured only");
    form->Show();
    EXPECT_EQ(ChartProbe::SeriesPointsOf(*form->chBRDFs, 0).size(), 17u);
    for (int i = 1; i < 12; ++i)
        EXPECT_TRUE(ChartProbe::SeriesPointsOf(*form->chBRDFs, i).empty()) << i;
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(ChartProbe::SeriesPointsOf(*form->chResiduals, i).empty()) << i;
    EXPECT_EQ(ChartProbe::LeftAxisFormat(*form->chBRDFs), "0.0#####");

    // The record's logarithmic scale is applied with it.
    M().Edit();
    // Nothing is reloaded by hand after this: posting the record is enough to change the axis
    // format.
    M().FieldByName("LogScale")->SetAsBoolean(true);
    M().Post();
    EXPECT_EQ(ChartProbe::LeftAxisFormat(*form->chBRDFs), "00e-0");
}

// StatusText is called without a window, so no fixture is needed. An equal objective still counts
// as better (0.5 against 0.5), and only a smaller stored one, such as 0.4, means no improvement.
// Different metrics are reported before any comparison, so a stored 0.1 is not held against the
// new 0.5. Without a stored fit the text is empty.
TEST(CompareStatus, TableOfCases)
{
    struct {
        bool stored;
        int storedMetric;
        double storedObjF;
        int newMetric;
        long double newObjF;
        const char *status;
    } cases[] = {
        {false, 1, 0, 1, 1, ""},
        {true, 1, 0.5, 1, 0.5L, "The better solution is found"},
        {true, 1, 0.4, 1, 0.5L, "No fitting improvement was obtained"},
        {true, 1, 0.6, 1, 0.5L, "The better solution is found"},
        {true, 0, 0.1, 1, 0.5L, "Solutions were obtained for different metrics"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TFCompare::StatusText(c.stored, c.storedMetric, c.storedObjF, c.newMetric, c.newObjF), c.status)
            << c.storedObjF;
}

TEST_F(FittingRunTest, BestValuesTextLeavesOutAZeroComponent)
{
    auto run = std::make_unique<PSO_BRDF::TSwarmRun>();
    // A run built by hand with one saved particle, which BestSavedParticle picks by its index.
    run->SavedSwarm.resize(1);
    run->BestSavedParticle = 0;
    run->BestObjective = 0.25L;
    PSO_BRDF::TParams &p = run->SavedSwarm[0].Position;
    // The raw weights add up to 2, and the text shows them divided by that sum: K_d and K_g are 1
    // / 2 = 0.5, and DHR_d is 0.5 * 0.5 = 0.25. With a zero weight the K_qs line stays, but the
    // lines of its other parameters are left out.
    p[PSO_BRDF::piKd] = 1;
    p[PSO_BRDF::piRd] = 0.5L;
    p[PSO_BRDF::piKqs] = 0;
    p[PSO_BRDF::piKg] = 1;
    p[PSO_BRDF::piRg] = 0.25L;
    p[PSO_BRDF::piSigmaG] = 0.125L;
    EXPECT_EQ(TFFittingMonitor::BestParticleText(*run),
              "Objective Function = 0.25\r\nK_d = 0.5\r\nR_d = 0.5\r\nDHR_d = 0.25\r\n\r\nK_qs = 0\r\n"
              "K_g = 0.5\r\nR_g = 0.25\r\nSigma_g = 0.125");
}

TEST_F(FittingRunTest, ComparisonWindowCreatesANewRecord)
{
    OpenEmpty();
    AddModelRecord("Model");
    // An objective of 1e9 is far worse than a fit of this data reaches, so the new solution is
    // sure to be the better one.
    SetFit(1, 0, 0, 1e9);
    form->LoadMeasuredBRDF();
    TFFittingMonitor monitor(form);
    monitor.seRestarts->SetValue(1);
    // The record holds a fit: the run opens the comparison, answered here by a timer.
    bool compared = false;
    // Queued before the run, since btnRunClick does not return until the comparison is answered;
    // the timer fires once events are handled there. A failed assertion leaves only the lambda, so
    // compared is checked after the run as well.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FCompare, nullptr);
        EXPECT_EQ(FCompare->Status(), "The better solution is found");
        EXPECT_EQ(FCompare->Caption(), "VELMORA: Compare Solutions");
        compared = true;
        FCompare->btnCreateNew->Click();
    });
    dialogs.ExpectInput("New Record Name", "Model 2");
    monitor.btnRunClick(nullptr);
    EXPECT_TRUE(compared);
    EXPECT_EQ(M().RecordCount(), 2);
    // The new record is the current one after the run, so the old one has to be looked up before
    // its fit is read.
    ASSERT_TRUE(M().Locate("MaterialName", {std::string("Model")}));
    EXPECT_DOUBLE_EQ(M().FieldByName("ObjF")->AsFloat(), 1e9) << "the old record keeps its fit";
}

// The run window and the comparison as a user sees them: their parts whole, the record
// named at the top, one legend entry per angle before the fit and two after, the fit drawn over the measured points,
// both solutions in the same rows, and Compute DHR handing the new solution to the table.
TEST_F(FittingRunTest, RunAndCompareWindowsShowTheirPartsAndComputeTheDHR)
{
    OpenEmpty();
    AddModelRecord("Model");
    SetFit(1, 0, 0, 1e9);
    form->LoadMeasuredBRDF();
    TFFittingMonitor monitor(form);
    monitor.Show();
    monitor.RenderImage();
    EXPECT_EQ(monitor.dbeMaterialName->Text(), "Model");
    EXPECT_EQ(monitor.gbRestart->Caption(), "Restart Criteria");
    EXPECT_EQ(monitor.dbcbLogBRDF->Caption(), "Logarithmic BRDF Scale");
    EXPECT_EQ(ChartProbe::LegendTitle(*monitor.chFit), "Incidence Angle");
    EXPECT_EQ(ChartProbe::LegendItemCount(*monitor.chFit), 1) << "one incidence angle, not one entry per point";
    // The record already holds a fit, but the button waits for a result of this window's own run.
    EXPECT_FALSE(monitor.btnComputeDHR->Enabled());
    WindowCheck::ExpectPageShownWhole(monitor, {monitor.spClock, monitor.spProgress, monitor.edFittingStartDT,
                                                monitor.dbeDateTime, monitor.btnComputeDHR});
    // The status bar is the window's lowest part.
    EXPECT_EQ(monitor.spProgress->Host()->mapTo(monitor.Host(), QPoint(0, 0)).y() + monitor.spProgress->Height(),
              monitor.ClientHeight());

    monitor.seRestarts->SetValue(1);
    // Filled inside the timer while the comparison is open and checked after the run has returned.
    std::vector<std::string> oldRows, newRows;
    MaterialRecord tabulated;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FCompare, nullptr);
        FCompare->RenderImage();
        WindowCheck::ExpectPageShownWhole(*FCompare, {FCompare->gbOld, FCompare->gbNew, FCompare->btnComputeDHR,
                                                      FCompare->spClock});
        for (int i = 0; i < Compare::RowCount; ++i) {
            oldRows.push_back(FCompare->edOld[std::size_t(i)]->Text());
            newRows.push_back(FCompare->edNew[std::size_t(i)]->Text());
        }
        const QImage shot = FCompare->RenderImage();
        EXPECT_TRUE(shot.save(QString::fromStdString(ScratchFiles::Kept("screenshots/fitting-compare.png"))));
        WindowCheck::ExpectTextDrawn(shot, FCompare->edOld[0]);
        WindowCheck::ExpectTextDrawn(shot, FCompare->edNew[0]);
        // The table opened by Compute DHR holds up the click that opens it, so its closing is
        // queued before the click. The model is copied out first, then the table is closed.
        QTimer::singleShot(0, [&] {
            auto *table = dynamic_cast<TFDHRIA *>(FCompare->FindComponent("FDHRIA"));
            ASSERT_NE(table, nullptr);
            tabulated = Global::CurrentModel;
            table->Close();
        });
        QTest::mouseClick(FCompare->btnComputeDHR->Host(), Qt::LeftButton);
        // Ends the comparison and lets btnRunClick return.
        FCompare->btnDismiss->Click();
    });
    monitor.btnRunClick(nullptr);
    // Stops the test if the timer never got as far as reading the rows, since the checks below
    // index into them.
    ASSERT_EQ(oldRows.size(), std::size_t(Compare::RowCount));
    EXPECT_EQ(oldRows[0], "L2");
    EXPECT_EQ(newRows[0], "L2");
    EXPECT_EQ(oldRows[1], "1000000000.000000000000");
    EXPECT_EQ(oldRows[2], "1.000000000000");
    // The point and twelve decimals make 13 characters, so the point stands 13 from the end. In
    // the old value, 23 characters long, that is index 10.
    EXPECT_EQ(newRows[1].find('.'), newRows[1].size() - 13) << newRows[1] << ": twelve decimals as the old";
    // The table got the new solution's monochromatic model of this record.
    EXPECT_EQ(tabulated.Name, "Model");
    // A count of 0 marks a model without spectral rows, whose values are at index 0.
    EXPECT_EQ(tabulated.Count, 0);
    const PSO_BRDF::TParams &p = monitor.Run().BestParams();
    EXPECT_EQ(tabulated.Rd[0], p[PSO_BRDF::piRd]);
    EXPECT_NEAR(double(tabulated.Kd + tabulated.Kqs + tabulated.Kg), 1.0, 1e-15);

    EXPECT_TRUE(monitor.btnComputeDHR->Enabled());
    EXPECT_EQ(ChartProbe::ChartTitle(*monitor.chFit).substr(0, 7), "Model; ");
    const QImage image = monitor.RenderImage();
    EXPECT_EQ(ChartProbe::LegendItemCount(*monitor.chFit), 2) << "the angle's measured symbols and fitted line";
    EXPECT_TRUE(image.save(QString::fromStdString(ScratchFiles::Kept("screenshots/fitting-run.png"))));
    // Measured symbols and the fitted line of the one angle, both blue, at their points.
    for (int i : {0, 8, 16}) {
        // Series 0 holds the measured points of the first angle and series 6 its fitted line.
        // Points 0, 8 and 16 are the first, middle and last of 17, at viewing angles -80, 0 and
        // 80.
        EXPECT_TRUE(WindowCheck::SeriesDrawnAt(image, ChartProbe::PointInWindow(*monitor.chFit, 0, i),
                                               QColor(0, 0, 255)))
            << "measured point " << i;
        EXPECT_TRUE(WindowCheck::SeriesDrawnAt(image, ChartProbe::PointInWindow(*monitor.chFit, 6, i),
                                               QColor(0, 0, 255)))
            << "fitted point " << i;
    }

    // The run window's own Compute DHR tabulates the same solution.
    Global::CurrentWavelengthIndex = 5;
    MaterialRecord fromRun;
    // Here the table is looked up among the run window's components, not those of the comparison.
    QTimer::singleShot(0, [&] {
        auto *table = dynamic_cast<TFDHRIA *>(monitor.FindComponent("FDHRIA"));
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(table->Modal());
        fromRun = Global::CurrentModel;
        table->Close();
    });
    QTest::mouseClick(monitor.btnComputeDHR->Host(), Qt::LeftButton);
    EXPECT_EQ(fromRun.Name, "Model");
    // Set to 5 before the click, the index must be back at 0, the only place where a model without
    // spectral rows has its values.
    EXPECT_EQ(Global::CurrentWavelengthIndex, 0);
    EXPECT_EQ(fromRun.Rd[0], p[PSO_BRDF::piRd]);
    EXPECT_EQ(fromRun.Kd, tabulated.Kd);
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(FittingRunTest, ExportToMaterialsMakesAMaterialWithTheSpectralRows)
{
    dialogs.ExpectMessage("File velmoramat.dbs not found.\rEmpty database will be created.");
    // Built before the fitting window because the export writes into it. The message about its
    // missing database is queued first, and the check in Open covers that message too.
    FMaterials = new TFMaterials(app.get());
    OpenEmpty();
    Add("Fit");
    SetFit(0.6, 0.3, 0.1);
    M().Edit();
    // A carriage return separates the remark's lines, so this becomes two entries in Remarks,
    // counted from 0.
    M().FieldByName("Rem")->SetAsString("line one\rline two");
    M().Post();
    for (double wl : {0.5, 1.0}) {
        S().Append();
        S().FieldByName("WL")->SetAsFloat(wl);
        S().FieldByName("SDHR")->SetAsFloat(0.5);
        S().FieldByName("RD")->SetAsFloat(wl / 4);
        S().FieldByName("RS")->SetAsFloat(0.75);
        S().FieldByName("RG")->SetAsFloat(0.5);
        S().Post();
    }
    dialogs.ExpectInput("Enter Material New Name", "Exported");
    form->btnExportClick(nullptr);
    EXPECT_TRUE(dialogs.Done());
    MaterialRecord rec;
    std::string error;
    // Packs the materials window's current record, which after the export is the new one.
    ASSERT_TRUE(FMaterials->PackMaterialRecord(rec, error)) << error;
    EXPECT_EQ(rec.Name, "Exported");
    EXPECT_DOUBLE_EQ(double(rec.Kd), 0.6);
    EXPECT_DOUBLE_EQ(double(rec.SigmaG), 0.2);
    ASSERT_EQ(rec.Count, 2);
    // Spectral values start at index 1: the row at 0.5 gives Rd[1] = 0.125 and the row at 1.0
    // gives Rd[2] = 0.25.
    EXPECT_DOUBLE_EQ(double(rec.Rd[2]), 0.25);
    // The spectral row's RS of 0.75 arrives here, not the 0.9 that SetFit stored in the material
    // record.
    EXPECT_DOUBLE_EQ(double(rec.Rqs[1]), 0.75);
    ASSERT_EQ(rec.RemarkCount, 2);
    EXPECT_EQ(rec.Remarks[1], "line two");

    // A blank name is refused.
    dialogs.ExpectInput("Enter Material New Name", "  ");
    // Two spaces count as blank, so the name is refused after it has been entered.
    dialogs.ExpectMessage("Material Name cannot be blanck");
    form->btnExportClick(nullptr);
    // The window was created with app as its owner, and the fixture's destructor does not clear
    // this global as it does FFittingMain.
    FMaterials = nullptr;
}

TEST_F(FittingRunTest, WindowWithAFitLoaded)
{
    OpenEmpty();
    AddModelRecord("Oxidised Inconel 600");
    form->LoadMeasuredBRDF();
    TFFittingMonitor monitor(form);
    monitor.seRestarts->SetValue(1);
    dialogs.ExpectYesNo("Fitting is completed\rSave results in database?", Dialogs::mrYes);
    monitor.btnRunClick(nullptr);
    // The residuals shown are the stored fitted minus measured values.
    const ChartProbe::TPoints residuals =
        ChartProbe::SeriesPointsOf(*monitor.chResiduals, 0);
    ASSERT_EQ(residuals.size(), 17u);
    std::size_t i = 0;
    // The index and the dataset advance together, so the chart's points must be in the same order
    // as the stored rows.
    for (B().First(); !B().Eof(); B().Next(), ++i) {
        EXPECT_DOUBLE_EQ(residuals[i].first, B().FieldByName("ViewingAngle")->AsFloat());
        EXPECT_NEAR(residuals[i].second, B().FieldByName("fBRDF")->AsFloat() - B().FieldByName("mBRDF")->AsFloat(),
                    1e-15);
    }
    const QImage shot = monitor.RenderImage();
    EXPECT_TRUE(shot.save(QString::fromStdString(ScratchFiles::Kept("screenshots/fitting-monitor.png"))));
    WindowCheck::ExpectEverySeriesDrawn(shot, *monitor.chResiduals);
    // Compared before the main window is shown: storing the fit has already updated its chart.
    EXPECT_EQ(ChartProbe::SeriesPointsOf(*form->chResiduals, 0), residuals) << "the window shows the same residuals";
    form->Show();
    const QImage img = form->RenderImage();
    EXPECT_EQ(img.width(), form->Width());
    EXPECT_TRUE(img.save(QString::fromStdString(ScratchFiles::Kept("screenshots/fitting-window.png"))));
    WindowCheck::ExpectEverySeriesDrawn(img, *form->chBRDFs);
}

} // namespace
