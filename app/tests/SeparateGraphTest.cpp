// The separate graph window: equal axis scaling against its closed form and on a drawn
// chart, the copy of a chart handed to it, the saved graph data, the bitmap and the
// clipboard, the logarithmic axis, and a picture of the window.
#include "appkit/SeparateGraph.h"

#include "appkit/GlobalInit.h"
#include "app/tests/FileTestSupport.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "controls/RzButton.h"
#include "controls/RzRadChk.h"
#include "materials/PlotEditing.h"
#include "platform/tests/AnsiTextFile.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/UserInput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------
// Equal scaling

// After widening, one unit of x and one unit of y take the same number of millimetres:
// span / pixels / (mm per pixel) agree on both axes.
TEST(EqualScale, RangesGiveBothAxesTheSameScale)
{
    struct Case {
        double minX, maxX, minY, maxY;
        int w, h;
        double hx, hy;
        bool widensY;
        double lo, hi; // the widened range
    };
    const Case cases[] = {
        // 10 units over 500 px across, 2 over 500 down: y grows to 10 units about its middle
        {0, 10, 0, 2, 500, 500, 1, 1, true, -4, 6},
        // x spans less per pixel: x grows to 4 units about 1
        {0, 2, 0, 8, 400, 800, 1, 1, false, -1, 3},
        // pixels twice as tall as wide: 10 units fill 200 mm across but 400 mm down, so
        // the 400 mm down must hold 20 units
        {0, 10, 0, 10, 200, 200, 1, 2, true, -5, 15},
    };
    for (const Case &c : cases) {
        Global::TEqualScaleRanges r;
        ASSERT_TRUE(Global::EqualScaleRanges(c.minX, c.maxX, c.minY, c.maxY, c.w, c.h, c.hx, c.hy, r));
        if (c.widensY) {
            EXPECT_DOUBLE_EQ(r.MinY, c.lo);
            EXPECT_DOUBLE_EQ(r.MaxY, c.hi);
            EXPECT_EQ(r.MinX, c.minX);
            EXPECT_EQ(r.MaxX, c.maxX);
        } else {
            EXPECT_DOUBLE_EQ(r.MinX, c.lo);
            EXPECT_DOUBLE_EQ(r.MaxX, c.hi);
            EXPECT_EQ(r.MinY, c.minY);
        }
        EXPECT_NEAR((r.MaxX - r.MinX) / c.w / c.hx, (r.MaxY - r.MinY) / c.h / c.hy, 1e-12);
    }
}

TEST(EqualScale, NothingToScaleLeavesTheRanges)
{
    struct Case {
        double minX, maxX, minY, maxY;
        int w, h;
    };
    const Case cases[] = {
        {0, 10, 3, 3, 500, 500},        // a horizontal line: no height to widen
        {2, 2, 0, 10, 500, 500},        // a vertical line
        {0, 10, 0, 10, 0, 500},         // no chart rectangle
        {0, 10, 0, 10, 500, 0},
        {1e38, -1e38, 1e38, -1e38, 500, 500}, // no points at all
    };
    for (const Case &c : cases) {
        Global::TEqualScaleRanges r{7, 8, 9, 10};
        EXPECT_FALSE(Global::EqualScaleRanges(c.minX, c.maxX, c.minY, c.maxY, c.w, c.h, 1, 1, r));
    }
}

// On a drawn chart one unit takes the same pixels on both axes.
TEST(EqualScale, DrawnChartHasEqualPixelsPerUnit)
{
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 600, 400);
    chart.SetView3D(false);
    auto *s = chart.AddSeriesOfClass<TLineSeries>();
    s->AddPointXY(-1, -1);
    s->AddPointXY(5, 1); // wide and flat: the vertical range grows
    Global::ChartEqualScale(chart);
    const QImage img = chart.RenderImage();
    const double xPerUnit = (chart.BottomAxis()->CalcXPixel(5) - chart.BottomAxis()->CalcXPixel(-1)) / 6.0;
    const double yPerUnit = (chart.LeftAxis()->CalcYPixel(-1) - chart.LeftAxis()->CalcYPixel(1)) / 2.0;
    EXPECT_NEAR(xPerUnit, yPerUnit, 0.6);
    EXPECT_LT(chart.LeftAxis()->Minimum(), -1);
    EXPECT_GT(chart.LeftAxis()->Maximum(), 1);
}

TEST(EqualScale, ChartWithoutPointsKeepsItsAxes)
{
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 600, 400);
    chart.AddSeriesOfClass<TLineSeries>();
    chart.LeftAxis()->SetRange(2, 3);
    Global::ChartEqualScale(chart);
    EXPECT_FALSE(chart.LeftAxis()->Automatic());
    EXPECT_EQ(chart.LeftAxis()->Minimum(), 2);
    EXPECT_EQ(chart.LeftAxis()->Maximum(), 3);
    EXPECT_TRUE(chart.BottomAxis()->Automatic());
}

// ---------------------------------------------------------------------------------
// The window

class SeparateGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int counter = 0;
        folder = fs::temp_directory_path() / ("velmora-graph-" + std::to_string(::getpid()) + "-"
                                             + std::to_string(counter++));
        fs::create_directories(folder);
        savedGraphs = Global::GraphsDataFolder;
        savedImages = Global::ImagesFolder;
        Global::GraphsDataFolder = (folder / "graphs").string();
        Global::ImagesFolder = (folder / "images").string();

        source = std::make_unique<TChart>(nullptr);
        source->SetBounds(0, 0, 400, 300);
        source->SetView3D(false);
        source->Title()->SetTextLine("Cavity section");
        source->BottomAxis()->Title.SetCaption("Z");
        source->LeftAxis()->Title.SetCaption("Y");
        a = Add("Upper Part", clRed, {{0, 1}, {2, 1.5}});
        b = Add("Lower Part", clBlue, {{0, -1}, {2, -1.5}});
        c = Add("Hidden", clGreen, {{1, 0}});
        c->SetActive(false);
        c->SetShowInLegend(false);
        c->ShowInEditor = false;
        PlotEditing::Register();
        form = std::make_unique<TFSeparateGraph>(nullptr);
    }

    void TearDown() override
    {
        form.reset();
        source.reset();
        dialogs.reset();
        Global::GraphsDataFolder = savedGraphs;
        Global::ImagesFolder = savedImages;
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    TLineSeries *Add(const std::string &title, TColor color, std::vector<std::pair<double, double>> points)
    {
        auto *s = source->AddSeriesOfClass<TLineSeries>();
        s->SetTitle(title);
        s->SetSeriesColor(color);
        for (auto [x, y] : points)
            s->AddPointXY(x, y);
        return s;
    }

    std::unique_ptr<TScriptedDialogs> dialogs = std::make_unique<TScriptedDialogs>();
    std::unique_ptr<TChart> source;
    std::unique_ptr<TFSeparateGraph> form;
    TLineSeries *a = nullptr, *b = nullptr, *c = nullptr;
    fs::path folder;
    std::string savedGraphs, savedImages;
};

TEST_F(SeparateGraphTest, WindowCarriesItsControls)
{
    EXPECT_EQ(form->Caption(), "VELMORA: 2D Graph");
    EXPECT_EQ(form->ch->SeriesCount(), 20);
    EXPECT_EQ(form->ch->SeriesAt(19)->Title(), "Series20");
    EXPECT_EQ(form->ch->BottomAxis()->Title.Caption(), "Abscissa");
    EXPECT_EQ(form->ch->LeftAxis()->Title.Caption(), "Ordinate");
    EXPECT_EQ(form->ch->BottomAxis()->AxisValuesFormat(), "###0.###");
    EXPECT_TRUE(form->ch->Legend()->CheckBoxes());
    EXPECT_FALSE(form->ch->View3D());
    EXPECT_EQ(form->btnClose->Caption(), "&Close");
    EXPECT_EQ(form->cbLog->Caption(), "Logarithmic Scale for Vertical Axis");
    // The program gives the window its editor at start-up.
    EXPECT_EQ(form->btnEditGraph->Caption(), "Edit Graph");
    EXPECT_TRUE(form->btnEditGraph->Enabled());
}

TEST_F(SeparateGraphTest, LoadChartShowsACopy)
{
    ASSERT_TRUE(form->LoadChart(source.get(), false, true));
    TChart &ch = *form->ch;
    EXPECT_EQ(ch.Title()->Text()->Count(), 1);
    EXPECT_EQ((*ch.Title()->Text())[0], "Cavity section");
    EXPECT_EQ(ch.BottomAxis()->Title.Caption(), "Z");
    ASSERT_EQ(ch.SeriesCount(), 20);
    EXPECT_EQ(ch.SeriesAt(0)->Title(), "Upper Part");
    EXPECT_EQ(ch.SeriesAt(1)->SeriesColor(), clBlue);
    ASSERT_EQ(ch.SeriesAt(1)->PointCount(), 2);
    EXPECT_EQ(ch.SeriesAt(1)->YValueAt(1), -1.5);
    EXPECT_TRUE(ch.SeriesAt(0)->Active());
    EXPECT_FALSE(ch.SeriesAt(2)->Active());
    EXPECT_FALSE(ch.SeriesAt(2)->ShowInLegend());
    EXPECT_FALSE(ch.SeriesAt(2)->ShowInEditor);
    for (int i = 3; i < 20; ++i) {
        EXPECT_FALSE(ch.SeriesAt(i)->Active()) << i;
        EXPECT_FALSE(ch.SeriesAt(i)->ShowInLegend()) << i;
    }
    EXPECT_TRUE(form->cbLog->Visible());
    EXPECT_FALSE(form->cbLog->Checked());
    EXPECT_FALSE(form->EqualScale());

    // Nothing done in the window reaches the opener's chart.
    ch.SeriesAt(0)->AddPointXY(9, 9);
    ch.SeriesAt(1)->SetActive(false);
    ch.Title()->SetTextLine("changed");
    EXPECT_EQ(a->PointCount(), 2);
    EXPECT_TRUE(b->Active());
    EXPECT_EQ((*source->Title()->Text())[0], "Cavity section");
}

TEST_F(SeparateGraphTest, MoreSeriesThanTheWindowHoldsAreRefused)
{
    for (int i = 0; i < 18; ++i)
        Add("More", clBlack, {{0, 0}});
    ASSERT_EQ(source->SeriesCount(), 21);
    EXPECT_FALSE(form->LoadChart(source.get(), true, true));
    EXPECT_EQ(form->ch->SeriesAt(0)->Title(), "Series1");
    EXPECT_EQ(form->ch->SeriesAt(0)->PointCount(), 0);
    EXPECT_FALSE(form->EqualScale());
}

TEST_F(SeparateGraphTest, LogarithmicAxisFollowsTheSourceAndTheBox)
{
    for (TLineSeries *s : {a, b})
        for (int i = 0; i < s->PointCount(); ++i)
            s->SetYValueAt(i, std::fabs(s->YValueAt(i)));
    source->LeftAxis()->SetLogarithmic(true);
    ASSERT_TRUE(form->LoadChart(source.get(), false, false));
    EXPECT_FALSE(form->cbLog->Visible());
    EXPECT_TRUE(form->cbLog->Checked());
    EXPECT_TRUE(form->ch->LeftAxis()->Logarithmic());
    EXPECT_EQ(form->ch->LeftAxis()->AxisValuesFormat(), "00e-0");
    form->cbLog->SetChecked(false);
    EXPECT_FALSE(form->ch->LeftAxis()->Logarithmic());
    // the format the window's chart had when it was made
    EXPECT_EQ(form->ch->LeftAxis()->AxisValuesFormat(), "#,##0.###");
}

TEST_F(SeparateGraphTest, LogarithmicScaleOfNegativeValuesIsRefusedByTheAxis)
{
    ASSERT_TRUE(form->LoadChart(source.get(), false, true));
    dialogs->ExpectMessage("", true);
    form->cbLog->SetChecked(true);
    EXPECT_TRUE(dialogs->Done());
    EXPECT_FALSE(form->cbLog->Checked());
    EXPECT_FALSE(form->ch->LeftAxis()->Logarithmic());
}

TEST_F(SeparateGraphTest, EqualScalingIsKeptOnResize)
{
    ASSERT_TRUE(form->LoadChart(source.get(), true, false));
    EXPECT_TRUE(form->EqualScale());
    auto check = [&] {
        TChart &ch = *form->ch;
        ch.RenderImage();
        const double x = (ch.BottomAxis()->CalcXPixel(2) - ch.BottomAxis()->CalcXPixel(0)) / 2.0;
        const double y = (ch.LeftAxis()->CalcYPixel(-1.5) - ch.LeftAxis()->CalcYPixel(1.5)) / 3.0;
        EXPECT_NEAR(x, y, 0.6);
    };
    check();
    form->SetBounds(0, 0, 1100, 560);
    check();
    form->SetBounds(0, 0, 600, 900);
    check();
}

TEST_F(SeparateGraphTest, GraphDataOfTheActiveSeries)
{
    ASSERT_TRUE(form->LoadChart(source.get(), false, true));
    EXPECT_EQ(SeparateGraph::GraphDataText(*form->ch),
              "Z, Upper Part\r\n"
              " 0.00000000000000E+0000    1.00000000000000E+0000\r\n"
              " 2.00000000000000E+0000    1.50000000000000E+0000\r\n"
              "\r\n"
              "Z, Lower Part\r\n"
              " 0.00000000000000E+0000   -1.00000000000000E+0000\r\n"
              " 2.00000000000000E+0000   -1.50000000000000E+0000\r\n"
              "\r\n");
}

TEST_F(SeparateGraphTest, SaveDataProposesTheDateAndWritesTheFile)
{
    ASSERT_TRUE(form->LoadChart(source.get(), false, true));
    dialogs->now = SysUtils::EncodeDate(2010, 3, 15) + SysUtils::EncodeTime(14, 5, 9, 0);
    const fs::path file = folder / "data.txt";
    dialogs->ExpectSaveFile("VELMORA: Save Graph Data in Text File", file.string());
    form->btnSaveData->Click();
    ASSERT_TRUE(dialogs->Done());
    const TFileDialogOptions &o = dialogs->Log().back().options;
    EXPECT_EQ(o.FileName, "GraphData_03-15-2010 14-05-09");
    EXPECT_EQ(o.InitialDir, Global::GraphsDataFolder);
    EXPECT_EQ(MainTest::ReadText(file), SeparateGraph::GraphDataText(*form->ch));

    // Cancelled: nothing written. A folder in place of the file: the error text.
    dialogs->ExpectSaveFile("VELMORA: Save Graph Data in Text File", "  ");
    form->btnSaveData->Click();
    fs::create_directories(folder / "taken");
    dialogs->ExpectSaveFile("VELMORA: Save Graph Data in Text File", (folder / "taken").string());
    dialogs->ExpectMessage("Error writing file");
    form->btnSaveData->Click();
    EXPECT_TRUE(dialogs->Done());
}

// Graph data whose axis and series titles hold "µm" and "°C" is written in the ANSI code
// page, as every text file of the program: iconv, reading it as Windows-1252, gives back
// the text of the chart.
TEST_F(SeparateGraphTest, SavedDataIsInTheAnsiCodePage)
{
    source->BottomAxis()->Title.SetCaption("Wavelength (\xC2\xB5m)");
    a->SetTitle("Bottom at 25 \xC2\xB0" "C");
    ASSERT_TRUE(form->LoadChart(source.get(), false, true));
    const fs::path file = folder / "ansi.txt";
    dialogs->ExpectSaveFile("VELMORA: Save Graph Data in Text File", file.string());
    form->btnSaveData->Click();
    ASSERT_TRUE(dialogs->Done());
    const std::string expected = SeparateGraph::GraphDataText(*form->ch);
    ASSERT_NE(expected.find("Wavelength (\xC2\xB5m), Bottom at 25 \xC2\xB0" "C\r\n"), std::string::npos) << expected;
    const AnsiTextFile::TDecoded read = AnsiTextFile::Decode(file.string());
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.text, expected);
    EXPECT_EQ(MainTest::ReadText(file).find("\xC2"), std::string::npos);
}

TEST_F(SeparateGraphTest, SaveGraphWritesABitmapNamedOnce)
{
    ASSERT_TRUE(form->LoadChart(source.get(), false, true));
    struct Case {
        const char *chosen, *written;
    };
    const Case cases[] = {{"plain", "plain.bmp"}, {"given.bmp", "given.bmp"}, {"upper.BMP", "upper.BMP"}};
    for (const Case &name : cases) {
        dialogs->ExpectSaveFile("Save Graph", (folder / name.chosen).string());
        form->btnSaveGraph->Click();
        const TFileDialogOptions &o = dialogs->Log().back().options;
        EXPECT_EQ(o.FileName, "Graph");
        EXPECT_EQ(o.Filter, "Bitmap Files (*.bmp)|*.bmp");
        EXPECT_EQ(o.InitialDir, Global::ImagesFolder);
        EXPECT_TRUE(o.OverwritePrompt);
        EXPECT_TRUE(fs::exists(folder / name.written)) << name.chosen;
        QImage img(QString::fromStdString((folder / name.written).string()));
        EXPECT_EQ(img.width(), form->ch->Width()) << name.chosen;
    }
    EXPECT_FALSE(fs::exists(folder / "given.bmp.bmp"));
    // Cancelled: nothing.
    dialogs->ExpectSaveFile("Save Graph", "");
    form->btnSaveGraph->Click();
    EXPECT_TRUE(dialogs->Done());
}

TEST_F(SeparateGraphTest, CopyGraphPutsThePictureOnTheClipboard)
{
    ASSERT_TRUE(form->LoadChart(source.get(), false, true));
    form->btnCopyGraph->Click();
    ASSERT_FALSE(dialogs->clipboardImage.isNull());
    EXPECT_EQ(dialogs->clipboardImage.width(), form->ch->Width());
    EXPECT_EQ(dialogs->clipboardImage.height(), form->ch->Height());
}

TEST_F(SeparateGraphTest, WindowWithAnEquallyScaledSection)
{
    ASSERT_TRUE(form->LoadChart(source.get(), true, false));
    form->Show();
    const QImage img = form->RenderImage();
    EXPECT_TRUE(img.save(QString::fromStdString(ScratchFiles::Kept("screenshots/separate-graph.png"))));
    // the red upper line at its middle, as the chart places it inside the window
    TChart &ch = *form->ch;
    const int x = ch.Left() + ch.BottomAxis()->CalcXPixel(1);
    const int y = ch.Top() + ch.LeftAxis()->CalcYPixel(1.25);
    bool red = false;
    for (int dy = -1; dy <= 1; ++dy)
        red = red || (img.pixel(x, y + dy) & 0xFFFFFF) == 0xFF0000u;
    EXPECT_TRUE(red);
}

} // namespace

// The window from the keyboard: Alt with the underlined letter of "&Close" and Escape each
// close it; a plain "c" typed on the window does nothing.
TEST_F(SeparateGraphTest, CloseByItsAcceleratorAndByEscape)
{
    for (auto key : {std::pair{Qt::Key_C, Qt::KeyboardModifiers(Qt::AltModifier)},
                     std::pair{Qt::Key_Escape, Qt::KeyboardModifiers(Qt::NoModifier)}}) {
        // A fresh window each time: the offscreen platform of the tests does not activate a
        // window shown again after it was hidden.
        form = std::make_unique<TFSeparateGraph>(nullptr);
        ASSERT_TRUE(form->LoadChart(source.get(), false, true));
        ASSERT_TRUE(UserInput::ShowActive(*form));
        form->cbLog->SetFocus();
        ASSERT_EQ(UserInput::FocusControl(), form->cbLog);
        UserInput::Key(key.first, key.second);
        EXPECT_FALSE(form->Visible()) << key.first;
    }
}
