// Twelve trading days of open, high, low and close prices, shared by the indicator tests.
#pragma once

#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/series/CandleCh.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace pricetable {

struct Day {
    double o, h, l, c;
};

inline const std::vector<Day> Table = {
    {10.0, 11.5, 9.5, 11.0}, {11.0, 12.0, 10.5, 11.8}, {11.8, 12.4, 11.0, 11.2}, {11.2, 11.6, 10.1, 10.4},
    {10.4, 11.9, 10.2, 11.7}, {11.7, 13.0, 11.5, 12.8}, {12.8, 13.1, 12.0, 12.2}, {12.2, 12.5, 11.1, 11.3},
    {11.3, 12.9, 11.2, 12.6}, {12.6, 14.0, 12.4, 13.9}, {13.9, 14.2, 13.0, 13.1}, {13.1, 13.5, 12.2, 12.4},
};

// Exponential averages of a list, seeded with its first value.
inline std::vector<double> Ema(const std::vector<double> &v, double period)
{
    std::vector<double> r;
    const double k = 2 / (period + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        r.push_back(i == 0 ? v[0] : k * v[i] + (1 - k) * r.back());
    return r;
}

inline void ExpectNear(const std::vector<double> &got, const std::vector<double> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-9) << "at " << i;
}

// A chart with the table as candles from day 100 on, and a line series the function
// under test fills from them.
struct PriceChart {
    TChart chart{nullptr};
    TCandleSeries *prices;
    TLineSeries *out;
    PriceChart()
    {
        TeeStore::RegisterChartClasses();
        prices = chart.AddSeriesOfClass<TCandleSeries>();
        for (std::size_t i = 0; i < Table.size(); ++i)
            prices->AddOHLC(double(100 + i), Table[i].o, Table[i].h, Table[i].l, Table[i].c);
        out = chart.AddSeriesOfClass<TLineSeries>();
    }
    void Use(TTeeFunction *f)
    {
        out->SetFunction(f);
        out->SetDataSource(prices);
    }
    std::vector<double> Ys() const
    {
        std::vector<double> r;
        for (int i = 0; i < out->PointCount(); ++i)
            r.push_back(out->YValues()->Value(i));
        return r;
    }
};

} // namespace pricetable
