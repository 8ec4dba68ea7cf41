/*
 * Draws thematic maps in which every point of the series is a polygon with an outline of its own.
 * Each shape holds its vertices, pen and brush in a small series that has no chart, while its
 * colour, value and text live in the map's point of the same index, so shapes and points must be
 * added, deleted and swapped together. ScreenPoints turns an outline into pixels, and drawing, hit
 * testing, marks and the visibility test all start from its result. Changes to a shape travel back
 * through MapSeries to repaint the map's chart.
 */
#include "chart/series/TeeMapSeries.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeLimits.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/engine/TeeProcs.h"
#include "chart/series/TeeMapSeriesEdit.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>
#include <numeric>

// ---- TPolygonSeries

TPolygonSeries::TPolygonSeries(TComponent *AOwner) : TChartSeries(AOwner)
{
    // Vertices must stay in the order they were added, because that order is the outline; sorting
    // them by X would join them in the wrong sequence.
    xValues_->SetOrder(TeEngine::loNone);
    SetShowInLegend(false);
}

TPolygonSeries::~TPolygonSeries() { destroying_ = true; }

TMapSeries *TPolygonSeries::MapSeries() const { return Polygon ? Polygon->MapSeries() : nullptr; }

// An outline that belongs to a shape and has no chart passes the colour on to the shape, which
// stores it in the map's point. The base class handles the remaining cases.
void TPolygonSeries::SetSeriesColor(TColor v)
{
    if (!ParentChart() && Polygon) {
        Polygon->SetColor(v);
        return;
    }
    TChartSeries::SetSeriesColor(v);
}

void TPolygonSeries::SetActive(bool v)
{
    TChartSeries::SetActive(v);
    // DrawShape skips a shape whose outline series is inactive, so switching it here has to redraw
    // the map.
    if (TMapSeries *m = MapSeries())
        m->RepaintChart();
}

// The outline has no chart of its own to refresh, so its change notifications are turned into a
// repaint of the map. The repaint is skipped once destruction has begun.
void TPolygonSeries::NotifyDependents(int Event, int Index)
{
    TChartSeries::NotifyDependents(Event, Index);
    if (!destroying_)
        if (TMapSeries *m = MapSeries())
            m->RepaintChart();
}

// ---- TTeePolygon

TTeePolygon::TTeePolygon(TCollection *Collection) : TCollectionItem(Collection)
{
    points_ = std::make_unique<TPolygonSeries>(nullptr);
    // The back pointer is what lets the outline find the map; until it is set, MapSeries returns
    // null and changes to the outline repaint nothing.
    points_->Polygon = this;
    // A new shape starts with the map's current transparency, then the map is topped up with zero
    // points until it has as many as the collection counts. With 3 shapes counted and 1 point
    // present, two points are added; if the points are already there, none is added and the shape
    // takes over the existing one.
    if (TMapSeries *m = MapSeries()) {
        transparency_ = m->Transparency();
        // point i of the map is shape i
        while (m->PointCount() < Collection->Count())
            m->AddXYZ(0, 0, 0, {}, clDefault);
    }
    RecordDefaults();
}

TTeePolygon::~TTeePolygon() = default;

// Gives null when the item sits in no collection or in one that is not a TTeePolygonList, so
// callers test the result before using it.
TMapSeries *TTeePolygon::MapSeries() const
{
    auto *list = dynamic_cast<TTeePolygonList *>(Collection());
    return list ? list->Map() : nullptr;
}

void TTeePolygon::Repaint() const
{
    if (TMapSeries *m = MapSeries())
        m->RepaintChart();
}

int TTeePolygon::AddXY(double X, double Y) { return points_->AddPointXY(X, Y, {}, clDefault); }

void TTeePolygon::SetClosed(bool v)
{
    if (closed_ != v) {
        closed_ = v;
        Repaint();
    }
}

// The range test covers a shape that has no paired point, which reads as clDefault. Z and Text use
// the same test and read as 0 and an empty string.
TColor TTeePolygon::Color() const
{
    TMapSeries *m = MapSeries();
    const int i = Index();
    return m && i >= 0 && i < m->PointCount() ? m->StoredPointColor(i) : clDefault;
}

// Does nothing when the colour is unchanged or the shape has no paired point, so the caller gets
// no sign that the value was not stored.
void TTeePolygon::SetColor(TColor v)
{
    TMapSeries *m = MapSeries();
    const int i = Index();
    if (m && i >= 0 && i < m->PointCount() && m->StoredPointColor(i) != v) {
        m->SetPointColor(i, v);
        Repaint();
    }
}

// The shape's own pen and brush are those of its outline series. DrawShape uses them when
// ParentPen or ParentBrush is off, and the map's otherwise.
TChartPen *TTeePolygon::Pen() const { return &points_->Pen; }
TChartBrush *TTeePolygon::Brush() const { return &points_->Brush; }

void TTeePolygon::SetParentPen(bool v)
{
    if (parentPen_ != v) {
        parentPen_ = v;
        Repaint();
    }
}

void TTeePolygon::SetParentBrush(bool v)
{
    if (parentBrush_ != v) {
        parentBrush_ = v;
        Repaint();
    }
}

// Merely calling this creates the gradient, after which HasGradient is true and the property
// counts as stored. Code that just wants to know whether there is one should ask HasGradient.
TTeeGradient *TTeePolygon::Gradient()
{
    if (!gradient_)
        gradient_ = std::make_unique<TTeeGradient>([this](TObject *) { Repaint(); });
    return gradient_.get();
}

void TTeePolygon::SetGradient(TTeeGradient *v)
{
    if (!v)
        gradient_.reset();
    else
        Gradient()->Assign(v);
    Repaint();
}

void TTeePolygon::SetTransparency(int v)
{
    TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency);
    if (transparency_ != v) {
        transparency_ = v;
        Repaint();
    }
}

bool TTeePolygon::Transparent() const
{
    TMapSeries *m = MapSeries();
    // Looks at the brush that drawing would use: the map's while ParentBrush is on, else the
    // shape's own. Without a map the shape's own brush is the fallback.
    const TChartBrush *b = parentBrush_ && m ? &m->Brush : Brush();
    return b->Style() == Graphics::bsClear;
}

void TTeePolygon::SetTransparent(bool v)
{
    // Both true and false detach the shape from the map's brush. Passing false also forces a solid
    // style, so a pattern set earlier on the shape's brush is lost.
    parentBrush_ = false;
    Brush()->SetStyle(v ? Graphics::bsClear : Graphics::bsSolid);
    Repaint();
}

double TTeePolygon::Z() const
{
    TMapSeries *m = MapSeries();
    const int i = Index();
    return m && i >= 0 && i < m->PointCount() ? m->ZValues()->Value(i) : 0;
}

void TTeePolygon::SetZ(double v)
{
    TMapSeries *m = MapSeries();
    const int i = Index();
    if (m && i >= 0 && i < m->PointCount()) {
        m->ZValues()->SetValueAt(i, v);
        Repaint();
    }
}

std::string TTeePolygon::Text() const
{
    TMapSeries *m = MapSeries();
    const int i = Index();
    return m && i >= 0 && i < m->PointCount() ? m->PointLabel(i) : std::string();
}

void TTeePolygon::SetText(const std::string &v)
{
    TMapSeries *m = MapSeries();
    const int i = Index();
    if (m && i >= 0 && i < m->PointCount() && m->PointLabel(i) != v) {
        m->SetPointLabel(i, v);
        Repaint();
    }
}

// A point made by the constructor starts with clDefault, zero and no label, so leaving those
// values out of the file loses nothing. Names not handled here go to the base class.
std::optional<bool> TTeePolygon::PropStored(std::string_view name) const
{
    // the values that live in the map series are stored with the shape only when set
    if (name == "Color")
        return Color() != clDefault;
    if (name == "Z")
        return Z() != 0;
    if (name == "Text")
        return !Text().empty();
    if (name == "Transparency")
        return transparency_ != 0;
    // Tests the pointer itself, because calling Gradient() here would create the very object being
    // asked about.
    if (name == "Gradient")
        return gradient_ != nullptr;
    return TCollectionItem::PropStored(name);
}

void TTeePolygon::DefineProperties(TFiler *Filer)
{
    TCollectionItem::DefineProperties(Filer);
    TMapSeries *m = MapSeries();
    // The outline is saved as one binary block under the shape, provided the map says its data is
    // stored; a shape without a map writes none.
    Filer->DefineBinaryProperty(
        "Data",
        [this](TStream &Stream) {
            // Bad outline data raises a ChartException, which is rethrown as EFilerError so that
            // it reaches the code driving the filer as a reading error.
            try {
                points_->ReadDataStream(Stream.ReadBytes(Stream.Remaining()));
            } catch (const ChartException &e) {
                throw EFilerError(e.what());
            }
        },
        [this](TStream &Stream) { Stream.WriteBytes(points_->WriteDataStream()); }, m && m->DataIsStored());
}

// Copies the shape's own settings, then replaces the outline vertex by vertex. A source of another
// type is left to the base class.
void TTeePolygon::Assign(TPersistent *Source)
{
    auto *s = dynamic_cast<TTeePolygon *>(Source);
    if (!s) {
        TCollectionItem::Assign(Source);
        return;
    }
    closed_ = s->closed_;
    parentPen_ = s->parentPen_;
    parentBrush_ = s->parentBrush_;
    transparency_ = s->transparency_;
    Pen()->Assign(s->Pen());
    Brush()->Assign(s->Brush());
    if (s->gradient_)
        Gradient()->Assign(s->gradient_.get());
    else
        gradient_.reset();
    points_->ClearPoints();
    for (int i = 0; i < s->points_->PointCount(); ++i)
        points_->AddPointXY(s->points_->XValues()->Value(i), s->points_->YValues()->Value(i), {}, clDefault);
    // These three values belong to the map points, so they are read from the source's map and
    // written to the point paired with this shape. They have no effect while this shape has no
    // such point.
    SetColor(s->Color());
    SetZ(s->Z());
    SetText(s->Text());
}

// ---- TTeePolygonList

TTeePolygonList::TTeePolygonList(TMapSeries *Owner)
    : TCollection(Owner, CollectionItemClass<TTeePolygon>()), map_(Owner)
{
}

// Deletes at the same index again and again, since the following shapes move down into the gap. A
// count that runs past the end is cut short: with 5 shapes, Index 3 and Count 4 remove two.
void TTeePolygonList::DeleteRange(int Index, int Count)
{
    for (int k = 0; k < Count && Index < this->Count(); ++k)
        Delete(Index);
}

// ---- TMapSeries

TMapSeries::TMapSeries(TComponent *AOwner) : TCustom3DPaletteSeries(AOwner)
{
    zValues_->SetName("Value");
    shapes_ = std::make_unique<TTeePolygonList>(this);
    shapes_->PropName = "Shapes";
    RecordDefaults();
}

TMapSeries::~TMapSeries()
{
    // the shapes go first, while the series they read from still stands
    ++deleting_;
    shapes_.reset();
}

// Handing the setting to the shapes turns their ParentBrush off, so later changes to the map's
// brush no longer show in them.
void TMapSeries::SetTransparent(bool v)
{
    transparent_ = v;
    for (int i = 0; i < shapes_->Count(); ++i)
        shapes_->Polygon(i)->SetTransparent(v);
    RepaintChart();
}

// Overwrites the transparency of every existing shape, including values set on a single one;
// shapes added later pick up the new value in their constructor.
void TMapSeries::SetTransparency(int v)
{
    transparency_ = TeeLimits::InRange("Transparency", v, 0, TeeLimits::MaxTransparency);
    for (int i = 0; i < shapes_->Count(); ++i)
        shapes_->Polygon(i)->SetTransparency(transparency_);
    RepaintChart();
}

// Finds the largest or smallest X or Y over all outlines. Empty outlines and extremes that are not
// finite are skipped, and the result is 0 if nothing remains.
double TMapSeries::Extreme(bool X, bool Largest) const
{
    bool any = false;
    double r = 0;
    for (int i = 0; i < shapes_->Count(); ++i) {
        TPolygonSeries *p = shapes_->Polygon(i)->Points();
        if (p->PointCount() == 0)
            continue;
        TChartValueList *l = X ? p->XValues() : p->YValues();
        const double v = Largest ? l->HighestValue() : l->LowestValue();
        if (!std::isfinite(v))
            continue;
        // The first usable value replaces the initial 0 instead of being compared with it. Highest
        // values of -7 and -3 therefore give -3, not 0.
        r = !any ? v : (Largest ? std::max(r, v) : std::min(r, v));
        any = true;
    }
    return r;
}

// The map's extent comes from the outlines, because the X and Y of the points added for new shapes
// are just zeros.
double TMapSeries::LargestX() { return Extreme(true, true); }
double TMapSeries::SmallestX() { return Extreme(true, false); }
double TMapSeries::LargestY() { return Extreme(false, true); }
double TMapSeries::SmallestY() { return Extreme(false, false); }

// Keeps at least the width of the map's pen free at the sides, so that the border of a shape at
// the very edge has room.
void TMapSeries::HorizontalMargins(int &Left, int &Right)
{
    TCustom3DPaletteSeries::HorizontalMargins(Left, Right);
    if (Pen.Visible()) {
        Left = std::max(Left, Pen.Width());
        Right = std::max(Right, Pen.Width());
    }
}

void TMapSeries::VerticalMargins(int &Top, int &Bottom)
{
    TCustom3DPaletteSeries::VerticalMargins(Top, Bottom);
    if (Pen.Visible()) {
        Top = std::max(Top, Pen.Width());
        // The bottom gets one pixel more than the top: a pen 3 wide asks for at least 3 above and
        // 4 below.
        Bottom = std::max(Bottom, Pen.Width() + 1);
    }
}

// A flat chart gives depth 0, so callers can pass the result on without testing for 3D themselves.
int TMapSeries::ShapeDepth(int Index) const
{
    TCustomAxisPanel *chart = ParentChart();
    return chart && chart->View3D() ? CalcZPos(Index) : 0;
}

// The result can hold fewer points than the outline, or none at all, so callers must test its size
// and not the outline's PointCount.
std::vector<TPoint> TMapSeries::ScreenPoints(int Index, bool Project) const
{
    std::vector<TPoint> r;
    if (Index < 0 || Index >= shapes_->Count())
        return r;
    TPolygonSeries *p = shapes_->Polygon(Index)->Points();
    TCustomAxisPanel *chart = ParentChart();
    const int z = Project ? ShapeDepth(Index) : 0;
    for (int k = 0; k < p->PointCount(); ++k) {
        const double x = p->XValues()->Value(k), y = p->YValues()->Value(k);
        // an outline point that is not a number is left out of the outline
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        // Unprojected pixels are the normal form, because the canvas calls that take a depth are
        // given it separately. Projected ones serve where no depth is passed, as for the shadow
        // and the blend rectangle.
        TPoint s(XValueToPixel(x), YValueToPixel(y));
        if (Project && chart)
            s = chart->Canvas().ProjectPointAtZ(s, z);
        r.push_back(s);
    }
    return r;
}

// Computes the area-weighted centre from the cross products of neighbouring vertices. For the
// square (0,0), (10,0), (10,10), (0,10) the products are 0, 100, 100, 0, so area6 is 600, sx and
// sy are 3000, and the result is (5,5). Listing the vertices the other way round flips both signs
// and gives the same point.
TPoint TMapSeries::Centroid(const std::vector<TPoint> &P)
{
    const std::size_t n = P.size();
    if (n == 0)
        return {};
    if (n == 1)
        return P[0];
    // Two points enclose no area, so their midpoint is taken directly.
    if (n == 2)
        return TPoint(int(std::lround((P[0].X + P[1].X) / 2.0)), int(std::lround((P[0].Y + P[1].Y) / 2.0)));
    double area6 = 0, sx = 0, sy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo joins the last vertex back to the first, which closes the ring.
        const double x0 = P[i].X, y0 = P[i].Y, x1 = P[(i + 1) % n].X, y1 = P[(i + 1) % n].Y;
        const double c = x0 * y1 - x1 * y0;
        area6 += 3 * c; // 6 times half the sum
        sx += (x0 + x1) * c;
        sy += (y0 + y1) * c;
    }
    // The area is zero when, for instance, all vertices lie on one line; the substitute divisor
    // keeps the division defined.
    const double d = area6 != 0 ? area6 : 6;
    return TPoint(int(std::lround(sx / d)), int(std::lround(sy / d)));
}

int TMapSeries::PointPixelX(int Index) const { return Centroid(ScreenPoints(Index)).X; }
int TMapSeries::PointPixelY(int Index) const { return Centroid(ScreenPoints(Index)).Y; }

namespace {

// The canvas calls here take the index of the last point, not the number of points. P must not be
// empty, which the callers check first.
TRect BoundsOf(const std::vector<TPoint> &P) { return TeCanvas::PointsBoundingRect(P.data(), int(P.size()) - 1); }

} // namespace

// Without clipping every shape counts as visible. Otherwise the outline's bounding box is compared
// with the chart rectangle, and touching an edge is enough; a shape may pass although just its box
// overlaps, which costs a needless draw but loses nothing.
bool TMapSeries::ShapeVisible(int Index) const
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || !chart->ClipPoints())
        return true;
    const std::vector<TPoint> pts = ScreenPoints(Index);
    if (pts.empty())
        return false;
    const TRect b = BoundsOf(pts);
    const TRect &c = chart->ChartRect;
    return b.Left <= c.Right && b.Right >= c.Left && b.Top <= c.Bottom && b.Bottom >= c.Top;
}

// Sets up pen and brush, opens a blend if the shape is translucent, lays down the gradient and
// then draws the dot, polygon or open line on top.
void TMapSeries::DrawShape(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || Index < 0 || Index >= shapes_->Count())
        return;
    TTeePolygon *shape = shapes_->Polygon(Index);
    if (!shape->Points()->Active() || shape->Points()->PointCount() == 0 || !ShapeVisible(Index))
        return;
    const std::vector<TPoint> pts = ScreenPoints(Index);
    if (pts.empty())
        return;
    TCanvas3D &c = chart->Canvas();
    TChartPen &pen = shape->ParentPen() ? Pen : *shape->Pen();
    // The canvas keeps its pen between shapes, so a hidden pen has to be cleared explicitly or the
    // previous shape's border style would be used.
    if (pen.Visible())
        c.AssignPen(pen);
    else
        c.Pen().SetStyle(Graphics::psClear);
    // The gallery's grey preview overrides the point's colour. A colour of clNone leaves the
    // interior unfilled and also rules out the gradient below.
    const TColor color = greyPreview_ ? TColor(0xC0C0C0) : PointColor(Index);
    if (color == clNone)
        c.Brush().SetStyle(Graphics::bsClear);
    else
        c.AssignBrush(shape->ParentBrush() ? Brush : *shape->Brush(), color);
    const bool is3D = chart->View3D();
    const int z = ShapeDepth(Index);
    TTeeBlend *blend = nullptr;
    if (shape->Transparency() > 0) {
        // The blend works on an area of the screen, so in 3D its rectangle has to come from the
        // projected outline.
        const std::vector<TPoint> projected = is3D ? ScreenPoints(Index, true) : pts;
        TRect r = BoundsOf(projected);
        blend = c.BeginBlend(r, shape->Transparency());
    }
    // Ends the blend on every way out, including the early returns for single-point shapes.
    TOnExit blended([&] {
        if (blend)
            c.EndBlend(blend);
    });
    if (shape->HasGradient() && shape->Gradient()->Visible() && pts.size() > 2 && color != clNone) {
        shape->Gradient()->DrawPolygon(c, TPointArray(pts.begin(), pts.end()), is3D, z);
        // The gradient has already filled the interior; with a clear brush the polygon call below
        // adds the border without painting over it.
        c.Brush().SetStyle(Graphics::bsClear);
    }
    // An outline with one usable point is drawn as a dot: a single pixel for size 1, a square for
    // larger sizes.
    if (pts.size() == 1) {
        const TPoint p = pts[0];
        if (pointSize_ < 2) {
            c.SetPixel3D(p.X, p.Y, z, color);
            return;
        }
        if (pointSize_ == 2)
            c.Pen().SetStyle(Graphics::psClear);
        // The square comes out PointSize pixels wide for odd and even sizes alike. Size 4 gives a
        // = 5 and b = 2, so it runs from X-1 to X+3; size 3 gives a = 4 and b = 2, from X-1 to
        // X+2. PointIndexAt repeats this formula, so change both together.
        const int a = pointSize_ + 1, b = a / 2;
        const TRect r(p.X - b + 1, p.Y - b + 1, p.X + b + (a % 2), p.Y + b + (a % 2));
        if (is3D)
            c.RectangleAtZ(r, z);
        else
            c.DrawRect(r);
        return;
    }
    if (shape->Closed())
        c.PolygonAtZ(pts.data(), int(pts.size()) - 1, z);
    else
        c.PolylineAtZ(pts.data(), int(pts.size()) - 1, z);
}

void TMapSeries::DrawPoint(int Index) { DrawShape(Index); }

void TMapSeries::DrawVisiblePoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    c.SetBackgroundMode(cbmTransparent);
    // Drawing needs both a point and a shape at an index, so it stops at the shorter of the two.
    const int n = std::min(PointCount(), shapes_->Count());
    // All shadows are drawn before the first shape, so no shadow lands on top of a neighbour. One
    // with no offset is skipped, as the shape would cover it.
    if (shadow_.Visible() && (shadow_.HorizSize() != 0 || shadow_.VertSize() != 0))
        for (int i = 0; i < n; ++i) {
            TTeePolygon *shape = shapes_->Polygon(i);
            if (!shape->Points()->Active() || shape->Points()->PointCount() < 2 || !ShapeVisible(i))
                continue;
            const std::vector<TPoint> pts = ScreenPoints(i, chart->View3D());
            if (pts.size() > 1)
                shadow_.DrawPolygonShadow(c, pts.data(), int(pts.size()) - 1);
        }
    if (!chart->View3D()) {
        TCustom3DPaletteSeries::DrawVisiblePoints();
        return;
    }
    // in 3D the shapes are drawn from the largest value to the smallest
    std::vector<int> order(std::size_t(std::max(n, 0)));
    std::iota(order.begin(), order.end(), 0);
    // Sorted upwards and then walked backwards. Among equal values the higher index is drawn
    // first: values 5, 2, 5 sort to 1, 0, 2 and are drawn as 2, 0, 1.
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return zValues_->Value(a) < zValues_->Value(b); });
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        DrawShape(*it);
}

// Centres the mark on the middle of the outline's bounding box and shrinks its arrow to nothing,
// unless the position was customised. A box from 10 to 50 and a mark 20 wide give a centre of 30
// and a left edge of 20.
void TMapSeries::DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position)
{
    const std::vector<TPoint> pts = ScreenPoints(Index);
    if (!pts.empty() && !Position.Custom) {
        const TRect b = BoundsOf(pts);
        const int cx = (b.Left + b.Right) / 2, cy = (b.Top + b.Bottom) / 2;
        Position.Left = cx - Position.Width / 2;
        Position.Top = cy - Position.Height / 2;
        Position.ArrowFromX = Position.ArrowToX = cx;
        Position.ArrowFromY = Position.ArrowToY = cy;
    }
    // The depth must be set before the base class draws, so that the mark sits in the same plane
    // as its shape.
    Marks.ZPosition = ShapeDepth(Index);
    TCustom3DPaletteSeries::DrawMark(Index, Text, Position);
}

int TMapSeries::PointIndexAt(int X, int Y)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return -1;
    // Runs from the highest index down, so where shapes overlap the later one is reported.
    for (int i = std::min(PointCount(), shapes_->Count()) - 1; i >= 0; --i) {
        if (!ShapeVisible(i))
            continue;
        const std::vector<TPoint> pts = ScreenPoints(i);
        if (pts.empty())
            continue;
        // The outlines are unprojected, so the mouse position is brought back to each shape's own
        // depth. It starts again from X and Y every time, because depths can differ between
        // shapes.
        int ux = X, uy = Y;
        chart->Canvas().UnprojectPoint(ux, uy, ShapeDepth(i));
        const TPoint at(ux, uy);
        if (pts.size() == 1) {
            const int a = pointSize_ + 1, b = a / 2;
            const TPoint p = pts[0];
            if (TeCanvas::XYInRect(ux, uy, TRect(p.X - b + 1, p.Y - b + 1, p.X + b + (a % 2), p.Y + b + (a % 2))))
                return i;
            continue;
        }
        if (TeeProcs::PolygonContainsPoint(pts.data(), int(pts.size()) - 1, at))
            return i;
    }
    return -1;
}

// Point and shape are removed as a pair; between the two steps the indexes do not match, so
// nothing should read a shape's colour, value or text there.
void TMapSeries::DeletePoint(int Index)
{
    TCustom3DPaletteSeries::DeletePoint(Index);
    if (Index >= 0 && Index < shapes_->Count())
        shapes_->Delete(Index);
}

void TMapSeries::DeletePointRange(int Start, int Count, bool Renumber)
{
    TCustom3DPaletteSeries::DeletePointRange(Start, Count, Renumber);
    shapes_->DeleteRange(Start, Count);
}

void TMapSeries::ClearPoints()
{
    TCustom3DPaletteSeries::ClearPoints();
    // The list does not exist yet while the base class is being constructed. During loading the
    // shapes are kept, so clearing the points does not throw away outlines already read.
    if (shapes_ && !IsLoading())
        shapes_->Clear();
}

void TMapSeries::SwapPoints(int A, int B)
{
    TCustom3DPaletteSeries::SwapPoints(A, B);
    if (A == B || A < 0 || B < 0 || A >= shapes_->Count() || B >= shapes_->Count())
        return;
    // Both pointers are fetched before either shape moves, because the first move can change which
    // shape stands at the other index.
    TTeePolygon *a = shapes_->Polygon(A), *b = shapes_->Polygon(B);
    a->SetIndex(B);
    b->SetIndex(A);
    RepaintChart();
}

namespace {

// Twelve small outlines for the gallery, labelled "A" to "L".
constexpr int SampleVertices[12] = {14, 9, 16, 8, 11, 12, 12, 10, 15, 12, 10, 7};

} // namespace

void TMapSeries::AddSamplePoints(int Count, bool)
{
    for (int k = 0; k < Count; ++k) {
        const int outline = k % 12;
        const bool shifted = PointCount() > 12;
        // The constructor of the new shape makes sure the map has a point for it, which SetText
        // and SetZ below rely on.
        TTeePolygon *shape = shapes_->Add();
        const int n = SampleVertices[outline];
        // a 4 x 3 patchwork of cells, each outline a wobbly ring inside its cell
        double cx = (outline % 4) * 10 + 5, cy = (outline / 4) * 10 + 5;
        if (shifted) {
            cx += RandomBelow(12);
            cy += RandomBelow(12);
        }
        for (int v = 0; v < n; ++v) {
            const double a = 2 * M_PI * v / n;
            // The radius varies between 4 and 5, so the ring stays within its cell of 10 by 10.
            // For outline 0, vertex 1 gives 7 % 3 = 1 and a radius of 4.5.
            const double radius = 4 + ((v * 7 + outline) % 3) * 0.5;
            shape->AddXY(cx + radius * std::cos(a), cy + radius * std::sin(a));
        }
        shape->SetText(std::string(1, char('A' + outline)));
        shape->SetZ(RandomBelow(1000) / 1000.0);
    }
}

void TMapSeries::CopyFrom(TCustomChartElement *Source)
{
    TCustom3DPaletteSeries::CopyFrom(Source);
    if (auto *s = dynamic_cast<TMapSeries *>(Source)) {
        pointSize_ = s->pointSize_;
        shadow_.Assign(&s->shadow_);
        // Set before the loop, since each shape added there takes its transparency from the map.
        transparency_ = s->transparency_;
        transparent_ = s->transparent_;
        for (int i = 0; i < s->PointCount() && i < s->shapes_->Count(); ++i) {
            TTeePolygon *from = s->shapes_->Polygon(i);
            TTeePolygon *to = shapes_->Add();
            for (int k = 0; k < from->Points()->PointCount(); ++k)
                to->AddXY(from->Points()->XValues()->Value(k), from->Points()->YValues()->Value(k));
        }
    }
}

void TMapSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    TCustom3DPaletteSeries::ListGalleryStyles(Callback);
    Callback("Colors");
}

void TMapSeries::ApplyGalleryStyle(int Choice)
{
    if (Choice == 2)
        SetColorEachPoint(true);
    else
        TCustom3DPaletteSeries::ApplyGalleryStyle(Choice);
}

// Replaces whatever the map held with a fresh sample; ClearPoints drops the shapes too, so old
// outlines do not mix with the new ones. A disabled preview is drawn in grey.
void TMapSeries::SetupGalleryPreview(bool Enabled)
{
    TCustom3DPaletteSeries::SetupGalleryPreview(Enabled);
    ClearPoints();
    AddSamplePoints(DefaultSampleCount(), false);
    greyPreview_ = !Enabled;
}

void TMapSeries::SetGalleryView3D(bool Is3D)
{
    // A flat map is read as drawn; only the 3D look takes the palette kinds' rotated view.
    if (Is3D)
        TCustom3DPaletteSeries::SetGalleryView3D(true);
    else if (ParentChart())
        ParentChart()->SetView3D(false);
}

namespace {

// Passes every definition on except the series' own points, which the shapes carry.
class TWithoutOwnPoints : public TFiler {
public:
    explicit TWithoutOwnPoints(TFiler &Inner) : inner_(Inner) {}
    void DefineProperty(const std::string &Name, const TReaderProc &ReadData, const TWriterProc &WriteData,
                        bool HasData) override
    {
        inner_.DefineProperty(Name, ReadData, WriteData, HasData);
    }
    void DefineBinaryProperty(const std::string &Name, const TStreamProc &ReadData, const TStreamProc &WriteData,
                              bool HasData) override
    {
        // The read procedure is still passed on, so a file that does contain the block can be
        // read; reporting no data merely stops it from being written.
        inner_.DefineBinaryProperty(Name, ReadData, WriteData, Name == "Data" ? false : HasData);
    }

private:
    TFiler &inner_;
};

} // namespace

void TMapSeries::DefineProperties(TFiler *Filer)
{
    if (SaveOwnPoints) {
        TCustom3DPaletteSeries::DefineProperties(Filer);
        return;
    }
    // The filter wraps the base class's definitions alone. Each shape defines its own block of the
    // same name through TTeePolygon, and that one is not affected.
    TWithoutOwnPoints filtered(*Filer);
    TCustom3DPaletteSeries::DefineProperties(&filtered);
}

// ---- registration

namespace TeeMapSeries {

namespace {
// A reference, so registration below receives the address of the text table's own entry and not of
// a copy.
std::string &msgMap = TeeProTexts::Text(23);
std::string msgPageExtended = "Extended";
} // namespace

void Register()
{
    // The static's initialiser runs once, so repeated calls to Register do not add the series a
    // second time.
    static const bool done = [] {
        TeeMapSeriesEdit::Register();
        Chart::RegisterSeriesClass(TeeClassOf<TMapSeries>(), &msgMap, &msgPageExtended, 1);
        return true;
    }();
    (void)done;
}

} // namespace TeeMapSeries
