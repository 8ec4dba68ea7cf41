// Reading a stored chart of many series as "velmora-bench check-file --kind tee" reads it: a
// text form of 500 to 8000 line series without points, so that what grows with the number
// of series shows (the time per series should stay the same).
#include "fuzz/FileCheck.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

std::string ChartOfSeries(int Count)
{
    std::string text = "object TChart\n";
    for (int i = 1; i <= Count; ++i)
        text += "  object Series" + std::to_string(i) + ": TLineSeries\n  end\n";
    return text + "end\n";
}

void BM_ChartOfManySeriesLoad(benchmark::State &state)
{
    const int count = int(state.range(0));
    const std::string text = ChartOfSeries(count);
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(text.data());
    for (auto _ : state) {
        const FileCheck::TResult r = FileCheck::CheckBytes("tee", bytes, text.size());
        if (!r.Ok)
            state.SkipWithError(r.Text.c_str());
    }
    state.counters["series"] = count;
    state.counters["per_series"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChartOfManySeriesLoad)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
