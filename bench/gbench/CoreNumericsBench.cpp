// Costs of the generator draw and of the lobe DHR.
#include "core/DHR_WGMD.h"
#include "core/MT19937.h"

#include <benchmark/benchmark.h>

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

} // namespace
