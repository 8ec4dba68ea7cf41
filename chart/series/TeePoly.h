// Least-squares polynomials: a small dense solver with partial pivoting and the
// polynomial helpers the fitting functions are built on. Work is done in extended
// precision because the normal equations square the conditioning of the data.
#pragma once

#include <vector>

namespace TeePoly {

using TVector = std::vector<long double>;
using TMatrix = std::vector<TVector>;

constexpr int MaxPolyDegree = 20;

// Solves A x = b in place by Gauss elimination with partial pivoting. Returns the
// determinant, 0 when a pivot is below Epsilon (then X is left unspecified).
long double SolveLinearSystem(int N, TMatrix &A, TVector &B, long double Epsilon, TVector &X);

// 1, x, x^2 .. x^(N-1).
TVector PowerVector(int N, long double x);

// Sum of Coefficients[k] * x^k for k < N.
long double EvaluatePolynomial(int N, const TVector &Coefficients, long double x);

// The N coefficients (lowest power first) that fit Y over X best in the least-squares
// sense. Fewer distinct X values than coefficients, or a system too ill-conditioned to
// give meaningful digits, raise SysUtils::Exception "Cannot process fitting".
TVector PolyFit(int N, const std::vector<double> &X, const std::vector<double> &Y);

} // namespace TeePoly
