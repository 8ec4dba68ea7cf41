/*
 * Fits a polynomial to points by least squares and evaluates it. PolyFit sums powers of the scaled
 * abscissae into the normal equations, has SolveLinearSystem solve them and scales the
 * coefficients back; EvaluatePolynomial then takes such coefficients, lowest power first. The
 * solver reports failure by returning 0, which PolyFit turns into an exception. No state is kept
 * between calls.
 */
#include "chart/series/TeePoly.h"

#include "chart/engine/TeeProTexts.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace TeePoly {

// A and B are used as working space and come back changed. For A = {{0, 2}, {1, 1}} and B = {4, 3}
// the rows are swapped, giving X = {1, 2}; the pivots multiply to 2 and the one swap makes the
// determinant -2.
long double SolveLinearSystem(int N, TMatrix &A, TVector &B, long double Epsilon, TVector &X)
{
    X.assign(std::size_t(std::max(N, 0)), 0.0L);
    if (N <= 0)
        return 0;
    int swaps = 0;
    for (int i = 0; i < N - 1; ++i) {
        int p = i;
        for (int r = i + 1; r < N; ++r)
            if (std::fabs(A[std::size_t(r)][std::size_t(i)]) > std::fabs(A[std::size_t(p)][std::size_t(i)]))
                p = r;
        if (p != i) {
            // Columns left of i are not read again, so swapping starts at i. For the same reason
            // the elimination below never writes the zeros under the pivot.
            for (int k = i; k < N; ++k)
                std::swap(A[std::size_t(i)][std::size_t(k)], A[std::size_t(p)][std::size_t(k)]);
            std::swap(B[std::size_t(i)], B[std::size_t(p)]);
            ++swaps;
        }
        const long double pivot = A[std::size_t(i)][std::size_t(i)];
        if (Epsilon > std::fabs(pivot))
            return 0;
        for (int r = i + 1; r < N; ++r) {
            const long double f = A[std::size_t(r)][std::size_t(i)] / pivot;
            for (int k = i + 1; k < N; ++k)
                A[std::size_t(r)][std::size_t(k)] -= f * A[std::size_t(i)][std::size_t(k)];
            B[std::size_t(r)] -= f * B[std::size_t(i)];
        }
    }
    // The loop above stops one row short, so the last pivot is tested here; for N = 1 this is the
    // only test.
    if (Epsilon > std::fabs(A[std::size_t(N - 1)][std::size_t(N - 1)]))
        return 0;
    long double det = 1;
    for (int j = N - 1; j >= 0; --j) {
        long double s = B[std::size_t(j)];
        for (int k = j + 1; k < N; ++k)
            s -= A[std::size_t(j)][std::size_t(k)] * X[std::size_t(k)];
        X[std::size_t(j)] = s / A[std::size_t(j)][std::size_t(j)];
        det *= A[std::size_t(j)][std::size_t(j)];
    }
    return swaps % 2 ? -det : det;
}

TVector PowerVector(int N, long double x)
{
    TVector v(std::size_t(std::max(N, 0)));
    long double p = 1;
    for (auto &e : v) {
        e = p;
        p *= x;
    }
    return v;
}

long double EvaluatePolynomial(int N, const TVector &Coefficients, long double x)
{
    // Horner's rule: fewer roundings than summing powers.
    long double r = 0;
    // For {1, 2, 3} at x = 2 this runs 3, then 3 * 2 + 2 = 8, then 8 * 2 + 1 = 17. No coefficients
    // give 0.
    for (int k = std::min<int>(N, int(Coefficients.size())) - 1; k >= 0; --k)
        r = r * x + Coefficients[std::size_t(k)];
    return r;
}

TVector PolyFit(int N, const std::vector<double> &X, const std::vector<double> &Y)
{
    // Surplus values in the longer list are ignored.
    const std::size_t m = std::min(X.size(), Y.size());
    if (N < 1 || N > MaxPolyDegree)
        throw SysUtils::Exception(TeeProTexts::Text(25));
    // Fewer distinct abscissae than terms leave the polynomial undetermined, whatever
    // rounding makes of the normal matrix.
    std::set<double> distinct(X.begin(), X.begin() + std::ptrdiff_t(m));
    if (distinct.size() < std::size_t(N))
        throw SysUtils::Exception(TeeProTexts::Text(25));
    // The abscissae are scaled into [-1, 1] so the powers stay comparable; the
    // coefficients are scaled back at the end.
    long double scale = 0;
    for (std::size_t i = 0; i < m; ++i)
        scale = std::max(scale, std::fabs((long double)X[i]));
    // All abscissae being 0 would otherwise mean dividing by zero below.
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 1;
    TMatrix A(std::size_t(N), TVector(std::size_t(N), 0.0L));
    TVector B(std::size_t(N), 0.0L);
    for (std::size_t i = 0; i < m; ++i) {
        // The matrix needs powers up to j + k = 2N - 2, hence 2N - 1 of them: five for N = 3.
        const TVector p = PowerVector(2 * N - 1, X[i] / scale);
        for (int j = 0; j < N; ++j) {
            for (int k = 0; k < N; ++k)
                A[std::size_t(j)][std::size_t(k)] += p[std::size_t(j + k)];
            B[std::size_t(j)] += p[std::size_t(j)] * Y[i];
        }
    }
    long double largest = 0;
    for (const auto &row : A)
        for (long double e : row)
            largest = std::max(largest, std::fabs(e));
    // A pivot this far below the matrix' size means the computed coefficients would
    // carry no correct digit: such a fit is refused rather than drawn wrong.
    const long double epsilon = std::max(1e-15L, largest * 1e-16L);
    TVector c;
    const long double det = SolveLinearSystem(N, A, B, epsilon, c);
    if (det == 0 || !std::isfinite(det))
        throw SysUtils::Exception(TeeProTexts::Text(25));
    // The fit is in x / scale, so coefficient k is divided by scale to the power k. With scale 10,
    // {1, 5, 20} becomes {1, 0.5, 0.2}.
    long double f = 1;
    for (auto &e : c) {
        e /= f;
        f *= scale;
    }
    // A very small scale can push its powers towards zero and the quotients out of range.
    for (long double e : c)
        if (!std::isfinite(e))
            throw SysUtils::Exception(TeeProTexts::Text(25));
    return c;
}

} // namespace TeePoly
