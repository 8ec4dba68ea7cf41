// Charts stored by older versions name some settings by their old properties: the back
// colour, the zoom switches, the panel's border style and print margins, and the palette
// number that is streamed without being published. Each is read into today's setting;
// only the palette number and changed print margins are written again.
#include "chart/engine/tests/ChartTestHelpers.h"

#include "platform/Classes.h"
#include "platform/rtl/tests/CaseName.h"
#include "platform/widgets/CustomForms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

void RegisterChart()
{
    // The lookup comes first so that several tests in one run can call this without registering
    // the class again.
    if (!Classes::GetClass("TChart"))
        Classes::RegisterClass<TChart>();
}

std::string ChartText(const std::string &Body)
{
    // The body is placed directly before "end", so each of its lines has to bring its own
    // two-space indent and closing newline.
    return "object Chart1: TChart\n  Left = 0\n  Top = 0\n  Width = 400\n  Height = 250\n" + Body + "end\n";
}

struct LegacyCase {
    const char *name;
    const char *body;
    // Looks at the setting of today that the old property should have reached, on a chart that has
    // read nothing but the body.
    std::function<void(TChart &)> check;
};

struct LegacyStream : ::testing::TestWithParam<LegacyCase> {};

TEST_P(LegacyStream, OldPropertyIsReadIntoTodaysSetting)
{
    RegisterChart();
    TChart chart(nullptr);
    // Only reading is tested here; what is written again is checked by
    // PaletteAndMarginsAreWrittenOnlyWhenSet.
    Classes::ReadComponentText(ChartText(GetParam().body), &chart);
    GetParam().check(chart);
}

// A colour may come as an identifier or as a number. 8421376 is 0x808000, which with red in the
// low byte means blue 128, green 128 and red 0, that is clTeal.
const LegacyCase kLegacyCases[] = {
    {"BackColorIdentifier", "  BackColor = clYellow\n",
     [](TChart &c) { EXPECT_EQ(c.BackWall()->Color(), clYellow); }},
    {"BackColorSystemIdentifier", "  BackColor = clBtnFace\n",
     [](TChart &c) { EXPECT_EQ(c.BackWall()->Color(), clBtnFace); }},
    {"BackColorNumber", "  BackColor = 8421376\n", [](TChart &c) { EXPECT_EQ(c.BackWall()->Color(), clTeal); }},
    {"PaletteIndex", "  ColorPaletteIndex = 13\n",
     [](TChart &c) {
         EXPECT_EQ(c.ColorPaletteIndex(), 13);
         // Reading the number must also load the palette's colours, not just store the index. The
         // count is asserted first because the next line takes element 0.
         ASSERT_EQ(c.CustomColors.size(), 12u);
         EXPECT_EQ(c.CustomColors[0], static_cast<TColor>(0xA36644));
     }},
    {"ZoomSwitches", "  AllowZoom = False\n  AnimatedZoom = True\n  AnimatedZoomSteps = 5\n",
     [](TChart &c) {
         // The three old properties belonged to the chart itself and now end up in its zoom
         // object.
         EXPECT_FALSE(c.Zoom()->Allow());
         EXPECT_TRUE(c.Zoom()->Animated());
         EXPECT_EQ(c.Zoom()->AnimatedSteps(), 5);
     }},
    {"BorderStyleSingle", "  BorderStyle = bsSingle\n", [](TChart &c) { EXPECT_TRUE(c.Border()->Visible()); }},
    {"BorderStyleNone", "  BorderStyle = bsNone\n", [](TChart &c) { EXPECT_FALSE(c.Border()->Visible()); }},
    {"PrintMargins", "  PrintMargins = (\n    10\n    20\n    30\n    40)\n",
     [](TChart &c) { EXPECT_EQ(c.PrintMargins, TRect(10, 20, 30, 40)); }},
};

INSTANTIATE_TEST_SUITE_P(Charts, LegacyStream, ::testing::ValuesIn(kLegacyCases),
                         CaseName::ByName());

// A value of the wrong kind, out of range or naming no colour fails the read, and the
// chart keeps what it had.
struct HostileCase {
    const char *name;
    const char *body;
};

struct HostileLegacyStream : ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileLegacyStream, IsRefusedAndTheChartIsUnchanged)
{
    RegisterChart();
    TChart chart(nullptr);
    // The wall colour and palette index are set to values that none of the bodies contain, so
    // anything taken over from a refused text shows.
    chart.BackWall()->SetColor(clGreen);
    chart.SetColorPaletteIndex(5);
    const std::string before = Classes::ComponentToText(&chart);
    EXPECT_ANY_THROW(Classes::ReadComponentText(ChartText(GetParam().body), &chart));
    // Comparing the whole text covers every streamed setting, including any that a body changes
    // before its faulty line.
    EXPECT_EQ(Classes::ComponentToText(&chart), before);
    EXPECT_EQ(chart.BackWall()->Color(), clGreen);
    EXPECT_EQ(chart.ColorPaletteIndex(), 5);
}

// The first case puts a valid palette index before the bad colour: the read must not leave the 2
// behind when it fails on the next line. 4294967296 is 2^32, which would turn into a
// harmless-looking 0 if it were cut to 32 bits.
const HostileCase kHostileCases[] = {
    {"UnknownColourName", "  ColorPaletteIndex = 2\n  BackColor = clPlaid\n"},
    {"ColourOutOfRange", "  BackColor = 99999999999\n"},
    {"PaletteIndexAsText", "  ColorPaletteIndex = 'thirteen'\n"},
    {"PaletteIndexOutOfRange", "  ColorPaletteIndex = 4294967296\n"},
    {"ShortPrintMargins", "  PrintMargins = (\n    10\n    20)\n"},
    {"NegativePrintMargin", "  PrintMargins = (\n    10\n    -20\n    30\n    40)\n"},
    {"BorderStyleNumber", "  BorderStyle = 1\n"},
};

INSTANTIATE_TEST_SUITE_P(Charts, HostileLegacyStream, ::testing::ValuesIn(kHostileCases),
                         CaseName::ByName());

TEST(LegacyStream, PaletteAndMarginsAreWrittenOnlyWhenSet)
{
    RegisterChart();
    TChart chart(nullptr);
    std::string text = Classes::ComponentToText(&chart);
    // An untouched chart must not mention either setting.
    EXPECT_EQ(text.find("ColorPaletteIndex"), std::string::npos) << text;
    EXPECT_EQ(text.find("PrintMargins"), std::string::npos) << text;
    EXPECT_EQ(text.find("BackColor"), std::string::npos) << "the old names are never written";
    EXPECT_EQ(text.find("AllowZoom"), std::string::npos);

    chart.SetColorPaletteIndex(13);
    chart.PrintMargins = TRect(5, 15, 15, 15);
    text = Classes::ComponentToText(&chart);
    EXPECT_NE(text.find("ColorPaletteIndex = 13"), std::string::npos) << text;
    EXPECT_NE(text.find("PrintMargins"), std::string::npos) << text;

    TChart back(nullptr);
    Classes::ReadComponentText(text, &back);
    EXPECT_EQ(back.ColorPaletteIndex(), 13);
    EXPECT_EQ(back.PrintMargins, TRect(5, 15, 15, 15));
    // Writing once more gives the same text, so nothing is lost or added on the way.
    EXPECT_EQ(Classes::ComponentToText(&back), text);
}

TEST(LegacyStream, BackColorOfAChartInAWindowMakesTheWallSolid)
{
    RegisterChart();
    TForm form(nullptr);
    // Declared after the form, the chart is destroyed before it, while its owner and parent still
    // exists.
    TChart chart(&form);
    chart.SetParent(&form);
    chart.BackWall()->Brush()->SetStyle(Graphics::bsClear);
    // Calls the reader of the old property directly, since the case depends on the chart having a
    // parent. With one, the clear brush also turns solid, as a clear wall would not show its
    // colour.
    chart.ReadBackColor(clAqua);
    EXPECT_EQ(chart.BackWall()->Color(), clAqua);
    EXPECT_EQ(chart.BackWall()->Brush()->Style(), Graphics::bsSolid);
    TChart alone(nullptr);
    alone.BackWall()->Brush()->SetStyle(Graphics::bsClear);
    // The same call without a parent must leave the brush style alone.
    alone.ReadBackColor(clAqua);
    EXPECT_EQ(alone.BackWall()->Brush()->Style(), Graphics::bsClear) << "no window, no change of style";
}

} // namespace
