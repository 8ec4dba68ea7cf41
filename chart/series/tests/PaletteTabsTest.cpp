// The palette page as the triangle surface, polar grid and map editors add it to the chart
// editor's series page: reached by clicking its tab, and edits made there reach the series
// whose colours it sets.
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/series/TeeGriEd.h"
#include "chart/series/TeeMapSeriesEdit.h"
#include "chart/series/TeePolarEdit.h"
#include "chart/series/TeePolarGrid.h"
#include "chart/series/TeeTriSurface.h"
#include "chart/series/TeeTriSurfaceEdit.h"
#include "chart/series/tests/SeriesPageChecks.h"

#include <functional>

using namespace EditorTestKit;
using namespace TeeEdit;

namespace {

// One kind of series whose editor carries the palette page. The test body is the same for all
// kinds, so what differs is held as functions: how the series is made, which palette series its
// page must edit, and how the page form is got from the kind editor.
struct PaletteTabCase {
    const char *name;
    std::function<TChartSeries *(TChart &)> make;
    const char *tab;
    // The series the page edits: the edited one, or the palette series behind it.
    std::function<TCustom3DPaletteSeries *(TChartSeries *)> palette;
    // Gives null when the kind editor is not of the expected class, and the test then stops before
    // it touches the page.
    std::function<TForm *(TCustomForm *)> page;
};

class PaletteTabs : public kindchecks::ChartEditorFixture, public ::testing::WithParamInterface<PaletteTabCase> {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the three kinds are registered, so both are done
        // before the test body makes a series and opens the editor on it.
        ChartEditorFixture::SetUp();
        TeePolarGrid::Register();
        TeeTriSurface::Register();
        TeeMapSeries::Register();
    }
};

using kindchecks::TabsCaptioned;

} // namespace

TEST_P(PaletteTabs, StepsTypedOnTheClickedTabReachTheSeries)
{
    TChartSeries *s = GetParam().make(chart);
    // The makers only construct the series with the chart as argument; it is put into the chart
    // here, before it is filled and handed to the editor.
    s->SetParentChart(&chart);
    s->FillSampleValues(6);
    // For the polar grid this is another object than s, the palette series behind it; for the
    // other two it is s itself, cast.
    TCustom3DPaletteSeries *target = GetParam().palette(s);
    ASSERT_NE(target, nullptr);
    ce.SetSeries(s);
    // The checks are handed over before Execute, because the form they need exists only while the
    // editor is shown.
    WhileShown<TChartEditForm>([target](TChartEditForm &f) {
        TFormTeeSeries *p = f.SeriesPage();
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->KindEditor());
        // Exactly one: 0 would mean the page was not added, 2 that it was added twice.
        EXPECT_EQ(TabsCaptioned(*p, GetParam().tab), 1);
        ClickTab(p->PageSeries(), GetParam().tab);
        TForm *page = GetParam().page(p->KindEditor());
        ASSERT_TRUE(page);
        auto *grid = dynamic_cast<TGrid3DSeriesEditor *>(page);
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->Series(), target);
        EXPECT_TRUE(page->Host()->isVisible());
        // neither series is a 3D grid: the page shows no grid size
        EXPECT_FALSE(grid->Control("GBGrid") && grid->Control("GBGrid")->Host()->isVisible());
        // The page has tabs of its own, so a second click is needed to bring the steps box into
        // view.
        ClickTab(grid->Control("PageControl1"), "Palette");
        EXPECT_TRUE(target->UsePalette());
        EXPECT_TRUE(grid->Control("ESteps")->Host()->isVisible()) << "the steps are typed where the user sees them";
        TypeOver(grid->Control("ESteps"), "5");
        EXPECT_EQ(target->PaletteSteps(), 5);
        // Both the setting and the palette made from it are checked: typing 5 must leave 5
        // entries, with no redraw asked for in between.
        EXPECT_EQ(target->Palette().size(), 5u);
        Shot(f, std::string("palette-tab-") + GetParam().name);
    });
    ce.Execute();
}

// The caption belongs to the case: the polar grid's tab reads "Palette", the other two "Grid 3D",
// although all three pages are the same TGrid3DSeriesEditor form.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PaletteTabs,
    ::testing::Values(
        PaletteTabCase{"TriSurface", [](TChart &c) -> TChartSeries * { return new TTriSurfaceSeries(&c); }, "Grid 3D",
                       [](TChartSeries *s) -> TCustom3DPaletteSeries * { return dynamic_cast<TTriSurfaceSeries *>(s); },
                       [](TCustomForm *e) -> TForm * {
                           auto *tri = dynamic_cast<TTriSurfaceSeriesEditor *>(e);
                           return tri ? tri->GridPage() : nullptr;
                       }},
        PaletteTabCase{"PolarGrid", [](TChart &c) -> TChartSeries * { return new TPolarGridSeries(&c); }, "Palette",
                       [](TChartSeries *s) -> TCustom3DPaletteSeries * {
                           auto *g = dynamic_cast<TPolarGridSeries *>(s);
                           return g ? g->PaletteSeries() : nullptr;
                       },
                       [](TCustomForm *e) -> TForm * {
                           auto *g = dynamic_cast<TPolarGridEditor *>(e);
                           return g ? g->PalettePage() : nullptr;
                       }},
        PaletteTabCase{"Map", [](TChart &c) -> TChartSeries * { return new TMapSeries(&c); }, "Grid 3D",
                       [](TChartSeries *s) -> TCustom3DPaletteSeries * { return dynamic_cast<TMapSeries *>(s); },
                       [](TCustomForm *e) -> TForm * {
                           auto *m = dynamic_cast<TMapSeriesEditor *>(e);
                           return m ? m->GridPage() : nullptr;
                       }}),
    [](const ::testing::TestParamInfo<PaletteTabCase> &p) { return std::string(p.param.name); });
