// The settings file of the control library over the platform's settings store: what it
// writes is found by the store's own reader under the key its path names, and what it
// may not write is refused.
#include "controls/RzCommon.h"

#include "platform/Classes.h"
#include "platform/Registry.h"
#include "platform/rtl/tests/CaseName.h"
#include "platform/tests/SettingsHome.h"

#include <gtest/gtest.h>

#include <string>

using namespace RzCommon;

namespace {

using SettingsFile = SettingsHome;

TEST_F(SettingsFile, RegistryPathWritesWhereTheStoreReadsIt)
{
    TRzRegIniFile ini(nullptr);
    ini.SetPathType(ptRegistry);
    ini.SetPath("Software\\VELMORA\\Picker");
    EXPECT_TRUE(ini.WriteInteger("Window", "Width", 420));
    EXPECT_TRUE(ini.WriteBool("Window", "Docked", true));
    EXPECT_TRUE(ini.WriteString("Window", "Title", "Colours"));
    TRegistry store;
    ASSERT_TRUE(store.OpenKeyReadOnly("\\Software\\VELMORA\\Picker\\Window"));
    EXPECT_EQ(store.ReadInteger("Width", 0), 420);
    EXPECT_TRUE(store.ReadBool("Docked", false));
    EXPECT_EQ(store.ReadString("Title", ""), "Colours");
    EXPECT_EQ(ini.ReadInteger("Window", "Width", 0), 420);
    EXPECT_EQ(ini.ReadInteger("Window", "Missing", -7), -7);
}

TEST_F(SettingsFile, IniPathIsAKeyNamedAfterTheFile)
{
    TRzRegIniFile ini(nullptr);
    ini.SetPath("/some/folder/picker.ini");
    EXPECT_EQ(ini.StoreKey(), "\\Software\\VELMORA\\Settings files\\picker.ini");
    EXPECT_TRUE(ini.WriteString("Colors", "ColorA", "00FF00"));
    TRegIniFile store("\\Software\\VELMORA\\Settings files\\picker.ini");
    EXPECT_EQ(store.ReadString("Colors", "ColorA", ""), "00FF00");
}

struct RefusalCase {
    const char *name;
    TRzRegKey key;
    TSet<TRzRegAccessKey> access;
};

class SettingsRefusal : public SettingsFile, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SettingsRefusal, WritesAreRefusedAndReadsGiveTheDefault)
{
    TRzRegIniFile ini(nullptr);
    ini.SetPathType(ptRegistry);
    ini.SetPath("\\Software\\VELMORA\\Refused");
    ini.SetRegKey(GetParam().key);
    ini.SetRegAccess(GetParam().access);
    EXPECT_FALSE(ini.WriteInteger("S", "V", 5));
    EXPECT_EQ(ini.ReadInteger("S", "V", 3), 3);
    TRegistry store;
    EXPECT_FALSE(store.KeyExists("\\Software\\VELMORA\\Refused"));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsRefusal,
    ::testing::Values(RefusalCase{"MachineRootIsReadOnly", hkeyLocalMachine, {keyAllAccess}},
                      RefusalCase{"NoSuchRoot", hkeyUsers, {keyAllAccess}},
                      RefusalCase{"ReadAccessOnly", hkeyCurrentUser, {keyRead, keyQueryValue}}),
    CaseName::ByName());

TEST_F(SettingsFile, ChangingThePathReopensTheStorage)
{
    TRzRegIniFile ini(nullptr);
    ini.SetPathType(ptRegistry);
    ini.SetPath("\\Software\\VELMORA\\A");
    ASSERT_TRUE(ini.WriteInteger("S", "V", 1));
    EXPECT_FALSE(ini.NeedsRefresh());
    ini.SetPath("\\Software\\VELMORA\\B");
    EXPECT_TRUE(ini.NeedsRefresh());
    EXPECT_EQ(ini.ReadInteger("S", "V", 0), 0);
    ASSERT_TRUE(ini.WriteInteger("S", "V", 2));
    EXPECT_EQ(TRegIniFile("\\Software\\VELMORA\\A").ReadInteger("S", "V", 0), 1);
    EXPECT_EQ(TRegIniFile("\\Software\\VELMORA\\B").ReadInteger("S", "V", 0), 2);
}

TEST_F(SettingsFile, CustomColoursGoThroughTheSettingsFile)
{
    TRzRegIniFile ini(nullptr);
    ini.SetPathType(ptRegistry);
    ini.SetPath("\\Software\\VELMORA\\Colours");
    TRzCustomColors saved(nullptr);
    EXPECT_FALSE(saved.SaveColors("Custom")) << "no settings file yet";
    saved.SetRegIniFile(&ini);
    TStringList lines;
    lines.Add("ColorA=ff");
    lines.Add("ColorB=123456");
    saved.SetColors(lines);
    ASSERT_TRUE(saved.SaveColors("Custom"));
    EXPECT_EQ(TRegIniFile("\\Software\\VELMORA\\Colours").ReadString("Custom", "ColorA", ""), "0000FF");

    ASSERT_TRUE(ini.WriteString("Custom", "ColorB", "1FFFFFF"));
    TRzCustomColors loaded(nullptr);
    loaded.SetRegIniFile(&ini);
    loaded.LoadColors("Custom");
    EXPECT_EQ(loaded.Colors()[0], "ColorA=0000FF");
    EXPECT_EQ(loaded.Colors()[1], "ColorB=FFFFFF") << "cut to 24 bits";
    EXPECT_EQ(loaded.Colors()[2], "ColorC=FFFFFF") << "a colour not stored keeps its value";
    saved.SetRegIniFile(nullptr);
    loaded.SetRegIniFile(nullptr);
}

} // namespace
