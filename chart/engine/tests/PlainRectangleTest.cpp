// A rectangle painted by fills where a frame of lines and its fill come out alike: on a
// picture, every pixel as painting it by Rectangle gives, whatever the pen, the brush, the
// box's size and place, and the clip; and the canvas's pen and brush as they were.
#include "chart/engine/TeCanvas.h"
#include "platform/OffscreenApplication.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct RectangleCase {
    std::string Name;
    TRect Box;
    std::function<void(TCanvas &)> Setup;
};

TBitmap Painted(const RectangleCase &c, bool fills)
{
    TBitmap b(40, 30);
    TCanvas &t = b.Canvas();
    t.Brush().SetStyle(Graphics::bsSolid);
    t.Brush().SetColor(RGB(10, 200, 30));
    t.FillRect(TRect(0, 0, 40, 30));
    // a pen place and a dash phase left by a line before, which a dotted frame goes on from
    t.Pen().SetStyle(Graphics::psDot);
    t.MoveTo(0, 0);
    t.LineTo(0, 3);
    t.Pen().SetStyle(Graphics::psSolid);
    t.Pen().SetColor(RGB(200, 20, 20));
    t.Pen().SetWidth(1);
    t.Brush().SetColor(RGB(250, 240, 100));
    c.Setup(t);
    TTeeCanvas3D canvas;
    canvas.SetBufferedDisplay(false);
    canvas.AttachCanvas(&t);
    const bool was = TeCanvas::FillsForLines;
    TeCanvas::FillsForLines = fills;
    TeCanvas::PlainRectangle(canvas, c.Box);
    // a dotted line after it goes on from the place in its dashes the frame left it at
    t.Pen().SetStyle(Graphics::psDot);
    t.Pen().SetWidth(1);
    canvas.LineTo(35, 25);
    canvas.LineTo(2, 28);
    TeCanvas::FillsForLines = was;
    return b;
}

class PlainRectangle : public testing::TestWithParam<RectangleCase> {};

} // namespace

TEST_P(PlainRectangle, PaintsThePixelsRectangleDoes)
{
    OffscreenApplication::Ensure();
    const RectangleCase &c = GetParam();
    TBitmap lines = Painted(c, false), fills = Painted(c, true);
    int differing = 0;
    for (int y = 0; y < lines.Height(); ++y)
        for (int x = 0; x < lines.Width(); ++x)
            differing += lines.Canvas().Pixels(x, y) != fills.Canvas().Pixels(x, y);
    EXPECT_EQ(differing, 0);
    // the frame's corner and the fill's middle are where Rectangle puts them
    const TRect &b = c.Box;
    if (b.Right - b.Left > 2 && b.Bottom - b.Top > 2 && b.Left >= 0 && b.Top >= 0 && b.Right <= 40 && b.Bottom <= 30) {
        EXPECT_EQ(fills.Canvas().Pixels(b.Left + 1, b.Top + 1), lines.Canvas().Pixels(b.Left + 1, b.Top + 1));
    }
}

TEST(PlainRectangleState, LeavesTheBrushAsItWas)
{
    OffscreenApplication::Ensure();
    for (const Graphics::TBrushStyle style : {Graphics::bsSolid, Graphics::bsClear}) {
        TBitmap b(20, 20);
        TTeeCanvas3D canvas;
        canvas.SetBufferedDisplay(false);
        canvas.AttachCanvas(&b.Canvas());
        b.Canvas().Brush().SetStyle(style);
        b.Canvas().Brush().SetColor(RGB(1, 2, 3));
        b.Canvas().Pen().SetColor(RGB(4, 5, 6));
        TeCanvas::PlainRectangle(canvas, TRect(2, 2, 15, 12));
        EXPECT_EQ(b.Canvas().Brush().Style(), style);
        EXPECT_EQ(b.Canvas().Brush().Color(), RGB(1, 2, 3));
        EXPECT_EQ(b.Canvas().Pen().Color(), RGB(4, 5, 6));
        EXPECT_EQ(b.Canvas().Pixels(2, 2), RGB(4, 5, 6));
        EXPECT_EQ(b.Canvas().Pixels(14, 11), RGB(4, 5, 6));
        if (style == Graphics::bsSolid) {
            EXPECT_EQ(b.Canvas().Pixels(5, 5), RGB(1, 2, 3));
        }
    }
}

namespace {
const auto None = [](TCanvas &) {};
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Boxes, PlainRectangle,
    testing::Values(
        RectangleCase{"Opaque", TRect(5, 4, 30, 20), None},
        RectangleCase{"ClearBrush", TRect(5, 4, 30, 20), [](TCanvas &target) { target.Brush().SetStyle(Graphics::bsClear); }},
        RectangleCase{"Hatched", TRect(5, 4, 30, 20), [](TCanvas &target) { target.Brush().SetStyle(Graphics::bsCross); }},
        RectangleCase{"NoFrame", TRect(5, 4, 30, 20), [](TCanvas &target) { target.Pen().SetStyle(Graphics::psClear); }},
        RectangleCase{"DottedFrame", TRect(5, 4, 30, 20), [](TCanvas &target) { target.Pen().SetStyle(Graphics::psDot); }},
        RectangleCase{"FrameTwoWide", TRect(5, 4, 30, 20), [](TCanvas &target) { target.Pen().SetWidth(2); }},
        RectangleCase{"XorFrame", TRect(5, 4, 30, 20), [](TCanvas &target) { target.Pen().SetMode(Graphics::pmXor); }},
        RectangleCase{"Tiny", TRect(5, 4, 8, 7), None},
        RectangleCase{"TwoWide", TRect(5, 4, 7, 20), None},
        RectangleCase{"OneHigh", TRect(5, 4, 30, 5), None},
        RectangleCase{"Empty", TRect(5, 4, 5, 20), None},
        RectangleCase{"Reversed", TRect(30, 20, 5, 4), None},
        RectangleCase{"OverTheEdge", TRect(-6, 20, 12, 40), None},
        RectangleCase{"ClippedDotted", TRect(5, 4, 30, 20),
                      [](TCanvas &target) {
                          target.Pen().SetStyle(Graphics::psDot);
                          target.IntersectClipRect(10, 0, 40, 15);
                      }},
        RectangleCase{"Clipped", TRect(5, 4, 30, 20), [](TCanvas &target) { target.IntersectClipRect(10, 0, 40, 15); }},
        RectangleCase{"InsideClip", TRect(12, 4, 30, 12), [](TCanvas &target) { target.IntersectClipRect(10, 0, 40, 15); }},
        RectangleCase{"SystemColours", TRect(5, 4, 30, 20),
                      [](TCanvas &target) {
                          target.Pen().SetColor(clWindowText);
                          target.Brush().SetColor(clInfoBk);
                      }}),
    [](const testing::TestParamInfo<RectangleCase> &p) { return p.param.Name; });
