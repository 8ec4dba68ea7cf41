// The settings file of the control library over the platform's settings store: what it
// writes is found by the store's own reader under the key its path names, and what it
// may not write is refused.
#include "controls/RzCommon.h"

#include "platform/Classes.h"
#include "platform/Registry.h"
#include "platform/TypInfo.h"
#include "platform/rtl/tests/CaseName.h"
#include "platform/tests/SettingsHome.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/CustomForms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace RzCommon;

namespace {

using SettingsFile = SettingsHome;

// Values go in through TRzRegIniFile and are read back through a separate TRegistry, so a value
// that stayed in the settings object without reaching the store would fail here. The section
// becomes a subkey of the path: "Window" under Picker is opened as
// \Software\VELMORA\Picker\Window.
TEST_F(SettingsFile, RegistryPathWritesWhereTheStoreReadsIt)
{
    TRzRegIniFile ini(nullptr);
    ini.SetPathType(ptRegistry);
    // The path is given without a leading backslash, while the store is opened below with one;
    // both must name the same key.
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
    // The default is -7 rather than 0, so the answer can only be the caller's own default and not
    // a zeroed result.
    EXPECT_EQ(ini.ReadInteger("Window", "Missing", -7), -7);
}

// No path type is set, so this covers the type a new object starts with. Only the file name enters
// the key: /some/folder/ is dropped and picker.ini becomes the last key name, with each section
// below it.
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

// The store fixture supplies the set-up and WithParamInterface supplies GetParam, which TEST_P
// needs for each row of the table below.
class SettingsRefusal : public SettingsFile, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SettingsRefusal, WritesAreRefusedAndReadsGiveTheDefault)
{
    TRzRegIniFile ini(nullptr);
    ini.SetPathType(ptRegistry);
    ini.SetPath("\\Software\\VELMORA\\Refused");
    // Root and access are set after the path and before the first write, so they must count even
    // though the path was already given.
    ini.SetRegKey(GetParam().key);
    ini.SetRegAccess(GetParam().access);
    EXPECT_FALSE(ini.WriteInteger("S", "V", 5));
    // The default 3 differs from the 5 just tried, so getting 3 shows that the refused value is
    // not handed back from memory either.
    EXPECT_EQ(ini.ReadInteger("S", "V", 3), 3);
    TRegistry store;
    // A refusal must come before the key is created; an empty Refused key left behind would fail
    // here.
    EXPECT_FALSE(store.KeyExists("\\Software\\VELMORA\\Refused"));
}

// Each row leaves a single reason for refusal. The first two ask for full access, so only the root
// can be at fault; the third uses the current user's root, so only the missing write right can be.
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
    // B is still empty, so the default 0 comes back. A result of 1 would mean the object was still
    // reading the key under A.
    EXPECT_EQ(ini.ReadInteger("S", "V", 0), 0);
    ASSERT_TRUE(ini.WriteInteger("S", "V", 2));
    // Fresh readers check both keys: the second write must reach B as 2 and leave the 1 under A
    // alone.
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
    // Colours are stored as six upper-case hex digits, so the assigned "ff" is padded to 0000FF.
    EXPECT_EQ(TRegIniFile("\\Software\\VELMORA\\Colours").ReadString("Custom", "ColorA", ""), "0000FF");

    // This goes past the colour component straight into the file, so LoadColors meets a value that
    // SaveColors did not write: 1FFFFFF masked with FFFFFF leaves FFFFFF.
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

// A window description names the settings file, the colours it keeps and the controller
// that refers to it; the colours saved through one loaded window come back in another,
// and the window written back reads the same.
const char *const StoredSettings = R"(object Window: TForm
  object Settings: TRzRegIniFile
    Path = '\Software\VELMORA\Window colours'
    PathType = ptRegistry
    RegAccess = [keyQueryValue, keySetValue]
  end
  object Picked: TRzCustomColors
    Colors.Strings = (
      'ColorA=ff'
      'ColorB=1FFFFFF'
      'ColorC=not hex')
    RegIniFile = Settings
  end
  object Shared: TRzFrameController
    RegIniFile = Settings
  end
end
)";

TEST_F(SettingsFile, StoredWindowSavesAndLoadsItsColoursThroughTheSettingsFile)
{
    // The description names its objects by class, so the classes are registered before the text is
    // read.
    Controls::RegisterStandardClasses();
    RegisterControlClasses();
    std::string reported;
    // Report is static and shared by all TRzCustomColors objects, so the old handler is kept; the
    // replacement gathers the messages for the ColorC check below.
    const auto oldReport = TRzCustomColors::Report;
    TRzCustomColors::Report = [&reported](const std::string &Message) { reported += Message + "\n"; };

    auto first = std::make_unique<TForm>(nullptr);
    Classes::ReadComponentText(StoredSettings, first.get());
    auto *settings = dynamic_cast<TRzRegIniFile *>(first->FindComponent("Settings"));
    auto *picked = dynamic_cast<TRzCustomColors *>(first->FindComponent("Picked"));
    auto *shared = dynamic_cast<TRzFrameController *>(first->FindComponent("Shared"));
    // A cast gives null both for a missing component and for one of another class, so this one
    // check covers both before the pointers are used.
    ASSERT_TRUE(settings && picked && shared);
    EXPECT_EQ(settings->RegAccess(), (TSet<TRzRegAccessKey>{keyQueryValue, keySetValue}));
    EXPECT_EQ(picked->RegIniFile(), settings);
    EXPECT_EQ(shared->RegIniFile(), settings);
    // The lines read from the window are normalised as assigned ones are; the bad one
    // keeps the default and is told once.
    ASSERT_EQ(picked->Colors().Count(), 3);
    EXPECT_EQ(picked->Colors()[0], "ColorA=0000FF");
    // ColorB and ColorC end up equal by different routes: 1FFFFFF is cut to 24 bits, while "not
    // hex" is rejected and the default FFFFFF stays.
    EXPECT_EQ(picked->Colors()[1], "ColorB=FFFFFF");
    EXPECT_EQ(picked->Colors()[2], "ColorC=FFFFFF");
    EXPECT_NE(reported.find("ColorC"), std::string::npos) << reported;

    // The text is taken before the colours are changed, so it holds the old ones. The second
    // window is built from it and must start with ColorA=0000FF, which separates what the window
    // stored from what the settings file stored.
    const std::string text = Classes::ComponentToText(first.get());
    EXPECT_NE(text.find("RegAccess = [keyQueryValue, keySetValue]"), std::string::npos) << text;
    EXPECT_NE(text.find("'ColorA=0000FF'"), std::string::npos) << text;
    EXPECT_NE(text.find("RegIniFile = Settings"), std::string::npos) << text;

    TStringList changed;
    changed.Add("ColorA=123456");
    changed.Add("ColorB=00FF00");
    changed.Add("ColorC=ABCDEF");
    picked->SetColors(changed);
    ASSERT_TRUE(picked->SaveColors("Custom"));
    // The first window and the components it owns are gone before the second is made, so the
    // changed colours can only come back through the store.
    first.reset();

    auto second = std::make_unique<TForm>(nullptr);
    Classes::ReadComponentText(text, second.get());
    auto *again = dynamic_cast<TRzCustomColors *>(second->FindComponent("Picked"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Colors()[0], "ColorA=0000FF") << "as the window stored it";
    EXPECT_EQ(Classes::ComponentToText(second.get()), text);
    // Only this call fetches the saved colours; reading the window alone left ColorA at 0000FF.
    again->LoadColors("Custom");
    EXPECT_EQ(again->Colors()[0], "ColorA=123456");
    EXPECT_EQ(again->Colors()[1], "ColorB=00FF00");
    EXPECT_EQ(again->Colors()[2], "ColorC=ABCDEF");

    // Freeing the settings file clears both references to it.
    delete second->FindComponent("Settings");
    EXPECT_EQ(again->RegIniFile(), nullptr);
    EXPECT_EQ(dynamic_cast<TRzFrameController *>(second->FindComponent("Shared"))->RegIniFile(), nullptr);
    // With its reference cleared, the component refuses to save just as one that was never given a
    // settings file.
    EXPECT_FALSE(again->SaveColors("Custom"));
    TRzCustomColors::Report = oldReport;
}

// A default settings file writes none of its settings; its access rights read and
// write as a set.
TEST_F(SettingsFile, DefaultAccessIsNotWrittenAndChangedAccessReadsBack)
{
    RegisterControlClasses();
    TRzRegIniFile ini(nullptr);
    EXPECT_EQ(TypInfo::GetPropText(&ini, "RegAccess"), "[keyAllAccess]");
    // A property equal to its default counts as not stored, so a window description leaves it out.
    EXPECT_FALSE(TypInfo::IsStoredProp(&ini, "RegAccess"));
    // The set goes in as text, the way a window description gives it, and is then compared as a
    // typed set.
    TypInfo::SetPropText(&ini, "RegAccess", "[keyRead, keyWrite]");
    EXPECT_EQ(ini.RegAccess(), (TSet<TRzRegAccessKey>{keyRead, keyWrite}));
    EXPECT_TRUE(ini.NeedsRefresh());
    // The set now differs from [keyAllAccess], so the same query turns true and the rights would
    // be written.
    EXPECT_TRUE(TypInfo::IsStoredProp(&ini, "RegAccess"));
}

} // namespace
