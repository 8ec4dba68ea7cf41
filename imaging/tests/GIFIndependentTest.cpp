// The codec against ImageMagick's, an independent one: pictures it writes are decoded here
// pixel for pixel as it decodes them, and what we write it decodes as we do.
#include "imaging/GIFImage.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>

namespace {

using Bytes = GIFImage::TGIFBytes;

// Tests that need the tool fail with this message rather than being skipped, so a machine without
// it cannot pass unnoticed.
const char *const ToolMissing =
    "ImageMagick's convert is missing here; scripts/deps.sh installs it (package imagemagick)";

bool ToolPresent() { return std::system("convert -version >/dev/null 2>&1") == 0; }

// What a shell command prints; the command must succeed.
std::string RunTool(const std::string &command)
{
    // Only standard output is collected. A command that fails is reported as a test failure, but
    // whatever it printed is still returned and the calling test goes on.
    std::string out;
    FILE *p = popen(command.c_str(), "r");
    if (!p) {
        ADD_FAILURE() << "cannot run " << command;
        return out;
    }
    char buf[65536];
    // Appending with an explicit length keeps zero bytes, which raw RGBA output is full of.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << command;
    return out;
}

Bytes ReadAll(const std::string &path)
{
    // A file that cannot be opened gives an empty vector, not an error here.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string &path, const Bytes &bytes)
{
    // The stream is closed on return, so the whole file is on disk before a tool is started on it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// Every frame as the tool shows it (composed on the whole screen after the disposal of the
// frames before), RGBA bytes one frame after another.
std::string ToolFrames(const std::string &path) { return RunTool("convert '" + path + "' -coalesce rgba:-"); }

// Our composed frames against the tool's: the same pixels drawn, with the same colours.
void ExpectSameFrames(const TGIFImage &gif, const std::string &tool, const std::string &what)
{
    const std::size_t frameBytes = std::size_t(gif.Width()) * std::size_t(gif.Height()) * 4;
    ASSERT_GT(frameBytes, 0u) << what;
    // This check also keeps the pointer arithmetic below inside the tool's output. A failed ASSERT
    // leaves only this helper; the calling test continues.
    ASSERT_EQ(tool.size(), frameBytes * std::size_t(gif.Count())) << what << ": frames or screen size differ";
    for (int i = 0; i < gif.Count(); ++i) {
        const std::unique_ptr<TBitmap> ours = gif.RenderFrame(i);
        int differing = 0;
        std::string first;
        for (int y = 0; y < gif.Height(); ++y) {
            const std::uint8_t *row = ours->ScanLine(y);
            for (int x = 0; x < gif.Width(); ++x) {
                // On a 40x30 screen a frame takes 4800 bytes, so pixel (2,1) of frame 1 starts at
                // 4800 + (1 * 40 + 2) * 4 = 4968.
                const auto *t = reinterpret_cast<const std::uint8_t *>(tool.data()) + std::size_t(i) * frameBytes +
                                (std::size_t(y) * std::size_t(gif.Width()) + std::size_t(x)) * 4;
                const std::uint8_t *o = row + 4 * x;
                // Alpha counts only as drawn or not drawn, and the colour of a pixel that neither
                // side has drawn is ignored. Our rows hold blue, green, red, alpha while the tool
                // writes red first, hence the crossed indices.
                const bool drawn = o[3] != 0, toolDrawn = t[3] != 0;
                const bool same = drawn == toolDrawn && (!drawn || (o[2] == t[0] && o[1] == t[1] && o[0] == t[2]));
                // The counter is bumped only for a differing pixel, and its old value of 0 picks
                // the first one for the message; the rest are just counted.
                if (!same && differing++ == 0) {
                    std::ostringstream s;
                    s << "frame " << i << " (" << x << "," << y << "): ours " << int(o[2]) << "," << int(o[1]) << ","
                      << int(o[0]) << " a" << int(o[3]) << ", tool's " << int(t[0]) << "," << int(t[1]) << ","
                      << int(t[2]) << " a" << int(t[3]);
                    first = s.str();
                }
            }
        }
        EXPECT_EQ(differing, 0) << what << ": " << first;
    }
}

struct ToolCase {
    // Becomes part of the test's name, so it may hold only letters and digits.
    const char *name;
    // ImageMagick's arguments that make the picture (the output file follows them).
    const char *arguments;
    // The frames expected, and whether one of them must have its own colour table.
    int frames;
    // False makes no demand: the tool may still write local tables, and the test does not look.
    bool localTable;
};

// The arguments go to the shell as they stand, so parentheses are escaped and drawing commands
// quoted. Pictures made with plasma or noise carry a seed, so that a rerun asks for the same
// picture.
const ToolCase ToolCases[] = {
    {"Interlaced", "-seed 7 -size 41x29 plasma: -colors 200 -interlace GIF", 1, false},
    {"CodeSizeGrowsToTwelveBits", "-seed 3 -size 199x131 xc: +noise Random -colors 256", 1, false},
    {"TwoColours", "-size 17x9 pattern:checkerboard -colors 2", 1, false},
    {"OnePixel", "-size 1x1 xc:orange", 1, false},
    {"OneRow", "-size 333x1 gradient:red-blue -colors 64", 1, false},
    {"OneColumn", "-size 1x257 gradient:white-black", 1, false},
    {"Transparency", "-size 31x21 xc:none -fill red -draw 'circle 15,10 15,3' -fill blue -draw 'line 0,0 30,20'", 1,
     false},
    {"LocalColourTables",
     "-seed 5 \\( -size 23x19 plasma:red-yellow -colors 32 \\) \\( -size 23x19 plasma:blue-green -colors 16 \\) "
     "\\( -size 23x19 gradient:black-white -colors 128 \\)",
     3, true},
    {"EveryDisposal",
     "-dispose none -size 40x30 xc:yellow "
     "-dispose background -page +5+5 \\( -size 10x10 xc:red \\) "
     "-dispose previous -page +20+10 \\( -size 13x7 xc:none -fill blue -draw 'circle 6,3 6,0' \\) "
     "-dispose none -page +1+2 \\( -size 9x11 xc:lime \\) "
     "-dispose background -page +30+20 \\( -size 10x10 xc:none -fill navy -draw 'rectangle 2,2 7,7' \\) "
     "-dispose none -page +0+0 \\( -size 40x30 xc:none -fill purple -draw 'point 39,29' \\)",
     6, false},
};

class GIFAgainstTool : public testing::TestWithParam<ToolCase> {};

// The tool makes the file and also decodes it. Our decoder reads the same bytes, and the composed
// frames of both are compared, so disposal and transparency are covered as well as the pixel
// codes.
TEST_P(GIFAgainstTool, DecodedAsTheToolDecodesIt)
{
    if (!ToolPresent())
        FAIL() << ToolMissing;
    const ToolCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("in.gif").toStdString();
    RunTool(std::string("convert ") + c.arguments + " '" + path + "'");
    TGIFImage gif;
    const Bytes bytes = ReadAll(path);
    gif.LoadFromBytes(bytes.data(), bytes.size());
    ASSERT_EQ(gif.Count(), c.frames);
    if (c.localTable) {
        bool local = false;
        for (int i = 0; i < gif.Count(); ++i)
            local = local || gif.Images(i).ColorMap().Count() > 0;
        EXPECT_TRUE(local) << "the tool wrote no local colour table";
    }
    ExpectSameFrames(gif, ToolFrames(path), c.name);
}

INSTANTIATE_TEST_SUITE_P(ToolWritten, GIFAgainstTool, testing::ValuesIn(ToolCases),
                         [](const testing::TestParamInfo<ToolCase> &i) { return std::string(i.param.name); });

// Image data written the way some encoders do it: once the code table is full, codes go on at
// 12 bits with no clear code (the clear deferred), and, when clearAt is reached, a late clear.
Bytes DeferredClearPicture(int width, int height, const std::vector<std::uint8_t> &pixels, std::size_t clearAt)
{
    // 0xF7 announces a global table of 256 colours, which the loop below writes as 768 bytes.
    // Sizes go low byte first: a width of 300 is 44, 1. There must be at least one pixel, as the
    // coder starts from pixels[0].
    Bytes out = {'G', 'I', 'F', '8', '9', 'a', std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height),
                 std::uint8_t(height >> 8), 0xF7, 0, 0};
    for (int i = 0; i < 256; ++i)
        for (int c : {i, (i * 37) & 255, 255 - i})
            out.push_back(std::uint8_t(c));
    // One frame at 0,0 covering the screen, with no local table and no interlacing; the final 8 is
    // the minimum code size that opens the image data.
    for (int v : {0x2C, 0, 0, 0, 0, width & 255, width >> 8, height & 255, height >> 8, 0, 8})
        out.push_back(std::uint8_t(v));
    Bytes data;
    std::uint32_t acc = 0;
    // Codes 0 to 255 are single pixels, 256 clears and 257 ends, so the first string gets 258 and
    // codes start 9 bits wide.
    int bits = 0, size = 9, next = 258;
    // Packs codes low bits first. The opening 256 in 9 bits gives the byte 0 and leaves a single 1
    // bit pending, above which the next code is placed. At most 7 bits wait between calls, so a
    // 12-bit code always fits the accumulator.
    const auto put = [&](int code) {
        acc |= std::uint32_t(code) << bits;
        for (bits += size; bits >= 8; bits -= 8, acc >>= 8)
            data.push_back(std::uint8_t(acc));
    };
    // Maps a known string's code and the pixel after it to the code of the longer string.
    std::map<std::pair<int, int>, int> table;
    put(256);
    int prefix = pixels[0];
    bool cleared = false;
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const int k = pixels[i];
        if (auto it = table.find({prefix, k}); it != table.end()) {
            prefix = it->second;
            continue;
        }
        put(prefix);
        // A string is added only while there is a free code. Giving out 512 widens the following
        // codes to 10 bits, not giving out 511, because the decoder builds its table one string
        // behind. After 4095 the table stays frozen, yet its strings are still matched.
        if (next < 4096) {
            table[{prefix, k}] = next++;
            if (next - 1 == (1 << size) && size < 12)
                ++size;
        } else if (i >= clearAt && !cleared) {
            // The clear code has to go out at the old 12-bit width before the size drops to 9. The
            // string in prefix was already written above, so no code from the old table is used
            // after the clear.
            put(256);
            table.clear();
            next = 258;
            size = 9;
            cleared = true;
        }
        // The pixel that broke the match starts the next string; as a single pixel its code is its
        // own value, valid after a clear too.
        prefix = k;
    }
    put(prefix);
    put(257);
    // The last bits go out as one byte, padded with zeros at the top.
    if (bits > 0)
        data.push_back(std::uint8_t(acc));
    // A sub-block's length is one byte, so 600 bytes are split into 255, 255 and 90.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        out.push_back(std::uint8_t(n));
        out.insert(out.end(), data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + n));
    }
    out.push_back(0);
    out.push_back(';');
    return out;
}

TEST(GIFAgainstTool, DeferredClearCodes)
{
    if (!ToolPresent())
        FAIL() << ToolMissing;
    const int width = 173, height = 119;
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height));
    std::mt19937 random(17);
    // Random pixels seldom repeat a string, so the 4096 - 258 = 3838 free codes are used up early
    // in the 20587 pixels.
    for (std::uint8_t &p : pixels)
        p = std::uint8_t(random() % 256);
    struct Case {
        const char *name;
        std::size_t clearAt;
    } cases[] = {{"NeverCleared", pixels.size()}, {"ClearedLate", pixels.size() * 3 / 4}};
    // The index never reaches pixels.size(), so the first case has no late clear. The second may
    // clear from index 15440 on, long after the table is full.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string path = dir.filePath("deferred.gif").toStdString();
        const Bytes bytes = DeferredClearPicture(width, height, pixels, c.clearAt);
        WriteAll(path, bytes);
        TGIFImage gif;
        gif.LoadFromBytes(bytes.data(), bytes.size());
        ASSERT_EQ(gif.Count(), 1);
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), gif.Images(0).Data()));
        ExpectSameFrames(gif, ToolFrames(path), c.name);
    }
}

// A frame of random pixels over a palette of `colors` distinct colours.
TBitmap RandomIndexed(int width, int height, int colors, unsigned seed)
{
    // The palette has 256 entries whatever the colour count; those from `colors` on are black and
    // no pixel uses them. The blue byte 255 - i alone makes the used ones distinct. The
    // generator's sequence is fixed by the standard, so a seed gives the same frame everywhere.
    std::vector<TColor> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back(i < colors ? TColor((i * 97 % 256) | ((i * 53 % 256) << 8) | ((255 - i) << 16)) : TColor(0));
    TBitmap bmp(width, height, Graphics::pf8bit);
    bmp.SetPalette(palette);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bmp.ScanLine(y)[x] = std::uint8_t(random() % unsigned(colors));
    return bmp;
}

struct OwnCase {
    const char *name;
    TGIFEncoding encoding;
    bool interlaced;
    // The colour count must be 1 to 256: it divides the random numbers, and the pixels are bytes.
    int width, height, colors;
};

const OwnCase OwnCases[] = {
    {"LzwCodeSizeGrowsToTwelveBits", GIFImage::enLZW, false, 211, 97, 256},
    {"LzwInterlaced", GIFImage::enLZW, true, 37, 23, 64},
    {"LzwTwoColours", GIFImage::enLZW, false, 5, 3, 2},
    {"LzwOnePixel", GIFImage::enLZW, false, 1, 1, 1},
    {"RunLength", GIFImage::enRLE, false, 101, 43, 256},
    {"RunLengthInterlaced", GIFImage::enRLE, true, 9, 17, 16},
};

class GIFReadByTool : public testing::TestWithParam<OwnCase> {};

// The tool's decoding is checked twice: against our rendering of the picture still in memory, and
// against the source bitmap. The second would catch a colour or pixel changed when the bitmap was
// turned into a frame, which the first would find equal on both sides.
TEST_P(GIFReadByTool, ToolDecodesWhatWeWrote)
{
    if (!ToolPresent())
        FAIL() << ToolMissing;
    const OwnCase &c = GetParam();
    TGIFImage gif;
    gif.SetEncoding(c.encoding);
    const TBitmap source = RandomIndexed(c.width, c.height, c.colors, 11);
    TGIFSubImage &f = gif.Add(source);
    f.SetInterlaced(c.interlaced);
    // The screen gets exactly the frame's size, so the loop below can use the bitmap's own
    // coordinates to index the tool's output.
    gif.Header().SetWidth(c.width);
    gif.Header().SetHeight(c.height);
    QTemporaryDir dir;
    const std::string path = dir.filePath("ours.gif").toStdString();
    WriteAll(path, gif.SaveToBytes());
    // The tool gives back the colours of the source bitmap, as our own reader does.
    ExpectSameFrames(gif, ToolFrames(path), c.name);
    const std::string tool = ToolFrames(path);
    const std::vector<TColor> palette = source.Palette();
    int differing = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const std::uint32_t want = std::uint32_t(palette[source.ScanLine(y)[x]]);
            const auto *t = reinterpret_cast<const std::uint8_t *>(tool.data()) +
                            (std::size_t(y) * std::size_t(c.width) + std::size_t(x)) * 4;
            // Both sides are packed with red in the low byte, as TColor is. Alpha must be 255,
            // since every pixel of the frame is drawn.
            differing += (t[0] | (t[1] << 8) | (t[2] << 16)) != int(want) || t[3] != 255;
        }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(OurFiles, GIFReadByTool, testing::ValuesIn(OwnCases),
                         [](const testing::TestParamInfo<OwnCase> &i) { return std::string(i.param.name); });

// Frames of one save share the coder's string table: large frames of many colours (which
// clear it several times) between frames of a pixel or a few, each decoded by the tool.
TEST(GIFReadByTool, FramesLargeAndSmallInOneSave)
{
    if (!ToolPresent())
        FAIL() << ToolMissing;
    struct Frame {
        int width, height, colors;
    };
    // The first frame covers the 211x97 screen, so smaller ones are drawn over known pixels.
    const Frame frames[] = {{211, 97, 256}, {1, 1, 2}, {3, 2, 3}, {150, 90, 64}, {1, 1, 1}, {211, 97, 200}, {37, 23, 16}};
    TGIFImage gif;
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        TGIFSubImage &f = gif.Add(RandomIndexed(frames[i].width, frames[i].height, frames[i].colors, unsigned(40 + i)));
        // The frame takes ownership of the extension; the pointer it returns is used to fill it in
        // afterwards.
        auto *g = static_cast<TGIFGraphicControlExtension *>(
            f.AddExtension(std::make_unique<TGIFGraphicControlExtension>(&f)));
        // Disposal 1 leaves the frame in place, so an error in one frame also shows around the
        // smaller ones after it.
        g->SetDisposal(1);
    }
    gif.Header().SetWidth(211);
    gif.Header().SetHeight(97);
    QTemporaryDir dir;
    const std::string path = dir.filePath("sizes.gif").toStdString();
    WriteAll(path, gif.SaveToBytes());
    ExpectSameFrames(gif, ToolFrames(path), "frames large and small");
}

TEST(GIFReadByTool, AnimationFramesDelaysAndLoopCount)
{
    if (!ToolPresent())
        FAIL() << ToolMissing;
    TGIFImage gif;
    // Hundredths of a second, with both ends of the 16-bit field, 0 and 65535.
    const int delays[] = {7, 0, 250, 65535};
    for (int i = 0; i < 4; ++i) {
        // The first frame covers the screen: what no frame has drawn is a matter of taste.
        TGIFSubImage &f = gif.Add(RandomIndexed(i == 0 ? 20 : 12 + i, 8, 5 + i, unsigned(i)));
        // The later frames are 13, 14 and 15 wide, so they end at columns 14, 16 and 18, inside
        // the screen's 20.
        f.SetLeft(i);
        auto *g = static_cast<TGIFGraphicControlExtension *>(
            f.AddExtension(std::make_unique<TGIFGraphicControlExtension>(&f)));
        g->SetDelay(delays[i]);
        // Frame 2 is cleared after showing. It covers columns 2 to 15 and frame 3 covers 3 to 17,
        // so column 2 shows in the last frame whether the clearing was done.
        g->SetDisposal(i == 2 ? 2 : 1);
    }
    auto loop = std::make_unique<TGIFAppExtNSLoop>(&gif.Images(0));
    loop->Loops = 5;
    // The loop block goes in front of the graphic control extension added above, which keeps the
    // latter next to the image it applies to.
    gif.Images(0).Extensions().insert(gif.Images(0).Extensions().begin(), std::move(loop));
    gif.Header().SetWidth(20);
    gif.Header().SetHeight(8);
    QTemporaryDir dir;
    const std::string path = dir.filePath("anim.gif").toStdString();
    WriteAll(path, gif.SaveToBytes());
    EXPECT_EQ(RunTool("identify -format '%T,' '" + path + "'"), "7,0,250,65535,");
    // The tool counts the plays: the first and the five repeats.
    const std::string verbose = RunTool("identify -verbose '" + path + "'");
    EXPECT_NE(verbose.find("Iterations: 6"), std::string::npos) << verbose.substr(0, 400);
    ExpectSameFrames(gif, ToolFrames(path), "animation");
}

} // namespace
