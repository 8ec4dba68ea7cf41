// Pictures of the charts. A TTeePicture holds a graphic and hands out the
// graphic to draw; image filters plug in through FilteredHook.
#pragma once

#include "platform/Classes.h"
#include "platform/graphics/Graphics.h"

#include <functional>
#include <memory>

class TTeePicture : public TPersistent {
    Q_GADGET
    VELMORA_CLASS
public:
    explicit TTeePicture(TNotifyEvent onChange = {});
    ~TTeePicture() override;

    TPicture &Picture() { return picture_; }
    TGraphic *Graphic() const { return picture_.Graphic(); }
    bool HasGraphic() const { return Graphic() != nullptr && !Graphic()->Empty(); }
    int Width() const { return picture_.Width(); }
    int Height() const { return picture_.Height(); }
    void SetGraphic(const TGraphic *g) { picture_.SetGraphic(g); }
    void LoadFromFile(const std::string &fileName) { picture_.LoadFromFile(fileName); }

    // The graphic after the picture's filters (the graphic itself without any).
    TGraphic *Filtered();
    // Whether filters are set up (the filter list has items).
    virtual bool HasFilters() const { return false; }
    // Applies the filters to a bitmap in place.
    virtual void ApplyFilters(TBitmap &) {}

    void Assign(TPersistent *Source) override;

    TNotifyEvent OnChange;

protected:
    void Changed();

private:
    TPicture picture_;
};
