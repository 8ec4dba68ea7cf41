// The chart editor component and its dialog as a window uses them: Execute with the
// window's settings, the tabs it hides, the pages it makes on demand, and the chart's
// repainting held and given back on every way out.
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeEditTools.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Series.h"

using namespace EditorTestKit;
using namespace TeeEdit;

namespace {

// What the program's plot windows ask of their editor.
void AsPlotWindow(TChartEditor &ce)
{
    ce.Title = "Edit Graph";
    ce.Options = {ceTitle};
    ce.HideTabs = {cetGeneral, cetPaging, cetWalls, cet3D, cetExportNative, cetTools};
    ce.HighLightTabs = true;
}

class ChartEditor : public testing::Test {
protected:
    void SetUp() override
    {
        chart.SetName("Chart1");
        chart.SetBounds(0, 0, 300, 200);
        series = new TLineSeries(&chart);
        series->SetName("Series1");
        series->SetParentChart(&chart);
        series->AddPointXY(1, 2);
        series->AddPointXY(2, 3);
    }
    TChart chart{nullptr};
    TLineSeries *series = nullptr;
    TChartEditor ce{nullptr};
};

} // namespace

TEST_F(ChartEditor, WithoutChartExecuteShowsNothing)
{
    int events = 0;
    ce.OnShow = [&](TObject *) { ++events; };
    ce.OnClose = [&](TObject *) { ++events; };
    ce.Execute();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(ce.Dialog(), nullptr);
}

TEST_F(ChartEditor, SeriesAndChartFollowEachOther)
{
    TChart other(nullptr);
    auto *s2 = new TLineSeries(&other);
    s2->SetParentChart(&other);

    ce.SetSeries(series); // no chart yet: the chart stays unset
    EXPECT_EQ(ce.Chart(), nullptr);
    ce.SetChart(&chart);
    EXPECT_EQ(ce.Series(), series);
    ce.SetSeries(s2); // a series of another chart moves the editor to that chart
    EXPECT_EQ(ce.Chart(), &other);
    ce.SetChart(&chart); // and another chart drops the series
    EXPECT_EQ(ce.Series(), nullptr);
}

TEST_F(ChartEditor, FreedChartAndSeriesAreForgotten)
{
    auto chart2 = std::make_unique<TChart>(nullptr);
    auto *s = new TLineSeries(chart2.get());
    s->SetParentChart(chart2.get());
    ce.SetChart(chart2.get());
    ce.SetSeries(s);
    delete s;
    EXPECT_EQ(ce.Series(), nullptr);
    chart2.reset();
    EXPECT_EQ(ce.Chart(), nullptr);
    ce.Execute(); // nothing to edit: nothing happens
}

TEST_F(ChartEditor, PlotWindowSettingsShowOnlyTheirTabs)
{
    AsPlotWindow(ce);
    ce.SetChart(&chart);
    bool closed = false;
    ce.OnClose = [&](TObject *Sender) { closed = Sender != &ce && dynamic_cast<TChartEditForm *>(Sender); };
    WhileShown<TChartEditForm>([](TChartEditForm &f) {
        EXPECT_EQ(f.Caption(), "Edit Graph");
        for (const char *hidden : {"TabGeneral", "TabPaging", "TabWalls", "Tab3D", "TabTools"})
            EXPECT_FALSE(f.Tab(hidden)->TabVisible()) << hidden;
        for (const char *shown : {"TabSeriesList", "TabAxis", "TabTitle", "TabLegend", "TabPanel", "TabSeries"})
            EXPECT_TRUE(f.Tab(shown)->TabVisible()) << shown;
        // Only renaming is allowed: the other series buttons stay off.
        EXPECT_TRUE(f.Control("BRenameSeries")->Enabled());
        for (const char *off : {"BAddSeries", "BDeleteSeries", "BCloneSeries", "BChangeTypeSeries"})
            EXPECT_FALSE(f.Control(off)->Enabled()) << off;
        EXPECT_FALSE(f.Control("BMoveUP")->Visible());
        EXPECT_EQ(f.LBSeries()->Items().Count(), 1);
        Shot(f, "chart-editor-series-list");
        Click(f.BClose());
    });
    ce.Execute();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(chart.CancelMouse);
}

TEST_F(ChartEditor, DefaultCaptionNamesTheChart)
{
    ce.SetChart(&chart);
    WhileShown<TChartEditForm>([](TChartEditForm &f) { EXPECT_EQ(f.Caption(), "Editing Chart1"); });
    ce.Execute();
}

TEST_F(ChartEditor, HeldRepaintingComesBackWithOneRepaint)
{
    ce.AutoRepaint = false;
    ce.SetChart(&chart);
    int before = 0;
    WhileShown<TChartEditForm>([&](TChartEditForm &) {
        EXPECT_FALSE(chart.AutoRepaint);
        series->SetTitle("Changed"); // ignored while held
        before = chart.RepaintRequests;
    });
    ce.Execute();
    EXPECT_TRUE(chart.AutoRepaint);
    EXPECT_EQ(chart.RepaintRequests, before + 1);
}

TEST_F(ChartEditor, HeldRepaintingComesBackWhenTheDialogFails)
{
    ce.AutoRepaint = false;
    ce.SetChart(&chart);
    bool closed = false;
    // A dialog already visible cannot be shown modally: Execute fails.
    ce.OnShow = [](TObject *Sender) { dynamic_cast<TChartEditForm *>(Sender)->Show(); };
    ce.OnClose = [&](TObject *) { closed = true; };
    EXPECT_THROW(ce.Execute(), EInvalidOperation);
    EXPECT_TRUE(chart.AutoRepaint);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(chart.CancelMouse);
    EXPECT_EQ(ce.Dialog(), nullptr);
}

TEST_F(ChartEditor, ToolsTabHostsTheToolsPageOfTheChart)
{
    ce.SetChart(&chart);
    ce.DefaultTab = cetTools;
    WhileShown<TChartEditForm>([&](TChartEditForm &f) {
        if (!f.Tab("TabTools")->TabVisible())
            return; // no tool kinds registered in this program
        EXPECT_EQ(f.MainPage()->ActivePage(), f.Tab("TabTools"));
        auto *tools = dynamic_cast<TFormTeeTools *>(f.PageForm(f.Tab("TabTools")));
        ASSERT_TRUE(tools);
        EXPECT_EQ(tools->Tools, &chart.Tools());
    });
    ce.Execute();
}

TEST_F(ChartEditor, RegisteredPageIsMadeOnceAndEnteredEachTime)
{
    class TProbePage : public TForm {
    public:
        using TForm::TForm;
    };
    int made = 0, entered = 0;
    TCustomChart *madeFor = nullptr;
    const TeeEditCha::TChartPageMaker *old = TeeEditCha::ChartPageMaker(cetPanel);
    const TeeEditCha::TChartPageMaker saved = old ? *old : TeeEditCha::TChartPageMaker{};
    TeeEditCha::RegisterChartPage(cetPanel, {[&](TChartEditForm &e) -> TCustomForm * {
                                                 ++made;
                                                 madeFor = e.Chart();
                                                 return new TProbePage(&e);
                                             },
                                             [&](TChartEditForm &, TCustomForm &) { ++entered; }});
    ce.SetChart(&chart);
    ce.DefaultTab = cetPanel;
    WhileShown<TChartEditForm>([&](TChartEditForm &f) {
        EXPECT_EQ(f.SubPage()->ActivePage(), f.Tab("TabPanel"));
        TCustomForm *page = f.PageForm(f.Tab("TabPanel"));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->Align(), Controls::alClient);
        f.SubPage()->SetActivePage(f.Tab("TabSeriesList"));
        f.SubPageChange(f.SubPage());
        f.SubPage()->SetActivePage(f.Tab("TabPanel"));
        f.SubPageChange(f.SubPage());
        EXPECT_EQ(f.PageForm(f.Tab("TabPanel")), page);
    });
    ce.Execute();
    TeeEditCha::RegisterChartPage(cetPanel, saved);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(madeFor, &chart);
}

TEST_F(ChartEditor, DefaultTabSkipsHiddenTabsUpwards)
{
    ce.SetChart(&chart);
    ce.DefaultTab = cetGeneral;
    ce.HideTabs = {cetGeneral};
    WhileShown<TChartEditForm>([](TChartEditForm &f) { EXPECT_EQ(f.SubPage()->ActivePage(), f.Tab("TabAxis")); });
    ce.Execute();
}
