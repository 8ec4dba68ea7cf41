// Opening the chart editor over a stored chart and looking at everything in it, as
// "velmora-bench check-file --kind tee-editor" does: every page and every tab under it in the
// normal mode, every node of the tree in the tree mode (or, for a file with a freeing
// trailer, parts of the chart freed while the editor shows them). What a user waits for
// when opening the editor and going through its pages.
#include "fuzz/FileCheck.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const char *const kInputs[] = {
    "line-marks-callout-made-by-looking",
    "pie-grouped-slices-legend-made-by-looking",
    "empty-chart-editor-closed-in-tree-mode",
    "series-freed-under-the-series-page",
    // a chart of one circular gauge: its hand, centre, frame and ranges each a shape with
    // pages of its own
    "circular-gauge-of-value-50",
    // the same at values and bounds of 1E308: the pages cost what they show, not the value
    "circular-gauge-value-and-bounds-of-1E308",
};

void BM_ChartEditorLooksAtEverything(benchmark::State &state)
{
    const std::string name = kInputs[state.range(0)];
    const std::string file = std::string(VELMORA_SOURCE_ROOT) + "/fuzz/corpus/tee-editor/" + name;
    state.SetLabel(name);
    for (auto _ : state) {
        const FileCheck::TResult r = FileCheck::CheckFile("tee-editor", file);
        if (!r.Ok)
            state.SkipWithError(r.Text.c_str());
    }
}
BENCHMARK(BM_ChartEditorLooksAtEverything)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
