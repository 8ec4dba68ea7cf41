// Cost of joining scattered points into triangles, by the number of points.
#include "chart/series/TeeTriSurface.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// The fixed seed gives the same points for the same n in each run, and they are made before the
// timed loop, so only the joining is measured.
void BM_Triangulate(benchmark::State &state)
{
    const auto n = std::size_t(state.range(0));
    std::mt19937 gen(17);
    std::uniform_real_distribution<double> d(0, 1);
    std::vector<double> x(n), z(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = d(gen);
        z[i] = d(gen);
    }
    std::size_t triangles = 0;
    for (auto _ : state) {
        const TeeTriSurface::TTriangulation t = TeeTriSurface::Triangulate(x, z);
        triangles = t.Triangles.size();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = double(triangles);
    // Items are input points, so the rates of the three sizes show directly how the cost per point
    // grows.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Triangulate)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace
