#include "core/MT19937.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>
#include <sstream>

namespace {

// Undoes the output tempering, so that a test can choose the next output word.
uint32_t Untemper(uint32_t y)
{
    y ^= y >> 18;
    y ^= (y << 15) & 0xEFC60000u;
    uint32_t x = y;
    for (int i = 0; i < 5; ++i)
        x = y ^ ((x << 7) & 0x9D2C5680u);
    y = x;
    x = y;
    for (int i = 0; i < 3; ++i)
        x = y ^ (x >> 11);
    return x;
}

// std::mt19937 whose state is the 624 words of g; its textual form is exactly that state,
// and its next draw twists, as ours does right after seeding.
std::mt19937 StandardFrom(const MT19937 &g)
{
    std::stringstream s;
    for (int i = 0; i < MT19937::N; ++i)
        s << g.StateWord(i) << ' ';
    std::mt19937 std;
    s >> std;
    return std;
}

TEST(MT19937, FirstWordsOfTheReferenceSeed)
{
    // Published first outputs of the 1998 generator for seed 4357.
    const uint32_t expected[] = {2867219139u, 1585203162u, 3113124129u, 2953900839u, 2463794868u};
    MT19937 seeded;
    seeded.Seed(4357u);
    MT19937 never;
    EXPECT_EQ(never.Position(), 625);
    for (uint32_t e : expected) {
        EXPECT_EQ(seeded.NextWord(), e);
        EXPECT_EQ(never.NextWord(), e);
    }
}

TEST(MT19937, MatchesTheStandardGeneratorFromTheSameState)
{
    for (uint32_t seed : {0u, 1u, 4357u, 123456789u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        MT19937 g;
        g.Seed(seed);
        EXPECT_EQ(g.Position(), 624);
        std::mt19937 std = StandardFrom(g);
        // Three twists, including the draws 624 and 625 on either side of the second.
        for (int k = 1; k <= 3 * 624 + 5; ++k) {
            const uint32_t ours = g.NextWord();
            const uint32_t theirs = static_cast<uint32_t>(std());
            ASSERT_EQ(ours, theirs) << "draw " << k;
        }
    }
}

TEST(MT19937, SeedZeroFillsTheStateFromTheRecurrence)
{
    MT19937 g;
    g.Seed(0u);
    // The congruential states run 0, 1, 69070, 69069*69070 + 1, ...; each word is the high
    // half of one state followed by the high half of the next.
    uint32_t x2 = 69069u * 1u + 1u;
    uint32_t x3 = 69069u * x2 + 1u;
    EXPECT_EQ(g.StateWord(0), 0u);
    EXPECT_EQ(g.StateWord(1), (x2 & 0xFFFF0000u) | ((x3 & 0xFFFF0000u) >> 16));
    EXPECT_NE(g.StateWord(2), 0u);
}

TEST(MT19937, UniformDeviatesAtTheEndsOfTheWordRange)
{
    uint32_t words[MT19937::N] = {};
    // Next outputs: 0, then 0xFFFFFFFF, then 1.
    words[1] = Untemper(0xFFFFFFFFu);
    words[2] = Untemper(1u);
    MT19937 g;
    g.SetState(words, 0);
    EXPECT_EQ(g.UniformClosedOpen(), 0.0L);
    g.SetState(words, 0);
    // The zero word is skipped.
    const long double top = g.UniformOpen();
    EXPECT_EQ(top, 1.0L - 0x1p-32L);
    EXPECT_LT(top, 1.0L);
    EXPECT_EQ(g.UniformOpen(), 0x1p-32L);
}

TEST(MT19937, UniformOpenStaysInsideTheUnitInterval)
{
    MT19937 g;
    g.Seed(4357u);
    std::mt19937 std = StandardFrom(g);
    for (int k = 0; k < 5000; ++k) {
        const uint32_t w = static_cast<uint32_t>(std());
        const long double u = g.UniformOpen();
        ASSERT_GT(u, 0.0L);
        ASSERT_LT(u, 1.0L);
        if (w != 0u) {
            ASSERT_EQ(u, static_cast<long double>(w) / 4294967296.0L);
        }
    }
}

TEST(MT19937, SeedFromClockLeavesAValidGenerator)
{
    std::srand(77u);
    const int before = std::rand();
    std::srand(77u);
    MT19937 g;
    g.SeedFromClock();
    EXPECT_EQ(g.Position(), 624);
    // The C library's own sequence is not disturbed.
    EXPECT_EQ(std::rand(), before);
}

// A key fills the state from the SplitMix64 sequence (its published first outputs for the
// key 0 are 0xE220A8397B1DCDAF, 0x6E789E6AA1B965F4); neighbouring keys, as the cells of a
// run have, give unrelated streams.
TEST(MT19937, SeedKeyFillsTheStateFromSplitMix64)
{
    MT19937 g;
    g.SeedKey(0);
    EXPECT_EQ(g.Position(), 624);
    EXPECT_EQ(g.StateWord(0), 0xE220A839u);
    EXPECT_EQ(g.StateWord(1), 0x7B1DCDAFu);
    EXPECT_EQ(g.StateWord(2), 0x6E789E6Au);
    EXPECT_EQ(g.StateWord(3), 0xA1B965F4u);

    // Streams of neighbouring keys: their first thousand words agree no more often than
    // chance, and their uniforms average 1/2 within 4 standard errors.
    const int n = 1000;
    MT19937 a, b;
    a.SeedKey(0x123456780001ull);
    b.SeedKey(0x123456780002ull);
    int equal = 0;
    long double sum = 0;
    for (int i = 0; i < n; ++i) {
        const uint32_t x = a.NextWord(), y = b.NextWord();
        equal += x == y;
        sum += x * 0x1p-32L + y * 0x1p-32L;
    }
    EXPECT_EQ(equal, 0);
    EXPECT_NEAR(sum / (2 * n), 0.5L, 4 * std::sqrt(1.0L / 12 / (2 * n)));
}

} // namespace
