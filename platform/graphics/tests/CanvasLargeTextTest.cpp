// Text drawn on a bitmap canvas in fonts far larger than the bitmap, turned as axis titles
// and turned labels are: the font library renders a turned glyph of a thousand pixels or
// more into a buffer it overflows, so such text must come out as the glyphs' outlines,
// where the outlines say, and never crash the program.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsImpl.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QTransform>

#include <ostream>
#include <string>

namespace {

constexpr int Width = 120, Height = 90;

struct LargeTextCase {
    const char *Name;
    int Height;      // the font's height (pixels of the em when negative)
    int Orientation; // tenths of a degree
    TFontQuality Quality = Graphics::fqDefault;
};

void PrintTo(const LargeTextCase &c, std::ostream *os) { *os << c.Name; }

const LargeTextCase kLargeTexts[] = {
    {"FiveHundredPixelsTurned", -500, 450},
    {"AThousandPixelsTurned", -1000, 450},
    {"AThousandPixelsUpright", -1000, 900},
    {"TheLargestFontTurned", -16384, 450},
    {"TheLargestFontUpsideDown", -16384, 1800},
    {"TheLargestCellTurned", 16384, 300},
    {"AThousandPixelsTurnedSmooth", -1000, 450, Graphics::fqAntialiased},
    {"TheLargestFontTurnedSmooth", -16384, 450, Graphics::fqAntialiased},
    {"TheLargestFontTurnedClearType", -16384, 3150, Graphics::fqClearType},
};

class CanvasLargeText : public testing::TestWithParam<LargeTextCase> {};

// Text in the font at (X, Y) by its top left, turned by the case's orientation, as Qt's own
// outlines of its glyphs give it.
struct TOutline {
    QPainterPath Path;
    QTransform Place;
};

TOutline OutlineOf(const LargeTextCase &c, const TFont &Font, QPointF At)
{
    const QFont f = GraphicsImpl::MakeQFont(Font, 1);
    const QFontMetrics fm(f);
    TOutline o;
    o.Path.addText(QPointF(0, fm.ascent()), f, QStringLiteral("Hg"));
    o.Place.translate(At.x(), At.y());
    o.Place.rotate(-c.Orientation / 10.0);
    return o;
}

// Where the text is placed so that the left edge of the H's left stem, halfway up, runs
// through the middle of the bitmap: one side of the edge is inked, the other is not.
QPointF PlaceOfTheStemEdge(const LargeTextCase &c, const TFont &Font)
{
    const TOutline o = OutlineOf(c, Font, QPointF(0, 0));
    const QRectF box = o.Path.boundingRect();
    const double y = box.top() + box.height() / 3;
    double x = box.left();
    while (x < box.right() && !o.Path.contains(QPointF(x, y)))
        x += 0.25;
    return QPointF(Width / 2.0, Height / 2.0) - o.Place.map(QPointF(x, y));
}

QImage OutlineExpected(const LargeTextCase &c, const TFont &Font, QPointF At)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    const TOutline o = OutlineOf(c, Font, At);
    QPainter p(&image);
    p.setTransform(o.Place);
    p.fillPath(o.Path, Qt::black);
    return image;
}

} // namespace

TEST_P(CanvasLargeText, TurnedTextIsFilledAsItsOutlines)
{
    const LargeTextCase &c = GetParam();
    TBitmap b(Width, Height, Graphics::pf32bit);
    TCanvas &cv = b.Canvas();
    cv.Brush().SetColor(clWhite);
    cv.FillRect(Rect(0, 0, Width, Height));
    cv.Font().SetName("DejaVu Sans");
    cv.Font().SetHeight(c.Height);
    cv.Font().SetOrientation(c.Orientation);
    cv.Font().SetQuality(c.Quality);
    cv.Font().SetColor(clBlack);
    cv.SetBkMode(GDI::TRANSPARENT);
    const QPoint at = PlaceOfTheStemEdge(c, cv.Font()).toPoint();
    cv.TextOut(at.x(), at.y(), "Hg");

    const QImage expected = OutlineExpected(c, cv.Font(), at);
    int inked = 0, differ = 0, expectedInk = 0;
    for (int py = 0; py < Height; ++py)
        for (int px = 0; px < Width; ++px) {
            const bool drawn = cv.Pixels(px, py) != clWhite;
            const bool should = expected.pixel(px, py) != QColor(Qt::white).rgb();
            inked += drawn;
            expectedInk += should;
            differ += drawn != should;
        }
    ASSERT_GT(expectedInk, Width * Height / 4) << "the edge does not cross the bitmap: the case shows nothing";
    ASSERT_LT(expectedInk, Width * Height * 3 / 4) << "the edge does not cross the bitmap: the case shows nothing";
    // Edges may fall a pixel apart; the strokes themselves are where the outlines are.
    EXPECT_LE(differ, 2 * (Width + Height)) << inked << " pixels drawn, " << expectedInk << " expected";
}

INSTANTIATE_TEST_SUITE_P(Fonts, CanvasLargeText, testing::ValuesIn(kLargeTexts),
                         [](const testing::TestParamInfo<LargeTextCase> &i) { return std::string(i.param.Name); });
