// Words written in rows across the chart rectangle, each point's label as one tag,
// larger for larger values and coloured by the value's place in the colour range.
#pragma once

#include "chart/series/TeeSurfa.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TeeTagCloud {
void Register();
} // namespace TeeTagCloud

class TTagCloudSeries : public TCustom3DPaletteSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(std::string Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(TTeeFont *Font READ Font WRITE SetFont)
    Q_PROPERTY(TTeeGradient *Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(int TagSeparation READ TagSeparation WRITE SetTagSeparation)
public:
    explicit TTagCloudSeries(TComponent *AOwner);
    std::string EditorClassName() const override { return "TTagCloudEditor"; }

    const std::string &Filter() const { return filter_; }
    void SetFilter(const std::string &v);
    TTeeFont *Font() const { return font_.get(); }
    void SetFont(TTeeFont *v) { font_->Assign(v); }
    TTeeGradient *Gradient() const { return gradient_.get(); }
    void SetGradient(TTeeGradient *v) { gradient_->Assign(v); }
    int TagSeparation() const { return tagSeparation_; }
    void SetTagSeparation(int v) { SetIntegerAndRepaint(tagSeparation_, v); }
    // Called before each tag is measured and drawn; may change the canvas font.
    std::function<void(TTagCloudSeries *, int)> OnDrawTag;

    int AddTag(const std::string &Text, double Value);
    // Kind 0 sorts by label, kind 1 by value.
    void SortTags(int Kind, TeEngine::TChartListOrder Order);
    int TagFontSize(int Index) const;
    bool PassesFilter(int Index) const;
    // Where the last drawing wrote the tag; empty when it did not.
    TRect TagRect(int Index) const;

    int PointPixelX(int Index) const override;
    int PointPixelY(int Index) const override;
    int PointIndexAt(int X, int Y) override;
    bool DrawsOnAxes() const override { return false; }
    void AdjustLegendSymbol(int Index, TColor &BackColor, TBrushStyle &Fill) override;
    void DrawVisiblePoints() override;
    void AddSamplePoints(int Count, bool ValuesOnly) override;
    void CopyFrom(TCustomChartElement *Source) override;
    // Words are written flat on the chart rectangle: the gallery's 2D and 3D alike show
    // the chart flat, coloured by the chart's palette.
    void SetGalleryView3D(bool Is3D) override;

private:
    void PrepareFont(TCanvas3D &Canvas, int Index);
    std::string filter_;
    int tagSeparation_ = 5;
    std::unique_ptr<TTeeFont> font_;
    std::unique_ptr<TTeeGradient> gradient_;
    std::vector<TRect> rects_;
};
