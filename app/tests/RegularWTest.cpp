// The regular wavelength set: its computation, its limits and its insertion.
#include "app/RegularW.h"
#include "app/tests/MainTestSupport.h"

using namespace MainTest;

namespace {

TEST(RegularWavelengths, SetsAndTheirLimits)
{
    struct Case {
        const char *min, *max;
        // Decides how the value text is read: as a number of wavelengths or as a step in the units
        // of min and max.
        RegularW::TSpecify specify;
        const char *value;
        std::string error;
        int count;
        double first, last;
    };
    // Cases that expect an error leave out count, first and last, which are then zero and not
    // looked at. Both ends of the wavelength range are accepted, as is a leading blank. The upper
    // bound of the step is Max - Min: 10000 - 5000 = 5000, and 2 - 1 = 1. A count of 2.5 lies
    // between 2 and 501 yet gets the range message, while 1e999 is treated like text that is no
    // number.
    const Case cases[] = {
        {"1", "2", RegularW::spNumberOfWavelengths, "11", "", 11, 1.0, 2.0},
        {"1", "2", RegularW::spStep, "0.1", "", 11, 1.0, 2.0},
        {" 0.0001", "10000", RegularW::spNumberOfWavelengths, "2", "", 2, 0.0001, 10000},
        {"abc", "2", RegularW::spStep, "0.1", "Invalid value for Min. Wavelength"},
        {"0.00001", "2", RegularW::spStep, "0.1", "Min. Wavelength must be from 0.0001 \xC2\xB5m to 10000 \xC2\xB5m"},
        {"1", "", RegularW::spStep, "0.1", "Invalid value for Max.Wavelength"},
        {"1", "10000.5", RegularW::spStep, "0.1", "Max. Wavelength must be from 0.0001 \xC2\xB5m to 10000 \xC2\xB5m"},
        {"2", "2", RegularW::spStep, "0.1", "Max. Wavelength must be greater than Min. Wavelength"},
        {"1", "2", RegularW::spNumberOfWavelengths, "1",
         "Invalid value for Number of Wavelengths: 1. The allowed range is 2 to 501"},
        {"1", "2", RegularW::spNumberOfWavelengths, "502",
         "Invalid value for Number of Wavelengths: 502. The allowed range is 2 to 501"},
        {"1", "2", RegularW::spNumberOfWavelengths, "2.5",
         "Invalid value for Number of Wavelengths: 2.5. The allowed range is 2 to 501"},
        {"1", "2", RegularW::spNumberOfWavelengths, "1e999", "Invalid value for Number of Wavelengths"},
        {"1", "2", RegularW::spNumberOfWavelengths, "ten", "Invalid value for Number of Wavelengths"},
        {"1", "2", RegularW::spStep, "x", "Invalid value for Step"},
        // The lower bound of the step is (Max - 0.0001)/500 whatever Min is.
        {"5000", "10000", RegularW::spStep, "15", "Step must be from 19.9999998 to 5000"},
        {"1", "2", RegularW::spStep, "1.5", "Step must be from 0.0039998 to 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.min) + ".." + c.max + " / " + c.value);
        std::vector<long double> wl;
        // Starts with a leftover text so that the successful cases prove the error is cleared, not
        // merely left untouched.
        std::string error = "stale";
        EXPECT_EQ(RegularW::ComputeWavelengths(c.min, c.max, c.specify, c.value, wl, error), c.error.empty());
        EXPECT_EQ(error, c.error);
        if (!c.error.empty()) {
            EXPECT_TRUE(wl.empty());
            // Nothing was computed, and front() or back() on an empty vector would be undefined
            // behaviour.
            continue;
        }
        // An ASSERT, since the lines below read the first and last elements and must not run on an
        // empty vector.
        ASSERT_EQ(int(wl.size()), c.count);
        EXPECT_NEAR(double(wl.front()), c.first, 1e-12);
        EXPECT_NEAR(double(wl.back()), c.last, 1e-9);
        // Neighbours must be equally far apart: 11 values from 1 to 2 leave ten gaps of 0.1.
        // Checking the ends alone would miss uneven values between them.
        for (std::size_t i = 1; i < wl.size(); ++i)
            EXPECT_NEAR(double(wl[i] - wl[i - 1]), (c.last - c.first) / (c.count - 1), 1e-12);
    }
}

TEST(RegularWavelengths, StepModeKeepsALastValueJustAboveMax)
{
    // 1 + 3·(1/3) lands within rounding of 2, above or below: kept either way.
    std::vector<long double> wl;
    std::string error;
    ASSERT_TRUE(RegularW::ComputeWavelengths("1", "2", RegularW::spStep, "0.333333333333333", wl, error)) << error;
    // Four values are expected, near 1, 1.333, 1.667 and 2. A strict cut at Max could drop the
    // last one over a rounding error, and the index 3 below would then be out of range.
    ASSERT_EQ(wl.size(), 4u);
    EXPECT_NEAR(double(wl[3]), 2.0, 1e-6);
}

TEST_F(MainWindowTest, RegularWavelengthsAreInsertedWithDuplicatesCounted)
{
    TDatasetSpec s;
    s.wl = {1.5, 1.7};
    AddDataset(s);
    std::vector<long double> wl;
    std::string error;
    // Computes 1.0, 1.1 and so on up to 2.0, which meets both wavelengths already in the dataset,
    // 1.5 and 1.7.
    ASSERT_TRUE(RegularW::ComputeWavelengths("1", "2", RegularW::spNumberOfWavelengths, "11", wl, error));

    dialogs->ExpectMessage("2 duplicated wavelengths were skipped");
    EXPECT_TRUE(RegularW::InsertWavelengths(*form, wl, false));
    // 2 stored + 11 computed - 2 duplicates = 11 records.
    EXPECT_EQ(form->cdsWL->RecordCount(), 11);
    EXPECT_EQ(Global::CurrentDataset.NWL, 11);
    // The WL array of the dataset is filled from index 1, so its 11th wavelength is compared with
    // wl[10]. InsertWavelengths brings NWL and WL up to date itself; the test makes no separate
    // packing call.
    EXPECT_EQ(Global::CurrentDataset.WL[11], wl[10]);

    dialogs->ExpectMessage("1 duplicated wavelength was skipped");
    // 1.0 is present and 5.0 is new, so one record is added, and the message changes to the
    // singular for a single duplicate.
    EXPECT_TRUE(RegularW::InsertWavelengths(*form, {1.0L, 5.0L}, false));
    EXPECT_EQ(form->cdsWL->RecordCount(), 12);

    const std::string question = "All existing wavelengths will be erasead\rContinue?";
    dialogs->ExpectYesNo(question, Dialogs::mrNo);
    // After a No the call returns false and all 12 records stay; the new wavelength is not added
    // beside them either.
    EXPECT_FALSE(RegularW::InsertWavelengths(*form, {3.0L}, true));
    EXPECT_EQ(form->cdsWL->RecordCount(), 12);
    dialogs->ExpectYesNo(question, Dialogs::mrYes);
    EXPECT_TRUE(RegularW::InsertWavelengths(*form, {3.0L}, true));
    EXPECT_EQ(Column(*form->cdsWL, "WL"), (std::vector<double>{3.0}));
    // Both tables must have their controls enabled again once the insertions are over, or the
    // grids bound to them would stop following the data.
    EXPECT_FALSE(form->cdsWL->ControlsDisabled());
    EXPECT_FALSE(form->cdsDatasets->ControlsDisabled());
}

TEST_F(MainWindowTest, RegularWavelengthsBeyondTheCapacityChangeNothing)
{
    TDatasetSpec s;
    // Drops whatever wavelengths the specification starts with, so that the dataset holds exactly
    // the 495 added below.
    s.wl.clear();
    for (int i = 1; i <= 495; ++i)
        s.wl.push_back(i);
    AddDataset(s);
    std::vector<long double> wl;
    std::string error;
    // None of the ten values from 1000 to 2000 is among 1 to 495, so all would be new: 505 against
    // a limit of 501. The call must then add none of them, not the first six.
    ASSERT_TRUE(RegularW::ComputeWavelengths("1000", "2000", RegularW::spNumberOfWavelengths, "10", wl, error));
    dialogs->ExpectMessage("A dataset cannot hold more than 501 wavelengths");
    EXPECT_FALSE(RegularW::InsertWavelengths(*form, wl, false));
    EXPECT_EQ(form->cdsWL->RecordCount(), 495);
    // Values already present do not count against the capacity.
    wl.assign({1.0L, 2.0L, 3.0L, 1000.0L});
    dialogs->ExpectMessage("3 duplicated wavelengths were skipped");
    EXPECT_TRUE(RegularW::InsertWavelengths(*form, wl, false));
    // 1, 2 and 3 are skipped as duplicates and only 1000 goes in, which makes 496.
    EXPECT_EQ(form->cdsWL->RecordCount(), 496);
}

} // namespace
