// Speed of the swarm fit's objective, of a short fixed-seed fit and of the 3D plot's grid fill.
#include "core/Calc.h"
#include "core/Global.h"
#include "core/MT19937.h"
#include "core/MaterialRecord.h"
#include "core/PSO_BRDF.h"
#include "platform/rtl/Maths.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// The known parameters behind the fit benchmarks: FitData turns them into synthetic measurements,
// and BM_FitObjectiveL2 evaluates the objective at the same values.
PSO_BRDF::TParams FitTruth()
{
    PSO_BRDF::TParams p{};
    p[PSO_BRDF::piKd] = 0.45L;
    p[PSO_BRDF::piRd] = 0.6L;
    p[PSO_BRDF::piKqs] = 0.05L;
    p[PSO_BRDF::piRqs] = 0.9L;
    p[PSO_BRDF::piSigmaQs] = 0.004L;
    p[PSO_BRDF::piKg] = 0.5L;
    p[PSO_BRDF::piRg] = 0.3L;
    p[PSO_BRDF::piSigmaG] = 0.25L;
    return p;
}

// Three incidence angles, viewing angles -85..85 in steps of 1 degree.
std::unique_ptr<PSO_BRDF::BRDFSet> FitData()
{
    using Maths::Pi;
    const PSO_BRDF::TParams p = FitTruth();
    auto set = std::make_unique<PSO_BRDF::BRDFSet>();
    for (long double ti : {20.0L, 45.0L, 70.0L}) {
        // Taking the slot also counts it, so Count must start at zero and ends at 3.
        PSO_BRDF::IncidenceBRDF &a = set->Angles[set->Count++];
        a.IncidenceAngle = ti;
        const long double t = ti * Pi / 180.0L;
        // The incident vector points down at the surface and the viewing vector up from it, so the
        // mirror direction falls at a viewing angle equal to the incidence angle: for 45 degrees,
        // at v = 45.
        const Global::TVector in{std::sin(t), 0.0L, -std::cos(t)};
        for (int v = -85; v <= 85; ++v) {
            const long double tv = v * Pi / 180.0L;
            a.ViewingAngle[a.Count] = v;
            a.BRDF[a.Count] = Global::BRDF3C(in, Global::TVector{std::sin(tv), 0.0L, std::cos(tv)}, p[0], p[2], p[5],
                                             p[4], p[7], p[1], p[3], p[6]);
            ++a.Count;
        }
    }
    return set;
}

void BM_FitObjectiveL2(benchmark::State &state)
{
    auto measured = FitData();
    // Copying the measured set gives the second set the same angles and counts.
    auto fitted = std::make_unique<PSO_BRDF::BRDFSet>(*measured);
    const PSO_BRDF::TParams p = FitTruth();
    for (auto _ : state)
        benchmark::DoNotOptimize(PSO_BRDF::ObjectiveL2(p, *measured, *fitted));
    // Items are data points: 3 incidence angles times 85 + 1 + 85 = 171 viewing angles, 513 per
    // evaluation. Change this together with the loops in FitData.
    state.SetItemsProcessed(state.iterations() * 3 * 171);
}
BENCHMARK(BM_FitObjectiveL2);

void BM_FitShortRun(benchmark::State &state)
{
    auto measured = FitData();
    auto run = std::make_unique<PSO_BRDF::TSwarmRun>();
    PSO_BRDF::TFittingSettings s = PSO_BRDF::DefaultFittingSettings();
    s.MaxIterations = 100;
    s.NRestarts = 0;
    for (auto _ : state) {
        // A new generator with the same seed in each iteration makes every run start from the same
        // random sequence, so the timings compare equal work.
        MT19937 rng;
        rng.Seed(4357);
        PSO_BRDF::RunSwarm(s, *measured, *run, rng);
        benchmark::DoNotOptimize(run->BestObjective);
    }
}
BENCHMARK(BM_FitShortRun)->Unit(benchmark::kMillisecond);

void BM_FillBRDFGrid(benchmark::State &state)
{
    auto model = std::make_unique<MaterialRecord>();
    model->Kd = 0.4L;
    model->Kqs = 0.1L;
    model->Kg = 0.5L;
    model->SigmaQs = 0.005L;
    model->SigmaG = 0.2L;
    model->Rd[0] = 0.6L;
    model->Rqs[0] = 0.9L;
    model->Rg[0] = 0.3L;
    Calc::TBRDFGrid grid;
    for (auto _ : state) {
        grid.Fill(*model, 0, 45, 1, 0.5f, 5, 0.5f);
        benchmark::DoNotOptimize(grid.Node(1, 1).BRDF);
    }
    // The grid's dimensions are read after the loop because only Fill, called there, sets it up;
    // the rate is in nodes.
    state.SetItemsProcessed(state.iterations() * grid.Np() * grid.Na());
}
BENCHMARK(BM_FillBRDFGrid)->Unit(benchmark::kMillisecond);

} // namespace
