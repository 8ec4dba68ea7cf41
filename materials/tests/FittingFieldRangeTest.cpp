// What a user types into the fitting window's spectral DHR fields and the fitting run
// window's settings: a number the field has no meaning for is refused when the field is
// left, with the field's label as the window shows it and the range it takes; nothing of it
// is stored. A number in the range is taken as typed.
#include "materials/tests/FittingFixture.h"

#include "controls/RzDBEdit.h"
#include "controls/RzDBGrid.h"
#include "controls/RzEdit.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzTabs.h"
#include "materials/FittingMonitor.h"
#include "platform/tests/UserInput.h"

#include <QTest>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Puts Text where a user types it: over an edit's text, or into a grid's first row.
void TypeInto(TControl &Control, int Column, const std::string &Text)
{
    if (Column < 0) {
        UserInput::Click(Control);
        UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    } else {
        auto &grid = dynamic_cast<TRzDBGrid &>(Control);
        const TRect cell = grid.DataCellRect(Column, 0);
        UserInput::Click(grid, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    }
    UserInput::Type(Text);
}

std::vector<std::string> MessagesSince(const TScriptedDialogs &dialogs, size_t from)
{
    std::vector<std::string> texts;
    for (size_t i = from; i < dialogs.Log().size(); ++i)
        texts.push_back(dialogs.Log()[i].text);
    return texts;
}

enum TField { fIA0, fWL, fSDHR };

struct RangeCase {
    const char *name;
    TField field;
    const char *typed;
    const char *says; // empty: taken
    double stored;    // the field's value afterwards
};

void PrintTo(const RangeCase &c, std::ostream *os) { *os << c.name; }

const RangeCase rangeCases[] = {
    {"AngleBeyondGrazing", fIA0, "95",
     "95 is not a valid value for field 'Incidence Angle, IA (\xC2\xB0)'. The allowed range is 0 to 85", 20},
    {"NegativeAngle", fIA0, "-5",
     "-5 is not a valid value for field 'Incidence Angle, IA (\xC2\xB0)'. The allowed range is 0 to 85", 20},
    {"AngleAtItsEnd", fIA0, "85", "", 85},
    {"NormalIncidence", fIA0, "0", "", 0},
    {"ZeroWavelength", fWL, "0",
     "0 is not a valid value for field 'Wavelength (\xC2\xB5m)'. The allowed range is 1E-6 to 1000000", 0.5},
    {"NegativeWavelength", fWL, "-5",
     "-5 is not a valid value for field 'Wavelength (\xC2\xB5m)'. The allowed range is 1E-6 to 1000000", 0.5},
    {"Wavelength", fWL, "2.5", "", 2.5},
    {"NegativeDHR", fSDHR, "-5", "-5 is not a valid value for field 'DHR(IA)'. The allowed range is 0 to 1", 0.3},
    {"DHRAboveOne", fSDHR, "1.5", "1.5 is not a valid value for field 'DHR(IA)'. The allowed range is 0 to 1", 0.3},
    {"BlackDHR", fSDHR, "0", "", 0},
};

class FittingFieldRange : public FittingTesting::FittingTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(FittingFieldRange, IsRefusedWithTheLabelAndRangeOrTaken)
{
    const RangeCase &c = GetParam();
    OpenEmpty();
    Add("Paint", {{10, {{-40, 0.10}, {0, 0.20}}}});
    AddSpectral(20, {{0.5, 0.30}});
    form->SetBounds(0, 0, 1400, 860);
    ASSERT_TRUE(UserInput::ShowActive(*form));
    form->pcFit->SetActivePage(form->tsSplitting);

    const size_t from = dialogs.Log().size();
    if (*c.says) {
        dialogs.ExpectMessage(c.says);
        // Closing on the refused typing asks to discard it.
        dialogs.ExpectYesNo(Global::DiscardEditQuestion(c.says), Dialogs::mrYes);
    }
    if (c.field == fIA0)
        TypeInto(*form->edIA0, -1, c.typed);
    else
        TypeInto(*form->dbsgSDHR, c.field == fWL ? 0 : 1, c.typed);
    UserInput::Click(*form->edFind);
    if (*c.says)
        EXPECT_EQ(MessagesSince(dialogs, from), std::vector<std::string>{c.says});
    else
        EXPECT_TRUE(MessagesSince(dialogs, from).empty());
    form->Close();
    EXPECT_TRUE(dialogs.Done());
    const char *field = c.field == fIA0 ? "IA0" : c.field == fWL ? "WL" : "SDHR";
    DB::TDataSet &table = c.field == fIA0 ? M() : S();
    EXPECT_EQ(table.State(), DB::TDataSetState::dsBrowse);
    EXPECT_EQ(table.FieldByName(field)->AsFloat(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(SpectralDHR, FittingFieldRange, ::testing::ValuesIn(rangeCases),
                         [](const auto &c) { return std::string(c.param.name); });

// The run window's settings: a number of restarts and a stagnation length the record cannot
// store are refused when the setting is left, and the edit shows again what the run uses
// (1e999 became 100 and -5 became 1 without a word).
struct SettingCase {
    const char *name;
    bool restarts; // otherwise the stagnation length
    const char *typed; // keys; the edit lets through only what a number is written with
    const char *shown; // what the refusal quotes; null: taken
    long double used;  // what the edit holds afterwards
};

void PrintTo(const SettingCase &c, std::ostream *os) { *os << c.name; }

const char *const wholeRestarts = " is not a valid value for field 'Number of Restarts'. The allowed values are the whole "
                                  "numbers 1 to 100";
const char *const stagnationRange = " is not a valid value for field 'Stagnation Length'. The allowed range is 0.05 to 1";

// The record holds 20 restarts and a stagnation length of 0.25. The restarts' edit takes
// digits and the sign only ("1e999" arrives as 1999, "2.5" as 25).
const SettingCase settingCases[] = {
    {"RestartsBeyondADouble", true, "1e999", "1999", 20},
    {"NegativeRestarts", true, "-5", "-5", 20},
    {"NoRestarts", true, "0", "0", 20},
    {"TooManyRestarts", true, "101", "101", 20},
    {"BlankRestarts", true, "", "A blank", 20},
    {"Restarts", true, "7", nullptr, 7},
    {"StagnationBeyondADouble", false, "1e999", "1999", 0.25L},
    {"NegativeStagnation", false, "-5", "-5", 0.25L},
    {"NoStagnation", false, "0", "0", 0.25L},
    {"Stagnation", false, "0.5", nullptr, 0.5L},
};

class FittingRunSetting : public FittingTesting::FittingTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(FittingRunSetting, IsRefusedWithTheLabelAndRangeOrTaken)
{
    const SettingCase &c = GetParam();
    OpenEmpty();
    Add("Paint", {{10, {{-40, 0.10}, {0, 0.20}}}});
    auto *monitor = new TFFittingMonitor(form);
    ASSERT_TRUE(UserInput::ShowActive(*monitor));
    TRzSpinEdit *edit = c.restarts ? monitor->seRestarts : monitor->seStagnation;
    const std::string says = c.shown ? std::string(c.shown) + (c.restarts ? wholeRestarts : stagnationRange) : "";
    if (c.shown)
        dialogs.ExpectMessage(says);
    const size_t from = dialogs.Log().size();
    UserInput::Click(*edit);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    if (*c.typed)
        UserInput::Type(c.typed);
    else
        UserInput::Key(Qt::Key_Delete);
    // Leaving the setting, as a person does, by Tab.
    UserInput::Key(Qt::Key_Tab);
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(MessagesSince(dialogs, from), c.shown ? std::vector<std::string>{says} : std::vector<std::string>{});
    EXPECT_EQ(edit->Value(), c.used);
    monitor->Close();
}

INSTANTIATE_TEST_SUITE_P(Settings, FittingRunSetting, ::testing::ValuesIn(settingCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
