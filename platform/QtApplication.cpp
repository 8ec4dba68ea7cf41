#include "platform/QtApplication.h"

#include "platform/Forms.h"

#include <QEvent>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Pictures of a window's size are made and freed by the thousand as windows paint. glibc's
// defaults hand large blocks to the system one mapping each and give the top of the heap back
// once 128 KB of it is free, so each such picture took fresh pages, every one faulted in on
// its first touch (a sixth of the faults of the chart editor's walk, and of its system time);
// kept, the freed memory serves the next picture.
void KeepFreedMemory()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

} // namespace

TQtApplication::TQtApplication(int &argc, char **argv) : QApplication(argc, argv) { KeepFreedMemory(); }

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
