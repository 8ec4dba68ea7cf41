#include "chart/series/TeePoin3.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeePoin3Edit.h"
#include "platform/graphics/CanvasCover.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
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
        // (the storage is kept for the next drawing)
        planned_.clear();
        plannedBoxes_.clear();
        plannedOrder_.clear();
        plannedBefore_.clear();
        paintedOver_.clear();
    });
    FindFiguresDrawnAgain();
    FindFiguresPaintedOver();
    if (plannedOrder_.empty()) {
        TCustom3DSeries::DrawVisiblePoints();
        return;
    }
    // in the order planned, not asked for again (a million points: 4 MB)
    for (const int i : plannedOrder_)
        DrawPoint(i);
}

namespace {
// What decides the pixels of a point's marker, or of the line that joins it to the point
// before it.
struct TFigureKey {
    std::array<int, 9> v;
    bool operator==(const TFigureKey &o) const
    {
        // field by field: inlined, where the library's comparison of the bytes is a call
        for (std::size_t j = 0; j < v.size(); ++j)
            if (v[j] != o.v[j])
                return false;
        return true;
    }
};
std::uint64_t HashOf(const TFigureKey &k)
{
    std::uint64_t h = 1469598103934665603ull;
    for (const int x : k.v)
        h = (h ^ static_cast<std::uint32_t>(x)) * 1099511628211ull;
    return h ^ (h >> 29);
}

// The last points met of some thousands of hashes of keys, as indices of the points, walking
// the points from the last drawn to the first: a point whose key is one kept under its hash
// is drawn again later. Each hash leads to a set of four places, the last met first: the
// point takes the first place and pushes the others on, the fourth dropped (or, its key
// found, its own place taken). So of more than four keys of one set met in turn the earliest
// is not known: a repeat missed is painted over all the same and found so by the cover
// (FindFiguresPaintedOver), this only spares that work. With a place a hash, the thousands of
// places of a chart drawn again and again fell on one another's places one in seven times,
// and each of those drew again on every round, a quarter of a million markers for a million
// points at ten thousand places. Kept small, the table stays in the processor's cache, where
// one of every key (16 MB for a million points) was missed at nearly each look-up. A point's
// key is worked out from its planned place each time it is needed rather than kept.
template <class KeyOf> class TRecentKeys {
public:
    TRecentKeys(KeyOf Key, std::size_t Count) : key_(Key)
    {
        std::size_t sets = 256;
        while (sets * Ways < 2 * Count && sets * Ways < MostSlots)
            sets *= 2;
        slots_.assign(sets * Ways, Slot{});
        mask_ = sets - 1;
    }
    // Whether a point met before under the hash of this one's key has the same key; this
    // one is kept first in its set.
    bool Repeats(int Index)
    {
        const TFigureKey key = key_(static_cast<std::size_t>(Index));
        const std::uint64_t hash = HashOf(key);
        // the hash's high half is kept beside the index: a key of another hash is passed
        // over without working it out
        const auto check = static_cast<std::uint32_t>(hash >> 32);
        Slot *set = slots_.data() + (static_cast<std::size_t>(hash) & mask_) * Ways;
        std::size_t found = Ways - 1;
        bool again = false;
        for (std::size_t w = 0; w < Ways; ++w)
            if (set[w].index >= 0 && set[w].check == check && key_(static_cast<std::size_t>(set[w].index)) == key) {
                found = w;
                again = true;
                break;
            }
        for (std::size_t w = found; w > 0; --w)
            set[w] = set[w - 1];
        set[0] = {Index, check};
        return again;
    }

private:
    static constexpr std::size_t Ways = 4;
    // 512 KB of slots
    static constexpr std::size_t MostSlots = std::size_t(1) << 16;
    struct Slot {
        int index = -1;
        std::uint32_t check = 0;
    };
    KeyOf key_;
    std::vector<Slot> slots_;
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
    // (the storage of the drawing before is taken again; each record is written once, not
    // cleared first)
    planned_.clear();
    planned_.reserve(n);
    const int horizSize = pointer_->HorizSize(), vertSize = pointer_->VertSize();
    // A plain point series sizes every marker alike: its depths and sizes are kept once, not
    // for each point, and a point's record is half the size (a million points of a series
    // were 32 MB to write before anything was drawn). A kind that sizes its points (bubbles)
    // keeps them for each.
    plannedBoxes_.clear();
    sameBoxes_ = typeid(*this) == typeid(TPoint3DSeries);
    if (sameBoxes_) {
        // as CalcPointDepths has them
        const int h = std::max(1, HalfDepthPixels(FirstValueIndex));
        sameBox_ = {h, h, horizSize, vertSize};
    } else
        plannedBoxes_.reserve(n);
    {
        TOnExit keepSizes([&] {
            pointer_->StoreHorizSize(horizSize);
            pointer_->StoreVertSize(vertSize);
        });
        // in the order of the values, which the planning does not depend on
        for (std::size_t k = 0; k < n; ++k) {
            const int i = FirstValueIndex + static_cast<int>(k);
            const TColor color = PointColor(i);
            if (color == clNone || color == clDefault || !std::isfinite(XValueAt(i)) || !std::isfinite(YValueAt(i)) ||
                !std::isfinite(zValues_->Value(i))) {
                planned_.push_back(TPlannedPoint{});
                if (!sameBoxes_)
                    plannedBoxes_.push_back({});
                continue;
            }
            if (sameBoxes_) {
                planned_.push_back({{PointPixelX(i), PointPixelY(i), CalcZPos(i)}, static_cast<int>(color)});
                continue;
            }
            CalcPointDepths(i);
            PreparePointer(i);
            planned_.push_back({{PointPixelX(i), PointPixelY(i), MiddleZ}, static_cast<int>(color)});
            plannedBoxes_.push_back({StartZ, EndZ, pointer_->HorizSize(), pointer_->VertSize()});
        }
    }
    plannedBefore_.resize(n);
    int last = -1;
    for (const int i : order) {
        const std::size_t k = static_cast<std::size_t>(i - FirstValueIndex);
        plannedBefore_[k] = -1;
        if (!planned_[k].drawn())
            continue;
        plannedBefore_[k] = last;
        last = static_cast<int>(k);
    }
    const std::vector<int> &before = plannedBefore_;
    markerDrawnAgain_.assign(n, false);
    // without a pen no joining line is drawn: none is left to draw
    lineDrawnAgain_.assign(n, !Pen.Visible());
    const auto markerKey = [&](std::size_t k) {
        const TPlannedPoint &p = planned_[k];
        const std::array<int, 4> box = PlannedBox(k);
        return TFigureKey{{p.at[0], p.at[1], box[0], p.at[2], box[1], box[2], box[3], p.color, 0}};
    };
    // a line drawn as the first point's has no start: never the same as another
    const auto lineKey = [&](std::size_t k) {
        const int b = before[k];
        if (b < 0)
            return TFigureKey{{0, 0, 0, planned_[k].at[0], planned_[k].at[1], planned_[k].at[2], 1,
                               static_cast<int>(k) + FirstValueIndex, 1}};
        const std::array<int, 3> &from = planned_[static_cast<std::size_t>(b)].at, &to = planned_[k].at;
        return TFigureKey{{from[0], from[1], from[2], to[0], to[1], to[2], 0, 0, 1}};
    };
    TRecentKeys<decltype(markerKey)> markers(markerKey, n);
    TRecentKeys<decltype(lineKey)> lines(lineKey, Pen.Visible() ? n : 0);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const std::size_t k = static_cast<std::size_t>(*it - FirstValueIndex);
        if (!planned_[k].drawn())
            continue;
        markerDrawnAgain_[k] = markers.Repeats(static_cast<int>(k));
        if (Pen.Visible())
            lineDrawnAgain_[k] = lines.Repeats(static_cast<int>(k));
    }
    plannedOrder_ = std::move(order);
}

// A million points on a page of a few hundred thousand pixels: each pixel is painted by
// thousands of markers, of which the last one alone shows. Walking the points from the
// last drawn to the first, the canvas keeps the pixels the points met so far paint in a
// colour of their own (CanvasCover). A point whose figures' box (the corners of the boxes
// they lie in, projected, with their pens' width and the rounding beyond) is all within
// those pixels shows nothing and is not drawn; any other point is drawn into the cover
// without painting, which tells whether a pixel of it shows, and is drawn only then. So a
// point pays for its pixels twice only where it shows. Where figures paint over what lies
// below as FindFiguresDrawnAgain wants it, and have no gradient (drawn in a clip of its own).
void TPoint3DSeries::FindFiguresPaintedOver()
{
    TCustomAxisPanel *chart = ParentChart();
    const std::size_t n = planned_.size();
    if (!chart || n == 0 || markerDrawnAgain_.size() != n || plannedOrder_.empty())
        return;
    TCanvas3D &c = chart->Canvas();
    TCanvas *target = c.TargetCanvas();
    if (!target || pointer_->Gradient()->Visible() || c.BlendTransparency != 0 || !PaintsOpaque(baseLine_))
        return;
    // What the points set on the canvas as they are recorded is given back before they draw.
    TPen pen;
    pen.Assign(target->Pen());
    TBrush brush;
    brush.Assign(target->Brush());
    const bool dcBrush = target->DCBrushSelected();
    const TColor dcBrushColor = target->DCBrushColor();
    const int horizSize = pointer_->HorizSize(), vertSize = pointer_->VertSize();
    if (!CanvasCover::Begin(*target))
        return;
    target->SaveDC();
    TOnExit restore([&] {
        CanvasCover::End(*target);
        target->RestoreDC(-1);
        target->Pen().Assign(pen);
        target->Brush().Assign(brush);
        if (dcBrush) {
            target->SetDCBrushColor(dcBrushColor);
            target->SelectDCBrush(true);
        }
        pointer_->StoreHorizSize(horizSize);
        pointer_->StoreVertSize(vertSize);
    });
    const std::vector<int> &before = plannedBefore_;
    const auto widthOf = [](const TChartPen &p) { return p.Visible() ? std::max(1, p.Width()) : 0; };
    const int markerPen = widthOf(*pointer_->Pen()), linePen = widthOf(Pen), basePen = widthOf(baseLine_);
    const bool markers = pointer_->Visible() && pointer_->Style() != Series::psNothing;
    TChartAxis *vert = GetVertAxis();
    // (the canvas is this one: FindFiguresDrawnAgain asks)
    auto &projecting = static_cast<TTeeCanvas3D &>(c);
    // markers are drawn at projected places in a chart in 3D (DrawFigures), else as they are
    const bool projectedMarkers = chart->View3D();
    paintedOver_.assign(n, false);
    // Points spread so that most show (each at a place of its own on a grid finer than the
    // markers) pay for a recording each and are drawn all the same: on pixels, where a
    // recording costs about what the drawing does, once the recordings have spared fewer
    // drawings than a quarter of their number, no more are made, and the points beyond the
    // cover so far are drawn. On a PDF page or a recording every drawing spared is worth it.
    std::int64_t recorded = 0, spared = 0;
    bool recording = true;
    const bool cheapDrawing = CanvasCover::PaintsPixels(*target);
    // A cube or a rectangle marker at its projected place is polygons whose corners are its
    // box's, a joining line one between the two points' projected places: with pens a pixel
    // wide all they touch lies within a pixel of the hull of those corners. A point whose
    // hulls are covered shows nothing, known without drawing it into the cover: the points
    // at the edge of a cloud, whose boxes reach beyond the cover, mostly are.
    const TSeriesPointerStyle style = pointer_->Style();
    const bool hullMarkers = !markers || (projectedMarkers && markerPen <= 1 && style == Series::psRectangle);
    const bool hullTest = hullMarkers && linePen <= 1 && !baseLine_.Visible();
    const auto coversHull = [&](std::initializer_list<TPoint> corners) {
        return CanvasCover::CoversHull(*target, corners.begin(), static_cast<int>(corners.size()));
    };
    for (auto it = plannedOrder_.rbegin(); it != plannedOrder_.rend(); ++it) {
        const int i = *it;
        const std::size_t k = static_cast<std::size_t>(i - FirstValueIndex);
        if (!planned_[k].drawn())
            continue;
        // (plain copies: the recording below captures them)
        const int x = planned_[k].at[0], y = planned_[k].at[1], zm = planned_[k].at[2];
        const std::array<int, 4> planned = PlannedBox(k);
        const int z0 = planned[0], z1 = planned[1], h = planned[2], v = planned[3];
        const bool marker = markers && !markerDrawnAgain_[k];
        const bool line = before[k] >= 0 && Pen.Visible() && !lineDrawnAgain_[k];
        const bool base = baseLine_.Visible() && vert && y + v < vert->IEndPos();
        // the pixels the point's figures can reach: the corners of the boxes they lie in,
        // as projected and as not, a pen's width and the rounding beyond
        bool any = false;
        TRect box;
        // adds the pixels R holds and a margin round them
        const auto take = [&](const TRect &r, int margin) {
            const TRect wide(r.Left - margin, r.Top - margin, r.Right + margin, r.Bottom + margin);
            box = any ? TRect(std::min(box.Left, wide.Left), std::min(box.Top, wide.Top),
                              std::max(box.Right, wide.Right), std::max(box.Bottom, wide.Bottom))
                      : wide;
            any = true;
        };
        const auto reach = [&](int px, int py, int pz, int margin) {
            for (const TPoint p : {c.ProjectPoint(px, py, pz), TPoint(px, py)})
                take(TRect(p.X, p.Y, p.X + 1, p.Y + 1), margin);
        };
        if (marker) {
            // the corners of the marker's box, projected (all eight at once), and as not
            // where the marker is drawn so: in a chart not in 3D
            take(projecting.ProjectedBounds(x - h - 2, y - v - 2, z0, x + h + 2, y + v + 2, z1), markerPen + 2);
            if (!projectedMarkers)
                take(TRect(x - h - 2, y - v - 2, x + h + 3, y + v + 3), markerPen + 2);
        }
        if (line) {
            const auto &from = planned_[static_cast<std::size_t>(before[k])].at;
            reach(from[0], from[1], from[2], linePen + 2);
            reach(x, y, zm, linePen + 2);
        }
        if (base) {
            const int z = CalcZPos(i);
            reach(x, y + v, z, basePen + 2);
            reach(x, vert->IEndPos(), z, basePen + 2);
        }
        if (!any)
            continue;
        if (CanvasCover::Covers(*target, box)) {
            paintedOver_[k] = true;
            ++spared;
            continue;
        }
        if (hullTest) {
            bool shows = false;
            if (marker) {
                const int left = x - h, right = x + h, top = y - v, bottom = y + v;
                if (pointer_->Draw3D())
                    shows = !coversHull({c.ProjectPoint(left, top, z0), c.ProjectPoint(right, top, z0),
                                         c.ProjectPoint(left, bottom, z0), c.ProjectPoint(right, bottom, z0),
                                         c.ProjectPoint(left, top, z1), c.ProjectPoint(right, top, z1),
                                         c.ProjectPoint(left, bottom, z1), c.ProjectPoint(right, bottom, z1)});
                else
                    shows = !coversHull({c.ProjectPoint(left, top, z0), c.ProjectPoint(right + 1, top, z0),
                                         c.ProjectPoint(left, bottom + 1, z0),
                                         c.ProjectPoint(right + 1, bottom + 1, z0)});
            }
            if (!shows && line) {
                const auto &from = planned_[static_cast<std::size_t>(before[k])].at;
                shows = !coversHull({c.ProjectPoint(from[0], from[1], from[2]), c.ProjectPoint(x, y, zm)});
            }
            if (!shows) {
                paintedOver_[k] = true;
                ++spared;
                continue;
            }
        }
        if (!recording)
            continue;
        CalcPointDepths(i);
        PreparePointer(i);
        const TColor color = PointColor(i);
        const std::array<int, 3> from =
            before[k] >= 0 ? planned_[static_cast<std::size_t>(before[k])].at : std::array<int, 3>{0, 0, 0};
        paintedOver_[k] = !CanvasCover::Record(*target, [&] {
            DrawFigures(i, color, x, y, !markerDrawnAgain_[k], before[k] >= 0 && !lineDrawnAgain_[k], from[0], from[1],
                        from[2]);
        });
        spared += paintedOver_[k] ? 1 : 0;
        ++recorded;
        if (cheapDrawing && recorded >= 4096 && (recorded & (recorded - 1)) == 0 && spared < recorded / 4)
            recording = false;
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
    const bool over = Index >= FirstValueIndex && k < paintedOver_.size() && paintedOver_[k];
    if (over || (again && markerDrawnAgain_[k] && lineDrawnAgain_[k] && !baseLine_.Visible())) {
        // nothing of this point shows: the next line starts from it
        prevX_ = planned_[k].at[0];
        prevY_ = planned_[k].at[1];
        prevZ_ = planned_[k].at[2];
        first_ = false;
        return;
    }
    CalcPointDepths(Index);
    const int x = PointPixelX(Index), y = PointPixelY(Index);
    // A point drawn at a size of its own (a bubble's) leaves the pointer's stored sizes alone.
    const int horizSize = pointer_->HorizSize(), vertSize = pointer_->VertSize();
    TOnExit keepSizes([&] {
        pointer_->StoreHorizSize(horizSize);
        pointer_->StoreVertSize(vertSize);
    });
    PreparePointer(Index);
    DrawFigures(Index, color, x, y, !(again && markerDrawnAgain_[k]), !first_ && !(again && lineDrawnAgain_[k]), prevX_,
                prevY_, prevZ_);
    prevX_ = x;
    prevY_ = y;
    prevZ_ = MiddleZ;
    first_ = false;
}

void TPoint3DSeries::DrawFigures(int Index, TColor Color, int X, int Y, bool Marker, bool Line, int FromX, int FromY,
                                 int FromZ)
{
    TCustomAxisPanel *chart = ParentChart();
    TCanvas3D &c = chart->Canvas();
    if (pointer_->Visible() && Marker) {
        pointer_->PrepareCanvas(c, Color);
        pointer_->DrawShape(c, chart->View3D(), X, Y, pointer_->HorizSize(), pointer_->VertSize(), Color,
                            StyleOf(Index));
    }
    if (baseLine_.Visible() && GetVertAxis()) {
        const int floor = GetVertAxis()->IEndPos();
        const int from = Y + pointer_->VertSize();
        if (from < floor) {
            c.AssignPen(baseLine_);
            c.LineAtZ(X, from, X, floor, CalcZPos(Index));
        }
    }
    if (Line && Pen.Visible()) {
        c.AssignPen(Pen);
        c.SetBackgroundMode(cbmTransparent);
        c.MoveTo3D(FromX, FromY, FromZ);
        c.LineTo3D(X, Y, MiddleZ);
    }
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
