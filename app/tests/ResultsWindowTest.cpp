// The results window as the user sees it: its texts, the panes and the row columns
// following the current run, the empty database, the report's read-only switch,
// finding and sorting through the controls, Erase through the range-delete dialog,
// and pictures of both pages.
#include "app/Results.h"

#include "appkit/DeleteRecords.h"
#include "app/Main.h"
#include "app/PlotAgainstVC.h"
#include "app/PlotAgainstWL.h"
#include "controls/RzButton.h"
#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "controls/RzDBNav.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPanel.h"
#include "controls/RzRadChk.h"
#include "controls/RzRadGrp.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"
#include "materials/tests/WindowCheck.h"
#include "platform/db/DBClient.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/UserInput.h"
#include "platform/tests/AnsiTextFile.h"
#include "platform/tests/ScratchFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One run of a dataset: normal conditions (three parameters) for an isothermal cavity,
// conical ones (four) with a temperature distribution.
struct StoredRun {
    DatasetRecord dataset;
    Compute::TResultTables tables;
    Results::TRunData data;

    StoredRun(const std::string &name, bool nonisothermal, SysUtils::TDateTime start)
    {
        DatasetRecord &d = dataset;
        d.DatasetName = name;
        d.DateTime = 44000;
        d.Baffled = true;
        d.R = 10;
        d.Length = 50;
        d.Angle = 90;
        d.RA = 5;
        d.MaterialBottom = d.MaterialCylPart = d.MaterialDiaphragm = "Black";
        d.ViewIndex = nonisothermal ? 1 : 0;
        d.NVC = 2;
        for (int v = 1; v <= 2; ++v) {
            d.VCParam1[v] = 0.5L * v;
            d.VCParam2[v] = 0;
            d.VCParam3[v] = 100;
            d.VCParam4[v] = 2;
        }
        d.NWL = 3;
        for (int w = 1; w <= 3; ++w)
            d.WL[w] = w;
        if (nonisothermal) {
            d.NTD = 1;
            d.TRef = 1000;
            d.TBg = 300;
            d.TDCount = 1;
            d.T[1] = 1000;
        }
        for (int v = 1; v <= 2; ++v)
            for (int w = 1; w <= 3; ++w) {
                tables.EEIso(v, w) = 0.99L + 0.001L * w;
                tables.EENoniso(v, w) = 0.98L;
                tables.RTNoniso(v, w) = 995.5L;
            }
        data.Dataset = &dataset;
        data.Tables = &tables;
        data.Start = start;
        data.Finish = start + 0.01;
        data.NRays = 1000000;
        data.Comments = "Cavity " + name + " at the fixed point";
    }
};

class ResultsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = ScratchFiles::TestFolder("velmora-results-window");
        fs::remove_all(dir);
        fs::create_directories(dir);
        dialogs.ExpectMessage(Results::NotFoundText());
        w = std::make_unique<TFResults>(nullptr, (dir / Results::DatabaseFileName).string());
        EXPECT_TRUE(dialogs.Done());
        Global::BulkUpdate = false;
    }
    void TearDown() override
    {
        w.reset();
        fs::remove_all(dir);
        Global::BulkUpdate = false;
    }
    void Add(const std::string &name, bool nonisothermal, SysUtils::TDateTime start)
    {
        StoredRun r(name, nonisothermal, start);
        std::string error;
        ASSERT_TRUE(w->AddRunRecord(r.data, error)) << error;
    }
    std::string Name() const { return w->cdsResults->FieldByName("DatasetName")->AsString(); }
    // Titles of the row grid's shown columns.
    std::vector<std::string> ShownRowColumns() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < w->grdSEERT->ColumnCount(); ++i)
            if (w->grdSEERT->Columns(i)->Visible)
                out.push_back(w->grdSEERT->Columns(i)->TitleCaption());
        return out;
    }
    QImage Save(const char *file)
    {
        const QImage img = w->RenderImage();
        EXPECT_EQ(img.width(), w->Width());
        EXPECT_EQ(img.height(), w->Height());
        EXPECT_TRUE(img.save(QString::fromStdString(ScratchFiles::Kept(file))));
        return img;
    }

    TScriptedDialogs dialogs;
    fs::path dir;
    std::unique_ptr<TFResults> w;
};

TEST_F(ResultsWindow, TextsOfTheWindow)
{
    EXPECT_EQ(w->Caption(), "VELMORA: RESULTS Database");
    // Laid out for 1430 x 800, it shrinks to a laptop's screen.
    EXPECT_EQ(w->Width(), 1430);
    EXPECT_EQ(w->Height(), 800);
    EXPECT_EQ(w->Constraints().MinWidth, 1150);
    EXPECT_EQ(w->Constraints().MinHeight, 600);
    EXPECT_EQ(w->lblFind->Caption(), "Find by Name: ");
    EXPECT_EQ(w->gbComments->Caption(), "Comments");
    EXPECT_EQ(w->rgSort->Caption(), "Sort by");
    EXPECT_EQ(w->rgSort->Hint(), "Sort Results by One of Three Key Fields");
    ASSERT_EQ(w->rgSort->Items().Count(), 2);
    EXPECT_EQ(w->rgSort->Items()[0], "Dataset Name");
    EXPECT_EQ(w->rgSort->Items()[1], "Modeling Start Time");
    EXPECT_EQ(w->rgSort->ItemIndex(), 1);
    struct Btn {
        TRzBitBtn *button;
        const char *caption, *hint;
    };
    for (const Btn &b : {Btn{w->btnErase, "Erase", "Delete multiple records"},
                         Btn{w->btnSave, "Save", "Save results in text file"},
                         Btn{w->btnAgainstWL, "Plot vs. WL",
                             "Plot effective emissivities and radiance temperatures against wavelength"},
                         Btn{w->btnAgainstVC, "Plot vs. VC",
                             "Plot effective emissivities and radiance temperatures against viewomg conditions "
                             "variable parameter"},
                         Btn{w->btnSaveReport, "Save", "Save report in text file"},
                         Btn{w->btnClose, "Close", "Close window"}}) {
        EXPECT_EQ(b.button->Caption(), b.caption);
        EXPECT_EQ(b.button->Hint(), b.hint);
    }
    EXPECT_EQ(w->cbReadOnly->Caption(), "Read Only");
    EXPECT_EQ(w->cbReadOnly->Hint(), "Uncheck to edit");
    EXPECT_TRUE(w->cbReadOnly->Checked());
    EXPECT_EQ(w->tsResults->Caption(), "Results");
    EXPECT_EQ(w->tsReport->Caption(), "Report");
    EXPECT_EQ(w->spClock->Format(), "mm/dd/yyyy hh:nn:ss");
    // The runs' grid: four read-only columns.
    ASSERT_EQ(w->grdResults->ColumnCount(), 4);
    EXPECT_EQ(w->grdResults->Columns(0)->FieldName, "DatasetName");
    EXPECT_EQ(w->grdResults->Columns(3)->FieldName, "FinishDateTime");
    EXPECT_TRUE(w->grdResults->ReadOnly());
    EXPECT_TRUE(w->grdSEERT->ReadOnly());
    EXPECT_EQ(w->navResults->VisibleButtons(),
              (TButtonSet{RzDBNav::nbFirst, RzDBNav::nbPrior, RzDBNav::nbNext, RzDBNav::nbLast, RzDBNav::nbDelete, RzDBNav::nbCancel}));
    EXPECT_EQ(w->dbmResults->DataField(), "Rem");
    EXPECT_EQ(w->dbmReport->DataField(), "Report");

    // An empty database: no pages, the panel behind says so, the panes are clear.
    EXPECT_FALSE(w->pcRight->Visible());
    EXPECT_EQ(w->pnlRight->Caption(), "DATABASE IS EMPTY");
    for (TRzStatusPane *p : {w->spVC, w->spnwl, w->spntd, w->spnv, w->spNRays})
        EXPECT_EQ(p->Caption(), "");
    EXPECT_EQ(w->sbResults->SimpleCaption(), "Dataset is empty");
}

TEST_F(ResultsWindow, PanesAndRowColumnsFollowTheCurrentRun)
{
    Add("Normal", false, 45000);
    Add("Conical", true, 45001);
    EXPECT_TRUE(w->pcRight->Visible());
    struct Case {
        const char *name;
        std::vector<const char *> panes;
        std::vector<std::string> columns;
    };
    const Case cases[] = {
        {"Conical",
         {"Conical viewing conditions", "Number of Wavelengths: 3", "Nonisothermal Cavity",
          "Number of Viewing Conditions: 2", "Number of Rays Traced:  1,000,000"},
         {"Wavelength (\xC2\xB5m)", "VC #", "XF   ", "YF   ", "ZF   ", "w (\xC2\xB0)", "EEI", "EENoniso",
          "RTNoniso (K)"}},
        {"Normal",
         {"Normal viewing conditions", "Number of Wavelengths: 3", "Isothermal Cavity",
          "Number of Viewing Conditions: 2", "Number of Rays Traced:  1,000,000"},
         {"Wavelength (\xC2\xB5m)", "VC #", "XB   ", "YB   ", "RB   ", "EEI"}},
    };
    // Newest first; the navigator moves to the older run.
    w->cdsResults->First();
    for (const Case &c : cases) {
        ASSERT_EQ(Name(), c.name);
        const std::vector<std::string> panes = {w->spVC->Caption(), w->spnwl->Caption(), w->spntd->Caption(),
                                                w->spnv->Caption(), w->spNRays->Caption()};
        EXPECT_EQ(panes, std::vector<std::string>(c.panes.begin(), c.panes.end())) << c.name;
        EXPECT_EQ(ShownRowColumns(), c.columns) << c.name;
        EXPECT_EQ(w->sbSEERT->SimpleCaption(), "Record 1 of 6") << c.name;
        w->navResults->BtnClick(RzDBNav::nbNext);
    }
    EXPECT_EQ(w->sbResults->SimpleCaption(), "Record 2 of 2");
}

TEST_F(ResultsWindow, ReadOnlySwitchOfTheReportAndItsReturnOnAnotherRun)
{
    Add("A", false, 45000);
    Add("B", false, 45001);
    w->cdsResults->First();
    EXPECT_TRUE(w->dbmReport->ReadOnly());
    EXPECT_EQ(w->dbmReport->Color(), clInfoBk);
    EXPECT_FALSE(w->dbmReport->FrameHotTrack());
    w->cbReadOnly->SetChecked(false);
    EXPECT_FALSE(w->ReportReadOnly());
    EXPECT_FALSE(w->dbmReport->ReadOnly());
    EXPECT_EQ(w->dbmReport->Color(), clWindow);
    EXPECT_TRUE(w->dbmReport->FrameHotTrack());
    w->navResults->BtnClick(RzDBNav::nbNext);
    EXPECT_TRUE(w->cbReadOnly->Checked());
    EXPECT_TRUE(w->dbmReport->ReadOnly());
    EXPECT_EQ(w->dbmReport->Color(), clInfoBk);
}

// The report, a long text for a large run, is laid out only when the user looks at it:
// nothing of it while the window loads or its page is hidden, the shown run's report
// once the page is opened, and the next run's when the user moves on with it open.
TEST_F(ResultsWindow, ReportIsFilledWhenItsPageIsShown)
{
    Add("A", false, 45000);
    Add("B", false, 45001);
    w->SaveDatabase();
    w = std::make_unique<TFResults>(nullptr, (dir / Results::DatabaseFileName).string());
    ASSERT_EQ(w->cdsResults->RecordCount(), 2);
    EXPECT_EQ(w->dbmReport->Lines().Count(), 0) << "nothing laid out while loading";
    ASSERT_TRUE(UserInput::ShowActive(*w));
    EXPECT_EQ(w->pcRight->ActivePage(), w->tsResults);
    EXPECT_EQ(w->dbmReport->Lines().Count(), 0) << "nor behind the results page";

    const TRect tab = w->pcRight->TabClientRect(w->tsReport->TabIndexOfSheet());
    UserInput::Click(*w->pcRight, (tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2);
    ASSERT_EQ(w->pcRight->ActivePage(), w->tsReport);
    auto shownReport = [this] {
        std::string text;
        for (int i = 0; i < w->dbmReport->Lines().Count(); ++i)
            text += w->dbmReport->Lines()[i] + "\r";
        return text;
    };
    auto storedReport = [this] { return w->cdsResults->FieldByName("Report")->AsString() + "\r"; };
    EXPECT_EQ(w->dbmReport->Lines()[0], Results::BannerText);
    EXPECT_EQ(shownReport(), storedReport());
    const std::string first = shownReport();

    w->navResults->BtnClick(RzDBNav::nbNext);
    EXPECT_EQ(shownReport(), storedReport());
    EXPECT_NE(shownReport(), first);
    w->Close();
}

TEST_F(ResultsWindow, FindTypedInTheBoxSortsByNameAndTheGroupFollows)
{
    for (const char *name : {"Gamma", "Alpha", "Beta"})
        Add(name, false, 45000 + name[0]);
    w->cdsResults->First();
    EXPECT_EQ(Name(), "Gamma"); // the newest first
    w->edFind->SetText("be");
    EXPECT_EQ(w->rgSort->ItemIndex(), 0);
    EXPECT_EQ(w->SortIndex(), 0);
    EXPECT_EQ(Name(), "Beta");
    w->rgSort->SetItemIndex(1);
    EXPECT_EQ(w->cdsResults->IndexName(), "cdsResultsIndex2");
    w->cdsResults->First();
    EXPECT_EQ(Name(), "Gamma");
}

// Shown, the window keeps its default order, newest run first; typing a name into the find
// box is what switches to name order.
TEST_F(ResultsWindow, OpensInStartTimeOrderUntilANameIsTyped)
{
    for (const char *name : {"Gamma", "Alpha", "Beta"})
        Add(name, false, 45000 + name[0]);
    w->cdsResults->First();
    ASSERT_TRUE(UserInput::ShowActive(*w));
    EXPECT_EQ(UserInput::FocusControl(), w->grdResults);
    EXPECT_EQ(w->rgSort->ItemIndex(), 1);
    EXPECT_EQ(Name(), "Gamma");
    UserInput::Click(*w->edFind);
    UserInput::Type("al");
    EXPECT_EQ(w->rgSort->ItemIndex(), 0);
    EXPECT_EQ(Name(), "Alpha");
}

// Erase opens the range-delete dialog on the runs with the window's other handlers idle.
TEST_F(ResultsWindow, EraseDeletesTheChosenRunsThroughTheDialog)
{
    for (int i = 1; i <= 4; ++i)
        Add("Run " + std::to_string(i), false, 45000 + i);
    w->cdsResults->SetRecNo(2); // "Run 3" in the newest-first order
    dialogs.ExpectYesNo("All records from # 2 to # 4 will be deleted\rContinue?", Dialogs::mrYes);
    std::string caption;
    bool bulk = false;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FDeleteRecords, nullptr);
        caption = FDeleteRecords->Caption();
        bulk = Global::BulkUpdate;
        FDeleteRecords->rgRecords->SetItemIndex(DeleteRecords::rcCurrentToLast);
        FDeleteRecords->btnOK->Click();
    });
    w->btnErase->Click();
    EXPECT_EQ(caption, "Delete Multiple RESULTS Records");
    EXPECT_TRUE(bulk);
    EXPECT_FALSE(Global::BulkUpdate);
    EXPECT_EQ(FDeleteRecords, nullptr);
    ASSERT_EQ(w->cdsResults->RecordCount(), 1);
    EXPECT_EQ(Name(), "Run 4");
    EXPECT_EQ(w->sbResults->SimpleCaption(), "Record 1 of 1");
}

TEST_F(ResultsWindow, SaveButtonWritesTheRowsOfTheCurrentRun)
{
    Add("Cav", false, 45000);
    const std::string file = (dir / "cav_res.txt").string();
    const std::string report = (dir / "cav_rep.txt").string();
    dialogs.ExpectSaveFile("VELMORA: Save Results in Text File", file);
    dialogs.ExpectSaveFile("VELMORA: Save Report in Text File", report);
    w->btnSave->Click();
    w->btnSaveReport->Click();
    EXPECT_TRUE(dialogs.Done());
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(text.starts_with("// Dataset Name:\r\nCav\r\n")) << text;
    // One line per row after the nine header lines: 3 wavelengths x 2 conditions.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9 + 6);
    // In the ANSI code page, as iconv reads it ("µm" and "°" one byte each).
    const std::string rtext = AnsiTextFile::Decode(report).text;
    EXPECT_EQ(rtext, Results::ToFileLines(w->cdsResults->FieldByName("Report")->AsString()));
}

// The clock pane tells the time of the dialog service, so pictures of the window repeat.
TEST_F(ResultsWindow, ClockPaneShowsTheServiceTime)
{
    dialogs.now = SysUtils::EncodeDate(2024, 7, 4) + SysUtils::EncodeTime(9, 8, 7, 0);
    w->spClock->UpdateClock();
    EXPECT_EQ(w->spClock->ShownTime(), "07/04/2024 09:08:07");
}

// A database that could not be loaded leaves a window whose commands have nothing to
// work on: none of them opens a dialog or fails.
TEST_F(ResultsWindow, CommandsOfAWindowWithoutItsDatabaseDoNothing)
{
    w.reset();
    const std::string file = (dir / "broken.dbs").string();
    {
        std::ofstream out(file, std::ios::binary);
        out << "not a database";
    }
    dialogs.ExpectMessage(Results::CorruptedText() + "\rnot a database file");
    w = std::make_unique<TFResults>(nullptr, file);
    EXPECT_FALSE(w->DatabaseAvailable());
    w->Show();
    EXPECT_FALSE(w->pcRight->Visible());
    for (TRzBitBtn *b : {w->btnErase, w->btnSave, w->btnSaveReport, w->btnAgainstWL, w->btnAgainstVC})
        b->Click();
    w->edFind->SetText("x");
    w->Close();
    EXPECT_TRUE(dialogs.Done());
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a database");
}

// The modal window of a type owned by the results window, if one is open.
template <typename T>
T *OwnedWindow(TFResults &w)
{
    for (int i = 0; i < w.ComponentCount(); ++i)
        if (auto *f = dynamic_cast<T *>(w.Components(i)))
            return f;
    return nullptr;
}

TEST_F(ResultsWindow, PlotButtonsShowTheCurrentRunAndFreeTheWindowAfterwards)
{
    Add("Conical", true, 45000);
    Add("Normal", false, 45001);
    w->cdsResults->First();
    ASSERT_EQ(Name(), "Normal");
    struct Seen {
        std::string caption;
        int conditions = 0, wavelengths = 0;
    };
    Seen wl, vc;
    EXPECT_TRUE(w->btnAgainstWL->Enabled());
    QTimer::singleShot(0, [&] {
        auto *f = OwnedWindow<TFPlotAgainstWL>(*w);
        ASSERT_NE(f, nullptr);
        wl = {f->Caption(), f->Data().nv, f->Data().nwl};
        f->btnClose->Click();
    });
    w->btnAgainstWL->Click();
    w->navResults->BtnClick(RzDBNav::nbNext);
    QTimer::singleShot(0, [&] {
        auto *f = OwnedWindow<TFPlotAgainstVC>(*w);
        ASSERT_NE(f, nullptr);
        vc = {f->Caption(), 0, 0};
        f->Close();
    });
    w->btnAgainstVC->Click();
    EXPECT_EQ(wl.caption, PlotAgainstWL::WindowCaption);
    EXPECT_EQ(wl.conditions, 2);
    EXPECT_EQ(wl.wavelengths, 3);
    EXPECT_EQ(vc.caption, PlotAgainstVC::WindowCaption);
    EXPECT_EQ(OwnedWindow<TFPlotAgainstWL>(*w), nullptr);
    EXPECT_EQ(OwnedWindow<TFPlotAgainstVC>(*w), nullptr);
}

TEST_F(ResultsWindow, Pictures)
{
    Add("Blackbody BB-1", true, 45000.5);
    Add("Blackbody BB-2", false, 45001.5);
    w->spClock->OnGetDateTime = [](TObject *, SysUtils::TDateTime &t) { t = 45002.25; };
    w->spClock->UpdateClock();
    w->Show();
    WindowCheck::ExpectTextDrawn(Save("screenshots/results-window.png"), w->grdResults);
    w->pcRight->SetActivePage(w->tsReport);
    WindowCheck::ExpectTextDrawn(Save("screenshots/results-window-report.png"), w->dbmReport);
    w->Close();
}

// Escape is the Close button's key, in the results window with the focus on its runs and
// in the plot it opens.
TEST_F(ResultsWindow, EscapeClosesTheWindowAndItsPlots)
{
    Add("Blackbody BB-1", true, 45000.5);
    ASSERT_TRUE(UserInput::ShowActive(*w));
    ASSERT_EQ(UserInput::FocusControl(), w->grdResults);
    bool plotClosed = false;
    QTimer::singleShot(0, [&] {
        auto *f = OwnedWindow<TFPlotAgainstWL>(*w);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(UserInput::ShowActive(*f));
        UserInput::Key(Qt::Key_Escape);
        // The modal plot goes when its loop sees the result, after this returns.
        plotClosed = f->ModalResult() != Dialogs::mrNone;
        if (!plotClosed)
            f->Close();
    });
    w->btnAgainstWL->Click();
    EXPECT_TRUE(plotClosed);
    EXPECT_FALSE(OwnedWindow<TFPlotAgainstWL>(*w) && OwnedWindow<TFPlotAgainstWL>(*w)->Visible());
    // The window system hands the activation back to the window below (the offscreen
    // platform leaves it to the test); its grid has kept the focus.
    ASSERT_TRUE(UserInput::ShowActive(*w));
    EXPECT_EQ(UserInput::FocusControl(), w->grdResults);
    UserInput::Key(Qt::Key_Escape);
    EXPECT_FALSE(w->Visible());
}

} // namespace
