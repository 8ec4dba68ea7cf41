// The outlines of text as filled figures: what recording the text into a path and
// flattening the path's curves gives, for drawing letters as polygons of their own.
#pragma once

#include "platform/graphics/Graphics.h"

#include <string>
#include <utility>
#include <vector>

namespace TextOutline {

using TPolygon = std::vector<TPoint>;

// The figures of each line of text drawn with the font, one polygon per figure in the
// order the glyphs give them, its curves flattened into straight segments. Each line is
// drawn with the top-left corner of its first character cell at its point. A non-zero
// orientation turns every character counter-clockwise about the top-left corner of its
// own cell, while the characters still follow each other along the line.
std::vector<TPolygon> Capture(const TFont &Font, const std::vector<std::pair<std::string, TPoint>> &Lines,
                              double OrientationDegrees = 0);

// Whether the text has a character that a font must draw with ink (not a space or a
// control character).
bool HasInk(const std::string &Text);

} // namespace TextOutline
