// Error whiskers (alone and on bars) and high-low bands: where the whiskers end and
// how wide their caps are, the axis extremes, the band's fills, lines and breaks, hit
// tests, the gallery and stored charts.
#include "chart/series/ErrorBar.h"

#include "chart/editor/TeeStore.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "chart/series/tests/KindChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using charttest::DrawOn;
using charttest::Prepare;

namespace {

using Rec = TRecordingCanvas::TRecord;

// One recorded line in canvas pixels, kept in drawing order: X0, Y0 is where the stroke began and
// X1, Y1 where it ended. The tests tell a stem from its cap, or a first segment from a second, by
// position in the list.
struct Segment {
    int X0, Y0, X1, Y1;
};

// The lines drawn in a pen colour, from where the pen stood to where it went.
std::vector<Segment> LinesIn(const TRecordingCanvas &canvas, TColor pen)
{
    std::vector<Segment> r;
    // The pen position is carried through the whole recording. A LineTo in another colour adds no
    // segment but still moves x and y, otherwise the next line in the wanted colour would start at
    // a stale point.
    int x = 0, y = 0;
    for (const Rec &rec : canvas.Records()) {
        if (rec.Op == "MoveTo") {
            x = rec.Args[0];
            y = rec.Args[1];
        } else if (rec.Op == "LineTo") {
            if (rec.PenColor == pen)
                r.push_back({x, y, rec.Args[0], rec.Args[1]});
            // A LineTo leaves the pen at its end, so two in a row give two joined segments: MoveTo
            // 0,0, LineTo 5,5, LineTo 9,5 yields 0,0 to 5,5 and 5,5 to 9,5.
            x = rec.Args[0];
            y = rec.Args[1];
        }
    }
    return r;
}

// Picks the records of one operation by exact name, in drawing order. The band tests count
// "Polygon" records to learn how many fills were painted.
std::vector<Rec> Ops(const TRecordingCanvas &canvas, const std::string &op)
{
    std::vector<Rec> r;
    for (const Rec &rec : canvas.Records())
        if (rec.Op == op)
            r.push_back(rec);
    return r;
}

// A colour for the whiskers alone, so that LinesIn can separate them from the axes, grid and bar
// outlines on the same canvas.
constexpr TColor whiskerColour = 0x0000C0;

// A 400 by 300 chart with one error series of kind S, drawn onto a recording canvas. The legend is
// hidden because its symbol is made of whisker lines too and would add to the segments the tests
// count.
template <typename S>
struct ErrorChart {
    TChart chart{nullptr};
    TRecordingCanvas canvas;
    S *s;
    ErrorChart()
    {
        TeeStore::RegisterChartClasses();
        ErrorBar::Register();
        Prepare(chart, 400, 300);
        chart.Legend()->SetVisible(false);
        s = chart.AddSeriesOfClass<S>();
        // whiskers alone take the point's colour, on bars the pen's own
        s->SetSeriesColor(whiskerColour);
        // Needed for the series with bars, where setting the series colour leaves the error pen as
        // it was. Without this line Whiskers would find nothing there.
        s->ErrorPen()->SetColor(whiskerColour);
        // A fixed scale keeps the axis from fitting itself to the data, so values from -10 to 10
        // have a place on it, whatever points a test adds.
        chart.LeftAxis()->SetRange(-10, 10);
    }
    // Can be called again after a setting changes. The tests that do so count on the recording
    // holding the latest drawing only.
    void Draw() { DrawOn(chart, canvas); }
    // The pixel of a value on the left axis. The tests call it after Draw, so it answers with the
    // scale the chart was drawn with.
    int Y(double v) const { return chart.LeftAxis()->CalcYPixel(v); }
    std::vector<Segment> Whiskers() const { return LinesIn(canvas, whiskerColour); }
};

} // namespace

// ---- whiskers

TEST(ErrorSeries, WhiskersEndAtTheValuePlusAndMinusTheError)
{
    // A value of 2 with an error of 3 must reach up to 5 and down to -1. The stem starts exactly
    // at the value, its far end may be a pixel off, and the cap has to lie exactly at the height
    // where the stem stopped.
    ErrorChart<TErrorSeries> c;
    c.s->AddErrorBar(1, 2, 3);
    c.Draw();
    const std::vector<Segment> w = c.Whiskers();
    // top stem, top cap, bottom stem, bottom cap
    ASSERT_EQ(w.size(), 4u);
    const int x = c.s->WhiskerOrigin(0).X;
    EXPECT_EQ(w[0].Y0, c.Y(2));
    EXPECT_NEAR(w[0].Y1, c.Y(5), 1);
    EXPECT_EQ(w[0].X0, x);
    EXPECT_EQ(w[1].Y0, w[0].Y1);
    EXPECT_EQ(w[1].Y1, w[0].Y1);
    EXPECT_NEAR(w[2].Y1, c.Y(-1), 1);
    EXPECT_EQ(w[3].Y0, w[2].Y1);
    // the whisker's origin is the middle of the bar the series would draw
    const TRect bar = TeCanvas::NormalizeRect(c.s->CalcBarBounds(0));
    EXPECT_EQ(x, (bar.Left + bar.Right) / 2);
}

namespace {

// One way of giving the cap width. The expected width is a function of the bar width, because that
// is only known in pixels once the chart has been laid out.
struct CapCase {
    const char *name;
    int width;
    ErrorBar::TErrorWidthUnits units;
    // expected cap width from the bar width
    int (*expected)(int bar);
};

} // namespace

class ErrorCaps : public ::testing::TestWithParam<CapCase> {};

TEST_P(ErrorCaps, CapWidthFollowsTheUnits)
{
    ErrorChart<TErrorSeries> c;
    // With the top whisker alone each point gives two lines, a stem and a cap. Two points make
    // four, and lines[1] is the cap of the first point.
    c.s->SetErrorStyle(ErrorBar::essTop);
    c.s->SetErrorWidth(GetParam().width);
    c.s->SetErrorWidthUnits(GetParam().units);
    c.s->AddErrorBar(1, 2, 3);
    c.s->AddErrorBar(2, 4, 3);
    c.Draw();
    const TRect bar = TeCanvas::NormalizeRect(c.s->CalcBarBounds(0));
    const int w = GetParam().expected(bar.Right - bar.Left);
    EXPECT_EQ(c.s->CapWidth(0), w);
    const std::vector<Segment> lines = c.Whiskers();
    ASSERT_EQ(lines.size(), 4u);
    const int x = c.s->WhiskerOrigin(0).X;
    // The halves are integer divisions, so an odd width loses a pixel: a width of 7 gives 7 / 2 =
    // 3 and a cap from x - 3 to x + 3.
    EXPECT_EQ(lines[1].X0, x - w / 2);
    EXPECT_EQ(lines[1].X1, x + w / 2);
}

// A width of 0 stands for the full width of the bar, not for a missing cap. 50 percent of a bar 40
// pixels wide gives 20, and a width in pixels ignores the bar altogether.
INSTANTIATE_TEST_SUITE_P(
    Units, ErrorCaps,
    ::testing::Values(CapCase{"ZeroIsTheBarWidth", 0, ErrorBar::ewuPercent, [](int bar) { return bar; }},
                      CapCase{"HalfTheBar", 50, ErrorBar::ewuPercent, [](int bar) { return TeCanvas::Round(bar * 0.5); }},
                      CapCase{"SevenPixels", 7, ErrorBar::ewuPixels, [](int) { return 7; }}),
    [](const auto &p) { return std::string(p.param.name); });

// A bar below the origin carries its whisker towards the origin; whiskers alone keep
// pointing up, away from the value.
TEST(ErrorSeries, NegativeValuesAgainstTheOrigin)
{
    // The bar at -5 with an error of 2 has its whisker end at -3. At -1 the same error would reach
    // 1, beyond the origin, so that whisker is expected to shrink to nothing while its stem and
    // cap are still drawn, which keeps the count at four.
    ErrorChart<TErrorBarSeries> bars;
    bars.s->AddErrorBar(1, -5, 2);
    bars.s->AddErrorBar(2, -1, 2);
    bars.Draw();
    std::vector<Segment> w = bars.Whiskers();
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0].Y0, bars.Y(-5));
    EXPECT_NEAR(w[0].Y1, bars.Y(-3), 1);
    // length 0: stem and cap both at the value
    EXPECT_EQ(w[2].Y0, bars.Y(-1));
    EXPECT_EQ(w[2].Y1, bars.Y(-1));
    EXPECT_EQ(w[3].Y0, bars.Y(-1));

    // Without bars there is no origin to point at: the whisker of -5 with an error of 2 ends at
    // -7. Only one side is drawn, hence two lines.
    ErrorChart<TErrorSeries> alone;
    alone.s->SetErrorStyle(ErrorBar::essTop);
    alone.s->AddErrorBar(1, -5, 2);
    alone.Draw();
    w = alone.Whiskers();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_NEAR(w[0].Y1, alone.Y(-7), 1);
}

// An error of 0 draws no lines at all, not even a cap, so the four lines belong to the second
// point. Hiding the pen removes those as well on the next drawing.
TEST(ErrorSeries, NoWhiskerForAZeroErrorOrAHiddenPen)
{
    ErrorChart<TErrorSeries> c;
    c.s->AddErrorBar(1, 2, 0);
    c.s->AddErrorBar(2, 3, 1);
    c.Draw();
    EXPECT_EQ(c.Whiskers().size(), 4u) << "only the second point has whiskers";
    c.s->ErrorPen()->SetVisible(false);
    c.Draw();
    EXPECT_TRUE(c.Whiskers().empty());
}

// Sideways errors are measured in units of the bottom axis. The left stem and cap come first, then
// the right ones, so w[0] and w[2] are the stems.
TEST(ErrorSeries, SidewaysWhiskersUseTheHorizontalScale)
{
    ErrorChart<TErrorSeries> c;
    c.s->SetErrorStyle(ErrorBar::essLeftRight);
    c.chart.BottomAxis()->SetRange(0, 10);
    c.s->AddErrorBar(5, 2, 1);
    c.Draw();
    const std::vector<Segment> w = c.Whiskers();
    ASSERT_EQ(w.size(), 4u);
    const TPoint o = c.s->WhiskerOrigin(0);
    // The length of an error of 1 in pixels, taken as the distance between two axis positions. It
    // is then laid off from the whisker's origin, wherever that stands for the point.
    const int span = c.chart.BottomAxis()->CalcXPixel(6) - c.chart.BottomAxis()->CalcXPixel(5);
    EXPECT_EQ(w[0].Y0, o.Y);
    EXPECT_NEAR(w[0].X1, o.X - span, 1);
    EXPECT_NEAR(w[2].X1, o.X + span, 1);
    EXPECT_EQ(w[1].X0, w[1].X1) << "a sideways whisker's cap is vertical";
}

// Without bars the pen colour and the series colour follow each other in both directions; with
// bars each keeps its own. The same red pen goes to both series, and the second still gets red
// after the first turned green, so SetErrorPen has to copy the pen's settings rather than keep the
// caller's object.
TEST(ErrorSeries, ErrorPenColoursTheSeriesOnlyWithoutBars)
{
    TErrorSeries alone(nullptr);
    TChartPen red;
    red.SetColor(clRed);
    alone.SetErrorPen(&red);
    EXPECT_EQ(alone.SeriesColor(), clRed);
    alone.SetSeriesColor(clGreen);
    EXPECT_EQ(alone.ErrorPen()->Color(), clGreen);
    TErrorBarSeries bars(nullptr);
    bars.SetSeriesColor(clBlue);
    bars.SetErrorPen(&red);
    EXPECT_EQ(bars.SeriesColor(), clBlue);
    bars.SetSeriesColor(clYellow);
    EXPECT_EQ(bars.ErrorPen()->Color(), clRed);
    EXPECT_EQ(bars.ErrorStyle(), ErrorBar::essTop);
    EXPECT_TRUE(bars.WithBars());
    EXPECT_FALSE(alone.Marks.Visible());
}

// An empty series reports 0 for both extremes. Without bars 5 + 2 gives the largest value 7 and -3
// - 4 the smallest -7. With bars at 5 and 3 the smallest is the origin, 0, and not 3 - 1 = 2.
TEST(ErrorSeries, ExtremesIncludeTheErrors)
{
    TErrorSeries alone(nullptr);
    EXPECT_EQ(alone.LargestY(), 0);
    EXPECT_EQ(alone.SmallestY(), 0);
    alone.AddErrorBar(0, 5, 2);
    alone.AddErrorBar(1, -3, 4);
    EXPECT_EQ(alone.LargestY(), 7);
    EXPECT_EQ(alone.SmallestY(), -7);
    // with bars the origin counts, and a negative value's error goes further down
    TErrorBarSeries bars(nullptr);
    bars.AddErrorBar(0, 5, 2);
    bars.AddErrorBar(1, 3, 1);
    EXPECT_EQ(bars.LargestY(), 7);
    EXPECT_EQ(bars.SmallestY(), 0);
    bars.AddErrorBar(2, -2, 1);
    EXPECT_EQ(bars.SmallestY(), -3);
}

// Room is asked for only on the sides that have a whisker, as much as the pen is wide. Whiskers on
// both sides, the initial style, ask for 5 at the top and the bottom.
TEST(ErrorSeries, MarginsMakeRoomForThePenOnTheWhiskersSides)
{
    TErrorSeries s(nullptr);
    s.ErrorPen()->SetWidth(5);
    // Starting from -1 shows up a margin that was not written. For the same reason VerticalMargins
    // has to store a 0 on an unused side, as the variables still hold the values of the call
    // before.
    int top = -1, bottom = -1;
    s.VerticalMargins(top, bottom);
    EXPECT_EQ(top, 5);
    EXPECT_EQ(bottom, 5);
    s.SetErrorStyle(ErrorBar::essTop);
    s.VerticalMargins(top, bottom);
    EXPECT_EQ(top, 5);
    EXPECT_EQ(bottom, 0);
    s.SetErrorStyle(ErrorBar::essLeft);
    s.VerticalMargins(top, bottom);
    EXPECT_EQ(top, 0);
}

// The samples are random, so only their bounds are checked: for a range of 1000 the errors lie
// between about 43.5 and 50.
TEST(ErrorSeries, SampleValuesFollowTheRange)
{
    TChart chart(nullptr);
    auto *alone = chart.AddSeriesOfClass<TErrorSeries>();
    alone->FillSampleValues(20);
    ASSERT_EQ(alone->Count(), 20);
    // an empty chart offers values 0 to 1000: errors between 1000 / 23 and 1000 / 20
    for (int i = 0; i < 20; ++i) {
        EXPECT_GE(alone->YValues()->Value(i), 0);
        EXPECT_LT(alone->YValues()->Value(i), 1000);
        EXPECT_GE(alone->ErrorValues()->Value(i), 1000.0 / 23);
        EXPECT_LE(alone->ErrorValues()->Value(i), 1000.0 / 20);
    }
    // The band gets an empty chart of its own, so the values of the first series play no part in
    // its samples. What matters is that no sample has its low value above its high one.
    TChart other(nullptr);
    auto *band = other.AddSeriesOfClass<THighLowSeries>();
    band->FillSampleValues(15);
    ASSERT_EQ(band->Count(), 15);
    for (int i = 0; i < 15; ++i)
        EXPECT_LE(band->LowValues()->Value(i), band->HighValues()->Value(i)) << i;
}

// The second point has a bar up to 5 and a whisker up to 7, so a height of 6 can only hit the
// whisker. Three pixels beside the stem still count as a hit. A height of 1 lies inside the first
// bar, which ends at 3, and 9.5 is above both whiskers.
TEST(ErrorSeries, HitsOnWhiskersAndBars)
{
    ErrorChart<TErrorBarSeries> c;
    c.s->AddErrorBar(1, 3, 4);
    c.s->AddErrorBar(2, 5, 2);
    c.Draw();
    const TPoint o = c.s->WhiskerOrigin(1);
    // on the whisker above the second bar, and just beside its stem
    EXPECT_EQ(c.s->PointIndexAt(o.X, c.Y(6)), 1);
    EXPECT_EQ(c.s->PointIndexAt(o.X + 3, c.Y(6)), 1);
    // inside the first bar
    EXPECT_EQ(c.s->PointIndexAt(c.s->WhiskerOrigin(0).X, c.Y(1)), 0);
    // far above everything
    EXPECT_EQ(c.s->PointIndexAt(o.X, c.Y(9.5)), -1);
}

TEST(ErrorSeries, LegendSymbolIsTheWhiskerShape)
{
    ErrorChart<TErrorSeries> c;
    c.chart.Legend()->SetVisible(true);
    c.s->AddErrorBar(1, 2, 3);
    c.Draw();
    const TRect r(10, 20, 30, 34);
    // Drops the lines of the chart and its legend drawn so far, leaving only the symbol painted by
    // the direct call below.
    c.canvas.Clear();
    c.s->PaintLegendSymbol(-1, r);
    const std::vector<Segment> w = c.Whiskers();
    ASSERT_EQ(w.size(), 4u);
    // The rectangle from 10,20 to 30,34 has its centre at 20,27. The stem rises from there to 21,
    // one pixel inside the top edge, and the cap spans the full width from 10 to 30.
    EXPECT_EQ(w[0].X0, 20);
    EXPECT_EQ(w[0].Y0, 27);
    EXPECT_EQ(w[0].Y1, 27 - 6);
    EXPECT_EQ(w[1].X0, 10);
    EXPECT_EQ(w[1].X1, 30);
}

// ---- high-low

namespace {

// Three different colours, so that LinesIn can tell the upper edge, the lower edge and the
// connectors between them apart.
constexpr TColor highColour = 0x00A000, lowColour = 0xA00000, connectorColour = 0x0000A0;

// A chart with one high-low series on fixed scales, 0 to 100 upwards and 0 to 10 across. The
// brushes are left as the series creates them; tests that want a fill set them solid.
struct HighLowChart {
    TChart chart{nullptr};
    TRecordingCanvas canvas;
    THighLowSeries *s;
    HighLowChart()
    {
        TeeStore::RegisterChartClasses();
        ErrorBar::Register();
        Prepare(chart, 400, 300);
        chart.Legend()->SetVisible(false);
        s = chart.AddSeriesOfClass<THighLowSeries>();
        s->HighPen()->SetColor(highColour);
        s->LowPen()->SetColor(lowColour);
        s->Pen.SetColor(connectorColour);
        chart.LeftAxis()->SetRange(0, 100);
        chart.BottomAxis()->SetRange(0, 10);
    }
    void Draw() { DrawOn(chart, canvas); }
    int X(double v) const { return chart.BottomAxis()->CalcXPixel(v); }
    int Y(double v) const { return chart.LeftAxis()->CalcYPixel(v); }
};

} // namespace

// Three points make two segments on each edge, but three connectors, as a connector belongs to a
// point and not to a segment. Each connector runs from the high value to the low one.
TEST(HighLow, ClearBrushesDrawOnlyLinesAndConnectors)
{
    HighLowChart c;
    c.s->AddHighLow(1, 80, 20);
    c.s->AddHighLow(2, 70, 30);
    c.s->AddHighLow(3, 90, 10);
    c.Draw();
    EXPECT_TRUE(Ops(c.canvas, "Polygon").empty());
    const std::vector<Segment> high = LinesIn(c.canvas, highColour), low = LinesIn(c.canvas, lowColour);
    ASSERT_EQ(high.size(), 2u);
    EXPECT_EQ(high[0].X0, c.X(1));
    EXPECT_EQ(high[0].Y0, c.Y(80));
    EXPECT_EQ(high[1].X1, c.X(3));
    EXPECT_EQ(high[1].Y1, c.Y(90));
    ASSERT_EQ(low.size(), 2u);
    EXPECT_EQ(low[0].Y1, c.Y(30));
    const std::vector<Segment> connectors = LinesIn(c.canvas, connectorColour);
    ASSERT_EQ(connectors.size(), 3u) << "one per point, the last one included";
    EXPECT_EQ(connectors[2].X0, c.X(3));
    EXPECT_EQ(connectors[2].Y0, c.Y(90));
    EXPECT_EQ(connectors[2].Y1, c.Y(10));
}

TEST(HighLow, NullPointBreaksTheBandOnBothSides)
{
    HighLowChart c;
    c.s->HighBrush()->SetStyle(Graphics::bsSolid);
    for (int i = 1; i <= 5; ++i)
        c.s->AddHighLow(i, 60 + i, 40 - i);
    // The index counts from 0, so this is the point at x = 3, and the colour clNone makes it null.
    // Of the four segments on each edge two touch it, and of the five connectors its own goes.
    c.s->SetPointColor(2, clNone);
    c.Draw();
    // segments 1-2 and 4-5 remain; the two touching the null point are gone
    EXPECT_EQ(LinesIn(c.canvas, highColour).size(), 2u);
    EXPECT_EQ(LinesIn(c.canvas, lowColour).size(), 2u);
    EXPECT_EQ(Ops(c.canvas, "Polygon").size(), 2u);
    EXPECT_EQ(LinesIn(c.canvas, connectorColour).size(), 4u);
}

// The high brush fills a segment whose high values lie above the low ones, the low brush one that
// ends inverted. Here the second segment goes from 70 over 30 to 10 under 90, so it needs the low
// brush.
TEST(HighLow, FillUsesTheBrushOfTheSegmentsDirection)
{
    HighLowChart c;
    c.s->HighBrush()->SetStyle(Graphics::bsSolid);
    c.s->LowBrush()->SetStyle(Graphics::bsSolid);
    c.s->AddHighLow(1, 80, 20, {}, 0x112233);
    c.s->AddHighLow(2, 70, 30, {}, 0x223344);
    c.s->AddHighLow(3, 10, 90, {}, 0x334455); // high below low
    c.Draw();
    const std::vector<Rec> fills = Ops(c.canvas, "Polygon");
    ASSERT_EQ(fills.size(), 2u);
    // each fill in the colour of the point before it
    EXPECT_EQ(fills[0].BrushColor, TColor(0x112233));
    EXPECT_EQ(fills[1].BrushColor, TColor(0x223344));
    // The corners run around the segment: high and low of the first point, then low and high of
    // the second. Another order of the same corners would fill a crossed shape.
    const std::vector<int> first{c.X(1), c.Y(80), c.X(1), c.Y(20), c.X(2), c.Y(30), c.X(2), c.Y(70)};
    EXPECT_EQ(fills[0].Args, first);
    // without the low brush, the inverted segment is not filled
    c.s->LowBrush()->SetStyle(Graphics::bsClear);
    c.Draw();
    EXPECT_EQ(Ops(c.canvas, "Polygon").size(), 1u);
}

// An inverted axis puts x = 3 leftmost, so the drawing still runs from left to right on the
// screen. The colour of the point at x = 1 appears in no fill, because no segment follows it.
TEST(HighLow, DrawnBackwardsOnAnInvertedAxis)
{
    HighLowChart c;
    c.chart.BottomAxis()->SetInverted(true);
    c.s->HighBrush()->SetStyle(Graphics::bsSolid);
    c.s->AddHighLow(1, 80, 20, {}, 0x112233);
    c.s->AddHighLow(2, 70, 30, {}, 0x223344);
    c.s->AddHighLow(3, 90, 10, {}, 0x334455);
    c.Draw();
    // the last point comes first: each fill takes the colour of the point drawn before
    const std::vector<Rec> fills = Ops(c.canvas, "Polygon");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].BrushColor, TColor(0x334455));
    EXPECT_EQ(fills[1].BrushColor, TColor(0x223344));
    const std::vector<Segment> connectors = LinesIn(c.canvas, connectorColour);
    ASSERT_EQ(connectors.size(), 3u);
    EXPECT_EQ(connectors[0].X0, c.X(3));
    EXPECT_EQ(connectors[2].X0, c.X(1));
}

TEST(HighLow, TransparentFillLetsTheBackShowThrough)
{
    HighLowChart c;
    c.chart.SetColor(clWhite);
    // With the wall and the grids hidden only the white of the chart lies behind the band, which
    // makes the mixed colour predictable.
    c.chart.BackWall()->SetVisible(false);
    c.chart.LeftAxis()->Grid.SetVisible(false);
    c.chart.BottomAxis()->Grid.SetVisible(false);
    c.s->HighBrush()->SetStyle(Graphics::bsSolid);
    c.s->AddHighLow(1, 80, 20, {}, clRed);
    c.s->AddHighLow(3, 80, 20, {}, clRed);
    TBitmap solid(400, 300), seeThrough(400, 300);
    ChartSample::Render(c.chart, solid);
    c.s->SetTransparency(50);
    ChartSample::Render(c.chart, seeThrough);
    // The middle of the band, halfway between the points at 1 and 3 and between the edges at 20
    // and 80, so no edge or connector covers the pixel.
    const int x = c.X(2), y = c.Y(50);
    EXPECT_EQ(solid.Canvas().Pixels(x, y), clRed);
    const TColor mixed = seeThrough.Canvas().Pixels(x, y);
    // A TColor holds red in its lowest byte, then green, then blue. Half red over white leaves red
    // at 255 and brings green and blue to 255 / 2, about 128; the tolerance allows for rounding.
    EXPECT_NEAR(mixed & 0xFF, 255, 2);
    EXPECT_NEAR((mixed >> 8) & 0xFF, 128, 3);
    EXPECT_NEAR((mixed >> 16) & 0xFF, 128, 3);
}

// A hit between two points gives the index of the later one: 1 between the first and second, 2
// between the second and third. Above the band, or left of the first point, the answer is -1.
TEST(HighLow, ExtremesAndHits)
{
    HighLowChart c;
    c.s->AddHighLow(1, 80, 20);
    c.s->AddHighLow(2, 70, 5);
    c.s->AddHighLow(3, 95, 30);
    EXPECT_EQ(c.s->LargestY(), 95);
    EXPECT_EQ(c.s->SmallestY(), 5);
    c.Draw();
    EXPECT_EQ(c.s->PointIndexAt((c.X(1) + c.X(2)) / 2, c.Y(50)), 1);
    EXPECT_EQ(c.s->PointIndexAt((c.X(2) + c.X(3)) / 2, c.Y(50)), 2);
    EXPECT_EQ(c.s->PointIndexAt((c.X(1) + c.X(2)) / 2, c.Y(98)), -1);
    EXPECT_EQ(c.s->PointIndexAt(c.X(0.5), c.Y(50)), -1);
}

// A style is applied by its place in the list, so the order of the names matters: 1 is "Filled"
// and 4 is "No Low". The styles go onto the same series in turn, and after each only the part it
// is about is checked.
TEST(HighLow, GalleryStylesAndSources)
{
    THighLowSeries s(nullptr);
    std::vector<std::string> names;
    s.ListGalleryStyles([&](const std::string &n) { names.push_back(n); });
    EXPECT_EQ(names, (std::vector<std::string>{"Normal", "Filled", "No Lines", "No High", "No Low"}));
    s.ApplyGalleryStyle(1);
    EXPECT_EQ(s.HighBrush()->Style(), Graphics::bsSolid);
    s.ApplyGalleryStyle(2);
    EXPECT_FALSE(s.Pen.Visible());
    s.ApplyGalleryStyle(3);
    EXPECT_FALSE(s.HighPen()->Visible());
    s.ApplyGalleryStyle(4);
    EXPECT_FALSE(s.LowPen()->Visible());
    EXPECT_EQ(THighLowSeries(nullptr).Pen.Color(), clDefault);
    THighLowSeries other(nullptr);
    TLineSeries line(nullptr);
    // Another high-low series may be a source, but a line series may not, nor may the series
    // itself.
    EXPECT_TRUE(s.IsValidSourceOf(&other));
    EXPECT_FALSE(s.IsValidSourceOf(&line));
    EXPECT_FALSE(s.IsValidSourceOf(&s));
}

// The settings are made on the source only and read from the target after CopyFrom. Both kinds are
// tried, as the band and the error series have settings of their own to carry over.
TEST(HighLow, CopyTakesPensBrushAndTransparency)
{
    THighLowSeries a(nullptr), b(nullptr);
    a.HighPen()->SetWidth(3);
    a.LowPen()->SetColor(clRed);
    a.LowBrush()->SetStyle(Graphics::bsCross);
    a.SetTransparency(35);
    b.CopyFrom(&a);
    EXPECT_EQ(b.HighPen()->Width(), 3);
    EXPECT_EQ(b.LowPen()->Color(), clRed);
    EXPECT_EQ(b.LowBrush()->Style(), Graphics::bsCross);
    EXPECT_EQ(b.Transparency(), 35);
    TErrorSeries e(nullptr), f(nullptr);
    e.SetErrorStyle(ErrorBar::essRight);
    e.SetErrorWidth(40);
    e.SetErrorWidthUnits(ErrorBar::ewuPixels);
    f.CopyFrom(&e);
    EXPECT_EQ(f.ErrorStyle(), ErrorBar::essRight);
    EXPECT_EQ(f.ErrorWidth(), 40);
    EXPECT_EQ(f.ErrorWidthUnits(), ErrorBar::ewuPixels);
}

// ---- streams (registration and the gallery picture are checked with the other
// statistical kinds)

class ErrorStream : public ::testing::TestWithParam<bool> {};

// Writes a chart with all three kinds, reads it into an empty chart and compares. The parameter
// selects the text or the binary form for writing; Read gets only the data and has to cope with
// either.
TEST_P(ErrorStream, ErrorAndHighLowSeriesSurviveARoundTrip)
{
    TeeStore::RegisterChartClasses();
    ErrorBar::Register();
    TChart chart(nullptr);
    auto *bars = static_cast<TErrorBarSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TErrorBarSeries>()));
    bars->FillSampleValues(5);
    bars->ErrorPen()->SetWidth(3);
    bars->SetErrorWidth(60);
    auto *alone = static_cast<TErrorSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<TErrorSeries>()));
    // 0.5, 1.25 and 7.5 have exact binary values. The sample errors of the bars are compared for
    // equality as well, so the text form must write enough digits to give back the same number.
    alone->AddErrorBar(1, 2, 0.5);
    alone->AddErrorBar(2, 3, 1.25);
    alone->SetErrorStyle(ErrorBar::essLeftRight);
    alone->SetErrorWidthUnits(ErrorBar::ewuPixels);
    auto *band = static_cast<THighLowSeries *>(Chart::CreateNewSeries(&chart, &chart, TeeClassOf<THighLowSeries>()));
    band->AddHighLow(1, 10, 4);
    band->AddHighLow(2, 12, 7.5);
    band->HighBrush()->SetStyle(Graphics::bsSolid);
    band->LowPen()->SetColor(clRed);
    band->SetTransparency(25);
    const std::string first = kindchecks::Written(chart, GetParam());
    TChart back(nullptr);
    kindchecks::Read(first, back);
    ASSERT_EQ(back.SeriesCount(), 3);
    auto *b0 = dynamic_cast<TErrorBarSeries *>(back.SeriesAt(0));
    ASSERT_NE(b0, nullptr);
    EXPECT_EQ(b0->ErrorPen()->Width(), 3);
    EXPECT_EQ(b0->ErrorWidth(), 60);
    // The style of the bars was not set before writing, so this checks that the initial style
    // comes back too.
    EXPECT_EQ(b0->ErrorStyle(), ErrorBar::essTop);
    ASSERT_EQ(b0->Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(b0->ErrorValues()->Value(i), bars->ErrorValues()->Value(i));
    auto *b1 = dynamic_cast<TErrorSeries *>(back.SeriesAt(1));
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1->ErrorStyle(), ErrorBar::essLeftRight);
    EXPECT_EQ(b1->ErrorWidthUnits(), ErrorBar::ewuPixels);
    ASSERT_EQ(b1->Count(), 2);
    EXPECT_EQ(b1->ErrorValues()->Value(1), 1.25);
    auto *b2 = dynamic_cast<THighLowSeries *>(back.SeriesAt(2));
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2->HighBrush()->Style(), Graphics::bsSolid);
    EXPECT_EQ(b2->LowPen()->Color(), clRed);
    EXPECT_EQ(b2->Transparency(), 25);
    ASSERT_EQ(b2->Count(), 2);
    EXPECT_EQ(b2->LowValues()->Value(1), 7.5);
    EXPECT_EQ(b2->HighValues()->Value(1), 12);
    // Writing the chart that was read must give the same data again. This covers stored settings
    // that none of the checks above names.
    EXPECT_EQ(kindchecks::Written(back, GetParam()), first);
}

INSTANTIATE_TEST_SUITE_P(Forms, ErrorStream, ::testing::Bool(),
                         [](const auto &p) { return p.param ? std::string("Text") : std::string("Binary"); });
