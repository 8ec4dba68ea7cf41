// A whole chart as a picture: drawing it draws the chart, loading and saving it reads
// and writes the chart's own stream, so picture loading and picture-holding controls
// take chart files.
#pragma once

#include "platform/graphics/Graphics.h"

#include <memory>

class TChart;

namespace TeeEditPro {
// Registers the chart picture for the charts' native file extension, once.
void Register();
} // namespace TeeEditPro

class TChartImage : public TGraphic {
public:
    TChartImage();
    TChartImage(const TChartImage &other);
    ~TChartImage() override;

    // The chart, made on first need (then owned by the image).
    TChart *Chart() const;
    // Uses a chart the image does not own.
    void SetChart(TChart *Value);
    bool OwnsChart() const { return owned_ != nullptr; }

    int Width() const override;
    int Height() const override;
    void SetWidth(int w) override;
    void SetHeight(int h) override;
    bool Empty() const override { return chart_ == nullptr; }
    void SetTransparent(bool v) override;
    void Draw(TCanvas &canvas, const TRect &r) override;
    // A stream that holds no chart fails with the chart storage's messages and leaves
    // the image as it was.
    void LoadFromStream(std::istream &in) override;
    // The chart's stream in binary form, with its series' points.
    void SaveToStream(std::ostream &out) const override;
    void SaveToFile(const std::string &fileName) const override;
    void Assign(const TGraphic &source) override;
    std::unique_ptr<TGraphic> Clone() const override;

private:
    mutable std::unique_ptr<TChart> owned_;
    mutable TChart *chart_ = nullptr;
};
