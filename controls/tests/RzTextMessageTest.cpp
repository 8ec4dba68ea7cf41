// Texts handed to controls the way window messages with a text were: the control then
// shows and does what a user typing or choosing the same would see.
#include "controls/RzCmboBx.h"
#include "controls/RzCommon.h"
#include "controls/RzEdit.h"

#include "platform/rtl/tests/CaseName.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace RzCommon;

namespace {

// Sends text-carrying messages to an edit, a combo box, a list box and a label, and checks both
// the number SendTextMessage returns and the state the control is left in. Each test gets a fresh
// form whose combo and list hold the same four items at indexes 0 to 3, and the expected indexes
// rest on that order. The find cases are a table run through a fixture derived from this one, so
// one row checks both item controls.
struct TextMessages : ::testing::Test {
    // Must stay declared ahead of the controls: members initialise in declaration order, and each
    // control's constructor is given this form.
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    TRzEdit *edit = new TRzEdit(form.get());
    TRzComboBox *combo = new TRzComboBox(form.get());
    TListBox *list = new TListBox(form.get());
    TLabel *label = new TLabel(form.get());
    void SetUp() override
    {
        form->SetBounds(0, 0, 300, 300);
        for (TControl *c : std::initializer_list<TControl *>{edit, combo, list, label})
            c->SetParent(form.get());
        list->SetTop(60);
        // Alpha is a prefix of Alphabet and beta starts in lower case, which lets the find cases
        // tell prefix from exact matches and show that case is ignored.
        for (const char *s : {"Alpha", "beta", "Alphabet", "Gamma"}) {
            SendTextMessage(combo, tmAddString, 0, s);
            SendTextMessage(list, tmAddString, 0, s);
        }
        form->Show();
    }
    void TearDown() override { form->Hide(); }
};

} // namespace

TEST_F(TextMessages, SetTextWritesWhatTheUserThenEdits)
{
    EXPECT_EQ(SendTextMessage(edit, tmSetText, 0, "12.5"), 1);
    EXPECT_EQ(edit->Text(), "12.5");
    edit->SetFocus();
    // Moves the caret behind the 5, so the typed 0 makes 12.50 and not 012.50.
    QTest::keyClick(edit->Host(), Qt::Key_End);
    QTest::keyClicks(edit->Host(), "0");
    EXPECT_EQ(edit->Text(), "12.50");
    EXPECT_EQ(SendTextMessage(label, tmSetText, 0, "Rays"), 1);
    EXPECT_EQ(label->Caption(), "Rays");
    // With no control to receive it the answer is 0, distinct from the -1 of a control that does
    // not handle the message.
    EXPECT_EQ(SendTextMessage(nullptr, tmSetText, 0, "x"), 0);
}

TEST_F(TextMessages, ReplaceSelReplacesTheSelectionOrInsertsAtTheCaret)
{
    SendTextMessage(edit, tmSetText, 0, "emissivity");
    edit->SetFocus();
    QTest::keyClick(edit->Host(), Qt::Key_Home);
    // Two Shift+Right steps from the start select "em", which the single E then replaces.
    QTest::keyClick(edit->Host(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(edit->Host(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(SendTextMessage(edit, tmReplaceSel, 0, "E"), 1);
    EXPECT_EQ(edit->Text(), "Eissivity");
    QTest::keyClick(edit->Host(), Qt::Key_End);
    SendTextMessage(edit, tmReplaceSel, 0, "!");
    EXPECT_EQ(edit->Text(), "Eissivity!");
    EXPECT_EQ(SendTextMessage(list, tmReplaceSel, 0, "x"), -1);
    EXPECT_EQ(SendTextMessage(label, tmAddString, 0, "x"), -1);
}

TEST_F(TextMessages, AddStringAppendsAndAnswersTheIndex)
{
    EXPECT_EQ(combo->Items().Count(), 4);
    EXPECT_EQ(SendTextMessage(combo, tmAddString, 0, "Delta"), 4);
    EXPECT_EQ(combo->Items().Strings(4), "Delta");
    EXPECT_EQ(SendTextMessage(list, tmAddString, 0, "Delta"), 4);
}

struct FindCase {
    const char *name;
    TTextMessage msg;
    // The search starts at the item after this index and wraps, reaching this item last; -1 starts
    // at item 0.
    int after;
    const char *text;
    int expected;
};

class TextMessageFind : public TextMessages, public ::testing::WithParamInterface<FindCase> {};

TEST_P(TextMessageFind, InComboAndListBoxAlike)
{
    const FindCase &c = GetParam();
    EXPECT_EQ(SendTextMessage(combo, c.msg, c.after, c.text), c.expected);
    EXPECT_EQ(SendTextMessage(list, c.msg, c.after, c.text), c.expected);
}

// With "alp", starting after 0 passes beta and finds Alphabet at 2, while starting after 2 passes
// Gamma and wraps to Alpha at 0.
INSTANTIATE_TEST_SUITE_P(
    Items, TextMessageFind,
    ::testing::Values(FindCase{"PrefixFromTheStart", tmFindString, -1, "alp", 0},
                      FindCase{"PrefixAfterAnItem", tmFindString, 0, "alp", 2},
                      FindCase{"PrefixWrapsAround", tmFindString, 2, "alp", 0},
                      FindCase{"PrefixInAnyCase", tmFindString, -1, "BET", 1},
                      FindCase{"PrefixMissing", tmFindString, -1, "delta", -1},
                      FindCase{"ExactSkipsALongerItem", tmFindStringExact, 0, "ALPHA", 0},
                      FindCase{"ExactWhole", tmFindStringExact, -1, "alphabet", 2},
                      FindCase{"ExactMissing", tmFindStringExact, -1, "alph", -1},
                      FindCase{"IndexBeyondTheListSearchesAll", tmFindString, 99, "gam", 3}),
    CaseName::ByName());

TEST_F(TextMessages, SelectStringSelectsTheItemTheUserThenSees)
{
    // The prefix is enough to choose the item, and the combo then shows its full text.
    EXPECT_EQ(SendTextMessage(combo, tmSelectString, -1, "gam"), 3);
    EXPECT_EQ(combo->ItemIndex(), 3);
    EXPECT_EQ(combo->Text(), "Gamma");
    EXPECT_EQ(SendTextMessage(list, tmSelectString, -1, "be"), 1);
    EXPECT_EQ(list->ItemIndex(), 1);
    // A text no item begins with leaves the choice alone.
    EXPECT_EQ(SendTextMessage(list, tmSelectString, -1, "zeta"), -1);
    EXPECT_EQ(list->ItemIndex(), 1);
}
