// GIF pictures (GIF87a and GIF89a): reading and writing the block structure,
// colour maps, LZW image data, frames rendered as indexed bitmaps, and the
// picture class registered with the picture-format registry under "gif".
#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Streams.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class TGIFImage;
class TGIFSubImage;
class TGIFPainter;
class THashTable;

class GIFException : public EInvalidGraphic {
public:
    using EInvalidGraphic::EInvalidGraphic;
};

namespace GIFImage {
enum TGIFVersion { verNone, ver87a, ver89a };
enum TGIFEncoding { enLZW, enRLE };

// Bits of TGIFImage::PaintOptions.
enum TGIFPaintOption : std::uint16_t {
    paThreaded = 1 << 0, paTransparent = 1 << 1, paAnimate = 1 << 2, paLoop = 1 << 3, paLoopForever = 1 << 4,
    paCheckCanvas = 1 << 5, paDirectPaint = 1 << 6, paClearAtLoopStart = 1 << 7, paTile = 1 << 8, paDither = 1 << 9,
    paDitherOnLowColor = 1 << 10
};

// Bits of the steps of TGIFImage::CompactAnimation.
enum TGIFOptimizeStep : std::uint8_t { osCrop = 1, osMerge = 2, osCleanup = 4, osColorMaps = 8, osReduceColors = 16 };
} // namespace GIFImage
using GIFImage::TGIFVersion;
using GIFImage::TGIFEncoding;
using GIFImage::TGIFPaintOption;
using GIFImage::TGIFOptimizeStep;

namespace GIFImage {
constexpr std::uint16_t DefaultPaintOptions = 0x068F;
// Milliseconds per delay unit (the hundredth of a second that GIF files
// count in), and the delays (in units) of frames without one, the shortest
// and (synchronous painters) the longest.
constexpr int DelayUnitMs = 10;
constexpr int DefaultFrameDelay = 10;
constexpr int MinimumFrameDelay = 3;
constexpr int MaximumFrameDelay = 1000;
// Frames larger than this many pixels (4096 x 4096) are refused before any
// allocation: a hostile header may declare 65535 x 65535, and a few bytes of
// data may declare a frame whose pixels cost seconds to draw and save.
constexpr std::uint64_t MaxFramePixels = std::uint64_t(1) << 24;
// All frames of one picture together hold at most this many pixels (2^27, 134 million), a
// byte each once read: what reading holds, and what drawing and saving the frames take time
// for (about a second to read them all, four to draw, save and read them back). Above the
// animations cameras and video tools write: 250 frames of 640 x 480 take 57 % of it, 40 of
// 1920 x 1080 62 %.
constexpr std::uint64_t MaxPicturePixels = std::uint64_t(1) << 27;
// Pixels the frames' image data does not give (the data ends early, or a frame declares
// more pixels than its data can decode to), all frames together: one largest frame. A file
// cut short still reads; frames declared in a few bytes each are refused before their
// pixels are made, so that every pixel held beyond these is paid for by data in the file.
constexpr std::uint64_t MaxPixelsBeyondData = MaxFramePixels;
// Frames of one picture read from a file: far more than any animation plays, and few
// enough that saving, painting and compacting stay quick however small each frame is.
constexpr std::size_t MaxFrames = std::size_t(1) << 14;
// 0 for no colours, else the smallest b from 1 with 2^b >= colors.
int BitsForColors(int colors);

// Reads the bytes of a picture; a short read raises "Premature end of data".
class TGIFReader : public TSpanStream {
public:
    using TSpanStream::TSpanStream;

protected:
    [[noreturn]] void ReadError() const override;
};

using TGIFBytes = std::vector<std::uint8_t>;

// Text lines stored as data sub-blocks (one line per sub-block).
void ReadSubBlockStrings(TGIFReader &stream, std::vector<std::string> &lines);
void WriteSubBlockStrings(TGIFBytes &stream, const std::vector<std::string> &lines);

// Called for every non-fatal problem of a picture (severity 1).
using TGIFNoticeEvent = std::function<void(const void *sender, int severity, const std::string &message)>;

// LZW image data (minimum code size byte, data sub-blocks, terminator) into
// width x height pixels. fill is the value of pixels the data does not reach.
// Notices go to notice; "Circular decoder table entry" raises.
// Answers the pixels the data gave (the rest are fill).
std::uint64_t DecodePixels(TGIFReader &stream, std::uint8_t *pixels, int width, int height, bool interlaced,
                           std::uint8_t fill, const std::function<void(const std::string &)> &notice);
// The most pixels LZW data of that minimum code size and that many bytes can decode to, or
// enough when that is fewer (it stops counting there). Each code gives at most one pixel
// more than the one before it, and takes the width the decoder reads it at.
std::uint64_t MostPixelsDecoded(int minCodeSize, std::uint64_t dataBytes, std::uint64_t enough);
// The same for the image data at the stream's position (code size byte, sub-blocks as far as
// the bytes present go), without moving the stream.
std::uint64_t MostPixelsOfImageData(const TGIFReader &stream, std::uint64_t enough);
// The highest of count indexes when one of them is limit or more, else -1. Indexes below a
// power-of-two limit are told by one pass that compares nothing per pixel.
int HighestIndexReaching(const std::uint8_t *pixels, std::size_t count, int limit);
// Writes the image data of the pixels; every pixel must be below colorCount. The LZW
// coder takes its string table from table when one is given (the frames of one save share
// one), else it makes its own.
void EncodePixels(TGIFBytes &stream, TGIFEncoding encoding, int minCodeSize, int colorCount,
                  const std::uint8_t *pixels, int width, int height, bool interlaced,
                  THashTable *table = nullptr);
} // namespace GIFImage

// ---------------------------------------------------------------- image data encoders

// A stream over a picture's bytes that takes no transfer of its own: reading, writing and
// seeking raise "Invalid stream operation". Writers built on it say what writing means.
class TGIFStream : public TStream {
public:
    explicit TGIFStream(GIFImage::TGIFBytes &target) : target_(target) {}
    std::size_t Read(void *Buffer, std::size_t Count) override;
    std::size_t Write(const void *Buffer, std::size_t Count) override;
    std::size_t Seek(std::int64_t Offset, Streams::TSeekOrigin Origin) override;
    std::size_t Size() const override { return target_.size(); }
    std::size_t Position() const override { return target_.size(); }

protected:
    GIFImage::TGIFBytes &target_;
};

// Packs what is written into data sub-blocks of 255 bytes (the last one shorter), each
// behind its size byte; freeing the writer writes the last one.
class TGIFWriter : public TGIFStream {
public:
    using TGIFStream::TGIFStream;
    ~TGIFWriter() override;
    std::size_t Write(const void *Buffer, std::size_t Count) override;
    void WriteByte(std::uint8_t b)
    {
        buffer_[std::size_t(fill_++)] = b;
        if (fill_ == 256)
            Flush();
    }
    // Writes the sub-block held so far; nothing when it is empty.
    void Flush();

private:
    std::array<std::uint8_t, 256> buffer_{};
    int fill_ = 1;
};

// What both image data encoders share: the codes packed into bytes, the walk over the
// pixels (interlaced rows in their four passes) and the framing of the data.
class TGIFEncoder {
public:
    TGIFEncoder() = default;
    virtual ~TGIFEncoder() = default;
    TGIFEncoder(const TGIFEncoder &) = delete;
    TGIFEncoder &operator=(const TGIFEncoder &) = delete;
    // Writes the minimum code size byte, the codes in data sub-blocks and the terminator.
    // Every pixel must be below colorCount ("Color not in color table").
    void Encode(GIFImage::TGIFBytes &stream, int minCodeSize, int colorCount, const std::uint8_t *pixels,
                bool interlaced, int height, int width);

protected:
    // Packs the code into the output with the current code size.
    virtual void EmitCode(int code);
    virtual void EmitClear();
    virtual void EncodeAll() = 0;
    // Whether pixels are left, and the next one in the walk. The colours were checked before
    // the walk began, and the walk compares pointers only: these run once per pixel, and a
    // frame may hold 64 megapixels.
    [[gnu::always_inline]] bool MorePixels() const { return next_ != nullptr; }
    [[gnu::always_inline]] int NextPixel()
    {
        const int c = *next_;
        if (++next_ == rowEnd_)
            NextRow();
        return c;
    }
    // Starts the walk's next row; no pixel is left after the last.
    void NextRow();
    int clear_ = 0, end_ = 0, firstFree_ = 0, initialCodeSize_ = 0, codeSize_ = 0, codeLimit_ = 0;
    bool clearFlag_ = false;
    // The pixels left in the walk's row, for coders that take a row at a time.
    const std::uint8_t *next_ = nullptr, *rowEnd_ = nullptr;

private:
    void FinishBits();
    TGIFWriter *writer_ = nullptr;
    std::uint32_t bucket_ = 0;
    int bits_ = 0;
    int width_ = 0;
    const std::uint8_t *pixels_ = nullptr;
    std::vector<int> rows_;
    std::size_t walk_ = 0;
};

// The string table of the LZW encoder: 8009 slots of a key (prefix code and pixel) and its
// code, by open addressing. Emptying it empties only the slots filled since it was last
// emptied: a table kept for all the frames of an animation then costs each frame what that
// frame fills, where thousands of small frames would otherwise spend their time clearing
// slots they never touch. The slots are allocated when the table is first emptied.
class THashTable {
public:
    static constexpr int Size = 8009;
    void Clear();
    void Insert(std::uint32_t key, int code);
    // -1 when the key is not held.
    int Lookup(std::uint32_t key) const;
    // Lookup in a table emptied at least once, of a key whose prefix is below 4095 (all the
    // coder makes), which an empty slot never matches. The coder's step for every
    // pixel: a key in its home slot costs one comparison.
    [[gnu::always_inline]] int Probe(std::uint32_t key) const
    {
        const std::uint32_t *const entries = slots_.data();
        int slot = Home(key);
        std::uint32_t v = entries[slot];
        if ((v >> 12) == key)
            return int(v & 0xFFF);
        for (const int step = Step(slot); Occupied(v);) {
            slot = Next(slot, step);
            v = entries[slot];
            if ((v >> 12) == key)
                return int(v & 0xFFF);
        }
        return -1;
    }

private:
    static bool Occupied(std::uint32_t v) { return v < 0xFFFFF000u; }
    // The probe sequence: from the home slot back by a step fixed by it, wrapping round.
    static int Home(std::uint32_t key) { return int(((key >> 4) ^ key) % Size); }
    static int Step(int slot) { return slot == 0 ? 1 : Size - slot; }
    static int Next(int slot, int step) { return slot < step ? slot - step + Size : slot - step; }
    std::vector<std::uint32_t> slots_;
    std::vector<std::uint16_t> filled_;
};

// Variable-length LZW with a hashed string table (the picture's enLZW, the default).
class TLZWEncoder : public TGIFEncoder {
public:
    // Codes with the given table, which the caller keeps from frame to frame, or with a
    // table of its own.
    explicit TLZWEncoder(THashTable *table = nullptr) : table_(table ? *table : own_) {}

protected:
    void EmitCode(int code) override;
    void EmitClear() override;
    void EncodeAll() override;

private:
    THashTable own_;
    THashTable &table_;
    int nextFree_ = 0;
};

// Codes without a string table beyond runs of one pixel (the picture's enRLE): after a clear,
// the codes first free + k - 2 stand for runs of k pixels as any decoder builds them, so runs
// cost about the square root of their length in codes.
class TRLEEncoder : public TGIFEncoder {
protected:
    void EmitClear() override;
    void EncodeAll() override;

private:
    void Output(int code);
    void FlushRun(int n);
    void FlushFromClear(int n);
    void FlushWithTable(int n);
    void RestoreClearThreshold();
    // Codes needed for a run of n pixels built from a cleared table.
    int Triangle(int n) const;
    int bumpStart_ = 0, clearStart_ = 0, maxRunCodes_ = 0;
    int bump_ = 0, clearAt_ = 0, count_ = 0, tableLength_ = 0, tablePixel_ = -1, runPixel_ = -1;
};

// ---------------------------------------------------------------- DIB rows

// Row access to a bitmap in one pixel format; row 0 is the top row.
class TDIB {
public:
    TDIB(TBitmap &bitmap, TPixelFormat format) : bitmap_(bitmap), format_(format) {}
    virtual ~TDIB() = default;
    TDIB(const TDIB &) = delete;
    TDIB &operator=(const TDIB &) = delete;
    TBitmap &Bitmap() const { return bitmap_; }
    TPixelFormat PixelFormat() const { return format_; }
    // A row outside the image raises EInvalidGraphicOperation "Scan line index out of range".
    virtual std::uint8_t *ScanLine(int row) = 0;

protected:
    TBitmap &bitmap_;
    TPixelFormat format_;
};

// Reads a bitmap in the format asked for: the bitmap itself is converted to it.
class TDIBReader : public TDIB {
public:
    TDIBReader(TBitmap &bitmap, TPixelFormat format);
    std::uint8_t *ScanLine(int row) override;
};

// Builds an image of 8 or 24 bits per pixel as a device-independent bitmap in memory
// (rows bottom-up, each padded to 4 bytes, 8 bits with a colour table of 256 entries)
// and hands it to the bitmap, which reads it as a bitmap file. Nothing is built before
// the first row is asked for; a writer that never built anything leaves the bitmap as it
// was.
class TDIBWriter : public TDIB {
public:
    // Other formats raise "Unsupported PixelFormat", a size below 1 "Invalid image dimensions".
    TDIBWriter(TBitmap &bitmap, const std::vector<TColor> &palette, int height, int width, TPixelFormat format);
    // Hands the image over when Finish was not called (a bitmap that cannot take it stays as it was).
    ~TDIBWriter() override;
    std::uint8_t *ScanLine(int row) override;
    int RowSize() const;
    // The image as a bitmap file: file header, info header with colour table, rows. Empty
    // when nothing was built.
    std::vector<std::uint8_t> FileBytes() const;
    // Hands the image to the bitmap and frees it.
    void Finish();

private:
    void BuildDIB();
    std::vector<TColor> palette_;
    int height_, width_;
    bool built_ = false;
    std::vector<std::uint8_t> header_, pixels_;
};

// ---------------------------------------------------------------- colour reduction

namespace GIFImage {
enum TColorReduction : int {
    reNone, reWeb216, reGray256, reMonochrome, reSystemGray4, reSystem20, reHalftone256, reQuantize,
    reQuantizeSystem, rePalette
};
enum TDitherMode : int { diNearest, diFloydSteinberg, diStucki, diSierra, diJaJuNi, diSteveArche, diBurkes };
} // namespace GIFImage
using GIFImage::TColorReduction;
using GIFImage::TDitherMode;

// Maps a colour to a palette index; gives back the colour of the chosen entry.
class TColorLookup {
public:
    explicit TColorLookup(int colors) : colors_(colors) {}
    virtual ~TColorLookup() = default;
    int Colors() const { return colors_; }
    virtual int NearestIndex(int &red, int &green, int &blue) = 0;

protected:
    int colors_;
};

// Entries of the palette, with a 15-bit inverse table filled as colours are met.
class TFastColorLookup : public TColorLookup {
public:
    explicit TFastColorLookup(const std::vector<TColor> &palette);
    int NearestIndex(int &red, int &green, int &blue) override;

private:
    std::vector<TColor> palette_;
    std::vector<std::int16_t> cells_;
};

// Entries of the palette, nearest by Euclidean distance.
class TSlowColorLookup : public TColorLookup {
public:
    explicit TSlowColorLookup(const std::vector<TColor> &palette);
    int NearestIndex(int &red, int &green, int &blue) override;

private:
    std::vector<TColor> palette_;
};

class TNetscapeColorLookup : public TColorLookup {
public:
    TNetscapeColorLookup() : TColorLookup(216) {}
    int NearestIndex(int &red, int &green, int &blue) override;
};

class TGrayScaleLookup : public TColorLookup {
public:
    TGrayScaleLookup() : TColorLookup(256) {}
    int NearestIndex(int &red, int &green, int &blue) override;
};

class TMonochromeLookup : public TColorLookup {
public:
    TMonochromeLookup() : TColorLookup(2) {}
    int NearestIndex(int &red, int &green, int &blue) override;
};

namespace GIFImage {
// One share of a pixel's error: rows below the pixel (0 = its own row), columns along the
// walk (negative: behind it), and the share in units of the method's divisor.
struct TDitherWeight {
    int Row, Column, Weight;
};
// The weight tables of the error-diffusion methods, shared by their ditherers.
namespace DitherWeights {
inline constexpr TDitherWeight FloydSteinberg[] = {{0, 1, 7}, {1, -1, 3}, {1, 0, 5}, {1, 1, 1}};
inline constexpr TDitherWeight Stucki[] = {{0, 1, 8},  {0, 2, 4},  {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4},
                                           {1, 2, 2},  {2, -2, 1}, {2, -1, 2}, {2, 0, 4},  {2, 1, 2}, {2, 2, 1}};
inline constexpr TDitherWeight Sierra[] = {{0, 1, 5}, {0, 2, 3}, {1, -2, 2}, {1, -1, 4}, {1, 0, 5},
                                           {1, 1, 4}, {1, 2, 2}, {2, -1, 2}, {2, 0, 3},  {2, 1, 2}};
inline constexpr TDitherWeight JaJuNi[] = {{0, 1, 7},  {0, 2, 5},  {1, -2, 3}, {1, -1, 5}, {1, 0, 7}, {1, 1, 5},
                                           {1, 2, 3},  {2, -2, 1}, {2, -1, 3}, {2, 0, 5},  {2, 1, 3}, {2, 2, 1}};
inline constexpr TDitherWeight SteveArche[] = {{0, 2, 32}, {1, -3, 12}, {1, -1, 26}, {1, 1, 30}, {1, 3, 16}, {2, -2, 12},
                                               {2, 0, 26}, {2, 2, 12},  {3, -3, 5},  {3, -1, 12}, {3, 1, 12}, {3, 3, 5}};
inline constexpr TDitherWeight Burkes[] = {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2}};
} // namespace DitherWeights
} // namespace GIFImage

// Walks the rows in serpentine order and maps each pixel to the nearest colour the lookup
// has (diNearest); the error-diffusion methods below spread the mapping error over the
// pixels still to come.
class TDitherEngine {
public:
    TDitherEngine(int width, TColorLookup &lookup);
    virtual ~TDitherEngine() = default;
    TDitherEngine(const TDitherEngine &) = delete;
    TDitherEngine &operator=(const TDitherEngine &) = delete;
    virtual int MapPixel(int red, int green, int blue);
    virtual void StartNextRow();
    // Passes over a pixel that is not mapped (a transparent one): no error comes from it.
    void Skip() { column_ += direction_; }
    int Column() const { return column_; }
    int Direction() const { return direction_; }
    int Width() const { return width_; }

protected:
    // Error diffusion: rows of error sums per channel, pad cells beyond each end of a row.
    TDitherEngine(int width, TColorLookup &lookup, int divisor, int rows, int pad);
    // The colour corrected by the errors spread onto this pixel, looked up; error holds
    // what the chosen colour misses per channel (red, green, blue).
    int MapCorrected(int red, int green, int blue, int error[3]);
    // Adds a channel's error to the pixels the weights name, in the walking direction.
    void Spread(int channel, int error, const GIFImage::TDitherWeight *weights, std::size_t count);
    template <std::size_t N>
    void Spread(int channel, int error, const GIFImage::TDitherWeight (&weights)[N])
    {
        Spread(channel, error, weights, N);
    }
    // Moves to the next pixel of the row.
    void Advance() { column_ += direction_; }

private:
    int width_;
    TColorLookup &lookup_;
    int direction_ = 1;
    int column_ = 0;
    int divisor_ = 1;
    int pad_ = 0;
    // errors_[channel][row][pad + column]
    std::vector<std::vector<std::vector<int>>> errors_;
};

class TFloydSteinbergDitherer : public TDitherEngine {
public:
    TFloydSteinbergDitherer(int width, TColorLookup &lookup);
    int MapPixel(int red, int green, int blue) override;
};

// The methods that spread over three rows and five columns; each says how by SpreadError.
class T5by3Ditherer : public TDitherEngine {
public:
    int MapPixel(int red, int green, int blue) override;

protected:
    T5by3Ditherer(int width, TColorLookup &lookup, int divisor);
    virtual void SpreadError(int channel, int error) = 0;
};

class TStuckiDitherer : public T5by3Ditherer {
public:
    TStuckiDitherer(int width, TColorLookup &lookup);

protected:
    void SpreadError(int channel, int error) override;
};

class TSierraDitherer : public T5by3Ditherer {
public:
    TSierraDitherer(int width, TColorLookup &lookup);

protected:
    void SpreadError(int channel, int error) override;
};

class TJaJuNiDitherer : public T5by3Ditherer {
public:
    TJaJuNiDitherer(int width, TColorLookup &lookup);

protected:
    void SpreadError(int channel, int error) override;
};

// Stevenson-Arce: four rows, every other column.
class TSteveArcheDitherer : public TDitherEngine {
public:
    TSteveArcheDitherer(int width, TColorLookup &lookup);
    int MapPixel(int red, int green, int blue) override;
};

class TBurkesDitherer : public TDitherEngine {
public:
    TBurkesDitherer(int width, TColorLookup &lookup);
    int MapPixel(int red, int green, int blue) override;
};

namespace GIFImage {
// The ditherer of a method over a row width; none for a value that names no method.
std::unique_ptr<TDitherEngine> MakeDitherer(TDitherMode method, int width, TColorLookup &lookup);
} // namespace GIFImage

namespace GIFImage {
std::vector<TColor> WebPalette();
std::vector<TColor> GrayPalette();
std::vector<TColor> BlackWhitePalette();
std::vector<TColor> SystemGrayPalette();
std::vector<TColor> SystemPalette20();
// The fixed palette of broad coverage a true-colour picture is shown through on a screen of
// 256 colours: the colour cube of the web palette and the 20 system colours.
std::vector<TColor> HalftonePalette();
// An octree-quantised palette of `colors` entries (black beyond the colours
// found); with system colours the 20 system colours take entries 0-9 and 246-255.
std::vector<TColor> QuantizedPalette(const TBitmap &bitmap, int colors, int colorBits, bool withSystemColors);
// The bitmap reduced to 8 bits per pixel (reNone: a 24-bit copy).
std::unique_ptr<TBitmap> ReduceToPalette(const TBitmap &source, TColorReduction method, TDitherMode dither,
                                         const std::vector<TColor> &palette, int bits);
} // namespace GIFImage

// One colour table; colours are 0x00BBGGRR.
class TGIFColorMap {
public:
    struct TRGB {
        std::uint8_t Red = 0, Green = 0, Blue = 0;
    };
    virtual ~TGIFColorMap() = default;
    int Count() const { return int(entries_.size()); }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool v) { sorted_ = v; }
    void Reset();
    int Append(TColor color);
    int Find(TColor color) const;
    int FindOrAppend(TColor color);
    void RemoveEntry(int index);
    TColor EntryColor(int index) const;
    const TRGB &Entry(int index) const { return entries_.at(std::size_t(index)); }
    int IndexBits() const;
    void LoadFromStream(GIFImage::TGIFReader &stream, int count);
    void SaveToStream(GIFImage::TGIFBytes &stream) const;
    void LoadFromPalette(const std::vector<TColor> &palette);
    // count entries of 4 bytes each (blue, green, red, unused), as a DIB's colour table holds
    // them; more than 256 raise "Color table overflow".
    void LoadFromRGBQuads(const std::uint8_t *table, int count);
    std::vector<TColor> Palette() const;
    void CopyFrom(const TGIFColorMap &source);
    // Reorders the entries by decreasing use, drops unused ones and remaps the
    // pixels; answers whether a reordering was attempted.
    virtual bool CompactByUse() { return false; }
    std::function<void(const std::string &)> OnNotice;

protected:
    bool ReorderByUse(const std::vector<TGIFSubImage *> &frames);
    virtual void InvalidatePalette() {}

private:
    std::vector<TRGB> entries_;
    bool sorted_ = false;
};

class TGIFLocalColorMap : public TGIFColorMap {
public:
    explicit TGIFLocalColorMap(TGIFSubImage *frame) : frame_(frame) {}
    bool CompactByUse() override;

protected:
    // The frame's rendered bitmap shows the old colours.
    void InvalidatePalette() override;

private:
    TGIFSubImage *frame_;
};

class TGIFGlobalColorMap : public TGIFColorMap {
public:
    explicit TGIFGlobalColorMap(TGIFImage *image) : image_(image) {}
    bool CompactByUse() override;

protected:
    // Every frame drawn with the global colours shows the old ones.
    void InvalidatePalette() override;

private:
    TGIFImage *image_;
};

// One item of a GIF file (the header, a frame, an extension block, the trailer), owned by
// one picture.
class TGIFItem {
public:
    explicit TGIFItem(TGIFImage *image) : image_(image) {}
    virtual ~TGIFItem() = default;
    TGIFItem(const TGIFItem &) = delete;
    TGIFItem &operator=(const TGIFItem &) = delete;
    TGIFImage *Image() const { return image_; }
    // The version of the format the item needs.
    virtual TGIFVersion RequiredVersion() const { return GIFImage::ver87a; }
    // A problem that does not stop reading: the picture's OnNotice hears it (severity 1),
    // with this item as the sender.
    virtual void ReportProblem(const std::string &message) const;
    virtual void SaveToStream(GIFImage::TGIFBytes &stream) const = 0;
    virtual void LoadFromStream(GIFImage::TGIFReader &stream) = 0;
    // The item alone as a file, and back.
    void WriteFile(const std::string &fileName) const;
    void ReadFile(const std::string &fileName);

protected:
    TGIFImage *image_;
};

// One data sub-block kept as it is: 1 to 255 bytes.
class TGIFBlock {
public:
    // size bytes of zeros; a size outside 1 to 255 raises "Invalid GIF data".
    explicit TGIFBlock(int size);
    TGIFBlock(GIFImage::TGIFBytes data); // NOLINT: a block is the bytes it holds
    int Size() const { return int(data_.size()); }
    std::uint8_t *Data() { return data_.data(); }
    const std::uint8_t *Data() const { return data_.data(); }
    const GIFImage::TGIFBytes &Bytes() const { return data_; }
    bool operator==(const TGIFBlock &other) const { return data_ == other.data_; }

private:
    GIFImage::TGIFBytes data_;
};

class TGIFExtension;

// A kind of extension block as the registries know it: its label, how to make one, and how
// it may hand a block over to a more specific kind once more of the block has been seen.
struct TGIFExtensionClass {
    const char *Name;
    std::uint8_t Label;
    std::unique_ptr<TGIFExtension> (*Create)(TGIFSubImage *frame);
    // Answers the class itself, a more specific one, or null when the block cannot be of it.
    const TGIFExtensionClass *(*ResolveSubclass)(const TGIFExtensionClass &self, GIFImage::TGIFReader &stream);
};

namespace GIFImage {
// The labels of extension blocks and their classes. A later registration of a label wins
// over an earlier one.
class TExtensionList {
public:
    TExtensionList();
    void Add(std::uint8_t label, const TGIFExtensionClass &cls);
    const TGIFExtensionClass *Find(std::uint8_t label) const;

private:
    mutable std::mutex lock_;
    std::vector<std::pair<std::uint8_t, const TGIFExtensionClass *>> entries_;
};

// The identifiers of application extensions (8 bytes and a 3-byte authentication code)
// and their classes, compared byte for byte; later registrations win.
class TAppExtensionList {
public:
    TAppExtensionList();
    void Add(const std::array<std::uint8_t, 11> &identifier, const TGIFExtensionClass &cls);
    const TGIFExtensionClass *Find(const std::uint8_t *identifier) const;

private:
    mutable std::mutex lock_;
    std::vector<std::pair<std::array<std::uint8_t, 11>, const TGIFExtensionClass *>> entries_;
};

// The registries, made on first use.
TExtensionList &ExtensionList();
TAppExtensionList &AppExtensionList();
} // namespace GIFImage

class TGIFExtension : public TGIFItem {
public:
    explicit TGIFExtension(TGIFSubImage *frame);
    virtual std::uint8_t BlockLabel() const = 0;
    // Every extension block needs GIF89a.
    TGIFVersion RequiredVersion() const override { return GIFImage::ver89a; }
    void ReportProblem(const std::string &message) const override;
    // Reads "!", the label and the body.
    void LoadFromStream(GIFImage::TGIFReader &stream) override;
    void SaveToStream(GIFImage::TGIFBytes &stream) const override;
    TGIFSubImage *Frame() const { return frame_; }
    virtual const TGIFExtensionClass &ClassType() const = 0;
    // The class of the extension that starts after the "!" at the stream's position, as the
    // registries resolve it; null when none is registered. The position is kept.
    static const TGIFExtensionClass *ClassForLabel(GIFImage::TGIFReader &stream);
    // An extension of that class for the frame; null when none is registered.
    static std::unique_ptr<TGIFExtension> CreateForStream(GIFImage::TGIFReader &stream, TGIFSubImage *frame);
    // What a class answers that has no more specific kinds: itself.
    static const TGIFExtensionClass *ResolveToSelf(const TGIFExtensionClass &self, GIFImage::TGIFReader &stream);

protected:
    virtual void LoadBody(GIFImage::TGIFReader &stream) = 0;
    virtual void SaveBody(GIFImage::TGIFBytes &stream) const = 0;
    TGIFSubImage *frame_;
};

class TGIFGraphicControlExtension : public TGIFExtension {
public:
    explicit TGIFGraphicControlExtension(TGIFSubImage *frame);
    ~TGIFGraphicControlExtension() override;
    std::uint8_t BlockLabel() const override { return 0xF9; }
    static const TGIFExtensionClass &Class();
    const TGIFExtensionClass &ClassType() const override { return Class(); }
    bool Transparent() const { return body_[1] & 1; }
    void SetTransparent(bool v);
    bool UserInput() const { return body_[1] & 2; }
    int Disposal() const { return (body_[1] >> 2) & 7; }
    // The disposal frames are shown and compacted by: the undefined codes 4 to 7 leave the
    // frame in place, as 1 does; the stored code stays as read.
    int DisposalMethod() const { return Disposal() > 3 ? 1 : Disposal(); }
    void SetDisposal(int v) { body_[1] = std::uint8_t((body_[1] & ~0x1C) | ((v & 7) << 2)); }
    int Delay() const { return body_[2] | (body_[3] << 8); }
    void SetDelay(int v)
    {
        body_[2] = std::uint8_t(v);
        body_[3] = std::uint8_t(v >> 8);
    }
    int TransparentColorIndex() const { return body_[4]; }
    void SetTransparentColorIndex(int index);

protected:
    void LoadBody(GIFImage::TGIFReader &stream) override;
    void SaveBody(GIFImage::TGIFBytes &stream) const override;

private:
    std::array<std::uint8_t, 6> body_{4, 0, 0, 0, 0, 0};
};

class TGIFTextExtension : public TGIFExtension {
public:
    using TGIFExtension::TGIFExtension;
    std::uint8_t BlockLabel() const override { return 0x01; }
    static const TGIFExtensionClass &Class();
    const TGIFExtensionClass &ClassType() const override { return Class(); }
    std::vector<std::string> Text;
    std::array<std::uint8_t, 13> Body{12};

protected:
    void LoadBody(GIFImage::TGIFReader &stream) override;
    void SaveBody(GIFImage::TGIFBytes &stream) const override;
};

class TGIFCommentExtension : public TGIFExtension {
public:
    using TGIFExtension::TGIFExtension;
    std::uint8_t BlockLabel() const override { return 0xFE; }
    static const TGIFExtensionClass &Class();
    const TGIFExtensionClass &ClassType() const override { return Class(); }
    std::vector<std::string> Text;

protected:
    void LoadBody(GIFImage::TGIFReader &stream) override;
    void SaveBody(GIFImage::TGIFBytes &stream) const override;
};

class TGIFApplicationExtension : public TGIFExtension {
public:
    using TGIFExtension::TGIFExtension;
    std::uint8_t BlockLabel() const override { return 0xFF; }
    static const TGIFExtensionClass &Class();
    const TGIFExtensionClass &ClassType() const override { return Class(); }
    // After the label: an identifier of 11 bytes is the kind registered for it; one of 10
    // bytes, or of more than 11, or an unregistered one, an unknown kind, which keeps its
    // data as it is; a block too short to hold an identifier stays with this class.
    static const TGIFExtensionClass *ResolveSubclass(const TGIFExtensionClass &self, GIFImage::TGIFReader &stream);
    std::array<std::uint8_t, 11> Identifier{};
    // What a block longer than 11 bytes holds past the identifier, written back with it.
    std::vector<std::uint8_t> IdentifierTail;
    std::string IdentifierText() const { return std::string(Identifier.begin(), Identifier.end()); }

protected:
    void LoadBody(GIFImage::TGIFReader &stream) override;
    void SaveBody(GIFImage::TGIFBytes &stream) const override;
    virtual void ReadAppData(GIFImage::TGIFReader &stream);
    virtual void WriteAppData(GIFImage::TGIFBytes &stream) const;
};

// An application extension of an unregistered kind, kept byte for byte.
class TGIFUnknownAppExtension : public TGIFApplicationExtension {
public:
    using TGIFApplicationExtension::TGIFApplicationExtension;
    static const TGIFExtensionClass &Class();
    const TGIFExtensionClass &ClassType() const override { return Class(); }
    std::vector<TGIFBlock> Blocks;

protected:
    void ReadAppData(GIFImage::TGIFReader &stream) override;
    void WriteAppData(GIFImage::TGIFBytes &stream) const override;
};

// "NETSCAPE2.0" / "ANIMEXTS1.0": loop count (0 = forever) and buffer size.
class TGIFAppExtNSLoop : public TGIFApplicationExtension {
public:
    explicit TGIFAppExtNSLoop(TGIFSubImage *frame);
    static const TGIFExtensionClass &Class();
    const TGIFExtensionClass &ClassType() const override { return Class(); }
    int Loops = 0;
    std::uint32_t BufferSize = 0;

protected:
    void ReadAppData(GIFImage::TGIFReader &stream) override;
    void WriteAppData(GIFImage::TGIFBytes &stream) const override;
};

// An owned list of the items of one picture.
class TGIFList {
public:
    explicit TGIFList(TGIFImage *image) : image_(image) {}
    virtual ~TGIFList() = default;
    TGIFList(const TGIFList &) = delete;
    TGIFList &operator=(const TGIFList &) = delete;
    TGIFImage *Image() const { return image_; }
    virtual int Count() const = 0;
    virtual TGIFItem &Item(int index) const = 0;
    // Frees the items from the first on.
    virtual void Clear() = 0;
    virtual void Delete(int index) = 0;
    // A problem that does not stop reading, with the list as the sender.
    virtual void ReportProblem(const std::string &message) const;
    // Every item in order.
    virtual void SaveToStream(GIFImage::TGIFBytes &stream) const;
    // Reads the items that follow; parent is the frame (extensions) or null (frames).
    virtual void LoadFromStream(GIFImage::TGIFReader &stream, TGIFItem *parent) = 0;

protected:
    TGIFImage *image_;
};

// The list of items of one kind; the code that walks it sees an ordinary sequence.
template <class T>
class TGIFItemList : public TGIFList {
public:
    using Items = std::vector<std::unique_ptr<T>>;
    using TGIFList::TGIFList;
    ~TGIFItemList() override { Clear(); }
    int Count() const override { return int(items_.size()); }
    T &Item(int index) const override { return *items_.at(std::size_t(index)); }
    // Answers the new item's index.
    int Add(std::unique_ptr<T> item)
    {
        items_.push_back(std::move(item));
        return Count() - 1;
    }
    // Frees the items from the front, without moving those behind down at every one: a
    // list of thousands of frames goes in time linear in their number.
    void Clear() override
    {
        for (auto &item : items_)
            item.reset();
        items_.clear();
    }
    void Delete(int index) override { items_.erase(items_.begin() + index); }
    // Takes the item out without freeing it; null when it is not in the list.
    std::unique_ptr<T> Remove(const T *item)
    {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (it->get() == item) {
                std::unique_ptr<T> out = std::move(*it);
                items_.erase(it);
                return out;
            }
        return nullptr;
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    typename Items::iterator begin() { return items_.begin(); }
    typename Items::iterator end() { return items_.end(); }
    typename Items::const_iterator begin() const { return items_.begin(); }
    typename Items::const_iterator end() const { return items_.end(); }
    typename Items::reverse_iterator rbegin() { return items_.rbegin(); }
    typename Items::reverse_iterator rend() { return items_.rend(); }
    std::unique_ptr<T> &operator[](std::size_t i) { return items_[i]; }
    const std::unique_ptr<T> &operator[](std::size_t i) const { return items_[i]; }
    std::unique_ptr<T> &at(std::size_t i) { return items_.at(i); }
    const std::unique_ptr<T> &at(std::size_t i) const { return items_.at(i); }
    std::unique_ptr<T> &front() { return items_.front(); }
    std::unique_ptr<T> &back() { return items_.back(); }
    const std::unique_ptr<T> &front() const { return items_.front(); }
    const std::unique_ptr<T> &back() const { return items_.back(); }
    void push_back(std::unique_ptr<T> item) { items_.push_back(std::move(item)); }
    void pop_back() { items_.pop_back(); }
    void clear() { Clear(); }
    typename Items::iterator erase(typename Items::iterator it) { return items_.erase(it); }
    typename Items::iterator erase(typename Items::iterator first, typename Items::iterator last)
    {
        return items_.erase(first, last);
    }
    typename Items::iterator insert(typename Items::iterator at, std::unique_ptr<T> item)
    {
        return items_.insert(at, std::move(item));
    }

private:
    Items items_;
};

// The extension blocks of a frame.
class TGIFExtensionList : public TGIFItemList<TGIFExtension> {
public:
    using TGIFItemList<TGIFExtension>::TGIFItemList;
    // Extensions until the next image descriptor or trailer; parent is their frame.
    void LoadFromStream(GIFImage::TGIFReader &stream, TGIFItem *parent) override;
};

// The end marker of a file: one byte ";".
class TGIFTrailer : public TGIFItem {
public:
    using TGIFItem::TGIFItem;
    void SaveToStream(GIFImage::TGIFBytes &stream) const override;
    // Another byte than ";" is reported as "Invalid Image trailer"; the end of the data is
    // accepted.
    void LoadFromStream(GIFImage::TGIFReader &stream) override;
};

class TGIFHeader : public TGIFItem {
public:
    explicit TGIFHeader(TGIFImage *image);
    void Clear();
    int Width() const { return lsd_[0] | (lsd_[1] << 8); }
    int Height() const { return lsd_[2] | (lsd_[3] << 8); }
    void SetWidth(int w);
    void SetHeight(int h);
    int BackgroundColorIndex() const { return lsd_[5]; }
    void SetBackgroundColorIndex(int v) { lsd_[5] = std::uint8_t(v); }
    int AspectRatio() const { return lsd_[6]; }
    void SetAspectRatio(int v) { lsd_[6] = std::uint8_t(v); }
    TGIFGlobalColorMap &ColorMap() { return colorMap_; }
    const TGIFGlobalColorMap &ColorMap() const { return colorMap_; }
    TGIFVersion RequiredVersion() const override;
    void LoadFromStream(GIFImage::TGIFReader &stream) override;
    void SaveToStream(GIFImage::TGIFBytes &stream) const override;
    // The screen descriptor and the global colour map of another picture's header.
    void CopyFrom(const TGIFHeader &source);

private:
    std::array<std::uint8_t, 7> lsd_{};
    TGIFGlobalColorMap colorMap_;
};

class TGIFSubImage : public TGIFItem {
public:
    explicit TGIFSubImage(TGIFImage *image);
    ~TGIFSubImage() override;

    void Clear();
    int Left() const { return U16(1); }
    int Top() const { return U16(3); }
    int Width() const { return U16(5); }
    int Height() const { return U16(7); }
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return TRect(Left(), Top(), Left() + Width(), Top() + Height()); }
    bool Interlaced() const { return descriptor_[9] & 0x40; }
    void SetInterlaced(bool v) { descriptor_[9] = std::uint8_t(v ? descriptor_[9] | 0x40 : descriptor_[9] & ~0x40); }
    bool Transparent() const { return transparent_; }
    void SetTransparentFlag(bool v) { transparent_ = v; }
    TGIFGraphicControlExtension *GraphicControlExtension() const { return gce_; }
    void SetGraphicControlExtension(TGIFGraphicControlExtension *e) { gce_ = e; }
    TGIFLocalColorMap &ColorMap() { return colorMap_; }
    const TGIFLocalColorMap &ColorMap() const { return colorMap_; }
    const TGIFColorMap &EffectiveColorMap() const;
    TGIFExtensionList &Extensions() { return extensions_; }
    const TGIFExtensionList &Extensions() const { return extensions_; }
    // Adds an extension owned by the frame; answers it.
    TGIFExtension *AddExtension(std::unique_ptr<TGIFExtension> e);
    void RemoveExtension(TGIFExtension *e);
    int BitsPerPixel() const { return colorMap_.IndexBits(); }
    bool Empty() const { return pixels_.empty() || Width() == 0 || Height() == 0; }
    std::uint8_t *Data() { return pixels_.data(); }
    const std::uint8_t *Data() const { return pixels_.data(); }
    std::uint8_t *ScanLine(int y);
    std::uint8_t &Pixel(int x, int y);
    TGIFVersion RequiredVersion() const override;
    void LoadFromStream(GIFImage::TGIFReader &stream) override;
    void SaveToStream(GIFImage::TGIFBytes &stream) const override;
    // The frame's image data: the minimum code size, the codes of the picture's Encoding in
    // data sub-blocks, the terminator. The codes carry every pixel, also one past the colour
    // table.
    void EncodePixels(GIFImage::TGIFBytes &stream) const;
    // The frame as an 8-bit bitmap with the effective colours; built on demand.
    const TBitmap &RenderedBitmap();
    bool HasBitmap() const { return bitmap_ != nullptr; }
    void FreeBitmap() { bitmap_.reset(); }
    // The entry of RenderedBitmap that the transparent pixels hold (-1: none); valid once it
    // is rendered.
    int RenderedTransparentIndex() const { return renderedTransparentIndex_; }
    // The frame's rectangle scaled from the logical screen into r.
    TRect MapIntoRect(const TRect &r) const;
    // Paints the frame into r (scaled from the logical screen, or tiled at its
    // own size); transparent pixels are left out when transparent is set.
    void PaintInto(TCanvas &canvas, const TRect &r, bool tile, bool transparent);
    // Paints the whole frame stretched into r, or tiled at its own size from its place on
    // the logical screen repeated across r.
    void PaintStretched(TCanvas &canvas, const TRect &r, bool tile, bool transparent);
    // Monochrome pixels: true where the pixel holds the transparent index.
    std::vector<bool> TransparencyMask() const;
    // Whether the frame has pixels that are not painted.
    bool MaskAvailable() const { return transparent_ && gce_ && !Empty(); }
    // The target becomes a copy of the rendered bitmap.
    void CopyTo(TBitmap &target);
    // Removes transparent rows and columns at the edges.
    void TrimTransparentBorders();
    void CopyFrom(const TGIFSubImage &source);
    // From a bitmap of 1, 4, 8 bits (palette kept) or of more bits (reduced
    // by the picture's ReductionMethod; reNone keeps the exact colours).
    void CopyFrom(const TBitmap &source);
    // From any graphic: drawn on a bitmap; what it leaves untouched (and the
    // transparent colour of a transparent bitmap) becomes transparent.
    void CopyFromGraphic(const TGraphic &source);
    // Pixels marked true get a new black entry as the transparent colour; a
    // map with 0 or 256 entries takes no transparency.
    void AddMask(const std::vector<bool> &mask);

private:
    int U16(int at) const { return descriptor_[std::size_t(at)] | (descriptor_[std::size_t(at) + 1] << 8); }
    void DecodePixels(GIFImage::TGIFReader &stream);
    std::array<std::uint8_t, 10> descriptor_{0x2C};
    TGIFLocalColorMap colorMap_;
    TGIFExtensionList extensions_;
    TGIFGraphicControlExtension *gce_ = nullptr;
    bool transparent_ = false;
    std::vector<std::uint8_t> pixels_;
    std::unique_ptr<TBitmap> bitmap_;
    // The palette entry of the rendered bitmap that transparent pixels hold (-1: none).
    int renderedTransparentIndex_ = -1;
};

// The frames of a picture.
class TGIFImageList : public TGIFItemList<TGIFSubImage> {
public:
    using TGIFItemList<TGIFSubImage>::TGIFItemList;
    // Frames until the trailer (zero bytes between blocks are passed over); "Loading..."
    // progress after each. A block that is neither an extension nor an image is reported as
    // "Unknown GIF block type" and ends the frames; the stream is left at the trailer. More
    // frames than the picture's FrameLimit raise "Image has too many frames".
    void LoadFromStream(GIFImage::TGIFReader &stream, TGIFItem *parent) override;
};

// The GIF picture: header, frames and the settings of painting and encoding.
class TGIFImage : public TGraphic {
    friend class TGIFPainter;

public:
    TGIFImage();
    ~TGIFImage() override;
    TGIFImage(const TGIFImage &other);

    int Width() const override { return header_.Width(); }
    int Height() const override { return header_.Height(); }
    // Below a frame's extent raises "Image width (height) too small for contained frames".
    void SetWidth(int w) override;
    void SetHeight(int h) override;
    bool Empty() const override { return images_.empty(); }
    void Draw(TCanvas &canvas, const TRect &r) override;
    void LoadFromStream(std::istream &in) override;
    void SaveToStream(std::ostream &out) const override;
    // What a stored form keeps of the picture: compacted first when
    // GIFImage::OptimizeOnStreamWrite is on.
    void WriteData(std::ostream &out);
    void Assign(const TGraphic &source) override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TGIFImage>(*this); }

    void Clear();
    void LoadFromBytes(const std::uint8_t *data, std::size_t size);
    GIFImage::TGIFBytes SaveToBytes() const;
    // The LZW string table the frames share while the picture is saved, else none.
    THashTable *SavingTable() const { return savingTable_; }
    TGIFHeader &Header() { return header_; }
    const TGIFHeader &Header() const { return header_; }
    TGIFColorMap &GlobalColorMap() { return header_.ColorMap(); }
    int Count() const { return int(images_.size()); }
    TGIFSubImage &Images(int i) { return *images_.at(std::size_t(i)); }
    const TGIFSubImage &Images(int i) const { return *images_.at(std::size_t(i)); }
    TGIFImageList &ImageList() { return images_; }
    // Appends a new empty frame, or a copy of the bitmap.
    TGIFSubImage &Add();
    TGIFSubImage &Add(const TGraphic &graphic);
    // Appends a frame copied from a graphic, or a frame made for this picture as it is; answers
    // its index. A frame of another picture raises "Object type not supported for operation".
    int AppendFrame(const TGraphic &source);
    int AppendFrame(std::unique_ptr<TGIFSubImage> frame);
    // The picture at rest: the first frame on the whole logical screen, opaque and not tiled;
    // null for an empty picture.
    std::unique_ptr<TBitmap> ScreenBitmap() const;
    // The target becomes a copy of the screen bitmap (empty for an empty picture).
    void CopyTo(TBitmap &target) const;
    // Whether frames render through the web palette with error diffusion.
    bool RendersDithered() const;
    TGIFVersion RequiredVersion() const;
    int ColorResolution() const;
    int BitsPerPixel() const;
    TGIFEncoding Encoding() const { return encoding_; }
    void SetEncoding(TGIFEncoding e) { encoding_ = e; }
    TColorReduction ReductionMethod() const { return reduction_; }
    void SetReductionMethod(TColorReduction v) { reduction_ = v; }
    TDitherMode DitherMethod() const { return dither_; }
    void SetDitherMethod(TDitherMode v) { dither_ = v; }
    int QuantizeBits() const { return quantizeBits_; }
    void SetQuantizeBits(int v) { quantizeBits_ = v; }
    // Reorders the global and local maps by use and drops unused colours.
    void Optimize();
    // Makes an animation smaller: sorted and trimmed colour maps (osColorMaps),
    // pixels that repeat the frame underneath made transparent (osMerge),
    // transparent borders cut away (osCrop), extensions that change nothing
    // and empty frames dropped (osCleanup).
    void CompactAnimation(std::uint8_t steps, TColorReduction reduction = GIFImage::reNone, int bits = 8,
                          TDitherMode dither = GIFImage::diNearest);
    // Composes frame index of an animation onto a 32-bit bitmap of the
    // logical screen, honouring transparency and the frames' disposal.
    std::unique_ptr<TBitmap> RenderFrame(int index) const;
    std::uint16_t PaintOptions() const { return paintOptions_; }
    // Frames rendered dithered or plain are rendered again when that changes.
    void SetPaintOptions(std::uint16_t v);
    int StillFrame() const { return stillFrame_; }
    void SetStillFrame(int v) { stillFrame_ = v; }
    int PlaybackSpeed() const { return playbackSpeed_; }
    // Percent; a negative speed is taken as 0 (paused), never as "as fast as possible".
    void SetPlaybackSpeed(int v) { playbackSpeed_ = v < 0 ? 0 : v; }
    TColor BackgroundFill() const { return backgroundFill_; }
    void SetBackgroundFill(TColor v) { backgroundFill_ = v; }
    // The GIF background colour: the global map's entry at the background index.
    TColor BackgroundColor() const;
    GIFImage::TGIFNoticeEvent OnNotice;
    std::function<void(const std::string &stage, int percent)> OnProgress;
    std::function<void(TGIFPainter *)> OnAnimationStart, OnFramePaint, OnFramePainted, OnLoopRestart, OnAnimationEnd;

    // Painters: StartPainter makes one for the canvas rectangle (none for an empty picture
    // or rectangle). One that animates (paThreaded) is answered unlaunched and kept by the
    // picture until it ends or is stopped; any other plays at once and none is answered.
    TGIFPainter *StartPainter(TCanvas &canvas, const TRect &rect, std::uint16_t options);
    // Stops the painter that animates the screen bitmap, and frees that bitmap.
    void StopBufferPainter();
    // Stops every painter of the picture and frees the screen bitmap.
    void StopAllPainters();
    // The painters still animating.
    int PainterCount() const;
    TGIFPainter *Painter(int i) const;
    Classes::TThreadPriority PainterPriority() const { return painterPriority_; }
    void SetPainterPriority(Classes::TThreadPriority v) { painterPriority_ = v; }
    // The frames as the buffer painter shows them now; null when none animates.
    const TBitmap *AnimationScreen() const { return animationScreen_.get(); }

    void ReportProblem(const void *sender, const std::string &message) const;
    // A colour map changed: the rendered bitmaps of the frames it colours (the frame's own,
    // or every frame drawn with the global map when frame is null) are built again, and the
    // picture's owner repaints when one was shown.
    void PaletteChanged(TGIFSubImage *frame);
    // Counts the pixels of a frame being read, held pixels of which beyond are those its
    // image data does not give; raises "Image is too large" when the frames read hold more
    // than PixelLimit pixels, or more than PixelsBeyondDataLimit beyond their data.
    void ChargePixels(std::uint64_t held, std::uint64_t beyondData);
    std::uint64_t PixelLimit() const { return pixelLimit_; }
    void SetPixelLimit(std::uint64_t v) { pixelLimit_ = v; }
    std::uint64_t PixelsBeyondDataLimit() const { return beyondDataLimit_; }
    void SetPixelsBeyondDataLimit(std::uint64_t v) { beyondDataLimit_ = v; }
    // Frames a load takes before it raises "Image has too many frames" (GIFImage::MaxFrames
    // unless set lower).
    std::size_t FrameLimit() const { return frameLimit_; }
    void SetFrameLimit(std::size_t v) { frameLimit_ = std::min(v, GIFImage::MaxFrames); }
    void Progress(const std::string &stage, int percent) const;

private:
    void CopySettings(const TGIFImage &other);
    void GrowScreenToFrames();
    // While the frames are saved: the picture's bits per pixel, worked out once for all of
    // them (saving stays linear in the frames); -1 otherwise.
    mutable int savingBits_ = -1;
    // While the frames are saved: the LZW string table they share; none otherwise.
    mutable THashTable *savingTable_ = nullptr;
    void DrawAnimation(TCanvas &canvas, const TRect &r);
    void ReleaseStoppedPainters();
    TGIFHeader header_;
    // Painters own their timers; a stopped one is kept until no step of a painter runs,
    // since a painter's own event handler may stop it.
    std::vector<std::unique_ptr<TGIFPainter>> painters_, stopped_;
    TGIFPainter *bufferPainter_ = nullptr;
    std::unique_ptr<TBitmap> animationScreen_;
    int stepping_ = 0;
    Classes::TThreadPriority painterPriority_ = Classes::TThreadPriority::tpNormal;
    bool drawing_ = false;
    std::uint64_t loadedPixels_ = 0, pixelsBeyondData_ = 0;
    std::uint64_t pixelLimit_ = GIFImage::MaxPicturePixels;
    std::uint64_t beyondDataLimit_ = GIFImage::MaxPixelsBeyondData;
    std::size_t frameLimit_ = GIFImage::MaxFrames;
    TGIFImageList images_{this};
    TGIFEncoding encoding_ = GIFImage::enLZW;
    std::uint16_t paintOptions_ = GIFImage::DefaultPaintOptions;
    int stillFrame_ = -1;
    int playbackSpeed_ = 100;
    TColor backgroundFill_ = clNone;
    TColorReduction reduction_ = GIFImage::reWeb216;
    TDitherMode dither_ = GIFImage::diNearest;
    int quantizeBits_ = 8;
};

// Plays the frames of a picture onto a canvas rectangle, honouring delays,
// disposal methods and the looping extension. Step paints one frame and
// answers how long to wait before the next step, so that an animation can be
// driven by hand. A launched painter takes its steps from a timer of the main
// thread, so every paint and event runs there and nothing else touches the
// picture or its bitmaps meanwhile.
class TGIFPainter {
public:
    TGIFPainter(TGIFImage &picture, TCanvas &canvas, const TRect &rect, std::uint16_t options);
    ~TGIFPainter();
    TGIFPainter(const TGIFPainter &) = delete;
    TGIFPainter &operator=(const TGIFPainter &) = delete;

    // Fires OnAnimationStart; the first Step paints frame 0.
    void Start();
    // Paints the next frame; answers the wait in milliseconds before the next
    // step (-1 without limit at playback speed 0), or nullopt once ended.
    std::optional<int> Step();
    bool Ended() const { return ended_; }
    int ActiveFrame() const { return activeFrame_; }
    void SetActiveFrame(int v) { activeFrame_ = v; }
    int LoopCount() const { return loopCount_; }
    std::uint16_t Options() const { return options_; }
    TCanvas &Canvas() const { return canvas_; }
    const TRect &Rect() const { return rect_; }
    // The rectangle as last painted: frames composed over what the canvas showed there.
    const TBitmap &Buffer() const { return *buffer_; }

    // Paints the first frame at once and the others as the timer comes round;
    // a paused painter (speed 0) waits for a stop request.
    void Launch();
    // Plays the whole animation in the caller's thread, serving its events while
    // it waits (what a painter without paThreaded does).
    void RunToEnd();
    // Ends the animation (firing OnAnimationEnd when it had begun).
    void RequestStop();
    bool Running() const { return launched_ && !ended_; }
    // The timer that takes the next step: tests read its interval and fire it.
    TOneShotTimer &Timer() { return timer_; }
    Classes::TThreadPriority Priority() const { return priority_; }
    void SetPriority(Classes::TThreadPriority v) { priority_ = v; }
    // The message of an exception that ended the animation; empty when none did.
    const std::string &Error() const { return error_; }
    // Called after every step the timer takes (the painter may be freed by it).
    std::function<void(TGIFPainter *)> OnStepped;
    // The time in milliseconds the waits are measured by: a steady clock unless a test gives
    // its own before the first step.
    std::function<std::int64_t()> Clock;

private:
    void Fire(const std::function<void(TGIFPainter *)> &event);
    void Finish();
    // The wait after a frame of the given delay units, less half of what the last wait and
    // the painting since overran it, so that the animation keeps its pace.
    int NextWait(int units);
    // Frames over what earlier frames left, through the buffer that disposal needs.
    void PaintWithDisposal(int index, int disposal);
    // A frame straight onto the canvas, when no frame is ever disposed of.
    void PaintDirect(int index);
    // Puts back what lay under the frame's area before any frame: the canvas itself when
    // transparent pixels show through, else the background colour.
    void RestoreFrameArea(const TRect &area);
    void Tick();
    // One step; an exception ends the animation quietly and is kept in Error.
    std::optional<int> GuardedStep();

    TGIFImage &picture_;
    TCanvas &canvas_;
    TRect rect_;
    std::uint16_t options_;
    int speed_;
    int activeFrame_ = -1;
    bool started_ = false;
    bool begun_ = false;
    bool ended_ = false;
    bool launched_ = false;
    bool passStart_ = true;
    bool loopSeen_ = false;
    int loopCount_ = 1;
    int restartFrame_ = 0;
    int previousDisposal_ = 1;
    // Whether some frame is disposed of (restored to the background or to the state before
    // it) or the area is cleared at each pass: then frames are composed in the buffer.
    bool disposing_ = false;
    // When the last wait was worked out, and how long it was (ms).
    std::int64_t lastTime_ = 0;
    std::int64_t lag_ = 0;
    bool timed_ = false;
    Classes::TThreadPriority priority_ = Classes::TThreadPriority::tpNormal;
    TColor background_ = TColor(0);
    // The rectangle as composed so far, the state disposal 3 returns to, and what the canvas
    // showed under the rectangle when the painter began (colours as TColor, rectangle-sized).
    std::vector<std::uint32_t> screen_, saved_, under_;
    int bufferWidth_ = 0, bufferHeight_ = 0;
    // Whether the canvas had a surface when the painter began (paCheckCanvas).
    bool canvasAttached_ = false;
    std::unique_ptr<TBitmap> buffer_;
    TOneShotTimer timer_;
    std::string error_;
};

namespace GIFImage {
// Whether pictures are compacted (every step, colours kept) before a stored form keeps
// them; off unless switched on.
bool OptimizeOnStreamWrite();
void SetOptimizeOnStreamWrite(bool on);
// Registers TGIFImage for the extension "gif" (idempotent).
void Register();
// Whether the screen shows at most 256 colours; the platform's screens are all true colour.
bool LowColorDisplay();
} // namespace GIFImage
