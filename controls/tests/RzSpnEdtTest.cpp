#include "controls/RzSpnEdt.h"

#include "ControlTestKit.h"
#include "platform/widgets/CustomForms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using ControlTestKit::PressKey;
using ControlTestKit::Type;

namespace {

struct SpinFixture : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    TRzSpinEdit *spin = new TRzSpinEdit(form.get());
    int changes = 0;
    void SetUp() override
    {
        spin->SetParent(form.get());
        spin->OnChange = [this](TObject *) { ++changes; };
    }
};

} // namespace

TEST_F(SpinFixture, NewSpinEditShowsZeroInTheDefaultRange)
{
    EXPECT_EQ(spin->Text(), "0");
    EXPECT_EQ(spin->Min(), 0.0L);
    EXPECT_EQ(spin->Max(), 100.0L);
    EXPECT_EQ(spin->Alignment(), Controls::taRightJustify);
}

TEST_F(SpinFixture, WritingClampsAndFormatsWithDecimals)
{
    struct Case {
        long double min, max;
        bool checkRange;
        int decimals;
        long double written;
        const char *text;
    } cases[] = {
        {0, 100, false, 0, 42, "42"},
        {0, 100, false, 0, 142, "100"},
        {0, 100, false, 0, -3, "0"},
        {-1, 1, false, 2, 0.5L, "0.50"},
        {-1, 1, false, 6, -0.25L, "-0.250000"},
        {0, 0, false, 0, 1234567, "1234567"}, // Min = Max: no range
        {0, 0, true, 0, 1234567, "0"},        // unless CheckRange
        {0, 10, false, 1, 2.25L, "2.3"},      // fixed notation rounds half away from zero
    };
    for (const auto &c : cases) {
        TRzSpinEdit e(nullptr);
        e.SetMax(1e9L);
        e.SetMin(c.min);
        e.SetMax(c.max);
        e.SetCheckRange(c.checkRange);
        e.SetDecimals(c.decimals);
        e.SetValue(c.written);
        EXPECT_EQ(e.Text(), c.text) << static_cast<double>(c.written);
    }
}

TEST_F(SpinFixture, ReadingParsesAndNeverChangesTheText)
{
    struct Case {
        const char *text;
        bool allowBlank;
        long double expected;
    } cases[] = {
        {"37", false, 37}, {"12.5", false, 12.5L},
        {"250", false, 250},    // typed beyond Max reads as typed until written back
        {"-4", false, -4},      // below Min likewise
        {"-", false, 10},       // no number: Min
        {".", false, 10},
        {"", false, 10},        // empty: Min
        {"", true, -1},         // empty with AllowBlank: BlankValue
    };
    spin->SetMin(10);
    spin->AllowKeyEdit = true;
    spin->SetIntegersOnly(false);
    spin->BlankValue = -1;
    for (const auto &c : cases) {
        spin->AllowBlank = c.allowBlank;
        spin->SetText(c.text);
        const int before = changes;
        EXPECT_EQ(spin->Value(), c.expected) << c.text;
        EXPECT_EQ(spin->Text(), c.text) << "reading rewrote the text";
        EXPECT_EQ(changes, before) << "reading fired OnChange";
    }
}

TEST_F(SpinFixture, BoundsMoveEachOtherAndReclampTheShownValue)
{
    spin->SetValue(50);
    spin->SetMin(60);
    EXPECT_EQ(spin->Text(), "60");
    spin->SetMax(60); // Min = Max without CheckRange: no range, the text stays
    EXPECT_EQ(spin->Text(), "60");
    spin->SetMax(100);
    spin->SetCheckRange(true);
    spin->SetMin(200); // above Max: Max follows
    EXPECT_EQ(spin->Max(), 200.0L);
    EXPECT_EQ(spin->Text(), "200");
    spin->SetMax(5); // below Min: Min follows
    EXPECT_EQ(spin->Min(), 5.0L);
    EXPECT_EQ(spin->Text(), "5");
    const int before = changes;
    spin->SetMax(5); // unchanged: nothing happens
    EXPECT_EQ(changes, before);
}

TEST_F(SpinFixture, IntegerValueRoundsHalvesToEven)
{
    spin->SetIntegersOnly(false);
    spin->SetDecimals(1);
    spin->SetMin(-10);
    for (auto [v, expected] : std::vector<std::pair<long double, long long>>{{2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {7.4L, 7}}) {
        spin->SetValue(v);
        EXPECT_EQ(spin->GetIntegerValue(), expected) << static_cast<double>(v);
    }
    spin->SetIntegerValue(9);
    EXPECT_EQ(spin->Text(), "9.0");
    // Switching IntegersOnly on rounds (halves to even) and drops the decimals.
    spin->SetValue(3.5L);
    spin->SetIntegersOnly(true);
    EXPECT_EQ(spin->Text(), "4");
    EXPECT_EQ(spin->Decimals(), 0);
}

TEST_F(SpinFixture, StepsKeysAndVeto)
{
    std::vector<TSpinButtonType> clicks;
    spin->OnButtonClick = [&](TObject *, TSpinButtonType b) { clicks.push_back(b); };
    spin->SetValue(10);
    PressKey(*spin, Qt::Key_Up);
    EXPECT_EQ(spin->Text(), "11");
    PressKey(*spin, Qt::Key_PageUp);
    EXPECT_EQ(spin->Text(), "21");
    PressKey(*spin, Qt::Key_Down);
    EXPECT_EQ(spin->Text(), "20");
    spin->OnChanging = [](TObject *, long double nv, bool &allow) { allow = nv < 25; };
    spin->IncrementValue(10); // vetoed: nothing changes and no button event
    EXPECT_EQ(spin->Text(), "20");
    EXPECT_EQ(clicks, (std::vector<TSpinButtonType>{sbUp, sbUp, sbDown}));
    spin->OnChanging = nullptr;
    spin->SetValue(98);
    spin->StepUp();
    spin->StepUp();
    spin->StepUp(); // clamped at Max
    EXPECT_EQ(spin->Text(), "100");
    spin->SetReadOnly(true);
    const int beeps = spin->InvalidKeyCount();
    spin->StepDown();
    EXPECT_EQ(spin->Text(), "100");
    EXPECT_EQ(spin->InvalidKeyCount(), beeps + 1);
}

TEST_F(SpinFixture, TypedCharactersFollowTheNumberRules)
{
    spin->AllowKeyEdit = true;
    spin->SetText("");
    Type(*spin, "-1a2.5");
    EXPECT_EQ(spin->Text(), "-125"); // letters and (integers only) the separator refused
    Type(*spin, "-");                 // a second sign is refused
    EXPECT_EQ(spin->Text(), "-125");
    spin->SetIntegersOnly(false);
    Type(*spin, ".5.");
    EXPECT_EQ(spin->Text(), "-125.5");
    spin->SelectAll();
    Type(*spin, "+"); // a sign over the whole selection replaces it
    EXPECT_EQ(spin->Text(), "+");

    spin->AllowKeyEdit = false;
    spin->SetValue(3);
    Type(*spin, "7");
    PressKey(*spin, Qt::Key_Backspace, "\b");
    EXPECT_EQ(spin->Text(), "3");
}

TEST_F(SpinFixture, PastedTextIsFilteredLikeTypedText)
{
    spin->AllowKeyEdit = true;
    spin->SetIntegersOnly(false);
    spin->SetText("x1y2.3.4z"); // what a paste puts into the edit
    EXPECT_EQ(spin->Text(), "12.34");
    spin->AllowKeyEdit = false;
    spin->SetValue(5);
    spin->SetText("77"); // without key editing a paste changes nothing
    EXPECT_EQ(spin->Text(), "5");
}

TEST_F(SpinFixture, LeavingNormalisesTheTypedText)
{
    spin->AllowKeyEdit = true;
    spin->SetText("250");
    spin->CMExit();
    EXPECT_EQ(spin->Text(), "100");
    spin->SetText("");
    spin->CMExit();
    EXPECT_EQ(spin->Text(), "0");
    spin->AllowBlank = true;
    spin->SetText("");
    spin->CMExit();
    EXPECT_EQ(spin->Text(), "");
}

TEST_F(SpinFixture, RapidFireButtonClicksAtPressAndOnEveryTick)
{
    spin->SetValue(1);
    TRzRapidFireButton *up = spin->UpButton();
    up->OnMouseDown = nullptr;
    // Press: one step at once, the repeat waits 400 ms first, then every 100 ms.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(up->Host(), &press);
    EXPECT_EQ(spin->Text(), "2");
    EXPECT_EQ(up->RepeatInterval(), 400);
    up->RepeatTick();
    EXPECT_EQ(up->RepeatInterval(), 100);
    up->RepeatTick();
    EXPECT_EQ(spin->Text(), "4");
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(up->Host(), &release);
    EXPECT_EQ(spin->Text(), "4"); // the release does not click again
    EXPECT_EQ(up->RepeatInterval(), 0);
}

TEST(RzSpinner, WriteStoresClampsAndFiresOnChange)
{
    TRzSpinner s(nullptr);
    s.SetMax(20);
    int changes = 0;
    s.OnChange = [&](TObject *) { ++changes; };
    s.SetValue(7);
    EXPECT_EQ(s.Value(), 7);
    EXPECT_EQ(changes, 1);
    s.SetValue(50);
    EXPECT_EQ(s.Value(), 20);
    s.SetValue(20);
    EXPECT_EQ(changes, 2);
}
