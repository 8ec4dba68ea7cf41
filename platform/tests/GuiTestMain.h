// The body of every GUI test program: one application object for all the tests, on Qt's
// offscreen platform unless the environment asks for another (test discovery runs
// without the CTest environment), a strict dialog service for the whole run, and a
// settings folder of the run's own, so that no test reads or writes the settings of the
// user who runs it, emptied as each test starts (a test that needs a folder of its own still
// sets one per test).
// Each test program's main.cpp includes this once and calls RunGuiTests.
#pragma once

#include "platform/Dialogs.h"
#include "platform/rtl/LargeBlocks.h"
#include "platform/tests/ScriptedDialogs.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace GuiTestMain {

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
    QImage ClipboardImage() override { return qt_.ClipboardImage(); }
    void SetClipboardData(const std::string &Format, const std::vector<std::uint8_t> &Data,
                          const QImage &Image) override
    {
        qt_.SetClipboardData(Format, Data, Image);
    }
    bool ClipboardHasData(const std::string &Format) override { return qt_.ClipboardHasData(Format); }
    std::vector<std::uint8_t> ClipboardData(const std::string &Format) override { return qt_.ClipboardData(Format); }
    void SetBusy(bool Busy) override { qt_.SetBusy(Busy); }
    void ProcessMessages() override { qt_.ProcessMessages(); }
    SysUtils::TDateTime Now() override { return qt_.Now(); }

private:
    TQtDialogService qt_;
};

// Each test starts with the run's settings folder empty: a window saves its place and size
// as it closes, and a later test (or the same test run again) that opens it must find the
// window as a new user does, not as an earlier test left it.
class TFreshSettings : public ::testing::EmptyTestEventListener {
public:
    explicit TFreshSettings(std::string Folder) : folder_(std::move(Folder)) {}
    void OnTestStart(const ::testing::TestInfo &) override
    {
        std::error_code ignored;
        for (const auto &e : std::filesystem::directory_iterator(folder_, ignored))
            std::filesystem::remove_all(e.path(), ignored);
    }

private:
    std::string folder_;
};

// Runs every test under an application object of type App (QApplication or one of ours
// derived from it) with the strict dialog service installed, on the program's own heap.
template <typename App = QApplication>
int RunGuiTests(int argc, char **argv)
{
    LargeBlocks::PrepareHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settingsHome;
    if (settingsHome.isValid())
        ::setenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit().constData(), 1);
    App app(argc, argv);
    TStrictDialogs dialogs;
    ::testing::InitGoogleTest(&argc, argv);
    if (settingsHome.isValid())
        ::testing::UnitTest::GetInstance()->listeners().Append(
            new TFreshSettings(settingsHome.path().toLocal8Bit().toStdString()));
    return RUN_ALL_TESTS();
}

} // namespace GuiTestMain
