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
