// The fitting database: opening a missing or corrupted file, saving and reading back the
// nested tables, the cascade of deletions with its questions, the report text, the fit
// as a material record and the single-BRDF file.
#include "materials/tests/FittingFixture.h"
#include "appkit/FileLayouts.h"

#include "appkit/DeleteRecords.h"
#include "controls/RzButton.h"
#include "controls/RzEdit.h"
#include "controls/RzPanel.h"
#include "controls/RzRadGrp.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzStatus.h"
#include "platform/rtl/SysUtils.h"
#include "platform/tests/AnsiTextFile.h"

#include <QTimer>

using namespace FittingTesting;
using MaterialsTesting::ReadBytes;
using MaterialsTesting::WriteBytes;

namespace {

// The incidence angle comes first, then pairs of viewing angle and measured BRDF. The row counts
// differ on purpose of the checks: three rows at 30 and two at 60, so a count tells which angle is
// current, and one record with both angles holds five rows.
const TAngleRows Angle30{30, {{-40, 0.1}, {0, 0.2}, {40, 0.4}}};
const TAngleRows Angle60{60, {{-30, 0.05}, {20, 0.3}}};

// The test makes one round trip: an empty window, a first record with its defaults, a save, then a
// second form that has only the file to read from.
TEST_F(FittingTest, MissingFileGivesAnEmptyDatabaseThatIsSavedAndReadBack)
{
    OpenEmpty();
    EXPECT_FALSE(form->pnlRight->Visible());
    EXPECT_EQ(form->pnlBase->Caption(), "DATABASE IS EMPTY");
    EXPECT_EQ(form->Caption(), "VELMORA: FITTING Database *** BRDF Fitting and Spectral DHR Splitting");
    Add("Inconel", {Angle30, Angle60});
    EXPECT_TRUE(form->pnlRight->Visible()) << "the first record uncovers the panel";
    // Defaults of a new record.
    EXPECT_EQ(M().FieldByName("NRestarts")->AsInteger(), 20);
    EXPECT_DOUBLE_EQ(M().FieldByName("StagnationLength")->AsFloat(), 0.25);
    EXPECT_DOUBLE_EQ(M().FieldByName("LimitingSwarmContraction")->AsFloat(), 0.0001);
    EXPECT_EQ(M().FieldByName("Metric")->AsInteger(), 1);
    EXPECT_TRUE(M().FieldByName("ObjF")->IsNull());
    // A date-time value counts days, with the time of day as the fraction, so 45000.5 is noon. The
    // file name suggested in the 3C test ends in 12-00-00 for the same reason.
    EXPECT_DOUBLE_EQ(M().FieldByName("DateTime")->AsDateTime(), 45000.5);
    form->SaveDatabase();
    ASSERT_TRUE(std::filesystem::exists(DbFile()));

    // The first form has to go before the database is opened again. The values checked below then
    // come from the file and not from datasets still in memory.
    delete form;
    Open();
    ASSERT_EQ(M().RecordCount(), 1);
    EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), "Inconel");
    ASSERT_EQ(A().RecordCount(), 2);
    // The BRDF rows follow the current angle. Moving to the last angle, 60, is what makes the next
    // count 2; at 30 it would be 3.
    A().Last();
    EXPECT_DOUBLE_EQ(A().FieldByName("IncidenceAngle")->AsFloat(), 60);
    ASSERT_EQ(B().RecordCount(), 2);
    B().Last();
    EXPECT_DOUBLE_EQ(B().FieldByName("mBRDF")->AsFloat(), 0.3);
}

TEST_F(FittingTest, CorruptedFileEndsTheProgramAndIsLeftAsItWas)
{
    WriteBytes(DbFile(), "not a database at all");
    // The message is scripted before Open because it appears while the database is being opened.
    // It carries both the file name and the reason for the refusal.
    dialogs.ExpectMessage("File velmorafit.dbs is corrupted\rnot a database file");
    Open();
    EXPECT_TRUE(app->Terminated());
    // The bytes are compared only after the window has closed, so a save made on closing would be
    // caught too and not just one made on opening.
    form->Close();
    EXPECT_EQ(ReadBytes(DbFile()), "not a database at all");
}

TEST_F(FittingTest, DeletingARecordTakesItsRowsWithoutQuestionsAndTheLastOneEmptiesTheWindow)
{
    OpenEmpty();
    Add("A", {Angle30, Angle60});
    // With a fit stored, deleting a single BRDF row asks a question, as a later test shows. The
    // fit is set here so that silence during the deletion of the whole record means something.
    SetFit(1, 0, 0);
    M().Delete(); // no question is scripted: any would fail the test
    EXPECT_EQ(M().RecordCount(), 0);
    EXPECT_FALSE(form->pnlRight->Visible());
    // These flags are global and outlive the form. Each must be false again after the deletion, or
    // its value would carry over into later deletions and later tests.
    EXPECT_FALSE(Global::BulkUpdate);
    EXPECT_FALSE(Global::SkipDeleteConfirm);
    EXPECT_FALSE(FittingMain::SkipAngleDeleteConfirm);
}

// "Erase" of the record list: the range-delete dialog with the fitting records' own texts;
// the chosen records go with all their angles, BRDF and spectral rows, asking nothing else.
TEST_F(FittingTest, EraseOfTheRecordListDeletesTheChosenRecordsWithTheirRows)
{
    OpenEmpty();
    for (const char *name : {"A", "B", "C", "D"}) {
        Add(name, {Angle30, Angle60});
        AddSpectral(8, {{0.5, 0.4}, {0.6, 0.5}});
    }
    // Index 0 is the order by name, which the search test at the end confirms. The records then
    // run A, B, C, D, so numbers 2 and 3 in the dialog are B and C.
    form->rgSort->SetItemIndex(0);
    form->rgSortClick(nullptr);
    M().First();
    ASSERT_TRUE(form->btnDeleteMultipleRecords->Enabled());
    std::string caption, total;
    dialogs.ExpectYesNo("All records from # 2 to # 3 will be deleted\rContinue?", Dialogs::mrYes);
    // Click does not return until the modal dialog closes, so the dialog is filled in from a timer
    // that fires in the dialog's own event loop. The timer must be set before Click, and the
    // locals it captures by reference stay alive because Click is still running.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(FDeleteRecords);
        // The caption and the total are copied while the dialog is open and compared after it has
        // closed. If the assertion above fails, it leaves only this lambda, both strings stay
        // empty and the later comparisons fail as well.
        caption = FDeleteRecords->Caption();
        total = FDeleteRecords->spTotal->Caption();
        FDeleteRecords->rgRecords->SetItemIndex(DeleteRecords::rcFromTo);
        FDeleteRecords->seFrom->SetIntegerValue(2);
        FDeleteRecords->seTo->SetIntegerValue(3);
        FDeleteRecords->btnOK->Click();
    });
    form->btnDeleteMultipleRecords->Click();
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(caption, "Delete Multiple FITTING Records");
    EXPECT_EQ(total, "Total: 4 records");
    std::vector<std::string> names;
    int angles = 0, brdf = 0, spectral = 0;
    // The rows under each angle and record are counted by moving through the records and, inside
    // each, through its angles. Two records remain, which gives 2 * 2 = 4 angles, 2 * (3 + 2) = 10
    // BRDF rows and 2 * 2 = 4 spectral rows.
    for (M().First(); !M().Eof(); M().Next()) {
        names.push_back(M().FieldByName("MaterialName")->AsString());
        spectral += S().RecordCount();
        for (A().First(); !A().Eof(); A().Next()) {
            ++angles;
            brdf += B().RecordCount();
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "D"}));
    EXPECT_EQ(angles, 4);
    EXPECT_EQ(brdf, 2 * int(Angle30.rows.size() + Angle60.rows.size()));
    EXPECT_EQ(spectral, 4);
    EXPECT_FALSE(Global::BulkUpdate);
    EXPECT_FALSE(Global::SkipDeleteConfirm);
    EXPECT_FALSE(FittingMain::SkipAngleDeleteConfirm);
    EXPECT_TRUE(form->pnlRight->Visible());

    // Saved and read back: the deleted records stay deleted.
    form->SaveDatabase();
    DB::TClientDataSet back;
    // A separate dataset loads the file directly, so the count of 2 does not depend on anything
    // the form still holds.
    back.LoadFromFile(DbFile());
    EXPECT_EQ(back.RecordCount(), 2);
}

TEST_F(FittingTest, DeletingAnAngleAsksAndClearsTheFitWithItsMetric)
{
    OpenEmpty();
    Add("A", {Angle30, Angle60});
    SetFit(0.6, 0.3, 0.1);
    const std::string question = "All BRDF data anf fitting results associated with the Incidence Angle of 30\xC2\xB0"
                                 " will be erased\rThis operation is irreversible\rContinue?";
    // Answering No raises EAbort out of Delete. Both angles and the fit must still be there
    // afterwards, which the two checks after it confirm.
    dialogs.ExpectYesNo(question, Dialogs::mrNo);
    EXPECT_THROW(A().Delete(), SysUtils::EAbort);
    EXPECT_EQ(A().RecordCount(), 2);
    EXPECT_FALSE(M().FieldByName("ObjF")->IsNull());

    // The refused deletion left the angle of 30 current, so the same question with the same angle
    // in its text is expected a second time.
    dialogs.ExpectYesNo(question, Dialogs::mrYes);
    A().Delete();
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(A().RecordCount(), 1);
    // Metric is in this list because deleting an angle clears it along with the fitted values.
    // Deleting a BRDF row or erasing the results leaves it alone, as the next two tests check.
    for (const char *f : {"Metric", "KD", "RD", "DHR_D", "KS", "RS", "SigmaS", "KG", "RG", "SigmaG", "ObjF"})
        EXPECT_TRUE(M().FieldByName(f)->IsNull()) << f;
}

TEST_F(FittingTest, DeletingABRDFRowAsksOnlyWithAFitAndKeepsTheMetric)
{
    OpenEmpty();
    Add("A", {Angle30});
    // The deletion without a question has to come before SetFit, since it is the stored fit that
    // brings the question. The three rows of Angle30 go to 2 here and to 1 after the second
    // deletion.
    B().First();
    B().Delete(); // no fit stored: no question
    EXPECT_EQ(B().RecordCount(), 2);

    SetFit(1, 0, 0);
    dialogs.ExpectYesNo("All BRDF fitting results will be erased\rThis operation is irreversible\rContinue?", Dialogs::mrYes);
    B().First();
    B().Delete();
    EXPECT_EQ(B().RecordCount(), 1);
    EXPECT_TRUE(M().FieldByName("ObjF")->IsNull());
    EXPECT_TRUE(M().FieldByName("KD")->IsNull());
    EXPECT_EQ(M().FieldByName("Metric")->AsInteger(), 1);
}

TEST_F(FittingTest, EraseFittingResultsClearsFittedValuesButNotTheMetric)
{
    OpenEmpty();
    Add("A", {Angle30});
    SetFit(1, 0, 0);
    // Every row gets a fitted value first, so the check for nulls after the erase covers all three
    // rows and not just the current one.
    for (B().First(); !B().Eof(); B().Next()) {
        B().Edit();
        B().FieldByName("fBRDF")->SetAsFloat(0.25);
        B().Post();
    }
    dialogs.ExpectYesNo("You're going to erase all fitting data for the current dataset\rThis operation is "
                        "irreversible\rContinue?",
                        Dialogs::mrYes);
    form->btnEraseFittingClick(nullptr);
    for (B().First(); !B().Eof(); B().Next())
        EXPECT_TRUE(B().FieldByName("fBRDF")->IsNull());
    EXPECT_EQ(B().RecordCount(), 3) << "measured rows stay";
    EXPECT_TRUE(M().FieldByName("ObjF")->IsNull());
    EXPECT_EQ(M().FieldByName("Metric")->AsInteger(), 1);
}

TEST_F(FittingTest, ReportOfARecordWithoutAnglesEndsEarly)
{
    OpenEmpty();
    Add("Bare");
    SetFit(0.5, 0.5, 0);
    form->BuildFitReport();
    const std::string report = M().FieldByName("Report")->AsString();
    // The searched strings include their line ends, so a missing or altered CR LF fails the test
    // as surely as a wrong value does.
    EXPECT_NE(report.find("Material Name: Bare\r\n"), std::string::npos);
    EXPECT_NE(report.find("Metric: L2\r\n"), std::string::npos);
    EXPECT_NE(report.find("Weight (K_qs) = 0.5\r\nPartial Reflectance (R_qs) = 0.9\r\nSigma_qs = 0.01\r\n"),
              std::string::npos);
    // A zero glossy weight shows the weight alone.
    EXPECT_NE(report.find("Weight (K_g): 0\r\n\r\n=== No Incidence Angles found"), std::string::npos);
    // The phrase is 29 characters long, so this compares the very end of the report: nothing
    // follows it, not even a line break.
    EXPECT_EQ(report.substr(report.size() - 29), "=== No Incidence Angles found");
    EXPECT_EQ(report.find("COMMENTS:"), std::string::npos);
}

TEST_F(FittingTest, ReportRowsAndComments)
{
    OpenEmpty();
    Add("A", {{30, {{-40, 0.125}}}});
    M().Edit();
    // The remark separates its lines with a bare CR, while the report is expected to hold CR LF
    // between them.
    M().FieldByName("Rem")->SetAsString("first\rsecond");
    M().Post();
    B().Edit();
    B().FieldByName("fBRDF")->SetAsFloat(0.25);
    B().Post();
    SetFit(1, 0, 0);
    form->BuildFitReport();
    const std::string report = M().FieldByName("Report")->AsString();
    // The columns are viewing angle, measured value, fitted value and their difference, 0.25 -
    // 0.125 = 0.125. These fractions are exact in binary, so no rounding disturbs the fixed-width
    // text. The same string is checked against FitRowLine alone and then inside the whole report.
    const std::string row = "  -40.0000" + std::string(13, ' ') + "      0.125000000000" + std::string(6, ' ')
                            + "      0.250000000000" + std::string(9, ' ') + "0.125";
    EXPECT_EQ(FittingMain::FitRowLine(-40, 0.125, 0.25), row);
    EXPECT_NE(report.find("Incidence Angle = 30\xC2\xB0\r\n\r\nViewing Angle"), std::string::npos);
    EXPECT_NE(report.find(row + "\r\n\r\nCOMMENTS:\r\nfirst\r\nsecond"), std::string::npos) << report;
}

TEST_F(FittingTest, FitAsMaterialRecordChecksTheWeightSum)
{
    OpenEmpty();
    Add("A");
    struct {
        double kd, ks, kg;
        const char *error; // empty: packs
    } cases[] = {
        {0.5, 0.3, 0.2, ""},
        {0.5, 0.3, 0.2000000005, ""},
        {0.5, 0.3, 0.200000002, "Sum of Component Weights differs from 1\rDeviation is equal to "},
    };
    // The cases enclose the tolerance on the sum of weights. The second sums to 1 + 5e-10 and is
    // accepted; the third sums to 1 + 2e-9 and is refused, so the limit lies between those
    // deviations.
    for (const auto &c : cases) {
        SetFit(c.kd, c.ks, c.kg);
        MaterialRecord rec;
        std::string error;
        const bool ok = form->PackFitMaterial(false, rec, error);
        EXPECT_EQ(ok, *c.error == 0) << c.kg;
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error);
        if (!ok) {
            // The number after the fixed wording is parsed back and not compared as text. The
            // bound of 1e-15 leaves room for rounding in a sum close to 1, where neighbouring
            // doubles are about 2e-16 apart.
            long double deviation = 0;
            ASSERT_TRUE(SysUtils::TryStrToFloat(error.substr(std::string(c.error).size()), deviation)) << error;
            EXPECT_NEAR(double(deviation), 2e-9, 1e-15);
        } else {
            EXPECT_EQ(rec.Name, "A");
            EXPECT_DOUBLE_EQ(double(rec.Kg), c.kg);
            EXPECT_DOUBLE_EQ(double(rec.Rqs[0]), 0.9);
            EXPECT_EQ(rec.Count, 0);
        }
    }
    M().Edit();
    // A cleared weight is null, not zero. The remaining weights could not sum to 1 either, yet the
    // error names the missing component, so the null check comes before the check of the sum.
    M().FieldByName("KS")->Clear();
    M().Post();
    MaterialRecord rec;
    std::string error;
    EXPECT_FALSE(form->PackFitMaterial(false, rec, error));
    EXPECT_EQ(error, "Weight for Quasi-Specular Component is not specified");
}

TEST_F(FittingTest, SingleBRDFFileAddsAnAngleAndRejectsRepeatedViewingAngles)
{
    OpenEmpty();
    Add("A", {Angle30});
    const std::string file = temp.File("brdf.txt");
    WriteBytes(file, "45\r\n-10 0.5\r\n0 0.6\r\n0 0.7\r\n10 0.8\r\n");
    // The file gives the incidence angle 45 and then four pairs. Viewing angle 0 occurs twice: the
    // first value, 0.6, is kept, 0.7 is rejected and counted in the message, and three rows
    // remain.
    dialogs.ExpectOpenFile("VELMORA: Load BRDF for One Incidence Angle from Text File", file);
    dialogs.ExpectMessage("BRDF data for 1 duplicated Viewing Angle was rejected");
    form->btnLoadBRDFClick(nullptr);
    EXPECT_TRUE(dialogs.Done());
    ASSERT_EQ(A().RecordCount(), 2);
    // The new angle must be made current before its BRDF rows are read, because the loop below
    // sees only the rows of the current angle.
    ASSERT_TRUE(A().Locate("IncidenceAngle", {45.0}));
    std::vector<std::pair<double, double>> rows;
    for (B().First(); !B().Eof(); B().Next())
        rows.push_back({B().FieldByName("ViewingAngle")->AsFloat(), B().FieldByName("mBRDF")->AsFloat()});
    const std::vector<std::pair<double, double>> expected{{-10, 0.5}, {0, 0.6}, {10, 0.8}};
    EXPECT_EQ(rows, expected);

    // The same angle again replaces its rows after the question.
    WriteBytes(file, "45\r\n5 0.1\r\n");
    dialogs.ExpectOpenFile("VELMORA: Load BRDF for One Incidence Angle from Text File", file);
    dialogs.ExpectYesNo("Dataset already contains data for the incidence angle of 45\xC2\xB0\rExisting data for "
                        "45\xC2\xB0 will be replaced\rContinue?",
                        Dialogs::mrYes);
    form->btnLoadBRDFClick(nullptr);
    // One row instead of three shows that the old rows were replaced and not merged with the new
    // one.
    ASSERT_TRUE(A().Locate("IncidenceAngle", {45.0}));
    EXPECT_EQ(B().RecordCount(), 1);

    // An angle out of range changes nothing.
    WriteBytes(file, "90\r\n5 0.1\r\n");
    // The limit for a file is 89.999, so exactly 90 is already refused. The refusal comes without
    // the replacement question, and the two stored angles stay.
    dialogs.ExpectOpenFile("VELMORA: Load BRDF for One Incidence Angle from Text File", file);
    dialogs.ExpectMessage("Incidence angle 90 is out of range [0\xC2\xB0, 89.999\xC2\xB0]");
    form->btnLoadBRDFClick(nullptr);
    EXPECT_EQ(A().RecordCount(), 2);

    // A last viewing angle without its BRDF is an error, not a row dropped in silence.
    WriteBytes(file, "60\r\n5 0.1\r\n6\r\n");
    // The pair 5 0.1 is complete, but the lone 6 after it makes the whole file fail. The count
    // stays at 2, so no angle of 60 is left behind with part of its data.
    dialogs.ExpectOpenFile("VELMORA: Load BRDF for One Incidence Angle from Text File", file);
    dialogs.ExpectMessage("Error reading file \"" + file + "\"\rThe last viewing angle has no BRDF value\r"
                          "A BRDF file of one incidence angle holds:\r"
                          "line 1: the incidence angle in degrees (0 to 89.999)\r"
                          "then one pair a line: the viewing angle in degrees and the measured BRDF in 1/sr\r"
                          "(numbers with a full stop, separated by blanks; at most 1801 pairs)");
    form->btnLoadBRDFClick(nullptr);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(A().RecordCount(), 2);
}

} // namespace

namespace {

TEST_F(FittingTest, MatrixFileReplacesAllAnglesAndKeepsTheFirstSix)
{
    // A matrix file starts with the number of incidence angles N, then lists the N angles, then
    // gives rows of a viewing angle followed by N values. Here N is 7, so the column for 60 is
    // dropped and the old angle of 30 with its rows is replaced.
    OpenEmpty();
    Add("A", {Angle30});
    const std::string file = temp.File("matrix.txt");
    WriteBytes(file, "7\r\n0 10 20 30 40 50 60\r\n-10 1 2 3 4 5 6 7\r\n0 1.5 2 3 4 5 6 7\r\n10 2 2 3 4 5 6 7\r\n");
    dialogs.ExpectOpenFile("VELMORA: Load BRDF Matrix from Text File", file);
    dialogs.ExpectMessage("Number of incidence angles must be from 1 to 6\rThe rest of the data will be ignored");
    dialogs.ExpectYesNo("All existing BRDF data will be replaced\rContinue?", Dialogs::mrYes);
    form->btnLoadBRDFMatrixClick(nullptr);
    EXPECT_TRUE(dialogs.Done());
    std::vector<double> angles;
    for (A().First(); !A().Eof(); A().Next()) {
        angles.push_back(A().FieldByName("IncidenceAngle")->AsFloat());
        EXPECT_EQ(B().RecordCount(), 3);
    }
    EXPECT_EQ(angles, (std::vector<double>{0, 10, 20, 30, 40, 50}));
    // The loop ended past the last angle, so the first one is made current again. Its second row
    // is viewing angle 0 with 1.5; the column reads 1, 1.5, 2, so a shifted row would show.
    A().First();
    B().Next();
    EXPECT_DOUBLE_EQ(B().FieldByName("mBRDF")->AsFloat(), 1.5);

    // Fewer than three viewing angles change nothing.
    WriteBytes(file, "1\r\n5\r\n-10 1\r\n10 2\r\n");
    // Two viewing angles are one too few. The file is refused before the replacement question, so
    // the six angles loaded above remain.
    dialogs.ExpectOpenFile("VELMORA: Load BRDF Matrix from Text File", file);
    dialogs.ExpectMessage(FileLayouts::WithLayout("Number of viewing angles cannot be less than 3\rPlease check data file",
                                                  FileLayouts::BRDFMatrix));
    form->btnLoadBRDFMatrixClick(nullptr);
    EXPECT_EQ(A().RecordCount(), 6);

    // N = 0 after the question deletes every angle.
    WriteBytes(file, "0\r\n-10\r\n0\r\n10\r\n");
    // With no incidence angles the file has no line of angles, and each row is a viewing angle
    // alone. Three such rows still meet the minimum, so the load goes on to the question.
    dialogs.ExpectOpenFile("VELMORA: Load BRDF Matrix from Text File", file);
    dialogs.ExpectYesNo("All existing BRDF data will be replaced\rContinue?", Dialogs::mrYes);
    form->btnLoadBRDFMatrixClick(nullptr);
    EXPECT_EQ(A().RecordCount(), 0);
}

TEST_F(FittingTest, MatrixFileWithAnEnormousCountKeepsTheFirstSix)
{
    // A count of 1e30 once went to an integer before any range check.
    OpenEmpty();
    Add("A", {Angle30});
    const std::string file = temp.File("matrix.txt");
    WriteBytes(file, "1e30\r\n0 10 20 30 40 50 60\r\n-10 1 2 3 4 5 6 7\r\n0 1.5 2 3 4 5 6 7\r\n10 2 2 3 4 5 6 7\r\n");
    // The dialogs are the same as for a count of 7. Converting 1e30 to an integer is undefined in
    // C++, so the count has to be limited while it is still a floating-point number.
    dialogs.ExpectOpenFile("VELMORA: Load BRDF Matrix from Text File", file);
    dialogs.ExpectMessage("Number of incidence angles must be from 1 to 6\rThe rest of the data will be ignored");
    dialogs.ExpectYesNo("All existing BRDF data will be replaced\rContinue?", Dialogs::mrYes);
    form->btnLoadBRDFMatrixClick(nullptr);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(A().RecordCount(), 6);

    // A short row is refused whole instead of being completed with zeros.
    WriteBytes(file, "2\r\n0 10\r\n-10 1 2\r\n0 1 2\r\n10 1\r\n");
    // For N = 2 each row needs three numbers, the viewing angle and two values, and the third row
    // has two. No question is scripted, so the refusal must come before anything is replaced.
    dialogs.ExpectOpenFile("VELMORA: Load BRDF Matrix from Text File", file);
    dialogs.ExpectMessage(FileLayouts::WithLayout("Error reading file \"" + file
                                                      + "\"\rRow 3 of the matrix holds fewer than 3 numbers",
                                                  FileLayouts::BRDFMatrix));
    form->btnLoadBRDFMatrixClick(nullptr);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(A().RecordCount(), 6);

    // A count below zero reads as no angles.
    WriteBytes(file, "-1e30\r\n-10\r\n0\r\n10\r\n");
    // The count lies far below the integer range and must end as zero, with the same question and
    // the same empty result as a file with N = 0.
    dialogs.ExpectOpenFile("VELMORA: Load BRDF Matrix from Text File", file);
    dialogs.ExpectYesNo("All existing BRDF data will be replaced\rContinue?", Dialogs::mrYes);
    form->btnLoadBRDFMatrixClick(nullptr);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(A().RecordCount(), 0);
}

TEST_F(FittingTest, FitSavedAsA3CFileReadsBack)
{
    OpenEmpty();
    Add("Fit/1");
    SetFit(0.5, 0.3, 0.2);
    const std::string file = temp.File("fit.3C");
    dialogs.ExpectSaveFile("VELMORA: Save Material in 3C File", file);
    form->btnSave3CClick(nullptr);
    ASSERT_TRUE(dialogs.Done());
    // The slash in the material name cannot stand in a file name, so the suggestion has a dash in
    // its place, followed by the record's date and time. The name stored inside the file keeps its
    // slash, as the check after loading shows.
    EXPECT_EQ(dialogs.Log().back().options.FileName, "Fit-1_03-15-2023 12-00-00");
    const MaterialRecord rec = MaterialRecord::LoadFromFile(file);
    EXPECT_EQ(rec.Name, "Fit/1");
    EXPECT_DOUBLE_EQ(double(rec.Kqs), 0.3);
    EXPECT_DOUBLE_EQ(double(rec.Rg[0]), 0.7);
    EXPECT_DOUBLE_EQ(double(rec.SigmaG), 0.2);
    EXPECT_EQ(rec.Count, 0);
    EXPECT_EQ(rec.RemarkCount, 0);
}

} // namespace

namespace {

TEST_F(FittingTest, FittingResultsFileListsEveryAngle)
{
    OpenEmpty();
    Add("A/B", {{30, {{-40, 0.125}}}, {60, {{10, 0.5}}}});
    // Only the row at 30 gets a fitted value. The row at 60 keeps a null there, and the expected
    // text shows that the file writes it as 0.
    B().Edit();
    B().FieldByName("fBRDF")->SetAsFloat(0.25);
    B().Post();
    const std::string file = temp.File("res.txt");
    dialogs.ExpectSaveFile("VELMORA: Save BRDF Fitting Results in Text File", file);
    form->btnSaveBRDFsClick(nullptr);
    ASSERT_TRUE(dialogs.Done());
    EXPECT_EQ(dialogs.Log().back().options.FileName, "A-B_FRes");
    const std::string header = "  Viewing Angle (deg.)      Measured BRDF (1/sr)      Fitted BRDF (1/sr)\r\n";
    auto w = [](double v) { return SysUtils::ScientificText(v); };
    const std::string expected = w(30) + "  // Incidence Angle (deg.)\r\n" + header + w(-40) + "   " + w(0.125) + "   "
                                 + w(0.25) + "\r\n" + w(60) + "  // Incidence Angle (deg.)\r\n" + header + w(10)
                                 + "   " + w(0.5) + "   " + w(0) + "\r\n";
    EXPECT_EQ(ReadBytes(file), expected);
    // The expected text above is built with ScientificText itself and would follow any change in
    // it. This literal fixes the format: a leading blank for the sign, 14 decimals and a
    // four-digit exponent.
    EXPECT_EQ(w(0.125), " 1.25000000000000E-0001") << "23-character scientific notation";
}

// The fitting report, whose lines name the material and the wavelength in "µm", is saved in
// the ANSI code page: iconv, reading it as Windows-1252, gives the report's lines back.
TEST_F(FittingTest, ReportFileIsInTheAnsiCodePage)
{
    OpenEmpty();
    // The literal is split before the C because a hex escape takes in every hex digit that
    // follows, and C is one. The micro sign below needs no split, since m is not a hex digit.
    Add("Cu 25 \xC2\xB0" "C");
    M().Edit();
    M().FieldByName("Report")->SetAsString("Material Name: Cu 25 \xC2\xB0" "C\rWavelength (\xC2\xB5m): 1.5");
    M().Post();
    const std::string file = temp.File("rep.txt");
    dialogs.ExpectSaveFile("VELMORA: Save BRDF Fitting and Spectral DHR Splitting Report in Text File", file);
    form->btnSaveClick(nullptr);
    ASSERT_TRUE(dialogs.Done());
    const AnsiTextFile::TDecoded read = AnsiTextFile::Decode(file);
    EXPECT_EQ(read.status, 0);
    // The bare CR inside the report becomes CR LF in the file, and the last line gets a line end
    // that the field did not have.
    EXPECT_EQ(read.text, "Material Name: Cu 25 \xC2\xB0" "C\r\nWavelength (\xC2\xB5m): 1.5\r\n");
    // In UTF-8 both the degree sign and the micro sign begin with the byte C2, while in
    // Windows-1252 each is a single byte. A C2 in the file would mean that the text was written
    // without conversion.
    EXPECT_EQ(ReadBytes(file).find("\xC2"), std::string::npos);
}

} // namespace

namespace {

TEST_F(FittingTest, FindSwitchesToNameOrderAndMovesToTheNearestName)
{
    OpenEmpty();
    for (const char *name : {"Copper", "Alumina", "Steel"})
        Add(name);
    EXPECT_EQ(form->rgSort->ItemIndex(), 2) << "fitting finish time is the default order";
    // Setting the text is enough to change the order and move to the match; no button is pressed.
    // The names were added out of alphabetical order, so the list read below shows real sorting.
    form->edFind->SetText("St");
    EXPECT_EQ(form->rgSort->ItemIndex(), 0);
    EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), "Steel");
    // The current record is checked before this loop, because walking through all the records
    // moves away from the one that was found.
    std::vector<std::string> order;
    for (M().First(); !M().Eof(); M().Next())
        order.push_back(M().FieldByName("MaterialName")->AsString());
    EXPECT_EQ(order, (std::vector<std::string>{"Alumina", "Copper", "Steel"}));
}

} // namespace
