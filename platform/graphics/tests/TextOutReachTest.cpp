// What a canvas tells of a text before drawing it: the widths it sums are those TextWidth
// measures, and a text drawn paints no pixel outside the reach it gave, for every Latin-1
// character in many fonts, at many places between pixels, by each alignment.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {
namespace TextOutReachCases {

struct TFontCase {
    const char *Name;
    const char *Face;
    int Pixels;
    TFontStyles Style;
    TFontQuality Quality = Graphics::fqDefault;
};

const std::vector<TFontCase> &FontCases()
{
    static const std::vector<TFontCase> cases = {
        {"DejaVuSans13", "DejaVu Sans", 13, {}},
        {"Arial11", "Arial", 11, {}},
        {"ArialBold7", "Arial", 7, TFontStyles(Graphics::fsBold)},
        {"NimbusSans40", "Nimbus Sans", 40, {}},
        {"NimbusSansItalic9", "Nimbus Sans", 9, TFontStyles(Graphics::fsItalic)},
        {"DejaVuSerif16Smooth", "DejaVu Serif", 16, {}, Graphics::fqAntialiased},
        {"C059Italic21", "C059", 21, TFontStyles(Graphics::fsItalic)},
        {"DejaVuSansMono12Sharp", "DejaVu Sans Mono", 12, {}, Graphics::fqNonAntialiased},
        {"DejaVuSansBoldItalic30", "DejaVu Sans", 30, TFontStyles(Graphics::fsBold) | Graphics::fsItalic},
        {"Tahoma8", "Tahoma", 8, {}},
    };
    return cases;
}

void TakeFont(TCanvas &Canvas, const TFontCase &C)
{
    Canvas.Font().SetName(C.Face);
    Canvas.Font().SetHeight(-C.Pixels);
    Canvas.Font().SetStyle(C.Style);
    Canvas.Font().SetQuality(C.Quality);
    Canvas.Font().SetColor(clBlack);
}

// The Latin-1 characters a label may hold, as UTF-8.
std::vector<std::string> Characters()
{
    std::vector<std::string> out;
    for (unsigned c = 0x20; c <= 0xFF; ++c) {
        if (c >= 0x7F && c < 0xA0)
            continue;
        if (c < 0x80)
            out.emplace_back(1, char(c));
        else
            out.push_back(std::string{char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))});
    }
    return out;
}

constexpr int Width = 260, Height = 120, AtX = 90, AtY = 40;

// Where the picture holds anything but its white: the pixels a text painted.
struct TInk {
    int Left = Width, Top = Height, Right = -1, Bottom = -1;
    bool Any() const { return Right >= 0; }
};

TInk InkOf(const TBitmap &B)
{
    TInk ink;
    for (int y = 0; y < Height; ++y) {
        const std::uint8_t *row = B.ScanLine(y);
        for (int x = 0; x < Width; ++x)
            if (row[3 * x] != 0xFF || row[3 * x + 1] != 0xFF || row[3 * x + 2] != 0xFF) {
                ink.Left = std::min(ink.Left, x);
                ink.Right = std::max(ink.Right, x);
                ink.Top = std::min(ink.Top, y);
                ink.Bottom = std::max(ink.Bottom, y);
            }
    }
    return ink;
}

class TextOutReach : public ::testing::TestWithParam<TFontCase> {};

// Each character after texts that leave it at another place between two pixels, and texts
// of labels, values, units and kerning pairs: where the canvas gives a reach, what it paints
// stays inside; the widths summed are TextWidth's, and a label of digits is summed.
TEST_P(TextOutReach, TextsPaintOnlyWithinTheirReach)
{
    TBitmap b(Width, Height, Graphics::pf24bit);
    TCanvas &cv = b.Canvas();
    TakeFont(cv, GetParam());
    const std::shared_ptr<const Graphics::TSummedWidths> widths = cv.SummedWidths();
    ASSERT_TRUE(widths);
    std::vector<std::string> texts;
    for (const std::string &c : Characters())
        for (const char *before : {"", "i", "1", "W.", "mm ", "\xC2\xB5"})
            texts.push_back(before + c);
    for (const char *t : {"p123456", "p999999", "\xC2\xB5m \xC2\xB0", "12.5 \xC2\xB5m", "AV To Wa", "fi ffl",
                          "Tokyo AVE 1998", "\xC3\x85ngstr\xC3\xB6m", "(x) [y] {z} |j|", "___---___"})
        texts.emplace_back(t);
    const unsigned aligns[] = {GDI::TA_LEFT, GDI::TA_CENTER, GDI::TA_RIGHT, GDI::TA_LEFT | GDI::TA_BASELINE,
                               GDI::TA_CENTER | GDI::TA_BOTTOM};
    int reached = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string &text = texts[i];
        // a sum, where given, is the measure
        const std::optional<int> sum = widths->Of(text);
        if (sum) {
            ASSERT_EQ(*sum, cv.TextWidth(text)) << text;
        }
        const unsigned align = aligns[i % std::size(aligns)];
        const bool opaque = i % 7 == 3;
        cv.Brush().SetStyle(Graphics::bsSolid);
        cv.Brush().SetColor(clWhite);
        cv.FillRect(TRect(0, 0, Width, Height));
        cv.SetTextAlign(align);
        cv.SetBkColor(clYellow);
        cv.SetBkMode(opaque ? GDI::OPAQUE : GDI::TRANSPARENT);
        const std::optional<TRect> reach = cv.TextOutReach(AtX, AtY, text);
        cv.TextOut(AtX, AtY, text);
        // a text placed by its advances has a reach
        ASSERT_EQ(bool(reach), bool(sum)) << text;
        if (!reach)
            continue;
        ++reached;
        const TInk ink = InkOf(b);
        if (!ink.Any())
            continue;
        ASSERT_GE(ink.Left, reach->Left) << "'" << text << "' align " << align;
        ASSERT_GE(ink.Top, reach->Top) << "'" << text << "' align " << align;
        ASSERT_LT(ink.Right, reach->Right) << "'" << text << "' align " << align;
        ASSERT_LT(ink.Bottom, reach->Bottom) << "'" << text << "' align " << align;
    }
    // every character the font has, unshaped, at least
    EXPECT_GT(reached, int(Characters().size()));
    EXPECT_TRUE(widths->Of("p1234567890"));
    EXPECT_TRUE(cv.TextOutReach(AtX, AtY, "p1234567890"));
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextOutReach, ::testing::ValuesIn(FontCases()),
                         [](const ::testing::TestParamInfo<TFontCase> &i) { return std::string(i.param.Name); });

// No reach where the text is laid out otherwise than by its advances, or drawn with more
// than its glyphs; no sums where the canvas measures otherwise.
TEST(TextOutReachOtherwise, NothingWhereTheTextIsNotPlacedByItsAdvances)
{
    TBitmap b(40, 40, Graphics::pf24bit);
    TCanvas &cv = b.Canvas();
    TakeFont(cv, FontCases().front());
    EXPECT_TRUE(cv.TextOutReach(5, 5, "p12"));
    // characters beyond Latin-1, controls, a pair that kerns in this font
    EXPECT_FALSE(cv.TextOutReach(5, 5, "p\xE2\x82\xAC"));
    EXPECT_FALSE(cv.TextOutReach(5, 5, "a\tb"));
    EXPECT_FALSE(cv.SummedWidths()->Of("a\rb"));
    cv.Font().SetStyle(TFontStyles(Graphics::fsUnderline));
    EXPECT_FALSE(cv.TextOutReach(5, 5, "p12"));
    cv.Font().SetStyle({});
    cv.Font().SetOrientation(900);
    EXPECT_FALSE(cv.TextOutReach(5, 5, "p12"));
    cv.Font().SetOrientation(0);
    cv.SetTextCharacterExtra(2);
    EXPECT_FALSE(cv.TextOutReach(5, 5, "p12"));
    EXPECT_FALSE(cv.SummedWidths());
    cv.SetTextCharacterExtra(0);
    EXPECT_TRUE(cv.SummedWidths());
    TRecordingCanvas recording;
    recording.Font().Assign(cv.Font());
    EXPECT_FALSE(recording.SummedWidths());
    EXPECT_FALSE(recording.TextOutReach(5, 5, "p12"));
}

} // namespace TextOutReachCases
} // namespace
