// Little-endian field codecs for the binary files of the program (ids and 3C
// files). Records are written field by field at fixed offsets, so their layout
// does not depend on the compiler's structure layout or on the size of long double.
//
// Extended is the 80-bit x87 format: a 64-bit mantissa with an explicit integer
// bit, then a 16-bit word with the sign in bit 15 and the exponent (bias 16383).
// 1.0 is 00 00 00 00 00 00 00 80 FF 3F.
#pragma once

#include "platform/rtl/SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace BinaryCodec {

constexpr std::size_t ExtendedSize = 10;
constexpr std::size_t ShortStringSize = 256;

void PutExtended(std::uint8_t *dest, long double value);
// Encodings without the integer bit and a non-zero exponent (unnormals,
// pseudo-infinities, pseudo-NaNs) are invalid operands and read as NaN;
// pseudo-denormals read as the value they stand for.
long double GetExtended(const std::uint8_t *src);

void PutInt32(std::uint8_t *dest, std::int32_t value);
std::int32_t GetInt32(const std::uint8_t *src);
void PutUInt32(std::uint8_t *dest, std::uint32_t value);
std::uint32_t GetUInt32(const std::uint8_t *src);
void PutDouble(std::uint8_t *dest, double value);
double GetDouble(const std::uint8_t *src);

// A short string: one length byte and 255 character bytes in Windows-1252.
// The UTF-8 text is converted and cut to 255 characters; the tail is zeroed.
void PutShortString(std::uint8_t *dest, std::string_view utf8);
// Reads the length byte and that many characters, returned as UTF-8.
std::string GetShortString(const std::uint8_t *src);

// Reads at most `limit` bytes from the start of a file (all of a shorter
// one); nullopt when it cannot be opened or read. Bytes after them are not read.
std::optional<std::vector<std::uint8_t>> ReadFileAtMost(const std::string &fileName,
                                                        std::size_t limit);

// Loads a file holding one fixed-size record: Record::FromBytes(bytes, &error)
// gets the first Record::ByteSize + 1 bytes, so it can see a trailing byte.
// Raises SysUtils::EInOutError "Error reading file \"<name>\"", followed by a
// line naming the field at fault when the content is refused.
template <typename Record>
Record LoadRecordFile(const std::string &fileName)
{
    const auto bytes = ReadFileAtMost(fileName, Record::ByteSize + 1);
    std::string error;
    if (bytes)
        if (auto record = Record::FromBytes(*bytes, &error))
            return std::move(*record);
    throw SysUtils::EInOutError("Error reading file \"" + fileName + "\""
                                + (error.empty() ? std::string() : "\r" + error));
}

// The text FromBytes gives for a record of the wrong size ("The file is cut short: it holds
// 100 bytes, a whole record 69976").
std::string RecordSizeError(std::size_t given, std::size_t expected);
// Creates or truncates the file and writes the bytes; false on any failure.
bool WriteFileBytes(const std::string &fileName, const std::vector<std::uint8_t> &bytes);

} // namespace BinaryCodec
