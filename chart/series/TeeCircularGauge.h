// The dial of the gauge family: an arc scale inside the three-ring frame, range
// bands that widen along the arc, and a five-point needle.
#pragma once

#include "chart/series/TeeLinearGauge.h"

#include <array>

namespace TeeCircularGauge {
void Register();
} // namespace TeeCircularGauge

class TGaugeHand : public TGaugeSeriesPointer {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int Distance READ Distance WRITE SetDistance)
    Q_PROPERTY(int Offset READ Offset WRITE SetOffset)
public:
    explicit TGaugeHand(TChartSeries *series = nullptr);
    // Gap between the tip and the scale, and the tail behind the centre, in percent
    // of the scale radius.
    int Distance() const { return distance_; }
    void SetDistance(int v) { SetAndRepaint(distance_, v); }
    int Offset() const { return offset_; }
    void SetOffset(int v) { SetAndRepaint(offset_, v); }
    void Assign(TPersistent *Source) override;
    std::optional<bool> PropStored(std::string_view name) const override;

private:
    int distance_ = 30, offset_ = 80;
};

class TCircularGauge : public TCustomGaugeMinMax {
    Q_GADGET
    VELMORA_CLASS
    VELMORA_SCALE_GAUGE_PROPERTIES
    Q_PROPERTY(TGaugeSeriesPointer *Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool Circled READ Circled WRITE SetCircled)
    Q_PROPERTY(TSeriesPointer *EndPoint READ EndPoint WRITE SetEndPoint)
    Q_PROPERTY(TGaugeHand *Hand READ CircularHand WRITE SetCircularHand)
    Q_PROPERTY(bool LabelsInside READ LabelsInside WRITE SetLabelsInside)
    Q_PROPERTY(bool RotateLabels READ RotateLabels WRITE SetRotateLabels)
    Q_PROPERTY(double RotationAngle READ RotationAngle WRITE SetRotationAngle)
    Q_PROPERTY(double TotalAngle READ TotalAngle WRITE SetTotalAngle)
public:
    explicit TCircularGauge(TComponent *AOwner);
    ~TCircularGauge() override;
    std::string EditorClassName() const override { return "TCircularGaugeEditor"; }

    double TotalAngle() const { return totalAngle_; }
    // 0..360; another value is refused.
    void SetTotalAngle(double v);
    double RotationAngle() const { return rotationAngle_; }
    // -360..360; another value is refused.
    void SetRotationAngle(double v);
    bool Circled() const { return circled_; }
    void SetCircled(bool v) { SetBooleanAndRepaint(circled_, v); }
    bool LabelsInside() const { return labelsInside_; }
    void SetLabelsInside(bool v) { SetBooleanAndRepaint(labelsInside_, v); }
    bool RotateLabels() const { return rotateLabels_; }
    void SetRotateLabels(bool v) { SetBooleanAndRepaint(rotateLabels_, v); }
    TGaugeHand *CircularHand() const { return static_cast<TGaugeHand *>(hand_.get()); }
    void SetCircularHand(TGaugeHand *v) { hand_->Assign(v); }
    TGaugeSeriesPointer *Center() const { return center_.get(); }
    void SetCenter(TGaugeSeriesPointer *v) { center_->Assign(v); }
    TSeriesPointer *EndPoint() const { return endPoint_.get(); }
    void SetEndPoint(TSeriesPointer *v) { endPoint_->Assign(v); }

    // Degrees of a value on the dial: 0 points down, 90 left, 180 up.
    double ValueAngle(double v) const;
    // The point at an angle on radii around the dial's centre.
    TPoint DialPoint(double Angle, double XRadius, double YRadius) const;
    // A percentage of the scale radius in pixels.
    int RadiusPercent(double Percent) const;
    // How far the ticks reach into the dial: the gauge's tick length while its scale
    // shows, else none.
    int ScaleTickLength() const;
    // The needle's length as drawn last, from the centre to the tip.
    int NeedleLength() const { return needleLength_; }
    int XCenter() const { return cx_; }
    int YCenter() const { return cy_; }
    int XRadius() const { return rx_; }
    int YRadius() const { return ry_; }
    // The needle's corners as drawn last (the fourth is the tip).
    const std::array<TPoint, 5> &Needle() const { return needle_; }
    // What the last drawing wrote on the scale, with where each text started.
    struct TLabelPlace {
        double Value;
        std::string Text;
        TPoint At;
    };
    const std::vector<TLabelPlace> &Labels() const { return labels_; }
    // Points of the range bands drawn last (red first).
    const std::vector<std::vector<TPoint>> &Bands() const { return bands_; }

    TChartAxis *ScaleAxis() const override;
    void CalcGaugeBounds() override;
    void DrawFace() override;
    void CalcInnerBounds() override;
    void BeforeDrawPoints() override;
    void DrawScale() override;
    void DrawHand() override;
    void CopyFrom(TCustomChartElement *Source) override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void SetupGalleryPreview(bool Enabled) override;

private:
    void CalcCircle();
    void DrawBand(TCanvas3D &c, TGaugePointerRange &Range, const TRect &Within);
    double totalAngle_ = 300, rotationAngle_ = 0;
    bool circled_ = true, labelsInside_ = true, rotateLabels_ = true;
    std::unique_ptr<TGaugeSeriesPointer> center_;
    std::unique_ptr<TSeriesPointer> endPoint_;
    int cx_ = 0, cy_ = 0, rx_ = 0, ry_ = 0;
    double startAngle_ = 30, step_ = 3;
    std::array<TPoint, 5> needle_{};
    int needleLength_ = 0;
    std::vector<TLabelPlace> labels_;
    std::vector<std::vector<TPoint>> bands_;
};
