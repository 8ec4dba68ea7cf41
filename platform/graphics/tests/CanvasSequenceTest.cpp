// A bitmap's canvas keeps its painter open from one drawing to the next. These tests draw
// the mixes of figures users draw (pens in every mode, clips set and taken away, text,
// pixels set and read between figures) and check that the pixels are those of each figure
// drawn by a canvas of its own, and that whatever reads, copies or replaces the pixels
// between two drawings sees the first and keeps the second.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsImpl.h"
#include "platform/graphics/QtBridge.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using TStep = std::function<void(TCanvas &)>;

// Every step sets all it draws with, so that it draws the same on any canvas.
void Plain(TCanvas &c)
{
    c.SelectClipRgn(nullptr);
    c.Pen().SetMode(Graphics::pmCopy);
    c.Pen().SetStyle(Graphics::psSolid);
    c.Pen().SetWidth(1);
    c.Brush().SetStyle(Graphics::bsSolid);
}

std::vector<TStep> MixedSteps()
{
    std::vector<TStep> steps;
    steps.push_back([](TCanvas &c) {
        Plain(c);
        c.Brush().SetColor(RGB(250, 240, 200));
        c.FillRect(Rect(0, 0, 60, 40));
    });
    steps.push_back([](TCanvas &c) {
        Plain(c);
        c.Pen().SetColor(clNavy);
        c.Brush().SetColor(clRed);
        const TPoint p[] = {{5, 5}, {30, 8}, {22, 30}, {3, 25}};
        c.Polygon(p, 4);
    });
    // a clip of many bands: lines and figures cut by it
    steps.push_back([](TCanvas &c) {
        Plain(c);
        const TRegion ellipse = TRegion::CreateEllipse(10, 4, 50, 36);
        c.SelectClipRgn(&ellipse);
        c.Pen().SetColor(clGreen);
        c.Pen().SetMode(Graphics::pmXor);
        for (int k = 0; k < 12; ++k) {
            c.MoveTo(0, 3 * k);
            c.LineTo(60, 40 - 2 * k);
        }
        c.Pen().SetMode(Graphics::pmCopy);
        c.Brush().SetColor(clBlue);
        c.Ellipse(30, 10, 58, 30);
    });
    // the clip taken away: the next figure reaches everywhere
    steps.push_back([](TCanvas &c) {
        Plain(c);
        c.Pen().SetColor(clMaroon);
        c.Pen().SetStyle(Graphics::psDash);
        c.SetBkMode(GDI::OPAQUE);
        c.SetBkColor(clYellow);
        c.MoveTo(0, 38);
        c.LineTo(59, 1);
    });
    steps.push_back([](TCanvas &c) {
        Plain(c);
        c.Pen().SetMode(Graphics::pmNot);
        c.Brush().SetStyle(Graphics::bsClear);
        c.Rectangle(2, 2, 40, 20);
    });
    steps.push_back([](TCanvas &c) {
        Plain(c);
        c.Font().SetColor(clPurple);
        c.SetBkMode(GDI::TRANSPARENT);
        c.TextOut(8, 12, "µm 42°");
    });
    // pixels set and read between figures
    steps.push_back([](TCanvas &c) {
        Plain(c);
        for (int x = 0; x < 60; x += 3)
            c.SetPixel(x, 20, c.Pixels(59 - x, 10) == clWhite ? clBlack : clLime);
    });
    steps.push_back([](TCanvas &c) {
        Plain(c);
        c.IntersectClipRect(15, 0, 45, 40);
        c.Brush().SetStyle(Graphics::bsDiagCross);
        c.Brush().SetColor(clTeal);
        c.Pen().SetColor(clOlive);
        c.RoundRect(5, 15, 55, 39, 10, 10);
    });
    // figures and lines reaching past every edge
    steps.push_back([](TCanvas &c) {
        Plain(c);
        c.Pen().SetColor(clGray);
        c.Brush().SetColor(RGB(10, 200, 120));
        const TPoint p[] = {{-20, 30}, {30, -15}, {75, 12}, {50, 60}};
        c.Polygon(p, 4);
        c.MoveTo(-8, 5);
        c.LineTo(70, 33);
        c.MoveTo(45, 50);
        c.LineTo(52, -9);
    });
    steps.push_back([](TCanvas &c) {
        Plain(c);
        c.Pen().SetWidth(3);
        c.Pen().SetColor(clFuchsia);
        c.MoveTo(50, 2);
        c.LineTo(10, 36);
        c.Pen().SetWidth(1);
        c.Pen().SetMode(Graphics::pmNotXor);
        c.Pen().SetColor(clAqua);
        c.LineTo(55, 30);
    });
    return steps;
}

// The colours of the pixels, as the canvas reads them.
std::vector<TColor> ColoursOf(TBitmap &b)
{
    std::vector<TColor> out;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            out.push_back(b.Canvas().Pixels(x, y));
    return out;
}

// The bytes of the pixels, row by row.
std::vector<std::uint8_t> PixelsOf(const TBitmap &b)
{
    std::vector<std::uint8_t> out;
    const std::size_t used = (std::size_t(b.Width()) * std::size_t(b.BitsPerPixel()) + 7) / 8;
    for (int y = 0; y < b.Height(); ++y) {
        const std::uint8_t *row = b.ScanLine(y);
        out.insert(out.end(), row, row + used);
    }
    return out;
}

struct TFormatCase {
    const char *Name;
    TPixelFormat Format;
};

class CanvasSequence : public ::testing::TestWithParam<TFormatCase> {};

// The steps drawn one after another on one canvas give the bytes of the steps each drawn by
// a canvas of its own (a copy of the bitmap has a canvas of its own).
TEST_P(CanvasSequence, OneCanvasDrawsWhatACanvasForEachFigureDraws)
{
    const std::vector<TStep> steps = MixedSteps();
    TBitmap together(60, 40, GetParam().Format);
    for (const TStep &step : steps)
        step(together.Canvas());

    TBitmap apart(60, 40, GetParam().Format);
    for (const TStep &step : steps) {
        TBitmap fresh(apart);
        step(fresh.Canvas());
        apart = fresh;
    }
    EXPECT_EQ(PixelsOf(together), PixelsOf(apart));
    // and something was drawn at all: the polygon's red inside
    EXPECT_NE(PixelsOf(together), PixelsOf(TBitmap(60, 40, GetParam().Format)));
}

// Bitmaps of 32 and 24 bits, whose pen pixels and fills are written as they stand, take the
// colours a canvas on a picture of another layout takes (painted by the painter alone).
TEST(CanvasSequenceColours, BitmapsTakeTheColoursThePainterPaints)
{
    QImage reference(60, 40, QImage::Format_RGB888);
    reference.fill(Qt::white);
    {
        const std::unique_ptr<TCanvas> c = QtBridge::CreatePaintDeviceCanvas(&reference);
        for (const TStep &step : MixedSteps())
            step(*c);
    }
    for (const TPixelFormat format : {Graphics::pf32bit, Graphics::pf24bit}) {
        TBitmap b(60, 40, format);
        for (const TStep &step : MixedSteps())
            step(b.Canvas());
        int differ = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                differ += b.Canvas().Pixels(x, y) != GraphicsImpl::FromQRgb(reference.pixel(x, y));
        EXPECT_EQ(differ, 0) << int(format);
    }
}

// A clip is a mask: each pixel is that of the figures drawn without it inside the clip and
// untouched outside, whatever mixes the pen makes.
TEST_P(CanvasSequence, ClippedFiguresAreTheUnclippedOnesMasked)
{
    const TRegion clip = TRegion::CreateEllipse(7, 3, 53, 37);
    auto draw = [](TCanvas &c) {
        c.Pen().SetColor(clGreen);
        for (const TPenMode mode : {Graphics::pmCopy, Graphics::pmXor, Graphics::pmNot}) {
            c.Pen().SetMode(mode);
            for (int k = 0; k < 10; ++k) {
                c.MoveTo(k * 6, 0);
                c.LineTo(59 - k * 4, 39);
                c.MoveTo(0, k * 4);
                c.LineTo(59, 39 - k * 3);
            }
        }
        c.Pen().SetMode(Graphics::pmCopy);
        c.Brush().SetColor(clRed);
        const TPoint p[] = {{2, 20}, {30, 1}, {58, 22}, {30, 38}};
        c.Polygon(p, 4);
        c.Pen().SetMode(Graphics::pmXor);
        c.Ellipse(20, 8, 40, 32);
    };
    TBitmap plain(60, 40, GetParam().Format), clipped(60, 40, GetParam().Format);
    const TColor blank = clipped.Canvas().Pixels(0, 0);
    draw(plain.Canvas());
    clipped.Canvas().SelectClipRgn(&clip);
    draw(clipped.Canvas());
    int inside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const TColor expected = clip.Contains(x, y) ? plain.Canvas().Pixels(x, y) : blank;
            inside += clip.Contains(x, y) && expected != blank;
            ASSERT_EQ(clipped.Canvas().Pixels(x, y), expected) << x << ", " << y;
        }
    EXPECT_GT(inside, 100);
}

INSTANTIATE_TEST_SUITE_P(Formats, CanvasSequence,
                         ::testing::Values(TFormatCase{"Bits32", Graphics::pf32bit},
                                           TFormatCase{"Bits24", Graphics::pf24bit},
                                           TFormatCase{"Bits16", Graphics::pf16bit},
                                           TFormatCase{"Indexed8", Graphics::pf8bit}),
                         [](const ::testing::TestParamInfo<TFormatCase> &i) { return std::string(i.param.Name); });

// What people do with a bitmap between two drawings on its canvas.
struct TBetweenCase {
    const char *Name;
    std::function<void(TBitmap &)> Between;
};

class DrawingAroundPixels : public ::testing::TestWithParam<TBetweenCase> {};

// A red square drawn, the pixels used, a blue square drawn: both show where they were drawn.
TEST_P(DrawingAroundPixels, BothDrawingsShow)
{
    for (const TPixelFormat format : {Graphics::pf32bit, Graphics::pf24bit, Graphics::pf8bit}) {
        SCOPED_TRACE(int(format));
        TBitmap b(40, 30, format);
        b.Canvas().Brush().SetColor(clRed);
        b.Canvas().FillRect(Rect(2, 2, 12, 12));
        GetParam().Between(b);
        b.Canvas().Brush().SetColor(clBlue);
        b.Canvas().FillRect(Rect(20, 10, 30, 20));
        EXPECT_EQ(b.Canvas().Pixels(5, 5), clRed);
        EXPECT_EQ(b.Canvas().Pixels(25, 15), clBlue);
        EXPECT_EQ(b.Canvas().Pixels(15, 15), clWhite);
        // and a copy, the saved file and the bitmap's rows say the same
        TBitmap copy(b);
        EXPECT_EQ(PixelsOf(copy), PixelsOf(b));
        std::stringstream file;
        b.SaveToStream(file);
        TBitmap read;
        read.LoadFromStream(file);
        EXPECT_EQ(ColoursOf(read), ColoursOf(b));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Between, DrawingAroundPixels,
    ::testing::Values(
        TBetweenCase{"Nothing", [](TBitmap &) {}},
        TBetweenCase{"PixelRead", [](TBitmap &b) { EXPECT_EQ(b.Canvas().Pixels(3, 3), clRed); }},
        TBetweenCase{"Enlarged", [](TBitmap &b) { b.SetSize(44, 34); }},
        TBetweenCase{"FormatChanged",
                     [](TBitmap &b) {
                         b.SetPixelFormat(b.PixelFormat() == Graphics::pf32bit ? Graphics::pf24bit : Graphics::pf32bit);
                     }},
        TBetweenCase{"ReadFromItsOwnFile",
                     [](TBitmap &b) {
                         std::stringstream file;
                         b.SaveToStream(file);
                         b.LoadFromStream(file);
                     }},
        TBetweenCase{"AssignedACopyOfItself",
                     [](TBitmap &b) {
                         const TBitmap copy(b);
                         b = copy;
                     }},
        TBetweenCase{"PixelsReplaced",
                     [](TBitmap &b) { QtBridge::AssignQImage(b, QtBridge::ToQImage(b)); }},
        TBetweenCase{"PaintedByAnotherPainter",
                     [](TBitmap &b) {
                         // as controls paint a face of their own into a bitmap (the painter
                         // takes no indexed pixels)
                         if (b.PixelFormat() == Graphics::pf8bit)
                             return;
                         QPainter p(&b.ImageData().image);
                         p.fillRect(QRect(30, 0, 4, 4), Qt::green);
                         p.end();
                         EXPECT_EQ(b.Canvas().Pixels(31, 1), clLime);
                     }},
        TBetweenCase{"DrawnOntoItself", [](TBitmap &b) { b.Canvas().Draw(0, 0, &b); }},
        TBetweenCase{"CopiedOntoItself",
                     [](TBitmap &b) { b.Canvas().CopyRect(Rect(0, 20, 10, 30), b.Canvas(), Rect(30, 0, 40, 10)); }},
        TBetweenCase{"DrawnOntoAnother",
                     [](TBitmap &b) {
                         TBitmap other(40, 30, Graphics::pf32bit);
                         other.Canvas().Draw(0, 0, &b);
                         EXPECT_EQ(other.Canvas().Pixels(5, 5), clRed);
                     }}),
    [](const ::testing::TestParamInfo<TBetweenCase> &i) { return std::string(i.param.Name); });

// The rows of a bitmap read right after a drawing hold it, and rows written between two
// drawings stay.
TEST(DrawingAroundPixels, RowsReadAndWrittenBetweenDrawings)
{
    TBitmap b(20, 10, Graphics::pf32bit);
    b.Canvas().Pen().SetColor(clRed);
    b.Canvas().MoveTo(0, 4);
    b.Canvas().LineTo(20, 4);
    const auto *row = reinterpret_cast<const std::uint32_t *>(b.ScanLine(4));
    EXPECT_EQ(row[7] & 0xFFFFFFu, 0xFF0000u);
    auto *other = reinterpret_cast<std::uint32_t *>(b.ScanLine(6));
    other[3] = 0xFF0000FFu;
    b.Canvas().MoveTo(0, 8);
    b.Canvas().LineTo(20, 8);
    EXPECT_EQ(b.Canvas().Pixels(3, 6), clBlue);
    EXPECT_EQ(b.Canvas().Pixels(3, 8), clRed);
}

} // namespace
