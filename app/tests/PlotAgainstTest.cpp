// The two result plots: the run copied from the results database, the plotted points,
// titles and status texts, the varying parameter of the viewing conditions, runs whose
// rows do not match their counts, the saved data blocks, bitmaps, the clipboard, and
// pictures of both windows.
#include "app/PlotAgainstVC.h"
#include "app/PlotAgainstWL.h"

#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "app/Results.h"
#include "app/tests/ChartTestSupport.h"
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeAxisIncr.h"
#include "chart/editor/TeeEdiAxis.h"
#include "chart/editor/TeeEdiTitl.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeExport.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "app/tests/DatasetRecordSupport.h"
#include "app/tests/FileTestSupport.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "controls/RzButton.h"
#include "controls/RzCmboBx.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"
#include "core/Compute.h"
#include "materials/tests/WindowCheck.h"
#include "platform/db/DBClient.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/tests/CaseName.h"
#include "platform/tests/PdfFacts.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/AnsiTextFile.h"
#include "platform/tests/UserInput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using MainTest::Points;

namespace fs = std::filesystem;

// The whole part is the day and the fraction the time of day: .25 is a quarter of a day, hence the
// 06:00:00 that the chart titles show.
constexpr double Created = 45000.25; // 03/15/2023 06:00:00

// Closed forms of the stored results, by condition v and wavelength w.
double Eei(int v, int w) { return 0.9 + 0.01 * v + 0.0001 * w; }
// Condition and wavelength enter each form with different weights, so swapped indices show up in
// the values: Eei(1, 2) is 0.9102, but Eei(2, 1) is 0.9201.
double Een(int v, int w) { return 0.8 + 0.02 * v + 0.0002 * w; }
// The fraction .25 is exact in binary, so the temperatures print without rounding: Rtn(2, 1) =
// 1000 + 20 + 1 + 0.25, saved as " 1021.2500".
double Rtn(int v, int w) { return 1000 + 10 * v + w + 0.25; }

// Lines of the saved data: X in 10 characters, 17 blanks, Y in 10 characters.
std::string Line(const std::string &x, const std::string &y)
{
    // The widths of the expected literals are checked too, so that a mistyped number in a test is
    // reported here and not only as a difference between two long texts. A complete line has 10 +
    // 17 + 10 characters and the line end.
    EXPECT_EQ(x.size(), 10u);
    EXPECT_EQ(y.size(), 10u);
    return x + std::string(17, ' ') + y + "\r\n";
}
// Headers: the axis title, the window's separator, the label's blanks and the label.
std::string WlHeader(const std::string &label)
{
    // The sum keeps the two origins of the blanks apart: 1 is the separator and 11 belong to the
    // label. The micro sign is written as its two UTF-8 bytes, so the tests compare this with the
    // text that AnsiTextFile::Decode returns and not with the raw bytes of the file.
    return "Wavelength (\xC2\xB5m)" + std::string(1 + 11, ' ') + label + "\r\n";
}
// The number of blanks in front of the label differs by page in this window: the tests pass 20 for
// the emissivities and 21 for the radiance temperature. They come on top of the separator of 5 and
// of the three blanks that belong to the parameter name itself.
std::string VcHeader(int blanks, const std::string &label)
{
    // With 20 blanks the label starts after 5 + 5 + 20 = 30 characters, with 21 after 31.
    return "RB   " + std::string(5 + blanks, ' ') + label + "\r\n";
}

// Gives each test its own results store, scripted dialogs and scratch folder. A test first stores
// a run, then builds a plot window on the store's two datasets, queues the dialog answers it
// expects and works the window's controls; Done() then tells whether the queued answers were used
// up. The global result folders are changed for the length of a test and put back afterwards.
class PlotAgainstTest : public ::testing::Test {
protected:
    // Points the five global folders into a new scratch folder before the results store is made.
    void SetUp() override
    {
        // The process number keeps test programs running side by side apart, and the counter keeps
        // apart the tests that run one after another in the same process.
        static int counter = 0;
        folder = fs::temp_directory_path() / ("velmora-plots-" + std::to_string(::getpid()) + "-"
                                             + std::to_string(counter++));
        fs::create_directories(folder);
        // The order here is the one TearDown reads back by index: 0 to 3 for the result folders
        // and 4 for the images. A folder added to one list must take the same place in the other.
        saved = {Global::ResultsEEWLFolder, Global::ResultsRTWLFolder, Global::ResultsEEVCFolder,
                 Global::ResultsRTVCFolder, Global::ImagesFolder};
        // The five names all differ, so a window that offers the folder of the wrong page or of
        // the other window fails the InitialDir checks. Only the names are set here; the
        // subfolders themselves are not created.
        Global::ResultsEEWLFolder = (folder / "eewl").string();
        Global::ResultsRTWLFolder = (folder / "rtwl").string();
        Global::ResultsEEVCFolder = (folder / "eevc").string();
        Global::ResultsRTVCFolder = (folder / "rtvc").string();
        Global::ImagesFolder = (folder / "images").string();
        results = std::make_unique<TFResults>(nullptr, std::string());
    }

    // The store goes first, while the scripted dialogs still exist. The folders are globals that
    // outlive the fixture, so they must be restored for the tests that follow in the same process.
    void TearDown() override
    {
        results.reset();
        dialogs.reset();
        Global::ResultsEEWLFolder = saved[0];
        Global::ResultsRTWLFolder = saved[1];
        Global::ResultsEEVCFolder = saved[2];
        Global::ResultsRTVCFolder = saved[3];
        Global::ImagesFolder = saved[4];
        // With an error code remove_all reports a failure instead of throwing, so a leftover
        // scratch file does not turn into a failed test.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Stores a run of the given kind, conditions (param1..param4) and wavelengths.
    void StoreRun(int kind, bool nonisothermal, std::vector<std::array<long double, 4>> vcs,
                  std::vector<long double> wls, double (*eei)(int, int) = Eei)
    {
        // Builds the dataset record and the result tables from the closed forms and adds both as
        // one run. The caller can give another function for the isothermal emissivity; it has to
        // be a plain function or a lambda without captures, because it is passed as a function
        // pointer.
        DatasetRecord d;
        d.DatasetName = "Black cavity";
        d.DateTime = Created;
        d.Length = 3;
        d.R = 1;
        d.Angle = 90;
        d.TanAngle = 1e38L;
        // The two helpers come before the loops below, which take their limits from NVC and NWL.
        MainTest::SetViewingConditions(d, kind, vcs);
        MainTest::SetWavelengths(d, wls);
        // The same flag decides here what the record says and, in the loop, which tables are
        // filled. The two must agree, or the run would announce nonisothermal results it does not
        // have.
        d.NTD = nonisothermal ? 1 : 0;
        d.TRef = 1000;
        d.TBg = 300;
        tables = std::make_unique<Compute::TResultTables>();
        // Tables are indexed from 1, by condition first and wavelength second, the same order as
        // the arguments of the closed forms.
        for (int v = 1; v <= d.NVC; ++v)
            for (int w = 1; w <= d.NWL; ++w) {
                tables->EEIso(v, w) = eei(v, w);
                // An isothermal run gets only the isothermal emissivity; the other two tables keep
                // what their constructor gave them.
                if (nonisothermal) {
                    tables->EENoniso(v, w) = Een(v, w);
                    tables->RTNoniso(v, w) = Rtn(v, w);
                }
            }
        // The run record holds only pointers, so what it points to is kept in members of the
        // fixture and not in locals of this function. A second call replaces both.
        dataset = d;
        Results::TRunData run;
        run.Dataset = &dataset;
        run.Tables = tables.get();
        run.Start = run.Finish = 45000.5;
        run.NRays = 1000;
        std::string error;
        ASSERT_TRUE(results->AddRunRecord(run, error)) << error;
    }

    // Three normal conditions differing in RB; wavelengths 0.65, 0.9, 1.6.
    void StoreNormalRun(bool nonisothermal)
    {
        // Only the third parameter differs between the conditions, 0.2, 0.3 and 0.4, so the
        // viewing-condition window finds RB as the varying one without a message. Three conditions
        // at three wavelengths make the 9 nested rows that the row-count test starts from.
        StoreRun(0, nonisothermal, {{0.1L, 0, 0.2L, 0}, {0.1L, 0, 0.3L, 0}, {0.1L, 0, 0.4L, 0}}, {0.65L, 0.9L, 1.6L});
    }

    // Made with the fixture itself, so it is in place before SetUp runs. An answer has to be
    // queued before the action that opens the dialog; Log() afterwards gives the options the
    // window passed.
    std::unique_ptr<TScriptedDialogs> dialogs = std::make_unique<TScriptedDialogs>();
    // The plot windows take references to this store's datasets, so it must outlive them. They are
    // locals of the test bodies and are gone before TearDown resets it.
    std::unique_ptr<TFResults> results;
    std::unique_ptr<Compute::TResultTables> tables;
    DatasetRecord dataset;
    fs::path folder;
    std::array<std::string, 5> saved;
};

// ---------------------------------------------------------------------------------
// Against wavelength

TEST_F(PlotAgainstTest, WavelengthWindowPlotsTheChosenCondition)
{
    // The nonisothermal run has all three results, so both pages and all three series are in use
    // here.
    StoreNormalRun(true);
    TFPlotAgainstWL f(nullptr, *results->cdsResults, *results->cdsSEERT);
    EXPECT_EQ(f.Caption(), "VELMORA: Dependences on Wavelength");
    EXPECT_EQ(f.spKind->Caption(), "Normal viewing conditions");
    EXPECT_EQ(f.spCount->Caption(), "Number of Viewing Conditions: 3");
    EXPECT_EQ(f.seVC->Min(), 1);
    EXPECT_EQ(f.seVC->Max(), 3);
    EXPECT_EQ(f.pc->GetActivePageIndex(), 0);
    EXPECT_TRUE(f.tsRT->TabVisible());
    EXPECT_EQ(f.tsRT->Caption(), "Radiance Temperarure");
    EXPECT_TRUE(f.chEE->Legend()->Visible());
    EXPECT_TRUE(f.chEE->Legend()->CheckBoxes());
    EXPECT_FALSE(f.chRT->Legend()->Visible());
    EXPECT_EQ(f.chEE->BottomAxis()->Title.Caption(), "Wavelength (\xC2\xB5m)");
    EXPECT_EQ(f.chEE->BottomAxis()->AxisValuesFormat(), "##0.######");
    EXPECT_TRUE(f.btnEditGraph->Enabled());
    EXPECT_EQ(f.ce->Title, "Edit Graph");

    const double wl[] = {0.65, 0.9, 1.6};
    // The choice jumps to the last condition and back, so the points must follow the number chosen
    // and not merely count up. It ends at condition 2, which is the one the subtitles below
    // describe: RB = 0.3000.
    for (int v : {1, 3, 2}) {
        f.seVC->SetValue(v);
        std::vector<std::pair<double, double>> ei, en, rt;
        for (int w = 1; w <= 3; ++w) {
            ei.emplace_back(wl[w - 1], Eei(v, w));
            en.emplace_back(wl[w - 1], Een(v, w));
            rt.emplace_back(wl[w - 1], Rtn(v, w));
        }
        // The comparison is exact: the values have to come through the store and the series
        // without any loss.
        EXPECT_EQ(Points(f.seIsothermal), ei) << v;
        ASSERT_NE(f.seNonisothermal, nullptr);
        EXPECT_EQ(Points(f.seNonisothermal), en) << v;
        EXPECT_EQ(Points(f.seRT), rt) << v;
    }
    // Both charts carry the same titles although only one page is in front. The subtitle lists the
    // three parameters of a normal condition; the fourth value stored with it does not appear.
    for (TChart *c : {f.chEE, f.chRT}) {
        EXPECT_EQ((*c->Title()->Text())[0], "Black cavity; 03/15/2023 06:00:00");
        EXPECT_EQ((*c->SubTitle()->Text())[0], "XB = 0.1000; YB = 0.0000; RB = 0.3000");
    }
}

// Without nonisothermal results the window has no nonisothermal series at all, whereas the
// temperature series exists but stays empty on a hidden page. Code that uses seNonisothermal
// therefore has to allow for null.
TEST_F(PlotAgainstTest, IsothermalRunShowsOnlyTheIsothermalEmissivity)
{
    StoreNormalRun(false);
    TFPlotAgainstWL f(nullptr, *results->cdsResults, *results->cdsSEERT);
    EXPECT_FALSE(f.tsRT->TabVisible());
    EXPECT_EQ(f.seNonisothermal, nullptr);
    // With a single curve on the chart there is nothing to tell apart or to switch off, and the
    // legend is hidden.
    EXPECT_EQ(f.chEE->SeriesCount(), 1);
    EXPECT_FALSE(f.chEE->Legend()->Visible());
    EXPECT_EQ(f.seRT->PointCount(), 0);

    // One block, no empty line after it.
    const fs::path file = folder / "iso.txt";
    // The dialog is answered from the script, so the title and the path to return are queued
    // before the click.
    dialogs->ExpectSaveFile("VELMORA: Save Graph Data in Text File", file.string());
    f.btnSaveData->Click();
    ASSERT_TRUE(dialogs->Done());
    // The offered name is put together from the dataset's name, the number of the chosen condition
    // and the page. No condition was chosen here, so it is the first.
    EXPECT_EQ(dialogs->Log().back().options.FileName, "Black cavity; VC # 1_EE(WL)");
    EXPECT_EQ(dialogs->Log().back().options.InitialDir, Global::ResultsEEWLFolder);
    // X has 4 decimals and Y has 8, each filling 10 characters: Eei(1, 1) = 0.9 + 0.01 + 0.0001
    // gives "0.91010000".
    EXPECT_EQ(AnsiTextFile::Decode(file.string()).text, WlHeader("EE for Isothermal Cavity") +
                              Line("    0.6500", "0.91010000") +
                              Line("    0.9000", "0.91020000") +
                              Line("    1.6000", "0.91030000"));
}

// Saves the emissivity page and then the temperature page of one window, which differ in folder,
// file name, header and number of decimals.
TEST_F(PlotAgainstTest, WavelengthWindowSavesBothPages)
{
    StoreNormalRun(true);
    TFPlotAgainstWL f(nullptr, *results->cdsResults, *results->cdsSEERT);
    // Condition 2 and not the first, so that a save which ignored the choice would be noticed: the
    // first line would then read 0.91010000 instead of 0.92010000.
    f.seVC->SetValue(2);
    const fs::path ee = folder / "ee.txt", rt = folder / "rt.txt";
    dialogs->ExpectSaveFile("VELMORA: Save Graph Data in Text File", ee.string());
    f.btnSaveData->Click();
    // Blocks follow the order of the series, with one empty line between them and none after the
    // last. The last value is Een(2, 3) = 0.8 + 0.04 + 0.0006 = 0.8406.
    EXPECT_EQ(AnsiTextFile::Decode(ee.string()).text, WlHeader("EE for Isothermal Cavity") +
                            Line("    0.6500", "0.92010000") +
                            Line("    0.9000", "0.92020000") +
                            Line("    1.6000", "0.92030000") +
                            "\r\n" +
                            WlHeader("EE for TDNonisothermal") +
                            Line("    0.6500", "0.84020000") +
                            Line("    0.9000", "0.84040000") +
                            Line("    1.6000", "0.84060000"));
    // An unchecked series is left out.
    f.seNonisothermal->SetActive(false);
    // The empty line after the first block stays although the second block is left out. It depends
    // on a further series being on the chart, not on that series being checked; the isothermal
    // run, with one series, has no such line.
    EXPECT_EQ(PlotAgainstWL::SaveDataText(*f.chEE, true, PlotAgainstWL::TLabelStyle::Wavelength),
              WlHeader("EE for Isothermal Cavity") +
              Line("    0.6500", "0.92010000") +
              Line("    0.9000", "0.92020000") +
              Line("    1.6000", "0.92030000") +
              "\r\n");

    // The same button now saves the other chart, so the page must be changed before the click.
    f.pc->SetActivePageIndex(1);
    dialogs->ExpectSaveFile("VELMORA: Save Graph Data in Text File", rt.string());
    f.btnSaveData->Click();
    ASSERT_TRUE(dialogs->Done());
    EXPECT_EQ(dialogs->Log().back().options.FileName, "Black cavity; VC # 2_RT(WL)");
    EXPECT_EQ(dialogs->Log().back().options.InitialDir, Global::ResultsRTWLFolder);
    // Temperatures have 4 decimals and not 8, so 1021.2500 takes 9 characters and is padded with
    // one blank in front to fill the 10.
    EXPECT_EQ(AnsiTextFile::Decode(rt.string()).text, WlHeader("RT (K) for TDRadiance Temperature") +
                            Line("    0.6500", " 1021.2500") +
                            Line("    0.9000", " 1022.2500") +
                            Line("    1.6000", " 1023.2500"));
}

// Checks that the picture buttons work on the page in front, here the radiance temperature, and
// which options the save dialog gets.
TEST_F(PlotAgainstTest, SaveGraphAndCopyGraphUseTheActivePage)
{
    StoreNormalRun(true);
    TFPlotAgainstWL f(nullptr, *results->cdsResults, *results->cdsSEERT);
    f.pc->SetActivePageIndex(1);
    // The scripted answer has no extension and the window passes none as a default, yet the file
    // appears as rt.bmp: the ending is added after the dialog has returned.
    dialogs->ExpectSaveFile("Save Graph", (folder / "rt").string());
    f.btnSaveGraph->Click();
    ASSERT_TRUE(dialogs->Done());
    const TFileDialogOptions &o = dialogs->Log().back().options;
    EXPECT_EQ(o.FileName, "Black cavity; VC # 1_RT(WL)_Graph");
    EXPECT_EQ(o.Filter, "Bitmap Files (*.bmp)|*.bmp");
    EXPECT_EQ(o.DefaultExt, "");
    EXPECT_EQ(o.InitialDir, Global::ImagesFolder);
    EXPECT_TRUE(o.OverwritePrompt);
    EXPECT_TRUE(fs::exists(folder / "rt.bmp"));
    f.btnCopyGraph->Click();
    // The copied picture is read from the scripted dialogs. Its width is compared with that of
    // chRT, the chart on the page in front.
    EXPECT_EQ(dialogs->clipboardImage.width(), f.chRT->Width());
}

// The editor keeps its settings in the store: this test writes them into a folder of
// its own rather than the user's.
struct TOwnSettings {
    // Redirects the settings for as long as the object lives. The old value is copied into a
    // string before setenv is called, because the pointer from getenv need not survive a change of
    // the environment.
    TOwnSettings()
    {
        if (const char *old = std::getenv("XDG_CONFIG_HOME"))
            saved = old;
        home = fs::temp_directory_path() / ("velmora-plot-settings-" + std::to_string(::getpid()));
        fs::create_directories(home);
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    }
    // A variable that was not set before is removed again rather than set to an empty text, since
    // programs can tell the two apart.
    ~TOwnSettings()
    {
        if (saved)
            ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        // The folder goes only after the variable no longer points to it. As above, a failed
        // removal is not reported.
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    fs::path home;
    // Empty when the variable was not set at all, which is different from being set to an empty
    // text.
    std::optional<std::string> saved;
};

// The editor works on the window's own chart: what the user changes there is what the
// window shows and what Save Graph writes.
TEST_F(PlotAgainstTest, EditGraphChangesShowInTheWindowAndItsSavedPicture)
{
    // Declared before the window, so it is destroyed after it: whatever the window or its editor
    // does while closing still happens under the redirected settings.
    const TOwnSettings settings;
    StoreNormalRun(true);
    TFPlotAgainstWL f(nullptr, *results->cdsResults, *results->cdsSEERT);
    // A fixed size makes the pixel counts further down independent of the window's default size.
    f.SetBounds(0, 0, 800, 560);
    f.Show();
    ASSERT_TRUE(f.btnEditGraph->Enabled());
    // These two answer the dialogs opened from inside the editor, first the new title and then the
    // colour. They are queued before the editor is opened, because the click on Edit Graph returns
    // only when the editor has closed.
    dialogs->ExpectInput("New Series Title:", "Hot run");
    dialogs->ExpectColor("", clLime);
    // This only registers what to do once the editor is on the screen; it runs during the click on
    // btnEditGraph below. Registered after that click, it would come too late, as nobody would be
    // there to close the editor.
    EditorTestKit::WhileShown<TChartEditForm>([](TChartEditForm &e) {
        EXPECT_EQ(e.Caption(), "Edit Graph");
        EXPECT_EQ(e.Chart()->Name(), "chEE");
        // Row 0 is the isothermal series, as the checks of its title and colour after the editor
        // has closed confirm.
        e.LBSeries()->SelectRow(0);
        EditorTestKit::Click(e.Control("BRenameSeries"));
        e.MainPage()->SetActivePage(e.Tab("TabSeries"));
        // The page is changed by the program here, and the test calls the change handler itself
        // after each change, before it asks for the form on the new page.
        e.MainPageChange(e.MainPage());
        ASSERT_TRUE(e.SeriesPage());
        // Clicking the colour box asks for a colour, which the script answers with lime.
        EditorTestKit::Click(e.SeriesPage()->Control("PaintBox1"));
        EditorTestKit::Shot(e, "plot-window-editor-series");

        // The chart's title, typed on the Titles tab.
        e.MainPage()->SetActivePage(e.Tab("TabChart"));
        e.MainPageChange(e.MainPage());
        e.SubPage()->SetActivePage(e.Tab("TabTitle"));
        e.SubPageChange(e.SubPage());
        auto *titles = dynamic_cast<TFormTeeTitle *>(e.PageForm(e.Tab("TabTitle")));
        ASSERT_TRUE(titles);
        EditorTestKit::TypeOver(titles->Control("MText"), "Edited run");

        // The left axis's range, through the maximum dialog of the Axis tab.
        e.SubPage()->SetActivePage(e.Tab("TabAxis"));
        e.SubPageChange(e.SubPage());
        auto *axis = dynamic_cast<TFormTeeAxis *>(e.PageForm(e.Tab("TabAxis")));
        ASSERT_TRUE(axis);
        auto *pages = axis->Control<TPageControl>("PageAxis");
        pages->SetActivePage(axis->Control<TTabSheet>("TabScales"));
        axis->PageAxisChange(pages);
        // The maximum dialog opens inside the editor in the same way, so its steps too are
        // registered before the click on BAxisMax that shows it.
        EditorTestKit::WhileShown<TAxisMaxMin>([](TAxisMaxMin &d) {
            EditorTestKit::TypeOver(d.Control("EMaximum"), "1.5");
            EditorTestKit::Click(d.Control("BitBtn1"));
        });
        EditorTestKit::Click(axis->Control("BAxisMax"));
        EditorTestKit::Click(e.BClose());
    });
    f.btnEditGraph->Click();
    ASSERT_TRUE(dialogs->Done());
    EXPECT_EQ(f.seIsothermal->Title(), "Hot run");
    EXPECT_EQ(f.seIsothermal->SeriesColor(), clLime);
    EXPECT_EQ((*f.chEE->Title()->Text())[0], "Edited run");
    // A typed maximum must also switch off the automatic one. Otherwise the axis would go back to
    // the data, whose highest value at condition 1 is only 0.9103.
    EXPECT_EQ(f.chEE->LeftAxis()->Maximum(), 1.5);
    EXPECT_FALSE(f.chEE->LeftAxis()->AutomaticMaximum());
    // The top of the left axis stands for 1.5 now.
    EXPECT_EQ(f.chEE->LeftAxis()->CalcYPixel(1.5), f.chEE->LeftAxis()->IStartPos());

    // Counts pixels of exactly pure lime. Pixels blended with the background at the edges of a
    // line do not count, so the limit of 20 is kept well below what a line across the chart
    // covers.
    auto limePixels = [](const QImage &img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) == qRgb(0, 255, 0);
        return n;
    };
    // The same colour is looked for twice, in the window as shown and in the bitmap read back from
    // the disk, because the two could differ if the file were drawn from another chart than the
    // one edited.
    EXPECT_GT(limePixels(f.chEE->Host()->grab().toImage()), 20);
    dialogs->ExpectSaveFile("Save Graph", (folder / "ee").string());
    f.btnSaveGraph->Click();
    const QImage picture(QString::fromStdString((folder / "ee.bmp").string()));
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(limePixels(picture), 20);
}

// The editor's Export page writes the window's chart as a picture, a document and data.
TEST_F(PlotAgainstTest, EditGraphExportsThePlotAsPngPdfAndText)
{
    // The editor is opened in this test too, so it needs the redirected settings for the same
    // reason.
    const TOwnSettings settings;
    StoreNormalRun(true);
    TFPlotAgainstWL f(nullptr, *results->cdsResults, *results->cdsSEERT);
    f.SetBounds(0, 0, 800, 560);
    f.Show();
    // The answers are used up in the order queued, so picture, document and text must be saved in
    // this order inside the editor.
    const fs::path png = folder / "plot.png", pdf = folder / "plot.pdf", text = folder / "plot.txt";
    dialogs->ExpectSaveFile("", png.string());
    dialogs->ExpectSaveFile("", pdf.string());
    dialogs->ExpectSaveFile("", text.string());
    EditorTestKit::WhileShown<TChartEditForm>([](TChartEditForm &e) {
        EditorTestKit::ClickTab(e.MainPage(), "Export");
        auto *page = dynamic_cast<TTeeExportForm *>(e.PageForm(e.Tab("TabExport")));
        ASSERT_TRUE(page);
        auto *formats = page->Control<TListBox>("LBFormat");
        // Selecting a row by program is followed by the list's click handler, called by hand, so
        // that the page takes up the format before Save is clicked.
        for (const char *format : {"as PNG", "as PDF"}) {
            formats->SetItemIndex(formats->Items().IndexOf(format));
            page->RGFormatClick(formats);
            EditorTestKit::Click(page->Control("BSave"));
        }
        // The text comes from the Data tab. The same button saves there, but writes the points
        // instead of a picture.
        EditorTestKit::ClickTab(page->Control("PageControl1"), "Data");
        EditorTestKit::Click(page->Control("BSave"));
        EditorTestKit::Click(e.BClose());
    });
    f.btnEditGraph->Click();
    ASSERT_TRUE(dialogs->Done());

    QImageReader reader(QString::fromStdString(png.string()));
    EXPECT_EQ(reader.format(), "png");
    const QImage image = reader.read();
    // The exported picture has the size of the chart in the window, which is also what allows a
    // comparison pixel by pixel below.
    EXPECT_EQ(image.size(), QSize(f.chEE->Width(), f.chEE->Height()));
    // the picture is the window's chart: nearly every pixel as the window shows it
    const QImage shown = f.chEE->Host()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Both pictures are brought to the same format, so that only colours are compared and not the
    // way an alpha channel is stored.
    const QImage written = image.convertToFormat(QImage::Format_RGB32);
    // This has to stop the test when it fails, since the loop reads both pictures at the
    // coordinates of one of them.
    ASSERT_EQ(written.size(), shown.size());
    long same = 0;
    for (int y = 0; y < written.height(); ++y)
        for (int x = 0; x < written.width(); ++x)
            same += written.pixel(x, y) == shown.pixel(x, y);
    // A share and not equality, because a few pixels may differ between the two ways of drawing:
    // of 100000 pixels more than 98000 must agree. The cast to double avoids an integer division,
    // which would give 0 for anything short of full agreement.
    EXPECT_GT(double(same) / (written.width() * written.height()), 0.98) << same;

    // Read in binary mode, so that the bytes reach ReadPdfFacts as they are in the file.
    std::ifstream pdfIn(pdf, std::ios::binary);
    const std::string pdfBytes((std::istreambuf_iterator<char>(pdfIn)), std::istreambuf_iterator<char>());
    const TPdfFacts facts = ReadPdfFacts(pdfBytes);
    EXPECT_TRUE(facts.Header);
    EXPECT_TRUE(facts.CrossReference);
    EXPECT_EQ(facts.Pages, 1);

    // one line of titles, then one line per point of the longest series
    std::ifstream textIn(text);
    std::vector<std::string> lines;
    // getline removes only the line feed, so an empty line of a file with CR LF endings still
    // holds a carriage return and is skipped as well.
    for (std::string line; std::getline(textIn, line);)
        if (!line.empty() && line != "\r")
            lines.push_back(line);
    // The longest series is found by counting and not assumed. With three wavelengths it has 3
    // points, so 4 lines are expected.
    int most = 0;
    for (int i = 0; i < f.chEE->SeriesCount(); ++i)
        most = std::max(most, f.chEE->SeriesAt(i)->Count());
    ASSERT_GT(most, 0);
    EXPECT_EQ(int(lines.size()), most + 1);
    EXPECT_NE(lines[0].find(f.chEE->SeriesAt(0)->Title()), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find('\t'), std::string::npos);
}

// A run whose nested rows are not nwl x nv is refused instead of being read out of step.
TEST_F(PlotAgainstTest, RowsNotMatchingTheCountsAreRefused)
{
    // The counts stored with the run still say 3 x 3 after the last nested row has been deleted,
    // which leaves 8 rows for 9 places.
    StoreNormalRun(true);
    results->cdsSEERT->Last();
    results->cdsSEERT->Delete();
    ASSERT_EQ(results->cdsSEERT->RecordCount(), 8);
    const std::string text = "The run has 8 result rows instead of 9 (3 wavelengths x 3 viewing conditions)";
    // The window checks the rows while it is being constructed, so the message is queued before
    // each constructor. Both windows give the same text.
    dialogs->ExpectMessage(text);
    TFPlotAgainstWL wl(nullptr, *results->cdsResults, *results->cdsSEERT);
    EXPECT_FALSE(wl.Data().Valid());
    // The series exist even for a refused run, only without points, so the window can still be
    // used and closed.
    EXPECT_EQ(wl.seIsothermal->PointCount(), 0);
    dialogs->ExpectMessage(text);
    TFPlotAgainstVC vc(nullptr, *results->cdsResults, *results->cdsSEERT);
    EXPECT_EQ(vc.seIsothermal->PointCount(), 0);
    EXPECT_TRUE(dialogs->Done());
}

// ---------------------------------------------------------------------------------
// Against a viewing-condition parameter

TEST_F(PlotAgainstTest, VaryingParameterSelectsTheAbscissa)
{
    // One set of conditions with the outcome expected of it. FindVaryingParameter gives a
    // parameter number from 1, or -1 if no single parameter can be named; the window then shows a
    // message and falls back to a parameter of its own, the second for kinds 0 and 2 and the third
    // for kind 1.
    struct Case {
        int kind;
        std::vector<std::array<long double, 4>> vcs;
        int found;    // FindVaryingParameter
        int selected; // the parameter plotted
        bool message;
    };
    // In the first row the first three values stay 0, 0 and 5 while the fourth runs through 0.1,
    // 0.2 and 0.3, so 4 is found. No variation at all counts as irregular just like two varying
    // parameters, but a single condition does not: it gives parameter 1 without a message.
    const Case cases[] = {
        {2, {{0, 0, 5, 0.1L}, {0, 0, 5, 0.2L}, {0, 0, 5, 0.3L}}, 4, 4, false},      // only RD
        {2, {{0, 0, 5, 0.1L}, {0.2L, 0, 5, 0.2L}}, -1, 2, true},                     // XD and RD: YD
        {1, {{0, 0, 6, 10}, {0.1L, 0, 6, 20}}, -1, 3, true},                         // conical: ZF
        {0, {{0, 0, 0.2L, 0}, {0, 0, 0.2L, 0}}, -1, 2, true},                        // none varies
        {0, {{0.1L, 0.2L, 0.3L, 0}}, 1, 1, false},                                   // one condition
        {0, {{0.1L, 0, 0.2L, 0}, {0.1L, 0.1L, 0.2L, 0}, {0.1L, 0.3L, 0.2L, 0}}, 2, 2, false}, // YB
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case starts with an empty store, so the window cannot pick up the run of the case
        // before. That window was a local of the loop body and is already gone when its store is
        // replaced.
        results = std::make_unique<TFResults>(nullptr, std::string());
        StoreRun(c.kind, false, c.vcs, {1.0L});
        if (c.message)
            dialogs->ExpectMessage("Viewing Condition are not regular:\rMore that one parameter are variable");
        TFPlotAgainstVC f(nullptr, *results->cdsResults, *results->cdsSEERT);
        // Fails if an expected message did not appear; the case number is printed because all
        // cases share these lines.
        EXPECT_TRUE(dialogs->Done()) << n;
        EXPECT_EQ(PlotAgainstVC::FindVaryingParameter(f.Data()), c.found) << n;
        EXPECT_EQ(f.SelectedParameter(), c.selected) << n;
        // Normal conditions offer three parameters and the other two kinds four.
        EXPECT_EQ(f.cbParam->Items().Count(), c.kind == 0 ? 3 : 4) << n;
        // The names are looked up by kind and then by the parameter number, which counts from 1 as
        // everywhere in this test.
        EXPECT_EQ(f.chEE->BottomAxis()->Title.Caption(), Global::VCParamNames[c.kind][c.selected]) << n;
        ++n;
    }
}

// The counterpart of the wavelength window's test: here the wavelength is chosen and the points
// run over the conditions.
TEST_F(PlotAgainstTest, ConditionWindowPlotsTheChosenWavelengthAndParameter)
{
    StoreNormalRun(true);
    TFPlotAgainstVC f(nullptr, *results->cdsResults, *results->cdsSEERT);
    EXPECT_EQ(f.Caption(), "VELMORA: Dependences on Viewing Conditions Parameter");
    EXPECT_EQ(f.spKind->Caption(), "Normal viewing conditions");
    EXPECT_EQ(f.spCount->Caption(), "Number of Wavelength: 3");
    EXPECT_EQ(f.seWL->Max(), 3);
    // Found by the window itself, because RB is the only parameter that differs in this run.
    EXPECT_EQ(f.SelectedParameter(), 3);
    EXPECT_EQ((*f.chEE->Legend()->Title()->Text())[0], "Blackbody");
    EXPECT_FALSE(f.chRT->Legend()->Visible());

    // The third wavelength is 1.6, so each expected point has a condition's RB as X and the closed
    // form at w = 3 as Y.
    f.seWL->SetValue(3);
    const double rb[] = {0.2, 0.3, 0.4};
    std::vector<std::pair<double, double>> ei, en, rt;
    for (int v = 1; v <= 3; ++v) {
        ei.emplace_back(rb[v - 1], Eei(v, 3));
        en.emplace_back(rb[v - 1], Een(v, 3));
        rt.emplace_back(rb[v - 1], Rtn(v, 3));
    }
    EXPECT_EQ(Points(f.seIsothermal), ei);
    EXPECT_EQ(Points(f.seNonisothermal), en);
    EXPECT_EQ(Points(f.seRT), rt);
    for (TChart *c : {f.chEE, f.chRT}) {
        EXPECT_EQ((*c->Title()->Text())[0], "Black cavity; 03/15/2023 06:00:00");
        // The number is written 10 characters wide after the blank that follows the equals sign,
        // which explains the five blanks in a row.
        EXPECT_EQ((*c->SubTitle()->Text())[0], "Wavelength =     1.6000 \xC2\xB5m");
        EXPECT_EQ(c->BottomAxis()->Title.Caption(), "RB   ");
    }

    // Another parameter: every condition has the same XB.
    f.cbParam->SetItemIndex(0);
    // The list counts from 0 while the parameters count from 1, so item 0 is XB. The handler is
    // called by hand after the selection was set by the program.
    f.cbParamChange(f.cbParam);
    // Index 2 is the third point. Its X is now 0.1, like that of the other two, where RB would
    // have given 0.4.
    EXPECT_EQ(f.seIsothermal->XValueAt(2), 0.1);
    EXPECT_EQ(f.chEE->BottomAxis()->Title.Caption(), "XB   ");
}

TEST_F(PlotAgainstTest, ConditionWindowSavesWiderHeaders)
{
    StoreNormalRun(true);
    TFPlotAgainstVC f(nullptr, *results->cdsResults, *results->cdsSEERT);
    // At the second wavelength the emissivities become 0.9002 + 0.01 v, for instance 0.91020000 at
    // condition 1.
    f.seWL->SetValue(2);
    const fs::path ee = folder / "ee.txt", rt = folder / "rt.txt";
    dialogs->ExpectSaveFile("VELMORA: Save Graph Data in Text File", ee.string());
    f.btnSaveData->Click();
    EXPECT_EQ(dialogs->Log().back().options.FileName, "Black cavity; WL # 2_EE(VC)");
    EXPECT_EQ(dialogs->Log().back().options.InitialDir, Global::ResultsEEVCFolder);
    // X is the varying parameter RB here and takes the same 10 characters with 4 decimals as a
    // wavelength does, so Line serves both windows; only the headers differ.
    EXPECT_EQ(MainTest::ReadText(ee), VcHeader(20, "EE for Isothermal Cavity") +
                            Line("    0.2000", "0.91020000") +
                            Line("    0.3000", "0.92020000") +
                            Line("    0.4000", "0.93020000") +
                            "\r\n" +
                            VcHeader(20, "EE for TDNonisothermal") +
                            Line("    0.2000", "0.82040000") +
                            Line("    0.3000", "0.84040000") +
                            Line("    0.4000", "0.86040000"));
    f.pc->SetActivePageIndex(1);
    dialogs->ExpectSaveFile("VELMORA: Save Graph Data in Text File", rt.string());
    f.btnSaveData->Click();
    EXPECT_EQ(dialogs->Log().back().options.FileName, "Black cavity; WL # 2_RT(VC)");
    EXPECT_EQ(dialogs->Log().back().options.InitialDir, Global::ResultsRTVCFolder);
    // One blank more than on the emissivity page. The values are Rtn(v, 2) = 1002.25 + 10 v, so
    // condition 3 gives 1032.2500.
    EXPECT_EQ(MainTest::ReadText(rt), VcHeader(21, "RT (K) for TDRadiance Temperature") +
                            Line("    0.2000", " 1012.2500") +
                            Line("    0.3000", " 1022.2500") +
                            Line("    0.4000", " 1032.2500"));
    dialogs->ExpectSaveFile("Save Graph", "");
    f.btnSaveGraph->Click();
    // The name for the picture is the name for the data of the same page with "_Graph" added.
    EXPECT_EQ(dialogs->Log().back().options.FileName, "Black cavity; WL # 2_RT(VC)_Graph");
    EXPECT_TRUE(dialogs->Done());
}

// ---------------------------------------------------------------------------------
// Pictures

// Emissivities of a good cavity lie just below 1: the default label format has three
// decimals, and the left axis must not write the same label at several ticks.
TEST_F(PlotAgainstTest, EmissivitiesJustBelowOneGetDistinctReadableLabels)
{
    // Six wavelengths in steps of 0.0004 reach from 0.9980 to 1.0000. With three decimals 0.9980
    // and 0.9984 would both read 0.998, which is the repetition looked for here.
    StoreRun(0, false, {{0, 0, 0.1L, 0}}, {0.65L, 0.9L, 1.3L, 1.6L, 2.2L, 3.9L},
             [](int, int w) { return 0.998 + 0.0004 * (w - 1); }); // 0.998 .. 1.000
    TFPlotAgainstWL wl(nullptr, *results->cdsResults, *results->cdsSEERT);
    wl.Show();
    const QImage picture = wl.chEE->RenderImage();
    EXPECT_TRUE(picture.save(QString::fromStdString(
        ScratchFiles::Kept("screenshots/plot-against-wavelength-near-one.png"))));

    TChartAxis *left = wl.chEE->LeftAxis();
    std::vector<std::string> texts;
    // The values come from the top of the axis downwards, so the first text below is the highest
    // label and the last the lowest.
    for (double v : left->LabelValues())
        texts.push_back(left->ValueToLabelText(v));
    ASSERT_GE(texts.size(), 4u) << "a scale needs at least four labels";
    // The labels are in order of value, so two equal texts could only be neighbours and comparing
    // each with the one before is enough.
    for (std::size_t i = 1; i < texts.size(); ++i)
        EXPECT_NE(texts[i], texts[i - 1]);
    // The format has grown the decimals the step needs: one more than it had.
    EXPECT_EQ(texts.front(), "1.0000");
    EXPECT_EQ(texts.back(), "0.9980");

    // Each label is drawn beside its tick: dark text pixels in the labels' column at the
    // tick's height, and none half-way between two ticks.
    // The labels are right-aligned at PosLabels; their widest text, with the blank kept
    // before it, starts where the axis title's room ends.
    const int textLeft = std::max(0, left->PosLabels - left->WidestLabel() + 1);
    // Tells whether there is text at a height: one dark pixel within two rows above or below is
    // enough. The scan stops before PosAxis - 2, so that the axis line itself is not taken for
    // text.
    auto darkInRow = [&](int y) {
        for (int x = textLeft; x < left->PosAxis - 2; ++x)
            for (int dy = -2; dy <= 2; ++dy)
                if (picture.pixelColor(x, y + dy).lightness() < 100)
                    return true;
        return false;
    };
    const std::vector<double> values = left->LabelValues();
    for (double v : values)
        EXPECT_TRUE(darkInRow(left->CalcYPixel(v))) << "no label text at " << v;
    // With ticks at rows 100 and 140, rows 118 to 122 must be free of dark pixels. This fails when
    // labels are so close that they touch, or are drawn away from their ticks.
    for (std::size_t i = 1; i < values.size(); ++i)
        EXPECT_FALSE(darkInRow((left->CalcYPixel(values[i]) + left->CalcYPixel(values[i - 1])) / 2))
            << "text between the labels " << texts[i - 1] << " and " << texts[i];
}

// What a scientist reads off a plot of a good cavity: the emissivity varies in the fourth
// decimal against wavelength and in the sixth against the viewing condition. Each plot
// must show at least four labels that read differently, each written with the digits
// its value needs (it reads back within half a unit of its last digit), and the titles
// of both axes. The labels are taken as the axis drew them on a recording canvas.
struct NearOneCase {
    // Used for the test's name and in the file name of the picture, so it must be unique and fit
    // for both.
    const char *name;
    bool againstWavelength;
    double low, high;   // the plotted emissivities
    // A lower bound and not the exact number: the test works out from the step between the labels
    // how many decimals are really needed, and that must not be fewer than this.
    int decimals;       // the fewest decimals that range needs
};

// The fixture is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ResultPlotsNearOne : public PlotAgainstTest, public ::testing::WithParamInterface<NearOneCase> {};

// Emissivities rising from Low to High: over the wavelengths (one condition), or over
// the conditions at every wavelength.
double NearOneLow = 0, NearOneHigh = 0;
// These are variables of the file because StoreRun takes a plain function pointer, which cannot
// carry a range with it. They must be set before StoreRun is called. The steps are one fewer than
// the points and must not be 0, as they are divided by.
int NearOneSteps = 1;
// The first wavelength gets the low end and the last the high end. From 0.9974 to 0.9987 in 5
// steps each step is 0.00026, so w = 3 gives 0.99792.
double NearOneByWavelength(int, int w) { return NearOneLow + (NearOneHigh - NearOneLow) * (w - 1) / NearOneSteps; }
// The wavelength is ignored, so either of the two stored wavelengths shows the same curve. From
// 0.999100 to 0.999105 each condition adds 0.000001.
double NearOneByCondition(int v, int) { return NearOneLow + (NearOneHigh - NearOneLow) * (v - 1) / NearOneSteps; }

// Draws the chart on a canvas that records its text and then checks the axis items against both
// that record and their own values.
TEST_P(ResultPlotsNearOne, ShowFourDistinctLabelsWithTheirDigitsAndBothAxisTitles)
{
    const NearOneCase &c = GetParam();
    NearOneLow = c.low;
    NearOneHigh = c.high;
    // Both branches below store six points along the abscissa, so 5 steps lead exactly to the high
    // end.
    NearOneSteps = 5;
    std::unique_ptr<TRunPlotForm> form;
    if (c.againstWavelength) {
        StoreRun(0, false, {{0, 0, 0.1L, 0}}, {0.65L, 0.9L, 1.3L, 1.6L, 2.2L, 3.9L}, NearOneByWavelength);
        form = std::make_unique<TFPlotAgainstWL>(nullptr, *results->cdsResults, *results->cdsSEERT);
    } else {
        // Only the third parameter differs between the six conditions, so the window plots against
        // RB without a message.
        StoreRun(0, false, {{0, 0, 0.1L, 0}, {0, 0, 0.2L, 0}, {0, 0, 0.3L, 0}, {0, 0, 0.4L, 0}, {0, 0, 0.5L, 0},
                           {0, 0, 0.6L, 0}},
                 {0.65L, 0.9L}, NearOneByCondition);
        form = std::make_unique<TFPlotAgainstVC>(nullptr, *results->cdsResults, *results->cdsSEERT);
    }
    form->Show();
    TChart &chart = *form->chEE;
    TRecordingCanvas canvas;
    // Buffering is switched off before the chart draws straight onto the recording canvas, so that
    // its texts arrive there as separate records.
    chart.SetBufferedDisplay(false);
    chart.DrawUnbuffered(&canvas, TRect(0, 0, chart.Width(), chart.Height()));
    std::vector<std::string> drawn;
    for (const TRecordingCanvas::TRecord &r : canvas.Records())
        if (!r.Text.empty())
            drawn.push_back(r.Text);
    // Compares whole texts, so a label that was cut short or joined with another would not be
    // found.
    auto wasDrawn = [&](const std::string &text) {
        return std::find(drawn.begin(), drawn.end(), text) != drawn.end();
    };

    TChartAxis *left = chart.LeftAxis();
    const TAxisItems &items = left->Items();
    ASSERT_GE(items.size(), 2u);
    // The decimals the step between two labels needs to be written exactly.
    const double labelStep = items[0].Value() - items[1].Value();
    // Counts how often the step must be multiplied by ten to become whole: 0.0002 gives 0.2 after
    // three times and 2 after four, so 4 decimals are needed. The tolerance grows with the product
    // because such steps are not exact in binary, and the limit of 15 ends the loop for a step
    // that never comes out whole.
    int needed = 0;
    while (needed < 15 && std::fabs(labelStep * std::pow(10.0, needed) - std::round(labelStep * std::pow(10.0, needed)))
                              > 1e-6 * labelStep * std::pow(10.0, needed))
        ++needed;
    EXPECT_GE(needed, c.decimals) << "step " << labelStep;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TAxisItem &item = items[i];
        texts.push_back(item.Text());
        EXPECT_TRUE(wasDrawn(item.Text())) << "the label " << item.Text() << " is not on the canvas";
        // The text carries its value with the digits the step needs, all of them shown.
        const std::size_t dot = item.Text().find('.');
        // Stops the test for a label without a decimal point, since the position found is used to
        // count the decimals.
        ASSERT_NE(dot, std::string::npos) << item.Text();
        // For "0.9986" the point is at index 1, so 6 - 1 - 1 = 4 decimals. Neither missing nor
        // surplus digits are accepted.
        EXPECT_EQ(int(item.Text().size() - dot - 1), needed) << item.Text();
        // With 4 decimals the text may be off by at most 0.00005, which is what correct rounding
        // allows.
        EXPECT_NEAR(double(SysUtils::StrToFloat(item.Text())), item.Value(), 0.5 * std::pow(10.0, -needed))
            << item.Text();
    }
    std::vector<std::string> distinct = texts;
    // Sorting comes first because unique removes only neighbouring duplicates.
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_GE(distinct.size(), 4u) << ::testing::PrintToString(texts);
    // Beyond the four distinct labels required above, no label at all may occur twice.
    EXPECT_EQ(distinct.size(), texts.size()) << ::testing::PrintToString(texts);
    // The labels cover the data: the lowest and the highest point lie within one step of
    // the outer labels.
    const double top = items[0].Value(), bottom = items[items.size() - 1].Value();
    EXPECT_LE(c.low, bottom + labelStep);
    EXPECT_GE(c.high, top - labelStep);

    EXPECT_EQ(left->Title.Caption(), "Effective Emissivity");
    EXPECT_TRUE(wasDrawn("Effective Emissivity"));
    const std::string bottomTitle = chart.BottomAxis()->Title.Caption();
    EXPECT_EQ(bottomTitle, c.againstWavelength ? "Wavelength (\xC2\xB5m)" : "RB   ");
    EXPECT_TRUE(wasDrawn(bottomTitle));
    // Only the caption is compared for the other chart, because the canvas recorded chEE alone.
    EXPECT_EQ(form->chRT->LeftAxis()->Title.Caption(), "Radiance Temperature (K)");

    EXPECT_TRUE(chart.RenderImage().save(QString::fromStdString(
        ScratchFiles::Kept(std::string("screenshots/plot-near-one-") + c.name + ".png"))));
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultPlotsNearOne,
                         ::testing::Values(NearOneCase{"AgainstWavelength", true, 0.9974, 0.9987, 4},
                                           NearOneCase{"AgainstViewingCondition", false, 0.999100, 0.999105, 6}),
                         CaseName::ByName());

// Keeps pictures of the windows and checks on each that the series of the chart in front were
// really drawn.
TEST_F(PlotAgainstTest, PicturesOfBothWindows)
{
    StoreRun(0, true, {{0, 0, 0.1L, 0}, {0, 0, 0.2L, 0}, {0, 0, 0.3L, 0}, {0, 0, 0.4L, 0}},
             {0.65L, 0.9L, 1.3L, 1.6L, 2.2L, 3.9L});
    TFPlotAgainstWL wl(nullptr, *results->cdsResults, *results->cdsSEERT);
    wl.seVC->SetValue(2);
    wl.Show();
    const QImage a = wl.RenderImage();
    EXPECT_TRUE(a.save(QString::fromStdString(ScratchFiles::Kept("screenshots/plot-against-wavelength.png"))));
    WindowCheck::ExpectEverySeriesDrawn(a, *wl.chEE);
    // the isothermal line, red, between its second and third points
    const TRect r = wl.chEE->ChartRect;
    EXPECT_GT(r.Right - r.Left, 400);
    // The page is changed before the second picture is made, and the check then takes chRT, the
    // chart that belongs to this page.
    wl.pc->SetActivePageIndex(1);
    const QImage rt = wl.RenderImage();
    EXPECT_TRUE(rt.save(QString::fromStdString(ScratchFiles::Kept("screenshots/plot-against-wavelength-rt.png"))));
    WindowCheck::ExpectEverySeriesDrawn(rt, *wl.chRT);

    // Built on the same datasets while the first window is still open, so both windows read one
    // store at the same time. Its fourth wavelength is 1.6.
    TFPlotAgainstVC vc(nullptr, *results->cdsResults, *results->cdsSEERT);
    vc.seWL->SetValue(4);
    vc.Show();
    const QImage v = vc.RenderImage();
    EXPECT_TRUE(v.save(QString::fromStdString(ScratchFiles::Kept("screenshots/plot-against-viewing-condition.png"))));
    WindowCheck::ExpectEverySeriesDrawn(v, *vc.chEE);
}

// ---------------------------------------------------------------------------------
// A series freed under the window

struct FreedSeriesCase {
    // Says which window to open, which series to free and how; the name becomes the name of the
    // test.
    const char *name;
    bool againstWavelength;
    // 0 the isothermal, 1 the nonisothermal, 2 the radiance temperature series.
    int which;
    // Freed outright, or replaced by a series of another kind (which frees it).
    bool changedToBars;
};

// Runs each case with the fixture's own store and dialogs.
class PlotSeriesFreed : public PlotAgainstTest, public ::testing::WithParamInterface<FreedSeriesCase> {};

// Whoever frees one of the window's series (a program, the chart editor by deleting it or
// changing its kind), the window lets it go and goes on working: a new choice replots the
// others, and the charts draw and save what is left.
TEST_P(PlotSeriesFreed, TheWindowPlotsTheOthersAndSavesThem)
{
    const FreedSeriesCase &c = GetParam();
    StoreNormalRun(true);
    std::unique_ptr<TRunPlotForm> f;
    if (c.againstWavelength)
        f = std::make_unique<TFPlotAgainstWL>(nullptr, *results->cdsResults, *results->cdsSEERT);
    else
        f = std::make_unique<TFPlotAgainstVC>(nullptr, *results->cdsResults, *results->cdsSEERT);
    f->Show();
    // Pointers to the window's holders and not to the series, so the test can see a holder become
    // null. The order is that of the field which, and the closed forms below are listed in the
    // same order.
    THeld<TLineSeries> *held[] = {&f->seIsothermal, &f->seNonisothermal, &f->seRT};
    // A plain pointer is taken out first, as the holder no longer has the series once it is freed.
    TChartSeries *freed = *held[c.which];
    ASSERT_NE(freed, nullptr);
    if (c.changedToBars)
        Chart::ChangeSeriesClass(freed, TeeClassOf<TBarSeries>());
    else
        delete freed;
    // Holds for both ways: after a change of kind the holder is empty too and does not take over
    // the new bar series, since it holds line series only.
    EXPECT_EQ(held[c.which]->get(), nullptr);
    // The user picks another condition or wavelength: the series left follow it.
    if (auto *wl = dynamic_cast<TFPlotAgainstWL *>(f.get()))
        wl->seVC->SetValue(3);
    else
        dynamic_cast<TFPlotAgainstVC *>(f.get())->seWL->SetValue(3);
    // The stored values at condition 3 by wavelength, or at wavelength 3 by condition (RB).
    const double wls[] = {0.65, 0.9, 1.6}, rbs[] = {0.2, 0.3, 0.4};
    double (*const forms[])(int, int) = {Eei, Een, Rtn};
    // The points of one series after the choice of number 3. The chosen index is the condition in
    // one window and the wavelength in the other, so the running index i changes its place in the
    // call.
    auto expected = [&](int k) {
        std::vector<std::pair<double, double>> points;
        for (int i = 1; i <= 3; ++i)
            points.emplace_back(c.againstWavelength ? wls[i - 1] : rbs[i - 1],
                                c.againstWavelength ? forms[k](3, i) : forms[k](i, 3));
        return points;
    };
    // The series that were not freed must still be held and must have moved to the new choice.
    for (int k = 0; k < 3; ++k)
        if (k != c.which) {
            ASSERT_NE(held[k]->get(), nullptr) << k;
            EXPECT_EQ(Points(*held[k]), expected(k)) << k;
        }
    // Drawn, and saved with what is left on the page.
    const int page = c.which == 2 ? 1 : 0;
    // The page of the freed series is brought to the front, as drawing and saving are most
    // affected there. For the temperature no other held series is on that page, so the loop over
    // the saved text then finds nothing to compare and only drawing and saving are tried.
    f->pc->SetActivePageIndex(page);
    EXPECT_FALSE(f->RenderImage().isNull());
    const fs::path file = folder / "left.txt";
    dialogs->ExpectSaveFile("VELMORA: Save Graph Data in Text File", file.string());
    f->btnSaveData->Click();
    ASSERT_TRUE(dialogs->Done());
    const std::string text = MainTest::ReadText(file);
    for (int k : page == 0 ? std::vector<int>{0, 1} : std::vector<int>{2})
        if (k != c.which) {
            // The last of the three points stands for the block. For the isothermal series that is
            // 0.9303 at 1.6 in one window and at RB 0.4 in the other.
            const auto last = expected(k).back();
            const std::string line = Line(SysUtils::FixedText(last.first, 10, 4),
                                          SysUtils::FixedText(last.second, 10, page == 0 ? 8 : 4));
            EXPECT_NE(text.find(line), std::string::npos) << line << " not in:\n" << text;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlotSeriesFreed,
    ::testing::Values(FreedSeriesCase{"WavelengthIsothermalDeleted", true, 0, false},
                      FreedSeriesCase{"WavelengthIsothermalChangedToBars", true, 0, true},
                      FreedSeriesCase{"WavelengthNonisothermalDeleted", true, 1, false},
                      FreedSeriesCase{"WavelengthTemperatureChangedToBars", true, 2, true},
                      FreedSeriesCase{"ConditionIsothermalChangedToBars", false, 0, true},
                      FreedSeriesCase{"ConditionNonisothermalDeleted", false, 1, false},
                      FreedSeriesCase{"ConditionTemperatureDeleted", false, 2, false}),
    CaseName::ByName());

// The spin edit that picks the condition or the wavelength drawn, fed what a user can type with
// real keys: a number the run has not is refused as the edit is left, with the label and the
// numbers the run has, and nothing is drawn from it (the edit put the nearest one in and drew
// it without a word).
struct PickerTyped {
    // One text typed into the picker of one window, with what the edit lets through and whether
    // the number is accepted.
    const char *name;
    bool wavelengthWindow;
    const char *typed;
    const char *reaching; // what the edit holds afterwards: the keys of no number never get in
    bool taken;
};

// GoogleTest calls this to print a parameter; without it a failure would show the bytes of the
// struct.
void PrintTo(const PickerTyped &c, std::ostream *os) { *os << c.name; }

// Both windows get the same eight kinds of input. Letters never enter the edit, so "abc" and "nan"
// leave the 1 that stood there, and "1e999" loses its e and becomes 1999. A minus sign does enter,
// so -5 is refused only when the edit is left.
const PickerTyped pickerTyped[] = {
    {"ConditionLetters", true, "abc", "1", true},    {"ConditionBlank", true, "", "", false},
    {"ConditionZero", true, "0", "0", false},        {"ConditionNegative", true, "-5", "-5", false},
    {"ConditionBeyond", true, "4", "4", false},      {"ConditionHuge", true, "1e999", "1999", false},
    {"ConditionNaN", true, "nan", "1", true},        {"ConditionTaken", true, "3", "3", true},
    {"WavelengthLetters", false, "abc", "1", true},  {"WavelengthBlank", false, "", "", false},
    {"WavelengthZero", false, "0", "0", false},      {"WavelengthNegative", false, "-5", "-5", false},
    {"WavelengthBeyond", false, "4", "4", false},    {"WavelengthHuge", false, "1e999", "1999", false},
    {"WavelengthNaN", false, "nan", "1", true},      {"WavelengthTaken", false, "2", "2", true},
};

class PlotPickerTyped : public PlotAgainstTest, public ::testing::WithParamInterface<PickerTyped> {};

// Types into the picker, leaves it with Tab, and checks the message, the focus and the plotted
// points.
TEST_P(PlotPickerTyped, RefusesANumberTheRunHasNotByName)
{
    const PickerTyped &c = GetParam();
    StoreNormalRun(true);
    std::unique_ptr<TRunPlotForm> f;
    TRzSpinEdit *picker = nullptr;
    std::string label;
    if (c.wavelengthWindow) {
        auto *w = new TFPlotAgainstWL(nullptr, *results->cdsResults, *results->cdsSEERT);
        // The window is owned by f from here on; the typed pointer is kept only to reach the
        // picker, which the common base class is not used for.
        f.reset(w);
        picker = w->seVC;
        label = "Viewing Conditions #";
    } else {
        auto *v = new TFPlotAgainstVC(nullptr, *results->cdsResults, *results->cdsSEERT);
        f.reset(v);
        picker = v->seWL;
        label = "Wavelength #";
    }
    // Real keys go to the control with the focus, so the window has to be active before anything
    // is typed.
    ASSERT_TRUE(UserInput::ShowActive(*f));
    const auto before = Points(f->seIsothermal);
    UserInput::Click(*picker);
    ASSERT_EQ(UserInput::FocusControl(), picker);
    // Selecting everything first makes the typed text replace the old number instead of being
    // added to it.
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    // There are no keys to type for a blank, so the selected text is deleted instead.
    if (*c.typed)
        UserInput::Type(c.typed);
    else
        UserInput::Key(Qt::Key_Delete);
    EXPECT_EQ(picker->Text(), c.reaching);
    // The message quotes what the edit holds and not what was typed: for "1e999" it speaks of
    // 1999. An empty edit is called "A blank".
    const std::string says = (*c.reaching ? std::string(c.reaching) : std::string("A blank"))
                             + " is not a valid value for field '" + label
                             + "'. The allowed values are the whole numbers 1 to 3";
    // The points are compared before the edit is left as well, so a number out of range must not
    // be drawn even while it is being typed. The message is queued before the Tab key that brings
    // it up.
    if (!c.taken) {
        EXPECT_EQ(Points(f->seIsothermal), before) << "nothing drawn from a number the run has not";
        dialogs->ExpectMessage(says);
    }
    UserInput::Key(Qt::Key_Tab);
    EXPECT_TRUE(dialogs->Done());
    if (c.taken) {
        EXPECT_NE(UserInput::FocusControl(), picker);
        EXPECT_EQ(picker->GetIntegerValue(), std::stoll(c.reaching));
    } else {
        // A refused number keeps the focus and the text in the edit, and the plot still shows the
        // last valid choice.
        EXPECT_EQ(UserInput::FocusControl(), picker) << "kept for the user to mend";
        EXPECT_EQ(picker->Text(), c.reaching);
        EXPECT_EQ(Points(f->seIsothermal), before);
    }
    f->Close();
}

INSTANTIATE_TEST_SUITE_P(Cases, PlotPickerTyped, ::testing::ValuesIn(pickerTyped), CaseName::ByName());

} // namespace
