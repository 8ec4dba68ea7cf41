/*
 * Registers the chart tools and implements the cursor tool, which draws lines or a scope over the
 * chart at a pair of axis values. XValue and YValue hold the position; x_ and y_ are pixels worked
 * out from them again at a drawing, so the cursor follows zooming and scrolling. A followed mouse
 * move runs CalcValues, SnapToPoint and CalcPosition in that order, then repaints and raises the
 * events. Until the first drawing that finds both axes, x_ and y_ are -1. drag_ is 0 for no drag,
 * 1 for the horizontal line, 2 for the vertical one and 3 for both.
 */
#include "chart/tools/TeeTools.h"

#include "chart/tools/TeeAntiAlias.h"
#include "chart/tools/TeeBannerTool.h"
#include "chart/tools/TeeDataTableTool.h"
#include "chart/tools/TeeEditPro.h"
#include "chart/tools/TeeDragPoint.h"
#include "chart/tools/TeeExtraLegendTool.h"
#include "chart/tools/TeeFaderTool.h"
#include "chart/tools/TeeFibonacci.h"
#include "chart/tools/TeeFrameTool.h"
#include "chart/tools/TeeGanttTool.h"
#include "chart/tools/TeeLighting.h"
#include "chart/tools/TeeLinkTool.h"
#include "chart/tools/TeeMagnifyTool.h"
#include "chart/tools/TeePageNumTool.h"
#include "chart/tools/TeeTransposeSeries.h"
#include "chart/tools/TeeVideo.h"
#include "chart/tools/TeeVideoPlayer.h"
#include "chart/tools/TeePieTool.h"
#include "chart/tools/TeeSeriesBandTool.h"
#include "chart/tools/TeeSeriesRegion.h"
#include "chart/tools/TeeSeriesStats.h"
#include "chart/tools/TeeSubChart.h"
#include "chart/tools/TeeText3D.h"
#include "chart/tools/TeeToolSeriesEdit.h"
#include "chart/tools/TeeExcelSource.h"
#include "chart/tools/TeeURL.h"

#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeProcs.h"

#include <algorithm>
#include <cmath>

namespace TeeTools {

void Register()
{
    // A function-local static is initialised once, even with several threads calling, so the body
    // runs on the first call and later calls find it done. Should the body throw, the next call
    // runs it again.
    static const bool done = [] {
        Classes::RegisterClass<TTeeShapePosition>();
        Classes::RegisterClass<TTextShape>();
        Classes::RegisterClass<TAnnotationCallout>();
        // The gallery's order.
        Chart::RegisterToolClasses({TeeClassOf<TCursorTool>(), TeeClassOf<TDragMarksTool>(),
                                    TeeClassOf<TAxisArrowTool>(), TeeClassOf<TDrawLineTool>(),
                                    TeeClassOf<TNearestTool>(), TeeClassOf<TColorBandTool>(),
                                    TeeClassOf<TColorLineTool>(), TeeClassOf<TRotateTool>(),
                                    TeeClassOf<TChartImageTool>(), TeeClassOf<TMarksTipTool>(),
                                    TeeClassOf<TAnnotationTool>(), TeeClassOf<TSeriesAnimationTool>(),
                                    TeeClassOf<TGridBandTool>(), TeeClassOf<TAxisScrollTool>(),
                                    TeeClassOf<TRectangleTool>(), TeeClassOf<TClipSeriesTool>(),
                                    TeeClassOf<TFullScreenTool>()});
        TeeAntiAlias::Register();
        TeeDataTableTool::Register();
        TeeEditPro::Register();
        TeeToolSeriesEdit::Register();
        TeeSeriesBandTool::Register();
        TeeSeriesRegion::Register();
        TeeFrameTool::Register();
        TeePieTool::Register();
        TeeGanttTool::Register();
        TeeDragPoint::Register();
        TeePageNumTool::Register();
        TeeTransposeSeries::Register();
        TeeLighting::Register();
        TeeExtraLegendTool::Register();
        TeeSeriesStats::Register();
        TeeFibonacci::Register();
        TeeURL::Register();
        TeeVideo::Register();
        TeeBannerTool::Register();
        TeeLinkTool::Register();
        TeeFaderTool::Register();
        TeeVideoPlayer::Register();
        TeeExcelSource::Register();
        TeeMagnifyTool::Register();
        TeeSubChart::Register();
        TeeText3D::Register();
        return true;
    }();
    (void)done;
}

} // namespace TeeTools

TCursorTool::TCursorTool(TComponent *AOwner) : TTeeCustomToolSeries(AOwner) { RecordDefaults(); }

void TCursorTool::SetSeries(TChartSeries *s)
{
    TTeeCustomToolSeries::SetSeries(s);
    // Point indexes belong to one series, so the last index is dropped; otherwise the same index
    // in the new series would raise no OnSnapChange.
    lastSnap_ = -1;
    if (s && !IsLoading()) {
        SnapToPoint();
        RepaintChart();
    }
}

void TCursorTool::SetScopeStyle(TeeTools::TScopeCursorStyle v)
{
    if (scopeStyle_ != v) {
        scopeStyle_ = v;
        RepaintChart();
    }
}

void TCursorTool::SetStyle(TeeTools::TCursorToolStyle v)
{
    if (style_ != v) {
        style_ = v;
        // The style decides which of the two values snapping may move, so a new style has to snap
        // again.
        SnapToPoint();
        RepaintChart();
    }
}

void TCursorTool::SetParentChart(TCustomAxisPanel *Value)
{
    TTeeCustomToolSeries::SetParentChart(Value);
    RepaintChart();
}

void TCursorTool::CopyFrom(TCustomChartElement *Source)
{
    // Fields are written directly, not through the setters, so they ask for no repaint one by one.
    // The pixel position, drag state and last snapped index stay the target's own.
    if (auto *t = dynamic_cast<TCursorTool *>(Source)) {
        UseChartRect = t->UseChartRect;
        XValue = t->XValue;
        YValue = t->YValue;
        clickTolerance_ = t->clickTolerance_;
        followMouse_ = t->followMouse_;
        horizSize_ = t->horizSize_;
        scopeSize_ = t->scopeSize_;
        scopeStyle_ = t->scopeStyle_;
        snap_ = t->snap_;
        snapStyle_ = t->snapStyle_;
        style_ = t->style_;
        useSeriesZ_ = t->useSeriesZ_;
        vertSize_ = t->vertSize_;
    }
    TTeeCustomToolSeries::CopyFrom(Source);
}

int TCursorTool::Z() const { return (useSeriesZ_ && Series()) ? Series()->StartZ : 0; }

// A missing axis leaves its two sides at their defaults. OnCalcArea has the last word, whichever
// way the area was found, but is not called without a chart.
TRect TCursorTool::Area() const
{
    TRect r;
    if (!chart_)
        return r;
    if (UseChartRect) {
        r = chart_->ChartRect;
    } else {
        TChartAxis *h = EffectiveHorizAxis();
        TChartAxis *v = EffectiveVertAxis();
        if (h) {
            r.Left = h->IStartPos();
            r.Right = h->IEndPos();
        }
        if (v) {
            r.Top = v->IStartPos();
            r.Bottom = v->IEndPos();
        }
    }
    if (OnCalcArea)
        OnCalcArea(const_cast<TCursorTool *>(this), r);
    return r;
}

TRect TCursorTool::LineRect(int px, int py) const
{
    TRect r = Area();
    const int h = TeeTools::SafePixels(horizSize_), v = TeeTools::SafePixels(vertSize_);
    // A size of 0 keeps the line across the whole area; another value is the half length about the
    // point: px 100 and size 20 run from 80 to 120.
    if (h != 0) {
        r.Left = px - h;
        r.Right = px + h;
    }
    if (v != 0) {
        r.Top = py - v;
        r.Bottom = py + v;
    }
    return r;
}

void TCursorTool::CalcValues(int X, int Y)
{
    // With UseSeriesZ the cursor lies at the depth of its series, so the mouse point is brought to
    // that plane before an axis converts it.
    if (useSeriesZ_ && chart_)
        chart_->Canvas().UnprojectPoint(X, Y, Z());
    TChartAxis *h = EffectiveHorizAxis();
    TChartAxis *v = EffectiveVertAxis();
    // Dragging the vertical line (2) leaves YValue alone and dragging the horizontal one (1)
    // leaves XValue alone; 0 and 3 change both.
    if (drag_ != 2 && v)
        YValue = v->PixelToValue(Y);
    if (drag_ != 1 && h)
        XValue = h->PixelToValue(X);
}

int TCursorTool::SnapToPoint()
{
    TChartSeries *s = Series();
    if (!snap_ || !s || s->Count() == 0)
        return -1;
    // The search covers the visible range, clamped to the points there are: a first index of -1
    // becomes 0, and a last index outside the points becomes Count() - 1.
    const int first = std::max(s->FirstValueIndex, 0);
    int last = s->LastValueIndex;
    if (last < 0 || last >= s->Count())
        last = s->Count() - 1;
    TeeTools::TCursorToolStyle measure = style_;
    if (snapStyle_ == TeeTools::ssHorizontal)
        measure = TeeTools::cssHorizontal;
    else if (snapStyle_ == TeeTools::ssVertical)
        measure = TeeTools::cssVertical;
    int best = -1;
    double bestDist = 0;
    for (int i = first; i <= last; ++i) {
        const double dx = XValue - s->XValueAt(i), dy = YValue - s->YValueAt(i);
        const double d = measure == TeeTools::cssHorizontal ? std::abs(dy)
                         : measure == TeeTools::cssVertical ? std::abs(dx)
                                                           : std::sqrt(dx * dx + dy * dy);
        // With XValue 2.4 and points at 1, 2 and 3, the X distances are 1.4, 0.4 and 0.6, so index
        // 1 wins. The strict comparison keeps the first of equal distances.
        if (best == -1 || d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    if (best != -1) {
        // Only the values the style shows are moved: a vertical line snaps XValue and keeps
        // YValue, whatever SnapStyle measured.
        if (style_ != TeeTools::cssHorizontal)
            XValue = s->XValueAt(best);
        if (style_ != TeeTools::cssVertical)
            YValue = s->YValueAt(best);
    }
    return best;
}

void TCursorTool::CalcPosition()
{
    TChartAxis *h = EffectiveHorizAxis();
    TChartAxis *v = EffectiveVertAxis();
    if (!h || !v)
        return;
    // A cursor not placed yet starts at the middle of both axes: pixels 50 to 250 give 150.
    if (x_ == -1 || y_ == -1) {
        x_ = (h->IStartPos() + h->IEndPos()) / 2;
        y_ = (v->IStartPos() + v->IEndPos()) / 2;
        const int saved = drag_;
        // CalcValues skips one value during a one-line drag, but both are needed here, so the drag
        // is hidden from it for the call.
        drag_ = 0;
        CalcValues(x_, y_);
        drag_ = saved;
        const int index = SnapToPoint();
        x_ = h->CalcPixel(XValue);
        y_ = v->CalcPixel(YValue);
        DoChange(index);
    } else {
        x_ = h->CalcPixel(XValue);
        y_ = v->CalcPixel(YValue);
    }
}

void TCursorTool::DoChange(int ValueIndex)
{
    if (OnChange)
        OnChange(this, x_, y_, XValue, YValue, Series(), ValueIndex);
}

void TCursorTool::DrawCursor()
{
    if (!chart_)
        return;
    TCanvas3D &c = chart_->Canvas();
    TColor back = chart_->Color();
    if (back == clDefault)
        back = clBtnFace;
    // The pen colour is chosen so that XOR on the background gives the asked colour: pen 0x0000FF
    // and background 0xFFFFFF make 0xFFFF00, which on white shows as 0x0000FF.
    const TColor color = chart_->Monochrome() ? clSilver : TColor(Graphics::ColorToRGB(Pen.Color()) ^ Graphics::ColorToRGB(back));
    c.AssignPenColor(Pen, color);
    c.Brush().SetStyle(Graphics::bsClear);
    c.Pen().SetMode(Graphics::pmXor);
    const TRect r = LineRect(x_, y_);
    const int z = Z();
    const bool in3D = chart_->View3D();
    const auto hline = [&](int x0, int x1, int y) {
        if (in3D)
            c.HorizontalLine3D(x0, x1, y, z);
        else
            c.HorizontalLine(x0, x1, y);
    };
    const auto vline = [&](int x, int y0, int y1) {
        if (in3D)
            c.VerticalLine3D(x, y0, y1, z);
        else
            c.VerticalLine(x, y0, y1);
    };
    const int S = TeeTools::SafePixels(scopeSize_), H = TeeTools::SafePixels(horizSize_),
              V = TeeTools::SafePixels(vertSize_);
    const auto scope = [&] {
        if (scopeStyle_ == TeeTools::scsCamera) {
            const TRect cam(x_ - H - S, y_ - V - S, x_ + H + S, y_ + V + S);
            if (in3D)
                c.RectangleAtZ(cam, z);
            else
                c.DrawRect(cam);
            hline(x_ - S, x_ + S, y_);
            vline(x_, y_ - S, y_ + S);
            return;
        }
        // The arms leave a gap of S on each side of the centre for the shape: x_ 100, S 4 and H 10
        // give 86 to 96 and 104 to 114. With H at 0 the horizontal arms have no length.
        hline(x_ - H - S, x_ - S, y_);
        hline(x_ + S, x_ + H + S, y_);
        vline(x_, y_ - V - S, y_ - S);
        vline(x_, y_ + S, y_ + V + S);
        const TRect sq(x_ - S, y_ - S, x_ + S, y_ + S);
        switch (scopeStyle_) {
        case TeeTools::scsRectangle:
            if (in3D)
                c.RectangleAtZ(sq, z);
            else
                c.DrawRect(sq);
            break;
        case TeeTools::scsCircle:
            if (in3D)
                c.EllipseRectAtZ(sq, z);
            else
                c.DrawEllipseRect(sq);
            break;
        case TeeTools::scsDiamond: {
            const TPoint p[4] = {TPoint(x_ - S, y_), TPoint(x_, y_ - S), TPoint(x_ + S, y_), TPoint(x_, y_ + S)};
            if (in3D)
                c.PolygonAtZ(p, 3, z);
            else
                c.Polygon(p, 3);
            break;
        }
        default:
            break;
        }
    };
    switch (style_) {
    case TeeTools::cssHorizontal:
        hline(r.Left, r.Right, y_);
        break;
    case TeeTools::cssVertical:
        vline(x_, r.Top, r.Bottom);
        break;
    case TeeTools::cssBoth:
        hline(r.Left, r.Right, y_);
        vline(x_, r.Top, r.Bottom);
        break;
    case TeeTools::cssScope:
        scope();
        hline(r.Left, r.Right, y_);
        vline(x_, r.Top, r.Bottom);
        break;
    case TeeTools::cssScopeOnly:
        scope();
        break;
    }
    // The canvas is shared with the rest of the chart, so the XOR mode must not outlast the
    // cursor.
    c.Pen().SetMode(Graphics::pmCopy);
    c.Invalidate();
}

void TCursorTool::RedrawCursor()
{
    if (chart_)
        DrawCursor();
}

void TCursorTool::ChartNotify(int Stage)
{
    TTeeCustomToolSeries::ChartNotify(Stage);
    if (Stage != 0 || !chart_)
        return;
    CalcPosition();
    DrawCursor();
}

int TCursorTool::HitTest(int X, int Y) const
{
    if (useSeriesZ_ && chart_)
        chart_->Canvas().UnprojectPoint(X, Y, Z());
    if (!TeCanvas::XYInRect(X, Y, LineRect(X, Y)))
        return 0;
    const int T = clickTolerance_;
    const bool nearY = std::abs(Y - y_) <= T, nearX = std::abs(X - x_) <= T;
    // The crossing is tested first, as a point there is near both lines and would otherwise count
    // as the horizontal one.
    if ((style_ == TeeTools::cssBoth || style_ == TeeTools::cssScope || style_ == TeeTools::cssScopeOnly) && nearY &&
        nearX)
        return 3;
    if (style_ != TeeTools::cssVertical && nearY)
        return 1;
    if (style_ != TeeTools::cssHorizontal && nearX)
        return 2;
    return 0;
}

void TCursorTool::ChartMouseNotify(int Kind, int Button, int Shift, int X, int Y)
{
    TTeeCustomToolSeries::ChartMouseNotify(Kind, Button, Shift, X, Y);
    if (!chart_)
        return;
    if (Kind == 0) {
        if (!followMouse_) {
            drag_ = HitTest(X, Y);
            if (drag_ != 0)
                chart_->CancelMouse = true;
        }
    } else if (Kind == 1) {
        // Leaving the area does not end a drag: moves outside it only reach the hover test, and
        // the drag goes on when the mouse returns with drag_ still set.
        if ((drag_ != 0 || followMouse_) && TeCanvas::XYInRect(X, Y, Area())) {
            // The chart is drawn through a buffer: a repaint erases the old lines and
            // draws the new ones in one go.
            CalcValues(X, Y);
            const int index = SnapToPoint();
            // An unplaced cursor is skipped, since CalcPosition would put it in the middle and
            // lose the values just taken from the mouse.
            if (x_ != -1 && y_ != -1)
                CalcPosition();
            RepaintChart();
            DoChange(index);
            // OnChange is raised for each followed move, OnSnapChange only when the snapped index
            // differs from that of the move before.
            if (OnSnapChange && index != lastSnap_)
                OnSnapChange(this, x_, y_, XValue, YValue, Series(), index);
            lastSnap_ = index;
            chart_->CancelMouse = true;
        } else {
            const int hit = HitTest(X, Y);
            if (hit != 0) {
                chart_->SetCursor(hit == 1 ? crVSplit : hit == 2 ? crHSplit : crSizeAll);
                chart_->CancelMouse = true;
            }
        }
    } else if (Kind == 2) {
        drag_ = 0;
    }
}
