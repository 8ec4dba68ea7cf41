// The chart editor looks the same however the user got to a page: after clicks on every tab
// and resizes of the window, each control on the screen has the place and size it has in an
// editor opened fresh at that size on that page.
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeeProcs.h"
#include "platform/tests/SettingsHome.h"
#include "platform/widgets/ComCtrls.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace EditorTestKit;

namespace {

// Where each control on the screen is, by the path of names from the window down (an
// unnamed control by its class and its place among its unnamed siblings of that class).
using TLayout = std::map<std::string, std::string>;

std::string Text(const TRect &R)
{
    return std::to_string(R.Left) + "," + std::to_string(R.Top) + " " + std::to_string(R.Width()) + "x" +
           std::to_string(R.Height());
}

void Collect(const TWinControl &Parent, const std::string &Path, TLayout &Out)
{
    std::map<std::string, int> unnamed;
    for (int i = 0; i < Parent.ControlCount(); ++i) {
        const TControl *c = Parent.Controls(i);
        std::string name = c->Name();
        if (name.empty())
            name = c->ClassName() + "#" + std::to_string(unnamed[c->ClassName()]++);
        if (!c->Showing())
            continue;
        const std::string path = Path + "/" + name;
        Out[path] = Text(c->BoundsRect());
        if (const auto *w = dynamic_cast<const TWinControl *>(c))
            Collect(*w, path, Out);
    }
}

TLayout LayoutOf(const TChartEditForm &Form)
{
    TLayout l;
    l["window"] = Text(Rect(0, 0, Form.Width(), Form.Height()));
    Collect(Form, "", l);
    return l;
}

std::vector<std::string> Captions(TPageControl *Pages)
{
    std::vector<std::string> out;
    auto *bar = Pages->Host()->findChild<QTabBar *>();
    for (int i = 0; bar && i < bar->count(); ++i)
        if (bar->isTabVisible(i) && bar->isTabEnabled(i))
            out.push_back(bar->tabText(i).remove('&').toStdString());
    return out;
}

struct TLayoutCase {
    const char *name;
    int width, height;     // the window's size at the end
    const char *mainTab;   // the tab of the main page shown at the end
    const char *subTab;    // and of the chart's pages, "" to leave it
};

void PrintTo(const TLayoutCase &c, std::ostream *os) { *os << c.name; }

const TLayoutCase layoutCases[] = {
    {"SeriesListAt640x480", 640, 480, "Chart", "Series"},
    {"AxisAt1366x768", 1366, 768, "Chart", "Axis"},
    {"LegendAt800x600", 800, 600, "Chart", "Legend"},
    {"WallsAt1366x768", 1366, 768, "Chart", "Walls"},
    {"SeriesPageAt1024x700", 1024, 700, "Series", ""},
    {"DataAt1366x768", 1366, 768, "Data", ""},
    {"ExportAt700x520", 700, 520, "Export", ""},
};

class EditorLayout : public SettingsHome, public ::testing::WithParamInterface<TLayoutCase> {
protected:
    void SetUp() override
    {
        SettingsHome::SetUp();
        chart.SetBounds(0, 0, 300, 200);
        auto *s = new TLineSeries(&chart);
        s->SetParentChart(&chart);
        s->AddPointXY(1, 2);
        s->AddPointXY(2, 5);
    }

    std::unique_ptr<TChartEditForm> Open(int Width, int Height)
    {
        auto form = std::make_unique<TChartEditForm>(nullptr);
        form->Tree()->SetVisible(false);
        form->SetChart(&chart);
        form->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form->Host()));
        form->SetBounds(form->Left(), form->Top(), Width, Height);
        QApplication::processEvents();
        return form;
    }

    static void GoTo(TChartEditForm &Form, const TLayoutCase &c)
    {
        ClickTab(Form.MainPage(), c.mainTab);
        if (*c.subTab)
            ClickTab(Form.SubPage(), c.subTab);
    }

    TChart chart{nullptr};
};

} // namespace

TEST_P(EditorLayout, AfterClicksAndResizesEveryControlIsWhereAFreshEditorPutsIt)
{
    const TLayoutCase &c = GetParam();
    auto walked = Open(900, 640);
    // Every tab of the main page and of the chart's pages, at two sizes, as a user looks around.
    for (const TSize size : {TSize(900, 640), TSize(1366, 768)}) {
        walked->SetBounds(walked->Left(), walked->Top(), size.cx, size.cy);
        QApplication::processEvents();
        for (const std::string &tab : Captions(walked->MainPage())) {
            ClickTab(walked->MainPage(), tab);
            if (tab == "Chart")
                for (const std::string &sub : Captions(walked->SubPage()))
                    ClickTab(walked->SubPage(), sub);
        }
    }
    GoTo(*walked, c);
    walked->SetBounds(walked->Left(), walked->Top(), c.width, c.height);
    QApplication::processEvents();

    // A fresh editor at the size the walked one came to (a page visited may have made the window
    // keep more room), showing the same page.
    auto fresh = Open(walked->Width(), walked->Height());
    GoTo(*fresh, c);
    fresh->SetBounds(fresh->Left(), fresh->Top(), walked->Width(), walked->Height());
    QApplication::processEvents();

    const TLayout want = LayoutOf(*fresh), got = LayoutOf(*walked);
    ASSERT_GT(want.size(), 10u);
    for (const auto &[path, rect] : want) {
        const auto it = got.find(path);
        if (it == got.end()) {
            ADD_FAILURE() << path << " shows in the fresh editor only";
            continue;
        }
        EXPECT_EQ(it->second, rect) << path;
    }
    for (const auto &[path, rect] : got)
        EXPECT_TRUE(want.count(path)) << path << " shows in the walked editor only";
}

INSTANTIATE_TEST_SUITE_P(Pages, EditorLayout, ::testing::ValuesIn(layoutCases),
                         [](const ::testing::TestParamInfo<TLayoutCase> &i) { return std::string(i.param.name); });
