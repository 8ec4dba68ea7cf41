// Fonts built from straight-edged outlines at run time: the outlines become TrueType
// data in memory, which the font service then offers under the font's family name for
// the life of the process (or until removed), so text drawn in that name uses them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace OutlineFont {

// Font units: x to the right, y up from the baseline.
struct TOutlinePoint {
    int X = 0, Y = 0;
};

// A closed polygon; contours of one glyph must not cross each other.
using TContour = std::vector<TOutlinePoint>;

struct TOutlineGlyph {
    char32_t Code = 0; // a character of the Basic Multilingual Plane
    int Advance = 0;
    std::vector<TContour> Contours;
};

struct TOutlineFont {
    std::string Family;
    int UnitsPerEm = 1000;
    int Ascent = 800;  // above the baseline
    int Descent = 200; // below it, positive
    std::vector<TOutlineGlyph> Glyphs;
};

// The font as a TrueType file. Coordinates are clamped to the 16-bit range the format
// holds; glyphs with a code outside the plane, or a second glyph for one code, are left out.
std::vector<std::uint8_t> TrueTypeData(const TOutlineFont &Font);

// Offers the TrueType data to the font service; the handle (>= 0) removes it again,
// -1 when the service refused it. The family names it brought are listed in Families.
int AddFontData(const std::vector<std::uint8_t> &Data, std::vector<std::string> *Families = nullptr);
bool RemoveFontData(int Handle);

} // namespace OutlineFont
