/*
 * Pins down, byte by byte, how numbers and short strings are laid out by the binary codec. Most
 * checks write a value into a local buffer, compare the raw bytes with literals, then decode the
 * same buffer, so a mistake made symmetrically in writing and reading still shows. Extended values
 * are also compared with the processor's own format where it is x87. The tests share no state and
 * can run in any order.
 */
#include "platform/rtl/BinaryCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

using namespace BinaryCodec;

namespace {

// Returns the ten bytes by value, so a whole encoding can be compared with one EXPECT_EQ.
std::array<std::uint8_t, 10> Encode(long double v)
{
    std::array<std::uint8_t, 10> b{};
    PutExtended(b.data(), v);
    return b;
}

} // namespace

TEST(BinaryCodec, ExtendedHandDerivedEncodings)
{
    struct Case {
        long double value;
        std::array<std::uint8_t, 10> bytes;
    };
    // Bytes 0 to 7 hold the mantissa, lowest byte first, with the integer bit on top; bytes 8 and
    // 9 hold the exponent plus 0x3FFF and the sign. So 3 = 1.5 * 2^1 gives mantissa C0.. and
    // exponent 0x4000, stored as 00 40.
    const Case cases[] = {
        {1.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
        // 100 = 1.5625 * 2^6: mantissa C8.., exponent 0x3FFF + 6, sign bit set.
        {-100.0L, {0, 0, 0, 0, 0, 0, 0, 0xC8, 0x05, 0xC0}},
        {0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {-0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
        {0.5L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F}},
        {3.0L, {0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0x40}},
        {HUGE_VALL, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
        {-HUGE_VALL, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF}},
        // Smallest denormal: mantissa 1, exponent field 0.
        {std::numeric_limits<long double>::denorm_min(), {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Encode(c.value), c.bytes) << static_cast<double>(c.value);
        const long double back = GetExtended(c.bytes.data());
        EXPECT_EQ(back, c.value);
        // -0.0 compares equal to 0.0, so only the sign bit tells whether the negative zero
        // survived.
        EXPECT_EQ(std::signbit(back), std::signbit(c.value));
    }
}

#if defined(__x86_64__) || defined(__i386__)
// On x87 hardware the native long double is the file format itself, which gives
// an independent reference for values that are awkward to derive by hand.
TEST(BinaryCodec, ExtendedAgreesWithNativeX87Layout)
{
    // LDBL_MIN / 3 falls below the normal range and so covers a denormal with many mantissa bits
    // set.
    const long double values[] = {1e-12L, 1e38L, 0.1L, -3.14159265358979323846L,
                                  LDBL_MAX, LDBL_MIN, LDBL_MIN / 3, 0.014387752L,
                                  1e-4930L, 123456789.125L};
    for (long double v : values) {
        std::array<std::uint8_t, 10> native{};
        // Only ten bytes carry the value; the rest of a native long double is padding.
        std::memcpy(native.data(), &v, 10);
        EXPECT_EQ(Encode(v), native) << static_cast<double>(v);
        EXPECT_EQ(GetExtended(native.data()), v);
    }
}
#endif

TEST(BinaryCodec, ExtendedNaNStaysNaN)
{
    const auto b = Encode(std::nanl(""));
    // The mask drops the sign, which is left open for a NaN. Infinity has the same exponent, so
    // the isnan check below is what separates the two.
    EXPECT_EQ(b[9] & 0x7F, 0x7F);
    EXPECT_EQ(b[8], 0xFF);
    EXPECT_TRUE(std::isnan(GetExtended(b.data())));
}

TEST(BinaryCodec, EncodingsWithoutTheIntegerBitAreInvalid)
{
    struct Case {
        const char *name;
        std::array<std::uint8_t, 10> bytes;
    };
    // The integer bit is the top bit of byte 7, clear in each case: 0x40 there leaves it unset.
    const Case cases[] = {
        {"UnnormalOne", {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F}},
        {"UnnormalZeroMantissa", {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x3F}},
        {"NegativeUnnormal", {1, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xC0}},
        {"PseudoInfinity", {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x7F}},
        {"PseudoNaN", {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x7F}},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(std::isnan(GetExtended(c.bytes.data()))) << c.name;
#if defined(__x86_64__) || defined(__i386__)
        // The processor itself: arithmetic on the operand gives the invalid result.
        long double native = 0;
        std::memcpy(&native, c.bytes.data(), 10);
        // volatile keeps the multiplication from being optimised away, since the operand must pass
        // through real arithmetic.
        volatile long double one = 1.0L;
        EXPECT_TRUE(std::isnan(native * one)) << c.name;
#endif
    }
    // A pseudo-denormal (integer bit with a zero exponent) is a valid operand.
    const std::array<std::uint8_t, 10> pseudoDenormal{0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0};
    // Exponent field 0 scales like field 1, 1 - 16383 = -16382, and the mantissa is exactly 1.0.
    EXPECT_EQ(GetExtended(pseudoDenormal.data()), std::ldexp(1.0L, -16382));
}

TEST(BinaryCodec, IntegersAndDoublesAreLittleEndian)
{
    std::uint8_t b[8] = {};
    PutInt32(b, -2);
    EXPECT_EQ((std::array<std::uint8_t, 4>{b[0], b[1], b[2], b[3]}),
              (std::array<std::uint8_t, 4>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(GetInt32(b), -2);
    // 4000000000 is 0xEE6B2800, too large for a signed 32-bit integer.
    PutUInt32(b, 4000000000u);
    EXPECT_EQ(GetUInt32(b), 4000000000u);
    EXPECT_EQ(b[0], 0x00);
    EXPECT_EQ(b[3], 0xEE);
    // 1.5 as an IEEE double is 3FF8000000000000.
    PutDouble(b, 1.5);
    EXPECT_EQ(b[7], 0x3F);
    EXPECT_EQ(b[6], 0xF8);
    EXPECT_EQ(b[0], 0x00);
    EXPECT_EQ(GetDouble(b), 1.5);
}

TEST(BinaryCodec, ShortStringIsAnsiWithZeroTail)
{
    std::uint8_t b[ShortStringSize];
    // The non-zero fill proves that the tail's zeros are written by PutShortString.
    std::memset(b, 0xAA, sizeof b);
    PutShortString(b, "Steel \xC2\xB5m"); // "Steel µm"
    // Nine UTF-8 bytes become eight, as the micro sign takes a single ANSI byte.
    EXPECT_EQ(b[0], 8);
    EXPECT_EQ(std::memcmp(b + 1, "Steel \xB5m", 8), 0);
    for (std::size_t i = 9; i < ShortStringSize; ++i)
        ASSERT_EQ(b[i], 0) << i;
    EXPECT_EQ(GetShortString(b), "Steel \xC2\xB5m");
}

TEST(BinaryCodec, ShortStringCutsTo255Characters)
{
    std::uint8_t b[ShortStringSize];
    const std::string exact(255, 'x');
    PutShortString(b, exact);
    EXPECT_EQ(b[0], 255);
    EXPECT_EQ(GetShortString(b), exact);
    // 300 characters of two UTF-8 bytes each: cut by characters, not bytes.
    std::string longer;
    for (int i = 0; i < 300; ++i)
        longer += "\xC3\xA9";
    PutShortString(b, longer);
    EXPECT_EQ(b[0], 255);
    // 255 characters of two bytes each make 510 bytes.
    EXPECT_EQ(GetShortString(b), longer.substr(0, 510));
}

TEST(BinaryCodec, ShortStringReadsOnlyLengthBytes)
{
    // The length byte 3 ends the text before the leftover "OLD".
    std::uint8_t b[ShortStringSize] = {3, 'a', 'b', 'c', 'O', 'L', 'D'};
    EXPECT_EQ(GetShortString(b), "abc");
}
