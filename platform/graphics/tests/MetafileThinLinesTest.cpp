// A metafile drawn smaller than it was recorded (a page in the print preview) keeps every
// line: a pen that would be narrower than a pixel after the scaling draws a pixel wide,
// as on paper, whether the recording holds it as a line or as the figure of its pixels.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsImpl.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int Side = 1000, Lines = 10;

// The position of line I, and the grid of ten horizontal and ten vertical lines.
int LineAt(int I) { return 47 + 97 * I; }

TMetafile Grid(int PenWidth, TPenStyle Style)
{
    TMetafile m;
    m.SetWidth(Side);
    m.SetHeight(Side);
    TMetafileCanvas c(m);
    c.Pen().SetColor(clBlack);
    c.Pen().SetWidth(PenWidth);
    c.Pen().SetStyle(Style);
    for (int i = 0; i < Lines; ++i) {
        c.MoveTo(20, LineAt(i));
        c.LineTo(Side - 20, LineAt(i));
        c.MoveTo(LineAt(i), 20);
        c.LineTo(LineAt(i), Side - 20);
    }
    c.Finish();
    return m;
}

bool Dark(const TBitmap &B, int X, int Y)
{
    const QRgb p = B.ImageData().image.pixel(X, Y);
    return qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128;
}

struct ThinCase {
    const char *Name;
    int PenWidth;
    TPenStyle Style;
    int Target; // the side of the square the picture is drawn into
};

void PrintTo(const ThinCase &c, std::ostream *os) { *os << c.Name; }

class MetafileThinLines : public testing::TestWithParam<ThinCase> {};

TEST_P(MetafileThinLines, EveryLineShowsWhereTheScalingPutsIt)
{
    const ThinCase &c = GetParam();
    TMetafile m = Grid(c.PenWidth, c.Style);
    TBitmap target(c.Target, c.Target);
    target.Canvas().Brush().SetColor(clWhite);
    target.Canvas().FillRect(TRect(0, 0, c.Target, c.Target));
    m.Draw(target.Canvas(), TRect(0, 0, c.Target, c.Target));
    const double scale = double(c.Target) / Side;
    // Every line is found within a pixel of where the scale puts its middle, along a row
    // and a column that cross no other line.
    const int across = int(std::floor((LineAt(0) + LineAt(1)) / 2.0 * scale));
    for (int i = 0; i < Lines; ++i) {
        const double middle = (LineAt(i) + c.PenWidth / 2.0) * scale;
        bool horizontal = false, vertical = false;
        for (int d = int(std::floor(middle)) - 1; d <= int(std::floor(middle)) + 1; ++d) {
            horizontal = horizontal || Dark(target, across, d);
            vertical = vertical || Dark(target, d, across);
        }
        EXPECT_TRUE(horizontal) << "line " << i << " at y " << middle;
        EXPECT_TRUE(vertical) << "line " << i << " at x " << middle;
    }
    // And nothing is drawn but the lines: ten runs of dark pixels along that column.
    int runs = 0;
    for (int y = 0; y < c.Target; ++y)
        if (Dark(target, across, y) && (y == 0 || !Dark(target, across, y - 1)))
            ++runs;
    EXPECT_EQ(runs, Lines);
}

// 300 pixels for 1000: a third of a pixel for a one-pixel pen; 600: six tenths; the
// two-pixel pen at 300 is six tenths of a pixel wide.
INSTANTIATE_TEST_SUITE_P(Scales, MetafileThinLines,
                         testing::Values(ThinCase{"OnePixelAtThreeTenths", 1, Graphics::psSolid, 300},
                                         ThinCase{"OnePixelAtSixTenths", 1, Graphics::psSolid, 600},
                                         ThinCase{"OnePixelAtAFifth", 1, Graphics::psSolid, 200},
                                         ThinCase{"TwoPixelsAtThreeTenths", 2, Graphics::psSolid, 300},
                                         ThinCase{"ThreePixelsAtAFifth", 3, Graphics::psSolid, 200}),
                         [](const auto &c) { return std::string(c.param.Name); });

} // namespace
