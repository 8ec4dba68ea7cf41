// The base of every financial series: one open, high, low and close value per date.
#pragma once

#include "chart/engine/Series.h"

#include <string>

namespace OHLChart {
void Register();
} // namespace OHLChart

class TOHLCSeries : public TCustomSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartValueList *CloseValues READ CloseValues WRITE SetCloseValues)
    Q_PROPERTY(TChartValueList *DateValues READ DateValues WRITE SetDateValues)
    Q_PROPERTY(TChartValueList *HighValues READ HighValues WRITE SetHighValues)
    Q_PROPERTY(TChartValueList *LowValues READ LowValues WRITE SetLowValues)
    Q_PROPERTY(TChartValueList *OpenValues READ OpenValues WRITE SetOpenValues)
public:
    explicit TOHLCSeries(TComponent *AOwner);

    TChartValueList *DateValues() const { return XValues(); }
    void SetDateValues(TChartValueList *v) { SetXValues(v); }
    TChartValueList *CloseValues() const { return YValues(); }
    void SetCloseValues(TChartValueList *v) { SetYValues(v); }
    TChartValueList *HighValues() const { return high_; }
    void SetHighValues(TChartValueList *v) { AssignValueList(high_, v); }
    TChartValueList *LowValues() const { return low_; }
    void SetLowValues(TChartValueList *v) { AssignValueList(low_, v); }
    TChartValueList *OpenValues() const { return open_; }
    void SetOpenValues(TChartValueList *v) { AssignValueList(open_, v); }

    // All five values land at the index the date's order requires; -1 when refused.
    int AddOHLC(double Date, double Open, double High, double Low, double Close, const std::string &Label = {},
                TColor Color = clDefault);

    // The extremes look at all four prices: a High below the Open still counts right.
    double MandatoryExtreme(bool Smallest) const override;
    bool IsValidSourceOf(TChartSeries *Series) const override;
    int DefaultSampleCount() const override { return 40; }
    void AddSamplePoints(int Count, bool ValuesOnly) override;

private:
    TChartValueList *high_ = nullptr, *low_ = nullptr, *open_ = nullptr;
};
