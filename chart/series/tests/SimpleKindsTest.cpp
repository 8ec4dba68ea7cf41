// The donut, Bezier, line-point, bar-join, pyramid and funnel kinds: their geometry
// against closed forms, the faults they guard against, their gallery entries and
// charts of each written and read back unchanged.
#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/series/MyPoint.h"
#include "chart/series/TeeBezie.h"
#include "chart/series/TeeDonut.h"
#include "chart/series/TeeFunnel.h"
#include "chart/series/TeePyramid.h"
#include "chart/series/tests/GalleryChecks.h"
#include "chart/series/tests/KindChecks.h"
#include "platform/graphics/RecordingCanvas.h"

#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Rec = TRecordingCanvas::TRecord;

// Called by the KindChart constructor and directly by tests that build a series or chart without
// it, so in one run the same kinds are registered many times over.
void RegisterSimpleKindsKinds()
{
    TeeStore::RegisterChartClasses();
    TeeDonut::Register();
    TeeBezie::Register();
    MyPoint::Register();
    TeePyramid::Register();
    TeeFunnel::Register();
}

// A chart of fixed size together with the canvas that records what it draws. The canvas is
// declared before the chart so that it is destroyed after it: Draw leaves the chart attached to
// this canvas.
struct KindChart {
    TRecordingCanvas canvas;
    TChart chart{nullptr};
    KindChart()
    {
        RegisterSimpleKindsKinds();
        chart.SetBevelOuter(ExtCtrls::bvNone);
        chart.SetView3D(false);
        chart.Legend()->SetVisible(false);
        // The fixed size, with bevel, 3D view and legend off, keeps pixel positions the same from
        // run to run.
        chart.SetBounds(0, 0, 400, 300);
    }
    // Marks are hidden so that their drawing does not mix with the records the tests pick out and
    // count.
    template <typename T> T *Add()
    {
        T *s = chart.AddSeriesOfClass<T>();
        s->Marks.SetVisible(false);
        return s;
    }
    // Clearing first means the records describe only the latest drawing, so a test can add points
    // or change a style, draw again and count afresh.
    void Draw()
    {
        chart.SetBufferedDisplay(false);
        canvas.Clear();
        chart.DrawUnbuffered(&canvas, TRect(0, 0, chart.Width(), chart.Height()));
        // Calls a test makes after drawing, such as CalcBarBounds or PointIndexAt, find the
        // recording canvas attached to the chart.
        chart.Canvas().AttachCanvas(&canvas);
    }
    // Picks the records of one operation drawn in one pen colour, in drawing order. Colour is all
    // that separates a series' lines from those of the axes, so a test needs a pen colour that
    // nothing else in the chart uses.
    std::vector<Rec> Ops(const std::string &op, TColor pen) const
    {
        std::vector<Rec> r;
        for (const auto &rec : canvas.Records())
            if (rec.Op == op && rec.PenColor == pen)
                r.push_back(rec);
        return r;
    }
    // X and Y convert with the axis's present scale. Call them after Draw, once the points are in,
    // or the pixels may not belong to the drawing being checked.
    int X(double v) const { return chart.BottomAxis()->CalcXPixel(v); }
    int Y(double v) const { return chart.LeftAxis()->CalcYPixel(v); }
};

// The curve point by repeated linear interpolation, independent of the
// Bernstein form the series uses.
TPoint DeCasteljau(std::vector<std::array<double, 2>> p, double t)
{
    // Each pass replaces p[i] by the point a fraction t of the way to p[i + 1] and drops the last
    // one, until one point is left. Working in place is sound because p[i + 1] is read before the
    // next step overwrites it. Values 0, 10, 0 at t = 0.5 become 5, 5 and then 5. The list must
    // hold at least one point, since p[0] is read at the end.
    while (p.size() > 1) {
        for (std::size_t i = 0; i + 1 < p.size(); ++i)
            for (int k = 0; k < 2; ++k)
                p[i][k] = p[i][k] + t * (p[i + 1][k] - p[i][k]);
        p.pop_back();
    }
    // In the default rounding mode nearbyint takes halves to the even neighbour, 2.5 to 2. A tiny
    // difference in the sum can therefore move the result by a pixel, which the tolerance of 1 in
    // the curve tests allows for.
    return TPoint(int(std::nearbyint(p[0][0])), int(std::nearbyint(p[0][1])));
}

} // namespace

// ---- Bezier

TEST(Bezier, QuadraticCurvesFollowTheClosedForm)
{
    KindChart c;
    auto *b = c.Add<TBezierSeries>();
    b->SetBezierStyle(TeeBezie::bsBezier3);
    b->SetNumBezierPoints(8);
    // Without point symbols, the series itself contributes only its curve to the records.
    b->Pointer()->SetVisible(false);
    const double ys[] = {2, 9, 4, 1, 7};
    for (double y : ys)
        b->AddValue(y);
    c.Draw();
    std::vector<TPoint> P;
    for (int i = 0; i < 5; ++i)
        P.push_back(TPoint(c.X(i), c.Y(ys[i])));
    // The start point is listed once. Each curve then adds its 8 points from i = 1, because its i
    // = 0 is the end of the curve before. Points 0, 1, 2 and 2, 3, 4 make two curves, so 1 + 2 * 8
    // = 17 points are expected.
    std::vector<TPoint> expected{P[0]};
    for (int e = 2; e < 5; e += 2)
        for (int i = 1; i <= 8; ++i)
            expected.push_back(DeCasteljau({{double(P[e - 2].X), double(P[e - 2].Y)},
                                            {double(P[e - 1].X), double(P[e - 1].Y)},
                                            {double(P[e].X), double(P[e].Y)}},
                                           i / 8.0));
    ASSERT_EQ(b->CurvePoints().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(b->CurvePoints()[i].X, expected[i].X, 1) << i;
        EXPECT_NEAR(b->CurvePoints()[i].Y, expected[i].Y, 1) << i;
    }
    // each curve ends exactly on its end point, and the canvas drew every piece
    EXPECT_EQ(b->CurvePoints()[8], P[2]);
    EXPECT_EQ(b->CurvePoints().back(), P[4]);
    // Counts LineTo in every colour, axes included, so the check is a lower bound: two curves of 8
    // pieces need at least 16.
    int lines = 0;
    for (const Rec &r : c.canvas.Records())
        lines += r.Op == "LineTo";
    EXPECT_GE(lines, 16);
}

TEST(Bezier, CubicCurvesAndLeftOverPoints)
{
    KindChart c;
    auto *b = c.Add<TBezierSeries>();
    b->SetBezierStyle(TeeBezie::bsBezier4);
    b->SetNumBezierPoints(5);
    const double ys[] = {1, 8, 8, 1, 5};
    for (double y : ys)
        b->AddValue(y);
    c.Draw();
    // one cubic curve over points 0 to 3; the fifth point is no curve's end
    ASSERT_EQ(b->CurvePoints().size(), 6u);
    // Index 0 is the shared start point, so the comparison begins at 1, with t = 0.2. At i = 5, t
    // is 1 and the interpolation ends on point 3.
    for (int i = 1; i <= 5; ++i) {
        const TPoint e = DeCasteljau({{double(c.X(0)), double(c.Y(1))},
                                      {double(c.X(1)), double(c.Y(8))},
                                      {double(c.X(2)), double(c.Y(8))},
                                      {double(c.X(3)), double(c.Y(1))}},
                                     i / 5.0);
        EXPECT_NEAR(b->CurvePoints()[i].X, e.X, 1);
        EXPECT_NEAR(b->CurvePoints()[i].Y, e.Y, 1);
    }
    EXPECT_EQ(b->CurvePoints().back(), TPoint(c.X(3), c.Y(1)));
}

TEST(Bezier, TwoPointsDrawNoCurveAndFourLeaveTheLastOut)
{
    KindChart c;
    auto *b = c.Add<TBezierSeries>();
    b->SetBezierStyle(TeeBezie::bsBezier3);
    b->AddValue(1);
    b->AddValue(3);
    c.Draw();
    // A quadratic curve needs a start and two more points. With only two points in the series,
    // just the start is kept.
    EXPECT_EQ(b->CurvePoints().size(), 1u);
    b->AddValue(2);
    b->AddValue(5);
    c.Draw();
    // The piece count was not set, so the default of 32 applies. Points 0 to 2 form the one curve,
    // and the fourth point, which would need a fifth to complete a second curve, is left out.
    EXPECT_EQ(b->CurvePoints().size(), 1u + 32u);
    EXPECT_EQ(b->CurvePoints().back(), TPoint(c.X(2), c.Y(2)));
    b->SetBezierStyle(TeeBezie::bsWindows);
    c.Draw();
    // the platform path over three array points: one cubic curve
    EXPECT_EQ(b->CurvePoints().size(), 1u + 32u);
}

TEST(Bezier, FewerThanTwoPiecesAreRefusedAndColourReachesTheLine)
{
    TBezierSeries b(nullptr);
    // Caught by hand rather than with EXPECT_THROW, so that the message can be compared too. The
    // refused value must leave the default of 32 in place, and 2 is the smallest count accepted.
    try {
        b.SetNumBezierPoints(1);
        FAIL() << "no exception";
    } catch (const ChartException &e) {
        EXPECT_STREQ(e.what(), "Number of Bezier points should be > 1");
    }
    EXPECT_EQ(b.NumBezierPoints(), 32);
    b.SetNumBezierPoints(2);
    EXPECT_EQ(b.NumBezierPoints(), 2);
    b.SetSeriesColor(0x123456);
    EXPECT_EQ(b.LinePen()->Color(), 0x123456);
}

// ---- donut

TEST(Donut, HoleIsHalfTheRadiusAndStaysInsideTheCircle)
{
    RegisterSimpleKindsKinds();
    TDonutSeries d(nullptr);
    EXPECT_EQ(d.DonutPercent(), 50);
    // A refused percentage must not change the stored one, so the value is checked again after
    // each throw. The limits 0 and 100 themselves are accepted below.
    for (int bad : {-1, 101, 1000}) {
        EXPECT_THROW(d.SetDonutPercent(bad), ChartException) << bad;
        EXPECT_EQ(d.DonutPercent(), 50);
    }
    d.SetDonutPercent(0);
    EXPECT_EQ(d.DonutPercent(), 0);
    d.SetDonutPercent(100);
    EXPECT_EQ(d.DonutPercent(), 100);
}

TEST(Donut, CopyingAPieKeepsAHole)
{
    RegisterSimpleKindsKinds();
    TPieSeries pie(nullptr);
    TDonutSeries d(nullptr), other(nullptr);
    // Set away from the default first: the 50 found after copying the pie then shows that the copy
    // put the hole back, not that it left the value alone. Copying from another donut takes over
    // that donut's percentage instead.
    d.SetDonutPercent(30);
    d.CopyFrom(&pie);
    EXPECT_EQ(d.DonutPercent(), 50);
    other.SetDonutPercent(70);
    d.CopyFrom(&other);
    EXPECT_EQ(d.DonutPercent(), 70);
}

// ---- line point and bar join

TEST(LinePoint, DropLinesRunFromTheAxesToThePoints)
{
    KindChart c;
    auto *p = c.Add<TMyPointSeries>();
    // The default red is also what the Ops calls below filter by, so this check has to hold for
    // the rest of the test to mean anything.
    EXPECT_EQ(p->LinesPen()->Color(), clRed);
    EXPECT_EQ(p->Pointer()->Style(), Series::psDiamond);
    p->AddPointXY(2, 5);
    p->AddPointXY(6, 3);
    c.Draw();
    const std::vector<Rec> lines = c.Ops("LineTo", clRed);
    // Two points with two lines each give four LineTo records, the first two belonging to the
    // point at (2, 5).
    ASSERT_EQ(lines.size(), 4u);
    // horizontal from the left axis, then down to the bottom axis
    EXPECT_EQ(lines[0].Args, (std::vector<int>{c.X(2), c.Y(5)}));
    EXPECT_EQ(lines[1].Args, (std::vector<int>{c.X(2), c.chart.BottomAxis()->PosAxis}));
    // On the right axis the horizontal line has to start from that axis, which shows in the X of
    // the first MoveTo.
    p->SetVertAxis(TeEngine::aRightAxis);
    c.Draw();
    const std::vector<Rec> moves = c.Ops("MoveTo", clRed);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves[0].Args[0], c.chart.RightAxis()->PosAxis);
}

// One bar style and where its joins attach: with tips set, at the middle of each bar, otherwise at
// the edges that face each other. The name becomes the test's suffix, so it may hold only
// characters that are valid there.
struct JoinCase {
    const char *name;
    Series::TBarStyle style;
    bool tips;
};

class BarJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(BarJoin, LinesJoinConsecutiveBars)
{
    KindChart c;
    auto *b = c.Add<TBarJoinSeries>();
    b->SetBarStyle(GetParam().style);
    // A colour of its own lets Ops tell the join lines from the bar outlines and the axes.
    b->JoinPen()->SetColor(0x00AA00);
    // A single bar has no neighbour, so no join may be drawn. Three bars give two joins, one fewer
    // than the bars.
    b->AddValue(4);
    c.Draw();
    EXPECT_TRUE(c.Ops("LineTo", 0x00AA00).empty());
    b->AddValue(6);
    b->AddValue(2);
    c.Draw();
    const std::vector<Rec> joins = c.Ops("LineTo", 0x00AA00);
    const std::vector<Rec> starts = c.Ops("MoveTo", 0x00AA00);
    ASSERT_EQ(joins.size(), 2u);
    ASSERT_EQ(starts.size(), 2u);
    const TRect r0 = b->CalcBarBounds(0), r1 = b->CalcBarBounds(1);
    if (GetParam().tips) {
        EXPECT_EQ(starts[0].Args[0], (r0.Left + r0.Right) / 2);
        EXPECT_EQ(joins[0].Args[0], (r1.Left + r1.Right) / 2);
    } else {
        EXPECT_EQ(starts[0].Args[0], r0.Right);
        EXPECT_EQ(joins[0].Args[0], r1.Left);
    }
    // Whichever way the joins attach sideways, the first runs from the height of value 4 to the
    // height of value 6.
    EXPECT_EQ(starts[0].Args[1], c.Y(4));
    EXPECT_EQ(joins[0].Args[1], c.Y(6));
}

INSTANTIATE_TEST_SUITE_P(Styles, BarJoin,
                         ::testing::Values(JoinCase{"Rectangle", Series::bsRectangle, false},
                                           JoinCase{"Pyramid", Series::bsPyramid, true},
                                           JoinCase{"Cone", Series::bsCone, true}),
                         [](const ::testing::TestParamInfo<JoinCase> &p) { return std::string(p.param.name); });

// ---- pyramid

TEST(Pyramid, SlicesStackToTheApex)
{
    KindChart c;
    auto *p = c.Add<TPyramidSeries>();
    for (double v : {1.0, 1.0, 2.0})
        p->AddValue(v);
    c.Draw();
    // Running totals of the values 1, 1 and 2: each slice starts where the one below ends, and the
    // last ends at the total of 4.
    const double bounds[][2] = {{0, 1}, {1, 2}, {2, 4}};
    // Half the width of the base. The size is 50 percent of the bottom axis's length, and 0.005
    // combines the division by 100 with the halving: an axis of 300 pixels gives 75, a base 150
    // wide.
    const int h = int(std::nearbyint(c.chart.BottomAxis()->IAxisSize() * 50 * 0.005));
    for (int i = 0; i < 3; ++i) {
        TPyramidSlice s;
        ASSERT_TRUE(p->SliceOf(i, s));
        EXPECT_EQ(s.Bounds.Bottom, c.Y(bounds[i][0])) << i;
        EXPECT_EQ(s.Bounds.Top, c.Y(bounds[i][1])) << i;
        // the slice's bottom is as wide as the share of the total still above it
        const double above = 1 - bounds[i][0] / 4;
        // The half width is rounded before doubling, so the expected width is even. With h = 75,
        // slice 1 has 1 - 1/4 = 0.75 of the total above it: 56.25 rounds to 56, and the width is
        // 112.
        EXPECT_EQ(s.Bounds.Right - s.Bounds.Left, 2 * int(std::nearbyint(h * above))) << i;
    }
    // The last slice reaches the full total, leaving nothing above it, so its upper edge shrinks
    // to a point in both width and depth.
    TPyramidSlice top;
    p->SliceOf(2, top);
    EXPECT_EQ(top.TopHalfWidth, 0);
    EXPECT_EQ(top.TopHalfDepth, 0);
    // a pixel inside the middle slice finds it
    TPyramidSlice mid;
    p->SliceOf(1, mid);
    EXPECT_EQ(p->PointIndexAt((mid.Bounds.Left + mid.Bounds.Right) / 2, (mid.Bounds.Top + mid.Bounds.Bottom) / 2), 1);
    EXPECT_EQ(p->PointIndexAt(0, 0), -1);
}

TEST(Pyramid, EachSeriesStandsAtItsOwnIndexAndZeroTotalDrawsNothing)
{
    KindChart c;
    // A pyramid's X is its series' index in the chart rather than a point's index, which is why
    // the second series sits at 1 although it holds a single point.
    auto *a = c.Add<TPyramidSeries>();
    auto *b = c.Add<TPyramidSeries>();
    a->AddValue(3);
    b->AddValue(5);
    EXPECT_DOUBLE_EQ(a->SmallestX(), 0);
    EXPECT_DOUBLE_EQ(b->SmallestX(), 1);
    EXPECT_DOUBLE_EQ(b->LargestY(), 5);
    c.Draw();
    TPyramidSlice s;
    ASSERT_TRUE(b->SliceOf(0, s));
    EXPECT_EQ((s.Bounds.Left + s.Bounds.Right) / 2, c.X(1));
    // With a total of zero a slice has no share to compute. SliceOf then has to return false, and
    // a hit test at the base must find no point.
    a->ClearPoints();
    a->AddValue(0);
    a->AddValue(0);
    c.Draw();
    EXPECT_FALSE(a->SliceOf(0, s));
    EXPECT_EQ(a->PointIndexAt(c.X(0), c.Y(0)), -1);
}

// ---- funnel

TEST(Funnel, QuotesSortDescendingWhateverTheOrderAdded)
{
    KindChart c;
    auto *f = c.Add<TFunnelSeries>();
    // Added out of order on purpose: the segments must end up by falling quote, with X renumbered
    // 0 to 2 and each label moved along with its quote.
    f->AddSegment(60, 30, "c");
    f->AddSegment(100, 100, "a");
    f->AddSegment(80, 64, "b");
    ASSERT_EQ(f->PointCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(f->XValueAt(i), i);
    EXPECT_DOUBLE_EQ(f->QuoteValues()->Value(0), 100);
    EXPECT_DOUBLE_EQ(f->QuoteValues()->Value(1), 80);
    EXPECT_DOUBLE_EQ(f->QuoteValues()->Value(2), 60);
    EXPECT_EQ(f->PointLabel(1), "b");
    EXPECT_DOUBLE_EQ(f->FirstQuote(), 100);
    EXPECT_DOUBLE_EQ(f->LastQuote(), 60);
    // The fall from first to last quote, shared over twice the number of segments: (100 - 60) / (2
    // * 3) = 20 / 3.
    EXPECT_DOUBLE_EQ(f->Slope(), 20.0 / 3);
    // 100 % above quota, 80 % within the default 30 %, 50 % below
    EXPECT_EQ(f->StatusColor(0), f->AboveColor());
    EXPECT_EQ(f->StatusColor(1), f->WithinColor());
    EXPECT_EQ(f->StatusColor(2), f->BelowColor());
    c.Draw();
    // Segment 0 has met its quota of 100 in full, so the filled part is the whole outline.
    EXPECT_EQ(f->FilledPolygon(0), f->Outline(0));
    // The legend lists the three quota states with their limits, not the segments, of which there
    // also happen to be three.
    EXPECT_EQ(f->LegendItemCount(), 3);
    EXPECT_EQ(f->LegendItemText(0, TeEngine::ltsPlain), "Exceeds quota");
    EXPECT_EQ(f->LegendItemText(1, TeEngine::ltsPlain), "30.00 % within quota");
    EXPECT_EQ(f->LegendItemText(2, TeEngine::ltsPlain), "30.00 % or more below quota");
    EXPECT_EQ(f->RatioText(2), "50.00 %");
    // the funnel stands in the vertical axis's place, which the chart keeps visible
    EXPECT_FALSE(c.chart.LeftAxis()->IsVisibleNow);
    EXPECT_TRUE(c.chart.LeftAxis()->Visible());
}

TEST(Funnel, FillLevelIsTheRatioOfTheSegmentsLeftEdge)
{
    KindChart c;
    auto *f = c.Add<TFunnelSeries>();
    f->AddSegment(100, 50);
    f->AddSegment(40, 10);
    c.Draw();
    // Here the slope is (100 - 40) / (2 * 2) = 15. The ratio of segment 0 is 50 / 100, so the fill
    // begins at value 50 on the left edge, half a unit left of the segment's centre at X = 0.
    const std::vector<TPoint> p = f->FilledPolygon(0);
    // F = 100, s = 15: segment 0 spans 0 to 100 at its left edge, half of it filled
    EXPECT_EQ(p.front().Y, c.Y(50));
    EXPECT_EQ(p.front().X, c.X(-0.5));
    EXPECT_EQ(f->PointIndexAt(c.X(0), c.Y(20)), 0);
}

TEST(Funnel, AllQuotesZeroDrawsWithoutDividingByZero)
{
    KindChart c;
    auto *f = c.Add<TFunnelSeries>();
    f->AddSegment(0, 5);
    f->AddSegment(0, 0);
    // A quote of 0 gives the ratio 0 even though the segment's other value is 5. The slope is 0 as
    // well, since the first and last quotes are equal.
    EXPECT_DOUBLE_EQ(f->Ratio(0), 0);
    EXPECT_DOUBLE_EQ(f->Slope(), 0);
    c.Draw();
    // The limits lie well beyond the 400 pixel chart, so they leave room for ordinary layout and
    // catch only X coordinates that have run away.
    for (int i = 0; i < 2; ++i)
        for (const TPoint &q : f->FilledPolygon(i)) {
            EXPECT_GE(q.X, -1000);
            EXPECT_LE(q.X, 1000);
        }
}

// ---- registration and streams


class SimpleKinds : public ::testing::TestWithParam<kindchecks::Entry> {};

TEST_P(SimpleKinds, RegisteredAndWrittenBackUnchanged)
{
    RegisterSimpleKindsKinds();
    const kindchecks::Entry &e = GetParam();
    kindchecks::ExpectRegistered(e);
    TChart chart(nullptr);
    TTeeClassRef cls;
    // Looks the class up by name in the list of registered kinds, as no type is known at compile
    // time here. If nothing matches, cls stays unset and the test stops before creating a series.
    for (int i = 0; i < Chart::SeriesTypesList().Count(); ++i)
        if (Chart::SeriesTypesList().GetSeriesType(i)->SeriesClass.Name() == e.cls)
            cls = Chart::SeriesTypesList().GetSeriesType(i)->SeriesClass;
    ASSERT_TRUE(cls);
    TChartSeries *s = Chart::CreateNewSeries(&chart, &chart, cls);
    ASSERT_NE(s, nullptr);
    s->FillSampleValues(5);
    // Each cast succeeds only for its own kind, so one body serves all entries. The values differ
    // from the defaults, for instance 35 rather than 50 for the hole, so that a setting lost in
    // reading changes what is written the second time.
    if (auto *d = dynamic_cast<TDonutSeries *>(s))
        d->SetDonutPercent(35);
    if (auto *b = dynamic_cast<TBezierSeries *>(s)) {
        b->SetBezierStyle(TeeBezie::bsBezier4);
        b->SetNumBezierPoints(12);
    }
    if (auto *p = dynamic_cast<TMyPointSeries *>(s))
        p->LinesPen()->SetColor(0x00FF00);
    if (auto *j = dynamic_cast<TBarJoinSeries *>(s))
        j->JoinPen()->SetWidth(3);
    if (auto *p = dynamic_cast<TPyramidSeries *>(s))
        p->SetSizePercent(70);
    if (auto *f = dynamic_cast<TFunnelSeries *>(s)) {
        f->SetDifferenceLimit(20);
        f->SetAboveColor(0x00AA00);
    }
    // Both stream forms go through the same round trip. Comparing the two written strings covers
    // whatever the chart writes without naming each property.
    for (bool asText : {false, true}) {
        const std::string written = kindchecks::Written(chart, asText);
        TChart loaded(nullptr);
        kindchecks::Read(written, loaded);
        // Stops here when the count is wrong, since the lines below index the first series.
        ASSERT_EQ(loaded.SeriesCount(), 1);
        EXPECT_EQ(loaded.SeriesAt(0)->ClassName(), e.cls);
        EXPECT_EQ(loaded.SeriesAt(0)->PointCount(), s->PointCount());
        EXPECT_EQ(kindchecks::Written(loaded, asText), written) << (asText ? "text" : "binary");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SimpleKinds,
    ::testing::Values(kindchecks::Entry{"TDonutSeries", "Donut", "Extended", "TDonutSeriesEditor", 1},
                      kindchecks::Entry{"TBezierSeries", "Bezier", "Extended", "TCustomSeriesEditor", 1},
                      kindchecks::Entry{"TMyPointSeries", "Line Point", "Other", "TLinePointEditor", 1},
                      kindchecks::Entry{"TBarJoinSeries", "Bar Join", "Other", "TBarJoinEditor", 1},
                      kindchecks::Entry{"TPyramidSeries", "Pyramid", "Extended", "TPyramidSeriesEditor", 2},
                      kindchecks::Entry{"TFunnelSeries", "Funnel", "Stats", "TFunnelSeriesEditor", 1}),
    [](const ::testing::TestParamInfo<kindchecks::Entry> &p) { return std::string(p.param.cls + 1); });

// The setter refuses 400, so the value is put into the written text instead: a chart is saved with
// a valid 40 and the text is altered before it is read.
TEST(SimpleKindsStream, ADonutHoleOutsideTheCircleIsNotRead)
{
    RegisterSimpleKindsKinds();
    TChart chart(nullptr);
    auto *d = static_cast<TDonutSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TDonutSeries>()));
    d->SetDonutPercent(40);
    std::string text = kindchecks::Written(chart, true);
    const std::size_t at = text.find("DonutPercent = 40");
    ASSERT_NE(at, std::string::npos);
    // 17 is the length of "DonutPercent = 40". Exactly that text is replaced, leaving the rest of
    // the stream as it was.
    text.replace(at, 17, "DonutPercent = 400");
    TChart loaded(nullptr);
    // Left out, and the user told why.
    TScriptedDialogs dialogs;
    // The expected message has to be scripted before Read runs, because it is shown during the
    // reading.
    dialogs.ExpectMessage("The chart was read without 1 value it could not take: Error reading Series1.DonutPercent: "
                          "Donut hole must be between 0 and 100 %, not 400");
    // An exception from reading is tolerated too. What matters is the loop below: whichever donuts
    // were loaded, none may hold more than 100.
    try {
        kindchecks::Read(text, loaded);
    } catch (const std::exception &) {
    }
    for (int i = 0; i < loaded.SeriesCount(); ++i) {
        if (auto *l = dynamic_cast<TDonutSeries *>(loaded.SeriesAt(i))) {
            EXPECT_LE(l->DonutPercent(), 100);
        }
    }
}

// ---- gallery pictures

class SimpleKindsGallery : public ::testing::TestWithParam<kindchecks::Entry> {};

TEST_P(SimpleKindsGallery, PreviewShowsTheSeries)
{
    RegisterSimpleKindsKinds();
    // Only the class name and the gallery page are taken from the entry, which is why the table
    // below leaves the editor name empty.
    kindchecks::ExpectPreviewShowsSeries(GetParam().cls, GetParam().page);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SimpleKindsGallery,
    ::testing::Values(kindchecks::Entry{"TDonutSeries", "Donut", "Extended", "", 1},
                      kindchecks::Entry{"TBezierSeries", "Bezier", "Extended", "", 1},
                      kindchecks::Entry{"TMyPointSeries", "Line Point", "Other", "", 1},
                      kindchecks::Entry{"TBarJoinSeries", "Bar Join", "Other", "", 1},
                      kindchecks::Entry{"TPyramidSeries", "Pyramid", "Extended", "", 2},
                      kindchecks::Entry{"TFunnelSeries", "Funnel", "Stats", "", 1}),
    [](const ::testing::TestParamInfo<kindchecks::Entry> &p) { return std::string(p.param.cls + 1); });
