// The chart's own pages of the editor (walls, 3D, general, paging) as a user drives
// them in the dialog, each checked on the chart and, where it draws, on its pixels.
#include "chart/editor/TeeEdi3D.h"
#include "chart/editor/TeeEdiWall.h"
#include "chart/editor/TeeGalleryPanel.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Series.h"
#include "platform/tests/ScriptedDialogs.h"

using namespace EditorTestKit;
using namespace TeeEdit;

namespace {

class ChartPages : public testing::Test {
protected:
    void SetUp() override
    {
        chart.SetName("Chart1");
        chart.SetBounds(0, 0, 320, 240);
        series = new TLineSeries(&chart);
        series->SetParentChart(&chart);
        for (int i = 0; i < 40; ++i)
            series->AddPointXY(i, (i * 7) % 11);
        ce.SetChart(&chart);
    }
    // Opens the editor on a tab of the "Chart" page and runs the script on its form.
    template <typename Page>
    void OnPage(TChartEditorTab tab, const std::function<void(TChartEditForm &, Page &)> &Act,
                const std::function<void(TChartEditForm &)> &Before = {})
    {
        ce.DefaultTab = tab;
        ce.OnShow = [Before](TObject *Sender) {
            if (Before)
                Before(*dynamic_cast<TChartEditForm *>(Sender));
        };
        WhileShown<TChartEditForm>([Act, tab](TChartEditForm &f) {
            TTabSheet *sheet = f.SheetOf(tab);
            ASSERT_EQ(f.SubPage()->ActivePage(), sheet);
            auto *page = dynamic_cast<Page *>(f.PageForm(sheet));
            ASSERT_TRUE(page);
            Act(f, *page);
        });
        ce.Execute();
    }
    static void Type(TEdit *edit, const std::string &text)
    {
        edit->SetFocus();
        QTest::keyClick(edit->Host(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit->Host(), QString::fromStdString(text));
    }
    // The chart as it paints now.
    QImage Painted()
    {
        chart.Invalidate();
        return chart.Host()->grab().toImage();
    }
    TChart chart{nullptr};
    TLineSeries *series = nullptr;
    TChartEditor ce{nullptr};
    TScriptedDialogs dialogs;
};

} // namespace

// ---------------------------------------------------------------- walls

TEST_F(ChartPages, WallsOpenOnTheGivenWall)
{
    OnPage<TFormTeeWall>(
        cetWalls,
        [this](TChartEditForm &f, TFormTeeWall &p) {
            EXPECT_EQ(p.Wall(), &chart.Walls().Back);
            EXPECT_EQ(p.TabSubWalls()->ActivePage()->Caption(), "Back");
            EXPECT_TRUE(p.Control("BShadow")->Visible());
            Shot(f, "chart-page-walls");
        },
        [this](TChartEditForm &f) { f.EditWall = &chart.Walls().Back; });
}

TEST_F(ChartPages, WallsStartOnTheLeftWallWithoutShadowOrAutoHideForTheFloor)
{
    OnPage<TFormTeeWall>(cetWalls, [this](TChartEditForm &, TFormTeeWall &p) {
        EXPECT_EQ(p.Wall(), &chart.Walls().Left);
        EXPECT_FALSE(p.Control("BShadow")->Visible());
        EXPECT_TRUE(p.Control("CBAutoHide")->Visible());
        p.TabSubWalls()->SetActivePageIndex(2);
        p.TabSubWallsChange(p.TabSubWalls());
        EXPECT_EQ(p.Wall(), &chart.Walls().Bottom);
        EXPECT_FALSE(p.Control("CBAutoHide")->Visible());
    });
}

TEST_F(ChartPages, WallSizeEnablesDark3D)
{
    OnPage<TFormTeeWall>(cetWalls, [this](TChartEditForm &, TFormTeeWall &p) {
        ASSERT_EQ(chart.Walls().Left.Size(), 0);
        EXPECT_FALSE(p.Control("CBDark3D")->Enabled());
        Type(p.Control<TEdit>("SEWallSize"), "6");
        EXPECT_EQ(chart.Walls().Left.Size(), 6);
        EXPECT_TRUE(p.Control("CBDark3D")->Enabled());
    });
}

TEST_F(ChartPages, OneSizeForAllWallsShowsOnEveryTab)
{
    OnPage<TFormTeeWall>(cetWalls, [this](TChartEditForm &, TFormTeeWall &p) {
        Type(p.Control<TEdit>("EAllSize"), "10");
        for (int tab = 0; tab < 4; ++tab) {
            p.TabSubWalls()->SetActivePageIndex(tab);
            p.TabSubWallsChange(p.TabSubWalls());
            EXPECT_EQ(p.Control<TUpDown>("UDWallSize")->Position(), 10) << tab;
        }
        for (TChartWall *w : std::initializer_list<TChartWall *>{&chart.Walls().Left, &chart.Walls().Right, &chart.Walls().Bottom, &chart.Walls().Back})
            EXPECT_EQ(w->Size(), 10);
    });
}

TEST_F(ChartPages, BackWallColourPaintsThePlotArea)
{
    dialogs.ExpectColor("", clYellow);
    OnPage<TFormTeeWall>(
        cetWalls,
        [this](TChartEditForm &, TFormTeeWall &p) {
            if (p.Control<TCheckBox>("CBTransp")->Checked())
                Click(p.Control("CBTransp"));
            EXPECT_FALSE(chart.Walls().Back.Transparent());
            Click(p.Control("BWallColor"));
            EXPECT_EQ(chart.Walls().Back.Color(), clYellow);
        },
        [this](TChartEditForm &f) { f.EditWall = &chart.Walls().Back; });
    chart.SetView3D(false);
    const QImage img = Painted();
    const TRect r = chart.ChartRect;
    // Between the points, inside the axes: the back wall shows.
    EXPECT_EQ(img.pixel((r.Left + r.Right) / 2, r.Top + 3), qRgb(255, 255, 0));
}

TEST_F(ChartPages, VisibleWallsBoxSwitchesTheChartsWalls)
{
    OnPage<TFormTeeWall>(cetWalls, [this](TChartEditForm &, TFormTeeWall &p) {
        EXPECT_TRUE(chart.View3DWalls());
        Click(p.Control("CBView3dWalls"));
        EXPECT_FALSE(chart.View3DWalls());
    });
}

// ---------------------------------------------------------------- 3D

TEST_F(ChartPages, ThreeDimensionsBoxFlattensTheChartAndDisablesTheViewControls)
{
    chart.SetView3D(true);
    const QImage before = Painted();
    OnPage<TFormTee3D>(cet3D, [this](TChartEditForm &f, TFormTee3D &p) {
        EXPECT_TRUE(p.Control<TCheckBox>("CBView3d")->Checked());
        EXPECT_TRUE(p.Control("CBOrthogonal")->Enabled());
        Shot(f, "chart-page-3d");
        Click(p.Control("CBView3d"));
        EXPECT_FALSE(chart.View3D());
        EXPECT_FALSE(p.Control("CBOrthogonal")->Enabled());
        EXPECT_FALSE(p.Control("SBElevation")->Enabled());
        EXPECT_FALSE(p.Control("SBRotation")->Enabled());
    });
    // The 3D frame (the walls' depth) is gone from the picture.
    EXPECT_NE(Painted(), before);
}

TEST_F(ChartPages, DepthPercentAndOrthogonalAngleAreTyped)
{
    chart.SetView3D(true);
    OnPage<TFormTee3D>(cet3D, [this](TChartEditForm &, TFormTee3D &p) {
        Type(p.Control<TEdit>("SE3d"), "40");
        EXPECT_EQ(chart.Chart3DPercent(), 40);
        Type(p.Control<TEdit>("EOrthoAngle"), "60");
        EXPECT_EQ(chart.View3DOptions()->OrthoAngle(), 60);
    });
}

TEST_F(ChartPages, RotationFollowsTheBarOnceTheViewIsNotOrthogonal)
{
    chart.SetView3D(true);
    OnPage<TFormTee3D>(cet3D, [this](TChartEditForm &, TFormTee3D &p) {
        ASSERT_TRUE(chart.View3DOptions()->Orthogonal());
        EXPECT_FALSE(p.Control("SBRotation")->Enabled());
        Click(p.Control("CBOrthogonal"));
        EXPECT_FALSE(chart.View3DOptions()->Orthogonal());
        ASSERT_TRUE(p.Control("SBRotation")->Enabled());
        auto *bar = p.Control<TTrackBar>("SBRotation");
        const int start = bar->Position();
        bar->SetFocus();
        QTest::keyClick(bar->Host(), Qt::Key_PageDown);
        EXPECT_NE(bar->Position(), start);
        EXPECT_EQ(chart.View3DOptions()->Rotation(), bar->Position());
        EXPECT_EQ(p.Control<TLabel>("LRotation")->Caption(), std::to_string(bar->Position()));
    });
}

TEST_F(ChartPages, ChoosingTheFlatViewMakesTheChart2D)
{
    chart.SetView3D(true);
    OnPage<TFormTee3D>(cet3D, [this](TChartEditForm &f, TFormTee3D &p) {
        p.PageControl1()->SetActivePage(p.Control<TTabSheet>("TabViews"));
        p.PageControl1Change(p.PageControl1());
        TChartGalleryPanel &views = *p.Views();
        if (views.Charts.Count() == 0)
            GTEST_SKIP() << "no series kind registered for the miniatures";
        ASSERT_EQ(views.Charts.Count(), 6);
        // The chart is orthogonal at 345/345 in 3D: "Ortho Right".
        ASSERT_TRUE(views.Selected);
        EXPECT_EQ((*views.Selected->Title()->Text())[0], "Ortho Right");
        Shot(f, "chart-page-3d-views");
        Click(views.Charts.Items(0));
        EXPECT_FALSE(chart.View3D());
    });
}
