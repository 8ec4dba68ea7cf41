#include "platform/graphics/ShapingTables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {
namespace ShapingTablesCases {

using ShapingTables::TGlyphEffects;
using ShapingTables::TTables;

struct TWriter {
    std::string Bytes;
    TWriter &U16(int V)
    {
        Bytes += char((V >> 8) & 0xFF);
        Bytes += char(V & 0xFF);
        return *this;
    }
    TWriter &U32(std::uint32_t V) { return U16(int(V >> 16)).U16(int(V & 0xFFFF)); }
    TWriter &Tag(const char *T)
    {
        Bytes.append(T, 4);
        return *this;
    }
};

// A substitution or positioning table of one script applying one feature of one lookup of
// one subtable (required by the language system, whatever its tag, when asked).
std::string LayoutTable(const char *Feature, int Type, const std::string &Subtable, bool Required = false,
                        int Flag = 0, bool Variations = false)
{
    const int header = Variations ? 14 : 10;
    TWriter w;
    w.U16(1).U16(Variations ? 1 : 0).U16(header).U16(header + 20).U16(header + 34);
    if (Variations)
        w.U32(4);
    // script list: DFLT, its default language system applying feature 0
    w.U16(1).Tag("DFLT").U16(8);
    w.U16(4).U16(0);
    w.U16(0).U16(Required ? 0 : 0xFFFF).U16(Required ? 0 : 1).U16(0);
    // feature list
    w.U16(1).Tag(Feature).U16(8);
    w.U16(0).U16(1).U16(0);
    // lookup list
    w.U16(1).U16(4);
    w.U16(Type).U16(Flag).U16(1).U16(8);
    return w.Bytes + Subtable;
}

std::string Coverage(std::initializer_list<int> Glyphs)
{
    TWriter w;
    w.U16(1).U16(int(Glyphs.size()));
    for (const int g : Glyphs)
        w.U16(g);
    return w.Bytes;
}

// Glyph 10 kerned before 20 (by -50), not before 30 (a pair of no value).
std::string PairsOfGlyphs()
{
    TWriter w;
    w.U16(1).U16(22).U16(0x0004).U16(0).U16(1).U16(12);
    w.U16(2).U16(20).U16(-50).U16(30).U16(0);
    return w.Bytes + Coverage({10});
}

// Glyph 10 (class 1) kerned before 30 (class 1); 11 (class 0) before nothing.
std::string PairsOfClasses()
{
    TWriter w;
    w.U16(2).U16(24).U16(0x0004).U16(0).U16(32).U16(42).U16(2).U16(2);
    w.U16(0).U16(0).U16(0).U16(-40);
    w.Bytes += Coverage({10, 11});
    w.U16(2).U16(1).U16(10).U16(10).U16(1);
    w.U16(1).U16(30).U16(1).U16(1);
    return w.Bytes;
}

std::string SubstitutionOf(int Glyph)
{
    TWriter w;
    w.U16(1).U16(6).U16(0);
    return w.Bytes + Coverage({Glyph});
}

const std::vector<std::uint16_t> Glyphs = {10, 11, 12, 20, 30};
constexpr std::size_t G10 = 0, G11 = 1, G12 = 2, G20 = 3, G30 = 4;

struct TCase {
    const char *Name;
    TTables Tables;
    std::vector<std::size_t> Starts;
    std::vector<std::pair<std::size_t, std::size_t>> Pairs;
    bool Read = true;
};

std::vector<TCase> Cases()
{
    TWriter extension;
    extension.U16(1).U16(4).U32(8);
    TWriter gdef;
    gdef.U16(1).U16(0).U16(12).U16(0).U16(0).U16(0).U16(1).U16(12).U16(1).U16(3);
    TWriter kern;
    kern.U16(0).U16(1).U16(0).U16(20).U16(0x0001).U16(1).U16(6).U16(0).U16(0).U16(10).U16(20).U16(-30);
    TWriter apple;
    apple.U32(0x00010000).U32(0);
    return {
        {"KerningPairs", {"", LayoutTable("kern", 2, PairsOfGlyphs()), "", ""}, {}, {{G10, G20}}},
        {"KerningClasses", {"", LayoutTable("kern", 2, PairsOfClasses()), "", ""}, {}, {{G10, G30}}},
        {"PairsSteppingOverBases", {"", LayoutTable("kern", 2, PairsOfGlyphs(), false, 0x2), "", ""}, {G10}, {}},
        {"Ligature", {LayoutTable("liga", 4, SubstitutionOf(11)), "", "", ""}, {G11}, {}},
        {"SmallCapitalsNotApplied", {LayoutTable("smcp", 1, SubstitutionOf(11)), "", "", ""}, {}, {}},
        {"RequiredFeatureOfAnyName", {LayoutTable("smcp", 1, SubstitutionOf(11), true), "", "", ""}, {G11}, {}},
        {"VariedFeatures", {LayoutTable("smcp", 1, SubstitutionOf(12), false, 0, true), "", "", ""}, {G12}, {}},
        {"Extension", {LayoutTable("ccmp", 7, extension.Bytes + SubstitutionOf(12)), "", "", ""}, {G12}, {}},
        {"MarkClass", {"", "", gdef.Bytes, ""}, {G12}, {}},
        {"OlderKerning", {"", "", "", kern.Bytes}, {}, {{G10, G20}}},
        {"AppleKerning", {"", "", "", apple.Bytes}, {}, {}, false},
        {"UnknownLookup", {LayoutTable("liga", 9, SubstitutionOf(11)), "", "", ""}, {}, {}, false},
        {"NoTables", {"", "", "", ""}, {}, {}},
    };
}

class ShapingTablesRead : public ::testing::TestWithParam<TCase> {};

TEST_P(ShapingTablesRead, FindsWhereShapingStartsAndWhatKerns)
{
    const TCase &c = GetParam();
    const TGlyphEffects e = ShapingTables::Read(c.Tables, Glyphs);
    ASSERT_EQ(e.Read, c.Read);
    if (!c.Read)
        return;
    for (std::size_t g = 0; g < Glyphs.size(); ++g) {
        EXPECT_EQ(bool(e.Starts[g]), std::find(c.Starts.begin(), c.Starts.end(), g) != c.Starts.end()) << Glyphs[g];
        for (std::size_t h = 0; h < Glyphs.size(); ++h)
            EXPECT_EQ(e.Pair(g, h), std::find(c.Pairs.begin(), c.Pairs.end(), std::make_pair(g, h)) != c.Pairs.end())
                << Glyphs[g] << " " << Glyphs[h];
    }
}

// Cut short anywhere, a table is refused, or found to do what the whole does (the part cut
// off is a lookup no text is given): nothing is taken from half a table.
TEST_P(ShapingTablesRead, TruncatedTablesAreRefused)
{
    const TCase &c = GetParam();
    const TGlyphEffects whole = ShapingTables::Read(c.Tables, Glyphs);
    for (std::string TTables::*table : {&TTables::Gsub, &TTables::Gpos, &TTables::Gdef, &TTables::Kern}) {
        const std::string bytes = c.Tables.*table;
        for (std::size_t n = 1; n < bytes.size(); ++n) {
            TTables cut = c.Tables;
            cut.*table = bytes.substr(0, n);
            const TGlyphEffects e = ShapingTables::Read(cut, Glyphs);
            if (e.Read) {
                EXPECT_EQ(e.Starts, whole.Starts) << n;
                EXPECT_EQ(e.Pairs, whole.Pairs) << n;
            }
            // a lookup applied is read to its end
            if (!c.Starts.empty() || !c.Pairs.empty()) {
                EXPECT_FALSE(e.Read) << n;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, ShapingTablesRead, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TCase> &i) { return std::string(i.param.Name); });

// Bytes of any kind are read without reading outside them; whatever is found is found.
TEST(ShapingTablesGarbage, AnyBytesAreReadSafely)
{
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(std::size_t(random() % 200), '\0');
        for (char &b : bytes)
            b = char(random() % 4 == 0 ? 0 : random());
        if (bytes.size() >= 2) {
            bytes[0] = 0;
            bytes[1] = char(round % 3 == 0 ? 0 : 1);
        }
        TTables t;
        (round % 2 ? t.Gpos : t.Gsub) = bytes;
        if (round % 5 == 0)
            t.Kern = bytes;
        (void)ShapingTables::Read(t, Glyphs);
    }
}

// Offsets pointing thousands of subtables at one long list of pairs ask for more work than
// any font does: the table is refused rather than read for ever.
TEST(ShapingTablesGarbage, EndlessWorkIsRefused)
{
    const int subtables = 30000, pairs = 10000;
    TWriter w;
    w.U16(1).U16(0).U16(10).U16(30).U16(44);
    w.U16(1).Tag("DFLT").U16(8).U16(4).U16(0).U16(0).U16(0xFFFF).U16(1).U16(0);
    w.U16(1).Tag("kern").U16(8).U16(0).U16(1).U16(0);
    w.U16(1).U16(4);
    // the lookup at 48: its subtables all at one place after the offsets
    const int subtable = 6 + 2 * subtables;
    w.U16(2).U16(0).U16(subtables);
    for (int i = 0; i < subtables; ++i)
        w.U16(subtable);
    w.U16(1).U16(12 + 2 + 4 * pairs).U16(0x0004).U16(0).U16(1).U16(12);
    w.U16(pairs);
    for (int i = 0; i < pairs; ++i)
        w.U16(1000 + i).U16(5);
    w.Bytes += Coverage({10});
    EXPECT_FALSE(ShapingTables::Read({"", w.Bytes, "", ""}, Glyphs).Read);
}

} // namespace ShapingTablesCases
} // namespace
