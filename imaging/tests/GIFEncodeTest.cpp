#include "imaging/GIFImage.h"

#include <gtest/gtest.h>

namespace {

using Bytes = GIFImage::TGIFBytes;

// Sizes of the data sub-blocks after the minimum code size byte.
std::vector<int> BlockSizes(const Bytes &data)
{
    std::vector<int> sizes;
    std::size_t at = 1;
    while (at < data.size() && data[at] != 0) {
        sizes.push_back(data[at]);
        at += std::size_t(data[at]) + 1;
    }
    EXPECT_EQ(at, data.size() - 1) << "terminator";
    return sizes;
}

TEST(GIFEncode, FramingAndEdgeCases)
{
    // No pixels: the minimum code size, one sub-block with the end code
    // (5 in 3 bits), the terminator.
    Bytes empty;
    GIFImage::EncodePixels(empty, enLZW, 1, 2, nullptr, 0, 0, false);
    EXPECT_EQ(empty, (Bytes{2, 1, 0x05, 0}));

    // A 1-bit picture is written with minimum code size 2.
    TGIFImage gif;
    TGIFSubImage &f = gif.Add();
    f.ColorMap().Append(TColor(0));
    f.ColorMap().Append(TColor(0xFFFFFF));
    f.SetBounds(0, 0, 3, 1);
    const Bytes file = gif.SaveToBytes();
    // header 6 + screen 7 + global none + descriptor 10 + local table 2 x 3
    EXPECT_EQ(file[6 + 7 + 10 + 6], 2);

    // Pixel values outside the colour count are refused.
    const std::uint8_t bad[2] = {0, 3};
    Bytes out;
    EXPECT_THROW(GIFImage::EncodePixels(out, enLZW, 2, 3, bad, 2, 1, false), GIFException);
}

TEST(GIFEncode, SubBlocksAreFullButTheLast)
{
    std::vector<std::uint8_t> pixels(5000);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint8_t((i * 7919) % 256);
    for (TGIFEncoding e : {enLZW, enRLE}) {
        Bytes out;
        GIFImage::EncodePixels(out, e, 8, 256, pixels.data(), 100, 50, false);
        const std::vector<int> sizes = BlockSizes(out);
        ASSERT_GT(sizes.size(), 2u);
        for (std::size_t i = 0; i + 1 < sizes.size(); ++i)
            EXPECT_EQ(sizes[i], 255);
        EXPECT_GE(sizes.back(), 1);
        EXPECT_LE(sizes.back(), 255);
    }
}

TEST(GIFEncode, InterlacedRowsAreWrittenInPassOrder)
{
    // Three rows interlaced go out as rows 0, 2, 1: the same bytes as the
    // rows reordered and written plainly.
    struct Case {
        int height;
        std::vector<int> order;
    } cases[] = {{3, {0, 2, 1}}, {1, {0}}, {10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        const int w = 4;
        std::vector<std::uint8_t> pixels(std::size_t(w * c.height)), reordered;
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = std::uint8_t((i / w * 3 + i % w) % 16);
        for (int row : c.order)
            reordered.insert(reordered.end(), pixels.begin() + row * w, pixels.begin() + (row + 1) * w);
        for (TGIFEncoding e : {enLZW, enRLE}) {
            Bytes a, b;
            GIFImage::EncodePixels(a, e, 4, 16, pixels.data(), w, c.height, true);
            GIFImage::EncodePixels(b, e, 4, 16, reordered.data(), w, c.height, false);
            EXPECT_EQ(a, b);
        }
    }
}

TEST(GIFEncode, LZWCompressesRepetitionAndRLEStaysLiteral)
{
    std::vector<std::uint8_t> flat(100 * 100, 1);
    Bytes lzw, rle;
    GIFImage::EncodePixels(lzw, enLZW, 1, 2, flat.data(), 100, 100, false);
    GIFImage::EncodePixels(rle, enRLE, 1, 2, flat.data(), 100, 100, false);
    // 10000 pixels of one colour: LZW strings grow by one pixel per code, so
    // about sqrt(2 x 10000) codes of at most 12 bits; the literal coder
    // needs a 3-bit code per pixel.
    EXPECT_LT(lzw.size(), 250u);
    EXPECT_GE(rle.size(), 10000u * 3 / 8);
}

} // namespace
