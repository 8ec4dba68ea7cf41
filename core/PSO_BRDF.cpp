/*
 * Fits the parameters of the reflectance model to measured points with a swarm of particles that
 * is started afresh several times. An evaluator turns the measured angles into directions once;
 * each evaluation then fills the fitted set and returns one number to be made small. The run moves
 * the particles, tracks the best of the current swarm and, when that beats every earlier swarm,
 * copies the swarm and its fitted values aside. The fitted set is shared by all evaluations and
 * holds only the last one, so it has to be copied before the next particle is evaluated.
 */
#include "core/PSO_BRDF.h"

#include "core/Global.h"
#include "core/MT19937.h"
#include "core/ThreadPool.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Maths.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace PSO_BRDF {

// Three arrays of 10 and one value make 31 long doubles. The spread routine steps from particle to
// particle by this stride, so padding or a member of another type would break it.
static_assert(sizeof(Particle) == ParticleStride * sizeof(long double),
              "a particle must be a plain run of extended values");

// For phi = 4.1 the root is sqrt(16.81 - 16.4) = 0.640, so the result is 2 / |-2.740| = 0.730.
// Between 0 and 4 the root is taken of a negative number and the result is NaN.
long double ConstrictionFactor(long double phi)
{
    return 2.0L / std::fabs(2.0L - phi - std::sqrt(phi * phi - 4.0L * phi));
}

TFittingSettings DefaultFittingSettings()
{
    TFittingSettings s;
    s.SwarmSize = 30;
    s.ParamCount = 8;
    s.LowerBounds = {};
    s.UpperBounds = {};
    s.LowerBounds[piKd] = 0.0L;
    s.UpperBounds[piKd] = 1.0L;
    s.LowerBounds[piRd] = 0.001L;
    s.UpperBounds[piRd] = 1.0L;
    s.LowerBounds[piKqs] = 0.0L;
    s.UpperBounds[piKqs] = 1.0L;
    s.LowerBounds[piRqs] = 0.001L;
    s.UpperBounds[piRqs] = 1.0L;
    s.LowerBounds[piSigmaQs] = 0.0001L;
    s.UpperBounds[piSigmaQs] = 0.01L;
    s.LowerBounds[piKg] = 0.0L;
    s.UpperBounds[piKg] = 1.0L;
    s.LowerBounds[piRg] = 0.001L;
    s.UpperBounds[piRg] = 1.0L;
    s.LowerBounds[piSigmaG] = 0.01L;
    s.UpperBounds[piSigmaG] = 1.0L;
    // 100 * 30 = 3000. The field has 16 bits, so this product fits only up to a swarm size of 655.
    s.MaxIterations = static_cast<uint16_t>(100 * s.SwarmSize);
    s.Phi = 4.1L;
    // Chi is stored and not worked out during a run, so code that changes Phi has to set Chi
    // again.
    s.Chi = ConstrictionFactor(s.Phi);
    s.NRestarts = 20;
    s.Metric = mtL2;
    s.StagnationLength = 0.25L;
    s.LimitingSwarmContraction = 0.0001L;
    return s;
}

namespace {

using Maths::DegToRad;

// The range clamp works on doubles, so whatever it returns carries double precision.
long double ClampDouble(long double value, long double low, long double high)
{
    // The value is rounded before it is compared, and so are the limits. A NaN fails both
    // comparisons and is returned as NaN.
    double v = static_cast<double>(value);
    const double lo = static_cast<double>(low);
    const double hi = static_cast<double>(high);
    if (v < lo)
        v = lo;
    if (v > hi)
        v = hi;
    return v;
}

// These are counts and not indices, so the capacity itself is allowed. The number of angles is
// checked first because the loop indexes by it.
void CheckCounts(const BRDFSet &set)
{
    SysUtils::CheckIndex(set.Count, 0, MaxIncidenceAngles);
    for (int a = 0; a < set.Count; ++a)
        SysUtils::CheckIndex(set.Angles[a].Count, 0, MaxViewingAngles);
}

// The measured points with their directions worked out once, so that the swarm's
// thousands of evaluations only pay for the model itself.
class TEvaluator {
public:
    // All directions lie in the x-z plane, the incoming one pointing down to the surface. At 30
    // degrees incidence it is (0.5, 0, -0.866); a viewing angle of 30 gives the mirror direction
    // (0.5, 0, 0.866), and -30 gives (-0.5, 0, 0.866), back towards the source.
    explicit TEvaluator(const BRDFSet &measured)
    {
        CheckCounts(measured);
        for (int a = 0; a < measured.Count; ++a) {
            const IncidenceBRDF &ang = measured.Angles[a];
            const long double ti = ang.IncidenceAngle * DegToRad;
            const Global::TVector in{std::sin(ti), 0.0L, -std::cos(ti)};
            for (int j = 0; j < ang.Count; ++j) {
                const long double tv = ang.ViewingAngle[j] * DegToRad;
                points_.push_back({a, j, in, Global::TVector{std::sin(tv), 0.0L, std::cos(tv)},
                                   ang.BRDF[j]});
            }
        }
    }

    // With a pool, the model values of the points are computed side by side, in blocks;
    // the objective is then summed (or maximised) over the points in their order on this
    // thread, so the value is the same to the last bit.
    long double Evaluate(int metric, const TParams &p, BRDFSet &fitted, ThreadPool::TPool *pool = nullptr) const
    {
        long double kd, kqs, kg;
        Global::NormaliseWeights(kd, kqs, kg, p[piKd], p[piKqs], p[piKg]);
        const bool rel = metric == mtRelMax;
        // Starting at -1 lets even a term of 0 become the maximum and leaves -1 as the answer for
        // no points.
        long double result = rel ? -1.0L : 0.0L;
        const size_t count = points_.size();
        const bool computed = pool && pool->Size() > 1 && count >= MinPointsPerPool;
        if (computed) {
            // With 1801 points and a pool of 4 this gives min(18, 16) = 16 blocks. Block 0 covers
            // points 0 to 111 and block 1 starts at 1801 / 16 = 112, so neighbours meet without
            // gap or overlap and the last block ends at 1801.
            const size_t blocks = std::min(count / MinPointsPerBlock, size_t(pool->Size()) * 4);
            pool->ForEach(blocks, [&](size_t b, int) {
                const size_t end = count * (b + 1) / blocks;
                for (size_t i = count * b / blocks; i < end; ++i) {
                    const Point &pt = points_[i];
                    // A point has a slot of its own, so the blocks need no lock. The loop below
                    // reads these slots and relies on all blocks being done when ForEach returns.
                    fitted.Angles[pt.angle].BRDF[pt.index] = Model(kd, kqs, kg, p, pt.in, pt.out);
                }
            });
        }
        for (const Point &pt : points_) {
            long double &slot = fitted.Angles[pt.angle].BRDF[pt.index];
            if (!computed)
                slot = Model(kd, kqs, kg, p, pt.in, pt.out);
            const long double f = slot;
            const long double m = pt.measured;
            if (rel) {
                const long double sum = std::fabs(m + f);
                // For m = 0.2 and f = 0.3 the term is 0.1 / 0.5 = 0.2. Without the cutoff, a
                // measured 0 against the model's floor of 1e-10 would count as 1 and decide the
                // maximum.
                const long double term = sum <= 1e-9L ? 0.0L : std::fabs(m - f) / sum;
                if (term > result)
                    result = term;
            } else {
                result += (m - f) * (m - f);
            }
        }
        return result;
    }

    static long double Model(long double kd, long double kqs, long double kg, const TParams &p,
                             const Global::TVector &in, const Global::TVector &out)
    {
        // A diffuse surface reflects alike in all directions, hence the constant R_d / pi; the two
        // lobes add the parts that depend on direction.
        const long double f = kd * p[piRd] / std::numbers::pi_v<long double> +
                              kqs * Global::LobeBRDF(in, out, p[piRqs], p[piSigmaQs]) +
                              kg * Global::LobeBRDF(in, out, p[piRg], p[piSigmaG]);
        return ClampDouble(f, 1e-10L, 1e10L);
    }

private:
    // Below these a pool costs more than it saves.
    static constexpr size_t MinPointsPerPool = 1000;
    static constexpr size_t MinPointsPerBlock = 100;
    struct Point {
        int angle, index;
        Global::TVector in, out;
        long double measured;
    };
    // Kept in the order of angles and viewing points. The sum of rounded numbers depends on that
    // order, so changing it can change the last bits of the objective.
    std::vector<Point> points_;
};

} // namespace

// The directions must be formed as in the evaluator's constructor, or values worked out here would
// not agree with those of the fit.
long double ModelValue(const TParams &params, long double incidenceDeg, long double viewingDeg)
{
    long double kd, kqs, kg;
    Global::NormaliseWeights(kd, kqs, kg, params[piKd], params[piKqs], params[piKg]);
    const long double ti = incidenceDeg * DegToRad;
    const long double tv = viewingDeg * DegToRad;
    return TEvaluator::Model(kd, kqs, kg, params, Global::TVector{std::sin(ti), 0.0L, -std::cos(ti)},
                             Global::TVector{std::sin(tv), 0.0L, std::cos(tv)});
}

long double ObjectiveRelMax(const TParams &params, const BRDFSet &measured, BRDFSet &fitted)
{
    // The evaluator is built anew for this one call. The values go to the slots of the measured
    // set; the counts in the fitted set are not consulted.
    return TEvaluator(measured).Evaluate(mtRelMax, params, fitted);
}

long double ObjectiveL2(const TParams &params, const BRDFSet &measured, BRDFSet &fitted)
{
    return TEvaluator(measured).Evaluate(mtL2, params, fitted);
}

// Both swarms get their full capacity here, so a run only overwrites slots and never resizes.
TSwarmRun::TSwarmRun() : Swarm(MaxSwarmSize), SavedSwarm(MaxSwarmSize) {}

namespace {

// Copies the angles and points in use; the rest of both sets is the same copy of the
// measured data, taken when the run started.
void CopyUsedPoints(const BRDFSet &from, BRDFSet &to)
{
    for (int a = 0; a < from.Count; ++a) {
        const IncidenceBRDF &src = from.Angles[a];
        std::copy(src.BRDF.begin(), src.BRDF.begin() + src.Count, to.Angles[a].BRDF.begin());
    }
}

// A new overall best: keep the swarm and the model values that produced it, tell the window.
void TakeOverallBest(TSwarmRun &run, int swarmSize, TFitObserver *observer)
{
    // The caller must have evaluated the best particle last, as the fitted values copied here are
    // those of the latest evaluation. The observer is told at the end, when the saved state is
    // complete.
    run.BestObjective = run.SwarmBest;
    std::copy(run.Swarm.begin(), run.Swarm.begin() + swarmSize, run.SavedSwarm.begin());
    CopyUsedPoints(run.FittedBRDF, run.BestFittedBRDF);
    ++run.SuccessfulIterations;
    run.BestSavedParticle = run.BestParticle;
    run.HasResult = true;
    if (observer)
        observer->ShowBestParticle(run);
}

} // namespace

void RunSwarm(const TFittingSettings &settings, const BRDFSet &measured, TSwarmRun &run, MT19937 &rng,
              TFitObserver *observer, ThreadPool::TPool *pool)
{
    // These checks and the evaluator's come before the first write to the run, so refused settings
    // leave an earlier result intact.
    SysUtils::CheckIndex(settings.SwarmSize, 0, MaxSwarmSize);
    SysUtils::CheckIndex(settings.ParamCount, 0, MaxParams);
    const TEvaluator evaluator(measured); // checks the counts of the measured set

    const int swarmSize = settings.SwarmSize;
    const int paramCount = settings.ParamCount;
    const auto &lower = settings.LowerBounds;
    const auto &upper = settings.UpperBounds;

    if (settings.Metric == mtRelMax || settings.Metric == mtL2)
        run.ObjectiveMetric = settings.Metric;
    const int metric = run.ObjectiveMetric;
    run.Stopped = false;
    run.HasResult = false;
    run.BestSavedParticle = 0;
    run.BestObjective = std::numeric_limits<long double>::max();
    run.IterationCount = 0;
    run.SuccessfulIterations = 0;
    // Copying the measured set gives the fitted one its angles and counts; evaluations replace
    // only the BRDF values.
    run.FittedBRDF = measured;
    run.BestFittedBRDF = measured;

    std::vector<Particle> &swarm = run.Swarm;
    // The bound is inclusive: 20 restarts mean 21 swarms, and 0 still means one.
    for (int restart = 0; restart <= settings.NRestarts; ++restart) {
        run.Restart = restart;

        for (int i = 0; i < swarmSize; ++i) {
            Particle &pt = swarm[i];
            for (int k = 0; k < paramCount; ++k) {
                // Spreads the particle evenly between its bounds: a draw of 0.5 between 0.01 and 1
                // gives 0.505. The order of the draws is part of the result, since the same seed
                // repeats a run only while it stays the same.
                pt.Position[k] = lower[k] + rng.UniformOpen() * (upper[k] - lower[k]);
                pt.Velocity[k] = 0.0L;
                pt.BestPosition[k] = pt.Position[k];
            }
            pt.BestValue = evaluator.Evaluate(metric, pt.Position, run.FittedBRDF, pool);
        }

        // A swarm whose values are all NaN or huge keeps its first particle as the attractor
        // rather than one left over from an earlier swarm.
        run.BestParticle = 0;
        run.SwarmBest = 1e38L;
        bool anyBest = false;
        for (int i = 0; i < swarmSize; ++i) {
            if (swarm[i].BestValue < run.SwarmBest) {
                run.SwarmBest = swarm[i].BestValue;
                run.BestParticle = i;
                anyBest = true;
            }
        }
        // The initial best competes for the overall best too; otherwise a swarm that never
        // improves would leave the result of an earlier run (or none) in place.
        if (anyBest && run.SwarmBest < run.BestObjective) {
            // The fitted set still holds the last particle of the start swarm. The best one is
            // evaluated again so that the values saved with it are its own.
            evaluator.Evaluate(metric, swarm[run.BestParticle].Position, run.FittedBRDF, pool);
            TakeOverallBest(run, swarmSize, observer);
        }

        run.InitialSpread = Global::SwarmSpread(swarm[0].Position.data(), swarmSize, paramCount, ParticleStride);
        long long stagnation = 0;

        for (int t = 1; t <= settings.MaxIterations; ++t) {
            ++run.IterationCount;
            for (int i = 0; i < swarmSize; ++i) {
                Particle &pt = swarm[i];
                for (int k = 0; k < paramCount; ++k) {
                    // Both pulls are drawn anew for each parameter, up to Phi / 2 = 2.05 for the
                    // default Phi.
                    const long double c1 = rng.UniformOpen() * settings.Phi / 2.0L;
                    const long double c2 = rng.UniformOpen() * settings.Phi / 2.0L;
                    // The attractor is where the best particle is now, which may already be
                    // its new position in this iteration.
                    const long double xg = swarm[run.BestParticle].Position[k];
                    const long double x = pt.Position[k];
                    // Example with Chi 0.73, no velocity and a particle at its own best of 0.5: a
                    // swarm best at 0.7 and c2 = 1 give 0.73 * 0.2 = 0.146, so it moves to 0.646.
                    pt.Velocity[k] = settings.Chi * (pt.Velocity[k] + c1 * (pt.BestPosition[k] - x) + c2 * (xg - x));
                    // Only the position is held within the bounds; the velocity is kept as
                    // computed and enters the next step.
                    pt.Position[k] = ClampDouble(x + pt.Velocity[k], lower[k], upper[k]);
                }
                const long double value = evaluator.Evaluate(metric, pt.Position, run.FittedBRDF, pool);
                if (value < pt.BestValue) {
                    pt.BestValue = value;
                    pt.BestPosition = pt.Position;
                }
                if (value < run.SwarmBest) {
                    stagnation = 0;
                    run.SwarmBest = value;
                    run.BestParticle = i;
                    // No second evaluation is needed here, because the fitted set was just filled
                    // for this very particle.
                    if (run.SwarmBest < run.BestObjective)
                        TakeOverallBest(run, swarmSize, observer);
                } else {
                    // Counts particle moves without a new swarm best, not iterations.
                    ++stagnation;
                }
            }
            // Reported before the tests below, so the iteration that ends a swarm is shown too.
            if (observer)
                observer->ShowProgress(run);

            // With the default settings the limit is 0.25 * 3000 = 750 moves, which is 25 full
            // iterations of 30 particles.
            if (static_cast<long double>(stagnation) / settings.MaxIterations >= settings.StagnationLength)
                break;
            run.SwarmContraction =
                Global::SwarmSpread(swarm[0].Position.data(), swarmSize, paramCount, ParticleStride) /
                run.InitialSpread;
            // The particles have drawn together to less than this share of their first spread; the
            // next restart begins with new positions.
            if (run.SwarmContraction < settings.LimitingSwarmContraction)
                break;
            if (observer && observer->StopRequested()) {
                run.Stopped = true;
                // Leaves the whole run, not just this swarm; the best found so far stays in the
                // run and HasResult tells whether there is one.
                return;
            }
            if (observer)
                observer->ProcessMessages();
        }
    }
}

} // namespace PSO_BRDF
