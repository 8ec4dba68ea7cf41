// The library's text helpers: number texts, translation hooks,
// opening documents and the device's aspect ratio.
#include "chart/engine/TeeProcs.h"
#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PanelHelpers, NumberTextsBetweenNeutralAndLocal)
{
    SysUtils::TFormatSettings german;
    german.DecimalSeparator = ',';
    german.ThousandSeparator = '.';
    EXPECT_EQ(TeeProcs::NumberTextToLocal("1,234.5", german), "1.234,5");
    EXPECT_EQ(TeeProcs::NumberTextToNeutral("1.234,5", german), "1,234.5");
    SysUtils::TFormatSettings same;
    same.DecimalSeparator = same.ThousandSeparator = '.';
    EXPECT_EQ(TeeProcs::NumberTextToLocal("1,234.5", same), "1,234.5");
}

TEST(PanelHelpers, TranslationGoesThroughTheInstalledHook)
{
    std::string text = "Title";
    TeeProcs::TranslateText(text);
    EXPECT_EQ(text, "Title");
    TeeProcs::TranslateTextHook = [](std::string &t) { t = "Titel"; };
    TeeProcs::TranslateText(text);
    TeeProcs::TranslateTextHook = nullptr;
    EXPECT_EQ(text, "Titel");
}

TEST(PanelHelpers, ShellOpenAsksTheDialogService)
{
    TScriptedDialogs dialogs;
    TeeProcs::ShellOpen("https://example.org/help");
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{"https://example.org/help"});
}

TEST(PanelHelpers, DeviceAspectRatioOfABitmap)
{
    TBitmap b(300, 200);
    EXPECT_DOUBLE_EQ(TeeProcs::DeviceAspectRatio(b.Canvas()), 1.5);
}

} // namespace
