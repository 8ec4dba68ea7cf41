// A user who opens the chart editor on a stored chart, pages through every tab without
// changing anything and closes it must save the chart he opened: what the pages bind to
// is only looked at. (The palette page's colour tabs are the one place where picking a tab
// is an edit: they are left as found, the pages under the one shown are looked at.) For every series kind's sample, the save after the editor closed is
// the save before, in both the normal and the tree mode of the editor.
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "chart/series/tests/EditorTabClicks.h"
#include "chart/engine/ChartSample.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/tools/TeeTools.h"
#include "platform/rtl/Streams.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/SettingsHome.h"

#include <QTabBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string LooksOnlySave(TCustomChart &Chart)
{
    TMemoryStream s;
    TeeStore::WriteChartStream(&Chart, s, true, true);
    const std::vector<std::uint8_t> b = s.TakeBytes();
    return std::string(b.begin(), b.end());
}

// The lines the second save has that the first has not, and the other way round.
std::string LooksOnlyDifference(const std::string &Before, const std::string &After)
{
    auto lines = [](const std::string &Text) {
        std::multiset<std::string> out;
        std::istringstream in(Text);
        for (std::string l; std::getline(in, l);)
            out.insert(l);
        return out;
    };
    const std::multiset<std::string> a = lines(Before), b = lines(After);
    std::string text;
    int shown = 0;
    for (const std::string &l : b)
        if (a.count(l) < b.count(l) && shown++ < 12)
            text += "\n  added:   " + l;
    for (const std::string &l : a)
        if (b.count(l) < a.count(l) && shown++ < 24)
            text += "\n  dropped: " + l;
    return text.empty() ? "the same lines in another order" : text;
}

void LooksOnlyClickEveryTab(TChartEditForm &Form) { editortabs::ClickEveryTab(Form.Host()); }

// In tree mode: every node of the tree clicked once, and the tabs of what it shows.
void LooksOnlyClickEveryNode(TChartEditForm &Form)
{
    auto *tree = qobject_cast<QTreeWidget *>(Form.Tree()->Host());
    ASSERT_TRUE(tree);
    tree->expandAll();
    QApplication::processEvents();
    std::vector<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        items.push_back(*it);
    for (QTreeWidgetItem *item : items) {
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
        QApplication::processEvents();
        LooksOnlyClickEveryTab(Form);
    }
}

struct LooksOnlyCase {
    std::string Kind;
    bool TreeMode;
};

void PrintTo(const LooksOnlyCase &c, std::ostream *os) { *os << c.Kind << (c.TreeMode ? " tree" : " tabs"); }

class EditorLooksOnly : public SettingsHome, public testing::WithParamInterface<LooksOnlyCase> {};

TEST_P(EditorLooksOnly, PagingThroughEveryTabLeavesTheSaveAsItWas)
{
    TScriptedDialogs dialogs;
    const auto chart = ChartSample::MakeFromSamples(GetParam().Kind, false);
    chart->SetBounds(0, 0, 400, 300);
    // The chart as a file holds it: loaded from its save, as a user opens it.
    TChart loaded(nullptr);
    {
        const std::string saved = LooksOnlySave(*chart);
        TMemoryStream in(std::vector<std::uint8_t>(saved.begin(), saved.end()));
        TeeStore::ReadChartStream(&loaded, in);
    }
    loaded.SetBounds(0, 0, 400, 300);
    const std::string before = LooksOnlySave(loaded);

    TChartEditor editor(nullptr);
    editor.SetChart(&loaded);
    editor.TreeView = GetParam().TreeMode;
    EditorTestKit::WhileShown<TChartEditForm>([&](TChartEditForm &f) {
        if (GetParam().TreeMode)
            LooksOnlyClickEveryNode(f);
        else
            LooksOnlyClickEveryTab(f);
        EditorTestKit::Click(f.BClose());
    });
    editor.Execute();

    const std::string after = LooksOnlySave(loaded);
    EXPECT_EQ(after == before, true) << LooksOnlyDifference(before, after);
}

// Every kind, in four parts that run as suites of their own (each kind opens the editor).
std::vector<LooksOnlyCase> LooksOnlyCases(int Part)
{
    TeeTools::Register();
    TeeSeriesKinds::Register();
    TeeStore::RegisterChartClasses();
    std::vector<LooksOnlyCase> all;
    for (const std::string &k : ChartSample::KindNames())
        all.push_back({k, false});
    // The tree reaches the same pages another way: a line chart and a pie, which has pages
    // of its own.
    all.push_back({"TLineSeries", true});
    all.push_back({"TPieSeries", true});
    std::vector<LooksOnlyCase> out;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (int(i % 4) == Part)
            out.push_back(all[i]);
    return out;
}

std::string LooksOnlyName(const testing::TestParamInfo<LooksOnlyCase> &i)
{
    return i.param.Kind + (i.param.TreeMode ? "_Tree" : "_Tabs");
}

INSTANTIATE_TEST_SUITE_P(KindsFirstQuarter, EditorLooksOnly, testing::ValuesIn(LooksOnlyCases(0)), LooksOnlyName);
INSTANTIATE_TEST_SUITE_P(KindsSecondQuarter, EditorLooksOnly, testing::ValuesIn(LooksOnlyCases(1)), LooksOnlyName);
INSTANTIATE_TEST_SUITE_P(KindsThirdQuarter, EditorLooksOnly, testing::ValuesIn(LooksOnlyCases(2)), LooksOnlyName);
INSTANTIATE_TEST_SUITE_P(KindsFourthQuarter, EditorLooksOnly, testing::ValuesIn(LooksOnlyCases(3)), LooksOnlyName);

} // namespace
