// Every class a stored chart can hold keeps what a user set: for the chart itself, every
// registered series kind, function and tool, each published setting (and those of the
// objects it owns) is given a value other than its own, the chart is saved in the binary
// and in the text form and read back, and every setting has the value it was given; the
// XML form, read by an XML parser, holds each value the text form holds. And the sample
// chart of every kind, saved and opened again, draws the same picture.
#include "chart/editor/TeeStore.h"
#include "chart/editor/tests/StreamFormValues.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/Series.h"
#include "chart/engine/tests/ChartViewChecks.h"
#include "chart/series/CandleCh.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/tools/TeeDataTableTool.h"
#include "chart/tools/TeeLegendScrollBar.h"
#include "chart/tools/TeeSelectorTool.h"
#include "chart/tools/TeeTools.h"
#include "platform/TypInfo.h"
#include "platform/widgets/Controls.h"

#include <QMetaEnum>
#include <QMetaProperty>

#include <gtest/gtest.h>

#include <algorithm>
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

using Bytes = std::vector<std::uint8_t>;

void RegisterEveryClass()
{
    TeeTools::Register();
    TeeSelectorTool::Register();
    TeeLegendScrollBar::Register();
    TeeSeriesKinds::Register();
    TeeStore::RegisterChartClasses();
}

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
                Changed.push_back({Path, info.Name});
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
                Changed.push_back({Path, info.Name});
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
