// The run driver's cells and their blocks on any number of threads, the order in which its
// observer hears them, its stop and failure rules with a scripted observer, and the
// radiance temperature against the Planck law it inverts.
#include "core/Compute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <utility>
#include <string>
#include <tuple>
#include <thread>
#include <vector>

namespace {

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

// A new table holds 0 in every cell; a copy holds what its original held and goes its own
// way after, in both directions; a table assigned from another holds what that one holds;
// cells outside the table are refused.
TEST(ComputeResultTable, StartsAtZeroAndCopiesCellByCell)
{
    Compute::TResultTable table;
    for (const auto &[v, w] : {std::pair{1, 1}, std::pair{MaxViewingConditions, MaxWavelengths}, std::pair{100, 250}})
        EXPECT_EQ(table(v, w), 0.0L) << v << " " << w;
    table(3, 4) = 0.25L;
    table(MaxViewingConditions, MaxWavelengths) = -1e4000L;
    Compute::TResultTable copy = table;
    EXPECT_EQ(copy(3, 4), 0.25L);
    EXPECT_EQ(copy(MaxViewingConditions, MaxWavelengths), -1e4000L);
    EXPECT_EQ(copy(4, 3), 0.0L);
    copy(3, 4) = 2;
    table(5, 5) = 3;
    EXPECT_EQ(table(3, 4), 0.25L);
    EXPECT_EQ(copy(5, 5), 0.0L);
    Compute::TResultTable assigned;
    assigned.Fill(7);
    assigned = table;
    EXPECT_EQ(assigned(5, 5), 3.0L);
    EXPECT_EQ(assigned(1, 1), 0.0L);
    const Compute::TResultTables tables;
    EXPECT_EQ(tables.RTNoniso(2, 2), 0.0L);
    EXPECT_THROW(table(0, 1), std::exception);
    EXPECT_THROW(table(1, MaxWavelengths + 1), std::exception);
}

TEST(ComputeProgressStep, AboutAThousandthOfTheRays)
{
    const std::pair<uint32_t, uint32_t> cases[] = {{1, 1},     {9, 1},      {10, 1},     {99, 9},
                                                   {100, 1},   {999, 9},    {1000, 1},   {1999, 1},
                                                   {100000, 100}, {1000000000, 1000000}};
    for (auto [n, step] : cases)
        EXPECT_EQ(Compute::ProgressStep(n), step) << n;
}

TEST(ComputeBlocks, CountCoversEveryRayWithTheLastBlockShort)
{
    const std::tuple<uint32_t, uint32_t, uint32_t> cases[] = {
        {1, Compute::BlockRays, 1},         {65536, 65536, 1},           {65537, 65536, 2},
        {2000000, 65536, 31},               {1000000000, 65536, 15259},  {1000000000, 32768, 30518},
        {2 * 32768 + 1000, 32768, 3}};
    for (auto [n, size, blocks] : cases) {
        EXPECT_EQ(Compute::BlockCount(n, size), blocks) << n << " in blocks of " << size;
        EXPECT_GE(uint64_t(blocks) * size, n);
        EXPECT_LT(uint64_t(blocks - 1) * size, n);
    }
    EXPECT_EQ(Compute::RunBlockRays(1000), Compute::MinBlockRays);
    EXPECT_EQ(Compute::RunBlockRays(1u << 20), 1u << 20);
}

// Every block of every cell of a run draws from a stream of its own: the keys of the
// extreme and neighbouring seeds, conditions, wavelengths and blocks all differ, up to the
// last block of a cell of a billion rays in the smallest blocks.
TEST(ComputeBlocks, KeysOfDistinctBlocksDiffer)
{
    const uint32_t lastBlock = Compute::BlockCount(Compute::MaxRays, Compute::MinBlockRays) - 1;
    std::set<uint64_t> keys;
    size_t made = 0;
    for (uint32_t seed : {0u, 1u, 0xFFFFFFFFu})
        for (int v : {1, 2, 200, 201})
            for (int w : {1, 2, 500, 501})
                for (uint32_t b : {0u, 1u, lastBlock - 1, lastBlock}) {
                    keys.insert(Compute::BlockKey(seed, v, w, b));
                    ++made;
                }
    EXPECT_EQ(keys.size(), made);
}

// ---------------------------------------------------------------------------
// The run

// Records every call, in order, on the thread that called Run; answers Poll from a script:
// stop at the k-th poll; once stopped it keeps answering true, as the window's flag does.
class TScript : public Compute::TRunObserver {
public:
    int stopAtPoll = -1; // polls before the stop; -1 never
    bool stopped = false;
    int polls = 0;
    std::vector<std::string> log;
    std::vector<Compute::TCellReport> cells;
    std::vector<uint32_t> rayDone;
    int lastPercent = -1;
    TRunEnd end{};
    std::string endText;
    int ended = 0;
    std::thread::id owner = std::this_thread::get_id();
    bool elsewhere = false; // a call came on another thread

    void ViewingConditionStarted(int v, int n) override { Log("vc " + Pair(v, n)); }
    void WavelengthStarted(int w, int n) override
    {
        Log("wl " + Pair(w, n));
        rayDone.clear();
    }
    void RaysTraced(uint32_t done, uint32_t, int percent) override
    {
        Check();
        rayDone.push_back(done);
        lastPercent = percent;
    }
    void CellFinished(const Compute::TCellReport &cell) override
    {
        Check();
        cells.push_back(cell);
    }
    void WavelengthFinished(int w, int n, int percent) override
    {
        Log("wl done " + Pair(w, n) + " " + std::to_string(percent));
    }
    void ViewingConditionFinished(int v, int n, int percent) override
    {
        Log("vc done " + Pair(v, n) + " " + std::to_string(percent));
    }
    bool Poll() override
    {
        Check();
        if (stopAtPoll >= 0 && polls++ == stopAtPoll)
            stopped = true;
        return stopped;
    }
    void RunEnded(TRunEnd e, const std::string &text) override
    {
        Check();
        ++ended;
        end = e;
        endText = text;
    }

private:
    void Check()
    {
        if (std::this_thread::get_id() != owner)
            elsewhere = true;
    }
    void Log(const std::string &line)
    {
        Check();
        log.push_back(line);
    }
    static std::string Pair(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }
};

class ComputeRun : public ::testing::Test {
protected:
    MT19937 rng;
    MCRT::TTracer tracer{rng};
    Compute::TResultTables tables;
    TScript script;
    std::string text;
    Compute::TRunOptions options{31337, 4};
    static constexpr long double Untouched = -7.0L;

    void SetUp() override
    {
        rng.Seed(1);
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

    TRunEnd Run(long long n) { return Compute::Run(tracer, n, options, tables, script, text); }
};

TEST_F(ComputeRun, BlackCavityIsABlackbodyInEveryCellHeardInOrder)
{
    // Cells of one block, and cells of three whose blocks end in any order.
    for (auto [threads, n] : {std::pair{1, 10u}, std::pair{4, 10u}, std::pair{8, 2 * Compute::MinBlockRays + 5}}) {
        SetUp();
        script = TScript();
        options.Threads = threads;
        options.BlockRays = Compute::MinBlockRays;
        Prepare(3, 4, 0.0L);
        ASSERT_EQ(Run(n), TRunEnd::Done) << n;
        EXPECT_EQ(script.ended, 1);
        EXPECT_EQ(script.end, TRunEnd::Done);
        EXPECT_EQ(text, "");
        EXPECT_FALSE(script.elsewhere) << "the observer is called on the run's own thread only";
        for (int v = 1; v <= 3; ++v)
            for (int w = 1; w <= 4; ++w) {
                EXPECT_EQ(tables.EEIso(v, w), 1.0L);
                // Isothermal: the non-isothermal tables are not written.
                EXPECT_EQ(tables.EENoniso(v, w), Untouched);
                EXPECT_EQ(tables.RTNoniso(v, w), Untouched);
            }
        EXPECT_EQ(tables.EEIso(4, 1), Untouched);
        EXPECT_EQ(tables.EEIso(1, 5), Untouched);
        // Heard as a run of one thread goes, whatever order the workers took.
        const std::vector<std::string> expected = {"vc 1/3",         "wl 1/4", "wl done 1/4 25", "wl 2/4",
                                                   "wl done 2/4 50", "wl 3/4", "wl done 3/4 75", "wl 4/4",
                                                   "wl done 4/4 100", "vc done 1/3 33", "vc 2/3"};
        ASSERT_GE(script.log.size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(script.log.begin(), script.log.begin() + 11), expected) << threads;
        EXPECT_EQ(script.log.back(), "vc done 3/3 100");
        EXPECT_EQ(script.log.size(), 3u * (2 + 2 * 4));
        ASSERT_EQ(script.cells.size(), 12u);
        for (size_t k = 0; k < 12; ++k) {
            EXPECT_EQ(script.cells[k].v, int(k / 4) + 1);
            EXPECT_EQ(script.cells[k].w, int(k % 4) + 1);
            EXPECT_EQ(script.cells[k].rays, n);
            EXPECT_EQ(script.cells[k].bounces, n) << "a black wall ends every ray at its first hit";
        }
    }
}

// Exact for any number of rays, so also for cells of several blocks.
TEST_F(ComputeRun, WhiteCavityEmitsNothingAndUniformTemperatureIsBlack)
{
    options.BlockRays = Compute::MinBlockRays;
    const long long n = Compute::MinBlockRays + 1;
    Prepare(1, 2, 1.0L);
    ASSERT_EQ(Run(n), TRunEnd::Done);
    EXPECT_EQ(tables.EEIso(1, 1), 0.0L);
    EXPECT_EQ(tables.EEIso(1, 2), 0.0L);

    Prepare(2, 2, 0.6L, true);
    ASSERT_EQ(Run(n), TRunEnd::Done);
    for (int v = 1; v <= 2; ++v)
        for (int w = 1; w <= 2; ++w) {
            EXPECT_NEAR(tables.EENoniso(v, w), 1.0L, 1e-13L);
            EXPECT_NEAR(tables.RTNoniso(v, w), 1000.0L, 1e-9L);
            EXPECT_GT(tables.EEIso(v, w), 0.0L);
            EXPECT_LT(tables.EEIso(v, w), 1.0L);
        }
}

// Each block of a cell draws from its own stream keyed by the seed, the cell's indices and
// the block's index, and the cell's sums are the blocks' sums added in block order: the
// tables are the same to the last bit for any number of threads, and equal to the blocks
// traced one after the other straight from the tracer.
TEST_F(ComputeRun, ResultsDoNotDependOnTheThreadCount)
{
    const int nvc = 2, nwl = 2;
    const uint32_t n = Compute::MinBlockRays + 1000; // two blocks, the second one short
    options.BlockRays = Compute::MinBlockRays;
    MCRT::TCavity c = Cavity(nvc, nwl, true);
    c.T = {900, 1100};
    c.TBg = 300;
    c.VC[2] = {0.1L, 0, 0.3L, 0};
    auto surfaces = Surfaces(nwl, 0.2L);
    for (int w = 1; w <= nwl; ++w)
        surfaces[1].Rd[w] = 0.25L * w;
    tracer.PrepareTracing(c, surfaces);

    std::vector<Compute::TResultTables> runs;
    for (int threads : {1, 3, 8}) {
        runs.emplace_back();
        options.Threads = threads;
        ASSERT_EQ(Compute::Run(tracer, n, options, runs.back(), script, text), TRunEnd::Done) << threads;
    }
    MT19937 own;
    MCRT::TTracer alone(tracer, own);
    std::string error;
    for (int v = 1; v <= nvc; ++v)
        for (int w = 1; w <= nwl; ++w) {
            alone.SetCurrentVCIndex(v);
            alone.SetCurrentWavelengthIndex(w);
            long double sw = 0, siso = 0, snon = 0;
            for (uint32_t b = 0, first = 0; first < n; ++b, first += Compute::MinBlockRays) {
                own.SeedKey(Compute::BlockKey(options.Seed, v, w, b));
                long double bw = 0, biso = 0, bnon = 0;
                for (uint32_t i = first; i < std::min(n, first + Compute::MinBlockRays); ++i) {
                    ASSERT_TRUE(alone.TraceRay(error));
                    bw += alone.LaunchWeight;
                    biso += alone.RayAbsorbedIso * alone.LaunchWeight;
                    bnon += alone.RayAbsorbedNoniso * alone.LaunchWeight;
                }
                sw += bw;
                siso += biso;
                snon += bnon;
            }
            const long double eeiso = siso / sw;
            const long double eenon = snon / (Global::PlanckFactor(c.WL[w], c.TRef) * sw);
            for (size_t r = 0; r < runs.size(); ++r) {
                ASSERT_EQ(runs[r].EEIso(v, w), eeiso) << "run " << r << ", cell " << v << " " << w;
                ASSERT_EQ(runs[r].EENoniso(v, w), eenon) << "run " << r << ", cell " << v << " " << w;
                ASSERT_EQ(runs[r].RTNoniso(v, w), Compute::RadianceTemperature(c.WL[w], eenon, c.TRef));
            }
        }
    // Another seed traces other rays.
    options.Seed += 1;
    Compute::TResultTables other;
    ASSERT_EQ(Compute::Run(tracer, n, options, other, script, text), TRunEnd::Done);
    EXPECT_NE(other.EEIso(1, 1), runs[0].EEIso(1, 1));
}

// A flat diffuse bottom of reflectance rho under black walls and a black diaphragm, seen
// by a thin beam on the axis, absorbs 1 - rho or everything: the reflected light escapes
// with probability P = a^2 / (a^2 + L^2). Every cell, its blocks traced side by side, lies
// within 4 standard errors rho sqrt(P (1 - P) / n) of 1 - rho P.
TEST_F(ComputeRun, OneBounceCavityMatchesClosedFormInEveryCell)
{
    // Five blocks to a cell.
    const int nwl = 4, n = 5 * Compute::MinBlockRays;
    options.BlockRays = Compute::MinBlockRays;
    MCRT::TCavity c = Cavity(2, nwl, false);
    c.VC[1] = {0, 0, 1e-6L, 0};
    c.VC[2] = {0, 0, 1e-6L, 0};
    MCRT::TSurface black, bottom;
    black.Kd = bottom.Kd = 1;
    black.Rd.assign(nwl + 1, 0.0L);
    bottom.Rd.assign(nwl + 1, 0.0L);
    for (int w = 1; w <= nwl; ++w)
        bottom.Rd[w] = 0.25L * w;
    tracer.PrepareTracing(c, {bottom, black, black});
    options.Threads = 8;
    ASSERT_EQ(Run(n), TRunEnd::Done);
    const long double a = 0.5L, L = 2, P = a * a / (a * a + L * L);
    for (int v = 1; v <= 2; ++v)
        for (int w = 1; w <= nwl; ++w) {
            const long double rho = bottom.Rd[w];
            const long double se = rho * std::sqrt(P * (1 - P) / n);
            EXPECT_NEAR(tables.EEIso(v, w), 1 - rho * P, 4 * se) << "vc " << v << ", rho " << double(rho);
        }
    EXPECT_NE(tables.EEIso(1, 4), tables.EEIso(2, 4)) << "two conditions trace streams of their own";
}

// The rays of the cell in order are reported as they grow, in steps of about a
// thousandth, and end with the whole count at 100 %.
TEST_F(ComputeRun, RayProgressGrowsToTheWholeCount)
{
    for (long long n : {1LL, 999LL, 250000LL}) {
        Prepare(1, 1, 0.0L);
        script = TScript();
        ASSERT_EQ(Run(n), TRunEnd::Done) << n;
        ASSERT_FALSE(script.rayDone.empty()) << n;
        for (size_t k = 1; k < script.rayDone.size(); ++k)
            EXPECT_GT(script.rayDone[k], script.rayDone[k - 1]) << n;
        for (uint32_t done : script.rayDone)
            EXPECT_TRUE(done % Compute::ProgressStep(uint32_t(n)) == 0 || done == n) << n << " " << done;
        EXPECT_EQ(script.rayDone.back(), uint32_t(n));
        EXPECT_EQ(script.lastPercent, 100) << n;
    }
}

TEST_F(ComputeRun, StopBeforeTheFirstCellWritesNothing)
{
    Prepare(2, 2, 0.0L);
    script.stopAtPoll = 0;
    EXPECT_EQ(Run(100), TRunEnd::Interrupted);
    EXPECT_EQ(text, "Interrupted by user's intervention");
    EXPECT_EQ(script.endText, text);
    EXPECT_TRUE(script.rayDone.empty());
    EXPECT_TRUE(script.log.empty());
    EXPECT_EQ(tables.EEIso(1, 1), Untouched);
}

// Stopped while the workers trace cells of a billion rays: they leave their cells after
// the ray in hand; the first cell in order ends with the rays traced so far (sums of the
// same rays, so a black cavity still gives exactly 1) and the run ends as terminated after
// that wavelength, which is the last one heard of.
TEST_F(ComputeRun, StopDuringACellTerminatesAfterItsWavelength)
{
    for (int threads : {1, 3}) {
        SetUp();
        script = TScript();
        options.Threads = threads;
        Prepare(2, 3, 0.0L);
        script.stopAtPoll = 3;
        EXPECT_EQ(Run(1000000000), TRunEnd::Terminated) << threads;
        EXPECT_EQ(text, "Terminated by user's intervention");
        EXPECT_EQ(tables.EEIso(1, 1), 1.0L);
        EXPECT_EQ(tables.EEIso(1, 2), Untouched) << "a stopped cell after the first is not written";
        EXPECT_EQ(tables.EEIso(2, 1), Untouched);
        ASSERT_EQ(script.cells.size(), 1u);
        EXPECT_GT(script.cells[0].rays, 0u);
        EXPECT_LT(script.cells[0].rays, 1000000000u);
        EXPECT_EQ(script.log, (std::vector<std::string>{"vc 1/2", "wl 1/3", "wl done 1/3 33"})) << threads;
        EXPECT_FALSE(script.elsewhere);
    }
}

// The first cell is a white cavity behind a pinhole (thousands of reflections a ray), the
// others black (one each): while one worker is still on the first cell the other ends the
// rest. Stopped there, the run keeps the first cell with the rays traced so far, as a run
// of one thread would, and leaves the others as they were although they were traced.
TEST_F(ComputeRun, StopKeepsNoCellBeyondTheOneInHand)
{
    const int nwl = 6;
    MCRT::TCavity c = Cavity(1, nwl, false);
    c.EffectiveApertureRadius = 0.05L;
    c.VC[1] = {0, 0, 0.01L, 0};
    auto surfaces = Surfaces(nwl, 0.0L);
    for (auto &s : surfaces)
        s.Rd[1] = 1.0L;
    tracer.PrepareTracing(c, surfaces);
    options.Threads = 2;
    script.stopAtPoll = 40;
    EXPECT_EQ(Run(20000), TRunEnd::Terminated);
    EXPECT_EQ(tables.EEIso(1, 1), 0.0L) << "a white cavity absorbs nothing";
    for (int w = 2; w <= nwl; ++w)
        EXPECT_EQ(tables.EEIso(1, w), Untouched) << "wavelength " << w;
    ASSERT_EQ(script.cells.size(), 1u);
    EXPECT_LT(script.cells[0].rays, 20000u);
    EXPECT_EQ(script.log, (std::vector<std::string>{"vc 1/1", "wl 1/6", "wl done 1/6 17"}));
}

// A failed launch ends the run once the cells before it are done: they stay in the
// table, nothing after it is written.
TEST_F(ComputeRun, FailedLaunchEndsTheRunAfterTheCellsBeforeIt)
{
    for (int threads : {1, 4}) {
        SetUp();
        script = TScript();
        options.Threads = threads;
        MCRT::TCavity c = Cavity(3, 2, false);
        c.VC[2] = {0.45L, 0, 0.2L, 0}; // the disk reaches beyond the aperture
        tracer.PrepareTracing(c, Surfaces(2, 0.0L));
        EXPECT_EQ(Run(100000), TRunEnd::Failed) << threads;
        EXPECT_EQ(text, "OUT OF CAVITY APERTURE");
        EXPECT_EQ(script.end, TRunEnd::Failed);
        EXPECT_EQ(script.endText, text);
        EXPECT_EQ(tables.EEIso(1, 1), 1.0L);
        EXPECT_EQ(tables.EEIso(1, 2), 1.0L);
        EXPECT_EQ(tables.EEIso(2, 1), Untouched);
        EXPECT_EQ(tables.EEIso(3, 2), Untouched) << threads;
        EXPECT_EQ(script.log.back(), "wl 1/2") << "the failed cell was started";
    }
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
