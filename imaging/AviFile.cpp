/*
 * Writes and reads AVI video files holding one stream of raw 24-bit or JPEG frames. The writer
 * puts down a fixed 224-byte header, appends a chunk for a frame at end_, and on finishing adds
 * the index and fills in the sizes and counts that were unknown at the start. The reader walks the
 * nested chunks once on opening, checks sizes against the enclosing list and keeps the offset and
 * size of the frames it finds; pixels are read and decoded when a frame is asked for. Both sides
 * reach their bytes by absolute offset through a small target or source interface, so a file and a
 * memory buffer are handled by the same code.
 */
#include "imaging/AviFile.h"

#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/JpegCodec.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AviFile {

namespace {

// The codes are compared with values from Get32 and written by Put32, so the first letter sits in
// the lowest byte and the letters appear in reading order in the file.
constexpr std::uint32_t Riff = FourCC("RIFF"), Avi = FourCC("AVI "), List = FourCC("LIST"), Hdrl = FourCC("hdrl"),
                        Avih = FourCC("avih"), Strl = FourCC("strl"), Strh = FourCC("strh"), Strf = FourCC("strf"),
                        Movi = FourCC("movi"), Idx1 = FourCC("idx1"), Vids = FourCC("vids"), Rec = FourCC("rec ");
// The two flags share a value but belong to different fields: KeyFrame goes into the index
// entries, HasIndex into the flags of the main header.
constexpr std::uint32_t KeyFrame = 0x10, HasIndex = 0x10;

// Where the writer's fixed header puts the fields that Finish fills in.
constexpr std::uint64_t RiffSizeAt = 4, MaxBytesPerSecAt = 36, TotalFramesAt = 48, AvihBufferAt = 60,
                        StrhLengthAt = 140, StrhBufferAt = 144, MoviSizeAt = 216, MoviAt = 220, FirstChunkAt = 224;

// Takes the low 16 bits of v and drops the rest, low byte first; the constructor passes the width
// and height through here.
void Put16(std::vector<std::uint8_t> &b, std::uint32_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
// Appends byte by byte, so the file is little-endian whatever the byte order of the machine.
void Put32(std::vector<std::uint8_t> &b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}
std::vector<std::uint8_t> Le32(std::uint32_t v)
{
    std::vector<std::uint8_t> b;
    Put32(b, v);
    return b;
}
// The bytes are widened before the shifts, since a byte of 0x80 or more shifted by 24 would not
// fit a signed int. The caller guarantees four readable bytes.
std::uint32_t Get32(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t Get16(const std::uint8_t *p) { return std::uint16_t(p[0] | p[1] << 8); }

// Both the frame buffer and the image size in the header come from this one figure, so they agree.
std::size_t RawStride(int Width) { return BmpCodec::Stride(Width, 24); }

// Fills Row (Width × 3 bytes, B G R) with row y of a picture Width × Height taken from
// Frame by nearest neighbour, so that a frame of another size keeps the stream's size.
class TRowSource {
public:
    // Only a pointer to Frame is kept when its format already fits, so Frame has to outlive this
    // object. A bitmap of another format is copied and the copy converted, which leaves the
    // caller's picture as it was.
    TRowSource(const TBitmap &Frame, int Width, int Height) : width_(Width), height_(Height)
    {
        const TPixelFormat f = Frame.PixelFormat();
        if (f == Graphics::pf24bit || f == Graphics::pf32bit) {
            frame_ = &Frame;
        } else {
            converted_ = std::make_unique<TBitmap>(Frame);
            converted_->SetPixelFormat(Graphics::pf24bit);
            frame_ = converted_.get();
        }
        // The distance between pixels in the source row; a fourth byte is stepped over and never
        // copied.
        bytes_ = frame_->PixelFormat() == Graphics::pf32bit ? 4 : 3;
    }
    void Row(int y, std::uint8_t *Row) const
    {
        // An empty bitmap has no row to sample, so it gives black rows instead of an invalid
        // ScanLine index.
        const int fw = frame_->Width(), fh = frame_->Height();
        if (fw <= 0 || fh <= 0) {
            std::memset(Row, 0, std::size_t(width_) * 3);
            return;
        }
        // Scales the row number down to the frame: with a frame 50 rows high and a stream of 100,
        // row 99 takes 99 * 50 / 100 = 49, the last one. As y is below height_, the result stays
        // below fh. The product is formed in 64 bits so that large sizes do not overflow.
        const std::uint8_t *src = frame_->ScanLine(int(std::int64_t(y) * fh / height_));
        // With equal widths and three bytes a pixel the row is already in the wanted layout;
        // 32-bit rows go through the loop even at equal width.
        if (fw == width_ && bytes_ == 3) {
            std::memcpy(Row, src, std::size_t(width_) * 3);
            return;
        }
        for (int x = 0; x < width_; ++x) {
            const std::uint8_t *p = src + std::size_t(std::int64_t(x) * fw / width_) * bytes_;
            Row[3 * x] = p[0];
            Row[3 * x + 1] = p[1];
            Row[3 * x + 2] = p[2];
        }
    }

private:
    const TBitmap *frame_ = nullptr;
    std::unique_ptr<TBitmap> converted_;
    int width_, height_, bytes_ = 3;
};

// Reads the thread's errno, so it belongs right after the failing call, before another call can
// overwrite it.
std::string Errno() { return std::strerror(errno); }

// Owns the descriptor from construction on and closes it when destroyed, which is how the writer
// closes the file by releasing its target.
class TFileTarget : public TAviTarget {
public:
    explicit TFileTarget(int Fd) : fd_(Fd) {}
    ~TFileTarget() override { ::close(fd_); }
    bool Write(std::uint64_t Offset, const void *Data, std::size_t Size) override
    {
        const auto *p = static_cast<const std::uint8_t *>(Data);
        // pwrite may take less than was asked, so the loop goes on with the rest at the advanced
        // offset. An interrupted call is repeated; a result of 0 counts as a failure, as repeating
        // it could go on forever. A Size of 0 succeeds without a call.
        while (Size > 0) {
            const ssize_t n = ::pwrite(fd_, p, Size, off_t(Offset));
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                error_ = n < 0 ? Errno() : "Nothing written";
                return false;
            }
            p += n;
            Offset += std::uint64_t(n);
            Size -= std::size_t(n);
        }
        return true;
    }
    bool Truncate(std::uint64_t Size) override
    {
        if (::ftruncate(fd_, off_t(Size)) == 0)
            return true;
        error_ = Errno();
        return false;
    }
    std::string LastError() const override { return error_; }

private:
    int fd_;
    std::string error_;
};

} // namespace

// Makes a code printable for messages: 0 gives an empty text, and an unprintable byte becomes '?',
// so a damaged code cannot put control characters into an error.
std::string FourCCText(std::uint32_t Code)
{
    if (Code == 0)
        return {};
    std::string s;
    for (int i = 0; i < 4; ++i) {
        const char c = char(Code >> (8 * i));
        s += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    }
    return s;
}

// Packs up to four characters, the first in the lowest byte, in upper case and filled up with
// blanks: "abc" becomes the code of "ABC ". Characters after the fourth are ignored, and an empty
// text gives 0, the value used for no compression.
std::uint32_t FourCCOf(const std::string &Text)
{
    if (Text.empty())
        return 0;
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = std::size_t(i) < Text.size() ? static_cast<unsigned char>(Text[std::size_t(i)]) : ' ';
        code |= std::uint32_t(std::toupper(c)) << (8 * i);
    }
    return code;
}

// Converts from 0..10000 to a JPEG quality of 1..100, rounding to the nearest: 7550 gives 7600 /
// 100 = 76, 7549 gives 75. Anything under 50 would round to 0 and is lifted to 1.
int JpegQuality(int CompressionQuality) { return std::clamp((CompressionQuality + 50) / 100, 1, 100); }

// An existing file of that name is emptied at once, before the writer has checked the format. The
// returned target owns the descriptor.
std::unique_ptr<TAviTarget> CreateFileTarget(const std::string &FileName)
{
    const int fd = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw SysUtils::EInOutError("Cannot create file \"" + FileName + "\". " + Errno());
    return std::make_unique<TFileTarget>(fd);
}

// The room left is compared by subtraction, because Offset + Size could wrap round. A write beyond
// the present end grows the buffer and leaves zeros in the gap; a write inside it, as for the
// header fields, keeps the length.
bool TMemoryTarget::Write(std::uint64_t Offset, const void *Data, std::size_t Size)
{
    if (Offset > Limit || Size > Limit - Offset)
        return false;
    if (Bytes.size() < Offset + Size)
        Bytes.resize(std::size_t(Offset + Size));
    if (Size > 0)
        std::memcpy(Bytes.data() + Offset, Data, Size);
    return true;
}

// Sets the length in either direction: a larger Size within Limit extends the buffer with zeros.
bool TMemoryTarget::Truncate(std::uint64_t Size)
{
    if (Size > Limit)
        return false;
    Bytes.resize(std::size_t(Size));
    return true;
}

// ---------------------------------------------------------------- writer

TAviWriter::TAviWriter(std::unique_ptr<TAviTarget> Target, const TAviStreamFormat &Format)
    : target_(std::move(Target)), format_(Format)
{
    // The sides are tested before the area, and the product is taken in 64 bits, so the pixel
    // count cannot overflow. The header also stores the sides as 16-bit numbers.
    if (format_.Width <= 0 || format_.Height <= 0 || format_.Width > MaxDimension || format_.Height > MaxDimension
        || std::int64_t(format_.Width) * format_.Height > MaxFramePixels)
        throw EAviError("Cannot record a video of " + std::to_string(format_.Width) + " x "
                        + std::to_string(format_.Height) + " pixels");
    if (format_.Compression != 0 && format_.Compression != MotionJpeg)
        throw EAviError("No compressor for " + FourCCText(format_.Compression) + " available");
    // Both numbers are divisors later: Rate in the microseconds per frame just below, Scale in the
    // bytes per second when the file is finished.
    if (format_.Scale == 0 || format_.Rate == 0)
        throw EAviError("Cannot record a video at a frame rate of " + std::to_string(format_.Rate) + "/"
                        + std::to_string(format_.Scale));
    format_.Quality = std::clamp(format_.Quality, 0, 10000);
    const std::uint32_t w = std::uint32_t(format_.Width), h = std::uint32_t(format_.Height);
    const std::uint32_t imageSize = std::uint32_t(RawStride(format_.Width) * h);
    // The frame rate is Rate / Scale, so one frame lasts Scale * 1000000 / Rate microseconds: 25/1
    // gives 40000. A very slow rate is capped at what the 32-bit field holds.
    const std::uint32_t usPerFrame =
        std::uint32_t(std::min<std::uint64_t>(std::uint64_t(format_.Scale) * 1000000 / format_.Rate, UINT32_MAX));

    // The order and width of these writes fix the offsets in RiffSizeAt to FirstChunkAt. Adding or
    // resizing a field here means changing those constants and the list sizes too, or
    // FinishQuietly writes over the wrong fields.
    std::vector<std::uint8_t> b;
    Put32(b, Riff), Put32(b, 0), Put32(b, Avi);
    // A list's size counts its type and its chunks with their 8-byte heads: 4 + (8 + 56) + (8 +
    // 116) = 192.
    Put32(b, List), Put32(b, 192), Put32(b, Hdrl);
    Put32(b, Avih), Put32(b, 56);
    Put32(b, usPerFrame), Put32(b, 0), Put32(b, 0), Put32(b, HasIndex);
    Put32(b, 0), Put32(b, 0), Put32(b, 1), Put32(b, 0); // frames, initial frames, streams, buffer
    Put32(b, w), Put32(b, h);
    for (int i = 0; i < 4; ++i)
        Put32(b, 0);
    // Counted the same way: 4 for the type, 8 + 56 for the stream header and 8 + 40 for the format
    // make 116.
    Put32(b, List), Put32(b, 116), Put32(b, Strl);
    Put32(b, Strh), Put32(b, 56);
    Put32(b, Vids), Put32(b, format_.Compression), Put32(b, 0), Put32(b, 0); // flags, priority and language
    Put32(b, 0), Put32(b, format_.Scale), Put32(b, format_.Rate), Put32(b, 0);
    Put32(b, 0), Put32(b, 0), Put32(b, std::uint32_t(format_.Quality)), Put32(b, 0); // length, buffer, quality, sample size
    Put16(b, 0), Put16(b, 0), Put16(b, w), Put16(b, h);
    Put32(b, Strf), Put32(b, 40);
    Put32(b, 40), Put32(b, w), Put32(b, h), Put16(b, 1), Put16(b, 24);
    Put32(b, format_.Compression), Put32(b, imageSize), Put32(b, 0), Put32(b, 0), Put32(b, 0), Put32(b, 0);
    // The size of 4 covers just the list type, which is right for a video without frames; the real
    // size is filled in at the end.
    Put32(b, List), Put32(b, 4), Put32(b, Movi);
    Put(0, b);
    end_ = FirstChunkAt;
    // Cuts off whatever the target held beyond the header, so that old contents do not follow the
    // new frames.
    if (!target_->Truncate(end_))
        throw EAviError("Cannot write the video file. " + target_->LastError());
}

// Finishes a recording that was not finished explicitly, and drops the reason of a failure because
// a destructor must not throw. A caller who needs to know calls Finish first.
TAviWriter::~TAviWriter()
{
    std::string why;
    FinishQuietly(why);
}

void TAviWriter::Put(std::uint64_t Offset, const std::vector<std::uint8_t> &Bytes)
{
    if (!target_->Write(Offset, Bytes.data(), Bytes.size()))
        throw EAviError("Cannot write the video file. " + target_->LastError());
}

// Turns a bitmap into the data of one chunk, scaled to the stream's size. The buffer starts as
// zeros, so any padding at the end of the rows is zero as well.
std::vector<std::uint8_t> TAviWriter::FrameBytes(const TBitmap &Frame) const
{
    const int w = format_.Width, h = format_.Height;
    const TRowSource rows(Frame, w, h);
    const std::size_t stride = RawStride(w);
    std::vector<std::uint8_t> bits(stride * std::size_t(h), 0);
    if (format_.Compression == 0) {
        // Bottom-up rows, as an uncompressed device-independent bitmap keeps them.
        for (int y = 0; y < h; ++y)
            rows.Row(y, bits.data() + std::size_t(h - 1 - y) * stride);
        return bits;
    }
    // The JPEG encoder gets its rows top-down, unlike the raw format above; ReadFrame relies on
    // the same order after decoding.
    BmpCodec::TDib dib;
    dib.Width = w;
    dib.Height = h;
    dib.BitCount = 24;
    for (int y = 0; y < h; ++y)
        rows.Row(y, bits.data() + std::size_t(y) * stride);
    dib.Bits = std::move(bits);
    return JpegCodec::Encode(dib, JpegQuality(format_.Quality), false, false);
}

// Nothing in the writer's state moves forward until the chunk is written whole, so after a failure
// end_ and frames_ still describe the complete frames.
void TAviWriter::AddFrame(const TBitmap &Frame)
{
    if (finished_)
        throw EAviError("The video file is closed");
    std::vector<std::uint8_t> data = FrameBytes(Frame);
    // A chunk is an 8-byte head, the data and a pad byte after an odd length: 101 bytes of data
    // take 8 + 101 + 1 = 110.
    const std::uint64_t chunkEnd = end_ + 8 + data.size() + (data.size() & 1);
    // Room is kept for the index as well as the frame. With n frames stored, the index after this
    // one takes 8 + 16 * (n + 1) bytes, less than the 16 * (n + 2) set aside, so the finished file
    // stays under 2 GiB and its 32-bit offsets hold. When full, the file is finished with the
    // frames it has before the exception leaves.
    if (frames_.size() >= std::size_t(MaxFrames) || chunkEnd > std::uint64_t(INT32_MAX) - std::uint64_t(16) * (frames_.size() + 2)) {
        std::string why;
        FinishQuietly(why);
        throw EAviError("The video file is full");
    }
    std::vector<std::uint8_t> chunk;
    chunk.reserve(8 + data.size() + 1);
    Put32(chunk, FourCC(format_.Compression == 0 ? "00db" : "00dc"));
    // The size in the head leaves out the pad byte; a reader works that out from the odd length.
    Put32(chunk, std::uint32_t(data.size()));
    chunk.insert(chunk.end(), data.begin(), data.end());
    if (data.size() & 1)
        chunk.push_back(0);
    if (!target_->Write(end_, chunk.data(), chunk.size())) {
        // The message has to be fetched before FinishQuietly, which releases the target.
        std::string why = target_->LastError();
        // Whatever part of the frame reached the target goes; the frames before stay playable.
        std::string finishing;
        const bool finished = FinishQuietly(finishing);
        throw EAviError("Cannot write frame " + std::to_string(frames_.size() + 1) + " of the video file. " + why
                        + (finished ? std::string() : " The file could not be finished. " + finishing));
    }
    // Index offsets count from the 'movi' type, not from the start of the file: the first frame,
    // at 224, gets 224 - 220 = 4.
    frames_.push_back({std::uint32_t(end_ - MoviAt), std::uint32_t(data.size())});
    largest_ = std::max(largest_, std::uint32_t(data.size()));
    end_ = chunkEnd;
}

// Writes the index after the last whole frame, cuts the file there and fills in the header. The
// first call does the work and releases the target; later calls return true at once. Why is set on
// failure only.
bool TAviWriter::FinishQuietly(std::string &Why)
{
    if (finished_)
        return true;
    // Set before anything is written, so a failed attempt is not repeated by the destructor and
    // AddFrame refuses further frames.
    finished_ = true;
    std::vector<std::uint8_t> index;
    index.reserve(8 + 16 * frames_.size());
    Put32(index, Idx1);
    Put32(index, std::uint32_t(16 * frames_.size()));
    const std::uint32_t id = FourCC(format_.Compression == 0 ? "00db" : "00dc");
    for (const TIndexEntry &e : frames_) {
        Put32(index, id), Put32(index, KeyFrame), Put32(index, e.Offset), Put32(index, e.Size);
    }
    const std::uint64_t fileEnd = end_ + index.size();
    const std::uint32_t frames = std::uint32_t(frames_.size());
    // Largest frame times frames per second, plus 1 to make up for the division rounding down:
    // 50000 bytes at 30000/1001 give 1498501 + 1. The product of two 32-bit numbers fits in 64
    // bits, and the result is capped for its field.
    const std::uint64_t perSecond =
        std::min<std::uint64_t>(std::uint64_t(largest_) * format_.Rate / format_.Scale + 1, UINT32_MAX);
    // The sizes leave out the 8 bytes of a chunk's head, hence fileEnd - 8 for the whole file. The
    // buffer fields include them, hence largest_ + 8.
    const struct {
        std::uint64_t At;
        std::uint32_t Value;
    } fields[] = {{RiffSizeAt, std::uint32_t(fileEnd - 8)},
                  {MaxBytesPerSecAt, std::uint32_t(perSecond)},
                  {TotalFramesAt, frames},
                  {AvihBufferAt, largest_ + 8},
                  {StrhLengthAt, frames},
                  {StrhBufferAt, largest_ + 8},
                  {MoviSizeAt, std::uint32_t(end_ - MoviAt)}};
    // Starting at end_ overwrites what a failed frame may have left, and the truncation removes
    // any of it that reaches further. After the first failure the remaining writes are skipped, so
    // LastError still tells of that failure.
    bool ok = target_->Write(end_, index.data(), index.size()) && target_->Truncate(fileEnd);
    for (const auto &f : fields)
        ok = ok && target_->Write(f.At, Le32(f.Value).data(), 4);
    if (!ok)
        Why = target_->LastError();
    // The target is released here, so that a file is closed when the recording ends.
    target_.reset();
    return ok;
}

// Reports a failure of the finishing done by this call; when the recording has already been
// finished there is nothing left to do.
void TAviWriter::Finish()
{
    std::string why;
    if (!FinishQuietly(why))
        throw EAviError("Cannot finish the video file. " + why);
}

// ---------------------------------------------------------------- reader

class TAviReader::TSource {
public:
    // Sources are destroyed through a pointer to this base, so the destructor must be virtual for
    // a file source to close its descriptor.
    virtual ~TSource() = default;
    virtual std::uint64_t Size() const = 0;
    // False when the bytes are not all there.
    virtual bool Read(std::uint64_t Offset, void *Into, std::size_t Count) const = 0;
};

namespace {

class TMemorySource : public TAviReader::TSource {
public:
    explicit TMemorySource(std::vector<std::uint8_t> Bytes) : bytes_(std::move(Bytes)) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    bool Read(std::uint64_t Offset, void *Into, std::size_t Count) const override
    {
        // Testing Offset first keeps the subtraction from wrapping round, whatever offset a file
        // has declared.
        if (Offset > bytes_.size() || Count > bytes_.size() - Offset)
            return false;
        if (Count > 0)
            std::memcpy(Into, bytes_.data() + Offset, Count);
        return true;
    }

private:
    std::vector<std::uint8_t> bytes_;
};

// Owns the descriptor and holds to the size measured on opening, so every offset is judged by the
// same end even if the file changes in the meantime.
class TFileSource : public TAviReader::TSource {
public:
    TFileSource(int Fd, std::uint64_t Size) : fd_(Fd), size_(Size) {}
    ~TFileSource() override { ::close(fd_); }
    std::uint64_t Size() const override { return size_; }
    bool Read(std::uint64_t Offset, void *Into, std::size_t Count) const override
    {
        if (Offset > size_ || Count > size_ - Offset)
            return false;
        auto *p = static_cast<std::uint8_t *>(Into);
        while (Count > 0) {
            const ssize_t n = ::pread(fd_, p, Count, off_t(Offset));
            // A 0 here means the file has become shorter than size_; it is reported as a failed
            // read rather than tried again.
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                return false;
            }
            p += n;
            Offset += std::uint64_t(n);
            Count -= std::size_t(n);
        }
        return true;
    }

private:
    int fd_;
    std::uint64_t size_;
};

[[noreturn]] void Damaged(const std::string &What) { throw EAviError("AVI file is damaged: " + What); }

// Walks the chunks of a file, every size checked against the end of the chunk around
// it, with a bound on the chunks visited and on the LIST nesting.
class TWalker {
public:
    // Keeps a reference, so the source must outlive the walker. One walker serves a whole Parse,
    // so visited_ adds up over all lists and nested walks.
    explicit TWalker(const TAviReader::TSource &Source) : source_(Source) {}

    struct TChunk {
        std::uint32_t Id;
        std::uint32_t ListType; // of a LIST, else 0
        std::uint64_t Data;     // first byte of the data (after a LIST's type)
        std::uint64_t Size;     // bytes of the data
    };

    // Calls visit for the chunks between Begin and End, with the Depth it was given; a visitor
    // that enters a list calls Each again with Depth + 1, so the depth test bounds the recursion.
    // Begin must not lie beyond End, as the distance is unsigned. Fewer than 8 bytes left over at
    // the end are ignored.
    template <typename Visit>
    void Each(std::uint64_t Begin, std::uint64_t End, int Depth, Visit &&visit)
    {
        if (Depth > MaxListDepth)
            Damaged("lists nested too deeply");
        std::uint64_t at = Begin;
        while (End - at >= 8) {
            if (++visited_ > std::uint64_t(MaxFrames) * 2 + 65536)
                Damaged("too many chunks");
            std::uint8_t head[12];
            if (!source_.Read(at, head, 8))
                Damaged("chunk header past the end of the file");
            const std::uint32_t id = Get32(head), size = Get32(head + 4);
            // Cannot wrap round, since the loop condition leaves at least 8 bytes. Once it has
            // passed, the whole data of the chunk lies before End.
            if (size > End - at - 8)
                Damaged("chunk '" + FourCCText(id) + "' runs past the end of its list");
            TChunk c{id, 0, at + 8, size};
            if (id == List) {
                if (size < 4 || !source_.Read(at + 8, head + 8, 4))
                    Damaged("LIST without a type");
                c.ListType = Get32(head + 8);
                c.Data += 4;
                c.Size -= 4;
            }
            visit(c, Depth);
            // Steps by the size from the head, not by c.Size, which is 4 smaller for a LIST. The
            // sum is made in 64 bits and takes in the pad byte of an odd size.
            at += 8 + std::uint64_t(size) + (size & 1);
            // Without this, a missing pad byte would put at one past End, and End - at would wrap
            // to a huge number and keep the loop going.
            if (at > End)
                break; // the pad byte of the last chunk may be missing
        }
    }

    // Reads at most Max bytes, so a declared size cannot force a large allocation. The result may
    // be shorter than Max; callers check c.Size against the fields they use first.
    std::vector<std::uint8_t> Bytes(const TChunk &c, std::size_t Max)
    {
        std::vector<std::uint8_t> b(std::size_t(std::min<std::uint64_t>(c.Size, Max)));
        if (!source_.Read(c.Data, b.data(), b.size()))
            Damaged("chunk past the end of the file");
        return b;
    }

private:
    const TAviReader::TSource &source_;
    std::uint64_t visited_ = 0;
};

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

} // namespace

// These are defined here, not where the class is declared, because destroying source_ needs the
// complete TSource.
TAviReader::TAviReader() = default;
TAviReader::~TAviReader() = default;
TAviReader::TAviReader(TAviReader &&) noexcept = default;
TAviReader &TAviReader::operator=(TAviReader &&) noexcept = default;

void TAviReader::Open(const std::string &FileName)
{
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw SysUtils::EInOutError("Cannot open file \"" + FileName + "\". " + Errno());
    struct stat st {};
    // Accepts regular files only, since the checks on chunk sizes need a fixed length and reads at
    // any offset. The descriptor has no owner yet and is closed by hand.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw SysUtils::EInOutError("Cannot open file \"" + FileName + "\"");
    }
    Parse(std::make_unique<TFileSource>(fd, std::uint64_t(st.st_size)));
}

void TAviReader::Open(std::vector<std::uint8_t> Bytes) { Parse(std::make_unique<TMemorySource>(std::move(Bytes))); }

// Returns to the state without a file, after which ReadFrame refuses any index.
void TAviReader::Close()
{
    source_.reset();
    info_ = {};
    frames_.clear();
    bottomUp_ = true;
}

// Gathers everything in local variables and takes it over at the very end, so a file that is
// refused leaves the reader with what it had open before.
void TAviReader::Parse(std::unique_ptr<TSource> Source)
{
    const TSource &src = *Source;
    std::uint8_t head[12];
    if (!src.Read(0, head, 12) || Get32(head) != Riff || Get32(head + 8) != Avi)
        throw EAviError("Not an AVI file");
    const std::uint32_t riffSize = Get32(head + 4);
    // The size must cover at least the 'AVI ' type, which also makes the walk from 12 to 8 +
    // riffSize start no later than it ends. Bytes after the RIFF chunk are allowed and not looked
    // at.
    if (riffSize < 4 || std::uint64_t(riffSize) + 8 > src.Size())
        Damaged("RIFF chunk runs past the end of the file");

    TWalker walker(src);
    TAviStreamInfo info;
    bool found = false, bottomUp = true;
    int streams = 0, videoStream = -1;
    std::uint64_t moviBegin = 0, moviEnd = 0;
    bool haveMovi = false;

    // Examines one stream list and keeps the first video stream. Streams are numbered by their
    // order in the header, sound included, because the ids of the frame chunks carry that number.
    auto stream = [&](const TWalker::TChunk &strl, int Depth) {
        const int number = streams++;
        if (found)
            return;
        bool video = false;
        TAviStreamInfo s;
        walker.Each(strl.Data, strl.Data + strl.Size, Depth + 1, [&](const TWalker::TChunk &c, int) {
            if (c.Id == Strh) {
                if (c.Size < 48)
                    Damaged("stream header too short");
                const std::vector<std::uint8_t> h = walker.Bytes(c, 64);
                video = Get32(h.data()) == Vids;
                s.Handler = Get32(h.data() + 4);
                s.Scale = Get32(h.data() + 20);
                s.Rate = Get32(h.data() + 24);
                s.Start = Get32(h.data() + 28);
                s.Length = Get32(h.data() + 32);
                const std::uint32_t quality = Get32(h.data() + 40);
                // All bits set is kept apart as -1; other values are held to 10000 before the
                // conversion to int.
                s.Quality = quality == 0xFFFFFFFF ? -1 : int(std::min<std::uint32_t>(quality, 10000));
            } else if (c.Id == Strf && video) {
                if (c.Size < 40)
                    Damaged("video format too short");
                const std::vector<std::uint8_t> f = walker.Bytes(c, 40);
                const std::int32_t w = std::int32_t(Get32(f.data() + 4)), h = std::int32_t(Get32(f.data() + 8));
                // The range of h is tested before std::abs is reached, as the smallest 32-bit
                // number has no positive counterpart. A negative height is valid and means that
                // the rows are stored from the top down.
                if (w <= 0 || w > MaxDimension || h == 0 || h < -MaxDimension || h > MaxDimension
                    || std::int64_t(w) * std::abs(h) > MaxFramePixels)
                    throw EAviError("AVI video of " + std::to_string(w) + " x " + std::to_string(h)
                                    + " pixels is not supported");
                s.Width = w;
                s.Height = std::abs(h);
                bottomUp = h > 0;
                const int bits = Get16(f.data() + 14);
                const std::uint32_t compression = Get32(f.data() + 16);
                if (compression == 0 && (bits == 24 || bits == 32)) {
                    // BitCount is the pixel size ReadFrame uses for raw frames; JPEG frames carry
                    // their own.
                    s.BitCount = bits;
                } else if (compression != 0 && FourCCOf(FourCCText(compression)) == MotionJpeg) {
                    s.Compression = MotionJpeg;
                } else {
                    throw EAviError("AVI video format " + (compression ? FourCCText(compression) : std::to_string(bits) + " bits")
                                    + " is not supported");
                }
            }
        });
        if (video) {
            if (s.Width == 0)
                Damaged("video stream without a format");
            info = s;
            found = true;
            videoStream = number;
        }
    };

    // The header is read on the spot, but the first 'movi' list is just noted: its chunks can be
    // sorted out only when the number of the video stream is known.
    walker.Each(12, 8 + std::uint64_t(riffSize), 0, [&](const TWalker::TChunk &c, int Depth) {
        if (c.Id != List)
            return;
        if (c.ListType == Hdrl) {
            walker.Each(c.Data, c.Data + c.Size, Depth + 1, [&](const TWalker::TChunk &h, int d) {
                if (h.Id == List && h.ListType == Strl)
                    stream(h, d);
            });
        } else if (c.ListType == Movi && !haveMovi) {
            haveMovi = true;
            moviBegin = c.Data;
            moviEnd = c.Data + c.Size;
        }
    });
    if (!found)
        throw EAviError("AVI file has no video stream");
    if (!haveMovi)
        Damaged("no 'movi' list");
    // A chunk id has two decimal digits for the stream, so no frame could name a stream above 99.
    if (videoStream > 99)
        throw EAviError("AVI file has no video stream");

    // Frames are taken from the 'movi' list itself rather than from the index, so that
    // only chunks that were checked against the file are ever read.
    const std::uint8_t d0 = std::uint8_t('0' + videoStream / 10), d1 = std::uint8_t('0' + videoStream % 10);
    std::vector<TFrame> frames;
    // A std::function, since the visitor passes itself on for 'rec ' lists, which group frame
    // chunks inside 'movi'. Other lists are skipped.
    std::function<void(const TWalker::TChunk &, int)> movi = [&](const TWalker::TChunk &c, int Depth) {
        if (c.Id == List) {
            if (c.ListType == Rec)
                walker.Each(c.Data, c.Data + c.Size, Depth + 1, movi);
            return;
        }
        const std::uint8_t b0 = std::uint8_t(c.Id), b1 = std::uint8_t(c.Id >> 8), t0 = std::uint8_t(c.Id >> 16),
                           t1 = std::uint8_t(c.Id >> 24);
        // For stream 1 this takes "01db" and "01dc", whichever the compression is, and passes over
        // sound such as "01wb" and the chunks of other streams.
        if (!IsDigit(b0) || !IsDigit(b1) || b0 != d0 || b1 != d1 || t0 != 'd' || (t1 != 'b' && t1 != 'c'))
            return;
        // An empty chunk gets no entry, so the frames after it move down by one and the number of
        // frames can be below the length in the stream header.
        if (c.Size == 0)
            return; // a dropped frame
        if (frames.size() >= std::size_t(MaxFrames))
            throw EAviError("AVI file has more than " + std::to_string(MaxFrames) + " frames");
        frames.push_back({c.Data, std::uint32_t(c.Size)});
    };
    walker.Each(moviBegin, moviEnd, 1, movi);

    // The walker's reference stays valid up to here, because moving the pointer does not move the
    // source itself.
    source_ = std::move(Source);
    info_ = info;
    frames_ = std::move(frames);
    bottomUp_ = bottomUp;
}

// Builds the picture aside and assigns it last, so Into keeps its old contents when the frame
// turns out to be damaged.
void TAviReader::ReadFrame(int Index, TBitmap &Into) const
{
    if (!source_ || Index < 0 || Index >= FrameCount())
        throw SysUtils::ERangeError("Frame index out of range (" + std::to_string(Index) + ")");
    const TFrame &f = frames_[std::size_t(Index)];
    const int w = info_.Width, h = info_.Height;
    const std::string which = "AVI frame " + std::to_string(Index);
    // The picture is made only once the frame's data has proved to be of its size: a
    // header may declare a large frame that a few bytes of data cannot fill.
    TBitmap picture;
    if (info_.Compression == 0) {
        const std::size_t bytes = std::size_t(info_.BitCount / 8);
        // Rows are filled up to a multiple of 4 bytes: 5 pixels of 3 bytes take 15, rounded up to
        // 16.
        const std::size_t stride = (std::size_t(w) * bytes + 3) & ~std::size_t(3);
        // Data beyond the needed size is tolerated and not read; with less, the row loop would run
        // past the end.
        if (f.Size < stride * std::size_t(h))
            throw EAviError(which + " is damaged: too short");
        std::vector<std::uint8_t> bits(stride * std::size_t(h));
        if (!source_->Read(f.Offset, bits.data(), bits.size()))
            throw EAviError(which + " cannot be read");
        picture = TBitmap(w, h, Graphics::pf24bit);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t *s = bits.data() + std::size_t(bottomUp_ ? h - 1 - y : y) * stride;
            std::uint8_t *d = picture.ScanLine(y);
            // The steps differ, so a 32-bit source loses its fourth byte on the way into the
            // 24-bit picture.
            for (int x = 0; x < w; ++x, s += bytes, d += 3)
                d[0] = s[0], d[1] = s[1], d[2] = s[2];
        }
    } else {
        std::vector<std::uint8_t> data(f.Size);
        if (!source_->Read(f.Offset, data.data(), data.size()))
            throw EAviError(which + " cannot be read");
        BmpCodec::TDib dib;
        try {
            // A frame of another size is refused before it is decoded.
            const TSize declared = JpegCodec::ReadSize(data.data(), data.size());
            // The loops below run over w and h from the stream header, so a smaller JPEG would
            // make them read outside the decoded bits.
            if (declared.cx != w || declared.cy != h)
                throw EAviError(which + " is damaged: " + std::to_string(declared.cx) + " x "
                                + std::to_string(declared.cy) + " pixels in a video of " + std::to_string(w) + " x "
                                + std::to_string(h));
            dib = JpegCodec::Decode(data.data(), data.size());
        } catch (const EInvalidGraphic &e) {
            throw EAviError(which + " is damaged: " + e.Message());
        }
        const std::size_t stride = BmpCodec::Stride(dib.Width, dib.BitCount);
        picture = TBitmap(w, h, Graphics::pf24bit);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t *s = dib.Bits.data() + std::size_t(y) * stride;
            std::uint8_t *d = picture.ScanLine(y);
            for (int x = 0; x < w; ++x, d += 3) {
                // An 8-bit result holds palette indexes. An index beyond the palette gives black,
                // and as TColor keeps red in its lowest byte, the bytes are taken in reverse to
                // get blue, green, red.
                if (dib.BitCount == 8) {
                    const TColor c = s[x] < dib.Palette.size() ? dib.Palette[s[x]] : TColor(0);
                    d[0] = std::uint8_t(c >> 16), d[1] = std::uint8_t(c >> 8), d[2] = std::uint8_t(c);
                } else {
                    d[0] = s[3 * x], d[1] = s[3 * x + 1], d[2] = s[3 * x + 2];
                }
            }
        }
    }
    Into = picture;
}

} // namespace AviFile
