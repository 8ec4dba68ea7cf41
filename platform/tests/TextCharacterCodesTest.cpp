// Character codes in the text form: a character beyond the basic plane written as the two
// UTF-16 codes of its pair (as text forms saved from UTF-16 text write it) is read as that
// one character; half a pair alone is refused, and the component keeps what it held.
#include "platform/Classes.h"
#include "platform/tests/StreamTestClasses.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CodeCase {
    const char *name;
    const char *value;    // as the text form holds it after "Title = "
    const char *expected; // UTF-8; null when the text is refused
};

// The UTF-8 bytes are written out by hand from the code points (U+1F600 is F0 9F 98 80,
// U+10000 is F0 90 80 80, U+10FFFF is F4 8F BF BF), not by the reader's own encoder.
const CodeCase kCodeCases[] = {
    {"PairBetweenQuotedParts", "'x'#55357#56832'y'", "x\xF0\x9F\x98\x80y"},
    {"PairAlone", "#55357#56832", "\xF0\x9F\x98\x80"},
    {"FirstCharacterBeyondTheBasicPlane", "#55296#56320", "\xF0\x90\x80\x80"},
    {"LastCharacter", "#56319#57343", "\xF4\x8F\xBF\xBF"},
    {"PairSplitAcrossALineBreak", "'x'#55357 +\n    #56832", "x\xF0\x9F\x98\x80"},
    {"TwoPairs", "#55357#56832#55357#56833", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81"},
    {"CodeBeyondTheBasicPlaneAsOne", "#128512", "\xF0\x9F\x98\x80"},
    {"BasicPlaneCodesAround", "#65#55357#56832#66", "A\xF0\x9F\x98\x80" "B"},
    {"FirstHalfAtTheEnd", "'x'#55357", nullptr},
    {"FirstHalfBeforeQuotedText", "#55357'y'", nullptr},
    {"FirstHalfBeforeAnOrdinaryCode", "#55357#65", nullptr},
    {"TwoFirstHalves", "#55357#55357", nullptr},
    {"SecondHalfAlone", "'x'#56832", nullptr},
    {"HalvesReversed", "#56832#55357", nullptr},
};

class TextCharacterCodes : public ::testing::TestWithParam<CodeCase> {
protected:
    void SetUp() override { Classes::RegisterClass<TStreamRoot>(); }
    void TearDown() override { Classes::UnRegisterClass("TStreamRoot"); }
};

TEST_P(TextCharacterCodes, APairIsOneCharacterAndAHalfAloneIsRefused)
{
    const CodeCase &c = GetParam();
    TStreamRoot root(nullptr);
    root.Title = "unchanged";
    const std::string text = std::string("object A: TStreamRoot\n  Title = ") + c.value + "\nend\n";
    if (c.expected) {
        Classes::ReadComponentText(text, &root);
        EXPECT_EQ(root.Title, c.expected) << c.value;
        // Written again and read back, the character stays what it is.
        TStreamRoot back(nullptr);
        Classes::ReadComponentText(Classes::ComponentToText(&root), &back);
        EXPECT_EQ(back.Title, c.expected);
    } else {
        try {
            Classes::ReadComponentText(text, &root);
            ADD_FAILURE() << c.value << " read as '" << root.Title << "'";
        } catch (const EParserError &e) {
            EXPECT_NE(std::string(e.what()).find("invalid character code"), std::string::npos) << e.what();
        }
        EXPECT_EQ(root.Title, "unchanged");
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, TextCharacterCodes, ::testing::ValuesIn(kCodeCases),
                         [](const ::testing::TestParamInfo<CodeCase> &p) { return std::string(p.param.name); });

} // namespace
