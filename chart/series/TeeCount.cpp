/*
 * Counts points for one series, or, across several series, how many of them have a point at a
 * given index.
 */
#include "chart/series/TeeCount.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"

TCountTeeFunction::TCountTeeFunction(TComponent *AOwner) : TTeeFunction(AOwner) { RecordDefaults(); }

double TCountTeeFunction::Calculate(TChartSeries *Source, int First, int Last)
{
    // A First of -1 means the whole series; a missing value list counts as 0.
    if (First == -1) {
        TChartValueList *V = SourceValueList(Source);
        return V ? V->Count() : 0;
    }
    // Both ends are included: 3 to 7 gives 5.
    return Last - First + 1;
}

double TCountTeeFunction::CalculateMany(const std::vector<TChartSeries *> &Sources, int Index)
{
    int n = 0;
    for (TChartSeries *s : Sources) {
        TChartValueList *V = SourceValueList(s);
        // Series shorter than the index are skipped.
        if (V && Index < V->Count())
            ++n;
    }
    return n;
}

namespace TeeCount {

namespace {
std::string &msgCount = TeeProTexts::Text(46);
} // namespace

void Register()
{
    static const bool done = [] {
        Chart::RegisterStandardFunction(TeeClassOf<TCountTeeFunction>(), &msgCount);
        return true;
    }();
    (void)done;
}

} // namespace TeeCount
