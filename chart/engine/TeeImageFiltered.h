// An image control that draws its picture through a list of image filters, resampled
// first to the size it is shown at.
#pragma once

#include "chart/engine/TeeFilters.h"
#include "platform/widgets/ExtCtrls.h"

#include <memory>

namespace TeeImageFiltered {
// Makes the control known to form descriptions, once.
void Register();
} // namespace TeeImageFiltered

class TImageFiltered : public TImage {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TImageFiltered(TComponent *AOwner);
    ~TImageFiltered() override;

    // Kept with the control; stored as "FilterItems" when it has items.
    TFilterItems *Filters() { return filters_->Filters(); }
    // What the control shows: the picture at the destination's size, filtered; nullptr
    // without a picture.
    std::unique_ptr<TBitmap> FilteredBitmap();
    void DefineProperties(TFiler *Filer) override;

protected:
    void Paint() override;

private:
    // Holds the filter list and writes and reads it as pictures do.
    std::unique_ptr<TTeePicture> filters_;
};
