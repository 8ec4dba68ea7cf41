// Cost of a video frame of a 400 x 300 chart: written uncompressed or as Motion JPEG,
// and read back as the player reads it.
#include "imaging/AviFile.h"
#include "platform/OffscreenApplication.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A drawing-like frame: smooth ramps, as a chart's gradients and flat areas are.
TBitmap ChartSizedFrame()
{
    TBitmap b(400, 300, Graphics::pf32bit);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            std::uint8_t *p = b.ScanLine(y) + 4 * x;
            p[0] = std::uint8_t(x / 2), p[1] = std::uint8_t(y), p[2] = std::uint8_t((x + y) / 3), p[3] = 0;
        }
    return b;
}

// Takes every byte and keeps none, so that only the writer is measured.
class TDiscard : public AviFile::TAviTarget {
public:
    bool Write(std::uint64_t, const void *, std::size_t Size) override
    {
        Bytes += Size;
        return true;
    }
    bool Truncate(std::uint64_t) override { return true; }
    std::uint64_t Bytes = 0;
};

AviFile::TAviStreamFormat Format(std::uint32_t Compression)
{
    AviFile::TAviStreamFormat f;
    f.Width = 400;
    f.Height = 300;
    f.Scale = 50;
    f.Rate = 1000;
    f.Compression = Compression;
    return f;
}

void BM_AviAddFrame(benchmark::State &state)
{
    OffscreenApplication::Ensure();
    const std::uint32_t compression = state.range(0) ? AviFile::MotionJpeg : 0;
    const TBitmap frame = ChartSizedFrame();
    auto target = std::make_unique<TDiscard>();
    TDiscard *bytes = target.get();
    AviFile::TAviWriter w(std::move(target), Format(compression));
    for (auto _ : state) {
        w.AddFrame(frame);
        if (w.FrameCount() >= AviFile::MaxFrames - 1)
            state.SkipWithError("too many frames");
    }
    state.counters["bytes/frame"] = double(bytes->Bytes) / double(std::max(1, w.FrameCount()));
    state.SetLabel(compression ? "Motion JPEG" : "uncompressed");
}
BENCHMARK(BM_AviAddFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AviReadFrame(benchmark::State &state)
{
    OffscreenApplication::Ensure();
    const std::uint32_t compression = state.range(0) ? AviFile::MotionJpeg : 0;
    AviFile::TMemoryTarget memory;
    {
        AviFile::TAviWriter w(std::make_unique<AviFile::TTargetRef>(memory), Format(compression));
        const TBitmap frame = ChartSizedFrame();
        for (int i = 0; i < 20; ++i)
            w.AddFrame(frame);
    }
    AviFile::TAviReader r;
    r.Open(memory.Bytes);
    TBitmap into;
    int i = 0;
    for (auto _ : state) {
        r.ReadFrame(i, into);
        i = (i + 1) % r.FrameCount();
    }
    state.SetLabel(compression ? "Motion JPEG" : "uncompressed");
}
BENCHMARK(BM_AviReadFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
