// Loading the results database as the program does at start-up: the results window
// created on a file of 1 to 5 runs of the largest size.
#include "bench/support/ResultsRuns.h"

#include "app/Results.h"
#include "platform/db/DBClient.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void EnsureApplication()
{
    static const auto app = ResultsRuns::MakeApplication();
}

// One file per run count, written once per process and removed at its end.
const std::string &RunsFile(int runs)
{
    struct TFiles {
        fs::path dir = fs::temp_directory_path() / ("velmora-gbench-results-" + std::to_string(::getpid()));
        std::map<int, std::string> names;
        ~TFiles()
        {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    };
    static TFiles files;
    auto it = files.names.find(runs);
    if (it != files.names.end())
        return it->second;
    fs::create_directories(files.dir);
    const std::string name = (files.dir / ("runs" + std::to_string(runs) + ".dbs")).string();
    ResultsRuns::WriteMaximumRuns(name, runs);
    return files.names[runs] = name;
}

void BM_ResultsDatabaseLoad(benchmark::State &state)
{
    EnsureApplication();
    const int runs = int(state.range(0));
    const std::string &file = RunsFile(runs);
    ResultsRuns::TQuietDialogs quiet;
    for (auto _ : state) {
        TFResults results(nullptr, file);
        benchmark::DoNotOptimize(results.cdsResults->RecordCount());
    }
    state.counters["runs"] = runs;
}
BENCHMARK(BM_ResultsDatabaseLoad)->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
