#include "platform/graphics/TextLayouts.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
namespace SummedAdvanceCases {

// A font as a chart asks for it: a family (as named, or standing in for one not installed),
// a size in pixels, bold or italic.
struct TFontCase {
    const char *Name;
    const char *Family;
    int Pixels;
    bool Bold;
    bool Italic;
};

QFont FontOf(const TFontCase &C)
{
    QFont f{QString::fromLatin1(C.Family)};
    f.setPixelSize(C.Pixels);
    f.setBold(C.Bold);
    f.setItalic(C.Italic);
    return f;
}

// The texts' advances the shaper gives one character at a time, summed in its fixed point.
int SumOfSingles(const QFont &Font, const QString &Text)
{
    const QFontMetricsF m(Font);
    long long sum = 0;
    for (const QChar ch : Text)
        sum += std::llround(m.horizontalAdvance(QString(ch)) * 64);
    return int((sum + 32) >> 6);
}

class SummedAdvance : public ::testing::TestWithParam<TFontCase> {};

// Every text of two Latin-1 characters: a sum given is the shaper's measure, and every pair
// the shaper moves apart or together (kerning, ligatures) is found and measured its way.
TEST_P(SummedAdvance, EveryPairOfCharactersMeasuresAsTheShaperDoes)
{
    const QFont f = FontOf(GetParam());
    const QFontMetrics m(f);
    std::vector<char16_t> chars;
    for (char16_t c = 0x20; c <= 0xFF; ++c)
        if (c < 0x7F || c >= 0xA0)
            chars.push_back(c);
    int summed = 0, moved = 0;
    for (const char16_t a : chars)
        for (const char16_t b : chars) {
            const QString text = QString(QChar(a)) + QChar(b);
            const int exact = m.horizontalAdvance(text);
            const std::optional<int> sum = TextLayouts::SummedAdvance(f, text);
            if (sum) {
                ++summed;
                ASSERT_EQ(*sum, exact) << "U+" << std::hex << int(a) << " U+" << int(b);
            }
            if (exact != SumOfSingles(f, text)) {
                ++moved;
                ASSERT_FALSE(sum) << "U+" << std::hex << int(a) << " U+" << int(b);
            }
            ASSERT_EQ(TextLayouts::Advance(f, text), exact);
        }
    // digits and the letters of plain labels are summed in every font of these
    EXPECT_TRUE(TextLayouts::SummedAdvance(f, QStringLiteral("p1234567890")));
    (void)summed;
    (void)moved;
}

// Longer texts: labels, values with units, kerning pairs inside words.
TEST_P(SummedAdvance, TextsMeasureAsTheShaperDoes)
{
    const QFont f = FontOf(GetParam());
    const QFontMetrics m(f);
    for (const char16_t *t : {u"p123456", u"AV", u"To", u"11", u"fi", u"\u00B5m \u00B0", u"12.5 \u00B5m",
                              u"Tokyo AVE 1998", u"office", u"p999999 (x)", u"", u"Wave \u00E9t\u00E9 \u00C5"}) {
        const QString text = QString::fromUtf16(t);
        const int exact = m.horizontalAdvance(text);
        if (const std::optional<int> sum = TextLayouts::SummedAdvance(f, text)) {
            EXPECT_EQ(*sum, exact) << text.toStdString();
        }
        EXPECT_EQ(TextLayouts::Advance(f, text), exact) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, SummedAdvance,
                         ::testing::Values(TFontCase{"DejaVuSans13", "DejaVu Sans", 13, false, false},
                                           TFontCase{"Arial11", "Arial", 11, false, false},
                                           TFontCase{"ArialBold7", "Arial", 7, true, false},
                                           TFontCase{"NimbusSans40", "Nimbus Sans", 40, false, false},
                                           TFontCase{"NimbusSansBold17", "Nimbus Sans", 17, true, false},
                                           TFontCase{"NimbusSansItalic9", "Nimbus Sans", 9, false, true},
                                           TFontCase{"DejaVuSerif16", "DejaVu Serif", 16, false, false},
                                           TFontCase{"C059Serif21", "C059", 21, false, false},
                                           TFontCase{"DejaVuSansMono12", "DejaVu Sans Mono", 12, false, false},
                                           TFontCase{"DejaVuSansBoldItalic30", "DejaVu Sans", 30, true, true}),
                         [](const ::testing::TestParamInfo<TFontCase> &i) { return std::string(i.param.Name); });

// Fonts measured afresh, texts of two of them in turn: a font is measured by shaping its
// first texts and by summing those after, and each text measures as the shaper measures it
// all along, in its own font (many more texts than the first the shaper measures).
TEST(SummedAdvanceInTurn, TextsOfTwoFontsMeasureAsTheShaperDoesFromTheFirstToTheLast)
{
    TextLayouts::Clear();
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(9);
    QFont large(QStringLiteral("DejaVu Serif"));
    large.setPixelSize(23);
    large.setBold(true);
    const QFontMetrics smallMetrics(small), largeMetrics(large);
    for (int i = 0; i < 3000; ++i) {
        // values, labels and the same texts again
        const QString text = i % 3 == 0   ? QString::number(i * 0.25, 'f', 2)
                             : i % 3 == 1 ? QStringLiteral("p%1 T\u00B5").arg(i / 3)
                                          : QStringLiteral("Axis %1").arg(i % 50);
        ASSERT_EQ(TextLayouts::Advance(small, text), smallMetrics.horizontalAdvance(text)) << text.toStdString();
        ASSERT_EQ(TextLayouts::Advance(large, text), largeMetrics.horizontalAdvance(text)) << text.toStdString();
        TextLayouts::BeginMeasuringOnce();
        const QString once = text + QStringLiteral(" \u00B0C");
        ASSERT_EQ(TextLayouts::Advance(large, once), largeMetrics.horizontalAdvance(once)) << once.toStdString();
        TextLayouts::EndMeasuringOnce();
    }
}

// Spacing the shaper adds to each letter or word is no sum of the letters' own advances.
TEST(SummedAdvanceSpacing, SpacedFontsAreMeasuredTheShapersWay)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    EXPECT_FALSE(TextLayouts::SummedAdvance(f, QStringLiteral("123")));
    EXPECT_EQ(TextLayouts::Advance(f, QStringLiteral("123")), QFontMetrics(f).horizontalAdvance(QStringLiteral("123")));
    QFont w(QStringLiteral("DejaVu Sans"));
    w.setPixelSize(13);
    w.setWordSpacing(4);
    EXPECT_FALSE(TextLayouts::SummedAdvance(w, QStringLiteral("1 2")));
    // sized in points: its pixels depend on the device the font was made for
    QFont points(QStringLiteral("DejaVu Sans"), 10);
    EXPECT_FALSE(TextLayouts::SummedAdvance(points, QStringLiteral("123")));
    EXPECT_EQ(TextLayouts::Advance(points, QStringLiteral("123")),
              QFontMetrics(points).horizontalAdvance(QStringLiteral("123")));
    QFont caps(QStringLiteral("DejaVu Sans"));
    caps.setPixelSize(13);
    caps.setCapitalization(QFont::SmallCaps);
    EXPECT_FALSE(TextLayouts::SummedAdvance(caps, QStringLiteral("ab")));
}

} // namespace SummedAdvanceCases
} // namespace
