// The library's text helpers: number texts, translation hooks,
// opening documents and the device's aspect ratio.
#include "chart/engine/TeeProcs.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/Cursors.h"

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

// The library's hand cursor is there once a chart exists: a control whose cursor is its
// number shows a hand with the hot spot on the black tip of its finger.
TEST(PanelHelpers, HandCursorIsLoadedWithTheFirstChart)
{
    TCustomTeePanel panel(nullptr);
    TBitmap picture;
    TPoint hot;
    ASSERT_TRUE(Cursors::Picture(TeeProcs::TeeCursorHand, picture, hot));
    EXPECT_EQ(picture.Canvas().Pixels(hot.X, hot.Y), clBlack);
    // below the tip runs the white finger, framed black on both sides
    EXPECT_EQ(picture.Canvas().Pixels(hot.X, hot.Y + 3), clWhite);
    EXPECT_EQ(picture.Canvas().Pixels(hot.X - 1, hot.Y + 3), clBlack);
    // and what a control with that cursor shows is that picture
    TBitmap shown;
    ASSERT_TRUE(Controls::CursorPicture(TeeProcs::TeeCursorHand, shown));
    EXPECT_EQ(shown.Width(), picture.Width());
    EXPECT_EQ(shown.Height(), picture.Height());
}

} // namespace
