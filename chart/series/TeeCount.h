// The number of points of a source.
#pragma once

#include "chart/engine/TeEngine.h"

class TCountTeeFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCountTeeFunction(TComponent *AOwner);
    double Calculate(TChartSeries *Source, int First, int Last) override;
    double CalculateMany(const std::vector<TChartSeries *> &Sources, int Index) override;
};

namespace TeeCount {
void Register();
} // namespace TeeCount
