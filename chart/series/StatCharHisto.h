// Histogram series: every point a bar touching its neighbours, drawn as a step
// outline over gap-less bars, vertical or horizontal.
#pragma once

#include "chart/engine/Series.h"
#include "chart/engine/TeeLimits.h"

class THistogramSeries : public TCustomLineSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartPen *LinePen READ LinePen WRITE SetLinePen)
    Q_PROPERTY(TChartHiddenPen *LinesPen READ LinesPen WRITE SetLinesPen)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
public:
    explicit THistogramSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "THistogramSeriesEditor"; }

    TChartHiddenPen *LinesPen() { return &linesPen_; }
    void SetLinesPen(TChartHiddenPen *v) { linesPen_.Assign(v); }
    int Transparency() const { return transparency_; }
    void SetTransparency(int v) { SetIntegerAndRepaint(transparency_, TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency)); }

    // The bar of a point in pixels; successive calls continue from the previous bar's
    // edge, so bars are asked for in drawing order.
    virtual TRect BarBounds(int Index);

    void CopyFrom(TCustomChartElement *Source) override;
    void CalcVisibleRange() override;
    void HorizontalMargins(int &Left, int &Right) override;
    void VerticalMargins(int &Top, int &Bottom) override;
    void DrawVisiblePoints() override;
    void DrawPoint(int Index) override;
    int PointIndexAt(int X, int Y) override;
    void ListGalleryStyles(const std::function<void(const std::string &)> &Callback) override;
    void ApplyGalleryStyle(int Choice) override;

protected:
    int BarCount() const;
    void CategoryMargins(int &Low, int &High);
    // Half the pixel step to the neighbour a bar reaches towards (the next point for the
    // first bar drawn forward, else the previous one), in the pixels of Pixel.
    int HalfStep(int Index, int First, bool Forward, int (TChartSeries::*Pixel)(int) const);
    int previousEdge_ = 0;
    // The previously drawn bar's top (or right) edge, for the steps and separators.
    int previousTop_ = 0;
    int drawn_ = 0;

private:
    TChartHiddenPen linesPen_{[this](TObject *s) { AttributeChanged(s); }};
    int transparency_ = 0;
};

class THorizHistogramSeries : public THistogramSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit THorizHistogramSeries(TComponent *AOwner);
    TRect BarBounds(int Index) override;
};

namespace StatCharHisto {
void Register();
} // namespace StatCharHisto
