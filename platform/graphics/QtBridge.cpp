#include "platform/graphics/QtBridge.h"
#include "platform/graphics/GraphicsImpl.h"

#include <QPaintDevice>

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
    TPixelFormat f = bitmap.PixelFormat();
    bitmap.ImageData().image = image.isNull() ? QImage() : GraphicsImpl::ToFormat(image, f, {});
}
