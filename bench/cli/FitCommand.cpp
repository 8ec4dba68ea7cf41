// velmora-bench fit: a fixed-seed swarm fit of synthetic in-plane BRDF generated from
// known model parameters, printing the objective reached, the iterations and the time.
#include "bench/cli/BenchCommand.h"

#include "core/Global.h"
#include "core/MT19937.h"
#include "core/PSO_BRDF.h"
#include "platform/rtl/Maths.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace {

// The generating model: a matt diffuse part, a weak mirror-like lobe and a broad glossy lobe.
PSO_BRDF::TParams Truth()
{
    // The three weights, 0.45, 0.05 and 0.5, add up to 1. The two lobes differ widely in width,
    // 0.004 against 0.25, so the fit has to find a narrow peak on top of a broad one.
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

// Evaluates the model over a sweep of viewing angles for each incidence angle and adds no noise,
// so the generating parameters describe the data exactly. The caller must keep angles within
// 1..MaxIncidenceAngles, since it indexes both the table and the set.
std::unique_ptr<PSO_BRDF::BRDFSet> Synthetic(const PSO_BRDF::TParams &p, int angles, long double step)
{
    using Maths::Pi;
    static const long double incidence[PSO_BRDF::MaxIncidenceAngles] = {10, 25, 40, 55, 70, 80};
    auto set = std::make_unique<PSO_BRDF::BRDFSet>();
    long double kd, kqs, kg;
    Global::NormaliseWeights(kd, kqs, kg, p[PSO_BRDF::piKd], p[PSO_BRDF::piKqs], p[PSO_BRDF::piKg]);
    for (int a = 0; a < angles; ++a) {
        PSO_BRDF::IncidenceBRDF &ang = set->Angles[set->Count++];
        ang.IncidenceAngle = incidence[a];
        const long double t = ang.IncidenceAngle * Pi / 180.0L;
        // The incoming vector points down at the surface and the outgoing one up, both with y = 0,
        // which keeps the data in-plane. A viewing angle equal to the incidence angle is the
        // mirror direction.
        const Global::TVector in{std::sin(t), 0.0L, -std::cos(t)};
        // The small slack keeps the point at 85 when repeated adding of step has rounded slightly
        // above it. A step of 1 asks for 171 points and a step of 90 for two, -85 and 5; the
        // array's size caps the count.
        for (long double v = -85.0L; v <= 85.0L + 1e-9L && ang.Count < PSO_BRDF::MaxViewingAngles; v += step) {
            const long double tv = v * Pi / 180.0L;
            const Global::TVector out{std::sin(tv), 0.0L, std::cos(tv)};
            ang.ViewingAngle[ang.Count] = v;
            ang.BRDF[ang.Count] =
                Global::BRDF3C(in, out, kd, kqs, kg, p[PSO_BRDF::piSigmaQs], p[PSO_BRDF::piSigmaG],
                               p[PSO_BRDF::piRd], p[PSO_BRDF::piRqs], p[PSO_BRDF::piRg]);
            ++ang.Count;
        }
    }
    return set;
}

// Generates the data from the known parameters, fits it and prints what was found beside what was
// put in. Returns 1 if the swarm yields no result.
int RunFit(const std::vector<std::string> &args)
{
    const BenchCommand::Options o(args);
    PSO_BRDF::TFittingSettings s = PSO_BRDF::DefaultFittingSettings();
    const long long seed = o.Integer("seed", 4357);
    const long long swarm = o.Integer("swarm", s.SwarmSize);
    const long long iterations = o.Integer("iterations", s.MaxIterations);
    const long long restarts = o.Integer("restarts", 2);
    const long long metric = o.Integer("metric", PSO_BRDF::mtL2);
    const long long angles = o.Integer("angles", 3);
    const long double step = o.Number("step", 1.0L);
    if (swarm < 1 || swarm > PSO_BRDF::MaxSwarmSize)
        throw std::invalid_argument("option --swarm must lie in 1..1000");
    // The ranges are checked on the wide integers, before the casts below: 65536 iterations would
    // turn into 0 in 16 bits.
    if (iterations < 1 || iterations > 65535)
        throw std::invalid_argument("option --iterations must lie in 1..65535");
    if (restarts < 0 || restarts > 255)
        throw std::invalid_argument("option --restarts must lie in 0..255");
    if (metric != PSO_BRDF::mtRelMax && metric != PSO_BRDF::mtL2)
        throw std::invalid_argument("option --metric must be 0 (C (Rel.)) or 1 (L2)");
    if (angles < 1 || angles > PSO_BRDF::MaxIncidenceAngles)
        throw std::invalid_argument("option --angles must lie in 1..6");
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too.
    if (!(step >= 0.1L && step <= 90.0L))
        throw std::invalid_argument("option --step must lie in 0.1..90");
    s.SwarmSize = static_cast<uint16_t>(swarm);
    s.MaxIterations = static_cast<uint16_t>(iterations);
    s.NRestarts = static_cast<uint8_t>(restarts);
    s.Metric = static_cast<int>(metric);
    s.StagnationLength = o.Number("stagnation", s.StagnationLength);
    s.LimitingSwarmContraction = o.Number("contraction", s.LimitingSwarmContraction);

    const PSO_BRDF::TParams truth = Truth();
    auto measured = Synthetic(truth, static_cast<int>(angles), step);
    int points = 0;
    for (int a = 0; a < measured->Count; ++a)
        points += measured->Angles[a].Count;

    auto run = std::make_unique<PSO_BRDF::TSwarmRun>();
    MT19937 rng;
    // Seeding comes before the run so that its random numbers start from a known state. The seed
    // is cut to 32 bits, while the line printed below shows it as given.
    rng.Seed(static_cast<uint32_t>(seed));
    const auto start = std::chrono::steady_clock::now();
    PSO_BRDF::RunSwarm(s, *measured, *run, rng);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("fit: points %d swarm %d restarts %d metric %s seed %lld\n", points, s.SwarmSize, s.NRestarts,
                s.Metric == PSO_BRDF::mtL2 ? "L2" : "C (Rel.)", seed);
    // The best parameters are read only past this check.
    if (!run->HasResult) {
        std::printf("fit: no result\n");
        return 1;
    }
    const PSO_BRDF::TParams &best = run->BestParams();
    long double kd, kqs, kg, td, tqs, tg;
    // Synthetic generated the data with normalised weights, so the fitted and the true ones both
    // go through the same step before they are compared.
    Global::NormaliseWeights(kd, kqs, kg, best[PSO_BRDF::piKd], best[PSO_BRDF::piKqs], best[PSO_BRDF::piKg]);
    Global::NormaliseWeights(td, tqs, tg, truth[PSO_BRDF::piKd], truth[PSO_BRDF::piKqs], truth[PSO_BRDF::piKg]);
    // The rate counts one evaluation per particle and iteration: 1000 iterations of a swarm of 50
    // in 2 seconds print as 25000. A measured time of zero prints 0 instead of dividing by it.
    std::printf("fit: objective %.6Lg iterations %u successful %u seconds %.3f evaluations/s %.0f\n",
                run->BestObjective, run->IterationCount, run->SuccessfulIterations, seconds,
                seconds > 0 ? static_cast<double>(run->IterationCount) * s.SwarmSize / seconds : 0.0);
    // Each fitted value is followed by the true one in brackets.
    std::printf("fit: k_d %.6Lf (%.6Lf) R_d %.6Lf (%.6Lf) k_qs %.6Lf (%.6Lf) R_qs %.6Lf (%.6Lf) Sigma_qs %.6Lf (%.6Lf)\n",
                kd, td, best[PSO_BRDF::piRd], truth[PSO_BRDF::piRd], kqs, tqs, best[PSO_BRDF::piRqs],
                truth[PSO_BRDF::piRqs], best[PSO_BRDF::piSigmaQs], truth[PSO_BRDF::piSigmaQs]);
    std::printf("fit: k_g %.6Lf (%.6Lf) R_g %.6Lf (%.6Lf) Sigma_g %.6Lf (%.6Lf)\n", kg, tg, best[PSO_BRDF::piRg],
                truth[PSO_BRDF::piRg], best[PSO_BRDF::piSigmaG], truth[PSO_BRDF::piSigmaG]);
    return 0;
}

const BenchCommand::Register registerFit(
    "fit",
    "[--seed N] [--swarm N] [--iterations N] [--restarts N] [--metric 0|1] [--angles 1..6] [--step DEG] "
    "[--stagnation F] [--contraction F]",
    RunFit);

} // namespace
