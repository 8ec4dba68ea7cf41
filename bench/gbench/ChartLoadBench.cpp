// Charts of many series as "velmora-bench check-file --kind tee" reads them (a text form of
// 500 to 20000 line series without points, read, drawn and checked; also saved, read back
// and saved again), and such a chart
// cleared of its series (also while the chart editor's list shows them) and freed, also with
// series groups: the time per series should stay the same whatever the number of series.
#include "chart/editor/TeeLisB.h"
#include "chart/editor/TeeStore.h"
#include "chart/engine/Series.h"
#include "fuzz/FileCheck.h"
#include "platform/OffscreenApplication.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

namespace {

std::string ChartOfSeries(int Count)
{
    std::string text = "object TChart\n";
    for (int i = 1; i <= Count; ++i)
        text += "  object Series" + std::to_string(i) + ": TLineSeries\n  end\n";
    return text + "end\n";
}

// The same with series groups: one of every series, and ten of every tenth series each.
std::string ChartOfGroupedSeries(int Count)
{
    const auto names = [&](int Step, int First) {
        std::string list;
        for (int i = First; i <= Count; i += Step)
            list += "\n        'Series" + std::to_string(i) + "'";
        return list;
    };
    std::string text = "object TChart\n  SeriesGroups = <";
    text += "\n    item\n      Name = 'All'\n      Series = (" + names(1, 1) + ")\n    end";
    for (int g = 1; g <= 10; ++g)
        text += "\n    item\n      Name = 'G" + std::to_string(g) + "'\n      Series = (" + names(10, g) + ")\n    end";
    text += ">\n";
    for (int i = 1; i <= Count; ++i)
        text += "  object Series" + std::to_string(i) + ": TLineSeries\n  end\n";
    return text + "end\n";
}

void PerSeries(benchmark::State &state, int count)
{
    state.counters["series"] = count;
    state.counters["per_series"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A chart of Text(count) read as the file check reads it.
void LoadChartOf(benchmark::State &state, std::string (*Text)(int))
{
    const int count = int(state.range(0));
    const std::string text = Text(count);
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(text.data());
    for (auto _ : state) {
        const FileCheck::TResult r = FileCheck::CheckBytes("tee", bytes, text.size());
        if (!r.Ok)
            state.SkipWithError(r.Text.c_str());
    }
    PerSeries(state, count);
}

void BM_ChartOfManySeriesLoad(benchmark::State &state) { LoadChartOf(state, ChartOfSeries); }
BENCHMARK(BM_ChartOfManySeriesLoad)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ChartOfManyGroupedSeriesLoad(benchmark::State &state) { LoadChartOf(state, ChartOfGroupedSeries); }
BENCHMARK(BM_ChartOfManyGroupedSeriesLoad)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A chart of Count series of one class, without points.
std::string ChartOfSeriesOf(const std::string &Class, int Count)
{
    std::string text = "object TChart\n";
    for (int i = 1; i <= Count; ++i)
        text += "  object Series" + std::to_string(i) + ": " + Class + "\n  end\n";
    return text + "end\n";
}

// Such a chart read, saved, read back and saved again (in the text form and in XML), as
// "check-file --round-trip" does it; for series of each kind (bars lay out together with
// the chart's other bars).
const char *const RoundTripKinds[] = {"TLineSeries", "TBarSeries", "THorizBarSeries", "TAreaSeries", "TPointSeries"};

void BM_ChartOfManySeriesRoundTrip(benchmark::State &state)
{
    const std::string kind = RoundTripKinds[state.range(0)];
    const int count = int(state.range(1));
    const std::string text = ChartOfSeriesOf(kind, count);
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(text.data());
    for (auto _ : state) {
        const FileCheck::TResult r = FileCheck::CheckBytes("tee", bytes, text.size(), FileCheck::TMode::RoundTrip);
        if (!r.Ok || !r.RoundTrip.empty())
            state.SkipWithError((r.Text + " " + r.RoundTrip).c_str());
    }
    state.SetLabel(kind);
    PerSeries(state, count);
}
BENCHMARK(BM_ChartOfManySeriesRoundTrip)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(RoundTripKinds)) - 1, 1), {500, 5000, 20000}})
    ->ArgNames({"kind", "series"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A chart read from the text form, made outside the timing.
std::unique_ptr<TChart> LoadedChart(const std::string &text)
{
    OffscreenApplication::Ensure();
    auto chart = std::make_unique<TChart>(nullptr);
    TMemoryStream in(std::vector<std::uint8_t>(text.begin(), text.end()));
    TeeStore::ReadChartStream(chart.get(), in);
    return chart;
}

// Closing a chart of many series: the chart and its series freed.
void BM_ChartOfManySeriesFree(benchmark::State &state)
{
    const int count = int(state.range(0));
    const std::string text = ChartOfSeries(count);
    for (auto _ : state) {
        state.PauseTiming();
        auto chart = LoadedChart(text);
        state.ResumeTiming();
        chart.reset();
    }
    PerSeries(state, count);
}
BENCHMARK(BM_ChartOfManySeriesFree)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Clearing a chart of Text(count), which stays. Watch makes, outside the timing, what
// watches the chart as it is cleared (or nothing), and checks what was read.
template <class TWatch>
void ClearChartOf(benchmark::State &state, std::string (*Text)(int), TWatch Watch)
{
    const int count = int(state.range(0));
    const std::string text = Text(count);
    for (auto _ : state) {
        state.PauseTiming();
        auto chart = LoadedChart(text);
        std::unique_ptr<TComponent> watcher = Watch(state, *chart, count);
        state.ResumeTiming();
        chart->FreeAllSeries();
        state.PauseTiming();
        watcher.reset();
        chart.reset();
        state.ResumeTiming();
    }
    PerSeries(state, count);
}

void BM_ChartOfManySeriesClear(benchmark::State &state)
{
    ClearChartOf(state, ChartOfSeries, [](benchmark::State &, TChart &, int) { return std::unique_ptr<TComponent>(); });
}
BENCHMARK(BM_ChartOfManySeriesClear)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same while the chart editor's list of series shows them: each row leaves as its series.
void BM_ChartOfManyListedSeriesClear(benchmark::State &state)
{
    ClearChartOf(state, ChartOfSeries, [](benchmark::State &s, TChart &chart, int count) {
        auto list = std::make_unique<TChartListBox>(nullptr);
        list->SetChart(&chart);
        if (list->Items().Count() != count)
            s.SkipWithError("the list does not show the series");
        return std::unique_ptr<TComponent>(std::move(list));
    });
}
BENCHMARK(BM_ChartOfManyListedSeriesClear)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Clearing a chart whose series are in groups: each series leaves the groups that list it.
void BM_ChartOfManyGroupedSeriesClear(benchmark::State &state)
{
    ClearChartOf(state, ChartOfGroupedSeries, [](benchmark::State &s, TChart &chart, int count) {
        if (chart.SeriesList().Groups()->Count() != 11 ||
            chart.SeriesList().Groups()->GetGroup(0)->Series.size() != std::size_t(count))
            s.SkipWithError("the groups were not read");
        return std::unique_ptr<TComponent>();
    });
}
BENCHMARK(BM_ChartOfManyGroupedSeriesClear)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

