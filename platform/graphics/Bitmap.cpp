#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsImpl.h"
#include "platform/graphics/MetafileRecords.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/SizeLimits.h"
#include "platform/rtl/Streams.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

std::vector<std::uint8_t> ReadAll(std::istream &in)
{
    return Streams::ReadRest(in);
}

QList<QRgb> DefaultPalette(TPixelFormat f)
{
    QList<QRgb> t;
    if (f == Graphics::pf1bit)
        t = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    else if (f == Graphics::pf4bit) {
        static const TColor vga[16] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
                                       clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite};
        for (TColor c : vga)
            t.push_back(GraphicsImpl::ToQRgb(c));
    } else if (f == Graphics::pf8bit) {
        // the 16 standard colours, a 6 x 6 x 6 cube and a grey ramp
        t = DefaultPalette(Graphics::pf4bit);
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    t.push_back(qRgb(r * 51, g * 51, b * 51));
        for (int i = 0; i < 24; ++i) {
            int v = (i + 1) * 255 / 25;
            t.push_back(qRgb(v, v, v));
        }
    }
    return t;
}

bool Indexed(TPixelFormat f) { return f == Graphics::pf1bit || f == Graphics::pf4bit || f == Graphics::pf8bit; }

// A device on a bitmap; formats that the painter cannot take are converted for the call.
//
// On the formats the painter takes as they stand, the painter stays open from one drawing to
// the next, each drawing starting from its fresh state (saved once the painter is begun and
// restored when the drawing ends): beginning a painter on the pixels for each figure cost
// more than the figure, and a 3D point series of a million points, a cube each, took most of
// a minute. The pixels are written at once either way; the painter is ended (settle) before
// anyone reads, copies, replaces or paints the pixels through ImageData(), before a drawing
// that needs the converted pixels, and when the canvas goes.
struct BitmapDevice : TCanvas::Device {
    TBitmap *bmp;
    TBitmap::Data *data;
    QImage work;
    bool converted = false;
    bool kept = false; // the painter is open on data->image between drawings
    QPainter painter;
    explicit BitmapDevice(TBitmap *b) : bmp(b), data(&b->ImageData()) {}
    ~BitmapDevice() override { settle(); }
    void settle() override
    {
        if (data->open == this)
            data->open = nullptr;
        if (kept) {
            kept = false;
            painter.end();
        }
    }
    QPainter *begin(bool raster) override
    {
        QImage &img = data->image;
        if (img.isNull()) {
            settle();
            return nullptr;
        }
        QImage::Format f = img.format();
        bool direct = f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied ||
                      (!raster && (f == QImage::Format_BGR888 || f == QImage::Format_RGB16 ||
                                   f == QImage::Format_RGB555 || f == QImage::Format_ARGB32));
        converted = false;
        if (direct && !kept && painter.begin(&img)) {
            kept = true;
            data->open = this;
        }
        if (direct && kept) {
            painter.save();
            return &painter;
        }
        settle();
        work = img.convertToFormat(QImage::Format_RGB32);
        converted = true;
        if (!painter.begin(&work))
            return nullptr;
        return &painter;
    }
    void end(QPainter *) override
    {
        if (!converted) {
            painter.restore();
            return;
        }
        painter.end();
        QImage &img = data->image;
        img = GraphicsImpl::ToFormat(work, bmp->PixelFormat(), img.colorTable());
        work = QImage();
        converted = false;
    }
    QSize size() const override { return data->image.size(); }
    QImage *image() override
    {
        settle();
        return &data->image;
    }
};

struct PictureDevice : TCanvas::Device {
    QPainter painter;
    QSize sz;
    PictureDevice() { KeepsFont = true; }
    QPainter *begin(bool) override
    {
        if (!painter.isActive())
            return nullptr;
        painter.save();
        return &painter;
    }
    void end(QPainter *) override
    {
        painter.restore();
        // Everything but the font of the text just drawn is as before the drawing.
        if (FontUsed) {
            painter.setFont(*FontUsed);
            Font = std::move(FontUsed);
            FontUsed.reset();
        }
    }
    QSize size() const override { return sz; }
};

class TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap *b) { SetDevice(std::make_shared<BitmapDevice>(b)); }
};

std::string Lower(std::string s)
{
    for (char &ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

} // namespace

QImage::Format GraphicsImpl::QtFormat(TPixelFormat f)
{
    switch (f) {
    case Graphics::pf1bit: return QImage::Format_Mono;
    case Graphics::pf4bit:
    case Graphics::pf8bit: return QImage::Format_Indexed8;
    case Graphics::pf15bit: return QImage::Format_RGB555;
    case Graphics::pf16bit: return QImage::Format_RGB16;
    case Graphics::pf24bit: return QImage::Format_BGR888;
    default: return QImage::Format_RGB32;
    }
}

QImage GraphicsImpl::NewImage(int width, int height, QImage::Format format)
{
    QImage img(width, height, format);
    // Qt answers a failed allocation with a null image whose rows are null.
    if (img.isNull())
        throw EInvalidGraphicOperation("Out of system resources");
    return img;
}

QImage GraphicsImpl::ToFormat(const QImage &src, TPixelFormat f, const QList<QRgb> &palette)
{
    if (src.isNull())
        return src;
    if (!Indexed(f))
        return src.format() == QtFormat(f) ? src : src.convertToFormat(QtFormat(f));
    QList<QRgb> pal = palette.isEmpty() ? DefaultPalette(f) : palette;
    const int maxColors = f == Graphics::pf1bit ? 2 : f == Graphics::pf4bit ? 16 : 256;
    if (pal.size() > maxColors)
        pal.resize(maxColors);
    QImage rgb = src.convertToFormat(QImage::Format_RGB32);
    QImage out = NewImage(rgb.width(), rgb.height(), QtFormat(f));
    out.setColorTable(pal);
    std::map<QRgb, int> cache;
    // Runs of one colour (a new surface is all white) take the last answer without a
    // lookup, and 8-bit rows are written directly: a picture of tens of megapixels is
    // converted in a fraction of a second rather than pixel call by pixel call.
    bool last = false;
    QRgb lastColor = 0;
    int lastIndex = 0;
    const bool bytes = out.format() == QImage::Format_Indexed8;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *outRow = bytes ? out.scanLine(y) : nullptr;
        for (int x = 0; x < rgb.width(); ++x) {
            QRgb c = row[x] | 0xFF000000u;
            int index;
            std::map<QRgb, int>::const_iterator it;
            if (last && c == lastColor)
                index = lastIndex;
            else if ((it = cache.find(c)) != cache.end())
                index = it->second;
            else {
                long best = -1;
                index = 0;
                for (int i = 0; i < pal.size(); ++i) {
                    long dr = qRed(c) - qRed(pal[i]), dg = qGreen(c) - qGreen(pal[i]), db = qBlue(c) - qBlue(pal[i]);
                    long d = dr * dr + dg * dg + db * db;
                    if (best < 0 || d < best) {
                        best = d;
                        index = i;
                    }
                }
                cache[c] = index;
            }
            last = true;
            lastColor = c;
            lastIndex = index;
            if (bytes)
                outRow[x] = uchar(index);
            else
                out.setPixel(x, y, static_cast<uint>(index));
        }
    }
    return out;
}

QImage GraphicsImpl::ImageOf(const TGraphic &g)
{
    if (g.Empty())
        return {};
    if (auto *b = dynamic_cast<const TBitmap *>(&g))
        return b->ImageData().image.convertToFormat(QImage::Format_RGB32);
    TBitmap tmp(g.Width(), g.Height(), Graphics::pf32bit);
    const_cast<TGraphic &>(g).Draw(tmp.Canvas(), Rect(0, 0, g.Width(), g.Height()));
    return tmp.ImageData().image;
}

// ============================================================ TGraphic

void TGraphic::LoadFromFile(const std::string &fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw SysUtils::EInOutError("Cannot open file \"" + fileName + "\".");
    LoadFromStream(in);
}

void TGraphic::SaveToFile(const std::string &fileName) const
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out)
        throw SysUtils::EInOutError("Cannot create file \"" + fileName + "\".");
    SaveToStream(out);
    out.flush();
    if (!out)
        throw SysUtils::EInOutError("Cannot write file \"" + fileName + "\".");
}

void TGraphic::Assign(const TGraphic &source)
{
    throw EInvalidGraphicOperation("Cannot assign a " + source.ClassName() + " to a " + ClassName());
}

// ============================================================ TBitmap

TBitmap::TBitmap() : data_(std::make_unique<Data>()) {}

TBitmap::TBitmap(int width, int height, TPixelFormat format) : TBitmap()
{
    format_ = format;
    Reallocate(width, height, format);
}

TBitmap::~TBitmap() = default;

TBitmap::Data &TBitmap::ImageData() const
{
    if (data_->open)
        data_->open->settle();
    return *data_;
}

TBitmap::TBitmap(const TBitmap &o) : TGraphic(o), data_(std::make_unique<Data>(o.ImageData()))
{
    format_ = o.format_;
    transparentColor_ = o.transparentColor_;
    transparentMode_ = o.transparentMode_;
}

TBitmap &TBitmap::operator=(const TBitmap &o)
{
    if (this != &o) {
        ImageData() = o.ImageData();
        format_ = o.format_;
        transparentColor_ = o.transparentColor_;
        transparentMode_ = o.transparentMode_;
        transparent_ = o.transparent_;
        Changed();
    }
    return *this;
}

void TBitmap::Reallocate(int w, int h, TPixelFormat f)
{
    w = std::max(0, w);
    h = std::max(0, h);
    // A new surface is never larger than the shared bound, whatever size was asked for.
    if (!SizeLimits::Fits(w, h))
        throw EInvalidGraphicOperation("Out of system resources");
    QImage &old = ImageData().image;
    if (w == 0 || h == 0) {
        ImageData().image = QImage();
        return;
    }
    // New areas are white, as on the platform. A surface of 32 bits (every control's paint
    // buffer) is filled white whole; one of another format is one white row in it, copied
    // down, rather than a 32-bit picture of its whole size converted.
    const bool plain32 = !Indexed(f) && GraphicsImpl::QtFormat(f) == QImage::Format_RGB32;
    if (old.isNull()) {
        if (plain32) {
            QImage img = GraphicsImpl::NewImage(w, h, QImage::Format_RGB32);
            img.fill(0xffffffffu);
            ImageData().image = img;
            return;
        }
        QImage row = GraphicsImpl::NewImage(w, 1, QImage::Format_RGB32);
        row.fill(Qt::white);
        const QImage first = GraphicsImpl::ToFormat(row, f, {});
        QImage img = GraphicsImpl::NewImage(w, h, first.format());
        img.setColorTable(first.colorTable());
        const qsizetype stride = img.bytesPerLine();
        uchar *to = img.bits();
        for (int y = 0; y < h; ++y)
            std::memcpy(to + y * stride, first.constBits(), std::size_t(stride));
        ImageData().image = img;
        return;
    }
    QImage img = GraphicsImpl::NewImage(w, h, QImage::Format_RGB32);
    img.fill(0xffffffffu);
    const QImage o32 = old.convertToFormat(QImage::Format_RGB32);
    const qsizetype stride = img.bytesPerLine(), oldStride = o32.bytesPerLine();
    uchar *to = img.bits();
    const uchar *from = o32.constBits();
    for (int y = 0; y < std::min(h, o32.height()); ++y)
        std::memcpy(to + y * stride, from + y * oldStride, sizeof(QRgb) * std::size_t(std::min(w, o32.width())));
    ImageData().image = plain32 ? img : GraphicsImpl::ToFormat(img, f, old.colorTable());
}

int TBitmap::Width() const { return data_->image.width(); }
int TBitmap::Height() const { return data_->image.height(); }
void TBitmap::SetWidth(int w) { SetSize(w, Height()); }
void TBitmap::SetHeight(int h) { SetSize(Width(), h); }
void TBitmap::SetSize(int w, int h)
{
    if (w == Width() && h == Height())
        return;
    Reallocate(w, h, format_);
    Changed();
}
bool TBitmap::Empty() const { return data_->image.isNull(); }

void TBitmap::SetPixelFormat(TPixelFormat f)
{
    if (f == format_ || f == Graphics::pfCustom)
        return;
    TPixelFormat old = format_;
    format_ = f;
    if (!ImageData().image.isNull())
        ImageData().image = GraphicsImpl::ToFormat(ImageData().image, f, Indexed(old) && Indexed(f) ? ImageData().image.colorTable() : QList<QRgb>());
    Changed();
}

int TBitmap::BitsPerPixel() const
{
    switch (format_) {
    case Graphics::pf1bit: return 1;
    case Graphics::pf4bit: return 4;
    case Graphics::pf8bit: return 8;
    case Graphics::pf15bit:
    case Graphics::pf16bit: return 16;
    case Graphics::pf24bit: return 24;
    default: return 32;
    }
}

std::vector<TColor> TBitmap::Palette() const
{
    std::vector<TColor> out;
    for (QRgb c : ImageData().image.colorTable())
        out.push_back(GraphicsImpl::FromQRgb(c));
    if (out.empty() && Indexed(format_))
        for (QRgb c : DefaultPalette(format_))
            out.push_back(GraphicsImpl::FromQRgb(c));
    return out;
}

void TBitmap::SetPalette(const std::vector<TColor> &colors)
{
    if (!Indexed(format_))
        return;
    QList<QRgb> t;
    for (TColor c : colors)
        t.push_back(GraphicsImpl::ToQRgb(c) | 0xFF000000u);
    const int maxColors = format_ == Graphics::pf1bit ? 2 : format_ == Graphics::pf4bit ? 16 : 256;
    if (t.size() > maxColors)
        t.resize(maxColors);
    while (t.size() < maxColors)
        t.push_back(qRgb(0, 0, 0));
    if (!ImageData().image.isNull())
        ImageData().image.setColorTable(t);
    Changed();
}

void TBitmap::SetMonochrome(bool v)
{
    if (v)
        SetPixelFormat(Graphics::pf1bit);
    else if (format_ == Graphics::pf1bit)
        SetPixelFormat(Graphics::pfDevice);
}

std::uint8_t *TBitmap::ScanLine(int row)
{
    if (row < 0 || row >= Height())
        throw EInvalidGraphicOperation("Scan line index out of range");
    return ImageData().image.scanLine(row);
}

const std::uint8_t *TBitmap::ScanLine(int row) const
{
    if (row < 0 || row >= Height())
        throw EInvalidGraphicOperation("Scan line index out of range");
    return ImageData().image.constScanLine(row);
}

int TBitmap::BytesPerLine() const { return static_cast<int>(data_->image.bytesPerLine()); }

TCanvas &TBitmap::Canvas()
{
    if (!canvas_)
        canvas_ = std::make_unique<TBitmapCanvas>(this);
    return *canvas_;
}

TColor TBitmap::TransparentColor() const
{
    if (transparentMode_ == Graphics::tmFixed && transparentColor_ != clDefault)
        return transparentColor_;
    if (Empty())
        return clDefault;
    return GraphicsImpl::FromQRgb(ImageData().image.pixel(0, Height() - 1));
}

void TBitmap::SetTransparentColor(TColor c)
{
    transparentColor_ = c;
    transparentMode_ = c == clDefault ? Graphics::tmAuto : Graphics::tmFixed;
}

std::unique_ptr<TBitmap> TBitmap::CreateMask(TColor transparentColor) const
{
    auto mask = std::make_unique<TBitmap>(Width(), Height(), Graphics::pf1bit);
    if (Empty())
        return mask;
    QRgb key = GraphicsImpl::ToQRgb(transparentColor);
    QImage rgb = ImageData().image.convertToFormat(QImage::Format_RGB32);
    QImage &m = mask->ImageData().image;
    m.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            m.setPixel(x, y, (rgb.pixel(x, y) & 0xFFFFFFu) == (key & 0xFFFFFFu) ? 1u : 0u);
    return mask;
}

namespace {

// The source index (column or row) that each of the destination ones first to first + count
// shows when n of them are scaled to dn as QImage::scaled does without smoothing, after
// mirroring when mirrored: read off such a scaling of pixels that hold their own index. That
// scaling picks rows and columns apart, so a line of each tells all. A line too long to be
// made (a picture stretched over millions of pixels) takes the pixel whose centre each
// destination pixel's centre falls on.
std::vector<int> ScaledIndexes(int n, int dn, int first, int count, bool horizontal, bool mirrored)
{
    std::vector<int> out(static_cast<std::size_t>(count));
    if (dn > (1 << 20)) {
        for (int i = 0; i < count; ++i) {
            const int at = int(std::min<long long>(n - 1, (2LL * (first + i) + 1) * n / (2LL * dn)));
            out[std::size_t(i)] = mirrored ? n - 1 - at : at;
        }
        return out;
    }
    QImage indexes = GraphicsImpl::NewImage(horizontal ? n : 1, horizontal ? 1 : n, QImage::Format_RGB32);
    for (int i = 0; i < n; ++i)
        indexes.setPixel(horizontal ? i : 0, horizontal ? 0 : i, 0xFF000000u | QRgb(mirrored ? n - 1 - i : i));
    const QImage scaled = indexes.scaled(horizontal ? dn : 1, horizontal ? 1 : dn, Qt::IgnoreAspectRatio,
                                         Qt::FastTransformation);
    for (int i = 0; i < count; ++i)
        out[std::size_t(i)] = int(scaled.pixel(horizontal ? first + i : 0, horizontal ? 0 : first + i) & 0xFFFFFFu);
    return out;
}

// The pixels of image that a draw mirrored and scaled to size shows within the part shown
// (shown is relative to the scaled picture's top left corner), in the image's own format:
// converting only those to colours gives what converting the whole image, mirroring and
// scaling gives, at the cost of the part shown (a frame of 59 megapixels drawn as a
// thumbnail converted all of them, and a picture stretched over 100000 x 100000 pixels of
// which a window shows a few made all of them). A null image for formats whose pixels are
// not whole bytes or bits.
QImage SampledForDraw(const QImage &image, QSize size, const QRect &shown, bool mx, bool my)
{
    const int depth = image.depth();
    const bool bits = image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
    // The indexes are held in 24 bits of colour.
    if ((!bits && depth % 8 != 0) || image.width() >= (1 << 24) || image.height() >= (1 << 24))
        return {};
    const std::vector<int> columns = ScaledIndexes(image.width(), size.width(), shown.left(), shown.width(), true, mx);
    const std::vector<int> rows = ScaledIndexes(image.height(), size.height(), shown.top(), shown.height(), false, my);
    QImage out = GraphicsImpl::NewImage(shown.width(), shown.height(), image.format());
    out.setColorTable(image.colorTable());
    const int bytes = depth / 8;
    const bool lsb = image.format() == QImage::Format_MonoLSB;
    for (int y = 0; y < shown.height(); ++y) {
        const uchar *from = image.constScanLine(rows[std::size_t(y)]);
        uchar *to = out.scanLine(y);
        if (bits) {
            std::memset(to, 0, std::size_t(out.bytesPerLine()));
            for (int x = 0; x < shown.width(); ++x) {
                const int c = columns[std::size_t(x)];
                const int bit = lsb ? (from[c >> 3] >> (c & 7)) & 1 : (from[c >> 3] >> (7 - (c & 7))) & 1;
                to[x >> 3] |= uchar(bit << (lsb ? x & 7 : 7 - (x & 7)));
            }
        } else {
            for (int x = 0; x < shown.width(); ++x)
                std::memcpy(to + std::size_t(x) * std::size_t(bytes), from + std::size_t(columns[std::size_t(x)]) * std::size_t(bytes),
                            std::size_t(bytes));
        }
    }
    return out;
}

} // namespace

void TBitmap::Draw(TCanvas &canvas, const TRect &r)
{
    if (Empty())
        return;
    bool mx = false, my = false;
    QRect dr = GraphicsImpl::DeviceRect(canvas, r, &mx, &my);
    if (dr.isEmpty())
        return;
    // Only the part of the rectangle on the device is made.
    const TSize device = canvas.DeviceSize();
    const QRect shown = device.cx > 0 && device.cy > 0 ? dr.intersected(QRect(0, 0, device.cx, device.cy)) : dr;
    if (shown.isEmpty())
        return;
    // A scaled draw converts only the pixels it shows, already mirrored and scaled; a picture
    // whose pixels are no whole bytes is converted first.
    QImage sampled;
    if (dr.size() != ImageData().image.size() || shown != dr) {
        const QRect part = shown.translated(-dr.topLeft());
        sampled = SampledForDraw(ImageData().image, dr.size(), part, mx, my);
        if (sampled.isNull())
            sampled = SampledForDraw(ImageData().image.convertToFormat(QImage::Format_ARGB32), dr.size(), part, mx, my);
    }
    QImage img = (sampled.isNull() ? ImageData().image : sampled)
                     .convertToFormat(Transparent() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (Transparent()) {
        QRgb key = GraphicsImpl::ToQRgb(TransparentColor()) & 0xFFFFFFu;
        for (int y = 0; y < img.height(); ++y) {
            QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((row[x] & 0xFFFFFFu) == key)
                    row[x] = 0;
        }
    }
    if (sampled.isNull() && (mx || my))
        img = img.mirrored(mx, my);
    GraphicsImpl::PaintOn(canvas, false, [&](QPainter &p) {
        p.setCompositionMode(Transparent() ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
        p.drawImage(shown.topLeft(), img);
    });
}

void TBitmap::LoadFromStream(std::istream &in)
{
    std::vector<std::uint8_t> bytes = ReadAll(in);
    BmpCodec::TDib dib = BmpCodec::Decode(bytes.data(), bytes.size());
    TPixelFormat f;
    switch (dib.BitCount) {
    case 1: f = Graphics::pf1bit; break;
    case 4: f = Graphics::pf4bit; break;
    case 8: f = Graphics::pf8bit; break;
    case 16: f = dib.Rgb565 ? Graphics::pf16bit : Graphics::pf15bit; break;
    case 24: f = Graphics::pf24bit; break;
    default: f = Graphics::pf32bit; break;
    }
    QImage img = GraphicsImpl::NewImage(dib.Width, dib.Height, GraphicsImpl::QtFormat(f));
    const std::size_t stride = BmpCodec::Stride(dib.Width, dib.BitCount);
    if (dib.BitCount <= 8) {
        QList<QRgb> pal;
        for (TColor c : dib.Palette)
            pal.push_back(GraphicsImpl::ToQRgb(c) | 0xFF000000u);
        while (pal.size() < (1 << dib.BitCount))
            pal.push_back(qRgb(0, 0, 0));
        img.setColorTable(pal);
    }
    for (int y = 0; y < dib.Height; ++y) {
        const std::uint8_t *s = dib.Bits.data() + y * stride;
        std::uint8_t *d = img.scanLine(y);
        if (dib.BitCount == 4) {
            // Two pixels a byte, taken a byte at a time: a picture near the size bound has
            // tens of millions of them.
            const int pairs = dib.Width / 2;
            for (int i = 0; i < pairs; ++i) {
                d[2 * i] = s[i] >> 4;
                d[2 * i + 1] = s[i] & 0x0F;
            }
            if (dib.Width & 1)
                d[dib.Width - 1] = s[pairs] >> 4;
        } else
            std::memcpy(d, s, std::min<std::size_t>(stride, static_cast<std::size_t>(img.bytesPerLine())));
    }
    ImageData().image = img;
    format_ = f;
    Changed();
}

void TBitmap::SaveToPngFile(const std::string &fileName) const
{
    if (Empty())
        throw EInvalidGraphicOperation("Cannot save an empty bitmap");
    if (!ImageData().image.save(QString::fromStdString(fileName), "PNG"))
        throw EInvalidGraphicOperation("Cannot write " + fileName);
}

void TBitmap::SaveToStream(std::ostream &out) const
{
    if (Empty())
        throw EInvalidGraphicOperation("Cannot save an empty bitmap");
    BmpCodec::TDib dib;
    dib.Width = Width();
    dib.Height = Height();
    dib.BitCount = BitsPerPixel();
    dib.Rgb565 = format_ == Graphics::pf16bit;
    const QImage &img = ImageData().image;
    if (dib.BitCount <= 8)
        for (QRgb c : img.colorTable())
            dib.Palette.push_back(GraphicsImpl::FromQRgb(c));
    const std::size_t stride = BmpCodec::Stride(dib.Width, dib.BitCount);
    dib.Bits.assign(stride * dib.Height, 0);
    QImage src = img;
    if (format_ == Graphics::pfDevice || format_ == Graphics::pf32bit)
        src = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < dib.Height; ++y) {
        std::uint8_t *d = dib.Bits.data() + y * stride;
        const std::uint8_t *s = src.constScanLine(y);
        if (dib.BitCount == 4) {
            const int pairs = dib.Width / 2;
            for (int i = 0; i < pairs; ++i)
                d[i] = static_cast<std::uint8_t>((s[2 * i] & 0x0F) << 4 | (s[2 * i + 1] & 0x0F));
            if (dib.Width & 1)
                d[pairs] = static_cast<std::uint8_t>((s[dib.Width - 1] & 0x0F) << 4);
        } else {
            // Only the bytes and bits of the pixels are taken: what pads a row in memory is
            // whatever was there, and a file saved twice must hold the same bytes.
            const std::size_t used = (std::size_t(dib.Width) * std::size_t(dib.BitCount) + 7) / 8;
            std::memcpy(d, s, std::min<std::size_t>(used, static_cast<std::size_t>(src.bytesPerLine())));
            if (dib.BitCount == 1 && dib.Width % 8)
                d[used - 1] &= static_cast<std::uint8_t>(0xFF << (8 - dib.Width % 8));
            if (dib.BitCount == 32)
                for (int x = 0; x < dib.Width; ++x)
                    d[4 * x + 3] = 0;
        }
    }
    std::vector<std::uint8_t> bytes = BmpCodec::Encode(dib);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void TBitmap::Assign(const TGraphic &source)
{
    if (auto *b = dynamic_cast<const TBitmap *>(&source)) {
        *this = *b;
        return;
    }
    QImage img = GraphicsImpl::ImageOf(source);
    format_ = Graphics::pf24bit;
    ImageData().image = img.isNull() ? QImage() : GraphicsImpl::ToFormat(img, format_, {});
    Changed();
}

// ============================================================ TMetafile

TMetafile::TMetafile() : data_(std::make_unique<Data>()) {}
TMetafile::~TMetafile() = default;
TMetafile::TMetafile(const TMetafile &o)
    : TGraphic(o), data_(std::make_unique<Data>(*o.data_)), width_(o.width_), height_(o.height_),
      enhanced_(o.enhanced_)
{
}

void TMetafile::SetWidth(int w)
{
    width_ = std::max(0, w);
    Changed();
}
void TMetafile::SetHeight(int h)
{
    height_ = std::max(0, h);
    Changed();
}
bool TMetafile::Empty() const { return width_ <= 0 || height_ <= 0; }
void TMetafile::Clear()
{
    data_ = std::make_unique<Data>();
    width_ = height_ = 0;
    Changed();
}

void TMetafile::Draw(TCanvas &canvas, const TRect &r)
{
    if (Empty() || !data_->recorded)
        return;
    bool mx = false, my = false;
    const QRect dr = GraphicsImpl::DeviceRect(canvas, r, &mx, &my);
    if (dr.isEmpty())
        return;
    // Stretched along each side at most so far, and then drawn in the middle of the
    // rectangle: a picture that declares a pixel or two, filling a window or a page, would
    // draw every figure and pen of it thousands of times its size.
    const double sx = std::min(double(dr.width()) / width_, MetafileRecords::MaxStretch);
    const double sy = std::min(double(dr.height()) / height_, MetafileRecords::MaxStretch);
    const double w = sx * width_, h = sy * height_;
    const double left = dr.left() + (dr.width() - w) / 2, top = dr.top() + (dr.height() - h) / 2;
    QTransform placement;
    placement.translate(mx ? left + w : left, my ? top + h : top);
    placement.scale(mx ? -sx : sx, my ? -sy : sy);
    // Drawn into another recording, its clips of many rectangles are carried over to that
    // recording's clips rather than recorded as regions again.
    MetafileRecords::TClips *targetClips = GraphicsImpl::RecordedClips(canvas);
    if (targetClips == &data_->clips)
        targetClips = nullptr;
    GraphicsImpl::PaintOn(canvas, false, [&](QPainter &p) {
        MetafileRecords::Play(p, data_->picture, data_->clips, placement, targetClips);
    });
}

namespace {
const char kMetafileMagic[4] = {'V', 'M', 'F', '1'};
}

void TMetafile::LoadFromStream(std::istream &in)
{
    std::vector<std::uint8_t> bytes = ReadAll(in);
    if (MetafileRecords::LooksLikeMetafile(bytes.data(), bytes.size())) {
        // Everything is read before anything changes.
        MetafileRecords::TPlayed played = MetafileRecords::Read(bytes.data(), bytes.size());
        data_->picture = std::move(played.Picture);
        data_->clips = std::move(played.Clips);
        data_->recorded = true;
        width_ = played.Width;
        height_ = played.Height;
        enhanced_ = played.Enhanced;
        Changed();
        return;
    }
    // The recordings earlier versions of the program kept under metafile names.
    if (bytes.size() < 13 || std::memcmp(bytes.data(), kMetafileMagic, 4) != 0)
        throw EInvalidGraphic("Metafile is not valid");
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
               std::uint32_t(bytes[at + 3]) << 24;
    };
    std::uint32_t w = u32(4), h = u32(8);
    // The enhanced flag is a Boolean byte: anything but 0 or 1 is no metafile of ours.
    // A side longer than the records can place could not be saved again.
    const auto side = std::uint32_t(MetafileRecords::MaxExtent);
    if (w > side || h > side || bytes[12] > 1)
        throw EInvalidGraphic("Metafile is not valid");
    QPicture pic;
    QByteArray ba(reinterpret_cast<const char *>(bytes.data() + 13), static_cast<qsizetype>(bytes.size() - 13));
    if (!ba.isEmpty()) {
        pic.setData(ba.constData(), static_cast<uint>(ba.size()));
        // A recording that does not play (a wrong header or checksum, or cut short) is
        // refused now rather than drawing nothing each time it is shown.
        QPicture replayed;
        QPainter probe(&replayed);
        const bool plays = pic.play(&probe);
        probe.end();
        if (pic.isNull() || !plays)
            throw EInvalidGraphic("Metafile is not valid");
    }
    data_->picture = pic;
    data_->clips.clear();
    data_->recorded = !ba.isEmpty();
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
    enhanced_ = bytes[12] != 0;
    Changed();
}

void TMetafile::SaveToStream(std::ostream &out) const
{
    // Refused whatever form is written, so that no file of a size the reader refuses
    // is ever made.
    if (width_ > MetafileRecords::MaxExtent || height_ > MetafileRecords::MaxExtent)
        throw EInvalidGraphicOperation(MetafileRecords::TooLarge);
    if (Empty()) {
        // Nothing to draw has no metafile form: the short header the reader takes back.
        std::vector<std::uint8_t> head(kMetafileMagic, kMetafileMagic + 4);
        for (int v : {width_, height_})
            for (int k = 0; k < 4; ++k)
                head.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF));
        head.push_back(enhanced_ ? 1 : 0);
        out.write(reinterpret_cast<const char *>(head.data()), static_cast<std::streamsize>(head.size()));
        return;
    }
    // Enhanced Metafile or Windows Metafile records, which other programs read.
    const std::vector<std::uint8_t> bytes =
        MetafileRecords::Write(data_->picture, data_->clips, data_->recorded, width_, height_, enhanced_);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void TMetafile::Assign(const TGraphic &source)
{
    if (auto *m = dynamic_cast<const TMetafile *>(&source)) {
        *data_ = *m->data_;
        width_ = m->width_;
        height_ = m->height_;
        enhanced_ = m->enhanced_;
        Changed();
        return;
    }
    TGraphic::Assign(source);
}

TMetafileCanvas::TMetafileCanvas(TMetafile &metafile, TCanvas *) : metafile_(metafile)
{
    auto dev = std::make_shared<PictureDevice>();
    dev->sz = QSize(metafile.Width(), metafile.Height());
    metafile_.RecordData().picture = QPicture();
    metafile_.RecordData().clips.clear();
    dev->Clips = &metafile_.RecordData().clips;
    dev->painter.begin(&metafile_.RecordData().picture);
    SetDevice(dev);
}

TMetafileCanvas::~TMetafileCanvas() { Finish(); }

void TMetafileCanvas::Finish()
{
    if (finished_)
        return;
    finished_ = true;
    Flush();
    auto *dev = static_cast<PictureDevice *>(GetDevice());
    if (dev && dev->painter.isActive())
        dev->painter.end();
    metafile_.RecordData().recorded = true;
    SetDevice(nullptr);
}

// ============================================================ TPicture

namespace {
struct Format {
    std::string ext, description, className;
    TPicture::Factory factory;
};
std::vector<Format> &Registry()
{
    static std::vector<Format> r = [] {
        std::vector<Format> v;
        v.push_back({"bmp", "Bitmaps", "TBitmap", [] { return std::make_unique<TBitmap>(); }});
        v.push_back({"jpg", "JPEG Image File", "TJPEGImage", [] { return std::make_unique<TJPEGImage>(); }});
        v.push_back({"jpeg", "JPEG Image File", "TJPEGImage", [] { return std::make_unique<TJPEGImage>(); }});
        v.push_back({"emf", "Enhanced Metafiles", "TMetafile", [] { return std::make_unique<TMetafile>(); }});
        v.push_back({"wmf", "Metafiles", "TMetafile", [] { return std::make_unique<TMetafile>(); }});
        return v;
    }();
    return r;
}
std::string ExtOf(const std::string &fileName)
{
    std::size_t slash = fileName.find_last_of("/\\");
    std::size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return Lower(fileName.substr(dot + 1));
}
} // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TPicture::SetGraphic(const TGraphic *g)
{
    graphic_ = g ? g->Clone() : nullptr;
    Changed();
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> g)
{
    graphic_ = std::move(g);
    Changed();
}

TBitmap &TPicture::Bitmap()
{
    if (auto *b = dynamic_cast<TBitmap *>(graphic_.get()))
        return *b;
    auto b = std::make_unique<TBitmap>();
    if (graphic_)
        b->Assign(*graphic_);
    graphic_ = std::move(b);
    Changed();
    return static_cast<TBitmap &>(*graphic_);
}

int TPicture::Width() const { return graphic_ ? graphic_->Width() : 0; }
int TPicture::Height() const { return graphic_ ? graphic_->Height() : 0; }

void TPicture::LoadFromFile(const std::string &fileName)
{
    std::string ext = ExtOf(fileName);
    auto g = CreateForExtension(ext);
    if (!g)
        throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
    g->LoadFromFile(fileName);
    graphic_ = std::move(g);
    Changed();
}

void TPicture::SaveToFile(const std::string &fileName) const
{
    if (graphic_)
        graphic_->SaveToFile(fileName);
}

void TPicture::Assign(const TPicture &source)
{
    graphic_ = source.graphic_ ? source.graphic_->Clone() : nullptr;
    Changed();
}

void TPicture::RegisterFileFormat(const std::string &extension, const std::string &description,
                                  const std::string &className, Factory factory)
{
    std::string ext = Lower(extension);
    if (!ext.empty() && ext[0] == '.')
        ext.erase(0, 1);
    auto &r = Registry();
    auto it = std::find_if(r.begin(), r.end(), [&](const Format &f) { return f.ext == ext; });
    if (it != r.end())
        *it = {ext, description, className, std::move(factory)};
    else
        r.push_back({ext, description, className, std::move(factory)});
}

void TPicture::UnregisterFileFormat(const std::string &extension)
{
    std::string ext = Lower(extension);
    auto &r = Registry();
    r.erase(std::remove_if(r.begin(), r.end(), [&](const Format &f) { return f.ext == ext; }), r.end());
}

std::unique_ptr<TGraphic> TPicture::CreateForExtension(const std::string &extension)
{
    std::string ext = Lower(extension);
    if (!ext.empty() && ext[0] == '.')
        ext.erase(0, 1);
    for (const Format &f : Registry())
        if (f.ext == ext)
            return f.factory();
    return nullptr;
}

std::unique_ptr<TGraphic> TPicture::CreateForClassName(const std::string &className)
{
    for (const Format &f : Registry())
        if (f.className == className)
            return f.factory();
    return nullptr;
}

std::string TPicture::GraphicFilter()
{
    std::string all, each;
    for (const Format &f : Registry()) {
        std::string mask = "*." + f.ext;
        all += (all.empty() ? "" : ";") + mask;
        each += "|" + f.description + " (" + mask + ")|" + mask;
    }
    return "All (" + all + ")|" + all + each;
}

std::vector<std::string> TPicture::RegisteredExtensions()
{
    std::vector<std::string> v;
    for (const Format &f : Registry())
        v.push_back(f.ext);
    return v;
}
