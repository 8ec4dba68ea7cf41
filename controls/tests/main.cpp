// Test runner of the control library: one application object for every test, on Qt's
// offscreen platform unless the environment asks for another.
#include "platform/QtApplication.h"
#include "platform/tests/GuiTestMain.h"

int main(int argc, char **argv)
{
    return GuiTestMain::RunGuiTests<TQtApplication>(argc, argv);
}
