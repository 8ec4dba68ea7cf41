// Columns of X symbols while the price rises and O symbols while it falls; a new
// column starts only after a reversal of several boxes.
#pragma once

#include "chart/series/OHLChart.h"

#include <memory>
#include <string>
#include <vector>

namespace TeePointFigure {
struct TSymbol {
    int Column;
    double Level;
    bool Up;
};
struct TColumns {
    std::vector<TSymbol> Symbols;
    std::vector<int> ColumnOfPoint;
    int Count = 0;
};
// The columns of the highs and lows; a box size that is not a positive number gives none.
TColumns Build(const TChartValueList &High, const TChartValueList &Low, double BoxSize, double Reversal);
void Register();
} // namespace TeePointFigure

class TPointFigureSeries : public TOHLCSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(double BoxSize READ BoxSize WRITE SetBoxSize)
    Q_PROPERTY(TSeriesPointer *DownSymbol READ DownSymbol WRITE SetDownSymbol)
    Q_PROPERTY(double ReversalAmount READ ReversalAmount WRITE SetReversalAmount)
    Q_PROPERTY(TSeriesPointer *UpSymbol READ UpSymbol WRITE SetUpSymbol)
public:
    explicit TPointFigureSeries(TComponent *AOwner);
    ~TPointFigureSeries() override;
    std::string EditorClassName() const override { return "TPointFigureEditor"; }

    double BoxSize() const { return boxSize_; }
    void SetBoxSize(double v) { SetDoubleAndRepaint(boxSize_, v); }
    double ReversalAmount() const { return reversal_; }
    void SetReversalAmount(double v) { SetDoubleAndRepaint(reversal_, v); }
    TSeriesPointer *UpSymbol() const { return up_.get(); }
    void SetUpSymbol(TSeriesPointer *v) { up_->Assign(v); }
    TSeriesPointer *DownSymbol() const { return down_.get(); }
    void SetDownSymbol(TSeriesPointer *v) { down_->Assign(v); }
    TeePointFigure::TColumns Build() const
    {
        return TeePointFigure::Build(*HighValues(), *LowValues(), boxSize_, reversal_);
    }

    void SetParentChart(TCustomAxisPanel *Value) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void DrawVisiblePoints() override;
    double LargestX() override { return Build().Count - 1; }
    double SmallestX() override { return 0; }
    int LegendItemCount() const override { return 2; }
    TColor LegendItemColor(int Index) const override { return Index == 0 ? up_->FillColor() : down_->FillColor(); }
    std::string LegendItemText(int Index, TLegendTextStyle TextStyle) override;
    void SetupGalleryPreview(bool Enabled) override;

private:
    double boxSize_ = 1, reversal_ = 3;
    std::unique_ptr<TSeriesPointer> up_, down_;
};
