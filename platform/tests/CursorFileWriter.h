// Cursor files for tests and fuzz seeds, written byte by byte independently of the
// program's reader: Windows cursors and icons of 32-bit pixels, and animated cursors
// (a RIFF "ACON" container) made of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CursorFileWriter {

using TBytes = std::vector<std::uint8_t>;

inline void Put16(TBytes &b, std::uint32_t v)
{
    b.push_back(std::uint8_t(v & 0xff));
    b.push_back(std::uint8_t((v >> 8) & 0xff));
}

inline void Put32(TBytes &b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t((v >> (8 * i)) & 0xff));
}

inline void PutTag(TBytes &b, const char *Tag)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(Tag[i]));
}

// A Side x Side picture of 32-bit pixels, all of the colour 0xRRGGBB except the top-left
// pixel, which is Corner; a cursor (type 2) with its hot spot at (HotX, HotY), or an
// icon (type 1).
inline TBytes Cursor(int Side, std::uint32_t Rgb, std::uint32_t Corner, int HotX, int HotY, bool Icon = false)
{
    TBytes dib;
    Put32(dib, 40);             // header size
    Put32(dib, Side);           // width
    Put32(dib, 2 * Side);       // height of colour and mask together
    Put16(dib, 1);              // planes
    Put16(dib, 32);             // bits per pixel
    for (int i = 0; i < 6; ++i)
        Put32(dib, 0);          // no compression, sizes and colours left to the reader
    for (int y = Side - 1; y >= 0; --y)   // bottom-up rows, BGRA
        for (int x = 0; x < Side; ++x) {
            const std::uint32_t c = x == 0 && y == 0 ? Corner : Rgb;
            dib.push_back(std::uint8_t(c));
            dib.push_back(std::uint8_t(c >> 8));
            dib.push_back(std::uint8_t(c >> 16));
            dib.push_back(0xff);
        }
    const int maskRow = ((Side + 31) / 32) * 4;
    dib.resize(dib.size() + std::size_t(maskRow) * std::size_t(Side), 0); // AND mask: every pixel shown
    TBytes file;
    Put16(file, 0);
    Put16(file, Icon ? 1 : 2);
    Put16(file, 1);
    file.push_back(std::uint8_t(Side >= 256 ? 0 : Side));
    file.push_back(std::uint8_t(Side >= 256 ? 0 : Side));
    file.push_back(0);
    file.push_back(0);
    Put16(file, Icon ? 1 : std::uint32_t(HotX)); // an icon's planes and bit count stand here
    Put16(file, Icon ? 32 : std::uint32_t(HotY));
    Put32(file, std::uint32_t(dib.size()));
    Put32(file, 22);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

// A chunk: its four-letter name, its size, its bytes and a pad byte after an odd size.
inline TBytes Chunk(const char *Tag, const TBytes &Body)
{
    TBytes b;
    PutTag(b, Tag);
    Put32(b, std::uint32_t(Body.size()));
    b.insert(b.end(), Body.begin(), Body.end());
    if (Body.size() % 2)
        b.push_back(0);
    return b;
}

inline TBytes List(const char *Type, const std::vector<TBytes> &Chunks)
{
    TBytes body;
    PutTag(body, Type);
    for (const TBytes &c : Chunks)
        body.insert(body.end(), c.begin(), c.end());
    return Chunk("LIST", body);
}

struct TAnimated {
    std::vector<TBytes> Frames;           // each a whole cursor or icon file
    std::uint32_t DefaultJiffies = 10;    // 1/60 s each
    std::vector<std::uint32_t> Rates;     // a "rate" chunk when not empty
    std::vector<std::uint32_t> Sequence;  // a "seq " chunk when not empty
    std::int64_t Steps = -1;              // the header's step count; -1: the sequence's or the frames'
    std::int64_t FrameCount = -1;         // the header's frame count; -1: the frames'
    std::uint32_t Flags = 1;              // 1: frames are icons; 2 is added with a sequence
    std::uint32_t HeaderSize = 36;
    bool Info = true;                     // a "LIST" "INFO" chunk of an odd-sized name first
};

// The header chunk ("anih") alone.
inline TBytes Header(const TAnimated &A)
{
    const std::uint32_t frames = A.FrameCount >= 0 ? std::uint32_t(A.FrameCount) : std::uint32_t(A.Frames.size());
    const std::uint32_t steps = A.Steps >= 0         ? std::uint32_t(A.Steps)
                                : !A.Sequence.empty() ? std::uint32_t(A.Sequence.size())
                                                      : frames;
    TBytes h;
    Put32(h, A.HeaderSize);
    Put32(h, frames);
    Put32(h, steps);
    for (int i = 0; i < 4; ++i)
        Put32(h, 0);                      // width, height, bit count, planes: the icons hold them
    Put32(h, A.DefaultJiffies);
    Put32(h, A.Flags | (A.Sequence.empty() ? 0u : 2u));
    return Chunk("anih", h);
}

inline TBytes Animated(const TAnimated &A)
{
    TBytes body;
    PutTag(body, "ACON");
    const auto add = [&body](const TBytes &c) { body.insert(body.end(), c.begin(), c.end()); };
    if (A.Info) {
        const std::string name = "ab"; // with its terminating zero three bytes, padded to four
        add(List("INFO", {Chunk("INAM", TBytes(name.c_str(), name.c_str() + name.size() + 1))}));
    }
    add(Header(A));
    const auto dwords = [](const std::vector<std::uint32_t> &v) {
        TBytes b;
        for (std::uint32_t x : v)
            Put32(b, x);
        return b;
    };
    if (!A.Rates.empty())
        add(Chunk("rate", dwords(A.Rates)));
    if (!A.Sequence.empty())
        add(Chunk("seq ", dwords(A.Sequence)));
    std::vector<TBytes> icons;
    for (const TBytes &f : A.Frames)
        icons.push_back(Chunk("icon", f));
    add(List("fram", icons));
    TBytes file;
    PutTag(file, "RIFF");
    Put32(file, std::uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

} // namespace CursorFileWriter
