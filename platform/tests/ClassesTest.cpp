/*
 * Checks the object model of the class library: properties published through Qt meta-objects and
 * reached by name, the default texts that decide which of them are stored, ownership with its
 * notices, collections, string lists and the class registry. Many tests compare with a second way
 * to the same answer, such as a scan of the owner's list, the demangled type name or a value read
 * through QVariant. The registry belongs to the process, so tests that register classes take them
 * out again. Defaults are tried on several objects of one class, because what one records must not
 * appear in another.
 */
#include "platform/Classes.h"
#include "platform/TypInfo.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/tests/TestClasses.h"

#include <gtest/gtest.h>

#include <QtCore/qmetaobject.h>
#include <QtCore/qvariant.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace {

// ---- published properties --------------------------------------------------------

TEST(PublishedProperties, ListHasInheritedPropertiesFirstInDeclarationOrder)
{
    TTestWidget w(nullptr);
    std::vector<std::string> names;
    for (const TypInfo::TPropInfo &p : TypInfo::GetPropList(&w))
        names.push_back(p.Name);
    // The order is part of the contract: a later test takes entry 2 of this class to be Caption.
    const std::vector<std::string> expected{"Name", "Tag", "Caption", "Ratio", "Precise", "Options",
                                            "Pen", "Buddy", "Big", "ReadOnlyCount", "Percent"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(w.ClassName(), "TTestWidget");
    EXPECT_TRUE(w.InheritsFrom("TComponent"));
    // Class names compare without regard to letter case, as property names do.
    EXPECT_TRUE(w.InheritsFrom("tpersistent"));
    EXPECT_FALSE(w.InheritsFrom("TTestPen"));
}

// A class withdraws inherited properties from its published list (whatever their case);
// they stay reachable by name.
TEST(PublishedProperties, WithdrawnPropertiesAreLeftOutOfTheList)
{
    TTestFixedWidget w(nullptr);
    std::vector<std::string> names;
    for (const TypInfo::TPropInfo &p : TypInfo::GetPropList(&w))
        names.push_back(p.Name);
    const std::vector<std::string> expected{"Name", "Tag", "Caption", "Precise", "Options",
                                            "Pen", "Buddy", "Big", "ReadOnlyCount"};
    EXPECT_EQ(names, expected);
    TypInfo::SetPropText(&w, "Ratio", "2.5");
    EXPECT_EQ(TypInfo::GetPropText(&w, "Ratio"), "2.5");
    TTestWidget plain(nullptr);
    // Ratio and Percent are the two withdrawn names, so the base class still lists 11 against 9
    // here. The withdrawal belongs to the derived class and must not reach its base.
    EXPECT_EQ(TypInfo::GetPropList(&plain).size(), expected.size() + 2);
}

TEST(PublishedProperties, KindsOfProperties)
{
    TTestWidget w(nullptr);
    TTestPen pen;
    using TypInfo::TTypeKind;
    // Ratio and Precise share one kind although Precise keeps more digits, while Big has a kind of
    // its own, apart from Tag. Code that chooses a reader by kind has to provide for both integer
    // kinds.
    const struct {
        const TObject *obj;
        const char *name;
        TTypeKind kind;
    } cases[] = {
        {&w, "Name", TTypeKind::tkString},     {&w, "Tag", TTypeKind::tkInteger},
        {&w, "Ratio", TTypeKind::tkFloat},     {&w, "Precise", TTypeKind::tkFloat},
        {&w, "Options", TTypeKind::tkSet},     {&w, "Pen", TTypeKind::tkClass},
        {&w, "Big", TTypeKind::tkInt64},       {&pen, "Style", TTypeKind::tkEnumeration},
        {&pen, "Kind", TTypeKind::tkEnumeration}, {&pen, "Visible", TTypeKind::tkBool},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TypInfo::PropType(c.obj, c.name), c.kind) << c.name;
}

TEST(PublishedProperties, ReadAndWriteByName)
{
    TTestWidget w(nullptr);
    TypInfo::SetStrProp(&w, "caption", "Hello");     // names compare without case
    EXPECT_EQ(w.Caption(), "Hello");
    EXPECT_EQ(TypInfo::GetStrProp(&w, "Caption"), "Hello");

    TypInfo::SetOrdProp(&w, "Tag", -17);
    EXPECT_EQ(w.Tag(), -17);
    EXPECT_EQ(TypInfo::GetOrdProp(&w, "Tag"), -17);

    // The value needs more than 32 bits: cut down to an int on the way in or out, 1LL << 40 would
    // come back as 0.
    TypInfo::SetOrdProp(&w, "Big", 1LL << 40);
    EXPECT_EQ(w.Big(), 1LL << 40);

    TypInfo::SetFloatProp(&w, "Ratio", 0.25L);
    EXPECT_EQ(w.Ratio(), 0.25);
    // A third has no exact binary form, so where long double is wider than double a detour through
    // double would change it. The 0.25 above is exact in both and could not show that.
    const long double third = 1.0L / 3.0L;
    TypInfo::SetFloatProp(&w, "Precise", third);
    EXPECT_EQ(w.Precise(), third); // no rounding through double
    EXPECT_EQ(TypInfo::GetFloatProp(&w, "Precise"), third);

    TTestPen pen;
    TypInfo::SetOrdProp(&pen, "Width", 4);
    EXPECT_EQ(pen.Width(), 4);
    // A bool is written through the ordinal route as well, with 0 for false.
    TypInfo::SetOrdProp(&pen, "Visible", 0);
    EXPECT_FALSE(pen.Visible());
}

TEST(PublishedProperties, EnumerationByIdentifier)
{
    TTestPen pen;
    EXPECT_EQ(TypInfo::GetEnumProp(&pen, "Style"), "psSolid");
    TypInfo::SetEnumProp(&pen, "Style", "psDot");
    EXPECT_EQ(pen.Style(), TTestPen::psDot);
    // The ordinal is the value of the enumerator, so psDot reads as 2, and writing 3 selects
    // psClear. Identifier and number are two views of one stored value.
    EXPECT_EQ(TypInfo::GetOrdProp(&pen, "Style"), 2);
    TypInfo::SetOrdProp(&pen, "Style", 3);
    EXPECT_EQ(TypInfo::GetEnumProp(&pen, "Style"), "psClear");

    // An enumeration declared in a namespace, not in the class.
    TypInfo::SetEnumProp(&pen, "Kind", "lkDotted");
    EXPECT_EQ(pen.Kind(), TestKinds::lkDotted);
    EXPECT_EQ(TypInfo::GetEnumProp(&pen, "Kind"), "lkDotted");

    // A bool also answers to the enumeration calls, with True and False as its identifiers. On
    // writing, their letter case does not matter.
    EXPECT_EQ(TypInfo::GetEnumProp(&pen, "Visible"), "True");
    TypInfo::SetEnumProp(&pen, "Visible", "false");
    EXPECT_FALSE(pen.Visible());

    // An unknown identifier is refused with an exception and changes nothing: Style keeps the
    // psClear it was given above.
    EXPECT_THROW(TypInfo::SetEnumProp(&pen, "Style", "psWavy"), EPropertyError);
    EXPECT_EQ(pen.Style(), TTestPen::psClear);
    EXPECT_EQ(TypInfo::GetEnumName(&TTestPen::staticMetaObject, "TPenStyle", 1), "psDash");
    EXPECT_EQ(TypInfo::GetEnumValue(&TTestPen::staticMetaObject, "TPenStyle", "PSDOT"), 2);
    // The lookup in a meta-object reports an unknown name by -1 instead of throwing, so its
    // callers have to test the result.
    EXPECT_EQ(TypInfo::GetEnumValue(&TTestPen::staticMetaObject, "TPenStyle", "nothing"), -1);
}

TEST(PublishedProperties, SetByIdentifiers)
{
    TTestWidget w(nullptr);
    // The bits are 1 for coTitle, 2 for coSeries and 4 for coAxis, so [coAxis,coTitle] is 4 + 1 =
    // 5. Order, blanks, letter case and even the brackets are free on the way in; the text read
    // back has one fixed form.
    const struct {
        const char *text;
        int bits;
        const char *back;
    } cases[] = {
        {"[]", 0, "[]"},
        {"[coTitle]", 1, "[coTitle]"},
        {"[coAxis,coTitle]", 5, "[coTitle,coAxis]"}, // written in declaration order
        {" [ coseries , coAxis ] ", 6, "[coSeries,coAxis]"},
        {"coTitle,coSeries,coAxis", 7, "[coTitle,coSeries,coAxis]"},
    };
    for (const auto &c : cases) {
        TypInfo::SetSetProp(&w, "Options", c.text);
        EXPECT_EQ(int(w.Options()), c.bits) << c.text;
        EXPECT_EQ(TypInfo::GetSetProp(&w, "Options"), c.back) << c.text;
    }
    EXPECT_EQ(TypInfo::GetSetProp(&w, "Options", false), "coTitle,coSeries,coAxis");
    EXPECT_THROW(TypInfo::SetSetProp(&w, "Options", "[coTitle,coNothing]"), EPropertyError);
    // The known name in the refused text was not applied by itself: the result would then be 1,
    // but the 7 of the last row is still there.
    EXPECT_EQ(int(w.Options()), 7);
}

TEST(PublishedProperties, TextFormRoundTrips)
{
    TTestWidget a(nullptr), b(nullptr);
    a.SetRatio(0.1);
    a.SetPrecise(2.0L / 3.0L);
    a.SetOptions(TTestWidget::coSeries);
    a.SetTag(42);
    // Each value travels as text alone, so the text of a long double has to carry enough digits to
    // give back exactly the same number.
    for (const char *name : {"Ratio", "Precise", "Options", "Tag", "Caption"})
        TypInfo::SetPropText(&b, name, TypInfo::GetPropText(&a, name));
    EXPECT_EQ(b.Ratio(), 0.1);
    EXPECT_EQ(b.Precise(), 2.0L / 3.0L);
    EXPECT_EQ(b.Options(), TTestWidget::TOptions(TTestWidget::coSeries));
    EXPECT_EQ(b.Tag(), 42);
    EXPECT_EQ(TypInfo::GetPropText(&a, "Ratio"), "0.1");
    EXPECT_EQ(TypInfo::GetPropText(&a, "Tag"), "42");
    // The whole text has to be a number. Digits followed by something else are refused, not read
    // as 12.
    EXPECT_THROW(TypInfo::SetPropText(&b, "Tag", "12x"), EPropertyError);
}

TEST(PublishedProperties, ErrorsOfAccess)
{
    TTestWidget w(nullptr);
    EXPECT_FALSE(TypInfo::IsPublishedProp(&w, "Colour"));
    EXPECT_TRUE(TypInfo::IsPublishedProp(&w, "CAPTION"));
    // The message repeats the name as the caller spelt it, and is compared in full.
    try {
        TypInfo::GetOrdProp(&w, "Colour");
        FAIL() << "no error";
    } catch (const EPropertyError &e) {
        EXPECT_STREQ(e.what(), "Property Colour does not exist");
    }
    EXPECT_THROW(TypInfo::GetOrdProp(&w, "Caption"), EPropertyError); // a text is no ordinal
    // A property without a setter can be read like others, but a write to it raises an error
    // instead of being ignored.
    EXPECT_THROW(TypInfo::SetOrdProp(&w, "ReadOnlyCount", 5), EPropertyError);
    EXPECT_EQ(TypInfo::GetOrdProp(&w, "ReadOnlyCount"), 3);
}

TEST(PublishedProperties, SubObjectsAndReferences)
{
    TComponent owner(nullptr);
    auto *a = new TTestWidget(&owner);
    auto *b = new TTestWidget(&owner);
    a->SetName("First");
    b->SetName("Second");

    TObject *pen = TypInfo::GetObjectProp(a, "Pen");
    EXPECT_EQ(pen, a->Pen());
    TTestPen other;
    other.SetWidth(9);
    TypInfo::SetObjectProp(a, "Pen", &other); // the setter copies
    EXPECT_EQ(a->Pen()->Width(), 9);
    EXPECT_NE(a->Pen(), &other);

    // Unlike Pen, Buddy is a reference: it holds the very object it is given. Its text form is
    // that component's Name, and it is empty when there is no object.
    TypInfo::SetObjectProp(a, "Buddy", b);
    EXPECT_EQ(a->Buddy(), b);
    EXPECT_EQ(TypInfo::GetPropText(a, "Buddy"), "Second");
    // The class of the object is checked before it is stored, because the setter behind the
    // property works with a TTestWidget pointer and a pen must never arrive there.
    EXPECT_THROW(TypInfo::SetObjectProp(a, "Buddy", &other), EPropertyError); // a pen is no widget
    TypInfo::SetObjectProp(a, "Buddy", nullptr);
    EXPECT_EQ(a->Buddy(), nullptr);
    EXPECT_EQ(TypInfo::GetPropText(a, "Buddy"), "");
}

namespace NamedInside {
struct TInnerThing : TObject {};
template <typename T> struct TBoxOf : TObject {};
} // namespace NamedInside

// Records the name its own destructor sees: the object is then of this base class only.
struct TNamedWhileDying : TObject {
    std::string *seen;
    explicit TNamedWhileDying(std::string *s) : seen(s) {}
    // The name goes into a string outside the object, because the object no longer exists when the
    // test looks at it.
    ~TNamedWhileDying() override { *seen = ClassName(); }
};
struct TDyingChild : TNamedWhileDying {
    using TNamedWhileDying::TNamedWhileDying;
};

// What the name used to be: the demangled dynamic type, without the namespaces outside
// any template arguments.
std::string DemangledClassName(const TObject &o)
{
    // __cxa_demangle allocates its result with malloc, so the text is copied and the buffer given
    // back with free. On failure the raw type name serves instead, and free accepts the null
    // pointer.
    int status = 0;
    char *d = abi::__cxa_demangle(typeid(o).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && d ? d : typeid(o).name();
    std::free(d);
    std::size_t cut = 0;
    int depth = 0;
    // Each :: outside angle brackets moves the cut behind it. In "(anonymous
    // namespace)::NamedInside::TBoxOf<int>" it ends up before TBoxOf. A < raises the depth, so the
    // namespaces of a template argument no longer move the cut and stay in the name.
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        depth += name[i] == '<' ? 1 : name[i] == '>' ? -1 : 0;
        if (depth == 0 && name[i] == ':' && name[i + 1] == ':')
            cut = i + 2;
    }
    return name.substr(cut);
}

// Classes of every kind, asked in turn and again, each keep their own name, as the
// demangled type gives it; a base's destructor sees its own class.
TEST(ClassNames, EachDynamicTypeKeepsItsOwnName)
{
    TTestWidget widget(nullptr);
    TTestFixedWidget fixed(nullptr);
    TTestPen pen;
    NamedInside::TInnerThing inner;
    NamedInside::TBoxOf<NamedInside::TInnerThing> box;
    NamedInside::TBoxOf<int> boxOfInt;
    TObject plain;
    const struct {
        const TObject *object;
        std::string expected;
    } cases[] = {
        {&widget, "TTestWidget"},
        {&fixed, "TTestFixedWidget"},
        {&pen, "TTestPen"},
        {&inner, "TInnerThing"},
        {&box, "TBoxOf<(anonymous namespace)::NamedInside::TInnerThing>"},
        {&boxOfInt, "TBoxOf<int>"},
        {&plain, "TObject"},
    };
    // The objects take turns, so a name remembered for one class and handed to another would show
    // up in the second round.
    for (int round = 0; round < 2; ++round)
        for (const auto &c : cases) {
            EXPECT_EQ(c.object->ClassName(), c.expected) << "round " << round;
            EXPECT_EQ(c.object->ClassName(), DemangledClassName(*c.object)) << c.expected;
        }
    EXPECT_TRUE(widget.InheritsFrom("TTestWidget"));
    EXPECT_FALSE(pen.InheritsFrom("TTestWidget"));

    std::string seen;
    {
        // The block ends the child's life before seen is read: its base destructor is what fills
        // the string.
        TDyingChild child(&seen);
        EXPECT_EQ(child.ClassName(), "TDyingChild");
    }
    EXPECT_EQ(seen, "TNamedWhileDying");
}

// A writer going through every property of many objects reads each through its class's
// entry: what it reads is what reading by the name reads, the entries list what the list
// of the class lists, and a withdrawn property stays reachable by name only.
TEST(PublishedProperties, EntriesOfAClassReadWhatTheirNamesRead)
{
    TTestWidget changed(nullptr), plain(nullptr);
    changed.SetCaption("Other");
    changed.SetRatio(0.25);
    changed.SetPrecise(1.0L / 3);
    changed.SetOptions(TTestWidget::TOptions(TTestWidget::coAxis));
    changed.SetBig(-5);
    changed.Pen()->SetWidth(7);
    changed.SetBuddy(&plain);
    TTestFixedWidget fixed(nullptr);
    fixed.SetCaption("Fixed");
    TTestPen pen, freshPen;
    pen.SetStyle(TTestPen::psDash);
    TTestWhitePen white;
    // The second object is the one whose values serve as defaults in the last IsStoredProp check.
    // The two widgets serve each other, the white pen is held against a pen of its base class, and
    // the fixed widget has no partner.
    const struct {
        const TObject *obj, *fresh;
    } cases[] = {{&changed, &plain}, {&plain, &changed}, {&fixed, nullptr}, {&pen, &freshPen}, {&white, &freshPen}};
    for (const auto &c : cases) {
        const std::vector<TypInfo::TPropInfo> list = TypInfo::GetPropList(c.obj);
        const std::vector<TypInfo::TPublishedProp> &entries = TypInfo::PublishedProps(c.obj->ClassType());
        // The two lists run in step, with entry i and name i meaning the same property. The sizes
        // have to agree before the loop indexes one list by the length of the other, hence the
        // ASSERT.
        ASSERT_EQ(entries.size(), list.size()) << c.obj->ClassName();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const TypInfo::TPublishedProp &e = entries[i];
            const std::string &name = list[i].Name;
            const std::string where = c.obj->ClassName() + "." + name;
            EXPECT_EQ(e.Info.Name, name) << where;
            EXPECT_EQ(e.Info.Kind, list[i].Kind) << where;
            EXPECT_EQ(e.Info.Writable, list[i].Writable) << where;
            EXPECT_EQ(e.Info.Index, list[i].Index) << where;
            EXPECT_EQ(TypInfo::GetPropText(c.obj, e), TypInfo::GetPropText(c.obj, name)) << where;
            EXPECT_EQ(TypInfo::IsStoredProp(c.obj, e, nullptr), TypInfo::IsStoredProp(c.obj, name)) << where;
            EXPECT_EQ(TypInfo::IsStoredProp(c.obj, e, c.fresh), TypInfo::IsStoredProp(c.obj, name, c.fresh)) << where;
            // The typed readers refuse a property of the wrong kind, as GetOrdProp does for a
            // text, so the kind chooses the pair of calls to compare.
            switch (e.Info.Kind) {
            case TypInfo::TTypeKind::tkInteger:
            case TypInfo::TTypeKind::tkInt64:
            case TypInfo::TTypeKind::tkBool:
                EXPECT_EQ(TypInfo::GetOrdProp(c.obj, e), TypInfo::GetOrdProp(c.obj, name)) << where;
                break;
            case TypInfo::TTypeKind::tkEnumeration:
                EXPECT_EQ(TypInfo::GetEnumProp(c.obj, e), TypInfo::GetEnumProp(c.obj, name)) << where;
                break;
            case TypInfo::TTypeKind::tkSet:
                EXPECT_EQ(TypInfo::GetSetProp(c.obj, e, false), TypInfo::GetSetProp(c.obj, name, false)) << where;
                break;
            case TypInfo::TTypeKind::tkFloat:
                EXPECT_EQ(TypInfo::GetFloatProp(c.obj, e), TypInfo::GetFloatProp(c.obj, name)) << where;
                break;
            case TypInfo::TTypeKind::tkString:
                EXPECT_EQ(TypInfo::GetStrProp(c.obj, e), TypInfo::GetStrProp(c.obj, name)) << where;
                break;
            case TypInfo::TTypeKind::tkClass:
                EXPECT_EQ(TypInfo::GetObjectProp(c.obj, e), TypInfo::GetObjectProp(c.obj, name)) << where;
                break;
            default:
                break;
            }
        }
    }
    EXPECT_EQ(TypInfo::GetPropText(&changed, TypInfo::PublishedProps(changed.ClassType())[2]), "Other");
    // No class gives an empty list and not an error.
    EXPECT_EQ(TypInfo::PublishedProps(nullptr).size(), 0u);
}

// Each kind and size of value reads back as it was set, as text, as an ordinal and as a
// stored or default value, whether it is read straight or through a conversion.
TEST(PublishedProperties, ValuesOfEverySizeReadBackAsSet)
{
    // fresh stays as made. Each row below must read differently from it, which proves that the
    // value set in v is no default and that the stored check has something to find.
    TTestValues fresh, v;
    v.tiny = TTestValues::TTiny::tiC;
    v.shortKind = TTestValues::TShort::shB;
    v.wide = TTestValues::TWide::wiC;
    v.label = "another label, also longer than a short text";
    v.single = 0.25f;
    // Above 2147483647, so it fits an unsigned 32-bit number but not a signed one. Read as signed
    // it would come out as -294967296.
    v.count = 4000000000u;
    v.small = -12;
    v.on = true;
    v.negative = -7;
    v.huge = -(qint64(1) << 40);
    // The rows have to stand in the order in which the class publishes its properties, since row i
    // is paired with entry i. Whoever adds a property to TTestValues has to add a row at the same
    // place.
    const struct {
        const char *name;
        std::string text;
        std::int64_t ordinal; // for the ordinal kinds
    } cases[] = {
        {"Tiny", "tiC", 2},
        {"Short", "shB", 1},
        {"Wide", "wiC", 2},
        {"Label", "another label, also longer than a short text", 0},
        {"Single", "0.25", 0},
        {"Count", "4000000000", 4000000000},
        {"Small", "-12", -12},
        {"On", "True", 1},
        {"Negative", "-7", -7},
        {"Huge", "-1099511627776", -(std::int64_t(1) << 40)},
    };
    const std::vector<TypInfo::TPublishedProp> &entries = TypInfo::PublishedProps(v.ClassType());
    ASSERT_EQ(entries.size(), std::size(cases));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto &c = cases[i];
        const TypInfo::TPublishedProp &e = entries[i];
        ASSERT_EQ(e.Info.Name, c.name);
        EXPECT_EQ(TypInfo::GetPropText(&v, c.name), c.text) << c.name;
        EXPECT_EQ(TypInfo::GetPropText(&v, e), c.text) << c.name;
        EXPECT_NE(TypInfo::GetPropText(&fresh, e), c.text) << c.name;
        EXPECT_TRUE(TypInfo::IsStoredProp(&v, e, nullptr)) << c.name;
        EXPECT_FALSE(TypInfo::IsStoredProp(&fresh, e, nullptr)) << c.name;
        switch (e.Info.Kind) {
        case TypInfo::TTypeKind::tkInteger:
        case TypInfo::TTypeKind::tkInt64:
        case TypInfo::TTypeKind::tkBool:
        case TypInfo::TTypeKind::tkEnumeration:
            EXPECT_EQ(TypInfo::GetOrdProp(&v, e), c.ordinal) << c.name;
            EXPECT_EQ(TypInfo::GetOrdProp(&v, c.name), c.ordinal) << c.name;
            break;
        case TypInfo::TTypeKind::tkString:
            EXPECT_EQ(TypInfo::GetStrProp(&v, e), c.text) << c.name;
            break;
        case TypInfo::TTypeKind::tkFloat:
            // A quarter is exact in float, double and long double alike, so the comparison needs
            // no tolerance.
            EXPECT_EQ(TypInfo::GetFloatProp(&v, e), 0.25L) << c.name;
            break;
        default:
            ADD_FAILURE() << c.name << " is of an unexpected kind";
        }
        // Set from its text, a new object reads the same.
        TTestValues copy;
        TypInfo::SetPropText(&copy, c.name, c.text);
        EXPECT_EQ(TypInfo::GetPropText(&copy, e), c.text) << c.name;
    }
    EXPECT_EQ(TypInfo::GetEnumProp(&v, "Tiny"), "tiC");
    EXPECT_EQ(TypInfo::GetEnumNames(&v, "Wide"), (std::vector<std::string>{"wiA", "wiB", "wiC"}));
}

// The typed writes by name store what the meta-object stores when handed the same value as a
// variant it converts to the property's type, for properties of every size and kind, values at
// and past each size's ends included.
TEST(PublishedProperties, TypedWritesStoreWhatTheMetaObjectStores)
{
    // The values lie at and just past the ends of the integer sizes: 127, 128 and -129 for one
    // byte, 40000 both ways for two, 2147483647 and -2147483648 for four, and 4000000000 and 1 <<
    // 40 beyond a signed four-byte number.
    const std::int64_t ordinals[] = {0,         1,          2,          -1,        127,
                                     128,       -129,       40000,      -40000,    2147483647,
                                     -2147483648LL, 4000000000LL, std::int64_t(1) << 40, -(std::int64_t(1) << 40)};
    const long double floats[] = {0.0L, -0.0L, 0.25L, -3.5L, 1e308L, 1e-300L, 123456789.125L};
    const std::string texts[] = {"", "x", "a label longer than a short text is kept", "Ünïcode µ"};
    TTestValues values;
    TTestPen pen;
    // The two samples provide the meta-objects to walk through. The writes go to new objects made
    // for each value.
    for (TObject *sample : {static_cast<TObject *>(&values), static_cast<TObject *>(&pen)}) {
        const QMetaObject *meta = sample->ClassType();
        for (const TypInfo::TPublishedProp &e : TypInfo::PublishedProps(meta)) {
            const QMetaProperty prop = meta->property(e.Info.Index);
            const std::string name = e.Info.Name;
            // One object written as the program writes it, the other through the meta-object.
            auto check = [&](const QVariant &given, const auto &write, const std::string &what) {
                // Both objects are new for each value, so a write that did nothing cannot hide
                // behind a value left by the one before it.
                std::unique_ptr<TObject> ours(meta == values.ClassType() ? static_cast<TObject *>(new TTestValues)
                                                                         : static_cast<TObject *>(new TTestPen));
                std::unique_ptr<TObject> theirs(meta == values.ClassType() ? static_cast<TObject *>(new TTestValues)
                                                                           : static_cast<TObject *>(new TTestPen));
                bool ourFailed = false;
                try {
                    write(ours.get());
                } catch (const EPropertyError &) {
                    ourFailed = true;
                }
                QVariant converted = given;
                // On Qt's side both a failed conversion and a failed write count as a refusal; on
                // ours an EPropertyError does. If either side refuses, the other must too, and
                // there is no stored value left to compare.
                const bool theirFailed = !converted.convert(prop.metaType()) || !prop.writeOnGadget(theirs.get(), converted);
                if (ourFailed || theirFailed) {
                    EXPECT_EQ(ourFailed, theirFailed) << meta->className() << "." << name << " given " << what;
                    return;
                }
                EXPECT_EQ(prop.readOnGadget(ours.get()), prop.readOnGadget(theirs.get()))
                    << meta->className() << "." << name << " given " << what;
                EXPECT_EQ(TypInfo::GetPropText(ours.get(), e), TypInfo::GetPropText(theirs.get(), e))
                    << meta->className() << "." << name << " given " << what;
            };
            switch (e.Info.Kind) {
            case TypInfo::TTypeKind::tkInteger:
            case TypInfo::TTypeKind::tkInt64:
            case TypInfo::TTypeKind::tkEnumeration:
            case TypInfo::TTypeKind::tkSet:
                for (std::int64_t n : ordinals)
                    check(QVariant(qlonglong(n)), [&](TObject *o) { TypInfo::SetOrdProp(o, name, n); }, std::to_string(n));
                break;
            case TypInfo::TTypeKind::tkBool:
                // For a bool property an ordinal other than 0 means true, so Qt is given the
                // outcome of that test and not the number.
                for (std::int64_t n : ordinals)
                    check(QVariant(n != 0), [&](TObject *o) { TypInfo::SetOrdProp(o, name, n); }, std::to_string(n));
                break;
            case TypInfo::TTypeKind::tkFloat:
                for (long double f : floats) {
                    // A long double goes in under its own meta type and keeps all its digits.
                    // Other float properties are offered a double, which Qt converts to their
                    // size.
                    const QVariant given = prop.metaType() == QMetaType::fromType<long double>()
                                               ? QVariant(prop.metaType(), &f)
                                               : QVariant(static_cast<double>(f));
                    check(given, [&](TObject *o) { TypInfo::SetFloatProp(o, name, f); }, TypInfo::FloatToText(f, true));
                }
                break;
            case TypInfo::TTypeKind::tkString:
                for (const std::string &t : texts)
                    check(QVariant(QMetaType::fromType<std::string>(), &t),
                          [&](TObject *o) { TypInfo::SetStrProp(o, name, t); }, t);
                break;
            default:
                ADD_FAILURE() << name << " is of an unexpected kind";
            }
        }
    }
}

// ---- stored properties -------------------------------------------------------------

TEST(StoredProperties, OnlyChangedValuesAreStored)
{
    TTestPen pen;
    for (const char *name : {"Width", "Style", "Visible", "Kind"})
        EXPECT_FALSE(TypInfo::IsStoredProp(&pen, name)) << name;
    // Whether a property is stored is worked out by comparison when asked, and is not a mark left
    // by the setter. A width of 3 against the default 1 is stored, and setting 1 again takes that
    // back.
    pen.SetWidth(3);
    pen.SetStyle(TTestPen::psDash);
    EXPECT_TRUE(TypInfo::IsStoredProp(&pen, "Width"));
    EXPECT_TRUE(TypInfo::IsStoredProp(&pen, "Style"));
    EXPECT_FALSE(TypInfo::IsStoredProp(&pen, "Visible"));
    pen.SetWidth(1); // back to the default
    EXPECT_FALSE(TypInfo::IsStoredProp(&pen, "Width"));
}

TEST(StoredProperties, DefaultsArePerInstance)
{
    TTestPen hidden, shown;
    // An owner that wants this pen hidden by default records that as its default.
    hidden.SetVisible(false);
    // RecordDefault takes the value the pen has at this moment, so the pen has to be hidden before
    // the call.
    hidden.RecordDefault("Visible");
    EXPECT_FALSE(TypInfo::IsStoredProp(&hidden, "Visible"));
    hidden.SetVisible(true);
    EXPECT_TRUE(TypInfo::IsStoredProp(&hidden, "Visible"));
    EXPECT_FALSE(TypInfo::IsStoredProp(&shown, "Visible"));

    // This changes the default and leaves the property alone. The width is still 1, which now
    // differs from 3 and counts as stored until the width becomes 3 as well.
    hidden.SetDefaultText("Width", "3");
    EXPECT_TRUE(TypInfo::IsStoredProp(&hidden, "Width"));
    hidden.SetWidth(3);
    EXPECT_FALSE(TypInfo::IsStoredProp(&hidden, "Width"));
    hidden.ClearDefault("Width");
    EXPECT_TRUE(TypInfo::IsStoredProp(&hidden, "Width")); // no default: always stored
}

// Objects that set the same defaults over the same recorded ones, as constructors do, each
// keep them as their own: a later setting or removal on one reaches no other, and an
// object that set fewer has only those.
TEST(StoredProperties, DefaultsSetAlikeStayTheirOwn)
{
    TTestPen a, b, c;
    for (TTestPen *p : {&a, &b, &c}) {
        p->SetDefaultText("Width", "3");
        p->SetDefaultText("Extra", "x");
    }
    for (TTestPen *p : {&a, &b, &c}) {
        ASSERT_NE(p->DefaultText("Width"), nullptr);
        EXPECT_EQ(*p->DefaultText("Width"), "3");
        ASSERT_NE(p->DefaultText("Extra"), nullptr);
        EXPECT_EQ(*p->DefaultText("Extra"), "x");
    }
    // Three later steps of different kinds: another value, a removal, and the same value once
    // more. If objects with equal defaults share one list, each step has to work on a copy, or it
    // would show in the other two.
    a.SetDefaultText("Width", "4");
    b.ClearDefault("Extra");
    c.SetDefaultText("Width", "3");
    TTestPen d;
    // d repeats just the first of the two settings the others began with, so it must not end up
    // with their Extra.
    d.SetDefaultText("Width", "3");
    EXPECT_EQ(*a.DefaultText("Width"), "4");
    EXPECT_EQ(*b.DefaultText("Width"), "3");
    EXPECT_EQ(*c.DefaultText("Width"), "3");
    EXPECT_EQ(*d.DefaultText("Width"), "3");
    EXPECT_EQ(*a.DefaultText("Extra"), "x");
    EXPECT_EQ(b.DefaultText("Extra"), nullptr);
    EXPECT_EQ(*c.DefaultText("Extra"), "x");
    EXPECT_EQ(d.DefaultText("Extra"), nullptr);
    a.SetWidth(3);
    b.SetWidth(3);
    // Both pens have a width of 3. For a, whose default has become 4, that is a change; for b,
    // whose default is still 3, it is not.
    EXPECT_TRUE(TypInfo::IsStoredProp(&a, "Width"));
    EXPECT_FALSE(TypInfo::IsStoredProp(&b, "Width"));
}

// Objects made alike record the same defaults: what one of them changes of its own
// defaults, or records again, is its own, whichever was made first.
TEST(StoredProperties, DefaultsOfObjectsMadeAlikeStayTheirOwn)
{
    TTestPen a, b;
    ASSERT_NE(a.DefaultText("Width"), nullptr);
    EXPECT_EQ(*a.DefaultText("Width"), "1");
    a.SetDefaultText("Width", "3");
    EXPECT_EQ(*a.DefaultText("Width"), "3");
    EXPECT_EQ(*b.DefaultText("Width"), "1");
    b.ClearDefault("Visible");
    EXPECT_EQ(b.DefaultText("Visible"), nullptr);
    ASSERT_NE(a.DefaultText("Visible"), nullptr);
    EXPECT_EQ(*a.DefaultText("Visible"), "True");
    TTestPen c;
    EXPECT_EQ(*c.DefaultText("Width"), "1");
    ASSERT_NE(c.DefaultText("Visible"), nullptr);
    c.SetWidth(5);
    // Takes c's present width of 5 as its default. d is made afterwards and must still begin with
    // 1, so what c records may not become the default of the class.
    c.RecordDefaults();
    TTestPen d;
    EXPECT_EQ(*c.DefaultText("Width"), "5");
    EXPECT_EQ(*d.DefaultText("Width"), "1");
    EXPECT_EQ(*a.DefaultText("Width"), "3");
    EXPECT_EQ(*b.DefaultText("Width"), "1");
    EXPECT_FALSE(TypInfo::IsStoredProp(&c, "Width"));
    EXPECT_FALSE(TypInfo::IsStoredProp(&d, "Width"));
    // Two different reasons to be stored: the width of a is still 1 while its default is 3, and b
    // no longer has a default for Visible to compare with.
    EXPECT_TRUE(TypInfo::IsStoredProp(&a, "Width"));
    EXPECT_TRUE(TypInfo::IsStoredProp(&b, "Visible"));
}

TEST(StoredProperties, ClassRuleAndReadOnly)
{
    TTestWhitePen white;
    // A rule of the class outranks the comparison with the default: Visible of a new white pen is
    // stored although nothing has changed it, while Width follows the usual rule.
    EXPECT_TRUE(TypInfo::IsStoredProp(&white, "Visible"));
    EXPECT_FALSE(TypInfo::IsStoredProp(&white, "Width"));
    TTestWidget w(nullptr);
    // A read-only value could not be set again when the object is loaded, so it is not stored.
    EXPECT_FALSE(TypInfo::IsStoredProp(&w, "ReadOnlyCount"));
    EXPECT_FALSE(TypInfo::IsStoredProp(&w, "Caption"));
    w.SetCaption("Other");
    EXPECT_TRUE(TypInfo::IsStoredProp(&w, "Caption"));
    EXPECT_FALSE(TypInfo::IsStoredProp(&w, "Precise"));
    // Declared never stored: not even when changed.
    w.SetPercent(25);
    // Setting Percent has changed Ratio as well. The value therefore goes into the text once,
    // under Ratio, and nothing is lost by leaving Percent out.
    EXPECT_TRUE(TypInfo::IsStoredProp(&w, "Ratio"));
    EXPECT_FALSE(TypInfo::IsStoredProp(&w, "Percent"));
    const std::string text = Classes::ComponentToText(&w);
    EXPECT_NE(text.find("Ratio = "), std::string::npos) << text;
    EXPECT_EQ(text.find("Percent"), std::string::npos) << text;
    // A pen the widget keeps for itself is written through its own properties, and
    // not at all while they are its defaults.
    EXPECT_EQ(text.find("Pen."), std::string::npos) << text;
    w.Pen()->SetWidth(4);
    EXPECT_NE(Classes::ComponentToText(&w).find("Pen.Width = 4"), std::string::npos);
}

// ---- components ----------------------------------------------------------------------

TEST(Components, OwnerFreesWhatItOwnsAndSiblingsHear)
{
    auto owner = std::make_unique<TTestWidget>(nullptr);
    auto *a = new TTestWidget(owner.get());
    a->SetName("A");
    auto *b = new TTestWidget(owner.get());
    b->SetName("B");
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->FindComponent("b"), b);
    EXPECT_EQ(b->ComponentIndex(), 1);
    EXPECT_EQ(a->Owner(), owner.get());

    // Emptied so that what A hears next comes from the deletion alone. The owner's list is not
    // emptied, which is why its last entry is the one checked below.
    a->heard.clear();
    // An owned component may be deleted directly: it takes itself out of its owner. The notice
    // still carries the name B, so it is sent while the name can be read.
    delete b;
    EXPECT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(owner->FindComponent("B"), nullptr);
    ASSERT_EQ(a->heard.size(), 1u);
    EXPECT_EQ(a->heard[0], "remove:B");
    EXPECT_EQ(owner->heard.back(), "remove:B");
}

TEST(Components, FreeNotificationClearsReferenceAcrossOwners)
{
    auto left = std::make_unique<TComponent>(nullptr);
    auto right = std::make_unique<TComponent>(nullptr);
    auto *user = new TTestWidget(left.get());
    auto *used = new TTestWidget(right.get());
    used->SetName("Used");
    // The two have different owners, so no notice among siblings would reach user. Setting the
    // reference has to ask for one, which the state of used shows on the next line.
    user->SetBuddy(used);
    EXPECT_TRUE(used->ComponentState().Contains(Classes::csFreeNotification));

    right.reset(); // frees Used with its owner
    EXPECT_EQ(user->Buddy(), nullptr);
    EXPECT_EQ(user->heard.back(), "remove:Used");
    // The request must not outlive the component it was about, or user would go on holding a
    // pointer to freed memory.
    EXPECT_FALSE(user->ComponentState().Contains(Classes::csFreeNotification));
}

TEST(Components, RemovedFreeNotificationIsNotCalled)
{
    TTestWidget user(nullptr);
    auto *used = new TTestWidget(nullptr);
    used->SetName("Gone");
    used->FreeNotification(&user);
    // used has no owner, so this request was the one way by which user could have heard of its
    // end.
    used->RemoveFreeNotification(&user);
    delete used;
    EXPECT_TRUE(user.heard.empty());
}

TEST(Components, NamesAreValidatedAndUniqueWithinOwner)
{
    TComponent owner(nullptr);
    auto *a = new TComponent(&owner);
    auto *b = new TComponent(&owner);
    a->SetName("btnCompute");
    try {
        // Names are compared without letter case among the components of one owner. The message
        // quotes the refused spelling, and b keeps the empty name it had.
        b->SetName("BTNCOMPUTE");
        FAIL() << "no error";
    } catch (const EComponentError &e) {
        EXPECT_STREQ(e.what(), "A component named BTNCOMPUTE already exists");
    }
    EXPECT_EQ(b->Name(), "");
    // A name may not begin with a digit or contain a blank, while an underscore is accepted even
    // in front.
    EXPECT_THROW(b->SetName("1st"), EComponentError);
    EXPECT_THROW(b->SetName("a b"), EComponentError);
    b->SetName("_x1");
    EXPECT_EQ(b->Name(), "_x1");
    a->SetName("BtnCompute"); // renaming itself in another case is fine
    EXPECT_EQ(a->Name(), "BtnCompute");
    // The empty name is exempt from both rules: a and b were unnamed side by side before either
    // got a name.
    b->SetName("");
    EXPECT_EQ(b->Name(), "");
}

// An insertion is told to the new owner alone; a removal to the owner and to every other
// component it owns, also when one of them frees others while it is told.
TEST(Components, InsertionIsTheOwnersRemovalIsEveryones)
{
    TTestWidget owner(nullptr);
    auto *a = new TTestWidget(&owner);
    a->SetName("A");
    auto *b = new TTestWidget(&owner);
    b->SetName("B");
    EXPECT_EQ(owner.heard, (std::vector<std::string>{"insert:", "insert:"})) << "inserted before being named";
    EXPECT_EQ(a->heard, std::vector<std::string>{}) << "A heard of B's insertion";

    auto *c = new TTestWidget(&owner);
    c->SetName("C");
    auto *d = new TTestWidget(&owner);
    d->SetName("D");
    auto *e = new TTestWidget(&owner);
    e->SetName("E");
    for (TTestWidget *w : {&owner, a, b, c, d, e})
        w->heard.clear();
    // D, told of E's end, frees B and C: A still hears of it, and the freed ones are not told.
    bool freed = false;
    // The flag keeps the two deletions to a single time: a second delete of B or C would free
    // memory that is already gone, were D ever told of E's end again.
    d->OnHeard = [&](const std::string &what) {
        if (what == "remove:E" && !freed) {
            freed = true;
            delete b;
            delete c;
        }
    };
    delete e;
    EXPECT_EQ(owner.ComponentCount(), 2);
    // D is told of E's end before A and the owner are. The notices for B and C, sent from inside
    // D's handler, therefore arrive ahead of the one for E.
    EXPECT_EQ(owner.heard, (std::vector<std::string>{"remove:B", "remove:C", "remove:E"}));
    EXPECT_EQ(a->heard, (std::vector<std::string>{"remove:B", "remove:C", "remove:E"}));
}

// Among many owned components (enough that names are looked up through an index) a name is
// found whatever its letter case, also after renames and removals, as looking through the
// list finds it; and no two of them take one name.
TEST(Components, NamesAmongManyAreFoundAsTheListHasThem)
{
    TComponent owner(nullptr);
    std::vector<TComponent *> made;
    for (int i = 0; i < 200; ++i) {
        made.push_back(new TComponent(&owner));
        // Numbers 3, 10, 17 and so on get no name. Several components may be unnamed at once, and
        // none of them may be found by asking for the empty name.
        if (i % 7 != 3) // some stay unnamed
            made.back()->SetName("Part" + std::to_string(i));
    }
    // The plain search that serves as the reference: it walks the list and compares without letter
    // case, using no index, so it shows what FindComponent has to return.
    const auto scan = [&](const std::string &name) -> TComponent * {
        for (int i = 0; i < owner.ComponentCount(); ++i)
            if (!name.empty() && Classes::SameText(owner.Components(i)->Name(), name))
                return owner.Components(i);
        return nullptr;
    };
    const auto expectAsScanned = [&](const char *when) {
        // Runs past the 200 components made, so names that nobody has ever had are asked for as
        // well.
        for (int i = 0; i < 210; ++i)
            for (std::string name : {"Part" + std::to_string(i), "PART" + std::to_string(i), "Renamed" + std::to_string(i)})
                ASSERT_EQ(owner.FindComponent(name), scan(name)) << name << " " << when;
        EXPECT_EQ(owner.FindComponent(""), nullptr) << when;
    };
    expectAsScanned("when made");
    // Number 10 had no name so far (10 % 7 is 3), so this is its first one. Number 11 gives up its
    // name and number 3 takes it over. Of the two deleted, 20 had a name and 199 had none.
    made[10]->SetName("Renamed10");
    made[11]->SetName("");
    made[3]->SetName("Part11"); // the name Part11 left
    delete made[20];
    delete made[199];
    expectAsScanned("after renames and removals");
    EXPECT_EQ(owner.FindComponent("part11"), made[3]);
    // Part40 is taken by another component. The refused rename has to leave the old name in force,
    // both on the component and in lookups.
    EXPECT_THROW(made[30]->SetName("pArT40"), EComponentError);
    EXPECT_EQ(made[30]->Name(), "Part30");
    auto *late = new TComponent(nullptr);
    late->SetName("renamed10");
    // The name has to be checked before the component changes hands. late is still without an
    // owner after the refusal, so the test deletes it itself.
    EXPECT_THROW(owner.InsertComponent(late), EComponentError);
    EXPECT_EQ(late->Owner(), nullptr);
    delete late;
    // Moved to another owner, a component is found there and no longer here.
    TComponent other(nullptr);
    // Insertion takes the component away from its former owner, so the name has to leave one
    // lookup and enter the other.
    other.InsertComponent(made[40]);
    EXPECT_EQ(owner.FindComponent("Part40"), nullptr);
    EXPECT_EQ(other.FindComponent("part40"), made[40]);
    expectAsScanned("after a move");
}

// An owner being destroyed frees what it owns without telling each of them of every other
// one's end; one that asked to be told of another's end still is, whichever goes first.
TEST(Components, OwnerFreedTellsThoseThatAskedOfEachOthersEnd)
{
    for (const bool holderFirst : {false, true}) {
        // Declared before the owner, because the handler set below still writes to it while the
        // owned components are being destroyed.
        std::vector<std::string> heard;
        auto owner = std::make_unique<TComponent>(nullptr);
        std::vector<TTestWidget *> made;
        for (int i = 0; i < 50; ++i) {
            made.push_back(new TTestWidget(owner.get()));
            made.back()->SetName("W" + std::to_string(i));
        }
        // Freed from the last: the holder goes after what it holds, or before it.
        TTestWidget *holder = holderFirst ? made[40] : made[5];
        TTestWidget *held = holderFirst ? made[5] : made[40];
        holder->SetBuddy(held);
        holder->OnHeard = [&](const std::string &what) { heard.push_back(what); };
        // Components go from number 49 down to 0. A holder at 5 is still alive when 40 goes and
        // hears of it; a holder at 40 has gone long before 5 does, and nothing may be sent to it.
        owner.reset();
        if (holderFirst) {
            EXPECT_EQ(heard, std::vector<std::string>{}) << "the holder went first";
        } else {
            // Exactly one notice: the holder is both a sibling and one that asked, and must not be
            // told twice.
            EXPECT_EQ(std::count(heard.begin(), heard.end(), "remove:W40"), 1) << "holder went last";
        }
    }
}

// Components freed together while their owner stays: the owner tells each one's end to its
// other components, every time, in order, also to one that comes meanwhile and not to one freed
// meanwhile; the components of the set hear of one another's end only where they asked to,
// whichever of the two goes first, and of any other's end as before; one moved to another owner
// leaves the set, and once the set ends the owner tells its survivors again.
TEST(Components, FreedTogetherTellOnlyTheOthersAndThoseThatAsked)
{
    TTestWidget owner(nullptr);
    std::vector<TTestWidget *> set, others;
    for (int i = 0; i < 30; ++i) {
        set.push_back(new TTestWidget(&owner));
        set.back()->SetName("S" + std::to_string(i));
        // This holds for 4, 11, 18 and 25, so the others are O0 to O3, standing behind S4, S11,
        // S18 and S25. Their places decide who is told first.
        if (i % 7 == 4) { // others stand between them
            others.push_back(new TTestWidget(&owner));
            others.back()->SetName("O" + std::to_string(others.size() - 1));
        }
    }
    // S25 and S20 are freed below, S3 and S4 are not. One survivor is thus the held side of a link
    // and the other the holding side, and both have to hear of their partner's end.
    set[25]->SetBuddy(set[3]); // the holder goes first
    set[4]->SetBuddy(set[20]); // the holder goes after what it holds
    for (TTestWidget *w : others)
        w->heard.clear();
    for (TTestWidget *w : set)
        w->heard.clear();
    TTestWidget *late = nullptr;
    TComponent elsewhere(nullptr);
    auto *witness = new TTestWidget(&elsewhere);
    std::vector<std::string> freed;
    {
        // The object declares which components are about to go and deletes none of them; the test
        // does that itself. The declaration holds until the end of this block.
        TFreedTogether together(std::vector<TComponent *>(set.begin(), set.end()));
        // O1, told of the first end after O2, frees O2, and a component comes that hears the
        // later ones.
        others[1]->OnHeard = [&](const std::string &what) {
            if (what == "remove:S29" && !late) {
                // The pointer is set to null after the deletion, and late doubles as the mark that
                // this step is done, so it happens once.
                delete others[2];
                others[2] = nullptr;
                late = new TTestWidget(&owner);
                late->SetName("Late");
            }
        };
        // Frees S29 down to S10 and leaves S0 to S9 alive, so that what they heard can be examined
        // afterwards.
        for (int i = 29; i >= 10; --i) {
            if (i == 15) // moved away, it is no longer freed with the others here
                elsewhere.InsertComponent(set[i]);
            freed.push_back("remove:S" + std::to_string(i));
            delete set[i];
        }
    }
    // O3 and O1 heard of S29 before O2 went, O0 after.
    std::vector<std::string> toldFirst = freed, toldLast = freed;
    // O3 and O1 are expected to hear S29, O2, S28 and so on; O0 hears O2, S29, S28 and so on.
    toldFirst.insert(toldFirst.begin() + 1, "remove:O2");
    toldLast.insert(toldLast.begin(), "remove:O2");
    EXPECT_EQ(others[3]->heard, toldFirst);
    EXPECT_EQ(others[1]->heard, toldFirst);
    EXPECT_EQ(others[0]->heard, toldLast);
    ASSERT_NE(late, nullptr);
    // The late component came while the end of S29 was being announced, so its list starts with
    // S28.
    EXPECT_EQ(late->heard, std::vector<std::string>(freed.begin() + 1, freed.end()));
    // S15 was told by the owner as it left for another, and as it went there.
    EXPECT_EQ(witness->heard, std::vector<std::string>{"remove:S15"});
    for (int i = 0; i < 10; ++i) {
        // O2 was not in the set, so its end reaches all the survivors. Of the twenty that left the
        // owner, a survivor hears at most one: the partner it was linked to by Buddy.
        std::vector<std::string> heard{"remove:O2"};
        if (i == 3 || i == 4)
            heard.push_back(i == 3 ? "remove:S25" : "remove:S20");
        EXPECT_EQ(set[i]->heard, heard) << "S" << i;
        EXPECT_EQ(set[i]->Buddy(), nullptr) << "S" << i;
    }
    // The set over, the survivors hear of an end again.
    delete set[9];
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(set[i]->heard.back(), "remove:S9") << "S" << i;
    EXPECT_EQ(late->heard.back(), "remove:S9");
    // S0 to S8, the three others that are left, and the late one. The witness is the one component
    // left elsewhere.
    EXPECT_EQ(owner.ComponentCount(), 9 + 3 + 1);
    EXPECT_EQ(elsewhere.ComponentCount(), 1);
}

TEST(Components, InsertingMovesBetweenOwners)
{
    TTestWidget first(nullptr), second(nullptr);
    auto *c = new TComponent(&first);
    c->SetName("Moving");
    second.InsertComponent(c);
    EXPECT_EQ(first.ComponentCount(), 0);
    EXPECT_EQ(second.ComponentCount(), 1);
    EXPECT_EQ(c->Owner(), &second);
    // The old owner is told of a removal and the new one of an insertion. This time both carry the
    // name, because the component had one before it moved.
    EXPECT_EQ(first.heard.back(), "remove:Moving");
    EXPECT_EQ(second.heard.back(), "insert:Moving");
}

TEST(Components, LoadingStateAndLoaded)
{
    TTestWidget owner(nullptr);
    auto *child = new TTestWidget(&owner);
    EXPECT_FALSE(owner.ComponentState().Contains(Classes::csDesigning));
    // Only the owner is told to begin, yet its child is marked as being read too. EndLoading takes
    // the mark from both, and each then counts one call in loadedCalls.
    owner.BeginLoading();
    EXPECT_TRUE(owner.IsLoading());
    EXPECT_TRUE(child->ComponentState().Contains(Classes::csReading));
    owner.EndLoading();
    EXPECT_FALSE(owner.IsLoading());
    EXPECT_FALSE(child->IsLoading());
    EXPECT_FALSE(child->ComponentState().Contains(Classes::csReading));
    EXPECT_EQ(owner.loadedCalls, 1);
    EXPECT_EQ(child->loadedCalls, 1);
}

TEST(Components, DestroyingMarksOwnedComponents)
{
    struct Probe : TComponent {
        using TComponent::TComponent;
        bool *sawDestroying = nullptr;
        // The body of this destructor runs before that of TComponent, so a true value here means
        // that the owner set the mark before it began to free the probe. The pointer has to be
        // filled in before the owner goes, since it is followed without a test.
        ~Probe() override { *sawDestroying = IsDestroying(); }
    };
    bool saw = false;
    {
        TComponent owner(nullptr);
        auto *p = new Probe(&owner);
        p->sawDestroying = &saw;
    }
    EXPECT_TRUE(saw);
}

// ---- assign ------------------------------------------------------------------------

TEST(Assign, CopiesBetweenPersistentsOfOneKind)
{
    TTestPen a, b;
    a.SetWidth(5);
    a.SetStyle(TTestPen::psDot);
    a.SetVisible(false);
    int signalled = 0;
    // Width, style and visibility all change in the one Assign, yet a single signal is expected.
    // The sender is the destination b, not the source.
    b.OnChange = [&](TObject *sender) {
        EXPECT_EQ(sender, &b);
        ++signalled;
    };
    b.Assign(&a);
    EXPECT_EQ(b.Width(), 5);
    EXPECT_EQ(b.Style(), TTestPen::psDot);
    EXPECT_FALSE(b.Visible());
    EXPECT_EQ(signalled, 1);
}

TEST(Assign, UnrelatedClassesFailWithBothNames)
{
    TTestPen pen;
    TStringList list;
    try {
        // The text names the source first and the destination second; a null source is called nil
        // and raises the same kind of error.
        pen.Assign(&list);
        FAIL() << "no error";
    } catch (const SysUtils::EConvertError &e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TStringList to a TTestPen");
    }
    try {
        pen.Assign(nullptr);
        FAIL() << "no error";
    } catch (const SysUtils::EConvertError &e) {
        EXPECT_STREQ(e.what(), "Cannot assign a nil to a TTestPen");
    }
}

TEST(Assign, SourceThatKnowsTheDestinationCopiesItself)
{
    // A list knows nothing of pens, but a pen-describing list could copy itself into one:
    // Assign asks the source (AssignTo) when the destination does not know the source.
    struct PenSpec : TStringList {
        // Called on the source with the destination as its argument. "Width=7" gives "7" for the
        // name Width, which becomes the pen's width; destinations other than a pen are left to the
        // base class.
        void AssignTo(TPersistent *Dest) override
        {
            if (auto *pen = dynamic_cast<TTestPen *>(Dest)) {
                pen->SetWidth(std::stoi(Values("Width")));
                return;
            }
            TStringList::AssignTo(Dest);
        }
    } settings;
    settings.Add("Width=7");
    TTestPen pen;
    pen.Assign(&settings);
    EXPECT_EQ(pen.Width(), 7);
}

// ---- collections -------------------------------------------------------------------

class TTestItem : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    int value = 0;
    void Assign(TPersistent *Source) override
    {
        if (auto *s = dynamic_cast<TTestItem *>(Source)) {
            value = s->value;
            // The false marks a change of this item alone, so the collection passes the item
            // itself to OnUpdate and not a null pointer.
            Changed(false);
            return;
        }
        TCollectionItem::Assign(Source);
    }
    void SetValue(int v)
    {
        value = v;
        Changed(false);
    }
};

TEST(Collections, AddInsertDeleteAndIndices)
{
    TCollection c(nullptr, CollectionItemClass<TTestItem>());
    std::vector<TCollectionItem *> updates;
    // Keeps plain pointers for comparison and never follows them, since some of the items are
    // freed later. A null entry stands for a change of the whole collection.
    c.OnUpdate = [&](TCollection *, TCollectionItem *item) { updates.push_back(item); };
    auto *a = static_cast<TTestItem *>(c.Add());
    auto *b = static_cast<TTestItem *>(c.Add());
    // Inserting in front moves the two earlier items from 0 and 1 to 1 and 2. An index is a place
    // and shifts, while the ID stays with its item and can be used to find it again.
    auto *first = static_cast<TTestItem *>(c.Insert(0));
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(first->Index(), 0);
    EXPECT_EQ(a->Index(), 1);
    EXPECT_EQ(b->Index(), 2);
    EXPECT_EQ(c.FindItemID(b->ID()), b);
    EXPECT_NE(a->ID(), b->ID());

    updates.clear();
    b->SetValue(3);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0], b);

    c.BeginUpdate();
    a->SetValue(1);
    b->SetValue(2);
    EXPECT_EQ(updates.size(), 1u); // held back
    c.EndUpdate();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[1], nullptr); // one signal for the whole collection

    c.Delete(0);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(a->Index(), 0);
    delete a; // an item freed directly leaves its collection
    EXPECT_EQ(c.Count(), 1);
    EXPECT_EQ(c.Items(0), b);
    EXPECT_THROW(c.Items(1), EListError);
    // Moving the one remaining item to the place it already has is allowed.
    b->SetIndex(0);
    c.Clear();
    EXPECT_EQ(c.Count(), 0);
}

TEST(Collections, AssignCopiesEveryItem)
{
    TCollection src(nullptr, CollectionItemClass<TTestItem>());
    TCollection dst(nullptr, CollectionItemClass<TTestItem>());
    for (int v : {4, 5, 6})
        static_cast<TTestItem *>(src.Add())->value = v;
    // The item already there shows that Assign replaces and does not append: three items are
    // expected in the end, not four.
    dst.Add();
    dst.Assign(&src);
    ASSERT_EQ(dst.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(static_cast<TTestItem *>(dst.Items(i))->value, 4 + i);
        // The destination gets items of its own, which it can free without touching those of the
        // source.
        EXPECT_NE(dst.Items(i), src.Items(i));
    }
}

// ---- string lists -------------------------------------------------------------------

TEST(StringLists, CommaTextReadsQuotedAndBlankSeparatedItems)
{
    // A comma or a run of blanks separates items, and blanks beside a comma do not count. Quotes
    // keep separators inside an item, and a doubled quote means one. A comma with nothing behind
    // it still opens an item, so "a," gives two, while an empty text gives none.
    const struct {
        const char *text;
        std::vector<std::string> items;
    } cases[] = {
        {"", {}},
        {"a,b,c", {"a", "b", "c"}},
        {"a b", {"a", "b"}},
        {"\"a b\",c", {"a b", "c"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"  a ,  b  ", {"a", "b"}},
    };
    for (const auto &c : cases) {
        TStringList list;
        list.SetCommaText(c.text);
        std::vector<std::string> got;
        for (int i = 0; i < list.Count(); ++i)
            got.push_back(list[i]);
        EXPECT_EQ(got, c.items) << c.text;
    }
}

TEST(StringLists, CommaTextQuotesWhatNeedsIt)
{
    TStringList list;
    for (const char *s : {"plain", "two words", "a,b", "say \"hi\"", ""})
        list.Add(s);
    // The empty last item needs no quotes here: the comma before it is enough to bring it back
    // when the text is read.
    EXPECT_EQ(list.CommaText(), "plain,\"two words\",\"a,b\",\"say \"\"hi\"\"\",");
    TStringList back;
    back.SetCommaText(list.CommaText());
    EXPECT_TRUE(back.Equals(&list));

    // A lone empty item would be written as an empty text, which reads back as no items at all.
    // The pair of quotes keeps the two cases apart.
    TStringList single;
    single.Add("");
    EXPECT_EQ(single.CommaText(), "\"\"");
}

TEST(StringLists, TextSplitsAtEveryLineEndAndJoinsWithCrLf)
{
    TStringList list;
    // Contains all three kinds of line end. CR followed by LF has to count as one, or an empty
    // line would appear between "one" and "two".
    list.SetText("one\r\ntwo\nthree\rfour");
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[3], "four");
    EXPECT_EQ(list.Text(), "one\r\ntwo\r\nthree\r\nfour\r\n");
    list.SetText("x\r\n\r\n");
    EXPECT_EQ(list.Count(), 2); // the final line end closes a line, it does not start one
    EXPECT_EQ(list[1], "");
}

TEST(StringLists, NamesAndValues)
{
    TStringList list;
    list.Add("ColorA=FFFFFF");
    list.Add("ColorB=00FF00");
    EXPECT_EQ(list.Values("colorb"), "00FF00");
    EXPECT_EQ(list.Names(0), "ColorA");
    // The name decides what happens: a known one has its line replaced in place, an unknown one is
    // added at the end, and an empty value removes the line altogether.
    list.SetValues("ColorA", "0000FF");
    EXPECT_EQ(list[0], "ColorA=0000FF");
    list.SetValues("ColorC", "123456");
    EXPECT_EQ(list.Count(), 3);
    list.SetValues("ColorB", "");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOfName("ColorB"), -1);
}

TEST(StringLists, SortedListsFindAndRejectDuplicates)
{
    TStringList list;
    list.SetSorted(true);
    for (const char *s : {"pear", "Apple", "fig", "apple"})
        list.Add(s); // "apple" equals "Apple" without case and is ignored
    EXPECT_EQ(list.CommaText(), "Apple,fig,pear");
    int index = -1;
    // Find gives the place of the text, or, when it is missing, the place where it belongs:
    // "grape" sorts after "fig" at 1 and before "pear", hence 2.
    EXPECT_TRUE(list.Find("FIG", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list.Find("grape", index));
    EXPECT_EQ(index, 2);
    // A caller's choice of place could break the order that the search depends on, so a sorted
    // list refuses it.
    EXPECT_THROW(list.Insert(0, "x"), EStringListError);
    // Turns the silent dropping of duplicates into an error. The comparison still ignores letter
    // case, so "PEAR" clashes with "pear".
    list.Duplicates = TDuplicates::dupError;
    EXPECT_THROW(list.Add("PEAR"), EStringListError);
    // The list holds three texts, so 3 is the first index past its end.
    EXPECT_THROW(list.Delete(3), EStringListError);
}

TEST(StringLists, ChangeEventsAndOwnedObjects)
{
    int changes = 0;
    TStringList list;
    list.OnChange = [&](TObject *) { ++changes; };
    list.Add("a");
    list.Add("b");
    EXPECT_EQ(changes, 2);
    // The two changes between here and EndUpdate give one signal together, so the count goes from
    // 2 to 3.
    list.BeginUpdate();
    list.Add("c");
    list.Delete(0);
    list.EndUpdate();
    EXPECT_EQ(changes, 3);

    struct Counted : TObject {
        int *alive;
        explicit Counted(int *a) : alive(a) { ++*alive; }
        ~Counted() override { --*alive; }
    };
    int alive = 0;
    {
        TStringList owning;
        owning.OwnsObjects = true;
        owning.AddObject("x", new Counted(&alive));
        owning.AddObject("y", new Counted(&alive));
        // Frees the object of "x" together with its line. That of "y" goes with the list at the
        // end of the block.
        owning.Delete(0);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

TEST(StringLists, FilesHoldCrLfLines)
{
    const std::string path = ::testing::TempDir() + "velmora_strings.txt";
    TStringList list;
    list.Add("first");
    list.Add("second");
    list.SaveToFile(path);
    // Opened as binary so that the stream cannot translate the line ends that the test is about.
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "first\r\nsecond\r\n");
    TStringList back;
    back.LoadFromFile(path);
    EXPECT_TRUE(back.Equals(&list));
    std::remove(path.c_str());
    // The file has just been removed, so loading has to fail with an exception and not yield an
    // empty list.
    EXPECT_THROW(back.LoadFromFile(path), SysUtils::EInOutError);
}

// ---- class registry ---------------------------------------------------------------

TEST(ClassRegistry, CreatesByNameAndFallsBackToAncestors)
{
    Classes::RegisterClass<TTestWidget>();
    Classes::RegisterClass<TTestPen>();
    TComponent owner(nullptr);
    // The component belongs to the owner that was passed in and is freed with it. The pen below is
    // made without one, so a unique_ptr takes charge of it.
    TPersistent *made = Classes::CreateObject("ttestwidget", &owner);
    ASSERT_NE(dynamic_cast<TTestWidget *>(made), nullptr);
    EXPECT_EQ(static_cast<TTestWidget *>(made)->Owner(), &owner);
    std::unique_ptr<TPersistent> pen(Classes::CreateObject("TTestPen", nullptr));
    EXPECT_NE(dynamic_cast<TTestPen *>(pen.get()), nullptr);

    TTestWhitePen white; // its own class is not registered, its parent is
    const TClassEntry *entry = Classes::GetClassOrAncestor(&white);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name, "TTestPen");

    try {
        Classes::CreateObject("TNoSuchThing", nullptr);
        FAIL() << "no error";
    } catch (const EClassNotFound &e) {
        EXPECT_STREQ(e.what(), "Class TNoSuchThing not found");
    }
    // With the pen taken out, the white pen has no registered ancestor left, and the search has to
    // end in null. The entry found above is not used after this point.
    Classes::UnRegisterClass("TTestPen");
    EXPECT_EQ(Classes::GetClass("TTestPen"), nullptr);
    EXPECT_EQ(Classes::GetClassOrAncestor(&white), nullptr);
    Classes::UnRegisterClass("TTestWidget");
}

TEST(ClassRegistry, NamespacedClassesAreKnownByTheirOwnName)
{
    TestSpace::TTestDerived derived(nullptr);
    // The meta-objects carry the namespace; the class library does not.
    ASSERT_STREQ(derived.ClassType()->className(), "TestSpace::TTestDerived");
    struct Case {
        const char *name;
        bool inherits;
    };
    // A class answers to its plain name and to the one with its namespace, in any letter case.
    // "TestBase" is merely the tail of "TTestBase" and must not match, so comparing endings is not
    // enough.
    const Case cases[] = {{"TTestDerived", true},  {"TTestBase", true},        {"ttestbase", true},
                          {"TComponent", true},    {"TestSpace::TTestBase", true}, {"TTestPen", false},
                          {"TestBase", false}};
    for (const Case &c : cases)
        EXPECT_EQ(derived.InheritsFrom(c.name), c.inherits) << c.name;

    Classes::RegisterClass<TestSpace::TTestBase>();
    const TClassEntry *entry = Classes::GetClassOrAncestor(&derived);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name, "TTestBase");
    // The pointers are compared because the object, its meta-object and the qualified name all
    // have to lead to one and the same entry.
    EXPECT_EQ(Classes::GetClassOrAncestor(derived.ClassType()), entry);
    EXPECT_EQ(Classes::GetClass("TestSpace::TTestBase"), entry);
    std::unique_ptr<TPersistent> made(Classes::CreateObject("TTestBase", nullptr));
    EXPECT_TRUE(made->InheritsFrom("TTestBase"));
    Classes::UnRegisterClass("TTestBase");
    EXPECT_EQ(Classes::GetClassOrAncestor(&derived), nullptr);
}

} // namespace

// ---- recorded defaults against the values read through variants ----------------------

namespace {

// The text of a property computed from the variant the meta-object reads, the way a
// property was read before reads went straight to the class.
std::string VariantText(const TObject *Object, const QMetaProperty &Prop)
{
    const QVariant v = Prop.readOnGadget(Object);
    const QMetaType type = Prop.metaType();
    if (Prop.isEnumType()) {
        std::int64_t bits = 0;
        // The variant holds the enumeration in its own size, so it has to be read at that size:
        // four bytes taken from a one-byte value would run past it. The signed types carry a
        // negative value over into the wider number.
        switch (type.sizeOf()) {
        case 1: bits = *static_cast<const std::int8_t *>(v.constData()); break;
        case 2: bits = *static_cast<const std::int16_t *>(v.constData()); break;
        case 8: bits = *static_cast<const std::int64_t *>(v.constData()); break;
        default: bits = *static_cast<const std::int32_t *>(v.constData()); break;
        }
        const QMetaEnum e = Prop.enumerator();
        if (!e.isFlag())
            return e.valueToKey(int(bits));
        // Lists each key whose bits are all set, in declaration order, so 5 gives
        // [coTitle,coAxis]. A key of value 0 is left out, because the test of its bits would hold
        // for any value.
        std::string text = "[";
        for (int i = 0; i < e.keyCount(); ++i)
            if (e.value(i) != 0 && (bits & e.value(i)) == e.value(i))
                text += (text.size() > 1 ? "," : "") + std::string(e.key(i));
        return text + "]";
    }
    // Has to come before the integer fallback at the end, which would write 1 and 0 in place of
    // True and False.
    if (type == QMetaType::fromType<bool>())
        return v.toBool() ? "True" : "False";
    if (type == QMetaType::fromType<std::string>())
        return *static_cast<const std::string *>(v.constData());
    if (type == QMetaType::fromType<long double>())
        return TypInfo::FloatToText(*static_cast<const long double *>(v.constData()), true);
    if (type == QMetaType::fromType<double>() || type == QMetaType::fromType<float>())
        return TypInfo::FloatToText(v.toDouble(), false);
    return std::to_string(v.toLongLong());
}

// The text names the row in failure messages. make returns a new object that the caller has to
// free.
struct TDefaultsCase {
    const char *what;
    std::function<TPersistent *()> make;
};

TEST(RecordedDefaults, TextsOfEveryKindMatchTheVariantReads)
{
    // The order of the rows matters. Objects as made come again after changed ones of the same
    // class, so anything kept for the class from a changed object would show in them.
    const std::vector<TDefaultsCase> cases{
        {"values as made", [] { return new TTestValues; }},
        {"values changed",
         [] {
             auto *v = new TTestValues;
             v->tiny = TTestValues::TTiny::tiC;
             v->shortKind = TTestValues::TShort::shB;
             v->wide = TTestValues::TWide::wiC;
             v->label = "2.5 \u00b5m";
             // Negative zero equals 0.0 when compared, although its sign differs, so a shortcut
             // that compares numbers could take it for the value of a new object.
             v->single = -0.0f;
             v->count = 4000000000u;
             v->small = -7;
             v->on = true;
             v->negative = -123456;
             v->huge = -(qint64(1) << 40);
             return v;
         }},
        {"values as made, after one recorded changed", [] { return new TTestValues; }},
        {"widget as made", [] { return new TTestWidget(nullptr); }},
        {"widget changed",
         [] {
             auto *w = new TTestWidget(nullptr);
             w->SetCaption("\u00b5m");
             w->SetRatio(-0.0);
             w->SetPrecise(1.0L / 3);
             w->SetOptions(TTestWidget::TOptions());
             w->SetBig(qint64(1) << 50);
             return w;
         }},
        {"widget as made, after one recorded changed", [] { return new TTestWidget(nullptr); }},
        {"pen", [] { return new TTestPen; }},
        {"white pen, of a derived class", [] { return new TTestWhitePen; }},
    };
    for (const TDefaultsCase &c : cases) {
        const std::unique_ptr<TPersistent> object(c.make());
        const QMetaObject *meta = object->ClassType();
        const auto texts = TypInfo::GetDefaultTexts(object.get());
        // With an empty list both loops below would pass without having checked anything.
        ASSERT_FALSE(texts.empty()) << c.what;
        for (const auto &[name, text] : texts) {
            const int index = meta->indexOfProperty(std::string(name).c_str());
            ASSERT_GE(index, 0) << c.what << " " << name;
            EXPECT_EQ(text, VariantText(object.get(), meta->property(index))) << c.what << " " << name;
        }
        // What the object records now is what it reads.
        object->RecordDefaults();
        for (const auto &[name, text] : texts) {
            ASSERT_NE(object->DefaultText(name), nullptr) << c.what << " " << name;
            EXPECT_EQ(*object->DefaultText(name), text) << c.what << " " << name;
        }
    }
}

// Each object's recorded texts are the texts of its own values now.
void ExpectRecordsItsOwnValues(const TPersistent &Object, const char *What)
{
    for (const auto &[name, text] : TypInfo::GetDefaultTexts(&Object)) {
        ASSERT_NE(Object.DefaultText(name), nullptr) << What << " " << name;
        EXPECT_EQ(*Object.DefaultText(name), text) << What << " " << name;
    }
}

TEST(RecordedDefaults, ObjectsAFactoryMakesRecordAsAtEveryLevel)
{
    // The base's recording of a setting the class withdraws stays; what the class changes
    // before it records again is its default, what it changes after is not.
    Classes::RegisterClass<TTestRecordingWidget>();
    // Takes the class out of the registry on every way out of the test, also when a check ends it
    // early.
    const TOnExit unregister([] { Classes::UnRegisterClass("TTestRecordingWidget"); });
    TComponent owner(nullptr);
    // Puts name, default and stored state of each property into one text, so that two objects can
    // be compared in a single check and a failure prints both in full.
    const auto defaults = [](TComponent *Made) {
        std::string out;
        for (std::string_view name : {"Caption", "Ratio", "Precise", "Options", "Big"}) {
            const std::string *text = static_cast<TPersistent *>(Made)->DefaultText(name);
            out += std::string(name) + (text ? "=" + *text : " none") +
                   (TypInfo::IsStoredProp(Made, name) ? " stored\n" : "\n");
        }
        return out;
    };
    const std::string expected = defaults(new TTestRecordingWidget(&owner));
    // The object made with new is the reference. These two lines make sure that it really has
    // defaults differing from its present values; otherwise the comparison below could pass on
    // objects that show nothing.
    EXPECT_NE(expected.find("Ratio=0.5 stored"), std::string::npos) << expected;
    EXPECT_NE(expected.find("Big=0 stored"), std::string::npos) << expected;
    // The first object a factory makes and those after it.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(defaults(static_cast<TComponent *>(Classes::CreateObject("TTestRecordingWidget", &owner))), expected)
            << "object " << i;
}

// A class whose objects record fewer times than the first one taught: the object that records
// fewer still has defaults for every setting, and the objects after it record at every call.
TEST(RecordedDefaults, AnObjectRecordingFewerTimesThanItsClassLearntStillHasDefaults)
{
    Classes::RegisterClass<TTestUnevenRecordingWidget>();
    const TOnExit unregister([] { Classes::UnRegisterClass("TTestUnevenRecordingWidget"); });
    TComponent owner(nullptr);
    const auto made = [&owner](bool Owned) {
        // The unique_ptr may delete a component that has an owner, since a component leaves its
        // owner as it goes. The owner is declared first and so outlives what is made here.
        return std::unique_ptr<TPersistent>(Classes::CreateObject("TTestUnevenRecordingWidget", Owned ? &owner : nullptr));
    };
    // Taught by an object made without an owner: two calls, the first left out.
    made(false);
    const std::unique_ptr<TPersistent> fewer = made(true);
    for (const auto &[name, text] : TypInfo::GetDefaultTexts(fewer.get()))
        EXPECT_NE(fewer->DefaultText(name), nullptr) << name;
    // From then on as at every call: the caption set after the one call is not its default.
    std::unique_ptr<TTestUnevenRecordingWidget> everyCall;
    {
        // Lives for this block only. The object built meanwhile shows the defaults that recording
        // at every call gives, and the next one made by the factory is compared with it.
        const TPersistent::TEveryCallRecords old;
        everyCall.reset(new TTestUnevenRecordingWidget(&owner));
    }
    const std::unique_ptr<TPersistent> after = made(true);
    // The ASSERT protects the next line, which follows the pointer.
    ASSERT_NE(after->DefaultText("Caption"), nullptr);
    EXPECT_EQ(*after->DefaultText("Caption"), *everyCall->DefaultText("Caption"));
    EXPECT_EQ(TypInfo::IsStoredProp(after.get(), "Caption"), TypInfo::IsStoredProp(everyCall.get(), "Caption"));
}

TEST(RecordedDefaults, ObjectsOfOneClassRecordingInDifferentStatesKeepTheirOwn)
{
    // Made alike, so both record over the same list; then each records again from
    // values of its own, and the second must not take what the first made.
    TTestValues a;
    TTestValues b;
    a.tiny = TTestValues::TTiny::tiC;
    a.label = "\u00b5m";
    a.RecordDefaults();
    b.small = -3;
    b.on = true;
    b.RecordDefaults();
    // One recording alike takes the list the last made.
    TTestValues c;
    c.small = -3;
    c.on = true;
    c.RecordDefaults();
    ExpectRecordsItsOwnValues(a, "a");
    ExpectRecordsItsOwnValues(b, "b");
    ExpectRecordsItsOwnValues(c, "c");
    // b never changed Tiny, so it keeps the value of a new object. A "tiC" there would mean that
    // it had taken the list a recorded just before.
    EXPECT_EQ(*a.DefaultText("Tiny"), "tiC");
    EXPECT_EQ(*b.DefaultText("Tiny"), "tiA");
    EXPECT_EQ(*c.DefaultText("Small"), "-3");
}

// Objects recording a few named properties record what recording each in turn records,
// whatever the objects of the class before them recorded, and over whatever list.
TEST(RecordedDefaults, NamedPropertiesRecordAsEachInTurn)
{
    using TNames = std::initializer_list<std::string_view>;
    // The first two lists have no name in common, and the third repeats names of the first in
    // other letter case. Switching between them shows whether something remembered for one list of
    // names is wrongly used for another.
    const TNames some = {"Tiny", "Label", "Small", "Single"};
    const TNames others = {"On", "Wide", "Huge"};
    const TNames spelt = {"tiny", "LABEL", "small"};
    const auto changed = [](TTestValues &v) {
        v.tiny = TTestValues::TTiny::tiC;
        v.label = "\u00b5m";
        v.small = -3;
        v.single = -0.0f;
    };
    const auto otherwise = [](TTestValues &v) {
        v.tiny = TTestValues::TTiny::tiB;
        v.small = 7;
        v.on = true;
        v.huge = qint64(1) << 40;
    };
    // Gives the object a default of its own before the recording starts, so that its list no
    // longer equals that of a new object.
    const auto setOver = [](TTestValues &v) { v.SetDefaultText("Count", "7"); };
    struct TCase {
        const char *what;
        std::function<void(TTestValues &)> before; // state and defaults before recording
        // Refers to one of the lists above and copies nothing, so those lists have to outlive the
        // cases.
        const TNames &names;
    };
    // The rows are a sequence, not a set: each starts from what the objects of the rows before it
    // left behind for the class. The rows marked alike repeat the same state, where a remembered
    // result may be used again; the others change the state, the names or the list beneath.
    const std::vector<TCase> cases = {
        {"as made", [](TTestValues &) {}, some},
        {"changed", changed, some},
        {"changed again, alike", changed, some},
        {"changed otherwise", otherwise, some},
        {"changed, over a list set apart", [&](TTestValues &v) { changed(v); setOver(v); }, some},
        {"changed, over a list set apart, alike", [&](TTestValues &v) { changed(v); setOver(v); }, some},
        {"changed, over the list as made", changed, some},
        {"changed, other names", changed, others},
        {"changed otherwise, other names", otherwise, others},
        {"changed, the first names again", changed, some},
        {"names spelt in other letter case", changed, spelt},
        {"as made, after the names were recorded changed", [](TTestValues &) {}, some},
    };
    for (const TCase &c : cases) {
        // Both objects are brought into the same state and differ only in how they record: all the
        // names in one call, or one call for each name.
        TTestValues named;
        TTestValues inTurn;
        c.before(named);
        c.before(inTurn);
        // Goes first, so that it cannot lean on what the other object is about to record.
        named.RecordDefaults(c.names);
        for (std::string_view name : c.names)
            inTurn.RecordDefault(name);
        // Goes through all the properties with defaults and not just the recorded names, so it
        // also shows that the single call left the rest alone, such as the 7 set for Count.
        for (const auto &[name, text] : TypInfo::GetDefaultTexts(&inTurn)) {
            const std::string *expected = inTurn.DefaultText(name);
            const std::string *got = named.DefaultText(name);
            ASSERT_NE(expected, nullptr) << c.what << " " << name;
            ASSERT_NE(got, nullptr) << c.what << " " << name;
            EXPECT_EQ(*got, *expected) << c.what << " " << name;
        }
        // The comparison above would pass if both objects were wrong in the same way, so the
        // recorded texts are also held against the present values.
        for (std::string_view name : c.names) {
            ASSERT_NE(named.DefaultText(name), nullptr) << c.what << " " << name;
            EXPECT_EQ(*named.DefaultText(name), TypInfo::GetPropText(&named, name)) << c.what << " " << name;
        }
        // A later change of the object's own defaults leaves the others' as they were.
        named.SetDefaultText("Negative", "-1");
        EXPECT_EQ(*inTurn.DefaultText("Negative"), "0") << c.what;
    }
}

} // namespace
