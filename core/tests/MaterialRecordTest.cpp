/*
 * Checks the fixed binary layout of a material record and what its reader accepts. One fixture
 * record is turned into bytes, which are compared at fixed offsets, read back, or patched to make
 * corrupt input. The file tests send the same bytes through a temporary file, alone, doubled and
 * cut short. Numbers are compared as raw 10-byte images, so a change of offset, width or byte
 * order shows up directly.
 */
#include "core/MaterialRecord.h"

#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using Bytes10 = std::array<std::uint8_t, 10>;
// Little-endian 80-bit extended: eight mantissa bytes with an explicit leading 1 bit, then sign
// and exponent with bias 0x3FFF. For example, 100 = 1.5625 * 2^6 gives top mantissa byte 0xC8
// (200/128) and exponent 0x3FFF + 6 = 0x4005.
const Bytes10 ExtOne = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
const Bytes10 ExtHalf = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F};
const Bytes10 Ext100 = {0, 0, 0, 0, 0, 0, 0, 0xC8, 0x05, 0x40};
const Bytes10 ExtOne128th = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xF8, 0x3F};
const Bytes10 ExtZero = {};

// Does no bounds check: off + 10 must not pass the end of b.
Bytes10 At(const std::vector<std::uint8_t> &b, std::size_t off)
{
    Bytes10 a{};
    std::memcpy(a.data(), b.data() + off, 10);
    return a;
}

// The numbers are short binary fractions or whole numbers, so their stored bytes are exact. Slot 0
// of the reflectance arrays is set apart from the Count = 2 spectral slots, which are 1 and 2.
MaterialRecord Fixture()
{
    MaterialRecord m;
    m.Name = "Paint \xC2\xB0";
    m.DateTime = 41275.5;
    m.Kd = 0.5L;
    m.Kqs = 1.0L;
    m.Kg = 100.0L;
    m.SigmaQs = 0.0078125L;
    m.SigmaG = 1.0L;
    m.Count = 2;
    m.Wavelength[0] = 0;
    m.Rd[0] = 0.5L;
    m.Rqs[0] = 1.0L;
    m.Rg[0] = 0.5L;
    m.Wavelength[1] = 1.0L;
    m.Wavelength[2] = 0.5L;
    m.Rd[1] = 0.5L;
    m.Rd[2] = 1.0L;
    m.Rqs[1] = 0.25L;
    m.Rqs[2] = 0.75L;
    m.Rg[1] = 0.125L;
    m.Rg[2] = 1.0L;
    m.RemarkCount = 1;
    m.Remarks[0] = "note";
    return m;
}

// The process id keeps test processes running at the same time from sharing a file.
std::string TempPath(const std::string &name)
{
    return (std::filesystem::temp_directory_path()
            / ("velmora_mat_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

} // namespace

TEST(MaterialRecord, WritesEveryFieldAtItsOffset)
{
    MaterialRecord m = Fixture();
    m.Rd[3] = 42; // above Count: not written
    const auto b = m.ToBytes();
    // Stops the test here on a wrong size, since the checks below index up to byte 46007.
    ASSERT_EQ(b.size(), 46008u);
    // A length byte precedes the text. The two UTF-8 bytes C2 B0 are stored as the single byte B0,
    // so the length is 6 + 1 = 7.
    EXPECT_EQ(b[0], 7);
    EXPECT_EQ(std::memcmp(&b[1], "Paint \xB0", 7), 0);
    EXPECT_EQ(b[8], 0);
    EXPECT_EQ(b[256 + 7], 0x40); // 41275.5 = 0x40E427B0 00000000
    EXPECT_EQ(b[256 + 6], 0xE4);
    EXPECT_EQ(At(b, 264), ExtHalf);
    EXPECT_EQ(At(b, 274), ExtOne);
    EXPECT_EQ(At(b, 284), Ext100);
    EXPECT_EQ(At(b, 294), ExtOne128th);
    EXPECT_EQ(At(b, 304), ExtOne);
    // Five 10-byte numbers from 264 end at 314; two zero bytes then align Count to 316.
    EXPECT_EQ(b[314], 0);
    EXPECT_EQ(b[315], 0);
    EXPECT_EQ(b[316], 2);
    EXPECT_EQ(At(b, 320 + 10), ExtOne);   // Wavelength[1]
    EXPECT_EQ(At(b, 320 + 20), ExtHalf);  // Wavelength[2]
    // Slot i lies at base + 10 * i, and 502 slots take 5020 bytes, so the next array starts at 320
    // + 5020 = 5340.
    EXPECT_EQ(At(b, 5340), ExtHalf);      // Rd[0]
    EXPECT_EQ(At(b, 5340 + 20), ExtOne);  // Rd[2]
    EXPECT_EQ(At(b, 5340 + 30), ExtZero); // Rd[3]
    EXPECT_EQ(At(b, 10360), ExtOne);      // Rqs[0]
    EXPECT_EQ(At(b, 15380 + 20), ExtOne); // Rg[2]
    EXPECT_EQ(b[20400], 1);
    EXPECT_EQ(b[20404], 4);
    EXPECT_EQ(std::memcmp(&b[20405], "note", 4), 0);
    // 100 remarks of 256 bytes from 20404 end at 46004; four zero bytes fill the record to 46008,
    // a multiple of 8.
    for (std::size_t off : {46004, 46005, 46006, 46007})
        EXPECT_EQ(b[off], 0);
}

TEST(MaterialRecord, RoundTripAndEmptySpectrum)
{
    const MaterialRecord m = Fixture();
    auto back = MaterialRecord::FromBytes(m.ToBytes());
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == m);

    MaterialRecord empty;
    empty.Name = "mono";
    empty.SigmaQs = 0.001L; // every material has its lobes' widths
    empty.SigmaG = 0.1L;
    empty.Rd[0] = 0.3L;
    back = MaterialRecord::FromBytes(empty.ToBytes());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Count, 0);
    // 0.3 has no exact binary form, so equality holds only if the full extended precision
    // survives.
    EXPECT_EQ(back->Rd[0], 0.3L);
}

TEST(MaterialRecord, NamesOf255SurviveAndLongerAreCut)
{
    MaterialRecord m = Fixture();
    m.Name = std::string(255, 'a');
    // One length byte counts to 255 at most, so the 256th character is dropped.
    m.Remarks[0] = std::string(256, 'r');
    const auto back = MaterialRecord::FromBytes(m.ToBytes());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Name, m.Name);
    EXPECT_EQ(back->Remarks[0], std::string(255, 'r'));
}

TEST(MaterialRecord, ThreeCFilesShortAndDouble)
{
    const MaterialRecord m = Fixture();
    const std::string path = TempPath("m.3C");
    m.SaveToFile(path);
    EXPECT_EQ(std::filesystem::file_size(path), 46008u);
    EXPECT_TRUE(MaterialRecord::LoadFromFile(path) == m);

    MaterialRecord other = m;
    other.Name = "second";
    {
        auto bytes = m.ToBytes();
        const auto second = other.ToBytes();
        bytes.insert(bytes.end(), second.begin(), second.end());
        // The end of this block closes the stream, so all bytes are written before the file is
        // loaded.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), 92016);
    }
    // The two records differ only in Name, which therefore shows that the first one was loaded.
    EXPECT_EQ(MaterialRecord::LoadFromFile(path).Name, m.Name);

    std::filesystem::resize_file(path, 46007);
    try {
        MaterialRecord::LoadFromFile(path);
        FAIL();
    } catch (const SysUtils::EInOutError &e) {
        EXPECT_EQ(e.Message(), "Error reading file \"" + path + "\"\rThe file is cut short: it holds 46007 bytes, a whole record 46008");
    }
    std::filesystem::remove(path);
}

TEST(MaterialRecord, CorruptRecordsAreRejected)
{
    struct Case {
        const char *what;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<std::uint8_t> nan = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F};
    const Case cases[] = {
        {"Count -1", 316, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"Count 502", 316, {0xF6, 0x01, 0, 0}},
        {"RemarkCount 101", 20400, {101, 0, 0, 0}},
        {"Kd NaN", 264, nan},
        {"Rg[2] NaN", 15380 + 20, nan},
        {"monochromatic Rd NaN", 5340, nan},
        {"Kg unnormal", 284, {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F}},
        {"DateTime far beyond the calendar", 256, {0x9C, 0x75, 0x00, 0x88, 0x3C, 0xE4, 0x37, 0x7E}}, // 1e300
        {"DateTime before the first year", 256, {0, 0, 0, 0, 0xC0, 0x5C, 0x25, 0xC1}}, // -700000
    };
    const auto good = Fixture().ToBytes();
    // Each case patches a fresh copy of a valid record, so a rejection can come only from that
    // field.
    for (const Case &c : cases) {
        auto bytes = good;
        std::memcpy(&bytes[c.offset], c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(MaterialRecord::FromBytes(bytes).has_value()) << c.what;
    }
    auto bytes = good;
    std::memcpy(&bytes[5340 + 30], nan.data(), 10); // Rd[3], above Count
    EXPECT_TRUE(MaterialRecord::FromBytes(bytes).has_value());
}

TEST(MaterialRecord, SlotsAreRangeChecked)
{
    MaterialRecord m;
    EXPECT_NO_THROW(m.Rd[0]);
    EXPECT_NO_THROW(m.Rg[501]);
    EXPECT_THROW(m.Rqs[502], SysUtils::ERangeError);
    EXPECT_THROW(m.Wavelength[-1], SysUtils::ERangeError);
    EXPECT_THROW(m.Remarks[100], SysUtils::ERangeError);
    SurfaceMaterialArray surfaces;
    EXPECT_NO_THROW(surfaces[3]);
    EXPECT_THROW(surfaces[0], SysUtils::ERangeError);
}
