// Polar grid series: cells between two tracks across one sector, coloured by value
// through the palette of a palette series of its own.
#include "chart/series/TeePolarGrid.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeePolarEdit.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeConst.h"
#include "chart/engine/TeeProcs.h"

#include <cmath>
#include <numbers>

// The values are copied one by one into this object's own palette series, so the source and the
// target keep separate series. The writes go straight to series_ and do not pass through the Read
// step of this class's setters. A null source, or one of another type, fails the cast and is left
// to TPersistent::Assign.
void TGridColorPalette::Assign(TPersistent *Source)
{
    if (auto *p = dynamic_cast<TGridColorPalette *>(Source)) {
        series_->SetStartColor(p->StartColor());
        series_->SetMidColor(p->MidColor());
        series_->SetEndColor(p->EndColor());
        series_->SetLegendEvery(p->LegendEvery());
        series_->SetPaletteMin(p->PaletteMin());
        series_->SetPaletteStep(p->PaletteStep());
        series_->SetPaletteSteps(p->PaletteSteps());
        series_->SetPaletteStyle(p->PaletteStyle());
        series_->SetUseColorRange(p->UseColorRange());
        series_->SetUsePalette(p->UsePalette());
        series_->SetUsePaletteMin(p->UsePaletteMin());
        return;
    }
    TPersistent::Assign(Source);
}

// The palette series needs a chart of its own (a rainbow is only built on a chart), but not
// the grid's: there it would be one more series to draw and list. A change to the palette
// repaints the grid's chart instead.
class TSpecialChart : public TCustomChart {
public:
    // Built without an owner: the grid's unique_ptr alone decides when this chart goes.
    explicit TSpecialChart(TPolarGridSeries *Grid) : TCustomChart(nullptr), grid_(Grid) {}
    void Invalidate() override
    {
        // Does nothing while the grid is on no chart, or once Forget has cleared the pointer.
        if (grid_ && grid_->ParentChart())
            grid_->ParentChart()->Invalidate();
    }
    // The grid going away may be its own chart going away: nothing is repainted then.
    void Forget() { grid_ = nullptr; }

private:
    TPolarGridSeries *grid_;
};

// The special chart must exist before the palette series is put on it, and the palette series
// before the palette object that wraps it. The object also gets the grid itself, whose loading
// state its count checks ask for.
TPolarGridSeries::TPolarGridSeries(TComponent *AOwner) : TCustomPolarSeries(AOwner)
{
    XValues()->SetName("Sectors");
    XValues()->SetOrder(TeEngine::loNone);
    YValues()->SetName("Tracks");
    cellValues_ = new TChartValueList(this, "Values");
    specialChart_ = std::make_unique<TSpecialChart>(this);
    paletteSeries_ = std::make_unique<TPaletteSeries>(nullptr);
    paletteSeries_->SetParentChart(specialChart_.get());
    palette_ = std::make_unique<TGridColorPalette>(paletteSeries_.get(), this);
    SetRotationAngle(90);
    Pen.SetColor(clBlack);
    Brush.SetStyle(Graphics::bsSolid);
    // RecordDefaults comes after the settings above, so that a solid brush and a black pen count
    // as this series' defaults. The hidden pointer below follows the same order.
    Brush.RecordDefaults();
    Pen.RecordDefaults();
    pointer_->SetVisible(false);
    pointer_->RecordDefaults();
    closeCircle_ = false;
}

TPolarGridSeries::~TPolarGridSeries()
{
    // The members are destroyed after this body, the palette series before its chart. A repaint
    // raised while they go must not reach a grid that is half destroyed.
    specialChart_->Forget();
}

int TPolarGridSeries::AddCell(double Sector, double Track, double Value)
{
    // AddPointXY takes only the two coordinates, so the cell value has to wait in TempValue before
    // the call. Setting it afterwards would leave the new point without its own value.
    cellValues_->TempValue = Value;
    return AddPointXY(Sector, Track);
}

// Turns a sector number, which may be fractional, into degrees. With 10 sectors the step is 36, so
// sector 2 lies at 72, or at 360 - 72 = 288 when clockwise. The result is not brought into 0..360:
// sector -0.5 gives -18, or 378 clockwise.
double TPolarGridSeries::SectorAngle(double Sector, double Step) const
{
    const double a = Sector * Step;
    return clockWise_ ? 360 - a : a;
}

// Gives the angle of the cell's first edge, the same one CellPolygon uses for its first corner,
// and not the middle of the cell.
double TPolarGridSeries::PointAngleDegrees(int Index) const
{
    const double s = XValueAt(Index);
    return SectorAngle(centered_ ? s - 0.5 : s, 360.0 / numSectors_);
}

// The corners run around the cell: along the outer edge at track t, then back along the inner edge
// at t - 1, so the outline does not cross itself. With 10 centred sectors, sector 2 spans 54 to 90
// degrees; uncentred it spans 72 to 108.
std::array<TPoint, 4> TPolarGridSeries::CellPolygon(int Index) const
{
    const double step = 360.0 / numSectors_, off = centered_ ? 0.5 : 0;
    const double s = XValueAt(Index), t = YValueAt(Index);
    std::array<TPoint, 4> p;
    p[0] = PolarPosition(t, SectorAngle(s - off, step));
    p[1] = PolarPosition(t, SectorAngle(s - off + 1, step));
    // There is no track below the first to end on, so the cell closes at the centre and becomes a
    // triangle.
    if (t <= 0)
        p[2] = p[3] = TPoint(xCenter_, yCenter_);
    else {
        p[2] = PolarPosition(t - 1, SectorAngle(s - off + 1, step));
        p[3] = PolarPosition(t - 1, SectorAngle(s - off, step));
    }
    return p;
}

// A colour stored with the point wins over everything else. Otherwise the order is colour each,
// then the palette by cell value, then the series colour. DrawVisiblePoints takes clNone as the
// sign to skip the cell.
TColor TPolarGridSeries::CellColor(int Index) const
{
    TColor c = StoredPointColor(Index);
    // Under tnIgnore a null cell is not left out: it falls through and is coloured like a cell
    // without a colour of its own.
    if (c == clNone && treatNulls_ != Series::tnIgnore)
        return clNone;
    if (c == clDefault || c == clNone) {
        if (ColorEachPoint())
            c = PointColor(Index);
        else if (paletteSeries_->UseColorRange() || paletteSeries_->UsePalette())
            c = paletteSeries_->ColorForValue(cellValues_->Value(Index));
        else
            c = SeriesColor();
    }
    return c;
}

std::string TPolarGridSeries::CircleLabelText(int LabelIndex, double Angle)
{
    (void)Angle;
    // Clockwise labels count back from the number of sectors: with 10 sectors, label 3 reads 7.
    // Label 0 stays 0 and does not become 10.
    return std::to_string(clockWise_ && LabelIndex > 0 ? numSectors_ - LabelIndex : LabelIndex);
}

// Draws the ring as straight lines between sector edges, so it meets the cells' corners. Centred
// grids start half a sector off: with 4 sectors the corners lie at 45, 135, 225, 315 and 405
// degrees, the last one closing the ring.
void TPolarGridSeries::DrawRing(int XRadius, int YRadius, int Z)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart)
        return;
    TCanvas3D &c = chart->Canvas();
    const double a = centered_ ? 0.5 : 0, s = DrawnAngleIncrement() * std::numbers::pi / 180;
    TPoint last = PointOnCircle(a * s, XRadius, YRadius);
    c.MoveTo3D(last.X, last.Y, Z);
    // Sectors narrower than a pixel put several corners on one point: a line to where the
    // pen already stands draws nothing, and thousands of them only fill the picture file.
    for (int k = 0; k <= numSectors_; ++k) {
        const TPoint p = PointOnCircle((k + a) * s, XRadius, YRadius);
        if (p == last)
            continue;
        c.LineTo3D(p.X, p.Y, Z);
        last = p;
    }
}

// The palette series gets just two points, the lowest and the highest cell value, which is enough
// to give it the value range. An empty grid gives 0 for both. This must run before the cells are
// drawn, as CellColor asks the palette series for its colours.
void TPolarGridSeries::BeforeChartDraw()
{
    paletteSeries_->SuspendUpdates();
    paletteSeries_->ClearPoints();
    const double lo = cellValues_->Count() > 0 ? cellValues_->LowestValue() : 0;
    const double hi = cellValues_->Count() > 0 ? cellValues_->HighestValue() : 0;
    paletteSeries_->AddXYZ(0, lo, 0);
    paletteSeries_->AddXYZ(0, hi, 0);
    paletteSeries_->SetSeriesColor(SeriesColor());
    paletteSeries_->ResumeUpdates();
    paletteSeries_->BeforeChartDraw();
    TCustomPolarSeries::BeforeChartDraw();
}

void TPolarGridSeries::DrawVisiblePoints()
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || FirstValueIndex < 0)
        return;
    TCanvas3D &c = chart->Canvas();
    // Pen and brush are assigned again for each cell, since the fill colour differs from cell to
    // cell.
    for (int i = FirstValueIndex; i <= LastValueIndex; ++i) {
        if (!HasPosition(i))
            continue;
        const TColor color = CellColor(i);
        if (color == clNone)
            continue;
        const std::array<TPoint, 4> p = CellPolygon(i);
        c.AssignPen(Pen);
        if (!Pen.Visible())
            c.Pen().SetStyle(Graphics::psClear);
        c.AssignBrushColor(Brush, color);
        // The blend has to begin before the cell is painted and end after it, and its area is
        // taken from the projected corners. It stays null for an opaque series, and then EndBlend
        // is not called.
        TTeeBlend *blend = nullptr;
        if (transparency_ > 0) {
            const TPointArray projected = c.ProjectPointsAtZ(p.data(), 3, MiddleZ);
            blend = c.BeginBlend(TeCanvas::PointsCoverRect(projected.data(), 4), transparency_);
        }
        if (chart->View3D())
            c.PolygonAtZ(p.data(), 3, MiddleZ);
        else
            c.Polygon(p.data(), 3);
        if (blend)
            c.EndBlend(blend);
    }
    // The outer ring comes after the loop so that it lies over the edges of the cells.
    c.AssignPen(*circlePen_);
    if (!circlePen_->Visible())
        c.Pen().SetStyle(Graphics::psClear);
    DrawRing(circleWidth_ / 2, circleHeight_ / 2, StartZ);
}

// Tests the cells in index order and returns the first that contains the point, or -1. Null cells
// cannot be hit, even where tnIgnore has them drawn.
int TPolarGridSeries::PointIndexAt(int X, int Y)
{
    if (Count() == 0 || !ParentChart())
        return -1;
    // CellPolygon gives unprojected corners, so in 3D the mouse position is taken back to that
    // plane first.
    int x = X, y = Y;
    if (ParentChart()->View3D())
        ParentChart()->Canvas().UnprojectPoint(x, y, EndZ);
    for (int i = 0; i < Count(); ++i) {
        if (IsNullPoint(i) || !HasPosition(i))
            continue;
        const std::array<TPoint, 4> p = CellPolygon(i);
        if (TeeProcs::PolygonContainsPoint(p.data(), 3, TPoint(x, y)))
            return i;
    }
    return -1;
}

// The legend lists the entries of the palette series, not the cells; the three legend methods pass
// the index on unchanged.
int TPolarGridSeries::LegendItemCount() const { return paletteSeries_->LegendItemCount(); }

TColor TPolarGridSeries::LegendItemColor(int Index) const { return paletteSeries_->LegendItemColor(Index); }

std::string TPolarGridSeries::LegendItemText(int Index, TLegendTextStyle TextStyle)
{
    return paletteSeries_->LegendItemText(Index, TextStyle);
}

bool TPolarGridSeries::IsValidSourceOf(TChartSeries *Series) const
{
    return Series != this && dynamic_cast<TPolarGridSeries *>(Series) != nullptr;
}

void TPolarGridSeries::CopyFrom(TCustomChartElement *Source)
{
    // What only a grid has is copied here; the base copies the rest for a source of any type. The
    // fields are set directly, without the range check and repaint of their setters.
    if (auto *g = dynamic_cast<TPolarGridSeries *>(Source)) {
        cellValues_->CopyFrom(g->cellValues_);
        centered_ = g->centered_;
        numSectors_ = g->numSectors_;
        numTracks_ = g->numTracks_;
        palette_->Assign(g->palette_.get());
    }
    TCustomPolarSeries::CopyFrom(Source);
}

void TPolarGridSeries::AddSamplePoints(int Count, bool ValuesOnly)
{
    (void)ValuesOnly;
    if (Count <= 0)
        return;
    // Count is used for both directions, so Count = 8 adds 64 cells. The cell at sector 0, track 0
    // gets 0.5 + 1 - 1 = 0.5.
    numSectors_ = numTracks_ = std::clamp(Count, 1, MaxSectors);
    SuspendUpdates();
    const double n = Count;
    for (int i = 0; i < Count; ++i)
        for (int j = 0; j < Count; ++j) {
            const double a = std::cos(i / (0.2 * n)), b = std::cos(j / (0.2 * n));
            AddCell(i, j, a * a * 0.5 + b * b - std::cos(j / (0.5 * n)));
        }
    ResumeUpdates();
}

void TPolarGridSeries::SetupGalleryPreview(bool Enabled)
{
    TCustomPolarSeries::SetupGalleryPreview(Enabled);
    // Whatever points the series holds by now are dropped, so the preview shows just the 8 by 8
    // sample.
    ClearPoints();
    AddSamplePoints(8, false);
}

namespace TeePolarGrid {

// These are references, so Register passes on the addresses of the strings in TeeProTexts and not
// of copies.
std::string &msgPolarGrid = TeeProTexts::Text(196), &msgPage3D = TeeProTexts::Text(129);

void Register()
{
    // The static initialiser runs once, so repeated calls register nothing twice.
    static const bool done = [] {
        Chart::RegisterSeriesClass(TeeClassOf<TPolarGridSeries>(), &msgPolarGrid, &msgPage3D, 1);
        TeePolarEdit::Register();
        return true;
    }();
    (void)done;
}

} // namespace TeePolarGrid
