// Two small variations of the basic kinds: a point series with drop lines from each
// point to both axes, and a bar series whose consecutive bars are joined by a line.
#pragma once

#include "chart/engine/Series.h"

#include <string>

namespace MyPoint {
void Register();
} // namespace MyPoint

class TMyPointSeries : public TPointSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartPen *LinesPen READ LinesPen WRITE SetLinesPen)
public:
    explicit TMyPointSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TLinePointEditor"; }

    TChartPen *LinesPen() { return &linesPen_; }
    void SetLinesPen(TChartPen *v) { linesPen_.Assign(v); }

    void DrawPoint(int Index) override;
    void CopyFrom(TCustomChartElement *Source) override;

private:
    TChartPen linesPen_{[this](TObject *s) { AttributeChanged(s); }};
};

class TBarJoinSeries : public TBarSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TChartPen *JoinPen READ JoinPen WRITE SetJoinPen)
public:
    explicit TBarJoinSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TBarJoinEditor"; }

    TChartPen *JoinPen() { return &joinPen_; }
    void SetJoinPen(TChartPen *v) { joinPen_.Assign(v); }

    void BeforeChartDraw() override;
    void DrawPoint(int Index) override;
    int DefaultSampleCount() const override { return 3; }
    void SetupGalleryPreview(bool Enabled) override;
    void CopyFrom(TCustomChartElement *Source) override;

private:
    TChartPen joinPen_{[this](TObject *s) { AttributeChanged(s); }};
    TRect previous_;
    bool first_ = true;
};
