// The file check reads every kind's seeds (written by the program's own writers) back with
// the program's readers, and reports a broken file of each kind with the reader's message.
#include "fuzz/FileCheck.h"
#include "fuzz/FuzzSeeds.h"

#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "platform/OffscreenApplication.h"
#include "platform/rtl/Streams.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/SourceFiles.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FileCheckFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number keeps two runs of the suite (two build trees) apart.
        dir_ = ScratchFiles::TestFolder("velmora-filecheck");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string &Name, const std::string &Bytes)
    {
        const fs::path p = dir_ / Name;
        std::ofstream(p, std::ios::binary) << Bytes;
        return p.string();
    }

    fs::path dir_;
};

struct GoodCase {
    const char *Kind;
    const char *File;
    const char *Summary;
};

void PrintTo(const GoodCase &c, std::ostream *os) { *os << c.Kind << " " << c.File; }

class FileCheckGood : public FileCheckFiles, public ::testing::WithParamInterface<GoodCase> {};

TEST_P(FileCheckGood, SeedReadsBackWithItsContent)
{
    const GoodCase &c = GetParam();
    FuzzSeeds::WriteSeeds(c.Kind, dir_.string());
    const FileCheck::TResult r = FileCheck::CheckFile(c.Kind, (dir_ / c.File).string());
    EXPECT_TRUE(r.Ok) << r.Text;
    EXPECT_NE(r.Text.find(c.Summary), std::string::npos) << r.Text;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FileCheckGood,
    ::testing::Values(GoodCase{"ids", "temperatures.ids", "\"with temperatures\" of 03/15/2023 12:00:00: 2 viewing "
                                                          "conditions, 2 wavelengths, 1000 rays"},
                      GoodCase{"3c", "spectral.3C", "\"spectral\" of 03/15/2023 06:00:00: 3 spectral rows, 1 remark"},
                      GoodCase{"vc", "Integrated.txt", "2 viewing conditions (Integrated)"},
                      GoodCase{"wl", "wavelengths.txt", "3 wavelengths"},
                      GoodCase{"td", "distribution.txt", "3 temperature points"},
                      GoodCase{"spr", "spectral.txt", "3 spectral rows"},
                      GoodCase{"sdhr", "sdhr.txt", "incidence angle 8, 3 rows"},
                      GoodCase{"brdf", "brdf.txt", "incidence angle 30, 4 viewing angles"},
                      GoodCase{"brdf-matrix", "matrix.txt", "2 incidence angles, 4 viewing angles"},
                      // Three master rows with 0 + 1 + 2 nested rows: nine texts a master row in
                      // three orders, two a nested row in two orders (81 + 12).
                      GoodCase{"dbs", "table.dbs", "9 fields, 2 indexes, 3 records, 3 nested records, 93 display"},
                      GoodCase{"bmp", "rle4.bmp", "4 x 2 pixels, 4 bits"},
                      GoodCase{"bmp", "16bit.bmp", "5 x 3 pixels, 16 bits"},
                      GoodCase{"jpeg", "progressive.jpg", "5 x 3 pixels"},
                      GoodCase{"gif", "two.gif", "6 x 4 pixels, 2 frames"},
                      GoodCase{"avi", "raw.avi", "6 x 4 pixels, 2 frames, 24 bits uncompressed, 20 frames per second"},
                      GoodCase{"avi", "mjpg.avi", "6 x 4 pixels, 2 frames, Motion JPEG"},
                      GoodCase{"metafile", "drawing.emf", "20 x 10"},
                      GoodCase{"chart-data", "labels.data", "3 points"},
                      GoodCase{"component", "window.bin", "form \"Seed\": 3 components"},
                      GoodCase{"form", "window.txt", "form \"Seed\": 3 components"},
                      GoodCase{"tee", "bars.tee", "2 series, 10 points"},
                      GoodCase{"tee", "bars-empty.tee", "2 series, 0 points"},
                      GoodCase{"tee", "pie.txt", "1 series, 5 points"},
                      GoodCase{"tee", "tools.tee", "2 series, 10 points"},
                      GoodCase{"tee", "tools.txt", "2 series, 10 points"},
                      GoodCase{"ani", "two-frames.ani", "16 x 16 pixels, 2 frames, 3 steps, a cycle of 30 jiffies (0.5 s), hot spot 1, 2"},
                      GoodCase{"ani", "in-order.ani", "16 x 16 pixels, 2 frames, 2 steps, a cycle of 20 jiffies (0.33 s)"},
                      GoodCase{"shaping-table", "kerning.GPOS", "as GPOS: 0 glyphs start a lookup, 2 pairs kern"},
                      GoodCase{"shaping-table", "ligature.GSUB", "as GSUB: 1 glyph starts a lookup, 0 pairs kern"},
                      GoodCase{"shaping-table", "classes.GDEF", "as GDEF: 1 glyph starts a lookup, 0 pairs kern"},
                      GoodCase{"shaping-table", "pairs.kern", "as kern: 0 glyphs start a lookup, 1 pair kerns"},
                      GoodCase{"xlsx", "two-sheets.xlsx", "2 worksheets, 10 cells"},
                      GoodCase{"xlsx", "stored.xlsx", "1 worksheet, 1 cell"},
                      GoodCase{"xls", "sample.xls", "2 worksheets, 12 cells"}),
    [](const auto &named) {
        std::string name = std::string(named.param.Kind) + "_" + named.param.File;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

struct BadCase {
    const char *Name;
    const char *Kind;
    std::string Bytes;
    const char *Message;
};

void PrintTo(const BadCase &c, std::ostream *os) { *os << c.Name; }

class FileCheckBad : public FileCheckFiles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(FileCheckBad, ReportsTheReadersMessage)
{
    const BadCase &c = GetParam();
    const FileCheck::TResult r = FileCheck::CheckFile(c.Kind, Write("bad", c.Bytes));
    EXPECT_FALSE(r.Ok) << r.Text;
    EXPECT_NE(r.Text.find(c.Message), std::string::npos) << r.Text;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FileCheckBad,
    ::testing::Values(
        BadCase{"IdsOfHundredBytes", "ids", std::string(100, '\0'), "Error reading file"},
        BadCase{"MaterialOfHundredBytes", "3c", std::string(100, '\0'), "Error reading file"},
        BadCase{"ConditionsOfUnknownKind", "vc", "7\r\nheader\r\n1 2 3\r\n",
                "Line 1: the kind of viewing conditions (0, 1 or 2) expected"},
        BadCase{"WavelengthThatIsAWord", "wl", "Wavelength (um)\r\nabc\r\n", "Line 2: a number expected"},
        BadCase{"TemperaturePointWithoutT", "td", "Xi T\r\n0.5\r\n", "Line 2: 2 numbers expected"},
        BadCase{"ReflectanceAboveOne", "spr", "Wavelength\r\n0.65 1.5 0 0\r\n",
                "Diffuse Partial Reflectance 1.5 is out of range [0, 1]"},
        BadCase{"IncidenceAngleOf90", "sdhr", "90\r\n1 0.5\r\n", "outside the allowable range from 0"},
        BadCase{"BRDFEndingInHalfAPair", "brdf", "30\r\n0 0.31\r\n10\r\n", "has no BRDF value"},
        BadCase{"BRDFMatrixOfTwoRows", "brdf-matrix", "1\r\n10\r\n0 0.3\r\n10 0.3\r\n",
                "Number of viewing angles cannot be less than 3"},
        BadCase{"DatabaseThatIsText", "dbs", "hello", "is corrupted (not a database file)"},
        BadCase{"BitmapHeaderOnly", "bmp", "BMxx", "Bitmap image is not valid"},
        BadCase{"JpegWithoutFrame", "jpeg", std::string("\xff\xd8\xff\xe0" "abc", 7), "JPEG error #"},
        BadCase{"GifSignatureOnly", "gif", "GIF89a", "Premature end of data"},
        BadCase{"AviOfAnotherRiffForm", "avi", std::string("RIFF\4\0\0\0WAVE", 12), "Not an AVI file"},
        BadCase{"AviCutShort", "avi", std::string("RIFF\xff\0\0\0AVI LIST", 16), "past the end of the file"},
        BadCase{"MetafileOfZeros", "metafile", std::string(100, '\0'), "Metafile is not valid"},
        BadCase{"ChartDataCountBeyondData", "chart-data", std::string("\0\5\0\0\0", 5),
                "Series data stream is truncated or corrupted."},
        BadCase{"ComponentStreamOfText", "component", "object Seed: TForm\nend\n", "Invalid stream format"},
        BadCase{"FormOfAnUnknownClass", "form", "object Seed: TNoSuchWindow\nend\n", "TNoSuchWindow"},
        BadCase{"ChartAsXml", "tee", "<?xml version=\"1.0\"?>\n<TChart/>\n", "Wrong *.tee file format"},
        BadCase{"ChartEmpty", "tee", "", "Empty *.tee file"},
        BadCase{"ChartOfAnotherClass", "tee", "object Seed: TForm\nend\n", "not a TChart"},
        BadCase{"AnimatedCursorWithoutHeader", "ani", std::string("RIFF\4\0\0\0ACON", 12),
                "Animated cursor file is not valid: the header chunk (\"anih\") is missing"},
        BadCase{"AnimatedKindGivenAStillCursor", "ani", std::string("\0\0\2\0\1\0", 6) + std::string(16, '\0'), "not an animated cursor"},
        BadCase{"WorkbookOfText", "xlsx", "a,b\n", "is not a workbook"},
        BadCase{"WorkbookZipCutShort", "xlsx", std::string("PK\3\4\24\0\0\0", 8), "is damaged"},
        BadCase{"LegacyWorkbookHeaderOnly", "xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "is not a readable workbook"},
        BadCase{"LegacyKindGivenAZip", "xls", "PK\3\4", "is damaged"},
        BadCase{"ShapingTableCutShort", "shaping-table", std::string("\0\1\0\0\0\12", 6),
                "Not a shaping table of a font that can be read in full"}),
    [](const auto &named) { return std::string(named.param.Name); });

// The program will not save a GIF without frames, and writes no frame of no pixels; a
// file that reads as either is checked without a round trip, and the result says why
// nothing was saved.
struct FramelessGifCase {
    const char *Name;
    std::string Bytes;
    const char *Summary;
    const char *NotSaved = "the picture has no frames";
};

void PrintTo(const FramelessGifCase &c, std::ostream *os) { *os << c.Name; }

class FileCheckFramelessGif : public FileCheckFiles, public ::testing::WithParamInterface<FramelessGifCase> {};

TEST_P(FileCheckFramelessGif, GoesRoundWithoutSaving)
{
    const FramelessGifCase &c = GetParam();
    const FileCheck::TResult r = FileCheck::CheckFile("gif", Write("frameless.gif", c.Bytes), FileCheck::TMode::RoundTrip);
    EXPECT_TRUE(r.Ok) << r.Text;
    EXPECT_EQ(r.Text, c.Summary);
    EXPECT_EQ(r.RoundTrip, "");
    EXPECT_EQ(r.NotSaved, c.NotSaved);
}

INSTANTIATE_TEST_SUITE_P(
    Gif, FileCheckFramelessGif,
    ::testing::Values(
        // Header, a 2 x 3 logical screen and the trailer.
        FramelessGifCase{"HeaderAndTrailerOnly", std::string("GIF89a\2\0\3\0\0\0\0;", 14), "2 x 3 pixels, 0 frames"},
        // A byte that starts no block ("'") ends the frames before the only image is reached.
        FramelessGifCase{"UnknownBlockBeforeTheOnlyImage",
                         std::string("GIF89a\0\x40\0\0\0\0\0\0\0'\0\0\0,\xff\xff\xff\xfb\0\0\0\0\1\0\1\0\0\2\2D\1\0;", 39),
                         "16384 x 0 pixels, 0 frames"},
        // The only frame is one pixel wide and none high.
        FramelessGifCase{"OnlyAFrameOfNoPixels",
                         std::string("GIF8\xc7\x9e\0\0\0\0\x80\3\0\xff\xff\xff\0\0\0,\0\0\0\0\1\0\0\0\0\0\0\0\0#;", 35),
                         "0 x 0 pixels, 1 frame", "no frame holds any pixels"}),
    [](const auto &named) { return std::string(named.param.Name); });

TEST_F(FileCheckFiles, AGifWithFramesIsSavedAndReadBack)
{
    FuzzSeeds::WriteSeeds("gif", dir_.string());
    const FileCheck::TResult r = FileCheck::CheckFile("gif", (dir_ / "two.gif").string(), FileCheck::TMode::RoundTrip);
    EXPECT_TRUE(r.Ok) << r.Text;
    EXPECT_EQ(r.RoundTrip, "");
    EXPECT_EQ(r.NotSaved, "");
}

// A stored chart whose reader skipped a value it refused reads, but the check says which
// value and why, as the program tells its user.
TEST(FileCheck, AChartValueTheReaderRefusedIsNamed)
{
    const std::string text = "object TChart\n  object Series1: TSurfaceSeries\n"
                             "    PaletteSteps = 2000000000\n  end\nend\n";
    const FileCheck::TResult r =
        FileCheck::CheckBytes("tee", reinterpret_cast<const std::uint8_t *>(text.data()), text.size());
    EXPECT_TRUE(r.Ok) << r.Text;
    for (const char *part : {"1 series", "the program said", "read without 1 value", "Series1.PaletteSteps",
                             "2000000000 given"})
        EXPECT_NE(r.Text.find(part), std::string::npos) << part << " not in: " << r.Text;
}

// A chart input may end in a trailer of settings for the check: the 3D options and the
// rectangle the chart is drawn into ("VMFZVIEW"), or what is freed under the chart editor
// ("VMFZFREE"). The options are read by the chart's reader, which refuses those beyond the
// editor's ranges.
struct TrailerCase {
    const char *Name;
    const char *Kind;
    std::string Trailer;
    const char *Summary;
};

std::string ViewTrailer(int Flags, std::vector<int> Values, int Width, int Height)
{
    std::string t(1, char(Flags));
    Values.push_back(Width);
    Values.push_back(Height);
    for (const int v : Values) {
        t += char(v & 0xFF);
        t += char((v >> 8) & 0xFF);
    }
    return t + '\0' + "VMFZVIEW";
}

class FileCheckTrailer : public ::testing::TestWithParam<TrailerCase> {};

TEST_P(FileCheckTrailer, SetsWhatTheCheckDoes)
{
    const std::string chart = "object TChart\n  object Series1: TBarSeries\n  end\n"
                              "  object Series2: TLineSeries\n  end\nend\n" + GetParam().Trailer;
    const FileCheck::TResult r = FileCheck::CheckBytes(GetParam().Kind, reinterpret_cast<const std::uint8_t *>(chart.data()),
                                                       chart.size(), FileCheck::TMode::RoundTrip);
    EXPECT_TRUE(r.Ok) << r.Text;
    EXPECT_EQ(r.Text, GetParam().Summary);
    EXPECT_EQ(r.RoundTrip, "");
}

INSTANTIATE_TEST_SUITE_P(
    Charts, FileCheckTrailer,
    ::testing::Values(
        TrailerCase{"NoTrailer", "tee", "", "2 series, 0 points"},
        // As they stand (flag 8): offsets of 32000, zoom 600, ortho angle 181, tilt 361,
        // font zoom 0 and perspective -100 are beyond the editor's ranges; elevation 400
        // and rotation -400 are not held to any.
        TrailerCase{"OptionsBeyondTheRanges", "tee",
                    ViewTrailer(1 | 8, {32000, -32000, 600, 181, 400, -400, 361, 0, -100}, 0, 0),
                    "2 series, 0 points; 3D view, 7 options refused, drawn at 0 x 0"},
        // Brought into the ranges, every value is taken; the long side leaves the other
        // short, at 4194304 pixels in all.
        TrailerCase{"OptionsInTheRanges", "tee",
                    ViewTrailer(1 | 4, {0, 60000, 499, 180, 65535, 0, 720, 1999, 100}, 20000, 20000),
                    "2 series, 0 points; 3D view, 0 options refused, drawn at 20000 x 209"},
        TrailerCase{"SidesTakenModulo20001", "tee", ViewTrailer(2, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 20001, 20002),
                    "2 series, 0 points; 2D view, 0 options refused, drawn at 0 x 1"},
        TrailerCase{"ExportedAtAPixelAtLeast", "tee-export", ViewTrailer(1 | 2, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 3),
                    "1 x 3, 7 exports; 3D view, 0 options refused"},
        TrailerCase{"SeriesAndChartFreed", "tee-editor", std::string("\2\0\3\0\3\2\3\3\3", 9) + "VMFZFREE",
                    "3 parts freed under the editor, chart freed"},
        TrailerCase{"SeriesFreedInTreeMode", "tee-editor", std::string("\3\4\3\1\3\3\3\3\3", 9) + "VMFZFREE",
                    "1 part freed under the editor, 1 series left"}),
    [](const auto &named) { return std::string(named.param.Name); });

TEST(FileCheck, MissingFileOfEveryKindIsAnError)
{
    for (const std::string &kind : FileCheck::KindNames()) {
        const FileCheck::TResult r = FileCheck::CheckFile(kind, "/nonexistent/velmora-file");
        EXPECT_FALSE(r.Ok) << kind << ": " << r.Text;
        EXPECT_FALSE(r.Text.empty()) << kind;
    }
}

TEST(FileCheck, UnknownKindIsRefused)
{
    EXPECT_FALSE(FileCheck::IsKind("png"));
    EXPECT_THROW(FileCheck::CheckFile("png", "x.png"), std::invalid_argument);
}

TEST(FileCheck, BytesAreCheckedAsTheFileWouldBe)
{
    const std::string text = "Wavelength (um)\r\n0.65\r\n1.6\r\n";
    const FileCheck::TResult r =
        FileCheck::CheckBytes("wl", reinterpret_cast<const std::uint8_t *>(text.data()), text.size());
    EXPECT_TRUE(r.Ok) << r.Text;
    EXPECT_EQ(r.Text, "2 wavelengths");
}

// The fuzz build makes a target (and scripts/fuzz.sh a run) for each kind of its list, the
// VELMORA_FUZZ_KINDS of fuzz/CMakeLists.txt, read here as the script reads it: a kind the
// command knows but the list lacks would go unfuzzed.
TEST(FileCheck, TheFuzzKindsAreTheCommandsKinds)
{
    std::ifstream file(SourceFiles::Path("fuzz/CMakeLists.txt"));
    ASSERT_TRUE(file) << "fuzz/CMakeLists.txt not found";
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string start = "\nset(VELMORA_FUZZ_KINDS";
    const std::size_t from = text.find(start);
    ASSERT_NE(from, std::string::npos) << "no VELMORA_FUZZ_KINDS list in fuzz/CMakeLists.txt";
    const std::size_t to = text.find(')', from);
    ASSERT_NE(to, std::string::npos);
    std::vector<std::string> listed;
    std::istringstream in(text.substr(from + start.size(), to - from - start.size()));
    for (std::string k; in >> k;)
        listed.push_back(k);
    EXPECT_EQ(listed, FileCheck::KindNames());
}

} // namespace

namespace {

// Every chart tool goes through the chart stream, binary and text, and comes back the same.
TEST(ChartStreamTools, AChartWithEveryToolIsSavedAndLoadedBackUnchanged)
{
    OffscreenApplication::Ensure();
    const std::unique_ptr<TChart> chart = FuzzSeeds::ToolsChart();
    ASSERT_EQ(chart->Tools().Count(), 25);
    for (const bool asText : {false, true}) {
        TMemoryStream first;
        TeeStore::WriteChartStream(chart.get(), first, true, asText);
        first.SetPosition(0);
        TChart back(nullptr);
        TeeStore::LoadChartFromStream(&back, first);
        EXPECT_EQ(back.Tools().Count(), 25);
        TMemoryStream second;
        TeeStore::WriteChartStream(&back, second, true, asText);
        EXPECT_EQ(std::string(second.Memory(), second.Memory() + second.Size()),
                  std::string(first.Memory(), first.Memory() + first.Size()))
            << (asText ? "text" : "binary");
    }
}

} // namespace

// A chart that raises while it is drawn is no chart the check passes: the error of the
// drawing is its answer, in either stream form.
TEST(FileCheck, AChartThatCannotBeDrawnIsAnError)
{
    const struct {
        const char *name;
        const char *title;
        TTextFormat format;
        bool ok;
        const char *text;
    } cases[] = {
        {"unknown FONT attribute", "Bad <font face=x>font</font> title", TeCanvas::ttfHtml, false,
         "Unknown field in FONT: FACE"},
        {"unknown weight", "<font weight=heavy>Results</font>", TeCanvas::ttfHtml, false,
         "Unknown field in FONT WEIGHT=HEAVY"},
        {"the same words as plain text", "Bad <font face=x>font</font> title", TeCanvas::ttfNormal, true, "0 series"},
        {"well-formed", "<font color=red>Results</font>", TeCanvas::ttfHtml, true, "0 series"},
    };
    TeeStore::RegisterChartClasses();
    for (const auto &c : cases)
        for (const bool asText : {false, true}) {
            TChart chart(nullptr);
            chart.Title()->Text()->SetText(c.title);
            chart.Title()->SetTextFormat(c.format);
            TMemoryStream stream;
            TeeStore::WriteChartStream(&chart, stream, true, asText);
            const std::vector<std::uint8_t> bytes = stream.Bytes();
            const FileCheck::TResult r = FileCheck::CheckBytes("tee", bytes.data(), bytes.size());
            EXPECT_EQ(r.Ok, c.ok) << c.name << (asText ? " text" : " binary") << ": " << r.Text;
            EXPECT_EQ(r.Text.rfind(c.text, 0), 0u) << c.name << (asText ? " text" : " binary") << ": " << r.Text;
        }
}

// The chart editor saves its place and size when it closes: looking at a chart in the editor
// from a file check leaves the settings of the user who runs the check as they were.
TEST_F(FileCheckFiles, TheEditorCheckLeavesTheUsersSettingsAlone)
{
    const fs::path home = dir_ / "config";
    const fs::path settings = home / "velmora" / "settings.ini";
    fs::create_directories(settings.parent_path());
    const std::string mine = "[HKCU]\nSoftware\\Velmora\\Chart\\Editor\\Width=123\n";
    std::ofstream(settings, std::ios::binary) << mine;
    const char *old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    FuzzSeeds::WriteSeeds("tee-editor", dir_.string());
    const FileCheck::TResult r = FileCheck::CheckFile("tee-editor", (dir_ / "pie.txt").string());
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(r.Ok) << r.Text;
    EXPECT_NE(r.Text.find("looked at in the editor"), std::string::npos) << r.Text;
    std::ifstream in(settings, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), mine);
    std::vector<std::string> files;
    for (const auto &e : fs::recursive_directory_iterator(home))
        files.push_back(e.path().lexically_relative(home).string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"velmora", "velmora/settings.ini"}));
}

// A recording in the program's older form, as Qt's own picture keeps it: "Hg" in a font of
// a million pixels (its stretch and letter spacing set to 100 %), turned by 45 degrees.
// Played, its glyphs overflowed the font library's renderer and the program crashed.
const unsigned char kTurnedTextOfAMillionPixels[] = {
    0x56, 0x4d, 0x46, 0x31, 0x64, 0x00, 0x00, 0x00, 0x3c, 0x00, 0x00, 0x00, 0x01, 0x51, 0x50, 0x49,
    0x43, 0x32, 0x20, 0x00, 0x14, 0x00, 0x00, 0x1e, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x2d, 0x5b, 0x00,
    0x00, 0x00, 0x16, 0x00, 0x44, 0x00, 0x65, 0x00, 0x6a, 0x00, 0x61, 0x00, 0x56, 0x00, 0x75, 0x00,
    0x20, 0x00, 0x53, 0x00, 0x61, 0x00, 0x6e, 0x00, 0x73, 0xff, 0xff, 0xff, 0xff, 0xbf, 0xf0, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0f, 0x42, 0x40, 0x05, 0x00, 0x01, 0x01, 0x90, 0x10, 0x00,
    0x64, 0x01, 0x00, 0x00, 0x19, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x00, 0x00, 0x16, 0x00, 0x44, 0x00, 0x65, 0x00, 0x6a, 0x00, 0x61, 0x00, 0x56, 0x00, 0x75,
    0x00, 0x20, 0x00, 0x53, 0x00, 0x61, 0x00, 0x6e, 0x00, 0x73, 0x37, 0x49, 0x3f, 0xe6, 0xa0, 0x9e,
    0x66, 0x7f, 0x3b, 0xcd, 0x3f, 0xe6, 0xa0, 0x9e, 0x66, 0x7f, 0x3b, 0xcc, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0xbf, 0xe6, 0xa0, 0x9e, 0x66, 0x7f, 0x3b, 0xcc, 0x3f, 0xe6, 0xa0, 0x9e,
    0x66, 0x7f, 0x3b, 0xcd, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3f, 0xf0, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x3f, 0x04, 0x00, 0x00, 0x00, 0x03, 0x15, 0x87, 0x40, 0x24, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x44, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x04, 0x00, 0x48, 0x00, 0x67, 0x00, 0x00, 0x00, 0x16, 0x00, 0x44, 0x00, 0x65, 0x00, 0x6a, 0x00,
    0x61, 0x00, 0x56, 0x00, 0x75, 0x00, 0x20, 0x00, 0x53, 0x00, 0x61, 0x00, 0x6e, 0x00, 0x73, 0xff,
    0xff, 0xff, 0xff, 0xbf, 0xf0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0f, 0x42, 0x40, 0x05,
    0x00, 0x01, 0x01, 0x90, 0x10, 0x00, 0x64, 0x01, 0x00, 0x00, 0x19, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x16, 0x00, 0x44, 0x00, 0x65, 0x00, 0x6a,
    0x00, 0x61, 0x00, 0x56, 0x00, 0x75, 0x00, 0x20, 0x00, 0x53, 0x00, 0x61, 0x00, 0x6e, 0x00, 0x73,
    0x00, 0x00, 0x00, 0x00, 0x3f, 0xf0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x1f, 0x00,
};

TEST(FileCheck, TurnedTextOfAMillionPixelsIsChecked)
{
    const FileCheck::TResult r = FileCheck::CheckBytes("metafile", kTurnedTextOfAMillionPixels,
                                                       sizeof kTurnedTextOfAMillionPixels);
    EXPECT_TRUE(r.Ok) << r.Text;
}

// Saved, read back and saved again, the recording's text keeps its place and its advances:
// the first save measured the characters in the recorded font's hinting, the second in the
// font read back, a pixel apart.
TEST(FileCheck, TurnedTextOfAMillionPixelsGoesRound)
{
    const FileCheck::TResult r = FileCheck::CheckBytes("metafile", kTurnedTextOfAMillionPixels,
                                                       sizeof kTurnedTextOfAMillionPixels, FileCheck::TMode::RoundTrip);
    EXPECT_TRUE(r.Ok) << r.Text;
    EXPECT_EQ(r.RoundTrip, "");
}

namespace {

// The number of write system calls the process made so far (as the kernel counts them).
long long WriteCalls()
{
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;) {
        long long value = 0;
        io >> value;
        if (key == "syscw:")
            return value;
    }
    return -1;
}

// A tool's loop is woken once for the events posted before its next turn, not once for each:
// a chart editor walked page by page posts tens of thousands.
TEST(OffscreenLoop, EventsPostedBeforeATurnWakeTheLoopOnce)
{
    OffscreenApplication::Ensure();
    QCoreApplication::processEvents();
    struct TCounter : QObject {
        int Seen = 0;
        bool event(QEvent *Event) override
        {
            if (Event->type() != QEvent::User)
                return QObject::event(Event);
            ++Seen;
            return true;
        }
    } counter;
    const long long before = WriteCalls();
    ASSERT_GE(before, 0) << "no write count in /proc/self/io";
    constexpr int posted = 2000;
    for (int i = 0; i < posted; ++i)
        QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    EXPECT_LT(WriteCalls() - before, posted / 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.Seen, posted);
}

} // namespace
