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

} // namespace ScratchFiles
