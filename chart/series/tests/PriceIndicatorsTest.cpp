// Price indicators on a fixed table of ten trading days, each checked against the
// textbook formula worked out here with plain loops.
#include "chart/series/StatCharPrice.h"

#include "chart/editor/TeeStore.h"
#include "chart/series/CandleCh.h"
#include "chart/series/StatCharStats.h"
#include "chart/series/tests/KindChecks.h"
#include "chart/series/tests/PriceTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace {

using pricetable::Ema;
using pricetable::ExpectNear;
using pricetable::Table;

// The close prices in table order, so index i here is day i, whose date on the output's axis is
// 100 + i.
std::vector<double> Closes()
{
    std::vector<double> c;
    for (const pricetable::Day &d : Table)
        c.push_back(d.c);
    return c;
}

// The chart scene shared by these tests. The base class is built first and supplies the candle
// series, the output series and the helpers that attach a function and read back its values;
// registration of the price functions follows in the constructor body.
struct Fixture : pricetable::PriceChart {
    Fixture() { StatCharPrice::Register(); }
};

} // namespace

// With a period of 3 the first full window is days 0 to 2, so the output starts at date 102 and
// has two points fewer than the source. Days without a full window give no point at all, not a
// partial average.
TEST(PriceIndicators, SimpleMovingAverage)
{
    Fixture f;
    auto *fn = new TMovingAverageFunction(f.out);
    fn->SetPeriod(3);
    f.Use(fn);
    const std::vector<double> c = Closes();
    std::vector<double> want;
    for (std::size_t i = 2; i < c.size(); ++i)
        want.push_back((c[i - 2] + c[i - 1] + c[i]) / 3);
    ExpectNear(f.Ys(), want);
    // the output stands at the window's last date
    EXPECT_EQ(f.out->XValues()->Value(0), 102);
}

// Checks both weightings on one function object. The function is attached once; after the flags
// change, the output is read again without a new attach, so the setters themselves must bring
// about the recalculation.
TEST(PriceIndicators, WeightedMovingAverages)
{
    Fixture f;
    auto *fn = new TMovingAverageFunction(f.out);
    fn->SetPeriod(4);
    fn->SetWeightedIndex(true);
    f.Use(fn);
    const std::vector<double> c = Closes();
    std::vector<double> want;
    // Index weighting counts 1 to 4 from the oldest to the newest close, and 10 is the sum of
    // those weights.
    for (std::size_t i = 3; i < c.size(); ++i)
        want.push_back((1 * c[i - 3] + 2 * c[i - 2] + 3 * c[i - 1] + 4 * c[i]) / 10);
    ExpectNear(f.Ys(), want);
    // Index weighting is switched off before date weighting is switched on, so the two flags are
    // never both set.
    fn->SetWeightedIndex(false);
    fn->SetWeighted(true);
    want.clear();
    for (std::size_t i = 3; i < c.size(); ++i) {
        double s = 0, w = 0;
        for (std::size_t d = i - 3; d <= i; ++d) {
            // Here the weight is the day's date itself. The first window weighs its closes by 100,
            // 101, 102 and 103 and divides by their sum, 406, so the result stays close to a plain
            // average.
            s += c[d] * (100 + d);
            w += 100 + d;
        }
        want.push_back(s / w);
    }
    ExpectNear(f.Ys(), want);
}

// A period of 0 must not divide by zero or empty the output: each window then holds a single
// point, and the average is the close itself.
TEST(PriceIndicators, ZeroPeriodCountsAsOne)
{
    Fixture f;
    auto *fn = new TMovingAverageFunction(f.out);
    fn->SetPeriod(0);
    f.Use(fn);
    ExpectNear(f.Ys(), Closes());
}

TEST(PriceIndicators, ExponentialMovingAverage)
{
    Fixture f;
    auto *fn = new TExpMovAveFunction(f.out);
    fn->SetPeriod(5);
    f.Use(fn);
    ExpectNear(f.Ys(), Ema(Closes(), 5));
    // A source of a single point gives no average. The output still holds the points of the check
    // above, so this also shows that a recalculation clears old points before it gives up.
    TCandleSeries one(nullptr);
    one.AddOHLC(1, 1, 1, 1, 1);
    fn->CalculateFromSource(&one);
    EXPECT_EQ(f.out->PointCount(), 0);
}

// Each output mixes today's close with yesterday's close, not with yesterday's output, so nothing
// older than one day has any effect. With a weight of 0.3, closes of 10 and then 20 give 17. The
// first point has no day before it and is the first close unchanged.
TEST(PriceIndicators, ExponentialAverageUsesThePreviousValue)
{
    Fixture f;
    auto *fn = new TExpAverageFunction(f.out);
    fn->SetWeight(0.3);
    f.Use(fn);
    const std::vector<double> c = Closes();
    std::vector<double> want{c[0]};
    for (std::size_t i = 1; i < c.size(); ++i)
        want.push_back(0.7 * c[i - 1] + 0.3 * c[i]);
    ExpectNear(f.Ys(), want);
}

TEST(PriceIndicators, ExponentialAverageWeightOutsideRangeOrNaNIsRefused)
{
    TExpAverageFunction fn(nullptr);
    // NaN needs its own case because every ordered comparison with it is false, so a test for
    // "below 0 or above 1" alone would let it through.
    for (double bad : {-0.1, 1.5, std::nan("")}) {
        try {
            fn.SetWeight(bad);
            ADD_FAILURE() << bad;
        } catch (const ChartException &e) {
            EXPECT_STREQ(e.what(), "ExpAverage Weight must be between 0 and 1");
        }
        // A refused value must leave the weight as it was, here still the initial 0.2 after each
        // of the three attempts.
        EXPECT_EQ(fn.Weight(), 0.2);
    }
}

// The period counts both ends of the window, so a period of 4 compares a close with the one three
// days earlier and the first result belongs to day 3. The division form gives the same pair as a
// percentage: a rise from 10 to 12 is 2 as momentum and 120 as a ratio.
TEST(PriceIndicators, MomentumAndMomentumDivision)
{
    Fixture f;
    auto *fn = new TMomentumFunction(f.out);
    fn->SetPeriod(4);
    f.Use(fn);
    const std::vector<double> c = Closes();
    std::vector<double> diff, ratio;
    for (std::size_t i = 3; i < c.size(); ++i) {
        diff.push_back(c[i] - c[i - 3]);
        ratio.push_back(c[i] * 100 / c[i - 3]);
    }
    ExpectNear(f.Ys(), diff);
    auto *div = new TMomentumDivFunction(f.out);
    div->SetPeriod(4);
    f.Use(div);
    ExpectNear(f.Ys(), ratio);
}

// Places the close within the range of the window, taken from the candles' highs and lows and not
// from the closes. With a lowest low of 10 and a highest high of 20, a close of 15 gives 50.
TEST(PriceIndicators, Stochastic)
{
    Fixture f;
    auto *fn = new TStochasticFunction(f.out);
    fn->SetPeriod(5);
    f.Use(fn);
    std::vector<double> want;
    for (std::size_t i = 4; i < Table.size(); ++i) {
        // The starting bounds only work while the table's prices lie between them, so that the
        // first day of each window replaces both.
        double lo = 1e9, hi = -1e9;
        for (std::size_t d = i - 4; d <= i; ++d) {
            lo = std::min(lo, Table[d].l);
            hi = std::max(hi, Table[d].h);
        }
        want.push_back((Table[i].c - lo) / (hi - lo) * 100);
    }
    ExpectNear(f.Ys(), want);
}

// When all highs and lows in the window are equal the range is 0 and the formula would be 0 / 0;
// the expected answer is 0. Four candles with a period of 2 give three windows, and index 2 is the
// last of them.
TEST(PriceIndicators, StochasticOfAFlatWindowIsZero)
{
    TeeStore::RegisterChartClasses();
    TChart chart(nullptr);
    auto *flat = chart.AddSeriesOfClass<TCandleSeries>();
    for (int i = 0; i < 4; ++i)
        flat->AddOHLC(i, 5, 5, 5, 5);
    auto *out = chart.AddSeriesOfClass<TLineSeries>();
    auto *fn = new TStochasticFunction(out);
    fn->SetPeriod(2);
    out->SetFunction(fn);
    out->SetDataSource(flat);
    ASSERT_EQ(out->PointCount(), 3);
    EXPECT_EQ(out->YValues()->Value(2), 0);
}

TEST(PriceIndicators, RSIOfClosesAndOfOpenClose)
{
    Fixture f;
    auto *fn = new TRSIFunction(f.out);
    fn->SetPeriod(6);
    fn->SetStyle(StatCharPrice::rsiClose);
    f.Use(fn);
    std::vector<double> want;
    for (std::size_t e = 5; e < Table.size(); ++e) {
        double gain = 0, loss = 0;
        // Six days hold only five changes from close to close, so the loop starts one day after
        // the window's first; that first day serves only as the previous close.
        for (std::size_t i = e - 4; i <= e; ++i) {
            const double ch = Table[i].c - Table[i - 1].c;
            (ch >= 0 ? gain : loss) += std::abs(ch);
        }
        // Gains of 3 against losses of 1 give 100 - 100 / 4 = 75. No losses at all would divide by
        // zero and counts as 100.
        want.push_back(loss == 0 ? 100 : 100 - 100 / (1 + gain / loss));
    }
    ExpectNear(f.Ys(), want);
    fn->SetStyle(StatCharPrice::rsiOpenClose);
    want.clear();
    for (std::size_t e = 5; e < Table.size(); ++e) {
        double up = 0, down = 0;
        // This style adds the whole close of each of the six days, not the size of its move: a day
        // from 10 to 12 adds 12 to the rising side. A day that closes where it opened also counts
        // as rising.
        for (std::size_t i = e - 5; i <= e; ++i)
            (Table[i].o > Table[i].c ? down : up) += Table[i].c;
        want.push_back(down == 0 ? 100 : 100 - 100 / (1 + up / down));
    }
    ExpectNear(f.Ys(), want);
}

TEST(PriceIndicators, RSIWithoutLossesIsAHundred)
{
    TeeStore::RegisterChartClasses();
    TChart chart(nullptr);
    auto *rising = chart.AddSeriesOfClass<TCandleSeries>();
    // Every candle closes above its open and above the close before it, so neither style of the
    // index finds a loss, and the test need not choose one.
    for (int i = 0; i < 5; ++i)
        rising->AddOHLC(i, i, i + 2, i, i + 1);
    auto *out = chart.AddSeriesOfClass<TLineSeries>();
    auto *fn = new TRSIFunction(out);
    fn->SetPeriod(3);
    out->SetFunction(fn);
    out->SetDataSource(rising);
    ASSERT_EQ(out->PointCount(), 3);
    EXPECT_EQ(out->YValues()->Value(0), 100);
    // The index reads opens as well as closes, so a line series is refused as a source while a
    // candle series is accepted.
    TLineSeries line(nullptr);
    EXPECT_FALSE(fn->AcceptsSource(&line));
    EXPECT_TRUE(fn->AcceptsSource(rising));
}

// The main period is the slow average, the second the fast one and the third the signal's. The
// signal is an exponential average of the MACD values themselves, not of the prices, and the
// histogram is the MACD less the signal. All three have a point for every day, with no days left
// out at the start.
TEST(PriceIndicators, MACDSignalAndHistogram)
{
    Fixture f;
    auto *fn = new TMACDFunction(f.out);
    fn->SetPeriod(6);
    fn->SetPeriod2(3);
    fn->SetPeriod3(4);
    f.Use(fn);
    const std::vector<double> c = Closes();
    const std::vector<double> fast = Ema(c, 3), slow = Ema(c, 6);
    std::vector<double> macd;
    for (std::size_t i = 0; i < c.size(); ++i)
        macd.push_back(fast[i] - slow[i]);
    ExpectNear(f.Ys(), macd);
    const std::vector<double> signal = Ema(macd, 4);
    ASSERT_EQ(fn->SignalLine()->PointCount(), int(c.size()));
    ASSERT_EQ(fn->Histogram()->PointCount(), int(c.size()));
    for (std::size_t i = 0; i < c.size(); ++i) {
        EXPECT_NEAR(fn->SignalLine()->YValues()->Value(int(i)), signal[i], 1e-9);
        EXPECT_NEAR(fn->Histogram()->YValues()->Value(int(i)), macd[i] - signal[i], 1e-9);
    }
    // The extra lines live in the same chart as the output but stay out of the legend and the
    // editor.
    EXPECT_EQ(fn->SignalLine()->ParentChart(), &f.chart);
    EXPECT_FALSE(fn->SignalLine()->ShowInLegend());
    EXPECT_FALSE(fn->SignalLine()->ShowInEditor);
}

// One way of centring the bands. The name becomes the suffix of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct BollingerCase {
    const char *name;
    bool exponential;
};

class Bollinger : public ::testing::TestWithParam<BollingerCase> {};

// The exponential option moves only the centre of the bands. The deviation is measured around the
// simple mean in both cases and divided by the full count of 5, not by 4.
TEST_P(Bollinger, BandsAreTheAverageAndTwoDeviations)
{
    Fixture f;
    auto *fn = new TBollingerFunction(f.out);
    fn->SetPeriod(5);
    fn->SetExponential(GetParam().exponential);
    f.Use(fn);
    const std::vector<double> c = Closes();
    const std::vector<double> ema = Ema(c, 5);
    std::vector<double> upper, lower;
    // Here i is one past the window's last day, which is why the exponential centre is read at i -
    // 1.
    for (std::size_t i = 5; i <= c.size(); ++i) {
        const double mean = std::accumulate(c.begin() + long(i - 5), c.begin() + long(i), 0.0) / 5;
        double var = 0;
        for (std::size_t d = i - 5; d < i; ++d)
            var += (c[d] - mean) * (c[d] - mean);
        const double sd = std::sqrt(var / 5);
        const double centre = GetParam().exponential ? ema[i - 1] : mean;
        upper.push_back(centre + 2 * sd);
        lower.push_back(centre - 2 * sd);
    }
    ExpectNear(f.Ys(), upper);
    EXPECT_EQ(f.out->XValues()->Value(0), 104); // the first band point is at the fifth date
    std::vector<double> got;
    for (int i = 0; i < fn->LowerBand()->PointCount(); ++i)
        got.push_back(fn->LowerBand()->YValues()->Value(i));
    ExpectNear(got, lower);
}

INSTANTIATE_TEST_SUITE_P(Averages, Bollinger,
                         ::testing::Values(BollingerCase{"Simple", false}, BollingerCase{"Exponential", true}),
                         [](const ::testing::TestParamInfo<BollingerCase> &p) { return std::string(p.param.name); });

// The look is copied from the parent at the first calculation only. The added point, the new
// series colour and the new deviation that follow would each expose a later copy, which would put
// the parent's colour back over the chosen pen.
TEST(PriceIndicators, ALowerBandPenChosenByTheUserOutlivesARecalculation)
{
    Fixture f;
    auto *fn = new TBollingerFunction(f.out);
    f.Use(fn);
    // The first calculation gives the band the parent's look.
    EXPECT_EQ(fn->LowBandPen()->Color(), f.out->SeriesColor());
    fn->LowBandPen()->SetColor(clLime);
    fn->LowBandPen()->SetWidth(3);
    f.prices->AddOHLC(200, 10, 12, 9, 11);
    f.out->SetSeriesColor(clNavy);
    fn->SetDeviation(1);
    EXPECT_EQ(fn->LowBandPen()->Color(), clLime);
    EXPECT_EQ(fn->LowBandPen()->Width(), 3);
}

// Follows the whole chain by hand for ten days and a period of 4: directional lines for days 4 to
// 9, six values, then their averaged difference for days 6 to 9, four values.
TEST(PriceIndicators, ADXDirectionalLinesAndAverage)
{
    Fixture f;
    auto *fn = new TADXFunction(f.out);
    fn->SetPeriod(4);
    f.Use(fn);
    const int n = int(Table.size()), p = 4;
    // Wilder's true range and directional movement, summed and then smoothed
    std::vector<double> tr(n), pdm(n), mdm(n);
    // Day 0 has no day before it, so its entries stay 0 and are never added to a sum.
    for (int i = 1; i < n; ++i) {
        tr[i] = std::max({Table[i].h - Table[i].l, std::abs(Table[i].h - Table[i - 1].c),
                          std::abs(Table[i].l - Table[i - 1].c)});
        const double up = Table[i].h - Table[i - 1].h, down = Table[i - 1].l - Table[i].l;
        // Only the larger of the two moves counts, and only when it is positive; equal moves give
        // neither side anything.
        pdm[i] = up > down && up > 0 ? up : 0;
        mdm[i] = down > up && down > 0 ? down : 0;
    }
    std::vector<double> plusDI, minusDI, dx;
    double a = 0, b = 0, t = 0;
    for (int i = p; i < n; ++i) {
        if (i == p) {
            for (int k = 1; k <= p; ++k) {
                t += tr[k];
                a += pdm[k];
                b += mdm[k];
            }
        } else {
            // After the first plain sum over days 1 to 4, each step drops a quarter of the running
            // sum and adds the new day: a sum of 20 becomes 15 plus the day's value.
            t = t * (p - 1) / p + tr[i];
            a = a * (p - 1) / p + pdm[i];
            b = b * (p - 1) / p + mdm[i];
        }
        plusDI.push_back(100 * a / t);
        minusDI.push_back(100 * b / t);
        dx.push_back(100 * std::abs(plusDI.back() - minusDI.back()) / (plusDI.back() + minusDI.back()));
    }
    std::vector<double> adx;
    double first = 0;
    // The first average takes three values, one fewer than the period. They belong to days 4 to 6,
    // so the output starts at date 106, as checked below.
    for (int k = 0; k <= p - 2; ++k)
        first += dx[k];
    adx.push_back(first / (p - 1));
    // Entry 0 of dx is day 4, so day j is found at j - p; the loop starts at day 7, right after
    // the days already averaged.
    for (int j = 2 * p - 1; j < n; ++j)
        adx.push_back((dx[j - p] + (p - 1) * adx.back()) / p);
    ExpectNear(f.Ys(), adx);
    EXPECT_EQ(f.out->XValues()->Value(0), 100 + 2 * p - 2);
    std::vector<double> up, down;
    for (int i = 0; i < fn->UpLine()->PointCount(); ++i) {
        up.push_back(fn->UpLine()->YValues()->Value(i));
        down.push_back(fn->DownLine()->YValues()->Value(i));
    }
    ExpectNear(up, plusDI);
    ExpectNear(down, minusDI);
}

// A period of 7 needs 14 points and the table has ten, so both the output and its directional
// lines stay empty.
TEST(PriceIndicators, ADXNeedsTwicePeriodPoints)
{
    Fixture f;
    auto *fn = new TADXFunction(f.out);
    fn->SetPeriod(7);
    f.Use(fn);
    EXPECT_EQ(f.out->PointCount(), 0);
    EXPECT_EQ(fn->UpLine()->PointCount(), 0);
}

// Pairs each class name with its gallery caption; the carriage returns are part of the captions
// expected.
TEST(PriceIndicators, RegisteredInTheFunctionGallery)
{
    TeeStore::RegisterChartClasses();
    StatCharPrice::Register();
    const std::vector<std::pair<std::string, std::string>> want = {
        {"TMovingAverageFunction", "Moving\rAverage"}, {"TExpMovAveFunction", "Exp.Moving\rAverage"},
        {"TMomentumFunction", "Momentum"},             {"TMomentumDivFunction", "Momentum\rDivision"},
        {"TMACDFunction", "MACD"},                     {"TStochasticFunction", "Stochastic"},
        {"TBollingerFunction", "Bollinger\rbands"},    {"TADXFunction", "ADX"},
        {"TRSIFunction", "R.S.I."}};
    kindchecks::ExpectFunctionsRegistered(want, "Financial");
}

// The gallery lists the functions of both units in one order, the price indicators' with the
// statistical ones among them and the two indicators of OHLC prices last, whichever unit
// registers first.
TEST(PriceIndicators, TheGalleryOrderPutsDeviationsBeforeTheOscillatorsAndOhlcIndicatorsLast)
{
    TeeStore::RegisterChartClasses();
    StatCharStats::Register();
    const std::vector<std::string> order = {
        "TMovingAverageFunction", "TExpMovAveFunction",    "TExpAverageFunction", "TMomentumFunction",
        "TMomentumDivFunction",   "TStdDeviationFunction", "TRMSFunction",        "TMACDFunction",
        "TStochasticFunction",    "TBollingerFunction",    "TCrossPointsFunction", "TPerformanceFunction",
        "TVarianceFunction",      "TPerimeterFunction",    "TADXFunction",        "TRSIFunction"};
    std::vector<std::string> listed;
    for (int i = 0; i < Chart::SeriesTypesList().Count(); ++i) {
        const TTeeSeriesType *t = Chart::SeriesTypesList().GetSeriesType(i);
        // Entries without a function are plain series kinds and are passed over, as are functions
        // not in the expected list. A function listed twice would appear twice here and fail the
        // comparison.
        if (t->FunctionClass && std::find(order.begin(), order.end(), t->FunctionClass.Name()) != order.end())
            listed.push_back(t->FunctionClass.Name());
    }
    EXPECT_EQ(listed, order);
}

class IndicatorStream : public ::testing::TestWithParam<bool> {};

// Writes a chart with two indicators, reads it into an empty chart and writes that again. The
// parameter chooses the text or the binary form.
TEST_P(IndicatorStream, FunctionSettingsComeBackWithoutTheirInternalLines)
{
    TeeStore::RegisterChartClasses();
    StatCharPrice::Register();
    TChart original(nullptr);
    auto *prices =
        static_cast<TCandleSeries *>(Chart::CreateNewSeries(&original, &original, TeeClassOf<TCandleSeries>()));
    for (std::size_t i = 0; i < Table.size(); ++i)
        prices->AddOHLC(double(i), Table[i].o, Table[i].h, Table[i].l, Table[i].c);
    auto *line = Chart::CreateNewSeries(&original, &original, TeeClassOf<TLineSeries>());
    auto *macd = new TMACDFunction(&original);
    line->SetFunction(macd);
    macd->SetPeriod2(5);
    macd->SetPeriod3(3);
    line->SetDataSource(prices);
    auto *band = Chart::CreateNewSeries(&original, &original, TeeClassOf<TLineSeries>());
    auto *boll = new TBollingerFunction(&original);
    band->SetFunction(boll);
    boll->SetDeviation(1.5);
    boll->SetExponential(false);
    band->SetDataSource(prices);
    const bool asText = GetParam();
    const std::string first = kindchecks::Written(original, asText);
    TChart loaded(nullptr);
    kindchecks::Read(first, loaded);
    // The three series expected are the candles and the two indicator outputs. The lines the
    // functions make for themselves are hidden from the editor, so a stored copy coming back as an
    // ordinary series would raise this count.
    int shown = 0;
    for (int i = 0; i < loaded.SeriesCount(); ++i)
        shown += loaded.SeriesAt(i)->ShowInEditor;
    EXPECT_EQ(shown, 3);
    TMACDFunction *m = nullptr;
    TBollingerFunction *b = nullptr;
    // The functions are searched for by type because their own lines may also be among the loaded
    // series, so fixed positions are not relied on.
    for (int i = 0; i < loaded.SeriesCount(); ++i) {
        if (auto *x = dynamic_cast<TMACDFunction *>(loaded.SeriesAt(i)->FunctionType()))
            m = x;
        if (auto *x = dynamic_cast<TBollingerFunction *>(loaded.SeriesAt(i)->FunctionType()))
            b = x;
    }
    ASSERT_NE(m, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(m->Period2(), 5);
    EXPECT_EQ(m->Period3(), 3);
    EXPECT_EQ(b->Deviation(), 1.5);
    EXPECT_FALSE(b->Exponential());
    // Writing the loaded chart must give the same content again, which also covers stored settings
    // that have no check of their own above.
    EXPECT_EQ(kindchecks::Written(loaded, asText), first);
}

INSTANTIATE_TEST_SUITE_P(Forms, IndicatorStream, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) { return p.param ? "Text" : "Binary"; });
