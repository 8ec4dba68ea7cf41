/*
 * Pins down the text the program shows and writes: numbers padded to a width, dates, elapsed
 * times, names made fit for files, and text files in the ANSI code page. It also checks the tables
 * of viewing conditions and runs the shared dataset and material records through the interpolation
 * once. That test works on process-wide variables, so it empties the dataset and the materials
 * again at its end.
 */
#include "appkit/Global.h"
#include "platform/tests/AnsiTextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace Global;
using SysUtils::EncodeDate;
using SysUtils::EncodeTime;

TEST(GlobalFormatting, FormatFixedWidth)
{
    SysUtils::TFormatSettings comma;
    comma.DecimalSeparator = ',';
    // The width is a minimum, and it counts the sign and the point: -1234.50 fills its 8 exactly,
    // while 3.142 gets five blanks to reach 10.
    const struct {
        int width;
        std::int16_t decimals;
        long double value;
        const char *expected;
    } cases[] = {
        {10, 3, 3.14159L, "     3.142"},
        {8, 2, -1234.5L, "-1234.50"},
        {5, 2, 12345.678L, "12345.68"}, // wider than asked: not cut
        {6, 0, 7.5L, "     8"},
        {6, 2, 0, "  0.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFixedWidth(c.width, c.decimals, c.value), c.expected) << c.expected;
    EXPECT_EQ(FormatFixedWidth(10, 3, 3.14159L, comma), "     3,142");
}

TEST(GlobalFormatting, FloatToFixedPaddedPadsOnlyWithFewDecimals)
{
    EXPECT_EQ(FloatToFixedPadded(14, 8, 1.5L), "    1.50000000");
    // Here the width is not always reached: 5.5 with four decimals stays at six characters
    // although 7 are asked for, while 1.5 with eight decimals is filled up to 14.
    EXPECT_EQ(FloatToFixedPadded(7, 4, 5.5L), "5.5000");
    EXPECT_EQ(FloatToFixedPadded(10, 2, -3.14159L), "     -3.14");
}

TEST(GlobalFormatting, IntToStrPadded)
{
    EXPECT_EQ(IntToStrPadded(42, 5), "   42");
    EXPECT_EQ(IntToStrPadded(-7, 1), "-7");
    EXPECT_EQ(IntToStrPadded(123456, 3), "123456");
}

TEST(GlobalFormatting, DateTimeTextAndFileNames)
{
    const double t = EncodeDate(2013, 1, 2) + EncodeTime(10, 20, 30, 0);
    EXPECT_EQ(FormatDateTimeGlobal(t), "01/02/2013 10:20:30");
    EXPECT_EQ(SanitiseFileName(FormatDateTimeGlobal(t)), "01-02-2013 10-20-30");
    // Characters are replaced one for one: a dot by an underscore, a backslash by a tilde, ? and *
    // by blanks, a colon or slash by a hyphen.
    EXPECT_EQ(SanitiseFileName("Steel.v2\\old?*:x/y"), "Steel_v2~old  -x-y");
    EXPECT_EQ(SanitiseFileName("plain name"), "plain name");
}

TEST(GlobalFormatting, ElapsedTimeCountsWholeHours)
{
    // Times are fractions of a day, so adding a span to a date of some 41,000 days rounds it by a
    // fraction of a microsecond. Cutting the difference down without allowing for that could show
    // 99:59:59 for the 100 hours.
    const double day0 = EncodeDate(2013, 1, 2) + EncodeTime(22, 0, 0, 0);
    const struct {
        double span;
        const char *expected;
    } cases[] = {
        {0, "00:00:00"},
        {EncodeTime(1, 2, 3, 0), "01:02:03"},
        {1 + EncodeTime(1, 0, 0, 0), "25:00:00"},
        {100.0 / 24, "100:00:00"},
        {EncodeTime(0, 0, 59, 400), "00:00:59"},
        {-EncodeTime(0, 0, 10, 0), "-00:00:10"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ElapsedTimeText(day0, day0 + c.span), c.expected) << c.expected;
}

TEST(GlobalTables, ViewingConditionNames)
{
    EXPECT_EQ(VCKindNames[0], "Normal viewing conditions");
    EXPECT_EQ(VCKindNames[2], "Integrated viewing conditions");
    EXPECT_EQ(VCParamCount, (std::array<int, 3>{3, 4, 4}));
    EXPECT_EQ(VCParamNames[0][1], "XB   ");
    EXPECT_EQ(VCParamNames[1][4], "w (\xC2\xB0)");
    EXPECT_EQ(VCParamNames[2][3], "HD   ");
    EXPECT_STREQ(DateTimeFormat, "mm/dd/yyyy hh:nn:ss");
}

TEST(GlobalRecords, StartEmptyAndFeedTheInterpolation)
{
    EXPECT_EQ(CurrentDataset.NWL, 0);
    EXPECT_EQ(CurrentWavelengthIndex, 0);
    EXPECT_THROW(SurfaceMaterials[4], SysUtils::ERangeError);

    CurrentDataset.Baffled = false;
    CurrentDataset.NWL = 1;
    CurrentDataset.WL[1] = 1.5L;
    for (int s = 1; s <= 2; ++s) {
        MaterialRecord &m = SurfaceMaterials[s];
        m.Count = 2;
        m.Wavelength[1] = 1;
        m.Wavelength[2] = 2;
        m.Rd[1] = 0.2L;
        m.Rd[2] = 0.4L;
    }
    Interpolation3C::InterpolatePartialReflectances(CurrentDataset, SurfaceMaterials, SurfaceRd,
                                                    SurfaceRqs, SurfaceRg);
    // 1.5 lies halfway between the wavelengths 1 and 2, so the result is 0.2 + 0.5 * (0.4 - 0.2) =
    // 0.3.
    EXPECT_NEAR(static_cast<double>(SurfaceRd[2][1]), 0.3, 1e-15);
    EXPECT_EQ(SurfaceRd[3][1], 0.0L);
    // Without this, the emptiness checked at the top would fail if the test ran again in the same
    // process.
    CurrentDataset = DatasetRecord();
    SurfaceMaterials = SurfaceMaterialArray();
}

// The text files written for the user are in the ANSI code page: iconv, reading them as
// Windows-1252, gives back the text the program holds; "µ" and "°" are one byte each, a
// character the code page lacks reads as "?". A file that cannot be made is told apart.
TEST(GlobalTextFiles, WrittenInTheAnsiCodePage)
{
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("velmora_ansi_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Bytes counts the converted text: the euro sign takes three bytes in UTF-8 but one in the
    // file, so the Euro case has 3 bytes instead of 5. The Degree literals are split before the C,
    // which would otherwise be read as one more hex digit of the escape.
    const struct {
        const char *Name, *Text, *Read;
        std::size_t Bytes;
    } cases[] = {
        {"Micrometre", "Wavelength (\xC2\xB5m)\r\n", "Wavelength (\xC2\xB5m)\r\n", 17},
        {"Degree", "w (\xC2\xB0)   25 \xC2\xB0" "C\r\n", "w (\xC2\xB0)   25 \xC2\xB0" "C\r\n", 15},
        {"Plain", "0.65  0.99\r\n", "0.65  0.99\r\n", 12},
        {"Euro", "\xE2\x82\xAC 5", "\xE2\x82\xAC 5", 3},
        {"Epsilon", "Cu \xCE\xB5", "Cu ?", 4},
    };
    for (const auto &c : cases) {
        const std::string file = (dir / (std::string(c.Name) + ".txt")).string();
        ASSERT_EQ(WriteAnsiTextFile(file, c.Text), TTextFileWrite::Written) << c.Name;
        EXPECT_EQ(std::filesystem::file_size(file), c.Bytes) << c.Name;
        const AnsiTextFile::TDecoded read = AnsiTextFile::Decode(file);
        EXPECT_EQ(read.status, 0) << c.Name;
        EXPECT_EQ(read.text, c.Read) << c.Name;
    }
    EXPECT_EQ(WriteAnsiTextFile((dir / "missing" / "x.txt").string(), "x"), TTextFileWrite::NotOpened);
    std::filesystem::remove_all(dir);
}
