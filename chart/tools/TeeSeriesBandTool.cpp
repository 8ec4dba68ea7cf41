/*
 * Keeps hooks on the drawing of one or two series and, from their callbacks, fills a polygon made
 * of the series' visible points. A change of either series goes through Rehook, which moves the
 * hooks; ChartNotify clears the two reached flags, and the callbacks use them to pick the moment
 * for DrawBand. DrawBand builds the outline in chart pixels and leaves clipping, blending and
 * painting to FillArea, which works from its arguments alone, so other tools can call it too.
 */
#include "chart/tools/TeeSeriesBandTool.h"

#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeMargins.h"
#include "chart/editor/TeePenDlg.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <algorithm>
#include <utility>

namespace TeeSeriesBandTool {

void Register()
{
    // The initialiser of a static local runs on the first call only, so later calls register
    // nothing.
    static const bool done = [] {
        Chart::RegisterToolClasses({TeeClassOf<TSeriesBandTool>()});
        TeeToolSeriesEdit::Register();
        Classes::RegisterClass<TButtonGradient>();
        Classes::RegisterClass<TSeriesBandToolEdit>();
        return true;
    }();
    (void)done;
}

void FillArea(TCustomAxisPanel &Chart, const TPointArray &Points, int Z, TChartBrush &Brush, TColor Fill,
              TChartPen &Pen, TTeeGradient &Gradient, int Transparency)
{
    if (Points.size() < 3)
        return;
    TCanvas3D &c = Chart.Canvas();
    const bool in3D = Chart.View3D();
    // The projected points serve only to find the bounds for the blend; the drawing calls below
    // get the original points, together with Z in a 3D view.
    const TPointArray shown = in3D ? c.ProjectPointsAtZ(Points.data(), int(Points.size()) - 1, Z) : Points;
    TRect bounds(shown[0].X, shown[0].Y, shown[0].X, shown[0].Y);
    for (const TPoint &p : shown) {
        bounds.Left = std::min(bounds.Left, p.X);
        bounds.Top = std::min(bounds.Top, p.Y);
        bounds.Right = std::max(bounds.Right, p.X);
        bounds.Bottom = std::max(bounds.Bottom, p.Y);
    }
    c.ClipRectangle(in3D ? c.ProjectRect(Chart.ChartRect, Z) : Chart.ChartRect);
    TTeeBlend *blend = Transparency > 0 ? c.BeginBlend(bounds, Transparency) : nullptr;
    c.AssignBrushColor(Brush, Fill);
    // A gradient is drawn only in a flat or orthogonal view. Once it has filled the polygon the
    // brush is cleared, so that the polygon call below adds just the outline instead of painting
    // over the gradient.
    const bool orthogonal = !in3D || Chart.View3DOptions()->Orthogonal();
    if (Gradient.Visible() && orthogonal) {
        Gradient.DrawPolygon(c, Points, in3D, Z);
        c.Brush().SetStyle(Graphics::bsClear);
    }
    c.AssignPen(Pen);
    if (in3D)
        c.PolygonAtZ(Points.data(), int(Points.size()) - 1, Z);
    else
        c.Polygon(Points);
    // Ended before the clip is removed, the reverse of the order in which the two were begun.
    if (blend)
        c.EndBlend(blend);
    c.RemoveClip();
}

} // namespace TeeSeriesBandTool

// ---------------------------------------------------------------- hook

void TSeriesDrawHook::Attach(TChartSeries *S, Handler Before, Handler After)
{
    // Leaves the former series first, so one hook is never listening to two series; attaching null
    // therefore just detaches.
    Detach();
    if (!S)
        return;
    series_ = S;
    S->BeforeDrawValuesListeners.Add(this, std::move(Before));
    S->AfterDrawValuesListeners.Add(this, std::move(After));
}

// Clears the link at the end, so a second call, such as the one from the destructor after an
// explicit Detach, finds nothing to remove.
void TSeriesDrawHook::Detach()
{
    if (TChartSeries *s = series_.get()) {
        s->BeforeDrawValuesListeners.Remove(this);
        s->AfterDrawValuesListeners.Remove(this);
    }
    series_ = nullptr;
}

// ---------------------------------------------------------------- tool

TSeriesBandTool::TSeriesBandTool(TComponent *AOwner)
    : TTeeCustomToolSeries(AOwner), gradient_(std::make_unique<TTeeGradient>([this](TObject *) { RepaintChart(); }))
{
    Brush.SetColor(clWhite);
    Pen.SetVisible(false);
    Brush.RecordDefaults();
    Pen.RecordDefaults();
    RecordDefaults();
}

TSeriesBandTool::~TSeriesBandTool()
{
    // The handlers capture this tool, so they leave the series' lists before any member they use
    // is destroyed.
    hook2_.Detach();
    hook1_.Detach();
}

// Both series are listened to once each, the second only when it differs from the first.
void TSeriesBandTool::Rehook()
{
    hook2_.Detach();
    hook1_.Detach();
    const auto before = [this](TChartSeries *s) { BeforeValues(s); };
    const auto after = [this](TChartSeries *s) { AfterValues(s); };
    hook1_.Attach(Series(), before, after);
    if (series2_.get() != Series())
        hook2_.Attach(series2_.get(), before, after);
}

void TSeriesBandTool::SetSeries(TChartSeries *s)
{
    if (s == Series())
        return;
    // The base has to take the new series first, because Rehook reads it back through Series().
    TTeeCustomToolSeries::SetSeries(s);
    Rehook();
    RepaintChart();
}

void TSeriesBandTool::SetSeries2(TChartSeries *s)
{
    if (s == series2_.get())
        return;
    series2_ = s;
    Rehook();
    RepaintChart();
}

void TSeriesBandTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TSeriesBandTool *>(Source)) {
        boundValue_ = t->boundValue_;
        drawBehind_ = t->drawBehind_;
        gradient_->Assign(t->gradient_.get());
        transparency_ = t->transparency_;
        // Goes through the setter, unlike the plain fields above, so that the hooks move to the
        // new second series as well.
        SetSeries2(t->series2_.get());
    }
    TTeeCustomToolSeries::CopyFrom(Source);
}

void TSeriesBandTool::ChartNotify(int Stage)
{
    // Without this reset both flags would stay set after the first drawing: with two series, a
    // band behind them would not be drawn again, and one in front would be drawn at the first
    // series instead of the second.
    if (Stage == 1)
        reached1_ = reached2_ = false;
}

void TSeriesBandTool::Reached(TChartSeries *S)
{
    if (S == Series())
        reached1_ = true;
    if (S == series2_.get())
        reached2_ = true;
}

// With two different series the band is drawn at whichever comes first, so it lies behind both:
// the first call finds one flag set and draws, the second finds both set and does not. With a
// single series every call draws.
void TSeriesBandTool::BeforeValues(TChartSeries *S)
{
    if (!drawBehind_)
        return;
    Reached(S);
    if (!(series2_ && reached1_ && reached2_))
        DrawBand();
}

// The counterpart for a band in front: with two different series the first call only sets its
// flag, and the band waits for the second, when both have drawn their values.
void TSeriesBandTool::AfterValues(TChartSeries *S)
{
    if (drawBehind_)
        return;
    Reached(S);
    if (reached1_ && (!series2_ || reached2_))
        DrawBand();
}

namespace {
// The pixels of a series' visible points from first to last, led by the point before
// the first visible one when the series joins its points with lines.
TPointArray VisiblePixels(TChartSeries &S)
{
    TPointArray p;
    if (S.FirstValueIndex < 0)
        return p;
    // For visible indexes 5 to 9 a series that joins its points yields 4 to 9, so the line
    // entering from the left is covered too. Index 0 has no point before it and is where the list
    // then starts.
    const int first = S.DrawBetweenPoints && S.FirstValueIndex > 0 ? S.FirstValueIndex - 1 : S.FirstValueIndex;
    for (int i = first; i <= S.LastValueIndex; ++i)
        p.push_back(S.PointPixelPosition(i));
    return p;
}
} // namespace

void TSeriesBandTool::DrawBand()
{
    TChartSeries *s1 = Series();
    if (!Active() || !chart_ || !s1)
        return;
    TChartSeries *s2 = series2_.get();
    // A band behind is drawn before the later series has started on its values, so both ranges are
    // worked out here, before VisiblePixels reads them.
    s1->CalcVisibleRange();
    if (s2)
        s2->CalcVisibleRange();
    TPointArray points = VisiblePixels(*s1);
    if (points.empty())
        return;
    const TPoint first = points.front(), last = points.back();
    if (s2) {
        const TPointArray back = VisiblePixels(*s2);
        // Appended backwards, so that the outline runs forth along the first series and back along
        // the second without crossing itself: A0 A1 A2, then B2 B1 B0.
        points.insert(points.end(), back.rbegin(), back.rend());
    } else {
        // With a single series the outline is closed by two corners at the bound's height: for
        // points from (10,50) to (30,60) and a bound at pixel 100 they are (30,100) and (10,100).
        // Without a vertical axis the last point's height is used.
        const int y = s1->GetVertAxis() ? s1->GetVertAxis()->CalcYPixel(boundValue_) : last.Y;
        points.push_back(TPoint(last.X, y));
        points.push_back(TPoint(first.X, y));
    }
    const int z = s2 ? std::max(s1->StartZ, s2->StartZ) : s1->StartZ;
    ++DrawCount;
    TeeSeriesBandTool::FillArea(*chart_, points, z, Brush, Brush.Color(), Pen, *gradient_, transparency_);
}

// ---------------------------------------------------------------- editor

TSeriesBandToolEdit::TSeriesBandToolEdit(TComponent *AOwner) : TSeriesToolEditor(AOwner, nullptr)
{
    Load("TeeSeriesBandEdit.vfm");
}

TSeriesBandTool *TSeriesBandToolEdit::Band() const { return dynamic_cast<TSeriesBandTool *>(Tool()); }

void TSeriesBandToolEdit::FillControls()
{
    TSeriesBandTool *t = Band();
    if (!t)
        return;
    TeeToolSeriesEdit::FillSeriesList(*Control<TComboBox>("CBSeries2"), t->ParentChart(), t->Series2());
    Control<TCheckBox>("CBDrawBehind")->SetChecked(t->DrawBehindSeries());
    Control<TButtonPen>("BPen")->LinkPen(&t->Pen);
    Control<TButtonGradient>("BGradient")->LinkGradient(t->Gradient());
    Control<TUpDown>("UDTransparency")->SetPosition(t->Transparency());
}

void TSeriesBandToolEdit::CBSeries2Change(TObject *)
{
    TSeriesBandTool *t = Band();
    if (!t || !showing_)
        return;
    auto *combo = Control<TComboBox>("CBSeries2");
    // Entry 0 stands for no second series and is treated like an empty selection (-1); the later
    // entries carry their series as the item's object.
    const int item = combo->ItemIndex();
    t->SetSeries2(item > 0 ? dynamic_cast<TChartSeries *>(combo->Items().GetObject(item)) : nullptr);
}

void TSeriesBandToolEdit::BBrushClick(TObject *)
{
    // The dialog is given the tool's own brush, so there is nothing to copy back, only the chart
    // to repaint.
    if (TSeriesBandTool *t = Band(); t && TeeBrushDlg::EditBrush(this, &t->Brush))
        t->RepaintChart();
}

void TSeriesBandToolEdit::CBDrawBehindClick(TObject *)
{
    if (TSeriesBandTool *t = Band(); t && showing_)
        t->SetDrawBehindSeries(Control<TCheckBox>("CBDrawBehind")->Checked());
}

void TSeriesBandToolEdit::ETransparencyChange(TObject *)
{
    if (TSeriesBandTool *t = Band(); t && showing_)
        t->SetTransparency(TeeMargins::UpDownValue(*Control<TUpDown>("UDTransparency")));
}
