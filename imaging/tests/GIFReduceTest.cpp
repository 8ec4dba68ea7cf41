/*
 * Checks how pictures are reduced to at most 256 colours, from a single lookup up to a whole
 * frame. A lookup takes a colour by reference, returns a palette index and leaves the matched
 * colour in the arguments. A ditherer is built on such a lookup and spreads the error of one pixel
 * over later ones, while ReduceToPalette and TGIFImage::Assign are judged by the indexed result.
 * Bitmap rows store blue, green, red, but a TColor has red in its low byte, so expectations swap
 * the order.
 */
#include "imaging/GIFImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <typeinfo>

namespace {

// The web palette is a 6 x 6 x 6 cube with steps of 51, indexed 36 r + 6 g + b. The expected
// levels fit (v + 3) / 51 in whole numbers: 25 gives 28 / 51 = 0, 48 gives 51 / 51 = 1, and 100,
// 160, 210 give 2, 3, 4, so index 94.
TEST(GIFReduce, LookupsOfTheFixedPalettes)
{
    struct Case {
        const char *name;
        int r, g, b;
        int index, cr, cg, cb;
    } web[] = {
        {"white", 255, 255, 255, 215, 255, 255, 255},
        {"dark grey rounds down", 25, 25, 25, 0, 0, 0, 0},
        {"just above half a step", 48, 0, 0, 36, 51, 0, 0},
        {"mixed", 100, 160, 210, 36 * 2 + 6 * 3 + 4, 102, 153, 204},
    };
    for (const Case &c : web) {
        SCOPED_TRACE(c.name);
        TNetscapeColorLookup l;
        int r = c.r, g = c.g, b = c.b;
        EXPECT_EQ(l.NearestIndex(r, g, b), c.index);
        EXPECT_EQ(r, c.cr);
        EXPECT_EQ(g, c.cg);
        EXPECT_EQ(b, c.cb);
        // The web palette holds the same colour at that index.
        EXPECT_EQ(GIFImage::WebPalette()[std::size_t(c.index)], TColor(c.cr | (c.cg << 8) | (c.cb << 16)));
    }
    TGrayScaleLookup grey;
    int r = 255, g = 0, b = 0;
    EXPECT_EQ(grey.NearestIndex(r, g, b), 76);
    TMonochromeLookup mono;
    r = g = b = 127; // 256 x 127 = 32512, one below the threshold
    EXPECT_EQ(mono.NearestIndex(r, g, b), 0);
    // The call above replaced the three values with the entry it chose, so they are set again. Now
    // 256 x 128 = 32768 is past the threshold and white comes back.
    r = g = b = 128;
    EXPECT_EQ(mono.NearestIndex(r, g, b), 1);
    EXPECT_EQ(r, 255);
}

TEST(GIFReduce, FastLookupAnswersTheNearestEntry)
{
    // Red sits in the low byte, so 0x0000FF is red and 250, 10, 10 belongs to entry 1. Grey 200 is
    // 55 away from white on each channel but 200 from black, hence entry 3.
    const std::vector<TColor> pal = {TColor(0x000000), TColor(0x0000FF), TColor(0x00FF00), TColor(0xFFFFFF)};
    TFastColorLookup fast(pal);
    struct Case {
        int r, g, b, index;
    } cases[] = {{250, 10, 10, 1}, {10, 240, 0, 2}, {200, 200, 200, 3}, {20, 20, 30, 0}, {0, 0, 0, 0}};
    for (const Case &c : cases) {
        int r = c.r, g = c.g, b = c.b;
        EXPECT_EQ(fast.NearestIndex(r, g, b), c.index) << c.r << "," << c.g << "," << c.b;
        // Fresh copies, because the first call may have changed r, g and b.
        int r2 = c.r, g2 = c.g, b2 = c.b;
        EXPECT_EQ(fast.NearestIndex(r2, g2, b2), c.index); // from the inverse table now
    }
}

// A flat colour between the two entries of a palette dithers to a pattern
// whose average is that colour, for every error-diffusion method.
TEST(GIFReduce, ErrorDiffusionKeepsTheAverage)
{
    for (TDitherMode m : {GIFImage::diFloydSteinberg, GIFImage::diStucki, GIFImage::diSierra, GIFImage::diJaJuNi, GIFImage::diSteveArche, GIFImage::diBurkes}) {
        SCOPED_TRACE(int(m));
        // For grey 64 the share of white must be 64 / 255 = 0.251, about 402 of the 1600 pixels;
        // the tolerance of 0.03 allows 48 pixels either way.
        const int w = 40, h = 40, grey = 64;
        TBitmap src(w, h, Graphics::pf24bit);
        for (int y = 0; y < h; ++y)
            std::fill(src.ScanLine(y), src.ScanLine(y) + 3 * w, std::uint8_t(grey));
        std::unique_ptr<TBitmap> out = GIFImage::ReduceToPalette(src, GIFImage::reMonochrome, m, {}, 8);
        ASSERT_EQ(out->BitsPerPixel(), 8);
        int white = 0;
        // Index 1 is white in the monochrome palette, so the sum of the indices counts the white
        // pixels.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                white += out->ScanLine(y)[x];
        EXPECT_NEAR(double(white) / (w * h), grey / 255.0, 0.03);
    }
    // Without diffusion every pixel takes the nearest entry: all black.
    TBitmap flat(8, 8, Graphics::pf24bit);
    // Grey 64 gives 256 x 64 = 16384, well under the monochrome threshold, and with no error
    // carried over no pixel can reach it.
    for (int y = 0; y < 8; ++y)
        std::fill(flat.ScanLine(y), flat.ScanLine(y) + 24, std::uint8_t(64));
    std::unique_ptr<TBitmap> nearest = GIFImage::ReduceToPalette(flat, GIFImage::reMonochrome, GIFImage::diNearest, {}, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(nearest->ScanLine(y)[x], 0);
}

TEST(GIFReduce, QuantisedPalettes)
{
    // Six pixels repeat three colours, far fewer than the palette has room for, so quantising must
    // not merge or shift them.
    TBitmap src(6, 1, Graphics::pf24bit);
    const std::uint8_t bgr[3][3] = {{0, 0, 200}, {0, 150, 0}, {90, 60, 30}};
    for (int x = 0; x < 6; ++x)
        std::memcpy(src.ScanLine(0) + 3 * x, bgr[x % 3], 3);
    const std::vector<TColor> pal = GIFImage::QuantizedPalette(src, 16, 8, false);
    ASSERT_EQ(pal.size(), 16u);
    // A set, because the order in which the quantiser lists its colours is not tested. Blue comes
    // first in a row, so the bytes 90, 60, 30 read as 0x5A3C1E.
    const std::set<std::uint32_t> found(pal.begin(), pal.begin() + 3);
    EXPECT_EQ(found, (std::set<std::uint32_t>{0x0000C8, 0x009600, 0x5A3C1E}));
    for (std::size_t i = 3; i < 16; ++i)
        EXPECT_EQ(pal[i], TColor(0));

    const std::vector<TColor> sys = GIFImage::QuantizedPalette(src, 256, 8, true);
    ASSERT_EQ(sys.size(), 256u);
    const std::vector<TColor> s20 = GIFImage::SystemPalette20();
    // The system colours are split around the picture's own: the first ten at 0 to 9, the last ten
    // at 246 to 255.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(sys[std::size_t(i)], s20[std::size_t(i)]);
        EXPECT_EQ(sys[std::size_t(246 + i)], s20[std::size_t(10 + i)]);
    }

    // Reduced with 4 quantize bits: the frame shows the three colours exactly.
    std::unique_ptr<TBitmap> out = GIFImage::ReduceToPalette(src, GIFImage::reQuantize, GIFImage::diNearest, {}, 4);
    const std::vector<TColor> outPal = out->Palette();
    for (int x = 0; x < 6; ++x) {
        const std::uint32_t c = std::uint32_t(outPal[out->ScanLine(0)[x]]);
        EXPECT_EQ(c, std::uint32_t(bgr[x % 3][2] | (bgr[x % 3][1] << 8) | (bgr[x % 3][0] << 16)));
    }
}

// A 24-bit bitmap becomes a frame through the picture's reduction method.
TEST(GIFReduce, TrueColourBitmapsTakeTheWebPaletteByDefault)
{
    // Three ramps in different directions mix the channel levels. Their highest value is 240,
    // which ends at (240 + 3) / 51 = 4, level 204.
    TBitmap rgb(16, 16, Graphics::pf24bit);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t *p = rgb.ScanLine(y) + 3 * x;
            p[0] = std::uint8_t(x * 16);
            p[1] = std::uint8_t(y * 16);
            p[2] = std::uint8_t((x + y) * 8);
        }
    TGIFImage gif;
    gif.Assign(rgb);
    ASSERT_EQ(gif.Count(), 1);
    const TGIFSubImage &f = gif.Images(0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const std::uint8_t *p = rgb.ScanLine(y) + 3 * x;
            const std::uint32_t c = std::uint32_t(f.EffectiveColorMap().EntryColor(f.Data()[y * 16 + x]));
            // Channel value 48 shows the rounding: (48 + 3) / 51 x 51 = 51, while 32 gives 0.
            EXPECT_EQ(int(c & 255), (p[2] + 3) / 51 * 51);
            EXPECT_EQ(int((c >> 8) & 255), (p[1] + 3) / 51 * 51);
            EXPECT_EQ(int((c >> 16) & 255), (p[0] + 3) / 51 * 51);
        }
    const GIFImage::TGIFBytes bytes = gif.SaveToBytes();
    TGIFImage back;
    back.LoadFromBytes(bytes.data(), bytes.size());
    // Indices are compared, not colours: saving must not renumber the pixels.
    EXPECT_EQ(std::vector<std::uint8_t>(back.Images(0).Data(), back.Images(0).Data() + 256),
              std::vector<std::uint8_t>(f.Data(), f.Data() + 256));
}

} // namespace

TEST(GIFReduce, MethodsAndBitsOutsideTheirRangesAreErrors)
{
    TBitmap src(3, 2, Graphics::pf24bit);
    // One past rePalette and one past diBurkes must be outside the two enums, so an enumerator
    // added after either needs these rows changed.
    struct Case {
        const char *name;
        TColorReduction method;
        TDitherMode dither;
        int bits;
        bool valid;
    } cases[] = {
        {"UnknownReduction", TColorReduction(GIFImage::rePalette + 1), GIFImage::diNearest, 8, false},
        {"NegativeReduction", TColorReduction(-1), GIFImage::diNearest, 8, false},
        {"UnknownDither", GIFImage::reWeb216, TDitherMode(GIFImage::diBurkes + 1), 8, false},
        {"QuantizeWithNoBits", GIFImage::reQuantize, GIFImage::diNearest, 0, false},
        {"QuantizeWithNineBits", GIFImage::reQuantize, GIFImage::diNearest, 9, false},
        {"QuantizeWithOneBit", GIFImage::reQuantize, GIFImage::diNearest, 1, true},
        {"QuantizeWithEightBits", GIFImage::reQuantize, GIFImage::diFloydSteinberg, 8, true},
        {"BitsMatterOnlyToQuantize", GIFImage::reGray256, GIFImage::diBurkes, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.valid) {
            std::unique_ptr<TBitmap> out = GIFImage::ReduceToPalette(src, c.method, c.dither, {}, c.bits);
            EXPECT_EQ(out->PixelFormat(), Graphics::pf8bit);
            EXPECT_EQ(out->Width(), 3);
        } else {
            EXPECT_THROW(GIFImage::ReduceToPalette(src, c.method, c.dither, {}, c.bits), GIFException);
        }
    }
}

namespace {
template <std::size_t N>
int ReduceWeightSum(const GIFImage::TDitherWeight (&weights)[N])
{
    int sum = 0;
    for (const GIFImage::TDitherWeight &w : weights)
        sum += w.Weight;
    return sum;
}
} // namespace

// Every method has its ditherer class; the three that spread over five columns and three
// rows share one base, and every weight table shares out the whole error (its weights add
// up to its divisor, so that a flat colour keeps its average).
TEST(GIFReduce, EachMethodHasItsNamedDitherer)
{
    namespace DW = GIFImage::DitherWeights;
    // The type is held as a reference, which stays valid because type_info objects live until the
    // program ends. Nearest has no weights, so its 0 and 0 agree trivially.
    struct Case {
        const char *name;
        TDitherMode method;
        const std::type_info &type;
        bool fiveByThree;
        int weights, divisor;
    } cases[] = {
        {"Nearest", GIFImage::diNearest, typeid(TDitherEngine), false, 0, 0},
        {"FloydSteinberg", GIFImage::diFloydSteinberg, typeid(TFloydSteinbergDitherer), false, ReduceWeightSum(DW::FloydSteinberg), 16},
        {"Stucki", GIFImage::diStucki, typeid(TStuckiDitherer), true, ReduceWeightSum(DW::Stucki), 42},
        {"Sierra", GIFImage::diSierra, typeid(TSierraDitherer), true, ReduceWeightSum(DW::Sierra), 32},
        {"JaJuNi", GIFImage::diJaJuNi, typeid(TJaJuNiDitherer), true, ReduceWeightSum(DW::JaJuNi), 48},
        {"SteveArche", GIFImage::diSteveArche, typeid(TSteveArcheDitherer), false, ReduceWeightSum(DW::SteveArche), 200},
        {"Burkes", GIFImage::diBurkes, typeid(TBurkesDitherer), false, ReduceWeightSum(DW::Burkes), 32},
    };
    TMonochromeLookup lookup;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TDitherEngine> d = GIFImage::MakeDitherer(c.method, 4, lookup);
        // Tested first, because typeid on a null polymorphic pointer throws. The types must then
        // match exactly: a derived class would fail, so nearest is the plain base engine.
        ASSERT_TRUE(d);
        EXPECT_TRUE(typeid(*d) == c.type) << typeid(*d).name();
        EXPECT_EQ(dynamic_cast<T5by3Ditherer *>(d.get()) != nullptr, c.fiveByThree);
        EXPECT_EQ(c.weights, c.divisor);
    }
    // The factory answers an unknown method with null, where ReduceToPalette throws.
    EXPECT_EQ(GIFImage::MakeDitherer(TDitherMode(99), 4, lookup), nullptr);
}

// The named Floyd-Steinberg ditherer on a 2 x 2 picture of grey 40 through the web palette,
// worked by hand (serpentine order):
//   (0,0): 40 -> black, error 40: 7/16 right, 3, 5, 1/16 below.
//   (1,0): 40 + (280 + 8) div 16 = 58 -> grey 51 (web index 43), error 7.
//   (1,1), walking left: 40 + (40 + 35 + 8) div 16 = 45 -> black, error 45.
//   (0,1): 40 + (200 + 21 + 315 + 8) div 16 = 74 -> grey 51.
TEST(GIFReduce, FloydSteinbergDithererWorkedByHand)
{
    TNetscapeColorLookup web;
    TFloydSteinbergDitherer d(2, web);
    int got[2][2] = {};
    for (int y = 0; y < 2; ++y) {
        for (int n = 0; n < 2; ++n) {
            // The engine keeps its own position, so the column is read before MapPixel moves on.
            // In the second row it runs 1, 0, because StartNextRow, called once after each full
            // row, turns the direction.
            const int x = d.Column();
            got[y][x] = d.MapPixel(40, 40, 40);
        }
        d.StartNextRow();
    }
    EXPECT_EQ(got[0][0], 0);
    EXPECT_EQ(got[0][1], 43);
    EXPECT_EQ(got[1][1], 0);
    EXPECT_EQ(got[1][0], 43);
}

// The halftone palette: the web palette's colour cube and the 20 system colours, which a
// picture reduced by reHalftone256 takes.
TEST(GIFReduce, HalftonePaletteHoldsTheCubeAndTheSystemColours)
{
    const std::vector<TColor> halftone = GIFImage::HalftonePalette();
    ASSERT_EQ(halftone.size(), 236u);
    for (const std::vector<TColor> &part : {GIFImage::WebPalette(), GIFImage::SystemPalette20()})
        for (const TColor c : part)
            EXPECT_NE(std::find(halftone.begin(), halftone.end(), c), halftone.end()) << std::hex << c;
    TBitmap src(3, 1, Graphics::pf24bit);
    std::unique_ptr<TBitmap> out = GIFImage::ReduceToPalette(src, GIFImage::reHalftone256, GIFImage::diNearest, {}, 8);
    const std::vector<TColor> used = out->Palette();
    // The bitmap's palette may be longer than 236, so just its beginning is compared; the size
    // check keeps std::equal from reading past the end.
    ASSERT_GE(used.size(), halftone.size());
    EXPECT_TRUE(std::equal(halftone.begin(), halftone.end(), used.begin()));
}
