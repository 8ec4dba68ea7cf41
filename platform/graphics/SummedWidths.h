// The widths of a font's characters where its tables prove that a text is as wide as its
// characters' own advances together: a drawing of a great many labels (the marks of a
// crowded chart) then sums them, where laying out each text cost most of the drawing.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Graphics {

struct TSummedWidths {
    // The advances of the characters up to U+00FF, in 64ths of a pixel as the shaper gives
    // them; -1 for one the font does not vouch for (one it lacks, one its tables may change).
    std::array<std::int32_t, 256> Advance;
    // The pairs of characters that the font's tables move apart or together.
    std::bitset<256 * 256> Kerns;
    // Where the ink of each character with an advance lies from its origin on the baseline,
    // in whole pixels outwards (right and bottom excluded; top above the baseline negative);
    // Left beyond Right for a character without ink.
    std::array<std::int16_t, 256> InkLeft, InkTop, InkRight, InkBottom;

    // Where the ink of a text lies from its origin on the baseline: the ink of its
    // characters placed by their advances.
    struct TInk {
        int Left = 0, Top = 0, Right = 0, Bottom = 0; // empty when Left >= Right
    };

    // The width a text of one line (UTF-8) measures in the font, rounded as the measure
    // rounds; nothing for a text with a character without an advance or a pair that kerns.
    // With Ink, where its ink lies too.
    std::optional<int> Of(std::string_view Utf8, TInk *Ink = nullptr) const
    {
        TInk ink;
        // the shaper's fixed point stays far from its limits
        if (Utf8.size() > 4096)
            return std::nullopt;
        std::int64_t sum = 0;
        std::size_t before = 256;
        for (std::size_t i = 0; i < Utf8.size(); ++i) {
            std::size_t u = static_cast<unsigned char>(Utf8[i]);
            if (u >= 0x80) {
                // up to U+00FF: C2 or C3 and one byte after it
                if ((u != 0xC2 && u != 0xC3) || i + 1 >= Utf8.size())
                    return std::nullopt;
                const std::size_t next = static_cast<unsigned char>(Utf8[++i]);
                if ((next & 0xC0) != 0x80)
                    return std::nullopt;
                u = ((u & 0x1F) << 6) | (next & 0x3F);
            }
            if (Advance[u] < 0 || (before < 256 && Kerns.test(before * 256 + u)))
                return std::nullopt;
            if (Ink && InkLeft[u] < InkRight[u]) {
                // the character starts between two pixels: its ink reaches from the one
                // before to the one after
                const int left = int(sum >> 6) + InkLeft[u], right = int((sum + 63) >> 6) + InkRight[u];
                if (ink.Left >= ink.Right) {
                    ink = {left, InkTop[u], right, InkBottom[u]};
                } else {
                    ink.Left = std::min(ink.Left, left);
                    ink.Right = std::max(ink.Right, right);
                    ink.Top = std::min<int>(ink.Top, InkTop[u]);
                    ink.Bottom = std::max<int>(ink.Bottom, InkBottom[u]);
                }
            }
            sum += Advance[u];
            before = u;
        }
        if (Ink)
            *Ink = ink;
        // rounded half up, as the measure rounds its fixed point
        return int((sum + 32) >> 6);
    }
};

} // namespace Graphics
