// The regular wavelength dialog typed into with real keys: each of its numbers fed letters, a
// blank, 0, a negative number, a number beyond what it means, 1e999 and nan. What no wavelength
// set can have is refused with the dialog's own words (the label and what it takes), the
// dialog stays open and the dataset's wavelengths stay as they were; the number of
// wavelengths, a spin edit, refuses it where it would have put its nearest bound in.
#include "app/RegularW.h"
#include "app/tests/MainTestSupport.h"

#include "controls/RzButton.h"
#include "controls/RzEdit.h"
#include "controls/RzRadChk.h"
#include "controls/RzRadGrp.h"
#include "controls/RzSpnEdt.h"
#include "controls/RzTabs.h"
#include "platform/rtl/SysUtils.h"
#include "platform/tests/UserInput.h"

#include <QTest>

#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace MainTest;

namespace {

const char *const WavelengthRange = "must be from 0.0001 \xC2\xB5m to 10000 \xC2\xB5m";

// One number of the dialog, typed last, with the others holding a set of 1 to 2 µm.
struct RegularWField {
    const char *name;
    const char *edit;
    bool step;              // typed with "Step in µm" chosen
    std::string notNumber;  // what a text that is no number (or none a double holds) is told
    std::string outOfRange; // what a number outside the field's range is told; "%" is the typed text
    const char *beyond;
    bool spin; // the keys of no number never reach it
};

void PrintTo(const RegularWField &f, std::ostream *os) { *os << f.name; }

const RegularWField regularWFields[] = {
    {"Min", "edMin", false, "Invalid value for Min. Wavelength", std::string("Min. Wavelength ") + WavelengthRange,
     "20000", false},
    {"Max", "edMax", false, "Invalid value for Max.Wavelength", std::string("Max. Wavelength ") + WavelengthRange,
     "20000", false},
    {"Step", "edStep", true, "Invalid value for Step", "Step must be from 0.0039998 to 1", "5", false},
    {"Number", "seNumber", false, "Invalid value for Number of Wavelengths",
     "Invalid value for Number of Wavelengths: %. The allowed range is 2 to 501", "600", true},
};

struct RegularWTyped {
    const char *name;
    const char *text; // nullptr: the field's own number beyond what it takes
};

void PrintTo(const RegularWTyped &v, std::ostream *os) { *os << v.name; }

const RegularWTyped regularWTyped[] = {{"Letters", "abc"}, {"Blank", ""},         {"Zero", "0"},     {"Negative", "-5"},
                                  {"Beyond", nullptr}, {"Huge", "1e999"},    {"NaN", "nan"}};

class RegularWFieldTable : public MainWindowTest,
                           public ::testing::WithParamInterface<std::tuple<RegularWField, RegularWTyped>> {};

void TypeOver(TRzCustomEdit &Edit, const std::string &Text)
{
    UserInput::Click(Edit);
    ASSERT_EQ(UserInput::FocusControl(), &Edit);
    UserInput::Key(Qt::Key_A, Qt::ControlModifier);
    if (Text.empty())
        UserInput::Key(Qt::Key_Delete);
    else
        UserInput::Type(Text);
}

} // namespace

TEST_P(RegularWFieldTable, RefusesWhatNoWavelengthSetCanHaveAndChangesNothing)
{
    const auto &[f, v] = GetParam();
    TDatasetSpec s;
    s.wl = {1.5, 1.7};
    AddDataset(s);
    auto *w = new TFRegularW(form);
    ASSERT_TRUE(UserInput::ShowActive(*w));
    w->cbClear->SetChecked(false);
    if (f.step)
        UserInput::Click(*w->rgSpecify->Button(1));
    ASSERT_EQ(w->pcSpecify->GetActivePageIndex(), f.step ? 1 : 0);
    TypeOver(*w->edMin, "1");
    TypeOver(*w->edMax, "2");
    if (f.step)
        TypeOver(*w->edStep, "0.5");
    auto *edit = dynamic_cast<TRzCustomEdit *>(w->FindComponent(f.edit));
    ASSERT_NE(edit, nullptr);

    // What reaches the field: a spin edit takes only the keys of a number.
    const std::string name = v.name;
    const std::string typed = v.text ? v.text : f.beyond;
    std::string reaching = typed;
    if (f.spin && (name == "Letters" || name == "NaN"))
        reaching = edit->Text();
    else if (f.spin && name == "Huge")
        reaching = "1999";
    long double number = 0;
    const bool readable = SysUtils::TryStrToFloat(reaching, number) && std::fabs(number) < 1e300L;
    std::string expected;
    if (f.spin && reaching == edit->Text())
        expected.clear(); // the number held, 2, is a set's
    else if (!readable)
        expected = f.notNumber;
    else {
        expected = f.outOfRange;
        if (const auto at = expected.find('%'); at != std::string::npos)
            expected.replace(at, 1, reaching);
    }

    const int beeps = dialogs->beeps;
    TypeOver(*edit, typed);
    EXPECT_EQ(edit->Text(), reaching);
    if (reaching != typed) {
        EXPECT_GT(dialogs->beeps, beeps) << "the keys of no number ring the bell";
    }
    const size_t before = dialogs->Log().size();
    if (!expected.empty())
        dialogs->ExpectMessage(expected);
    UserInput::Click(*w->btnOK);
    EXPECT_TRUE(dialogs->Done());
    std::vector<std::string> said;
    for (size_t i = before; i < dialogs->Log().size(); ++i)
        said.push_back(dialogs->Log()[i].text);
    EXPECT_EQ(said, expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected})
        << "told once";
    if (expected.empty()) {
        // Two wavelengths, 1 and 2 µm, join the set.
        EXPECT_EQ(Column(*form->cdsWL, "WL"), (std::vector<double>{1, 1.5, 1.7, 2}));
        EXPECT_EQ(w->ModalResult(), Dialogs::mrOk);
    } else {
        EXPECT_EQ(Column(*form->cdsWL, "WL"), (std::vector<double>{1.5, 1.7}));
        EXPECT_NE(w->ModalResult(), Dialogs::mrOk) << "the dialog stays open";
        EXPECT_EQ(edit->Text(), reaching) << "for the user to mend";
        if (f.spin) {
            EXPECT_EQ(UserInput::FocusControl(), edit) << "the spin edit keeps the focus";
        }
    }
    w->Close();
}

INSTANTIATE_TEST_SUITE_P(RegularWavelengths, RegularWFieldTable,
                         ::testing::Combine(::testing::ValuesIn(regularWFields), ::testing::ValuesIn(regularWTyped)),
                         [](const auto &c) {
                             return std::string(std::get<0>(c.param).name) + std::get<1>(c.param).name;
                         });
