// Turning materials of the database into records and records into materials.
#include "materials/tests/MaterialsFixture.h"

#include "appkit/Global.h"

#include <cmath>

using namespace MaterialsTesting;

namespace {

// Each row holds wavelength, R_d, R_qs and R_g. The rows are out of wavelength order (2.5, 0.5,
// 1.0), which lets the tests tell sorted output from rows handed on in the order they were added.
const std::vector<TRow> kRows = {{2.5, 0.1, 0.2, 0.3}, {0.5, 0.4, 0.5, 0.6}, {1.0, 0.7, 0.8, 0.9}};

// A material is identified by name and date-time together. A second Gold and a Silver stand beside
// the wanted one, so a lookup by name alone could return the wrong weights and rows.
TEST_F(MaterialsTest, LoadFindsTheExactPairWithRowsInWavelengthOrderAndNormalisedWeights)
{
    OpenEmpty();
    const double gold1 = Add("Gold", "2", "1", "1", kRows, "first line\r\nsecond line");
    Add("Gold", "1", "0", "0", {{1.0, 0.5, 0.5, 0.5}});
    const double silver = Add("Silver", "1", "1", "0", {{3.0, 0.1, 0.1, 0.1}});

    MaterialRecord rec;
    rec.Rd[0] = 0.75L; // the monochromatic slot belongs to whoever filled it
    std::string error;
    ASSERT_TRUE(form->LoadMaterialRecord("Gold", gold1, rec, error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(rec.Name, "Gold");
    EXPECT_EQ(rec.DateTime, gold1);
    // 2, 1, 1 are probabilities 1/2, 1/4, 1/4 (exact in binary).
    EXPECT_EQ(rec.Kd, 0.5L);
    EXPECT_EQ(rec.Kqs, 0.25L);
    EXPECT_EQ(rec.Kg, 0.25L);
    // The expected value is the double 0.005 widened, not the literal 0.005L. The stored number
    // has been through a double, and where long double is wider the two differ.
    EXPECT_EQ(rec.SigmaQs, (long double)0.005);
    EXPECT_EQ(rec.SigmaG, 0.25L);
    ASSERT_EQ(rec.Count, 3);
    // The expected values are kRows sorted by wavelength: the row added first, 2.5 with R_d 0.1,
    // comes last. The record counts spectral rows from 1, hence the i - 1 into these arrays.
    const double wl[] = {0.5, 1.0, 2.5}, rd[] = {0.4, 0.7, 0.1}, rg[] = {0.6, 0.9, 0.3};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(rec.Wavelength[i], (long double)wl[i - 1]);
        EXPECT_EQ(rec.Rd[i], (long double)rd[i - 1]);
        EXPECT_EQ(rec.Rg[i], (long double)rg[i - 1]);
    }
    EXPECT_EQ(rec.Rd[0], 0.75L);
    // Remarks count from 0, unlike the spectral rows, and the CR LF pair between the two lines is
    // not kept in either of them.
    ASSERT_EQ(rec.RemarkCount, 2);
    EXPECT_EQ(rec.Remarks[1], "second line");

    // The table keeps its own weights.
    ASSERT_TRUE(M().Locate("DateTime", {gold1}));
    // Loading normalises only the copy in the record. The stored weight is still 2, not the 0.5
    // that the record holds.
    EXPECT_EQ(M().FieldByName("KD")->AsFloat(), 2);

    // Same date-time under another name, and the date-time one bit off, are other materials.
    const struct {
        const char *name;
        // nextafter gives the next larger double, far less than a second later, so the date-time
        // prints the same while the match must still fail. The second case pairs Gold with
        // Silver's date-time, and the third shows that the name is case-sensitive.
        double dt;
    } missing[] = {{"Gold", std::nextafter(gold1, 1e9)}, {"Gold", silver}, {"gold", gold1}};
    for (const auto &c : missing) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(form->LoadMaterialRecord(c.name, c.dt, rec, error));
        EXPECT_EQ(error, std::string("Material \"") + c.name + "\" created "
                             + Global::FormatDateTimeGlobal(c.dt) + " not found");
    }
    EXPECT_EQ(Global::FormatDateTimeGlobal(gold1), "03/15/2023 12:00:00");
}

// A load may be asked for while the user has another material selected, so it has to read the
// tables without moving the window's cursor or changing its index.
TEST_F(MaterialsTest, LoadLeavesTheWindowsRowAndSortOrderAlone)
{
    OpenEmpty();
    const double a = Add("Alpha", "1", "0", "0", kRows);
    Add("Beta", "1", "0", "0", kRows);
    const double c = Add("Gamma", "1", "0", "0", kRows);
    ASSERT_TRUE(M().Locate("DateTime", {c}));
    EXPECT_EQ(M().IndexName(), "cdsMaterialsIndex0");
    const int recNo = M().RecNo();
    int scrolls = 0;
    // The counter is attached after the Locate above, so that move is not counted. It catches a
    // load that leaves the row and comes back, which comparing RecNo before and after would miss.
    M().AfterScroll = [&](DB::TDataSet *) { ++scrolls; };

    MaterialRecord rec;
    std::string error;
    ASSERT_TRUE(form->LoadMaterialRecord("Alpha", a, rec, error)) << error;
    EXPECT_EQ(M().RecNo(), recNo);
    EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), "Gamma");
    EXPECT_EQ(M().IndexName(), "cdsMaterialsIndex0");
    EXPECT_EQ(scrolls, 0);
}

TEST_F(MaterialsTest, LoadRefusesMaterialsTheTracerCannotUse)
{
    OpenEmpty();
    const double none = Add("Bare", "1", "0", "0");
    const double zero = Add("Zero", "0", "0", "0", kRows);
    // A blank weight is an error of its own and is not read as 0. Zero, above, has all three
    // weights given, but their sum of 0 leaves nothing to normalise by.
    const double blank = Add("Blank", "1", "", "0", kRows);
    const struct {
        const char *name;
        double dt;
        const char *tail;
    } cases[] = {
        {"Bare", none, " has no spectral data"},
        {"Zero", zero, ": Sum of component weights cannot be equal to 0"},
        {"Blank", blank, ": Weight for Specular component is not specified"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MaterialRecord rec;
        std::string error;
        EXPECT_FALSE(form->LoadMaterialRecord(c.name, c.dt, rec, error));
        // Load puts the material's name and date-time in front of the reason. PackMaterialRecord
        // reports the bare reason for the same weight errors.
        EXPECT_EQ(error, std::string("Material \"") + c.name + "\" created " + Global::FormatDateTimeGlobal(c.dt)
                             + c.tail);
    }
}

TEST_F(MaterialsTest, PackNormalisesTheCurrentRowAndChecksItsWeights)
{
    OpenEmpty();
    MaterialRecord untouched;
    untouched.Name = "keep";
    MaterialRecord rec = untouched;
    std::string error;
    // With no current row, packing succeeds and leaves the record untouched, so a true result
    // alone does not mean that the record was filled.
    EXPECT_TRUE(form->PackMaterialRecord(rec, error)) << "an empty table packs nothing";
    EXPECT_EQ(rec, untouched);

    std::string remarks;
    for (int i = 1; i <= 150; ++i)
        remarks += "line " + std::to_string(i) + "\r\n";
    Add("Mixed", "3", "0", "1", {}, remarks + std::string(300, 'x'));
    rec.Rd[0] = 0.5L;
    ASSERT_TRUE(form->PackMaterialRecord(rec, error)) << error;
    EXPECT_EQ(rec.Name, "Mixed");
    // Weights 3, 0 and 1 add up to 4, giving 3/4, 0 and 1/4. These are exact in binary, so the
    // checks need no tolerance.
    EXPECT_EQ(rec.Kd, 0.75L);
    EXPECT_EQ(rec.Kqs, 0.0L);
    EXPECT_EQ(rec.Kg, 0.25L);
    EXPECT_EQ(rec.Count, 0) << "a material without spectral rows packs";
    EXPECT_EQ(rec.Rd[0], 0.5L);
    ASSERT_EQ(rec.RemarkCount, 100);
    EXPECT_EQ(rec.Remarks[99], "line 100");
    EXPECT_EQ(M().FieldByName("KD")->AsFloat(), 3);

    const struct {
        // A weight of one space counts as missing, just like an empty one. The last case has all
        // its weights, and only their sum is refused.
        const char *kd, *ks, *kg, *error;
    } bad[] = {
        {"", "1", "1", "Weight for Diffuse Component is not specified"},
        {"1", " ", "1", "Weight for Specular component is not specified"},
        {"1", "1", "", "Weight for Glossy component is not specified"},
        {"0", "0", "0", "Sum of component weights cannot be equal to 0"},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.error);
        Add("Bad", c.kd, c.ks, c.kg, kRows);
        // The record still holds Mixed from the successful pack above, so a pack that filled some
        // fields before finding the bad weight would show up as a difference.
        MaterialRecord before = rec;
        EXPECT_FALSE(form->PackMaterialRecord(rec, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(rec, before) << "a failed pack leaves the record as it was";
    }
}

TEST_F(MaterialsTest, InsertedRecordLoadsBackAsItWasWritten)
{
    OpenEmpty();
    MaterialRecord rec;
    rec.Name = "Copper";
    rec.DateTime = 1.0; // not kept: the new material is created now
    rec.Kd = 0.5L;
    rec.Kqs = 0.3L;
    rec.Kg = 0.2L;
    rec.SigmaQs = 0.002L;
    rec.SigmaG = 0.5L;
    rec.Count = 2;
    rec.Wavelength[1] = 0.9L;
    rec.Rd[1] = 0.25L;
    rec.Rqs[1] = 0.5L;
    rec.Rg[1] = 0.125L;
    rec.Wavelength[2] = 10.0L;
    rec.Rd[2] = 1.0L;
    rec.Rqs[2] = 0.0L;
    rec.Rg[2] = 0.5L;
    rec.RemarkCount = 2;
    rec.Remarks[0] = "polished";
    rec.Remarks[1] = "";
    std::string error;
    ASSERT_TRUE(form->InsertMaterialRecord(rec, error)) << error;
    EXPECT_EQ(M().RecordCount(), 1);
    EXPECT_EQ(M().State(), DB::TDataSetState::dsBrowse);

    MaterialRecord back;
    // The new material is looked up under the test clock's time, since the insert takes its
    // date-time from there and ignores the 1.0 in the record.
    ASSERT_TRUE(form->LoadMaterialRecord("Copper", dialogs.now, back, error)) << error;
    EXPECT_EQ(back.Count, 2);
    for (int i = 1; i <= 2; ++i) {
        // The table holds doubles.
        EXPECT_EQ(back.Wavelength[i], (long double)double(rec.Wavelength[i]));
        EXPECT_EQ(back.Rd[i], rec.Rd[i]);
        EXPECT_EQ(back.Rqs[i], rec.Rqs[i]);
        EXPECT_EQ(back.Rg[i], rec.Rg[i]);
    }
    // The weights 0.3 and 0.2 are not exact in binary, and they are stored as doubles and
    // normalised again on loading, so they are compared within a tolerance.
    EXPECT_NEAR(double(back.Kd), 0.5, 1e-15);
    EXPECT_NEAR(double(back.Kqs + back.Kg), 0.5, 1e-15);
    EXPECT_EQ(back.SigmaQs, (long double)0.002);
    EXPECT_EQ(back.RemarkCount, 1) << "a last empty remark line is no line of the memo text";
    EXPECT_EQ(back.Remarks[0], "polished");
    // The empty second remark leaves just a line end after "polished" in the memo. Read back, that
    // text makes one line, which is why two remarks return as one.
    EXPECT_EQ(M().FieldByName("Rem")->AsString(), "polished\r");
}

// Each case spoils one field of a valid record. The insert must then fail without leaving a
// material or spectral rows behind, and the window must stay on the existing material.
TEST_F(MaterialsTest, InsertIsAllOrNothing)
{
    OpenEmpty();
    const double existing = Add("Existing", "1", "0", "0", kRows);
    MaterialRecord good;
    good.Name = "New";
    good.Kd = 1;
    good.SigmaQs = 0.001L;
    good.SigmaG = 0.1L;
    good.Count = 3;
    for (int i = 1; i <= 3; ++i) {
        // The wavelengths are 1, 2 and 3, so the case that sets the third to 2 repeats the second
        // row's.
        good.Wavelength[i] = i;
        good.Rd[i] = good.Rqs[i] = good.Rg[i] = 0.5L;
    }
    struct Case {
        const char *what;
        void (*spoil)(MaterialRecord &);
        const char *error;
    } cases[] = {
        {"reflectance above 1", [](MaterialRecord &r) { r.Rd[3] = 1.5L; },
         "Invalid material record: Invalid value for R_d of spectral row 3: 1.5. The allowed range is 0 to 1"},
        {"repeated wavelength", [](MaterialRecord &r) { r.Wavelength[3] = 2; }, "Wavelength 2 occurs more than once"},
        {"lobe too wide", [](MaterialRecord &r) { r.SigmaQs = 0.5L; },
         "Invalid material record: Invalid value for Specular Lobe Width: 0.5. The allowed range is 0.0001 to 0.01"},
        {"negative weight", [](MaterialRecord &r) { r.Kg = -1; },
         "Invalid material record: Invalid value for Glossy Weight: -1. The smallest allowed value is 0"},
        {"NaN", [](MaterialRecord &r) { r.Rg[2] = std::nanl(""); }, "Invalid material record: Invalid value for R_g of spectral row 2: NAN. "
         "The allowed range is 0 to 1"},
        {"count above capacity", [](MaterialRecord &r) { r.Count = 502; }, "Invalid material record: Number of spectral rows is 502 where a material has 0 to 501"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MaterialRecord rec = good;
        c.spoil(rec);
        std::string error;
        EXPECT_FALSE(form->InsertMaterialRecord(rec, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(M().RecordCount(), 1);
        EXPECT_EQ(M().FieldByName("DateTime")->AsDateTime(), existing);
        // These are the three rows added with Existing. A refused record also has three or more,
        // so rows left over from it would change the count.
        EXPECT_EQ(S().RecordCount(), 3);
    }
    // The clock has not moved: the new material would take the date-time of another one.
    dialogs.now = existing;
    std::string error;
    EXPECT_FALSE(form->InsertMaterialRecord(good, error));
    EXPECT_EQ(error, "Error writing Material");
    EXPECT_EQ(M().RecordCount(), 1);
    // The failed write must also end the edit it began. A table left in insert state would hold a
    // half-made row that a later move or post could store.
    EXPECT_EQ(M().State(), DB::TDataSetState::dsBrowse);
    EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), "Existing");
}

TEST_F(MaterialsTest, CloneCopiesTheCurrentMaterialWithNormalisedWeightsAndANewDateTime)
{
    OpenEmpty();
    const double original = Add("Steel", "2", "2", "0", kRows);
    dialogs.ExpectInput("Enter Material Name:", "Steel copy");
    form->btnCloneClick(nullptr);
    ASSERT_EQ(M().RecordCount(), 2);
    EXPECT_EQ(M().FieldByName("MaterialName")->AsString(), "Steel copy");
    EXPECT_EQ(M().FieldByName("DateTime")->AsDateTime(), dialogs.now);
    EXPECT_NE(dialogs.now, original);
    // Weights 2 and 2 are stored in the copy as 0.5 and 0.5, because cloning passes through a
    // normalised record. The copy therefore differs from its original in the table, though the
    // proportions are the same.
    EXPECT_EQ(M().FieldByName("KD")->AsFloat(), 0.5);
    EXPECT_EQ(M().FieldByName("KS")->AsFloat(), 0.5);
    EXPECT_EQ(Wavelengths(), (std::vector<double>{0.5, 1.0, 2.5}));

    // Cancel inserts nothing.
    dialogs.now += 1;
    // The clock has been moved on by a day, so a clash of date-times cannot be what keeps the
    // count at 2. Only the cancelled prompt does.
    dialogs.ExpectInput("Enter Material Name:", "", false);
    form->btnCloneClick(nullptr);
    EXPECT_EQ(M().RecordCount(), 2);
}

TEST_F(MaterialsTest, SelectionHandsThePickedMaterialToTheOpener)
{
    OpenEmpty();
    const double dt = Add("Graphite", "1", "0", "0", kRows);
    Materials::MaterialSelectMode = true;
    form->Show();
    form->btnSelectClick(nullptr);
    EXPECT_EQ(Materials::SelectedMaterialName, "Graphite");
    EXPECT_EQ(Materials::SelectedMaterialDateTime, dt);
    EXPECT_FALSE(form->Visible());

    form->Show();
    // Closing without a choice has to clear the earlier pick. Otherwise the opener would take
    // Graphite from the previous showing as the answer to this one.
    form->btnCloseClick(nullptr);
    EXPECT_EQ(Materials::SelectedMaterialName, "");
    EXPECT_EQ(Materials::SelectedMaterialDateTime, 0);
}

TEST_F(MaterialsTest, ChartRefreshPacksTheCurrentMaterialIntoTheCurrentModel)
{
    OpenEmpty();
    const double dt = Add("Nickel", "1", "1", "0", kRows);
    form->RefreshPartialsChart();
    EXPECT_EQ(form->PartialsChartTitle(), "Nickel; " + Global::FormatDateTimeGlobal(dt));
    EXPECT_EQ(Global::CurrentModel.Name, "Nickel");
    EXPECT_EQ(Global::CurrentModel.Count, 3);
    EXPECT_EQ(Global::CurrentModel.Kqs, 0.5L);

    Add("Broken", "0", "0", "0", kRows);
    // A failed pack reports its reason and empties the chart title, yet the shared current model
    // keeps Nickel. The title and the model can therefore disagree after an error.
    dialogs.ExpectMessage("Sum of component weights cannot be equal to 0");
    form->RefreshPartialsChart();
    EXPECT_EQ(form->PartialsChartTitle(), "");
    EXPECT_EQ(Global::CurrentModel.Name, "Nickel");
}

} // namespace

namespace {

TEST_F(MaterialsTest, PlotsEvaluateTheCurrentSpectralRowAndNeverAStaleMonochromaticSlot)
{
    OpenEmpty();
    Add("Bare", "1", "0", "0");
    Global::CurrentModel = MaterialRecord();
    Global::CurrentModel.Rd[0] = 0.9L; // left by another window
    Global::CurrentWavelengthIndex = 0;
    std::string error;
    // PackMaterialRecord accepts a material without spectral rows, but PackCurrentModel refuses
    // it, since a plot needs a row to evaluate. The refusal comes before the shared model is
    // touched.
    EXPECT_FALSE(form->PackCurrentModel(error));
    EXPECT_EQ(error, "Material \"Bare\" has no spectral partial reflectances");
    EXPECT_EQ(Global::CurrentModel.Rd[0], 0.9L) << "nothing changes on a refusal";

    Add("Coated", "1", "0", "0", kRows);
    S().First();
    S().Next(); // 1.0 µm
    ASSERT_TRUE(form->PackCurrentModel(error)) << error;
    EXPECT_EQ(Global::CurrentModel.Name, "Coated");
    // In wavelength order the rows are 0.5, 1.0 and 2.5. First and Next select 1.0, which is index
    // 2 because the record counts its rows from 1.
    EXPECT_EQ(Global::CurrentWavelengthIndex, 2);
    EXPECT_EQ(Global::CurrentModel.Wavelength[Global::CurrentWavelengthIndex], 1.0L);
    // On success slot 0 is cleared, unlike in LoadMaterialRecord and PackMaterialRecord, which
    // leave it to the caller. The 0.9 from before cannot then be plotted as this material's
    // reflectance.
    EXPECT_EQ(Global::CurrentModel.Rd[0], 0.0L);
}

} // namespace
