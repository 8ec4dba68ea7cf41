// The AVI writer and reader: frames come back as written, ffmpeg (an independent reader)
// sees the same frames, sizes and rates, a refused write leaves a playable file of the
// frames before it, and damaged files are refused without changing the reader.
#include "imaging/AviFile.h"
#include "imaging/tests/AviProbe.h"
#include "platform/graphics/BmpCodec.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace {

using namespace AviFile;

// A 24-bit row of 40 pixels takes 120 bytes, a multiple of 4, so it needs no padding and a raw
// frame is 3600 bytes.
constexpr int W = 40, H = 30;

// Frame k: a gradient that differs in every pixel and every frame.
std::uint8_t R(int x, int, int k) { return std::uint8_t(x * 6 + k); }
// The tests go up to y = 29 and k = 5, which gives 232 + 15 = 247, so the value does not wrap.
std::uint8_t G(int, int y, int k) { return std::uint8_t(y * 8 + 3 * k); }
std::uint8_t B(int x, int y, int k) { return std::uint8_t(250 - x - y - 5 * k); }

TBitmap Gradient(int k, int w = W, int h = H)
{
    TBitmap b(w, h, Graphics::pf24bit);
    for (int y = 0; y < h; ++y) {
        std::uint8_t *p = b.ScanLine(y);
        for (int x = 0; x < w; ++x, p += 3)
            p[0] = B(x, y, k), p[1] = G(x, y, k), p[2] = R(x, y, k);
    }
    return b;
}

// Frame k for a lossy codec: four flat 16 × 16-aligned blocks of colours far apart.
TColor BlockColour(int x, int y, int k)
{
    // A TColor has red in its low byte, so the first entry is red and the third blue. In frame 2
    // the lower right block takes entry (1 + 2 + 2) % 6 = 5, black.
    static const TColor colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFFFF, 0x000000};
    return colours[((x >= 16 ? 1 : 0) + (y >= 16 ? 2 : 0) + k) % 6];
}

TBitmap Blocks(int k)
{
    TBitmap b(W, H, Graphics::pf24bit);
    for (int y = 0; y < H; ++y) {
        std::uint8_t *p = b.ScanLine(y);
        for (int x = 0; x < W; ++x, p += 3) {
            const TColor c = BlockColour(x, y, k);
            p[0] = std::uint8_t(c >> 16), p[1] = std::uint8_t(c >> 8), p[2] = std::uint8_t(c);
        }
    }
    return b;
}

// Rate divided by Scale is the frame rate: 1000 / 50 gives 20 frames a second, and a Scale of 40
// gives 25.
TAviStreamFormat Format(std::uint32_t Compression = 0, std::uint32_t Scale = 50)
{
    TAviStreamFormat f;
    f.Width = W;
    f.Height = H;
    f.Scale = Scale;
    f.Rate = 1000;
    f.Compression = Compression;
    f.Quality = 9000;
    return f;
}

// Compressed streams get the flat blocks, since a lossy codec would not return the gradient
// exactly. Finish has to run before the bytes are taken, or the file would be incomplete.
std::vector<std::uint8_t> Written(int Frames, std::uint32_t Compression = 0, std::uint32_t Scale = 50)
{
    TMemoryTarget bytes;
    TAviWriter w(std::make_unique<TTargetRef>(bytes), Format(Compression, Scale));
    for (int k = 0; k < Frames; ++k)
        w.AddFrame(Compression ? Blocks(k) : Gradient(k));
    w.Finish();
    return bytes.Bytes;
}

std::string SaveBytes(const QTemporaryDir &dir, const std::string &name, const std::vector<std::uint8_t> &b)
{
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    // The stream is a temporary, closed at the end of the statement, so the file is complete when
    // its path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
    return path;
}

int Near(std::uint8_t a, std::uint8_t b) { return std::abs(int(a) - int(b)); }

// A raw stream must return each byte unchanged. Wrong pixels are counted per frame, so a fault
// shows as one failure with a number and not as up to 1200 failures.
TEST(AviFile, UncompressedFramesReadBackExactly)
{
    TAviReader r;
    r.Open(Written(3));
    EXPECT_EQ(r.Info().Width, W);
    EXPECT_EQ(r.Info().Height, H);
    EXPECT_EQ(r.Info().Compression, 0u);
    EXPECT_EQ(r.Info().BitCount, 24);
    EXPECT_EQ(r.Info().Length, 3u);
    EXPECT_DOUBLE_EQ(r.Info().FramesPerSecond(), 20.0);
    ASSERT_EQ(r.FrameCount(), 3);
    for (int k = 0; k < 3; ++k) {
        TBitmap f;
        r.ReadFrame(k, f);
        ASSERT_EQ(f.Width(), W);
        ASSERT_EQ(f.Height(), H);
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const std::uint8_t *p = f.ScanLine(y) + 3 * x;
                wrong += p[0] != B(x, y, k) || p[1] != G(x, y, k) || p[2] != R(x, y, k);
            }
        EXPECT_EQ(wrong, 0) << "frame " << k;
    }
}

// JPEG is lossy, so a component may be off by up to 12. Neighbouring blocks differ by 255 in at
// least one component, so a swapped block or frame would still be noticed.
TEST(AviFile, MotionJpegFramesReadBackClose)
{
    TAviReader r;
    r.Open(Written(2, MotionJpeg));
    EXPECT_EQ(r.Info().Compression, MotionJpeg);
    ASSERT_EQ(r.FrameCount(), 2);
    for (int k = 0; k < 2; ++k) {
        TBitmap f;
        r.ReadFrame(k, f);
        // Block centres, away from the edges that the codec blurs.
        for (const auto &[x, y] : {std::pair{6, 6}, std::pair{30, 6}, std::pair{6, 24}, std::pair{30, 24}}) {
            const TColor c = BlockColour(x, y, k);
            const std::uint8_t *p = f.ScanLine(y) + 3 * x;
            EXPECT_LE(Near(p[2], std::uint8_t(c)), 12) << x << "," << y << " frame " << k;
            EXPECT_LE(Near(p[1], std::uint8_t(c >> 8)), 12) << x << "," << y << " frame " << k;
            EXPECT_LE(Near(p[0], std::uint8_t(c >> 16)), 12) << x << "," << y << " frame " << k;
        }
    }
}

// Stream quality runs to 10000 and is divided by 100, then kept within 1 to 100: 0 becomes 1 and
// 20000 becomes 100. A lower-case code has to give the same value as the upper-case one.
TEST(AviFile, QualityMapsOntoJpegQuality)
{
    EXPECT_EQ(JpegQuality(0), 1);
    EXPECT_EQ(JpegQuality(4000), 40);
    EXPECT_EQ(JpegQuality(8000), 80);
    EXPECT_EQ(JpegQuality(10000), 100);
    EXPECT_EQ(JpegQuality(20000), 100);
    EXPECT_EQ(FourCCOf("mjpg"), MotionJpeg);
    EXPECT_EQ(FourCCText(MotionJpeg), "MJPG");
    EXPECT_EQ(FourCCOf(""), 0u);
}

// Rate is the text expected from the probe, a reduced fraction such as 20/1 for 1000 / 50.
struct TProbeCase {
    const char *Name;
    std::uint32_t Compression;
    std::uint32_t Scale;
    const char *Codec;
    const char *Rate;
};

class AviFfprobe : public ::testing::TestWithParam<TProbeCase> {};

// Checks the writer against a program that shares no code with TAviReader, which would miss a
// mistake made alike in both. It is skipped where the tools are absent.
TEST_P(AviFfprobe, FfmpegReadsWhatWasWritten)
{
    if (!AviProbe::Present())
        GTEST_SKIP() << AviProbe::Missing();
    const TProbeCase &c = GetParam();
    QTemporaryDir dir;
    const std::string path = SaveBytes(dir, "probe.avi", Written(4, c.Compression, c.Scale));
    const AviProbe::TProbe p = AviProbe::Probe(path);
    ASSERT_TRUE(p.Ok) << p.Text;
    EXPECT_EQ(p.Codec, c.Codec);
    EXPECT_EQ(p.Width, W);
    EXPECT_EQ(p.Height, H);
    EXPECT_EQ(p.Rate, c.Rate);
    EXPECT_EQ(p.Frames, 4);
    const auto frames = AviProbe::DecodeRgb(path, W, H);
    ASSERT_EQ(frames.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        int worst = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Decoded frames are packed rows of red, green, blue, the reverse of the byte
                // order in a bitmap row.
                const std::uint8_t *p3 = frames[std::size_t(k)].data() + 3 * (y * W + x);
                if (c.Compression == 0) {
                    // Raw frames are compared at every pixel, and the limit below is 0.
                    worst = std::max({worst, Near(p3[0], R(x, y, k)), Near(p3[1], G(x, y, k)), Near(p3[2], B(x, y, k))});
                } else if ((x % 16) >= 4 && (x % 16) < 12 && (y % 16) >= 4 && (y % 16) < 12) {
                    // For JPEG just the inner 8 × 8 pixels of each 16 × 16 cell count, at offsets
                    // 4 to 11, clear of the blurred block edges.
                    const TColor col = BlockColour(x, y, k);
                    worst = std::max({worst, Near(p3[0], std::uint8_t(col)), Near(p3[1], std::uint8_t(col >> 8)),
                                      Near(p3[2], std::uint8_t(col >> 16))});
                }
            }
        EXPECT_LE(worst, c.Compression == 0 ? 0 : 12) << "frame " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, AviFfprobe,
                         ::testing::Values(TProbeCase{"Raw20fps", 0, 50, "rawvideo", "20/1"},
                                           TProbeCase{"Raw25fps", 0, 40, "rawvideo", "25/1"},
                                           TProbeCase{"MotionJpeg20fps", MotionJpeg, 50, "mjpeg", "20/1"}),
                         [](const ::testing::TestParamInfo<TProbeCase> &c) { return std::string(c.param.Name); });

// The second frame has half the size and another pixel format, and must come back as 40 × 30.
// Finish is not called: leaving the scope has to complete the file before the reader opens it.
TEST(AviFile, FrameOfAnotherSizeIsScaledToTheStream)
{
    TMemoryTarget bytes;
    {
        TAviWriter w(std::make_unique<TTargetRef>(bytes), Format());
        w.AddFrame(Gradient(0));
        // Half the size, in 32 bits: left half red, right half blue.
        TBitmap half(W / 2, H / 2, Graphics::pf32bit);
        for (int y = 0; y < H / 2; ++y)
            for (int x = 0; x < W / 2; ++x) {
                std::uint8_t *p = half.ScanLine(y) + 4 * x;
                p[0] = x < W / 4 ? 0 : 255, p[1] = 0, p[2] = x < W / 4 ? 255 : 0, p[3] = 0;
            }
        w.AddFrame(half);
    }
    TAviReader r;
    r.Open(bytes.Bytes);
    ASSERT_EQ(r.FrameCount(), 2);
    TBitmap f;
    r.ReadFrame(1, f);
    ASSERT_EQ(f.Width(), W);
    ASSERT_EQ(f.Height(), H);
    // The first, middle and last rows show that the height was stretched too; columns 2 and 37 lie
    // well away from the colour boundary at 20.
    for (int y : {0, H / 2, H - 1}) {
        EXPECT_EQ(f.ScanLine(y)[3 * 2 + 2], 255) << y;          // red at the left
        EXPECT_EQ(f.ScanLine(y)[3 * (W - 3)], 255) << y;        // blue at the right
        EXPECT_EQ(f.ScanLine(y)[3 * (W - 3) + 2], 0) << y;
    }
}

TEST(AviFile, RefusedWriteLeavesPlayableFileOfTheFramesBefore)
{
    const std::size_t frameBytes = 8 + BmpCodec::Stride(W, 24) * H;
    TMemoryTarget bytes;
    // Room for the headers and three frames and a half, as on a disk that fills up.
    bytes.Limit = 224 + 3 * frameBytes + frameBytes / 2;
    TAviWriter w(std::make_unique<TTargetRef>(bytes), Format());
    int added = 0;
    // No failure is needed for a missing exception: added would then reach 6 and the check for 3
    // would fail. The message counts frames from 1, so it names frame 4 when added is 3.
    try {
        for (; added < 6; ++added)
            w.AddFrame(Gradient(added));
    } catch (const EAviError &e) {
        EXPECT_NE(std::string(e.what()).find("Cannot write frame 4"), std::string::npos) << e.what();
    }
    EXPECT_EQ(added, 3);
    EXPECT_TRUE(w.Finished());
    // The refused write has already finished the file, so a further frame must be turned down and
    // not appended after the end.
    EXPECT_THROW(w.AddFrame(Gradient(0)), EAviError);
    TAviReader r;
    r.Open(bytes.Bytes);
    EXPECT_EQ(r.FrameCount(), 3);
    EXPECT_EQ(r.Info().Length, 3u);
    TBitmap last;
    r.ReadFrame(2, last);
    // Red of pixel (7, 5) in frame 2 is 42 + 2 = 44, which shows that the last frame kept is
    // intact.
    EXPECT_EQ(last.ScanLine(5)[3 * 7 + 2], R(7, 5, 2));
    if (AviProbe::Present()) {
        QTemporaryDir dir;
        const AviProbe::TProbe p = AviProbe::Probe(SaveBytes(dir, "cut.avi", bytes.Bytes));
        ASSERT_TRUE(p.Ok) << p.Text;
        EXPECT_EQ(p.Frames, 3);
    }
}

TEST(AviFile, NoFramesStillHasAVideoStream)
{
    const std::vector<std::uint8_t> bytes = Written(0);
    TAviReader r;
    r.Open(bytes);
    EXPECT_EQ(r.FrameCount(), 0);
    EXPECT_EQ(r.Info().Width, W);
    EXPECT_EQ(r.Info().Length, 0u);
    // The reader's checks come first, so they run even where the probe is missing.
    if (!AviProbe::Present())
        GTEST_SKIP() << AviProbe::Missing();
    QTemporaryDir dir;
    const AviProbe::TProbe p = AviProbe::Probe(SaveBytes(dir, "empty.avi", bytes));
    ASSERT_TRUE(p.Ok) << p.Text;
    EXPECT_EQ(p.Codec, "rawvideo");
    EXPECT_EQ(p.Width, W);
    EXPECT_EQ(p.Frames, 0);
}

TEST(AviFile, FileTargetAndFileReader)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("file.avi").toStdString();
    // Puts more than 20000 bytes at the path, while two frames take 7216 plus the headers, so the
    // target has to deal with a longer file that already exists.
    std::ofstream(path) << "an older file, longer than the video will be " << std::string(20000, 'x');
    {
        TAviWriter w(CreateFileTarget(path), Format());
        w.AddFrame(Gradient(0));
        w.AddFrame(Gradient(1));
    }
    TAviReader r;
    r.Open(path);
    EXPECT_EQ(r.FrameCount(), 2);
    TBitmap f;
    r.ReadFrame(1, f);
    EXPECT_EQ(f.ScanLine(29)[3 * 39 + 1], G(39, 29, 1));
    // Frame numbers start at 0, so 2 is the first one past the end.
    EXPECT_THROW(r.ReadFrame(2, f), SysUtils::ERangeError);
    EXPECT_THROW(CreateFileTarget(dir.filePath("no/such/folder/x.avi").toStdString()), SysUtils::EInOutError);
    EXPECT_THROW(r.Open(dir.filePath("missing.avi").toStdString()), SysUtils::EInOutError);
    // The failed Open must leave the earlier file in place.
    EXPECT_EQ(r.FrameCount(), 2);
}

// RIFF numbers are little-endian, so the lowest byte goes first. The four bytes from at must
// already exist in b.
void Set32(std::vector<std::uint8_t> &b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// A 'movi' list whose one frame sits Depth lists deep.
std::vector<std::uint8_t> NestedRecords(int Depth)
{
    std::vector<std::uint8_t> b = Written(0);
    // The headers end at byte 212, and the 12 bytes cut off with whatever follows are the old
    // 'movi' list header, which is built anew below.
    b.resize(224 - 12); // up to the 'movi' list
    std::vector<std::uint8_t> inner(8 + BmpCodec::Stride(W, 24) * H, 0);
    Set32(inner, 0, FourCC("00db"));
    Set32(inner, 4, std::uint32_t(inner.size() - 8));
    for (int d = 0; d < Depth; ++d) {
        std::vector<std::uint8_t> list(12);
        Set32(list, 0, FourCC("LIST"));
        // A list's size counts its 4-byte type and its content but not the 8 bytes of name and
        // size: around a frame of 3608 bytes it is 3612.
        Set32(list, 4, std::uint32_t(inner.size() + 4));
        Set32(list, 8, FourCC("rec "));
        list.insert(list.end(), inner.begin(), inner.end());
        inner = std::move(list);
    }
    std::vector<std::uint8_t> movi(12);
    Set32(movi, 0, FourCC("LIST"));
    Set32(movi, 4, std::uint32_t(inner.size() + 4));
    Set32(movi, 8, FourCC("movi"));
    b.insert(b.end(), movi.begin(), movi.end());
    b.insert(b.end(), inner.begin(), inner.end());
    // Has to come last, when the final length is known; the RIFF size leaves out its own 8-byte
    // header.
    Set32(b, 4, std::uint32_t(b.size() - 8));
    return b;
}

// Apply changes a good file in place, and Message is a part of the error text that the change must
// bring about.
struct TDamage {
    const char *Name;
    std::function<void(std::vector<std::uint8_t> &)> Apply;
    const char *Message;
};

class AviDamaged : public ::testing::TestWithParam<TDamage> {};

// The reader holds a good file when it is given the damaged one. Afterwards the count, the width
// and a pixel of frame 1 must still come from the good file, so Open may not replace its state
// before the new file has passed.
TEST_P(AviDamaged, IsRefusedAndTheReaderKeepsItsFile)
{
    TAviReader r;
    r.Open(Written(2));
    std::vector<std::uint8_t> b = Written(2);
    GetParam().Apply(b);
    try {
        r.Open(b);
        ADD_FAILURE() << "opened";
    } catch (const EAviError &e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().Message), std::string::npos) << e.what();
    }
    EXPECT_EQ(r.FrameCount(), 2);
    EXPECT_EQ(r.Info().Width, W);
    TBitmap f;
    r.ReadFrame(1, f);
    EXPECT_EQ(f.ScanLine(3)[3 * 4], B(4, 3, 1));
}

// The offsets rely on the writer's fixed header layout: stream header size at 104 and type at 108,
// width at 176, height at 180, bit count at 186, compression at 188, 'movi' size at 216 and first
// frame size at 228. A change of that layout means changing them here. The lowest height,
// 0x80000000, is the signed 32-bit value that has no positive counterpart, so it cannot be
// negated.
INSTANTIATE_TEST_SUITE_P(
    Files, AviDamaged,
    ::testing::Values(
        TDamage{"NotRiff", [](auto &b) { b[0] = 'X'; }, "Not an AVI file"},
        TDamage{"RiffPastTheEnd", [](auto &b) { Set32(b, 4, std::uint32_t(b.size())); }, "past the end of the file"},
        TDamage{"MoviPastItsList", [](auto &b) { Set32(b, 216, std::uint32_t(b.size())); }, "runs past the end"},
        TDamage{"FramePastMovi", [](auto &b) { Set32(b, 228, 0x7FFFFFF0); }, "runs past the end"},
        TDamage{"HugeWidth", [](auto &b) { Set32(b, 176, 1u << 20); }, "is not supported"},
        TDamage{"HugeArea", [](auto &b) { Set32(b, 176, 16384), Set32(b, 180, 16384); }, "is not supported"},
        TDamage{"NegativeWidth", [](auto &b) { Set32(b, 176, 0xFFFFFFF0u); }, "is not supported"},
        TDamage{"LowestHeight", [](auto &b) { Set32(b, 180, 0x80000000u); }, "is not supported"},
        TDamage{"OtherCompression", [](auto &b) { Set32(b, 188, FourCC("H264")); }, "H264 is not supported"},
        TDamage{"EightBits", [](auto &b) { b[186] = 8; }, "8 bits is not supported"},
        TDamage{"AudioOnly", [](auto &b) { Set32(b, 108, FourCC("auds")); }, "no video stream"},
        TDamage{"ShortStreamHeader", [](auto &b) { Set32(b, 104, 8); }, "too short"},
        TDamage{"ListsTooDeep", [](auto &b) { b = NestedRecords(MaxListDepth + 2); }, "nested too deeply"}),
    [](const ::testing::TestParamInfo<TDamage> &c) { return std::string(c.param.Name); });

// Counterpart of ListsTooDeep: the bound must not turn away files that stay within it, and the
// frame must be found through the nested lists.
TEST(AviFile, NestedRecordsWithinTheBoundAreRead)
{
    TAviReader r;
    r.Open(NestedRecords(MaxListDepth - 1));
    EXPECT_EQ(r.FrameCount(), 1);
}

// Tries every length from 0 to one byte short of the whole. An exception other than EAviError is
// not caught and fails the test as well.
TEST(AviFile, EveryCutShortFileIsRefused)
{
    const std::vector<std::uint8_t> whole = Written(2, MotionJpeg);
    int opened = 0;
    for (std::size_t n = 0; n < whole.size(); ++n) {
        TAviReader r;
        try {
            r.Open(std::vector<std::uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(n)));
            ++opened;
        } catch (const EAviError &) {
        }
    }
    EXPECT_EQ(opened, 0);
}

TEST(AviFile, DamagedMotionJpegFrameIsAnErrorOfThatFrame)
{
    std::vector<std::uint8_t> b = Written(2, MotionJpeg);
    // The first frame's JPEG data after its start marker.
    for (std::size_t i = 224 + 8 + 2; i < 224 + 8 + 200; ++i)
        b[i] = 0x5A;
    TAviReader r;
    r.Open(b);
    TBitmap f;
    EXPECT_THROW(r.ReadFrame(0, f), EAviError);
    // Reuses the bitmap of the failed read, which must not hinder the next frame.
    EXPECT_NO_THROW(r.ReadFrame(1, f));
    EXPECT_EQ(f.Width(), W);
}

} // namespace

namespace {

// The JPEG data still says 40 × 30 while the stream header says 20 × 30. Open accepts the file,
// and reading the frame must compare the two sizes and leave the bitmap empty.
TEST(AviFile, MotionJpegFrameOfAnotherSizeIsRefusedUndecoded)
{
    std::vector<std::uint8_t> b = Written(1, AviFile::MotionJpeg);
    Set32(b, 176, W / 2); // the stream now says 20 pixels wide
    AviFile::TAviReader r;
    r.Open(b);
    TBitmap f;
    try {
        r.ReadFrame(0, f);
        ADD_FAILURE() << "read";
    } catch (const EAviError &e) {
        EXPECT_NE(std::string(e.what()).find("40 x 30 pixels in a video of 20 x 30"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(f.Empty());
}

} // namespace
