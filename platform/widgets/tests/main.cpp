// Test runner of the controls: one application object for every test, on Qt's
// offscreen platform unless the environment asks for another.
#include "platform/tests/ScriptedDialogs.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// The dialog service of the whole test program. A prompt that the running test did not
// script fails that test and is answered with Cancel, instead of opening a window that
// nobody on the offscreen platform would ever close; the clipboard, the busy cursor, the
// message pump and the clock stay Qt's own. A test's own double installs over this one
// and puts it back when it goes.
class TStrictDialogs : public TScriptedDialogs {
public:
    std::string ClipboardText() override { return qt_.ClipboardText(); }
    void SetClipboardText(const std::string &Text) override { qt_.SetClipboardText(Text); }
    void SetClipboardImage(const QImage &Image) override { qt_.SetClipboardImage(Image); }
    void SetBusy(bool Busy) override { qt_.SetBusy(Busy); }
    void ProcessMessages() override { qt_.ProcessMessages(); }
    SysUtils::TDateTime Now() override { return qt_.Now(); }

private:
    TQtDialogService qt_;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TStrictDialogs dialogs;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
