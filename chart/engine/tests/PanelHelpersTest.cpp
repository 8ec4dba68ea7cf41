// The library's text helpers: chart text to XML, number texts, translation hooks,
// opening documents and the device's aspect ratio.
#include "chart/engine/TeeProcs.h"
#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct XmlCase {
    const char *name;
    const char *text;
    const char *xml;
};

const XmlCase kXmlCases[] = {
    {"EmptyObjectIsSelfClosing", "object Chart1: TChart\nend\n", "<TChart Name=\"Chart1\"/>\n"},
    {"PlainAndDottedProperties",
     "object Chart1: TChart\n  Left = 8\n  Title.Font.Color = clRed\n  Title.Font.Height = -11\n  Title.Visible = False\n"
     "  Width = 400\nend\n",
     "<TChart Name=\"Chart1\">\n"
     "  <Left value=\"8\"/>\n"
     "  <Title>\n"
     "    <Font>\n"
     "      <Color value=\"clRed\"/>\n"
     "      <Height value=\"-11\"/>\n"
     "    </Font>\n"
     "    <Visible value=\"False\"/>\n"
     "  </Title>\n"
     "  <Width value=\"400\"/>\n"
     "</TChart>\n"},
    // only the list's closing delimiter goes; values are escaped
    {"StringListKeepsItsQuotes",
     "object C: TChart\n  Title.Text.Strings = (\n    'a & b'\n    '<x>')\nend\n",
     "<TChart Name=\"C\">\n"
     "  <Title>\n"
     "    <Text>\n"
     "      <Strings>\n"
     "        <String value=\"'a &amp; b'\"/>\n"
     "        <String value=\"'&lt;x&gt;'\"/>\n"
     "      </Strings>\n"
     "    </Text>\n"
     "  </Title>\n"
     "</TChart>\n"},
    {"CollectionItems",
     "object C: TChart\n  Items = <\n    item\n      Value = 1\n    end\n    item\n      Value = 2\n    end>\n  Empty = <>\nend\n",
     "<TChart Name=\"C\">\n"
     "  <Items>\n"
     "    <item>\n"
     "      <Value value=\"1\"/>\n"
     "    </item>\n"
     "    <item>\n"
     "      <Value value=\"2\"/>\n"
     "    </item>\n"
     "  </Items>\n"
     "  <Empty value=\"\"/>\n"
     "</TChart>\n"},
    {"NestedObjectWithoutName", "object C: TChart\n  object TLineSeries\n  end\n  Tag = \"q\"\nend\n",
     "<TChart Name=\"C\">\n"
     "  <TLineSeries/>\n"
     "  <Tag value=\"&quot;q&quot;\"/>\n"
     "</TChart>\n"},
};

class ChartTextToXmlTest : public ::testing::TestWithParam<XmlCase> {};

TEST_P(ChartTextToXmlTest, WritesTheElements)
{
    EXPECT_EQ(TeeProcs::ChartTextToXMLText(GetParam().text, false), GetParam().xml);
}

INSTANTIATE_TEST_SUITE_P(Texts, ChartTextToXmlTest, ::testing::ValuesIn(kXmlCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ChartTextToXml, StreamIsRewrittenFromItsStartWithTheHeader)
{
    TMemoryStream stream;
    const std::string text = "object Chart1: TChart\nend\n";
    stream.WriteBuffer(text.data(), text.size());
    TeeProcs::ChartTextToXML(stream, true);
    std::string out(stream.Size(), '\0');
    stream.SetPosition(0);
    stream.ReadBuffer(out.data(), out.size());
    EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<TChart Name=\"Chart1\"/>\n");
}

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
