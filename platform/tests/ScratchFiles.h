// Scratch files of a test process in a folder of its own: the suites of a test program run
// as processes at once, and other build trees run them too. The folder goes at exit.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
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

// A file a test leaves for people to look at (a picture of a window, a stored chart), by a
// path below the folder: into the folder VELMORA_TEST_OUTPUT names when it is set, kept there,
// otherwise into the process's scratch folder, which goes at exit. Its folders are made.
inline std::string Kept(const std::string &Name)
{
    const char *out = std::getenv("VELMORA_TEST_OUTPUT");
    const std::filesystem::path path =
        out && *out ? std::filesystem::path(out) / Name : std::filesystem::path(In(Name));
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    return path.string();
}

// A folder of such files, made.
inline std::string KeptFolder(const std::string &Name)
{
    const std::string path = Kept(Name + "/.");
    return std::filesystem::path(path).parent_path().string();
}

} // namespace ScratchFiles
