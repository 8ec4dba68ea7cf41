// Indicators of candles and volumes on the shared price table, each against its
// textbook formula worked out here; and the compression of candles into periods.
#include "chart/series/TeeOHLCIndicators.h"

#include "chart/editor/TeeStore.h"
#include "chart/series/CandleCh.h"
#include "chart/series/tests/KindChecks.h"
#include "chart/series/tests/PriceTable.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using pricetable::Ema;
using pricetable::ExpectNear;
using pricetable::Table;

namespace {

// One volume for each row of the price table, matched by index. The tests read Volumes[i] for
// every row, so a row added to the table needs a volume here as well.
const std::vector<double> Volumes = {500, 700, 650, 900, 400, 1200, 800, 750, 600, 1500, 900, 1000};

// The price chart with a volume series of the same days.
struct Fixture : pricetable::PriceChart {
    TVolumeSeries *volume;
    Fixture()
    {
        TeeOHLCIndicators::Register();
        volume = chart.AddSeriesOfClass<TVolumeSeries>();
        // The days are numbered from 100, so row i lies at x = 100 + i.
        for (std::size_t i = 0; i < Table.size(); ++i)
            volume->AddPointXY(double(100 + i), Volumes[i]);
    }
};

} // namespace

TEST(OHLCIndicators, CloseLocationValueWithVolumeAccumulates)
{
    Fixture f;
    auto *fn = new TCLVFunction(f.out);
    f.Use(fn);
    std::vector<double> plain, weighted;
    double sum = 0, sumW = 0;
    for (std::size_t i = 0; i < Table.size(); ++i) {
        const auto &d = Table[i];
        // The value runs from -1 for a close at the low to 1 for a close at the high. With a high
        // of 10, a low of 6 and a close of 9 it is (3 - 1) / 4 = 0.5.
        const double clv = ((d.c - d.l) - (d.h - d.c)) / (d.h - d.l);
        // The function accumulates by default, so the expected points are running totals, not the
        // single days' values.
        plain.push_back(sum += clv);
        weighted.push_back(sumW += clv * Volumes[i]);
    }
    ExpectNear(f.Ys(), plain);
    // With a volume series set, each day's value is multiplied by that day's volume before it is
    // added.
    fn->SetVolume(f.volume);
    ExpectNear(f.Ys(), weighted);
    fn->SetAccumulate(false);
    // Without accumulation a point is its own day's product, which is the difference between two
    // neighbouring running totals.
    EXPECT_NEAR(f.Ys()[3], weighted[3] - weighted[2], 1e-9);
    // the volume series going away leaves the function without one
    delete f.volume;
    // The function holds a pointer to a series it does not own, so that pointer has to be cleared
    // when the series is deleted.
    EXPECT_EQ(fn->Volume(), nullptr);
}

TEST(OHLCIndicators, FlatCandleHasCloseLocationOne)
{
    TeeStore::RegisterChartClasses();
    TChart chart(nullptr);
    auto *s = chart.AddSeriesOfClass<TCandleSeries>();
    // With open, high, low and close alike the range is 0 and the formula would divide 0 by 0. The
    // function is expected to give 1 for such a candle.
    s->AddOHLC(1, 5, 5, 5, 5);
    auto *out = chart.AddSeriesOfClass<TLineSeries>();
    out->SetFunction(new TCLVFunction(out));
    out->SetDataSource(s);
    ASSERT_EQ(out->PointCount(), 1);
    EXPECT_EQ(out->YValues()->Value(0), 1);
}

TEST(OHLCIndicators, OnBalanceVolume)
{
    Fixture f;
    auto *fn = new TOBVFunction(f.out);
    f.Use(fn);
    EXPECT_EQ(f.out->PointCount(), 0); // nothing without volumes
    fn->SetVolume(f.volume);
    std::vector<double> want;
    // The first point is the first volume itself, whichever way its candle went. Afterwards a
    // day's volume is added when it closes above its own open and subtracted otherwise, so a close
    // equal to the open counts as a fall. The previous day's close plays no part.
    for (std::size_t i = 0; i < Table.size(); ++i)
        want.push_back(i == 0 ? Volumes[0] : want.back() + (Table[i].c > Table[i].o ? Volumes[i] : -Volumes[i]));
    ExpectNear(f.Ys(), want);
    // a shorter volume series ends the output
    f.volume->DeletePoint(f.volume->PointCount() - 1);
    // The output's data source is the candle series, so after a change to the volume series the
    // test asks for the recalculation itself.
    f.out->RequestDataRefresh();
    EXPECT_EQ(f.out->PointCount(), int(Table.size()) - 1);
}

TEST(OHLCIndicators, CommodityChannelIndex)
{
    Fixture f;
    auto *fn = new TCCIFunction(f.out);
    fn->SetPeriod(5);
    f.Use(fn);
    std::vector<double> tp, want;
    for (const auto &d : Table)
        tp.push_back((d.h + d.l + d.c) / 3);
    // The first full window of five ends at index 4, so n candles give n - 4 points.
    for (std::size_t i = 4; i < tp.size(); ++i) {
        double mean = 0;
        for (std::size_t a = i - 4; a <= i; ++a)
            mean += tp[a] / 5;
        // The mean deviation averages the absolute distances from the window's mean. It is not the
        // standard deviation, which would square them.
        double md = 0;
        for (std::size_t a = i - 4; a <= i; ++a)
            md += std::abs(tp[a] - mean) / 5;
        want.push_back((tp[i] - mean) / (0.015 * md));
    }
    ExpectNear(f.Ys(), want);
    fn->SetPeriod(13);
    EXPECT_EQ(f.out->PointCount(), 0); // fewer points than the period
    // The period goes back to 5 so that there are points again to compare under the next constant.
    fn->SetPeriod(5);
    // A constant of 0 divides by the mean deviation alone: the same index, 0.015 times it.
    fn->SetConstant(0);
    std::vector<double> alone;
    for (const double v : want)
        alone.push_back(v * 0.015);
    ExpectNear(f.Ys(), alone);
}

// Flat candles (open, high, low and close alike) whose typical prices are 1, 2, 6, 4, 8, 8,
// 8, with a period of 3, worked out by hand. The windows and their means: (1 2 6) 3, (2 6 4)
// 4, (6 4 8) 6, (4 8 8) 20/3, (8 8 8) 8. Mean deviations: (2 + 1 + 3) / 3 = 2, (2 + 2 + 0) / 3
// = 4/3, (0 + 2 + 2) / 3 = 4/3, (8/3 + 4/3 + 4/3) / 3 = 16/9, and 0 for the last window, whose
// point is left out. With the constant 1 (and with 0, which stands for 1) the index is
// (6 - 3) / 2 = 1.5, (4 - 4) / (4/3) = 0, (8 - 6) / (4/3) = 1.5, (8 - 20/3) / (16/9) = 0.75;
// with 0.015 each is divided by 0.015 more.
struct CCICase {
    const char *name;
    double constant;
    std::vector<double> want;
};

// GoogleTest finds this function through the parameter's type and uses it to print a case by its
// name. It has to stay in the same namespace as CCICase to be found.
void PrintTo(const CCICase &c, std::ostream *os) { *os << c.name; }

class CCIByHand : public testing::TestWithParam<CCICase> {};

TEST_P(CCIByHand, OfFlatCandles)
{
    TeeStore::RegisterChartClasses();
    TChart chart(nullptr);
    auto *candles = chart.AddSeriesOfClass<TCandleSeries>();
    // With high, low and close alike, the typical price (h + l + c) / 3 is the number itself, so
    // these are exactly the prices of the hand calculation.
    const double typical[] = {1, 2, 6, 4, 8, 8, 8};
    for (int i = 0; i < 7; ++i)
        candles->AddOHLC(10 + i, typical[i], typical[i], typical[i], typical[i]);
    auto *out = chart.AddSeriesOfClass<TLineSeries>();
    auto *fn = new TCCIFunction(out);
    fn->SetPeriod(3);
    fn->SetConstant(GetParam().constant);
    out->SetFunction(fn);
    out->SetDataSource(candles);
    std::vector<double> xs, ys;
    for (int i = 0; i < out->PointCount(); ++i) {
        xs.push_back(out->XValues()->Value(i));
        ys.push_back(out->YValues()->Value(i));
    }
    ExpectNear(ys, GetParam().want);
    // The candles lie at x = 10 to 16 and the first window of three ends at 12. The window ending
    // at 16 has no deviation and gives no point, so the x values show that the missing point is
    // the last one.
    EXPECT_EQ(xs, (std::vector<double>{12, 13, 14, 15})); // at the day each window ends
}

// Dividing by 0.015 turns 1.5 into 100 and 0.75 into 50.
INSTANTIATE_TEST_SUITE_P(Constants, CCIByHand,
                         testing::Values(CCICase{"One", 1, {1.5, 0, 1.5, 0.75}},
                                         CCICase{"Zero", 0, {1.5, 0, 1.5, 0.75}},
                                         CCICase{"Customary", 0.015, {100, 0, 100, 50}}),
                         [](const testing::TestParamInfo<CCICase> &i) { return std::string(i.param.name); });

TEST(OHLCIndicators, VolumeOscillator)
{
    Fixture f;
    auto *fn = new TPVOFunction(f.out);
    fn->SetPeriod(3);
    fn->SetPeriod2(6);
    // This indicator reads volumes alone, so its source is the volume series and not the candles.
    f.out->SetFunction(fn);
    f.out->SetDataSource(f.volume);
    const std::vector<double> s = Ema(Volumes, 3), l = Ema(Volumes, 6);
    std::vector<double> percent, plain;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The difference is taken relative to the short average, not the long one. With averages
        // of 600 and 500 it is 100 / 600 * 100 = 16.67.
        percent.push_back((s[i] - l[i]) / s[i] * 100);
        // Turning the percentage off drops only the division. The factor of 100 stays, so averages
        // of 600 and 500 give 10000.
        plain.push_back((s[i] - l[i]) * 100);
    }
    ExpectNear(f.Ys(), percent);
    fn->SetPercentage(false);
    ExpectNear(f.Ys(), plain);
}

TEST(OHLCIndicators, ParabolicSAR)
{
    Fixture f;
    auto *fn = new TSARFunction(f.out);
    f.Use(fn);
    // Wilder's stop and reverse, seeded as the function seeds it
    const double step = 0.02, top = 0.2;
    std::vector<double> want;
    // The run starts as a rise, with the second day's high as the stop and the first day's high
    // and low as the extremes. The first two rows are used up by this, so the output starts at the
    // third.
    double sar = Table[1].h, af = step, epL = Table[0].h, epS = Table[0].l;
    bool up = true;
    for (std::size_t i = 2; i < Table.size(); ++i) {
        // The stop moves towards the current trend's extreme by the fraction af. From 10 towards
        // an extreme of 20 with af = 0.02 it moves to 10.2.
        double next = sar + af * ((up ? epL : epS) - sar);
        // A low under the stop ends the rise. The stop jumps to the highest high of that rise, the
        // day's low becomes the first extreme of the fall, and af starts again at 0.02. The limit
        // to earlier days' prices is not applied on a reversal day.
        if (up && Table[i].l < next) {
            up = false;
            next = epL;
            epS = Table[i].l;
            af = step;
        } else if (!up && Table[i].h > next) {
            up = true;
            next = epS;
            epL = Table[i].h;
            af = step;
        } else if (up) {
            // A new high raises the extreme and speeds the stop up by 0.02, to at most 0.2. The
            // stop for this day was worked out before that, so the change takes effect from the
            // next day.
            if (Table[i].h > epL) {
                epL = Table[i].h;
                af = std::min(af + step, top);
            }
            // In a rise the stop may not lie above the lows of the two days before.
            next = std::min({next, Table[i - 1].l, Table[i - 2].l});
        } else {
            // The fall mirrors the rise: new lows speed the stop up, and it may not lie below the
            // highs of the two days before.
            if (Table[i].l < epS) {
                epS = Table[i].l;
                af = std::min(af + step, top);
            }
            next = std::max({next, Table[i - 1].h, Table[i - 2].h});
        }
        want.push_back(next);
        // The next day starts from the limited stop, not from the value before the limit.
        sar = next;
    }
    ExpectNear(f.Ys(), want);
    // Row 2 is the first with a point, and its day is 100 + 2.
    EXPECT_EQ(f.out->XValues()->Value(0), 102);
}

TEST(OHLCIndicators, SARNeedsThreePoints)
{
    TeeStore::RegisterChartClasses();
    TChart chart(nullptr);
    auto *s = chart.AddSeriesOfClass<TCandleSeries>();
    auto *out = chart.AddSeriesOfClass<TLineSeries>();
    out->SetFunction(new TSARFunction(out));
    s->AddOHLC(1, 5, 6, 4, 5);
    s->AddOHLC(2, 5, 6, 4, 5);
    // The source is attached while it has two candles, all of which go into the starting values,
    // so no point comes out. The third candle gives the first one.
    out->SetDataSource(s);
    EXPECT_EQ(out->PointCount(), 0);
    s->AddOHLC(3, 5, 6, 4, 5);
    out->RequestDataRefresh();
    EXPECT_EQ(out->PointCount(), 1);
}

// ---- compression

struct CompressCase {
    const char *name;
    TeeCompressOHLC::TCompressionPeriod period;
    double points; // the function's period: a number of points, 0 for dates
    std::vector<double> dates;
    // How many source candles go into each compressed one, in order. The sizes add up to the
    // number of dates.
    std::vector<int> groupSizes;
};

class Compression : public ::testing::TestWithParam<CompressCase> {};

TEST_P(Compression, GroupsCandles)
{
    const CompressCase &k = GetParam();
    TeeStore::RegisterChartClasses();
    TeeOHLCIndicators::Register();
    TChart chart(nullptr);
    auto *src = chart.AddSeriesOfClass<TCandleSeries>();
    // Every price rises by 1 from candle to candle, so a group's highest high is that of its last
    // candle and its lowest low that of its first. The expected values below follow from the two
    // indexes alone.
    for (std::size_t i = 0; i < k.dates.size(); ++i)
        src->AddOHLC(k.dates[i], 10 + i, 20 + i, 5 + i, 11 + i, "p" + std::to_string(i));
    auto *dst = chart.AddSeriesOfClass<TCandleSeries>();
    auto *fn = new TCompressFunction(dst);
    fn->SetCompress(k.period);
    // A number of points above 0 takes precedence over the date period. The case EveryFivePoints
    // also passes ocYear, yet its groups of 5 and 2 come from the count.
    fn->SetPeriod(k.points);
    dst->SetFunction(fn);
    dst->SetDataSource(src);
    ASSERT_EQ(dst->PointCount(), int(k.groupSizes.size()));
    // first and last are the source indexes a group spans. In the daily case the first group spans
    // 0 to 1: open 10, close 12, high 21, low 5, with the date and the label p1 of candle 1.
    int first = 0;
    for (std::size_t g = 0; g < k.groupSizes.size(); ++g) {
        const int last = first + k.groupSizes[g] - 1;
        EXPECT_EQ(dst->OpenValues()->Value(int(g)), 10 + first) << g;
        EXPECT_EQ(dst->CloseValues()->Value(int(g)), 11 + last) << g;
        EXPECT_EQ(dst->HighValues()->Value(int(g)), 20 + last) << g;
        EXPECT_EQ(dst->LowValues()->Value(int(g)), 5 + first) << g;
        EXPECT_EQ(dst->DateValues()->Value(int(g)), k.dates[std::size_t(last)]) << g;
        EXPECT_EQ(dst->PointLabel(int(g)), "p" + std::to_string(last));
        first = last + 1;
    }
}

namespace {
double Day(int y, int m, int d) { return SysUtils::EncodeDate(y, m, d); }
} // namespace

// In the daily case 45000.1 and 45000.9 share the whole part 45000 and form one group. No candle
// falls on 45002, and the empty day gives no group. In the hourly case the half hour stays with
// the hour it follows, while 2.0 / 24 opens the next.
INSTANTIATE_TEST_SUITE_P(
    Periods, Compression,
    ::testing::Values(
        CompressCase{"Daily", TeeCompressOHLC::ocDay, 0, {45000.1, 45000.9, 45001.2, 45003.0}, {2, 1, 1}},
        // Monday to Friday, then the Monday of the next week
        CompressCase{"Weekly",
                     TeeCompressOHLC::ocWeek,
                     0,
                     {Day(2024, 3, 4), Day(2024, 3, 6), Day(2024, 3, 8), Day(2024, 3, 11)},
                     {3, 1}},
        // the same weekday a week later is another week
        CompressCase{"SameWeekdayNextWeek", TeeCompressOHLC::ocWeek, 0, {Day(2024, 3, 6), Day(2024, 3, 13)}, {1, 1}},
        // the same month a year later is another month
        CompressCase{"SameMonthNextYear",
                     TeeCompressOHLC::ocMonth,
                     0,
                     {Day(2023, 5, 2), Day(2023, 5, 30), Day(2024, 5, 3)},
                     {2, 1}},
        CompressCase{"Quarterly",
                     TeeCompressOHLC::ocQuarter,
                     0,
                     {Day(2024, 1, 5), Day(2024, 3, 28), Day(2024, 4, 1), Day(2024, 6, 30)},
                     {2, 2}},
        CompressCase{"Hourly", TeeCompressOHLC::ocHour, 0, {45000 + 1.0 / 24, 45000 + 1.5 / 24, 45000 + 2.0 / 24}, {2, 1}},
        CompressCase{"EveryFivePoints", TeeCompressOHLC::ocYear, 5, {1, 2, 3, 4, 5, 6, 7}, {5, 2}}),
    [](const ::testing::TestParamInfo<CompressCase> &p) { return std::string(p.param.name); });

TEST(Compression, VolumesAddUpPerGroup)
{
    TeeStore::RegisterChartClasses();
    TChart chart(nullptr);
    auto *src = chart.AddSeriesOfClass<TCandleSeries>();
    auto *vol = chart.AddSeriesOfClass<TVolumeSeries>();
    // Steps of 0.4 day put three, two and one candles into successive days. The volumes run from
    // 10 to 60.
    for (int i = 0; i < 6; ++i) {
        src->AddOHLC(45000 + i * 0.4, 1, 2, 0, 1);
        vol->AddPointXY(45000 + i * 0.4, 10 * (i + 1));
    }
    TCandleSeries target(nullptr);
    TVolumeSeries targetVolume(nullptr);
    TCompressFunction fn(nullptr);
    fn.SetCompress(TeeCompressOHLC::ocDay);
    // Called directly on series that belong to no chart, with both the source volumes and a series
    // to receive their sums.
    fn.CompressSeries(src, &target, &targetVolume, vol);
    // days: 45000 (0, 0.4, 0.8), 45001 (1.2, 1.6), 45002 (2.0)
    ASSERT_EQ(targetVolume.PointCount(), 3);
    // The sums are 10 + 20 + 30 = 60, 40 + 50 = 90, and 60 alone.
    EXPECT_EQ(targetVolume.YValues()->Value(0), 60);
    EXPECT_EQ(targetVolume.YValues()->Value(1), 90);
    EXPECT_EQ(targetVolume.YValues()->Value(2), 60);
    // A summed volume lies at the x of the last candle in its group, here candle 4, as the
    // compressed candles do.
    EXPECT_DOUBLE_EQ(targetVolume.XValues()->Value(1), 45000 + 4 * 0.4);
}

TEST(OHLCIndicators, OnlyCandleSourcesAndGalleryEntries)
{
    TeeStore::RegisterChartClasses();
    TeeOHLCIndicators::Register();
    TLineSeries line(nullptr);
    TCandleSeries candles(nullptr);
    TCCIFunction cci(nullptr);
    TSARFunction sar(nullptr);
    TCLVFunction clv(nullptr);
    // These three need high, low and close prices, so a line series is refused as a source.
    for (TTeeFunction *fn : std::vector<TTeeFunction *>{&cci, &sar, &clv}) {
        EXPECT_FALSE(fn->AcceptsSource(&line));
        EXPECT_TRUE(fn->AcceptsSource(&candles));
    }
    // The expected class names with their gallery captions, in which \r starts a second line.
    const std::vector<std::pair<std::string, std::string>> want = {
        {"TCLVFunction", "Close Location\rValue"}, {"TOBVFunction", "On Balance\rVolume"},
        {"TCCIFunction", "Commodity\rChannel Index"}, {"TPVOFunction", "Volume\rOscillator"},
        {"TSARFunction", "SAR"}, {"TCompressFunction", "Compression"}};
    kindchecks::ExpectFunctionsRegistered(want, "Financial");
}

class OHLCIndicatorStream : public ::testing::TestWithParam<bool> {};

TEST_P(OHLCIndicatorStream, SettingsAndTheVolumeLinkComeBack)
{
    TeeStore::RegisterChartClasses();
    TeeOHLCIndicators::Register();
    TChart original(nullptr);
    auto *prices =
        static_cast<TCandleSeries *>(Chart::CreateNewSeries(&original, &original, TeeClassOf<TCandleSeries>()));
    auto *volume =
        static_cast<TVolumeSeries *>(Chart::CreateNewSeries(&original, &original, TeeClassOf<TVolumeSeries>()));
    for (std::size_t i = 0; i < Table.size(); ++i) {
        prices->AddOHLC(double(i), Table[i].o, Table[i].h, Table[i].l, Table[i].c);
        volume->AddPointXY(double(i), Volumes[i]);
    }
    auto *obvLine = Chart::CreateNewSeries(&original, &original, TeeClassOf<TLineSeries>());
    // The functions here are created with the chart as their owner, as the series are. The tests
    // above pass the output series instead.
    auto *obv = new TOBVFunction(&original);
    obvLine->SetFunction(obv);
    obv->SetVolume(volume);
    obvLine->SetDataSource(prices);
    auto *cciLine = Chart::CreateNewSeries(&original, &original, TeeClassOf<TLineSeries>());
    auto *cci = new TCCIFunction(&original);
    cciLine->SetFunction(cci);
    cci->SetConstant(0.02);
    cciLine->SetDataSource(prices);
    auto *weekly = Chart::CreateNewSeries(&original, &original, TeeClassOf<TCandleSeries>());
    auto *compress = new TCompressFunction(&original);
    weekly->SetFunction(compress);
    // The variable is called weekly, but the period stored and checked is a month.
    compress->SetCompress(TeeCompressOHLC::ocMonth);
    weekly->SetDataSource(prices);
    const bool asText = GetParam();
    const std::string first = kindchecks::Written(original, asText);
    TChart loaded(nullptr);
    kindchecks::Read(first, loaded);
    TOBVFunction *obv2 = nullptr;
    TCCIFunction *cci2 = nullptr;
    TCompressFunction *compress2 = nullptr;
    // The functions are found by type, so the check does not depend on the order of the loaded
    // series. For a series without a function the casts give null and nothing is taken.
    for (int i = 0; i < loaded.SeriesCount(); ++i) {
        TTeeFunction *fn = loaded.SeriesAt(i)->FunctionType();
        if (auto *x = dynamic_cast<TOBVFunction *>(fn))
            obv2 = x;
        if (auto *x = dynamic_cast<TCCIFunction *>(fn))
            cci2 = x;
        if (auto *x = dynamic_cast<TCompressFunction *>(fn))
            compress2 = x;
    }
    ASSERT_NE(obv2, nullptr);
    ASSERT_NE(cci2, nullptr);
    ASSERT_NE(compress2, nullptr);
    // The volume link has to come back as a pointer to a loaded series, not just as a stored name.
    ASSERT_NE(obv2->Volume(), nullptr);
    EXPECT_EQ(obv2->Volume()->ClassName(), "TVolumeSeries");
    EXPECT_EQ(cci2->Constant(), 0.02);
    EXPECT_EQ(compress2->Compress(), TeeCompressOHLC::ocMonth);
    EXPECT_EQ(kindchecks::Written(loaded, asText), first);
}

INSTANTIATE_TEST_SUITE_P(Forms, OHLCIndicatorStream, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) { return p.param ? "Text" : "Binary"; });

// The gallery shows compression as candles computed by it: the preview chart's series make
// way for one candle series whose function is a compression, with candles to show.
TEST(CompressionPreview, IsACandleSeriesComputedByTheFunction)
{
    TChart chart(nullptr);
    auto *line = new TLineSeries(nullptr);
    line->SetParentChart(&chart);
    TCompressFunction preview(nullptr);
    // The line series gives way here, so its pointer is not used after this call. The count stays
    // at 1, and it is the cast below that shows the series was replaced.
    preview.NotifySeriesOfChart(&chart);
    ASSERT_EQ(chart.SeriesCount(), 1);
    auto *candles = dynamic_cast<TCandleSeries *>(chart.SeriesAt(0));
    ASSERT_NE(candles, nullptr);
    EXPECT_NE(dynamic_cast<TCompressFunction *>(candles->FunctionType()), nullptr);
    EXPECT_GT(candles->PointCount(), 0);
}
