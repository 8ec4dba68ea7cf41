// The anti-aliased canvas against the plain one on the same chart: the figures stay
// where they were, their slanted edges get blended pixels, and switched off it draws
// exactly as the plain canvas.
#include "chart/tools/tests/ToolsTestKit.h"

#include "chart/tools/TeeAntiAlias.h"
#include "platform/Classes.h"
#include "platform/HeldComponent.h"
#include "platform/tests/ScratchFiles.h"

#include <gtest/gtest.h>

#include <QString>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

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
    smooth.save(QString::fromStdString(ScratchFiles::Kept("screenshots/antialias-line.png")));
    plain.save(QString::fromStdString(ScratchFiles::Kept("screenshots/plain-line.png")));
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

// A tool moved to another chart lets go of the first: that chart draws plain again, the
// other smooth; the two charts then go in either order, the tool with the one that lists it.
class AntiAliasToolMoved : public testing::TestWithParam<bool> {};

TEST_P(AntiAliasToolMoved, LeavesTheFirstChartPlainAndSmoothsTheOther)
{
    const bool firstGoesFirst = GetParam();
    auto first = SlantedLine(), second = SlantedLine();
    const QImage firstPlain = first->image, secondPlain = second->image;
    auto *aa = first->Add<TAntiAliasTool>("AntiAlias");
    ASSERT_NE(first->image, firstPlain);
    THeld<TAntiAliasTool> held(aa);

    aa->SetParentChart(second->chart);
    first->Settle();
    second->Settle();
    EXPECT_EQ(dynamic_cast<TAntiAliasCanvas *>(&first->chart->Canvas()), nullptr);
    EXPECT_EQ(first->image, firstPlain);
    EXPECT_EQ(&second->chart->Canvas(), aa->Canvas());
    EXPECT_TRUE(aa->AntiAlias());
    EXPECT_NE(second->image, secondPlain);
    // smoothed as the tool smoothed the first chart
    EXPECT_EQ(second->image, [&] {
        auto again = SlantedLine();
        again->Add<TAntiAliasTool>("AntiAlias");
        return again->image;
    }());
    // Switched off where it is now, it leaves the first chart alone.
    aa->SetAntiAlias(false);
    first->Settle();
    second->Settle();
    EXPECT_EQ(first->image, firstPlain);
    EXPECT_EQ(second->image, secondPlain);
    aa->SetAntiAlias(true);

    // The tool belongs to the first chart's form and is listed by the second chart.
    if (firstGoesFirst) {
        first->form.reset();
        EXPECT_EQ(held.get(), nullptr);
        second->Settle();
        EXPECT_NE(second->image, secondPlain); // its canvas stays, smooth
        second->form.reset();
    } else {
        second->form.reset();
        EXPECT_EQ(held.get(), nullptr);
        first->Settle();
        EXPECT_EQ(first->image, firstPlain);
        first->form.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(FreedInEitherOrder, AntiAliasToolMoved, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &i) {
                             return std::string(i.param ? "FirstChartFreedFirst" : "SecondChartFreedFirst");
                         });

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

// ---------------------------------------------------------------- the rasterisers

// Grey levels of a picture, as the rules of the smooth canvas change them: w is the share
// of the old level, the rest the drawing colour's (black here); halves round to even.
struct GreyPicture {
    int width, height;
    std::vector<int> level;
    GreyPicture(int W, int H) : width(W), height(H), level(std::size_t(W * H), 255) {}
    int &At(int x, int y) { return level[std::size_t(y * width + x)]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    void Blend(int x, int y, float w)
    {
        // The picture's first column and first row are never blended.
        if (x > 0 && y > 0 && x < width && y < height)
            At(x, y) = int(std::nearbyint(At(x, y) * double(w)));
    }
    void Set(int x, int y)
    {
        if (Inside(x, y))
            At(x, y) = 0;
    }
};

using DashTable = std::array<bool, 8>;
const DashTable kDot{1, 1, 0, 0, 1, 1, 0, 0};
const DashTable kDash{1, 1, 1, 0, 1, 1, 1, 0};
const DashTable kDashDot{1, 1, 1, 0, 1, 0, 1, 0};
const DashTable kSmallDots{1, 0, 1, 0, 1, 0, 1, 0};

// The one-pixel smooth line: both ends in full colour; at every step along the major axis
// from the end with the smaller coordinate, the exact position (single precision, a slope
// added per step) lies between two pixels, each blended by its distance from it.
void ExpectLine(GreyPicture &p, int x0, int y0, int x1, int y1, const DashTable *dashes)
{
    p.Set(x0, y0);
    const bool xMajor = std::abs(y1 - y0) < std::abs(x1 - x0);
    // Along the major axis as u, across it as v.
    const int u0 = xMajor ? x0 : y0, v0 = xMajor ? y0 : x0, u1 = xMajor ? x1 : y1, v1 = xMajor ? y1 : x1;
    const int ua = std::min(u0, u1), ub = std::max(u0, u1), va = u0 < u1 ? v0 : v1;
    const float slope = float(double(v1 - v0) / double(u1 - u0));
    float v = float(va);
    for (int u = ua + 1; u < ub; ++u) {
        v += slope;
        if (dashes && !(*dashes)[std::size_t(((u % 8) + 8) % 8)])
            continue;
        const int vi = int(std::floor(v));
        const float w1 = v - float(vi);
        if (xMajor) {
            p.Blend(u, vi, w1);
            p.Blend(u, vi + 1, 1 - w1);
        } else {
            p.Blend(vi, u, w1);
            p.Blend(vi + 1, u, 1 - w1);
        }
    }
    p.Set(x1, y1);
}

// A canvas of its own on a white off-screen picture, with a black one-pixel pen.
struct SmoothCanvas {
    TBitmap screen;
    TAntiAliasCanvas canvas;
    int width, height;
    SmoothCanvas(int W = 40, int H = 30) : screen(W, H), width(W), height(H)
    {
        canvas.PrepareWindow(&screen.Canvas(), nullptr, clWhite, false, TRect(0, 0, W, H));
        canvas.Brush().SetStyle(Graphics::bsSolid);
        canvas.Brush().SetColor(clWhite);
        canvas.FillRect(TRect(0, 0, W, H));
        canvas.Pen().SetColor(clBlack);
        canvas.Pen().SetStyle(Graphics::psSolid);
        canvas.Pen().SetWidth(1);
        canvas.Pen().SetMode(Graphics::pmCopy);
    }
    int Grey(int x, int y) { return int(canvas.OffscreenBitmap()->Canvas().GetPixel(x, y) & 0xFF); }
    // Every pixel against the expected picture, reported by position.
    void ExpectPicture(GreyPicture &expected, const std::string &name)
    {
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (Grey(x, y) != expected.At(x, y) && ++wrong <= 8)
                    ADD_FAILURE() << name << " at (" << x << ", " << y << "): " << Grey(x, y) << " instead of "
                                  << expected.At(x, y);
        EXPECT_EQ(wrong, 0) << name;
    }
};

struct LineCase {
    const char *name;
    int x0, y0, x1, y1;
    TPenStyle style;
    bool smallDots;
};

void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }

class SmoothLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(SmoothLines, BlendThePixelPairsTheExactLinePassesBetween)
{
    const LineCase &c = GetParam();
    SmoothCanvas t;
    TChartPen pen;
    pen.SetColor(clBlack);
    pen.SetStyle(c.style);
    pen.SetSmallDots(c.smallDots);
    t.canvas.AssignPen(pen);
    t.canvas.MoveTo(c.x0, c.y0);
    t.canvas.LineTo(c.x1, c.y1);

    const DashTable *dashes = c.smallDots                  ? &kSmallDots
                              : c.style == Graphics::psDot  ? &kDot
                              : c.style == Graphics::psDash ? &kDash
                              : c.style == Graphics::psDashDot || c.style == Graphics::psDashDotDot ? &kDashDot
                                                                                                     : nullptr;
    GreyPicture expected(t.width, t.height);
    ExpectLine(expected, c.x0, c.y0, c.x1, c.y1, dashes);
    t.ExpectPicture(expected, c.name);
    if (c.style == Graphics::psDot && std::abs(c.y1 - c.y0) < std::abs(c.x1 - c.x0)) {
        for (int x = std::max(1, std::min(c.x0, c.x1) + 1); x < std::max(c.x0, c.x1); ++x) {
            if (x % 8 == 2 || x % 8 == 3 || x % 8 == 6 || x % 8 == 7) {
                for (int y = 0; y < t.height; ++y)
                    EXPECT_EQ(t.Grey(x, y), 255) << "gap column " << x;
            }
        }
    }
}

const LineCase kLineCases[] = {
    {"FromTheCornerRowZeroUntouched", 0, 0, 10, 5, Graphics::psSolid, false},
    {"ShallowDrawnRightToLeft", 30, 20, 5, 12, Graphics::psSolid, false},
    {"SteepDownwards", 4, 2, 9, 25, Graphics::psSolid, false},
    {"SteepUpwardsLeaning", 20, 27, 31, 3, Graphics::psSolid, false},
    {"ExactDiagonal", 3, 3, 23, 23, Graphics::psSolid, false},
    {"DottedSkipsColumnsTwoThreeSixSeven", 2, 3, 35, 12, Graphics::psDot, false},
    {"DashedAlongY", 5, 2, 12, 27, Graphics::psDash, false},
    {"DashDot", 1, 25, 38, 6, Graphics::psDashDot, false},
    {"DashDotDotAsDashDot", 1, 6, 38, 25, Graphics::psDashDotDot, false},
    {"SmallDots", 3, 4, 30, 10, Graphics::psSolid, true},
    {"LeavingThePictureOnTheRight", 10, 10, 60, 20, Graphics::psSolid, false},
    {"LeavingThePictureAtTheBottom", 15, 12, 22, 50, Graphics::psSolid, false},
    {"DottedFromLeftOfThePicture", -6, 3, 20, 9, Graphics::psDot, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, SmoothLines, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase> &p) { return std::string(p.param.name); });

// The plain canvas's pixels of the same figure, for the parts the smooth canvas leaves to it.
template <typename Draw>
QImage PlainDrawing(int W, int H, Draw &&draw)
{
    TBitmap screen(W, H);
    TTeeCanvas3D plain;
    plain.PrepareWindow(&screen.Canvas(), nullptr, clWhite, false, TRect(0, 0, W, H));
    plain.Brush().SetStyle(Graphics::bsSolid);
    plain.Brush().SetColor(clWhite);
    plain.FillRect(TRect(0, 0, W, H));
    plain.Pen().SetColor(clBlack);
    plain.Pen().SetStyle(Graphics::psSolid);
    plain.Pen().SetWidth(1);
    draw(static_cast<TCanvas3D &>(plain));
    QImage out(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            out.setPixel(x, y, ToolsTestKit::Rgb(plain.OffscreenBitmap()->Canvas().GetPixel(x, y)));
    return out;
}

TEST(SmoothCanvas, AWideLineIsOnePixelLinesSideBySideOnlyTheOuterTwoSmoothed)
{
    struct Direction {
        const char *name;
        int x0, y0, x1, y1;
        bool steep; // then the lines lie side by side in X, else in Y
    };
    for (const Direction d : {Direction{"shallow", 4, 6, 33, 17, false}, Direction{"steep", 6, 3, 17, 27, true}}) {
        for (const int width : {2, 3, 4}) {
            SmoothCanvas t;
            t.canvas.Pen().SetWidth(width);
            t.canvas.MoveTo(d.x0, d.y0);
            t.canvas.LineTo(d.x1, d.y1);
            EXPECT_EQ(t.canvas.Pen().Width(), width);
            GreyPicture expected(t.width, t.height);
            for (int i = 0; i < width; ++i) {
                const int shift = i - width / 2, sx = d.steep ? shift : 0, sy = d.steep ? 0 : shift;
                if (i == 0 || i == width - 1) {
                    ExpectLine(expected, d.x0 + sx, d.y0 + sy, d.x1 + sx, d.y1 + sy, nullptr);
                    continue;
                }
                const QImage inner = PlainDrawing(t.width, t.height, [&](TCanvas3D &c) {
                    c.MoveTo(d.x0 + sx, d.y0 + sy);
                    c.LineTo(d.x1 + sx, d.y1 + sy);
                });
                for (int y = 0; y < t.height; ++y)
                    for (int x = 0; x < t.width; ++x)
                        if (qRed(inner.pixel(x, y)) == 0)
                            expected.At(x, y) = 0;
            }
            t.ExpectPicture(expected, std::string(d.name) + " width " + std::to_string(width));
        }
    }
}

TEST(SmoothCanvas, StraightLinesAreThePlainCanvasLines)
{
    SmoothCanvas t;
    t.canvas.MoveTo(3, 5);
    t.canvas.LineTo(30, 5);
    t.canvas.LineTo(30, 25);
    const QImage plain = PlainDrawing(t.width, t.height, [](TCanvas3D &c) {
        c.MoveTo(3, 5);
        c.LineTo(30, 5);
        c.LineTo(30, 25);
    });
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            EXPECT_EQ(t.Grey(x, y), qRed(plain.pixel(x, y))) << x << "," << y;
}

// A quadrant of the circle of radius 5: on the walk along X and along Y, Pythagoras' 3-4-5
// points fall exactly on pixels and get the full colour, the others share it between two.
struct ArcCase {
    const char *name;
    std::function<void(TAntiAliasCanvas &, int cx, int cy)> draw;
};

void PrintTo(const ArcCase &c, std::ostream *os) { *os << c.name; }

class SmoothArcs : public ::testing::TestWithParam<ArcCase> {};

TEST_P(SmoothArcs, TheLowerRightQuadrantOfARadiusFiveCircle)
{
    SmoothCanvas t;
    const int cx = 20, cy = 12;
    GetParam().draw(t.canvas, cx, cy);
    GreyPicture expected(t.width, t.height);
    const auto level = [](double w) { return int(std::nearbyint(255 * double(float(w)))); };
    const double s21 = std::sqrt(21.0), s24 = std::sqrt(24.0); // 5·√(1 − 4/25), 5·√(1 − 1/25)
    const std::map<std::pair<int, int>, int> pixels = {
        {{5, 0}, 0},
        {{4, 1}, level(s24 - 4)}, {{5, 1}, level(1 - (s24 - 4))},
        {{4, 2}, level(s21 - 4)}, {{5, 2}, level(1 - (s21 - 4))},
        {{4, 3}, 0}, {{3, 4}, 0},
        {{2, 4}, level(s21 - 4)}, {{2, 5}, level(1 - (s21 - 4))},
        {{1, 4}, level(s24 - 4)}, {{1, 5}, level(1 - (s24 - 4))},
    };
    for (const auto &[at, grey] : pixels)
        expected.At(cx + at.first, cy + at.second) = grey;
    t.ExpectPicture(expected, GetParam().name);
}

const ArcCase kArcCases[] = {
    {"ClockwiseFromZeroToNinety",
     [](TAntiAliasCanvas &c, int cx, int cy) { c.SmoothArc(cx - 5, cy - 5, cx + 5, cy + 5, 0, 90, clBlack); }},
    // The engine's angles run counter-clockwise: 270 points down.
    {"ByAnglesFrom270To360",
     [](TAntiAliasCanvas &c, int cx, int cy) { c.ArcByAngles(cx - 5, cy - 5, cx + 5, cy + 5, 270, 360); }},
    {"ByAnglesFromMinus90ToZero",
     [](TAntiAliasCanvas &c, int cx, int cy) { c.ArcByAngles(cx - 5, cy - 5, cx + 5, cy + 5, -90, 0); }},
    // Counter-clockwise from the ray down to the ray to the right.
    {"ByFourPoints",
     [](TAntiAliasCanvas &c, int cx, int cy) { c.Arc(cx - 5, cy - 5, cx + 5, cy + 5, cx, cy + 40, cx + 40, cy); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, SmoothArcs, ::testing::ValuesIn(kArcCases),
                         [](const ::testing::TestParamInfo<ArcCase> &p) { return std::string(p.param.name); });

TEST(SmoothCanvas, AnArcWhoseEndIsNotAboveItsStartDrawsNothing)
{
    SmoothCanvas t;
    t.canvas.ArcByAngles(5, 5, 25, 25, 300, 30);
    t.canvas.ArcByAngles(5, 5, 25, 25, 90, 90);
    t.canvas.SmoothArc(5, 5, 25, 25, 300, 30, clBlack);
    GreyPicture white(t.width, t.height);
    t.ExpectPicture(white, "no arc");
}

// The levels the 0.4 and 0.6 blends of black give white, once or repeatedly.
std::set<int> EllipseLevels()
{
    std::set<int> levels{255};
    for (int round = 0; round < 4; ++round)
        for (const int v : std::set<int>(levels))
            for (const double w : {0.4, 0.6})
                levels.insert(int(std::nearbyint(v * double(float(w)))));
    return levels;
}

struct EllipseCase {
    const char *name;
    int x1, y1, x2, y2;
};

void PrintTo(const EllipseCase &c, std::ostream *os) { *os << c.name; }

class SmoothEllipses : public ::testing::TestWithParam<EllipseCase> {};

// The outline's full-colour pixels form a closed curve on the ellipse, mirrored about the
// box's middle; every other pixel it changes is a neighbour blended 0.4 or 0.6.
TEST_P(SmoothEllipses, AClosedSymmetricOutlineWithItsNeighboursBlended)
{
    const EllipseCase &c = GetParam();
    SmoothCanvas t(60, 50);
    t.canvas.Brush().SetStyle(Graphics::bsClear);
    t.canvas.Ellipse(c.x1, c.y1, c.x2, c.y2);
    const int cx = (c.x1 + c.x2) / 2, cy = (c.y1 + c.y2) / 2, a = (c.x2 - c.x1) / 2, b = (c.y2 - c.y1) / 2;
    const int ox = (c.x2 - c.x1) % 2 ? 1 : 2, oy = (c.y2 - c.y1) % 2 ? 1 : 2;
    const double mx = cx - ox / 2.0, my = cy - oy / 2.0, ra = a - ox / 2.0, rb = b - oy / 2.0;
    const std::set<int> levels = EllipseLevels();
    int full = 0;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const int g = t.Grey(x, y);
            int fullAround = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((dx || dy) && x + dx >= 0 && y + dy >= 0 && x + dx < t.width && y + dy < t.height)
                        fullAround += t.Grey(x + dx, y + dy) == 0;
            if (g == 0) {
                ++full;
                EXPECT_EQ(t.Grey(int(2 * mx) - x, y), 0) << c.name << " mirror of " << x << "," << y;
                EXPECT_EQ(t.Grey(x, int(2 * my) - y), 0) << c.name << " mirror of " << x << "," << y;
                const double r = std::hypot((x - mx) / ra, (y - my) / rb);
                EXPECT_LT(std::fabs(r - 1) * std::min(ra, rb), 1.5) << c.name << " at " << x << "," << y;
                EXPECT_GE(fullAround, 2) << c.name << " gap at " << x << "," << y;
            } else if (g != 255) {
                EXPECT_TRUE(levels.count(g)) << c.name << " level " << g << " at " << x << "," << y;
                EXPECT_GE(fullAround, 1) << c.name << " stray blend at " << x << "," << y;
            }
        }
    EXPECT_GT(full, 2 * (a + b)) << c.name;
}

const EllipseCase kEllipseCases[] = {
    {"EvenCircle", 10, 10, 40, 40},
    {"OddCircle", 10, 10, 41, 41},
    {"WideEvenByOdd", 4, 12, 54, 33},
    {"TallOddByEven", 20, 3, 35, 46},
};

INSTANTIATE_TEST_SUITE_P(Cases, SmoothEllipses, ::testing::ValuesIn(kEllipseCases),
                         [](const ::testing::TestParamInfo<EllipseCase> &p) { return std::string(p.param.name); });

TEST(SmoothCanvas, ThePicturesFirstColumnAndRowAreNeverBlended)
{
    SmoothCanvas t;
    // Figures that reach over the picture's top left corner.
    t.canvas.Brush().SetStyle(Graphics::bsClear);
    t.canvas.Ellipse(-12, -9, 14, 11);
    t.canvas.SmoothArc(-7, -7, 9, 9, 0, 360, clBlack);
    t.canvas.MoveTo(0, 17);
    t.canvas.LineTo(25, 0);
    t.canvas.MoveTo(0, 3);
    t.canvas.LineTo(3, 29);
    for (int x = 0; x < t.width; ++x)
        EXPECT_TRUE(t.Grey(x, 0) == 0 || t.Grey(x, 0) == 255) << x << " " << t.Grey(x, 0);
    for (int y = 0; y < t.height; ++y)
        EXPECT_TRUE(t.Grey(0, y) == 0 || t.Grey(0, y) == 255) << y << " " << t.Grey(0, y);
    // Row 1 and column 1 are blended as any other.
    int blendedRow1 = 0;
    for (int x = 0; x < t.width; ++x)
        blendedRow1 += t.Grey(x, 1) != 0 && t.Grey(x, 1) != 255;
    EXPECT_GT(blendedRow1, 0);
}

// Switched off, every figure is the plain canvas's, pixel for pixel.
TEST(SmoothCanvas, DisabledItDrawsExactlyAsThePlainCanvas)
{
    const auto figures = [](TCanvas3D &c) {
        c.Pen().SetWidth(1);
        c.MoveTo(2, 3);
        c.LineTo(37, 21);
        c.Pen().SetWidth(3);
        c.LineTo(5, 28);
        c.Pen().SetWidth(1);
        c.Brush().SetStyle(Graphics::bsSolid);
        c.Brush().SetColor(clYellow);
        c.Ellipse(4, 4, 20, 16);
        c.Pie(15, 8, 35, 28, 35, 18, 25, 8);
        c.RoundRect(2, 18, 18, 28, 6, 6);
        const TPoint p[] = {{22, 2}, {38, 9}, {30, 14}};
        c.Polygon(p, 2);
        c.Brush().SetStyle(Graphics::bsClear);
        c.ArcByAngles(8, 8, 32, 26, 20, 160);
        c.RingSector(20, 15, 12, 10, 0.3, 2.0, 40);
    };
    SmoothCanvas t;
    t.canvas.Disabled = true;
    figures(t.canvas);
    const QImage plain = PlainDrawing(t.width, t.height, figures);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            EXPECT_EQ(ToolsTestKit::Rgb(t.canvas.OffscreenBitmap()->Canvas().GetPixel(x, y)), plain.pixel(x, y))
                << x << "," << y;
}

// A chart's slanted series line through the tool: at every column between its ends, the
// two pixels the exact line passes between hold the blend of the line colour with the
// picture drawn without the line.
TEST(AntiAliasTool, TheChartsSeriesLineIsTheSmoothLineBetweenItsPointPixels)
{
    auto t = SlantedLine();
    // Both ends well inside the plot area, away from its clipped edges.
    ToolsTestKit::SetAxisRange(t->chart->BottomAxis(), -1, 5);
    ToolsTestKit::SetAxisRange(t->chart->LeftAxis(), -2, 12);
    t->Add<TAntiAliasTool>("AntiAlias");
    const QImage withLine = t->image;
    t->series->SetActive(false);
    t->Settle();
    const QImage without = t->image;
    t->series->SetActive(true);
    t->Settle();
    ASSERT_EQ(t->image, withLine);
    const int x0 = t->XPixel(0), y0 = t->YPixel(0), x1 = t->XPixel(4), y1 = t->YPixel(10);
    ASSERT_NE(x0, x1);
    ASSERT_NE(y0, y1);
    GreyPicture expected(withLine.width(), withLine.height());
    for (int y = 0; y < without.height(); ++y)
        for (int x = 0; x < without.width(); ++x)
            expected.At(x, y) = qRed(without.pixel(x, y));
    ExpectLine(expected, x0, y0, x1, y1, nullptr);
    int compared = 0;
    for (int y = std::min(y0, y1) - 2; y <= std::max(y0, y1) + 2; ++y)
        for (int x = std::min(x0, x1) - 2; x <= std::max(x0, x1) + 2; ++x) {
            ++compared;
            EXPECT_EQ(qRed(withLine.pixel(x, y)), expected.At(x, y)) << x << "," << y;
        }
    EXPECT_GT(compared, 100);
}

// Figures outlined by the smooth canvas: every pixel it darkens lies on the figure's
// outline, and the outline is drawn all along.
struct FigureCase {
    const char *name;
    std::function<void(TCanvas3D &)> draw;
    std::function<std::vector<QPointF>()> outline; // points along it, half a pixel apart
};

void PrintTo(const FigureCase &c, std::ostream *os) { *os << c.name; }

void AddSegment(std::vector<QPointF> &out, QPointF a, QPointF b)
{
    const int n = std::max(1, int(std::ceil(std::hypot(b.x() - a.x(), b.y() - a.y()) * 2)));
    for (int i = 0; i <= n; ++i)
        out.push_back(a + (b - a) * (double(i) / n));
}

// Angles in radians counter-clockwise, y down on the screen.
void AddArc(std::vector<QPointF> &out, QPointF c, double rx, double ry, double a0, double a1)
{
    const int n = std::max(2, int(std::ceil((a1 - a0) * std::max(rx, ry) * 2)));
    for (int i = 0; i <= n; ++i) {
        const double a = a0 + (a1 - a0) * i / n;
        out.emplace_back(c.x() + rx * std::cos(a), c.y() - ry * std::sin(a));
    }
}

class SmoothFigures : public ::testing::TestWithParam<FigureCase> {};

TEST_P(SmoothFigures, DarkenOnlyTheirOutlineAndAllOfIt)
{
    const FigureCase &c = GetParam();
    SmoothCanvas t(64, 50);
    t.canvas.Brush().SetStyle(Graphics::bsSolid);
    t.canvas.Brush().SetColor(clWhite);
    c.draw(t.canvas);
    const std::vector<QPointF> outline = c.outline();
    const auto nearest = [&outline](double x, double y) {
        double best = 1e9;
        for (const QPointF &p : outline)
            best = std::min(best, std::hypot(p.x() - x, p.y() - y));
        return best;
    };
    int dark = 0, blended = 0;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const int g = t.Grey(x, y);
            if (g < 200) {
                ++dark;
                EXPECT_LT(nearest(x, y), 1.6) << c.name << ": " << x << "," << y << " grey " << g;
            }
            blended += g > 0 && g < 255;
        }
    for (const QPointF &p : outline) {
        bool drawn = false;
        for (int y = int(p.y()) - 2; y <= int(p.y()) + 2 && !drawn; ++y)
            for (int x = int(p.x()) - 2; x <= int(p.x()) + 2 && !drawn; ++x)
                drawn = x >= 0 && y >= 0 && x < t.width && y < t.height && t.Grey(x, y) < 160 &&
                        std::hypot(p.x() - x, p.y() - y) <= 1.5;
        EXPECT_TRUE(drawn) << c.name << ": nothing drawn near " << p.x() << "," << p.y();
    }
    EXPECT_GT(dark, 20) << c.name;
    EXPECT_GT(blended, 10) << c.name; // smoothed, not plain
}

const FigureCase kFigureCases[] = {
    {"Triangle",
     [](TCanvas3D &c) {
         const TPoint p[] = {{5, 40}, {30, 5}, {55, 35}};
         c.Polygon(p, 2);
     },
     [] {
         std::vector<QPointF> o;
         AddSegment(o, {5, 40}, {30, 5});
         AddSegment(o, {30, 5}, {55, 35});
         AddSegment(o, {55, 35}, {5, 40});
         return o;
     }},
    {"Polyline",
     [](TCanvas3D &c) {
         const TPoint p[] = {{3, 45}, {20, 10}, {40, 30}, {60, 2}};
         c.Polyline(p, 3);
     },
     [] {
         std::vector<QPointF> o;
         AddSegment(o, {3, 45}, {20, 10});
         AddSegment(o, {20, 10}, {40, 30});
         AddSegment(o, {40, 30}, {60, 2});
         return o;
     }},
    // Counter-clockwise from the ray to the right to the ray upwards: the upper right
    // quarter, its edges ending on the circle although the rays' points lie beyond it.
    {"PieUpperRightQuarter", [](TCanvas3D &c) { c.Pie(10, 5, 50, 45, 63, 25, 30, 0); },
     [] {
         std::vector<QPointF> o;
         AddArc(o, {30, 25}, 20, 20, 0, M_PI / 2);
         AddSegment(o, {30, 25}, {50, 25});
         AddSegment(o, {30, 25}, {30, 5});
         return o;
     }},
    // Across the start of the angles: from 300 degrees on through 0 to 60.
    {"PieAcrossZero",
     [](TCanvas3D &c) {
         c.Pie(10, 5, 50, 45, 30 + 10, 25 + 17, 30 + 10, 25 - 17);
     },
     [] {
         std::vector<QPointF> o;
         const double a = std::atan2(17.0, 10.0);
         AddArc(o, {30, 25}, 20, 20, -a, a);
         AddSegment(o, {30, 25}, {30 + 20 * std::cos(a), 25 + 20 * std::sin(a)});
         AddSegment(o, {30, 25}, {30 + 20 * std::cos(a), 25 - 20 * std::sin(a)});
         return o;
     }},
    {"ArcByAnglesUpperHalf",
     [](TCanvas3D &c) {
         c.Brush().SetStyle(Graphics::bsClear);
         c.ArcByAngles(8, 6, 56, 44, 0, 180);
     },
     [] {
         std::vector<QPointF> o;
         AddArc(o, {32, 25}, 24, 19, 0, M_PI);
         return o;
     }},
    {"RoundRect",
     [](TCanvas3D &c) { c.RoundRect(8, 8, 52, 40, 16, 12); },
     [] {
         std::vector<QPointF> o;
         AddSegment(o, {16, 8}, {43, 8});
         AddArc(o, {43, 14}, 8, 6, 0, M_PI / 2);
         AddSegment(o, {51, 14}, {51, 33});
         AddArc(o, {43, 33}, 8, 6, -M_PI / 2, 0);
         AddSegment(o, {16, 39}, {43, 39});
         AddArc(o, {16, 33}, 8, 6, M_PI, 3 * M_PI / 2);
         AddSegment(o, {8, 14}, {8, 33});
         AddArc(o, {16, 14}, 8, 6, M_PI / 2, M_PI);
         return o;
     }},
    {"RingSector",
     [](TCanvas3D &c) { c.RingSector(30, 25, 22, 20, 0.3, 2.2, 50); },
     [] {
         std::vector<QPointF> o;
         AddArc(o, {30, 25}, 22, 20, 0.3, 2.2);
         AddArc(o, {30, 25}, 11, 10, 0.3, 2.2);
         for (const double a : {0.3, 2.2})
             AddSegment(o, {30 + 11 * std::cos(a), 25 - 10 * std::sin(a)}, {30 + 22 * std::cos(a), 25 - 20 * std::sin(a)});
         return o;
     }},
    // The outline lies on the edge of the fill, which a figure without pen draws one pixel
    // smaller: pixels 10 to 49 across, 8 to 39 down.
    {"Ellipse", [](TCanvas3D &c) { c.Ellipse(10, 8, 51, 41); },
     [] {
         std::vector<QPointF> o;
         AddArc(o, {29.5, 23.5}, 19.5, 15.5, 0, 2 * M_PI);
         return o;
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, SmoothFigures, ::testing::ValuesIn(kFigureCases),
                         [](const ::testing::TestParamInfo<FigureCase> &p) { return std::string(p.param.name); });

// A metafile records figures: with the tool installed it records the same ones as without.
TEST(AntiAliasTool, AMetafileOfTheChartRecordsTheSameFiguresAsWithoutIt)
{
    auto t = SlantedLine();
    const auto recorded = [&t] {
        std::unique_ptr<TMetafile> m(t->chart->ExportMetafile(true, TRect(0, 0, 400, 300)));
        std::ostringstream out;
        m->SaveToStream(out);
        return out.str();
    };
    const std::string plain = recorded();
    t->Add<TAntiAliasTool>("AntiAlias");
    ASSERT_NE(dynamic_cast<TAntiAliasCanvas *>(&t->chart->Canvas()), nullptr);
    EXPECT_EQ(recorded(), plain);
    // And the screen is smooth again afterwards.
    auto *c = dynamic_cast<TAntiAliasCanvas *>(&t->chart->Canvas());
    t->Settle();
    EXPECT_TRUE(c->GetBufferedDisplay());
}

// Figures reaching far beyond the picture: lines show only their part inside it, at their
// place; outlines too large to walk leave the fill alone.
TEST(SmoothCanvas, FiguresFarBeyondThePictureDrawOnlyTheirVisiblePart)
{
    SmoothCanvas t;
    const int far = 2000000000;
    t.canvas.MoveTo(-far, -far / 100);
    t.canvas.LineTo(30, 20); // shallow, from far to the left
    t.canvas.MoveTo(8, 2);
    t.canvas.LineTo(9 + 3, far); // steep, to far below
    t.canvas.Brush().SetStyle(Graphics::bsClear);
    t.canvas.Ellipse(-far, -far, far, far);
    t.canvas.ArcByAngles(-far, -far, far, far, 0, 270);
    t.canvas.SmoothArc(-far, -far, far, far, 0, 270, clBlack);
    const auto distance = [](double x, double y, double x0, double y0, double x1, double y1) {
        const double dx = x1 - x0, dy = y1 - y0;
        const double k = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(x - x0 - k * dx, y - y0 - k * dy);
    };
    int dark = 0;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if (t.Grey(x, y) < 200) {
                ++dark;
                const double d = std::min(distance(x, y, -far, -far / 100.0, 30, 20), distance(x, y, 8, 2, 12, far));
                EXPECT_LT(d, 1.6) << x << "," << y;
            }
    EXPECT_GT(dark, 30 + 25);
}

// Once the picture is shown, what is drawn straight onto the window cannot be blended with
// the window's pixels: it is the plain canvas's drawing.
TEST(SmoothCanvas, DrawingOntoTheWindowAfterThePictureIsShownIsPlain)
{
    SmoothCanvas t;
    TBitmap window(t.width, t.height);
    window.Canvas().Brush().SetColor(clWhite);
    window.Canvas().FillRect(TRect(0, 0, t.width, t.height));
    t.canvas.FlushBuffer(&window.Canvas(), &window.Canvas(), TRect(0, 0, t.width, t.height));
    EXPECT_FALSE(t.canvas.Smoothing());
    t.canvas.MoveTo(3, 4);
    t.canvas.LineTo(35, 21);
    const QImage plain = PlainDrawing(t.width, t.height, [](TCanvas3D &c) {
        c.MoveTo(3, 4);
        c.LineTo(35, 21);
    });
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            EXPECT_EQ(ToolsTestKit::Rgb(window.Canvas().GetPixel(x, y)), plain.pixel(x, y)) << x << "," << y;
}

} // namespace
