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

#include <QtCore/qmetaobject.h>
#include <QtCore/qvariant.h>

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

// The enumeration of an enum or set property, also one declared in a namespace.
QMetaEnum EnumerationOf(const QMetaProperty &Prop)
{
    if (Prop.enumerator().isValid())
        return Prop.enumerator();
    const QMetaObject *scope = Prop.metaType().metaObject();
    std::string type = Prop.typeName();
    if (type.rfind("QFlags<", 0) == 0)
        type = type.substr(7, type.size() - 8);
    type = type.substr(type.rfind(':') == std::string::npos ? 0 : type.rfind(':') + 1);
    for (int i = 0; scope && i < scope->enumeratorCount(); ++i)
        if (type == scope->enumerator(i).name() || type == scope->enumerator(i).enumName())
            return scope->enumerator(i);
    return QMetaEnum();
}

// The text of a property made from the variant the meta-object reads into, as properties were
// read before reads went straight to the class.
std::string VariantText(const TObject *Object, const QMetaProperty &Prop, TTypeKind Kind)
{
    const QVariant v = Prop.readOnGadget(Object);
    const QMetaType type = v.metaType();
    std::int64_t bits = 0;
    if (type.flags() & QMetaType::IsEnumeration) {
        switch (type.sizeOf()) {
        case 1: bits = *static_cast<const std::int8_t *>(v.constData()); break;
        case 2: bits = *static_cast<const std::int16_t *>(v.constData()); break;
        case 8: bits = *static_cast<const std::int64_t *>(v.constData()); break;
        default: bits = *static_cast<const std::int32_t *>(v.constData()); break;
        }
    } else if (Kind != TTypeKind::tkClass && Kind != TTypeKind::tkMethod) {
        bits = v.toLongLong();
    }
    switch (Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
        return std::to_string(bits);
    case TTypeKind::tkBool:
        return v.toBool() ? "True" : "False";
    case TTypeKind::tkEnumeration: {
        const char *key = EnumerationOf(Prop).valueToKey(int(bits));
        return key ? key : std::to_string(bits);
    }
    case TTypeKind::tkSet: {
        const QMetaEnum e = EnumerationOf(Prop);
        std::string text;
        for (int i = 0; i < e.keyCount(); ++i)
            if (e.value(i) != 0 && (bits & e.value(i)) == e.value(i))
                text += (text.empty() ? "" : ",") + std::string(e.key(i));
        return "[" + text + "]";
    }
    case TTypeKind::tkFloat:
        if (type == QMetaType::fromType<long double>())
            return TypInfo::FloatToText(*static_cast<const long double *>(v.constData()), true);
        return TypInfo::FloatToText(v.toDouble(), false);
    case TTypeKind::tkString:
        if (type == QMetaType::fromType<std::string>())
            return *static_cast<const std::string *>(v.constData());
        return v.toString().toStdString();
    case TTypeKind::tkClass: {
        auto *object = static_cast<TObject *>(*static_cast<void *const *>(v.constData()));
        if (!object)
            return std::string();
        if (auto *component = dynamic_cast<TComponent *>(object))
            return component->Name();
        return "(" + object->ClassName() + ")";
    }
    case TTypeKind::tkMethod:
        // Events of other signatures are bound only by forms' descriptions, not here.
        return type == QMetaType::fromType<TNotifyEvent>() ? TypInfo::HandlerName(v.value<TNotifyEvent>()) : std::string();
    case TTypeKind::tkUnknown:
        break;
    }
    return v.toString().toStdString();
}

// Every published property's text, and each default the object would record now, are those
// of the variant reads; the same of the parts it publishes (pens, fonts, axes, ...).
void ExpectReadsAsVariants(TPersistent &Object, const std::string &What, int Depth = 0)
{
    const QMetaObject *meta = Object.ClassType();
    for (const TypInfo::TPropInfo &info : TypInfo::GetPropList(&Object)) {
        const QMetaProperty prop = meta->property(meta->indexOfProperty(info.Name.c_str()));
        EXPECT_EQ(TypInfo::GetPropText(&Object, info.Name), VariantText(&Object, prop, info.Kind))
            << What << ": " << info.Name;
        if (info.Kind == TTypeKind::tkClass && Depth < 3)
            if (auto *part = dynamic_cast<TPersistent *>(TypInfo::GetObjectProp(&Object, info.Name)))
                if (!dynamic_cast<TComponent *>(part))
                    ExpectReadsAsVariants(*part, What + "." + info.Name, Depth + 1);
    }
    for (const auto &[name, text] : TypInfo::GetDefaultTexts(&Object)) {
        const QMetaProperty prop = meta->property(meta->indexOfProperty(std::string(name).c_str()));
        EXPECT_EQ(text, VariantText(&Object, prop, TypInfo::PropType(&Object, name))) << What << ": default " << name;
    }
}

// The reads as the variant's: of the object as made, with each property changed in turn, and
// with a named handler on each of its plain events.
TEST_P(EveryRegisteredClass, ReadsEveryPropertyAsItsVariantReads)
{
    RegisterEveryClass();
    for (const TOwnerKind &kind : OwnerKinds()) {
        TMade made = Make(GetParam(), kind);
        TPersistent &object = *made.object;
        ExpectReadsAsVariants(object, std::string(kind.Name) + ", as made");
        for (const TypInfo::TPropInfo &info : TypInfo::GetPropList(&object)) {
            if (!info.Writable || info.Name == "Name")
                continue;
            if (info.Kind == TTypeKind::tkMethod) {
                if (!TypInfo::IsNotifyEventProp(&object, info.Name))
                    continue;
                const TNotifyEvent before = TypInfo::GetMethodProp(&object, info.Name);
                TypInfo::SetMethodProp(&object, info.Name, TypInfo::NamedHandler("HandlerOf" + info.Name, [](TObject *) {}));
                ExpectReadsAsVariants(object, std::string(kind.Name) + ", " + info.Name + " handled");
                TypInfo::SetMethodProp(&object, info.Name, before);
                continue;
            }
            const std::string before = TypInfo::GetPropText(&object, info.Name);
            const std::string other = OtherText(&object, info);
            if (other.empty())
                continue;
            try {
                TypInfo::SetPropText(&object, info.Name, other);
            } catch (const std::exception &) {
                // A setter may keep what it refuses.
                TypInfo::SetPropText(&object, info.Name, before);
                continue;
            }
            ExpectReadsAsVariants(object, std::string(kind.Name) + ", " + info.Name + " = " + other);
            TypInfo::SetPropText(&object, info.Name, before);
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
