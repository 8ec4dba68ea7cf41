// An object a factory makes (as a stream reader makes every object it reads) records the
// same defaults as one whose constructors record them at every level: for every registered
// class, made with no owner, on a form and on a chart, the default and stored-ness of each
// published property, and the saved forms of the fresh object and of the object with each
// property changed in turn, are those of the object made recording at every level.
#include "chart/editor/TeeEdiGrad.h"
#include "chart/editor/TeeGalleryPanel.h"
#include "chart/editor/TeeStore.h"
#include "chart/engine/TeEngine.h"
#include "chart/engine/Chart.h"
#include "chart/series/tests/EveryClassRegistration.h"
#include "platform/Classes.h"
#include "platform/ClassesRegistry.h"
#include "platform/MadeAsByFactory.h"
#include "platform/TypInfo.h"
#include "platform/rtl/Streams.h"
#include "platform/widgets/CustomForms.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using TypInfo::TTypeKind;

namespace {

using everyclass::RegisterEveryClass;

using Bytes = std::vector<std::uint8_t>;

// What an object holds of its defaults, as the writers see it.
std::string DefaultsOf(TPersistent &Object)
{
    std::string out;
    for (const TypInfo::TPropInfo &info : TypInfo::GetPropList(&Object)) {
        const std::string *text = Object.DefaultText(info.Name);
        out += info.Name + (text ? "=" + *text : std::string(" none"));
        out += TypInfo::IsStoredProp(&Object, info.Name) ? " stored\n" : "\n";
    }
    return out;
}

// The object's saved forms, one after the other.
std::string SavedForms(TPersistent &Object)
{
    auto *component = dynamic_cast<TComponent *>(&Object);
    if (!component)
        return DefaultsOf(Object);
    TMemoryStream binary;
    Classes::WriteComponent(binary, component);
    const Bytes bytes = binary.TakeBytes();
    std::string out(bytes.begin(), bytes.end());
    out += "\n-- text\n" + Classes::ComponentToText(component);
    if (auto *chart = dynamic_cast<TCustomChart *>(component)) {
        TMemoryStream xml;
        TeeStore::WriteChartXML(chart, xml, true, true);
        const Bytes x = xml.TakeBytes();
        out += "\n-- xml\n" + std::string(x.begin(), x.end());
    }
    return out;
}

// Another value for the property, other than its present one; empty when none is tried.
std::string OtherText(TObject *Object, const TypInfo::TPropInfo &Info)
{
    const std::string now = TypInfo::GetPropText(Object, Info.Name);
    switch (Info.Kind) {
    case TTypeKind::tkBool:
        return now == "True" ? "False" : "True";
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
        return std::to_string(std::stoll(now) + 3);
    case TTypeKind::tkFloat:
        return TypInfo::FloatToText(TypInfo::GetFloatProp(Object, Info.Name) + 0.5L, false);
    case TTypeKind::tkEnumeration:
        for (const std::string &name : TypInfo::GetEnumNames(Object, Info.Name))
            if (name != now)
                return name;
        return std::string();
    case TTypeKind::tkString:
        return now + "Other";
    default:
        return std::string();
    }
}

// Sets the property on both objects; false (and both as they were) when the old one refuses
// it: a setter may keep what it refuses, which is then set back.
bool SetBoth(TPersistent &Old, TPersistent &New, const std::string &Name, const std::string &Text)
{
    const std::string before = TypInfo::GetPropText(&Old, Name);
    try {
        TypInfo::SetPropText(&Old, Name, Text);
    } catch (const std::exception &) {
        TypInfo::SetPropText(&Old, Name, before);
        return false;
    }
    TypInfo::SetPropText(&New, Name, Text);
    return true;
}

struct TOwnerKind {
    const char *Name;
    std::function<std::unique_ptr<TComponent>()> Make;
};

const std::vector<TOwnerKind> &OwnerKinds()
{
    static const std::vector<TOwnerKind> kinds = {
        {"no owner", [] { return std::unique_ptr<TComponent>(); }},
        {"a form", [] { return std::unique_ptr<TComponent>(std::make_unique<TForm>(nullptr)); }},
        {"a chart", [] { return std::unique_ptr<TComponent>(std::make_unique<TChart>(nullptr)); }},
    };
    return kinds;
}

// An object of the class, owned by Owner or by the returned pointer when Owner is none.
struct TMade {
    std::unique_ptr<TComponent> owner;
    std::unique_ptr<TPersistent> unowned;
    TPersistent *object = nullptr;
};

TMade Make(const std::string &Class, const TOwnerKind &Kind)
{
    TMade made;
    made.owner = Kind.Make();
    made.object = Classes::CreateObject(Class, made.owner.get());
    if (!made.owner)
        made.unowned.reset(made.object);
    if (auto *component = dynamic_cast<TComponent *>(made.object))
        component->SetName("Made");
    return made;
}

class EveryRegisteredClass : public testing::TestWithParam<std::string> {};

TEST_P(EveryRegisteredClass, RecordsWhatEveryLevelRecordingRecords)
{
    RegisterEveryClass();
    const std::string &name = GetParam();
    for (const TOwnerKind &kind : OwnerKinds()) {
        SCOPED_TRACE(kind.Name);
        TMade old;
        {
            const TPersistent::TEveryCallRecords everyCall;
            old = Make(name, kind);
        }
        // The first object a factory makes may learn how its class records; the second
        // is made as those after it are.
        TMade first = Make(name, kind);
        TMade made = Make(name, kind);
        ASSERT_EQ(DefaultsOf(*old.object), DefaultsOf(*first.object));
        ASSERT_EQ(DefaultsOf(*old.object), DefaultsOf(*made.object));
        ASSERT_EQ(SavedForms(*old.object), SavedForms(*made.object));
        for (const TypInfo::TPropInfo &info : TypInfo::GetPropList(old.object)) {
            if (!info.Writable || info.Name == "Name" || !old.object->DefaultText(info.Name))
                continue;
            const std::string before = TypInfo::GetPropText(old.object, info.Name);
            const std::string other = OtherText(old.object, info);
            if (other.empty() || !SetBoth(*old.object, *made.object, info.Name, other))
                continue;
            SCOPED_TRACE(info.Name + " = " + other);
            EXPECT_EQ(DefaultsOf(*old.object), DefaultsOf(*made.object));
            EXPECT_EQ(SavedForms(*old.object), SavedForms(*made.object));
            SetBoth(*old.object, *made.object, info.Name, before);
        }
    }
}

std::vector<std::string> EveryClassName()
{
    RegisterEveryClass();
    std::vector<std::string> names;
    for (const std::string &name : Classes::RegisteredClassNames())
        if (Classes::FindClass(name).Create)
            names.push_back(name);
    return names;
}

// Charts built directly, as the editors build theirs: the chart, the axes its constructors
// make and a custom axis the user adds, fresh and with each property of the chart, of its
// axes and of their pens changed in turn.
struct TDirectChart {
    const char *Name;
    std::function<std::unique_ptr<TCustomChart>()> Make;
};

void PrintTo(const TDirectChart &Chart, std::ostream *Out) { *Out << Chart.Name; }

std::unique_ptr<TCustomChart> ChartWithCustomAxis(std::unique_ptr<TCustomChart> Chart)
{
    Chart->SetName("Made");
    Chart->CustomAxes().Add();
    return Chart;
}

class DirectlyBuiltChart : public testing::TestWithParam<TDirectChart> {};

TEST_P(DirectlyBuiltChart, AxesRecordWhatEveryLevelRecordingRecords)
{
    RegisterEveryClass();
    std::unique_ptr<TCustomChart> old;
    {
        const TPersistent::TEveryCallRecords everyCall;
        old = ChartWithCustomAxis(GetParam().Make());
    }
    const std::unique_ptr<TCustomChart> first = ChartWithCustomAxis(GetParam().Make());
    const std::unique_ptr<TCustomChart> made = ChartWithCustomAxis(GetParam().Make());
    ASSERT_EQ(old->Axes().Count(), made->Axes().Count());
    // The chart, each axis and each part an axis publishes (its pens, font and title).
    std::vector<std::pair<TPersistent *, TPersistent *>> parts = {{old.get(), made.get()}};
    for (int i = 0; i < old->Axes().Count(); ++i) {
        TChartAxis *was = old->Axes().AxisAt(i);
        TChartAxis *is = made->Axes().AxisAt(i);
        parts.emplace_back(was, is);
        for (const TypInfo::TPropInfo &info : TypInfo::GetPropList(was))
            if (info.Kind == TTypeKind::tkClass)
                if (auto *part = dynamic_cast<TPersistent *>(TypInfo::GetObjectProp(was, info.Name)))
                    parts.emplace_back(part, dynamic_cast<TPersistent *>(TypInfo::GetObjectProp(is, info.Name)));
    }
    for (int i = 0; i < old->Axes().Count(); ++i)
        ASSERT_EQ(DefaultsOf(*old->Axes().AxisAt(i)), DefaultsOf(*first->Axes().AxisAt(i))) << "axis " << i;
    ASSERT_EQ(DefaultsOf(*old), DefaultsOf(*first));
    ASSERT_EQ(SavedForms(*old), SavedForms(*made));
    for (std::size_t p = 0; p < parts.size(); ++p) {
        TPersistent &was = *parts[p].first;
        TPersistent &is = *parts[p].second;
        ASSERT_EQ(DefaultsOf(was), DefaultsOf(is)) << "part " << p;
        for (const TypInfo::TPropInfo &info : TypInfo::GetPropList(&was)) {
            if (!info.Writable || info.Name == "Name" || !was.DefaultText(info.Name))
                continue;
            const std::string before = TypInfo::GetPropText(&was, info.Name);
            const std::string other = OtherText(&was, info);
            if (other.empty() || !SetBoth(was, is, info.Name, other))
                continue;
            SCOPED_TRACE("part " + std::to_string(p) + ": " + info.Name + " = " + other);
            EXPECT_EQ(DefaultsOf(was), DefaultsOf(is));
            EXPECT_EQ(SavedForms(*old), SavedForms(*made));
            SetBoth(was, is, info.Name, before);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Charts, DirectlyBuiltChart,
                         testing::Values(TDirectChart{"Chart", [] { return std::unique_ptr<TCustomChart>(Classes::Make<TChart>(nullptr)); }},
                                         TDirectChart{"GalleryChart", [] { return std::unique_ptr<TCustomChart>(Classes::Make<TGalleryChart>(nullptr)); }}),
                         [](const testing::TestParamInfo<TDirectChart> &i) { return std::string(i.param.Name); });

// The gradient editor's direction charts, built one after the other in three editors.
TEST(DirectionCharts, RecordWhatEveryLevelRecordingRecords)
{
    RegisterEveryClass();
    TTeeGradient gradient;
    std::unique_ptr<TTeeGradientEditor> old;
    {
        const TPersistent::TEveryCallRecords everyCall;
        old = TeeEdiGrad::CreateGradientEditor(nullptr, &gradient, false, false);
        ASSERT_EQ(old->Directions()->Charts.Count(), 10);
    }
    const auto first = TeeEdiGrad::CreateGradientEditor(nullptr, &gradient, false, false);
    const auto made = TeeEdiGrad::CreateGradientEditor(nullptr, &gradient, false, false);
    for (TTeeGradientEditor *e : {first.get(), made.get()}) {
        ASSERT_EQ(e->Directions()->Charts.Count(), 10);
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE("direction " + std::to_string(i));
            TGalleryChart &was = *old->Directions()->ChartAt(i);
            TGalleryChart &is = *e->Directions()->ChartAt(i);
            EXPECT_EQ(DefaultsOf(was), DefaultsOf(is));
            EXPECT_EQ(SavedForms(was), SavedForms(is));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, EveryRegisteredClass, testing::ValuesIn(EveryClassName()),
                         [](const testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
