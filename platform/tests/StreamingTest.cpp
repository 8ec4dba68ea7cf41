/*
 * Tests the streaming of component trees in its binary and text forms. The usual path is to build
 * a tree with MakeTree or by hand, write it with one of the helpers, then read it into a new root
 * or convert it to the other form and compare bytes, texts or fields. Later tests feed in damaged
 * or odd input and check both the message and that the target is as it was. The fixtures register
 * classes by name before a test and unregister them after it, because the reader makes components
 * from the class names in the stream.
 */
#include "platform/Classes.h"
#include "platform/ClassesOwner.h"
#include "platform/TypInfo.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/tests/StreamTestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

class Streaming : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A class name that is not registered is refused on reading, as the UnknownChildClass case
        // shows, so a test that streams a further class has to register that one itself.
        Classes::RegisterClass<TStreamRoot>();
        Classes::RegisterClass<TStreamThing>();
        Classes::RegisterClass<TStreamThingEx>();
        LoadedLog().clear();
    }
    void TearDown() override
    {
        // Must name the same classes as SetUp, or a registration would leak into the tests that
        // run afterwards.
        for (const char *name : {"TStreamRoot", "TStreamThing", "TStreamThingEx"})
            Classes::UnRegisterClass(name);
    }

    // A root with two things that use every kind of property.
    static std::unique_ptr<TStreamRoot> MakeTree()
    {
        auto root = std::make_unique<TStreamRoot>(nullptr);
        root->SetName("Root1");
        root->Title = "Main";
        // The parts are handed to the root as their owner and nothing in these tests deletes them,
        // so the pointers are good for as long as the root lives.
        auto *a = new TStreamThing(root.get());
        a->SetName("Thing1");
        auto *b = new TStreamThingEx(root.get());
        b->SetName("Thing2");
        a->SetCaption(LongUtf8());
        a->Count = -42;
        // The lowest 64-bit value has no positive counterpart in the same type, so code that reads
        // the digits first and negates afterwards would overflow on it.
        a->Big = std::numeric_limits<std::int64_t>::min();
        a->Active = true;
        // Equal to the default 0 when compared with ==, so this is written and kept only where the
        // sign is looked at as well.
        a->Ratio = -0.0;
        // A tiny value near the bottom of the long double range. Where long double is wider than
        // double, a detour through double would turn it into zero.
        a->Precise = LDBL_TRUE_MIN * 3;
        a->Options = TTestWidget::coTitle | TTestWidget::coAxis;
        a->Kind = TestKinds::lkDotted;
        a->Pen()->SetWidth(3);
        a->Pen()->SetStyle(TTestPen::psDot);
        auto *p1 = static_cast<TStreamPoint *>(a->Points()->Add());
        // Holds both kinds of quote and a line break, which the text form cannot put inside a
        // quoted string as they stand.
        p1->Label = "it's \"quoted\"\r\n";
        p1->Value = std::numeric_limits<double>::denorm_min();
        auto *p2 = static_cast<TStreamPoint *>(a->Points()->Add());
        p2->Value = 0.1;
        a->Lines()->Add("first");
        // An empty last line, to tell a list of two strings from a list of one.
        a->Lines()->Add("");
        // The zero byte would cut the data short if it were handled as a C string, and 0xFF would
        // go wrong if bytes were taken as signed.
        a->Blob = {0x00, 0xFF, 0x10, 0x7F};
        a->SetBuddy(b);
        b->SetCaption("second");
        b->Ratio = 1e300;
        // Closes a ring: Thing1 names Thing2 and Thing2 names Thing1. Whichever is read first
        // names a component that does not exist yet, so the reader has to set references after the
        // components are made.
        b->SetBuddy(a);
        return root;
    }

    // Text of several thousand bytes with characters of two and three bytes in UTF-8: a round is
    // 22 bytes, and 300 rounds make some 6600. A length kept in one byte, or a cut in the middle
    // of a character, would show.
    static std::string LongUtf8()
    {
        std::string s;
        for (int i = 0; i < 300; ++i)
            s += "Ωμέγα ∑ 温度 ";
        return s;
    }

    // The bytes of a component written as the root of a stream. Tests compare them whole, so two
    // trees with the same bytes count as the same for the writer.
    static std::vector<std::uint8_t> Binary(TComponent *c)
    {
        TMemoryStream s;
        Classes::WriteComponent(s, c);
        return s.TakeBytes();
    }

    // Reads into a root made here without a name or parts, so whatever the result holds beyond a
    // new root's own values came from the bytes.
    static std::unique_ptr<TStreamRoot> ReadBinary(const std::vector<std::uint8_t> &bytes)
    {
        auto root = std::make_unique<TStreamRoot>(nullptr);
        TSpanStream s(bytes);
        Classes::ReadComponent(s, root.get());
        return root;
    }

    static std::string BinaryToText(const std::vector<std::uint8_t> &bytes)
    {
        TSpanStream in(bytes);
        TMemoryStream out;
        Classes::ObjectBinaryToText(in, out);
        return std::string(out.Bytes().begin(), out.Bytes().end());
    }

    static std::vector<std::uint8_t> TextToBinary(const std::string &text)
    {
        // The size is passed along, so a zero byte in the text does not end it early.
        TSpanStream in(reinterpret_cast<const std::uint8_t *>(text.data()), text.size());
        TMemoryStream out;
        Classes::ObjectTextToBinary(in, out);
        return out.TakeBytes();
    }
};

TEST_F(Streaming, BinaryRoundTripKeepsEveryKindOfProperty)
{
    auto tree = MakeTree();
    const std::vector<std::uint8_t> first = Binary(tree.get());
    auto copy = ReadBinary(first);

    EXPECT_EQ(copy->Title, "Main");
    ASSERT_EQ(copy->ComponentCount(), 2);
    // The dynamic cast checks the class as well as the name: a part made as another class gives
    // null and stops the test at the ASSERT below.
    auto *a = dynamic_cast<TStreamThing *>(copy->FindComponent("Thing1"));
    auto *b = dynamic_cast<TStreamThingEx *>(copy->FindComponent("Thing2"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Caption(), LongUtf8());
    EXPECT_EQ(a->Count, -42);
    EXPECT_EQ(a->Big, std::numeric_limits<std::int64_t>::min());
    EXPECT_TRUE(a->Active);
    // The comparison with 0.0 holds for both zeros, so the sign needs its own check.
    EXPECT_TRUE(a->Ratio == 0.0 && std::signbit(a->Ratio));
    EXPECT_EQ(a->Precise, LDBL_TRUE_MIN * 3);
    EXPECT_EQ(a->Options, TTestWidget::coTitle | TTestWidget::coAxis);
    EXPECT_EQ(a->Kind, TestKinds::lkDotted);
    EXPECT_EQ(a->Pen()->Width(), 3);
    EXPECT_EQ(a->Pen()->Style(), TTestPen::psDot);
    ASSERT_EQ(a->Points()->Count(), 2);
    EXPECT_EQ(static_cast<TStreamPoint *>(a->Points()->Items(0))->Label, "it's \"quoted\"\r\n");
    // Compared exactly and not within a tolerance, because a stream must give back the same value,
    // even the smallest one above zero.
    EXPECT_EQ(static_cast<TStreamPoint *>(a->Points()->Items(0))->Value, std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(static_cast<TStreamPoint *>(a->Points()->Items(1))->Value, 0.1);
    // Text ends each string with a line break, so the empty second string shows as the second
    // break alone.
    EXPECT_EQ(a->Lines()->Text(), "first\r\n\r\n");
    EXPECT_EQ(a->Blob, (std::vector<std::uint8_t>{0x00, 0xFF, 0x10, 0x7F}));
    // References point at the new siblings, not at the written ones.
    EXPECT_EQ(a->Buddy(), b);
    EXPECT_EQ(b->Buddy(), a);
    EXPECT_EQ(b->Ratio, 1e300);

    // Writing the copy again catches what the checks above do not name, such as a property left
    // out, added or written in another order.
    EXPECT_EQ(Binary(copy.get()), first);
}

TEST_F(Streaming, TextRoundTripsAndConvertsBothWays)
{
    auto tree = MakeTree();
    const std::vector<std::uint8_t> binary = Binary(tree.get());
    const std::string text = Classes::ComponentToText(tree.get());

    auto copy = std::make_unique<TStreamRoot>(nullptr);
    Classes::ReadComponentText(text, copy.get());
    // The copy is compared through its text, which covers what the writer puts out for the whole
    // tree without naming the fields one by one.
    EXPECT_EQ(Classes::ComponentToText(copy.get()), text);

    // text -> binary gives the writer's bytes, and binary -> text the writer's text.
    EXPECT_EQ(TextToBinary(text), binary);
    EXPECT_EQ(BinaryToText(TextToBinary(text)), text);
    EXPECT_EQ(BinaryToText(binary), text);
}

// A root with a defined property that Write writes, named Property.
class TDefinedRoot : public TStreamRoot {
public:
    using TStreamRoot::TStreamRoot;
    // The name is a field so that a test can also give names the stream must refuse.
    std::string Property = "Extra";
    TWriterProc Write;

    void DefineProperties(TFiler *Filer) override
    {
        TStreamRoot::DefineProperties(Filer);
        // No reader is given, since these roots are only written. Without a Write the last
        // argument is false and the property is announced as having nothing to write.
        Filer->DefineProperty(Property, {}, Write, bool(Write));
    }
};

// What the writer writes as text, or the error it raises.
std::string TextOrError(const std::function<void(TStream &)> &Write)
{
    // An error is turned into text with a prefix, so that two ways of writing can be compared with
    // one string comparison whether they succeed or fail. What was written before the error is
    // dropped with the stream.
    try {
        TMemoryStream out;
        Write(out);
        return std::string(out.Bytes().begin(), out.Bytes().end());
    } catch (const std::exception &e) {
        return std::string("error: ") + e.what();
    }
}

// The text form is written straight from what is written, without the binary form in
// between: it is what converting the binary form gives, for every kind of value, for a
// part written as its owner writes it, with and without its name, and, for what the
// binary form does not hold as it is, the same error.
TEST_F(Streaming, TextWrittenStraightIsTheBinaryFormConverted)
{
    // Writes the component in two ways, through the binary form and straight as text, and expects
    // the same result or the same error. The result is returned so that callers can check what it
    // says: two equal errors would otherwise pass for success.
    const auto compare = [&](TComponent *c, bool unnamed, const std::string &where) {
        const std::string viaBinary = TextOrError([&](TStream &out) {
            TMemoryStream binary;
            Classes::WriteComponentOfOwner(binary, c, unnamed);
            // Writing left the position at the end, so the conversion would find nothing to read
            // without this.
            binary.SetPosition(0);
            Classes::ObjectBinaryToText(binary, out);
        });
        EXPECT_EQ(TextOrError([&](TStream &out) { Classes::WriteComponentOfOwnerAsText(out, c, unnamed); }), viaBinary)
            << where;
        return viaBinary;
    };
    auto tree = MakeTree();
    for (bool unnamed : {false, true}) {
        // With a start position of 0, rfind returns 0 just when the text begins with "object ",
        // which rules out an "error: " result.
        EXPECT_EQ(compare(tree.get(), unnamed, "root").rfind("object ", 0), 0u);
        EXPECT_EQ(compare(tree->FindComponent("Thing2"), unnamed, "part").rfind("object ", 0), 0u);
    }

    // Gives a writer that wraps the integer 1 in Depth lists: 2 gives two openings, the number and
    // two ends. The inner lambda takes Depth by value because it runs after the outer call has
    // returned.
    const auto nested = [](int Depth) {
        return [Depth](TWriter &w) {
            for (int i = 0; i < Depth; ++i)
                w.WriteListBegin();
            w.WriteInteger(1);
            for (int i = 0; i < Depth; ++i)
                w.WriteListEnd();
        };
    };
    // The cases lie on both sides of the limits: one level below MaxStreamDepth is written and
    // five above it is refused. The name of 300 letters does not fit the single length byte that
    // stands before a name in the binary form, so the direct way has to refuse it too, although
    // text alone could hold it.
    const struct {
        const char *name;
        std::string property;
        TWriterProc write;
        const char *expected; // in the text, or in the error
    } cases[] = {
        {"FloatsAndIntegers", "Extra",
         [](TWriter &w) {
             // The floats are a negative zero, a value that is no number, an infinity, both ends
             // of the range and a fraction with no exact binary form. The integers end with
             // 2147483648, the first one too large for 32 bits with a sign.
             w.WriteListBegin();
             for (long double f : {-0.0L, std::numeric_limits<long double>::quiet_NaN(),
                                   -std::numeric_limits<long double>::infinity(), LDBL_TRUE_MIN, LDBL_MAX, 0.1L})
                 w.WriteFloat(f);
             for (std::int64_t n : {std::numeric_limits<std::int64_t>::min(), std::int64_t(-1), std::int64_t(1) << 31})
                 w.WriteInteger(n);
             // Built with its length of 3, since the leading zero byte would otherwise make it an
             // empty string. The quote and the control character have to be escaped in the text.
             w.WriteString(std::string("\0'\x7F", 3));
             w.WriteIdent("Some.Path");
             w.WriteListEnd();
         },
         "Extra = ("},
        {"ListsNestedAsDeepAsRead", "Extra", nested(Classes::MaxStreamDepth - 1), "Extra = ("},
        {"ListsNestedTooDeep", "Extra", nested(Classes::MaxStreamDepth + 5), "deeper than"},
        {"NameNoIdentifier", "1st", [](TWriter &w) { w.WriteInteger(1); }, "invalid property name"},
        {"NameTooLong", std::string(300, 'n'), [](TWriter &w) { w.WriteInteger(1); }, "Name too long"},
    };
    for (const auto &c : cases) {
        TDefinedRoot root(nullptr);
        root.SetName("Root1");
        root.Property = c.property;
        root.Write = c.write;
        // Searched in the result that both ways share, so a refusal is held to the expected reason
        // and not just to being the same twice.
        EXPECT_NE(compare(&root, false, c.name).find(c.expected), std::string::npos) << c.name;
    }
}

TEST_F(Streaming, TextFormReadsAsWritten)
{
    TStreamRoot root(nullptr);
    root.SetName("Root1");
    auto *a = new TStreamThing(&root);
    a->SetName("Thing1");
    // Shows the two escapes: the quote is doubled inside the string, and the line break stands
    // outside it as its character code, giving 'a''b'#10.
    a->SetCaption("a'b\n");
    a->Options = TTestWidget::coTitle | TTestWidget::coAxis;
    // A whole number in a float property, written as 2.0 and so told apart from an integer.
    a->Ratio = 2;
    static_cast<TStreamPoint *>(a->Points()->Add())->Label = "p";
    a->Blob = {0xAB, 0x01};
    a->Lines()->Add("x");
    // Count, Kind, Pen and Buddy were left as the constructor made them and so do not appear.
    // Blob, which comes from DefineProperties, follows the published properties.
    EXPECT_EQ(Classes::ComponentToText(&root), "object Root1: TStreamRoot\n"
                                               "  object Thing1: TStreamThing\n"
                                               "    Caption = 'a''b'#10\n"
                                               "    Ratio = 2.0\n"
                                               "    Options = [coTitle, coAxis]\n"
                                               "    Points = <\n"
                                               "      item\n"
                                               "        Label = 'p'\n"
                                               "      end>\n"
                                               "    Lines.Strings = (\n"
                                               "      'x')\n"
                                               "    Blob = {\n"
                                               "      AB01}\n"
                                               "  end\n"
                                               "end\n");
}

// Names that are the text form's own words are marked with "&" in the text and carried
// plain in the binary form, so both conversions give back what they were given.
TEST_F(Streaming, KeywordNamesAreMarkedInTheTextForm)
{
    // The names differ in case and one is a dotted path, so the marking has to work on each part
    // of a path and leave the spelling as it is.
    const std::string text = "object Thing1: TStreamThing\n"
                             "  &end = 1\n"
                             "  &Object.&Item = 2\n"
                             "  Points = <\n"
                             "    item\n"
                             "      &END = 'x'\n"
                             "    end>\n"
                             "end\n";
    const std::vector<std::uint8_t> binary = TextToBinary(text);
    const std::string bytes(binary.begin(), binary.end());
    // The first byte is the length of the name: 3 for "end" and 11, or 0x0b, for "Object.Item".
    // The literal is in two pieces because the "e" after \x03 would be taken as a further
    // hexadecimal digit.
    EXPECT_NE(bytes.find(std::string("\x03") + "end"), std::string::npos);
    EXPECT_NE(bytes.find(std::string("\x0b") + "Object.Item"), std::string::npos);
    // The mark belongs to the text form alone, so it may not reach the binary form, where it would
    // become part of the name.
    EXPECT_EQ(bytes.find('&'), std::string::npos);
    EXPECT_EQ(BinaryToText(binary), text);
    // an unmarked keyword still ends the object where it stands
    EXPECT_THROW(TextToBinary("object Thing1: TStreamThing\n  end = 1\nend\n"), EParserError);
}

TEST_F(Streaming, RepublishedPropertyIsWrittenOnce)
{
    // The class publishes Caption and inherits a published Caption, so a writer that walks through
    // both class levels meets the property twice.
    TStreamThingEx thing(nullptr);
    thing.SetCaption("once");
    const std::string text = Classes::ComponentToText(&thing);
    const std::size_t first = text.find("Caption = ");
    // Has to stop the test here: with npos, first + 1 would wrap round to 0 and the search below
    // would start from the beginning.
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("Caption = ", first + 1), std::string::npos) << text;
}

TEST_F(Streaming, ReferencesAreFixedBeforeLoadedAndOwnedComponentsLoadFirst)
{
    auto tree = MakeTree();
    auto copy = std::make_unique<TStreamRoot>(nullptr);
    // Emptied just before the reading, so that the count further down covers nothing else.
    LoadedLog().clear();
    TMemoryStream s;
    Classes::WriteComponent(s, tree.get());
    s.SetPosition(0);
    // The reader is used directly here, without the Classes helpers, on a stream that was rewound
    // after writing.
    TReader reader(s);
    reader.ReadRootComponent(copy.get());
    auto *a = dynamic_cast<TStreamThing *>(copy->FindComponent("Thing1"));
    ASSERT_NE(a, nullptr);
    // Thing1 names Thing2, which is read after it.
    EXPECT_EQ(a->buddyAtLoaded, "Thing2");
    // The scratch reading and the real one each load the tree once.
    const std::vector<std::string> once = {"Thing1", "Thing2", "Root1"};
    // Three components, loaded in two readings. The size is asserted because the next line skips
    // the first three entries.
    ASSERT_EQ(LoadedLog().size(), 6u);
    // The second half is the real reading. Owned parts come before their owner, hence Root1 last.
    EXPECT_EQ(std::vector<std::string>(LoadedLog().begin() + 3, LoadedLog().end()), once);
    EXPECT_FALSE(copy->IsLoading());
    EXPECT_FALSE(a->IsLoading());
}

// A collection read twice frees the items of the first reading; the references those items
// named are dropped with them, and the second reading's are set.
TEST_F(Streaming, CollectionReadTwiceKeepsOnlyTheSecondReadingsReferences)
{
    // Both items of the first Points hold a reference, and Thing2 is not made until later in the
    // text. Those references are therefore still waiting when the second Points frees the items,
    // and setting them afterwards would write into freed memory.
    const char *const twice = "object Root1: TStreamRoot\n"
                              "  object Thing1: TStreamThing\n"
                              "    Points = <\n"
                              "      item\n"
                              "        Label = 'first'\n"
                              "        Target = Thing2\n"
                              "      end\n"
                              "      item\n"
                              "        Target = Thing1\n"
                              "      end>\n"
                              "    Points = <\n"
                              "      item\n"
                              "        Label = 'second'\n"
                              "        Target = Thing1\n"
                              "      end>\n"
                              "  end\n"
                              "  object Thing2: TStreamThing\n"
                              "  end\n"
                              "end\n";
    TStreamRoot root(nullptr);
    Classes::ReadComponentText(twice, &root);
    auto *a = dynamic_cast<TStreamThing *>(root.FindComponent("Thing1"));
    ASSERT_NE(a, nullptr);
    // One item, not three: the second list replaces the first and does not add to it.
    ASSERT_EQ(a->Points()->Count(), 1);
    auto *p = static_cast<TStreamPoint *>(a->Points()->Items(0));
    EXPECT_EQ(p->Label, "second");
    EXPECT_EQ(p->GetTarget(), a);
}

// A thing whose event names a method of the root.
const char *const PingDescription = "object Root1: TStreamRoot\n"
                                    "  object Thing1: TStreamThing\n"
                                    "    OnPing = Ping\n"
                                    "  end\n"
                                    "end\n";

// A part the component's class sets away from the part's own default is read back as
// the class sets it when it is left out: set back to the part's default, it is written.
TEST_F(Streaming, APartSetBackToItsOwnDefaultIsWrittenWhenTheClassStartsItOtherwise)
{
    Classes::RegisterClass<TStreamHiddenPenThing>();
    // Runs when the test function is left, also when a failed ASSERT returns early, so the extra
    // class does not stay registered.
    TOnExit unregister([] { Classes::UnRegisterClass("TStreamHiddenPenThing"); });
    TStreamRoot root(nullptr);
    root.SetName("Root1");
    auto *hidden = new TStreamHiddenPenThing(&root);
    hidden->SetName("Hidden");
    auto *plain = new TStreamThing(&root);
    plain->SetName("Plain");
    const std::string untouched = BinaryToText(Binary(&root));
    // Nobody touched this pen after construction, yet its value is written, because it differs
    // from what a pen starts with.
    EXPECT_NE(untouched.find("Pen.Visible = False"), std::string::npos) << untouched;

    // The pen now has its own default value, which a writer that compares with the pen alone would
    // leave out.
    hidden->Pen()->SetVisible(true);
    const std::string shown = BinaryToText(Binary(&root));
    EXPECT_NE(shown.find("Pen.Visible = True"), std::string::npos) << shown;
    // A plain thing's pen at its default stays out.
    EXPECT_EQ(shown.find("Pen.Visible"), shown.rfind("Pen.Visible")) << shown;
    // Reading makes a new TStreamHiddenPenThing, whose constructor hides the pen. It ends up
    // visible only if the stream said so.
    const auto back = ReadBinary(Binary(&root));
    auto *read = dynamic_cast<TStreamHiddenPenThing *>(back->FindComponent("Hidden"));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->Pen()->Visible());
}

TEST_F(Streaming, EventsAreBoundByNameToTheRootsMethods)
{
    const std::string text = PingDescription;
    TStreamRoot root(nullptr);
    Classes::ReadComponentText(text, &root);
    auto *thing = dynamic_cast<TStreamThing *>(root.FindComponent("Thing1"));
    // Both the part and its handler are needed, as calling an empty handler would fail outside the
    // checks.
    ASSERT_TRUE(thing && thing->OnPing);
    // The call goes by way of the bound name to Ping of this root, which notes the name of the
    // sender.
    thing->OnPing(thing);
    EXPECT_EQ(root.pings, std::vector<std::string>{"Thing1"});

    // A hook finds handlers elsewhere.
    TStreamRoot other(nullptr);
    std::vector<std::string> asked;
    // The third argument is run with the reader before the reading begins, which is the place to
    // set its hooks. The handler given back does nothing, as just the question matters here.
    Classes::ReadComponentText(text, &other, [&](TReader &r) {
        r.OnFindMethod = [&](TReader &, const std::string &name) -> TNotifyEvent {
            asked.push_back(name);
            return [](TObject *) {};
        };
    });
    // Looks at the first question alone and leaves open how many times the hook is asked.
    EXPECT_EQ(asked.front(), "Ping");
}

TEST_F(Streaming, EventsAreWrittenByTheNameTheyWereBoundBy)
{
    const std::string text = PingDescription;
    TStreamRoot root(nullptr);
    Classes::ReadComponentText(text, &root);
    const std::string written = Classes::ComponentToText(&root);
    // The handler itself cannot be turned into text. What is written is the name it was bound by,
    // which the value has to carry with it.
    EXPECT_NE(written.find("    OnPing = Ping\n"), std::string::npos) << written;
    // Through the binary form as well, and bound again on the way back.
    TMemoryStream binary;
    Classes::WriteComponent(binary, &root);
    binary.SetPosition(0);
    TStreamRoot copy(nullptr);
    Classes::ReadComponent(binary, &copy);
    EXPECT_EQ(Classes::ComponentToText(&copy), written);
    auto *thing = dynamic_cast<TStreamThing *>(copy.FindComponent("Thing1"));
    ASSERT_TRUE(thing && thing->OnPing);
    thing->OnPing(thing);
    // The call landed in the copy, so the name was looked up on the new root and not carried over
    // as a link to the old one.
    EXPECT_EQ(copy.pings, std::vector<std::string>{"Thing1"});

    // A handler found by the lookup hook keeps the name the stream gave it.
    TStreamRoot hooked(nullptr);
    Classes::ReadComponentText(text, &hooked, [](TReader &r) {
        r.OnFindMethod = [](TReader &, const std::string &) -> TNotifyEvent { return [](TObject *) {}; };
    });
    // The do-nothing handler has no connection with Ping, yet the text is the same, so the name
    // came from the stream.
    EXPECT_EQ(Classes::ComponentToText(&hooked), written);

    // A handler made in code has no name to write.
    thing->OnPing = [](TObject *) {};
    // The lambda replaced the bound handler together with its name, so the event is left out,
    // though it is set.
    EXPECT_EQ(Classes::ComponentToText(&copy).find("OnPing"), std::string::npos);
    // By name from code, it is written like one read from a stream.
    TypInfo::SetMethodProp(thing, "OnPing", TypInfo::MethodHandler(&copy, "ping"));
    // Bound as "ping" and given back as "Ping": the lookup passes over the case, and the name kept
    // is the one the method is declared with.
    EXPECT_EQ(TypInfo::GetPropText(thing, "OnPing"), "Ping");
    EXPECT_EQ(Classes::ComponentToText(&copy), written);
}

// Reads Text into Root with an error hook that lets the read go on; what the hook heard.
std::vector<std::string> ReadHearingProblems(const std::string &Text, TStreamRoot &Root)
{
    // The hook adds to this list by reference, which is fine because the reading is over before
    // the function returns. Returning true tells the reader to skip the faulty value and go on;
    // with no hook set, the same fault ends the read with an error.
    std::vector<std::string> heard;
    Classes::ReadComponentText(Text, &Root, [&](TReader &r) {
        r.OnError = [&](TReader &, const std::string &message) {
            heard.push_back(message);
            return true;
        };
    });
    return heard;
}

TEST_F(Streaming, UnknownPropertiesAreSkippedWhenTheErrorHookSaysSo)
{
    const std::string text = "object Root1: TStreamRoot\n"
                             "  Title = 'kept'\n"
                             "  Colour = 12\n"
                             "  object Thing1: TStreamThing\n"
                             "    Kind = lkNoSuchKind\n"
                             "    Count = 5\n"
                             "  end\n"
                             "end\n";
    TStreamRoot root(nullptr);
    const std::vector<std::string> heard = ReadHearingProblems(text, root);
    EXPECT_EQ(root.Title, "kept");
    auto *thing = dynamic_cast<TStreamThing *>(root.FindComponent("Thing1"));
    ASSERT_NE(thing, nullptr);
    // Count stands after the faulty Kind line, so its value shows that the reader skipped just the
    // bad one and found its place again.
    EXPECT_EQ(thing->Count, 5);
    // The refused value leaves the property as the constructor set it.
    EXPECT_EQ(thing->Kind, TestKinds::lkPlain);
    // Each problem is asked about once, though the stream is read twice.
    ASSERT_EQ(heard.size(), 2u);
    // The place is the name of the component followed by the property, here on the root and below
    // on a child.
    EXPECT_EQ(heard[0], "Error reading Root1.Colour: Property Colour does not exist");
    EXPECT_EQ(heard[1], "Error reading Thing1.Kind: Invalid property element: lkNoSuchKind");
}

// Each problem the error hook hears of names the property where it is: on the root, on a
// child, through a dotted path, in a collection's item, or at a reference set after the read.
TEST_F(Streaming, EachProblemIsToldWithWhereItIs)
{
    struct Case {
        const char *name;
        // Put into the text of Thing1 as it stands, so it may hold line breaks and a whole
        // collection.
        const char *line; // of Thing1
        const char *heard;
    };
    // The item in BadValueInItem is told as Points[1], since items count from 0 and the second one
    // is at fault. A dangling reference comes out only after the reading, when the components are
    // there to be looked up.
    const Case cases[] = {
        {"UnknownProperty", "Colour = 12", "Error reading Thing1.Colour: Property Colour does not exist"},
        {"BadIdentifier", "Kind = lkNoSuchKind", "Error reading Thing1.Kind: Invalid property element: lkNoSuchKind"},
        {"UnknownPathHead", "Nope.Width = 2", "Error reading Thing1.Nope.Width: Property Nope.Width does not exist"},
        {"UnknownInSubObject", "Pen.Nope = 2", "Error reading Thing1.Pen.Nope: Property Nope does not exist"},
        {"PathThroughAValue", "Count.Width = 2", "Error reading Thing1.Count.Width: Property Count does not exist"},
        {"BadValueInSubObject", "Pen.Width = 'wide'", "Error reading Thing1.Pen.Width: Invalid property value"},
        {"BadValueInItem", "Points = <\n item\n Label = 'a'\n end\n item\n Value = 'b'\n end>",
         "Error reading Thing1.Points[1].Value: Invalid property value"},
        {"DanglingReference", "Buddy = Nobody", "Error reading Thing1.Buddy: unresolved reference to Nobody"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Count = 5 follows the faulty line in each case, so that the check at the end shows
        // whether the reader went on in the right place.
        const std::string text = "object Root1: TStreamRoot\n"
                                 "  object Thing1: TStreamThing\n"
                                 "    " + std::string(c.line) + "\n"
                                 "    Count = 5\n"
                                 "  end\n"
                                 "end\n";
        TStreamRoot root(nullptr);
        const std::vector<std::string> heard = ReadHearingProblems(text, root);
        // The message guards against an empty list, as calling back() on one is undefined.
        ASSERT_EQ(heard.size(), 1u) << (heard.empty() ? std::string() : heard.back());
        EXPECT_EQ(heard[0], c.heard);
        auto *thing = dynamic_cast<TStreamThing *>(root.FindComponent("Thing1"));
        ASSERT_NE(thing, nullptr);
        EXPECT_EQ(thing->Count, 5);
    }
}

// ---- hostile input ---------------------------------------------------------------

// Builders of the binary form by hand, for streams the writer never makes.
struct TRawStream {
    // The bytes so far. The builders append to them and return the object itself, so a stream is
    // written as one chain in the order of its bytes.
    std::vector<std::uint8_t> b;
    TRawStream &Sig()
    {
        for (char c : std::string("VMF1"))
            b.push_back(static_cast<std::uint8_t>(c));
        return *this;
    }
    // One length byte and then the characters, so a name must stay below 256 characters for the
    // two to agree. An empty string gives a single zero byte, which the cases below use to end a
    // list of properties.
    TRawStream &Ident(const std::string &s)
    {
        b.push_back(static_cast<std::uint8_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    TRawStream &Byte(std::uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    TRawStream &U32(std::uint32_t v)
    {
        // Lowest byte first: 100 becomes 64 00 00 00 in hexadecimal. Two calls make a 64-bit value
        // with its low half first, so U32(0).U32(1) stands for 4294967296, too large for the int
        // that Count is.
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    TRawStream &Tag(Classes::TValueType t) { return Byte(static_cast<std::uint8_t>(t)); }
    // The opening of a valid stream: signature, class and name. What is appended next is read as
    // the first property of the root.
    TRawStream &Root() { return Sig().Ident("TStreamRoot").Ident("Root1"); }
};

TEST_F(Streaming, HostileStreamsAreRefusedAndLeaveTheTargetUnchanged)
{
    using Classes::TValueType;
    // The temporary tree lives to the end of this statement, long enough for the writing.
    const std::vector<std::uint8_t> good = Binary(MakeTree().get());
    TRawStream deep;
    deep.Root().Ident("Title");
    // Forty lists opened and none closed. The expected message speaks of the depth, so the limit
    // has to be noticed before the stream runs out.
    for (int i = 0; i < 40; ++i)
        deep.Tag(TValueType::vaList);

    struct Case {
        const char *name;
        std::vector<std::uint8_t> bytes;
        const char *message;
    };
    // The faults sit at different depths, from the first bytes to a reference that is looked up
    // after the rest was read. The later a fault shows, the more the reader has already taken in
    // and must keep away from the target.
    const Case cases[] = {
        {"Empty", {}, "too short"},
        {"WrongSignature", TRawStream().Ident("VMF2xxxxxxxx").b, "signature"},
        {"TruncatedInTheMiddle", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2), "Invalid stream format"},
        {"LastByteMissing", std::vector<std::uint8_t>(good.begin(), good.end() - 1), "ends early"},
        // Ten bytes that claim a string of 4 GB.
        {"StringClaimsFourGigabytes", TRawStream().Sig().Ident("T").Ident("").Ident("A").Tag(TValueType::vaString).U32(0xFFFFFFFF).b,
         "more than the"},
        {"BinaryLongerThanStream", TRawStream().Root().Ident("Blob").Tag(TValueType::vaBinary).U32(100).Byte(1).b,
         "more than the"},
        {"NameLongerThanStream", TRawStream().Sig().Byte(200).b, "longer than the stream"},
        {"ListsNestedTooDeep", deep.b, "deeper than"},
        {"UnknownValueType", TRawStream().Root().Ident("Title").Byte(99).b, "unknown value type"},
        {"GarbageClassName", TRawStream().Sig().Ident("1 x").Ident("").b, "invalid class name"},
        {"CollectionItemWithoutMarker", TRawStream().Root().Ident("Points").Tag(TValueType::vaCollection).Byte(7).b,
         "collection item"},
        {"UnknownChildClass",
         TRawStream().Root().Ident("").Tag(TValueType::vaList).Ident("TNoSuchClass").Ident("X").Ident("").Byte(0).Byte(0).b,
         "TNoSuchClass"},
        {"WrongRootClass", TRawStream().Sig().Ident("TStreamThing").Ident("X").Ident("").Byte(0).b, "not a TStreamRoot"},
        {"IntegerOutOfRange",
         TRawStream().Root().Ident("").Tag(TValueType::vaList).Ident("TStreamThing").Ident("T").Ident("Count")
             .Tag(TValueType::vaInt64).U32(0).U32(1).Ident("").Byte(0).Byte(0).b,
         "out of range"},
        {"DanglingReference",
         TRawStream().Root().Ident("").Tag(TValueType::vaList).Ident("TStreamThing").Ident("T").Ident("Buddy")
             .Tag(TValueType::vaIdent).Ident("Nobody").Ident("").Byte(0).Byte(0).b,
         "unresolved reference to Nobody"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case, so that damage done by one would not show up in the next. It
        // is filled, not empty, because lost values have to show as well.
        auto target = MakeTree();
        const std::string before = Classes::ComponentToText(target.get());
        TSpanStream s(c.bytes);
        try {
            Classes::ReadComponent(s, target.get());
            ADD_FAILURE() << "read without error";
        } catch (const SysUtils::Exception &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // The text covers names, values and parts at once, so a half-finished read shows in
        // whichever place it left a trace.
        EXPECT_EQ(Classes::ComponentToText(target.get()), before);
        EXPECT_FALSE(target->IsLoading());
    }
}

TEST_F(Streaming, BadTextIsRefusedWithItsLine)
{
    std::string deep = "object A: TStreamRoot\n  Title = ";
    // Forty opening brackets without an end, which has to be refused for the depth and not for the
    // missing brackets.
    for (int i = 0; i < 40; ++i)
        deep += "(";
    struct Case {
        const char *name;
        std::string text;
        const char *message;
    };
    const Case cases[] = {
        {"MissingEnd", "object A: TStreamRoot\n  Title = 'x'\n", "Line 3: 'end' expected"},
        {"UnterminatedString", "object A: TStreamRoot\n  Title = 'x\nend\n", "Line 2: unterminated string"},
        {"OddHexDigits", "object A: TStreamRoot\n  Blob = {ABC}\nend\n", "odd number of hexadecimal digits"},
        {"BadHexDigit", "object A: TStreamRoot\n  Blob = {zz}\nend\n", "hexadecimal digit expected"},
        {"IntegerTooLarge", "object A: TStreamRoot\n  Tag = 99999999999999999999\nend\n", "invalid integer"},
        {"CharacterCodeTooLarge", "object A: TStreamRoot\n  Title = #1114112\nend\n", "invalid character code"},
        {"NestedTooDeep", deep, "deeper than"},
        {"TrailingText", "object A: TStreamRoot\nend\nobject", "text after the final 'end'"},
        {"NoEquals", "object A: TStreamRoot\n  Title 'x'\nend\n", "Line 2: '=' expected"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TStreamRoot root(nullptr);
        // A mark that several of the texts would overwrite before their fault comes, so it shows
        // whether anything was applied early.
        root.Title = "unchanged";
        try {
            Classes::ReadComponentText(c.text, &root);
            ADD_FAILURE() << "read without error";
        } catch (const EParserError &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(root.Title, "unchanged");
    }
}

// The text form's rule for a blob, character by character as it was first read: blanks
// anywhere between the digits, a byte of each two digits, and the line of the fault.
std::string BlobByTheRule(const std::string &Text, std::vector<std::uint8_t> &Bytes)
{
    // Starts behind the first brace of the text, so Text must have one and none may stand before
    // the blob.
    std::size_t p = Text.find('{') + 1;
    const auto fail = [&](const char *What) {
        // The line is 1 plus the line breaks before p. By then p may have passed the offending
        // character, which does not change the count, as that character is not a line break.
        return "Line " + std::to_string(1 + std::count(Text.begin(), Text.begin() + std::ptrdiff_t(p), '\n')) + ": " + What;
    };
    // The first digit of a byte whose second has not come yet, or -1 between bytes. Keeping it
    // here is what lets blanks and line breaks stand between the two digits.
    int high = -1;
    for (;;) {
        // strchr also finds the zero that ends its string, so without the last test a zero byte in
        // the text would pass as a blank.
        while (p < Text.size() && std::strchr(" \t\r\n", Text[p]) && Text[p])
            ++p;
        if (p >= Text.size())
            return fail("'}' expected");
        const char c = Text[p++];
        if (c == '}')
            break;
        const char *digits = "0123456789ABCDEFabcdef";
        const char *at = std::strchr(digits, c);
        // The second test is for the zero byte again, for which strchr gives the end of the digits
        // and not null.
        if (!at || !c)
            return fail("hexadecimal digit expected");
        // Places 0 to 15 are the values themselves; the small letters follow from place 16 and are
        // moved down by 6. So "b", at place 17, gives 11, the same as "B".
        const int d = at - digits < 16 ? int(at - digits) : int(at - digits) - 6;
        if (high < 0) {
            high = d;
        } else {
            // "AB" gives 10 * 16 + 11 = 171, or 0xAB.
            Bytes.push_back(std::uint8_t(high * 16 + d));
            high = -1;
        }
    }
    // A digit left over is noticed at the closing brace, so the line told is that of the brace and
    // not that of the digit.
    return high >= 0 ? fail("odd number of hexadecimal digits") : std::string();
}

struct BlobText {
    const char *Name;
    std::string Digits; // what stands between "Blob = " and the line after it
};

// GoogleTest finds this by the type of the argument and prints the name of the case; without it a
// failure would show the bytes of the struct.
void PrintTo(const BlobText &c, std::ostream *os) { *os << c.Name; }

std::string EveryByteTwice()
{
    static const char hex[] = "0123456789ABCDEF";
    std::string t = "{";
    // Sixteen lines of 32 bytes. Masking i with 255 starts the values over after 255, and the two
    // digits come from its upper and lower four bits: 171 gives "A" and "B".
    for (int i = 0; i < 512; ++i)
        t += std::string(i % 32 == 0 ? "\n      " : "") + hex[(i & 255) >> 4] + hex[i & 15];
    return t + "}";
}

class StreamingBlobs : public testing::TestWithParam<BlobText> {
protected:
    void SetUp() override
    {
        // Registered here again because this fixture does not derive from Streaming. The texts
        // below name these two classes and no other.
        Classes::RegisterClass<TStreamRoot>();
        Classes::RegisterClass<TStreamThing>();
    }
    void TearDown() override
    {
        for (const char *name : {"TStreamRoot", "TStreamThing"})
            Classes::UnRegisterClass(name);
    }
};

// A blob is read as the rule reads it, or refused with the rule's message and line, the
// component then as it was.
TEST_P(StreamingBlobs, ReadAsTheRuleReadsThem)
{
    const std::string text = "object A: TStreamRoot\n  object T: TStreamThing\n    Caption = 'read'\n    Blob = " +
                             GetParam().Digits + "\n  end\nend\n";
    std::vector<std::uint8_t> expected;
    const std::string fault = BlobByTheRule(text, expected);
    TStreamRoot root(nullptr);
    root.Title = "unchanged";
    try {
        Classes::ReadComponentText(text, &root);
        // Reached when nothing was thrown, which is right just when the rule found no fault
        // either.
        EXPECT_EQ(fault, "") << "read without error";
    } catch (const EParserError &e) {
        // The whole message is compared, line number included, and not a part of it as in the
        // tests above.
        EXPECT_EQ(e.what(), fault);
    }
    if (!fault.empty()) {
        EXPECT_EQ(root.Title, "unchanged");
        // The part and its Caption came before the fault in the text, yet the root must not have
        // received the part.
        EXPECT_EQ(root.ComponentCount(), 0);
        return;
    }
    ASSERT_EQ(root.ComponentCount(), 1);
    EXPECT_EQ(static_cast<TStreamThing *>(root.Components(0))->Blob, expected);
    // The property before the blob shows that the rest of the part was read as well.
    EXPECT_EQ(static_cast<TStreamThing *>(root.Components(0))->Caption(), "read");
}

// The name function gives the tests their names, so the names may hold just letters, digits and
// underscores and must differ. ZeroByteInTheDigits passes its length of 7, because the text would
// otherwise end at the zero.
INSTANTIATE_TEST_SUITE_P(
    Layouts, StreamingBlobs,
    testing::Values(BlobText{"AsWritten", EveryByteTwice()}, BlobText{"LowerCase", "{0a1b2c3d4e5f}"},
                    BlobText{"BlanksBetweenTheDigitsOfAByte", "{A\n B\t\r\n  C D}"}, BlobText{"Empty", "{ }"},
                    BlobText{"OddCountOverLines", "{AB\n      C\n}"}, BlobText{"OddCountOfOne", "{7}"},
                    BlobText{"BadDigitOnALaterLine", "{ABCD\n      0G}"}, BlobText{"BadDigitFirst", "{x0}"},
                    BlobText{"ZeroByteInTheDigits", std::string("{AB\0CD}", 7)},
                    BlobText{"HighCharacterInTheDigits", "{AB\xC2\xB5m}"},
                    BlobText{"TruncatedBeforeTheBrace", "{ABCD\n      EF"},
                    BlobText{"CutInTheMiddleOfAByte", "{ABC"}),
    [](const testing::TestParamInfo<BlobText> &i) { return std::string(i.param.Name); });

// A blob cut off at the end of the text: refused as the rule refuses it.
TEST_F(Streaming, BlobAtTheEndOfTheTextIsRefused)
{
    for (const std::string text : {"object A: TStreamRoot\n  Blob = {AB", "object A: TStreamRoot\n  Blob = {AB\n  ",
                                   "object A: TStreamRoot\n  Blob = {"}) {
        // The rule has to put its bytes somewhere; for a refused blob they do not matter.
        std::vector<std::uint8_t> ignored;
        TStreamRoot root(nullptr);
        try {
            Classes::ReadComponentText(text, &root);
            ADD_FAILURE() << "read without error";
        } catch (const EParserError &e) {
            EXPECT_EQ(e.what(), BlobByTheRule(text, ignored));
        }
    }
}

TEST_F(Streaming, ExistingComponentsAreReadIntoAndUnknownValuesFailWithoutHook)
{
    auto target = MakeTree();
    auto *thing = target->FindComponent("Thing1");
    Classes::ReadComponentText("object Root1: TStreamRoot\n"
                               "  object Thing1: TStreamThing\n"
                               "    Count = 7\n"
                               "  end\n"
                               "end\n",
                               target.get());
    // The same object as before the read: a part that the root already has under that name is
    // filled in and not replaced, so pointers held to it stay good.
    EXPECT_EQ(target->FindComponent("Thing1"), thing);
    EXPECT_EQ(static_cast<TStreamThing *>(thing)->Count, 7);
    // Thing2 is not in the text and is still there, so reading does not remove what the stream
    // leaves out.
    EXPECT_EQ(target->ComponentCount(), 2);

    const std::string before = Classes::ComponentToText(target.get());
    // Count = 8 is valid and comes before the unknown property, so the comparison below shows that
    // values read ahead of the error are not kept.
    EXPECT_THROW(Classes::ReadComponentText("object Root1: TStreamRoot\n"
                                            "  object Thing1: TStreamThing\n"
                                            "    Count = 8\n"
                                            "    Colour = 1\n"
                                            "  end\n"
                                            "end\n",
                                            target.get()),
                 EFilerError);
    EXPECT_EQ(Classes::ComponentToText(target.get()), before);
}

} // namespace

// Needs neither registered classes nor a stream, so it does without the fixture.
TEST(ClassAncestry, FromTheOwnClassUpToTObject)
{
    TStreamThingEx thing(nullptr);
    EXPECT_EQ(TypInfo::ClassAncestry(&thing),
              (std::vector<std::string>{"TStreamThingEx", "TStreamThing", "TComponent", "TPersistent", "TObject"}));
    EXPECT_EQ(TypInfo::ClassParent(&TStreamThingEx::staticMetaObject), &TStreamThing::staticMetaObject);
    // TObject has no parent, which is where a walk up through the classes ends.
    EXPECT_EQ(TypInfo::ClassParent(&TObject::staticMetaObject), nullptr);
}

// Objects whose constructors set properties at several class levels, made in turns with
// different settings: each object keeps what its own constructors set as its defaults, so
// a fresh one is written without values in either form, and a value set back to what a
// lower level started it at is written.
TEST_F(Streaming, WhatEachConstructorLevelSetIsTheDefaultOfItsObject)
{
    Classes::RegisterClass<TLevelBase>();
    Classes::RegisterClass<TLevelMiddle>();
    Classes::RegisterClass<TLevelTop>();
    // The fixture does not know these three classes, so they are unregistered here, also when an
    // ASSERT leaves the test early.
    TOnExit unregister([] {
        for (const char *name : {"TLevelBase", "TLevelMiddle", "TLevelTop"})
            Classes::UnRegisterClass(name);
    });
    TStreamRoot root(nullptr);
    root.SetName("Root1");
    // in turns, so that each is made over what another kind or setting recorded last; what
    // differs from a new object of its class is written, as it would not read back otherwise
    struct TMade {
        TLevelBase *Object;
        // The property lines expected in the text for this object, or nothing when it equals a new
        // object of its class.
        std::string Written;
    };
    // A new TLevelTop has Width 1 + 4 = 5 and Ratio 0.5. Made with 3, it has 3 + 4 = 7 and is
    // written with that; the middle one made with 2 has 6 against 5. Height, Flat, Caption and
    // Kind are the same as in a new object and stay out. The two zeros are both written, each with
    // its sign.
    const std::vector<TMade> made = {
        {new TLevelTop(&root), ""},
        {new TLevelTop(&root), ""},
        {new TLevelMiddle(&root), ""},
        {new TLevelTop(&root, 3), "    Width = 7\n"},
        {new TLevelTop(&root, 1, -0.0), "    Ratio = -0.0\n"},
        {new TLevelTop(&root, 1, 0.0), "    Ratio = 0.0\n"},
        {new TLevelBase(&root), ""},
        {new TLevelMiddle(&root, 2), "    Width = 6\n"},
        {new TLevelTop(&root), ""},
        {new TLevelTop(&root, 1, 0.0), "    Ratio = 0.0\n"},
        {new TLevelTop(&root, 1, -0.0), "    Ratio = -0.0\n"},
        {new TLevelBase(&root, 9), "    Width = 9\n"}};
    std::string expected = "object Root1: TStreamRoot\n";
    for (std::size_t i = 0; i < made.size(); ++i) {
        // Named after their place in the list, so a difference in the text points to the entry
        // that caused it.
        made[i].Object->SetName("Level" + std::to_string(i));
        expected += "  object Level" + std::to_string(i) + ": " + made[i].Object->ClassName() + "\n" + made[i].Written +
                    "  end\n";
    }
    expected += "end\n";
    // The whole text is compared, so a value written without need fails just as one left out does.
    EXPECT_EQ(Classes::ComponentToText(&root), expected);
    EXPECT_EQ(BinaryToText(Binary(&root)), expected);
    // each keeps the sign it was made with as its default
    for (const std::size_t i : {4, 5, 9, 10})
        EXPECT_EQ(*made[i].Object->DefaultText("Ratio"), i == 4 || i == 10 ? "-0" : "0") << i;

    // a default recorded besides the properties stays with the object that recorded it
    TLevelTop extra(nullptr), plain(nullptr);
    // Recorded under a name that is no property, then followed by a recording of the other object,
    // which must not take it over.
    extra.SetDefaultText("Extra", "x");
    extra.RecordDefaults();
    plain.RecordDefaults();
    EXPECT_EQ(plain.DefaultText("Extra"), nullptr);
    ASSERT_NE(extra.DefaultText("Extra"), nullptr);

    // set back to what the base level started them at: written, and read back so
    auto *top = static_cast<TLevelTop *>(made[3].Object);
    // These are the values before the middle and top constructors changed them. A writer that kept
    // the base level's defaults would take them for unchanged and leave them out.
    top->Width = 3;
    top->Height = 0;
    top->Caption.clear();
    top->Ratio = 0;
    top->Flat = false;
    top->Kind = TestKinds::lkPlain;
    const std::string written = "  object Level3: TLevelTop\n"
                                "    Width = 3\n"
                                "    Height = 0\n"
                                "    Caption = ''\n"
                                "    Ratio = 0.0\n"
                                "    Flat = False\n"
                                "    Kind = lkPlain\n"
                                "  end\n";
    const std::string text = Classes::ComponentToText(&root);
    // Looked for as one block, so the order of the lines counts too: properties of the base class
    // first, then those of the middle and the top.
    EXPECT_NE(text.find(written), std::string::npos) << text;
    const std::vector<std::uint8_t> binary = Binary(&root);
    EXPECT_EQ(BinaryToText(binary), text);
    auto back = ReadBinary(binary);
    auto *read = dynamic_cast<TLevelTop *>(back->FindComponent("Level3"));
    ASSERT_NE(read, nullptr);
    // The reader's new object starts with Width 5, Height 7, a caption, Flat set and a dotted
    // Kind, so these values can have come from the stream alone.
    EXPECT_EQ(read->Width, 3);
    EXPECT_EQ(read->Height, 0);
    EXPECT_EQ(read->Caption, "");
    EXPECT_FALSE(read->Flat);
    EXPECT_EQ(read->Kind, TestKinds::lkPlain);
}
