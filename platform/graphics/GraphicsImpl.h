// Qt side of the canvas, bitmap and metafile classes; included only by the
// graphics library's own sources.
#pragma once

#include "platform/graphics/Graphics.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QFont>
#include <QPicture>
#include <QRegion>

#include <optional>
#include <vector>

struct TBitmap::Data {
    QImage image; // native layout for the pixel format; 4-bit kept as Indexed8
    // The bitmap's canvas keeps its painter open on image from one drawing to the next;
    // whoever reads, copies or replaces the pixels through ImageData() ends it first.
    TCanvas::Device *open = nullptr;
    Data() = default;
    // A copy is of the pixels only: no painter is open on them.
    Data(const Data &o) : image(o.image) {}
    Data &operator=(const Data &o)
    {
        image = o.image;
        return *this;
    }
};

struct TMetafile::Data {
    QPicture picture;
    std::vector<QRegion> clips; // the clips the picture names by number
    bool recorded = false;
};

// A drawing surface. begin() returns a painter with a fresh state; end() must
// follow. A raster surface also exposes its pixels.
struct TCanvas::Device {
    virtual ~Device() = default;
    // Pen pixels held back on a surface that keeps shapes, already cut to the clip they were
    // drawn in, to go with the pen pixels of the lines that follow in the same colour as one
    // shape (TCanvas::Flush paints them).
    struct HeldPen {
        std::vector<QRect> Runs;
        QColor Color;
    };
    std::optional<HeldPen> Held;
    // On a surface that keeps a recording, the font the painter keeps between drawings: the
    // font of the text drawn last, which texts after it in the same font then need not set
    // (a recording kept thousands of labels' font before, with and after each label).
    // KeepsFont: the surface keeps it; Font: the font kept; FontUsed: set by the text just
    // drawn, to be kept when it ends.
    bool KeepsFont = false;
    std::optional<QFont> Font, FontUsed;
    // On a surface that keeps a recording, the clips the recording names by number.
    std::vector<QRegion> *Clips = nullptr;
    // needRaster32: the operation needs raster operations, which only 32-bit
    // pixels take; other layouts are converted for the call.
    virtual QPainter *begin(bool needRaster32) = 0;
    virtual void end(QPainter *p) = 0;
    // Ends what the surface keeps open between drawings (a painter on a bitmap's pixels), so
    // that the pixels can be read, copied, replaced or painted by someone else.
    virtual void settle() {}
    virtual QSize size() const = 0;
    virtual QImage *image() { return nullptr; } // null when not a raster surface
};

namespace GraphicsImpl {
QRgb ToQRgb(TColor c);           // resolves system colours
TColor FromQRgb(QRgb c);
QImage ImageOf(const TGraphic &g); // a raster copy of any graphic (RGB32), null for empty
}

namespace GraphicsImpl {
// Paints on the canvas's device with its clip; raster: the painting uses raster operations.
void PaintOn(TCanvas &canvas, bool raster, const std::function<void(QPainter &)> &fn);
// The clips the recording a canvas draws into names by number; null when it draws into none.
std::vector<QRegion> *RecordedClips(TCanvas &canvas);
// The device rectangle of a logical rectangle (edges normalised; mirrored flags set when inverted).
QRect DeviceRect(const TCanvas &canvas, const TRect &r, bool *mirrorX = nullptr, bool *mirrorY = nullptr);
// Pixels in the layout of a pixel format (indexed formats take the nearest palette colour).
QImage ToFormat(const QImage &src, TPixelFormat f, const QList<QRgb> &palette);
// A new image of a positive size; EInvalidGraphicOperation "Out of system resources"
// when it cannot be allocated, so no caller ever writes into a null image.
QImage NewImage(int width, int height, QImage::Format format);
QImage::Format QtFormat(TPixelFormat f);
// The Qt font a canvas draws a font with, its pixel size multiplied by scale.
QFont MakeQFont(const TFont &f, double scale);
// The pattern of a hatched brush in the line colour fore, with gaps in back or, without
// one, transparent.
QImage HatchImage(TBrushStyle style, QRgb fore, std::optional<QRgb> back);
// The hatch a pattern is the image of, if any: what a recorded drawing keeps of a
// hatched brush.
struct THatch {
    TBrushStyle Style;
    QRgb Fore;
    std::optional<QRgb> Back;
};
std::optional<THatch> HatchOf(const QImage &pattern);
// The pixels of rectangles as one path of their outlines on the pixels' corners, filled by
// the winding rule, worked out in time in proportion to the rows they cover.
QPainterPath PixelsOutline(const std::vector<QRect> &rects);
}
