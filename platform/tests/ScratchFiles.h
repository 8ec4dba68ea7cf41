// Scratch files of a test process in a folder of its own: the suites of a test program run
// as processes at once, and other build trees run them too. The folder goes at exit.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace ScratchFiles {

inline std::string In(const std::string &Name)
{
    static const struct TFolder {
        std::filesystem::path Path =
            std::filesystem::path(::testing::TempDir()) / ("velmora-scratch-" + std::to_string(::getpid()));
        TFolder() { std::filesystem::create_directories(Path); }
        ~TFolder()
        {
            std::error_code ec;
            std::filesystem::remove_all(Path, ec);
        }
    } folder;
    return (folder.Path / Name).string();
}

// A folder for the running test alone: its process and its full name, in which a
// parameterised test's "/" would otherwise make a folder inside the folder that is removed.
inline std::filesystem::path TestFolder(const std::string &Prefix)
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char &c : name)
        if (c == '/')
            c = '_';
    return std::filesystem::temp_directory_path() / (Prefix + "-" + std::to_string(::getpid()) + "-" + name);
}

} // namespace ScratchFiles
