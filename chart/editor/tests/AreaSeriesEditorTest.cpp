// The area-series editor embedded as the series page embeds it, driven by keys and
// clicks, checked on the series and on the chart it draws.
#include "chart/editor/TeeAreaEdit.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "platform/widgets/ExtCtrls.h"

using namespace EditorTestKit;

namespace {

// Each test gets its own 300 x 200 chart with one area series of three points, (0, 2), (1, 8) and
// (2, 4), and a host form with a page. Open is called by the test and not by the constructor, so a
// test can set the series up first and see what the editor reads from it.
struct AreaEditor : ::testing::Test {
    AreaEditor()
    {
        // Open finds the editor by class name, so the classes are registered before a test can
        // call it.
        TeeStore::RegisterChartClasses();
        charttest::Prepare(chart, 300, 200);
        area = chart.AddSeriesOfClass<TAreaSeries>();
        area->AddPointXY(0, 2);
        area->AddPointXY(1, 8);
        area->AddPointXY(2, 4);
    }
    // The editor the series names, made by its class name and embedded with the series.
    TAreaSeriesEditor *Open()
    {
        const TClassEntry *c = Classes::GetClass(area->EditorClassName());
        EXPECT_NE(c, nullptr) << area->EditorClassName();
        // EXPECT_NE records a failure but goes on, so the null entry must also stop the function
        // here. ASSERT_NE cannot do it, because it needs a function returning void.
        if (!c)
            return nullptr;
        auto *e = dynamic_cast<TAreaSeriesEditor *>(c->Create(&host.form));
        EXPECT_NE(e, nullptr);
        // A form of another class makes the cast null. It is then not embedded, and the caller's
        // ASSERT_NE ends the test.
        if (e)
            TeePenDlg::EmbedFormWithTag(*e, *host.page, area);
        return e;
    }
    PageHost host{360, 280};
    TChart chart{nullptr};
    TAreaSeries *area = nullptr;
};

} // namespace

TEST_F(AreaEditor, ShowingFillsFromTheSeriesAndChangesNothing)
{
    // The fraction matters: the edit shows 13, so if filling it ran its change handler, 13 would
    // replace 12.6 in the series. The check on YOrigin below would then fail.
    area->SetYOrigin(12.6);
    area->SetUseYOrigin(true);
    area->SetTransparency(25);
    auto *e = Open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Area(), area);
    EXPECT_EQ(e->Control<TEdit>("EOrigin")->Text(), "13"); // rounded
    EXPECT_TRUE(e->Control("EOrigin")->Enabled());
    EXPECT_EQ(e->Control<TEdit>("ETransp")->Text(), "25");
    EXPECT_TRUE(e->Control<TRadioButton>("RBNone")->Checked());
    // The stack group needs a stacked mode and the inverted box needs stairs. The series has
    // neither here, so both controls start disabled.
    EXPECT_FALSE(e->Control("EGroup")->Enabled());
    EXPECT_FALSE(e->Control("CBInvStairs")->Enabled());
    EXPECT_DOUBLE_EQ(area->YOrigin(), 12.6);
    EXPECT_EQ(area->Transparency(), 25);
}

TEST_F(AreaEditor, ColourEachDisablesTheColourButton)
{
    auto *e = Open();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Control("BAreaColor")->Enabled());
    Click(e->Control("CBColorEach"));
    EXPECT_TRUE(area->ColorEachPoint());
    EXPECT_FALSE(e->Control("BAreaColor")->Enabled());
    // the swatch answers the area's own colour when it has one
    area->SetAreaColor(clGreen);
    EXPECT_EQ(e->Control<TButtonColor>("BAreaColor")->CurrentColor(), clGreen);
}

TEST_F(AreaEditor, StackingEnablesTheGroupAndOriginMovesTheAreaBase)
{
    auto *e = Open();
    ASSERT_NE(e, nullptr);
    ClickTab(e->Control("PageControl1"), "Stack");
    ClickAt(e->Control("RBStacked"), 6, 8);
    EXPECT_EQ(area->MultiArea(), Series::maStacked);
    EXPECT_TRUE(e->Control("EGroup")->Enabled());
    // The text is stored as it is typed. No key that leaves the edit is sent before the series is
    // checked.
    TypeOver(e->Control("EGroup"), "3");
    EXPECT_EQ(area->StackGroup(), 3);
    ClickAt(e->Control("RBNone"), 6, 8);
    EXPECT_EQ(area->MultiArea(), Series::maNone);
    EXPECT_FALSE(e->Control("EGroup")->Enabled());

    Click(e->Control("CBUseOrigin"));
    EXPECT_TRUE(area->UseYOrigin());
    EXPECT_TRUE(e->Control("EOrigin")->Enabled());
    TypeOver(e->Control("EOrigin"), "-5");
    EXPECT_DOUBLE_EQ(area->YOrigin(), -5);
    // the area now reaches down to the origin: the axis shows it
    TRecordingCanvas canvas;
    // The axis range and the pixel positions below are read after a draw, which works them out
    // from the new origin.
    charttest::DrawOn(chart, canvas);
    // The lowest point is 2, so the axis has no reason to reach -5 unless the origin counts
    // towards its range.
    EXPECT_LE(chart.LeftAxis()->Minimum(), -5);
    EXPECT_EQ(area->PointOriginPixel(0), chart.LeftAxis()->CalcYPixel(-5));
    const QImage img = Shot(host.form, "area-series-editor-stack");
    // the stack tab is the one drawn: its group box caption sits where the options tab has its stairs
    EXPECT_GT(DistinctColours(img), 3);
    EXPECT_TRUE(e->Control("RGMultiArea")->Visible());
}

TEST_F(AreaEditor, OptionsWriteStairsNullsAndTransparency)
{
    auto *e = Open();
    ASSERT_NE(e, nullptr);
    Click(e->Control("CBStairs"));
    EXPECT_TRUE(area->Stairs());
    EXPECT_TRUE(e->Control("CBInvStairs")->Enabled());
    Click(e->Control("CBInvStairs"));
    EXPECT_TRUE(area->InvertedStairs());
    TypeOver(e->Control("ETransp"), "60");
    EXPECT_EQ(area->Transparency(), 60);
    Click(e->Control("CBDark3D"));
    EXPECT_FALSE(area->Dark3D());
    auto *nulls = e->Control<TComboFlat>("CBNulls");
    nulls->SetFocus();
    // The key goes straight to the combo's widget. One step down from the item shown must select
    // tnSkip and write it to the series.
    QTest::keyClick(nulls->Host(), Qt::Key_Down);
    EXPECT_EQ(area->TreatNulls(), Series::tnSkip);
    const QImage img = Shot(host.form, "area-series-editor");
    EXPECT_GT(DistinctColours(img), 3);
}

TEST_F(AreaEditor, ReshowingKeepsOnePointAndOneGradientPage)
{
    auto *e = Open();
    ASSERT_NE(e, nullptr);
    TForm *point = e->PointerPage();
    auto *gradient = dynamic_cast<TTeeGradientEditor *>(e->GradientPage());
    ASSERT_NE(point, nullptr);
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->Gradient(), area->Gradient());
    EXPECT_EQ(gradient->Caption(), "Gradient");
    e->Hide();
    e->Show();
    // Comparing pointers shows that a second Show uses the pages already made. Equal captions or
    // contents would not tell them from new copies.
    EXPECT_EQ(e->PointerPage(), point);
    EXPECT_EQ(e->GradientPage(), gradient);
}

TEST_F(AreaEditor, WithoutASeriesNothingHappens)
{
    auto *e = new TAreaSeriesEditor(&host.form);
    // A null tag leaves the editor without a series. The fixture's own series then serves as the
    // witness that a click writes nothing.
    TeePenDlg::EmbedFormWithTag(*e, *host.page, nullptr);
    EXPECT_EQ(e->Area(), nullptr);
    Click(e->Control("CBStairs"));
    EXPECT_FALSE(area->Stairs());
}
