#include "platform/OffscreenApplication.h"

#include "platform/ConsoleDialogs.h"
#include "platform/Forms.h"
#include "platform/QtApplication.h"

#include <QtGlobal>

namespace OffscreenApplication {

void Ensure()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing else of a tool that shows no window runs on the GLib main loop (no GTK dialog,
    // no portal), and that loop wakes itself with a system call for every event posted to it:
    // the chart editor shown page by page posts some 22,000. Qt's own loop wakes once a turn.
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    // Qt keeps references to the arguments for the life of the object.
    static int argc = 1;
    static char name[] = "velmora-check";
    static char *argv[] = {name, nullptr};
    static TQtApplication *app = new TQtApplication(argc, argv);
    (void)app;
    // Nobody is there to answer a window: every message is told on the standard error.
    static TConsoleDialogs *dialogs = new TConsoleDialogs;
    Application().InstallDialogs(dialogs);
}

} // namespace OffscreenApplication
