// velmora-bench run-window: a whole Monte Carlo run of an ids file with its three 3C
// materials in the program's own run window (shown on the display in use, with its
// pumps, bars and texts), storing nothing. It prints the same line per viewing
// condition and wavelength as the trace command, so that the two compare run for run,
// then the run's wall time.
#include "bench/cli/BenchCommand.h"
#include "bench/cli/TraceSupport.h"
#include "bench/support/ResultsRuns.h"

#include "app/Compute.h"
#include "appkit/Global.h"
#include "appkit/GlobalInit.h"
#include "controls/RzButton.h"
#include "controls/RzRadChk.h"
#include "core/MT19937.h"
#include "core/ThreadPool.h"
#include "platform/Forms.h"
#include "platform/QtApplication.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

int RunWindow(const std::vector<std::string> &args)
{
    const BenchCommand::Options opt(args);
    DatasetRecord &ds = Global::CurrentDataset;
    TraceSupport::LoadCavity(opt, ds, Global::SurfaceMaterials);
    const long long rays = opt.Integer("rays", ds.NRays);
    if (rays < Compute::MinRays || rays > Compute::MaxRays)
        throw std::invalid_argument(Compute::RaysOutOfRangeText);
    ds.NRays = uint32_t(rays);

    const auto app = ResultsRuns::MakeApplication();
    Application().SetTitle("VELMORA");

    TraceSupport::TCellPrinter printer(Compute::ResultTables);
    Compute::TRunLinks links;
    links.StoreRuns = false;
    links.Cells = &printer;
    // The seed of the trace command gives the same run; without one, the window draws
    // the seed from the generator it seeded from the clock as it opened.
    if (opt.Has("seed"))
        links.Seed = uint32_t(opt.Integer("seed", 0));
    links.Threads = TraceSupport::Threads(opt);
    auto form = std::make_unique<TFCompute>(nullptr, links);
    // The window's tracer keeps its cavity where it is; the run fills it in.
    printer.SetCavity(form->Tracer().Cavity());
    form->cbAutoClose->SetChecked(false);

    // Shown as the program shows it, then run inside the Run button's handler.
    form->Show();
    Application().ProcessMessages();
    const auto start = std::chrono::steady_clock::now();
    form->btnRun->Click();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    form->Close();
    if (form->LastRunEnd() != Compute::TRunEnd::Done) {
        std::fprintf(stderr, "the run did not finish\n");
        return 1;
    }
    const long long cells = (long long)ds.NVC * ds.NWL;
    std::printf("seconds=%.3f cells=%lld rays=%lld threads=%d\n", seconds, cells, cells * rays,
                ThreadPool::ThreadCount(*links.Threads));
    return 0;
}

// velmora-bench results-db: a results database of runs of the largest size, for timing
// the program's start-up with stored runs.
int ResultsDb(const std::vector<std::string> &args)
{
    const BenchCommand::Options opt(args);
    if (!opt.Has("file"))
        throw std::invalid_argument("option --file is required");
    const long long runs = opt.Integer("runs", 5);
    if (runs < 1 || runs > 100)
        throw std::invalid_argument("--runs must be 1 to 100");
    const auto app = ResultsRuns::MakeApplication();
    ResultsRuns::WriteMaximumRuns(opt.Text("file"), int(runs));
    std::printf("%s: %lld runs of %d x %d\n", opt.Text("file").c_str(), runs, MaxViewingConditions, MaxWavelengths);
    return 0;
}

const BenchCommand::Register resultsDbReg("results-db", "--file FILE.dbs [--runs N]", ResultsDb);

const BenchCommand::Register runWindowReg(
    "run-window",
    "--ids FILE --bottom FILE.3C --cylinder FILE.3C [--diaphragm FILE.3C] [--rays N] [--seed S] [--threads N]",
    RunWindow);

} // namespace
