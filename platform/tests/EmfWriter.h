// An enhanced metafile made record by record, for files a test or a benchmark needs that the
// program's own writer would never make (clip paths and regions of many rows, say).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace EmfWriter {

class TEmf {
public:
    // A record of the type and its 32-bit words.
    void Record(std::uint32_t Type, std::initializer_list<std::int32_t> Words)
    {
        Put(Type);
        Put(std::uint32_t(8 + 4 * Words.size()));
        for (const std::int32_t w : Words)
            Put(std::uint32_t(w));
        ++records_;
    }
    // An EMR_POLYGON16 of the points (x, y pairs) with the bounds 0, 0, Width, Height.
    void Polygon(const std::vector<int> &XY, int Width, int Height)
    {
        Put(86);
        Put(std::uint32_t(28 + 2 * XY.size()));
        for (const std::int32_t b : {0, 0, Width, Height})
            Put(std::uint32_t(b));
        Put(std::uint32_t(XY.size() / 2));
        for (const int v : XY) {
            bytes_.push_back(std::uint8_t(std::uint16_t(v) & 0xFF));
            bytes_.push_back(std::uint8_t(std::uint16_t(v) >> 8));
        }
        ++records_;
    }
    // An EMR_EXTSELECTCLIPRGN of rectangles (left, top, right, bottom; right and bottom past
    // the last pixel) combined by the mode, with the bounds 0, 0, Width, Height.
    void Region(const std::vector<std::vector<std::int32_t>> &Rects, std::uint32_t Mode, int Width, int Height)
    {
        const std::uint32_t cb = 32 + 16 * std::uint32_t(Rects.size());
        Put(75);
        Put(16 + cb);
        Put(cb);
        Put(Mode);
        for (const std::uint32_t w : {32u, 1u, std::uint32_t(Rects.size()), 16 * std::uint32_t(Rects.size())})
            Put(w);
        for (const std::int32_t b : {0, 0, Width, Height})
            Put(std::uint32_t(b));
        for (const auto &r : Rects)
            for (const std::int32_t v : r)
                Put(std::uint32_t(v));
        ++records_;
    }
    // The file: its header (a picture of Width x Height pixels at 96 pixels an inch, room
    // for a stock object and one made object), the records and EMR_EOF.
    std::string Finish(int Width, int Height)
    {
        Record(14, {0, 16, 20});
        std::vector<std::uint8_t> head;
        const auto put = [&head](std::uint32_t v) {
            for (int k = 0; k < 4; ++k)
                head.push_back(std::uint8_t(v >> (8 * k)));
        };
        for (const std::uint32_t v : {1u, 88u, 0u, 0u, std::uint32_t(Width - 1), std::uint32_t(Height - 1), 0u, 0u,
                                      std::uint32_t(Width * 2540 / 96), std::uint32_t(Height * 2540 / 96), 0x464D4520u,
                                      0x10000u, std::uint32_t(88 + bytes_.size()), records_ + 1, 2u, 0u, 0u, 0u, 960u,
                                      960u, 254u, 254u})
            put(v);
        std::string file(head.begin(), head.end());
        file.append(bytes_.begin(), bytes_.end());
        return file;
    }

private:
    void Put(std::uint32_t v)
    {
        for (int k = 0; k < 4; ++k)
            bytes_.push_back(std::uint8_t(v >> (8 * k)));
    }
    std::vector<std::uint8_t> bytes_;
    std::uint32_t records_ = 0;
};

} // namespace EmfWriter
