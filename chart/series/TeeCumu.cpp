/*
 * Computes a running total in which each result is the sum over the current source window plus the
 * total before it. That earlier total is not held in the function: it is read back from the parent
 * series, which already holds the results so far. Windows therefore have to be calculated in
 * ascending order, each result being stored before the next is asked for.
 */
#include "chart/series/TeeCumu.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"

#include <algorithm>

namespace {

// The parent's latest output, which the next window adds to.
double Previous(TChartSeries *Parent, int Before)
{
    TChartValueList *V = Parent ? Parent->MandatoryValueList() : nullptr;
    if (!V || V->Count() == 0 || Before <= 0)
        return 0;
    // Before is a count, so the value read is the one before it: with five outputs, 3 reads index
    // 2 and 9 is cut to the last, index 4.
    return V->Value(std::min(Before, V->Count()) - 1);
}

} // namespace

TCumulative::TCumulative(TComponent *AOwner) : TTeeFunction(AOwner)
{
    InternalSetPeriod(1);
    RecordDefaults();
}

double TCumulative::Calculate(TChartSeries *Source, int First, int Last)
{
    TChartValueList *V = SourceValueList(Source);
    if (!V || V->Count() == 0)
        return 0;
    // -1 asks for the whole source; First becomes 0, so no earlier total is added below.
    if (First == -1) {
        First = 0;
        Last = V->Count() - 1;
    }
    double sum = 0;
    for (int i = std::max(First, 0); i <= std::min(Last, V->Count() - 1); ++i)
        sum += V->Value(i);
    // With source values 1, 2, 3 and a period of 1 the results are 1, 3 and 6: the third window
    // sums to 3 and adds the stored 3.
    return sum + (First > 0 ? Previous(ParentSeries(), ParentSeries() ? ParentSeries()->PointCount() : 0) : 0);
}

double TCumulative::CalculateMany(const std::vector<TChartSeries *> &Sources, int Index)
{
    double sum = 0;
    for (TChartSeries *s : Sources) {
        TChartValueList *V = SourceValueList(s);
        // A source too short for this index adds nothing, while the others still count.
        if (V && Index < V->Count())
            sum += V->Value(Index);
    }
    return sum + (Index > 0 ? Previous(ParentSeries(), Index) : 0);
}

namespace TeeCumu {

namespace {
std::string &msgCumulative = TeeProTexts::Text(39);
std::string msgPageExtended = "Extended";
} // namespace

void Register()
{
    // The static's initialiser runs once, so repeated calls register the class a single time.
    static const bool done = [] {
        Chart::RegisterFunctionClass(TeeClassOf<TCumulative>(), &msgCumulative, &msgPageExtended, 2);
        return true;
    }();
    (void)done;
}

} // namespace TeeCumu
