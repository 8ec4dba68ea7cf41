/*
 * Encodes a bitmap as PNG in memory by converting it to a QImage and letting Qt's image writer
 * fill a byte array, with an exception for an empty bitmap or a failed write.
 */
#include "platform/graphics/PngCodec.h"

#include "platform/graphics/QtBridge.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

std::vector<std::uint8_t> PngCodec::Encode(const TBitmap &Bitmap)
{
    if (Bitmap.Empty())
        throw EInvalidGraphicOperation("Cannot save an empty bitmap");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    if (!writer.write(QtBridge::ToQImage(Bitmap)))
        throw EInvalidGraphicOperation("Cannot write a PNG picture: " + writer.errorString().toStdString());
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}
