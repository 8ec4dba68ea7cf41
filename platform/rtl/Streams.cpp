/*
 * Reads and writes typed little-endian values, strings and blocks on streams held in memory, in a
 * read-only span or in a file. The typed methods of TStream all end in Read or Write of the
 * concrete stream, mostly through ReadBuffer and WriteBuffer, which turn a short transfer into an
 * exception. The concrete streams seek through SeekIn, which holds the position between 0 and the
 * size, and their reads and writes rely on that. ReadRest and RestOf give a parser everything from
 * the current position on as one block of bytes.
 */
#include "platform/rtl/Streams.h"

#include "platform/rtl/BinaryCodec.h"
#include "platform/rtl/LargeBlocks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <limits>

using Streams::TSeekOrigin;

namespace {

std::size_t Clamped(std::int64_t base, std::int64_t offset, std::size_t size)
{
    // Saturating: a hostile offset must not wrap around.
    std::int64_t target;
    if (__builtin_add_overflow(base, offset, &target))
        target = offset < 0 ? 0 : std::numeric_limits<std::int64_t>::max();
    // Must come before the cast below, which would turn a negative target into a huge offset and
    // so into the end of the stream.
    if (target < 0)
        return 0;
    return std::min(static_cast<std::size_t>(target), size);
}

std::size_t SeekIn(std::size_t pos, std::size_t size, std::int64_t offset, TSeekOrigin origin)
{
    // A target outside the stream is no error but stops at the nearer end: from the end of 100
    // bytes, -10 gives 90 and +10 gives 100.
    switch (origin) {
    case TSeekOrigin::soBeginning:
        return Clamped(0, offset, size);
    case TSeekOrigin::soCurrent:
        return Clamped(static_cast<std::int64_t>(pos), offset, size);
    case TSeekOrigin::soEnd:
        return Clamped(static_cast<std::int64_t>(size), offset, size);
    }
    return pos;
}

// Reads errno as it stands, so call it before anything else can overwrite the failed call's value.
std::string ErrnoText() { return std::strerror(errno); }

} // namespace

// ---------------------------------------------------------------- TStream

TStream::~TStream() = default;

void TStream::ReadError() const { throw EReadError(); }

std::size_t TStream::Remaining() const
{
    const std::size_t size = Size(), pos = Position();
    // Avoids the unsigned wrap if the position is ever past the end.
    return pos < size ? size - pos : 0;
}

void TStream::Skip(std::size_t Count)
{
    // Skipping past the end stops at the end without an error; call Need first where the bytes
    // must be there. Cutting Count before the cast also keeps a huge count from becoming a
    // negative offset.
    Seek(static_cast<std::int64_t>(std::min(Count, Remaining())), TSeekOrigin::soCurrent);
}

void TStream::Need(std::size_t Count) const
{
    if (Remaining() < Count)
        ReadError();
}

void TStream::NeedElements(std::uint64_t Count, std::size_t ElementSize) const
{
    const std::size_t left = Remaining();
    // Divides instead of multiplying, because Count * ElementSize could overflow. With 100 bytes
    // left and elements of 8, 12 pass and 13 are refused. Elements of size 0 are held to one for
    // each byte left, which also avoids dividing by zero.
    if (ElementSize == 0 ? Count > left : Count > left / ElementSize)
        ReadError();
}

void TStream::ReadBuffer(void *Buffer, std::size_t Count)
{
    // Checked first so that a stream too short raises before its position moves; the test after
    // Read catches a source that delivers less than its size promised.
    Need(Count);
    if (Read(Buffer, Count) != Count)
        ReadError();
}

void TStream::WriteBuffer(const void *Buffer, std::size_t Count)
{
    if (Write(Buffer, Count) != Count)
        throw EWriteError();
}

std::size_t TStream::CopyFrom(TStream &Source, std::size_t Count)
{
    // A count of 0 means the rest of the source, so a caller whose computed count may be 0 must
    // handle that case itself.
    if (Count == 0)
        Count = Source.Remaining();
    // Checked before the first write, so a source too short leaves the destination untouched.
    Source.Need(Count);
    std::uint8_t buffer[8192];
    std::size_t left = Count;
    while (left > 0) {
        // 20000 bytes go over as 8192, 8192 and 3616.
        const std::size_t n = std::min(left, sizeof buffer);
        Source.ReadBuffer(buffer, n);
        WriteBuffer(buffer, n);
        left -= n;
    }
    return Count;
}

int TStream::ReadByte()
{
    std::uint8_t b;
    // The end of the stream is an answer here, -1, where ReadUInt8 raises.
    return Read(&b, 1) == 1 ? b : -1;
}

std::uint8_t TStream::ReadUInt8()
{
    std::uint8_t b;
    ReadBuffer(&b, 1);
    return b;
}

std::uint16_t TStream::ReadUInt16()
{
    std::uint8_t b[2];
    ReadBuffer(b, 2);
    // The low byte comes first: 34 12 reads as 0x1234.
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t TStream::ReadUInt32()
{
    std::uint8_t b[4];
    ReadBuffer(b, 4);
    return BinaryCodec::GetUInt32(b);
}

std::int32_t TStream::ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }

std::int64_t TStream::ReadInt64()
{
    // Two statements fix the order, low half first; within one expression the compiler could make
    // the two reads in either order.
    const std::uint64_t low = ReadUInt32();
    const std::uint64_t high = ReadUInt32();
    return static_cast<std::int64_t>(low | (high << 32));
}

double TStream::ReadDouble()
{
    std::uint8_t b[8];
    ReadBuffer(b, 8);
    return BinaryCodec::GetDouble(b);
}

long double TStream::ReadExtended()
{
    std::uint8_t b[BinaryCodec::ExtendedSize];
    ReadBuffer(b, sizeof b);
    return BinaryCodec::GetExtended(b);
}

std::vector<std::uint8_t> TStream::ReadBytes(std::size_t Count)
{
    // Comes before the allocation, so a damaged length in a file raises a read error instead of
    // asking for gigabytes. ReadString does the same.
    Need(Count);
    std::vector<std::uint8_t> bytes(Count);
    ReadBuffer(bytes.data(), Count);
    return bytes;
}

std::string TStream::ReadString(std::size_t Count)
{
    Need(Count);
    std::string text(Count, '\0');
    ReadBuffer(text.data(), Count);
    return text;
}

void TStream::WriteUInt8(std::uint8_t Value) { WriteBuffer(&Value, 1); }

void TStream::WriteUInt16(std::uint16_t Value)
{
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(Value), static_cast<std::uint8_t>(Value >> 8)};
    WriteBuffer(b, 2);
}

void TStream::WriteUInt32(std::uint32_t Value)
{
    std::uint8_t b[4];
    BinaryCodec::PutUInt32(b, Value);
    WriteBuffer(b, 4);
}

void TStream::WriteInt32(std::int32_t Value) { WriteUInt32(static_cast<std::uint32_t>(Value)); }

void TStream::WriteInt64(std::int64_t Value)
{
    // Unsigned, so that the shift brings in zeros and not the sign. The low half goes first, as
    // ReadInt64 expects.
    const auto u = static_cast<std::uint64_t>(Value);
    WriteUInt32(static_cast<std::uint32_t>(u));
    WriteUInt32(static_cast<std::uint32_t>(u >> 32));
}

void TStream::WriteDouble(double Value)
{
    std::uint8_t b[8];
    BinaryCodec::PutDouble(b, Value);
    WriteBuffer(b, 8);
}

void TStream::WriteExtended(long double Value)
{
    std::uint8_t b[BinaryCodec::ExtendedSize];
    BinaryCodec::PutExtended(b, Value);
    WriteBuffer(b, sizeof b);
}

void TStream::WriteBytes(const std::vector<std::uint8_t> &Bytes) { WriteBuffer(Bytes.data(), Bytes.size()); }

// Writes the characters alone, with no length or terminator; ReadString must learn the count from
// elsewhere.
void TStream::WriteString(std::string_view Text) { WriteBuffer(Text.data(), Text.size()); }

// ---------------------------------------------------------------- TMemoryStream

std::size_t TMemoryStream::Read(void *Buffer, std::size_t Count)
{
    const std::size_t n = std::min(Count, Remaining());
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n > 0)
        std::memcpy(Buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
}

std::size_t TMemoryStream::Write(const void *Buffer, std::size_t Count)
{
    if (Count == 0)
        return 0;
    const auto *from = static_cast<const std::uint8_t *>(Buffer);
    if (pos_ == bytes_.size()) {
        // Written at the end, as a save writes field after field: appended, without first
        // filling the room with zeros that the copy then overwrites.
        bytes_.insert(bytes_.end(), from, from + Count);
        pos_ += Count;
        return Count;
    }
    // Overwrites in place and grows only by what runs past the end: 5 bytes at position 8 of 10
    // make 13. Since the position never lies past the end, no gap can arise.
    if (pos_ + Count > bytes_.size())
        bytes_.resize(pos_ + Count);
    std::memcpy(bytes_.data() + pos_, from, Count);
    pos_ += Count;
    return Count;
}

std::size_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    pos_ = SeekIn(pos_, bytes_.size(), Offset, Origin);
    return pos_;
}

void TMemoryStream::SetSize(std::size_t NewSize)
{
    // Added bytes are zero. A cut can leave the position past the new end, so it is pulled back.
    bytes_.resize(NewSize);
    pos_ = std::min(pos_, NewSize);
}

void TMemoryStream::Clear()
{
    bytes_.clear();
    pos_ = 0;
}

std::vector<std::uint8_t> TMemoryStream::TakeBytes()
{
    std::vector<std::uint8_t> out = std::move(bytes_);
    // A moved-from vector is valid but its content is unspecified; this makes the stream empty and
    // ready for use again.
    Clear();
    return out;
}

void TMemoryStream::LoadFromFile(const std::string &FileName)
{
    TFileStream file(FileName, Streams::TFileMode::fmOpenRead);
    // Read into a local vector first, so a failure on the way leaves the stream's old content and
    // position as they were.
    std::vector<std::uint8_t> bytes(file.Size());
    file.ReadBuffer(bytes.data(), bytes.size());
    bytes_ = std::move(bytes);
    pos_ = 0;
}

void TMemoryStream::SaveToFile(const std::string &FileName) const
{
    TFileStream file(FileName, Streams::TFileMode::fmCreate);
    // Writes the whole content whatever the current position, which stays where it is.
    file.WriteBuffer(bytes_.data(), bytes_.size());
}

// ---------------------------------------------------------------- TSpanStream

std::size_t TSpanStream::Read(void *Buffer, std::size_t Count)
{
    // Cannot wrap: Seek and Read both keep pos_ at or below size_.
    const std::size_t n = std::min(Count, size_ - pos_);
    if (n > 0)
        std::memcpy(Buffer, data_ + pos_, n);
    pos_ += n;
    return n;
}

std::size_t TSpanStream::Write(const void *, std::size_t) { throw EWriteError("The stream is read-only"); }

std::size_t TSpanStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    pos_ = SeekIn(pos_, size_, Offset, Origin);
    return pos_;
}

// ---------------------------------------------------------------- TFileStream

TFileStream::TFileStream(const std::string &FileName, Streams::TFileMode Mode) : fileName_(FileName)
{
    using Streams::TFileMode;
    const char *how = "rb";
    switch (Mode) {
    // "w+b" empties an existing file, while "r+b" keeps its content and fails when there is none.
    // Both allow reading and writing, so fmOpenWrite opens just as fmOpenReadWrite does.
    case TFileMode::fmCreate:
        how = "w+b";
        break;
    case TFileMode::fmOpenRead:
        how = "rb";
        break;
    case TFileMode::fmOpenWrite:
    case TFileMode::fmOpenReadWrite:
        how = "r+b";
        break;
    }
    file_ = std::fopen(FileName.c_str(), how);
    if (!file_) {
        if (Mode == TFileMode::fmCreate)
            throw EFCreateError("Cannot create file \"" + FileName + "\". " + ErrnoText());
        throw EFOpenError("Cannot open file \"" + FileName + "\". " + ErrnoText());
    }
    // The size is measured once, at opening; afterwards Write raises it as the position passes it,
    // so bytes that another program appends are not noticed.
    if (fseeko(file_, 0, SEEK_END) == 0) {
        const off_t end = ftello(file_);
        size_ = end < 0 ? 0 : static_cast<std::size_t>(end);
    }
    fseeko(file_, 0, SEEK_SET);
}

TFileStream::~TFileStream()
{
    if (file_)
        std::fclose(file_);
}

std::size_t TFileStream::Read(void *Buffer, std::size_t Count)
{
    const std::size_t n = std::fread(Buffer, 1, Count, file_);
    pos_ += n;
    return n;
}

std::size_t TFileStream::Write(const void *Buffer, std::size_t Count)
{
    const std::size_t n = std::fwrite(Buffer, 1, Count, file_);
    pos_ += n;
    size_ = std::max(size_, pos_);
    // fwrite may only fill a buffer, so the flush brings out an error such as a full disk at this
    // write; the 0 then makes WriteBuffer raise. The flush also lets a read follow directly, which
    // the C library otherwise allows only after a seek.
    if (n == Count && std::fflush(file_) != 0)
        return 0;
    return n;
}

std::size_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    const std::size_t target = SeekIn(pos_, size_, Offset, Origin);
    if (fseeko(file_, static_cast<off_t>(target), SEEK_SET) != 0)
        throw EStreamError("Cannot seek in \"" + fileName_ + "\". " + ErrnoText());
    // Set only once the system call has succeeded, so that a failed seek leaves the recorded
    // position unchanged.
    pos_ = target;
    return target;
}

std::size_t TFileStream::Size() const { return size_; }

std::size_t TFileStream::Position() const { return pos_; }

std::vector<std::uint8_t> Streams::ReadRest(std::istream &In)
{
    std::vector<std::uint8_t> bytes;
    // Kept because the last, short read sets the end and fail bits; they are put back to this
    // unless the stream went bad, which the caller can still see.
    const std::ios_base::iostate before = In.rdstate();
    constexpr std::size_t Block = 1 << 16;
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + Block);
        In.read(reinterpret_cast<char *>(bytes.data() + had), std::streamsize(Block));
        const std::size_t got = std::size_t(In.gcount());
        bytes.resize(had + got);
        // A short block marks the end: 70000 bytes come as 65536 and 4464. A length that is an
        // exact multiple of the block takes one more round that reads nothing.
        if (got < Block)
            break;
    }
    // Reaching the end is no failure of the stream, as with a reader that stops at it.
    if (!In.bad())
        In.clear(before);
    return bytes;
}

std::span<const std::uint8_t> Streams::RestOf(TStream &Stream, std::vector<std::uint8_t> &Copy)
{
    // The span returned points either into the stream's own memory or into Copy, so it holds only
    // while that memory is neither changed nor freed. Copy is left alone when the stream holds the
    // bytes itself.
    const std::size_t n = Stream.Remaining();
    const std::uint8_t *held = nullptr;
    if (const auto *span = dynamic_cast<const TSpanStream *>(&Stream))
        held = span->Current();
    else if (const auto *memory = dynamic_cast<const TMemoryStream *>(&Stream))
        held = memory->Memory() + memory->Position();
    // Also taken by a memory stream whose pointer is null because it is empty; it then copies
    // nothing.
    if (!held) {
        // Emptied first so that Reserve advises the whole block, not just the part behind old
        // elements.
        Copy.clear();
        LargeBlocks::Reserve(Copy, n);
        Copy.resize(n);
        Stream.ReadBuffer(Copy.data(), n);
        return Copy;
    }
    // Moves to the end, as reading does in the branch above, so the caller finds the stream in the
    // same state either way.
    Stream.Skip(n);
    return {held, n};
}
