#include "core/PSO_BRDF.h"

#include <gtest/gtest.h>

namespace {

TEST(PSO_BRDFSettings, DefaultsMatchTheStartUpValues)
{
    const PSO_BRDF::TFittingSettings s = PSO_BRDF::DefaultFittingSettings();
    EXPECT_EQ(s.SwarmSize, 30);
    EXPECT_EQ(s.ParamCount, 8);
    EXPECT_EQ(s.MaxIterations, 3000);
    EXPECT_EQ(s.Phi, 4.1L);
    EXPECT_EQ(s.NRestarts, 20);
    EXPECT_EQ(s.Metric, PSO_BRDF::mtL2);
    EXPECT_EQ(s.StagnationLength, 0.25L);
    EXPECT_EQ(s.LimitingSwarmContraction, 0.0001L);
}

TEST(PSO_BRDFSettings, ChiIsTheClercConstrictionFactorOfPhi)
{
    // Closed form for phi = 4.1: 2 / (phi - 2 + sqrt(phi^2 - 4 phi)) = 0.72984378812...
    const PSO_BRDF::TFittingSettings s = PSO_BRDF::DefaultFittingSettings();
    EXPECT_NEAR(static_cast<double>(s.Chi), 0.7298437881283576, 1e-15);
}

TEST(PSO_BRDFSettings, BoundsTable)
{
    struct Row {
        int k;
        long double lower, upper;
    };
    const Row rows[] = {
        {PSO_BRDF::piKd, 0.0L, 1.0L},          {PSO_BRDF::piRd, 0.001L, 1.0L},
        {PSO_BRDF::piKqs, 0.0L, 1.0L},         {PSO_BRDF::piRqs, 0.001L, 1.0L},
        {PSO_BRDF::piSigmaQs, 0.0001L, 0.01L}, {PSO_BRDF::piKg, 0.0L, 1.0L},
        {PSO_BRDF::piRg, 0.001L, 1.0L},        {PSO_BRDF::piSigmaG, 0.01L, 1.0L},
    };
    const PSO_BRDF::TFittingSettings s = PSO_BRDF::DefaultFittingSettings();
    for (const Row &r : rows) {
        EXPECT_EQ(s.LowerBounds[r.k], r.lower) << "parameter " << r.k;
        EXPECT_EQ(s.UpperBounds[r.k], r.upper) << "parameter " << r.k;
    }
}

} // namespace
