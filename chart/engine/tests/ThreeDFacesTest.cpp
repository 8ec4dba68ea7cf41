// What 3D faces show as users set them up: gradients on bars, line ribbons and area faces;
// an inverted cone; a bevelled bar; tick lines running back along a bar's side; a bar
// thinner than its pen; a ring's shadow; pictures on the side and bottom walls and the
// back wall's shadow. Each picture is probed at pixels computed from the chart's own
// geometry and kept in "chart-views" (ScratchFiles::Kept).
#include "chart/engine/tests/ChartViewChecks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace chartviews;

namespace {

const TColor kBack = RGB(250, 250, 200);
const TColor kStart = RGB(255, 255, 255), kEnd = RGB(0, 0, 255);

std::unique_ptr<TChart> PlainChart(View v)
{
    auto chart = std::make_unique<TChart>(nullptr);
    chart->SetColor(kBack);
    chart->Legend()->SetVisible(false);
    chart->BackWall()->SetTransparent(true);
    SetView(*chart, v);
    return chart;
}

bool Nearer(TColor c, TColor to, TColor than) { return ChannelDistance(c, to) < ChannelDistance(c, than); }

// Probes from the top to the bottom of a face: a top-to-bottom gradient has its end
// colour at the top and its start colour at the bottom.
void ExpectTopToBottom(TChart &chart, const TBitmap &bitmap, int x, int top, int bottom, int z, TColor atTop,
                       TColor atBottom)
{
    const TPoint a = Projected(chart, x, top, z), b = Projected(chart, x, bottom, z);
    const TColor ca = PixelOf(bitmap, a), cb = PixelOf(bitmap, b);
    EXPECT_TRUE(Nearer(ca, atTop, atBottom)) << "top " << a.X << "," << a.Y << " " << std::hex << ca;
    EXPECT_TRUE(Nearer(cb, atBottom, atTop)) << "bottom " << b.X << "," << b.Y << " " << std::hex << cb;
}

class ThreeDViews : public ::testing::TestWithParam<View> {};

// A gradient bar in 3D shades its front face from the bar's colour at the top to the
// gradient's start colour at the bottom, as it does in 2D (the gallery's preview bars).
TEST_P(ThreeDViews, GradientBarsShadeTheirFrontFace)
{
    auto chart = PlainChart(GetParam());
    auto *s = new TBarSeries(chart.get());
    s->SetParentChart(chart.get());
    s->Marks.SetVisible(false);
    s->SetBarStyle(Series::bsRectGradient);
    s->Gradient()->SetStartColor(kStart);
    for (int i = 0; i < 3; ++i)
        s->AddValue(8, "", kEnd);
    chart->LeftAxis()->SetRange(0, 10);
    TBitmap bitmap(300, 240);
    Draw(*chart, bitmap, std::string("gradient-bars-") + ViewName(GetParam()));
    for (int i = 0; i < 3; ++i) {
        const TRect r = s->CalcBarBounds(i);
        const int h = r.Bottom - r.Top;
        ExpectTopToBottom(*chart, bitmap, (r.Left + r.Right) / 2, r.Top + h / 8, r.Bottom - h / 8, s->StartZ, kEnd,
                          kStart);
    }
}

// A line's 3D ribbon with a gradient shades between the line's own colour and the
// gradient's end colour; a flat line shows both across its depth.
TEST_P(ThreeDViews, GradientLineRibbonsShadeAcrossTheirDepth)
{
    auto chart = PlainChart(GetParam());
    auto *s = new TLineSeries(chart.get());
    s->SetParentChart(chart.get());
    s->Marks.SetVisible(false);
    s->SetSeriesColor(RGB(255, 0, 0));
    s->Gradient()->SetVisible(true);
    s->Gradient()->SetEndColor(kEnd);
    chart->SetChart3DPercent(60);
    for (int i = 0; i < 4; ++i)
        s->AddPointXY(i, 5);
    chart->LeftAxis()->SetRange(0, 10);
    TBitmap bitmap(300, 240);
    Draw(*chart, bitmap, std::string("gradient-ribbon-") + ViewName(GetParam()));
    const int x = (s->PointPixelX(1) + s->PointPixelX(2)) / 2, y = s->PointPixelY(1);
    const int depth = s->EndZ - s->StartZ;
    ASSERT_GT(depth, 12);
    const TPoint nearEdge = Projected(*chart, x, y, s->StartZ + depth / 6);
    const TPoint farEdge = Projected(*chart, x, y, s->EndZ - depth / 6);
    // the far edge lies higher on the screen: the gradient's end colour there, the line's
    // own colour (the gradient's start) along the near edge
    const TPoint upper = nearEdge.Y < farEdge.Y ? nearEdge : farEdge, lower = nearEdge.Y < farEdge.Y ? farEdge : nearEdge;
    ASSERT_GT(lower.Y - upper.Y, 4);
    EXPECT_TRUE(Nearer(PixelOf(bitmap, upper), kEnd, RGB(255, 0, 0))) << upper.X << "," << upper.Y;
    EXPECT_TRUE(Nearer(PixelOf(bitmap, lower), RGB(255, 0, 0), kEnd)) << lower.X << "," << lower.Y;
}

// An area's front face in 3D carries its gradient from the top of the area down to its
// origin.
TEST_P(ThreeDViews, GradientAreaFacesShadeDownToTheOrigin)
{
    auto chart = PlainChart(GetParam());
    auto *s = new TAreaSeries(chart.get());
    s->SetParentChart(chart.get());
    s->Marks.SetVisible(false);
    s->Gradient()->SetVisible(true);
    s->Gradient()->SetStartColor(kStart);
    s->Gradient()->SetEndColor(kEnd);
    for (int i = 0; i < 4; ++i)
        s->AddPointXY(i, 8);
    chart->LeftAxis()->SetRange(0, 10);
    TBitmap bitmap(300, 240);
    Draw(*chart, bitmap, std::string("gradient-area-") + ViewName(GetParam()));
    const int x = (s->PointPixelX(1) + s->PointPixelX(2)) / 2, top = s->PointPixelY(1),
              bottom = s->PointOriginPixel(1);
    const int h = bottom - top;
    ASSERT_GT(h, 40);
    ExpectTopToBottom(*chart, bitmap, x, top + h / 8, bottom - h / 8, s->StartZ, kEnd, kStart);
}

INSTANTIATE_TEST_SUITE_P(Faces, ThreeDViews, ::testing::Values(View::Orthogonal, View::Rotated),
                         [](const auto &c) { return std::string(ViewName(c.param)); });

std::unique_ptr<TChart> OneBar(View v, Series::TBarStyle style, TBarSeries *&bar)
{
    auto chart = PlainChart(v);
    bar = new TBarSeries(chart.get());
    bar->SetParentChart(chart.get());
    bar->Marks.SetVisible(false);
    bar->SetBarStyle(style);
    bar->SetBarWidthPercent(60);
    chart->SetChart3DPercent(80);
    bar->AddValue(8, "", RGB(0, 160, 0));
    chart->LeftAxis()->SetRange(0, 10);
    return chart;
}

// An inverted cone stands on its point: its round top is as wide as the bar, but does not
// reach the bar's square corners, which a pyramid's top would fill.
TEST(ThreeDShapes, InvertedConeStandsOnItsPoint)
{
    TBarSeries *s = nullptr;
    auto chart = OneBar(View::Orthogonal, Series::bsInvCone, s);
    TBitmap bitmap(300, 240);
    Draw(*chart, bitmap, "inverted-cone");
    const TRect r = s->CalcBarBounds(0);
    const int zm = (s->StartZ + s->EndZ) / 2;
    // the middle of the top cap and the bar's middle near the top: the cone's colours
    EXPECT_NE(PixelOf(bitmap, Projected(*chart, (r.Left + r.Right) / 2, r.Top, zm)), kBack);
    EXPECT_NE(PixelOf(bitmap, Projected(*chart, (r.Left + r.Right) / 2, r.Top + 4, s->StartZ)), kBack);
    // the square corners of the top stay empty
    EXPECT_EQ(PixelOf(bitmap, Projected(*chart, r.Left + 1, r.Top, s->StartZ + 1)), kBack);
    EXPECT_EQ(PixelOf(bitmap, Projected(*chart, r.Right - 1, r.Top, s->EndZ - 1)), kBack);
    // and low down, by the point, beside it
    EXPECT_EQ(PixelOf(bitmap, Projected(*chart, r.Left + 2, r.Bottom - (r.Bottom - r.Top) / 4, s->StartZ)), kBack);
}

// A bevelled bar in orthogonal 3D shows its bevel on the front face: lighter along the
// left edge, darker along the right.
TEST(ThreeDShapes, BevelFrameOnTheFrontFaceInOrthogonal3D)
{
    TBarSeries *s = nullptr;
    auto chart = OneBar(View::Orthogonal, Series::bsBevel, s);
    s->SetBevelSize(3);
    TBitmap bitmap(300, 240);
    Draw(*chart, bitmap, "bevel-ortho");
    const TRect r = s->CalcBarBounds(0);
    const int y = (r.Top + r.Bottom) / 2;
    const TColor face = PixelOf(bitmap, Projected(*chart, (r.Left + r.Right) / 2, y, s->StartZ));
    const TColor left = PixelOf(bitmap, Projected(*chart, r.Left + 2, y, s->StartZ));
    const TColor right = PixelOf(bitmap, Projected(*chart, r.Right - 3, y, s->StartZ));
    EXPECT_EQ(left, TeCanvas::LightenColor(RGB(0, 160, 0), 128));
    EXPECT_EQ(right, TeCanvas::DarkenColor(RGB(0, 160, 0), 80));
    EXPECT_NE(face, left);
}

// Tick lines cross a bar's front face and run back along the side face the view shows.
TEST(ThreeDShapes, TickLinesRunBackAlongTheSideFace)
{
    TBarSeries *s = nullptr;
    auto chart = OneBar(View::Orthogonal, Series::bsRectangle, s);
    s->TickLines()->SetVisible(true);
    s->TickLines()->SetColor(RGB(255, 0, 255));
    TBitmap bitmap(300, 240);
    Draw(*chart, bitmap, "tick-lines-3d");
    const TRect r = s->CalcBarBounds(0);
    int checked = 0;
    for (int t : chart->LeftAxis()->TickPixels()) {
        if (t <= r.Top + 2 || t >= r.Bottom - 2)
            continue;
        const TPoint front = Projected(*chart, (r.Left + r.Right) / 2, t, s->StartZ);
        EXPECT_EQ(PixelOf(bitmap, front), RGB(255, 0, 255)) << "front at " << t;
        const TPoint side = Projected(*chart, r.Right, t, (s->StartZ + s->EndZ) / 2);
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            found = PixelOf(bitmap, TPoint(side.X, side.Y + dy)) == RGB(255, 0, 255);
        EXPECT_TRUE(found) << "side at " << side.X << "," << side.Y;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// A bar narrower than its pen shows in its own colour: the pen takes the fill's colour
// instead of hiding it.
TEST(ThreeDShapes, BarThinnerThanItsPenKeepsItsColour)
{
    TBarSeries *s = nullptr;
    auto chart = OneBar(View::Flat, Series::bsRectangle, s);
    s->SetCustomBarSize(2);
    s->Pen.SetWidth(5);
    s->Pen.SetColor(clBlack);
    TBitmap bitmap(300, 240);
    Draw(*chart, bitmap, "thin-bar");
    const TRect r = s->CalcBarBounds(0);
    EXPECT_EQ(PixelOf(bitmap, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)), RGB(0, 160, 0));
}

// A ring casts a ring: through the donut's hole the background shows where the shadow's
// own hole lies, while beside the ring the shadow shows.
TEST(ThreeDShapes, DonutCastsARingShadow)
{
    for (View v : {View::Flat, View::Orthogonal}) {
        SCOPED_TRACE(ViewName(v));
        auto chart = PlainChart(View::Flat);
        auto *pie = new TPieSeries(chart.get());
        pie->SetParentChart(chart.get());
        SetView(*chart, v);
        pie->Marks.SetVisible(false);
        pie->SetDonutPercent(60);
        pie->Shadow()->SetVisible(true);
        pie->Shadow()->SetBothSizes(12);
        pie->Shadow()->SetColor(RGB(60, 60, 60));
        for (int i = 0; i < 4; ++i)
            pie->AddValue(10 + i);
        TBitmap bitmap(300, 240);
        Draw(*chart, bitmap, std::string("donut-shadow-") + ViewName(v));
        const int z = v == View::Flat ? 0 : pie->EndZ - 10;
        const TPoint hole = Projected(*chart, pie->CircleXCenter() + 12, pie->CircleYCenter() + 12, z);
        EXPECT_EQ(PixelOf(bitmap, hole), kBack) << "hole at " << hole.X << "," << hole.Y;
        // beyond the ring, lower right, within the shadow's ring
        const double k = 0.8 / std::sqrt(2.0);
        const TPoint cast = Projected(*chart, pie->CircleXCenter() + 12 + int(pie->XRadius() * k) + 6,
                                      pie->CircleYCenter() + 12 + int(pie->YRadius() * k) + 6, z);
        EXPECT_NE(PixelOf(bitmap, cast), kBack) << "shadow at " << cast.X << "," << cast.Y;
    }
}

TBitmap Solid(TColor c)
{
    TBitmap b(4, 4, Graphics::pf24bit);
    b.Canvas().Brush().SetColor(c);
    b.Canvas().FillRect(TRect(0, 0, 4, 4));
    return b;
}

// Pictures on the left, right and bottom walls lie in the walls' planes; the back wall
// casts its shadow in 3D.
TEST(ThreeDShapes, WallPicturesLieInTheirPlanesAndTheBackWallCastsItsShadow)
{
    for (View v : {View::Orthogonal, View::Rotated}) {
        SCOPED_TRACE(ViewName(v));
        auto chart = PlainChart(v);
        auto *s = new TLineSeries(chart.get());
        s->SetParentChart(chart.get());
        s->AddPointXY(0, 0);
        s->AddPointXY(1, 0);
        chart->SetChart3DPercent(40);
        const TBitmap left = Solid(RGB(255, 0, 255)), bottom = Solid(RGB(0, 200, 0)), right = Solid(RGB(0, 200, 200));
        chart->LeftWall()->Picture()->SetGraphic(&left);
        chart->BottomWall()->Picture()->SetGraphic(&bottom);
        chart->RightWall()->SetVisible(true);
        chart->RightWall()->Picture()->SetGraphic(&right);
        TBitmap bitmap(320, 260);
        Draw(*chart, bitmap, std::string("wall-pictures-") + ViewName(v));
        const TRect r = chart->ChartRect;
        // a quarter of the way up, clear of the line across the middle
        const int zm = chart->Width3D / 2, y = r.Bottom - (r.Bottom - r.Top) / 4, xm = (r.Left + r.Right) / 2;
        EXPECT_EQ(PixelOf(bitmap, Projected(*chart, r.Left, y, zm)), RGB(255, 0, 255)) << "left wall";
        EXPECT_EQ(PixelOf(bitmap, Projected(*chart, xm, r.Bottom, zm)), RGB(0, 200, 0)) << "bottom wall";
        if (v == View::Orthogonal) { // the rotated view looks at the right wall from behind
            EXPECT_EQ(PixelOf(bitmap, Projected(*chart, r.Right, y, zm)), RGB(0, 200, 200)) << "right wall";
        }
    }
    for (View v : {View::Orthogonal, View::Rotated}) {
        SCOPED_TRACE(std::string("shadow ") + ViewName(v));
        auto chart = PlainChart(v);
        auto *s = new TLineSeries(chart.get());
        s->SetParentChart(chart.get());
        s->AddPointXY(0, 0);
        s->AddPointXY(1, 0);
        chart->BackWall()->SetTransparent(false);
        chart->BackWall()->SetColor(clWhite);
        chart->BackWall()->Shadow()->SetVisible(true);
        chart->BackWall()->Shadow()->SetSmooth(false);
        chart->BackWall()->Shadow()->SetBothSizes(8);
        chart->BackWall()->Shadow()->SetColor(RGB(40, 40, 40));
        TBitmap bitmap(320, 260);
        Draw(*chart, bitmap, std::string("back-wall-shadow-") + ViewName(v));
        const TRect r = chart->ChartRect;
        // beside the wall's right edge, half-way down, within the shadow's width
        const TPoint edge = Projected(*chart, r.Right, (r.Top + r.Bottom) / 2, chart->Width3D);
        EXPECT_EQ(PixelOf(bitmap, TPoint(edge.X + 4, edge.Y)), RGB(40, 40, 40)) << edge.X + 4 << "," << edge.Y;
    }
}


// Round and slanted bars in a rotated 3D view show the end that is turned to the viewer:
// seen from above, the cap at the top of a cylinder, a slanted cube or an inverted cone
// (its wide end) covers the middle of the bar's top; seen from below, the cap at the
// bottom of a cylinder, a slanted cube or a cone covers the middle of its bottom. A cap
// drawn at the other end leaves the bar open there, the background showing through.
struct CapCase {
    const char *name;
    Series::TBarStyle style;
    int elevation; // 340: from above, 20: from below
    bool top;      // the probed end
};

void PrintTo(const CapCase &c, std::ostream *os) { *os << c.name; }

class BarCaps : public ::testing::TestWithParam<CapCase> {};

TEST_P(BarCaps, TheEndTurnedToTheViewerIsClosed)
{
    const CapCase &c = GetParam();
    TBarSeries *s = nullptr;
    auto chart = OneBar(View::Rotated, c.style, s);
    chart->View3DOptions()->SetElevation(c.elevation);
    chart->View3DOptions()->SetRotation(345);
    chart->View3DOptions()->SetPerspective(0);
    chart->LeftAxis()->SetRange(-2, 10);
    TBitmap bitmap(300, 240);
    Draw(*chart, bitmap, std::string("cap-") + c.name);
    const TRect r = s->CalcBarBounds(0);
    const int xm = (r.Left + r.Right) / 2, zm = (s->StartZ + s->EndZ) / 2;
    const int y = c.top ? r.Top : r.Bottom;
    const TPoint middle = Projected(*chart, xm, y, zm);
    // the probe lies off the bar's front and sides: only a cap covers it
    const TPoint front = Projected(*chart, xm, y, s->StartZ);
    ASSERT_GT(std::abs(front.Y - middle.Y), 3) << "the view shows the end";
    const TColor at = PixelOf(bitmap, middle);
    EXPECT_NE(at, kBack) << middle.X << "," << middle.Y;
    EXPECT_GT(GetGValue(at), 0) << "the cap is the bar's green, darkened: " << std::hex << at;
    EXPECT_EQ(GetRValue(at), 0) << std::hex << at;
    EXPECT_EQ(GetBValue(at), 0) << std::hex << at;
}

const CapCase kCapCases[] = {
    {"CylinderFromAbove", Series::bsCilinder, 340, true},
    {"CylinderFromBelow", Series::bsCilinder, 20, false},
    {"SlantCubeFromAbove", Series::bsSlantCube, 340, true},
    {"SlantCubeFromBelow", Series::bsSlantCube, 20, false},
    {"ConeFromBelow", Series::bsCone, 20, false},
    {"InvertedConeFromAbove", Series::bsInvCone, 340, true},
};

INSTANTIATE_TEST_SUITE_P(Views, BarCaps, ::testing::ValuesIn(kCapCases),
                         [](const auto &i) { return std::string(i.param.name); });

} // namespace
