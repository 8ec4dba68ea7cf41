// The two digit fonts of the numeric gauge, drawn here as polygons: bars of a
// seven-segment display, and square dots of a five-by-seven matrix.
#include "chart/series/TeeNumericGauge.h"

#include <array>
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
    const int h = BarHalf, g = BarGap;
    return {{x0 + g, y}, {x0 + g + h, y + h}, {x1 - g - h, y + h}, {x1 - g, y}, {x1 - g - h, y - h}, {x0 + g + h, y - h}};
}

TContour VerticalBar(int x, int y0, int y1)
{
    const int h = BarHalf, g = BarGap;
    return {{x, y0 + g}, {x - h, y0 + g + h}, {x - h, y1 - g - h}, {x, y1 - g}, {x + h, y1 - g - h}, {x + h, y0 + g + h}};
}

TContour Bar(int Segment)
{
    switch (Segment) {
    case 0: return HorizontalBar(BarLeft, BarRight, BarTop);
    case 1: return VerticalBar(BarRight, BarMid, BarTop);
    case 2: return VerticalBar(BarRight, BarBottom, BarMid);
    case 3: return HorizontalBar(BarLeft, BarRight, BarBottom);
    case 4: return VerticalBar(BarLeft, BarBottom, BarMid);
    case 5: return VerticalBar(BarLeft, BarMid, BarTop);
    default: return HorizontalBar(BarLeft, BarRight, BarMid);
    }
}

TContour Square(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }

// Bars a..g as bits 0..6.
const std::map<char32_t, unsigned> &BarTable()
{
    static const std::map<char32_t, unsigned> table = {
        {U'0', 0x3F}, {U'1', 0x06}, {U'2', 0x5B}, {U'3', 0x4F}, {U'4', 0x66}, {U'5', 0x6D}, {U'6', 0x7D},
        {U'7', 0x07}, {U'8', 0x7F}, {U'9', 0x6F}, {U'A', 0x77}, {U'B', 0x7C}, {U'C', 0x39}, {U'D', 0x5E},
        {U'E', 0x79}, {U'F', 0x71}, {U'G', 0x3D}, {U'H', 0x76}, {U'I', 0x30}, {U'J', 0x1E}, {U'K', 0x76},
        {U'L', 0x38}, {U'M', 0x37}, {U'N', 0x54}, {U'O', 0x3F}, {U'P', 0x73}, {U'Q', 0x67}, {U'R', 0x50},
        {U'S', 0x6D}, {U'T', 0x78}, {U'U', 0x3E}, {U'V', 0x3E}, {U'W', 0x3E}, {U'X', 0x76}, {U'Y', 0x6E},
        {U'Z', 0x5B}, {U'b', 0x7C}, {U'c', 0x58}, {U'd', 0x5E}, {U'h', 0x74}, {U'n', 0x54}, {U'o', 0x5C},
        {U'r', 0x50}, {U't', 0x78}, {U'u', 0x1C}, {U'-', 0x40}, {U'_', 0x08}, {U'=', 0x48}, {U'/', 0x52},
        {U'\'', 0x20}, {U'"', 0x22}};
    return table;
}

// Five columns by seven rows, '#' a dot.
using DotPicture = std::array<const char *, 7>;

const std::map<char32_t, DotPicture> &DotTable()
{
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

constexpr int DotPitch = 100, DotHalf = 40, DotLeft = 100, DotTopRow = 650, DotAdvance = 650;

char32_t Upper(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }

} // namespace

unsigned SegmentsOf(char32_t Code)
{
    const auto &t = BarTable();
    auto it = t.find(Code);
    if (it == t.end())
        it = t.find(Upper(Code));
    return it == t.end() ? 0 : it->second;
}

TOutlinePoint SegmentCentre(int Segment)
{
    const int cx = (BarLeft + BarRight) / 2;
    switch (Segment) {
    case 0: return {cx, BarTop};
    case 1: return {BarRight, (BarMid + BarTop) / 2};
    case 2: return {BarRight, (BarBottom + BarMid) / 2};
    case 3: return {cx, BarBottom};
    case 4: return {BarLeft, (BarBottom + BarMid) / 2};
    case 5: return {BarLeft, (BarMid + BarTop) / 2};
    default: return {cx, BarMid};
    }
}

const OutlineFont::TOutlineFont &LEDFontOutline()
{
    static const OutlineFont::TOutlineFont font = [] {
        OutlineFont::TOutlineFont f;
        f.Family = LEDFontName;
        std::map<char32_t, OutlineFont::TOutlineGlyph> glyphs;
        for (const auto &[code, bars] : BarTable()) {
            OutlineFont::TOutlineGlyph g{code, BarAdvance, {}};
            for (int s = 0; s < 7; ++s)
                if (bars & (1u << s))
                    g.Contours.push_back(Bar(s));
            glyphs[code] = g;
        }
        // letters without a form of their own borrow the other case's
        for (char32_t c = U'a'; c <= U'z'; ++c)
            if (!glyphs.count(c))
                glyphs[c] = {c, BarAdvance, glyphs[Upper(c)].Contours};
        glyphs[U' '] = {U' ', BarAdvance, {}};
        // points, a colon and a plus sit in narrower cells of their own
        glyphs[U'.'] = {U'.', 200, {Square(55, 0, 145, 90)}};
        glyphs[U','] = {U',', 200, {{{55, 0}, {55, 90}, {145, 90}, {145, -40}, {80, -120}}}};
        glyphs[U':'] = {U':', 200, {Square(55, 160, 145, 250), Square(55, 450, 145, 540)}};
        const int c = 300, y = BarMid, h = BarHalf, arm = 150;
        glyphs[U'+'] = {U'+', BarAdvance,
                        {{{c - arm, y - h}, {c - arm, y + h}, {c - h, y + h}, {c - h, y + arm}, {c + h, y + arm},
                          {c + h, y + h}, {c + arm, y + h}, {c + arm, y - h}, {c + h, y - h}, {c + h, y - arm},
                          {c - h, y - arm}, {c - h, y - h}}}};
        for (auto &entry : glyphs)
            f.Glyphs.push_back(entry.second);
        return f;
    }();
    return font;
}

unsigned DotRow(char32_t Code, int Row)
{
    if (Row < 0 || Row > 6)
        return 0;
    const auto &t = DotTable();
    const auto it = t.find(Upper(Code));
    if (it == t.end())
        return 0;
    unsigned bits = 0;
    for (int col = 0; col < 5; ++col)
        bits = (bits << 1) | (it->second[std::size_t(Row)][col] == '#');
    return bits;
}

TOutlinePoint DotCentre(int Column, int Row) { return {DotLeft + Column * DotPitch, DotTopRow - Row * DotPitch}; }

const OutlineFont::TOutlineFont &LCDFontOutline()
{
    static const OutlineFont::TOutlineFont font = [] {
        OutlineFont::TOutlineFont f;
        f.Family = LCDFontName;
        std::map<char32_t, OutlineFont::TOutlineGlyph> glyphs;
        for (const auto &entry : DotTable()) {
            OutlineFont::TOutlineGlyph g{entry.first, DotAdvance, {}};
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (DotRow(entry.first, row) & (0x10u >> col)) {
                        const TOutlinePoint p = DotCentre(col, row);
                        g.Contours.push_back(Square(p.X - DotHalf, p.Y - DotHalf, p.X + DotHalf, p.Y + DotHalf));
                    }
            glyphs[entry.first] = g;
        }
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
        const int led = OutlineFont::AddFontData(OutlineFont::TrueTypeData(LEDFontOutline()));
        const int lcd = led < 0 ? -1 : OutlineFont::AddFontData(OutlineFont::TrueTypeData(LCDFontOutline()));
        if (led >= 0 && lcd < 0)
            OutlineFont::RemoveFontData(led);
        installed = led >= 0 && lcd >= 0;
    }
    return installed;
}

} // namespace TeeNumericGauge
