#include "platform/widgets/WidgetStyle.h"

#include "platform/graphics/FastBlit.h"
#include "platform/graphics/TextLayouts.h"
#include "platform/widgets/KeptPictures.h"

#include <QApplication>
#include <QBrush>
#include <QFontMetrics>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPointer>
#include <QProxyStyle>
#include <QRect>
#include <QRegion>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTransform>
#include <QWidget>

#include <QScopeGuard>
#include <QSize>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// What an element drew over what was under it, found again by everything that decided its
// pixels. The pixels under the element are part of what is compared: an element drawn over
// another colour blends its soft edges into that colour, so the picture is kept with what
// it was drawn over and put back in place of it, never blended a second time.
class TDrawnElements {
public:
    // The chart editor's pages keep some 14 MB of parts with the pixels under them between
    // one visit and the next: with less, going through them again draws a third of the
    // parts afresh, those of the pages seen first having gone to make room for the last.
    static constexpr qsizetype Bytes = 24 << 20;

    struct TKey {
        std::vector<qint64> fields; // the element, its option's and the painter's numbers
        QString texts;              // the option's texts, one after another
        QPalette palette;
        QFont font;
        QPen pen;
        QBrush brush, background;
        QFont itemFont;   // an item's own font and
        QBrush itemBrush; // background, for the items of views
        // The device's pixels under the element before it was drawn: looked at where they
        // are while the key is looked for, copied only when it is kept.
        QImage under;
        const QImage *device = nullptr;
        QRect region; // on the device
        size_t hash = 0;
        bool operator==(const TKey &o) const
        {
            return hash == o.hash && fields == o.fields && texts == o.texts && SamePixels(Pixels(), o.Pixels()) &&
                   (palette.isCopyOf(o.palette) || palette == o.palette) && font == o.font && pen == o.pen &&
                   brush == o.brush && background == o.background && itemFont == o.itemFont &&
                   itemBrush == o.itemBrush;
        }
        // Pixels of four bytes, row after row.
        struct TPixels {
            const uchar *bits;
            qsizetype stride;
            int width, height;
            QImage::Format format;
            const uchar *Row(int y) const { return bits + y * stride; }
            size_t RowBytes() const { return size_t(width) * 4; }
        };
        TPixels Pixels() const
        {
            if (device)
                return {device->constScanLine(region.y()) + qsizetype(region.x()) * 4, device->bytesPerLine(),
                        region.width(), region.height(), device->format()};
            return {under.constBits(), under.bytesPerLine(), under.width(), under.height(), under.format()};
        }
        static bool SamePixels(const TPixels &A, const TPixels &B)
        {
            if (A.width != B.width || A.height != B.height || A.format != B.format)
                return false;
            for (int y = 0; y < A.height; ++y)
                if (std::memcmp(A.Row(y), B.Row(y), A.RowBytes()) != 0)
                    return false;
            return true;
        }
        // Of the first, middle and last rows: the pixels are compared in full anyway, and
        // parts over the same colour but for rows between differ rarely enough.
        size_t PixelsHash(size_t Seed) const
        {
            const TPixels p = Pixels();
            for (const int y : {0, p.height / 2, p.height - 1})
                if (y >= 0 && y < p.height)
                    Seed = qHashBits(p.Row(y), p.RowBytes(), Seed);
            return Seed;
        }
        // Takes a copy of the pixels looked at, before the device is drawn on.
        void Own()
        {
            if (!device)
                return;
            under = device->copy(region);
            device = nullptr;
        }
        qsizetype Bytes() const { return under.sizeInBytes() + qsizetype(fields.size() * 8) + texts.size() * 2 + 256; }
    };

    const QImage *Find(const TKey &Key) { return kept_.Find(Key); }

    void Keep(TKey Key, QImage Picture)
    {
        const qsizetype size = Picture.sizeInBytes() + Key.Bytes();
        if (size > Bytes / 8)
            return;
        kept_.Keep(std::move(Key), std::move(Picture), size);
    }

    void Clear() { kept_.Clear(); }

private:
    KeptPictures::TStore<TKey> kept_{Bytes};
};

// How far beside its rectangle an element is watched for drawing: one that reaches there is
// drawn as the base style draws it.
constexpr int Reach = 4;

enum class TDraw : quint8 { Primitive, Control, Complex };

// The numbers of an option's font metrics that go into a key, which take longer to work out
// than all the rest of it. A widget's options carry the metrics of its font paint after
// paint: the numbers are kept for each widget with the metrics they came from, and worked
// out again when its options carry other metrics. Metrics are told apart by the font they
// share, which the copy kept here holds, so no other font can come to share it; a widget
// only by its address (one freed and another made there finds metrics not its own).
class TMetricsNumbers {
public:
    using TNumbers = std::array<qint64, 3>;

    TNumbers Of(const QFontMetrics &Metrics, const QWidget *Widget)
    {
        const auto it = kept_.find(Widget);
        if (it != kept_.end() && it->second.metrics == Metrics)
            return it->second.numbers;
        TKept kept{Metrics, {Metrics.height(), Metrics.ascent(), Metrics.averageCharWidth()}};
        const TNumbers numbers = kept.numbers;
        if (it != kept_.end()) {
            it->second = std::move(kept);
        } else {
            if (kept_.size() >= Count)
                kept_.clear();
            kept_.emplace(Widget, std::move(kept));
        }
        return numbers;
    }

    // A font added to the system or taken from it can change the metrics of a font.
    void Clear() { kept_.clear(); }

private:
    static constexpr size_t Count = 4096;
    struct TKept {
        QFontMetrics metrics;
        TNumbers numbers;
    };
    std::unordered_map<const QWidget *, TKept> kept_;
};

// Adds every field of the option of the types the style keeps pictures for; false for any
// other type, whose fields are not all known here.
bool AddOption(TDrawnElements::TKey &k, const QStyleOption &o, TMetricsNumbers &Metrics, const QWidget *Widget)
{
    auto &f = k.fields;
    const auto text = [&k](const QString &Text) {
        k.texts += Text;
        k.texts += QChar(0);
    };
    f.insert(f.end(), {o.version, o.type, qint64(o.state), qint64(o.direction), o.rect.width(), o.rect.height(),
                       qint64(o.palette.currentColorGroup())});
    k.palette = o.palette;
    const TMetricsNumbers::TNumbers metrics = Metrics.Of(o.fontMetrics, Widget);
    f.insert(f.end(), metrics.begin(), metrics.end());
    switch (o.type) {
    case QStyleOption::SO_Default:
        return o.version == QStyleOption::Version;
    case QStyleOption::SO_Button:
        if (const auto *b = qstyleoption_cast<const QStyleOptionButton *>(&o)) {
            f.insert(f.end(), {qint64(b->features), qint64(b->icon.cacheKey()), b->iconSize.width(), b->iconSize.height()});
            text(b->text);
            return true;
        }
        return false;
    case QStyleOption::SO_ViewItem:
        if (const auto *v = qstyleoption_cast<const QStyleOptionViewItem *>(&o)) {
            f.insert(f.end(), {qint64(v->displayAlignment), qint64(v->decorationAlignment), qint64(v->textElideMode),
                               qint64(v->decorationPosition), v->decorationSize.width(), v->decorationSize.height(),
                               v->showDecorationSelected, qint64(v->features), qint64(v->checkState),
                               qint64(v->icon.cacheKey()), qint64(v->viewItemPosition), qint64(v->locale.language()),
                               qint64(v->locale.territory())});
            text(v->text);
            k.itemFont = v->font;
            k.itemBrush = v->backgroundBrush;
            return true;
        }
        return false;
    case QStyleOption::SO_Frame:
        if (const auto *r = qstyleoption_cast<const QStyleOptionFrame *>(&o)) {
            f.insert(f.end(), {r->lineWidth, r->midLineWidth, qint64(r->features), qint64(r->frameShape)});
            return true;
        }
        return false;
    case QStyleOption::SO_Slider:
        if (const auto *l = qstyleoption_cast<const QStyleOptionSlider *>(&o)) {
            f.insert(f.end(), {qint64(l->subControls), qint64(l->activeSubControls), qint64(l->orientation), l->minimum,
                               l->maximum, qint64(l->tickPosition), l->tickInterval, l->upsideDown, l->sliderPosition,
                               l->sliderValue, l->singleStep, l->pageStep, qint64(l->notchTarget * 1024), l->dialWrapping,
                               qint64(l->keyboardModifiers)});
            return true;
        }
        return false;
    case QStyleOption::SO_ComboBox:
        if (const auto *c = qstyleoption_cast<const QStyleOptionComboBox *>(&o)) {
            f.insert(f.end(), {qint64(c->subControls), qint64(c->activeSubControls), c->editable,
                               qint64(c->currentIcon.cacheKey()), c->iconSize.width(), c->iconSize.height(), c->frame,
                               c->popupRect.x(), c->popupRect.y(), c->popupRect.width(), c->popupRect.height(),
                               qint64(c->textAlignment)});
            text(c->currentText);
            return true;
        }
        return false;
    case QStyleOption::SO_SpinBox:
        if (const auto *c = qstyleoption_cast<const QStyleOptionSpinBox *>(&o)) {
            f.insert(f.end(), {qint64(c->subControls), qint64(c->activeSubControls), qint64(c->buttonSymbols),
                               qint64(c->stepEnabled), c->frame});
            return true;
        }
        return false;
    default:
        return false;
    }
}

class TWidgetStyle : public QProxyStyle {
public:
    explicit TWidgetStyle(QStyle *Base) : QProxyStyle(Base), fusion_(WidgetStyle::IsFusion(Base))
    {
        connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, [this] { metrics_.Clear(); });
    }

    // Fusion sets the pen of the role, draws the text with drawText and puts the pen back;
    // a text drawText would lay out as one line is drawn from its kept layout instead.
    void drawItemText(QPainter *Painter, const QRect &Rect, int Flags, const QPalette &Palette, bool Enabled,
                      const QString &Text, QPalette::ColorRole TextRole) const override
    {
        if (!fusion_ || Text.isEmpty() || !Painter) {
            QProxyStyle::drawItemText(Painter, Rect, Flags, Palette, Enabled, Text, TextRole);
            return;
        }
        const QPen saved = Painter->pen();
        if (TextRole != QPalette::NoRole)
            Painter->setPen(QPen(Palette.brush(TextRole), saved.widthF()));
        if (!TextLayouts::DrawInRect(*Painter, Rect, Flags, Text))
            Painter->drawText(Rect, Flags, Text);
        Painter->setPen(saved);
    }

    void drawPrimitive(PrimitiveElement Element, const QStyleOption *Option, QPainter *Painter,
                       const QWidget *Widget) const override
    {
        if (!Kept(TDraw::Primitive, Element, Option, Painter, Widget))
            QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
    }

    void drawControl(ControlElement Element, const QStyleOption *Option, QPainter *Painter,
                     const QWidget *Widget) const override
    {
        if (!Kept(TDraw::Control, Element, Option, Painter, Widget))
            QProxyStyle::drawControl(Element, Option, Painter, Widget);
    }

    void drawComplexControl(ComplexControl Control, const QStyleOptionComplex *Option, QPainter *Painter,
                            const QWidget *Widget) const override
    {
        if (!Kept(TDraw::Complex, Control, Option, Painter, Widget))
            QProxyStyle::drawComplexControl(Control, Option, Painter, Widget);
    }

    // An item's size lays its text out: the lists of the editor's pages ask for the sizes of
    // the same items each time they are laid out, and get them from those worked out before.
    QSize sizeFromContents(ContentsType Type, const QStyleOption *Option, const QSize &Size,
                           const QWidget *Widget) const override
    {
        if (!fusion_ || Type != CT_ItemViewItem || !Option)
            return QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
        TDrawnElements::TKey key;
        key.fields.insert(key.fields.end(), {qint64(Type), Size.width(), Size.height(), Option->rect.x(), Option->rect.y()});
        if (!AddOption(key, *Option, metrics_, Widget))
            return QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
        key.fields.insert(key.fields.end(), {qint64(Widget ? Widget->metaObject() : nullptr),
                                             Widget ? Widget->logicalDpiX() : 0, Widget ? Widget->logicalDpiY() : 0});
        key.hash = qHashMulti(qHashBits(key.fields.data(), key.fields.size() * sizeof(qint64)), key.texts);
        if (auto it = sizes_.find(key); it != sizes_.end())
            return it->second;
        const QSize size = QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
        if (sizes_.size() >= Sizes)
            sizes_.clear();
        sizes_.emplace(std::move(key), size);
        return size;
    }

private:
    struct TKeyHash {
        size_t operator()(const TDrawnElements::TKey &k) const noexcept { return k.hash; }
    };
    static constexpr size_t Sizes = 4096;

    // The elements whose pictures are kept: those drawn most in the editor's pages, each
    // drawn by Fusion within its own rectangle from its option alone.
    static bool Keeps(TDraw Kind, int Element)
    {
        switch (Kind) {
        case TDraw::Primitive:
            switch (Element) {
            case PE_IndicatorCheckBox:
            case PE_IndicatorRadioButton:
            case PE_PanelButtonCommand:
            case PE_FrameLineEdit:
            case PE_PanelLineEdit:
            case PE_Frame:
            case PE_FrameGroupBox:
                return true;
            default:
                return false;
            }
        case TDraw::Control:
            switch (Element) {
            case CE_PushButton:
            case CE_PushButtonBevel:
            case CE_CheckBox:
            case CE_RadioButton:
            case CE_ItemViewItem:
            case CE_ComboBoxLabel:
            case CE_ShapedFrame:
                return true;
            default:
                return false;
            }
        case TDraw::Complex:
            switch (Element) {
            case CC_ScrollBar:
            case CC_Slider:
            case CC_ComboBox:
            case CC_SpinBox:
                return true;
            default:
                return false;
            }
        }
        return false;
    }

    // Draws the element from a picture kept for it, or draws it afresh and keeps the
    // picture; false where the base style has to draw it on the painter itself.
    bool Kept(TDraw Kind, int Element, const QStyleOption *Option, QPainter *Painter, const QWidget *Widget) const
    {
        if (!fusion_ || drawing_ || !Option || !Painter || !Painter->isActive() || !Keeps(Kind, Element))
            return false;
        const QRect rect = Option->rect;
        if (rect.isEmpty() || qsizetype(rect.width()) * rect.height() > 256 * 256)
            return false;
        if (Painter->compositionMode() != QPainter::CompositionMode_SourceOver || Painter->opacity() != 1.0 ||
            Painter->brushOrigin() != QPointF(0, 0))
            return false;
        QPaintEngine *engine = Painter->paintEngine();
        QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
        if (!device || device->devType() != QInternal::Image)
            return false;
        auto *image = static_cast<QImage *>(device);
        if ((image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) ||
            image->devicePixelRatio() != 1.0)
            return false;
        // Only whole-pixel moves: the picture is the same wherever it is put.
        const QTransform t = Painter->deviceTransform();
        if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
            return false;
        const QRect onDevice = rect.translated(int(t.dx()), int(t.dy()));
        if (!image->rect().contains(onDevice))
            return false;
        // What an element draws beyond its rectangle is lost anyway when the rectangle holds
        // the whole of the widget painted: Qt clips the painter of a widget to the widget.
        const bool wholeWidget = Widget && Painter->device() == Widget && rect.contains(Widget->rect());

        TDrawnElements::TKey key;
        key.fields.reserve(40);
        key.fields.insert(key.fields.end(), {qint64(Kind), Element});
        if (!AddOption(key, *Option, metrics_, Widget))
            return false;
        key.fields.insert(key.fields.end(),
                          {qint64(Widget ? Widget->metaObject() : nullptr), qint64(Painter->backgroundMode()),
                           qint64(Painter->layoutDirection()), qint64(Painter->renderHints()), device->logicalDpiX(),
                           device->logicalDpiY()});
        key.font = Painter->font();
        key.pen = Painter->pen();
        key.brush = Painter->brush();
        key.background = Painter->background();
        key.device = image;
        key.region = onDevice;
        size_t hash = qHashBits(key.fields.data(), key.fields.size() * sizeof(qint64));
        hash = qHashMulti(hash, key.texts, key.palette.color(QPalette::Button).rgba(),
                          key.palette.color(QPalette::Window).rgba(), key.palette.color(QPalette::Base).rgba());
        key.hash = key.PixelsHash(hash);

        if (const QImage *kept = drawn_.Find(key)) {
            if (kept->isNull())
                return false; // it reached beyond its rectangle when drawn this way before
            Put(*Painter, rect.topLeft(), *kept);
            return true;
        }

        key.Own();
        const auto draw = [&](QPainter &On) {
            switch (Kind) {
            case TDraw::Primitive:
                QProxyStyle::drawPrimitive(PrimitiveElement(Element), Option, &On, Widget);
                break;
            case TDraw::Control:
                QProxyStyle::drawControl(ControlElement(Element), Option, &On, Widget);
                break;
            case TDraw::Complex:
                QProxyStyle::drawComplexControl(ComplexControl(Element), static_cast<const QStyleOptionComplex *>(Option),
                                                &On, Widget);
                break;
            }
        };
        // Drawn afresh on a copy of the pixels around it, watching the band beside it.
        const int reach = wholeWidget ? 0 : Reach;
        const QRect around = onDevice.adjusted(-reach, -reach, reach, reach) & image->rect();
        QImage scratch = image->copy(around);
        scratch.setDotsPerMeterX(image->dotsPerMeterX());
        scratch.setDotsPerMeterY(image->dotsPerMeterY());
        // The first time Fusion draws a slider of a size and look it makes pictures of the
        // groove for later, and that time its ticks come out in the colour of the groove's
        // lit stretch, each later time in that of its outline. So a slider is drawn on the
        // painter as it always was, and the picture kept is that of the drawing after it.
        const bool drawnOnPainter = Kind == TDraw::Complex && Element == CC_Slider;
        // What was under it, where the painter has drawn over it since.
        const QImage was = drawnOnPainter ? scratch : QImage();
        if (drawnOnPainter)
            draw(*Painter);
        {
            QPainter p(&scratch);
            p.setFont(Painter->font());
            p.setPen(Painter->pen());
            p.setBrush(Painter->brush());
            p.setBackground(Painter->background());
            p.setBackgroundMode(Painter->backgroundMode());
            p.setLayoutDirection(Painter->layoutDirection());
            p.setRenderHints(Painter->renderHints());
            p.translate(onDevice.x() - around.x() - rect.x(), onDevice.y() - around.y() - rect.y());
            drawing_ = true;
            const auto reset = qScopeGuard([this] { drawing_ = false; });
            draw(p);
        }
        const QRect inside = onDevice.translated(-around.topLeft());
        const int w = scratch.width();
        for (int y = 0; y < scratch.height(); ++y) {
            const auto *now = reinterpret_cast<const QRgb *>(scratch.constScanLine(y));
            const auto *before = drawnOnPainter
                                     ? reinterpret_cast<const QRgb *>(was.constScanLine(y))
                                     : reinterpret_cast<const QRgb *>(image->constScanLine(around.y() + y)) + around.x();
            const bool beside = y < inside.top() || y > inside.bottom();
            const auto changed = [&](int From, int To) {
                return std::memcmp(now + From, before + From, size_t(std::max(0, To - From)) * sizeof(QRgb)) != 0;
            };
            if (beside ? changed(0, w) : changed(0, inside.left()) || changed(inside.right() + 1, w)) {
                // It reaches beyond its rectangle: the base style draws it on the painter,
                // now and each time it is drawn so again.
                drawn_.Keep(std::move(key), QImage());
                return drawnOnPainter;
            }
        }
        QImage picture = scratch.copy(inside);
        if (!drawnOnPainter)
            Put(*Painter, rect.topLeft(), picture);
        drawn_.Keep(std::move(key), std::move(picture));
        return true;
    }

    // The kept pixels in place of those under the element, within the painter's clipping.
    // Under a widget's paint region Qt would fill the picture in span by span (tall ones on
    // its threads, waited for); where only that region clips, its rows are copied instead.
    static void Put(QPainter &Painter, const QPoint &At, const QImage &Picture)
    {
        if (!CopyOnto(Painter, At, Picture)) {
            Painter.setCompositionMode(QPainter::CompositionMode_Source);
            FastBlit::DrawImage(Painter, At, Picture);
            Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }

    // Kept calls this only for a painter of a picture of Picture's format, moved by whole
    // pixels, with the part inside the picture; false where the painter clips it itself.
    static bool CopyOnto(QPainter &Painter, const QPoint &At, const QImage &Picture)
    {
        auto *image = static_cast<QImage *>(Painter.paintEngine()->paintDevice());
        // A picture shared with another would be copied before it is written to, and the
        // painter would go on drawing on the old one.
        if (Painter.hasClipping() || image->format() != Picture.format() || !image->isDetached())
            return false;
        const QTransform t = Painter.deviceTransform();
        const QRect onDevice(At + QPoint(int(t.dx()), int(t.dy())), Picture.size());
        QRegion shown = Painter.paintEngine()->systemClip();
        shown = shown.isEmpty() ? QRegion(onDevice) : shown & onDevice;
        const qsizetype stride = image->bytesPerLine();
        uchar *bits = image->bits();
        for (const QRect &r : shown) {
            const size_t bytes = size_t(r.width()) * 4;
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::memcpy(bits + y * stride + qsizetype(r.left()) * 4,
                            Picture.constScanLine(y - onDevice.top()) + qsizetype(r.left() - onDevice.left()) * 4, bytes);
        }
        return true;
    }

    bool fusion_;
    mutable bool drawing_ = false;
    mutable TDrawnElements drawn_;
    mutable TMetricsNumbers metrics_;
    mutable std::unordered_map<TDrawnElements::TKey, QSize, TKeyHash> sizes_;
};

} // namespace

namespace WidgetStyle {

bool IsFusion(const QStyle *Style)
{
    if (const auto *proxy = qobject_cast<const QProxyStyle *>(Style))
        Style = proxy->baseStyle();
    return Style && Style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

void Ensure()
{
    static QPointer<QCoreApplication> installedFor;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || installedFor == app || !qobject_cast<QApplication *>(app))
        return;
    installedFor = app;
    QStyle *current = QApplication::style();
    if (!current || dynamic_cast<TWidgetStyle *>(current))
        return;
    if (QStyle *base = QStyleFactory::create(current->name()))
        QApplication::setStyle(new TWidgetStyle(base));
}

} // namespace WidgetStyle
