// Row access to bitmaps, and images built row by row as bitmap files in memory.
#include "imaging/GIFImage.h"

#include <cstring>
#include <new>
#include <algorithm>

namespace {
// The largest pixel block a writer builds: a frame of the largest size at 24 bits.
constexpr std::uint64_t MaxDIBBytes = std::uint64_t(256) << 20;

[[noreturn]] void RowOutOfRange() { throw EInvalidGraphicOperation("Scan line index out of range"); }

// Stores the low 16 bits of v, low byte first, whatever the byte order of the host; higher bits
// are dropped, which PutU32 relies on when it passes the whole value for its lower half.
void PutU16(std::uint8_t *at, std::uint32_t v)
{
    at[0] = std::uint8_t(v);
    at[1] = std::uint8_t(v >> 8);
}

void PutU32(std::uint8_t *at, std::uint32_t v)
{
    PutU16(at, v);
    PutU16(at + 2, v >> 16);
}
} // namespace

// A reader works on the caller's bitmap itself: if its format differs from the one asked for, the
// bitmap is converted in place and stays so after the reader is gone.
TDIBReader::TDIBReader(TBitmap &bitmap, TPixelFormat format) : TDIB(bitmap, format)
{
    if (bitmap_.PixelFormat() != format)
        bitmap_.SetPixelFormat(format);
}

std::uint8_t *TDIBReader::ScanLine(int row)
{
    if (row < 0 || row >= bitmap_.Height())
        RowOutOfRange();
    return bitmap_.ScanLine(row);
}

TDIBWriter::TDIBWriter(TBitmap &bitmap, const std::vector<TColor> &palette, int height, int width,
                       TPixelFormat format)
    : TDIB(bitmap, format), palette_(palette), height_(height), width_(width)
{
    if (format != Graphics::pf8bit && format != Graphics::pf24bit)
        throw GIFException("Unsupported PixelFormat");
    if (width < 1 || height < 1)
        throw GIFException("Invalid image dimensions");
}

TDIBWriter::~TDIBWriter()
{
    // Rows are handed over on destruction at the latest; a writer whose ScanLine was never called,
    // or that was finished already, leaves the bitmap alone.
    if (!built_)
        return;
    // A destructor cannot report; the bitmap then keeps what it showed.
    try {
        Finish();
    } catch (const std::exception &) {
    }
}

int TDIBWriter::RowSize() const
{
    // Bitmap rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, rounded
    // up to 128, so 16 bytes. The product is taken in 64 bits because width times bits can exceed
    // an int.
    const int bits = format_ == Graphics::pf8bit ? 8 : 24;
    return int(((std::int64_t(width_) * bits + 31) & ~std::int64_t(31)) / 8);
}

// Prepares the info header, the colour table and zeroed rows. built_ is set only at the very end,
// so a failed allocation leaves the writer unbuilt and Finish has nothing to hand over.
void TDIBWriter::BuildDIB()
{
    header_.clear();
    pixels_.clear();
    built_ = false;
    const bool indexed = format_ == Graphics::pf8bit;
    const std::uint64_t bytes = std::uint64_t(RowSize()) * std::uint64_t(height_);
    if (bytes > MaxDIBBytes)
        throw SysUtils::EOutOfMemory("Failed to allocate memory for GIF DIB");
    std::vector<std::uint8_t> header(indexed ? 40 + 256 * 4 : 40, 0);
    PutU32(&header[0], 40);
    PutU32(&header[4], std::uint32_t(width_));
    PutU32(&header[8], std::uint32_t(height_)); // positive: rows stored bottom-up
    PutU16(&header[12], 1);
    PutU16(&header[14], indexed ? 8 : 24);
    if (indexed) {
        const std::size_t used = std::min<std::size_t>(palette_.size(), 256);
        // The table has 256 entries whatever the palette's size, and those past the palette stay
        // black; the next field tells how many were really given.
        PutU32(&header[32], 256);
        PutU32(&header[36], std::uint32_t(used));
        for (std::size_t i = 0; i < used; ++i) {
            const std::uint32_t c = std::uint32_t(palette_[i]);
            std::uint8_t *q = &header[40 + 4 * i];
            q[0] = std::uint8_t(c >> 16); // blue, green, red, 0
            q[1] = std::uint8_t(c >> 8);
            q[2] = std::uint8_t(c);
        }
    }
    try {
        pixels_.assign(std::size_t(bytes), 0);
    } catch (const std::bad_alloc &) {
        throw SysUtils::EOutOfMemory("Failed to allocate memory for GIF DIB");
    }
    header_ = std::move(header);
    built_ = true;
}

// The first call builds the pixel block. Rows count from the top but lie bottom-up, so with height
// 3 row 0 starts at 2 * RowSize(). The pointer is good until Finish or another build clears the
// block.
std::uint8_t *TDIBWriter::ScanLine(int row)
{
    if (!built_)
        BuildDIB();
    if (pixels_.empty())
        throw GIFException("Image has no DIB");
    if (row < 0 || row >= height_)
        RowOutOfRange();
    return pixels_.data() + std::size_t(height_ - row - 1) * std::size_t(RowSize());
}

std::vector<std::uint8_t> TDIBWriter::FileBytes() const
{
    if (!built_)
        return {};
    // The pixels follow the 14-byte file header, the 40-byte info header and the colour table:
    // offset 54 at 24 bits, 1078 at 8 bits.
    const std::size_t offset = 14 + header_.size();
    std::vector<std::uint8_t> file(offset + pixels_.size());
    PutU16(&file[0], 0x4D42); // "BM"
    PutU32(&file[2], std::uint32_t(file.size()));
    PutU32(&file[10], std::uint32_t(offset));
    std::memcpy(&file[14], header_.data(), header_.size());
    std::memcpy(&file[offset], pixels_.data(), pixels_.size());
    return file;
}

void TDIBWriter::Finish()
{
    if (!built_)
        return;
    // The rows go straight into a bitmap of the format and palette the file would give:
    // a frame of tens of megapixels is not copied through a bitmap file four times over.
    TBitmap image(width_, height_, format_);
    if (format_ == Graphics::pf8bit) {
        std::vector<TColor> palette(palette_.begin(), palette_.begin() + std::ptrdiff_t(std::min<std::size_t>(palette_.size(), 256)));
        // Padded with black to match the table BuildDIB writes.
        palette.resize(256, TColor(0));
        image.SetPalette(palette);
    }
    const std::size_t bytes = std::size_t(width_) * (format_ == Graphics::pf8bit ? 1 : 3);
    // Turns the bottom-up rows over and copies the pixel bytes without the padding.
    for (int y = 0; y < height_; ++y)
        std::memcpy(image.ScanLine(y), pixels_.data() + std::size_t(height_ - y - 1) * std::size_t(RowSize()), bytes);
    // Cleared before the assignment, so if that throws the destructor does not try the same rows
    // again.
    header_.clear();
    pixels_.clear();
    built_ = false;
    bitmap_.Assign(image);
}
