#include "imaging/GIFImage.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <random>
#include <unordered_map>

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
    GIFImage::EncodePixels(empty, GIFImage::enLZW, 1, 2, nullptr, 0, 0, false);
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
    EXPECT_THROW(GIFImage::EncodePixels(out, GIFImage::enLZW, 2, 3, bad, 2, 1, false), GIFException);
}

TEST(GIFEncode, HighestIndexReachingALimitIsTheLargestPixel)
{
    struct Case {
        const char *name;
        std::vector<std::uint8_t> pixels;
        int limit;
    } cases[] = {
        {"no pixels", {}, 2},
        {"all below a power of two", {0, 1, 3, 2, 1, 0, 3, 3, 1}, 4},
        {"bits reach the limit, no pixel does", {1, 2, 1, 2, 0, 0, 1, 2, 2, 1}, 3},
        {"one past the table in the tail", {0, 1, 0, 1, 0, 1, 0, 1, 0, 5}, 2},
        {"highest of several past", {9, 0, 200, 3, 17, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 6}, 4},
        {"the limit itself", {3, 3, 3}, 3},
        {"a limit of 256", {255, 0}, 256},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int largest = c.pixels.empty() ? -1 : *std::max_element(c.pixels.begin(), c.pixels.end());
        EXPECT_EQ(GIFImage::HighestIndexReaching(c.pixels.data(), c.pixels.size(), c.limit),
                  largest >= c.limit ? largest : -1);
    }
}

TEST(GIFEncode, SubBlocksAreFullButTheLast)
{
    std::vector<std::uint8_t> pixels(5000);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint8_t((i * 7919) % 256);
    for (TGIFEncoding e : {GIFImage::enLZW, GIFImage::enRLE}) {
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
        for (TGIFEncoding e : {GIFImage::enLZW, GIFImage::enRLE}) {
            Bytes a, b;
            GIFImage::EncodePixels(a, e, 4, 16, pixels.data(), w, c.height, true);
            GIFImage::EncodePixels(b, e, 4, 16, reordered.data(), w, c.height, false);
            EXPECT_EQ(a, b);
        }
    }
}

// Runs of every length from 1 to 400 in turn of three colours, through both
// coders; decoded by our reader and, where present, by Qt's.
TEST(GIFEncode, RunsOfEveryLengthDecodeBack)
{
    const int w = 300;
    std::vector<std::uint8_t> pixels;
    for (int len = 1; len <= 400; ++len)
        pixels.insert(pixels.end(), std::size_t(len), std::uint8_t(len % 3));
    const int h = int(pixels.size()) / w;
    pixels.resize(std::size_t(w * h));
    for (TGIFEncoding e : {GIFImage::enLZW, GIFImage::enRLE}) {
        for (int minCode : {2, 8}) {
            SCOPED_TRACE(int(e) * 10 + minCode);
            TGIFImage gif;
            gif.SetEncoding(e);
            TGIFSubImage &f = gif.Add();
            for (int i = 0; i < (1 << minCode); ++i)
                f.ColorMap().Append(TColor(i * 0x030507));
            f.SetBounds(0, 0, w, h);
            std::copy(pixels.begin(), pixels.end(), f.Data());
            const Bytes bytes = gif.SaveToBytes();
            TGIFImage back;
            back.LoadFromBytes(bytes.data(), bytes.size());
            ASSERT_TRUE(std::equal(pixels.begin(), pixels.end(), back.Images(0).Data()));
            if (QImageReader::supportedImageFormats().contains("gif")) {
                QByteArray data(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
                QBuffer buffer(&data);
                buffer.open(QIODevice::ReadOnly);
                const QImage q = QImageReader(&buffer, "gif").read().convertToFormat(QImage::Format_RGB32);
                ASSERT_EQ(q.width(), w);
                for (int i = 0; i < w * h; ++i)
                    ASSERT_EQ(q.pixel(i % w, i / w) & 0xFFFFFF,
                              QRgb(pixels[std::size_t(i)] * 0x070503)) << i; // RGB of i * 0x030507
            }
        }
    }
}

TEST(GIFEncode, LongRunsCostFewCodes)
{
    std::vector<std::uint8_t> flat(100 * 100, 1);
    for (TGIFEncoding e : {GIFImage::enLZW, GIFImage::enRLE}) {
        Bytes out;
        GIFImage::EncodePixels(out, e, 1, 2, flat.data(), 100, 100, false);
        // Strings grow by one pixel per code: about sqrt(2 x 10000) = 141
        // codes of at most 12 bits, where single pixels would take 3750 bytes.
        EXPECT_LT(out.size(), 250u) << int(e);
        std::vector<std::uint8_t> back(flat.size());
        GIFImage::TGIFReader reader(out.data(), out.size());
        GIFImage::DecodePixels(reader, back.data(), 100, 100, false, 0, [](const std::string &) {});
        EXPECT_EQ(back, flat);
        EXPECT_EQ(reader.Remaining(), 0u);
    }
}

// The string table against a map: between two clears it holds exactly the keys put in,
// whatever slots their probes took; a clear leaves none of them behind, however few or
// many were put in before it.
TEST(GIFEncode, StringTableHoldsWhatWasPutInSinceTheLastClear)
{
    THashTable table;
    EXPECT_EQ(table.Lookup(0x1234), -1) << "a table never cleared is empty";
    std::mt19937 random(5);
    std::unordered_map<std::uint32_t, int> model;
    std::vector<std::uint32_t> gone;
    // As the coder fills it: up to 4089 codes from the first free one, then a clear.
    for (int fill : {0, 1, 7, 4089, 300, 4089, 2, 0, 1000}) {
        table.Clear();
        gone.clear();
        for (const auto &[key, code] : model)
            gone.push_back(key);
        model.clear();
        while (int(model.size()) < fill) {
            // Prefix codes up to 4095 with a pixel: keys of 20 bits, as the coder makes them.
            const std::uint32_t key = std::uint32_t(random() % 4096) << 8 | std::uint32_t(random() % 256);
            if (model.count(key))
                continue;
            const int code = int(6 + model.size());
            table.Insert(key, code);
            model[key] = code;
        }
        for (const auto &[key, code] : model)
            ASSERT_EQ(table.Lookup(key), code) << "fill " << fill;
        for (const std::uint32_t key : gone) {
            if (!model.count(key)) {
                ASSERT_EQ(table.Lookup(key), -1) << "fill " << fill << ": a key of before the clear";
            }
        }
    }
}

// The image data of every frame of a GIF file: the minimum code size byte, the sub-blocks
// and the terminator.
std::vector<Bytes> FramesImageData(const Bytes &file)
{
    std::vector<Bytes> frames;
    const auto skipSubBlocks = [&](std::size_t at) {
        while (at < file.size() && file[at] != 0)
            at += std::size_t(file[at]) + 1;
        return at + 1;
    };
    std::size_t at = 13 + (file[10] & 0x80 ? 3 * (std::size_t(2) << (file[10] & 7)) : 0);
    while (at < file.size() && file[at] != ';') {
        if (file[at] == '!') {
            at = skipSubBlocks(at + 2);
            continue;
        }
        EXPECT_EQ(file[at], ',') << "at " << at;
        const std::uint8_t packed = file[at + 9];
        at += 10 + (packed & 0x80 ? 3 * (std::size_t(2) << (packed & 7)) : 0);
        const std::size_t end = skipSubBlocks(at + 1);
        frames.emplace_back(file.begin() + std::ptrdiff_t(at), file.begin() + std::ptrdiff_t(end));
        at = end;
    }
    return frames;
}

// The frames of one save share one string table: each frame's data must be what a coder
// with a table of its own writes for it, whatever the frames before it filled, and it
// decodes back to its pixels. Large frames of many colours clear the table several times.
TEST(GIFEncode, EveryFrameOfASaveIsCodedAsIfAlone)
{
    struct Frame {
        int width, height, colors;
    };
    const Frame frames[] = {{211, 97, 256}, {1, 1, 1}, {3, 2, 3}, {150, 90, 64}, {1, 1, 2}, {2, 1, 2},
                            {37, 23, 16},   {211, 97, 256}, {1, 1, 256}};
    for (TGIFEncoding e : {GIFImage::enLZW, GIFImage::enRLE}) {
        SCOPED_TRACE(int(e));
        TGIFImage gif;
        gif.SetEncoding(e);
        std::mt19937 random(17);
        for (const Frame &spec : frames) {
            TGIFSubImage &f = gif.Add();
            for (int i = 0; i < spec.colors; ++i)
                f.ColorMap().Append(TColor(i * 0x010203));
            f.SetBounds(0, 0, spec.width, spec.height);
            // Runs of random lengths, so that strings of every length are found in the table.
            for (int i = 0; i < spec.width * spec.height;) {
                const int run = 1 + int(random() % 9);
                const std::uint8_t c = std::uint8_t(random() % unsigned(spec.colors));
                for (int k = 0; k < run && i < spec.width * spec.height; ++k, ++i)
                    f.Data()[i] = c;
            }
        }
        gif.Header().SetWidth(211);
        gif.Header().SetHeight(97);
        const Bytes file = gif.SaveToBytes();
        const std::vector<Bytes> data = FramesImageData(file);
        ASSERT_EQ(data.size(), std::size(frames));
        TGIFImage back;
        back.LoadFromBytes(file.data(), file.size());
        ASSERT_EQ(back.Count(), gif.Count());
        for (int i = 0; i < gif.Count(); ++i) {
            const TGIFSubImage &f = gif.Images(i);
            Bytes alone;
            GIFImage::EncodePixels(alone, e, f.ColorMap().IndexBits(), f.ColorMap().Count(), f.Data(), f.Width(),
                                   f.Height(), false);
            EXPECT_EQ(data[std::size_t(i)], alone) << "frame " << i;
            EXPECT_TRUE(std::equal(f.Data(), f.Data() + f.Width() * f.Height(), back.Images(i).Data())) << "frame " << i;
        }
    }
}

} // namespace
