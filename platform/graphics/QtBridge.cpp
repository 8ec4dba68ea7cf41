/*
 * Opens a painter on a Qt paint device and lends it to the drawing layer, copies pixels between
 * bitmaps and QImage, and maps font names to installed families. A canvas made here holds its
 * painter open from construction to destruction, bracketing drawing with save and restore. The
 * font answers sit in one table shared by lookup and reset, both under the same lock.
 */
#include "platform/graphics/QtBridge.h"
#include "platform/graphics/GraphicsImpl.h"

#include <QFontDatabase>
#include <QHash>
#include <QPaintDevice>

#include <mutex>

namespace {
struct PaintDevice : TCanvas::Device {
    QPaintDevice *target;
    QPainter painter;
    QImage *raster = nullptr;
    explicit PaintDevice(QPaintDevice *d) : target(d)
    {
        painter.begin(d);
        if (d->devType() == QInternal::Image)
            raster = static_cast<QImage *>(d);
    }
    ~PaintDevice() override
    {
        if (painter.isActive())
            painter.end();
    }
    // Null when the painter could not be started on the device. Nothing is saved then, so end,
    // which restores, belongs only after a begin that returned a painter.
    QPainter *begin(bool) override
    {
        if (!painter.isActive())
            return nullptr;
        painter.save();
        return &painter;
    }
    void end(QPainter *) override { painter.restore(); }
    QSize size() const override { return QSize(target->width(), target->height()); }
    QImage *image() override { return raster; }
};

class TPaintDeviceCanvas : public TCanvas {
public:
    explicit TPaintDeviceCanvas(QPaintDevice *d) { SetDevice(std::make_shared<PaintDevice>(d)); }
    ~TPaintDeviceCanvas() override { SetDevice(nullptr); }
};
} // namespace

std::unique_ptr<TCanvas> QtBridge::CreatePaintDeviceCanvas(QPaintDevice *device)
{
    return std::make_unique<TPaintDeviceCanvas>(device);
}

QImage QtBridge::ToQImage(const TBitmap &bitmap)
{
    if (bitmap.Empty())
        return {};
    return bitmap.ImageData().image.convertToFormat(QImage::Format_RGB32);
}

void QtBridge::AssignQImage(TBitmap &bitmap, const QImage &image)
{
    // The format is read before the image is replaced, and a null image empties the bitmap without
    // going through the conversion.
    TPixelFormat f = bitmap.PixelFormat();
    bitmap.ImageData().image = image.isNull() ? QImage() : GraphicsImpl::ToFormat(image, f, {});
}

namespace {
std::mutex familyLock;
QHash<QString, QString> knownFamilies;
} // namespace

void QtBridge::ForgetFontFamilies()
{
    std::lock_guard<std::mutex> guard(familyLock);
    knownFamilies.clear();
}

QString QtBridge::FontFamilyFor(const std::string &name)
{
    std::mutex &lock = familyLock;
    QHash<QString, QString> &known = knownFamilies;
    const QString asked = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // Held through the font database query as well, so a reset cannot fall between finding an
    // answer and storing it.
    std::lock_guard<std::mutex> guard(lock);
    auto it = known.constFind(asked);
    if (it != known.constEnd())
        return *it;

    static const char *const mono[] = {"Courier New", "Courier", "Lucida Console", "Consolas", "Fixedsys"};
    static const char *const serif[] = {"Times New Roman", "Times", "Georgia", "MS Serif"};
    QString family = QStringLiteral("DejaVu Sans");
    // An installed family wins over the lists. Otherwise an uninstalled "courier new" matches
    // "Courier New" regardless of case and gives DejaVu Sans Mono, while a name in neither list
    // keeps DejaVu Sans.
    if (QFontDatabase::hasFamily(asked)) {
        family = asked;
    } else {
        for (const char *m : mono)
            if (asked.compare(QLatin1String(m), Qt::CaseInsensitive) == 0)
                family = QStringLiteral("DejaVu Sans Mono");
        for (const char *s : serif)
            if (asked.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
                family = QStringLiteral("DejaVu Serif");
    }
    known.insert(asked, family);
    return family;
}
