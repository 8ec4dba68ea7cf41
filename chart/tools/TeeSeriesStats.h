// A tool that draws nothing: it reports statistics of its series as lines of text.
#pragma once

#include "chart/engine/Chart.h"
#include "chart/engine/TeEngine.h"

#include <string>
#include <vector>

namespace TeeSeriesStats {
// Registers the tool, once.
void Register();
} // namespace TeeSeriesStats

class TSeriesStatsTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartSeries *Series READ Series WRITE SetSeries)
public:
    explicit TSeriesStatsTool(TComponent *AOwner);
    // Appends the statistics of the series to Lines; nothing without a series.
    void StatisticsText(std::vector<std::string> &Lines) const;

    std::string DisplayName() const override { return "Statistics"; }
    std::string DescriptionText() const override { return "Reports statistical information about Series data."; }
};
