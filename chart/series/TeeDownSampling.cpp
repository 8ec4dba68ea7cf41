/*
 * Reduces a source series to fewer points and writes them to the function's parent series.
 * CalculateFromSource picks the visible index range, turns a wanted point count into a group size,
 * and hands plain X and Y vectors to Reduce. Reduce either simplifies the polyline by distance or
 * walks the points once, cutting them into consecutive groups and writing a few points for each.
 * Reduce itself touches no series, so its result depends on its arguments alone.
 */
#include "chart/series/TeeDownSampling.h"

#include "chart/engine/Chart.h"
#include "chart/engine/TeeLimits.h"
#include "chart/engine/TeeProTexts.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace TeeDownSampling {

namespace {

using Points = std::vector<TSample>;

// Projects p onto the segment and measures to the nearest point on it, staying squared to avoid a
// root. For a (0,0), b (10,0) and p (4,3), c is 40 and len2 is 100, so the nearest point is (4,0)
// and the result 9. When a and b coincide, len2 is 0 and the distance is taken to a, without a
// division.
double SquaredSegmentDistance(const TSample &p, const TSample &a, const TSample &b)
{
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double c = (p.x - a.x) * vx + (p.y - a.y) * vy;
    const double len2 = vx * vx + vy * vy;
    double qx = a.x, qy = a.y;
    if (c > 0 && len2 > 0) {
        if (c > len2) {
            qx = b.x;
            qy = b.y;
        } else {
            qx = a.x + c / len2 * vx;
            qy = a.y + c / len2 * vy;
        }
    }
    return (p.x - qx) * (p.x - qx) + (p.y - qy) * (p.y - qy);
}

// Keeps both ends, then splits each span at its farthest point for as long as that point lies
// beyond the tolerance. Fewer than two points give an empty result.
Points Douglas(const Points &pts, double tolerance)
{
    const int n = int(pts.size());
    if (n < 2)
        return {};
    std::vector<bool> keep(std::size_t(n), false);
    keep.front() = keep.back() = true;
    const double t2 = tolerance * tolerance;
    // An explicit stack: a long series must not exhaust the call stack.
    std::vector<std::pair<int, int>> todo{{0, n - 1}};
    while (!todo.empty()) {
        const auto [a, b] = todo.back();
        todo.pop_back();
        // Neighbours have no point between them, which is what ends the splitting.
        if (b <= a + 1)
            continue;
        int best = -1;
        double bestD = -1;
        for (int k = a + 1; k < b; ++k) {
            const double d = SquaredSegmentDistance(pts[std::size_t(k)], pts[std::size_t(a)], pts[std::size_t(b)]);
            if (d > bestD) {
                bestD = d;
                best = k;
            }
        }
        // The test is strict, so a tolerance of 0 still drops points lying exactly on the line.
        // When the farthest point is within tolerance, all others in the span are too and the
        // whole span is dropped.
        if (bestD > t2) {
            keep[std::size_t(best)] = true;
            todo.push_back({best, b});
            todo.push_back({a, best});
        }
    }
    Points out;
    // Points were marked in stack order; scanning by index restores the source order.
    for (int i = 0; i < n; ++i)
        if (keep[std::size_t(i)])
            out.push_back(pts[std::size_t(i)]);
    return out;
}

} // namespace

// Pairs X and Y up to the shorter of the two vectors. The distance method uses Tolerance and
// ignores GroupPoints; the grouping methods use GroupPoints when it is at least 1 and otherwise
// Tolerance as a width in X. Group widths are measured from the first point, so X is expected in
// ascending order.
std::vector<TSample> Reduce(const std::vector<double> &X, const std::vector<double> &Y, TDownSampleMethod Method,
                            double Tolerance, int GroupPoints, double NullValue)
{
    const int n = int(std::min(X.size(), Y.size()));
    Points pts;
    pts.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        pts.push_back({X[std::size_t(i)], Y[std::size_t(i)], false});
    if (Method == dsDouglas)
        return Douglas(pts, Tolerance);
    const bool withNulls = Method == dsMinMaxFirstLastNull;
    // Only the null-aware method ever sets the flag; for the others a null's Y is an ordinary
    // number.
    auto mark = [&](TSample s) {
        s.null = withNulls && s.y == NullValue;
        return s;
    };
    Points out;
    int i = 0;
    while (i < n) {
        const int first = i;
        int nulls = pts[std::size_t(i)].y == NullValue ? 1 : 0;
        int maxI = i, minI = i;
        double sum = pts[std::size_t(i)].y;
        int counted = 1;
        while (i + 1 < n) {
            if (GroupPoints < 1) {
                // The width is measured from the group's first point and excludes the limit: with
                // a tolerance of 2, X values 0, 1, 2, 3 form the groups 0, 1 and 2, 3. A tolerance
                // of 0 leaves each point in a group of its own. The negated test also ends the
                // group when a difference is not a number.
                if (!(std::fabs(pts[std::size_t(i + 1)].x - pts[std::size_t(first)].x) < Tolerance))
                    break;
            } else if (i + 1 - first >= GroupPoints)
                break;
            ++i;
            const TSample &p = pts[std::size_t(i)];
            // The count rises only on null points. The first null of a group still takes part in
            // the extremes, so it can be written out as a gap; further ones only extend the group.
            if (withNulls && p.y == NullValue && ++nulls > 1)
                continue; // joins the group without being looked at
            sum += p.y;
            ++counted;
            if (p.y > pts[std::size_t(maxI)].y)
                maxI = i;
            if (p.y < pts[std::size_t(minI)].y)
                minI = i;
        }
        const int last = i;
        const int size = last - first + 1;
        const TSample &f = pts[std::size_t(first)], &l = pts[std::size_t(last)];
        const TSample &mx = pts[std::size_t(maxI)], &mn = pts[std::size_t(minI)];
        const double mid = (f.x + l.x) * 0.5;
        switch (Method) {
        case dsMax:
            out.push_back({mid, mx.y, false});
            break;
        case dsMin:
            out.push_back({mid, mn.y, false});
            break;
        case dsAverage:
            // The group's first point is counted from the start, so the divisor is at least 1.
            out.push_back({mid, sum / counted, false});
            break;
        case dsMinMax:
            if (size == 1)
                out.push_back(f);
            else {
                // The extremes are placed at the group's ends, lowest first, whatever their real
                // X, so the output stays in X order.
                out.push_back({f.x, mn.y, false});
                out.push_back({l.x, mx.y, false});
            }
            break;
        default: // first, last and the extremes
            if (size == 1)
                out.push_back(mark(f));
            else if (size <= 3) {
                // Groups of two or three points are represented by their ends alone.
                out.push_back(f);
                out.push_back(l);
            } else if (size == 4) {
                out.push_back(f);
                // With both extremes inside the group the larger swing is kept, so
                // a spike between the ends is never lost.
                if (mn.y == f.y || mn.y == l.y)
                    out.push_back(mx);
                else if (mx.y == f.y || mx.y == l.y)
                    out.push_back(mn);
                else
                    out.push_back(std::fabs(mx.y - f.y) >= std::fabs(mn.y - f.y) ? mx : mn);
                out.push_back(l);
            } else if (!withNulls) {
                // Larger groups always give four points here, which is why the caller divides the
                // displayed count by four to get its number of groups.
                out.push_back(f);
                // The extremes go out in the order they occur in X, so the line does not run
                // backwards.
                if (mx.x < mn.x || (mx.x == mn.x)) {
                    out.push_back(mx);
                    out.push_back(mn);
                } else {
                    out.push_back(mn);
                    out.push_back(mx);
                }
                out.push_back(l);
            } else {
                out.push_back(mark(f));
                // a is the earlier extreme and b the later one. Each is written only if its X has
                // not been used yet: when the minimum is also the first point, three points come
                // out instead of four.
                const TSample &a = mn.x <= mx.x ? mn : mx, &b = mn.x <= mx.x ? mx : mn;
                if (a.x != f.x)
                    out.push_back(mark(a));
                if (b.x != f.x && b.x != a.x)
                    out.push_back(mark(b));
                if (l.x != f.x && l.x != a.x && l.x != b.x)
                    out.push_back(mark(l));
            }
            break;
        }
        ++i;
    }
    return out;
}

namespace {
std::string &msgDownSampling = TeeProTexts::Text(149);
std::string msgPageExtended = "Extended";
} // namespace

void Register()
{
    static const bool done = [] {
        Chart::RegisterFunctionClass(TeeClassOf<TDownSamplingFunction>(), &msgDownSampling, &msgPageExtended, 1);
        return true;
    }();
    (void)done;
}

} // namespace TeeDownSampling

TDownSamplingFunction::TDownSamplingFunction(TComponent *AOwner) : TTeeFunction(AOwner)
{
    // The source is reduced as a whole and groups are sized here, so the generic period does not
    // apply.
    CanUsePeriod = false;
    InternalSetPeriod(1);
    SingleSource = true;
    RecordDefaults();
}

void TDownSamplingFunction::SetDownSampleMethod(TeeDownSampling::TDownSampleMethod v)
{
    if (method_ == v)
        return;
    // Unlike the displayed count, a change of method asks for a recalculation at once.
    method_ = v;
    RequestRecalc();
}

void TDownSamplingFunction::SetTolerance(double v)
{
    v = TeeLimits::Raised("Tolerance", v, 0.0, IsLoading());
    if (tolerance_ == v)
        return;
    tolerance_ = v;
    RequestRecalc();
}

void TDownSamplingFunction::SetDisplayedPointCount(int v)
{
    if (v == 1 || v < 0)
        throw ChartException("Displayed point count must be 0 (off) or at least 2");
    displayedPointCount_ = v;
}

void TDownSamplingFunction::CalculateFromSource(TChartSeries *Source)
{
    TChartSeries *out = ParentSeries();
    if (!out || !Source || Source->PointCount() == 0)
        return;
    // The old output is cleared before the range is known, so a source with nothing in view ends
    // up with no points and a count of 0.
    out->ClearPoints();
    reduced_ = 0;
    int first = 0, last = Source->PointCount() - 1;
    TCustomAxisPanel *chart = out->ParentChart();
    // The visible range is used only when the output's chart has a drawing area with some size and
    // the source is on a chart; otherwise the whole source is reduced.
    if (chart && chart->ChartRect.Right > chart->ChartRect.Left && chart->ChartRect.Bottom > chart->ChartRect.Top &&
        Source->ParentChart()) {
        // Must come first, as it brings the two indexes read below up to date.
        Source->CalcVisibleRange();
        first = Source->FirstValueIndex;
        last = Source->LastValueIndex;
    }
    if (first < 0 || last < first)
        return;
    // One list is ascending and the other unordered, depending on whether both series have the
    // same orientation. The orders are set while the output is still empty.
    const bool same = out->YMandatory() == Source->YMandatory();
    TChartValueList *independent = out->NotMandatoryValueList(), *mandatory = out->MandatoryValueList();
    independent->SetOrder(same ? TeEngine::loAscending : TeEngine::loNone);
    mandatory->SetOrder(same ? TeEngine::loNone : TeEngine::loAscending);
    const int m = last - first + 1;
    double t = tolerance_;
    int group = 0;
    if (displayedPointCount_ > 0) {
        // real division: a count below four must not divide by zero
        t = m / (displayedPointCount_ / 4.0);
        // Never below 1, since 0 would make Reduce group by X width. Ten points with a count of
        // 200 give 0.2, which rounds to 0 and is raised to 1.
        group = int(std::max<long long>(1, SysUtils::Round(t)));
    }
    std::vector<double> xs, ys;
    for (int i = first; i <= last; ++i) {
        xs.push_back(Source->XValues()->Value(i));
        ys.push_back(Source->YValues()->Value(i));
    }
    const auto points = TeeDownSampling::Reduce(xs, ys, method_, t, group, Source->DefaultNullValue);
    const TColor color = out->SeriesColor();
    for (const auto &p : points) {
        // Null points are added with no colour, so they stay in the series as gaps.
        const TColor c = p.null ? clNone : color;
        if (Source->YMandatory())
            out->AddPointXY(p.x, p.y, {}, c);
        else
            out->AddPointXY(p.y, p.x, {}, c);
    }
    reduced_ = int(points.size());
}
