#include "imaging/GIFImage.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes B(std::initializer_list<int> v)
{
    Bytes out;
    for (int x : v)
        out.push_back(std::uint8_t(x));
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Logical screen w x h with a 2-colour global table (white, black).
Bytes Header(int w, int h, const char *sig = "GIF89a")
{
    Bytes out(sig, sig + 6);
    return Cat({out, B({w & 255, w >> 8, h & 255, h >> 8, 0x80, 0, 0, 255, 255, 255, 0, 0, 0})});
}

Bytes Descriptor(int w, int h, int packed = 0)
{
    return B({0x2C, 0, 0, 0, 0, w & 255, w >> 8, h & 255, h >> 8, packed});
}

struct Notices {
    std::vector<std::string> list;
    void Attach(TGIFImage &gif)
    {
        gif.OnNotice = [this](const void *, int severity, const std::string &m) {
            EXPECT_EQ(severity, 1);
            list.push_back(m);
        };
    }
    bool Has(const std::string &m) const { return std::find(list.begin(), list.end(), m) != list.end(); }
};

// The well-known 1 x 1 transparent picture: min code size 2, codes clear (4),
// 0, end (5) packed LSB first into 0x44 0x01.
const Bytes OnePixel = Cat({Header(1, 1), B({0x21, 0xF9, 4, 1, 0, 0, 0, 0}), Descriptor(1, 1),
                            B({2, 2, 0x44, 0x01, 0, 0x3B})});

TEST(GIFDecode, TinyTransparentPicture)
{
    TGIFImage gif;
    gif.LoadFromBytes(OnePixel.data(), OnePixel.size());
    ASSERT_EQ(gif.Count(), 1);
    EXPECT_EQ(gif.Width(), 1);
    EXPECT_TRUE(gif.Images(0).Transparent());
    EXPECT_EQ(gif.Images(0).Data()[0], 0);
    ASSERT_NE(gif.Images(0).GraphicControlExtension(), nullptr);
    EXPECT_EQ(gif.Images(0).GraphicControlExtension()->TransparentColorIndex(), 0);
    EXPECT_EQ(gif.Images(0).EffectiveColorMap().EntryColor(0), TColor(0xFFFFFF));
}

// Hand-packed code streams (min code size 2, 3-bit codes) on a 3 x 1 frame.
TEST(GIFDecode, HandMadeCodeStreams)
{
    struct Case {
        const char *name;
        Bytes data;
        std::vector<int> pixels;
    } cases[] = {
        // clear, 1, 6 (the code being defined: 1 1), end = 4 | 1<<3 | 6<<6 | 5<<9 = 0x0B8C
        {"code defined by itself", B({2, 2, 0x8C, 0x0B, 0}), {1, 1, 1}},
        // clear, 2, 0, 3, end = 4 | 2<<3 | 0<<6 | 3<<9 | 5<<12 = 0x5614
        {"literals", B({2, 2, 0x14, 0x56, 0}), {2, 0, 3}},
        // clear, 3, clear, 1, 2, end: a clear in the middle restarts the table
        // 4 | 3<<3 | 4<<6 | 1<<9 | 2<<12 | 5<<15 = 0x2A31C
        {"clear in the middle", B({2, 3, 0x1C, 0xA3, 0x02, 0}), {3, 1, 2}},
        // data stops after the first pixel: the rest keeps 0
        {"short data", B({2, 1, 0x0C, 0}), {1, 0, 0}},
        // a minimum code size of 9 is taken as 8 (9-bit codes): clear 256, 7, 8, 9, end 257
        {"code size 9", Cat({B({9, 6}), B({0x00, 0x0F, 0x20, 0x48, 0x10, 0x10}), B({0})}), {7, 8, 9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = Cat({Header(3, 1), Descriptor(3, 1), c.data, B({0x3B})});
        TGIFImage gif;
        Notices n;
        n.Attach(gif);
        gif.LoadFromBytes(file.data(), file.size());
        ASSERT_EQ(gif.Count(), 1);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(gif.Images(0).Data()[x], c.pixels[std::size_t(x)]) << x;
        EXPECT_FALSE(n.Has("Invalid Image trailer"));
    }
}

TEST(GIFDecode, ShortTransparentFrameKeepsTheTransparentIndexAndTheNextFrameLoads)
{
    // Frame 1 (2 x 1) ends after one pixel; an end code in frame 2 comes
    // before the end of its sub-block, whose rest must be skipped.
    const Bytes file = Cat({Header(2, 1), B({0x21, 0xF9, 4, 1, 0, 0, 1, 0}), Descriptor(2, 1),
                            B({2, 1, 0x04 | (0 << 3), 0}), Descriptor(2, 1),
                            // clear, 1, 1, end, then junk codes in the same block
                            B({2, 3, 0x4C, 0x0A, 0xFF, 0}), B({0x3B})});
    TGIFImage gif;
    gif.LoadFromBytes(file.data(), file.size());
    ASSERT_EQ(gif.Count(), 2);
    EXPECT_EQ(gif.Images(0).Data()[0], 0);
    EXPECT_EQ(gif.Images(0).Data()[1], 1); // the transparent index
    EXPECT_EQ(gif.Images(1).Data()[0], 1);
    EXPECT_EQ(gif.Images(1).Data()[1], 1);
}

TEST(GIFDecode, InterlacedSingleRowAndTwelveBitCodes)
{
    // One colour, 200 x 100: the LZW coder walks to 12-bit codes and clears.
    TGIFImage gif;
    TGIFSubImage &f = gif.Add();
    f.ColorMap().Append(TColor(0x123456));
    f.ColorMap().Append(TColor(0));
    f.SetBounds(0, 0, 200, 100);
    const Bytes bytes = gif.SaveToBytes();
    TGIFImage back;
    back.LoadFromBytes(bytes.data(), bytes.size());
    for (int i = 0; i < 200 * 100; ++i)
        ASSERT_EQ(back.Images(0).Data()[i], 0);

    TGIFImage row;
    TGIFSubImage &r = row.Add();
    r.ColorMap().Append(TColor(1));
    r.ColorMap().Append(TColor(2));
    r.SetBounds(0, 0, 5, 1);
    r.SetInterlaced(true);
    for (int x = 0; x < 5; ++x)
        r.Pixel(x, 0) = std::uint8_t(x % 2);
    const Bytes rb = row.SaveToBytes();
    TGIFImage rback;
    rback.LoadFromBytes(rb.data(), rb.size());
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(rback.Images(0).Data()[x], x % 2);
}

TEST(GIFDecode, BadFilesFailWithAClearError)
{
    const Bytes frame = Cat({Descriptor(1, 1), B({2, 2, 0x44, 0x01, 0})});
    const Bytes header = Header(1, 1);
    struct Case {
        const char *name;
        Bytes data;
        const char *message;
    } cases[] = {
        {"empty", {}, "Invalid GIF signature"},
        {"not a GIF", B({'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8}), "Invalid GIF signature"},
        {"five bytes before the signature", Cat({B({0, 0, 0, 0, 0}), OnePixel}), "Invalid GIF signature"},
        {"no screen descriptor", B({'G', 'I', 'F', '8', '9', 'a', 1, 0}), "Premature end of data"},
        {"short global table", Bytes(header.begin(), header.end() - 3), "Premature end of data"},
        {"short image descriptor", Cat({Header(1, 1), B({0x2C, 0, 0})}), "Premature end of data"},
        {"short local table", Cat({Header(1, 1), Descriptor(1, 1, 0x81), B({1, 2, 3})}), "Premature end of data"},
        {"unknown extension", Cat({Header(1, 1), B({0x21, 0x55, 0}), frame}), "Unknown extension type"},
        {"short plain text", Cat({Header(1, 1), B({0x21, 0x01, 12, 0, 0})}), "Premature end of data"},
        {"short comment block", Cat({Header(1, 1), B({0x21, 0xFE, 10, 'a', 'b'})}), "Premature end of data"},
        {"application block size 5", Cat({Header(1, 1), B({0x21, 0xFF, 5, 1, 2, 3, 4, 5, 0})}),
         "Unsupported Application Extension block size"},
        {"looping sub-block too short",
         Cat({Header(1, 1), B({0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 2, 1, 0, 0})}),
         "Invalid GIF data"},
        {"huge frame", Cat({Header(1, 1), Descriptor(65535, 65535), B({2, 0, 0x3B})}), "Image is too large"},
        // clear, 0, then 7 twice past the table: the second makes entry 7 its own prefix,
        // which the 4-bit 7 after it walks = 4 | 0<<3 | 7<<6 | 7<<9 | 7<<12 = 0x7FC4
        {"table entry leading to itself", Cat({Header(4, 4), Descriptor(4, 4), B({2, 2, 0xC4, 0x7F, 0, 0x3B})}),
         "Circular decoder table entry"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGIFImage gif;
        try {
            gif.LoadFromBytes(c.data.data(), c.data.size());
            ADD_FAILURE() << "loaded";
        } catch (const GIFException &e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(gif.Count(), 0);
    }
}

TEST(GIFDecode, ToleratedDamageGivesNotices)
{
    const Bytes frame = Cat({Descriptor(1, 1), B({2, 2, 0x44, 0x01, 0})});
    struct Case {
        const char *name;
        Bytes data;
        int frames;
        const char *notice; // null: none expected
    } cases[] = {
        {"four bytes before the signature", Cat({B({1, 2, 3, 4}), OnePixel}), 1, nullptr},
        {"lower-case signature, odd version", Cat({Header(1, 1, "gifXYZ"), frame, B({0x3B})}), 1, nullptr},
        {"zeros between blocks", Cat({Header(1, 1), B({0, 0}), frame, B({0, 0}), frame, B({0x3B})}), 2, nullptr},
        {"unknown block ends the list", Cat({Header(1, 1), frame, B({0x77}), frame}), 1, "Unknown GIF block type"},
        {"no trailer", Cat({Header(1, 1), frame}), 1, nullptr},
        {"zero width takes the screen size", Cat({Header(1, 1), Descriptor(0, 0), B({2, 2, 0x44, 0x01, 0, 0x3B})}), 1,
         "Image exceeds Logical Screen size"},
        {"short graphic control body", Cat({Header(1, 1), B({0x21, 0xF9, 4, 0})}), 1, "Premature end of data"},
        {"sub-block longer than the file", Cat({Header(1, 1), Descriptor(1, 1), B({2, 9, 0x44})}), 1,
         "Premature end of data"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGIFImage gif;
        Notices n;
        n.Attach(gif);
        gif.LoadFromBytes(c.data.data(), c.data.size());
        EXPECT_EQ(gif.Count(), c.frames);
        if (c.notice) {
            EXPECT_TRUE(n.Has(c.notice)) << c.notice;
        }
    }
}

TEST(GIFDecode, DamagedCopiesOfAValidFileNeverReadOutOfBounds)
{
    TGIFImage gif;
    TGIFSubImage &f = gif.Add();
    for (int i = 0; i < 16; ++i)
        f.ColorMap().Append(TColor(i * 0x111111));
    f.SetBounds(0, 0, 12, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x)
            f.Pixel(x, y) = std::uint8_t((x * y + x) % 16);
    auto *g = static_cast<TGIFGraphicControlExtension *>(f.AddExtension(std::make_unique<TGIFGraphicControlExtension>(&f)));
    g->SetTransparent(true);
    const Bytes good = gif.SaveToBytes();
    // Every truncation and a deterministic set of byte changes: each copy
    // loads or fails with GIFException, nothing else.
    std::uint32_t seed = 12345;
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        Bytes b(good.begin(), good.begin() + std::ptrdiff_t(cut));
        TGIFImage t;
        try {
            t.LoadFromBytes(b.data(), b.size());
        } catch (const GIFException &) {
        }
    }
    for (int k = 0; k < 300; ++k) {
        Bytes b = good;
        for (int m = 0; m < 3; ++m)
            b[rnd() % b.size()] = std::uint8_t(rnd());
        TGIFImage t;
        try {
            t.LoadFromBytes(b.data(), b.size());
        } catch (const GIFException &) {
        }
    }
}

bool QtReadsGif()
{
    return QImageReader::supportedImageFormats().contains("gif");
}

QImage ReadWithQt(const Bytes &bytes)
{
    QByteArray data(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

TEST(GIFDecode, OurFilesReadByQtGiveTheSameColours)
{
    if (!QtReadsGif())
        FAIL() << "Qt reads no GIF here: its imageformats plugin (libqt6gui6) is missing; scripts/deps.sh installs it";
    struct Case {
        int w, h, colors;
        bool interlaced;
        TGIFEncoding encoding;
    } cases[] = {{17, 11, 2, false, GIFImage::enLZW}, {80, 60, 256, false, GIFImage::enLZW}, {31, 19, 7, true, GIFImage::enLZW},
                 {25, 14, 200, false, GIFImage::enRLE}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colors);
        TGIFImage gif;
        TGIFSubImage &f = gif.Add();
        for (int i = 0; i < c.colors; ++i)
            f.ColorMap().Append(TColor((i * 37) | ((255 - i) << 8) | ((i * 11 % 256) << 16)));
        f.SetBounds(0, 0, c.w, c.h);
        f.SetInterlaced(c.interlaced);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                f.Pixel(x, y) = std::uint8_t((x * x + 3 * y) % c.colors);
        gif.SetEncoding(c.encoding);
        const QImage q = ReadWithQt(gif.SaveToBytes());
        ASSERT_EQ(q.width(), c.w);
        ASSERT_EQ(q.height(), c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const std::uint32_t col = std::uint32_t(f.EffectiveColorMap().EntryColor(f.Pixel(x, y)));
                const QRgb p = q.pixel(x, y);
                ASSERT_EQ(qRed(p), int(col & 255)) << x << "," << y;
                ASSERT_EQ(qGreen(p), int((col >> 8) & 255));
                ASSERT_EQ(qBlue(p), int((col >> 16) & 255));
            }
    }
}

TEST(GIFDecode, AnimationComposedLikeQt)
{
    if (!QtReadsGif())
        FAIL() << "Qt reads no GIF here: its imageformats plugin (libqt6gui6) is missing; scripts/deps.sh installs it";
    // Frame 0 fills the screen; frame 1 covers a corner with a transparent hole.
    TGIFImage gif;
    gif.Header().ColorMap().Append(TColor(0x0000FF));
    gif.Header().ColorMap().Append(TColor(0x00FF00));
    gif.Header().ColorMap().Append(TColor(0xFF0000));
    TGIFSubImage &a = gif.Add();
    a.SetBounds(0, 0, 6, 4);
    TGIFSubImage &b = gif.Add();
    auto *g = static_cast<TGIFGraphicControlExtension *>(b.AddExtension(std::make_unique<TGIFGraphicControlExtension>(&b)));
    g->SetTransparentColorIndex(2);
    g->SetTransparent(true);
    b.SetBounds(2, 1, 3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            b.Pixel(x, y) = x == 1 ? 2 : 1;
    const Bytes bytes = gif.SaveToBytes();
    TGIFImage back;
    back.LoadFromBytes(bytes.data(), bytes.size());
    std::unique_ptr<TBitmap> ours = back.RenderFrame(1);

    QByteArray data(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    ASSERT_EQ(reader.imageCount(), 2);
    reader.read();
    const QImage q = reader.read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(q.width(), 6);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const std::uint8_t *px = ours->ScanLine(y) + 4 * x;
            const QRgb p = q.pixel(x, y);
            EXPECT_EQ(px[2], qRed(p)) << x << "," << y;
            EXPECT_EQ(px[1], qGreen(p)) << x << "," << y;
            EXPECT_EQ(px[0], qBlue(p)) << x << "," << y;
        }
}

} // namespace

namespace {

TEST(GIFDecode, ManyLargeFramesAreRefusedTogether)
{
    // Each frame alone is allowed, but the third exceeds the picture's
    // budget before any of its pixels are allocated.
    Bytes file = Header(1, 1);
    for (int i = 0; i < 20; ++i) {
        const Bytes f = Cat({Descriptor(20, 20), B({2, 0})});
        file.insert(file.end(), f.begin(), f.end());
    }
    file.push_back(0x3B);
    TGIFImage gif;
    gif.SetPixelLimit(1000);
    std::vector<int> progress;
    gif.OnProgress = [&](const std::string &stage, int percent) {
        EXPECT_EQ(stage, "Loading...");
        progress.push_back(percent);
    };
    try {
        gif.LoadFromBytes(file.data(), file.size());
        ADD_FAILURE();
    } catch (const GIFException &e) {
        EXPECT_STREQ(e.what(), "Image is too large");
    }
    EXPECT_EQ(gif.Count(), 0);
    // Start, two frames, and the end reported as 0 % after the failure.
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 0);
}

// Frames whose data is a single code declare their pixels for free: a frame is bounded at
// 4096 x 4096 pixels, and the pixels their data cannot give at one such frame for the whole
// picture, before any of them are made.
TEST(GIFDecode, DeclaredPixelsAreBounded)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> frames;
        bool loads;
    };
    const Case cases[] = {
        {"one frame of 4096 x 4096", {{4096, 4096}}, true},
        {"one frame a row larger", {{4096, 4097}}, false},
        {"one frame of 7681 x 7710", {{7681, 7710}}, false},
        {"two halves", {{4096, 2048}, {2048, 4096}}, true},
        {"two frames of 4096 x 4096", {{4096, 4096}, {4096, 4096}}, false},
        {"five frames of 4096 x 4096", std::vector<std::pair<int, int>>(5, {4096, 4096}), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = Header(1, 1);
        for (const auto &[w, h] : c.frames) {
            const Bytes f = Cat({Descriptor(w, h), B({2, 2, 0x44, 0x01, 0})});
            file.insert(file.end(), f.begin(), f.end());
        }
        file.push_back(0x3B);
        TGIFImage gif;
        try {
            gif.LoadFromBytes(file.data(), file.size());
            EXPECT_TRUE(c.loads);
            EXPECT_EQ(gif.Count(), int(c.frames.size()));
        } catch (const GIFException &e) {
            EXPECT_FALSE(c.loads);
            EXPECT_STREQ(e.what(), "Image is too large");
            EXPECT_EQ(gif.Count(), 0);
        }
    }
}

// A picture of one frame of one colour, as our writer saves it, and that frame's blocks
// (descriptor and image data) alone.
struct OneColourFrame {
    Bytes file, frame;
};

OneColourFrame WrittenOneColourFrame(int w, int h)
{
    TGIFImage gif;
    TGIFSubImage &f = gif.Add();
    f.ColorMap().Append(TColor(0x336699));
    f.ColorMap().Append(TColor(0));
    f.SetBounds(0, 0, w, h);
    OneColourFrame r;
    r.file = gif.SaveToBytes();
    // header (13 bytes, no global table), then the frame, then the trailer
    const auto start = std::find(r.file.begin() + 13, r.file.end(), std::uint8_t(0x2C));
    r.frame.assign(start, r.file.end() - 1);
    return r;
}

Bytes Frames(const OneColourFrame &one, int count)
{
    Bytes file(one.file.begin(), one.file.end() - std::ptrdiff_t(one.frame.size()) - 1);
    for (int i = 0; i < count; ++i)
        file.insert(file.end(), one.frame.begin(), one.frame.end());
    file.push_back(0x3B);
    return file;
}

// Frames whose data gives their pixels are bounded by the pixels they hold together, far
// beyond four largest frames: 17 frames of 2048 x 2048 (71 million pixels, in 47 KB) read.
// A lower bound refuses the frame that would pass it, before its pixels are made.
TEST(GIFDecode, FramesWhoseDataGivesThemAreBoundedByThePixelsHeld)
{
    const OneColourFrame one = WrittenOneColourFrame(2048, 2048);
    const Bytes file = Frames(one, 17);
    TGIFImage gif;
    gif.LoadFromBytes(file.data(), file.size());
    ASSERT_EQ(gif.Count(), 17);
    EXPECT_EQ(gif.Width(), 2048);
    EXPECT_EQ(gif.Images(16).Data()[2048 * 2048 - 1], 0);

    TGIFImage bounded;
    bounded.SetPixelLimit(std::uint64_t(16) * 2048 * 2048);
    try {
        bounded.LoadFromBytes(file.data(), file.size());
        ADD_FAILURE() << "loaded";
    } catch (const GIFException &e) {
        EXPECT_STREQ(e.what(), "Image is too large");
    }
    EXPECT_EQ(bounded.Count(), 0);
}

// A file cut short in its last frame reads (the rest of the frame is fill); frames that end
// early count their missing pixels, which another such frame of the same size passes.
TEST(GIFDecode, PixelsTheDataDoesNotGiveAreCountedOnceDecoded)
{
    const OneColourFrame one = WrittenOneColourFrame(4096, 4096);
    Bytes cut = Frames(one, 2);
    cut.resize(cut.size() - one.frame.size() / 2);
    Notices n;
    TGIFImage gif;
    n.Attach(gif);
    gif.LoadFromBytes(cut.data(), cut.size());
    ASSERT_EQ(gif.Count(), 2);
    EXPECT_TRUE(n.Has("Premature end of data"));

    // Each frame's data ends after a third of its bytes: the first frame alone passes, the
    // second's missing pixels with the first's are more than one largest frame.
    Bytes start(one.file.begin(), one.file.end() - std::ptrdiff_t(one.frame.size()) - 1);
    // descriptor, its colour table, the code size byte, then whole sub-blocks up to a third
    // of the data, and the terminator
    const std::size_t data = 10 + ((one.frame[9] & 0x80) ? std::size_t(3) << ((one.frame[9] & 7) + 1) : 0);
    Bytes shortFrame(one.frame.begin(), one.frame.begin() + std::ptrdiff_t(data) + 1);
    for (std::size_t at = data + 1; at < data + (one.frame.size() - data) / 3;) {
        const std::size_t size = one.frame[at];
        shortFrame.insert(shortFrame.end(), one.frame.begin() + std::ptrdiff_t(at),
                          one.frame.begin() + std::ptrdiff_t(at + 1 + size));
        at += 1 + size;
    }
    shortFrame.push_back(0);
    for (const int frames : {1, 2}) {
        SCOPED_TRACE(frames);
        Bytes file = start;
        for (int i = 0; i < frames; ++i)
            file.insert(file.end(), shortFrame.begin(), shortFrame.end());
        file.push_back(0x3B);
        TGIFImage two;
        try {
            two.LoadFromBytes(file.data(), file.size());
            EXPECT_EQ(frames, 1);
            EXPECT_EQ(two.Count(), 1);
        } catch (const GIFException &e) {
            EXPECT_EQ(frames, 2);
            EXPECT_STREQ(e.what(), "Image is too large");
        }
    }
}

// Codes packed as the decoder reads them: each code at the width the table has then.
struct CodePacker {
    explicit CodePacker(int minCodeSize) : clear(1 << minCodeSize), size(minCodeSize + 1), next(clear + 2) {}
    void Put(int code, bool makesEntry)
    {
        bucket |= std::uint64_t(code) << bits;
        bits += size;
        while (bits >= 8) {
            data.push_back(std::uint8_t(bucket));
            bucket >>= 8;
            bits -= 8;
        }
        if (makesEntry && next <= 4095 && ++next >= (1 << size) && size < 12)
            ++size;
    }
    Bytes Blocks()
    {
        if (bits > 0)
            data.push_back(std::uint8_t(bucket));
        Bytes out;
        for (std::size_t i = 0; i < data.size(); i += 255) {
            const std::size_t n = std::min<std::size_t>(255, data.size() - i);
            out.push_back(std::uint8_t(n));
            out.insert(out.end(), data.begin() + std::ptrdiff_t(i), data.begin() + std::ptrdiff_t(i + n));
        }
        out.push_back(0);
        return out;
    }
    int clear, size, next;
    std::uint64_t bucket = 0;
    int bits = 0;
    Bytes data;
};

// The most pixels image data can give is what the longest strings give: a code that makes
// each new entry one pixel longer than the last, then the longest entry again and again.
// Such data decodes to exactly the bound, and the bound of fewer bytes is below it.
TEST(GIFDecode, TheMostPixelsDataCanGiveIsWhatTheLongestStringsGive)
{
    for (const int minCodeSize : {2, 5, 8}) {
        SCOPED_TRACE(minCodeSize);
        CodePacker p(minCodeSize);
        p.Put(0, false);
        while (p.next <= 4095)
            p.Put(p.next, true);
        for (int k = 0; k < 300; ++k)
            p.Put(4095, false);
        const std::uint64_t dataBytes = p.data.size() + (p.bits > 0 ? 1 : 0);
        const Bytes data = Cat({B({minCodeSize}), p.Blocks()});
        const std::uint64_t most = GIFImage::MostPixelsDecoded(minCodeSize, dataBytes, UINT64_MAX);
        GIFImage::TGIFReader scan(data.data(), data.size());
        EXPECT_EQ(GIFImage::MostPixelsOfImageData(scan, UINT64_MAX), most);
        EXPECT_EQ(scan.Position(), 0u);
        EXPECT_LT(GIFImage::MostPixelsDecoded(minCodeSize, dataBytes - 1, UINT64_MAX), most);
        EXPECT_EQ(GIFImage::MostPixelsDecoded(minCodeSize, dataBytes, 1000), 1000u);

        // A frame one pixel larger than the bound, as many rows as it takes.
        const int width = 4096;
        const int height = int(most / width) + 1;
        std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height));
        GIFImage::TGIFReader stream(data.data(), data.size());
        const std::uint64_t given =
            GIFImage::DecodePixels(stream, pixels.data(), width, height, false, 7, [](const std::string &) {});
        EXPECT_EQ(given, most);
        EXPECT_EQ(pixels[std::size_t(most) - 1], 0);
        EXPECT_EQ(pixels[std::size_t(most)], 7);
    }
}

// One-pixel frames, each with its own delay, as many as asked.
Bytes OnePixelFrames(std::size_t Frames)
{
    Bytes file = Header(1, 1);
    const Bytes f = Cat({B({0x21, 0xF9, 4, 0, 1, 0, 0, 0}), Descriptor(1, 1), B({2, 2, 0x44, 0x01, 0})});
    file.reserve(file.size() + Frames * f.size() + 1);
    for (std::size_t i = 0; i < Frames; ++i)
        file.insert(file.end(), f.begin(), f.end());
    file.push_back(0x3B);
    return file;
}

TEST(GIFDecode, FramesBeyondTheLimitAreRefusedAndThoseWithinItSaveBackUnchanged)
{
    EXPECT_EQ(TGIFImage().FrameLimit(), GIFImage::MaxFrames);
    const Bytes tooMany = OnePixelFrames(101);
    TGIFImage refused;
    refused.SetFrameLimit(100);
    try {
        refused.LoadFromBytes(tooMany.data(), tooMany.size());
        ADD_FAILURE() << "loaded";
    } catch (const GIFException &e) {
        EXPECT_STREQ(e.what(), "Image has too many frames");
    }
    EXPECT_EQ(refused.Count(), 0);

    // At the limit the picture loads and saves; what it saved reads back (also through the
    // decoder of another library) and saves to the same bytes.
    const Bytes most = OnePixelFrames(100);
    TGIFImage gif;
    gif.SetFrameLimit(100);
    gif.LoadFromBytes(most.data(), most.size());
    EXPECT_EQ(gif.Count(), 100);
    std::ostringstream out;
    gif.SaveToStream(out);
    const std::string saved = out.str();
    TGIFImage again;
    again.LoadFromBytes(reinterpret_cast<const std::uint8_t *>(saved.data()), saved.size());
    EXPECT_EQ(again.Count(), 100);
    std::ostringstream out2;
    again.SaveToStream(out2);
    EXPECT_TRUE(out2.str() == saved);
    QByteArray data(saved.data(), qsizetype(saved.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "gif");
    EXPECT_EQ(reader.imageCount(), 100);
}

// Frames without a colour table of their own are coded with the bits of the widest table
// of the picture; saved, every frame keeps its colours (as another library decodes them).
TEST(GIFDecode, FramesOfTablesOfSeveralSizesKeepTheirColoursWhenSaved)
{
    // global: white, black; the middle frame has 16 colours of its own and shows entry 5
    Bytes local;
    for (int i = 0; i < 16; ++i)
        local.insert(local.end(), {std::uint8_t(i * 16), std::uint8_t(255 - i * 16), std::uint8_t(i * 8)});
    const Bytes file = Cat({Header(1, 1), Descriptor(1, 1), B({2, 2, 0x4C, 0x01, 0}), // entry 1: black
                            Descriptor(1, 1, 0x83), local, B({4, 2, 0xB0, 0x44, 0}),   // entry 5
                            Descriptor(1, 1), B({2, 2, 0x44, 0x01, 0}), B({0x3B})});   // entry 0: white
    TGIFImage gif;
    gif.LoadFromBytes(file.data(), file.size());
    ASSERT_EQ(gif.Count(), 3);
    const TColor expected[3] = {gif.Images(0).EffectiveColorMap().EntryColor(gif.Images(0).Data()[0]),
                                gif.Images(1).EffectiveColorMap().EntryColor(gif.Images(1).Data()[0]),
                                gif.Images(2).EffectiveColorMap().EntryColor(gif.Images(2).Data()[0])};
    EXPECT_EQ(expected[0], TColor(0x000000));
    EXPECT_EQ(expected[1], TColor(5 * 16 | (255 - 5 * 16) << 8 | (5 * 8) << 16));
    EXPECT_EQ(expected[2], TColor(0xFFFFFF));
    std::ostringstream out;
    gif.SaveToStream(out);
    const std::string saved = out.str();
    QByteArray data(saved.data(), qsizetype(saved.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "gif");
    for (int i = 0; i < 3; ++i) {
        const QImage frame = reader.read();
        ASSERT_FALSE(frame.isNull()) << i;
        const QRgb p = frame.pixel(0, 0);
        EXPECT_EQ(TColor(qRed(p) | qGreen(p) << 8 | qBlue(p) << 16), expected[i]) << i;
    }
}

// Image data of a few codes of minCodeSize + 1 bits each (too few for the decoder to widen
// them), packed least significant bit first into one sub-block, then the terminator.
Bytes ImageData(int minCodeSize, std::initializer_list<int> codes)
{
    Bytes block;
    std::uint32_t bucket = 0;
    int bits = 0;
    for (int c : codes) {
        bucket |= std::uint32_t(c) << bits;
        for (bits += minCodeSize + 1; bits >= 8; bits -= 8, bucket >>= 8)
            block.push_back(std::uint8_t(bucket));
    }
    if (bits > 0)
        block.push_back(std::uint8_t(bucket));
    return Cat({B({minCodeSize, int(block.size())}), block, B({0})});
}

// The minimum code size byte of a file's first image, found by walking the blocks before it.
int FirstMinimumCodeSize(const Bytes &file)
{
    std::size_t p = 13;
    if (file.at(10) & 0x80)
        p += 3 * (2u << (file[10] & 7));
    while (file.at(p) == 0x21) {
        for (p += 2; file.at(p) != 0; p += file[p] + 1u) {
        }
        ++p;
    }
    EXPECT_EQ(file.at(p), 0x2C);
    const int packed = file.at(p + 9);
    p += 10;
    if (packed & 0x80)
        p += 3 * (2u << (packed & 7));
    return file.at(p);
}

// Codes may be wider than the colour table, so a frame read can hold indexes past its table.
// Saved, the codes are widened to carry them: what is read back is what was read, and saves to
// the same bytes; an ordinary frame keeps the code size of its table.
TEST(GIFDecode, IndexesPastTheColourTableSaveAndReadBackUnchanged)
{
    if (!QtReadsGif())
        FAIL() << "Qt reads no GIF here: its imageformats plugin (libqt6gui6) is missing; scripts/deps.sh installs it";
    Bytes local; // four colours
    for (int i = 0; i < 4; ++i)
        local.insert(local.end(), {std::uint8_t(60 * i), std::uint8_t(200 - 40 * i), std::uint8_t(10 + i)});
    struct Case {
        const char *name;
        Bytes file;
        std::vector<int> pixels;
        int savedCodeSize;
    } cases[] = {
        {"codes of 8 bits, global table of 2 colours",
         Cat({Header(3, 1), Descriptor(3, 1), ImageData(8, {256, 16, 1, 200, 257}), B({0x3B})}), {16, 1, 200}, 8},
        {"local table of 4 colours, codes of 3 bits",
         Cat({Header(3, 1), Descriptor(3, 1, 0x81), local, ImageData(3, {8, 5, 2, 7, 9}), B({0x3B})}), {5, 2, 7}, 3},
        {"transparent index 9 fills what the short data leaves",
         Cat({Header(3, 1), B({0x21, 0xF9, 4, 1, 0, 0, 9, 0}), Descriptor(3, 1), ImageData(2, {4, 1}), B({0x3B})}),
         {1, 9, 9}, 4},
        {"every index in the table", Cat({Header(3, 1), Descriptor(3, 1), ImageData(2, {4, 1, 0, 1, 5}), B({0x3B})}),
         {1, 0, 1}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGIFImage gif;
        gif.LoadFromBytes(c.file.data(), c.file.size());
        ASSERT_EQ(gif.Count(), 1);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(gif.Images(0).Data()[x], c.pixels[std::size_t(x)]) << x;
        const Bytes saved = gif.SaveToBytes();
        EXPECT_EQ(FirstMinimumCodeSize(saved), c.savedCodeSize);
        TGIFImage back;
        back.LoadFromBytes(saved.data(), saved.size());
        ASSERT_EQ(back.Count(), 1);
        EXPECT_EQ(back.Images(0).Transparent(), gif.Images(0).Transparent());
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(back.Images(0).Data()[x], c.pixels[std::size_t(x)]) << x;
        EXPECT_EQ(back.SaveToBytes(), saved);

        // Another decoder gives the pixels within the table their colours.
        const QImage q = ReadWithQt(saved);
        ASSERT_EQ(q.width(), 3);
        const TGIFColorMap &map = gif.Images(0).EffectiveColorMap();
        for (int x = 0; x < 3; ++x)
            if (c.pixels[std::size_t(x)] < map.Count()) {
                const TColor col = map.EntryColor(c.pixels[std::size_t(x)]);
                const QRgb p = q.pixel(x, 0);
                EXPECT_EQ(TColor(qRed(p) | qGreen(p) << 8 | qBlue(p) << 16), col) << x;
            }
    }
}

TEST(GIFDecode, FailedLoadLeavesTheStreamAtItsStart)
{
    const std::string text = "junk" + std::string("PNG......");
    std::istringstream in(text);
    in.seekg(4);
    TGIFImage gif;
    EXPECT_THROW(gif.LoadFromStream(in), GIFException);
    EXPECT_EQ(int(in.tellg()), 4);
}

TEST(GIFDecode, ScreenGrowsToContainEveryFrame)
{
    const Bytes file = Cat({Header(1, 1), B({0x2C, 3, 0, 2, 0, 1, 0, 1, 0, 0}), B({2, 2, 0x44, 0x01, 0, 0x3B})});
    TGIFImage gif;
    gif.LoadFromBytes(file.data(), file.size());
    EXPECT_EQ(gif.Width(), 4);
    EXPECT_EQ(gif.Height(), 3);
}

TEST(GIFDecode, BitsForColors)
{
    const int cases[][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {128, 7}, {129, 8}, {256, 8}};
    for (const auto &c : cases)
        EXPECT_EQ(GIFImage::BitsForColors(c[0]), c[1]) << c[0];
}

} // namespace
