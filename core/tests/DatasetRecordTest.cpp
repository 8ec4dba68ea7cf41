/*
 * Checks how a dataset record becomes its fixed image of 69976 bytes and comes back, in memory and
 * through a file. Apart from the test of the array bounds, the tests start from the same Fixture()
 * record, so changing one of its values can break expectations further down. The refusal tests
 * turn it into bytes, overwrite chosen bytes of a copy at literal offsets and give the copy to
 * FromBytes, which returns an empty optional for a bad record and can report the reason. Expected
 * bytes are spelled out by hand, so an error made alike in writing and reading still shows.
 */
#include "core/DatasetRecord.h"

#include "platform/rtl/BinaryCodec.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Bytes of a value written independently of the codec under test.
std::array<std::uint8_t, 10> Ext(std::initializer_list<int> b)
{
    // Starts as ten zero bytes, so a shorter list leaves zeros at the end and Ext({}) is the image
    // of an empty slot. A list may hold at most ten values.
    std::array<std::uint8_t, 10> a{};
    std::size_t i = 0;
    for (int v : b)
        a[i++] = static_cast<std::uint8_t>(v);
    return a;
}
// Low byte first: eight mantissa bytes, then sign and exponent. 0x3FFF is the exponent bias 16383,
// and 0x80 on top of the mantissa is the explicit integer bit, so this is 1.0 x 2^0.
const auto ExtOne = Ext({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F});
// 0xC005 is the sign bit plus 0x4005, an exponent of 16389 - 16383 = 6. The mantissa 0xC8 over
// 0x80 is 1.5625, and 1.5625 x 64 = 100.
const auto ExtMinus100 = Ext({0, 0, 0, 0, 0, 0, 0, 0xC8, 0x05, 0xC0});
// 1e-12 and 1e38 rounded to 64 mantissa bits (worked out with exact integer arithmetic).
const auto Ext1em12 = Ext({0xCC, 0x88, 0x50, 0x6F, 0x09, 0xCC, 0xBC, 0x8C, 0xD7, 0x3F});
// The exponent 0x407D is 16509, 126 above the bias, so the value is about 1.1755 x 2^126. Its
// mantissa bytes all differ, so any swapped pair would be noticed.
const auto Ext1e38 = Ext({0xF4, 0x88, 0x0D, 0xB5, 0x50, 0x99, 0x76, 0x96, 0x7D, 0x40});

// Copies without a range check: ten bytes must exist from off onwards. Callers therefore assert
// the size of the image first.
std::array<std::uint8_t, 10> At(const std::vector<std::uint8_t> &b, std::size_t off)
{
    std::array<std::uint8_t, 10> a{};
    std::memcpy(a.data(), b.data() + off, 10);
    return a;
}

std::int32_t Int32At(const std::vector<std::uint8_t> &b, std::size_t off)
{
    // The top byte is made unsigned before the shift, since shifting a byte of 0x80 or more by 24
    // would reach the sign bit of an int. Bytes 00 CA 9A 3B give 0x3B9ACA00, which is 1000000000.
    return static_cast<std::int32_t>(b[off] | (b[off + 1] << 8) | (b[off + 2] << 16)
                                     | (std::uint32_t(b[off + 3]) << 24));
}

// A small dataset: baffled, conical, 3 wavelengths, 2 temperature points, 2 remarks.
DatasetRecord Fixture()
{
    DatasetRecord r;
    r.Baffled = true;
    r.Length = 1.0L;
    r.R = 2.0L;
    r.Angle = 90.0L;
    r.RA = 0.5L;
    r.TanAngle = 1e38L;
    r.Threshold = 1e-12L;
    r.TRef = 1000.0L;
    r.TBg = 300.0L;
    // The last character is two bytes here in UTF-8 but the single byte B5 in the record, so the
    // stored length is 8 although this string holds 9 bytes.
    r.DatasetName = "Cavity \xC2\xB5";
    r.MaterialBottom = "Steel";
    r.MaterialCylPart = "Graphite";
    r.MaterialDiaphragm = "Paint";
    r.DTBottom = 1.5;
    r.DTCylPart = 2.25;
    r.DTDiaphragm = 3.0;
    r.DateTime = 41275.5;
    r.RunStart = 41276.0;
    r.RunFinish = 41276.25;
    // 1 selects the conical view, which decides how the four viewing parameters below are named
    // and limited. Other tests patch this byte to 0 or 2.
    r.ViewIndex = 1;
    // The largest number of rays a dataset may have; the accepted range is 1 to 1000000000.
    r.NRays = 1000000000u;
    r.NWL = 3;
    r.WL[1] = 0.65L;
    r.WL[2] = 1.0L;
    r.WL[3] = 10.6L;
    r.NVC = 2;
    for (int j = 1; j <= 2; ++j) {
        r.VCParam1[j] = j;
        r.VCParam2[j] = -j;
        r.VCParam3[j] = 10 * j;
        r.VCParam4[j] = 1.0L;
    }
    // 1 means that a temperature distribution is present, so TDCount has to be above 0. With 0 the
    // dataset is isothermal and may have no points.
    r.NTD = 1;
    r.TDCount = 2;
    r.Xi[1] = 0;
    r.Xi[2] = 1;
    r.T[1] = -100.0L;
    r.T[2] = 1000;
    r.Z[1] = 0;
    r.Z[2] = 1;
    for (int k = 1; k <= 4; ++k) {
        // Ones at both ends and zeros between give 1, 0, 0, 1, so a node array written one slot
        // off no longer has a one at the place the offset test reads.
        r.ZNode[k] = k == 1 || k == 4 ? 1.0L : 0.0L;
        r.XiNode[k] = k == 1 || k == 4 ? 1.0L : 0.0L;
    }
    r.RemCount = 2;
    r.RemLines[0] = "first";
    r.RemLines[1] = "second";
    return r;
}

std::string TempPath(const std::string &name)
{
    // The process id keeps test programs running at the same time from using each other's files.
    // Only the name is made here, not the file.
    return (std::filesystem::temp_directory_path()
            / ("velmora_ds_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

void WriteRaw(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    // Truncation matters because the same path is written again with fewer bytes. The stream
    // closes when the function returns, so the caller can then measure or load the whole file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

// The arrays do not share a first index: WL runs from 0 to 501 and the remarks start at 0, while
// the point, viewing and node arrays start at 1. The index operator itself does the check, so
// merely naming a bad element throws.
TEST(DatasetRecord, ArraysAreRangeCheckedWithTheirBounds)
{
    DatasetRecord r;
    EXPECT_NO_THROW(r.WL[0] = 1);
    EXPECT_NO_THROW(r.WL[501] = 1);
    EXPECT_THROW(r.WL[502], SysUtils::ERangeError);
    EXPECT_THROW(r.WL[-1], SysUtils::ERangeError);
    EXPECT_THROW(r.Xi[0], SysUtils::ERangeError);
    EXPECT_NO_THROW(r.T[1001]);
    EXPECT_THROW(r.Z[1002], SysUtils::ERangeError);
    EXPECT_THROW(r.VCParam4[202], SysUtils::ERangeError);
    EXPECT_THROW(r.ZNode[5], SysUtils::ERangeError);
    EXPECT_THROW(r.RemLines[100], SysUtils::ERangeError);
    // Caught by hand rather than with EXPECT_THROW so that the text of the message can be compared
    // too.
    try {
        r.VCParam1[0];
        FAIL();
    } catch (const SysUtils::ERangeError &e) {
        EXPECT_STREQ(e.what(), "Range check error");
    }
}

TEST(DatasetRecord, WritesEveryFieldAtItsOffset)
{
    DatasetRecord r = Fixture();
    // The three entries set here lie just past their counts of 3, 2 and 2. Their slots must come
    // out as zeros, so leftovers of a longer dataset do not reach the file.
    r.WL[4] = 99.0L;     // above NWL: not written
    r.VCParam1[3] = 7.0L; // above NVC: not written
    r.RemLines[2] = "dropped";
    const auto b = r.ToBytes();
    // Remarks start at 44372 and take 100 x 256 bytes, up to 69972; four zero bytes complete the
    // 69976. The size does not depend on the counts.
    ASSERT_EQ(b.size(), 69976u);

    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(At(b, 8), ExtOne);
    EXPECT_EQ(At(b, 48), Ext1e38);
    EXPECT_EQ(At(b, 58), Ext1em12);
    // A string field is a length byte followed by room for 255 characters, 256 bytes in all. That
    // puts the next name at 88 + 256 = 344.
    EXPECT_EQ(b[88], 8);
    EXPECT_EQ(std::memcmp(&b[89], "Cavity \xB5", 8), 0);
    EXPECT_EQ(b[344], 5);
    EXPECT_EQ(std::memcmp(&b[345], "Steel", 5), 0);
    EXPECT_EQ(b[600], 8);
    EXPECT_EQ(b[856], 5);
    // DTBottom 1.5 = 3FF8000000000000.
    EXPECT_EQ(b[1112 + 7], 0x3F);
    EXPECT_EQ(b[1112 + 6], 0xF8);
    EXPECT_EQ(b[1160], 1);
    EXPECT_EQ(static_cast<std::uint32_t>(Int32At(b, 1164)), 1000000000u);
    EXPECT_EQ(Int32At(b, 1168), 3);
    EXPECT_EQ(Int32At(b, 1172), 2);
    EXPECT_EQ(Int32At(b, 1176), 1);
    EXPECT_EQ(Int32At(b, 1180), 2);
    // WL starts at index 0, so element 2 is 20 bytes in. Arrays that start at 1 have their element
    // 2 only 10 bytes in, as Xi does below.
    EXPECT_EQ(At(b, 1192 + 20), ExtOne);             // WL[2]
    EXPECT_EQ(At(b, 1192 + 40), Ext({}));            // WL[4] not written
    EXPECT_EQ(At(b, 6216), ExtOne);                  // ZNode[1]
    EXPECT_EQ(At(b, 6216 + 30), ExtOne);             // ZNode[4]
    EXPECT_EQ(At(b, 6256 + 30), ExtOne);             // XiNode[4]
    EXPECT_EQ(At(b, 6296 + 10), ExtOne);             // Xi[2]
    EXPECT_EQ(At(b, 16306), ExtMinus100);            // T[1]
    EXPECT_EQ(At(b, 26316 + 10), ExtOne);            // Z[2]
    EXPECT_EQ(At(b, 36328), ExtOne);                 // VCParam1[1]
    EXPECT_EQ(At(b, 36328 + 20), Ext({}));           // VCParam1[3] not written
    // Each viewing parameter array has 201 slots of 10 bytes, so the fourth starts at 36328 + 3 x
    // 2010 = 42358.
    EXPECT_EQ(At(b, 42358 + 10), ExtOne);            // VCParam4[2]
    EXPECT_EQ(Int32At(b, 44368), 2);
    EXPECT_EQ(b[44372 + 256], 6);
    EXPECT_EQ(std::memcmp(&b[44372 + 257], "second", 6), 0);
    EXPECT_EQ(b[44372 + 512], 0);                    // line 2 not written
    // These bytes belong to no field. They are gaps between fields or the tail, for example 6212
    // to 6215, between the end of WL at 1192 + 502 x 10 and ZNode at 6216. They have to be zero so
    // that equal datasets give equal files.
    for (std::size_t off : {1, 2, 7, 1161, 1163, 1184, 1191, 6212, 6215, 36326, 36327, 69972, 69975})
        EXPECT_EQ(b[off], 0) << off;
}

TEST(DatasetRecord, RoundTripReproducesEveryField)
{
    const DatasetRecord r = Fixture();
    const auto back = DatasetRecord::FromBytes(r.ToBytes());
    // An assertion rather than an expectation, because the lines below dereference the optional,
    // which must not be done when it is empty.
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == r);
    EXPECT_EQ(back->T[1], -100.0L);
    EXPECT_EQ(back->Threshold, 1e-12L);
}

TEST(DatasetRecord, IdsFileLoadsItsFirstRecordAndRefusesAShortOne)
{
    const DatasetRecord r = Fixture();
    const std::string path = TempPath("exact.ids");
    r.SaveToFile(path);
    EXPECT_EQ(std::filesystem::file_size(path), 69976u);
    EXPECT_TRUE(DatasetRecord::LoadFromFile(path) == r);

    // Bytes after the record are not read: one trailing byte, or a second record that is
    // not even valid, leaves the first record as it is.
    auto bytes = r.ToBytes();
    for (const std::size_t extra : {std::size_t(1), DatasetRecord::ByteSize}) {
        auto longer = bytes;
        // The filler 0xFF makes the added record invalid, as its counts would read as -1. Loading
        // would fail if anything looked past the first record.
        longer.resize(bytes.size() + extra, 0xFF);
        WriteRaw(path, longer);
        ASSERT_EQ(std::filesystem::file_size(path), 69976u + extra);
        EXPECT_TRUE(DatasetRecord::LoadFromFile(path) == r) << extra << " bytes more";
    }

    // A missing byte is refused; the message names the size.
    bytes.resize(69975);
    WriteRaw(path, bytes);
    try {
        DatasetRecord::LoadFromFile(path);
        FAIL() << "short file accepted";
    } catch (const SysUtils::EInOutError &e) {
        EXPECT_EQ(e.Message(), "Error reading file \"" + path + "\"\rThe file is cut short: it holds 69975 bytes, a whole record 69976");
    }
    std::filesystem::remove(path);
    // With the file removed, loading has to throw the same exception type as for a short file,
    // rather than return a default record.
    EXPECT_THROW(DatasetRecord::LoadFromFile(path), SysUtils::EInOutError);
}

TEST(DatasetRecord, WritingIntoAMissingFolderFails)
{
    try {
        // The parent folder is never created, so the file cannot be opened for writing. The
        // expected message carries no path, unlike the one for reading.
        Fixture().SaveToFile(TempPath("no_such_folder") + "/x.ids");
        FAIL();
    } catch (const SysUtils::EInOutError &e) {
        EXPECT_EQ(e.Message(), "Error writing file");
    }
}

// Each case spoils one field of a fresh copy, so a refusal can be traced to that field. The length
// of its byte list decides how much is overwritten.
TEST(DatasetRecord, CorruptRecordsAreRejected)
{
    struct Case {
        const char *what;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
    };
    const auto minus1 = std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF};
    // Splits a value into four bytes, low byte first, as the record stores it: 502 is 0x1F6 and
    // becomes F6 01 00 00.
    const auto i32 = [](std::int32_t v) {
        return std::vector<std::uint8_t>{std::uint8_t(v), std::uint8_t(v >> 8),
                                         std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    };
    // An exponent with all 15 bits set marks a special value: with only the integer bit in the
    // mantissa it is infinity, and with the next bit set as well, as in the line below, a quiet
    // NaN.
    const auto inf = std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F};
    const auto nan = std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xFF};
    // The counts are tried just outside their ranges, since a count that is too large would lead
    // the reader past the end of its array. TDCount 0 is wrong here only because the fixture has a
    // distribution.
    const Case cases[] = {
        {"NWL 0", 1168, i32(0)},
        {"NWL 502", 1168, i32(502)},
        {"NVC 0", 1172, i32(0)},
        {"NVC 202", 1172, i32(202)},
        {"NTD 2", 1176, i32(2)},
        {"TDCount 0 with a distribution", 1180, i32(0)},
        {"TDCount 1002", 1180, i32(1002)},
        {"RemCount -1", 44368, minus1},
        {"RemCount 101", 44368, i32(101)},
        {"ViewIndex 3", 1160, {3}},
        {"Length infinite", 8, inf},
        {"WL[3] NaN", 1192 + 30, nan},
        {"T[2] infinite", 16306 + 10, inf},
        {"VCParam4[2] NaN", 42358 + 10, nan},
    };
    const auto good = Fixture().ToBytes();
    for (const Case &c : cases) {
        auto bytes = good;
        std::memcpy(&bytes[c.offset], c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(DatasetRecord::FromBytes(bytes).has_value()) << c.what;
    }
    // A NaN in a slot above the counts is not interpreted.
    auto bytes = good;
    // This is the slot of WL[4], while NWL is 3. Unused slots may hold any bytes without making
    // the record invalid.
    std::memcpy(&bytes[1192 + 40], nan.data(), 10);
    EXPECT_TRUE(DatasetRecord::FromBytes(bytes).has_value());
}

TEST(DatasetRecord, GarbageFieldsAreRefusedByName)
{
    // Copies the double as the machine holds it, which matches the record on a little-endian
    // processor.
    const auto dbl = [](double v) {
        std::vector<std::uint8_t> b(8);
        std::memcpy(b.data(), &v, 8);
        return b;
    };
    struct Case {
        const char *name;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
        const char *error;
    };
    // Besides refusing, FromBytes has to name the field and show the value it read. Array elements
    // are numbered, so the bytes at 1192 + 20 are reported as wavelength # 2. Malformed extended
    // numbers are reported as NAN.
    const Case cases[] = {
        {"BaffledByteTwo", 0, {2}, "Baffled Cavity is 2 where a dataset has 0 (not ticked) or 1 (ticked)"},
        {"BaffledByteFF", 0, {0xFF}, "Baffled Cavity is 255 where a dataset has 0 (not ticked) or 1 (ticked)"},
        {"ZeroRays", 1164, {0, 0, 0, 0}, "Number of Rays is 0 where a dataset has 1 to 1000000000"},
        // 1.0 without its integer bit: an unnormal the processor refuses.
        {"UnnormalLength", 8, {0, 0, 0, 0, 0, 0, 0, 0x00, 0xFF, 0x3F},
         "Invalid value for Cylindrical Part Length: NAN. The value must be greater than 0"},
        {"PseudoInfinityWavelength", 1192 + 20, {0, 0, 0, 0, 0, 0, 0, 0x00, 0xFF, 0x7F},
         "Invalid value for Wavelength (\xC2\xB5m) # 2: NAN. The value must be greater than 0"},
        {"DateTimeFarBeyondTheCalendar", 1136, dbl(1e300), "Date and Time is not a date-time of the calendar"},
        {"RunStartBeforeYearOne", 1144, dbl(-693594.5), "Run Start is not a date-time of the calendar"},
        {"MaterialDateNaN", 1112, dbl(std::nan("")), "Bottom Material Record Creation Time is not a date-time of the calendar"},
    };
    const auto good = Fixture().ToBytes();
    for (const Case &c : cases) {
        auto bytes = good;
        std::memcpy(&bytes[c.offset], c.bytes.data(), c.bytes.size());
        std::string error;
        EXPECT_FALSE(DatasetRecord::FromBytes(bytes, &error).has_value()) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    // Both Boolean bytes and the calendar's first and last days are fine.
    for (std::uint8_t baffled : {0, 1}) {
        auto bytes = good;
        bytes[0] = baffled;
        // The first calendar day is -693593, so the -693594.5 refused above is too early. On the
        // last day, 2958465, the half is a time of day, and it must still be accepted.
        std::memcpy(&bytes[1136], dbl(-693593.0).data(), 8);
        std::memcpy(&bytes[1144], dbl(2958465.5).data(), 8);
        const auto r = DatasetRecord::FromBytes(bytes);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->Baffled, baffled == 1);
    }
    // A string's length byte of 255 is the most the field holds; it reads whole.
    auto bytes = good;
    // 255 characters after the length byte fill the field up to offset 343, right before the next
    // name at 344.
    bytes[88] = 255;
    std::memset(&bytes[89], 'a', 255);
    const auto r = DatasetRecord::FromBytes(bytes);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->DatasetName, std::string(255, 'a'));
}

// Bytes of an extended value as the processor stores it: the 80-bit type holds numbers far
// beyond a double ("1e999"), which no table of the program can keep.
std::vector<std::uint8_t> X87(long double v)
{
    // A long double takes more than ten bytes in memory on x86, but only the first ten carry the
    // value; the rest is padding and must not get into the record.
    std::vector<std::uint8_t> b(10);
    std::memcpy(b.data(), &v, 10);
    return b;
}

// A value no cavity can have, or no double holds, is refused by the field's label and what it
// takes; what a cavity can have (a black background, a pencil beam, a cone of 180 degrees, a
// detector at the aperture) is read.
TEST(DatasetRecord, ValuesNoCavityCanHaveAreRefusedWithTheirLabelAndRange)
{
    // A case may need several patches, because whether a value is allowed can depend on another
    // field, such as the view, the baffle or the distribution.
    struct Patch {
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
    };
    struct Case {
        const char *name;
        std::vector<Patch> patches;
        std::string error; // empty: read
    };
    // The first two are view indexes for offset 1160, the third is the Baffled byte at 0, and the
    // last is a four-byte NTD for offset 1176.
    const std::vector<std::uint8_t> integrated{2}, normal{0}, unbaffled{0}, isothermal{0, 0, 0, 0};
    const std::string positive = "The value must be greater than 0";
    const std::string notNegative = "The smallest allowed value is 0";
    // The slot at 40348 is ZF in the conical view, HD in the integrated one and RB in the normal
    // one, so -1 there is refused as a height, while ZF is refused only for its size. The slot at
    // 42358 is likewise Beta or RD. A zero reference temperature passes when isothermal, and a
    // zero aperture radius passes without a diaphragm.
    const Case cases[] = {
        {"ReferenceTemperatureBelowZero", {{68, X87(-5)}}, "Invalid value for Reference Temperature (K): -5. " + positive},
        {"ReferenceTemperatureZero", {{68, X87(0)}}, "Invalid value for Reference Temperature (K): 0. " + positive},
        {"ReferenceTemperatureZeroIsothermal", {{68, X87(0)}, {1176, isothermal}}, ""},
        {"BackgroundTemperatureBelowZero", {{78, X87(-5)}}, "Invalid value for Background Temperature (K): -5. " + notNegative},
        {"BlackBackground", {{78, X87(0)}}, ""},
        {"PointTemperatureBelowZero", {{16306 + 10, X87(-5)}}, "Invalid value for T (K) of point # 2: -5. " + positive},
        {"PointBeyondTheAperture", {{6296 + 10, X87(1.5L)}}, "Invalid value for Xi of point # 2: 1.5. The allowed range is 0 to 1"},
        {"ApertureRadiusBelowZero", {{38, X87(-5)}}, "Invalid value for Aperture Radius: -5. " + positive},
        {"NoApertureRadiusWithoutDiaphragm", {{38, X87(0)}, {0, unbaffled}}, ""},
        {"RadiusZero", {{18, X87(0)}}, "Invalid value for Cylindrical Part Radius: 0. " + positive},
        {"LengthBelowZero", {{8, X87(-1)}}, "Invalid value for Cylindrical Part Length: -1. " + positive},
        {"LengthBeyondADouble", {{8, X87(1e999L)}},
         "Invalid value for Cylindrical Part Length: 1E999. The number is too large. " + positive},
        {"AngleBeyondPerpendicular", {{28, X87(95)}}, "Invalid value for Bottom Inclination Angle (\xC2\xB0): 95. The allowed range is 0 to 90"},
        {"ConeWiderThanAHalfSpace", {{42358, X87(200)}},
         "Invalid value for Beta (\xC2\xB0) of viewing condition # 1: 200. The allowed range is 0 to 180"},
        {"ConeOfAHalfSpace", {{42358, X87(180)}}, ""},
        {"ApexBeyondADouble", {{40348 + 10, X87(-1e999L)}},
         "Invalid value for ZF (z of the cone's apex) of viewing condition # 2: -1E999. The number is too large"},
        {"WavelengthBeyondADouble", {{1192 + 10, X87(1e999L)}},
         "Invalid value for Wavelength (\xC2\xB5m) # 1: 1E999. The number is too large. " + positive},
        {"WavelengthZero", {{1192 + 30, X87(0)}}, "Invalid value for Wavelength (\xC2\xB5m) # 3: 0. " + positive},
        {"DetectorBelowTheAperturePlane", {{1160, integrated}, {40348, X87(-1)}},
         "Invalid value for HD (height of the detector above the aperture) of viewing condition # 1: -1. " + notNegative},
        {"DetectorRadiusBelowZero", {{1160, integrated}, {42358 + 10, X87(-0.5L)}},
         "Invalid value for RD (radius of the detector) of viewing condition # 2: -0.5. " + notNegative},
        {"DetectorAtTheAperture", {{1160, integrated}, {40348, X87(0)}}, ""},
        {"BeamRadiusBelowZero", {{1160, normal}, {40348, X87(-5)}},
         "Invalid value for RB (radius of the beam) of viewing condition # 1: -5. " + notNegative},
        {"PencilBeam", {{1160, normal}, {40348, X87(0)}}, ""},
    };
    const auto good = Fixture().ToBytes();
    for (const Case &c : cases) {
        auto bytes = good;
        for (const Patch &p : c.patches)
            std::memcpy(&bytes[p.offset], p.bytes.data(), p.bytes.size());
        // Declared inside the loop so that text from one refusal cannot remain for the next case;
        // an accepted record has to leave it empty.
        std::string error;
        EXPECT_EQ(DatasetRecord::FromBytes(bytes, &error).has_value(), c.error.empty()) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(DatasetRecord, IsothermalDatasetWithoutPointsIsValid)
{
    DatasetRecord r = Fixture();
    // Both fields change together: TDCount 0 is refused as long as NTD says there is a
    // distribution.
    r.NTD = 0;
    r.TDCount = 0;
    const auto back = DatasetRecord::FromBytes(r.ToBytes());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->TDCount, 0);
}

TEST(DatasetRecord, LongNamesAreCutTo255)
{
    DatasetRecord r = Fixture();
    // 255 is the longest name that survives whole, and the 300 below loses its last 45 characters.
    // The length has to be limited before it is stored, as a byte would turn 300 into 44.
    r.DatasetName = std::string(255, 'n');
    r.MaterialBottom = std::string(300, 'm');
    const auto back = DatasetRecord::FromBytes(r.ToBytes());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->DatasetName, r.DatasetName);
    EXPECT_EQ(back->MaterialBottom, std::string(255, 'm'));
}
