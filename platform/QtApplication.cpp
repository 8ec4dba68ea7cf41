/*
 * Sets up the heap ahead of Qt and stops exceptions at the event loop. Events pass through notify,
 * which hands whatever a handler throws to the application object and reports the event as not
 * handled. It also tracks mouse presses in progress, so that a focus change failing within one can
 * be asked about afterwards.
 */
#include "platform/QtApplication.h"

#include "platform/Forms.h"
#include "platform/rtl/LargeBlocks.h"

#include <QEvent>

namespace {

// The heap is set up before Qt's first allocations, so that they too lie in the advised room.
int &WithHeapPrepared(int &argc)
{
    LargeBlocks::PrepareHeap();
    return argc;
}

} // namespace

// The base class's argument is evaluated before its constructor runs, which puts the heap setup
// first. The same argc reference is passed on, as Qt keeps it.
TQtApplication::TQtApplication(int &argc, char **argv) : QApplication(WithHeapPrepared(argc), argv) {}

namespace {
bool pressRefusedByFocus = false;
} // namespace

bool TQtApplication::PressRefusedByFocus() { return pressRefusedByFocus; }

bool TQtApplication::notify(QObject *receiver, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (press) {
        // Only an outermost press clears the flag; one delivered inside another must not wipe out
        // a refusal already noted.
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
