// EMF and WMF records of a recorded drawing. Writing replays the recording through a
// paint engine that turns every shape, text run and image into metafile records built
// with libUEMF; reading walks the same records with every length checked and paints
// them into a new recording.
#include "platform/graphics/MetafileRecords.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsImpl.h"
#include "platform/graphics/TextLayouts.h"
#include "platform/rtl/CodePage.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QTextItem>
#include <QTextLayout>
#include <QThread>
#include <QThreadPool>
#include <QTransform>

#include <uemf.h>
#include <uwmf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// ============================================================ common

constexpr int MetafileDpi = 96;
using MetafileRecords::MaxExtent;
// The most objects (pens, brushes, fonts) a file may keep at once, and saved states.
constexpr std::uint32_t MaxObjects = 4096;
constexpr std::size_t MaxSavedStates = 256;
// The largest image a record may carry (pixels).
constexpr std::uint64_t MaxImagePixels = std::uint64_t(1) << 26;

// The hatches by the number a file gives them (HS_HORIZONTAL ... HS_DIAGCROSS).
constexpr TBrushStyle HatchStyles[] = {Graphics::bsHorizontal, Graphics::bsVertical, Graphics::bsFDiagonal,
                                       Graphics::bsBDiagonal,  Graphics::bsCross,    Graphics::bsDiagCross};

// The farthest a 32-bit coordinate is read or written, where Qt's integer geometry cannot
// overflow; far beyond any picture a metafile holds.
constexpr int MaxCoord = 1 << 24;

[[noreturn]] void Invalid() { throw EInvalidGraphic("Metafile is not valid"); }

// UTF-16 units taken as they are: QString's own conversion reads a leading U+FEFF or
// U+FFFE as a byte order mark, dropping it and, for U+FFFE, swapping the bytes of every
// unit after it.
QString Utf16(const std::u16string &units)
{
    return QString(reinterpret_cast<const QChar *>(units.data()), qsizetype(units.size()));
}

// A recording keeps text without the lines under or through it: the painter draws them as
// figures of their own, which a save keeps as such, the font losing them. Text read from a
// file is recorded without them and its font marked with them instead, by two matching
// preferences that choose no other outline font; the save writes them as the font's, and
// playing draws them again.
constexpr QFont::StyleStrategy UnderlineMark = QFont::PreferMatch;
constexpr QFont::StyleStrategy StrikeOutMark = QFont::PreferQuality;

// The font text is recorded in: its lines as marks.
QFont MarkedFont(QFont f)
{
    int strategy = f.styleStrategy() & ~(UnderlineMark | StrikeOutMark);
    if (f.underline())
        strategy |= UnderlineMark;
    if (f.strikeOut())
        strategy |= StrikeOutMark;
    f.setUnderline(false);
    f.setStrikeOut(false);
    f.setStyleStrategy(QFont::StyleStrategy(strategy));
    return f;
}

// The font recorded text is drawn in: its marks as lines.
QFont UnmarkedFont(QFont f)
{
    const int strategy = f.styleStrategy();
    f.setUnderline(f.underline() || (strategy & UnderlineMark));
    f.setStrikeOut(f.strikeOut() || (strategy & StrikeOutMark));
    f.setStyleStrategy(QFont::StyleStrategy(strategy & ~(UnderlineMark | StrikeOutMark)));
    return f;
}

// The font a reader makes of a font record (face, height, weight, lines, quality).
QFont FontOf(const QString &face, std::int32_t height, std::int32_t weight, bool italic, bool underline, bool strike,
             std::uint8_t quality);

std::int16_t Clamp16(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
}

U_COLORREF ColorRef(const QColor &c) { return colorref3_set(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())); }
QColor FromColorRef(std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Drawing state the records carry: pen, brush, font and text colour.
struct TPenKey {
    int Style = U_PS_SOLID;
    int Width = 1;
    QRgb Color = 0;
    bool operator==(const TPenKey &o) const { return Style == o.Style && Width == o.Width && Color == o.Color; }
};
struct TBrushKey {
    int Style = U_BS_NULL;
    int Hatch = 0;
    QRgb Color = 0;
    bool operator==(const TBrushKey &o) const { return Style == o.Style && Hatch == o.Hatch && Color == o.Color; }
};
struct TFontKey {
    QString Family;
    int Height = 0; // em height in pixels
    int Weight = U_FW_NORMAL;
    int Escapement = 0; // tenths of a degree, counter-clockwise
    bool Italic = false, Underline = false, StrikeOut = false;
    // Drawn with smoothed edges: hinted for grey levels, which gives other advances than
    // the hinting for plain pixels.
    bool Smooth = false;
    bool operator==(const TFontKey &o) const
    {
        return Family == o.Family && Height == o.Height && Weight == o.Weight && Escapement == o.Escapement &&
               Italic == o.Italic && Underline == o.Underline && StrikeOut == o.StrikeOut && Smooth == o.Smooth;
    }
};

// 24-bit bottom-up DIB of an image: the BITMAPINFOHEADER, then the rows.
struct TDib {
    U_BITMAPINFOHEADER Header{};
    std::vector<char> Bits;
};

TDib DibOf(const QImage &source)
{
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    TDib d;
    const int w = img.width(), h = img.height();
    const int stride = ((w * 3) + 3) & ~3;
    d.Header = bitmapinfoheader_set(w, h, 1, 24, U_BI_RGB, std::uint32_t(stride * h), 3780, 3780, 0, 0);
    d.Bits.assign(std::size_t(stride) * std::size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(h - 1 - y));
        char *out = d.Bits.data() + std::size_t(y) * std::size_t(stride);
        for (int x = 0; x < w; ++x) {
            out[3 * x] = char(qBlue(line[x]));
            out[3 * x + 1] = char(qGreen(line[x]));
            out[3 * x + 2] = char(qRed(line[x]));
        }
    }
    return d;
}

// Whole-unit advances, one per end, whose running sum stays within half a unit of the
// exact one: a rounding error is carried into the next character instead of piling up
// along the text. An advance never goes back (the formats hold distances) nor past Most.
template <typename T>
std::vector<T> RoundedAdvances(const std::vector<double> &ends, long long most)
{
    std::vector<T> out;
    out.reserve(ends.size());
    long long placed = 0;
    for (const double end : ends) {
        const long long want = std::isfinite(end) ? std::llround(std::clamp(end, -1e9, 1e9)) : placed;
        const long long step = std::clamp<long long>(want - placed, 0, most);
        out.push_back(T(step));
        placed += step;
    }
    return out;
}

// An outline as a reader of either format takes it back: no corner repeating the one before
// it, none on the straight line between its neighbours, starting at its top-left corner
// (the topmost, then leftmost); the outlines in the order of those corners. A figure read
// back and written again then comes out in the same points in the same order.
using TOutlines = std::vector<std::vector<QPoint>>;

bool Straight(const QPoint &a, const QPoint &b, const QPoint &c)
{
    return std::int64_t(b.x() - a.x()) * (c.y() - b.y()) == std::int64_t(b.y() - a.y()) * (c.x() - b.x());
}

bool TopLeftFirst(const QPoint &a, const QPoint &b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); }

TOutlines InReadersForm(TOutlines in)
{
    TOutlines out;
    for (std::vector<QPoint> &q : in) {
        // Repeats and corners on a straight run go, until none is left (taking one may
        // leave its neighbours in line, or the same).
        std::vector<QPoint> r = std::move(q);
        for (bool changed = true; changed && r.size() > 2;) {
            changed = false;
            std::vector<QPoint> kept;
            for (const QPoint &p : r)
                if (kept.empty() || kept.back() != p)
                    kept.push_back(p);
            while (kept.size() > 1 && kept.front() == kept.back())
                kept.pop_back();
            const std::size_t n = kept.size();
            r.clear();
            for (std::size_t i = 0; i < n; ++i) {
                const QPoint &before = r.empty() ? kept[(i + n - 1) % n] : r.back();
                if (n > 2 && Straight(before, kept[i], kept[(i + 1) % n]))
                    changed = true;
                else
                    r.push_back(kept[i]);
            }
        }
        if (r.size() < 3)
            continue;
        std::rotate(r.begin(), std::min_element(r.begin(), r.end(), TopLeftFirst), r.end());
        out.push_back(std::move(r));
    }
    std::stable_sort(out.begin(), out.end(), [](const std::vector<QPoint> &a, const std::vector<QPoint> &b) {
        return TopLeftFirst(a.front(), b.front());
    });
    return out;
}

// The outlines of a filled path in whole pixels, each hole running the other way round from
// what holds it (as the path's simplification leaves them), so that the winding rule the
// files are drawn with fills what the path fills. The simplification costs about the square
// of the path's corners: only small paths come here.
TOutlines Outlines(const QPainterPath &path)
{
    TOutlines out;
    for (const QPolygonF &p : path.simplified().toSubpathPolygons()) {
        std::vector<QPoint> q;
        for (const QPointF &c : p)
            q.emplace_back(int(std::lround(std::clamp(c.x(), -32768.0, 32767.0))),
                           int(std::lround(std::clamp(c.y(), -32768.0, 32767.0))));
        out.push_back(std::move(q));
    }
    return InReadersForm(std::move(out));
}

// The most rectangles a region made from a file's figure may hold: 64 MB of them, far beyond
// any clip a picture needs.
constexpr std::size_t MostRegionRects = std::size_t(1) << 22;

// The pixels of polygons filled by a rule: those whose centres lie inside, within Window.
// Qt's own conversion of a polygon to a region takes seconds for a figure some thousand
// pixels high; this one goes down the rows once, keeping the edges each row crosses.
QRegion PixelsOf(const QList<QPolygonF> &polygons, Qt::FillRule rule, const QRect &window)
{
    struct TEdge {
        double Top, Bottom, X, Slope; // X where the edge is at Top
        int Dir, FirstRow, LastRow;
    };
    std::vector<TEdge> edges;
    for (const QPolygonF &poly : polygons)
        for (qsizetype i = 0; i < poly.size(); ++i) {
            const QPointF a = poly[i], b = poly[(i + 1) % poly.size()];
            if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()) ||
                a.y() == b.y())
                continue;
            const QPointF &top = a.y() < b.y() ? a : b, &bottom = a.y() < b.y() ? b : a;
            TEdge e{top.y(), bottom.y(), top.x(), (bottom.x() - top.x()) / (bottom.y() - top.y()), a.y() < b.y() ? 1 : -1, 0, 0};
            // The rows whose centres the edge crosses: Top <= row + 0.5 < Bottom.
            const double first = std::max(std::ceil(e.Top - 0.5), double(window.top()));
            const double last = std::min(std::ceil(e.Bottom - 0.5) - 1, double(window.bottom()));
            if (first > last)
                continue;
            e.FirstRow = int(first);
            e.LastRow = int(last);
            edges.push_back(e);
        }
    std::sort(edges.begin(), edges.end(), [](const TEdge &a, const TEdge &b) { return a.FirstRow < b.FirstRow; });
    std::vector<QRect> rects;
    std::vector<std::size_t> active;
    std::vector<std::pair<double, int>> crossings;
    std::vector<std::pair<int, int>> spans, bandSpans;
    int bandTop = 0;
    const auto endBand = [&](int next) {
        for (const auto &s : bandSpans)
            rects.emplace_back(QPoint(s.first, bandTop), QPoint(s.second - 1, next - 1));
        if (rects.size() > MostRegionRects)
            Invalid();
        bandSpans.clear();
    };
    std::size_t added = 0;
    int row = edges.empty() ? 0 : edges.front().FirstRow;
    for (; added < edges.size() || !active.empty(); ++row) {
        if (active.empty() && added < edges.size() && edges[added].FirstRow > row) {
            endBand(row);
            row = edges[added].FirstRow;
        }
        while (added < edges.size() && edges[added].FirstRow == row)
            active.push_back(added++);
        const double centre = row + 0.5;
        crossings.clear();
        for (const std::size_t e : active)
            crossings.emplace_back(edges[e].X + (centre - edges[e].Top) * edges[e].Slope, edges[e].Dir);
        std::sort(crossings.begin(), crossings.end());
        spans.clear();
        int winding = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].second;
            const bool inside = rule == Qt::WindingFill ? winding != 0 : (i % 2) == 0;
            if (!inside)
                continue;
            // Pixels whose centres lie in [from, to).
            const double from = std::max(std::ceil(crossings[i].first - 0.5), double(window.left()));
            const double to = std::min(std::ceil(crossings[i + 1].first - 0.5), double(window.right()) + 1);
            if (from >= to)
                continue;
            if (!spans.empty() && spans.back().second >= int(from))
                spans.back().second = std::max(spans.back().second, int(to));
            else
                spans.emplace_back(int(from), int(to));
        }
        if (spans != bandSpans) {
            endBand(row);
            bandSpans = spans;
            bandTop = row;
        }
        active.erase(std::remove_if(active.begin(), active.end(), [&](std::size_t e) { return edges[e].LastRow <= row; }),
                     active.end());
    }
    endBand(row);
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

// A region's pixels, their outlines on the pixels' corners, traced straight from its rows
// of rectangles in time in proportion to them: the region's inside lies right of the way
// every outline runs (clockwise on the screen), so each hole runs the other way round from
// what holds it.
TOutlines Outlines(const QRegion &region)
{
    struct TBand {
        int Top, Bottom; // Bottom past the last row
        std::vector<std::pair<int, int>> Spans; // [left, right) from the left, apart
    };
    std::vector<TBand> bands;
    for (const QRect &r : region) {
        const int top = r.top(), bottom = r.bottom() + 1, left = r.left(), right = r.right() + 1;
        if (bands.empty() || bands.back().Top != top || bands.back().Bottom != bottom)
            bands.push_back({top, bottom, {}});
        std::vector<std::pair<int, int>> &spans = bands.back().Spans;
        if (!spans.empty() && spans.back().second >= left)
            spans.back().second = std::max(spans.back().second, right);
        else
            spans.emplace_back(left, right);
    }
    struct TEdge {
        QPoint From, To;
    };
    std::vector<TEdge> edges;
    // The horizontal edges where the rows above (Upper) meet the rows below (Lower): along
    // the top of what only the lower covers, left to right; along the bottom of what only
    // the upper covers, right to left.
    const auto meet = [&edges](int y, const std::vector<std::pair<int, int>> &upper,
                               const std::vector<std::pair<int, int>> &lower) {
        std::vector<int> xs;
        for (const auto &s : upper)
            xs.insert(xs.end(), {s.first, s.second});
        for (const auto &s : lower)
            xs.insert(xs.end(), {s.first, s.second});
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::size_t u = 0, l = 0;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const int a = xs[i], b = xs[i + 1];
            while (u < upper.size() && upper[u].second <= a)
                ++u;
            while (l < lower.size() && lower[l].second <= a)
                ++l;
            const bool above = u < upper.size() && upper[u].first <= a;
            const bool below = l < lower.size() && lower[l].first <= a;
            if (below && !above)
                edges.push_back({QPoint(a, y), QPoint(b, y)});
            else if (above && !below)
                edges.push_back({QPoint(b, y), QPoint(a, y)});
        }
    };
    const std::vector<std::pair<int, int>> none;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const TBand &b = bands[i];
        const bool touchesAbove = i > 0 && bands[i - 1].Bottom == b.Top;
        if (!touchesAbove) {
            if (i > 0)
                meet(bands[i - 1].Bottom, bands[i - 1].Spans, none);
            meet(b.Top, none, b.Spans);
        } else {
            meet(b.Top, bands[i - 1].Spans, b.Spans);
        }
        for (const auto &s : b.Spans) {
            edges.push_back({QPoint(s.first, b.Bottom), QPoint(s.first, b.Top)});
            edges.push_back({QPoint(s.second, b.Top), QPoint(s.second, b.Bottom)});
        }
    }
    if (!bands.empty())
        meet(bands.back().Bottom, bands.back().Spans, none);
    // Every corner has as many edges leaving as arriving; where two pixels meet at no more
    // than a corner, the way turns right, which keeps the two outlines apart.
    std::vector<std::size_t> byStart(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i)
        byStart[i] = i;
    const auto startLess = [&edges](std::size_t a, std::size_t b) {
        return TopLeftFirst(edges[a].From, edges[b].From) ||
               (edges[a].From == edges[b].From && TopLeftFirst(edges[a].To, edges[b].To));
    };
    std::sort(byStart.begin(), byStart.end(), startLess);
    std::vector<bool> used(edges.size(), false);
    const auto leaving = [&](const QPoint &at, const QPoint &heading) -> std::optional<std::size_t> {
        const auto first = std::lower_bound(byStart.begin(), byStart.end(), at, [&edges](std::size_t e, const QPoint &p) {
            return TopLeftFirst(edges[e].From, p);
        });
        std::optional<std::size_t> pick;
        for (auto it = first; it != byStart.end() && edges[*it].From == at; ++it) {
            if (used[*it])
                continue;
            const QPoint d = edges[*it].To - at;
            // Turning right of the heading (y down): the cross product is positive.
            if (!pick || std::int64_t(heading.x()) * d.y() - std::int64_t(heading.y()) * d.x() > 0)
                pick = *it;
        }
        return pick;
    };
    TOutlines out;
    for (const std::size_t e : byStart) {
        if (used[e])
            continue;
        std::vector<QPoint> ring;
        std::size_t at = e;
        for (;;) {
            used[at] = true;
            ring.push_back(edges[at].From);
            if (edges[at].To == edges[e].From)
                break;
            const std::optional<std::size_t> next = leaving(edges[at].To, edges[at].To - edges[at].From);
            if (!next)
                break; // cannot happen for a region's edges
            at = *next;
        }
        out.push_back(std::move(ring));
    }
    return InReadersForm(std::move(out));
}

// ============================================================ clips named by number

// A recording (QPicture) reads a region back rectangle by rectangle, each joined to those
// before it, in time as the square of their number, and it holds the whole clip again at
// each restore of a state that changed it: a clip of a few thousand pixel rows made every
// playing of a picture take seconds. A clip of more rectangles than these is kept in the
// picture's clips instead, and the recording names it by its place there.
constexpr int MostRecordedClipRects = 32;

// Where a clip path read from a file is made pixels: every pixel of the largest picture and
// as much again on every side, however far the path runs beyond.
constexpr QRect ClipPathWindow(-MaxExtent, -MaxExtent, 3 * MaxExtent, 3 * MaxExtent);

// The path that names a clip: one level edge, far beyond any picture, at the height of the
// clip's place. Made pixels it is no pixel at all, which is the clip of a recording naming a
// place its picture lacks (a recording of an older version, made to be hostile).
constexpr double ClipNameX = -1e9;
QPainterPath ClipName(std::size_t place)
{
    QPainterPath path;
    path.moveTo(ClipNameX, double(place));
    path.lineTo(ClipNameX + 1, double(place));
    return path;
}
std::optional<std::size_t> NamedClip(const QPainterPath &path, const MetafileRecords::TClips &clips)
{
    if (path.elementCount() != 2)
        return std::nullopt;
    const QPainterPath::Element &from = path.elementAt(0), &to = path.elementAt(1);
    if (!from.isMoveTo() || !to.isLineTo() || from.x != ClipNameX || to.x != ClipNameX + 1 || from.y != to.y ||
        !(from.y >= 0 && from.y < double(clips.size())) || from.y != std::floor(from.y))
        return std::nullopt;
    return std::size_t(from.y);
}

// What a painter's clip is made of, followed from what the painter hands its engine: as the
// painter keeps it, each clip set since the last that replaced the clip, with the transform
// in force when it was set (a restore of a state that changed the clip hands over none, then
// each part of the clip restored).
class TClipParts {
public:
    explicit TClipParts(const MetafileRecords::TClips &clips) : clips_(clips) {}
    void Changed(const QPaintEngineState &state)
    {
        const QPaintEngine::DirtyFlags f = state.state();
        if (!(f & (QPaintEngine::DirtyClipPath | QPaintEngine::DirtyClipRegion)))
            return;
        TPart part;
        part.Op = state.clipOperation();
        part.Matrix = state.transform();
        if (f & QPaintEngine::DirtyClipPath) {
            part.Path = state.clipPath();
            if (const std::optional<std::size_t> place = NamedClip(*part.Path, clips_)) {
                part.Path.reset();
                part.Region = clips_[*place];
                part.Named = true;
            }
        } else {
            part.Region = state.clipRegion();
        }
        if (part.Op == Qt::NoClip || part.Op == Qt::ReplaceClip) {
            parts_.clear();
            named_ = 0;
        }
        named_ += part.Named ? 1 : 0;
        parts_.push_back(std::move(part));
    }
    // Whether a named clip is among the parts: the painter knows it only by its name.
    bool HasNamed() const { return named_ > 0; }
    // The clip in the pixels of the device, the parts combined as the painter combines them.
    QRegion Pixels() const
    {
        QRegion region;
        bool nothing = true;
        for (const TPart &p : parts_) {
            const auto pixels = [&p] {
                return p.Path ? QRegion(p.Path->toFillPolygon(p.Matrix).toPolygon(), p.Path->fillRule())
                              : p.Matrix.map(p.Region);
            };
            if (nothing) {
                region = pixels();
                nothing = false;
            } else if (p.Op == Qt::IntersectClip) {
                region &= pixels();
            } else if (p.Op == Qt::NoClip) {
                nothing = true;
                region = QRegion();
            } else {
                region = pixels();
            }
        }
        return region;
    }

private:
    struct TPart {
        Qt::ClipOperation Op = Qt::NoClip;
        QTransform Matrix;
        QRegion Region;
        std::optional<QPainterPath> Path;
        bool Named = false;
    };
    const MetafileRecords::TClips &clips_;
    std::vector<TPart> parts_;
    std::size_t named_ = 0;
};

// ============================================================ record sinks

// What the paint engine asks of a metafile format.
class TSink {
public:
    virtual ~TSink() = default;
    virtual void Begin(int width, int height) = 0;
    virtual std::vector<std::uint8_t> Finish(int width, int height) = 0;
    virtual void SelectPen(const TPenKey &p) = 0;
    virtual void SelectBrush(const TBrushKey &b) = 0;
    virtual void SelectFont(const TFontKey &f) = 0;
    virtual void TextColor(QRgb c) = 0;
    // Forgets the selection after a restore of the saved state.
    virtual void Reselect() = 0;
    // The pixels later figures are limited to (none: the whole picture).
    virtual void Clip(const std::optional<QRegion> &r) = 0;
    virtual void Polygons(const std::vector<std::vector<QPoint>> &polys) = 0;
    // Whether the polygons, outlined with a pen or not, would write nothing under the clip:
    // a clip is then not written for them either, since a file read back keeps no clip
    // around nothing drawn and its save would lack the clip.
    virtual bool Hides(const TOutlines &polys, bool outlined, const std::optional<QRegion> &clip) const
    {
        (void)outlined;
        return Cut(polys, clip).empty();
    }
    virtual void Polyline(const std::vector<QPoint> &points) = 0;
    // The text as the format keeps it and a reader takes it back.
    virtual QString Kept(const QString &text) const { return text; }
    // Ends: for every UTF-16 unit of the text, how far along the baseline (in the
    // record's units) the pen stands after the character the unit belongs to; both units
    // of a surrogate pair end where the pair does.
    virtual void Text(QPoint baseline, const QString &text, const std::vector<double> &ends) = 0;
    virtual void Image(const QRect &dest, const QImage &img) = 0;

protected:
    // Readers share no clip but a rectangle for filled figures (emf2svg-conv leaves a
    // filled path unclipped): a figure under any other clip is cut to it before it is
    // written.
    void ClipFiguresTo(const std::optional<QRegion> &r) { clip_ = r; }
    TOutlines ClippedFigure(const TOutlines &polys) const { return Cut(polys, clip_); }

private:
    // The part of the figure (filled by the winding rule) inside the clip, as outlines
    // whose corners are those of the clip's pixels and the figure's. Cut again, that part is
    // itself: the file read back and saved again holds the same outlines. The last cut is
    // kept, as the figure is asked whether it shows before it is written.
    TOutlines Cut(const TOutlines &polys, const std::optional<QRegion> &clip) const
    {
        if (!clip || clip->rectCount() <= 1)
            return polys;
        if (lastCut_ && lastCut_->Figure == polys && lastCut_->Clip == *clip)
            return lastCut_->Part;
        lastCut_ = TCut{polys, *clip, CutAgain(polys, *clip)};
        return lastCut_->Part;
    }
    static TOutlines CutAgain(const TOutlines &polys, const QRegion &clip)
    {
        // The cut's corners are rounded to whole pixels, which may leave a sliver of a pixel
        // outside the clip, cut off again on the next save: the cut is repeated until it
        // changes nothing, as the next save will find it.
        TOutlines now = polys;
        for (int i = 0; i < 4; ++i) {
            TOutlines next = CutOnce(now, clip);
            if (next == now)
                return now;
            now = std::move(next);
        }
        // Pixels, which a cut leaves as they are.
        return Outlines(Pixels(polys, ClipNear(polys, clip)));
    }
    // The figure's pixels, as the winding rule fills them, where the clip may be.
    static QRegion Pixels(const TOutlines &polys, const QRegion &near)
    {
        QList<QPolygonF> all;
        for (const auto &poly : polys)
            all.append(QPolygonF(QPolygon(poly.begin(), poly.end())));
        return PixelsOf(all, Qt::WindingFill, near.boundingRect()) & near;
    }
    // The clip where the figure lies (a pixel more on each side): far fewer rectangles than
    // the whole clip under a small figure.
    static QRegion ClipNear(const TOutlines &polys, const QRegion &clip)
    {
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        for (const auto &poly : polys)
            for (const QPoint &p : poly) {
                left = std::min(left, p.x());
                top = std::min(top, p.y());
                right = std::max(right, p.x());
                bottom = std::max(bottom, p.y());
            }
        if (left > right || top > bottom)
            return QRegion();
        return clip & QRegion(QRect(QPoint(left - 1, top - 1), QPoint(right + 1, bottom + 1)));
    }
    // One cut of the figure to the clip. An outline of nothing but level and upright edges
    // is cut as pixels, exactly; any other is cut as a path while the paths are small, the
    // cut of paths costing about the square of their corners, and as pixels beyond that.
    static TOutlines CutOnce(const TOutlines &polys, const QRegion &clip)
    {
        const QRegion near = ClipNear(polys, clip);
        if (near.isEmpty())
            return {};
        std::size_t corners = 0;
        bool upright = true;
        for (const auto &poly : polys) {
            corners += poly.size();
            for (std::size_t i = 0; i < poly.size() && upright; ++i) {
                const QPoint &a = poly[i], &b = poly[(i + 1) % poly.size()];
                upright = a.x() == b.x() || a.y() == b.y();
            }
        }
        if (upright || near.rectCount() > MostCutRects || corners > MostCutCorners)
            return Outlines(Pixels(polys, near));
        QPainterPath figure;
        figure.setFillRule(Qt::WindingFill);
        for (const auto &poly : polys) {
            figure.addPolygon(QPolygonF(QPolygon(poly.begin(), poly.end())));
            figure.closeSubpath();
        }
        QPainterPath inside;
        inside.setFillRule(Qt::WindingFill);
        for (const auto &poly : Outlines(near)) {
            inside.addPolygon(QPolygonF(QPolygon(poly.begin(), poly.end())));
            inside.closeSubpath();
        }
        return Outlines(figure.intersected(inside));
    }
    static constexpr int MostCutRects = 64;
    static constexpr std::size_t MostCutCorners = 256;

    std::optional<QRegion> clip_;
    struct TCut {
        TOutlines Figure;
        QRegion Clip;
        TOutlines Part;
    };
    mutable std::optional<TCut> lastCut_;
};

// Keeps one object of each kind selected and frees the one it replaces.
class THandles {
public:
    // The lowest free index from First on.
    std::uint32_t Take(std::uint32_t First)
    {
        std::uint32_t i = First;
        while (used_.count(i))
            ++i;
        used_.insert(i);
        top_ = std::max(top_, i);
        return i;
    }
    void Free(std::uint32_t i) { used_.erase(i); }
    std::uint32_t Top() const { return top_; }

private:
    std::set<std::uint32_t> used_;
    std::uint32_t top_ = 0;
};

class TEmfSink : public TSink {
public:
    void Begin(int width, int height) override
    {
        const U_RECTL bounds = rectl_set(pointl_set(0, 0), pointl_set(width - 1, height - 1));
        const U_RECTL frame = rectl_set(pointl_set(0, 0), pointl_set(int(std::lround(width * 2540.0 / MetafileDpi)),
                                                                   int(std::lround(height * 2540.0 / MetafileDpi))));
        // "VELMORA\0Chart\0\0" as the description.
        const char16_t desc[] = u"VELMORA\0Chart\0";
        std::vector<uint16_t> d(std::begin(desc), std::end(desc));
        Append(U_EMRHEADER_set(bounds, frame, nullptr, U_CBSTR(d.size()), d.data(), sizel_set(960, 960),
                               sizel_set(254, 254), 0));
        DrawingState();
        Append(U_EMRSAVEDC_set());
    }

    std::vector<std::uint8_t> Finish(int, int) override
    {
        Append(U_EMRRESTOREDC_set(-1));
        Release(pen_);
        Release(brush_);
        Release(font_);
        EMFTRACK track{};
        Append(U_EMREOF_set(0, nullptr, &track));
        const auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(bytes_.data() + at, &v, 4); };
        put32(48, std::uint32_t(bytes_.size()));
        put32(52, records_);
        const std::uint16_t handles = std::uint16_t(std::min<std::uint32_t>(handles_.Top() + 1, 0xFFFF));
        std::memcpy(bytes_.data() + 56, &handles, 2);
        return std::move(bytes_);
    }

    void SelectPen(const TPenKey &p) override
    {
        if (pen_ && penKey_ == p)
            return;
        const std::uint32_t h = handles_.Take(1);
        Append(U_EMRCREATEPEN_set(h, logpen_set(std::uint32_t(p.Style), point32_set(p.Width, 0), ColorRef(QColor(p.Color)))));
        Select(h);
        Release(pen_);
        pen_ = h;
        penKey_ = p;
    }
    void SelectBrush(const TBrushKey &b) override
    {
        if (brush_ && brushKey_ == b)
            return;
        const std::uint32_t h = handles_.Take(1);
        Append(U_EMRCREATEBRUSHINDIRECT_set(h, logbrush_set(std::uint32_t(b.Style), ColorRef(QColor(b.Color)), b.Hatch)));
        Select(h);
        Release(brush_);
        brush_ = h;
        brushKey_ = b;
    }
    void SelectFont(const TFontKey &f) override
    {
        if (font_ && fontKey_ == f)
            return;
        std::u16string face = f.Family.left(31).toStdU16String();
        face.resize(32, u'\0');
        std::vector<std::uint16_t> face16(face.begin(), face.end());
        const U_LOGFONT lf = logfont_set(-f.Height, 0, f.Escapement, f.Escapement, f.Weight, f.Italic, f.Underline,
                                         f.StrikeOut, U_DEFAULT_CHARSET, 0, 0,
                                         f.Smooth ? U_ANTIALIASED_QUALITY : U_DEFAULT_QUALITY, 0, face16.data());
        const U_LOGFONT_PANOSE elfw = logfont_panose_set(lf, face16.data(), face16.data(), 0,
                                                         panose_set(0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        const std::uint32_t h = handles_.Take(1);
        Append(U_EMREXTCREATEFONTINDIRECTW_set(h, nullptr, reinterpret_cast<const char *>(&elfw)));
        Select(h);
        Release(font_);
        font_ = h;
        fontKey_ = f;
    }
    void TextColor(QRgb c) override
    {
        if (textColor_ && *textColor_ == c)
            return;
        Append(U_EMRSETTEXTCOLOR_set(ColorRef(QColor(c))));
        textColor_ = c;
    }
    void Reselect() override
    {
        // A reader that loses the state across a restore finds it again here.
        DrawingState();
        for (const std::uint32_t h : {pen_, brush_, font_})
            if (h)
                Select(h);
        textColor_.reset();
    }
    void Clip(const std::optional<QRegion> &r) override
    {
        Append(U_EMRRESTOREDC_set(-1));
        Append(U_EMRSAVEDC_set());
        if (r && r->rectCount() <= 1) {
            const QRect b = r->boundingRect();
            Append(U_EMRINTERSECTCLIPRECT_set(
                rectl_set(pointl_set(b.left(), b.top()), pointl_set(b.right() + 1, b.bottom() + 1))));
        } else if (r) {
            // Any other shape (an ellipse, a slice, a polygon) as the outline of its pixels,
            // made the clip path: the clip every reader of the format follows.
            Append(U_EMRBEGINPATH_set());
            Shapes(Outlines(*r));
            Append(U_EMRENDPATH_set());
            Append(U_EMRSELECTCLIPPATH_set(U_RGN_COPY));
        }
        ClipFiguresTo(r);
        Reselect();
    }
    bool Hides(const TOutlines &polys, bool outlined, const std::optional<QRegion> &clip) const override
    {
        return !outlined && TSink::Hides(polys, outlined, clip);
    }
    void Polygons(const std::vector<std::vector<QPoint>> &given) override
    {
        // Outlined, the polygon follows the clip path, which readers apply to it.
        if (penKey_.Style != U_PS_NULL) {
            Shapes(given);
            return;
        }
        const std::vector<std::vector<QPoint>> polys = ClippedFigure(given);
        // Without a pen the inside alone, as a filled path: readers outline a polygon drawn
        // without a pen in its own colour, which makes thin lines and dots twice as heavy.
        std::vector<U_POINT16> pts;
        for (const auto &poly : polys)
            for (const QPoint &p : poly)
                pts.push_back(point16_set(Clamp16(p.x()), Clamp16(p.y())));
        if (pts.empty())
            return;
        Append(U_EMRBEGINPATH_set());
        Shapes(polys);
        Append(U_EMRENDPATH_set());
        Append(U_EMRFILLPATH_set(Bounds(pts)));
    }
    // The polygons as one record.
    void Shapes(const std::vector<std::vector<QPoint>> &polys)
    {
        std::vector<U_POINT16> pts;
        std::vector<std::uint32_t> counts;
        for (const auto &poly : polys) {
            counts.push_back(std::uint32_t(poly.size()));
            for (const QPoint &p : poly)
                pts.push_back(point16_set(Clamp16(p.x()), Clamp16(p.y())));
        }
        if (pts.empty())
            return;
        const U_RECTL b = Bounds(pts);
        if (counts.size() == 1)
            Append(U_EMRPOLYGON16_set(b, std::uint32_t(pts.size()), pts.data()));
        else
            Append(U_EMRPOLYPOLYGON16_set(b, std::uint32_t(counts.size()), counts.data(), std::uint32_t(pts.size()),
                                          pts.data()));
    }
    void Polyline(const std::vector<QPoint> &points) override
    {
        std::vector<U_POINT16> pts;
        for (const QPoint &p : points)
            pts.push_back(point16_set(Clamp16(p.x()), Clamp16(p.y())));
        if (pts.size() < 2)
            return;
        Append(U_EMRPOLYLINE16_set(Bounds(pts), std::uint32_t(pts.size()), pts.data()));
    }
    void Text(QPoint at, const QString &text, const std::vector<double> &ends) override
    {
        std::u16string s = text.toStdU16String();
        if (s.empty() || ends.size() != s.size())
            return;
        std::vector<std::uint16_t> chars(s.begin(), s.end());
        // A pair's advance goes on its first unit and nothing on its second, so that a
        // reader stepping unit by unit puts the next character after the whole pair.
        std::vector<std::uint32_t> dx = RoundedAdvances<std::uint32_t>(ends, 0x7FFFFFFF);
        const U_RECTL none = rectl_set(pointl_set(0, 0), pointl_set(-1, -1));
        char *text16 = emrtext_set(pointl_set(at.x(), at.y()), U_NUM_STR(chars.size()), 2, chars.data(), U_ETO_NONE,
                                   none, dx.data());
        Append(U_EMREXTTEXTOUTW_set(none, U_GM_COMPATIBLE, 1.0f, 1.0f, reinterpret_cast<PU_EMRTEXT>(text16)));
        std::free(text16);
    }
    void Image(const QRect &dest, const QImage &img) override
    {
        TDib d = DibOf(img);
        const U_RECTL b = rectl_set(pointl_set(dest.left(), dest.top()), pointl_set(dest.right(), dest.bottom()));
        PU_BITMAPINFO bmi = bitmapinfo_set(d.Header, nullptr);
        Append(U_EMRSTRETCHDIBITS_set(b, pointl_set(dest.left(), dest.top()), pointl_set(dest.width(), dest.height()),
                                      pointl_set(0, 0), pointl_set(img.width(), img.height()), U_DIB_RGB_COLORS,
                                      U_SRCCOPY, bmi, std::uint32_t(d.Bits.size()), d.Bits.data()));
        std::free(bmi);
    }

private:
    // What the text and the fills rely on: transparent text background, text placed by
    // its baseline's left end, figures filled by the winding rule.
    void DrawingState()
    {
        Append(U_EMRSETBKMODE_set(U_TRANSPARENT));
        Append(U_EMRSETTEXTALIGN_set(U_TA_BASELINE | U_TA_LEFT));
        Append(U_EMRSETPOLYFILLMODE_set(U_WINDING));
    }
    static U_RECTL Bounds(const std::vector<U_POINT16> &pts)
    {
        int l = pts[0].x, t = pts[0].y, r = l, b = t;
        for (const U_POINT16 &p : pts) {
            l = std::min<int>(l, p.x);
            r = std::max<int>(r, p.x);
            t = std::min<int>(t, p.y);
            b = std::max<int>(b, p.y);
        }
        return rectl_set(pointl_set(l, t), pointl_set(r, b));
    }
    void Append(char *record)
    {
        if (!record)
            throw EInvalidGraphicOperation("Cannot write the metafile record");
        std::uint32_t size;
        std::memcpy(&size, record + 4, 4);
        bytes_.insert(bytes_.end(), record, record + size);
        ++records_;
        std::free(record);
    }
    void Select(std::uint32_t h) { Append(U_EMRSELECTOBJECT_set(h)); }
    void Release(std::uint32_t &h)
    {
        if (!h)
            return;
        Append(U_EMRDELETEOBJECT_set(h));
        handles_.Free(h);
        h = 0;
    }

    std::vector<std::uint8_t> bytes_;
    std::uint32_t records_ = 0;
    THandles handles_;
    std::uint32_t pen_ = 0, brush_ = 0, font_ = 0;
    TPenKey penKey_;
    TBrushKey brushKey_;
    TFontKey fontKey_;
    std::optional<QRgb> textColor_;
};

// Function numbers of the WMF records written and read.
enum : std::uint16_t {
    wmEOF = 0x0000,
    wmSetBkMode = 0x0102,
    wmSetPolyFillMode = 0x0106,
    wmSetTextColor = 0x0209,
    wmSetWindowOrg = 0x020B,
    wmSetWindowExt = 0x020C,
    wmIntersectClipRect = 0x0416,
    wmSaveDC = 0x001E,
    wmPolygon = 0x0324,
    wmPolyline = 0x0325,
    wmRestoreDC = 0x0127,
    wmSelectObject = 0x012D,
    wmSetTextAlign = 0x012E,
    wmExtTextOut = 0x0A32,
    wmPolyPolygon = 0x0538,
    wmStretchDIB = 0x0F43,
    wmDeleteObject = 0x01F0,
    wmCreatePenIndirect = 0x02FA,
    wmCreateFontIndirect = 0x02FB,
    wmCreateBrushIndirect = 0x02FC,
};

class TWmfSink : public TSink {
public:
    void Begin(int width, int height) override
    {
        Append(U_WMRSETWINDOWORG_set(point16_set(0, 0)));
        Append(U_WMRSETWINDOWEXT_set(point16_set(Clamp16(width), Clamp16(height))));
        Append(U_WMRSETBKMODE_set(U_TRANSPARENT));
        DrawingState();
        Append(U_WMRSAVEDC_set());
    }

    std::vector<std::uint8_t> Finish(int width, int height) override
    {
        Append(U_WMRRESTOREDC_set(-1));
        Release(pen_);
        Release(brush_);
        Release(font_);
        Append(U_WMREOF_set());
        std::vector<std::uint8_t> out;
        const auto put16 = [&](std::uint16_t v) {
            out.push_back(std::uint8_t(v & 0xFF));
            out.push_back(std::uint8_t(v >> 8));
        };
        const auto put32 = [&](std::uint32_t v) {
            put16(std::uint16_t(v & 0xFFFF));
            put16(std::uint16_t(v >> 16));
        };
        // Placeable header: key, no handle, the bounding box in pixels, 96 units an inch.
        put32(0x9AC6CDD7u);
        put16(0);
        put16(0);
        put16(0);
        put16(std::uint16_t(Clamp16(width)));
        put16(std::uint16_t(Clamp16(height)));
        put16(MetafileDpi);
        put32(0);
        std::uint16_t sum = 0;
        for (std::size_t i = 0; i < 20; i += 2)
            sum ^= std::uint16_t(out[i] | (out[i + 1] << 8));
        put16(sum);
        // Standard header: memory metafile, nine words, version 3.
        put16(1);
        put16(9);
        put16(0x0300);
        put32(std::uint32_t((18 + bytes_.size()) / 2));
        put16(std::uint16_t(std::min<std::uint32_t>(handles_.Top() + 1, 0xFFFF)));
        put32(largest_);
        put16(0);
        out.insert(out.end(), bytes_.begin(), bytes_.end());
        return out;
    }

    void SelectPen(const TPenKey &p) override
    {
        if (pen_ && penKey_ == p)
            return;
        Release(pen_);
        pen_ = Create(U_WMRCREATEPENINDIRECT_set(U_PEN_set(std::uint16_t(p.Style & 0xFFFF), std::uint16_t(p.Width),
                                                          ColorRef(QColor(p.Color)))));
        penKey_ = p;
    }
    void SelectBrush(const TBrushKey &b) override
    {
        if (brush_ && brushKey_ == b)
            return;
        Release(brush_);
        brush_ = Create(U_WMRCREATEBRUSHINDIRECT_set(
            U_WLOGBRUSH_set(std::uint16_t(b.Style), ColorRef(QColor(b.Color)), std::uint16_t(b.Hatch))));
        brushKey_ = b;
    }
    void SelectFont(const TFontKey &f) override
    {
        if (font_ && fontKey_ == f)
            return;
        Release(font_);
        std::string face = CodePage::Utf8ToAnsi(f.Family.left(31).toStdString());
        U_FONT *font = U_FONT_set(std::int16_t(-f.Height), 0, std::int16_t(f.Escapement), std::int16_t(f.Escapement),
                                  std::int16_t(f.Weight), f.Italic, f.Underline, f.StrikeOut, U_ANSI_CHARSET, 0, 0,
                                  f.Smooth ? U_ANTIALIASED_QUALITY : U_DEFAULT_QUALITY, 0, face.data());
        font_ = Create(U_WMRCREATEFONTINDIRECT_set(font));
        std::free(font);
        fontKey_ = f;
    }
    void TextColor(QRgb c) override
    {
        if (textColor_ && *textColor_ == c)
            return;
        Append(U_WMRSETTEXTCOLOR_set(ColorRef(QColor(c))));
        textColor_ = c;
    }
    void Reselect() override
    {
        // Readers built on libwmf (wmf2svg, ImageMagick) keep neither the text alignment
        // nor the fill mode across a restore, and WMF readers take an object index as it
        // was when selected: all of it is written again after a restore.
        DrawingState();
        for (const std::uint32_t h : {pen_, brush_, font_})
            if (h)
                Append(U_WMRSELECTOBJECT_set(std::uint16_t(h - 1)));
        textColor_.reset();
    }
    void Clip(const std::optional<QRegion> &r) override
    {
        ClipFiguresTo(r);
        // The format keeps a clip's bounding rectangle alone: clips of one bounding rectangle
        // are one clip to it, written once, as the file read back and saved again writes it.
        const std::optional<QRect> kept = r ? std::optional<QRect>(r->boundingRect()) : std::nullopt;
        if (written_ && *written_ == kept)
            return;
        written_ = kept;
        Append(U_WMRRESTOREDC_set(-1));
        Append(U_WMRSAVEDC_set());
        if (kept) {
            const QRect &b = *kept;
            Append(U_WMRINTERSECTCLIPRECT_set(U_RECT16_set(point16_set(Clamp16(b.left()), Clamp16(b.top())),
                                                           point16_set(Clamp16(b.right() + 1), Clamp16(b.bottom() + 1)))));
        }
        Reselect();
    }
    void Polygons(const std::vector<std::vector<QPoint>> &given) override
    {
        const std::vector<std::vector<QPoint>> polys = ClippedFigure(given);
        std::vector<U_POINT16> pts;
        std::vector<std::uint16_t> counts;
        for (const auto &poly : polys) {
            if (poly.size() > 0x7FFF)
                continue;
            counts.push_back(std::uint16_t(poly.size()));
            for (const QPoint &p : poly)
                pts.push_back(point16_set(Clamp16(p.x()), Clamp16(p.y())));
        }
        if (pts.empty() || pts.size() > 0x7FFF)
            return;
        if (counts.size() == 1)
            Append(U_WMRPOLYGON_set(std::uint16_t(pts.size()), pts.data()));
        else
            Append(U_WMRPOLYPOLYGON_set(std::uint16_t(counts.size()), counts.data(), pts.data()));
    }
    void Polyline(const std::vector<QPoint> &points) override
    {
        std::vector<U_POINT16> pts;
        for (const QPoint &p : points)
            pts.push_back(point16_set(Clamp16(p.x()), Clamp16(p.y())));
        if (pts.size() < 2 || pts.size() > 0x7FFF)
            return;
        Append(U_WMRPOLYLINE_set(std::uint16_t(pts.size()), pts.data()));
    }
    // The records hold ANSI characters (the fonts are made with the ANSI character set), one
    // byte a character; one the code page lacks becomes "?", and is spaced as one, so that
    // the text read back is laid out with the advances the file holds.
    static std::string Ansi(const QString &text)
    {
        std::string s;
        for (qsizetype i = 0; i < text.size();) {
            const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode());
            const int b = CodePage::AnsiByteOf(c);
            s += b < 0 ? '?' : char(b);
            i += pair ? 2 : 1;
        }
        return s;
    }
    QString Kept(const QString &text) const override { return QString::fromStdString(CodePage::AnsiToUtf8(Ansi(text))); }
    void Text(QPoint at, const QString &text, const std::vector<double> &ends) override
    {
        if (text.isEmpty() || ends.size() != std::size_t(text.size()))
            return;
        const std::string s = Ansi(text);
        // One end a byte: the first unit's of a pair (which the text Kept gives none of).
        std::vector<double> charEnds;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (!(i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()))
                charEnds.push_back(ends[std::size_t(i)]);
        if (s.size() > 0x7FFF || charEnds.size() != s.size())
            return;
        const U_RECT16 none{};
        std::vector<std::int16_t> dx = RoundedAdvances<std::int16_t>(charEnds, 0x7FFF);
        Append(U_WMREXTTEXTOUT_set(point16_set(Clamp16(at.x()), Clamp16(at.y())), std::int16_t(s.size()), 0, s.data(),
                                   dx.data(), none));
    }
    void Image(const QRect &dest, const QImage &img) override
    {
        TDib d = DibOf(img);
        PU_BITMAPINFO bmi = bitmapinfo_set(d.Header, nullptr);
        Append(U_WMRSTRETCHDIB_set(point16_set(Clamp16(dest.left()), Clamp16(dest.top())),
                                   point16_set(Clamp16(dest.width()), Clamp16(dest.height())), point16_set(0, 0),
                                   point16_set(Clamp16(img.width()), Clamp16(img.height())), U_DIB_RGB_COLORS,
                                   U_SRCCOPY, bmi, std::uint32_t(d.Bits.size()), d.Bits.data()));
        std::free(bmi);
    }

private:
    // What the text and the fills rely on: text placed by its baseline's left end, figures
    // filled by the winding rule. The transparent background is set once only: libwmf
    // paints every fill half transparent while it holds, and the text records fill no
    // background either way.
    void DrawingState()
    {
        Append(U_WMRSETTEXTALIGN_set(U_TA_BASELINE | U_TA_LEFT));
        Append(U_WMRSETPOLYFILLMODE_set(U_WINDING));
    }
    void Append(char *record)
    {
        if (!record)
            throw EInvalidGraphicOperation("Cannot write the metafile record");
        std::uint32_t words;
        std::memcpy(&words, record, 4);
        bytes_.insert(bytes_.end(), record, record + std::size_t(words) * 2);
        largest_ = std::max(largest_, words);
        std::free(record);
    }
    // Objects take the lowest free slot of the table; handles here are slot + 1.
    std::uint32_t Create(char *record)
    {
        Append(record);
        const std::uint32_t h = handles_.Take(1);
        Append(U_WMRSELECTOBJECT_set(std::uint16_t(h - 1)));
        return h;
    }
    void Release(std::uint32_t &h)
    {
        if (!h)
            return;
        Append(U_WMRDELETEOBJECT_set(std::uint16_t(h - 1)));
        handles_.Free(h);
        h = 0;
    }

    std::vector<std::uint8_t> bytes_;
    std::uint32_t largest_ = 3;
    THandles handles_;
    std::uint32_t pen_ = 0, brush_ = 0, font_ = 0;
    TPenKey penKey_;
    TBrushKey brushKey_;
    TFontKey fontKey_;
    std::optional<QRgb> textColor_;
    // The clip last written (none: the whole picture), once one is.
    std::optional<std::optional<QRect>> written_;
};

// ============================================================ paint engine

// The painter's clip as it was set, in the pixels of the device, for an engine whose
// transform in force is Transform. Asked under a rotation, the painter would turn the clip's
// pixels into that transform's coordinates and back, rounding its edges each time; asked with
// no transform, it gives the clip pixel for pixel. Asking so saves and restores the painter,
// which hands the same state back to the engine, clip included: ClipDirty is cleared. A clip
// with a named clip among its parts is made pixels from its parts instead.
QRegion ClipAsSet(QPainter &Painter, const QTransform &Transform, bool &ClipDirty, const TClipParts &Parts)
{
    if (Parts.HasNamed())
        return Parts.Pixels();
    if (Transform.type() <= QTransform::TxTranslate)
        return Transform.map(Painter.clipRegion());
    Painter.save();
    Painter.resetTransform();
    QRegion clip = Painter.clipRegion();
    Painter.restore();
    ClipDirty = false;
    return clip;
}

class TRecordEngine : public QPaintEngine {
public:
    TRecordEngine(TSink &sink, const MetafileRecords::TClips &clips)
        // Patterns come here as they are: a hatch is written as a hatched brush, whatever
        // the size of the figure, and only a bitmap pattern is turned into a picture.
        : QPaintEngine(QPaintEngine::PrimitiveTransform | QPaintEngine::PainterPaths | QPaintEngine::PixmapTransform |
                       QPaintEngine::PatternBrush | QPaintEngine::PatternTransform | QPaintEngine::MaskedBrush),
          sink_(sink), clipParts_(clips)
    {
    }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &changed) override
    {
        const QPaintEngine::DirtyFlags f = changed.state();
        if (f & DirtyPen)
            pen_ = changed.pen();
        if (f & DirtyBrush)
            brush_ = changed.brush();
        if (f & DirtyBrushOrigin)
            brushOrigin_ = changed.brushOrigin();
        if (f & DirtyFont)
            font_ = changed.font();
        if (f & DirtyTransform)
            transform_ = changed.transform();
        clipParts_.Changed(changed);
        if (f & (DirtyTransform | DirtyClipRegion | DirtyClipPath | DirtyClipEnabled))
            clipDirty_ = true;
    }

    void drawPath(const QPainterPath &path) override
    {
        const QList<QPolygonF> polys = path.toSubpathPolygons(transform_);
        Shapes(polys, true);
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        QPolygonF poly(count);
        std::copy(points, points + count, poly.begin());
        poly = transform_.map(poly);
        if (mode == PolylineMode) {
            Stroke(poly, false);
            return;
        }
        Shapes({poly}, true);
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        std::vector<QPointF> f(points, points + count);
        drawPolygon(f.data(), count, mode);
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            drawPolygon(QPolygonF(rects[i]).data(), 4, OddEvenMode);
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            drawRects(std::vector<QRectF>{QRectF(rects[i])}.data(), 1);
    }
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QPointF p[2] = {lines[i].p1(), lines[i].p2()};
            drawPolygon(p, 2, PolylineMode);
        }
    }
    void drawLines(const QLine *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QPointF p[2] = {lines[i].p1(), lines[i].p2()};
            drawPolygon(p, 2, PolylineMode);
        }
    }
    void drawEllipse(const QRectF &r) override
    {
        QPainterPath p;
        p.addEllipse(r);
        drawPath(p);
    }
    void drawEllipse(const QRect &r) override { drawEllipse(QRectF(r)); }
    void drawPoints(const QPointF *points, int count) override
    {
        const QBrush saved = brush_;
        brush_ = QBrush(pen_.color());
        const QPen savedPen = pen_;
        pen_ = QPen(Qt::NoPen);
        for (int i = 0; i < count; ++i) {
            const QPointF d = transform_.map(points[i]);
            Shapes({QPolygonF(QRectF(std::floor(d.x()), std::floor(d.y()), 1, 1))}, false);
        }
        brush_ = saved;
        pen_ = savedPen;
    }
    void drawPoints(const QPoint *points, int count) override
    {
        std::vector<QPointF> f(points, points + count);
        drawPoints(f.data(), count);
    }

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // The advances are those of the text the file keeps: read back, that text is laid
        // out again, and saved again it is given the same advances.
        const QString text = sink_.Kept(item.text());
        if (text.isEmpty())
            return;
        const QFont f = item.font();
        const double scale = std::sqrt(std::abs(transform_.determinant()));
        double em = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * MetafileDpi / 72.0;
        // Text larger in the file than its largest font is written in that font, as a
        // reader takes it back: its characters are measured at a size the font library
        // renders, and what is read back saves as it was saved. Text that even a font of
        // a pixel would make larger is not written.
        QFont written = f;
        if (em * scale > MetafileRecords::MaxFontPixels) {
            const int fitting = int(std::floor(MetafileRecords::MaxFontPixels / scale));
            if (fitting < 1)
                return;
            written.setPixelSize(fitting);
            em = fitting;
        }
        UpdateClip();
        TFontKey key;
        key.Family = f.family();
        key.Height = std::max(1, int(std::lround(em * scale)));
        key.Weight = std::clamp(int(f.weight()) * 700 / QFont::Bold, 100, 900);
        key.Italic = f.italic();
        key.Underline = UnmarkedFont(f).underline();
        key.StrikeOut = UnmarkedFont(f).strikeOut();
        key.Smooth = (f.styleStrategy() & QFont::PreferAntialias) != 0;
        const QPointF x = transform_.map(QPointF(1, 0)) - transform_.map(QPointF(0, 0));
        key.Escapement = int(std::lround(std::atan2(-x.y(), x.x()) * 1800.0 / M_PI));
        sink_.SelectFont(key);
        sink_.TextColor(pen_.color().rgb());
        // A recording keeps a text item by its top: it takes the font's whole-pixel ascent
        // from the baseline when it records and adds the item's own ascent (that of the
        // fallback font for characters the font lacks, and a fraction of a pixel more
        // anyway) when it plays. Taken back here, the record's reference point is the
        // baseline that was drawn, and a file read and saved again keeps its text in place.
        const QPointF baseline = p - QPointF(0, item.ascent() - QFontMetrics(f).ascent());
        // Kept to the coordinates a reader takes, so that the text saved again is where
        // it was read.
        const QPointF m = transform_.map(baseline);
        const QPoint at(int(std::lround(std::clamp(m.x(), -double(MaxCoord), double(MaxCoord)))),
                        int(std::lround(std::clamp(m.y(), -double(MaxCoord), double(MaxCoord)))));
        // Measured in the font a reader makes of the font record, with the spacing the
        // canvas gave the text: read back, the text is laid out in that font, and saved
        // again it is given the same advances. A recording of an earlier version may hold
        // another hinting or a widened font, which no record keeps.
        QFont measured = FontOf(key.Family, 1, key.Weight, key.Italic, key.Underline, key.StrikeOut,
                                key.Smooth ? U_ANTIALIASED_QUALITY : U_DEFAULT_QUALITY);
        if (written.pixelSize() > 0)
            measured.setPixelSize(written.pixelSize());
        else
            measured.setPointSizeF(written.pointSizeF());
        measured.setLetterSpacing(written.letterSpacingType(), written.letterSpacing());
        measured.setWordSpacing(written.wordSpacing());
        sink_.Text(at, text, CharacterEnds(text, measured, scale));
    }

    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags) override
    {
        if (image.isNull())
            return;
        Picture(transform_.mapRect(r).toAlignedRect(), image.copy(sr.toAlignedRect()));
    }
    void drawTiledPixmap(const QRectF &r, const QPixmap &pm, const QPointF &s) override
    {
        QImage tiled(r.size().toSize(), QImage::Format_ARGB32);
        tiled.fill(Qt::transparent);
        QPainter tp(&tiled);
        tp.drawTiledPixmap(QRectF(QPointF(0, 0), r.size()), pm, s);
        tp.end();
        drawImage(r, tiled, QRectF(tiled.rect()), Qt::AutoColor);
    }

private:
    // A picture placed at dest, in the file's coordinates.
    void Picture(const QRect &dest, QImage part)
    {
        if (part.isNull() || dest.isEmpty() || std::uint64_t(part.width()) * std::uint64_t(part.height()) > MaxImagePixels)
            return;
        UpdateClip();
        // Transparent parts show white, the paper a metafile is printed on.
        if (part.hasAlphaChannel()) {
            QImage flat(part.size(), QImage::Format_RGB32);
            flat.fill(Qt::white);
            QPainter pp(&flat);
            pp.drawImage(0, 0, part);
            pp.end();
            part = flat;
        }
        sink_.Image(dest, part);
    }

    // Where the pen stands after each character, laid out as the canvas lays the text out
    // (kerning, a fallback font's glyphs and letter spacing included), scaled to the
    // record's units: readers that honour the advances then place every character where
    // the canvas drew it, whatever their own fonts measure.
    std::vector<double> CharacterEnds(const QString &text, const QFont &font, double scale) const
    {
        std::vector<double> ends = TextLayouts::CharacterEnds(font, text, painter() ? painter()->device() : nullptr);
        for (double &e : ends)
            e *= scale;
        return ends;
    }

    // Called just before a figure is written, never for one that writes nothing: a clip
    // change around nothing drawn would be written the first time and lost when the file
    // is read back (the recording keeps no empty figure), so a second save would differ.
    void UpdateClip()
    {
        const std::optional<QRegion> &clip = ClipNow();
        if (!clipPending_)
            return;
        clipPending_ = false;
        if (clipSet_ && clip == clip_)
            return;
        sink_.Clip(clip);
        clip_ = clip;
        clipSet_ = true;
    }
    // The clip the next figure is drawn in, in the file's pixels, whatever its shape: a
    // slice's gradient or a round point is limited to the slice or the circle, not to the
    // box around it.
    const std::optional<QRegion> &ClipNow()
    {
        if (clipDirty_) {
            std::optional<QRegion> clip;
            if (painter() && painter()->hasClipping())
                clip = DeviceClip();
            clipDirty_ = false;
            nextClip_ = std::move(clip);
            clipPending_ = true;
        }
        return clipPending_ ? nextClip_ : clip_;
    }

    // The painter's clip in the file's pixels. The painter gives its clip in the coordinates
    // of the transform in force; under a rotation (turned text) those are pixels turned
    // and turned back, each turn rounding the region's edges, so that a rectangle came out
    // a pixel off and a file read and saved again moved its clip on every save. Asked with
    // no transform, the painter gives the clip as it was set, pixel for pixel.
    QRegion DeviceClip() { return ClipAsSet(*painter(), transform_, clipDirty_, clipParts_); }

    TPenKey PenKey() const
    {
        TPenKey k;
        switch (pen_.style()) {
        case Qt::NoPen:
            k.Style = U_PS_NULL;
            break;
        case Qt::DashLine:
            k.Style = U_PS_DASH;
            break;
        case Qt::DotLine:
            k.Style = U_PS_DOT;
            break;
        case Qt::DashDotLine:
            k.Style = U_PS_DASHDOT;
            break;
        case Qt::DashDotDotLine:
            k.Style = U_PS_DASHDOTDOT;
            break;
        default:
            k.Style = U_PS_SOLID;
        }
        const double scale = pen_.isCosmetic() ? 1.0 : std::sqrt(std::abs(transform_.determinant()));
        k.Width = std::max(1, int(std::lround(pen_.widthF() * scale)));
        k.Color = pen_.color().rgb();
        return k;
    }

    // The brush's record; hatch is the hatch its pattern is, if any (Hatch()).
    TBrushKey BrushKey(const std::optional<GraphicsImpl::THatch> &hatch) const
    {
        TBrushKey k;
        k.Color = brush_.color().rgb();
        switch (brush_.style()) {
        case Qt::NoBrush:
            k.Style = U_BS_NULL;
            break;
        case Qt::HorPattern:
        case Qt::VerPattern:
        case Qt::CrossPattern:
        case Qt::BDiagPattern:
        case Qt::FDiagPattern:
        case Qt::DiagCrossPattern: {
            // Qt's own hatches, in the order of HatchStyles.
            static constexpr Qt::BrushStyle qtHatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                           Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
            k.Style = U_BS_HATCHED;
            k.Hatch = int(std::find(std::begin(qtHatches), std::end(qtHatches), brush_.style()) - std::begin(qtHatches));
            break;
        }
        case Qt::TexturePattern:
            if (hatch) {
                k.Style = U_BS_HATCHED;
                k.Hatch = int(std::find(std::begin(HatchStyles), std::end(HatchStyles), hatch->Style) -
                              std::begin(HatchStyles));
                k.Color = hatch->Fore;
                break;
            }
            [[fallthrough]];
        default:
            k.Style = U_BS_SOLID;
        }
        return k;
    }

    static std::vector<QPoint> Rounded(const QPolygonF &poly)
    {
        std::vector<QPoint> out;
        for (const QPointF &p : poly) {
            const QPoint q(int(std::lround(std::clamp(p.x(), -32768.0, 32767.0))),
                           int(std::lround(std::clamp(p.y(), -32768.0, 32767.0))));
            if (out.empty() || out.back() != q)
                out.push_back(q);
        }
        return out;
    }

    void Stroke(const QPolygonF &poly, bool closed)
    {
        if (pen_.style() == Qt::NoPen || poly.isEmpty())
            return;
        UpdateClip();
        std::vector<QPoint> pts = Rounded(poly);
        if (closed && pts.size() > 2 && pts.front() != pts.back())
            pts.push_back(pts.front());
        if (pts.size() == 1)
            pts.push_back(pts.front() + QPoint(1, 0));
        sink_.SelectPen(PenKey());
        sink_.Polyline(pts);
    }

    // The canvas fills a hatched brush with the platform's pattern: that pattern is written
    // as the hatched brush it is, the only kind of pattern that readers share.
    std::optional<GraphicsImpl::THatch> Hatch() const
    {
        if (brush_.style() != Qt::TexturePattern)
            return std::nullopt;
        return GraphicsImpl::HatchOf(brush_.textureImage());
    }
    // Any other bitmap or dense pattern is written as the picture of the figure's inside,
    // over as much of it as can be seen.
    bool PictureFilled(const std::optional<GraphicsImpl::THatch> &hatch) const
    {
        const Qt::BrushStyle style = brush_.style();
        return (style == Qt::TexturePattern && !hatch) || (style >= Qt::Dense1Pattern && style <= Qt::Dense7Pattern);
    }
    void PictureFill(const QList<QPolygonF> &polys)
    {
        QRectF bounds;
        for (const QPolygonF &p : polys)
            bounds |= p.boundingRect();
        QRect seen = bounds.toAlignedRect();
        if (const QPaintDevice *device = painter() ? painter()->device() : nullptr)
            seen &= QRect(0, 0, device->width(), device->height());
        if (painter() && painter()->hasClipping())
            seen &= transform_.mapRect(painter()->clipBoundingRect()).toAlignedRect();
        if (seen.isEmpty() || std::uint64_t(seen.width()) * std::uint64_t(seen.height()) > MaxImagePixels)
            return;
        QImage fill(seen.size(), QImage::Format_ARGB32_Premultiplied);
        fill.fill(Qt::transparent);
        {
            QPainter p(&fill);
            p.translate(-seen.topLeft());
            // The pattern lies as the figure's drawing placed it.
            QBrush b = brush_;
            b.setTransform(brush_.transform() * QTransform::fromTranslate(brushOrigin_.x(), brushOrigin_.y()) *
                           transform_);
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            for (const QPolygonF &poly : polys)
                path.addPolygon(poly);
            p.fillPath(path, b);
        }
        Picture(seen, std::move(fill));
    }

    void Shapes(const QList<QPolygonF> &polys, bool stroke)
    {
        if (polys.isEmpty())
            return;
        const std::optional<GraphicsImpl::THatch> hatch = Hatch();
        if (PictureFilled(hatch)) {
            PictureFill(polys);
        } else if (brush_.style() != Qt::NoBrush) {
            std::vector<std::vector<QPoint>> shapes;
            // A polygon record closes itself: a closing point repeating the first would be
            // one more corner to the reader, and a path's subpath is closed that way when the
            // file is played back, so a save read back and saved again would grow.
            for (const QPolygonF &p : polys) {
                std::vector<QPoint> r = Rounded(p);
                while (r.size() > 1 && r.front() == r.back())
                    r.pop_back();
                if (r.size() > 2)
                    shapes.push_back(std::move(r));
            }
            // One record draws the outline too when it is one closed polygon.
            const bool outline = stroke && pen_.style() != Qt::NoPen && shapes.size() == 1 &&
                                 (pen_.isCosmetic() || pen_.widthF() <= 1.0);
            if (!shapes.empty() && sink_.Hides(shapes, outline, ClipNow())) {
                if (outline)
                    return;
            } else if (!shapes.empty()) {
                UpdateClip();
                // The gaps of a hatch drawn over its background colour: that colour first,
                // as a figure of its own, since the file draws every hatch over what lies below.
                if (hatch && hatch->Back) {
                    sink_.SelectPen(TPenKey{U_PS_NULL, 1, 0});
                    sink_.SelectBrush(TBrushKey{U_BS_SOLID, 0, *hatch->Back});
                    sink_.Polygons(shapes);
                }
                sink_.SelectPen(outline ? PenKey() : TPenKey{U_PS_NULL, 1, 0});
                sink_.SelectBrush(BrushKey(hatch));
                sink_.Polygons(shapes);
                if (outline)
                    return;
            }
        }
        if (stroke)
            for (const QPolygonF &p : polys)
                Stroke(p, p.isClosed());
    }

    TSink &sink_;
    QPen pen_;
    QBrush brush_;
    QPointF brushOrigin_;
    QFont font_;
    QTransform transform_;
    std::optional<QRegion> clip_, nextClip_;
    TClipParts clipParts_;
    bool clipSet_ = false;
    bool clipDirty_ = true;
    // The clip has changed to nextClip_ since the last figure written.
    bool clipPending_ = false;
};

class TRecordDevice : public QPaintDevice {
public:
    TRecordDevice(TSink &sink, const MetafileRecords::TClips &clips, int w, int h) : engine_(sink, clips), w_(w), h_(h) {}
    QPaintEngine *paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return w_;
        case PdmHeight:
            return h_;
        case PdmWidthMM:
            return int(std::lround(w_ * 25.4 / MetafileDpi));
        case PdmHeightMM:
            return int(std::lround(h_ * 25.4 / MetafileDpi));
        case PdmNumColors:
            return 0x7FFFFFFF;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return MetafileDpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    mutable TRecordEngine engine_;
    int w_, h_;
};

// ============================================================ reading

// Bounds-checked little-endian reads inside one record.
class TRecord {
public:
    TRecord(const std::uint8_t *p, std::size_t n) : p_(p), n_(n) {}
    std::size_t Size() const { return n_; }
    bool Has(std::uint64_t at, std::uint64_t len) const { return at <= n_ && len <= n_ - at; }
    std::uint8_t U8(std::size_t at) const { return Has(at, 1) ? p_[at] : Bad<std::uint8_t>(); }
    std::uint16_t U16(std::size_t at) const { return Has(at, 2) ? std::uint16_t(p_[at] | (p_[at + 1] << 8)) : Bad<std::uint16_t>(); }
    std::int16_t I16(std::size_t at) const { return std::int16_t(U16(at)); }
    std::uint32_t U32(std::size_t at) const { return std::uint32_t(U16(at)) | (std::uint32_t(U16(at + 2)) << 16); }
    std::int32_t I32(std::size_t at) const { return std::int32_t(U32(at)); }
    const std::uint8_t *At(std::size_t at, std::uint64_t len) const { return Has(at, len) ? p_ + at : Bad<const std::uint8_t *>(); }

private:
    template <typename T>
    [[noreturn]] static T Bad()
    {
        Invalid();
    }
    const std::uint8_t *p_;
    std::size_t n_;
};

// A DIB inside a record: header at offBmi, pixels at offBits; 24- and 32-bit rows.
QImage ReadDib(const TRecord &r, std::size_t offBmi, std::uint64_t cbBmi, std::size_t offBits, std::uint64_t cbBits)
{
    if (cbBmi < 40 || !r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits))
        Invalid();
    const std::uint32_t hsize = r.U32(offBmi);
    const std::int32_t w = r.I32(offBmi + 4), h = r.I32(offBmi + 8);
    const std::uint16_t bits = r.U16(offBmi + 14);
    const std::uint32_t compression = r.U32(offBmi + 16);
    if (hsize < 40 || hsize > cbBmi || w <= 0 || h == 0 || h == INT32_MIN || compression != U_BI_RGB ||
        (bits != 24 && bits != 32))
        Invalid();
    const std::uint64_t rows = std::uint64_t(std::abs(std::int64_t(h)));
    if (std::uint64_t(w) * rows > MaxImagePixels)
        Invalid();
    const std::uint64_t stride = ((std::uint64_t(w) * bits / 8) + 3) & ~std::uint64_t(3);
    if (stride * rows > cbBits)
        Invalid();
    QImage img(w, int(rows), QImage::Format_RGB32);
    const std::uint8_t *px = r.At(offBits, stride * rows);
    const int bytes = bits / 8;
    for (std::uint64_t y = 0; y < rows; ++y) {
        const std::uint8_t *line = px + (h > 0 ? rows - 1 - y : y) * stride;
        auto *out = reinterpret_cast<QRgb *>(img.scanLine(int(y)));
        for (int x = 0; x < w; ++x)
            out[x] = qRgb(line[bytes * x + 2], line[bytes * x + 1], line[bytes * x]);
    }
    return img;
}

// The objects and state records select, played onto a painter.

class TPlayer {
public:
    TPlayer(QPainter &p, MetafileRecords::TClips &clips) : p_(p), clips_(clips)
    {
        p_.setPen(QPen(Qt::black, 0));
        p_.setBrush(Qt::white);
        p_.setRenderHint(QPainter::Antialiasing, false);
    }

    struct TObject {
        enum TKind { None, Pen, Brush, Font } Kind = None;
        QPen PenValue;
        QBrush BrushValue;
        QFont FontValue;
        int Escapement = 0;
    };

    void Create(std::uint32_t index, TObject o)
    {
        if (index >= MaxObjects)
            Invalid();
        objects_[index] = std::move(o);
    }
    void Delete(std::uint32_t index) { objects_.erase(index); }
    void Select(std::uint32_t index)
    {
        const auto it = objects_.find(index);
        if (it == objects_.end())
            return; // an object this reader does not make (a palette, a region)
        Apply(it->second);
    }
    void Stock(std::uint32_t index)
    {
        switch (index & 0x7FFFFFFF) {
        case 0: p_.setBrush(Qt::white); break;
        case 1: p_.setBrush(QColor(192, 192, 192)); break;
        case 2: p_.setBrush(QColor(128, 128, 128)); break;
        case 3: p_.setBrush(QColor(64, 64, 64)); break;
        case 4: p_.setBrush(Qt::black); break;
        case 5: p_.setBrush(Qt::NoBrush); break;
        case 6: p_.setPen(QPen(Qt::white, 0)); break;
        case 7: p_.setPen(QPen(Qt::black, 0)); break;
        case 8: p_.setPen(Qt::NoPen); break;
        default: break;
        }
    }
    void TextColor(QColor c) { state_.Color = c; }
    void TextAlign(std::uint32_t align) { state_.Align = align; }
    // A saved state holds the text's colour, font and alignment and the fill mode along
    // with what the painter keeps.
    void Save()
    {
        if (saved_.size() >= MaxSavedStates)
            Invalid();
        p_.save();
        saved_.push_back(state_);
    }
    void Restore(std::int32_t relative)
    {
        // -n pops n states; a positive number names a state counted from the first.
        const std::int64_t depth = std::int64_t(saved_.size());
        std::int64_t pops = relative < 0 ? -std::int64_t(relative) : depth - relative + 1;
        if (pops <= 0 || pops > depth)
            return;
        for (; pops > 0; --pops) {
            p_.restore();
            state_ = saved_.back();
            saved_.pop_back();
        }
    }
    void Clip(const QRect &r)
    {
        const QRect n = r.normalized();
        p_.setClipRect(n, state_.Clip ? Qt::IntersectClip : Qt::ReplaceClip);
        state_.Clip = state_.Clip ? *state_.Clip & n : QRegion(n);
    }
    // A region combined with the clip in force (none: the whole picture) by RGN_AND ...
    // RGN_COPY; RGN_COPY without a region takes the clip away.
    void ClipRegion(const std::optional<QRegion> &r, std::uint32_t mode)
    {
        if (mode == U_RGN_COPY) {
            if (r)
                SetClip(*r, Qt::ReplaceClip);
            else
                p_.setClipping(false);
            state_.Clip = r;
            return;
        }
        if (!r || mode < U_RGN_AND || mode > U_RGN_DIFF)
            return;
        if (mode == U_RGN_AND) {
            SetClip(*r, state_.Clip ? Qt::IntersectClip : Qt::ReplaceClip);
            state_.Clip = state_.Clip ? *state_.Clip & *r : *r;
            return;
        }
        // The others need the clip as pixels: no clip is the whole picture.
        const QRegion now = state_.Clip ? *state_.Clip : QRegion(-MaxCoord, -MaxCoord, 2 * MaxCoord, 2 * MaxCoord);
        const QRegion next = mode == U_RGN_OR ? now.united(*r) : mode == U_RGN_XOR ? now.xored(*r) : now.subtracted(*r);
        SetClip(next, Qt::ReplaceClip);
        state_.Clip = next;
    }
    void FillMode(std::uint32_t mode) { state_.Fill = mode == U_ALTERNATE ? Qt::OddEvenFill : Qt::WindingFill; }

    // Figures between the start and the end of a path make the path instead of drawing.
    void BeginPath()
    {
        path_.emplace();
        pathPoints_ = 0;
    }
    void EndPath() {}
    void AbortPath() { path_.reset(); }
    // The path filled with the brush, outlined with the pen, or both, and forgotten.
    void DrawPath(bool fill, bool stroke)
    {
        if (!path_)
            return;
        QPainterPath path = std::move(*path_);
        path_.reset();
        path.setFillRule(state_.Fill);
        if (fill && stroke)
            p_.drawPath(path);
        else if (fill)
            p_.fillPath(path, p_.brush());
        else if (stroke)
            p_.strokePath(path, p_.pen());
    }
    // The path made the clip, combined with the clip in force, and forgotten.
    void ClipPath(std::uint32_t mode)
    {
        if (!path_)
            return;
        QPainterPath path = std::move(*path_);
        path_.reset();
        // Made pixels here, once: the painter would make them again from a path clip each
        // time its clip is asked for, slowly.
        ClipRegion(PixelsOf(path.toSubpathPolygons(), state_.Fill, ClipPathWindow), mode);
    }
    void Polygons(const std::vector<QPolygon> &polys)
    {
        if (path_) {
            // Left open: a fill closes each figure anyway, and a closing point added here
            // would be written as one more point when the file is saved again.
            for (const QPolygon &poly : polys)
                AddToPath(poly);
            return;
        }
        if (polys.size() == 1) {
            p_.drawPolygon(polys[0], state_.Fill);
            return;
        }
        QPainterPath path;
        path.setFillRule(state_.Fill);
        for (const QPolygon &poly : polys) {
            path.addPolygon(QPolygonF(poly));
            path.closeSubpath();
        }
        p_.drawPath(path);
    }
    void Polyline(const QPolygon &poly)
    {
        if (path_)
            AddToPath(poly);
        else
            p_.drawPolyline(poly);
    }
    // The reference point is the text's top, bottom or baseline and its left, centre or
    // right as the alignment says, measured in whole pixels along the text's direction
    // as the canvas measures them.
    void Text(QPoint at, const QString &given)
    {
        if (path_)
            return; // glyph outlines in a path are not kept

        // A NUL ends nothing here and shows nothing; Qt's text drawing does not keep it
        // as a character (what it hands on in its place is not even the same from run to
        // run), so it is left out.
        QString text = given;
        text.remove(QChar(0));
        if (text.isEmpty())
            return;
        const std::uint32_t align = state_.Align;
        const QFont font = MarkedFont(state_.Font);
        const QFontMetrics fm(font);
        int dx = 0;
        if ((align & U_TA_CENTER) == U_TA_CENTER)
            dx = -fm.horizontalAdvance(text) / 2;
        else if (align & U_TA_RIGHT)
            dx = -fm.horizontalAdvance(text);
        int dy = fm.ascent();
        if ((align & U_TA_BASELINE) == U_TA_BASELINE)
            dy = 0;
        else if (align & U_TA_BOTTOM)
            dy = -fm.descent();
        p_.save();
        p_.setPen(state_.Color);
        p_.setFont(font);
        p_.translate(at);
        if (state_.Escapement)
            p_.rotate(-state_.Escapement / 10.0);
        p_.drawText(QPoint(dx, dy), text);
        p_.restore();
    }
    void Image(const QRect &dest, const QImage &img)
    {
        if (!path_)
            p_.drawImage(dest, img);
    }

private:
    // Records a clip set from a file: a region of many rectangles by its place in the
    // picture's clips (the place of the last one if it is that one again).
    void SetClip(const QRegion &r, Qt::ClipOperation op) { MetafileRecords::ClipRecording(p_, r, clips_, op); }

    void AddToPath(const QPolygon &poly)
    {
        // A path is held at several times the size of its points in the file.
        constexpr std::uint64_t MostPathPoints = std::uint64_t(1) << 22;
        pathPoints_ += std::uint64_t(poly.size());
        if (pathPoints_ > MostPathPoints)
            Invalid();
        if (poly.isEmpty())
            return;
        path_->moveTo(poly.first());
        for (qsizetype i = 1; i < poly.size(); ++i)
            path_->lineTo(poly[i]);
    }

    void Apply(const TObject &o)
    {
        switch (o.Kind) {
        case TObject::Pen: p_.setPen(o.PenValue); break;
        case TObject::Brush: p_.setBrush(o.BrushValue); break;
        case TObject::Font:
            state_.Font = o.FontValue;
            state_.Escapement = o.Escapement;
            break;
        case TObject::None: break;
        }
    }

    QPainter &p_;
    MetafileRecords::TClips &clips_;
    std::map<std::uint32_t, TObject> objects_;
    struct TState {
        QColor Color = Qt::black;
        // Text drawn before a file selects a font takes a read font of the default face:
        // saved, it reads back as the same font with the same advances.
        QFont Font = FontOf(QString(), 12, 400, false, false, false, 0);
        int Escapement = 0;
        std::uint32_t Align = U_TA_TOP | U_TA_LEFT; // as a device context starts
        Qt::FillRule Fill = Qt::OddEvenFill;
        // The clip as the painter holds it (none: the whole picture), in pixels.
        std::optional<QRegion> Clip;
    };
    TState state_;
    std::vector<TState> saved_;
    std::optional<QPainterPath> path_;
    std::uint64_t pathPoints_ = 0;
};

QPen PenOf(std::uint32_t style, std::int32_t width, std::uint32_t color)
{
    if ((style & 0x0F) == U_PS_NULL)
        return QPen(Qt::NoPen);
    QPen pen(FromColorRef(color), width <= 1 ? 0 : std::min(width, 1000));
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    if ((style & 0x0F) < 5)
        pen.setStyle(styles[style & 0x0F]);
    return pen;
}

QBrush BrushOf(std::uint32_t style, std::uint32_t color, std::uint32_t hatch)
{
    if (style == U_BS_NULL)
        return QBrush(Qt::NoBrush);
    // A hatch is the platform's pattern from the device's origin, over what lies below: the
    // pixels the canvas draws for the same brush.
    if (style == U_BS_HATCHED && hatch < std::size(HatchStyles))
        return QBrush(GraphicsImpl::HatchImage(HatchStyles[hatch], FromColorRef(color).rgb() & 0xFFFFFFu, std::nullopt));
    return QBrush(FromColorRef(color));
}

QFont FontOf(const QString &face, std::int32_t height, std::int32_t weight, bool italic, bool underline, bool strike,
             std::uint8_t quality)
{
    // Control characters and blanks around it are no part of a face name; one made of
    // nothing else names no face, as an empty one does. The name is kept as the picture
    // keeps it, so that it is written back as it is read.
    QString name;
    for (const QChar c : face)
        if (c.isPrint())
            name += c;
    name = name.trimmed();
    // Set as the one family it is: QFont's constructor takes a string as a list of families,
    // separated by commas and quoted, and ",Arial" or '""' would leave it without a family,
    // which is saved as no name and read back as the default face.
    QFont f;
    f.setFamilies({name.isEmpty() ? QStringLiteral("DejaVu Sans") : name});
    f.setPixelSize(std::clamp(std::abs(height == INT32_MIN ? 0 : height), 1, MetafileRecords::MaxFontPixels));
    f.setWeight(QFont::Weight(std::clamp(weight == 0 ? 400 : weight, 100, 900)));
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strike);
    // Smoothed and hinted as the canvas does it for the same quality: the characters of a
    // read file take the advances the canvas gives them, and saved again the file holds
    // the same advances.
    constexpr std::uint8_t ClearType = 5, NaturalClearType = 6;
    const bool smooth = quality == U_ANTIALIASED_QUALITY || quality == ClearType || quality == NaturalClearType;
    f.setStyleStrategy(smooth ? QFont::PreferAntialias : QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// A coordinate kept where Qt's integer geometry cannot overflow.
int Coord(std::int32_t v) { return std::clamp(v, -MaxCoord, MaxCoord); }

std::vector<QPoint> Points16(const TRecord &r, std::size_t at, std::uint64_t count)
{
    r.At(at, count * 4); // all of them present
    std::vector<QPoint> pts;
    pts.reserve(std::size_t(count));
    for (std::uint64_t i = 0; i < count; ++i)
        pts.emplace_back(r.I16(at + 4 * i), r.I16(at + 4 * i + 2));
    return pts;
}

// The region of an EMR_EXTSELECTCLIPRGN record (none when it holds no rectangles), in any
// order the file lists its rectangles.
std::optional<QRegion> RegionOf(const TRecord &r)
{
    const std::uint32_t cb = r.U32(8);
    if (cb == 0)
        return std::nullopt;
    if (cb < 32 || !r.Has(16, cb) || r.U32(16) < 32 || r.U32(20) != 1)
        Invalid();
    const std::uint32_t count = r.U32(24);
    if (std::uint64_t(count) * 16 > cb - 32)
        Invalid();
    std::vector<QRect> rects;
    rects.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = 48 + 16 * std::size_t(i);
        const QRect q(QPoint(Coord(r.I32(at)), Coord(r.I32(at + 4))), QPoint(Coord(r.I32(at + 8)) - 1, Coord(r.I32(at + 12)) - 1));
        if (q.isValid())
            rects.push_back(q);
    }
    // Rectangles in bands, as regions are kept (rows from the top, each row's rectangles
    // from the left, apart): taken as they are, at any count.
    bool banded = true;
    for (std::size_t i = 1; i < rects.size() && banded; ++i) {
        const QRect &a = rects[i - 1], &b = rects[i];
        banded = a.top() == b.top() ? a.bottom() == b.bottom() && a.right() + 1 < b.left() : a.bottom() < b.top();
    }
    if (banded) {
        QRegion region;
        region.setRects(rects.data(), int(rects.size()));
        return region;
    }
    // Any other order is united rectangle by rectangle, which costs as the square of
    // their number: a few are enough for any figure a clip is made of.
    constexpr std::size_t MostLooseRects = 1024;
    if (rects.size() > MostLooseRects)
        Invalid();
    std::vector<QRegion> parts(rects.begin(), rects.end());
    while (parts.size() > 1) {
        std::vector<QRegion> next;
        next.reserve(parts.size() / 2 + 1);
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
            next.push_back(parts[i].united(parts[i + 1]));
        if (parts.size() % 2)
            next.push_back(parts.back());
        parts = std::move(next);
    }
    return parts.empty() ? QRegion() : parts.front();
}

MetafileRecords::TPlayed ReadEmf(const std::uint8_t *bytes, std::size_t size)
{
    const TRecord head(bytes, size);
    const std::uint32_t headSize = head.U32(4);
    if (head.U32(0) != U_EMR_HEADER || headSize < 88 || headSize > size || headSize % 4 ||
        head.U32(40) != U_ENHMETA_SIGNATURE)
        Invalid();
    const std::uint32_t total = head.U32(48);
    if (total < headSize || total > size)
        Invalid();
    const std::int64_t fw = std::int64_t(head.I32(32)) - head.I32(24), fh = std::int64_t(head.I32(36)) - head.I32(28);
    const std::int64_t devX = head.I32(72), devY = head.I32(76), mmX = head.I32(80), mmY = head.I32(84);
    if (devX <= 0 || devY <= 0 || mmX <= 0 || mmY <= 0 || fw <= 0 || fh <= 0)
        Invalid();
    MetafileRecords::TPlayed out;
    out.Enhanced = true;
    const double w = double(fw) * double(devX) / (double(mmX) * 100.0), h = double(fh) * double(devY) / (double(mmY) * 100.0);
    if (!(w >= 0.5 && h >= 0.5 && w <= MaxExtent && h <= MaxExtent))
        Invalid();
    out.Width = int(std::lround(w));
    out.Height = int(std::lround(h));

    QPainter painter(&out.Picture);
    TPlayer play(painter, out.Clips);
    bool ended = false;
    for (std::size_t at = headSize; at < total && !ended;) {
        const TRecord probe(bytes + at, total - at);
        const std::uint32_t type = probe.U32(0), n = probe.U32(4);
        if (n < 8 || n % 4 || n > total - at)
            Invalid();
        const TRecord r(bytes + at, n);
        switch (type) {
        case U_EMR_EOF:
            ended = true;
            break;
        case U_EMR_SETTEXTCOLOR:
            play.TextColor(FromColorRef(r.U32(8)));
            break;
        case U_EMR_SETPOLYFILLMODE:
            play.FillMode(r.U32(8));
            break;
        case U_EMR_SETTEXTALIGN:
            play.TextAlign(r.U32(8));
            break;
        case U_EMR_SAVEDC:
            play.Save();
            break;
        case U_EMR_RESTOREDC:
            play.Restore(r.I32(8));
            break;
        case U_EMR_INTERSECTCLIPRECT:
            play.Clip(QRect(QPoint(Coord(r.I32(8)), Coord(r.I32(12))), QPoint(Coord(r.I32(16)) - 1, Coord(r.I32(20)) - 1)));
            break;
        case U_EMR_EXTSELECTCLIPRGN:
            play.ClipRegion(RegionOf(r), r.U32(12));
            break;
        case U_EMR_BEGINPATH:
            play.BeginPath();
            break;
        case U_EMR_ENDPATH:
            play.EndPath();
            break;
        case U_EMR_ABORTPATH:
            play.AbortPath();
            break;
        case U_EMR_SELECTCLIPPATH:
            play.ClipPath(r.U32(8));
            break;
        case U_EMR_FILLPATH:
            play.DrawPath(true, false);
            break;
        case U_EMR_STROKEANDFILLPATH:
            play.DrawPath(true, true);
            break;
        case U_EMR_STROKEPATH:
            play.DrawPath(false, true);
            break;
        case U_EMR_SELECTOBJECT: {
            const std::uint32_t i = r.U32(8);
            if (i & 0x80000000u)
                play.Stock(i);
            else
                play.Select(i);
            break;
        }
        case U_EMR_DELETEOBJECT:
            play.Delete(r.U32(8));
            break;
        case U_EMR_CREATEPEN: {
            TPlayer::TObject o;
            o.Kind = TPlayer::TObject::Pen;
            o.PenValue = PenOf(r.U32(12), r.I32(16), r.U32(24));
            play.Create(r.U32(8), o);
            break;
        }
        case U_EMR_CREATEBRUSHINDIRECT: {
            TPlayer::TObject o;
            o.Kind = TPlayer::TObject::Brush;
            o.BrushValue = BrushOf(r.U32(12), r.U32(16), r.U32(20));
            play.Create(r.U32(8), o);
            break;
        }
        case U_EMR_EXTCREATEFONTINDIRECTW: {
            const std::uint8_t *face = r.At(40, 64);
            std::u16string name;
            for (int i = 0; i < 32; ++i) {
                const char16_t c = char16_t(face[2 * i] | (face[2 * i + 1] << 8));
                if (!c)
                    break;
                name += c;
            }
            TPlayer::TObject o;
            o.Kind = TPlayer::TObject::Font;
            o.FontValue = FontOf(Utf16(name), r.I32(12), r.I32(28), r.U8(32), r.U8(33), r.U8(34),
                                 r.U8(38));
            o.Escapement = int(r.I32(20) % 3600);
            play.Create(r.U32(8), o);
            break;
        }
        case U_EMR_POLYGON16:
        case U_EMR_POLYLINE16: {
            const std::uint32_t count = r.U32(24);
            const std::vector<QPoint> pts = Points16(r, 28, count);
            if (type == U_EMR_POLYGON16)
                play.Polygons({QPolygon(pts.begin(), pts.end())});
            else
                play.Polyline(QPolygon(pts.begin(), pts.end()));
            break;
        }
        case U_EMR_POLYPOLYGON16:
        case U_EMR_POLYPOLYLINE16: {
            const std::uint32_t polys = r.U32(24), count = r.U32(28);
            if (!r.Has(32, std::uint64_t(polys) * 4))
                Invalid();
            const std::vector<QPoint> pts = Points16(r, 32 + std::size_t(polys) * 4, count);
            std::vector<QPolygon> shapes;
            std::uint64_t used = 0;
            for (std::uint32_t k = 0; k < polys; ++k) {
                const std::uint32_t c = r.U32(32 + 4 * std::size_t(k));
                if (c > count - used)
                    Invalid();
                shapes.emplace_back(pts.begin() + std::ptrdiff_t(used), pts.begin() + std::ptrdiff_t(used + c));
                used += c;
            }
            if (type == U_EMR_POLYPOLYGON16)
                play.Polygons(shapes);
            else
                for (const QPolygon &s : shapes)
                    play.Polyline(s);
            break;
        }
        case U_EMR_EXTTEXTOUTW: {
            const QPoint where(Coord(r.I32(36)), Coord(r.I32(40)));
            const std::uint32_t chars = r.U32(44), off = r.U32(48);
            const std::uint8_t *s = r.At(off, std::uint64_t(chars) * 2);
            std::u16string text(chars, u'\0');
            for (std::uint32_t i = 0; i < chars; ++i)
                text[i] = char16_t(s[2 * i] | (s[2 * i + 1] << 8));
            play.Text(where, Utf16(text));
            break;
        }
        case U_EMR_STRETCHDIBITS: {
            const QRect dest(Coord(r.I32(24)), Coord(r.I32(28)), Coord(r.I32(72)), Coord(r.I32(76)));
            const QImage img = ReadDib(r, r.U32(48), r.U32(52), r.U32(56), r.U32(60));
            if (dest.width() > 0 && dest.height() > 0 && dest.width() <= 4 * MaxExtent && dest.height() <= 4 * MaxExtent)
                play.Image(dest, img);
            break;
        }
        default:
            break; // records this reader has no use for
        }
        at += n;
    }
    painter.end();
    return out;
}

MetafileRecords::TPlayed ReadWmf(const std::uint8_t *bytes, std::size_t size)
{
    const TRecord all(bytes, size);
    std::size_t at = 0;
    std::optional<QSize> placeable;
    if (all.U32(0) == 0x9AC6CDD7u) {
        const std::int16_t l = all.I16(6), t = all.I16(8), r = all.I16(10), b = all.I16(12);
        const std::uint16_t inch = all.U16(14);
        if (inch == 0 || r <= l || b <= t)
            Invalid();
        placeable = QSize(int(std::lround((r - l) * double(MetafileDpi) / inch)),
                          int(std::lround((b - t) * double(MetafileDpi) / inch)));
        at = 22;
    }
    const std::uint16_t type = all.U16(at), headerWords = all.U16(at + 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        Invalid();
    const std::uint64_t words = all.U32(at + 6);
    if (words < 9 || words * 2 > size - at)
        Invalid();
    const std::size_t end = at + std::size_t(words) * 2;
    at += 18;

    MetafileRecords::TPlayed out;
    out.Enhanced = false;
    QPainter painter(&out.Picture);
    TPlayer play(painter, out.Clips);
    // Objects take the lowest free slot of the table.
    std::set<std::uint32_t> taken;
    const auto takeSlot = [&] {
        std::uint32_t i = 0;
        while (taken.count(i))
            ++i;
        if (i >= MaxObjects)
            Invalid();
        taken.insert(i);
        return i;
    };
    std::optional<QSize> extent;
    bool ended = false;
    while (at < end && !ended) {
        const TRecord probe(bytes + at, end - at);
        const std::uint64_t n = std::uint64_t(probe.U32(0)) * 2;
        if (n < 6 || n > end - at)
            Invalid();
        const TRecord r(bytes + at, std::size_t(n));
        switch (r.U16(4)) {
        case wmEOF:
            ended = true;
            break;
        case wmSetTextColor:
            play.TextColor(FromColorRef(r.U32(6)));
            break;
        case wmSetPolyFillMode:
            play.FillMode(r.U16(6));
            break;
        case wmSetTextAlign:
            play.TextAlign(r.U16(6));
            break;
        case wmSetWindowExt:
            extent = QSize(r.I16(8), r.I16(6));
            break;
        case wmSaveDC:
            play.Save();
            break;
        case wmRestoreDC:
            play.Restore(r.I16(6));
            break;
        case wmIntersectClipRect:
            play.Clip(QRect(QPoint(r.I16(12), r.I16(10)), QPoint(r.I16(8) - 1, r.I16(6) - 1)));
            break;
        case wmSelectObject:
            play.Select(r.U16(6));
            break;
        case wmDeleteObject:
            play.Delete(r.U16(6));
            taken.erase(r.U16(6));
            break;
        case wmCreatePenIndirect: {
            TPlayer::TObject o;
            o.Kind = TPlayer::TObject::Pen;
            o.PenValue = PenOf(r.U16(6), r.I16(8), r.U32(12));
            play.Create(takeSlot(), o);
            break;
        }
        case wmCreateBrushIndirect: {
            TPlayer::TObject o;
            o.Kind = TPlayer::TObject::Brush;
            o.BrushValue = BrushOf(r.U16(6), r.U32(8), r.U16(12));
            play.Create(takeSlot(), o);
            break;
        }
        case wmCreateFontIndirect: {
            std::string face;
            for (std::size_t i = 24; i < r.Size() && i < 24 + 32 && r.U8(i); ++i)
                face += char(r.U8(i));
            TPlayer::TObject o;
            o.Kind = TPlayer::TObject::Font;
            o.FontValue = FontOf(QString::fromStdString(CodePage::AnsiToUtf8(face)), r.I16(6), r.I16(14), r.U8(16),
                                 r.U8(17), r.U8(18), r.Size() > 22 ? r.U8(22) : 0);
            o.Escapement = r.I16(10) % 3600;
            play.Create(takeSlot(), o);
            break;
        }
        case wmPolygon:
        case wmPolyline: {
            const std::uint16_t count = r.U16(6);
            const std::vector<QPoint> pts = Points16(r, 8, count);
            if (r.U16(4) == wmPolygon)
                play.Polygons({QPolygon(pts.begin(), pts.end())});
            else
                play.Polyline(QPolygon(pts.begin(), pts.end()));
            break;
        }
        case wmPolyPolygon: {
            const std::uint16_t polys = r.U16(6);
            std::uint64_t count = 0;
            for (std::uint16_t k = 0; k < polys; ++k)
                count += r.U16(8 + 2 * std::size_t(k));
            const std::vector<QPoint> pts = Points16(r, 8 + 2 * std::size_t(polys), count);
            std::vector<QPolygon> shapes;
            std::size_t used = 0;
            for (std::uint16_t k = 0; k < polys; ++k) {
                const std::size_t c = r.U16(8 + 2 * std::size_t(k));
                shapes.emplace_back(pts.begin() + std::ptrdiff_t(used), pts.begin() + std::ptrdiff_t(used + c));
                used += c;
            }
            play.Polygons(shapes);
            break;
        }
        case wmExtTextOut: {
            const QPoint p(r.I16(8), r.I16(6));
            const std::int16_t length = r.I16(10);
            const std::uint16_t options = r.U16(12);
            if (length < 0)
                Invalid();
            const std::size_t textAt = (options & 0x0006) ? 22 : 14; // a rectangle with opaque or clipped text
            const std::uint8_t *s = r.At(textAt, std::uint64_t(length));
            play.Text(p, QString::fromStdString(CodePage::AnsiToUtf8(std::string(reinterpret_cast<const char *>(s), std::size_t(length)))));
            break;
        }
        case wmStretchDIB: {
            const QRect dest(r.I16(26), r.I16(24), r.I16(22), r.I16(20));
            const std::size_t dib = 28;
            if (!r.Has(dib, 40))
                Invalid();
            const std::uint32_t hsize = r.U32(dib);
            if (hsize < 40)
                Invalid();
            const QImage img = ReadDib(r, dib, r.Size() - dib, dib + hsize, r.Size() - dib - std::min<std::size_t>(hsize, r.Size() - dib));
            if (dest.width() > 0 && dest.height() > 0)
                play.Image(dest, img);
            break;
        }
        default:
            break;
        }
        at += std::size_t(n);
    }
    painter.end();
    const std::optional<QSize> sz = placeable ? placeable : extent;
    if (!sz || sz->width() <= 0 || sz->height() <= 0 || sz->width() > MaxExtent || sz->height() > MaxExtent)
        Invalid();
    out.Width = sz->width();
    out.Height = sz->height();
    return out;
}

// ============================================================ playing

// How far a transform stretches a length in the direction it stretches most: the larger
// singular value of its linear part.
double LargestStretch(const QTransform &m)
{
    const double a = m.m11(), b = m.m12(), c = m.m21(), d = m.m22();
    const double half = (a * a + b * b + c * c + d * d) / 2.0, det = a * d - b * c;
    return std::sqrt(half + std::sqrt(std::max(0.0, half * half - det * det)));
}

// How far a transform stretches a length in the direction it stretches least: the smaller
// singular value of its linear part.
double SmallestStretch(const QTransform &m)
{
    const double a = m.m11(), b = m.m12(), c = m.m21(), d = m.m22();
    const double half = (a * a + b * b + c * c + d * d) / 2.0, det = a * d - b * c;
    return std::sqrt(std::max(0.0, half - std::sqrt(std::max(0.0, half * half - det * det))));
}

// The largest em on the device, in pixels, whose glyphs are drawn from the font library's
// rendered glyphs; larger text is filled as outlines.
constexpr double LargestRenderedGlyph = 256;

// Hands everything a picture plays on to another painter, placed by a transform, as the
// picture holds it; only text is drawn no larger on the device than a file's largest font,
// and nothing narrower than a pixel: played smaller than recorded, a line or a figure's
// edge that would fall between the device's pixels is drawn a pixel wide, as a printer
// draws it.
class TPlayEngine : public QPaintEngine {
public:
    TPlayEngine(QPainter &target, const QTransform &placement, const MetafileRecords::TClips &clips,
                MetafileRecords::TClips *targetClips)
        : QPaintEngine(QPaintEngine::AllFeatures), t_(target), base_(placement * target.worldTransform()),
          clipParts_(clips), targetClips_(targetClips)
    {
        if (target.hasClipping())
            outerClip_ = target.worldTransform().map(target.clipRegion());
    }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &changed) override
    {
        const QPaintEngine::DirtyFlags f = changed.state();
        if (f & DirtyTransform) {
            transform_ = changed.transform();
            t_.setWorldTransform(transform_ * base_);
            smallest_ = SmallestStretch(transform_ * base_);
        }
        if (f & DirtyPen)
            pen_ = changed.pen();
        if (f & (DirtyPen | DirtyTransform))
            t_.setPen(Visible(pen_));
        if (f & DirtyBrush)
            t_.setBrush(changed.brush());
        if (f & DirtyBrushOrigin)
            t_.setBrushOrigin(changed.brushOrigin());
        if (f & DirtyBackground)
            t_.setBackground(changed.backgroundBrush());
        if (f & DirtyBackgroundMode)
            t_.setBackgroundMode(changed.backgroundMode());
        if (f & DirtyHints) {
            t_.setRenderHints(QPainter::RenderHints(~0), false);
            t_.setRenderHints(changed.renderHints(), true);
        }
        if (f & DirtyCompositionMode)
            t_.setCompositionMode(changed.compositionMode());
        if (f & DirtyOpacity)
            t_.setOpacity(changed.opacity());
        clipParts_.Changed(changed);
        if (f & (DirtyTransform | DirtyClipRegion | DirtyClipPath | DirtyClipEnabled))
            clipDirty_ = true;
    }

    void drawRects(const QRect *rects, int count) override
    {
        Figure([&] { t_.drawRects(rects, count); });
    }
    void drawRects(const QRectF *rects, int count) override
    {
        Figure([&] { t_.drawRects(rects, count); });
    }
    void drawLines(const QLine *lines, int count) override
    {
        UpdateClip();
        t_.drawLines(lines, count);
    }
    void drawLines(const QLineF *lines, int count) override
    {
        UpdateClip();
        t_.drawLines(lines, count);
    }
    void drawEllipse(const QRectF &r) override
    {
        Figure([&] { t_.drawEllipse(r); });
    }
    void drawEllipse(const QRect &r) override
    {
        Figure([&] { t_.drawEllipse(r); });
    }
    void drawPath(const QPainterPath &path) override
    {
        Figure([&] { t_.drawPath(path); });
    }
    void drawPoints(const QPointF *points, int count) override
    {
        UpdateClip();
        t_.drawPoints(points, count);
    }
    void drawPoints(const QPoint *points, int count) override
    {
        UpdateClip();
        t_.drawPoints(points, count);
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        ForwardPolygon(points, count, mode);
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        ForwardPolygon(points, count, mode);
    }
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        UpdateClip();
        t_.drawPixmap(r, pm, sr);
    }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags flags) override
    {
        UpdateClip();
        t_.drawImage(r, image, sr, flags);
    }
    void drawTiledPixmap(const QRectF &r, const QPixmap &pm, const QPointF &s) override
    {
        UpdateClip();
        t_.drawTiledPixmap(r, pm, s);
    }
    template <class Point> void ForwardPolygon(const Point *points, int count, PolygonDrawMode mode)
    {
        if (mode == PolylineMode) {
            UpdateClip();
            t_.drawPolyline(points, count);
            return;
        }
        Figure([&] {
            switch (mode) {
            case ConvexMode: t_.drawConvexPolygon(points, count); break;
            case OddEvenMode: t_.drawPolygon(points, count, Qt::OddEvenFill); break;
            default: t_.drawPolygon(points, count, Qt::WindingFill); break;
            }
        });
    }

    // The text is laid out again in the font the picture gives it, as the picture's own
    // playing lays out what it recorded; that font is made smaller where the placement
    // and the picture's own transform would make its em larger than a file's largest font
    // on the device. The lines under or through the text come as figures of their own.
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QString text = item.text();
        if (text.isEmpty())
            return;
        // The lines a recording drew as figures come as figures; those it marks are drawn.
        const bool underline = item.font().styleStrategy() & UnderlineMark;
        const bool strikeOut = item.font().styleStrategy() & StrikeOutMark;
        QFont f = UnmarkedFont(item.font());
        f.setUnderline(underline);
        f.setStrikeOut(strikeOut);
        f.setOverline(false);
        const double dpi = painter() && painter()->device() ? painter()->device()->logicalDpiY() : MetafileDpi;
        const double em = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * dpi / 72.0;
        const double stretch = LargestStretch(transform_ * base_);
        if (!std::isfinite(stretch) || !(stretch > 0) || !(em > 0))
            return;
        if (em * stretch > MetafileRecords::MaxFontPixels) {
            // Text that even a font of a pixel would draw larger shows nothing but a few
            // strokes of a glyph across the device.
            const int fitting = int(std::floor(MetafileRecords::MaxFontPixels / stretch));
            if (fitting < 1)
                return;
            f.setPixelSize(fitting);
        }
        UpdateClip();
        const Qt::LayoutDirection direction = t_.layoutDirection();
        t_.setLayoutDirection(item.renderFlags() & QTextItem::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        t_.setFont(f);
        // Glyphs large on pixels, turned or widened by the font's stretch, are filled as
        // outlines: the font library renders a glyph of a thousand pixels turned into a
        // buffer it overflows, and the glyph cache then copies from nowhere. A recording
        // keeps text as text.
        const QTransform device = transform_ * base_;
        const double widened = f.stretch() > 100 ? f.stretch() / 100.0 : 1.0;
        const bool turned = device.m12() != 0 || device.m21() != 0 || widened > 1;
        if (turned && t_.device()->devType() != QInternal::Picture &&
            std::min(em, double(MetafileRecords::MaxFontPixels) / stretch) * stretch * widened > LargestRenderedGlyph) {
            QPainterPath outline;
            outline.addText(p, t_.font(), text);
            t_.fillPath(outline, t_.pen().brush());
        } else {
            t_.drawText(p, text);
        }
        t_.setLayoutDirection(direction);
    }

private:
    bool Shrinks() const { return std::isfinite(smallest_) && smallest_ < 1.0; }

    // A pen narrower than a pixel on the device draws a pixel wide.
    QPen Visible(const QPen &Pen) const
    {
        if (Pen.style() == Qt::NoPen || Pen.isCosmetic() || !Shrinks() || Pen.widthF() * smallest_ >= 1.0)
            return Pen;
        QPen thin = Pen;
        thin.setWidth(0);
        return thin;
    }

    // A figure filled without a pen: the recordings keep lines and dots of a pixel as such
    // figures, and played smaller they are narrower than a pixel and fall between the
    // device's pixels. Their edge is drawn a pixel wide in their colour too.
    template <class Draw> void Figure(Draw draw)
    {
        UpdateClip();
        draw();
        const QBrush brush = t_.brush();
        const QPainter::CompositionMode mode = t_.compositionMode();
        if (!Shrinks() || pen_.style() != Qt::NoPen || brush.style() != Qt::SolidPattern ||
            brush.color().alpha() != 255 ||
            (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source))
            return;
        const QPen edge(brush.color(), 0);
        t_.setPen(edge);
        t_.setBrush(Qt::NoBrush);
        draw();
        t_.setPen(Visible(pen_));
        t_.setBrush(brush);
    }

    // The picture's clip on the device, within the clip the painter had before.
    void UpdateClip()
    {
        if (!clipDirty_)
            return;
        clipDirty_ = false;
        std::optional<QRegion> clip = outerClip_;
        if (painter() && painter()->hasClipping()) {
            const QRegion own = OnDevice(OwnClip());
            clip = clip ? clip->intersected(own) : own;
        }
        // Pixels keep the clip last given them until another comes: a clip of many
        // rectangles given again (the round face of a gauge, after each band of its
        // gradient) was worked out into the painter's rows again for every figure.
        if (onPixels_) {
            if (pixelsClip_ && *pixelsClip_ == clip)
                return;
            pixelsClip_ = clip;
        }
        const QTransform world = t_.worldTransform();
        t_.resetTransform();
        if (clip && targetClips_) {
            // A recording played into a recording: a clip of many rectangles joins the
            // target's clips and is named there, as a recording names its own.
            MetafileRecords::ClipRecording(t_, *clip, *targetClips_);
        } else if (clip) {
            t_.setClipRegion(*clip);
        } else {
            t_.setClipping(false);
        }
        t_.setWorldTransform(world);
    }

    // The picture's clip in its own pixels, as it was set: asked in the coordinates of a
    // turn in force (turned text), the painter turns the clip's pixels and they are turned
    // back here, each turn rounding the edges, so that a rectangle let a pixel through
    // beyond it.
    QRegion OwnClip() { return ClipAsSet(*painter(), transform_, clipDirty_, clipParts_); }

    // A clip of many rectangles (a gauge's round face) is set again for figure after
    // figure, and placing it on the device each time cost more than drawing them.
    QRegion OnDevice(const QRegion &Own)
    {
        if (!placedFrom_ || *placedFrom_ != Own) {
            placedFrom_ = Own;
            placed_ = base_.map(Own);
        }
        return placed_;
    }

    QPainter &t_;
    const QTransform base_;
    std::optional<QRegion> outerClip_;
    TClipParts clipParts_;
    MetafileRecords::TClips *targetClips_;
    QTransform transform_;
    bool clipDirty_ = false;
    QPen pen_;
    double smallest_ = SmallestStretch(base_);
    std::optional<QRegion> placedFrom_;
    QRegion placed_;
    // A clip given again changes nothing but the time it takes on pixels only: a page or a
    // recording writes each clip it is given.
    const bool onPixels_ = t_.paintEngine() && t_.paintEngine()->type() == QPaintEngine::Raster;
    // The clip the pixels were given last (none yet: the painter's own is in force).
    std::optional<std::optional<QRegion>> pixelsClip_;
};

// The device a picture is played on: its painter hands everything to the engine above.
class TPlayDevice : public QPaintDevice {
public:
    TPlayDevice(QPainter &target, const QTransform &placement, const MetafileRecords::TClips &clips,
                MetafileRecords::TClips *targetClips)
        : engine_(target, placement, clips, targetClips), target_(*target.device())
    {
    }
    QPaintEngine *paintEngine() const override { return &engine_; }

protected:
    // The target's measures, so that the picture's text is laid out as it would be there.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return target_.width();
        case PdmHeight:
            return target_.height();
        case PdmWidthMM:
            return target_.widthMM();
        case PdmHeightMM:
            return target_.heightMM();
        case PdmNumColors:
            return 0x7FFFFFFF;
        case PdmDepth:
            return 32;
        case PdmDpiX:
            return target_.logicalDpiX();
        case PdmDpiY:
            return target_.logicalDpiY();
        case PdmPhysicalDpiX:
            return target_.physicalDpiX();
        case PdmPhysicalDpiY:
            return target_.physicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    mutable TPlayEngine engine_;
    const QPaintDevice &target_;
};

} // namespace

QPainterPath GraphicsImpl::PixelsOutline(const std::vector<QRect> &rects)
{
    // The rectangles cut into rows of one pixel, each row's runs joined where they touch
    // or overlap, and rows alike made one band: a region in the order Qt keeps one.
    std::vector<std::pair<int, std::pair<int, int>>> runs; // row, [left, right)
    for (const QRect &r : rects)
        for (int y = r.top(); y <= r.bottom(); ++y)
            runs.push_back({y, {r.left(), r.right() + 1}});
    std::sort(runs.begin(), runs.end());
    std::vector<QRect> banded;
    std::vector<std::pair<int, int>> row, band;
    int bandTop = 0, bandEnd = 0;
    const auto endBand = [&] {
        for (const auto &s : band)
            banded.emplace_back(QPoint(s.first, bandTop), QPoint(s.second - 1, bandEnd - 1));
        band.clear();
    };
    for (std::size_t i = 0; i < runs.size();) {
        const int y = runs[i].first;
        row.clear();
        for (; i < runs.size() && runs[i].first == y; ++i) {
            const auto &s = runs[i].second;
            if (!row.empty() && row.back().second >= s.first)
                row.back().second = std::max(row.back().second, s.second);
            else
                row.push_back(s);
        }
        if (row == band && bandEnd == y) {
            bandEnd = y + 1;
            continue;
        }
        endBand();
        band = row;
        bandTop = y;
        bandEnd = y + 1;
    }
    endBand();
    QRegion region;
    region.setRects(banded.data(), int(banded.size()));
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const auto &ring : Outlines(region)) {
        path.addPolygon(QPolygonF(QPolygon(ring.begin(), ring.end())));
        path.closeSubpath();
    }
    return path;
}

namespace MetafileRecords {

std::vector<std::uint8_t> Write(const QPicture &picture, const TClips &clips, bool recorded, int width, int height,
                                bool enhanced)
{
    if (width <= 0 || height <= 0 || width > MaxExtent || height > MaxExtent)
        throw EInvalidGraphicOperation(TooLarge);
    std::unique_ptr<TSink> sink;
    if (enhanced)
        sink = std::make_unique<TEmfSink>();
    else
        sink = std::make_unique<TWmfSink>();
    sink->Begin(width, height);
    if (recorded) {
        TRecordDevice device(*sink, clips, width, height);
        QPainter p(&device);
        p.drawPicture(0, 0, picture);
        p.end();
    }
    return sink->Finish(width, height);
}

void ClipRecording(QPainter &Recorder, const QRegion &Region, TClips &Clips, Qt::ClipOperation Op)
{
    if (Region.rectCount() <= MostRecordedClipRects) {
        Recorder.setClipRegion(Region, Op);
        return;
    }
    if (Clips.empty() || Clips.back() != Region)
        Clips.push_back(Region);
    Recorder.setClipPath(ClipName(Clips.size() - 1), Op);
}

namespace {

// Qt's raster engine hands each fill of about a hundred spans or more to the threads of
// its pool, in pieces, and the painting thread waits for them: a hand-off per fill, unless the
// thread painting is one of the pool's own. The figures of a picture (the bands of a gauge's
// gradient under the clip of its round face, hundreds of them) cost more in hand-offs than in
// pixels, so a picture of some size played on an image is played on one thread of the pool
// while this thread waits, and there each fill is done in one go. Only the thread of the
// application hands a picture over: any other plays where it is.
constexpr int PooledPictureBytes = 4096;

bool PlaysOnThePool(const QPainter &Target, const QPicture &Picture)
{
    if (Target.device()->devType() != QInternal::Image || Picture.size() < PooledPictureBytes)
        return false;
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// What Play does, on a thread of the pool; what it raises is raised here.
void PlayOnThePool(const std::function<void()> &Play)
{
    std::packaged_task<void()> task(Play);
    std::future<void> played = task.get_future();
    QThreadPool::globalInstance()->start([&task] { task(); });
    played.get();
}

} // namespace

void Play(QPainter &target, const QPicture &picture, const TClips &clips, const QTransform &placement,
          TClips *TargetClips)
{
    if (!target.isActive() || !target.device() || !placement.isInvertible())
        return;
    target.save();
    const auto restore = qScopeGuard([&target] { target.restore(); });
    const auto play = [&] {
        TPlayDevice device(target, placement, clips, TargetClips);
        QPainter p(&device);
        p.drawPicture(0, 0, picture);
        p.end();
    };
    if (PlaysOnThePool(target, picture))
        PlayOnThePool(play);
    else
        play();
}

bool LooksLikeMetafile(const std::uint8_t *bytes, std::size_t size)
{
    const TRecord r(bytes, size);
    if (size >= 44 && r.U32(0) == U_EMR_HEADER && r.U32(40) == U_ENHMETA_SIGNATURE)
        return true;
    if (size >= 4 && r.U32(0) == 0x9AC6CDD7u)
        return true;
    return size >= 4 && (r.U16(0) == 1 || r.U16(0) == 2) && r.U16(2) == 9;
}

TPlayed Read(const std::uint8_t *bytes, std::size_t size)
{
    const TRecord r(bytes, size);
    if (size >= 44 && r.U32(0) == U_EMR_HEADER)
        return ReadEmf(bytes, size);
    if (size >= 18)
        return ReadWmf(bytes, size);
    Invalid();
}

} // namespace MetafileRecords
