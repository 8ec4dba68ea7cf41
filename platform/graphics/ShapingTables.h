// What a font's shaping tables (GSUB, GPOS, GDEF, kern) can do to a run of some of its
// glyphs: where a substitution or positioning can start, and which two glyphs side by side
// are moved apart or together. A text none of whose glyphs can start one is as wide as its
// glyphs' own advances together. Pure reading of the table bytes: every offset and count is
// checked against them and the work is bounded, so that any bytes can be given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ShapingTables {

// The raw bytes of a font's tables; an empty one is a table the font does not have.
struct TTables {
    std::string Gsub, Gpos, Gdef, Kern;
};

// What the tables can do to the glyphs asked about (indexes into the list given).
struct TGlyphEffects {
    // Every table could be read in full within the work allowed: false and nothing else is
    // known otherwise, and every glyph is to be taken as changed.
    bool Read = false;
    // Per glyph: a lookup of the features applied to any horizontal text can start at it,
    // or it is no plain base glyph (a mark, ligature or component a lookup may step over).
    std::vector<bool> Starts;
    // Per pair of glyphs (First * count + Second): the second standing right after the first
    // may move them (a kerning pair with a value other than nothing).
    std::vector<bool> Pairs;
    bool Pair(std::size_t First, std::size_t Second) const { return Pairs[First * Starts.size() + Second]; }
};

// What the tables can do to each of the glyphs given (at most a few thousand).
TGlyphEffects Read(const TTables &Tables, const std::vector<std::uint16_t> &Glyphs);

} // namespace ShapingTables
