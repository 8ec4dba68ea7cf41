// The main window through its own controls: a dataset typed in, materials picked in the
// materials window, regular wavelength and viewing-condition sets made in their dialogs,
// found again after a restart; the About box; pictures of the window.
#include "app/About.h"
#include "appkit/DeleteRecords.h"
#include "appkit/Global.h"
#include "appkit/GlobalDB.h"
#include "appkit/GlobalInit.h"
#include "app/Interpolation3C.h"
#include "app/Main.h"
#include "app/RegularVC.h"
#include "app/RegularW.h"
#include "app/Results.h"
#include "app/Targeting.h"
#include "app/tests/ProgramTestSupport.h"
#include "chart/engine/Chart.h"
#include "controls/RzDBRGrp.h"
#include "controls/RzPanel.h"
#include "controls/RzRadGrp.h"
#include "controls/RzButton.h"
#include "controls/RzDBChk.h"
#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "controls/RzDBNav.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"
#include "core/Global.h"
#include "materials/Materials.h"
#include "materials/ModelBuilder.h"
#include "platform/db/DBClient.h"
#include "materials/tests/WindowCheck.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/UserInput.h"
#include "platform/widgets/ComCtrls.h"

#include <QFontMetrics>
#include <QWidget>

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTimer>
#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <QWindow>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class MainWindowGui : public MainTest::TProgramTest {
protected:
    void AddMaterial(const std::string &name)
    {
        MaterialRecord m;
        m.Name = name;
        m.Kd = 1;
        m.SigmaQs = 0.005L;
        m.SigmaG = 0.3L;
        m.Count = 1;
        m.Wavelength[1] = 1;
        m.Rd[1] = 0.5L;
        dialogs->now += 1 / 86400.0;
        std::string error;
        ASSERT_TRUE(FMaterials->InsertMaterialRecord(m, error)) << error;
    }

    // Picks a material in the materials window when it comes up modally.
    void PickWhenShown(const std::string &name)
    {
        QTimer::singleShot(0, [name] {
            ASSERT_TRUE(FMaterials->Modal());
            ASSERT_TRUE(Materials::MaterialSelectMode);
            ASSERT_TRUE(FMaterials->cdsMaterials->Locate("MaterialName", {name}));
            FMaterials->btnSelectClick(nullptr);
        });
    }

    // Runs what a modal dialog owned by the main window does once it is shown.
    template <typename T>
    void WhenShown(const char *name, std::function<void(T &)> act)
    {
        QTimer::singleShot(0, [name, act] {
            auto *dialog = dynamic_cast<T *>(FMain->FindComponent(name));
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(dialog->Modal());
            act(*dialog);
        });
    }

    static void Type(TRzDBEdit *edit, const std::string &text)
    {
        edit->SetText(text);
    }

    // A dataset typed through the window: name in the grid, geometry in the edits.
    void TypeDataset(const std::string &name, const char *L, const char *R, const char *Angle, bool baffled)
    {
        dialogs->now += 1 / 86400.0;
        FMain->navDatasets->BtnClick(RzDBNav::nbInsert);
        FMain->grDatasets->SetSelectedIndex(0);
        FMain->grDatasets->SetEditorMode(true);
        ASSERT_NE(FMain->grDatasets->InplaceEditor(), nullptr);
        FMain->grDatasets->InplaceEditor()->SetText(name);
        FMain->grDatasets->UpdateEditorData();
        Type(FMain->dbeLength, L);
        Type(FMain->dbeR, R);
        Type(FMain->dbeAngle, Angle);
        if (baffled) {
            FMain->dbcbBaffled->PerformClick();
            Type(FMain->dbeRA, "0.5");
        }
        FMain->navDatasets->BtnClick(RzDBNav::nbPost);
        ASSERT_EQ(FMain->cdsDatasets->State(), DB::TDataSetState::dsBrowse);
    }

    // A complete dataset written straight into the tables: a graphite cavity with a
    // diaphragm, one conical viewing condition, three wavelengths, five temperatures.
    void AddGraphiteDataset()
    {
        AddMaterial("Graphite");
        const double created = FMaterials->cdsMaterials->FieldByName("DateTime")->AsDateTime();
        dialogs->now += 1 / 86400.0;
        DB::TClientDataSet &m = *FMain->cdsDatasets;
        m.Append();
        m.FieldByName("DatasetName")->SetAsString("Blackbody BB-1");
        m.FieldByName("Length")->SetAsFloat(8);
        m.FieldByName("R")->SetAsFloat(1.5);
        m.FieldByName("Angle")->SetAsFloat(60);
        m.FieldByName("Baffled")->SetAsBoolean(true);
        m.FieldByName("RA")->SetAsFloat(1);
        for (const char *f : {"MaterialBottom", "MaterialCylPart", "MaterialDiaphragm"})
            m.FieldByName(f)->SetAsString("Graphite");
        for (const char *f : {"DTBottom", "DTCylPart", "DTDiaphragm"})
            m.FieldByName(f)->SetAsDateTime(created);
        m.FieldByName("ViewIndex")->SetAsInteger(1);
        m.FieldByName("NTD")->SetAsInteger(1);
        m.FieldByName("TRef")->SetAsFloat(1000);
        m.FieldByName("TBg")->SetAsFloat(293);
        m.FieldByName("Rem")->SetAsString("Graphite cavity with a diaphragm");
        m.Post();
        DB::TClientDataSet &vc = *FMain->cdsConical;
        vc.Append();
        vc.FieldByName("XF")->SetAsFloat(0);
        vc.FieldByName("YF")->SetAsFloat(0);
        vc.FieldByName("ZF")->SetAsFloat(5);
        vc.FieldByName("Beta")->SetAsFloat(10);
        vc.Post();
        for (double wl : {0.65, 0.9, 1.6}) {
            FMain->cdsWL->Append();
            FMain->cdsWL->FieldByName("WL")->SetAsFloat(wl);
            FMain->cdsWL->Post();
        }
        const double points[][2] = {{0, 990}, {0.2, 995}, {0.5, 1000}, {0.8, 1003}, {1, 1001}};
        for (const auto &p : points) {
            FMain->cdsTD->Append();
            FMain->cdsTD->FieldByName("Xi")->SetAsFloat(p[0]);
            FMain->cdsTD->FieldByName("T")->SetAsFloat(p[1]);
            FMain->cdsTD->Post();
        }
    }

};

// The first dataset is typed in and cannot be posted without its materials: picking them
// while it is still being inserted posts it.
TEST_F(MainWindowGui, MaterialsArePickedForAFirstDatasetStillBeingInserted)
{
    StartProgram(true);
    AddMaterial("Steel");
    FMain->Show();
    FMain->navDatasets->BtnClick(RzDBNav::nbInsert);
    ASSERT_EQ(FMain->cdsDatasets->State(), DB::TDataSetState::dsInsert);
    ASSERT_TRUE(FMain->cdsDatasets->IsEmpty());
    FMain->cdsDatasets->FieldByName("DatasetName")->SetAsString("First");
    Type(FMain->dbeLength, "10");
    Type(FMain->dbeR, "1");
    Type(FMain->dbeAngle, "90");
    PickWhenShown("Steel");
    FMain->btnAssignAll->Click();
    EXPECT_EQ(FMain->cdsDatasets->State(), DB::TDataSetState::dsBrowse);
    EXPECT_EQ(FMain->cdsDatasets->RecordCount(), 1);
    EXPECT_EQ(FMain->dbeMaterialBottom->Text(), "Steel");
    EXPECT_EQ(FMain->dbeMaterialCylPart->Text(), "Steel");
}

// ---------------------------------------------------------------------------------
// A dataset made with the window's controls and dialogs, found again after a restart

TEST_F(MainWindowGui, DatasetMadeThroughTheWindowIsFoundAgainAfterARestart)
{
    StartProgram(true);
    AddMaterial("Steel");
    AddMaterial("Gold");
    FMain->Show();
    EXPECT_FALSE(FMain->pcMain->Visible());
    EXPECT_TRUE(FMain->lblEmpty->Visible());

    TypeDataset("Cavity A", "10", "1", "60", true);
    EXPECT_TRUE(FMain->pcMain->Visible());
    EXPECT_FALSE(FMain->lblEmpty->Visible());
    EXPECT_EQ(FMain->cdsDatasets->FieldByName("DatasetName")->AsString(), "Cavity A");
    EXPECT_EQ(FMain->cdsDatasets->FieldByName("RA")->AsFloat(), 0.5);
    EXPECT_TRUE(FMain->dbeRA->Enabled());

    // One material for all surfaces (the diaphragm too: the cavity is baffled), then
    // another for the cylindrical part; a pick that ends without a choice changes nothing.
    PickWhenShown("Steel");
    FMain->btnAssignAll->Click();
    PickWhenShown("Gold");
    FMain->btnAssignCylPart->Click();
    QTimer::singleShot(0, [] { FMaterials->btnCloseClick(nullptr); });
    FMain->btnAssignBottom->Click();
    EXPECT_FALSE(Materials::MaterialSelectMode);
    EXPECT_EQ(FMain->dbeMaterialBottom->Text(), "Steel");
    EXPECT_EQ(FMain->dbeMaterialCylPart->Text(), "Gold");
    EXPECT_EQ(FMain->dbeMaterialDiaphragm->Text(), "Steel");

    // Eleven wavelengths from 1 to 2 µm.
    WhenShown<TFRegularW>("FRegularW", [](TFRegularW &w) {
        EXPECT_EQ(w.Caption(), "VELMORA: Regular Wavelength Set");
        w.RenderImage();
        WindowCheck::ExpectPageShownWhole(w, {});
        w.edMin->SetText("1");
        w.edMax->SetText("2");
        w.seNumber->SetIntegerValue(11);
        w.btnOK->Click();
    });
    FMain->btnRegularWL->Click();
    EXPECT_EQ(FMain->spWL->Caption(), "Record 11 of 11");

    // Conical conditions: Beta over 0..10 in three values.
    FMain->pcMain->SetActivePageIndex(2);
    FMain->cdsDatasets->Edit();
    FMain->rgViewIndex->SetItemIndex(1);
    FMain->navDatasets->BtnClick(RzDBNav::nbPost);
    EXPECT_EQ(FMain->pcVC->GetActivePageIndex(), 1);
    WhenShown<TFRegularVC>("FRegularVC", [](TFRegularVC &w) {
        EXPECT_EQ(w.Caption(), "VELMORA: Regular Conical viewing conditions");
        // Both status panes show their texts whole.
        for (TRzStatusPane *pane : {w.spKind, w.spDataset})
            EXPECT_LE(QFontMetrics(pane->Host()->font()).horizontalAdvance(QString::fromStdString(pane->Caption()))
                          + 8,
                      pane->Width())
                << pane->Caption();
        EXPECT_EQ(w.rgVariables->ItemIndex(), 3);
        w.RenderImage();
        WindowCheck::ExpectPageShownWhole(w, {w.spKind, w.spDataset, w.rgVariables, w.btnOK});
        EXPECT_FALSE(w.edMax[0]->Visible());
        EXPECT_TRUE(w.edMax[3]->Visible());
        w.edMin[0]->SetText("0");
        w.edMin[1]->SetText("0.1");
        w.edMin[2]->SetText("12");
        w.edMin[3]->SetText("0");
        w.edMax[3]->SetText("10");
        w.edN[3]->SetText("3");
        w.btnOK->Click();
    });
    FMain->btnRegularVC->Click();
    EXPECT_EQ(Column(*FMain->cdsConical, "Beta"), (std::vector<double>{0, 5, 10}));

    std::string error;
    ASSERT_TRUE(FMain->PackCurrentDataset(Main::psAll, error)) << error;
    EXPECT_EQ(Global::SurfaceMaterials[2].Name, "Gold");

    // Exit saves the database and ends the program.
    FMain->btnExit->Click();
    EXPECT_FALSE(FMain->Visible());
    ASSERT_TRUE(fs::exists(folder_ / "velmora.dbs"));
    FMaterials->SaveDatabase();
    CloseWindows();

    // A restart on the same folder: the dataset is found by the find box.
    StartProgram(false);
    TypeDataset("Another", "5", "1", "90", false);
    FMain->Show();
    FMain->edFind->SetText("cav");
    EXPECT_EQ(FMain->rgSortBy->ItemIndex(), 0);
    DB::TClientDataSet &m = *FMain->cdsDatasets;
    ASSERT_EQ(m.FieldByName("DatasetName")->AsString(), "Cavity A");
    EXPECT_EQ(m.FieldByName("ViewIndex")->AsLargeInt(), 1);
    EXPECT_EQ(m.FieldByName("MaterialCylPart")->AsString(), "Gold");
    EXPECT_EQ(FMain->cdsWL->RecordCount(), 11);
    EXPECT_EQ(Column(*FMain->cdsConical, "ZF"), (std::vector<double>{12, 12, 12}));
    ASSERT_TRUE(FMain->PackCurrentDataset(Main::psAll, error)) << error;
    EXPECT_EQ(Global::CurrentDataset.NWL, 11);
    EXPECT_EQ(Global::CurrentDataset.NVC, 3);
    EXPECT_NE(FMain->spCavityBounds->Caption().find("Cavity bounds: "), std::string::npos);
    EXPECT_EQ(FMain->spDatasets->Caption(), "Record 2 of 2");
}

// ---------------------------------------------------------------------------------
// About box

TEST_F(MainWindowGui, AboutBoxOpensItsLinkAndClosesOnAClick)
{
    StartProgram(true);
    std::vector<std::string> opened;
    auto oldOpener = TRzURLLabel::Opener;
    TRzURLLabel::Opener = [&](const std::string &url) {
        opened.push_back(url);
        return true;
    };
    TFAbout *about = nullptr;
    QTimer::singleShot(0, [&] {
        about = dynamic_cast<TFAbout *>(FMain->FindComponent("FAbout"));
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->Caption(), "About VELMORA");
        EXPECT_EQ(about->BorderStyle(), Forms::bsNone);
        EXPECT_EQ(about->lblProduct->Caption(), "VELMORA");
        EXPECT_EQ(about->lblVersion->Caption(), "Version 3.1");
        about->urlSite->Click();
        EXPECT_TRUE(about->Visible());
        const QImage shot = about->RenderImage();
        EXPECT_TRUE(shot.save(QString::fromStdString(ScratchFiles::Kept("screenshots/about-box.png"))));
        WindowCheck::ExpectTextDrawn(shot, about->lblProduct);
        WindowCheck::ExpectTextDrawn(shot, about->lblVersion);
        about->lblDescription->Click();
    });
    FMain->btnAbout->Click();
    TRzURLLabel::Opener = oldOpener;
    EXPECT_EQ(opened, std::vector<std::string>{About::WebAddress});
    // Freed after it closed.
    EXPECT_EQ(FMain->FindComponent("FAbout"), nullptr);
}

// ---------------------------------------------------------------------------------
// Pictures

TEST_F(MainWindowGui, WindowWithADatasetShown)
{
    StartProgram(true);
    AddGraphiteDataset();
    FMain->SetBounds(0, 0, 1100, 720);
    FMain->Show();
    FMain->tbPoint->SetPosition(650000000);
    const QImage cavity = FMain->RenderImage();
    EXPECT_EQ(cavity.width(), FMain->Width());
    EXPECT_TRUE(cavity.save(QString::fromStdString(ScratchFiles::Kept("screenshots/main-window-cavity.png"))));
    WindowCheck::ExpectEverySeriesDrawn(cavity, *FMain->chYZ);
    FMain->pcMain->SetActivePageIndex(1);
    const QImage temperatures = FMain->RenderImage();
    EXPECT_TRUE(temperatures.save(QString::fromStdString(
        ScratchFiles::Kept("screenshots/main-window-temperatures.png"))));
    WindowCheck::ExpectTextDrawn(temperatures, FMain->grTD);
    FMain->pcMain->SetActivePageIndex(2);
    const QImage conditions = FMain->RenderImage();
    EXPECT_TRUE(conditions.save(QString::fromStdString(
        ScratchFiles::Kept("screenshots/main-window-viewing-conditions.png"))));
    WindowCheck::ExpectTextDrawn(conditions, FMain->grVC[1]); // the dataset views through a cone
}

// ---------------------------------------------------------------------------------
// The keyboard at start-up

TEST_F(MainWindowGui, EnterRightAfterStartUpLeavesTheProgramRunning)
{
    StartProgram(true);
    AddGraphiteDataset();
    ASSERT_TRUE(UserInput::ShowActive(*FMain));
    // The window opens with the focus in the find box, at the top of the tab order.
    EXPECT_EQ(UserInput::FocusControl(), FMain->edFind);
    UserInput::Key(Qt::Key_Return);
    EXPECT_TRUE(FMain->Visible());
    // Tab walks the left column first; the bottom bar with Exit comes last.
    UserInput::Key(Qt::Key_Tab);
    EXPECT_NE(UserInput::FocusControl(), FMain->btnExit);
    EXPECT_EQ(FMain->btnExit->TabOrder(), 0);
    EXPECT_EQ(FMain->btnExit->Parent()->TabOrder(), 2);
}

// Alt with an underlined letter, pressed on the main window as a person presses it, from
// whichever control has the focus: a label's letter takes the user to its control, a
// button's letter presses the button and nothing is typed where the focus was.
TEST_F(MainWindowGui, AltWithAnUnderlinedLetterPressesTheButtonOrFocusesTheLabelledControl)
{
    StartProgram(true);
    AddGraphiteDataset();
    FMain->SetBounds(0, 0, 1100, 720);
    ASSERT_TRUE(UserInput::ShowActive(*FMain));
    QWindow *window = FMain->Host()->windowHandle();
    std::vector<std::string> opened;
    struct {
        Qt::Key letter;
        TWinControl *from;
        TWinControl *focused;    // the control Alt+letter takes the user to
        const char *opens;       // or the window it opens
    } const steps[] = {
        {Qt::Key_N, FMain->grDatasets, FMain->edFind, nullptr},
        {Qt::Key_T, FMain->edFind, FMain->dbmRem, nullptr},
        {Qt::Key_A, FMain->dbmRem, nullptr, "FAbout"},
        {Qt::Key_M, FMain->grDatasets, nullptr, "FMaterials"},
    };
    for (const auto &step : steps) {
        const std::string what = "Alt+" + QKeySequence(step.letter).toString().toStdString();
        // Back in the main window after the window of the step before (the offscreen
        // platform does not give it back the activation by itself).
        FMain->Host()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << what;
        step.from->SetFocus();
        ASSERT_EQ(UserInput::FocusControl(), step.from) << what;
        opened.clear();
        // The window the button opens is closed once it shows, as a user would close it. It
        // is looked for from the event loop until the key has been handled.
        auto watching = std::make_shared<bool>(true);
        auto closeOpened = std::make_shared<std::function<void()>>();
        *closeOpened = [&opened, watching, closeOpened] {
            if (!*watching)
                return;
            if (auto *about = dynamic_cast<TFAbout *>(FMain->FindComponent("FAbout")); about && about->Modal()) {
                opened.push_back("FAbout");
                about->lblDescription->Click();
            } else if (FMaterials->Modal()) {
                opened.push_back("FMaterials");
                FMaterials->btnCloseClick(nullptr);
            } else {
                QTimer::singleShot(1, *closeOpened);
            }
        };
        QTimer::singleShot(0, *closeOpened);
        QTest::keyClick(window, step.letter, Qt::AltModifier);
        *watching = false;
        QApplication::processEvents();
        if (step.focused) {
            EXPECT_EQ(UserInput::FocusControl(), step.focused) << what;
        }
        EXPECT_EQ(opened, step.opens ? std::vector<std::string>{step.opens} : std::vector<std::string>{}) << what;
    }
    EXPECT_EQ(FMain->cdsDatasets->FieldByName("Rem")->AsString(), "Graphite cavity with a diaphragm")
        << "nothing was typed into the comments";
    EXPECT_EQ(FMain->edFind->Text(), "");
}

TEST_F(MainWindowGui, FocusedButtonShowsItsFocus)
{
    StartProgram(true);
    FMain->SetBounds(0, 0, 1100, 720);
    ASSERT_TRUE(UserInput::ShowActive(*FMain));
    TRzBitBtn &b = *FMain->btnAbout;
    const QImage before = b.RenderImage();
    b.SetFocus();
    ASSERT_EQ(UserInput::FocusControl(), &b);
    const QImage focused = b.RenderImage();
    ASSERT_EQ(before.size(), focused.size());
    // The focus cue changes the face of the button from the first moment, before any key.
    EXPECT_NE(before, focused);
    FMain->edFind->SetFocus();
    EXPECT_EQ(b.RenderImage(), before);
}

// ---------------------------------------------------------------------------------
// Commands that open dialogs of their own

TEST_F(MainWindowGui, EraseDeletesTheChosenDatasetsThroughTheDeleteDialog)
{
    StartProgram(true);
    AddGraphiteDataset();
    TypeDataset("Cavity B", "10", "2", "60", false);
    TypeDataset("Cavity C", "12", "2", "75", false);
    ASSERT_EQ(FMain->cdsDatasets->RecordCount(), 3);
    dialogs->ExpectYesNo("All records from # 1 to # 3 will be deleted\rContinue?", Dialogs::mrYes);
    WhenShown<TFDeleteRecords>("FDeleteRecords", [](TFDeleteRecords &dialog) {
        dialog.rgRecords->SetItemIndex(DeleteRecords::rcAll);
        dialog.btnOK->Click();
    });
    FMain->btnErase->Click();
    EXPECT_TRUE(dialogs->Done());
    EXPECT_EQ(FMain->cdsDatasets->RecordCount(), 0);
    EXPECT_EQ(FMain->FindComponent("FDeleteRecords"), nullptr); // freed after it closed
    EXPECT_FALSE(Global::SkipDeleteConfirm);
    EXPECT_FALSE(Global::BulkUpdate);
}

// The first dataset loaded into an emptied database is shown at once.
TEST_F(MainWindowGui, DatasetLoadedIntoAnEmptyDatabaseIsShown)
{
    StartProgram(true);
    AddGraphiteDataset();
    FMain->Show();
    std::string error;
    ASSERT_TRUE(FMain->PackCurrentDataset(Main::psAll, error)) << error;
    const std::string file = (folder_ / "graphite.ids").string();
    Global::CurrentDataset.SaveToFile(file);
    dialogs->ExpectYesNo("All records from # 1 to # 1 will be deleted\rContinue?", Dialogs::mrYes);
    WhenShown<TFDeleteRecords>("FDeleteRecords", [](TFDeleteRecords &dialog) {
        dialog.rgRecords->SetItemIndex(DeleteRecords::rcAll);
        dialog.btnOK->Click();
    });
    FMain->btnErase->Click();
    ASSERT_EQ(FMain->cdsDatasets->RecordCount(), 0);
    EXPECT_TRUE(FMain->lblEmpty->Visible());
    EXPECT_FALSE(FMain->pcMain->Visible());

    dialogs->ExpectOpenFile("VELMORA: Load from *.ids", file);
    dialogs->ExpectInput("Enter Dataset Name:", "Loaded");
    UserInput::Click(*FMain->btnLoadIds);
    EXPECT_TRUE(dialogs->Done());
    ASSERT_EQ(FMain->cdsDatasets->RecordCount(), 1);
    EXPECT_FALSE(FMain->lblEmpty->Visible());
    EXPECT_TRUE(FMain->pcMain->Visible());
    EXPECT_EQ(FMain->spDatasets->Caption(), "Record 1 of 1");
}

TEST_F(MainWindowGui, ComputeIsRefusedWhileTheResultsDatabaseIsUnavailable)
{
    StartProgram(true);
    AddGraphiteDataset();
    const std::string broken = (folder_ / "broken.dbs").string();
    {
        std::ofstream out(broken, std::ios::binary);
        out << "not a database";
    }
    dialogs->ExpectMessage(Results::CorruptedText() + "\rnot a database file");
    auto results = std::make_unique<TFResults>(nullptr, broken);
    ASSERT_FALSE(results->DatabaseAvailable());
    FResults = results.get();
    // Packing succeeds; the run window never opens.
    dialogs->ExpectMessage(Results::RunsRefusedText());
    FMain->btnCompute->Click();
    FResults = nullptr;
    EXPECT_TRUE(dialogs->Done());
    EXPECT_EQ(Global::CurrentDataset.NWL, 3);
    EXPECT_EQ(FMain->FindComponent("FCompute"), nullptr);
}

TEST_F(MainWindowGui, TargetingAndInterpolateOpenTheirWindowsAfterPacking)
{
    StartProgram(true);
    AddGraphiteDataset();
    FMain->SetBounds(0, 0, 1100, 720);
    FMain->Show();
    bool targetingShown = false;
    WhenShown<TFTargeting>("FTargeting", [&](TFTargeting &w) {
        targetingShown = true;
        EXPECT_EQ(w.CurrentVCIndex(), 1);
        EXPECT_FALSE(w.WarningShown());
        w.btnClose->Click();
    });
    FMain->pcMain->SetActivePageIndex(2);
    FMain->btnTargeting->Click();
    EXPECT_TRUE(targetingShown);
    EXPECT_EQ(Global::CurrentDataset.NVC, 1);
    EXPECT_EQ(FMain->FindComponent("FTargeting"), nullptr);

    bool interpolationShown = false;
    WhenShown<TFInterpolation3C>("FInterpolation3C", [&](TFInterpolation3C &w) {
        interpolationShown = true;
        w.btnClose->Click();
    });
    FMain->btnInterpolate->Click();
    EXPECT_TRUE(interpolationShown);
    EXPECT_EQ(Global::CurrentDataset.NWL, 3);
    EXPECT_EQ(FMain->FindComponent("FInterpolation3C"), nullptr);
    EXPECT_TRUE(dialogs->Done());
}

// Pixels of a picture inside a rectangle that are clearly red (the rays, the warning).
int RedPixels(const QImage &image, const QRect &r, const std::function<bool(QPoint)> &where = {})
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.valid(x, y)) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90 && (!where || where(QPoint(x, y))))
                    ++n;
            }
    return n;
}

// The targeting window as a user opens it from the main window: the main window's own
// drawing of the cavity's section under the red rays of the viewing condition, every ray
// inside the cylinder and reaching into the cavity.
TEST_F(MainWindowGui, TargetingPictureShowsTheCavityAndTheRaysOfTheCondition)
{
    StartProgram(true);
    AddGraphiteDataset();
    FMain->SetBounds(0, 0, 1100, 720);
    FMain->Show();
    FMain->pcMain->SetActivePageIndex(2);
    // L = 8, R = 1.5, bottom inclined by 60 degrees: h = R / tan 60, aperture plane at L - h.
    const double R = 1.5, h = 1.5 / std::tan(60 * M_PI / 180), aperture = 8 - h;
    bool shown = false;
    WhenShown<TFTargeting>("FTargeting", [&](TFTargeting &w) {
        shown = true;
        EXPECT_FALSE(w.WarningShown());
        const QImage image = w.RenderImage();
        EXPECT_TRUE(image.save(QString::fromStdString(ScratchFiles::Kept("screenshots/targeting.png"))));
        TChart &chart = *w.chYZ;
        // The section's walls where the main window draws them: the cylinder at y = +R and
        // y = -R from the rim of the bottom to the aperture plane (the rays cover the middle).
        const QColor outline = ChartProbe::SeriesColour(chart, 0);
        for (const double z : {h + 0.5, (h + aperture) / 2, aperture - 0.5})
            for (const double y : {R, -R})
                EXPECT_TRUE(WindowCheck::SeriesDrawnAt(image, ChartProbe::ValueInWindow(chart, z, y), outline))
                    << "wall at z " << z << ", y " << y;
        const QRect plot = ChartProbe::PlotRectInWindow(chart).adjusted(2, 2, -2, -2);
        const int top = ChartProbe::ValueInWindow(chart, 0, R).y(), bottom = ChartProbe::ValueInWindow(chart, 0, -R).y();
        const int mouth = ChartProbe::ValueInWindow(chart, aperture, 0).x();
        const int rays = RedPixels(image, plot);
        EXPECT_GT(rays, 200) << "the rays are drawn";
        EXPECT_EQ(RedPixels(image, plot, [&](QPoint p) { return p.y() < top - 1 || p.y() > bottom + 1; }), 0)
            << "no ray leaves the cylinder";
        EXPECT_GT(RedPixels(image, plot, [&](QPoint p) { return p.x() < mouth - 3; }), rays / 4)
            << "the rays reach into the cavity";
        EXPECT_EQ(RedPixels(image, WindowCheck::RectInWindow(w.sbWarning)), 0);
        w.btnClose->Click();
    });
    FMain->btnTargeting->Click();
    ASSERT_TRUE(shown);

    EXPECT_TRUE(dialogs->Done());
}

TEST_F(MainWindowGui, ModelBuilderOpensModallyAndIsFreedAfterwards)
{
    StartProgram(true);
    FMain->Show();
    bool shown = false;
    WhenShown<TFModelBuilder>("FModelBuilder", [&](TFModelBuilder &w) {
        shown = true;
        w.btnClose->Click();
    });
    ASSERT_TRUE(FMain->btnModelBuilder->Enabled());
    FMain->btnModelBuilder->Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(FMain->FindComponent("FModelBuilder"), nullptr);
    EXPECT_TRUE(dialogs->Done());
}

} // namespace

// ---------------------------------------------------------------------------------
// The keyboard alone

namespace {

bool FocusIn(TControl *Control)
{
    for (TControl *c = UserInput::FocusControl(); c; c = c->Parent())
        if (c == Control)
            return true;
    return false;
}

} // namespace

TEST_F(MainWindowGui, CtrlTabLeavesTheDatasetsGridAndTheGridsOfThePages)
{
    StartProgram(true);
    AddGraphiteDataset();
    FMain->SetBounds(0, 0, 1100, 720);
    ASSERT_TRUE(UserInput::ShowActive(*FMain));
    FMain->grDatasets->SetFocus();
    ASSERT_EQ(UserInput::FocusControl(), FMain->grDatasets);
    UserInput::Key(Qt::Key_Tab); // Tab moves along the row and stays in the grid
    EXPECT_EQ(UserInput::FocusControl(), FMain->grDatasets);
    UserInput::Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_NE(UserInput::FocusControl(), nullptr);
    EXPECT_FALSE(FocusIn(FMain->grDatasets));
    // A grid on a page: the focus leaves the grid and the page stays.
    FMain->pcMain->SetActivePageIndex(2);
    FMain->grVC[1]->SetFocus();
    ASSERT_EQ(UserInput::FocusControl(), FMain->grVC[1]);
    UserInput::Type("3"); // an open cell editor is left the same way
    ASSERT_TRUE(FMain->grVC[1]->EditorMode());
    UserInput::Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_NE(UserInput::FocusControl(), nullptr);
    EXPECT_FALSE(FocusIn(FMain->grVC[1]));
    EXPECT_EQ(FMain->pcMain->GetActivePageIndex(), 2);
    EXPECT_EQ(FMain->cdsConical->State(), DB::TDataSetState::dsBrowse); // posted on leaving
    EXPECT_EQ(FMain->cdsConical->FieldByName("XF")->AsFloat(), 3);
}

TEST_F(MainWindowGui, ViewingConditionsTypedWithInsertComeOutInTypingOrder)
{
    StartProgram(true);
    AddGraphiteDataset();
    FMain->SetBounds(0, 0, 1100, 720);
    ASSERT_TRUE(UserInput::ShowActive(*FMain));
    FMain->pcMain->SetActivePageIndex(2);
    TRzDBGrid &g = *FMain->grVC[1];
    const TRect first = g.DataCellRect(0, 0);
    UserInput::Click(g, first.Left + 5, first.Top + 5);
    ASSERT_TRUE(FocusIn(&g));
    const size_t messagesBefore = dialogs->Log().size(); // the start-up's own
    // Two rows with Insert, one with Down on the last row.
    for (const char *zf : {"6", "7", "8"}) {
        UserInput::Key(std::string(zf) == "8" ? Qt::Key_Down : Qt::Key_Insert);
        if (std::string(zf) == "8")
            UserInput::Key(Qt::Key_Down);
        ASSERT_EQ(FMain->cdsConical->State(), DB::TDataSetState::dsInsert) << zf;
        UserInput::Key(Qt::Key_Home);
        for (const char *v : {"0", "0"}) {
            UserInput::Type(v);
            UserInput::Key(Qt::Key_Tab);
        }
        UserInput::Type(zf);
        UserInput::Key(Qt::Key_Tab);
        UserInput::Type("5");
        UserInput::Key(Qt::Key_Return);
        ASSERT_EQ(FMain->cdsConical->State(), DB::TDataSetState::dsBrowse) << zf;
    }
    EXPECT_EQ(dialogs->Log().size(), messagesBefore) << dialogs->Log().back().text;
    std::vector<double> zfs;
    DB::TClientDataSet &vc = *FMain->cdsConical;
    for (vc.First(); !vc.Eof(); vc.Next())
        zfs.push_back(vc.FieldByName("ZF")->AsFloat());
    EXPECT_EQ(zfs, (std::vector<double>{5, 6, 7, 8}));
    // The run gets them in the same order.
    std::string error;
    ASSERT_TRUE(FMain->PackCurrentDataset(Main::psAll, error)) << error;
    ASSERT_EQ(Global::CurrentDataset.NVC, 4);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(static_cast<double>(Global::CurrentDataset.VCParam3[i]), zfs[static_cast<size_t>(i - 1)]) << i;
}

TEST_F(MainWindowGui, AboutBoxClosesWithEscapeEnterAndSpace)
{
    StartProgram(true);
    ASSERT_TRUE(UserInput::ShowActive(*FMain));
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space}) {
        bool closedByKey = false;
        QTimer::singleShot(0, [&] {
            auto *about = dynamic_cast<TFAbout *>(FMain->FindComponent("FAbout"));
            ASSERT_NE(about, nullptr);
            ASSERT_TRUE(UserInput::ShowActive(*about));
            // Nothing in the box takes the focus: the window itself gets the key.
            QWidget *target = UserInput::FocusWidget() ? UserInput::FocusWidget() : about->Host();
            QTest::keyClick(target, key);
            // A modal window closes when its loop sees the result, after this returns.
            closedByKey = about->ModalResult() != Dialogs::mrNone;
            if (!closedByKey)
                about->ItemClick(nullptr); // end the test's modal loop all the same
        });
        FMain->btnAbout->Click();
        EXPECT_TRUE(closedByKey) << key;
        EXPECT_EQ(FMain->FindComponent("FAbout"), nullptr);
    }
}

// ---------------------------------------------------------------------------------
// A new dataset typed field by field, as a person types it

namespace {

std::vector<std::string> MessagesSince(const TScriptedDialogs &dialogs, size_t from)
{
    std::vector<std::string> texts;
    for (size_t i = from; i < dialogs.Log().size(); ++i)
        texts.push_back(dialogs.Log()[i].text);
    return texts;
}

} // namespace

// The name in the grid, then the length, the radius and the angle in their edits, each
// reached by a click: the row is still being filled, so moving between its fields checks
// nothing. It is posted, checked, once the focus goes to a control of no field of it.
TEST_F(MainWindowGui, NewDatasetTypedFieldByFieldShowsNoMessageUntilItIsComplete)
{
    StartProgram(true);
    FMain->SetBounds(0, 0, 1100, 720);
    ASSERT_TRUE(UserInput::ShowActive(*FMain));
    const size_t before = dialogs->Log().size();
    DB::TClientDataSet &m = *FMain->cdsDatasets;

    UserInput::Click(*FMain->navDatasets->Button(RzDBNav::nbInsert));
    ASSERT_EQ(m.State(), DB::TDataSetState::dsInsert);
    const TRect name = FMain->grDatasets->DataCellRect(0, 0);
    UserInput::Click(*FMain->grDatasets, name.Left + 5, name.Top + 5);
    UserInput::Type("Cavity Z");
    const std::pair<TRzDBEdit *, const char *> fields[] = {
        {FMain->dbeLength, "10"}, {FMain->dbeR, "1"}, {FMain->dbeAngle, "90"}};
    for (const auto &[edit, text] : fields) {
        UserInput::Click(*edit);
        ASSERT_TRUE(FocusIn(edit)) << edit->Name();
        UserInput::Type(text);
        EXPECT_EQ(MessagesSince(*dialogs, before), std::vector<std::string>{}) << "after " << edit->Name();
        EXPECT_EQ(m.State(), DB::TDataSetState::dsInsert) << edit->Name();
    }
    // Back in the grid, still the same row: nothing is posted yet.
    UserInput::Click(*FMain->grDatasets, name.Left + 5, name.Top + 5);
    EXPECT_EQ(m.State(), DB::TDataSetState::dsInsert);
    // The find box shows no field of the row: the row is posted, complete.
    UserInput::Click(*FMain->edFind);
    EXPECT_EQ(MessagesSince(*dialogs, before), std::vector<std::string>{});
    EXPECT_EQ(m.State(), DB::TDataSetState::dsBrowse);
    ASSERT_EQ(m.RecordCount(), 1);
    EXPECT_EQ(m.FieldByName("DatasetName")->AsString(), "Cavity Z");
    EXPECT_EQ(m.FieldByName("Length")->AsFloat(), 10);
    EXPECT_EQ(m.FieldByName("R")->AsFloat(), 1);
    EXPECT_EQ(m.FieldByName("Angle")->AsFloat(), 90);
}

// A row left incomplete for a control of no field of it is posted there, and the post
// checks it as ever: the message, and the row kept for the user to complete.
TEST_F(MainWindowGui, IncompleteDatasetIsCheckedWhenTheFocusLeavesItsFields)
{
    StartProgram(true);
    FMain->SetBounds(0, 0, 1100, 720);
    ASSERT_TRUE(UserInput::ShowActive(*FMain));
    DB::TClientDataSet &m = *FMain->cdsDatasets;
    UserInput::Click(*FMain->navDatasets->Button(RzDBNav::nbInsert));
    const TRect name = FMain->grDatasets->DataCellRect(0, 0);
    UserInput::Click(*FMain->grDatasets, name.Left + 5, name.Top + 5);
    UserInput::Type("Half");
    UserInput::Click(*FMain->dbeR);
    UserInput::Type("1");
    const size_t before = dialogs->Log().size();
    dialogs->ExpectMessage("Cavity geometry is not completely determined");
    UserInput::Click(*FMain->edFind);
    EXPECT_TRUE(dialogs->Done());
    EXPECT_EQ(MessagesSince(*dialogs, before),
              std::vector<std::string>{"Cavity geometry is not completely determined"});
    EXPECT_EQ(m.State(), DB::TDataSetState::dsInsert);
    EXPECT_EQ(m.FieldByName("DatasetName")->AsString(), "Half");
    EXPECT_EQ(m.RecordCount(), 0);
}

// Tab walks the dataset grid: past the last column it appends a row, but a row left
// without anything typed goes again when the cursor leaves it, so Tab after Tab, and
// then leaving the grid, leave no blank dataset behind and ask nothing.
TEST_F(MainWindowGui, TabThroughTheDatasetGridLeavesNoBlankDatasetBehind)
{
    StartProgram(true);
    AddGraphiteDataset();
    FMain->SetBounds(0, 0, 1100, 720);
    ASSERT_TRUE(UserInput::ShowActive(*FMain));
    DB::TClientDataSet &m = *FMain->cdsDatasets;
    const size_t before = dialogs->Log().size();
    const TRect first = FMain->grDatasets->DataCellRect(0, 0);
    UserInput::Click(*FMain->grDatasets, first.Left + 5, first.Top + 5);
    ASSERT_TRUE(FocusIn(FMain->grDatasets));
    bool appended = false;
    for (int i = 0; i < 9; ++i) {
        UserInput::Key(Qt::Key_Tab);
        ASSERT_TRUE(FocusIn(FMain->grDatasets)) << "Tab " << i;
        appended = appended || m.State() == DB::TDataSetState::dsInsert;
        EXPECT_LE(m.RecordCount(), 1) << "Tab " << i;
    }
    EXPECT_TRUE(appended) << "Tab past the last column makes a new row";
    UserInput::Key(Qt::Key_Up);
    EXPECT_EQ(m.State(), DB::TDataSetState::dsBrowse);
    for (int i = 0; i < 4; ++i)
        UserInput::Key(Qt::Key_Tab);
    UserInput::Click(*FMain->edFind);
    EXPECT_EQ(MessagesSince(*dialogs, before), std::vector<std::string>{});
    EXPECT_EQ(m.State(), DB::TDataSetState::dsBrowse);
    ASSERT_EQ(m.RecordCount(), 1);
    EXPECT_EQ(m.FieldByName("DatasetName")->AsString(), "Blackbody BB-1");
}

// ---------------------------------------------------------------------------------
// Numbers a field cannot hold, and the pages of a dataset still being typed

namespace {

void ClickTab(TRzPageControl &Pages, TRzTabSheet *Sheet)
{
    const TRect tab = Pages.TabClientRect(Sheet->TabIndexOfSheet());
    UserInput::Click(Pages, (tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2);
}

void ClickCell(TRzDBGrid &Grid, int Column)
{
    const TRect cell = Grid.DataCellRect(Column, 0);
    UserInput::Click(Grid, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
}

// What a field takes, as the messages tell it (worked out by hand: a temperature above
// absolute zero, a radius above 0, a distance not below 0, an angle inside the geometry, and
// nothing beyond the largest double).
const char *const AboveZero = "The value must be greater than 0";
const char *const NotBelowZero = "The smallest allowed value is 0";
const char *const AnyNumber = "";
// A number beyond what a double holds, told with what the field takes.
std::string TooLarge(const std::string &Allowed)
{
    return "The number is too large" + (Allowed.empty() ? std::string() : ". " + Allowed);
}
// What typing a value does: taken silently, refused with the field's own message, or what
// the dataset's validation says when the field's row is left.
const char *const Taken = "";
const char *const Refused = "=";
// Not in the table: a grid's cell emptied by keys either keeps its number or is refused as a
// value the field must have, by how the cell's editor was opened.
const char *const Kept = nullptr;
const char *const GeometryIncomplete = "Cavity geometry is not completely determined";

// A numeric field of the main window, reached as a user reaches it: the page, then the edit
// or the grid's cell.
struct MainNumericField {
    const char *name;
    const char *page;      // tsCavity, tsTemperatures, ...
    const char *control;   // the edit or the grid
    int column;            // the grid's column, -1 for an edit
    const char *table;     // the table of the field
    const char *field;
    const char *label;     // the field as the messages name it
    int kind;              // the kind of viewing conditions the grid is of, -1 for none
    const char *allowed;   // what the field takes
    const char *zero;      // what "0" does
    const char *negative;  // what "-5" does
    const char *beyond;    // a number beyond what the field takes, or nullptr
    const char *blank;     // what an emptied field does
};

void PrintTo(const MainNumericField &c, std::ostream *os) { *os << c.name; }

const MainNumericField mainNumericFields[] = {
    {"Length", "tsCavity", "dbeLength", -1, "cdsDatasets", "Length", "Cylindrical Part Length", -1, AboveZero,
     Refused, Refused, nullptr, GeometryIncomplete},
    {"Radius", "tsCavity", "dbeR", -1, "cdsDatasets", "R", "Cylindrical Part Radius", -1, AboveZero, Refused,
     Refused, nullptr, GeometryIncomplete},
    // 60 degrees typed over, the bound of 8 long and 1.5 wide is arctan(3/8).
    {"Angle", "tsCavity", "dbeAngle", -1, "cdsDatasets", "Angle", "Bottom Inclination Angle (\xC2\xB0)", -1,
     "The allowed range is 0 to 90", "Bottom Inclination Angle must be between 20.557\xC2\xB0 and 90\xC2\xB0", Refused,
     "95", GeometryIncomplete},
    {"ApertureRadius", "tsCavity", "dbeRA", -1, "cdsDatasets", "RA", "Aperture Radius", -1, AboveZero, Refused,
     Refused, nullptr, Taken},
    {"ReferenceTemperature", "tsTemperatures", "dbeTRef", -1, "cdsDatasets", "TRef", "Reference Temperature (K)", -1,
     AboveZero, Refused, Refused, nullptr, Taken},
    {"BackgroundTemperature", "tsTemperatures", "dbeTBg", -1, "cdsDatasets", "TBg", "Background Temperature (K)", -1,
     NotBelowZero, Taken, Refused, nullptr, Taken},
    {"PointXi", "tsTemperatures", "grTD", 0, "cdsTD", "Xi", "Xi", -1, "The allowed range is 0 to 1", Taken, Refused,
     "1.5", Kept},
    {"PointT", "tsTemperatures", "grTD", 2, "cdsTD", "T", "T (K)", -1, AboveZero, Refused, Refused, nullptr, Taken},
    {"ConicalXF", "tsViewingConditions", "grConical", 0, "cdsConical", "XF", "XF (x of the cone's apex)", 1, AnyNumber, Taken, Taken, nullptr,
     Kept},
    {"ConicalZF", "tsViewingConditions", "grConical", 2, "cdsConical", "ZF", "ZF (z of the cone's apex)", 1, AnyNumber, Taken, Taken, nullptr,
     Kept},
    {"ConicalBeta", "tsViewingConditions", "grConical", 3, "cdsConical", "Beta", "Beta (\xC2\xB0)", 1,
     "The allowed range is 0 to 180", Taken, Refused, "200", Kept},
    {"NormalRB", "tsViewingConditions", "grNormal", 2, "cdsNormal", "RB", "RB (radius of the beam)", 0, NotBelowZero, Taken, Refused,
     nullptr, Kept},
    {"IntegratedHD", "tsViewingConditions", "grIntegrated", 2, "cdsIntegrated", "HD", "HD (height of the detector above the aperture)", 2, NotBelowZero, Taken,
     Refused, nullptr, Kept},
    {"IntegratedRD", "tsViewingConditions", "grIntegrated", 3, "cdsIntegrated", "RD", "RD (radius of the detector)", 2, NotBelowZero, Taken,
     Refused, nullptr, Kept},
    {"Wavelength", "tsWavelengths", "grWL", 0, "cdsWL", "WL", "Wavelength (\xC2\xB5m)", -1, AboveZero, Refused,
     Refused, nullptr, Kept},
};

class MainWindowFields : public MainWindowGui {
protected:
    // The program with a graphite dataset whose viewing conditions are of the field's kind
    // (one condition of each kind is there), the window shown on the field's page.
    DB::TDataSet &Open(const MainNumericField &c)
    {
        StartProgram(true);
        AddGraphiteDataset();
        DB::TClientDataSet &m = *FMain->cdsDatasets;
        for (int kind : {0, 2}) {
            DB::TClientDataSet &t = *FMain->ViewingConditionTable(kind);
            t.Append();
            for (const char *f : kind == 0 ? std::vector<const char *>{"XB", "YB", "RB"}
                                           : std::vector<const char *>{"XD", "YD", "HD", "RD"})
                t.FieldByName(f)->SetAsFloat(std::string(f) == "HD" ? 3 : 0.5);
            t.Post();
        }
        if (c.kind >= 0) {
            m.Edit();
            m.FieldByName("ViewIndex")->SetAsInteger(c.kind);
            m.Post();
        }
        FMain->SetBounds(0, 0, 1100, 720);
        EXPECT_TRUE(UserInput::ShowActive(*FMain));
        auto *table = dynamic_cast<DB::TDataSet *>(FMain->FindComponent(c.table));
        EXPECT_NE(table, nullptr);
        table->First();
        auto *page = dynamic_cast<TRzTabSheet *>(FMain->FindComponent(c.page));
        EXPECT_NE(page, nullptr);
        ClickTab(*FMain->pcMain, page);
        EXPECT_EQ(FMain->pcMain->ActivePage(), page);
        return *table;
    }

    TControl *Control(const MainNumericField &c)
    {
        if (auto *control = dynamic_cast<TControl *>(FMain->FindComponent(c.control)))
            return control;
        // The viewing-condition grids are made in a loop.
        const std::string name = c.control;
        return name == "grNormal" ? FMain->grVC[0] : name == "grConical" ? FMain->grVC[1] : FMain->grVC[2];
    }

    // Replaces the field's text by typing, as a user does: into the edit with its text selected,
    // or into the grid's cell.
    void TypeInto(const MainNumericField &c, const std::string &text)
    {
        TControl *control = Control(c);
        ASSERT_NE(control, nullptr) << c.control;
        if (c.column < 0) {
            UserInput::Click(*control);
            UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        } else {
            ClickCell(*dynamic_cast<TRzDBGrid *>(control), c.column);
            UserInput::Key(Qt::Key_F2);
            UserInput::Key(Qt::Key_A, Qt::ControlModifier);
        }
        if (text.empty())
            UserInput::Key(Qt::Key_Delete);
        else
            UserInput::Type(text);
    }
};

class MainNumberBeyondADouble : public MainWindowFields, public ::testing::WithParamInterface<MainNumericField> {};

} // namespace

// "1e999" reads as a number no double holds: leaving the field says so in the user's words,
// with what the field takes, and the dataset keeps what it held, also in the file the program
// writes as it ends.
TEST_P(MainNumberBeyondADouble, IsRefusedWithTheFieldsMessageAndNothingIsStored)
{
    const MainNumericField &c = GetParam();
    DB::TDataSet *table = &Open(c);
    const double held = table->FieldByName(c.field)->AsFloat();

    const size_t before = dialogs->Log().size();
    const std::string says = std::string("1e999 is not a valid value for field '") + c.label
                             + "'. " + TooLarge(c.allowed);
    dialogs->ExpectMessage(says);
    TypeInto(c, "1e999");
    UserInput::Click(*FMain->edFind);
    EXPECT_TRUE(dialogs->Done());
    EXPECT_EQ(MessagesSince(*dialogs, before), std::vector<std::string>{says});
    EXPECT_EQ(table->FieldByName(c.field)->AsFloat(), held) << "nothing stored";
    EXPECT_TRUE(std::isfinite(table->FieldByName(c.field)->AsFloat()));

    if (c.column < 0) {
        // An edit keeps the focus and the typing until the user takes it back with Escape.
        UserInput::Key(Qt::Key_Escape);
        UserInput::Click(*FMain->edFind);
        EXPECT_EQ(table->FieldByName(c.field)->AsFloat(), held);
    } else {
        // A grid's cell stays pending: ending the program asks to discard it.
        dialogs->ExpectYesNo(Global::DiscardEditQuestion(says), Dialogs::mrYes);
    }
    UserInput::Click(*FMain->btnExit);
    EXPECT_TRUE(dialogs->Done());
    ASSERT_FALSE(FMain->Visible());
    FMaterials->SaveDatabase();
    CloseWindows();
    StartProgram(false);
    auto *again = dynamic_cast<DB::TDataSet *>(FMain->FindComponent(c.table));
    ASSERT_NE(again, nullptr);
    again->First();
    EXPECT_EQ(again->FieldByName(c.field)->AsFloat(), held) << "in the database file";
}

INSTANTIATE_TEST_SUITE_P(MainWindow, MainNumberBeyondADouble, ::testing::ValuesIn(mainNumericFields),
                         [](const auto &c) { return std::string(c.param.name); });

namespace {

// What a user can type into a numeric field.
struct TypedValue {
    const char *name;
    const char *text; // nullptr: the field's own number beyond what it takes
};

const TypedValue typedValues[] = {{"Letters", "abc"}, {"Blank", ""},         {"Zero", "0"},     {"Negative", "-5"},
                                  {"Beyond", nullptr}, {"Huge", "1e999"},    {"NaN", "nan"}};

class MainFieldTable : public MainWindowFields,
                       public ::testing::WithParamInterface<std::tuple<MainNumericField, TypedValue>> {};

} // namespace

// Every numeric field of the main window fed what a user can type, with real keys: each value
// is taken where a cavity can have it, or refused with the field's label and what it takes
// (letters ring the bell and never get in); nothing refused is stored.
TEST_P(MainFieldTable, TakesWhatACavityCanHaveAndRefusesTheRestByName)
{
    const auto &[c, v] = GetParam();
    if (!v.text && !c.beyond)
        GTEST_SKIP() << "no number beyond what the field takes";
    if (std::string(v.name) == "Blank" && !c.blank)
        GTEST_SKIP() << "a grid's cell emptied is not in the table";
    const std::string text = v.text ? v.text : c.beyond;
    DB::TDataSet &table = Open(c);
    const DB::TField &field = *table.FieldByName(c.field);
    const double held = field.AsFloat();
    const bool heldBlank = field.IsNull();

    // What the case must do, from the field's table.
    const std::string name = v.name;
    std::string outcome;
    bool typedIn = true; // the keys reach the field
    if (name == "Letters" || name == "NaN")
        typedIn = false; // the letters of "nan" are no part of a number either
    else if (name == "Blank")
        outcome = c.blank;
    else if (name == "Zero")
        outcome = c.zero;
    else if (name == "Negative")
        outcome = c.negative;
    else
        outcome = Refused;
    std::string expected;
    if (outcome == Refused)
        expected = text + " is not a valid value for field '" + c.label + "'. "
                   + (name == "Huge" ? TooLarge(c.allowed) : std::string(c.allowed));
    else if (outcome != Taken)
        expected = outcome;

    const size_t before = dialogs->Log().size();
    const int beepsBefore = dialogs->beeps;
    if (!expected.empty())
        dialogs->ExpectMessage(expected);
    TypeInto(c, text);
    UserInput::Click(*FMain->edFind);
    EXPECT_TRUE(dialogs->Done());
    EXPECT_EQ(MessagesSince(*dialogs, before),
              expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
    if (!typedIn) {
        // An edit rings the bell at each key no number holds; a grid's cell takes none of them.
        if (c.column < 0) {
            EXPECT_GT(dialogs->beeps, beepsBefore) << "the keys refused ring the bell";
        }
        EXPECT_EQ(field.AsFloat(), held);
        EXPECT_EQ(field.IsNull(), heldBlank);
    } else if (outcome == Taken) {
        if (text.empty()) {
            EXPECT_TRUE(field.IsNull());
        } else {
            EXPECT_EQ(field.AsFloat(), std::stod(text));
        }
    } else if (outcome == Refused) {
        EXPECT_EQ(field.AsFloat(), held) << "nothing stored";
        EXPECT_EQ(field.IsNull(), heldBlank);
    }
    // Whatever is pending is given up, and the table holds nothing refused.
    if (c.column < 0)
        UserInput::Key(Qt::Key_Escape);
    if (table.State() != DB::TDataSetState::dsBrowse)
        table.Cancel();
    if (FMain->cdsDatasets->State() != DB::TDataSetState::dsBrowse)
        FMain->cdsDatasets->Cancel();
    if (outcome == Refused || !typedIn) {
        EXPECT_EQ(table.FieldByName(c.field)->AsFloat(), held);
        EXPECT_TRUE(std::isfinite(table.FieldByName(c.field)->AsFloat()));
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, MainFieldTable,
                         ::testing::Combine(::testing::ValuesIn(mainNumericFields), ::testing::ValuesIn(typedValues)),
                         [](const auto &c) {
                             return std::string(std::get<0>(c.param).name) + std::get<1>(c.param).name;
                         });

// A dataset added while another page shows: its name typed, the Cavity tab is where its
// geometry is typed next, so the click on the tab checks nothing yet; the row is checked
// when the focus leaves its fields, complete.
TEST_F(MainWindowGui, CavityTabClickedAfterANewDatasetsNameShowsNoMessage)
{
    StartProgram(true);
    AddGraphiteDataset();
    FMain->SetBounds(0, 0, 1100, 720);
    ASSERT_TRUE(UserInput::ShowActive(*FMain));
    ClickTab(*FMain->pcMain, FMain->tsWavelengths);
    ASSERT_EQ(FMain->pcMain->ActivePage(), FMain->tsWavelengths);
    DB::TClientDataSet &m = *FMain->cdsDatasets;
    const size_t before = dialogs->Log().size();

    dialogs->now += 1.0 / 86400; // one second later: creation times are unique
    UserInput::Click(*FMain->navDatasets->Button(RzDBNav::nbInsert));
    ASSERT_EQ(m.State(), DB::TDataSetState::dsInsert);
    const TRect name = FMain->grDatasets->DataCellRect(0, FMain->grDatasets->Row() - 1);
    UserInput::Click(*FMain->grDatasets, name.Left + 5, name.Top + 5);
    UserInput::Type("Cavity Z");
    ClickTab(*FMain->pcMain, FMain->tsCavity);
    EXPECT_EQ(FMain->pcMain->ActivePage(), FMain->tsCavity);
    EXPECT_EQ(MessagesSince(*dialogs, before), std::vector<std::string>{});
    EXPECT_EQ(m.State(), DB::TDataSetState::dsInsert);

    const std::pair<TRzDBEdit *, const char *> fields[] = {
        {FMain->dbeLength, "10"}, {FMain->dbeR, "1"}, {FMain->dbeAngle, "90"}};
    for (const auto &[edit, text] : fields) {
        UserInput::Click(*edit);
        UserInput::Type(text);
    }
    UserInput::Click(*FMain->edFind);
    EXPECT_EQ(MessagesSince(*dialogs, before), std::vector<std::string>{});
    EXPECT_EQ(m.State(), DB::TDataSetState::dsBrowse);
    ASSERT_EQ(m.RecordCount(), 2);
    ASSERT_TRUE(m.Locate("DatasetName", {std::string("Cavity Z")}));
    EXPECT_EQ(m.FieldByName("R")->AsFloat(), 1);

    // Left on the tab for a control of no field of the row, an incomplete row is checked.
    dialogs->now += 1.0 / 86400;
    UserInput::Click(*FMain->navDatasets->Button(RzDBNav::nbInsert));
    const TRect second = FMain->grDatasets->DataCellRect(0, FMain->grDatasets->Row() - 1);
    UserInput::Click(*FMain->grDatasets, second.Left + 5, second.Top + 5);
    UserInput::Type("Half");
    ClickTab(*FMain->pcMain, FMain->tsTemperatures);
    const size_t later = dialogs->Log().size();
    dialogs->ExpectMessage("Cavity geometry is not completely determined");
    UserInput::Click(*FMain->edFind);
    EXPECT_TRUE(dialogs->Done());
    EXPECT_EQ(MessagesSince(*dialogs, later),
              std::vector<std::string>{"Cavity geometry is not completely determined"});
    EXPECT_EQ(m.State(), DB::TDataSetState::dsInsert);
}

// The windows' edits, spin edits and memos draw their own frame, hot while focused or under
// the mouse: every one of the main and the materials window.
TEST_F(MainWindowGui, EditsAndMemosDrawTheirOwnHotTrackedFrame)
{
    StartProgram(true);
    for (TComponent *window : {static_cast<TComponent *>(FMain), static_cast<TComponent *>(FMaterials)}) {
        int framed = 0;
        for (int i = 0; i < window->ComponentCount(); ++i) {
            TComponent *c = window->Components(i);
            if (auto *edit = dynamic_cast<TRzCustomEdit *>(c)) {
                EXPECT_TRUE(edit->FrameVisible() && edit->FrameHotTrack()) << edit->Name();
                ++framed;
            } else if (auto *memo = dynamic_cast<TRzMemo *>(c)) {
                EXPECT_TRUE(memo->FrameVisible() && memo->FrameHotTrack()) << memo->Name();
                ++framed;
            }
        }
        EXPECT_GT(framed, 0);
    }
}

namespace {

// One regular set typed into the dialog: the edits and what they hold ("Min.:" of parameter k
// is edMin<k>, its "Max.:" and "N:" are edMax<k> and edN<k>), of the kind's first variable.
struct RegularSetCase {
    const char *name;
    int kind;
    std::vector<std::pair<const char *, const char *>> typed;
    std::string message; // empty: the set goes in
    int rows;            // rows of the kind's table afterwards
};

void PrintTo(const RegularSetCase &c, std::ostream *os) { *os << c.name; }

const char *const UpToADouble = "The smallest allowed value is 0";

const RegularSetCase regularSetCases[] = {
    {"DetectorDistanceBeyondADouble", 2,
     {{"edMin1", "0"}, {"edMin2", "0"}, {"edMin3", "1"}, {"edMax3", "1e999"}, {"edN3", "3"}, {"edMin4", "0.5"}},
     "Invalid value for HD max.", 1},
    {"DetectorBelowTheAperturePlane", 2,
     {{"edMin1", "0"}, {"edMin2", "0"}, {"edMin3", "-1"}, {"edMax3", "2"}, {"edN3", "3"}, {"edMin4", "0.5"}},
     std::string("Invalid value for HD min.: -1. ") + UpToADouble, 1},
    {"DetectorRadiusBelowZero", 2,
     {{"edMin1", "0"}, {"edMin2", "0"}, {"edMin3", "1"}, {"edMax3", "2"}, {"edN3", "3"}, {"edMin4", "-0.5"}},
     std::string("Invalid value for RD: -0.5. ") + UpToADouble, 1},
    {"DetectorCentreBeyondADouble", 2,
     {{"edMin1", "1e999"}, {"edMin2", "0"}, {"edMin3", "1"}, {"edMax3", "2"}, {"edN3", "3"}, {"edMin4", "0.5"}},
     "Invalid value for XD", 1},
    {"ConeWiderThanAHalfSpace", 1,
     {{"edMin1", "0"}, {"edMin2", "0"}, {"edMin3", "5"}, {"edMin4", "0"}, {"edMax4", "200"}, {"edN4", "3"}},
     "Invalid value for Beta max.: 200. The allowed range is 0 to 180", 1},
    {"BeamRadiusBelowZero", 0,
     {{"edMin1", "0"}, {"edMin2", "-1"}, {"edMax2", "1"}, {"edN2", "3"}, {"edMin3", "-5"}},
     std::string("Invalid value for RB: -5. ") + UpToADouble, 1},
    // Both ends are doubles, the step between them is not.
    {"StepBeyondADouble", 0,
     {{"edMin1", "0"}, {"edMin2", "-1e308"}, {"edMax2", "1e308"}, {"edN2", "2"}, {"edMin3", "0.1"}},
     "Invalid value for YB step: 2E308. The number is too large",
     1},
    {"DetectorsFromTheAperturePlaneOn", 2,
     {{"edMin1", "0"}, {"edMin2", "0"}, {"edMin3", "0"}, {"edMax3", "10"}, {"edN3", "3"}, {"edMin4", "0"}}, "", 3},
    {"PencilBeams", 0,
     {{"edMin1", "0"}, {"edMin2", "-1"}, {"edMax2", "1"}, {"edN2", "5"}, {"edMin3", "0"}}, "", 5},
};

class RegularSetDialog : public MainWindowFields, public ::testing::WithParamInterface<RegularSetCase> {};

} // namespace

// The regular viewing-condition dialog, typed into with real keys: a value no double holds is
// refused with the dialog's own "Invalid value for" text, and one no condition can have with
// its range; the dialog stays open and the table keeps what it held. What a condition can have
// goes in.
TEST_P(RegularSetDialog, RefusesWhatNoConditionCanHaveBeforeAnythingGoesIn)
{
    const RegularSetCase &c = GetParam();
    static const char *const grids[3] = {"grNormal", "grConical", "grIntegrated"};
    const MainNumericField page{"", "tsViewingConditions", grids[c.kind], 0, "cdsDatasets", "Length", "", c.kind,
                                "", Taken, Taken, nullptr, Taken};
    Open(page);
    DB::TClientDataSet &table = *FMain->ViewingConditionTable(c.kind);
    ASSERT_EQ(table.RecordCount(), 1);
    bool shown = false;
    WhenShown<TFRegularVC>("FRegularVC", [&](TFRegularVC &w) {
        shown = true;
        // The dialog has the keyboard, as it has when it comes up on a screen.
        ASSERT_TRUE(UserInput::ShowActive(w));
        for (const auto &[edit, text] : c.typed) {
            auto *e = dynamic_cast<TRzEdit *>(w.FindComponent(edit));
            ASSERT_NE(e, nullptr) << edit;
            if (!e->Visible()) {
                UserInput::Click(*w.btnCancel);
                FAIL() << edit << " is not shown";
            }
            UserInput::Click(*e);
            ASSERT_EQ(UserInput::FocusControl(), e) << edit;
            UserInput::Key(Qt::Key_A, Qt::ControlModifier);
            UserInput::Type(text);
        }
        if (!c.message.empty()) {
            dialogs->ExpectMessage(c.message);
            UserInput::Click(*w.btnOK);
            EXPECT_TRUE(dialogs->Done());
            EXPECT_TRUE(w.Visible()) << "the dialog stays open";
            UserInput::Click(*w.btnCancel);
        } else {
            dialogs->ExpectYesNo("All Viewing Conditions for " + std::string(c.kind == 0 ? "Normal" : "Integrated")
                                     + " Effective Emissivity will be erased.\rContinue?",
                                 Dialogs::mrYes);
            UserInput::Click(*w.btnOK);
            EXPECT_TRUE(dialogs->Done());
        }
    });
    FMain->btnRegularVC->Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(table.RecordCount(), c.rows);
    for (table.First(); !table.Eof(); table.Next())
        for (int k = 0; k < table.FieldCount(); ++k)
            EXPECT_TRUE(std::isfinite(table.Fields(k)->AsFloat())) << table.Fields(k)->FieldName();
}

INSTANTIATE_TEST_SUITE_P(MainWindow, RegularSetDialog, ::testing::ValuesIn(regularSetCases),
                         [](const auto &c) { return std::string(c.param.name); });
