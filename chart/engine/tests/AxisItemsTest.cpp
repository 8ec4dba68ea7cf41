// An axis's own labels as users set them up: each item with its own font, its own frame
// or none, shown or hidden; the list's format is the axis's labels setting and font; a
// list copied to another axis; characters turned on their own in rotated text.
#include "chart/engine/tests/ChartViewChecks.h"

#include <gtest/gtest.h>

using namespace chartviews;

namespace {

const TColor kBack = RGB(250, 250, 200);

// Whether a pixel of the colour lies in the band of rows around y left of the plot.
bool ColourLeftOfPlot(const TBitmap &bitmap, const TChart &chart, int y, TColor colour)
{
    for (int yy = y - 10; yy <= y + 10; ++yy)
        for (int x = 0; x < chart.ChartRect.Left - 2; ++x)
            if (PixelOf(bitmap, TPoint(x, yy)) == colour)
                return true;
    return false;
}

// Whether anything but the background lies in that band, the panel's frame and the
// axis's ticks left out.
bool InkLeftOfPlot(const TBitmap &bitmap, const TChart &chart, int y)
{
    for (int yy = y - 6; yy <= y + 6; ++yy)
        for (int x = 3; x < chart.ChartRect.Left - 6; ++x)
            if (PixelOf(bitmap, TPoint(x, yy)) != kBack)
                return true;
    return false;
}

std::unique_ptr<TChart> ChartWithLine()
{
    auto chart = std::make_unique<TChart>(nullptr);
    chart->SetView3D(false);
    chart->SetColor(kBack);
    chart->Legend()->SetVisible(false);
    chart->Title()->SetVisible(false);
    auto *s = new TLineSeries(chart.get());
    s->SetParentChart(chart.get());
    s->AddPointXY(0, 0);
    s->AddPointXY(10, 10);
    chart->LeftAxis()->SetRange(0, 10);
    return chart;
}

} // namespace

// Each item draws in its own font and its own frame; a hidden item draws no text but
// keeps its place; the axis's plain labels are gone once items are the user's.
TEST(AxisItems, EachItemHasItsOwnFontFrameAndVisibility)
{
    auto chart = ChartWithLine();
    TChartAxis *left = chart->LeftAxis();
    TTeeFont red;
    red.SetColor(RGB(255, 0, 0));
    red.SetSize(14);
    TAxisItem *a = left->Items().Add(2, "Low", &red);
    TAxisItem *b = left->Items().Add(5, "Mid");
    TAxisItem *c = left->Items().Add(8, "High");
    b->Font()->SetColor(RGB(0, 0, 255));
    b->SetTransparent(false);
    b->SetColor(RGB(0, 200, 0));
    c->SetVisible(false);
    EXPECT_FALSE(left->Items().Automatic());
    ASSERT_EQ(left->Items().Count(), 3);
    TBitmap bitmap(320, 240);
    Draw(*chart, bitmap, "axis-items");
    EXPECT_TRUE(ColourLeftOfPlot(bitmap, *chart, left->CalcPixel(2), RGB(255, 0, 0))) << "red item";
    EXPECT_FALSE(ColourLeftOfPlot(bitmap, *chart, left->CalcPixel(5), RGB(255, 0, 0))) << "blue item in red";
    EXPECT_TRUE(ColourLeftOfPlot(bitmap, *chart, left->CalcPixel(5), RGB(0, 0, 255))) << "blue item";
    EXPECT_TRUE(ColourLeftOfPlot(bitmap, *chart, left->CalcPixel(5), RGB(0, 200, 0))) << "green frame";
    EXPECT_FALSE(InkLeftOfPlot(bitmap, *chart, left->CalcPixel(8))) << "hidden item";
    // the automatic labels (0, 10, ...) are not drawn
    EXPECT_FALSE(InkLeftOfPlot(bitmap, *chart, left->CalcPixel(10) + 4)) << "automatic label";
    // the items keep what the user gave them
    EXPECT_EQ(a->Font()->Color(), RGB(255, 0, 0));
    EXPECT_EQ(a->Text(), "Low");
    EXPECT_EQ(b->Value(), 5);
}

// The list's format is the axis's labels switch and font.
TEST(AxisItems, FormatIsTheAxisLabelsAndTheirFont)
{
    auto chart = ChartWithLine();
    TChartAxis *left = chart->LeftAxis();
    TAxisItemsFormat &format = left->Items().Format();
    EXPECT_TRUE(format.Visible());
    EXPECT_TRUE(format.Transparent());
    format.SetVisible(false);
    EXPECT_FALSE(left->Labels());
    format.Font()->SetColor(RGB(1, 2, 3));
    EXPECT_EQ(left->LabelsFont.Color(), RGB(1, 2, 3));
}

// Copying a list: the user's items with their values, texts and fonts, as new items of
// the other axis; an automatic list copies no items.
TEST(AxisItems, CopyingTakesTheItemsAndTheirFonts)
{
    auto chart = ChartWithLine();
    TChartAxis *left = chart->LeftAxis(), *right = chart->RightAxis();
    TTeeFont big;
    big.SetSize(20);
    left->Items().Add(3, "Three", &big);
    left->Items().Add(7);
    right->Items().CopyFrom(left->Items());
    ASSERT_EQ(right->Items().Count(), 2);
    EXPECT_FALSE(right->Items().Automatic());
    EXPECT_EQ(right->Items()[0].Value(), 3);
    EXPECT_EQ(right->Items()[0].Text(), "Three");
    EXPECT_EQ(right->Items()[0].Font()->Size(), 20);
    EXPECT_EQ(right->Items()[1].Text(), "");
    EXPECT_NE(&right->Items()[0], &left->Items()[0]);
    // changing the copy leaves the original
    right->Items()[0].SetText("Drei");
    EXPECT_EQ(left->Items()[0].Text(), "Three");
    // the whole axis copied: the same
    TChartAxis *top = chart->TopAxis();
    top->CopyFrom(left);
    ASSERT_EQ(top->Items().Count(), 2);
    EXPECT_EQ(top->Items()[0].Font()->Size(), 20);
    // an automatic list copies none
    right->Items().CopyFrom(chart->BottomAxis()->Items());
    EXPECT_TRUE(right->Items().Automatic());
    EXPECT_EQ(right->Items().Count(), 0);
}

// Rotated text with a glyph angle turns each character on its own: at a line angle of 0,
// characters turned a quarter rise above the line's top, which upright ones never do.
TEST(AxisItems, GlyphAngleTurnsEachCharacter)
{
    auto inkAbove = [](double glyphAngle) {
        TBitmap bmp(200, 100);
        bmp.Canvas().Brush().SetColor(clWhite);
        bmp.Canvas().FillRect(TRect(0, 0, 200, 100));
        TTeeCanvas3D canvas;
        canvas.SetBufferedDisplay(false);
        canvas.AttachCanvas(&bmp.Canvas());
        canvas.Font().SetSize(14);
        canvas.Font().SetColor(clBlack);
        canvas.GlyphAngle = glyphAngle;
        canvas.SetTextAlign(GDI::TA_LEFT);
        canvas.RotatedTextOut(20, 60, "WWWW", 0);
        int above = 0, below = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                if (PixelOf(bmp, TPoint(x, y)) != clWhite)
                    ++(y < 60 ? above : below);
        EXPECT_GT(above + below, 0) << "glyph angle " << glyphAngle;
        return above > 0;
    };
    EXPECT_FALSE(inkAbove(0));
    EXPECT_TRUE(inkAbove(90));
}
