// Exporting a polar grid of many sectors as "velmora-bench check-file --kind tee-export" does:
// every picture format at the stored size, with the angle labels off and on. A grid of more
// sectors than its rim has pixels should cost in proportion to its pixels, not its sectors.
#include "fuzz/FileCheck.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

std::string PolarGrid(int Sectors, bool Labels)
{
    return "object TChart\n  Width = 400\n  Height = 250\n  View3D = False\n"
           "  object Series1: TPolarGridSeries\n    CircleLabels = " +
           std::string(Labels ? "True" : "False") + "\n    NumSectors = " + std::to_string(Sectors) +
           "\n    NumTracks = 4\n  end\nend\n";
}

void BM_PolarGridExport(benchmark::State &state)
{
    const int sectors = int(state.range(0));
    const bool labels = state.range(1) != 0;
    const std::string text = PolarGrid(sectors, labels);
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(text.data());
    for (auto _ : state) {
        const FileCheck::TResult r = FileCheck::CheckBytes("tee-export", bytes, text.size());
        if (!r.Ok)
            state.SkipWithError(r.Text.c_str());
    }
    state.counters["sectors"] = sectors;
    state.counters["labels"] = labels;
}
BENCHMARK(BM_PolarGridExport)
    ->Args({360, 0})
    ->Args({36000, 0})
    ->Args({3600, 1})
    ->Args({36000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
