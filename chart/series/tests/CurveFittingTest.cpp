// Polynomial fits, trends and correlation against closed forms.
#include "chart/series/CurvFitt.h"
#include "chart/series/TeePoly.h"

#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Checks fitting, trend and correlation functions by feeding points to a source line and comparing
// the coefficients or the output line with results known in closed form. Source and output share
// one chart, which must stay the first member because the other two are created from it. Attach
// builds a function on the output series and sets it there; the tests then call
// CalculateFromSource themselves, so no drawing is involved. Functions built with a null owner are
// used where only the returned numbers matter.
struct Fit {
    TChart chart{nullptr};
    TLineSeries *source = chart.AddSeriesOfClass<TLineSeries>();
    TLineSeries *out = chart.AddSeriesOfClass<TLineSeries>();

    template <typename F>
    F *Attach()
    {
        auto *f = new F(out);
        out->SetFunction(f);
        return f;
    }
};

// The divisor is at least 1, so expected values below 1 in size are compared by absolute error. An
// expected 0 therefore causes no division by zero, while 1000 is allowed an error a thousand times
// larger.
double Relative(long double got, double want)
{
    return double(std::fabs(got - want) / std::max(1.0, std::fabs(want)));
}

} // namespace

// The number of coefficients is also the number of terms asked of the fit, so xs needs at least
// that many distinct values.
struct PolyCase {
    const char *name;
    std::vector<double> coefficients; // lowest power first
    std::vector<double> xs;
};

class ExactPolynomial : public ::testing::TestWithParam<PolyCase> {};

TEST_P(ExactPolynomial, RecoversTheCoefficients)
{
    const PolyCase &c = GetParam();
    std::vector<double> ys;
    for (double x : c.xs) {
        double y = 0;
        // Evaluates from the highest power down. For {3, -2} at x = 5, y becomes -2 and then -2 *
        // 5 + 3 = -7. The decrement inside the condition lets the unsigned index reach 0 without
        // wrapping in the body.
        for (std::size_t k = c.coefficients.size(); k-- > 0;)
            y = y * x + c.coefficients[k];
        ys.push_back(y);
    }
    // The first argument counts terms, not the degree: a straight line passes 2.
    const TeePoly::TVector got = TeePoly::PolyFit(int(c.coefficients.size()), c.xs, ys);
    ASSERT_EQ(got.size(), c.coefficients.size());
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_LT(Relative(got[k], c.coefficients[k]), 1e-9) << k << ": " << double(got[k]);
}

INSTANTIATE_TEST_SUITE_P(
    Polynomials, ExactPolynomial,
    ::testing::Values(PolyCase{"Line", {3, -2}, {0, 1, 2, 5}},
                      PolyCase{"Quadratic", {0, 0, 1}, {0, 1, 2}},
                      PolyCase{"Cubic", {1.5, -4, 0.25, 2}, {0, 0.5, 1, 2, 3, 4.5, 6, 7}},
                      PolyCase{"Quintic", {-7, 3, 0.5, -1.25, 0.125, 0.01}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                      PolyCase{"LargeAbscissae", {1e3, -2, 1e-3}, {1000, 1100, 1250, 1400, 1800, 2000}}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(PolyFit, TooFewDistinctAbscissaeAreRefused)
{
    // Three terms need three distinct abscissae. Four points at only 1 and 2 are not enough, nor
    // is x = 4 repeated when two terms are asked for.
    EXPECT_THROW(TeePoly::PolyFit(3, {1, 1, 2, 2}, {1, 2, 3, 4}), SysUtils::Exception);
    try {
        TeePoly::PolyFit(2, {4, 4, 4}, {1, 2, 3});
        FAIL();
    } catch (const SysUtils::Exception &e) {
        EXPECT_STREQ(e.what(), "Cannot process fitting");
    }
}

TEST(PolyFit, SolverDeterminantAndSingularSystem)
{
    // The zero in the first pivot position forces a row swap. The solution is (1, 2): 2 * 2 = 4
    // and 3 * 1 + 2 = 5.
    TeePoly::TMatrix a{{0, 2}, {3, 1}};
    TeePoly::TVector b{4, 5}, x;
    // one row swap: the determinant of [[0,2],[3,1]] is -6
    EXPECT_NEAR(double(TeePoly::SolveLinearSystem(2, a, b, 1e-15L, x)), -6, 1e-15);
    EXPECT_NEAR(double(x[0]), 1, 1e-15);
    EXPECT_NEAR(double(x[1]), 2, 1e-15);
    // The second row is twice the first, and the solver reports such a singular system by
    // returning exactly 0.
    TeePoly::TMatrix s{{1, 2}, {2, 4}};
    TeePoly::TVector sb{1, 2};
    EXPECT_EQ(TeePoly::SolveLinearSystem(2, s, sb, 1e-15L, x), 0);
    // 1 + 2 * 2 + 3 * 4 = 17, lowest power first. The power vector below likewise starts at 2 to
    // the power 0 and has four entries.
    EXPECT_EQ(double(TeePoly::EvaluatePolynomial(3, {1, 2, 3}, 2)), 17);
    EXPECT_EQ(TeePoly::PowerVector(4, 2), (TeePoly::TVector{1, 2, 4, 8}));
}

TEST(CurveFitting, FitIsMadeRelativeToTheSmallestXAndY)
{
    Fit t;
    t.source->AddPointXY(1, 1);
    t.source->AddPointXY(2, 4);
    t.source->AddPointXY(3, 9);
    auto *f = t.Attach<TCurveFittingFunction>();
    // PolyDegree counts terms, so 3 means a quadratic. Measured from the smallest x and y, both 1,
    // the points are (0, 0), (1, 3) and (2, 8), which lie on 2u + u * u. Hence the coefficients 0,
    // 2, 1, while the output is shifted back to the source values.
    f->SetPolyDegree(3);
    f->CalculateFromSource(t.source);
    ASSERT_EQ(f->Coefficients().size(), 3u);
    EXPECT_NEAR(double(f->Coefficients()[0]), 0, 1e-12);
    EXPECT_NEAR(double(f->Coefficients()[1]), 2, 1e-12);
    EXPECT_NEAR(double(f->Coefficients()[2]), 1, 1e-12);
    ASSERT_EQ(t.out->PointCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(t.out->YValues()->Value(i), t.source->YValues()->Value(i), 1e-9);
}

TEST(CurveFitting, FactorAddsPointsBetweenSourcePoints)
{
    Fit t;
    t.source->AddPointXY(0, 0);
    t.source->AddPointXY(10, 10);
    auto *f = t.Attach<TCurveFittingFunction>();
    f->SetPolyDegree(2);
    // Each gap between source points is divided into four, so two points give 1 * 4 + 1 = 5 output
    // points, 2.5 apart.
    f->SetFactor(4);
    f->CalculateFromSource(t.source);
    ASSERT_EQ(t.out->PointCount(), 5);
    const double want[] = {0, 2.5, 5, 7.5, 10};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(t.out->XValues()->Value(i), want[i]);
        EXPECT_NEAR(t.out->YValues()->Value(i), want[i], 1e-12);
    }
}

TEST(CurveFitting, FewerPointsThanTermsGiveNothingAndASingularFitLeavesNoPoint)
{
    Fit t;
    t.source->AddPointXY(0, 0);
    t.source->AddPointXY(1, 1);
    // A point already in the output shows that the old result is removed even when nothing new is
    // calculated.
    t.out->AddPointXY(5, 5);
    auto *f = t.Attach<TCurveFittingFunction>();
    f->SetPolyDegree(3);
    EXPECT_NO_THROW(f->CalculateFromSource(t.source));
    EXPECT_EQ(t.out->PointCount(), 0);
    // Now there are three points for three terms, but two share x = 1. The count check passes and
    // the fit itself throws, again leaving the output empty.
    t.source->AddPointXY(1, 2);
    t.out->AddPointXY(5, 5);
    EXPECT_THROW(f->CalculateFromSource(t.source), SysUtils::Exception);
    EXPECT_EQ(t.out->PointCount(), 0);
}

TEST(CurveFitting, DegreeOutsideItsRangeKeepsTheOldValue)
{
    TCurveFittingFunction f(nullptr);
    EXPECT_THROW(f.SetPolyDegree(21), SysUtils::Exception);
    EXPECT_THROW(f.SetPolyDegree(0), SysUtils::Exception);
    // Both refused values leave the default 5 in place. A factor below 1 is raised to 1 without an
    // exception.
    EXPECT_EQ(f.PolyDegree(), 5);
    f.SetFactor(-3);
    EXPECT_EQ(f.Factor(), 1);
    EXPECT_EQ(f.EditorClassName(), "TCurveFittingEditor");
}

TEST(Trend, LeastSquaresLineAgainstTheClosedForm)
{
    Fit t;
    const double xs[] = {1, 2, 4, 5, 8}, ys[] = {2.1, 3.9, 8.2, 9.8, 16.5};
    double sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (int i = 0; i < 5; ++i) {
        t.source->AddPointXY(xs[i], ys[i]);
        sx += xs[i];
        sy += ys[i];
        sxy += xs[i] * ys[i];
        sxx += xs[i] * xs[i];
    }
    // The sums are sx = 20, sy = 40.5, sxy = 223.7 and sxx = 110, so the slope is 308.5 / 150,
    // about 2.057, and the intercept about -0.127.
    const double slope = (5 * sxy - sx * sy) / (5 * sxx - sx * sx);
    const double intercept = (sy - slope * sx) / 5;
    auto *f = t.Attach<TTrendFunction>();
    double m = 0, b = 0;
    // With -1 for both ends the calculation covers all five points, as the sums above do.
    ASSERT_TRUE(f->CalculateTrend(m, b, t.source, -1, -1));
    EXPECT_NEAR(m, slope, 1e-12);
    EXPECT_NEAR(b, intercept, 1e-12);
    f->CalculateFromSource(t.source);
    // A straight line needs only its two ends, at the first and last x.
    ASSERT_EQ(t.out->PointCount(), 2);
    EXPECT_EQ(t.out->XValues()->Value(0), 1);
    EXPECT_EQ(t.out->XValues()->Value(1), 8);
    EXPECT_NEAR(t.out->YValues()->Value(1), slope * 8 + intercept, 1e-12);
}

TEST(Trend, AllXEqualGivesSlopeOneAndExponentialRecoversItsFactors)
{
    Fit t;
    for (double y : {1.0, 2.0, 3.0})
        t.source->AddPointXY(4, y);
    TTrendFunction lin(nullptr);
    double m = 0, b = 0;
    // With every x at 4 the denominator of the slope is 3 * 48 - 12 * 12 = 0. The function still
    // succeeds and answers the fixed line m = 1, b = 0.
    ASSERT_TRUE(lin.CalculateTrend(m, b, t.source, -1, -1));
    EXPECT_EQ(m, 1);
    EXPECT_EQ(b, 0);
    Fit e;
    // These points lie on b * exp(m * x) with both factors equal to 1.
    for (int x = 0; x <= 2; ++x)
        e.source->AddPointXY(x, std::exp(double(x)));
    TExpTrendFunction ex(nullptr);
    ASSERT_TRUE(ex.CalculateTrend(m, b, e.source, -1, -1));
    EXPECT_NEAR(m, 1, 1e-12);
    EXPECT_NEAR(b, 1, 1e-12);
}

struct CorrelationCase {
    const char *name;
    std::vector<double> ys;
    double r;
};

class Correlation : public ::testing::TestWithParam<CorrelationCase> {};

TEST_P(Correlation, Coefficient)
{
    Fit t;
    // Scaling and shifting x leaves the coefficient unchanged, so the expected values can be
    // worked out with x = 0, 1, 2 and so on.
    for (std::size_t i = 0; i < GetParam().ys.size(); ++i)
        t.source->AddPointXY(double(i) * 1.5 + 3, GetParam().ys[i]);
    TCorrelationFunction f(nullptr);
    EXPECT_NEAR(f.Calculate(t.source, -1, -1), GetParam().r, 1e-12);
}

// A single point has no spread to divide by and is expected to give 1. For the partial case the
// products of the deviations sum to 4 and each sum of squares is 5, so r = 4 / 5.
INSTANTIATE_TEST_SUITE_P(Tables, Correlation,
                         ::testing::Values(CorrelationCase{"Increasing", {1, 3, 5, 7, 9}, 1},
                                           CorrelationCase{"Decreasing", {10, 7.5, 5, 2.5, 0}, -1},
                                           CorrelationCase{"SinglePoint", {4}, 1},
                                           // x 0..3 against 1, 3, 2, 4: r = 0.8 by hand
                                           CorrelationCase{"Partial", {1, 3, 2, 4}, 0.8}),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(Correlation, OutputIsAHorizontalLineOrOnePoint)
{
    Fit t;
    for (int i = 0; i < 4; ++i)
        t.source->AddPointXY(i, 2 * i);
    auto *f = t.Attach<TCorrelationFunction>();
    // Must be set before calculating: the result is then drawn as a line from the smallest to the
    // largest x, with the coefficient as its height.
    t.out->SingleResultAsPoint = false;
    f->CalculateFromSource(t.source);
    ASSERT_EQ(t.out->PointCount(), 2);
    EXPECT_EQ(t.out->XValues()->Value(0), 0);
    EXPECT_EQ(t.out->XValues()->Value(1), 3);
    EXPECT_NEAR(t.out->YValues()->Value(0), 1, 1e-12);
}
