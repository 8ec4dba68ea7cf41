// Every class a stored chart can hold, registered so that a reader makes it by its name.
#pragma once

#include "chart/editor/TeeStore.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/tools/TeeLegendScrollBar.h"
#include "chart/tools/TeeSelectorTool.h"
#include "chart/tools/TeeTools.h"

namespace everyclass {

inline void RegisterEveryClass()
{
    TeeTools::Register();
    TeeSelectorTool::Register();
    TeeLegendScrollBar::Register();
    TeeSeriesKinds::Register();
    TeeStore::RegisterChartClasses();
}

} // namespace everyclass
