// The points of a chart series as (x, y) pairs, for comparing what a window drew.
#pragma once

#include "chart/engine/TeEngine.h"

#include <utility>
#include <vector>

namespace MainTest {

inline std::vector<std::pair<double, double>> Points(TChartSeries *s)
{
    std::vector<std::pair<double, double>> r;
    for (int i = 0; i < s->PointCount(); ++i)
        r.emplace_back(s->XValueAt(i), s->YValueAt(i));
    return r;
}

} // namespace MainTest
