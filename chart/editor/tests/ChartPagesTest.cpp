// The chart's own pages of the editor (walls, 3D, general, paging) as a user drives
// them in the dialog, each checked on the chart and, where it draws, on its pixels.
#include "chart/editor/TeeEdiWall.h"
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
