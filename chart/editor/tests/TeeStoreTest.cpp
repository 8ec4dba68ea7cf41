// Charts kept in streams and files: round trips of every series kind in each form,
// the signature and form recognition, names, and damaged streams refused whole.
#include "chart/editor/TeeStore.h"
#include "chart/editor/TeeFunci.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeeProcs.h"
#include "chart/engine/tests/ChartTestHelpers.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/tests/AnsweringDialogs.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/CustomForms.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/rtl/ScopeGuards.h"

#include <QXmlStreamReader>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Save(TCustomChart *c, bool withData, bool asText)
{
    TMemoryStream s;
    TeeStore::WriteChartStream(c, s, withData, asText);
    return s.TakeBytes();
}

Bytes FromText(const std::string &t) { return Bytes(t.begin(), t.end()); }
std::string AsString(const Bytes &b) { return std::string(b.begin(), b.end()); }

void Load(TCustomChart *c, const Bytes &b)
{
    TMemoryStream s(b);
    TeeStore::ReadChartStream(c, s);
}

int TotalPoints(TCustomChart *c)
{
    int n = 0;
    for (int i = 0; i < c->SeriesCount(); ++i)
        n += c->SeriesAt(i)->PointCount();
    return n;
}

enum class Form { Binary, Text, BinaryFromText };

struct RoundTripCase {
    std::string Kind;
    Form How;
    bool WithData;
};

void PrintTo(const RoundTripCase &c, std::ostream *os) { *os << c.Kind; }

class ChartStreamRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(ChartStreamRoundTrip, SavingWhatWasLoadedGivesTheSameBytes)
{
    const RoundTripCase &p = GetParam();
    auto original = ChartSample::Make(p.Kind, false);
    original->LeftAxis()->SetAutomaticMinimum(false);
    original->Title()->Text()->Add("second line");
    const int points = TotalPoints(original.get());
    ASSERT_GT(points, 0);
    const bool asText = p.How == Form::Text;
    const Bytes first = Save(original.get(), p.WithData, asText);

    TChart loaded(nullptr);
    Load(&loaded, first);
    EXPECT_EQ(loaded.SeriesCount(), original->SeriesCount());
    EXPECT_EQ(TotalPoints(&loaded), p.WithData ? points : 0);
    EXPECT_EQ(loaded.Title()->Text()->Count(), 2);
    EXPECT_FALSE(loaded.LeftAxis()->AutomaticMinimum());
    EXPECT_TRUE(loaded.AutoRepaint);
    if (p.How == Form::BinaryFromText) {
        // The text form read back gives exactly the binary form of the original.
        TChart fromText(nullptr);
        Load(&fromText, Save(original.get(), p.WithData, true));
        EXPECT_EQ(Save(&fromText, p.WithData, false), Save(original.get(), p.WithData, false));
    } else {
        EXPECT_EQ(Save(&loaded, p.WithData, asText), first);
    }
}

std::vector<RoundTripCase> AllRoundTrips()
{
    std::vector<RoundTripCase> out;
    for (const std::string &k : ChartSample::KindNames())
        for (Form f : {Form::Binary, Form::Text, Form::BinaryFromText})
            for (bool d : {true, false})
                out.push_back({k, f, d});
    return out;
}

std::string RoundTripName(const testing::TestParamInfo<RoundTripCase> &i)
{
    static const char *const forms[] = {"Binary", "Text", "BinaryFromText"};
    return i.param.Kind + "_" + forms[static_cast<int>(i.param.How)] +
           (i.param.WithData ? "_WithPoints" : "_WithoutPoints");
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ChartStreamRoundTrip, testing::ValuesIn(AllRoundTrips()), RoundTripName);

// A chart whose marks carry everything they stream: moved positions, per-point items
// with gaps, a callout with an arrow head, a symbol, margins; and a series identifier
// and style flags.
std::unique_ptr<TChart> ChartWithMovedMarks()
{
    auto c = std::make_unique<TChart>(nullptr);
    TChartSeries *s = Chart::CreateNewSeries(c.get(), c.get(), TeeClassOf<TLineSeries>());
    for (int i = 0; i < 4; ++i)
        s->AddPointXY(i, 10 + i * i, "p" + std::to_string(i));
    s->OwnData = true;
    s->Identifier = "curve 7";
    s->Style = 0x25;
    TSeriesMarks &m = s->Marks;
    m.SetVisible(true);
    m.SetAngle(30);
    m.SetStyle(TeEngine::smsLabelValue);
    m.Margins()->SetUnits(TeEngine::maPixels);
    m.Margins()->SetLeft(3);
    m.Callout()->SetArrowHead(Series::ahSolid);
    m.Callout()->SetLength(14);
    m.Symbol()->SetVisible(true);
    m.ItemAt(1)->Text()->Add("first line");
    m.ItemAt(1)->Text()->Add("second line");
    m.ItemAt(3)->SetColor(clYellow);
    TSeriesMarkPosition moved;
    moved.Custom = true;
    moved.ArrowFix = true;
    moved.Left = 40;
    moved.Top = 50;
    moved.Width = 30;
    moved.Height = 16;
    moved.ArrowToX = 55;
    moved.ArrowToY = 66;
    m.Positions.SetPosition(2, moved);
    return c;
}

class MarksStreamRoundTrip : public testing::TestWithParam<Form> {};

TEST_P(MarksStreamRoundTrip, KeepsMovedPositionsItemsAndMarksObjects)
{
    auto original = ChartWithMovedMarks();
    const bool asText = GetParam() == Form::Text;
    const Bytes first = Save(original.get(), true, asText);
    TChart loaded(nullptr);
    Load(&loaded, GetParam() == Form::BinaryFromText ? Save(original.get(), true, true) : first);
    ASSERT_EQ(loaded.SeriesCount(), 1);
    TChartSeries *s = loaded.SeriesAt(0);
    EXPECT_EQ(s->Identifier, "curve 7");
    EXPECT_EQ(s->Style, 0x25u);
    TSeriesMarks &m = s->Marks;
    EXPECT_TRUE(m.Visible());
    EXPECT_EQ(m.Angle(), 30);
    EXPECT_EQ(m.Style(), TeEngine::smsLabelValue);
    EXPECT_EQ(m.Margins()->Units(), TeEngine::maPixels);
    EXPECT_EQ(m.Margins()->Left(), 3);
    ASSERT_NE(m.CalloutIfAny(), nullptr);
    EXPECT_EQ(m.CalloutIfAny()->ArrowHead(), Series::ahSolid);
    EXPECT_EQ(m.CalloutIfAny()->Length(), 14);
    ASSERT_NE(m.SymbolIfAny(), nullptr);
    EXPECT_TRUE(m.SymbolIfAny()->Visible());
    ASSERT_EQ(m.Items.Count(), 4);
    EXPECT_EQ(m.Items.At(0), nullptr);
    EXPECT_EQ(m.Items.At(2), nullptr);
    ASSERT_NE(m.Items.At(1), nullptr);
    EXPECT_EQ(s->MarkText(1), "first line\r\nsecond line");
    ASSERT_NE(m.Items.At(3), nullptr);
    EXPECT_EQ(m.Items.At(3)->Color(), clYellow);
    const TSeriesMarkPosition *p = m.Positions.PositionAt(2);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Custom);
    EXPECT_EQ(TRect(p->Left, p->Top, p->Left + p->Width, p->Top + p->Height), TRect(40, 50, 70, 66));
    EXPECT_EQ(TPoint(p->ArrowToX, p->ArrowToY), TPoint(55, 66));
    // saving what was loaded gives the same bytes, in the binary form from either form
    if (GetParam() == Form::BinaryFromText)
        EXPECT_EQ(Save(&loaded, true, false), Save(original.get(), true, false));
    else
        EXPECT_EQ(Save(&loaded, true, asText), first);
}

std::string FormName(const testing::TestParamInfo<Form> &i)
{
    static const char *const forms[] = {"Binary", "Text", "BinaryFromText"};
    return forms[static_cast<int>(i.param)];
}

INSTANTIATE_TEST_SUITE_P(Forms, MarksStreamRoundTrip, testing::Values(Form::Binary, Form::Text, Form::BinaryFromText),
                         FormName);

// Large charts read back from a stream held in memory or in a file, in each form: every
// title line, value and label comes back exactly, and saving again gives the same bytes.
// The XML form is written, never read: its title lines and points are taken out of it by an
// XML parser and read back as the text form writes them.
enum class Large {
    Mixed,       // a title of about a megabyte over 20,000 lines (quotes, control characters,
                 // characters beyond ASCII, empty lines, one very long line), 30,000 points
    LongLine,    // a title of one line of 4 MB
    ManyLines,   // a title of 200,000 short lines
    ManyPoints,  // 200,000 labelled points
};
enum class LargeForm { Binary, Text, BinaryFromText, Xml };

struct LargeCase {
    Large What;
    LargeForm How;
    bool FromFile;
};

std::string LargeCaseName(const testing::TestParamInfo<LargeCase> &i)
{
    static const char *const what[] = {"Mixed", "LongLine", "ManyLines", "ManyPoints"};
    static const char *const forms[] = {"Binary", "Text", "BinaryFromText", "Xml"};
    return std::string(what[static_cast<int>(i.param.What)]) + forms[static_cast<int>(i.param.How)] +
           (i.param.FromFile ? "FromFile" : "InMemory");
}

struct LargeContent {
    std::vector<std::string> Lines;
    int Points = 0;
    double X(int i) const { return i * 0.25; }
    double Y(int i) const { return std::sin(i * 0.001) * 1e6 + i; }
    std::string Label(int i) const
    {
        return i % 11 == 0 ? std::string() : i % 13 == 0 ? "\u00b5m " + std::to_string(i) : "p'" + std::to_string(i);
    }
};

LargeContent ContentOf(Large What)
{
    LargeContent c;
    switch (What) {
    case Large::Mixed:
        for (int i = 0; i < 20000; ++i)
            c.Lines.push_back(i % 97 == 0 ? std::string()
                                          : "line " + std::to_string(i) + " it's \"r\u00e9flectance\" \t\x01 \u03b5=" +
                                                std::to_string(i * 7 % 1000));
        c.Lines.push_back(std::string(300000, 'w') + "'");
        c.Points = 30000;
        break;
    case Large::LongLine: {
        std::string line;
        for (int i = 0; line.size() < (4u << 20); ++i)
            line += i % 1000 == 0 ? std::string("it's #9 \t\x1f <&> \"") : "r\u00e9flectance \u00b0C ";
        c.Lines.push_back(line);
        break;
    }
    case Large::ManyLines:
        for (int i = 0; i < 200000; ++i)
            c.Lines.push_back(i % 1000 == 0 ? std::string() : "line " + std::to_string(i) + " it's");
        break;
    case Large::ManyPoints:
        c.Points = 200000;
        break;
    }
    return c;
}

// The title lines and the points' data as the XML form holds them, put back into the text
// form: the quoted lines and the hexadecimal lines stand in the XML as they stand there.
Bytes TextFromXml(const Bytes &Xml)
{
    QXmlStreamReader xml(QByteArray(reinterpret_cast<const char *>(Xml.data()), qsizetype(Xml.size())));
    std::vector<std::string> path;
    std::string title, data, series;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            path.push_back(xml.name().toString().toStdString());
            const std::string value = xml.attributes().value("value").toString().toStdString();
            const std::string under = path.size() >= 2 ? path[path.size() - 2] : std::string();
            if (path.back() == "TLineSeries")
                series = xml.attributes().value("Name").toString().toStdString();
            else if (path.back() == "String" && under == "Strings")
                title += "\n    " + value;
            else if (path.back() == "String" && under == "Data")
                data += "\n      " + value;
        } else if (xml.isEndElement()) {
            path.pop_back();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    std::string text = "object TChart\n";
    if (!title.empty())
        text += "  Title.Text.Strings = (" + title + ")\n";
    if (!series.empty())
        text += "  object " + series + ": TLineSeries\n    Data = {" + data + "}\n  end\n";
    return FromText(text + "end\n");
}

class LargeChartStream : public testing::TestWithParam<LargeCase> {};

TEST_P(LargeChartStream, ReadsBackExactly)
{
    const LargeCase p = GetParam();
    const LargeContent content = ContentOf(p.What);
    TChart original(nullptr);
    for (const std::string &line : content.Lines)
        original.Title()->Text()->Add(line);
    TChartSeries *s = nullptr;
    if (content.Points > 0) {
        s = Chart::CreateNewSeries(&original, &original, TeeClassOf<TLineSeries>());
        for (int i = 0; i < content.Points; ++i)
            s->AddPointXY(content.X(i), content.Y(i), content.Label(i));
    }

    Bytes saved;
    if (p.How == LargeForm::Xml) {
        TMemoryStream xml;
        TeeStore::WriteChartXML(&original, xml, true, true);
        saved = TextFromXml(xml.TakeBytes());
    } else {
        saved = Save(&original, true, p.How != LargeForm::Binary);
    }
    if (p.How == LargeForm::BinaryFromText) {
        TMemoryStream text(saved), binary;
        TeeStore::ConvertChartStreamToBinary(text, binary);
        saved = binary.TakeBytes();
    }
    TChart loaded(nullptr);
    if (!content.Lines.empty())
        loaded.Title()->Text()->Add("to be replaced");
    if (p.FromFile) {
        // read from a file, as the program opens one
        const std::string path = ScratchFiles::In("large.tee");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(saved.data()),
                                                    static_cast<std::streamsize>(saved.size()));
        TeeStore::LoadChartFromFile(&loaded, path);
    } else {
        Load(&loaded, saved);
    }
    TStrings *title = loaded.Title()->Text();
    ASSERT_EQ(title->Count(), static_cast<int>(content.Lines.size()));
    for (int i = 0; i < title->Count(); ++i)
        ASSERT_EQ(title->Strings(i), content.Lines[static_cast<std::size_t>(i)]) << "title line " << i;
    ASSERT_EQ(loaded.SeriesCount(), content.Points > 0 ? 1 : 0);
    if (s) {
        TChartSeries *back = loaded.SeriesAt(0);
        ASSERT_EQ(back->PointCount(), content.Points);
        for (int i = 0; i < content.Points; ++i) {
            ASSERT_EQ(back->XValues()->Value(i), content.X(i)) << "point " << i;
            ASSERT_EQ(back->YValues()->Value(i), content.Y(i)) << "point " << i;
            ASSERT_EQ(back->PointLabel(i), content.Label(i)) << "point " << i;
        }
    }
    const bool asText = p.How == LargeForm::Text || p.How == LargeForm::Xml;
    EXPECT_EQ(Save(&loaded, true, asText), p.How == LargeForm::Binary || p.How == LargeForm::Text
                                               ? saved
                                               : Save(&original, true, asText));
}

std::vector<LargeCase> LargeCases()
{
    std::vector<LargeCase> cases;
    for (Large what : {Large::Mixed, Large::LongLine, Large::ManyLines, Large::ManyPoints})
        for (LargeForm how : {LargeForm::Binary, LargeForm::Text, LargeForm::BinaryFromText, LargeForm::Xml})
            for (bool fromFile : {false, true})
                cases.push_back({what, how, fromFile});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Forms, LargeChartStream, testing::ValuesIn(LargeCases()), LargeCaseName);

// A list of strings is given room as its elements are counted over the bytes present: a list
// whose first element declares more bytes than follow is refused as damaged, whatever it
// declares, and the chart keeps its title.
TEST(LargeChartStream, ListOfAStringLongerThanTheStreamIsRefused)
{
    TChart original(nullptr);
    original.Title()->Text()->Add("first");
    original.Title()->Text()->Add("second");
    Bytes saved = Save(&original, false, false);
    // The length of the first line, "first", declared as nearly 4 GB.
    const std::string first = "first";
    auto at = std::search(saved.begin(), saved.end(), first.begin(), first.end());
    ASSERT_NE(at, saved.end());
    ASSERT_EQ(*(at - 4), 5);
    *(at - 2) = 0xff;
    *(at - 1) = 0xff;
    TChart loaded(nullptr);
    loaded.Title()->Text()->Add("kept");
    EXPECT_THROW(Load(&loaded, saved), std::exception);
    ASSERT_EQ(loaded.Title()->Text()->Count(), 1);
    EXPECT_EQ(loaded.Title()->Text()->Strings(0), "kept");
}

// A pie grouping its small slices, with a legend of its own for the grouped ones.
std::unique_ptr<TChart> PieWithOtherLegend()
{
    auto c = std::make_unique<TChart>(nullptr);
    c->SetBounds(0, 0, 400, 300);
    auto *p = dynamic_cast<TPieSeries *>(Chart::CreateNewSeries(c.get(), c.get(), TeeClassOf<TPieSeries>()));
    p->AddValue(1, "Ant");
    p->AddValue(2, "Bee");
    p->AddValue(97, "Cow");
    p->OtherSlice()->SetStyle(Series::poBelowPercent);
    p->OtherSlice()->SetValue(5);
    TChartLegend *l = p->OtherSlice()->Legend();
    l->SetVisible(true);
    l->SetAlignment(Chart::laLeft);
    l->SetVertSpacing(7);
    return c;
}

bool WroteText(const TRecordingCanvas &Canvas, const std::string &Text)
{
    for (const auto &r : Canvas.Records())
        if (r.Op == "TextOut" && r.Text == Text)
            return true;
    return false;
}

class OtherSliceLegendStream : public testing::TestWithParam<Form> {};

TEST_P(OtherSliceLegendStream, KeepsTheLegendOfTheGroupedSlices)
{
    auto original = PieWithOtherLegend();
    const Bytes saved = GetParam() == Form::Binary ? Save(original.get(), true, false) : Save(original.get(), true, true);
    TChart loaded(nullptr);
    loaded.SetBounds(0, 0, 400, 300);
    Load(&loaded, GetParam() == Form::BinaryFromText ? Save(original.get(), true, true) : saved);
    ASSERT_EQ(loaded.SeriesCount(), 1);
    auto *p = dynamic_cast<TPieSeries *>(loaded.SeriesAt(0));
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->OtherSlice()->LegendIfAny(), nullptr);
    TChartLegend *l = p->OtherSlice()->Legend();
    EXPECT_TRUE(l->Visible());
    EXPECT_EQ(l->Alignment(), Chart::laLeft);
    EXPECT_EQ(l->LegendStyle(), Chart::lsValues);
    EXPECT_EQ(l->VertSpacing(), 7);
    // it belongs to the loaded chart and lists the loaded pie's grouped slices
    EXPECT_EQ(l->Chart(), &loaded);
    EXPECT_EQ(l->Series(), p);
    // saving what was loaded gives the same text
    EXPECT_EQ(AsString(Save(&loaded, true, true)), AsString(Save(original.get(), true, true)));
    TRecordingCanvas shown;
    charttest::DrawOn(loaded, shown);
    EXPECT_TRUE(WroteText(shown, "Ant"));
    EXPECT_TRUE(WroteText(shown, "Bee"));
    EXPECT_TRUE(WroteText(shown, "Other"));
}

INSTANTIATE_TEST_SUITE_P(Forms, OtherSliceLegendStream,
                         testing::Values(Form::Binary, Form::Text, Form::BinaryFromText), FormName);

// A pie grouping its slices below 8 %, drawn before every save as a window shows it: the
// grouped "Other" slice is made by each drawing, not stored, so a chart saved and read back
// again and again keeps its eight points, one "Other" slice and the same legend, and writes
// the same stream each time.
enum class PieForm { Binary, Text, TextAsBinary, Xml };

class DrawnPieStream : public testing::TestWithParam<PieForm> {};

TEST_P(DrawnPieStream, SavingAfterDrawingKeepsThePoints)
{
    // 100 in all: the last three (5, 2 and 1 %) are grouped into an "Other" of 8.
    const std::vector<std::pair<std::string, double>> values{{"Cars", 40}, {"Phones", 20}, {"Tables", 12},
                                                             {"Monitors", 11}, {"Lamps", 9}, {"Keyboards", 5},
                                                             {"Bikes", 2}, {"Chairs", 1}};
    auto chart = std::make_unique<TChart>(nullptr);
    chart->SetBounds(0, 0, 400, 300);
    auto *made = dynamic_cast<TPieSeries *>(Chart::CreateNewSeries(chart.get(), chart.get(), TeeClassOf<TPieSeries>()));
    ASSERT_NE(made, nullptr);
    for (const auto &[label, value] : values)
        made->AddValue(value, label);
    made->OtherSlice()->SetStyle(Series::poBelowPercent);
    made->OtherSlice()->SetValue(8);
    const std::vector<std::string> legend{"Cars", "Phones", "Tables", "Monitors", "Lamps", "Other"};
    const PieForm form = GetParam();
    Bytes previous;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("save " + std::to_string(round + 1));
        TRecordingCanvas shown;
        charttest::DrawOn(*chart, shown);
        ASSERT_EQ(chart->SeriesCount(), 1);
        auto *pie = dynamic_cast<TPieSeries *>(chart->SeriesAt(0));
        ASSERT_NE(pie, nullptr);
        ASSERT_EQ(pie->Count(), 9);
        std::vector<std::string> listed;
        for (int i = 0; i < pie->LegendItemCount(); ++i)
            listed.push_back(pie->PointLabel(pie->LegendToValueIndex(i)));
        EXPECT_EQ(listed, legend);
        EXPECT_EQ(pie->YValueAt(8), 8);
        // The stream the window saves, and the chart read back from it.
        Bytes saved;
        if (form == PieForm::Xml) {
            TMemoryStream xml;
            TeeStore::WriteChartXML(chart.get(), xml, true, true);
            saved = xml.TakeBytes();
        } else {
            saved = Save(chart.get(), true, form != PieForm::Binary);
        }
        if (round > 0) {
            EXPECT_EQ(AsString(saved), AsString(previous)) << "the stream grew or changed";
        }
        previous = saved;
        Bytes read = form == PieForm::Xml ? Save(chart.get(), true, true) : saved;
        if (form == PieForm::TextAsBinary) {
            TMemoryStream text(read), binary;
            TeeStore::ConvertChartStreamToBinary(text, binary);
            read = binary.TakeBytes();
        }
        auto loaded = std::make_unique<TChart>(nullptr);
        loaded->SetBounds(0, 0, 400, 300);
        Load(loaded.get(), read);
        ASSERT_EQ(loaded->SeriesCount(), 1);
        EXPECT_EQ(loaded->SeriesAt(0)->Count(), 8) << "the grouped slice was stored as a point";
        chart = std::move(loaded);
    }
}

std::string PieFormName(const testing::TestParamInfo<PieForm> &i)
{
    static const char *const forms[] = {"Binary", "Text", "TextAsBinary", "Xml"};
    return forms[static_cast<int>(i.param)];
}

INSTANTIATE_TEST_SUITE_P(Forms, DrawnPieStream,
                         testing::Values(PieForm::Binary, PieForm::Text, PieForm::TextAsBinary, PieForm::Xml),
                         PieFormName);

TEST(ChartStream, APieWithoutTheGroupedSlicesLegendWritesNoneAndLoadsNone)
{
    auto original = PieWithOtherLegend();
    auto *p = dynamic_cast<TPieSeries *>(original->SeriesAt(0));
    p->OtherSlice()->SetLegend(nullptr);
    const std::string text = AsString(Save(original.get(), true, true));
    EXPECT_EQ(text.find("OtherSlice.Legend"), std::string::npos);
    EXPECT_NE(text.find("OtherSlice.Style"), std::string::npos);
    TChart loaded(nullptr);
    Load(&loaded, FromText(text));
    auto *q = dynamic_cast<TPieSeries *>(loaded.SeriesAt(0));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->OtherSlice()->Style(), Series::poBelowPercent);
    EXPECT_EQ(q->OtherSlice()->LegendIfAny(), nullptr);
    TRecordingCanvas shown;
    charttest::DrawOn(loaded, shown);
    EXPECT_TRUE(WroteText(shown, "Other"));
    EXPECT_FALSE(WroteText(shown, "Ant")); // grouped, and no legend lists it
}

// What the legend and title pages set is kept by a stored chart: the legend's title,
// text style, dividing lines and custom place, and a title's alignment, format and
// custom place. Settings left alone are not written.
TEST(ChartStream, LegendAndTitleSettingsAreKept)
{
    TChart fresh(nullptr);
    const std::string untouched = AsString(Save(&fresh, false, true));
    for (const char *name : {"Legend.TextStyle", "Legend.Left", "Title.Left", "Title.Alignment", "Legend.PositionUnits"})
        EXPECT_EQ(untouched.find(name), std::string::npos) << name << " written at its default";

    for (const Form how : {Form::Text, Form::Binary}) {
        TChart original(nullptr);
        TChartLegend *legend = original.Legend();
        legend->Title()->Text()->Add("Reflectances");
        legend->Title()->SetTextAlignment(Controls::taCenter);
        legend->Title()->SetVisible(true);
        legend->SetTextStyle(TeEngine::ltsPlain);
        legend->DividingLines()->SetVisible(true);
        legend->SetPositionUnits(TeeProcs::muPercent);
        legend->SetLeftPercent(30);
        legend->SetTopPercent(40);
        legend->SetCustomPosition(true);
        original.Title()->SetAlignment(Controls::taRightJustify);
        original.Title()->SetTextFormat(TeCanvas::ttfHtml);
        original.Title()->SetLeft(17);
        original.Title()->SetTop(9);

        TChart loaded(nullptr);
        Load(&loaded, Save(&original, false, how == Form::Text));
        TChartLegend *l = loaded.Legend();
        EXPECT_EQ(l->Title()->Text()->Text(), legend->Title()->Text()->Text());
        EXPECT_EQ(l->Title()->TextAlignment(), Controls::taCenter);
        EXPECT_EQ(l->TextStyle(), TeEngine::ltsPlain);
        EXPECT_TRUE(l->DividingLines()->Visible());
        EXPECT_EQ(l->PositionUnits(), TeeProcs::muPercent);
        EXPECT_EQ(l->LeftPercent(), 30);
        EXPECT_EQ(l->TopPercent(), 40);
        EXPECT_TRUE(l->CustomPosition());
        EXPECT_EQ(loaded.Title()->Alignment(), Controls::taRightJustify);
        EXPECT_EQ(loaded.Title()->TextFormat(), TeCanvas::ttfHtml);
        EXPECT_TRUE(loaded.Title()->CustomPosition());
        EXPECT_EQ(loaded.Title()->Left(), 17);
        EXPECT_EQ(loaded.Title()->Top(), 9);
    }
}

// The title, foot and legend title fonts start in colours and styles of their own, which
// are their defaults: a new chart writes none of them, and a font the user sets to what
// another font starts with (black, no style) is written and read back as set.
TEST(ChartStream, TitleFontsSetToThePlainFontsLooksAreKept)
{
    TChart fresh(nullptr);
    const std::string untouched = AsString(Save(&fresh, false, true));
    for (const char *name : {"Title.Font", "Foot.Font", "SubFoot.Font", "SubTitle.Font", "Legend.Title.Font"})
        EXPECT_EQ(untouched.find(name), std::string::npos) << name << " written at its default";

    for (const Form how : {Form::Text, Form::Binary}) {
        TChart original(nullptr);
        original.Title()->Font()->SetColor(clBlack);
        original.Foot()->Font()->SetColor(clBlack);
        original.Foot()->Font()->SetStyle(TFontStyles());
        original.Legend()->Title()->Font()->SetStyle(TFontStyles());
        TChart loaded(nullptr);
        Load(&loaded, Save(&original, false, how == Form::Text));
        EXPECT_EQ(loaded.Title()->Font()->Color(), clBlack);
        EXPECT_EQ(loaded.Foot()->Font()->Color(), clBlack);
        EXPECT_EQ(loaded.Foot()->Font()->Style(), TFontStyles());
        EXPECT_EQ(loaded.Legend()->Title()->Font()->Style(), TFontStyles());
        // Untouched, the others keep their own looks.
        EXPECT_EQ(loaded.SubTitle()->Font()->Color(), clBlue);
        EXPECT_EQ(loaded.SubFoot()->Font()->Style(), TFontStyles(Graphics::fsItalic));
    }
}

TEST(ChartStream, PlainSeriesWriteNoIdentifierStyleOrMarksItems)
{
    auto c = ChartSample::Make("TLineSeries", false);
    const std::string text = AsString(Save(c.get(), true, true));
    EXPECT_EQ(text.find("Identifier"), std::string::npos);
    EXPECT_EQ(text.find("\n    Style = "), std::string::npos);
    EXPECT_EQ(text.find("Items"), std::string::npos);
    EXPECT_EQ(text.find("Marks.Callout"), std::string::npos);
}

TEST(ChartStream, ReadingAStyleKeepsItsSixLowBits)
{
    auto c = ChartWithMovedMarks();
    std::string text = AsString(Save(c.get(), true, true));
    const std::size_t at = text.find("Style = 37");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 10, "Style = 229"); // 0xE5
    TChart loaded(nullptr);
    Load(&loaded, FromText(text));
    EXPECT_EQ(loaded.SeriesAt(0)->Style, 0x25u);
}

TEST(ChartStream, BinaryFormStartsWithTheChartSignatureThenTheFilerSignature)
{
    TChart c(nullptr);
    const Bytes b = Save(&c, true, false);
    ASSERT_GE(b.size(), 8u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{0x60, 0x30, 0x57, 0x01}));
    TMemoryStream plain;
    Classes::WriteComponent(plain, &c);
    EXPECT_EQ(Bytes(b.begin() + 4, b.end()), plain.Bytes());
}

TEST(ChartStream, TextFormIsTheComponentTextOfTheChart)
{
    auto c = ChartSample::Make("TLineSeries", false);
    const std::string text = AsString(Save(c.get(), false, true));
    EXPECT_EQ(text.rfind("object TChart\n", 0), 0u);
    EXPECT_EQ(text, Classes::ComponentToText(c.get()));
}

TEST(ChartStream, OnlyTheFirstWordOfTheSignatureIsChecked)
{
    auto c = ChartSample::Make("TBarSeries", false);
    Bytes b = Save(c.get(), true, false);
    b[2] = 0x99;
    b[3] = 0x42;
    TMemoryStream s(b);
    EXPECT_TRUE(TeeStore::IsBinaryChartStream(s));
    EXPECT_EQ(s.Position(), 0u);
    TChart loaded(nullptr);
    Load(&loaded, b);
    EXPECT_EQ(loaded.SeriesCount(), 2);
}

struct HeadCase {
    const char *Name;
    std::string Head;
    bool Chart, Binary;
};

class ChartStreamHead : public testing::TestWithParam<HeadCase> {};

TEST_P(ChartStreamHead, IsRecognisedByItsFirstBytesOnly)
{
    TMemoryStream s(FromText(GetParam().Head));
    EXPECT_EQ(TeeStore::IsChartStream(s), GetParam().Chart);
    EXPECT_EQ(TeeStore::IsBinaryChartStream(s), GetParam().Binary);
    EXPECT_EQ(s.Position(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Heads, ChartStreamHead,
    testing::Values(HeadCase{"Binary", std::string("\x60\x30\x57\x01", 4), true, true},
                    HeadCase{"BinaryOtherVersion", std::string("\x60\x30\x00\x00", 4), true, true},
                    HeadCase{"TextLower", "object TChart", true, false},
                    HeadCase{"TextUpper", "OBJECT TChart", true, false}, HeadCase{"OneLetterO", "O", true, false},
                    HeadCase{"Xml", "<?xml version", false, false}, HeadCase{"Empty", "", false, false},
                    HeadCase{"ByteSwapped", std::string("\x30\x60", 2), false, false}),
    [](const testing::TestParamInfo<HeadCase> &i) { return i.param.Name; });

// The chart a damaged stream is offered to: it must come out as it went in.
class ChartStreamRefused : public testing::Test {
protected:
    // What a damaged stream's load leaves out is told; these cases look at the chart.
    TAnsweringDialogs told;
    void SetUp() override
    {
        chart = ChartSample::Make("TLineSeries", false);
        chart->SetName("Chart1");
        before = Save(chart.get(), true, false);
    }
    void ExpectUnchanged()
    {
        EXPECT_EQ(Save(chart.get(), true, false), before);
        EXPECT_EQ(chart->SeriesCount(), 2);
        EXPECT_TRUE(chart->AutoRepaint);
        EXPECT_EQ(chart->Name(), "Chart1");
    }
    std::string Refusal(const Bytes &b)
    {
        try {
            Load(chart.get(), b);
        } catch (const std::exception &e) {
            return e.what();
        }
        return "(loaded)";
    }
    std::unique_ptr<TChart> chart;
    Bytes before;
};

TEST_F(ChartStreamRefused, EmptyStreamAndXmlFormGiveTheirMessages)
{
    EXPECT_EQ(Refusal({}), "Empty *.tee file");
    ExpectUnchanged();
    TMemoryStream xml;
    TeeStore::WriteChartXML(chart.get(), xml, true, true);
    EXPECT_EQ(Refusal(xml.Bytes()), "Wrong *.tee file format");
    EXPECT_EQ(Refusal(FromText("junk")), "Wrong *.tee file format");
    ExpectUnchanged();
    TMemoryStream s(before);
    EXPECT_THROW(TeeStore::ReadChartStream(nullptr, s), ChartException);
}

TEST_F(ChartStreamRefused, EveryTruncationOfAValidStream)
{
    for (std::size_t cut = 1; cut < before.size(); cut += 13) {
        EXPECT_NE(Refusal(Bytes(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(cut))), "(loaded)")
            << cut;
    }
    const Bytes text = Save(chart.get(), true, true);
    for (std::size_t cut = 1; cut < text.size(); cut += 17)
        EXPECT_NE(Refusal(Bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(cut))), "(loaded)") << cut;
    ExpectUnchanged();
}

struct HostileText {
    const char *Name;
    std::string Text;
    const char *Why; // a part of the message
};
void PrintTo(const HostileText &h, std::ostream *os) { *os << h.Name; }

std::string Nested(int depth)
{
    std::string t;
    for (int i = 0; i < depth; ++i)
        t += "object S" + std::to_string(i) + ": TLineSeries\n";
    for (int i = 0; i < depth; ++i)
        t += "end\n";
    return "object TChart\n" + t + "end\n";
}

class ChartStreamHostile : public ChartStreamRefused, public testing::WithParamInterface<HostileText> {};

TEST_P(ChartStreamHostile, IsRefusedWithTheChartUnchanged)
{
    const std::string why = Refusal(FromText(GetParam().Text));
    EXPECT_NE(why.find(GetParam().Why), std::string::npos) << why;
    ExpectUnchanged();
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ChartStreamHostile,
    testing::Values(
        HostileText{"UnknownClass", "object TChart\n  object Series1: TNoSuchSeries\n  end\nend\n", "Class TNoSuchSeries not found"},
        HostileText{"OtherRootClass", "object TButton\nend\n", "not a TChart"},
        HostileText{"DeepNesting", Nested(40), "deeper than 32"},
        // The points claim three but hold one.
        HostileText{"PointCountLies", "object TChart\n  object Series1: TLineSeries\n    Data = {\n"
                                      "      00030000000000000000000000F03F}\n  end\nend\n", "truncated or corrupted"},
        HostileText{"UnknownPointFlags", "object TChart\n  object Series1: TLineSeries\n    Data = {\n"
                                         "      F000000000}\n  end\nend\n", "unknown contents flags"},
        HostileText{"UnclosedObject", "object TChart\n  object Series1: TLineSeries\n", "'end' expected"},
        // A series nested in a series would be the chart's without being one of its
        // series: its save, read back, held one series more than was read.
        HostileText{"SeriesInASeries", "object TChart\n  object Series1: TLineSeries\n    object Series2: TBarSeries\n"
                                       "    end\n  end\nend\n", "A TBarSeries cannot be placed in Series1, only in a chart"},
        HostileText{"FunctionInAChart", "object TChart\n  object TeeFunction1: TAddTeeFunction\n  end\nend\n",
                    "A TAddTeeFunction cannot be placed in a TChart, only in a series"}),
    [](const testing::TestParamInfo<HostileText> &i) { return i.param.Name; });

TEST_F(ChartStreamRefused, LyingLengthInTheBinaryForm)
{
    // Every 32-bit word in the stream in turn claims a huge length.
    for (std::size_t at = 8; at + 4 <= before.size(); at += 29) {
        Bytes b = before;
        b[at] = b[at + 1] = b[at + 2] = 0xFF;
        b[at + 3] = 0x7F;
        try {
            Load(chart.get(), b);
        } catch (const std::exception &) {
        }
        // Whether refused or read as other valid values, a stream never half-loads.
        EXPECT_TRUE(chart->AutoRepaint);
        if (Save(chart.get(), true, false) != before)
            chart = ChartSample::Make("TLineSeries", false), chart->SetName("Chart1");
    }
    ExpectUnchanged();
}

TEST(ChartStream, UnknownPropertiesAreSkippedUnlessTheCallbackRefusesThem)
{
    const std::string text = "object TChart\n  NoSuchProperty = 5\n  View3D = False\n"
                             "  object Series1: TBarSeries\n    OnClick = Series1Click\n  end\nend\n";
    TChart c(nullptr);
    {
        // Skipped, and the user is told (only once, though the stream is read twice).
        TScriptedDialogs dialogs;
        dialogs.ExpectMessage("The chart was read without 2 values it could not take: Error reading "
                              "TChart.NoSuchProperty: Property NoSuchProperty does not exist; Error reading "
                              "Series1.OnClick: Property OnClick does not exist");
        Load(&c, FromText(text));
    }
    EXPECT_FALSE(c.View3D());
    ASSERT_EQ(c.SeriesCount(), 1);

    TChart strict(nullptr);
    auto sample = ChartSample::Make("TPieSeries", false);
    Load(&strict, Save(sample.get(), true, false));
    const Bytes kept = Save(&strict, true, false);
    std::vector<std::string> asked;
    TMemoryStream s(FromText(text));
    EXPECT_ANY_THROW(TeeStore::ReadChartStream(&strict, s, [&](TReader &, const std::string &m) {
        asked.push_back(m);
        return false;
    }));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(Save(&strict, true, false), kept);
}

// A stored perspective below none or beyond the strongest is left out of the load with its
// name and value, and the chart keeps its own.
TEST(ChartStream, AStoredPerspectiveBelowNoneOrBeyondTheStrongestIsRefused)
{
    struct Case {
        const char *stored;
        int read;
        const char *told;
    };
    for (const Case &c : {Case{"-1", 15, "Perspective -1 is out of range (0 to 100)"},
                          Case{"-2147483648", 15, "Perspective -2147483648 is out of range (0 to 100)"},
                          Case{"0", 0, nullptr}, Case{"100", 100, nullptr},
                          Case{"2147483647", 15, "Perspective 2147483647 is out of range (0 to 100)"}}) {
        SCOPED_TRACE(c.stored);
        const std::string text = std::string("object TChart\n  View3DOptions.Perspective = ") + c.stored + "\nend\n";
        TChart chart(nullptr);
        std::vector<std::string> told;
        {
            TAnsweringDialogs dialogs;
            Load(&chart, FromText(text));
            told = dialogs.Asked;
        }
        EXPECT_EQ(chart.View3DOptions()->Perspective(), c.read);
        if (!c.told) {
            EXPECT_TRUE(told.empty());
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(std::string("View3DOptions.Perspective: ") + c.told), std::string::npos) << told[0];
    }
}

// A value the chart refuses and a property it does not know are left out of a load without
// an error callback, and the user is told which and why, in one message after the read; a
// load with a callback leaves the telling to the caller.
TEST(ChartStream, ALoadThatLeavesValuesOutSaysWhichAndWhy)
{
    const std::string text = "object TChart\n  BackWall.Size = 2147483647\n  NoSuchProperty = 5\n"
                             "  View3D = False\nend\n";
    TChart c(nullptr);
    std::vector<std::string> told;
    {
        TAnsweringDialogs dialogs;
        Load(&c, FromText(text));
        told = dialogs.Asked;
    }
    EXPECT_FALSE(c.View3D());
    EXPECT_EQ(c.BackWall()->Size(), 0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("The chart was read without 2 values it could not take: ", 0), 0u) << told[0];
    for (const char *part : {"BackWall.Size", "Size must be between", "2147483647 given", "NoSuchProperty"})
        EXPECT_NE(told[0].find(part), std::string::npos) << part << " not in: " << told[0];

    TChart quiet(nullptr);
    std::vector<std::string> asked;
    TMemoryStream s(FromText(text));
    TeeStore::ReadChartStream(&quiet, s, [&](TReader &, const std::string &m) {
        asked.push_back(m);
        return true;
    });
    EXPECT_EQ(asked.size(), 2u);
}

TEST(ChartStream, TheNameInTheStreamNeverReplacesTheChartsOwn)
{
    auto c = ChartSample::Make("TAreaSeries", false);
    c->SetName("Chart1");
    const Bytes b = Save(c.get(), true, true);
    EXPECT_EQ(AsString(b).rfind("object TChart\n", 0), 0u);
    EXPECT_EQ(c->Name(), "Chart1");
    TChart named(nullptr);
    named.SetName("Chart1");
    Load(&named, b);
    EXPECT_EQ(named.Name(), "Chart1");
    TChart unnamed(nullptr);
    Load(&unnamed, b);
    EXPECT_EQ(unnamed.Name(), "");
}

TEST(ChartStream, LoadingReplacesTheSeriesOfTheChart)
{
    auto pie = ChartSample::Make("TPieSeries", false);
    auto bars = ChartSample::Make("TBarSeries", false);
    Load(pie.get(), Save(bars.get(), true, false));
    ASSERT_EQ(pie->SeriesCount(), 2);
    EXPECT_NE(dynamic_cast<TBarSeries *>(pie->SeriesAt(0)), nullptr);
    EXPECT_EQ(Save(pie.get(), true, false), Save(bars.get(), true, false));
}

// A chart of many series (more than the palette has colours, enough that names are looked
// up through an index) comes back with every series' name, title, colour and points, in
// order, over a chart that had series of its own.
TEST(ChartStream, ManySeriesComeBackEachWithItsNameColourAndPoints)
{
    constexpr int Count = 700;
    const auto storedColor = [](int k) { return TColor((k * 2654435761u) & 0xFFFFFF); };
    TChart made(nullptr);
    for (int k = 0; k < Count; ++k) {
        auto *s = new TLineSeries(&made);
        s->SetName("Series" + std::to_string(k + 1));
        s->SetParentChart(&made);
        s->SetTitle("T" + std::to_string(k));
        if (k % 3 == 0)
            s->SetSeriesColor(storedColor(k));
        for (int i = 0; i < k % 4; ++i)
            s->AddPointXY(i, k * 10.0 + i);
    }
    const Bytes saved = Save(&made, true, true);

    auto loaded = ChartSample::Make("TBarSeries", false);
    Load(loaded.get(), saved);
    ASSERT_EQ(loaded->SeriesCount(), Count);
    for (int k = 0; k < Count; ++k) {
        TChartSeries *s = loaded->SeriesAt(k);
        const std::string name = "Series" + std::to_string(k + 1);
        ASSERT_NE(dynamic_cast<TLineSeries *>(s), nullptr) << k;
        EXPECT_EQ(s->Name(), name);
        EXPECT_EQ(s->Owner(), loaded.get()) << name;
        EXPECT_EQ(loaded->FindComponent(name), s);
        EXPECT_EQ(s->Title(), "T" + std::to_string(k));
        if (k % 3 == 0) {
            EXPECT_EQ(s->SeriesColor(), storedColor(k)) << name;
        } else {
            EXPECT_EQ(s->StoredSeriesColor(), clDefault) << name;
            EXPECT_EQ(s->SeriesColor(), made.SeriesAt(k)->SeriesColor()) << name;
        }
        ASSERT_EQ(s->PointCount(), k % 4) << name;
        for (int i = 0; i < k % 4; ++i) {
            EXPECT_EQ(s->XValues()->Value(i), i) << name;
            EXPECT_EQ(s->YValues()->Value(i), k * 10.0 + i) << name;
        }
    }
    // The automatic colours the series got are the palette's in turn, each left to
    // the first series that has none stored while a palette colour no other one shows is left.
    std::vector<TColor> shown;
    for (int k = 0; k < 12; ++k)
        if (k % 3 != 0)
            shown.push_back(loaded->SeriesAt(k)->SeriesColor());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end()) << "two of the first automatic colours alike";
    // Read into a chart of its own, it saves as it was saved.
    TChart fresh(nullptr);
    Load(&fresh, saved);
    EXPECT_EQ(AsString(Save(&fresh, true, true)), AsString(saved));
}

// A chart on a window: the window owns the chart, its series and its tool, as the
// editor's "Add..." makes them. Every series and point must come back from the file.
class FormChartStream : public testing::TestWithParam<Form> {};
TEST_P(FormChartStream, KeepsEverySeriesAndPointTheFormOwns)
{
    TeeStore::RegisterChartClasses();
    TForm window(nullptr);
    window.SetName("Window");
    auto *chart = new TChart(&window);
    chart->SetName("Chart1");
    chart->SetParent(&window);
    const auto add = [&](TChartSeries *s, const char *name, const std::string &title, int n) {
        s->SetName(name);
        s->SetParentChart(chart);
        s->SetTitle(title);
        for (int i = 0; i < n; ++i)
            s->AddPointXY(i * 0.5, std::sin(i + n) * 100, "p" + std::to_string(i) + "\u00b0");
        return s;
    };
    add(new TLineSeries(&window), "Series1", "Wavelength \u00b5m", 5);
    add(new TBarSeries(&window), "Series2", "Bars", 3)->SetPointColor(1, clRed);
    add(new TPointSeries(&window), "Series3", "", 7);
    const bool asText = GetParam() == Form::Text;
    const Bytes saved = Save(chart, true, asText);
    EXPECT_EQ(chart->Name(), "Chart1");
    EXPECT_EQ(chart->SeriesCount(), 3);

    TForm other(nullptr);
    auto *loaded = new TChart(&other);
    Load(loaded, GetParam() == Form::BinaryFromText ? Save(chart, true, true) : saved);
    ASSERT_EQ(loaded->SeriesCount(), chart->SeriesCount());
    for (int k = 0; k < chart->SeriesCount(); ++k) {
        TChartSeries *a = chart->SeriesAt(k), *b = loaded->SeriesAt(k);
        EXPECT_EQ(b->ClassType()->className(), std::string(a->ClassType()->className()));
        EXPECT_EQ(b->Name(), a->Name());
        EXPECT_EQ(b->Title(), a->Title());
        ASSERT_EQ(b->PointCount(), a->PointCount()) << a->Name();
        for (int i = 0; i < a->PointCount(); ++i) {
            EXPECT_EQ(b->XValues()->Value(i), a->XValues()->Value(i)) << a->Name() << " point " << i;
            EXPECT_EQ(b->YValues()->Value(i), a->YValues()->Value(i)) << a->Name() << " point " << i;
            EXPECT_EQ(b->PointLabel(i), a->PointLabel(i)) << a->Name() << " point " << i;
            EXPECT_EQ(b->PointColor(i), a->PointColor(i)) << a->Name() << " point " << i;
        }
    }
    // Without points the series come back empty.
    Load(loaded, Save(chart, false, asText));
    ASSERT_EQ(loaded->SeriesCount(), 3);
    EXPECT_EQ(TotalPoints(loaded), 0);
}
INSTANTIATE_TEST_SUITE_P(Forms, FormChartStream, testing::Values(Form::Binary, Form::Text, Form::BinaryFromText),
                         FormName);

// A chart of thousands of series of the kinds that lay out together (bars side by side, each
// direction of its own) and of others, named out of their order and some not "SeriesN", read,
// drawn and saved, read back and saved again: every series comes back in its place with its
// kind and name, its title and its colour, and the second save is the first.
class ManySeriesChartStream : public testing::TestWithParam<Form> {};
TEST_P(ManySeriesChartStream, KeepsEverySeriesWithItsNameInItsPlace)
{
    constexpr int Count = 3000;
    const char *const kinds[] = {"TBarSeries", "THorizBarSeries", "TLineSeries", "TAreaSeries", "TPointSeries"};
    const auto nameOf = [&](int k) {
        return k % 7 == 3 ? "Bar" + std::to_string(k) : "Series" + std::to_string(Count - k);
    };
    std::string text = "object TChart\n";
    for (int k = 0; k < Count; ++k) {
        text += "  object " + nameOf(k) + ": " + kinds[k % std::size(kinds)] + "\n";
        if (k % 5 == 1)
            text += "    Title = 'T" + std::to_string(k) + "'\n";
        if (k % 11 == 0)
            text += "    SeriesColor = " + std::to_string((k * 2654435761u) & 0xFFFFFF) + "\n";
        text += "  end\n";
    }
    text += "end\n";
    TChart chart(nullptr);
    Load(&chart, FromText(text));
    ASSERT_EQ(chart.SeriesCount(), Count);
    chart.SetBounds(0, 0, 320, 200);
    TBitmap shown(320, 200);
    ChartSample::Render(chart, shown);

    const bool asText = GetParam() == Form::Text;
    const Bytes first = GetParam() == Form::BinaryFromText ? Save(&chart, true, true) : Save(&chart, true, asText);
    TChart back(nullptr);
    Load(&back, first);
    ASSERT_EQ(back.SeriesCount(), Count);
    for (int k = 0; k < Count; ++k) {
        TChartSeries *a = chart.SeriesAt(k), *b = back.SeriesAt(k);
        ASSERT_EQ(b->Name(), nameOf(k)) << "series " << k;
        EXPECT_EQ(b->ClassType()->className(), std::string(kinds[k % std::size(kinds)])) << b->Name();
        EXPECT_EQ(b->Title(), a->Title()) << b->Name();
        EXPECT_EQ(b->SeriesColor(), a->SeriesColor()) << b->Name();
        EXPECT_EQ(back.FindComponent(nameOf(k)), b);
    }
    if (GetParam() == Form::BinaryFromText) {
        EXPECT_EQ(Save(&back, true, false), Save(&chart, true, false));
    } else {
        EXPECT_TRUE(Save(&back, true, asText) == first) << "the second save differs from the first";
    }
}
INSTANTIATE_TEST_SUITE_P(Forms, ManySeriesChartStream, testing::Values(Form::Binary, Form::Text, Form::BinaryFromText),
                         FormName);

struct FileNameCase {
    const char *Name;
    const char *Given, *Expected;
};
class ChartFileNames : public testing::TestWithParam<FileNameCase> {};
TEST_P(ChartFileNames, GetTheDefaultExtensionOnlyWhenTheyHaveNone)
{
    EXPECT_EQ(TeeStore::ChartFileName(GetParam().Given), GetParam().Expected);
}
INSTANTIATE_TEST_SUITE_P(Names, ChartFileNames,
                         testing::Values(FileNameCase{"Bare", "chart", "chart.tee"},
                                         FileNameCase{"OwnExtension", "chart.dat", "chart.dat"},
                                         FileNameCase{"DottedFolder", "/tmp/a.b/chart", "/tmp/a.b/chart.tee"}),
                         [](const testing::TestParamInfo<FileNameCase> &i) { return i.param.Name; });

class ChartFiles : public testing::Test {
protected:
    void SetUp() override
    {
        dir = ScratchFiles::TestFolder("velmora-teestore");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> out;
        for (const auto &e : std::filesystem::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::filesystem::path dir;
};

TEST_F(ChartFiles, SavedWithTheDefaultExtensionAndLoadedInEitherForm)
{
    auto c = ChartSample::Make("TPointSeries", false);
    TeeStore::SaveChartToFile(c.get(), (dir / "chart").string(), true, false);
    TeeStore::SaveChartToFile(c.get(), (dir / "chart.txt").string(), true, true);
    TeeStore::SaveChartToXMLFile(c.get(), (dir / "plot").string(), true, true);
    EXPECT_EQ(Files(), (std::vector<std::string>{"chart.tee", "chart.txt", "plot.tee"}));
    for (const char *name : {"chart.tee", "chart.txt"}) {
        TChart loaded(nullptr);
        TeeStore::LoadChartFromFile(&loaded, (dir / name).string());
        EXPECT_EQ(Save(&loaded, true, false), Save(c.get(), true, false)) << name;
    }
}

TEST_F(ChartFiles, AFailedSaveLeavesTheOldFileAndNoPartOfTheNewOne)
{
    auto c = ChartSample::Make("TLineSeries", false);
    const std::string file = (dir / "chart.tee").string();
    TeeStore::SaveChartToFile(c.get(), file, true, false);
    const Bytes old = Save(c.get(), true, false);
    c->SeriesAt(0)->AddPointXY(9, 9, "new");
    ASSERT_GT(Save(c.get(), true, false).size(), 100u);
    {
        // The disk fills up part way: no file may grow beyond 100 bytes while the chart is saved.
        rlimit before{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        TOnExit restored([&] {
            setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, handler);
        });
        const rlimit limited{100, before.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        EXPECT_THROW(TeeStore::SaveChartToFile(c.get(), file, true, false), std::exception);
    }
    EXPECT_EQ(Files(), std::vector<std::string>{"chart.tee"});
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), old);
    // A label of exactly the limit is kept whole.
    c->SeriesAt(0)->DeletePoint(c->SeriesAt(0)->PointCount() - 1);
    c->SeriesAt(0)->AddPointXY(9, 9, std::string(255, 'y'));
    TChart loaded(nullptr);
    Load(&loaded, Save(c.get(), true, false));
    EXPECT_EQ(loaded.SeriesAt(0)->PointLabel(5), std::string(255, 'y'));
}

namespace {

// Labels longer than a stored label holds (one length byte): "µ" across byte 255, "°" ending
// on it, 300 characters each.
const std::string LongMicroLabel = std::string(254, 'm') + "\u00b5" + std::string(45, 'k');
const std::string LongDegreeLabel = std::string(253, 'd') + "\u00b0" + std::string(46, 'k');

std::vector<std::string> PointLabelsOf(const TChartSeries &Series)
{
    std::vector<std::string> r;
    for (int i = 0; i < Series.PointCount(); ++i)
        r.push_back(Series.PointLabel(i));
    return r;
}

// The "Data" of every series of a chart's XML form as a standard XML reader gives it: the
// lines of hexadecimal digits under each Data element, decoded.
std::vector<Bytes> SeriesDataInXml(const std::string &Xml)
{
    std::vector<Bytes> data;
    QXmlStreamReader r(QByteArray::fromStdString(Xml));
    int inData = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Data")) {
            ++inData;
            data.emplace_back();
        } else if (r.isEndElement() && r.name() == QLatin1String("Data")) {
            --inData;
        } else if (inData && r.isStartElement() && r.name() == QLatin1String("String")) {
            const QByteArray bytes = QByteArray::fromHex(r.attributes().value("value").toLatin1());
            data.back().insert(data.back().end(), bytes.begin(), bytes.end());
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return data;
}

enum class LabelForm { Binary, Text, Xml };

class LongLabelsStream : public testing::TestWithParam<LabelForm> {};

std::string LabelFormName(const testing::TestParamInfo<LabelForm> &i)
{
    static const char *const names[] = {"Binary", "Text", "Xml"};
    return names[static_cast<int>(i.param)];
}

} // namespace

// A label longer than a stored label holds is cut between two characters where the series
// takes it, from a program or from a source series, so the chart is saved in every form
// and reads back with the labels it shows.
TEST_P(LongLabelsStream, AreCutWhereGivenAndReadBackAsShown)
{
    auto c = ChartSample::Make("TLineSeries", false);
    TChartSeries *s = c->SeriesAt(0);
    s->AddPointXY(5, 7, LongMicroLabel);
    s->SetPointLabel(0, LongDegreeLabel);
    TChartSeries *copy = c->SeriesAt(1);
    copy->SetDataSource(s);
    const std::string micro(254, 'm'), degree = std::string(253, 'd') + "\u00b0";
    ASSERT_EQ(s->PointCount(), 6);
    EXPECT_EQ(s->PointLabel(5), micro);
    EXPECT_EQ(s->PointLabel(0), degree);
    EXPECT_EQ(PointLabelsOf(*copy), PointLabelsOf(*s));

    if (GetParam() == LabelForm::Xml) {
        TMemoryStream xml;
        TeeStore::WriteChartXML(c.get(), xml, true, true);
        const std::vector<Bytes> data = SeriesDataInXml(AsString(xml.Bytes()));
        ASSERT_EQ(data.size(), 2u);
        for (std::size_t i = 0; i < data.size(); ++i) {
            TChartSeries back(nullptr);
            back.ReadDataStream(data[i]);
            EXPECT_EQ(PointLabelsOf(back), PointLabelsOf(*s)) << i;
        }
        return;
    }
    const bool asText = GetParam() == LabelForm::Text;
    const Bytes saved = Save(c.get(), true, asText);
    TChart back(nullptr);
    Load(&back, saved);
    ASSERT_EQ(back.SeriesCount(), 2);
    EXPECT_EQ(PointLabelsOf(*back.SeriesAt(0)), PointLabelsOf(*s));
    EXPECT_EQ(PointLabelsOf(*back.SeriesAt(1)), PointLabelsOf(*s));
    EXPECT_EQ(Save(&back, true, asText), saved);
}

INSTANTIATE_TEST_SUITE_P(Forms, LongLabelsStream, testing::Values(LabelForm::Binary, LabelForm::Text, LabelForm::Xml),
                         LabelFormName);

// The XML form of a text stream, byte for byte as it has always been written: names,
// dotted paths sharing their heads, a list, a collection with an empty item, an empty one,
// binary data, a keyword and a name XML does not take, an object without properties.
TEST(ChartXml, TextStreamsBecomeTheSameDocumentByteForByte)
{
    const std::string text =
        "object Chart1: TChart\n"
        "  Title.Font.Color = clRed\n"
        "  Title.Font.Name = 'A <b> & \"c\"'\n"
        "  Title.Text.Strings = (\n"
        "    'first'\n"
        "    'caf'#233' <&>')\n"
        "  Legend.Visible = False\n"
        "  &Begin.1x = 3\n"
        "  object Series1: TLineSeries\n"
        "    Marks.Items = <\n"
        "      item\n"
        "        Text = 'it''s'\n"
        "      end\n"
        "      item\n"
        "      end>\n"
        "    Empty = <>\n"
        "    Data = {\n"
        "      0102AB\n"
        "      FF}\n"
        "  end\n"
        "  object Tool1: TMarksTipTool\n"
        "  end\n"
        "end\n";
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<TChart Name=\"Chart1\">\n"
        "  <Title>\n"
        "    <Font>\n"
        "      <Color value=\"clRed\"/>\n"
        "      <Name value=\"'A &lt;b&gt; &amp; &quot;c&quot;'\"/>\n"
        "    </Font>\n"
        "    <Text>\n"
        "      <Strings>\n"
        "        <String value=\"'first'\"/>\n"
        "        <String value=\"'caf'#233' &lt;&amp;&gt;'\"/>\n"
        "      </Strings>\n"
        "    </Text>\n"
        "  </Title>\n"
        "  <Legend>\n"
        "    <Visible value=\"False\"/>\n"
        "  </Legend>\n"
        "  <Begin>\n"
        "    <_x value=\"3\"/>\n"
        "  </Begin>\n"
        "  <TLineSeries Name=\"Series1\">\n"
        "    <Marks>\n"
        "      <Items>\n"
        "        <item>\n"
        "          <Text value=\"'it''s'\"/>\n"
        "        </item>\n"
        "        <item>\n"
        "        </item>\n"
        "      </Items>\n"
        "    </Marks>\n"
        "    <Empty value=\"\"/>\n"
        "    <Data>\n"
        "      <String value=\"0102AB\"/>\n"
        "      <String value=\"FF\"/>\n"
        "    </Data>\n"
        "  </TLineSeries>\n"
        "  <TMarksTipTool Name=\"Tool1\"/>\n"
        "</TChart>\n";
    TMemoryStream s(std::vector<std::uint8_t>(text.begin(), text.end()));
    TeeProcs::ChartTextToXML(s, true);
    EXPECT_EQ(AsString(s.Bytes()), expected);
    EXPECT_EQ(s.Position(), 0u);
}

TEST(ChartXml, IsWellFormedAndNestsThePropertyPaths)
{
    auto c = ChartSample::Make("TBarSeries", false);
    c->Title()->Text()->Clear();
    c->Title()->Text()->Add("Sales & \"costs\" <2026>");
    TMemoryStream s;
    TeeStore::WriteChartXML(c.get(), s, true, true);
    const std::string xml = AsString(s.Bytes());
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TChart>", 0), 0u);
    QXmlStreamReader r(QByteArray::fromStdString(xml));
    int series = 0;
    QString title;
    QStringList path;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            path << r.name().toString();
            if (r.name() == QLatin1String("TBarSeries"))
                ++series;
            if (path.join('/') == QLatin1String("TChart/Title/Text/Strings/String"))
                title = r.attributes().value("value").toString();
        } else if (r.isEndElement()) {
            path.removeLast();
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(series, 2);
    EXPECT_EQ(title.toStdString(), "'Sales & \"costs\" <2026>'");
}

// The program's own titles hold "µm" and "°": a standard XML reader, which decodes by
// the declared encoding, must give them back as typed, in the chart and in its data.
TEST(ChartXml, NonAsciiTitlesReadBackAsTypedByAnXmlReader)
{
    const QString wavelength = QString::fromUtf8("Wavelength \u00b5m"), degrees = QString::fromUtf8("\u00b0");
    auto c = ChartSample::Make("TLineSeries", false);
    c->Title()->Text()->Clear();
    c->Title()->Text()->Add(wavelength.toStdString());
    c->Title()->Text()->Add(degrees.toStdString());
    c->SeriesAt(0)->SetTitle(wavelength.toStdString());
    TMemoryStream s;
    TeeStore::WriteChartXML(c.get(), s, true, true);
    const auto attributes = [](const std::string &xml, const char *name) {
        QXmlStreamReader r(QByteArray::fromStdString(xml));
        QStringList values;
        QString encoding;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartDocument())
                encoding = r.documentEncoding().toString();
            if (r.isStartElement() && r.attributes().hasAttribute(name))
                values << r.attributes().value(name).toString();
        }
        EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
        EXPECT_EQ(encoding, "UTF-8");
        return values;
    };
    const QStringList chartValues = attributes(AsString(s.Bytes()), "value");
    EXPECT_TRUE(chartValues.contains("'" + wavelength + "'")) << chartValues.join('|').toStdString();
    EXPECT_TRUE(chartValues.contains("'" + degrees + "'")) << chartValues.join('|').toStdString();
    TSeriesDataXML data(c.get(), c->SeriesAt(0));
    EXPECT_EQ(attributes(data.AsString(), "title"), QStringList{wavelength});
}

TEST(ChartXml, AnObjectWithoutPropertiesIsOneSelfClosingElement)
{
    TMemoryStream s(FromText("object Chart1: TChart\nend\n"));
    TeeProcs::ChartTextToXML(s, false);
    EXPECT_EQ(AsString(s.Bytes()), "<TChart Name=\"Chart1\"/>\n");
}

} // namespace

// ---------------------------------------------------------------------------------
// What links series to each other and to custom axes survives a stored chart.

namespace {

// Two plain series, a third that adds up its sources through a function, a fourth on a
// custom vertical axis; the first two in a group, and the points paged two at a time.
std::unique_ptr<TChart> LinkedChart(bool TwoSources)
{
    auto chart = std::make_unique<TChart>(nullptr);
    chart->SetName("Chart1");
    const auto series = [&](const char *Name, std::initializer_list<double> Points) {
        auto *s = new TLineSeries(chart.get());
        s->SetName(Name);
        s->SetParentChart(chart.get());
        for (double v : Points)
            s->AddValue(v);
        return s;
    };
    TLineSeries *a = series("Series1", {1, 2, 4});
    TLineSeries *b = series("Series2", {10, 20, 40});
    TLineSeries *sum = series("Series3", {});
    auto *f = new TAddTeeFunction(chart.get());
    f->SetName("TeeFunction1");
    sum->SetFunction(f);
    sum->SetDataSource(a);
    if (TwoSources)
        sum->DataSources().AddSource(b);
    TLineSeries *onAxis = series("Series4", {5, 6});
    chart->CustomAxes().AddAxis();
    onAxis->SetCustomVertAxis(chart->CustomAxes().AddAxis());
    chart->CustomAxes().AxisAt(1)->SetPositionPercent(30);
    TSeriesGroup *group = chart->SeriesList().AddGroup("Plain");
    group->AppendSeries(a);
    group->AppendSeries(b);
    chart->Pages().SetMaxPointsPerPage(2);
    chart->Pages().SetCurrent(2);
    return chart;
}

std::vector<std::string> SourceNames(TChartSeries *s)
{
    std::vector<std::string> out;
    for (int i = 0; i < s->DataSources().Count(); ++i)
        out.push_back(s->DataSources().Items(i)->Name());
    return out;
}

std::vector<double> YOf(TChartSeries *s)
{
    std::vector<double> out;
    for (int i = 0; i < s->PointCount(); ++i)
        out.push_back(s->YValues()->Value(i));
    return out;
}

struct LinkCase {
    const char *Name;
    bool TwoSources;
    bool AsText;
    bool WithData;
};
void PrintTo(const LinkCase &c, std::ostream *os) { *os << c.Name; }

class ChartStreamLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(ChartStreamLinks, FunctionSourcesAndCustomAxesAreKept)
{
    const LinkCase &p = GetParam();
    auto original = LinkedChart(p.TwoSources);
    const Bytes saved = Save(original.get(), p.WithData, p.AsText);
    TChart back(nullptr);
    Load(&back, saved);
    ASSERT_EQ(back.SeriesCount(), 4);
    TChartSeries *sum = back.SeriesAt(2);
    ASSERT_NE(sum->FunctionType(), nullptr);
    const std::vector<std::string> expected =
        p.TwoSources ? std::vector<std::string>{"Series1", "Series2"} : std::vector<std::string>{"Series1"};
    EXPECT_EQ(SourceNames(sum), expected);
    // The sum is worked out again from the loaded sources, point by point.
    // The function's points are worked out again from the loaded sources: as in the
    // chart that was saved, and for two sources as their sums point by point.
    if (p.WithData) {
        EXPECT_EQ(YOf(sum), YOf(original->SeriesAt(2)));
        if (p.TwoSources) {
            EXPECT_EQ(YOf(sum), (std::vector<double>{11, 22, 44}));
        }
        // A change of a source reaches the loaded function series as the saved one.
        back.SeriesAt(0)->AddValue(8);
        original->SeriesAt(0)->AddValue(8);
        EXPECT_EQ(YOf(sum), YOf(original->SeriesAt(2)));
    }
    EXPECT_EQ(back.SeriesAt(3)->CustomVertAxis(), back.CustomAxes().AxisAt(1));
    EXPECT_EQ(back.SeriesAt(3)->GetVertAxis(), back.CustomAxes().AxisAt(1));
    EXPECT_EQ(back.CustomAxes().AxisAt(1)->PositionPercent(), 30);
    ASSERT_EQ(back.SeriesList().Groups()->Count(), 1);
    const TSeriesGroup *group = back.SeriesList().Groups()->GetGroup(0);
    EXPECT_EQ(group->Name, "Plain");
    EXPECT_EQ(group->Series, (std::vector<TChartSeries *>{back.SeriesAt(0), back.SeriesAt(1)}));
    EXPECT_EQ(back.Pages().MaxPointsPerPage(), 2);
    // Without the points there is one page.
    EXPECT_EQ(back.Pages().Current(), p.WithData ? 2 : 1);
    EXPECT_EQ(Save(LinkedChart(p.TwoSources).get(), p.WithData, p.AsText), saved);
}

INSTANTIATE_TEST_SUITE_P(Forms, ChartStreamLinks,
                         testing::Values(LinkCase{"OneSourceBinary", false, false, true},
                                         LinkCase{"OneSourceTextNoData", false, true, false},
                                         LinkCase{"TwoSourcesBinary", true, false, true},
                                         LinkCase{"TwoSourcesText", true, true, true}),
                         [](const testing::TestParamInfo<LinkCase> &i) { return std::string(i.param.Name); });

TEST(ChartStreamLinks, ASingleSourceIsThePublishedPropertyAndSeveralTheExtraList)
{
    const std::string one = AsString(Save(LinkedChart(false).get(), false, true));
    EXPECT_NE(one.find("DataSource = Series1"), std::string::npos);
    EXPECT_EQ(one.find("DataSources"), std::string::npos);
    const std::string two = AsString(Save(LinkedChart(true).get(), false, true));
    EXPECT_EQ(two.find("DataSource = "), std::string::npos);
    EXPECT_NE(two.find("DataSources = (\n      'Series1'\n      'Series2')"), std::string::npos) << two;
    EXPECT_NE(two.find("CustomVertAxis = 1"), std::string::npos);
    EXPECT_EQ(two.find("CustomHorizAxis"), std::string::npos);
}

// Names and indexes an edited stream may hold: the chart reader passes over what it
// cannot link, and the rest loads.
struct OddLink {
    const char *Name;
    const char *Extra; // properties of Series2
};
void PrintTo(const OddLink &o, std::ostream *os) { *os << o.Name; }
class ChartStreamOddLinks : public testing::TestWithParam<OddLink> {
protected:
    // A link left out is told; the answers are not what these cases look at.
    TAnsweringDialogs told;
};

TEST_P(ChartStreamOddLinks, AreLeftUnlinked)
{
    const std::string text = std::string("object TChart\n"
                                         "  object Series1: TLineSeries\n  end\n"
                                         "  object Series2: TLineSeries\n") +
                             GetParam().Extra +
                             "    object TeeFunction1: TAddTeeFunction\n    end\n  end\nend\n";
    TChart back(nullptr);
    Load(&back, FromText(text));
    ASSERT_EQ(back.SeriesCount(), 2);
    TChartSeries *s = back.SeriesAt(1);
    for (int i = 0; i < s->DataSources().Count(); ++i)
        EXPECT_NE(s->DataSources().Items(i), s);
    EXPECT_EQ(s->GetVertAxis(), back.LeftAxis());
    EXPECT_EQ(s->GetHorizAxis(), back.BottomAxis());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ChartStreamOddLinks,
    testing::Values(OddLink{"ItselfAmongSources", "    DataSources = (\n      'Series2'\n      'Series1')\n"},
                    OddLink{"ItselfAsItsOnlySource", "    DataSource = Series2\n"},
                    OddLink{"UnknownSourceName", "    DataSources = (\n      'Nothing'\n      'Series1')\n"},
                    OddLink{"AxisIndexPastTheEnd", "    VertAxis = aCustomVertAxis\n    CustomVertAxis = 7\n"},
                    OddLink{"NegativeAxisIndex", "    HorizAxis = aCustomHorizAxis\n    CustomHorizAxis = -1\n"}),
    [](const testing::TestParamInfo<OddLink> &i) { return std::string(i.param.Name); });

} // namespace

TEST(ChartStreamLinks, AGroupKeepsOnlyTheSeriesFoundAndThePageStaysInRange)
{
    const std::string text = "object TChart\n"
                             "  Pages.Current = 2147483647\n"
                             "  Pages.MaxPointsPerPage = 2\n"
                             "  SeriesGroups = <\n"
                             "    item\n"
                             "      Name = 'G'\n"
                             "      Series = (\n        'Nothing'\n        'Series1'\n        'series1')\n"
                             "    end>\n"
                             "  object Series1: TLineSeries\n"
                             "    Data = {\n      0003000000000000000000F03F00000000000000400000000000001040}\n"
                             "  end\n"
                             "end\n";
    TChart back(nullptr);
    Load(&back, FromText(text));
    ASSERT_EQ(back.SeriesList().Groups()->Count(), 1);
    EXPECT_EQ(back.SeriesList().Groups()->GetGroup(0)->Series, std::vector<TChartSeries *>{back.SeriesAt(0)});
    // Three points, two to a page.
    EXPECT_EQ(back.Pages().Current(), 2);
}

namespace {

// Pages a stored chart may ask for beyond those its points make.
struct StoredPage {
    const char *Name;
    const char *PerPage;
    int Shown, FirstIndex;
};

void PrintTo(const StoredPage &p, std::ostream *os) { *os << p.Name; }

class ChartStreamPages : public testing::TestWithParam<StoredPage> {};

} // namespace

// The last page is shown, with its first point worked out without overflow, and drawing it
// changes nothing the chart saves (the legend's first value stays as stored): the chart
// saves as it was read, and reads back the same again.
TEST_P(ChartStreamPages, BeyondTheLastShowTheLastAndSaveAsRead)
{
    const StoredPage &p = GetParam();
    const std::string text = std::string("object TChart\n"
                                         "  Pages.Current = 2147483647\n"
                                         "  Pages.MaxPointsPerPage = ") +
                             p.PerPage +
                             "\n"
                             "  object Series1: TLineSeries\n"
                             "    Data = {\n      0003000000000000000000F03F00000000000000400000000000001040}\n"
                             "  end\n"
                             "end\n";
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 400, 300);
    Load(&chart, FromText(text));
    EXPECT_EQ(chart.Pages().Current(), p.Shown);
    EXPECT_EQ(chart.Pages().FirstIndexOfPage(), p.FirstIndex);
    const Bytes read = Save(&chart, true, true);
    TRecordingCanvas shown;
    charttest::DrawOn(chart, shown);
    EXPECT_EQ(chart.Legend()->FirstValue(), 0);
    EXPECT_EQ(AsString(Save(&chart, true, true)), AsString(read));
    TChart back(nullptr);
    Load(&back, read);
    EXPECT_EQ(back.Pages().Current(), p.Shown);
    EXPECT_EQ(AsString(Save(&back, true, true)), AsString(read));
}

INSTANTIATE_TEST_SUITE_P(Stored, ChartStreamPages,
                         testing::Values(StoredPage{"TwoPointsAPage", "2", 2, 2},
                                         StoredPage{"PagesOfTheLargestSize", "2147483647", 1, 0},
                                         StoredPage{"NoPaging", "0", 1, 0}),
                         [](const testing::TestParamInfo<StoredPage> &i) { return std::string(i.param.Name); });

namespace {

// Periods a damaged or edited stream may hold, and the sound period each behaves as.
struct OddPeriod {
    const char *Name;
    const char *Stored;
    bool Range;
    double SameAs;
};
void PrintTo(const OddPeriod &o, std::ostream *os) { *os << o.Name; }
class ChartStreamOddPeriods : public testing::TestWithParam<OddPeriod> {
protected:
    // A period that is no number is left out and told; not what these cases look at.
    TAnsweringDialogs told;
};

// The sum of ten points 1..10 at x 0..9 through a function of the given period.
std::unique_ptr<TChart> Summed(const std::string &Period, bool Range)
{
    const std::string text = "object TChart\n"
                             "  object Series1: TLineSeries\n  end\n"
                             "  object Series2: TLineSeries\n"
                             "    DataSource = Series1\n"
                             "    object TeeFunction1: TAddTeeFunction\n"
                             "      Period = " + Period + "\n" +
                             (Range ? "      PeriodStyle = psRange\n" : "") +
                             "    end\n  end\nend\n";
    auto chart = std::make_unique<TChart>(nullptr);
    Load(chart.get(), FromText(text));
    EXPECT_EQ(chart->SeriesCount(), 2);
    if (chart->SeriesCount() == 2)
        for (int i = 0; i < 10; ++i)
            chart->SeriesAt(0)->AddPointXY(i, i + 1);
    return chart;
}

TEST_P(ChartStreamOddPeriods, RecalculateAsTheirSoundPeriod)
{
    std::unique_ptr<TChart> odd, sound;
    ASSERT_NO_THROW(odd = Summed(GetParam().Stored, GetParam().Range));
    std::ostringstream same;
    same << GetParam().SameAs;
    sound = Summed(same.str(), GetParam().Range);
    ASSERT_EQ(odd->SeriesCount(), 2);
    TChartSeries *got = odd->SeriesAt(1), *want = sound->SeriesAt(1);
    EXPECT_EQ(YOf(got), YOf(want));
    for (int i = 0; i < got->PointCount(); ++i)
        EXPECT_TRUE(std::isfinite(got->XValues()->Value(i))) << i;
    // Adding a point recalculates again without failing.
    EXPECT_NO_THROW(odd->SeriesAt(0)->AddPointXY(10, 11));
    EXPECT_FALSE(std::isnan(got->FunctionType()->Period()));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ChartStreamOddPeriods,
    testing::Values(OddPeriod{"NotANumberIsNoPeriod", "NAN", false, 0},
                    OddPeriod{"NotANumberRangeIsNoPeriod", "NAN", true, 0},
                    OddPeriod{"PastAnyWholeNumber", "1E300", false, 11},
                    OddPeriod{"JustPastAWholeNumber", "3000000000", false, 11},
                    // (the reader keeps no endless number: the period stays unset)
                    OddPeriod{"EndlessIsNoPeriod", "INF", false, 0},
                    OddPeriod{"EndlessRangeIsNoPeriod", "INF", true, 0},
                    OddPeriod{"HugeRangeIsOneRange", "1E300", true, 1000}),
    [](const testing::TestParamInfo<OddPeriod> &p) { return std::string(p.param.Name); });

} // namespace

// ---- charts that load come back as they were saved, and every chart that loads saves

namespace {

struct KeptCase {
    std::string Name;
    // Makes the chart (named "Chart1") as a user or a program leaves it.
    std::function<void(TChart &)> Make;
    // What the chart read back must show, beside saving as it was saved.
    std::function<void(const TChart &Made, const TChart &Back)> Check;
};

void PrintTo(const KeptCase &c, std::ostream *os) { *os << c.Name; }

std::vector<double> XsOf(const TChartSeries &s)
{
    std::vector<double> x;
    for (int i = 0; i < s.PointCount(); ++i)
        x.push_back(s.XValues()->Value(i));
    return x;
}

std::vector<std::string> LabelsOf(const TChartSeries &s)
{
    std::vector<std::string> l;
    for (int i = 0; i < s.PointCount(); ++i)
        l.push_back(s.PointLabel(i));
    return l;
}

TLineSeries *LineOf(TChart &c, const std::string &Name)
{
    auto *s = new TLineSeries(&c);
    s->SetName(Name);
    s->SetParentChart(&c);
    return s;
}

std::vector<KeptCase> KeptCases()
{
    std::vector<KeptCase> out;
    // Points added in one order, then the X list told to keep another: the points held
    // stand where adding them again in that order puts them, as reading them back does.
    for (const TeEngine::TChartListOrder order : {TeEngine::loDescending, TeEngine::loAscending}) {
        out.push_back({order == TeEngine::loDescending ? "XListMadeDescendingAfterItsPoints"
                                                       : "XListMadeAscendingAfterItsPoints",
                       [order](TChart &c) {
                           TLineSeries *s = LineOf(c, "Series1");
                           s->XValues()->SetOrder(TeEngine::loNone);
                           const double xs[] = {3, 1, 4, 1, 5, 9, 2, 6};
                           for (int i = 0; i < 8; ++i)
                               s->AddPointXY(xs[i], 10 * i, "p" + std::to_string(i));
                           s->XValues()->SetOrder(order);
                       },
                       [order](const TChart &made, const TChart &back) {
                           const TChartSeries &m = *made.SeriesAt(0), &b = *back.SeriesAt(0);
                           // The points are in the order asked, the equal ones in the order added.
                           std::vector<double> sorted = {3, 1, 4, 1, 5, 9, 2, 6};
                           std::stable_sort(sorted.begin(), sorted.end(), [order](double a, double c) {
                               return order == TeEngine::loAscending ? a < c : a > c;
                           });
                           EXPECT_EQ(XsOf(m), sorted);
                           EXPECT_EQ(XsOf(b), XsOf(m));
                           EXPECT_EQ(LabelsOf(b), LabelsOf(m));
                           const std::vector<std::string> ones = {"p1", "p3"};
                           std::vector<std::string> labelsOfOne;
                           for (int i = 0; i < m.PointCount(); ++i)
                               if (m.XValues()->Value(i) == 1)
                                   labelsOfOne.push_back(m.PointLabel(i));
                           EXPECT_EQ(labelsOfOne, ones);
                           for (int i = 0; i < b.PointCount(); ++i)
                               EXPECT_EQ(b.YValues()->Value(i), 10 * std::stoi(b.PointLabel(i).substr(1))) << i;
                       }});
    }
    // A standard axis moved to the other side stays there, at the depth it had (0 and the
    // 0.01 a depth of 0 is kept as are one depth).
    const auto depth = [](const TChartAxis *a) { return std::max(a->ZPosition(), 0.01); };
    for (const double z : {0.0, 50.0, 100.0}) {
        out.push_back({"BottomAxisOnTheOtherSideAtDepth" + std::to_string(int(z)),
                       [z](TChart &c) {
                           LineOf(c, "Series1")->AddPointXY(1, 2);
                           c.BottomAxis()->SetOtherSide(true);
                           c.BottomAxis()->SetZPosition(z);
                       },
                       [depth](const TChart &made, const TChart &back) {
                           EXPECT_TRUE(back.BottomAxis()->OtherSide());
                           EXPECT_EQ(depth(back.BottomAxis()), depth(made.BottomAxis()));
                       }});
        out.push_back({"CustomAxisOnTheOtherSideAtDepth" + std::to_string(int(z)),
                       [z](TChart &c) {
                           LineOf(c, "Series1")->AddPointXY(1, 2);
                           TChartAxis *a = c.CustomAxes().AddAxis();
                           a->SetOtherSide(true);
                           a->SetZPosition(z);
                       },
                       [depth](const TChart &made, const TChart &back) {
                           ASSERT_EQ(const_cast<TChart &>(back).CustomAxes().Count(), 1);
                           TChartAxis *m = const_cast<TChart &>(made).CustomAxes().AxisAt(0);
                           TChartAxis *b = const_cast<TChart &>(back).CustomAxes().AxisAt(0);
                           EXPECT_TRUE(b->OtherSide());
                           EXPECT_EQ(depth(b), depth(m));
                       }});
    }
    out.push_back({"RightAxisOnTheNearSide",
                   [](TChart &c) {
                       LineOf(c, "Series1")->AddPointXY(1, 2);
                       c.RightAxis()->SetOtherSide(false);
                   },
                   [](const TChart &, const TChart &back) {
                       EXPECT_FALSE(back.RightAxis()->OtherSide());
                       EXPECT_EQ(back.RightAxis()->ZPosition(), 100);
                   }});
    // A series the chart owns but no longer shows is no part of the chart's file: it
    // would come back shown.
    out.push_back({"SeriesTakenOffTheChartThatOwnsIt",
                   [](TChart &c) {
                       LineOf(c, "Series1")->AddPointXY(1, 2);
                       TLineSeries *off = LineOf(c, "Series2");
                       off->AddPointXY(3, 4);
                       off->SetParentChart(nullptr);
                   },
                   [](const TChart &made, const TChart &back) {
                       ASSERT_EQ(made.SeriesCount(), 1);
                       ASSERT_EQ(back.SeriesCount(), 1);
                       EXPECT_EQ(back.SeriesAt(0)->Name(), "Series1");
                       EXPECT_EQ(const_cast<TChart &>(back).FindComponent("Series2"), nullptr);
                   }});
    // A series may bear the chart's name: the chart is saved, and keeps its name.
    out.push_back({"SeriesNamedLikeTheChart",
                   [](TChart &c) { LineOf(c, "Chart1")->AddPointXY(1, 2); },
                   [](const TChart &made, const TChart &back) {
                       EXPECT_EQ(made.Name(), "Chart1");
                       EXPECT_EQ(back.Name(), "Chart1");
                       ASSERT_EQ(back.SeriesCount(), 1);
                       EXPECT_EQ(back.SeriesAt(0)->Name(), "Chart1");
                       EXPECT_EQ(back.SeriesAt(0)->PointCount(), 1);
                   }});
    return out;
}

class ChartStreamKeeps : public testing::TestWithParam<KeptCase> {};

TEST_P(ChartStreamKeeps, WhatItSavedAndSavesItAgainAlike)
{
    for (const bool asText : {false, true}) {
        SCOPED_TRACE(asText ? "text form" : "binary form");
        TChart made(nullptr);
        made.SetName("Chart1");
        GetParam().Make(made);
        Bytes first;
        ASSERT_NO_THROW(first = Save(&made, true, asText));
        EXPECT_EQ(made.Name(), "Chart1");
        TChart back(nullptr);
        back.SetName("Chart1");
        Load(&back, first);
        GetParam().Check(made, back);
        Bytes second;
        ASSERT_NO_THROW(second = Save(&back, true, asText));
        EXPECT_EQ(AsString(second), AsString(first));
    }
}

INSTANTIATE_TEST_SUITE_P(Charts, ChartStreamKeeps, testing::ValuesIn(KeptCases()),
                         [](const testing::TestParamInfo<KeptCase> &i) { return i.param.Name; });

// A name longer than a stream holds is refused where it is read, with the name of what
// was to take it, and the chart read saves; one that a stream holds is taken and saved.
TEST(ChartStream, ANameLongerThanAStreamHoldsIsRefusedAtLoad)
{
    for (const std::size_t length : {std::size_t(255), std::size_t(256), std::size_t(70000)}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        const std::string text = "object TChart\n  object Series1: TLineSeries\n    Name = '" + name +
                                 "'\n    Title = 'kept'\n  end\nend\n";
        TChart c(nullptr);
        std::vector<std::string> refused;
        TMemoryStream in(FromText(text));
        TeeStore::ReadChartStream(&c, in, [&](TReader &, const std::string &m) {
            refused.push_back(m);
            return true;
        });
        ASSERT_EQ(c.SeriesCount(), 1);
        EXPECT_EQ(c.SeriesAt(0)->Title(), "kept");
        Bytes saved;
        ASSERT_NO_THROW(saved = Save(&c, true, true));
        if (length <= 255) {
            EXPECT_EQ(refused, std::vector<std::string>{});
            EXPECT_EQ(c.SeriesAt(0)->Name(), name);
            EXPECT_NE(AsString(saved).find("object " + name + ": TLineSeries"), std::string::npos);
        } else {
            ASSERT_EQ(refused.size(), 1u);
            EXPECT_EQ(refused[0].rfind("Error reading Series1.Name: Name too long", 0), 0u) << refused[0];
            EXPECT_EQ(c.SeriesAt(0)->Name(), "Series1");
        }
        // A name is refused alike when a program gives it.
        TLineSeries s(nullptr);
        if (length <= 255)
            EXPECT_NO_THROW(s.SetName(name));
        else
            EXPECT_THROW(s.SetName(name), EComponentError);
    }
}

} // namespace
