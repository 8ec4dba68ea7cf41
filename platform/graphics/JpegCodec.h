// JPEG pictures through libjpeg's IJG 62 interface. The codec's own failures
// raise EInvalidGraphic("JPEG error #<code>").
#pragma once

#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/Graphics.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace JpegCodec {
// Decodes to a 24-bit (colour) or 8-bit grey-palette bitmap of at most
// BmpCodec::MaxCompressedPixels and SizeLimits::MaxSide a side; entropy data that ends before the last row
// is an error, not rows of zeros.
BmpCodec::TDib Decode(const std::uint8_t *data, std::size_t size);
// Encodes a 24-bit bitmap (rows top-down, B G R) with the quality 1..100.
std::vector<std::uint8_t> Encode(const BmpCodec::TDib &dib, int quality, bool grayscale, bool progressive);
// The codes of "JPEG error #<code>" for a picture above the size limit and for
// entropy data that ends before the last row.
extern const int TooLargeCode;
extern const int EndOfDataCode;
// Width and height from the header alone.
TSize ReadSize(const std::uint8_t *data, std::size_t size);
} // namespace JpegCodec

namespace JpegCodec {
enum TJPEGPixelFormat { jf24Bit, jf8Bit };
} // namespace JpegCodec
using JpegCodec::TJPEGPixelFormat;

class TJPEGImage : public TGraphic {
public:
    TJPEGImage();
    ~TJPEGImage() override;
    TJPEGImage(const TJPEGImage &other);

    int Width() const override { return size_.cx; }
    int Height() const override { return size_.cy; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    bool Empty() const override { return data_.empty() && !bitmap_; }
    int CompressionQuality() const { return quality_; }
    void SetCompressionQuality(int q);
    bool Grayscale() const { return grayscale_; }
    void SetGrayscale(bool v) { grayscale_ = v; }
    bool ProgressiveEncoding() const { return progressive_; }
    void SetProgressiveEncoding(bool v) { progressive_ = v; }
    TJPEGPixelFormat PixelFormat() const { return pixelFormat_; }
    void SetPixelFormat(TJPEGPixelFormat f) { pixelFormat_ = f; }
    // Compresses the bitmap taken by Assign (done by saving as well).
    void Compress();
    // Decodes the picture (done by drawing as well).
    void DIBNeeded();
    const TBitmap &Bitmap();

    void Draw(TCanvas &canvas, const TRect &r) override;
    void LoadFromStream(std::istream &in) override;
    void SaveToStream(std::ostream &out) const override;
    void Assign(const TGraphic &source) override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TJPEGImage>(*this); }

private:
    std::vector<std::uint8_t> data_;  // compressed
    std::unique_ptr<TBitmap> bitmap_; // decoded, or waiting for compression
    TSize size_;
    int quality_ = 90;
    bool grayscale_ = false;
    bool progressive_ = false;
    TJPEGPixelFormat pixelFormat_ = JpegCodec::jf24Bit;
};
