// Test runner of the controls: one application object for every test, on Qt's
// offscreen platform unless the environment asks for another.
#include "platform/tests/GuiTestMain.h"

int main(int argc, char **argv)
{
    return GuiTestMain::RunGuiTests<QApplication>(argc, argv);
}
