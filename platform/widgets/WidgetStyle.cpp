#include "platform/widgets/WidgetStyle.h"

#include "platform/graphics/TextLayouts.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

class TWidgetStyle : public QProxyStyle {
public:
    explicit TWidgetStyle(QStyle *Base) : QProxyStyle(Base), fusion_(WidgetStyle::IsFusion(Base)) {}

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

private:
    bool fusion_;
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
