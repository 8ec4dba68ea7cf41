/*
 * Gives a pie series a hole that starts at half the radius. The public setter checks its range,
 * while construction and copying call the pie's setter directly with values already within it.
 */
#include "chart/series/TeeDonut.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeeDonutEdit.h"

TDonutSeries::TDonutSeries(TComponent *AOwner) : TPieSeries(AOwner)
{
    // Set before RecordDefaults, so that 50 is in place when the defaults are recorded.
    TPieSeries::SetDonutPercent(50);
    RecordDefaults();
}

void TDonutSeries::SetDonutPercent(int v)
{
    if (v < 0 || v > 100)
        throw ChartException("Donut hole must be between 0 and 100 %, not " + std::to_string(v));
    TPieSeries::SetDonutPercent(v);
}

void TDonutSeries::CopyFrom(TCustomChartElement *Source)
{
    // a plain pie has no hole: the donut keeps one of half the radius then
    int hole = DonutPercent();
    if (auto *p = dynamic_cast<TPieSeries *>(Source))
        hole = p->DonutPercent();
    // The hole is worked out before this call and set after it, so whatever the base copies cannot
    // replace it.
    TPieSeries::CopyFrom(Source);
    // A source hole of 30 stays 30; a plain pie's 0 becomes 50.
    TPieSeries::SetDonutPercent(hole > 0 && hole <= 100 ? hole : 50);
}

namespace TeeDonut {

namespace {
std::string &msgDonut = TeeProTexts::Text(9);
std::string msgPageExtended = "Extended";
} // namespace

void Register()
{
    static const bool done = [] {
        Chart::RegisterSeriesClass(TeeClassOf<TDonutSeries>(), &msgDonut, &msgPageExtended, 1);
        TeeDonutEdit::Register();
        return true;
    }();
    (void)done;
}

} // namespace TeeDonut
