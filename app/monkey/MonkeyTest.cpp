// The monkey on every window the program starts with, and so on every window their buttons
// open: a short run of fixed seeds per window (the checking build runs these too), and
// the seeds that once crashed the program, replayed. Longer runs are asked for through the
// environment:
//   VELMORA_MONKEY_SEED=first seed   VELMORA_MONKEY_RUNS=number of seeds
//   VELMORA_MONKEY_EVENTS=events per seed   VELMORA_MONKEY_MINUTES=stop starting new seeds after this
// Each seed is printed before it runs, so a run that crashes names the seed that replays it.
#include "app/Main.h"
#include "app/ProgramWindows.h"
#include "app/Results.h"
#include "app/monkey/Monkey.h"
#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "materials/FittingMain.h"
#include "materials/Materials.h"
#include "materials/Plot3D.h"
#include "platform/Forms.h"
#include "platform/QtApplication.h"
#include "platform/tests/GuiTestMain.h"
#include "platform/widgets/LayoutScale.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

long EnvNumber(const char *Name, long Default)
{
    const char *v = std::getenv(Name);
    if (!v || !*v)
        return Default;
    char *end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return end && *end == 0 && n >= 0 ? n : Default;
}

// The program as it starts, on databases of its own in a scratch folder: the five
// long-lived windows, created in the program's order.
class MonkeyWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int counter = 0;
        folder_ = fs::temp_directory_path() / ("velmora-monkey-" + std::to_string(::getpid()) + "-"
                                               + std::to_string(counter++));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        CloseProgram();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    void StartProgram()
    {
        Global::SetFolders((folder_ / "velmora").string());
        Global::ForceFolders(Global::DbFolder);
        Global::StopRun = false;
        Global::BulkUpdate = false;
        Materials::MaterialSelectMode = false;
        LayoutScale::SetFitsWindows(true);
        // The first start's messages (empty databases made) are answered as they come.
        Monkey::TRandom quiet(1);
        Monkey::TRandomDialogs answers(quiet, (folder_ / "start").string());
        app_ = std::make_unique<TApplication>();
        ProgramWindows::Create(*app_);
    }

    void CloseProgram()
    {
        if (!app_)
            return;
        Monkey::TRandom quiet(2);
        Monkey::TRandomDialogs answers(quiet, (folder_ / "end").string());
        app_.reset();
        ProgramWindows::Forget();
    }

    // One run per seed on the window, each on a freshly started program; the figures go to
    // standard output.
    void RunSeeds(const char *Window, const std::function<TCustomForm *()> &Base, std::vector<std::uint32_t> Seeds,
                  long Events)
    {
        if (const long first = EnvNumber("VELMORA_MONKEY_SEED", -1); first >= 0) {
            Seeds.clear();
            for (long i = 0; i < EnvNumber("VELMORA_MONKEY_RUNS", 1); ++i)
                Seeds.push_back(std::uint32_t(first + i));
        }
        Events = EnvNumber("VELMORA_MONKEY_EVENTS", Events);
        const long minutes = EnvNumber("VELMORA_MONKEY_MINUTES", 0);
        const auto start = std::chrono::steady_clock::now();
        Monkey::TRunFigures total;
        long runs = 0;
        for (std::uint32_t seed : Seeds) {
            if (minutes > 0 && std::chrono::steady_clock::now() - start > std::chrono::minutes(minutes))
                break;
            std::printf("monkey %s: seed %u, %ld events\n", Window, seed, Events);
            std::fflush(stdout);
            StartProgram();
            const Monkey::TRunFigures f = Monkey::Run(*Base(), seed, Events, (folder_ / "files").string());
            CloseProgram();
            total.Events += f.Events;
            total.Windows += f.Windows;
            total.Prompts += f.Prompts;
            ++runs;
            EXPECT_EQ(f.Events, Events) << Window << " seed " << seed;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("monkey %s: %ld seeds, %ld events, %ld modal windows, %d prompts in %.0f s\n", Window, runs,
                    total.Events, total.Windows, total.Prompts, seconds);
    }

private:
    fs::path folder_;
    std::unique_ptr<TApplication> app_;
};

// A suite per window, so that the windows run side by side.
class MonkeyMain : public MonkeyWindows {};
class MonkeyMaterials : public MonkeyWindows {};
class MonkeyResults : public MonkeyWindows {};
class MonkeyFitting : public MonkeyWindows {};
class MonkeyPlot3D : public MonkeyWindows {};

constexpr long ShortRun = 250;

TEST_F(MonkeyMain, ShortRuns)
{
    RunSeeds("main", [] { return FMain; }, {1}, ShortRun);
}

TEST_F(MonkeyMaterials, ShortRuns)
{
    RunSeeds("materials", [] { return FMaterials; }, {1}, ShortRun);
}

TEST_F(MonkeyResults, ShortRuns)
{
    RunSeeds("results", [] { return FResults; }, {1}, ShortRun);
}

TEST_F(MonkeyFitting, ShortRuns)
{
    RunSeeds("fitting", [] { return FFittingMain; }, {1}, ShortRun);
}

TEST_F(MonkeyPlot3D, ShortRuns)
{
    RunSeeds("plot3d", [] { return FPlot3D; }, {1, 63}, ShortRun);
}

} // namespace

int main(int argc, char **argv)
{
    return GuiTestMain::RunGuiTests<TQtApplication>(argc, argv);
}
