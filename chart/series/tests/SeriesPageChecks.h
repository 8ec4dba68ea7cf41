// What the tests of a kind's pages inside the chart editor share: a chart edited by the
// chart editor with settings of its own, and the tabs of the series page by caption.
#pragma once

#include "chart/editor/TeeEdiSeri.h"
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeStore.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/SettingsHome.h"

#include <string>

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

inline int TabsCaptioned(TFormTeeSeries &p, const std::string &caption)
{
    int n = 0;
    for (int i = 0; i < p.PageSeries()->PageCount(); ++i)
        n += p.PageSeries()->Pages(i)->Caption() == caption;
    return n;
}

} // namespace kindchecks
