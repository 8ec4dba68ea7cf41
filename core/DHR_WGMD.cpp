#include "core/DHR_WGMD.h"

#include "core/Global.h"
#include "platform/rtl/Maths.h"

#include <cmath>
#include <limits>

namespace DHR_WGMD {

namespace {

using Maths::Pi;
constexpr int n = Dimensions;
// Codes above this would overflow a 32-bit signed code after one more digit.
constexpr long long CodeLimit = (2147483647LL - n) / (n + 1);

// Rule parameters, evaluated once in extended precision.
struct RuleConstants {
    long double lambda2, lambda4, lambda5, ratio;
    long double w1, w2, w3, w4, w5;
    long double p1, p2, p3, p4;
    RuleConstants()
    {
        const long double dn = n;
        lambda2 = std::sqrt(9.0L / 70.0L);
        lambda4 = std::sqrt(9.0L / 10.0L);
        lambda5 = std::sqrt(9.0L / 19.0L);
        ratio = (lambda2 / lambda4) * (lambda2 / lambda4);
        w1 = (12824.0L - 9120.0L * dn + 400.0L * dn * dn) / 19683.0L;
        w2 = 980.0L / 6561.0L;
        w3 = (1820.0L - 400.0L * dn) / 19683.0L;
        w4 = 200.0L / 19683.0L;
        w5 = 6859.0L / 19683.0L / static_cast<long double>(1 << n);
        p1 = (729.0L - 950.0L * dn + 50.0L * dn * dn) / 729.0L;
        p2 = 245.0L / 486.0L;
        p3 = (265.0L - 100.0L * dn) / 1458.0L;
        p4 = 25.0L / 729.0L;
    }
};

const RuleConstants &Rule()
{
    static const RuleConstants constants;
    return constants;
}

// The lobe for one incidence angle; the incidence trigonometry is the same on every call.
struct Lobe {
    long double R, sigma, sinI, cosI;

    Lobe(long double thetaIDeg, long double R_, long double sigma_) : R(R_), sigma(sigma_)
    {
        const long double thetaI = thetaIDeg * Pi / 180.0L;
        sinI = std::sin(thetaI);
        cosI = std::cos(thetaI);
    }

    long double BRDF(long double thetaR, long double phiR) const
    {
        // The incident ray travels along L; V is the reflected direction.
        const long double Lx = sinI, Ly = 0.0L, Lz = -cosI;
        const long double sinR = std::sin(thetaR), cosR = std::cos(thetaR);
        const long double Vx = sinR * std::cos(phiR);
        const long double Vy = sinR * std::sin(phiR);
        const long double Vz = cosR;

        Global::TVector h{Vx - Lx, Vy - Ly, Vz - Lz};
        Global::NormaliseInPlace(h);
        const long double cosH = h.z;
        long double tanH;
        if (cosH == 0.0L)
            tanH = 1e38L;
        else
            tanH = std::sqrt(1.0L - cosH * cosH) / cosH;

        const long double c = (-Lx) * h.x + (-Ly) * h.y + (-Lz) * h.z;
        const long double F = Global::SchlickFresnel(R, c);

        const long double dPhi = std::atan2(Vy, Vx) - std::atan2(Ly, Lx);
        const long double q = 1.0L + cosI * cosR - sinI * std::sqrt(Vx * Vx + Vy * Vy) * std::cos(dPhi);

        const long double t = tanH / sigma;
        const long double s = cosI + cosR;
        const long double s2 = s * s;
        return F / (Pi * (sigma * sigma)) * std::exp(-(t * t)) * 2.0L * q / (s2 * s2);
    }

    long double operator()(long double thetaR, long double phiR) const
    {
        return BRDF(thetaR, phiR) * std::sin(thetaR) * std::cos(thetaR);
    }
};

// Running sums of the record being built.
struct Accumulator {
    long double value = 0.0L;
    long double error = 0.0L;
    long double D[n] = {};
};

template <class F>
void ApplyRule(const F &f, const long double c[n], const long double w[n], Accumulator &acc)
{
    const RuleConstants &k = Rule();
    long double V = static_cast<long double>(1 << n);
    for (int i = 0; i < n; ++i)
        V = V * w[i];

    const long double f0 = f(c[0], c[1]);
    long double S2 = 0.0L, S3 = 0.0L;
    for (int i = 0; i < n; ++i) {
        long double x[n] = {c[0], c[1]};
        x[i] = c[i] - k.lambda2 * w[i];
        const long double f1 = f(x[0], x[1]);
        x[i] = c[i] + k.lambda2 * w[i];
        const long double f2 = f(x[0], x[1]);
        x[i] = c[i] - k.lambda4 * w[i];
        const long double f3 = f(x[0], x[1]);
        x[i] = c[i] + k.lambda4 * w[i];
        const long double f4 = f(x[0], x[1]);
        S2 = S2 + (f1 + f2);
        S3 = S3 + (f3 + f4);
        acc.D[i] = acc.D[i] + std::fabs((f1 + f2 - 2.0L * f0) - k.ratio * (f3 + f4 - 2.0L * f0));
    }

    // One axis pair in two dimensions: the four points c ± lambda4 w1 e1 ± lambda4 w2 e2.
    const long double a0 = k.lambda4 * w[0], a1 = k.lambda4 * w[1];
    long double S4 = 0.0L;
    S4 = S4 + f(c[0] - a0, c[1] - a1);
    S4 = S4 + f(c[0] + a0, c[1] - a1);
    S4 = S4 + f(c[0] - a0, c[1] + a1);
    S4 = S4 + f(c[0] + a0, c[1] + a1);

    const long double b0 = k.lambda5 * w[0], b1 = k.lambda5 * w[1];
    long double S5 = 0.0L;
    S5 = S5 + f(c[0] - b0, c[1] - b1);
    S5 = S5 + f(c[0] + b0, c[1] - b1);
    S5 = S5 + f(c[0] - b0, c[1] + b1);
    S5 = S5 + f(c[0] + b0, c[1] + b1);

    const long double value = V * (k.w1 * f0 + k.w2 * S2 + k.w3 * S3 + k.w4 * S4 + k.w5 * S5);
    const long double comparison = V * (k.p1 * f0 + k.p2 * S2 + k.p3 * S3 + k.p4 * S4);
    acc.value = acc.value + value;
    acc.error = acc.error + std::fabs(value - comparison);
}

} // namespace

struct CubatureWorkStore::Record {
    long double error;
    long double value;
    long long code;
    // Geometry of the first piece of the region's next division.
    long double centre[n];
    long double half[n];
};

namespace {

using Record = CubatureWorkStore::Record;

// Puts the sums into the record and prepares its next division.
void StoreRecord(Record &rec, Accumulator &acc, long long oldCode, bool exhausted)
{
    rec.error = acc.error;
    rec.value = acc.value;
    int axis = 0;
    long double largest = acc.D[0];
    for (int i = 1; i < n; ++i) {
        // Ties go to the higher axis.
        if (acc.D[i] >= largest) {
            largest = acc.D[i];
            axis = i;
        }
    }
    for (int i = 0; i < n; ++i)
        acc.D[i] = 0.0L;
    acc.value = 0.0L;
    acc.error = 0.0L;

    rec.half[axis] = rec.half[axis] / 2.0L;
    rec.centre[axis] = rec.centre[axis] - rec.half[axis];

    if (!exhausted)
        rec.code = axis + 1;
    else if (oldCode > CodeLimit)
        rec.code = -1;
    else
        rec.code = oldCode * (n + 1) + (axis + 1);
}

} // namespace

CubatureWorkStore::CubatureWorkStore(long long regionCapacity)
    : capacity_(regionCapacity < 1 ? 1 : regionCapacity),
      // Default-initialised: the pages are only touched as regions come into use.
      records_(new Record[capacity_]), heap_(new long long[capacity_ + 1])
{
}

CubatureWorkStore::~CubatureWorkStore() = default;

template <class F>
CubatureResult CubatureWorkStore::Run(const F &f, const long double lower[n], const long double upper[n],
                                      long double relErr)
{
    CubatureResult result;
    if (!(relErr > 0.0L)) {
        result.errorCode = BadInput;
        return result;
    }

    Record *const records = records_.get();
    long long *const heap = heap_.get(); // slots 1..count, each a record index
    long long count = 0;

    auto siftUp = [&](long long slot) {
        while (slot > 1) {
            const long long parent = slot / 2;
            if (!(records[heap[parent]].error < records[heap[slot]].error))
                break;
            std::swap(heap[parent], heap[slot]);
            slot = parent;
        }
    };
    auto siftDown = [&](long long slot) {
        for (;;) {
            long long child = 2 * slot;
            if (child > count)
                break;
            if (child + 1 <= count && records[heap[child + 1]].error > records[heap[child]].error)
                ++child;
            if (!(records[heap[child]].error > records[heap[slot]].error))
                break;
            std::swap(heap[child], heap[slot]);
            slot = child;
        }
    };
    // Running totals of the stored regions, with a bound on the rounding they have gathered,
    // spare the full sum at every step: it is taken only where the running totals cannot
    // decide the stopping test on their own, and for the value returned, so the test, the
    // regions and the value are exactly those of summing every region every time.
    constexpr long double eps = std::numeric_limits<long double>::epsilon();
    long double runError = 0.0L, runValue = 0.0L, runAbsValue = 0.0L, drift = 0.0L;
    auto track = [&](const Record &before, const Record &after, bool replaces) {
        const long double oldError = replaces ? before.error : 0.0L, oldValue = replaces ? before.value : 0.0L;
        runError = (runError - oldError) + after.error;
        runValue = (runValue - oldValue) + after.value;
        runAbsValue = (runAbsValue - std::fabs(oldValue)) + std::fabs(after.value);
        drift = drift
                + 2.0L * eps
                      * (std::fabs(runError) + oldError + after.error + std::fabs(runValue) + std::fabs(oldValue)
                         + std::fabs(after.value) + runAbsValue);
    };
    auto store = [&](Record &rec, Accumulator &acc, long long oldCode, bool refinedInPlace) {
        const Record before = rec;
        StoreRecord(rec, acc, oldCode, refinedInPlace);
        track(before, rec, true);
    };
    auto append = [&](const long double c[n], const long double w[n], Accumulator &acc) {
        Record &rec = records[count];
        for (int i = 0; i < n; ++i) {
            rec.centre[i] = c[i];
            rec.half[i] = w[i];
        }
        StoreRecord(rec, acc, 0, false);
        track(rec, rec, false);
        ++count;
        heap[count] = count - 1;
        siftUp(count);
    };
    // True when the full sum cannot reach the tolerance: the running totals, widened by
    // their own rounding and by that of a full sum over every region, still miss it.
    auto surelyShort = [&]() {
        const long double sumRounding = 2.0L * eps * static_cast<long double>(count + 1);
        const long double errorLow = runError - drift - sumRounding * std::fabs(runError);
        const long double valueHigh = std::fabs(runValue) + drift + sumRounding * runAbsValue;
        if (!(errorLow > 0.0L) || !(valueHigh > 1e-300L))
            return false;
        return errorLow > relErr * valueHigh * (1.0L + 1e-9L);
    };

    Accumulator acc;
    long double c[n], w[n];
    for (int i = 0; i < n; ++i) {
        c[i] = (lower[i] + upper[i]) / 2.0L;
        w[i] = (upper[i] - lower[i]) / 2.0L;
    }
    ApplyRule(f, c, w, acc);
    long long evaluations = PointsPerRule;
    append(c, w, acc);

    bool exhausted = false;
    long long nextStopCheck = StopCheckEvaluations;
    // True when the stop query, due after StopCheckEvaluations more evaluations, asks to stop.
    auto stopAsked = [&]() {
        if (!stopQuery_ || evaluations < nextStopCheck)
            return false;
        nextStopCheck = evaluations + StopCheckEvaluations;
        return stopQuery_();
    };
    long double totalValue = 0.0L, achieved = 0.0L;
    // The totals over every region, summed in storage order.
    auto sumAll = [&]() {
        long double totalError = 0.0L;
        totalValue = 0.0L;
        for (long long r = 0; r < count; ++r) {
            totalError = totalError + records[r].error;
            totalValue = totalValue + records[r].value;
        }
        if (totalError == 0.0L)
            achieved = 0.0L;
        else if (std::fabs(totalValue) > 4.9406564584124654e-324L)
            achieved = totalError / std::fabs(totalValue);
        else
            achieved = 1.0L;
    };
    for (;;) {
        if (evaluations >= MinEvaluations && !surelyShort()) {
            sumAll();
            if (achieved <= relErr) {
                result.errorCode = Success;
                break;
            }
        }

        if (stopAsked()) {
            sumAll();
            result.errorCode = Stopped;
            break;
        }
        const long long top = heap[1];
        Record &rec = records[top];
        if (rec.code < 0) {
            sumAll();
            result.errorCode = DivisionCodeOverflow;
            break;
        }
        // Each base-(n+1) digit of the code doubles the pieces along its axis.
        long long pieces = 1;
        long long perAxis[n];
        for (int i = 0; i < n; ++i)
            perAxis[i] = 1;
        for (long long code = rec.code; code > 0; code /= (n + 1)) {
            const int digit = static_cast<int>(code % (n + 1));
            pieces *= 2;
            if (digit >= 1)
                perAxis[digit - 1] *= 2;
        }
        if (evaluations + PointsPerRule * pieces > evaluationLimit_) {
            sumAll();
            result.errorCode = EvaluationLimit;
            break;
        }
        if (!exhausted && pieces + count - 1 > capacity_)
            exhausted = true;
        evaluations += PointsPerRule * pieces;

        if (!exhausted) {
            const int axis = static_cast<int>(rec.code) - 1;
            long double first[n], half[n];
            for (int i = 0; i < n; ++i) {
                first[i] = rec.centre[i];
                half[i] = rec.half[i];
            }
            ApplyRule(f, first, half, acc);
            store(rec, acc, rec.code, false);
            siftDown(1);

            long double second[n] = {first[0], first[1]};
            second[axis] = first[axis] + 2.0L * half[axis];
            ApplyRule(f, second, half, acc);
            append(second, half, acc);
        } else {
            // Refine in place: the whole grid of pieces, axis 1 fastest.
            long double first[n], x[n], half[n];
            long long index[n];
            for (int i = 0; i < n; ++i) {
                first[i] = x[i] = rec.centre[i];
                half[i] = rec.half[i];
                index[i] = 0;
            }
            // A fine grid is millions of pieces: the stop query is asked between them too,
            // counting the pieces done (the evaluations of the whole grid are already counted).
            const long long gridStart = evaluations - PointsPerRule * pieces;
            bool stopped = false;
            for (long long p = 0; p < pieces; ++p) {
                if (stopQuery_ && gridStart + PointsPerRule * p >= nextStopCheck) {
                    nextStopCheck = gridStart + PointsPerRule * p + StopCheckEvaluations;
                    if (stopQuery_()) {
                        stopped = true;
                        break;
                    }
                }
                ApplyRule(f, x, half, acc);
                for (int i = 0; i < n; ++i) {
                    if (++index[i] < perAxis[i]) {
                        x[i] = x[i] + 2.0L * half[i];
                        break;
                    }
                    index[i] = 0;
                    x[i] = first[i];
                }
            }
            if (stopped) {
                // The region keeps its old sums: the grid was not finished.
                sumAll();
                result.errorCode = Stopped;
                break;
            }
            store(rec, acc, rec.code, true);
            siftDown(1);
        }
    }

    result.value = totalValue;
    result.achievedRelErr = achieved;
    result.evaluations = evaluations;
    return result;
}

CubatureResult CubatureWorkStore::Integrate(const Integrand &f, long double lower1, long double upper1,
                                            long double lower2, long double upper2, long double relErr)
{
    const long double lower[n] = {lower1, lower2};
    const long double upper[n] = {upper1, upper2};
    return Run(f, lower, upper, relErr);
}

CubatureResult CubatureWorkStore::AdaptiveCubature(long double thetaIDeg, long double R, long double sigma,
                                                   long double relErr)
{
    const Lobe lobe(thetaIDeg, R, sigma);
    const long double lower[n] = {0.0L, 0.0L};
    const long double upper[n] = {Pi / 2.0L, 2.0L * Pi};
    return Run(lobe, lower, upper, relErr);
}

CubatureResult CubatureWorkStore::LobeDHR(long double thetaIDeg, long double R, long double sigma,
                                          long double relErr)
{
    if (sigma < SmallWidthLimit) {
        // Narrow lobes: straight line between the Fresnel value at width 0 and the
        // integrated value at the limit width.
        CubatureResult r = AdaptiveCubature(thetaIDeg, R, SmallWidthLimit, relErr);
        const long double F = Global::SchlickFresnel(R, std::cos(thetaIDeg * Pi / 180.0L));
        r.value = F + sigma * (r.value - F) / SmallWidthLimit;
        return r;
    }
    return AdaptiveCubature(thetaIDeg, R, sigma, relErr);
}

long double GlossyLobeBRDF(long double R, long double sigma, long double thetaIDeg, long double thetaR,
                           long double phiR)
{
    return Lobe(thetaIDeg, R, sigma).BRDF(thetaR, phiR);
}

long double LobeIntegrand(long double thetaIDeg, long double R, long double sigma, long double thetaR,
                          long double phiR)
{
    return Lobe(thetaIDeg, R, sigma)(thetaR, phiR);
}

CubatureWorkStore &DefaultStore()
{
    static CubatureWorkStore store;
    return store;
}

long double LobeDHR(long double angleDeg, long double R, long double sigma, long double relErr, int &errorCode,
                    long double &achievedRelErr, long long &evaluations)
{
    const CubatureResult r = DefaultStore().LobeDHR(angleDeg, R, sigma, relErr);
    errorCode = r.errorCode;
    achievedRelErr = r.achievedRelErr;
    evaluations = r.evaluations;
    return r.value;
}

} // namespace DHR_WGMD
