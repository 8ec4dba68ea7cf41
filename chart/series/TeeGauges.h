// A dial gauge on the circle of the circular series: a scale of ticks and labels
// along an arc and a hand pointing at the gauge's one value.
#pragma once

#include "chart/engine/Series.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TeeGauges {
Q_NAMESPACE
enum THandStyle { hsLine, hsTriangle };
Q_ENUM_NS(THandStyle)

// Sets the one value a gauge holds: an empty gauge gets it added. False when the
// gauge already had it (nothing to repaint or report).
bool StoreValue(TChartSeries &Gauge, double Value);

// How many increments a scale holds: its values are the start plus k increments,
// k = 0 .. the result. -1 when it cannot be stepped: an empty or reversed range, an
// increment that is not positive, or more steps than any gauge shows.
int ScaleSteps(double Range, double Increment);

void Register();
} // namespace TeeGauges

class TGaugeSeries : public TCircledSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TSeriesPointer *Center READ Center WRITE SetCenter)
    Q_PROPERTY(TSeriesPointer *EndPoint READ EndPoint WRITE SetEndPoint)
    Q_PROPERTY(bool FullRepaint READ FullRepaint WRITE SetFullRepaint)
    Q_PROPERTY(int HandDistance READ HandDistance WRITE SetHandDistance)
    Q_PROPERTY(TeeGauges::THandStyle HandStyle READ HandStyle WRITE SetHandStyle)
    Q_PROPERTY(bool LabelsInside READ LabelsInside WRITE SetLabelsInside)
    Q_PROPERTY(double Maximum READ Maximum WRITE SetMaximum)
    Q_PROPERTY(double Minimum READ Minimum WRITE SetMinimum)
    Q_PROPERTY(int MinorTickDistance READ MinorTickDistance WRITE SetMinorTickDistance)
    Q_PROPERTY(double TotalAngle READ TotalAngle WRITE SetTotalAngle)
    Q_PROPERTY(double Value READ Value WRITE SetStoredValue)
public:
    explicit TGaugeSeries(TComponent *AOwner);
    ~TGaugeSeries() override;
    std::string EditorClassName() const override { return "TGaugeSeriesEditor"; }

    // The one value; reading it from an empty gauge first adds 0.
    double Value();
    void SetValue(double v);
    // The published Value: while a chart is read it is set once everything is read, after
    // the stored points, which would otherwise put back the value they hold.
    void SetStoredValue(double v);
    double Minimum() const { return minimum_; }
    void SetMinimum(double v);
    double Maximum() const { return maximum_; }
    void SetMaximum(double v);
    double TotalAngle() const { return totalAngle_; }
    // 0..360; another value is refused.
    void SetTotalAngle(double v);
    TeeGauges::THandStyle HandStyle() const { return handStyle_; }
    void SetHandStyle(TeeGauges::THandStyle v);
    int HandDistance() const { return handDistance_; }
    void SetHandDistance(int v) { SetIntegerAndRepaint(handDistance_, v); }
    bool LabelsInside() const { return labelsInside_; }
    void SetLabelsInside(bool v) { SetBooleanAndRepaint(labelsInside_, v); }
    int MinorTickDistance() const { return minorTickDistance_; }
    void SetMinorTickDistance(int v) { SetIntegerAndRepaint(minorTickDistance_, v); }
    bool FullRepaint() const { return fullRepaint_; }
    void SetFullRepaint(bool v) { fullRepaint_ = v; }
    TSeriesPointer *Center() const { return center_.get(); }
    void SetCenter(TSeriesPointer *v) { center_->Assign(v); }
    TSeriesPointer *EndPoint() const { return endPoint_.get(); }
    void SetEndPoint(TSeriesPointer *v) { endPoint_->Assign(v); }

    std::function<void(TObject *)> OnChange;

    // Degrees of a value on the dial: 0 points left, 90 up; 90 when the scale is empty.
    double ValueAngle(double v) const;
    // The circle point at an angle on the given radii.
    TPoint GaugePoint(double Angle, double XRadius, double YRadius) const;
    // The hand from its start S to its end E, as drawn last.
    TPoint HandStart() const { return handStart_; }
    TPoint HandEnd() const { return handEnd_; }
    // The scale values labelled in the last drawing.
    const std::vector<double> &LabelledValues() const { return labelled_; }

    int AddValue(double Value, const std::string &Label = {}, TColor Color = clDefault) override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void DrawVisiblePoints() override;
    double LargestY() override { return maximum_; }
    double SmallestY() override { return minimum_; }
    int PointIndexAt(int X, int Y) override;
    int DefaultSampleCount() const override { return 1; }
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void SetupGalleryPreview(bool Enabled) override;
    // A dial only reads right flat and round, whatever the gallery's 3D switch says.
    void SetGalleryView3D(bool Is3D) override;
    void CopyFrom(TCustomChartElement *Source) override;

protected:
    void Loaded() override;

private:
    void CalcHand();
    void DrawScale(TCanvas3D &c, TChartAxis *axis);
    void DrawHand(TCanvas3D &c);
    void Changed();
    std::optional<double> storedValue_;
    double minimum_ = 0, maximum_ = 100, totalAngle_ = 90;
    TeeGauges::THandStyle handStyle_ = TeeGauges::hsLine;
    int handDistance_ = 30, minorTickDistance_ = 0;
    bool labelsInside_ = true, fullRepaint_ = false;
    std::unique_ptr<TSeriesPointer> center_, endPoint_;
    TPoint handStart_, handEnd_;
    std::vector<double> labelled_;
};
