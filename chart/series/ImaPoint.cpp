/*
 * Draws a picture in place of the symbol at each point, as large as the series' pointer. The
 * painting is done in TCustomImagePointSeries::DrawPoint, which may first let OnGetImage change
 * the shared imagePoint_. The delta series copies one of its three pictures into that same
 * imagePoint_ and borrows the pointer's sizes before it calls the base. As imagePoint_ thus
 * changes in the middle of painting, drawing_ is raised around those changes to hold back its
 * change notice.
 */
#include "chart/series/ImaPoint.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/ImageBar.h"
#include "platform/rtl/ScopeGuards.h"

// ---- TCustomImagePointSeries

TCustomImagePointSeries::TCustomImagePointSeries(TComponent *AOwner) : TPointSeries(AOwner)
{
    imagePoint_ = std::make_unique<TTeePicture>([this](TObject *o) {
        if (!drawing_)
            AttributeChanged(o);
    });
}

TCustomImagePointSeries::~TCustomImagePointSeries() = default;

TRect TCustomImagePointSeries::ImageRect(int X, int Y) const
{
    const int w = pointer_->HorizSize(), h = pointer_->VertSize();
    // Right and bottom are derived from left and top, so odd sizes keep their full extent: a width
    // of 15 at X 100 runs from 93 to 108.
    const int left = X - w / 2, top = Y - h / 2;
    return TRect(left, top, left + w, top + h);
}

void TCustomImagePointSeries::DrawPoint(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    // Without a picture the ordinary symbol is drawn and OnGetImage is not asked, so a handler
    // needs some picture to be set already.
    if (!imagePoint_->HasGraphic() || !chart) {
        TPointSeries::DrawPoint(Index);
        return;
    }
    if (IsNullPoint(Index))
        return;
    if (OnGetImage) {
        TRestore<bool> quiet(drawing_, true);
        // The handler works on the one picture all points share. What it puts there stays for the
        // following points until it is changed again.
        OnGetImage(this, Index, imagePoint_->Picture());
        // The notice is given while drawing_ is still set, so it does not reach AttributeChanged.
        imagePoint_->NotifyChanged();
    }
    TCanvas3D &c = chart->Canvas();
    TRect r = ImageRect(PointPixelX(Index), PointPixelY(Index));
    if (chart->View3D())
        r = c.ProjectRect(r, StartZ);
    TGraphic *g = imagePoint_->Filtered();
    if (!g)
        return;
    g->SetTransparent(transparent_);
    // Scaling is only needed when the sizes differ, for example after the projection in 3D.
    if (g->Width() == r.Width() && g->Height() == r.Height())
        c.Draw(r.Left, r.Top, g);
    else
        c.StretchDraw(r, g);
}

void TCustomImagePointSeries::SetupGalleryPreview(bool Enabled)
{
    TPointSeries::SetupGalleryPreview(Enabled);
    if (TCustomAxisPanel *chart = ParentChart())
        chart->View3DOptions()->SetOrthogonal(true);
}

// ---- TImagePointSeries

TImagePointSeries::TImagePointSeries(TComponent *AOwner) : TCustomImagePointSeries(AOwner)
{
    ImageBar::LoadPicture(*imagePoint_, "TeeDefaultImage");
    transparent_ = true;
    // A picture without a size leaves the pointer's size as it was.
    if (imagePoint_->Width() > 0)
        pointer_->StoreHorizSize(imagePoint_->Width());
    if (imagePoint_->Height() > 0)
        pointer_->StoreVertSize(imagePoint_->Height());
    RecordDefaults();
}

// The default picture is loaded and recorded first, so a given picture counts as a change from the
// defaults. Without a usable Picture the default stays.
TImagePointSeries::TImagePointSeries(TComponent *AOwner, TPicture *Picture) : TImagePointSeries(AOwner)
{
    if (Picture && Picture->Graphic()) {
        TTeePicture given;
        given.SetGraphic(Picture->Graphic());
        SetImagePoint(&given);
    }
}

void TImagePointSeries::SetImagePoint(TTeePicture *v)
{
    imagePoint_->Assign(v);
    if (imagePoint_->Width() > 0)
        pointer_->SetHorizSize(imagePoint_->Width());
    if (imagePoint_->Height() > 0)
        pointer_->SetVertSize(imagePoint_->Height());
}

// ---- TDeltaPointSeries

TDeltaPointSeries::TDeltaPointSeries(TComponent *AOwner) : TCustomImagePointSeries(AOwner)
{
    // No check of drawing_ here: painting only reads these three pictures, so a change to them
    // comes from elsewhere and must be passed on.
    auto changed = [this](TObject *o) { AttributeChanged(o); };
    equal_ = std::make_unique<TTeePicture>(changed);
    greater_ = std::make_unique<TTeePicture>(changed);
    lower_ = std::make_unique<TTeePicture>(changed);
    LoadStyle();
    RecordDefaults();
}

TDeltaPointSeries::~TDeltaPointSeries() = default;

void TDeltaPointSeries::LoadStyle()
{
    // The names are put together from both parts, such as TeeGreaterHand.
    const char *kind = style_ == ImaPoint::disHands ? "Hand" : "Smile";
    ImageBar::LoadPicture(*equal_, std::string("TeeEqual") + kind);
    ImageBar::LoadPicture(*greater_, std::string("TeeGreater") + kind);
    ImageBar::LoadPicture(*lower_, std::string("TeeLower") + kind);
}

// Reloads the pictures even when the style stays the same, so pictures set individually before are
// replaced.
void TDeltaPointSeries::SetImageStyle(ImaPoint::TDeltaImageStyle v)
{
    style_ = v;
    LoadStyle();
    RepaintChart();
}

// The values 5, 7, 7, 4 give equal, greater, equal and lower.
TTeePicture *TDeltaPointSeries::DeltaImage(int Index) const
{
    if (Index <= 0)
        return equal_.get();
    const double now = MandatoryValue(Index), before = MandatoryValue(Index - 1);
    return now > before ? greater_.get() : now < before ? lower_.get() : equal_.get();
}

void TDeltaPointSeries::DrawPoint(int Index)
{
    // Each point is drawn at its picture's size; the pointer's sizes, which the user sets
    // and the chart stores, are back as they were once the point is drawn.
    const int horizSize = pointer_->HorizSize(), vertSize = pointer_->VertSize();
    // Set up before the sizes are touched, so they are put back however the function is left.
    TOnExit restoreSizes([&] {
        pointer_->StoreHorizSize(horizSize);
        pointer_->StoreVertSize(vertSize);
    });
    {
        TRestore<bool> quiet(drawing_, true);
        TTeePicture *p = DeltaImage(Index);
        // Raised drawing_ keeps this copy from requesting a repaint for every point painted. An
        // OnGetImage handler runs later, in the base call, and can still replace the picture.
        imagePoint_->Assign(p);
        if (p->Width() > 0)
            pointer_->StoreHorizSize(p->Width());
        if (p->Height() > 0)
            pointer_->StoreVertSize(p->Height());
    }
    TCustomImagePointSeries::DrawPoint(Index);
}

namespace ImaPoint {
namespace {
std::string &msgImagePoint = TeeProTexts::Text(98), &msgDeltaPoint = TeeProTexts::Text(97),
            &msgPageOther = TeeProTexts::Text(47);
}
void Register()
{
    static const bool done = [] {
        Chart::RegisterSeriesClass(TeeClassOf<TImagePointSeries>(), &msgImagePoint, &msgPageOther, 1);
        Chart::RegisterSeriesClass(TeeClassOf<TDeltaPointSeries>(), &msgDeltaPoint, &msgPageOther, 1);
        return true;
    }();
    (void)done;
}
} // namespace ImaPoint
