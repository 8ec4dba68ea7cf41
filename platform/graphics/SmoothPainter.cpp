/*
 * Strokes antialiased outlines on a canvas. Polyline, Ellipse, Arc and RoundRect each build a path
 * in device coordinates, mapping logical points through Centre or CentreBox, and hand it to
 * Stroke. Stroke stops if the pen draws nothing; otherwise it converts the canvas's pen with PenOf
 * and draws the path through GraphicsImpl::PaintOn.
 */
#include "platform/graphics/SmoothPainter.h"

#include "platform/graphics/GraphicsImpl.h"

#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cstdlib>

namespace {

QPen PenOf(const TCanvas &c)
{
    const TPen &pen = c.Pen();
    QPen q(QColor(GraphicsImpl::ToQRgb(pen.Color())));
    q.setWidthF(std::max(1, pen.Width()));
    switch (pen.Style()) {
    case Graphics::psDash: q.setStyle(Qt::DashLine); break;
    case Graphics::psDot: q.setStyle(Qt::DotLine); break;
    case Graphics::psDashDot: q.setStyle(Qt::DashDotLine); break;
    case Graphics::psDashDotDot: q.setStyle(Qt::DashDotDotLine); break;
    default: q.setStyle(Qt::SolidLine); break;
    }
    // Square ends reach the centres of both end pixels fully, as the plain line does.
    q.setCapStyle(pen.Width() <= 1 ? Qt::SquareCap : Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
    return q;
}

// PenOf would turn psClear into a solid line, so Stroke has to ask this first.
bool Draws(const TCanvas &c) { return c.Pen().Style() != Graphics::psClear && c.Pen().Mode() != Graphics::pmNop; }

QPointF Centre(const TCanvas &c, int x, int y)
{
    const TPoint d = c.LPtoDP(TPoint(x, y));
    return QPointF(d.X + 0.5, d.Y + 0.5);
}

// The box through the centres of the outermost pixels of a figure on the corners.
QRectF CentreBox(const TCanvas &c, int x1, int y1, int x2, int y2)
{
    const TPoint a = c.LPtoDP(TPoint(x1, y1)), b = c.LPtoDP(TPoint(x2, y2));
    // Corners may come in either order, also after the mapping.
    const int l = std::min(a.X, b.X), t = std::min(a.Y, b.Y);
    const int w = std::abs(b.X - a.X), h = std::abs(b.Y - a.Y);
    // Right and bottom are excluded: device corners 0 and 10 cover pixels 0 to 9, so the box runs
    // from 0.5 to 9.5, 9 wide.
    return QRectF(l + 0.5, t + 0.5, std::max(0, w - 1), std::max(0, h - 1));
}

void Stroke(TCanvas &c, const QPainterPath &path)
{
    if (!Draws(c))
        return;
    const QPen pen = PenOf(c);
    GraphicsImpl::PaintOn(c, false, [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(pen);
        // drawPath would otherwise fill the path with the painter's brush.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    });
}

} // namespace

namespace SmoothPainter {

void Polyline(TCanvas &Canvas, const TPoint *Points, int Count, bool Closed)
{
    if (!Points || Count < 2)
        return;
    QPainterPath path(Centre(Canvas, Points[0].X, Points[0].Y));
    for (int i = 1; i < Count; ++i)
        path.lineTo(Centre(Canvas, Points[i].X, Points[i].Y));
    if (Closed)
        path.closeSubpath();
    Stroke(Canvas, path);
}

void Ellipse(TCanvas &Canvas, int X1, int Y1, int X2, int Y2)
{
    QPainterPath path;
    path.addEllipse(CentreBox(Canvas, X1, Y1, X2, Y2));
    Stroke(Canvas, path);
}

void Arc(TCanvas &Canvas, int X1, int Y1, int X2, int Y2, double StartDegrees, double SweepDegrees)
{
    const QRectF box = CentreBox(Canvas, X1, Y1, X2, Y2);
    QPainterPath path;
    // Without this move, arcTo would first draw a line from the path's origin to the start of the
    // arc.
    path.arcMoveTo(box, StartDegrees);
    path.arcTo(box, StartDegrees, SweepDegrees);
    Stroke(Canvas, path);
}

void RoundRect(TCanvas &Canvas, int X1, int Y1, int X2, int Y2, int CornerW, int CornerH)
{
    QPainterPath path;
    // Qt takes radii, hence the halves; 2.0 keeps an odd size exact, 5 giving 2.5.
    path.addRoundedRect(CentreBox(Canvas, X1, Y1, X2, Y2), CornerW / 2.0, CornerH / 2.0);
    Stroke(Canvas, path);
}

} // namespace SmoothPainter
