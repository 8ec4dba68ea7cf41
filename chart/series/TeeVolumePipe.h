// One horizontal pipe narrowing from left to right, cut into consecutive slices whose
// areas are proportional to the points' values (a truncated cone seen from the side).
#pragma once

#include "chart/engine/Series.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace TeeVolumePipe {
void Register();
} // namespace TeeVolumePipe

// The pipe's outline: the left edge from P[0] down to P[3], the right one from P[1]
// down to P[2].
struct TVolumePipeOutline {
    std::array<TPoint, 4> P{};
    int H0 = 0, H1 = 0, W = 0, Area = 0;
};

class TVolumePipeSeries : public TChartSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int ConePercent READ ConePercent WRITE SetConePercent)
    Q_PROPERTY(TTeeGradient *Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(TChartPen *LinesPen READ LinesPen WRITE SetLinesPen)
public:
    explicit TVolumePipeSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TVolumePipeSeriesEditor"; }

    int ConePercent() const { return conePercent_; }
    void SetConePercent(int v) { SetIntegerAndRepaint(conePercent_, v); }
    // The narrowing drawn: ConePercent up to 100 (the right end a point) and down to -100
    // (the right end twice the left's height). The setting keeps what was stored, so a
    // chart drawn saves what it read.
    int DrawnConePercent() const { return std::clamp(conePercent_, -100, 100); }
    TTeeGradient *Gradient() const { return gradient_.get(); }
    void SetGradient(TTeeGradient *v) { gradient_->Assign(v); }
    TChartPen *LinesPen() { return &linesPen_; }
    void SetLinesPen(TChartPen *v) { linesPen_.Assign(v); }

    // A negative value has no share of the pipe: it is left out like a null point.
    bool IsSkipped(int Index) const { return IsNullPoint(Index) || YValueAt(Index) < 0; }
    // The outline inside the chart rectangle (below the marks when they show).
    TVolumePipeOutline Outline();
    // Distance from the left edge of the boundary after point Index.
    int BoundaryOffset(const TVolumePipeOutline &O, int Index) const;
    // The slice drawn last for a point; empty when it got none.
    std::vector<TPoint> SliceOf(int Index) const;

    // The pipe stands where its vertical axis would be drawn: it leaves that axis out of the
    // axes it uses, so the chart does not draw it, and the axis's own visibility (which the
    // user sets and the chart stores) stays as it is.
    bool UsesAxis(TChartAxis *Axis) const override { return Axis != GetVertAxis() && TChartSeries::UsesAxis(Axis); }
    void DrawVisiblePoints() override;
    void DrawPoint(int) override {}
    void DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position) override;
    int PointIndexAt(int X, int Y) override;
    bool DrawsOnAxes() const override { return false; }
    int DefaultSampleCount() const override { return 5; }
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void CopyFrom(TCustomChartElement *Source) override;

private:
    int MarksHeight();
    int conePercent_ = 30;
    std::unique_ptr<TTeeGradient> gradient_;
    TChartPen linesPen_{[this](TObject *s) { AttributeChanged(s); }};
    std::vector<std::vector<TPoint>> slices_;
};
