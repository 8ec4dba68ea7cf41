// What the trace and run-window commands share: the cavity of an ids file and its 3C
// materials, and the line printed for every viewing condition and wavelength.
#pragma once

#include "bench/cli/BenchCommand.h"

#include "core/Compute.h"
#include "core/DatasetRecord.h"
#include "core/MCRT.h"
#include "core/MaterialRecord.h"

#include <chrono>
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

using Clock = std::chrono::steady_clock;

class TCellPrinter : public Compute::TRunObserver {
public:
    TCellPrinter(const MCRT::TTracer &tracer, const Compute::TResultTables &tables, uint32_t rays)
        : tracer_(&tracer), tables_(tables), rays_(rays)
    {
    }
    // A printer made before the tracer it watches exists (the run window makes its own).
    TCellPrinter(const Compute::TResultTables &tables, uint32_t rays) : tables_(tables), rays_(rays) {}
    void SetTracer(const MCRT::TTracer &tracer) { tracer_ = &tracer; }
    void ViewingConditionStarted(int v, int) override { vc_ = v; }
    void WavelengthStarted(int, int) override
    {
        bounces_ = tracer_->BounceCount;
        start_ = Clock::now();
    }
    void WavelengthFinished(int w, int, int) override
    {
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        const long long bounces = tracer_->BounceCount - bounces_;
        const MCRT::TCavity &c = tracer_->Cavity();
        const double nan = std::nan("");
        const long double een = c.Nonisothermal ? tables_.EENoniso(vc_, w) : nan;
        const long double rt = c.Nonisothermal ? tables_.RTNoniso(vc_, w) : nan;
        std::printf("vc=%d wl=%.6Lg eeiso=%.10Lf eenoniso=%.10Lf rt=%.6Lf rays=%u bounces=%lld seconds=%.6f\n", vc_,
                    c.WL[w], tables_.EEIso(vc_, w), een, rt, rays_, bounces, seconds);
        std::fflush(stdout);
        totalRays_ += rays_;
        totalBounces_ += bounces;
        totalSeconds_ += seconds;
    }

    long long totalRays_ = 0, totalBounces_ = 0;
    double totalSeconds_ = 0;

private:
    const MCRT::TTracer *tracer_ = nullptr;
    const Compute::TResultTables &tables_;
    uint32_t rays_;
    int vc_ = 0;
    long long bounces_ = 0;
    Clock::time_point start_;
};

} // namespace TraceSupport
