// Helpers of the control tests: typing into a control's host as the user does, and a
// form to put the controls on.
#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

#include <cstdio>
#include <string>

namespace ControlTestKit {

// One key press and release with the text it produces (empty for keys without text).
inline void PressKey(TControl &c, int qtKey, const QString &text = QString(),
                     Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *target = c.Host();
    if (QWidget *fp = target->focusProxy())
        target = fp;
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
    QCoreApplication::sendEvent(target, &release);
}

inline int QtKeyOf(char ch)
{
    if (ch >= 'a' && ch <= 'z')
        return Qt::Key_A + (ch - 'a');
    if (ch >= 'A' && ch <= 'Z')
        return Qt::Key_A + (ch - 'A');
    if (ch == '\r')
        return Qt::Key_Return;
    if (ch == '\b')
        return Qt::Key_Backspace;
    if (ch == 27)
        return Qt::Key_Escape;
    return static_cast<unsigned char>(ch); // digits and punctuation share their codes
}

inline void Type(TControl &c, const std::string &text)
{
    for (char ch : text)
        PressKey(c, QtKeyOf(ch), QString(QChar(ch)));
}

// A colour as a picture holds it (system colours resolved).
inline QRgb Q(TColor c)
{
    const TColor v = Graphics::ColorToRGB(c);
    return qRgb(GetRValue(v), GetGValue(v), GetBValue(v));
}

// A pixel as RRGGBB, so that a failing probe prints readably.
inline std::string Hex(QRgb c)
{
    char b[16];
    std::snprintf(b, sizeof b, "%02X%02X%02X", qRed(c), qGreen(c), qBlue(c));
    return b;
}

// Collects what a control's window is asked to paint while it watches it.
struct PaintedRegion : QObject {
    QRegion region;
    QWidget *watched;
    explicit PaintedRegion(TControl &c) : watched(c.Host()) { watched->installEventFilter(this); }
    ~PaintedRegion() override { watched->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(e)->region();
        return false;
    }
};

// A window of its own beside the one tested, with one control that docks when the mouse
// drags it.
struct DockToolWindow {
    TCustomForm form{nullptr};
    TPanel *tool = new TPanel(&form);
    DockToolWindow(int Width, int Height)
    {
        form.SetBounds(500, 0, 200, 200);
        tool->SetBounds(10, 10, Width, Height);
        tool->SetDragKind(Controls::dkDock);
        tool->SetDragMode(Controls::dmAutomatic);
        tool->SetParent(&form);
    }
    ~DockToolWindow() { form.Hide(); }
};

// A point of Of in From's coordinates: the mouse events of a drag go to the control pressed.
inline QPoint PointIn(TControl *From, TControl *Of, QPoint InOf)
{
    return From->Host()->mapFromGlobal(Of->Host()->mapToGlobal(InOf));
}

} // namespace ControlTestKit
