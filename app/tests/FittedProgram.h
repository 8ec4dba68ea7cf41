// The program's long-lived windows made as the program makes them, in folders of the test's
// own (put back and removed when it ends), every window fitted to this machine's font as it
// is first shown: the windows as a user sees them.
#pragma once

#include "app/Main.h"
#include "app/ProgramWindows.h"
#include "app/tests/SavedFolders.h"
#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "platform/Forms.h"
#include "platform/db/DB.h"
#include "platform/db/DBClient.h"
#include "platform/widgets/LayoutScale.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

class TFittedProgram {
public:
    // Tag names the test's folder, so that tests run side by side never share one.
    explicit TFittedProgram(const std::string &Tag)
        : folder_(std::filesystem::temp_directory_path() / ("velmora-" + Tag + "-" + std::to_string(::getpid())))
    {
        LayoutScale::SetFitsWindows(true);
        std::filesystem::remove_all(folder_);
        folders_ = std::make_unique<TSavedFolders>();
        Global::SetFolders(folder_.string());
        Global::ForceFolders(Global::DbFolder);
        app_ = std::make_unique<TApplication>();
        ProgramWindows::Create(*app_);
    }
    ~TFittedProgram()
    {
        app_.reset();
        ProgramWindows::Forget();
        folders_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        LayoutScale::SetFitsWindows(false);
    }
    TFittedProgram(const TFittedProgram &) = delete;
    TFittedProgram &operator=(const TFittedProgram &) = delete;

    TApplication &App() { return *app_; }

    // A cavity dataset the main window takes as it is, for windows shown with one.
    static void AppendBlackbodyDataset()
    {
        DB::TClientDataSet &m = *FMain->cdsDatasets;
        m.Append();
        m.FieldByName("DatasetName")->SetAsString("Blackbody BB-1");
        m.FieldByName("Length")->SetAsFloat(8);
        m.FieldByName("R")->SetAsFloat(1.5);
        m.FieldByName("Angle")->SetAsFloat(60);
        m.Post();
    }

private:
    std::filesystem::path folder_;
    std::unique_ptr<TSavedFolders> folders_;
    std::unique_ptr<TApplication> app_;
};
