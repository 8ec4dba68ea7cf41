// A chart of one gauge, drawn on a recording canvas, for the gauge tests.
#pragma once

#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/series/TeeCircularGauge.h"
#include "chart/series/TeeGauges.h"
#include "platform/graphics/RecordingCanvas.h"

#include <string>
#include <vector>

namespace gaugecharts {

// Builds a 400 by 400 chart with one series of class T and no bevel, legend or title, and records
// what drawing it does. Set up the gauge, call Draw, then ask Drew; each Draw clears the earlier
// records first.
template <typename T>
struct GaugeChart {
    TRecordingCanvas canvas;
    TChart chart{nullptr};
    T *gauge;
    GaugeChart()
    {
        TeeStore::RegisterChartClasses();
        TeeGauges::Register();
        TeeCircularGauge::Register();
        chart.SetBevelOuter(ExtCtrls::bvNone);
        chart.Legend()->SetVisible(false);
        chart.Title()->SetVisible(false);
        chart.SetBounds(0, 0, 400, 400);
        gauge = chart.AddSeriesOfClass<T>();
    }
    void Draw()
    {
        chart.SetBufferedDisplay(false);
        canvas.Clear();
        chart.DrawUnbuffered(&canvas, TRect(0, 0, chart.Width(), chart.Height()));
        chart.Canvas().AttachCanvas(&canvas);
    }
    // The operation and its whole argument list must match exactly, and one match is enough, so
    // repeated drawing goes unnoticed.
    bool Drew(const std::string &Op, const std::vector<int> &Args) const
    {
        for (const auto &r : canvas.Records())
            if (r.Op == Op && r.Args == Args)
                return true;
        return false;
    }
};

} // namespace gaugecharts
