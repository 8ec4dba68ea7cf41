// Ray-tracing speed on the canonical cavities: rays and bounces per second of
// MCRT::TTracer::TraceRay.
#include "core/MCRT.h"
#include "platform/rtl/Maths.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using Maths::Pi;

MCRT::TCavity Cavity(long double length, long double R, long double angle, bool baffled, long double RA)
{
    MCRT::TCavity c;
    c.Baffled = baffled;
    c.Length = length;
    c.R = R;
    c.Angle = angle;
    long double h = 0;
    if (std::fabs(angle - 90) < 0.0001L) {
        c.TanAngle = 1e38L;
    } else {
        c.TanAngle = std::tan(angle * Pi / 180);
        h = R / c.TanAngle;
    }
    c.ZAperture = length - h;
    c.EffectiveApertureRadius = baffled ? RA : R;
    c.Threshold = 1e-12L;
    c.VC.assign(2, {0, 0, 0.2L, 0});
    c.WL = {0, 0.65L};
    return c;
}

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

enum TKind { kOneBounce, kDeep3C, kReflective, kNoniso, kConical, kIntegratedNear, kIntegratedFar };

void BM_TraceRay(benchmark::State &state)
{
    const auto kind = TKind(state.range(0));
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
    MT19937 rng;
    rng.Seed(20240601u);
    auto tracer = std::make_unique<MCRT::TTracer>(rng);
    tracer->PrepareTracing(c, s);
    tracer->SetCurrentVCIndex(1);
    tracer->SetCurrentWavelengthIndex(1);
    std::string error;
    long double sum = 0;
    for (auto _ : state) {
        if (!tracer->TraceRay(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        sum += tracer->RayAbsorbedIso;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
    state.counters["bounces_per_second"] =
        benchmark::Counter(double(tracer->BounceCount), benchmark::Counter::kIsRate);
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

} // namespace
