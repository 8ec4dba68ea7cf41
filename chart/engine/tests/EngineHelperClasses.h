// Published series, function and tool classes for the series helpers' tests.
#pragma once

#include "chart/engine/TeEngine.h"

class THelperSeries : public TChartSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    using TChartSeries::TChartSeries;
};

class THelperOtherSeries : public TChartSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    using TChartSeries::TChartSeries;
};

// Sums the source's Y values of each period.
class THelperFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
public:
    using TTeeFunction::TTeeFunction;
    double Calculate(TChartSeries *s, int first, int last) override
    {
        if (first < 0) {
            first = 0;
            last = s->PointCount() - 1;
        }
        double t = 0;
        for (int i = first; i <= last; ++i)
            t += s->YValueAt(i);
        return t;
    }
};

class THelperTool : public TTeeCustomToolSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    using TTeeCustomToolSeries::TTeeCustomToolSeries;
};
