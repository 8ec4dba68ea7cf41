// Darvas boxes on a price path worked out by hand and their drawing; the big candle's
// four value marks; the candle preview's 2D/3D switch; stored charts of both kinds.
#include "chart/series/BigCandl.h"
#include "chart/series/CandleCh.h"

#include "chart/editor/TeeStore.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "chart/series/tests/KindChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using charttest::DrawOn;
using charttest::Prepare;

namespace {

using Rec = TRecordingCanvas::TRecord;

// Checks box finding on short price paths, then the drawing of boxes and value marks through the
// operations recorded on a canvas, and finally the storing of both series kinds. Tests that use a
// chart call this registration first, while those that only need DarvasBoxes work on a series
// without a chart. The same path of highs and lows serves the calculation, the drawing and the
// stored form, so the box indices found in the first test explain the pixels expected in the
// drawing test.
void RegisterDarvasBigCandleKinds()
{
    TeeStore::RegisterChartClasses();
    BigCandl::Register();
}

// The x of each point is its index, so box indices can be used directly as axis values. Each
// candle opens at its low and closes at its high; lows must be at least as long as highs.
void AddPath(TOHLCSeries *s, const std::vector<double> &highs, const std::vector<double> &lows)
{
    for (std::size_t i = 0; i < highs.size(); ++i)
        s->AddOHLC(double(i), lows[i], highs[i], lows[i], highs[i]);
}

// All four fields are point indices, not prices. The braced boxes in the tests list them in the
// order start, top, end, bottom.
bool SameBox(const CandleCh::TDarvasBox &a, const CandleCh::TDarvasBox &b)
{
    return a.Start == b.Start && a.Top == b.Top && a.End == b.End && a.Bottom == b.Bottom;
}

// Highs and lows of a box confirmed at point 5 and broken upward by point 6.
const std::vector<double> kHighs = {10, 12, 11, 11, 11, 11, 14, 13};
// The low 10 at point 3 is followed by 10.5 and 10.2, neither below it, which confirms the bottom.
const std::vector<double> kLows = {8, 9, 9.5, 10, 10.5, 10.2, 12, 12};

} // namespace

TEST(Darvas, HandWorkedPathGivesTheConfirmedAndTheOpenBox)
{
    // the top 12 is set at point 1, two lower highs follow, the bottom 10 at point 3
    // holds twice, and the high of point 6 breaks the box and starts the next one
    TDarvasSeries s(nullptr);
    AddPath(&s, kHighs, kLows);
    const auto boxes = CandleCh::DarvasBoxes(*s.HighValues(), *s.LowValues());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(SameBox(boxes[0], {0, 1, 6, 3}));
    // The second box is still open when the path ends. Point 6 gives its start, top and bottom,
    // since point 7 neither reaches the high 14 nor goes below the low 12, and the last point
    // closes it.
    EXPECT_TRUE(SameBox(boxes[1], {6, 6, 7, 6}));
}

TEST(Darvas, ALowerLowMovesTheBottomAndANewHighRestartsTheTop)
{
    // point 4 undercuts the bottom of point 3 and the bottom search starts over; point 6
    // reaches the top again before the box is confirmed, so the top (and with it the
    // unconfirmed bottom) moves there
    TDarvasSeries s(nullptr);
    // The high at point 6 equals the top 12 without exceeding it, and that is enough to move the
    // top. The box keeps its start at 0, as nothing was confirmed before.
    AddPath(&s, {10, 12, 11, 11, 11, 11, 12, 11}, {8, 9, 9.5, 10, 9.7, 9.9, 10, 10});
    const auto boxes = CandleCh::DarvasBoxes(*s.HighValues(), *s.LowValues());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(SameBox(boxes[0], {0, 6, 7, 6}));
}

TEST(Darvas, OnePointIsOneZeroWidthBoxAndNoPointsNone)
{
    TDarvasSeries s(nullptr);
    EXPECT_TRUE(CandleCh::DarvasBoxes(*s.HighValues(), *s.LowValues()).empty());
    s.AddOHLC(1, 5, 6, 4, 5);
    const auto boxes = CandleCh::DarvasBoxes(*s.HighValues(), *s.LowValues());
    ASSERT_EQ(boxes.size(), 1u);
    // The indices are 0 although the point lies at x = 1: start, top, end and bottom are all the
    // same point.
    EXPECT_TRUE(SameBox(boxes[0], {0, 0, 0, 0}));
}

TEST(Darvas, BoxesAreDrawnOverTheCandlesInThePaletteColour)
{
    RegisterDarvasBigCandleKinds();
    TChart chart(nullptr);
    Prepare(chart, 500, 300);
    chart.Legend()->SetVisible(false);
    auto *s = chart.AddSeriesOfClass<TDarvasSeries>();
    EXPECT_EQ(s->Transparency(), 70);
    EXPECT_EQ(s->EditorClassName(), "TCandleEditor");
    s->SetTransparency(0);
    // The pen colour is what tells box rectangles from the other rectangles in the records.
    s->BoxPen()->SetColor(0x0000AA);
    AddPath(s, kHighs, kLows);
    chart.BottomAxis()->SetRange(-1, 8);
    chart.LeftAxis()->SetRange(0, 20);
    TRecordingCanvas canvas;
    DrawOn(chart, canvas);
    std::vector<Rec> boxes;
    // Set by any other rectangle recorded after the first box, so both boxes must come after all
    // the candle bodies.
    bool candleAfterBox = false;
    for (const Rec &r : canvas.Records()) {
        if (r.Op != "Rectangle")
            continue;
        if (r.PenColor == TColor(0x0000AA))
            boxes.push_back(r);
        else if (!boxes.empty())
            candleAfterBox = true;
    }
    EXPECT_FALSE(candleAfterBox);
    ASSERT_EQ(boxes.size(), 2u);
    // As long as the box brush has no colour of its own, the box is filled from the palette.
    // Setting BackColor further down replaces that for both boxes.
    EXPECT_EQ(boxes[0].BrushColor, chart.PaletteColor(1));
    auto x = [&](double v) { return chart.BottomAxis()->CalcXPixel(v); };
    auto y = [&](double v) { return chart.LeftAxis()->CalcYPixel(v); };
    // Args is left, top, right, bottom. The indices {0, 1, 6, 3} become x from 0 to 6, the high 12
    // of point 1 and the low 10 of point 3.
    EXPECT_EQ(boxes[0].Args, (std::vector<int>{x(0), y(12), x(6), y(10)}));
    EXPECT_EQ(boxes[1].Args, (std::vector<int>{x(6), y(14), x(7), y(12)}));
    s->BoxBrush()->SetBackColor(0x00CC00);
    DrawOn(chart, canvas);
    int green = 0;
    // The comparison counts as 0 or 1, so the sum is the number of matching rectangles.
    for (const Rec &r : canvas.Records())
        green += r.Op == "Rectangle" && r.BrushColor == TColor(0x00CC00);
    EXPECT_EQ(green, 2);
}

namespace {

// The text position of each of the four marks of one candle.
struct MarkTexts {
    TPoint open, close, high, low;
};

// Finds the marks by their text, so it only suits a candle with open 40, close 60, high 80 and low
// 20. The last match wins: where an axis label has the same text, the mark must be recorded after
// it. A mark that is not found stays at (0, 0).
MarkTexts MarksOf(const TRecordingCanvas &canvas)
{
    MarkTexts m{};
    for (const Rec &r : canvas.Records()) {
        if (r.Op != "TextOut")
            continue;
        const TPoint p(r.Args[0], r.Args[1]);
        if (r.Text == "40")
            m.open = p;
        else if (r.Text == "60")
            m.close = p;
        else if (r.Text == "80")
            m.high = p;
        else if (r.Text == "20")
            m.low = p;
    }
    return m;
}

} // namespace

TEST(BigCandle, WritesFourValuesAroundTheCandle)
{
    RegisterDarvasBigCandleKinds();
    TChart chart(nullptr);
    Prepare(chart, 500, 400);
    chart.Legend()->SetVisible(false);
    auto *s = chart.AddSeriesOfClass<TBigCandleSeries>();
    EXPECT_TRUE(s->Marks.Visible());
    EXPECT_EQ(s->Marks.ArrowLength(), 0);
    // The arguments after x are open, high, low and close; four different values keep the texts
    // distinct.
    s->AddOHLC(5, 40, 80, 20, 60);
    chart.BottomAxis()->SetRange(0, 10);
    chart.LeftAxis()->SetRange(0, 100);
    TRecordingCanvas canvas;
    DrawOn(chart, canvas);
    const MarkTexts a = MarksOf(canvas);
    auto y = [&](double v) { return chart.LeftAxis()->CalcYPixel(v); };
    // open left of close, each centred on its own price; high and low above and below,
    // in line with the close
    EXPECT_LT(a.open.X, a.close.X);
    // Comparing differences cancels the offset that centres the text on its price, so no text
    // height is needed here.
    EXPECT_EQ(a.open.Y - a.close.Y, y(40) - y(60));
    EXPECT_EQ(a.high.X, a.close.X);
    EXPECT_EQ(a.low.X, a.close.X);
    EXPECT_LT(a.high.Y, y(80));
    EXPECT_GT(a.low.Y, y(20));
    // widening the gaps moves each mark by exactly the difference
    s->SetHorizGap(30);
    s->SetVertGap(11);
    DrawOn(chart, canvas);
    const MarkTexts b = MarksOf(canvas);
    EXPECT_EQ(b.open.X, a.open.X - 10);
    EXPECT_EQ(b.close.X, a.close.X + 10);
    EXPECT_EQ(b.high.X, b.close.X);
    EXPECT_EQ(b.high.Y, a.high.Y - 5);
    EXPECT_EQ(b.low.Y, a.low.Y + 5);
    // The vertical gap applies to high and low only.
    EXPECT_EQ(b.open.Y, a.open.Y);
}

TEST(Candle, GalleryViewSwitchTakesUpAndDownColoursFromThePalette)
{
    RegisterDarvasBigCandleKinds();
    TChart chart(nullptr);
    auto *s = chart.AddSeriesOfClass<TCandleSeries>();
    // The switch is called through the base type, as code that does not know the series kind would
    // do.
    TCustomChartSeries *asBase = s;
    asBase->SetGalleryView3D(true);
    EXPECT_TRUE(chart.View3D());
    EXPECT_EQ(s->DownCloseColor(), chart.PaletteColor(0));
    EXPECT_EQ(s->UpCloseColor(), chart.PaletteColor(4));
    // White replaces the palette colour in between, so the last check proves that switching to 2D
    // sets the colour again instead of merely keeping it.
    s->SetUpCloseColor(clWhite);
    asBase->SetGalleryView3D(false);
    EXPECT_FALSE(chart.View3D());
    EXPECT_EQ(s->UpCloseColor(), chart.PaletteColor(4));
}

// The parameter is true for the text form and false for the binary one.
class DarvasBigCandleStream : public ::testing::TestWithParam<bool> {};

TEST_P(DarvasBigCandleStream, SettingsAndPointsComeBack)
{
    RegisterDarvasBigCandleKinds();
    TChart original(nullptr);
    auto *d = static_cast<TDarvasSeries *>(Chart::CreateNewSeries(&original, &original, TeeClassOf<TDarvasSeries>()));
    auto *b = static_cast<TBigCandleSeries *>(
        Chart::CreateNewSeries(&original, &original, TeeClassOf<TBigCandleSeries>()));
    AddPath(d, kHighs, kLows);
    d->BoxBrush()->SetBackColor(0x336699);
    d->BoxPen()->SetWidth(2);
    d->SetTransparency(40);
    d->SetCandleWidth(9);
    b->AddOHLC(45000, 10, 14, 9, 12);
    b->SetHorizGap(33);
    b->SetVertGap(2);
    const bool asText = GetParam();
    const std::string first = kindchecks::Written(original, asText);
    TChart loaded(nullptr);
    kindchecks::Read(first, loaded);
    ASSERT_EQ(loaded.SeriesCount(), 2);
    auto *d2 = dynamic_cast<TDarvasSeries *>(loaded.SeriesAt(0));
    auto *b2 = dynamic_cast<TBigCandleSeries *>(loaded.SeriesAt(1));
    ASSERT_NE(d2, nullptr);
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(d2->PointCount(), 8);
    // 10.2 has no exact binary form, so this equality requires that storing, as text too, loses no
    // digits of the double.
    EXPECT_EQ(d2->LowValues()->Value(5), 10.2);
    EXPECT_EQ(d2->BoxBrush()->BackColor(), TColor(0x336699));
    EXPECT_EQ(d2->BoxPen()->Width(), 2);
    EXPECT_EQ(d2->Transparency(), 40);
    EXPECT_EQ(d2->CandleWidth(), 9);
    EXPECT_EQ(b2->HorizGap(), 33);
    EXPECT_EQ(b2->VertGap(), 2);
    // The marks were not set here; the default of this series kind must survive loading.
    EXPECT_TRUE(b2->Marks.Visible());
    EXPECT_EQ(b2->HighValues()->Value(0), 14);
    // A second writing must match the first completely, which covers the settings not compared
    // above.
    EXPECT_EQ(kindchecks::Written(loaded, asText), first);
}

INSTANTIATE_TEST_SUITE_P(Forms, DarvasBigCandleStream, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) { return p.param ? "Text" : "Binary"; });
