// The tracer against closed forms: sampler moments, exact identities of black and
// white cavities, the escape probability of a diffuse bottom, and geometry checks
// of every hit and of the launches.
#include "core/MCRT.h"

#include "core/DHR_WGMD.h"
#include "platform/rtl/Maths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using MCRT::TCavity;
using MCRT::TSurface;
using MCRT::TTracer;
using Global::TVector;

using Maths::Pi;

// Mean and standard error of a sample, accumulated one value at a time.
struct TMoments {
    long double sum = 0, sum2 = 0;
    long n = 0;
    void Add(long double v)
    {
        sum += v;
        sum2 += v * v;
        ++n;
    }
    long double Mean() const { return sum / n; }
    long double StdErr() const
    {
        const long double m = Mean();
        return std::sqrt(std::max(0.0L, sum2 / n - m * m) / n);
    }
};

// Pearson's χ² test of a sampler: Cell maps a sample to one of `cells` cells of equal
// probability under the density the sampler must follow. Returns the statistic and
// the level it must stay below, the 99.9 % quantile of χ² with cells − 1 degrees of
// freedom (Wilson–Hilferty), so a correct sampler fails one seed in a thousand.
struct TChiSquare {
    long double statistic, limit;
};
template <typename CellOf>
TChiSquare ChiSquare(int cells, int samples, CellOf cellOf)
{
    std::vector<long> counts(std::size_t(cells), 0);
    for (int k = 0; k < samples; ++k) {
        const int c = cellOf();
        if (c < 0 || c >= cells)
            return {std::numeric_limits<long double>::infinity(), 0};
        ++counts[std::size_t(c)];
    }
    const long double expected = (long double)samples / cells;
    long double chi2 = 0;
    for (const long n : counts)
        chi2 += (n - expected) * (n - expected) / expected;
    const long double dof = cells - 1, z = 3.090232306L;
    const long double a = 2 / (9 * dof);
    return {chi2, dof * std::pow(1 - a + z * std::sqrt(a), 3.0L)};
}

// Cell of a direction (x, y, z) on a grid of `rings` bands of q and `sectors` equal
// azimuth sectors, for q uniform on [0, 1).
int GridCell(long double q, long double x, long double y, int rings, int sectors)
{
    long double phi = std::atan2(y, x);
    if (phi < 0)
        phi += 2 * Pi;
    const int ring = std::min(rings - 1, int(q * rings));
    const int sector = std::min(sectors - 1, int(phi / (2 * Pi) * sectors));
    return ring * sectors + sector;
}

// A dataset with its geometry section packed as the main window packs it.
DatasetRecord MakeDataset(long double length, long double R, long double angle, bool baffled, long double RA,
                          int viewIndex, std::initializer_list<std::array<long double, 4>> vcs,
                          std::initializer_list<long double> wls = {1.0L})
{
    DatasetRecord ds;
    ds.Baffled = baffled;
    ds.Length = length;
    ds.R = R;
    ds.Angle = angle;
    ds.RA = RA;
    long double h = 0;
    if (std::fabs(angle - 90.0L) < 0.0001L) {
        ds.TanAngle = 1e38L;
    } else {
        ds.TanAngle = std::tan(angle * Pi / 180.0L);
        h = R / ds.TanAngle;
    }
    ds.ZNode[1] = length - h;
    ds.ZNode[2] = -h;
    ds.ZNode[3] = h;
    ds.ZNode[4] = length - h;
    ds.Threshold = 1e-12L;
    ds.ViewIndex = uint8_t(viewIndex);
    ds.NVC = int(vcs.size());
    int j = 1;
    for (const auto &p : vcs) {
        ds.VCParam1[j] = p[0];
        ds.VCParam2[j] = p[1];
        ds.VCParam3[j] = p[2];
        ds.VCParam4[j] = p[3];
        ++j;
    }
    ds.NWL = int(wls.size());
    int w = 1;
    for (long double l : wls)
        ds.WL[w++] = l;
    return ds;
}

TSurface Surface(long double Kd, long double Kqs, long double Kg, long double Rd, long double Rqs = 0,
                 long double Rg = 0, long double sigmaQs = 0.001L, long double sigmaG = 0.3L, int nwl = 1)
{
    TSurface s;
    s.Kd = Kd;
    s.Kqs = Kqs;
    s.Kg = Kg;
    s.SigmaQs = sigmaQs;
    s.SigmaG = sigmaG;
    s.Rd.assign(size_t(nwl) + 1, Rd);
    s.Rqs.assign(size_t(nwl) + 1, Rqs);
    s.Rg.assign(size_t(nwl) + 1, Rg);
    return s;
}

TSurface Black() { return Surface(1, 0, 0, 0); }
TSurface DiffuseWhite() { return Surface(1, 0, 0, 1); }

// ---------------------------------------------------------------------------
// Samplers

TEST(MCRTSamplers, DiffuseDirectionIsCosineDistributed)
{
    MT19937 rng;
    rng.Seed(12345);
    TMoments cosines;
    for (int k = 0; k < 100000; ++k) {
        TVector d;
        long double w;
        MCRT::SampleDiffuseDirection(rng, TVector{0.6L, 0, -0.8L}, d, w, 0.37L);
        ASSERT_EQ(w, 0.37L);
        ASSERT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, 1.0L, 1e-15L);
        ASSERT_GT(d.z, 0.0L);
        cosines.Add(d.z);
    }
    // E[cos] = 2/3 for a density proportional to cos over the hemisphere.
    EXPECT_NEAR(cosines.Mean(), 2.0L / 3.0L, 4 * cosines.StdErr());
}

// A density proportional to cos θ makes cos² θ uniform on [0, 1] and the azimuth
// uniform, whatever direction the ray arrived from.
TEST(MCRTSamplers, DiffuseDirectionsPassChiSquare)
{
    const TVector arrivals[] = {{0, 0, -1}, {0.6L, 0, -0.8L}};
    MT19937 rng;
    rng.Seed(2024);
    for (const TVector &arriving : arrivals) {
        const TChiSquare t = ChiSquare(10 * 12, 120000, [&] {
            TVector d;
            long double w;
            MCRT::SampleDiffuseDirection(rng, arriving, d, w, 1.0L);
            return GridCell(d.z * d.z, d.x, d.y, 10, 12);
        });
        EXPECT_LT(t.statistic, t.limit) << "arriving (" << double(arriving.x) << ", " << double(arriving.z) << ")";
    }
}

// The lobe tilts the facet normal m by θm with tan θm = σ·sqrt(−ln U): so exp(−tan² θm / σ²)
// is uniform on [0, 1], and so is the azimuth of m. The facet normal is recovered from the
// mirror reflection as the half vector of the arriving and the reflected direction.
TEST(MCRTSamplers, FacetNormalsPassChiSquare)
{
    struct Case {
        long double angle, sigma;
    };
    const Case cases[] = {{0, 0.1L}, {0, 0.5L}, {50, 0.3L}, {70, 1.0L}};
    MT19937 rng;
    rng.Seed(31337);
    for (const Case &cs : cases) {
        const long double ti = cs.angle * Pi / 180;
        const TVector i{std::sin(ti), 0, -std::cos(ti)};
        const TChiSquare t = ChiSquare(10 * 12, 120000, [&] {
            TVector d;
            long double w;
            MCRT::SampleFacetReflection(rng, i, d, w, cs.sigma, 0.5L);
            TVector m{d.x - i.x, d.y - i.y, d.z - i.z};
            if (m.z < 0) // a facet turned away from the ray mirrors it through −m
                m = TVector{-m.x, -m.y, -m.z};
            Global::NormaliseInPlace(m);
            const long double tan2 = (m.x * m.x + m.y * m.y) / (m.z * m.z);
            return GridCell(std::exp(-tan2 / (cs.sigma * cs.sigma)), m.x, m.y, 10, 12);
        });
        EXPECT_LT(t.statistic, t.limit) << "angle " << double(cs.angle) << ", sigma " << double(cs.sigma);
    }
}

TEST(MCRTSamplers, PointInDiskIsUniform)
{
    MT19937 rng;
    rng.Seed(777);
    const long double radius = 2.5L;
    TMoments r2, xs;
    for (int k = 0; k < 100000; ++k) {
        long double x, y;
        MCRT::RandomPointInDisk(rng, x, y, radius);
        ASSERT_LT(x * x + y * y, radius * radius);
        r2.Add(x * x + y * y);
        xs.Add(x);
    }
    EXPECT_NEAR(r2.Mean(), radius * radius / 2, 4 * r2.StdErr());
    EXPECT_NEAR(xs.Mean(), 0.0L, 4 * xs.StdErr());
}

// The frame maps the local arriving direction (sqrt(1 - c^2), 0, c) back onto the
// arriving direction, and the local normal onto the normal, for every normal the
// cavity has, including arrival exactly along -n.
TEST(MCRTSamplers, LocalFrameReproducesArrivingDirectionAndNormal)
{
    const long double s = std::sin(60 * Pi / 180), c = -std::sqrt(1 - s * s);
    const TVector normals[] = {{0, 0, -1}, {0, c, s}, {-0.6L, -0.8L, 0}, {0, 0, 1}};
    const TVector arrivals[] = {{0.3L, -0.2L, 0.9327379053088815L}, {0, 0, 1}, {0, 0, -1}, {0.6L, 0.8L, 0}};
    for (const TVector &n : normals) {
        for (TVector u : arrivals) {
            Global::NormaliseInPlace(u);
            const long double cu = u.x * n.x + u.y * n.y + u.z * n.z;
            if (cu >= 0)
                continue; // a ray arrives against the normal
            TVector g;
            MCRT::LocalToGlobalDirection(g.x, g.y, g.z, u.x, u.y, u.z, n.x, n.y, n.z, std::sqrt(std::fabs(1 - cu * cu)),
                                         0, cu);
            EXPECT_NEAR(g.x, u.x, 1e-9L);
            EXPECT_NEAR(g.y, u.y, 1e-9L);
            EXPECT_NEAR(g.z, u.z, 1e-9L);
            MCRT::LocalToGlobalDirection(g.x, g.y, g.z, u.x, u.y, u.z, n.x, n.y, n.z, 0, 0, 1);
            EXPECT_NEAR(g.x, n.x, 1e-15L);
            EXPECT_NEAR(g.y, n.y, 1e-15L);
            EXPECT_NEAR(g.z, n.z, 1e-15L);
            // The tangents are orthogonal to n.
            MCRT::LocalToGlobalDirection(g.x, g.y, g.z, u.x, u.y, u.z, n.x, n.y, n.z, 0, 1, 0);
            EXPECT_NEAR(g.x * n.x + g.y * n.y + g.z * n.z, 0.0L, 1e-15L);
            EXPECT_NEAR(g.x * g.x + g.y * g.y + g.z * g.z, 1.0L, 1e-15L);
        }
    }
}

// The mean weight of the facet sampler is the lobe's directional-hemispherical
// reflectance, which the cubature computes independently from the lobe's BRDF.
TEST(MCRTSamplers, FacetSamplerMeanWeightIsLobeDHR)
{
    struct Case {
        long double angle, R, sigma;
    };
    const Case cases[] = {{0, 0.04L, 0.1L}, {30, 0.5L, 0.2L}, {60, 1.0L, 0.3L}, {45, 0.2L, 0.6L}, {75, 0.9L, 0.1L}};
    MT19937 rng;
    rng.Seed(4242);
    for (const Case &cs : cases) {
        const long double ti = cs.angle * Pi / 180;
        const TVector i{std::sin(ti), 0, -std::cos(ti)};
        TMoments weights;
        for (int k = 0; k < 50000; ++k) {
            TVector d;
            long double w;
            MCRT::SampleFacetReflection(rng, i, d, w, cs.sigma, cs.R);
            ASSERT_GE(w, 0.0L);
            weights.Add(w);
        }
        int code = 0;
        long double achieved = 0;
        long long evals = 0;
        const long double dhr = DHR_WGMD::LobeDHR(cs.angle, cs.R, cs.sigma, 1e-6L, code, achieved, evals);
        ASSERT_EQ(code, 0);
        EXPECT_NEAR(weights.Mean(), dhr, 4 * weights.StdErr() + 1e-6L)
            << "angle " << double(cs.angle) << " R " << double(cs.R) << " sigma " << double(cs.sigma);
    }
}

// A lobe reflection that points below the surface has weight 0; a narrow lobe at
// normal incidence reflects back along the normal with weight about R.
TEST(MCRTSamplers, FacetSamplerEdgeCases)
{
    MT19937 rng;
    rng.Seed(99);
    bool sawBelow = false;
    const TVector grazing{std::sin(89.5L * Pi / 180), 0, -std::cos(89.5L * Pi / 180)};
    for (int k = 0; k < 2000; ++k) {
        TVector d;
        long double w;
        MCRT::SampleFacetReflection(rng, grazing, d, w, 1.0L, 0.5L);
        if (d.z < 0) {
            sawBelow = true;
            EXPECT_EQ(w, 0.0L);
        }
    }
    EXPECT_TRUE(sawBelow);
    TVector d;
    long double w;
    MCRT::SampleFacetReflection(rng, TVector{0, 0, -1}, d, w, 1e-4L, 0.3L);
    EXPECT_NEAR(d.z, 1.0L, 1e-6L);
    EXPECT_NEAR(w, 0.3L, 1e-6L);
}

// ---------------------------------------------------------------------------
// Launches and intersections

class MCRTGeometry : public ::testing::Test {
protected:
    MT19937 rng;
    TTracer tracer{rng};
    void SetUp() override { rng.Seed(2024); }
    void Prepare(const DatasetRecord &ds, const std::array<TSurface, 3> &surfaces = {Black(), Black(), Black()})
    {
        tracer.PrepareTracing(MCRT::CavityFromDataset(ds), surfaces);
    }
    // Checks that the ray's position lies on the surface it says it hit.
    void ExpectOnSurface(const TCavity &c)
    {
        const TVector &p = tracer.RayPos;
        const long double r = std::sqrt(p.x * p.x + p.y * p.y);
        switch (tracer.RaySurface) {
        case MCRT::SurfaceBottom:
            EXPECT_LT(r, c.R * (1 + 1e-12L));
            if (c.TanAngle < 1e30L)
                EXPECT_NEAR(p.y, p.z * c.TanAngle, 1e-12L);
            else
                EXPECT_NEAR(p.z, 0.0L, 1e-12L);
            break;
        case MCRT::SurfaceCylinder:
            // Hits within 1e-6 of the wall are left where the quadratic put them.
            EXPECT_NEAR(r, c.R, 1e-6L * c.R);
            EXPECT_LT(p.z, c.ZAperture);
            if (c.TanAngle < 1e30L)
                EXPECT_GT(p.z * c.TanAngle, p.y - 1e-12L);
            else
                EXPECT_GT(p.z, -1e-12L);
            break;
        case MCRT::SurfaceDiaphragm:
            EXPECT_TRUE(c.Baffled);
            EXPECT_EQ(p.z, c.ZAperture);
            EXPECT_GT(r, c.EffectiveApertureRadius);
            EXPECT_LT(r, c.R);
            break;
        default:
            ADD_FAILURE() << "no surface";
        }
    }
};

// Rays scattered diffusely about the cavity: every hit lies on its surface, and a
// ray that leaves does so through the aperture (moving up).
TEST_F(MCRTGeometry, EveryHitLiesOnItsSurface)
{
    struct Case {
        long double length, R, angle;
        bool baffled;
        long double RA;
    };
    const Case cases[] = {{3, 1, 60, true, 0.4L}, {2, 0.5L, 90, false, 0}, {4, 1, 30, false, 0}, {1, 1, 90, true, 0.9L}};
    for (const Case &cs : cases) {
        const DatasetRecord ds = MakeDataset(cs.length, cs.R, cs.angle, cs.baffled, cs.RA, MCRT::vkNormal,
                                             {{0, 0, 0.3L * (cs.baffled ? cs.RA : cs.R), 0}});
        Prepare(ds);
        tracer.SetCurrentVCIndex(1);
        const TCavity &c = tracer.Cavity();
        std::string error;
        int hits = 0;
        for (int ray = 0; ray < 300; ++ray) {
            ASSERT_TRUE(tracer.LaunchNormalRay(error, 0, 0, 0.3L * c.EffectiveApertureRadius));
            for (int bounce = 0; bounce < 30; ++bounce) {
                if (!tracer.NextIntersection()) {
                    EXPECT_GT(tracer.RayDir.z, 0.0L);
                    break;
                }
                ++hits;
                ExpectOnSurface(c);
                auto n = tracer.SurfaceNormals[tracer.RaySurface];
                if (tracer.RaySurface == MCRT::SurfaceCylinder)
                    n = TVector{-tracer.RayPos.x / c.R, -tracer.RayPos.y / c.R, 0};
                TVector local, g;
                long double w;
                MCRT::SampleDiffuseDirection(rng, TVector{}, local, w, 1);
                const TVector u = tracer.RayDir;
                MCRT::LocalToGlobalDirection(g.x, g.y, g.z, u.x, u.y, u.z, n.x, n.y, n.z, local.x, local.y, local.z);
                EXPECT_GT(g.x * n.x + g.y * n.y + g.z * n.z, 0.0L);
                tracer.RayDir = g;
            }
        }
        EXPECT_GT(hits, 300);
    }
}

TEST_F(MCRTGeometry, NormalLaunchInsideApertureNeverFailsOutsideFails)
{
    Prepare(MakeDataset(3, 1, 90, true, 0.5L, MCRT::vkNormal, {{0.1L, 0, 0.39L, 0}, {0.3L, 0, 0.39L, 0}}));
    std::string error;
    tracer.SetCurrentVCIndex(1);
    for (int k = 0; k < 2000; ++k) {
        ASSERT_TRUE(tracer.TraceRay(error));
        EXPECT_EQ(tracer.LaunchWeight, 1.0L);
    }
    tracer.SetCurrentVCIndex(2);
    bool failed = false;
    for (int k = 0; k < 2000 && !failed; ++k)
        failed = !tracer.TraceRay(error);
    EXPECT_TRUE(failed);
    EXPECT_EQ(error, "OUT OF CAVITY APERTURE");
}

// Normal rays start at the launch height of their condition, straight down; a
// point on the rim of the effective aperture is pulled in by 0.9999, and a cavity
// without diaphragm ignores its stale RA field.
TEST_F(MCRTGeometry, NormalLaunchHeightAndRimNudge)
{
    const DatasetRecord ds = MakeDataset(3, 1, 90, false, 0.5L, MCRT::vkNormal, {{1, 0, 0, 0}, {0.5L, 0, 0, 0}});
    Prepare(ds);
    std::string error;
    tracer.SetCurrentVCIndex(1);
    EXPECT_EQ(tracer.LaunchHeight, 3 + 0.05L * 3);
    ASSERT_TRUE(tracer.LaunchNormalRay(error, 1, 0, 0));
    EXPECT_EQ(tracer.RayPos.x, 0.9999L);
    EXPECT_EQ(tracer.RayPos.z, tracer.LaunchHeight);
    EXPECT_EQ(tracer.RayDir.z, -1.0L);
    ASSERT_TRUE(tracer.LaunchNormalRay(error, 0.5L, 0, 0));
    EXPECT_EQ(tracer.RayPos.x, 0.5L);
}

// The launch height of a condition is the top of the section drawn for it,
// whichever chart was drawn last.
TEST(MCRTLaunchHeight, FollowsTheViewingCondition)
{
    struct Case {
        int kind;
        std::array<long double, 4> vc;
        long double expected;
    };
    // Length 4, R 1, angle 45: h = 1, aperture plane at z = 3.
    const Case cases[] = {
        {MCRT::vkNormal, {0, 0, 0.5L, 0}, 3 + 0.05L * 4},
        {MCRT::vkConical, {0, 0, 10, 20}, 1.05L * 10},
        {MCRT::vkConical, {0, 0, 3.2L, 20}, 3 + 0.2L * 4},
        {MCRT::vkIntegrated, {0, 0, 2, 0.5L}, 1.05L * (3 + 2)},
        {MCRT::vkIntegrated, {0, 0, -2.9L, 0.5L}, 0.05L * 4},
    };
    for (const Case &c : cases) {
        const DatasetRecord ds = MakeDataset(4, 1, 45, false, 0, c.kind, {c.vc});
        EXPECT_NEAR(MCRT::LaunchHeightFor(ds, 1), c.expected, 1e-15L) << c.kind << " " << double(c.vc[2]);
    }
}

TEST_F(MCRTGeometry, ConicalLaunch)
{
    // Flat bottom, apex inside the cavity: rays still start above the aperture
    // plane, on the line through the apex.
    const DatasetRecord ds =
        MakeDataset(2, 1, 90, true, 0.6L, MCRT::vkConical, {{0, 0, 1.0L, 40}, {0.1L, -0.1L, 5, 0}, {0, 0, 2, 180}});
    Prepare(ds);
    std::string error;
    tracer.SetCurrentVCIndex(1);
    for (int k = 0; k < 500; ++k) {
        if (!tracer.LaunchConicalRay(error, 0, 0, 1.0L, 40))
            continue;
        EXPECT_GE(tracer.RayPos.z, 2.0L);
        // The apex lies on the ray's line.
        const long double t = (1.0L - tracer.RayPos.z) / tracer.RayDir.z;
        EXPECT_NEAR(tracer.RayPos.x + t * tracer.RayDir.x, 0.0L, 1e-15L);
        EXPECT_NEAR(tracer.RayPos.y + t * tracer.RayDir.y, 0.0L, 1e-15L);
    }
    // Beta = 0: straight down through the apex.
    tracer.SetCurrentVCIndex(2);
    ASSERT_TRUE(tracer.LaunchConicalRay(error, 0.1L, -0.1L, 5, 0));
    EXPECT_EQ(tracer.RayDir.z, -1.0L);
    EXPECT_EQ(tracer.RayPos.x, 0.1L);
    EXPECT_EQ(tracer.RayPos.y, -0.1L);
}

// cos theta is uniform between cos(beta/2) and 1: E[cos] = (1 + cos(beta/2))/2.
// Beta = 180 is taken as 179.999.
TEST_F(MCRTGeometry, ConicalDirectionsFillTheCone)
{
    const long double betas[] = {30, 90, 150, 180};
    for (long double beta : betas) {
        // Apex in the centre of the aperture: every direction passes.
        Prepare(MakeDataset(2, 1, 90, false, 0, MCRT::vkConical, {{0, 0, 2, beta}}));
        tracer.SetCurrentVCIndex(1);
        std::string error;
        TMoments cosines;
        const long double half = std::min(beta, 179.999L) * Pi / 360;
        for (int k = 0; k < 50000; ++k) {
            ASSERT_TRUE(tracer.LaunchConicalRay(error, 0, 0, 2, beta));
            ASSERT_GE(-tracer.RayDir.z, std::cos(half) - 1e-15L);
            cosines.Add(-tracer.RayDir.z);
        }
        EXPECT_NEAR(cosines.Mean(), (1 + std::cos(half)) / 2, 4 * cosines.StdErr()) << double(beta);
    }
}

TEST_F(MCRTGeometry, IntegratedLaunchBranches)
{
    // RA = 0.5, RD = 0.4: far branch strictly above HD = 2 * 0.5.
    const DatasetRecord ds = MakeDataset(3, 1, 90, true, 0.5L, MCRT::vkIntegrated,
                                         {{0, 0, 1.5L, 0.4L}, {0, 0, 1.0L, 0.4L}, {3, 0, 0, 0.4L}});
    Prepare(ds);
    std::string error;
    tracer.SetCurrentVCIndex(1);
    for (int k = 0; k < 200; ++k) {
        ASSERT_TRUE(tracer.LaunchIntegratedRay(error, 0, 0, 1.5L, 0.4L));
        EXPECT_NEAR(tracer.RayPos.z, 3 + 1.5L, 1e-15L);
        // Weight cos^2 over the squared distance between detector and aperture points.
        const long double t = (3 - tracer.RayPos.z) / tracer.RayDir.z;
        const long double s = t * t;
        EXPECT_NEAR(tracer.LaunchWeight, tracer.RayDir.z * tracer.RayDir.z / s, 1e-15L);
        EXPECT_TRUE(tracer.RayPassesAperture());
    }
    for (int k = 0; k < 200; ++k) {
        ASSERT_TRUE(tracer.LaunchIntegratedRay(error, 0, 0, 1.0L, 0.4L));
        EXPECT_EQ(tracer.LaunchWeight, 1.0L);
        EXPECT_TRUE(tracer.RayPassesAperture());
    }
    // A detector beside the aperture in its plane: no ray can enter, and the
    // launch ends with a failure instead of searching for ever.
    EXPECT_FALSE(tracer.LaunchIntegratedRay(error, 3, 0, 0, 0.4L));
    EXPECT_EQ(error, MCRT::NoDetectorRayText);
}

// The near and far branches sample the same etendue: for an off-axis detector the
// emissivity of a cavity with a diffuse bottom agrees whichever branch is used.
TEST_F(MCRTGeometry, IntegratedNearAndFarBranchesAgree)
{
    const long double RA = 0.5L, RD = 0.5L;
    const DatasetRecord ds = MakeDataset(2, 1, 90, true, RA, MCRT::vkIntegrated,
                                         {{0.6L, 0, 2 * RA, RD}, {0.6L, 0, 2 * RA * (1 + 1e-9L), RD}});
    Prepare(ds, {Surface(1, 0, 0, 0.5L), Black(), Black()});
    std::string error;
    long double mean[2], se[2];
    for (int v = 1; v <= 2; ++v) {
        tracer.SetCurrentVCIndex(v);
        tracer.SetCurrentWavelengthIndex(1);
        long double sw = 0, s = 0, s2 = 0;
        std::vector<std::pair<long double, long double>> samples;
        for (int k = 0; k < 40000; ++k) {
            ASSERT_TRUE(tracer.TraceRay(error));
            samples.emplace_back(tracer.LaunchWeight, tracer.RayAbsorbedIso);
            sw += tracer.LaunchWeight;
            s += tracer.LaunchWeight * tracer.RayAbsorbedIso;
        }
        mean[v - 1] = s / sw;
        // Standard error of a ratio estimator.
        for (auto [w, a] : samples)
            s2 += w * w * (a - mean[v - 1]) * (a - mean[v - 1]);
        se[v - 1] = std::sqrt(s2) / sw;
    }
    EXPECT_NEAR(mean[0], mean[1], 4 * std::hypot(se[0], se[1]));
}

TEST_F(MCRTGeometry, FlatBottomAndFirstBounce)
{
    // A bottom at 90 degrees is the plane z = 0.
    Prepare(MakeDataset(2, 1, 90, false, 0, MCRT::vkNormal, {{0.2L, 0.3L, 0, 0}}));
    tracer.SetCurrentVCIndex(1);
    long double x0, y0, z0, x1, y1, z1;
    std::string error;
    ASSERT_TRUE(tracer.FindFirstBounce(x0, y0, z0, x1, y1, z1, error));
    EXPECT_EQ(x0, 0.2L);
    EXPECT_EQ(y0, 0.3L);
    EXPECT_EQ(z0, 2 + 0.1L);
    EXPECT_EQ(x1, 0.2L);
    EXPECT_EQ(y1, 0.3L);
    EXPECT_NEAR(z1, 0.0L, 1e-15L);
    EXPECT_EQ(tracer.RaySurface, MCRT::SurfaceBottom);
    // Straight back up from the bottom: the bottom is not tested again and the ray
    // leaves through the open aperture.
    tracer.RayDir = TVector{0, 0, 1};
    EXPECT_FALSE(tracer.NextIntersection());
}

// A ray on the wall uses the single other root of the cylinder: it crosses to the
// opposite side of the wall.
TEST_F(MCRTGeometry, WallToWallChord)
{
    Prepare(MakeDataset(4, 1, 90, false, 0, MCRT::vkNormal, {{0, 0, 0.1L, 0}}));
    tracer.RayPos = TVector{1, 0, 1};
    tracer.RaySurface = MCRT::SurfaceCylinder;
    tracer.RayDir = TVector{-0.6L, 0, 0.8L};
    ASSERT_TRUE(tracer.NextIntersection());
    EXPECT_EQ(tracer.RaySurface, MCRT::SurfaceCylinder);
    EXPECT_NEAR(tracer.RayPos.x, -1.0L, 1e-15L);
    EXPECT_NEAR(tracer.RayPos.z, 1 + 2 * 0.8L / 0.6L, 1e-15L);
}

// ---------------------------------------------------------------------------
// Traces

class MCRTTrace : public MCRTGeometry {
protected:
    // EEIso over n rays of condition 1, wavelength 1, with its standard error.
    TMoments Run(int n)
    {
        tracer.SetCurrentVCIndex(1);
        tracer.SetCurrentWavelengthIndex(1);
        TMoments m;
        std::string error;
        for (int k = 0; k < n; ++k) {
            EXPECT_TRUE(tracer.TraceRay(error));
            m.Add(tracer.RayAbsorbedIso * tracer.LaunchWeight);
        }
        return m;
    }
};

TEST_F(MCRTTrace, BlackCavityAbsorbsEverything)
{
    Prepare(MakeDataset(3, 1, 45, true, 0.5L, MCRT::vkNormal, {{0.1L, 0.1L, 0.3L, 0}}));
    tracer.SetCurrentVCIndex(1);
    tracer.SetCurrentWavelengthIndex(1);
    std::string error;
    for (int k = 0; k < 1000; ++k) {
        ASSERT_TRUE(tracer.TraceRay(error));
        ASSERT_EQ(tracer.RayAbsorbedIso, 1.0L);
        ASSERT_EQ(tracer.RayAbsorbedNoniso, 0.0L);
    }
}

TEST_F(MCRTTrace, WhiteDiffuseCavityAbsorbsNothing)
{
    Prepare(MakeDataset(3, 1, 60, true, 0.5L, MCRT::vkConical, {{0, 0, 4, 30}}),
            {DiffuseWhite(), DiffuseWhite(), DiffuseWhite()});
    tracer.SetCurrentVCIndex(1);
    tracer.SetCurrentWavelengthIndex(1);
    std::string error;
    const long long before = tracer.BounceCount;
    for (int k = 0; k < 1000; ++k) {
        ASSERT_TRUE(tracer.TraceRay(error));
        ASSERT_EQ(tracer.RayAbsorbedIso, 0.0L);
        // The weight never drops, so the ray can only end by leaving: its last
        // direction points out of the aperture.
        ASSERT_GT(tracer.RayDir.z, 0.0L);
    }
    EXPECT_GT(tracer.BounceCount - before, 1000);
}

// A flat diffuse bottom of reflectance rho under black walls, seen by a thin beam
// on the axis: the light reflected by the bottom escapes with probability
// sin^2 of the aperture's half angle, a^2 / (a^2 + L^2).
TEST_F(MCRTTrace, DiffuseBottomMatchesClosedForm)
{
    struct Case {
        long double L, a, rho;
    };
    const Case cases[] = {{1, 0.5L, 0.8L}, {3, 0.9L, 0.5L}, {0.5L, 0.4L, 1.0L}};
    for (const Case &cs : cases) {
        Prepare(MakeDataset(cs.L, 1, 90, true, cs.a, MCRT::vkNormal, {{0, 0, 1e-6L, 0}}),
                {Surface(1, 0, 0, cs.rho), Black(), Black()});
        const TMoments m = Run(40000);
        const long double expected = 1 - cs.rho * cs.a * cs.a / (cs.a * cs.a + cs.L * cs.L);
        EXPECT_NEAR(m.Mean(), expected, 4 * m.StdErr()) << double(cs.L) << " " << double(cs.a);
    }
}

// The same through the packed records: the bottom's material holds its diffuse
// reflectance at two wavelengths, and the tracer interpolates it onto the
// dataset's three wavelengths; wall and diaphragm are black.
TEST_F(MCRTTrace, DiffuseBottomThroughTheRecords)
{
    const long double L = 1.5L, a = 0.6L;
    DatasetRecord ds = MakeDataset(L, 1, 90, true, a, MCRT::vkNormal, {{0, 0, 1e-6L, 0}}, {1, 2, 3});
    SurfaceMaterialArray materials;
    MaterialRecord &bottom = materials[1];
    bottom.Kd = 1;
    bottom.Count = 2;
    bottom.Wavelength[1] = 0.5L;
    bottom.Rd[1] = 0.2L;
    bottom.Wavelength[2] = 3.5L;
    bottom.Rd[2] = 0.8L;
    materials[2].Kd = 1;
    materials[2].Count = 1;
    materials[2].Wavelength[1] = 1;
    materials[3] = materials[2];
    tracer.PrepareTracing(ds, materials);
    tracer.SetCurrentVCIndex(1);
    std::string error;
    for (int w = 1; w <= 3; ++w) {
        tracer.SetCurrentWavelengthIndex(w);
        TMoments m;
        for (int k = 0; k < 30000; ++k) {
            ASSERT_TRUE(tracer.TraceRay(error));
            m.Add(tracer.RayAbsorbedIso);
        }
        const long double rho = 0.2L + 0.6L * (ds.WL[w] - 0.5L) / 3;
        EXPECT_NEAR(m.Mean(), 1 - rho * a * a / (a * a + L * L), 4 * m.StdErr()) << w;
    }
}

// With the whole wall at the reference temperature and the background at the same
// temperature the cavity radiates as a blackbody at that temperature.
TEST_F(MCRTTrace, UniformTemperatureGivesBlackbody)
{
    DatasetRecord ds = MakeDataset(3, 1, 70, true, 0.5L, MCRT::vkNormal, {{0, 0, 0.4L, 0}}, {0.65L});
    TCavity c = MCRT::CavityFromDataset(ds);
    c.Nonisothermal = true;
    c.TRef = c.TBg = 1234.5L;
    for (int i = 0; i < 5; ++i) {
        c.Z.push_back(-1 + i);
        c.T.push_back(1234.5L);
    }
    tracer.PrepareTracing(c, {Surface(0.5L, 0.3L, 0.2L, 0.7L, 0.8L, 0.6L), Surface(1, 0, 0, 0.4L),
                              Surface(0.2L, 0.8L, 0, 0.9L, 0.95L)});
    tracer.SetCurrentVCIndex(1);
    tracer.SetCurrentWavelengthIndex(1);
    const long double planck = Global::PlanckFactor(0.65L, 1234.5L);
    std::string error;
    for (int k = 0; k < 2000; ++k) {
        ASSERT_TRUE(tracer.TraceRay(error));
        ASSERT_NEAR(tracer.RayAbsorbedNoniso / planck, 1.0L, 1e-14L);
    }
}

// The wall temperature is interpolated linearly between nodes and held at the end
// values beyond them: a ray absorbed by a black flat bottom at z = 0 sees the
// temperature interpolated there.
TEST_F(MCRTTrace, TemperatureIsInterpolatedAtTheHit)
{
    struct Case {
        std::vector<long double> z, t;
        long double expected;
    };
    const Case cases[] = {{{-1, 1, 2}, {1000, 1200, 1300}, 1100},
                          {{0.5L, 1, 2}, {900, 1200, 1300}, 900},
                          {{-3, -1}, {900, 1000}, 1000},
                          {{-1, 0, 1}, {700, 800, 600}, 800},
                          {{-2, -1, 0, 1}, {1, 2, 3, 4}, 3}};
    for (const Case &cs : cases) {
        TCavity c = MCRT::CavityFromDataset(MakeDataset(2, 1, 90, false, 0, MCRT::vkNormal, {{0, 0, 0.1L, 0}}, {2}));
        c.Nonisothermal = true;
        c.Z = cs.z;
        c.T = cs.t;
        c.TRef = 1000;
        c.TBg = 300;
        tracer.PrepareTracing(c, {Black(), Black(), Black()});
        tracer.SetCurrentVCIndex(1);
        tracer.SetCurrentWavelengthIndex(1);
        std::string error;
        ASSERT_TRUE(tracer.TraceRay(error));
        EXPECT_NEAR(tracer.RayAbsorbedNoniso / Global::PlanckFactor(2, cs.expected), 1.0L, 1e-15L);
    }
}

// With 1001 nodes the interval search agrees with the shared interpolation of the
// wall temperature at every hit of a black, inclined cavity.
TEST_F(MCRTTrace, TemperatureSearchAgreesWithSharedInterpolation)
{
    DatasetRecord ds = MakeDataset(4, 1, 50, false, 0, MCRT::vkConical, {{0, 0, 6, 30}}, {0.9L});
    ds.NTD = 1;
    ds.TDCount = 1001;
    ds.TRef = 1000;
    ds.TBg = 300;
    const long double h = -ds.ZNode[2];
    for (int i = 1; i <= 1001; ++i) {
        ds.Xi[i] = (i - 1) / 1000.0L;
        ds.Z[i] = ds.Xi[i] * ds.Length - h;
        ds.T[i] = 900 + 200 * std::sin(7 * ds.Xi[i]) * ds.Xi[i];
    }
    Prepare(ds);
    tracer.SetCurrentVCIndex(1);
    tracer.SetCurrentWavelengthIndex(1);
    std::string error;
    for (int k = 0; k < 2000; ++k) {
        ASSERT_TRUE(tracer.TraceRay(error));
        const long double T =
            Global::InterpolateTemperature(tracer.RayPos.z, &ds.Z[1], &ds.T[1], ds.TDCount);
        ASSERT_NEAR(tracer.RayAbsorbedNoniso / Global::PlanckFactor(0.9L, T), 1.0L, 1e-15L) << k;
    }
}

// An isothermal dataset never reads its temperature rows, which may be left over
// from another dataset (here not even numbers).
TEST_F(MCRTTrace, IsothermalDatasetNeverEvaluatesTemperatures)
{
    DatasetRecord ds = MakeDataset(3, 1, 90, false, 0, MCRT::vkNormal, {{0, 0, 0.5L, 0}});
    ds.NTD = 0;
    ds.TDCount = 3;
    for (int i = 1; i <= 3; ++i) {
        ds.Z[i] = std::numeric_limits<long double>::quiet_NaN();
        ds.T[i] = std::numeric_limits<long double>::quiet_NaN();
    }
    Prepare(ds, {Surface(1, 0, 0, 0.5L), Surface(1, 0, 0, 0.5L), Black()});
    tracer.SetCurrentVCIndex(1);
    tracer.SetCurrentWavelengthIndex(1);
    std::string error;
    for (int k = 0; k < 500; ++k) {
        ASSERT_TRUE(tracer.TraceRay(error));
        ASSERT_EQ(tracer.RayAbsorbedNoniso, 0.0L);
        ASSERT_TRUE(std::isfinite(tracer.RayAbsorbedIso));
    }
}

TEST_F(MCRTTrace, RayLeavingWithoutHitGivesBackground)
{
    // In an all-white cavity a ray leaves with its full weight: nothing is
    // absorbed and the non-isothermal sum is the background's alone.
    TCavity c = MCRT::CavityFromDataset(MakeDataset(1, 1, 90, false, 0, MCRT::vkNormal, {{0, 0, 0.5L, 0}}, {3}));
    c.Nonisothermal = true;
    c.Z = {0, 1};
    c.T = {800, 800};
    c.TRef = 800;
    c.TBg = 250;
    tracer.PrepareTracing(c, {DiffuseWhite(), DiffuseWhite(), DiffuseWhite()});
    tracer.SetCurrentVCIndex(1);
    tracer.SetCurrentWavelengthIndex(1);
    std::string error;
    ASSERT_TRUE(tracer.TraceRay(error));
    EXPECT_EQ(tracer.RayAbsorbedIso, 0.0L);
    EXPECT_NEAR(tracer.RayAbsorbedNoniso / Global::PlanckFactor(3, 250), 1.0L, 1e-15L);
}

} // namespace

// ---------------------------------------------------------------------------
// An independent solution: the radiosity method

namespace {

// View factor between coaxial parallel disks of radius r (sender) and R at distance h.
double RadiosityDiskToDisk(double r, double R, double h)
{
    if (h <= 0)
        return 1;
    if (r <= 0)
        return R * R / (R * R + h * h);
    const double r1 = r / h, r2 = R / h;
    const double x = 1 + (1 + r2 * r2) / (r1 * r1);
    return 0.5 * (x - std::sqrt(x * x - 4 * (r2 / r1) * (r2 / r1)));
}

// Escape probability of light reflected diffusely at the centre of the flat bottom of a
// cylinder of radius 1 and length L, open at the top, every wall diffuse of reflectance
// rho: the bottom cut into `rings` annuli and the wall into `bands` equal bands, with the
// exact view factors of coaxial disks, and the radiosity system solved by elimination.
double RadiosityBottomCentre(double L, double rho, int rings, int bands)
{
    const int n = rings + bands;
    const double dz = L / bands;
    const double diskArea = Pi;
    auto ringArea = [&](int k) { return Pi * (double(k + 1) * (k + 1) - double(k) * k) / (double(rings) * rings); };
    const double bandArea = 2 * Pi * dz;
    // Annulus k to the full disk at height h.
    auto ringToDisk = [&](int k, double h) {
        const double a = double(k) / rings, b = double(k + 1) / rings;
        return (Pi * b * b * RadiosityDiskToDisk(b, 1, h) - Pi * a * a * RadiosityDiskToDisk(a, 1, h)) / ringArea(k);
    };
    // Band i, between i dz and (i + 1) dz, to the full disk at height z at or above its top
    // (by reciprocity: the disk sees the wall between the two heights).
    auto bandToDiskAbove = [&](int i, double z) {
        const double top = (i + 1) * dz, bottom = i * dz;
        return diskArea / bandArea * (RadiosityDiskToDisk(1, 1, z - top) - RadiosityDiskToDisk(1, 1, z - bottom));
    };
    // F[i][j] with bottom rings first, then the bands; escape[i] to the aperture.
    std::vector<std::vector<double>> F(std::size_t(n), std::vector<double>(std::size_t(n), 0));
    std::vector<double> escape(static_cast<std::size_t>(n));
    for (int k = 0; k < rings; ++k) {
        for (int j = 0; j < bands; ++j)
            F[std::size_t(k)][std::size_t(rings + j)] = ringToDisk(k, j * dz) - ringToDisk(k, (j + 1) * dz);
        escape[std::size_t(k)] = ringToDisk(k, L);
    }
    for (int i = 0; i < bands; ++i) {
        const std::size_t row = std::size_t(rings + i);
        for (int k = 0; k < rings; ++k)
            F[row][std::size_t(k)] = ringArea(k) / bandArea * F[std::size_t(k)][row];
        for (int j = 0; j < bands; ++j) {
            if (j == i)
                F[row][row] = 1 - 2 * bandToDiskAbove(i, (i + 1) * dz);
            else if (j > i)
                F[row][std::size_t(rings + j)] = bandToDiskAbove(i, j * dz) - bandToDiskAbove(i, (j + 1) * dz);
            else
                F[row][std::size_t(rings + j)] = F[std::size_t(rings + j)][row];  // equal areas
        }
        escape[row] = bandToDiskAbove(i, L);
    }
    // (I - rho F) e = escape.
    std::vector<std::vector<double>> A(std::size_t(n), std::vector<double>(std::size_t(n) + 1));
    for (std::size_t i = 0; i < std::size_t(n); ++i) {
        for (std::size_t j = 0; j < std::size_t(n); ++j)
            A[i][j] = (i == j ? 1.0 : 0.0) - rho * F[i][j];
        A[i][std::size_t(n)] = escape[i];
    }
    for (std::size_t c = 0; c < std::size_t(n); ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < std::size_t(n); ++r)
            if (std::fabs(A[r][c]) > std::fabs(A[pivot][c]))
                pivot = r;
        std::swap(A[c], A[pivot]);
        for (std::size_t r = c + 1; r < std::size_t(n); ++r) {
            const double f = A[r][c] / A[c][c];
            for (std::size_t j = c; j <= std::size_t(n); ++j)
                A[r][j] -= f * A[c][j];
        }
    }
    std::vector<double> e(static_cast<std::size_t>(n));
    for (std::size_t i = std::size_t(n); i-- > 0;) {
        double s = A[i][std::size_t(n)];
        for (std::size_t j = i + 1; j < std::size_t(n); ++j)
            s -= A[i][j] * e[j];
        e[i] = s / A[i][i];
    }
    // The centre of the bottom sees the bands and the aperture as disks seen from a point.
    double total = RadiosityDiskToDisk(0, 1, L);
    for (int j = 0; j < bands; ++j)
        total += rho * (RadiosityDiskToDisk(0, 1, j * dz) - RadiosityDiskToDisk(0, 1, (j + 1) * dz)) *
                 e[std::size_t(rings + j)];
    return total;
}

}  // namespace

// The solver's own limits: black walls leave only the direct view of the aperture, white
// walls let everything out in the end.
TEST(MCRTRadiosity, SolverLimits)
{
    for (const double L : {0.5, 1.0, 3.0}) {
        EXPECT_NEAR(RadiosityBottomCentre(L, 0, 20, 80), 1 / (1 + L * L), 1e-12) << L;
        EXPECT_NEAR(RadiosityBottomCentre(L, 1, 20, 80), 1, 2e-3) << L;
    }
}

// A cylinder with a flat bottom, every wall diffuse of one reflectance, no diaphragm,
// seen by a thin beam on the axis: its effective emissivity against the radiosity
// solution, 1 - rho times the escape probability of the light reflected at the centre.
TEST_F(MCRTTrace, DiffuseCavityMatchesRadiositySolution)
{
    struct Case {
        double L, rho;
    };
    for (const Case cs : {Case{0.5, 0.3}, Case{1, 0.5}, Case{3, 0.8}}) {
        const TSurface wall = Surface(1, 0, 0, cs.rho);
        Prepare(MakeDataset(cs.L, 1, 90, false, 1, MCRT::vkNormal, {{0, 0, 1e-6L, 0}}), {wall, wall, Black()});
        const TMoments m = Run(40000);
        const double expected = 1 - cs.rho * RadiosityBottomCentre(cs.L, cs.rho, 60, 240);
        EXPECT_NEAR(double(m.Mean()), expected, 4 * double(m.StdErr()))
            << "L/R " << cs.L << ", rho " << cs.rho << ", rays 40000";
    }
}
