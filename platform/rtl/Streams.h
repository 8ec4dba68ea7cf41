// Byte streams: one idiom for every binary format of the program. A stream reads
// and writes little-endian fields; every read is checked against the bytes that are
// left, so a reader of hostile data fails with a clear error instead of reading past
// the end or allocating what a lying length asks for.
//
// TMemoryStream grows in memory, TFileStream works on a file, TSpanStream reads a
// byte span it does not own (the data of a picture, a property value).
#pragma once

#include "platform/rtl/SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class EStreamError : public SysUtils::Exception {
public:
    using Exception::Exception;
};
class EReadError : public EStreamError {
public:
    EReadError() : EStreamError("Stream read error") {}
    using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
public:
    EWriteError() : EStreamError("Stream write error") {}
    using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

namespace Streams {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// Modes of TFileStream.
enum class TFileMode { fmCreate, fmOpenRead, fmOpenWrite, fmOpenReadWrite };

// What is left of a standard stream, read in blocks: a picture of tens of megabytes is
// taken in at the speed of a copy rather than a character at a time.
std::vector<std::uint8_t> ReadRest(std::istream &In);

} // namespace Streams

class TStream {
public:
    TStream() = default;
    virtual ~TStream();
    TStream(const TStream &) = delete;
    TStream &operator=(const TStream &) = delete;

    // Raw transfer: the number of bytes moved, fewer at the end of the data.
    virtual std::size_t Read(void *Buffer, std::size_t Count) = 0;
    virtual std::size_t Write(const void *Buffer, std::size_t Count) = 0;
    // Moves the position, clamped to 0..Size(); answers the new position.
    virtual std::size_t Seek(std::int64_t Offset, Streams::TSeekOrigin Origin) = 0;
    virtual std::size_t Size() const = 0;
    virtual std::size_t Position() const = 0;

    void SetPosition(std::size_t Pos) { Seek(static_cast<std::int64_t>(Pos), Streams::TSeekOrigin::soBeginning); }
    std::size_t Remaining() const;
    // Skips up to Count bytes (fewer at the end).
    void Skip(std::size_t Count);

    // Checked transfer: exactly Count bytes or ReadError / EWriteError.
    void ReadBuffer(void *Buffer, std::size_t Count);
    void WriteBuffer(const void *Buffer, std::size_t Count);
    // Raises ReadError unless Count bytes are left; for lengths and counts read from
    // the data, before anything is allocated for them.
    void Need(std::size_t Count) const;
    // A count of elements of at least ElementSize bytes each that the data claims:
    // raises ReadError when the bytes left cannot hold them.
    void NeedElements(std::uint64_t Count, std::size_t ElementSize) const;
    // Copies Count bytes of Source from its position (all that is left for 0).
    std::size_t CopyFrom(TStream &Source, std::size_t Count);

    // -1 at the end of the data.
    int ReadByte();
    std::uint8_t ReadUInt8();
    std::uint16_t ReadUInt16();
    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    std::int64_t ReadInt64();
    double ReadDouble();
    // The 10-byte Extended (see BinaryCodec.h).
    long double ReadExtended();
    std::vector<std::uint8_t> ReadBytes(std::size_t Count);
    std::string ReadString(std::size_t Count);

    void WriteUInt8(std::uint8_t Value);
    void WriteUInt16(std::uint16_t Value);
    void WriteInt32(std::int32_t Value);
    void WriteUInt32(std::uint32_t Value);
    void WriteInt64(std::int64_t Value);
    void WriteDouble(double Value);
    void WriteExtended(long double Value);
    void WriteBytes(const std::vector<std::uint8_t> &Bytes);
    void WriteString(std::string_view Text);

protected:
    // What a short read raises; a format gives its own message here.
    [[noreturn]] virtual void ReadError() const;
};

// A stream in memory that grows as it is written.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<std::uint8_t> Bytes) : bytes_(std::move(Bytes)) {}

    std::size_t Read(void *Buffer, std::size_t Count) override;
    std::size_t Write(const void *Buffer, std::size_t Count) override;
    std::size_t Seek(std::int64_t Offset, Streams::TSeekOrigin Origin) override;
    std::size_t Size() const override { return bytes_.size(); }
    std::size_t Position() const override { return pos_; }

    void SetSize(std::size_t NewSize);
    void Clear();
    const std::uint8_t *Memory() const { return bytes_.data(); }
    const std::vector<std::uint8_t> &Bytes() const { return bytes_; }
    // Hands the bytes out and leaves the stream empty.
    std::vector<std::uint8_t> TakeBytes();
    void LoadFromFile(const std::string &FileName);
    void SaveToFile(const std::string &FileName) const;

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Reads a span of bytes it does not own; the bytes must outlive the stream.
class TSpanStream : public TStream {
public:
    TSpanStream(const std::uint8_t *Data, std::size_t Size) : data_(Data), size_(Size) {}
    explicit TSpanStream(const std::vector<std::uint8_t> &Bytes) : TSpanStream(Bytes.data(), Bytes.size()) {}

    std::size_t Read(void *Buffer, std::size_t Count) override;
    // Raises EWriteError: the span is read-only.
    std::size_t Write(const void *Buffer, std::size_t Count) override;
    std::size_t Seek(std::int64_t Offset, Streams::TSeekOrigin Origin) override;
    std::size_t Size() const override { return size_; }
    std::size_t Position() const override { return pos_; }
    // The bytes from the position on, without copying.
    const std::uint8_t *Current() const { return data_ + pos_; }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A file opened for the stream's lifetime. Opening raises EFOpenError, creating
// EFCreateError, each naming the file.
class TFileStream : public TStream {
public:
    TFileStream(const std::string &FileName, Streams::TFileMode Mode);
    ~TFileStream() override;

    std::size_t Read(void *Buffer, std::size_t Count) override;
    std::size_t Write(const void *Buffer, std::size_t Count) override;
    std::size_t Seek(std::int64_t Offset, Streams::TSeekOrigin Origin) override;
    std::size_t Size() const override;
    std::size_t Position() const override;
    const std::string &FileName() const { return fileName_; }

private:
    std::FILE *file_ = nullptr;
    std::string fileName_;
    // Kept as the stream reads, writes and seeks: a checked read asks for both, and asking
    // the file each time cost a system call or two and its read buffer per field.
    std::size_t pos_ = 0, size_ = 0;
};

namespace Streams {

// The bytes of Stream from its position to its end, seen where they lie when the stream
// holds them in memory (a memory or span stream), otherwise read into Copy. The stream is
// left at its end, as reading them leaves it. A chart file of tens of megabytes is then
// not copied again by each reader it passes through.
std::span<const std::uint8_t> RestOf(TStream &Stream, std::vector<std::uint8_t> &Copy);

} // namespace Streams
