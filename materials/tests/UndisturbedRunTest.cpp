// Runs that nothing can disturb: while a splitting or a DHR table is being computed, the
// controls that could change its input or the place its results go to are off, and what a
// user does through them meanwhile (sent as real mouse and key events from inside the
// run's message pumping) changes nothing. Stop, an error or the end turn them on again;
// closing the window during a run stops it first.
#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "controls/RzButton.h"
#include "controls/RzCmboBx.h"
#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "controls/RzDBNav.h"
#include "controls/RzEdit.h"
#include "controls/RzPrgres.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "controls/RzPanel.h"
#include "materials/DHRWL.h"
#include "materials/ModelBuilder.h"
#include "materials/tests/FittingFixture.h"

#include <QTest>

#include <map>

using namespace MaterialsTesting;

namespace {

// The enabled state of each control, by name, to compare before, during and after a run.
std::map<std::string, bool> EnabledStates(const std::vector<TControl *> &Controls)
{
    std::map<std::string, bool> states;
    for (TControl *c : Controls)
        states[c->Name()] = c->Enabled();
    return states;
}

std::map<std::string, bool> AllOff(const std::vector<TControl *> &Controls)
{
    std::map<std::string, bool> states;
    for (TControl *c : Controls)
        states[c->Name()] = false;
    return states;
}

void Click(TControl *c) { QTest::mouseClick(c->Host(), Qt::LeftButton); }

class UndisturbedRunTest : public ::testing::Test {
protected:
    TTempFolder temp;
    TScriptedDialogs dialogs;
    std::unique_ptr<TApplication> app = std::make_unique<TApplication>();
    UndisturbedRunTest() { Global::SetFolders(temp.path.string()); }
    ~UndisturbedRunTest() override
    {
        app.reset();
        ModelBuilder::ModelBuilderUpdating = false;
    }
};

TEST_F(UndisturbedRunTest, TableAgainstIncidenceAngleIgnoresASecondRunAndTypedAngles)
{
    Global::CurrentModel = PaintModel(0);
    Global::CurrentWavelengthIndex = 0;
    auto *form = new TFDHRIA(app.get());
    form->Show();
    form->edNumber->SetValue(4);
    form->cbPrecision->SetItemIndex(0);
    const std::vector<TControl *> inputs = {form->btnRun,      form->btnClose,    form->edMin,
                                            form->edMax,       form->edNumber,    form->cbPrecision,
                                            form->Table.Grid, form->Table.Navigator};
    const auto before = EnabledStates(inputs);
    std::map<std::string, bool> during;
    bool stopOn = false;
    dialogs.OnProcessMessages = [&] {
        if (dialogs.pumped != 1)
            return;
        during = EnabledStates(inputs);
        stopOn = form->btnStop->Enabled();
        Click(form->btnRun);
        QTest::keyClicks(form->edNumber->Host(), "9");
        QTest::keyClicks(form->edMax->Host(), "1");
        Click(form->Table.Navigator->Button(RzDBNav::nbFirst));
    };
    form->btnRun->Click();
    dialogs.OnProcessMessages = nullptr;
    EXPECT_EQ(during, AllOff(inputs));
    EXPECT_TRUE(stopOn);
    EXPECT_EQ(form->spClock->Format(), Global::DateTimeFormat);
    // One run of four angles from 0 to 90, nothing asked, nothing retyped.
    ASSERT_EQ(form->Rows().size(), 4u);
    EXPECT_EQ(form->Rows()[1].X, 30.0L);
    EXPECT_EQ(form->Table.Position->SimpleCaption(), "Record 4 of 4");
    EXPECT_EQ(form->edNumber->GetIntegerValue(), 4);
    EXPECT_EQ(form->spState->Caption(), "Done.");
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(EnabledStates(inputs), before);
    EXPECT_FALSE(form->btnStop->Enabled());
    EXPECT_TRUE(form->btnSave->Enabled());
}

// The window's close box during a run stops it after the current angle; the window closes
// once the run has ended, with the angles computed so far.
TEST_F(UndisturbedRunTest, ClosingTheTableWindowDuringARunStopsItFirst)
{
    Global::CurrentModel = PaintModel(0);
    Global::CurrentWavelengthIndex = 0;
    auto *form = new TFDHRIA(app.get());
    form->Show();
    form->edNumber->SetValue(5);
    form->cbPrecision->SetItemIndex(0);
    bool visibleAfterClose = false;
    int closes = 0;
    form->OnClose = [&](TObject *, TCloseAction &) { ++closes; };
    bool closed = false;
    dialogs.OnProcessMessages = [&] {
        if (!closed && form->Rows().size() == 2) {
            closed = true;
            form->Host()->close();
            visibleAfterClose = form->Visible();
        }
    };
    form->btnRun->Click();
    dialogs.OnProcessMessages = nullptr;
    EXPECT_TRUE(visibleAfterClose) << "the run ends before the window goes";
    EXPECT_EQ(form->Rows().size(), 2u);
    EXPECT_EQ(form->spState->Caption(), "Calculations interrupted by user's intervention");
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(DHRIA::StopDHRIA);
}

TEST_F(UndisturbedRunTest, TableAgainstWavelengthKeepsItsAngleAndStopTurnsTheControlsBackOn)
{
    Global::CurrentModel = PaintModel(4);
    DHRWL::DHRWLIncidenceAngle = 20;
    auto *form = new TFDHRWL(app.get());
    form->Show();
    form->cbRelErr->SetItemIndex(0);
    const std::vector<TControl *> inputs = {form->btnRun, form->btnClose,   form->btnSave,
                                            form->edIA,   form->cbRelErr,   form->Table.Grid,
                                            form->Table.Navigator};
    std::map<std::string, bool> during;
    dialogs.OnProcessMessages = [&] {
        if (dialogs.pumped == 1) {
            during = EnabledStates(inputs);
            QTest::keyClicks(form->edIA->Host(), "5");
            Click(form->btnRun);
        } else if (form->Rows().size() == 2) {
            Click(form->btnStop);
        }
    };
    form->btnRun->Click();
    dialogs.OnProcessMessages = nullptr;
    EXPECT_EQ(during, AllOff(inputs));
    ASSERT_EQ(form->Rows().size(), 2u);
    EXPECT_EQ(form->edIA->Value(), 20.0L);
    EXPECT_EQ(form->spClock->Format(), Global::DateTimeFormat);
    EXPECT_EQ(form->spState->Caption(), "Calculations interrupted by user's intervention");
    for (TControl *c : inputs)
        EXPECT_TRUE(c->Enabled()) << c->Name();
    EXPECT_FALSE(form->btnStop->Enabled());
    EXPECT_TRUE(dialogs.Done());
}

// Typing a model, loading or erasing the table during a splitting reach neither the run
// nor the table; after an error the controls are on again.
TEST_F(UndisturbedRunTest, ModelBuilderSplittingKeepsItsModelAndTable)
{
    auto *form = new TFModelBuilder(app.get());
    form->Show();
    ModelBuilder::ModelBuilderUpdating = true;
    form->edKD->SetValue(1);
    form->edKS->SetValue(0);
    form->edKG->SetValue(0);
    ModelBuilder::ModelBuilderUpdating = false;
    form->SetRows({{1, 0.3L}, {2, 0.4L}, {3, 0.5L}});
    form->edIA0->SetText("0");
    const std::vector<TControl *> inputs = {form->edKD,   form->edRD,        form->edKS,       form->edKG,
                                            form->edIA0,  form->btnLoad,     form->btnErase,   form->btnCompute,
                                            form->btnSaveTable, form->btnExport, form->btnClose, form->btnRefresh};
    // Re-plot is off while the plot follows every change.
    const auto before = EnabledStates(inputs);
    std::map<std::string, bool> during;
    dialogs.OnProcessMessages = [&] {
        if (dialogs.pumped != 1)
            return;
        during = EnabledStates(inputs);
        QTest::keyClicks(form->edKD->Host(), "5");
        QTest::keyClicks(form->edIA0->Host(), "7");
        Click(form->btnErase);
        Click(form->btnLoad);
        Click(form->btnCompute);
    };
    form->btnCompute->Click();
    dialogs.OnProcessMessages = nullptr;
    EXPECT_EQ(during, AllOff(inputs));
    EXPECT_EQ(form->spState->Caption(), "Done.");
    EXPECT_EQ(form->pbSplitting->Percent(), 0) << "every end of a run takes the bar back to 0";
    EXPECT_EQ(form->edKD->Value(), 1.0L);
    EXPECT_EQ(form->edIA0->Text(), "0");
    ASSERT_EQ(form->Rows().size(), 3u);
    // Pure diffuse model: R_d is the measured DHR itself.
    for (const auto &row : form->Rows())
        EXPECT_EQ(row.RD, row.SDHR);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(EnabledStates(inputs), before);

    // Half diffuse: a measured 0.8 needs R_d = 1.6 at the second wavelength.
    ModelBuilder::ModelBuilderUpdating = true;
    form->edKD->SetValue(0.5L);
    form->edKG->SetValue(0.5L);
    form->edRD->SetValue(1);
    form->edRG->SetValue(0);
    ModelBuilder::ModelBuilderUpdating = false;
    form->SetRows({{1, 0.3L}, {2, 0.8L}});
    dialogs.ExpectMessage("Wavelength =     2.0000 \xC2\xB5m\rPartial Reflectance for Diffuse Component cannot be "
                          "found within [0, 1] range\rThe 3C model could be inapplicable to entire spectral range "
                          "chosen");
    form->btnCompute->Click();
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(form->spState->Caption(), "Failed.");
    EXPECT_EQ(form->pbSplitting->Percent(), 0);
    EXPECT_EQ(EnabledStates(inputs), before);
    EXPECT_FALSE(form->btnStop->Enabled());
}

class FittingUndisturbedTest : public FittingTesting::FittingTest {
protected:
    // What a splitting holds still: the record's controls and the splitting's own.
    std::vector<TControl *> Inputs() const
    {
        return {form->dbg3C,        form->nav3C,       form->edFind,       form->btnDeleteMultipleRecords,
                form->btnNewFit,    form->btnClose,    form->dbsgSDHR,     form->navSDHR,
                form->edIA0,        form->btnEraseSDHR, form->btnLoadSDHR, form->btnCompute,
                form->btnSaveTable, form->btnPlot2D,   form->btnDHRIA,     form->dbgAngles,
                form->btnLoadBRDF};
    }
};

// Record navigation, finding, erasing and typing into the grids during a fit's splitting
// neither move the record nor touch the rows the run writes into.
TEST_F(FittingUndisturbedTest, SplittingKeepsItsRecordAndRows)
{
    OpenEmpty();
    Add("A");
    Add("B");
    SetFit(1, 0, 0);
    AddSpectral(10, {{0.5, 0.2}, {1.0, 0.4}, {1.5, 0.6}});
    form->Show();
    const std::string name = M().FieldByName("MaterialName")->AsString();
    const int record = M().RecNo();
    const std::vector<TControl *> inputs = Inputs();
    std::map<std::string, bool> during;
    // The progress of each row is shown before the row is worked on.
    std::vector<int> progress;
    bool deleteRefused = false;
    dialogs.OnProcessMessages = [&] {
        // The window's messages may run more than once while a row is worked on.
        if (progress.empty() || progress.back() != form->pbSDHR->Percent())
            progress.push_back(form->pbSDHR->Percent());
        if (dialogs.pumped != 1)
            return;
        during = EnabledStates(inputs);
        Click(form->nav3C->Button(RzDBNav::nbNext));
        Click(form->nav3C->Button(RzDBNav::nbFirst));
        QTest::keyClick(form->dbg3C->Host(), Qt::Key_Down);
        QTest::keyClicks(form->edFind->Host(), "B");
        Click(form->btnEraseSDHR);
        Click(form->btnDeleteMultipleRecords);
        Click(form->navSDHR->Button(RzDBNav::nbDelete));
        QTest::keyClick(form->dbsgSDHR->Host(), Qt::Key_Insert);
        Click(form->btnCompute);
        // Not even the program deletes a row from under the run.
        try {
            S().Delete();
        } catch (const SysUtils::EAbort &) {
            deleteRefused = true;
        }
    };
    form->btnComputeClick(nullptr);
    dialogs.OnProcessMessages = nullptr;
    EXPECT_TRUE(deleteRefused);
    EXPECT_EQ(during, AllOff(inputs));
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(form->spSpectral->Caption(), "Done.");
    EXPECT_EQ(M().RecNo(), record);
    EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), name);
    EXPECT_EQ(M().RecordCount(), 2);
    ASSERT_EQ(S().RecordCount(), 3);
    for (S().First(); !S().Eof(); S().Next())
        EXPECT_EQ(S().FieldByName("RD")->AsFloat(), S().FieldByName("SDHR")->AsFloat());
    for (TControl *c : inputs)
        EXPECT_TRUE(c->Enabled()) << c->Name();
    EXPECT_FALSE(form->btnStopSplitting->Enabled());
    EXPECT_EQ(progress, (std::vector<int>{33, 67, 100}));
    EXPECT_EQ(form->pbSDHR->Percent(), 0) << "every end of a run takes the bar back to 0";
}

// A row whose diffuse part would need a reflectance above one ends the splitting with its
// message; every control the run held is on again and the rows before it keep their results.
TEST_F(FittingUndisturbedTest, FailedSplittingTurnsTheControlsBackOn)
{
    OpenEmpty();
    Add("A");
    SetFit(0.5, 0.3, 0.2);
    // A bright diffuse part beside dark lobes: the diffuse share of a high DHR passes one.
    M().Edit();
    M().FieldByName("RD")->SetAsFloat(0.9);
    M().FieldByName("RS")->SetAsFloat(0.05);
    M().FieldByName("RG")->SetAsFloat(0.05);
    M().Post();
    AddSpectral(10, {{0.5, 0.2}, {1.0, 0.3}, {1.5, 0.9}});
    form->Show();
    const std::vector<TControl *> inputs = Inputs();
    const auto before = EnabledStates(inputs);
    dialogs.ExpectMessage("Record # 3; Wavelength = ", true);
    QTest::mouseClick(form->btnCompute->Host(), Qt::LeftButton);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(form->spSpectral->Caption(), "Failed.");
    EXPECT_EQ(EnabledStates(inputs), before);
    EXPECT_FALSE(form->btnStopSplitting->Enabled());
    EXPECT_EQ(form->pbSDHR->Percent(), 0);
    S().First();
    EXPECT_FALSE(S().FieldByName("RD")->IsNull());
    S().Last();
    EXPECT_TRUE(S().FieldByName("RD")->IsNull());
}

// Closing the fitting window during a splitting stops it: the rows done so far keep their
// results and the window closes after the run.
TEST_F(FittingUndisturbedTest, ClosingDuringASplittingStopsItFirst)
{
    OpenEmpty();
    Add("A");
    SetFit(1, 0, 0);
    AddSpectral(10, {{0.5, 0.2}, {1.0, 0.4}, {1.5, 0.6}});
    form->Show();
    // Closed while the second row is worked on (its progress shows).
    bool closed = false;
    dialogs.OnProcessMessages = [&] {
        if (!closed && form->pbSDHR->Percent() == 67) {
            closed = true;
            form->Host()->close();
        }
    };
    dialogs.ExpectMessage("Processing is interrupted by user's intervention");
    form->btnComputeClick(nullptr);
    dialogs.OnProcessMessages = nullptr;
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(form->spSpectral->Caption(), "Interrupted.");
    std::vector<bool> written;
    for (S().First(); !S().Eof(); S().Next())
        written.push_back(!S().FieldByName("RD")->IsNull());
    EXPECT_EQ(written, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(Global::StopRun);
}

} // namespace
