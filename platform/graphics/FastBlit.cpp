#include "platform/graphics/FastBlit.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QRegion>
#include <QRgb>
#include <QTransform>

#include <cmath>

namespace {

// The layout of colours of the picture a raster painter draws on (a widget's paint goes to
// its window's picture); none where it draws on something else.
QImage::Format TargetFormat(QPainter &P)
{
    QPaintEngine *engine = P.paintEngine();
    QPaintDevice *target = engine && engine->type() == QPaintEngine::Raster ? engine->paintDevice() : nullptr;
    return target && target->devType() == QInternal::Image ? static_cast<const QImage *>(target)->format()
                                                            : QImage::Format_Invalid;
}

// The rectangles a picture lying within Bounds (logical units) is drawn in one
// at a time: the painter's clip as its engine holds it (the clip the device
// gives the paint, such as a widget's paint region, within the painter's own).
// None where a single drawing does as well, or where only a single drawing gives
// its pixels: no clip, a clip of one rectangle, a faded picture, or a painter that
// is not a raster painter moved by whole pixels only.
struct TPieces {
    QRegion pieces;
    // Whether the pieces are the clip exactly: the device's clip is a region, but
    // the painter's own may be a path, which a region holds only nearly.
    bool exact = true;
};

TPieces Pieces(QPainter &P, const QRect &Bounds)
{
    // Qt's direct copies and blends give the pixels of its fills onto these layouts; onto
    // others (16-bit colours, colours kept apart from their opacity) some colours come
    // out a unit apart.
    switch (TargetFormat(P)) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_RGBA8888_Premultiplied: break;
    default: return {};
    }
    QPaintEngine *engine = P.paintEngine();
    // A faded picture Qt blends under a rectangle with other sums than it fills in with,
    // a unit apart here and there.
    if (P.opacity() != 1)
        return {};
    const QTransform device = P.deviceTransform();
    if (device.type() > QTransform::TxTranslate || device.dx() != std::round(device.dx()) ||
        device.dy() != std::round(device.dy()))
        return {};
    // The device's clip is in device pixels; an empty one is no clip at all.
    QRegion clip = engine->systemClip();
    clip.translate(-int(device.dx()), -int(device.dy()));
    if (P.hasClipping())
        clip = clip.isEmpty() ? P.clipRegion() : clip.intersected(P.clipRegion());
    else if (clip.isEmpty())
        return {};
    clip &= Bounds;
    if (clip.rectCount() < 2)
        return {};
    return {clip, !P.hasClipping()};
}

// Draws once in each rectangle of the pieces. Each is added to the clip in
// force, not put in its place, so that pixels a region holds of a path clip
// beyond the path stay out; and where the pieces may not be the clip exactly,
// what lies beyond them is drawn once more under the clip in force, which an
// exact region leaves empty. The pieces never overlap, and a picture moved by
// whole pixels paints each pixel from its own pixel and the one below alone, so
// drawing part by part paints what one drawing does.
template <class Draw> void InPieces(QPainter &P, const TPieces &Pieces, const QRect &Bounds, Draw draw)
{
    for (const QRect &r : Pieces.pieces) {
        P.save();
        P.setClipRect(r, Qt::IntersectClip);
        draw();
        P.restore();
    }
    if (Pieces.exact)
        return;
    const QRegion rest = QRegion(Bounds).subtracted(Pieces.pieces);
    if (rest.isEmpty())
        return;
    P.save();
    P.setClipRegion(rest, Qt::IntersectClip);
    draw();
    P.restore();
}

// A picture of 24-bit colours (a chart's buffer) on a painter of a 32-bit picture (a
// control's buffer, a window's): its part
// that is drawn, as 32-bit colours, and where that part lies; a null picture otherwise.
// Qt copies directly only between pictures of the same layout of colours and fills the
// others in; put in place of what is below or laid over it, a colour that covers wholly
// comes out as the same 32 bits from either, when the painter does not fade it and moves
// it by whole pixels.
struct TWidened {
    QImage image;
    QPoint at;
};

TWidened Widened(QPainter &P, const QPoint &At, const QImage &Image, const QRect &Source)
{
    if ((Image.format() != QImage::Format_RGB888 && Image.format() != QImage::Format_BGR888) ||
        Image.devicePixelRatio() != 1)
        return {};
    const QImage::Format target = TargetFormat(P);
    if (target != QImage::Format_RGB32 && target != QImage::Format_ARGB32 &&
        target != QImage::Format_ARGB32_Premultiplied)
        return {};
    const QPainter::CompositionMode mode = P.compositionMode();
    if ((mode != QPainter::CompositionMode_Source && mode != QPainter::CompositionMode_SourceOver) || P.opacity() != 1)
        return {};
    const QTransform device = P.deviceTransform();
    if (device.type() > QTransform::TxTranslate || device.dx() != std::round(device.dx()) ||
        device.dy() != std::round(device.dy()))
        return {};
    // The part drawImage takes: a side of no length reaches to the picture's edge, and
    // only what lies within the picture is drawn, where it would lie.
    QRect part = Source;
    if (part.width() <= 0)
        part.setRight(Image.width() - 1);
    if (part.height() <= 0)
        part.setBottom(Image.height() - 1);
    const QRect inside = part & Image.rect();
    if (inside.isEmpty())
        return {};
    QImage wide(inside.size(), QImage::Format_RGB32);
    const bool bgr = Image.format() == QImage::Format_BGR888;
    for (int y = 0; y < inside.height(); ++y) {
        const uchar *from = Image.constScanLine(inside.top() + y) + 3 * inside.left();
        auto *to = reinterpret_cast<QRgb *>(wide.scanLine(y));
        for (int x = 0; x < inside.width(); ++x, from += 3)
            to[x] = bgr ? qRgb(from[2], from[1], from[0]) : qRgb(from[0], from[1], from[2]);
    }
    return {wide, At + inside.topLeft() - part.topLeft()};
}

} // namespace

void FastBlit::DrawImage(QPainter &P, const QPoint &At, const QImage &Image)
{
    if (const TWidened wide = Widened(P, At, Image, Image.rect()); !wide.image.isNull()) {
        DrawImage(P, wide.at, wide.image);
        return;
    }
    const QRect bounds(At, Image.size());
    const TPieces pieces = Image.devicePixelRatio() == 1 ? Pieces(P, bounds) : TPieces{};
    if (pieces.pieces.isEmpty())
        P.drawImage(At, Image);
    else
        InPieces(P, pieces, bounds, [&] { P.drawImage(At, Image); });
}

void FastBlit::DrawImage(QPainter &P, const QPoint &At, const QImage &Image, const QRect &Source)
{
    if (const TWidened wide = Widened(P, At, Image, Source); !wide.image.isNull()) {
        DrawImage(P, wide.at, wide.image);
        return;
    }
    // Whatever part of the picture is taken, it lies where the picture would, put
    // so that the part's corner falls on At.
    const QRect bounds(At - Source.topLeft(), Image.size());
    const TPieces pieces = Image.devicePixelRatio() == 1 ? Pieces(P, bounds) : TPieces{};
    if (pieces.pieces.isEmpty())
        P.drawImage(At, Image, Source);
    else
        InPieces(P, pieces, bounds, [&] { P.drawImage(At, Image, Source); });
}
