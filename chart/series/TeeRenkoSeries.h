// Bricks of a fixed size that follow the price, one column per brick.
#pragma once

#include "chart/engine/Series.h"
#include "chart/engine/TeeLimits.h"

#include <string>
#include <vector>

namespace TeeRenkoSeries {
// One step of the path. To lies one box above From when Up is true and one box below it otherwise,
// so code that needs a top and a bottom has to order the two itself.
struct TBrick {
    double From, To; // the level the brick starts at and the one it reaches
    bool Up;
};
// The bricks of a value path; a box size that is not a positive number gives none.
std::vector<TBrick> Bricks(const TChartValueList &Values, double BoxSize);
void Register();
} // namespace TeeRenkoSeries

// The series keeps its settings here and its prices in the inherited value list; the bricks are
// derived from both and never stored, so no setter has a cache to clear.
class TRenkoSeries : public TChartSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(double BoxSize READ BoxSize WRITE SetBoxSize)
    Q_PROPERTY(TColor DownSwingColor READ DownSwingColor WRITE SetDownSwingColor)
    Q_PROPERTY(bool Draw3D READ Draw3D WRITE SetDraw3D)
    Q_PROPERTY(int Transparency READ Transparency WRITE SetTransparency)
    Q_PROPERTY(TColor UpSwingColor READ UpSwingColor WRITE SetUpSwingColor)
public:
    explicit TRenkoSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TRenkoSeriesEditor"; }

    double BoxSize() const { return boxSize_; }
    void SetBoxSize(double v) { SetDoubleAndRepaint(boxSize_, v); }
    TColor UpSwingColor() const { return upColor_; }
    void SetUpSwingColor(TColor v) { SetColorAndRepaint(upColor_, v); }
    TColor DownSwingColor() const { return downColor_; }
    void SetDownSwingColor(TColor v) { SetColorAndRepaint(downColor_, v); }
    bool Draw3D() const { return draw3D_; }
    void SetDraw3D(bool v) { SetBooleanAndRepaint(draw3D_, v); }
    int Transparency() const { return transparency_; }
    // The value goes through the range check from 0 to MaxTransparency before it is stored and the
    // chart repainted.
    void SetTransparency(int v) { SetIntegerAndRepaint(transparency_, TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency)); }
    // Builds a new vector on each call, so a caller that loops should keep the result, as
    // DrawVisiblePoints does.
    std::vector<TeeRenkoSeries::TBrick> Bricks() const { return TeeRenkoSeries::Bricks(*YValues(), boxSize_); }

    void CopyFrom(TCustomChartElement *Source) override;
    void CalcVisibleRange() override;
    void DrawVisiblePoints() override;
    double LargestX() override;
    // The left edge of brick 0, which is centred on X = 0.
    double SmallestX() override { return -0.5; }
    double LargestY() override;
    double SmallestY() override;
    int LegendItemCount() const override { return 2; }
    // Index 0 is the rising colour and 1 the falling one; LegendItemText must keep the same order.
    TColor LegendItemColor(int Index) const override { return Index == 0 ? upColor_ : downColor_; }
    std::string LegendItemText(int Index, TLegendTextStyle TextStyle) override;
    int DefaultSampleCount() const override { return 8; }
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void SetupGalleryPreview(bool Enabled) override;

private:
    double boxSize_ = 1;
    TColor upColor_ = clWhite, downColor_ = clBlack;
    bool draw3D_ = true;
    // At zero the drawing skips blending altogether.
    int transparency_ = 0;
};
