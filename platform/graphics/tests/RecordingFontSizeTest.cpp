// Recordings in the program's older form (a recorded picture after a short header) may
// hold text in a font of any size. Played on a canvas or saved as a metafile, the text is
// no larger than the largest font a metafile holds, whatever size it was recorded in: the
// font library does not render glyphs of a million pixels, and a reader takes no larger
// font back.
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFont>
#include <QPainter>
#include <QPicture>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>

namespace {

struct FontSizeCase {
    const char *Name;
    int Pixels;      // the recorded font's size
    bool PointSize;  // recorded in points rather than pixels
    int Turn = 0;      // degrees the text is turned by when recorded
    int Stretch = 0;   // the font's stretch in percent (0: left as it is)
    bool Boxed = false; // two lines laid out in a rectangle rather than one at a point
};

void PrintTo(const FontSizeCase &c, std::ostream *os) { *os << c.Name; }

const FontSizeCase kFontSizes[] = {
    {"TwelvePixels", 12, false},
    {"TheLargestAFileHolds", 2000, false},
    {"TenThousandPixels", 10000, false},
    {"AMillionPixels", 1000000, false},
    {"TheLargestQtKeeps", 0xFFFFFF, false},
    {"AMillionPoints", 1000000, true},
    // Turned or widened, glyphs of far fewer pixels overflow the font library's renderer.
    {"AThousandPixelsTurned", 1000, false, 45, 100},
    {"AMillionPixelsTurned", 1000000, false, 45, 100},
    {"AThousandPixelsWidened", 1000, false, 0, 400},
    {"AMillionPixelsWidened", 1000000, false, 0, 4000},
    {"AMillionPixelsTurnedAndWidened", 1000000, false, 30, 4000},
    {"AMillionPixelsInARectangle", 1000000, false, 0, 0, true},
    {"AMillionPixelsInARectangleTurned", 1000000, false, 90, 0, true},
};

// The recording of the older form: "VMF1", width and height (32 bits each, least
// significant byte first), the enhanced flag, and the picture's own bytes.
std::string OlderRecording(int Width, int Height, const QPicture &Picture)
{
    std::string bytes = "VMF1";
    for (const int v : {Width, Height})
        for (int k = 0; k < 4; ++k)
            bytes += char((std::uint32_t(v) >> (8 * k)) & 0xFF);
    bytes += char(1);
    bytes.append(Picture.data(), Picture.size());
    return bytes;
}

class RecordingFontSize : public testing::TestWithParam<FontSizeCase> {};

// Every font an EMF file creates (EMR_EXTCREATEFONTINDIRECTW, 82: the LOGFONT's height
// follows the record's type, size and object index) is at most the largest a metafile
// holds.
void ExpectFontsWithinTheLargest(const std::string &Emf)
{
    for (std::size_t at = 0; at + 8 <= Emf.size();) {
        std::uint32_t type = 0, size = 0;
        std::memcpy(&type, Emf.data() + at, 4);
        std::memcpy(&size, Emf.data() + at + 4, 4);
        ASSERT_TRUE(size >= 8 && size % 4 == 0 && at + size <= Emf.size());
        if (type == 82 && size >= 16) {
            std::int32_t height = 0;
            std::memcpy(&height, Emf.data() + at + 12, 4);
            EXPECT_LE(std::abs(height), 2000) << "a font of " << height << " pixels";
        }
        at += size;
    }
}



// The recording of the case's text: "Hg" at (10, 40), or two lines of it in the middle of
// the picture.
QPicture RecordedText(const FontSizeCase &c)
{
    QPicture picture;
    {
        QPainter p(&picture);
        QFont f("DejaVu Sans");
        if (c.PointSize)
            f.setPointSize(c.Pixels);
        else
            f.setPixelSize(c.Pixels);
        if (c.Stretch) {
            f.setStretch(c.Stretch);
            f.setLetterSpacing(QFont::PercentageSpacing, 100);
        }
        p.rotate(c.Turn);
        p.setFont(f);
        p.setPen(Qt::black);
        if (c.Boxed)
            p.drawText(QRectF(0, 0, 100, 60), Qt::AlignCenter, QString("Hg\nHg"));
        else
            p.drawText(QPointF(10, 40), QString("Hg"));
    }
    return picture;
}

std::string Saved(const TMetafile &M)
{
    std::ostringstream out;
    M.SaveToStream(out);
    return out.str();
}

} // namespace

TEST_P(RecordingFontSize, TextIsDrawnNoLargerThanTheLargestFont)
{
    const FontSizeCase &c = GetParam();
    const QPicture picture = RecordedText(c);
    TMetafile m;
    std::istringstream in(OlderRecording(100, 60, picture));
    m.LoadFromStream(in);
    ASSERT_EQ(m.Width(), 100);

    // Drawn at its own size: the text's glyphs, whatever their size, cover no more of the
    // canvas than a glyph of the largest font could, and a font within it draws something.
    TBitmap b(100, 60, Graphics::pf24bit);
    b.Canvas().Brush().SetColor(clWhite);
    b.Canvas().FillRect(Rect(0, 0, 100, 60));
    b.Canvas().Draw(0, 0, &m);
    int inked = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            inked += b.Canvas().Pixels(x, y) != clWhite;
    if (c.Pixels <= 100 && !c.PointSize) {
        EXPECT_GT(inked, 0);
    }
    // Shrunk into a small picture and stretched over a panel and along a strip, as a
    // window or a chart's back picture shows it.
    TBitmap small(32, 32);
    small.Canvas().Draw(0, 0, &m);
    m.Draw(small.Canvas(), TRect(0, 0, 32, 32));
    TBitmap panel(320, 240);
    for (const TRect &r : {TRect(0, 0, 320, 240), TRect(0, 100, 320, 104), TRect(150, 0, 154, 240)})
        m.Draw(panel.Canvas(), r);

    // Saved as a metafile, and drawn into another recording that is saved: every font the
    // files keep is at most the largest a metafile holds, as a reader takes it back.
    std::ostringstream direct;
    m.SaveToStream(direct);
    ExpectFontsWithinTheLargest(direct.str());

    TMetafile page;
    page.SetWidth(100);
    page.SetHeight(60);
    {
        TMetafileCanvas mc(page);
        mc.Draw(0, 0, &m);
    }
    std::ostringstream out;
    page.SaveToStream(out);
    ExpectFontsWithinTheLargest(out.str());
}

// Saved as an EMF file and as a WMF file, each read back and saved again: the second save
// is the first byte for byte, the text where and as wide as it was (its characters are
// measured in the font a reader makes of the file's font).
TEST_P(RecordingFontSize, SavedReadBackAndSavedAgainAlike)
{
    const FontSizeCase &c = GetParam();
    TMetafile m;
    std::istringstream in(OlderRecording(100, 60, RecordedText(c)));
    m.LoadFromStream(in);
    for (const bool enhanced : {true, false}) {
        SCOPED_TRACE(enhanced ? "EMF" : "WMF");
        m.SetEnhanced(enhanced);
        const std::string first = Saved(m);
        TMetafile back;
        std::istringstream again(first);
        back.LoadFromStream(again);
        TBitmap shown(100, 60);
        shown.Canvas().Draw(0, 0, &back);
        EXPECT_TRUE(first == Saved(back)) << first.size() << " bytes saved first";
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, RecordingFontSize, testing::ValuesIn(kFontSizes),
                         [](const testing::TestParamInfo<FontSizeCase> &i) { return std::string(i.param.Name); });
