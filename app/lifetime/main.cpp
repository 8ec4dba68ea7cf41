// Test runner of the windows whose chart parts are freed under them: one Qt application
// object on the offscreen platform for every test, and the global records as the program
// starts with them at the start of each.
#include "appkit/tests/GlobalRecordsKept.h"
#include "platform/QtApplication.h"
#include "platform/tests/GuiTestMain.h"

int main(int argc, char **argv)
{
    GlobalRecordsKept::Install();
    return GuiTestMain::RunGuiTests<TQtApplication>(argc, argv);
}
