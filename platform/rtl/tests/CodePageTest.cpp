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
