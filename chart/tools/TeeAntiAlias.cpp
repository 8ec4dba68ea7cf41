#include "chart/tools/TeeAntiAlias.h"

#include "chart/editor/TeePenDlg.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeAntiAliasHook.h"
#include "chart/engine/TeeProcs.h"
#include "platform/graphics/SmoothPainter.h"
#include "platform/rtl/ScopeGuards.h"

#include <cmath>
#include <cstdlib>

namespace TeeAntiAlias {

namespace {
bool registered = false;
} // namespace

void Register()
{
    if (registered)
        return;
    registered = true;
    Chart::RegisterToolClasses({TeeClassOf<TAntiAliasTool>()});
    TeCanvas::AntiAliasCanvasClassHook = [] { return std::make_unique<TAntiAliasCanvas>(); };
    Controls::RegisterStandardClasses();
    TeePenDlg::RegisterEditorControls();
    Classes::RegisterClass<TAntiAliasEditor>();
}

void Unregister()
{
    if (!registered)
        return;
    registered = false;
    TeCanvas::AntiAliasCanvasClassHook = nullptr;
    Chart::UnregisterToolClasses({TeeClassOf<TAntiAliasTool>()});
}

} // namespace TeeAntiAlias

// ================================================================ canvas

TAntiAliasCanvas::~TAntiAliasCanvas()
{
    if (Tool)
        Tool->CanvasFreed(this);
}

bool TAntiAliasCanvas::Smoothing()
{
    return !Disabled && !MakingMetafile && GetBufferedDisplay() && !inGradient_ && target_;
}

void TAntiAliasCanvas::SetBufferedDisplay(bool v) { TTeeCanvas3D::SetBufferedDisplay(v); }

TRect TAntiAliasCanvas::PrepareWindow(TCanvas *target, TView3DOptions *options, TColor backColor, bool is3D,
                                      const TRect &userRect)
{
    // Smooth edges blend with what is already drawn, which only an off-screen picture holds.
    SetBufferedDisplay(true);
    return TTeeCanvas3D::PrepareWindow(target, options, backColor, is3D, userRect);
}

void TAntiAliasCanvas::GradientFill(const TRect &r, TColor startColor, TColor endColor,
                                    TGradientDirection direction, int balance, int radialX, int radialY)
{
    TRestore<bool> suspended(inGradient_, true);
    TTeeCanvas3D::GradientFill(r, startColor, endColor, direction, balance, radialX, radialY);
}

template <typename Fill>
bool TAntiAliasCanvas::FillThenOutline(Fill &&fill)
{
    const TPenStyle style = Pen().Style();
    if (!Smoothing() || style == Graphics::psClear || Pen().Mode() != Graphics::pmCopy) {
        fill();
        return false;
    }
    Pen().SetStyle(Graphics::psClear);
    {
        TOnExit back([this, style] { Pen().SetStyle(style); });
        fill();
    }
    return true;
}

void TAntiAliasCanvas::LineTo(int x, int y)
{
    const TPoint from = target_->PenPos();
    if (!Smoothing() || Pen().Style() == Graphics::psClear || Pen().Mode() != Graphics::pmCopy || from.X == x ||
        from.Y == y) {
        TTeeCanvas3D::LineTo(x, y);
        return;
    }
    const TPoint p[2] = {from, TPoint(x, y)};
    SmoothPainter::Polyline(*target_, p, 2, false);
    target_->MoveTo(x, y);
}

void TAntiAliasCanvas::Polyline(const TPoint *points, int lastIndex)
{
    if (lastIndex < 1 || !Smoothing() || Pen().Style() == Graphics::psClear || Pen().Mode() != Graphics::pmCopy) {
        TTeeCanvas3D::Polyline(points, lastIndex);
        return;
    }
    SmoothPainter::Polyline(*target_, points, lastIndex + 1, false);
    target_->MoveTo(points[lastIndex].X, points[lastIndex].Y);
}

void TAntiAliasCanvas::Polygon(const TPoint *points, int lastIndex)
{
    if (FillThenOutline([&] { TTeeCanvas3D::Polygon(points, lastIndex); }) && lastIndex >= 1)
        SmoothPainter::Polyline(*target_, points, lastIndex + 1, true);
}

void TAntiAliasCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    if (FillThenOutline([&] { TTeeCanvas3D::Ellipse(x1, y1, x2, y2); }))
        SmoothPainter::Ellipse(*target_, x1, y1, x2, y2);
}

void TAntiAliasCanvas::RoundRect(int x1, int y1, int x2, int y2, int cw, int ch)
{
    if (FillThenOutline([&] { TTeeCanvas3D::RoundRect(x1, y1, x2, y2, cw, ch); }))
        SmoothPainter::RoundRect(*target_, x1, y1, x2, y2, cw, ch);
}

namespace {

// The angle of a point seen from a centre, in degrees from 0 to 360, counter-clockwise
// on the screen.
double AngleOf(double cx, double cy, int x, int y)
{
    double a = std::atan2(cy - y, x - cx) * 180 / M_PI;
    return a < 0 ? a + 360 : a;
}

// From the start angle counter-clockwise to the end angle: a full turn when they meet.
double Sweep(double start, double end)
{
    double s = end - start;
    return s <= 0 ? s + 360 : s;
}

} // namespace

void TAntiAliasCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (!Smoothing() || Pen().Style() == Graphics::psClear || Pen().Mode() != Graphics::pmCopy) {
        TTeeCanvas3D::Arc(x1, y1, x2, y2, x3, y3, x4, y4);
        return;
    }
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    const double a0 = AngleOf(cx, cy, x3, y3);
    SmoothPainter::Arc(*target_, x1, y1, x2, y2, a0, Sweep(a0, AngleOf(cx, cy, x4, y4)));
}

void TAntiAliasCanvas::RingSector(int cx, int cy, int rx, int ry, double startAngle, double endAngle,
                                  double holePercent)
{
    if (!FillThenOutline([&] { TTeeCanvas3D::RingSector(cx, cy, rx, ry, startAngle, endAngle, holePercent); }))
        return;
    // The outer arc, back along the inner one, and the two radial edges between them.
    const double a0 = startAngle * 180 / M_PI, a1 = endAngle * 180 / M_PI;
    const int irx = TeCanvas::Round(rx * holePercent * 0.01), iry = TeCanvas::Round(ry * holePercent * 0.01);
    SmoothPainter::Arc(*target_, cx - rx, cy - ry, cx + rx, cy + ry, a0, a1 - a0);
    if (irx > 0 && iry > 0)
        SmoothPainter::Arc(*target_, cx - irx, cy - iry, cx + irx, cy + iry, a0, a1 - a0);
    for (const double a : {startAngle, endAngle}) {
        const TPoint edge[2] = {
            TPoint(cx + TeCanvas::Round(std::cos(a) * irx), cy - TeCanvas::Round(std::sin(a) * iry)),
            TPoint(cx + TeCanvas::Round(std::cos(a) * rx), cy - TeCanvas::Round(std::sin(a) * ry))};
        SmoothPainter::Polyline(*target_, edge, 2, false);
    }
}

void TAntiAliasCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (!FillThenOutline([&] { TTeeCanvas3D::Pie(x1, y1, x2, y2, x3, y3, x4, y4); }))
        return;
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    const double rx = std::abs(x2 - x1) / 2.0, ry = std::abs(y2 - y1) / 2.0;
    const double a0 = AngleOf(cx, cy, x3, y3), a1 = AngleOf(cx, cy, x4, y4);
    SmoothPainter::Arc(*target_, x1, y1, x2, y2, a0, Sweep(a0, a1));
    const TPoint centre(static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy)));
    for (double a : {a0, a1}) {
        const double r = a * M_PI / 180;
        const TPoint rim(static_cast<int>(std::lround(cx + rx * std::cos(r))),
                         static_cast<int>(std::lround(cy - ry * std::sin(r))));
        const TPoint line[2] = {centre, rim};
        SmoothPainter::Polyline(*target_, line, 2, false);
    }
}

// ================================================================ tool

TAntiAliasTool::TAntiAliasTool(TComponent *AOwner)
    : TTeeCustomTool(AOwner), filters_(std::make_unique<TTeePicture>([this](TObject *) { RepaintChart(); }))
{
    SetAntiAlias(true);
    RecordDefaults();
}

TAntiAliasTool::~TAntiAliasTool()
{
    // Installed, the canvas belongs to the chart and stays there, plain from now on
    // only in that nobody can switch it any more.
    if (canvas_)
        canvas_->Tool = nullptr;
}

void TAntiAliasTool::CanvasFreed(TAntiAliasCanvas *c)
{
    if (canvas_ == c)
        canvas_ = nullptr;
}

void TAntiAliasTool::SetAntiAlias(bool v)
{
    if (!canvas_) {
        owned_ = std::make_unique<TAntiAliasCanvas>();
        canvas_ = owned_.get();
        canvas_->Tool = this;
    }
    if (canvas_->Disabled == v) {
        canvas_->Disabled = !v;
        RepaintChart();
    }
    Install();
}

void TAntiAliasTool::SetActive(bool v)
{
    TTeeCustomTool::SetActive(v);
    SetAntiAlias(v);
}

void TAntiAliasTool::SetParentChart(TCustomAxisPanel *Value)
{
    TTeeCustomTool::SetParentChart(Value);
    Install();
}

void TAntiAliasTool::Install()
{
    auto *panel = dynamic_cast<TCustomTeePanel *>(chart_);
    if (!panel || !Active() || !AntiAlias() || !owned_ || &panel->Canvas() == canvas_)
        return;
    panel->InstallCanvas(owned_.release());
}

void TAntiAliasTool::CopyFrom(TCustomChartElement *Source)
{
    if (auto *t = dynamic_cast<TAntiAliasTool *>(Source)) {
        SetAntiAlias(t->AntiAlias());
        filters_->Filters()->Assign(t->filters_->Filters());
    }
    TTeeCustomTool::CopyFrom(Source);
}

void TAntiAliasTool::DefineProperties(TFiler *Filer)
{
    TTeeCustomTool::DefineProperties(Filer);
    // The filter list is stored as a picture stores its own ("FilterItems").
    filters_->DefineProperties(Filer);
}

void TAntiAliasTool::ChartNotify(int Stage)
{
    TTeeCustomTool::ChartNotify(Stage);
    if (Stage != 0 || !filters_->HasFilters() || !chart_)
        return;
    if (auto *c = dynamic_cast<TTeeCanvas3D *>(&chart_->Canvas()); c && c->OffscreenBitmap())
        filters_->ApplyFilters(*c->OffscreenBitmap());
}
