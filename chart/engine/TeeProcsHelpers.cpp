// Small shared services of the charts.
#include "chart/engine/TeeProcs.h"

#include "platform/Forms.h"
#include "platform/Registry.h"
#include "platform/widgets/Cursors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Maths.h"

#include <QMetaObject>

#include <algorithm>
#include <map>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

using TeCanvas::Round;

namespace TeeProcs {

// Twenty colours that serve as the starting palette and as the one SetDefaultPalette goes back to.
const std::vector<TColor> TeeDefaultPalette = {
    clRed,    clGreen, clYellow, clBlue,   clWhite,  clGray,  clFuchsia,    clTeal,     clNavy,  clMaroon,
    clLime,   clOlive, clPurple, clSilver, clAqua,   clBlack, clMoneyGreen, clSkyBlue, clCream, clMedGray};
// The palette in use, shared by the whole program. Its initial copy relies on TeeDefaultPalette
// being defined above it, since globals of one file are built in order.
std::vector<TColor> TeeCurrentPalette = TeeDefaultPalette;

// Any index gives a colour, as the palette repeats in both directions. With 20 colours, 21 gives
// entry 1, and -1 gives (-1 + 20) % 20 = entry 19. An empty palette gives black, which also avoids
// a modulo by zero.
TColor PaletteColor(int index)
{
    if (TeeCurrentPalette.empty())
        return clBlack;
    int n = int(TeeCurrentPalette.size());
    return TeeCurrentPalette[((index % n) + n) % n];
}

// lastIndex is the position of the last colour, not the count: passing 4 copies five colours. A
// value of 0 or a null pointer brings back the default palette, so a palette of one colour can't
// be set this way.
void SetPalette(const TColor *colors, int lastIndex)
{
    if (lastIndex == 0 || !colors) {
        SetDefaultPalette();
        return;
    }
    TeeCurrentPalette.assign(colors, colors + lastIndex + 1);
}

void SetDefaultPalette() { TeeCurrentPalette = TeeDefaultPalette; }

// Square corners leave the frame to BevelFrame with two colours, where kinds other than lowered
// and raised get the highlight on both. Rounded corners get a single outline in one colour, and r
// is shrunk so that the caller can go on drawing inside it.
void DrawBevel(TTeeCanvas &canvas, TBevelCut kind, TRect &r, int cornerSize, int width)
{
    if (kind == ExtCtrls::bvNone)
        return;
    if (cornerSize <= 0) {
        TColor top = kind == ExtCtrls::bvLowered ? clBtnShadow : clBtnHighlight;
        TColor bottom = kind == ExtCtrls::bvRaised ? clBtnShadow : clBtnHighlight;
        canvas.BevelFrame(r, top, bottom, width);
        return;
    }
    canvas.Pen().SetColor(kind == ExtCtrls::bvLowered ? clBtnShadow : clBtnHighlight);
    // Together with the last step each side moves in by 1 + width, so a width of 2 takes 3 pixels
    // off every edge.
    r = TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    canvas.RoundRect(r.Left, r.Top, r.Right, r.Bottom, cornerSize, cornerSize);
    r = TRect(r.Left + width, r.Top + width, r.Right - width, r.Bottom - width);
}

// Turns the corners about the centre and returns them in the order top left, top right, bottom
// right, bottom left of the unturned rectangle. The angle is in degrees and runs counter-clockwise
// with Y growing downwards: for (0,0)-(10,10) at 90 degrees the first corner lands on (0,10).
std::array<TPoint, 4> RotatedRectCorners(const TRect &r, double angle)
{
    int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    double s = std::sin(angle * Maths::PiD / 180), c = std::cos(angle * Maths::PiD / 180);
    TPoint corners[4] = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
    std::array<TPoint, 4> out;
    for (int i = 0; i < 4; ++i) {
        int x = corners[i].X - cx, y = corners[i].Y - cy;
        out[i] = TPoint(Round(x * c + y * s) + cx, Round(-x * s + y * c) + cy);
    }
    return out;
}

// Stretch mode draws once and returns before any clipping is set. The other modes clip if the
// panel allows it, draw tiled, at a custom offset or centred, and then remove the clip.
void DrawBackImage(TBackImage &image, TCustomTeePanel &panel, const TRect &rect, int depth)
{
    TGraphic *g = image.Filtered();
    if (!g || g->Empty())
        return;
    TCanvas3D &c = panel.Canvas();
    // Without view options the canvas is treated as orthogonal. There, depth only shifts and
    // scales the rectangle through ProjectRect; otherwise the picture has to be drawn in the plane
    // at that depth.
    bool ortho = c.ViewOptions == nullptr || c.ViewOptions->Orthogonal();
    if (image.Mode() == TeeProcs::pbmStretch) {
        if (depth < 1)
            c.StretchDraw(rect, g);
        else if (ortho)
            c.StretchDraw(c.ProjectRect(rect, depth), g);
        else
            c.DrawGraphicInPlane(rect, g, TeCanvas::cpZ, depth);
        return;
    }
    // Remembered so that RemoveClip at the end matches the clip set here. An early return added in
    // between would leave the canvas clipped.
    bool clipped = panel.CanClip();
    if (clipped) {
        if (depth != 0)
            c.ClipCube(rect, 0, panel.Width3D);
        else
            c.ClipRectangle(rect);
    }
    TRect r = rect;
    if (depth > 0 && ortho) {
        r = c.ProjectRect(rect, depth);
        if (!panel.View3D())
            ++r.Top;
    }
    // Picks flat or in-plane drawing for one copy of the picture at its own size, so the modes
    // below only have to work out positions.
    auto drawAt = [&](int x, int y) {
        if (depth < 1 || ortho)
            c.Draw(x, y, g);
        else
            c.DrawGraphicInPlane(TRect(x, y, x + g->Width(), y + g->Height()), g, TeCanvas::cpZ, depth);
    };
    if (image.Mode() == TeeProcs::pbmTile) {
        // A width or height of zero would keep the loops from advancing. Tiles in the last row and
        // column may reach past the rectangle, and only the clip cuts them off.
        int w = g->Width(), h = g->Height();
        if (w > 0 && h > 0)
            for (int y = 0; y < r.Height(); y += h)
                for (int x = 0; x < r.Width(); x += w)
                    drawAt(r.Left + x, r.Top + y);
    } else {
        if (auto *ext = dynamic_cast<TCustomTeePanelExtended *>(&panel))
            ext->PaintBackground(r);
        if (image.Mode() == TeeProcs::pbmCustom)
            drawAt(r.Left + image.Left(), r.Top + image.Top());
        else {
            // Half the excess of the picture over the rectangle, negative when the picture is
            // smaller. A width of 100 in 300 gives dx = -100 and starts 100 to the right of the
            // left edge; a width of 400 gives 50 and starts 50 before it.
            int dx = (g->Width() - r.Width()) / 2, dy = (g->Height() - r.Height()) / 2;
            drawAt(r.Left - dx, r.Top - dy);
        }
    }
    if (clipped)
        c.RemoveClip();
}

std::string IntToText(int value) { return std::to_string(value); }

// Century years are leap years only when divisible by 400: 2000 has 29 days in February, 1900 has
// 28. Months past 12 wrap round to January, but month must be at least 1 because it indexes the
// table.
int DaysInMonthOfYear(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[(month - 1) % 12];
}

// Step sizes in days, from a microsecond to a year. They must stay in ascending order for
// NextDateTimeStep, and their positions are used as codes elsewhere: 16 to 19 are whole days, and
// from 20 on they stand for half months, months and years in DateTimeStepStart and StepDateTime.
const double TeeDateTimeSteps[27] = {
    1.0 / 86400000000.0, 1.0 / 86400000.0, 1.0 / 86400, 5.0 / 86400, 10.0 / 86400, 15.0 / 86400, 30.0 / 86400,
    1.0 / 1440, 5.0 / 1440, 10.0 / 1440, 15.0 / 1440, 30.0 / 1440, 1.0 / 24, 2.0 / 24, 6.0 / 24, 12.0 / 24,
    1, 2, 3, 7, 15, 30, 60, 90, 120, 182, 365};

// Matches within less than one microsecond, so rounding in the caller's fractions doesn't matter.
// An increment that is not in the table gives 27, one past the last position.
int FindDateTimeStep(double increment)
{
    for (int i = 26; i >= 0; --i)
        if (std::fabs(TeeDateTimeSteps[i] - increment) < TeeDateTimeSteps[0])
            return i;
    return 27;
}

// Looks from the large end for the last step not above the increment and returns the one after it:
// 1 gives 2, and 10 lies past 7 and gives 15.
double NextDateTimeStep(double increment)
{
    // Starting at 25 keeps i + 1 inside the table; 365 and more stay at 365.
    for (int i = 25; i >= 0; --i)
        if (increment >= TeeDateTimeSteps[i])
            return TeeDateTimeSteps[i + 1];
    return TeeDateTimeSteps[26];
}

// Aligns v to the step at position s. Calendar steps go back to the 1st or 15th, the 1st of the
// month, or 1 January, dropping the time of day. Steps of whole days go to the nearest multiple,
// which may lie after v. Shorter steps leave v unchanged.
double DateTimeStepStart(int s, double v)
{
    if (v == 0)
        return v;
    if (s >= 20) {
        int y, m, d;
        SysUtils::DecodeDate(v, y, m, d);
        if (s == 20)
            d = d < 15 ? 1 : 15;
        else if (s <= 25)
            d = 1;
        else {
            m = 1;
            d = 1;
        }
        return SysUtils::EncodeDate(y, m, d);
    }
    switch (s) {
    case 16:
        return std::nearbyint(v);
    case 17:
        return std::nearbyint(v / 2) * 2;
    case 18:
        return std::nearbyint(v / 3) * 3;
    case 19:
        // Keeps weekly values at 2 plus a multiple of 7: 10 gives nearbyint(8 / 7) * 7 + 2 = 9.
        return std::nearbyint((v - 2) / 7) * 7 + 2;
    default:
        return v;
    }
}

// Moves value by one step, where s is a position in TeeDateTimeSteps. Exact calendar steps follow
// real months and years, whose lengths differ, and drop the time of day; everything else simply
// adds or subtracts increment.
void StepDateTime(bool exact, bool forward, double &value, int s, double increment)
{
    // Values on or beyond the date bounds also take the plain path, so DecodeDate is only given
    // dates inside them.
    if (!(exact && s >= 20) || !(value > SysUtils::MinDateTime && value < SysUtils::MaxDateTime)) {
        value += forward ? increment : -increment;
        return;
    }
    int y, m, d;
    SysUtils::DecodeDate(value, y, m, d);
    double target = forward ? value + increment : value - increment;
    // Counts months from year 0 so that year changes need no special case. November 2023 plus 3 is
    // 2023 * 12 + 10 + 3 = 24289, which splits into year 2024 and month 2. The day is reset to the
    // 1st, which exists in every month.
    auto moveMonths = [&](int k) {
        int total = y * 12 + (m - 1) + (forward ? k : -k);
        y = total / 12;
        m = total % 12 + 1;
        d = 1;
    };
    switch (s) {
    case 20:
        if (forward) {
            if (d == 1)
                d = 15;
            else
                moveMonths(1);
        } else if (d >= 16)
            d = 15;
        else if (d >= 2)
            d = 1;
        else {
            // From the 1st, going back leads to the 15th of the previous month. The day must be
            // set after moveMonths, which resets it to 1.
            moveMonths(1);
            d = 15;
        }
        break;
    case 21:
    case 22:
    case 23:
    case 24:
        // Positions 21 to 24 stand for one to four months, so the position itself gives the count.
        moveMonths(s - 20);
        break;
    case 25:
        moveMonths(6);
        break;
    default: {
        // a year at a time until the target is reached
        double v = SysUtils::EncodeDate(y, m, d);
        do {
            y += forward ? 1 : -1;
            if (y < 1 || y > 9999) {
                value = y < 1 ? SysUtils::MinDateTime : SysUtils::MaxDateTime;
                return;
            }
            // 29 February becomes the 28th in ordinary years. d itself is not changed, so the 29th
            // returns when the loop reaches another leap year.
            v = SysUtils::EncodeDate(y, m, std::min(d, DaysInMonthOfYear(y, m)));
        } while (forward ? v < target : v > target);
        value = v;
        return;
    }
    }
    // Past either end of the calendar the step stops on that end's (exclusive) bound.
    if (y < 1 || y > 9999) {
        value = y < 1 ? SysUtils::MinDateTime : SysUtils::MaxDateTime;
        return;
    }
    value = SysUtils::EncodeDate(y, m, d);
}

// A version for callers that hold std::function objects. Both bounds are inclusive, compare
// returns a negative, zero or positive number for two positions, and swap must exchange the
// caller's own elements at those positions.
void QuickSortIndexed(int first, int last, const std::function<int(int, int)> &compare,
                      const std::function<void(int, int)> &swap)
{
    QuickSortIndexedBy(first, last, compare, swap);
}

// Gives each text its place in sorted order, with equal texts sharing the first place of their
// group: b, a, a gives 2, 0, 0.
std::vector<int> TextRanks(const std::vector<std::string_view> &Texts)
{
    std::vector<int> byText(Texts.size());
    for (std::size_t k = 0; k < Texts.size(); ++k)
        byText[k] = int(k);
    std::sort(byText.begin(), byText.end(), [&](int a, int b) { return Texts[std::size_t(a)] < Texts[std::size_t(b)]; });
    std::vector<int> rank(Texts.size());
    for (std::size_t r = 0; r < byText.size(); ++r) {
        const std::size_t at = std::size_t(byText[r]);
        // Equal texts are neighbours after the sort, and the earlier one already has its rank, so
        // it can be passed along a group of any length.
        const bool same = r > 0 && Texts[at] == Texts[std::size_t(byText[r - 1])];
        rank[at] = same ? rank[std::size_t(byText[r - 1])] : int(r);
    }
    return rank;
}

// Returns the original positions of the texts in sorted order. For b, a, b the numbers by first
// appearance are 0, 1, 0; ranking the distinct texts turns them into 1, 0, 1, and these are what
// gets sorted.
std::vector<int> QuickSortedPlaces(const std::vector<std::string_view> &texts, bool descending)
{
    // The sort runs on the ranks of the texts among the distinct ones, kept in step with
    // the places: comparing two small numbers side by side instead of two texts far apart
    // in memory, with the same outcome for every comparison.
    const std::size_t n = texts.size();
    std::vector<int> rank(n);
    {
        std::unordered_map<std::string_view, int> distinct;
        std::vector<std::string_view> kinds;
        for (std::size_t i = 0; i < n; ++i) {
            // The map keeps views into the caller's texts, not copies. A new text gets the current
            // size of kinds as its number, which is the index it then takes there.
            const auto [at, added] = distinct.try_emplace(texts[i], int(kinds.size()));
            if (added)
                kinds.push_back(texts[i]);
            rank[i] = at->second;
        }
        const std::vector<int> rankOf = TextRanks(kinds);
        for (std::size_t i = 0; i < n; ++i)
            rank[i] = rankOf[std::size_t(rank[i])];
    }
    return QuickSortedPlaces(std::move(rank), descending);
}

// Entry k of the result is the original position of the element sorted to place k. The caller's
// ranks are sorted in place along the way, so they can't be used afterwards as ranks by original
// position.
std::vector<int> QuickSortedPlaces(std::vector<int> &&Ranks, bool descending)
{
    std::vector<int> &rank = Ranks;
    const std::size_t n = rank.size();
    std::vector<int> placed(n);
    for (std::size_t i = 0; i < n; ++i)
        placed[i] = int(i);
    const auto compare = [&](int a, int b) {
        const int ra = rank[std::size_t(a)], rb = rank[std::size_t(b)];
        const int sign = ra < rb ? -1 : (ra > rb ? 1 : 0);
        return descending ? -sign : sign;
    };
    // The comparison looks ranks up by current place, so both arrays must be swapped together;
    // otherwise a rank would no longer belong to its position.
    QuickSortIndexedBy(0, int(n) - 1, compare, [&](int a, int b) {
        std::swap(placed[std::size_t(a)], placed[std::size_t(b)]);
        std::swap(rank[std::size_t(a)], rank[std::size_t(b)]);
    });
    return placed;
}

namespace {
// Built on first use, so loaders can be registered while other files' globals are still being
// initialised, in whatever order that happens.
std::map<std::string, TBitmapResourceLoader, std::less<>> &BitmapResources()
{
    static std::map<std::string, TBitmapResourceLoader, std::less<>> resources;
    return resources;
}
} // namespace

// Names are stored in upper case and looked up the same way, so case doesn't matter. Registering a
// name again replaces its loader.
void RegisterBitmapResource(const std::string &name, TBitmapResourceLoader loader)
{
    BitmapResources()[SysUtils::UpperCase(name)] = std::move(loader);
}

void UnregisterBitmapResource(const std::string &name) { BitmapResources().erase(SysUtils::UpperCase(name)); }

// Tries the first name, then the second, and stops at the first loader that reports success. Empty
// names, unknown names and empty loaders are skipped. Exceptions not derived from std::exception
// still reach the caller.
bool LoadBitmapResource(TBitmap &bitmap, const std::string &firstName, const std::string &secondName)
{
    for (const std::string *name : {&firstName, &secondName}) {
        if (name->empty())
            continue;
        auto it = BitmapResources().find(SysUtils::UpperCase(*name));
        if (it == BitmapResources().end() || !it->second)
            continue;
        try {
            if (it->second(bitmap))
                return true;
        } catch (const std::exception &) {
            // a broken resource is passed over like a module without it
        }
    }
    return false;
}

// Looks for a bitmap under the name of the object's class, then under that of its direct base
// class; classes further up are not tried.
bool LoadSeriesBitmap(const TObject *series, TBitmap &bitmap)
{
    if (!series)
        return false;
    const QMetaObject *meta = series->ClassType();
    const QMetaObject *parent = meta ? meta->superClass() : nullptr;
    return LoadBitmapResource(bitmap, std::string(Classes::UnqualifiedName(meta ? meta->className() : "")),
                              std::string(Classes::UnqualifiedName(parent ? parent->className() : "")));
}

// Takes the lowest free number: with Series1 and Series3 present, base Series gives Series2. The
// name is not reserved, so a second call before it is assigned returns the same one.
std::string UniqueComponentName(TComponent *owner, const std::string &base)
{
    if (!owner)
        return base + "1";
    for (int n = 1;; ++n) {
        std::string name = base + std::to_string(n);
        if (!owner->FindComponent(name))
            return name;
    }
}

// One more than the number of separators, so empty fields count: "a,,b" has three. The separator
// must not be empty, as the search moves on by its length.
int FieldCount(const std::string &text, const std::string &separator)
{
    if (text.empty())
        return 0;
    int n = 1;
    for (size_t p = text.find(separator); p != std::string::npos; p = text.find(separator, p + separator.size()))
        ++n;
    return n;
}

// Fields are numbered from 1. For field 2 of "a,b,c" the start moves past the first comma to 2,
// the next comma is at 3, and the result is "b". An index past the end gives the last field, so
// callers that need to know must ask FieldCount.
std::string ExtractField(const std::string &text, int index, const std::string &separator)
{
    if (index < 1 || text.empty())
        return {};
    size_t start = 0;
    for (int i = 1; i < index; ++i) {
        size_t p = text.find(separator, start);
        if (p == std::string::npos)
            break; // beyond the count: the last field
        start = p + separator.size();
    }
    size_t end = text.find(separator, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A newChar of 0 removes the character instead of replacing it, so the result can be shorter than
// the text.
std::string ReplaceChar(const std::string &text, char c, char newChar)
{
    std::string out;
    for (char ch : text)
        if (ch != c)
            out += ch;
        else if (newChar != 0)
            out += newChar;
    return out;
}

// Returns the item's position whether it was already there or has just been appended, so adding it
// twice is harmless.
int AddToListOnce(TTeeEventListeners &list, ITeeEventListener *item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        return int(it - list.begin());
    list.push_back(item);
    return int(list.size()) - 1;
}

// A negative count is raised to 0, since the string constructor would take it as a huge unsigned
// size.
std::string Spaces(int n) { return std::string(std::max(0, n), ' '); }
std::string XMLEncodingName() { return "UTF-8"; }

// Measures the distance to the segment itself, not to the endless line through it. For
// (0,0)-(10,0) and the point (5,3), t is 0.5 and the distance 3, which a tolerance of 2 still
// accepts because of the extra pixel.
bool PointNearSegment(int px, int py, int x0, int y0, int x1, int y1, int tolerance)
{
    if ((px == x0 && py == y0) || (px == x1 && py == y1))
        return true;
    double dx = x1 - x0, dy = y1 - y0, d;
    double len2 = dx * dx + dy * dy;
    if (len2 == 0)
        d = std::hypot(px - x0, py - y0);
    else {
        // Position of the nearest point along the line, 0 at the first end and 1 at the second.
        // Outside that range the nearer end counts.
        double t = ((px - x0) * dx + (py - y0) * dy) / len2;
        if (t < 0)
            d = std::hypot(px - x0, py - y0);
        else if (t > 1)
            d = std::hypot(px - x1, py - y1);
        else
            d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
    }
    return d <= tolerance + 1;
}

// Counts the edges crossed by a ray going right from the point; an odd number means inside.
// lastIndex is the position of the last corner, and starting j there closes the polygon.
bool PolygonContainsPoint(const TPoint *pts, int lastIndex, TPoint p)
{
    bool result = false;
    int j = lastIndex;
    for (int i = 0; i <= lastIndex; ++i) {
        int xi = pts[i].X, yi = pts[i].Y, xj = pts[j].X, yj = pts[j].Y;
        // Each edge includes its upper end but not its lower one, so a corner shared by two edges
        // isn't counted twice. Horizontal edges fail this test, which keeps the division from
        // having a zero divisor.
        if (((yi <= p.Y && p.Y < yj) || (yj <= p.Y && p.Y < yi)) &&
            p.X < double(xj - xi) * (p.Y - yi) / double(yj - yi) + xi)
            result = !result;
        j = i;
    }
    return result;
}

bool TriangleContainsPoint(TPoint p0, TPoint p1, TPoint p2, TPoint p)
{
    TPoint t[3] = {p0, p1, p2};
    return PolygonContainsPoint(t, 2, p);
}

// The base lies on y1 and the tip is halfway along y0, so swapping y0 and y1 turns the triangle
// upside down.
bool VertTriangleContainsPoint(int x0, int y0, int x1, int y1, TPoint p)
{
    return TriangleContainsPoint({x0, y1}, {(x0 + x1) / 2, y0}, {x1, y1}, p);
}

// The base lies on x1 and the tip is halfway down x0; swapping the two makes it point the other
// way.
bool HorizTriangleContainsPoint(int x0, int y0, int x1, int y1, TPoint p)
{
    return TriangleContainsPoint({x1, y0}, {x0, (y0 + y1) / 2}, {x1, y1}, p);
}

bool EllipseRectContainsPoint(int left, int top, int right, int bottom, TPoint p)
{
    int cx = (left + right) / 2, cy = (top + bottom) / 2;
    double a = cx - left, b = cy - top;
    // A rectangle too thin to have a half axis contains nothing, and the divisions below need both
    // to be non-zero.
    if (a == 0 || b == 0)
        return false;
    double dx = p.X - cx, dy = p.Y - cy;
    return dx * dx / (a * a) + dy * dy / (b * b) <= 1;
}

// x and y are set even when the result is false: they hold the crossing of the endless lines, or
// the third point if these are parallel. The result itself depends only on which side of each
// segment the other's ends lie.
bool SegmentsCross(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                   double &x, double &y)
{
    auto side = [](double ax, double ay, double bx, double by, double px, double py) {
        double v = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
        return v > 0 ? 1 : (v < 0 ? -1 : 0);
    };
    // the intersection of the two lines
    double d = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
    if (std::fabs(d) <= 1e-15) {
        x = x3;
        y = y3;
    } else {
        double a = x1 * y2 - y1 * x2, b = x3 * y4 - y3 * x4;
        x = (a * (x3 - x4) - (x1 - x2) * b) / d;
        y = (a * (y3 - y4) - (y1 - y2) * b) / d;
    }
    int s1 = side(x3, y3, x4, y4, x1, y1), s2 = side(x3, y3, x4, y4, x2, y2);
    int s3 = side(x1, y1, x2, y2, x3, y3), s4 = side(x1, y1, x2, y2, x4, y4);
    if (s1 * s2 < 0 && s3 * s4 < 0)
        return true;
    // Also accepts two segments that meet at a common end, such as (0,0)-(2,0) and (0,0)-(0,2). An
    // end touching the middle of the other segment doesn't count, nor do segments on the same
    // line.
    return ((s1 == 0) != (s2 == 0)) && ((s3 == 0) != (s4 == 0));
}

int TStringsStack::PushString(const std::string &s)
{
    items_.push_back(s);
    return int(items_.size()) - 1;
}

// An empty stack gives an empty string, which can't be told apart from an empty string that was
// pushed.
std::string TStringsStack::PopString()
{
    if (items_.empty())
        return {};
    std::string s = items_.back();
    items_.pop_back();
    return s;
}

} // namespace TeeProcs

// ============================================================ texts, translation, editor options, XML

namespace TeeProcs {

// Turns a text with comma for thousands and point for decimals into the given format;
// NumberTextToNeutral does the reverse. If both separators are the same the text stays as it is,
// since the two could not be told apart afterwards.
std::string NumberTextToLocal(const std::string &text, const SysUtils::TFormatSettings &fs)
{
    if (fs.ThousandSeparator == fs.DecimalSeparator)
        return text;
    std::string out = text;
    // Each character is replaced once, in a single pass. With the two signs exchanged, "1,234.5"
    // becomes "1.234,5"; two replacements in a row would turn both into the same sign.
    for (char &c : out)
        c = c == ',' ? fs.ThousandSeparator : c == '.' ? fs.DecimalSeparator : c;
    return out;
}

std::string NumberTextToNeutral(const std::string &text, const SysUtils::TFormatSettings &fs)
{
    if (fs.ThousandSeparator == fs.DecimalSeparator)
        return text;
    std::string out = text;
    for (char &c : out)
        c = c == fs.ThousandSeparator ? ',' : c == fs.DecimalSeparator ? '.' : c;
    return out;
}

// Does nothing until a translation hook is installed, so callers need not check for one.
void TranslateControl(TControl *control, const std::vector<TControl *> &skip)
{
    if (TranslateControlHook && control)
        TranslateControlHook(control, skip);
}

void TranslateText(std::string &text)
{
    if (TranslateTextHook)
        TranslateTextHook(text);
}

void EnableControls(bool enabled, const std::vector<TControl *> &controls)
{
    for (TControl *c : controls)
        if (c)
            c->SetEnabled(enabled);
}

// The default is returned when the key can't be opened as well as when the value is absent.
bool ReadEditorBool(const std::string &name, bool defaultValue)
{
    TRegistry r;
    return r.OpenKeyReadOnly(EditorKey) && r.ValueExists(name) ? r.ReadBool(name, defaultValue) : defaultValue;
}

int ReadEditorInteger(const std::string &name, int defaultValue)
{
    TRegistry r;
    return r.OpenKeyReadOnly(EditorKey) && r.ValueExists(name) ? r.ReadInteger(name, defaultValue) : defaultValue;
}

// Creates the key if needed. If it can't be opened the value is dropped without notice, and later
// reads give their default.
void WriteEditorBool(const std::string &name, bool value)
{
    TRegistry r;
    if (r.OpenKey(EditorKey, true))
        r.WriteBool(name, value);
}

void WriteEditorInteger(const std::string &name, int value)
{
    TRegistry r;
    if (r.OpenKey(EditorKey, true))
        r.WriteInteger(name, value);
}

void ShellOpen(const std::string &document) { Application().Dialogs().ShellOpen(document); }

// Check selects the shape: a square with a tick when true, a circle with a dot when false. Both
// fill a box of 13 by 13 pixels from left and top. The caller's pen and brush settings are
// overwritten and not put back.
void DrawCheckBox(int left, int top, TTeeCanvas &canvas, bool Check, bool Checked)
{
    const int x = left, y = top;
    canvas.Pen().SetStyle(Graphics::psSolid);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetColor(clGray);
    canvas.Brush().SetStyle(Graphics::bsSolid);
    canvas.Brush().SetColor(clWhite);
    if (!Check) {
        canvas.Ellipse(x, y, x + 13, y + 13);
        if (Checked) {
            canvas.Pen().SetColor(clBlack);
            canvas.Brush().SetColor(clBlack);
            canvas.Ellipse(x + 4, y + 4, x + 9, y + 9);
        }
        return;
    }
    canvas.Rectangle(x, y, x + 13, y + 13);
    if (Checked) {
        canvas.Pen().SetColor(clBlack);
        canvas.Pen().SetWidth(2);
        canvas.MoveTo(x + 3, y + 6);
        canvas.LineTo(x + 5, y + 9);
        canvas.LineTo(x + 10, y + 3);
        canvas.Pen().SetWidth(1);
    }
}

// The cursor is built only once; later calls return at the first test.
void LoadHandCursor()
{
    if (Cursors::Loaded(TeeCursorHand))
        return;
    // A pointing hand: outline, white fill and the clear rest; the finger tip is the hot spot.
    static const char *const rows[] = {
        "     XX          ", "    X..X         ", "    X..X         ", "    X..X         ",
        "    X..X         ", "    X..XXX       ", "    X..X..XXX    ", "    X..X..X..XX  ",
        "XXX X..X..X..X.X ", "X..XX........X.X ", " X..X..........X ", "  X............X ",
        "  X............X ", "   X...........X ", "   X..........X  ", "    X.........X  ",
        "    X........X   ", "    X........X   ", "    XXXXXXXXXX   ",
    };
    // Marks the transparent pixels, so it must differ from the black and white used in the
    // drawing.
    constexpr TColor clear = 0x00FF00FF;
    TBitmap picture(17, int(std::size(rows)));
    TCanvas &c = picture.Canvas();
    for (int y = 0; y < int(std::size(rows)); ++y)
        for (int x = 0; x < 17; ++x)
            c.SetPixel(x, y, rows[y][x] == 'X' ? clBlack : rows[y][x] == '.' ? clWhite : clear);
    Cursors::LoadPicture(TeeCursorHand, picture, TPoint(5, 0), clear);
}

// The reader delivers 64 bits, so the range is checked before narrowing; a larger number would
// otherwise silently become a different one. What only names the value in the error message.
int ReadInt32(TReader &Reader, const char *What)
{
    const std::int64_t v = Reader.ReadInteger();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw EReadError(std::string(What) + " " + std::to_string(v) + " is out of range");
    return static_cast<int>(v);
}

// Accepts a colour name or a plain number, and looks at the next item before reading because each
// needs its own read call. An unknown name throws and never falls back to clNone.
TColor ReadColor(TReader &Reader)
{
    if (!Reader.NextIsIdent())
        return ReadInt32(Reader, "Colour");
    const std::string ident = Reader.ReadIdent();
    TColor c = clNone;
    if (!Graphics::IdentToColor(ident, c))
        throw EReadError("Invalid colour " + ident);
    return c;
}

double DeviceAspectRatio(TCanvas &canvas)
{
    const TSize s = canvas.DeviceSize();
    // A device without height gives 0 instead of a division by zero. The cast keeps the fraction:
    // 1920 by 1080 gives about 1.78, not 1.
    return s.cy == 0 ? 0 : double(s.cx) / s.cy;
}

} // namespace TeeProcs
