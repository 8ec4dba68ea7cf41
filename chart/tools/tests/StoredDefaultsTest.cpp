// What a new chart, series or tool gives its parts that differs from those parts' own
// defaults (a pointer's hidden shadow, a pie's unordered x values, a footer's red font) is
// what a property left out of a stored chart is read back as. Set back to the part's own
// default, such a property must therefore be written, or the chart read back has lost it.
#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "chart/series/TeeCalendar.h"
#include "chart/series/TeeSeriesKinds.h"
#include "chart/series/TeeSurfa.h"
#include "chart/tools/TeeTools.h"
#include "platform/TypInfo.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace {

// A property of an element or of one of its parts, by the names that lead to it.
using TPath = std::vector<std::string>;

std::string Joined(const TPath &path)
{
    std::string s;
    for (const std::string &name : path)
        s += (s.empty() ? "" : ".") + name;
    return s;
}

// The properties below Object whose value is not their recorded default and that no
// rule of the class decides the storing of.
void Differing(TPersistent *Object, const TPath &At, int Depth, std::set<TPersistent *> &Seen, std::vector<TPath> &Out)
{
    if (!Object || Depth > 6 || !Seen.insert(Object).second)
        return;
    for (const TypInfo::TPropInfo &info : TypInfo::GetPropList(Object)) {
        TPath path = At;
        path.push_back(info.Name);
        if (info.Kind == TypInfo::TTypeKind::tkClass) {
            TObject *part = TypInfo::GetObjectProp(Object, info.Name);
            auto *persistent = dynamic_cast<TPersistent *>(part);
            if (persistent && !dynamic_cast<TComponent *>(part) && !dynamic_cast<TCollection *>(part))
                Differing(persistent, path, Depth + 1, Seen, Out);
            continue;
        }
        if (info.Kind == TypInfo::TTypeKind::tkMethod || !info.Writable || Object->PropStored(info.Name))
            continue;
        const std::string *def = Object->DefaultText(info.Name);
        if (def && TypInfo::GetPropText(Object, info.Name) != *def)
            Out.push_back(path);
    }
}

TObject *OwnerOf(TObject *Element, const TPath &Path)
{
    for (std::size_t i = 0; Element && i + 1 < Path.size(); ++i)
        Element = TypInfo::GetObjectProp(Element, Path[i]);
    return Element;
}

struct ElementCase {
    std::string Name;
    std::function<TPersistent *(TChart &)> Make; // puts the element on the chart
    std::function<TPersistent *(TChart &)> Find; // the element of a chart read back
    // Values the element works out again itself: a grid series orders its x values anew
    // whenever its points are cleared, a calendar turns default cell colours into the
    // chart's palette colours when it is put on a chart.
    std::set<std::string> Recomputed;
};

void PrintTo(const ElementCase &c, std::ostream *os) { *os << c.Name; }

// A series or tool of a kind, named Name, on the chart; Find gives the one read back.
ElementCase OnChart(const TTeeClassRef &Kind, const std::string &Name,
                    std::function<TPersistent *(TChart &)> Find)
{
    return {Kind.Name(),
            [Kind, Name](TChart &c) -> TPersistent * {
                auto *e = dynamic_cast<TCustomChartElement *>(Kind.Create(&c));
                if (e) {
                    e->SetName(Name);
                    e->SetParentChart(&c);
                }
                return e;
            },
            std::move(Find),
            {}};
}

std::vector<ElementCase> Elements()
{
    TeeSeriesKinds::Register();
    std::vector<ElementCase> out;
    out.push_back({"Chart", [](TChart &c) -> TPersistent * { return &c; }, [](TChart &c) -> TPersistent * { return &c; }, {}});
    for (int i = 0; i < Chart::SeriesTypesList().Count(); ++i) {
        const TTeeClassRef kind = Chart::SeriesTypesList().GetSeriesType(i)->SeriesClass;
        if (!kind.Create || std::any_of(out.begin(), out.end(), [&](const ElementCase &o) { return o.Name == kind.Name(); }))
            continue;
        ElementCase e = OnChart(kind, "Series1", [](TChart &c) -> TPersistent * { return c.SeriesCount() ? c.SeriesAt(0) : nullptr; });
        TChart probe(nullptr);
        TPersistent *made = e.Make(probe);
        if (dynamic_cast<TCustom3DGridSeries *>(made))
            e.Recomputed = {"XValues.Order"};
        if (dynamic_cast<TCalendarSeries *>(made))
            e.Recomputed = {"Sunday.Color", "Today.Color"};
        out.push_back(std::move(e));
    }
    for (const TTeeClassRef &kind : Chart::ToolTypesList().Items())
        if (kind.Create)
            out.push_back(OnChart(kind, "Tool1", [](TChart &c) -> TPersistent * {
                return c.Tools().Count() ? c.Tools().ToolAt(0) : nullptr;
            }));
    return out;
}

class StoredDefaults : public testing::TestWithParam<ElementCase> {};

TEST_P(StoredDefaults, PropertiesSetBackToTheirPartsDefaultsAreReadBackSo)
{
    const ElementCase &e = GetParam();
    TChart chart(nullptr);
    TPersistent *element = e.Make(chart);
    std::vector<TPath> differing;
    std::set<TPersistent *> seen{&chart};
    Differing(element, {}, 0, seen, differing);
    std::erase_if(differing, [&](const TPath &path) { return e.Recomputed.count(Joined(path)) > 0; });
    for (const TPath &path : differing) {
        TObject *owner = OwnerOf(element, path);
        TypInfo::SetPropText(owner, path.back(), *dynamic_cast<TPersistent *>(owner)->DefaultText(path.back()));
    }
    // Read after every one is set, since a setter may change another property too.
    std::vector<std::string> set;
    for (const TPath &path : differing)
        set.push_back(TypInfo::GetPropText(OwnerOf(element, path), path.back()));

    TMemoryStream stream;
    TeeStore::WriteChartStream(&chart, stream, true, true);
    stream.SetPosition(0);
    TChart back(nullptr);
    TeeStore::ReadChartStream(&back, stream);
    for (std::size_t i = 0; i < differing.size(); ++i) {
        TObject *read = OwnerOf(e.Find(back), differing[i]);
        ASSERT_TRUE(read) << Joined(differing[i]);
        EXPECT_EQ(TypInfo::GetPropText(read, differing[i].back()), set[i]) << Joined(differing[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, StoredDefaults, testing::ValuesIn(Elements()),
                         [](const testing::TestParamInfo<ElementCase> &i) { return i.param.Name; });

} // namespace
