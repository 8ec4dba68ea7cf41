// Bitmap files of every depth, read back by Qt's own image reader, and files
// that lie about themselves.
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/Graphics.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

std::string Save(const TBitmap &b)
{
    std::ostringstream out;
    b.SaveToStream(out);
    return out.str();
}

QImage QtRead(const std::string &bytes)
{
    QImage img;
    img.loadFromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "BMP");
    return img;
}

TBitmap Load(const std::string &bytes)
{
    TBitmap b;
    std::istringstream in(bytes);
    b.LoadFromStream(in);
    return b;
}

// A small picture whose colours survive every depth: black, white and the
// colours of the 16-colour palette, which are exact in 5-5-5 only after
// rounding, so each depth gets colours it can hold.
TColor ColourAt(int x, int y, TPixelFormat f)
{
    static const TColor vga[] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
                                 clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite};
    switch (f) {
    case Graphics::pf1bit: return ((x + y) % 3 == 0) ? clWhite : clBlack;
    case Graphics::pf4bit:
    case Graphics::pf8bit: return vga[(x * 3 + y * 5) % 16];
    case Graphics::pf15bit: return RGB((x * 8) & 0xF8, (y * 16) & 0xF8, 0x80);
    case Graphics::pf16bit: return RGB((x * 8) & 0xF8, (y * 12) & 0xFC, 0x40);
    default: return RGB(x * 17, y * 29, (x * y * 7) & 0xFF);
    }
}

} // namespace

TEST(BmpFiles, RoundTripOfEveryDepthAgreesWithQtsReader)
{
    // odd widths exercise the row padding
    const TPixelFormat formats[] = {Graphics::pf1bit, Graphics::pf4bit, Graphics::pf8bit, Graphics::pf15bit, Graphics::pf16bit, Graphics::pf24bit, Graphics::pf32bit};
    const int bits[] = {1, 4, 8, 16, 16, 24, 32};
    for (int k = 0; k < 7; ++k) {
        const TPixelFormat f = formats[k];
        const int w = 13, h = 7;
        TBitmap b(w, h, Graphics::pf32bit);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                b.Canvas().SetPixel(x, y, ColourAt(x, y, f));
        b.SetPixelFormat(f);
        std::string file = Save(b);
        // header fields as stored
        std::uint16_t bpp;
        std::memcpy(&bpp, file.data() + 28, 2);
        EXPECT_EQ(bpp, bits[k]);
        QImage q = QtRead(file);
        ASSERT_FALSE(q.isNull()) << "depth " << bits[k];
        ASSERT_EQ(q.width(), w);
        ASSERT_EQ(q.height(), h);
        TBitmap back = Load(file);
        EXPECT_EQ(back.PixelFormat(), f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                QRgb p = q.pixel(x, y);
                TColor expected = ColourAt(x, y, f);
                ASSERT_EQ(RGB(qRed(p), qGreen(p), qBlue(p)), expected) << "depth " << bits[k] << " at " << x << "," << y;
                ASSERT_EQ(back.Canvas().Pixels(x, y), expected) << "depth " << bits[k] << " at " << x << "," << y;
            }
        EXPECT_EQ(Save(back), file) << "depth " << bits[k];
    }
}

TEST(BmpFiles, ReadsFilesWrittenByQt)
{
    QImage q(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            q.setPixel(x, y, qRgb(x * 50, y * 100, 7));
    QByteArray ba;
    {
        QBuffer buf(&ba);
        buf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(q.save(&buf, "BMP"));
    }
    TBitmap b = Load(std::string(ba.constData(), static_cast<size_t>(ba.size())));
    ASSERT_EQ(b.Width(), 5);
    ASSERT_EQ(b.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(b.Canvas().Pixels(x, y), RGB(x * 50, y * 100, 7));
}

TEST(BmpFiles, RowAccessUsesTheWindowsLayout)
{
    TBitmap b(3, 2, Graphics::pf24bit);
    b.Canvas().SetPixel(1, 0, RGB(1, 2, 3));
    const std::uint8_t *row = b.ScanLine(0);
    EXPECT_EQ(row[3], 3); // blue first
    EXPECT_EQ(row[4], 2);
    EXPECT_EQ(row[5], 1);
    b.ScanLine(1)[0] = 200; // blue of (0, 1)
    EXPECT_EQ(b.Canvas().Pixels(0, 1), RGB(255, 255, 200)); // new bitmaps start white
    EXPECT_THROW(b.ScanLine(2), EInvalidGraphicOperation);
}

namespace {

// An RLE8 file of the given declared size with two palette entries (black, blue).
std::string Rle8File(std::int32_t width, std::int32_t height, const std::vector<std::uint8_t> &rle)
{
    std::vector<std::uint8_t> f = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    auto p32 = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            f.push_back((v >> (8 * k)) & 0xFF);
    };
    auto p16 = [&](std::uint16_t v) {
        f.push_back(v & 0xFF);
        f.push_back(v >> 8);
    };
    p32(40);
    p32(static_cast<std::uint32_t>(width));
    p32(static_cast<std::uint32_t>(height));
    p16(1);
    p16(8);
    p32(1); // RLE8
    p32(0);
    p32(0);
    p32(0);
    p32(2);
    p32(0);
    p32(0x000000); // index 0 black
    p32(0x0000FF); // index 1 blue (B G R 0 stored as 0x00RRGGBB little-endian: FF 00 00 00)
    std::uint32_t off = static_cast<std::uint32_t>(f.size());
    std::memcpy(f.data() + 10, &off, 4);
    f.insert(f.end(), rle.begin(), rle.end());
    return std::string(f.begin(), f.end());
}

} // namespace

TEST(BmpFiles, RunLengthEncodedEightBit)
{
    // 4 x 2, bottom row: run of 3 x index 1, then 1 x index 0; top row literal 0 1 0 1
    TBitmap b = Load(Rle8File(4, 2, {3, 1, 1, 0, 0, 0, 0, 4, 0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(b.PixelFormat(), Graphics::pf8bit);
    EXPECT_EQ(b.Canvas().Pixels(0, 1), clBlue);
    EXPECT_EQ(b.Canvas().Pixels(2, 1), clBlue);
    EXPECT_EQ(b.Canvas().Pixels(3, 1), clBlack);
    EXPECT_EQ(b.Canvas().Pixels(0, 0), clBlack);
    EXPECT_EQ(b.Canvas().Pixels(1, 0), clBlue);
}

TEST(BmpFiles, RunLengthEncodedPicturesAreLimitedTo64Megapixels)
{
    // A few bytes of runs can declare any size, so the size has a limit of its own.
    const std::vector<std::uint8_t> endOfBitmap = {0, 1};
    struct Case {
        const char *name;
        std::int32_t width, height;
    } cases[] = {{"OneRowOf2To28Pixels", 1 << 28, 1},
                 {"Square16384", 16384, 16384},
                 {"JustAbove64Megapixels", 8193, 8192}};
    for (const Case &c : cases) {
        try {
            TBitmap b = Load(Rle8File(c.width, c.height, endOfBitmap));
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const EInvalidGraphic &e) {
            EXPECT_STREQ(e.what(), "Bitmap image is not valid") << c.name;
        }
    }
    // Below the limit, the runs a file holds set the pixels and the rest stay index 0.
    TBitmap wide = Load(Rle8File(4096, 2, {255, 1, 0, 1}));
    EXPECT_EQ(wide.Width(), 4096);
    EXPECT_EQ(wide.Canvas().Pixels(254, 1), clBlue);
    EXPECT_EQ(wide.Canvas().Pixels(255, 1), clBlack);
}

TEST(BmpFiles, BadFilesFailCleanly)
{
    TBitmap good(4, 4, Graphics::pf8bit);
    const std::string valid = Save(good);
    auto patched = [&](size_t at, std::uint32_t v) {
        std::string s = valid;
        std::memcpy(&s[at], &v, 4);
        return s;
    };
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not an image", "hello, world: this is plainly a text file and no bitmap at all"},
        {"truncated pixels", valid.substr(0, valid.size() - 5)},
        {"truncated header", valid.substr(0, 20)},
        {"huge width", patched(18, 0x7FFFFFFF)},
        {"huge both", patched(22, 0x00100000)},
        {"negative width", patched(18, 0xFFFFFFFF)},
        {"pixel offset beyond the end", patched(10, 0x7FFFFFF0)},
        {"too many colours", patched(46, 100000)},
        {"bad depth", [&] { std::string s = valid; s[28] = 7; return s; }()},
        {"bad compression", patched(30, 9)},
    };
    for (const Case &c : cases) {
        try {
            TBitmap b = Load(c.bytes);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const EInvalidGraphic &e) {
            EXPECT_STREQ(e.what(), "Bitmap image is not valid") << c.what;
        }
    }
}

TEST(BmpFiles, EmptyBitmapCannotBeSaved)
{
    TBitmap b;
    EXPECT_TRUE(b.Empty());
    std::ostringstream out;
    EXPECT_THROW(b.SaveToStream(out), EInvalidGraphicOperation);
}

// A new bitmap is white in every depth and saves as the same file as one grown to its size
// from a single pixel (the way a bitmap that already has pixels is resized), row padding
// and all, however the rows were padded in memory; Qt's reader sees white everywhere (as
// near as 15 and 16 bits come).
TEST(BmpFiles, ANewBitmapIsWhiteAndSavesAsOneGrownToItsSize)
{
    for (const TPixelFormat f : {Graphics::pf1bit, Graphics::pf4bit, Graphics::pf8bit, Graphics::pf15bit,
                                 Graphics::pf16bit, Graphics::pf24bit, Graphics::pf32bit}) {
        SCOPED_TRACE(int(f));
        const TBitmap fresh(9, 3, f);
        TBitmap grown(1, 1, f);
        grown.SetSize(9, 3);
        const std::string saved = Save(fresh);
        EXPECT_EQ(saved, Save(grown));
        const QImage read = QtRead(saved);
        ASSERT_EQ(read.size(), QSize(9, 3));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x)
                EXPECT_GE(std::min({qRed(read.pixel(x, y)), qGreen(read.pixel(x, y)), qBlue(read.pixel(x, y))}), 0xF8)
                    << x << "," << y;
    }
}
