// The results database: storing a run, its report, the results and report files,
// the missing and corrupted database files, sorting, finding and deleting runs.
#include "app/Results.h"

#include "appkit/DeleteRecords.h"
#include "app/tests/FileTestSupport.h"
#include "controls/RzPanel.h"
#include "controls/RzTabs.h"
#include "platform/db/DBClient.h"
#include "platform/tests/AnsiTextFile.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/ScratchFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using SysUtils::EncodeDate;
using SysUtils::EncodeTime;

// Adds a whole-day date and a fraction-of-day time into one date-time. The final zero is the
// milliseconds, so the texts printed to whole seconds lose nothing.
SysUtils::TDateTime At(int y, int mo, int d, int h, int mi, int s)
{
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0);
}

// Puts the separator between items only, never after the last one. A list that ends in an empty
// string therefore gives text ending in a separator: {"a", ""} with "\r" becomes "a\r". The
// expected reports and files below rely on this for their final line end.
std::string Lines(std::initializer_list<std::string> lines, const char *separator)
{
    // The flag, not the length of the text so far, decides about the separator, so an empty first
    // item is still followed by one.
    std::string s;
    bool first = true;
    for (const std::string &l : lines) {
        if (!first)
            s += separator;
        s += l;
        first = false;
    }
    return s;
}

// A baffled cavity, two normal viewing conditions, two wavelengths, isothermal.
DatasetRecord IsothermalDataset()
{
    DatasetRecord d;
    d.DatasetName = "Cav.A";
    d.DateTime = At(2023, 3, 1, 10, 20, 30);
    d.Baffled = true;
    d.R = 10;
    d.Length = 50;
    d.Angle = 90;
    d.RA = 5;
    d.MaterialBottom = "Steel";
    d.DTBottom = At(2022, 1, 2, 3, 4, 5);
    d.MaterialCylPart = "Paint";
    d.DTCylPart = At(2022, 2, 3, 4, 5, 6);
    d.MaterialDiaphragm = "Black";
    d.DTDiaphragm = At(2022, 3, 4, 5, 6, 7);
    d.NTD = 0;
    d.ViewIndex = 0;
    d.NVC = 2;
    // The condition and wavelength arrays are filled from index 1. The values are binary fractions
    // that a double holds exactly, which lets the tests compare them with plain equality.
    d.VCParam1[1] = 0, d.VCParam2[1] = 0, d.VCParam3[1] = 1;
    d.VCParam1[2] = 1, d.VCParam2[2] = 2, d.VCParam3[2] = 0.5L;
    d.NWL = 2;
    d.WL[1] = 1.5L;
    d.WL[2] = 10;
    d.NRays = 1000;
    return d;
}

// An open cavity with a temperature distribution and one conical viewing condition.
DatasetRecord NonisothermalDataset()
{
    // Geometry and the other two materials carry over from the isothermal set. The second
    // condition and second wavelength also stay in their arrays, but NVC and NWL are lowered to 1
    // below, so they must not show up in rows or reports.
    DatasetRecord d = IsothermalDataset();
    d.DatasetName = "Hot";
    d.Baffled = false;
    d.MaterialDiaphragm.clear();
    d.NTD = 1;
    d.TRef = 1000;
    d.TBg = 300;
    d.TDCount = 2;
    d.Xi[1] = 0, d.Z[1] = 0, d.T[1] = 1000;
    d.Xi[2] = 0.5L, d.Z[2] = 25, d.T[2] = 990.5L;
    d.ViewIndex = 1;
    d.NVC = 1;
    d.VCParam1[1] = 0, d.VCParam2[1] = 0, d.VCParam3[1] = 100, d.VCParam4[1] = 2;
    d.NWL = 1;
    d.WL[1] = 0.65L;
    return d;
}

// Owns everything a run refers to. The run member points at the dataset and tables of this same
// object, so a copied or moved fixture would still point into the old one. Pass it by reference
// and keep it alive while its run is in use.
struct RunFixture {
    DatasetRecord dataset;
    Compute::TResultTables tables;
    Results::TRunData run;

    explicit RunFixture(DatasetRecord d, SysUtils::TDateTime start = At(2023, 3, 15, 12, 0, 0))
        : dataset(std::move(d))
    {
        // The first index is the viewing condition and the second the wavelength. EEIso(2, 1) =
        // 0.98 is therefore condition 2 at 1.5, and EEIso(1, 2) = 0.995 is condition 1 at 10. All
        // four values differ, so swapped indexes would fail the tests.
        tables.EEIso(1, 1) = 0.99L, tables.EEIso(1, 2) = 0.995L;
        tables.EEIso(2, 1) = 0.98L, tables.EEIso(2, 2) = 0.985L;
        tables.EENoniso(1, 1) = 0.97L;
        tables.RTNoniso(1, 1) = 987.25L;
        run.Dataset = &dataset;
        run.Tables = &tables;
        run.Start = start;
        // One minute and five seconds after the start, which the report prints as a duration of
        // 00:01:05 and the report file name as a finish of 12-01-05 for a noon start.
        run.Finish = start + EncodeTime(0, 1, 5, 0);
        run.NRays = 1000;
        // The line break is CR LF on purpose: the Rem field must keep it as it is, while the
        // report must turn it into a lone CR.
        run.Comments = "Line one\r\nLine two";
    }
};

// Gives each test its own empty folder, cleared before the test as well as after it, so that files
// left by an aborted run cannot be loaded as an existing database.
class ResultsDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = ScratchFiles::TestFolder("velmora-results");
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The db subfolder is not created here. The window has to make it when it writes the empty
        // database.
        file = (dir / "db" / "velmorares.dbs").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A window on a fresh database file (the not-found message is expected).
    std::unique_ptr<TFResults> NewWindow()
    {
        // The script covers construction alone, which is when the message about the absent file
        // appears. Tests that expect later dialogs set up their own script.
        TScriptedDialogs dialogs;
        dialogs.ExpectMessage("File \"velmorares.dbs\" not found\rEmpty database will be created");
        return std::make_unique<TFResults>(nullptr, file);
    }
    // Expects no message itself. A caller that opens a damaged file must have a script in place
    // first.
    std::unique_ptr<TFResults> ReopenWindow() { return std::make_unique<TFResults>(nullptr, file); }

    // The assertion returns from this helper only, so after a failed add the calling test still
    // runs on. Such assertions also require the function to return void.
    static void Add(TFResults &w, RunFixture &f)
    {
        std::string error;
        ASSERT_TRUE(w.AddRunRecord(f.run, error)) << error;
        EXPECT_EQ(error, "");
    }

    fs::path dir;
    std::string file;
};

TEST_F(ResultsDb, ARunIsStoredWithOneRowPerWavelengthAndViewingCondition)
{
    auto w = NewWindow();
    RunFixture f(IsothermalDataset());
    Add(*w, f);
    // The fields are read without moving the cursor, so this also relies on the run just added
    // being the current record.
    DB::TClientDataSet &r = *w->cdsResults;
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.FieldByName("DatasetName")->AsString(), "Cav.A");
    EXPECT_EQ(r.FieldByName("DateTime")->AsDateTime(), f.dataset.DateTime);
    EXPECT_EQ(r.FieldByName("StartDateTime")->AsDateTime(), f.run.Start);
    EXPECT_EQ(r.FieldByName("FinishDateTime")->AsDateTime(), f.run.Finish);
    EXPECT_EQ(r.FieldByName("StartDateTime")->DisplayText(), "03/15/2023 12:00:00");
    EXPECT_EQ(r.FieldByName("nwl")->AsInteger(), 2);
    EXPECT_EQ(r.FieldByName("nv")->AsInteger(), 2);
    EXPECT_EQ(r.FieldByName("ntd")->AsInteger(), 0);
    EXPECT_EQ(r.FieldByName("NRays")->AsFloat(), 1000.0);
    EXPECT_EQ(r.FieldByName("Rem")->AsString(), "Line one\r\nLine two");

    struct Row {
        double wl;
        int ivc;
        double p1, p2, p3, eei;
    };
    // Rows run through the conditions inside each wavelength, giving 2 x 2 = 4. The second row is
    // wavelength 1.5 with condition 2, so its EEI comes from EEIso(2, 1) = 0.98.
    const Row expected[] = {
        {1.5, 1, 0, 0, 1, 0.99}, {1.5, 2, 1, 2, 0.5, 0.98}, {10, 1, 0, 0, 1, 0.995}, {10, 2, 1, 2, 0.5, 0.985}};
    DB::TClientDataSet &n = *w->cdsSEERT;
    ASSERT_EQ(n.RecordCount(), 4);
    n.First();
    for (const Row &e : expected) {
        SCOPED_TRACE(e.wl);
        EXPECT_EQ(n.FieldByName("Wavelength")->AsFloat(), e.wl);
        EXPECT_EQ(n.FieldByName("ivc")->AsInteger(), e.ivc);
        EXPECT_EQ(n.FieldByName("param1")->AsFloat(), e.p1);
        EXPECT_EQ(n.FieldByName("param2")->AsFloat(), e.p2);
        EXPECT_EQ(n.FieldByName("param3")->AsFloat(), e.p3);
        EXPECT_TRUE(n.FieldByName("param4")->IsNull()) << "normal conditions have three parameters";
        EXPECT_TRUE(n.FieldByName("param5")->IsNull());
        // Values such as 0.99 start as long double and are rounded on storing, so they are
        // compared with a small tolerance. The wavelengths and parameters above are exact.
        EXPECT_DOUBLE_EQ(n.FieldByName("EEI")->AsFloat(), e.eei);
        EXPECT_TRUE(n.FieldByName("EEN")->IsNull()) << "an isothermal run stores no EEN";
        EXPECT_TRUE(n.FieldByName("RTN")->IsNull());
        n.Next();
    }

    Results::TRunInfo info = w->UpdateRunInfo();
    EXPECT_EQ(info.VC, "Normal viewing conditions");
    EXPECT_EQ(info.nwl, "Number of Wavelengths: 2");
    EXPECT_EQ(info.ntd, "Isothermal Cavity");
    EXPECT_EQ(info.nv, "Number of Viewing Conditions: 2");
    // The count is right-aligned in the eleven characters after the colon: six blanks and "1,000"
    // here, two blanks and "1.234.567" in the locale test below.
    EXPECT_EQ(info.NRays, "Number of Rays Traced:      1,000");
    EXPECT_EQ(info.ParamCount, 3);
    // Labels are numbered from 1 and their trailing blanks belong to them, since the report sets
    // them side by side as columns.
    EXPECT_EQ(info.ParamLabels[1], "XB   ");
    EXPECT_FALSE(info.Nonisothermal);
}

TEST_F(ResultsDb, ANonisothermalConicalRunStoresFourParametersAndTheNonisothermalValues)
{
    auto w = NewWindow();
    RunFixture f(NonisothermalDataset());
    Add(*w, f);
    DB::TClientDataSet &n = *w->cdsSEERT;
    // One wavelength times one condition. A second row would mean that the leftover array entries
    // of the isothermal set had been stored.
    ASSERT_EQ(n.RecordCount(), 1);
    EXPECT_EQ(n.FieldByName("param3")->AsFloat(), 100.0);
    EXPECT_EQ(n.FieldByName("param4")->AsFloat(), 2.0);
    EXPECT_DOUBLE_EQ(n.FieldByName("EEN")->AsFloat(), 0.97);
    EXPECT_DOUBLE_EQ(n.FieldByName("RTN")->AsFloat(), 987.25);
    const Results::TRunInfo info = w->UpdateRunInfo();
    EXPECT_EQ(info.ntd, "Nonisothermal Cavity");
    EXPECT_EQ(info.VC, "Conical viewing conditions");
    EXPECT_EQ(info.ParamCount, 4);
    EXPECT_EQ(info.ParamLabels[4], "w (\xC2\xB0)");
    EXPECT_TRUE(info.Nonisothermal);

    const std::string name = (dir / "hot.txt").string();
    w->WriteResultsFile(name);
    // The file is in the ANSI code page, as iconv reads it: "°" is one byte.
    const std::string text = AnsiTextFile::Decode(name).text;
    // In UTF-8 the degree sign is the two bytes C2 B0. Finding no C2 in the raw file shows that
    // the text was converted on writing, which the decoded text alone would not prove.
    EXPECT_EQ(MainTest::ReadText(name).find("\xC2"), std::string::npos);
    // Every parameter column is 18 characters wide: "XF" plus 16 blanks, or the five characters of
    // "w (°)" plus 13. Counting the degree sign as two bytes would shift the headings after it.
    EXPECT_NE(text.find("Conical viewing conditions\r\nWavelength_(um)   VC_#     XF" + std::string(16, ' ') + "YF"
                        + std::string(16, ' ') + "ZF" + std::string(16, ' ') + "w (\xC2\xB0)" + std::string(13, ' ')
                        + "   EEIso       EENoniso       RTNoniso (K)\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\n    0.6500         1       0.000000          0.000000        100.000000          "
                        "2.000000             0.99000000             0.97000000    987.2500   \r\n"),
              std::string::npos)
        << text;
}

TEST(ResultsReport, IsothermalReportIsExact)
{
    RunFixture f(IsothermalDataset());
    // The report groups its results by condition and lists the wavelengths inside each, the
    // reverse of the nesting in the stored rows. The value 0.98 thus opens the second block here
    // but is the second row in the table.
    const std::string expected = Lines(
        {"VELMORA Version 3.1",
         "",
         "INITIAL DATA ==================================================",
         "Dataset Name: Cav.A",
         "Dataset Creation Time: 03/01/2023 10:20:30",
         "",
         "CAVITY WITH DIAPHRAGM",
         "Cylindrical part radius:    10.00000000",
         "Cavity length:    50.00000000",
         "Bottom inclination angle (\xC2\xB0): 90.0000",
         "Aperture radius:     5.00000000",
         "",
         "Material of bottom: Steel; 01/02/2022 03:04:05",
         "Material of cylindrical part: Paint; 02/03/2022 04:05:06",
         "Material of diaphragm: Black; 03/04/2022 05:06:07",
         "",
         "Isothermal cavity",
         "",
         "Normal viewing conditions; Parameters: XB   YB   RB   ",
         "    0.00000000     0.00000000     1.00000000 ",
         "    1.00000000     2.00000000     0.50000000 ",
         "",
         "COMMENTS:",
         "Line one",
         "Line two",
         "",
         "Number of Rays Traced: 1,000",
         "Modeling Start Time: 03/15/2023 12:00:00",
         "Modeling Finish Time: 03/15/2023 12:01:05",
         "Modeling Duration: 00:01:05",
         "",
         "RESULTS ==================================================",
         "",
         "Viewing Conditions #1 of 2 ------------------------------",
         "XB    =   0.000000   YB    =   0.000000   RB    =   1.000000   ",
         "",
         "  Wavelength (\xC2\xB5m)    EEiso  ",
         "          1.5000    0.99000000   ",
         "         10.0000    0.99500000   ",
         "",
         "Viewing Conditions #2 of 2 ------------------------------",
         "XB    =   1.000000   YB    =   2.000000   RB    =   0.500000   ",
         "",
         "  Wavelength (\xC2\xB5m)    EEiso  ",
         "          1.5000    0.98000000   ",
         "         10.0000    0.98500000   ",
         ""},
        "\r");
    EXPECT_EQ(Results::RunReport(f.run), expected);
}

TEST(ResultsReport, NonisothermalReportListsTheDistributionAndTheNonisothermalColumns)
{
    RunFixture f(NonisothermalDataset());
    const std::string report = Results::RunReport(f.run);
    // The comments of this run contain CR LF, so this also checks that the line feed is dropped
    // from text the user typed.
    EXPECT_EQ(report.find('\n'), std::string::npos) << "memo lines end in a lone carriage return";
    // Without a baffle the aperture radius line is left out, although the dataset still holds RA =
    // 5, and the cavity caption stands again where the diaphragm material would be.
    const std::string expected = Lines(
        {"CAVITY WITHOUT DIAPHRAGM",
         "Cylindrical part radius:    10.00000000",
         "Cavity length:    50.00000000",
         "Bottom inclination angle (\xC2\xB0): 90.0000",
         "",
         "Material of bottom: Steel; 01/02/2022 03:04:05",
         "Material of cylindrical part: Paint; 02/03/2022 04:05:06",
         "CAVITY WITHOUT DIAPHRAGM",
         "",
         "T ref (K):  1000.0000",
         "T  bg (K):   300.0000",
         "Number of temperature points: 2",
         " xi             z              T (K)",
         "0.000000       0.000000    1000.000000",
         "0.500000      25.000000     990.500000",
         "",
         "Conical viewing conditions; Parameters: XF   YF   ZF   w (\xC2\xB0)",
         "    0.00000000     0.00000000   100.00000000     2.00000000 ",
         ""},
        "\r");
    EXPECT_NE(report.find(expected), std::string::npos) << report;
    // Only a nonisothermal run gets the EENoniso and RTNoniso columns; the isothermal report above
    // ends its rows after EEiso.
    const std::string results = Lines({"Viewing Conditions #1 of 1 ------------------------------",
                                       "XF    =   0.000000   YF    =   0.000000   ZF    = 100.000000   "
                                       "w (\xC2\xB0) =   2.000000   ",
                                       "",
                                       "  Wavelength (\xC2\xB5m)    EEiso          EENoniso             RTNoniso",
                                       "          0.6500    0.99000000     0.97000000    987.2500   ",
                                       ""},
                                      "\r");
    EXPECT_NE(report.find(results), std::string::npos) << report;
}

TEST(ResultsReport, LocaleDecimalSeparatorIsUsedOnlyWhenGiven)
{
    RunFixture f(NonisothermalDataset());
    SysUtils::TFormatSettings comma;
    comma.DecimalSeparator = ',';
    comma.ThousandSeparator = '.';
    // The temperature takes the decimal comma but no thousand separator, giving 1000,0000.
    // Grouping applies to the ray count, as the 1.234.567 below shows.
    EXPECT_NE(Results::RunReport(f.run, comma).find("T ref (K):  1000,0000"), std::string::npos);
    EXPECT_NE(Results::RunReport(f.run).find("T ref (K):  1000.0000"), std::string::npos);
    EXPECT_EQ(Results::RunInfoTexts(2, 1, 1, 1, 1234567, comma).NRays, "Number of Rays Traced:  1.234.567");
    EXPECT_EQ(Results::RunInfoTexts(0, 1, 0, 1, 10).NRays, "Number of Rays Traced:         10");
}

TEST_F(ResultsDb, ResultsFileIsExactAndNamesTheNonisothermalColumnsForAnIsothermalRun)
{
    auto w = NewWindow();
    RunFixture f(IsothermalDataset());
    Add(*w, f);
    // The dot in "Cav.A" becomes an underscore, so the rest of the dataset name cannot be taken
    // for a file extension.
    EXPECT_EQ(w->ResultsFileProposal(), "Cav_A_res");
    const std::string name = (dir / "res.txt").string();
    w->WriteResultsFile(name);
    const std::string pad16(16, ' ');
    // Each constant is one 18-character parameter cell: six blanks, eight characters of number,
    // four blanks. This matches the heading, where a two-letter label is followed by 16 blanks.
    const std::string p0 = "      0.000000    ", p1 = "      1.000000    ", p2 = "      2.000000    ",
                      p05 = "      0.500000    ";
    // Rows follow the table, wavelength first and then condition. The ray count is written without
    // a thousand separator, unlike in the report, and the columns for the nonisothermal values
    // stay blank.
    const std::string expected = Lines(
        {"// Dataset Name:", "Cav.A", "// Date and Time of Dataset Creation :", "03/01/2023 10:20:30",
         "// Date and Time of Modeling :", "03/15/2023 12:00:00", "1000   // Number of rays Traced",
         "Normal viewing conditions",
         "Wavelength_(um)   VC_#     XB" + pad16 + "YB" + pad16 + "RB" + pad16
             + "   EEIso       EENoniso       RTNoniso (K)",
         "    1.5000         1 " + p0 + p0 + p1 + "         0.99000000           ",
         "    1.5000         2 " + p1 + p2 + p05 + "         0.98000000           ",
         "   10.0000         1 " + p0 + p0 + p1 + "         0.99500000           ",
         "   10.0000         2 " + p1 + p2 + p05 + "         0.98500000           ", ""},
        "\r\n");
    // The heading spells the unit as um and these labels have no degree sign, so the file can be
    // compared without decoding it.
    EXPECT_EQ(MainTest::ReadText(name), expected);
}

TEST_F(ResultsDb, ReportFileHasCrLfLinesAndItsProposedNameCarriesTheFinishTime)
{
    auto w = NewWindow();
    RunFixture f(IsothermalDataset());
    Add(*w, f);
    // The finish time, 12:01:05, is used rather than the noon start. Slashes and colons, which
    // Windows does not allow in file names, are written as dashes.
    EXPECT_EQ(w->ReportFileProposal(), "Cav_A_03-15-2023 12-01-05_rep");
    const std::string name = (dir / "rep.txt").string();
    w->WriteReportFile(name);
    // In the ANSI code page, as iconv reads it ("µm" and "°" one byte each).
    const std::string text = AnsiTextFile::Decode(name).text;
    EXPECT_EQ(MainTest::ReadText(name).find("\xC2"), std::string::npos);
    EXPECT_EQ(text.rfind("VELMORA Version 3.1\r\n\r\nINITIAL DATA", 0), 0u);
    // A doubled CR would mean that a blank line lost its line feed or that a line end was
    // converted twice.
    EXPECT_EQ(text.find("\r\r"), std::string::npos);
    // Every line of the memo is one CR LF line of the file, the empty last one included.
    std::string memo = Results::RunReport(f.run);
    // The expected file text is built here by a separate loop instead of the program's own
    // conversion, so an error in that conversion cannot hide on both sides of the comparison.
    std::string crlf;
    for (char c : memo)
        crlf += c == '\r' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(text, crlf);
}

TEST_F(ResultsDb, SaveButtonsGoThroughTheDialogAndReportAFileThatCannotBeCreated)
{
    auto w = NewWindow();
    RunFixture f(IsothermalDataset());
    Add(*w, f);
    // The folder does not exist, so opening the file must fail and the error message is reached
    // without touching file permissions.
    const std::string bad = (dir / "no-such-folder" / "x.txt").string();
    TScriptedDialogs dialogs;
    dialogs.ExpectSaveFile("VELMORA: Save Results in Text File", bad);
    dialogs.ExpectMessage("Cannot save file " + bad);
    dialogs.ExpectSaveFile("VELMORA: Save Report in Text File", "  ");
    w->btnSaveClick();
    w->btnSaveReportClick(); // a blank name is a cancel
    // The three entries are the first save dialog, the error message and the second save dialog,
    // so index 1 is the message and the proposals sit at 0 and 2. Stopping here on another count
    // keeps the indexing below within range.
    ASSERT_EQ(dialogs.Log().size(), 3u);
    EXPECT_EQ(dialogs.Log()[0].options.FileName, "Cav_A_res");
    EXPECT_EQ(dialogs.Log()[2].options.FileName, "Cav_A_03-15-2023 12-01-05_rep");
}

TEST_F(ResultsDb, MissingFileStartsEmptyAndTheRunIsFoundAfterARestart)
{
    {
        auto w = NewWindow();
        EXPECT_TRUE(w->DatabaseAvailable());
        EXPECT_EQ(w->cdsResults->RecordCount(), 0);
        EXPECT_EQ(w->UpdateRunInfo().nwl, "");
        EXPECT_EQ(w->pnlRight->Caption(), Results::EmptyPanelText);
        ASSERT_TRUE(fs::exists(file)) << "the empty database is written when the message says so";
        {
            TScriptedDialogs quiet; // the next start finds it and says nothing
            // This second window is a temporary that is gone at the end of the statement, before
            // the first one adds its run.
            EXPECT_EQ(ReopenWindow()->cdsResults->RecordCount(), 0);
        }
        RunFixture f(IsothermalDataset());
        Add(*w, f);
        // The test does not call SaveDatabase, so the run must have reached the file by the time
        // the window is closed and destroyed.
        w->Close();
    }
    TScriptedDialogs quiet; // a present file is loaded without a word
    auto w = ReopenWindow();
    ASSERT_EQ(w->cdsResults->RecordCount(), 1);
    // An identical run is built afresh and its report compared with the stored one. This works
    // because the report depends only on the run data, not on when it is made.
    EXPECT_EQ(w->cdsResults->FieldByName("Report")->AsString(), Results::RunReport(RunFixture(IsothermalDataset()).run));
    EXPECT_EQ(w->cdsSEERT->RecordCount(), 4);
    EXPECT_TRUE(w->cdsResults->LogChanges());
}

TEST_F(ResultsDb, CorruptedFileIsReportedLeftUntouchedAndRunsAreRefused)
{
    // The window normally makes this folder together with an empty database. Here the damaged file
    // has to be there first.
    fs::create_directories(fs::path(file).parent_path());
    const std::string garbage = "this is not a database";
    {
        // The inner block closes the stream, so the bytes are on disk before the window reads
        // them.
        std::ofstream out(file, std::ios::binary);
        out << garbage;
    }
    std::unique_ptr<TFResults> w;
    {
        TScriptedDialogs dialogs;
        dialogs.ExpectMessage("File \"velmorares.dbs\" is corrupted\rnot a database file");
        // The window is declared outside this block because it must outlive the script: everything
        // after it has to work without a dialog.
        w = ReopenWindow();
    }
    EXPECT_FALSE(w->DatabaseAvailable());
    EXPECT_FALSE(w->pcRight->Visible());
    EXPECT_EQ(w->pnlRight->Caption(), "DATABASE COULD NOT BE READ") << "not the empty-database notice";
    RunFixture f(IsothermalDataset());
    std::string error;
    EXPECT_FALSE(w->AddRunRecord(f.run, error));
    EXPECT_EQ(error, Results::RunsRefusedText());
    EXPECT_NE(error.find("velmorares.dbs"), std::string::npos);
    w->Close();
    // Closing and saving explicitly are both tried, since either could overwrite the user's
    // damaged file with an empty database.
    w->SaveDatabase();
    EXPECT_EQ(MainTest::ReadText(file), garbage);
}

TEST_F(ResultsDb, ARowThatCannotBePostedLeavesNoPartOfTheRun)
{
    auto w = NewWindow();
    RunFixture good(IsothermalDataset());
    Add(*w, good);
    // The good run is written to the file first, so undoing the failed run has to return to a
    // state that already contains saved data.
    w->SaveDatabase();
    // With both wavelengths at 1.5, the pair of 1.5 and condition 1 would occur twice, so the run
    // fails while its rows are being stored, not at an earlier check.
    DatasetRecord twice = IsothermalDataset();
    twice.WL[2] = twice.WL[1]; // the unique wavelength/condition index refuses the second row
    RunFixture bad(twice, At(2023, 3, 16, 9, 0, 0));
    std::string error;
    EXPECT_FALSE(w->AddRunRecord(bad.run, error));
    EXPECT_EQ(error, "Error saving results in database");
    ASSERT_EQ(w->cdsResults->RecordCount(), 1);
    EXPECT_EQ(w->cdsResults->FieldByName("StartDateTime")->AsDateTime(), good.run.Start);
    w->Close();
    // Looking at the file again shows that no trace of the refused run was saved either; the count
    // in memory alone would not tell.
    auto again = ReopenWindow();
    EXPECT_EQ(again->cdsResults->RecordCount(), 1);
}

TEST_F(ResultsDb, SortFindAndDeleteTheNewestRun)
{
    auto w = NewWindow();
    // Two runs of the same dataset differ only in their start and are both kept.
    RunFixture a1(IsothermalDataset(), At(2023, 1, 1, 8, 0, 0));
    RunFixture a2(IsothermalDataset(), At(2023, 1, 2, 8, 0, 0));
    DatasetRecord other = NonisothermalDataset();
    other.DatasetName = "Beta";
    RunFixture b(other, At(2023, 1, 3, 8, 0, 0));
    Add(*w, a1);
    Add(*w, a2);
    Add(*w, b);
    DB::TClientDataSet &r = *w->cdsResults;
    // Walks the dataset in its current order and leaves the cursor at the end, so callers must
    // move it before reading a field. Truncating the date-time drops the 8:00 and leaves a day
    // number that tells the two Cav.A runs apart.
    auto Order = [&r] {
        std::vector<std::string> out;
        for (r.First(); !r.Eof(); r.Next())
            out.push_back(r.FieldByName("DatasetName")->AsString() + "@"
                          + std::to_string(int(r.FieldByName("StartDateTime")->AsDateTime())));
        return out;
    };
    const std::string d1 = std::to_string(int(a1.run.Start)), d2 = std::to_string(int(a2.run.Start)),
                      d3 = std::to_string(int(b.run.Start));
    EXPECT_EQ(Order(), (std::vector<std::string>{"Beta@" + d3, "Cav.A@" + d2, "Cav.A@" + d1}));
    w->rgSortClick(0);
    // By name, runs of equal name stand oldest first, so the two Cav.A entries swap places
    // compared with the start-time order.
    EXPECT_EQ(Order(), (std::vector<std::string>{"Beta@" + d3, "Cav.A@" + d1, "Cav.A@" + d2}));
    w->rgSortClick(2);
    EXPECT_EQ(w->SortIndex(), 1) << "the choice is clamped to the last item";

    // The match ignores case and needs only the beginning of the name. The search also has to
    // leave the start-time order, because a name prefix can be looked up by position only where
    // names are sorted.
    w->edFindChange("ca");
    EXPECT_EQ(w->SortIndex(), 0) << "names are found in the name order";
    EXPECT_EQ(r.FieldByName("DatasetName")->AsString(), "Cav.A");
    w->edFindChange("zz");
    EXPECT_EQ(r.RecNo(), 3) << "past every name: the last run";

    // The newest run, first in the start-time order, is deleted with its rows.
    w->rgSortClick(1);
    r.First();
    ASSERT_EQ(r.FieldByName("DatasetName")->AsString(), "Beta");
    r.Delete();
    EXPECT_EQ(w->SortIndex(), 1) << "the user's order comes back";
    EXPECT_EQ(r.IndexName(), "cdsResultsIndex2");
    EXPECT_EQ(Order(), (std::vector<std::string>{"Cav.A@" + d2, "Cav.A@" + d1}));
    // The row table follows the current run, so its count is checked at each one. Both remaining
    // runs keep their 2 x 2 rows; the deleted run had a single one.
    for (r.First(); !r.Eof(); r.Next())
        EXPECT_EQ(w->cdsSEERT->RecordCount(), 4);
}

TEST_F(ResultsDb, RangeDeleteOfRunsTakesExactlyTheChosenRunsThoughDeletesSwitchTheOrder)
{
    auto w = NewWindow();
    std::vector<std::unique_ptr<RunFixture>> runs;
    const char *names[] = {"E", "D", "C", "B", "A"};
    for (int i = 0; i < 5; ++i) {
        DatasetRecord d = IsothermalDataset();
        d.DatasetName = names[i];
        // Names go backwards while dates go forwards: E starts on January 1 and A on January 5.
        // Holding the fixtures by pointer keeps their inner pointers valid when the vector grows.
        runs.push_back(std::make_unique<RunFixture>(d, At(2023, 1, 1 + i, 8, 0, 0)));
        Add(*w, *runs.back());
    }
    // Newest first: A B C D E. Rows 1..3 are A, B, C; deleting A (first) switches to the
    // name order for a moment, which a delete by position would have followed.
    DB::TClientDataSet &r = *w->cdsResults;
    r.First();
    // From record 1 this lands on record 3, so "first to current" must come out as the range 1 to
    // 3.
    r.MoveBy(2);
    DeleteRecords::TRangeDelete range;
    range.Open(9, &r, DeleteRecords::rcFirstToCurrent);
    EXPECT_EQ(range.From, 1);
    EXPECT_EQ(range.To, 3);
    TScriptedDialogs dialogs;
    dialogs.ExpectYesNo("All records from # 1 to # 3 will be deleted\rContinue?", Dialogs::mrYes);
    EXPECT_TRUE(range.Ok(9, &r, DeleteRecords::rcFirstToCurrent, 1, 1));
    std::vector<std::string> left;
    for (r.First(); !r.Eof(); r.Next())
        left.push_back(r.FieldByName("DatasetName")->AsString());
    EXPECT_EQ(left, (std::vector<std::string>{"D", "E"}));
    EXPECT_EQ(r.IndexName(), "cdsResultsIndex2");
}

TEST_F(ResultsDb, CommentsAreEditedInPlaceAndTheReportOnlyWhenReadOnlyIsUnchecked)
{
    auto w = NewWindow();
    // Entering the memo normally starts an edit. With no run to edit, it must not add a blank
    // record.
    w->dbmResultsEnter(); // nothing to edit in an empty table
    EXPECT_EQ(w->cdsResults->RecordCount(), 0);
    RunFixture a(IsothermalDataset(), At(2023, 1, 1, 8, 0, 0));
    RunFixture b(IsothermalDataset(), At(2023, 1, 2, 8, 0, 0));
    Add(*w, a);
    Add(*w, b);
    DB::TClientDataSet &r = *w->cdsResults;
    r.First();
    w->dbmResultsEnter();
    EXPECT_EQ(r.State(), DB::TDataSetState::dsEdit);
    r.FieldByName("Rem")->SetAsString("checked twice");
    // Leaving the memo posts the edit, which is why the dataset is back in browse state without a
    // call to Post here.
    w->dbmResultsExit();
    EXPECT_EQ(r.State(), DB::TDataSetState::dsBrowse);

    EXPECT_TRUE(w->ReportReadOnly());
    w->dbmReportEnter();
    EXPECT_EQ(r.State(), DB::TDataSetState::dsBrowse) << "a read-only report is not edited";
    // The argument is the new state of the box, so false means unchecked and allows editing.
    w->cbReadOnlyClick(false);
    w->dbmReportEnter();
    EXPECT_EQ(r.State(), DB::TDataSetState::dsEdit);
    w->dbmReportExit();
    // Moving to another run restores the read-only state, so permission to edit one report does
    // not carry over to the next.
    r.Next();
    EXPECT_TRUE(w->ReportReadOnly()) << "another run is shown read-only again";

    w->Close();
    auto again = ReopenWindow();
    // The newest run comes first after reopening, and that is the one whose comments were edited
    // above.
    again->cdsResults->First();
    EXPECT_EQ(again->cdsResults->FieldByName("Rem")->AsString(), "checked twice");
}

} // namespace
