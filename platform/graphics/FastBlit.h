// Pictures copied onto a painter by Qt's raster copy. Qt copies a picture row
// by row, or blends it with a routine of its own, only when the painter's clip
// is a single rectangle; under any other clip (a widget's paint region, which
// is the widget less the opaque children over it) it fills the picture in as a
// texture, and a fill of a hundred rows or more is split among threads the
// painting thread then waits for. A copy of a control's face cost more in that
// waiting than in copying. Between pictures of different layouts of colours Qt
// fills in even under a single rectangle: a picture of 24-bit colours (a chart's
// buffer) drawn on a 32-bit picture is widened to 32 bits on the way, which gives
// the same pixels: straight onto the picture where only the device clips the painter.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <span>

namespace FastBlit {

// Paints exactly what P.drawImage(At, Image) paints: on a raster painter whose
// clip is made of several rectangles, one rectangle of it at a time.
void DrawImage(QPainter &P, const QPoint &At, const QImage &Image);
// Paints exactly what P.drawImage(At, Image, Source) paints, likewise.
void DrawImage(QPainter &P, const QPoint &At, const QImage &Image, const QRect &Source);
// Writes rectangles of an opaque colour into 32- or 24-bit pixels, each cut to the image:
// the pixels a painter that copies the colour as it stands writes there.
void WriteRects(QImage &Image, std::span<const QRect> Rects, const QColor &Color);
// Paints exactly what P.fillRect(Rect, Color) paints: an opaque colour straight onto the
// painter's 32-bit picture where only the device clips the painter.
void FillRect(QPainter &P, const QRect &Rect, const QColor &Color);

} // namespace FastBlit
