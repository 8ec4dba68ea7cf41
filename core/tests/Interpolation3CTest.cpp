#include "core/Interpolation3C.h"

#include <gtest/gtest.h>

namespace {

MaterialRecord Material(std::initializer_list<std::array<long double, 4>> rows)
{
    MaterialRecord m;
    int i = 0;
    for (const auto &r : rows) {
        ++i;
        m.Wavelength[i] = r[0];
        m.Rd[i] = r[1];
        m.Rqs[i] = r[2];
        m.Rg[i] = r[3];
    }
    m.Count = i;
    return m;
}

DatasetRecord Dataset(std::initializer_list<long double> wl, bool baffled)
{
    DatasetRecord d;
    d.Baffled = baffled;
    for (long double w : wl)
        d.WL[++d.NWL] = w;
    return d;
}

struct Tables {
    SurfaceReflectanceTable rd{}, rqs{}, rg{};
    void Fill(long double v)
    {
        for (int s = 1; s <= 3; ++s) {
            rd[s].Fill(v);
            rqs[s].Fill(v);
            rg[s].Fill(v);
        }
    }
};

} // namespace

TEST(Interpolation3C, LinearBetweenNodesConstantBeyondTheEnds)
{
    // Nodes at 1, 2 and 4 µm; the expected values are the straight lines
    // through the neighbouring nodes, worked out by hand.
    SurfaceMaterialArray mats;
    mats[1] = Material({{1, 0.1L, 0.2L, 0.0L}, {2, 0.3L, 0.2L, 0.4L}, {4, 0.7L, 0.0L, 0.4L}});
    mats[2] = Material({{0.5L, 0.9L, 0.05L, 0.05L}});
    const DatasetRecord d = Dataset({0.5L, 1, 1.5L, 2, 3, 4, 10}, false);
    struct Row {
        long double rd, rqs, rg;
    };
    const Row expected[] = {
        {0.1L, 0.2L, 0.0L}, // below the first node
        {0.1L, 0.2L, 0.0L}, // at the first node
        {0.2L, 0.2L, 0.2L}, // half way from 1 to 2
        {0.3L, 0.2L, 0.4L}, // at an inner node
        {0.5L, 0.1L, 0.4L}, // half way from 2 to 4
        {0.7L, 0.0L, 0.4L}, // at the last node
        {0.7L, 0.0L, 0.4L}, // above the last node
    };
    Tables t;
    Interpolation3C::InterpolatePartialReflectances(d, mats, t.rd, t.rqs, t.rg);
    for (int j = 1; j <= d.NWL; ++j) {
        const Row &e = expected[j - 1];
        EXPECT_NEAR(static_cast<double>(t.rd[1][j]), static_cast<double>(e.rd), 1e-15) << j;
        EXPECT_NEAR(static_cast<double>(t.rqs[1][j]), static_cast<double>(e.rqs), 1e-15) << j;
        EXPECT_NEAR(static_cast<double>(t.rg[1][j]), static_cast<double>(e.rg), 1e-15) << j;
        // A single spectral point gives its values everywhere.
        EXPECT_EQ(t.rd[2][j], 0.9L);
        EXPECT_EQ(t.rqs[2][j], 0.05L);
        EXPECT_EQ(t.rg[2][j], 0.05L);
    }
}

TEST(Interpolation3C, DiaphragmOnlyForABaffledCavity)
{
    SurfaceMaterialArray mats;
    for (int s = 1; s <= 3; ++s)
        mats[s] = Material({{1, 0.1L * s, 0.2L, 0.3L}, {3, 0.3L * s, 0.2L, 0.1L}});

    Tables t;
    t.Fill(-7);
    Interpolation3C::InterpolatePartialReflectances(Dataset({2}, false), mats, t.rd, t.rqs, t.rg);
    EXPECT_EQ(t.rd[3][1], 0.0L);
    EXPECT_EQ(t.rqs[3][1], 0.0L);
    EXPECT_EQ(t.rg[3][1], 0.0L);
    EXPECT_NEAR(static_cast<double>(t.rd[2][1]), 0.4, 1e-15);
    // Index 0 and entries above NWL are not touched.
    EXPECT_EQ(t.rd[1][0], -7.0L);
    EXPECT_EQ(t.rg[3][2], -7.0L);

    Interpolation3C::InterpolatePartialReflectances(Dataset({2}, true), mats, t.rd, t.rqs, t.rg);
    EXPECT_NEAR(static_cast<double>(t.rd[3][1]), 0.6, 1e-15);
    EXPECT_NEAR(static_cast<double>(t.rg[3][1]), 0.2, 1e-15);
}

TEST(Interpolation3C, EmptySpectrumFallsBackToTheMonochromaticSlot)
{
    MaterialRecord mono;
    mono.Rd[0] = 0.6L;
    mono.Rqs[0] = 0.3L;
    mono.Rg[0] = 0.1L;
    SurfaceMaterialArray mats;
    mats[1] = mono;
    mats[2] = mono;
    Tables t;
    Interpolation3C::InterpolatePartialReflectances(Dataset({0.9L, 5}, false), mats, t.rd, t.rqs, t.rg);
    for (int j = 1; j <= 2; ++j) {
        EXPECT_EQ(t.rd[1][j], 0.6L);
        EXPECT_EQ(t.rqs[1][j], 0.3L);
        EXPECT_EQ(t.rg[2][j], 0.1L);
    }
}
