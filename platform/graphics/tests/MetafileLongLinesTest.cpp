// Lines and boxes far larger than the page they are drawn on, on a surface that keeps
// shapes (a metafile being recorded): only their pixels on the page are worked out and
// kept, so a line of millions of pixels costs what the page does, and the file played back
// shows the pixels the same figures have on a bitmap canvas.
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int PageWidth = 120, PageHeight = 80;
// Far beyond the page, yet short enough that walking every pixel of such a line still
// ends: the fault shows as pixels kept off the page rather than as memory running out.
constexpr int Far = 1 << 24;
const TColor LinePen = RGB(200, 40, 40);

struct LongLineCase {
    const char *Name;
    std::function<void(TCanvas &)> Draw;
};

void PrintTo(const LongLineCase &c, std::ostream *os) { *os << c.Name; }

void Line(TCanvas &c, int X0, int Y0, int X1, int Y1, Graphics::TPenStyle Style = Graphics::psSolid)
{
    c.Pen().SetStyle(Style);
    c.Pen().SetWidth(1);
    c.Pen().SetColor(LinePen);
    c.MoveTo(X0, Y0);
    c.LineTo(X1, Y1);
}

const LongLineCase kLongLines[] = {
    {"AcrossThePageBothWays", [](TCanvas &c) { Line(c, -Far, 40, Far, 41); }},
    {"FromInsideOutward", [](TCanvas &c) { Line(c, 60, 40, Far, 40 + Far / 3); }},
    {"SteepThroughAField", [](TCanvas &c) { Line(c, 50 - Far / 7, -Far, 70 + Far / 7, Far); }},
    {"BackwardsUpward", [](TCanvas &c) { Line(c, Far, Far / 2, -Far / 2, -Far / 4); }},
    // Its long side lies over the page, but the line itself passes below it.
    {"AlongThePageButBelowIt", [](TCanvas &c) { Line(c, -Far, 200, Far, 90000); }},
    {"BesideThePage", [](TCanvas &c) { Line(c, -Far, -5, Far, -3); }},
    // A dashed pen's pattern runs on through the pixels off the page.
    {"DashedFromFarAway", [](TCanvas &c) { Line(c, -Far - 7, 30, Far, 30, Graphics::psDash); }},
    {"DottedSlanted", [](TCanvas &c) { Line(c, -Far, -Far / 5, Far, Far / 5 + 13, Graphics::psDot); }},
    {"InAClip",
     [](TCanvas &c) {
         c.IntersectClipRect(30, 10, 70, 50);
         Line(c, -Far, 12, Far, 48);
         Line(c, 31, -Far, 69, Far);
     }},
    {"ABoxAcrossThePage",
     [](TCanvas &c) {
         c.Pen().SetColor(LinePen);
         c.Brush().SetColor(RGB(40, 160, 60));
         c.Rectangle(-Far, 30, Far, Far);
     }},
    {"ABoxWithoutABrushInAClip",
     [](TCanvas &c) {
         c.IntersectClipRect(30, 10, 70, 50);
         c.Pen().SetColor(LinePen);
         c.Brush().SetStyle(Graphics::bsClear);
         c.Rectangle(-Far, 20, 50, Far);
     }},
    {"AFanOfLongLines",
     [](TCanvas &c) {
         for (int k = -8; k <= 8; ++k)
             Line(c, 60, 40, 60 + Far, 40 + k * (Far / 8));
     }},
};

TBitmap OnWhite()
{
    TBitmap b(PageWidth, PageHeight, Graphics::pf24bit);
    b.Canvas().Brush().SetColor(clWhite);
    b.Canvas().FillRect(Rect(0, 0, PageWidth, PageHeight));
    return b;
}

std::int32_t I32(const std::string &b, std::size_t At)
{
    std::int32_t v = 0;
    std::memcpy(&v, b.data() + At, 4);
    return v;
}

class MetafileLongLines : public testing::TestWithParam<LongLineCase> {};

} // namespace

TEST_P(MetafileLongLines, KeepOnlyTheirPixelsOnThePageAndPlayBackAsDrawn)
{
    const LongLineCase &c = GetParam();
    TMetafile m;
    m.SetWidth(PageWidth);
    m.SetHeight(PageHeight);
    m.SetEnhanced(true);
    {
        TMetafileCanvas mc(m);
        c.Draw(mc);
    }
    std::stringstream io;
    m.SaveToStream(io);
    const std::string emf = io.str();

    // Every shape the file keeps (a filled outline of pixels, or a rectangle) lies on the
    // page: its bounds, as the record states them, read here from the file's own bytes.
    for (std::size_t at = 0; at + 8 <= emf.size();) {
        const std::uint32_t type = std::uint32_t(I32(emf, at)), size = std::uint32_t(I32(emf, at + 4));
        ASSERT_TRUE(size >= 8 && size % 4 == 0 && at + size <= emf.size()) << "record at " << at;
        if ((type == 62 || type == 43) && size >= 24) { // FILLPATH, RECTANGLE
            const std::int32_t l = I32(emf, at + 8), t = I32(emf, at + 12), r = I32(emf, at + 16),
                               b = I32(emf, at + 20);
            EXPECT_TRUE(l >= 0 && t >= 0 && r <= PageWidth && b <= PageHeight)
                << "record " << type << " covers " << l << "," << t << " to " << r << "," << b;
        }
        at += size;
    }

    // Played back, the pixels are those the lines have on a bitmap canvas.
    TMetafile read;
    std::istringstream in(emf);
    read.LoadFromStream(in);
    TBitmap played = OnWhite();
    played.Canvas().Draw(0, 0, &read);
    TBitmap want = OnWhite();
    c.Draw(want.Canvas());
    for (int y = 0; y < PageHeight; ++y)
        for (int x = 0; x < PageWidth; ++x)
            ASSERT_EQ(played.Canvas().Pixels(x, y), want.Canvas().Pixels(x, y)) << "pixel " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Lines, MetafileLongLines, testing::ValuesIn(kLongLines),
                         [](const testing::TestParamInfo<LongLineCase> &i) { return std::string(i.param.Name); });

// The pixels of a long line where it crosses the page are where the line itself lies,
// worked out here from the line's equation: a line from (-F, 40) to (F, 41) is at row 40
// left of x = 0 and at row 41 from there on (Bresenham, ties toward the start), and a
// line that passes beside the page leaves it untouched.
TEST(MetafileLongLines, CrossThePageWhereTheirEquationPutsThem)
{
    TMetafile m;
    m.SetWidth(PageWidth);
    m.SetHeight(PageHeight);
    {
        TMetafileCanvas mc(m);
        Line(mc, -Far, 40, Far, 41);
        Line(mc, -Far, -5, Far, -3);
        Line(mc, -Far, 200, Far, 90000);
    }
    TBitmap played = OnWhite();
    played.Canvas().Draw(0, 0, &m);
    for (int y = 0; y < PageHeight; ++y)
        for (int x = 0; x < PageWidth; ++x) {
            // The line's exact height at the pixel's column: 40.5 + x / (2F); its pixel is
            // the row the height rounds to, ties toward the start (row 40 up to x = 0).
            const bool onLine = y == (x > 0 ? 41 : 40);
            ASSERT_EQ(played.Canvas().Pixels(x, y), onLine ? LinePen : clWhite) << "pixel " << x << "," << y;
        }
}
