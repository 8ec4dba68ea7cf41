// The chart tests draw with fonts and widgets, so they need the application object.
#include "platform/tests/GuiTestMain.h"

int main(int argc, char **argv)
{
    return GuiTestMain::RunGuiTests<QApplication>(argc, argv);
}
