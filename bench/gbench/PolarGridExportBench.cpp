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
           "\n    NumTracks = 4\n"
           // Sixteen cells, in four tracks of the first four sectors.
           "    Data = {\n"
           "      011000000000000000000000000000000000000000000000000000E03F000000\n"
           "      0000000000000000000000F03F1C863CFC47CDD1BF0000000000000000000000\n"
           "      00000000402ACC654CB93FE33F00000000000000000000000000000840EC8BD1\n"
           "      672BA4F13F000000000000F03F000000000000000000D2E9412074A93F000000\n"
           "      000000F03F000000000000F03FEEA5FFF9614FE7BF000000000000F03F000000\n"
           "      00000000402CA51142ED5BC33F000000000000F03F0000000000000840F8B4C1\n"
           "      D398DFE43F00000000000000400000000000000000B8D21A5CE189D43F000000\n"
           "      0000000040000000000000F03F67B321A06643DDBF0000000000000040000000\n"
           "      00000000400A6BE6F45309DB3F000000000000004000000000000008403281B0\n"
           "      7D478DED3F000000000000084000000000000000000CD79B79D18BD53F000000\n"
           "      0000000840000000000000F03F11AFA0827641DCBF0000000000000840000000\n"
           "      0000000040606F6712440BDC3F000000000000084000000000000008405D0371\n"
           "      8C3F0EEE3F}\n"
           "  end\nend\n";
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
