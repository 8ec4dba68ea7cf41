#include "core/PSO_BRDF.h"
#include "core/ThreadPool.h"

#include <gtest/gtest.h>

namespace {

TEST(PSO_BRDFSettings, ChiIsTheClercConstrictionFactorOfPhi)
{
    // Closed form for phi = 4.1: 2 / (phi - 2 + sqrt(phi^2 - 4 phi)) = 0.72984378812...
    const PSO_BRDF::TFittingSettings s = PSO_BRDF::DefaultFittingSettings();
    EXPECT_NEAR(static_cast<double>(s.Chi), 0.7298437881283576, 1e-15);
}

} // namespace

#include "core/Global.h"
#include "core/MT19937.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using PSO_BRDF::BRDFSet;
using PSO_BRDF::TParams;

constexpr long double Pi = std::numbers::pi_v<long double>;

TParams Params(long double kd, long double rd, long double kqs, long double rqs, long double sqs, long double kg,
               long double rg, long double sg)
{
    TParams p{};
    p[PSO_BRDF::piKd] = kd;
    p[PSO_BRDF::piRd] = rd;
    p[PSO_BRDF::piKqs] = kqs;
    p[PSO_BRDF::piRqs] = rqs;
    p[PSO_BRDF::piSigmaQs] = sqs;
    p[PSO_BRDF::piKg] = kg;
    p[PSO_BRDF::piRg] = rg;
    p[PSO_BRDF::piSigmaG] = sg;
    return p;
}

// Synthetic measurements: the reflectance model of the shared maths with normalised weights,
// at the given incidence angles and viewing angles -80, -70, ..., 80.
std::unique_ptr<BRDFSet> Synthetic(const TParams &p, std::initializer_list<long double> incidence)
{
    auto set = std::make_unique<BRDFSet>();
    long double kd, kqs, kg;
    Global::NormaliseWeights(kd, kqs, kg, p[PSO_BRDF::piKd], p[PSO_BRDF::piKqs], p[PSO_BRDF::piKg]);
    for (long double ti : incidence) {
        PSO_BRDF::IncidenceBRDF &a = set->Angles[set->Count++];
        a.IncidenceAngle = ti;
        const long double t = ti * Pi / 180.0L;
        const Global::TVector in{std::sin(t), 0.0L, -std::cos(t)};
        for (int v = -80; v <= 80; v += 10) {
            const long double tv = v * Pi / 180.0L;
            const Global::TVector out{std::sin(tv), 0.0L, std::cos(tv)};
            a.ViewingAngle[a.Count] = v;
            a.BRDF[a.Count] = static_cast<double>(Global::BRDF3C(in, out, kd, kqs, kg, p[PSO_BRDF::piSigmaQs],
                                                                   p[PSO_BRDF::piSigmaG], p[PSO_BRDF::piRd],
                                                                   p[PSO_BRDF::piRqs], p[PSO_BRDF::piRg]));
            ++a.Count;
        }
    }
    return set;
}

// One incidence angle with the given (viewing angle, measured value) points.
std::unique_ptr<BRDFSet> Points(long double incidence, std::initializer_list<std::pair<long double, long double>> pts)
{
    auto set = std::make_unique<BRDFSet>();
    set->Count = 1;
    set->Angles[0].IncidenceAngle = incidence;
    for (const auto &[v, m] : pts) {
        set->Angles[0].ViewingAngle[set->Angles[0].Count] = v;
        set->Angles[0].BRDF[set->Angles[0].Count] = m;
        ++set->Angles[0].Count;
    }
    return set;
}

TEST(PSO_BRDFObjective, EmptyDataGivesMinusOneAndZero)
{
    BRDFSet empty, fitted;
    const TParams p = Params(0.3L, 0.5L, 0.3L, 0.5L, 0.005L, 0.4L, 0.5L, 0.2L);
    EXPECT_EQ(PSO_BRDF::ObjectiveRelMax(p, empty, fitted), -1.0L);
    EXPECT_EQ(PSO_BRDF::ObjectiveL2(p, empty, fitted), 0.0L);
}

TEST(PSO_BRDFObjective, GeneratingParametersGiveZero)
{
    const TParams p = Params(0.3L, 0.6L, 0.2L, 0.8L, 0.005L, 0.5L, 0.4L, 0.25L);
    auto measured = Synthetic(p, {10, 35, 60});
    auto fitted = std::make_unique<BRDFSet>(*measured);
    EXPECT_LE(PSO_BRDF::ObjectiveRelMax(p, *measured, *fitted), 1e-15L);
    EXPECT_LE(PSO_BRDF::ObjectiveL2(p, *measured, *fitted), 1e-25L);
    for (int a = 0; a < measured->Count; ++a)
        for (int j = 0; j < measured->Angles[a].Count; ++j)
            EXPECT_NEAR(static_cast<double>(fitted->Angles[a].BRDF[j]),
                        static_cast<double>(measured->Angles[a].BRDF[j]),
                        1e-15 * static_cast<double>(measured->Angles[a].BRDF[j]));
}

TEST(PSO_BRDFObjective, HandWorkedDiffuseCases)
{
    // A diffuse model (weight 2 normalises to 1) with R_d = pi/4 has the value 1/4 everywhere.
    const TParams p = Params(2, Pi / 4, 0, 0.5L, 0.005L, 0, 0.5L, 0.2L);
    struct Case {
        long double m1, m2;  // measured values at two viewing angles
        long double relMax;  // max |m - f| / |m + f|
        long double l2;      // sum (m - f)^2
    };
    const Case cases[] = {
        {1.0L, 0.25L, 0.6L, 0.5625L},
        {0.25L, 0.25L, 0.0L, 0.0L},
        {0.0L, 0.5L, 1.0L, 0.0625L + 0.0625L},
        {-0.25L, 0.25L, 0.0L, 0.25L}, // |m + f| = 0 counts 0
    };
    for (const Case &c : cases) {
        auto measured = Points(30, {{-20, c.m1}, {45, c.m2}});
        BRDFSet fitted;
        EXPECT_NEAR(static_cast<double>(PSO_BRDF::ObjectiveRelMax(p, *measured, fitted)), static_cast<double>(c.relMax), 1e-15);
        EXPECT_NEAR(static_cast<double>(PSO_BRDF::ObjectiveL2(p, *measured, fitted)), static_cast<double>(c.l2), 1e-15);
        EXPECT_NEAR(static_cast<double>(fitted.Angles[0].BRDF[1]), 0.25, 1e-16);
    }
    EXPECT_EQ(PSO_BRDF::ModelValue(p, 30, -20), static_cast<long double>(static_cast<double>(0.25L)));
}

TEST(PSO_BRDFObjective, ModelValueIsClampedToItsFloor)
{
    // All weights zero: the model is 0 and the stored value is the floor 1e-10; against a
    // measured 0 that point counts 0 in "C (Rel.)".
    const TParams p = Params(0, 0.5L, 0, 0.5L, 0.005L, 0, 0.5L, 0.2L);
    auto measured = Points(20, {{10, 0.0L}});
    BRDFSet fitted;
    EXPECT_EQ(PSO_BRDF::ObjectiveRelMax(p, *measured, fitted), 0.0L);
    EXPECT_EQ(fitted.Angles[0].BRDF[0], static_cast<long double>(1e-10));
    EXPECT_EQ(PSO_BRDF::ObjectiveL2(p, *measured, fitted), static_cast<long double>(1e-10) * static_cast<long double>(1e-10));
}

// Records what the window would see.
class Recorder : public PSO_BRDF::TFitObserver {
public:
    void ShowProgress(const PSO_BRDF::TSwarmRun &run) override
    {
        iterations.push_back(run.IterationCount);
        restarts.push_back(run.Restart);
        bestAtProgress.push_back(run.BestObjective);
    }
    void ShowBestParticle(const PSO_BRDF::TSwarmRun &run) override { bests.push_back(run.BestObjective); }
    bool StopRequested() override
    {
        ++stopQuestions;
        return stopAtQuestion > 0 && stopQuestions >= stopAtQuestion;
    }

    std::vector<uint32_t> iterations;
    std::vector<int> restarts;
    std::vector<long double> bestAtProgress;
    std::vector<long double> bests;
    int stopQuestions = 0;
    int stopAtQuestion = 0;
};

PSO_BRDF::TFittingSettings SmallSettings(int swarm, int iterations, int restarts)
{
    PSO_BRDF::TFittingSettings s = PSO_BRDF::DefaultFittingSettings();
    s.SwarmSize = static_cast<uint16_t>(swarm);
    s.MaxIterations = static_cast<uint16_t>(iterations);
    s.NRestarts = static_cast<uint8_t>(restarts);
    return s;
}

TEST(PSO_BRDFRun, FixedSeedIsDeterministicAndBestNeverRises)
{
    const TParams truth = Params(0.4L, 0.7L, 0.1L, 0.9L, 0.004L, 0.5L, 0.3L, 0.3L);
    auto measured = Synthetic(truth, {20, 50});
    const PSO_BRDF::TFittingSettings s = SmallSettings(12, 60, 1);

    auto run1 = std::make_unique<PSO_BRDF::TSwarmRun>();
    auto run2 = std::make_unique<PSO_BRDF::TSwarmRun>();
    Recorder rec1, rec2;
    MT19937 g1, g2;
    g1.Seed(2024);
    g2.Seed(2024);
    PSO_BRDF::RunSwarm(s, *measured, *run1, g1, &rec1);
    PSO_BRDF::RunSwarm(s, *measured, *run2, g2, &rec2);

    ASSERT_TRUE(run1->HasResult);
    EXPECT_EQ(run1->BestObjective, run2->BestObjective);
    EXPECT_EQ(run1->IterationCount, run2->IterationCount);
    EXPECT_EQ(run1->BestParams(), run2->BestParams());
    EXPECT_EQ(rec1.bests, rec2.bests);

    // Every new best is strictly lower; the best seen at each iteration never rises.
    for (size_t i = 1; i < rec1.bests.size(); ++i)
        EXPECT_LT(rec1.bests[i], rec1.bests[i - 1]);
    for (size_t i = 1; i < rec1.bestAtProgress.size(); ++i)
        EXPECT_LE(rec1.bestAtProgress[i], rec1.bestAtProgress[i - 1]);
    EXPECT_EQ(rec1.bests.size(), run1->SuccessfulIterations);
    EXPECT_EQ(rec1.bests.back(), run1->BestObjective);

    // The result describes itself: the saved best particle re-evaluates to the best objective
    // and to the saved fitted values.
    BRDFSet check = *measured;
    EXPECT_EQ(PSO_BRDF::ObjectiveL2(run1->BestParams(), *measured, check), run1->BestObjective);
    for (int a = 0; a < measured->Count; ++a)
        for (int j = 0; j < measured->Angles[a].Count; ++j)
            EXPECT_EQ(check.Angles[a].BRDF[j], run1->BestFittedBRDF.Angles[a].BRDF[j]);
}

// With a pool the model values of each evaluation are computed side by side: the run is
// the one without a pool, to the last bit, on data large enough for the pool to be used.
TEST(PSO_BRDFRun, APoolGivesTheSameRun)
{
    const TParams truth = Params(0.4L, 0.7L, 0.1L, 0.9L, 0.004L, 0.5L, 0.3L, 0.3L);
    auto measured = std::make_unique<BRDFSet>();
    for (long double ti : {10.0L, 35.0L, 60.0L}) {
        PSO_BRDF::IncidenceBRDF &a = measured->Angles[measured->Count++];
        a.IncidenceAngle = ti;
        for (int j = 0; j < 1200; ++j) {
            a.ViewingAngle[a.Count] = -89.9L + 179.8L * j / 1199;
            a.BRDF[a.Count] = PSO_BRDF::ModelValue(truth, ti, a.ViewingAngle[a.Count]) * (1 + 0.01L * ((j % 7) - 3));
            ++a.Count;
        }
    }
    for (int metric : {PSO_BRDF::mtL2, PSO_BRDF::mtRelMax}) {
        PSO_BRDF::TFittingSettings s = SmallSettings(10, 15, 1);
        s.Metric = metric;
        auto alone = std::make_unique<PSO_BRDF::TSwarmRun>();
        auto pooled = std::make_unique<PSO_BRDF::TSwarmRun>();
        Recorder recAlone, recPooled;
        MT19937 g1, g2;
        g1.Seed(77);
        g2.Seed(77);
        ThreadPool::TPool pool(4);
        PSO_BRDF::RunSwarm(s, *measured, *alone, g1, &recAlone);
        PSO_BRDF::RunSwarm(s, *measured, *pooled, g2, &recPooled, &pool);
        ASSERT_TRUE(alone->HasResult);
        EXPECT_EQ(pooled->BestObjective, alone->BestObjective) << metric;
        EXPECT_EQ(pooled->BestParams(), alone->BestParams()) << metric;
        EXPECT_EQ(pooled->IterationCount, alone->IterationCount) << metric;
        EXPECT_EQ(recPooled.bests, recAlone.bests) << metric;
        for (int a = 0; a < measured->Count; ++a)
            for (int j = 0; j < measured->Angles[a].Count; ++j)
                ASSERT_EQ(pooled->BestFittedBRDF.Angles[a].BRDF[j], alone->BestFittedBRDF.Angles[a].BRDF[j]);
    }
}

// Checks the swarm against the bounds after every iteration.
class BoundsWatch : public PSO_BRDF::TFitObserver {
public:
    explicit BoundsWatch(const PSO_BRDF::TFittingSettings &s) : s_(s) {}
    void ShowProgress(const PSO_BRDF::TSwarmRun &run) override
    {
        for (int i = 0; i < s_.SwarmSize; ++i)
            for (int k = 0; k < s_.ParamCount; ++k) {
                const long double x = run.Swarm[i].Position[k];
                const long double v = run.Swarm[i].Velocity[k];
                const long double lo = static_cast<double>(s_.LowerBounds[k]);
                const long double hi = static_cast<double>(s_.UpperBounds[k]);
                if (x < lo || x > hi || x != static_cast<long double>(static_cast<double>(x)))
                    ++outside;
                // The clamp leaves the velocity alone: a particle held at a bound may still
                // be moving outwards.
                if ((x == hi && v > 0) || (x == lo && v < 0))
                    ++outwards;
            }
    }
    int outside = 0;
    int outwards = 0;

private:
    const PSO_BRDF::TFittingSettings &s_;
};

TEST(PSO_BRDFRun, PositionsStayWithinTheBoundsWhileVelocitiesMayPointOut)
{
    const TParams truth = Params(0.4L, 0.7L, 0.1L, 0.9L, 0.004L, 0.5L, 0.3L, 0.3L);
    auto measured = Synthetic(truth, {30});
    PSO_BRDF::TFittingSettings s = SmallSettings(10, 30, 0);
    s.StagnationLength = 1.0L;
    auto run = std::make_unique<PSO_BRDF::TSwarmRun>();
    BoundsWatch watch(s);
    MT19937 g;
    g.Seed(7);
    PSO_BRDF::RunSwarm(s, *measured, *run, g, &watch);
    EXPECT_EQ(watch.outside, 0);
    EXPECT_GT(watch.outwards, 0) << run->IterationCount;
}

TEST(PSO_BRDFRun, StopEndsTheRunAfterTheCurrentIteration)
{
    auto measured = Synthetic(Params(0.5L, 0.5L, 0.0L, 0.5L, 0.005L, 0.5L, 0.5L, 0.2L), {40});
    PSO_BRDF::TFittingSettings s = SmallSettings(8, 500, 3);
    s.StagnationLength = 1.0L;
    s.LimitingSwarmContraction = 0.0L;
    auto run = std::make_unique<PSO_BRDF::TSwarmRun>();
    Recorder rec;
    rec.stopAtQuestion = 3;
    MT19937 g;
    g.Seed(11);
    PSO_BRDF::RunSwarm(s, *measured, *run, g, &rec);
    EXPECT_TRUE(run->Stopped);
    EXPECT_EQ(run->IterationCount, 3u);
    EXPECT_EQ(rec.iterations, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_TRUE(run->HasResult);
}

TEST(PSO_BRDFRun, ARestartTestFiringBeforeTheStopTestRunsTheNextSwarm)
{
    // Stagnation length 0 ends every swarm after its first iteration, before the stop request
    // is asked for: two restarts give three swarms of one iteration each.
    auto measured = Synthetic(Params(0.5L, 0.5L, 0.0L, 0.5L, 0.005L, 0.5L, 0.5L, 0.2L), {40});
    PSO_BRDF::TFittingSettings s = SmallSettings(5, 100, 2);
    s.StagnationLength = 0.0L;
    auto run = std::make_unique<PSO_BRDF::TSwarmRun>();
    Recorder rec;
    rec.stopAtQuestion = 1;
    MT19937 g;
    g.Seed(3);
    PSO_BRDF::RunSwarm(s, *measured, *run, g, &rec);
    EXPECT_EQ(run->IterationCount, 3u);
    EXPECT_EQ(rec.restarts, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(rec.stopQuestions, 0);
    EXPECT_FALSE(run->Stopped);
}

TEST(PSO_BRDFRun, StagnationEndsASwarmAfterItsShareOfParticleMoves)
{
    // With 4 particles, 100 iterations and a stagnation length of 0.25, a swarm ends once 25
    // particle moves in a row failed, checked after whole iterations: at the latest after
    // the iteration in which the 25th failure happened.
    auto measured = Synthetic(Params(0.5L, 0.5L, 0.0L, 0.5L, 0.005L, 0.5L, 0.5L, 0.2L), {40});
    PSO_BRDF::TFittingSettings s = SmallSettings(4, 100, 0);
    s.LimitingSwarmContraction = 0.0L;
    auto run = std::make_unique<PSO_BRDF::TSwarmRun>();
    MT19937 g;
    g.Seed(5);
    PSO_BRDF::RunSwarm(s, *measured, *run, g);
    EXPECT_LT(run->IterationCount, 100u);
    EXPECT_GE(run->IterationCount, 7u); // 25 failures need at least 7 iterations of 4 moves
}

TEST(PSO_BRDFRun, EqualValuesStagnateAndCountParticleMoves)
{
    // Without measured points every "L2" value is 0: the first particle is the swarm best and
    // stays so, since an equal value is no improvement, and every move counts as stagnating.
    // 4 particles, 100 iterations, stagnation length 0.25: the counter reaches 28 >= 25 at
    // the end of iteration 7, so each of the two swarms runs exactly 7 iterations.
    BRDFSet empty;
    PSO_BRDF::TFittingSettings s = SmallSettings(4, 100, 1);
    s.LimitingSwarmContraction = 0.0L;
    auto run = std::make_unique<PSO_BRDF::TSwarmRun>();
    Recorder rec;
    MT19937 g;
    g.Seed(8);
    PSO_BRDF::RunSwarm(s, empty, *run, g, &rec);
    EXPECT_EQ(run->IterationCount, 14u);
    EXPECT_EQ(rec.restarts, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(run->BestParticle, 0);
    EXPECT_EQ(run->BestObjective, 0.0L);
    EXPECT_EQ(run->SuccessfulIterations, 1u); // the first swarm's initial best only
}

TEST(PSO_BRDFRun, TheInitialBestIsAResultEvenWithoutIterations)
{
    // No iteration can improve anything, yet the run reports the best initial particle,
    // evaluated and saved, rather than nothing or what an earlier run left.
    auto first = Synthetic(Params(0.5L, 0.5L, 0.0L, 0.5L, 0.005L, 0.5L, 0.5L, 0.2L), {40});
    auto second = Synthetic(Params(0.9L, 0.2L, 0.0L, 0.5L, 0.005L, 0.1L, 0.9L, 0.6L), {10, 70});
    PSO_BRDF::TFittingSettings s = SmallSettings(6, 50, 0);
    auto run = std::make_unique<PSO_BRDF::TSwarmRun>();
    MT19937 g;
    g.Seed(99);
    PSO_BRDF::RunSwarm(s, *first, *run, g);
    ASSERT_TRUE(run->HasResult);

    s.MaxIterations = 0;
    Recorder rec;
    PSO_BRDF::RunSwarm(s, *second, *run, g, &rec);
    ASSERT_TRUE(run->HasResult);
    EXPECT_EQ(run->SuccessfulIterations, 1u);
    EXPECT_EQ(rec.bests.size(), 1u);
    BRDFSet check = *second;
    long double lowest = std::numeric_limits<long double>::max();
    for (int i = 0; i < s.SwarmSize; ++i)
        lowest = std::min(lowest, PSO_BRDF::ObjectiveL2(run->Swarm[i].Position, *second, check));
    EXPECT_EQ(run->BestObjective, lowest);
    EXPECT_EQ(PSO_BRDF::ObjectiveL2(run->BestParams(), *second, check), run->BestObjective);
    for (int a = 0; a < second->Count; ++a)
        for (int j = 0; j < second->Angles[a].Count; ++j)
            EXPECT_EQ(check.Angles[a].BRDF[j], run->BestFittedBRDF.Angles[a].BRDF[j]);
}

TEST(PSO_BRDFRun, DataThatNeverCompareGivesNoResult)
{
    auto measured = Points(30, {{0, std::numeric_limits<long double>::quiet_NaN()}});
    PSO_BRDF::TFittingSettings s = SmallSettings(5, 5, 1);
    auto run = std::make_unique<PSO_BRDF::TSwarmRun>();
    MT19937 g;
    g.Seed(1);
    PSO_BRDF::RunSwarm(s, *measured, *run, g);
    EXPECT_FALSE(run->HasResult);
    EXPECT_EQ(run->SuccessfulIterations, 0u);
    EXPECT_EQ(run->BestObjective, std::numeric_limits<long double>::max());
}

TEST(PSO_BRDFRun, CapacitiesAreRangeChecked)
{
    auto measured = Synthetic(Params(0.5L, 0.5L, 0.0L, 0.5L, 0.005L, 0.5L, 0.5L, 0.2L), {40});
    auto run = std::make_unique<PSO_BRDF::TSwarmRun>();
    MT19937 g;
    g.Seed(1);
    PSO_BRDF::TFittingSettings s = SmallSettings(1001, 5, 0);
    EXPECT_THROW(PSO_BRDF::RunSwarm(s, *measured, *run, g), SysUtils::ERangeError);
    s = SmallSettings(5, 5, 0);
    s.ParamCount = 11;
    EXPECT_THROW(PSO_BRDF::RunSwarm(s, *measured, *run, g), SysUtils::ERangeError);
    s.ParamCount = 8;
    measured->Count = 7;
    EXPECT_THROW(PSO_BRDF::RunSwarm(s, *measured, *run, g), SysUtils::ERangeError);
    measured->Count = 1;
    measured->Angles[0].Count = 1802;
    EXPECT_THROW(PSO_BRDF::RunSwarm(s, *measured, *run, g), SysUtils::ERangeError);
}

TEST(PSO_BRDFRun, AnUnknownMetricKeepsThePreviousObjective)
{
    auto measured = Synthetic(Params(0.5L, 0.5L, 0.0L, 0.5L, 0.005L, 0.5L, 0.5L, 0.2L), {40});
    auto run = std::make_unique<PSO_BRDF::TSwarmRun>();
    MT19937 g;
    g.Seed(1);
    PSO_BRDF::TFittingSettings s = SmallSettings(5, 3, 0);
    s.Metric = PSO_BRDF::mtRelMax;
    PSO_BRDF::RunSwarm(s, *measured, *run, g);
    s.Metric = 7;
    PSO_BRDF::RunSwarm(s, *measured, *run, g);
    EXPECT_EQ(run->ObjectiveMetric, PSO_BRDF::mtRelMax);
    BRDFSet check = *measured;
    EXPECT_EQ(PSO_BRDF::ObjectiveRelMax(run->BestParams(), *measured, check), run->BestObjective);
}

// Sum of the squared measured values: the L2 objective of a model that is zero everywhere.
long double SumOfSquares(const BRDFSet &set)
{
    long double total = 0;
    for (int a = 0; a < set.Count; ++a)
        for (int j = 0; j < set.Angles[a].Count; ++j)
            total += set.Angles[a].BRDF[j] * set.Angles[a].BRDF[j];
    return total;
}

TEST(PSO_BRDFRun, AFitOfSyntheticDataRecoversTheGeneratingModel)
{
    // The generating weights (2/3, 0, 1/3 after normalisation) are given unnormalised: only
    // their ratios matter. The specular directions 20 and 50 are measured, so a
    // quasi-specular lobe would show. A weight and its partial reflectance trade against
    // each other, so the fit is judged by what the data fix: the objective, the absent
    // lobe, the diffuse reflectance k_d R_d and the glossy width.
    const TParams truth = Params(1.2L, 0.5L, 0.0L, 0.8L, 0.006L, 0.6L, 0.4L, 0.3L);
    auto measured = Synthetic(truth, {20, 50});
    PSO_BRDF::TFittingSettings s = SmallSettings(20, 1000, 3);
    s.StagnationLength = 0.5L;
    auto run = std::make_unique<PSO_BRDF::TSwarmRun>();
    MT19937 g;
    g.Seed(4357);
    PSO_BRDF::RunSwarm(s, *measured, *run, g);
    ASSERT_TRUE(run->HasResult);

    EXPECT_LT(run->BestObjective, 1e-3L * SumOfSquares(*measured));
    const TParams &best = run->BestParams();
    long double kd, kqs, kg;
    Global::NormaliseWeights(kd, kqs, kg, best[PSO_BRDF::piKd], best[PSO_BRDF::piKqs], best[PSO_BRDF::piKg]);
    EXPECT_LT(kqs, 0.01L);
    EXPECT_NEAR(static_cast<double>(kd * best[PSO_BRDF::piRd]), 1.0 / 3.0, 0.02);
    EXPECT_NEAR(static_cast<double>(best[PSO_BRDF::piSigmaG]), 0.3, 0.03);
}

TEST(PSO_BRDFRun, WithReflectancesAndWidthsKnownTheFitRecoversTheNormalisedWeights)
{
    // Bounds that pin R_d, R_qs, Sigma_qs, R_g and Sigma_g leave only the weights free.
    const TParams truth = Params(0.5L, 0.7L, 0.1L, 0.9L, 0.005L, 0.4L, 0.3L, 0.2L);
    auto measured = Synthetic(truth, {20, 50});
    PSO_BRDF::TFittingSettings s = SmallSettings(12, 400, 1);
    s.StagnationLength = 1.0L;
    s.LimitingSwarmContraction = 1e-9L;
    s.Metric = PSO_BRDF::mtRelMax; // the specular spike would swamp the rest in "L2"
    for (int k : {PSO_BRDF::piRd, PSO_BRDF::piRqs, PSO_BRDF::piSigmaQs, PSO_BRDF::piRg, PSO_BRDF::piSigmaG})
        s.LowerBounds[k] = s.UpperBounds[k] = truth[k];
    auto run = std::make_unique<PSO_BRDF::TSwarmRun>();
    MT19937 g;
    g.Seed(17);
    PSO_BRDF::RunSwarm(s, *measured, *run, g);
    ASSERT_TRUE(run->HasResult);

    EXPECT_LT(run->BestObjective, 1e-3L);
    const TParams &best = run->BestParams();
    long double kd, kqs, kg;
    Global::NormaliseWeights(kd, kqs, kg, best[PSO_BRDF::piKd], best[PSO_BRDF::piKqs], best[PSO_BRDF::piKg]);
    EXPECT_NEAR(static_cast<double>(kd), 0.5, 0.001);
    EXPECT_NEAR(static_cast<double>(kqs), 0.1, 0.001);
    EXPECT_NEAR(static_cast<double>(kg), 0.4, 0.001);
}

} // namespace
