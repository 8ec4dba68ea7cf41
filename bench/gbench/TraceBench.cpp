// Ray-tracing speed on the canonical cavities: rays and bounces per second of
// MCRT::TTracer::TraceRay, and of whole runs of datasets of one, eight and 64 cells on
// one to eight threads.
#include "core/Compute.h"
#include "core/MCRT.h"
#include "platform/rtl/Maths.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using Maths::Pi;

// Builds a cavity from its measurements. The slope only matters away from 90 degrees: with length
// 10, R 1 and angle 60, tan is 1.732, h is 0.577 and ZAperture is 9.423. RA counts only for a
// baffled cavity; otherwise the aperture is as wide as R.
MCRT::TCavity Cavity(long double length, long double R, long double angle, bool baffled, long double RA)
{
    MCRT::TCavity c;
    c.Baffled = baffled;
    c.Length = length;
    c.R = R;
    c.Angle = angle;
    long double h = 0;
    // At 90 degrees the tangent has no finite value, so a huge constant stands in for it and h
    // stays 0, which puts ZAperture at the full length.
    if (std::fabs(angle - 90) < 0.0001L) {
        c.TanAngle = 1e38L;
    } else {
        c.TanAngle = std::tan(angle * Pi / 180);
        h = R / c.TanAngle;
    }
    c.ZAperture = length - h;
    c.EffectiveApertureRadius = baffled ? RA : R;
    c.Threshold = 1e-12L;
    // Conditions and wavelengths are counted from 1. Element 0 of each list is a filler that keeps
    // the indexes in step.
    c.VC.assign(2, {0, 0, 0.2L, 0});
    c.WL = {0, 0.65L};
    return c;
}

// The three k values are the weights of the wall's components and add up to 1 in each call here.
// The r lists hold one value per wavelength from index 1, like WL in Cavity.
MCRT::TSurface Surface(long double kd, long double kqs, long double kg, long double rd, long double rqs,
                       long double rg)
{
    MCRT::TSurface s;
    s.Kd = kd;
    s.Kqs = kqs;
    s.Kg = kg;
    s.SigmaQs = 0.005L;
    s.SigmaG = 0.3L;
    s.Rd = {0, rd};
    s.Rqs = {0, rqs};
    s.Rg = {0, rg};
    return s;
}

// The values travel as benchmark arguments and are cast back with TKind(state.range(0)), so their
// order gives the cavity numbers in the reports: kOneBounce is 0, kIntegratedFar is 6.
enum TKind { kOneBounce, kDeep3C, kReflective, kNoniso, kConical, kIntegratedNear, kIntegratedFar };

// Starts from the baffled 60 degree cavity with three equal walls and lets each kind change what
// it needs; kDeep3C takes the base as it is, through the default branch.
void PrepareKind(MCRT::TTracer &tracer, TKind kind, int nvc = 1, int nwl = 1)
{
    const MCRT::TSurface threeC = Surface(0.5L, 0.3L, 0.2L, 0.2L, 0.1L, 0.15L);
    MCRT::TCavity c = Cavity(10, 1, 60, true, 0.5L);
    std::array<MCRT::TSurface, 3> s{threeC, threeC, threeC};
    switch (kind) {
    case kOneBounce:
        c = Cavity(1, 1, 90, false, 0);
        s.fill(Surface(1, 0, 0, 0, 0, 0));
        break;
    case kReflective:
        c = Cavity(6, 1, 90, true, 0.3L);
        c.VC[1] = {0, 0, 0.1L, 0};
        s.fill(Surface(1, 0, 0, 0.99L, 0, 0));
        break;
    case kNoniso: {
        c.Nonisothermal = true;
        c.TRef = 1050;
        c.TBg = 300;
        const long double h = c.Length - c.ZAperture;
        // Fills 1001 evenly spaced points, from z = -h to z = ZAperture. The temperature is a
        // parabola: 1000 at both ends and 1000 + 100 * 0.25 = 1025 halfway.
        for (int i = 0; i <= 1000; ++i) {
            const long double xi = i / 1000.0L;
            c.Z.push_back(xi * c.Length - h);
            c.T.push_back(1000 + 100 * xi * (1 - xi));
        }
        break;
    }
    case kConical:
        c.ViewIndex = MCRT::vkConical;
        c.VC[1] = {0, 0, c.ZAperture + 5, 10};
        break;
    case kIntegratedNear:
        c.ViewIndex = MCRT::vkIntegrated;
        c.VC[1] = {0, 0, 0.5L, 0.3L};
        break;
    case kIntegratedFar:
        c.ViewIndex = MCRT::vkIntegrated;
        c.VC[1] = {0.2L, 0, 5, 0.3L};
        break;
    default:
        break;
    }
    // Further conditions and wavelengths repeat the first ones.
    const auto vc = c.VC[1];
    // Both vc and wl are copies, so they do not depend on the lists that are resized next. For nwl
    // = 8 a list grows to 9 elements: the filler and eight equal values.
    const long double wl = c.WL[1];
    c.VC.resize(size_t(nvc) + 1, vc);
    c.WL.resize(size_t(nwl) + 1, wl);
    for (auto &surface : s) {
        const long double rd = surface.Rd[1], rqs = surface.Rqs[1], rg = surface.Rg[1];
        surface.Rd.resize(size_t(nwl) + 1, rd);
        surface.Rqs.resize(size_t(nwl) + 1, rqs);
        surface.Rg.resize(size_t(nwl) + 1, rg);
    }
    // The tracer gets the cavity last, once the conditions, wavelengths and wall lists have
    // matching lengths.
    tracer.PrepareTracing(c, s);
}

// Times single rays. The generator is seeded anew on each call, so repeated measurements of a
// cavity start from the same random sequence.
void BM_TraceRay(benchmark::State &state)
{
    MT19937 rng;
    rng.Seed(20240601u);
    auto tracer = std::make_unique<MCRT::TTracer>(rng);
    PrepareKind(*tracer, TKind(state.range(0)));
    tracer->SetCurrentVCIndex(1);
    tracer->SetCurrentWavelengthIndex(1);
    std::string error;
    long double sum = 0;
    for (auto _ : state) {
        if (!tracer->TraceRay(error)) {
            // The loop must be left after SkipWithError, as the library asks of range-based loops.
            state.SkipWithError(error.c_str());
            break;
        }
        sum += tracer->RayAbsorbedIso;
    }
    // Keeps the sum in use, so that the compiler cannot drop the work that feeds it.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
    state.counters["bounces_per_second"] =
        benchmark::Counter(double(tracer->BounceCount), benchmark::Counter::kIsRate);
    // The lower limit of 1 keeps the division defined when no iteration has been counted.
    state.counters["bounces_per_ray"] = double(tracer->BounceCount) / double(std::max<int64_t>(1, state.iterations()));
}

BENCHMARK(BM_TraceRay)
    ->ArgName("cavity")
    ->Arg(kOneBounce)
    ->Arg(kDeep3C)
    ->Arg(kReflective)
    ->Arg(kNoniso)
    ->Arg(kConical)
    ->Arg(kIntegratedNear)
    ->Arg(kIntegratedFar);

// The rays of one block traced from its own stream, as a run's worker traces them: the
// cost of seeding a block's stream shows against the rays per second of BM_TraceRay.
void BM_TraceBlock(benchmark::State &state)
{
    MT19937 rng;
    auto tracer = std::make_unique<MCRT::TTracer>(rng);
    PrepareKind(*tracer, TKind(state.range(0)));
    const auto rays = uint32_t(state.range(1));
    uint32_t block = 0;
    long double sum = 0;
    for (auto _ : state) {
        // The block number runs from 0 to 32766 and then starts again at 0, so successive
        // iterations trace different blocks.
        const Compute::TCellSums s =
            Compute::TraceBlock(*tracer, 7, 1, 1, block++ % 0x7FFF, rays, [](uint32_t) { return false; });
        sum += s.siso;
    }
    benchmark::DoNotOptimize(sum);
    // Counts rays rather than blocks, which puts the figure in the same unit as that of
    // BM_TraceRay.
    state.SetItemsProcessed(state.iterations() * rays);
}

// The longer block has 64 times the rays of the shorter one (65536 against 1024), so a fixed cost
// per block shows in the difference between their rates.
BENCHMARK(BM_TraceBlock)
    ->ArgNames({"cavity", "rays"})
    ->Args({kOneBounce, 1 << 10})
    ->Args({kOneBounce, 1 << 16})
    ->Args({kDeep3C, 1 << 10})
    ->Args({kDeep3C, 1 << 16})
    ->Unit(benchmark::kMillisecond);

// A whole run of the 3C cavity behind a diaphragm: nvc x nwl cells sharing 2^21 rays, on
// `threads` workers, in blocks of `block` rays. Wall time: the speed-up over one thread
// is the ratio of the rays per second.
void BM_Run(benchmark::State &state)
{
    const int nvc = int(state.range(0)), nwl = int(state.range(1)), threads = int(state.range(2));
    MT19937 rng;
    auto tracer = std::make_unique<MCRT::TTracer>(rng);
    PrepareKind(*tracer, kDeep3C, nvc, nwl);
    // Rays per cell: one cell gets all 2097152, eight cells get 262144 each and 64 cells get 32768
    // each. The division leaves no remainder for the shapes in RunShapes, so each iteration traces
    // the same total.
    const long long rays = (1LL << 21) / (nvc * nwl);
    Compute::TRunOptions options;
    options.Seed = 20240601u;
    options.Threads = threads;
    options.BlockRays = uint32_t(state.range(3));
    auto tables = std::make_unique<Compute::TResultTables>();
    Compute::TRunObserver quiet;
    std::string text;
    for (auto _ : state)
        if (Compute::Run(*tracer, rays, options, *tables, quiet, text) != Compute::TRunEnd::Done) {
            state.SkipWithError(text.c_str());
            break;
        }
    benchmark::DoNotOptimize(tables->EEIso(1, 1));
    state.SetItemsProcessed(state.iterations() * rays * nvc * nwl);
}

// Registers 15 runs: three shapes on four thread counts, then three more block sizes. With 2^21
// rays in one cell, blocks of 2^15 make 64 pieces of work and blocks of 2^18 make eight, one for
// each thread.
void RunShapes(benchmark::internal::Benchmark *b)
{
    for (auto [nvc, nwl] : {std::pair{1, 1}, std::pair{1, 8}, std::pair{8, 8}})
        for (int threads : {1, 2, 4, 8})
            b->Args({nvc, nwl, threads, Compute::BlockRays});
    // The block size, for one cell on eight threads.
    for (int block : {1 << 15, 1 << 17, 1 << 18})
        b->Args({1, 1, 8, block});
}

// Real time is needed because the library's default CPU time covers the main thread, not the
// workers.
BENCHMARK(BM_Run)
    ->ArgNames({"nvc", "nwl", "threads", "block"})
    ->Apply(RunShapes)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
