// Every class a stored chart can hold keeps what a user set: for the chart itself, every
// registered series kind, function and tool, each published setting (and those of the
// objects it owns) is given a value other than its own, the chart is saved in the binary
// and in the text form and read back, and every setting has the value it was given; the
// XML form, read by an XML parser, holds each value the text form holds. And the sample
// chart of every kind, saved and opened again, draws the same picture.
#include "chart/editor/TeeEdit.h"
#include "chart/editor/TeeEditCha.h"
#include "chart/editor/TeeExport.h"
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/StreamFormValues.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/Series.h"
#include "chart/engine/tests/ChartViewChecks.h"
#include "chart/series/CandleCh.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/series/tests/EditorTabClicks.h"
#include "chart/series/tests/EveryClassRegistration.h"
#include "chart/tools/TeeDataTableTool.h"
#include "chart/tools/TeeLegendScrollBar.h"
#include "chart/tools/TeeSelectorTool.h"
#include "chart/tools/TeeTools.h"
#include "platform/TypInfo.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/Controls.h"

#include <QApplication>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QTabBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace chartviews;
using TypInfo::TTypeKind;
using StreamFormValues::TValues;
using StreamFormValues::TextValues;
using StreamFormValues::XmlValues;

namespace {

using everyclass::RegisterEveryClass;

using Bytes = std::vector<std::uint8_t>;

Bytes SaveEvery(TCustomChart &Chart, bool AsText)
{
    TMemoryStream s;
    TeeStore::WriteChartStream(&Chart, s, true, AsText);
    return s.TakeBytes();
}

std::string SaveEveryXml(TCustomChart &Chart)
{
    TMemoryStream s;
    TeeStore::WriteChartXML(&Chart, s, true, true);
    const Bytes b = s.TakeBytes();
    return std::string(b.begin(), b.end());
}

// ---- giving every published setting another value

// A setting given a value: where it sits below the root object, by property names.
struct TSetting {
    std::vector<std::string> path;
    std::string name;
    TTypeKind kind = TTypeKind::tkUnknown;
};

std::string PathText(const TSetting &s)
{
    std::string t;
    for (const std::string &p : s.path)
        t += p + ".";
    return t + s.name;
}

TObject *ObjectAt(TObject *Root, const std::vector<std::string> &Path)
{
    TObject *o = Root;
    for (const std::string &p : Path) {
        if (!o)
            return nullptr;
        o = TypInfo::GetObjectProp(o, p);
    }
    return o;
}

// The texts to try for a setting, in order, none of them its present one.
std::vector<std::string> OtherTexts(TObject *Object, const TypInfo::TPropInfo &Info)
{
    const std::string now = TypInfo::GetPropText(Object, Info.Name);
    std::vector<std::string> out;
    switch (Info.Kind) {
    case TTypeKind::tkBool: out = {now == "True" ? "False" : "True"}; break;
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64: {
        const long long v = std::stoll(now);
        if (Info.TypeName == "TColor")
            out = {std::to_string(v == 0x123456 ? 0x654321 : 0x123456)};
        else
            out = {std::to_string(v + 1), std::to_string(v - 1), std::to_string(v + 7), "2"};
        break;
    }
    case TTypeKind::tkFloat: {
        const long double v = TypInfo::GetFloatProp(Object, Info.Name);
        for (long double d : {0.5L, -0.5L, 3.0L, 0.25L})
            out.push_back(TypInfo::FloatToText(v + d, false));
        break;
    }
    case TTypeKind::tkEnumeration: {
        const std::vector<std::string> names = TypInfo::GetEnumNames(Object, Info.Name);
        const auto at = std::find(names.begin(), names.end(), now);
        const std::size_t from = at == names.end() ? 0 : std::size_t(at - names.begin()) + 1;
        for (std::size_t k = 0; k + 1 < names.size() + 1; ++k)
            if (names[(from + k) % names.size()] != now)
                out.push_back(names[(from + k) % names.size()]);
        break;
    }
    case TTypeKind::tkSet: {
        const QMetaEnum e = Object->ClassType()->property(Info.Index).enumerator();
        for (int k = 0; k < e.keyCount(); ++k) {
            const std::string key = e.key(k);
            const bool has = now.find(key) != std::string::npos;
            out.push_back(has ? "[]" : "[" + key + "]");
        }
        break;
    }
    case TTypeKind::tkString: out = {now + "Kept", "Kept"}; break;
    default: break;
    }
    return out;
}

// Properties that name other components or are the stream's own bookkeeping; a control's
// font and hints, which follow its parent window while it takes them from there; where the
// standard axes stand, fixed for each, and their range, kept while they scale themselves
// (the axes' own tests cover both); where an organisation chart's boxes stand, worked out
// at every drawing.
bool LeftAlone(TObject *Object, const TypInfo::TPropInfo &Info)
{
    if (Object->InheritsFrom("TOrgShape") && (Info.Name == "Left" || Info.Name == "Top"))
        return true;
    static const std::set<std::string> names = {"Name", "ParentChart", "DataSource", "ValueSource",
                                                "ColorSource", "XLabelsSource"};
    if (names.count(Info.Name) > 0 || Info.Kind == TTypeKind::tkMethod || Info.Kind == TTypeKind::tkUnknown)
        return true;
    if (dynamic_cast<TControl *>(Object) && (Info.Name == "Font" || Info.Name == "ShowHint"))
        return true;
    static const std::set<std::string> axisPlace = {"Horizontal", "OtherSide", "ZPosition", "Minimum", "Maximum"};
    return dynamic_cast<TChartAxis *>(Object) && axisPlace.count(Info.Name) > 0;
}

// Gives every writable setting of Object, and of the objects it owns, another value.
void ChangeEverything(TObject *Root, const std::vector<std::string> &Path, std::vector<TSetting> &Changed, int Depth)
{
    TObject *object = ObjectAt(Root, Path);
    if (!object || Depth > 6)
        return;
    for (const TypInfo::TPropInfo &info : TypInfo::GetPropList(object)) {
        if (LeftAlone(object, info))
            continue;
        if (info.Kind == TTypeKind::tkClass) {
            TObject *sub = nullptr;
            try {
                sub = TypInfo::GetObjectProp(object, info.Name);
            } catch (const std::exception &) {
            }
            if (!sub || dynamic_cast<TComponent *>(sub))
                continue; // a reference to another component, stored by name
            if (auto *lines = dynamic_cast<TStrings *>(sub)) {
                lines->Add("Kept line");
                Changed.push_back({Path, info.Name, info.Kind});
                continue;
            }
            std::vector<std::string> deeper = Path;
            deeper.push_back(info.Name);
            ChangeEverything(Root, deeper, Changed, Depth + 1);
            continue;
        }
        if (!info.Writable)
            continue;
        const std::string before = TypInfo::GetPropText(object, info.Name);
        for (const std::string &text : OtherTexts(object, info)) {
            try {
                TypInfo::SetPropText(object, info.Name, text);
            } catch (const std::exception &) {
                // a setter that keeps what it refuses gets its value back
                try {
                    if (TypInfo::GetPropText(object, info.Name) != before)
                        TypInfo::SetPropText(object, info.Name, before);
                } catch (const std::exception &) {
                }
                continue;
            }
            if (TypInfo::GetPropText(object, info.Name) != before) {
                Changed.push_back({Path, info.Name, info.Kind});
                break;
            }
        }
    }
}

std::string TextAt(TObject *Root, const TSetting &S)
{
    TObject *o = ObjectAt(Root, S.path);
    if (!o)
        return "<no object>";
    if (auto *lines = dynamic_cast<TStrings *>(TypInfo::PropType(o, S.name) == TTypeKind::tkClass
                                                   ? TypInfo::GetObjectProp(o, S.name)
                                                   : nullptr))
        return lines->Text();
    return TypInfo::GetPropText(o, S.name);
}

// ---- the cases: the chart, every series kind, function and tool

struct ClassCase {
    std::string Name;
    // Makes the chart and answers the object whose settings are changed.
    std::function<TObject *(TChart &)> Make;
    // The same object in a chart read back.
    std::function<TObject *(TChart &)> Find;
};

void PrintTo(const ClassCase &c, std::ostream *os) { *os << c.Name; }

TChartSeries *SeriesOfKind(TChart &Chart, const TTeeClassRef &Kind, const TTeeClassRef *Function = nullptr)
{
    TChartSeries *s = Chart::CreateNewSeries(&Chart, &Chart, Kind, Function);
    s->SetName("Series1");
    return s;
}

std::vector<ClassCase> EveryClassCase()
{
    RegisterEveryClass();
    std::vector<ClassCase> out;
    out.push_back({"TChart", [](TChart &c) -> TObject * { return &c; }, [](TChart &c) -> TObject * { return &c; }});
    std::set<std::string> seen;
    const TTeeSeriesTypes &types = Chart::SeriesTypesList();
    for (int i = 0; i < types.Count(); ++i) {
        const TTeeSeriesType *t = types.GetSeriesType(i);
        if (t->FunctionClass) {
            const std::string name = t->FunctionClass.Name();
            if (!seen.insert(name).second)
                continue;
            const TTeeClassRef function = t->FunctionClass, kind = t->SeriesClass;
            out.push_back({name,
                           [function, kind](TChart &c) -> TObject * {
                               TChartSeries *s = SeriesOfKind(c, kind ? kind : TeeClassOf<TLineSeries>(), &function);
                               // prices for the functions that compute from them
                               TChartSeries *source = Chart::CreateNewSeries(&c, &c, TeeClassOf<TLineSeries>());
                               if (!s->FunctionType()->AcceptsSource(source)) {
                                   delete source;
                                   source = Chart::CreateNewSeries(&c, &c, TeeClassOf<TCandleSeries>());
                               }
                               source->SetName("Source1");
                               source->FillSampleValues(12);
                               s->AddDataSource(source);
                               return s->FunctionType();
                           },
                           [](TChart &c) -> TObject * {
                               for (int k = 0; k < c.SeriesCount(); ++k)
                                   if (c.SeriesAt(k)->FunctionType())
                                       return c.SeriesAt(k)->FunctionType();
                               return nullptr;
                           }});
            continue;
        }
        if (!t->SeriesClass)
            continue;
        const std::string name = t->SeriesClass.Name();
        if (!seen.insert(name).second)
            continue;
        const TTeeClassRef kind = t->SeriesClass;
        out.push_back({name,
                       [kind](TChart &c) -> TObject * {
                           TChartSeries *s = SeriesOfKind(c, kind);
                           s->FillSampleValues(6);
                           return s;
                       },
                       [](TChart &c) -> TObject * { return c.SeriesCount() > 0 ? c.SeriesAt(0) : nullptr; }});
    }
    const TTeeToolTypes &tools = Chart::ToolTypesList();
    for (int i = 0; i < tools.Count(); ++i) {
        const TTeeClassRef tool = tools.GetToolClass(i);
        const std::string name = tool.Name();
        if (!seen.insert(name).second)
            continue;
        out.push_back({name,
                       [tool](TChart &c) -> TObject * {
                           TChartSeries *s = SeriesOfKind(c, TeeClassOf<TLineSeries>());
                           s->FillSampleValues(8);
                           auto *t = dynamic_cast<TTeeCustomTool *>(tool.Create(&c));
                           t->SetName("Tool1");
                           t->SetParentChart(&c);
                           if (auto *withSeries = dynamic_cast<TTeeCustomToolSeries *>(t))
                               withSeries->SetSeries(s);
                           if (auto *withAxis = dynamic_cast<TTeeCustomToolAxis *>(t))
                               withAxis->SetAxis(c.LeftAxis());
                           return t;
                       },
                       [](TChart &c) -> TObject * { return c.Tools().Count() > 0 ? c.Tools().ToolAt(0) : nullptr; }});
    }
    return out;
}

class EveryStoredClass : public testing::TestWithParam<ClassCase> {};

TEST_P(EveryStoredClass, EverySettingComesBackInEveryForm)
{
    RegisterEveryClass();
    auto chart = std::make_unique<TChart>(nullptr);
    TObject *object = GetParam().Make(*chart);
    ASSERT_TRUE(object);
    std::vector<TSetting> changed;
    ChangeEverything(object, {}, changed, 0);
    ASSERT_FALSE(changed.empty());
    std::map<std::string, std::string> expected;
    for (const TSetting &s : changed)
        expected[PathText(s)] = TextAt(object, s);

    for (bool asText : {false, true}) {
        SCOPED_TRACE(asText ? "text form" : "binary form");
        const Bytes saved = SaveEvery(*chart, asText);
        TChart loaded(nullptr);
        std::vector<std::string> refused;
        {
            TMemoryStream in(saved);
            TeeStore::ReadChartStream(&loaded, in, [&](TReader &, const std::string &m) {
                refused.push_back(m);
                return true;
            });
        }
        EXPECT_EQ(refused, std::vector<std::string>{});
        TObject *back = GetParam().Find(loaded);
        ASSERT_TRUE(back);
        for (const TSetting &s : changed)
            EXPECT_EQ(TextAt(back, s), expected[PathText(s)]) << PathText(s);
    }

    // every single-line value of the text form is in the XML form, where the text form has it
    const Bytes text = SaveEvery(*chart, true);
    const TValues inText = TextValues(std::string(text.begin(), text.end()));
    const TValues inXml = XmlValues(SaveEveryXml(*chart));
    for (const auto &v : inText)
        EXPECT_TRUE(inXml.count(v)) << v.first << " = " << v.second << " not in the XML form";
}

INSTANTIATE_TEST_SUITE_P(Classes, EveryStoredClass, testing::ValuesIn(EveryClassCase()),
                         [](const testing::TestParamInfo<ClassCase> &i) { return i.param.Name; });

// ---- every setting at the extremes a damaged or hostile file may hold

// A value written into the text form in place of a setting's own: the ends of the
// integers, the largest doubles, no number, endless numbers, an empty and a very long
// text, and names that no enumeration or set has.
struct TExtreme {
    const char *Name;
    std::set<TTypeKind> Kinds; // the kinds of setting it is written for
    std::string Text;          // as the text form holds it
    // Whether the chart is also exported; it is drawn and saved at every extreme. The
    // extremes that reach farthest are (the ends of each kind); the others take the same
    // paths, which keeps the table quick.
    bool Exported;
    // Whether the extreme is among those the editor is opened on, all at once.
    bool Looked;
};

const std::vector<TExtreme> &Extremes()
{
    static const std::vector<TExtreme> all = {
        {"IntMin", {TTypeKind::tkInteger, TTypeKind::tkInt64}, "-2147483648", true, false},
        {"IntMax", {TTypeKind::tkInteger, TTypeKind::tkInt64}, "2147483647", true, true},
        {"MinusOne", {TTypeKind::tkInteger, TTypeKind::tkInt64}, "-1", false, false},
        {"LargestDouble", {TTypeKind::tkFloat}, "1E308", true, true},
        {"LowestDouble", {TTypeKind::tkFloat}, "-1E308", false, false},
        {"NoNumber", {TTypeKind::tkFloat}, "+NAN", true, false},
        {"Endless", {TTypeKind::tkFloat}, "+INF", false, false},
        {"EndlessBelow", {TTypeKind::tkFloat}, "-INF", false, false},
        {"EmptyText", {TTypeKind::tkString}, "''", false, false},
        {"LongText", {TTypeKind::tkString}, "'" + std::string(70000, 'W') + "'", true, true},
        {"UnknownName", {TTypeKind::tkEnumeration}, "vmNoSuchName", false, false},
        {"UnknownSetName", {TTypeKind::tkSet}, "[vmNoSuchName]", false, false},
    };
    return all;
}

// Settings that are views of another setting and are not stored themselves, each with
// what it views. A save that stored one would write it after the object's own settings
// (the axes a series is on among them), and so it is written there: it is then refused by
// name or taken by the setting it views, which it shows back; no save writes it. Setting is
// a path's start ending in a dot, or the end of a path ("Font.Size" stands for every
// font's size, "LabelsFont.Size" among them); Views is then the end of the path of the setting it views in the same
// object, which the view written after it overrides.
struct TView {
    const char *Class; // "" for any class
    const char *Setting;
    const char *Views;
    const char *Reason;
};

const TView kViews[] = {
    {"", "Font.Size", "Font.Height", "a font's height given in points"},
    {"TSmithSeries", "CCirclePen.", "", "the grid of the series' vertical axis"},
    {"TSmithSeries", "CLabelsFont.", "", "the labels font of the series' vertical axis"},
    {"TSmithSeries", "RCirclePen.", "", "the grid of the series' horizontal axis"},
    {"TSmithSeries", "RLabelsFont.", "", "the labels font of the series' horizontal axis"},
};

bool EndsWith(const std::string &Text, const std::string &End)
{
    return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

// Whether the path is the view's, and where the path of the object holding it ends.
bool IsViewAt(const TView &View, const std::string &Class, const std::string &Setting, std::size_t &Prefix)
{
    if (*View.Class && Class != View.Class)
        return false;
    const std::string name = View.Setting;
    if (name.back() == '.') {
        Prefix = 0;
        return Setting.rfind(name, 0) == 0;
    }
    if (!EndsWith(Setting, name))
        return false;
    Prefix = Setting.size() - name.size();
    return true;
}

bool IsView(const std::string &Class, const std::string &Setting)
{
    std::size_t prefix = 0;
    return std::any_of(std::begin(kViews), std::end(kViews),
                       [&](const TView &v) { return IsViewAt(v, Class, Setting, prefix); });
}

// Whether a view written among the settings overrides the setting, which then shows what
// the view gave it.
bool OverriddenByView(const std::string &Class, const std::string &Setting, const std::vector<std::string> &Written)
{
    for (const std::string &w : Written)
        for (const TView &v : kViews) {
            std::size_t prefix = 0;
            if (*v.Views && IsViewAt(v, Class, w, prefix) && Setting == w.substr(0, prefix) + v.Views)
                return true;
        }
    return false;
}

// Classes the editor is not yet opened on here, with the reason.
const std::map<std::string, std::string> kNotLookedAt = {};

// The lines of a text form and where the block of the object whose settings are changed
// begins (its "object" line) and what its settings are indented by.
struct TBlock {
    std::vector<std::string> Lines;
    std::size_t Header = 0;
    std::string Indent;
};

TBlock BlockOf(const std::string &Text, TObject *Object)
{
    TBlock b;
    std::istringstream in(Text);
    for (std::string l; std::getline(in, l);)
        b.Lines.push_back(l);
    const auto *component = dynamic_cast<TComponent *>(Object);
    const std::string name = component ? component->Name() : std::string();
    const std::string cls = Object->ClassName();
    for (std::size_t i = 0; i < b.Lines.size(); ++i) {
        const std::string &l = b.Lines[i];
        const std::size_t at = l.find_first_not_of(' ');
        if (at == std::string::npos || l.compare(at, 7, "object ") != 0)
            continue;
        const std::string head = l.substr(at + 7);
        if (head == cls || head == name + ": " + cls) {
            b.Header = i;
            b.Indent = std::string(at + 2, ' ');
            return b;
        }
    }
    ADD_FAILURE() << "no block of " << name << ": " << cls << " in\n" << Text;
    return b;
}

// The text form with each setting written as the text given with it: in place where the
// object's block holds it, else as the block's first setting, or for a view of the class,
// after the block's last.
std::string WrittenWith(const TBlock &Block, const std::vector<std::pair<TSetting, std::string>> &Values,
                        const std::string &Class)
{
    std::vector<std::string> lines = Block.Lines;
    std::vector<std::string> first, last;
    for (const auto &[s, value] : Values) {
        if (IsView(Class, PathText(s))) {
            last.push_back(Block.Indent + PathText(s) + " = " + value);
            continue;
        }
        const std::string key = Block.Indent + PathText(s) + " = ";
        bool found = false;
        for (std::size_t i = Block.Header + 1; i < lines.size(); ++i) {
            const std::string &l = lines[i];
            if (l.compare(0, Block.Indent.size(), Block.Indent) != 0)
                break; // the block's end
            if (l.compare(0, key.size(), key) == 0) {
                lines[i] = key + value;
                found = true;
                break;
            }
        }
        if (!found)
            first.push_back(key + value);
    }
    // the settings end where the block or a nested object's block begins
    std::size_t end = Block.Header + 1;
    while (end < lines.size() && lines[end].compare(0, Block.Indent.size(), Block.Indent) == 0 &&
           lines[end].compare(Block.Indent.size(), 7, "object ") != 0)
        ++end;
    lines.insert(lines.begin() + std::ptrdiff_t(end), last.begin(), last.end());
    lines.insert(lines.begin() + std::ptrdiff_t(Block.Header) + 1, first.begin(), first.end());
    std::string out;
    for (const std::string &l : lines)
        out += l + "\n";
    return out;
}

// Whether the setting holds the value written as Text, as it was written.
bool HoldsExactly(TObject *Object, const TSetting &S, const std::string &Text)
{
    if (!Object)
        return false;
    const std::string now = TypInfo::GetPropText(Object, S.name);
    switch (S.kind) {
    case TTypeKind::tkFloat: {
        const long double v = TypInfo::GetFloatProp(Object, S.name);
        if (Text == "+NAN")
            return std::isnan(v);
        if (Text == "+INF" || Text == "-INF")
            return std::isinf(v) && (v < 0) == (Text[0] == '-');
        // a double setting holds the text's nearest double
        const long double written = TypInfo::TextToFloat(Text);
        return v == written || double(v) == double(written);
    }
    case TTypeKind::tkString:
        return "'" + now + "'" == Text || (Text == "''" && now.empty());
    default: return now == Text;
    }
}

// A chart at its stored size as the program shows it, and exported to the picture formats
// the program writes its charts in.
void DrawAndExport(TChart &Chart, bool Exported)
{
    Chart.SetBounds(0, 0, 400, 300);
    TBitmap picture(400, 300);
    ChartSample::Render(Chart, picture);
    if (!Exported)
        return;
    for (std::unique_ptr<TTeeExportFormat> &format : TeeExport::CreateExportFormats()) {
        auto *metafile = dynamic_cast<TEMFExportFormat *>(format.get());
        const std::string ext = format->PictureExtension();
        if (!metafile && ext != "bmp" && ext != "pdf")
            continue;
        for (const bool enhanced : metafile ? std::vector<bool>{true, false} : std::vector<bool>{true}) {
            if (metafile)
                metafile->SetEnhanced(enhanced);
            format->Panel = &Chart;
            format->Width = 400;
            format->Height = 300;
            std::ostringstream out;
            format->WritePicture(out);
            EXPECT_FALSE(out.str().empty()) << format->PictureExtension();
        }
    }
}

// The chart editor opened on the object's page (a series' own, the tools page), every tab
// looked at, and closed.
void LookInTheEditor(TChart &Chart, TObject *Object)
{
    auto form = std::make_unique<TChartEditForm>(nullptr);
    if (auto *series = dynamic_cast<TChartSeries *>(Object))
        form->EditSeries = series;
    else if (auto *function = dynamic_cast<TTeeFunction *>(Object))
        form->EditSeries = function->ParentSeries();
    else if (dynamic_cast<TTeeCustomTool *>(Object))
        form->DefaultTab = TeeEdit::cetTools;
    form->SetChart(&Chart);
    form->Show();
    QApplication::processEvents();
    editortabs::ClickEveryTab(form->Host());
    form.reset();
    QApplication::processEvents();
}

std::string AsText(const Bytes &B) { return std::string(B.begin(), B.end()); }

// The first line where two saves part, as each has it.
std::string FirstDifference(const Bytes &A, const Bytes &B)
{
    std::istringstream a(AsText(A)), b(AsText(B));
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool moreA = bool(std::getline(a, la)), moreB = bool(std::getline(b, lb));
        if (!moreA && !moreB)
            return "no line differs";
        if (la != lb || moreA != moreB)
            return "line " + std::to_string(n) + ": " + la.substr(0, 100) + " / " + lb.substr(0, 100);
    }
}

class StoredExtremes : public testing::TestWithParam<ClassCase> {};

// Reads a text form as the program does, a refused value skipped and told; answers what
// was told, or fails the test when the chart was not read at all.
bool ReadTold(TChart &Chart, const std::string &Text, std::vector<std::string> &Refused)
{
    try {
        TMemoryStream in(std::vector<std::uint8_t>(Text.begin(), Text.end()));
        TeeStore::ReadChartStream(&Chart, in, [&](TReader &, const std::string &m) {
            Refused.push_back(m);
            return true;
        });
        return true;
    } catch (const std::exception &e) {
        ADD_FAILURE() << "the chart was not read: " << e.what();
        return false;
    }
}

// The setting a refusal names: "Error reading <owner>.<path>: ...", the owner a name
// without a dot; empty when it names none.
std::string RefusedPath(const std::string &Message)
{
    const std::size_t from = Message.find("Error reading ");
    if (from == std::string::npos)
        return {};
    const std::size_t dot = Message.find('.', from + 14), colon = Message.find(": ", from + 14);
    if (dot == std::string::npos || colon == std::string::npos || colon < dot)
        return {};
    return Message.substr(dot + 1, colon - dot - 1);
}

TEST_P(StoredExtremes, AreRefusedByNameOrKeptDrawnExportedAndLookedAt)
{
    RegisterEveryClass();
    TScriptedDialogs dialogs;
    auto chart = std::make_unique<TChart>(nullptr);
    TObject *object = GetParam().Make(*chart);
    ASSERT_TRUE(object);
    std::vector<TSetting> changed;
    ChangeEverything(object, {}, changed, 0);
    const TBlock block = BlockOf(AsText(SaveEvery(*chart, true)), object);
    std::vector<std::pair<TSetting, std::string>> looked; // what the editor is opened on

    for (const TExtreme &extreme : Extremes()) {
        SCOPED_TRACE(extreme.Name);
        std::vector<std::pair<TSetting, std::string>> values;
        for (const TSetting &s : changed) {
            if (extreme.Kinds.count(s.kind)) {
                values.emplace_back(s, extreme.Text);
                if (extreme.Looked)
                    looked.emplace_back(s, extreme.Text);
            }
        }
        if (values.empty())
            continue;
        TChart loaded(nullptr);
        std::vector<std::string> refused;
        if (!ReadTold(loaded, WrittenWith(block, values, GetParam().Name), refused))
            continue;
        TObject *back = GetParam().Find(loaded);
        ASSERT_TRUE(back);
        // Each refusal names a setting written at the extreme; every other such setting
        // holds the value as it was written.
        std::set<std::string> named;
        for (const std::string &m : refused) {
            const std::string path = RefusedPath(m);
            if (std::none_of(values.begin(), values.end(), [&](const auto &v) { return PathText(v.first) == path; }))
                ADD_FAILURE() << "refused without a setting of its own: " << m.substr(0, 300);
            named.insert(path);
        }
        std::vector<std::string> written;
        for (const auto &v : values)
            written.push_back(PathText(v.first));
        for (const auto &[s, text] : values) {
            if (named.count(PathText(s)) || OverriddenByView(GetParam().Name, PathText(s), written))
                continue;
            EXPECT_TRUE(HoldsExactly(ObjectAt(back, s.path), s, text))
                << PathText(s) << " at " << extreme.Name << " read as " << TextAt(back, s).substr(0, 60);
        }

        // What was taken is drawn (and at the farthest extremes exported), and saved alike
        // twice.
        try {
            DrawAndExport(loaded, extreme.Exported);
        } catch (const std::exception &e) {
            ADD_FAILURE() << "drawing or exporting the chart failed: " << e.what();
        }
        const Bytes first = SaveEvery(loaded, true);
        TChart again(nullptr);
        {
            TMemoryStream in(first);
            TeeStore::ReadChartStream(&again, in);
        }
        const Bytes second = SaveEvery(again, true);
        EXPECT_TRUE(second == first) << "the second save differs from the first at " << FirstDifference(first, second);
        for (const auto &[s, text] : values) {
            if (IsView(GetParam().Name, PathText(s))) {
                EXPECT_EQ(AsText(first).find("\n" + block.Indent + PathText(s) + " = "), std::string::npos)
                    << "the view " << PathText(s) << " is saved";
            }
        }
    }

    // The editor opened on the largest numbers and the long texts at once, every tab looked
    // at: the chart is saved as before.
    SCOPED_TRACE("in the editor");
    TChart loaded(nullptr);
    std::vector<std::string> refused;
    if (looked.empty() || kNotLookedAt.count(GetParam().Name) ||
        !ReadTold(loaded, WrittenWith(block, looked, GetParam().Name), refused))
        return;
    loaded.SetBounds(0, 0, 400, 300);
    const Bytes before = SaveEvery(loaded, true);
    LookInTheEditor(loaded, GetParam().Find(loaded));
    const Bytes after = SaveEvery(loaded, true);
    EXPECT_TRUE(after == before) << "looking in the editor changed the chart at " << FirstDifference(before, after);
}

// Every class, in four parts that run as suites of their own (each class takes a good part
// of a second).
std::vector<ClassCase> ExtremeCases(std::size_t Part)
{
    std::vector<ClassCase> all = EveryClassCase(), out;
    for (std::size_t i = Part; i < all.size(); i += 4)
        out.push_back(all[i]);
    return out;
}

std::string ExtremeCaseName(const testing::TestParamInfo<ClassCase> &i) { return i.param.Name; }

INSTANTIATE_TEST_SUITE_P(ClassesFirstQuarter, StoredExtremes, testing::ValuesIn(ExtremeCases(0)), ExtremeCaseName);
INSTANTIATE_TEST_SUITE_P(ClassesSecondQuarter, StoredExtremes, testing::ValuesIn(ExtremeCases(1)), ExtremeCaseName);
INSTANTIATE_TEST_SUITE_P(ClassesThirdQuarter, StoredExtremes, testing::ValuesIn(ExtremeCases(2)), ExtremeCaseName);
INSTANTIATE_TEST_SUITE_P(ClassesFourthQuarter, StoredExtremes, testing::ValuesIn(ExtremeCases(3)), ExtremeCaseName);

// ---- the sample chart of every kind, drawn before and after a save

struct DrawnKind {
    std::string Kind;
    bool In3D;
};

void PrintTo(const DrawnKind &c, std::ostream *os) { *os << c.Kind << (c.In3D ? " 3D" : " 2D"); }

class SampleReopened : public testing::TestWithParam<DrawnKind> {};

TEST_P(SampleReopened, DrawsThePictureItDrewBeforeTheSave)
{
    RegisterEveryClass();
    const auto chart = ChartSample::MakeFromSamples(GetParam().Kind, GetParam().In3D);
    chart->SetBounds(0, 0, 400, 300);
    TBitmap first(400, 300);
    ChartSample::Render(*chart, first);
    TChart loaded(nullptr);
    loaded.SetBounds(0, 0, 400, 300);
    {
        TMemoryStream in(SaveEvery(*chart, false));
        TeeStore::ReadChartStream(&loaded, in);
    }
    TBitmap again(400, 300);
    ChartSample::Render(loaded, again);
    int differ = 0;
    TPoint firstAt(-1, -1);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if (PixelOf(first, TPoint(x, y)) != PixelOf(again, TPoint(x, y))) {
                if (differ++ == 0)
                    firstAt = TPoint(x, y);
            }
    EXPECT_EQ(differ, 0) << "first at " << firstAt.X << "," << firstAt.Y;
}

std::vector<DrawnKind> DrawnKinds()
{
    RegisterEveryClass();
    std::vector<DrawnKind> out;
    for (const std::string &k : ChartSample::KindNames()) {
        if (k == "TClockSeries")
            continue; // its hands show the time of day, which moves between two drawings
        for (bool in3D : {false, true})
            out.push_back({k, in3D});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SampleReopened, testing::ValuesIn(DrawnKinds()),
                         [](const testing::TestParamInfo<DrawnKind> &i) {
                             return i.param.Kind + (i.param.In3D ? "_3D" : "_2D");
                         });

} // namespace

