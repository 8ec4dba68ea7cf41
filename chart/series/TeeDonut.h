// A pie with a hole in the middle: the pie already draws an inner radius, the donut
// publishes it and starts with half the radius cut out.
#pragma once

#include "chart/engine/Series.h"

#include <string>

namespace TeeDonut {
void Register();
} // namespace TeeDonut

class TDonutSeries : public TPieSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int DonutPercent READ DonutPercent WRITE SetDonutPercent)
public:
    explicit TDonutSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TDonutSeriesEditor"; }

    // A hole is a share of the radius: anything outside 0 to 100 is refused with a
    // ChartException and the old size stays.
    void SetDonutPercent(int v);
    using TPieSeries::DonutPercent;

    void CopyFrom(TCustomChartElement *Source) override;
};
