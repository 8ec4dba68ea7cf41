// Validation of the master row, the seven sections of the packing and whole records
// going back into the database (ids files and clones).
#include "app/tests/MainTestSupport.h"
#include "controls/RzDBEdit.h"

#include <cmath>
#include <limits>

using namespace MainTest;

namespace {

// NaN stands for an empty field: SetFloat clears the field when it gets NaN instead of storing it,
// so a plain column of numbers can also say "not typed". NaN is unequal even to itself, so it can
// only be recognised with isnan, not by comparing with Blank.
constexpr double Blank = std::numeric_limits<double>::quiet_NaN();

// Each row is appended and filled but not posted, so ValidateDataset and the packing both judge
// the record while it is still being edited. Cancel then drops it, and the next case begins with a
// new row.
TEST_F(MainWindowTest, ValidationOfTheMasterRow)
{
    struct Case {
        const char *name;
        double L, R, Angle;
        std::string expected;
    };
    // An empty expected text means that the row has to pass; the boolean results below are derived
    // from it. The lower limit of the angle follows from the sizes as arctan(2R/L), so a longer
    // cavity allows a smaller angle.
    const Case cases[] = {
        {"  ", 10, 1, 90, "Dataset Name cannot be blank"},
        {"A", Blank, 1, 90, "Cavity geometry is not completely determined"},
        {"A", 10, Blank, 90, "Cavity geometry is not completely determined"},
        {"A", 10, 1, Blank, "Cavity geometry is not completely determined"},
        {"A", 0, 1, 90, "Cylindrical Part Length must be greater than 0"},
        {"A", -5, 1, 90, "Cylindrical Part Length must be greater than 0"},
        {"A", 10, 0, 90, "Cylindrical Part Radius must be greater than 0"},
        {"A", 10, 1, 90, ""},
        // arctan(2R/L) = arctan(1) = 45°: the bound itself passes.
        {"A", 1, 0.5, 45, ""},
        {"A", 1, 0.5, 44.99, "Bottom Inclination Angle must be between 45\xC2\xB0 and 90\xC2\xB0"},
        // arctan(0.2) = 11.309932474020213°: shown rounded up to a thousandth of a degree,
        // and the angle shown is accepted.
        {"A", 10, 1, 90.001, "Bottom Inclination Angle must be between 11.31\xC2\xB0 and 90\xC2\xB0"},
        {"A", 10, 1, 11.309, "Bottom Inclination Angle must be between 11.31\xC2\xB0 and 90\xC2\xB0"},
        {"A", 10, 1, 11.31, ""},
        // arctan(2 x 1 / 7) = 15.945395900922854°
        {"A", 7, 1, 15.9, "Bottom Inclination Angle must be between 15.946\xC2\xB0 and 90\xC2\xB0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected + " / " + c.name);
        Master().Append();
        Master().FieldByName("DatasetName")->SetAsString(c.name);
        SetFloat(Master(), "Length", c.L);
        SetFloat(Master(), "R", c.R);
        SetFloat(Master(), "Angle", c.Angle);
        // The text is seeded so that a passing row proves that validation clears the message, and
        // does not merely leave it untouched.
        std::string error = "stale";
        EXPECT_EQ(form->ValidateDataset(error), c.expected.empty());
        EXPECT_EQ(error, c.expected);
        // The geometry section reports the same.
        if (SysUtils::Trim(c.name).empty())
            EXPECT_FALSE(form->PackCurrentDataset(Main::psGeneral, error));
        else
            EXPECT_EQ(form->PackCurrentDataset(Main::psGeneral | Main::psGeometry, error), c.expected.empty());
        // A blank name already fails with psGeneral alone. The other rows are packed with
        // psGeometry added, since that section judges the sizes and the angle.
        EXPECT_EQ(error, c.expected);
        Master().Cancel();
    }
}

// Every case starts from the default TDatasetSpec, which packs without fault, applies one change,
// types the result into the tables and packs it. The message therefore belongs to that change.
TEST_F(MainWindowTest, EachSectionReportsItsFirstFault)
{
    struct Case {
        const char *what;
        std::function<void(TDatasetSpec &)> change;
        // Selects the sections to pack. The choice matters to the outcome: the same point without
        // a temperature passes with mask 11 and is refused with psAll.
        std::uint8_t mask;
        std::string expected;
    };
    // Gives a change that switches to viewing kind 2 with two conditions. The first (HD 5, RD 0.5)
    // is acceptable, so a fault can only come from the second. Note the order: the arguments are
    // RD, HD but the row holds HD, RD. With integrated(2, 0) the detector radius 2 exceeds the
    // cavity radius 1 at distance 0, which is refused; at distance 1 it passes.
    auto integrated = [](double RD, double HD) {
        return [RD, HD](TDatasetSpec &s) {
            s.viewIndex = 2;
            s.vc = {{0, 0, 5, 0.5}, {0, 0, HD, RD}};
        };
    };
    const std::string reasonless = "Detector radius is greater than that of cavity aperture\r"
                                   "but the distance to detector is very small or zero.\r"
                                   "Practically reasonless case.";
    // Some checks depend on other fields. The diaphragm's material and RA count only when baffled
    // is set, and the temperatures only when ntd is 1. Wavelengths are numbered in ascending
    // order, not in the order typed: {0.5, 0} is reported as wavelength # 1 because 0 sorts before
    // 0.5. Viewing conditions keep their entry order, so the bad second row is reported as # 2.
    const Case cases[] = {
        {"complete", [](TDatasetSpec &) {}, Main::psAll, ""},
        {"no bottom material", [](TDatasetSpec &s) { s.bottom = ""; }, Main::psAll,
         "Material is not assigned to the cavity bottom"},
        {"no wall material", [](TDatasetSpec &s) { s.cyl = " "; }, Main::psAll,
         "Material is not assigned to the cavity cylindrical part"},
        {"no diaphragm material", [](TDatasetSpec &s) { s.baffled = true; s.diaphragm = ""; }, Main::psAll,
         "Material is not assigned to the cavity diaphragm"},
        {"no diaphragm needed", [](TDatasetSpec &s) { s.diaphragm = ""; }, Main::psAll, ""},
        {"unknown material", [](TDatasetSpec &s) { s.cyl = "Wood"; }, Main::psAll, "Material \"Wood\" not found"},
        {"aperture too wide", [](TDatasetSpec &s) { s.baffled = true; s.RA = 1.5; }, Main::psGeometry,
         "Aperture Radius cannot be greater that Cylindrical Part Radius"},
        {"aperture blank", [](TDatasetSpec &s) { s.baffled = true; s.RA = Blank; }, Main::psGeometry,
         "Invalid value for Aperture Radius"},
        {"aperture blank without diaphragm", [](TDatasetSpec &s) { s.RA = Blank; }, Main::psAll, ""},
        {"no viewing conditions", [](TDatasetSpec &s) { s.vc.clear(); }, Main::psAll, "No Viewing Conditions found"},
        {"wide detector at the aperture", integrated(2, 0), Main::psAll, reasonless},
        {"wide detector at a distance", integrated(2, 1), Main::psAll, ""},
        {"detector wider than the diaphragm",
         [&](TDatasetSpec &s) { integrated(0.6, 0)(s); s.baffled = true; s.RA = 0.5; }, Main::psAll, reasonless},
        {"no wavelengths", [](TDatasetSpec &s) { s.wl.clear(); }, Main::psAll, "Wavelength set is not specified"},
        {"zero wavelength typed", [](TDatasetSpec &s) { s.wl = {0.5, 0}; }, Main::psAll,
         "Wavelength # 1 must be greater than 0 \xC2\xB5m"},
        {"negative wavelength typed", [](TDatasetSpec &s) { s.wl = {-1, 2}; }, Main::psAll,
         "Wavelength # 1 must be greater than 0 \xC2\xB5m"},
        {"no points", [](TDatasetSpec &s) { s.ntd = 1; }, Main::psAll, "Temperature distribution is not specified"},
        {"no reference temperature", [](TDatasetSpec &s) { s.ntd = 1; s.points = {{0, 1}}; s.TRef = Blank; },
         Main::psAll, "Reference temperature is not specified"},
        {"no background temperature", [](TDatasetSpec &s) { s.ntd = 1; s.points = {{0, 1}}; s.TBg = Blank; },
         Main::psAll, "Background temperature is not specified"},
        {"point without temperature, distribution only",
         [](TDatasetSpec &s) { s.ntd = 1; s.points = {{0, 900}, {0.25, -100}}; }, 11, ""},
        {"point without temperature, all sections",
         [](TDatasetSpec &s) { s.ntd = 1; s.points = {{0, 900}, {0.25, -100}}; }, Main::psAll,
         "Temperature for Xi = 0.25 is not specified"},
        {"isothermal without anything of temperatures",
         [](TDatasetSpec &s) { s.TRef = Blank; s.TBg = Blank; }, Main::psAll, ""},
        // Values no cavity can have, as a database written before its fields refused them
        // holds them: the run would store an emissivity of a wall at 0 K.
        {"reference temperature below 0 K",
         [](TDatasetSpec &s) { s.ntd = 1; s.points = {{0, 900}}; s.TRef = -5; }, Main::psAll,
         "Invalid value for Reference Temperature (K): -5. The value must be greater than 0"},
        {"background temperature below 0 K",
         [](TDatasetSpec &s) { s.ntd = 1; s.points = {{0, 900}}; s.TBg = -5; }, Main::psAll,
         "Invalid value for Background Temperature (K): -5. The smallest allowed value is 0"},
        {"black background", [](TDatasetSpec &s) { s.ntd = 1; s.points = {{0, 900}}; s.TBg = 0; }, Main::psAll, ""},
        {"point at 0 K", [](TDatasetSpec &s) { s.ntd = 1; s.points = {{0, 900}, {0.5, 0}}; }, Main::psAll,
         "Invalid value for T (K) at Xi = 0.5: 0. The value must be greater than 0"},
        {"point beyond the aperture plane", [](TDatasetSpec &s) { s.ntd = 1; s.points = {{0, 900}, {1.5, 950}}; },
         Main::psAll, "Invalid value for Xi: 1.5. The allowed range is 0 to 1"},
        {"aperture radius below 0", [](TDatasetSpec &s) { s.baffled = true; s.RA = -5; }, Main::psGeometry,
         "Invalid value for Aperture Radius: -5. The value must be greater than 0"},
        {"aperture radius 0", [](TDatasetSpec &s) { s.baffled = true; s.RA = 0; }, Main::psGeometry,
         "Invalid value for Aperture Radius: 0. The value must be greater than 0"},
        {"beam radius below 0", [](TDatasetSpec &s) { s.vc = {{0, 0, 0.5}, {0, 0, -5}}; }, Main::psAll,
         "Invalid value for RB (radius of the beam) of viewing condition # 2: -5. The smallest allowed value is 0"},
        {"pencil beam", [](TDatasetSpec &s) { s.vc = {{0, 0, 0}}; }, Main::psAll, ""},
        {"cone wider than a half space", [](TDatasetSpec &s) { s.viewIndex = 1; s.vc = {{0, 0, 20, 200}}; },
         Main::psAll, "Invalid value for Beta (\xC2\xB0) of viewing condition # 1: 200. The allowed range is 0 to 180"},
        {"detector below the aperture plane", integrated(0.5, -1), Main::psAll,
         "Invalid value for HD (height of the detector above the aperture) of viewing condition # 2: -1. The smallest allowed value is 0"},
    };
    // The datasets of all cases pile up in one database; the running number keeps their names
    // apart.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TDatasetSpec s;
        s.name = "Case " + std::to_string(n++);
        c.change(s);
        // The new dataset is left as the current row, and that is the row PackCurrentDataset works
        // on.
        AddDataset(s);
        std::string error = "stale";
        EXPECT_EQ(form->PackCurrentDataset(c.mask, error), c.expected.empty());
        EXPECT_EQ(error, c.expected);
    }
}

// Checks the node positions for a bottom inclined by 60° and then for one so close to 90° that it
// counts as flat.
TEST_F(MainWindowTest, GeometrySectionGivesTheNodesOfTheInclinedBottom)
{
    // R = 1, Angle = 60°: h = 1/tan(60°) = 1/sqrt(3).
    TDatasetSpec s;
    s.L = 5;
    s.Angle = 60;
    s.baffled = true;
    s.RA = 0.25;
    AddDataset(s);
    std::string error;
    ASSERT_TRUE(form->PackCurrentDataset(Main::psGeneral | Main::psGeometry, error)) << error;
    // This is a reference to the global record, not a copy, so after the second packing below the
    // same name shows the values of the flat cavity.
    const DatasetRecord &cd = Global::CurrentDataset;
    const long double h = 1.0L / std::sqrt(3.0L);
    EXPECT_NEAR(double(cd.TanAngle), std::sqrt(3.0), 1e-15);
    // The record's node arrays are used from index 1, so element 0 is only a filler. With L = 5
    // and h = 0.57735 the nodes lie at 4.42265, -0.57735, 0.57735 and 4.42265.
    const long double z[5] = {0, 5 - h, -h, h, 5 - h};
    // Xi is the height above the lowest point divided by the length, (z + h) / L. Node 2 at z = -h
    // gives 0, node 3 at z = h gives 2h/5 = 0.23094, and nodes 1 and 4 at z = 5 - h give 1.
    const long double xi[5] = {0, 1, 0, 2 * h / 5, 1};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_NEAR(double(cd.ZNode[k]), double(z[k]), 1e-15) << k;
        EXPECT_NEAR(double(cd.XiNode[k]), double(xi[k]), 1e-15) << k;
    }
    // Exact comparison works here because 0.25 has an exact binary form. With a diaphragm the
    // effective aperture is RA, not the cylinder's radius.
    EXPECT_EQ(cd.RA, 0.25L);
    EXPECT_EQ(form->EffectiveApertureRadius, 0.25L);

    TDatasetSpec flat;
    flat.name = "Flat";
    flat.Angle = 90 - 0.00005; // within 0.0001 of 90
    flat.L = 7;
    AddDataset(flat);
    ASSERT_TRUE(form->PackCurrentDataset(Main::psGeometry, error)) << error;
    // The real tangent would be about 1.15 million and h about 0.0000009, which the exact
    // comparisons below would notice. Near 90° the packing puts in 1e38 instead, and the nodes
    // come out at exactly 0 and L.
    EXPECT_EQ(cd.TanAngle, 1e38L);
    EXPECT_EQ(cd.ZNode[1], 7.0L);
    EXPECT_EQ(cd.ZNode[2], 0.0L);
    EXPECT_EQ(cd.ZNode[3], 0.0L);
    EXPECT_EQ(cd.ZNode[4], 7.0L);
    EXPECT_EQ(form->EffectiveApertureRadius, 1.0L) << "no diaphragm: the aperture is the whole cylinder";
}

// Three orders are checked at once: wavelengths and temperature points are typed unsorted and must
// come back ascending, while viewing conditions must stay as entered.
TEST_F(MainWindowTest, FullPackCopiesTheCurrentRowInTableOrder)
{
    TDatasetSpec s;
    s.name = "Full";
    s.Angle = 45;
    s.L = 4;
    s.remarks = "first\r\nsecond";
    s.viewIndex = 1;
    s.vc = {{0.1, 0.2, 9, 10}, {0.3, 0.4, 8, 5}}; // entry order, not sorted
    s.wl = {3.0, 0.5, 1.25};
    s.ntd = 1;
    s.points = {{1.0, 1100}, {0.0, 1000}, {0.5, 1050}};
    AddDataset(s);
    // AddDataset does not set NRays and has already posted the row, so the row has to be reopened
    // for editing and posted again before it is packed.
    Master().Edit();
    Master().FieldByName("NRays")->SetAsLargeInt(123456);
    Master().Post();
    std::string error;
    ASSERT_TRUE(form->PackCurrentDataset(Main::psAll, error)) << error;
    const DatasetRecord &cd = Global::CurrentDataset;
    EXPECT_EQ(cd.DatasetName, "Full");
    EXPECT_EQ(cd.RemCount, 2);
    // Remark lines are counted from 0, unlike the viewing conditions, wavelengths and temperature
    // points below, which are counted from 1.
    EXPECT_EQ(cd.RemLines[1], "second");
    EXPECT_EQ(cd.ViewIndex, 1);
    ASSERT_EQ(cd.NVC, 2);
    EXPECT_EQ(cd.VCParam3[1], 9.0L);
    EXPECT_EQ(cd.VCParam4[2], 5.0L);
    ASSERT_EQ(cd.NWL, 3);
    // The typed order was 3.0, 0.5, 1.25. These values are exact in binary, so they can be
    // compared without a tolerance.
    EXPECT_EQ((std::vector<long double>{cd.WL[1], cd.WL[2], cd.WL[3]}), (std::vector<long double>{0.5, 1.25, 3.0}));
    ASSERT_EQ(cd.TDCount, 3);
    EXPECT_EQ(cd.Xi[2], 0.5L);
    // The point typed first, Xi = 1 with 1100, is third after sorting: each temperature has to
    // move together with its Xi.
    EXPECT_EQ(cd.T[3], 1100.0L);
    // The height is Xi times L less the depth h of the inclined bottom. With R = 1 and an angle of
    // 45° h is 1, so the middle point lies at z = 1.
    EXPECT_NEAR(double(cd.Z[2]), 0.5 * 4 - 1, 1e-15); // h = 1
    EXPECT_EQ(cd.NRays, 123456u);
    EXPECT_EQ(cd.Threshold, 1e-12L) << "the stored 0.001 is not what the tracer uses";
    EXPECT_EQ(cd.TRef, 1000.0L);
    EXPECT_EQ(cd.MaterialBottom, "Steel");
    EXPECT_EQ(cd.DTBottom, SteelTime);
    // Packing with psAll also fills the global surface materials with what MaterialLookup
    // returned; here that record carries only the name set by the fixture's lookup.
    EXPECT_EQ(Global::SurfaceMaterials[2].Name, "Steel");
}

TEST_F(MainWindowTest, PointWithoutTemperatureIsStoredAsMissing)
{
    TDatasetSpec s;
    s.ntd = 1;
    // A temperature below -99 tells AddDataset to leave T empty. Packing with mask 11 accepts such
    // a point and marks it with MissingTemperature; psAll would refuse it.
    s.points = {{0.0, 1000}, {0.5, -100}};
    AddDataset(s);
    std::string error;
    ASSERT_TRUE(form->PackCurrentDataset(11, error)) << error;
    EXPECT_EQ(Global::CurrentDataset.T[2], MissingTemperature);
}

// Two limits are tested together: 105 lines are cut to 100, whose last index is 99, and the line
// of 300 characters at index 3 is cut to 255.
TEST_F(MainWindowTest, MoreThanOneHundredRemarkLinesAreCut)
{
    TDatasetSpec s;
    std::vector<std::string> lines;
    for (int i = 0; i < 105; ++i)
        lines.push_back(i == 3 ? std::string(300, 'x') : "line " + std::to_string(i));
    // The text also ends in a line break; together with the five surplus lines it must not raise
    // the count above 100.
    s.remarks = Global::JoinMemoLines(lines) + "\r\n";
    AddDataset(s);
    std::string error;
    ASSERT_TRUE(form->PackCurrentDataset(Main::psGeneral, error));
    EXPECT_EQ(Global::CurrentDataset.RemCount, 100);
    EXPECT_EQ(Global::CurrentDataset.RemLines[99], "line 99");
    EXPECT_EQ(Global::CurrentDataset.RemLines[3].size(), 255u);
}

// Packs a dataset, writes the record back as a second dataset, packs that one and compares the two
// records byte by byte. A field that either direction drops or changes shows up as a difference.
TEST_F(MainWindowTest, WrittenRecordPacksBackToTheSameRecord)
{
    TDatasetSpec s;
    s.name = "Original";
    s.Angle = 70;
    s.baffled = true;
    s.RA = 0.4;
    s.remarks = "made for the test";
    s.viewIndex = 2;
    s.vc = {{0, 0, 10, 0.1}, {0.5, -0.5, 20, 0.2}};
    s.wl = {0.65, 0.9, 1.6};
    s.ntd = 1;
    s.points = {{0.0, 1000}, {0.3, 1010}, {1.0, 990}};
    AddDataset(s);
    std::string error;
    ASSERT_TRUE(form->PackCurrentDataset(Main::psAll, error)) << error;
    // Taken by value, because the second packing overwrites Global::CurrentDataset.
    DatasetRecord original = Global::CurrentDataset;
    DatasetRecord copy = original;
    copy.DatasetName = "Copy";
    // The written dataset takes its creation time from this clock, and creation times are unique.
    // The unit is a day, so this moves the clock on by one day.
    dialogs->now += 1;
    ASSERT_TRUE(form->WriteDatasetRecord(copy, error)) << error;
    EXPECT_FALSE(Global::BulkUpdate);
    EXPECT_EQ(Master().RecordCount(), 2);
    // The written dataset has to be the current row, or the next packing would read the first one
    // and the comparison would prove nothing.
    ASSERT_EQ(Master().FieldByName("DatasetName")->AsString(), "Copy");
    EXPECT_EQ(Master().FieldByName("DateTime")->AsDateTime(), dialogs->now);
    ASSERT_TRUE(form->PackCurrentDataset(Main::psAll, error)) << error;
    DatasetRecord back = Global::CurrentDataset;
    EXPECT_EQ(back.DatasetName, "Copy");
    // The name and the creation time are meant to differ, so both are set equal before the bytes
    // are compared.
    back.DatasetName = original.DatasetName;
    back.DateTime = original.DateTime;
    EXPECT_EQ(back.ToBytes(), original.ToBytes());
}

// Whatever the reason for the refusal, a failed write has to undo itself: one dataset remains, the
// master table is back in browse state, both global flags are off and the wavelength and
// temperature tables have their controls enabled again.
TEST_F(MainWindowTest, FailedWriteLeavesTheDatabaseAsItWas)
{
    TDatasetSpec s;
    AddDataset(s);
    std::string error;
    ASSERT_TRUE(form->PackCurrentDataset(Main::psAll, error)) << error;
    // A copy of the valid record; each case spoils a fresh copy of it, so faults do not add up
    // from one case to the next.
    const DatasetRecord good = Global::CurrentDataset;
    const double firstTime = Master().FieldByName("DateTime")->AsDateTime();
    struct Case {
        const char *what;
        std::function<void(DatasetRecord &)> spoil;
        std::string expected;
    };
    const Case cases[] = {
        {"blank name", [](DatasetRecord &r) { r.DatasetName = " "; }, "Error writing Dataset"},
        {"same creation time", [](DatasetRecord &) {}, "Error writing Dataset"},
        {"no wavelengths", [](DatasetRecord &r) { r.NWL = 0; }, "Invalid dataset record: Number of wavelengths is 0 where a dataset has 1 to 501"},
        {"infinite radius", [](DatasetRecord &r) { r.R = INFINITY; }, "Invalid dataset record: Invalid value for Cylindrical Part Radius: INF. The number is too large. "
                                                                  "The value must be greater than 0"},
        {"unknown kind", [](DatasetRecord &r) { r.ViewIndex = 3; }, "Invalid dataset record: Kind of viewing conditions is 3 where a dataset has 0 (Normal), 1 (Conical) "
                                                            "or 2 (Integrated)"},
        {"equal wavelengths", [](DatasetRecord &r) { r.NWL = 2; r.WL[1] = r.WL[2] = 1.5; },
         "Error writing wavelengths set"},
        {"equal points",
         [](DatasetRecord &r) {
             r.NTD = 1;
             r.TDCount = 2;
             r.Xi[1] = r.Xi[2] = 0.5;
             r.T[1] = r.T[2] = 300;
         },
         "Invalid dataset record: Point # 2 (Xi 0.5) does not lie above point # 1 (Xi 0.5)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DatasetRecord r = good;
        // The name is set before spoil runs, so that the blank-name case can still replace it.
        r.DatasetName = "Spoilt";
        c.spoil(r);
        // Creation times are unique: a second dataset of the same instant cannot be posted.
        const double later = dialogs->now + 1;
        // The collision case turns the clock back to the first dataset's creation time. The others
        // move it a day ahead, so that they fail for their own fault and not for the time.
        dialogs->now = std::string(c.what) == "same creation time" ? firstTime : later;
        EXPECT_FALSE(form->WriteDatasetRecord(r, error));
        EXPECT_EQ(error, c.expected);
        EXPECT_EQ(Master().RecordCount(), 1);
        EXPECT_EQ(Master().State(), DB::TDataSetState::dsBrowse);
        EXPECT_FALSE(Global::BulkUpdate);
        EXPECT_FALSE(Global::SkipDeleteConfirm);
        EXPECT_FALSE(form->cdsWL->ControlsDisabled());
        EXPECT_FALSE(form->cdsTD->ControlsDisabled());
    }
    // The wavelength table shows the rows of the current master row, so the surviving dataset has
    // to be made current before its rows are counted.
    Master().First();
    EXPECT_EQ(form->cdsWL->RecordCount(), 1) << "the first dataset keeps its rows";
}

// The hot dataset is packed first, which leaves two points in the global record. Cloning the
// isothermal dataset packs into that same record, and neither point may reach the clone.
TEST_F(MainWindowTest, CloneOfAnIsothermalDatasetCarriesNoOtherDatasetsPoints)
{
    TDatasetSpec hot;
    hot.name = "Hot";
    hot.ntd = 1;
    hot.points = {{0, 1000}, {1, 1200}};
    AddDataset(hot);
    std::string error;
    ASSERT_TRUE(form->PackCurrentDataset(Main::psAll, error)) << error;
    TDatasetSpec iso;
    iso.name = "Iso";
    iso.TRef = Blank;
    AddDataset(iso);
    // The answer to the name prompt has to be scripted before CloneDataset asks for it.
    dialogs->ExpectInput("Enter Dataset Name:", "Iso clone");
    dialogs->now += 1;
    form->CloneDataset();
    ASSERT_EQ(Master().FieldByName("DatasetName")->AsString(), "Iso clone");
    EXPECT_EQ(form->cdsTD->RecordCount(), 0);
    // The source has no reference temperature, which isothermal data may lack; in the clone the
    // field reads as 0.
    EXPECT_TRUE(Master().FieldByName("TRef")->AsFloat() == 0.0);
    EXPECT_EQ(form->cdsNormal->RecordCount(), 1);
}

// A cavity without a diaphragm packs no diaphragm material: its clone shows the
// diaphragm's time blank, not day 0 of the calendar.
TEST_F(MainWindowTest, CloneOfACavityWithoutDiaphragmShowsNoDiaphragmTime)
{
    TDatasetSpec open;
    open.name = "Open";
    // AddDataset types a diaphragm material and its time even for an open cavity. The source row
    // therefore holds a time, and its absence in the clone comes from packing the record without a
    // diaphragm.
    open.baffled = false;
    AddDataset(open);
    dialogs->ExpectInput("Enter Dataset Name:", "Open clone");
    dialogs->now += 1;
    form->CloneDataset();
    ASSERT_EQ(Master().FieldByName("DatasetName")->AsString(), "Open clone");
    EXPECT_TRUE(Master().FieldByName("DTDiaphragm")->IsNull());
    EXPECT_EQ(Master().FieldByName("DTDiaphragm")->DisplayText(), "");
    EXPECT_EQ(form->dbeDTDiaphragm->Text(), "");
    // The surfaces that have their material keep its time.
    EXPECT_EQ(Master().FieldByName("DTBottom")->AsDateTime(), SteelTime);
    // The fraction 0.25 of a day in SteelTime is shown as 06:00:00.
    EXPECT_EQ(form->dbeDTBottom->Text(), "07/06/2009 06:00:00");
}

// The source holds conditions of kind 2 and a stray one of kind 0. A packed record carries only
// the conditions chosen by ViewIndex, so the stray row has no way into the clone.
TEST_F(MainWindowTest, CloneKeepsOnlyTheConditionsOfTheCurrentKind)
{
    TDatasetSpec s;
    s.viewIndex = 2;
    s.vc = {{0, 0, 3, 0.1}};
    AddDataset(s);
    form->cdsNormal->Append(); // conditions of another kind
    for (const char *f : {"XB", "YB", "RB"})
        SetFloat(*form->cdsNormal, f, 0.25);
    form->cdsNormal->Post();
    // Entering a detail row can leave the master row in edit; it is posted before the clone is
    // made.
    Global::PostIfEditing(Master());
    dialogs->ExpectInput("Enter Dataset Name:", "Clone");
    dialogs->now += 1;
    int inserted = 0;
    // Cloning writes to several tables but must raise this event once for the whole dataset.
    form->OnDatasetInserted = [&] { ++inserted; };
    form->CloneDataset();
    EXPECT_EQ(inserted, 1);
    ASSERT_EQ(Master().FieldByName("DatasetName")->AsString(), "Clone");
    EXPECT_EQ(form->cdsIntegrated->RecordCount(), 1);
    EXPECT_EQ(form->cdsNormal->RecordCount(), 0);
    // The clone gets the threshold of the packed record, which is 1e-12 whatever the source row
    // stored.
    EXPECT_EQ(Master().FieldByName("Threshold")->AsFloat(), 1e-12);
}

// An ids file keeps its texts in Windows-1252. A text with a character outside it ("ε")
// would be written as "?", and a material so renamed is found no more when the file is
// loaded and computed: the save is refused, naming the character and the material (or
// the dataset name, or the comment line), before any file is asked for. Names the code
// page holds ("µm", "°C") are written and read back intact.
TEST_F(MainWindowTest, IdsSaveRefusesATextTheFileCannotHold)
{
    // Replaces the fixture's lookup, which knows only Steel and Gold. Accepting any name lets the
    // unusual materials get through the packing, so that the refusal comes from the check of the
    // characters.
    form->MaterialLookup = [](const std::string &name, double, MaterialRecord &rec, std::string &) {
        rec = MaterialRecord();
        rec.Name = name;
        return true;
    };
    // The literal is split before the C because C is a hexadecimal digit: without the split it
    // would be read as part of the \xB0 escape.
    const std::string epsilon = "\xCE\xB5", kept = "Cu \xC2\xB5m 25 \xC2\xB0" "C";
    const struct {
        const char *Name;
        std::string Dataset, Bottom, Cyl, Diaphragm, Remarks, Message;
    } cases[] = {
        {"Bottom", "Cavity", kept + " " + epsilon, "Steel", "Steel", "",
         "The name of material \"" + kept + " " + epsilon + "\" (cavity bottom) holds the character \"" + epsilon + "\""},
        {"Diaphragm", "Cavity", "Steel", "Steel", "Pt " + epsilon, "",
         "The name of material \"Pt " + epsilon + "\" (diaphragm) holds the character \"" + epsilon + "\""},
        {"DatasetName", "Cavity \xE2\x84\x96 1", "Steel", "Steel", "Steel", "",
         "The dataset name \"Cavity \xE2\x84\x96 1\" holds the character \"\xE2\x84\x96\""},
        {"Comment", "Cavity", "Steel", "Steel", "Steel", "first\rsecond \xE2\x88\x9A",
         "The comment line \"second \xE2\x88\x9A\" holds the character \"\xE2\x88\x9A\""},
    };
    for (const auto &c : cases) {
        TDatasetSpec s;
        s.name = c.Dataset;
        s.bottom = c.Bottom;
        s.cyl = c.Cyl;
        s.diaphragm = c.Diaphragm;
        s.remarks = c.Remarks;
        s.baffled = true; // the diaphragm's material is packed with it
        AddDataset(s);
        dialogs->ExpectMessage(c.Message, true);
        form->SaveInIds();
        EXPECT_TRUE(dialogs->Done()) << c.Name;
        // The log of shown dialogs must hold no save dialog, which proves that the refusal came
        // before a file was asked for.
        for (const auto &shown : dialogs->Log())
            EXPECT_NE(shown.kind, TScriptedDialogs::Kind::SaveFile) << c.Name;
    }

    // The counterpart: the same base name without the epsilon is saved, and the loaded record
    // gives it back in UTF-8, equal to what was typed.
    TDatasetSpec s;
    s.name = "Kept";
    s.bottom = kept;
    AddDataset(s);
    const std::string file = folder.File("kept.ids");
    dialogs->ExpectSaveFile("VELMORA: Save in *.ids", file);
    form->SaveInIds();
    ASSERT_TRUE(dialogs->Done());
    EXPECT_EQ(DatasetRecord::LoadFromFile(file).MaterialBottom, kept);
}

// Saves one dataset, derives damaged files from its bytes and loads them all. Damaged files must
// report their reason and insert nothing; the good one and the overlong one must each add a
// dataset.
TEST_F(MainWindowTest, IdsFileRoundTripAndItsReadErrors)
{
    TDatasetSpec s;
    s.name = "a/b";
    s.wl = {0.9, 1.55};
    AddDataset(s);
    const std::string file = folder.File("saved.ids");
    dialogs->ExpectSaveFile("VELMORA: Save in *.ids", file);
    form->SaveInIds();
    ASSERT_EQ(std::filesystem::file_size(file), DatasetRecord::ByteSize);
    // The proposed file name comes from the dataset name, with the slash replaced, since a slash
    // would separate folders in a path.
    EXPECT_EQ(dialogs->Log().back().options.FileName, "a-b");
    EXPECT_EQ(dialogs->Log().back().options.DefaultExt, "ids");
    // Saving packs the current row into the global record, so the file has to match that record
    // byte for byte.
    EXPECT_EQ(DatasetRecord::LoadFromFile(file).ToBytes(), Global::CurrentDataset.ToBytes());

    // One byte less is unreadable, and the message says why; a byte more is not read.
    std::string bytes = ReadText(file);
    WriteText(folder.File("long.ids"), bytes + "x");
    WriteText(folder.File("short.ids"), bytes.substr(0, bytes.size() - 1));
    std::string zeroRays = bytes;
    // Sets the four bytes from offset 1164 to zero, which the loader then reports as a Number of
    // Rays of 0. The length stays the same, so only the check of the value can refuse the file.
    zeroRays.replace(1164, 4, std::string(4, '\0'));
    WriteText(folder.File("norays.ids"), zeroRays);
    std::string baffled = bytes;
    baffled[0] = 't'; // 116
    WriteText(folder.File("baffled.ids"), baffled);
    const struct {
        // The reason follows the general message on a line of its own; a null pointer means that
        // no such line is expected, as for the file that does not exist.
        const char *name, *why;
    } bad[] = {{"short.ids", "The file is cut short: it holds 69975 bytes, a whole record 69976"},
               {"norays.ids", "Number of Rays is 0 where a dataset has 1 to 1000000000"},
               {"baffled.ids", "Baffled Cavity is 116 where a dataset has 0 (not ticked) or 1 (ticked)"},
               {"missing.ids", nullptr}};
    for (const auto &c : bad) {
        dialogs->ExpectOpenFile("VELMORA: Load from *.ids", folder.File(c.name));
        dialogs->ExpectMessage("Error reading file \"" + folder.File(c.name) + "\""
                               + (c.why ? std::string("\r") + c.why : std::string()));
        // No name prompt is scripted for these files: the error has to come before a name is asked
        // for.
        form->LoadFromIds();
        EXPECT_EQ(Master().RecordCount(), 1) << c.name;
    }

    dialogs->ExpectOpenFile("VELMORA: Load from *.ids", file);
    dialogs->ExpectInput("Enter Dataset Name:", "Loaded");
    // The loaded dataset gets the current clock time instead of the time in the file, so the clock
    // must move on to keep creation times unique.
    dialogs->now += 1;
    form->LoadFromIds();
    ASSERT_EQ(Master().RecordCount(), 2);
    EXPECT_EQ(Master().FieldByName("DatasetName")->AsString(), "Loaded");
    EXPECT_EQ(Master().FieldByName("DateTime")->AsDateTime(), dialogs->now) << "a new creation time";
    EXPECT_EQ(Column(*form->cdsWL, "WL"), (std::vector<double>{0.9, 1.55}));

    // A file longer than a record loads its first record.
    dialogs->ExpectOpenFile("VELMORA: Load from *.ids", folder.File("long.ids"));
    dialogs->ExpectInput("Enter Dataset Name:", "Long");
    dialogs->now += 1;
    form->LoadFromIds();
    ASSERT_EQ(Master().RecordCount(), 3);
    EXPECT_EQ(Master().FieldByName("DatasetName")->AsString(), "Long");
    EXPECT_EQ(Column(*form->cdsWL, "WL"), (std::vector<double>{0.9, 1.55}));

    // Cancelling the name inserts nothing.
    dialogs->ExpectOpenFile("VELMORA: Load from *.ids", file);
    dialogs->ExpectInput("Enter Dataset Name:", "", false);
    form->LoadFromIds();
    EXPECT_EQ(Master().RecordCount(), 3);
}

} // namespace

// The bounds pane shows every size readably: real cavities with their decimals, a huge
// number typed by mistake with its exponent rather than as hundreds of digits.
TEST_F(MainWindowTest, CavityBoundsShowHugeSizesWithTheirExponent)
{
    struct Case {
        const char *what;
        double L, R;
        std::string expected;
    };
    // None of the cavities has a diaphragm, so the aperture radius shown equals R.
    const Case cases[] = {
        {"ordinary cavity", 10, 1.25, " Cavity bounds: 0<=z<=10; -1.25<=x, y<=1.25. Aperture Radius = 1.25"},
        {"radius of 1e300", 10, 1e300, " Cavity bounds: 0<=z<=10; -1E300<=x, y<=1E300. Aperture Radius = 1E300"},
        {"length of 2.5e12", 2.5e12, 1, " Cavity bounds: 0<=z<=2.5E12; -1<=x, y<=1. Aperture Radius = 1"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TDatasetSpec s;
        s.name = "Case " + std::to_string(n++);
        s.L = c.L;
        s.R = c.R;
        AddDataset(s);
        EXPECT_EQ(form->CavityBoundsText(false), c.expected);
        // A size written out in full, such as 1e300 with its 301 digits, would break this limit by
        // itself.
        EXPECT_LT(form->CavityBoundsText(true).size(), 100u);
    }
}
