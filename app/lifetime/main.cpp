// Test runner of the windows whose chart parts are freed under them: one Qt application
// object on the offscreen platform for every test.
#include "platform/QtApplication.h"
#include "platform/tests/GuiTestMain.h"

int main(int argc, char **argv)
{
    return GuiTestMain::RunGuiTests<TQtApplication>(argc, argv);
}
