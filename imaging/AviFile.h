// RIFF AVI files (AVI 1.0 with an idx1 index) of one video stream: the writer takes
// bitmaps and stores them uncompressed (24-bit BI_RGB, bottom-up rows) or as Motion
// JPEG; the reader gives back the frames of a file's first video stream in either of
// these forms, and refuses anything it cannot read safely.
#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/rtl/SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Reading or writing an AVI file failed; the message says why.
class EAviError : public SysUtils::Exception {
public:
    using SysUtils::Exception::Exception;
};

namespace AviFile {

// A four-character code as the file stores it: the first character in the lowest byte.
constexpr std::uint32_t FourCC(const char (&s)[5])
{
    return std::uint32_t(std::uint8_t(s[0])) | std::uint32_t(std::uint8_t(s[1])) << 8
           | std::uint32_t(std::uint8_t(s[2])) << 16 | std::uint32_t(std::uint8_t(s[3])) << 24;
}
// The code as four characters (lowest byte first); empty for 0.
std::string FourCCText(std::uint32_t Code);
// The code of the first four characters of a text, in upper case; 0 for an empty text.
std::uint32_t FourCCOf(const std::string &Text);

// The compressors the writer has besides no compression.
constexpr std::uint32_t MotionJpeg = FourCC("MJPG");

// Limits of what the reader accepts: larger values in a file are damage or an attack,
// not a video anyone records from a chart.
constexpr int MaxDimension = 16384;
constexpr std::int64_t MaxFramePixels = std::int64_t(1) << 26;
constexpr int MaxFrames = 1 << 20;
constexpr int MaxListDepth = 4;

// JPEG quality 1..100 for a compression quality of 0..10000.
int JpegQuality(int CompressionQuality);

// Where the writer's bytes go: writes at any offset and cutting back to a size.
class TAviTarget {
public:
    virtual ~TAviTarget() = default;
    // False when not every byte could be written.
    virtual bool Write(std::uint64_t Offset, const void *Data, std::size_t Size) = 0;
    // Cuts (or extends) the target to Size bytes; false on failure.
    virtual bool Truncate(std::uint64_t Size) = 0;
    // Why the last operation failed, for the message.
    virtual std::string LastError() const { return {}; }
};

// A file, created or emptied; EInOutError when it cannot be.
std::unique_ptr<TAviTarget> CreateFileTarget(const std::string &FileName);

// Bytes in memory; writes that would reach beyond Limit fail, as on a full disk.
class TMemoryTarget : public TAviTarget {
public:
    std::vector<std::uint8_t> Bytes;
    std::uint64_t Limit = UINT64_MAX;
    bool Write(std::uint64_t Offset, const void *Data, std::size_t Size) override;
    bool Truncate(std::uint64_t Size) override;
    std::string LastError() const override { return "No space left"; }
};

// Passes everything on to a target the caller keeps: the writer owns the target it is
// given and lets it go when it finishes, this one stays readable afterwards.
class TTargetRef : public TAviTarget {
public:
    explicit TTargetRef(TAviTarget &Into) : into_(Into) {}
    bool Write(std::uint64_t Offset, const void *Data, std::size_t Size) override { return into_.Write(Offset, Data, Size); }
    bool Truncate(std::uint64_t Size) override { return into_.Truncate(Size); }
    std::string LastError() const override { return into_.LastError(); }

private:
    TAviTarget &into_;
};

struct TAviStreamFormat {
    int Width = 0;
    int Height = 0;
    // The frame rate is Rate / Scale frames per second.
    std::uint32_t Scale = 1;
    std::uint32_t Rate = 25;
    // 0: uncompressed; MotionJpeg.
    std::uint32_t Compression = 0;
    // 0..10000.
    int Quality = 8000;
};

// Writes the headers when made; every frame is appended at once, and the index and the
// final counts are written by Finish (also by the destructor), so that a recording cut
// short by a failing target still leaves a playable file of the frames written.
class TAviWriter {
public:
    // Raises EAviError for a size or compressor the writer cannot write, or when the
    // headers cannot be written.
    TAviWriter(std::unique_ptr<TAviTarget> Target, const TAviStreamFormat &Format);
    ~TAviWriter();
    TAviWriter(const TAviWriter &) = delete;
    TAviWriter &operator=(const TAviWriter &) = delete;

    // Appends a frame; a bitmap of another size is scaled to the stream's size. When the
    // target refuses the frame it is cut back to the frames before, the file finished
    // and EAviError raised; the writer then takes no more frames.
    void AddFrame(const TBitmap &Frame);
    // Writes the index and the counts; later calls do nothing. EAviError when the target
    // refuses them.
    void Finish();
    bool Finished() const { return finished_; }
    int FrameCount() const { return int(frames_.size()); }
    const TAviStreamFormat &Format() const { return format_; }

private:
    struct TIndexEntry {
        std::uint32_t Offset;
        std::uint32_t Size;
    };
    void Put(std::uint64_t Offset, const std::vector<std::uint8_t> &Bytes);
    bool FinishQuietly(std::string &Why);
    std::vector<std::uint8_t> FrameBytes(const TBitmap &Frame) const;
    std::unique_ptr<TAviTarget> target_;
    TAviStreamFormat format_;
    std::vector<TIndexEntry> frames_;
    std::uint64_t end_ = 0;
    std::uint32_t largest_ = 0;
    bool finished_ = false;
};

struct TAviStreamInfo {
    int Width = 0;
    int Height = 0;
    std::uint32_t Handler = 0;     // the stream header's handler code
    std::uint32_t Compression = 0; // 0 or MotionJpeg
    int BitCount = 0;              // of uncompressed frames: 24 or 32
    std::uint32_t Scale = 0;
    std::uint32_t Rate = 0;
    std::uint32_t Start = 0;
    std::uint32_t Length = 0;      // frames the stream header announces
    int Quality = -1;
    double FramesPerSecond() const { return Scale ? double(Rate) / Scale : 0; }
};

// The first video stream of a file. Every size read is checked against the bytes
// present, the LIST nesting is bounded, and a failed Open leaves the reader as it was.
class TAviReader {
public:
    TAviReader();
    ~TAviReader();
    TAviReader(const TAviReader &) = delete;
    TAviReader &operator=(const TAviReader &) = delete;
    TAviReader(TAviReader &&) noexcept;
    TAviReader &operator=(TAviReader &&) noexcept;

    // EAviError (or EInOutError when the file cannot be opened) on failure.
    void Open(const std::string &FileName);
    void Open(std::vector<std::uint8_t> Bytes);
    void Close();
    bool Active() const { return source_ != nullptr; }
    const TAviStreamInfo &Info() const { return info_; }
    // The frames found in the file's 'movi' list.
    int FrameCount() const { return int(frames_.size()); }
    // Frame Index as a 24-bit bitmap of the stream's size; EAviError when its data is
    // damaged, ERangeError for an index outside the frames.
    void ReadFrame(int Index, TBitmap &Into) const;

    class TSource;

private:
    struct TFrame {
        std::uint64_t Offset;
        std::uint32_t Size;
    };
    void Parse(std::unique_ptr<TSource> Source);
    std::unique_ptr<TSource> source_;
    TAviStreamInfo info_;
    std::vector<TFrame> frames_;
    bool bottomUp_ = true;
};

} // namespace AviFile
