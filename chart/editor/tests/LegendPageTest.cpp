// The legend page and its symbol editor as a user drives them, then what the chart's
// legend draws.
#include "chart/editor/TeeCustomShapeEditor.h"
#include "chart/editor/TeeEdiLege.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeSymbolEditor.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "controls/RzRadGrp.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/ExtCtrls.h"

using namespace EditorTestKit;

namespace {

// A chart with two named line series and an empty host page for each test. Open builds the legend
// page over the chart's own legend and embeds it; until then page is null, so it comes before
// ShowTab or any control lookup. Tests then act on the controls by mouse and keyboard and read the
// outcome back through Legend() or from a drawing on a recording canvas. Since chart is declared
// before view, it is destroyed after it and outlives the form.
class LegendPage : public testing::Test {
protected:
    void SetUp() override
    {
        charttest::Prepare(chart, 400, 300);
        for (const char *title : {"Bottom", "Wall"}) {
            auto *s = new TLineSeries(&chart);
            s->SetParentChart(&chart);
            s->SetTitle(title);
            s->AddPointXY(0, 1);
            s->AddPointXY(1, 2);
        }
    }
    TChartLegend &Legend() { return *chart.Legend(); }
    void Open()
    {
        page = TFormTeeLegend::CreateForLegend(&view.form, &Legend());
        TeePenDlg::EmbedForm(*page, *view.page);
        QApplication::processEvents();
    }
    void ShowTab(const char *name)
    {
        // A control on a hidden tab cannot take keyboard focus, so its tab has to be active before
        // a test types into it.
        auto *pages = page->Control<TPageControl>("PageControl1");
        pages->SetActivePage(page->Control<TTabSheet>(name));
        QApplication::processEvents();
    }
    TChart chart{nullptr};
    PageHost view{420, 320};
    TFormTeeLegend *page = nullptr;
};

} // namespace

TEST_F(LegendPage, VisibleBoxAndStyleComboChangeWhatTheLegendDraws)
{
    Open();
    TRecordingCanvas canvas;
    // Drawing once with the legend visible proves that "Wall" can be found, so its absence after
    // the click on CBShow means something.
    charttest::DrawOn(chart, canvas);
    EXPECT_TRUE(DrawnText(canvas, "Wall"));

    auto *style = page->Control<TComboBox>("CBLegendStyle");
    style->SetFocus();
    QTest::keyClick(style->Host(), Qt::Key_Down); // "Series Names"
    EXPECT_EQ(Legend().LegendStyle(), Chart::lsSeries);

    Click(page->Check("CBShow"));
    EXPECT_FALSE(Legend().Visible());
    // The same canvas is used again, so this check relies on DrawOn leaving no records from the
    // first drawing.
    charttest::DrawOn(chart, canvas);
    EXPECT_FALSE(DrawnText(canvas, "Wall"));
    const QImage img = Shot(view.form, "legend-page-style");
    EXPECT_GT(DistinctColours(img), 4);
}

TEST_F(LegendPage, CheckBoxChoicesKeepTheStyleWhenSwitchedOff)
{
    Open();
    auto *boxes = page->Control<TComboBox>("CBCheckBoxes");
    boxes->SetFocus();
    QTest::keyClick(boxes->Host(), Qt::Key_End); // "Radio buttons"
    EXPECT_TRUE(Legend().CheckBoxes());
    EXPECT_EQ(Legend().CheckBoxesStyle(), Chart::cbsRadio);
    // Home turns the check boxes off but leaves cbsRadio stored, because on/off and style are
    // separate properties.
    QTest::keyClick(boxes->Host(), Qt::Key_Home); // "No check boxes"
    EXPECT_FALSE(Legend().CheckBoxes());
    EXPECT_EQ(Legend().CheckBoxesStyle(), Chart::cbsRadio);
}

TEST_F(LegendPage, MarginEditsTheMarginOfTheLegendsSide)
{
    Open();
    ShowTab("TabSheet3");
    // SEMargin writes a different property depending on the side. The next check on HorizMargin
    // holds only while the legend starts on the right, so stop here if it does not.
    ASSERT_EQ(Legend().Alignment(), Chart::laRight);
    TypeOver(page->Control("SEMargin"), "12");
    EXPECT_EQ(Legend().HorizMargin(), 12);

    auto *position = page->Control<TRzRadioGroup>("RGPosition");
    Click(position->Button(2)); // "Top"
    EXPECT_EQ(Legend().Alignment(), Chart::laTop);
    // The old value is kept to show that 7 came from the typing and was not there already.
    const int vert = Legend().VertMargin();
    TypeOver(page->Control("SEMargin"), "7");
    EXPECT_EQ(Legend().VertMargin(), 7);
    // The 12 typed while the legend was on the right survives: the same box now writes the
    // vertical margin only.
    EXPECT_EQ(Legend().HorizMargin(), 12);
    EXPECT_NE(vert, 7);

    // At the top the legend's items sit above the plot area.
    TRecordingCanvas canvas;
    charttest::DrawOn(chart, canvas);
    const auto *item = DrawnText(canvas, "Wall");
    ASSERT_TRUE(item);
    EXPECT_LT(item->Args[1], chart.ChartRect.Top);
    const QImage img = Shot(view.form, "legend-page-position");
    EXPECT_GT(DistinctColours(img), 4);
}

TEST_F(LegendPage, CustomPositionSwitchesResizingOffAndWritesPercentOrPixels)
{
    Open();
    ShowTab("TabSheet3");
    EXPECT_FALSE(page->Control("ECustLeft")->Enabled());
    Click(page->Check("CBCustPos"));
    EXPECT_TRUE(Legend().CustomPosition());
    // One click on CBCustPos does more than set CustomPosition: it clears ResizeChart, disables
    // the margin and top position boxes and enables the custom left box.
    EXPECT_FALSE(Legend().ResizeChart());
    EXPECT_FALSE(page->Check("CBResizeChart")->Checked());
    EXPECT_FALSE(page->Control("SEMargin")->Enabled());
    EXPECT_FALSE(page->Control("SETopPos")->Enabled());
    EXPECT_TRUE(page->Control("ECustLeft")->Enabled());

    // The units are changed directly on the legend, which the page does not see by itself, so
    // FormShow is called to refill its controls before they are used.
    Legend().SetPositionUnits(TeeProcs::muPixels);
    page->FormShow(page);
    EXPECT_FALSE(page->Check("CBPosPercent")->Checked());
    TypeOver(page->Control("ECustLeft"), "25");
    EXPECT_EQ(Legend().Left(), 25);
    TRecordingCanvas canvas;
    charttest::DrawOn(chart, canvas);
    const auto *item = DrawnText(canvas, "Wall");
    ASSERT_TRUE(item);
    // Args[0] is the text's x. With Left at 25 it must fall strictly between 25 and 85, which ties
    // the drawn legend to the typed position.
    EXPECT_GT(item->Args[0], 25);
    EXPECT_LT(item->Args[0], 25 + 60);

    Click(page->Check("CBPosPercent"));
    EXPECT_EQ(Legend().PositionUnits(), TeeProcs::muPercent);
    TypeOver(page->Control("ECustLeft"), "50");
    EXPECT_EQ(Legend().LeftPercent(), 50);
    // Typing 50 as a percentage leaves the pixel value at 25, so the two positions are held apart.
    EXPECT_EQ(Legend().Left(), 25);
}

TEST_F(LegendPage, TitleMemoLosesItsLineFeeds)
{
    Open();
    ShowTab("TabTitle");
    auto *memo = page->Control<TMemo>("MemoText");
    TypeOver(memo, "Runs");
    QTest::keyClick(memo->Host(), Qt::Key_Return);
    QTest::keyClicks(memo->Host(), "2026");
    const std::string text = Legend().Title()->Text()->Text();
    // "Runs" must open the text while "2026" may stand anywhere in it, so the separator between
    // them is not pinned down. The count of 2 proves that Return began a new line.
    EXPECT_EQ(text.find("Runs"), 0u);
    EXPECT_NE(text.find("2026"), std::string::npos);
    EXPECT_EQ(Legend().Title()->Text()->Count(), 2);

    // The title has to be visible at this point, because the click below toggles the box and is
    // expected to hide it.
    ASSERT_TRUE(Legend().Title()->Visible());
    EXPECT_TRUE(page->Check("CBTitleVisible")->Checked());
    TRecordingCanvas canvas;
    charttest::DrawOn(chart, canvas);
    EXPECT_TRUE(DrawnText(canvas, "Runs"));
    Click(page->Check("CBTitleVisible"));
    EXPECT_FALSE(Legend().Title()->Visible());
    charttest::DrawOn(chart, canvas);
    EXPECT_FALSE(DrawnText(canvas, "Runs"));
    EXPECT_GT(page->Control<TPageControl>("PageControl2")->PageCount(), 1); // the title's text-box pages
}

TEST_F(LegendPage, SymbolEditorOnItsTabSetsTheSymbolTheLegendDraws)
{
    Open();
    ShowTab("TabSymbol");
    TSymbolEditor *symbols = page->SymbolEditor();
    ASSERT_TRUE(symbols);
    // The same pointer, not merely equal values: the embedded editor works on the legend's own
    // symbol.
    EXPECT_EQ(symbols->TheSymbol, Legend().Symbol());
    auto *units = symbols->Control<TComboBox>("CBColWUnits");
    units->SetFocus();
    // The unit is chosen before the width, so that the 30 typed next means pixels and can be
    // compared directly with the drawn rectangle.
    QTest::keyClick(units->Host(), Qt::Key_End); // "Pixels"
    EXPECT_EQ(Legend().Symbol()->WidthUnits(), Chart::lcsPixels);
    TypeOver(symbols->Control("SEColWi"), "30");
    EXPECT_EQ(Legend().Symbol()->Width(), 30);

    TRecordingCanvas canvas;
    charttest::DrawOn(chart, canvas);
    ASSERT_FALSE(Legend().Items().empty());
    EXPECT_EQ(Legend().Items()[0].SymbolRect.Width(), 30);

    EXPECT_FALSE(symbols->Control("BSymPen")->Enabled());
    Click(symbols->Check("CBSymPen"));
    EXPECT_FALSE(Legend().Symbol()->DefaultPen());
    EXPECT_TRUE(symbols->Control("BSymPen")->Enabled());
    // This comes after the width checks because a squared symbol disables the width box.
    Click(symbols->Check("CBSquared"));
    EXPECT_TRUE(Legend().Symbol()->Squared());
    EXPECT_FALSE(symbols->Control("SEColWi")->Enabled());
    const QImage img = Shot(view.form, "legend-page-symbols");
    EXPECT_GT(DistinctColours(img), 4);
}

TEST_F(LegendPage, EditorDialogHostsThePageOnItsLegendTab)
{
    TChartEditor editor(nullptr);
    editor.SetChart(&chart);
    editor.DefaultTab = TeeEdit::cetLegend;
    TScriptedDialogs dialogs;
    // The handler has to be registered before Execute, as it acts on the form while that is shown.
    // A failed ASSERT inside it leaves only the lambda, and the test goes on after Execute.
    WhileShown<TChartEditForm>([&](TChartEditForm &f) {
        auto *legend = dynamic_cast<TFormTeeLegend *>(f.PageForm(f.Tab("TabLegend")));
        ASSERT_TRUE(legend);
        Click(legend->Check("CBInverted"));
        Shot(f, "editor-legend-tab");
    });
    editor.Execute();
    EXPECT_TRUE(Legend().Inverted());
}
