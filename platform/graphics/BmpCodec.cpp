/*
 * Turns BMP file bytes into an in-memory picture and writes such a picture back out as a BMP.
 * Decode checks the header and the size limits, then reads the palette, and only then allocates
 * pixels, which it fills by expanding runs, copying rows unchanged or widening unusual bit fields
 * to 32 bits. In memory the top row comes first, whichever way the file stores its rows, and
 * Encode turns the rows round again. Both directions share Stride for row lengths. Malformed input
 * ends in an EInvalidGraphic exception, so a caller gets either a whole picture or none.
 */
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

const char *const kInvalid = "Bitmap image is not valid";

// Decode counts on this not returning: after an unknown header size, width, height and bpp would
// otherwise be used unset.
[[noreturn]] void Fail() { throw EInvalidGraphic(kInvalid); }

// A size the program does not make pictures of: the message says which bound it passes, so
// a user sees why a file that looks sound is refused.
[[noreturn]] void TooLarge(int width, int height, const std::string &bound)
{
    throw EInvalidGraphic("Bitmap image is too large: " + std::to_string(width) + " x " + std::to_string(height)
                          + " pixels (" + bound + ")");
}

// Reads little-endian numbers from bytes it does not own, assembling them byte by byte so that
// neither alignment nor the machine's byte order matters. A read that would pass the end fails
// instead.
struct Reader {
    const std::uint8_t *p;
    std::size_t n;
    std::uint32_t u32(std::size_t at) const
    {
        if (at + 4 > n)
            Fail();
        return std::uint32_t(p[at]) | std::uint32_t(p[at + 1]) << 8 | std::uint32_t(p[at + 2]) << 16 |
               std::uint32_t(p[at + 3]) << 24;
    }
    // The same 32 bits taken as signed, which is how a negative height is recognised.
    std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    std::uint16_t u16(std::size_t at) const
    {
        if (at + 2 > n)
            Fail();
        return static_cast<std::uint16_t>(p[at] | p[at + 1] << 8);
    }
};

void Put16(std::vector<std::uint8_t> &v, std::uint32_t x)
{
    v.push_back(x & 0xFF);
    v.push_back((x >> 8) & 0xFF);
}
// Low half first, and Put16 writes its low byte first, so 0x12345678 goes out as 78 56 34 12.
void Put32(std::vector<std::uint8_t> &v, std::uint32_t x)
{
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// Position of the lowest set bit: 0x07E0 gives 5. Zero is answered first because the loop would
// never meet a set bit.
int MaskShift(std::uint32_t m)
{
    int s = 0;
    if (!m)
        return 0;
    while (!(m & 1)) {
        m >>= 1;
        ++s;
    }
    return s;
}
// Length of the run of ones that starts at the lowest set bit: 0x07E0 gives 6.
int MaskBits(std::uint32_t m)
{
    m >>= MaskShift(m);
    int b = 0;
    while (m & 1) {
        m >>= 1;
        ++b;
    }
    return b;
}
// Takes one colour channel out of a pixel and scales it to 0..255. A zero mask has to return
// early, since with no bits the loop below would never advance.
int Expand(std::uint32_t v, std::uint32_t mask)
{
    if (!mask)
        return 0;
    int bits = MaskBits(mask);
    std::uint32_t x = (v & mask) >> MaskShift(mask);
    if (bits >= 8)
        return static_cast<int>(x >> (bits - 8));
    // replicate the high bits into the low ones
    std::uint32_t out = 0;
    // For a 5-bit 22 (10110), two rounds give 10 bits, 1011010110, and dropping the lowest 2
    // leaves 181. Full scale stays full: 31 becomes 255, where a plain shift would give 248.
    int filled = 0;
    while (filled < 8) {
        out = (out << bits) | x;
        filled += bits;
    }
    return static_cast<int>(out >> (filled - 8));
}

// Writes one palette index without disturbing its neighbour. At 4 bits an even x is the high half
// of the byte, so x = 5 changes the low half of row[2]. The caller keeps x inside the row; depths
// other than 4 and 8 are ignored.
void SetIndex(std::uint8_t *row, int x, int bpp, int value)
{
    if (bpp == 8)
        row[x] = static_cast<std::uint8_t>(value);
    else if (bpp == 4) {
        std::uint8_t &b = row[x / 2];
        b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | (value & 0x0F))
                    : static_cast<std::uint8_t>((b & 0x0F) | (value & 0x0F) << 4);
    }
}

} // namespace

std::size_t BmpCodec::Stride(int width, int bitCount)
{
    // Rounds a row up to whole 4-byte units: 10 pixels of 24 bits are 240 bits, hence 32 bytes.
    // The cast comes first so that the product is not computed in int.
    return ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
}

BmpCodec::TDib BmpCodec::Decode(const std::uint8_t *data, std::size_t size)
{
    Reader r{data, size};
    // 26 bytes is the file header plus the smallest picture header; the size is tested before the
    // signature bytes are touched.
    if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M')
        Fail();
    const std::uint32_t offBits = r.u32(10);
    const std::uint32_t hdr = r.u32(14);
    int width, height, bpp;
    std::uint32_t compression = 0, clrUsed = 0;
    std::size_t palEntrySize = 4;
    std::uint32_t masks[3] = {0, 0, 0};
    bool haveMasks = false;
    // The 12-byte header has 16-bit sizes, 3-byte palette entries and no compression field, so
    // compression and clrUsed keep their zeros.
    if (hdr == 12) {
        width = r.u16(18);
        height = static_cast<std::int16_t>(r.u16(20));
        if (r.u16(22) != 1)
            Fail();
        bpp = r.u16(24);
        palEntrySize = 3;
    } else if (hdr >= 40 && hdr <= 124) {
        width = r.i32(18);
        height = r.i32(22);
        if (r.u16(26) != 1)
            Fail();
        bpp = r.u16(28);
        compression = r.u32(30);
        clrUsed = r.u32(46);
        // The red, green and blue masks lie at offsets 54, 58 and 62 in either case.
        if (compression == 3) {
            // masks follow a 40-byte header, or are part of a larger one
            for (int k = 0; k < 3; ++k)
                masks[k] = r.u32(14 + 40 + 4 * k);
            haveMasks = true;
        }
    } else
        Fail();
    // A negative height means the top row is stored first. The sign is noted before abs drops it,
    // and INT32_MIN is refused because its absolute value does not fit an int.
    const bool topDown = height < 0;
    if (height == INT32_MIN)
        Fail();
    height = std::abs(height);
    if (width <= 0 || height <= 0)
        Fail();
    // Every picture of the program lies within the platform's coordinates: a few bytes of
    // runs declared a picture 16 million rows high that no bitmap of the program could be
    // made as, and saving it wrote tens of megabytes.
    if (width > SizeLimits::MaxSide || height > SizeLimits::MaxSide)
        TooLarge(width, height, "at most " + std::to_string(SizeLimits::MaxSide) + " a side");
    // Multiplied in 64 bits, so the product cannot overflow before it is compared.
    if (static_cast<std::int64_t>(width) * height > MaxPixels)
        TooLarge(width, height, "at most " + std::to_string(MaxPixels));
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        Fail();
    if (compression == 1 && bpp != 8)
        Fail();
    if (compression == 2 && bpp != 4)
        Fail();
    if (compression == 3 && bpp != 16 && bpp != 32)
        Fail();
    if (compression > 3)
        Fail();
    // Runs get their own limit because a few bytes of them can declare a huge picture; plain
    // pixels are checked against the bytes present before anything is allocated.
    if ((compression == 1 || compression == 2) && static_cast<std::int64_t>(width) * height > MaxCompressedPixels)
        TooLarge(width, height, "at most " + std::to_string(MaxCompressedPixels) + " run-length encoded");

    TDib dib;
    dib.Width = width;
    dib.Height = height;
    // palette
    if (bpp <= 8) {
        // Zero colours used means a full palette, 256 entries at 8 bits. The palette must end
        // before the pixel data begins.
        std::size_t count = clrUsed ? clrUsed : (std::size_t(1) << bpp);
        if (count > (std::size_t(1) << bpp))
            Fail();
        std::size_t palAt = 14 + hdr + (haveMasks && hdr == 40 ? 12 : 0);
        if (palAt + count * palEntrySize > size || palAt + count * palEntrySize > offBits)
            Fail();
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t *e = data + palAt + i * palEntrySize;
            // Entries are stored blue, green, red; a fourth byte, if there is one, is ignored.
            dib.Palette.push_back(RGB(e[2], e[1], e[0]));
        }
    }
    // Also keeps the subtraction below from wrapping round.
    if (offBits >= size)
        Fail();
    const std::uint8_t *bits = data + offBits;
    const std::size_t avail = size - offBits;

    if (compression == 1 || compression == 2) {
        if (topDown)
            Fail();
        dib.BitCount = bpp;
        const std::size_t stride = Stride(width, bpp);
        // Filled with zeros, since pixels that the runs skip or never reach keep index 0.
        dib.Bits.assign(stride * height, 0);
        std::size_t i = 0;
        int x = 0, y = 0; // y counts from the bottom
        auto row = [&](int yy) { return dib.Bits.data() + (height - 1 - yy) * stride; };
        auto need = [&](std::size_t k) {
            if (i + k > avail)
                Fail();
        };
        bool done = false;
        while (!done) {
            // Commands are byte pairs: a nonzero count starts a run, a zero count an escape. Data
            // that stops before the end mark or the last row fails here.
            need(2);
            int count = bits[i], value = bits[i + 1];
            i += 2;
            if (count > 0) {
                // A run fills whole bytes: an 8-bit run with its value, a 4-bit run of two
                // alternating pixels with its byte (halves swapped when it starts in a
                // byte's second half).
                if (x < width && y < height) {
                    std::uint8_t *dst = row(y);
                    const int end = std::min(x + count, width);
                    if (bpp == 8)
                        std::memset(dst + x, value, static_cast<std::size_t>(end - x));
                    else {
                        // Start 3, count 4, value 0x12: pixel 3 gets 1, the swapped byte 0x21
                        // fills pixels 4 and 5, and pixel 6 gets 2, so the colours go 1, 2, 1, 2.
                        int k = 0, at = x;
                        if (at & 1) {
                            SetIndex(dst, at++, bpp, value >> 4);
                            k = 1;
                        }
                        const std::uint8_t whole = k ? static_cast<std::uint8_t>((value & 0x0F) << 4 | value >> 4)
                                                     : static_cast<std::uint8_t>(value);
                        const int bytes = at < end ? (end - at) / 2 : 0;
                        std::memset(dst + at / 2, whole, static_cast<std::size_t>(bytes));
                        at += 2 * bytes;
                        k += 2 * bytes;
                        if (at < end)
                            SetIndex(dst, at, bpp, (k & 1) ? value & 0x0F : value >> 4);
                    }
                }
                // Past the row's end nothing more of it is drawn: x stays there, so that
                // millions of runs cannot carry it beyond the integers.
                x = std::min(x + count, width);
            } else if (value == 0) {
                x = 0;
                ++y;
            } else if (value == 1)
                done = true;
            else if (value == 2) {
                need(2);
                x = std::min(x + bits[i], width);
                y += bits[i + 1];
                i += 2;
            } else {
                int n = value;
                std::size_t bytes = bpp == 8 ? n : (n + 1) / 2;
                need(bytes);
                // Pixels beyond the row are still stepped over, so that the input position stays
                // right.
                for (int k = 0; k < n; ++k, ++x) {
                    int v = bpp == 8 ? bits[i + k] : ((k & 1) ? bits[i + k / 2] & 0x0F : bits[i + k / 2] >> 4);
                    if (x < width && y < height)
                        SetIndex(row(y), x, bpp, v);
                }
                x = std::min(x, width);
                i += bytes;
                // Three literal bytes take up four in the file.
                if (bytes & 1)
                    ++i; // word alignment
            }
            if (y >= height)
                done = true;
        }
        dib.Palette.resize(std::max<std::size_t>(dib.Palette.size(), 1));
        return dib;
    }

    const std::size_t inStride = Stride(width, bpp);
    if (inStride * height > avail)
        Fail();
    auto srcRow = [&](int y) { return bits + (topDown ? y : height - 1 - y) * inStride; };

    // Layouts that TDib can hold as they are, so their rows are copied whole; Rgb565 tells the two
    // 16-bit ones apart.
    bool standard = !haveMasks || (bpp == 16 && masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F) ||
                    (bpp == 16 && masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F) ||
                    (bpp == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF);
    if (standard) {
        dib.BitCount = bpp;
        dib.Rgb565 = bpp == 16 && haveMasks && masks[1] == 0x07E0;
        dib.Bits.resize(inStride * height);
        for (int y = 0; y < height; ++y)
            std::memcpy(dib.Bits.data() + y * inStride, srcRow(y), inStride);
        if (bpp <= 8 && dib.Palette.empty())
            Fail();
        return dib;
    }
    // other bit fields: widen to 32 bits
    if (!masks[0] && !masks[1] && !masks[2])
        Fail();
    dib.BitCount = 32;
    const std::size_t outStride = Stride(width, 32);
    dib.Bits.resize(outStride * height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t *s = srcRow(y);
        std::uint8_t *d = dib.Bits.data() + y * outStride;
        for (int x = 0; x < width; ++x) {
            std::uint32_t v = bpp == 16 ? std::uint32_t(s[2 * x] | s[2 * x + 1] << 8)
                                        : std::uint32_t(s[4 * x]) | std::uint32_t(s[4 * x + 1]) << 8 |
                                              std::uint32_t(s[4 * x + 2]) << 16 | std::uint32_t(s[4 * x + 3]) << 24;
            // Masks are held red first but the bytes go out blue first, hence the reversed
            // indexes.
            d[4 * x] = static_cast<std::uint8_t>(Expand(v, masks[2]));
            d[4 * x + 1] = static_cast<std::uint8_t>(Expand(v, masks[1]));
            d[4 * x + 2] = static_cast<std::uint8_t>(Expand(v, masks[0]));
            d[4 * x + 3] = 0;
        }
    }
    return dib;
}

// Writes an uncompressed file with a 40-byte header. Only 5-6-5 pictures carry masks, which Decode
// needs to set Rgb565 again.
std::vector<std::uint8_t> BmpCodec::Encode(const TDib &dib)
{
    const int bpp = dib.BitCount;
    if (dib.Width <= 0 || dib.Height <= 0)
        throw EInvalidGraphicOperation("Cannot save an empty bitmap");
    const std::size_t stride = Stride(dib.Width, bpp);
    if (dib.Bits.size() < stride * dib.Height)
        throw EInvalidGraphicOperation(kInvalid);
    std::size_t colors = bpp <= 8 ? std::min<std::size_t>(dib.Palette.size(), std::size_t(1) << bpp) : 0;
    if (bpp <= 8 && colors == 0)
        colors = std::size_t(1) << bpp; // an empty palette is written as black
    const bool fields = bpp == 16 && dib.Rgb565;
    // Also the offset of the pixels: 54 + 256 * 4 = 1078 for a full 8-bit palette, 66 for 5-6-5.
    const std::uint32_t headerBytes = 14 + 40 + (fields ? 12 : 0) + static_cast<std::uint32_t>(colors * 4);
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(stride * dib.Height);
    std::vector<std::uint8_t> out;
    out.reserve(headerBytes + imageBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, headerBytes + imageBytes);
    Put32(out, 0);
    Put32(out, headerBytes);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(dib.Width));
    Put32(out, static_cast<std::uint32_t>(dib.Height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bpp));
    Put32(out, fields ? 3 : 0);
    Put32(out, imageBytes);
    Put32(out, 3780); // 96 pixels per inch
    Put32(out, 3780);
    Put32(out, bpp <= 8 ? static_cast<std::uint32_t>(colors) : 0);
    Put32(out, 0);
    if (fields) {
        Put32(out, 0xF800);
        Put32(out, 0x07E0);
        Put32(out, 0x001F);
    }
    for (std::size_t i = 0; i < colors; ++i) {
        TColor c = i < dib.Palette.size() ? Graphics::ColorToRGB(dib.Palette[i]) : 0;
        out.push_back(static_cast<std::uint8_t>(GetBValue(c)));
        out.push_back(static_cast<std::uint8_t>(GetGValue(c)));
        out.push_back(static_cast<std::uint8_t>(GetRValue(c)));
        out.push_back(0);
    }
    // The height was written as positive, which promises the bottom row first.
    for (int y = dib.Height - 1; y >= 0; --y)
        out.insert(out.end(), dib.Bits.begin() + y * stride, dib.Bits.begin() + (y + 1) * stride);
    return out;
}
