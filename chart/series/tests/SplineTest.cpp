// The cubic B-spline against its closed form and the smoothing function built on it.
#include "chart/series/TeeSpline.h"

#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/engine/Series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The uniform cubic B-spline basis on the four vertices around a segment, at u in 0..1.
double Basis(const double v[4], double u)
{
    // The four weights add up to 6 for every u, hence the division. At u = 0 they are 1, 4, 1 and
    // 0, so a vertex pulls the curve towards itself without the curve passing through it.
    return ((1 - u) * (1 - u) * (1 - u) * v[0] + (3 * u * u * u - 6 * u * u + 4) * v[1] +
            (-3 * u * u * u + 3 * u * u + 3 * u + 1) * v[2] + u * u * u * v[3]) /
           6;
}

} // namespace

TEST(BSpline, ApproximatingCurveFollowsTheClosedForm)
{
    TBSpline s;
    const double ys[] = {0, 4, -2, 3, 1};
    for (int i = 0; i < 5; ++i)
        s.AddPoint(i * 10, ys[i]);
    ASSERT_EQ(s.NumberOfVertices(), 5);
    // vertices with the phantom ends 2 v1 - v2 and 2 v5 - v4
    const double v[] = {2 * ys[0] - ys[1], ys[0], ys[1], ys[2], ys[3], ys[4], 2 * ys[4] - ys[3]};
    for (double t : {0.0, 0.1, 0.25, 0.4, 0.5, 0.77, 0.9, 1.0}) {
        const double sPos = 4 * t + 1;
        // At t = 0.4 the position is 2.6, giving segment 1 and u = 0.6. At t = 1 the floor is 4,
        // and the cap turns that into segment 3 with u = 1; segment 4 would read past the end of
        // v.
        const int seg = std::min(3, int(std::floor(sPos - 1)));
        const double u = sPos - 1 - seg;
        const T2DPoint p = s.Value(t);
        EXPECT_NEAR(p.y, Basis(&v[seg], u), 1e-12) << t;
        // The vertices are evenly spaced in x, and so are the phantom ends at -10 and 50, so x
        // runs linearly from 0 to 40.
        EXPECT_NEAR(p.x, 40 * t, 1e-9) << t;
    }
    // The phantom vertex makes the curve start at the first point: (2 y1 - y2 + 4 y1 + y2) / 6 =
    // y1. The last point works the same way.
    EXPECT_NEAR(s.Value(0).y, ys[0], 1e-12);
    EXPECT_NEAR(s.Value(1).y, ys[4], 1e-12);
}

TEST(BSpline, InterpolatingCurvePassesThroughEveryPoint)
{
    TBSpline s;
    // The run of equal values and the jump to 7 are where a curve that only approximates would
    // miss its points.
    const double ys[] = {1, 5, 2, 2, 2, 7, 3};
    for (int i = 0; i < 7; ++i)
        s.AddPoint(i, ys[i]);
    s.SetInterpolated(true);
    for (int k = 0; k < 7; ++k) {
        // Seven points make six segments, so k / 6 falls on point k.
        const T2DPoint p = s.Value(k / 6.0);
        EXPECT_NEAR(p.x, k, 1e-9) << k;
        EXPECT_NEAR(p.y, ys[k], 1e-9) << k;
    }
}

TEST(BSpline, FewerThanTwoPointsGiveTheOrigin)
{
    TBSpline s;
    EXPECT_EQ(s.Value(0.5), T2DPoint{});
    s.AddPoint(3, 4);
    EXPECT_EQ(s.Value(0.5), T2DPoint{});
    // A count above the limit is cut down to MaxFragments, not refused.
    s.SetFragments(5000);
    EXPECT_EQ(s.Fragments(), TBSpline::MaxFragments);
}

// The pair holds the number of source points and the number of output points expected.
class SmoothingCount : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(SmoothingCount, OutputHasFragmentsPlusOnePoints)
{
    TChart chart(nullptr);
    auto *source = chart.AddSeriesOfClass<TLineSeries>();
    auto *out = chart.AddSeriesOfClass<TLineSeries>();
    const int n = GetParam().first;
    for (int i = 0; i < n; ++i)
        source->AddPointXY(i, std::sin(i * 0.3) * 10);
    auto *f = new TSmoothingFunction(out);
    out->SetFunction(f);
    out->SetDataSource(source);
    f->CalculateFromSource(source);
    // Checked before the loop indexes the last output point. The expected counts are 12 + 1 for
    // three source points and 600 + 1 for 200.
    ASSERT_EQ(out->PointCount(), GetParam().second);
    // The ends must meet the source in both modes: interpolation passes through every point, and
    // the approximating curve still reaches the first and the last.
    for (bool interpolate : {true, false}) {
        f->SetInterpolate(interpolate);
        f->CalculateFromSource(source);
        EXPECT_NEAR(out->XValues()->Value(0), 0, 1e-9);
        EXPECT_NEAR(out->YValues()->Value(0), source->YValues()->Value(0), 1e-9);
        EXPECT_NEAR(out->XValues()->Value(out->PointCount() - 1), n - 1, 1e-9);
        EXPECT_NEAR(out->YValues()->Value(out->PointCount() - 1), source->YValues()->Value(n - 1), 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmoothingCount,
                         ::testing::Values(std::make_pair(3, 13), std::make_pair(200, 601)),
                         [](const auto &p) { return "Points" + std::to_string(p.param.first); });

TEST(Smoothing, FactorBelowOneIsOneAndTheKindIsRegistered)
{
    TSmoothingFunction f(nullptr);
    f.SetFactor(0);
    EXPECT_EQ(f.Factor(), 1);
    EXPECT_EQ(f.EditorClassName(), "TSmoothFuncEditor");
    TeeSpline::Register();
    int found = 0;
    for (int i = 0; i < Chart::SeriesTypesList().Count(); ++i) {
        const TTeeSeriesType *t = Chart::SeriesTypesList().GetSeriesType(i);
        // Entries of plain series have no function class, so that is tested before its name is
        // read.
        if (t->FunctionClass && t->FunctionClass.Name() == "TSmoothingFunction") {
            ++found;
            EXPECT_EQ(*t->Description, "Smoothing");
            EXPECT_EQ(*t->GalleryPage, "Extended");
        }
    }
    // Counting instead of stopping at the first match also catches a kind listed twice.
    EXPECT_EQ(found, 1);
}
