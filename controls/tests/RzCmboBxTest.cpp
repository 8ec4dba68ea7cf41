#include "controls/RzCmboBx.h"

#include "ControlTestKit.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/CustomForms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ControlTestKit::PressKey;
using ControlTestKit::Type;

namespace {

struct ComboFixture : ::testing::Test {
    TRzComboBox combo{nullptr};
    std::vector<std::string> events;
    void SetUp() override
    {
        combo.OnChange = [this](TObject *) { events.push_back("change"); };
        combo.OnClick = [this](TObject *) { events.push_back("click"); };
    }
    void Fill(std::initializer_list<const char *> items, std::initializer_list<const char *> values)
    {
        for (const char *s : items)
            combo.Items().Add(s);
        for (const char *s : values)
            combo.Values().Add(s);
    }
};

} // namespace

TEST_F(ComboFixture, ValueReadsTheValuesEntryOrTheText)
{
    for (TComboBoxStyle style : {StdCtrls::csDropDown, StdCtrls::csDropDownList}) {
        TRzComboBox c(nullptr);
        c.SetStyle(style);
        for (const char *s : {"Red", "Green", "Blue"})
            c.Items().Add(s);
        for (const char *s : {"1", ""})
            c.Values().Add(s);
        struct Case {
            int index;
            const char *value;
        } cases[] = {{0, "1"}, {1, "Green"}, {2, "Blue"}, {-1, ""}};
        for (const auto &k : cases) {
            c.SetItemIndex(k.index);
            EXPECT_EQ(c.Value(), k.value) << style << " " << k.index;
        }
    }
}

TEST_F(ComboFixture, ValueWriteSelectsTheFirstMatchOrNothing)
{
    Fill({"One", "Two", "Deux"}, {"1", "2", "2"});
    struct Case {
        const char *written;
        int index;
    } cases[] = {{"2", 1}, {"1", 0}, {"One", -1}, {"", -1}, {"2", 1}};
    for (const auto &k : cases) {
        combo.SetValue(k.written);
        EXPECT_EQ(combo.ItemIndex(), k.index) << k.written;
    }
    EXPECT_TRUE(events.empty()) << "writing Value fires no events";
}

TEST_F(ComboFixture, ValueWriteComparesWithWhatIsShown)
{
    Fill({"One", "Two"}, {"1", "2"});
    combo.SetValue("2");
    combo.SetItemIndex(0); // the user (or code) moved the selection away
    combo.SetValue("2");   // the same value as written last must still select it
    EXPECT_EQ(combo.ItemIndex(), 1);
}

TEST_F(ComboFixture, ValuesChangeReselectsByTheShownValue)
{
    Fill({"One", "Two"}, {});
    combo.SetItemIndex(1);
    combo.Values().Add("a");
    combo.Values().Add("b");
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(combo.Value(), "b");
    // Both items now carry "x": the shown value selects the first of them.
    combo.Values().Put(0, "x");
    combo.Values().Put(1, "x");
    EXPECT_EQ(combo.ItemIndex(), 0);
}

TEST_F(ComboFixture, WheelStepsAndStopsAtBothEnds)
{
    Fill({"A", "B", "C"}, {});
    combo.SetStyle(StdCtrls::csDropDownList);
    combo.SetItemIndex(0);
    struct Step {
        bool down;
        int index;
        size_t events;
    } steps[] = {{false, 0, 0}, {true, 1, 2}, {true, 2, 4}, {true, 2, 4}, {false, 1, 6}};
    for (const auto &s : steps) {
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, s.down ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(combo.Host(), &wheel);
        EXPECT_EQ(combo.ItemIndex(), s.index);
        EXPECT_EQ(events.size(), s.events);
    }
    combo.SetReadOnly(true);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(combo.Host(), &wheel);
    EXPECT_EQ(combo.ItemIndex(), 1);
}

TEST_F(ComboFixture, DropDownListSearchesIncrementally)
{
    Fill({"Alpha", "Beta", "Better"}, {});
    combo.SetStyle(StdCtrls::csDropDownList);
    combo.SetItemIndex(0);
    char k = 'b';
    combo.KeyPress(k);
    EXPECT_EQ(combo.ItemIndex(), 1);
    for (char ch : std::string("ett")) {
        k = ch;
        combo.KeyPress(k);
    }
    EXPECT_EQ(combo.ItemIndex(), 2);
    EXPECT_EQ(combo.SearchString(), "bett");
    k = 'x'; // no item starts with "bettx": beep, nothing changes
    const int beeps = combo.InvalidKeyCount();
    combo.KeyPress(k);
    EXPECT_EQ(combo.ItemIndex(), 2);
    EXPECT_EQ(combo.InvalidKeyCount(), beeps + 1);
    k = '\b';
    combo.KeyPress(k);
    k = '\b';
    combo.KeyPress(k); // "be": the first match is Beta again
    EXPECT_EQ(combo.ItemIndex(), 1);
    combo.SearchTimerExpired();
    EXPECT_EQ(combo.SearchString(), "");
    events.clear();
    k = '\b'; // an empty search: nothing changes
    combo.KeyPress(k);
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_TRUE(events.empty());
}

// ---------------------------------------------------------------- completion as typed

namespace {
struct TypingFixture : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    TRzComboBox *combo = new TRzComboBox(form.get());
    TRzComboBox *other = new TRzComboBox(form.get());
    std::vector<std::string> events;
    void SetUp() override
    {
        form->SetBounds(0, 0, 300, 100);
        combo->SetParent(form.get());
        combo->SetBounds(10, 10, 120, 22);
        other->SetParent(form.get());
        other->SetBounds(10, 40, 120, 22);
        for (const char *s : {"Alpha", "Beta", "Better"})
            combo->Items().Add(s);
        combo->OnMatch = [this](TObject *) { events.push_back("match " + combo->Text()); };
        combo->OnNotInList = [this](TObject *) { events.push_back("not in list " + combo->Text()); };
        form->Show();
        combo->SetFocus();
    }
    std::string Shown() const
    {
        // The text with the completed (selected) tail in brackets.
        const std::string t = combo->Text();
        const int s = combo->SelStart(), n = combo->SelLength();
        return t.substr(0, s) + "[" + t.substr(s, n) + "]" + t.substr(s + n);
    }
};
} // namespace

TEST_F(TypingFixture, TypedTextIsCompletedAndBackspaceShortensTheSearch)
{
    Type(*combo, "b");
    EXPECT_EQ(Shown(), "B[eta]");
    EXPECT_EQ(events, (std::vector<std::string>{"match Beta"}));
    Type(*combo, "ett");
    EXPECT_EQ(Shown(), "Bett[er]");
    EXPECT_EQ(combo->ItemIndex(), 2);
    Type(*combo, "\b");
    EXPECT_EQ(Shown(), "Bet[a]");
    EXPECT_EQ(combo->ItemIndex(), 1);
    // A text no item starts with is typed as it is.
    Type(*combo, "x");
    EXPECT_EQ(combo->Text(), "Betx");
    EXPECT_EQ(combo->ItemIndex(), -1);
    other->SetFocus();
    EXPECT_EQ(events.back(), "not in list Betx");
}

TEST_F(TypingFixture, KeepSearchCaseKeepsTheTypedLetters)
{
    combo->KeepSearchCase = true;
    Type(*combo, "BE");
    EXPECT_EQ(Shown(), "BE[ta]");
    combo->KeepSearchCase = false;
    combo->SetText("");
    Type(*combo, "be");
    EXPECT_EQ(Shown(), "Be[ta]");
}

TEST_F(TypingFixture, WithoutAllowEditOnlyTextLeadingToAnItemIsTyped)
{
    combo->AllowEdit = false;
    Type(*combo, "al");
    EXPECT_EQ(Shown(), "Al[pha]");
    const int beeps = combo->InvalidKeyCount();
    Type(*combo, "z");
    EXPECT_EQ(combo->Text(), "Alpha");
    EXPECT_EQ(combo->InvalidKeyCount(), beeps + 1);
    events.clear();
    other->SetFocus();
    EXPECT_TRUE(events.empty()) << "an item's text is in the list";
}

TEST_F(TypingFixture, DropDownListSearchWindowEndsAfterOneAndAHalfSeconds)
{
    TRzManualClock clock;
    combo->SetStyle(StdCtrls::csDropDownList);
    combo->SetItemIndex(0);
    Type(*combo, "b");
    clock.Advance(1000);
    Type(*combo, "ett");
    EXPECT_EQ(combo->ItemIndex(), 2) << "bett, typed within the window";
    clock.Advance(1499);
    EXPECT_EQ(combo->SearchString(), "bett");
    clock.Advance(1);
    EXPECT_EQ(combo->SearchString(), "");
    Type(*combo, "a");
    EXPECT_EQ(combo->ItemIndex(), 0) << "a new search after the pause";
}

TEST_F(TypingFixture, DroppedListIsAsWideAsTheWidestItem)
{
    combo->Items().Add("A rather long item that needs a wide list");
    combo->DropDown();
    TBitmap scratch(1, 1);
    scratch.Canvas().Font().Assign(combo->Font());
    const int widest = scratch.Canvas().TextWidth("A rather long item that needs a wide list");
    EXPECT_EQ(combo->ActualDropDownWidth(), std::max(widest + 8, combo->Width()));
    combo->DropDownWidth = 300;
    combo->DropDown();
    EXPECT_EQ(combo->ActualDropDownWidth(), 300);
    std::vector<std::string> ends;
    combo->OnSelEndCancel = [&](TObject *) { ends.push_back("cancel"); };
    combo->OnSelEndOk = [&](TObject *) { ends.push_back("ok"); };
    combo->CloseUp();
    EXPECT_EQ(ends, (std::vector<std::string>{"cancel"}));
}
