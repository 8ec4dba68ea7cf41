#include "platform/graphics/Regions.h"
#include "platform/graphics/RegionsImpl.h"

#include <QList>
#include <QRect>

#include <algorithm>
#include <cmath>

TRegion::TRegion() : d_(std::make_unique<Impl>()) {}
TRegion::~TRegion() = default;
TRegion::TRegion(const TRegion &other) : d_(std::make_unique<Impl>(*other.d_)) {}
TRegion &TRegion::operator=(const TRegion &other)
{
    *d_ = *other.d_;
    return *this;
}

TRegion TRegion::CreateRect(int left, int top, int right, int bottom)
{
    TRegion r;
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
    r.d_->region = RegionFromSpans(RoundRectSpans(left, top, right, bottom, right - left, bottom - top));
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

std::vector<Span> RoundRectSpans(int left, int top, int right, int bottom, int cw, int ch)
{
    std::vector<Span> spans;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    const int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0)
        return spans;
    cw = std::clamp(std::abs(cw), 0, w);
    ch = std::clamp(std::abs(ch), 0, h);
    spans.reserve(h);
    // A pixel belongs to the figure when its centre lies inside; the corners are
    // quarters of the ellipse cw x ch.
    const double rx = cw / 2.0, ry = ch / 2.0;
    for (int y = top; y < bottom; ++y) {
        double cy = y + 0.5;
        int l = left, r = right - 1;
        if (rx > 0 && ry > 0) {
            double ecy;
            if (cy < top + ry)
                ecy = top + ry;
            else if (cy > bottom - ry)
                ecy = bottom - ry;
            else
                ecy = cy;
            double dy = (cy - ecy) / ry;
            if (dy * dy > 1.0)
                continue;
            double half = rx * std::sqrt(std::max(0.0, 1.0 - dy * dy));
            double lc = left + rx - half, rc = right - rx + half;
            // pixel x is inside when lc <= x + 0.5 < rc
            l = static_cast<int>(std::ceil(lc - 0.5));
            r = static_cast<int>(std::ceil(rc - 0.5)) - 1;
        }
        if (r >= l)
            spans.push_back({y, l, r});
    }
    return spans;
}

std::vector<Span> PolygonSpans(const TPoint *p, int n, bool winding)
{
    std::vector<Span> spans;
    if (n < 3)
        return spans;
    int ymin = p[0].Y, ymax = p[0].Y;
    for (int i = 1; i < n; ++i) {
        ymin = std::min(ymin, p[i].Y);
        ymax = std::max(ymax, p[i].Y);
    }
    struct X {
        double x;
        int dir;
    };
    std::vector<X> xs;
    for (int y = ymin; y < ymax; ++y) {
        const double cy = y + 0.5;
        xs.clear();
        for (int i = 0; i < n; ++i) {
            const TPoint &a = p[i];
            const TPoint &b = p[(i + 1) % n];
            if (a.Y == b.Y)
                continue;
            const bool up = a.Y < b.Y;
            const double y0 = up ? a.Y : b.Y, y1 = up ? b.Y : a.Y;
            if (cy < y0 || cy >= y1)
                continue;
            double x = a.X + (cy - a.Y) * double(b.X - a.X) / double(b.Y - a.Y);
            xs.push_back({x, up ? 1 : -1});
        }
        std::sort(xs.begin(), xs.end(), [](const X &u, const X &v) { return u.x < v.x; });
        int wind = 0;
        for (size_t k = 0; k + 1 < xs.size(); ++k) {
            wind += winding ? xs[k].dir : 1;
            bool inside = winding ? wind != 0 : (wind & 1) != 0;
            if (!inside)
                continue;
            // pixels whose centre lies in [xs[k], xs[k+1])
            int l = static_cast<int>(std::ceil(xs[k].x - 0.5));
            int r = static_cast<int>(std::ceil(xs[k + 1].x - 0.5)) - 1;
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
