// Pies and chords paint the same pixels as when every pixel of the whole ellipse was asked
// for its angle from the centre (or its side of the chord), whatever the ellipse and rays.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/RegionsImpl.h"
#include "platform/rtl/Maths.h"

#include <QPoint>
#include <QPointF>
#include <QRect>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int PageW = 64, PageH = 48;

struct CutCase {
    std::string name;
    bool chord;
    bool pen;
    int x1, y1, x2, y2; // the ellipse's box as drawn
    int x3, y3, x4, y4; // points on the two rays
};

// The reference: the pixels as they were found before, kept here as they stood. A pixel
// of the whole ellipse (worked out over the page and two pixels around it) belongs when
// its centre's angle lies within the sweep, or for a chord when it is on the arc's side.
struct OldPixels {
    int x0 = -2, y0 = -2, w = PageW + 4, h = PageH + 4;
    std::vector<std::uint8_t> bits;
    bool at(int x, int y) const
    {
        x -= x0;
        y -= y0;
        return x >= 0 && y >= 0 && x < w && y < h && bits[std::size_t(y) * w + x];
    }
};

double OldAngleOf(double cx, double cy, double x, double y)
{
    double a = std::atan2(-(y - cy), x - cx);
    return a < 0 ? a + 2 * Maths::PiD : a;
}

OldPixels OldCut(bool chord, const QRect &box, QPoint p3, QPoint p4)
{
    OldPixels m;
    m.bits.assign(std::size_t(m.w) * m.h, 0);
    double cx = box.left() + box.width() / 2.0, cy = box.top() + box.height() / 2.0;
    double a1 = OldAngleOf(cx, cy, p3.x(), p3.y()), a2 = OldAngleOf(cx, cy, p4.x(), p4.y());
    double sweep = a2 - a1;
    if (sweep <= 0)
        sweep += 2 * Maths::PiD;
    auto inSector = [&](double a) {
        double d = a - a1;
        if (d < 0)
            d += 2 * Maths::PiD;
        return d <= sweep + 1e-12;
    };
    double rx = box.width() / 2.0, ry = box.height() / 2.0;
    auto onEllipse = [&](double a) { return QPointF(cx + rx * std::cos(a), cy - ry * std::sin(a)); };
    QPointF e1 = onEllipse(a1), e2 = onEllipse(a2), mid = onEllipse(a1 + sweep / 2);
    auto side = [&](double x, double y) {
        return (e2.x() - e1.x()) * (y - e1.y()) - (e2.y() - e1.y()) * (x - e1.x());
    };
    double midSide = side(mid.x(), mid.y());
    const SpanClip clip{-2, PageH + 2, -2, PageW + 2};
    for (const Span &s : RoundRectSpans(box.left(), box.top(), box.right() + 1, box.bottom() + 1, box.width(),
                                        box.height(), clip))
        for (int x = s.x1; x <= s.x2; ++x) {
            double px = x + 0.5, py = s.y + 0.5;
            bool keep = chord ? (side(px, py) * midSide >= 0) : inSector(OldAngleOf(cx, cy, px, py));
            m.bits[std::size_t(s.y - m.y0) * m.w + (x - m.x0)] = keep ? 1 : 0;
        }
    return m;
}

class PieChordPixels : public ::testing::TestWithParam<CutCase> {};

TEST_P(PieChordPixels, SameAsAskingEveryPixelOfTheEllipse)
{
    const CutCase &c = GetParam();
    TBitmap b(PageW, PageH, Graphics::pf24bit);
    TCanvas &cv = b.Canvas();
    cv.Brush().SetColor(clWhite);
    cv.FillRect(Rect(0, 0, PageW, PageH));
    cv.Pen().SetColor(clRed);
    cv.Pen().SetStyle(c.pen ? Graphics::psSolid : Graphics::psClear);
    cv.Brush().SetColor(clBlue);
    if (c.chord)
        cv.Chord(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4);
    else
        cv.Pie(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4);

    // the box the canvas fills: right and bottom edges left out, a pixel less without a pen
    QRect box(QPoint(std::min(c.x1, c.x2), std::min(c.y1, c.y2)),
              QPoint(std::max(c.x1, c.x2) - 1, std::max(c.y1, c.y2) - 1));
    if (!c.pen)
        box.adjust(0, 0, -1, -1);
    OldPixels old;
    old.bits.assign(std::size_t(old.w) * old.h, 0);
    if (box.width() > 0 && box.height() > 0)
        old = OldCut(c.chord, box, QPoint(c.x3, c.y3), QPoint(c.x4, c.y4));
    int differing = 0;
    for (int y = 0; y < PageH; ++y)
        for (int x = 0; x < PageW; ++x) {
            TColor want = clWhite;
            if (old.at(x, y)) {
                // the pen takes the pixels with a neighbour outside the figure
                const bool edge = !old.at(x - 1, y) || !old.at(x + 1, y) || !old.at(x, y - 1) || !old.at(x, y + 1);
                want = c.pen && edge ? clRed : clBlue;
            }
            const TColor got = cv.Pixels(x, y);
            if (got != want && ++differing <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << got << ", was " << want;
        }
    EXPECT_EQ(differing, 0);
}

std::vector<CutCase> Cases()
{
    std::vector<CutCase> v;
    const auto both = [&v](const std::string &name, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
        for (bool chord : {false, true})
            for (bool pen : {true, false})
                v.push_back({name + (chord ? "_Chord" : "_Pie") + (pen ? "_Pen" : "_NoPen"), chord, pen, x1, y1, x2,
                             y2, x3, y3, x4, y4});
    };
    // rays from each quadrant with sweeps small to nearly the whole turn, on an ellipse of
    // even sizes (centre on a pixel corner) and of odd ones (centre on a pixel's middle)
    const int starts[] = {20, 110, 200, 290};
    const int sweeps[] = {10, 100, 200, 350};
    for (int odd = 0; odd < 2; ++odd)
        for (int s : starts)
            for (int w : sweeps) {
                const int l = 4, t = 3, r = odd ? 59 : 60, b = odd ? 44 : 45;
                const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
                const auto at = [&](int deg, int &x, int &y) {
                    x = int(std::lround(cx + 1000 * std::cos(deg * Maths::PiD / 180)));
                    y = int(std::lround(cy - 1000 * std::sin(deg * Maths::PiD / 180)));
                };
                int x3, y3, x4, y4;
                at(s, x3, y3);
                at(s + w, x4, y4);
                both(std::string(odd ? "Odd" : "Even") + "From" + std::to_string(s) + "Sweep" + std::to_string(w), l,
                     t, r, b, x3, y3, x4, y4);
            }
    // rays along the rows and columns and along diagonals through many pixels' middles
    both("AlongRowAndColumnOdd", 4, 3, 59, 44, 90, 23, 31, -10);
    both("AlongRowAndColumnEven", 4, 4, 60, 44, 90, 24, 32, -10);
    both("ColumnToRowEven", 4, 4, 60, 44, 32, 90, -10, 24);
    both("DiagonalsEven", 4, 4, 60, 44, 42, 14, 22, 34);
    both("DiagonalsOdd", 3, 3, 46, 46, 34, 14, 14, 34);
    both("ThinSliver", 4, 4, 60, 44, 1000, 25, 1000, 24);
    both("StartIsEnd", 4, 4, 60, 44, 50, 10, 50, 10);
    both("SameDirection", 4, 4, 60, 44, 40, 24, 70, 24);
    both("RayThroughCentre", 4, 4, 60, 44, 32, 24, 32, 0);
    both("ReversedBox", 60, 44, 4, 4, 60, 10, 4, 40);
    both("Tiny", 10, 10, 13, 12, 13, 10, 10, 12);
    both("OnePixel", 20, 20, 22, 22, 22, 20, 20, 22);
    both("NoWidth", 20, 10, 20, 30, 30, 10, 10, 30);
    both("HugeCentreOnPage", -3000000, -1000000, 3000064, 1000048, 40, 0, 0, 40);
    both("HugeCentreOffPage", -200000, -150000, 60, 40, 100000, -70000, -70000, 100000);
    both("HugeSliverOverPage", -200000, -150000, 60, 40, 20, 30, 21, 29);
    both("OffPage", 200, 200, 300, 260, 300, 230, 250, 200);
    return v;
}

INSTANTIATE_TEST_SUITE_P(Table, PieChordPixels, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CutCase> &i) { return i.param.name; });

} // namespace
