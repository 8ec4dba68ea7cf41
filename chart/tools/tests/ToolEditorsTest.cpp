// The editors of the selector, anti-alias and data-table tools, worked with the mouse
// and keyboard as the tools page shows them; the anti-aliased canvas offered through
// the engine's hook; marks tips handed to a canvas that collects them.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/editor/TeeEdiFont.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeFiltersEditor.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeSymbolEditor.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/TeeAntiAliasHook.h"
#include "chart/tools/TeeAntiAlias.h"
#include "chart/tools/TeeDataTableEditor.h"
#include "chart/tools/TeeLegendScrollBar.h"
#include "chart/tools/TeeSelectorTool.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <utility>
#include <vector>

using EditorTestKit::Click;
using EditorTestKit::PageHost;
using EditorTestKit::TypeOver;
using ToolsTestKit::EmbeddedEditor;
using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

// ---------------------------------------------------------------- selector

TEST(SelectorToolEditor, ShowsTheToolAndWritesEachChangeAtOnce)
{
    TeeSelectorTool::Register();
    ShownChart t;
    auto *tool = t.Add<TSelectorTool>("Selector");
    // Both values are set before the editor is made, so the checks on its controls show that it
    // read them from the tool.
    tool->SetHandleSize(5);
    tool->SetCursor(crCross);
    PageHost host(320, 160);
    auto *e = EmbeddedEditor<TSelectorToolEditor>(host, tool);
    ASSERT_NE(e, nullptr);
    // Everything below goes through `e`, so a missing editor has to end the test here instead of
    // being used as a null pointer.
    ASSERT_EQ(e->Tool(), tool);
    // Filling the form wrote nothing back.
    EXPECT_EQ(tool->HandleSize(), 5);
    EXPECT_EQ(tool->Cursor(), crCross);
    EXPECT_EQ(e->Control<TUpDown>("UDSize")->Position(), 5);
    EXPECT_TRUE(e->Control<TCheckBox>("CBAllowDrag")->Checked());
    EXPECT_FALSE(e->Control<TCheckBox>("CBAllowResize")->Checked());
    EXPECT_EQ(e->Control<TComboBox>("CBCursor")->Text(), "Cross");
    // The addresses are compared, not the contents: each button has to work on the tool's own pen
    // or brush, since a change made to a copy would never reach the tool.
    EXPECT_EQ(e->Control<TButtonPen>("BHandles")->Pen(), &tool->Pen);
    EXPECT_EQ(e->Control<TButtonColor>("BColor")->Instance(), &tool->Brush);

    Click(e->Control("CBAllowDrag"));
    EXPECT_FALSE(tool->AllowDrag());
    Click(e->Control("CBAllowResize"));
    EXPECT_TRUE(tool->AllowResizeChart());
    TypeOver(e->Control("ESize"), "9");
    EXPECT_EQ(tool->HandleSize(), 9);
    // The next cursor of the list, chosen with the keyboard.
    auto *combo = e->Control<TComboBox>("CBCursor");
    combo->SetFocus();
    // The expected cursor is worked out from the text the box shows after the key press, so the
    // test doesn't fix which entry follows "Cross". It does need one to follow: if "Cross" were
    // last in the list, the text would stay the same and the next check would fail.
    QTest::keyClick(combo->Host(), Qt::Key_Down);
    EXPECT_NE(combo->Text(), "Cross");
    EXPECT_EQ(tool->Cursor(), TeePenDlg::CursorFromShortName(crDefault, combo->Text()));
}

// ---------------------------------------------------------------- anti-alias

TEST(AntiAliasEditor, SwitchesTheSmoothingAndKeepsTheCanvas)
{
    TeeAntiAlias::Register();
    ShownChart t;
    auto *tool = t.Add<TAntiAliasTool>("AntiAlias");
    PageHost host(240, 100);
    auto *e = EmbeddedEditor<TAntiAliasEditor>(host, tool);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Control<TCheckBox>("CBAntiAlias")->Checked());
    Click(e->Control("CBAntiAlias"));
    EXPECT_FALSE(tool->AntiAlias());
    // Switching the smoothing off changes only the tool's flag. The chart goes on drawing on the
    // canvas the tool holds, so the second click has nothing to reinstall.
    EXPECT_EQ(&t.chart->Canvas(), tool->Canvas());
    Click(e->Control("CBAntiAlias"));
    EXPECT_TRUE(tool->AntiAlias());
}

// One pixel is followed through the whole test: plain at first, inverted once the filter is in the
// list, plain in the dialog's picture while the filter is still set, and plain on the chart again
// after the list was emptied and the dialog confirmed.
TEST(AntiAliasEditor, TheFiltersArePreviewedOnTheUnfilteredChartAndRunOnItWhenConfirmed)
{
    TeeAntiAlias::Register();
    TeeFilters::RegisterStandardFilters();
    ShownChart t;
    auto *tool = t.Add<TAntiAliasTool>("AntiAlias");
    // A pixel of the chart's back, away from the line.
    const int bx = t.XPixel(3.5), by = t.YPixel(9.5);
    // Has to be read before the filter is added, as every later colour check is measured against
    // it.
    const QRgb plain = t.Pixel(bx, by);
    tool->Filters()->Add<TInvertFilter>();
    t.Settle();
    // Inverting takes each channel from 255, so a channel of 200 becomes 55 and pure white becomes
    // black.
    EXPECT_EQ(t.Pixel(bx, by), qRgb(255 - qRed(plain), 255 - qGreen(plain), 255 - qBlue(plain)));
    PageHost host(240, 100);
    auto *e = EmbeddedEditor<TAntiAliasEditor>(host, tool);
    ASSERT_NE(e, nullptr);
    // The checks on the dialog sit in the lambda and would be skipped without a sound if the
    // dialog never opened. The flag, tested after the click, turns that into a failure.
    bool sawPicture = false;
    // Set up before the button is clicked, because the lambda has to act while the dialog is open
    // and press its OK button.
    EditorTestKit::WhileShown<TFiltersEditor>([&](TFiltersEditor &f) {
        EXPECT_EQ(f.FilterList, tool->Filters());
        auto *picture = dynamic_cast<TBitmap *>(f.Graphic);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width(), t.chart->Width());
        EXPECT_EQ(picture->Height(), t.chart->Height());
        // Drawn without the tool's filters.
        EXPECT_EQ(picture->Canvas().GetPixel(bx, by), RGB(qRed(plain), qGreen(plain), qBlue(plain)));
        sawPicture = true;
        // The tool is back and the chart still waits for the dialog to repaint.
        EXPECT_TRUE(tool->Active());
        EXPECT_FALSE(t.chart->AutoRepaint);
        // The dialog edits the tool's own list, as the first check in this lambda shows, so
        // emptying it through the tool empties what the dialog is working on.
        tool->Filters()->Clear();
        Click(f.Control("BOK"));
    });
    Click(e->Control("BFilters"));
    EXPECT_TRUE(sawPicture);
    EXPECT_TRUE(t.chart->AutoRepaint);
    t.Settle();
    EXPECT_EQ(t.Pixel(bx, by), plain);
}

TEST(AntiAliasCanvasHook, OffersTheAntiAliasedCanvasWhileTheToolIsRegistered)
{
    TeeAntiAlias::Register();
    ASSERT_TRUE(TeCanvas::AntiAliasCanvasClassHook);
    // This canvas never joins a chart; the `unique_ptr` keeps it and destroys it at the end of the
    // test.
    const std::unique_ptr<TCanvas3D> made = TeCanvas::AntiAliasCanvasClassHook();
    EXPECT_NE(dynamic_cast<TAntiAliasCanvas *>(made.get()), nullptr);
    // A chart takes the offered canvas as its own.
    ShownChart t;
    // A copy of the picture drawn with the chart's first canvas. `QImage` copies on write, so a
    // later redraw into `t.image` leaves these pixels alone.
    const QImage before = t.image;
    // `release()` gives up the `unique_ptr`'s hold, so the canvas isn't destroyed at the end of
    // this statement while the chart is using it.
    t.chart->InstallCanvas(TeCanvas::AntiAliasCanvasClassHook().release());
    EXPECT_NE(dynamic_cast<TAntiAliasCanvas *>(&t.chart->Canvas()), nullptr);
    t.Settle();
    EXPECT_EQ(t.Pixel(t.XPixel(3.5), t.YPixel(9.5)), before.pixel(t.XPixel(3.5), t.YPixel(9.5)));

    // Walks the shared list of tool types afresh at each call, so the same check serves before
    // unregistering, after it, and after registering again.
    const auto registered = [] {
        TTeeToolTypes &types = Chart::ToolTypesList();
        for (int i = 0; i < types.Count(); ++i)
            if (types.GetToolClass(i).Name() == "TAntiAliasTool")
                return true;
        return false;
    };
    EXPECT_TRUE(registered());
    TeeAntiAlias::Unregister();
    EXPECT_FALSE(TeCanvas::AntiAliasCanvasClassHook);
    EXPECT_FALSE(registered());
    // The hook and the type list are shared by the whole process. Registering again shows that
    // both come back, and leaves them filled for tests that run later in it.
    TeeAntiAlias::Register();
    EXPECT_TRUE(TeCanvas::AntiAliasCanvasClassHook);
    EXPECT_TRUE(registered());
}

// ---------------------------------------------------------------- data table

struct TableChart : ShownChart {
    TDataTableTool *tool = nullptr;
    TableChart()
    {
        auto *second = new TLineSeries(form.get());
        second->SetName("Series2");
        second->SetParentChart(chart);
        // Gives the points (0,0), (1,2) and so on up to (4,8). The table is added after this loop,
        // when both series already have their data.
        for (int i = 0; i < 5; ++i)
            second->AddPointXY(i, 2 * i);
        tool = Add<TDataTableTool>("Table");
    }
};

TEST(DataTableEditor, FillsItsPagesFromTheToolAndWritesBack)
{
    TeeDataTableTool::Register();
    TableChart t;
    t.tool->SetInverted(true);
    PageHost host(400, 300);
    auto *e = EmbeddedEditor<TDataTableEditor>(host, t.tool);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->Tool(), t.tool);
    EXPECT_EQ(e->Caption(), "DataTable editor");
    EXPECT_EQ(e->Control<TPageControl>("PageControl1")->ActivePage(), e->Control("TabFormat"));
    EXPECT_EQ(e->Control<TPageControl>("PageControl2")->ActivePage(), e->Control("TabLegendFormat"));
    EXPECT_TRUE(e->Control<TCheckBox>("CBInverted")->Checked());
    EXPECT_TRUE(e->Control<TCheckBox>("CBAutoPosition")->Checked());
    // With automatic positioning on, the position controls are locked. One control of the left
    // pair and one of the top pair stand for all four.
    EXPECT_FALSE(e->Control("ELeft")->Enabled());
    EXPECT_FALSE(e->Control("UDTop")->Enabled());
    EXPECT_EQ(e->Control<TButtonPen>("BRowPen")->Pen(), t.tool->RowPen());
    EXPECT_EQ(e->Control<TButtonPen>("BColumnPen")->Pen(), t.tool->ColumnPen());
    ASSERT_NE(e->SymbolEditor(), nullptr);
    // The embedded editors must point at the tool's own objects. There are two font editors, one
    // for the table's text and one for its legend, and mixing them up would show here.
    EXPECT_EQ(e->SymbolEditor()->TheSymbol, t.tool->Legend()->Symbol());
    ASSERT_NE(e->FontEditor(), nullptr);
    EXPECT_EQ(e->FontEditor()->Font(), t.tool->Font());
    ASSERT_NE(e->LegendFontEditor(), nullptr);
    EXPECT_EQ(e->LegendFontEditor()->Font(), t.tool->Legend()->Font());

    Click(e->Control("CBInverted"));
    EXPECT_FALSE(t.tool->Inverted());
    // Typed while positioning is automatic, the edits change nothing.
    const int autoTop = t.tool->Top();
    // A top of zero would prove little below, where the box must show this value after the switch
    // to manual: an unfilled box could show zero as well.
    EXPECT_GT(autoTop, 0);
    // Switching to manual keeps the table where it was drawn last.
    Click(e->Control("CBAutoPosition"));
    EXPECT_FALSE(t.tool->AutoPosition());
    EXPECT_TRUE(e->Control("ELeft")->Enabled());
    EXPECT_EQ(e->Control<TUpDown>("UDTop")->Position(), autoTop);
    // Left and top get different numbers, 25 and 40, so crossed edits would be noticed.
    TypeOver(e->Control("ELeft"), "25");
    EXPECT_EQ(t.tool->Left(), 25);
    TypeOver(e->Control("ETop"), "40");
    EXPECT_EQ(t.tool->Top(), 40);

    EditorTestKit::ClickTab(e->Control("PageControl1"), "Legend");
    Click(e->Control("CBFontSeriesColor"));
    EXPECT_TRUE(t.tool->Legend()->FontSeriesColor());
    Click(e->Control("CBOtherSide"));
    EXPECT_TRUE(t.tool->Legend()->OtherSide());
    Click(e->Control("CBLegendVisible"));
    // The tool is compared with the box instead of a fixed value, so the test doesn't depend on
    // how the box stood before the click.
    EXPECT_EQ(t.tool->Legend()->Visible(), e->Control<TCheckBox>("CBLegendVisible")->Checked());
    EditorTestKit::Shot(*e, "datatable-editor");
}

// ---------------------------------------------------------------- scroll bar

TEST(ScrollbarEditor, IsFoundByTheBarsEditorNameAndWritesEachChangeAtOnce)
{
    TeeLegendScrollBar::Register();
    ShownChart t;
    auto *bar = t.Add<TLegendScrollBar>("Bar");
    bar->SetInitialDelay(300);
    PageHost host(340, 240);
    // The bar names its editor "TScrollBarEditor"; the lookup ignores letter case.
    auto *e = EmbeddedEditor<TScrollbarEditor>(host, bar);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->ScrollBar(), bar);
    EXPECT_EQ(e->Control<TUpDown>("UDSize")->Position(), bar->Size());
    EXPECT_EQ(e->Control<TUpDown>("UDDelay")->Position(), 300);
    EXPECT_EQ(bar->InitialDelay(), 300);
    EXPECT_EQ(e->Control<TButtonPen>("BPen")->Pen(), &bar->Pen);
    EXPECT_EQ(e->Control<TButtonGradient>("BGradient")->Gradient(), bar->GetGradient());
    EXPECT_EQ(e->Control<TButtonGradient>("BThumbGradient")->Gradient(), bar->GetThumb()->GetGradient());
    // The list's order has to match the order of the bevel enumeration, because the item index is
    // compared with the enum value. The Home key below relies on the same match: the first item
    // must be `bvNone`.
    EXPECT_EQ(e->Control<TComboBox>("CBBevel")->ItemIndex(), static_cast<int>(bar->Bevel()));
    // Disabled while the thumb has no picture; the end of the test picks a thumb style that brings
    // one and expects the button enabled.
    EXPECT_FALSE(e->Control("BFilters")->Enabled());

    TypeOver(e->Control("ESize"), "25");
    EXPECT_EQ(bar->Size(), 25);
    Click(e->Control("CBAutoRepeat"));
    EXPECT_EQ(bar->AutoRepeat(), e->Control<TCheckBox>("CBAutoRepeat")->Checked());
    EditorTestKit::ClickTab(e->Control("PageControl1"), "Thumb");
    TypeOver(e->Control("EThumbSize"), "12");
    EXPECT_EQ(bar->ThumbSize(), 12);
    auto *bevel = e->Control<TComboBox>("CBBevel");
    bevel->SetFocus();
    QTest::keyClick(bevel->Host(), Qt::Key_Home);
    EXPECT_EQ(bar->Bevel(), ExtCtrls::bvNone);
    // A built-in thumb picture: its filters can be edited now.
    auto *style = e->Control<TComboBox>("CBThumbStyle");
    style->SetFocus();
    QTest::keyClick(style->Host(), Qt::Key_Down);
    EXPECT_EQ(bar->GetThumb()->Style(), TeeLegendScrollBar::stsThumb1);
    EXPECT_TRUE(bar->GetThumb()->GetImage()->HasGraphic());
    EXPECT_TRUE(e->Control("BFilters")->Enabled());
}

// ---------------------------------------------------------------- marks tips

// A chart canvas that keeps the tips it is handed.
class TCollectingCanvas : public TTeeCanvas3D, public ITipCollector {
public:
    // Keeps each call in order and drops no repeats, so the test sees exactly what was handed over
    // and in which sequence.
    void AddTip(const std::string &Name, const std::string &Text) override { Tips.emplace_back(Name, Text); }
    std::vector<std::pair<std::string, std::string>> Tips;
};

// One row of the parameterised test: `tips` holds the expected name and text pairs in the order
// they must arrive, and `oneSeries` ties the tool to the first series. `name` becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct CollectCase {
    const char *name;
    bool oneSeries;
    std::vector<std::pair<std::string, std::string>> tips;
};

class MarksTipCollector : public ::testing::TestWithParam<CollectCase> {};

TEST_P(MarksTipCollector, HandsEveryVisiblePointsTipToTheCanvasAndShowsNoneLive)
{
    // A tip's name is the series name, an underscore and the point's index, so the second point
    // here, with value 4, is expected as "Series1_1".
    ShownChart t({{0, 3}, {1, 4}});
    // Unnamed: its tips go by its default name.
    auto *second = new TLineSeries(t.form.get());
    second->SetParentChart(t.chart);
    second->AddPointXY(0, 7);
    auto *tip = t.Add<TMarksTipTool>("Tips");
    tip->SetStyle(TeEngine::smsValue);
    // Puts a "v" before the text to show that the handler runs for collected tips too: the value 3
    // arrives as "v3".
    tip->OnGetText = [](TMarksTipTool *, std::string &s) { s = "v" + s; };
    if (GetParam().oneSeries)
        tip->SetSeries(t.series);
    auto *canvas = new TCollectingCanvas;
    t.chart->InstallCanvas(canvas);
    ASSERT_EQ(tip->TipCollector(), canvas);
    // Drops anything collected so far, so that what is compared comes from the redraw asked for
    // next.
    canvas->Tips.clear();
    t.chart->Invalidate();
    t.Settle();
    ASSERT_FALSE(canvas->Tips.empty());
    // One drawing hands over each tip once.
    const std::vector<std::pair<std::string, std::string>> once(canvas->Tips.end() - GetParam().tips.size(),
                                                                 canvas->Tips.end());
    // Only the last entries are compared, as many as the case expects, so an extra redraw before
    // the chart settles does no harm.
    EXPECT_EQ(once, GetParam().tips);
    // The tool writes its tips in the value style, but the series' own marks must still have their
    // label style after the drawing.
    EXPECT_EQ(t.series->Marks.Style(), TeEngine::smsLabel);
    // A move over a point shows no live tip.
    t.Move(t.XPixel(1), t.YPixel(4));
    EXPECT_EQ(t.chart->Hint(), "");
    EXPECT_EQ(tip->TipWindow(), nullptr);
}

// The second case differs only in tying the tool to the first series, which must remove
// "Series2_0" and leave the other two tips as they were.
INSTANTIATE_TEST_SUITE_P(
    Series, MarksTipCollector,
    ::testing::Values(CollectCase{"EverySeries", false, {{"Series1_0", "v3"}, {"Series1_1", "v4"}, {"Series2_0", "v7"}}},
                      CollectCase{"ItsSeries", true, {{"Series1_0", "v3"}, {"Series1_1", "v4"}}}),
    [](const ::testing::TestParamInfo<CollectCase> &c) { return std::string(c.param.name); });

} // namespace
