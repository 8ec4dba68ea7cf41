// A vertical line from each high to its low, with a symbol at either end.
#pragma once

#include "chart/series/ErrorBar.h"

#include <memory>
#include <string>

namespace TeeHighLowLine {
void Register();
} // namespace TeeHighLowLine

// The series owns its two symbols for its whole life: they are created in the constructor and
// never replaced, so the accessors return a valid pointer that callers must not delete.
class THighLowLineSeries : public TBaseHighLowSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TSeriesPointer *HighPointer READ HighPointer WRITE SetHighPointer)
    Q_PROPERTY(TSeriesPointer *LowPointer READ LowPointer WRITE SetLowPointer)
public:
    explicit THighLowLineSeries(TComponent *AOwner);
    ~THighLowLineSeries() override;
    std::string EditorClassName() const override { return "THighLowLineEditor"; }

    TSeriesPointer *HighPointer() const { return high_.get(); }
    // Copies the settings of v into the existing symbol; the caller keeps ownership of v, and
    // pointers obtained earlier from HighPointer stay valid.
    void SetHighPointer(TSeriesPointer *v) { high_->Assign(v); }
    TSeriesPointer *LowPointer() const { return low_.get(); }
    void SetLowPointer(TSeriesPointer *v) { low_->Assign(v); }

    void SetParentChart(TCustomAxisPanel *Value) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void DrawPoint(int Index) override;
    int PointIndexAt(int X, int Y) override;
    void HorizontalMargins(int &Left, int &Right) override;
    void VerticalMargins(int &Top, int &Bottom) override;
    void SetupGalleryPreview(bool Enabled) override;

private:
    // Drawing and margin code uses both without a null check, so neither may be reset.
    std::unique_ptr<TSeriesPointer> high_, low_;
};
