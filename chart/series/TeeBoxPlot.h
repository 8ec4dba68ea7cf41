// Box-and-whisker plots: the samples of one distribution drawn at a fixed axis
// position as a box from the first to the third quartile, a median line, whiskers to
// the adjacent samples and the outliers as symbols.
#pragma once

#include "chart/engine/Series.h"

#include <memory>
#include <vector>

// The statistics of a box from its samples: quartiles by the (n + 1) p rule, fences
// at WhiskerLength and twice WhiskerLength interquartile ranges.
struct TBoxStatistics {
    double Median = 0, Quartile1 = 0, Quartile3 = 0;
    double InnerFence1 = 0, InnerFence3 = 0, OuterFence1 = 0, OuterFence3 = 0;
    double AdjacentPoint1 = 0, AdjacentPoint3 = 0;
};

namespace TeeBoxPlot {
// Statistics of the samples, which are sorted in a copy (the caller's order stays).
// False for no sample.
bool ComputeStatistics(std::vector<double> Samples, double WhiskerLength, TBoxStatistics &Out);
void Register();
} // namespace TeeBoxPlot

class TCustomBoxSeries : public TPointSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(double AdjacentPoint1 READ AdjacentPoint1 WRITE SetAdjacentPoint1)
    Q_PROPERTY(double AdjacentPoint3 READ AdjacentPoint3 WRITE SetAdjacentPoint3)
    Q_PROPERTY(TSeriesPointer *ExtrOut READ ExtrOut WRITE SetExtrOut)
    Q_PROPERTY(double InnerFence1 READ InnerFence1 WRITE SetInnerFence1)
    Q_PROPERTY(double InnerFence3 READ InnerFence3 WRITE SetInnerFence3)
    Q_PROPERTY(double Median READ Median WRITE SetMedian)
    Q_PROPERTY(TChartPen *MedianPen READ MedianPen WRITE SetMedianPen)
    Q_PROPERTY(TSeriesPointer *MildOut READ MildOut WRITE SetMildOut)
    Q_PROPERTY(double OuterFence1 READ OuterFence1 WRITE SetOuterFence1)
    Q_PROPERTY(double OuterFence3 READ OuterFence3 WRITE SetOuterFence3)
    Q_PROPERTY(double Position READ Position WRITE SetPosition)
    Q_PROPERTY(double Quartile1 READ Quartile1 WRITE SetQuartile1)
    Q_PROPERTY(double Quartile3 READ Quartile3 WRITE SetQuartile3)
    Q_PROPERTY(TChartValueList *SampleValues READ SampleValues WRITE SetSampleValues)
    Q_PROPERTY(bool UseCustomValues READ UseCustomValues WRITE SetUseCustomValues)
    Q_PROPERTY(double WhiskerLength READ WhiskerLength WRITE SetWhiskerLength)
    Q_PROPERTY(TChartPen *WhiskerPen READ WhiskerPen WRITE SetWhiskerPen)
public:
    explicit TCustomBoxSeries(TComponent *AOwner);
    ~TCustomBoxSeries() override;
    std::string EditorClassName() const override { return "TBoxSeriesEditor"; }

    virtual TChartValueList *SampleValues() const { return MandatoryValueList(); }
    virtual void SetSampleValues(TChartValueList *v);
    double Position() const { return position_; }
    void SetPosition(double v) { SetDoubleAndRepaint(position_, v); }
    double WhiskerLength() const { return whiskerLength_; }
    void SetWhiskerLength(double v) { SetDoubleAndRepaint(whiskerLength_, v); }
    bool UseCustomValues() const { return useCustomValues_; }
    void SetUseCustomValues(bool v) { SetBooleanAndRepaint(useCustomValues_, v); }
    double Median() const { return stats_.Median; }
    void SetMedian(double v) { SetDoubleAndRepaint(stats_.Median, v); }
    double Quartile1() const { return stats_.Quartile1; }
    void SetQuartile1(double v) { SetDoubleAndRepaint(stats_.Quartile1, v); }
    double Quartile3() const { return stats_.Quartile3; }
    void SetQuartile3(double v) { SetDoubleAndRepaint(stats_.Quartile3, v); }
    double InnerFence1() const { return stats_.InnerFence1; }
    void SetInnerFence1(double v) { SetDoubleAndRepaint(stats_.InnerFence1, v); }
    double InnerFence3() const { return stats_.InnerFence3; }
    void SetInnerFence3(double v) { SetDoubleAndRepaint(stats_.InnerFence3, v); }
    double OuterFence1() const { return stats_.OuterFence1; }
    void SetOuterFence1(double v) { SetDoubleAndRepaint(stats_.OuterFence1, v); }
    double OuterFence3() const { return stats_.OuterFence3; }
    void SetOuterFence3(double v) { SetDoubleAndRepaint(stats_.OuterFence3, v); }
    double AdjacentPoint1() const { return stats_.AdjacentPoint1; }
    void SetAdjacentPoint1(double v) { SetDoubleAndRepaint(stats_.AdjacentPoint1, v); }
    double AdjacentPoint3() const { return stats_.AdjacentPoint3; }
    void SetAdjacentPoint3(double v) { SetDoubleAndRepaint(stats_.AdjacentPoint3, v); }
    TChartPen *WhiskerPen() { return &whiskerPen_; }
    void SetWhiskerPen(TChartPen *v) { whiskerPen_.Assign(v); }
    TChartPen *MedianPen() { return &medianPen_; }
    void SetMedianPen(TChartPen *v) { medianPen_.Assign(v); }
    TSeriesPointer *MildOut() const { return mildOut_.get(); }
    void SetMildOut(TSeriesPointer *v) { mildOut_->Assign(v); }
    TSeriesPointer *ExtrOut() const { return extrOut_.get(); }
    void SetExtrOut(TSeriesPointer *v) { extrOut_->Assign(v); }

    // Computes the statistics from the samples unless they are the user's own.
    void RecalcStats();
    const TBoxStatistics &Statistics() const { return stats_; }
    // The symbol an outlier of value v is drawn with, none for a sample inside the
    // inner fences.
    TSeriesPointer *OutlierSymbol(double v) const;
    // The box rectangle in pixels (left, top, right, bottom).
    TRect BoxRect() const;

    std::optional<bool> PropStored(std::string_view name) const override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void BeforeDrawPoints() override;
    void DrawVisiblePoints() override;
    void DrawPoint(int Index) override;
    void DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position) override;
    int PointIndexAt(int X, int Y) override;
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void SetupGalleryPreview(bool Enabled) override;

protected:
    // Pixel of a sample value on the value axis, and of Position on the other axis.
    int ValuePixel(double v) const;
    int PositionPixel() const;
    double ValueExtreme(bool Largest);
    bool vertical_ = true;

private:
    void Changed(TObject *s) { AttributeChanged(s); }
    double position_ = 0, whiskerLength_ = 1.5;
    bool useCustomValues_ = false;
    TBoxStatistics stats_;
    TChartPen whiskerPen_{[this](TObject *s) { Changed(s); }};
    TChartPen medianPen_{[this](TObject *s) { Changed(s); }};
    std::unique_ptr<TSeriesPointer> mildOut_, extrOut_;
};

class TBoxSeries : public TCustomBoxSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TBoxSeries(TComponent *AOwner);
    double LargestX() override { return Position(); }
    double SmallestX() override { return Position(); }
    double LargestY() override { return ValueExtreme(true); }
    double SmallestY() override { return ValueExtreme(false); }
};

class THorizBoxSeries : public TCustomBoxSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit THorizBoxSeries(TComponent *AOwner);
    double LargestX() override { return ValueExtreme(true); }
    double SmallestX() override { return ValueExtreme(false); }
    double LargestY() override { return Position(); }
    double SmallestY() override { return Position(); }
};
