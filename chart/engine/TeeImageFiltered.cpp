/*
 * Builds the shown image anew on each paint: Paint asks FilteredBitmap for a bitmap, which takes
 * the picture, brings it to the size of DestRect and then runs the filters over it. No result is
 * kept between paints. The filters live in a TTeePicture owned by the control, whose callback
 * invalidates the control.
 */
#include "chart/engine/TeeImageFiltered.h"

#include "chart/engine/TeCanvas.h"

namespace TeeImageFiltered {

void Register()
{
    // The initialiser of a local static runs on the first call only, so later calls register
    // nothing again.
    static const bool done = [] {
        TeeFilters::RegisterStandardFilters();
        Classes::RegisterClass<TImageFiltered>();
        return true;
    }();
    (void)done;
}

} // namespace TeeImageFiltered

TImageFiltered::TImageFiltered(TComponent *AOwner)
    : TImage(AOwner), filters_(std::make_unique<TTeePicture>([this](TObject *) { Invalidate(); }))
{
}

TImageFiltered::~TImageFiltered() = default;

void TImageFiltered::DefineProperties(TFiler *Filer)
{
    TImage::DefineProperties(Filer);
    filters_->DefineProperties(Filer);
}

std::unique_ptr<TBitmap> TImageFiltered::FilteredBitmap()
{
    TGraphic *g = Picture().Graphic();
    if (!g || g->Empty())
        return nullptr;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->Assign(*g);
    bitmap->SetPixelFormat(Graphics::pf24bit);
    const TRect r = DestRect();
    // An empty destination, or one that already matches, skips the resampling, and the filters get
    // the picture at its own size.
    if (r.Width() > 0 && r.Height() > 0 && (r.Width() != bitmap->Width() || r.Height() != bitmap->Height())) {
        auto resized = std::make_unique<TBitmap>(r.Width(), r.Height(), Graphics::pf24bit);
        TeCanvas::ResampleBitmap(*bitmap, *resized);
        bitmap = std::move(resized);
    }
    filters_->ApplyFilters(*bitmap);
    return bitmap;
}

void TImageFiltered::Paint()
{
    if (ComponentState().Contains(Classes::csDesigning)) {
        Canvas().Pen().SetStyle(Graphics::psDash);
        Canvas().Brush().SetStyle(Graphics::bsClear);
        Canvas().Rectangle(0, 0, Width(), Height());
    }
    if (const std::unique_ptr<TBitmap> bitmap = FilteredBitmap()) {
        // Where the picture belongs, as the plain image control places it.
        const TRect r = DestRect();
        // Sized by the bitmap, not by r, so it is drawn unstretched even where resampling was
        // skipped.
        bitmap->Draw(Canvas(), TRect(r.Left, r.Top, r.Left + bitmap->Width(), r.Top + bitmap->Height()));
    }
}
