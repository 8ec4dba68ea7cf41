// The program as it starts: the main and the materials window on databases in a
// temporary folder, with scripted dialogs. Fixtures that drive both windows derive
// from TProgramTest.
#pragma once

#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "app/Main.h"
#include "materials/Materials.h"
#include "platform/Forms.h"
#include "platform/db/DB.h"
#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace MainTest {

class TProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<int> counter{0};
        folder_ = std::filesystem::temp_directory_path()
                  / ("velmora-program-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(folder_);
        oldDbFolder_ = Global::DbFolder;
        Global::DbFolder = folder_.string() + "/";
    }
    void TearDown() override
    {
        CloseWindows();
        Global::DbFolder = oldDbFolder_;
        Global::BulkUpdate = false;
        Materials::MaterialSelectMode = false;
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // The main and the materials window on the folder's databases, as the program starts them.
    void StartProgram(bool firstStart)
    {
        dialogs = std::make_unique<TScriptedDialogs>();
        if (firstStart) {
            dialogs->ExpectMessage("File \"velmora.dbs\" not found\rEmpty database will be created");
            dialogs->ExpectMessage(std::string("File ") + Materials::DatabaseFileName
                                   + " not found.\rEmpty database will be created.");
        }
        app_ = std::make_unique<TApplication>();
        FMain = app_->CreateForm<TFMain>();
        FMaterials = app_->CreateForm<TFMaterials>();
        ASSERT_TRUE(dialogs->Done());
    }

    void CloseWindows()
    {
        app_.reset();
        FMain = nullptr;
        FMaterials = nullptr;
        dialogs.reset();
    }

    std::vector<double> Column(DB::TDataSet &ds, const char *field)
    {
        std::vector<double> out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out.push_back(ds.FieldByName(field)->AsFloat());
        return out;
    }

    std::unique_ptr<TScriptedDialogs> dialogs;
    std::filesystem::path folder_;

private:
    std::unique_ptr<TApplication> app_;
    std::string oldDbFolder_;
};

} // namespace MainTest
