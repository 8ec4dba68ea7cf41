// The imaging tests need a GUI application for bitmaps and Qt's image readers, and
// widgets for the picture control that plays animations.
#include "platform/tests/GuiTestMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    return GuiTestMain::RunGuiTests<QApplication>(argc, argv);
}
