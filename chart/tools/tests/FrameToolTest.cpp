// The frame tool on a shown chart: the margins it sets, the four mitred sides it draws
// from one bitmap, the mat, and the styles it accepts.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/tools/TeeFrameTool.h"

#include <gtest/gtest.h>

using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

void ExpectMargins(TChart *c, TeeProcs::TTeeUnits units, int l, int t, int r, int b)
{
    EXPECT_EQ(c->MarginUnits(), units);
    EXPECT_EQ(c->MarginLeft(), l);
    EXPECT_EQ(c->MarginTop(), t);
    EXPECT_EQ(c->MarginRight(), r);
    EXPECT_EQ(c->MarginBottom(), b);
}

TEST(FrameTool, SetsTheMarginsToTheFrameAndGivesThemBack)
{
    ShownChart t;
    auto *f = t.Add<TFrameTool>("Frame");
    ExpectMargins(t.chart, TeeProcs::muPixels, 16, 16, 16, 16);
    f->Brush.SetStyle(Graphics::bsSolid); // a mat widens the frame
    ExpectMargins(t.chart, TeeProcs::muPixels, 32, 32, 32, 32);
    f->SetResizeChart(false);
    ExpectMargins(t.chart, TeeProcs::muPercent, 3, 4, 3, 4);
}

TEST(FrameTool, DrawsTheSameMouldingOnAllFourSidesMitredAtTheCorners)
{
    ShownChart t;
    t.chart->SetColor(clWhite);
    t.Add<TFrameTool>("Frame");
    t.Settle();
    const int W = t.chart->Width(), H = t.chart->Height();
    const QRgb left = t.Pixel(1, H / 2);
    EXPECT_NE(left, Rgb(clWhite));
    EXPECT_EQ(t.Pixel(W - 2, H / 2), left);
    EXPECT_EQ(t.Pixel(W / 2, 1), left);
    EXPECT_EQ(t.Pixel(W / 2, H - 2), left);
    // Inside the frame the panel shows; the corners are cut on the diagonal, so the
    // pixel just above the diagonal belongs to the top side, just below to the left.
    EXPECT_EQ(t.Pixel(18, H / 2), Rgb(clWhite));
    EXPECT_EQ(t.Pixel(1, 10), left);
    EXPECT_EQ(t.Pixel(10, 1), left);
    EXPECT_NE(t.Pixel(12, 1), t.Pixel(12, 10)); // across the moulding the colour changes
}

TEST(FrameTool, AMatFillsTheBandInsideTheFrame)
{
    ShownChart t;
    auto *f = t.Add<TFrameTool>("Frame");
    f->Brush.SetStyle(Graphics::bsSolid);
    f->Brush.SetBackColor(clYellow);
    f->Brush.SetColor(clYellow);
    f->Pen.SetVisible(false);
    t.Settle();
    const int H = t.chart->Height();
    EXPECT_EQ(t.Pixel(16 + 8, H / 2), Rgb(clYellow));
    EXPECT_EQ(t.Pixel(t.chart->Width() / 2, 16 + 8), Rgb(clYellow));
    EXPECT_NE(t.Pixel(16 + 20, H / 2), Rgb(clYellow));
}

TEST(FrameTool, AVisibleShadowShrinksTheFramedArea)
{
    ShownChart t;
    t.chart->SetColor(clWhite);
    t.Add<TFrameTool>("Frame");
    t.Settle();
    const int W = t.chart->Width(), H = t.chart->Height();
    const QRgb outer = t.Pixel(W - 2, H / 2);
    t.chart->Shadow()->SetVisible(true);
    t.chart->Shadow()->SetHorizSize(6);
    t.chart->Shadow()->SetVertSize(6);
    t.Settle();
    EXPECT_EQ(t.Pixel(W - 12 - 2, H / 2), outer);
}

TEST(FrameTool, AStyleThatNamesNoFrameIsRefusedAndChangesNothing)
{
    ShownChart t;
    auto *f = t.Add<TFrameTool>("Frame");
    f->SetStyle(4);
    EXPECT_THROW(f->SetStyle(8), SysUtils::Exception);
    EXPECT_THROW(f->SetStyle(-1), SysUtils::Exception);
    EXPECT_EQ(f->Style(), 4);
    t.Settle(); // and the chart still draws
    EXPECT_NE(t.Pixel(1, t.chart->Height() / 2), t.Pixel(30, t.chart->Height() / 2));
}

TEST(FrameTool, OnlyACustomPictureIsStoredWithTheChart)
{
    ShownChart t;
    auto *f = t.Add<TFrameTool>("Frame");
    f->SetStyle(3);
    std::string text = Classes::ComponentToText(t.form.get());
    EXPECT_NE(text.find("Style = 3"), std::string::npos) << text;
    EXPECT_EQ(text.find("Frame.Data"), std::string::npos) << text;
    ToolsTestKit::ExpectStoredUnchanged(t.form.get(), text);

    TBitmap custom(4, 8, Graphics::pf24bit);
    custom.Canvas().Brush().SetColor(clRed);
    custom.Canvas().FillRect(TRect(0, 0, 4, 8));
    f->Frame()->SetGraphic(&custom);
    f->SetStyle(0);
    text = Classes::ComponentToText(t.form.get());
    EXPECT_NE(text.find("Frame.Data"), std::string::npos) << text;
    ToolsTestKit::ExpectStoredUnchanged(t.form.get(), text);
    t.Settle();
    EXPECT_EQ(t.Pixel(3, t.chart->Height() / 2), Rgb(clRed));
}

} // namespace
