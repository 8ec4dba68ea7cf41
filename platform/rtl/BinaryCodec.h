// Little-endian field codecs for the binary files of the program (ids and 3C
// files). Records are written field by field at fixed offsets, so their layout
// does not depend on the compiler's structure layout or on the size of long double.
//
// Extended is the 80-bit x87 format: a 64-bit mantissa with an explicit integer
// bit, then a 16-bit word with the sign in bit 15 and the exponent (bias 16383).
// 1.0 is 00 00 00 00 00 00 00 80 FF 3F.
#pragma once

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

// Reads the first `size` bytes of a file; nullopt when it cannot be opened or
// is shorter. Bytes after them are not read.
std::optional<std::vector<std::uint8_t>> ReadFilePrefix(const std::string &fileName,
                                                        std::size_t size);
// Creates or truncates the file and writes the bytes; false on any failure.
bool WriteFileBytes(const std::string &fileName, const std::vector<std::uint8_t> &bytes);

} // namespace BinaryCodec
