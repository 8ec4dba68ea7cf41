// Qt side of the controls; included only by the widget library's own sources.
#pragma once

#include "platform/widgets/StdCtrls.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

inline QString QStr(const std::string &s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string StdStr(const QString &s)
{
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

struct WidgetsImpl {
    static QColor ToQColor(TColor c);
    static QFont ToQFont(const TFont &f);
    static TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b = Qt::NoButton);
    // The caption with our accelerator marks as Qt shows them ("&" stays, as Qt uses it too).
    static QString QtCaption(const std::string &caption) { return QStr(caption); }
    static void PaintHost(TControl *c, QPainter &p, const QRect &Exposed) { c->PaintHost(p, Exposed); }
    // A left press on a control that drags by itself; a control that goes during a drag.
    static void PressedForDrag(TControl *c);
    // Starts a docking drag of c whatever its DragKind (a dock manager's grabber).
    static void BeginDockDrag(TControl *c);
    static void ControlGoneFromDrag(TControl *c);
    // Where our controls last saw the mouse (screen coordinates): a drag starts there.
    static void NoteMouse(QPoint Global, QWidget *Pressed);
    static bool PaintsOver(const TControl *c) { return c && c->PaintsOver(); }
    // Draws the face Face paints into a canvas, lets the control paint over it and shows
    // the result on the widget (called from the widget's paint event).
    // Only the part up to the far corner of Exposed (the paint event's rectangle) is drawn.
    static void PaintFaceAndOver(TControl *c, QWidget *w, const QRect &Exposed,
                                 const std::function<void(QPainter &)> &Face);
    // The size of the bitmap a widget of this size paints into: up to where its parents
    // leave it visible, within the shared size bound (empty: nothing shows).
    static QSize PaintExtent(const QWidget *w, int Width, int Height);
    // The same, cut further to the far corner of what a paint event exposes: a paint
    // allocates no more than it shows.
    static QSize ExposedExtent(const QWidget *w, int Width, int Height, const QRect &Exposed);
    // The rectangle a style draws a widget's face in for a paint that exposes Exposed: the
    // whole widget, or where the widget reaches far beyond the exposed part, that part
    // grown by a margin wide enough that the style's edges, which would be drawn at the cut,
    // stay out of sight. Styles cache a face as a picture of its whole size.
    static QRect StyleFace(const QWidget *w, const QRect &Exposed);
    // The size a control's widget is given: the control's own within the shared size
    // bound. The control keeps (and stores) the size it was given; the widget never asks
    // the style or the window system for more than the bound.
    static QSize HostSize(int Width, int Height);
    // The frame the window system puts around a window of ours (title bar and borders): the
    // one it reports once it has framed the window; before that, the frame of the last
    // window it framed, or a title bar and thin borders as most window managers draw them
    // (the offscreen platform's own frame there). None for a window without one.
    static QMargins WindowFrame(const QWidget *Window);
    // Lets Draw paint the rectangle R of the painter's device on a canvas whose logical
    // coordinates are the device's, and shows the result there.
    static void PaintOnCanvas(QPainter &p, const QRect &R, const std::function<void(TCanvas &, const TRect &)> &Draw);
    // The delegate that draws the items of an owner-drawn combo or list box: Active tells
    // whether the control draws them now, Paint draws an item, Height measures one.
    static class QAbstractItemDelegate *
    OwnerDrawDelegate(QObject *Parent, std::function<bool()> Active,
                      std::function<void(TCanvas &, int, const TRect &, TOwnerDrawState)> Paint,
                      std::function<int(int)> Height);
};

// Host of a control that draws itself: copies the control's off-screen picture.
class TPaintHost : public QWidget {
public:
    explicit TPaintHost(QWidget *parent = nullptr);
    TControl *Control = nullptr;

protected:
    void paintEvent(QPaintEvent *e) override;
    // A control takes its own mouse events; they do not travel on to the parent.
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
};

// Routes the events of a host widget to its control.
class TControlHostFilter : public QObject {
public:
    explicit TControlHostFilter(TControl *c) : control_(c) {}
    bool eventFilter(QObject *watched, QEvent *event) override;
    TControl *Control() const { return control_; }
    bool Dispatching = false; // re-sending a changed key event

private:
    bool Key(QWidget *w, class QKeyEvent *e);
    // Runs each character of Text through the key handlers; what they leave of it.
    QString TypedChars(const QString &Text);
    static char AnsiKeyOf(char32_t c);
    bool KeyRelease(QWidget *w, class QKeyEvent *e);
    bool Deliver(QWidget *w, class QKeyEvent *e);
    TControl *control_;
    // Double-click detection from the presses.
    bool havePress_ = false;
    bool pressWasDouble_ = false;
    Qt::MouseButton lastButton_ = Qt::NoButton;
    quint64 lastPressTime_ = 0;
    QPoint lastPressPos_;
};
