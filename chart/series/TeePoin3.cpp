#include "chart/series/TeePoin3.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeePoin3Edit.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <vector>

// ---- TPoint3DSeries

TPoint3DSeries::TPoint3DSeries(TComponent *AOwner) : TCustom3DSeries(AOwner)
{
    pointer_ = std::make_unique<TSeriesPointer>(this);
    baseLine_.SetVisible(false);
    RecordDefaults();
}

TPoint3DSeries::~TPoint3DSeries() = default;

void TPoint3DSeries::SetParentChart(TCustomAxisPanel *Value)
{
    TCustom3DSeries::SetParentChart(Value);
    if (Value)
        pointer_->SetSeries(this);
}

void TPoint3DSeries::HorizontalMargins(int &Left, int &Right)
{
    TCustom3DSeries::HorizontalMargins(Left, Right);
    pointer_->ExtendHorizMargins(Left, Right);
}

void TPoint3DSeries::VerticalMargins(int &Top, int &Bottom)
{
    TCustom3DSeries::VerticalMargins(Top, Bottom);
    pointer_->ExtendVertMargins(Top, Bottom);
}

double TPoint3DSeries::LargestZ() { return TCustom3DSeries::LargestZ() + depthSize_; }

int TPoint3DSeries::HalfDepthPixels(int) const
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || !chart->DepthAxis())
        return 0;
    return chart->DepthAxis()->ValueExtentInPixels(depthSize_) / 2;
}

void TPoint3DSeries::CalcPointDepths(int ValueIndex)
{
    MiddleZ = CalcZPos(ValueIndex);
    // even without a depth the marker is a pixel deep on each side
    const int h = std::max(1, HalfDepthPixels(ValueIndex));
    StartZ = MiddleZ - h;
    EndZ = MiddleZ + h;
}

TSeriesPointerStyle TPoint3DSeries::StyleOf(int Index)
{
    return OnGetPointerStyle ? OnGetPointerStyle(this, Index) : pointer_->Style();
}

void TPoint3DSeries::DrawVisiblePoints()
{
    first_ = true;
    TOnExit forget([this] {
        markerDrawnAgain_.clear();
        lineDrawnAgain_.clear();
        plannedAt_.clear();
    });
    FindFiguresDrawnAgain();
    TCustom3DSeries::DrawVisiblePoints();
}

namespace {
// What decides the pixels of a point's marker, or of the line that joins it to the point
// before it.
struct TFigureKey {
    std::array<int, 9> v;
    bool operator==(const TFigureKey &) const = default;
};
std::uint64_t HashOf(const TFigureKey &k)
{
    std::uint64_t h = 1469598103934665603ull;
    for (const int x : k.v)
        h = (h ^ static_cast<std::uint32_t>(x)) * 1099511628211ull;
    return h ^ (h >> 29);
}

// The keys met so far, as indices into the keys, in a table twice their number at least
// (open addressing): a million keys without a node each.
class TFigureKeySet {
public:
    TFigureKeySet(const std::vector<TFigureKey> &Keys, std::size_t Count) : keys_(Keys)
    {
        std::size_t size = 16;
        while (size < 2 * Count)
            size *= 2;
        slots_.assign(size, -1);
        mask_ = size - 1;
    }
    // False when an equal key was met before.
    bool Insert(int Index)
    {
        const TFigureKey &key = keys_[static_cast<std::size_t>(Index)];
        for (std::size_t at = static_cast<std::size_t>(HashOf(key)) & mask_;; at = (at + 1) & mask_) {
            int &slot = slots_[at];
            if (slot < 0) {
                slot = Index;
                return true;
            }
            if (keys_[static_cast<std::size_t>(slot)] == key)
                return false;
        }
    }

private:
    const std::vector<TFigureKey> &keys_;
    std::vector<int> slots_;
    std::size_t mask_ = 0;
};
bool PaintsOpaque(const TChartPen &Pen)
{
    return !Pen.Visible() || (Pen.Mode() == Graphics::pmCopy && Pen.Style() == Graphics::psSolid);
}
} // namespace

// Points by the thousand on a chart of a few hundred pixels fall on one another: a marker
// drawn where the same marker is drawn again later, after whatever lies between, is
// covered by that one pixel for pixel, and is not drawn (the joining lines likewise). Only
// where every figure paints its pixels over what lies below: no transparency, no shadow,
// no pen mixing with the pixels or dashed in step with what came before, the plain canvas.
void TPoint3DSeries::FindFiguresDrawnAgain()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || FirstValueIndex < 0 || LastValueIndex < FirstValueIndex)
        return;
    TCanvas3D &c = chart->Canvas();
    if (typeid(c) != typeid(TTeeCanvas3D) || OnGetPointerStyle || pointer_->Transparency() > 0 ||
        pointer_->Shadow()->Visible() || !PaintsOpaque(*pointer_->Pen()) || !PaintsOpaque(Pen))
        return;
    std::vector<int> order = PointDrawOrder(FirstValueIndex, LastValueIndex);
    if (!DrawsForward())
        std::reverse(order.begin(), order.end());
    const std::size_t n = static_cast<std::size_t>(LastValueIndex - FirstValueIndex + 1);
    std::vector<TFigureKey> marker(n), line(n);
    plannedAt_.assign(n, {0, 0, 0});
    std::vector<bool> drawn(n, false);
    const int horizSize = pointer_->HorizSize(), vertSize = pointer_->VertSize();
    {
        TOnExit keepSizes([&] {
            pointer_->StoreHorizSize(horizSize);
            pointer_->StoreVertSize(vertSize);
        });
        bool first = true;
        int px = 0, py = 0, pz = 0;
        for (const int i : order) {
            const std::size_t k = static_cast<std::size_t>(i - FirstValueIndex);
            const TColor color = PointColor(i);
            if (color == clNone || color == clDefault || !std::isfinite(XValueAt(i)) || !std::isfinite(YValueAt(i)) ||
                !std::isfinite(zValues_->Value(i)))
                continue;
            CalcPointDepths(i);
            PreparePointer(i);
            const int x = PointPixelX(i), y = PointPixelY(i);
            drawn[k] = true;
            plannedAt_[k] = {x, y, MiddleZ};
            marker[k].v = {x, y, StartZ, MiddleZ, EndZ, pointer_->HorizSize(), pointer_->VertSize(),
                           static_cast<int>(color), 0};
            // a line drawn as the first point's has no start: never the same as another
            line[k].v = {px, py, pz, x, y, MiddleZ, first ? 1 : 0, first ? i : 0, 1};
            px = x;
            py = y;
            pz = MiddleZ;
            first = false;
        }
    }
    markerDrawnAgain_.assign(n, false);
    lineDrawnAgain_.assign(n, false);
    TFigureKeySet markers(marker, n), lines(line, n);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const std::size_t k = static_cast<std::size_t>(*it - FirstValueIndex);
        if (!drawn[k])
            continue;
        markerDrawnAgain_[k] = !markers.Insert(static_cast<int>(k));
        lineDrawnAgain_[k] = !lines.Insert(static_cast<int>(k));
    }
}

void TPoint3DSeries::DrawPoint(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    const TColor color = PointColor(Index);
    if (!chart || color == clNone || color == clDefault)
        return;
    // a position that is not a number is a null point
    if (!std::isfinite(XValueAt(Index)) || !std::isfinite(YValueAt(Index)) || !std::isfinite(zValues_->Value(Index)))
        return;
    const std::size_t k = static_cast<std::size_t>(Index - FirstValueIndex);
    const bool again = Index >= FirstValueIndex && k < markerDrawnAgain_.size();
    if (again && markerDrawnAgain_[k] && lineDrawnAgain_[k] && !baseLine_.Visible()) {
        // nothing of this point shows: the next line starts from it
        prevX_ = plannedAt_[k][0];
        prevY_ = plannedAt_[k][1];
        prevZ_ = plannedAt_[k][2];
        first_ = false;
        return;
    }
    CalcPointDepths(Index);
    const int x = PointPixelX(Index), y = PointPixelY(Index);
    TCanvas3D &c = chart->Canvas();
    // A point drawn at a size of its own (a bubble's) leaves the pointer's stored sizes alone.
    const int horizSize = pointer_->HorizSize(), vertSize = pointer_->VertSize();
    TOnExit keepSizes([&] {
        pointer_->StoreHorizSize(horizSize);
        pointer_->StoreVertSize(vertSize);
    });
    PreparePointer(Index);
    if (pointer_->Visible() && !(again && markerDrawnAgain_[k])) {
        pointer_->PrepareCanvas(c, color);
        pointer_->DrawShape(c, chart->View3D(), x, y, pointer_->HorizSize(), pointer_->VertSize(), color,
                            StyleOf(Index));
    }
    if (baseLine_.Visible() && GetVertAxis()) {
        const int floor = GetVertAxis()->IEndPos();
        const int from = y + pointer_->VertSize();
        if (from < floor) {
            c.AssignPen(baseLine_);
            c.LineAtZ(x, from, x, floor, CalcZPos(Index));
        }
    }
    if (!first_ && Pen.Visible() && !(again && lineDrawnAgain_[k])) {
        c.AssignPen(Pen);
        c.SetBackgroundMode(cbmTransparent);
        c.MoveTo3D(prevX_, prevY_, prevZ_);
        c.LineTo3D(x, y, MiddleZ);
    }
    prevX_ = x;
    prevY_ = y;
    prevZ_ = MiddleZ;
    first_ = false;
}

void TPoint3DSeries::DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position)
{
    CalcPointDepths(Index);
    Marks.ZPosition = pointer_->Visible() ? MiddleZ : StartZ;
    Marks.ApplyCallout(Position);
    TCustom3DSeries::DrawMark(Index, Text, Position);
}

void TPoint3DSeries::PaintLegendSymbol(int Index, const TRect &Rect)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || !pointer_->Visible()) {
        TCustom3DSeries::PaintLegendSymbol(Index, Rect);
        return;
    }
    TCanvas3D &c = chart->Canvas();
    TColor color = Index == -1 ? SeriesColor() : LegendItemColor(Index);
    TSeriesPointerStyle style = pointer_->Style();
    if (OnGetPointerStyle) {
        style = OnGetPointerStyle(this, std::max(0, Index));
        color = pointer_->FillColor();
    }
    if (Pen.Visible()) {
        c.AssignPen(Pen);
        const int midY = (Rect.Top + Rect.Bottom) / 2;
        c.Line(Rect.Left, midY, Rect.Right, midY);
    }
    pointer_->PrepareCanvas(c, color);
    Series::DrawPointerSymbol(c, *pointer_, Rect, color, style, Pen.Visible());
}

int TPoint3DSeries::PointIndexAt(int X, int Y)
{
    const int common = TCustom3DSeries::PointIndexAt(X, Y);
    TCustomAxisPanel *chart = ParentChart();
    if (common != -1 || !chart || !pointer_->Visible())
        return common;
    TCanvas3D &c = chart->Canvas();
    const int horizSize = pointer_->HorizSize(), vertSize = pointer_->VertSize();
    TOnExit keepSizes([&] {
        pointer_->StoreHorizSize(horizSize);
        pointer_->StoreVertSize(vertSize);
    });
    for (int i = 0; i < PointCount(); ++i) {
        int ux = X, uy = Y;
        c.UnprojectPoint(ux, uy, CalcZPos(i));
        PreparePointer(i);
        if (std::abs(ux - PointPixelX(i)) < pointer_->HorizSize() &&
            std::abs(uy - PointPixelY(i)) < pointer_->VertSize()) {
            if (OnClickPointer)
                OnClickPointer(this, i, X, Y);
            return i;
        }
    }
    return -1;
}

void TPoint3DSeries::AddSamplePoints(int Count, bool)
{
    for (int i = 0; i < Count; ++i) {
        const double x = RandomBelow(100), y = RandomBelow(100), z = RandomBelow(100);
        AddXYZ(x, y, z);
    }
}

void TPoint3DSeries::SetupGalleryPreview(bool Enabled)
{
    TCustom3DSeries::SetupGalleryPreview(Enabled);
    Pen.SetColor(0x800000);
    if (TCustomAxisPanel *chart = ParentChart())
        chart->View3DOptions()->SetZoom(60);
}

void TPoint3DSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    for (const std::string &n :
         {std::string("Normal"), TeeProTexts::Text(82), TeeProTexts::Text(86), TeeProTexts::Text(83),
          std::string("Colors"), std::string("Marks"), std::string("Hollow"), std::string("No Border")})
        Callback(n);
    if (OffersPointerStyles())
        for (const char *n : {"Point 2D", "Triangle", "Star", "Circle", "Down Tri.", "Cross", "Diamond", "Hexagon"})
            Callback(n);
}

void TPoint3DSeries::ApplyGalleryStyle(int Choice)
{
    TSeriesPointer *p = pointer_.get();
    switch (Choice) {
    case 1: p->SetVisible(false); return;
    case 2: baseLine_.SetVisible(true); return;
    case 3: Pen.SetVisible(false); return;
    case 4: SetColorEachPoint(true); return;
    case 5: Marks.SetVisible(true); return;
    case 6: p->Brush()->SetStyle(Graphics::bsClear); return;
    case 7: p->Pen()->SetVisible(false); return;
    default: break;
    }
    if (!OffersPointerStyles())
        return;
    static const TSeriesPointerStyle styles[] = {Series::psTriangle, Series::psStar,  Series::psCircle,
                                                 Series::psDownTriangle, Series::psCross, Series::psDiamond,
                                                 Series::psHexagon};
    if (Choice == 8)
        p->SetDraw3D(false);
    else if (Choice >= 9 && Choice <= 15)
        p->SetStyle(styles[Choice - 9]);
}

void TPoint3DSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TPoint3DSeries *>(Source)) {
        pointer_->Assign(s->pointer_.get());
        depthSize_ = s->depthSize_;
        baseLine_.Assign(&s->baseLine_);
    }
    TCustom3DSeries::CopyFrom(Source);
}

// ---- TBubble3DSeries

TBubble3DSeries::TBubble3DSeries(TComponent *AOwner) : TPoint3DSeries(AOwner)
{
    radius_ = new TChartValueList(this, "Radius");
    pointer_->SetStyle(Series::psCircle);
    pointer_->AllowChangeSize = false;
    pointer_->RecordDefaults();
    Pen.SetVisible(false);
    SetColorEachPoint(true);
    RecordDefaults();
}

int TBubble3DSeries::AddBubble(double X, double Y, double Z, double Radius, const std::string &Label, TColor Color)
{
    radius_->TempValue = Radius;
    return AddXYZ(X, Y, Z, Label, Color);
}

void TBubble3DSeries::PreparePointer(int Index)
{
    if (!GetVertAxis() || Index < 0 || Index >= radius_->Count())
        return;
    const int size = GetVertAxis()->ValueExtentInPixels(radius_->Value(Index));
    pointer_->StoreHorizSize(size);
    pointer_->StoreVertSize(size);
}

int TBubble3DSeries::HalfDepthPixels(int ValueIndex) const
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || !chart->DepthAxis() || ValueIndex < 0 || ValueIndex >= radius_->Count())
        return 0;
    return chart->DepthAxis()->ValueExtentInPixels(radius_->Value(ValueIndex));
}

void TBubble3DSeries::CalcPointDepths(int ValueIndex)
{
    TCustomAxisPanel *chart = ParentChart();
    if (pointer_->Draw3D() && chart && chart->Canvas().DrawsInTrue3D()) {
        TPoint3DSeries::CalcPointDepths(ValueIndex);
        return;
    }
    const int h = std::max(1, HalfDepthPixels(ValueIndex));
    StartZ = CalcZPos(ValueIndex);
    MiddleZ = StartZ + h;
    EndZ = MiddleZ + h;
}

double TBubble3DSeries::LargestY()
{
    double r = TPoint3DSeries::LargestY();
    for (int i = 0; i < PointCount(); ++i)
        r = std::max(r, yValues_->Value(i) + radius_->Value(i));
    return r;
}

double TBubble3DSeries::SmallestY()
{
    double r = TPoint3DSeries::SmallestY();
    for (int i = 0; i < PointCount(); ++i)
        r = std::min(r, yValues_->Value(i) - radius_->Value(i));
    return r;
}

double TBubble3DSeries::LargestZ()
{
    double r = TPoint3DSeries::LargestZ();
    for (int i = 0; i < PointCount(); ++i)
        r = std::max(r, zValues_->Value(i) + radius_->Value(i));
    return r;
}

double TBubble3DSeries::SmallestZ()
{
    double r = TPoint3DSeries::SmallestZ();
    for (int i = 0; i < PointCount(); ++i)
        r = std::min(r, zValues_->Value(i) - radius_->Value(i));
    return r;
}

bool TBubble3DSeries::IsValidSourceOf(TChartSeries *Series) const
{
    return Series != this && dynamic_cast<TBubble3DSeries *>(Series) != nullptr;
}

void TBubble3DSeries::AddSamplePoints(int Count, bool)
{
    const TSeriesRandomBounds b = SampleValueRange(Count);
    double x = b.tmpX;
    for (int t = 0; t < Count; ++t) {
        const double y = RandomBelow(int(std::lround(b.DifY)));
        const double z = RandomBelow(200);
        const double radius = std::round(b.DifY / (10 + RandomBelow(15))) + b.DifY / 15;
        AddBubble(x, y, z, radius);
        x += b.StepX;
    }
}

void TBubble3DSeries::SetupGalleryPreview(bool Enabled)
{
    TPoint3DSeries::SetupGalleryPreview(Enabled);
    pointer_->Gradient()->SetVisible(true);
}

// ---- registration

namespace TeePoin3 {

namespace {
std::string &msgPoint3D = TeeProTexts::Text(7), &msgBubble3D = TeeProTexts::Text(140),
            &msgPage3D = TeeProTexts::Text(129);
} // namespace

void Register()
{
    static const bool done = [] {
        TeePoin3Edit::Register();
        Chart::RegisterSeriesClass(TeeClassOf<TPoint3DSeries>(), &msgPoint3D, &msgPage3D, 1);
        Chart::RegisterSeriesClass(TeeClassOf<TBubble3DSeries>(), &msgBubble3D, &msgPage3D, 1);
        return true;
    }();
    (void)done;
}

} // namespace TeePoin3
