/*
 * Paints 32-pixel pictures in code, registers them under resource names, and provides a bar series
 * that shows one inside its bars. Loading by name registers the whole set first, so callers need
 * no set-up call. When drawing, the series lets the base class paint the bar, finds the area
 * inside the border, and then either stretches one picture over it or stacks copies from the bar's
 * base.
 */
#include "chart/series/ImageBar.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/engine/TeeProcs.h"
#include "chart/series/TeeImaEd.h"

#include <algorithm>
#include <cmath>
#include <vector>

// ---- the program's own pictures, drawn once when first asked for

namespace {

constexpr int PictureSize = 32;

// Angles run counter-clockwise from the right, and the sine is subtracted because y grows
// downward. With centre 16,16 and radius 8, 200 degrees gives 8,19.
TPoint OnCircle(double cx, double cy, double r, double degrees)
{
    const double a = degrees * M_PI / 180;
    return TPoint(static_cast<int>(std::lround(cx + r * std::cos(a))), static_cast<int>(std::lround(cy - r * std::sin(a))));
}

void Blank(TBitmap &b)
{
    b.SetSize(PictureSize, PictureSize);
    TCanvas &c = b.Canvas();
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(clWhite);
    c.FillRect(TRect(0, 0, PictureSize, PictureSize));
    c.Pen().SetColor(clBlack);
    c.Pen().SetWidth(1);
}

bool Money(TBitmap &b)
{
    Blank(b);
    TCanvas &c = b.Canvas();
    c.Brush().SetColor(0x4CB04C); // a green note
    c.Rectangle(1, 7, 31, 25);
    c.Brush().SetColor(0x00C8F0); // with a gold coin on it
    c.Ellipse(10, 9, 22, 23);
    c.Pen().SetColor(0x1A6A1A);
    c.MoveTo(16, 11);
    c.LineTo(16, 21);
    c.MoveTo(19, 13);
    c.LineTo(13, 13);
    c.LineTo(13, 16);
    c.LineTo(19, 16);
    c.LineTo(19, 19);
    c.LineTo(13, 19);
    return true;
}

bool DefaultImage(TBitmap &b)
{
    Blank(b);
    TCanvas &c = b.Canvas();
    c.Brush().SetColor(0xD07020); // a blue ball with a highlight
    c.Ellipse(3, 3, 29, 29);
    c.Pen().SetColor(clWhite);
    c.Brush().SetColor(clWhite);
    c.Ellipse(9, 8, 15, 14);
    return true;
}

// A face whose mouth bends up (Bend > 0), down (< 0) or not at all.
bool Smile(TBitmap &b, int Bend, TColor Face)
{
    Blank(b);
    TCanvas &c = b.Canvas();
    c.Brush().SetColor(Face);
    c.Ellipse(1, 1, 31, 31);
    c.Brush().SetColor(clBlack);
    c.Ellipse(10, 9, 13, 13);
    c.Ellipse(19, 9, 22, 13);
    c.Pen().SetWidth(2);
    if (Bend == 0) {
        c.MoveTo(10, 21);
        c.LineTo(22, 21);
        return true;
    }
    std::vector<TPoint> mouth;
    // Eight points from 200 to 340 degrees trace the lower arc, which bends up at the ends.
    // Subtracting y from 42 mirrors it: the corners move from 19 to 23 and the middle from 24 to
    // 18.
    for (int d = 200; d <= 340; d += 20) {
        const TPoint p = OnCircle(16, 16, 8, d);
        mouth.push_back(Bend > 0 ? p : TPoint(p.X, 42 - p.Y));
    }
    c.Polyline(mouth.data(), static_cast<int>(mouth.size()));
    return true;
}

// A hand as a pointing arrow: up for greater, down for lower, right for equal.
bool Hand(TBitmap &b, int Direction, TColor Color)
{
    Blank(b);
    TCanvas &c = b.Canvas();
    c.Brush().SetColor(Color);
    std::vector<TPoint> p = {{16, 2}, {29, 15}, {21, 15}, {21, 30}, {11, 30}, {11, 15}, {3, 15}};
    // The points are laid out pointing up. Subtracting y from 32 moves the tip from 16,2 to 16,30;
    // for equal, swapping the axes moves it to 30,16.
    for (TPoint &q : p) {
        if (Direction < 0)
            q = TPoint(q.X, 32 - q.Y);
        else if (Direction == 0)
            q = TPoint(32 - q.Y, q.X);
    }
    c.Polygon(p.data(), static_cast<int>(p.size()));
    return true;
}

void RegisterPictures()
{
    // The static's initializer runs once, however many pictures are loaded. The lambdas fix the
    // bend, direction and colour, since a registered drawer receives only the bitmap.
    static const bool done = [] {
        TeeProcs::RegisterBitmapResource("TeeMoney", Money);
        TeeProcs::RegisterBitmapResource("TeeDefaultImage", DefaultImage);
        TeeProcs::RegisterBitmapResource("TeeEqualSmile", [](TBitmap &b) { return Smile(b, 0, 0x00E0F0); });
        TeeProcs::RegisterBitmapResource("TeeGreaterSmile", [](TBitmap &b) { return Smile(b, 1, 0x40D040); });
        TeeProcs::RegisterBitmapResource("TeeLowerSmile", [](TBitmap &b) { return Smile(b, -1, 0x4040E0); });
        TeeProcs::RegisterBitmapResource("TeeEqualHand", [](TBitmap &b) { return Hand(b, 0, 0x00C0E0); });
        TeeProcs::RegisterBitmapResource("TeeGreaterHand", [](TBitmap &b) { return Hand(b, 1, 0x30B030); });
        TeeProcs::RegisterBitmapResource("TeeLowerHand", [](TBitmap &b) { return Hand(b, -1, 0x3030D0); });
        return true;
    }();
    (void)done;
}

} // namespace

bool ImageBar::LoadBitmapResource(TBitmap &Bitmap, const std::string &Name)
{
    RegisterPictures();
    return TeeProcs::LoadBitmapResource(Bitmap, Name, {});
}

void ImageBar::LoadPicture(TTeePicture &Picture, const std::string &Name)
{
    TBitmap b;
    if (LoadBitmapResource(b, Name))
        Picture.SetGraphic(&b);
}

// ---- TImageBarSeries

TImageBarSeries::TImageBarSeries(TComponent *AOwner) : TBarSeries(AOwner)
{
    // The callback passes changes made to the picture itself on to this series.
    image_ = std::make_unique<TTeePicture>([this](TObject *o) { AttributeChanged(o); });
    ImageBar::LoadPicture(*image_, "TeeMoney");
    RecordDefaults();
}

TImageBarSeries::~TImageBarSeries() = default;

void TImageBarSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TImageBarSeries *>(Source)) {
        image_->Assign(s->image_.get());
        tiled_ = s->tiled_;
        transparent_ = s->transparent_;
    }
    TBarSeries::CopyFrom(Source);
}

TRect TImageBarSeries::ImageRect(const TRect &Bar) const
{
    TRect r = TeCanvas::NormalizeRect(Bar);
    if (Pen.Visible() && Pen.Style() != Graphics::psClear) {
        // An even width is lowered by one, so widths 3 and 4 both inset by 3. With width 4, a flat
        // bar 10,20,50,100 becomes 13,23,49,99; in 3D the right and bottom stay at 50 and 100.
        int w = Pen.Width();
        if (w >= 2 && w % 2 == 0)
            --w;
        r.Left += w;
        r.Top += w;
        TCustomAxisPanel *chart = ParentChart();
        if (!chart || !chart->View3D()) {
            --r.Right;
            --r.Bottom;
        }
    }
    return r;
}

void TImageBarSeries::DrawPoint(int Index)
{
    TBarSeries::DrawPoint(Index);
    // The picture goes over the bar just painted by the base class; a point coloured clNone gets
    // no picture.
    if (PointColor(Index) != clNone)
        DrawImage(Index, CalcBarBounds(Index));
}

void TImageBarSeries::DrawBar(int Index, int Start, int End)
{
    TBarSeries::DrawBar(Index, Start, End);
    TRect r = CalcBarBounds(Index);
    r.Top = Start;
    r.Bottom = End;
    DrawImage(Index, r);
}

void TImageBarSeries::DrawImage(int Index, const TRect &Bar)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || !image_->HasGraphic() || image_->Width() == 0)
        return;
    image_->Graphic()->SetTransparent(transparent_);
    TGraphic *g = image_->Filtered();
    if (!g)
        return;
    g->SetTransparent(transparent_);
    TCanvas3D &c = chart->Canvas();
    TRect r = ImageRect(Bar);
    const bool plane = chart->View3D() && !chart->View3DOptions()->Orthogonal();
    if (chart->View3D())
        r = c.ProjectRect(r, StartZ);
    if (!tiled_) {
        // Drawing in the plane at StartZ takes the unprojected rectangle, not r, which has already
        // been through ProjectRect.
        if (plane)
            c.DrawGraphicInPlane(ImageRect(Bar), g, TeCanvas::cpZ, StartZ);
        else
            c.StretchDraw(r, g);
        return;
    }
    // A zero height would divide by zero below and keep the loops from advancing.
    const int h = image_->Height();
    if (h <= 0 || r.Bottom <= r.Top)
        return;
    // copies stack from the bar's base: upward for a bar above its origin
    const bool upward = BarValuePixel(Index) <= BarOriginPixel(Index);
    // only the copies on the chart are drawn: a bar reaching far beyond it costs no more
    // than one that fits
    const long long top = std::max<long long>(r.Top, 0), bottom = std::min<long long>(r.Bottom, chart->Height());
    if (top >= bottom)
        return;
    // The clip trims the copy that overruns the far end of the bar. The early returns all come
    // before it, so ClipRectangle and RemoveClip stay paired.
    c.ClipRectangle(r);
    if (upward) {
        long long y = r.Bottom - h;
        // Skips whole copies below the chart while keeping the stack aligned with the base. With
        // r.Bottom 1000, h 30 and bottom 400, y starts at 970, drops by 19 * 30 and becomes 400.
        if (y > bottom)
            y -= (y - bottom) / h * h;
        for (; y + h > top; y -= h)
            c.StretchDraw(TRect(r.Left, int(y), r.Right, int(y + h)), g);
    } else {
        long long y = r.Top;
        // The same skip from above: with r.Top -1000, h 30 and top 0, y moves by 33 * 30 to -10,
        // so the copy straddling the edge is still drawn.
        if (y + h < top)
            y += (top - y) / h * h;
        for (; y < bottom; y += h)
            c.StretchDraw(TRect(r.Left, int(y), r.Right, int(y + h)), g);
    }
    c.RemoveClip();
}

void TImageBarSeries::SetupGalleryPreview(bool Enabled)
{
    TBarSeries::SetupGalleryPreview(Enabled);
    FillSampleValues(2);
    // An orthogonal view makes DrawImage use StretchDraw. The setting belongs to the chart, not
    // the series, and is made whatever Enabled says.
    if (TCustomAxisPanel *chart = ParentChart())
        chart->View3DOptions()->SetOrthogonal(true);
}

namespace ImageBar {
namespace {
std::string &msgImageBar = TeeProTexts::Text(99), &msgPageOther = TeeProTexts::Text(47);
}
void Register()
{
    static const bool done = [] {
        TeeImaEd::Register();
        Chart::RegisterSeriesClass(TeeClassOf<TImageBarSeries>(), &msgImageBar, &msgPageOther, 1);
        return true;
    }();
    (void)done;
}
} // namespace ImageBar
