// Towers standing on their base at the pixels their values give, vectors with their
// arrow heads worked out from the line's angle, the gallery entries and stored charts.
#include "chart/series/TeeSurfa.h"

#include "chart/editor/TeeStore.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "chart/series/tests/KindChecks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using charttest::DrawOn;
using charttest::Prepare;

namespace {

using Rec = TRecordingCanvas::TRecord;

// Fixture shared by the tower and vector tests: one chart holding one series of class S, and a
// canvas that keeps a record of each drawing call. Draw paints the chart into that record, and a
// test then compares the records with pixels it works out through X and Y. These ask the chart's
// own axes, so no margin or axis length is written into the tests, and the tests call them after
// Draw.
template <typename S>
struct Chart2D {
    TChart chart{nullptr};
    TRecordingCanvas canvas;
    S *s;
    Chart2D()
    {
        TeeStore::RegisterChartClasses();
        TeeSurfa::Register();
        Prepare(chart, 400, 300);
        chart.Legend()->SetVisible(false);
        s = chart.AddSeriesOfClass<S>();
    }
    void Draw() { DrawOn(chart, canvas); }
    int X(double v) const { return chart.BottomAxis()->CalcXPixel(v); }
    int Y(double v) const { return chart.LeftAxis()->CalcYPixel(v); }
    // Filled faces of a brush colour, as their bounds (left, top, right, bottom).
    std::vector<std::vector<int>> Rects(TColor brush) const
    {
        std::vector<std::vector<int>> r;
        for (const Rec &rec : canvas.Records())
            if ((rec.Op == "Polygon" || rec.Op == "Rectangle") && rec.BrushColor == brush) {
                // The bounds start inside out, so the first corner replaces all four numbers. Args
                // hold x and y in turn: corners (10,20), (30,20), (30,5), (10,5) come out as {10,
                // 5, 30, 20}.
                std::vector<int> b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
                for (std::size_t i = 0; i + 1 < rec.Args.size(); i += 2) {
                    b[0] = std::min(b[0], rec.Args[i]);
                    b[1] = std::min(b[1], rec.Args[i + 1]);
                    b[2] = std::max(b[2], rec.Args[i]);
                    b[3] = std::max(b[3], rec.Args[i + 1]);
                }
                r.push_back(b);
            }
        return r;
    }
};

} // namespace

// Two towers of different height check both the extent that the series reports and the pixels of
// the drawn box.
TEST(Tower, BoxSpansItsPercentOfAUnitFromTheLowestValue)
{
    Chart2D<TTowerSeries> t;
    t.s->SetTowerStyle(TeeSurfa::tsRectangle);
    t.s->SetPercentWidth(50);
    t.s->AddXYZ(1, 2, 1, {}, 0x0000FF);
    t.s->AddXYZ(2, 5, 1, {}, 0x00FF00);
    // The extent reaches half a unit past the outer towers whatever the percent width is: x values
    // 1 and 2 give 0.5 to 2.5, and the single z value 1 gives 0.5 to 1.5.
    EXPECT_DOUBLE_EQ(t.s->SmallestX(), 0.5);
    EXPECT_DOUBLE_EQ(t.s->LargestX(), 2.5);
    EXPECT_DOUBLE_EQ(t.s->SmallestZ(), 0.5);
    EXPECT_DOUBLE_EQ(t.s->LargestZ(), 1.5);
    // Fixed ranges keep the axes from depending on the series' own extent, so only the box itself
    // is measured below.
    t.chart.BottomAxis()->SetRange(0, 3);
    t.chart.LeftAxis()->SetRange(0, 6);
    t.Draw();
    const auto green = t.Rects(0x00FF00);
    ASSERT_EQ(green.size(), 1u);
    // At 50 percent the box is half a unit wide around its x, 2 - 0.25 to 2 + 0.25. With no origin
    // in use it stands on the lowest value of the series, here 2, and not on zero.
    EXPECT_EQ(green[0], (std::vector<int>{t.X(1.75), t.Y(5), t.X(2.25), t.Y(2)}));
    // the lowest tower has no height above the base
    const auto red = t.Rects(0x0000FF);
    // The flat tower is still painted as one face, so its absence would fail here too; its top and
    // bottom are the same pixel row.
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0][1], t.Y(2));
    EXPECT_EQ(red[0][3], t.Y(2));
}

// With an origin in use the tower runs between the origin and the value, whichever is higher:
// origin 4 and value 1 put the top edge at 4 and the bottom edge at 1.
TEST(Tower, HangsFromAnOriginAboveItsValue)
{
    Chart2D<TTowerSeries> t;
    t.s->SetTowerStyle(TeeSurfa::tsRectangle);
    t.s->SetUseOrigin(true);
    t.s->SetOrigin(4);
    t.s->AddXYZ(1, 1, 1, {}, 0x0000FF);
    t.chart.BottomAxis()->SetRange(0, 2);
    t.chart.LeftAxis()->SetRange(0, 6);
    t.Draw();
    const auto r = t.Rects(0x0000FF);
    ASSERT_EQ(r.size(), 1u);
    // The percent width is left as it was created, which fills the whole unit: 0.5 to 1.5 around x
    // = 1.
    EXPECT_EQ(r[0], (std::vector<int>{t.X(0.5), t.Y(4), t.X(1.5), t.Y(1)}));
    // Hit testing has to follow the hanging box: 2.5 lies between 1 and 4 and finds point 0, while
    // 5 is above the origin and finds nothing.
    const int hit = t.s->PointIndexAt(t.X(1), t.Y(2.5));
    EXPECT_EQ(hit, 0);
    EXPECT_EQ(t.s->PointIndexAt(t.X(1), t.Y(5)), -1);
}

TEST(Tower, NullPointDrawsNothingAndCannotBeClicked)
{
    Chart2D<TTowerSeries> t;
    t.s->SetTowerStyle(TeeSurfa::tsRectangle);
    // The colour clNone is what makes this point null; its values are ordinary ones.
    t.s->AddXYZ(1, 3, 1, {}, clNone);
    t.s->AddXYZ(2, 1, 1, {}, 0x00FF00);
    t.chart.BottomAxis()->SetRange(0, 3);
    t.chart.LeftAxis()->SetRange(0, 4);
    t.Draw();
    EXPECT_EQ(t.Rects(0x00FF00).size(), 1u);
    // Polygons of any colour are counted, because a null tower painted by mistake might not carry
    // a colour the test could look for.
    int faces = 0;
    for (const Rec &r : t.canvas.Records())
        faces += r.Op == "Polygon";
    EXPECT_EQ(faces, 1);
    // The probe is at the null point's x and halfway between the base 1 and its value 3, where the
    // tower would stand if it were drawn.
    EXPECT_EQ(t.s->PointIndexAt(t.X(1), t.Y(2)), -1);
}

// The side count is shared by all drawing and not owned by the series, so a value left changed
// after one paint would alter cylinders drawn later. It is read before the paint and compared
// after it.
TEST(Tower, SlantCubeGivesBackTheCylinderSideCount)
{
    Chart2D<TTowerSeries> t;
    t.chart.SetView3D(true);
    t.s->SetTowerStyle(TeeSurfa::tsSlantCube);
    t.s->AddXYZ(1, 3, 1);
    const int sides = TeCanvas::CylinderSides;
    t.Draw();
    EXPECT_EQ(TeCanvas::CylinderSides, sides);
}

TEST(Vector3D, EndCarriesAHeadAlongTheLine)
{
    Chart2D<TVector3DSeries> v;
    // The colour range is turned off so that the vector is drawn in its point's colour, by which
    // its records are picked out below.
    v.s->SetUseColorRange(false);
    v.s->AddVector(1, 1, 0, 3, 3, 0, {}, 0x0000FF);
    v.chart.BottomAxis()->SetRange(0, 4);
    v.chart.LeftAxis()->SetRange(0, 4);
    v.Draw();
    const int sx = v.X(1), sy = v.Y(1), ex = v.X(3), ey = v.Y(3);
    // The angle is measured from the vertical, hence x as the first argument. The y difference is
    // taken as start minus end because pixel rows grow downwards: a line going straight up gives
    // 0, one going right gives a quarter turn.
    const double a = std::atan2(double(ex - sx), double(sy - ey));
    const double s = std::sin(a), c = std::cos(a);
    const int w = 4, h = 4;
    // The head is three points, with the end of the line in the middle one. Each offset is rounded
    // by itself before it is added to the whole pixel, which matters for an exact comparison.
    const std::vector<int> expected = {ex + int(std::lround(-w * c - h * s)), ey + int(std::lround(w * s - h * c)),
                                       ex,
                                       ey,
                                       ex + int(std::lround(-w * c + h * s)),
                                       ey + int(std::lround(w * s + h * c))};
    // Coordinates are gathered in drawing order from both moves and lines. Two points for the line
    // and three for the head make the ten numbers expected.
    std::vector<int> seen;
    for (const Rec &r : v.canvas.Records())
        if ((r.Op == "MoveTo" || r.Op == "LineTo") && r.PenColor == TColor(0x0000FF))
            seen.insert(seen.end(), r.Args.begin(), r.Args.end());
    // the line from start to end, then one head
    ASSERT_EQ(seen.size(), 10u);
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 4), (std::vector<int>{sx, sy, ex, ey}));
    EXPECT_EQ(std::vector<int>(seen.begin() + 4, seen.end()), expected);
}

// One vector with both heads shown tells the two colour rules apart: the end arrow has been given
// a colour, the start arrow has only been made visible.
TEST(Vector3D, ArrowPenWithItsOwnColourKeepsIt)
{
    Chart2D<TVector3DSeries> v;
    v.s->SetUseColorRange(false);
    v.s->EndArrow()->SetColor(0x00FF00);
    v.s->StartArrow()->SetVisible(true);
    v.s->AddVector(1, 1, 0, 1, 3, 0, {}, 0x0000FF);
    v.chart.BottomAxis()->SetRange(0, 4);
    v.chart.LeftAxis()->SetRange(0, 4);
    v.Draw();
    // Only LineTo is counted, since a move leaves no stroke. Each head takes two strokes and the
    // line one, so green is 2 and red is 1 + 2.
    int green = 0, red = 0;
    for (const Rec &r : v.canvas.Records())
        if (r.Op == "LineTo") {
            green += r.PenColor == TColor(0x00FF00);
            red += r.PenColor == TColor(0x0000FF);
        }
    // the end head in its own colour, the line and the start head in the point's
    EXPECT_EQ(green, 2);
    EXPECT_EQ(red, 3);
}

// The points are chosen so that both starts and ends supply extremes: the smallest x, -3, is an
// end and the largest, 4, is a start. No chart is needed for this.
TEST(Vector3D, ExtremesIncludeTheEnds)
{
    TVector3DSeries v(nullptr);
    v.AddVector(1, 5, 2, -3, 9, 7);
    v.AddVector(4, 0, 0, 2, 1, -1);
    EXPECT_DOUBLE_EQ(v.SmallestX(), -3);
    EXPECT_DOUBLE_EQ(v.LargestX(), 4);
    EXPECT_DOUBLE_EQ(v.SmallestY(), 0);
    EXPECT_DOUBLE_EQ(v.LargestY(), 9);
    EXPECT_DOUBLE_EQ(v.SmallestZ(), -1);
    EXPECT_DOUBLE_EQ(v.LargestZ(), 7);
}

TEST(SpecialisedGrid, NewKindsAreOnTheThreeDPage)
{
    TeeStore::RegisterChartClasses();
    TeeSurfa::Register();
    kindchecks::ExpectRegistered({"TContourSeries", "Contour", "3D", "TContourSeriesEditor", 1});
    kindchecks::ExpectRegistered({"TTowerSeries", "Tower", "3D", "TTowerSeriesEditor", 1});
    kindchecks::ExpectRegistered({"TVector3DSeries", "Vector 3D", "3D", "TVectorSeriesEditor", 1});
    kindchecks::ExpectRegistered({"TIsoSurfaceSeries", "Iso-Surface", "3D", "TIsoSurfaceEditor", 1});
}

// The parameter selects the stored form: true for text, false for binary.
class TowerVectorStream : public ::testing::TestWithParam<bool> {};

// Settings are changed, written, read into an empty chart and compared one by one. Writing the
// loaded chart again must then give the same content, which also covers stored properties that are
// not compared singly.
TEST_P(TowerVectorStream, SettingsAndPointsComeBack)
{
    TeeStore::RegisterChartClasses();
    TeeSurfa::Register();
    TChart original(nullptr);
    auto *t = static_cast<TTowerSeries *>(Chart::CreateNewSeries(&original, &original, TeeClassOf<TTowerSeries>()));
    // Asking for 3 sample values gives a grid of 3 by 3, which is why 9 points are expected after
    // loading.
    t->FillSampleValues(3);
    t->SetTowerStyle(TeeSurfa::tsCone);
    t->SetPercentDepth(40);
    t->SetUseOrigin(true);
    t->SetOrigin(-1.5);
    t->SetDark3D(false);
    auto *v = static_cast<TVector3DSeries *>(
        Chart::CreateNewSeries(&original, &original, TeeClassOf<TVector3DSeries>()));
    // The first three numbers are the start of the vector and the last three its end, so the ends
    // read back as 4, 5 and 6.
    v->AddVector(1, 2, 3, 4, 5, 6);
    v->SetArrowWidth(7);
    v->StartArrow()->SetVisible(true);
    const bool asText = GetParam();
    const std::string first = kindchecks::Written(original, asText);
    TChart loaded(nullptr);
    kindchecks::Read(first, loaded);
    ASSERT_EQ(loaded.SeriesCount(), 2);
    auto *t2 = dynamic_cast<TTowerSeries *>(loaded.SeriesAt(0));
    auto *v2 = dynamic_cast<TVector3DSeries *>(loaded.SeriesAt(1));
    ASSERT_NE(t2, nullptr);
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(t2->PointCount(), 9);
    EXPECT_EQ(t2->TowerStyle(), TeeSurfa::tsCone);
    EXPECT_EQ(t2->PercentDepth(), 40);
    EXPECT_TRUE(t2->UseOrigin());
    EXPECT_EQ(t2->Origin(), -1.5);
    EXPECT_FALSE(t2->Dark3D());
    ASSERT_EQ(v2->PointCount(), 1);
    EXPECT_EQ(v2->EndXValues()->Value(0), 4);
    EXPECT_EQ(v2->EndYValues()->Value(0), 5);
    EXPECT_EQ(v2->EndZValues()->Value(0), 6);
    EXPECT_EQ(v2->ArrowWidth(), 7);
    EXPECT_TRUE(v2->StartArrow()->Visible());
    EXPECT_EQ(kindchecks::Written(loaded, asText), first);
}

INSTANTIATE_TEST_SUITE_P(Forms, TowerVectorStream, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) { return p.param ? "Text" : "Binary"; });
