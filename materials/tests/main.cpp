// Test runner of the materials windows: one Qt application object on the offscreen
// platform for every test.
#include "platform/QtApplication.h"
#include "platform/tests/GuiTestMain.h"

int main(int argc, char **argv)
{
    return GuiTestMain::RunGuiTests<TQtApplication>(argc, argv);
}
