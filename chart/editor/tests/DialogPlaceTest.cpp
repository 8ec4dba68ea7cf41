// The dialogs the chart editor's pages open centred on their owner show on that owner on
// the screen, wherever the editor stands: a page embedded in the editor has its place
// within the editor, not on the screen. Each dialog is opened through its button.
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeFuncEdit.h"
#include "chart/editor/TeeFunci.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/tools/TeePageNumTool.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "platform/tests/SettingsHome.h"

#include <functional>
#include <ostream>
#include <string>

using namespace EditorTestKit;
using namespace TeeEdit;

namespace {

// Where the user has moved the editor: well off the screen's corner, so that a dialog
// placed by its owner's place inside the editor shows far from the owner.
constexpr QPoint EditorAt(150, 110);
constexpr int FrameWidth = 3;

struct TDialogPlaceCase {
    const char *name;
    // Sets the editor up: the page it opens on, the series it edits.
    std::function<void(TChart &, TChartEditor &)> prepare;
    // Goes to the button on the shown editor as a user does; the button.
    std::function<TControl *(TChartEditForm &)> button;
};

void PrintTo(const TDialogPlaceCase &c, std::ostream *os) { *os << c.name; }

// The control of that name on the form, nullptr when there is none.
TControl *In(TCustomForm *Form, const char *Name)
{
    return Form ? dynamic_cast<TControl *>(Form->FindComponent(Name)) : nullptr;
}

TControl *AxisButton(TChartEditForm &f, const char *Tab, const char *Button)
{
    TCustomForm *page = f.PageForm(f.Tab("TabAxis"));
    if (!page)
        return nullptr;
    ClickTab(In(page, "PageAxis"), "Scales");
    ClickTab(In(page, "PageControl1"), Tab);
    return In(page, Button);
}

const TDialogPlaceCase dialogPlaceCases[] = {
    {"AxisIncrement", [](TChart &, TChartEditor &ce) { ce.DefaultTab = cetAxis; },
     [](TChartEditForm &f) -> TControl * { return AxisButton(f, "Increment", "BIncre"); }},
    {"AxisMaximum", [](TChart &, TChartEditor &ce) { ce.DefaultTab = cetAxis; },
     [](TChartEditForm &f) -> TControl * { return AxisButton(f, "Maximum", "BAxisMax"); }},
    {"AxisPen", [](TChart &, TChartEditor &ce) { ce.DefaultTab = cetAxis; },
     [](TChartEditForm &f) -> TControl * {
         TCustomForm *page = f.PageForm(f.Tab("TabAxis"));
         ClickTab(In(page, "PageAxis"), "Ticks");
         return In(page, "BAxisPen");
     }},
    {"PagingEdit", [](TChart &, TChartEditor &ce) { ce.DefaultTab = cetPaging; },
     [](TChartEditForm &f) -> TControl * {
         TCustomForm *page = f.PageForm(f.Tab("TabPaging"));
         Click(In(page, "CBPageNum")); // the page number tool, which "Edit..." edits
         return In(page, "BEditTool");
     }},
    {"PieLegend",
     [](TChart &chart, TChartEditor &ce) {
         auto *pie = chart.AddSeriesOfClass<TPieSeries>();
         pie->AddValue(1, "Ant");
         pie->AddValue(97, "Cow");
         pie->OtherSlice()->SetStyle(Series::poBelowPercent);
         pie->OtherSlice()->SetValue(5);
         ce.SetSeries(pie);
     },
     [](TChartEditForm &f) -> TControl * {
         TCustomForm *kind = f.SeriesPage() ? f.SeriesPage()->KindEditor() : nullptr;
         if (!kind)
             return nullptr;
         ClickTab(In(kind, "PageControl1"), "Group Slices");
         return In(kind, "Button2");
     }},
    {"FunctionPeriod",
     [](TChart &chart, TChartEditor &ce) {
         auto *source = new TLineSeries(&chart);
         source->SetParentChart(&chart);
         auto *fed = new TLineSeries(&chart);
         fed->SetParentChart(&chart);
         Chart::CreateSeriesFunction(fed, TeeClassOf<TAddTeeFunction>())->SetPeriodStyle(TeEngine::psRange);
         fed->SetDataSource(source);
         ce.SetSeries(fed);
     },
     [](TChartEditForm &f) -> TControl * {
         if (!f.SeriesPage())
             return nullptr;
         ClickTab(f.SeriesPage()->PageSeries(), "Data Source");
         auto *source = dynamic_cast<TTeeFuncEditor *>(f.SeriesPage()->SourceEditor());
         if (!source)
             return nullptr;
         ClickTab(In(source, "PageControl1"), "Options");
         return In(source->OptionsEditor(), "BChange");
     }},
    {"WallBorder", [](TChart &, TChartEditor &ce) { ce.DefaultTab = cetWalls; },
     [](TChartEditForm &f) -> TControl * { return In(f.PageForm(f.Tab("TabWalls")), "BWallPen"); }},
    {"ToolsAdd", [](TChart &, TChartEditor &ce) { ce.DefaultTab = cetTools; },
     [](TChartEditForm &f) -> TControl * { return In(f.PageForm(f.Tab("TabTools")), "BAdd"); }},
};

class DialogPlace : public SettingsHome, public ::testing::WithParamInterface<TDialogPlaceCase> {
protected:
    void SetUp() override
    {
        SettingsHome::SetUp();
        TeeStore::RegisterChartClasses(); // the series' own editors among them
        TeePageNumTool::Register();
        charttest::Prepare(chart, 300, 200);
        auto *s = new TLineSeries(&chart);
        s->SetParentChart(&chart);
        for (int i = 0; i < 5; ++i)
            s->AddPointXY(i, i * i);
    }
    TChart chart{nullptr};
    TChartEditor ce{nullptr};
};

// The screen rectangle of a shown widget's client area.
QRect OnScreen(const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

TEST_P(DialogPlace, OpensCentredOnItsOwnerOnTheScreen)
{
    const TDialogPlaceCase &c = GetParam();
    c.prepare(chart, ce);
    ce.SetChart(&chart);
    bool opened = false;
    WhileShown<TChartEditForm>([&c, &opened](TChartEditForm &f) {
        f.Host()->windowHandle()->setFramePosition(EditorAt);
        QApplication::processEvents();
        ASSERT_EQ(f.Host()->frameGeometry().topLeft(), EditorAt);
        TControl *button = c.button(f);
        ASSERT_TRUE(button && button->Showing()) << c.name;
        WhileShown<TCustomForm>([&f, &opened](TCustomForm &d) {
            opened = true;
            auto *owner = dynamic_cast<TCustomForm *>(d.Owner());
            ASSERT_TRUE(owner);
            const QRect ownerOn = OnScreen(owner->Host());
            const QRect dialogOn = OnScreen(d.Host());
            const QRect editorOn = f.Host()->frameGeometry();
            // Placed by its frame, the dialog's client area lies within a frame's width of centre.
            EXPECT_NEAR(dialogOn.center().x(), ownerOn.center().x(), FrameWidth) << d.Caption() << " owned by " << owner->Name();
            EXPECT_NEAR(dialogOn.center().y(), ownerOn.center().y(), FrameWidth) << d.Caption() << " owned by " << owner->Name();
            EXPECT_TRUE(editorOn.contains(dialogOn.center()))
                << d.Caption() << " centred at " << dialogOn.center().x() << "," << dialogOn.center().y();
        });
        Click(button);
    });
    ce.Execute();
    EXPECT_TRUE(opened) << "no dialog opened";
}

INSTANTIATE_TEST_SUITE_P(Buttons, DialogPlace, ::testing::ValuesIn(dialogPlaceCases),
                         [](const auto &p) { return std::string(p.param.name); });

} // namespace
