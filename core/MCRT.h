// Monte Carlo ray tracing through the cavity: launches of the three kinds of
// viewing condition, the nearest intersection with bottom, cylindrical wall and
// diaphragm, and the weighted trace of one ray with reflections sampled from the
// three-component model of each surface.
//
// One tracer object holds the state of the one ray in flight, the surface normals
// and a private copy of everything it reads from the packed dataset and the
// surface materials, so the hot loop touches nothing else and allocates nothing.
#pragma once

#include "core/DatasetRecord.h"
#include "core/Global.h"
#include "core/Interpolation3C.h"
#include "core/MT19937.h"
#include "core/MaterialRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace MCRT {

using Global::TVector;

// Surface indices, shared with the materials and partial-reflectance tables.
enum : uint8_t {
    SurfaceNone = 0,
    SurfaceBottom = 1,
    SurfaceCylinder = 2,
    SurfaceDiaphragm = 3,
};

enum TViewKind : int { vkNormal = 0, vkConical = 1, vkIntegrated = 2 };

// Fraction of the cavity length by which the drawings (and the normal launch)
// rise above the aperture plane.
constexpr long double SectionMargin = 0.05L;

// Attempts the near-detector launch makes before it gives up.
constexpr long MaxDetectorLaunchAttempts = 1000000;

extern const char *const OutOfApertureText;   // "OUT OF CAVITY APERTURE"
extern const char *const DetectorTooCloseText;
extern const char *const NoDetectorRayText;
extern const char *const NoFirstBounceText;

// What the tracer reads of a packed dataset. Arrays of viewing conditions and
// wavelengths are 1-based (slot 0 unused) as in the dataset record.
struct TCavity {
    bool Baffled = false;
    long double Length = 0, R = 0, Angle = 90, TanAngle = 1e38L;
    long double ZAperture = 0;               // ZNode[1], the aperture plane
    long double EffectiveApertureRadius = 0; // RA with a diaphragm, otherwise R
    long double Threshold = 1e-12L;
    long double TRef = 0, TBg = 0;
    int ViewIndex = vkNormal;
    std::vector<std::array<long double, 4>> VC; // VC[j] = VCParam1..4 of condition j, j = 1..NVC
    std::vector<long double> WL;                // WL[w], w = 1..NWL
    bool Nonisothermal = false;
    std::vector<long double> Z, T; // temperature nodes, 0-based, ascending z

    int NVC() const { return VC.empty() ? 0 : int(VC.size()) - 1; }
    int NWL() const { return WL.empty() ? 0 : int(WL.size()) - 1; }
};

// The three-component model of one surface with its partial reflectances at
// every dataset wavelength (index 1..NWL; 0 unused).
struct TSurface {
    long double Kd = 0, Kqs = 0, Kg = 0, SigmaQs = 0, SigmaG = 0;
    std::vector<long double> Rd, Rqs, Rg;
};

// Fills a cavity description from a packed dataset (geometry, viewing conditions,
// wavelengths, temperatures and rays sections).
TCavity CavityFromDataset(const DatasetRecord &ds);

// Upper z bound of the cavity section drawn for viewing condition v, which is
// also the height from which normal and conical rays are launched.
long double LaunchHeightFor(const TCavity &cavity, int v);
long double LaunchHeightFor(const DatasetRecord &ds, int v);

// Samplers and frame, free of tracer state so that they can be checked alone.
void RandomPointInDisk(MT19937 &rng, long double &x, long double &y, long double radius);
void LocalToGlobalDirection(long double &x, long double &y, long double &z,
                            long double ux, long double uy, long double uz,
                            long double nx, long double ny, long double nz,
                            long double lx, long double ly, long double lz);
void SampleDiffuseDirection(MT19937 &rng, const TVector &arriving, TVector &dir, long double &weight,
                            long double Rd);
void SampleFacetReflection(MT19937 &rng, const TVector &arriving, TVector &dir, long double &weight,
                           long double sigma, long double R);

class TTracer {
public:
    explicit TTracer(MT19937 &rng) : rng_(&rng) {}
    // A copy of a prepared tracer that draws from its own generator: the workers of a
    // run each trace with one.
    TTracer(const TTracer &prepared, MT19937 &rng) : TTracer(prepared) { rng_ = &rng; }
    TTracer(const TTracer &) = default;
    TTracer &operator=(const TTracer &) = delete;

    MT19937 &Generator() const { return *rng_; }

    // Copies the geometry and the surfaces into the tracer. surfaces[0..2] are the
    // bottom, the cylindrical part and the diaphragm.
    void PrepareTracing(const TCavity &cavity, const std::array<TSurface, 3> &surfaces);
    // Same from the packed dataset, the three surface materials and their
    // partial reflectances on the dataset wavelengths.
    void PrepareTracing(const DatasetRecord &ds, const SurfaceMaterialArray &materials,
                        const SurfaceReflectanceTable &rd, const SurfaceReflectanceTable &rqs,
                        const SurfaceReflectanceTable &rg);
    // Same, interpolating the partial reflectances itself.
    void PrepareTracing(const DatasetRecord &ds, const SurfaceMaterialArray &materials);

    const TCavity &Cavity() const { return cavity_; }

    // Selects the viewing condition (1-based) and sets the launch height for it.
    void SetCurrentVCIndex(int v);
    int CurrentVCIndex() const { return vcIndex_; }
    void SetCurrentWavelengthIndex(int w);
    int CurrentWavelengthIndex() const { return wlIndex_; }

    bool RayPassesAperture() const;
    bool LaunchNormalRay(std::string &error, long double XB, long double YB, long double RB);
    bool LaunchConicalRay(std::string &error, long double XF, long double YF, long double ZF, long double Beta);
    bool LaunchIntegratedRay(std::string &error, long double XD, long double YD, long double HD, long double RD);
    bool NextIntersection();
    bool FindFirstBounce(long double &x0, long double &y0, long double &z0, long double &x1, long double &y1,
                         long double &z1, std::string &error);
    void SampleReflection(int wavelengthIndex, int surface, const TVector &arriving, TVector &dir,
                          long double &weight);
    bool TraceRay(std::string &error);

    // Ray state.
    TVector RayPos{0, 0, 0};
    TVector RayDir{0, 0, -1};
    uint8_t RaySurface = SurfaceNone;
    long double LaunchWeight = 1;
    long double LaunchHeight = 0;
    long double EffectiveApertureRadius = 0;
    std::array<TVector, 4> SurfaceNormals{};
    long double RayAbsorbedIso = 0;
    long double RayAbsorbedNoniso = 0;
    // Reflections counted over all traces since preparation; benchmarks read it.
    long long BounceCount = 0;

private:
    bool Launch(std::string &error);
    void Reflect(int wavelengthIndex, int surface, const TVector &arriving, TVector &dir, long double &weight);
    long double TemperatureAt(long double z) const;

    MT19937 *rng_;
    TCavity cavity_;
    std::array<TSurface, 3> surfaces_;
    long double R_ = 0, R2_ = 0;
    int vcIndex_ = 0;
    int wlIndex_ = 0;
    std::vector<double> zRounded_; // temperature nodes as doubles, for the interval search
};

} // namespace MCRT
