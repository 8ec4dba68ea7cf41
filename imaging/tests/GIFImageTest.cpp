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
        {"two colours", 7, 5, 2, false, enLZW},
        {"pattern 256", 64, 48, 256, false, enLZW},
        {"interlaced 3 rows", 5, 3, 16, true, enLZW},
        {"interlaced tall", 9, 37, 8, true, enLZW},
        {"rle", 33, 21, 5, false, enRLE},
        {"rle 256", 40, 30, 256, true, enRLE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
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
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(fr.Data()[y * c.w + x], f(x, y)) << x << "," << y;
    }
}

} // namespace
