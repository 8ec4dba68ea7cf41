// Map series: shapes filled at probe pixels of a real bitmap, outlines of null shapes,
// centroids against closed forms, clicks on overlapping shapes, the shape collection
// following the series' points, sample outlines and stored charts.
#include "chart/series/TeeMapSeries.h"

#include "chart/editor/TeeStore.h"
#include "chart/series/tests/KindChecks.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/tests/ChartTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using charttest::DrawOn;
using charttest::Prepare;

namespace {

using Rec = TRecordingCanvas::TRecord;

// The series under test sits on a 300 by 300 chart whose axes both run from 0 to 10, whatever the
// shapes hold. A test can therefore place corners in small round numbers and ask X() and Y() for
// the matching pixels. The tests below do so after drawing the chart.
struct MapChart {
    TChart chart{nullptr};
    TMapSeries *s;
    MapChart()
    {
        TeeStore::RegisterChartClasses();
        TeeMapSeries::Register();
        Prepare(chart, 300, 300);
        chart.Legend()->SetVisible(false);
        s = chart.AddSeriesOfClass<TMapSeries>();
        chart.BottomAxis()->SetRange(0, 10);
        chart.LeftAxis()->SetRange(0, 10);
    }
    // Each call adds one shape, however many corners it has, and one shape counts as one point of
    // the series. The order of the calls gives the shapes their indexes.
    TTeePolygon *Shape(std::initializer_list<std::pair<double, double>> pts)
    {
        TTeePolygon *p = s->Shapes()->Add();
        for (auto [x, y] : pts)
            p->AddXY(x, y);
        return p;
    }
    int X(double v) const { return chart.BottomAxis()->CalcXPixel(v); }
    int Y(double v) const { return chart.LeftAxis()->CalcYPixel(v); }
};

} // namespace

TEST(MapSeries, ConcaveShapeIsFilledInsideOnly)
{
    MapChart m;
    // an L: the square (1..9) minus its upper right quarter (5..9, 5..9)
    TTeePolygon *l = m.Shape({{1, 1}, {9, 1}, {9, 5}, {5, 5}, {5, 9}, {1, 9}});
    l->SetColor(0x0000FF);
    // With the outline hidden, a probed pixel can take the shape's colour from the fill alone.
    m.s->Pen.SetVisible(false);
    TBitmap picture(300, 300);
    ChartSample::Render(m.chart, picture);
    TCanvas &c = picture.Canvas();
    // Points from both arms and the corner of the L. (4.5, 8.5) and (8.5, 4.5) lie half a unit
    // from the inner edges, so a fill that stops short near the notch fails.
    for (auto [x, y] : {std::pair{3.0, 3.0}, {7.0, 3.0}, {3.0, 7.0}, {4.5, 8.5}, {8.5, 4.5}})
        EXPECT_EQ(c.Pixels(m.X(x), m.Y(y)), TColor(0x0000FF)) << x << "," << y;
    // (7, 7) and (5.5, 5.5) lie in the notch: inside the bounding box but outside the outline, so
    // filling the box fails here. The other two lie outside the box.
    for (auto [x, y] : {std::pair{7.0, 7.0}, {5.5, 5.5}, {9.5, 3.0}, {0.5, 0.5}})
        EXPECT_NE(c.Pixels(m.X(x), m.Y(y)), TColor(0x0000FF)) << x << "," << y;
}

TEST(MapSeries, NullColourLeavesOnlyTheOutline)
{
    MapChart m;
    TTeePolygon *p = m.Shape({{1, 1}, {4, 1}, {4, 4}});
    p->SetColor(clNone);
    TRecordingCanvas canvas;
    DrawOn(m.chart, canvas);
    int polygons = 0;
    // Six arguments are three x, y pairs, which picks out the triangle from polygons with other
    // numbers of corners.
    for (const Rec &r : canvas.Records())
        if (r.Op == "Polygon" && r.Args.size() == 6) {
            ++polygons;
            EXPECT_EQ(r.BrushStyle, Graphics::bsClear);
            EXPECT_EQ(r.Args[0], m.X(1));
            EXPECT_EQ(r.Args[1], m.Y(1));
        }
    // The checks in the loop run only on a match, so this count is what fails when the outline is
    // not drawn at all, or is drawn twice.
    EXPECT_EQ(polygons, 1);
}

TEST(MapSeries, NoShapesGiveZeroExtremes)
{
    // The series has no chart here: the extremes come from the shapes' own corners and need no
    // axes.
    TMapSeries s(nullptr);
    EXPECT_EQ(s.LargestX(), 0);
    EXPECT_EQ(s.SmallestY(), 0);
    TTeePolygon *p = s.Shapes()->Add();
    p->AddXY(-3, 2);
    p->AddXY(5, 7);
    // Two corners still make one point. The extremes go through the corners, so the smallest x,
    // -3, and the largest y, 7, come from different corners of the same shape.
    EXPECT_EQ(s.PointCount(), 1);
    EXPECT_EQ(s.SmallestX(), -3);
    EXPECT_EQ(s.LargestY(), 7);
}

TEST(MapSeries, CentroidIgnoresTheDirectionOfTheOutline)
{
    // a right triangle's centroid is the mean of its corners
    const std::vector<TPoint> ccw = {{0, 0}, {30, 0}, {0, 60}};
    const std::vector<TPoint> cw = {{0, 0}, {0, 60}, {30, 0}};
    // The corners' mean is (0 + 30 + 0) / 3 = 10 and (0 + 0 + 60) / 3 = 20, the same for both
    // directions.
    EXPECT_EQ(TMapSeries::Centroid(ccw), TPoint(10, 20));
    EXPECT_EQ(TMapSeries::Centroid(cw), TPoint(10, 20));
    // an L of two unit squares side by side and one on top: area 3
    const std::vector<TPoint> l = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
    // The same corners walked backwards. Both coordinates of the centroid are 25 / 3 = 8.33,
    // rounded to 8. The plain mean of the six corners would be 10, so this shape tells an area
    // centroid from an average of corners.
    std::vector<TPoint> reversed(l.rbegin(), l.rend());
    // the mean of the three cells' centres (5, 5), (15, 5) and (5, 15)
    EXPECT_EQ(TMapSeries::Centroid(l), TPoint(int(std::lround(25.0 / 3)), int(std::lround(25.0 / 3))));
    EXPECT_EQ(TMapSeries::Centroid(reversed), TMapSeries::Centroid(l));
    // Outlines without area have no area centroid to compute: two points give their midpoint and
    // one point gives itself.
    EXPECT_EQ(TMapSeries::Centroid({{4, 4}, {8, 10}}), TPoint(6, 7));
    EXPECT_EQ(TMapSeries::Centroid({{4, 4}}), TPoint(4, 4));
}

TEST(MapSeries, ClickInAnOverlapReportsTheHigherIndex)
{
    MapChart m;
    m.Shape({{1, 1}, {6, 1}, {6, 6}, {1, 6}});
    m.Shape({{4, 4}, {9, 4}, {9, 9}, {4, 9}});
    TRecordingCanvas canvas;
    DrawOn(m.chart, canvas);
    // (5, 5) lies in both squares, which share the region from 4 to 6, and the shape added later
    // wins. (8, 2) is within the second square's x range and the first one's y range but inside
    // neither, so it gives -1.
    EXPECT_EQ(m.s->PointIndexAt(m.X(5), m.Y(5)), 1);
    EXPECT_EQ(m.s->PointIndexAt(m.X(2), m.Y(2)), 0);
    EXPECT_EQ(m.s->PointIndexAt(m.X(8), m.Y(2)), -1);
}

TEST(MapSeries, SinglePointShapeIsASquareOfPointSize)
{
    MapChart m;
    m.Shape({{5, 5}});
    m.s->SetPointSize(4);
    TRecordingCanvas canvas;
    DrawOn(m.chart, canvas);
    const int x = m.X(5), y = m.Y(5);
    // a = 5, b = 2: from (x - 1, y - 1) to (x + 3, y + 3)
    bool found = false;
    for (const Rec &r : canvas.Records())
        if (r.Op == "Rectangle" && r.Args == std::vector<int>{x - 1, y - 1, x + 3, y + 3})
            found = true;
    EXPECT_TRUE(found);
    // The clickable area follows the drawn square, which is not centred on the point: it reaches
    // one pixel to the left and three to the right. So x + 2 hits and x + 4 misses.
    EXPECT_EQ(m.s->PointIndexAt(x + 2, y + 2), 0);
    EXPECT_EQ(m.s->PointIndexAt(x + 4, y), -1);
}

TEST(MapSeries, TransparentOnTheSeriesGivesEveryShapeAClearBrush)
{
    MapChart m;
    TTeePolygon *a = m.Shape({{1, 1}, {2, 1}, {2, 2}});
    TTeePolygon *b = m.Shape({{3, 1}, {4, 1}, {4, 2}});
    // The state before the change: the shape uses the series' brush and is not transparent.
    EXPECT_TRUE(a->ParentBrush());
    EXPECT_FALSE(a->Transparent());
    m.s->SetTransparent(true);
    // The setting reaches shapes that already exist. Each one stops following the parent's brush
    // and has a clear brush of its own.
    for (TTeePolygon *p : {a, b}) {
        EXPECT_FALSE(p->ParentBrush());
        EXPECT_EQ(p->Brush()->Style(), Graphics::bsClear);
        EXPECT_TRUE(p->Transparent());
    }
    // A transparency set on the series is passed on to the existing shapes, and a shape added
    // afterwards starts with it too.
    m.s->SetTransparency(40);
    EXPECT_EQ(b->Transparency(), 40);
    EXPECT_EQ(m.s->Shapes()->Add()->Transparency(), 40);
}

TEST(MapSeries, ShapesFollowTheSeriesPoints)
{
    MapChart m;
    m.Shape({{1, 1}})->SetText("a");
    m.Shape({{2, 2}})->SetText("b");
    m.Shape({{3, 3}})->SetText("c");
    ASSERT_EQ(m.s->PointCount(), 3);
    // A shape's Z and the series' Z value at the same index are one number seen from two sides, as
    // are its text and the point label.
    m.s->Shapes()->Polygon(2)->SetZ(7);
    EXPECT_EQ(m.s->ZValues()->Value(2), 7);
    EXPECT_EQ(m.s->PointLabel(1), "b");
    // The swap moves whole shapes, outline and text together, giving c, b, a. Deleting index 1
    // then removes b, so the shape at index 1 is a, whose x is 1.
    m.s->SwapPoints(0, 2);
    EXPECT_EQ(m.s->Shapes()->Polygon(0)->Points()->XValues()->Value(0), 3);
    EXPECT_EQ(m.s->Shapes()->Polygon(0)->Text(), "c");
    m.s->DeletePoint(1);
    ASSERT_EQ(m.s->Shapes()->Count(), 2);
    EXPECT_EQ(m.s->Shapes()->Polygon(1)->Points()->XValues()->Value(0), 1);
    m.s->ClearPoints();
    EXPECT_EQ(m.s->Shapes()->Count(), 0);
}

TEST(MapSeries, ValuesColourTheShapesThroughThePalette)
{
    MapChart m;
    m.Shape({{1, 1}, {2, 1}, {2, 2}})->SetZ(0);
    m.Shape({{3, 1}, {4, 1}, {4, 2}})->SetZ(10);
    // Called directly, so the palette colours can be read without drawing on a canvas.
    m.s->BeforeChartDraw();
    // The lowest value, 0, takes the end colour and the highest, 10, the start colour.
    EXPECT_EQ(m.s->PointColor(0), m.s->EndColor());
    EXPECT_EQ(m.s->PointColor(1), m.s->StartColor());
}

TEST(MapSeries, SampleOutlinesAreLabelledAToL)
{
    TMapSeries s(nullptr);
    s.FillSampleValues();
    ASSERT_EQ(s.PointCount(), 12);
    // Corner counts in the order of the labels: A has 14 corners, B has 9 and L has 7.
    const int vertices[12] = {14, 9, 16, 8, 11, 12, 12, 10, 15, 12, 10, 7};
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(s.Shapes()->Polygon(k)->Text(), std::string(1, char('A' + k)));
        EXPECT_EQ(s.Shapes()->Polygon(k)->Points()->PointCount(), vertices[k]);
        EXPECT_GE(s.Shapes()->Polygon(k)->Z(), 0);
        EXPECT_LT(s.Shapes()->Polygon(k)->Z(), 1);
    }
}

// The parameter chooses the stored form: true for text, false for binary.
class MapStream : public ::testing::TestWithParam<bool> {};

TEST_P(MapStream, ShapesWithTheirOutlinesComeBack)
{
    TeeStore::RegisterChartClasses();
    TeeMapSeries::Register();
    TChart original(nullptr);
    auto *s = static_cast<TMapSeries *>(Chart::CreateNewSeries(&original, &original, TeeClassOf<TMapSeries>()));
    EXPECT_EQ(s->EditorClassName(), "TMapSeriesEditor");
    EXPECT_EQ(s->ZValues()->Name(), "Value");
    TTeePolygon *a = s->Shapes()->Add();
    a->AddXY(1, 1);
    a->AddXY(5, 1);
    a->AddXY(3, 4);
    a->SetText("North");
    a->SetZ(2.5);
    a->SetColor(0x00FF00);
    TTeePolygon *b = s->Shapes()->Add();
    b->AddXY(6, 6);
    b->SetClosed(false);
    // The shape must stop using the series' pen for the colour set next to belong to it alone.
    b->SetParentPen(false);
    b->Pen()->SetColor(0x0000FF);
    b->Gradient()->SetVisible(true);
    s->SetPointSize(3);
    const bool asText = GetParam();
    const std::string first = kindchecks::Written(original, asText);
    TChart loaded(nullptr);
    kindchecks::Read(first, loaded);
    ASSERT_EQ(loaded.SeriesCount(), 1);
    auto *s2 = dynamic_cast<TMapSeries *>(loaded.SeriesAt(0));
    ASSERT_NE(s2, nullptr);
    ASSERT_EQ(s2->PointCount(), 2);
    ASSERT_EQ(s2->Shapes()->Count(), 2);
    TTeePolygon *a2 = s2->Shapes()->Polygon(0), *b2 = s2->Shapes()->Polygon(1);
    EXPECT_EQ(a2->Points()->PointCount(), 3);
    EXPECT_EQ(a2->Points()->XValues()->Value(2), 3);
    EXPECT_EQ(a2->Text(), "North");
    EXPECT_EQ(a2->Z(), 2.5);
    EXPECT_EQ(a2->Color(), TColor(0x00FF00));
    EXPECT_EQ(b2->Points()->PointCount(), 1);
    EXPECT_FALSE(b2->Closed());
    EXPECT_FALSE(b2->ParentPen());
    EXPECT_EQ(b2->Pen()->Color(), TColor(0x0000FF));
    ASSERT_TRUE(b2->HasGradient());
    EXPECT_TRUE(b2->Gradient()->Visible());
    EXPECT_EQ(s2->PointSize(), 3);
    // Writing the loaded chart again must give the same string, which also covers stored settings
    // not compared one by one above.
    EXPECT_EQ(kindchecks::Written(loaded, asText), first);
}

INSTANTIATE_TEST_SUITE_P(Forms, MapStream, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) { return p.param ? "Text" : "Binary"; });
