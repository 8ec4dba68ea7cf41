/*
 * Checks the settings store behind TRegistry and TRegIniFile through the settings.ini file under
 * the fixture's home_ folder. Values are written through one object and read back through the same
 * one, a second one, or one in another process, so the file itself has to carry them. Two tests
 * work as a pair: one starts this same program twice as a child, and the other does the child's
 * work when environment variables tell it to. The remaining tests cover writes that must leave the
 * file untouched and a configuration folder that cannot be used.
 */
#include "platform/Registry.h"
#include "platform/tests/SettingsHome.h"

#include <QtCore/qprocess.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

using SettingsStore = SettingsHome;

TEST_F(SettingsStore, TypedValuesWithDefaults)
{
    TRegistry r;
    // Without the create flag a key that is not there yet fails to open, so this must come before
    // the creating call below.
    EXPECT_FALSE(r.OpenKey("\\Software\\VELMORA\\Editor", false));
    ASSERT_TRUE(r.OpenKey("\\Software\\VELMORA\\Editor", true));
    EXPECT_EQ(r.ReadInteger("TreeWidth", 150), 150);
    EXPECT_TRUE(r.WriteInteger("TreeWidth", 212));
    EXPECT_TRUE(r.WriteBool("TreeMode", true));
    // The text holds a non-ASCII letter and the characters ; and =, which have a meaning of their
    // own in an ini file and must come back unchanged.
    EXPECT_TRUE(r.WriteString("Caption", "Ω chart; a=b"));
    EXPECT_TRUE(r.WriteFloat("Zoom", 0.1));
    EXPECT_EQ(r.ReadInteger("TreeWidth", 150), 212);
    EXPECT_TRUE(r.ReadBool("TreeMode", false));
    EXPECT_EQ(r.ReadString("Caption", ""), "Ω chart; a=b");
    // Exact comparison on purpose: 0.1 has no exact binary form, so the stored form must keep
    // enough digits to give back the same double.
    EXPECT_EQ(r.ReadFloat("Zoom", 0), 0.1);
    // A value of another type reads as the default.
    EXPECT_EQ(r.ReadInteger("Caption", -1), -1);
    // The default is true because a failed conversion that gave false would otherwise look like
    // the default.
    EXPECT_TRUE(r.ReadBool("Caption", true));
    EXPECT_TRUE(r.ValueExists("TreeMode"));
    EXPECT_TRUE(r.DeleteValue("TreeMode"));
    EXPECT_FALSE(r.ValueExists("TreeMode"));

    TRegistry readOnly;
    ASSERT_TRUE(readOnly.OpenKeyReadOnly("\\Software\\VELMORA\\Editor"));
    EXPECT_FALSE(readOnly.WriteInteger("TreeWidth", 1));
    // The refused write of 1 must leave the 212 stored through r.
    EXPECT_EQ(readOnly.ReadInteger("TreeWidth", 0), 212);

    TRegIniFile ini("\\Software\\Microsoft\\Windows\\CurrentVersion");
    EXPECT_EQ(ini.ReadString("ThemeManager", "ColorName", "none"), "none");
    EXPECT_TRUE(ini.WriteString("ThemeManager", "ColorName", "Metallic"));
    EXPECT_EQ(ini.ReadString("ThemeManager", "ColorName", "none"), "Metallic");
    EXPECT_TRUE(fs::exists(home_ / "velmora" / "settings.ini"));
}

// A value written again as the file holds it leaves the file as it is (each write replaces
// the file and waits for the disk); a changed one is written.
TEST_F(SettingsStore, AValueTheFileHoldsIsNotWrittenAgain)
{
    const fs::path file = home_ / "velmora" / "settings.ini";
    // A replaced file shows by its inode, one rewritten in place by its modification time in
    // nanoseconds: 2 s and 5 ns give 2000000005.
    const auto identity = [&file] {
        struct stat st {};
        EXPECT_EQ(::stat(file.c_str(), &st), 0);
        return std::pair(st.st_ino, st.st_mtim.tv_nsec + st.st_mtim.tv_sec * 1000000000LL);
    };
    // WriteOther differs from Write as little as it can, such as one last letter, or a single
    // space against empty text, so a comparison or reader that trims would be caught.
    const struct {
        const char *Name;
        std::function<bool(TRegistry &)> Write, WriteOther;
        std::function<bool(TRegistry &)> ReadsOther;
    } cases[] = {
        {"Integer", [](TRegistry &r) { return r.WriteInteger("Left", 10); },
         [](TRegistry &r) { return r.WriteInteger("Left", 11); },
         [](TRegistry &r) { return r.ReadInteger("Left", 0) == 11; }},
        {"Bool", [](TRegistry &r) { return r.WriteBool("TreeMode", false); },
         [](TRegistry &r) { return r.WriteBool("TreeMode", true); },
         [](TRegistry &r) { return r.ReadBool("TreeMode", false); }},
        {"Text", [](TRegistry &r) { return r.WriteString("Caption", "Ω chart; a=b, c"); },
         [](TRegistry &r) { return r.WriteString("Caption", "Ω chart; a=b, d"); },
         [](TRegistry &r) { return r.ReadString("Caption", "") == "Ω chart; a=b, d"; }},
        {"Empty", [](TRegistry &r) { return r.WriteString("Folder", ""); },
         [](TRegistry &r) { return r.WriteString("Folder", " "); },
         [](TRegistry &r) { return r.ReadString("Folder", "") == " "; }},
        {"Float", [](TRegistry &r) { return r.WriteFloat("Zoom", 0.1); },
         [](TRegistry &r) { return r.WriteFloat("Zoom", 0.2); },
         [](TRegistry &r) { return r.ReadFloat("Zoom", 0) == 0.2; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        {
            // The inner scope ends this object before the file is looked at, so anything it does
            // on destruction is included.
            TRegistry r;
            ASSERT_TRUE(r.OpenKey("\\Software\\VELMORA\\Editor", true));
            ASSERT_TRUE(c.Write(r));
        }
        const auto written = identity();
        {
            TRegistry r;
            ASSERT_TRUE(r.OpenKey("\\Software\\VELMORA\\Editor", true));
            // The skipped write still reports success.
            EXPECT_TRUE(c.Write(r));
        }
        EXPECT_EQ(identity(), written);
        {
            TRegistry r;
            ASSERT_TRUE(r.OpenKey("\\Software\\VELMORA\\Editor", true));
            EXPECT_TRUE(c.WriteOther(r));
        }
        EXPECT_NE(identity(), written);
        TRegistry r;
        ASSERT_TRUE(r.OpenKeyReadOnly("\\Software\\VELMORA\\Editor"));
        EXPECT_TRUE(c.ReadsOther(r));
    }
}

// The child runs of the restart test: one writes, a later one reads.
TEST_F(SettingsStore, ChildProcessStep)
{
    const char *step = std::getenv("VELMORA_SETTINGS_STEP");
    if (!step)
        GTEST_SKIP() << "run by SettingsSurviveARestartOfTheProcess";
    ::setenv("XDG_CONFIG_HOME", std::getenv("VELMORA_SETTINGS_HOME"), 1);
    TRegistry r;
    ASSERT_TRUE(r.OpenKey("\\Software\\VELMORA\\Gallery", true));
    if (std::string(step) == "write") {
        ASSERT_TRUE(r.WriteInteger("GalleryWidth", 640));
        ASSERT_TRUE(r.WriteString("Last", "Line"));
    } else {
        // The defaults differ from the written values, so a lost value cannot pass.
        EXPECT_EQ(r.ReadInteger("GalleryWidth", 0), 640);
        EXPECT_EQ(r.ReadString("Last", ""), "Line");
    }
}

TEST_F(SettingsStore, SettingsSurviveARestartOfTheProcess)
{
    for (const char *step : {"write", "read"}) {
        SCOPED_TRACE(step);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELMORA_SETTINGS_STEP", step);
        env.insert("VELMORA_SETTINGS_HOME", QString::fromStdString(home_.string()));
        child.setProcessEnvironment(env);
        // The link resolves to the running test program; the filter keeps the child from running
        // this test and starting children in turn.
        child.start(QString::fromStdString(fs::read_symlink("/proc/self/exe").string()),
                    {"--gtest_filter=SettingsStore.ChildProcessStep"});
        ASSERT_TRUE(child.waitForFinished(60000));
        // A failed check in the child reaches this test only through its exit code, with its
        // output as the explanation.
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    }
}

TEST_F(SettingsStore, UnwritableConfigurationFolderGivesDefaultsAndFailedWrites)
{
    // A file where the folder should be cannot be written into, even by root.
    const fs::path blocked = home_ / "blocked";
    std::ofstream(blocked) << "not a folder";
    ::setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
    TRegistry r;
    // Opening succeeds even here; the trouble shows only when a write returns false.
    ASSERT_TRUE(r.OpenKey("\\Software\\VELMORA\\Editor", true));
    EXPECT_FALSE(r.WriteInteger("Left", 10));
    EXPECT_EQ(r.ReadInteger("Top", 7), 7);
    TRegIniFile ini("\\Software\\VELMORA");
    EXPECT_FALSE(ini.WriteBool("Editor", "TreeMode", true));
}

} // namespace
