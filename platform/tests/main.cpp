// Test runner of the class library: one application object for every GUI test, on
// Qt's offscreen platform unless the environment asks for another (test discovery
// runs without the CTest environment).
#include "platform/QtApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TQtApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
