// OHLC, candle and volume series: extremes over all four prices, inserting by date,
// copying from sources, rising and falling candles, the drawn shapes, hit tests and
// stored charts.
#include "chart/series/CandleCh.h"

#include "chart/editor/TeeStore.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "chart/series/tests/KindChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using charttest::DrawOn;
using charttest::OpsWithPen;
using charttest::Prepare;

namespace {

using Rec = TRecordingCanvas::TRecord;

// Tests the OHLC, candle and volume series in three ways: on a series without a chart for values
// and colours, on a recorded chart for drawing and hit tests, and through writing and reading for
// stored settings. The drawing tests give a pen or brush a colour of its own, draw, and pick the
// recorded operations by that colour, which keeps the rest of the chart out of the result. Where a
// setting changes the picture, the test draws again before it looks at operations or hits.
struct CandleChart : kindchecks::RecordedChart {
    TCandleSeries *s;
    CandleChart()
    {
        CandleCh::Register();
        s = chart.AddSeriesOfClass<TCandleSeries>();
        // The candles of the drawing tests fit these numbers: their dates run from 1 to 7 and
        // their prices from 5 to 95.
        Fix(0, 10, 0, 100);
    }
};

} // namespace

TEST(OHLCSeries, ExtremesLookAtAllFourPrices)
{
    TOHLCSeries s(nullptr);
    // An empty series answers 0 for both extremes.
    EXPECT_EQ(s.LargestY(), 0);
    EXPECT_EQ(s.SmallestY(), 0);
    s.AddOHLC(1, 50, 40, 30, 35); // an open above the high still counts
    s.AddOHLC(2, 20, 45, 25, 22); // a close below the low as well
    EXPECT_EQ(s.LargestY(), 50);
    EXPECT_EQ(s.SmallestY(), 20);
    s.AddOHLC(3, 1, 200, 0.5, 1);
    // The third candle holds the widest prices, 200 and 0.5, so the extremes show whether it
    // counts. The colour clNone makes it a null point: by default it is left out and the largest
    // value stays 50, while tnIgnore disregards the null mark and lets 200 and 0.5 in.
    s.SetPointColor(2, clNone);
    EXPECT_EQ(s.LargestY(), 50);
    s.SetTreatNulls(Series::tnIgnore);
    EXPECT_EQ(s.LargestY(), 200);
    EXPECT_EQ(s.SmallestY(), 0.5);
}

TEST(OHLCSeries, AnEarlierDateInsertsAllFiveValuesTogether)
{
    TOHLCSeries s(nullptr);
    EXPECT_TRUE(s.DateValues()->DateTime());
    EXPECT_EQ(s.DateValues()->Name(), "Date");
    EXPECT_EQ(s.CloseValues()->Name(), "Close");
    s.AddOHLC(10, 1, 2, 0, 1.5);
    s.AddOHLC(30, 3, 4, 2, 3.5);
    // AddOHLC returns the index where the point landed: 20 sorts between 10 and 30, hence 1. Index
    // 1 is then read from all five lists, and the open of 3 at index 2 shows that the later candle
    // moved up as a whole.
    EXPECT_EQ(s.AddOHLC(20, 5, 6, 4, 5.5), 1);
    ASSERT_EQ(s.PointCount(), 3);
    EXPECT_EQ(s.DateValues()->Value(1), 20);
    EXPECT_EQ(s.OpenValues()->Value(1), 5);
    EXPECT_EQ(s.HighValues()->Value(1), 6);
    EXPECT_EQ(s.LowValues()->Value(1), 4);
    EXPECT_EQ(s.CloseValues()->Value(1), 5.5);
    EXPECT_EQ(s.OpenValues()->Value(2), 3);
}

TEST(OHLCSeries, OnlyAnotherOHLCSeriesFillsIt)
{
    TeeStore::RegisterChartClasses();
    TChart chart(nullptr);
    auto *line = chart.AddSeriesOfClass<TLineSeries>();
    auto *src = chart.AddSeriesOfClass<TOHLCSeries>();
    auto *dst = chart.AddSeriesOfClass<TOHLCSeries>();
    line->AddPointXY(1, 2);
    src->AddOHLC(1, 10, 12, 9, 11);
    src->AddOHLC(2, 11, 13, 10, 12);
    // The line series has a point, yet as a source it leaves the target empty: a single value per
    // point cannot supply four prices.
    dst->SetDataSource(line);
    EXPECT_EQ(dst->PointCount(), 0);
    dst->SetDataSource(src);
    ASSERT_EQ(dst->PointCount(), 2);
    EXPECT_EQ(dst->OpenValues()->Value(1), 11);
    EXPECT_EQ(dst->HighValues()->Value(1), 13);
    EXPECT_EQ(dst->LowValues()->Value(0), 9);
    EXPECT_EQ(dst->CloseValues()->Value(0), 11);
}

TEST(OHLCSeries, SamplePointsKeepHighAndLowAroundTheBody)
{
    TOHLCSeries s(nullptr);
    // A count of 0 gives the series' own default of 40 points.
    s.FillSampleValues(0);
    ASSERT_EQ(s.PointCount(), 40);
    for (int i = 0; i < s.PointCount(); ++i) {
        const double o = s.OpenValues()->Value(i), c = s.CloseValues()->Value(i);
        EXPECT_GE(s.HighValues()->Value(i), std::max(o, c));
        EXPECT_LE(s.LowValues()->Value(i), std::min(o, c));
    }
}

// ---- rising and falling

struct RiseCase {
    // Used as the test's name, so it must be unique and alphanumeric.
    const char *name;
    CandleCh::TCandleColorStyle style;
    // Both lists need the same length, because the test walks the opens and reads the closes at
    // the same index.
    std::vector<double> opens, closes;
    // One answer per candle; a shorter list would leave the later candles unchecked.
    std::vector<bool> rising;
};

class CandleRising : public ::testing::TestWithParam<RiseCase> {};

TEST_P(CandleRising, ClassifiesEveryCandle)
{
    const RiseCase &k = GetParam();
    TCandleSeries s(nullptr);
    s.SetColorStyle(k.style);
    // The high of 1000 and the low of -1000 are the same for each candle, so only opens and closes
    // can tell the candles apart. The index serves as the date, which keeps the order of the
    // lists.
    for (std::size_t i = 0; i < k.opens.size(); ++i)
        s.AddOHLC(double(i), k.opens[i], 1000, -1000, k.closes[i]);
    for (std::size_t i = 0; i < k.rising.size(); ++i) {
        EXPECT_EQ(s.IsRising(int(i)), k.rising[i]) << "candle " << i;
        // These points have no colour of their own, so the class alone picks between the two
        // colours.
        EXPECT_EQ(s.CandleColor(int(i)), k.rising[i] ? s.UpCloseColor() : s.DownCloseColor());
    }
}

// In FlatComparesPreviousClose the second candle opens and closes at 9, so the previous close of
// 12 decides and it falls; the third closes at 13 above its open of 9 and rises. In
// PreviousCloseDecides the open of 99 does not matter: 12 is above the close of 10 before it and
// rises, then 11 is below 12 and falls. In the last case 8 after 10 falls, and the two further
// closes of 8 keep that class.
INSTANTIATE_TEST_SUITE_P(
    Cases, CandleRising,
    ::testing::Values(
        RiseCase{"OpenDecides", CandleCh::cssRelativeToOpen, {10, 10, 10}, {12, 8, 11}, {true, false, true}},
        RiseCase{"FlatFirstIsRising", CandleCh::cssRelativeToOpen, {10}, {10}, {true}},
        RiseCase{"FlatComparesPreviousClose", CandleCh::cssRelativeToOpen, {10, 9, 9}, {12, 9, 13}, {true, false, true}},
        RiseCase{"PreviousCloseDecides", CandleCh::cssRelativeToClose, {0, 99, 0}, {10, 12, 11}, {true, true, false}},
        RiseCase{"EqualClosesKeepTheClassBefore", CandleCh::cssRelativeToClose, {0, 0, 0, 0}, {10, 8, 8, 8},
                 {true, false, false, false}}),
    [](const ::testing::TestParamInfo<RiseCase> &p) { return std::string(p.param.name); });

TEST(Candle, OwnPointColourWins)
{
    TCandleSeries s(nullptr);
    // The close of 11 is above the open of 10, so without its own colour this candle would get the
    // rising one.
    s.AddOHLC(1, 10, 12, 9, 11, {}, 0x123456);
    EXPECT_EQ(s.CandleColor(0), TColor(0x123456));
}

// ---- drawing

TEST(Candle, StickDrawsTheHighLowLineAndTheBody)
{
    CandleChart c;
    c.s->HighLowPen()->SetColor(0x00AA00);
    c.s->SetUpCloseColor(0x00FF00);
    // The close of 60 is above the open of 40, so the body is filled with the rising colour set
    // above.
    c.s->AddOHLC(5, 40, 80, 20, 60);
    c.Draw();
    const int x = c.X(5);
    std::vector<Rec> lines = OpsWithPen(c.canvas, "LineTo", 0x00AA00);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].Args[0], x);
    bool body = false;
    for (const Rec &r : c.Ops("Rectangle"))
        if (r.BrushColor == 0x00FF00) {
            body = true;
            // The body reaches two pixels to either side of the stick at the default width; the
            // right edge is given as one more than the last pixel.
            EXPECT_EQ(r.Args[0], x - 2);
            EXPECT_EQ(r.Args[2], x + 2 + 1);
            // Pixels count downward, so the close of 60 is the smaller coordinate. Taking the
            // minimum and maximum leaves open which corner the rectangle starts from.
            EXPECT_EQ(std::min(r.Args[1], r.Args[3]), c.Y(60));
            EXPECT_EQ(std::max(r.Args[1], r.Args[3]), c.Y(40));
        }
    // Without this flag the test would pass when no body is drawn at all, as the checks in the
    // loop would not run.
    EXPECT_TRUE(body);
}

TEST(Candle, FlatBodyIsOnePixelHighInTheCandleColour)
{
    CandleChart c;
    c.s->SetDownCloseColor(0x0000CC);
    // This candle rises from 50 to 55, so it is not drawn in the falling colour, and its close of
    // 55 is what the flat candle at 50 is compared with.
    c.s->AddOHLC(4, 50, 60, 40, 55);
    c.s->AddOHLC(5, 50, 60, 40, 50); // flat, below the previous close
    c.Draw();
    bool seen = false;
    for (const Rec &r : c.Ops("Rectangle"))
        if (r.BrushColor == 0x0000CC) {
            seen = true;
            // Open and close fall on the same pixel here, which would leave a body of height 0; it
            // is drawn one pixel high instead, with the outline in the candle's colour too.
            EXPECT_EQ(std::abs(r.Args[3] - r.Args[1]), 1);
            EXPECT_EQ(r.PenColor, TColor(0x0000CC));
        }
    EXPECT_TRUE(seen);
}

TEST(Candle, BarStyleDrawsTicksInTheCandleColour)
{
    CandleChart c;
    c.s->SetUpCloseColor(0x00BB00);
    c.s->SetCandleStyle(CandleCh::csCandleBar);
    c.s->AddOHLC(5, 40, 80, 20, 60);
    c.Draw();
    std::vector<Rec> ends = OpsWithPen(c.canvas, "LineTo", 0x00BB00);
    // One end each for the stick, the open tick and the close tick, recorded in that order; the
    // indexes below depend on it.
    ASSERT_EQ(ends.size(), 3u);
    const int x = c.X(5);
    EXPECT_EQ(ends[1].Args[0], x);            // open tick ends at the stick
    EXPECT_EQ(ends[1].Args[1], c.Y(40));
    EXPECT_EQ(ends[2].Args[0], x + 2 + 1);    // close tick goes right
    EXPECT_EQ(ends[2].Args[1], c.Y(60));
    c.s->SetShowOpenTick(false);
    c.Draw();
    // The stick and the close tick remain. The count also needs the first drawing's records to be
    // gone, since together they would make 5.
    EXPECT_EQ(OpsWithPen(c.canvas, "LineTo", 0x00BB00).size(), 2u);
}

TEST(Candle, LineStyleHidesThePointerAndSkipsAfterNulls)
{
    CandleChart c;
    c.s->SetCandleStyle(CandleCh::csLine);
    // The style switches the pointer off by itself, and going back to sticks at the end switches
    // it on again.
    EXPECT_FALSE(c.s->Pointer()->Visible());
    // With clDefault the line takes the candle's colour. The closes of 20, 40 and 50 are above
    // their opens of 10, so that is the rising colour.
    c.s->CandlePen()->SetColor(clDefault);
    c.s->SetUpCloseColor(0x00DD00);
    c.s->AddOHLC(1, 10, 95, 5, 20);
    c.s->AddOHLC(2, 10, 90, 5, 30);
    c.s->AddOHLC(3, 10, 90, 5, 40);
    // Index 1 is the candle dated 2, so the segments into it and out of it both drop out and only
    // the one from date 3 to date 4 is left.
    c.s->SetPointColor(1, clNone);
    c.s->AddOHLC(4, 10, 90, 5, 50);
    // only the last two candles are joined: the null stops the line
    c.Draw();
    std::vector<Rec> lines = OpsWithPen(c.canvas, "LineTo", 0x00DD00);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Args[0], c.X(4));
    EXPECT_EQ(lines[0].Args[1], c.Y(50));
    // In the line style only closes count: without the null they are 20, 40 and 50. Back in the
    // stick style the high of 95 counts again.
    EXPECT_EQ(c.s->LargestY(), 50);
    EXPECT_EQ(c.s->SmallestY(), 20);
    c.s->SetCandleStyle(CandleCh::csCandleStick);
    EXPECT_TRUE(c.s->Pointer()->Visible());
    EXPECT_EQ(c.s->LargestY(), 95);
}

TEST(Candle, HitTestFindsStickBodyAndTicks)
{
    CandleChart c;
    c.s->AddOHLC(3, 40, 80, 20, 60);
    c.s->AddOHLC(7, 60, 70, 50, 55);
    c.Draw();
    EXPECT_EQ(c.s->PointIndexAt(c.X(3), c.Y(75)), 0);     // on the upper wick
    EXPECT_EQ(c.s->PointIndexAt(c.X(7) + 1, c.Y(58)), 1); // inside the body
    // Date 5 lies between the two candles, and a miss answers -1.
    EXPECT_EQ(c.s->PointIndexAt(c.X(5), c.Y(50)), -1);
    c.s->SetCandleStyle(CandleCh::csCandleBar);
    c.Draw();
    EXPECT_EQ(c.s->PointIndexAt(c.X(3) - 2, c.Y(40)), 0); // on the open tick
    // The open tick points left at 40 and the close tick points right, so this column is empty at
    // 60, although the body reached it in the stick style.
    EXPECT_EQ(c.s->PointIndexAt(c.X(3) - 2, c.Y(60)), -1);
}

TEST(Candle, GalleryStyles)
{
    CandleChart c;
    std::vector<std::string> names;
    c.s->ListGalleryStyles([&](const std::string &n) { names.push_back(n); });
    // The order matters because ApplyGalleryStyle takes an index into this list: 2 is "No Open", 4
    // is "No Border" and 5 is "Line".
    EXPECT_EQ(names, (std::vector<std::string>{"Normal", "Bar", "No Open", "No Close", "No Border", "Line"}));
    c.s->ApplyGalleryStyle(2);
    EXPECT_EQ(c.s->CandleStyle(), CandleCh::csCandleBar);
    EXPECT_FALSE(c.s->ShowOpenTick());
    // Applying the style also takes both candle colours from the chart's palette.
    EXPECT_EQ(c.s->UpCloseColor(), c.chart.PaletteColor(4));
    EXPECT_EQ(c.s->DownCloseColor(), c.chart.PaletteColor(0));
    c.s->ApplyGalleryStyle(4);
    EXPECT_FALSE(c.s->CandlePen()->Visible());
    c.s->ApplyGalleryStyle(5);
    EXPECT_EQ(c.s->CandleStyle(), CandleCh::csLine);
}

TEST(Volume, LinesStartAtTheAxisOrTheOrigin)
{
    TeeStore::RegisterChartClasses();
    CandleCh::Register();
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    auto *v = chart.AddSeriesOfClass<TVolumeSeries>();
    v->SetSeriesColor(0x0000BB);
    // The series colour reaches the line pen, and the recorded lines are found by it below.
    EXPECT_EQ(v->LinePen()->Color(), TColor(0x0000BB));
    v->AddPointXY(2, 30);
    v->AddPointXY(6, 80);
    chart.BottomAxis()->SetRange(0, 10);
    chart.LeftAxis()->SetRange(0, 100);
    TRecordingCanvas canvas;
    DrawOn(chart, canvas);
    std::vector<Rec> lines = OpsWithPen(canvas, "LineTo", 0x0000BB);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].Args[0], chart.BottomAxis()->CalcXPixel(6));
    EXPECT_EQ(lines[1].Args[1], chart.LeftAxis()->CalcYPixel(80));
    // As long as no origin is in use, the lines stand on the end of the left axis.
    EXPECT_EQ(v->OriginPixel(), chart.LeftAxis()->IEndPos());
    // an origin above a value draws that line downward
    v->SetUseYOrigin(true);
    v->SetYOrigin(50);
    DrawOn(chart, canvas);
    EXPECT_EQ(v->OriginPixel(), chart.LeftAxis()->CalcYPixel(50));
    // With the origin at 50, the line of value 30 covers 30 to 50, so 40 hits it and 60 misses.
    // The line of value 80 covers 50 to 80, so 60 hits that one.
    EXPECT_EQ(v->PointIndexAt(chart.BottomAxis()->CalcXPixel(2), chart.LeftAxis()->CalcYPixel(40)), 0);
    EXPECT_EQ(v->PointIndexAt(chart.BottomAxis()->CalcXPixel(2), chart.LeftAxis()->CalcYPixel(60)), -1);
    EXPECT_EQ(v->PointIndexAt(chart.BottomAxis()->CalcXPixel(6), chart.LeftAxis()->CalcYPixel(60)), 1);
}

// ---- stored charts

class FinancialStream : public ::testing::TestWithParam<bool> {};

TEST_P(FinancialStream, SettingsAndPointsComeBack)
{
    TeeStore::RegisterChartClasses();
    CandleCh::Register();
    TChart original(nullptr);
    // The static casts hold because each object is created from the very class it is cast to.
    auto *c = static_cast<TCandleSeries *>(Chart::CreateNewSeries(&original, &original, TeeClassOf<TCandleSeries>()));
    auto *v = static_cast<TVolumeSeries *>(Chart::CreateNewSeries(&original, &original, TeeClassOf<TVolumeSeries>()));
    c->AddOHLC(45000, 10, 14, 9, 12);
    c->AddOHLC(45001, 12, 13, 8, 9);
    c->SetCandleStyle(CandleCh::csCandleBar);
    c->SetCandleWidth(7);
    c->SetColorStyle(CandleCh::cssRelativeToClose);
    c->SetUpCloseColor(0x00AA00);
    c->SetShowCloseTick(false);
    c->SetDraw3D(true);
    c->HighLowPen()->SetWidth(3);
    v->AddPointXY(45000, 1000);
    v->AddPointXY(45001, 1500);
    v->SetUseYOrigin(true);
    v->SetYOrigin(250);
    const bool asText = GetParam();
    const std::string first = kindchecks::Written(original, asText);
    TChart loaded(nullptr);
    kindchecks::Read(first, loaded);
    ASSERT_EQ(loaded.SeriesCount(), 2);
    // The series come back in the order they were created. A wrong class gives null here, and the
    // assertions below stop the test before it is used.
    auto *c2 = dynamic_cast<TCandleSeries *>(loaded.SeriesAt(0));
    auto *v2 = dynamic_cast<TVolumeSeries *>(loaded.SeriesAt(1));
    ASSERT_NE(c2, nullptr);
    ASSERT_NE(v2, nullptr);
    ASSERT_EQ(c2->PointCount(), 2);
    EXPECT_EQ(c2->OpenValues()->Value(1), 12);
    EXPECT_EQ(c2->HighValues()->Value(0), 14);
    EXPECT_EQ(c2->LowValues()->Value(1), 8);
    EXPECT_EQ(c2->CloseValues()->Value(1), 9);
    EXPECT_EQ(c2->CandleStyle(), CandleCh::csCandleBar);
    EXPECT_EQ(c2->CandleWidth(), 7);
    EXPECT_EQ(c2->ColorStyle(), CandleCh::cssRelativeToClose);
    EXPECT_EQ(c2->UpCloseColor(), TColor(0x00AA00));
    EXPECT_FALSE(c2->ShowCloseTick());
    EXPECT_TRUE(c2->Draw3D());
    EXPECT_EQ(c2->HighLowPen()->Width(), 3);
    EXPECT_TRUE(v2->UseYOrigin());
    EXPECT_EQ(v2->YOrigin(), 250);
    EXPECT_EQ(v2->VolumeValues()->Value(1), 1500);
    // Writing the loaded chart again must give exactly the same content, which also catches
    // changes in stored settings that have no check of their own.
    EXPECT_EQ(kindchecks::Written(loaded, asText), first);
}

INSTANTIATE_TEST_SUITE_P(Forms, FinancialStream, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) { return p.param ? "Text" : "Binary"; });
