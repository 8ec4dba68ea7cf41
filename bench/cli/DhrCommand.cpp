// velmora-bench dhr: one lobe DHR by adaptive cubature, with its cost.
#include "bench/cli/BenchCommand.h"

#include "core/DHR_WGMD.h"

#include <chrono>
#include <cstdio>

namespace {

int RunDhr(const std::vector<std::string> &args)
{
    const BenchCommand::Options options(args);
    const long double angle = options.RequiredNumber("angle");
    const long double R = options.RequiredNumber("r");
    const long double sigma = options.RequiredNumber("sigma");
    const long double eps = options.Number("eps", 1e-8L);

    // The store's memory is reserved on first use; keep that out of the timing.
    DHR_WGMD::DefaultStore();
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

const BenchCommand::Register reg("dhr", "--angle DEG --r R --sigma S [--eps E]   lobe DHR by adaptive cubature",
                                 RunDhr);

} // namespace
