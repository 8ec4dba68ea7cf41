// The imaging tests need a GUI application for bitmaps and Qt's image readers.
#include "platform/tests/GuiTestMain.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    return GuiTestMain::RunGuiTests<QGuiApplication>(argc, argv);
}
