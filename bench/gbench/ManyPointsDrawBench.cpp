// Drawing charts whose data hold far more than their pages can show: a 3D pie of a million
// slices, a flat pie of a hundred thousand slices with their marks, a calendar of a million
// points with their marks, a 3D point series of a million points falling on ten thousand
// places or each at a place of its own, the PDF page of a 3D point series of a thousand points
// stored 50 x 40 pixels, its PDF, EMF and WMF pages of thousands of points at 600 x 400, and
// a sample tag cloud of a million tags. Each should cost what the page shows, not what the
// data hold.
#include "chart/editor/TeeExport.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/Series.h"
#include "chart/series/TeeCalendar.h"
#include "chart/series/TeePoin3.h"
#include "chart/series/TeeTagCloud.h"
#include "platform/OffscreenApplication.h"
#include "platform/rtl/SysUtils.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

std::unique_ptr<TChart> PieChart(int Slices)
{
    auto chart = std::make_unique<TChart>(nullptr);
    chart->SetView3D(true);
    auto *pie = new TPieSeries(chart.get());
    pie->SetParentChart(chart.get());
    pie->Marks.SetVisible(false);
    for (int i = 0; i < Slices; ++i)
        pie->AddValue(1 + i % 997);
    return chart;
}

std::unique_ptr<TChart> PointChart(int Points, int Places)
{
    TeePoin3::Register();
    auto chart = std::make_unique<TChart>(nullptr);
    chart->SetView3D(true);
    auto *s = new TPoint3DSeries(chart.get());
    s->SetParentChart(chart.get());
    s->Marks.SetVisible(false);
    for (int i = 0; i < Points; ++i) {
        const int p = i % Places;
        s->AddXYZ(p % 100, (p / 100) % 100, (p * 37) % 100);
    }
    return chart;
}

// The sample chart of a kind in 3D with Count values in each series and no marks, as
// "velmora-bench chart sample --kind KIND --count COUNT --3d --no-marks" makes it: the
// view turned, so the series are clipped to the projected walls.
std::unique_ptr<TChart> SampleChart(const std::string &Kind, int Count)
{
    auto chart = ChartSample::MakeFromSamples(Kind, true);
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        chart->SeriesAt(i)->FillSampleValues(Count);
        chart->SeriesAt(i)->Marks.SetVisible(false);
    }
    return chart;
}

// Draws a chart on a picture of 600 x 400 pixels for each step.
void DrawEachStep(benchmark::State &state, TCustomAxisPanel &chart)
{
    TBitmap picture(600, 400);
    for (auto _ : state)
        ChartSample::Render(chart, picture);
}

void BM_Pie3DDraw(benchmark::State &state)
{
    OffscreenApplication::Ensure();
    const auto chart = PieChart(int(state.range(0)));
    DrawEachStep(state, *chart);
    state.counters["slices"] = double(state.range(0));
}
BENCHMARK(BM_Pie3DDraw)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The sample pie of N slices with its marks: each mark is moved out of the marks before it.
void BM_PieMarksDraw(benchmark::State &state)
{
    OffscreenApplication::Ensure();
    ChartSample::SeedSampleValues(1);
    const auto chart = ChartSample::MakeFromSamples("TPieSeries", false);
    for (int i = 0; i < chart->SeriesCount(); ++i)
        chart->SeriesAt(i)->FillSampleValues(int(state.range(0)));
    TBitmap picture(600, 400);
    for (auto _ : state)
        ChartSample::Render(*chart, picture);
    state.counters["slices"] = double(state.range(0));
}
BENCHMARK(BM_PieMarksDraw)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The sample pie of N slices without marks on a large picture: each slice costs the rows
// its own pixels lie in, not the whole pie's.
void BM_PieSlicesDraw(benchmark::State &state)
{
    OffscreenApplication::Ensure();
    ChartSample::SeedSampleValues(1);
    const auto chart = ChartSample::MakeFromSamples("TPieSeries", false);
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        chart->SeriesAt(i)->FillSampleValues(int(state.range(0)));
        chart->SeriesAt(i)->Marks.SetVisible(false);
    }
    TBitmap picture(2400, 1800);
    for (auto _ : state)
        ChartSample::Render(*chart, picture);
    state.counters["slices"] = double(state.range(0));
}
BENCHMARK(BM_PieSlicesDraw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A calendar of N points each with its mark, all standing over the month (only the marks on
// top show), drawn on a picture of 600 x 400 pixels for each step. Named: each mark shows its
// point's own name; else its value, of which there are a hundred and one.
void DrawMarkedCalendar(benchmark::State &state, bool Named)
{
    OffscreenApplication::Ensure();
    TeeCalendar::Register();
    TChart chart(nullptr);
    chart.SetView3D(false);
    chart.SetBounds(0, 0, 600, 400);
    auto *cal = chart.AddSeriesOfClass<TCalendarSeries>();
    cal->SetDate(SysUtils::EncodeDate(2026, 2, 15));
    for (int i = 0; i < int(state.range(0)); ++i)
        cal->AddValue((i * 37) % 101, Named ? "p" + std::to_string(i) : std::string());
    cal->Marks.SetVisible(true);
    TBitmap picture(600, 400);
    for (auto _ : state)
        ChartSample::Render(chart, picture);
    state.counters["points"] = double(state.range(0));
}

void BM_CalendarMarksDraw(benchmark::State &state) { DrawMarkedCalendar(state, true); }
BENCHMARK(BM_CalendarMarksDraw)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CalendarValueMarksDraw(benchmark::State &state) { DrawMarkedCalendar(state, false); }
BENCHMARK(BM_CalendarValueMarksDraw)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Point3DDraw(benchmark::State &state)
{
    OffscreenApplication::Ensure();
    const auto chart = PointChart(int(state.range(0)), int(state.range(1)));
    DrawEachStep(state, *chart);
    state.counters["points"] = double(state.range(0));
    state.counters["places"] = double(state.range(1));
}
BENCHMARK(BM_Point3DDraw)->Args({10000, 10000})->Args({1000000, 10000})->Unit(benchmark::kMillisecond)->Iterations(1);

// The sample's points each at a place of its own: nothing of one point's figures is drawn
// again by another, and each figure is a few small primitives on the picture.
void BM_Point3DRandomDraw(benchmark::State &state)
{
    OffscreenApplication::Ensure();
    TeePoin3::Register();
    const auto chart = SampleChart("TPoint3DSeries", int(state.range(0)));
    DrawEachStep(state, *chart);
    state.counters["points"] = double(state.range(0));
}
BENCHMARK(BM_Point3DRandomDraw)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Point3DPdf(benchmark::State &state)
{
    OffscreenApplication::Ensure();
    // the sample chart in 3D, as "velmora-bench chart sample --kind TPoint3DSeries --3d"
    // makes it: its view turned, so the series is clipped to the projected walls
    TeePoin3::Register();
    const auto chart = ChartSample::MakeFromSamples("TPoint3DSeries", true);
    for (int i = 0; i < chart->SeriesCount(); ++i)
        chart->SeriesAt(i)->FillSampleValues(int(state.range(0)));
    chart->SetBounds(0, 0, 50, 40);
    chart->SetBufferedDisplay(false);
    TPDFExportFormat pdf;
    pdf.Panel = chart.get();
    pdf.Width = 50;
    pdf.Height = 40;
    for (auto _ : state) {
        std::ostringstream out;
        pdf.WritePicture(out);
        state.counters["bytes"] = double(out.str().size());
    }
}
BENCHMARK(BM_Point3DPdf)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The sample 3D point chart of N points in each series exported at its own size of 600 x 400
// pixels, as "velmora-bench chart render" writes it: the series are clipped to the projected
// walls (a region of a row per pixel) and most markers lie under later ones. Format 0: PDF,
// 1: EMF, 2: WMF.
void BM_Point3DExport(benchmark::State &state)
{
    OffscreenApplication::Ensure();
    TeePoin3::Register();
    const auto chart = ChartSample::MakeFromSamples("TPoint3DSeries", true);
    for (int i = 0; i < chart->SeriesCount(); ++i)
        chart->SeriesAt(i)->FillSampleValues(int(state.range(0)));
    chart->SetBufferedDisplay(false);
    std::unique_ptr<TTeeExportFormat> format;
    if (state.range(1) == 0)
        format = std::make_unique<TPDFExportFormat>();
    else {
        auto emf = std::make_unique<TEMFExportFormat>();
        emf->SetEnhanced(state.range(1) == 1);
        format = std::move(emf);
    }
    format->Panel = chart.get();
    format->Width = 600;
    format->Height = 400;
    for (auto _ : state) {
        std::ostringstream out;
        format->WritePicture(out);
        state.counters["bytes"] = double(out.str().size());
    }
    state.counters["points"] = double(state.range(0));
}
BENCHMARK(BM_Point3DExport)
    ->ArgNames({"points", "format"})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({2000, 2})
    ->Args({8000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The sample tag cloud of many tags, as "velmora-bench chart sample --kind TTagCloudSeries
// --count N" makes and draws it: the tags made and sorted by label, then a page of them.
void BM_TagCloudSampleDraw(benchmark::State &state)
{
    OffscreenApplication::Ensure();
    TeeTagCloud::Register();
    TBitmap picture(600, 400);
    for (auto _ : state) {
        const auto chart = ChartSample::MakeFromSamples("TTagCloudSeries", false);
        for (int i = 0; i < chart->SeriesCount(); ++i)
            chart->SeriesAt(i)->FillSampleValues(int(state.range(0)));
        ChartSample::Render(*chart, picture);
    }
    state.counters["tags"] = double(state.range(0));
}
BENCHMARK(BM_TagCloudSampleDraw)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
