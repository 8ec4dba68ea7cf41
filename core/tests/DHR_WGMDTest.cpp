#include "core/DHR_WGMD.h"

#include "core/Global.h"
#include "platform/rtl/Maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using DHR_WGMD::CubatureResult;
using DHR_WGMD::CubatureWorkStore;

using Maths::Pi;

// DHR of the lobe at normal incidence with R = 1.
long double NormalIncidenceDHR(long double sigma)
{
    return 1.0L - sigma * sigma * (1.0L - std::exp(-1.0L / (sigma * sigma)));
}

// Integral of x^a y^b over [x0, x1] x [y0, y1].
long double MonomialIntegral(int a, int b, long double x0, long double x1, long double y0, long double y1)
{
    return (std::pow(x1, a + 1) - std::pow(x0, a + 1)) / (a + 1) * (std::pow(y1, b + 1) - std::pow(y0, b + 1)) / (b + 1);
}

// Fewest evaluations of at least 1000: the first rule, then two rules per division.
constexpr long long MinimumSpend = 17 + 34 * 29;

TEST(DHR_WGMD, NormalIncidenceClosedForm)
{
    for (long double sigma : {0.1L, 0.25L, 0.5L, 1.0L, 3.0L}) {
        int code = -1;
        long double achieved = -1;
        long long evals = -1;
        const long double v = DHR_WGMD::LobeDHR(0.0L, 1.0L, sigma, 1e-8L, code, achieved, evals);
        const long double exact = NormalIncidenceDHR(sigma);
        EXPECT_EQ(code, 0);
        EXPECT_LE(achieved, 1e-8L);
        EXPECT_GE(evals, DHR_WGMD::MinEvaluations);
        EXPECT_NEAR(v, exact, 1e-8L * exact) << sigma;
    }
}

TEST(DHR_WGMD, ConstantIntegratesToPiSquared)
{
    CubatureWorkStore store(1000);
    const CubatureResult r = store.Integrate([](long double, long double) { return 1.0L; }, 0, Pi / 2, 0, 2 * Pi, 1e-8L);
    EXPECT_EQ(r.errorCode, 0);
    EXPECT_NEAR(r.value, Pi * Pi, 1e-17L);
    EXPECT_EQ(r.achievedRelErr, 0.0L);
    EXPECT_EQ(r.evaluations, MinimumSpend);
}

TEST(DHR_WGMD, SingleRuleIsExactUpToDegreeSeven)
{
    // With room for one rule only, the call ends after it and returns its estimate.
    CubatureWorkStore store(16);
    store.SetMaxEvaluationCount(DHR_WGMD::PointsPerRule);
    const long double x0 = -1.0L, x1 = 2.0L, y0 = 0.5L, y1 = 3.0L;
    const std::pair<int, int> exact[] = {{0, 0}, {1, 0}, {0, 1}, {2, 3}, {5, 0}, {3, 2}, {0, 7}, {4, 3}, {6, 1}, {1, 6}};
    for (const auto &[a, b] : exact) {
        const CubatureResult r = store.Integrate(
            [a = a, b = b](long double x, long double y) { return std::pow(x, a) * std::pow(y, b); }, x0, x1, y0, y1,
            1e-12L);
        EXPECT_EQ(r.errorCode, DHR_WGMD::EvaluationLimit);
        EXPECT_EQ(r.evaluations, DHR_WGMD::PointsPerRule);
        const long double I = MonomialIntegral(a, b, x0, x1, y0, y1);
        EXPECT_NEAR(r.value, I, 1e-15L * std::fabs(I)) << a << "," << b;
        // The embedded degree-5 rule agrees up to degree 5.
        if (a + b <= 5)
            EXPECT_LT(r.achievedRelErr, 1e-15L) << a << "," << b;
        else
            EXPECT_GT(r.achievedRelErr, 1e-6L) << a << "," << b;
    }
    const CubatureResult eighth = store.Integrate([](long double x, long double) { return std::pow(x, 8); }, x0, x1,
                                                  y0, y1, 1e-12L);
    EXPECT_GT(std::fabs(eighth.value - MonomialIntegral(8, 0, x0, x1, y0, y1)), 1e-3L);
}

TEST(DHR_WGMD, AdaptiveIntegrationOfPolynomialsAndSmoothFunctions)
{
    CubatureWorkStore store;
    const CubatureResult p = store.Integrate([](long double x, long double y) { return std::pow(x, 6) * y - x * x; },
                                             -1.0L, 2.0L, 0.5L, 3.0L, 1e-12L);
    const long double Ip = MonomialIntegral(6, 1, -1, 2, 0.5L, 3) - MonomialIntegral(2, 0, -1, 2, 0.5L, 3);
    EXPECT_EQ(p.errorCode, 0);
    EXPECT_NEAR(p.value, Ip, 1e-14L * std::fabs(Ip));

    const CubatureResult s = store.Integrate([](long double x, long double y) { return std::exp(x) * std::cos(y); },
                                             0.0L, 1.0L, 0.0L, 1.5L, 1e-11L);
    const long double Is = (std::exp(1.0L) - 1.0L) * std::sin(1.5L);
    EXPECT_EQ(s.errorCode, 0);
    EXPECT_NEAR(s.value, Is, 1e-10L * Is);
}

// A sharp peak at a tight tolerance takes thousands of regions; the stopping test,
// which keeps running totals between its full sums, still ends within the tolerance.
TEST(DHR_WGMD, SharpPeakAtATightToleranceStopsWithinIt)
{
    CubatureWorkStore store;
    const auto peak = [](long double x, long double y) {
        const long double u = 50.0L * (x - 0.3L), v = 50.0L * (y - 0.6L);
        return 1.0L / ((1.0L + u * u) * (1.0L + v * v));
    };
    const CubatureResult r = store.Integrate(peak, 0.0L, 1.0L, 0.0L, 1.0L, 1e-10L);
    const long double exact = (std::atan(35.0L) + std::atan(15.0L)) / 50.0L * (std::atan(20.0L) + std::atan(30.0L))
                              / 50.0L;
    EXPECT_EQ(r.errorCode, 0);
    EXPECT_GT(r.evaluations, 20000);
    EXPECT_LE(r.achievedRelErr, 1e-10L);
    EXPECT_NEAR(r.value, exact, 1e-10L * exact);
}

TEST(DHR_WGMD, ZeroReflectanceGivesZero)
{
    for (const auto &[angle, sigma] : {std::pair{0.0L, 0.3L}, {45.0L, 0.1L}, {80.0L, 1.0L}, {60.0L, 0.01L}}) {
        int code = -1;
        long double achieved = -1;
        long long evals = -1;
        EXPECT_EQ(DHR_WGMD::LobeDHR(angle, 0.0L, sigma, 1e-8L, code, achieved, evals), 0.0L);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(achieved, 0.0L);
        EXPECT_EQ(evals, MinimumSpend);
    }
}

TEST(DHR_WGMD, AffineInReflectanceAboveZero)
{
    // Schlick's factor is affine in F0 once F0 > 0, so the DHR is too.
    for (const auto &[angle, sigma] : {std::pair{40.0L, 0.3L}, {70.0L, 0.15L}}) {
        int code;
        long double achieved;
        long long evals;
        const long double d1 = DHR_WGMD::LobeDHR(angle, 0.2L, sigma, 1e-8L, code, achieved, evals);
        const long double d2 = DHR_WGMD::LobeDHR(angle, 0.5L, sigma, 1e-8L, code, achieved, evals);
        const long double d3 = DHR_WGMD::LobeDHR(angle, 0.9L, sigma, 1e-8L, code, achieved, evals);
        // d2 sits at 3/7 of the way from d1 to d3.
        EXPECT_NEAR(d2, d1 + (d3 - d1) * 3.0L / 7.0L, 3e-8L) << angle;
        EXPECT_LT(d1, d2);
        EXPECT_LT(d2, d3);
    }
}

TEST(DHR_WGMD, NarrowLobesAreInterpolated)
{
    int code;
    long double achieved;
    long long evals;
    // Normal incidence, R = 1: Fresnel 1 at width 0 and 0.99 at width 0.1.
    EXPECT_NEAR(DHR_WGMD::LobeDHR(0.0L, 1.0L, 0.05L, 1e-9L, code, achieved, evals), 0.995L, 1e-10L);
    EXPECT_NEAR(DHR_WGMD::LobeDHR(0.0L, 1.0L, 0.0L, 1e-9L, code, achieved, evals), 1.0L, 1e-18L);

    CubatureWorkStore &store = DHR_WGMD::DefaultStore();
    const long double angle = 35.0L, R = 0.4L;
    const long double atLimit = store.AdaptiveCubature(angle, R, 0.1L, 1e-8L).value;
    EXPECT_EQ(store.LobeDHR(angle, R, 0.1L, 1e-8L).value, atLimit);
    const long double F = Global::SchlickFresnel(R, std::cos(angle * Pi / 180.0L));
    for (long double sigma : {0.0001L, 0.003L, 0.07L}) {
        const long double v = store.LobeDHR(angle, R, sigma, 1e-8L).value;
        EXPECT_NEAR(v, F + (atLimit - F) * sigma / 0.1L, 1e-15L) << sigma;
    }
}

TEST(DHR_WGMD, NonPositiveRequestedErrorIsBadInput)
{
    for (long double relErr : {0.0L, -1e-6L, std::numeric_limits<long double>::quiet_NaN()}) {
        int code = -1;
        long double achieved = -1;
        long long evals = -1;
        EXPECT_EQ(DHR_WGMD::LobeDHR(30.0L, 0.5L, 0.2L, relErr, code, achieved, evals), 0.0L);
        EXPECT_EQ(code, DHR_WGMD::BadInput);
        EXPECT_EQ(achieved, 0.0L);
        EXPECT_EQ(evals, 0);
    }
}

TEST(DHR_WGMD, EvaluationLimitReturnsTheBestTotal)
{
    CubatureWorkStore store;
    const long double reference = store.AdaptiveCubature(50.0L, 0.5L, 0.3L, 1e-9L).value;
    store.SetMaxEvaluationCount(500);
    const CubatureResult r = store.AdaptiveCubature(50.0L, 0.5L, 0.3L, 1e-9L);
    EXPECT_EQ(r.errorCode, DHR_WGMD::EvaluationLimit);
    // The first rule and then two rules per division while they fit under the limit.
    EXPECT_EQ(r.evaluations, 17 + 34 * 14);
    EXPECT_GT(r.achievedRelErr, 1e-9L);
    EXPECT_NEAR(r.value, reference, 1e-2L * reference);
}

TEST(DHR_WGMD, RefinesInPlaceWhenStorageRunsOut)
{
    CubatureWorkStore small(3);
    const CubatureResult s = small.Integrate([](long double x, long double y) { return std::exp(x) * std::cos(y); },
                                             0.0L, 1.0L, 0.0L, 1.5L, 1e-11L);
    const long double Is = (std::exp(1.0L) - 1.0L) * std::sin(1.5L);
    EXPECT_EQ(s.errorCode, 0);
    EXPECT_NEAR(s.value, Is, 1e-10L * Is);

    CubatureWorkStore lobeStore(5);
    const CubatureResult lobe = lobeStore.AdaptiveCubature(0.0L, 1.0L, 0.4L, 1e-7L);
    EXPECT_EQ(lobe.errorCode, 0);
    EXPECT_NEAR(lobe.value, NormalIncidenceDHR(0.4L), 2e-7L);
}

TEST(DHR_WGMD, DivisionCodeOverflowEndsTheCall)
{
    // One region only, refined as an ever finer grid around a step that never converges.
    CubatureWorkStore store(1);
    const CubatureResult r = store.Integrate([](long double x, long double y) { return x + y > 0.7L ? 1.0L : 0.0L; },
                                             0.0L, 1.0L, 0.0L, 1.0L, 1e-30L);
    EXPECT_EQ(r.errorCode, DHR_WGMD::DivisionCodeOverflow);
    EXPECT_LT(r.evaluations, DHR_WGMD::MaxEvaluations);
    // Area of the triangle-free part of the unit square: 1 - 0.7^2 / 2.
    EXPECT_NEAR(r.value, 1.0L - 0.245L, 1e-3L);
}

TEST(DHR_WGMD, DivisionFollowsFourthDifferencesAndLargestError)
{
    std::vector<std::pair<long double, long double>> points;
    CubatureWorkStore store;
    store.SetMaxEvaluationCount(17 + 34);
    // A constant has equal (zero) fourth differences: the first cut is along the second axis.
    store.Integrate(
        [&](long double x, long double y) {
            points.emplace_back(x, y);
            return 2.0L;
        },
        0.0L, 4.0L, 0.0L, 8.0L, 1e-9L);
    ASSERT_EQ(points.size(), 51u);
    EXPECT_EQ(points[17].first, 2.0L);
    EXPECT_EQ(points[17].second, 2.0L);
    EXPECT_EQ(points[34].first, 2.0L);
    EXPECT_EQ(points[34].second, 6.0L);

    // Curvature along x only, on the right half: cut along x, then refine the right half first.
    points.clear();
    store.SetMaxEvaluationCount(17 + 34 + 34);
    store.Integrate(
        [&](long double x, long double y) {
            points.emplace_back(x, y);
            return x > 0 ? std::pow(x, 9) : 0.0L;
        },
        -1.0L, 1.0L, 0.0L, 1.0L, 1e-9L);
    ASSERT_EQ(points.size(), 85u);
    EXPECT_EQ(points[17].first, -0.5L);
    EXPECT_EQ(points[34].first, 0.5L);
    EXPECT_GT(points[51].first, 0.0L);
}

} // namespace

// A computation on another thread is stopped through the store's stop query: it must be
// asked often, on both ways of refining (new regions while the storage lasts, finer grids
// in place after), and its answer must end the integration at once. The integrand counts
// its own calls, so the spacing of the questions is measured apart from the store's count.
struct StopCase {
    const char *name;
    long long capacity;
};

class CubatureStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(CubatureStopTest, StopQueryIsAskedOftenAndEndsTheIntegration)
{
    CubatureWorkStore store(GetParam().capacity);
    long long calls = 0;
    std::vector<long long> asked;
    // A step along a diagonal never reaches 1e-30: without a stop this runs to a limit.
    auto step = [&](long double x, long double y) {
        ++calls;
        return x + y > 0.7L ? 1.0L : 0.0L;
    };
    store.SetStopQuery([&] {
        asked.push_back(calls);
        return asked.size() == 6;
    });
    const CubatureResult r = store.Integrate(step, 0.0L, 1.0L, 0.0L, 1.0L, 1e-30L);
    EXPECT_EQ(r.errorCode, DHR_WGMD::Stopped);
    ASSERT_EQ(asked.size(), 6u);
    // Nothing is integrated after the stop was asked for.
    EXPECT_EQ(calls, asked.back());
    long long before = 0;
    for (long long at : asked) {
        // One step may spend two rules beyond the spacing before it asks.
        EXPECT_LE(at - before, DHR_WGMD::StopCheckEvaluations + 2 * DHR_WGMD::PointsPerRule) << "asked at " << at;
        before = at;
    }
    // What the regions held when stopped is still a rough value of the integral.
    EXPECT_NEAR(r.value, 1.0L - 0.245L, 0.05L);
}

INSTANTIATE_TEST_SUITE_P(Refinements, CubatureStopTest,
                         ::testing::Values(StopCase{"NewRegions", DHR_WGMD::DefaultRegionCapacity},
                                           StopCase{"GridsInPlace", 2}),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(DHR_WGMD, StopQueryThatNeverStopsChangesNothing)
{
    // Grazing incidence beyond 90 degrees, where a window once spent most of a minute: a stop
    // query that says no leaves the result as without one, and one that says yes ends it.
    CubatureWorkStore plain, asked;
    plain.SetMaxEvaluationCount(2000000);
    asked.SetMaxEvaluationCount(2000000);
    int questions = 0;
    asked.SetStopQuery([&] { return ++questions < 0; });
    for (long double angle : {20.0L, 95.0L}) {
        const CubatureResult a = plain.LobeDHR(angle, 0.5L, 0.05L, 1e-10L);
        const CubatureResult b = asked.LobeDHR(angle, 0.5L, 0.05L, 1e-10L);
        EXPECT_EQ(a.value, b.value) << angle;
        EXPECT_EQ(a.errorCode, b.errorCode) << angle;
        EXPECT_EQ(a.evaluations, b.evaluations) << angle;
    }
    EXPECT_GT(questions, 0);
    asked.SetStopQuery([] { return true; });
    const CubatureResult stopped = asked.LobeDHR(95.0L, 0.5L, 0.05L, 1e-10L);
    EXPECT_EQ(stopped.errorCode, DHR_WGMD::Stopped);
    EXPECT_LE(stopped.evaluations, DHR_WGMD::StopCheckEvaluations + 2 * DHR_WGMD::PointsPerRule);
}
