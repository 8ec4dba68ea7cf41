// Pictures copied one rectangle of the clip at a time paint the pixels a single
// drawImage paints, under every clip a paint meets (none, a rectangle, a region
// with holes, a path, a widget's paint region less its opaque children, on the
// screen and rendered), on painters moved, scaled or moved by half a pixel, for
// pictures of every kind a control or a chart hands over (a chart's buffer is of
// 24 bits), whole or in part, laid over what is there, put in its place, mixed
// with it or faded; onto pictures of every layout of colours.
#include "platform/graphics/FastBlit.h"
#include "platform/widgets/tests/PictureDifferences.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace FastBlitTests {

using Draw = std::function<void(QPainter &)>;

// A picture of 120 x 110 pixels, every pixel its own colour, and in the formats
// with alpha every pixel its own opacity, fully clear and fully opaque ones
// among them.
QImage Picture(QImage::Format Format)
{
    QImage argb(120, 110, QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            argb.setPixel(x, y, qRgba(x * 2, y * 2, (x ^ y) & 255, (x * 3 + y * 5) % 256));
    if (Format == QImage::Format_ARGB32 || Format == QImage::Format_ARGB32_Premultiplied)
        return argb.convertToFormat(Format);
    // The formats without alpha get the colours opaque.
    QImage opaque = argb;
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x)
            opaque.setPixel(x, y, opaque.pixel(x, y) | 0xff000000u);
    return opaque.convertToFormat(Format);
}

// What lies below: stripes, so that a pixel painted or left alone where it
// should not be shows.
void Underlay(QPainter &P, const QRect &R)
{
    for (int y = R.top(); y <= R.bottom(); y += 3)
        P.fillRect(QRect(R.left(), y, R.width(), 2), QColor::fromRgb(250 - y % 200, 40 + y % 180, 90));
}

// Where two pictures differ: empty when alike. A copy must keep the format as well.
std::string Differences(const QImage &A, const QImage &B)
{
    if (A.format() != B.format())
        return "formats differ";
    return TestPictures::Differences(A, B);
}

// The ways a picture is handed over: whole, a part inside it, a part beyond its
// top left corner, a part beyond its bottom right, and put in place of what is
// below.
struct Way {
    std::string name;
    std::function<void(QPainter &, const QImage &)> plain, fast;
};

std::vector<Way> Ways()
{
    const QPoint at(9, 7);
    auto part = [at](QRect Source, QPainter::CompositionMode Mode = QPainter::CompositionMode_SourceOver) {
        return std::pair{[=](QPainter &P, const QImage &I) {
                             P.setCompositionMode(Mode);
                             P.drawImage(at, I, Source);
                         },
                         [=](QPainter &P, const QImage &I) {
                             P.setCompositionMode(Mode);
                             FastBlit::DrawImage(P, at, I, Source);
                         }};
    };
    std::vector<Way> ways;
    ways.push_back({"whole", [at](QPainter &P, const QImage &I) { P.drawImage(at, I); },
                    [at](QPainter &P, const QImage &I) { FastBlit::DrawImage(P, at, I); }});
    for (const auto &[name, source, mode] :
         {std::tuple{"part", QRect(10, 12, 90, 80), QPainter::CompositionMode_SourceOver},
          std::tuple{"part beyond its top left", QRect(-15, -9, 70, 100), QPainter::CompositionMode_SourceOver},
          std::tuple{"part beyond its bottom right", QRect(40, 30, 150, 150), QPainter::CompositionMode_SourceOver},
          std::tuple{"no part named", QRect(), QPainter::CompositionMode_SourceOver},
          std::tuple{"in place of what is below", QRect(5, 0, 110, 110), QPainter::CompositionMode_Source},
          std::tuple{"in place of what is below, no part named", QRect(), QPainter::CompositionMode_Source},
          std::tuple{"mixed with what is below", QRect(0, 3, 100, 100), QPainter::RasterOp_SourceXorDestination}}) {
        auto [plain, fast] = part(source, mode);
        ways.push_back({name, plain, fast});
    }
    ways.push_back({"faded",
                    [at](QPainter &P, const QImage &I) {
                        P.setOpacity(0.6);
                        P.drawImage(at, I, QRect(2, 2, 100, 100));
                    },
                    [at](QPainter &P, const QImage &I) {
                        P.setOpacity(0.6);
                        FastBlit::DrawImage(P, at, I, QRect(2, 2, 100, 100));
                    }});
    return ways;
}

// A widget whose paint is given, and a window holding one with two opaque
// children over it, one reaching past its edge: the widget's paint region is
// itself less those children.
class TPainted : public QWidget {
public:
    using QWidget::QWidget;
    Draw paint;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paint(p);
    }
};

struct Window {
    QWidget top;
    TPainted *host = new TPainted(&top);
    Window()
    {
        top.resize(180, 150);
        host->setGeometry(6, 4, 150, 125);
        for (const QRect r : {QRect(20, 15, 40, 30), QRect(90, 60, 80, 70)}) {
            auto *child = new QWidget(host);
            child->setGeometry(r);
            child->setAutoFillBackground(true);
            QPalette pal = child->palette();
            pal.setColor(QPalette::Window, QColor(30, 160, 60));
            child->setPalette(pal);
        }
    }
};

// The destinations a picture is drawn on, each painted by Paint (the same on
// every call): pictures of two formats with and without clips and moves of
// their painter, and widgets.
struct Place {
    std::string name;
    std::function<QImage(const Draw &)> painted;
};

QImage OnImage(QImage::Format Format, const std::function<void(QPainter &)> &Setup, const Draw &Paint)
{
    QImage image(170, 140, Format);
    image.fill(Qt::white);
    QPainter p(&image);
    Underlay(p, image.rect());
    Setup(p);
    Paint(p);
    return image;
}

QRegion Holed()
{
    return QRegion(0, 0, 150, 125).subtracted(QRegion(20, 20, 30, 30)).subtracted(QRegion(70, 40, 20, 55)) +
           QRegion(140, 100, 25, 30);
}

std::vector<Place> Places()
{
    std::vector<Place> places;
    using Setup = std::function<void(QPainter &)>;
    const std::vector<std::pair<std::string, Setup>> setups{
        {"no clip", [](QPainter &) {}},
        {"rectangle", [](QPainter &P) { P.setClipRect(QRect(13, 9, 90, 100)); }},
        {"region with holes", [](QPainter &P) { P.setClipRegion(Holed()); }},
        {"path",
         [](QPainter &P) {
             QPainterPath path;
             path.addEllipse(QRectF(10.5, 5.25, 130, 110));
             P.setClipPath(path);
         }},
        {"moved beyond the edges", [](QPainter &P) { P.translate(-30, 50); }},
        {"moved beyond the other edges", [](QPainter &P) { P.translate(60, -40); }},
        {"moved painter",
         [](QPainter &P) {
             P.translate(11, -7);
             P.setClipRegion(Holed());
         }},
        {"clip then moved painter",
         [](QPainter &P) {
             P.setClipRegion(Holed());
             P.translate(-6, 13);
         }},
        {"scaled painter",
         [](QPainter &P) {
             P.scale(1.5, 1.25);
             P.setClipRegion(Holed());
         }},
        {"half a pixel moved painter",
         [](QPainter &P) {
             P.translate(0.5, 0.5);
             P.setClipRegion(Holed());
         }},
    };
    for (const auto &[name, setup] : setups)
        for (const auto &[formatName, format] :
             {std::pair{" on RGB32", QImage::Format_RGB32},
              std::pair{" on ARGB32 premultiplied", QImage::Format_ARGB32_Premultiplied},
              std::pair{" on ARGB32", QImage::Format_ARGB32},
              std::pair{" on RGB16", QImage::Format_RGB16},
              std::pair{" on RGB888", QImage::Format_RGB888},
              std::pair{" on BGR888", QImage::Format_BGR888},
              std::pair{" on RGBA8888 premultiplied", QImage::Format_RGBA8888_Premultiplied}})
            places.push_back({name + formatName, [setup = setup, format = format](const Draw &Paint) {
                                  return OnImage(format, setup, Paint);
                              }});
    // A widget's paint: the region the window system exposes, less the opaque
    // children.
    const auto widgetPaint = [](const Draw &Paint, bool OwnClip) {
        return [Paint, OwnClip](QPainter &P) {
            Underlay(P, QRect(0, 0, 150, 125));
            if (OwnClip)
                P.setClipRegion(QRegion(0, 0, 100, 125).subtracted(QRegion(30, 70, 40, 20)));
            Paint(P);
        };
    };
    for (const bool ownClip : {false, true}) {
        const std::string clip = ownClip ? " with a clip of its own" : "";
        places.push_back({"widget with opaque children rendered" + clip, [=](const Draw &Paint) {
                              Window w;
                              w.host->paint = widgetPaint(Paint, ownClip);
                              QImage image(200, 170, QImage::Format_ARGB32_Premultiplied);
                              image.fill(Qt::magenta);
                              w.top.render(&image, QPoint(7, 5));
                              return image;
                          }});
        places.push_back({"widget with opaque children on the screen" + clip, [=](const Draw &Paint) {
                              Window w;
                              w.host->paint = widgetPaint(Paint, ownClip);
                              w.top.show();
                              QApplication::processEvents();
                              w.host->repaint();
                              return w.top.screen()->grabWindow(w.top.winId()).toImage();
                          }});
    }
    return places;
}

struct Format {
    std::string name;
    QImage::Format format;
};

class FastBlitTest : public ::testing::TestWithParam<Format> {};

TEST_P(FastBlitTest, PaintsWhatASingleDrawingPaints)
{
    const QImage picture = Picture(GetParam().format);
    for (const Place &place : Places()) {
        const QImage background = place.painted([](QPainter &) {});
        for (const Way &way : Ways()) {
            const QImage plain = place.painted([&](QPainter &P) { way.plain(P, picture); });
            const QImage fast = place.painted([&](QPainter &P) { way.fast(P, picture); });
            ASSERT_NE(plain, background) << place.name << ", " << way.name << ": the picture shows";
            EXPECT_EQ(Differences(fast, plain), "") << place.name << ", " << way.name;
        }
    }
}

// Fills of a colour: opaque, in colours finer than 8 bits a channel, see-through and
// clear, put over what is below, in its place, mixed with it or faded, inside the
// destination, beyond its edges and of no size.
TEST(FastBlitFill, PaintsWhatQtsFillPaints)
{
    using Mode = QPainter::CompositionMode;
    struct Fill {
        std::string name;
        QRect rect;
        QColor color;
        Mode mode = QPainter::CompositionMode_SourceOver;
        qreal opacity = 1;
    };
    const QRect inside(4, 3, 140, 118), beyond(-20, -15, 400, 300);
    const std::vector<Fill> fills{
        {"opaque", inside, QColor(200, 30, 110)},
        {"opaque beyond the edges", beyond, QColor(10, 90, 220)},
        {"opaque, finer than 8 bits", inside, QColor::fromRgbF(0.3013f, 0.6007f, 0.9f)},
        {"opaque in place of what is below", inside, QColor(0, 0, 0), QPainter::CompositionMode_Source},
        {"see-through", inside, QColor(200, 30, 110, 120)},
        {"see-through in place of what is below", inside, QColor(200, 30, 110, 120), QPainter::CompositionMode_Source},
        {"clear", inside, QColor(0, 0, 0, 0)},
        {"opaque mixed with what is below", inside, QColor(255, 255, 255), QPainter::RasterOp_SourceXorDestination},
        {"opaque faded", inside, QColor(200, 30, 110), QPainter::CompositionMode_SourceOver, 0.4},
        {"of no size", QRect(30, 30, 0, 10), QColor(200, 30, 110)},
    };
    for (const Place &place : Places())
        for (const Fill &fill : fills) {
            const auto paint = [&](bool Fast) {
                return place.painted([&](QPainter &P) {
                    P.setCompositionMode(fill.mode);
                    P.setOpacity(fill.opacity);
                    if (Fast)
                        FastBlit::FillRect(P, fill.rect, fill.color);
                    else
                        P.fillRect(fill.rect, fill.color);
                });
            };
            EXPECT_EQ(Differences(paint(true), paint(false)), "") << place.name << ", " << fill.name;
        }
}

INSTANTIATE_TEST_SUITE_P(Pictures, FastBlitTest,
                         ::testing::Values(Format{"RGB32", QImage::Format_RGB32},
                                           Format{"ARGB32Premultiplied", QImage::Format_ARGB32_Premultiplied},
                                           Format{"ARGB32WithAlpha", QImage::Format_ARGB32},
                                           Format{"RGB888", QImage::Format_RGB888},
                                           Format{"BGR888", QImage::Format_BGR888}),
                         [](const auto &param) { return param.param.name; });

} // namespace FastBlitTests
