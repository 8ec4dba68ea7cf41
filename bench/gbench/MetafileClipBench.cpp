// Metafiles whose figures lie in clips of thousands of pixel rows, as "velmora-bench
// check-file --kind metafile" takes them: a slanted band made the clip path, and a figure
// every few rows, each in a clip of its own cut from the band by a rectangle reaching down to
// it (so each clip is as many rows high as the figure is far down). Read and played; read,
// played, saved, read back and saved again; and the steps alone: reading, playing and saving.
// The time per figure should stay about the same whatever the height, and grow with the rows
// of a clip only for a save, which holds each figure's clip.
#include "fuzz/FileCheck.h"
#include "platform/OffscreenApplication.h"
#include "platform/graphics/Graphics.h"
#include "platform/tests/EmfWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

using EmfWriter::TEmf;

// The band runs from the top-left corner a pixel to the right for each pixel down, 40 wide;
// a triangle every 13 rows lies across its left edge.
std::string FiguresInTallClips(int rows)
{
    const int width = rows + 120, height = rows + 20;
    TEmf emf;
    emf.Record(59, {}); // BEGINPATH
    emf.Polygon({0, 0, 40, 0, rows + 40, rows, rows, rows}, width, height);
    emf.Record(60, {});                       // ENDPATH
    emf.Record(67, {5});                      // SELECTCLIPPATH, RGN_COPY
    emf.Record(37, {std::int32_t(0x80000008)}); // the stock null pen
    emf.Record(39, {1, 0, 0x0000FF00, 0});   // a solid green brush
    emf.Record(37, {1});
    for (int y = 0; y + 60 < rows; y += 13) {
        emf.Record(33, {});                   // SAVEDC
        emf.Record(30, {0, 0, width, y + 60}); // INTERSECTCLIPRECT
        emf.Polygon({y - 5, y, y + 60, y + 7, y + 10, y + 50}, width, height);
        emf.Record(34, {-1}); // RESTOREDC
    }
    return emf.Finish(width, height);
}

const std::uint8_t *Bytes(const std::string &s) { return reinterpret_cast<const std::uint8_t *>(s.data()); }

void PerFigure(benchmark::State &state, int rows)
{
    const int figures = (rows - 60 + 12) / 13;
    state.counters["figures"] = figures;
    state.counters["per_figure"] =
        benchmark::Counter(double(figures), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MetafileInTallClipsCheck(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const std::string file = FiguresInTallClips(rows);
    for (auto _ : state) {
        const FileCheck::TResult r = FileCheck::CheckBytes("metafile", Bytes(file), file.size());
        if (!r.Ok)
            state.SkipWithError(r.Text.c_str());
    }
    PerFigure(state, rows);
}
BENCHMARK(BM_MetafileInTallClipsCheck)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MetafileInTallClipsRoundTrip(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const std::string file = FiguresInTallClips(rows);
    for (auto _ : state) {
        const FileCheck::TResult r = FileCheck::CheckBytes("metafile", Bytes(file), file.size(), FileCheck::TMode::RoundTrip);
        if (!r.Ok || !r.RoundTrip.empty())
            state.SkipWithError((r.Text + " " + r.RoundTrip).c_str());
    }
    PerFigure(state, rows);
}
BENCHMARK(BM_MetafileInTallClipsRoundTrip)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);

TMetafile Read(const std::string &file)
{
    TMetafile m;
    std::istringstream in(file);
    m.LoadFromStream(in);
    return m;
}

std::string Saved(const TMetafile &m)
{
    std::ostringstream out;
    m.SaveToStream(out);
    return out.str();
}

// The file as written and its save, which holds each figure's clip as a path of its own.
std::string Form(int rows, bool saved)
{
    OffscreenApplication::Ensure();
    const std::string file = FiguresInTallClips(rows);
    return saved ? Saved(Read(file)) : file;
}

void BM_MetafileInTallClipsRead(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const std::string file = Form(rows, state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Read(file).Width());
    PerFigure(state, rows);
}

void BM_MetafileInTallClipsPlay(benchmark::State &state)
{
    const int rows = int(state.range(0));
    TMetafile m = Read(Form(rows, state.range(1) != 0));
    TBitmap target(320, 240);
    for (auto _ : state)
        m.Draw(target.Canvas(), TRect(0, 0, 320, 240));
    PerFigure(state, rows);
}

void BM_MetafileInTallClipsSave(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const TMetafile m = Read(Form(rows, state.range(1) != 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(Saved(m).size());
    PerFigure(state, rows);
}

// Rows, and whether the file is the save of the one written.
void Steps(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"rows", "saved"})->Unit(benchmark::kMillisecond)->Iterations(1);
    for (const int rows : {1000, 4000})
        for (const int saved : {0, 1})
            b->Args({rows, saved});
}
BENCHMARK(BM_MetafileInTallClipsRead)->Apply(Steps);
BENCHMARK(BM_MetafileInTallClipsPlay)->Apply(Steps);
BENCHMARK(BM_MetafileInTallClipsSave)->Apply(Steps);

} // namespace
