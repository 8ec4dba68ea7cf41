// The widths of a font's characters where its tables prove that a text is as wide as its
// characters' own advances together: a drawing of a great many labels (the marks of a
// crowded chart) then sums them, where laying out each text cost most of the drawing.
#pragma once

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
    // How far the ink of any character with an advance reaches from its origin on the
    // baseline, in whole pixels outwards: left of it, beyond its advance on the right, above
    // the baseline (negative) and below it.
    int InkLeft = 0, InkRight = 0, InkTop = 0, InkBottom = 0;

    // The width a text of one line (UTF-8) measures in the font, rounded as the measure
    // rounds; nothing for a text with a character without an advance or a pair that kerns.
    std::optional<int> Of(std::string_view Utf8) const
    {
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
            sum += Advance[u];
            before = u;
        }
        // rounded half up, as the measure rounds its fixed point
        return int((sum + 32) >> 6);
    }
};

} // namespace Graphics
