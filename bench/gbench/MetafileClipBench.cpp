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

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

class TEmf {
public:
    void Record(std::uint32_t type, std::initializer_list<std::int32_t> words)
    {
        Put(type);
        Put(std::uint32_t(8 + 4 * words.size()));
        for (const std::int32_t w : words)
            Put(std::uint32_t(w));
        ++records_;
    }
    // A POLYGON16 record of the points (x, y pairs).
    void Polygon(const std::vector<std::int16_t> &xy, int width, int height)
    {
        const std::size_t count = xy.size() / 2;
        Put(86);
        Put(std::uint32_t(28 + 4 * count));
        for (const std::int32_t b : {0, 0, width, height})
            Put(std::uint32_t(b));
        Put(std::uint32_t(count));
        for (const std::int16_t v : xy) {
            bytes_.push_back(std::uint8_t(std::uint16_t(v) & 0xFF));
            bytes_.push_back(std::uint8_t(std::uint16_t(v) >> 8));
        }
        ++records_;
    }
    std::string Finish(int width, int height)
    {
        Record(14, {0, 16, 20}); // EMR_EOF
        std::vector<std::uint8_t> head;
        const auto put = [&head](std::uint32_t v) {
            for (int k = 0; k < 4; ++k)
                head.push_back(std::uint8_t(v >> (8 * k)));
        };
        put(1);
        put(88);
        for (const std::int32_t b : {0, 0, width - 1, height - 1})
            put(std::uint32_t(b));
        // The frame in hundredths of a millimetre at 96 pixels an inch.
        for (const std::int32_t b : {0, 0, width * 2540 / 96, height * 2540 / 96})
            put(std::uint32_t(b));
        put(0x464D4520); // " EMF"
        put(0x10000);
        put(std::uint32_t(88 + bytes_.size()));
        put(records_ + 1);
        put(1); // handles, reserved
        put(0);
        put(0);
        put(0);
        for (const std::int32_t v : {960, 960, 254, 254})
            put(std::uint32_t(v));
        std::string file(head.begin(), head.end());
        file.append(bytes_.begin(), bytes_.end());
        return file;
    }

private:
    void Put(std::uint32_t v)
    {
        for (int k = 0; k < 4; ++k)
            bytes_.push_back(std::uint8_t(v >> (8 * k)));
    }
    std::vector<std::uint8_t> bytes_;
    std::uint32_t records_ = 0;
};

// The band runs from the top-left corner a pixel to the right for each pixel down, 40 wide;
// a triangle every 13 rows lies across its left edge.
std::string FiguresInTallClips(int rows)
{
    const int width = rows + 120, height = rows + 20;
    TEmf emf;
    emf.Record(59, {}); // BEGINPATH
    emf.Polygon({0, 0, 40, 0, std::int16_t(rows + 40), std::int16_t(rows), std::int16_t(rows), std::int16_t(rows)}, width,
                height);
    emf.Record(60, {});                       // ENDPATH
    emf.Record(67, {5});                      // SELECTCLIPPATH, RGN_COPY
    emf.Record(37, {std::int32_t(0x80000008)}); // the stock null pen
    emf.Record(39, {1, 0, 0x0000FF00, 0});   // a solid green brush
    emf.Record(37, {1});
    for (int y = 0; y + 60 < rows; y += 13) {
        emf.Record(33, {});                   // SAVEDC
        emf.Record(30, {0, 0, width, y + 60}); // INTERSECTCLIPRECT
        const auto v = [](int c) { return std::int16_t(c); };
        emf.Polygon({v(y - 5), v(y), v(y + 60), v(y + 7), v(y + 10), v(y + 50)}, width, height);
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
