// Fonts made from outlines: the TrueType data is read back by Qt's own font reader, the
// family resolves by name, and text drawn in it lights the pixels its outlines cover.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/OutlineFont.h"
#include "platform/graphics/QtBridge.h"

#include <QFontDatabase>
#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

using OutlineFont::TContour;

TContour Square(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }

// "A" a filled square, "B" a frame (its hole runs the other way round), "C" two bars.
OutlineFont::TOutlineFont ProbeFont(const std::string &Family)
{
    OutlineFont::TOutlineFont f;
    f.Family = Family;
    f.Glyphs.push_back({U'A', 600, {Square(100, 0, 500, 400)}});
    TContour hole = Square(200, 100, 400, 300);
    std::reverse(hole.begin(), hole.end());
    f.Glyphs.push_back({U'B', 600, {Square(100, 0, 500, 400), hole}});
    f.Glyphs.push_back({U'C', 300, {Square(0, 0, 100, 700), Square(200, 0, 300, 700)}});
    f.Glyphs.push_back({U' ', 600, {}});
    return f;
}

struct Drawn {
    TBitmap bmp{200, 140, Graphics::pf24bit};
    static constexpr int X = 20, Y = 10, Px = 100, Ascent = 80;
    explicit Drawn(const std::string &Family, const std::string &Text)
    {
        TCanvas &c = bmp.Canvas();
        c.Brush().SetColor(clWhite);
        c.FillRect(Rect(0, 0, bmp.Width(), bmp.Height()));
        c.Font().SetName(Family);
        c.Font().SetHeight(-Px);
        c.Font().SetColor(clBlack);
        c.Brush().SetStyle(Graphics::bsClear);
        c.TextOut(X, Y, Text);
    }
    // The pixel at a point of the font's design grid (1000 units to the em).
    TColor At(int ux, int uy) { return bmp.Canvas().Pixels(X + ux * Px / 1000, Y + Ascent - uy * Px / 1000); }
};

} // namespace

TEST(OutlineFont, QtsReaderTakesTheDataWithItsNamesAndMetrics)
{
    const std::vector<std::uint8_t> data = OutlineFont::TrueTypeData(ProbeFont("Velmora Probe Metrics"));
    ASSERT_EQ(data.size() % 4, 0u);
    QRawFont raw(QByteArray(reinterpret_cast<const char *>(data.data()), qsizetype(data.size())), 100);
    ASSERT_TRUE(raw.isValid());
    EXPECT_EQ(raw.familyName(), "Velmora Probe Metrics");
    EXPECT_EQ(raw.unitsPerEm(), 1000);
    EXPECT_DOUBLE_EQ(raw.ascent(), 80);
    EXPECT_DOUBLE_EQ(raw.descent(), 20);
    const QList<quint32> glyphs = raw.glyphIndexesForString("ABC ");
    ASSERT_EQ(glyphs.size(), 4);
    for (quint32 g : glyphs)
        EXPECT_NE(g, 0u);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    EXPECT_NEAR(advances[0].x(), 60, 0.05);
    EXPECT_NEAR(advances[2].x(), 30, 0.05);
    // the outline comes back in pixels, y down from the baseline
    const QRectF a = raw.pathForGlyph(glyphs[0]).boundingRect();
    EXPECT_DOUBLE_EQ(a.left(), 10);
    EXPECT_DOUBLE_EQ(a.right(), 50);
    EXPECT_DOUBLE_EQ(a.top(), -40);
    EXPECT_DOUBLE_EQ(a.bottom(), 0);
    EXPECT_EQ(raw.pathForGlyph(glyphs[1]).elementCount(), 10);
}

TEST(OutlineFont, TheRegisteredFamilyDrawsItsOutlines)
{
    const std::string family = "Velmora Probe Drawing";
    EXPECT_EQ(QtBridge::FontFamilyFor(family).toStdString(), "DejaVu Sans");
    // Drawn in the family's stand-in first: the font made for it is not taken for the family.
    Drawn(family, "A");
    std::vector<std::string> families;
    const int handle = OutlineFont::AddFontData(OutlineFont::TrueTypeData(ProbeFont(family)), &families);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(families, std::vector<std::string>{family});
    // an answer remembered before the font came is forgotten
    EXPECT_EQ(QtBridge::FontFamilyFor(family).toStdString(), family);
    {
        Drawn d(family, "A");
        EXPECT_EQ(d.At(300, 200), clBlack);
        EXPECT_EQ(d.At(130, 30), clBlack);
        EXPECT_EQ(d.At(50, 200), clWhite);  // left of the square
        EXPECT_EQ(d.At(300, 450), clWhite); // above it
        EXPECT_EQ(d.At(550, 200), clWhite); // right of it
    }
    {
        Drawn d(family, "B");
        EXPECT_EQ(d.At(300, 200), clWhite); // the hole
        EXPECT_EQ(d.At(150, 200), clBlack);
        EXPECT_EQ(d.At(300, 50), clBlack);
    }
    {
        // advances: the second "C" starts 300 units after the first
        Drawn d(family, "CC");
        for (int x : {50, 250, 350, 550})
            EXPECT_EQ(d.At(x, 350), clBlack) << x;
        for (int x : {150, 450})
            EXPECT_EQ(d.At(x, 350), clWhite) << x;
    }
    EXPECT_TRUE(OutlineFont::RemoveFontData(handle));
    EXPECT_FALSE(OutlineFont::RemoveFontData(-1));
    EXPECT_EQ(QtBridge::FontFamilyFor(family).toStdString(), "DejaVu Sans");
}

TEST(OutlineFont, OddGlyphsAreLeftOutAndTheRestStillReads)
{
    OutlineFont::TOutlineFont f = ProbeFont("Velmora Probe Odd");
    f.Glyphs.push_back({U'A', 900, {Square(0, 0, 900, 900)}});         // a second "A"
    f.Glyphs.push_back({U'\U0001F600', 600, {Square(0, 0, 10, 10)}}); // beyond the plane
    f.Glyphs.push_back({U'D', 600, {{{0, 0}, {10, 10}}}});               // a contour of two points
    f.Glyphs.push_back({U'E', 600, {Square(-100000, 0, 100000, 500)}});  // beyond 16 bits
    const std::vector<std::uint8_t> data = OutlineFont::TrueTypeData(f);
    QRawFont raw(QByteArray(reinterpret_cast<const char *>(data.data()), qsizetype(data.size())), 100);
    ASSERT_TRUE(raw.isValid());
    const QList<quint32> glyphs = raw.glyphIndexesForString("ADE");
    ASSERT_EQ(glyphs.size(), 3);
    EXPECT_NEAR(raw.advancesForGlyphIndexes(glyphs)[0].x(), 60, 0.05);
    EXPECT_TRUE(raw.pathForGlyph(glyphs[1]).isEmpty());
    EXPECT_NEAR(raw.pathForGlyph(glyphs[2]).boundingRect().left(), -3276.8, 0.5)
        << raw.pathForGlyph(glyphs[2]).boundingRect().left();
    // no glyphs at all still makes a font
    OutlineFont::TOutlineFont empty;
    empty.Family = "Velmora Probe Empty";
    const std::vector<std::uint8_t> none = OutlineFont::TrueTypeData(empty);
    QRawFont emptyRaw(QByteArray(reinterpret_cast<const char *>(none.data()), qsizetype(none.size())), 10);
    EXPECT_TRUE(emptyRaw.isValid());
}
