/*
 * Builds demonstration charts for a series kind given by class name and draws a chart panel into a
 * bitmap or PNG file. Both builders look the name up in the shared series type list, which is
 * filled first, and throw before creating a chart when the name is unknown. One adds fixed
 * numbers, the other restarts the shared sample generator and lets the series fill itself. The
 * caller owns the returned chart and can hand it to the drawing functions, which resize it to the
 * picture.
 */
#include "chart/engine/ChartSample.h"

#include "chart/engine/Series.h"

#include <algorithm>
#include <stdexcept>

namespace ChartSample {

namespace {

// Matches the class name exactly, case included, and passes over entries that carry a function
// class. The result points into the list entry itself, not to a copy, and is null when nothing
// matches.
const TTeeClassRef *FindKind(const std::string &kind)
{
    Series::RegisterBasicSeries();
    const TTeeSeriesTypes &types = Chart::SeriesTypesList();
    for (int i = 0; i < types.Count(); ++i) {
        const TTeeSeriesType *t = types.GetSeriesType(i);
        if (t->SeriesClass && !t->FunctionClass && t->SeriesClass.Name() == kind)
            return &t->SeriesClass;
    }
    return nullptr;
}

} // namespace

std::vector<std::string> KindNames()
{
    Series::RegisterBasicSeries();
    std::vector<std::string> names;
    const TTeeSeriesTypes &types = Chart::SeriesTypesList();
    for (int i = 0; i < types.Count(); ++i) {
        const TTeeSeriesType *t = types.GetSeriesType(i);
        if (!t->SeriesClass || t->FunctionClass)
            continue;
        const std::string n = t->SeriesClass.Name();
        // Several entries can share one class. The linear search keeps the first place of each
        // name and so preserves the list order, which a sorted set would lose.
        if (std::find(names.begin(), names.end(), n) == names.end())
            names.push_back(n);
    }
    return names;
}

std::unique_ptr<TChart> Make(const std::string &kind, bool is3D)
{
    const TTeeClassRef *ref = FindKind(kind);
    if (!ref)
        throw std::invalid_argument("unknown series kind '" + kind + "'");
    auto chart = std::make_unique<TChart>(nullptr);
    chart->SetView3D(is3D);
    chart->Title()->Text()->SetText(kind);
    static const double values[2][5] = {{3, 5, 2, 6, 4}, {2, 4, 5, 3, 6}};
    static const char *labels[] = {"Cars", "Phones", "Tables", "Lamps", "Bikes"};
    for (int k = 0; k < 2; ++k) {
        TChartSeries *s = Chart::CreateNewSeries(chart.get(), chart.get(), *ref);
        // Circled kinds keep their own colouring and stop after the first series.
        const bool circled = dynamic_cast<TCircledSeries *>(s) != nullptr;
        if (!circled)
            s->SetSeriesColor(chart->PaletteColor(k));
        for (int i = 0; i < 5; ++i) {
            // Kinds whose values do not run along Y get the pair swapped: for k = 0 and i = 1 the
            // point is (1, 5) or (5, 1).
            if (s->YMandatory())
                s->AddPointXY(i, values[k][i], labels[i]);
            else
                s->AddPointXY(values[k][i], i, labels[i]);
        }
        s->Marks.SetVisible(true);
        if (circled)
            break;
    }
    return chart;
}

std::unique_ptr<TChart> MakeFromSamples(const std::string &kind, bool is3D)
{
    const TTeeClassRef *ref = FindKind(kind);
    if (!ref)
        throw std::invalid_argument("unknown series kind '" + kind + "'");
    // Must come before FillSampleValues: the generator is shared, so a second chart in the same
    // run would otherwise continue from where the first left off.
    SeedSampleValues(20261213u);
    auto chart = std::make_unique<TChart>(nullptr);
    chart->SetView3D(is3D);
    chart->Title()->Text()->SetText(kind);
    for (int k = 0; k < 2; ++k) {
        TChartSeries *s = Chart::CreateNewSeries(chart.get(), chart.get(), *ref);
        s->FillSampleValues();
        // marks as the kind shows them of itself: marks on every one of a surface's or a
        // candle's many points would cover what the kind draws
        if (dynamic_cast<TCircledSeries *>(s))
            break;
    }
    return chart;
}

void Render(TCustomAxisPanel &chart, TBitmap &picture)
{
    // The new bounds and the switched-off buffering stay on the chart after the call.
    chart.SetBounds(0, 0, picture.Width(), picture.Height());
    chart.SetBufferedDisplay(false);
    chart.DrawUnbuffered(&picture.Canvas(), TRect(0, 0, picture.Width(), picture.Height()));
}

void RenderPng(TCustomAxisPanel &chart, int width, int height, const std::string &fileName)
{
    TBitmap picture(width, height);
    Render(chart, picture);
    picture.SaveToPngFile(fileName);
}

} // namespace ChartSample
