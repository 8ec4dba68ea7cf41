// The polar family: points placed by angle and radius around the circle of a circled
// series, with rings, spokes, angle labels and radius axes; the polar, radar and
// polar bar series.
#pragma once

#include "chart/engine/Series.h"
#include "chart/engine/TeeLimits.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace TeePolar {
void Register();
// An unrotated label whose anchor lies at an angle (degrees, 0 at three o'clock,
// counter-clockwise) around a circle: raised and aligned so that it stands clear of
// the circle (or inside it).
void DrawLevelLabel(TCanvas3D &Canvas, TPoint At, double Angle, bool Inside, const std::string &Text, int Z);
} // namespace TeePolar

class TCustomPolarSeries : public TCircledSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(double AngleIncrement READ AngleIncrement WRITE SetAngleIncrement)
    Q_PROPERTY(TChartValueList *AngleValues READ XValues WRITE SetXValues)
    Q_PROPERTY(TTeeGradient *CircleGradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(bool CircleLabels READ CircleLabels WRITE SetCircleLabels)
    Q_PROPERTY(TTeeFont *CircleLabelsFont READ CircleLabelsFont WRITE SetCircleLabelsFont)
    Q_PROPERTY(bool CircleLabelsInside READ CircleLabelsInside WRITE SetCircleLabelsInside)
    Q_PROPERTY(bool CircleLabelsRotated READ CircleLabelsRotated WRITE SetCircleLabelsRotated)
    Q_PROPERTY(TChartPen *CirclePen READ CirclePen WRITE SetCirclePen)
    Q_PROPERTY(bool ClockWiseLabels READ ClockWiseLabels WRITE SetClockWiseLabels)
    Q_PROPERTY(bool CloseCircle READ CloseCircle WRITE SetCloseCircle)
    Q_PROPERTY(int LabelsMargin READ LabelsMargin WRITE SetLabelsMargin)
    Q_PROPERTY(TSeriesPointer *Pointer READ Pointer WRITE SetPointer)
    Q_PROPERTY(double RadiusIncrement READ RadiusIncrement WRITE SetRadiusIncrement)
    Q_PROPERTY(TChartValueList *RadiusValues READ YValues WRITE SetYValues)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
    Q_PROPERTY(Series::TTreatNullsStyle TreatNulls READ TreatNulls WRITE SetTreatNulls)
public:
    explicit TCustomPolarSeries(TComponent *AOwner);
    ~TCustomPolarSeries() override;
    std::string EditorClassName() const override { return "TPolarSeriesEditor"; }

    // The increments of the series' horizontal and vertical axes. Read from a stored
    // chart, each is given to its axis once the series is read, when the axes it is on
    // (custom ones too) are known; one the axis would refuse is refused as it is read.
    double AngleIncrement() const;
    void SetAngleIncrement(double v);
    double RadiusIncrement() const;
    void SetRadiusIncrement(double v);
    bool CircleLabels() const { return circleLabels_; }
    void SetCircleLabels(bool v) { SetBooleanAndRepaint(circleLabels_, v); }
    TTeeFont *CircleLabelsFont() const { return labelsFont_.get(); }
    void SetCircleLabelsFont(TTeeFont *v) { labelsFont_->Assign(v); }
    bool CircleLabelsInside() const { return labelsInside_; }
    void SetCircleLabelsInside(bool v) { SetBooleanAndRepaint(labelsInside_, v); }
    bool CircleLabelsRotated() const { return labelsRotated_; }
    void SetCircleLabelsRotated(bool v) { SetBooleanAndRepaint(labelsRotated_, v); }
    TChartPen *CirclePen() const { return circlePen_.get(); }
    void SetCirclePen(TChartPen *v) { circlePen_->Assign(v); }
    bool ClockWiseLabels() const { return clockWise_; }
    // Either value turns every stored angle a into 360 - a (for the kinds whose X
    // values are angles).
    void SetClockWiseLabels(bool v);
    virtual bool StoresAngles() const { return true; }
    bool CloseCircle() const { return closeCircle_; }
    void SetCloseCircle(bool v) { SetBooleanAndRepaint(closeCircle_, v); }
    int LabelsMargin() const { return labelsMargin_; }
    // Kept within -1000 .. 1000 percent, so that labels stay at drawable positions.
    void SetLabelsMargin(int v)
    {
        SetIntegerAndRepaint(labelsMargin_, TeeLimits::Brought("LabelsMargin", v, -1000, 1000, IsLoading()));
    }
    TSeriesPointer *Pointer() const { return pointer_.get(); }
    void SetPointer(TSeriesPointer *v) { pointer_->Assign(v); }
    int Transparency() const { return transparency_; }
    void SetTransparency(int v) { SetIntegerAndRepaint(transparency_, TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency)); }
    TTreatNullsStyle TreatNulls() const { return treatNulls_; }
    void SetTreatNulls(TTreatNullsStyle v);
    TChartValueList *AngleValues() const { return XValues(); }
    TChartValueList *RadiusValues() const { return YValues(); }

    // (series, label index, text in and out, angle in degrees)
    std::function<void(TCustomPolarSeries *, int, std::string &, double)> OnGetCircleLabel;
    std::function<TSeriesPointerStyle(TCustomPolarSeries *, int)> OnGetPointerStyle;

    int AddPolar(double Angle, double Value, const std::string &Label = {}, TColor Color = clDefault)
    {
        return AddPointXY(Angle, Value, Label, Color);
    }
    // The angle of a point in degrees, as drawn.
    virtual double PointAngleDegrees(int Index) const { return XValueAt(Index); }
    // Whether a point can be placed: its angle and radius are finite.
    bool HasPosition(int Index) const;
    // The pixel of a radius value at an angle in degrees.
    TPoint PolarPosition(double Value, double AngleDegrees) const;
    // The distance from the centre of a radius value over a radius of R pixels.
    double RadiusPixels(double Value, double R) const;
    int PointPixelX(int Index) const override { return PointPixelPosition(Index).X; }
    int PointPixelY(int Index) const override { return PointPixelPosition(Index).Y; }
    TPoint PointPixelPosition(int Index) const override;
    int SideCount() const { return sides_; }
    // Degrees between the spokes as drawn: the angle increment the user set, or what the
    // kind works out for itself (a radar's one spoke per point), never written back.
    virtual double DrawnAngleIncrement() const;

    virtual void DrawRing(int XRadius, int YRadius, int Z);
    virtual std::string CircleLabelText(int LabelIndex, double Angle);
    virtual void DrawSegmentTo(int Index, int X, int Y);
    TColor FillColor(int Index) const;
    TColor LegendItemColor(int Index) const override { return FillColor(Index); }

    void SetSeriesColor(TColor v) override;
    void SetParentChart(TCustomAxisPanel *Value) override;
    void BeforeDrawPoints() override;
    void AfterDrawPoints() override;
    void DrawVisiblePoints() override;
    void DrawCircleBackground() override;
    void DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position) override;
    void PaintLegendSymbol(int Index, const TRect &Rect) override;
    int PointIndexAt(int X, int Y) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void SetupGalleryPreview(bool Enabled) override;
    std::optional<bool> PropStored(std::string_view name) const override;

    // The grid and the radius axes (rings, spokes, angle labels).
    void DrawPolarGrid();

protected:
    void Loaded() override;
    bool IsFirstOfKind() const;
    // Whether the grid goes behind the points (drawn before them) this time.
    bool GridBehind() const;
    bool IsLastOfKind() const;
    void DrawAngleLabel(int LabelIndex, double Angle);
    void FillTriangle(TPoint A, TPoint B, TColor Color);
    void SelectLinePen(int Index);
    TSeriesPointerStyle PointerStyleAt(int Index);
    void DrawPointerAt(int Index, TPoint P, TColor Color);
    // Whether the series skips a point while drawing lines through it.
    bool DrawsAsNull(int Index) const;

    std::unique_ptr<TTeeFont> labelsFont_;
    std::unique_ptr<TChartPen> circlePen_;
    std::unique_ptr<TSeriesPointer> pointer_;
    bool circleLabels_ = false, labelsInside_ = false, labelsRotated_ = false, clockWise_ = false,
         closeCircle_ = true;
    int labelsMargin_ = 3, transparency_ = 0;
    TTreatNullsStyle treatNulls_ = Series::tnIgnore;
    int sides_ = 0;
    TPoint prev_;
    bool hasPrev_ = false;
    int firstDrawn_ = -1;

private:
    std::optional<double> storedAngleIncrement_, storedRadiusIncrement_;
};

class TPolarSeries : public TCustomPolarSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPolarSeries(TComponent *AOwner) : TCustomPolarSeries(AOwner) {}
};

class TPolarBarSeries : public TPolarSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TPolarBarSeries(TComponent *AOwner) : TPolarSeries(AOwner) {}
    void DrawSegmentTo(int Index, int X, int Y) override;
};

// The radar places its spokes itself, one per point from twelve o'clock: the angles,
// their increment and the rotation are not settings of it. What its editor offers
// (inside and clockwise labels, nulls) is published and kept.
class TRadarSeries : public TCustomPolarSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_CLASSINFO("Unpublished", "AngleIncrement,AngleValues,RotationAngle")
public:
    explicit TRadarSeries(TComponent *AOwner);
    double PointAngleDegrees(int Index) const override;
    std::string CircleLabelText(int LabelIndex, double Angle) override;
    void BeforeChartDraw() override;
    // One spoke per point of the chart's longest series.
    double DrawnAngleIncrement() const override;
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void SetupGalleryPreview(bool Enabled) override;
};
