#include "chart/engine/TeeFilters.h"

TTeePicture::TTeePicture(TNotifyEvent onChange) : OnChange(std::move(onChange))
{
    picture_.OnChange = [this](TObject *) { Changed(); };
}

TTeePicture::~TTeePicture() = default;

TGraphic *TTeePicture::Filtered() { return Graphic(); }

void TTeePicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TTeePicture::Assign(TPersistent *Source)
{
    if (auto *p = dynamic_cast<TTeePicture *>(Source)) {
        picture_.Assign(p->picture_);
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}
