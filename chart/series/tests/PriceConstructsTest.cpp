// Renko bricks, Kagi lines and point-and-figure columns on price paths worked out by
// hand, their drawing, and charts of them stored and read back.
#include "chart/series/TeeKagiSeries.h"
#include "chart/series/TeePointFigure.h"
#include "chart/series/TeeRenkoSeries.h"

#include "chart/editor/TeeStore.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "chart/series/tests/KindChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using charttest::DrawOn;
using charttest::Prepare;

namespace {

void RegisterPriceConstructsKinds()
{
    TeeStore::RegisterChartClasses();
    TeeRenkoSeries::Register();
    TeeKagiSeries::Register();
    TeePointFigure::Register();
}

template <typename S> S *Fill(S *s, const std::vector<double> &values)
{
    for (double v : values)
        s->AddValue(v);
    return s;
}

} // namespace

TEST(Renko, TwoRisingBricksThenAnEqualValueFalls)
{
    TRenkoSeries s(nullptr);
    Fill(&s, {10, 12, 12});
    const auto b = s.Bricks();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_TRUE(b[0].Up && b[0].From == 10 && b[0].To == 11);
    EXPECT_TRUE(b[1].Up && b[1].From == 11 && b[1].To == 12);
    EXPECT_TRUE(!b[2].Up && b[2].From == 11 && b[2].To == 10);
}

TEST(Renko, HandWorkedPath)
{
    // 10 -> 13.4: three boxes up to 13; 12.6 turns: the level drops a box to 12 and
    // one brick falls to 11; 11 stays; 14 turns again: up a box to 12, two bricks to 14
    TRenkoSeries s(nullptr);
    Fill(&s, {10, 13.4, 12.6, 11, 14});
    const auto b = s.Bricks();
    ASSERT_EQ(b.size(), 6u);
    const std::vector<bool> up = {true, true, true, false, true, true};
    for (std::size_t i = 0; i < b.size(); ++i)
        EXPECT_EQ(b[i].Up, up[i]) << i;
    EXPECT_EQ(b[3].From, 12);
    EXPECT_EQ(b[5].To, 14);
    EXPECT_EQ(s.LargestY(), 14);
    EXPECT_EQ(s.SmallestY(), 10);
    EXPECT_EQ(s.LargestX(), 5.5);
    EXPECT_EQ(s.SmallestX(), -0.5);
    // with boxes of 2 only the first run of 3.4 counts (1.7 boxes round to 2); the
    // turns that follow are too small, and 1 / 2 rounds to the even 0
    s.SetBoxSize(2);
    EXPECT_EQ(s.Bricks().size(), 2u);
}

TEST(Renko, NoBricksWithoutAMoveOrWithABadBoxSize)
{
    TRenkoSeries s(nullptr);
    Fill(&s, {10, 10.4, 9.7});
    EXPECT_TRUE(s.Bricks().empty());
    s.AddValue(1e300);
    for (double bad : {0.0, -1.0, std::nan("")}) {
        s.SetBoxSize(bad);
        EXPECT_TRUE(s.Bricks().empty());
    }
    // a tiny box against a huge move stops at a bounded number of bricks
    s.SetBoxSize(1e-300);
    EXPECT_LE(s.Bricks().size(), 100000u);
}

TEST(Renko, BricksAreDrawnInTheSwingColours)
{
    RegisterPriceConstructsKinds();
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    auto *s = Fill(chart.AddSeriesOfClass<TRenkoSeries>(), {10, 13.4, 12.6, 11, 14});
    s->SetUpSwingColor(0x00CC00);
    s->SetDownSwingColor(0x0000CC);
    TRecordingCanvas canvas;
    DrawOn(chart, canvas);
    std::vector<TRecordingCanvas::TRecord> rects;
    for (const auto &r : canvas.Records())
        if (r.Op == "Rectangle" && (r.BrushColor == 0x00CC00 || r.BrushColor == 0x0000CC))
            rects.push_back(r);
    ASSERT_EQ(rects.size(), 6u);
    EXPECT_EQ(rects[3].BrushColor, TColor(0x0000CC));
    EXPECT_EQ(rects[0].Args[0], chart.BottomAxis()->CalcXPixel(-0.5));
    EXPECT_EQ(rects[5].Args[2], chart.BottomAxis()->CalcXPixel(5.5));
    EXPECT_EQ(std::min(rects[5].Args[1], rects[5].Args[3]), chart.LeftAxis()->CalcYPixel(14));
    EXPECT_EQ(s->LegendItemText(0, TeEngine::ltsPlain), "Up");
}

// Marks belong to the points: a path of two points, 0 and 100, makes a hundred bricks, and
// its marks are the two points' own, drawn at every paint without reaching past them.
TEST(Renko, MarksAreThoseOfThePointsWhenBricksOutnumberThem)
{
    RegisterPriceConstructsKinds();
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    auto *s = Fill(chart.AddSeriesOfClass<TRenkoSeries>(), {0, 100});
    s->Marks.SetVisible(true);
    ASSERT_EQ(s->Bricks().size(), 100u);
    TRecordingCanvas canvas;
    ASSERT_NO_THROW(DrawOn(chart, canvas));
    EXPECT_EQ(s->FirstValueIndex, 0);
    EXPECT_EQ(s->LastValueIndex, 1);
    std::vector<std::string> texts;
    for (const auto &r : canvas.Records())
        if (r.Op == "TextOut")
            texts.push_back(r.Text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "100"), texts.end());
    // and again, as every repaint does
    ASSERT_NO_THROW(DrawOn(chart, canvas));
}

// A box the level no longer moves by (1 against 1e300) makes no bricks, where each brick
// was the same level again, a hundred thousand times.
TEST(Renko, ABoxTooSmallForTheLevelsMakesNoRepeatedBricks)
{
    TRenkoSeries s(nullptr);
    Fill(&s, {1e300, 1.5e300});
    EXPECT_TRUE(s.Bricks().empty());
    s.SetBoxSize(1e299);
    const auto b = s.Bricks();
    ASSERT_EQ(b.size(), 5u);
    EXPECT_DOUBLE_EQ(b[4].To, 1.5e300);
}

TEST(Kagi, HandWorkedPathWithAbsoluteReversal)
{
    // 10 -> 12 thick line; 13 extends; 12.5 is within the reversal; 11 turns down
    // (line 1); 14 turns up above the shoulder (line 2); 9 falls below it (line 3)
    TKagiSeries s(nullptr);
    s.SetAbsoluteReversal(true);
    s.SetReversalAmount(1);
    Fill(&s, {10, 12, 13, 12.5, 11, 14, 9});
    const TeeKagiSeries::TKagi k = s.Build();
    EXPECT_EQ(k.Lines, 4);
    int joints = 0;
    for (const auto &seg : k.Segments)
        joints += seg.Horizontal;
    EXPECT_EQ(joints, 3);
    ASSERT_EQ(k.Signals.size(), 1u);
    EXPECT_FALSE(k.Signals[0].Buy);
    EXPECT_EQ(k.Signals[0].Line, 3);
    EXPECT_EQ(k.Signals[0].Level, 14);
    EXPECT_TRUE(k.Segments.front().Thick);
    EXPECT_FALSE(k.Segments.back().Thick);
    EXPECT_EQ(s.LargestX(), 3);
}

TEST(Kagi, ThreePercentIgnoresATwoPercentMove)
{
    TKagiSeries s(nullptr);
    Fill(&s, {100, 110, 107.8});
    EXPECT_EQ(s.Build().Lines, 1);
    s.AddValue(105);
    EXPECT_EQ(s.Build().Lines, 2);
    TKagiSeries flat(nullptr);
    Fill(&flat, {5, 5, 5});
    EXPECT_EQ(flat.Build().Lines, 0);
    EXPECT_TRUE(flat.Build().Segments.empty());
}

TEST(Kagi, ThickAndThinSwingsAreDrawnWithTheirPens)
{
    RegisterPriceConstructsKinds();
    TChart chart(nullptr);
    Prepare(chart, 400, 300);
    chart.Legend()->SetVisible(false);
    auto *s = Fill(chart.AddSeriesOfClass<TKagiSeries>(), {10, 12, 13, 12.5, 11, 14, 9});
    s->SetAbsoluteReversal(true);
    s->SetReversalAmount(1);
    TRecordingCanvas canvas;
    DrawOn(chart, canvas);
    int thick = 0, thin = 0;
    for (const auto &r : canvas.Records())
        if (r.Op == "LineTo") {
            thick += r.PenColor == 0x008000 && r.PenWidth == 3;
            thin += r.PenColor == 0x0000FF && r.PenWidth == 1;
        }
    EXPECT_GT(thick, 0);
    EXPECT_EQ(thin, 1); // only the last fall below the shoulder is thin
}

TEST(PointFigure, HandWorkedColumns)
{
    TPointFigureSeries s(nullptr);
    // high, low of each day
    const double path[][2] = {{14, 10}, {12, 8.5}, {11, 9}, {12, 10}, {12.5, 11}, {13.2, 12}, {11, 9.5}};
    for (int i = 0; i < 7; ++i)
        s.AddOHLC(i, path[i][1], path[i][0], path[i][1], path[i][0]);
    const TeePointFigure::TColumns c = s.Build();
    EXPECT_EQ(c.Count, 3);
    EXPECT_EQ(c.Symbols.size(), 13u);
    int up = 0;
    for (const auto &sym : c.Symbols)
        up += sym.Up;
    EXPECT_EQ(up, 4);
    EXPECT_EQ(c.ColumnOfPoint, (std::vector<int>{0, 0, 0, 1, 1, 1, 2}));
    EXPECT_EQ(s.LargestX(), 2);
    EXPECT_EQ(s.SmallestX(), 0);
    EXPECT_FALSE(s.DateValues()->DateTime());
}

TEST(PointFigure, ReversalNeedsThreeBoxesAboveTheBottom)
{
    TPointFigureSeries s(nullptr);
    s.AddOHLC(0, 10, 10, 10, 10);
    s.AddOHLC(1, 12.9, 12.9, 12.9, 12.9);
    EXPECT_EQ(s.Build().Count, 1);
    s.AddOHLC(2, 13, 13, 13, 13);
    EXPECT_EQ(s.Build().Count, 2);
    s.SetBoxSize(0);
    EXPECT_EQ(s.Build().Count, 0);
}

// Highs and lows a box no longer moves from: the levels of the values and the box size give
// each symbol once, a point of no finite high or low stays in the column before it, and
// every column holds distinct levels.
struct FigurePathCase {
    const char *name;
    std::vector<std::pair<double, double>> highLow;
    double boxSize;
    std::size_t symbols;
    std::vector<int> columnOfPoint;
};

void PrintTo(const FigurePathCase &c, std::ostream *os) { *os << c.name; }

class PointFigurePaths : public ::testing::TestWithParam<FigurePathCase> {};

TEST_P(PointFigurePaths, GiveEachLevelOnce)
{
    const FigurePathCase &c = GetParam();
    TPointFigureSeries s(nullptr);
    s.SetBoxSize(c.boxSize);
    for (std::size_t i = 0; i < c.highLow.size(); ++i)
        s.AddOHLC(double(i), c.highLow[i].second, c.highLow[i].first, c.highLow[i].second, c.highLow[i].first);
    const TeePointFigure::TColumns cols = s.Build();
    EXPECT_EQ(cols.Symbols.size(), c.symbols);
    EXPECT_EQ(cols.ColumnOfPoint, c.columnOfPoint);
    for (std::size_t i = 1; i < cols.Symbols.size(); ++i) {
        if (cols.Symbols[i].Column == cols.Symbols[i - 1].Column) {
            EXPECT_NE(cols.Symbols[i].Level, cols.Symbols[i - 1].Level) << i;
        }
    }
    for (const auto &sym : cols.Symbols)
        EXPECT_TRUE(std::isfinite(sym.Level));
}

const double Inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Hostile, PointFigurePaths,
    ::testing::Values(
        // one symbol at 1e308 (the box does not move it), a fall to -1e308 below it, then a
        // rise of far more than three boxes
        FigurePathCase{"HugeValues", {{1e308, 1e308}, {-1e308, -1e308}, {1e308, 1e308}}, 1, 3, {0, 0, 1}},
        FigurePathCase{"InfiniteValuesAreSkipped", {{Inf, -Inf}, {12, 10}, {Inf, 5}, {-Inf, -Inf}, {20, 19}}, 1, 13,
                       {0, 0, 0, 0, 1}},
        FigurePathCase{"NoFiniteValue", {{Inf, Inf}, {-Inf, std::nan("")}}, 1, 0, {0, 0}},
        // boxes the huge values move by still give every level: 48 to 50 boxes of 2^1000,
        // then 49 to 60 of them
        FigurePathCase{"HugeBoxes",
                       {{std::ldexp(50, 1000), std::ldexp(48, 1000)}, {std::ldexp(60, 1000), std::ldexp(59, 1000)}},
                       std::ldexp(1, 1000), 15, {0, 1}}),
    [](const ::testing::TestParamInfo<FigurePathCase> &p) { return std::string(p.param.name); });

class PriceConstructStream : public ::testing::TestWithParam<bool> {};

TEST_P(PriceConstructStream, SettingsAndPointsComeBack)
{
    RegisterPriceConstructsKinds();
    TChart original(nullptr);
    auto *r = static_cast<TRenkoSeries *>(Chart::CreateNewSeries(&original, &original, TeeClassOf<TRenkoSeries>()));
    auto *k = static_cast<TKagiSeries *>(Chart::CreateNewSeries(&original, &original, TeeClassOf<TKagiSeries>()));
    auto *p = static_cast<TPointFigureSeries *>(
        Chart::CreateNewSeries(&original, &original, TeeClassOf<TPointFigureSeries>()));
    Fill(r, {10, 13.4, 12.6});
    r->SetBoxSize(0.5);
    r->SetUpSwingColor(0x00AA00);
    r->SetDraw3D(false);
    r->SetTransparency(30);
    Fill(k, {10, 12, 9});
    k->SetReversalAmount(0.5);
    k->SetAbsoluteReversal(true);
    k->UpSwing()->SetWidth(5);
    k->SellSymbol()->SetStyle(Series::psDiamond);
    p->AddOHLC(0, 10, 14, 10, 14);
    p->AddOHLC(1, 9, 12, 8.5, 9);
    p->SetBoxSize(2);
    p->SetReversalAmount(2);
    p->UpSymbol()->SetStyle(Series::psCross);
    const bool asText = GetParam();
    const std::string first = kindchecks::Written(original, asText);
    TChart loaded(nullptr);
    kindchecks::Read(first, loaded);
    ASSERT_EQ(loaded.SeriesCount(), 3);
    auto *r2 = dynamic_cast<TRenkoSeries *>(loaded.SeriesAt(0));
    auto *k2 = dynamic_cast<TKagiSeries *>(loaded.SeriesAt(1));
    auto *p2 = dynamic_cast<TPointFigureSeries *>(loaded.SeriesAt(2));
    ASSERT_TRUE(r2 && k2 && p2);
    EXPECT_EQ(r2->PointCount(), 3);
    EXPECT_EQ(r2->BoxSize(), 0.5);
    EXPECT_EQ(r2->UpSwingColor(), TColor(0x00AA00));
    EXPECT_FALSE(r2->Draw3D());
    EXPECT_EQ(r2->Transparency(), 30);
    EXPECT_EQ(k2->ReversalAmount(), 0.5);
    EXPECT_TRUE(k2->AbsoluteReversal());
    EXPECT_EQ(k2->UpSwing()->Width(), 5);
    EXPECT_EQ(k2->SellSymbol()->Style(), Series::psDiamond);
    EXPECT_EQ(p2->PointCount(), 2);
    EXPECT_EQ(p2->LowValues()->Value(1), 8.5);
    EXPECT_EQ(p2->BoxSize(), 2);
    EXPECT_EQ(p2->ReversalAmount(), 2);
    EXPECT_EQ(p2->UpSymbol()->Style(), Series::psCross);
    EXPECT_EQ(kindchecks::Written(loaded, asText), first);
}

INSTANTIATE_TEST_SUITE_P(Forms, PriceConstructStream, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) { return p.param ? "Text" : "Binary"; });
