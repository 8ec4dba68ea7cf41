// What the tests of a kind's pages inside the chart editor share: a chart edited by the
// chart editor with settings of its own, and the tabs of the series page by caption.
#pragma once

#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/SettingsHome.h"

#include <string>
#include <vector>

namespace kindchecks {

// Derived fixtures register their kinds in SetUp after calling this one.
class ChartEditorFixture : public SettingsHome {
protected:
    void SetUp() override
    {
        SettingsHome::SetUp();
        TeeStore::RegisterChartClasses();
        chart.SetName("Chart1");
        chart.SetBounds(0, 0, 300, 200);
        ce.SetChart(&chart);
    }
    TChart chart{nullptr};
    TChartEditor ce{nullptr};
    TScriptedDialogs dialogs;
};

// A kind's editor made by the name its series answers and embedded in a page of its
// own, as the series page embeds it. Derived fixtures register their kinds.
struct KindEditorFixture : ::testing::Test {
    KindEditorFixture(int Width, int Height) : host(Width, Height)
    {
        TeeStore::RegisterChartClasses();
        chart.SetBounds(0, 0, 300, 200);
    }
    template <typename E, typename S>
    E *Open(S *s)
    {
        return EditorTestKit::OpenKindEditor<E>(s, host.form, *host.page);
    }
    EditorTestKit::PageHost host;
    TChart chart{nullptr};
    TScriptedDialogs dialogs;
};

// Presses OK in the next pen dialog after typing a width into it.
inline void NextPenDialogTypesWidth(const std::string &Width)
{
    EditorTestKit::WhileShown<TPenDialog>([Width](TPenDialog &d) {
        EditorTestKit::TypeOver(d.SEWidth(), Width);
        EditorTestKit::Click(d.Control("BOk"));
    });
}

inline int TabsCaptioned(TFormTeeSeries &p, const std::string &caption)
{
    int n = 0;
    for (int i = 0; i < p.PageSeries()->PageCount(); ++i)
        n += p.PageSeries()->Pages(i)->Caption() == caption;
    return n;
}

// Opens the chart editor on the series: its series page shows the kind's editor, and
// each tab named is there once and is clicked; the window is kept as kind-tabs-<Shot>.
inline void ExpectKindTabs(TChartEditor &Editor, TChartSeries *Series, const std::vector<std::string> &Tabs,
                           const std::string &Shot)
{
    Editor.SetSeries(Series);
    EditorTestKit::WhileShown<TChartEditForm>([&](TChartEditForm &f) {
        TFormTeeSeries *p = f.SeriesPage();
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->KindEditor());
        EXPECT_EQ(p->KindEditor()->ClassName(), Series->EditorClassName());
        for (const std::string &tab : Tabs) {
            EXPECT_EQ(TabsCaptioned(*p, tab), 1) << tab;
            EditorTestKit::ClickTab(p->PageSeries(), tab);
        }
        EditorTestKit::Shot(f, "kind-tabs-" + Shot);
    });
    Editor.Execute();
}

} // namespace kindchecks
