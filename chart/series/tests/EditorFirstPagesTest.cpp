// The editors whose pages nothing activates in code open on a page that shows its controls:
// reached through the chart editor as the program opens it (its font fit, shown, real clicks
// on the tabs), the first control of the page is on the screen, and still is after the user
// has clicked another tab and back.
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeEditTools.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/series/TeeCircularGauge.h"
#include "chart/series/TeeLinearGauge.h"
#include "chart/series/TeeNumericGauge.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/series/TeeSurfa.h"
#include "chart/series/TeeTriSurface.h"
#include "chart/series/TeeTriSurfaceEdit.h"
#include "chart/series/tests/SeriesPageChecks.h"
#include "chart/tools/TeeFrameTool.h"
#include "chart/tools/TeeTools.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/LayoutScale.h"

#include <QTabBar>

#include <functional>
#include <string>
#include <vector>

using namespace EditorTestKit;

namespace {

struct TabClick {
    const char *pageControl; // in the editor's form
    const char *tab;
};

struct FirstPageCase {
    const char *name;
    // Puts what is edited on the chart; a series is what the chart editor opens on.
    std::function<TChartSeries *(TChart &)> make;
    // The tab of the chart editor's series page that brings the editor up; "" for a tool.
    const char *seriesTab;
    // The form whose page is checked, once the editor shows.
    std::function<TCustomForm *(TChartEditForm &)> form;
    std::vector<TabClick> path; // the tabs of that form to the page
    const char *control;        // its first control
};

TCustomForm *KindEditor(TChartEditForm &f) { return f.SeriesPage() ? f.SeriesPage()->KindEditor() : nullptr; }

TCustomForm *TriSurfaceGrid(TChartEditForm &f)
{
    auto *tri = dynamic_cast<TTriSurfaceSeriesEditor *>(KindEditor(f));
    return tri ? tri->GridPage() : nullptr;
}

TCustomForm *FrameToolEditor(TChartEditForm &f)
{
    for (int i = 0; i < f.ComponentCount(); ++i)
        if (auto *tools = dynamic_cast<TFormTeeTools *>(f.Components(i)))
            return tools->ToolEditor();
    return nullptr;
}

TChartSeries *AddFrameTool(TChart &c)
{
    auto *t = new TFrameTool(&c);
    t->SetParentChart(&c);
    return nullptr;
}

template <typename S>
TChartSeries *Make(TChart &c)
{
    return new S(&c);
}

// The tab bar's captions, without accelerators.
std::vector<std::string> Tabs(TControl *pageControl)
{
    std::vector<std::string> tabs;
    if (auto *bar = pageControl->Host()->findChild<QTabBar *>())
        for (int i = 0; i < bar->count(); ++i)
            tabs.push_back(bar->tabText(i).remove('&').toStdString());
    return tabs;
}

// The control shows, on the sheet of its page control's selected tab.
void ExpectShownOnTheSelectedSheet(TControl *Control, const std::string &When)
{
    ASSERT_NE(Control, nullptr);
    EXPECT_TRUE(Control->Host()->isVisible()) << Control->Name() << " is not on the screen " << When;
    for (TControl *c = Control; c; c = c->Parent())
        if (auto *sheet = dynamic_cast<TTabSheet *>(c); sheet && sheet->PageControl()) {
            TPageControl *pc = sheet->PageControl();
            EXPECT_EQ(pc->ActivePage(), sheet) << sheet->Caption() << " " << When;
            auto *bar = pc->Host()->findChild<QTabBar *>();
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->tabText(bar->currentIndex()).remove('&').toStdString(), StripAccelerator(sheet->Caption()))
                << "the selected tab is the sheet's " << When;
        }
}

// Clicks another tab of the page control, then the given one again, as a user looks
// elsewhere and comes back.
void ClickAwayAndBack(TControl *pageControl, const std::string &tab)
{
    for (const std::string &other : Tabs(pageControl))
        if (other != tab) {
            ClickTab(pageControl, other);
            ClickTab(pageControl, tab);
            return;
        }
    ADD_FAILURE() << "no other tab than " << tab;
}

class EditorFirstPages : public kindchecks::ChartEditorFixture, public ::testing::WithParamInterface<FirstPageCase> {
protected:
    void SetUp() override
    {
        ChartEditorFixture::SetUp();
        TeeSeriesKinds::Register();
        TeeTools::Register();
        // The windows as the program shows them: fitted to the font.
        LayoutScale::SetFitsWindows(true);
    }
    void TearDown() override
    {
        LayoutScale::SetFitsWindows(false);
        ChartEditorFixture::TearDown();
    }
};

} // namespace

TEST_P(EditorFirstPages, TheFirstControlShowsOnOpeningAndAfterTheOuterTabIsClicked)
{
    const FirstPageCase &c = GetParam();
    if (TChartSeries *s = c.make(chart)) {
        s->SetParentChart(&chart);
        s->FillSampleValues(6);
        ce.SetSeries(s);
    } else {
        auto *line = new TLineSeries(&chart);
        line->SetParentChart(&chart);
        line->FillSampleValues(6);
    }
    WhileShown<TChartEditForm>([&c](TChartEditForm &f) {
        // The outer tab: the series page's, or the chart editor's tools page.
        TControl *outer = *c.seriesTab ? static_cast<TControl *>(f.SeriesPage()->PageSeries()) : f.MainPage();
        const std::string outerTab = *c.seriesTab ? c.seriesTab : "Tools";
        ASSERT_NE(outer, nullptr);
        ClickTab(outer, outerTab);
        TCustomForm *form = c.form(f);
        ASSERT_NE(form, nullptr);
        const auto named = [form](const char *Name) { return dynamic_cast<TControl *>(form->FindComponent(Name)); };
        for (const TabClick &click : c.path)
            ClickTab(named(click.pageControl), click.tab);
        TControl *control = named(c.control);
        ExpectShownOnTheSelectedSheet(control, "on opening");

        // The outer tab of the page: the last one of the way there. (The tools page makes the
        // tool's editor anew when it shows again: the form is looked up again.)
        if (c.path.empty())
            ClickAwayAndBack(outer, outerTab);
        else
            ClickAwayAndBack(named(c.path.back().pageControl), c.path.back().tab);
        form = c.form(f);
        ASSERT_NE(form, nullptr);
        ExpectShownOnTheSelectedSheet(dynamic_cast<TControl *>(form->FindComponent(c.control)),
                                      "after the outer tab was clicked again");
        Shot(f, std::string("first-page-") + c.name);
    });
    ce.Execute();
}

INSTANTIATE_TEST_SUITE_P(
    Editors, EditorFirstPages,
    ::testing::Values(
        FirstPageCase{"ColorGridFormat", Make<TColorGridSeries>, "Format", KindEditor, {}, "CBSmooth"},
        FirstPageCase{"ContourOptions", Make<TContourSeries>, "Format", KindEditor, {}, "CBColorEach"},
        FirstPageCase{"PaletteSteps", Make<TTriSurfaceSeries>, "Grid 3D", TriSurfaceGrid, {{"PageControl1", "Palette"}},
                      "ESteps"},
        FirstPageCase{"NumericGaugeFrameGeneral", Make<TNumericGauge>, "Format", KindEditor, {{"PageControl1", "Frame"}},
                      "CBFrameVisible"},
        FirstPageCase{"LinearGaugeFrameGeneral", Make<TLinearGauge>, "Format", KindEditor, {{"PageControl1", "Frame"}},
                      "CBFrameVisible"},
        FirstPageCase{"LinearGaugeAxisTicks", Make<TLinearGauge>, "Format", KindEditor, {{"PageControl1", "Axis"}},
                      "Button1"},
        FirstPageCase{"CircularGaugeFrameGeneral", Make<TCircularGauge>, "Format", KindEditor,
                      {{"PageControl1", "Frame"}}, "CBFrameVisible"},
        FirstPageCase{"CircularGaugeAxisTicks", Make<TCircularGauge>, "Format", KindEditor, {{"PageControl1", "Axis"}},
                      "Button1"},
        FirstPageCase{"FrameToolFormat", AddFrameTool, "", FrameToolEditor, {}, "SBSize"}),
    [](const ::testing::TestParamInfo<FirstPageCase> &p) { return std::string(p.param.name); });
