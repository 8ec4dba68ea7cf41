#include "platform/graphics/FastBlit.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QRegion>
#include <QRgb>
#include <QtEndian>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <span>

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

// Whether a painter's transform to the device only moves by whole pixels, where a picture
// or a fill paints each pixel from one pixel or colour alone.
bool MovedByWholePixels(const QTransform &Device)
{
    return Device.type() <= QTransform::TxTranslate && Device.dx() == std::round(Device.dx()) &&
           Device.dy() == std::round(Device.dy());
}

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
    if (!MovedByWholePixels(device))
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

// A row of 24-bit colours as opaque 32-bit ones, four pixels (three words) at a time.
// Bgr: blue first in memory (a chart's buffer), else red first.
template <bool Bgr> void WidenRow(const uchar *From, QRgb *To, int Count)
{
    // The colour of a pixel whose bytes read as V, first byte lowest.
    const auto opaque = [](quint32 V) -> QRgb { return 0xff000000u | (Bgr ? V : qbswap(V) >> 8); };
    int x = 0;
    for (; x + 4 <= Count; x += 4, From += 12) {
        const quint32 a = qFromLittleEndian<quint32>(From), b = qFromLittleEndian<quint32>(From + 4),
                      c = qFromLittleEndian<quint32>(From + 8);
        To[x] = opaque(a & 0xffffffu);
        To[x + 1] = opaque((a >> 24) | (b & 0xffffu) << 8);
        To[x + 2] = opaque((b >> 16) | (c & 0xffu) << 16);
        To[x + 3] = opaque(c >> 8);
    }
    for (; x < Count; ++x, From += 3)
        To[x] = opaque(quint32(From[0]) | quint32(From[1]) << 8 | quint32(From[2]) << 16);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FASTBLIT_SHUFFLES 1
// The same, four pixels to a shuffle of bytes, on processors that shuffle them. A load takes
// sixteen bytes for the twelve used: the last few pixels of a row are left to the words.
template <bool Bgr> __attribute__((target("ssse3"))) void WidenRowShuffled(const uchar *From, QRgb *To, int Count)
{
    const __m128i order = Bgr ? _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1)
                              : _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    int x = 0;
    for (; x + 6 <= Count; x += 4, From += 12) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(From));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(To + x), _mm_or_si128(_mm_shuffle_epi8(bytes, order), opaque));
    }
    WidenRow<Bgr>(From, To + x, Count - x);
}

bool Shuffles()
{
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    return shuffles;
}
#endif

// Rows of a picture of 24-bit colours written as 32-bit ones: the block Block of the picture
// onto To, a row of the block to each row of To.
void WidenBlock(const QImage &Image, const QRect &Block, uchar *To, qsizetype ToStride)
{
    auto row = Image.format() == QImage::Format_BGR888 ? &WidenRow<true> : &WidenRow<false>;
#ifdef FASTBLIT_SHUFFLES
    if (Shuffles())
        row = Image.format() == QImage::Format_BGR888 ? &WidenRowShuffled<true> : &WidenRowShuffled<false>;
#endif
    for (int y = 0; y < Block.height(); ++y, To += ToStride)
        row(Image.constScanLine(Block.top() + y) + 3 * qsizetype(Block.left()), reinterpret_cast<QRgb *>(To),
            Block.width());
}

// A picture of 24-bit colours (a chart's buffer) on a painter of a 32-bit picture (a
// control's buffer, a window's): the part of it that is drawn and where that part lies on the
// painter; none otherwise. Qt copies directly only between pictures of the same layout of
// colours and fills the others in; put in place of what is below or laid over it, a colour
// that covers wholly comes out as the same 32 bits from either, when the painter does not
// fade it and moves it by whole pixels.
struct TWiden {
    QImage *target = nullptr; // what the painter draws on
    QRect part;               // of the picture
    QPoint at;                // where the part lies, in the painter's units
    QPoint shift;             // from the painter's units to the target's pixels
};

TWiden ToWiden(QPainter &P, const QPoint &At, const QImage &Image, const QRect &Source)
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
    if (!MovedByWholePixels(device))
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
    return {static_cast<QImage *>(P.paintEngine()->paintDevice()), inside, At + inside.topLeft() - part.topLeft(),
            QPoint(int(device.dx()), int(device.dy()))};
}

// Writes the part straight onto the painter's picture where nothing but the device clips
// the painter (its clip is a region, which says exactly which pixels are drawn): one pass
// over the pixels instead of a widened copy and a copy of that. False where it cannot.
bool WidenOnto(QPainter &P, const QImage &Image, const TWiden &W)
{
    // A picture shared with another is copied before it is written to, and the painter
    // would go on drawing on the old one.
    if (P.hasClipping() || !W.target->isDetached())
        return false;
    const QRect onTarget = QRect(W.at + W.shift, W.part.size());
    QRegion shown = P.paintEngine()->systemClip();
    shown = shown.isEmpty() ? QRegion(onTarget & W.target->rect()) : shown & (onTarget & W.target->rect());
    const qsizetype stride = W.target->bytesPerLine();
    uchar *bits = W.target->bits();
    for (const QRect &r : shown)
        WidenBlock(Image, r.translated(W.part.topLeft() - onTarget.topLeft()), bits + r.top() * stride + 4 * qsizetype(r.left()),
                   stride);
    return true;
}

// Count pixels of one colour from To on, sixteen to a step where the processor stores
// sixteen bytes at once (every x86-64 does): the compiler leaves a plain loop a pixel a step.
void FillRow(QRgb *To, int Count, QRgb Pixel)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(int(Pixel));
    for (; x + 16 <= Count; x += 16) {
        auto *at = reinterpret_cast<__m128i *>(To + x);
        _mm_storeu_si128(at, four);
        _mm_storeu_si128(at + 1, four);
        _mm_storeu_si128(at + 2, four);
        _mm_storeu_si128(at + 3, four);
    }
    for (; x + 4 <= Count; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(To + x), four);
#endif
    std::fill(To + x, To + Count, Pixel);
}

// A colour written straight onto the painter's picture where nothing but the device clips
// the painter: Qt fills a rectangle under a clip of many rectangles span by span, handing a
// fill of a hundred rows or more to other threads. Only what comes out as the colour's own
// 32 bits whatever lies below: an opaque colour put over or in place of it, unfaded, moved
// by whole pixels.
bool FillOnto(QPainter &P, const QRect &Rect, const QColor &Color)
{
    const QImage::Format format = TargetFormat(P);
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QPainter::CompositionMode mode = P.compositionMode();
    if ((mode != QPainter::CompositionMode_Source && mode != QPainter::CompositionMode_SourceOver) ||
        P.opacity() != 1 || Color.alpha() != 255 || P.hasClipping() || !Rect.isValid())
        return false;
    const QTransform device = P.deviceTransform();
    if (!MovedByWholePixels(device))
        return false;
    auto *target = static_cast<QImage *>(P.paintEngine()->paintDevice());
    // A picture shared with another is copied before it is written to, and the painter
    // would go on drawing on the old one.
    if (!target->isDetached())
        return false;
    const QRect onTarget = Rect.translated(int(device.dx()), int(device.dy())) & target->rect();
    QRegion shown = P.paintEngine()->systemClip();
    shown = shown.isEmpty() ? QRegion(onTarget) : shown & onTarget;
    FastBlit::WriteRects(*target, std::span<const QRect>(shown.begin(), shown.end()), Color);
    return true;
}

// The part as a 32-bit picture, to be drawn where it lies.
QImage Widened(const QImage &Image, const TWiden &W)
{
    QImage wide(W.part.size(), QImage::Format_RGB32);
    WidenBlock(Image, W.part, wide.bits(), wide.bytesPerLine());
    return wide;
}

} // namespace

void FastBlit::DrawImage(QPainter &P, const QPoint &At, const QImage &Image)
{
    if (const TWiden wide = ToWiden(P, At, Image, Image.rect()); wide.target) {
        if (!WidenOnto(P, Image, wide))
            DrawImage(P, wide.at, Widened(Image, wide));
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
    if (const TWiden wide = ToWiden(P, At, Image, Source); wide.target) {
        if (!WidenOnto(P, Image, wide))
            DrawImage(P, wide.at, Widened(Image, wide));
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

void FastBlit::FillRect(QPainter &P, const QRect &Rect, const QColor &Color)
{
    if (!FillOnto(P, Rect, Color))
        P.fillRect(Rect, Color);
}

void FastBlit::WriteRects(QImage &Image, std::span<const QRect> Rects, const QColor &Color)
{
    const int width = Image.width(), height = Image.height();
    const QRgb v = Color.rgba64().toArgb32();
    const bool packed = Image.format() == QImage::Format_BGR888;
    const uchar bgr[3] = {uchar(qBlue(v)), uchar(qGreen(v)), uchar(qRed(v))};
    uchar *const bits = Image.bits();
    const auto stride = std::size_t(Image.bytesPerLine());
    for (const QRect &r : Rects) {
        const QRect part(QPoint(std::max(r.left(), 0), std::max(r.top(), 0)),
                         QPoint(std::min(r.right(), width - 1), std::min(r.bottom(), height - 1)));
        if (part.isEmpty())
            continue;
        if (!packed) {
            for (int y = part.top(); y <= part.bottom(); ++y)
                FillRow(reinterpret_cast<QRgb *>(bits + std::size_t(y) * stride) + part.left(), part.width(), v);
            continue;
        }
        // 3-byte pixels: the first row's run doubled into itself, then copied to the rows below
        const std::size_t bytes = 3 * std::size_t(part.width());
        uchar *const first = bits + std::size_t(part.top()) * stride + 3 * std::size_t(part.left());
        std::memcpy(first, bgr, 3);
        for (std::size_t done = 3; done < bytes; done *= 2)
            std::memcpy(first + done, first, std::min(done, bytes - done));
        for (int y = part.top() + 1; y <= part.bottom(); ++y)
            std::memcpy(first + std::size_t(y - part.top()) * stride, first, bytes);
    }
}
