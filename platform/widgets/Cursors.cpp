#include "platform/widgets/Cursors.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsImpl.h"

#include <QBuffer>
#include <QCursor>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <map>

namespace {

constexpr qint64 MaxFileBytes = 1 << 20;
constexpr int MaxSide = 256;

struct TLoaded {
    QImage Image;
    QPoint HotSpot;
};

std::map<TCursor, TLoaded> &Table()
{
    static std::map<TCursor, TLoaded> table;
    return table;
}

int Word(const QByteArray &Data, int At)
{
    return static_cast<unsigned char>(Data[At]) | (static_cast<unsigned char>(Data[At + 1]) << 8);
}

// A Windows cursor file starts with a directory of type 2 whose first entry carries the
// hot spot (bytes 10 to 13); anything shorter or of another type has none.
bool CursorFileHotSpot(const QByteArray &Data, QPoint &HotSpot)
{
    constexpr int DirectoryAndOneEntry = 6 + 16;
    if (Data.size() < DirectoryAndOneEntry || Word(Data, 0) != 0 || Word(Data, 2) != 2 || Word(Data, 4) < 1)
        return false;
    HotSpot = QPoint(Word(Data, 10), Word(Data, 12));
    return true;
}

} // namespace

bool Cursors::Loaded(TCursor Cursor) { return Table().count(Cursor) > 0; }

TCursor Cursors::FirstFree(TCursor First)
{
    TCursor c = std::max(First, 1);
    while (Loaded(c))
        ++c;
    return c;
}

bool Cursors::LoadFromFile(TCursor Cursor, const std::string &FileName)
{
    if (Cursor <= 0)
        return false;
    QFile file(QString::fromStdString(FileName));
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileBytes)
        return false;
    const QByteArray data = file.read(MaxFileBytes + 1);
    if (data.size() > MaxFileBytes)
        return false;
    QPoint hot(0, 0);
    const bool isCursor = CursorFileHotSpot(data, hot);
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, isCursor ? QByteArray("cur") : QByteArray());
    if (!isCursor)
        reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > MaxSide || size.height() > MaxSide))
        return false;
    const QImage image = reader.read();
    if (image.isNull() || image.width() > MaxSide || image.height() > MaxSide)
        return false;
    hot.setX(std::clamp(hot.x(), 0, image.width() - 1));
    hot.setY(std::clamp(hot.y(), 0, image.height() - 1));
    Table()[Cursor] = {image.convertToFormat(QImage::Format_ARGB32), hot};
    return true;
}

bool Cursors::LoadPicture(TCursor Cursor, const TBitmap &Image, TPoint HotSpot, TColor Transparent)
{
    if (Cursor <= 0 || Image.Width() < 1 || Image.Height() < 1 || Image.Width() > MaxSide || Image.Height() > MaxSide)
        return false;
    QImage image = Image.ImageData().image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    const QRgb clear = qRgb(GetRValue(Transparent), GetGValue(Transparent), GetBValue(Transparent));
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0xFFFFFF) == (clear & 0xFFFFFF))
                row[x] = 0;
    }
    const QPoint hot(std::clamp(HotSpot.X, 0, image.width() - 1), std::clamp(HotSpot.Y, 0, image.height() - 1));
    Table()[Cursor] = {image, hot};
    return true;
}

void Cursors::Unload(TCursor Cursor) { Table().erase(Cursor); }

bool Cursors::Picture(TCursor Cursor, TBitmap &Image, TPoint &HotSpot)
{
    const auto found = Table().find(Cursor);
    if (found == Table().end())
        return false;
    Image.SetSize(found->second.Image.width(), found->second.Image.height());
    Image.SetPixelFormat(Graphics::pf32bit);
    Image.ImageData().image = found->second.Image;
    HotSpot = TPoint{found->second.HotSpot.x(), found->second.HotSpot.y()};
    return true;
}

bool Cursors::ApplyTo(QWidget &Widget, TCursor Cursor)
{
    const auto found = Table().find(Cursor);
    if (found == Table().end())
        return false;
    Widget.setCursor(QCursor(QPixmap::fromImage(found->second.Image), found->second.HotSpot.x(),
                             found->second.HotSpot.y()));
    return true;
}
