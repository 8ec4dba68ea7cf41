// velmora-bench dhr: one lobe DHR by adaptive cubature, with its cost; with --angles N, a
// table against N incidence angles from --min to --max (as the DHR table window spaces
// them), computed on --threads workers, one line per angle in order.
#include "bench/cli/BenchCommand.h"

#include "core/DHR_WGMD.h"
#include "core/ThreadPool.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Checks the options, lays out the angles, then lets the pool's workers compute them while the
// second callback prints each result.
int RunDhrTable(const BenchCommand::Options &options, long double R, long double sigma, long double eps)
{
    const long long n = options.Integer("angles", 1);
    if (n < 1 || n > 9001)
        throw std::invalid_argument("--angles must be 1 to 9001");
    const long long threads = options.Integer("threads", 0);
    if (threads < 0 || threads > 256)
        throw std::invalid_argument("--threads must be 0 (every core) to 256");
    const long double lo = options.Number("min", 0.0L), hi = options.Number("max", 90.0L);
    if (hi < lo)
        throw std::invalid_argument("--max must not be below --min");
    std::vector<long double> angles;
    for (long long k = 0; k < n; ++k) {
        // A single angle takes the middle of the range, 45 for 0 to 90, since n - 1 would divide
        // by zero. Otherwise both ends are included: 10 angles from 0 to 90 lie 10 degrees apart,
        // and the last is then clamped just below 90.
        const long double theta = n == 1 ? (lo + hi) / 2 : lo + k * (hi - lo) / (n - 1);
        // The lobe has no value at grazing incidence.
        angles.push_back(std::clamp(theta, 0.0L, 89.999999999L));
    }

    // No more workers than angles: 4 angles on 16 cores start 4.
    ThreadPool::TPool pool(int(std::min<long long>(ThreadPool::ThreadCount(int(threads)), n)));
    // One slot per worker, filled by that worker on its first angle and reused for its later ones.
    // As no two workers share a slot, the lambda needs no lock.
    std::vector<std::unique_ptr<DHR_WGMD::CubatureWorkStore>> stores(size_t(pool.Size()));
    const auto start = std::chrono::steady_clock::now();
    ThreadPool::Ordered<DHR_WGMD::CubatureResult>(
        pool, angles.size(),
        [&](size_t i, int worker) {
            auto &store = stores[size_t(worker)];
            if (!store)
                store = std::make_unique<DHR_WGMD::CubatureWorkStore>();
            return store->LobeDHR(angles[i], R, sigma, eps);
        },
        [&](size_t i, DHR_WGMD::CubatureResult &&r) {
            std::printf("angle=%.9Lg dhr=%.18Lg evals=%lld code=%d relerr=%.6Lg\n", angles[i], r.value, r.evaluations,
                        r.errorCode, r.achievedRelErr);
            return true;
        },
        [] { return true; });
    // Unlike the single angle's time, this one includes creating the work stores and printing the
    // lines.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("angles=%lld threads=%d seconds=%.6f\n", n, pool.Size(), seconds);
    return 0;
}

// R and sigma are needed either way. The presence of --angles selects the table, and only without
// it is --angle required.
int RunDhr(const std::vector<std::string> &args)
{
    const BenchCommand::Options options(args);
    const long double R = options.RequiredNumber("r");
    const long double sigma = options.RequiredNumber("sigma");
    const long double eps = options.Number("eps", 1e-8L);
    if (options.Has("angles"))
        return RunDhrTable(options, R, sigma, eps);
    const long double angle = options.RequiredNumber("angle");

    // The store's memory is reserved on first use; keep that out of the timing.
    DHR_WGMD::DefaultStore();
    // LobeDHR fills these three by reference beside the value it returns. The exit status stays 0
    // whatever the code is, so a caller has to read it from the printed line.
    int code = 0;
    long double achieved = 0.0L;
    long long evaluations = 0;
    const auto start = std::chrono::steady_clock::now();
    const long double dhr = DHR_WGMD::LobeDHR(angle, R, sigma, eps, code, achieved, evaluations);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("dhr=%.18Lg evals=%lld code=%d relerr=%.6Lg seconds=%.6f\n", dhr, evaluations, code, achieved,
                seconds);
    return 0;
}

const BenchCommand::Register registerDhr("dhr",
                                 "--angle DEG | --angles N [--min DEG] [--max DEG] [--threads N]; --r R --sigma S "
                                 "[--eps E]   lobe DHR by adaptive cubature, or a table against incidence angle",
                                 RunDhr);

} // namespace
