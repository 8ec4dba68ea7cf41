// The editors of the series and axis tools, found by the tool's editor class name and
// worked with the mouse and keyboard as the tools page shows them.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/editor/TeePenDlg.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/tools/TeeToolSeriesEdit.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

using EditorTestKit::Click;
using EditorTestKit::PageHost;
using EditorTestKit::PickItem;
using EditorTestKit::TypeOver;
using ToolsTestKit::ComboItems;
using ToolsTestKit::EmbeddedEditor;
using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

// ---------------------------------------------------------------- series tools

TEST(SeriesToolEditor, ListsTheSeriesAfterNoneAndSetsTheChosenOne)
{
    ShownChart t;
    // The form owns this series as it owns the first, so the test does not delete it. It joins the
    // chart after "Series1" and takes the entry after it.
    auto *second = new TLineSeries(t.form.get());
    second->SetName("Series2");
    // The title differs from the name to show which one the list uses: "Prices" appears for this
    // series, while the untitled first one appears under its name.
    second->SetTitle("Prices");
    second->SetParentChart(t.chart);
    auto *tool = t.Add<TNearestTool>("Nearest");
    // Set before the editor exists, so that the combo has a choice to show: "(none)" is entry 0,
    // the first series entry 1 and this one entry 2.
    tool->SetSeries(second);
    PageHost host(320, 160);
    // The class is named because the nearest tool's own editor is TNearestToolEdit, which
    // EmbeddedEditor would pick by default.
    auto *e = EmbeddedEditor<TSeriesToolEditor>(host, tool, "TSeriesToolEditor");
    ASSERT_NE(e, nullptr);
    auto *combo = e->Control<TComboBox>("CBSeries");
    EXPECT_EQ(ComboItems(combo), (std::vector<std::string>{"(none)", "Series1", "Prices"}));
    EXPECT_TRUE(combo->Enabled());
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(tool->Series(), second); // filling wrote nothing back

    // Entry i stands for series i - 1, so 1 gives the first series and 0 clears the tool's series.
    PickItem(combo, 1);
    EXPECT_EQ(tool->Series(), t.series);
    PickItem(combo, 0);
    EXPECT_EQ(tool->Series(), nullptr);
}

TEST(SeriesToolEditor, AChartWithoutSeriesLeavesTheComboDisabledAtNone)
{
    ShownChart t;
    auto *tool = t.Add<TNearestTool>("Nearest");
    // The fixture keeps a plain pointer to the series, so it is nulled at once and nothing can
    // follow it to the freed object.
    delete t.series;
    t.series = nullptr;
    PageHost host(320, 160);
    auto *e = EmbeddedEditor<TSeriesToolEditor>(host, tool, "TSeriesToolEditor");
    ASSERT_NE(e, nullptr);
    auto *combo = e->Control<TComboBox>("CBSeries");
    EXPECT_FALSE(combo->Enabled());
    EXPECT_EQ(combo->Text(), "(none)");
}

TEST(NearestToolEdit, StyleSizeAndRepaintWriteBackAtOnce)
{
    ShownChart t;
    auto *tool = t.Add<TNearestTool>("Nearest");
    tool->SetSeries(t.series);
    tool->SetSize(12);
    PageHost host(320, 180);
    auto *e = EmbeddedEditor<TNearestToolEdit>(host, tool);
    ASSERT_NE(e, nullptr);
    // The size is read again after the editor has filled its controls, to show that filling them
    // did not write another value to the tool.
    EXPECT_EQ(tool->Size(), 12);
    EXPECT_EQ(e->Control<TUpDown>("UDSize")->Position(), 12);
    EXPECT_EQ(e->Control<TComboBox>("CBStyle")->Text(), "Circle");
    EXPECT_TRUE(e->Control<TCheckBox>("CBFullRepaint")->Checked());
    // Addresses are compared, not pen settings: each button has to hold the tool's own pen for an
    // edit there to reach the tool.
    EXPECT_EQ(e->Control<TButtonPen>("BPen")->Pen(), &tool->Pen);
    EXPECT_EQ(e->Control<TButtonPen>("BLine")->Pen(), tool->LinePen());
    EXPECT_EQ(e->Control<TComboBox>("CBSeries")->Text(), "Series1");

    PickItem(e->Control<TComboBox>("CBStyle"), 3);
    EXPECT_EQ(tool->Style(), TeeTools::hsDiamond);
    TypeOver(e->Control("ESize"), "33");
    EXPECT_EQ(tool->Size(), 33);
    Click(e->Control("CBFullRepaint"));
    EXPECT_FALSE(tool->FullRepaint());
}

TEST(DragMarksToolEditor, ResetPutsADraggedMarkBackOnTheChart)
{
    ShownChart t;
    t.series->Marks.SetVisible(true);
    t.series->Marks.SetColor(clYellow);
    // Yellow marks without a shadow let a single pixel tell whether a mark covers a spot.
    t.series->Marks.Shadow()->SetBothSizes(0);
    t.Settle();
    auto *tool = t.Add<TDragMarksTool>("Drag");
    TSeriesMarkPosition *p = t.series->Marks.Positions.PositionAt(2);
    ASSERT_NE(p, nullptr);
    // A copy, since the drag changes the stored position and the reset may remove it, while the
    // old place is still needed for the pixel checks.
    const TSeriesMarkPosition before = *p;
    // The grab point lies inside the mark, 3 pixels from its left edge and at half its height. The
    // drag then takes it 40 pixels right and 60 down.
    const int gx = before.Left + 3, gy = before.Top + before.Height / 2;
    t.Drag(gx, gy, gx + 40, gy + 60);
    t.Settle();
    ASSERT_TRUE(t.series->Marks.Positions.PositionAt(2)->Custom);
    // Pixel reads the image taken by the last Settle, so the redraw above has to come before this
    // check.
    EXPECT_NE(t.Pixel(before.Left + 2, before.Top + 2), Rgb(clYellow));

    PageHost host(320, 120);
    auto *e = EmbeddedEditor<TDragMarksToolEditor>(host, tool);
    ASSERT_NE(e, nullptr);
    auto *combo = e->Control<TComboBox>("CBSeries");
    // The tool has no series set, so the editor opens on "(all)", and the reset below has to reach
    // the series without one being chosen.
    EXPECT_EQ(combo->Items()[0], "(all)");
    EXPECT_EQ(combo->ItemIndex(), 0);
    Click(e->Control("BReset"));
    t.Settle();
    // Fetched again because the earlier pointer may not outlive the reset. No stored position and
    // a position that is not Custom both count as reset.
    p = t.series->Marks.Positions.PositionAt(2);
    EXPECT_TRUE(p == nullptr || !p->Custom);
    EXPECT_EQ(t.Pixel(before.Left + 2, before.Top + 2), Rgb(clYellow));
}

// ---------------------------------------------------------------- axis tools

TEST(AxisScrollEditor, ChoosesTheAxisAndTheInvertedScroll)
{
    ShownChart t;
    auto *tool = t.Add<TAxisScrollTool>("Scroll");
    tool->SetAxis(t.chart->LeftAxis());
    PageHost host(320, 120);
    auto *e = EmbeddedEditor<TAxisScrollEditor>(host, tool);
    ASSERT_NE(e, nullptr);
    auto *combo = e->Control<TComboBox>("CBAxis");
    ASSERT_EQ(combo->Items().Count(), 4);
    // The combo starts with the chart's own axes: left is entry 0, top is 2 and bottom is 3.
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_FALSE(e->Control("BPen")->Visible());
    EXPECT_FALSE(e->Control<TCheckBox>("CBInverted")->Checked());

    PickItem(combo, 3);
    EXPECT_EQ(tool->Axis(), t.chart->BottomAxis());
    Click(e->Control("CBInverted"));
    EXPECT_TRUE(tool->ScrollInverted());

    // Dragging along the bottom axis now scrolls the other way.
    const double min0 = t.chart->BottomAxis()->Minimum();
    TChartAxis *bottom = t.chart->BottomAxis();
    // The press lands halfway along the axis and 2 pixels below its line, so that it hits the axis
    // and not the plot area.
    const int x = (bottom->IStartPos() + bottom->IEndPos()) / 2, y = bottom->PosAxis + 2;
    t.Drag(x, y, x + 50, y);
    EXPECT_GT(t.chart->BottomAxis()->Minimum(), min0);
}

TEST(AxisToolEditor, ACustomAxisHasItsOwnEntryAndChoosingItBackSetsTheSameAxis)
{
    ShownChart t;
    TChartAxis *custom = t.chart->CustomAxes().AddAxis();
    auto *tool = t.Add<TAxisScrollTool>("Scroll");
    tool->SetAxis(custom);
    PageHost host(320, 120);
    // The base editor is asked for by name, since the scroll tool would otherwise bring up its own
    // TAxisScrollEditor.
    auto *e = EmbeddedEditor<TAxisToolEditor>(host, tool, "TAxisToolEditor");
    ASSERT_NE(e, nullptr);
    auto *combo = e->Control<TComboBox>("CBAxis");
    ASSERT_EQ(combo->Items().Count(), 5);
    // Custom axes follow the four standard ones, so the first of them is entry 4.
    EXPECT_EQ(combo->ItemIndex(), 4);
    PickItem(combo, 2);
    EXPECT_EQ(tool->Axis(), t.chart->TopAxis());
    PickItem(combo, 4);
    EXPECT_EQ(tool->Axis(), custom);
}

TEST(AxisToolEditor, WithoutAnAxisTheFirstEntryIsChosenAndApplied)
{
    ShownChart t;
    auto *tool = t.Add<TAxisArrowTool>("Arrows");
    tool->SetAxis(nullptr);
    PageHost host(320, 120);
    auto *e = EmbeddedEditor<TAxisToolEditor>(host, tool, "TAxisToolEditor");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TComboBox>("CBAxis")->ItemIndex(), 0);
    // Opening the editor writes to the tool here: with no axis set, the first entry is both shown
    // and applied. The series editor differs, as it has a "(none)" entry to show.
    EXPECT_EQ(tool->Axis(), t.chart->LeftAxis());
    EXPECT_TRUE(e->Control("BPen")->Visible());
    EXPECT_EQ(e->Control<TButtonPen>("BPen")->Pen(), &tool->Pen);
}

TEST(ColorLineToolEditor, ATypedValueMovesTheLineAndAStyleOtherThanCustomLocksIt)
{
    ShownChart t;
    auto *line = t.Add<TColorLineTool>("Line");
    line->SetAxis(t.chart->BottomAxis());
    line->SetValue(1);
    line->Pen.SetColor(clBlue);
    PageHost host(320, 200);
    auto *e = EmbeddedEditor<TColorLineToolEditor>(host, line);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Control<TComboBox>("CBAxis")->ItemIndex(), 3);
    EXPECT_EQ(e->Control<TEdit>("EValue")->Text(), "1");
    EXPECT_TRUE(e->Control<TCheckBox>("CBAllowDrag")->Checked());
    EXPECT_TRUE(e->Control<TCheckBox>("CBDraw3D")->Checked());

    TypeOver(e->Control("EValue"), "3");
    EXPECT_DOUBLE_EQ(line->Value(), 3);
    t.Settle();
    // A line on the bottom axis is vertical, so its x comes from the value 3. The height of 1
    // keeps clear of the series, which passes x = 3 at y = 8 and could cover the blue there.
    EXPECT_EQ(t.Pixel(t.XPixel(3), t.YPixel(1)), Rgb(clBlue));
    // Half-typed text that is no number leaves the line alone.
    TypeOver(e->Control("EValue"), "-");
    EXPECT_DOUBLE_EQ(line->Value(), 3);

    Click(e->Control("CBDrawBehind"));
    EXPECT_TRUE(line->DrawBehind());
    Click(e->Control("CBNoLimit"));
    EXPECT_TRUE(line->NoLimitDrag());
    Click(e->Control("CBAllowDrag"));
    EXPECT_FALSE(line->AllowDrag());
    // Entry 3 is clMinimum. The value box is disabled with it, as a typed value applies to the
    // custom style.
    PickItem(e->Control<TComboBox>("CBStyle"), 3);
    EXPECT_EQ(line->Style(), TeeTools::clMinimum);
    EXPECT_FALSE(e->Control("EValue")->Enabled());
}

} // namespace
