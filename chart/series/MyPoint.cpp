/*
 * Extends two stock series: one draws lines from a point to both axes before the point itself, the
 * other links a bar to the one drawn before it. The joining relies on state kept between calls:
 * BeforeChartDraw must run ahead of a redraw so that its first bar gets no line, and DrawPoint
 * then keeps the bar's rectangle for the next call. Register makes both series and their editors
 * known, once.
 */
#include "chart/series/MyPoint.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeeBarJoinEditor.h"
#include "chart/series/TeeLinePointEditor.h"

#include <algorithm>

// ---- TMyPointSeries

TMyPointSeries::TMyPointSeries(TComponent *AOwner) : TPointSeries(AOwner)
{
    linesPen_.SetColor(clRed);
    linesPen_.RecordDefaults();
    pointer_->SetDraw3D(false);
    pointer_->SetStyle(Series::psDiamond);
    pointer_->RecordDefaults();
    RecordDefaults();
}

void TMyPointSeries::DrawPoint(int Index)
{
    TCustomAxisPanel *chart = ParentChart();
    if (chart && !IsNullPoint(Index) && GetHorizAxis() && GetVertAxis()) {
        TCanvas3D &c = chart->Canvas();
        c.Brush().SetStyle(Graphics::bsClear);
        c.SetBackgroundMode(cbmTransparent);
        c.AssignPen(linesPen_);
        const int x = PointPixelX(Index), y = PointPixelY(Index);
        // the axes' own positions: a vertical axis on the right drops to the right
        c.LineAtZ(GetVertAxis()->PosAxis, y, x, y, StartZ);
        c.LineAtZ(x, y, x, GetHorizAxis()->PosAxis, StartZ);
    }
    // The pointer is drawn after the lines so that it covers their ends. A null point or a missing
    // axis skips only the lines, not this call.
    TPointSeries::DrawPoint(Index);
}

void TMyPointSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TMyPointSeries *>(Source))
        linesPen_.Assign(&s->linesPen_);
    TPointSeries::CopyFrom(Source);
}

// ---- TBarJoinSeries

TBarJoinSeries::TBarJoinSeries(TComponent *AOwner) : TBarSeries(AOwner) { RecordDefaults(); }

void TBarJoinSeries::BeforeChartDraw()
{
    TBarSeries::BeforeChartDraw();
    first_ = true;
}

void TBarJoinSeries::DrawPoint(int Index)
{
    TBarSeries::DrawPoint(Index);
    TCustomAxisPanel *chart = ParentChart();
    // Returning before previous_ is updated makes the next line span the gap: if point 1 is null,
    // bar 2 is joined to bar 0.
    if (!chart || IsNullPoint(Index))
        return;
    const TRect r = TeCanvas::NormalizeRect(CalcBarBounds(Index));
    if (!first_ && joinPen_.Visible()) {
        TCanvas3D &c = chart->Canvas();
        c.AssignPen(joinPen_);
        c.SetBackgroundMode(cbmTransparent);
        TPoint from, to;
        // The handler changes a local copy, so its choice affects this bar alone; the previous
        // bar's shape is not consulted.
        Series::TBarStyle style = barStyle_;
        if (OnGetBarStyle)
            OnGetBarStyle(this, Index, style);
        const bool pointed = style == Series::bsPyramid || style == Series::bsEllipse ||
                             style == Series::bsArrow || style == Series::bsCone;
        // Drawing backward, the previous bar is taken to lie on the right, so the line runs from
        // this bar's right edge to that bar's left. Drawing forward with bars at 10..30 and
        // 50..70, flat tops are joined from x 30 to 50 and pointed shapes from their middles, 20
        // to 60.
        if (!DrawsForward()) {
            from = TPoint(r.Right, r.Top);
            to = TPoint(previous_.Left, previous_.Top);
        } else if (pointed) {
            from = TPoint((previous_.Left + previous_.Right) / 2, previous_.Top);
            to = TPoint((r.Left + r.Right) / 2, r.Top);
        } else {
            from = TPoint(previous_.Right, previous_.Top);
            to = TPoint(r.Left, r.Top);
        }
        if (chart->View3D())
            c.LineAtZ(from.X, from.Y, to.X, to.Y, MiddleZ);
        else
            c.Line(from.X, from.Y, to.X, to.Y);
    }
    first_ = false;
    previous_ = r;
}

void TBarJoinSeries::SetupGalleryPreview(bool Enabled)
{
    TBarSeries::SetupGalleryPreview(Enabled);
    joinPen_.SetColor(0xFF0000);
    joinPen_.SetWidth(2);
    NumSampleValues = 2;
}

void TBarJoinSeries::CopyFrom(TCustomChartElement *Source)
{
    if (auto *s = dynamic_cast<TBarJoinSeries *>(Source))
        joinPen_.Assign(&s->joinPen_);
    TBarSeries::CopyFrom(Source);
}

namespace MyPoint {

namespace {
std::string &msgLinePoint = TeeProTexts::Text(12), &msgBarJoin = TeeProTexts::Text(20),
            &msgPageOther = TeeProTexts::Text(47);
} // namespace

void Register()
{
    static const bool done = [] {
        Chart::RegisterSeriesClass(TeeClassOf<TMyPointSeries>(), &msgLinePoint, &msgPageOther, 1);
        Chart::RegisterSeriesClass(TeeClassOf<TBarJoinSeries>(), &msgBarJoin, &msgPageOther, 1);
        TeeLinePointEditor::Register();
        TeeBarJoinEditor::Register();
        return true;
    }();
    (void)done;
}

} // namespace MyPoint
