// Text files of viewing conditions, wavelengths and temperature distributions: their
// formats, and the main window's Load and Save commands.
#include "app/DatasetFiles.h"
#include "appkit/FileLayouts.h"
#include "app/tests/MainTestSupport.h"

using namespace MainTest;
using namespace DatasetFiles;

namespace {

// Ends each line with CR LF, the last one included; an empty string gives a blank line.
std::string Lines(std::initializer_list<const char *> lines)
{
    std::string text;
    for (const char *l : lines)
        text += std::string(l) + "\r\n";
    return text;
}

TEST(DatasetTextFiles, WrittenTextsAreTheDocumentedOnes)
{
    TTempFolder dir;
    // Numbers are right-aligned in 10 characters with 4 decimals and a blank between columns.
    // 0.12345 is rounded to 0.1235, and 123456.0000 needs 11 characters: it widens its column, but
    // the blank still parts it from its neighbour.
    WriteViewingConditions(dir.File("vc.txt"), 1, {{1.5, -2, 30, 10}, {0, 0.12345, 123456, 0}});
    EXPECT_EQ(ReadText(dir.File("vc.txt")),
              Lines({"1   // 0 - Normal, 1 - Conical, 2 - Integrated",
                     "     XF         YF         ZF         Beta (deg)",
                     "    1.5000    -2.0000    30.0000    10.0000",
                     "    0.0000     0.1235 123456.0000     0.0000"}));
    // Normal conditions have three columns, so the fourth value, 99, must not reach the file.
    WriteViewingConditions(dir.File("normal.txt"), 0, {{1, 2, 3, 99}});
    EXPECT_EQ(ReadText(dir.File("normal.txt")),
              Lines({"0   // 0 - Normal, 1 - Conical, 2 - Integrated", "     XB         YB         RB",
                     "    1.0000     2.0000     3.0000"}));
    // Wavelengths are written without padding or trailing zeros: 10.0 becomes "10".
    WriteWavelengths(dir.File("wl.txt"), {0.65L, 1.55L, 10.0L});
    EXPECT_EQ(ReadText(dir.File("wl.txt")), Lines({"Wavelength (um)", "0.65", "1.55", "10"}));
    // Temperatures are written with 15 significant digits and a four-digit exponent. A minus sign
    // takes the place of one blank, so the columns stay aligned.
    WriteTemperatureDistribution(dir.File("td.txt"), {{0.5L, 1000}, {1, -3.25L}});
    EXPECT_EQ(ReadText(dir.File("td.txt")),
              Lines({"           Xi                      T(K)",
                     " 5.00000000000000E-0001    1.00000000000000E+0003",
                     " 1.00000000000000E+0000   -3.25000000000000E+0000"}));
}

TEST(DatasetTextFiles, WrittenFilesReadBack)
{
    TTempFolder dir;
    // These values fit in four decimals and are exact in binary, so they can be compared for
    // equality after the rounding in the file.
    const std::vector<TViewingCondition> vc{{0.25, -0.5, 12, 0.75}, {1, 2, 3, 4}};
    WriteViewingConditions(dir.File("vc.txt"), 2, vc);
    const TViewingConditionFile back = ReadViewingConditions(dir.File("vc.txt"));
    EXPECT_EQ(back.Kind, 2);
    EXPECT_EQ(back.Conditions, vc);
    EXPECT_FALSE(back.Truncated);
    WriteTemperatureDistribution(dir.File("td.txt"), {{0.125L, 1234.5L}});
    const auto td = ReadTemperatureDistribution(dir.File("td.txt"));
    ASSERT_EQ(td.size(), 1u);
    EXPECT_EQ(td[0].Xi, 0.125L);
    EXPECT_EQ(td[0].T, 1234.5L);
}

TEST(DatasetTextFiles, LinesAreReadOneByOne)
{
    TTempFolder dir;
    // One file text with its outcome: either an error, or the number of rows read.
    struct Case {
        const char *what;
        int kind; // 0 vc, 1 wavelengths, 2 temperatures
        std::string text;
        std::string error; // empty: readable
        // Rows expected from a readable file; not looked at when the reader reports an error.
        int count;
    };
    std::string many = "Wavelength (um)\r\n";
    for (int i = 1; i <= 502; ++i)
        many += std::to_string(i) + "\n";
    const Case cases[] = {
        {"conditions with blank lines and comments", 0,
         "1   // kinds\r\nheader\r\n\r\n1 2 3 4 rest ignored\r\n  \t \r\n5\t6 7 8\r\n\r\n", "", 2},
        {"line ends of any kind", 0, "0\rheader\r1 2 3\n4 5 6\r\n", "", 2},
        {"short condition", 0, "1\r\nheader\r\n1 2 3 4\r\n1 2 3\r\n5 6 7 8\r\n", "Line 4: 4 numbers expected", 0},
        {"unknown kind", 0, "3\r\nheader\r\n1 2 3 4\r\n",
         "Line 1: the kind of viewing conditions (0, 1 or 2) expected", 0},
        {"comma decimal", 1, "Wavelength (um)\r\n1.5\r\n1,5\r\n", "Line 3: a number expected", 0},
        {"trailing blank line adds nothing", 1, "Wavelength (um)\r\n1.5\r\n2\r\n\r\n", "", 2},
        {"too many wavelengths", 1, many, "Line 503: more than 501 wavelengths", 0},
        {"short point", 2, "header\r\n0 1000\r\n0.5\r\n1 1100\r\n", "Line 3: 2 numbers expected", 0},
        {"points with blank lines", 2, "header\r\n\r\n0 1000\r\n1 1100\r\n\r\n", "", 2},
        // Without its header line a file would lose its first row.
        {"conditions without header", 0, "0\r\n1 2 3\r\n4 5 6\r\n", "Line 2: the header line expected, not numbers", 0},
        {"wavelengths without header", 1, "1.5\r\n2\r\n", "Line 1: the header line expected, not numbers", 0},
        {"points without header", 2, "0 1000\r\n1 1100\r\n", "Line 1: the header line expected, not numbers", 0},
        // Numbers the tables cannot hold as doubles, and wavelengths Planck's law cannot take.
        {"condition past a double", 0, "1\r\nheader\r\n0 0 5 1\r\n0 0 1e999 1\r\n",
         "Line 4: Invalid value for ZF (z of the cone's apex): 1e999. The number is too large", 0},
        {"wavelength past a double", 1, "Wavelength (um)\r\n0.5\r\n-2e400\r\n", "Line 3: Invalid value for Wavelength (\xC2\xB5m): -2e400. The number is too large. The value must be greater than 0", 0},
        {"temperature past a double", 2, "header\r\n0 1000\r\n1 1e309\r\n", "Line 3: Invalid value for T (K): 1e309. The number is too large. The value must be greater than 0", 0},
        {"largest double", 2, "header\r\n0 1.7e308\r\n", "", 1},
        {"zero wavelength", 1, "Wavelength (um)\r\n0.5\r\n\r\n0\r\n", "Line 4: Invalid value for Wavelength (\xC2\xB5m): 0. The value must be greater than 0", 0},
        {"negative wavelength", 1, "Wavelength (um)\r\n-0.65\r\n", "Line 2: Invalid value for Wavelength (\xC2\xB5m): -0.65. The value must be greater than 0", 0},
        {"tiny wavelength", 1, "Wavelength (um)\r\n1e-300\r\n", "", 1},
        // Numbers no cavity can have: a beam radius, a detector distance or radius below 0, a cone
        // wider than a half space, a point beyond the aperture plane, a temperature at or below
        // 0 K. What a cavity can have (a pencil beam, a detector at the aperture, a cone of 180
        // degrees) is read.
        {"beam radius below 0", 0, "0\r\nheader\r\n0 0 1\r\n0 0 -5\r\n",
         "Line 4: Invalid value for RB (radius of the beam): -5. The smallest allowed value is 0", 0},
        {"pencil beam", 0, "0\r\nheader\r\n0 0 0\r\n", "", 1},
        {"cone wider than a half space", 0, "1\r\nheader\r\n0 0 5 180\r\n0 0 5 200\r\n",
         "Line 4: Invalid value for Beta (\xC2\xB0): 200. The allowed range is 0 to 180", 0},
        {"detector below the aperture plane", 0, "2\r\nheader\r\n0 0 -1 0.5\r\n",
         "Line 3: Invalid value for HD (height of the detector above the aperture): -1. The smallest allowed value is 0", 0},
        {"detector radius below 0", 0, "2\r\nheader\r\n0 0 0 -0.5\r\n",
         "Line 3: Invalid value for RD (radius of the detector): -0.5. The smallest allowed value is 0", 0},
        {"detector at the aperture", 0, "2\r\nheader\r\n0 0 0 0\r\n", "", 1},
        {"point beyond the aperture plane", 2, "header\r\n0 1000\r\n1.5 1100\r\n",
         "Line 3: Invalid value for Xi: 1.5. The allowed range is 0 to 1", 0},
        {"temperature of 0 K", 2, "header\r\n0 0\r\n", "Line 2: Invalid value for T (K): 0. The value must be greater than 0", 0},
        {"temperature below 0 K", 2, "header\r\n0 1000\r\n1 -5\r\n",
         "Line 3: Invalid value for T (K): -5. The value must be greater than 0", 0},
        {"temperature not a number", 2, "header\r\n0 nan\r\n", "Line 2: 2 numbers expected", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.File("case.txt");
        // The same file is overwritten for each case.
        WriteText(file, c.text);
        try {
            int count = 0;
            if (c.kind == 0)
                count = int(ReadViewingConditions(file).Conditions.size());
            else if (c.kind == 1)
                count = int(ReadWavelengths(file).size());
            else
                count = int(ReadTemperatureDistribution(file).size());
            // Getting here means the file was read, which is a failure if the case expects an
            // error.
            EXPECT_TRUE(c.error.empty());
            EXPECT_EQ(count, c.count);
        } catch (const EFileFormatError &e) {
            // What is wrong where, then what a file of the kind holds.
            const char *layouts[] = {FileLayouts::ViewingConditions, FileLayouts::Wavelengths,
                                     FileLayouts::TemperatureDistribution};
            // A readable case that throws fails here too, because its empty error leaves only the
            // layout text to compare with.
            EXPECT_EQ(std::string(e.what()), c.error + "\r" + layouts[c.kind]);
        }
    }
    // A file that cannot be opened has its own exception type, apart from the format errors above.
    EXPECT_THROW(ReadWavelengths(dir.File("missing.txt")), EFileOpenError);
}

TEST(DatasetTextFiles, ConditionsBeyondTheCapacityAreCutAndReported)
{
    TTempFolder dir;
    // 201 rows just fill the capacity and must not count as cut; 250 rows exceed it.
    for (int rows : {201, 250}) {
        std::string text = "0\r\nheader\r\n";
        for (int i = 0; i < rows; ++i)
            text += std::to_string(i) + " 0 1\r\n";
        // The blank line at the end must not be taken for a 202nd row, or the file of 201 rows
        // would be reported as cut.
        text += "\r\n";
        WriteText(dir.File("vc.txt"), text);
        const TViewingConditionFile f = ReadViewingConditions(dir.File("vc.txt"));
        EXPECT_EQ(f.Conditions.size(), 201u);
        EXPECT_EQ(f.Truncated, rows > 201) << rows;
        // The first number of each row is its index, so 200 in the last row kept shows that the
        // file was cut at its end.
        EXPECT_EQ(f.Conditions.back()[0], 200.0L);
    }
}

TEST(DatasetTextFiles, ProposedNameOfViewingConditions)
{
    // The name holds the dataset name, the date as month_day_year, the time and the kind.
    // Characters awkward in file names are replaced: "/" by "-" and "." by "_".
    const SysUtils::TDateTime t = SysUtils::EncodeDate(2010, 3, 15) + SysUtils::EncodeTime(14, 5, 9, 0);
    EXPECT_EQ(ViewingConditionsFileName("a/b", t, 0), "a-b_03_15_2010 14_05_09_VC_Normal");
    EXPECT_EQ(ViewingConditionsFileName("c.d", t, 2), "c_d_03_15_2010 14_05_09_VC_Integrated");
}

// Runs the Load and Save commands of the main window with scripted dialogs. The default folders
// for the three kinds of text file are global settings, so they are pointed into the test's own
// folder and put back afterwards.
class FileCommandsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        saved_ = {Global::DatasetsVCFolder, Global::DatasetsWLFolder, Global::DatasetsTDFolder};
        // These are only paths; the last test relies on the TD folder not existing until something
        // is saved there.
        Global::DatasetsVCFolder = folder.File("VC");
        Global::DatasetsWLFolder = folder.File("WL");
        Global::DatasetsTDFolder = folder.File("TD");
    }
    void TearDown() override
    {
        // The indexes follow the order in which SetUp saved the folders: VC, WL, TD.
        Global::DatasetsVCFolder = saved_[0];
        Global::DatasetsWLFolder = saved_[1];
        Global::DatasetsTDFolder = saved_[2];
        MainWindowTest::TearDown();
    }

private:
    std::vector<std::string> saved_;
};

const char *const LoadVC = "VELMORA: Load Viewing Conditions from Text File";
const char *const EraseVC = "All existing Viewing Conditions (if any) will be erased\rContinue?";

TEST_F(FileCommandsTest, ConicalFileSwitchesANormalDatasetToConical)
{
    TDatasetSpec s;
    AddDataset(s);
    const std::string file = folder.File("conical.txt");
    WriteText(file, Lines({"1", "header", "0 0 20 5", "0 0 30 10"}));
    // With the answer No, neither the kind of the dataset nor its conical conditions may change,
    // although the file itself is valid.
    dialogs->ExpectOpenFile(LoadVC, file).ExpectYesNo(EraseVC, Dialogs::mrNo);
    form->LoadViewingConditions();
    EXPECT_EQ(Master().FieldByName("ViewIndex")->AsInteger(), 0);
    EXPECT_EQ(form->cdsConical->RecordCount(), 0);

    // With Yes, the 1 on the first line of the file becomes the dataset's ViewIndex and the rows
    // go to the conical table, whose third column is ZF.
    dialogs->ExpectOpenFile(LoadVC, file).ExpectYesNo(EraseVC, Dialogs::mrYes);
    form->LoadViewingConditions();
    EXPECT_EQ(Master().FieldByName("ViewIndex")->AsInteger(), 1);
    EXPECT_EQ(Column(*form->cdsConical, "ZF"), (std::vector<double>{20, 30}));
    EXPECT_EQ(form->cdsNormal->RecordCount(), 1) << "the other kinds stay";
    // Controls left disabled after loading would keep the window from showing the new rows.
    EXPECT_FALSE(form->cdsConical->ControlsDisabled());
}

TEST_F(FileCommandsTest, ViewingConditionFileOfTooManyRowsLoadsTheFirst201)
{
    TDatasetSpec s;
    AddDataset(s);
    std::string text = "0\r\nheader\r\n";
    // The radius RB runs from 0 to 249; 0 is allowed, so the number of rows is the only thing
    // wrong with the file.
    for (int i = 0; i < 250; ++i)
        text += "0 0 " + std::to_string(i) + "\r\n";
    const std::string file = folder.File("many.txt");
    WriteText(file, text);
    // The message about the cut comes before the question, so the file is read and checked before
    // anything is erased.
    dialogs->ExpectOpenFile(LoadVC, file)
        .ExpectMessage("File contains too many Viewing Conditions\rOnly 201 will be entered")
        .ExpectYesNo(EraseVC, Dialogs::mrYes);
    form->LoadViewingConditions();
    EXPECT_EQ(form->cdsNormal->RecordCount(), 201);

    // A malformed file changes nothing, says where, and says what the file should hold.
    WriteText(file, Lines({"0", "header", "1 2"}));
    dialogs->ExpectOpenFile(LoadVC, file)
        .ExpectMessage("Error reading file \"" + file + "\"\rLine 3: 3 numbers expected\r"
                       "A viewing conditions file holds:\r"
                       "line 1: the kind, 0 (Normal), 1 (Conical) or 2 (Integrated)\r"
                       "line 2: a header of names\r"
                       "then one viewing condition a line: XB YB RB (Normal), XF YF ZF Beta in degrees (Conical) "
                       "or XD YD HD RD (Integrated)\r"
                       "(numbers with a full stop, separated by blanks; at most 201 conditions)");
    form->LoadViewingConditions();
    EXPECT_EQ(form->cdsNormal->RecordCount(), 201);
}

TEST_F(FileCommandsTest, SavedViewingConditionsLoadBack)
{
    TDatasetSpec s;
    // The slash cannot stay in a file name, so the proposed name shows whether it was replaced.
    s.name = "a/b";
    s.viewIndex = 2;
    s.vc = {{0.5, -0.25, 12, 0.75}};
    AddDataset(s);
    const std::string file = folder.File("VC/out.txt");
    dialogs->ExpectSaveFile("VELMORA: Save Viewing Conditions in Text File", file);
    form->SaveViewingConditions();
    // The log keeps the name the program proposed, while the scripted answer saves to another
    // file.
    const std::string proposed = dialogs->Log().back().options.FileName;
    EXPECT_EQ(proposed.substr(0, 4), "a-b_");
    // "_VC_Integrated" has 14 characters. The date and time between the two checked ends are left
    // out of the comparison.
    EXPECT_EQ(proposed.substr(proposed.size() - 14), "_VC_Integrated");
    const TViewingConditionFile back = ReadViewingConditions(file);
    EXPECT_EQ(back.Kind, 2);
    EXPECT_EQ(back.Conditions, (std::vector<TViewingCondition>{{0.5, -0.25, 12, 0.75}}));
}

TEST_F(FileCommandsTest, WavelengthFileLoadsEachValueOnceAndTooLongAFileChangesNothing)
{
    TDatasetSpec s;
    s.wl = {9.0};
    AddDataset(s);
    const std::string file = folder.File("wl.txt");
    // 2.5 occurs twice and the values are out of order. The table ends up with 1 and 2.5: the
    // repeat is dropped, with no message expected, and the 9.0 from before is gone.
    WriteText(file, Lines({"Wavelength (um)", "2.5", "1", "2.5", ""}));
    dialogs->ExpectOpenFile("VELMORA: Load  from Text File", file)
        .ExpectYesNo("All wavelengths will be erased.\rContinue?", Dialogs::mrYes);
    form->LoadWavelengths();
    EXPECT_EQ(Column(*form->cdsWL, "WL"), (std::vector<double>{1, 2.5}));

    std::string many = "Wavelength (um)\r\n";
    for (int i = 1; i <= 502; ++i)
        many += std::to_string(i) + "\r\n";
    WriteText(file, many);
    // Too many wavelengths are an error, unlike too many viewing conditions, which are cut. The
    // error comes without the question about erasing, and the two wavelengths loaded above stay.
    dialogs->ExpectOpenFile("VELMORA: Load  from Text File", file)
        .ExpectMessage("Error reading file " + file + "\rLine 503: more than 501 wavelengths\r"
                       "A wavelengths file holds:\rline 1: a header, such as \"Wavelength (um)\"\r"
                       "then one wavelength in \xC2\xB5m a line\r(numbers with a full stop; at most 501 wavelengths)");
    form->LoadWavelengths();
    EXPECT_EQ(form->cdsWL->RecordCount(), 2);

    const std::string out = folder.File("WL/out.txt");
    dialogs->ExpectSaveFile("VELMORA: Save  in Text File", out);
    form->SaveWavelengths();
    EXPECT_EQ(dialogs->Log().back().options.FileName, "Cavity_WL");
    // The rows are written in the order of the table, not in that of the file they were loaded
    // from.
    EXPECT_EQ(ReadText(out), Lines({"Wavelength (um)", "1", "2.5"}));
}

TEST_F(FileCommandsTest, TemperatureFileSkipsADuplicatePointWithAMessage)
{
    TDatasetSpec s;
    s.ntd = 1;
    s.points = {{0.3, 500}};
    AddDataset(s);
    const std::string file = folder.File("td.txt");
    // Xi = 0.5 occurs twice: the first temperature, 1050, is kept, 1060 is skipped with a message,
    // and loading goes on with the point at 1. The old point at 0.3 is erased.
    WriteText(file, Lines({"header", "0 1000", "0.5 1050", "0.5 1060", "1 1100"}));
    dialogs->ExpectOpenFile("VELMORA: Load Temperature Distribution from Text File", file)
        .ExpectYesNo("All existing temperature records will be erased\rThis operation is irreversible\rContinue?",
                     Dialogs::mrYes)
        .ExpectMessage("Duplicate point\rSkipped");
    form->LoadTemperatureDistribution();
    EXPECT_EQ(Column(*form->cdsTD, "Xi"), (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(Column(*form->cdsTD, "T"), (std::vector<double>{1000, 1050, 1100}));

    const std::string out = folder.File("TD/out.txt");
    dialogs->ExpectSaveFile("VELMORA: Save Temperature Distribution in Text File", out);
    form->SaveTemperatureDistribution();
    EXPECT_EQ(dialogs->Log().back().options.FileName, "Cavity_TD");
    const auto back = ReadTemperatureDistribution(out);
    // Must hold before back[1] is read, which is the point at Xi = 0.5.
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1].T, 1050.0L);
}

TEST_F(FileCommandsTest, DistributionWithAMissingTemperatureIsNotSaved)
{
    TDatasetSpec s;
    s.ntd = 1;
    // The -100 at Xi = 0.75 is what the save command reports as a temperature not specified.
    s.points = {{0, 1000}, {0.75, -100}};
    AddDataset(s);
    // Only this message is scripted and no save dialog, as the points are checked before a file
    // name is asked for.
    dialogs->ExpectMessage("Temperature for Xi = 0.75 is not specified");
    form->SaveTemperatureDistribution();
    // The refused save must not even create the folder for the files.
    EXPECT_FALSE(std::filesystem::exists(folder.File("TD")));
    // The early exit has to enable the controls again, just as a completed command does.
    EXPECT_FALSE(form->cdsTD->ControlsDisabled());
}

} // namespace
