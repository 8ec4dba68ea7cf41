// A line that turns at every reversal of the price and is thick while the price
// stands above its last shoulder, thin below it.
#pragma once

#include "chart/engine/Series.h"

#include <memory>
#include <string>
#include <vector>

namespace TeeKagiSeries {
struct TSegment {
    int Line;           // the vertical line's index; a joint runs from Line - 1 to Line
    double From, To;    // levels; equal for a horizontal joint
    bool Horizontal, Thick;
};
struct TSignal {
    int Line;
    double Level;
    bool Buy;
};
struct TKagi {
    std::vector<TSegment> Segments;
    std::vector<TSignal> Signals;
    // Verticals are numbered from 0, so the chart's largest X is Lines - 1. An empty result gives
    // -1 there, which lies below the fixed smallest X of 0.
    int Lines = 0;
};
// Amount: the reversal, a fraction of the price unless Absolute.
TKagi Build(const TChartValueList &Values, double Amount, bool Absolute);
void Register();
} // namespace TeeKagiSeries

class TKagiSeries : public TChartSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(bool AbsoluteReversal READ AbsoluteReversal WRITE SetAbsoluteReversal)
    Q_PROPERTY(TSeriesPointer *BuySymbol READ BuySymbol WRITE SetBuySymbol)
    Q_PROPERTY(TChartPen *DownSwing READ DownSwing WRITE SetDownSwing)
    Q_PROPERTY(double ReversalAmount READ ReversalAmount WRITE SetReversalAmount)
    Q_PROPERTY(TSeriesPointer *SellSymbol READ SellSymbol WRITE SetSellSymbol)
    Q_PROPERTY(TChartPen *UpSwing READ UpSwing WRITE SetUpSwing)
public:
    explicit TKagiSeries(TComponent *AOwner);
    ~TKagiSeries() override;
    std::string EditorClassName() const override { return "TKagiSeriesEditor"; }

    double ReversalAmount() const { return amount_; }
    void SetReversalAmount(double v) { SetDoubleAndRepaint(amount_, v); }
    bool AbsoluteReversal() const { return absolute_; }
    void SetAbsoluteReversal(bool v) { SetBooleanAndRepaint(absolute_, v); }
    TChartPen *UpSwing() const { return up_.get(); }
    // The pen object stays the series' own and is told to take over v's settings, so pointers from
    // UpSwing() remain valid and v still belongs to the caller. The other pen and the two symbols
    // work alike.
    void SetUpSwing(TChartPen *v) { up_->Assign(v); }
    TChartPen *DownSwing() const { return down_.get(); }
    void SetDownSwing(TChartPen *v) { down_->Assign(v); }
    TSeriesPointer *BuySymbol() const { return buy_.get(); }
    void SetBuySymbol(TSeriesPointer *v) { buy_->Assign(v); }
    TSeriesPointer *SellSymbol() const { return sell_.get(); }
    void SetSellSymbol(TSeriesPointer *v) { sell_->Assign(v); }
    // Nothing is cached: each call walks the values again with the current amount and mode.
    // Results therefore never lag behind the settings, but LargestX pays for a full run too.
    TeeKagiSeries::TKagi Build() const { return TeeKagiSeries::Build(*YValues(), amount_, absolute_); }

    void SetParentChart(TCustomAxisPanel *Value) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void DrawVisiblePoints() override;
    double LargestX() override { return Build().Lines - 1; }
    double SmallestX() override { return 0; }
    int LegendItemCount() const override { return 2; }
    // Item 0 stands for the thick pen's direction and the other item for the down pen, matching
    // the two entries LegendItemCount promises.
    TColor LegendItemColor(int Index) const override { return Index == 0 ? up_->Color() : down_->Color(); }
    std::string LegendItemText(int Index, TLegendTextStyle TextStyle) override;
    int DefaultSampleCount() const override { return 10; }
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void SetupGalleryPreview(bool Enabled) override;

private:
    // With absolute_ off this is 3 percent, so near a price of 100 a reversal takes a move of
    // about 3. Switching absolute_ on leaves the number alone, and 0.03 then counts in price
    // units.
    double amount_ = 0.03;
    bool absolute_ = false;
    std::unique_ptr<TChartPen> up_, down_;
    std::unique_ptr<TSeriesPointer> buy_, sell_;
};
