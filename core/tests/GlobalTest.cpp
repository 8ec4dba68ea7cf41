#include "core/Global.h"

#include "core/DHR_WGMD.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Maths.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Global::TVector;

using Maths::Pi;

TVector Direction(long double thetaDeg, long double phiDeg, bool incoming)
{
    const long double t = thetaDeg * Pi / 180.0L, p = phiDeg * Pi / 180.0L;
    const long double z = std::cos(t);
    return {std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), incoming ? -z : z};
}

TEST(GlobalVectors, NormCrossAndNormalisation)
{
    const TVector v{3.0L, 4.0L, 12.0L};
    EXPECT_EQ(Global::VectorNorm(v), 13.0L);
    TVector u;
    Global::VectorNormalised(v, u);
    EXPECT_NEAR(u.x, 3.0L / 13.0L, 1e-18L);
    EXPECT_NEAR(Global::VectorNorm(u), 1.0L, 1e-18L);
    TVector w = v;
    Global::NormaliseInPlace(w);
    EXPECT_EQ(w.x, u.x);
    EXPECT_EQ(w.y, u.y);
    EXPECT_EQ(w.z, u.z);

    TVector e3;
    Global::VectorCross({1, 0, 0}, {0, 1, 0}, e3);
    EXPECT_EQ(e3.x, 0.0L);
    EXPECT_EQ(e3.y, 0.0L);
    EXPECT_EQ(e3.z, 1.0L);
    // a x b is orthogonal to both, with |a x b|^2 = |a|^2 |b|^2 - (a.b)^2; out may alias a.
    TVector a{1.5L, -2.0L, 0.25L};
    const TVector b{-0.5L, 3.0L, 2.0L};
    const TVector a0 = a;
    Global::VectorCross(a, b, a);
    EXPECT_NEAR(a.x * a0.x + a.y * a0.y + a.z * a0.z, 0.0L, 1e-17L);
    EXPECT_NEAR(a.x * b.x + a.y * b.y + a.z * b.z, 0.0L, 1e-17L);
    const long double ab = a0.x * b.x + a0.y * b.y + a0.z * b.z;
    const long double n2 = Global::VectorNorm(a0) * Global::VectorNorm(a0) * Global::VectorNorm(b) * Global::VectorNorm(b);
    EXPECT_NEAR(Global::VectorNorm(a) * Global::VectorNorm(a), n2 - ab * ab, 1e-15L);
}

TEST(GlobalSchlick, EndValuesAndPower)
{
    struct Case {
        long double F0, cosine, expected;
    } cases[] = {
        {0.0L, 0.3L, 0.0L}, {0.0L, 0.0L, 0.0L}, {0.04L, 1.0L, 0.04L}, {0.7L, 1.0L, 0.7L},
        {0.04L, 0.0L, 1.0L}, {0.7L, 0.0L, 1.0L}, {0.5L, 0.5L, 0.5L + 0.5L / 32.0L},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(Global::SchlickFresnel(c.F0, c.cosine), c.expected, 1e-18L) << c.F0 << " " << c.cosine;
    EXPECT_NEAR(Global::SchlickFresnel(0.2L, 0.3L), 0.2L + 0.8L * std::pow(0.7L, 5.0L), 1e-18L);
}

TEST(GlobalLobe, ValueInTheSpecularDirection)
{
    for (long double thetaI : {0.0L, 20.0L, 45.0L, 70.0L}) {
        const long double sigma = 0.2L, F0 = 0.3L;
        const TVector i = Direction(thetaI, 0, true);
        const TVector r = Direction(thetaI, 0, false);
        const long double c = std::cos(thetaI * Pi / 180.0L);
        // tan(theta_h) = 0 and the bracket is 1 + cos^2 - sin^2 = 2 cos^2.
        const long double expected = Global::SchlickFresnel(F0, c) / (Pi * sigma * sigma) / (4.0L * c * c);
        const long double peak = Global::LobeBRDF(i, r, F0, sigma);
        EXPECT_NEAR(peak, expected, 1e-15L * expected) << thetaI;
    }
}

TEST(GlobalLobe, ReciprocityAndAgreementWithTheIntegrand)
{
    struct Pair {
        long double ti, pi, tr, pr, sigma;
    } pairs[] = {
        {10, 0, 25, 170, 0.3L}, {35, 40, 50, 200, 0.1L}, {60, 180, 55, 10, 0.5L}, {80, 90, 20, 300, 1.0L},
    };
    for (const Pair &p : pairs) {
        const TVector i = Direction(p.ti, p.pi, true);
        const TVector r = Direction(p.tr, p.pr, false);
        const TVector ri{-r.x, -r.y, -r.z};
        const TVector ii{-i.x, -i.y, -i.z};
        const long double forward = Global::LobeBRDF(i, r, 0.4L, p.sigma);
        EXPECT_GT(forward, 0.0L);
        EXPECT_NEAR(Global::LobeBRDF(ri, ii, 0.4L, p.sigma), forward, 1e-14L * forward);
        if (p.pi == 0) {
            const long double lobe = DHR_WGMD::GlossyLobeBRDF(0.4L, p.sigma, p.ti, p.tr * Pi / 180.0L, p.pr * Pi / 180.0L);
            EXPECT_NEAR(lobe, forward, 1e-14L * forward);
        }
    }
}

TEST(GlobalBRDF3C, DiffuseOnlyAndSumOfTerms)
{
    const long double Rd = 0.62L;
    for (const auto &[ti, pi, tr, pr] : {std::array<long double, 4>{0, 0, 0, 0}, {30, 10, 75, 200}, {85, 0, 5, 90}}) {
        const TVector i = Direction(ti, pi, true), r = Direction(tr, pr, false);
        EXPECT_EQ(Global::BRDF3C(i, r, 1, 0, 0, 0.005L, 0.3L, Rd, 0.9L, 0.9L), Rd / Pi);
        const long double kd = 0.2L, kqs = 0.3L, kg = 0.5L;
        const long double expected = kd * Rd / Pi + kqs * Global::LobeBRDF(i, r, 0.8L, 0.05L) +
                                     kg * Global::LobeBRDF(i, r, 0.4L, 0.3L);
        EXPECT_NEAR(Global::BRDF3C(i, r, kd, kqs, kg, 0.05L, 0.3L, Rd, 0.8L, 0.4L), expected, 1e-15L * expected);
        // Weights of zero or less leave their term out.
        EXPECT_EQ(Global::BRDF3C(i, r, -1, 0, -0.5L, 0.05L, 0.3L, Rd, 0.8L, 0.4L), 0.0L);
    }
}

TEST(GlobalWeights, Normalisation)
{
    struct Case {
        long double a, b, c, w1, w2, w3;
    } cases[] = {
        {0.2L, 0.2L, 0.6L, 0.2L, 0.2L, 0.6L},
        {0, 0, 0, 0, 0, 0},
        {1, 2, 3, 1.0L / 6, 2.0L / 6, 3.0L / 6},
        {5, 0, 0, 1, 0, 0},
        {1e-40L, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        long double w1 = -9, w2 = -9, w3 = -9;
        Global::NormaliseWeights(w1, w2, w3, c.a, c.b, c.c);
        EXPECT_NEAR(w1, c.w1, 1e-18L);
        EXPECT_NEAR(w2, c.w2, 1e-18L);
        EXPECT_NEAR(w3, c.w3, 1e-18L);
    }
}

TEST(GlobalPlanck, AgainstTheDirectFormula)
{
    EXPECT_NEAR(Global::PlanckFactor(1.0L, 1000.0L), 5.64259584154392e-7L, 1e-21L);
    EXPECT_EQ(Global::PlanckFactor(0.0L, 1000.0L), 0.0L);
    EXPECT_EQ(Global::PlanckFactor(3.0L, 0.0L), 0.0L);
    for (const auto &[wl, t] : {std::pair{0.65L, 1234.93L}, {10.0L, 300.0L}, {100.0L, 3000.0L}, {0.3L, 273.15L}}) {
        const long double x = Global::C2 / (wl * 1e-6L * t);
        const long double expected = 1.0L / std::expm1(x);
        EXPECT_NEAR(Global::PlanckFactor(wl, t), expected, 1e-15L * expected) << wl << " " << t;
    }
    // Where exp(x) overflows the factor is exp(-x), still positive.
    const long double x = 11360.0L;
    const long double big = Global::PlanckFactor(1.0L, Global::C2 / (1e-6L * x));
    EXPECT_GT(big, 0.0L);
    EXPECT_NEAR(big / std::exp(-x), 1.0L, 1e-9L);
}

TEST(GlobalAxial, XiAndZAreInverse)
{
    const long double zDeep = -12.5L, length = 80.0L;
    EXPECT_EQ(Global::XiFromZ(zDeep, zDeep, length), 0.0L);
    EXPECT_EQ(Global::XiFromZ(zDeep + length, zDeep, length), 1.0L);
    for (long double xi : {0.0L, 0.125L, 0.5L, 0.8L, 1.0L})
        EXPECT_NEAR(Global::XiFromZ(Global::ZFromXi(xi, zDeep, length), zDeep, length), xi, 1e-18L);
}

TEST(GlobalTemperature, InterpolationAndEnds)
{
    const long double z[] = {-10.0L, 0.0L, 10.0L, 40.0L};
    const long double t[] = {1000.0L, 1010.0L, 990.0L, 900.0L};
    struct Case {
        long double z, t;
    } cases[] = {
        {-50.0L, 1000.0L}, {-10.0L, 1000.0L}, {-5.0L, 1005.0L}, {0.0L, 1010.0L}, {2.5L, 1005.0L},
        {10.0L, 990.0L},   {25.0L, 945.0L},   {40.0L, 900.0L},  {41.0L, 900.0L},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(Global::InterpolateTemperature(c.z, z, t, 4), c.t, 1e-15L) << c.z;
    const long double iso = 1234.5L;
    for (long double zz : {-100.0L, 0.0L, 3.0L})
        EXPECT_EQ(Global::InterpolateTemperature(zz, z, &iso, 1), iso);
}

TEST(GlobalSwarm, SpreadOfSymmetricSwarms)
{
    // Two particles at +-1 in one parameter: each at distance 1 from the centroid.
    const long double line[] = {3.0L, 0, 0, 5.0L, 0, 0};
    EXPECT_NEAR(Global::SwarmSpread(line, 2, 1, 3), 1.0L, 1e-18L);
    // A square of side 2 around (7, -1): each corner sqrt(2) away; divided by 2 parameters.
    long double square[4 * 10] = {};
    const long double corners[4][2] = {{8, 0}, {6, 0}, {6, -2}, {8, -2}};
    for (int i = 0; i < 4; ++i) {
        square[i * 10] = corners[i][0];
        square[i * 10 + 1] = corners[i][1];
    }
    EXPECT_NEAR(Global::SwarmSpread(square, 4, 2, 10), std::sqrt(2.0L) / 2.0L, 1e-18L);
    EXPECT_EQ(Global::SwarmSpread(square, 1, 2, 10), 0.0L);
}

const std::string RangeText = std::string("Partial Reflectance for Glossy Component cannot be found within [0, 1] range") +
                              "\r" + "The 3C model could be inapplicable to entire spectral range chosen";

TEST(GlobalSolve, SolvesBackAKnownPartialReflectance)
{
    struct Case {
        long double angle, R, sigma;
    } cases[] = {{0.0L, 0.35L, 0.3L}, {0.0L, 0.001L, 0.3L}, {20.0L, 0.62L, 0.5L}, {10.0L, 0.8L, 0.05L}};
    for (const Case &c : cases) {
        int code = -1;
        long double achieved = 0;
        long long evals = 0;
        const long double target = DHR_WGMD::LobeDHR(c.angle, c.R, c.sigma, 1e-10L, code, achieved, evals);
        ASSERT_EQ(code, 0);
        long double R = -1;
        std::string error = "stale";
        Global::SolveWarnings warnings;
        EXPECT_TRUE(Global::SolvePartialReflectance("Glossy Component", R, error, c.angle, target, c.sigma, warnings));
        EXPECT_NEAR(R, c.R, 1e-6L) << c.angle;
        EXPECT_EQ(error, "");
        EXPECT_FALSE(warnings.Any());
    }
}

TEST(GlobalSolve, EndOfTheRangeAndBeyond)
{
    const long double sigma = 0.3L;
    int code;
    long double achieved;
    long long evals;
    const long double atOne = DHR_WGMD::LobeDHR(0.0L, 1.0L, sigma, Global::BrentRelErr, code, achieved, evals);
    // Normal incidence, R = 1: 1 - sigma^2 (1 - exp(-1/sigma^2)).
    EXPECT_NEAR(atOne, 1.0L - sigma * sigma * (1.0L - std::exp(-1.0L / (sigma * sigma))), 1e-8L);

    long double R = -1;
    std::string error;
    Global::SolveWarnings warnings;
    EXPECT_TRUE(Global::SolvePartialReflectance("Glossy Component", R, error, 0.0L, atOne, sigma, warnings));
    EXPECT_EQ(R, 1.0L);

    R = -1;
    EXPECT_FALSE(Global::SolvePartialReflectance("Glossy Component", R, error, 0.0L, atOne + 0.01L, sigma, warnings));
    EXPECT_EQ(R, -1.0L);
    EXPECT_EQ(error, RangeText);
}

TEST(GlobalSolve, TargetInsideTheJumpAtZeroIsARangeFailure)
{
    // At 80 degrees and width 0.1 the DHR is 0 at R = 0 but about 0.287 just above it; a
    // target in between has no solution, though the residual changes sign.
    long double R = -1;
    std::string error;
    Global::SolveWarnings warnings;
    EXPECT_FALSE(Global::SolvePartialReflectance("Glossy Component", R, error, 80.0L, 0.1L, 0.1L, warnings));
    EXPECT_EQ(R, -1.0L);
    EXPECT_EQ(error, RangeText);
}

// Lowers the shared store's evaluation limit for one test, so that every cubature misses its
// accuracy quickly.
class LimitedDefaultStore {
public:
    explicit LimitedDefaultStore(long long limit) : saved_(DHR_WGMD::DefaultStore().MaxEvaluationCount())
    {
        DHR_WGMD::DefaultStore().SetMaxEvaluationCount(limit);
    }
    ~LimitedDefaultStore() { DHR_WGMD::DefaultStore().SetMaxEvaluationCount(saved_); }

private:
    long long saved_;
};

TEST(GlobalSolve, MissedCubatureAccuracyIsReturnedAsAWarning)
{
    const long double angle = 30.0L, sigma = 0.3L;
    const long double target = DHR_WGMD::DefaultStore().LobeDHR(angle, 0.5L, sigma, 1e-10L).value;
    const LimitedDefaultStore limited(500);
    long double R = -1;
    std::string error;
    Global::SolveWarnings warnings;
    EXPECT_TRUE(Global::SolvePartialReflectance("Specular Component", R, error, angle, target, sigma, warnings));
    // The rougher integrals still land near the true reflectance.
    EXPECT_NEAR(R, 0.5L, 1e-2L);
    EXPECT_TRUE(warnings.InsufficientAccuracy);
    EXPECT_FALSE(warnings.IterationLimit);
    EXPECT_GT(warnings.InsufficientAccuracyCount, 2);
    EXPECT_GT(warnings.AchievedRelErr, Global::BrentRelErr);
    EXPECT_EQ(warnings.InsufficientAccuracyText,
              std::string("Insufficient accuracy of adaptive integration in the Brent method\rAcieved Relative "
                          "Accuracy = ") +
                  SysUtils::FloatToStr(warnings.AchievedRelErr));
}

} // namespace
