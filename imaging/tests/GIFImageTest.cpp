/*
 * Builds pictures in memory and checks what the codec and the picture class make of them. The
 * round-trip test saves a generated one-frame picture to bytes, loads those bytes into a second
 * picture and compares size, interlacing and pixels. The picture test never saves: it fills a
 * global colour table, appends frames that index it or bring their own palette, and reads colours
 * back through bitmaps.
 */
#include "imaging/GIFImage.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A picture of one frame with a local map of `colors` entries and pixels
// computed by f(x, y).
template <class F>
TGIFImage MakePicture(int w, int h, int colors, F f, bool interlaced = false)
{
    TGIFImage gif;
    TGIFSubImage &frame = gif.Add();
    // Only entry 255 needs the mask: 255 * 0x010203 is 0x10100FD, one bit past 24, and becomes
    // 0x0100FD.
    for (int i = 0; i < colors; ++i)
        frame.ColorMap().Append(TColor(i * 0x010203 & 0xFFFFFF));
    frame.SetBounds(0, 0, w, h);
    frame.SetInterlaced(interlaced);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            frame.Pixel(x, y) = std::uint8_t(f(x, y));
    return gif;
}

TEST(GIFImageRoundTrip, EncodeThenDecodeGivesThePixels)
{
    struct Case {
        const char *name;
        int w, h, colors;
        bool interlaced;
        TGIFEncoding encoding;
    } cases[] = {
        {"two colours", 7, 5, 2, false, GIFImage::enLZW},
        {"pattern 256", 64, 48, 256, false, GIFImage::enLZW},
        {"interlaced 3 rows", 5, 3, 16, true, GIFImage::enLZW},
        {"interlaced tall", 9, 37, 8, true, GIFImage::enLZW},
        {"rle", 33, 21, 5, false, GIFImage::enRLE},
        {"rle 256", 40, 30, 256, true, GIFImage::enRLE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The remainder keeps each value a valid index: with 5 colours, x = 3 and y = 2 give (21 +
        // 26 + 1) % 5 = 3.
        auto f = [&](int x, int y) { return (x * 7 + y * 13 + (x * y) % 5) % c.colors; };
        TGIFImage gif = MakePicture(c.w, c.h, c.colors, f, c.interlaced);
        gif.SetEncoding(c.encoding);
        const GIFImage::TGIFBytes bytes = gif.SaveToBytes();
        TGIFImage back;
        back.LoadFromBytes(bytes.data(), bytes.size());
        ASSERT_EQ(back.Count(), 1);
        const TGIFSubImage &fr = back.Images(0);
        ASSERT_EQ(fr.Width(), c.w);
        ASSERT_EQ(fr.Height(), c.h);
        EXPECT_EQ(fr.Interlaced(), c.interlaced);
        // Data() is read in display order for interlaced cases too, so the decoder must have put
        // the rows back from pass order.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(fr.Data()[y * c.w + x], f(x, y)) << x << "," << y;
    }
}

} // namespace

TEST(GIFPicture, FramesAppendedAndCopiedOut)
{
    TGIFImage gif;
    // A colour table as a DIB holds it: blue, green, red, unused.
    const std::uint8_t quads[] = {0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 0, 7};
    // TColor keeps red in the low byte, so the first quad 0, 0, 255 becomes 0x0000FF. The fourth
    // byte, 7 in the last quad, must not show up in the colour.
    gif.GlobalColorMap().LoadFromRGBQuads(quads, 3);
    ASSERT_EQ(gif.GlobalColorMap().Count(), 3);
    EXPECT_EQ(gif.GlobalColorMap().EntryColor(0), TColor(0x0000FF)); // red
    EXPECT_EQ(gif.GlobalColorMap().EntryColor(1), TColor(0xFF0000)); // blue
    EXPECT_EQ(gif.GlobalColorMap().EntryColor(2), TColor(0x00FF00)); // green
    // The array holds three quads only, so the count has to be refused before they are read; the
    // three entries already loaded must survive.
    EXPECT_THROW(gif.GlobalColorMap().LoadFromRGBQuads(quads, 257), GIFException);
    EXPECT_EQ(gif.GlobalColorMap().Count(), 3);

    EXPECT_EQ(gif.ScreenBitmap(), nullptr);
    auto frame = std::make_unique<TGIFSubImage>(&gif);
    frame->SetBounds(1, 1, 2, 1);
    frame->Pixel(0, 0) = 1;
    frame->Pixel(1, 0) = 2;
    EXPECT_EQ(gif.AppendFrame(std::move(frame)), 0);
    // A frame is built for one picture, and a picture takes only frames built for itself.
    TGIFImage other;
    EXPECT_THROW(gif.AppendFrame(std::make_unique<TGIFSubImage>(&other)), GIFException);
    gif.Header().SetWidth(4);
    gif.Header().SetHeight(3);

    // The screen bitmap shows the first frame at its place on the logical screen.
    TBitmap copy;
    gif.CopyTo(copy);
    ASSERT_EQ(copy.Width(), 4);
    ASSERT_EQ(copy.Height(), 3);
    copy.SetPixelFormat(Graphics::pf24bit);
    // Row 1 is the frame's only row, as its top is 1. Pixel 1 takes bytes 3 to 5 as blue, green,
    // red and shows index 1, the blue entry; pixel 2 takes bytes 6 to 8 and shows index 2.
    const std::uint8_t *row = copy.ScanLine(1);
    EXPECT_EQ(TColor(row[5] | (row[4] << 8) | (row[3] << 16)), TColor(0xFF0000));
    EXPECT_EQ(TColor(row[8] | (row[7] << 8) | (row[6] << 16)), TColor(0x00FF00));

    TBitmap bmp(2, 2, Graphics::pf8bit);
    bmp.SetPalette({TColor(0x00FFFF), TColor(0)});
    EXPECT_EQ(gif.AppendFrame(bmp), 1);
    EXPECT_FALSE(gif.Images(1).MaskAvailable());
    TBitmap frameCopy;
    gif.Images(1).CopyTo(frameCopy);
    EXPECT_EQ(frameCopy.Width(), 2);
    EXPECT_EQ(frameCopy.Palette()[0], TColor(0x00FFFF));

    EXPECT_FALSE(gif.RendersDithered()); // paDither with paDitherOnLowColor, on a true-colour screen
    gif.SetPaintOptions(GIFImage::paDither);
    EXPECT_TRUE(gif.RendersDithered());
}
