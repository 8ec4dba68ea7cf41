#include "chart/editor/TeeDraw3D.h"

#include "platform/rtl/ScopeGuards.h"

TDraw3D::TDraw3D(TComponent *AOwner) : TCustomTeePanelExtended(AOwner) {}

void TDraw3D::DrawContents(const TRect &r)
{
    TCanvas3D &canvas = Canvas();
    const bool true3D = canvas.DrawsInTrue3D();
    if (!true3D)
        PaintPanel(r);
    FixChartRect();
    UpdateChartSize();
    // The full depth: as deep as the drawing area is wide.
    canvas.SetProjection(View3D() ? ChartWidth : 0, TFloatPoint3D{}, ChartRect);
    if (true3D) {
        const TRect chartRect = ChartRect;
        TOnExit restore([this, chartRect] { ChartRect = chartRect; });
        ChartRect = r;
        PaintPanel(r);
    }
    canvas.ResetState();
    if (OnPaint)
        OnPaint(this, r);
    // A drawing panel has no zoom of its own, so no zoom rectangle is drawn here.
    canvas.ResetState();
    if (OnAfterDraw)
        OnAfterDraw(this);
}
