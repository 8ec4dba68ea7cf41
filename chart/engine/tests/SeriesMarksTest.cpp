// Series marks: where boxes and callouts go, how boxes keep apart, which mark lies
// under a pixel, margins, moved marks, per-point items and the marks' own objects,
// checked on the recording canvas (6 pixels a character, 13 a line).
#include "chart/engine/tests/ChartTestHelpers.h"
#include "platform/TypInfo.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace charttest;

namespace {

// A line chart with visible marks on three points.
struct MarksChart {
    // Keeps what the last draws recorded; calls pile up over several draws until the canvas is
    // cleared.
    TRecordingCanvas canvas;
    TChart chart{nullptr};
    TLineSeries *s = nullptr;

    // The labels have one, two and three characters, so the three boxes differ in width and a test
    // can tell them apart by it. Nothing is drawn yet: positions are computed by the first Draw.
    explicit MarksChart(int width = 400, int height = 300)
    {
        Prepare(chart, width, height);
        chart.Legend()->SetVisible(false);
        s = chart.AddSeriesOfClass<TLineSeries>();
        s->SetSeriesColor(clRed);
        s->Marks.SetVisible(true);
        s->AddPointXY(0, 10, "a");
        s->AddPointXY(1, 20, "bb");
        s->AddPointXY(2, 15, "ccc");
    }
    void Draw() { DrawOn(chart, canvas); }
    // Dereferences without a check, so the chart must have been drawn and the mark must be
    // visible; PositionAt gives null for a mark hidden by its item.
    const TSeriesMarkPosition &At(int i) const { return *s->Marks.Positions.PositionAt(i); }
};

// Segments compare as ordered pairs, so a line recorded from B to A does not match one asked for
// from A to B.
bool Has(const std::vector<Segment> &v, Segment s) { return std::find(v.begin(), v.end(), s) != v.end(); }

} // namespace

// ---------------------------------------------------------------------------------
// Margins

struct MarginCase {
    std::string Name;
    TMarginUnits Units;
    int Left, Top, Right, Bottom;
    // What CalcPixels is given; the four Pixel fields below are the results expected from it.
    int Width, Height, FontHeight;
    int PixelLeft, PixelTop, PixelRight, PixelBottom;
};

class MarksMargins : public testing::TestWithParam<MarginCase> {};

TEST_P(MarksMargins, ComeToPixelsByTheirUnits)
{
    const MarginCase &c = GetParam();
    // The 20 is the default that left and right share. The units are set before the values, and no
    // pixel field is read until CalcPixels has run.
    TMargins m({}, 20);
    m.SetUnits(c.Units);
    m.SetLeft(c.Left);
    m.SetTop(c.Top);
    m.SetRight(c.Right);
    m.SetBottom(c.Bottom);
    m.CalcPixels(c.Width, c.Height, c.FontHeight);
    EXPECT_EQ(m.PixelLeft, c.PixelLeft);
    EXPECT_EQ(m.PixelTop, c.PixelTop);
    EXPECT_EQ(m.PixelRight, c.PixelRight);
    EXPECT_EQ(m.PixelBottom, c.PixelBottom);
    // The sizes are sums of the pixel results, not of the set values: in the PercentSize case 20 +
    // 40 = 60 across and 2 + 20 = 22 down.
    EXPECT_EQ(m.HorizSize(), c.PixelLeft + c.PixelRight);
    EXPECT_EQ(m.VertSize(), c.PixelTop + c.PixelBottom);
}

// The font case passes a width and height of 0, so only the font height can yield its pixels. In
// the size case left and right are shares of the width (10 % and 20 % of 200 are 20 and 40), top
// and bottom shares of the height (5 % and 50 % of 40 are 2 and 20).
INSTANTIATE_TEST_SUITE_P(
    Units, MarksMargins,
    testing::Values(
        // 20 % of twice a 10-pixel font is 4 pixels; 5 % is 1
        MarginCase{"PercentFont", TeEngine::maPercentFont, 20, 5, 20, 5, 0, 0, 10, 4, 1, 4, 1},
        MarginCase{"PercentSize", TeEngine::maPercentSize, 10, 5, 20, 50, 200, 40, 10, 20, 2, 40, 20},
        MarginCase{"Pixels", TeEngine::maPixels, 3, 4, 5, 6, 200, 40, 10, 3, 4, 5, 6}),
    [](const testing::TestParamInfo<MarginCase> &i) { return i.param.Name; });

TEST(MarksMargins, LeftAndRightAreWrittenOnlyAwayFromTheirSharedDefault)
{
    TMargins m({}, 20);
    EXPECT_FALSE(*m.PropStored("Left"));
    EXPECT_FALSE(*m.PropStored("Top"));
    // Moving the right margin off 20 makes only that side stored; the left one still equals the
    // default and stays unwritten.
    m.SetRight(10);
    EXPECT_FALSE(*m.PropStored("Left"));
    EXPECT_TRUE(*m.PropStored("Right"));
}

// ---------------------------------------------------------------------------------
// Where marks go

TEST(SeriesMarks, LineMarkStandsCentredAboveItsPointOnTheCallout)
{
    // The distance shifts arrow and box together without changing the arrow's length of 8. With
    // distance 3 the arrow runs from 3 to 11 pixels above the point, and the box's last row lies
    // at 11.
    for (int distance : {0, 3}) {
        MarksChart m;
        m.s->Marks.Callout()->SetDistance(distance);
        m.Draw();
        const TMargins &margins = *m.s->Marks.Margins();
        for (int i = 0; i < 3; ++i) {
            const TPoint pt = m.s->PointPixelPosition(i);
            const TSeriesMarkPosition &p = m.At(i);
            const std::string text = m.s->MarkText(i);
            // The recording canvas gives each character 6 pixels, so "ccc" takes 18 plus the left
            // and right margins.
            EXPECT_EQ(p.Width, 6 * static_cast<int>(text.size()) + margins.HorizSize()) << i;
            EXPECT_EQ(p.Height, 13 + margins.VertSize()) << i;
            EXPECT_EQ(TPoint(p.ArrowFromX, p.ArrowFromY), TPoint(pt.X, pt.Y - distance)) << i;
            EXPECT_EQ(TPoint(p.ArrowToX, p.ArrowToY), TPoint(pt.X, pt.Y - 8 - distance)) << i;
            // the box's bottom row is the arrow's end
            EXPECT_EQ(p.Top + p.Height - 1, pt.Y - 8 - distance) << i;
            // The half width is an integer division, so the expectation must round the same way
            // for odd widths.
            EXPECT_EQ(p.Left, pt.X - p.Width / 2) << i;
            // the white arrow is drawn from the point to the box
            EXPECT_TRUE(Has(SegmentsIn(m.canvas, clWhite), {{p.ArrowFromX, p.ArrowFromY}, {p.ArrowToX, p.ArrowToY}}))
                << i;
        }
    }
}

TEST(SeriesMarks, TextIsAlignedInsideTheMarginsOfTheBox)
{
    struct Case {
        Controls::TAlignment align;
        // Gives the x that the text call should carry: the middle of the space between the
        // margins, its left edge or its right edge. It is the anchor of the alignment, not the
        // left end of the text.
        int (*x)(const TRect &, const TMargins &);
    };
    const Case cases[] = {
        {Controls::taCenter, [](const TRect &r, const TMargins &m) { return (r.Left + m.PixelLeft + r.Right - m.PixelRight) / 2; }},
        {Controls::taLeftJustify, [](const TRect &r, const TMargins &m) { return r.Left + m.PixelLeft; }},
        {Controls::taRightJustify, [](const TRect &r, const TMargins &m) { return r.Right - m.PixelRight; }},
    };
    for (const Case &c : cases) {
        MarksChart m;
        m.s->Marks.SetTextAlign(c.align);
        m.Draw();
        const TSeriesMarkPosition &p = m.At(2);
        const TMargins &margins = *m.s->Marks.Margins();
        // The whole recorded call is compared as text, so x, y and the label must all match
        // exactly. The y is the box's top plus the top margin under each alignment.
        const std::string expected = "TextOut(" + std::to_string(c.x(p.BoundsRect(), margins)) + "," +
                                     std::to_string(p.Top + margins.PixelTop) + ",'ccc')";
        const auto calls = m.canvas.Calls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end()) << expected;
    }
}

TEST(SeriesMarks, HorizontalLineMarkSitsBesideThePointAwayFromTheOrigin)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    auto *s = chart.AddSeriesOfClass<THorizLineSeries>();
    s->Marks.SetVisible(true);
    s->AddPointXY(5, 0);
    s->AddPointXY(10, 1);
    DrawOn(chart, canvas);
    for (int i = 0; i < 2; ++i) {
        const TPoint pt = s->PointPixelPosition(i);
        const TSeriesMarkPosition &p = *s->Marks.Positions.PositionAt(i);
        // The arrow runs sideways here: its length of 8 separates the point from the box's left
        // edge, and the box is centred on the point's height instead of standing above it.
        EXPECT_EQ(p.Left, pt.X + 8) << i;
        EXPECT_EQ(p.Top, pt.Y - p.Height / 2) << i;
        EXPECT_EQ(TPoint(p.ArrowToX, p.ArrowToY), TPoint(pt.X + 8, pt.Y)) << i;
    }
}

TEST(SeriesMarks, CalloutArrowHeadsAndPointerAreDrawnAtTheComputedEnds)
{
    // ahLine: open head as two strokes from the tip; ahSolid: one filled polygon;
    // ahNone with a visible callout: its black square at the arrow's start.
    for (Series::TArrowHeadStyle head : {Series::ahLine, Series::ahSolid, Series::ahNone}) {
        MarksChart m;
        TMarksCallout *callout = m.s->Marks.Callout();
        callout->SetArrowHead(head);
        // The callout's own shape is shown only in the case that looks for its square; the arrow
        // and its head are drawn with that shape hidden too.
        callout->SetVisible(head == Series::ahNone);
        m.Draw();
        const TSeriesMarkPosition &p = m.At(1);
        const TPoint from(p.ArrowFromX, p.ArrowFromY), to(p.ArrowToX, p.ArrowToY);
        const auto white = SegmentsIn(m.canvas, clWhite);
        if (head == Series::ahLine) {
            EXPECT_TRUE(Has(white, {from, to}));
            // The shaft is recorded from the point to the tip, so it starts at the other end and
            // is not counted. The two segments wanted here are therefore strokes of the head.
            const auto strokesFromTip = std::count_if(white.begin(), white.end(), [&](const Segment &s) { return s.first == to; });
            EXPECT_GE(strokesFromTip, 2);
        } else if (head == Series::ahSolid) {
            // The arguments are searched as a flat list, so this asks only that some coordinate
            // equals the tip's y, along with white pen and solid fill.
            bool filled = false;
            for (const auto &rec : m.canvas.Records())
                if (rec.Op == "Polygon" && rec.PenColor == clWhite && rec.BrushStyle == Graphics::bsSolid &&
                    std::find(rec.Args.begin(), rec.Args.end(), to.Y) != rec.Args.end())
                    filled = true;
            EXPECT_TRUE(filled);
        } else {
            // The square is recognised by its centre: the means of its opposite edges must fall on
            // the arrow's start.
            bool square = false;
            for (const auto &rec : m.canvas.Records())
                if (rec.Op == "Rectangle" && rec.BrushColor == clBlack && rec.Args.size() == 4 &&
                    (rec.Args[0] + rec.Args[2]) / 2 == from.X && (rec.Args[1] + rec.Args[3]) / 2 == from.Y)
                    square = true;
            EXPECT_TRUE(square);
        }
    }
}

TEST(SeriesMarks, VisibleSymbolWidensTheBoxAndIsPaintedInThePointColour)
{
    MarksChart plain;
    plain.Draw();
    MarksChart m;
    // The series is red, so a blue rectangle can only match if the symbol takes the colour of its
    // point.
    m.s->SetPointColor(1, clBlue);
    m.s->Marks.Symbol()->SetVisible(true);
    m.Draw();
    const TSeriesMarkPosition &p = m.At(1);
    // The same label "bb" is measured in a chart without a symbol, which leaves the symbol as the
    // only difference: 9 pixels in all.
    EXPECT_EQ(p.Width, plain.At(1).Width + 13 - 4);
    bool symbol = false;
    for (const auto &rec : m.canvas.Records())
        if (rec.Op == "Rectangle" && rec.BrushColor == clBlue && rec.Args.size() == 4 && rec.Args[0] == p.Left + 4 &&
            rec.Args[1] == p.Top + 3)
            symbol = true;
    EXPECT_TRUE(symbol);
}

// ---------------------------------------------------------------------------------
// Moved marks

TEST(SeriesMarks, AMovedMarkKeepsItsBoxWhileItsArrowFollowsThePoint)
{
    MarksChart m;
    m.Draw();
    // Positions are handed out as const, so a move is made on a copy and put back with
    // SetPosition. Custom keeps the next draw from computing the box anew. The arrow's end is left
    // where it was, and the drawn segment must still reach it.
    TSeriesMarkPosition moved = m.At(1);
    moved.Left += 50;
    moved.Top -= 20;
    moved.Custom = true;
    moved.ArrowFix = true;
    m.s->Marks.Positions.SetPosition(1, moved);
    m.s->SetYValueAt(1, 12);
    m.Draw();
    // Read after the second draw, since the changed value moves the point's pixel.
    const TPoint pt = m.s->PointPixelPosition(1);
    EXPECT_EQ(m.At(1).Left, moved.Left);
    EXPECT_EQ(m.At(1).Top, moved.Top);
    EXPECT_TRUE(Has(SegmentsIn(m.canvas, clWhite), {pt, {moved.ArrowToX, moved.ArrowToY}}));

    // Resetting drops the Custom mark, and the following draw places the box by the usual rule.
    // The values did not change in between, so the pixel read above is still valid.
    m.s->Marks.ResetPositions();
    m.Draw();
    EXPECT_FALSE(m.At(1).Custom);
    EXPECT_EQ(m.At(1).Left, pt.X - m.At(1).Width / 2);
    EXPECT_EQ(m.At(1).Top + m.At(1).Height - 1, pt.Y - 8);
}

TEST(SeriesMarks, MovingAPositionCentresTheBoxAboveThePointWithTheSymbol)
{
    TChartSeries s(nullptr);
    TSeriesMarksSymbol *symbol = s.Marks.Symbol();
    symbol->ShapeBounds = TRect(0, 0, 9, 9);
    TSeriesMarkPosition p = Box(0, 0, 30, 12);
    // The box is centred on x: 100 - 30 / 2 = 85. Its bottom row falls on y = 50, so the top is 50
    // - 12 + 1 = 39. Both arrow ends collapse onto the point. The symbol keeps its 9 by 9 size and
    // lands 2 pixels inside the box's corner, at (87, 41).
    s.Marks.Positions.MovePosition(p, 100, 50);
    EXPECT_EQ(p.Left, 85);
    EXPECT_EQ(p.Top, 39);
    EXPECT_EQ(TPoint(p.ArrowFromX, p.ArrowFromY), TPoint(100, 50));
    EXPECT_EQ(TPoint(p.ArrowToX, p.ArrowToY), TPoint(100, 50));
    EXPECT_EQ(symbol->ShapeBounds, TRect(87, 41, 96, 50));
}

// ---------------------------------------------------------------------------------
// Overlaps and hit tests

struct OverlapCase {
    std::string Name;
    int Top;         // of the new box, the stored one being at 100
    int ShadowSize;  // both directions
    int Left;        // of the new box, the stored one being at 100
    int ExpectedTop;
};

class MarksOverlap : public testing::TestWithParam<OverlapCase> {};

TEST_P(MarksOverlap, NewBoxMovesAboveOrBelowTheStoredOne)
{
    const OverlapCase &c = GetParam();
    TChartSeries s(nullptr);
    // With the pen hidden, the expected numbers follow from box and shadow alone.
    s.Marks.Pen()->SetVisible(false);
    s.Marks.Shadow()->SetBothSizes(c.ShadowSize);
    s.Marks.Positions.SetPosition(0, Box(100, 100, 20, 10));
    TSeriesMarkPosition p = Box(c.Left, c.Top, 28, 10);
    const int arrowToY = p.ArrowToY;
    s.Marks.AvoidOverlap(0, 1, p);
    EXPECT_EQ(p.Top, c.ExpectedTop);
    // The arrow's end must shift by the same amount as the box, or the two would come apart: 9
    // down for 104 to 113, 9 up for 96 to 87.
    EXPECT_EQ(p.ArrowToY - arrowToY, c.ExpectedTop - c.Top);
}

// With shadow -3 both boxes reach 3 pixels further left and up. The new box's bounds then start at
// 101 and the stored ones end at 110, so it moves 9 down, to 113. Without a shadow it ends at 100,
// exactly where the stored box starts, and shared edges do not count as an overlap.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarksOverlap,
    testing::Values(
        // shadow 3 reaches to 113: a box starting at 104 moves down to it
        OverlapCase{"LowerMovesBelow", 104, 3, 95, 113},
        // a box starting above: up by its bounds' bottom (96 + 10 + 3) minus 100
        OverlapCase{"HigherMovesAbove", 96, 3, 95, 87},
        // ending at 100, the box meets the stored one only through its shadow to the left
        OverlapCase{"NegativeShadowWidensLeftAndTop", 104, -3, 72, 113},
        OverlapCase{"WithoutShadowTouchingIsApart", 104, 0, 72, 104},
        OverlapCase{"ApartStays", 130, 3, 95, 130}),
    [](const testing::TestParamInfo<OverlapCase> &i) { return i.param.Name; });

TEST(SeriesMarks, MarkIndexAtOnlyAnswersEveryNthMarkEdgesIncluded)
{
    // Positions can be set on a series without chart or points, so these hit tests need no
    // drawing. The boxes are 20 wide and start every 30 pixels, which leaves gaps of 10.
    TChartSeries s(nullptr);
    for (int i = 0; i < 7; ++i)
        s.Marks.Positions.SetPosition(i, Box(i * 30, 0, 20, 10));
    s.Marks.SetDrawEvery(3);
    for (int i = 0; i < 7; ++i) {
        // With every third mark drawn, only 0, 3 and 6 answer; a hit on a skipped mark's stored
        // box gives -1.
        const int expected = i % 3 == 0 ? i : -1;
        EXPECT_EQ(s.MarkIndexAt(i * 30 + 10, 5), expected) << i;
        EXPECT_EQ(s.MarkIndexAt(i * 30 + 20, 10), expected) << i; // bottom right corner
    }
    // In the gap between box 0, which ends at 20, and box 1, which starts at 30.
    EXPECT_EQ(s.MarkIndexAt(25, 5), -1);
    s.Marks.SetDrawEvery(0); // never a divisor: every mark
    // Inside box 1 (30 to 50), which was skipped while every third mark counted.
    EXPECT_EQ(s.MarkIndexAt(40, 5), 1);
}

TEST(SeriesMarks, MarkIndexAtTurnsTheBoxWithTheAngle)
{
    TChartSeries s(nullptr);
    s.Marks.Positions.SetPosition(0, Box(0, 0, 40, 10));
    EXPECT_EQ(s.MarkIndexAt(2, 5), 0);
    EXPECT_EQ(s.MarkIndexAt(20, 20), -1);
    // The turned box covers x from 15 to 25 and y from -15 to 25, so the two probes swap their
    // answers: (2, 5) falls outside and (20, 20) inside.
    s.Marks.SetAngle(90); // about the centre (20, 5): now 10 wide and 40 high
    EXPECT_EQ(s.MarkIndexAt(2, 5), -1);
    EXPECT_EQ(s.MarkIndexAt(20, 20), 0);
    s.Marks.SetAngle(450); // the same turn
    EXPECT_EQ(s.MarkIndexAt(20, 20), 0);
}

TEST(SeriesMarks, MarkIndexAtFindsDrawnMarks)
{
    MarksChart m;
    m.Draw();
    for (int i = 0; i < 3; ++i) {
        const TRect r = m.At(i).BoundsRect();
        EXPECT_EQ(m.s->MarkIndexAt((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), i);
    }
    // The mark stands above its point, so a pixel just below the point belongs to no mark.
    const TPoint pt = m.s->PointPixelPosition(0);
    EXPECT_EQ(m.s->MarkIndexAt(pt.X, pt.Y + 3), -1);
}

// ---------------------------------------------------------------------------------
// Items, callout, symbol

TEST(SeriesMarks, AnItemGivesItsPointItsOwnTextAndLook)
{
    MarksChart m;
    TMarksItem *item = m.s->Marks.ItemAt(1);
    // A point without an item is formatted by the series' marks themselves, and asking for item 1
    // gives point 0 none.
    EXPECT_EQ(m.s->Marks.FormatOf(0), &m.s->Marks);
    EXPECT_EQ(m.s->Marks.FormatOf(1), item);
    EXPECT_EQ(m.s->MarkText(1), "bb") << "an item without text keeps the series' text";
    item->Text()->Add("first");
    item->Text()->Add("second");
    // Lines are joined by a line break between them, with none after the last.
    EXPECT_EQ(m.s->MarkText(1), "first\r\nsecond");
    item->SetVisible(false);
    m.Draw();
    EXPECT_NE(m.s->Marks.Positions.PositionAt(0), nullptr);
    EXPECT_EQ(m.s->Marks.Positions.PositionAt(1), nullptr) << "a hidden item hides its point's mark";
    item->SetText(nullptr);
    // The item is still hidden here: visibility decides whether a position exists, not what text
    // MarkText returns.
    EXPECT_EQ(m.s->MarkText(1), "bb");
}

// Reading the arrow's length, as every new series' marks do when they record their
// defaults and as an editor showing it does, leaves the marks without a callout.
TEST(SeriesMarks, ReadingTheArrowLengthMakesNoCallout)
{
    TChartSeries s(nullptr);
    // The checks on CalloutIfAny depend on this order: both reads, direct and by property name,
    // come first, and only setting the length makes the callout.
    EXPECT_EQ(s.Marks.ArrowLength(), 8);
    EXPECT_EQ(TypInfo::GetOrdProp(&s.Marks, "ArrowLength"), 8);
    EXPECT_EQ(s.Marks.CalloutIfAny(), nullptr);
    s.Marks.SetArrowLength(12);
    ASSERT_NE(s.Marks.CalloutIfAny(), nullptr);
    EXPECT_EQ(s.Marks.ArrowLength(), 12);
    EXPECT_EQ(TypInfo::GetOrdProp(&s.Marks, "ArrowLength"), 12);
}

TEST(SeriesMarks, CalloutAndSymbolAreMadeOnFirstUseAndFreedByNil)
{
    TChartSeries s(nullptr);
    EXPECT_EQ(s.Marks.CalloutIfAny(), nullptr);
    // The default length is answered while no callout exists.
    EXPECT_EQ(s.Marks.CalloutLength(), 8);
    s.Marks.SetArrowLength(3);
    ASSERT_NE(s.Marks.CalloutIfAny(), nullptr);
    EXPECT_EQ(s.Marks.CalloutIfAny()->Length(), 3);
    // Passing null frees the callout together with its length of 3, so the next read gives the
    // default 8 again.
    s.Marks.SetCallout(nullptr);
    EXPECT_EQ(s.Marks.CalloutIfAny(), nullptr);
    EXPECT_EQ(s.Marks.ArrowLength(), 8) << "a fresh callout";
    // The drawing tests rely on this default colour: they pick the arrow out of the recorded
    // segments by white.
    EXPECT_EQ(s.Marks.Arrow()->Color(), clWhite);
    // Asking for the symbol creates it, but hidden, so it is not drawn until made visible.
    EXPECT_FALSE(s.Marks.Symbol()->Visible());
    EXPECT_FALSE(s.Marks.Symbol()->ShouldDraw());
    s.Marks.SetSymbol(nullptr);
    EXPECT_EQ(s.Marks.SymbolIfAny(), nullptr);
}

TEST(SeriesMarks, DefaultsOfTheMarksShape)
{
    TChartSeries s(nullptr);
    TSeriesMarks &m = s.Marks;
    // Marks start hidden, which is why the charts in these tests switch them on before drawing.
    EXPECT_FALSE(m.Visible());
    EXPECT_EQ(m.Style(), TeEngine::smsLabel);
    EXPECT_EQ(m.Color(), clInfoBk);
    EXPECT_EQ(m.Shadow()->Color(), clGray);
    EXPECT_EQ(m.Shadow()->HorizSize(), 3);
    EXPECT_EQ(m.Gradient()->StartColor(), clSilver);
    EXPECT_EQ(m.Gradient()->EndColor(), clWhite);
    EXPECT_EQ(m.Gradient()->Direction(), TeCanvas::gdRightLeft);
    EXPECT_EQ(m.Margins()->Left(), 20);
    EXPECT_EQ(m.Margins()->Top(), 5);
    EXPECT_EQ(m.TextAlign(), Controls::taCenter);
}

TEST(SeriesMarks, CopyTakesSettingsCalloutSymbolAndItems)
{
    TChartSeries a(nullptr), b(nullptr);
    a.Marks.SetAngle(30);
    a.Marks.SetMultiLine(true);
    a.Marks.Callout()->SetLength(12);
    a.Marks.Symbol()->SetVisible(true);
    a.Marks.ItemAt(2)->Text()->Add("two");
    a.Marks.Margins()->SetUnits(TeEngine::maPixels);
    // The target already owns a callout, so the copy must overwrite its length rather than rely on
    // a new one being made.
    b.Marks.Callout();
    b.Marks.Assign(&a.Marks);
    EXPECT_EQ(b.Marks.Angle(), 30);
    EXPECT_TRUE(b.Marks.MultiLine());
    EXPECT_EQ(b.Marks.CalloutLength(), 12);
    ASSERT_NE(b.Marks.SymbolIfAny(), nullptr);
    EXPECT_TRUE(b.Marks.SymbolIfAny()->Visible());
    ASSERT_NE(b.Marks.Items.At(2), nullptr);
    EXPECT_EQ(b.Marks.Items.At(2)->Text()->Strings(0), "two");
    // Only item 2 was made in the source, and the gap before it stays empty in the copy. Items.At
    // looks without creating, unlike ItemAt.
    EXPECT_EQ(b.Marks.Items.At(1), nullptr);
    EXPECT_EQ(b.Marks.Margins()->Units(), TeEngine::maPixels);
    TChartSeries c(nullptr);
    c.Marks.Callout();
    c.Marks.Assign(&b.Marks);
    b.Marks.SetCallout(nullptr);
    // An absent callout is copied as well: the target's existing one goes instead of keeping its
    // old settings.
    c.Marks.Assign(&b.Marks);
    EXPECT_EQ(c.Marks.CalloutIfAny(), nullptr) << "copying marks without a callout frees it";
}

TEST(SeriesMarks, DeletingPointsTakesTheirPositionsAndItemsAlong)
{
    MarksChart m;
    m.Draw();
    m.s->Marks.ItemAt(2)->Text()->Add("last");
    // Taken before the deletion and compared without another draw, so an equal value at index 1
    // means the stored position itself moved down from index 2.
    const int lastLeft = m.At(2).Left;
    m.s->DeletePoint(1);
    EXPECT_EQ(m.s->Marks.Positions.Count(), 2);
    EXPECT_EQ(m.At(1).Left, lastLeft);
    // The item slides down with its point; left at index 2, it would no longer supply this text.
    EXPECT_EQ(m.s->MarkText(1), "last");
    m.s->ClearPoints();
    EXPECT_EQ(m.s->Marks.Positions.Count(), 0);
    EXPECT_EQ(m.s->Marks.Items.Count(), 0);
}

// A mark placed by hand stays with its point when the points are put in another order:
// sorted in the series, or read from stored data into a series that keeps them in order.
TEST(SeriesMarks, PlacedMarksFollowTheirPointsWhenSorted)
{
    // Stores a position with only Custom and the left edge set, the latter serving as a tag to
    // recognise the mark after reordering.
    const auto place = [](TChartSeries &s, int index, int left) {
        TSeriesMarkPosition p;
        p.Custom = true;
        p.Left = left;
        s.Marks.Positions.SetPosition(index, p);
    };
    // Finds the point by its label, as the index changes with sorting. Gives -1 for a point
    // without a placed mark and -2 when no point has the label, so a lost point cannot pass for an
    // unplaced one.
    const auto leftOf = [](TChartSeries &s, const std::string &label) {
        for (int i = 0; i < s.PointCount(); ++i)
            if (s.PointLabel(i) == label) {
                const TSeriesMarkPosition *p = s.Marks.Positions.PositionAt(i);
                return p && p->Custom ? p->Left : -1;
            }
        return -2;
    };
    MarksChart m;
    place(*m.s, 0, 123);
    place(*m.s, 2, 321);
    // Written before the sort, so the stored points are in ascending order and the reading series
    // below has to reorder them.
    const std::vector<std::uint8_t> stored = m.s->WriteDataStream();
    m.s->XValues()->SetOrder(TeEngine::loDescending);
    // Points 0 and 2 change places, and their marks must go along: 123 ends at index 2 and 321 at
    // index 0. The middle point keeps its index and gains no mark.
    m.s->XValues()->SortByOrder();
    EXPECT_EQ(m.s->PointLabel(0), "ccc");
    EXPECT_EQ(leftOf(*m.s, "a"), 123);
    EXPECT_EQ(leftOf(*m.s, "ccc"), 321);
    EXPECT_EQ(leftOf(*m.s, "bb"), -1);

    TLineSeries descending(nullptr);
    // The order is set before reading, so the points and their marks are arranged as part of
    // ReadDataStream, with no separate sort call.
    descending.XValues()->SetOrder(TeEngine::loDescending);
    descending.ReadDataStream(stored);
    ASSERT_EQ(descending.PointCount(), 3);
    EXPECT_EQ(descending.PointLabel(0), "ccc");
    EXPECT_EQ(leftOf(descending, "a"), 123);
    EXPECT_EQ(leftOf(descending, "ccc"), 321);
    EXPECT_EQ(leftOf(descending, "bb"), -1);
}

// ---------------------------------------------------------------------------------
// Geometry helpers of the series

TEST(SeriesGeometry, EditorClassNamesAskedOfTheClass)
{
    EXPECT_EQ(TCustomChartElement::EditorClassNameOf(TeeClassOf<TAreaSeries>().Create), "TAreaSeriesEditor");
    EXPECT_EQ(TCustomChartElement::EditorClassNameOf(TeeClassOf<TPointSeries>().Create), "TSeriesPointerEditor");
    EXPECT_EQ(TCustomChartElement::EditorClassNameOf(TeeClassOf<TLineSeries>().Create), "TCustomSeriesEditor");
    EXPECT_EQ(TCustomChartElement::EditorClassNameOf(TeeClassOf<TChartSeries>().Create), "");
    // An empty class reference is accepted and gives an empty name, the same answer as the base
    // series.
    EXPECT_EQ(TCustomChartElement::EditorClassNameOf({}), "");
}

TEST(SeriesGeometry, PixelsExtentsAndDrawingEnds)
{
    MarksChart m;
    // Fixed ranges of 0 to 10 and 0 to 100 keep the axes from depending on the three points, and
    // both include the zero from which the extents are measured.
    for (auto [axis, top] : {std::pair{m.chart.BottomAxis(), 10.0}, std::pair{m.chart.LeftAxis(), 100.0}}) {
        axis->SetAutomatic(false);
        axis->SetMinimum(0);
        axis->SetMaximum(top);
    }
    m.Draw();
    const TChartAxis &h = *m.chart.BottomAxis(), &v = *m.chart.LeftAxis();
    EXPECT_EQ(m.s->PointPixelPosition(1), TPoint(h.CalcXPixel(1), v.CalcYPixel(20)));
    // An extent is the pixel distance between zero and the value; the tolerance of 1 allows for
    // rounding. The vertical difference is taken the other way round because pixel rows grow
    // downwards.
    EXPECT_NEAR(m.s->XExtentInPixels(5), h.CalcXPixel(5) - h.CalcXPixel(0), 1);
    EXPECT_NEAR(m.s->YExtentInPixels(50), v.CalcYPixel(0) - v.CalcYPixel(50), 1);
    EXPECT_EQ(m.s->FirstDrawIndex(), 0);
    EXPECT_EQ(m.s->LastDrawIndex(), 2);
    m.chart.BottomAxis()->SetInverted(true);
    m.Draw();
    // On an inverted axis the points are drawn from the last to the first, so the two ends swap
    // after the redraw.
    EXPECT_EQ(m.s->FirstDrawIndex(), 2);
    EXPECT_EQ(m.s->LastDrawIndex(), 0);
    // The two ranges differ at their end: SeriesDrawOrder leaves out the 4, PointDrawOrder
    // includes it. Both run upwards although the bottom axis is still inverted.
    EXPECT_EQ(m.s->SeriesDrawOrder(1, 4, 0), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m.s->PointDrawOrder(1, 4), (std::vector<int>{1, 2, 3, 4}));
}

TEST(SeriesGeometry, MaxMarkWidthIsTheWidestVisibleMarkText)
{
    MarksChart m;
    m.Draw();
    // Only the text counts, without margins: "ccc" is 18 pixels. Hiding that mark leaves "bb" with
    // 12, and no points give 0.
    EXPECT_EQ(m.s->MaxMarkWidth(), 3 * 6);
    m.s->Marks.ItemAt(2)->SetVisible(false);
    EXPECT_EQ(m.s->MaxMarkWidth(), 2 * 6);
    m.s->ClearPoints();
    EXPECT_EQ(m.s->MaxMarkWidth(), 0);
}

TEST(SeriesMarks, ClippedMarksAreDrawnUnderAClipOfTheirOwn)
{
    std::vector<long> clips;
    for (bool clip : {false, true}) {
        MarksChart m;
        m.s->Marks.SetClip(clip);
        m.Draw();
        const auto &recs = m.canvas.Records();
        // Counts all recorded operations with "Clip" in their name, including those of the chart
        // itself, so only the difference between the two runs is meaningful.
        clips.push_back(std::count_if(recs.begin(), recs.end(), [](const auto &r) { return r.Op.find("Clip") != std::string::npos; }));
    }
    EXPECT_GT(clips[1], clips[0]);
}

TEST(SeriesMarks, PointSeriesMarksHaveNoCalloutLength)
{
    TRecordingCanvas canvas;
    TChart chart(nullptr);
    Prepare(chart, 300, 200);
    chart.Legend()->SetVisible(false);
    auto *s = chart.AddSeriesOfClass<TPointSeries>();
    s->Marks.SetVisible(true);
    s->AddPointXY(0, 1);
    s->AddPointXY(1, 2);
    DrawOn(chart, canvas);
    EXPECT_EQ(s->Marks.CalloutLength(), 0);
    const TPoint pt = s->PointPixelPosition(1);
    const TSeriesMarkPosition &p = *s->Marks.Positions.PositionAt(1);
    // With no callout length the box's bottom row lies on the point itself, where a line series
    // would keep 8 pixels between them.
    EXPECT_EQ(p.Top + p.Height - 1, pt.Y);
}

TEST(SeriesMarks, AMovedMarkFollowsTheChartDrawnAwayFromTheCorner)
{
    MarksChart m;
    m.Draw();
    TSeriesMarkPosition moved = m.At(1);
    moved.Left += 40;
    moved.Top -= 30;
    // The arrow's end is moved by the same offset as the box, so the two stay attached.
    moved.ArrowToX += 40;
    moved.ArrowToY -= 30;
    moved.Custom = true;
    moved.ArrowFix = true;
    m.s->Marks.Positions.SetPosition(1, moved);

    // the same chart drawn with its top-left corner at (30, 20)
    const TPoint o(30, 20);
    m.chart.SetBufferedDisplay(false);
    // Drops the records of the first draw; otherwise its shapes could satisfy the searches below.
    m.canvas.Clear();
    m.chart.DrawUnbuffered(&m.canvas, TRect(o.X, o.Y, o.X + m.chart.Width(), o.Y + m.chart.Height()));
    ASSERT_EQ(m.chart.ChartBounds.Left, o.X);
    ASSERT_EQ(m.chart.ChartBounds.Top, o.Y);
    // Already in the shifted coordinates, so the offset is added only to the stored arrow end and
    // box, which are kept relative to the chart's corner.
    const TPoint pt = m.s->PointPixelPosition(1);
    // the arrow still starts at the point (which moved with the chart) and ends at the box,
    // which moved with the chart too; the stored position is left as the user placed it
    EXPECT_TRUE(Has(SegmentsIn(m.canvas, clWhite), {pt, {moved.ArrowToX + o.X, moved.ArrowToY + o.Y}}));
    EXPECT_EQ(m.At(1).Left, moved.Left);
    EXPECT_EQ(m.At(1).Top, moved.Top);
    bool boxDrawn = false;
    for (const auto &rec : m.canvas.Records())
        if (rec.Op == "Rectangle" && rec.Args[0] == moved.Left + o.X && rec.Args[1] == moved.Top + o.Y)
            boxDrawn = true;
    EXPECT_TRUE(boxDrawn);
    // a computed mark is not shifted twice: its box still stands above its own point
    const TPoint p0 = m.s->PointPixelPosition(0);
    EXPECT_EQ(m.At(0).Left, p0.X - m.At(0).Width / 2);
}
