// The model builder's spectral DHR splitting fed what a user can type with real keys: the
// wavelength and the measured DHR of a row of its table, and the incidence angle IA0 the
// splitting and "Plot DHR vs. WL" use. A wavelength of 0 or below (the table took 0 and -5)
// and an angle the splitting does not take are refused by name; nothing refused is stored,
// drawn or computed with. A spectral DHR file holding such a wavelength is refused whole.
#include "materials/ModelBuilder.h"

#include "appkit/Global.h"
#include "chart/engine/Chart.h"
#include "controls/RzButton.h"
#include "controls/RzDBGrid.h"
#include "controls/RzEdit.h"
#include "controls/RzTabs.h"
#include "materials/tests/ChartProbe.h"
#include "materials/tests/MaterialsFixture.h"
#include "platform/db/DBClient.h"
#include "platform/tests/UserInput.h"

#include <QTest>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using MaterialsTesting::TTempFolder;
using ModelBuilder::TSplitRow;

namespace {

struct SplitTyped {
    const char *name;
    const char *text; // nullptr: the field's own number beyond what it takes
};

void PrintTo(const SplitTyped &v, std::ostream *os) { *os << v.name; }

// A grid's cell emptied is left out: its editor keeps or refuses it by how it was opened.
const SplitTyped gridValues[] = {{"Letters", "abc"}, {"Zero", "0"},       {"Negative", "-5"},
                                 {"Beyond", nullptr}, {"Huge", "1e999"}, {"NaN", "nan"}};

const SplitTyped editValues[] = {{"Letters", "abc"}, {"Blank", ""},        {"Negative", "-5"},
                                 {"Beyond", "85.5"}, {"Huge", "1e999"},    {"NaN", "nan"}};

// A column of the splitting table, as the grid shows it.
struct SplitColumn {
    const char *name;
    int column;
    const char *field;
    const char *label;
    const char *allowed;
    bool zeroTaken;
    const char *beyond;
};

void PrintTo(const SplitColumn &c, std::ostream *os) { *os << c.name; }

const SplitColumn splitColumns[] = {
    {"Wavelength", 0, "WL", "Wavelength (\xC2\xB5m)", "The allowed range is 1E-6 to 1000000", false, "2000000"},
    {"MeasuredDHR", 1, "SDHR", "DHR(IA)", "The allowed range is 0 to 1", true, "1.5"},
};

class SplittingWindow {
protected:
    TTempFolder temp;
    TScriptedDialogs dialogs;
    std::unique_ptr<TApplication> app = std::make_unique<TApplication>();
    TFModelBuilder *form = nullptr;

    // The window on its splitting tab with one row, 0.5 µm and a DHR of 0.3, split or not.
    void Open(bool Split)
    {
        Global::SetFolders(temp.path.string());
        form = new TFModelBuilder(app.get());
        form->SetBounds(0, 0, 1200, 800);
        TSplitRow row;
        row.WL = 0.5L;
        row.SDHR = 0.3L;
        if (Split) {
            row.SDHR_D = row.RD = 0.1L;
            row.SDHR_S = row.RS = 0.1L;
            row.SDHR_G = row.RG = 0.1L;
            row.Computed = true;
        }
        form->SetRows({row});
        ASSERT_TRUE(UserInput::ShowActive(*form));
        form->pcMain->SetActivePage(form->tsSplitting);
    }

    std::vector<std::string> MessagesSince(size_t From) const
    {
        std::vector<std::string> texts;
        for (size_t i = From; i < dialogs.Log().size(); ++i)
            texts.push_back(dialogs.Log()[i].text);
        return texts;
    }

    std::vector<ChartProbe::TPoints> Drawn() const
    {
        std::vector<ChartProbe::TPoints> points;
        for (TChart *chart : {form->chSDHR, form->chPartial})
            for (int s = 0; s < ChartProbe::SeriesCount(*chart); ++s)
                points.push_back(ChartProbe::SeriesPointsOf(*chart, s));
        return points;
    }
};

class SplittingGridTable : public SplittingWindow,
                           public ::testing::TestWithParam<std::tuple<SplitColumn, SplitTyped>> {
protected:
    ~SplittingGridTable() override { app.reset(); }
};

class SplittingAngleTable : public SplittingWindow, public ::testing::TestWithParam<std::tuple<bool, SplitTyped>> {
protected:
    ~SplittingAngleTable() override { app.reset(); }
};

} // namespace

TEST_P(SplittingGridTable, TakesWhatAMeasurementCanBeAndRefusesTheRestByName)
{
    const auto &[c, v] = GetParam();
    Open(false);
    const std::string name = v.name;
    const std::string typed = v.text ? v.text : c.beyond;
    const bool keysRefused = name == "Letters" || name == "NaN";
    const bool taken = keysRefused || (name == "Zero" && c.zeroTaken);
    const std::string refusal = typed + " is not a valid value for field '" + c.label + "'. " + c.allowed;
    DB::TClientDataSet &table = *form->cdsSDHR;
    const double held = table.FieldByName(c.field)->AsFloat();
    const auto drawn = Drawn();

    if (!taken)
        dialogs.ExpectMessage(refusal);
    const size_t from = dialogs.Log().size();
    const TRect cell = form->dbsgSDHR->DataCellRect(c.column, 0);
    UserInput::Click(*form->dbsgSDHR, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    UserInput::Type(typed);
    UserInput::Click(*form->edIA0); // leaving the grid posts the row
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(MessagesSince(from), taken ? std::vector<std::string>{} : std::vector<std::string>{refusal});
    if (table.State() != DB::TDataSetState::dsBrowse)
        table.Cancel();
    ASSERT_EQ(table.RecordCount(), 1);
    table.First();
    if (taken && !keysRefused) {
        EXPECT_EQ(table.FieldByName(c.field)->AsFloat(), 0.0);
    } else {
        EXPECT_EQ(table.FieldByName(c.field)->AsFloat(), held) << "nothing refused is stored";
        EXPECT_EQ(Drawn(), drawn) << "nor drawn";
    }
    form->Close();
}

INSTANTIATE_TEST_SUITE_P(ModelBuilder, SplittingGridTable,
                         ::testing::Combine(::testing::ValuesIn(splitColumns), ::testing::ValuesIn(gridValues)),
                         [](const auto &c) {
                             return std::string(std::get<0>(c.param).name) + std::get<1>(c.param).name;
                         });

// IA0 typed, then Compute (which splits the row) or "Plot DHR vs. WL" (which shows the DHR of
// a split model at that angle): an angle that is no number, or none from 0 to 85 degrees, is
// refused by both, and nothing is computed or shown.
TEST_P(SplittingAngleTable, IsRefusedByComputeAndByThePlotOfDHRAgainstWavelength)
{
    const auto &[plot, v] = GetParam();
    Open(plot);
    const std::string text = v.text;
    long double number = 0;
    const bool readable = SysUtils::TryStrToFloat(text, number);
    // "Plot DHR vs. WL" reads an angle that is no number as 0, as it always has.
    std::string expected;
    if (readable)
        expected = "Incidence Angle for Spectral DHR (" + SysUtils::FloatToStr(number)
                   + "\xC2\xB0) must be from 0\xC2\xB0 to 85\xC2\xB0";
    else if (!plot)
        expected = "Invalid value for the Incidence Angle for Spectral DHR";
    if (expected.empty())
        GTEST_SKIP() << "an angle that is no number is plotted at 0";
    UserInput::Click(*form->edIA0);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    if (text.empty())
        UserInput::Key(Qt::Key_Delete);
    else
        UserInput::Type(text);
    EXPECT_EQ(form->edIA0->Text(), text);
    const auto rows = form->Rows();
    const auto drawn = Drawn();
    const size_t from = dialogs.Log().size();
    dialogs.ExpectMessage(expected);
    UserInput::Click(plot ? *form->btnPlotDHRWL : *form->btnCompute);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(MessagesSince(from), std::vector<std::string>{expected}) << "no window shown, nothing run";
    EXPECT_FALSE(form->Running());
    const auto after = form->Rows();
    ASSERT_EQ(after.size(), rows.size());
    EXPECT_EQ(after[0].Computed, rows[0].Computed);
    EXPECT_EQ(after[0].RD, rows[0].RD);
    EXPECT_EQ(Drawn(), drawn);
    form->Close();
}

INSTANTIATE_TEST_SUITE_P(ModelBuilder, SplittingAngleTable,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(editValues)), [](const auto &c) {
                             return std::string(std::get<0>(c.param) ? "PlotDHRvsWL" : "Compute")
                                    + std::get<1>(c.param).name;
                         });

// A spectral DHR file's wavelengths are those the table takes: one of 0, below 0 or beyond
// 10^6 µm refuses the file, the last the table takes passes.
TEST(SplittingFileRows, WavelengthsOutsideTheTablesRangeRefuseTheFile)
{
    struct Case {
        long double wl;
        std::string error;
    };
    const Case cases[] = {
        {0, "Wavelength (\xC2\xB5m) value 0 is out of range (1E-6..1000000)"},
        {-5, "Wavelength (\xC2\xB5m) value -5 is out of range (1E-6..1000000)"},
        {2e6L, "Wavelength (\xC2\xB5m) value 2000000 is out of range (1E-6..1000000)"},
        {1e-6L, ""},
        {1e6L, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(double(c.wl));
        TSplitRow good;
        good.WL = 2;
        good.SDHR = 0.5L;
        TSplitRow row;
        row.WL = c.wl;
        row.SDHR = 0.25L;
        std::vector<TSplitRow> table = {good};
        int rejected = -1;
        std::string error;
        EXPECT_EQ(ModelBuilder::MergeRows({good, row}, table, rejected, error), c.error.empty());
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(table.size(), c.error.empty() ? 2u : 1u) << "the table is left as it was";
    }
}
