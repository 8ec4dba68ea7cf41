#include "platform/Registry.h"
#include "platform/tests/SettingsHome.h"

#include <QtCore/qprocess.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

using SettingsStore = SettingsHome;

TEST_F(SettingsStore, TypedValuesWithDefaults)
{
    TRegistry r;
    EXPECT_FALSE(r.OpenKey("\\Software\\VELMORA\\Editor", false));
    ASSERT_TRUE(r.OpenKey("\\Software\\VELMORA\\Editor", true));
    EXPECT_EQ(r.ReadInteger("TreeWidth", 150), 150);
    EXPECT_TRUE(r.WriteInteger("TreeWidth", 212));
    EXPECT_TRUE(r.WriteBool("TreeMode", true));
    EXPECT_TRUE(r.WriteString("Caption", "Ω chart; a=b"));
    EXPECT_TRUE(r.WriteFloat("Zoom", 0.1));
    EXPECT_EQ(r.ReadInteger("TreeWidth", 150), 212);
    EXPECT_TRUE(r.ReadBool("TreeMode", false));
    EXPECT_EQ(r.ReadString("Caption", ""), "Ω chart; a=b");
    EXPECT_EQ(r.ReadFloat("Zoom", 0), 0.1);
    // A value of another type reads as the default.
    EXPECT_EQ(r.ReadInteger("Caption", -1), -1);
    EXPECT_TRUE(r.ReadBool("Caption", true));
    EXPECT_TRUE(r.ValueExists("TreeMode"));
    EXPECT_TRUE(r.DeleteValue("TreeMode"));
    EXPECT_FALSE(r.ValueExists("TreeMode"));

    TRegistry readOnly;
    ASSERT_TRUE(readOnly.OpenKeyReadOnly("\\Software\\VELMORA\\Editor"));
    EXPECT_FALSE(readOnly.WriteInteger("TreeWidth", 1));
    EXPECT_EQ(readOnly.ReadInteger("TreeWidth", 0), 212);

    TRegIniFile ini("\\Software\\Microsoft\\Windows\\CurrentVersion");
    EXPECT_EQ(ini.ReadString("ThemeManager", "ColorName", "none"), "none");
    EXPECT_TRUE(ini.WriteString("ThemeManager", "ColorName", "Metallic"));
    EXPECT_EQ(ini.ReadString("ThemeManager", "ColorName", "none"), "Metallic");
    EXPECT_TRUE(fs::exists(home_ / "velmora" / "settings.ini"));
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
        child.start(QString::fromStdString(fs::read_symlink("/proc/self/exe").string()),
                    {"--gtest_filter=SettingsStore.ChildProcessStep"});
        ASSERT_TRUE(child.waitForFinished(60000));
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
    ASSERT_TRUE(r.OpenKey("\\Software\\VELMORA\\Editor", true));
    EXPECT_FALSE(r.WriteInteger("Left", 10));
    EXPECT_EQ(r.ReadInteger("Top", 7), 7);
    TRegIniFile ini("\\Software\\VELMORA");
    EXPECT_FALSE(ini.WriteBool("Editor", "TreeMode", true));
}

} // namespace
