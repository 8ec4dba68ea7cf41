// Bars that show a picture inside, stretched or stacked in copies from the base;
// and the program's own default pictures of the picture series.
#pragma once

#include "chart/engine/Series.h"
#include "chart/engine/TeeFilters.h"

#include <memory>
#include <string>

namespace ImageBar {
// Loads one of the program's own pictures ("TeeMoney", "TeeDefaultImage", the smiles
// and the hands) by name; false when there is none of that name.
bool LoadBitmapResource(TBitmap &Bitmap, const std::string &Name);
// Loads a named picture of the program into a picture; it stays empty when unknown.
void LoadPicture(TTeePicture &Picture, const std::string &Name);
void Register();
} // namespace ImageBar

class TImageBarSeries : public TBarSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TTeePicture *Image READ Image WRITE SetImage)
    Q_PROPERTY(bool ImageTiled READ ImageTiled WRITE SetImageTiled)
    Q_PROPERTY(bool ImageTransparent READ ImageTransparent WRITE SetImageTransparent)
public:
    explicit TImageBarSeries(TComponent *AOwner);
    ~TImageBarSeries() override;
    std::string EditorClassName() const override { return "TImageBarSeriesEditor"; }

    TTeePicture *Image() const { return image_.get(); }
    void SetImage(TTeePicture *v) { image_->Assign(v); }
    bool ImageTiled() const { return tiled_; }
    void SetImageTiled(bool v) { SetBooleanAndRepaint(tiled_, v); }
    bool ImageTransparent() const { return transparent_; }
    void SetImageTransparent(bool v) { SetBooleanAndRepaint(transparent_, v); }

    // Where the picture of a bar goes: the bar inside its border.
    TRect ImageRect(const TRect &Bar) const;

    void CopyFrom(TCustomChartElement *Source) override;
    void DrawPoint(int Index) override;
    void DrawBar(int Index, int Start, int End) override;
    void SetupGalleryPreview(bool Enabled) override;

private:
    void DrawImage(int Index, const TRect &Bar);
    std::unique_ptr<TTeePicture> image_;
    bool tiled_ = false, transparent_ = false;
};
