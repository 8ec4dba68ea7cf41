// The lighting filter against hand-computed darkening, and the lighting tool laid over
// a shown chart, its light following the mouse.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/tools/TeeLighting.h"
#include "platform/graphics/QtBridge.h"
#include "platform/rtl/tests/CaseName.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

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

namespace {

// The chart drawn onto a canvas other than the screen: exported as a bitmap, printed on
// a page, recorded as a metafile and played back. The light darkens the first two, as
// on the screen; the metafile keeps the chart's vectors and no light.
struct LightOutput {
    const char *name;
    bool lit;
    std::function<QImage(ShownChart &)> draw;
};

QImage Printed(ShownChart &t)
{
    TBitmap page(400, 300, Graphics::pf24bit);
    page.Canvas().Brush().SetColor(clWhite);
    page.Canvas().FillRect(TRect(0, 0, 400, 300));
    t.chart->PrintInCanvas(&page.Canvas(), TRect(0, 0, 400, 300));
    return QtBridge::ToQImage(page).convertToFormat(QImage::Format_RGB32);
}

QImage Exported(ShownChart &t)
{
    std::unique_ptr<TBitmap> b(t.chart->RenderToBitmap());
    return QtBridge::ToQImage(*b).convertToFormat(QImage::Format_RGB32);
}

QImage Played(ShownChart &t)
{
    std::unique_ptr<TMetafile> mf(t.chart->ExportMetafile(true, t.chart->PanelRect()));
    TBitmap page(400, 300, Graphics::pf24bit);
    page.Canvas().Brush().SetColor(clWhite);
    page.Canvas().FillRect(TRect(0, 0, 400, 300));
    mf->Draw(page.Canvas(), TRect(0, 0, 400, 300));
    return QtBridge::ToQImage(page).convertToFormat(QImage::Format_RGB32);
}

class LightOnOtherCanvases : public ::testing::TestWithParam<LightOutput> {};

TEST_P(LightOnOtherCanvases, DarkensWhatIsDrawnAsOnTheScreen)
{
    ShownChart t;
    t.chart->SetColor(clWhite);
    t.Settle();
    const LightOutput &c = GetParam();
    const QImage plain = c.draw(t);
    auto *light = t.Add<TLightTool>("Light");
    (void)light;
    const QImage drawn = c.draw(t);
    ASSERT_EQ(drawn.size(), plain.size());
    // 400 x 300: the corner, 250 from the centre, loses 100 in each colour; the
    // opposite one, sqrt(199^2 + 149^2) = 248.6 away, round(99.4) = 99.
    for (const auto &[x, y, loss] : {std::tuple{0, 0, 100}, std::tuple{399, 299, 99}, std::tuple{200, 150, 0}}) {
        const QRgb was = plain.pixel(x, y), now = drawn.pixel(x, y);
        const int want = c.lit ? loss : 0;
        EXPECT_EQ(qRed(now), std::max(0, qRed(was) - want)) << x << ", " << y;
        EXPECT_EQ(qGreen(now), std::max(0, qGreen(was) - want)) << x << ", " << y;
        EXPECT_EQ(qBlue(now), std::max(0, qBlue(was) - want)) << x << ", " << y;
    }
    // The screen is still lit and the drawing under way got its layout back.
    t.Settle();
    EXPECT_EQ(qRed(t.Pixel(0, 0)), 255 - 100);
    EXPECT_FALSE(t.chart->Canvas().MakingMetafile);
    EXPECT_FALSE(t.chart->Printing);
}

INSTANTIATE_TEST_SUITE_P(Outputs, LightOnOtherCanvases,
                         ::testing::Values(LightOutput{"exported bitmap", true, Exported},
                                           LightOutput{"printed page", true, Printed},
                                           LightOutput{"metafile", false, Played}),
                         [](const auto &p) { return CaseName::FromText(p.param.name); });

TEST(LightTool, AnUnbufferedChartIsLitOnTheScreenWithoutRepaintingForever)
{
    ShownChart t;
    t.chart->SetColor(clWhite);
    t.chart->SetBufferedDisplay(false);
    t.Settle();
    int drawings = 0;
    t.chart->OnAfterDraw = [&drawings](TObject *) { ++drawings; };
    t.Add<TLightTool>("Light");
    t.Settle();
    EXPECT_EQ(qRed(t.Pixel(0, 0)), 255 - 100);
    drawings = 0;
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(drawings, 0);
}

} // namespace
