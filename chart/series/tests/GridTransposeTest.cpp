// The 3D grid transpose tool: X and Z of every cell swapped, the colours kept, and its
// editor that lists only grid series and transposes when asked.
#include "chart/editor/TeePenDlg.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Chart.h"
#include "chart/series/TeeSurfa.h"
#include "chart/series/TeeTransposeTool.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

#include <map>

using namespace EditorTestKit;

namespace {

// A 10 x 5 surface (X 0..9, Z 0..4) whose Y tells its cell: 10 X + Z.
struct Grid {
    Grid()
    {
        TeeSurfa::Register();
        TeeTransposeTool::Register();
        chart.SetBounds(0, 0, 300, 200);
        surface = new TSurfaceSeries(&chart);
        surface->SetParentChart(&chart);
        // X is the outer loop, so cell (x, z) gets index 5 x + z. Index 49 is therefore the cell X
        // 9, Z 4 with value 94, which the tests below use as their probe.
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 5; ++z)
                surface->AddXYZ(x, 10 * x + z, z);
        // The entries reach up to 100, above the highest value of 94, and split the cells among
        // three colours.
        surface->SetUsePalette(true);
        surface->ClearPalette();
        surface->AddPaletteEntry(30, clRed);
        surface->AddPaletteEntry(60, clGreen);
        surface->AddPaletteEntry(100, clBlue);
        tool = new TGridTransposeTool(&chart);
        tool->SetParentChart(&chart);
    }
    TChart chart{nullptr};
    // A test may delete the surface itself. This pointer isn't reset then and must not be used
    // afterwards.
    TSurfaceSeries *surface = nullptr;
    TGridTransposeTool *tool = nullptr;
};

TEST(GridTransposeTool, SwapsXAndZOfEveryCellAndKeepsThePalette)
{
    Grid g;
    // A copy taken before the transpose, so that the later comparison is with the old palette and
    // not with the series' current one.
    const TCustom3DPalette palette = g.surface->Palette();
    // Keyed by value rather than by index, so the colour check doesn't depend on the order of the
    // points after the swap.
    std::map<int, TColor> colours; // by value
    for (int i = 0; i < g.surface->Count(); ++i)
        colours[int(g.surface->YValues()->Value(i))] = g.surface->PointColor(i);
    ASSERT_FALSE(palette.empty());
    g.tool->SetSeries(g.surface);
    g.tool->Transpose();
    ASSERT_EQ(g.surface->Count(), 50);
    for (int i = 0; i < g.surface->Count(); ++i) {
        // The value still tells the original cell: 73 was X 7, Z 3, so after the swap X must be 73
        // % 10 = 3 and Z 73 / 10 = 7.
        const int y = int(g.surface->YValues()->Value(i));
        EXPECT_DOUBLE_EQ(g.surface->XValues()->Value(i), y % 10) << i;
        EXPECT_DOUBLE_EQ(g.surface->ZValues()->Value(i), y / 10) << i;
    }
    // The grid index is rebuilt from the swapped points before the counts are read; 10 x 5 must
    // have become 5 x 10.
    g.surface->BuildGridIndex();
    EXPECT_EQ(g.surface->NumXValues(), 5);
    EXPECT_EQ(g.surface->NumZValues(), 10);
    EXPECT_EQ(g.surface->Palette(), palette);
    // Each cell keeps its colour, found by its value.
    for (int i = 0; i < g.surface->Count(); ++i) {
        const double y = g.surface->YValues()->Value(i);
        EXPECT_EQ(g.surface->PointColor(i), colours[int(y)]) << y;
    }
    // Transposing twice must give back the first shape, with ten X values.
    g.tool->Transpose();
    g.surface->BuildGridIndex();
    EXPECT_EQ(g.surface->NumXValues(), 10);
}

TEST(GridTransposeTool, WithoutASeriesOrInactiveChangesNothing)
{
    Grid g;
    // No series is set yet. A swap would turn the X of point 49 from 9 into 4.
    g.tool->Transpose();
    EXPECT_DOUBLE_EQ(g.surface->XValues()->Value(49), 9);
    g.tool->SetSeries(g.surface);
    g.tool->SetActive(false);
    g.tool->Transpose();
    EXPECT_DOUBLE_EQ(g.surface->XValues()->Value(49), 9);
    delete g.surface; // a freed series is forgotten
    EXPECT_EQ(g.tool->Series(), nullptr);
    // Active again but with its series gone, the tool must simply return; getting through this
    // call is the whole check.
    g.tool->SetActive(true);
    g.tool->Transpose();
}

TEST(GridTransposeToolEdit, ListsGridSeriesAndTransposesWhenAsked)
{
    Grid g;
    // A second series that isn't a grid. The list must leave it out, hence the single item
    // expected below.
    auto *line = new TLineSeries(&g.chart);
    line->SetParentChart(&g.chart);
    // The title is set before the editor is filled, as the list shows it.
    g.surface->SetTitle("Heights");
    PageHost host(320, 120);
    const TClassEntry *entry = Classes::GetClass(g.tool->EditorClassName());
    ASSERT_TRUE(entry && entry->Create);
    auto *e = dynamic_cast<TGridTransposeToolEdit *>(entry->Create(&host.form));
    ASSERT_NE(e, nullptr);
    TeePenDlg::EmbedFormWithTag(*e, *host.page, g.tool);
    QApplication::processEvents();
    auto *combo = e->Control<TComboBox>("CBSeries");
    ASSERT_EQ(combo->Items().Count(), 1);
    EXPECT_EQ(combo->Items()[0], "Heights");
    // The tool has no series yet, so there is nothing to transpose; picking the item sets the
    // series and enables the button.
    EXPECT_FALSE(e->Control("BTranspose")->Enabled());
    PickItem(combo, 0);
    EXPECT_EQ(g.tool->Series(), g.surface);
    EXPECT_TRUE(e->Control("BTranspose")->Enabled());
    Click(e->Control("BTranspose"));
    // Point 49 was X 9, Z 4, so an X of 4 proves that the click ran the transpose.
    EXPECT_DOUBLE_EQ(g.surface->XValues()->Value(49), 4);
}

} // namespace
