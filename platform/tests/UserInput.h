// The user at the keyboard and the mouse, for GUI tests: the window is shown and made
// active, keys go to whatever widget has the focus, and clicks land on a control's host
// as spontaneous mouse events, so focus changes, key routing and click handling run as
// they do for a person.
#pragma once

#include "platform/widgets/Controls.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <string>

namespace UserInput {

// Shows the window (a form or any top-level control) and waits until it is active.
inline bool ShowActive(TControl &Window)
{
    Window.Show();
    QWidget *w = Window.Host()->window();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// The colour of a pixel of the control as it shows now, once pending events are handled.
inline TColor ShownPixel(TControl &Control, int X, int Y)
{
    QCoreApplication::processEvents();
    const QImage image = Control.RenderImage();
    const QRgb p = image.pixel(X, Y);
    return static_cast<TColor>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

// The widget that has the keyboard focus now.
inline QWidget *FocusWidget() { return QApplication::focusWidget(); }

// The control that has the focus now, nullptr when none of ours has it.
inline TWinControl *FocusControl() { return Controls::FocusedControl(); }

// One key pressed and released on the focused widget.
inline void Key(Qt::Key K, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    if (QWidget *w = FocusWidget())
        QTest::keyClick(w, K, Modifiers);
}

// Text (UTF-8) typed character by character on the focused widget (each key to the
// widget that has the focus when it is pressed). A character beyond ASCII comes with the
// key code a keyboard gives it (Latin-1 letters have their capital's code).
inline void Type(const std::string &Text)
{
    for (char32_t c : QString::fromStdString(Text).toUcs4()) {
        QWidget *w = FocusWidget();
        if (!w)
            continue;
        if (c < 0x80) {
            QTest::keyClick(w, static_cast<char>(c));
            continue;
        }
        const QString text = QString::fromUcs4(&c, 1);
        const char32_t upper = text.toUpper().toUcs4().value(0);
        const char32_t code = upper < 0x100 ? upper : c; // "µ" keeps its own code
        const auto key = code < 0x100 ? static_cast<Qt::Key>(code) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, key, text, Qt::NoModifier);
    }
}

// The widget a click at point P of the control lands on (a child shown there, such as a
// grid's in-place editor, takes it), with P in its coordinates.
inline QWidget *TargetAt(TControl &Control, QPoint &P)
{
    QWidget *w = Control.Host();
    if (QWidget *child = w->childAt(P)) {
        P = child->mapFrom(w, P);
        return child;
    }
    return w;
}

// A left click at a point of the control (its centre by default).
inline void Click(TControl &Control, int X = -1, int Y = -1)
{
    QPoint p = X < 0 ? Control.Host()->rect().center() : QPoint(X, Y);
    QWidget *target = TargetAt(Control, p);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, p);
}

// A double click at a point of the control.
inline void DoubleClick(TControl &Control, int X, int Y)
{
    QPoint p(X, Y);
    QWidget *target = TargetAt(Control, p);
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, p);
}

// ---- scroll bars, as a person works them: pressed where the window shows their parts

// The scroll bar of the orientation the control shows of its own (not one of a control
// inside it); nullptr when none shows.
inline QScrollBar *ShownScrollBar(TControl &Control, Qt::Orientation Orientation)
{
    for (QScrollBar *b : Control.Host()->findChildren<QScrollBar *>(Qt::FindDirectChildrenOnly))
        if (b->orientation() == Orientation && b->isVisible())
            return b;
    return nullptr;
}

// Where a part of the bar shows (its arrows SC_ScrollBarSubLine and SC_ScrollBarAddLine,
// the page areas SC_ScrollBarSubPage and SC_ScrollBarAddPage, the thumb
// SC_ScrollBarSlider), in the coordinates of the bar, as its style lays it out.
inline QRect ScrollBarPart(const QScrollBar &Bar, QStyle::SubControl Part)
{
    struct Access : QScrollBar {
        static void Init(const QScrollBar &B, QStyleOptionSlider &O) { (B.*(&Access::initStyleOption))(&O); }
    };
    QStyleOptionSlider option;
    Access::Init(Bar, option);
    return Bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, Part, &Bar);
}

// A point of a widget in the coordinates of its window, and that window's handle.
inline QPoint InWindow(const QWidget &Widget, QPoint P) { return Widget.mapTo(Widget.window(), P); }
inline QWindow *WindowOf(const QWidget &Widget) { return Widget.window()->windowHandle(); }

// A left click on the middle of a part of the bar, sent to its window.
inline void ClickScrollBar(const QScrollBar &Bar, QStyle::SubControl Part)
{
    const QPoint at = InWindow(Bar, ScrollBarPart(Bar, Part).center());
    QTest::mouseClick(WindowOf(Bar), Qt::LeftButton, Qt::NoModifier, at);
}

// The thumb taken at its middle and let go at a point of the bar.
inline void DragThumb(const QScrollBar &Bar, QPoint To)
{
    QWindow *window = WindowOf(Bar);
    const QPoint from = InWindow(Bar, ScrollBarPart(Bar, QStyle::SC_ScrollBarSlider).center());
    const QPoint to = InWindow(Bar, To);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(window, (from + to) / 2);
    QTest::mouseMove(window, to);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace UserInput
