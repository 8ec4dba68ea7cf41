// The tool lifetime tests draw charts with fonts, so they need the application object.
#include "platform/tests/GuiTestMain.h"

int main(int argc, char **argv)
{
    return GuiTestMain::RunGuiTests<QApplication>(argc, argv);
}
