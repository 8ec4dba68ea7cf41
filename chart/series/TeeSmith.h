// Smith chart: normalised impedances (resistance, reactance) drawn at their
// reflection coefficient inside the unit circle, over the circles of constant
// resistance and the arcs of constant reactance.
#pragma once

#include "chart/engine/Series.h"

#include <functional>
#include <memory>
#include <string>

namespace TeeSmith {
void Register();
// The reactance values of the grid's arcs (each positive one also gives its negative
// twin) and the resistance values of its circles.
extern const double ReactanceGrid[12];
extern const double ResistanceGrid[7];
} // namespace TeeSmith

class TSmithSeries : public TCircledSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartPen *CCirclePen READ CCirclePen WRITE SetCCirclePen)
    Q_PROPERTY(TTeeGradient *CircleGradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(TChartPen *CirclePen READ CirclePen WRITE SetCirclePen)
    Q_PROPERTY(bool CLabels READ CLabels WRITE SetCLabels)
    Q_PROPERTY(TTeeFont *CLabelsFont READ CLabelsFont WRITE SetCLabelsFont)
    Q_PROPERTY(std::string ImagSymbol READ ImagSymbol WRITE SetImagSymbol)
    Q_PROPERTY(TSeriesPointer *Pointer READ Pointer WRITE SetPointer)
    Q_PROPERTY(TChartValueList *ReactanceValues READ YValues WRITE SetYValues)
    Q_PROPERTY(TChartPen *RCirclePen READ RCirclePen WRITE SetRCirclePen)
    Q_PROPERTY(TChartValueList *ResistanceValues READ XValues WRITE SetXValues)
    Q_PROPERTY(bool RLabels READ RLabels WRITE SetRLabels)
    Q_PROPERTY(TTeeFont *RLabelsFont READ RLabelsFont WRITE SetRLabelsFont)
public:
    explicit TSmithSeries(TComponent *AOwner);
    ~TSmithSeries() override;
    std::string EditorClassName() const override { return "TSmithSeriesEdit"; }

    // The axis-backed settings: the vertical axis carries the reactance arcs, the
    // horizontal one the resistance circles. Without an axis they read the series'
    // pen, True and the marks' font, and writing does nothing.
    TChartPen *CCirclePen() const;
    void SetCCirclePen(TChartPen *v);
    TChartPen *RCirclePen() const;
    void SetRCirclePen(TChartPen *v);
    bool CLabels() const;
    void SetCLabels(bool v);
    bool RLabels() const;
    void SetRLabels(bool v);
    TTeeFont *CLabelsFont() const;
    void SetCLabelsFont(TTeeFont *v);
    TTeeFont *RLabelsFont() const;
    void SetRLabelsFont(TTeeFont *v);

    TChartPen *CirclePen() const { return circlePen_.get(); }
    void SetCirclePen(TChartPen *v) { circlePen_->Assign(v); }
    const std::string &ImagSymbol() const { return imagSymbol_; }
    void SetImagSymbol(const std::string &v) { SetStringAndRepaint(imagSymbol_, v); }
    TSeriesPointer *Pointer() const { return pointer_.get(); }
    void SetPointer(TSeriesPointer *v) { pointer_->Assign(v); }
    TChartValueList *ResistanceValues() const { return XValues(); }
    TChartValueList *ReactanceValues() const { return YValues(); }

    std::function<TSeriesPointerStyle(TSmithSeries *, int)> OnGetPointerStyle;

    int AddPoint(double Resistance, double Reactance, const std::string &Label = {}, TColor Color = clDefault)
    {
        return AddPointXY(Resistance, Reactance, Label, Color);
    }
    // The pixel of an impedance r + jx.
    TPoint ZToPos(double Resistance, double Reactance) const;
    TPoint PointPixelPosition(int Index) const override;
    int PointPixelX(int Index) const override { return PointPixelPosition(Index).X; }
    int PointPixelY(int Index) const override { return PointPixelPosition(Index).Y; }
    // Whether a point can be placed: both values finite.
    bool HasPosition(int Index) const;

    void SetParentChart(TCustomAxisPanel *Value) override;
    void BeforeDrawPoints() override;
    void DrawVisiblePoints() override;
    void PaintLegendSymbol(int Index, const TRect &Rect) override;
    int PointIndexAt(int X, int Y) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void SetupGalleryPreview(bool Enabled) override;
    std::optional<bool> PropStored(std::string_view name) const override;

    // The resistance circles and reactance arcs with their labels.
    void DrawSmithGrid();

private:
    TChartAxis *VertAxisOrNull() const;
    TChartAxis *HorizAxisOrNull() const;
    void DrawReactanceLabel(double Value, TPoint At);
    bool IsFirstSmith() const;

    std::unique_ptr<TChartPen> circlePen_;
    std::unique_ptr<TSeriesPointer> pointer_;
    std::string imagSymbol_ = "i";
};
