// Names of the cases of a parameterised test: a case carries a short description
// ("left top", "enter clicks the default button") and GoogleTest shows it as
// "LeftTop", "EnterClicksTheDefaultButton" instead of an index or the bytes of
// the parameter.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace CaseName {

// Every run of letters and digits becomes a word with a capital first letter; the
// rest separates words. GoogleTest accepts only letters, digits and underscores.
inline std::string FromText(const std::string &text)
{
    std::string out;
    bool start = true;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (std::isalnum(c)) {
            out += start ? char(std::toupper(c)) : char(c);
            start = false;
        } else {
            start = true;
        }
    }
    return out.empty() ? "Unnamed" : out;
}

// The name generator for INSTANTIATE_TEST_SUITE_P of a parameter with a `name` member.
struct ByName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param> &info) const
    {
        return FromText(info.param.name);
    }
};

} // namespace CaseName
