// The abstract canvas's shared behaviour and the free geometry and colour helpers.
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeHtml.h"
#include "platform/graphics/CanvasCover.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Maths.h"

#include <algorithm>
#include <cfenv>
#include <climits>
#include <cmath>
#include <limits>
#include <typeinfo>

// ============================================================ helpers

namespace TeCanvas {

std::string DefaultFontName() { return "Arial"; }
int DefaultFontSize() { return 8; }

// Narrows a double without an out-of-range cast: NaN becomes 0 and values beyond int saturate at
// its limits. 2.5 gives 2 and 3.5 gives 4, so a run of halves does not drift upwards.
int Round(double v)
{
    if (std::isnan(v))
        return 0;
    double r = std::nearbyint(v); // the default rounding mode takes halves to even
    if (r > INT_MAX)
        return INT_MAX;
    if (r < INT_MIN)
        return INT_MIN;
    return static_cast<int>(r);
}

TRect NormalizeRect(const TRect &r)
{
    TRect n = r;
    if (n.Left > n.Right)
        std::swap(n.Left, n.Right);
    if (n.Top > n.Bottom)
        std::swap(n.Top, n.Bottom);
    return n;
}

// The sizes come out negative for a reversed rectangle; pass it through NormalizeRect first where
// that matters.
void RectSize(const TRect &r, int &width, int &height)
{
    width = r.Right - r.Left;
    height = r.Bottom - r.Top;
}

void RectCenter(const TRect &r, int &x, int &y)
{
    // Integer division drops the fraction towards zero: edges 0 and 3 give 1, edges -3 and 0 give
    // -1.
    x = (r.Left + r.Right) / 2;
    y = (r.Top + r.Bottom) / 2;
}

// All four edges count as inside, so a rectangle from 0 to 10 accepts eleven positions across,
// unlike the cover rectangles below, whose right and bottom lie one past the last point.
bool XYInRect(int x, int y, const TRect &r)
{
    return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
}

// Takes the index of the last point, not a count; -1 stands for no points and gives the zero
// rectangle. Right and Bottom are the largest coordinates themselves, so a single point yields
// zero width and height.
TRect PointsBoundingRect(const TPoint *points, int lastIndex)
{
    if (lastIndex < 0)
        return TRect(0, 0, 0, 0);
    TRect r(points[0].X, points[0].Y, points[0].X, points[0].Y);
    for (int i = 1; i <= lastIndex; ++i) {
        r.Left = std::min(r.Left, points[i].X);
        r.Right = std::max(r.Right, points[i].X);
        r.Top = std::min(r.Top, points[i].Y);
        r.Bottom = std::max(r.Bottom, points[i].Y);
    }
    return r;
}

// Takes a count, unlike PointsBoundingRect. Right and bottom move out by one so that a rectangle
// with exclusive edges still contains the outermost points: (0,0) and (4,2) give 0,0,5,3. With no
// points the zero rectangle is returned unextended.
TRect PointsCoverRect(const TPoint *points, int numPoints)
{
    TRect r = PointsBoundingRect(points, numPoints - 1);
    if (numPoints > 0) {
        ++r.Right;
        ++r.Bottom;
    }
    return r;
}

TRect TriangleCoverRect(TPoint p0, TPoint p1, TPoint p2)
{
    TPoint p[3] = {p0, p1, p2};
    return PointsCoverRect(p, 3);
}

// The sign of the cross product of the two edges leaving p1 tells the winding. With y growing
// downwards, (0,0), (10,0), (10,10) run clockwise on screen and give -100, so the result is true;
// points on one line give 0 and false. The products are taken in 64 bits because large coordinates
// would overflow an int.
bool FacesAway(TPoint p0, TPoint p1, TPoint p2)
{
    long long v = (long long)(p0.X - p1.X) * (p2.Y - p1.Y) - (long long)(p2.X - p1.X) * (p0.Y - p1.Y);
    return v < 0;
}

// Even-odd test: each edge crossed at or to the right of the point flips the answer. For a square
// from 0 to 10, (0,5) meets both sides and is outside, while (10,5) meets only the right one and
// is inside. Polygons that share an edge therefore do not both claim a point on it.
bool PointInPolygon(TPoint p, const TPoint *poly, int lastIndex)
{
    bool inside = false;
    if (lastIndex < 0)
        return false;
    int j = lastIndex;
    for (int i = 0; i <= lastIndex; ++i) {
        const TPoint &a = poly[j], &b = poly[i];
        // the edge's y range holds the point: lower end included, upper end excluded
        bool spans = (b.Y <= p.Y && p.Y < a.Y) || (a.Y <= p.Y && p.Y < b.Y);
        // A horizontal edge never spans the point, since its two ends have equal Y, so the
        // division below cannot be by zero.
        if (spans) {
            double x = b.X + double(a.X - b.X) * (p.Y - b.Y) / double(a.Y - b.Y);
            if (x >= p.X)
                inside = !inside;
        }
        j = i;
    }
    return inside;
}

// Only the given points are tested, not the lines between them. An empty list of points gives
// true.
bool PointsInPolygon(const TPoint *points, int lastIndex, const TPoint *poly, int polyLastIndex)
{
    for (int i = 0; i <= lastIndex; ++i)
        if (!PointInPolygon(points[i], poly, polyLastIndex))
            return false;
    return true;
}

// Replaces the points by their convex hull in place, by sorting them around an extreme point and
// dropping those that do not turn the right way. Fewer than three points give false and exactly
// three give true, both leaving the array as it was, so three points keep their order even when
// they lie on one line.
bool ConvexHull(TPointArray &p)
{
    if (p.size() == 3)
        return true;
    if (p.size() < 3)
        return false;
    // The pivot is the topmost point, and the rightmost of those on a tie. It is certain to be on
    // the hull, and every other point lies level with it or below, which lets a single cosine
    // order them all.
    size_t start = 0;
    for (size_t i = 1; i < p.size(); ++i)
        if (p[i].Y < p[start].Y || (p[i].Y == p[start].Y && p[i].X > p[start].X))
            start = i;
    TPoint s = p[start];
    p[start] = p.back();
    p.pop_back();
    // The key is the cosine of the direction from the point to the pivot, rising as the sweep goes
    // from right to left. From pivot (5,0), the point (8,4) gives -0.6, (5,5) gives 0 and (1,0)
    // gives 1. A duplicate of the pivot has no direction and takes 0 instead of dividing by zero.
    auto key = [&](const TPoint &q) {
        double d = std::hypot(double(s.X - q.X), double(s.Y - q.Y));
        return d == 0 ? 0.0f : float((s.X - q.X) / d);
    };
    std::stable_sort(p.begin(), p.end(), [&](const TPoint &a, const TPoint &b) { return key(a) < key(b); });
    size_t i = 1;
    while (i < p.size() && p.size() >= 2) {
        const TPoint &prev = p[i - 1];
        const TPoint &cur = p[i];
        const TPoint &next = (i + 1 < p.size()) ? p[i + 1] : s;
        // This is the FacesAway formula: a negative value is a clockwise turn on screen and keeps
        // the point. Zero fails too, so points along a straight side are removed.
        long long v = (long long)(prev.X - cur.X) * (next.Y - cur.Y) - (long long)(next.X - cur.X) * (prev.Y - cur.Y);
        if (v < 0)
            ++i;
        else {
            p.erase(p.begin() + i);
            // Dropping a point changes the turn at the one before it, so that one is tested again;
            // the first point is never tested.
            if (i > 1)
                --i;
        }
    }
    // The pivot was taken out for the sort and returns as the last point, which closes the outline
    // the loop checked against it.
    p.push_back(s);
    return true;
}

// Steps back from the end towards the start by the distance. From (0,0) to (30,40) with distance
// 10 the cosine is 0.6 and the sine 0.8, giving (24,32). A vertical line skips the trigonometry;
// when both points coincide, that branch moves the result down by the distance.
TPoint PointBeforeEnd(TPoint start, TPoint end, int distance)
{
    int dx = end.X - start.X, dy = end.Y - start.Y;
    if (dx == 0) {
        int y = end.Y + (dy > 0 ? -distance : distance);
        return TPoint(end.X, y);
    }
    double a = std::atan2(double(dy), double(dx));
    return TPoint(end.X - Round(distance * std::cos(a)), end.Y - Round(distance * std::sin(a)));
}

void SetBitmapSize(TBitmap &bitmap, int width, int height) { bitmap.SetSize(width, height); }

// ColorToRGB comes first because a system colour holds an index, not channel values. Each channel
// stops at 0 on its own: darkening 30 by 50 gives 0 and does not borrow from its neighbour.
TColor DarkenColor(TColor color, int amount)
{
    TColor c = Graphics::ColorToRGB(color);
    return RGB(std::max(0, GetRValue(c) - amount), std::max(0, GetGValue(c) - amount),
               std::max(0, GetBValue(c) - amount));
}

TColor LightenColor(TColor color, int amount)
{
    TColor c = Graphics::ColorToRGB(color);
    return RGB(std::min(255, GetRValue(c) + amount), std::min(255, GetGValue(c) + amount),
               std::min(255, GetBValue(c) + amount));
}

// The outputs come in the byte order of a 24-bit scan line: blue, green, red.
void ColorToPixelBytes(TColor color, std::uint8_t &blue, std::uint8_t &green, std::uint8_t &red)
{
    TColor c = Graphics::ColorToRGB(color);
    blue = std::uint8_t(GetBValue(c));
    green = std::uint8_t(GetGValue(c));
    red = std::uint8_t(GetRValue(c));
}

void CreateDottedPen(TPen &pen, TColor color, int spacing)
{
    pen.SetColor(color);
    pen.SetWidth(1);
    if (spacing <= 0)
        pen.SetStyle(Graphics::psAlternate);
    else {
        // One unit drawn, then the spacing left blank: a spacing of 3 gives one on, three off.
        pen.SetUserStyle({1, spacing});
        pen.SetStyle(Graphics::psUserStyle);
        pen.SetEndCap(Graphics::pecRound);
    }
}

void DrawRectAtZ(TCanvas3D &canvas, int left, int top, int right, int bottom, int z)
{
    canvas.RectangleAtZ(TRect(left, top, right, bottom), z);
}

// Mixes the source into the destination, where percent is the share the destination keeps: 0
// copies the source and 100 leaves the destination as it was. Both bitmaps are turned into 24-bit
// ones, which the scan line loop needs for its three bytes per pixel. A negative position becomes
// 0, with the source still read from its top left.
void BlendBitmap(TBitmap &source, TBitmap &destination, TPoint position, int percent)
{
    source.SetPixelFormat(Graphics::pf24bit);
    destination.SetPixelFormat(Graphics::pf24bit);
    int x = std::max(0, position.X), y = std::max(0, position.Y);
    int w = std::min(source.Width(), destination.Width() - x);
    int h = std::min(source.Height(), destination.Height() - y);
    if (w <= 0 || h <= 0)
        return;
    if (AlphaBlendAvailable) {
        // Turns the share into the source's alpha: 25 percent rounds 63.75 to 64 and gives 191 of
        // 255.
        int a = 255 - Round(percent * 2.55);
        destination.Canvas().AlphaBlend(x, y, w, h, source.Canvas(), 0, 0, w, h, std::uint8_t(a & 0xFF));
        return;
    }
    int m = 100 - Round(percent);
    for (int row = 0; row < h; ++row) {
        const std::uint8_t *s = source.ScanLine(row);
        std::uint8_t *d = destination.ScanLine(y + row) + 3 * x;
        for (int col = 0; col < w; ++col, s += 3, d += 3) {
            if (d[0] == 255 && d[1] == 255 && d[2] == 255)
                d[2] = 254;
            // Moves each channel by m percent of its distance to the source: with m of 50, going
            // from 255 to 0 adds -127 and leaves 128.
            for (int k = 0; k < 3; ++k)
                d[k] = std::uint8_t(d[k] + m * (s[k] - d[k]) / 100);
        }
    }
}

namespace {
// At 0 the quotient would be 0/0, so its limit of 1 is returned.
double Sinc(double y) { return y == 0 ? 1 : std::sin(y) / y; }

struct Contribution {
    int index;
    int weight;
};

// Lists, for each of D output pixels, the source pixels it draws on and their weights in 1/1024
// parts. Both sizes must exceed 1, since the scale divides by S - 1 and is itself a divisor. Fast
// from 3 to 5 pixels, output 1 is centred at 0.5 and takes 512 from pixels 0 and 1; from 5 to 3 it
// is centred at 2 and takes 256, 512, 256 from pixels 1 to 3.
std::vector<std::vector<Contribution>> Weights(int S, int D, bool fast)
{
    double support = fast ? 1 : 3;
    auto filter = [&](double x) {
        x = std::fabs(x);
        if (fast)
            return x < 1 ? 1 - x : 0.0;
        if (x >= 3)
            return 0.0;
        return Sinc(Maths::PiD * x) * Sinc(Maths::PiD * x / 3);
    };
    // Counting the steps between pixels, not the pixels, puts the first output pixel exactly on
    // the first source pixel and the last on the last.
    double scale = double(D - 1) / double(S - 1);
    double fs = std::min(scale, 1.0);
    std::vector<std::vector<Contribution>> out(D);
    std::vector<std::pair<int, double>> taps;
    for (int i = 0; i < D; ++i) {
        // The kernel spans its support in source pixels when enlarging and widens by the
        // reduction when shrinking; its weights are scaled to sum to one, so that a
        // uniform picture stays uniform whatever the sizes.
        const double centre = i / scale, half = support / fs;
        taps.clear();
        double total = 0;
        for (int j = int(std::floor(centre - half)); j <= int(std::ceil(centre + half)); ++j) {
            const double w = filter(fs * (centre - j));
            if (w == 0)
                continue;
            // Positions beyond the edges are mirrored back in: with S of 4, -1 becomes 1, 4
            // becomes 3 and 5 becomes 2. For very small sources the mirrored index can still lie
            // outside, as -3 with S of 2 does, hence the clamp. One source pixel may appear
            // several times in a list; its weights simply add up.
            int k = j < 0 ? -j : (j >= S ? 2 * S - j - 1 : j);
            k = std::clamp(k, 0, S - 1);
            taps.emplace_back(k, w);
            total += w;
        }
        if (total == 0)
            continue;
        int sum = 0;
        size_t largest = 0;
        for (size_t t = 0; t < taps.size(); ++t) {
            const int w = Round(taps[t].second / total * 1024);
            if (w != 0)
                out[i].push_back({taps[t].first, w});
            sum += w;
            if (!out[i].empty() && std::abs(w) >= std::abs(out[i][largest].weight))
                largest = out[i].size() - 1;
        }
        // Rounding can leave the sum off 1024, and the heaviest entry takes the difference, where
        // it shows least. Three equal taps round to 341 each, 1023 together, and the last becomes
        // 342.
        if (!out[i].empty())
            out[i][largest].weight += 1024 - sum;
    }
    return out;
}
} // namespace

// Resizes in two passes, first each row into an intermediate bitmap of the new width and old
// height, then each column, so the cost per pixel grows with the sum of the two kernel widths and
// not their product. Fast uses a triangle kernel, otherwise a three-lobed Lanczos one. If any side
// is one pixel or less, the destination stays untouched, because Weights cannot handle such sizes.
void ResampleBitmapQuality(TBitmap &source, TBitmap &destination, bool fast)
{
    if (source.Width() <= 1 || source.Height() <= 1 || destination.Width() <= 1 || destination.Height() <= 1)
        return;
    source.SetPixelFormat(Graphics::pf24bit);
    destination.SetPixelFormat(Graphics::pf24bit);
    int sw = source.Width(), sh = source.Height(), dw = destination.Width(), dh = destination.Height();
    TBitmap mid(dw, sh, Graphics::pf24bit);
    auto cx = Weights(sw, dw, fast);
    for (int y = 0; y < sh; ++y) {
        const std::uint8_t *s = source.ScanLine(y);
        std::uint8_t *d = mid.ScanLine(y);
        for (int x = 0; x < dw; ++x)
            for (int k = 0; k < 3; ++k) {
                long sum = 0;
                for (const Contribution &c : cx[x])
                    sum += long(c.weight) * s[3 * c.index + k];
                // The slower kernel has negative weights, so a sum near a sharp edge can leave the
                // 0 to 255 range and would wrap round in a byte without the clamp.
                d[3 * x + k] = std::uint8_t(std::clamp<long>(sum / 1024, 0, 255));
            }
    }
    auto cy = Weights(sh, dh, fast);
    for (int y = 0; y < dh; ++y) {
        std::uint8_t *d = destination.ScanLine(y);
        for (int x = 0; x < dw; ++x)
            for (int k = 0; k < 3; ++k) {
                long sum = 0;
                for (const Contribution &c : cy[y])
                    sum += long(c.weight) * mid.ScanLine(c.index)[3 * x + k];
                d[3 * x + k] = std::uint8_t(std::clamp<long>(sum / 1024, 0, 255));
            }
    }
}

void ResampleBitmap(TBitmap &source, TBitmap &destination) { ResampleBitmapQuality(source, destination, false); }

void BlurBitmap(TBitmap &bitmap, const TRect &rect, int steps, int amount)
{
    TBlurFilter blur;
    blur.SetSteps(steps);
    blur.SetAmount(amount);
    blur.ProcessBitmap(bitmap, rect);
}

// Tells whether a filled rectangle here lands directly as pixels. The exact type is compared
// because a derived canvas may draw differently; recordings and metafiles store calls, an open
// path collects shapes instead of painting them, and only in MM_TEXT is one logical unit one
// pixel. True also guarantees a target canvas, which PlainRectangle relies on.
bool PaintsPlainPixels(TCanvas3D &canvas)
{
    if (!FillsForLines || typeid(canvas) != typeid(TTeeCanvas3D) || canvas.MakingMetafile)
        return false;
    TCanvas *t = canvas.TargetCanvas();
    return t && !dynamic_cast<TRecordingCanvas *>(t) && !dynamic_cast<TMetafileCanvas *>(t) && !t->PathOpen() &&
           t->GetMapMode() == GDI::MM_TEXT && CanvasCover::PaintsPixels(*t);
}

// True when the rectangle lies within both the device surface and the clip rectangle. Right and
// bottom are exclusive, so they may equal the device size. Empty or reversed rectangles give
// false.
bool ShowsWhole(TCanvas3D &canvas, const TRect &r)
{
    TCanvas *t = canvas.TargetCanvas();
    if (!t || r.Right <= r.Left || r.Bottom <= r.Top)
        return false;
    const TSize size = t->DeviceSize();
    const TPoint a = t->LPtoDP(TPoint(r.Left, r.Top)), b = t->LPtoDP(TPoint(r.Right, r.Bottom));
    if (a.X < 0 || a.Y < 0 || b.X > size.cx || b.Y > size.cy)
        return false;
    const TRect clip = t->ClipRect();
    return r.Left >= clip.Left && r.Top >= clip.Top && r.Right <= clip.Right && r.Bottom <= clip.Bottom;
}

void PlainRectangle(TCanvas3D &canvas, const TRect &r)
{
    TPen &pen = canvas.Pen();
    TBrush &brush = canvas.Brush();
    TCanvas *t = canvas.TargetCanvas();
    const bool clearBrush = brush.Style() == Graphics::bsClear;
    const TRect box(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                    std::max(r.Top, r.Bottom));
    // A frame of a pixel around a fill of a pixel less: the frame's pixels in the pen's
    // colour, the rest in the brush's, each copied onto the pixels below.
    const bool plain = PaintsPlainPixels(canvas) && pen.Style() == Graphics::psSolid && pen.Width() <= 1 &&
                       pen.Mode() == Graphics::pmCopy && pen.Color() != clNone &&
                       (clearBrush || (brush.Style() == Graphics::bsSolid && brush.Color() != clNone)) &&
                       !brush.Bitmap() && !t->DCBrushSelected() && box.Right - box.Left > 2 &&
                       box.Bottom - box.Top > 2 && ShowsWhole(canvas, box);
    if (!plain) {
        canvas.DrawRect(r);
        return;
    }
    // The brush is lent to the frame and takes the pen's colour, so its own colour and style are
    // kept here and put back at the end.
    const TColor brushColor = brush.Color();
    const TBrushStyle brushStyle = brush.Style();
    brush.SetStyle(Graphics::bsSolid);
    brush.SetColor(pen.Color());
    // A clear brush must leave the inside alone, so the frame is four strips. The side strips skip
    // the top and bottom rows, and no corner is painted twice.
    if (clearBrush) {
        canvas.FillRect(TRect(box.Left, box.Top, box.Right, box.Top + 1));
        canvas.FillRect(TRect(box.Left, box.Bottom - 1, box.Right, box.Bottom));
        canvas.FillRect(TRect(box.Left, box.Top + 1, box.Left + 1, box.Bottom - 1));
        canvas.FillRect(TRect(box.Right - 1, box.Top + 1, box.Right, box.Bottom - 1));
    } else {
        // For a box from 0 to 10 this paints all 100 pixels in the pen's colour, then the 8 by 8
        // inside from 1 to 9 in the brush's.
        canvas.FillRect(box);
        brush.SetColor(brushColor);
        canvas.FillRect(TRect(box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1));
    }
    brush.SetColor(brushColor);
    brush.SetStyle(brushStyle);
}

} // namespace TeCanvas

// ============================================================ TTeeBlend

TTeeBlend::TTeeBlend(TTeeCanvas &canvas, const TRect &r) : canvas_(canvas) { SetRectangle(r); }

TTeeBlend::~TTeeBlend() = default;

// Fixes the area to blend and takes a snapshot of what it shows now, so it must run before the new
// drawing. Negative edges move to 0 and a zero side becomes one pixel. An all-zero DrawBounds
// means no limit; otherwise an area beyond it ends up without size, and DoBlend then does nothing.
void TTeeBlend::SetRectangle(const TRect &r)
{
    rect_ = TeCanvas::NormalizeRect(r);
    rect_.Left = std::max(0, rect_.Left);
    rect_.Top = std::max(0, rect_.Top);
    rect_.Right = std::max(0, rect_.Right);
    rect_.Bottom = std::max(0, rect_.Bottom);
    if (rect_.Right - rect_.Left == 0)
        rect_.Right = rect_.Left + 1;
    if (rect_.Bottom - rect_.Top == 0)
        rect_.Bottom = rect_.Top + 1;
    const TRect &b = canvas_.DrawBounds;
    if (!(b.Left == 0 && b.Top == 0 && b.Right == 0 && b.Bottom == 0)) {
        rect_.Right = std::min(rect_.Right, b.Right);
        rect_.Bottom = std::min(rect_.Bottom, b.Bottom);
    }
    valid_ = rect_.Width() > 0 && rect_.Height() > 0;
    bitmap_.reset();
    if (!valid_)
        return;
    bitmap_ = std::make_unique<TBitmap>(rect_.Width(), rect_.Height(), Graphics::pf24bit);
    TCanvas *from = canvas_.TargetCanvas();
    // An offscreen bitmap, where there is one, takes precedence over the target canvas. DoBlend
    // makes the same choice, and the two must agree or the snapshot would be mixed into another
    // surface.
    if (auto *c3 = dynamic_cast<TTeeCanvas3D *>(&canvas_); c3 && c3->OffscreenBitmap())
        from = &c3->OffscreenBitmap()->Canvas();
    bitmap_->Canvas().BitBlt(0, 0, rect_.Width(), rect_.Height(), *from, rect_.Left, rect_.Top, GDI::SRCCOPY);
}

// Mixes the snapshot back over what has been drawn since. A transparency of 30 passes 70 as the
// share the drawing keeps, so 30 percent of the old picture shows through; 0 changes nothing and
// 100 brings the old picture back.
void TTeeBlend::DoBlend(int transparency)
{
    if (canvas_.MakingMetafile || !valid_)
        return;
    TBitmap *dest = nullptr;
    std::unique_ptr<TBitmap> temp;
    TPoint pos(rect_.Left, rect_.Top);
    auto *c3 = dynamic_cast<TTeeCanvas3D *>(&canvas_);
    if (c3 && c3->OffscreenBitmap())
        dest = c3->OffscreenBitmap();
    else {
        // Without an offscreen bitmap there are no scan lines to work on, so the area is copied
        // out, blended at 0,0 and drawn back at the end.
        temp = std::make_unique<TBitmap>(rect_.Width(), rect_.Height(), Graphics::pf24bit);
        temp->Canvas().BitBlt(0, 0, rect_.Width(), rect_.Height(), *canvas_.TargetCanvas(), rect_.Left, rect_.Top,
                              GDI::SRCCOPY);
        dest = temp.get();
        pos = TPoint(0, 0);
    }
    unsigned align = canvas_.GetTextAlign();
    TeCanvas::BlendBitmap(*bitmap_, *dest, pos, 100 - transparency);
    // A changed alignment is treated as a sign that blending has disturbed the canvas state, so
    // the current font is selected again before the alignment is restored.
    if (canvas_.GetTextAlign() != align) {
        if (canvas_.CurrentTeeFont)
            canvas_.AssignFont(*canvas_.CurrentTeeFont);
        canvas_.SetTextAlign(align);
    }
    if (temp)
        canvas_.TargetCanvas()->Draw(rect_.Left, rect_.Top, temp.get());
}

// ============================================================ TTeeCanvas

std::function<void(TTeeCanvas &, int, int, const std::string &)> TTeeCanvas::DrawHtmlTextHook = TeeHtml::DrawHtmlText;

TTeeCanvas::TTeeCanvas() : detached_(std::make_unique<TCanvas>()) { target_ = detached_.get(); }

TTeeCanvas::~TTeeCanvas() = default;

// Null falls back to the canvas made in the constructor, so target_ is never null. An attached
// canvas is only borrowed and must outlive its use here.
void TTeeCanvas::AttachCanvas(TCanvas *canvas)
{
    target_ = canvas ? canvas : detached_.get();
    // the chart selects pens, brushes and background itself
    target_->Pen().OnChange = nullptr;
    target_->Brush().OnChange = nullptr;
    target_->Font().OnChange = nullptr;
}

void TTeeCanvas::ResetState()
{
    TPen &p = Pen();
    p.SetColor(clBlack);
    p.SetWidth(1);
    p.SetStyle(Graphics::psSolid);
    Brush().SetColor(clWhite);
    Brush().SetStyle(Graphics::bsSolid);
    Brush().SetBitmap(nullptr);
    TFont &f = Font();
    f.SetColor(clBlack);
    f.SetStyle({});
    f.SetCharset(1);
    f.SetName(TeCanvas::DefaultFontName());
    f.SetSize(TeCanvas::DefaultFontSize());
    BlendTransparency = 0;
    // With no current font, TextWidth and TextHeight stop adding a shadow's size.
    CurrentTeeFont = nullptr;
    SetBackgroundColor(clWhite);
    SetBackgroundMode(cbmTransparent);
    SetTextAlign(0);
}

// Copies a pen to the canvas with another colour. An invisible chart pen only clears the style and
// leaves the other attributes as they were. End and join styles are applied from width 2 upwards,
// and not at all when the canvas draws in true 3D or the pen is not a chart pen.
void TTeeCanvas::AssignPenColor(const TPen &pen, TColor color)
{
    if (GetMonochrome())
        color = clBlack;
    TPen &t = Pen();
    auto *cp = dynamic_cast<const TChartPen *>(&pen);
    if (cp && !cp->Visible()) {
        t.SetStyle(Graphics::psClear);
        return;
    }
    if (cp && !DrawsInTrue3D()) {
        if (cp->SmallDots()) {
            TeCanvas::CreateDottedPen(t, color, cp->SmallSpace());
            // CreateDottedPen sets colour, width and style but not the mode, which is copied
            // separately.
            t.SetMode(cp->Mode());
        } else if (cp->Width() < 2) {
            t.Assign(pen);
            t.SetColor(color);
        } else {
            t.Assign(pen);
            t.SetColor(color);
            switch (cp->EndStyle()) {
            case TeCanvas::esRound:
                t.SetEndCap(Graphics::pecRound);
                t.SetJoinStyle(Graphics::pjsRound);
                break;
            case TeCanvas::esSquare:
                t.SetEndCap(Graphics::pecSquare);
                t.SetJoinStyle(Graphics::pjsBevel);
                break;
            case TeCanvas::esFlat:
                t.SetEndCap(Graphics::pecFlat);
                t.SetJoinStyle(Graphics::pjsMiter);
                break;
            }
        }
    } else {
        t.Assign(pen);
        t.SetColor(color);
    }
    // This also catches the dotted pens made above, which have width 1 and a style other than
    // solid.
    if (TeCanvas::StyledPensWidthZero && t.Style() != Graphics::psSolid && t.Width() == 1)
        t.SetWidth(0);
}

// An image wins over a bitmap, and either wins over the plain style. In monochrome the fill
// becomes white, while the background keeps the colour passed in.
void TTeeCanvas::SelectBrushColors(TChartBrush &brush, TColor fill, TColor background)
{
    if (GetMonochrome())
        fill = clWhite;
    TBrush &b = Brush();
    TBitmap *pattern = nullptr;
    if (brush.HasImage())
        pattern = &brush.Image()->Picture().Bitmap();
    else if (brush.Bitmap())
        pattern = brush.Bitmap();
    if (pattern) {
        b.SetStyle(Graphics::bsClear);
        b.SetBitmap(pattern);
        // GDI paints a monochrome pattern in the canvas's text and background colours, so the fill
        // goes into the text colour, and the mode must be opaque for the background to show.
        target_->SetTextColor(fill);
        SetBackgroundMode(cbmOpaque);
        SetBackgroundColor(background);
        return;
    }
    if (b.Bitmap())
        b.SetBitmap(nullptr);
    if (b.Color() != fill)
        b.SetColor(fill);
    if (b.Style() != brush.Style())
        b.SetStyle(brush.Style());
    // For a hatched brush clNone leaves the gaps between the lines see-through; any other colour
    // fills them.
    if (background == clNone)
        SetBackgroundMode(cbmTransparent);
    else {
        SetBackgroundMode(cbmOpaque);
        SetBackgroundColor(background);
    }
}

void TTeeCanvas::SetDarkerFill(TColor color, int amount)
{
    TColor c = TeCanvas::DarkenColor(color, amount);
    // A solid brush shows only its own colour; for other styles the background is darkened instead
    // and the lines or pattern keep theirs.
    if (Brush().Style() == Graphics::bsSolid)
        Brush().SetColor(c);
    else
        SetBackgroundColor(c);
}

void TTeeCanvas::AssignFont(TTeeFont &font)
{
    font.SetPixelsPerInch(Font().PixelsPerInch());
    TFont &f = Font();
    f.Assign(static_cast<const TFont &>(font));
    // The zoom applies to the canvas's font and not to the one passed in, so assigning the same
    // font again does not enlarge it twice. Size 8 at 150 percent gives 12.
    if (FontZoomPercent != 100)
        f.SetSize(TeCanvas::Round(f.Size() * FontZoomPercent / 100.0));
    if (GetMonochrome())
        f.SetColor(clBlack);
    if (target_->GetTextCharacterExtra() != font.InterCharSize())
        target_->SetTextCharacterExtra(font.InterCharSize());
    // The pointer is kept, not a copy: measuring text and DoBlend read the font later, so it must
    // live until another is assigned or ResetState runs.
    CurrentTeeFont = &font;
    font.LastCanvas = this;
}

// The caller paints between this call and EndBlend, which deletes the returned object. Only the
// low seven bits of the transparency are kept, so 128 becomes 0. The canvas holds a single value,
// and a second BeginBlend before EndBlend replaces it for both.
TTeeBlend *TTeeCanvas::BeginBlend(const TRect &r, int transparency)
{
    BlendTransparency = transparency & 127;
    return new TTeeBlend(*this, r);
}

void TTeeCanvas::EndBlend(TTeeBlend *blend)
{
    if (!blend)
        return;
    blend->DoBlend(BlendTransparency);
    delete blend;
}

// Angles are in degrees, counter-clockwise from the right, since the sine is subtracted from a y
// that grows downwards. In a box 0,0,100,50 the centre is (50,25) and 90 degrees gives (50,0).
void TTeeCanvas::ArcByAngles(int left, int top, int right, int bottom, double startAngle, double endAngle)
{
    int cx = left + (right - left) / 2, cy = top + (bottom - top) / 2;
    int hw = (right - left) / 2, hh = (bottom - top) / 2;
    auto px = [&](double a) { return TeCanvas::Round(std::cos(a * Maths::PiD / 180) * hw) + cx; };
    auto py = [&](double a) { return cy - TeCanvas::Round(std::sin(a * Maths::PiD / 180) * hh); };
    Arc(left, top, right, bottom, px(startAngle), py(startAngle), px(endAngle), py(endAngle));
}

// Draws nested one-pixel rings and leaves in r the area inside them: 0,0,10,10 with width 2
// becomes 2,2,8,8. Right and bottom are made inclusive for drawing and exclusive again at the end.
void TTeeCanvas::BevelFrame(TRect &r, TColor topColor, TColor bottomColor, int width)
{
    Pen().SetWidth(1);
    Pen().SetStyle(Graphics::psSolid);
    --r.Right;
    --r.Bottom;
    // Rings past the middle of the rectangle draw nothing more: a stored width of any size
    // costs at most half the rectangle's side, and the rectangle still shrinks by all of it.
    int i = 0;
    for (; i < width && r.Left <= r.Right && r.Top <= r.Bottom; ++i) {
        Pen().SetColor(topColor);
        TPoint a[3] = {{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}};
        Polyline(a, 2);
        Pen().SetColor(bottomColor);
        // The line runs one pixel past the left edge because a GDI line leaves out its end point;
        // the bottom left corner thus gets the bottom colour.
        TPoint b[3] = {{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left - 1, r.Bottom}};
        Polyline(b, 2);
        ++r.Left;
        ++r.Top;
        --r.Right;
        --r.Bottom;
    }
    if (i < width) {
        const auto moved = [](int v, long long by) {
            return int(std::clamp<long long>(v + by, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        };
        // The rings not drawn are still taken off, in 64 bits and clamped. For a 10 by 10
        // rectangle and width 100, five rings are drawn and the other 95 subtracted here.
        const long long rest = (long long)width - i;
        r = TRect(moved(r.Left, rest), moved(r.Top, rest), moved(r.Right, -rest), moved(r.Bottom, -rest));
    }
    r.Right = int(std::min<long long>(r.Right + 1LL, std::numeric_limits<int>::max()));
    r.Bottom = int(std::min<long long>(r.Bottom + 1LL, std::numeric_limits<int>::max()));
}

std::optional<TRect> TTeeCanvas::TextOutReach(int, int, const std::string &) { return std::nullopt; }

// A visible shadow widens the text whichever side it falls on, hence the absolute value: 40 pixels
// with an offset of -3 measure 43.
int TTeeCanvas::TextWidth(const std::string &text)
{
    int w = target_->TextExtent(text).cx;
    if (CurrentTeeFont && CurrentTeeFont->ShadowIfAny() && CurrentTeeFont->ShadowIfAny()->Visible())
        w += std::abs(CurrentTeeFont->ShadowIfAny()->HorizSize());
    return w;
}

namespace {
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD so no measured text is cut short.
std::string Utf8Of(const std::u16string &text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A valid pair is joined and its second half skipped by the increment: D83D DE00 becomes
        // 1F600. This test must precede the next, which would replace the first half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        CodePage::AppendUtf8(out, c);
    }
    return out;
}
} // namespace

int TTeeCanvas::TextWidthW(const std::u16string &text) { return TextWidth(Utf8Of(text)); }
int TTeeCanvas::TextHeightW(const std::u16string &text) { return TextHeight(Utf8Of(text)); }

int TTeeCanvas::TextHeight(const std::string &text)
{
    int h = target_->TextExtent(text).cy;
    if (CurrentTeeFont && CurrentTeeFont->ShadowIfAny() && CurrentTeeFont->ShadowIfAny()->Visible())
        h += std::abs(CurrentTeeFont->ShadowIfAny()->VertSize());
    return h;
}

// The default clips work with the enclosing rectangle, so drawing may still reach the corners
// outside the shape.
void TTeeCanvas::ClipRoundRectangle(const TRect &r, int) { ClipRectangle(r); }
void TTeeCanvas::ClipEllipse(const TRect &r, bool) { ClipRectangle(r); }
void TTeeCanvas::ClipPolygon(const TPoint *points, int lastIndex, int, bool)
{
    ClipRectangle(TeCanvas::PointsCoverRect(points, lastIndex + 1));
}

void TTeeCanvas::HorizontalLine(int x0, int x1, int y)
{
    MoveTo(x0, y);
    LineTo(x1, y);
}

void TTeeCanvas::VerticalLine(int x, int y0, int y1)
{
    MoveTo(x, y0);
    LineTo(x, y1);
}

void TTeeCanvas::Line(int x0, int y0, int x1, int y1)
{
    MoveTo(x0, y0);
    LineTo(x1, y1);
}

// Paints the gradient over the enclosing rectangle under a polygon clip. The outline follows only
// after the clip is gone, so it is not cut at the edge, and with a clear brush, so it does not
// cover the gradient.
void TTeeCanvas::GradientPolygon(const TPoint *points, int lastIndex, TCustomTeeGradient &gradient)
{
    ClipPolygon(points, lastIndex, lastIndex + 1);
    gradient.Draw(*this, TeCanvas::PointsCoverRect(points, lastIndex + 1));
    RemoveClip();
    if (Pen().Style() != Graphics::psClear) {
        TBrushStyle old = Brush().Style();
        Brush().SetStyle(Graphics::bsClear);
        Polygon(points, lastIndex);
        Brush().SetStyle(old);
    }
}

// If the hook is empty, HTML text is drawn as it stands, tags included.
void TTeeCanvas::TextOutHtml(int x, int y, const std::string &text, TTextFormat format)
{
    if (format == TeCanvas::ttfHtml && DrawHtmlTextHook)
        DrawHtmlTextHook(*this, x, y, text);
    else
        TextOut(x, y, text);
}

// ============================================================ TCanvas3D

TCanvas3D::TCanvas3D() = default;
TCanvas3D::~TCanvas3D() = default;

void TCanvas3D::AssignCanvasSettings(TCanvas3D &source)
{
    SetMonochrome(source.GetMonochrome());
    ViewOptions = source.ViewOptions;
}

void TCanvas3D::HorizontalLine3D(int x0, int x1, int y, int z)
{
    MoveTo3D(x0, y, z);
    LineTo3D(x1, y, z);
}

void TCanvas3D::VerticalLine3D(int x, int y0, int y1, int z)
{
    MoveTo3D(x, y0, z);
    LineTo3D(x, y1, z);
}

void TCanvas3D::DepthLine(int x, int y, int z0, int z1)
{
    MoveTo3D(x, y, z0);
    LineTo3D(x, y, z1);
}

// Calls nest: only the first suspends the rotation, and only the matching last EnableRotation
// resumes it.
void TCanvas3D::DisableRotation()
{
    if (++RotationDisableCount == 1)
        SuspendRotation();
}

void TCanvas3D::EnableRotation()
{
    // A surplus call is ignored, so the count cannot go below zero and cancel a later
    // DisableRotation.
    if (RotationDisableCount > 0 && --RotationDisableCount == 0)
        ResumeRotation();
}

void TCanvas3D::LineAtZ(int x0, int y0, int x1, int y1, int z)
{
    MoveTo3D(x0, y0, z);
    LineTo3D(x1, y1, z);
}

void TCanvas3D::MoveTo3D(int x, int y, int z) { MoveToPoint(ProjectPoint(x, y, z)); }
void TCanvas3D::LineTo3D(int x, int y, int z) { LineToPoint(ProjectPoint(x, y, z)); }

void TCanvas3D::PolygonAtZ(const TPoint *points, int lastIndex, int z)
{
    TPointArray p = ProjectPointsAtZ(points, lastIndex, z);
    Polygon(p.data(), lastIndex);
}

void TCanvas3D::PolylineAtZ(const TPoint *points, int lastIndex, int z)
{
    TPointArray p = ProjectPointsAtZ(points, lastIndex, z);
    Polyline(p.data(), lastIndex);
}

TPointArray TCanvas3D::ProjectPointsAtZ(const TPoint *points, int lastIndex, int z)
{
    TPointArray out;
    for (int i = 0; i <= lastIndex; ++i)
        out.push_back(ProjectPoint(points[i].X, points[i].Y, z));
    return out;
}

// Projects just two opposite corners, so under rotation the result may be reversed or miss parts
// of the shape; ProjectedRectBounds uses all four corners.
TRect TCanvas3D::ProjectRect(const TRect &r, int z)
{
    TPoint a = ProjectPoint(r.Left, r.Top, z), b = ProjectPoint(r.Right, r.Bottom, z);
    return TRect(a.X, a.Y, b.X, b.Y);
}

TQuadPoints TCanvas3D::ProjectRectCorners(const TRect &r, int z)
{
    return {ProjectPoint(r.Left, r.Top, z), ProjectPoint(r.Right, r.Top, z), ProjectPoint(r.Right, r.Bottom, z),
            ProjectPoint(r.Left, r.Bottom, z)};
}

TRect TCanvas3D::ProjectedRectBounds(const TRect &r, int z)
{
    TQuadPoints q = ProjectRectCorners(r, z);
    return TeCanvas::PointsCoverRect(q.data(), 4);
}

// Draws the picture as one projected quadrilateral per bitmap pixel, so the cost follows the
// picture's size and not that of r. The pen style is restored, but the brush keeps the colour of
// the last pixel drawn.
void TCanvas3D::DrawGraphicInPlane(const TRect &r, TGraphic *graphic, TCanvas3DPlane plane, int fixed)
{
    if (!graphic || graphic->Empty())
        return;
    TBitmap bmp;
    if (auto *b = dynamic_cast<TBitmap *>(graphic))
        bmp = *b;
    else {
        bmp.SetSize(graphic->Width(), graphic->Height());
        graphic->Draw(bmp.Canvas(), TRect(0, 0, graphic->Width(), graphic->Height()));
    }
    bmp.SetPixelFormat(Graphics::pf24bit);
    int w = bmp.Width(), h = bmp.Height();
    double sx = double(r.Right - r.Left) / w, sy = double(r.Bottom - r.Top) / h;
    TPenStyle oldPen = Pen().Style();
    // Without this each small polygon would be outlined in the pen's colour.
    Pen().SetStyle(Graphics::psClear);
    auto project = [&](double px, double py) {
        int x = TeCanvas::Round(px), y = TeCanvas::Round(py);
        // In the cpX plane the rectangle's horizontal axis runs along z, in cpY its vertical axis
        // does, and otherwise both lie on x and y; fixed supplies the remaining coordinate.
        switch (plane) {
        case TeCanvas::cpX:
            return ProjectPoint(fixed, y, x);
        case TeCanvas::cpY:
            return ProjectPoint(x, fixed, y);
        default:
            return ProjectPoint(x, y, fixed);
        }
    };
    for (int row = 0; row < h; ++row) {
        const std::uint8_t *line = bmp.ScanLine(row);
        for (int col = 0; col < w; ++col) {
            // Adjoining pixels compute their common edge from the same expression and round it
            // alike, so no gaps open between them. A picture 4 pixels wide on 0 to 100 gives pixel
            // 1 the span 25 to 50.
            double x0 = r.Left + col * sx, x1 = r.Left + (col + 1) * sx;
            double y0 = r.Top + row * sy, y1 = r.Top + (row + 1) * sy;
            TPoint q[4] = {project(x0, y0), project(x1, y0), project(x1, y1), project(x0, y1)};
            const TColor color = RGB(line[3 * col + 2], line[3 * col + 1], line[3 * col]);
            if (bmp.Transparent() && color == Graphics::ColorToRGB(bmp.TransparentColor()))
                continue;
            Brush().SetColor(color);
            Brush().SetStyle(Graphics::bsSolid);
            Polygon(q, 3);
        }
    }
    Pen().SetStyle(oldPen);
}
