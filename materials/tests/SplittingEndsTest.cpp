// How a spectral DHR splitting of the model builder ends when it cannot go through: a first
// row the model cannot split is told once it is known, without the other rows' work; a stop
// that reaches a row's integration ends the run as "Interrupted."; and the 3D plot of a row
// the run left without results says why there is nothing to plot instead of showing nothing.
#include "materials/ModelBuilder.h"
#include "materials/Plot3D.h"
#include "materials/SplittingRun.h"

#include "appkit/ComputationSettings.h"
#include "appkit/Global.h"
#include "controls/RzButton.h"
#include "controls/RzEdit.h"
#include "controls/RzPrgres.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"
#include "core/DHR_WGMD.h"
#include "materials/tests/MaterialsFixture.h"
#include "platform/tests/UserInput.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace SplittingEndsTesting {

class SplittingEnds : public ::testing::Test {
protected:
    MaterialsTesting::TTempFolder temp;
    TScriptedDialogs dialogs;
    std::unique_ptr<TApplication> app = std::make_unique<TApplication>();
    int threads = Global::ComputationThreads();
    TFModelBuilder *form = nullptr;

    SplittingEnds()
    {
        Global::SetFolders(temp.path.string());
        // Rows side by side, as on a computer of several cores.
        Global::SetComputationThreads(4);
        form = new TFModelBuilder(app.get());
    }
    ~SplittingEnds() override
    {
        app.reset();
        Global::SetComputationThreads(threads);
    }

    // Six wavelengths of a measured DHR at the incidence angle given.
    void SixRows(const char *IA0)
    {
        std::vector<ModelBuilder::TSplitRow> rows;
        for (int i = 0; i < 6; ++i)
            rows.push_back({0.5L + 0.5L * i, 0.3L});
        form->SetRows(rows);
        form->edIA0->SetText(IA0);
    }
    bool AnyComputed()
    {
        for (const auto &r : form->Rows())
            if (r.Computed)
                return true;
        return false;
    }
};

// When, during the first row's work, the user's click on Stop comes.
enum class TStopMoment {
    // While the row's integrations run: the row waits until the click has been handled.
    WhileTheRowComputes,
    // The same from the keyboard: Compute pressed with Space, then Space again.
    KeyWhileTheRowComputes,
    // Once the row has failed on its worker, before the window has the failure: the click
    // waits among the window's messages as the result comes in.
    AsTheRowsFailureComesIn,
};

struct TStopCase {
    const char *name;
    TStopMoment moment;
};

const TStopCase kStopCases[] = {
    {"WhileTheRowComputes", TStopMoment::WhileTheRowComputes},
    {"KeyWhileTheRowComputes", TStopMoment::KeyWhileTheRowComputes},
    {"AsTheRowsFailureComesIn", TStopMoment::AsTheRowsFailureComesIn},
};

class StopOnAFailingFirstRow : public SplittingEnds, public ::testing::WithParamInterface<TStopCase> {
protected:
    // A person's click on a button, sent to the window where the button shows.
    static void ClickOn(TControl *Button)
    {
        QWidget *button = Button->Host();
        QTest::mouseClick(UserInput::WindowOf(*button), Qt::LeftButton, Qt::NoModifier,
                          UserInput::InWindow(*button, button->rect().center()));
    }
};

} // namespace SplittingEndsTesting

using SplittingEndsTesting::SplittingEnds;
using SplittingEndsTesting::StopOnAFailingFirstRow;
using SplittingEndsTesting::TStopMoment;

// At 85° the default model reaches no quasi-specular partial reflectance for the first
// wavelength: the run says so, with that wavelength, and computes no further row.
TEST_F(SplittingEnds, FirstRowTheModelCannotSplitIsToldWithoutComputingTheOthers)
{
    SixRows("85");
    std::atomic<int> calls{0}, others{0};
    const TFModelBuilder::TRowSplitter split = form->RowSplitter;
    form->RowSplitter = [&](const MaterialRecord &Model, const ModelBuilder::TShares &Shares, long double IA0,
                            ModelBuilder::TSplitRow &Row, std::string &ErrorText, Global::SolveWarnings &Warnings,
                            DHR_WGMD::CubatureWorkStore *Store) {
        ++calls;
        if (Row.WL != 0.5L)
            ++others;
        return split(Model, Shares, IA0, Row, ErrorText, Warnings, Store);
    };
    dialogs.ExpectMessage("Wavelength =     0.5000 \xC2\xB5m\rPartial Reflectance for Specular Component cannot be "
                          "found within [0, 1] range\rThe 3C model could be inapplicable to entire spectral range "
                          "chosen");
    form->btnCompute->Click();
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(form->spState->Caption(), "Failed.");
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(others.load(), 0) << "rows computed beside the first";
    EXPECT_FALSE(AnyComputed());
    EXPECT_EQ(form->pbSplitting->Percent(), 0);
    EXPECT_TRUE(form->btnCompute->Enabled());
    EXPECT_FALSE(form->btnStop->Enabled());
}

// A stop that comes while a row's root finder integrates (after a few questions of the
// integration, some 16384 evaluations apart) ends the run at once as "Interrupted.", without
// a box, and leaves the table as it was; a second run then goes through.
TEST_F(SplittingEnds, StopReachingARowsIntegrationEndsTheRunAsInterrupted)
{
    SixRows("85");
    std::atomic<int> questions{0};
    const TFModelBuilder::TRowSplitter split = form->RowSplitter;
    form->RowSplitter = [&](const MaterialRecord &Model, const ModelBuilder::TShares &Shares, long double IA0,
                            ModelBuilder::TSplitRow &Row, std::string &ErrorText, Global::SolveWarnings &Warnings,
                            DHR_WGMD::CubatureWorkStore *Store) {
        Store->SetStopQuery([&questions] { return ++questions > 3; });
        return split(Model, Shares, IA0, Row, ErrorText, Warnings, Store);
    };
    form->btnCompute->Click();
    EXPECT_EQ(dialogs.Log().size(), 0u) << "an interrupted run shows no box";
    EXPECT_EQ(form->spState->Caption(), "Interrupted.");
    EXPECT_EQ(questions.load(), 4) << "the integration stopped at the first question answered yes";
    EXPECT_FALSE(AnyComputed());
    EXPECT_EQ(form->pbSplitting->Percent(), 0);
    EXPECT_TRUE(form->btnCompute->Enabled());
    EXPECT_FALSE(form->btnStop->Enabled());

    // At normal incidence, without the stop, every row is split.
    form->RowSplitter = split;
    form->edIA0->SetText("0");
    form->btnCompute->Click();
    EXPECT_EQ(form->spState->Caption(), "Done.");
    for (const auto &r : form->Rows())
        EXPECT_TRUE(r.Computed) << r.WL;
}

// After a run that failed, the 3D plot of the current row says why there is nothing to plot
// (as Save Table says it of the same row) and does not open; once computed, it opens.
TEST_F(SplittingEnds, Plot3DOfARowWithoutResultsSaysSoAndDoesNotOpen)
{
    // Diffuse only, with a partial reflectance of 0: the model reflects nothing, and the run
    // fails before its first row.
    ModelBuilder::ModelBuilderUpdating = true;
    form->edKD->SetValue(1);
    form->edKS->SetValue(0);
    form->edKG->SetValue(0);
    form->edRD->SetValue(0);
    ModelBuilder::ModelBuilderUpdating = false;
    SixRows("0");
    dialogs.ExpectMessage("DHR = 0 for the incidence angle of  0.0000\xC2\xB0");
    form->btnCompute->Click();
    EXPECT_EQ(form->spState->Caption(), "Failed.");

    FPlot3D = app->CreateForm<TFPlot3D>();
    int shown = 0;
    FPlot3D->OnShow = [&](TObject *) {
        ++shown;
        FPlot3D->SetModalResult(Dialogs::mrOk);
    };
    dialogs.ExpectMessage("No calculation results found");
    form->btnPlot3D->Click();
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(shown, 0);

    ModelBuilder::ModelBuilderUpdating = true;
    form->edRD->SetValue(0.5L);
    ModelBuilder::ModelBuilderUpdating = false;
    form->btnCompute->Click();
    EXPECT_EQ(form->spState->Caption(), "Done.");
    form->btnPlot3D->Click();
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(shown, 1);
    FPlot3D = nullptr;
}

// At 85° the first row cannot be split. Stop clicked on the window before that failure is
// shown ends the run as "Interrupted.", without the failure's box, whether the click comes
// while the row's integrations run or only as the row's failure reaches the window (the
// click then still waits among the window's messages, and the box shown first swallowed
// it: "Failed." came although Stop had been pressed). From the keyboard, Compute pressed
// with Space hands the focus to Stop, so that Space again stops the run (the focus went
// to the page's tab, and the run went on to its failure); Compute has it back at the end.
TEST_P(StopOnAFailingFirstRow, IsInterruptedWithoutTheFailure)
{
    const TStopMoment moment = GetParam().moment;
    const bool byKey = moment == TStopMoment::KeyWhileTheRowComputes;
    SixRows("85");
    ASSERT_TRUE(UserInput::ShowActive(*form));
    form->pcMain->SetActivePage(form->tsSplitting);
    QCoreApplication::processEvents();

    std::mutex mutex;
    std::condition_variable changed;
    bool atRow = false, clickWaiting = false, clicked = false;
    int rows = 0;
    bool rowOk = true;
    std::string rowError;
    const TFModelBuilder::TRowSplitter split = form->RowSplitter;
    form->RowSplitter = [&](const MaterialRecord &Model, const ModelBuilder::TShares &Shares, long double IA0,
                            ModelBuilder::TSplitRow &Row, std::string &ErrorText, Global::SolveWarnings &Warnings,
                            DHR_WGMD::CubatureWorkStore *Store) {
        std::unique_lock<std::mutex> lock(mutex);
        ++rows;
        if (moment != TStopMoment::AsTheRowsFailureComesIn) {
            atRow = true;
            changed.wait(lock, [&] { return clicked; });
        }
        lock.unlock();
        const bool ok = split(Model, Shares, IA0, Row, ErrorText, Warnings, Store);
        lock.lock();
        if (moment == TStopMoment::AsTheRowsFailureComesIn) {
            rowOk = ok;
            rowError = ErrorText;
            clickWaiting = true;
        }
        return ok;
    };
    // The window's message pump: a click that has come is handled there.
    dialogs.OnProcessMessages = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (clicked || !(atRow || clickWaiting))
            return;
        lock.unlock();
        if (byKey)
            UserInput::Key(Qt::Key_Space);
        else
            ClickOn(form->btnStop);
        lock.lock();
        clicked = true;
        changed.notify_all();
    };
    if (byKey) {
        form->btnCompute->SetFocus();
        UserInput::Key(Qt::Key_Space);
    } else {
        ClickOn(form->btnCompute);
    }
    dialogs.OnProcessMessages = nullptr;

    EXPECT_TRUE(clicked) << "Stop was clicked during the run";
    EXPECT_EQ(dialogs.Log().size(), 0u) << "an interrupted run shows no box";
    EXPECT_EQ(form->spState->Caption(), "Interrupted.");
    EXPECT_EQ(rows, 1);
    if (moment == TStopMoment::AsTheRowsFailureComesIn) {
        EXPECT_FALSE(rowOk) << "the row had failed on its worker";
        EXPECT_NE(rowError.find("Partial Reflectance for Specular Component cannot be found"), std::string::npos)
            << rowError;
    }
    EXPECT_FALSE(AnyComputed());
    EXPECT_EQ(form->pbSplitting->Percent(), 0);
    EXPECT_TRUE(form->btnCompute->Enabled());
    EXPECT_FALSE(form->btnStop->Enabled());
    if (byKey) {
        EXPECT_EQ(UserInput::FocusControl(), form->btnCompute) << "the focus is back on Compute";
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, StopOnAFailingFirstRow, ::testing::ValuesIn(SplittingEndsTesting::kStopCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The splitting's run hands a result over only after the window's messages have run: a
// Stop pressed before the result came wins over it, even when the result is a failure
// that would end the run (both windows' splittings end this way).
TEST(SplittingRunStop, StopWaitingAmongTheMessagesWinsOverAResultThatCameAfterIt)
{
    std::atomic<bool> clickWaiting{false};
    bool stopped = false;
    std::vector<std::size_t> delivered;
    const bool all = SplittingRun::Run<bool>(
        3, 2,
        [&](std::size_t i, DHR_WGMD::CubatureWorkStore &) {
            // The first result fails; the click on Stop came just before it.
            if (i == 0)
                clickWaiting = true;
            return i != 0;
        },
        [&](std::size_t i, bool &) {
            delivered.push_back(i);
            return false;
        },
        [&] {
            stopped = stopped || clickWaiting;
            return !stopped;
        });
    EXPECT_FALSE(all);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(delivered.empty()) << "the failure was handed over before the Stop that came first";
}
