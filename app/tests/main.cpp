// Test runner of the application: one Qt application object on the offscreen
// platform for every test, and the global records as the program starts with them at the
// start of each. Started with VELMORA_INSTANCE_LOCK set, it plays one
// instance of the program instead: it runs the start-up with that lock file, prints
// "started" and keeps running until its standard input closes; a second instance
// ends at once with status 3.
#include "appkit/GlobalInit.h"
#include "appkit/tests/GlobalRecordsKept.h"
#include "platform/QtApplication.h"
#include "platform/tests/GuiTestMain.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (const char *lock = std::getenv("VELMORA_INSTANCE_LOCK")) {
        if (!Global::GlobalInit(Global::ExecutableFolder(), lock))
            return 3;
        std::printf("started\n");
        std::fflush(stdout);
        char buffer[64];
        while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
        return 0;
    }
    GlobalRecordsKept::Install();
    return GuiTestMain::RunGuiTests<TQtApplication>(argc, argv);
}
