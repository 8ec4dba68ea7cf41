/*
 * Paints a gridded surface as filled bands between palette levels instead of one colour per cell.
 * DrawCell turns a grid cell into a four-corner polygon carrying its values, and Clip, Above and
 * Crossing cut that polygon at each level in turn. DrawSidePanel slices the side walls with the
 * same helpers, using screen height as the value, while TSurfaceSides holds the switch and pen for
 * those walls. DrawFilledBands loads a contour's points and levels into a temporary iso-surface,
 * which must borrow the chart and build its grid index before it draws.
 */
#include "chart/series/TeeSurfa.h"

#include "chart/engine/Chart.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

using TBandVertex = TIsoSurfaceSeries::TBandVertex;
using TBandPolygon = std::vector<TBandVertex>;

// Linear interpolation along an edge: values 10 and 30 cut at 15 give f = 0.25, a quarter of the
// way from a to b. The equal-value branch avoids a division by zero. The result carries v itself,
// not a recomputed value, so a later clip at the same level sees the point as exactly on it.
TBandVertex Crossing(const TBandVertex &a, const TBandVertex &b, double v)
{
    const double f = b.V == a.V ? v - a.V : (v - a.V) / (b.V - a.V);
    return {a.X + (b.X - a.X) * f, a.D + (b.D - a.D) * f, v};
}

// The part of a polygon at or below (Below) or at or above a value, its edges cut
// where the linearly interpolated value crosses it.
TBandPolygon Clip(const TBandPolygon &p, double v, bool Below)
{
    // Walks the edges in order, keeping inside corners and adding a cut wherever an edge changes
    // side, so the winding is preserved. An empty or wholly outside polygon gives an empty result.
    // A corner exactly at v counts as inside for both directions, so adjoining bands share their
    // border.
    TBandPolygon out;
    const std::size_t n = p.size();
    auto inside = [&](const TBandVertex &q) { return Below ? q.V <= v : q.V >= v; };
    for (std::size_t i = 0; i < n; ++i) {
        const TBandVertex &a = p[i], &b = p[(i + 1) % n];
        const bool ia = inside(a), ib = inside(b);
        if (ia)
            out.push_back(a);
        if (ia != ib)
            out.push_back(Crossing(a, b, v));
    }
    return out;
}

// The part of a cell at or above a value. When the value separates two opposite low
// corners from the two high ones (a saddle), the low corners stay joined below it,
// so the part above is two separate pieces around the high corners.
std::vector<TBandPolygon> Above(const TBandPolygon &cell, double v)
{
    if (cell.size() == 4) {
        // Two passes cover both diagonals: low corners 0 and 2, then 1 and 3. Corner values 1, 5,
        // 1, 5 cut at 3 give two triangles, one around each 5. The comparisons are strict, so a
        // corner exactly at v falls through to the plain clip.
        for (int low = 0; low < 2; ++low) {
            const TBandVertex &a = cell[std::size_t(low)], &b = cell[std::size_t(low + 1)],
                              &c = cell[std::size_t(low + 2)], &d = cell[std::size_t((low + 3) % 4)];
            if (a.V < v && c.V < v && b.V > v && d.V > v)
                return {TBandPolygon{Crossing(a, b, v), b, Crossing(b, c, v)},
                        TBandPolygon{Crossing(c, d, v), d, Crossing(d, a, v)}};
        }
    }
    return {Clip(cell, v, false)};
}

} // namespace

// ---- TSurfaceSides

TSurfaceSides::TSurfaceSides(TSurfaceSeries *Owner)
    : series_(Owner), pen_([this](TObject *) { series_->RepaintChart(); })
{
    // The pen is hidden before RecordDefaults runs, so whatever that call captures already has it
    // off.
    pen_.SetVisible(false);
    RecordDefaults();
}

void TSurfaceSides::SetLevels(bool v)
{
    levels_ = v;
    series_->RepaintChart();
}

void TSurfaceSides::Assign(TPersistent *Source)
{
    // Copies the fields directly rather than through SetLevels, which would repaint. A null source
    // or one of another type goes to the base class.
    if (auto *s = dynamic_cast<TSurfaceSides *>(Source)) {
        levels_ = s->levels_;
        pen_.Assign(&s->pen_);
        return;
    }
    TPersistent::Assign(Source);
}

// ---- TIsoSurfaceSeries

TIsoSurfaceSeries::TIsoSurfaceSeries(TComponent *AOwner) : TSurfaceSeries(AOwner)
{
    // These settings differ from the base constructor's result, so RecordDefaults has to run again
    // after them.
    SetUsePalette(true);
    SetUseColorRange(false);
    Pen.SetVisible(false);
    RecordDefaults();
}

bool TIsoSurfaceSeries::HasSides() const
{
    // A visible level pen is enough to make the sides count as present, even when the base class
    // reports none. The cast is there because Pen() is not const; only its visibility is read.
    return TSurfaceSeries::HasSides() || const_cast<TSurfaceSides &>(sides_).Pen()->Visible();
}

void TIsoSurfaceSeries::DrawVisiblePoints()
{
    // The palette must be refreshed before the base class draws, because DrawCell reads its levels
    // and colours from it.
    if (UseColorRange())
        ApplyColorRangeToPalette();
    TSurfaceSeries::DrawVisiblePoints();
}

double TIsoSurfaceSeries::LargestY()
{
    TCustomAxisPanel *chart = ParentChart();
    // In the flat view DrawCell places points vertically by their Z values, so the limits come
    // from Z there. Without a chart the base class answers.
    return chart && !chart->View3D() ? zValues_->HighestValue() : TSurfaceSeries::LargestY();
}

double TIsoSurfaceSeries::SmallestY()
{
    TCustomAxisPanel *chart = ParentChart();
    return chart && !chart->View3D() ? zValues_->LowestValue() : TSurfaceSeries::SmallestY();
}

void TIsoSurfaceSeries::DrawCell(int X, int Z)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || !GetCellPoints(X, Z))
        return;
    TCanvas3D &c = chart->Canvas();
    const bool in3D = chart->View3D();
    TChartAxis *vert = GetVertAxis();
    if (!vert)
        return;
    const TColor own = StoredPointColor(CellPoints[0]);
    // Each corner holds pixels in X and D but the data value in V. D is the depth position in 3D
    // and the vertical pixel in 2D, so the same clipping serves both views.
    TBandPolygon cell(4);
    int lowCorner = 0, highCorner = 0;
    for (int k = 0; k < 4; ++k) {
        const int i = CellPoints[k];
        cell[std::size_t(k)] = {double(XValueToPixel(xValues_->Value(i))),
                                double(in3D ? CalcZPos(i) : vert->CalcYPixel(zValues_->Value(i))),
                                MandatoryValue(i)};
        // The strict test keeps the first corner on a tie. The lowest corner later sets where the
        // level line starts pairing its cuts.
        if (cell[std::size_t(k)].V < cell[std::size_t(lowCorner)].V)
            lowCorner = k;
        if (cell[std::size_t(k)].V > cell[std::size_t(highCorner)].V)
            highCorner = k;
    }
    const double low = cell[std::size_t(lowCorner)].V, high = cell[std::size_t(highCorner)].V;
    const TCustom3DPalette &palette = Palette();
    // Skips levels that lie wholly at or below the cell. This relies on the palette ascending:
    // with levels 10, 20, 30 and corners from 12 to 27, drawing starts at 20 and ends with 30. If
    // no level exceeds the lowest corner, no band is painted.
    std::size_t first = 0;
    while (first < palette.size() && !(palette[first].UpToValue > low))
        ++first;
    // Read now, because the band loop below clears the canvas pen and the answer would be lost.
    const bool penVisible = c.Pen().Style() != Graphics::psClear;
    const int flatY = YValueToPixel(yPosition_);
    // Each band lies flat at the height of its upper level, capped at the cell's highest corner: a
    // band up to 30 in a cell peaking at 27 is drawn at 27. With a fixed position all bands share
    // one height.
    auto screenY = [&](double v) { return useYPosition_ ? flatY : YValueToPixel(std::min(v, high)); };
    // Clipping can leave nothing of a band, so pieces with fewer than three vertices are dropped.
    // The count passed to the canvas is the index of the last vertex, not the number of vertices.
    auto fill = [&](const TBandPolygon &p, int y) {
        if (p.size() < 3)
            return;
        if (in3D) {
            std::vector<TIntPoint3D> q;
            for (const TBandVertex &b : p)
                q.push_back({int(std::lround(b.X)), y, int(std::lround(b.D))});
            c.Polygon3D(q.data(), int(q.size()) - 1);
        } else {
            std::vector<TPoint> q;
            for (const TBandVertex &b : p)
                q.emplace_back(int(std::lround(b.X)), int(std::lround(b.D)));
            c.Polygon(q.data(), int(q.size()) - 1);
        }
    };
    TTeeBlend *blend = nullptr;
    if (Transparency() > 0 && !c.DrawsInTrue3D()) {
        // Starts inside out so that the first corner sets all four edges. The rectangle is in
        // screen pixels, hence the projection in 3D.
        TRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int k = 0; k < 4; ++k) {
            const TBandVertex &b = cell[std::size_t(k)];
            const int y = in3D ? (useYPosition_ ? flatY : YValueToPixel(b.V)) : int(std::lround(b.D));
            const TPoint s = in3D ? c.ProjectPoint(int(std::lround(b.X)), y, int(std::lround(b.D)))
                                  : TPoint(int(std::lround(b.X)), y);
            r.Left = std::min(r.Left, s.X);
            r.Top = std::min(r.Top, s.Y);
            r.Right = std::max(r.Right, s.X);
            r.Bottom = std::max(r.Bottom, s.Y);
        }
        blend = c.BeginBlend(r, Transparency());
    }
    // clDefault means the cell takes its bands from the palette. With clNone nothing is filled,
    // yet the outline further down is still drawn.
    if (own != clDefault) {
        // a colour of its own paints the whole cell
        if (own != clNone) {
            c.Brush().SetStyle(Brush.Style());
            if (!Brush.HasImage())
                SetCellColor(c, own);
            DrawOutline(cell, in3D);
        }
    } else if (first < palette.size()) {
        // Without a cleared pen every band piece would get its own border.
        c.Pen().SetStyle(Graphics::psClear);
        c.Brush().SetStyle(Brush.Style());
        double below = -std::numeric_limits<double>::infinity();
        for (std::size_t k = first; k < palette.size(); ++k) {
            const double v = palette[k].UpToValue;
            const TColor color = palette[k].Color;
            // The first band starts from the whole cell, since nothing lies below it. Later ones
            // start from the part above the previous level, which may be two pieces, and each is
            // then clipped at the current level.
            std::vector<TBandPolygon> pieces =
                std::isinf(below) ? std::vector<TBandPolygon>{cell} : Above(cell, below);
            // A band without colour still goes through the loop, so its level line is drawn and
            // the next band starts at the right level.
            if (color == clNone)
                c.Brush().SetStyle(Graphics::bsClear);
            else {
                c.Brush().SetStyle(Brush.Style());
                if (!Brush.HasImage())
                    SetCellColor(c, color);
            }
            for (const TBandPolygon &piece : pieces)
                fill(Clip(piece, v, true), screenY(v));
            // Once a level reaches the highest corner, no part of the cell remains above it and no
            // line can cross it.
            if (v >= high)
                break;
            if (bandPen_.Visible()) {
                // the level's line through the cell: crossings paired around the cell
                // from its lowest corner, as the band below joined them
                std::vector<TBandVertex> cuts;
                // In a saddle, starting at a low corner makes cuts 0 and 1 enclose one high corner
                // and cuts 2 and 3 the other, matching the triangles from Above. Starting at a
                // high corner would join the wrong pairs. A corner exactly at v counts as high,
                // which keeps the number of cuts even.
                for (int e = 0; e < 4; ++e) {
                    const TBandVertex &a = cell[std::size_t((lowCorner + e) % 4)],
                                      &b = cell[std::size_t((lowCorner + e + 1) % 4)];
                    if ((a.V < v) != (b.V < v))
                        cuts.push_back(Crossing(a, b, v));
                }
                c.AssignPen(bandPen_);
                const int y = screenY(v);
                for (std::size_t j = 0; j + 1 < cuts.size(); j += 2) {
                    const TPoint p0(int(std::lround(cuts[j].X)), int(std::lround(cuts[j].D)));
                    const TPoint p1(int(std::lround(cuts[j + 1].X)), int(std::lround(cuts[j + 1].D)));
                    if (in3D) {
                        c.MoveTo3D(p0.X, y, p0.Y);
                        c.LineTo3D(p1.X, y, p1.Y);
                    } else
                        c.LineBetween(p0, p1);
                }
                // The band pen is still on the canvas here and would outline the next band's fill.
                c.Pen().SetStyle(Graphics::psClear);
            }
            below = v;
        }
    }
    // The blend is closed before the outline, so the cell's pen is drawn outside it.
    if (blend)
        c.EndBlend(blend);
    if (penVisible) {
        // the cell's outline over its bands
        c.AssignPen(Pen);
        c.Brush().SetStyle(Graphics::bsClear);
        DrawOutline(cell, in3D);
        c.Brush().SetStyle(Brush.Style());
    } else
        c.Pen().SetStyle(Graphics::psClear);
}

// Places each corner at its own value, unlike the bands, which lie flat at level heights. The
// polygon is filled with whatever brush the caller has set: DrawCell uses a coloured one for a
// cell's own colour and a clear one for the outline. The parent chart must exist.
void TIsoSurfaceSeries::DrawOutline(const std::vector<TBandVertex> &Cell, bool In3D)
{
    TCanvas3D &c = ParentChart()->Canvas();
    if (In3D) {
        const int flatY = YValueToPixel(yPosition_);
        std::vector<TIntPoint3D> q;
        for (const TBandVertex &b : Cell)
            q.push_back({int(std::lround(b.X)), useYPosition_ ? flatY : YValueToPixel(b.V), int(std::lround(b.D))});
        c.Polygon3D(q.data(), int(q.size()) - 1);
    } else {
        std::vector<TPoint> q;
        for (const TBandVertex &b : Cell)
            q.emplace_back(int(std::lround(b.X)), int(std::lround(b.D)));
        c.Polygon(q.data(), int(q.size()) - 1);
    }
}

void TIsoSurfaceSeries::DrawSidePanel(const TQuadPoints &P, int Z0, int Z1)
{
    TCustomAxisPanel *chart = ParentChart();
    TCanvas3D &c = chart->Canvas();
    if (!sides_.Levels() || SideBrush()->Style() == Graphics::bsClear) {
        TSurfaceSeries::DrawSidePanel(P, Z0, Z1);
        return;
    }
    // the panel cut at the height of every level, each piece in its band's colour;
    // the vertex "value" is the screen Y, which grows downwards
    const TBandPolygon panel{{double(P[0].X), double(Z0), double(P[0].Y)},
                             {double(P[1].X), double(Z0), double(P[1].Y)},
                             {double(P[2].X), double(Z1), double(P[2].Y)},
                             {double(P[3].X), double(Z1), double(P[3].Y)}};
    const bool inverted = GetVertAxis() && GetVertAxis()->Inverted();
    const TCustom3DPalette &palette = Palette();
    const TColor brushColor = c.Brush().Color();
    c.Pen().SetStyle(Graphics::psClear);
    // Bands run from the lowest level up, so on a normal axis they start at the bottom of the
    // screen, where Y is largest. An infinite start keeps the whole panel and never produces a
    // cut.
    double from = inverted ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    auto draw = [&](const TBandPolygon &p) {
        if (p.size() < 3)
            return;
        std::vector<TIntPoint3D> q;
        for (const TBandVertex &b : p)
            q.push_back({int(std::lround(b.X)), int(std::lround(b.V)), int(std::lround(b.D))});
        c.Polygon3D(q.data(), int(q.size()) - 1);
    };
    for (const TTeePaletteEntry &e : palette) {
        const double to = YValueToPixel(e.UpToValue);
        if (e.Color != clNone) {
            c.Brush().SetColor(e.Color);
            // On a normal axis, from = 200 and to = 150 keep the strip between Y 150 and 200. An
            // inverted axis swaps the two tests, as higher values then have larger Y.
            const TBandPolygon piece = inverted ? Clip(Clip(panel, from, false), to, true)
                                                : Clip(Clip(panel, from, true), to, false);
            draw(piece);
        }
        if (sides_.Pen()->Visible()) {
            std::vector<TBandVertex> cuts;
            for (int k = 0; k < 4; ++k) {
                const TBandVertex &a = panel[std::size_t(k)], &b = panel[std::size_t((k + 1) % 4)];
                if ((a.V < to) != (b.V < to))
                    cuts.push_back(Crossing(a, b, to));
            }
            if (cuts.size() >= 2) {
                c.AssignPen(*sides_.Pen());
                c.MoveTo3D(int(std::lround(cuts[0].X)), int(std::lround(to)), int(std::lround(cuts[0].D)));
                c.LineTo3D(int(std::lround(cuts[1].X)), int(std::lround(to)), int(std::lround(cuts[1].D)));
                c.Pen().SetStyle(Graphics::psClear);
            }
        }
        // Moves on even when the band had no colour, so the next one does not spread over its
        // strip.
        from = to;
    }
    // The bands changed the brush colour, so the caller's is put back.
    c.Brush().SetColor(brushColor);
    if (SideLines()->Visible()) {
        c.AssignPen(*SideLines());
        c.Brush().SetStyle(Graphics::bsClear);
        draw(panel);
        c.Brush().SetStyle(SideBrush()->Style());
    }
}

void TIsoSurfaceSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TIsoSurfaceSeries *>(Source)) {
        // Only another iso-surface has these fields; for other sources they stay as they are and
        // the base class copies what it can.
        bandPen_.Assign(&s->bandPen_);
        sides_.Assign(&s->sides_);
        useYPosition_ = s->useYPosition_;
        yPosition_ = s->yPosition_;
    }
    TSurfaceSeries::CopyFrom(Source);
}

void TIsoSurfaceSeries::SetupGalleryPreview(bool Enabled)
{
    TSurfaceSeries::SetupGalleryPreview(Enabled);
    // Set after the base call, so that it cannot override them.
    SetFastBrush(true);
    bandPen_.SetVisible(false);
}

// ---- the filled bands of a contour, drawn by a passing iso-surface

void TContourSeries::DrawFilledBands()
{
    TCustomAxisPanel *chart = ParentChart();
    const int n = levels_->Count();
    // Lives only for this call and has no owner. The contour itself is not changed.
    TIsoSurfaceSeries iso(nullptr);
    iso.CopyFrom(this);
    // Stored colours travel with the points, because DrawCell lets a cell's own colour replace its
    // bands.
    for (int i = 0; i < PointCount(); ++i)
        iso.AddXYZ(xValues_->Value(i), yValues_->Value(i), zValues_->Value(i), {}, StoredPointColor(i));
    iso.SetColorEachPoint(false);
    // Otherwise DrawVisiblePoints would rebuild the palette from the colour range and lose the
    // level entries assigned below.
    iso.SetUseColorRange(false);
    iso.SetPaletteSteps(n);
    iso.SetPaletteStyle(TeeSurfa::psCustom);
    TCustom3DPalette entries;
    // Levels are taken in their existing order, which has to be ascending for DrawCell's band
    // search.
    for (int k = 0; k < n; ++k)
        entries.push_back({levels_->Level(k)->UpToValue(), levels_->Level(k)->EffectiveColor()});
    iso.AssignPaletteEntries(entries);
    iso.SetUsePalette(true);
    // Bands sit at their level heights when the contour's lines do, and otherwise all at the one
    // fixed position.
    iso.SetUseYPosition(!yPositionLevel_);
    iso.SetYPosition(yPosition_);
    iso.Pen.SetVisible(false);
    iso.BandPen()->SetVisible(false);
    iso.SetTransparency(transparency_);
    iso.Brush.Assign(&Brush);
    iso.BorrowChart(chart);
    // Declared after iso, so it is destroyed first and the chart is returned while iso still
    // exists, including on the early return below.
    TOnExit giveBack([&iso] { iso.ReturnChart(); });
    try {
        iso.BuildGridIndex();
    } catch (const ChartException &) {
        // If the grid index cannot be built, the bands are left out; exceptions of other types
        // still reach the caller.
        return;
    }
    iso.DrawVisiblePoints();
}
