// A sales funnel: one segment per quote, narrowing from the largest quote to the
// smallest, each filled up to its opportunity's share of the quote in the colour of
// its status (above quota, within the allowed difference, or below it).
#pragma once

#include "chart/engine/Series.h"

#include <string>
#include <vector>

namespace TeeFunnel {
void Register();
} // namespace TeeFunnel

class TFunnelSeries : public TChartSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TColor AboveColor READ AboveColor WRITE SetAboveColor)
    Q_PROPERTY(bool AutoUpdate READ AutoUpdate WRITE SetAutoUpdate)
    Q_PROPERTY(TColor BelowColor READ BelowColor WRITE SetBelowColor)
    Q_PROPERTY(double DifferenceLimit READ DifferenceLimit WRITE SetDifferenceLimit)
    Q_PROPERTY(TChartPen *LinesPen READ LinesPen WRITE SetLinesPen)
    Q_PROPERTY(TChartValueList *OpportunityValues READ OpportunityValues WRITE SetOpportunityValues)
    Q_PROPERTY(TChartValueList *QuoteValues READ YValues WRITE SetYValues)
    Q_PROPERTY(bool QuotesSorted READ QuotesSorted WRITE SetQuotesSorted)
    Q_PROPERTY(TColor WithinColor READ WithinColor WRITE SetWithinColor)
public:
    explicit TFunnelSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TFunnelSeriesEditor"; }

    TColor AboveColor() const { return aboveColor_; }
    void SetAboveColor(TColor v) { SetColorAndRepaint(aboveColor_, v); }
    TColor WithinColor() const { return withinColor_; }
    void SetWithinColor(TColor v) { SetColorAndRepaint(withinColor_, v); }
    TColor BelowColor() const { return belowColor_; }
    void SetBelowColor(TColor v) { SetColorAndRepaint(belowColor_, v); }
    double DifferenceLimit() const { return differenceLimit_; }
    void SetDifferenceLimit(double v);
    bool AutoUpdate() const { return autoUpdate_; }
    void SetAutoUpdate(bool v);
    bool QuotesSorted() const { return quotesSorted_; }
    void SetQuotesSorted(bool v) { quotesSorted_ = v; }
    TChartPen *LinesPen() { return &linesPen_; }
    void SetLinesPen(TChartPen *v) { linesPen_.Assign(v); }
    TChartValueList *QuoteValues() const { return yValues_; }
    TChartValueList *OpportunityValues() const { return opportunities_; }
    void SetOpportunityValues(TChartValueList *v) { AssignValueList(opportunities_, v); }

    int AddSegment(double Quote, double Opportunity, const std::string &Label = {}, TColor Color = clDefault);
    void UpdateBounds();
    double FirstQuote() const { return first_; }
    double LastQuote() const { return last_; }
    double Slope() const { return slope_; }

    // Where point Index stands in the funnel, 0 for the largest quote: the drawing orders the
    // points by quote without reordering the stored ones.
    int SegmentOf(int Index) const;
    // Opportunity over quote; 0 for a quote of 0.
    double Ratio(int Index) const;
    TColor StatusColor(int Index) const;
    std::vector<TPoint> Outline(int Index) const;
    std::vector<TPoint> FilledPolygon(int Index) const;
    std::string RatioText(int Index) const;

    double SmallestX() override { return -0.5; }
    double LargestX() override { return PointCount() - 0.5; }
    double SmallestY() override { return 0; }
    // The funnel stands where its vertical axis would be drawn: it leaves that axis out of
    // the axes it uses, so the chart does not draw it, and the axis's own visibility (which
    // the user sets and the chart stores) stays as it is.
    bool UsesAxis(TChartAxis *Axis) const override { return Axis != GetVertAxis() && TChartSeries::UsesAxis(Axis); }
    void DrawVisiblePoints() override;
    void DrawPoint(int Index) override;
    void DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position) override;
    int PointIndexAt(int X, int Y) override;
    int LegendItemCount() const override { return 3; }
    TColor LegendItemColor(int Index) const override;
    std::string LegendItemText(int Index, TLegendTextStyle TextStyle) override;
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void CopyFrom(TCustomChartElement *Source) override;

private:
    void SortQuotes();
    void OrderSegments();
    TColor aboveColor_ = 0x008000, withinColor_ = 0x00FFFF, belowColor_ = 0x0000FF;
    double differenceLimit_ = 30;
    bool autoUpdate_ = true, quotesSorted_ = false;
    TChartPen linesPen_{[this](TObject *s) { AttributeChanged(s); }};
    TChartValueList *opportunities_ = nullptr;
    double first_ = 0, last_ = 0, slope_ = 0;
    // drawing-time state: segment → point and point → segment
    std::vector<int> pointOfSegment_, segmentOfPoint_;
};
