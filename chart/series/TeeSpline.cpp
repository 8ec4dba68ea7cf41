/*
 * Smooths a series by fitting a uniform cubic B-spline to its points and filling the output series
 * with samples of the curve. CalculateFromSource feeds the points into a TBSpline, sets its
 * options and asks Value for evenly spaced parameters from 0 to 1. Value calls Build, which works
 * out the control vertices once and keeps them; adding a point or changing a knuckle or the
 * interpolation drops them, so the next Value builds them anew.
 */
#include "chart/series/TeeSpline.h"
#include "chart/engine/TeeLimits.h"
#include "chart/engine/TeeProTexts.h"
#include "chart/series/TeeSmoothFuncEdit.h"

#include "chart/engine/Chart.h"

#include <cmath>

// ---- TBSpline

void TBSpline::AddPoint(double X, double Y)
{
    // The two lists must stay the same length, as Build reads both by the same index.
    points_.push_back({X, Y});
    knuckles_.push_back(false);
    Unbuild();
}

void TBSpline::SetKnuckle(int Index, bool Value)
{
    // The end points are refused because the curve already starts and ends on them.
    if (Index <= 0 || Index >= NumberOfPoints() - 1)
        return;
    knuckles_[std::size_t(Index)] = Value;
    Unbuild();
}

bool TBSpline::Knuckle(int Index) const
{
    return Index >= 0 && Index < NumberOfPoints() && knuckles_[std::size_t(Index)];
}

void TBSpline::SetInterpolated(bool Value)
{
    if (Value == interpolated_)
        return;
    interpolated_ = Value;
    Unbuild();
}

void TBSpline::Unbuild()
{
    built_ = false;
    vertices_.clear();
}

void TBSpline::Clear()
{
    points_.clear();
    knuckles_.clear();
    Unbuild();
    // Clearing resets the options as well, so they must be set again afterwards.
    fragments_ = 100;
    interpolated_ = false;
}

int TBSpline::NumberOfVertices()
{
    Build();
    // The two helper vertices beyond the ends are not counted. Four points, one of them a knuckle,
    // give 6.
    return vertices_.empty() ? 0 : int(vertices_.size()) - 2;
}

void TBSpline::Build()
{
    if (built_ || points_.size() < 2)
        return;
    // Slot 0 is kept free for the helper vertex before the start, so real vertices count from 1. A
    // knuckle goes in three times, which pulls the curve onto the point and allows a corner there.
    std::vector<T2DPoint> v(1);
    for (std::size_t i = 0; i < points_.size(); ++i)
        for (int k = knuckles_[i] ? 3 : 1; k > 0; --k)
            v.push_back(points_[i]);
    const int n = int(v.size()) - 1; // vertices 1..n
    // Solves for vertices that make the curve pass through the points: at vertex i the curve is
    // (v[i-1] + 4 v[i] + v[i+1]) / 6, hence the 1/6, 2/3, 1/6 rows.
    if (interpolated_) {
        // The system is tridiagonal: each row keeps its sub-diagonal, diagonal and
        // super-diagonal only, so its memory grows linearly with the points.
        std::vector<double> sub(std::size_t(n) + 1, 1.0 / 6), diag(std::size_t(n) + 1, 2.0 / 3),
            sup(std::size_t(n) + 1, 1.0 / 6);
        auto identity = [&](int r) {
            sub[std::size_t(r)] = 0;
            diag[std::size_t(r)] = 1;
            sup[std::size_t(r)] = 0;
        };
        identity(1);
        identity(n);
        auto same = [](const T2DPoint &a, const T2DPoint &b) {
            return std::abs(a.x - b.x) < 1e-5 && std::abs(a.y - b.y) < 1e-5;
        };
        for (int j = 3; j <= n - 2;) {
            // Three equal vertices in a row already hold the curve at their point, so their rows
            // leave them unchanged. This also catches equal source points that are not knuckles.
            if (same(v[std::size_t(j - 1)], v[std::size_t(j)]) && same(v[std::size_t(j)], v[std::size_t(j + 1)])) {
                identity(j - 1);
                identity(j);
                identity(j + 1);
                j += 2;
            } else
                ++j;
        }
        // Forward elimination. Row 2 keeps 2/3 on its diagonal; in an ordinary row 3, f is 1/4 and
        // the diagonal becomes 0.625. The diagonal outweighs its neighbours, so it never reaches
        // zero and no row swaps are needed.
        for (int i = 2; i <= n; ++i) {
            const double f = sub[std::size_t(i)] / diag[std::size_t(i - 1)];
            diag[std::size_t(i)] -= f * sup[std::size_t(i - 1)];
            v[std::size_t(i)].x -= f * v[std::size_t(i - 1)].x;
            v[std::size_t(i)].y -= f * v[std::size_t(i - 1)].y;
        }
        v[std::size_t(n)].x /= diag[std::size_t(n)];
        v[std::size_t(n)].y /= diag[std::size_t(n)];
        // Must run downwards, since each vertex needs the solved one after it.
        for (int i = n - 1; i >= 1; --i) {
            v[std::size_t(i)].x = (v[std::size_t(i)].x - sup[std::size_t(i)] * v[std::size_t(i + 1)].x) / diag[std::size_t(i)];
            v[std::size_t(i)].y = (v[std::size_t(i)].y - sup[std::size_t(i)] * v[std::size_t(i + 1)].y) / diag[std::size_t(i)];
        }
    }
    // Mirrors the second vertex through the first, so the curve starts exactly on it: 10 and 13
    // give 7, and (7 + 40 + 13) / 6 is 10. It has to follow the solving, which changes these
    // vertices.
    v[0] = {2 * v[1].x - v[2].x, 2 * v[1].y - v[2].y};
    v.push_back({2 * v[std::size_t(n)].x - v[std::size_t(n - 1)].x, 2 * v[std::size_t(n)].y - v[std::size_t(n - 1)].y});
    vertices_ = std::move(v);
    built_ = true;
}

T2DPoint TBSpline::Value(double t)
{
    if (points_.size() < 2)
        return {};
    Build();
    const int n = int(vertices_.size()) - 2;
    // Maps t from 0..1 to 1..n. With n = 5 and t = 0.5, s is 3 and c is 2, so vertices 2 to 5 get
    // the weights 1/6, 2/3, 1/6 and 0.
    const double s = (n - 1) * t + 1;
    const int c = std::max(0, int(std::trunc(s - 1)));
    T2DPoint r;
    for (int i = std::min(c, n + 1); i <= std::min(c + 3, n + 1); ++i) {
        const double d = std::abs(i - s);
        double w = 0;
        if (d < 1)
            w = 2.0 / 3 - d * d + d * d * d / 2;
        else if (d < 2)
            w = (2 - d) * (2 - d) * (2 - d) / 6;
        r.x += w * vertices_[std::size_t(i)].x;
        r.y += w * vertices_[std::size_t(i)].y;
    }
    return r;
}

// ---- TSmoothingFunction

TSmoothingFunction::TSmoothingFunction(TComponent *AOwner) : TTeeFunction(AOwner)
{
    // The curve is fitted to the whole source at once, so grouping by period has no part in it.
    InternalSetPeriod(1);
    CanUsePeriod = false;
    RecordDefaults();
}

void TSmoothingFunction::SetFactor(int v)
{
    v = TeeLimits::Raised("Factor", v, 1, TeeLimits::MaxFunctionFactor, IsLoading());
    // Compared after the limits are applied, so a value brought back to the current factor causes
    // no recalculation.
    if (v == factor_)
        return;
    factor_ = v;
    RequestRecalc();
}

void TSmoothingFunction::SetInterpolate(bool v)
{
    if (v == interpolate_)
        return;
    interpolate_ = v;
    RequestRecalc();
}

void TSmoothingFunction::CalculateFromSource(TChartSeries *Source)
{
    TChartSeries *out = ParentSeries();
    if (!Source || !out)
        return;
    // Cleared before the early returns, so an empty source leaves no old curve behind.
    out->ClearPoints();
    const bool yMandatory = out->YMandatory();
    if (!out->HasZValues) {
        if (yMandatory == Source->YMandatory()) {
            out->XValues()->SetOrder(TeEngine::loAscending);
            out->YValues()->SetOrder(TeEngine::loNone);
            out->CalcVisiblePoints = true;
        } else {
            out->XValues()->SetOrder(TeEngine::loNone);
            out->YValues()->SetOrder(TeEngine::loAscending);
            out->CalcVisiblePoints = false;
        }
    }
    const int count = Source->PointCount();
    if (count == 0)
        return;
    TChartValueList *values = SourceValueList(Source);
    if (!values)
        return;
    TBSpline spline;
    // The spline's x is the position along the axis and its y the value; for a horizontal output
    // the two are swapped back when the points are added.
    for (int i = 0; i < count; ++i)
        spline.AddPoint(yMandatory ? Source->XValues()->Value(i) : Source->YValues()->Value(i), values->Value(i));
    spline.SetInterpolated(interpolate_);
    // Multiplied as long long so that a large count cannot overflow before the cap applies. Ten
    // points with a factor of 4 give 40 fragments.
    spline.SetFragments(int(std::min<long long>(TBSpline::MaxFragments, (long long)count * factor_)));
    const int fragments = spline.Fragments();
    // The upper bound is included so that the end of the curve is sampled: 40 fragments give 41
    // points.
    for (int b = 0; b <= fragments; ++b) {
        const T2DPoint p = spline.Value(double(b) / fragments);
        if (yMandatory)
            out->AddPointXY(p.x, p.y, {}, clDefault);
        else
            out->AddPointXY(p.y, p.x, {}, clDefault);
    }
}

namespace TeeSpline {

namespace {
std::string &msgSmoothing = TeeProTexts::Text(109);
// Kept at namespace level because the registry is given its address.
std::string msgPageExtended = "Extended";
} // namespace

void Register()
{
    static const bool done = [] {
        Chart::RegisterFunctionClass(TeeClassOf<TSmoothingFunction>(), &msgSmoothing, &msgPageExtended, 1);
        TeeSmoothFuncEdit::Register();
        return true;
    }();
    (void)done;
}

} // namespace TeeSpline
