// Line, point, area and fast line series: polylines through the axes' pixels, nulls,
// stairs, pointers, stacking and margins, checked on the recording canvas.
#include "chart/engine/TeeConst.h"
#include "platform/TypInfo.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "chart/engine/TeCanvas.h"
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

using namespace charttest;

namespace {

// Turns a pair of axis values into a canvas position by asking the chart's own bottom and left
// axes. Expected positions therefore follow whatever scale the axes hold, and the tests check how
// points are joined, not how values are scaled. The tests ask after DrawOn, so that both sides of
// a comparison use the scale the drawing used.
TPoint Pixel(TCustomChart &chart, double x, double y)
{
    return TPoint(chart.BottomAxis()->CalcXPixel(x), chart.LeftAxis()->CalcYPixel(y));
}

// A std::pair has the ordering that std::set needs for its keys, so positions can be gathered in a
// set and compared without regard to drawing order.
std::pair<int, int> XY(TPoint p) { return {p.X, p.Y}; }

} // namespace

TEST(LineSeries, PolylineFollowsTheAxisPixelsAndNullsAsTreated)
{
    // The segments are listed in drawing order, because the recorded and expected lists are
    // compared as vectors, position by position.
    struct Case {
        TTreatNullsStyle treat;
        std::vector<std::pair<int, int>> segments; // point indices joined
    };
    // points 0..3, point 1 null
    const Case cases[] = {
        {Series::tnDontPaint, {{2, 3}}},
        {Series::tnSkip, {{0, 2}, {2, 3}}},
        {Series::tnIgnore, {{0, 1}, {1, 2}, {2, 3}}},
    };
    // The null point keeps a real value, (1, 2). With tnIgnore the line must pass through that
    // position, with tnSkip it goes straight from (0, 1) to (2, 3), and with tnDontPaint both
    // segments touching it vanish and only 2-3 is left.
    const double xs[] = {0, 1, 2, 3}, ys[] = {1, 2, 3, 2};
    for (const Case &c : cases) {
        TRecordingCanvas canvas;
        TChart chart(nullptr);
        Prepare(chart, 400, 300);
        chart.Legend()->SetVisible(false);
        auto *s = chart.AddSeriesOfClass<TLineSeries>();
        s->SetSeriesColor(clRed);
        s->SetTreatNulls(c.treat);
        // A point is made null by its colour, clNone, not by its value. The others get clDefault
        // and are drawn in the series colour, which is what SegmentsIn filters on.
        for (int i = 0; i < 4; ++i)
            s->AddPointXY(xs[i], ys[i], {}, i == 1 ? clNone : clDefault);
        DrawOn(chart, canvas);
        std::vector<Segment> expected;
        for (auto [a, b] : c.segments)
            expected.emplace_back(Pixel(chart, xs[a], ys[a]), Pixel(chart, xs[b], ys[b]));
        EXPECT_EQ(SegmentsIn(canvas, clRed), expected) << int(c.treat);
    }
}

TEST(LineSeries, StairsGoAcrossFirstUnlessInverted)
{
    for (bool inverted : {false, true}) {
        TRecordingCanvas canvas;
        TChart chart(nullptr);
        Prepare(chart, 300, 200);
        chart.Legend()->SetVisible(false);
        auto *s = chart.AddSeriesOfClass<TLineSeries>();
        s->SetSeriesColor(clRed);
        s->SetStairs(true);
        s->SetInvertedStairs(inverted);
        s->AddPointXY(0, 0);
        s->AddPointXY(10, 10);
        DrawOn(chart, canvas);
        const TPoint a = Pixel(chart, 0, 0), b = Pixel(chart, 10, 10);
        // Between (0, 0) and (10, 10) the normal stair keeps the height of the first point until
        // it is above the second point's place on the axis, then rises. The inverted one rises
        // first and then goes across.
        const TPoint corner = inverted ? TPoint(a.X, b.Y) : TPoint(b.X, a.Y);
        EXPECT_EQ(SegmentsIn(canvas, clRed), (std::vector<Segment>{{a, corner}, {corner, b}})) << inverted;
    }
}

TEST(LineSeries, PointersAtEveryNonNullPointIncludingBesideAGap)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    auto *s = chart.AddSeriesOfClass<TLineSeries>();
    s->SetSeriesColor(clRed);
    s->Pointer()->SetVisible(true);
    s->Pointer()->SetStyle(Series::psCircle);
    // Point 2 is the null one, so points 1 and 3 each have a gap on one side. They must still get
    // their pointers although a line segment next to them is missing.
    const double ys[] = {1, 2, 0, 4, 3};
    for (int i = 0; i < 5; ++i)
        s->AddPointXY(i, ys[i], {}, i == 2 ? clNone : clDefault);
    DrawOn(chart, canvas);
    std::set<std::pair<int, int>> centres;
    for (const auto &r : canvas.Records())
        if (r.Op == "Ellipse" && r.BrushColor == clRed) {
            // The width is twice the default half size of 4. Being even, it lets the midpoint
            // taken below give back the exact centre without rounding.
            EXPECT_EQ(r.Args[2] - r.Args[0], 8);
            centres.insert({(r.Args[0] + r.Args[2]) / 2, (r.Args[1] + r.Args[3]) / 2});
        }
    // Index 2 is left out, so a pointer drawn at the null point would add a centre to the other
    // set and fail the comparison.
    std::set<std::pair<int, int>> expected;
    for (int i : {0, 1, 3, 4})
        expected.insert(XY(Pixel(chart, i, ys[i])));
    EXPECT_EQ(centres, expected);
}

TEST(LineSeries, SinglePointShowsItsPointerOnlyWhenVisible)
{
    for (bool visible : {false, true}) {
        TRecordingCanvas canvas;
        TChart chart(nullptr);
        Prepare(chart, 300, 200);
        chart.Legend()->SetVisible(false);
        auto *s = chart.AddSeriesOfClass<TLineSeries>();
        s->SetSeriesColor(clRed);
        s->Pointer()->SetVisible(visible);
        // One point gives no segment to draw, so the pointer is the only mark the series can
        // leave. Its default style is the rectangle, hence the count of Rectangle records.
        s->AddPointXY(5, 5);
        DrawOn(chart, canvas);
        int rects = 0;
        for (const auto &r : canvas.Records())
            rects += r.Op == "Rectangle" && r.BrushColor == clRed;
        EXPECT_EQ(rects, visible ? 1 : 0);
    }
}

TEST(LineSeries, FirstVisiblePointStartsAtThePlotEdgeOnTheInterpolatedHeight)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    auto *s = chart.AddSeriesOfClass<TLineSeries>();
    s->SetSeriesColor(clRed);
    for (int i = 0; i <= 10; ++i)
        s->AddPointXY(i, i * i);
    // The range begins between points 4 and 5, so point 4 is off the plot but still decides the
    // slope of the visible piece. On the values 16 and 25 the line is at 20.5 where x is 4.5.
    chart.BottomAxis()->SetRange(4.5, 10);
    DrawOn(chart, canvas);
    const auto segs = SegmentsIn(canvas, clRed);
    // This has to stop the test, not just report, because segs[0] is read below.
    ASSERT_FALSE(segs.empty());
    // the first segment runs from the left edge towards point 5, on the line from 4 to 5
    const TPoint p4 = Pixel(chart, 4, 16), p5 = Pixel(chart, 5, 25);
    const int edge = chart.ChartRect.Left;
    // Plain linear interpolation in pixels between points 4 and 5, at the plot's edge. The cast to
    // double keeps the division from being cut to whole pixels, and the check allows half a pixel
    // for the rounding of the drawn position.
    const double y = p4.Y + double(edge - p4.X) * (p5.Y - p4.Y) / (p5.X - p4.X);
    EXPECT_EQ(segs[0].first.X, edge);
    EXPECT_NEAR(segs[0].first.Y, y, 0.5);
    EXPECT_EQ(segs[0].second, p5);
}

// Drawn backwards (inverted horizontal axis) the line ends at the first visible
// point and still reaches the plot's edge, now the right one.
TEST(LineSeries, BackwardDrawingAlsoStartsAtThePlotEdge)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    auto *s = chart.AddSeriesOfClass<TLineSeries>();
    s->SetSeriesColor(clRed);
    for (int i = 0; i <= 10; ++i)
        s->AddPointXY(i, i * i);
    chart.BottomAxis()->SetInverted(true);
    chart.BottomAxis()->SetRange(4.5, 10);
    DrawOn(chart, canvas);
    // The rest of the test means something only if the series really is drawn from the last point
    // to the first, so this is settled before the segments are looked at.
    ASSERT_FALSE(s->DrawsForward());
    const auto segs = SegmentsIn(canvas, clRed);
    ASSERT_FALSE(segs.empty());
    const TPoint p4 = Pixel(chart, 4, 16), p5 = Pixel(chart, 5, 25);
    const int edge = chart.ChartRect.Right;
    const double y = p4.Y + double(edge - p4.X) * (p5.Y - p4.Y) / (p5.X - p4.X);
    // The cut piece is recorded from the edge to point 5, not onwards from point 5. So the edge is
    // the first end of the last segment, although the other segments run from higher to lower
    // index.
    EXPECT_EQ(segs.back().first.X, edge);
    EXPECT_NEAR(segs.back().first.Y, y, 0.5);
    EXPECT_EQ(segs.back().second, p5);
    // every segment of the visible points is there once: 10-9, ..., 6-5, then edge-5
    EXPECT_EQ(segs.size(), 6u);
}

// The shadow pass draws the line again, moved by the shadow's sizes, in the shadow
// colour and without pointers, before the line itself; cut by the plot's edge like it.
TEST(LineSeries, ShadowIsTheLineMovedByTheShadowSizes)
{
    // A colour used by nothing else that is looked at here, so the shadow's segments and the
    // line's can be told apart by pen colour alone.
    const TColor shadowColor = static_cast<TColor>(0x123456);
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    auto *s = chart.AddSeriesOfClass<TLineSeries>();
    s->SetSeriesColor(clRed);
    s->Pointer()->SetVisible(true);
    s->Shadow()->SetVisible(true);
    s->Shadow()->SetColor(shadowColor);
    s->Shadow()->SetHorizSize(3);
    s->Shadow()->SetVertSize(5);
    for (int i = 0; i <= 10; ++i)
        s->AddPointXY(i, i * i);
    chart.BottomAxis()->SetRange(4.5, 10);
    DrawOn(chart, canvas);
    const auto line = SegmentsIn(canvas, clRed);
    const auto shadow = SegmentsIn(canvas, shadowColor);
    ASSERT_EQ(shadow.size(), line.size());
    // Segment 0 is left out because it is not a plain copy moved by (3, 5). Both lines are cut at
    // the same unmoved plot edge, so its start has to be reckoned separately below.
    for (size_t i = 1; i < line.size(); ++i) {
        EXPECT_EQ(shadow[i].first, TPoint(line[i].first.X + 3, line[i].first.Y + 5)) << i;
        EXPECT_EQ(shadow[i].second, TPoint(line[i].second.X + 3, line[i].second.Y + 5)) << i;
    }
    // the first shadow segment starts at the edge on the moved line between points 4 and 5
    const TPoint p4(Pixel(chart, 4, 16).X + 3, Pixel(chart, 4, 16).Y + 5);
    const TPoint p5(Pixel(chart, 5, 25).X + 3, Pixel(chart, 5, 25).Y + 5);
    const int edge = chart.ChartRect.Left;
    EXPECT_EQ(shadow[0].first.X, edge);
    EXPECT_NEAR(shadow[0].first.Y, p4.Y + double(edge - p4.X) * (p5.Y - p4.Y) / (p5.X - p4.X), 0.5);
    EXPECT_EQ(shadow[0].second, p5);
    // no pointer in the shadow colour, and the shadow comes first
    for (const auto &rec : canvas.Records()) {
        // The pointers are visible and use the default rectangle style, so a pointer in the shadow
        // pass would show up as a Rectangle record with the shadow's brush colour.
        if (rec.Op == "Rectangle") {
            EXPECT_NE(rec.BrushColor, shadowColor);
        }
    }
    const auto &recs = canvas.Records();
    const auto firstOf = [&](TColor c) {
        // Gives the position of the first line drawn in a colour, or the end of the records if
        // there is none. The order of the two iterators is the drawing order, and a shadow that is
        // missing altogether fails the check too, since the end is not less than anything.
        return std::find_if(recs.begin(), recs.end(), [&](const auto &r) { return r.Op == "LineTo" && r.PenColor == c; });
    };
    EXPECT_LT(firstOf(shadowColor), firstOf(clRed));
}

TEST(SeriesPointer, SizesMustBePositiveAndInflateTheMargins)
{
    TLineSeries s(nullptr);
    TSeriesPointer *p = s.Pointer();
    try {
        // The setter must throw. Reaching the next statement means that it did not, and the test
        // is marked as failed there.
        p->SetHorizSize(0);
        ADD_FAILURE();
    } catch (const ChartException &e) {
        EXPECT_EQ(std::string(e.what()), TeeConst::TeeMsg_CheckPointerSize);
    }
    // The refused value must leave the old one in place, here the default of 4.
    EXPECT_EQ(p->HorizSize(), 4);
    // StoreHorizSize takes the 0 that SetHorizSize refuses. The size is put back to 4 afterwards
    // because the margins checked below depend on it.
    p->StoreHorizSize(0);
    EXPECT_EQ(p->HorizSize(), 0);
    p->StoreHorizSize(4);
    int l = 0, r = 0;
    s.HorizontalMargins(l, r);
    EXPECT_EQ(l, 0); // hidden pointer of a line series keeps nothing
    p->SetVisible(true);
    s.HorizontalMargins(l, r);
    // With a half size of 4 the margin comes to 5 on each side, one pixel more than the pointer's
    // reach from its centre.
    EXPECT_EQ(l, 5);
    EXPECT_EQ(r, 5);
}

TEST(SeriesPointer, ShapesOfEachStyleOnTheCanvas)
{
    // The expected calls follow from centre and half sizes: 50 - 4 = 46 and 40 - 3 = 37 at the
    // left and top. The rectangle goes one past the far side, to 55 and 44, as do the strokes of
    // the cross, while the ellipse and the polygons end at 54 and 43.
    struct Case {
        TSeriesPointerStyle style;
        std::vector<std::string> calls;
    };
    // centre (50, 40), half sizes 4 and 3
    const Case cases[] = {
        {Series::psRectangle, {"Rectangle(46,37,55,44)"}},
        {Series::psCircle, {"Ellipse(46,37,54,43)"}},
        {Series::psTriangle, {"Polygon(46,43,54,43,50,37)"}},
        {Series::psDownTriangle, {"Polygon(46,37,54,37,50,43)"}},
        {Series::psDiamond, {"Polygon(46,40,50,37,54,40,50,43)"}},
        {Series::psCross, {"MoveTo(50,37)", "LineTo(50,44)", "MoveTo(46,40)", "LineTo(55,40)"}},
        {Series::psNothing, {}},
    };
    for (const Case &c : cases) {
        TRecordingCanvas canvas;
        TTeeCanvas3D c3;
        c3.AttachCanvas(&canvas);
        TSeriesPointer p;
        p.PrepareCanvas(c3, clRed);
        // Drops whatever attaching and preparing the canvas recorded, so that the comparison sees
        // the calls of DrawShape alone.
        canvas.Clear();
        p.DrawShape(c3, false, 50, 40, 4, 3, clRed, c.style);
        EXPECT_EQ(canvas.Calls(), c.calls) << int(c.style);
    }
}

TEST(SeriesPointer, DefaultBrushTakesThePointColour)
{
    TRecordingCanvas canvas;
    TTeeCanvas3D c3;
    c3.AttachCanvas(&canvas);
    TSeriesPointer p;
    p.PrepareCanvas(c3, clLime);
    p.DrawShape(c3, false, 10, 10, 2, 2, clLime, Series::psRectangle);
    ASSERT_FALSE(canvas.Records().empty());
    EXPECT_EQ(canvas.Records().back().BrushColor, clLime);
    // Once the brush has a colour of its own it wins over the point colour, though clLime is
    // passed to both calls again. PrepareCanvas is repeated because it carries the pointer's brush
    // over to the canvas before the shape is drawn.
    p.Brush()->SetColor(clBlue);
    p.PrepareCanvas(c3, clLime);
    p.DrawShape(c3, false, 10, 10, 2, 2, clLime, Series::psRectangle);
    EXPECT_EQ(canvas.Records().back().BrushColor, clBlue);
}

// The pixels of a pointer drawn with a turned gradient (and a turned sub-gradient) inside a
// pen of the width given, as the editor's style list draws it.
std::vector<std::uint8_t> PointerPicture(int PenWidth, bool WithGradient, TSeriesPointerStyle Style)
{
    constexpr int side = 40;
    // The 24 bit format makes a row 3 * side bytes long, which the copying at the end relies on.
    TBitmap picture(side, side, Graphics::pf24bit);
    TTeeCanvas3D c3;
    c3.AttachCanvas(&picture.Canvas());
    // The whole picture is painted white first, so pixels outside the pointer are equal in any two
    // pictures and a difference can come only from the pointer.
    c3.Brush().SetColor(clWhite);
    c3.FillRect(TRect(0, 0, side, side));
    TSeriesPointer p;
    p.Pen()->SetWidth(PenWidth);
    p.Pen()->SetColor(clNavy);
    p.Gradient()->SetVisible(WithGradient);
    p.Gradient()->SetAngle(30);
    p.Gradient()->SetStartColor(clYellow);
    p.Gradient()->SubGradient()->SetVisible(true);
    p.Gradient()->SubGradient()->SetAngle(75);
    p.PrepareCanvas(c3, clRed);
    // A half size of 4 around (20, 20) makes a figure from 16 to 24, nine pixels across. The table
    // of pen widths in the test below is chosen around this size.
    p.DrawShape(c3, false, 20, 20, 4, 4, clRed, Style);
    std::vector<std::uint8_t> out;
    // Rows are fetched one by one through ScanLine, so the result does not depend on how the
    // bitmap orders or pads them in memory.
    for (int y = 0; y < side; ++y)
        out.insert(out.end(), picture.ScanLine(y), picture.ScanLine(y) + 3 * side);
    return out;
}

TEST(SeriesPointer, AGradientIsDrawnOnlyInsideTheOutlineWhateverThePenWidth)
{
    struct Case {
        int penWidth;
        // what the pointer looks like instead: a pen that covers the figure hides the
        // gradient; one below zero is drawn as a pen of no width
        int likeWidth;
        bool likeWithGradient;
    };
    // Each row says that two settings must give the same pixels. Width 9 matches the nine pixels
    // of the figure, so the pen alone covers it. The first and last rows are the ends of the int
    // range, where careless sums on the width would overflow.
    const Case cases[] = {
        {2147483647, 2147483647, false},
        {1000000, 1000000, false},
        {9, 9, false},
        {-1, 0, true},
        {-2147483648, 0, true},
    };
    // The pictures are compared inside EXPECT_TRUE, so a failure prints the width and style and
    // not thousands of bytes.
    for (const TSeriesPointerStyle style : {Series::psRectangle, Series::psCircle, Series::psTriangle})
        for (const Case &c : cases)
            EXPECT_TRUE(PointerPicture(c.penWidth, true, style) == PointerPicture(c.likeWidth, c.likeWithGradient, style))
                << "pen width " << c.penWidth << ", style " << int(style);
    // The gradient shows inside a pen narrower than the figure.
    EXPECT_FALSE(PointerPicture(2, true, Series::psRectangle) == PointerPicture(2, false, Series::psRectangle));
}

TEST(AreaSeries, StackedExtremesAreColumnSums)
{
    TChart chart(nullptr);
    auto *a = chart.AddSeriesOfClass<TAreaSeries>();
    auto *b = chart.AddSeriesOfClass<TAreaSeries>();
    // The column sums are 4, 6 and 8, so the largest total, 8, is at point 2, whereas the largest
    // single value of the first series, 5, is at point 1. A maximum built from the wrong column
    // would show.
    const double av[] = {1, 5, 2}, bv[] = {3, 1, 6};
    for (int i = 0; i < 3; ++i) {
        a->AddPointXY(i, av[i]);
        b->AddPointXY(i, bv[i]);
    }
    // Set on one series only; the other must take it over, as the next check shows. The upper
    // series then reports the sums, while the lower one still reports its own values.
    a->SetMultiArea(Series::maStacked);
    EXPECT_EQ(b->MultiArea(), Series::maStacked);
    double largest = 0;
    for (int i = 0; i < 3; ++i)
        largest = std::max(largest, av[i] + bv[i]);
    EXPECT_EQ(b->LargestY(), largest);
    EXPECT_EQ(a->LargestY(), 5);
    a->SetMultiArea(Series::maStacked100);
    EXPECT_EQ(b->LargestY(), 100);
    EXPECT_EQ(b->SmallestY(), 0);
}

TEST(CustomSeries, StackedGoesToTheSameClassAndItsAncestors)
{
    TChart chart(nullptr);
    auto *l1 = chart.AddSeriesOfClass<TLineSeries>();
    auto *l2 = chart.AddSeriesOfClass<TLineSeries>();
    auto *h = chart.AddSeriesOfClass<THorizLineSeries>();
    auto *area = chart.AddSeriesOfClass<TAreaSeries>();
    // The setting reaches the other TLineSeries but not the THorizLineSeries, which is a
    // descendant. Set on the descendant further down, it goes the other way, to both line series.
    // The area series is untouched in both cases.
    l1->SetStacked(Series::cssStack);
    EXPECT_EQ(l2->Stacked(), Series::cssStack);
    EXPECT_EQ(h->Stacked(), Series::cssNone);
    EXPECT_EQ(area->Stacked(), Series::cssNone);
    h->SetStacked(Series::cssOverlap);
    EXPECT_EQ(l1->Stacked(), Series::cssOverlap);
    EXPECT_EQ(l2->Stacked(), Series::cssOverlap);
    EXPECT_EQ(area->Stacked(), Series::cssNone);
}

TEST(AreaSeries, AHundredPercentStackWithZeroTotalIsNotDrawn)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    auto *a = chart.AddSeriesOfClass<TAreaSeries>();
    auto *b = chart.AddSeriesOfClass<TAreaSeries>();
    a->SetSeriesColor(clRed);
    b->SetSeriesColor(clBlue);
    // Both values at point 1 are 0, so there is no total to take a percentage of. That spoils the
    // segments 0-1 and 1-2. Only 2-3 is left, where the first series has 2 of 4 and 3 of 4, that
    // is 50 and 75 percent.
    const double av[] = {1, 0, 2, 3}, bv[] = {1, 0, 2, 1};
    for (int i = 0; i < 4; ++i) {
        a->AddPointXY(i, av[i]);
        b->AddPointXY(i, bv[i]);
    }
    a->SetMultiArea(Series::maStacked100);
    DrawOn(chart, canvas);
    int red = 0;
    for (const auto &r : canvas.Records())
        red += r.Op == "Polygon" && r.BrushColor == clRed;
    EXPECT_EQ(red, 1); // only the segment from point 2 to point 3
}

TEST(AreaSeries, AreaReachesDownToTheAxis)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    auto *a = chart.AddSeriesOfClass<TAreaSeries>();
    a->SetSeriesColor(clRed);
    a->AddPointXY(0, 2);
    a->AddPointXY(4, 6);
    DrawOn(chart, canvas);
    // The lower end of the left axis in pixels, where the area has to be closed.
    const int bottom = chart.LeftAxis()->IEndPos();
    const TPoint p0 = Pixel(chart, 0, 2), p1 = Pixel(chart, 4, 6);
    std::vector<std::string> polys;
    for (const auto &r : canvas.Records())
        if (r.Op == "Polygon" && r.BrushColor == clRed)
            polys.push_back(r.Call());
    char expected[200];
    // The corners run from the axis up to the first point, along to the second and back down to
    // the axis. Comparing the whole list also proves that there is just one such polygon.
    std::snprintf(expected, sizeof expected, "Polygon(%d,%d,%d,%d,%d,%d,%d,%d)", p0.X, bottom, p0.X, p0.Y, p1.X, p1.Y,
                  p1.X, bottom);
    EXPECT_EQ(polys, std::vector<std::string>{expected});
}

TEST(FastLineSeries, NullsSkippedColumnsAndStairs)
{
    // Counts for five points: joined throughout they need 4 lines. With point 2 null and not
    // painted, 0-1 and 3-4 remain, which is 2. With points 1 and 2 dropped for sharing a column,
    // 0-3 and 3-4 remain, again 2.
    struct Case {
        TTreatNullsStyle treat;
        bool drawAll;
        int lineTos;
    };
    const Case cases[] = {
        {Series::tnIgnore, true, 4},    // the null point is joined like any other
        {Series::tnDontPaint, true, 2}, // breaks before and after it
        {Series::tnIgnore, false, 2},   // points 1 and 2 share the column of point 0 ... see set-up
    };
    for (const Case &c : cases) {
        TRecordingCanvas canvas;
        TChart chart(nullptr);
        Prepare(chart, 400, 300);
        chart.Legend()->SetVisible(false);
        auto *s = chart.AddSeriesOfClass<TFastLineSeries>();
        s->SetSeriesColor(clRed);
        s->SetTreatNulls(c.treat);
        s->SetDrawAllPoints(c.drawAll);
        if (!c.drawAll) {
            // five points, three of them in the first pixel column
            s->AddPointXY(0, 0);
            // On a chart 400 pixels wide showing 0 to 10, a step of 0.0002 is less than a
            // hundredth of a pixel, so these points fall in the column of the first one.
            s->AddPointXY(0.0001, 5);
            s->AddPointXY(0.0002, 2);
            s->AddPointXY(5, 3);
            s->AddPointXY(10, 1);
        } else
            for (int i = 0; i < 5; ++i)
                s->AddPointXY(i, i % 2, {}, i == 2 ? clNone : clDefault);
        DrawOn(chart, canvas);
        EXPECT_EQ(int(OpsWithPen(canvas, "LineTo", clRed).size()), c.lineTos) << int(c.treat) << c.drawAll;
    }
}

TEST(FastLineSeries, WithoutAutoRepaintANewPointStillReachesItsListenersAndIsDrawn)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    auto *s = chart.AddSeriesOfClass<TFastLineSeries>();
    s->SetSeriesColor(clRed);
    s->AddPointXY(0, 0);
    s->AddPointXY(10, 10);
    // Fixed ranges that already hold the later point (15, 5), so adding it cannot change the scale
    // and its line fits the picture already drawn.
    chart.LeftAxis()->SetRange(0, 20);
    chart.BottomAxis()->SetRange(0, 20);
    DrawOn(chart, canvas);
    s->SetAutoRepaint(false);
    // Starts at -1, which is no point index, so a listener that is not called cannot pass for one
    // that was.
    int added = -1;
    s->OnAfterAdd = [&](TChartSeries *, int i) { added = i; };
    const int repaints = chart.RepaintRequests;
    // Emptied after the full drawing, so the one LineTo found below must come from adding the
    // point itself.
    canvas.Clear();
    s->AddPointXY(15, 5);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(chart.RepaintRequests, repaints);
    const auto lines = OpsWithPen(canvas, "LineTo", clRed);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(TPoint(lines[0].Args[0], lines[0].Args[1]), Pixel(chart, 15, 5));
}

TEST(SeriesRegistry, BasicKindsOnTheStandardPage)
{
    // Has to come before the search, which looks the kinds up in the shared list of series types.
    Series::RegisterBasicSeries();
    const std::pair<const char *, const std::string *> expected[] = {
        {"TLineSeries", &TeeConst::TeeMsg_GalleryLine},   {"TAreaSeries", &TeeConst::TeeMsg_GalleryArea},
        {"TPointSeries", &TeeConst::TeeMsg_GalleryPoint}, {"TFastLineSeries", &TeeConst::TeeMsg_GalleryFastLine},
        {"THorizLineSeries", &TeeConst::TeeMsg_HorizLine}, {"THorizAreaSeries", &TeeConst::TeeMsg_HorizArea}};
    for (const auto &[name, description] : expected) {
        const TTeeSeriesType *t = nullptr;
        for (int i = 0; i < Chart::SeriesTypesList().Count(); ++i)
            if (Chart::SeriesTypesList().GetSeriesType(i)->SeriesClass.Name() == name)
                t = Chart::SeriesTypesList().GetSeriesType(i);
        ASSERT_NE(t, nullptr) << name;
        // This compares addresses, so the registry must refer to the very string object in
        // TeeConst, not to one with equal text. The gallery page below is compared by its text.
        EXPECT_EQ(t->Description, description);
        EXPECT_EQ(*t->GalleryPage, TeeConst::TeeMsg_GalleryStandard);
    }
}

TEST(SeriesProperties, PublishedByName)
{
    TLineSeries line(nullptr);
    // Properties are reached by their published names and enum values by their spelling, so
    // renaming either in the series breaks this test. A bool such as Stairs is set through its
    // ordinal, 1 for true.
    TypInfo::SetEnumProp(&line, "TreatNulls", "tnSkip");
    EXPECT_EQ(line.TreatNulls(), Series::tnSkip);
    TypInfo::SetOrdProp(&line, "Stairs", 1);
    EXPECT_TRUE(line.Stairs());
    EXPECT_EQ(TypInfo::GetObjectProp(&line, "Pointer"), line.Pointer());
    EXPECT_EQ(TypInfo::GetEnumProp(line.Pointer(), "Style"), "psRectangle");
    TAreaSeries area(nullptr);
    EXPECT_EQ(TypInfo::GetEnumProp(&area, "MultiArea"), "maNone");
    TFastLineSeries fast(nullptr);
    EXPECT_EQ(TypInfo::GetEnumProp(&fast, "TreatNulls"), "tnIgnore");
    EXPECT_EQ(line.EditorClassName(), "TCustomSeriesEditor");
    EXPECT_EQ(TPointSeries(nullptr).EditorClassName(), "TSeriesPointerEditor");
    EXPECT_EQ(area.EditorClassName(), "TAreaSeriesEditor");
    EXPECT_EQ(fast.EditorClassName(), "TFastLineSeriesEditor");
}

TEST(LineSeries, ClicksOnPointersSegmentsAndNothing)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    auto *s = chart.AddSeriesOfClass<TLineSeries>();
    s->AddPointXY(0, 0);
    s->AddPointXY(10, 10);
    s->AddPointXY(20, 0);
    DrawOn(chart, canvas);
    // The points form a peak, so the place at the height of point 0 straight below point 1 lies on
    // neither segment and must miss.
    const TPoint p0 = Pixel(chart, 0, 0), p1 = Pixel(chart, 10, 10), p2 = Pixel(chart, 20, 0);
    EXPECT_EQ(s->PointIndexAt(p1.X, p1.Y), 1);
    // the middle of a segment counts as its first point
    EXPECT_EQ(s->PointIndexAt((p1.X + p2.X) / 2, (p1.Y + p2.Y) / 2), 1);
    EXPECT_EQ(s->PointIndexAt((p0.X + p1.X) / 2, (p0.Y + p1.Y) / 2), 0);
    EXPECT_EQ(s->PointIndexAt(p1.X, p0.Y), -1);
    // With the line no longer clickable, and the pointer still hidden, the middle of a segment is
    // a miss. From here on a hit can come only from a pointer.
    s->SetClickableLine(false);
    EXPECT_EQ(s->PointIndexAt((p1.X + p2.X) / 2, (p1.Y + p2.Y) / 2), -1);
    // a pointer hit fires OnClickPointer, within the half sizes
    s->Pointer()->SetVisible(true);
    int clicked = -1;
    s->OnClickPointer = [&](TCustomSeries *, int i, int, int) { clicked = i; };
    EXPECT_TRUE(s->HasClickEvents());
    // An offset of 3 is inside the half size of 4. An offset of 4 to the left, checked last, is
    // already outside.
    EXPECT_EQ(s->PointIndexAt(p2.X - 3, p2.Y + 3), 2);
    EXPECT_EQ(clicked, 2);
    EXPECT_EQ(s->PointIndexAt(p2.X - 4, p2.Y), -1);
}

TEST(HorizLineSeries, JoinsPointsUpTheVerticalAxis)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    auto *s = chart.AddSeriesOfClass<THorizLineSeries>();
    s->SetSeriesColor(clRed);
    // For this kind the vertical values give the order of the points, so the line climbs through
    // 0, 1 and 2 while the horizontal values 1, 3 and 5 are the data.
    EXPECT_FALSE(s->YMandatory());
    s->AddPointXY(1, 0);
    s->AddPointXY(3, 1);
    s->AddPointXY(5, 2);
    DrawOn(chart, canvas);
    EXPECT_EQ(SegmentsIn(canvas, clRed),
              (std::vector<Segment>{{Pixel(chart, 1, 0), Pixel(chart, 3, 1)}, {Pixel(chart, 3, 1), Pixel(chart, 5, 2)}}));
}

TEST(PointSeries, PointersOnlyAndItsLegendSymbolIsThePointer)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    // The legend is left on here, unlike in the other drawing tests, because its symbol is part of
    // what is counted.
    auto *a = chart.AddSeriesOfClass<TPointSeries>();
    auto *b = chart.AddSeriesOfClass<TPointSeries>();
    a->SetSeriesColor(clRed);
    b->SetSeriesColor(clBlue);
    a->AddPointXY(0, 0);
    a->AddPointXY(1, 1);
    b->AddPointXY(0, 1);
    DrawOn(chart, canvas);
    EXPECT_TRUE(OpsWithPen(canvas, "LineTo", clRed).empty());
    int redSquares = 0;
    for (const auto &r : canvas.Records())
        redSquares += r.Op == "Rectangle" && r.BrushColor == clRed;
    // two points and the legend symbol
    EXPECT_EQ(redSquares, 3);
}

namespace {
// Gathers the names in the order the series reports them. A name's position in this list is the
// number that ApplyGalleryStyle takes for it, so the order matters as much as the names.
std::vector<std::string> GalleryOf(TChartSeries &s)
{
    std::vector<std::string> r;
    s.ListGalleryStyles([&](const std::string &n) { r.push_back(n); });
    return r;
}
} // namespace

TEST(SeriesGallery, EachKindListsItsSubStylesAfterNormal)
{
    TLineSeries line(nullptr);
    TPointSeries point(nullptr);
    TAreaSeries area(nullptr);
    TFastLineSeries fast(nullptr);
    EXPECT_EQ(GalleryOf(line), (std::vector<std::string>{"Normal", "Stairs", "Points", "Height", "Hollow", "Colors",
                                                         "Marks", "No Border", "Outline"}));
    EXPECT_EQ(GalleryOf(point),
              (std::vector<std::string>{"Normal", "Colors", "Marks", "Hollow", "No Border", "Gradient", "Point 2D",
                                        "Triangle", "Star", "Circle", "Down Tri.", "Cross", "Diamond", "Hexagon"}));
    EXPECT_EQ(GalleryOf(area), (std::vector<std::string>{"Normal", "Stairs", "Marks", "Colors", "Hollow", "No Lines",
                                                         "Stack", "Stack 100%", "Points", "Gradient"}));
    EXPECT_EQ(GalleryOf(fast), (std::vector<std::string>{"Normal", "Marks", "Dotted", "Stairs"}));
    // A series that adds nothing to the base class, to show that "Normal" comes from the base.
    struct Plain : TChartSeries {
        Plain() : TChartSeries(nullptr) {}
    };
    Plain plain;
    EXPECT_EQ(GalleryOf(plain), (std::vector<std::string>{"Normal"}));
}

TEST(SeriesGallery, ApplyingASubStyleSetsWhatItNames)
{
    // each case starts from a fresh series; the check reads the property the name stands for
    struct LineCase {
        // The position of the sub-style in the gallery list, counted from "Normal" as 0: 1 is
        // "Stairs", 8 is "Outline".
        int style;
        std::function<bool(TLineSeries &)> holds;
    };
    const std::vector<LineCase> lines = {
        {1, [](TLineSeries &s) { return s.Stairs(); }},
        {2, [](TLineSeries &s) { return s.Pointer()->Visible(); }},
        {3, [](TLineSeries &s) { return s.LineHeight() == 5; }},
        {4, [](TLineSeries &s) { return s.LineBrush() == Graphics::bsClear; }},
        {5, [](TLineSeries &s) { return s.ColorEachPoint(); }},
        {6, [](TLineSeries &s) { return s.Marks.Visible(); }},
        {7, [](TLineSeries &s) { return !s.Pen.Visible(); }},
        {8, [](TLineSeries &s) { return s.OutLine()->Visible(); }},
    };
    for (const LineCase &c : lines) {
        TLineSeries s(nullptr);
        // The property must not hold before the style is applied, otherwise the check after it
        // would prove nothing.
        EXPECT_FALSE(c.holds(s)) << c.style;
        s.ApplyGalleryStyle(c.style);
        EXPECT_TRUE(c.holds(s)) << c.style;
    }
    {
        TPointSeries s(nullptr);
        // Position 9 is "Circle", which also enlarges the pointer from 4 to 8. The later styles,
        // "Hexagon", "Point 2D" and "Hollow", are applied to the same series one after another, so
        // each check reads only the property its own style sets.
        s.ApplyGalleryStyle(9);
        EXPECT_EQ(s.Pointer()->Style(), Series::psCircle);
        EXPECT_EQ(s.Pointer()->HorizSize(), 8);
        EXPECT_EQ(s.Pointer()->VertSize(), 8);
        s.ApplyGalleryStyle(13);
        EXPECT_EQ(s.Pointer()->Style(), Series::psHexagon);
        s.ApplyGalleryStyle(6);
        EXPECT_FALSE(s.Pointer()->Draw3D());
        s.ApplyGalleryStyle(3);
        EXPECT_EQ(s.Pointer()->Brush()->Style(), Graphics::bsClear);
    }
    {
        TAreaSeries s(nullptr);
        // 7 is "Stack 100%", 5 is "No Lines" and 9 is "Gradient" in the area's list.
        s.ApplyGalleryStyle(7);
        EXPECT_EQ(s.MultiArea(), Series::maStacked100);
        s.ApplyGalleryStyle(5);
        EXPECT_FALSE(s.AreaLinesPen()->Visible());
        s.ApplyGalleryStyle(9);
        EXPECT_TRUE(s.Gradient()->Visible());
    }
    {
        TFastLineSeries s(nullptr);
        s.ApplyGalleryStyle(2);
        EXPECT_TRUE(s.LinePen()->SmallDots());
        s.ApplyGalleryStyle(3);
        EXPECT_TRUE(s.Stairs());
    }
}
