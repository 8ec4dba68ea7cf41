// Point series that draw a picture at each point instead of a symbol; the delta kind
// picks one of three pictures by how the value moved from the previous point.
#pragma once

#include "chart/engine/Series.h"
#include "chart/engine/TeeFilters.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

namespace ImaPoint {
Q_NAMESPACE
enum TDeltaImageStyle { disSmiles, disHands };
Q_ENUM_NS(TDeltaImageStyle)
void Register();
} // namespace ImaPoint

class TCustomImagePointSeries;
using TGetImageEvent = std::function<void(TCustomImagePointSeries *Sender, int ValueIndex, TPicture &Picture)>;

class TCustomImagePointSeries : public TPointSeries {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TCustomImagePointSeries(TComponent *AOwner);
    ~TCustomImagePointSeries() override;

    TTeePicture *ImagePoint() const { return imagePoint_.get(); }
    virtual void SetImagePoint(TTeePicture *v) { imagePoint_->Assign(v); }
    bool ImageTransparent() const { return transparent_; }
    void SetImageTransparent(bool v) { SetBooleanAndRepaint(transparent_, v); }
    TGetImageEvent OnGetImage;

    // The picture's rectangle centred on a screen position, as wide and high as the pointer.
    TRect ImageRect(int X, int Y) const;

    void DrawPoint(int Index) override;
    void SetupGalleryPreview(bool Enabled) override;

protected:
    std::unique_ptr<TTeePicture> imagePoint_;
    bool transparent_ = false;
    // Pictures changed while drawing do not ask for another drawing.
    bool drawing_ = false;
};

class TImagePointSeries : public TCustomImagePointSeries {
    Q_GADGET
    VELMORA_CLASS
    Q_PROPERTY(TTeePicture *ImagePoint READ ImagePoint WRITE SetImagePoint)
    Q_PROPERTY(bool ImageTransparent READ ImageTransparent WRITE SetImageTransparent)
public:
    explicit TImagePointSeries(TComponent *AOwner);
    TImagePointSeries(TComponent *AOwner, TPicture *Picture);
    // Also sizes the pointer to a picture that has a size.
    void SetImagePoint(TTeePicture *v) override;
};

class TDeltaPointSeries : public TCustomImagePointSeries {
    Q_GADGET
    VELMORA_CLASS
    // before the pictures: reading the style reloads them, a stored picture comes after
    Q_PROPERTY(ImaPoint::TDeltaImageStyle ImageStyle READ ImageStyle WRITE SetImageStyle)
    Q_PROPERTY(TTeePicture *EqualImage READ EqualImage WRITE SetEqualImage)
    Q_PROPERTY(TTeePicture *GreaterImage READ GreaterImage WRITE SetGreaterImage)
    Q_PROPERTY(TTeePicture *LowerImage READ LowerImage WRITE SetLowerImage)
    Q_PROPERTY(bool ImageTransparent READ ImageTransparent WRITE SetImageTransparent)
public:
    explicit TDeltaPointSeries(TComponent *AOwner);
    ~TDeltaPointSeries() override;

    TTeePicture *EqualImage() const { return equal_.get(); }
    void SetEqualImage(TTeePicture *v) { equal_->Assign(v); }
    TTeePicture *GreaterImage() const { return greater_.get(); }
    void SetGreaterImage(TTeePicture *v) { greater_->Assign(v); }
    TTeePicture *LowerImage() const { return lower_.get(); }
    void SetLowerImage(TTeePicture *v) { lower_->Assign(v); }
    ImaPoint::TDeltaImageStyle ImageStyle() const { return style_; }
    void SetImageStyle(ImaPoint::TDeltaImageStyle v);

    // The picture of a point: equal for the first, else by the move from the previous value.
    TTeePicture *DeltaImage(int Index) const;
    void DrawPoint(int Index) override;

private:
    void LoadStyle();
    std::unique_ptr<TTeePicture> equal_, greater_, lower_;
    ImaPoint::TDeltaImageStyle style_ = ImaPoint::disSmiles;
};
