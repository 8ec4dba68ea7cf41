// The surface nearest tool: the mouse over a cell colours the cell's point, its row
// and its column; leaving the surface gives the points their own colours back.
#include "chart/series/TeeSurfaceTool.h"

#include "chart/editor/TeeStore.h"
#include "chart/engine/Series.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "chart/series/TeeSurfa.h"

#include <gtest/gtest.h>

using charttest::DrawOn;
using charttest::Prepare;

namespace {

struct NearestChart {
    TChart chart{nullptr};
    TRecordingCanvas canvas;
    TSurfaceSeries *s;
    TSurfaceNearestTool *tool;
    int events = 0;
    NearestChart()
    {
        TeeStore::RegisterChartClasses();
        TeeSurfa::Register();
        Prepare(chart, 400, 300);
        chart.Legend()->SetVisible(false);
        s = chart.AddSeriesOfClass<TSurfaceSeries>();
        // three rows at heights 3, 6 and 9
        for (int z = 1; z <= 3; ++z)
            for (int x = 1; x <= 3; ++x)
                s->AddXYZ(x, 3.0 * z, z);
        chart.BottomAxis()->SetRange(0, 4);
        chart.LeftAxis()->SetRange(0, 10);
        tool = new TSurfaceNearestTool(&chart);
        tool->SetParentChart(&chart);
        tool->SetSeries(s);
        tool->OnSelectCell = [this](TObject *) { ++events; };
        DrawOn(chart, canvas);
    }
    void Move(double x, double y)
    {
        tool->ChartMouseNotify(1, 0, 0, chart.BottomAxis()->CalcXPixel(x), chart.LeftAxis()->CalcYPixel(y));
    }
    int At(int x, int z) const { return (z - 1) * 3 + (x - 1); }
};

} // namespace

TEST(SurfaceNearest, CellRowAndColumnTakeTheirColours)
{
    NearestChart n;
    n.Move(1.5, 4.5);
    // seen from the front the surface draws each cell from its right corner and
    // answers the hit with it; the cell is then named by the corner one column
    // left and one row further
    ASSERT_EQ(n.tool->Selected(), n.At(2, 1));
    EXPECT_EQ(n.events, 1);
    const TColor expected[3][3] = {{0xFF0000, clDefault, clDefault},
                                   {0x0000FF, 0x008000, 0x008000},
                                   {0xFF0000, clDefault, clDefault}};
    for (int z = 1; z <= 3; ++z)
        for (int x = 1; x <= 3; ++x)
            EXPECT_EQ(n.s->StoredPointColor(n.At(x, z)), expected[z - 1][x - 1]) << x << "," << z;
    // the same cell again changes nothing
    n.Move(1.6, 4.4);
    EXPECT_EQ(n.events, 1);
}

TEST(SurfaceNearest, LeavingTheSurfaceGivesTheColoursBack)
{
    NearestChart n;
    n.Move(1.5, 4.5);
    n.Move(3.8, 9.8);
    EXPECT_EQ(n.tool->Selected(), -1);
    EXPECT_EQ(n.events, 2);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(n.s->StoredPointColor(i), clDefault);
    n.Move(3.9, 9.9);
    EXPECT_EQ(n.events, 2);
}

TEST(SurfaceNearest, NoneMakesTheRowDisappear)
{
    NearestChart n;
    n.tool->SetRowColor(clNone);
    n.Move(1.5, 4.5);
    EXPECT_TRUE(n.s->IsNullPoint(n.At(1, 1)));
    EXPECT_TRUE(n.s->IsNullPoint(n.At(1, 3)));
    EXPECT_FALSE(n.s->IsNullPoint(n.At(1, 2)));
}

TEST(SurfaceNearest, KeepsOnlyASurface)
{
    NearestChart n;
    auto *line = n.chart.AddSeriesOfClass<TLineSeries>();
    n.tool->SetSeries(line);
    EXPECT_EQ(n.tool->Series(), nullptr);
    n.Move(1.5, 4.5);
    EXPECT_EQ(n.events, 0);
    bool found = false;
    for (const TTeeClassRef &c : Chart::ToolTypesList().Items())
        found = found || c.Name() == "TSurfaceNearestTool";
    EXPECT_TRUE(found);
    EXPECT_EQ(n.tool->EditorClassName(), "TSurfaceNearest");
}
