// Two-dimensional polar series: the wind rose, whose angle labels are compass
// directions, and the analogue clock, which shows the time with three hands.
#pragma once

#include "chart/series/TeePolar.h"

#include <memory>

class TTimer;

namespace TeeRose {
Q_NAMESPACE
enum TClockSeriesStyle { cssDecimal, cssRoman };
Q_ENUM_NS(TClockSeriesStyle)

void Register();
// The compass label of an angle in degrees: the table's entry for round(v), else
// one of the half-steps compared exactly, else empty.
std::string CompassLabel(double Degrees);
} // namespace TeeRose

// A polar series that keeps its chart flat.
class TCustom2DPolarSeries : public TCustomPolarSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustom2DPolarSeries(TComponent *AOwner) : TCustomPolarSeries(AOwner) {}
    void SetupGalleryPreview(bool Enabled) override;
    void SetGalleryView3D(bool Is3D) override;
};

// Compass labels run one way only. The labels' margin, which its editor offers, is kept.
class TWindRoseSeries : public TCustom2DPolarSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_CLASSINFO("Unpublished", "ClockWiseLabels")
    Q_PROPERTY(bool MirrorAngles READ MirrorAngles WRITE SetMirrorAngles)
    Q_PROPERTY(bool MirrorLabels READ MirrorLabels WRITE SetMirrorLabels)
public:
    explicit TWindRoseSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TWindRoseEditor"; }
    bool MirrorAngles() const { return mirrorAngles_; }
    void SetMirrorAngles(bool v) { SetBooleanAndRepaint(mirrorAngles_, v); }
    bool MirrorLabels() const { return mirrorLabels_; }
    void SetMirrorLabels(bool v) { SetBooleanAndRepaint(mirrorLabels_, v); }

    double PointAngleDegrees(int Index) const override;
    std::string CircleLabelText(int LabelIndex, double Angle) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;
    void SetupGalleryPreview(bool Enabled) override;
    std::optional<bool> PropStored(std::string_view name) const override;

private:
    bool mirrorAngles_ = false, mirrorLabels_ = false;
};

// The hour labels fall every 30 degrees, set when the clock joins a chart; the clock has
// no angles, radii or line of its own to set.
class TClockSeries : public TCustom2DPolarSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_CLASSINFO("Unpublished", "AngleIncrement,AngleValues,RadiusIncrement,RadiusValues,ClockWiseLabels,CloseCircle")
    Q_PROPERTY(TChartPen *PenHours READ PenHours WRITE SetPenHours)
    Q_PROPERTY(TChartPen *PenMinutes READ PenMinutes WRITE SetPenMinutes)
    Q_PROPERTY(TChartPen *PenSeconds READ PenSeconds WRITE SetPenSeconds)
    Q_PROPERTY(TeeRose::TClockSeriesStyle Style READ Style WRITE SetStyle)
public:
    explicit TClockSeries(TComponent *AOwner);
    ~TClockSeries() override;
    std::string EditorClassName() const override { return "TClockEditor"; }

    TChartPen *PenHours() const { return penHours_.get(); }
    void SetPenHours(TChartPen *v) { penHours_->Assign(v); }
    TChartPen *PenMinutes() const { return penMinutes_.get(); }
    void SetPenMinutes(TChartPen *v) { penMinutes_->Assign(v); }
    TChartPen *PenSeconds() const { return penSeconds_.get(); }
    void SetPenSeconds(TChartPen *v) { penSeconds_->Assign(v); }
    TeeRose::TClockSeriesStyle Style() const { return style_; }
    void SetStyle(TeeRose::TClockSeriesStyle v);
    TTimer *Timer() const { return timer_.get(); }

    // May replace the time shown (a date-time).
    std::function<void(TClockSeries *, double &)> OnGetTime;
    // The time the clock shows now.
    double ShownTime();
    // Where a hand of a length factor ends at an angle in degrees.
    TPoint HandEnd(double Factor, double AngleDegrees) const;

    std::string CircleLabelText(int LabelIndex, double Angle) override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void BeforeDrawPoints() override;
    void DrawVisiblePoints() override;
    int LegendItemCount() const override { return 1; }
    TColor LegendItemColor(int) const override { return clNone; }
    std::string LegendItemText(int Index, TLegendTextStyle TextStyle) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    std::optional<bool> PropStored(std::string_view name) const override;

private:
    std::unique_ptr<TChartPen> penHours_, penMinutes_, penSeconds_;
    std::unique_ptr<TTimer> timer_;
    TeeRose::TClockSeriesStyle style_ = TeeRose::cssRoman;
    bool oldAxisVisible_ = true;
};
