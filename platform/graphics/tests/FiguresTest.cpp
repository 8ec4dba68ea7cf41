// Arcs, pies and chords by their rays, geometric pens, pattern brushes and rotated text.
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
// The canvas keeps its white brush afterwards, so a test that fills must choose its own colour
// first.
TBitmap White(int w, int h)
{
    TBitmap b(w, h, Graphics::pf24bit);
    b.Canvas().Brush().SetColor(clWhite);
    b.Canvas().FillRect(Rect(0, 0, w, h));
    return b;
}
} // namespace

// The box is 11 by 11 with its centre at (5, 5), and y grows downward. From the right (10, 5) to
// the top (5, 0) the sweep covers the upper right quarter; with the two points swapped it covers
// the remaining three.
TEST(Figures, PieAndChordRunCounterClockwiseFromTheFirstRay)
{
    enum Kind { kPie, kChord };
    struct Case {
        Kind kind;
        TPoint from, to; // points on the two rays
        TPoint inside, outside;
    } cases[] = {
        {kPie, {10, 5}, {5, 0}, {7, 2}, {2, 2}},   // first quadrant only
        {kPie, {5, 0}, {10, 5}, {2, 7}, {7, 2}},   // the other three quadrants
        {kChord, {10, 5}, {5, 0}, {8, 2}, {5, 5}}, // the segment cut off by the chord
        {kPie, {0, 5}, {10, 5}, {5, 8}, {5, 2}},   // the lower half
    };
    for (const Case &c : cases) {
        TBitmap b = White(11, 11);
        TCanvas &cv = b.Canvas();
        // With no outline, the probed pixels can only be the fill or the white ground.
        cv.Pen().SetStyle(Graphics::psClear);
        cv.Brush().SetColor(clRed);
        // The chord case tells the two figures apart. Its line joins (10, 5) and (5, 0), where x -
        // y is 5. At (8, 2) the difference is 6, on the arc's side, while the centre gives 0 and
        // stays white, though a pie would reach it.
        if (c.kind == kPie)
            cv.Pie(0, 0, 11, 11, c.from.X, c.from.Y, c.to.X, c.to.Y);
        else
            cv.Chord(0, 0, 11, 11, c.from.X, c.from.Y, c.to.X, c.to.Y);
        EXPECT_EQ(cv.Pixels(c.inside.X, c.inside.Y), clRed) << c.from.X << "," << c.from.Y;
        EXPECT_EQ(cv.Pixels(c.outside.X, c.outside.Y), clWhite) << c.from.X << "," << c.from.Y;
    }
}

TEST(Figures, ArcDrawsOnlyThePenAlongTheSweep)
{
    TBitmap b = White(11, 11);
    TCanvas &cv = b.Canvas();
    cv.Pen().SetColor(clBlack);
    cv.Arc(0, 0, 11, 11, 10, 5, 5, 0); // upper right quarter
    // The first counter takes the quarter with x from 5 and y up to 5, both axes included; the
    // second takes all other pixels, so one stray pixel outside the sweep fails the test.
    int right = 0, left = 0;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x)
            if (cv.Pixels(x, y) == clBlack) {
                (x >= 5 && y <= 5 ? right : left)++;
            }
    EXPECT_GT(right, 4);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(cv.Pixels(5, 5), clWhite); // not filled
}

// A flat end stops at the line's ends, with the last point left out: columns 5 to 14. A square end
// adds half the pen's width of 5 on both sides, which gives columns 3 to 17.
TEST(Figures, GeometricPenWidthAndEndCaps)
{
    struct Case {
        TPenEndCap cap;
        int firstX, lastX; // inked columns of a horizontal line from 5 to 15
    } cases[] = {{Graphics::pecFlat, 5, 14}, {Graphics::pecSquare, 3, 17}};
    for (const Case &c : cases) {
        TBitmap b = White(21, 11);
        TCanvas &cv = b.Canvas();
        cv.Pen().SetColor(clBlack);
        cv.Pen().SetWidth(5);
        cv.Pen().SetEndCap(c.cap);
        cv.MoveTo(5, 5);
        cv.LineTo(15, 5);
        // The starting values lie outside the bitmap, so the first inked pixel replaces them. If
        // nothing is drawn they remain, and the height works out as -99 and fails.
        int minX = 99, maxX = -1, minY = 99, maxY = -1;
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 21; ++x)
                if (cv.Pixels(x, y) == clBlack) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        EXPECT_EQ(maxY - minY + 1, 5) << c.cap;
        EXPECT_EQ(minX, c.firstX) << c.cap;
        EXPECT_EQ(maxX, c.lastX) << c.cap;
    }
}

// As in GDI, a one-bit pattern has no colours of its own: its black pixels take the canvas's text
// colour and its white ones the background colour.
TEST(Figures, MonochromePatternBrushUsesTextAndBackgroundColours)
{
    // Declared before the bitmap it is used on, so it is destroyed after it; the brush is given
    // only its address.
    TBitmap pattern(8, 8, Graphics::pf1bit);
    pattern.Canvas().Brush().SetColor(clWhite);
    pattern.Canvas().FillRect(Rect(0, 0, 8, 8));
    pattern.Canvas().SetPixel(0, 0, clBlack);
    TBitmap b = White(16, 8);
    TCanvas &cv = b.Canvas();
    cv.Brush().SetBitmap(&pattern);
    cv.SetTextColor(clRed);
    cv.SetBkColor(clBlue);
    cv.FillRect(Rect(0, 0, 16, 8));
    EXPECT_EQ(cv.Pixels(0, 0), clRed);
    EXPECT_EQ(cv.Pixels(8, 0), clRed); // tiled every 8 pixels
    EXPECT_EQ(cv.Pixels(1, 0), clBlue);
}

TEST(Figures, EscapementTurnsTheTextCounterClockwise)
{
    TBitmap b = White(80, 80);
    TCanvas &cv = b.Canvas();
    // The ground behind the letters is left alone, so the scan below finds just the pixels of the
    // text.
    cv.Brush().SetStyle(Graphics::bsClear);
    cv.Font().SetColor(clBlack);
    cv.Font().SetSize(10);
    // The angle is in tenths of a degree.
    cv.Font().SetOrientation(900); // 90 degrees: the text runs upward
    cv.TextOut(40, 70, "HHHH");
    int minY = 99, maxY = -1, maxX = -1;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (cv.Pixels(x, y) != clWhite) {
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
                maxX = std::max(maxX, x);
            }
    // Without any ink maxY and maxX would stay at -1 and pass the upper bounds below, so this
    // check has to stop the test first.
    ASSERT_GE(maxY, 0);
    EXPECT_LE(maxY, 70);
    // Four letters are drawn but the width of three is asked for, which leaves room for the gaps
    // at the ends of the text.
    EXPECT_LT(minY, 70 - cv.TextWidth("HHH")); // longer up than across
    // Once turned, the height of a line is what the text takes up across, to the right of x = 40.
    EXPECT_LE(maxX, 40 + cv.TextHeight("H"));
}

TEST(Figures, MissingFacesAreSubstituted)
{
    TBitmap b(4, 4, Graphics::pf24bit);
    TCanvas &cv = b.Canvas();
    cv.Font().SetName("DejaVu Sans");
    // The reference size. Tahoma and a made-up name must both measure like DejaVu Sans; the bitmap
    // can be tiny because nothing is drawn.
    TSize ref = cv.TextExtent("Substitute");
    cv.Font().SetName("Tahoma");
    EXPECT_EQ(cv.TextExtent("Substitute"), ref);
    cv.Font().SetName("No Such Face At All");
    EXPECT_EQ(cv.TextExtent("Substitute"), ref);
}

TEST(Figures, TextIntoAPathThenFilled)
{
    TBitmap b = White(60, 30);
    TCanvas &cv = b.Canvas();
    cv.Font().SetSize(14);
    // Text put out between BeginPath and EndPath adds its outlines to the path instead of
    // painting, so the red pixels counted below come from FillPath.
    cv.BeginPath();
    cv.TextOut(2, 2, "II");
    cv.EndPath();
    cv.Brush().SetColor(clRed);
    cv.FillPath();
    int red = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            red += cv.Pixels(x, y) == clRed;
    EXPECT_GT(red, 10);
}

#include "platform/graphics/QtBridge.h"

TEST(Figures, CanvasOnAQtPaintDeviceAndBitmapConversions)
{
    QImage target(6, 4, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        // The inner scope ends the canvas, and its hold on the image, before the pixels are read.
        auto canvas = QtBridge::CreatePaintDeviceCanvas(&target);
        canvas->Brush().SetColor(clRed);
        canvas->Pen().SetColor(clBlack);
        // The right and bottom are left out, so the black frame runs along columns 0 and 3 and
        // rows 0 and 2. Pixel (1, 1) is inside it, and (4, 1) is the first column beyond.
        canvas->Rectangle(0, 0, 4, 3);
        EXPECT_EQ(canvas->DeviceSize(), TSize(6, 4));
    }
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(4, 1), qRgb(255, 255, 255));

    // Made with another size on purpose: the bitmap takes the image's size but keeps its own 8-bit
    // format.
    TBitmap b(1, 1, Graphics::pf8bit);
    QtBridge::AssignQImage(b, target);
    EXPECT_EQ(b.PixelFormat(), Graphics::pf8bit);
    EXPECT_EQ(b.Width(), 6);
    EXPECT_EQ(b.Canvas().Pixels(1, 1), clRed); // red is one of the standard palette colours
    EXPECT_EQ(QtBridge::ToQImage(b).pixel(0, 0), qRgb(0, 0, 0));
}

// A canvas keeps the font it made and the texts it measured last: each change of the font,
// of the spacing between characters or of the scale of a mapping mode measures and draws
// as a canvas that never measured anything does.
TEST(Figures, TextMeasuredAfterEachChangeAsOnAFreshCanvas)
{
    // Each step changes the state left by the steps before it, so their order matters.
    struct Step {
        const char *Name;
        std::function<void(TCanvas &)> Set;
    };
    const std::vector<Step> steps = {
        {"as made", [](TCanvas &) {}},
        {"larger", [](TCanvas &c) { c.Font().SetHeight(-20); }},
        {"bold", [](TCanvas &c) { c.Font().SetStyle(TFontStyles(Graphics::fsBold)); }},
        {"spaced", [](TCanvas &c) { c.SetTextCharacterExtra(3); }},
        {"another face", [](TCanvas &c) { c.Font().SetName("DejaVu Serif"); }},
        {"cell height", [](TCanvas &c) { c.Font().SetHeight(17); }},
        {"fixed pitch", [](TCanvas &c) { c.Font().SetPitch(Graphics::fpFixed); }},
        {"scaled", [](TCanvas &c) {
             // The mode has to come first, since MM_TEXT ignores the extents. A window of 100 on a
             // viewport of 300 makes everything three times as large.
             c.SetMapMode(GDI::MM_ANISOTROPIC);
             c.SetWindowExt(100, 100);
             c.SetViewportExt(300, 300);
         }},
        {"unspaced", [](TCanvas &c) { c.SetTextCharacterExtra(0); }},
        {"back as made", [](TCanvas &c) {
             // The step before has already put the spacing back to 0, so the mode and a default
             // font are all that is left to restore.
             c.SetMapMode(GDI::MM_TEXT);
             c.Font().Assign(TFont());
         }},
    };
    // One canvas lives through all the steps and so carries whatever it has stored from one state
    // into the next.
    TBitmap kept = White(160, 60);
    // All the changes so far, replayed on each fresh canvas with no measuring in between. At the
    // bold step the fresh canvas gets the larger height and then the bold style.
    std::vector<std::function<void(TCanvas &)>> applied;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.Name);
        step.Set(kept.Canvas());
        applied.push_back(step.Set);
        TBitmap fresh = White(160, 60);
        for (const auto &set : applied)
            set(fresh.Canvas());
        // The few texts measured before the change, then more texts than a canvas keeps,
        // each twice.
        for (const char *text : {"W", "0", "12345", "W"})
            ASSERT_EQ(kept.Canvas().TextExtent(text), fresh.Canvas().TextExtent(text)) << text;
        // The second round asks for texts that later ones may have pushed out, and the loop after
        // it returns to the first few.
        for (int round = 0; round < 2; ++round)
            for (const char *text : {"W", "0", "12", "345", "6789", "W W", "iii", "MMM", "x", "-1", "Wide text"})
                ASSERT_EQ(kept.Canvas().TextExtent(text), fresh.Canvas().TextExtent(text)) << text;
        for (const char *text : {"W", "0", "12345"})
            ASSERT_EQ(kept.Canvas().TextExtent(text), fresh.Canvas().TextExtent(text)) << text;
        // Drawn from its right end, which needs its width, and from its left.
        for (TBitmap *b : {&kept, &fresh}) {
            // In MM_TEXT the positions are pixels. Under the scale of 3, x = 150 would land at
            // 450, far off the 160-pixel bitmap.
            b->Canvas().SetMapMode(GDI::MM_TEXT);
            b->Canvas().Brush().SetColor(clWhite);
            b->Canvas().FillRect(Rect(0, 0, 160, 60));
            b->Canvas().SetBkMode(GDI::TRANSPARENT);
            b->Canvas().SetTextAlign(GDI::TA_RIGHT);
            b->Canvas().TextOut(150, 5, "Right 42");
            // Also leaves the kept canvas aligned to the left for the next step, as no step sets
            // the alignment.
            b->Canvas().SetTextAlign(GDI::TA_LEFT);
            b->Canvas().TextOut(5, 30, "Left 42");
        }
        // Drawing has switched both canvases to MM_TEXT, so the steps are applied again. Otherwise
        // the unspaced step would measure the kept canvas without the scale and the fresh one with
        // it.
        for (const auto &set : applied) {
            set(kept.Canvas());
            set(fresh.Canvas());
        }
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 160; ++x)
                ASSERT_EQ(kept.Canvas().Pixels(x, y), fresh.Canvas().Pixels(x, y)) << x << "," << y;
    }
}
