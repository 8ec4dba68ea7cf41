// The regular viewing-condition set: its computation, its messages and its insertion.
#include "app/RegularVC.h"
#include "app/tests/MainTestSupport.h"

using namespace MainTest;

namespace {

using Edits = std::array<RegularVC::TParamEdits, 4>;

// InitialVariable gives an index into the VariableNames list of the same kind, so the two must be
// changed together: the expected names sit at index 1 for kind 0, 3 for kind 1 and 2 for kind 2.
TEST(RegularViewingConditions, VariablesOfEachKind)
{
    EXPECT_EQ(RegularVC::VariableNames(0), (std::vector<std::string>{"XB", "YB", "RB"}));
    EXPECT_EQ(RegularVC::VariableNames(1), (std::vector<std::string>{"XF", "YF", "ZF", "Beta"}));
    EXPECT_EQ(RegularVC::VariableNames(2), (std::vector<std::string>{"XD", "YD", "HD", "RD"}));
    EXPECT_EQ(RegularVC::VariableNames(0)[std::size_t(RegularVC::InitialVariable(0))], "YB");
    EXPECT_EQ(RegularVC::VariableNames(1)[std::size_t(RegularVC::InitialVariable(1))], "Beta");
    EXPECT_EQ(RegularVC::VariableNames(2)[std::size_t(RegularVC::InitialVariable(2))], "HD");
}

TEST(RegularViewingConditions, OneParameterRunsAndTheOthersStayFixed)
{
    Edits e;
    // A parameter that stays fixed needs only its Min; Max and the number of values stay blank
    // without raising an error.
    e[0].Min = "1";
    e[1].Min = "-2";
    e[2].Min = "30";
    // The running parameter takes its Min, its Max and the number of values, both ends included: 0
    // to 10 in 3 values gives a spacing of 10 / (3 - 1) = 5, hence 0, 5 and 10.
    e[3] = {"0", "10", "3"};
    std::vector<RegularVC::TCondition> rows;
    std::string error;
    ASSERT_TRUE(RegularVC::ComputeConditions(1, 3, e, rows, error)) << error;
    const std::vector<RegularVC::TCondition> expected{{1, -2, 30, 0}, {1, -2, 30, 5}, {1, -2, 30, 10}};
    EXPECT_EQ(rows, expected);

    // Normal conditions have three parameters; the fourth edit is not read.
    Edits n;
    n[0] = {"0", "", ""};
    n[1] = {"-1", "1", "5"};
    n[2] = {"0.25", "", ""};
    n[3] = {"not read", "", ""};
    ASSERT_TRUE(RegularVC::ComputeConditions(0, 1, n, rows, error)) << error;
    // The vector still held the three rows of the call before, so a size of 5 also shows that the
    // old contents are replaced, not added to.
    ASSERT_EQ(rows.size(), 5u);
    // From -1 to 1 in 5 values the spacing is 0.5, which puts 0 at index 2. The unused fourth
    // member is 0.
    EXPECT_EQ(rows[2], (RegularVC::TCondition{0, 0, 0.25, 0}));
    EXPECT_EQ(rows[4][1], 1.0L);
}

TEST(RegularViewingConditions, FirstBadInputIsReported)
{
    struct Case {
        Edits edits;
        std::string error;
    };
    auto normal = [](RegularVC::TParamEdits x, RegularVC::TParamEdits y, RegularVC::TParamEdits r) {
        return Edits{x, y, r, RegularVC::TParamEdits{}};
    };
    // Each case has a single fault, so the message expected does not depend on which check runs
    // first. A running parameter is named with "min." or "max.", a fixed one by its name alone.
    // The last case uses 201 values, the largest number allowed, so that only RB is at fault.
    const Case cases[] = {
        {normal({"x", "", ""}, {"0", "1", "2"}, {"1", "", ""}), "Invalid value for XB"},
        {normal({"0", "", ""}, {"", "1", "2"}, {"1", "", ""}), "Invalid value for YB min."},
        {normal({"0", "", ""}, {"0", "1,5", "2"}, {"1", "", ""}), "Invalid value for YB max."},
        {normal({"0", "", ""}, {"1", "1", "2"}, {"1", "", ""}), "YB min. must be less then YB max."},
        {normal({"0", "", ""}, {"0", "1", "2.5"}, {"1", "", ""}), "Invalid number of values for YB"},
        {normal({"0", "", ""}, {"0", "1", "1"}, {"1", "", ""}), "Number of values for YB must be greater than 1"},
        {normal({"0", "", ""}, {"0", "1", "202"}, {"1", "", ""}),
         "Number of values for YB cannot be greater than 201"},
        {normal({"0", "", ""}, {"0", "1", "201"}, {"?", "", ""}), "Invalid value for RB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<RegularVC::TCondition> rows;
        std::string error;
        EXPECT_FALSE(RegularVC::ComputeConditions(0, 1, c.edits, rows, error));
        EXPECT_EQ(error, c.error);
        // A failed computation hands back no partial rows, not even those of parameters that were
        // valid.
        EXPECT_TRUE(rows.empty());
    }
}

TEST_F(MainWindowTest, RegularConditionsReplaceOrJoinTheTableOfTheKind)
{
    TDatasetSpec s;
    s.viewIndex = 1;
    s.vc = {{0, 0, 50, 1}};
    AddDataset(s);
    const std::vector<RegularVC::TCondition> rows{{0, 0, 40, 0}, {0, 0, 40, 5}};
    EXPECT_TRUE(RegularVC::InsertConditions(*form, 1, rows, false));
    // With the last argument false the new rows go after the existing one in the order given: Beta
    // reads 1, 0, 5, not sorted.
    EXPECT_EQ(Column(*form->cdsConical, "Beta"), (std::vector<double>{1, 0, 5}));

    const std::string question = "All Viewing Conditions for Conical Effective Emissivity will be erased.\rContinue?";
    dialogs->ExpectYesNo(question, Dialogs::mrNo);
    // Answering No makes the call return false and leaves the three rows alone; the old rows may
    // go only after a Yes.
    EXPECT_FALSE(RegularVC::InsertConditions(*form, 1, rows, true));
    EXPECT_EQ(form->cdsConical->RecordCount(), 3);
    dialogs->ExpectYesNo(question, Dialogs::mrYes);
    EXPECT_TRUE(RegularVC::InsertConditions(*form, 1, rows, true));
    EXPECT_EQ(Column(*form->cdsConical, "Beta"), (std::vector<double>{0, 5}));
    EXPECT_FALSE(Global::BulkUpdate);
    std::string error;
    // Packing carries the table over into Global::CurrentDataset, where the count must match the
    // two rows left.
    ASSERT_TRUE(form->PackCurrentDataset(Main::psGeneral | Main::psViewingConditions, error)) << error;
    EXPECT_EQ(Global::CurrentDataset.NVC, 2);
}

TEST_F(MainWindowTest, RegularConditionsBeyondTheCapacityChangeNothing)
{
    TDatasetSpec s;
    // 150 rows and 60 more would make 210, over the limit of 201. The batch is refused whole, not
    // cut down to the 51 that would fit.
    s.vc.assign(150, {0, 0, 0.5});
    AddDataset(s);
    std::vector<RegularVC::TCondition> rows(60, RegularVC::TCondition{0, 0, 0.25, 0});
    dialogs->ExpectMessage("A dataset cannot hold more than 201 viewing conditions");
    EXPECT_FALSE(RegularVC::InsertConditions(*form, 0, rows, false));
    EXPECT_EQ(form->cdsNormal->RecordCount(), 150);
    rows.resize(51);
    // 150 + 51 is exactly 201, so the limit itself is allowed. The 51 rows are identical and still
    // all go in: repeated conditions are not skipped as repeated wavelengths are.
    EXPECT_TRUE(RegularVC::InsertConditions(*form, 0, rows, false));
    EXPECT_EQ(form->cdsNormal->RecordCount(), 201);
}

} // namespace
