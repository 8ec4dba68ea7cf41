// Bitmap files of every depth, read back by Qt's own image reader, and files
// that lie about themselves.
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/SizeLimits.h"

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

// An RLE8 (or, at 4 bits, RLE4) file of the given declared size with two palette entries
// (black, blue).
// A palette entry of the test files: black, blue, then each index a colour of its own.
std::uint32_t PaletteEntry(int i)
{
    if (i < 2)
        return i == 0 ? 0 : 0xFF;
    return std::uint32_t(i * 16) << 16 | std::uint32_t(255 - i * 9) << 8 | std::uint32_t(i * 5);
}

std::string Rle8File(std::int32_t width, std::int32_t height, const std::vector<std::uint8_t> &rle, std::uint16_t bits = 8,
                     int colours = 2)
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
    p16(bits);
    p32(bits == 8 ? 1 : 2); // RLE8 or RLE4
    p32(0);
    p32(0);
    p32(0);
    p32(static_cast<std::uint32_t>(colours));
    p32(0);
    // index 0 black, 1 blue (B G R 0 stored as 0x00RRGGBB little-endian: FF 00 00 00)
    for (int i = 0; i < colours; ++i)
        p32(PaletteEntry(i));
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

// Runs of either depth starting on either half of a byte, running past the row's end,
// after a move beyond it, literal pixels of odd and even count: every pixel is the index a
// plain reading of the runs one pixel at a time gives, and Qt's reader agrees wherever the
// runs end before their rows do (Qt goes on to the next row at a row's last pixel) on
// the pixels the runs set (Qt leaves the others as they were in memory).
TEST(BmpFiles, RunLengthEncodedPixelsAreThoseOfTheirRuns)
{
    std::uint32_t seed = 12345;
    auto next = [&](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 400; ++round) {
        const std::uint16_t bits = round % 2 ? 4 : 8;
        const int width = 1 + int(next(37)), height = 1 + int(next(5));
        const bool withinRows = round % 4 < 2;
        std::vector<std::uint8_t> rle;
        std::vector<int> want(static_cast<std::size_t>(width * height), 0); // row 0 at the bottom
        std::vector<bool> drawn(want.size(), false);
        int x = 0, y = 0;
        auto put = [&](int px, int v) {
            if (px < width && y < height) {
                want[static_cast<std::size_t>(y * width + px)] = v;
                drawn[static_cast<std::size_t>(y * width + px)] = true;
            }
        };
        for (int op = 0; op < 12 && y < height; ++op) {
            const int room = width - x;
            const int kind = int(next(8));
            if (kind < 4 && (room > 1 || !withinRows)) { // a run
                const int count = 1 + int(next(withinRows ? std::uint32_t(room - 1) : 60u));
                const int value = int(next(bits == 8 ? 16u : 256u));
                rle.push_back(std::uint8_t(count));
                rle.push_back(std::uint8_t(value));
                for (int k = 0; k < count; ++k)
                    put(x + k, bits == 8 ? value : (k & 1) ? value & 0x0F : value >> 4);
                x += count;
            } else if (kind < 6 && (room > 3 || !withinRows)) { // literal pixels
                const int n = 3 + int(next(withinRows ? std::uint32_t(room - 3) : 30u));
                rle.push_back(0);
                rle.push_back(std::uint8_t(n));
                const int bytes = bits == 8 ? n : (n + 1) / 2;
                std::vector<std::uint8_t> lit;
                for (int b = 0; b < bytes; ++b)
                    lit.push_back(std::uint8_t(bits == 8 ? next(16) : next(256)));
                for (int k = 0; k < n; ++k)
                    put(x + k, bits == 8 ? lit[std::size_t(k)] : (k & 1) ? lit[std::size_t(k / 2)] & 0x0F : lit[std::size_t(k / 2)] >> 4);
                rle.insert(rle.end(), lit.begin(), lit.end());
                if (bytes & 1)
                    rle.push_back(0);
                x += n;
            } else if (kind == 6 && !withinRows) { // a move, perhaps beyond the row
                const int dx = int(next(50));
                rle.push_back(0);
                rle.push_back(2);
                rle.push_back(std::uint8_t(dx));
                rle.push_back(0);
                x += dx;
            } else { // end of the row
                rle.push_back(0);
                rle.push_back(0);
                x = 0;
                ++y;
            }
        }
        rle.push_back(0);
        rle.push_back(1);
        const std::string file = Rle8File(width, height, rle, bits, 16);
        const TBitmap b = Load(file);
        const QImage qt = QtRead(file);
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px) {
                const std::uint32_t e = PaletteEntry(want[static_cast<std::size_t>(py * width + px)]);
                const TColor expected = RGB((e >> 16) & 0xFF, (e >> 8) & 0xFF, e & 0xFF);
                const int row = height - 1 - py;
                ASSERT_EQ(const_cast<TBitmap &>(b).Canvas().Pixels(px, row), expected)
                    << "round " << round << " at " << px << ", " << row;
                if (withinRows && !qt.isNull() && drawn[static_cast<std::size_t>(py * width + px)]) {
                    ASSERT_EQ(qt.pixel(px, row) & 0xFFFFFF, e) << "Qt, round " << round << " at " << px << ", " << row;
                }
            }
        if (withinRows) {
            EXPECT_FALSE(qt.isNull()) << "round " << round;
        }
    }
}

TEST(BmpFiles, RunLengthEncodedPicturesAreLimitedTo64Megapixels)
{
    // A few bytes of runs can declare any size, so the size has a limit of its own.
    const std::vector<std::uint8_t> endOfBitmap = {0, 1};
    struct Case {
        const char *name;
        std::int32_t width, height;
        const char *message;
    } cases[] = {{"OneRowOf2To28Pixels", 1 << 28, 1,
                  "Bitmap image is too large: 268435456 x 1 pixels (at most 32767 a side)"},
                 {"Square16384", 16384, 16384,
                  "Bitmap image is too large: 16384 x 16384 pixels (at most 67108864 run-length encoded)"},
                 {"JustAbove64Megapixels", 8193, 8192,
                  "Bitmap image is too large: 8193 x 8192 pixels (at most 67108864 run-length encoded)"}};
    for (const Case &c : cases) {
        try {
            TBitmap b = Load(Rle8File(c.width, c.height, endOfBitmap));
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const EInvalidGraphic &e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
    // Below the limit, the runs a file holds set the pixels and the rest stay index 0.
    TBitmap wide = Load(Rle8File(4096, 2, {255, 1, 0, 1}));
    EXPECT_EQ(wide.Width(), 4096);
    EXPECT_EQ(wide.Canvas().Pixels(254, 1), clBlue);
    EXPECT_EQ(wide.Canvas().Pixels(255, 1), clBlack);
}

TEST(BmpFiles, PicturesBeyondThePlatformsSidesAreRefusedAndLeaveTheBitmapAsItWas)
{
    // The program makes no bitmap wider or higher than 32767 pixels; a file may not give it
    // one either, whether a few bytes of runs declare it or the file holds every row.
    const auto uncompressed = [](int width, int height) {
        // A file of one side at the bound, every row present, its header patched to the
        // size asked for and the rows the patch adds appended.
        const bool wide = width > height;
        std::string file = Save(TBitmap(wide ? SizeLimits::MaxSide : width, wide ? height : SizeLimits::MaxSide,
                                        Graphics::pf8bit));
        const std::int32_t w = width, h = height;
        std::memcpy(&file[18], &w, 4);
        std::memcpy(&file[22], &h, 4);
        const std::size_t rows = BmpCodec::Stride(width, 8) * std::size_t(height);
        std::uint32_t offBits = 0;
        std::memcpy(&offBits, file.data() + 10, 4);
        file.resize(offBits + rows, '\0');
        return file;
    };
    struct Case {
        const char *what;
        std::string bytes;
        const char *message; // nullptr: read
    } cases[] = {
        // 126 bytes of a 4-bit run-length file declared 4 x 16775170 pixels, within the
        // 64 megapixels such a file may hold.
        {"runs of 4 x 16775170", Rle8File(4, 16775170, {0, 1}, 4),
         "Bitmap image is too large: 4 x 16775170 pixels (at most 32767 a side)"},
        {"runs of 32768 x 1", Rle8File(32768, 1, {0, 1}), "Bitmap image is too large: 32768 x 1 pixels (at most 32767 a side)"},
        {"runs of 1 x 32767", Rle8File(1, 32767, {0, 1}), nullptr},
        {"rows of 1 x 32768", uncompressed(1, 32768), "Bitmap image is too large: 1 x 32768 pixels (at most 32767 a side)"},
        {"rows of 32768 x 1", uncompressed(32768, 1), "Bitmap image is too large: 32768 x 1 pixels (at most 32767 a side)"},
        {"rows of 1 x 32767", uncompressed(1, 32767), nullptr},
        {"rows of 32767 x 2", uncompressed(32767, 2), nullptr},
    };
    for (const Case &c : cases) {
        TBitmap b(3, 2, Graphics::pf24bit);
        b.Canvas().SetPixel(1, 1, clRed);
        std::istringstream in(c.bytes);
        try {
            b.LoadFromStream(in);
            EXPECT_EQ(c.message, nullptr) << c.what << " was accepted";
            std::int32_t w = 0, h = 0;
            std::memcpy(&w, c.bytes.data() + 18, 4);
            std::memcpy(&h, c.bytes.data() + 22, 4);
            EXPECT_EQ(b.Width(), w) << c.what;
            EXPECT_EQ(b.Height(), h) << c.what;
        } catch (const EInvalidGraphic &e) {
            ASSERT_NE(c.message, nullptr) << c.what << ": " << e.what();
            EXPECT_STREQ(e.what(), c.message) << c.what;
            EXPECT_EQ(b.Width(), 3) << c.what;
            EXPECT_EQ(b.Height(), 2) << c.what;
            EXPECT_EQ(b.Canvas().Pixels(1, 1), clRed) << c.what;
        }
    }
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
    const char *const invalid = "Bitmap image is not valid";
    struct Case {
        const char *what;
        std::string bytes;
        const char *message;
    } cases[] = {
        {"empty", "", invalid},
        {"not an image", "hello, world: this is plainly a text file and no bitmap at all", invalid},
        {"truncated pixels", valid.substr(0, valid.size() - 5), invalid},
        {"truncated header", valid.substr(0, 20), invalid},
        {"huge width", patched(18, 0x7FFFFFFF), "Bitmap image is too large: 2147483647 x 4 pixels (at most 32767 a side)"},
        {"huge both", patched(22, 0x00100000), "Bitmap image is too large: 4 x 1048576 pixels (at most 32767 a side)"},
        {"negative width", patched(18, 0xFFFFFFFF), invalid},
        {"pixel offset beyond the end", patched(10, 0x7FFFFFF0), invalid},
        {"too many colours", patched(46, 100000), invalid},
        {"bad depth", [&] { std::string s = valid; s[28] = 7; return s; }(), invalid},
        {"bad compression", patched(30, 9), invalid},
    };
    for (const Case &c : cases) {
        try {
            TBitmap b = Load(c.bytes);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const EInvalidGraphic &e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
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
