// The run driver's loops, sums, pump points and stop rules with a scripted
// observer, and the radiance temperature against the Planck law it inverts.
#include "core/Compute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Compute::TPumpPoint;
using Compute::TRunEnd;

// ---------------------------------------------------------------------------
// Radiance temperature

// The blackbody radiance at the returned temperature is the emissivity times
// that at the reference temperature.
TEST(ComputeRadianceTemperature, InvertsPlanckLaw)
{
    struct Case {
        long double wl, eps, tref;
    };
    const Case cases[] = {{0.65L, 0.999L, 1234.93L}, {0.9L, 0.5L, 3000}, {10, 0.95L, 300}, {1.6L, 1.0L, 800},
                          {0.3L, 0.2L, 500}, {0.1L, 0.5L, 10}};
    for (const Case &c : cases) {
        const long double t = Compute::RadianceTemperature(c.wl, c.eps, c.tref);
        ASSERT_GT(t, 0.0L);
        ASSERT_LE(t, c.tref * (1 + 1e-15L));
        // Wien-safe form of the identity: 1/(e^x - 1) at T = eps / (e^x - 1) at TRef.
        const long double lhs = std::log(Global::PlanckFactor(c.wl, t));
        const long double rhs = std::log(c.eps * Global::PlanckFactor(c.wl, c.tref));
        if (std::isfinite(rhs))
            EXPECT_NEAR(lhs, rhs, 1e-12L * std::max(1.0L, std::fabs(rhs))) << double(c.wl);
        else
            // exp underflows: check 1/T = 1/TRef - ln(eps) lambda / c2 (Wien limit).
            EXPECT_NEAR(1 / t, 1 / c.tref - std::log(c.eps) * c.wl * 1e-6L / Global::C2, 1e-15L);
    }
    EXPECT_EQ(Compute::RadianceTemperature(0.9L, 1.0L, 1500), 1500.0L);
}

TEST(ComputeRadianceTemperature, ZeroEmissivityOrReferenceGivesZero)
{
    EXPECT_EQ(Compute::RadianceTemperature(0.65L, 0.0L, 1000), 0.0L);
    EXPECT_EQ(Compute::RadianceTemperature(0.65L, 0.9L, 0), 0.0L);
    EXPECT_EQ(Compute::RadianceTemperature(0.65L, 0.9L, 5e-7L), 0.0L);
}

TEST(ComputeProgressStep, AboutAThousandthOfTheRays)
{
    const std::pair<uint32_t, uint32_t> cases[] = {{1, 1},     {9, 1},      {10, 1},     {99, 9},
                                                   {100, 1},   {999, 9},    {1000, 1},   {1999, 1},
                                                   {100000, 100}, {1000000000, 1000000}};
    for (auto [n, step] : cases)
        EXPECT_EQ(Compute::ProgressStep(n), step) << n;
}

// ---------------------------------------------------------------------------
// The run

// Records every call and answers Pump from a script: stop at the k-th pump of a
// given point; once stopped it keeps answering true, as the window's flag does.
class TScript : public Compute::TRunObserver {
public:
    TPumpPoint stopAt = TPumpPoint::RayStep;
    int stopAfter = -1; // pumps of stopAt before the stop; -1 never
    bool stopped = false;
    std::vector<std::string> log;
    int rayReports = 0;
    int lastPercent = -1;
    std::vector<uint32_t> rayDone;
    TRunEnd end{};
    std::string endText;
    int ended = 0;

    void ViewingConditionStarted(int v, int n) override { log.push_back("vc " + Pair(v, n)); }
    void WavelengthStarted(int w, int n) override { log.push_back("wl " + Pair(w, n)); }
    void RaysTraced(uint32_t done, uint32_t, int percent) override
    {
        ++rayReports;
        rayDone.push_back(done);
        lastPercent = percent;
    }
    void WavelengthFinished(int w, int n, int percent) override
    {
        log.push_back("wl done " + Pair(w, n) + " " + std::to_string(percent));
    }
    void ViewingConditionFinished(int v, int n, int percent) override
    {
        log.push_back("vc done " + Pair(v, n) + " " + std::to_string(percent));
    }
    bool Pump(TPumpPoint point) override
    {
        if (point == stopAt && stopAfter >= 0 && stopAfter-- == 0)
            stopped = true;
        return stopped;
    }
    int pollStopAfter = -1; // polls before a stop; -1 never
    int polls = 0;
    bool Poll() override
    {
        ++polls;
        if (pollStopAfter >= 0 && pollStopAfter-- == 0)
            stopped = true;
        return stopped;
    }
    void RunEnded(TRunEnd e, const std::string &text) override
    {
        ++ended;
        end = e;
        endText = text;
    }

private:
    static std::string Pair(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }
};

class ComputeRun : public ::testing::Test {
protected:
    MT19937 rng;
    MCRT::TTracer tracer{rng};
    Compute::TResultTables tables;
    TScript script;
    std::string text;
    static constexpr long double Untouched = -7.0L;

    void SetUp() override
    {
        rng.Seed(31337);
        tables.EEIso.Fill(Untouched);
        tables.EENoniso.Fill(Untouched);
        tables.RTNoniso.Fill(Untouched);
    }

    // A flat-bottomed cavity with a diaphragm, nvc normal conditions inside the
    // aperture and nwl wavelengths; every surface has the given diffuse reflectance.
    void Prepare(int nvc, int nwl, long double rho, bool noniso = false)
    {
        tracer.PrepareTracing(Cavity(nvc, nwl, noniso), Surfaces(nwl, rho));
    }

    static std::array<MCRT::TSurface, 3> Surfaces(int nwl, long double rho)
    {
        MCRT::TSurface s;
        s.Kd = 1;
        s.Rd.assign(size_t(nwl) + 1, rho);
        return {s, s, s};
    }

    static MCRT::TCavity Cavity(int nvc, int nwl, bool noniso)
    {
        MCRT::TCavity c;
        c.Baffled = true;
        c.Length = 2;
        c.R = 1;
        c.Angle = 90;
        c.TanAngle = 1e38L;
        c.ZAperture = 2;
        c.EffectiveApertureRadius = 0.5L;
        c.VC.assign(size_t(nvc) + 1, {0, 0, 0.2L, 0});
        c.WL.assign(size_t(nwl) + 1, 0);
        for (int w = 1; w <= nwl; ++w)
            c.WL[w] = 0.5L * w;
        if (noniso) {
            c.Nonisothermal = true;
            c.Z = {0, 2};
            c.T = {1000, 1000};
            c.TRef = 1000;
            c.TBg = 1000;
        }
        return c;
    }

    TRunEnd Run(long long n) { return Compute::Run(tracer, n, tables, script, text); }
};

TEST_F(ComputeRun, BlackCavityIsABlackbodyInEveryCell)
{
    Prepare(3, 4, 0.0L);
    ASSERT_EQ(Run(10), TRunEnd::Done);
    EXPECT_EQ(script.ended, 1);
    EXPECT_EQ(script.end, TRunEnd::Done);
    EXPECT_EQ(text, "");
    for (int v = 1; v <= 3; ++v)
        for (int w = 1; w <= 4; ++w) {
            EXPECT_EQ(tables.EEIso(v, w), 1.0L);
            // Isothermal: the non-isothermal tables are not written.
            EXPECT_EQ(tables.EENoniso(v, w), Untouched);
            EXPECT_EQ(tables.RTNoniso(v, w), Untouched);
        }
    EXPECT_EQ(tables.EEIso(4, 1), Untouched);
    EXPECT_EQ(tables.EEIso(1, 5), Untouched);
    const std::vector<std::string> expected = {"vc 1/3",        "wl 1/4", "wl done 1/4 25", "wl 2/4",
                                               "wl done 2/4 50", "wl 3/4", "wl done 3/4 75", "wl 4/4",
                                               "wl done 4/4 100", "vc done 1/3 33"};
    EXPECT_EQ(std::vector<std::string>(script.log.begin(), script.log.begin() + 10), expected);
    EXPECT_EQ(script.log.back(), "vc done 3/3 100");
}

TEST_F(ComputeRun, WhiteCavityEmitsNothingAndUniformTemperatureIsBlack)
{
    Prepare(1, 2, 1.0L);
    ASSERT_EQ(Run(200), TRunEnd::Done);
    EXPECT_EQ(tables.EEIso(1, 1), 0.0L);
    EXPECT_EQ(tables.EEIso(1, 2), 0.0L);

    Prepare(2, 2, 0.6L, true);
    ASSERT_EQ(Run(200), TRunEnd::Done);
    for (int v = 1; v <= 2; ++v)
        for (int w = 1; w <= 2; ++w) {
            EXPECT_NEAR(tables.EENoniso(v, w), 1.0L, 1e-13L);
            EXPECT_NEAR(tables.RTNoniso(v, w), 1000.0L, 1e-9L);
            EXPECT_GT(tables.EEIso(v, w), 0.0L);
            EXPECT_LT(tables.EEIso(v, w), 1.0L);
        }
}

// The bar moves after every step-th ray: 1 ray -> step 1; 999 -> 9; 10 -> 1.
TEST_F(ComputeRun, RayProgressFollowsThePumpStep)
{
    struct Case {
        long long n;
        int reports;
        uint32_t first;
    };
    const Case cases[] = {{1, 1, 1}, {999, 111, 9}, {10, 10, 1}, {2500, 1250, 2}};
    for (const Case &c : cases) {
        Prepare(1, 1, 0.0L);
        script = TScript();
        ASSERT_EQ(Run(c.n), TRunEnd::Done);
        EXPECT_EQ(script.rayReports, c.reports) << c.n;
        EXPECT_EQ(script.rayDone.front(), c.first) << c.n;
        EXPECT_EQ(script.lastPercent, 100) << c.n;
    }
}

TEST_F(ComputeRun, StopBeforeTheFirstViewingConditionWritesNothing)
{
    Prepare(2, 2, 0.0L);
    script.stopAt = TPumpPoint::ViewingConditionStart;
    script.stopAfter = 0;
    EXPECT_EQ(Run(100), TRunEnd::Interrupted);
    EXPECT_EQ(text, "Interrupted by user's intervention");
    EXPECT_EQ(script.endText, text);
    EXPECT_EQ(script.rayReports, 0);
    EXPECT_EQ(tables.EEIso(1, 1), Untouched);
}

// Stopped at the third ray step of the first wavelength: the ray loop ends at
// once, the cell holds the rays traced so far (sums of the same rays, so a black
// cavity still gives exactly 1), and the run ends as terminated after that
// wavelength.
TEST_F(ComputeRun, StopDuringAWavelengthTerminatesAfterIt)
{
    Prepare(2, 3, 0.0L);
    script.stopAt = TPumpPoint::RayStep;
    script.stopAfter = 2;
    EXPECT_EQ(Run(1000), TRunEnd::Terminated);
    EXPECT_EQ(text, "Terminated by user's intervention");
    EXPECT_EQ(script.rayReports, 3);
    EXPECT_EQ(script.rayDone.back(), 3u);
    EXPECT_EQ(tables.EEIso(1, 1), 1.0L);
    EXPECT_EQ(tables.EEIso(1, 2), Untouched);
    EXPECT_EQ(script.log.back(), "wl done 1/3 33");
}

// A stop pressed while the wavelength starts is not acted on there: the first ray
// (a poll, or a ray step) picks it up.
TEST_F(ComputeRun, StopAtWavelengthStartIsSeenAtTheFirstRay)
{
    Prepare(1, 2, 0.0L);
    script.stopAt = TPumpPoint::WavelengthStart;
    script.stopAfter = 1;
    EXPECT_EQ(Run(50), TRunEnd::Terminated);
    EXPECT_EQ(tables.EEIso(1, 1), 1.0L);
    EXPECT_EQ(tables.EEIso(1, 2), 1.0L);
    // 50 rays: a step of 5, ten reports in the first wavelength, none in the second,
    // whose first ray is a poll.
    EXPECT_EQ(script.rayReports, 10);
}

// 5,000 rays go in steps of 5; the rays between two steps are polls. A stop answered
// at the sixth poll (ray 7) ends the wavelength at once, after one progress report.
TEST_F(ComputeRun, StopAnsweredAtAPollBetweenRayStepsEndsTheWavelength)
{
    Prepare(1, 2, 0.0L);
    script.pollStopAfter = 5;
    EXPECT_EQ(Run(5000), TRunEnd::Terminated);
    EXPECT_EQ(script.polls, 6);
    EXPECT_EQ(script.rayReports, 1);
    EXPECT_EQ(script.rayDone.back(), 5u);
    EXPECT_EQ(tables.EEIso(1, 1), 1.0L);
    EXPECT_EQ(tables.EEIso(1, 2), Untouched);
}

TEST_F(ComputeRun, StopAfterAWavelengthOrAViewingCondition)
{
    Prepare(3, 2, 0.0L);
    script.stopAt = TPumpPoint::WavelengthEnd;
    script.stopAfter = 2; // after wavelength 1 of condition 2
    EXPECT_EQ(Run(5), TRunEnd::Terminated);
    EXPECT_EQ(tables.EEIso(2, 1), 1.0L);
    EXPECT_EQ(tables.EEIso(2, 2), Untouched);

    SetUp();
    Prepare(3, 2, 0.0L);
    script = TScript();
    script.stopAt = TPumpPoint::ViewingConditionEnd;
    script.stopAfter = 0;
    EXPECT_EQ(Run(5), TRunEnd::Interrupted);
    EXPECT_EQ(text, "Interrupted by user's intervention");
    EXPECT_EQ(tables.EEIso(1, 2), 1.0L);
    EXPECT_EQ(tables.EEIso(2, 1), Untouched);
    EXPECT_EQ(script.log.back(), "vc done 1/3 33");
}

TEST_F(ComputeRun, FailedLaunchEndsTheRun)
{
    MCRT::TCavity c = Cavity(2, 2, false);
    c.VC[2] = {0.45L, 0, 0.2L, 0}; // the disk reaches beyond the aperture
    tracer.PrepareTracing(c, Surfaces(2, 0.0L));
    EXPECT_EQ(Run(1000), TRunEnd::Failed);
    EXPECT_EQ(text, "OUT OF CAVITY APERTURE");
    EXPECT_EQ(script.end, TRunEnd::Failed);
    EXPECT_EQ(script.endText, text);
    EXPECT_EQ(tables.EEIso(1, 2), 1.0L);
    EXPECT_EQ(tables.EEIso(2, 1), Untouched);
}

TEST_F(ComputeRun, RaysOutOfRangeAreRefused)
{
    Prepare(1, 1, 0.0L);
    for (long long n : {0LL, -5LL, 1000000001LL}) {
        script = TScript();
        EXPECT_EQ(Run(n), TRunEnd::Failed);
        EXPECT_EQ(text, "Number of Rays is out of range [1, 1,000,000,000]");
        EXPECT_TRUE(script.log.empty());
    }
    EXPECT_EQ(tables.EEIso(1, 1), Untouched);
}

} // namespace
