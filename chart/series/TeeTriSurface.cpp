/*
 * Turns scattered X, Z points into a triangle mesh and draws it as a surface whose heights are the
 * Y values. The mesh starts at the closest pair of points; the others are added by distance from
 * that pair's middle, extending a convex hull, and shared edges are swapped where this gives
 * better-shaped triangles. The series rebuilds the mesh before drawing unless a cached one may be
 * reused, then paints it in mesh order or sorted by depth. The sorted list also serves hit
 * testing, so Triangulate and ClearPoints drop it together with the mesh it was built from.
 */
#include "chart/series/TeeTriSurface.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/engine/TeeProcs.h"
#include "chart/series/TeeTriSurfaceEdit.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <cmath>

namespace TeeTriSurface {

namespace {

// X and Z must stay adjacent and in this order: SwapImproves is given the address of X and reads Z
// as the element after it.
struct TXZ {
    double X = 0, Z = 0;
};

// Twice the signed area of the triangle o, a, b, positive when the corners run counter-clockwise
// with X to the right and Z up. For (0,0), (1,0), (0,1) it is 1; with the last two exchanged it is
// -1.
double Cross(const TXZ &o, const TXZ &a, const TXZ &b) { return (a.X - o.X) * (b.Z - o.Z) - (a.Z - o.Z) * (b.X - o.X); }
// Squared distance: enough for comparing lengths, and it saves the square root.
double Dist2(const TXZ &a, const TXZ &b) { return (a.X - b.X) * (a.X - b.X) + (a.Z - b.Z) * (a.Z - b.Z); }

// Returns the first corner that is neither a nor b. It does not check that a and b belong to the
// triangle, so callers make sure of that with HasEdge.
int ThirdOf(const TTriangle &t, int a, int b)
{
    for (int p : t.P)
        if (p != a && p != b)
            return p;
    return -1;
}

// Direction does not matter: neighbouring triangles run along their shared edge in opposite ways.
bool HasEdge(const TTriangle &t, int a, int b)
{
    auto has = [&](int v) { return t.P[0] == v || t.P[1] == v || t.P[2] == v; };
    return has(a) && has(b);
}

// Builds one mesh per object, since Run moves the result out at the end. The points are held by
// reference and must outlive the builder. Triangles and hull edges refer to points by index, and
// hull edges also name the triangle behind them, so triangles are rewritten in place and not
// erased.
class TBuilder {
public:
    TBuilder(const std::vector<TXZ> &pts, bool refine) : pts_(pts), refine_(refine) {}

    TTriangulation Run(std::vector<int> work)
    {
        RemoveRepeats(work);
        if (work.size() < 3)
            return {};
        // the closest pair seeds the sweep; the first pair wins ties
        std::size_t bi = 0, bj = 1;
        // Repeats are already gone, so this distance is above zero for points of ordinary size,
        // and the collinearity test below can use it as its scale.
        double best = Dist2(pts_[std::size_t(work[0])], pts_[std::size_t(work[1])]);
        for (std::size_t i = 0; i < work.size(); ++i)
            for (std::size_t j = i + 1; j < work.size(); ++j) {
                const double d = Dist2(pts_[std::size_t(work[i])], pts_[std::size_t(work[j])]);
                if (d < best) {
                    best = d;
                    bi = i;
                    bj = j;
                }
            }
        int q = work[bi], r = work[bj];
        const TXZ mid{(P(q).X + P(r).X) / 2, (P(q).Z + P(r).Z) / 2};
        std::vector<int> sweep;
        std::vector<double> dist;
        for (std::size_t i = 0; i < work.size(); ++i)
            if (i != bi && i != bj) {
                sweep.push_back(work[i]);
                dist.push_back(Dist2(P(work[i]), mid));
            }
        // A selection sort, nearest to the seed's middle first. The two lists are swapped together
        // so that dist[k] remains the distance of sweep[k].
        for (std::size_t k = 0; k < sweep.size(); ++k) {
            std::size_t m = k;
            for (std::size_t j = k + 1; j < sweep.size(); ++j)
                if (dist[j] < dist[m])
                    m = j;
            std::swap(sweep[k], sweep[m]);
            std::swap(dist[k], dist[m]);
        }
        // the first point off the seed line closes the first triangle; with none, every
        // point is on one line and there is nothing to fill
        std::size_t third = sweep.size();
        // The cross product is the seed length times the point's height above the seed line, and
        // best is the seed length squared, so the height must exceed a millionth of the seed
        // length. With a seed 2 long, best is 4 and the height must be over 0.000002.
        for (std::size_t k = 0; k < sweep.size(); ++k)
            if (std::abs(Cross(P(q), P(r), P(sweep[k]))) > 1e-6 * best) {
                third = k;
                break;
            }
        if (third == sweep.size())
            return {};
        // Brings the chosen point to the front and keeps the order of the rest. Points passed over
        // as too close to the seed line follow it and are inserted like the others.
        std::rotate(sweep.begin(), sweep.begin() + std::ptrdiff_t(third), sweep.begin() + std::ptrdiff_t(third) + 1);
        const int s = sweep[0];
        // The first triangle must run counter-clockwise, because Sees takes the right-hand side of
        // a hull edge as the outside.
        if (Cross(P(q), P(r), P(s)) < 0)
            std::swap(q, r);
        out_.Triangles.push_back({{q, r, s}});
        // The hull is a closed ring in which each edge starts where the one before it ends; Insert
        // depends on that order.
        out_.Hull = {{q, r, 0}, {r, s, 0}, {s, q, 0}};
        for (std::size_t k = 1; k < sweep.size(); ++k)
            Insert(sweep[k]);
        return std::move(out_);
    }

private:
    const TXZ &P(int i) const { return pts_[std::size_t(i)]; }

    // A repeat of an earlier position leaves the working set: the last point takes its
    // place, as the sweep's enumeration expects.
    void RemoveRepeats(std::vector<int> &work) const
    {
        for (std::size_t i = 0; i < work.size(); ++i)
            for (std::size_t j = i + 1; j < work.size();) {
                const TXZ &a = P(work[i]), &b = P(work[j]);
                if (a.X == b.X && a.Z == b.Z) {
                    // j is not advanced, since the point moved in has yet to be compared. With 1,
                    // 2, 3, 4, 0 and point 2 repeating point 1, the set becomes 1, 0, 3, 4.
                    work[j] = work.back();
                    work.pop_back();
                } else
                    ++j;
            }
    }

    // P lies strictly outside an edge (a, b) of the counter-clockwise hull.
    bool Sees(const THullEdge &e, const TXZ &p) const
    {
        const double c = Cross(P(e.A), P(e.B), p);
        // The product of both lengths turns the limit into one on the sine of the angle, so it
        // works alike for large and small coordinates. A point within rounding of the edge's line
        // counts as not outside.
        const double scale = std::sqrt(Dist2(P(e.A), P(e.B)) * Dist2(P(e.A), p));
        return c < -1e-10 * scale;
    }

    void Orient(TTriangle &t) const
    {
        // Exchanging two corners reverses the direction and leaves the triangle itself unchanged.
        if (Cross(P(t.P[0]), P(t.P[1]), P(t.P[2])) < 0)
            std::swap(t.P[0], t.P[1]);
    }

    // Hull edges follow the triangles that now hold them.
    void FixHull(int t1, int t2)
    {
        // Call this after both triangles have been rewritten: an edge not found in t1 is taken to
        // be in t2.
        for (THullEdge &e : out_.Hull)
            if (e.Triangle == t1 || e.Triangle == t2)
                e.Triangle = HasEdge(out_.Triangles[std::size_t(t1)], e.A, e.B) ? t1 : t2;
    }

    void Insert(int p)
    {
        std::vector<THullEdge> &hull = out_.Hull;
        const std::size_t n = hull.size();
        std::vector<char> vis(n);
        bool any = false;
        // The test must run for each edge, without stopping at the first hit, because the full vis
        // list is needed to find the chain.
        for (std::size_t i = 0; i < n; ++i)
            any |= (vis[i] = Sees(hull[i], P(p))) != 0;
        // a point on the hull's outline (or inside it by rounding) would only give flat
        // triangles
        if (!any)
            return;
        // Looks for a visible edge whose predecessor is not visible, which is where the visible
        // chain begins. The ring may wrap: with five edges and 4 and 0 visible, edge 0 is rejected
        // because 4 precedes it, and the chain starts at 4.
        std::size_t first = 0;
        while (!(vis[first] && !vis[(first + n - 1) % n]))
            if (++first == n)
                return; // every edge visible: not a convex hull any more
        // Counts the chain across the wrap. In the case of edges 4 and 0 the count is 2, the
        // rotation starts the list at edge 1, and the order 1, 2, 3, 4, 0 leaves the chain as the
        // last two entries.
        std::size_t count = 0;
        while (count < n && vis[(first + count) % n])
            ++count;
        // the visible chain moves to the end of the list
        std::rotate(hull.begin(), hull.begin() + std::ptrdiff_t((first + count) % n), hull.end());
        // Copied before the resize removes these edges from the hull; they become inner edges once
        // the new triangles cover them.
        std::vector<THullEdge> chain(hull.end() - std::ptrdiff_t(count), hull.end());
        hull.resize(n - count);
        std::vector<int> created;
        for (const THullEdge &e : chain) {
            created.push_back(int(out_.Triangles.size()));
            // The edge is taken backwards because p lies on its right, which makes the new
            // triangle counter-clockwise.
            out_.Triangles.push_back({{e.B, e.A, p}});
        }
        // Two edges through p replace the whole chain. Appended in this order, they join the
        // chain's old ends and keep the ring closed.
        hull.push_back({chain.front().A, p, created.front()});
        hull.push_back({p, chain.back().B, created.back()});
        std::vector<std::pair<int, int>> pending;
        for (std::size_t k = 0; k < chain.size(); ++k) {
            const int e1 = chain[k].A, e2 = chain[k].B, t = chain[k].Triangle, nt = created[k];
            // c is the corner across the old hull edge. Together with p and the edge's ends it
            // forms the quadrilateral whose diagonal may be swapped.
            const int c = ThirdOf(out_.Triangles[std::size_t(t)], e1, e2);
            if (c < 0 || !HasEdge(out_.Triangles[std::size_t(t)], e1, e2))
                continue;
            if (SwapImproves(&P(p).X, &P(c).X, &P(e2).X, &P(e1).X)) {
                // The diagonal from e1 to e2 becomes the one from c to p. The same two indices are
                // reused, so other references to triangles stay valid.
                out_.Triangles[std::size_t(t)] = {{c, e1, p}};
                out_.Triangles[std::size_t(nt)] = {{e2, c, p}};
                Orient(out_.Triangles[std::size_t(t)]);
                Orient(out_.Triangles[std::size_t(nt)]);
                FixHull(t, nt);
                // One old triangle can lie behind several chain edges, so those still to be
                // handled are pointed at the triangle that now contains them.
                for (std::size_t j = k + 1; j < chain.size(); ++j)
                    if (chain[j].Triangle == t || chain[j].Triangle == nt)
                        chain[j].Triangle = HasEdge(out_.Triangles[std::size_t(t)], chain[j].A, chain[j].B) ? t : nt;
                // These two sides of the old triangle now border a changed one, so Refine tests
                // them against their other neighbours.
                pending.emplace_back(e1, c);
                pending.emplace_back(c, e2);
            }
        }
        if (refine_ && !pending.empty())
            Refine(std::move(pending));
    }

    // Repeats the swap test outward from the changed edges. A swap can make its four surrounding
    // edges worth testing again, so they form the next pass; the limit of 100 passes ends the work
    // even if edges remain.
    void Refine(std::vector<std::pair<int, int>> pending)
    {
        std::vector<TTriangle> &tris = out_.Triangles;
        for (int pass = 0; pass < 100 && !pending.empty(); ++pass) {
            std::vector<std::pair<int, int>> next;
            for (const auto &[a, b] : pending) {
                int t1 = -1, t2 = -1;
                // The search runs from the newest triangle back and stops at the second one
                // holding the edge. An edge with a single holder is on the hull and has no
                // diagonal to swap.
                for (int i = int(tris.size()) - 1; i >= 0 && t2 < 0; --i)
                    if (HasEdge(tris[std::size_t(i)], a, b))
                        (t1 < 0 ? t1 : t2) = i;
                if (t2 < 0)
                    continue;
                const int c1 = ThirdOf(tris[std::size_t(t1)], a, b), c2 = ThirdOf(tris[std::size_t(t2)], a, b);
                if (!SwapImproves(&P(c1).X, &P(c2).X, &P(b).X, &P(a).X))
                    continue;
                // c1 and c2, the corners facing the old edge, are now joined, and each triangle
                // keeps one end of that edge.
                tris[std::size_t(t1)] = {{c1, c2, a}};
                tris[std::size_t(t2)] = {{c2, c1, b}};
                Orient(tris[std::size_t(t1)]);
                Orient(tris[std::size_t(t2)]);
                FixHull(t1, t2);
                next.insert(next.end(), {{a, c1}, {c1, b}, {b, c2}, {c2, a}});
            }
            pending = std::move(next);
        }
    }

    const std::vector<TXZ> &pts_;
    bool refine_;
    TTriangulation out_;
};

} // namespace

// Tells whether the diagonal P to Q should replace R to S. Each triangle is scored by the squared
// sine of the smaller angle at its diagonal, and the weaker triangle counts for the pair. For P
// (0,1), Q (0,-1), R (2,0), S (-2,0) the new diagonal scores 16/(5*4) = 0.8 and the old one
// 16/(5*16) = 0.2, so the swap is made.
bool SwapImproves(const double *P, const double *Q, const double *R, const double *S)
{
    const TXZ p{P[0], P[1]}, q{Q[0], Q[1]}, r{R[0], R[1]}, s{S[0], S[1]};
    const double g = Cross(s, p, q);
    const double m = Cross(r, q, p);
    // The signs agree only when R and S lie on opposite sides of the line through P and Q.
    // Otherwise the new triangles would overlap or be flat, however good their score.
    if (g * m <= 0)
        return false;
    const double qp = Dist2(q, p), sr = Dist2(s, r);
    // With both diagonals longer than zero, no third corner can coincide with both ends of one, so
    // the divisors below are above zero too.
    if (qp <= 0 || sr <= 0)
        return false;
    const double fresh = std::min(m * m / (std::max(Dist2(q, r), Dist2(r, p)) * qp),
                                  g * g / (std::max(Dist2(p, s), Dist2(q, s)) * qp));
    const double c = Cross(q, r, s), b = Cross(p, r, s);
    const double old = std::min(c * c / (std::max(Dist2(s, q), Dist2(q, r)) * sr),
                                b * b / (std::max(Dist2(r, p), Dist2(p, s)) * sr));
    // A tie keeps the present diagonal, so an even pair is not swapped back and forth.
    return fresh > old;
}

TTriangulation Triangulate(const std::vector<double> &X, const std::vector<double> &Z, bool Refine)
{
    const std::size_t n = std::min(X.size(), Z.size());
    std::vector<TXZ> pts(n);
    std::vector<int> work;
    // the sweep visits the points 1, 2, ..., n - 1 and then 0
    for (std::size_t k = 1; k <= n; ++k) {
        const std::size_t i = k % n;
        // Points that are not finite keep their slot but stay out of the working set, so the
        // indices in the result still match the caller's lists. With no points the loop does not
        // run and the remainder by n is not taken.
        pts[i] = {X[i], Z[i]};
        if (std::isfinite(X[i]) && std::isfinite(Z[i]))
            work.push_back(int(i));
    }
    return TBuilder(pts, Refine).Run(std::move(work));
}

} // namespace TeeTriSurface

using TeeTriSurface::TTriangle;

// ---- TCustomTriSurfaceSeries

TCustomTriSurfaceSeries::TCustomTriSurfaceSeries(TComponent *AOwner) : TCustom3DPaletteSeries(AOwner)
{
    border_.SetColor(0xFFFFFF);
    RecordDefaults();
}

void TCustomTriSurfaceSeries::Triangulate()
{
    const int n = PointCount();
    std::vector<double> x(std::size_t(std::max(n, 0))), z(x.size());
    for (int i = 0; i < n; ++i) {
        // a point without a real height is a null point and joins no triangle
        const bool real = std::isfinite(yValues_->Value(i));
        // NAN in X is enough to keep the point out of the mesh while the numbering of the others
        // stays the same.
        x[std::size_t(i)] = real ? xValues_->Value(i) : NAN;
        z[std::size_t(i)] = zValues_->Value(i);
    }
    tri_ = TeeTriSurface::Triangulate(x, z, ImprovedTriangles);
    triangulated_ = true;
    // The entries name triangles by their index in the old mesh, so they cannot be kept.
    depthList_.clear();
    haveDepthList_ = false;
}

std::vector<int> TCustomTriSurfaceSeries::PaintOrder() const
{
    std::vector<int> r;
    // The numbers start at 1, as in PointIndexAt. The result is empty until a sorted drawing has
    // built the list.
    for (const TDepthEntry &e : depthList_)
        r.push_back(e.Triangle + 1);
    return r;
}

void TCustomTriSurfaceSeries::ClearPoints()
{
    TCustom3DPaletteSeries::ClearPoints();
    // The mesh holds point indices, which would refer to points that no longer exist.
    tri_ = {};
    triangulated_ = false;
    depthList_.clear();
    haveDepthList_ = false;
}

void TCustomTriSurfaceSeries::BeforeDrawPoints()
{
    TCustom3DPaletteSeries::BeforeDrawPoints();
    if (PointCount() < 3) {
        tri_ = {};
        // With CacheTriangles set, an existing mesh is reused even if point values have changed;
        // call Triangulate to renew it. Falling below three points also ends the reuse.
        triangulated_ = false;
    } else if (!(CacheTriangles && triangulated_))
        Triangulate();
}

TPoint TCustomTriSurfaceSeries::PointAt(int Index) const
{
    return TPoint(XValueToPixel(xValues_->Value(Index)), YValueToPixel(yValues_->Value(Index)));
}

std::array<TPoint, 3> TCustomTriSurfaceSeries::ProjectTriangle(const TTriangle &t)
{
    TCanvas3D &c = ParentChart()->Canvas();
    std::array<TPoint, 3> r;
    for (int k = 0; k < 3; ++k)
        r[std::size_t(k)] = c.ProjectPointAtZ(PointAt(t.P[std::size_t(k)]), CalcZPos(t.P[std::size_t(k)]));
    return r;
}

// Lists the triangles in the order they are to be painted, later ones covering earlier ones, and
// stores their screen corners for painting and hit testing.
void TCustomTriSurfaceSeries::BuildDepthList()
{
    depthList_.clear();
    TCustomAxisPanel *chart = ParentChart();
    // Larger Z is painted first unless the depth axis is inverted or the view is turned past 90
    // and short of 270 degrees. The two conditions cancel out: an inverted axis seen at 180
    // degrees is descending again.
    bool descending = !(chart->DepthAxis() && chart->DepthAxis()->Inverted());
    const int rotation = chart->View3DOptions()->Rotation();
    if (chart->View3D() && !chart->View3DOptions()->Orthogonal() && rotation > 90 && rotation < 270)
        descending = !descending;
    for (int i = 0; i < NumTriangles(); ++i) {
        const TTriangle &t = tri_.Triangles[std::size_t(i)];
        TDepthEntry e;
        e.Triangle = i;
        e.Color = PointColor(t.P[0]);
        e.Screen = ProjectTriangle(t);
        // The largest Z of the three corners stands for the whole triangle. Keys 0.2, 0.9 and 0.5
        // are painted as 0.9, 0.5, 0.2 when descending.
        e.Key = std::max({zValues_->Value(t.P[0]), zValues_->Value(t.P[1]), zValues_->Value(t.P[2])});
        depthList_.push_back(e);
    }
    // entries with equal keys keep their order: each goes after the ones before it
    std::stable_sort(depthList_.begin(), depthList_.end(), [descending](const TDepthEntry &a, const TDepthEntry &b) {
        return descending ? a.Key > b.Key : a.Key < b.Key;
    });
    haveDepthList_ = true;
}

void TCustomTriSurfaceSeries::FillTriangle(const std::array<TPoint, 3> &Screen, const std::function<void()> &Draw)
{
    if (transparency_ <= 0) {
        Draw();
        return;
    }
    TCanvas3D &c = ParentChart()->Canvas();
    // The blend covers just the triangle's bounding rectangle, and Draw has to run between its
    // begin and end.
    TTeeBlend *blend = c.BeginBlend(TeCanvas::PointsBoundingRect(Screen.data(), 2), transparency_);
    Draw();
    c.EndBlend(blend);
}

void TCustomTriSurfaceSeries::DrawVisiblePoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || tri_.Triangles.empty())
        return;
    TCanvas3D &c = chart->Canvas();
    if (Pen.Visible() || Brush.Style() != Graphics::bsClear) {
        if (Pen.Visible())
            c.AssignPen(Pen);
        else
            c.Pen().SetStyle(Graphics::psClear);
        c.AssignBrush(Brush, SeriesColor());
        const bool filled = c.Brush().Style() != Graphics::bsClear;
        const bool true3D = c.DrawsInTrue3D();
        // Sorting is done only for a solid brush on a canvas that does not draw in true 3D. In the
        // other cases the triangles go out in mesh order, and the depth list is emptied so that
        // hit testing projects them anew.
        if (!hideTriangles_ || true3D || Brush.Style() != Graphics::bsSolid) {
            depthList_.clear();
            haveDepthList_ = false;
            for (const TTriangle &t : tri_.Triangles) {
                const TColor color = PointColor(t.P[0]);
                if (color == clNone)
                    continue;
                TTriangle3DPoints pts;
                TTriangle3DColors colors;
                for (std::size_t k = 0; k < 3; ++k) {
                    const TPoint p = PointAt(t.P[k]);
                    pts[k] = {p.X, p.Y, CalcZPos(t.P[k])};
                    // In true 3D each corner brings its own colour; otherwise the first corner's
                    // colour fills the whole triangle.
                    colors[k] = true3D ? PointColor(t.P[k]) : color;
                }
                if (!filled)
                    colors = {c.Brush().Color(), c.Brush().Color(), c.Brush().Color()};
                FillTriangle(ProjectTriangle(t), [&] { c.Triangle3D(pts, colors); });
            }
        } else {
            BuildDepthList();
            // The stock brush is selected once and only its colour changes per triangle.
            TCanvas *dc = fastBrush_ ? c.TargetCanvas() : nullptr;
            if (dc)
                dc->SelectDCBrush(true);
            // Gives the selection back when this block is left, also if drawing throws.
            TOnExit slow([dc] {
                if (dc)
                    dc->SelectDCBrush(false);
            });
            for (const TDepthEntry &e : depthList_) {
                if (e.Color == clNone)
                    continue;
                if (!dc)
                    c.Brush().SetColor(e.Color);
                else {
                    dc->SetDCBrushColor(e.Color);
                    // The selection is checked for each triangle and renewed if it was lost along
                    // the way, since the colour just set counts only while the stock brush is
                    // selected.
                    if (!dc->DCBrushSelected())
                        dc->SelectDCBrush(true);
                }
                FillTriangle(e.Screen, [&] { c.Polygon(e.Screen.data(), 2); });
            }
        }
    }
    // The outline comes after the triangles so that they do not cover it, and it is drawn even
    // when both pen and brush are off.
    if (border_.Visible()) {
        c.AssignPen(border_);
        for (const TeeTriSurface::THullEdge &e : tri_.Hull) {
            const TPoint a = PointAt(e.A), b = PointAt(e.B);
            c.MoveTo3D(a.X, a.Y, CalcZPos(e.A));
            c.LineTo3D(b.X, b.Y, CalcZPos(e.B));
        }
    }
}

void TCustomTriSurfaceSeries::DrawMark(int Index, const std::string &Text, TSeriesMarkPosition &Position)
{
    // The depth has to be set before the callout and the base class use the mark's position.
    Marks.ZPosition = CalcZPos(Index);
    Marks.ApplyCallout(Position);
    TCustom3DPaletteSeries::DrawMark(Index, Text, Position);
}

// Returns the number of the triangle under the pixel, counted from 1, or -1 if there is none. It
// is not the index of a data point.
int TCustomTriSurfaceSeries::PointIndexAt(int X, int Y)
{
    if (!ParentChart())
        return -1;
    const TPoint at(X, Y);
    if (haveDepthList_) {
        // Backwards through the painting order, so where triangles overlap the one painted last,
        // which is the one seen, is found.
        for (auto it = depthList_.rbegin(); it != depthList_.rend(); ++it)
            if (TeeProcs::PolygonContainsPoint(it->Screen.data(), 2, at))
                return it->Triangle + 1;
        return -1;
    }
    // Without a depth list the triangles are projected now, and the first hit in mesh order is
    // returned.
    for (int i = 0; i < NumTriangles(); ++i) {
        const auto s = ProjectTriangle(tri_.Triangles[std::size_t(i)]);
        if (TeeProcs::PolygonContainsPoint(s.data(), 2, at))
            return i + 1;
    }
    return -1;
}

void TCustomTriSurfaceSeries::AddSamplePoints(int Count, bool)
{
    // Three points are the least that can form a triangle.
    Count = std::max(Count, 3);
    for (int i = 0; i < Count; ++i) {
        const double x = RandomBelow(1000) / 1000.0;
        const double z = RandomBelow(1000) / 1000.0;
        const double e = std::exp(z);
        // The height is exp(2z) * cos(x * z): at x = 0 and z = 0.5 it is e, about 2.718.
        AddXYZ(x, e * e * std::cos(x * z), z);
    }
}

void TCustomTriSurfaceSeries::CopyFrom(TCustomChartElement *Source)
{
    // A source of another class has none of these settings and is left to the base class alone.
    if (auto *s = dynamic_cast<TCustomTriSurfaceSeries *>(Source)) {
        border_.Assign(&s->border_);
        ImprovedTriangles = s->ImprovedTriangles;
        hideTriangles_ = s->hideTriangles_;
        transparency_ = s->transparency_;
    }
    TCustom3DPaletteSeries::CopyFrom(Source);
}

void TCustomTriSurfaceSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    TCustom3DPaletteSeries::ListGalleryStyles(Callback);
    // These names follow those of the base class, and ApplyGalleryStyle acts on choices by number,
    // so the two need to be changed together.
    for (const std::string &s :
         {TeeProTexts::Text(78), TeeProTexts::Text(83), TeeProTexts::Text(87)})
        Callback(s);
}

void TCustomTriSurfaceSeries::ApplyGalleryStyle(int Choice)
{
    switch (Choice) {
    case 2: Brush.SetStyle(Graphics::bsClear); break;
    case 3: Pen.SetVisible(false); break;
    case 4: border_.SetVisible(true); break;
    default: TCustom3DPaletteSeries::ApplyGalleryStyle(Choice);
    }
}

void TCustomTriSurfaceSeries::SetupGalleryPreview(bool Enabled)
{
    TCustom3DPaletteSeries::SetupGalleryPreview(Enabled);
    // The preview gets fresh sample points whether it is being enabled or disabled.
    FillSampleValues(DefaultSampleCount());
}

TTriSurfaceSeries::TTriSurfaceSeries(TComponent *AOwner) : TCustomTriSurfaceSeries(AOwner) { RecordDefaults(); }

// ---- registration

namespace TeeTriSurface {

namespace {
// As these are references, the addresses passed on registration are those of the strings that Text
// returned, not of copies.
std::string &msgTriSurface = TeeProTexts::Text(59), &msgPage3D = TeeProTexts::Text(129);
} // namespace

void Register()
{
    static const bool done = [] {
        // The editor is registered before the series class.
        TeeTriSurfaceEdit::Register();
        Chart::RegisterSeriesClass(TeeClassOf<TTriSurfaceSeries>(), &msgTriSurface, &msgPage3D, 1);
        return true;
    }();
    (void)done;
}

} // namespace TeeTriSurface
