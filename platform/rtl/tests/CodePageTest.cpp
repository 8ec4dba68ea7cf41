#include "platform/rtl/CodePage.h"

#include <gtest/gtest.h>

using CodePage::AnsiToUtf8;
using CodePage::Utf8ToAnsi;

TEST(CodePage, Windows1252Table)
{
    struct Case {
        const char *ansi;
        const char *utf8;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"\x80", "\xE2\x82\xAC"},             // euro sign
        {"\x99", "\xE2\x84\xA2"},             // trade mark
        {"\x9F", "\xC5\xB8"},                 // Y with diaeresis
        {"\xB0", "\xC2\xB0"},                 // degree sign
        {"\xB5", "\xC2\xB5"},                 // micro sign
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},   // "été"
        {"\xFF", "\xC3\xBF"},
        {"\x81", "\xC2\x81"},                 // undefined byte kept as C1 control
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AnsiToUtf8(c.ansi), c.utf8) << c.utf8;
        EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
    }
}

TEST(CodePage, EveryByteSurvivesARoundTrip)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(Utf8ToAnsi("\xCE\xB1=\xE2\x88\x9E"), "?=?"); // alpha, infinity
    EXPECT_EQ(Utf8ToAnsi("\xF0\x9F\x98\x80"), "?");         // outside the BMP
    // A stray byte that is not UTF-8 is kept as it stands.
    EXPECT_EQ(Utf8ToAnsi("a\xB5z"), "a\xB5z");
}

// The letters the code page has in both cases pair up; the others keep their form.
TEST(CodePage, CaseFollowsTheCodePagesLetterPairs)
{
    struct Pair {
        unsigned char lower, upper;
    };
    const Pair pairs[] = {{'a', 'A'}, {'z', 'Z'}, {0xE9, 0xC9} /* é É */, {0xE5, 0xC5} /* å Å */,
                          {0xFF, 0x9F} /* ÿ Ÿ */, {0x9A, 0x8A} /* š Š */, {0x9C, 0x8C} /* œ Œ */,
                          {0x9E, 0x8E} /* ž Ž */};
    for (const Pair &p : pairs) {
        EXPECT_EQ(static_cast<unsigned char>(CodePage::AnsiUpperCase(static_cast<char>(p.lower))), p.upper) << int(p.lower);
        EXPECT_EQ(static_cast<unsigned char>(CodePage::AnsiLowerCase(static_cast<char>(p.upper))), p.lower) << int(p.upper);
    }
    // The micro sign, sharp s, the multiplication and division signs and digits stay.
    for (int b : {0xB5, 0xDF, 0xD7, 0xF7, int('1'), int('?')}) {
        EXPECT_EQ(static_cast<unsigned char>(CodePage::AnsiUpperCase(static_cast<char>(b))), b) << b;
        EXPECT_EQ(static_cast<unsigned char>(CodePage::AnsiLowerCase(static_cast<char>(b))), b) << b;
    }
    // Casing twice changes nothing more, for every byte.
    for (int b = 1; b < 256; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(CodePage::AnsiUpperCase(CodePage::AnsiUpperCase(c)), CodePage::AnsiUpperCase(c)) << b;
        EXPECT_EQ(CodePage::AnsiUpperCase(CodePage::AnsiLowerCase(c)), CodePage::AnsiUpperCase(c)) << b;
    }
    // In UTF-8 text a character without a byte (epsilon) stays, and the length with it.
    EXPECT_EQ(CodePage::Utf8UpperCaseAnsi("émissivité 5 µm ε"), "ÉMISSIVITÉ 5 µM ε");
    EXPECT_EQ(CodePage::Utf8LowerCaseAnsi("ÉMISSIVITÉ Å"), "émissivité å");
}

// Positions count UTF-16 units, as the text widgets do: a character outside the BMP is two.
TEST(CodePage, PositionsInUtf8TextCountUtf16Units)
{
    const std::string t = "a\xC2\xB5\xE2\x82\xAC\xF0\x9F\x98\x80" "b"; // a µ € 😀 b
    EXPECT_EQ(CodePage::Utf16Length(t), 6);
    struct Case {
        int pos;
        std::size_t offset;
    };
    const Case cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 3}, {3, 6}, {5, 10}, {6, 11}, {99, 11}};
    for (const Case &c : cases)
        EXPECT_EQ(CodePage::Utf8OffsetOf(t, c.pos), c.offset) << c.pos;
    EXPECT_EQ(CodePage::Utf8LastCharStart(t), 10u);
    EXPECT_EQ(CodePage::Utf8LastCharStart("a\xC2\xB5"), 1u);
    EXPECT_EQ(CodePage::Utf8LastCharStart(""), 0u);
    EXPECT_EQ(CodePage::AnsiCharToUtf8(static_cast<char>(0x80)), "\xE2\x82\xAC");
}

// A field of a fixed number of bytes takes whole characters only: a two-, three- or four-byte
// character that would not fit is left out rather than halved.
TEST(CodePage, APrefixOfAtMostSomeBytesEndsBetweenCharacters)
{
    const std::string t = "a\xC2\xB5\xE2\x82\xAC\xF0\x9F\x98\x80" "b"; // a µ € 😀 b
    struct Case {
        std::size_t max, length;
    };
    for (const Case &c : {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{3, 3}, Case{5, 3}, Case{6, 6}, Case{9, 6},
                          Case{10, 10}, Case{11, 11}, Case{99, 11}})
        EXPECT_EQ(CodePage::Utf8Prefix(t, c.max), t.substr(0, c.length)) << c.max;
    // Bytes that are no character count as one each and may be cut between.
    EXPECT_EQ(CodePage::Utf8Prefix("\x80\x80\x80", 2), "\x80\x80");
    EXPECT_EQ(CodePage::Utf8Prefix("a\xC2", 1), "a");
}
