// Reflectance maths shared by the tracer, the model builder, the fitting and the plots:
// three-vectors, the Schlick Fresnel factor, the microfacet lobe, the three-component
// reflectance model, the Planck factor, the axial coordinate mapping, the wall temperature,
// the swarm spread and the partial-reflectance root finder. Plain routines without state;
// whatever they read from a dataset or a swarm is passed in.
#pragma once

#include <string>

namespace DHR_WGMD {
class CubatureWorkStore;
}

namespace Global {

// Direction or point in the local frame of a surface point (z along the normal into the
// cavity space) or in the cavity frame.
struct TVector {
    long double x, y, z;
};

// Second radiation constant, m·K.
inline constexpr long double C2 = 0.014387752L;

long double VectorNorm(const TVector &v);
void VectorNormalised(const TVector &v, TVector &out);
void NormaliseInPlace(TVector &v);
void VectorCross(const TVector &a, const TVector &b, TVector &out);

// F0 + (1 - F0)(1 - cosine)^5, and exactly 0 for F0 = 0 (a black lobe stays black at grazing).
long double SchlickFresnel(long double F0, long double cosine);

// One microfacet lobe in 1/sr. incident travels into the surface (z < 0); reflected leaves it.
long double LobeBRDF(const TVector &incident, const TVector &reflected, long double F0, long double sigma);

// The three-component model in 1/sr; a weight of zero or less skips its term.
long double BRDF3C(const TVector &incident, const TVector &reflected, long double Kd, long double Kqs,
                   long double Kg, long double SigmaQs, long double SigmaG, long double Rd, long double Rqs,
                   long double Rg);

// w1..w3 = a, b, c divided by their sum; all zero when the sum vanishes.
void NormaliseWeights(long double &w1, long double &w2, long double &w3, long double a, long double b,
                      long double c);

// 1/(exp(c2/(lambda T)) - 1), wavelength in um, temperature in K; 0 when lambda·T = 0.
long double PlanckFactor(long double wavelengthUm, long double temperatureK);

// Normalised axial coordinate: 0 at the deepest point of the bottom, 1 at the aperture plane.
long double XiFromZ(long double z, long double zDeepest, long double length);
long double ZFromXi(long double xi, long double zDeepest, long double length);

// Wall temperature at z by linear interpolation of the ascending nodes zNodes[0..n-1];
// clamped to the end temperatures outside them. n >= 1.
long double InterpolateTemperature(long double z, const long double *zNodes, const long double *tNodes, int n);

// Mean distance of the particles from their centroid, divided by the number of parameters.
// Coordinate k of particle i is positions[i * stride + k].
long double SwarmSpread(const long double *positions, int swarmSize, int paramCount, int stride);

// Warnings of the partial-reflectance solver. They never stop it; the window that called it
// shows the texts.
struct SolveWarnings {
    bool IterationLimit = false;
    std::string IterationLimitText;
    // Some cubature inside the search missed its requested accuracy.
    bool InsufficientAccuracy = false;
    int InsufficientAccuracyCount = 0;
    // Achieved relative accuracy of the last cubature that missed it.
    long double AchievedRelErr = 0.0L;
    std::string InsufficientAccuracyText;

    // The cubature's store was asked to stop: the search ended without a result.
    bool Stopped = false;

    bool Any() const { return IterationLimit || InsufficientAccuracy; }
};

inline constexpr int BrentMaxIterations = 1000;
inline constexpr long double BrentRelErr = 1e-8L;
// A returned R whose residual is larger than this did not solve the equation: the lobe's
// DHR jumps at R = 0 and a target inside that jump brackets a discontinuity, not a root.
inline constexpr long double BrentResidualTolerance = 1e-5L;

// Partial reflectance R in [0, 1] of a lobe (width sigma) whose DHR at the incidence angle
// equals target, by Brent's method. On failure R is left unchanged and errorText says why.
// store: the cubature's work store (one per thread; null for the process-wide one); when
// its stop query asks to stop, the search ends at once, false, with warnings.Stopped set.
bool SolvePartialReflectance(const std::string &name, long double &R, std::string &errorText,
                             long double angleDeg, long double target, long double sigma,
                             SolveWarnings &warnings, DHR_WGMD::CubatureWorkStore *store = nullptr);

} // namespace Global
