// The value format editor as a user drives it: what it shows for a format, what the
// controls build, and Cancel.
#include "chart/editor/TeeFormatting.h"
#include "platform/widgets/ComCtrls.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The cases call TeeFormatting::EditFormat, which blocks until its dialog closes, so the user's
// actions are queued beforehand with WhileFormatEditorShown and run from the dialog's own event
// loop. This lookup then finds the editor through the active modal window, and gives null if that
// window belongs to a control of another kind. Inside the dialog a case checks how the format was
// split over the controls, changes some of them and closes it. After the call it checks the
// returned bool and the format written to the result string.
TFormatEditor *Shown() { return dynamic_cast<TFormatEditor *>(TControl::FromHost(QApplication::activeModalWidget())); }

// Call this before EditFormat, once for each dialog: the timer fires once, in the next event loop
// that runs.
void WhileFormatEditorShown(const std::function<void(TFormatEditor &)> &Act)
{
    // The action is copied into the timer's lambda, because this function returns before the timer
    // fires and a reference to the caller's temporary would dangle.
    QTimer::singleShot(0, [Act] {
        TFormatEditor *e = Shown();
        ASSERT_TRUE(e);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(e->Host()));
        Act(*e);
        // An action that stops early, for example on a failed ASSERT, leaves the dialog open with
        // mrNone. Setting a result ends it, so that EditFormat returns and the test run does not
        // hang.
        if (e->Modal() && e->ModalResult() == Dialogs::mrNone)
            e->SetModalResult(Dialogs::mrCancel);
    });
}

bool Checked(TFormatEditor &e, const char *Name)
{
    // The name is tried as a radio button first and otherwise taken as a check box: "RBInteger"
    // ends here, "CBPercent" goes on to the next line. It has to name one of the two.
    if (auto *r = e.Control<TRadioButton>(Name))
        return r->Checked();
    return e.Control<TCheckBox>(Name)->Checked();
}

void Click(TFormatEditor &e, const char *Name) { QTest::mouseClick(e.Control(Name)->Host(), Qt::LeftButton); }

// Uses the Return key on the form, so it also covers the default button; the percent case clicks
// Button1 instead.
void Ok(TFormatEditor &e) { QTest::keyClick(e.Host(), Qt::Key_Return); }

TEST(FormatEditor, PercentWithOneFixedDecimalRoundTrips)
{
    WhileFormatEditorShown([](TFormatEditor &e) {
        EXPECT_TRUE(Checked(e, "RBInteger"));
        EXPECT_TRUE(Checked(e, "CBPercent"));
        // A percent format leaves no choice of thousands.
        EXPECT_FALSE(e.Control("CBThousands")->Enabled());
        EXPECT_TRUE(Checked(e, "CBFixedDecimals"));
        // "0.0%" has one digit before the point and one after it, so both positions are 1.
        EXPECT_EQ(e.Control<TUpDown>("UpDown1")->Position(), 1);
        EXPECT_EQ(e.Control<TUpDown>("UpDown2")->Position(), 1);
        Click(e, "Button1");
    });
    std::string result;
    EXPECT_TRUE(TeeFormatting::EditFormat(nullptr, "0.0%", result, true));
    EXPECT_EQ(result, "0.0%");
}

TEST(FormatEditor, CustomFormatIsKeptWholeAndListedOnce)
{
    WhileFormatEditorShown([](TFormatEditor &e) {
        EXPECT_TRUE(Checked(e, "RBCustom"));
        EXPECT_FALSE(Checked(e, "RBInteger"));
        auto *custom = e.Control<TComboBox>("CBCustom");
        EXPECT_TRUE(custom->Enabled());
        EXPECT_EQ(custom->Text(), "#,##0.00;(#,##0.00)");
        // A second copy of the opened format would raise this count.
        EXPECT_EQ(custom->Items().Count(), 3);
        Ok(e);
    });
    std::string result;
    EXPECT_TRUE(TeeFormatting::EditFormat(nullptr, "#,##0.00;(#,##0.00)", result, true));
    EXPECT_EQ(result, "#,##0.00;(#,##0.00)");
}

TEST(FormatEditor, DateFormatOpensInDateModeOnlyWhenAllowedToShow)
{
    WhileFormatEditorShown([](TFormatEditor &e) {
        EXPECT_TRUE(Checked(e, "RBDate"));
        EXPECT_EQ(e.Control<TComboBox>("CBDate")->Text(), "mm-yyyy");
        Ok(e);
    });
    std::string result;
    EXPECT_TRUE(TeeFormatting::EditFormat(nullptr, "mm-yyyy", result, true));
    EXPECT_EQ(result, "mm-yyyy");

    // Queued only after the first EditFormat has returned, so that it meets the second dialog.
    WhileFormatEditorShown([](TFormatEditor &e) {
        EXPECT_FALSE(e.Control("RBDate")->Visible());
        EXPECT_FALSE(e.Control("CBDate")->Visible());
        EXPECT_TRUE(Checked(e, "RBCustom")); // "yyyy" is no number format
        Ok(e);
    });
    // The last argument decides whether the date controls show. With false, the date text falls to
    // the custom mode and still comes back unchanged.
    EXPECT_TRUE(TeeFormatting::EditFormat(nullptr, "yyyy", result, false));
    EXPECT_EQ(result, "yyyy");
}

TEST(FormatEditor, GeographicFormatOpensInItsMode)
{
    WhileFormatEditorShown([](TFormatEditor &e) {
        EXPECT_TRUE(Checked(e, "RBGeo"));
        EXPECT_EQ(e.Control<TComboBox>("CBGeo")->Items().Count(), 9);
        Ok(e);
    });
    std::string result;
    EXPECT_TRUE(TeeFormatting::EditFormat(nullptr, "ddd mm ss", result, true));
    EXPECT_EQ(result, "ddd mm ss");
}

// The degree sign of the geographic formats is a character of its own in the list and in
// the format the user picks: every item reads back whole as UTF-8, and "ddd°" opens in the
// geographic mode and is kept.
TEST(FormatEditor, DegreeFormatsAreWholeCharacters)
{
    // Declared outside the lambda so that the checks can run after the dialog has closed.
    std::vector<std::string> items;
    WhileFormatEditorShown([&items](TFormatEditor &e) {
        EXPECT_TRUE(Checked(e, "RBGeo"));
        const TStrings &geo = e.Control<TComboBox>("CBGeo")->Items();
        for (int i = 0; i < geo.Count(); ++i)
            items.push_back(geo.Strings(i));
        Ok(e);
    });
    std::string result;
    EXPECT_TRUE(TeeFormatting::EditFormat(nullptr, "ddd\xC2\xB0", result, true));
    EXPECT_EQ(result, "ddd\xC2\xB0");
    // With no items the loop below would pass without checking anything.
    ASSERT_FALSE(items.empty());
    for (const std::string &item : items) {
        const QString read = QString::fromUtf8(item.data(), qsizetype(item.size()));
        // fromUtf8 puts U+FFFD in place of bytes that are not valid UTF-8, so a degree sign cut
        // down to the single byte B0 is caught here.
        EXPECT_FALSE(read.contains(QChar(0xFFFD))) << item;
        EXPECT_EQ(read.toUtf8().toStdString(), item);
    }
    EXPECT_NE(std::find(items.begin(), items.end(), "ddd\xC2\xB0"), items.end());
}

TEST(FormatEditor, EmptyFormatBuildsHash)
{
    WhileFormatEditorShown([](TFormatEditor &e) {
        EXPECT_TRUE(Checked(e, "RBInteger"));
        Ok(e);
    });
    std::string result;
    EXPECT_TRUE(TeeFormatting::EditFormat(nullptr, "", result, true));
    EXPECT_EQ(result, "#");
}

// One row of the table: what is typed and ticked, and the format it has to give. The name becomes
// part of the test's name, so it must be unique and hold only letters, digits and underscores.
struct BuildCase {
    const char *name;
    int digits;
    bool thousands;
    int decimals;
    bool fixed;
    bool currency;
    const char *expected;
};

class FormatBuild : public testing::TestWithParam<BuildCase> {};

TEST_P(FormatBuild, ControlsTypedByTheUserBuildTheFormat)
{
    const BuildCase c = GetParam();
    WhileFormatEditorShown([c](TFormatEditor &e) {
        for (auto [edit, value] : {std::pair{"Edit2", c.digits}, std::pair{"Edit1", c.decimals}}) {
            QWidget *w = e.Control(edit)->Host();
            // Selects the old text, so that the typed number replaces it instead of being added to
            // it.
            QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(w, QString::number(value));
        }
        // A click toggles, so these three steps rely on the empty format opening with the boxes
        // unticked.
        if (c.thousands)
            Click(e, "CBThousands");
        if (c.fixed)
            Click(e, "CBFixedDecimals");
        if (c.currency)
            Click(e, "CBCurrency");
        Ok(e);
    });
    std::string result;
    EXPECT_TRUE(TeeFormatting::EditFormat(nullptr, "", result, true));
    EXPECT_EQ(result, c.expected);
}

// With thousands the digits fill up from the right with # to four places: 3 gives #,000, 1 gives
// #,##0 and 0 gives #,###. Two decimals end as ## when they are optional and as 00 when they are
// fixed.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatBuild,
    testing::Values(BuildCase{"ThreeDigitsWithThousands", 3, true, 0, false, false, "#,000"},
                    BuildCase{"FourDigitsWithThousands", 4, true, 0, false, false, "0,000"},
                    BuildCase{"OneDigitWithThousands", 1, true, 0, false, false, "#,##0"},
                    BuildCase{"NoDigitsWithThousands", 0, true, 0, false, false, "#,###"},
                    BuildCase{"TwoDigitsTwoDecimals", 2, false, 2, false, false, "00.##"},
                    BuildCase{"FixedDecimalsAndCurrency", 1, false, 2, true, true, "$0.00"}),
    [](const auto &named) { return std::string(named.param.name); });

TEST(FormatEditor, CancelReturnsTheGivenFormatAfterChanges)
{
    WhileFormatEditorShown([](TFormatEditor &e) {
        Click(e, "CBThousands");
        Click(e, "RBGeo");
        EXPECT_TRUE(e.Control("CBGeo")->Enabled());
        EXPECT_FALSE(Checked(e, "RBInteger"));
        QTest::keyClick(e.Host(), Qt::Key_Escape);
    });
    std::string result;
    EXPECT_FALSE(TeeFormatting::EditFormat(nullptr, "0.00", result, true));
    // The result string started out empty, so a cancelled call still writes the given format to
    // it.
    EXPECT_EQ(result, "0.00");
}

TEST(FormatEditor, ChoosingCustomStartsFromTheBuiltNumber)
{
    WhileFormatEditorShown([](TFormatEditor &e) {
        Click(e, "RBCustom");
        EXPECT_EQ(e.Control<TComboBox>("CBCustom")->Text(), "0.00");
        EXPECT_FALSE(e.Control("CBPercent")->Enabled());
        // Going back to the number mode must find the digits and decimals as they were, since OK
        // has to build "0.00" again.
        Click(e, "RBInteger");
        EXPECT_FALSE(Checked(e, "RBCustom"));
        EXPECT_FALSE(e.Control("CBCustom")->Enabled());
        Ok(e);
    });
    std::string result;
    EXPECT_TRUE(TeeFormatting::EditFormat(nullptr, "0.00", result, true));
    EXPECT_EQ(result, "0.00");
}

} // namespace
