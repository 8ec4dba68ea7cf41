// Whole files read and written as bytes, for tests that check what a window saved.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace MainTest {

inline void WriteText(const std::filesystem::path &file, const std::string &text)
{
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// Empty when the file cannot be read.
inline std::string ReadText(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace MainTest
