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
#include <optional>
#include <string>
#include <vector>

class TGIFImage;
class TGIFSubImage;
class TGIFPainter;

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
// Frames larger than this many pixels are refused before any allocation:
// a hostile header may declare 65535 x 65535.
constexpr std::uint64_t MaxFramePixels = std::uint64_t(1) << 26;
// All frames of one picture together, so that many large frames cannot
// exhaust memory either.
constexpr std::uint64_t MaxPicturePixels = std::uint64_t(1) << 28;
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
void DecodePixels(TGIFReader &stream, std::uint8_t *pixels, int width, int height, bool interlaced,
                  std::uint8_t fill, const std::function<void(const std::string &)> &notice);
// Writes the image data of the pixels; every pixel must be below colorCount.
void EncodePixels(TGIFBytes &stream, TGIFEncoding encoding, int minCodeSize, int colorCount,
                  const std::uint8_t *pixels, int width, int height, bool interlaced);
} // namespace GIFImage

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

// Walks the rows in serpentine order and maps each pixel; the error-diffusion
// methods spread the mapping error over the pixels still to come.
class TDitherEngine {
public:
    TDitherEngine(int width, TColorLookup &lookup, TDitherMode method = GIFImage::diNearest);
    int MapPixel(int red, int green, int blue);
    void StartNextRow();
    int Column() const { return column_; }
    int Direction() const { return direction_; }
    int Width() const { return width_; }

private:
    struct TWeight {
        int row, dx, weight;
    };
    int width_;
    TColorLookup &lookup_;
    int direction_ = 1;
    int column_ = 0;
    int divisor_ = 1;
    int pad_ = 0;
    std::vector<TWeight> weights_;
    // errors_[channel][row][pad + column]
    std::vector<std::vector<std::vector<int>>> errors_;
};

namespace GIFImage {
std::vector<TColor> WebPalette();
std::vector<TColor> GrayPalette();
std::vector<TColor> BlackWhitePalette();
std::vector<TColor> SystemGrayPalette();
std::vector<TColor> SystemPalette20();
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

private:
    TGIFSubImage *frame_;
};

class TGIFGlobalColorMap : public TGIFColorMap {
public:
    explicit TGIFGlobalColorMap(TGIFImage *image) : image_(image) {}
    bool CompactByUse() override;

private:
    TGIFImage *image_;
};

class TGIFExtension {
public:
    explicit TGIFExtension(TGIFSubImage *frame) : frame_(frame) {}
    virtual ~TGIFExtension() = default;
    virtual std::uint8_t BlockLabel() const = 0;
    virtual TGIFVersion RequiredVersion() const { return GIFImage::ver89a; }
    // Reads "!", the label and the body.
    void LoadFromStream(GIFImage::TGIFReader &stream);
    void SaveToStream(GIFImage::TGIFBytes &stream) const;
    TGIFSubImage *Frame() const { return frame_; }
    // The class for the extension that starts after the "!" at the stream's
    // position; null when none is registered. The position is kept.
    static std::unique_ptr<TGIFExtension> CreateForStream(GIFImage::TGIFReader &stream, TGIFSubImage *frame);

protected:
    virtual void LoadBody(GIFImage::TGIFReader &stream) = 0;
    virtual void SaveBody(GIFImage::TGIFBytes &stream) const = 0;
    void ReportProblem(const std::string &message) const;
    TGIFSubImage *frame_;
};

class TGIFGraphicControlExtension : public TGIFExtension {
public:
    explicit TGIFGraphicControlExtension(TGIFSubImage *frame);
    ~TGIFGraphicControlExtension() override;
    std::uint8_t BlockLabel() const override { return 0xF9; }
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
    std::vector<std::string> Text;

protected:
    void LoadBody(GIFImage::TGIFReader &stream) override;
    void SaveBody(GIFImage::TGIFBytes &stream) const override;
};

class TGIFApplicationExtension : public TGIFExtension {
public:
    using TGIFExtension::TGIFExtension;
    std::uint8_t BlockLabel() const override { return 0xFF; }
    std::array<std::uint8_t, 11> Identifier{};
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
    std::vector<GIFImage::TGIFBytes> Blocks;

protected:
    void ReadAppData(GIFImage::TGIFReader &stream) override;
    void WriteAppData(GIFImage::TGIFBytes &stream) const override;
};

// "NETSCAPE2.0" / "ANIMEXTS1.0": loop count (0 = forever) and buffer size.
class TGIFAppExtNSLoop : public TGIFApplicationExtension {
public:
    explicit TGIFAppExtNSLoop(TGIFSubImage *frame);
    int Loops = 0;
    std::uint32_t BufferSize = 0;

protected:
    void ReadAppData(GIFImage::TGIFReader &stream) override;
    void WriteAppData(GIFImage::TGIFBytes &stream) const override;
};

class TGIFHeader {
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
    TGIFVersion RequiredVersion() const;
    void LoadFromStream(GIFImage::TGIFReader &stream);
    void SaveToStream(GIFImage::TGIFBytes &stream) const;

private:
    TGIFImage *image_;
    std::array<std::uint8_t, 7> lsd_{};
    TGIFGlobalColorMap colorMap_;
};

class TGIFSubImage {
public:
    explicit TGIFSubImage(TGIFImage *image);
    ~TGIFSubImage();
    TGIFSubImage(const TGIFSubImage &) = delete;
    TGIFSubImage &operator=(const TGIFSubImage &) = delete;

    TGIFImage *Image() const { return image_; }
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
    std::vector<std::unique_ptr<TGIFExtension>> &Extensions() { return extensions_; }
    const std::vector<std::unique_ptr<TGIFExtension>> &Extensions() const { return extensions_; }
    // Adds an extension owned by the frame; answers it.
    TGIFExtension *AddExtension(std::unique_ptr<TGIFExtension> e);
    void RemoveExtension(TGIFExtension *e);
    int BitsPerPixel() const { return colorMap_.IndexBits(); }
    bool Empty() const { return pixels_.empty() || Width() == 0 || Height() == 0; }
    std::uint8_t *Data() { return pixels_.data(); }
    const std::uint8_t *Data() const { return pixels_.data(); }
    std::uint8_t *ScanLine(int y);
    std::uint8_t &Pixel(int x, int y);
    TGIFVersion RequiredVersion() const;
    void LoadFromStream(GIFImage::TGIFReader &stream);
    void SaveToStream(GIFImage::TGIFBytes &stream) const;
    // The frame as an 8-bit bitmap with the effective colours; built on demand.
    const TBitmap &RenderedBitmap();
    bool HasBitmap() const { return bitmap_ != nullptr; }
    void FreeBitmap() { bitmap_.reset(); }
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
    void ReportProblem(const std::string &message) const;

private:
    int U16(int at) const { return descriptor_[std::size_t(at)] | (descriptor_[std::size_t(at) + 1] << 8); }
    void DecodePixels(GIFImage::TGIFReader &stream);
    void LoadExtensions(GIFImage::TGIFReader &stream);
    TGIFImage *image_;
    std::array<std::uint8_t, 10> descriptor_{0x2C};
    TGIFLocalColorMap colorMap_;
    std::vector<std::unique_ptr<TGIFExtension>> extensions_;
    TGIFGraphicControlExtension *gce_ = nullptr;
    bool transparent_ = false;
    std::vector<std::uint8_t> pixels_;
    std::unique_ptr<TBitmap> bitmap_;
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
    TGIFHeader &Header() { return header_; }
    const TGIFHeader &Header() const { return header_; }
    TGIFColorMap &GlobalColorMap() { return header_.ColorMap(); }
    int Count() const { return int(images_.size()); }
    TGIFSubImage &Images(int i) { return *images_.at(std::size_t(i)); }
    const TGIFSubImage &Images(int i) const { return *images_.at(std::size_t(i)); }
    std::vector<std::unique_ptr<TGIFSubImage>> &ImageList() { return images_; }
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
    void SetPaintOptions(std::uint16_t v) { paintOptions_ = v; }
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
    // Counts pixels decoded while loading; raises "Image is too large" past the limit.
    void ChargePixels(std::uint64_t count);
    std::uint64_t PixelLimit() const { return pixelLimit_; }
    void SetPixelLimit(std::uint64_t v) { pixelLimit_ = v; }
    void Progress(const std::string &stage, int percent) const;

private:
    void CopySettings(const TGIFImage &other);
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
    std::uint64_t loadedPixels_ = 0;
    std::uint64_t pixelLimit_ = GIFImage::MaxPicturePixels;
    std::vector<std::unique_ptr<TGIFSubImage>> images_;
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
    // The composed logical screen as last painted.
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

private:
    void Fire(const std::function<void(TGIFPainter *)> &event);
    void Finish();
    void PaintFrame(int index, int disposal);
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
    Classes::TThreadPriority priority_ = Classes::TThreadPriority::tpNormal;
    TColor background_ = TColor(0);
    std::vector<std::uint32_t> screen_, saved_;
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
