// A run setting of the fitting run window typed beyond what a run can take, with real keys:
// "1e999" reaches the edit as 1999 (the "e" is no key of a number, and rings the bell), and
// leaving the edit by Tab, or pressing Run, refuses it by the field's label and range as the
// other windows' numeric fields do. The typed text stays for the user to mend, with the focus
// back on it, and no run starts with the number the edit held before.
#include "materials/tests/FittingFixture.h"

#include "controls/RzButton.h"
#include "controls/RzEdit.h"
#include "controls/RzSpnEdt.h"
#include "materials/FittingMonitor.h"
#include "platform/tests/UserInput.h"

#include <QTest>

#include <ostream>
#include <string>
#include <vector>

namespace FittingMonitorSettingsTesting {

enum class TLeave { Tab, RunButton };

struct TSettingCase {
    const char *name;
    const char *edit;
    const char *typed;
    const char *reaching; // what the edit holds once typed
    const char *says;
    TLeave leave;
};

void PrintTo(const TSettingCase &c, std::ostream *os) { *os << c.name; }

const char *const RestartsRefusal =
    "1999 is not a valid value for field 'Number of Restarts'. The allowed values are the whole numbers 1 to 100";
const char *const StagnationRefusal =
    "1999 is not a valid value for field 'Stagnation Length'. The allowed range is 0.05 to 1";

const TSettingCase settingCases[] = {
    {"RestartsHugeByTab", "seRestarts", "1e999", "1999", RestartsRefusal, TLeave::Tab},
    {"RestartsHugeByRun", "seRestarts", "1e999", "1999", RestartsRefusal, TLeave::RunButton},
    {"StagnationHugeByTab", "seStagnation", "1e999", "1999", StagnationRefusal, TLeave::Tab},
    {"StagnationHugeByRun", "seStagnation", "1e999", "1999", StagnationRefusal, TLeave::RunButton},
    {"StagnationBelowByTab", "seStagnation", "0.01", "0.01",
     "0.01 is not a valid value for field 'Stagnation Length'. The allowed range is 0.05 to 1", TLeave::Tab},
    {"RestartsZeroByRun", "seRestarts", "0", "0",
     "0 is not a valid value for field 'Number of Restarts'. The allowed values are the whole numbers 1 to 100",
     TLeave::RunButton},
};

class FittingMonitorSettings : public FittingTesting::FittingTest,
                               public ::testing::WithParamInterface<TSettingCase> {
protected:
    ~FittingMonitorSettings() override { FFittingMonitor = nullptr; }
};

} // namespace FittingMonitorSettingsTesting

using FittingMonitorSettingsTesting::FittingMonitorSettings;

TEST_P(FittingMonitorSettings, RefusesByLabelAndRangeAndKeepsTheFocusOnTheField)
{
    const FittingMonitorSettingsTesting::TSettingCase &c = GetParam();
    OpenEmpty();
    Add("Paint", {{10, {{-40, 0.10}, {0, 0.20}}}});
    auto *monitor = new TFFittingMonitor(form);
    ASSERT_TRUE(UserInput::ShowActive(*monitor));
    // A run that would start anyway is stopped at its first look at the messages.
    dialogs.OnProcessMessages = [monitor] {
        if (monitor->btnStop->Enabled())
            monitor->btnStop->Click();
    };
    auto *edit = dynamic_cast<TRzSpinEdit *>(monitor->FindComponent(c.edit));
    ASSERT_NE(edit, nullptr);
    UserInput::Click(*edit, 10, edit->Height() / 2);
    ASSERT_EQ(UserInput::FocusControl(), edit);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    const int beeps = dialogs.beeps;
    UserInput::Type(c.typed);
    EXPECT_EQ(edit->Text(), c.reaching);
    if (std::string(c.typed) != c.reaching) {
        EXPECT_GT(dialogs.beeps, beeps) << "the key no number holds rings the bell";
    }

    const size_t before = dialogs.Log().size();
    dialogs.ExpectMessage(c.says);
    if (c.leave == FittingMonitorSettingsTesting::TLeave::Tab)
        UserInput::Key(Qt::Key_Tab);
    else
        UserInput::Click(*monitor->btnRun);
    dialogs.OnProcessMessages = nullptr;
    EXPECT_TRUE(dialogs.Done());
    std::vector<std::string> said;
    for (size_t i = before; i < dialogs.Log().size(); ++i)
        said.push_back(dialogs.Log()[i].text);
    EXPECT_EQ(said, std::vector<std::string>{c.says}) << "told once";
    // The text stays for the user to mend, and the focus with it; no run started.
    EXPECT_EQ(UserInput::FocusControl(), edit);
    EXPECT_EQ(edit->Text(), c.reaching);
    EXPECT_EQ(monitor->edFittingStartDT->Text(), "");

    // Mended, the field is left without a word.
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    UserInput::Type("1");
    const size_t mended = dialogs.Log().size();
    UserInput::Key(Qt::Key_Tab);
    EXPECT_EQ(dialogs.Log().size(), mended);
    EXPECT_NE(UserInput::FocusControl(), edit);
    EXPECT_EQ(edit->Value(), 1.0L);
    monitor->Close();
}

INSTANTIATE_TEST_SUITE_P(RunSettings, FittingMonitorSettings,
                         ::testing::ValuesIn(FittingMonitorSettingsTesting::settingCases),
                         [](const auto &c) { return std::string(c.param.name); });
