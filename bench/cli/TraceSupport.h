// What the trace and run-window commands share: the cavity of an ids file and its 3C
// materials, and the line printed for every viewing condition and wavelength.
#pragma once

#include "bench/cli/BenchCommand.h"

#include "core/Compute.h"
#include "core/DatasetRecord.h"
#include "core/MCRT.h"
#include "core/MaterialRecord.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace TraceSupport {

// --ids, --cylinder and the optional --bottom and --diaphragm (the cylinder's material
// where they are missing).
inline void LoadCavity(const BenchCommand::Options &opt, DatasetRecord &ds, SurfaceMaterialArray &materials)
{
    if (!opt.Has("ids") || !opt.Has("cylinder"))
        throw std::invalid_argument("options --ids and --cylinder are required");
    ds = DatasetRecord::LoadFromFile(opt.Text("ids"));
    materials[2] = MaterialRecord::LoadFromFile(opt.Text("cylinder"));
    materials[1] = opt.Has("bottom") ? MaterialRecord::LoadFromFile(opt.Text("bottom")) : materials[2];
    materials[3] = opt.Has("diaphragm") ? MaterialRecord::LoadFromFile(opt.Text("diaphragm")) : materials[2];
}

// --threads N: worker threads of the run, 0 or missing for every core.
inline int Threads(const BenchCommand::Options &opt)
{
    const long long threads = opt.Integer("threads", 0);
    if (threads < 0 || threads > 256)
        throw std::invalid_argument("--threads must be 0 (every core) to 256");
    return int(threads);
}

// One line per cell, in the order of the cells; the seconds are the cell's own tracing
// time on its worker.
class TCellPrinter : public Compute::TRunObserver {
public:
    TCellPrinter(const MCRT::TCavity &cavity, const Compute::TResultTables &tables)
        : cavity_(&cavity), tables_(tables)
    {
    }
    // A printer made before the cavity it prints exists (the run window prepares its own).
    explicit TCellPrinter(const Compute::TResultTables &tables) : tables_(tables) {}
    void SetCavity(const MCRT::TCavity &cavity) { cavity_ = &cavity; }
    void CellFinished(const Compute::TCellReport &cell) override
    {
        const MCRT::TCavity &c = *cavity_;
        const double nan = std::nan("");
        const long double een = c.Nonisothermal ? tables_.EENoniso(cell.v, cell.w) : nan;
        const long double rt = c.Nonisothermal ? tables_.RTNoniso(cell.v, cell.w) : nan;
        std::printf("vc=%d wl=%.6Lg eeiso=%.10Lf eenoniso=%.10Lf rt=%.6Lf rays=%u bounces=%lld seconds=%.6f\n", cell.v,
                    c.WL[cell.w], tables_.EEIso(cell.v, cell.w), een, rt, cell.rays, cell.bounces, cell.seconds);
        totalRays_ += cell.rays;
        totalBounces_ += cell.bounces;
        totalSeconds_ += cell.seconds;
    }

    long long totalRays_ = 0, totalBounces_ = 0;
    // The cells' tracing times added up: the time one thread would have taken.
    double totalSeconds_ = 0;

private:
    const MCRT::TCavity *cavity_ = nullptr;
    const Compute::TResultTables &tables_;
};

} // namespace TraceSupport
