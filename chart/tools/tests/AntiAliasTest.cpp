// The anti-aliased canvas against the plain one on the same chart: the figures stay
// where they were, their slanted edges get blended pixels, and switched off it draws
// exactly as the plain canvas.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/tools/TeeAntiAlias.h"
#include "platform/Classes.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>

using ToolsTestKit::Rgb;
using ToolsTestKit::ShownChart;

namespace {

// One slanted black line from (0, 0) to (4, 10).
std::unique_ptr<ShownChart> SlantedLine()
{
    auto t = std::make_unique<ShownChart>(std::vector<std::pair<double, double>>{{0, 0}, {4, 10}});
    t->series->SetSeriesColor(clBlack);
    // Only the line in the plot area, so that every dark pixel there belongs to it.
    t->chart->LeftAxis()->Grid.SetVisible(false);
    t->chart->BottomAxis()->Grid.SetVisible(false);
    t->Settle();
    return t;
}

int Grey(QRgb c) { return (qRed(c) + qGreen(c) + qBlue(c)) / 3; }

double DistanceToLine(double x, double y, double x0, double y0, double x1, double y1)
{
    return std::fabs((y1 - y0) * x - (x1 - x0) * y + x1 * y0 - y1 * x0) / std::hypot(x1 - x0, y1 - y0);
}

TEST(AntiAliasTool, SmoothsTheSlantedLineWithoutMovingIt)
{
    auto t = SlantedLine();
    const QImage plain = t->image;
    auto *aa = t->Add<TAntiAliasTool>("AntiAlias");
    ASSERT_NE(dynamic_cast<TAntiAliasCanvas *>(&t->chart->Canvas()), nullptr);
    EXPECT_TRUE(aa->AntiAlias());
    const QImage smooth = t->image;
    QDir().mkpath("screenshots");
    smooth.save("screenshots/antialias-line.png");
    plain.save("screenshots/plain-line.png");
    ASSERT_EQ(plain.size(), smooth.size());

    const double x0 = t->XPixel(0) + 0.5, y0 = t->YPixel(0) + 0.5, x1 = t->XPixel(4) + 0.5, y1 = t->YPixel(10) + 0.5;
    const QRgb back = plain.pixel((t->XPixel(0) + t->XPixel(4)) / 2 + 40, (t->YPixel(0) + t->YPixel(10)) / 2 + 40);
    int plainGreys = 0, smoothGreys = 0, columns = 0;
    double worstShift = 0;
    for (int x = t->XPixel(0.5); x <= t->XPixel(3.5); ++x) {
        // Darkness-weighted centre of the line in this column, in both pictures.
        double wp = 0, sp = 0, ws = 0, ss = 0;
        for (int y = t->YPixel(10) + 2; y < t->YPixel(0) - 1; ++y) {
            const int dp = Grey(back) - Grey(plain.pixel(x, y)), ds = Grey(back) - Grey(smooth.pixel(x, y));
            if (dp > 0) {
                wp += dp;
                sp += dp * y;
                plainGreys += plain.pixel(x, y) != Rgb(clBlack);
            }
            if (ds > 0) {
                ws += ds;
                ss += ds * y;
                smoothGreys += smooth.pixel(x, y) != Rgb(clBlack);
            }
        }
        if (wp > 0 && ws > 0) {
            ++columns;
            worstShift = std::max(worstShift, std::fabs(sp / wp - ss / ws));
        }
    }
    ASSERT_GT(columns, 100);
    EXPECT_LT(worstShift, 1.0);
    EXPECT_EQ(plainGreys, 0);            // the plain line is black or nothing
    EXPECT_GT(smoothGreys, columns / 2); // the smooth one has blended edge pixels
    // Every pixel the canvases disagree on lies next to the line.
    double farthest = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != smooth.pixel(x, y))
                farthest = std::max(farthest, DistanceToLine(x + 0.5, y + 0.5, x0, y0, x1, y1));
    EXPECT_LT(farthest, 2.5);
}

TEST(AntiAliasTool, SwitchedOffTheCanvasStaysAndDrawsAsThePlainOne)
{
    auto t = SlantedLine();
    const QImage plain = t->image;
    auto *aa = t->Add<TAntiAliasTool>("AntiAlias");
    EXPECT_NE(t->image, plain);
    aa->SetAntiAlias(false);
    t->Settle();
    EXPECT_EQ(&t->chart->Canvas(), aa->Canvas());
    EXPECT_EQ(t->image, plain);
    aa->SetActive(false);
    t->Settle();
    EXPECT_FALSE(aa->AntiAlias());
    EXPECT_EQ(t->image, plain);
    aa->SetActive(true);
    t->Settle();
    EXPECT_NE(t->image, plain);
}

TEST(AntiAliasTool, ItsFiltersRunOnTheFinishedPicture)
{
    auto t = SlantedLine();
    auto *aa = t->Add<TAntiAliasTool>("AntiAlias");
    aa->SetAntiAlias(false);
    t->Settle();
    const QImage before = t->image;
    aa->Filters()->Add<TInvertFilter>();
    t->Settle();
    for (const QPoint p : {QPoint(5, 5), QPoint(200, 150), QPoint(t->XPixel(2), t->YPixel(5))}) {
        const QRgb a = before.pixel(p), b = t->image.pixel(p);
        EXPECT_EQ(qRgb(255 - qRed(a), 255 - qGreen(a), 255 - qBlue(a)), b) << p.x() << "," << p.y();
    }
}

// A ring sector (a donut slice) gets smooth outer and inner arcs at the same radii.
TEST(AntiAliasTool, SmoothsTheArcsOfARingSector)
{
    ShownChart t;
    const int cx = 200, cy = 150, r = 80;
    t.chart->OnAfterDraw = [&t](TObject *) {
        TCanvas3D &c = t.chart->Canvas();
        c.Pen().SetColor(clBlack);
        c.Pen().SetStyle(Graphics::psSolid);
        c.Pen().SetWidth(1);
        c.Brush().SetStyle(Graphics::bsSolid);
        c.Brush().SetColor(clWhite);
        c.RingSector(cx, cy, r, r, 0.1, 1.4, 50);
    };
    t.Settle();
    const QImage plain = t.image;
    t.Add<TAntiAliasTool>("AntiAlias");
    const QImage smooth = t.image;
    // Along rays inside the slice, across the outer arc and the inner arc.
    const auto crossing = [](const QImage &img, double radius, double angle, int &greys) {
        double dark = 0, weighted = 0;
        for (double d = radius - 4; d <= radius + 4; d += 1) {
            const int x = int(std::lround(cx + std::cos(angle) * d)), y = int(std::lround(cy - std::sin(angle) * d));
            const int g = 255 - (qRed(img.pixel(x, y)) + qGreen(img.pixel(x, y)) + qBlue(img.pixel(x, y))) / 3;
            if (g > 25 && g < 230)
                ++greys;
            dark += g;
            weighted += g * d;
        }
        return dark > 0 ? weighted / dark : 0.0;
    };
    int plainGreys = 0, smoothGreys = 0;
    for (const double angle : {0.35, 0.6, 0.85, 1.1}) {
        for (const double radius : {double(r), r * 0.5}) {
            const double atPlain = crossing(plain, radius, angle, plainGreys);
            const double atSmooth = crossing(smooth, radius, angle, smoothGreys);
            // Within the half pixel by which the plain arcs' ends and edges round.
            EXPECT_NEAR(atSmooth, atPlain, radius == r ? 1.0 : 2.0) << angle << " " << radius;
        }
    }
    EXPECT_GT(smoothGreys, plainGreys);
}

TEST(AntiAliasTool, FreeingTheToolLeavesItsCanvasInTheChart)
{
    auto t = SlantedLine();
    auto *aa = t->Add<TAntiAliasTool>("AntiAlias");
    TAntiAliasCanvas *c = aa->Canvas();
    delete aa;
    EXPECT_EQ(&t->chart->Canvas(), c);
    EXPECT_EQ(c->Tool, nullptr);
    t->Settle();
}

TEST(AntiAliasTool, IsStoredWithItsFiltersAndLoadedBackUnchanged)
{
    auto t = SlantedLine();
    auto *aa = t->Add<TAntiAliasTool>("AntiAlias");
    aa->SetAntiAlias(false);
    aa->Filters()->Add<TInvertFilter>();
    const std::string text = Classes::ComponentToText(t->form.get());
    for (const char *must : {"AntiAlias = False", "FilterItems", "TInvertFilter"})
        EXPECT_NE(text.find(must), std::string::npos) << must << "\n" << text;
    TCustomForm back(nullptr);
    Classes::ReadComponentText(text, &back);
    EXPECT_EQ(Classes::ComponentToText(&back), text);
    auto *aa2 = dynamic_cast<TAntiAliasTool *>(back.FindComponent("AntiAlias"));
    ASSERT_NE(aa2, nullptr);
    EXPECT_FALSE(aa2->AntiAlias());
    EXPECT_EQ(aa2->Filters()->Count(), 1);
    ASSERT_NE(aa2->ParentChart(), nullptr);
    EXPECT_EQ(&aa2->ParentChart()->Canvas(), aa2->Canvas());

    ToolsTestKit::ExpectStoredUnchanged(t->form.get(), text);
}

} // namespace
