/*
 * Stores prices by date, with the close in the series' Y list and high, low and open in extra
 * lists beside it. Adding a point stages the three extra values first and then adds date and
 * close. Extremes are taken over all four prices, and sample data goes in through the same adding
 * method.
 */
#include "chart/series/OHLChart.h"

#include "chart/engine/Chart.h"

#include <algorithm>
#include <cmath>

TOHLCSeries::TOHLCSeries(TComponent *AOwner) : TCustomSeries(AOwner)
{
    XValues()->SetName("Date");
    XValues()->InitDateTime(true);
    YValues()->SetName("Close");
    // the order of creation is the order of the extra values in the stored data
    high_ = new TChartValueList(this, "High");
    low_ = new TChartValueList(this, "Low");
    open_ = new TChartValueList(this, "Open");
    RecordDefaults();
}

int TOHLCSeries::AddOHLC(double Date, double Open, double High, double Low, double Close, const std::string &Label,
                         TColor Color)
{
    // AddPointXY takes only X and Y, so the other three prices must be waiting in TempValue before
    // it is called.
    open_->TempValue = Open;
    high_->TempValue = High;
    low_->TempValue = Low;
    return AddPointXY(Date, Close, Label, Color);
}

double TOHLCSeries::MandatoryExtreme(bool Smallest) const
{
    bool any = false;
    double r = 0;
    for (int i = 0; i < PointCount(); ++i) {
        if (treatNulls_ != Series::tnIgnore && IsNullPoint(i))
            continue;
        const double h = high_->Value(i), c = YValues()->Value(i), l = low_->Value(i), o = open_->Value(i);
        const double v = Smallest ? std::min({h, c, l, o}) : std::max({h, c, l, o});
        // The first point used sets r whatever its value; otherwise prices between 50 and 60 would
        // give a minimum of 0. With no usable point the result is 0.
        if (!any || (Smallest ? v < r : v > r))
            r = v;
        any = true;
    }
    return r;
}

bool TOHLCSeries::IsValidSourceOf(TChartSeries *Series) const
{
    return Series != this && dynamic_cast<TOHLCSeries *>(Series) != nullptr;
}

void TOHLCSeries::AddSamplePoints(int Count, bool)
{
    const TSeriesRandomBounds b = SampleValueRange(Count);
    const int range = static_cast<int>(std::nearbyint(b.DifY));
    double x = b.tmpX;
    double open = b.MinY + RandomBelow(std::max(range, 1));
    for (int t = 0; t < Count; ++t) {
        const double close = open + RandomBelow(std::max(range / 25, 1)) - range / 50;
        // The margin grows with the move: 90 gives 9 / 3 = 3, while 20 gives 2 / 3 = 0. It widens
        // high from the larger of open and close, and low from the smaller.
        const int s = static_cast<int>(std::nearbyint(std::abs(close - open) / 10)) / 3;
        const int bound = std::max(std::abs(range / 400), 1);
        double high, low;
        if (open < close) {
            high = close + s + RandomBelow(bound);
            low = open - s - RandomBelow(bound);
        } else {
            high = open + s + RandomBelow(bound);
            low = close - s - RandomBelow(bound);
        }
        AddOHLC(x, open, high, low, close);
        x += b.StepX;
        open = close + RandomBelow(10) - 5;
    }
}

namespace OHLChart {
void Register()
{
    static const bool done = [] {
        Classes::RegisterClass<TOHLCSeries>();
        return true;
    }();
    (void)done;
}
} // namespace OHLChart
