/*
 * Hands repaint requests and the static-contents flag to the control's Qt widget, which holds all
 * the state; with no widget, requests are dropped and the query answers false.
 */
#include "platform/widgets/PaintRegions.h"

#include "platform/widgets/Controls.h"

#include <QWidget>

void PaintRegions::InvalidateRect(TControl &Control, const TRect &Rect)
{
    // Right and Bottom are exclusive: Left 2 and Right 5 repaint 3 columns. An empty or inverted
    // rectangle asks for nothing.
    if (QWidget *host = Control.Host(); host && Rect.Right > Rect.Left && Rect.Bottom > Rect.Top)
        host->update(QRect(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top));
}

void PaintRegions::SetStaticContents(TControl &Control, bool Value)
{
    if (QWidget *host = Control.Host())
        host->setAttribute(Qt::WA_StaticContents, Value);
}

bool PaintRegions::StaticContents(const TControl &Control)
{
    const QWidget *host = Control.Host();
    return host && host->testAttribute(Qt::WA_StaticContents);
}
