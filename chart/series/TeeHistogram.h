// Counts of a source's values in equal-width bins between its smallest and largest
// value.
#pragma once

#include "chart/engine/TeEngine.h"

#include <QObject>

namespace TeeHistogram {
// Gives the namespace a meta-object, which Q_ENUM_NS needs.
Q_NAMESPACE
enum TDataStyle { hdsTruncate, hdsRound };
// Decides how a position between two bins is settled: 2.7 goes to bin 2 with hdsTruncate and to
// bin 3 with hdsRound.
Q_ENUM_NS(TDataStyle)
} // namespace TeeHistogram

class THistogramFunction : public TTeeFunction {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool Cumulative READ Cumulative WRITE SetCumulative)
    Q_PROPERTY(TeeHistogram::TDataStyle DataStyle READ DataStyle WRITE SetDataStyle)
    Q_PROPERTY(bool IncludeNulls READ IncludeNulls WRITE SetIncludeNulls)
    Q_PROPERTY(int NumBins READ NumBins WRITE SetNumBins)
public:
    explicit THistogramFunction(TComponent *AOwner);
    int NumBins() const { return numBins_; }
    void SetNumBins(int v);
    bool Cumulative() const { return cumulative_; }
    void SetCumulative(bool v);
    bool IncludeNulls() const { return includeNulls_; }
    void SetIncludeNulls(bool v);
    TeeHistogram::TDataStyle DataStyle() const { return dataStyle_; }
    void SetDataStyle(TeeHistogram::TDataStyle v);
    // Replaces the parent series' points, so whatever was added to that series by hand is lost.
    void CalculateFromSource(TChartSeries *Source) override;

private:
    // Also the number of points produced, since empty bins are added with a count of zero.
    int numBins_ = 20;
    // Null points are counted like others unless IncludeNulls is turned off.
    bool cumulative_ = false, includeNulls_ = true;
    TeeHistogram::TDataStyle dataStyle_ = TeeHistogram::hdsTruncate;
};

namespace TeeHistogram {
void Register();
} // namespace TeeHistogram
