// velmora-bench gif decode IN.gif OUTDIR: writes every frame as it shows on screen once the frames
// before it are disposed of (the whole logical screen, transparent parts in the picture's
// background colour) as OUTDIR/frame-NNN.bmp in 24 bits, and prints one line per frame with its
// delay.
// velmora-bench gif encode OUT.gif IN1.bmp [IN2.bmp ...] [--delay CS] [--loop N]: writes an
// animation of the bitmaps, their colours reduced as the picture class reduces them.
// Input that cannot be read gives one "error: ..." line and exit status 1.
#include "bench/cli/BenchCommand.h"

#include "imaging/GIFImage.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

constexpr const char *GifUsage = "decode IN.gif OUTDIR | encode OUT.gif IN1.bmp [IN2.bmp ...] [--delay CS] [--loop N]";

// Splits the arguments into the files named and the "--name value" options.
void SplitArguments(const std::vector<std::string> &args, std::vector<std::string> &files,
                    std::vector<std::string> &options)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) == 0) {
            options.push_back(args[i]);
            if (i + 1 < args.size())
                options.push_back(args[++i]);
        } else {
            files.push_back(args[i]);
        }
    }
}

std::vector<std::uint8_t> ReadFile(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        throw GIFException("cannot open '" + name + "'");
    return Streams::ReadRest(in);
}

// The composed frame (0xAARRGGBB pixels, alpha 0 where nothing was drawn) on the background colour.
TBitmap OnBackground(const TBitmap &composed, TColor background)
{
    const std::uint32_t bg = std::uint32_t(background);
    const std::uint8_t bgBlue = std::uint8_t(bg >> 16), bgGreen = std::uint8_t(bg >> 8), bgRed = std::uint8_t(bg);
    TBitmap out(composed.Width(), composed.Height(), Graphics::pf24bit);
    for (int y = 0; y < composed.Height(); ++y) {
        const std::uint8_t *src = composed.ScanLine(y);
        std::uint8_t *dst = out.ScanLine(y);
        for (int x = 0; x < composed.Width(); ++x) {
            const bool drawn = src[4 * x + 3] != 0;
            dst[3 * x] = drawn ? src[4 * x] : bgBlue;
            dst[3 * x + 1] = drawn ? src[4 * x + 1] : bgGreen;
            dst[3 * x + 2] = drawn ? src[4 * x + 2] : bgRed;
        }
    }
    return out;
}

int Decode(const std::vector<std::string> &files)
{
    if (files.size() != 2)
        throw std::invalid_argument(std::string("usage: gif ") + GifUsage);
    TGIFImage gif;
    const std::vector<std::uint8_t> bytes = ReadFile(files[0]);
    gif.LoadFromBytes(bytes.data(), bytes.size());
    if (gif.Count() == 0)
        throw GIFException("the picture has no frames");
    const std::filesystem::path dir(files[1]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir))
        throw GIFException("cannot make the folder '" + files[1] + "'");
    for (int i = 0; i < gif.Count(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%03d.bmp", i);
        OnBackground(*gif.RenderFrame(i), gif.BackgroundColor()).SaveToFile((dir / name).string());
        const TGIFGraphicControlExtension *g = gif.Images(i).GraphicControlExtension();
        std::printf("%s delay %d ms\n", name, (g ? g->Delay() : 0) * 10);
    }
    return 0;
}

int Encode(const std::vector<std::string> &files, const BenchCommand::Options &opt)
{
    if (files.size() < 2)
        throw std::invalid_argument(std::string("usage: gif ") + GifUsage);
    const long long delay = opt.Integer("delay", 0);
    if (delay < 0 || delay > 65535)
        throw std::invalid_argument("option --delay must be from 0 to 65535 hundredths of a second");
    const long long loops = opt.Integer("loop", 0);
    if (loops < 0 || loops > 65535)
        throw std::invalid_argument("option --loop must be from 0 (forever) to 65535");
    TGIFImage gif;
    int width = 0, height = 0;
    for (std::size_t i = 1; i < files.size(); ++i) {
        TBitmap bmp;
        try {
            bmp.LoadFromFile(files[i]);
        } catch (const std::exception &e) {
            throw GIFException("'" + files[i] + "': " + e.what());
        }
        if (bmp.Empty())
            throw GIFException("'" + files[i] + "' holds no picture");
        TGIFSubImage &f = gif.Add(bmp);
        width = std::max(width, f.Width());
        height = std::max(height, f.Height());
    }
    gif.Header().SetWidth(width);
    gif.Header().SetHeight(height);
    if (gif.Count() > 1 || opt.Has("loop")) {
        TGIFSubImage &first = gif.Images(0);
        auto loop = std::make_unique<TGIFAppExtNSLoop>(&first);
        loop->Loops = int(loops);
        first.Extensions().insert(first.Extensions().begin(), std::move(loop));
    }
    if (gif.Count() > 1 || opt.Has("delay"))
        for (int i = 0; i < gif.Count(); ++i) {
            TGIFSubImage &f = gif.Images(i);
            TGIFGraphicControlExtension *g = f.GraphicControlExtension();
            if (!g)
                g = static_cast<TGIFGraphicControlExtension *>(
                    f.AddExtension(std::make_unique<TGIFGraphicControlExtension>(&f)));
            g->SetDelay(int(delay));
            // Each frame covers the one before it whole.
            g->SetDisposal(1);
        }
    const GIFImage::TGIFBytes bytes = gif.SaveToBytes();
    std::ofstream out(files[0], std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out)
        throw GIFException("cannot write '" + files[0] + "'");
    std::printf("%s: %d frames, %dx%d, %zu bytes\n", files[0].c_str(), gif.Count(), width, height, bytes.size());
    return 0;
}

int Gif(const std::vector<std::string> &args)
{
    if (args.empty() || (args[0] != "decode" && args[0] != "encode"))
        throw std::invalid_argument(std::string("usage: gif ") + GifUsage);
    try {
        std::vector<std::string> files, options;
        SplitArguments(std::vector<std::string>(args.begin() + 1, args.end()), files, options);
        const BenchCommand::Options opt(options);
        return args[0] == "decode" ? Decode(files) : Encode(files, opt);
    } catch (const std::exception &e) {
        std::printf("error: %s\n", e.what());
        return 1;
    }
}

const BenchCommand::Register registerGif("gif", GifUsage, Gif);

} // namespace
