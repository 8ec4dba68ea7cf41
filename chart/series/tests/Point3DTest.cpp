// Point 3D and bubble 3D series: marker depths, lines between points, drop lines,
// extremes widened by the radii, clicks, gallery entries and stored charts.
#include "chart/series/TeePoin3.h"

#include "chart/editor/TeeExport.h"
#include "chart/editor/TeeStore.h"
#include "chart/series/tests/KindChecks.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "chart/engine/tests/ChartViewChecks.h"
#include "platform/tests/ScratchFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using charttest::DrawOn;
using charttest::OpsWithPen;
using charttest::Prepare;

namespace {

using Rec = TRecordingCanvas::TRecord;

struct PointChart {
    TChart chart{nullptr};
    TRecordingCanvas canvas;
    TPoint3DSeries *s;
    PointChart()
    {
        TeeStore::RegisterChartClasses();
        TeePoin3::Register();
        Prepare(chart, 400, 300);
        chart.Legend()->SetVisible(false);
        s = chart.AddSeriesOfClass<TPoint3DSeries>();
        chart.BottomAxis()->SetRange(0, 10);
        chart.LeftAxis()->SetRange(0, 10);
        chart.DepthAxis()->SetRange(0, 10);
    }
    void Draw() { DrawOn(chart, canvas); }
};

} // namespace

TEST(Point3D, ZeroDepthStillGivesAPixelEachSide)
{
    PointChart c;
    c.s->AddXYZ(5, 5, 4);
    c.Draw();
    c.s->CalcPointDepths(0);
    EXPECT_EQ(c.s->MiddleZ, c.chart.DepthAxis()->CalcPixel(4));
    EXPECT_EQ(c.s->StartZ, c.s->MiddleZ - 1);
    EXPECT_EQ(c.s->EndZ, c.s->MiddleZ + 1);
    c.s->SetDepthSize(4);
    c.s->CalcPointDepths(0);
    const int half = c.chart.DepthAxis()->ValueExtentInPixels(4) / 2;
    EXPECT_EQ(c.s->EndZ - c.s->MiddleZ, std::max(1, half));
    EXPECT_DOUBLE_EQ(c.s->LargestZ(), 8);
}

TEST(Point3D, LinesJoinConsecutivePointsOnly)
{
    PointChart c;
    c.s->LinePen()->SetColor(0x00AA00);
    c.s->Pointer()->SetVisible(false);
    c.s->AddXYZ(1, 1, 0);
    c.Draw();
    EXPECT_TRUE(OpsWithPen(c.canvas, "LineTo", 0x00AA00).empty());
    c.s->AddXYZ(4, 6, 0);
    c.s->AddXYZ(8, 2, 0);
    c.Draw();
    const std::vector<Rec> lines = OpsWithPen(c.canvas, "LineTo", 0x00AA00);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Args[0], c.chart.BottomAxis()->CalcXPixel(4));
    EXPECT_EQ(lines[0].Args[1], c.chart.LeftAxis()->CalcYPixel(6));
    EXPECT_EQ(lines[1].Args[0], c.chart.BottomAxis()->CalcXPixel(8));
}

TEST(Point3D, BaseLineDropsToTheFloorUnlessTheMarkerReachesIt)
{
    PointChart c;
    c.s->LinePen()->SetVisible(false);
    c.s->BaseLine()->SetVisible(true);
    c.s->BaseLine()->SetColor(0x0000AA);
    c.s->AddXYZ(3, 6, 0);
    c.s->AddXYZ(6, 0, 0);
    c.Draw();
    const std::vector<Rec> drops = OpsWithPen(c.canvas, "LineTo", 0x0000AA);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].Args[0], c.chart.BottomAxis()->CalcXPixel(3));
    EXPECT_EQ(drops[0].Args[1], c.chart.LeftAxis()->IEndPos());
}

TEST(Point3D, NotANumberIsANullPoint)
{
    PointChart c;
    c.s->LinePen()->SetColor(0x00AA00);
    c.s->AddXYZ(1, NAN, 0);
    c.s->AddXYZ(4, 6, 0);
    c.Draw();
    EXPECT_TRUE(OpsWithPen(c.canvas, "LineTo", 0x00AA00).empty());
}

TEST(Point3D, ClickOnAMarkerFiresItsEvent)
{
    PointChart c;
    c.s->AddXYZ(2, 2, 0);
    c.s->AddXYZ(7, 7, 0);
    c.Draw();
    int clicked = -1;
    c.s->OnClickPointer = [&](TPoint3DSeries *, int i, int, int) { clicked = i; };
    const int x = c.chart.BottomAxis()->CalcXPixel(7), y = c.chart.LeftAxis()->CalcYPixel(7);
    EXPECT_EQ(c.s->PointIndexAt(x + 2, y - 2), 1);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(c.s->PointIndexAt(x + 20, y), -1);
}

TEST(Bubble3D, RadiusWidensTheVerticalAxis)
{
    TeeStore::RegisterChartClasses();
    TeePoin3::Register();
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    auto *b = chart.AddSeriesOfClass<TBubble3DSeries>();
    b->AddBubble(1, 10, 2, 3);
    b->AddBubble(2, 4, 5, 1);
    EXPECT_DOUBLE_EQ(b->LargestY(), 13);
    EXPECT_DOUBLE_EQ(b->SmallestY(), 3);
    EXPECT_DOUBLE_EQ(b->LargestZ(), 6);
    EXPECT_DOUBLE_EQ(b->SmallestZ(), -1);
    TRecordingCanvas canvas;
    DrawOn(chart, canvas);
    EXPECT_GE(chart.LeftAxis()->Maximum(), 13);
    // each bubble's marker is as tall as its radius on the vertical axis
    EXPECT_EQ(b->Pointer()->Style(), Series::psCircle);
    EXPECT_FALSE(b->LinePen()->Visible());
    EXPECT_TRUE(b->ColorEachPoint());
}

TEST(Bubble3D, OnlyBubblesFeedABubbleSeries)
{
    TBubble3DSeries a(nullptr), b(nullptr);
    TPoint3DSeries p(nullptr);
    EXPECT_TRUE(a.IsValidSourceOf(&b));
    EXPECT_FALSE(a.IsValidSourceOf(&p));
    EXPECT_FALSE(a.IsValidSourceOf(&a));
}

TEST(Point3D, GalleryStylesAndSamples)
{
    TPoint3DSeries p(nullptr);
    std::vector<std::string> names;
    p.ListGalleryStyles([&](const std::string &n) { names.push_back(n); });
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names[1], "No Point");
    EXPECT_EQ(names[15], "Hexagon");
    p.ApplyGalleryStyle(2);
    EXPECT_TRUE(p.BaseLine()->Visible());
    p.ApplyGalleryStyle(11);
    EXPECT_EQ(p.Pointer()->Style(), Series::psCircle);
    TBubble3DSeries b(nullptr);
    names.clear();
    b.ListGalleryStyles([&](const std::string &n) { names.push_back(n); });
    EXPECT_EQ(names.size(), 8u);
    p.FillSampleValues(20);
    ASSERT_EQ(p.PointCount(), 20);
    for (int i = 0; i < 20; ++i)
        for (double v : {p.XValues()->Value(i), p.YValues()->Value(i), p.ZValues()->Value(i)}) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, 100);
            EXPECT_EQ(v, std::floor(v));
        }
}

class Point3DStream : public ::testing::TestWithParam<bool> {};

TEST_P(Point3DStream, SettingsAndPointsComeBack)
{
    TeeStore::RegisterChartClasses();
    TeePoin3::Register();
    TChart original(nullptr);
    auto *p = static_cast<TPoint3DSeries *>(Chart::CreateNewSeries(&original, &original, TeeClassOf<TPoint3DSeries>()));
    auto *b =
        static_cast<TBubble3DSeries *>(Chart::CreateNewSeries(&original, &original, TeeClassOf<TBubble3DSeries>()));
    EXPECT_EQ(p->EditorClassName(), "TPoint3DSeriesEditor");
    EXPECT_EQ(b->EditorClassName(), "TPoint3DSeriesEditor");
    p->AddXYZ(1, 2, 3);
    p->AddXYZ(4, 5, 6);
    p->SetDepthSize(2.5);
    p->BaseLine()->SetVisible(true);
    p->Pointer()->SetStyle(Series::psDiamond);
    b->AddBubble(1, 2, 3, 4);
    b->AddBubble(5, 6, 7, 0.5);
    const bool asText = GetParam();
    const std::string first = kindchecks::Written(original, asText);
    TChart loaded(nullptr);
    kindchecks::Read(first, loaded);
    ASSERT_EQ(loaded.SeriesCount(), 2);
    auto *p2 = dynamic_cast<TPoint3DSeries *>(loaded.SeriesAt(0));
    auto *b2 = dynamic_cast<TBubble3DSeries *>(loaded.SeriesAt(1));
    ASSERT_NE(p2, nullptr);
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(p2->PointCount(), 2);
    EXPECT_EQ(p2->ZValues()->Value(1), 6);
    EXPECT_DOUBLE_EQ(p2->DepthSize(), 2.5);
    EXPECT_TRUE(p2->BaseLine()->Visible());
    EXPECT_EQ(p2->Pointer()->Style(), Series::psDiamond);
    ASSERT_EQ(b2->PointCount(), 2);
    EXPECT_EQ(b2->RadiusValues()->Value(1), 0.5);
    EXPECT_EQ(b2->ZValues()->Value(1), 7);
    EXPECT_EQ(kindchecks::Written(loaded, asText), first);
}

INSTANTIATE_TEST_SUITE_P(Forms, Point3DStream, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) { return p.param ? "Text" : "Binary"; });

namespace {

// Points by the hundred drawn again and again over the same places, in colours of their
// own, the markers overlapping their neighbours: what a user's chart of many points shows.
struct CrowdedCase {
    const char *name;
    TSeriesPointerStyle style;
    bool lines;
    chartviews::View view;
    int places = 120; // on rows of 20 (of 60 beyond 120)
    int rounds = 8;
};

class Point3DCrowded : public ::testing::TestWithParam<CrowdedCase> {};

std::unique_ptr<TChart> CrowdedChart(const CrowdedCase &c, bool plainEveryPoint)
{
    TeePoin3::Register();
    auto chart = std::make_unique<TChart>(nullptr);
    chart->Legend()->SetVisible(false);
    chartviews::SetView(*chart, c.view);
    auto *s = new TPoint3DSeries(chart.get());
    s->SetParentChart(chart.get());
    s->Marks.SetVisible(false);
    s->Pointer()->SetStyle(c.style);
    s->LinePen()->SetVisible(c.lines);
    const TColor colours[] = {clRed, clGreen, clBlue, clYellow, clFuchsia, clAqua, clMaroon};
    const int row = c.places > 120 ? 60 : 20;
    for (int round = 0; round < c.rounds; ++round)
        for (int p = 0; p < c.places; ++p)
            s->AddXYZ((p % row) * 10.0 / row, (p / row) * 1.3, p % 5, "", colours[(p * 3 + p / row) % 7]);
    if (plainEveryPoint)
        // a user's choice of the same style for every point: each point is drawn as it comes
        s->OnGetPointerStyle = [](TPoint3DSeries *series, int) { return series->Pointer()->Style(); };
    return chart;
}

// Markers and lines drawn again later over the same pixels are left out the first time:
// the picture is the one of every point drawn, pixel for pixel, and the last points show
// their colours where they lie.
TEST_P(Point3DCrowded, PictureIsTheOneOfEveryPointDrawn)
{
    const CrowdedCase &c = GetParam();
    auto chart = CrowdedChart(c, false);
    auto every = CrowdedChart(c, true);
    TBitmap shown(360, 300), full(360, 300);
    chartviews::Draw(*chart, shown, std::string("point3d-crowded-") + c.name);
    chartviews::Draw(*every, full, std::string("point3d-crowded-every-") + c.name);
    int differing = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 360; ++x)
            if (chartviews::PixelOf(shown, TPoint(x, y)) != chartviews::PixelOf(full, TPoint(x, y)) && differing++ < 5)
                ADD_FAILURE() << c.name << ": pixel " << x << "," << y << " differs";
    EXPECT_EQ(differing, 0) << c.name;
    if (c.lines)
        return;
    // The last round's markers of the top row: nothing is drawn over them later.
    auto *s = dynamic_cast<TPoint3DSeries *>(chart->SeriesAt(0));
    ASSERT_NE(s, nullptr);
    for (int i = s->Count() - 20; i < s->Count(); i += 3) {
        s->CalcPointDepths(i);
        const TPoint at = chartviews::Projected(*chart, s->PointPixelX(i), s->PointPixelY(i), s->StartZ);
        EXPECT_EQ(chartviews::PixelOf(shown, at), s->PointColor(i)) << c.name << " point " << i;
    }
}

const CrowdedCase kCrowdedCases[] = {
    {"CubesJoined", Series::psRectangle, true, chartviews::View::Orthogonal},
    {"CubesRotated", Series::psRectangle, false, chartviews::View::Rotated},
    {"Circles", Series::psCircle, false, chartviews::View::Orthogonal},
    {"DiamondsJoined", Series::psDiamond, true, chartviews::View::Rotated},
    // more places than the table of keys met holds in some of its sets: the keys it drops
    // are drawn, the ones it keeps left out, all of the picture the same
    {"ThousandsOfPlacesJoined", Series::psRectangle, true, chartviews::View::Rotated, 3000, 3},
};
INSTANTIATE_TEST_SUITE_P(Point3D, Point3DCrowded, ::testing::ValuesIn(kCrowdedCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace

// Bubbles drawn again and again at the same places, large and small in turn: a large one is
// not left out for a small one drawn later at its place, though the two share place and
// colour. Each bubble's size is its own, where a plain point series sizes all alike.
TEST(Bubble3D, BubblesOfAPlaceDrawnAgainKeepTheirSizes)
{
    const auto bubbles = [](bool plainEveryPoint) {
        TeePoin3::Register();
        auto chart = std::make_unique<TChart>(nullptr);
        chart->Legend()->SetVisible(false);
        chartviews::SetView(*chart, chartviews::View::Rotated);
        auto *s = new TBubble3DSeries(chart.get());
        s->SetParentChart(chart.get());
        s->Marks.SetVisible(false);
        s->SetColorEachPoint(false);
        s->Pointer()->SetStyle(Series::psRectangle);
        for (int round = 0; round < 4; ++round)
            for (int p = 0; p < 30; ++p)
                s->AddBubble((p % 6) * 2.0, (p / 6) * 2.0, p % 3, round % 2 == 0 ? 0.9 : 0.3);
        if (plainEveryPoint)
            s->OnGetPointerStyle = [](TPoint3DSeries *series, int) { return series->Pointer()->Style(); };
        return chart;
    };
    auto chart = bubbles(false), every = bubbles(true);
    TBitmap shown(360, 300), full(360, 300);
    chartviews::Draw(*chart, shown, "bubble3d-drawn-again");
    chartviews::Draw(*every, full, "bubble3d-drawn-again-every");
    int differing = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 360; ++x)
            if (chartviews::PixelOf(shown, TPoint(x, y)) != chartviews::PixelOf(full, TPoint(x, y)) && differing++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " differs";
    EXPECT_EQ(differing, 0);
}

namespace {

// Thousands of points each at a place of its own, every marker overlapping many others, so
// most are painted over by the points drawn after them: in every pointer style, with the
// pens, fills, lines and views users choose, part of the points beyond the walls.
struct PaintedOverCase {
    const char *name;
    chartviews::View view;
    std::function<void(TPoint3DSeries &)> setup;
    int points = 2500; // in each of the two series
    bool grid = false;  // at places of a grid finer than the markers instead of scattered
};

class Point3DPaintedOver : public ::testing::TestWithParam<PaintedOverCase> {};

std::unique_ptr<TChart> ScatteredChart(const PaintedOverCase &c, bool plainEveryPoint, bool points = true)
{
    TeePoin3::Register();
    auto chart = std::make_unique<TChart>(nullptr);
    chart->Legend()->SetVisible(false);
    chartviews::SetView(*chart, c.view);
    // the walls end inside the points' range: markers beyond them are cut at the walls
    chart->BottomAxis()->SetRange(1, 9);
    chart->LeftAxis()->SetRange(1, 9);
    chart->DepthAxis()->SetRange(0, 10);
    for (int k = 0; k < 2; ++k) {
        auto *s = new TPoint3DSeries(chart.get());
        s->SetParentChart(chart.get());
        s->Marks.SetVisible(false);
        s->LinePen()->SetVisible(false);
        s->SetSeriesColor(k == 0 ? clRed : clGreen);
        c.setup(*s);
        std::uint32_t seed = 12345u + 77u * std::uint32_t(k);
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return double(seed >> 8) / double(1u << 24);
        };
        const TColor colours[] = {clRed, clGreen, clBlue, clYellow, clFuchsia, clAqua, clMaroon, clNavy};
        for (int i = 0; i < (points ? c.points : 0); ++i) {
            double x = next() * 10, y = next() * 10, z = next() * 10;
            if (c.grid) {
                x = (i % 100) * 0.1;
                y = ((i / 100) % 100) * 0.1;
                z = ((i * 37) % 100) * 0.1;
            }
            s->AddXYZ(x, y, z, "", i % 3 == 0 ? colours[i % 8] : clDefault);
        }
        if (plainEveryPoint)
            // a user's choice of the same style for every point: each point is drawn as it comes
            s->OnGetPointerStyle = [](TPoint3DSeries *series, int) { return series->Pointer()->Style(); };
    }
    return chart;
}

// Points whose every pixel is painted again by the points after them are left out: the
// picture is the one of every point drawn, pixel for pixel.
TEST_P(Point3DPaintedOver, PictureIsTheOneOfEveryPointDrawn)
{
    const PaintedOverCase &c = GetParam();
    auto chart = ScatteredChart(c, false);
    auto every = ScatteredChart(c, true);
    auto none = ScatteredChart(c, false, false);
    TBitmap shown(360, 300), full(360, 300), empty(360, 300);
    chartviews::Draw(*chart, shown, std::string("point3d-painted-over-") + c.name);
    chartviews::Draw(*every, full, std::string("point3d-painted-over-every-") + c.name);
    chartviews::Draw(*none, empty, std::string("point3d-painted-over-none-") + c.name);
    int differing = 0, marked = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 360; ++x) {
            const TColor a = chartviews::PixelOf(shown, TPoint(x, y)), b = chartviews::PixelOf(full, TPoint(x, y));
            if (a != b && differing++ < 5)
                ADD_FAILURE() << c.name << ": pixel " << x << "," << y << " differs";
            marked += a != chartviews::PixelOf(empty, TPoint(x, y));
        }
    EXPECT_EQ(differing, 0) << c.name;
    EXPECT_GT(marked, 1000) << c.name << ": the points are drawn";
}

using TPS = TPoint3DSeries;
const PaintedOverCase kPaintedOverCases[] = {
    {"Cubes", chartviews::View::Rotated, [](TPS &) {}},
    {"CubesOrthogonal", chartviews::View::Orthogonal, [](TPS &) {}},
    {"CubesInPerspective", chartviews::View::Rotated,
     [](TPS &s) { s.ParentChart()->View3DOptions()->SetPerspective(80); }},
    {"FlatRectangles", chartviews::View::Rotated, [](TPS &s) { s.Pointer()->SetDraw3D(false); }},
    {"Flat2D", chartviews::View::Flat, [](TPS &) {}},
    {"Circles", chartviews::View::Rotated, [](TPS &s) { s.Pointer()->SetStyle(Series::psCircle); }},
    {"Pyramids", chartviews::View::Rotated, [](TPS &s) { s.Pointer()->SetStyle(Series::psTriangle); }},
    {"DownTriangles2D", chartviews::View::Flat, [](TPS &s) { s.Pointer()->SetStyle(Series::psDownTriangle); }},
    {"Stars", chartviews::View::Rotated, [](TPS &s) { s.Pointer()->SetStyle(Series::psStar); }},
    {"Crosses", chartviews::View::Orthogonal, [](TPS &s) { s.Pointer()->SetStyle(Series::psCross); }},
    {"DiagonalCrosses", chartviews::View::Rotated, [](TPS &s) { s.Pointer()->SetStyle(Series::psDiagCross); }},
    {"Diamonds", chartviews::View::Rotated, [](TPS &s) { s.Pointer()->SetStyle(Series::psDiamond); }},
    {"SmallDots", chartviews::View::Rotated, [](TPS &s) { s.Pointer()->SetStyle(Series::psSmallDot); }},
    {"Hexagons", chartviews::View::Orthogonal, [](TPS &s) { s.Pointer()->SetStyle(Series::psHexagon); }},
    {"LeftTriangles", chartviews::View::Rotated, [](TPS &s) { s.Pointer()->SetStyle(Series::psLeftTriangle); }},
    {"RightTriangles2D", chartviews::View::Flat, [](TPS &s) { s.Pointer()->SetStyle(Series::psRightTriangle); }},
    {"BigMarkers", chartviews::View::Rotated, [](TPS &s) { s.Pointer()->SetBothSizes(12); }},
    // gridded data: the markers overlap their neighbours, most of each still shows
    {"GridFinerThanTheMarkers", chartviews::View::Rotated, [](TPS &) {}, 10000, true},
    {"XorPen", chartviews::View::Rotated, [](TPS &s) { s.Pointer()->Pen()->SetMode(Graphics::pmXor); }, 250},
    {"DashedPen", chartviews::View::Rotated, [](TPS &s) { s.Pointer()->Pen()->SetStyle(Graphics::psDash); }},
    {"WidePen", chartviews::View::Rotated, [](TPS &s) { s.Pointer()->Pen()->SetWidth(3); }},
    {"NoPen", chartviews::View::Rotated, [](TPS &s) { s.Pointer()->Pen()->SetVisible(false); }},
    {"HatchedFill", chartviews::View::Rotated,
     [](TPS &s) { s.Pointer()->Brush()->SetStyle(Graphics::bsDiagCross); }},
    {"NoFill", chartviews::View::Orthogonal, [](TPS &s) { s.Pointer()->Brush()->SetStyle(Graphics::bsClear); }},
    {"Transparent", chartviews::View::Rotated, [](TPS &s) { s.Pointer()->SetTransparency(40); }},
    {"Gradient", chartviews::View::Orthogonal, [](TPS &s) { s.Pointer()->Gradient()->SetVisible(true); }},
    {"Joined", chartviews::View::Rotated, [](TPS &s) { s.LinePen()->SetVisible(true); }},
    {"JoinedWide2D", chartviews::View::Flat,
     [](TPS &s) {
         s.LinePen()->SetVisible(true);
         s.LinePen()->SetWidth(2);
     }},
    {"DashedJoins", chartviews::View::Rotated,
     [](TPS &s) {
         s.LinePen()->SetVisible(true);
         s.LinePen()->SetStyle(Graphics::psDot);
     }},
    {"BaseLines", chartviews::View::Rotated, [](TPS &s) { s.BaseLine()->SetVisible(true); }},
    {"Deep", chartviews::View::Rotated, [](TPS &s) { s.SetDepthSize(2); }},
};
INSTANTIATE_TEST_SUITE_P(Point3D, Point3DPaintedOver, ::testing::ValuesIn(kPaintedOverCases),
                         [](const auto &c) { return std::string(c.param.name); });

// Points drawn unclipped far beyond the walls, over the edges of pictures whose sides are not
// whole blocks of 8 pixels: the cover kept in blocks is still exact at the picture's edges.
class Point3DPaintedOverPageEdge : public ::testing::TestWithParam<TPoint> {};

TEST_P(Point3DPaintedOverPageEdge, PictureIsTheOneOfEveryPointDrawn)
{
    const PaintedOverCase c{"OverTheEdges", chartviews::View::Rotated, [](TPS &s) {
                                s.ParentChart()->SetClipPoints(false);
                                s.ParentChart()->BottomAxis()->SetRange(3, 7);
                                s.ParentChart()->LeftAxis()->SetRange(3, 7);
                                s.Pointer()->SetBothSizes(6);
                            }};
    const int w = GetParam().X, h = GetParam().Y;
    auto chart = ScatteredChart(c, false);
    auto every = ScatteredChart(c, true);
    TBitmap shown(w, h), full(w, h);
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    chartviews::Draw(*chart, shown, "point3d-painted-over-edge-" + size);
    chartviews::Draw(*every, full, "point3d-painted-over-edge-every-" + size);
    int differing = 0, edge = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor a = chartviews::PixelOf(shown, TPoint(x, y));
            if (a != chartviews::PixelOf(full, TPoint(x, y)) && differing++ < 5)
                ADD_FAILURE() << size << ": pixel " << x << "," << y << " differs";
            // the markers reach the right and bottom edges
            edge += (x == w - 1 || y == h - 1) && a != chartviews::PixelOf(shown, TPoint(0, 0));
        }
    EXPECT_EQ(differing, 0) << size;
    EXPECT_GT(edge, 20) << size << ": markers at the edges";
}

INSTANTIATE_TEST_SUITE_P(Point3D, Point3DPaintedOverPageEdge,
                         ::testing::Values(TPoint(357, 299), TPoint(363, 302), TPoint(203, 150)),
                         [](const auto &p) { return std::to_string(p.param.X) + "x" + std::to_string(p.param.Y); });

} // namespace

namespace {

// The page as pdftoppm renders it at 96 pixels an inch without smoothing edges (a PPM file),
// empty if it failed. Smoothed, the seam between two shapes lets a little of what lies below
// both show through, and a marker painted over and left out no longer does.
std::string RenderedPdf(const std::string &File)
{
    const std::string out = File + "-page";
    const std::string command = "pdftoppm -r 96 -aa no -aaVector no -singlefile '" + File + "' '" + out + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    std::ifstream in(out + ".ppm", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// On a PDF page the points painted over are left out too, every figure there being the
// outline of its pixels: the page read back by pdftoppm is the page of every point drawn,
// the pixels within the seams aside.
TEST(Point3DPaintedOverPdf, PageIsTheOneOfEveryPointDrawn)
{
    const PaintedOverCase c{"CubesOnAPage", chartviews::View::Rotated, [](TPoint3DSeries &) {}, 1500};
    const auto page = [&](bool every) {
        auto chart = ScatteredChart(c, every);
        chart->SetBufferedDisplay(false);
        TPDFExportFormat pdf;
        pdf.Panel = chart.get();
        pdf.Width = 360;
        pdf.Height = 300;
        const std::string file = ScratchFiles::In(std::string("point3d-painted-over-") + (every ? "every" : "shown") + ".pdf");
        TeeExport::SaveFormatToFile(pdf, file);
        return RenderedPdf(file);
    };
    const std::string shown = page(false), every = page(true);
    ASSERT_GT(shown.size(), 100000u) << "pdftoppm did not render the page";
    EXPECT_EQ(shown.size(), every.size());
    EXPECT_TRUE(shown == every) << "the pages differ";
}
