#include "platform/QtApplication.h"

#include "platform/Forms.h"

#include <QEvent>

TQtApplication::TQtApplication(int &argc, char **argv) : QApplication(argc, argv) {}

namespace {
bool pressRefusedByFocus = false;
} // namespace

bool TQtApplication::PressRefusedByFocus() { return pressRefusedByFocus; }

bool TQtApplication::notify(QObject *receiver, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (press) {
        if (pressDepth_ == 0)
            pressRefusedByFocus = false;
        ++pressDepth_;
    }
    try {
        const bool result = QApplication::notify(receiver, event);
        if (press)
            --pressDepth_;
        return result;
    } catch (...) {
        if (press)
            --pressDepth_;
        else if (pressDepth_ > 0 && (type == QEvent::FocusIn || type == QEvent::FocusOut || type == QEvent::FocusAboutToChange))
            pressRefusedByFocus = true;
        Application().HandleException(std::current_exception());
        return false;
    }
}
