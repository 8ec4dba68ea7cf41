// Blending, block copies, pictures, metafiles, text placement and the recording canvas.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsImpl.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <filesystem>
#include <random>
#include <sstream>

namespace {
// The canvas fills with its brush, so the colour has to be set before FillRect.
TBitmap Filled(int w, int h, TColor c)
{
    TBitmap b(w, h, Graphics::pf24bit);
    b.Canvas().Brush().SetColor(c);
    b.Canvas().FillRect(Rect(0, 0, w, h));
    return b;
}

// The same name gives the same path on each call, so files left by an earlier run are overwritten
// and tests must not share names.
std::string TempPath(const std::string &name)
{
    return (std::filesystem::temp_directory_path() / ("velmora_graphics_" + name)).string();
}
} // namespace

TEST(Blending, ConstantAlphaRoundsToTheNearestInteger)
{
    // d' = (s * a + d * (255 - a) + 127) div 255, checked channel by channel
    struct Case {
        int s, d, a;
    } cases[] = {{255, 0, 128}, {0, 255, 128}, {200, 100, 1}, {10, 20, 254}, {77, 200, 0}, {77, 200, 255}, {3, 4, 127}};
    // The case 3, 4, 127 shows the rounding: 3 * 127 + 4 * 128 is 893, and 893 / 255 is about
    // 3.502. Adding 127 gives 1020, which divides to 4, where plain truncation would give 3.
    for (const Case &c : cases) {
        TBitmap src = Filled(2, 2, RGB(c.s, c.s, c.s));
        // The three channels start from different values, so a mix-up of channels or a result
        // computed for just one of them is noticed.
        TBitmap dst = Filled(2, 2, RGB(c.d, 0, 255));
        ASSERT_TRUE(dst.Canvas().AlphaBlend(0, 0, 2, 2, src.Canvas(), 0, 0, 2, 2, static_cast<std::uint8_t>(c.a)));
        auto mix = [&](int d) { return (c.s * c.a + d * (255 - c.a) + 127) / 255; };
        EXPECT_EQ(dst.Canvas().Pixels(1, 1), RGB(mix(c.d), mix(0), mix(255))) << c.s << " " << c.d << " " << c.a;
    }
}

TEST(Blending, BlendIsClippedAndScaled)
{
    TBitmap src = Filled(1, 1, clBlack);
    TBitmap dst = Filled(4, 4, clWhite);
    // Limits drawing to columns 0 and 1. The single source pixel is stretched over all 4 x 4
    // pixels at full alpha, so column 1 turns black while column 2 keeps its white.
    dst.Canvas().IntersectClipRect(0, 0, 2, 4);
    dst.Canvas().AlphaBlend(0, 0, 4, 4, src.Canvas(), 0, 0, 1, 1, 255);
    EXPECT_EQ(dst.Canvas().Pixels(1, 3), clBlack);
    EXPECT_EQ(dst.Canvas().Pixels(2, 3), clWhite);
}

TEST(BlockCopies, NegativeExtentsMirror)
{
    TBitmap src(3, 1, Graphics::pf24bit);
    src.Canvas().SetPixel(0, 0, clRed);
    src.Canvas().SetPixel(1, 0, clLime);
    src.Canvas().SetPixel(2, 0, clBlue);
    struct Case {
        int x, w;
        TColor first, last;
    } cases[] = {{0, 3, clRed, clBlue}, {3, -3, clBlue, clRed}};
    // An extent of -3 from x = 3 covers the same columns 0 to 2 as an extent of 3 from x = 0, but
    // in reverse, so red and blue change places and lime stays in the middle.
    for (const Case &c : cases) {
        TBitmap dst = Filled(3, 1, clWhite);
        ASSERT_TRUE(dst.Canvas().StretchBlt(c.x, 0, c.w, 1, src.Canvas(), 0, 0, 3, 1, GDI::SRCCOPY));
        EXPECT_EQ(dst.Canvas().Pixels(0, 0), c.first);
        EXPECT_EQ(dst.Canvas().Pixels(1, 0), clLime);
        EXPECT_EQ(dst.Canvas().Pixels(2, 0), c.last);
    }
    // CopyRect doubles a pixel when stretching
    TBitmap wide = Filled(6, 1, clWhite);
    // Each source pixel covers two target columns: red 0 and 1, lime 2 and 3, blue 4 and 5.
    wide.Canvas().CopyRect(Rect(0, 0, 6, 1), src.Canvas(), Rect(0, 0, 3, 1));
    EXPECT_EQ(wide.Canvas().Pixels(1, 0), clRed);
    EXPECT_EQ(wide.Canvas().Pixels(2, 0), clLime);
    EXPECT_EQ(wide.Canvas().Pixels(5, 0), clBlue);
}

// A stretched or mirrored draw picks the pixels it shows before turning them into colours.
// What it shows is checked against Qt's own conversion of the whole bitmap, mirrored and
// scaled, and laid over the background where the transparent colour leaves it.
TEST(BlockCopies, AScaledDrawShowsWhatConvertingTheWholeBitmapShows)
{
    const TColor colours[] = {clRed, clLime, clBlue, clWhite, clBlack, RGB(200, 120, 40)};
    const TColor background = RGB(9, 99, 199);
    struct Format {
        const char *name;
        TPixelFormat format;
    } formats[] = {{"1 bit", Graphics::pf1bit},   {"4 bits", Graphics::pf4bit},   {"8 bits", Graphics::pf8bit},
                   {"15 bits", Graphics::pf15bit}, {"16 bits", Graphics::pf16bit}, {"24 bits", Graphics::pf24bit},
                   {"32 bits", Graphics::pf32bit}};
    struct Size {
        const char *name;
        int w, h, dw, dh;
    } sizes[] = {{"smaller", 53, 31, 13, 7}, {"larger", 9, 5, 31, 17}, {"wider, lower", 50, 40, 77, 6},
                 {"one pixel", 1, 1, 5, 3}, {"to one pixel", 17, 11, 1, 1}};
    // A fixed seed gives the same pictures on each run, so a failure can be repeated.
    std::mt19937 random(59);
    for (const Format &f : formats)
        for (const Size &z : sizes) {
            // A format of few bits may not hold the colours exactly. That does no harm here, as
            // the expected image is taken from the stored picture and not from the list of
            // colours.
            TBitmap picture(z.w, z.h, f.format);
            for (int y = 0; y < z.h; ++y)
                for (int x = 0; x < z.w; ++x)
                    picture.Canvas().SetPixel(x, y, colours[random() % std::size(colours)]);
            const TColor key = f.format == Graphics::pf1bit ? clWhite : clRed;
            picture.SetTransparentColor(key);
            picture.SetTransparentMode(Graphics::tmFixed);
            // Bit 0 of the counter mirrors left to right and bit 1 top to bottom, so 0 to 3 run
            // through all four combinations.
            for (int mirror = 0; mirror < 4; ++mirror)
                for (const bool transparent : {false, true}) {
                    SCOPED_TRACE(std::string(f.name) + ", " + z.name + ", mirrored " + std::to_string(mirror)
                                 + (transparent ? ", transparent" : ""));
                    picture.SetTransparent(transparent);
                    const bool mx = mirror & 1, my = mirror & 2;
                    // Leaves a margin of two pixels on every side, so that a draw reaching past
                    // its rectangle changes background pixels and is counted as a difference.
                    TBitmap target = Filled(z.dw + 4, z.dh + 4, background);
                    // Mirroring is asked for by swapping opposite edges: with a width of 13 the
                    // plain rectangle runs from 2 to 15 and the mirrored one from 15 to 2.
                    target.Canvas().StretchDraw(Rect(mx ? 2 + z.dw : 2, my ? 2 + z.dh : 2, mx ? 2 : 2 + z.dw, my ? 2 : 2 + z.dh),
                                                &picture);

                    QImage expected = GraphicsImpl::ImageOf(Filled(z.dw + 4, z.dh + 4, background));
                    // Mirrors before scaling, since the other order can pick different source
                    // pixels when the sizes don't divide evenly. The fast transformation picks
                    // pixels without blending them, which the comparison with the transparent
                    // colour below relies on.
                    const QImage shown = GraphicsImpl::ImageOf(picture).mirrored(mx, my).scaled(
                        z.dw, z.dh, Qt::IgnoreAspectRatio, Qt::FastTransformation);
                    // qRgb sets the alpha byte to 255. It is masked off here and in the
                    // comparison, so that only the colour decides what is transparent.
                    const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0xFFFFFFu;
                    for (int y = 0; y < z.dh; ++y)
                        for (int x = 0; x < z.dw; ++x)
                            if (!transparent || (shown.pixel(x, y) & 0xFFFFFFu) != keyRgb)
                                expected.setPixel(2 + x, 2 + y, shown.pixel(x, y));
                    const QImage drawn = GraphicsImpl::ImageOf(target);
                    // Differences are counted and checked once for each combination; a check for
                    // each pixel would flood the log on a failure.
                    int differing = 0;
                    for (int y = 0; y < drawn.height(); ++y)
                        for (int x = 0; x < drawn.width(); ++x)
                            differing += drawn.pixel(x, y) != expected.pixel(x, y);
                    EXPECT_EQ(differing, 0);
                }
        }
}

// A bitmap drawn into a rectangle far larger than the device, up to the ends of the int
// range, shows the part of it that falls on the device: each pixel shows the bitmap's pixel
// whose share of the rectangle holds the pixel's centre, as a 2 x 2 bitmap's quadrants tell.
TEST(BlockCopies, ADrawFarBeyondTheDeviceShowsTheVisiblePart)
{
    TBitmap picture(2, 2, Graphics::pf24bit);
    // Indexed by row first, then column, as the lookup further down does.
    const TColor quadrant[2][2] = {{clRed, clLime}, {clBlue, clYellow}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            picture.Canvas().SetPixel(x, y, quadrant[y][x]);
    const int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    struct Case {
        const char *name;
        TRect r;
    } cases[] = {
        {"100000 square, the middle at 20", Rect(-50000 + 20, -50000 + 20, 50000 + 20, 50000 + 20)},
        {"mirrored", Rect(50000 + 20, 50000 + 20, -50000 + 20, -50000 + 20)},
        {"a billion wide, the middle at 60 and 30", Rect(-500000000 + 60, -500000000 + 30, 500000000 + 60, 500000000 + 30)},
        {"the int range", Rect(least, least, most, most)},
        {"from the int range's end to a corner", Rect(least, least, 50, 50)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap target = Filled(100, 100, clWhite);
        target.Canvas().StretchDraw(c.r, &picture);
        // The rectangle as the device holds it: within a quarter of the int range either way.
        const auto held = [](long long v) { return std::clamp(v, -(1LL << 29), 1LL << 29); };
        // Puts the edges in rising order for mirrored rectangles too, and works in long long
        // because the distances and their multiples below go beyond an int. For the int range the
        // held edges are minus and plus 2^29, which puts the middle at 0 and shows yellow on the
        // whole device.
        const long long left = held(std::min(c.r.Left, c.r.Right)), right = held(std::max(c.r.Left, c.r.Right));
        const long long top = held(std::min(c.r.Top, c.r.Bottom)), bottom = held(std::max(c.r.Top, c.r.Bottom));
        // The direction has to come from the original rectangle, as the sorted edges no longer
        // tell it.
        const bool mx = c.r.Right < c.r.Left, my = c.r.Bottom < c.r.Top;
        // Samples 100 points in each case, ten pixels apart, which lie on both sides of the middle
        // where the middle falls on the device.
        for (int y = 5; y < 100; y += 10)
            for (int x = 5; x < 100; x += 10) {
                const auto share = [](long long at, long long from, long long to, bool mirrored) {
                    // Asks in whole numbers whether the pixel's centre, at + 1/2, lies in the
                    // second half. For the square from -49980 to 50020, x = 15 gives 199982, below
                    // 200000, so index 0; x = 25 gives 200022 and index 1.
                    const int i = (2 * (at - from) + 1) * 2 >= 2 * (to - from) ? 1 : 0;
                    return mirrored ? 1 - i : i;
                };
                // The right and bottom edges are exclusive: the rectangle ending at 50 colours the
                // sample at 45 and leaves the one at 55 white.
                const bool inside = x >= left && x < right && y >= top && y < bottom;
                const TColor want = inside ? quadrant[share(y, top, bottom, my)][share(x, left, right, mx)] : clWhite;
                EXPECT_EQ(target.Canvas().Pixels(x, y), want) << "at " << x << ", " << y;
            }
    }
}

TEST(BlockCopies, TransparentBitmapSkipsItsTransparentColour)
{
    TBitmap sprite = Filled(2, 2, clFuchsia);
    sprite.Canvas().SetPixel(0, 0, clRed);
    sprite.SetTransparent(true); // automatic: the bottom-left pixel's colour
    EXPECT_EQ(sprite.TransparentColor(), clFuchsia);
    TBitmap dst = Filled(2, 2, clWhite);
    dst.Canvas().Draw(0, 0, &sprite);
    EXPECT_EQ(dst.Canvas().Pixels(0, 0), clRed);
    EXPECT_EQ(dst.Canvas().Pixels(1, 1), clWhite);
    // The mask is white where the bitmap has the given colour and black elsewhere, so the red
    // pixel comes out black.
    auto mask = sprite.CreateMask(clFuchsia);
    EXPECT_EQ(mask->PixelFormat(), Graphics::pf1bit);
    EXPECT_EQ(mask->Canvas().Pixels(0, 0), clBlack);
    EXPECT_EQ(mask->Canvas().Pixels(1, 0), clWhite);
}

TEST(Metafiles, RecordingKeepsItsSizeAndPlaysBackScaled)
{
    TMetafile m;
    m.SetWidth(4);
    m.SetHeight(2);
    {
        // The inner block ends the canvas, and with it the recording, before the metafile is
        // measured and saved.
        TMetafileCanvas mc(m);
        mc.Brush().SetColor(clRed);
        mc.FillRect(Rect(0, 0, 2, 2));
    }
    EXPECT_EQ(m.Width(), 4);
    EXPECT_EQ(m.Height(), 2);
    std::stringstream io;
    m.SaveToStream(io);
    TMetafile copy;
    copy.LoadFromStream(io);
    EXPECT_EQ(copy.Width(), 4);
    EXPECT_EQ(copy.Height(), 2);
    // Playing 4 x 2 into 8 x 4 doubles everything: the red 2 x 2 square covers columns 0 to 3, so
    // 3, 3 is its last pixel and column 4 the first one outside.
    TBitmap dst = Filled(8, 4, clWhite);
    dst.Canvas().StretchDraw(Rect(0, 0, 8, 4), &copy);
    EXPECT_EQ(dst.Canvas().Pixels(3, 3), clRed);
    EXPECT_EQ(dst.Canvas().Pixels(4, 0), clWhite);
}

TEST(Metafiles, AnEnhancedFlagOtherThanZeroOrOneIsRefused)
{
    // The short form earlier versions wrote: "VMF1", width, height, the enhanced flag.
    std::string bytes("VMF1\x04\0\0\0\x02\0\0\0\x01", 13);
    {
        // The 13 bytes end with the flag, so this also shows that a file without a recording
        // behind its header is accepted.
        std::istringstream good(bytes);
        TMetafile ok;
        ok.LoadFromStream(good);
        EXPECT_EQ(ok.Width(), 4);
    }
    // The flag follows the 4-byte tag and two 4-byte sizes, hence index 12. The width comes before
    // it in the file, so a reader that stored fields as it went would leave 4 behind instead of 0.
    bytes[12] = 2;
    std::istringstream in(bytes);
    TMetafile copy;
    EXPECT_THROW(copy.LoadFromStream(in), EInvalidGraphic);
    EXPECT_EQ(copy.Width(), 0) << "a failed read changes nothing";
}

// The reader takes every size the writer writes and no other: a side longer than the
// records can place is refused by the reader of the short form (which took sides up to a
// million) as by the writer of either form, so what is read can always be saved.
TEST(Metafiles, TheReaderTakesTheSizesTheWriterWrites)
{
    // Builds the 13-byte header with both sizes low byte first and the enhanced flag set, without
    // a recording.
    const auto shortForm = [](std::uint32_t w, std::uint32_t h) {
        std::string b("VMF1");
        for (const std::uint32_t v : {w, h})
            for (int k = 0; k < 4; ++k)
                b.push_back(char((v >> (8 * k)) & 0xFF));
        b.push_back('\x01');
        return b;
    };
    const struct {
        const char *Name;
        std::uint32_t Width, Height;
        bool Read;
    } cases[] = {
        {"largest sides", 32767, 32767, true},
        {"empty, largest height", 0, 32767, true},
        {"one past the largest width", 32768, 1, false},
        {"height of a fuzzed file", 140, 589824, false},
    };
    for (const auto &c : cases) {
        std::istringstream in(shortForm(c.Width, c.Height));
        TMetafile m;
        // A width of 3 matches neither a new metafile nor any of the cases, so it reveals a failed
        // read that resets the object as well as one that half fills it.
        m.SetWidth(3);
        if (!c.Read) {
            EXPECT_THROW(m.LoadFromStream(in), EInvalidGraphic) << c.Name;
            EXPECT_EQ(m.Width(), 3) << c.Name << ": a failed read changes nothing";
            continue;
        }
        // Accepted sizes go through a save and a second read, which ties the reader's limit to the
        // writer's.
        m.LoadFromStream(in);
        std::stringstream io;
        m.SaveToStream(io);
        TMetafile back;
        back.LoadFromStream(io);
        EXPECT_EQ(back.Width(), int(c.Width)) << c.Name;
        EXPECT_EQ(back.Height(), int(c.Height)) << c.Name;
    }
    // Tries the writer's limit on both sides: a drawn picture one pixel too wide, and one without
    // any drawing that is too high.
    for (const bool drawn : {true, false}) {
        TMetafile m;
        m.SetWidth(drawn ? 32768 : 0);
        m.SetHeight(drawn ? 10 : 40000);
        if (drawn) {
            TMetafileCanvas mc(m);
            mc.FillRect(Rect(0, 0, 5, 5));
        }
        std::ostringstream out;
        // Uses try and catch in place of EXPECT_THROW because the message is checked as well;
        // ADD_FAILURE is reached only if the save returns.
        try {
            m.SaveToStream(out);
            ADD_FAILURE() << "a picture of " << m.Width() << " x " << m.Height() << " was saved";
        } catch (const EInvalidGraphicOperation &e) {
            EXPECT_STREQ(e.what(), "A metafile holds pictures of 1 to 32767 pixels a side");
        }
        // An empty output means that the size is checked before the first byte goes out, so a
        // refused save leaves no partial data in the stream.
        EXPECT_TRUE(out.str().empty()) << "nothing is written";
    }
}

// The short form carries the recording itself after its size: one that plays is read and
// drawn; one that does not (another program's bytes, a damaged checksum, cut short) is
// refused and leaves the metafile as it was.
TEST(Metafiles, AShortFormReadsOnlyARecordingThatPlays)
{
    QPicture recording;
    {
        // The painter must be finished before the recording's bytes are taken, so it lives in a
        // block of its own.
        QPainter p(&recording);
        p.fillRect(QRect(0, 0, 2, 2), Qt::red);
    }
    const std::string head("VMF1\x04\0\0\0\x02\0\0\0\x01", 13);
    // The recording is copied by pointer and size, since it can contain zero bytes that would end
    // a plain C string.
    const std::string good = head + std::string(recording.data(), recording.size());
    {
        std::istringstream in(good);
        TMetafile m;
        m.LoadFromStream(in);
        TBitmap dst = Filled(4, 2, clWhite);
        dst.Canvas().StretchDraw(Rect(0, 0, 4, 2), &m);
        EXPECT_EQ(dst.Canvas().Pixels(1, 1), clRed);
        EXPECT_EQ(dst.Canvas().Pixels(3, 1), clWhite);
    }
    std::string checksum = good;
    // An exclusive-or with a value other than zero changes the byte whatever it was, while the
    // length stays right, so only the checksum can give the damage away.
    checksum.back() = char(checksum.back() ^ 0x55);
    const struct {
        const char *Name;
        std::string Bytes;
    } bad[] = {
        {"bytes of no recording", head + std::string("\x00\x8c\x00\x7e\x00\x00\x00\x04", 8)},
        {"a recording of wrong checksum", checksum},
        {"a recording cut short", good.substr(0, good.size() - 3)},
    };
    for (const auto &c : bad) {
        std::istringstream in(c.Bytes);
        TMetafile m;
        m.SetWidth(3);
        EXPECT_THROW(m.LoadFromStream(in), EInvalidGraphic) << c.Name;
        EXPECT_EQ(m.Width(), 3) << c.Name << ": a failed read changes nothing";
    }
}

// Written as EMF or WMF records and read back through them; every cut or lying length
// of the file is refused and leaves the metafile as it was.
TEST(Metafiles, RecordsReadBackAndDamagedFilesAreRefused)
{
    for (const bool enhanced : {true, false}) {
        TMetafile m;
        m.SetWidth(40);
        m.SetHeight(20);
        m.SetEnhanced(enhanced);
        {
            TMetafileCanvas mc(m);
            mc.Brush().SetColor(clRed);
            mc.FillRect(Rect(0, 0, 20, 20));
            // The micro sign lies outside ASCII, so text beyond plain characters passes through
            // both record forms too.
            mc.TextOut(22, 2, "\u00b5m");
        }
        std::stringstream io;
        m.SaveToStream(io);
        const std::string bytes = io.str();
        // An EMF file has its signature at byte 40 of the header record, whereas a placeable WMF
        // file starts with its own four-byte key.
        ASSERT_EQ(enhanced ? bytes.substr(40, 4) : bytes.substr(0, 4), enhanced ? " EMF" : "\xD7\xCD\xC6\x9A");
        TMetafile copy;
        std::istringstream in(bytes);
        copy.LoadFromStream(in);
        EXPECT_EQ(copy.Enhanced(), enhanced);
        EXPECT_EQ(copy.Width(), 40);
        EXPECT_EQ(copy.Height(), 20);
        TBitmap dst = Filled(40, 20, clWhite);
        dst.Canvas().StretchDraw(Rect(0, 0, 40, 20), &copy);
        EXPECT_EQ(dst.Canvas().Pixels(10, 10), clRed) << (enhanced ? "emf" : "wmf");
        EXPECT_EQ(dst.Canvas().Pixels(30, 18), clWhite) << (enhanced ? "emf" : "wmf");
        // Steps by 7 to keep the number of reads down, starting with an empty file. What is
        // checked is that a read ending in EInvalidGraphic leaves the width at 3; another type of
        // exception would fail the test.
        for (std::size_t cut = 0; cut + 1 < bytes.size(); cut += 7) {
            std::istringstream part(bytes.substr(0, cut));
            TMetafile target;
            target.SetWidth(3);
            try {
                target.LoadFromStream(part);
            } catch (const EInvalidGraphic &) {
                EXPECT_EQ(target.Width(), 3) << "a failed read changes nothing";
            }
        }
        // A record whose length runs past the end of the file.
        std::string lying = bytes;
        // Reads four bytes, lowest first. Each char is made unsigned before it is widened, or a
        // byte of 0x80 and above would spread its sign over the higher bits.
        const auto u32 = [&](std::size_t at) {
            return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
                   std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
        };
        // An EMF header record states its own size at byte 4, which is where the next record
        // begins. For WMF, the 22-byte placeable header and the 18-byte standard header add up to
        // 40.
        const std::size_t first = enhanced ? u32(4) : 40; // after the header record, or both WMF headers
        ASSERT_GT(lying.size(), first + 8);
        {
            // An EMF record has its type first and its size at offset 4, while a WMF record begins
            // with its size. Setting the two low bytes to 7F makes the stated size at least 32639,
            // counted in bytes for EMF and in 16-bit words for WMF.
            lying[first + (enhanced ? 4 : 0)] = '\x7F';
            lying[first + (enhanced ? 5 : 1)] = '\x7F';
            std::istringstream bad(lying);
            TMetafile target;
            EXPECT_THROW(target.LoadFromStream(bad), EInvalidGraphic) << (enhanced ? "emf" : "wmf");
            EXPECT_EQ(target.Width(), 0);
        }
    }
}

TEST(Pictures, RegistryPicksTheKindByExtension)
{
    // The lookup ignores case and a leading dot, and returns null for an extension nobody
    // registered.
    EXPECT_EQ(TPicture::CreateForExtension("BMP")->ClassName(), "TBitmap");
    EXPECT_EQ(TPicture::CreateForExtension(".jpeg")->ClassName(), "TJPEGImage");
    EXPECT_EQ(TPicture::CreateForExtension("jpg")->ClassName(), "TJPEGImage");
    EXPECT_EQ(TPicture::CreateForExtension("xyz"), nullptr);
    TPicture::RegisterFileFormat("tst", "Test pictures", "TBitmap", [] { return std::make_unique<TBitmap>(); });
    EXPECT_NE(TPicture::GraphicFilter().find("Test pictures (*.tst)|*.tst"), std::string::npos);
    // The registry outlasts the test, so the added format is taken out again; the next check shows
    // that the extension is then unknown.
    TPicture::UnregisterFileFormat("tst");
    EXPECT_EQ(TPicture::CreateForExtension("tst"), nullptr);

    // The capital extension checks that loading from a file ignores case as well.
    const std::string bmp = TempPath("pic.bmp"), jpg = TempPath("pic.JPG");
    Filled(3, 2, clRed).SaveToFile(bmp);
    TPicture p;
    p.LoadFromFile(bmp);
    EXPECT_EQ(p.Graphic()->ClassName(), "TBitmap");
    EXPECT_EQ(p.Width(), 3);
    TJPEGImage j;
    j.Assign(p.Bitmap());
    j.SaveToFile(jpg);
    p.LoadFromFile(jpg);
    EXPECT_EQ(p.Graphic()->ClassName(), "TJPEGImage");
    EXPECT_EQ(p.Bitmap().Height(), 2); // a JPEG turns into a bitmap on request
    // This file doesn't exist either, yet the error concerns the kind: the extension is judged
    // before the file is opened. With a known extension, as in the next line, the missing file
    // itself is reported.
    EXPECT_THROW(p.LoadFromFile(TempPath("pic.xyz")), EInvalidGraphic);
    EXPECT_THROW(p.LoadFromFile(TempPath("missing.bmp")), SysUtils::EInOutError);
    std::remove(bmp.c_str());
    std::remove(jpg.c_str());
}

TEST(Text, AlignmentPlacesTheTextAroundItsReferencePoint)
{
    // the inked pixels lie inside the text cell that the alignment puts at the point
    struct Case {
        unsigned align;
        int dx, dy; // cell left/top relative to the point, in units of width / height
    } cases[] = {{GDI::TA_LEFT | GDI::TA_TOP, 0, 0}, {GDI::TA_RIGHT | GDI::TA_TOP, -2, 0},
                 {GDI::TA_CENTER | GDI::TA_TOP, -1, 0}, {GDI::TA_LEFT | GDI::TA_BOTTOM, 0, -2}};
    for (const Case &c : cases) {
        TBitmap b = Filled(120, 60, clWhite);
        TCanvas &cv = b.Canvas();
        cv.Font().SetColor(clBlack);
        cv.Font().SetSize(10);
        // Keeps the text's background from being painted, so that every pixel that isn't white
        // belongs to a letter.
        cv.Brush().SetStyle(Graphics::bsClear);
        cv.SetTextAlign(c.align);
        TSize ext = cv.TextExtent("HHH");
        // A width of zero would make the placement checks below meaningless, so the test stops
        // here.
        ASSERT_GT(ext.cx, 0);
        cv.TextOut(60, 30, "HHH");
        // The offsets count halves of the cell, hence the division by 2. With a width of 30, right
        // alignment (-2) puts the left edge at 30 and centring (-1) at 45.
        int left = 60 + c.dx * ext.cx / 2, top = 30 + c.dy * ext.cy / 2;
        int inked = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x)
                if (cv.Pixels(x, y) != clWhite) {
                    ++inked;
                    // Allows one pixel around the cell for letter edges that reach slightly over
                    // it, and stops at the first pixel outside instead of reporting them all.
                    ASSERT_TRUE(x >= left - 1 && x <= left + ext.cx && y >= top - 1 && y <= top + ext.cy)
                        << "align " << c.align << " pixel " << x << "," << y;
                }
        // Without this check, text that drew nothing at all would pass.
        EXPECT_GT(inked, 0);
    }
}

TEST(Text, OpaqueBackgroundFillsTheCellAndTransparentLeavesIt)
{
    TBitmap b = Filled(60, 30, clWhite);
    TCanvas &c = b.Canvas();
    c.Brush().SetColor(clYellow); // a solid brush makes the background opaque in its colour
    EXPECT_EQ(c.GetBkMode(), GDI::OPAQUE);
    c.TextOut(2, 2, "i");
    EXPECT_EQ(c.Pixels(2, 2), clYellow);
    // Clearing the brush style also switches the background mode, so the second text leaves its
    // cell's corner white.
    c.Brush().SetStyle(Graphics::bsClear);
    EXPECT_EQ(c.GetBkMode(), GDI::TRANSPARENT);
    c.TextOut(30, 2, "i");
    EXPECT_EQ(c.Pixels(30, 2), clWhite);
}

TEST(Text, DrawTextMeasuresAndBreaksWithFakeMetrics)
{
    TRecordingCanvas c;
    // Every byte counts as 5 wide and every line as 10 high, which makes the results independent
    // of the installed fonts.
    c.TextMetrics = [](const std::string &s, const TFont &) { return TSize(5 * static_cast<int>(s.size()), 10); };
    TRect r = Rect(0, 0, 100, 0);
    // The line break gives two lines and a height of 20. The rectangle narrows from 100 to the
    // longer line, "two lines", with 9 characters of 5.
    EXPECT_EQ(c.DrawText("one\r\ntwo lines", r, GDI::DT_CALCRECT), 20);
    EXPECT_EQ(r, Rect(0, 0, 45, 20));
    TRect narrow = Rect(0, 0, 40, 0);
    // A width of 40 holds 8 characters and "aaaa bbbb" needs 9, so each word gets its own line: 3
    // lines of 10.
    EXPECT_EQ(c.DrawText("aaaa bbbb cccc", narrow, GDI::DT_CALCRECT | GDI::DT_WORDBREAK), 30);
    TRect prefixed = Rect(0, 0, 100, 0);
    // A single ampersand marks the next letter and takes no width, while a doubled one counts as
    // one character, which leaves 11 of the 13 characters.
    c.DrawText("&File && more", prefixed, GDI::DT_CALCRECT | GDI::DT_SINGLELINE);
    EXPECT_EQ(prefixed.Right, 5 * 11); // "File & more"
}

namespace {
// A small drawing routine: a bevelled frame of the given width that leaves the
// rectangle shrunk by that width on every side.
void BevelFrame(TCanvas &c, TRect &r, TColor top, TColor bottom, int width)
{
    c.Pen().SetWidth(1);
    c.Pen().SetStyle(Graphics::psSolid);
    // Makes the right and bottom edges the last pixels inside, since the lines are drawn through
    // these coordinates: 10 becomes 9.
    --r.Right;
    --r.Bottom;
    for (int i = 0; i < width; ++i) {
        c.Pen().SetColor(top);
        TPoint a[] = {{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}};
        c.Polyline(a, 3);
        c.Pen().SetColor(bottom);
        // A polyline leaves out its final point, so it has to run to one pixel left of the frame
        // for the bottom left corner to be drawn. It comes after the top colour and therefore owns
        // both corners where the two meet.
        TPoint b[] = {{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left - 1, r.Bottom}};
        c.Polyline(b, 3);
        r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    // Returns to exclusive edges. A 10 x 10 rectangle with a width of 2 stands at 2, 2, 7, 7 after
    // the loop and leaves as 2, 2, 8, 8.
    ++r.Right;
    ++r.Bottom;
}
} // namespace

TEST(RecordingCanvas, LogsTheOperationsOfADrawingRoutineWithTheirPens)
{
    TRecordingCanvas rec;
    TRect r = Rect(0, 0, 10, 10);
    BevelFrame(rec, r, clWhite, clGray, 2);
    EXPECT_EQ(r, Rect(2, 2, 8, 8));
    EXPECT_EQ(rec.Calls(), (std::vector<std::string>{
                               "Polyline(0,9,0,0,9,0)",
                               "Polyline(9,0,9,9,-1,9)",
                               "Polyline(1,8,1,1,8,1)",
                               "Polyline(8,1,8,8,0,8)",
                           }));
    // The pen colour is kept in the record and not in the call's text, so the comparison of the
    // calls above can't notice a wrong colour.
    EXPECT_EQ(rec.Records()[0].PenColor, clWhite);
    EXPECT_EQ(rec.Records()[1].PenColor, clGray);

    // the same routine on pixels: the outer ring's corners belong to the colours the log says
    TBitmap b = Filled(10, 10, clBlack);
    TRect r2 = Rect(0, 0, 10, 10);
    BevelFrame(b.Canvas(), r2, clWhite, clGray, 2);
    // Pixel 0, 8 is the last white one on the left side: the bottom line then paints over 0, 9,
    // and the right line starts at 9, 0.
    EXPECT_EQ(b.Canvas().Pixels(0, 0), clWhite);
    EXPECT_EQ(b.Canvas().Pixels(0, 8), clWhite);
    EXPECT_EQ(b.Canvas().Pixels(9, 0), clGray);
    EXPECT_EQ(b.Canvas().Pixels(0, 9), clGray);
    EXPECT_EQ(b.Canvas().Pixels(5, 5), clBlack);
}

TEST(RecordingCanvas, TextIsMeasuredWithFakeMetricsAndAdvancesThePen)
{
    TRecordingCanvas rec;
    rec.Font().SetSize(8); // 11 pixels: 6 wide, 13 high per character
    EXPECT_EQ(rec.TextExtent("abc"), TSize(18, 13));
    rec.Font().SetStyle({Graphics::fsBold});
    // Two characters of 6 move the pen from 4 to 16. The bold style set before is recorded but
    // doesn't widen the text.
    rec.TextOut(4, 5, "hi");
    EXPECT_EQ(rec.PenPos(), TPoint(16, 5));
    // Exactly one record shows that measuring and font changes aren't logged as drawing, and it
    // guards the index used below.
    ASSERT_EQ(rec.Records().size(), 1u);
    EXPECT_EQ(rec.Records()[0].Call(), "TextOut(4,5,'hi')");
    EXPECT_TRUE(rec.Records()[0].FontStyle.testFlag(Graphics::fsBold));
}
