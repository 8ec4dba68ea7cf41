// The two digit fonts of the numeric gauge, drawn here as polygons: bars of a
// seven-segment display, and square dots of a five-by-seven matrix.
#include "chart/series/TeeNumericGauge.h"

#include <array>
#include <cmath>
#include <map>

namespace TeeNumericGauge {

namespace {

using OutlineFont::TContour;
using OutlineFont::TOutlinePoint;

// ---- bars: centre lines at x 110 and 490, y 45, 350 and 655; 90 units thick
constexpr int BarHalf = 45, BarGap = 10, BarLeft = 110, BarRight = 490, BarTop = 655, BarMid = 350,
              BarBottom = 45, BarAdvance = 600;

// A bar as a pointed hexagon along its centre line, ends pulled in so bars never touch.
TContour HorizontalBar(int x0, int x1, int y)
{
    // Starts at the left tip and runs clockwise, with y pointing up. The top bar (110 to 490 at y
    // 655) gets tips at x 120 and 480 and flat edges at y 700 and 610 between x 165 and 435.
    const int h = BarHalf, g = BarGap;
    return {{x0 + g, y}, {x0 + g + h, y + h}, {x1 - g - h, y + h}, {x1 - g, y}, {x1 - g - h, y - h}, {x0 + g + h, y - h}};
}

TContour VerticalBar(int x, int y0, int y1)
{
    // Needs y0 below y1; it starts at the lower tip and also runs clockwise. The upper right bar
    // (x 490, y 350 to 655) has tips at y 360 and 645. Its slanted end runs parallel to that of
    // the top bar, about 14 units away.
    const int h = BarHalf, g = BarGap;
    return {{x, y0 + g}, {x - h, y0 + g + h}, {x - h, y1 - g - h}, {x, y1 - g}, {x + h, y1 - g - h}, {x + h, y0 + g + h}};
}

// A slanted bar between two points, its ends pulled in as the straight bars' are.
TContour DiagonalBar(int x0, int y0, int x1, int y1)
{
    // The two points must differ, or the division by len fails. Each end is pulled in by 55 along
    // the line, and the half thickness is 33.75, thinner than a straight bar's 45.
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len, inset = BarHalf + BarGap, half = BarHalf * 0.75;
    const double ax = x0 + ux * inset, ay = y0 + uy * inset, bx = x1 - ux * inset, by = y1 - uy * inset;
    auto at = [](double x, double y) { return TOutlinePoint{int(std::lround(x)), int(std::lround(y))}; };
    // Goes forward along the left side of the line and back along the right, which is clockwise
    // whatever the direction. With one winding for all contours, a diagonal that overlaps an
    // upright, as in M, stays filled under TrueType's non-zero rule. From (110,655) to (300,350)
    // the corners are (168,626), (300,415), (242,379) and (110,590).
    return {at(ax - uy * half, ay + ux * half), at(bx - uy * half, by + ux * half), at(bx + uy * half, by - ux * half),
            at(ax + uy * half, ay - ux * half)};
}

// Comes to 300, half of the 600-unit cell, so the characters sit centred.
constexpr int BarCentre = (BarLeft + BarRight) / 2;

TContour Bar(int Segment)
{
    // The numbering is shared with the bit constants, the hex values in BarTable and
    // SegmentCentre; change them together. Each diagonal is given from its corner to the centre.
    // The default case is bar 14, but also catches any number out of range.
    switch (Segment) {
    case 0: return HorizontalBar(BarLeft, BarRight, BarTop);
    case 1: return VerticalBar(BarRight, BarMid, BarTop);
    case 2: return VerticalBar(BarRight, BarBottom, BarMid);
    case 3: return HorizontalBar(BarLeft, BarRight, BarBottom);
    case 4: return VerticalBar(BarLeft, BarBottom, BarMid);
    case 5: return VerticalBar(BarLeft, BarMid, BarTop);
    case 6: return HorizontalBar(BarLeft, BarRight, BarMid);
    case 7: return HorizontalBar(BarLeft, BarCentre, BarMid);
    case 8: return HorizontalBar(BarCentre, BarRight, BarMid);
    case 9: return DiagonalBar(BarLeft, BarTop, BarCentre, BarMid);
    case 10: return VerticalBar(BarCentre, BarMid, BarTop);
    case 11: return DiagonalBar(BarRight, BarTop, BarCentre, BarMid);
    case 12: return DiagonalBar(BarLeft, BarBottom, BarCentre, BarMid);
    case 13: return VerticalBar(BarCentre, BarBottom, BarMid);
    default: return DiagonalBar(BarRight, BarBottom, BarCentre, BarMid);
    }
}

// Takes the lower left and the upper right corner; in that order the contour is clockwise like the
// bars.
TContour Square(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }

// The bars as bits: a..g (0..6) as on a seven-segment display, and for the letters those
// cannot tell apart, the halves of the middle bar (7, 8), the diagonals towards the centre
// from the upper left (9), upper right (11), lower left (12) and lower right (14), and the
// centre's upper (10) and lower (13) bars.
constexpr unsigned SegA = 1u << 0, SegB = 1u << 1, SegC = 1u << 2, SegD = 1u << 3, SegE = 1u << 4, SegF = 1u << 5,
                   SegG = 1u << 6, SegG1 = 1u << 7, SegUL = 1u << 9, SegUC = 1u << 10, SegUR = 1u << 11,
                   SegLL = 1u << 12, SegLC = 1u << 13, SegLR = 1u << 14;

const std::map<char32_t, unsigned> &BarTable()
{
    // Each value is a sum of bar bits: '2' is 0x5B = 1 + 2 + 8 + 16 + 64, bars a, b, d, e and g. B
    // and D use their lower-case shapes, because as full capitals they would look like 8 and 0.
    // Where a lower-case letter has an entry of its own, as 'c' does, it wins over the capital.
    static const std::map<char32_t, unsigned> table = {
        {U'0', 0x3F}, {U'1', 0x06}, {U'2', 0x5B}, {U'3', 0x4F}, {U'4', 0x66}, {U'5', 0x6D}, {U'6', 0x7D},
        {U'7', 0x07}, {U'8', 0x7F}, {U'9', 0x6F}, {U'A', 0x77}, {U'B', 0x7C}, {U'C', 0x39}, {U'D', 0x5E},
        {U'E', 0x79}, {U'F', 0x71}, {U'G', 0x3D}, {U'H', 0x76}, {U'I', SegA | SegD | SegUC | SegLC},
        {U'J', 0x1E}, {U'K', SegE | SegF | SegG1 | SegUR | SegLR}, {U'L', 0x38},
        {U'M', SegB | SegC | SegE | SegF | SegUL | SegUR}, {U'N', SegB | SegC | SegE | SegF | SegUL | SegLR},
        {U'O', 0x3F}, {U'P', 0x73}, {U'Q', 0x3F | SegLR}, {U'R', 0x73 | SegLR}, {U'S', 0x6D},
        {U'T', SegA | SegUC | SegLC}, {U'U', 0x3E}, {U'V', SegE | SegF | SegLL | SegUR},
        {U'W', SegB | SegC | SegE | SegF | SegLL | SegLR}, {U'X', SegUL | SegUR | SegLL | SegLR},
        {U'Y', SegUL | SegUR | SegLC}, {U'Z', SegA | SegD | SegUR | SegLL}, {U'b', 0x7C}, {U'c', 0x58},
        {U'd', 0x5E}, {U'h', 0x74}, {U'n', 0x54}, {U'o', 0x5C}, {U'r', 0x50}, {U't', 0x78}, {U'u', 0x1C},
        {U'-', 0x40}, {U'_', 0x08}, {U'=', 0x48}, {U'/', SegUR | SegLL}, {U'\'', 0x20}, {U'"', 0x22}};
    return table;
}

// Five columns by seven rows, '#' a dot.
using DotPicture = std::array<const char *, 7>;

const std::map<char32_t, DotPicture> &DotTable()
{
    // Each picture needs seven rows of five characters, because DotRow reads exactly those
    // positions without checking lengths. Letters appear as capitals only; lower case is mapped to
    // them on lookup and when the font is built.
    static const std::map<char32_t, DotPicture> table = {
        {U'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
        {U'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
        {U'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
        {U'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
        {U'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
        {U'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
        {U'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
        {U'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
        {U'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
        {U'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
        {U'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
        {U'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
        {U'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
        {U'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
        {U'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
        {U'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
        {U'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
        {U'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
        {U'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
        {U'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
        {U'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
        {U'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
        {U'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
        {U'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
        {U'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
        {U'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
        {U'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
        {U'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
        {U'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
        {U'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
        {U'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
        {U'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
        {U'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
        {U'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
        {U'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
        {U'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
        {U'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
        {U'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
        {U'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
        {U',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
        {U':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
        {U'/', {"     ", "    #", "   # ", "  #  ", " #   ", "#    ", "     "}},
        {U'%', {"##   ", "##  #", "   # ", "  #  ", " #   ", "#  ##", "   ##"}},
        {U'=', {"     ", "     ", "#####", "     ", "#####", "     ", "     "}},
        {U'\'', {"  #  ", "  #  ", "     ", "     ", "     ", "     ", "     "}},
    };
    return table;
}

// Dots are 80 units wide with gaps of 20. Columns are centred at x 100 to 500 and rows at y 650
// down to 50, so the ink covers 60 to 540 by 10 to 690.
constexpr int DotPitch = 100, DotHalf = 40, DotLeft = 100, DotTopRow = 650, DotAdvance = 650;

// Changes only the ASCII letters a to z and does not depend on the locale.
char32_t Upper(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }

} // namespace

unsigned SegmentsOf(char32_t Code)
{
    const auto &t = BarTable();
    // The exact code is tried first, so 'c' gives 0x58 while 'a', which has no entry, falls back
    // to 'A' and gives 0x77. The point, comma, colon and plus have glyphs in the font but no entry
    // here, so they give 0.
    auto it = t.find(Code);
    if (it == t.end())
        it = t.find(Upper(Code));
    return it == t.end() ? 0 : it->second;
}

TOutlinePoint SegmentCentre(int Segment)
{
    // Integer division rounds down: upper is 1005 / 2 = 502 and lower is 395 / 2 = 197. The bars'
    // real middles lie half a unit higher.
    const int cx = BarCentre, upper = (BarMid + BarTop) / 2, lower = (BarBottom + BarMid) / 2;
    switch (Segment) {
    case 0: return {cx, BarTop};
    case 1: return {BarRight, upper};
    case 2: return {BarRight, lower};
    case 3: return {cx, BarBottom};
    case 4: return {BarLeft, lower};
    case 5: return {BarLeft, upper};
    case 6: return {cx, BarMid};
    case 7: return {(BarLeft + cx) / 2, BarMid};
    case 8: return {(cx + BarRight) / 2, BarMid};
    case 9: return {(BarLeft + cx) / 2, upper};
    case 10: return {cx, upper};
    case 11: return {(cx + BarRight) / 2, upper};
    case 12: return {(BarLeft + cx) / 2, lower};
    case 13: return {cx, lower};
    default: return {(cx + BarRight) / 2, lower};
    }
}

const OutlineFont::TOutlineFont &LEDFontOutline()
{
    // Built on the first call and kept, so the returned reference stays valid. Glyphs are
    // collected in a map first, which lets later steps look up, add or replace a code before the
    // list is made.
    static const OutlineFont::TOutlineFont font = [] {
        OutlineFont::TOutlineFont f;
        f.Family = LEDFontName;
        std::map<char32_t, OutlineFont::TOutlineGlyph> glyphs;
        for (const auto &[code, bars] : BarTable()) {
            OutlineFont::TOutlineGlyph g{code, BarAdvance, {}};
            // Each set bit adds one contour: '1' is 0x06 and gets bars 1 and 2.
            for (int s = 0; s < SegmentCount; ++s)
                if (bars & (1u << s))
                    g.Contours.push_back(Bar(s));
            glyphs[code] = g;
        }
        // letters without a form of their own borrow the other case's
        for (char32_t c = U'a'; c <= U'z'; ++c)
            if (!glyphs.count(c))
                glyphs[c] = {c, BarAdvance, glyphs[Upper(c)].Contours};
        // An empty glyph of full cell width, so a blank takes the same room as a digit.
        glyphs[U' '] = {U' ', BarAdvance, {}};
        // points, a colon and a plus sit in narrower cells of their own
        glyphs[U'.'] = {U'.', 200, {Square(55, 0, 145, 90)}};
        // The point's square with a tail reaching 120 below the baseline. In the 200-unit cell the
        // 90-unit body has 55 on either side.
        glyphs[U','] = {U',', 200, {{{55, 0}, {55, 90}, {145, 90}, {145, -40}, {80, -120}}}};
        // The squares are centred at y 205 and 495, evenly around the middle bar at 350.
        glyphs[U':'] = {U':', 200, {Square(55, 160, 145, 250), Square(55, 450, 145, 540)}};
        // One contour of twelve corners, spanning x 150 to 450 and y 200 to 500 with arms as thick
        // as a bar. A single outline avoids crossing two separate bars.
        const int c = 300, y = BarMid, h = BarHalf, arm = 150;
        glyphs[U'+'] = {U'+', BarAdvance,
                        {{{c - arm, y - h}, {c - arm, y + h}, {c - h, y + h}, {c - h, y + arm}, {c + h, y + arm},
                          {c + h, y + h}, {c + arm, y + h}, {c + arm, y - h}, {c + h, y - h}, {c + h, y - arm},
                          {c - h, y - arm}, {c - h, y - h}}}};
        // The map hands the glyphs over in ascending code order, each code once.
        for (auto &entry : glyphs)
            f.Glyphs.push_back(entry.second);
        return f;
    }();
    return font;
}

unsigned DotRow(char32_t Code, int Row)
{
    // Rejects a bad row before it can index the picture.
    if (Row < 0 || Row > 6)
        return 0;
    const auto &t = DotTable();
    const auto it = t.find(Upper(Code));
    if (it == t.end())
        return 0;
    // Shifting from the left column on puts column 0 in bit 4. The top row of '2', " ### ",
    // becomes 01110, which is 14.
    unsigned bits = 0;
    for (int col = 0; col < 5; ++col)
        bits = (bits << 1) | (it->second[std::size_t(Row)][col] == '#');
    return bits;
}

// Font y points up while rows count down, hence the subtraction: column 4 of row 6 is at (500,
// 50). The arguments are not checked.
TOutlinePoint DotCentre(int Column, int Row) { return {DotLeft + Column * DotPitch, DotTopRow - Row * DotPitch}; }

const OutlineFont::TOutlineFont &LCDFontOutline()
{
    static const OutlineFont::TOutlineFont font = [] {
        OutlineFont::TOutlineFont f;
        f.Family = LCDFontName;
        std::map<char32_t, OutlineFont::TOutlineGlyph> glyphs;
        for (const auto &entry : DotTable()) {
            OutlineFont::TOutlineGlyph g{entry.first, DotAdvance, {}};
            // The mask 0x10 >> col reads the bits back in the order DotRow packed them, so column
            // 0 tests bit 4. Each lit dot becomes a contour of its own.
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (DotRow(entry.first, row) & (0x10u >> col)) {
                        // For column 0 of row 0 the centre (100, 650) gives a square from (60,
                        // 610) to (140, 690).
                        const TOutlinePoint p = DotCentre(col, row);
                        g.Contours.push_back(Square(p.X - DotHalf, p.Y - DotHalf, p.X + DotHalf, p.Y + DotHalf));
                    }
            glyphs[entry.first] = g;
        }
        // No test for an existing glyph is needed as in the bar font, because the dot table holds
        // no lower-case letters.
        for (char32_t c = U'a'; c <= U'z'; ++c)
            glyphs[c] = {c, DotAdvance, glyphs[Upper(c)].Contours};
        glyphs[U' '] = {U' ', DotAdvance, {}};
        for (auto &entry : glyphs)
            f.Glyphs.push_back(entry.second);
        return f;
    }();
    return font;
}

bool InstallDigitFonts()
{
    // the fonts stay for the life of the process, as the gauges that name them may
    static bool installed = false;
    if (!installed) {
        // A negative handle means failure. The second font is not tried when the first one fails.
        const int led = OutlineFont::AddFontData(OutlineFont::TrueTypeData(LEDFontOutline()));
        const int lcd = led < 0 ? -1 : OutlineFont::AddFontData(OutlineFont::TrueTypeData(LCDFontOutline()));
        // Keeps it to both fonts or neither. As installed stays false after a failure, the next
        // call tries again, and without this removal it would add the bar font a second time.
        if (led >= 0 && lcd < 0)
            OutlineFont::RemoveFontData(led);
        installed = led >= 0 && lcd >= 0;
    }
    return installed;
}

} // namespace TeeNumericGauge
