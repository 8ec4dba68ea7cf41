// What the widget tests say when two pictures should be alike and are not.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <string>

namespace TestPictures {

// Where two pictures differ, pixel by pixel: empty when they are alike, else how many pixels
// differ, the box they lie in and the first of them.
inline std::string Differences(const QImage &A, const QImage &B)
{
    if (A.size() != B.size())
        return "sizes differ";
    QRect box;
    QPoint first;
    int n = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            if (A.pixel(x, y) != B.pixel(x, y)) {
                if (n++ == 0)
                    first = QPoint(x, y);
                box |= QRect(x, y, 1, 1);
            }
    if (n == 0)
        return {};
    return std::to_string(n) + " pixels from (" + std::to_string(box.left()) + ", " + std::to_string(box.top()) +
           ") to (" + std::to_string(box.right()) + ", " + std::to_string(box.bottom()) + "), first at (" +
           std::to_string(first.x()) + ", " + std::to_string(first.y()) + "): " +
           QString::number(A.pixel(first), 16).toStdString() + " against " + QString::number(B.pixel(first), 16).toStdString();
}

// What a control's widget paints of the region, on a picture first filled magenta, so that
// a pixel the paint leaves alone shows.
template <class TControlOf> QImage Painted(TControlOf &Control, const QRect &Exposed)
{
    QWidget *host = Control.Host();
    QImage image(host->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    host->render(&image, Exposed.topLeft(), QRegion(Exposed), QWidget::DrawWindowBackground);
    return image;
}

} // namespace TestPictures
