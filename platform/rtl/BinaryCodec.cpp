/*
 * Converts integers, floating-point values and length-prefixed strings to and from little-endian
 * bytes, and moves whole files between disk and byte vectors. Numbers are taken apart and rebuilt
 * by shifts, so the stored order does not depend on the host. The pointer-based functions check no
 * length: the caller provides 4 bytes for a 32-bit integer, 8 for a double, 10 for an extended and
 * ShortStringSize for a string being written.
 */
#include "platform/rtl/BinaryCodec.h"

#include "platform/rtl/CodePage.h"

#include <cmath>
#include <cstring>
#include <fstream>

namespace BinaryCodec {

namespace {

// An exponent field equal to the bias means 2^0, so 1.0 is stored with exponent 0x3FFF and
// mantissa 0x8000000000000000.
constexpr int Bias = 16383;

void PutUInt64(std::uint8_t *dest, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        dest[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint64_t GetUInt64(const std::uint8_t *src)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | src[i];
    return v;
}

} // namespace

void PutExtended(std::uint8_t *dest, long double value)
{
    std::uint64_t mantissa = 0;
    unsigned exponent = 0;
    // signbit also sees the sign of -0.0, which a comparison with zero would lose.
    const bool negative = std::signbit(value);
    if (std::isnan(value)) {
        exponent = 0x7FFF;
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(value)) {
        exponent = 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (value != 0.0L) {
        int e = 0;
        const long double m = std::frexp(std::fabs(value), &e); // m in [0.5, 1)
        // frexp gives m in [0.5, 1) but the format counts from [1, 2), hence e - 1: for 1.0, m is
        // 0.5 and e is 1, so biased is 16383.
        int biased = e - 1 + Bias;
        if (biased > 0) {
            // Since m is at least 0.5 and below 1, scaling by 2^64 sets bit 63, the explicit
            // integer bit, and still fits 64 bits.
            mantissa = static_cast<std::uint64_t>(std::ldexp(m, 64));
            exponent = static_cast<unsigned>(biased);
        } else {
            // Denormal: exponent field 0 stands for 2^(1 - Bias) with no integer bit.
            mantissa = static_cast<std::uint64_t>(std::ldexp(std::fabs(value), Bias - 1 + 63));
            exponent = 0;
        }
    }
    PutUInt64(dest, mantissa);
    const unsigned word = exponent | (negative ? 0x8000u : 0u);
    dest[8] = static_cast<std::uint8_t>(word & 0xFF);
    dest[9] = static_cast<std::uint8_t>(word >> 8);
}

long double GetExtended(const std::uint8_t *src)
{
    const std::uint64_t mantissa = GetUInt64(src);
    const unsigned word = src[8] | (unsigned(src[9]) << 8);
    const bool negative = (word & 0x8000u) != 0;
    const int exponent = static_cast<int>(word & 0x7FFFu);
    const bool integerBit = (mantissa >> 63) != 0;
    long double value;
    if (exponent != 0 && !integerBit) {
        // Unnormals, pseudo-infinities and pseudo-NaNs: the processor refuses
        // them as operands, so they read as NaN and every reader rejects them.
        value = std::nanl("");
    } else if (exponent == 0x7FFF) {
        // The shift drops the integer bit; any fraction bit left makes it a NaN instead of an
        // infinity.
        value = (mantissa << 1) == 0 ? HUGE_VALL : std::nanl("");
    } else {
        // Field 0 shares the scale of field 1. The further 63 is taken off because the mantissa is
        // read as an integer with 63 fraction bits.
        const int e = exponent == 0 ? 1 - Bias : exponent - Bias;
        value = std::ldexp(static_cast<long double>(mantissa), e - 63);
    }
    return negative ? -value : value;
}

void PutInt32(std::uint8_t *dest, std::int32_t value)
{
    PutUInt32(dest, static_cast<std::uint32_t>(value));
}

std::int32_t GetInt32(const std::uint8_t *src)
{
    return static_cast<std::int32_t>(GetUInt32(src));
}

void PutUInt32(std::uint8_t *dest, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        dest[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetUInt32(const std::uint8_t *src)
{
    // The casts keep the shifts unsigned; a byte of 0x80 or more shifted by 24 as int would reach
    // the sign bit.
    return src[0] | (std::uint32_t(src[1]) << 8) | (std::uint32_t(src[2]) << 16)
           | (std::uint32_t(src[3]) << 24);
}

void PutDouble(std::uint8_t *dest, double value)
{
    std::uint64_t bits;
    static_assert(sizeof bits == sizeof value);
    // memcpy carries the bit pattern over unchanged, NaN payloads included, without breaking
    // aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    PutUInt64(dest, bits);
}

double GetDouble(const std::uint8_t *src)
{
    const std::uint64_t bits = GetUInt64(src);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void PutShortString(std::uint8_t *dest, std::string_view utf8)
{
    std::string ansi = CodePage::Utf8ToAnsi(utf8);
    // The limit applies to the converted ANSI bytes, not the UTF-8 ones; longer text is cut
    // silently to leave room for the length byte.
    if (ansi.size() > ShortStringSize - 1)
        ansi.resize(ShortStringSize - 1);
    // Clearing first leaves no old bytes behind a shorter string.
    std::memset(dest, 0, ShortStringSize);
    dest[0] = static_cast<std::uint8_t>(ansi.size());
    std::memcpy(dest + 1, ansi.data(), ansi.size());
}

std::string GetShortString(const std::uint8_t *src)
{
    return CodePage::AnsiToUtf8(
        std::string_view(reinterpret_cast<const char *>(src + 1), src[0]));
}

// A longer file is cut at limit without an error, so a caller that must notice excess has to ask
// for more bytes than it expects.
std::optional<std::vector<std::uint8_t>> ReadFileAtMost(const std::string &fileName,
                                                        std::size_t limit)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(limit);
    in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(limit));
    // A file shorter than limit sets eof and fail, which is normal here; only bad means a read
    // error.
    if (in.bad())
        return std::nullopt;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Meant for sizes that differ: equal ones would fall through to the "cut short" message.
std::string RecordSizeError(std::size_t given, std::size_t expected)
{
    if (given > expected)
        return "The file holds more than " + std::to_string(expected) + " bytes, the size of a whole record";
    return "The file is cut short: it holds " + std::to_string(given) + " bytes, a whole record "
           + std::to_string(expected);
}

bool WriteFileBytes(const std::string &fileName, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only then still shows in the result.
    out.close();
    return !out.fail();
}

} // namespace BinaryCodec
