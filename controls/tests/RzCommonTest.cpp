#include "controls/RzCommon.h"

#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace RzCommon;

namespace {

struct Hsl {
    int h, s, l;
};

Hsl HslOf(TColor c)
{
    std::uint8_t h, s, l;
    RgbToHsl240(c, h, s, l);
    return {h, s, l};
}

// The reference of MixColors with exact fractions: round(a/255 f + (255-a)/255 b), halves never occur
// for alpha 128 because 256 f + 254 b is even and 255 (2k + 1) odd.
int MixChannel(int a, int f, int b) { return static_cast<int>(std::floor((a * f + (255 - a) * b) / 255.0 + 0.5)); }

} // namespace

TEST(RzCommonColour, RgbToHsl240OfKnownColours)
{
    struct Case {
        TColor color;
        Hsl expected;
    } cases[] = {
        {RGB(255, 0, 0), {0, 240, 120}},   // pure red
        {RGB(0, 255, 0), {80, 240, 120}},  // green: hue 1/3 of the circle
        {RGB(0, 0, 255), {160, 240, 120}}, // blue: 2/3
        {RGB(255, 255, 0), {40, 240, 120}},
        {RGB(0, 255, 255), {120, 240, 120}},
        {RGB(255, 0, 30), {235, 240, 120}}, // hue just below a full turn
        {RGB(128, 128, 128), {0, 0, 120}},  // 128/255 * 240 = 120.47
        {clBtnFace, {0, 0, 226}},           // $F0F0F0: 240 * 240/255 = 225.9
        {clBlack, {0, 0, 0}},
        {clWhite, {0, 0, 240}},
    };
    for (const auto &c : cases) {
        const Hsl got = HslOf(c.color);
        EXPECT_EQ(got.h, c.expected.h) << std::hex << c.color;
        EXPECT_EQ(got.s, c.expected.s) << std::hex << c.color;
        EXPECT_EQ(got.l, c.expected.l) << std::hex << c.color;
    }
}

TEST(RzCommonColour, Hsl240ToRgbUsesTheDivisor239)
{
    EXPECT_EQ(Hsl240ToRgb(0, 240, 120), RGB(255, 0, 0));
    // 160/239 * 6 = 4 + 4/239: the fifth sextant with mid1 = 4/239 -> 4.27 -> 4.
    EXPECT_EQ(Hsl240ToRgb(160, 240, 120), RGB(4, 0, 255));
    // 120/239 * 6 = 3 + 3/239: mid2 = 1 - 3/239 -> 251.8 -> 252.
    EXPECT_EQ(Hsl240ToRgb(120, 240, 120), RGB(0, 252, 255));
    // h = 239 gives the seventh "sextant" 6, treated as the first.
    EXPECT_EQ(Hsl240ToRgb(239, 240, 120), RGB(255, 0, 0));
    for (int h : {0, 77, 239})
        for (int s : {0, 120, 240})
            EXPECT_EQ(Hsl240ToRgb(std::uint8_t(h), std::uint8_t(s), 0), clBlack);
}

TEST(RzCommonColour, GreysRoundTripWithHalvesToEven)
{
    // A grey's luminance L goes back to round(L/240 * 255); 120 is exactly 127.5 -> 128.
    for (int l = 0; l <= 240; l += 12) {
        const int expected = static_cast<int>(std::nearbyint(l * 255.0 / 240.0));
        EXPECT_EQ(Hsl240ToRgb(0, 0, std::uint8_t(l)), RGB(expected, expected, expected)) << l;
    }
    EXPECT_EQ(Hsl240ToRgb(0, 0, 120), RGB(128, 128, 128));
    // Every grey level survives the trip through HSL within one step.
    for (int v = 0; v <= 255; v += 5) {
        const Hsl hsl = HslOf(RGB(v, v, v));
        const TColor back = Hsl240ToRgb(0, 0, std::uint8_t(hsl.l));
        EXPECT_LE(std::abs(GetRValue(back) - v), 1) << v;
    }
}

TEST(RzCommonColour, SaturatedHuesRoundTripWithinOneHueStep)
{
    for (int h = 0; h < 240; h += 7) {
        const TColor c = Hsl240ToRgb(std::uint8_t(h), 240, 120);
        const Hsl back = HslOf(c);
        EXPECT_EQ(back.s, 240) << h;
        EXPECT_EQ(back.l, 120) << h;
        EXPECT_LE(std::abs(back.h - h), 1) << h;
    }
}

TEST(RzCommonColour, DarkerLighterAndShift)
{
    EXPECT_EQ(LighterShade(clBtnFace, 255), clWhite);
    for (TColor c : {clRed, clBtnFace, RGB(12, 34, 56), clWhite})
        EXPECT_EQ(DarkerShade(c, 255), clBlack);
    // $F0F0F0 has L 226; 216/240 * 255 = 229.5 -> 230 (halves to even).
    EXPECT_EQ(DarkerShade(clBtnFace, 10), RGB(230, 230, 230));
    EXPECT_EQ(ShiftLuminance(clBtnFace, -10), RGB(230, 230, 230));
    EXPECT_EQ(ShiftLuminance(RGB(128, 128, 128), 12), LighterShade(RGB(128, 128, 128), 12));
    // 0 leaves the colour as it is: a system colour stays one.
    EXPECT_EQ(ShiftLuminance(clBtnFace, 0), clBtnFace);
}

TEST(RzCommonColour, MixXorAlikeAndOpposite)
{
    const TColor f = RGB(10, 200, 255), b = RGB(250, 0, 100);
    for (int alpha : {0, 1, 64, 128, 200, 255}) {
        const TColor m = MixColors(f, b, std::uint8_t(alpha));
        EXPECT_EQ(GetRValue(m), MixChannel(alpha, 10, 250)) << alpha;
        EXPECT_EQ(GetGValue(m), MixChannel(alpha, 200, 0)) << alpha;
        EXPECT_EQ(GetBValue(m), MixChannel(alpha, 255, 100)) << alpha;
    }
    EXPECT_EQ(MixColors(f, b, 255), f);
    EXPECT_EQ(MixColors(f, b, 0), b);
    EXPECT_EQ(MixColors(clBlack, clBtnFace, 40), RGB(MixChannel(40, 0, 240), MixChannel(40, 0, 240), MixChannel(40, 0, 240)));

    EXPECT_EQ(XorColors(RGB(0xF0, 0x0F, 0xAA), RGB(0xFF, 0xFF, 0x0F)), RGB(0x0F, 0xF0, 0xA5));
    EXPECT_EQ(XorColors(clBtnFace, clWhite), RGB(0x0F, 0x0F, 0x0F));

    // Hues 235 and 5 are close on the circle but the distance is not taken around it.
    EXPECT_FALSE(ColorsAlike(RGB(255, 0, 30), RGB(255, 30, 0)));
    EXPECT_TRUE(ColorsAlike(RGB(255, 30, 0), RGB(255, 0, 0)));
    EXPECT_FALSE(ColorsAlike(clRed, RGB(80, 0, 0))); // same hue, luminance 120 against 38
    EXPECT_TRUE(ColorsAlike(clBlack, RGB(20, 20, 20)));

    EXPECT_EQ(OppositeHueColor(clRed, 120), Hsl240ToRgb(120, 240, 120));
    EXPECT_EQ(OppositeHueColor(RGB(0, 0, 255), 60), Hsl240ToRgb(40, 240, 60));
    EXPECT_EQ(HueOfColor(clBlue), 160);
}

TEST(RzCommonScheme, SchemeNamesAndGradientPairs)
{
    EXPECT_EQ(ThemeColorSchemeOf("HOMESTEAD"), 1);
    EXPECT_EQ(ThemeColorSchemeOf("metallic"), 2);
    EXPECT_EQ(ThemeColorSchemeOf("NormalColor"), 0);
    EXPECT_EQ(ThemeColorSchemeOf(""), 0);

    TColor start, stop, divider;
    PanelGradientColors(RzCommon::gcsMSOffice, true, 2, start, stop);
    EXPECT_EQ(start, 0xFFF9F9);
    EXPECT_EQ(stop, 0xD0BCBD);
    PanelGradientColors(RzCommon::gcsMSOffice, false, 2, start, stop);
    EXPECT_EQ(start, clWindow);
    EXPECT_EQ(stop, RGB(230, 230, 230));
    PanelGradientColors(RzCommon::gcsCustom, true, 1, start, stop); // treated like the system style
    EXPECT_EQ(start, clWindow);
    EXPECT_EQ(PanelFrameColor(RzCommon::gcsMSOffice, true, 1), 0x77A17F);
    EXPECT_EQ(PanelFrameColor(RzCommon::gcsSystem, true, 1), LighterShade(clBtnShadow, 30));
    StatusBarGradientColors(RzCommon::gcsMSOffice, true, 0, start, stop, divider);
    EXPECT_EQ(start, 0xEABB99);
    EXPECT_EQ(stop, 0xFFEFE3);
    EXPECT_EQ(divider, start);
    StatusBarGradientColors(RzCommon::gcsSystem, true, 0, start, stop, divider);
    EXPECT_EQ(start, DarkerShade(clBtnFace, 20));
    EXPECT_EQ(stop, clWindow);
    EXPECT_EQ(divider, DarkerShade(clBtnFace, 40));
    GroupBarGradientColors(RzCommon::gcsMSOffice, true, 1, start, stop);
    EXPECT_EQ(start, 0xADD9CC);
    EXPECT_EQ(stop, 0x84BDA5);
    GroupBarGradientColors(RzCommon::gcsSystem, false, 1, start, stop);
    EXPECT_EQ(start, MixColors(clBlack, clBtnFace, 40));
    EXPECT_EQ(stop, MixColors(clBlack, clBtnFace, 80));
    EXPECT_EQ(ThemeElementColor(0), clBtnFace); // no visual styles on this platform
}

TEST(RzCommonText, StripAcceleratorsAndCentredRect)
{
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"&File", "File"}, {"a&&b", "a&b"}, {"ab&", "ab&"}, {"&&&x", "&&x"} /* each "&" before another is copied */, {"", ""}, {"&", "&"}, {"plain", "plain"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StripAccelerators(c.in), c.out) << c.in;

    EXPECT_EQ(CentredRect(Rect(0, 0, 11, 11), 4, 6), Rect(3, 2, 7, 8));
    // Division rounds toward zero: (-5 + 0 - 2) / 2 = -3.
    EXPECT_EQ(CentredRect(Rect(-5, -5, 0, 0), 2, 2), Rect(-3, -3, -1, -1));

    TCharSet digits;
    for (char c = '0'; c <= '9'; ++c)
        digits.set(static_cast<unsigned char>(c));
    EXPECT_TRUE(CharInCharSet('7', digits));
    EXPECT_FALSE(CharInCharSet('a', digits));
    EXPECT_FALSE(CharInCharSet(char(0xE9), digits));
}

TEST(RzCommonVersion, ExactAndAtLeastTests)
{
    const TOSVersion xp{2, 5, 1}, vista{2, 6, 0}, seven{2, 6, 1}, me{1, 4, 90}, w2000{2, 5, 0};
    EXPECT_TRUE(IsWindowsVersion(wrXP, xp));
    EXPECT_FALSE(IsWindowsVersion(wrVista, xp));
    EXPECT_TRUE(IsWindowsVersionOrLater(wr2000, xp));
    EXPECT_FALSE(IsWindowsVersionOrLater(wrVista, xp));
    EXPECT_TRUE(IsWindowsVersionOrLater(wrXP, vista));
    EXPECT_TRUE(IsWindowsVersionOrLater(wr7, seven));
    EXPECT_FALSE(IsWindowsVersionOrLater(wr7, vista));
    EXPECT_TRUE(IsWindowsVersion(wrMe, me));
    EXPECT_FALSE(IsWindowsVersionOrLater(wr2000, me));
    EXPECT_TRUE(IsWindowsVersion(wr2000, w2000));
    EXPECT_FALSE(IsWindowsVersionOrLater(wrXP, w2000));
    EXPECT_TRUE(IsWindowsVersionOrLater(wrVista)); // the running release has every modern look
}

struct SpreadCase {
    const char *name;
    int total, count;
};

class RzCommonSpread : public ::testing::TestWithParam<SpreadCase> {};

// Every pixel is used once, no two buttons differ by more than one pixel, and the wider
// ones are spread out rather than bunched at one end.
TEST_P(RzCommonSpread, WidthsFillTheRowEvenly)
{
    const auto [name, total, count] = GetParam();
    (void)name;
    const std::vector<int> w = SpreadButtonWidths(total, count);
    ASSERT_EQ(int(w.size()), count);
    int sum = 0;
    for (int x : w) {
        EXPECT_TRUE(x == total / count || x == total / count + 1) << x;
        sum += x;
    }
    EXPECT_EQ(sum, total);
    const int wide = total % count;
    if (wide > 0 && wide < count) {
        // the wide buttons are not all in the first or the last places
        const int narrow = total / count;
        EXPECT_FALSE(std::all_of(w.begin(), w.begin() + wide, [narrow](int x) { return x > narrow; }) &&
                     wide > 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RzCommonSpread,
                         ::testing::Values(SpreadCase{"Exact", 180, 9}, SpreadCase{"OneLeft", 181, 9},
                                           SpreadCase{"FourLeft", 184, 9}, SpreadCase{"EightLeft", 188, 9},
                                           SpreadCase{"SingleButton", 37, 1}, SpreadCase{"ThreeOfFive", 103, 5}),
                         [](const ::testing::TestParamInfo<SpreadCase> &c) { return std::string(c.param.name); });

TEST(RzCommonSpreadNone, NoButtonsNoWidths) { EXPECT_TRUE(SpreadButtonWidths(100, 0).empty()); }
