// The screen and the system metrics.
#include "platform/widgets/CustomForms.h"

#include <QCursor>
#include <QApplicationStateChangeEvent>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The result can be null: without a QGuiApplication there are no screens to ask, and even the
// primary screen may be missing. A point off every screen gets the primary one, so a screen
// returned here does not prove that the point lies on it.
const QScreen *ScreenAt(TPoint p)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    if (const QScreen *s = QGuiApplication::screenAt(QPoint(p.X, p.Y)))
        return s;
    return QGuiApplication::primaryScreen();
}

// QRect::right() and bottom() name the last pixel inside, while TRect's edges lie one past it. A
// screen 1920 wide at 0 gives Right 1920, where r.right() would give 1919.
TRect RectOf(const QRect &r) { return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }

// Stands in when there is no screen. Width() and Height() read its Right and Bottom as sizes,
// which holds only while Left and Top are 0.
constexpr TRect NoScreen(0, 0, 1024, 768);

bool keepsWindowsInside = false;
std::optional<TRect> workAreaOverride;

} // namespace

void TScreen::SetKeepsWindowsInside(bool Value) { keepsWindowsInside = Value; }

bool TScreen::KeepsWindowsInside() { return keepsWindowsInside; }

// Replaces the work area for every point until std::nullopt is set; Width() and Height() go on
// reporting the real screen.
void TScreen::SetWorkAreaOverride(std::optional<TRect> Area) { workAreaOverride = Area; }

// Only the screen size is measured; the rest are fixed numbers, whatever the desktop's style or
// scaling. A metric without a case gives 0.
int Forms::GetSystemMetrics(TSystemMetric Metric)
{
    switch (Metric) {
    case TSystemMetric::SM_CXSCREEN:
        return Screen().Width();
    case TSystemMetric::SM_CYSCREEN:
        return Screen().Height();
    // The same 17 as ScrollBarSize in the window fitting code; layouts that mix the two rely on
    // them agreeing.
    case TSystemMetric::SM_CXVSCROLL:
    case TSystemMetric::SM_CYHSCROLL:
        return 17;
    case TSystemMetric::SM_CYCAPTION:
        return 19;
    case TSystemMetric::SM_CXBORDER:
    case TSystemMetric::SM_CYBORDER:
        return 1;
    case TSystemMetric::SM_CXDLGFRAME:
    case TSystemMetric::SM_CYDLGFRAME:
        return 3;
    case TSystemMetric::SM_CXFRAME:
    case TSystemMetric::SM_CYFRAME:
        return 4;
    case TSystemMetric::SM_CXEDGE:
    case TSystemMetric::SM_CYEDGE:
        return 2;
    case TSystemMetric::SM_CXICON:
    case TSystemMetric::SM_CYICON:
    case TSystemMetric::SM_CXCURSOR:
    case TSystemMetric::SM_CYCURSOR:
        return 32;
    case TSystemMetric::SM_CXSMICON:
    case TSystemMetric::SM_CYSMICON:
        return 16;
    case TSystemMetric::SM_CYMENU:
        return 19;
    case TSystemMetric::SM_CXSIZE:
    case TSystemMetric::SM_CYSIZE:
        return 18;
    case TSystemMetric::SM_CXDOUBLECLK:
    case TSystemMetric::SM_CYDOUBLECLK:
    case TSystemMetric::SM_CXDRAG:
    case TSystemMetric::SM_CYDRAG:
        return 4;
    }
    return 0;
}

int TScreen::PixelsPerInch() const
{
    // The logical resolution: 96 unless the desktop is scaled up.
    const QScreen *s = ScreenAt(TPoint());
    // Adding 0.5 rounds to the nearest whole number: 119.6 gives 120, where the cast alone would
    // give 119.
    return s ? static_cast<int>(s->logicalDotsPerInch() + 0.5) : 96;
}

int TScreen::Width() const
{
    const QScreen *s = ScreenAt(TPoint());
    return s ? s->geometry().width() : NoScreen.Right;
}

int TScreen::Height() const
{
    const QScreen *s = ScreenAt(TPoint());
    return s ? s->geometry().height() : NoScreen.Bottom;
}

std::vector<std::string> TScreen::Fonts() const
{
    std::vector<std::string> names;
    for (const QString &family : QFontDatabase::families())
        names.push_back(family.toStdString());
    return names;
}

TRect TScreen::WorkAreaRect() const { return MonitorWorkArea(TPoint()); }

TRect TScreen::MonitorWorkArea(TPoint Near) const
{
    if (workAreaOverride)
        return *workAreaOverride;
    const QScreen *s = ScreenAt(Near);
    // The available geometry leaves out task bars and docks, which Width() and Height() include.
    return s ? RectOf(s->availableGeometry()) : NoScreen;
}

TPoint TScreen::CursorPos() const
{
    const QPoint p = QCursor::pos();
    return TPoint(p.x(), p.y());
}

void TScreen::SetCursorPos(TPoint Pos) { QCursor::setPos(Pos.X, Pos.Y); }

TScreen &Screen()
{
    static TScreen screen;
    return screen;
}

// ============================================================ TOutsidePressWatch

struct TOutsidePressWatch::Filter : QObject {
    // Inside is kept as a bare pointer and asked for its host at each press on a widget, so the
    // control must outlive the watch.
    Filter(TControl *Inside, std::function<void()> OnOutside, std::function<void()> OnDeactivate)
        : inside_(Inside), onOutside_(std::move(OnOutside)), onDeactivate_(std::move(OnDeactivate))
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationStateChange && onDeactivate_ &&
            static_cast<QApplicationStateChangeEvent *>(event)->applicationState() != Qt::ApplicationActive) {
            onDeactivate_();
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
            break;
        default:
            return false;
        }
        // The window the press is delivered through is no window of ours: the widget
        // under it gets the press next and decides.
        auto *target = qobject_cast<QWidget *>(watched);
        if (!target)
            return false;
        const QWidget *inside = inside_->Host();
        // isAncestorOf() is false for the widget itself, hence the separate test, and it stops at
        // window borders: a press in another window opened from inside counts as outside.
        if (target == inside || inside->isAncestorOf(target)) {
            // A popup window is brought the presses outside it too, in its own coordinates.
            const QWidget *window = target->window();
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            // In a popup 200 wide, a press at x = 250 still arrives at a widget inside, but lies
            // beyond the window's rectangle and so counts as outside.
            if (window->windowType() != Qt::Popup || window->rect().contains(target->mapTo(window, at)))
                return false;
        }
        if (onOutside_)
            onOutside_();
        // Swallows the press, so the click that ends a drop-down does not also work what lies
        // under it.
        return true;
    }
    TControl *inside_;
    std::function<void()> onOutside_;
    std::function<void()> onDeactivate_;
};

// The filter sits on the application to see presses for every widget. Qt asks the filter installed
// last first, so of two watches the newer one decides, and a press it swallows never reaches the
// older.
TOutsidePressWatch::TOutsidePressWatch(TControl *Inside, std::function<void()> OnOutsidePress,
                                       std::function<void()> OnDeactivate)
    : filter_(std::make_unique<Filter>(Inside, std::move(OnOutsidePress), std::move(OnDeactivate)))
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(filter_.get());
}

TOutsidePressWatch::~TOutsidePressWatch()
{
    // Runs while filter_ is still whole; the application is looked up again because it may have
    // gone first.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(filter_.get());
}
