/*
 * Draws towers standing on the cells of an X and Z grid, and vectors running from one 3D point to
 * another. For towers, DrawVisiblePoints sets up pen and brush, walks the cells in the order
 * TowerDrawOrder gives and has DrawTower paint each shape; PointIndexAt uses the same TowerBox
 * geometry to find the tower under the mouse. Vectors keep their end points in three extra value
 * lists beside the start points, and ranges, adding and drawing take both ends into account.
 */
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeeSurfa.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProcs.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <climits>
#include <cmath>

// ---- TTowerSeries

TTowerSeries::TTowerSeries(TComponent *AOwner) : TCustom3DGridSeries(AOwner) { RecordDefaults(); }

void TTowerSeries::SetTowerStyle(TeeSurfa::TTowerStyle v)
{
    if (v == towerStyle_)
        return;
    towerStyle_ = v;
    RepaintChart();
}

// Works out a tower's screen box. The percentages are of one grid unit, half to each side: a
// percentWidth_ of 70 gives hw 0.35, so a point at X 3 spans 2.65 to 3.35.
TTowerSeries::TTowerBox TTowerSeries::TowerBox(int Index) const
{
    TTowerBox b;
    const double hw = percentWidth_ * 0.005, hd = percentDepth_ * 0.005;
    const double x = xValues_->Value(Index), z = zValues_->Value(Index);
    int left = XValueToPixel(x - hw), right = XValueToPixel(x + hw);
    // An inverted horizontal axis puts the lower X on the right; the swap keeps Left from
    // exceeding Right.
    if (left > right)
        std::swap(left, right);
    int top = YValueToPixel(yValues_->Value(Index));
    // The foot is the origin, or else the lowest Y, in which case the lowest tower has no height.
    // A value of -5 over an origin of 0 lies below its foot on an upright axis, hence the swap.
    int bottom = YValueToPixel(useOrigin_ ? origin_ : yValues_->LowestValue());
    if (bottom < top)
        std::swap(top, bottom);
    b.R = TRect(left, top, right, bottom);
    TCustomAxisPanel *chart = ParentChart();
    if (chart && chart->DepthAxis()) {
        b.Z0 = chart->DepthAxis()->CalcPixel(z - hd);
        b.Z1 = chart->DepthAxis()->CalcPixel(z + hd);
    }
    return b;
}

// Lists one-based grid cells column by column; later towers paint over earlier ones. Two columns
// by three rows, drawn forward with depth not reversed, give (1,3), (1,2), (1,1), (2,3), (2,2),
// (2,1).
std::vector<std::pair<int, int>> TTowerSeries::TowerDrawOrder() const
{
    const int nx = NumXValues(), nz = NumZValues();
    const bool reversed = DepthReversed(), forward = DrawsForward();
    std::vector<std::pair<int, int>> cells;
    // Negative counts are raised to 0 first, as the cast to size_t would turn them into a huge
    // reservation.
    cells.reserve(std::size_t(std::max(0, nx)) * std::size_t(std::max(0, nz)));
    for (int i = 0; i < nx; ++i) {
        const int x = forward ? i + 1 : nx - i;
        for (int j = 0; j < nz; ++j)
            cells.emplace_back(x, reversed ? j + 1 : nz - j);
    }
    return cells;
}

// Relies on DrawVisiblePoints for a chart that is not null and for the pen and brush; only the
// brush colour is set per tower.
void TTowerSeries::DrawTower(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    TCanvas3D &c = chart->Canvas();
    const TColor color = PointColor(Index);
    if (color == clNone)
        return;
    if (Brush.Style() != Graphics::bsClear)
        c.Brush().SetColor(color);
    const TTowerBox b = TowerBox(Index);
    const TRect &r = b.R;
    const int zm = (b.Z0 + b.Z1) / 2;
    // Stays null for opaque towers and on a true 3D canvas, which is what the EndBlend test at the
    // end relies on.
    TTeeBlend *blend = nullptr;
    if (transparency_ > 0 && !c.DrawsInTrue3D()) {
        TRect bounds;
        if (towerStyle_ == TeeSurfa::tsCover) {
            const TPoint q[4] = {c.ProjectPoint(r.Left, r.Top, b.Z0), c.ProjectPoint(r.Right, r.Top, b.Z0),
                                 c.ProjectPoint(r.Right, r.Top, b.Z1), c.ProjectPoint(r.Left, r.Top, b.Z1)};
            // Starts inside out so that the first corner replaces all four limits.
            bounds = TRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
            for (const TPoint &p : q) {
                bounds.Left = std::min(bounds.Left, p.X);
                bounds.Top = std::min(bounds.Top, p.Y);
                bounds.Right = std::max(bounds.Right, p.X);
                bounds.Bottom = std::max(bounds.Bottom, p.Y);
            }
        } else {
            // The faces at Z0 and Z1 together hold all eight corners, so the union of their bounds
            // covers the whole projected box.
            const TRect a = c.ProjectedRectBounds(r, b.Z0), d = c.ProjectedRectBounds(r, b.Z1);
            bounds = TRect(std::min(a.Left, d.Left), std::min(a.Top, d.Top), std::max(a.Right, d.Right),
                           std::max(a.Bottom, d.Bottom));
        }
        blend = c.BeginBlend(bounds, transparency_);
    }
    switch (towerStyle_) {
    case TeeSurfa::tsCube: c.CubeOfRect(r, b.Z0, b.Z1, dark3D_); break;
    case TeeSurfa::tsRectangle: c.RectangleAtZ(r, zm); break;
    case TeeSurfa::tsCover: c.RectangleAtY(r.Left, r.Top, r.Right, b.Z0, b.Z1); break;
    case TeeSurfa::tsCylinder: c.Cylinder(true, r.Left, r.Top, r.Right, r.Bottom, b.Z0, b.Z1, dark3D_); break;
    case TeeSurfa::tsArrow: {
        // The tower's width also sizes the arrow: sides at 10 and 30 give a middle of 20 and sizes
        // of 10 and 20.
        const int w = r.Right - r.Left, mx = (r.Left + r.Right) / 2;
        c.DrawArrow(true, TPoint(mx, r.Bottom), TPoint(mx, r.Top), w / 2, w, zm);
        break;
    }
    case TeeSurfa::tsCone: c.Cone(true, r.Left, r.Top, r.Right, r.Bottom, b.Z0, b.Z1, dark3D_, 0); break;
    case TeeSurfa::tsPyramid: c.Pyramid(true, r.Left, r.Top, r.Right, r.Bottom, b.Z0, b.Z1, dark3D_); break;
    case TeeSurfa::tsSlantCube: {
        // A slanted cube is a cylinder with four sides. CylinderSides is not this series' own
        // setting, so the guard holds it at 4 for this call only.
        TRestore<int> square(TeCanvas::CylinderSides, 4);
        c.Cylinder(true, r.Left, r.Top, r.Right, r.Bottom, b.Z0, b.Z1, dark3D_);
        break;
    }
    }
    if (blend)
        c.EndBlend(blend);
}

void TTowerSeries::DrawVisiblePoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || PointCount() == 0)
        return;
    TCanvas3D &c = chart->Canvas();
    c.AssignPen(Pen);
    c.AssignBrush(Brush, SeriesColor());
    for (const auto &cell : TowerDrawOrder()) {
        const int i = GridIndex(cell.first, cell.second);
        if (i >= 0)
            DrawTower(i);
    }
}

int TTowerSeries::PointIndexAt(int X, int Y)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || PointCount() == 0)
        return -1;
    // GridIndex below needs a current index; if building it throws a ChartException, the answer is
    // no tower.
    try {
        BuildGridIndex();
    } catch (const ChartException &) {
        return -1;
    }
    const int nx = NumXValues(), nz = NumZValues();
    const bool reversed = DepthReversed(), forward = DrawsForward();
    TCanvas3D &c = chart->Canvas();
    const TPoint p(X, Y);
    // the nearest towers first
    for (int i = 0; i < nx; ++i) {
        const int x = reversed && forward ? i + 1 : nx - i;
        for (int j = 0; j < nz; ++j) {
            // Runs through depth opposite to TowerDrawOrder, so within a column the tower painted
            // last is tried first: 3, 2, 1 for three rows in reversed depth.
            const int z = reversed ? nz - j : j + 1;
            const int index = GridIndex(x, z);
            // Empty cells and towers with a stored colour of clNone are passed over, so a tower
            // behind them can still be found.
            if (index < 0 || StoredPointColor(index) == clNone)
                continue;
            const TTowerBox b = TowerBox(index);
            const TRect &r = b.R;
            const TPoint top[4] = {c.ProjectPoint(r.Left, r.Top, b.Z0), c.ProjectPoint(r.Right, r.Top, b.Z0),
                                   c.ProjectPoint(r.Right, r.Top, b.Z1), c.ProjectPoint(r.Left, r.Top, b.Z1)};
            if (TeeProcs::PolygonContainsPoint(top, 3, p))
                return index;
            if (towerStyle_ == TeeSurfa::tsCover)
                continue;
            // The test uses the box's rectangle at Z0, not the drawn shape, so a point beside a
            // cone's tip but inside that rectangle counts as a hit.
            const TQuadPoints front = c.ProjectRectCorners(r, b.Z0);
            if (TeeProcs::PolygonContainsPoint(front.data(), 3, p))
                return index;
        }
    }
    return -1;
}

void TTowerSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TTowerSeries *>(Source)) {
        dark3D_ = s->dark3D_;
        origin_ = s->origin_;
        percentDepth_ = s->percentDepth_;
        percentWidth_ = s->percentWidth_;
        towerStyle_ = s->towerStyle_;
        transparency_ = s->transparency_;
        useOrigin_ = s->useOrigin_;
    }
    TCustom3DGridSeries::CopyFrom(Source);
}

// The order of these captions is tied to the numbers in ApplyGalleryStyle, whose own choices run
// from 2 to 11: "No Border" is 2, "Marks" 4, "Hollow" 5. Insert or move one only together with its
// case there.
void TTowerSeries::ListGalleryStyles(const std::function<void(const std::string &)> &Callback)
{
    TCustom3DGridSeries::ListGalleryStyles(Callback);
    for (const std::string &s :
         {std::string("No Border"), TeeProTexts::Text(131), std::string("Marks"), std::string("Hollow"),
          TeeProTexts::Text(145), TeeProTexts::Text(132), std::string("Circle"), std::string("Arrow"),
          TeeProTexts::Text(133), TeeProTexts::Text(22)})
        Callback(s);
}

void TTowerSeries::ApplyGalleryStyle(int Choice)
{
    switch (Choice) {
    case 2: Pen.SetVisible(false); break;
    case 3: SetUsePalette(false); break;
    case 4: Marks.SetVisible(true); break;
    case 5: Brush.SetStyle(Graphics::bsClear); break;
    default:
        // Maps by offset into TTowerStyle: 6 is tsRectangle and 11 the fifth value after it, so
        // reordering the enum changes what the gallery picks.
        if (Choice >= 6 && Choice <= 11)
            SetTowerStyle(TeeSurfa::TTowerStyle(TeeSurfa::tsRectangle + (Choice - 6)));
        else
            TCustom3DGridSeries::ApplyGalleryStyle(Choice);
    }
}

void TTowerSeries::SetupGalleryPreview(bool Enabled)
{
    TCustom3DGridSeries::SetupGalleryPreview(Enabled);
    TFlagGuard sampling(SampleMode);
    CreateValues(5, 5);
}

// ---- TVector3DSeries

TVector3DSeries::TVector3DSeries(TComponent *AOwner) : TCustom3DPaletteSeries(AOwner)
{
    endX_ = new TChartValueList(this, "EndX");
    endY_ = new TChartValueList(this, "EndY");
    endZ_ = new TChartValueList(this, "EndZ");
    startArrow_.SetVisible(false);
    // With clDefault, an arrow head takes its point's colour in DrawPoint; any other colour is
    // used as it is.
    startArrow_.SetColor(clDefault);
    startArrow_.RecordDefault("Color");
    endArrow_.SetColor(clDefault);
    endArrow_.RecordDefault("Color");
    RecordDefaults();
}

// AddXYZ has no parameters for the end point, so the end travels in the lists' TempValue, which
// must be set before the call.
int TVector3DSeries::AddVector(double X0, double Y0, double Z0, double X1, double Y1, double Z1,
                               const std::string &Label, TColor Color)
{
    endX_->TempValue = X1;
    endY_->TempValue = Y1;
    endZ_->TempValue = Z1;
    return AddXYZ(X0, Y0, Z0, Label, Color);
}

namespace {
// Ranges span both ends of the vectors: starts up to X 9 and ends up to 12 give a LargestX of 12.
// An empty series answers 0, without asking the lists for their limits.
double Lowest(TChartValueList *a, TChartValueList *b)
{
    return a->Count() == 0 ? 0 : std::min(a->LowestValue(), b->LowestValue());
}
double Highest(TChartValueList *a, TChartValueList *b)
{
    return a->Count() == 0 ? 0 : std::max(a->HighestValue(), b->HighestValue());
}
} // namespace

double TVector3DSeries::LargestX() { return Highest(xValues_, endX_); }
double TVector3DSeries::SmallestX() { return Lowest(xValues_, endX_); }
double TVector3DSeries::LargestY() { return Highest(yValues_, endY_); }
double TVector3DSeries::SmallestY() { return Lowest(yValues_, endY_); }
double TVector3DSeries::LargestZ() { return Highest(zValues_, endZ_); }
double TVector3DSeries::SmallestZ() { return Lowest(zValues_, endZ_); }

void TVector3DSeries::DrawPoint(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || !chart->DepthAxis())
        return;
    TCanvas3D &c = chart->Canvas();
    c.SetBackgroundMode(cbmTransparent);
    const TColor color = PointColor(Index);
    c.AssignPenColor(Pen, color);
    const TIntPoint3D s{PointPixelX(Index), PointPixelY(Index), CalcZPos(Index)};
    const TIntPoint3D e{XValueToPixel(endX_->Value(Index)), YValueToPixel(endY_->Value(Index)),
                        chart->DepthAxis()->CalcPixel(endZ_->Value(Index))};
    c.MoveTo3D(s.X, s.Y, s.Z);
    c.LineTo3D(e.X, e.Y, e.Z);
    if (!startArrow_.Visible() && !endArrow_.Visible())
        return;
    const TPoint ps = c.ProjectPoint3D(s), pe = c.ProjectPoint3D(e);
    const double a = std::atan2(double(pe.X - ps.X), double(ps.Y - pe.Y));
    const double sn = std::sin(a), co = std::cos(a);
    const int w = arrowWidth_, h = arrowHeight_;
    auto head = [&](const TChartPen &pen, const TIntPoint3D &p) {
        c.AssignPenColor(pen, pen.Color() == clDefault ? color : pen.Color());
        c.MoveTo3D(p.X + int(std::lround(-w * co - h * sn)), p.Y + int(std::lround(w * sn - h * co)), p.Z);
        c.LineTo3D(p.X, p.Y, p.Z);
        c.LineTo3D(p.X + int(std::lround(-w * co + h * sn)), p.Y + int(std::lround(w * sn + h * co)), p.Z);
    };
    if (startArrow_.Visible())
        head(startArrow_, s);
    if (endArrow_.Visible())
        head(endArrow_, e);
}

bool TVector3DSeries::IsValidSourceOf(TChartSeries *Series) const
{
    return Series != this && dynamic_cast<TVector3DSeries *>(Series) != nullptr;
}

void TVector3DSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TVector3DSeries *>(Source)) {
        arrowHeight_ = s->arrowHeight_;
        arrowWidth_ = s->arrowWidth_;
        endArrow_.Assign(&s->endArrow_);
        startArrow_.Assign(&s->startArrow_);
    }
    TCustom3DPaletteSeries::CopyFrom(Source);
}

void TVector3DSeries::AddSamplePoints(int Count, bool)
{
    if (Count <= 0)
        return;
    double t = 0;
    // The angle makes four full turns over the samples. With a Count of 32 the step is a quarter
    // of pi, so sample 2 has sine 1 and cosine 0 and runs from (3, 2, 0) to (4, 2, 0).
    const double step = 8 * M_PI / Count;
    for (int a = 0; a < Count; ++a) {
        const double s = std::sin(t), c = std::cos(t);
        AddVector(a + s, a, c, a + 2 * s, a + 0.6 * Count * s * c, (a + 1) * c);
        t += step;
    }
}
