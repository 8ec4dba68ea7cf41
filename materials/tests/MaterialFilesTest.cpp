// Spectral partial-reflectance text files, 3C files and the database file itself.
#include "materials/tests/MaterialsFixture.h"
#include "appkit/FileLayouts.h"

#include "appkit/Global.h"
#include "appkit/GlobalDB.h"

#include <clocale>
#include <locale>

using namespace MaterialsTesting;

namespace {

// The open title serves every load of a spectral text file below and the save title the one
// export. In kErase the lines are separated by a bare \r, not \n, so a reworded question must keep
// that separator for the expected and shown texts to agree.
const char *kOpenTitle = "VELMORA: Load Spectral Partial Reflectances from Text File";
const char *kSaveTitle = "VELMORA: Save Spectral Partial Reflectances in Text File";
const char *kErase = "All existing spectral reflectances will be erased\rThis operation is irreversible\rContinue?";

// Each entry gets its own CR LF, the last one too, so an empty string makes a blank line:
// Lines({"1 0 0 0", ""}) gives "1 0 0 0\r\n\r\n". Cases that need a missing or different line end
// spell out their bytes instead.
std::string Lines(std::initializer_list<const char *> lines)
{
    std::string s;
    for (const char *l : lines)
        s += std::string(l) + "\r\n";
    return s;
}

TEST(SpectralFile, ReadsRowsFreeFormAndChecksEveryRow)
{
    TTempFolder temp;
    const std::string file = temp.File("spr.txt");
    const std::string header = "any header at all";
    struct Case {
        const char *what;
        std::string body;
        const char *error; // empty: accepted
        std::vector<Materials::TSpectralRow> rows;
    } cases[] = {
        {"bounds are inclusive", Lines({"0.0001 0 0 0", "10000\t1 1 1"}), "",
         {{0.0001L, 0, 0, 0}, {10000, 1, 1, 1}}},
        {"rest of a line skipped, a row may span lines", "1.5 0.25 0.5 0.125 remark\r\n2 0.5\r\n0.5 0.5 tail\n", "",
         {{1.5L, 0.25L, 0.5L, 0.125L}, {2, 0.5L, 0.5L, 0.5L}}},
        {"last line without a line end", "3e-1 1E-1 0.2 0.3", "", {{0.3L, 0.1L, 0.2L, 0.3L}}},
        {"header only", "", "", {}},
        {"wavelength too small", Lines({"0.00009 0 0 0"}), "Line 2: Wavelength 9E-5 is out of range [0.0001, 10000] \xC2\xB5m", {}},
        {"wavelength too large", Lines({"1 0 0 0", "10001 0 0 0"}), "Line 3: Wavelength 10001 is out of range [0.0001, 10000] \xC2\xB5m", {}},
        {"diffuse", Lines({"1 1.5 0 0"}), "Line 2: Diffuse Partial Reflectance 1.5 is out of range [0, 1]", {}},
        {"specular", Lines({"1 0 -0.25 0"}), "Line 2: Specular Partial Reflectance -0.25 is out of range [0, 1]", {}},
        {"glossy", Lines({"1 0 0 2"}), "Line 2: Glossy Partial Reflectance 2 is out of range [0, 1]", {}},
        {"a blank last line reads as zeros", Lines({"1 0 0 0", ""}), "Line 3: Wavelength 0 is out of range [0.0001, 10000] \xC2\xB5m", {}},
        {"a decimal comma is no number", Lines({"1,5 0 0 0"}), "Line 2: Invalid numeric format", {}},
        {"a truncated last row", Lines({"1 0 0 0", "2 0.5"}), "Line 3: 4 numbers expected before the end of the file", {}},
        {"a last row of one number", "1 0 0 0\r\n2", "Line 3: 4 numbers expected before the end of the file", {}},
        // The line of the fault, where rows span lines or lines end in CR alone.
        {"a bad number on a row's second line", "1 0\r\n0 0\r\n2 0\r\n0.5 x\r\n", "Line 5: Invalid numeric format", {}},
        {"lines ended by CR alone", "1 0 0 0\r2 0 0 0\r3 0 3 0\r", "Line 4: Specular Partial Reflectance 3 is out of range [0, 1]", {}},
        {"a row after blank lines", "1 0 0 0\n\n\n  0 0 0 0\n", "Line 5: Wavelength 0 is out of range [0.0001, 10000] \xC2\xB5m", {}},
    };
    // All cases reuse the same file name, so each one overwrites the bytes of the one before; the
    // trace names the case when an expectation fails.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(file, header + "\r\n" + c.body);
        // The row of sevens is a marker. A successful read must replace it, even with an empty
        // list for "header only", and a failed read must leave the vector at this one row,
        // although valid rows may have come before the bad one.
        std::vector<Materials::TSpectralRow> rows = {{7, 7, 7, 7}};
        std::string error;
        const bool ok = Materials::ReadSpectralFile(file, rows, error);
        // What is wrong, then what a spectral reflectance file holds.
        EXPECT_EQ(error, *c.error ? FileLayouts::WithLayout(c.error, FileLayouts::SpectralReflectance) : "");
        // The return value and the message must agree: true goes with an empty message, false with
        // a filled one.
        EXPECT_EQ(ok, std::string(c.error).empty());
        if (ok)
            EXPECT_EQ(rows, c.rows);
        else
            EXPECT_EQ(rows.size(), 1u) << "a failed read hands back nothing";
    }
    std::vector<Materials::TSpectralRow> rows;
    std::string error;
    // A file that cannot be opened gets the plain message, without the layout description that
    // follows the faults found in a file's content.
    EXPECT_FALSE(Materials::ReadSpectralFile(temp.File("missing.txt"), rows, error));
    EXPECT_EQ(error, "File reading error");
    // Without its header line the first row would be lost.
    WriteBytes(file, Lines({"1 0 0 0", "2 0 0 0"}));
    EXPECT_FALSE(Materials::ReadSpectralFile(file, rows, error));
    EXPECT_EQ(error, "Line 1: the header line expected, not numbers\r"
                     "A spectral reflectance file holds:\r"
                     "line 1: a header, such as \"WL  R_d  R_qs  R_g\"\r"
                     "then one wavelength a line: the wavelength in \xC2\xB5m (0.0001 to 10000) and the partial "
                     "reflectances R_d, R_qs and R_g (0 to 1)\r"
                     "(numbers with a full stop, separated by blanks; at most 501 wavelengths)");
}

// Tests both sides of the limit: 501 rows are accepted and one more is refused outright, not cut
// off.
TEST(SpectralFile, HoldsAtMost501Rows)
{
    TTempFolder temp;
    const std::string file = temp.File("spr.txt");
    std::string text = "h\r\n";
    for (int i = 1; i <= 501; ++i)
        text += std::to_string(i) + " 0.5 0.5 0.5\r\n";
    WriteBytes(file, text);
    std::vector<Materials::TSpectralRow> rows;
    std::string error;
    ASSERT_TRUE(Materials::ReadSpectralFile(file, rows, error)) << error;
    EXPECT_EQ(rows.size(), 501u);
    EXPECT_EQ(rows.back().WL, 501);
    WriteBytes(file, text + "502 0.5 0.5 0.5\r\n");
    EXPECT_FALSE(Materials::ReadSpectralFile(file, rows, error));
    EXPECT_EQ(error, FileLayouts::WithLayout("Line 503: more than 501 wavelengths", FileLayouts::SpectralReflectance));
}

// A locale whose decimal separator is the comma, for the C++ streams and, where the
// system has one, for the C library too.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

// Both the writer and the reader run while the comma is the decimal separator. Exact comparison
// works because the values are short decimals: 0.1L is written as 0.1 and that text parses to the
// same long double again.
TEST(SpectralFile, WritesFullStopsWhateverTheLocaleAndReadsBack)
{
    TTempFolder temp;
    const std::string file = temp.File("out.txt");
    const std::vector<Materials::TSpectralRow> rows = {{0.5L, 0.25L, 0.125L, 1}, {12, 0.1L, 0, 0.3L}};
    // The locale takes ownership of the facet, so it is not deleted here. A locale built with such
    // a facet has no name and does not carry the comma over to the C library, which is why
    // setlocale is called separately.
    const std::locale oldLocale = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    // The result is copied into a string because a later setlocale call may overwrite the buffer
    // the returned pointer refers to.
    const std::string oldC = std::setlocale(LC_NUMERIC, nullptr);
    // On a system without this locale the call returns null and changes nothing; the test then
    // still covers the C++ streams.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    std::string error;
    const bool written = Materials::WriteSpectralFile(file, rows, error);
    std::vector<Materials::TSpectralRow> back;
    const bool read = Materials::ReadSpectralFile(file, back, error);
    // Both locales are put back before the first ASSERT. A failing ASSERT leaves the function at
    // once, and the comma would then stay in force for the tests that run later in the same
    // process.
    std::setlocale(LC_NUMERIC, oldC.c_str());
    std::locale::global(oldLocale);
    ASSERT_TRUE(written);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(back, rows);
    // The header in the ANSI code page ("µ" is one byte), 14 blanks after the wavelength, 6
    // between the reflectances, CR LF line ends.
    EXPECT_EQ(ReadBytes(file), "Wavelength (\xB5m)  R_Diffuse               R_Specular               R_Glossy\r\n"
                               "0.5              0.25      0.125      1\r\n"
                               "12              0.1      0      0.3\r\n");
}

// Only the last extension goes, so "no.ext.3c" gives "no.ext", and its case does not matter. A
// name without an extension comes out empty, "abc" as well as the shorter "ab".
TEST(SpectralFile, ProposedNameOfA3CFileDropsFolderAndExtension)
{
    const struct {
        const char *file, *name;
    } cases[] = {{"/data/Input/Materials/Steel.3C", "Steel"}, {"/x/abc", ""}, {"ab", ""},
                 {"/x/Stahl \xC3\xBC.3C", "Stahl \xC3\xBC"}, {"no.ext.3c", "no.ext"}};
    for (const auto &c : cases)
        EXPECT_EQ(Materials::ProposedNameOf3CFile(c.file), c.name) << c.file;
}

// The steps build on each other: each load starts from the rows the previous one left, and the
// question about erasing depends on whether there are any. Keep the order when adding a step.
TEST_F(MaterialsTest, LoadingSpectralRowsAsksBeforeErasingAndSkipsRepeatedWavelengths)
{
    OpenEmpty();
    Add("Gold", "1", "0", "0", {{5, 0.9, 0.9, 0.9}});
    const std::string file = temp.File("gold.txt");
    // Wavelength 2 occurs three times and 1 once, so two of the four lines are skipped and the
    // rows 1 and 2 remain, in ascending order although the file has 2 first.
    WriteBytes(file, Lines({"header", "2 0.1 0.2 0.3", "1 0.4 0.5 0.6", "2 0.7 0.7 0.7", "2 0.8 0.8 0.8"}));

    std::vector<bool> bulkWhilePosting;
    // Notes the flag at the moment of each post, since after the load it is already false again.
    // The refused load posts nothing and the accepted one posts two rows, hence exactly two
    // entries of true further down.
    S().AfterPost = [&](DB::TDataSet *) { bulkWhilePosting.push_back(Global::BulkUpdate); };

    // No keeps the old rows.
    dialogs.ExpectOpenFile(kOpenTitle, file).ExpectYesNo(kErase, Dialogs::mrNo);
    form->btnLoadSPRClick(nullptr);
    EXPECT_EQ(Wavelengths(), std::vector<double>{5});

    dialogs.ExpectOpenFile(kOpenTitle, file)
        .ExpectYesNo(kErase, Dialogs::mrYes)
        .ExpectMessage("2 lines with duplicated wavelengths were skipped");
    form->btnLoadSPRClick(nullptr);
    EXPECT_EQ(Wavelengths(), (std::vector<double>{1, 2}));
    // The last row is wavelength 2, whose three lines carry 0.1, 0.7 and 0.8 as the first
    // reflectance.
    S().Last();
    EXPECT_EQ(S().FieldByName("RD")->AsFloat(), 0.1) << "the first line of a wavelength wins";
    // The load must leave no edit open on the material, the controls enabled again and the bulk
    // flag down, or the window would stay frozen or half edited after a successful import.
    EXPECT_EQ(M().State(), DB::TDataSetState::dsBrowse);
    EXPECT_FALSE(S().ControlsDisabled());
    EXPECT_EQ(Global::CurrentModel.Count, 2) << "the chart follows";
    EXPECT_EQ(bulkWhilePosting, std::vector<bool>(2, true)) << "other windows' handlers stay idle";
    EXPECT_FALSE(Global::BulkUpdate);

    // One skipped line is reported in the singular.
    WriteBytes(file, Lines({"header", "3 0 0 0", "3 0 0 0"}));
    dialogs.ExpectOpenFile(kOpenTitle, file)
        .ExpectYesNo(kErase, Dialogs::mrYes)
        .ExpectMessage("1 line with duplicated wavelengths were skipped");
    form->btnLoadSPRClick(nullptr);
    EXPECT_EQ(Wavelengths(), std::vector<double>{3});

    // A bad row changes nothing and asks nothing.
    WriteBytes(file, Lines({"header", "4 0 0 0", "5 0 0 7"}));
    // No question is expected here because the file is checked as a whole before anything is
    // erased. The valid row 4 is not taken over either; the old row 3 stays.
    dialogs.ExpectOpenFile(kOpenTitle, file).ExpectMessage(
        FileLayouts::WithLayout("Line 3: Glossy Partial Reflectance 7 is out of range [0, 1]", FileLayouts::SpectralReflectance));
    form->btnLoadSPRClick(nullptr);
    EXPECT_EQ(Wavelengths(), std::vector<double>{3});

    // A header alone still asks, and Yes leaves the material without spectral rows.
    WriteBytes(file, "header only\r\n");
    dialogs.ExpectOpenFile(kOpenTitle, file).ExpectYesNo(kErase, Dialogs::mrYes);
    form->btnLoadSPRClick(nullptr);
    EXPECT_EQ(S().RecordCount(), 0);

    // Into an empty table nothing is asked; a cancelled dialog does nothing.
    WriteBytes(file, Lines({"h", "1 0 0 0"}));
    // The header-only load has just emptied the table, so this load goes through without a
    // question.
    dialogs.ExpectOpenFile(kOpenTitle, file);
    form->btnLoadSPRClick(nullptr);
    EXPECT_EQ(S().RecordCount(), 1);
    // An empty file name stands for the cancelled dialog; the row loaded just before must survive
    // it.
    dialogs.ExpectOpenFile(kOpenTitle, "");
    form->btnLoadSPRClick(nullptr);
    EXPECT_EQ(S().RecordCount(), 1);
}

TEST_F(MaterialsTest, ARefusedEraseLeavesTheRowsAndTheControlsAsTheyWere)
{
    OpenEmpty();
    Add("Gold", "1", "0", "0", {{5, 0.9, 0.9, 0.9}});
    const std::string file = temp.File("gold.txt");
    WriteBytes(file, Lines({"header", "1 0.1 0.2 0.3"}));
    // Makes the first deletion fail after the user has already said Yes, which is the point where
    // the bulk flag is raised and the controls may be disabled.
    S().BeforeDelete = [](DB::TDataSet *) { DB::Abort(); };
    dialogs.ExpectOpenFile(kOpenTitle, file).ExpectYesNo(kErase, Dialogs::mrYes);
    // The abort must reach the caller, and the state changed for the load has to be undone on the
    // way out. The checks that follow would catch a clean-up that runs only on success.
    EXPECT_THROW(form->btnLoadSPRClick(nullptr), SysUtils::EAbort);
    EXPECT_FALSE(Global::BulkUpdate);
    EXPECT_FALSE(S().ControlsDisabled());
    EXPECT_EQ(dialogs.busyDepth, 0);
    EXPECT_EQ(Wavelengths(), std::vector<double>{5});
}

TEST_F(MaterialsTest, SavedSpectralRowsLoadBackIntoAnotherMaterial)
{
    OpenEmpty();
    // The name holds a dot and a slash, which the proposed file name replaces: "A.b/c" becomes
    // "A_b-c". One third has no finite decimal form and so shows how much precision the text file
    // keeps.
    Add("A.b/c", "1", "0", "0", {{2.5, 0.1, 0.2, 0.3}, {0.75, 1.0 / 3, 0.5, 0}});
    const std::string file = temp.File("a.txt");
    dialogs.ExpectSaveFile(kSaveTitle, file);
    form->btnSaveSPRClick(nullptr);
    EXPECT_EQ(dialogs.Log().back().options.FileName, "A_b-c");
    EXPECT_EQ(dialogs.Log().back().options.InitialDir, Global::MaterialsSPRFolder);

    // The new material has no spectral rows, so loading the file asks nothing. The rows come back
    // sorted as 0.75 and 2.5, which makes the first record the one with one third.
    Add("B", "1", "0", "0");
    dialogs.ExpectOpenFile(kOpenTitle, file);
    form->btnLoadSPRClick(nullptr);
    ASSERT_EQ(Wavelengths(), (std::vector<double>{0.75, 2.5}));
    S().First();
    // 15 significant digits: one third comes back to within its last digits.
    EXPECT_NEAR(S().FieldByName("RD")->AsFloat(), 1.0 / 3, 1e-15);
    EXPECT_EQ(S().FieldByName("RS")->AsFloat(), 0.5);
}

// The weights 2, 1 and 1 add up to 4, so the record holds 0.5, 0.25 and 0.25. Loading the file
// adds a second material under the name entered and leaves the first in place.
TEST_F(MaterialsTest, ThreeCFileRoundTripThroughTheDatabase)
{
    OpenEmpty();
    Add("Steel", "2", "1", "1", {{1, 0.1, 0.2, 0.3}, {2, 0.4, 0.5, 0.6}}, "rolled\r\nannealed");
    const std::string file = temp.File("Steel.3C");
    dialogs.ExpectSaveFile("VELMORA: Save Material in 3C File", file);
    form->btnSave3CClick(nullptr);
    const TFileDialogOptions &o = dialogs.Log().back().options;
    EXPECT_EQ(o.Filter, "3C Files (*.3C)|*.3C");
    EXPECT_EQ(o.DefaultExt, "3C");
    EXPECT_TRUE(o.OverwritePrompt);
    EXPECT_EQ(o.FileName, "Steel");
    ASSERT_EQ(ReadBytes(file).size(), MaterialRecord::ByteSize);

    // The file holds the normalised weights, read independently of the window.
    const MaterialRecord saved = MaterialRecord::LoadFromFile(file);
    EXPECT_EQ(saved.Kd, 0.5L);
    EXPECT_EQ(saved.Kg, 0.25L);
    EXPECT_EQ(saved.Count, 2);
    EXPECT_EQ(saved.RemarkCount, 2);

    dialogs.ExpectOpenFile("VELMORA: Load Material from 3C File", file).ExpectInput("Enter Material Name:", "Steel 2");
    form->btnLoad3CClick(nullptr);
    EXPECT_EQ(dialogs.Log().back().caption, "New Material Name");
    ASSERT_EQ(M().RecordCount(), 2);
    MaterialRecord back;
    std::string error;
    // A material is looked up by name together with its time stamp, and the loaded one carries the
    // dialogs' current time.
    ASSERT_TRUE(form->LoadMaterialRecord("Steel 2", dialogs.now, back, error)) << error;
    EXPECT_EQ(back.Kd, 0.5L);
    EXPECT_EQ(back.Count, 2);
    // Spectral arrays count from 1, so index 2 is the second row, whereas Remarks counts from 0.
    // The expected value is the double 0.6 widened, not 0.6L, because the number has passed
    // through the database as a double.
    EXPECT_EQ(back.Rg[2], (long double)0.6);
    EXPECT_EQ(back.Remarks[1], "annealed");

    // Cancel at the name inserts nothing.
    dialogs.now += 1;
    dialogs.ExpectOpenFile("VELMORA: Load Material from 3C File", file)
        .ExpectInput("Enter Material Name:", "", false);
    form->btnLoad3CClick(nullptr);
    EXPECT_EQ(M().RecordCount(), 2);
}

// Starts from one valid record and spoils a single thing per case, so each message can only come
// from that change. The existing material must remain alone and unchanged after each refusal.
TEST_F(MaterialsTest, BadThreeCFilesInsertNothing)
{
    OpenEmpty();
    Add("Existing", "1", "0", "0", {{1, 0.1, 0.1, 0.1}});
    MaterialRecord good;
    good.Kd = 1;
    good.SigmaQs = 0.001L;
    good.SigmaG = 0.1L;
    good.Count = 2;
    good.Wavelength[1] = 1;
    good.Wavelength[2] = 2;
    // The length is passed explicitly because the record contains zero bytes, at which a string
    // built from the pointer alone would end. The copy is made within this expression, while the
    // bytes ToBytes returns still exist.
    const std::string goodBytes(reinterpret_cast<const char *>(good.ToBytes().data()), MaterialRecord::ByteSize);
    const std::string file = temp.File("bad.3C");
    struct Case {
        const char *what;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"one byte short", goodBytes.substr(0, MaterialRecord::ByteSize - 1),
         "Error reading file \"" + file + "\"\rThe file is cut short: it holds 46007 bytes, a whole record 46008"},
        {"reflectance out of range",
         [&] {
             // Row 2 lies within Count, so its value is checked; the change is made in a copy to
             // keep the good record for the other cases.
             MaterialRecord r = good;
             r.Rqs[2] = 1.25L;
             return std::string(reinterpret_cast<const char *>(r.ToBytes().data()), MaterialRecord::ByteSize);
         }(),
         "Error reading file \"" + file + "\"\rInvalid value for R_qs of spectral row 2: 1.25. The allowed range is 0 to 1"},
        {"count above capacity",
         [&] {
             // The count is stored low byte first at offset 316: 0xF6 is 246, and 0x01 in the next
             // byte adds 256, giving 502, one above the capacity of 501.
             std::string b = goodBytes;
             b[316] = char(0xF6); // 502
             b[317] = 0x01;
             return b;
         }(),
         "Error reading file \"" + file + "\"\rNumber of spectral rows is 502 where a material has 0 to 501"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(file, c.bytes);
        dialogs.ExpectOpenFile("VELMORA: Load Material from 3C File", file).ExpectMessage(c.message);
        form->btnLoad3CClick(nullptr);
        EXPECT_EQ(M().RecordCount(), 1);
        EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), "Existing");
    }
    // Bytes after the first record are not read.
    WriteBytes(file, goodBytes + goodBytes);
    // The file now holds the same record twice, yet one name is asked for and one material is
    // added, which takes the count from 1 to 2.
    dialogs.ExpectOpenFile("VELMORA: Load Material from 3C File", file).ExpectInput("Enter Material Name:", "Twice");
    form->btnLoad3CClick(nullptr);
    EXPECT_EQ(M().RecordCount(), 2);
}

// With no current material each of these buttons must return before opening a dialog. The log
// would show one, as it would then hold more than the message from opening the window.
TEST_F(MaterialsTest, EmptyDatabaseClonesAndSavesNothing)
{
    OpenEmpty();
    form->btnCloneClick(nullptr);
    form->btnSave3CClick(nullptr);
    form->btnSaveSPRClick(nullptr);
    form->btnLoadSPRClick(nullptr);
    EXPECT_EQ(M().RecordCount(), 0);
    EXPECT_EQ(dialogs.Log().size(), 1u) << "only the missing-file message";
}

TEST_F(MaterialsTest, EmptyDatabaseIsCreatedAtOnceAndItsRecordsOnClose)
{
    TFMaterials &first = OpenEmpty();
    EXPECT_EQ(first.Caption(), "VELMORA: MATERIALS Database");
    EXPECT_EQ(first.DatabaseFile(), DbFile());
    ASSERT_TRUE(fs::exists(DbFile())) << "the empty database the message announced, folder made as needed";
    {
        // A separate dataset reads the file from disk, so the check does not depend on what the
        // window holds in memory.
        DB::TClientDataSet stored(nullptr);
        stored.LoadFromFile(DbFile());
        EXPECT_EQ(stored.RecordCount(), 0);
    }
    // Add returns the material's time stamp, which serves below to find the record again and to
    // check the sort order.
    const double older = Add("Older", "1", "0", "0", {{1, 0.1, 0.2, 0.3}});
    const double newer = Add("Newer", "1", "1", "0");
    first.Show();
    first.Close();
    ASSERT_TRUE(fs::exists(DbFile())) << "the db folder is made when missing";
    // The first window is gone before the second opens, so whatever the second shows must have
    // come from the file.
    delete &first;

    TFMaterials &second = Open(); // no message now
    EXPECT_EQ(M().RecordCount(), 2);
    EXPECT_EQ(M().IndexName(), "cdsMaterialsIndex0");
    EXPECT_EQ(M().RecNo(), 1);
    EXPECT_EQ(M().FieldByName("DateTime")->AsDateTime(), newer) << "newest first";
    EXPECT_EQ(M().FieldByName("DateTime")->DisplayText(), Global::FormatDateTimeGlobal(newer));
    // The table keeps the weights as entered: this material has 1 and 1, and KD still shows 1.0,
    // not the 0.5 that normalising would give.
    EXPECT_EQ(M().FieldByName("KD")->DisplayText(), "1.0");
    // Freshly loaded records must not count as pending changes.
    EXPECT_EQ(M().ChangeCount(), 0);
    MaterialRecord rec;
    std::string error;
    ASSERT_TRUE(second.LoadMaterialRecord("Older", older, rec, error)) << error;
    EXPECT_EQ(rec.Rqs[1], (long double)0.2);

    // A new row takes the defaults.
    M().Append();
    EXPECT_EQ(M().FieldByName("KD")->AsFloat(), 1);
    EXPECT_EQ(M().FieldByName("KS")->AsFloat(), 0);
    EXPECT_EQ(M().FieldByName("SigmaS")->AsFloat(), 0.0001);
    EXPECT_EQ(M().FieldByName("SigmaG")->AsFloat(), 0.01);
    EXPECT_EQ(M().FieldByName("DateTime")->AsDateTime(), dialogs.now);
    // Drops the appended row, so that the count after the deletion below is 1 and not 2.
    M().Cancel();

    // Deleting a material removes it with its spectral rows.
    ASSERT_TRUE(M().Locate("DateTime", {older}));
    M().Delete();
    EXPECT_EQ(M().RecordCount(), 1);
    EXPECT_FALSE(second.LoadMaterialRecord("Older", older, rec, error));
}

// The material is added after the failed load so that closing has something to save. Comparing the
// raw bytes then shows that the unreadable file was left alone.
TEST_F(MaterialsTest, CorruptedDatabaseEndsTheProgramAndIsNeverOverwritten)
{
    const std::string garbage = "this is not a database file";
    WriteBytes(DbFile(), garbage);
    dialogs.ExpectMessage("File velmoramat.dbs is corrupted.\rnot a database file");
    TFMaterials &f = Open();
    EXPECT_TRUE(app->Terminated());
    EXPECT_FALSE(f.DatabaseWritable());
    Add("Typed anyway", "1", "0", "0");
    f.Show();
    f.Close();
    EXPECT_EQ(ReadBytes(DbFile()), garbage);
}

// This file is well formed and opens without trouble, so it must be turned down for its missing
// field, not for its format.
TEST_F(MaterialsTest, AnotherProgramsDatabaseCountsAsCorrupted)
{
    // A database of the same engine without the fields of the materials table.
    {
        DB::TClientDataSet other;
        other.FieldDefs().Add("DatasetName", DB::TFieldType::ftString, 100);
        other.CreateDataSet();
        fs::create_directories(Global::DbFolder);
        other.SaveToFile(DbFile());
    }
    // Taken before the window opens, so that a write at any later point, during opening or saving,
    // would show up as a difference.
    const std::string before = ReadBytes(DbFile());
    dialogs.ExpectMessage("File velmoramat.dbs is corrupted.\rit holds no field MaterialName");
    Open();
    EXPECT_TRUE(app->Terminated());
    EXPECT_EQ(M().RecordCount(), 0);
    // Calls the save directly, without the window's closing, to show that the refusal to write
    // also holds for this path.
    form->SaveDatabase();
    EXPECT_EQ(ReadBytes(DbFile()), before);
}

} // namespace
