// The display texts of the specialised chart parts: gallery names of series kinds and
// analysis functions, names and one-line descriptions of the chart tools, captions of
// their editors and a few error messages. They sit in one table so that a translation
// can replace them before any class registers; the series, function and tool units
// read them by number when they register and when they build their editors. A
// carriage return in a gallery name breaks it into two lines.
#pragma once

#include <string>

namespace TeeProTexts {

constexpr int Count = 240;
// Text number Number (1 to Count); raises std::out_of_range for any other number. The
// galleries read the names of kinds and functions here whenever they show them, and tools,
// editors and messages when they are asked, so a text written here reaches every later reader.
std::string &Text(int Number);
// The lines of a gallery caption (split at carriage returns).
std::string GalleryCaptionLine(const std::string &Caption, int Line);

} // namespace TeeProTexts
