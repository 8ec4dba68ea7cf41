// Costs of the generator draw and of the lobe DHR.
#include "core/DHR_WGMD.h"
#include "core/MT19937.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_NextWord(benchmark::State &state)
{
    MT19937 g;
    g.Seed(4357u);
    for (auto _ : state)
        benchmark::DoNotOptimize(g.NextWord());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NextWord);

void BM_UniformOpen(benchmark::State &state)
{
    MT19937 g;
    g.Seed(4357u);
    for (auto _ : state)
        benchmark::DoNotOptimize(g.UniformOpen());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UniformOpen);

// Argument: incidence angle in degrees; width 0.2, R 0.5, relative error 1e-8.
void BM_LobeDHR(benchmark::State &state)
{
    const long double angle = static_cast<long double>(state.range(0));
    DHR_WGMD::DefaultStore();
    long long evaluations = 0;
    for (auto _ : state) {
        int code = 0;
        long double achieved = 0.0L;
        benchmark::DoNotOptimize(DHR_WGMD::LobeDHR(angle, 0.5L, 0.2L, 1e-8L, code, achieved, evaluations));
    }
    state.counters["evals"] = static_cast<double>(evaluations);
}
BENCHMARK(BM_LobeDHR)->Arg(0)->Arg(45)->Arg(80)->Unit(benchmark::kMillisecond);

// Argument: the relative error asked is 10^-arg (angle 60 degrees, width 0.5, R 0.9). The
// cost of one evaluation of the integrand ("ns_per_eval") should not grow as the
// tolerance tightens and the regions multiply.
void BM_LobeDHRTolerance(benchmark::State &state)
{
    const long double eps = std::pow(10.0L, -static_cast<long double>(state.range(0)));
    DHR_WGMD::DefaultStore();
    long long evaluations = 0, total = 0;
    for (auto _ : state) {
        int code = 0;
        long double achieved = 0.0L;
        benchmark::DoNotOptimize(DHR_WGMD::LobeDHR(60.0L, 0.9L, 0.5L, eps, code, achieved, evaluations));
        total += evaluations;
    }
    state.counters["evals"] = static_cast<double>(evaluations);
    state.counters["ns_per_eval"] =
        benchmark::Counter(static_cast<double>(total) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LobeDHRTolerance)->Arg(8)->Arg(10)->Arg(12)->Unit(benchmark::kMillisecond);

} // namespace
