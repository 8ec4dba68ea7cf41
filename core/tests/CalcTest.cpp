/*
 * Checks a surface reflection model and the angle grids it is sampled on: ModelBRDF against closed
 * forms, the polar and azimuth grids alone, then the node table that Fill builds from all three.
 * Grid and node indices run from 1 to the count, while wavelength slots start at 0. Fill at 60
 * degrees with steps 1, 0.5, 5 and 0.5 must reproduce the counts 151 and 218 pinned by the grid
 * tests.
 */
#include "core/Calc.h"

#include "core/MaterialRecord.h"
#include "core/ThreadPool.h"
#include "platform/rtl/Maths.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

using Maths::Pi;

// Only the given slot receives reflectances, so a test that expects a value from them must
// evaluate the model at that same slot.
std::unique_ptr<MaterialRecord> Model(long double kd, long double kqs, long double kg, long double sigmaQs,
                                      long double sigmaG, int slot, long double rd, long double rqs,
                                      long double rg)
{
    auto m = std::make_unique<MaterialRecord>();
    m->Kd = kd;
    m->Kqs = kqs;
    m->Kg = kg;
    m->SigmaQs = sigmaQs;
    m->SigmaG = sigmaG;
    m->Rd[slot] = rd;
    m->Rqs[slot] = rqs;
    m->Rg[slot] = rg;
    return m;
}

// Viewing direction of polar angle theta and azimuth phi (degrees).
Global::TVector Direction(long double theta, long double phi)
{
    const long double t = theta * Pi / 180.0L, p = phi * Pi / 180.0L;
    return {std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)};
}

// Points down along the ray's travel, towards +x, so the mirror direction is Direction(theta, 0):
// at 30 degrees (0.5, 0, -0.866) goes to (0.5, 0, 0.866).
Global::TVector Incident(long double theta)
{
    const long double t = theta * Pi / 180.0L;
    return {std::sin(t), 0.0L, -std::cos(t)};
}

TEST(CalcModelBRDF, DiffuseOnlyIsKdRdOverPi)
{
    // Kqs and Kg are 0, so the 0.5 reflectances of the lobes must not show. Doubles near 0.089 lie
    // about 1.4e-17 apart, so the 1e-18 tolerance asks for the same double at both geometries.
    auto m = Model(0.4L, 0, 0, 0.001L, 0.1L, 3, 0.7L, 0.5L, 0.5L);
    const long double expected = 0.4L * 0.7L / Pi;
    EXPECT_NEAR(static_cast<double>(Calc::ModelBRDF(*m, 3, Incident(30), Direction(10, 75))),
                static_cast<double>(expected), 1e-18);
    EXPECT_NEAR(static_cast<double>(Calc::ModelBRDF(*m, 3, Incident(70), Direction(85, 200))),
                static_cast<double>(expected), 1e-18);
}

TEST(CalcModelBRDF, LobeAtTheSpecularPeakTakesReflectanceThenWidth)
{
    // At the specular direction the half vector is the normal, so the lobe reduces to
    // F / (4 pi sigma^2 cos^2 theta_i) with F = R + (1 - R)(1 - cos theta_i)^5.
    struct Case {
        long double theta, R, sigma;
    };
    const Case cases[] = {{30, 0.2L, 0.05L}, {60, 0.9L, 0.3L}, {0, 0.5L, 0.01L}};
    for (const Case &c : cases) {
        const long double cosI = std::cos(c.theta * Pi / 180.0L);
        // At 60 degrees cosI is 0.5, so F = 0.9 + 0.1 / 32 = 0.903125 and the expected value is F
        // / (4 pi · 0.09 · 0.25), about 3.194. At 0 degrees F is R itself.
        const long double F = c.R + (1 - c.R) * std::pow(1 - cosI, 5);
        const long double expected = F / (4 * Pi * c.sigma * c.sigma * cosI * cosI);
        auto glossy = Model(0, 0, 1, 0.001L, c.sigma, 0, 0, 0, c.R);
        const long double g = Calc::ModelBRDF(*glossy, 0, Incident(c.theta), Direction(c.theta, 0));
        EXPECT_NEAR(static_cast<double>(g / expected), 1.0, 1e-12) << "glossy at " << static_cast<double>(c.theta);
        // The same lobe through the other weight. The idle width differs from c.sigma in every
        // case, so mixing up the two sigmas would miss the expected value.
        auto specular = Model(0, 1, 0, c.sigma, 0.5L, 0, 0, c.R, 0);
        const long double s = Calc::ModelBRDF(*specular, 0, Incident(c.theta), Direction(c.theta, 0));
        EXPECT_NEAR(static_cast<double>(s / expected), 1.0, 1e-12) << "quasi-specular at " << static_cast<double>(c.theta);
    }
}

TEST(CalcModelBRDF, WavelengthIndexOutsideTheSlotsIsARangeError)
{
    auto m = Model(1, 0, 0, 0.001L, 0.1L, 0, 0.5L, 0, 0);
    EXPECT_THROW(Calc::ModelBRDF(*m, -1, Incident(0), Direction(0, 0)), SysUtils::ERangeError);
    EXPECT_THROW(Calc::ModelBRDF(*m, 502, Incident(0), Direction(0, 0)), SysUtils::ERangeError);
    EXPECT_NO_THROW(Calc::ModelBRDF(*m, 501, Incident(0), Direction(0, 0)));
}

TEST(CalcPolarGrid, SixtyDegreesWithSteps1AndHalf)
{
    const Calc::TAngleGrid g = Calc::PolarGrid(60, 1, 0.5f);
    ASSERT_EQ(g.Count, 151);
    EXPECT_EQ(g.Angle[1], 0.0f);
    EXPECT_EQ(g.Angle[2], 1.0f);
    EXPECT_EQ(g.Angle[3], 2.0f);
    // Each step scales with the distance to 60 of the node before the current one: 60/60 from 1,
    // then 59/60 from 2.
    EXPECT_NEAR(g.Angle[4], 2.0 + 59.0 / 60.0, 1e-6);
    EXPECT_EQ(g.Angle[g.Count], 90.0f);
    for (int i = 2; i <= g.Count; ++i)
        EXPECT_LT(g.Angle[i - 1], g.Angle[i]) << "at " << i;
    for (int i = 1; i <= g.Count; ++i)
        EXPECT_NE(g.Angle[i], 60.0f);
    EXPECT_LE(g.MinStep, 0.5f);
    EXPECT_GT(g.MinStep, 0.49f);
}

TEST(CalcPolarGrid, NormalIncidenceHasOneLowerNode)
{
    // Lower branch: 0 alone. Upper: from 90 down with steps of 1 · (previous - 0) / 90.
    const Calc::TAngleGrid g = Calc::PolarGrid(0, 1, 0.5f);
    ASSERT_GE(g.Count, 3);
    EXPECT_EQ(g.Angle[1], 0.0f);
    EXPECT_EQ(g.Angle[g.Count], 90.0f);
    EXPECT_EQ(g.Angle[g.Count - 1], 89.0f);
    EXPECT_EQ(g.Angle[g.Count - 2], 88.0f);
    // The same lag on the way down: the step from 88 is 89/90, set by the node at 89, giving
    // 87.011.
    EXPECT_NEAR(g.Angle[g.Count - 3], 88.0 - 89.0 / 90.0, 1e-5);
    for (int i = 2; i <= g.Count; ++i)
        EXPECT_LT(g.Angle[i - 1], g.Angle[i]);
}

TEST(CalcAzimuthGrid, StepsFiveAndHalf)
{
    const Calc::TAngleGrid g = Calc::AzimuthGrid(5, 0.5f);
    ASSERT_EQ(g.Count, 218);
    const int n = g.Count / 2;
    // The upper half of the lower side runs 87.5 .. 177.5 in steps of 5.
    EXPECT_EQ(g.Angle[n], 177.5f);
    EXPECT_EQ(g.Angle[n - 18], 87.5f);
    // Below 87.5 the step becomes 5 · 92.5 / 180 = 2.569, set by the node one above, so this node
    // is 84.931.
    EXPECT_NEAR(g.Angle[n - 19], 87.5 - 5.0 * 92.5 / 180.0, 1e-5);
    // Node 109 at 177.5 pairs with node 110 at 182.5, so 180 itself falls between two nodes.
    for (int i = 1; i <= n; ++i)
        EXPECT_EQ(g.Angle[g.Count + 1 - i], 360.0f - g.Angle[i]) << "mirror of " << i;
    for (int i = 2; i <= g.Count; ++i)
        EXPECT_LT(g.Angle[i - 1], g.Angle[i]);
    EXPECT_LE(g.MinStep, 0.5f);
}

TEST(CalcGrids, TooSmallStepsOverflowTheCapacity)
{
    // Two equal steps leave the grid nearly uniform: about 90 / 0.05 = 1800 polar and 360 / 0.3 =
    // 1200 azimuth nodes.
    EXPECT_THROW(Calc::PolarGrid(45, 0.05f, 0.05f), SysUtils::ERangeError);
    EXPECT_THROW(Calc::AzimuthGrid(0.3f, 0.3f), SysUtils::ERangeError);
    // Zero steps never advance, so the build has to end in the same error rather than loop.
    EXPECT_THROW(Calc::PolarGrid(45, 0, 0), SysUtils::ERangeError);
    // 180 / 0.5 = 360 azimuths on each side still fit.
    EXPECT_EQ(Calc::AzimuthGrid(0.5f, 0.5f).Count, 720);
}

TEST(CalcFillBRDFGrid, DiffuseModelGivesAConstantGrid)
{
    auto m = Model(1, 0, 0, 0.001L, 0.1L, 0, 0.6L, 0, 0);
    Calc::TBRDFGrid grid;
    grid.Fill(*m, 0, 60, 1, 0.5f, 5, 0.5f);
    ASSERT_EQ(grid.Np(), 151);
    ASSERT_EQ(grid.Na(), 218);
    // The comparison below is exact, so the expected value goes through the same rounding to float
    // as the nodes.
    const float expected = static_cast<float>(0.6L / Pi);
    for (int i = 1; i <= grid.Np(); ++i)
        for (int j = 1; j <= grid.Na(); ++j) {
            ASSERT_EQ(grid.Node(i, j).BRDF, expected);
            ASSERT_EQ(grid.Node(i, j).Theta, grid.Polar.Angle[i]);
            ASSERT_EQ(grid.Node(i, j).Phi, grid.Azimuth.Angle[j]);
        }
    EXPECT_THROW(grid.Node(0, 1), SysUtils::ERangeError);
    EXPECT_THROW(grid.Node(1, 219), SysUtils::ERangeError);
}

TEST(CalcFillBRDFGrid, AllWeightsZeroGivesZeros)
{
    auto m = Model(0, 0, 0, 0.001L, 0.1L, 0, 0.6L, 0.5L, 0.5L);
    Calc::TBRDFGrid grid;
    grid.Fill(*m, 0, 30, 2, 1, 10, 2);
    for (int i = 1; i <= grid.Np(); ++i)
        for (int j = 1; j <= grid.Na(); ++j)
            ASSERT_EQ(grid.Node(i, j).BRDF, 0.0f);
}

TEST(CalcFillBRDFGrid, NarrowLobePeaksAtTheSpecularNodesAndIsMirrorSymmetric)
{
    auto m = Model(0.2L, 0, 0.8L, 0.001L, 0.03L, 4, 0.5L, 0, 0.4L);
    Calc::TBRDFGrid grid;
    grid.Fill(*m, 4, 40, 2, 0.25f, 10, 1);
    int bestI = 1, bestJ = 1;
    for (int i = 1; i <= grid.Np(); ++i)
        for (int j = 1; j <= grid.Na(); ++j)
            if (grid.Node(i, j).BRDF > grid.Node(bestI, bestJ).BRDF) {
                bestI = i;
                bestJ = j;
            }
    const Calc::TGridNode &peak = grid.Node(bestI, bestJ);
    EXPECT_NEAR(peak.Theta, 40.0, 0.5);
    // Azimuth wraps at 360, so the nodes next to the specular direction lie at both ends of the
    // grid, and either may hold the maximum.
    EXPECT_TRUE(peak.Phi < 1.0f || peak.Phi > 359.0f) << peak.Phi;
    // The plane of incidence is a mirror plane of the model: each node equals the model at
    // the mirrored azimuth -phi.
    for (int i = 1; i <= grid.Np(); i += 7)
        for (int j = 1; j <= grid.Na(); ++j) {
            const Calc::TGridNode &n = grid.Node(i, j);
            const float mirrored = static_cast<float>(Calc::ModelBRDF(*m, 4, Incident(40), Direction(n.Theta, -n.Phi)));
            // The tolerance is relative for values above 1, as in the lobe, and 1e-6 absolute for
            // smaller ones.
            ASSERT_NEAR(n.BRDF, mirrored, 1e-6f * std::max(mirrored, 1.0f)) << i << "," << j;
        }
    // The diffuse floor is reached far from the lobe.
    EXPECT_NEAR(grid.Node(1, grid.Na() / 2).BRDF, static_cast<float>(0.2L * 0.5L / Pi), 1e-6f);
}

// The polar rows filled side by side on a pool give the nodes of a fill on one thread,
// bit for bit.
TEST(CalcFillBRDFGrid, PoolFillsTheSameNodes)
{
    // All three terms carry weight, so each of them takes part in the comparison of the two fills.
    auto m = Model(0.3L, 0.3L, 0.4L, 0.004L, 0.2L, 2, 0.5L, 0.9L, 0.4L);
    Calc::TBRDFGrid alone, pooled;
    alone.Fill(*m, 2, 55, 1, 0.1f, 2, 0.1f);
    ThreadPool::TPool pool(5);
    pooled.Fill(*m, 2, 55, 1, 0.1f, 2, 0.1f, &pool);
    ASSERT_EQ(pooled.Np(), alone.Np());
    ASSERT_EQ(pooled.Na(), alone.Na());
    for (int i = 1; i <= alone.Np(); ++i)
        for (int j = 1; j <= alone.Na(); ++j) {
            ASSERT_EQ(pooled.Node(i, j).BRDF, alone.Node(i, j).BRDF) << i << "," << j;
            ASSERT_EQ(pooled.Node(i, j).Theta, alone.Node(i, j).Theta);
            ASSERT_EQ(pooled.Node(i, j).Phi, alone.Node(i, j).Phi);
        }
}

TEST(CalcFillBRDFGrid, AFailedFillKeepsThePreviousGrid)
{
    auto m = Model(1, 0, 0, 0.001L, 0.1L, 0, 0.6L, 0, 0);
    Calc::TBRDFGrid grid;
    grid.Fill(*m, 0, 60, 1, 0.5f, 5, 0.5f);
    // Steps of 0.01 need about 9000 polar nodes and overflow; the next call has grids that fit and
    // fails on the wavelength index alone.
    EXPECT_THROW(grid.Fill(*m, 0, 60, 0.01f, 0.01f, 5, 0.5f), SysUtils::ERangeError);
    EXPECT_THROW(grid.Fill(*m, 502, 60, 1, 0.5f, 5, 0.5f), SysUtils::ERangeError);
    EXPECT_EQ(grid.Np(), 151);
    EXPECT_EQ(grid.Na(), 218);
    EXPECT_EQ(grid.Node(151, 218).BRDF, static_cast<float>(0.6L / Pi));
}

} // namespace
