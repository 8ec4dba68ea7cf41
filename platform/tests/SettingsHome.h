// A fixture that points $XDG_CONFIG_HOME at a folder of its own for one test, so that
// the settings store a test writes is its own and is gone afterwards.
#pragma once

#include "platform/tests/ScratchFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

class SettingsHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *old = std::getenv("XDG_CONFIG_HOME");
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        home_ = ScratchFiles::TestFolder("velmora-settings");
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_);
        ::setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
    }
    void TearDown() override
    {
        if (saved_)
            ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(home_);
    }
    std::filesystem::path home_;
    std::optional<std::string> saved_;
};
