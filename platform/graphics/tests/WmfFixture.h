// Windows metafiles written record by record, for tests that need a file the program's
// own writer would not make.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace WmfFixture {

struct TRecord {
    std::uint16_t Function;
    std::vector<std::uint16_t> Params;
};

// A placeable metafile of Width x Height pixels (96 to the inch) holding Objects objects.
inline std::string Placeable(int Width, int Height, int Objects, const std::vector<TRecord> &Records)
{
    std::vector<std::uint16_t> body;
    std::uint16_t largest = 0;
    for (const TRecord &r : Records) {
        const std::uint32_t words = std::uint32_t(3 + r.Params.size());
        body.insert(body.end(), {std::uint16_t(words & 0xFFFF), std::uint16_t(words >> 16), r.Function});
        body.insert(body.end(), r.Params.begin(), r.Params.end());
        largest = std::max(largest, std::uint16_t(words));
    }
    body.insert(body.end(), {3, 0, 0}); // EOF

    std::vector<std::uint16_t> words = {0xCDD7, 0x9AC6, 0, 0, 0, std::uint16_t(Width), std::uint16_t(Height), 96, 0, 0};
    std::uint16_t sum = 0;
    for (const std::uint16_t w : words)
        sum ^= w;
    words.push_back(sum);
    const std::uint32_t total = std::uint32_t(9 + body.size());
    words.insert(words.end(), {1, 9, 0x0300, std::uint16_t(total & 0xFFFF), std::uint16_t(total >> 16),
                               std::uint16_t(Objects), largest, 0, 0});
    words.insert(words.end(), body.begin(), body.end());
    std::string bytes;
    for (const std::uint16_t w : words)
        bytes.insert(bytes.end(), {char(w & 0xFF), char(w >> 8)});
    return bytes;
}

// Text as the words of a record: two characters a word, low byte first, padded with 0.
inline std::vector<std::uint16_t> Words(const std::string &Text, std::size_t MinBytes = 0)
{
    std::string t = Text;
    t.resize(std::max(MinBytes, t.size() + (t.size() & 1)), '\0');
    std::vector<std::uint16_t> out;
    for (std::size_t i = 0; i < t.size(); i += 2)
        out.push_back(std::uint16_t(std::uint8_t(t[i]) | (std::uint8_t(t[i + 1]) << 8)));
    return out;
}

} // namespace WmfFixture
