// A running total of the source values.
#pragma once

#include "chart/engine/TeEngine.h"

class TCumulative : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(double Period READ Period WRITE SetPeriod)
public:
    explicit TCumulative(TComponent *AOwner);
    double Calculate(TChartSeries *Source, int First, int Last) override;
    double CalculateMany(const std::vector<TChartSeries *> &Sources, int Index) override;
};

namespace TeeCumu {
void Register();
} // namespace TeeCumu
