#include "platform/graphics/Regions.h"
#include "platform/graphics/RegionsImpl.h"
#include "platform/rtl/Maths.h"

#include <QList>
#include <QRect>

#include <array>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

TRegion::TRegion() : d_(std::make_unique<Impl>()) {}
TRegion::~TRegion() = default;
TRegion::TRegion(const TRegion &other) : d_(std::make_unique<Impl>(*other.d_)) {}
TRegion &TRegion::operator=(const TRegion &other)
{
    *d_ = *other.d_;
    return *this;
}

namespace {

// A coordinate inside the rows and columns any figure is looked for in; differences of
// two of them cannot overflow.
int RegionCoordinate(int v) { return std::clamp(v, SizeLimits::SpanLow, SizeLimits::SpanHigh); }

} // namespace

TRegion TRegion::CreateRect(int left, int top, int right, int bottom)
{
    TRegion r;
    left = RegionCoordinate(left);
    top = RegionCoordinate(top);
    right = RegionCoordinate(right);
    bottom = RegionCoordinate(bottom);
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (right > left && bottom > top)
        r.d_->region = QRegion(left, top, right - left, bottom - top);
    return r;
}

TRegion TRegion::CreateRoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH)
{
    TRegion r;
    r.d_->region = RegionFromSpans(RoundRectSpans(left, top, right, bottom, cornerW, cornerH));
    return r;
}

TRegion TRegion::CreateEllipse(int left, int top, int right, int bottom)
{
    TRegion r;
    const auto side = [](int a, int b) {
        return int(std::clamp<std::int64_t>(std::int64_t(b) - a, std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max()));
    };
    r.d_->region = RegionFromSpans(RoundRectSpans(left, top, right, bottom, side(left, right), side(top, bottom)));
    return r;
}

TRegion TRegion::CreatePolygon(const TPoint *points, int count, int fillMode)
{
    TRegion r;
    if (points && count >= 3)
        r.d_->region = RegionFromSpans(PolygonSpans(points, count, fillMode == 2));
    return r;
}

int TRegion::Combine(const TRegion &a, const TRegion &b, TRegionCombine mode)
{
    switch (mode) {
    case Regions::RGN_AND: d_->region = a.d_->region.intersected(b.d_->region); break;
    case Regions::RGN_OR: d_->region = a.d_->region.united(b.d_->region); break;
    case Regions::RGN_XOR: d_->region = a.d_->region.xored(b.d_->region); break;
    case Regions::RGN_DIFF: d_->region = a.d_->region.subtracted(b.d_->region); break;
    case Regions::RGN_COPY: d_->region = a.d_->region; break;
    }
    return Kind();
}

bool TRegion::Contains(int x, int y) const { return d_->region.contains(QPoint(x, y)); }
bool TRegion::IsEmpty() const { return d_->region.isEmpty(); }
TRect TRegion::Bounds() const
{
    QRect b = d_->region.boundingRect();
    if (b.isEmpty())
        return {};
    return TRect(b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
}
int TRegion::Kind() const
{
    if (d_->region.isEmpty())
        return 1;
    return d_->region.rectCount() == 1 ? 2 : 3;
}
void TRegion::Offset(int dx, int dy) { d_->region.translate(dx, dy); }
bool TRegion::operator==(const TRegion &other) const { return d_->region == other.d_->region; }

// ---- pixel coverage shared with the canvas

std::vector<Span> RoundRectSpans(int left, int top, int right, int bottom, int cw, int ch, const SpanClip &clip)
{
    std::vector<Span> spans;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    const std::int64_t w = std::int64_t(right) - left, h = std::int64_t(bottom) - top;
    if (w <= 0 || h <= 0)
        return spans;
    const double rx = double(std::clamp<std::int64_t>(std::abs(std::int64_t(cw)), 0, w)) / 2.0;
    const double ry = double(std::clamp<std::int64_t>(std::abs(std::int64_t(ch)), 0, h)) / 2.0;
    // Only the rows and columns of the clip are walked.
    const int rowFrom = std::max(top, clip.top), rowTo = std::min(bottom, clip.bottom);
    if (rowTo <= rowFrom || clip.right <= clip.left)
        return spans;
    spans.reserve(std::size_t(rowTo - rowFrom));
    // A pixel belongs to the figure when its centre lies inside; the corners are
    // quarters of the ellipse cw x ch.
    for (int y = rowFrom; y < rowTo; ++y) {
        const double cy = y + 0.5;
        double lc = left, rc = right;
        if (rx > 0 && ry > 0) {
            double ecy;
            if (cy < top + ry)
                ecy = top + ry;
            else if (cy > bottom - ry)
                ecy = bottom - ry;
            else
                ecy = cy;
            const double dy = (cy - ecy) / ry;
            if (dy * dy > 1.0)
                continue;
            const double half = rx * std::sqrt(std::max(0.0, 1.0 - dy * dy));
            lc = left + rx - half;
            rc = right - rx + half;
        }
        // pixel x is inside when lc <= x + 0.5 < rc; cut to the clip before it is an int
        const int l = int(std::max<double>(std::ceil(lc - 0.5), clip.left));
        const int r = int(std::min<double>(std::ceil(rc - 0.5), clip.right)) - 1;
        if (r >= l)
            spans.push_back({y, l, r});
    }
    return spans;
}

// Scan lines over the edges sorted by their top: each row looks only at the edges that
// cross it, and only the rows of the clip are walked.
std::vector<Span> PolygonSpans(const TPoint *p, int n, bool winding, const SpanClip &clip)
{
    std::vector<Span> spans;
    if (n < 3 || clip.right <= clip.left)
        return spans;
    // The crossing is worked out from the edge's first point as it is listed, as the
    // rows' pixels have always been found.
    struct Edge {
        double y0, y1;
        double ax, ay, dx, dy;
        int dir;
    };
    std::vector<Edge> edges;
    edges.reserve(std::size_t(n));
    int ymin = p[0].Y, ymax = p[0].Y;
    for (int i = 0; i < n; ++i) {
        const TPoint &a = p[i];
        const TPoint &b = p[(i + 1) % n];
        ymin = std::min(ymin, a.Y);
        ymax = std::max(ymax, a.Y);
        if (a.Y == b.Y)
            continue;
        const bool up = a.Y < b.Y;
        edges.push_back({double(up ? a.Y : b.Y), double(up ? b.Y : a.Y), double(a.X), double(a.Y),
                         double(b.X) - a.X, double(b.Y) - a.Y, up ? 1 : -1});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge &u, const Edge &v) { return u.y0 < v.y0; });
    struct X {
        double x;
        int dir;
    };
    std::vector<X> xs;
    std::vector<const Edge *> active;
    std::size_t next = 0;
    const int rowFrom = std::max(ymin, clip.top), rowTo = std::min(ymax, clip.bottom);
    for (int y = rowFrom; y < rowTo; ++y) {
        const double cy = y + 0.5;
        while (next < edges.size() && edges[next].y0 <= cy)
            active.push_back(&edges[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [cy](const Edge *e) { return cy >= e->y1; }),
                     active.end());
        xs.clear();
        for (const Edge *e : active)
            xs.push_back({e->ax + (cy - e->ay) * e->dx / e->dy, e->dir});
        std::sort(xs.begin(), xs.end(), [](const X &u, const X &v) { return u.x < v.x; });
        int wind = 0;
        for (size_t k = 0; k + 1 < xs.size(); ++k) {
            wind += winding ? xs[k].dir : 1;
            bool inside = winding ? wind != 0 : (wind & 1) != 0;
            if (!inside)
                continue;
            // pixels whose centre lies in [xs[k], xs[k+1]), within the clip
            const int l = int(std::max<double>(std::ceil(xs[k].x - 0.5), clip.left));
            const int r = int(std::min<double>(std::ceil(xs[k + 1].x - 0.5), clip.right)) - 1;
            if (r >= l) {
                if (!spans.empty() && spans.back().y == y && spans.back().x2 >= l - 1)
                    spans.back().x2 = std::max(spans.back().x2, r);
                else
                    spans.push_back({y, l, r});
            }
        }
    }
    return spans;
}

QRegion RegionFromSpans(const std::vector<Span> &spans)
{
    QList<QRect> rects;
    rects.reserve(static_cast<qsizetype>(spans.size()));
    for (const Span &s : spans)
        rects.push_back(QRect(s.x1, s.y, s.x2 - s.x1 + 1, 1));
    QRegion r;
    r.setRects(rects.constData(), static_cast<int>(rects.size()));
    return r;
}

// ---- pies and chords

namespace {

// Columns first..last of a row; none when first > last.
struct Columns {
    int first = 1, last = 0;
};

// The columns of the row's pixels l..r where the value c0 + c1 * (x + 0.5 - origin) comes
// within margin of nought, and the pixel next to them either way.
Columns NearZero(double c0, double c1, double margin, double origin, int l, int r)
{
    if (c1 == 0)
        return std::abs(c0) <= margin ? Columns{l, r} : Columns{};
    double u = (-c0 - margin) / c1, v = (-c0 + margin) / c1;
    if (std::isnan(u) || std::isnan(v))
        return {l, r};
    if (u > v)
        std::swap(u, v);
    // the pixel whose centre is at origin + u, cut to the row before it is an int
    const double lo = std::clamp(std::floor(origin + u - 0.5), double(l) - 1, double(r) + 1);
    const double hi = std::clamp(std::ceil(origin + v - 0.5), double(l) - 1, double(r) + 1);
    return {std::max(int(lo), l), std::min(int(hi), r)};
}

// Adds the pixels l..r of row y that keep(x) takes. Between the columns each looked at
// (within the given ones) keep is known to give one answer, so there keepRun(x), giving the
// same answer, is asked once.
template <class Keep, class KeepRun>
void KeepRow(int y, int l, int r, std::array<Columns, 2> look, const Keep &keep, const KeepRun &keepRun,
             std::vector<Span> &out)
{
    const auto add = [&](int x1, int x2) {
        if (!out.empty() && out.back().y == y && out.back().x2 + 1 == x1)
            out.back().x2 = x2;
        else
            out.push_back({y, x1, x2});
    };
    if (look[1].first < look[0].first)
        std::swap(look[0], look[1]);
    int x = l;
    for (const Columns &c : look) {
        if (c.first > c.last)
            continue;
        if (x < c.first && keepRun(x))
            add(x, c.first - 1);
        for (int i = std::max(x, c.first); i <= c.last; ++i)
            if (keep(i))
                add(i, i);
        x = std::max(x, c.last + 1);
    }
    if (x <= r && keepRun(x))
        add(x, r);
}

} // namespace

namespace GraphicsImpl {

double AngleOf(double cx, double cy, double x, double y)
{
    const double a = std::atan2(-(y - cy), x - cx);
    return a < 0 ? a + 2 * Maths::PiD : a;
}

EllipseCut EllipseCut::Of(bool chord, const QRect &box, int x3, int y3, int x4, int y4)
{
    EllipseCut c;
    c.chord = chord;
    c.cx = box.left() + box.width() / 2.0;
    c.cy = box.top() + box.height() / 2.0;
    c.rx = box.width() / 2.0;
    c.ry = box.height() / 2.0;
    c.a1 = AngleOf(c.cx, c.cy, x3, y3);
    const double a2 = AngleOf(c.cx, c.cy, x4, y4);
    c.sweep = a2 - c.a1;
    if (c.sweep <= 0)
        c.sweep += 2 * Maths::PiD;
    // the points on the ellipse where the two rays meet it, and the arc's middle
    const auto onEllipse = [&c](double a, double &x, double &y) {
        x = c.cx + c.rx * std::cos(a);
        y = c.cy - c.ry * std::sin(a);
    };
    onEllipse(c.a1, c.e1x, c.e1y);
    onEllipse(a2, c.e2x, c.e2y);
    double mx = 0, my = 0;
    onEllipse(c.a1 + c.sweep / 2, mx, my);
    c.midSide = c.side(mx, my);
    return c;
}

bool EllipseCut::inSweep(double angle) const
{
    double d = angle - a1;
    if (d < 0)
        d += 2 * Maths::PiD;
    return d <= sweep + 1e-12;
}

double EllipseCut::side(double x, double y) const { return (e2x - e1x) * (y - e1y) - (e2y - e1y) * (x - e1x); }

bool EllipseCut::keeps(double px, double py) const
{
    return chord ? side(px, py) * midSide >= 0 : inSweep(AngleOf(cx, cy, px, py));
}

std::vector<Span> EllipseCutSpans(const EllipseCut &c, const QRect &box, const SpanClip &clip)
{
    const double turn = 2 * Maths::PiD;
    SpanClip rows = clip;
    // Only the rows the cut can reach are looked at: those of the arc it runs along (up to
    // the ellipse's top or bottom when it passes them) and, for a pie, the centre's.
    if (c.sweep < turn - 1e-6 && !(c.chord && c.midSide == 0)) {
        // the height over the centre of the ellipse's point at a chord's angle along the
        // ellipse, or in a pie's direction
        const auto height = [&c](double a) {
            if (c.chord)
                return c.ry * std::sin(a);
            const double u = std::cos(a) / c.rx, v = std::sin(a) / c.ry;
            return std::sin(a) / std::sqrt(u * u + v * v);
        };
        const auto passes = [&c, turn](double a) {
            double d = std::fmod(a - c.a1, turn);
            if (d < 0)
                d += turn;
            return d <= c.sweep + 1e-6 || d >= turn - 1e-6;
        };
        double low = std::min(height(c.a1), height(c.a1 + c.sweep)), high = std::max(height(c.a1), height(c.a1 + c.sweep));
        if (!c.chord) {
            low = std::min(low, 0.0);
            high = std::max(high, 0.0);
        }
        if (passes(Maths::PiD / 2))
            high = c.ry;
        if (passes(3 * Maths::PiD / 2))
            low = -c.ry;
        const double margin = 2 + 1e-6 * (c.rx + c.ry);
        const double from = std::floor(c.cy - high - margin - 0.5), to = std::ceil(c.cy - low + margin + 0.5);
        rows.top = int(std::clamp(from, double(clip.top), double(clip.bottom)));
        rows.bottom = int(std::clamp(to, double(clip.top), double(clip.bottom)));
    }
    std::vector<Span> spans;
    if (rows.bottom <= rows.top)
        return spans;
    const std::vector<Span> ellipse = RoundRectSpans(box.left(), box.top(), box.right() + 1, box.bottom() + 1,
                                                     box.width(), box.height(), rows);
    if (c.chord && c.midSide == 0)
        return ellipse; // every pixel is on the arc's side of a chord of no length
    // Along a row the answer changes only where the row meets a ray (a pie) or the chord's
    // line: each pixel is asked there, where rounding decides, and elsewhere one pixel answers
    // for the run up to the next such place.
    const double b2 = c.a1 + c.sweep + 1e-12;
    // every angle lies within a sweep of a whole turn; a sweep of half a turn or less keeps
    // what lies after the first ray and before the second, a larger one all but the rest
    const bool wholeTurn = c.sweep + 1e-12 >= turn, halfTurnAtMost = c.sweep + 1e-12 <= Maths::PiD;
    const double cos1 = std::cos(c.a1), sin1 = std::sin(c.a1), cos2 = std::cos(b2), sin2 = std::sin(b2);
    const double dx = c.e2x - c.e1x, dy = c.e2y - c.e1y;
    const bool tinyMid = c.midSide != 0 && std::abs(c.midSide) < 1e-150;
    spans.reserve(ellipse.size());
    for (const Span &s : ellipse) {
        const double py = s.y + 0.5;
        const auto keep = [&c, py](int x) { return c.keeps(x + 0.5, py); };
        std::array<Columns, 2> look;
        if (c.chord) {
            const double up = py - c.e1y;
            const double far = std::max(std::abs(s.x1 + 0.5 - c.e1x), std::abs(s.x2 + 0.5 - c.e1x));
            const double margin = 1e-12 * (std::abs(dx) * (std::abs(up) + 1) + std::abs(dy) * (far + 1));
            look[0] = tinyMid ? Columns{s.x1, s.x2} : NearZero(dx * up, -dy, margin, c.e1x, s.x1, s.x2);
            KeepRow(s.y, s.x1, s.x2, look, keep, keep, spans);
            continue;
        }
        // seen from the centre with y up, a ray's line is where cos * y - sin * x is nought
        const double up = c.cy - py;
        const double far = std::hypot(std::max(std::abs(s.x1 + 0.5 - c.cx), std::abs(s.x2 + 0.5 - c.cx)), up);
        const double margin = 2e-9 * (far + 1);
        look[0] = NearZero(cos1 * up, -sin1, margin, c.cx, s.x1, s.x2);
        look[1] = NearZero(cos2 * up, -sin2, margin, c.cx, s.x1, s.x2);
        // Away from both rays' lines the angle's rounding cannot matter: the side of each
        // line tells whether a pixel lies within the sweep.
        const auto keepRun = [&](int x) {
            if (wholeTurn)
                return true;
            const double across = x + 0.5 - c.cx;
            const double side1 = cos1 * up - sin1 * across, side2 = cos2 * up - sin2 * across;
            return halfTurnAtMost ? side1 > 0 && side2 < 0 : !(side1 < 0 && side2 > 0);
        };
        KeepRow(s.y, s.x1, s.x2, look, keep, keepRun, spans);
    }
    return spans;
}

void SplitOutline(const std::vector<Span> &spans, std::vector<Span> &outline, std::vector<Span> &inside)
{
    const std::size_t n = spans.size();
    const auto rowEnd = [&spans, n](std::size_t i) {
        const int y = spans[i].y;
        while (i < n && spans[i].y == y)
            ++i;
        return i;
    };
    std::size_t aboveBegin = 0, aboveEnd = 0; // the runs of the row above, if any
    for (std::size_t begin = 0; begin < n;) {
        const int y = spans[begin].y;
        const std::size_t end = rowEnd(begin);
        const std::size_t belowEnd = end < n && spans[end].y == y + 1 ? rowEnd(end) : end;
        if (!(aboveEnd > aboveBegin && spans[aboveBegin].y == y - 1))
            aboveBegin = aboveEnd = 0;
        std::size_t ia = aboveBegin, ib = end;
        for (std::size_t k = begin; k < end; ++k) {
            const Span &s = spans[k];
            // the pixels inside have both row neighbours in the run and a run above and below
            const int lo = s.x1 + 1, hi = s.x2 - 1;
            int x = s.x1; // the first pixel not yet sorted
            while (lo <= hi && ia < aboveEnd && ib < belowEnd) {
                const Span &a = spans[ia], &b = spans[ib];
                if (a.x2 < lo) {
                    ++ia;
                    continue;
                }
                if (b.x2 < lo) {
                    ++ib;
                    continue;
                }
                const int p = std::max({a.x1, b.x1, lo});
                if (p > hi)
                    break;
                const int q = std::min({a.x2, b.x2, hi});
                if (p <= q) {
                    if (x < p)
                        outline.push_back({y, x, p - 1});
                    inside.push_back({y, p, q});
                    x = q + 1;
                }
                if (std::min(a.x2, b.x2) >= hi)
                    break;
                if (a.x2 < b.x2)
                    ++ia;
                else
                    ++ib;
            }
            if (x <= s.x2)
                outline.push_back({y, x, s.x2});
        }
        aboveBegin = begin;
        aboveEnd = end;
        begin = end;
    }
}

} // namespace GraphicsImpl
