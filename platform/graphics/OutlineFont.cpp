/*
 * Turns polygon glyphs into a complete TrueType file in memory and hands such files to Qt's font
 * database. TrueTypeData numbers the glyphs by code, then gathers outlines, offsets and extremes
 * in one pass, because the header tables need figures known only after it. Each table is built in
 * its own byte buffer; the buffers are joined behind a directory and the file's checksum
 * adjustment is set last. Adding or removing a font also drops the cached family names and text
 * layouts, which may rest on the fonts known before.
 */
#include "platform/graphics/OutlineFont.h"

#include "platform/graphics/QtBridge.h"
#include "platform/graphics/TextLayouts.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <limits>
#include <map>
#include <string_view>

namespace OutlineFont {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Holds a value to the signed 16-bit range: 40000 becomes 32767, where a plain cast would wrap it
// to -25536.
std::int16_t Clamp16(long v)
{
    return static_cast<std::int16_t>(std::clamp<long>(v, std::numeric_limits<std::int16_t>::min(),
                                                      std::numeric_limits<std::int16_t>::max()));
}

std::uint16_t ClampU16(long v) { return static_cast<std::uint16_t>(std::clamp<long>(v, 0, 0xFFFF)); }

// Appends the high byte first, the order of numbers in a TrueType file; bits above the low 16 are
// dropped.
void U16(Bytes &b, unsigned v)
{
    b.push_back(std::uint8_t(v >> 8));
    b.push_back(std::uint8_t(v));
}
void S16(Bytes &b, int v) { U16(b, std::uint16_t(Clamp16(v))); }
void U32(Bytes &b, std::uint32_t v)
{
    U16(b, v >> 16);
    U16(b, v & 0xFFFF);
}
void Tag(Bytes &b, const char *t) { b.insert(b.end(), t, t + 4); }
void Pad4(Bytes &b)
{
    while (b.size() % 4)
        b.push_back(0);
}

// Adds up big-endian 32-bit words modulo 2^32. A last word that runs past the range is filled with
// zeros, so 5 bytes count as two words.
std::uint32_t CheckSum(const Bytes &b, std::size_t from, std::size_t len)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < (len + 3) / 4; ++i) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t at = from + i * 4 + k;
            word = (word << 8) | (at < from + len ? b[at] : 0);
        }
        sum += word;
    }
    return sum;
}

// Bounds that grow point by point. Empty tells an unused box from a point at the origin, and lets
// the first Add set all four sides instead of stretching the box from 0, 0.
struct Box {
    int XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    bool Empty = true;
    void Add(int x, int y)
    {
        if (Empty) {
            XMin = XMax = x;
            YMin = YMax = y;
            Empty = false;
        }
        XMin = std::min(XMin, x);
        XMax = std::max(XMax, x);
        YMin = std::min(YMin, y);
        YMax = std::max(YMax, y);
    }
};

// A simple glyph: every point on the curve, coordinates as 16-bit deltas.
Bytes GlyphData(const TOutlineGlyph &g, Box &Bounds, int &Points)
{
    Bytes b;
    // Contours under three points enclose nothing and are dropped, as are those of 0x4000 points
    // or more. When none remain, or there are too many contours or points, the result is empty and
    // Bounds stays untouched, which the caller takes as a blank glyph.
    std::vector<TContour> contours;
    for (const TContour &c : g.Contours)
        if (c.size() >= 3 && c.size() < 0x4000)
            contours.push_back(c);
    if (contours.empty() || contours.size() > 0x7FFF)
        return b;
    Box box;
    Points = 0;
    for (const TContour &c : contours)
        for (const TOutlinePoint &p : c) {
            box.Add(Clamp16(p.X), Clamp16(p.Y));
            ++Points;
        }
    if (Points > 0xFFFF)
        return b;
    Bounds = box;
    S16(b, int(contours.size()));
    S16(b, box.XMin);
    S16(b, box.YMin);
    S16(b, box.XMax);
    S16(b, box.YMax);
    int end = -1;
    // A contour is stored as the index of its last point, counted through the whole glyph:
    // contours of 4 and 3 points give 3 and 6.
    for (const TContour &c : contours) {
        end += int(c.size());
        U16(b, unsigned(end));
    }
    U16(b, 0); // no instructions
    // Flag 0x01 marks a point on the curve; with the other bits clear, each coordinate is a full
    // 16-bit delta, as written below.
    for (int i = 0; i < Points; ++i)
        b.push_back(0x01);
    for (int axis = 0; axis < 2; ++axis) {
        // All x deltas come first, then all y deltas. The running value is not reset between
        // contours, because a contour's first point is relative to the last point of the one
        // before.
        int last = 0;
        for (const TContour &c : contours)
            for (const TOutlinePoint &p : c) {
                const int v = Clamp16(axis == 0 ? p.X : p.Y);
                S16(b, v - last);
                last = v;
            }
    }
    return b;
}

Bytes NameTable(const std::string &Family)
{
    // A PostScript name may hold no spaces or delimiters: "Plot (A)" becomes "PlotA".
    std::string ps;
    for (char ch : Family)
        if (ch > ' ' && ch < 127 && std::string_view("[](){}<>/%").find(ch) == std::string_view::npos)
            ps += ch;
    const std::vector<std::pair<int, std::string>> names = {
        {1, Family}, {2, "Regular"}, {3, Family + " Regular"}, {4, Family}, {6, ps.empty() ? "Outline" : ps}};
    Bytes strings;
    Bytes b;
    U16(b, 0);
    U16(b, unsigned(names.size()));
    U16(b, unsigned(6 + 12 * names.size()));
    for (const auto &[id, text] : names) {
        const std::size_t at = strings.size();
        for (unsigned char ch : text)
            U16(strings, ch < 128 ? ch : '?');
        U16(b, 3);      // Windows
        U16(b, 1);      // Unicode BMP
        U16(b, 0x0409); // English
        U16(b, unsigned(id));
        U16(b, ClampU16(long(strings.size() - at)));
        U16(b, ClampU16(long(at)));
    }
    b.insert(b.end(), strings.begin(), strings.end());
    return b;
}

// Format 4: one segment for each run of consecutive codes with consecutive glyphs.
Bytes CmapTable(const std::vector<std::pair<char32_t, int>> &Map)
{
    struct Seg {
        unsigned Start, End;
        int Delta;
    };
    // Map must ascend by code, since readers search the segments in order. Codes 65, 66 and 68
    // with glyphs 1, 2 and 3 have deltas -64, -64 and -65, which makes two segments.
    std::vector<Seg> segs;
    for (const auto &[code, glyph] : Map) {
        const int delta = int(glyph) - int(code);
        if (!segs.empty() && segs.back().End + 1 == code && segs.back().Delta == delta)
            segs.back().End = unsigned(code);
        else
            segs.push_back({unsigned(code), unsigned(code), delta});
    }
    // The closing segment the format demands: 0xFFFF plus 1 wraps to 0, the missing glyph.
    // TrueTypeData leaves out code 0xFFFF, so no character collides with it.
    segs.push_back({0xFFFF, 0xFFFF, 1});
    const unsigned n = unsigned(segs.size());
    // Twice the largest power of two not above the segment count: three segments give 4, with
    // selector 1 and a remainder of 2.
    unsigned searchRange = 2, selector = 0;
    while (searchRange * 2 <= 2 * n) {
        searchRange *= 2;
        ++selector;
    }
    Bytes sub;
    U16(sub, 4);
    U16(sub, unsigned(16 + 8 * n));
    U16(sub, 0);
    U16(sub, 2 * n);
    U16(sub, searchRange);
    U16(sub, selector);
    U16(sub, 2 * n - searchRange);
    for (const Seg &s : segs)
        U16(sub, s.End);
    U16(sub, 0);
    for (const Seg &s : segs)
        U16(sub, s.Start);
    // A negative delta is stored modulo 65536: -64 becomes 0xFFC0, and 65 + 0xFFC0 wraps back to
    // glyph 1.
    for (const Seg &s : segs)
        U16(sub, unsigned(s.Delta) & 0xFFFF);
    for (std::size_t i = 0; i < segs.size(); ++i)
        U16(sub, 0);
    // Both encoding records point at byte 20, past the 4-byte header and two 8-byte records, and
    // so share one subtable.
    Bytes b;
    U16(b, 0);
    U16(b, 2);
    U16(b, 0); // Unicode
    U16(b, 3);
    U32(b, 20);
    U16(b, 3); // Windows, Unicode BMP
    U16(b, 1);
    U32(b, 20);
    b.insert(b.end(), sub.begin(), sub.end());
    return b;
}

} // namespace

std::vector<std::uint8_t> TrueTypeData(const TOutlineFont &Font)
{
    // glyph 0 is the empty "missing" glyph; the others in code order
    std::map<char32_t, const TOutlineGlyph *> byCode;
    // At most 65534 codes pass this test, so the count with glyph 0 still fits in 16 bits.
    for (const TOutlineGlyph &g : Font.Glyphs)
        if (g.Code > 0 && g.Code < 0xFFFF && !byCode.count(g.Code))
            byCode[g.Code] = &g;
    const int upem = std::clamp(Font.UnitsPerEm, 16, 16384);
    const int ascent = Clamp16(Font.Ascent), descent = Clamp16(Font.Descent);
    std::vector<const TOutlineGlyph *> glyphs{nullptr};
    std::vector<std::pair<char32_t, int>> cmap;
    for (const auto &[code, g] : byCode) {
        cmap.push_back({code, int(glyphs.size())});
        glyphs.push_back(g);
    }
    const unsigned numGlyphs = unsigned(glyphs.size());

    Bytes glyf, loca, hmtx;
    Box all;
    int maxPoints = 0, maxContours = 0, maxAdvance = 0, minLsb = 0, minRsb = 0, maxExtent = 0;
    long advanceSum = 0;
    bool first = true;
    for (const TOutlineGlyph *g : glyphs) {
        // An offset is noted before each glyph and once after the last, so a glyph's length is the
        // difference between neighbours; a blank glyph has equal offsets.
        U32(loca, std::uint32_t(glyf.size()));
        const int advance = g ? ClampU16(g->Advance) : upem / 2;
        Box box;
        int points = 0;
        Bytes data = g ? GlyphData(*g, box, points) : Bytes();
        glyf.insert(glyf.end(), data.begin(), data.end());
        Pad4(glyf);
        U16(hmtx, unsigned(advance));
        S16(hmtx, box.Empty ? 0 : box.XMin);
        maxAdvance = std::max(maxAdvance, advance);
        advanceSum += advance;
        if (!box.Empty) {
            all.Add(box.XMin, box.YMin);
            all.Add(box.XMax, box.YMax);
            maxPoints = std::max(maxPoints, points);
            maxContours = std::max(maxContours, int(g->Contours.size()));
            const int rsb = advance - box.XMax;
            // The minima start from the first glyph with an outline; started at 0, they would stay
            // there when every bearing is positive.
            if (first) {
                minLsb = box.XMin;
                minRsb = rsb;
                first = false;
            }
            minLsb = std::min(minLsb, box.XMin);
            minRsb = std::min(minRsb, rsb);
            maxExtent = std::max(maxExtent, box.XMax);
        }
    }
    U32(loca, std::uint32_t(glyf.size()));

    Bytes head;
    U32(head, 0x00010000);
    U32(head, 0x00010000);
    U32(head, 0); // the whole file's adjustment, filled in at the end
    U32(head, 0x5F0F3CF5);
    U16(head, 0x000B);
    U16(head, unsigned(upem));
    for (int i = 0; i < 4; ++i)
        U32(head, 0); // created and modified: not recorded
    S16(head, all.XMin);
    S16(head, all.YMin);
    S16(head, all.XMax);
    S16(head, all.YMax);
    U16(head, 0);
    U16(head, 8);
    S16(head, 2);
    S16(head, 1); // long offsets
    S16(head, 0);

    Bytes hhea;
    U32(hhea, 0x00010000);
    S16(hhea, ascent);
    S16(hhea, -descent);
    S16(hhea, 0);
    U16(hhea, unsigned(maxAdvance));
    S16(hhea, minLsb);
    S16(hhea, minRsb);
    S16(hhea, maxExtent);
    S16(hhea, 1);
    S16(hhea, 0);
    S16(hhea, 0);
    for (int i = 0; i < 5; ++i)
        S16(hhea, 0);
    // The number of advance and bearing pairs in hmtx, which got one for each glyph above.
    U16(hhea, numGlyphs);

    Bytes maxp;
    U32(maxp, 0x00010000);
    U16(maxp, numGlyphs);
    U16(maxp, unsigned(maxPoints));
    U16(maxp, unsigned(maxContours));
    U16(maxp, 0);
    U16(maxp, 0);
    U16(maxp, 2);
    for (int i = 0; i < 7; ++i)
        U16(maxp, 0);

    Bytes os2;
    const unsigned firstChar = cmap.empty() ? 0x20 : unsigned(cmap.front().first);
    const unsigned lastChar = cmap.empty() ? 0x20 : unsigned(cmap.back().first);
    U16(os2, 4);
    // Glyph 0 is always there, so the divisor is at least 1; its half-em advance counts in the
    // average.
    S16(os2, int(advanceSum / long(numGlyphs)));
    U16(os2, 400);
    U16(os2, 5);
    U16(os2, 0); // embedding allowed
    for (int i = 0; i < 10; ++i)
        S16(os2, upem / 5);
    S16(os2, 0);
    for (int i = 0; i < 10; ++i)
        os2.push_back(0); // no classification
    U32(os2, 1);          // Basic Latin
    U32(os2, 0);
    U32(os2, 0);
    U32(os2, 0);
    Tag(os2, "VLMR");
    U16(os2, 0x0040); // regular
    U16(os2, firstChar);
    U16(os2, std::min(lastChar, 0xFFFFu));
    S16(os2, ascent);
    S16(os2, -descent);
    S16(os2, 0);
    U16(os2, ClampU16(ascent));
    U16(os2, ClampU16(descent));
    U32(os2, 1); // Latin 1
    U32(os2, 0);
    S16(os2, ascent / 2);
    S16(os2, ascent);
    U16(os2, 0);
    U16(os2, 0x20);
    U16(os2, 1);

    Bytes post;
    U32(post, 0x00030000);
    U32(post, 0);
    S16(post, -upem / 10);
    S16(post, upem / 20);
    for (int i = 0; i < 5; ++i)
        U32(post, 0);

    // The directory must be sorted by tag in byte order, capitals before small letters, so a new
    // table has to go in at its place.
    const std::vector<std::pair<const char *, Bytes>> tables = {
        {"OS/2", os2},     {"cmap", CmapTable(cmap)}, {"glyf", glyf}, {"head", head},
        {"hhea", hhea},    {"hmtx", hmtx},            {"loca", loca}, {"maxp", maxp},
        {"name", NameTable(Font.Family)}, {"post", post}};
    Bytes b;
    const unsigned n = unsigned(tables.size());
    unsigned searchRange = 1, selector = 0;
    while (searchRange * 2 <= n) {
        searchRange *= 2;
        ++selector;
    }
    U32(b, 0x00010000);
    U16(b, n);
    U16(b, searchRange * 16);
    U16(b, selector);
    U16(b, n * 16 - searchRange * 16);
    // Data begins after 12 bytes of header and 16 for each table, at 172 for these ten. Offsets
    // advance by the padded size, while an entry states the unpadded length.
    std::size_t offset = 12 + 16 * tables.size(), headAt = 0;
    for (const auto &[tag, data] : tables) {
        Tag(b, tag);
        Bytes padded = data;
        Pad4(padded);
        U32(b, CheckSum(padded, 0, padded.size()));
        U32(b, std::uint32_t(offset));
        U32(b, std::uint32_t(data.size()));
        if (std::string(tag) == "head")
            headAt = offset;
        offset += padded.size();
    }
    for (const auto &entry : tables) {
        b.insert(b.end(), entry.second.begin(), entry.second.end());
        Pad4(b);
    }
    // Makes the 32-bit words of the whole file add up to 0xB1B0AFBA. The sum is taken while the
    // field, at byte 8 of head, is still zero, so this must follow every other write to the file.
    const std::uint32_t adjust = 0xB1B0AFBAu - CheckSum(b, 0, b.size());
    for (int k = 0; k < 4; ++k)
        b[headAt + 8 + std::size_t(k)] = std::uint8_t(adjust >> (24 - 8 * k));
    return b;
}

int AddFontData(const std::vector<std::uint8_t> &Data, std::vector<std::string> *Families)
{
    // the font service lives in the graphical application; without one nothing is offered
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return -1;
    const int id = QFontDatabase::addApplicationFontFromData(
        QByteArray(reinterpret_cast<const char *>(Data.data()), qsizetype(Data.size())));
    if (id < 0)
        return -1;
    // names looked up before the font came stood for a substitute
    QtBridge::ForgetFontFamilies();
    TextLayouts::Clear();
    if (Families) {
        Families->clear();
        for (const QString &f : QFontDatabase::applicationFontFamilies(id))
            Families->push_back(f.toStdString());
    }
    return id;
}

bool RemoveFontData(int Handle)
{
    // The -1 of a failed AddFontData is turned away here, and the caches stay because no font
    // went.
    if (Handle < 0 || !QFontDatabase::removeApplicationFont(Handle))
        return false;
    QtBridge::ForgetFontFamilies();
    TextLayouts::Clear();
    return true;
}

} // namespace OutlineFont
