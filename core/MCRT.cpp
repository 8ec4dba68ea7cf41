/*
 * Follows one ray at a time until it leaves the cavity or its weight falls to the threshold, and
 * sums what the surfaces absorb. PrepareTracing comes first and clears the selected condition and
 * wavelength, which the two setters then choose before TraceRay runs. TraceRay calls Launch, then
 * repeats NextIntersection, Reflect and Frame, which pass the ray on through RayPos, RayDir and
 * RaySurface. The samplers work in a local frame whose z axis is the surface normal; Frame turns
 * their result into cavity coordinates. Launches and samplers share one generator, so reordering
 * draws changes a seed's results.
 */
#include "core/MCRT.h"
#include "platform/rtl/Maths.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace MCRT {

const char *const OutOfApertureText = "OUT OF CAVITY APERTURE";
const char *const DetectorTooCloseText = "Distance between detector and cavity aperture is too small";
const char *const NoDetectorRayText = "No ray from the detector passes the cavity aperture";
const char *const NoFirstBounceText = "No first bounce found";

namespace {

using Maths::Pi;

inline long double Dot(const TVector &a, const TVector &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

} // namespace

TCavity CavityFromDataset(const DatasetRecord &ds)
{
    TCavity c;
    c.Baffled = ds.Baffled;
    c.Length = ds.Length;
    c.R = ds.R;
    c.Angle = ds.Angle;
    c.TanAngle = ds.TanAngle;
    c.ZAperture = ds.ZNode[1];
    // As the geometry section of the packing sets it: the RA field is stale for
    // a cavity without diaphragm.
    c.EffectiveApertureRadius = ds.Baffled ? ds.RA : ds.R;
    c.Threshold = ds.Threshold;
    c.TRef = ds.TRef;
    c.TBg = ds.TBg;
    c.ViewIndex = ds.ViewIndex;
    SysUtils::CheckIndex(c.ViewIndex, vkNormal, vkIntegrated);
    SysUtils::CheckIndex(ds.NVC, 0, MaxViewingConditions);
    SysUtils::CheckIndex(ds.NWL, 0, MaxWavelengths);
    // The extra slot keeps the record's 1-based numbering: three conditions give size 4, and NVC()
    // returns 3.
    c.VC.assign(size_t(ds.NVC) + 1, {0, 0, 0, 0});
    for (int j = 1; j <= ds.NVC; ++j)
        c.VC[j] = {ds.VCParam1[j], ds.VCParam2[j], ds.VCParam3[j], ds.VCParam4[j]};
    c.WL.assign(size_t(ds.NWL) + 1, 0.0L);
    for (int w = 1; w <= ds.NWL; ++w)
        c.WL[w] = ds.WL[w];
    // An isothermal dataset may carry the temperature rows of an older one;
    // they are never read.
    c.Nonisothermal = ds.NTD > 0;
    if (c.Nonisothermal) {
        SysUtils::CheckIndex(ds.TDCount, 1, MaxTemperaturePoints);
        for (int i = 1; i <= ds.TDCount; ++i) {
            c.Z.push_back(ds.Z[i]);
            c.T.push_back(ds.T[i]);
        }
    }
    return c;
}

long double LaunchHeightFor(const DatasetRecord &ds, int v) { return LaunchHeightFor(CavityFromDataset(ds), v); }

// A v outside 1..NVC, such as the 0 that PrepareTracing passes, gets the plain margin height
// instead of an error.
long double LaunchHeightFor(const TCavity &cavity, int v)
{
    const long double z1 = cavity.ZAperture;
    const long double length = cavity.Length;
    if (v < 1 || v > cavity.NVC())
        return z1 + SectionMargin * length;
    const auto &p = cavity.VC[v];
    switch (cavity.ViewIndex) {
    case vkConical:
        // The third parameter is the z of the focus. With aperture z 10, length 10 and focus z 8
        // the candidates are 8.4 and 12, so 12 is taken.
        return std::max(1.05L * p[2], z1 + 0.2L * length);
    case vkIntegrated:
        // Here the third parameter is a distance from the aperture plane, not a z coordinate,
        // hence the added z1.
        return std::max(1.05L * (z1 + p[2]), SectionMargin * length);
    default:
        return z1 + SectionMargin * length;
    }
}

// Draws points in the square around the unit disk until one falls inside, which gives a uniform
// density after scaling. About 79 % of the tries succeed, so the number of draws per point varies;
// a radius of 0 still uses draws.
void RandomPointInDisk(MT19937 &rng, long double &x, long double &y, long double radius)
{
    long double u, v;
    do {
        u = 1.0L - 2.0L * rng.UniformOpen();
        v = 1.0L - 2.0L * rng.UniformOpen();
    } while (u * u + v * v >= 1.0L);
    x = radius * u;
    y = radius * v;
}

namespace {

// The samplers and the frame run once per reflection. Built into the trace, their Extended
// arguments stay in registers instead of going through memory at every call (12 of them
// for the frame); the arithmetic, and so every result, is the same.
[[gnu::always_inline]] inline void Frame(long double &x, long double &y, long double &z, long double ux, long double uy, long double uz,
                    long double nx, long double ny, long double nz, long double lx, long double ly, long double lz)
{
    // The local x axis is the part of the arriving direction that lies in the surface, and z is
    // the normal. TraceRay builds its arriving vector by the same convention, with y = 0, so the
    // two must change together. Both u and n must have unit length.
    const long double d = ux * nx + uy * ny + uz * nz;
    long double tx, ty, tz;
    // At d = -1 the tangential part has zero length and could not be normalised.
    if (std::fabs(d + 1.0L) < 1e-6L) {
        // Arriving along the inward normal: any tangent will do, so take one
        // that is well away from n.
        long double ax = nx, ay = ny, az = nz;
        const long double mx = std::fabs(nx), my = std::fabs(ny), mz = std::fabs(nz);
        // Setting the smallest component of n to 1 keeps the cross product from vanishing: n = (0,
        // 0, -1) gives a = (1, 0, -1) and the tangent (0, 1, 0).
        if (mx <= std::min(my, mz))
            ax = 1.0L;
        else if (my <= std::min(mx, mz))
            ay = 1.0L;
        else
            az = 1.0L;
        tx = ay * nz - az * ny;
        ty = az * nx - ax * nz;
        tz = ax * ny - ay * nx;
    } else {
        tx = ux - d * nx;
        ty = uy - d * ny;
        tz = uz - d * nz;
    }
    const long double tl = std::sqrt(tx * tx + ty * ty + tz * tz);
    const long double e1x = tx / tl, e1y = ty / tl, e1z = tz / tl;
    const long double e2x = ny * e1z - nz * e1y;
    const long double e2y = nz * e1x - nx * e1z;
    const long double e2z = nx * e1y - ny * e1x;
    x = lx * e1x + ly * e2x + lz * nx;
    y = lx * e1y + ly * e2y + lz * ny;
    z = lx * e1z + ly * e2z + lz * nz;
    const long double len = std::sqrt(x * x + y * y + z * z);
    // Unit inputs give a unit result up to rounding, so the divisions are rarely needed.
    if (std::fabs(len - 1.0L) > 1e-6L) {
        x /= len;
        y /= len;
        z /= len;
    }
}

// Lifting a uniform point of the unit disk onto the hemisphere gives a cosine-distributed
// direction: u = 0.6, v = 0 becomes (0.6, 0, 0.8). The cosine is thereby in the sampling already,
// and the weight is the bare reflectance.
[[gnu::always_inline]] inline void SampleDiffuse(MT19937 &rng, TVector &dir, long double &weight, long double Rd)
{
    long double u, v;
    do {
        u = 2.0L * rng.UniformOpen() - 1.0L;
        v = 2.0L * rng.UniformOpen() - 1.0L;
    } while (u * u + v * v >= 1.0L);
    dir = TVector{u, v, std::sqrt(1.0L - u * u - v * v)};
    weight = Rd;
}

// Mirrors the arriving direction at a randomly tilted facet. The direction i points into the
// surface, so i.z is negative.
[[gnu::always_inline]] inline void SampleFacet(MT19937 &rng, const TVector &i, TVector &dir, long double &weight, long double sigma,
                          long double R)
{
    // Facet tilt theta = atan(t): its sine and cosine follow from t directly,
    // which spares three extended-precision transcendental calls per bounce.
    const long double t = sigma * std::sqrt(-std::log(rng.UniformOpen()));
    long double st, ct;
    if (std::isnan(t)) {
        st = 0.0L;
        ct = 1.0L;
    } else if (std::isinf(t)) {
        // An infinite t is an upright facet; the general formula would multiply infinity by 0 and
        // return NaN.
        st = 1.0L;
        ct = 0.0L;
    } else {
        ct = 1.0L / std::sqrt(1.0L + t * t);
        st = t * ct;
    }
    // The azimuth needs no more than double precision.
    const double phi = double(2.0L * Pi * rng.UniformOpen());
    const long double cp = std::cos(phi), sp = std::sin(phi);
    const TVector m{st * cp, st * sp, ct};
    // For i = (0.6, 0, -0.8) and an untilted facet, im is -0.8 and the mirrored direction is (0.6,
    // 0, 0.8).
    const long double im = Dot(i, m);
    dir = TVector{i.x - 2.0L * im * m.x, i.y - 2.0L * im * m.y, i.z - 2.0L * im * m.z};
    // The facet sent the ray into the surface. With weight 0, TraceRay counts all the remaining
    // weight as absorbed at this bounce.
    if (dir.z < 0.0L) {
        weight = 0.0L;
        return;
    }
    // The last factor is 1 when the ray leaves as steeply as it came. It is 0.67 for i.z = -0.8
    // and dir.z = 0.4, and rises above 1 when the ray leaves more steeply.
    weight = Global::SchlickFresnel(R, -im) * 2.0L / (1.0L - i.z / dir.z);
}

} // namespace

void LocalToGlobalDirection(long double &x, long double &y, long double &z,
                            long double ux, long double uy, long double uz,
                            long double nx, long double ny, long double nz,
                            long double lx, long double ly, long double lz)
{
    Frame(x, y, z, ux, uy, uz, nx, ny, nz, lx, ly, lz);
}

// The arriving direction is ignored, because a diffuse reflection does not depend on it.
void SampleDiffuseDirection(MT19937 &rng, const TVector &, TVector &dir, long double &weight, long double Rd)
{
    SampleDiffuse(rng, dir, weight, Rd);
}

void SampleFacetReflection(MT19937 &rng, const TVector &i, TVector &dir, long double &weight, long double sigma,
                           long double R)
{
    SampleFacet(rng, i, dir, weight, sigma, R);
}

// ---------------------------------------------------------------------------

void TTracer::PrepareTracing(const TCavity &cavity, const std::array<TSurface, 3> &surfaces)
{
    // The other two overloads end here. The steps below trim and pad these copies, so the caller's
    // cavity and surfaces stay as they were.
    cavity_ = cavity;
    surfaces_ = surfaces;
    // Slot 0 keeps the launches and lookups inside the arrays before the caller
    // selects a condition and a wavelength.
    if (cavity_.VC.empty())
        cavity_.VC.assign(1, {0, 0, 0, 0});
    if (cavity_.WL.empty())
        cavity_.WL.assign(1, 0.0L);
    // TemperatureAt uses one index for both lists, so they must be equally long; surplus nodes at
    // the end are dropped.
    if (cavity_.Z.size() != cavity_.T.size()) {
        const size_t n = std::min(cavity_.Z.size(), cavity_.T.size());
        cavity_.Z.resize(n);
        cavity_.T.resize(n);
    }
    // TemperatureAt reads the first node unconditionally, so without nodes the cavity has to be
    // traced as isothermal.
    if (cavity_.Nonisothermal && cavity_.Z.empty())
        cavity_.Nonisothermal = false;
    // Every table is padded to the dataset's wavelength count so that a lookup
    // never leaves it.
    const size_t nwl = size_t(cavity_.NWL()) + 1;
    for (auto &s : surfaces_) {
        s.Rd.resize(std::max(s.Rd.size(), nwl), 0.0L);
        s.Rqs.resize(std::max(s.Rqs.size(), nwl), 0.0L);
        s.Rg.resize(std::max(s.Rg.size(), nwl), 0.0L);
    }
    R_ = cavity_.R;
    R2_ = R_ * R_;
    EffectiveApertureRadius = cavity_.EffectiveApertureRadius;
    // The bottom is the plane y = z * tan(Angle), and this is its normal pointing into the cavity.
    // An angle of 30 degrees gives (0, -0.866, 0.5), 90 degrees gives (0, 0, 1). NextIntersection
    // uses TanAngle instead, so the two fields must agree.
    const long double sa = std::sin(cavity_.Angle * Pi / 180.0L);
    const long double ca = -std::sqrt(1.0L - sa * sa);
    SurfaceNormals[SurfaceNone] = TVector{0, 0, -1};
    SurfaceNormals[SurfaceBottom] = TVector{0, ca, sa};
    // Filled in by TraceRay at each wall hit, since the normal there depends on the point.
    SurfaceNormals[SurfaceCylinder] = TVector{0, 0, 0};
    SurfaceNormals[SurfaceDiaphragm] = TVector{0, 0, -1};
    // The nodes are appended below, so those of an earlier preparation must go first.
    zRounded_.clear();
    if (cavity_.Nonisothermal) {
        zRounded_.reserve(cavity_.Z.size());
        for (long double z : cavity_.Z)
            zRounded_.push_back(double(z));
    }
    // Preparing again discards the selected condition and wavelength; both must be set anew before
    // tracing.
    BounceCount = 0;
    vcIndex_ = 0;
    wlIndex_ = 0;
    LaunchHeight = LaunchHeightFor(cavity_, 0);
}

void TTracer::PrepareTracing(const DatasetRecord &ds, const SurfaceMaterialArray &materials,
                             const SurfaceReflectanceTable &rd, const SurfaceReflectanceTable &rqs,
                             const SurfaceReflectanceTable &rg)
{
    const TCavity cavity = CavityFromDataset(ds);
    const int nwl = cavity.NWL();
    std::array<TSurface, 3> surfaces;
    // Without a diaphragm the third material is never hit and may be stale.
    const int count = ds.Baffled ? 3 : 2;
    for (int s = 1; s <= count; ++s) {
        const MaterialRecord &m = materials[s];
        // Materials and tables count surfaces from 1, this array from 0.
        TSurface &t = surfaces[s - 1];
        t.Kd = m.Kd;
        t.Kqs = m.Kqs;
        t.Kg = m.Kg;
        t.SigmaQs = m.SigmaQs;
        t.SigmaG = m.SigmaG;
        t.Rd.assign(size_t(nwl) + 1, 0.0L);
        t.Rqs.assign(size_t(nwl) + 1, 0.0L);
        t.Rg.assign(size_t(nwl) + 1, 0.0L);
        // Index 0 of the source tables is not written by the interpolation, so the copy starts at
        // 1.
        for (int w = 1; w <= nwl; ++w) {
            t.Rd[w] = rd[s][w];
            t.Rqs[w] = rqs[s][w];
            t.Rg[w] = rg[s][w];
        }
    }
    PrepareTracing(cavity, surfaces);
}

void TTracer::PrepareTracing(const DatasetRecord &ds, const SurfaceMaterialArray &materials)
{
    // Each table holds 3 x 502 long doubles, too bulky for the stack. They are freed on return,
    // once the values have been copied into the surfaces.
    auto rd = std::make_unique<SurfaceReflectanceTable>();
    auto rqs = std::make_unique<SurfaceReflectanceTable>();
    auto rg = std::make_unique<SurfaceReflectanceTable>();
    Interpolation3C::InterpolatePartialReflectances(ds, materials, *rd, *rqs, *rg);
    PrepareTracing(ds, materials, *rd, *rqs, *rg);
}

void TTracer::SetCurrentVCIndex(int v)
{
    SysUtils::CheckIndex(v, 1, cavity_.NVC());
    vcIndex_ = v;
    // Must follow the index, since a normal or conical launch combines this height with the
    // parameters of the selected condition.
    LaunchHeight = LaunchHeightFor(cavity_, v);
}

void TTracer::SetCurrentWavelengthIndex(int w)
{
    SysUtils::CheckIndex(w, 1, cavity_.NWL());
    wlIndex_ = w;
}

// Extends the ray to the aperture plane and compares the distance from the axis with the aperture
// radius. If the plane is at or behind the start, the start point itself is tested. The tiny
// factor accepts rim points despite rounding.
bool TTracer::RayPassesAperture() const
{
    if (RayDir.z == 0.0L)
        return false;
    long double t = (cavity_.ZAperture - RayPos.z) / RayDir.z;
    if (t < 1e-9L)
        t = 0.0L;
    const long double xt = RayPos.x + t * RayDir.x;
    const long double yt = RayPos.y + t * RayDir.y;
    return std::sqrt(xt * xt + yt * yt) < EffectiveApertureRadius * 1.000000001L;
}

bool TTracer::LaunchNormalRay(std::string &error, long double XB, long double YB, long double RB)
{
    long double dx, dy;
    RandomPointInDisk(*rng_, dx, dy, RB);
    long double x = XB + dx, y = YB + dy;
    const long double r = std::sqrt(x * x + y * y);
    // Pulls a start point close to the rim slightly inwards, so that rounding does not decide
    // between hit and miss. With radius 10, a point at 10.0005 moves to about 9.9995 and passes.
    if (std::fabs(1.0L - r / EffectiveApertureRadius) < 1e-4L) {
        x *= 0.9999L;
        y *= 0.9999L;
    }
    RayPos = TVector{x, y, LaunchHeight};
    RayDir = TVector{0, 0, -1};
    RaySurface = SurfaceNone;
    LaunchWeight = 1.0L;
    if (!RayPassesAperture()) {
        error = OutOfApertureText;
        return false;
    }
    return true;
}

bool TTracer::LaunchConicalRay(std::string &error, long double XF, long double YF, long double ZF, long double Beta)
{
    // Beta is the full cone angle. The limit keeps the half angle below 90 degrees, so that
    // RayDir.z, a divisor below, is not zero.
    const long double b = std::clamp(Beta, 0.0L, 179.999L);
    // A uniform cosine spreads the rays evenly over the cone's solid angle. For Beta = 60 the
    // cosine runs from 0.866 to 1, and a draw of 0.5 gives 0.933.
    const long double ct = 1.0L + rng_->UniformOpen() * (std::cos(Pi * b / 360.0L) - 1.0L);
    const long double st = std::sqrt(1.0L - ct * ct);
    const long double phi = 2.0L * Pi * rng_->UniformOpen();
    RayDir = TVector{st * std::cos(phi), st * std::sin(phi), -ct};
    // The launch height lies above the aperture plane for every conical
    // condition, so a ray never starts inside the cavity.
    const long double zStart = std::max(0.95L * LaunchHeight, cavity_.ZAperture);
    // The ray is traced back from the focus, so t is negative when the focus lies below the start.
    // With focus z 8, start z 11.4 and a vertical ray, t is -3.4.
    const long double t = (zStart - ZF) / RayDir.z;
    RayPos = TVector{XF + t * RayDir.x, YF + t * RayDir.y, ZF + t * RayDir.z};
    RaySurface = SurfaceNone;
    LaunchWeight = 1.0L;
    if (!RayPassesAperture()) {
        error = OutOfApertureText;
        return false;
    }
    return true;
}

bool TTracer::LaunchIntegratedRay(std::string &error, long double XD, long double YD, long double HD, long double RD)
{
    const long double H = std::clamp(HD, 0.0L, cavity_.Length * 1e6L);
    const long double zd = cavity_.ZAperture + H;
    RaySurface = SurfaceNone;
    // Far detector: joining a detector point to an aperture point needs no rejection, but the
    // pairs then need a weight. Height 30 with radii up to 10 gives ratio 3 and this branch;
    // height 20 does not.
    if (H / std::max(EffectiveApertureRadius, RD) > 2.0L) {
        long double dx, dy, ax, ay;
        RandomPointInDisk(*rng_, dx, dy, RD);
        RayPos = TVector{XD + dx, YD + dy, zd};
        RandomPointInDisk(*rng_, ax, ay, EffectiveApertureRadius);
        const long double vx = ax - RayPos.x, vy = ay - RayPos.y, vz = cavity_.ZAperture - zd;
        const long double s = vx * vx + vy * vy + vz * vz;
        const long double d = std::sqrt(s);
        if (d <= 1e-38L) {
            error = DetectorTooCloseText;
            return false;
        }
        RayDir = TVector{vx / d, vy / d, vz / d};
        // Squared cosine over squared distance: 1/900 for a vertical ray from height 30. TraceRay
        // starts from weight 1 regardless, so applying LaunchWeight is left to the caller.
        LaunchWeight = RayDir.z * RayDir.z / s;
        return true;
    }
    // Near detector: each attempt draws a detector point and a cosine-distributed
    // direction together, so that the accepted pairs follow the detector's
    // etendue through the aperture.
    LaunchWeight = 1.0L;
    for (long attempt = 0; attempt < MaxDetectorLaunchAttempts; ++attempt) {
        long double dx, dy;
        // The detector point is redrawn too. Keeping it until some direction passed would give a
        // point that sees little of the aperture the same share as one that sees much.
        RandomPointInDisk(*rng_, dx, dy, RD);
        RayPos = TVector{XD + dx, YD + dy, zd};
        long double u, v;
        do {
            u = 1.0L - 2.0L * rng_->UniformOpen();
            v = 1.0L - 2.0L * rng_->UniformOpen();
        } while (u * u + v * v >= 1.0L);
        RayDir = TVector{u, v, -std::sqrt(1.0L - u * u - v * v)};
        if (RayPassesAperture())
            return true;
    }
    error = NoDetectorRayText;
    return false;
}

// Moves the ray to the next surface it meets. Each test limits its surface by its neighbours, so
// the first accepted hit is taken without comparing distances. On false the ray state is
// unchanged, and TraceRay treats the ray as gone.
bool TTracer::NextIntersection()
{
    const long double x = RayPos.x, y = RayPos.y, z = RayPos.z;
    const long double dx = RayDir.x, dy = RayDir.y, dz = RayDir.z;
    const long double tanA = cavity_.TanAngle;

    if (RaySurface != SurfaceBottom) {
        const long double den = dy - dz * tanA;
        if (den != 0.0L) {
            // A flat bottom has a huge tangent such as 1e38, which reduces this to -z / dz: z = 5
            // and dz = -1 give t = 5.
            const long double t = (z * tanA - y) / den;
            if (t > 1e-6L) {
                const long double xt = x + t * dx, yt = y + t * dy;
                if (xt * xt + yt * yt < R2_) {
                    RayPos = TVector{xt, yt, z + t * dz};
                    RaySurface = SurfaceBottom;
                    return true;
                }
            }
        }
    }

    {
        // Equals dx² + dy² only for a unit RayDir. A vertical ray would give 0, a divisor below.
        long double a = 1.0L - dz * dz;
        if (a == 0.0L)
            a = 1e-6L;
        long double roots[2];
        int nroots = 0;
        if (RaySurface == SurfaceCylinder) {
            // A start on the wall is itself one root, t = 0, so only the other remains. From (10,
            // 0) with dx = -0.6 and dz = 0.8, t is 33.3 and the ray lands at x = -10.
            roots[nroots++] = -2.0L * (x * dx + y * dy) / a;
        } else {
            const long double b = 2.0L * (x * dx + y * dy);
            const long double c = x * x + y * y - R2_;
            const long double D = b * b - 4.0L * a * c;
            if (D > 0.0L) {
                const long double sd = std::sqrt(D);
                roots[nroots++] = (-b - sd) / (2.0L * a);
                roots[nroots++] = (-b + sd) / (2.0L * a);
            }
        }
        for (int k = 0; k < nroots; ++k) {
            const long double t = roots[k];
            // Written as a negation so that a NaN root is skipped too.
            if (!(t > 1e-6L))
                continue;
            const long double zt = z + t * dz;
            long double xt = x + t * dx, yt = y + t * dy;
            // The wall exists only between the sloping bottom, at height yt / tanA, and the
            // aperture plane.
            if (zt < cavity_.ZAperture && zt > yt / tanA) {
                const long double r = std::sqrt(xt * xt + yt * yt);
                // Puts the point back on the radius. The shortcut for wall starts above and the
                // normal in TraceRay both rely on it.
                if (std::fabs(1.0L - r / R_) > 1e-6L) {
                    xt *= R_ / r;
                    yt *= R_ / r;
                }
                RayPos = TVector{xt, yt, zt};
                RaySurface = SurfaceCylinder;
                return true;
            }
        }
    }

    // Only a ray moving up can reach the aperture plane from inside.
    if (cavity_.Baffled && RaySurface != SurfaceDiaphragm && dz > 0.0L) {
        const long double t = (cavity_.ZAperture - z) / dz;
        const long double xt = x + t * dx, yt = y + t * dy;
        const long double r = std::sqrt(xt * xt + yt * yt);
        // A ray crossing the plane within the aperture radius is not stopped and leaves the
        // cavity.
        if (r > EffectiveApertureRadius && r < R_) {
            RayPos = TVector{xt, yt, cavity_.ZAperture};
            RaySurface = SurfaceDiaphragm;
            return true;
        }
    }
    return false;
}

// The parameters change meaning with the kind: beam centre and radius, focus and cone angle, or
// detector centre, distance and radius.
bool TTracer::Launch(std::string &error)
{
    const auto &p = cavity_.VC[vcIndex_];
    switch (cavity_.ViewIndex) {
    case vkConical:
        return LaunchConicalRay(error, p[0], p[1], p[2], p[3]);
    case vkIntegrated:
        return LaunchIntegratedRay(error, p[0], p[1], p[2], p[3]);
    default:
        return LaunchNormalRay(error, p[0], p[1], p[2]);
    }
}

// Uses random draws like a trace, so calling it shifts the sequence for later rays. If only the
// intersection fails, the start point has already been written.
bool TTracer::FindFirstBounce(long double &x0, long double &y0, long double &z0, long double &x1, long double &y1,
                              long double &z1, std::string &error)
{
    if (!Launch(error))
        return false;
    x0 = RayPos.x;
    y0 = RayPos.y;
    z0 = RayPos.z;
    if (!NextIntersection()) {
        error = NoFirstBounceText;
        return false;
    }
    x1 = RayPos.x;
    y1 = RayPos.y;
    z1 = RayPos.z;
    return true;
}

// One draw picks the component, and only that component's reflectance enters the weight. With Kd
// 0.7 and Kqs 0.2, a draw of 0.75 picks the second. Kg is not read: the third takes the remainder,
// which equals Kg only if the three sum to 1.
[[gnu::always_inline]] inline void TTracer::Reflect(int w, int surface, const TVector &arriving, TVector &dir, long double &weight)
{
    const TSurface &m = surfaces_[surface - 1];
    const long double u = rng_->UniformOpen();
    if (u < m.Kd)
        SampleDiffuse(*rng_, dir, weight, m.Rd[w]);
    else if (u < m.Kd + m.Kqs)
        SampleFacet(*rng_, arriving, dir, weight, m.SigmaQs, m.Rqs[w]);
    else
        SampleFacet(*rng_, arriving, dir, weight, m.SigmaG, m.Rg[w]);
}

void TTracer::SampleReflection(int w, int surface, const TVector &arriving, TVector &dir, long double &weight)
{
    Reflect(w, surface, arriving, dir, weight);
}

long double TTracer::TemperatureAt(long double z) const
{
    const auto &zs = cavity_.Z;
    const auto &ts = cavity_.T;
    const size_t n = zs.size();
    if (z <= zs[0])
        return ts[0];
    if (z >= zs[n - 1])
        return ts[n - 1];
    // The first interval [z_j, z_j+1] that holds z (compared as doubles) is the
    // first one whose upper node is not below z.
    const double zd = double(z);
    // For nodes at 0, 10 and 20, z = 12 finds the node at 20 and gives j = 1. Rounding keeps the
    // order, so a z below the last node cannot run past the end.
    const size_t j = size_t(std::lower_bound(zRounded_.begin() + 1, zRounded_.end(), zd) - zRounded_.begin()) - 1;
    return ts[j] + (z - zs[j]) * (ts[j + 1] - ts[j]) / (zs[j + 1] - zs[j]);
}

// Returns false only if the launch fails. A ray that escapes, even without a hit, is a success.
bool TTracer::TraceRay(std::string &error)
{
    RayAbsorbedIso = 0.0L;
    RayAbsorbedNoniso = 0.0L;
    long double A = 0.0L, B = 0.0L;
    if (!Launch(error))
        return false;
    const bool noniso = cavity_.Nonisothermal;
    const long double lambda = noniso ? cavity_.WL[wlIndex_] : 0.0L;
    const long double threshold = cavity_.Threshold;
    long double w = 1.0L;
    long long bounces = 0;
    // Absorbed sum and w add up to 1 throughout: two bounces with rho 0.1 absorb 0.9 and 0.09 and
    // leave 0.01.
    while (w > threshold) {
        if (!NextIntersection())
            break;
        ++bounces;
        const int s = RaySurface;
        if (s == SurfaceCylinder)
            SurfaceNormals[SurfaceCylinder] = TVector{-RayPos.x / R_, -RayPos.y / R_, 0.0L};
        const TVector &n = SurfaceNormals[s];
        const long double c = Dot(RayDir, n);
        // The cosine c is negative on arrival; fabs guards the root when rounding takes c beyond 1
        // in size.
        const TVector arriving{std::sqrt(std::fabs(1.0L - c * c)), 0.0L, c};
        TVector local;
        long double rho;
        Reflect(wlIndex_, s, arriving, local, rho);
        TVector g;
        // Needs the arriving RayDir, so that is replaced only afterwards.
        Frame(g.x, g.y, g.z, RayDir.x, RayDir.y, RayDir.z, n.x, n.y, n.z, local.x, local.y, local.z);
        const long double gl = std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z);
        RayDir = TVector{g.x / gl, g.y / gl, g.z / gl};
        const long double absorbed = w * (1.0L - rho);
        A += absorbed;
        if (noniso)
            B += absorbed * Global::PlanckFactor(lambda, TemperatureAt(RayPos.z));
        w *= rho;
    }
    BounceCount += bounces;
    RayAbsorbedIso = A;
    // The weight left at the end, escaped or below the threshold, is counted at the background
    // temperature.
    if (noniso)
        RayAbsorbedNoniso = B + w * Global::PlanckFactor(lambda, cavity_.TBg);
    return true;
}

} // namespace MCRT
