// Values stacked as the slices of one pyramid: the first value is the bottom slice
// and the pyramid narrows with the running total until its apex at the total.
#pragma once

#include "chart/engine/Series.h"

#include <string>

namespace TeePyramid {
void Register();
} // namespace TeePyramid

// Where one slice of a pyramid lies on the screen.
struct TPyramidSlice {
    TRect Bounds;           // left and right of the slice's bottom, top and bottom Y
    int BottomDepthInset = 0; // the bottom face starts and ends this far inside the depth
    int TopHalfWidth = 0, TopHalfDepth = 0;
};

class TPyramidSeries : public TChartSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(int SizePercent READ SizePercent WRITE SetSizePercent)
public:
    explicit TPyramidSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TPyramidSeriesEditor"; }

    int SizePercent() const { return sizePercent_; }
    void SetSizePercent(int v) { SetIntegerAndRepaint(sizePercent_, v); }

    // The slice of a point; false when nothing can be drawn for it (no chart or axes,
    // or a total of zero, where no slice has a height).
    bool SliceOf(int Index, TPyramidSlice &Slice) const;
    double Total() const;

    void HorizontalMargins(int &Left, int &Right) override;
    void DrawPoint(int Index) override;
    void DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position) override;
    double LargestX() override { return SmallestX(); }
    double SmallestX() override;
    double LargestY() override { return Total(); }
    double SmallestY() override { return 0; }
    bool DrawsForward() const override;
    int PointIndexAt(int X, int Y) override;

private:
    double Below(int Index) const;
    int sizePercent_ = 50;
};
