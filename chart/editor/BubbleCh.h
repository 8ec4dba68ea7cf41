// A series of bubbles: each point's figure is as large as its radius in axis units.
#pragma once

#include "chart/engine/Series.h"

class TBubbleSeries : public TPointSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartValueList *RadiusValues READ RadiusValues WRITE SetRadiusValues)
    Q_PROPERTY(bool Squared READ Squared WRITE SetSquared)
public:
    explicit TBubbleSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TBubbleSeriesEditor"; }

    TChartValueList *RadiusValues() const { return radius_; }
    void SetRadiusValues(TChartValueList *v) { AssignValueList(radius_, v); }
    // The horizontal size in pixels follows the vertical one.
    bool Squared() const { return squared_; }
    void SetSquared(bool v) { SetBooleanAndRepaint(squared_, v); }
    TTeeGradient *Gradient() const override { return pointer_->Gradient(); }

    int AddBubble(double X, double Y, double Radius, const std::string &Label = {}, TColor Color = clDefault);

    // The pointer's half sizes for a point, in pixels, without a repaint.
    void PreparePointer(int Index) override;
    void CopyFrom(TCustomChartElement *Source) override;
    void CalcVisibleRange() override;
    void DrawPoint(int Index) override;
    double LargestY() override;
    double SmallestY() override;
    double LargestZ() override;
    double SmallestZ() override;
    bool IsPointerHit(int Index, int X, int Y, int MouseX, int MouseY) override;
    void PaintLegendSymbol(int ValueIndex, const TRect &R) override;
    int DefaultSampleCount() const override { return 8; }
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void SetupGalleryPreview(bool Enabled) override;
    bool IsCompatibleKind(TChartSeries *Other) const override;

private:
    TChartValueList *radius_ = nullptr;
    bool squared_ = true;
};

namespace BubbleCh {
void Register();
} // namespace BubbleCh
