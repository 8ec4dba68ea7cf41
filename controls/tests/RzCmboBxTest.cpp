#include "controls/RzCmboBx.h"

#include "ControlTestKit.h"

#include <gtest/gtest.h>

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
