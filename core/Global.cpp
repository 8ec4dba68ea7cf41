/*
 * Evaluates a surface's reflectance from direction vectors and, going the other way, finds the
 * lobe parameter that yields a wanted directional-hemispherical reflectance. The three-component
 * sum calls the lobe for its two glossy terms, and the lobe relies on the vector helpers and the
 * Fresnel factor. The root finder instead obtains the integrated reflectance from a cubature work
 * store, one integration per trial, and reports through its reference arguments. The remaining
 * routines are independent arithmetic on their arguments: weights, Planck factor, axial mapping,
 * wall temperature and swarm spread.
 */
#include "core/Global.h"

#include "core/DHR_WGMD.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Maths.h"

#include <cmath>
#include <vector>

namespace Global {

namespace {
using Maths::Pi;
} // namespace

long double VectorNorm(const TVector &v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

void VectorNormalised(const TVector &v, TVector &out)
{
    // The length is not tested, so v must be non-zero. It is taken before out is written, and each
    // component is read before its own slot is overwritten, so out may be v itself.
    const long double len = VectorNorm(v);
    out.x = v.x / len;
    out.y = v.y / len;
    out.z = v.z / len;
}

void NormaliseInPlace(TVector &v)
{
    const long double len = VectorNorm(v);
    v.x = v.x / len;
    v.y = v.y / len;
    v.z = v.z / len;
}

void VectorCross(const TVector &a, const TVector &b, TVector &out)
{
    // Through temporaries, so that out may alias a or b.
    const long double x = a.y * b.z - a.z * b.y;
    const long double y = a.z * b.x - a.x * b.z;
    const long double z = a.x * b.y - a.y * b.x;
    out.x = x;
    out.y = y;
    out.z = z;
}

long double SchlickFresnel(long double F0, long double cosine)
{
    if (F0 == 0.0L)
        return 0.0L;
    const long double t = 1.0L - cosine;
    const long double t2 = t * t;
    // The fifth power is built as t times t2 squared. For F0 = 0.04 and cosine 0.5, t is 0.5 and
    // the result is 0.04 + 0.96 * 0.03125 = 0.07.
    return F0 + (1.0L - F0) * (t * (t2 * t2));
}

long double LobeBRDF(const TVector &incident, const TVector &reflected, long double F0, long double sigma)
{
    const TVector &i = incident;
    const TVector &r = reflected;
    const long double cosDelta = std::cos(std::atan2(r.y, r.x) - std::atan2(i.y, i.x));
    const long double cosI = -i.z;
    const long double sinI = std::sqrt(1.0L - i.z * i.z);
    const long double cosR = r.z;
    const long double sinR = std::sqrt(r.x * r.x + r.y * r.y);

    // Because incident points into the surface, subtracting it adds the direction back to the
    // source, which gives the half vector between source and viewer.
    TVector h{r.x - i.x, r.y - i.y, r.z - i.z};
    NormaliseInPlace(h);
    long double tanH;
    if (h.z == 0.0L)
        tanH = 1e38L;
    else
        tanH = std::sqrt(1.0L - h.z * h.z) / h.z;

    const long double F = SchlickFresnel(F0, (-i.x) * h.x + (-i.y) * h.y + (-i.z) * h.z);
    const long double t = tanH / sigma;
    const long double s = cosI + cosR;
    const long double s2 = s * s;
    // For unit directions, twice the bracket is the squared length of the unnormalised half
    // vector, and s is its z component. At normal incidence and normal reflection this gives F0 /
    // (Pi * sigma^2) * 4 / 16 = F0 / (4 * Pi * sigma^2).
    return F / (Pi * (sigma * sigma)) * std::exp(-(t * t)) * 2.0L * (1.0L + cosI * cosR - sinI * sinR * cosDelta) /
           (s2 * s2);
}

long double BRDF3C(const TVector &incident, const TVector &reflected, long double Kd, long double Kqs,
                   long double Kg, long double SigmaQs, long double SigmaG, long double Rd, long double Rqs,
                   long double Rg)
{
    long double value = 0.0L;
    if (Kd > 0.0L)
        value = value + Kd * Rd / Pi;
    if (Kqs > 0.0L)
        value = value + Kqs * LobeBRDF(incident, reflected, Rqs, SigmaQs);
    if (Kg > 0.0L)
        value = value + Kg * LobeBRDF(incident, reflected, Rg, SigmaG);
    return value;
}

void NormaliseWeights(long double &w1, long double &w2, long double &w3, long double a, long double b,
                      long double c)
{
    // The weights arrive by value, so a caller may pass the same variables as inputs and outputs.
    // Weights 1, 1, 2 become 0.25, 0.25, 0.5.
    const long double s = (a + b) + c;
    if (std::fabs(s) < 1e-38L) {
        w1 = w2 = w3 = 0.0L;
        return;
    }
    w1 = a / s;
    w2 = b / s;
    w3 = c / s;
}

long double PlanckFactor(long double wavelengthUm, long double temperatureK)
{
    if (wavelengthUm * temperatureK == 0.0L)
        return 0.0L;
    // The factor 1e-6 turns micrometres into metres to match C2. At 10 um and 1000 K, x is about
    // 1.439 and the result about 0.311.
    const long double x = C2 / (wavelengthUm * 1e-6L * temperatureK);
    const long double ex = std::exp(x);
    // When the exponential overflows, the 1 in the denominator is negligible, so exp(-x) keeps
    // whatever tiny value is still representable instead of dividing by infinity.
    if (std::isinf(ex))
        return std::exp(-x);
    return 1.0L / (ex - 1.0L);
}

long double XiFromZ(long double z, long double zDeepest, long double length)
{
    return (z - zDeepest) / length;
}

long double ZFromXi(long double xi, long double zDeepest, long double length)
{
    return xi * length + zDeepest;
}

long double InterpolateTemperature(long double z, const long double *zNodes, const long double *tNodes, int n)
{
    if (n < 1)
        return std::nanl("");
    if (n == 1)
        return tNodes[0];
    if (z <= zNodes[0])
        return tNodes[0];
    if (z >= zNodes[n - 1])
        return tNodes[n - 1];
    // The interval test works on doubles, as the stored nodes were once doubles.
    const double zd = static_cast<double>(z);
    // At a node shared by two intervals the earlier one answers. With nodes 0 and 10 at 300 and
    // 320, z = 4 gives 300 + 4 * 20 / 10 = 308.
    for (int j = 0; j + 1 < n; ++j) {
        if (static_cast<double>(zNodes[j]) <= zd && zd <= static_cast<double>(zNodes[j + 1]))
            return tNodes[j] + (z - zNodes[j]) * (tNodes[j + 1] - tNodes[j]) / (zNodes[j + 1] - zNodes[j]);
    }
    // Only a NaN position or nodes out of order get here.
    return std::nanl("");
}

long double SwarmSpread(const long double *positions, int swarmSize, int paramCount, int stride)
{
    if (swarmSize <= 0 || paramCount <= 0)
        return 0.0L;
    // Up to ten parameters the centroid stays on the stack; the vector is allocated only for more.
    long double local[10];
    std::vector<long double> wide;
    long double *mean = local;
    if (paramCount > 10) {
        wide.resize(paramCount);
        mean = wide.data();
    }
    for (int k = 0; k < paramCount; ++k) {
        long double sum = 0.0L;
        for (int i = 0; i < swarmSize; ++i)
            sum = sum + positions[static_cast<long>(i) * stride + k];
        mean[k] = sum / swarmSize;
    }
    long double total = 0.0L;
    for (int i = 0; i < swarmSize; ++i) {
        long double d2 = 0.0L;
        for (int k = 0; k < paramCount; ++k) {
            const long double d = positions[static_cast<long>(i) * stride + k] - mean[k];
            d2 = d2 + d * d;
        }
        total = total + std::sqrt(d2);
    }
    // Particles (0, 0) and (6, 8) have centroid (3, 4) and lie 5 from it, so the result is 10 / 2
    // / 2 = 2.5.
    return total / paramCount / swarmSize;
}

// Looks for a zero of target minus DHR over R in [0, 1]. R is written only in finish, and warnings
// is never cleared here, so its flags and count accumulate when one object serves several calls.
bool SolvePartialReflectance(const std::string &name, long double &R, std::string &errorText,
                             long double angleDeg, long double target, long double sigma,
                             SolveWarnings &warnings, DHR_WGMD::CubatureWorkStore *store)
{
    bool stopped = false;
    auto residual = [&](long double trial) {
        const DHR_WGMD::CubatureResult r =
            (store ? *store : DHR_WGMD::DefaultStore()).LobeDHR(angleDeg, trial, sigma, BrentRelErr);
        const int code = r.errorCode;
        const long double achieved = r.achievedRelErr, dhr = r.value;
        if (code == DHR_WGMD::Stopped) {
            stopped = true;
            // This zero is a placeholder, not a root. Each evaluation must be followed by
            // stoppedHere before its value is used, or the search would accept the point as an
            // exact solution.
            return 0.0L;
        }
        // Any other error code only records a warning; the value obtained is still used in the
        // search.
        if (code != 0) {
            warnings.InsufficientAccuracy = true;
            ++warnings.InsufficientAccuracyCount;
            warnings.AchievedRelErr = achieved;
            warnings.InsufficientAccuracyText =
                "Insufficient accuracy of adaptive integration in the Brent method\rAcieved Relative Accuracy = " +
                SysUtils::FloatToStr(achieved);
        }
        return target - dhr;
    };
    const std::string rangeText = "Partial Reflectance for " + name + " cannot be found within [0, 1] range" +
                                  "\r" + "The 3C model could be inapplicable to entire spectral range chosen";

    auto stoppedHere = [&]() {
        if (!stopped)
            return false;
        warnings.Stopped = true;
        errorText = "Stopped";
        return true;
    };

    errorText.clear();
    long double a = 0.0L, b = 1.0L;
    long double fa = residual(a);
    long double fb = residual(b);
    if (stoppedHere())
        return false;
    // Equal signs mean no bracket. A zero at either end passes, and the first pass of the loop
    // then returns that end.
    if (fa * fb > 0.0L) {
        errorText = rangeText;
        return false;
    }

    // The lobe's DHR jumps at R = 0, so a sign change there need not be a root: accept the
    // final point only when its residual is small.
    auto finish = [&](long double root, long double residualAtRoot) {
        // Written as a negated comparison so that a NaN residual is rejected too.
        if (!(std::fabs(residualAtRoot) <= BrentResidualTolerance)) {
            errorText = rangeText;
            return false;
        }
        R = root;
        return true;
    };

    // In the loop b is the best estimate, a the previous one, and c the point that brackets the
    // root with b. d is the current step and e an earlier one used to judge progress. Starting
    // with c = b makes the first pass reset c to a.
    long double c = b, fc = fb;
    long double d = b - a, e = d;
    for (int iter = 0; iter < BrentMaxIterations; ++iter) {
        if (fb * fc > 0.0L) {
            c = a;
            fc = fa;
            d = b - a;
            e = d;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        // Half the bracket must shrink to this width; at b = 0.5 it is about 1.005e-7.
        const long double tol1 = 2e-7L * std::fabs(b) + 5e-10L;
        const long double xm = 0.5L * (c - b);
        if (std::fabs(xm) <= tol1 || fb == 0.0L)
            return finish(b, fb);
        if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
            const long double s = fb / fa;
            long double p, q;
            // With two distinct points the step is a secant, with three an inverse quadratic. For
            // a = c = 0, fa = 0.4, b = 1, fb = -0.1: s = -0.25, xm = -0.5, p = 0.25, q = 1.25, so
            // the step is -0.2 and b becomes 0.8.
            if (a == c) {
                p = 2.0L * xm * s;
                q = 1.0L - s;
            } else {
                q = fa / fc;
                const long double r = fb / fc;
                p = s * (2.0L * xm * q * (q - r) - (b - a) * (r - 1.0L));
                q = (q - 1.0L) * (r - 1.0L) * (s - 1.0L);
            }
            // The step wanted is minus p / q. Moving the sign into q leaves p non-negative for the
            // test below.
            if (p > 0.0L)
                q = -q;
            p = std::fabs(p);
            const long double min1 = 3.0L * xm * q - std::fabs(tol1 * q);
            const long double min2 = std::fabs(e * q);
            // Interpolation is taken only if it stays within about three quarters of the way to c
            // and is shorter than half of e; otherwise the bracket is bisected.
            if (2.0L * p < (min1 < min2 ? min1 : min2)) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        // A step below the tolerance is stretched to tol1 towards c, so the estimate keeps moving
        // and the bracket can close.
        if (std::fabs(d) > tol1)
            b = b + d;
        else
            b = b + (xm >= 0.0L ? std::fabs(tol1) : -std::fabs(tol1));
        fb = residual(b);
        if (stoppedHere())
            return false;
    }

    // Running out of iterations is a warning, not a failure in itself: the last estimate is still
    // returned if its residual is small enough.
    warnings.IterationLimit = true;
    warnings.IterationLimitText = "Maximal number of iterations (" + std::to_string(BrentMaxIterations) +
                                  ") is achieved" + "\r" + "Precision of Partial Reflectances could be insufficient";
    return finish(b, fb);
}

} // namespace Global
