// Images built row by row as bitmap files, and frames copied from bitmaps of every
// indexed depth and of 24 bits, checked against Qt's own BMP reader.
#include "imaging/GIFImage.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::uint32_t U32(const std::vector<std::uint8_t> &b, std::size_t at)
{
    // Lowest byte first: 0x28, 0x04, 0, 0 gives 1064. The top byte is made unsigned before the
    // shift, since a value of 0x80 or more would not fit a signed int. The caller must leave four
    // bytes from `at` on.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

QImage ReadByQt(const std::vector<std::uint8_t> &file)
{
    // Data Qt cannot read gives a null image of width 0, which the size checks of the callers
    // catch.
    return QImage::fromData(QByteArray(reinterpret_cast<const char *>(file.data()), qsizetype(file.size())), "BMP");
}

// QRgb has red in the third byte and TColor in the lowest, so the outer bytes swap places; alpha
// is dropped.
TColor FromQRgb(QRgb c) { return TColor(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16)); }

// The colour of a pixel of an 8-bit or 24-bit bitmap.
TColor ColourAt(const TBitmap &b, int x, int y)
{
    const std::uint8_t *row = b.ScanLine(y);
    if (b.PixelFormat() == Graphics::pf8bit)
        return b.Palette()[row[x]];
    // Stored as blue, green, red. Any format but 8 bits is read this way, so other depths must not
    // be passed in.
    return TColor(row[3 * x + 2] | (row[3 * x + 1] << 8) | (row[3 * x] << 16));
}

// The colours are all different, so a wrong index shows up as a wrong colour. The first two serve
// as the palette of the writer tests and of the one-bit bitmap.
const std::vector<TColor> Colours = {TColor(0x0000FF), TColor(0x00FF00), TColor(0xFF0000), TColor(0x00FFFF),
                                     TColor(0x808080), TColor(0x102030)};

struct WriterCase {
    const char *name;
    TPixelFormat format;
    int width, height;
    // Expected bytes per stored row, rounded up to a multiple of four.
    int rowSize;
};

class DIBWriterLayout : public testing::TestWithParam<WriterCase> {};

TEST_P(DIBWriterLayout, RowsAreStoredBottomUpAndReadAsQtReadsThem)
{
    const WriterCase &c = GetParam();
    const bool indexed = c.format == Graphics::pf8bit;
    const std::vector<TColor> palette(Colours.begin(), Colours.begin() + 2);
    TBitmap bitmap;
    TDIBWriter dib(bitmap, palette, c.height, c.width, c.format);
    EXPECT_EQ(dib.RowSize(), c.rowSize);
    // Pixel (x, y) gets colour (x + 2 y) mod 2; row 0 carries a marker in its first byte.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const int k = (x + 2 * y) % 2;
            if (indexed) {
                dib.ScanLine(y)[x] = std::uint8_t(k);
            } else {
                // The shifts are 16, 8 and 0, which writes blue, green, red: red 0x0000FF is
                // stored as 0, 0, 255.
                for (int ch = 0; ch < 3; ++ch)
                    dib.ScanLine(y)[3 * x + ch] = std::uint8_t(std::uint32_t(palette[std::size_t(k)]) >> (16 - 8 * ch));
            }
        }
    // Row 0 is the last in memory, so the difference is positive: ten rows of 4 bytes put it 36
    // bytes after row 9.
    EXPECT_EQ(dib.ScanLine(0) - dib.ScanLine(c.height - 1), std::ptrdiff_t(c.height - 1) * c.rowSize);
    EXPECT_THROW(dib.ScanLine(c.height), EInvalidGraphicOperation);
    EXPECT_THROW(dib.ScanLine(-1), EInvalidGraphicOperation);

    const std::vector<std::uint8_t> file = dib.FileBytes();
    // An indexed file has the 40-byte info header and a full table of 256 entries of 4 bytes, 40 +
    // 1024 = 1064. The 14 added below is the file header, so the 3 x 10 case at 8 bits takes 14 +
    // 1064 + 40 = 1118 bytes.
    const std::size_t header = indexed ? 1064 : 40;
    ASSERT_EQ(file.size(), 14 + header + std::size_t(c.rowSize) * std::size_t(c.height));
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // Offset 2 holds the size of the whole file and offset 10 the place where the pixels begin.
    EXPECT_EQ(U32(file, 2), file.size());
    EXPECT_EQ(U32(file, 10), 14 + header);
    EXPECT_EQ(U32(file, 14 + 32), indexed ? 256u : 0u); // colours used
    EXPECT_EQ(U32(file, 14 + 36), indexed ? 2u : 0u);   // colours important
    // The palette has two colours; the other 254 entries must be zero and not leftover memory.
    if (indexed) {
        for (std::size_t i = 2; i < 256; ++i)
            ASSERT_EQ(U32(file, 14 + 40 + 4 * i), 0u) << i;
    }

    const QImage qt = ReadByQt(file);
    ASSERT_EQ(qt.width(), c.width);
    ASSERT_EQ(qt.height(), c.height);
    // The bitmap is filled in here, while the writer is still alive, so it can be checked against
    // the same pattern as Qt's reading.
    dib.Finish();
    ASSERT_EQ(bitmap.Width(), c.width);
    ASSERT_EQ(bitmap.Height(), c.height);
    EXPECT_EQ(bitmap.PixelFormat(), c.format);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const TColor expected = palette[std::size_t((x + 2 * y) % 2)];
            ASSERT_EQ(FromQRgb(qt.pixel(x, y)), expected) << x << "," << y;
            ASSERT_EQ(ColourAt(bitmap, x, y), expected) << x << "," << y;
        }
}

// At 8 bits, widths 3, 4 and 5 give rows of 4, 4 and 8 bytes, with and without padding. At 24
// bits, widths 3, 1 and 4 need 9, 3 and 12 bytes, stored as 12, 4 and 12.
INSTANTIATE_TEST_SUITE_P(Layouts, DIBWriterLayout,
                         testing::Values(WriterCase{"EightBitsWidth3", Graphics::pf8bit, 3, 10, 4},
                                         WriterCase{"EightBitsWidth4", Graphics::pf8bit, 4, 2, 4},
                                         WriterCase{"EightBitsWidth5", Graphics::pf8bit, 5, 3, 8},
                                         WriterCase{"TwentyFourBitsWidth3", Graphics::pf24bit, 3, 10, 12},
                                         WriterCase{"TwentyFourBitsWidth1", Graphics::pf24bit, 1, 1, 4},
                                         WriterCase{"TwentyFourBitsWidth4", Graphics::pf24bit, 4, 3, 12}),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(DIBWriter, RefusesWhatItCannotBuildAndLeavesTheBitmapAlone)
{
    TBitmap bitmap(2, 2, Graphics::pf24bit);
    // A marker that shows later whether the old pixels are still there.
    bitmap.ScanLine(1)[0] = 77;
    struct Refused {
        const char *name;
        TPixelFormat format;
        int width, height;
        const char *message;
    } cases[] = {
        {"one bit", Graphics::pf1bit, 2, 2, "Unsupported PixelFormat"},
        {"four bits", Graphics::pf4bit, 2, 2, "Unsupported PixelFormat"},
        {"thirty-two bits", Graphics::pf32bit, 2, 2, "Unsupported PixelFormat"},
        {"no width", Graphics::pf8bit, 0, 2, "Invalid image dimensions"},
        {"no height", Graphics::pf24bit, 2, 0, "Invalid image dimensions"},
        {"negative height", Graphics::pf24bit, 2, -3, "Invalid image dimensions"},
    };
    for (const Refused &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The constructor itself must throw; the next line is reached only when it accepts the
            // case.
            TDIBWriter dib(bitmap, {}, c.height, c.width, c.format);
            ADD_FAILURE() << "not refused";
        } catch (const GIFException &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // The largest size a GIF can declare is refused before any memory is taken.
    {
        // Construction succeeds, as the memory is asked for with the first row. A row takes 196608
        // bytes, so all 65535 would need almost 13 thousand million.
        TDIBWriter dib(bitmap, {}, 65535, 65535, Graphics::pf24bit);
        EXPECT_THROW(dib.ScanLine(0), SysUtils::EOutOfMemory);
    }
    // A writer freed before any row was asked for leaves the bitmap as it was.
    { TDIBWriter dib(bitmap, {}, 5, 5, Graphics::pf8bit); }
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.PixelFormat(), Graphics::pf24bit);
    EXPECT_EQ(bitmap.ScanLine(1)[0], 77);
}

// A bitmap of each depth with six colours (two for one bit) in a pattern, written as a
// bitmap file by the platform and read back by Qt, against the frame copied from it and
// rendered again.
struct DepthCase {
    const char *name;
    TPixelFormat format;
};

class DIBRoundTrip : public testing::TestWithParam<DepthCase> {};

TEST_P(DIBRoundTrip, FrameCopiedFromABitmapRendersItsPixels)
{
    const TPixelFormat format = GetParam().format;
    const int w = 13, h = 7;
    // A one-bit pixel can choose between two colours only, so the pattern is taken modulo 2 there
    // and modulo 6 elsewhere.
    const int colours = format == Graphics::pf1bit ? 2 : int(Colours.size());
    TBitmap source(w, h, format);
    if (format != Graphics::pf24bit)
        source.SetPalette(std::vector<TColor>(Colours.begin(), Colours.begin() + colours));
    for (int y = 0; y < h; ++y) {
        std::uint8_t *row = source.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            // With six colours, row 0 alternates 0 and 3, row 1 has 5 and 2, row 2 has 4 and 1, so
            // all six appear. With two it is a checkerboard.
            const int k = (x * 3 + y * 5) % colours;
            switch (format) {
            case Graphics::pf1bit:
                // The leftmost pixel is the highest bit: x = 10 is bit 0x20 of byte 1. The bit is
                // set or cleared explicitly, leaving its neighbours as they are.
                row[x / 8] = std::uint8_t(k ? row[x / 8] | (0x80 >> (x % 8)) : row[x / 8] & ~(0x80 >> (x % 8)));
                break;
            case Graphics::pf4bit: // one index per byte in memory
            case Graphics::pf8bit:
                row[x] = std::uint8_t(k);
                break;
            default: {
                const std::uint32_t c = std::uint32_t(Colours[std::size_t(k)]);
                row[3 * x] = std::uint8_t(c >> 16);
                row[3 * x + 1] = std::uint8_t(c >> 8);
                row[3 * x + 2] = std::uint8_t(c);
            }
            }
        }
    }
    std::ostringstream out(std::ios::binary);
    source.SaveToStream(out);
    const std::string bytes = out.str();
    // Qt's reading confirms the source on its own, so a wrong source is told apart from a wrong
    // copy into the frame.
    const QImage qt = ReadByQt(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_EQ(qt.width(), w);

    TGIFImage gif;
    gif.SetReductionMethod(GIFImage::reNone); // 24 bits: the six colours exactly
    // The reduction method has to be set before this call, which turns the bitmap into the frame's
    // indexed pixels.
    TGIFSubImage &frame = gif.Add(source);
    const TBitmap &shown = frame.RenderedBitmap();
    ASSERT_EQ(shown.Width(), w);
    ASSERT_EQ(shown.Height(), h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor expected = Colours[std::size_t((x * 3 + y * 5) % colours)];
            ASSERT_EQ(FromQRgb(qt.pixel(x, y)), expected) << x << "," << y;
            ASSERT_EQ(ColourAt(shown, x, y), expected) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Depths, DIBRoundTrip,
                         testing::Values(DepthCase{"OneBit", Graphics::pf1bit}, DepthCase{"FourBits", Graphics::pf4bit},
                                         DepthCase{"EightBits", Graphics::pf8bit}, DepthCase{"TwentyFourBits", Graphics::pf24bit}),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(DIBReader, ConvertsTheBitmapToTheFormatAskedFor)
{
    TBitmap b(3, 2, Graphics::pf8bit);
    b.SetPalette(Colours);
    b.ScanLine(1)[2] = 2; // blue
    // The reader converts the bitmap it is given, not a copy, so `b` itself is 24 bits from here
    // on.
    TDIBReader dib(b, Graphics::pf24bit);
    EXPECT_EQ(b.PixelFormat(), Graphics::pf24bit);
    // Pixel x = 2 starts at byte 3 * 2 = 6 with its blue; byte 8 is its red.
    EXPECT_EQ(dib.ScanLine(1)[6], 0xFF); // blue, green, red
    EXPECT_EQ(dib.ScanLine(1)[8], 0x00);
    EXPECT_THROW(dib.ScanLine(2), EInvalidGraphicOperation);
}

} // namespace
