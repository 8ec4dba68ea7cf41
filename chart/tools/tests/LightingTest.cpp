// The lighting filter against hand-computed darkening, and the lighting tool laid over
// a shown chart, its light following the mouse.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/tools/TeeLighting.h"
#include "platform/rtl/tests/CaseName.h"

#include <gtest/gtest.h>

using ToolsTestKit::ShownChart;

namespace {

TBitmap Filled(int w, int h, TColor c)
{
    TBitmap b(w, h, Graphics::pf24bit);
    b.Canvas().Brush().SetColor(c);
    b.Canvas().FillRect(TRect(0, 0, w, h));
    return b;
}

int Channel(TBitmap &b, int x, int y, int k) { return b.ScanLine(y)[x * 3 + k]; }

TEST(LightFilter, LinearDarkeningGrowsWithTheDistanceOverTheDiagonal)
{
    // 300 x 400: the diagonal is 500, so each pixel of distance costs 2 x 0.2 = 0.4.
    TBitmap b = Filled(300, 400, TColor(0xC8C8C8));
    TLightFilter f;
    f.FilterBitmap(b);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(Channel(b, 0, 0, k), 200 - 100) << k; // 250 from the centre (150, 200)
        EXPECT_EQ(Channel(b, 150, 200, k), 200) << k;   // the centre itself
        EXPECT_EQ(Channel(b, 150, 100, k), 200 - 40) << k;
    }
}

TEST(LightFilter, ASpotlightDarkensWithTheSquareOfTheDistance)
{
    TLightFilter f;
    f.SetStyle(TeeLighting::lsSpotLight);
    EXPECT_EQ(f.Darkening(0, 300, 400), 0);     // round(0.1 x 0.04)
    EXPECT_EQ(f.Darkening(249, 300, 400), 250); // round(0.1 x 2500)
    TBitmap b = Filled(300, 400, TColor(0xC8C8C8));
    f.FilterBitmap(b);
    EXPECT_EQ(Channel(b, 150, 200, 1), 200);
    EXPECT_EQ(Channel(b, 150, 0, 1), 200 - 162); // round(0.1 x (201 x 0.2)^2)
}

TEST(LightFilter, AReductionOf255OrMoreLeavesBlackEvenOnWhite)
{
    TBitmap b = Filled(300, 400, clWhite);
    TLightFilter f;
    f.SetFactor(100); // 4 per pixel of distance
    f.SetLeft(0);
    f.SetTop(0);
    f.FilterBitmap(b);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(Channel(b, 63, 0, k), 255 - 252);
        EXPECT_EQ(Channel(b, 64, 0, k), 0); // 256
        EXPECT_EQ(Channel(b, 299, 399, k), 0);
    }
}

TEST(LightTool, DarkensTheFinishedChartAwayFromItsCentre)
{
    ShownChart t;
    const QRgb corner = t.Pixel(0, 0), centre = t.Pixel(200, 150);
    auto *light = t.Add<TLightTool>("Light");
    (void)light;
    t.Settle();
    // 400 x 300: diagonal 500, so the corner, 250 from the centre, loses 100.
    EXPECT_EQ(qRed(t.Pixel(0, 0)), std::max(0, qRed(corner) - 100));
    EXPECT_EQ(qGreen(t.Pixel(0, 0)), std::max(0, qGreen(corner) - 100));
    EXPECT_EQ(t.Pixel(200, 150), centre);
}

TEST(LightTool, WithFollowMouseTheLightMovesWithTheMouse)
{
    ShownChart t;
    const QImage plain = t.image;
    auto *light = t.Add<TLightTool>("Light");
    light->SetFollowMouse(true);
    t.Move(40, 30);
    EXPECT_EQ(light->Left(), 40);
    EXPECT_EQ(light->Top(), 30);
    t.Settle();
    EXPECT_EQ(t.Pixel(41, 30), plain.pixel(41, 30)); // round(0.4) = 0 next to the light
    // 340 across and 250 down: 422 pixels, darkened by round(0.4 x 422.0) = 169.
    EXPECT_EQ(qGreen(t.Pixel(380, 280)), std::max(0, qGreen(plain.pixel(380, 280)) - 169));
    light->SetFollowMouse(false);
    t.Move(300, 200);
    EXPECT_EQ(light->Left(), 40);
}

TEST(LightTool, StoresItsLight)
{
    ShownChart t;
    auto *light = t.Add<TLightTool>("Light");
    light->SetFactor(30);
    light->SetStyle(TeeLighting::lsSpotLight);
    light->SetLeft(12);
    const std::string text = Classes::ComponentToText(t.form.get());
    for (const char *must : {"TLightTool", "Factor = 30", "Style = lsSpotLight", "Left = 12"})
        EXPECT_NE(text.find(must), std::string::npos) << must << "\n" << text;
    EXPECT_EQ(text.find("Top ="), text.find("Top = ")); // only where something else has one
    ToolsTestKit::ExpectStoredUnchanged(t.form.get(), text);
}

} // namespace
