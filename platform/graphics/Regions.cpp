#include "platform/graphics/Regions.h"
#include "platform/graphics/RegionsImpl.h"

#include <QList>
#include <QRect>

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
