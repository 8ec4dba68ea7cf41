// The Fibonacci tool's editor, used as a user uses it: each control writes its property
// at once and the chart shows the change.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/editor/tests/EditorTestKit.h"
#include "chart/tools/TeeFibonacci.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

using EditorTestKit::Click;
using EditorTestKit::ClickTab;
using EditorTestKit::PageHost;
using EditorTestKit::TypeOver;
using ToolsTestKit::EmbeddedEditor;
using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

// Each test starts from a trend collapsed onto the point (2, 2), so the typed end values alone
// give it a length. The fixed 0 to 10 axes make pixel positions predictable from axis values, and
// the inactive series cannot paint over the tool.
struct FiboEditing : ShownChart {
    TFibonacciTool *tool = nullptr;
    PageHost host{320, 260};
    TFibonacciEditor *editor = nullptr;
    FiboEditing()
    {
        ToolsTestKit::SetAxisRange(chart->BottomAxis(), 0, 10);
        ToolsTestKit::SetAxisRange(chart->LeftAxis(), 0, 10);
        series->SetActive(false);
        tool = Add<TFibonacciTool>("Fibo");
        tool->SetShowLabels(false);
        tool->SetStartX(2);
        tool->SetStartY(2);
        tool->SetEndX(2);
        tool->SetEndY(2);
        // The editor comes last because the tests expect its controls to show the values set
        // above: "2" in EXEnd, and CBLabels unchecked.
        editor = EmbeddedEditor<TFibonacciEditor>(host, tool);
    }
};

} // namespace

TEST(FibonacciEditor, TypedPointsAndStyleReachTheChart)
{
    FiboEditing t;
    ASSERT_NE(t.editor, nullptr);
    EXPECT_EQ(t.editor->Control<TEdit>("EXEnd")->Text(), "2");
    TypeOver(t.editor->Control("EXEnd"), "6");
    TypeOver(t.editor->Control("EYEnd"), "6");
    // The rejected text must leave EndY at the 6 typed just before, not turn it into 0.
    TypeOver(t.editor->Control("EYEnd"), "six"); // not a number: kept
    EXPECT_DOUBLE_EQ(t.tool->EndX(), 6);
    EXPECT_DOUBLE_EQ(t.tool->EndY(), 6);
    Click(t.editor->Control("RBFan"));
    EXPECT_TRUE(t.editor->Control<TRadioButton>("RBFan")->Checked());
    EXPECT_EQ(t.tool->DrawStyle(), TeeFibonacci::fsFan);
    t.Settle();
    // The trend from (2, 2) to (6, 6), drawn in the trend pen's red, within a pixel of
    // its midpoint.
    bool red = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            red = red || t.Pixel(t.XPixel(4) + dx, t.YPixel(4) + dy) == Rgb(clRed);
    EXPECT_TRUE(red);
}

TEST(FibonacciEditor, RemovingEveryLevelDisablesTheLevelControlsAndResetBringsThemBack)
{
    FiboEditing t;
    ASSERT_NE(t.editor, nullptr);
    ClickTab(t.editor->Control("PageControl1"), "Levels");
    EXPECT_EQ(t.editor->Control<TEdit>("ELevelValue")->Text(), "38.2");
    // The up-down's position is the index of the level shown, so 2 selects the third level, 61.8.
    t.editor->Control<TUpDown>("UDLevel")->SetPosition(2);
    QApplication::processEvents();
    EXPECT_EQ(t.editor->Control<TEdit>("ELevelValue")->Text(), "61.8");
    // Removal starts with the last level selected, index 2. Three clicks empty the list only if
    // another remaining level takes over the selection after each removal.
    for (int i = 0; i < 3; ++i)
        Click(t.editor->Control("BRemoveLevel"));
    EXPECT_EQ(t.tool->Levels()->Count(), 0);
    EXPECT_FALSE(t.editor->Control("GBLevels")->Enabled());
    EXPECT_FALSE(t.editor->Control("BRemoveLevel")->Enabled());
    // Button3 brings back the three starting levels, 50 again in the middle, and selects index 0.
    Click(t.editor->Control("Button3"));
    ASSERT_EQ(t.tool->Levels()->Count(), 3);
    EXPECT_DOUBLE_EQ(t.tool->Levels()->Level(1)->Value(), 50);
    EXPECT_TRUE(t.editor->Control("BRemoveLevel")->Enabled());
    EXPECT_EQ(t.editor->SelectedLevel(), 0);
    // Button1 appends a level of value 0 and selects it, so with four levels the selection is
    // index 3.
    Click(t.editor->Control("Button1"));
    EXPECT_EQ(t.tool->Levels()->Count(), 4);
    EXPECT_EQ(t.editor->SelectedLevel(), 3);
    EXPECT_EQ(t.editor->Control<TEdit>("ELevelValue")->Text(), "0");
}

TEST(FibonacciEditor, LabelsSwitchAndAngleWriteBack)
{
    FiboEditing t;
    ASSERT_NE(t.editor, nullptr);
    ClickTab(t.editor->Control("PageControl1"), "Labels");
    EXPECT_FALSE(t.editor->Control<TCheckBox>("CBLabels")->Checked());
    // The fixture switched the labels off, so a single click has to turn them on.
    Click(t.editor->Control("CBLabels"));
    EXPECT_TRUE(t.tool->ShowLabels());
    TypeOver(t.editor->Control("EAngle"), "45");
    EXPECT_EQ(t.tool->LabelsAngle(), 45);
}
