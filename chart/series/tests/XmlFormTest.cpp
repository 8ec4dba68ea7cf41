// The XML form of a chart is read by other programs: whatever its texts hold (bytes that are
// no UTF-8, characters XML 1.0 cannot hold), the document is well-formed, as xmllint reads
// it, and keeps every character it can hold. Checked for titles of each such kind and for
// the sample chart of every series kind.
#include "chart/editor/TeeStore.h"
#include "chart/engine/ChartSample.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/tools/TeeTools.h"
#include "platform/rtl/Streams.h"
#include "platform/tests/ScratchFiles.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string Replacement = "\xEF\xBF\xBD";

// Runs xmllint on the document; the exit code, and what it printed.
std::pair<int, std::string> XmlFormLint(const std::string &Document, const QStringList &Arguments)
{
    const std::string name = ScratchFiles::In("chart-form.xml");
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out << Document;
    }
    QProcess p;
    p.start("xmllint", Arguments + QStringList{QString::fromStdString(name)});
    if (!p.waitForFinished(60000))
        return {-1, "xmllint did not finish"};
    return {p.exitCode(), p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString()};
}

std::string XmlFormOf(TCustomChart &Chart)
{
    TMemoryStream s;
    TeeStore::WriteChartXML(&Chart, s, true, true);
    const std::vector<std::uint8_t> b = s.TakeBytes();
    return std::string(b.begin(), b.end());
}

struct XmlTitleCase {
    const char *Name;
    std::string Title;
    std::string Read; // the title as a parser reads it back, between the text form's quotes
};

void PrintTo(const XmlTitleCase &c, std::ostream *os) { *os << c.Name; }

class XmlFormTitle : public testing::TestWithParam<XmlTitleCase> {};

TEST_P(XmlFormTitle, ParsesAndKeepsWhatXmlCanHold)
{
    TeeStore::RegisterChartClasses();
    TChart chart(nullptr);
    chart.Title()->SetTextLine(GetParam().Title);
    const std::string xml = XmlFormOf(chart);
    const auto [code, errors] = XmlFormLint(xml, {"--noout"});
    ASSERT_EQ(code, 0) << errors;
    auto [read, text] = XmlFormLint(xml, {"--xpath", "string(//Title/Text/Strings/String/@value)"});
    ASSERT_EQ(read, 0) << text;
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    EXPECT_EQ(text, "'" + GetParam().Read + "'");
}

const XmlTitleCase XmlTitleCases[] = {
    {"PlainTextWithMarkup", "a < b & \"c\" > d", "a < b & \"c\" > d"},
    {"CharactersOfEveryLength", "\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80", "\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80"},
    {"AByteThatStartsNoCharacter", "A\xFF" "B", "A" + Replacement + "B"},
    {"AStrayContinuationByte", "A\x80" "B", "A" + Replacement + "B"},
    {"ASequenceCutShort", "A\xE4\xB8" "B", "A" + Replacement + "B"},
    {"ASequenceCutShortAtTheEnd", "AB\xC3", "AB" + Replacement},
    {"TheNonCharacterFFFE", "A\xEF\xBF\xBE" "B", "A" + Replacement + "B"},
    {"TheNonCharacterFFFF", "A\xEF\xBF\xBF" "B", "A" + Replacement + "B"},
    {"AnEncodedSurrogate", "A\xED\xA0\x80" "B", "A" + Replacement + "B"},
    {"AnOverLongSlash", "A\xC0\xAF" "B", "A" + Replacement + Replacement + "B"},
    {"BeyondTheLastCodePoint", "A\xF4\x90\x80\x80" "B", "A" + Replacement + "B"},
    // The text form writes a control character as its code, outside the quotes.
    {"AControlCharacter", "A\x01" "B", "A'#1'B"},
};

INSTANTIATE_TEST_SUITE_P(Texts, XmlFormTitle, testing::ValuesIn(XmlTitleCases),
                         [](const testing::TestParamInfo<XmlTitleCase> &i) { return std::string(i.param.Name); });

class XmlFormKind : public testing::TestWithParam<std::string> {};

// The sample chart of the kind with a title and series titles of every sort of byte.
TEST_P(XmlFormKind, TheXmlFormParses)
{
    const auto chart = ChartSample::MakeFromSamples(GetParam(), false);
    const std::string hostile = "\xFF \xEF\xBF\xBE \xED\xA0\x80 \x01 \xC3\xA9 <&> \xE4\xB8";
    chart->Title()->SetTextLine(hostile);
    for (int i = 0; i < chart->SeriesCount(); ++i)
        chart->SeriesAt(i)->SetTitle(hostile);
    const auto [code, errors] = XmlFormLint(XmlFormOf(*chart), {"--noout"});
    EXPECT_EQ(code, 0) << errors;
}

std::vector<std::string> XmlFormKinds()
{
    TeeTools::Register();
    TeeSeriesKinds::Register();
    TeeStore::RegisterChartClasses();
    return ChartSample::KindNames();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, XmlFormKind, testing::ValuesIn(XmlFormKinds()),
                         [](const testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
