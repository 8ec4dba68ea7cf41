// Where the drawing layer meets Qt: canvases on any Qt paint device (a widget in
// its paint event, a printer) and conversions between bitmaps and QImage (for the
// clipboard). Only platform code that already speaks Qt includes this header.
#pragma once

#include "platform/graphics/Graphics.h"

#include <QImage>
#include <QString>
#include <memory>

class QPaintDevice;

namespace QtBridge {
// A canvas drawing on the device until it is destroyed; the device must outlive it
// and must not be painted on by anyone else meanwhile.
std::unique_ptr<TCanvas> CreatePaintDeviceCanvas(QPaintDevice *device);
// A copy of the bitmap's pixels (RGB32); null for an empty bitmap.
QImage ToQImage(const TBitmap &bitmap);
// Replaces the bitmap's pixels with the image, in the bitmap's pixel format.
void AssignQImage(TBitmap &bitmap, const QImage &image);
// The installed family that stands in for a font name: the name itself when it is
// installed, else the DejaVu face of the same kind (mono, serif or sans). Answers
// are remembered, since asking the font database is slow and windows ask often.
QString FontFamilyFor(const std::string &name);
// Drops the remembered answers, after fonts came or went.
void ForgetFontFamilies();
} // namespace QtBridge
