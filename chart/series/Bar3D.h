// Bars that start at a value of their own instead of a common origin.
#pragma once

#include "chart/engine/Series.h"

#include <string>

namespace Bar3D {
// May be called repeatedly: the class is registered the first time and later calls do nothing.
void Register();
} // namespace Bar3D

// Adds an offset list to the bar series and overrides the places where the start of a bar matters.
class TBar3DSeries : public TBarSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartValueList *OffsetValues READ OffsetValues WRITE SetOffsetValues)
public:
    explicit TBar3DSeries(TComponent *AOwner);

    TChartValueList *OffsetValues() const { return offset_; }
    void SetOffsetValues(TChartValueList *v) { AssignValueList(offset_, v); }
    int AddBar(double X, double Y, double Offset, const std::string &Label = {}, TColor Color = clDefault);

    // Total makes no difference here, and an index outside the offset list gives 0.
    double BarOriginValue(int Index, bool Total = false) const override;
    double MarkValue(int Index) const override;
    bool PlainBarFlag() const override { return false; }
    double LargestY() override;
    double SmallestY() override;
    void AddSamplePoints(int Count, bool ValuesOnly) override;

private:
    // Filled through AddBar and indexed in step with the Y values.
    TChartValueList *offset_ = nullptr;
};
