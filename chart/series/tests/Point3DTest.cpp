// Point 3D and bubble 3D series: marker depths, lines between points, drop lines,
// extremes widened by the radii, clicks, gallery entries and stored charts.
#include "chart/series/TeePoin3.h"

#include "chart/editor/TeeStore.h"
#include "chart/series/tests/KindChecks.h"
#include "chart/engine/tests/ChartTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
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
