/*
 * Checks a combo box whose items can carry a parallel list of values: reading and writing by
 * value, stepping with the wheel, searching and completing as keys are typed, and the drawing of
 * its button and items. The first tests drive a combo with no form through its methods. Those that
 * depend on focus, keys or pixels put it on a shown form and send Qt events to its host, its
 * non-client band or the view of its open list. Handlers append to a vector as they fire, so tests
 * can check the order of events and also their absence.
 */
#include "controls/RzCmboBx.h"

#include "ControlTestKit.h"
#include "platform/graphics/Graphics.h"
#include "platform/Classes.h"
#include "platform/TypInfo.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/widgets/CustomForms.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ControlTestKit::PressKey;
using ControlTestKit::Type;

namespace {

// A combo without a form, enough for tests that need neither focus nor painting. Both handlers
// write into one vector, so its size counts changes and clicks together.
struct ComboFixture : ::testing::Test {
    TRzComboBox combo{nullptr};
    std::vector<std::string> events;
    void SetUp() override
    {
        combo.OnChange = [this](TObject *) { events.push_back("change"); };
        combo.OnClick = [this](TObject *) { events.push_back("click"); };
    }
    // Values belong to items by index. The lists may differ in length: an item past the end of the
    // values simply has none.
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
    // A new combo is built for each style, so nothing carries over from the round before, and both
    // styles have to give the same answers.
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
        // There are three items but two values, "1" and an empty one. Index 0 gives its value;
        // index 1 has an empty value and index 2 none, so both fall back to the item's text; index
        // -1 selects nothing and gives an empty string.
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
    // With no values yet, the shown value of item 1 is its text, "Two". Each change to the values
    // below has the combo look up what it shows.
    Fill({"One", "Two"}, {});
    combo.SetItemIndex(1);
    // After "a" the selected item 1 still has no value of its own, and after "b" it has one. The
    // selection must stay put through the step in between, where the lists differ in length.
    combo.Values().Add("a");
    combo.Values().Add("b");
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(combo.Value(), "b");
    // Both items now carry "x": the shown value selects the first of them.
    combo.Values().Put(0, "x");
    // After the first Put the values are x, b and item 1 still shows "b". This Put turns its value
    // into "x", which is now found at index 0 first, so the selection moves up there.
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
        // A running total: a step that moves the selection adds two entries, a change and a click,
        // and a step against either end adds none.
        size_t events;
    } steps[] = {{false, 0, 0}, {true, 1, 2}, {true, 2, 4}, {true, 2, 4}, {false, 1, 6}};
    for (const auto &s : steps) {
        // 120 is one notch of a common wheel in Qt's units. A negative value turns the wheel
        // towards the user, which moves down the list.
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, s.down ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(combo.Host(), &wheel);
        EXPECT_EQ(combo.ItemIndex(), s.index);
        EXPECT_EQ(events.size(), s.events);
    }
    combo.SetReadOnly(true);
    // The selection is at 1, so this upward notch would have room to move to 0; it stays because
    // the combo is read-only and not because an end was reached.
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
    // KeyPress takes the character by reference, hence a variable in place of a literal.
    char k = 'b';
    combo.KeyPress(k);
    EXPECT_EQ(combo.ItemIndex(), 1);
    // The search grows to "be" and "bet", which still lead to Beta first, and then to "bett",
    // which only Better starts with.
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
    // The refused x was not added to the search, which is still "bett". Two backspaces therefore
    // leave "be"; had the x been kept, they would leave "bet".
    k = '\b';
    combo.KeyPress(k);
    k = '\b';
    combo.KeyPress(k); // "be": the first match is Beta again
    EXPECT_EQ(combo.ItemIndex(), 1);
    // Ends the search directly, as the timer would, without any waiting.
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
// Two combos on one shown form: combo receives the keys, and other is somewhere for the focus to
// go, since the check for a text not in the list comes when combo is left. The form owns both and
// is declared first because their initialisers use it.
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
        // The text is recorded at the moment the event fires, so a test also sees whether the
        // completion was already in place by then.
        combo->OnMatch = [this](TObject *) { events.push_back("match " + combo->Text()); };
        combo->OnNotInList = [this](TObject *) { events.push_back("not in list " + combo->Text()); };
        form->Show();
        combo->SetFocus();
    }
    // Puts text and selection into one string: "Beta" with the selection starting at 1 and 3 long
    // becomes "B[eta]". With nothing selected, an empty pair of brackets marks the caret.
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
    // The typed b turns into the item's capital B, and the rest of the first match is filled in
    // and selected, so that the next key replaces it.
    Type(*combo, "b");
    EXPECT_EQ(Shown(), "B[eta]");
    EXPECT_EQ(events, (std::vector<std::string>{"match Beta"}));
    Type(*combo, "ett");
    EXPECT_EQ(Shown(), "Bett[er]");
    EXPECT_EQ(combo->ItemIndex(), 2);
    // Backspace removes the selected tail and one typed letter as well, so "Bett" becomes "Bet".
    // Removing the tail alone would only have it completed again, and the user could never get
    // back.
    Type(*combo, "\b");
    EXPECT_EQ(Shown(), "Bet[a]");
    EXPECT_EQ(combo->ItemIndex(), 1);
    // A text no item starts with is typed as it is.
    Type(*combo, "x");
    EXPECT_EQ(combo->Text(), "Betx");
    EXPECT_EQ(combo->ItemIndex(), -1);
    // Leaving the combo triggers the report; typing the unknown text did not need to.
    other->SetFocus();
    EXPECT_EQ(events.back(), "not in list Betx");
}

TEST_F(TypingFixture, KeepSearchCaseKeepsTheTypedLetters)
{
    combo->KeepSearchCase = true;
    Type(*combo, "BE");
    // The letters stay as typed and just the tail comes from the item, so the text can differ in
    // case from the item it matched.
    EXPECT_EQ(Shown(), "BE[ta]");
    combo->KeepSearchCase = false;
    // Cleared first so that the second round starts a new search and does not add to "BE".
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
    // "Alz" leads to no item, so the key is refused with a beep and the whole completed text
    // stays, unlike in the editable case, where it is typed as it is.
    Type(*combo, "z");
    EXPECT_EQ(combo->Text(), "Alpha");
    EXPECT_EQ(combo->InvalidKeyCount(), beeps + 1);
    // Drops the match events of the typing, so that what remains afterwards could come only from
    // leaving the combo.
    events.clear();
    other->SetFocus();
    EXPECT_TRUE(events.empty()) << "an item's text is in the list";
}

TEST_F(TypingFixture, DropDownListSearchWindowEndsAfterOneAndAHalfSeconds)
{
    // Created before the first key, so that the search is timed by this clock, and time passes
    // just as far as Advance moves it.
    TRzManualClock clock;
    combo->SetStyle(StdCtrls::csDropDownList);
    combo->SetItemIndex(0);
    Type(*combo, "b");
    clock.Advance(1000);
    Type(*combo, "ett");
    EXPECT_EQ(combo->ItemIndex(), 2) << "bett, typed within the window";
    // This is 2499 ms after the b but 1499 after the last t, and the search is still there: the
    // time counts from the latest key and not from the first. One more millisecond ends it.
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
    // A throwaway bitmap supplies a canvas that measures text in the combo's own font, which makes
    // the expected width follow whatever font the machine has.
    TBitmap scratch(1, 1);
    scratch.Canvas().Font().Assign(combo->Font());
    const int widest = scratch.Canvas().TextWidth("A rather long item that needs a wide list");
    // The list leaves 8 pixels beside the widest text and is never narrower than the combo itself.
    // A DropDownWidth that is set, as below, replaces this calculation.
    EXPECT_EQ(combo->ActualDropDownWidth(), std::max(widest + 8, combo->Width()));
    combo->DropDownWidth = 300;
    combo->DropDown();
    EXPECT_EQ(combo->ActualDropDownWidth(), 300);
    std::vector<std::string> ends;
    combo->OnSelEndCancel = [&](TObject *) { ends.push_back("cancel"); };
    combo->OnSelEndOk = [&](TObject *) { ends.push_back("ok"); };
    // The list closes with nothing chosen, which counts as a cancelled selection; OnSelEndOk must
    // stay silent.
    combo->CloseUp();
    EXPECT_EQ(ends, (std::vector<std::string>{"cancel"}));
}

// ---------------------------------------------------------------- letter case, dropping by keys, item data

struct CharCaseCase {
    const char *name;
    RzCmboBx::TEditCharCase charCase;
    const char *typed;
    const char *shown;
};

class RzComboCharCase : public TypingFixture, public ::testing::WithParamInterface<CharCaseCase> {};

TEST_P(RzComboCharCase, TypedLettersTakeTheChosenCase)
{
    // Completion is off, so the text holds the typed characters alone and no item can change their
    // case.
    combo->AutoComplete = false;
    combo->SetCharCase(GetParam().charCase);
    Type(*combo, GetParam().typed);
    EXPECT_EQ(combo->Text(), GetParam().shown);
}

// All three type the same mixed text; its digit and space have no case and have to come through
// unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, RzComboCharCase,
                         ::testing::Values(CharCaseCase{"Normal", RzCmboBx::ecNormal, "MiX 1z", "MiX 1z"},
                                           CharCaseCase{"Upper", RzCmboBx::ecUpperCase, "MiX 1z", "MIX 1Z"},
                                           CharCaseCase{"Lower", RzCmboBx::ecLowerCase, "MiX 1z", "mix 1z"}),
                         [](const ::testing::TestParamInfo<CharCaseCase> &p) { return std::string(p.param.name); });

TEST_F(TypingFixture, CharCaseConvertsTheTextThereIsAndCompletesInIt)
{
    combo->SetText("Mixed");
    combo->SetCharCase(RzCmboBx::ecUpperCase);
    EXPECT_EQ(combo->Text(), "MIXED");
    combo->SetText("");
    // Both settings at once: the typed "be" is kept as typed after its conversion to "BE", while
    // the tail "ta" is taken from the item without conversion.
    combo->KeepSearchCase = true;
    Type(*combo, "be");
    EXPECT_EQ(Shown(), "BE[ta]") << "the typed letters in upper case, the item's tail after them";
}

TEST_F(TypingFixture, AutoDropDownOpensTheListOnTypingButNotOnBackspace)
{
    combo->AutoDropDown = true;
    // Backspace is tried first, while the list is still closed, because an open list would hide
    // whether the key had opened it.
    Type(*combo, "\b");
    EXPECT_FALSE(combo->DroppedDown());
    Type(*combo, "b");
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_EQ(Shown(), "B[eta]") << "the completion still works";
    // Closed by hand before the option is switched off, so that the next letter would have to open
    // the list anew to fail the check.
    combo->SetDroppedDown(false);
    combo->AutoDropDown = false;
    Type(*combo, "e");
    EXPECT_FALSE(combo->DroppedDown());
}

TEST_F(TypingFixture, AutoDropDownOpensADropDownListOnItsSearch)
{
    combo->SetStyle(StdCtrls::csDropDownList);
    combo->AutoDropDown = true;
    // This style has no text to edit: the letter goes to the incremental search, which both opens
    // the list and moves the selection to Beta.
    Type(*combo, "b");
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 1);
    combo->SetDroppedDown(false);
}

TEST_F(TypingFixture, DeletedItemsWithDataAreReported)
{
    // The string lists serve just as two distinct objects to attach; their contents do not matter,
    // and the handler's results are compared by address.
    TStringList first, third;
    std::vector<TObject *> deleted;
    combo->OnDeleteItem = [&](TObject *Sender, TObject *Item) {
        EXPECT_EQ(Sender, combo);
        deleted.push_back(Item);
    };
    combo->Items().Clear();
    combo->Items().AddObject("First", &first);
    combo->Items().Add("Second");
    combo->Items().AddObject("Third", &third);
    combo->SetItemIndex(0);
    // "Second" goes first, as the item without data. After that "First" has index 0, and "Third"
    // is the one left for Clear to report.
    combo->Items().Delete(1);
    EXPECT_TRUE(deleted.empty()) << "an item without data is not reported";
    combo->Items().Delete(0);
    EXPECT_EQ(deleted, (std::vector<TObject *>{&first}));
    EXPECT_EQ(combo->Items().Count(), 1);
    combo->Items().Clear();
    EXPECT_EQ(deleted, (std::vector<TObject *>{&first, &third}));
    // A refill keeps the data that stays.
    combo->Items().AddObject("Kept", &first);
    // Emptied after the item is added and before the next, so the check covers just the effect of
    // adding "More" on the data already there.
    deleted.clear();
    combo->Items().Add("More");
    EXPECT_TRUE(deleted.empty());
    combo->SetText("");
    Type(*combo, "k");
    EXPECT_EQ(Shown(), "K[ept]") << "the list still works after the deletions";
}

TEST(RzComboStreaming, CharCaseAndAutoDropDownAreReadAndWritten)
{
    Controls::RegisterStandardClasses();
    RzCommon::RegisterControlClasses();
    TForm form(nullptr);
    Classes::ReadComponentText(R"(object Form: TForm
  object Choice: TRzComboBox
    AutoDropDown = True
    CharCase = ecUpperCase
  end
end
)",
                               &form);
    auto *choice = dynamic_cast<TRzComboBox *>(form.FindComponent("Choice"));
    ASSERT_TRUE(choice);
    EXPECT_TRUE(choice->AutoDropDown);
    EXPECT_EQ(choice->CharCase(), RzCmboBx::ecUpperCase);
    const std::string written = Classes::ComponentToText(&form);
    EXPECT_NE(written.find("CharCase = ecUpperCase"), std::string::npos) << written;
    EXPECT_NE(written.find("AutoDropDown = True"), std::string::npos) << written;
    // A combo with nothing changed: values equal to the default are left out of the text, which
    // keeps stored forms short and makes the presence of a line meaningful.
    TRzComboBox plain(nullptr);
    const std::string plainText = Classes::ComponentToText(&plain);
    EXPECT_EQ(plainText.find("CharCase"), std::string::npos) << "the default is not stored";
    EXPECT_EQ(plainText.find("AutoDropDown"), std::string::npos);
}

// ---------------------------------------------------------------- flat drop button and owner draw

namespace {

// A combo on a form in a known resting state: neither the pointer nor the focus is on it, as
// either would draw it hot. Tests change that state on purpose with Hover or SetFocus and then
// compare pixels.
struct FlatComboFixture : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    TRzComboBox *combo = nullptr;
    void SetUp() override
    {
        // The pointer rests off the form, wherever an earlier test left it, so that the combo
        // does not turn hot by itself when the form is shown under it.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCursor::setPos(screen.right(), screen.bottom());
        form->SetBounds(0, 0, 200, 80);
        form->SetColor(clBtnFace);
        combo = new TRzComboBox(form.get());
        combo->SetParent(form.get());
        combo->SetBounds(10, 10, 150, 24);
        combo->Items().SetCommaText("Alpha,Beta,Gamma");
        combo->SetItemIndex(0);
        // The focus rests elsewhere: a focused combo counts as hot.
        other = new TEdit(form.get());
        other->SetParent(form.get());
        other->SetBounds(10, 50, 60, 21);
        form->Show();
        other->SetFocus();
        QCoreApplication::processEvents();
    }
    TEdit *other = nullptr;
    void TearDown() override { form->Hide(); }
    // Takes coordinates relative to the combo, which stands at (10, 10) on the form. The form is
    // rendered anew on each call, so the pixel reflects the state at that moment.
    QRgb At(int x, int y) { return form->RenderImage().convertToFormat(QImage::Format_RGB32).pixel(10 + x, 10 + y); }
    // Sends the enter or leave event straight to the host without moving the real pointer, so the
    // result does not depend on where the window stands on the screen.
    void Hover(bool Inside)
    {
        if (Inside) {
            QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QCoreApplication::sendEvent(combo->Host(), &e);
        } else {
            QEvent e(QEvent::Leave);
            QCoreApplication::sendEvent(combo->Host(), &e);
        }
    }
};

} // namespace

TEST_F(FlatComboFixture, FlatButtonIsPlainUntilHotThenRaised)
{
    combo->SetFlatButtons(true);
    const TRect b = combo->DropButtonRect();
    // The combo is 150 wide, so the button covers columns 131 to 147: it ends 2 short of the right
    // edge, and Right itself is exclusive.
    ASSERT_EQ(b.Right, combo->Width() - 2);
    ASSERT_EQ(b.Right - b.Left, 17);
    using ControlTestKit::Hex;
    using ControlTestKit::Q;
    // Not hot: the button's column shows the combo's colour around the arrow.
    EXPECT_EQ(Hex(At(b.Left, b.Top + 2)), Hex(Q(clWindow)));
    EXPECT_EQ(Hex(At(b.Right - 1, b.Bottom - 2)), Hex(Q(clWindow)));
    const int midX = (b.Left + b.Right) / 2, midY = (b.Top + b.Bottom) / 2;
    int dark = 0;
    // Looks down seven pixels through the middle of the button and asks for a dark one, not for an
    // exact shape or colour, so the arrow may be drawn in slightly different ways.
    for (int y = midY - 3; y <= midY + 3; ++y)
        if (qGray(At(midX, y)) < 100)
            ++dark;
    EXPECT_GT(dark, 0) << "the arrow";
    Hover(true);
    EXPECT_TRUE(combo->OverControl());
    // Hot: a one-pixel bevel, light at the top left, dark at the bottom right, face inside.
    EXPECT_EQ(Hex(At(b.Left, b.Top + 2)), Hex(Q(clBtnHighlight)));
    EXPECT_EQ(Hex(At(b.Right - 1, b.Bottom - 2)), Hex(Q(clBtnShadow)));
    EXPECT_EQ(Hex(At(b.Left + 2, b.Top + 2)), Hex(Q(clBtnFace)));
    // Leaving has to bring the plain look back, which the hot check alone would not show.
    Hover(false);
    EXPECT_EQ(Hex(At(b.Left, b.Top + 2)), Hex(Q(clWindow)));
}

TEST_F(FlatComboFixture, AClickOnTheFlatButtonOpensTheList)
{
    combo->SetFlatButtons(true);
    int drops = 0;
    combo->OnDropDown = [&](TObject *) { ++drops; };
    const TRect b = combo->DropButtonRect();
    // The button lies outside the edit part of the combo, so clicks on it go to the band's host.
    // The rectangle's coordinates are used there unchanged.
    TRzNonClientBand *band = combo->NonClientBand();
    ASSERT_NE(band, nullptr);
    QTest::mouseClick(band->Host(), Qt::LeftButton, {}, QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
    EXPECT_EQ(drops, 1);
    EXPECT_TRUE(combo->DroppedDown());
    // Closed first, since a second click is to show that it does not open the list; with the list
    // still open that could not be seen.
    combo->SetDroppedDown(false);
    EXPECT_FALSE(combo->DroppedDown());
    // A click on the text part of the band's edge does not open it.
    QTest::mouseClick(band->Host(), Qt::LeftButton, {}, QPoint(1, 5));
    EXPECT_EQ(drops, 1);
}

TEST_F(FlatComboFixture, ReadOnlyEditableComboCoversItsButton)
{
    combo->SetReadOnly(true);
    const TRect b = combo->DropButtonRect();
    // An empty rectangle would let the loops below run zero times and pass without looking at a
    // single pixel.
    ASSERT_FALSE(b.Right == b.Left);
    using ControlTestKit::Hex;
    using ControlTestKit::Q;
    // Every third pixel in both directions is sampled, enough to notice a leftover arrow or bevel
    // without comparing the whole area.
    for (int y = b.Top; y < b.Bottom; y += 3)
        for (int x = b.Left; x < b.Right; x += 3)
            EXPECT_EQ(Hex(At(x, y)), Hex(Q(combo->ReadOnlyColor()))) << x << "," << y;
    // Focused, it takes the focus colour, the button's column too.
    combo->SetFocus();
    EXPECT_EQ(Hex(At((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2)), Hex(Q(combo->FocusColor())));
    int drops = 0;
    combo->OnDropDown = [&](TObject *) { ++drops; };
    QTest::mouseClick(combo->NonClientBand()->Host(), Qt::LeftButton, {}, QPoint(b.Left + 5, b.Top + 5));
    EXPECT_EQ(drops, 0);
    // A read-only drop-down list keeps its own button.
    combo->SetStyle(StdCtrls::csDropDownList);
    // Read-only is switched off and on again so that it is applied once more under the new style.
    // The rectangle then has no width: there is no button area to cover.
    combo->SetReadOnly(false);
    combo->SetReadOnly(true);
    EXPECT_EQ(combo->DropButtonRect().Right, combo->DropButtonRect().Left);
}

// One call of the item painter: index -1 stands for no item, and ops lists the expected drawing
// calls in order, with their arguments.
struct OwnerDrawCase {
    const char *name;
    int index;
    bool selected, showFocus;
    std::vector<std::string> ops;
};

class RzComboOwnerDraw : public ::testing::TestWithParam<OwnerDrawCase> {};

TEST_P(RzComboOwnerDraw, SelectedItemsGetTheHighlightAndAFocusRectangle)
{
    const OwnerDrawCase &c = GetParam();
    TRzComboBox combo(nullptr);
    combo.SetStyle(StdCtrls::csOwnerDrawFixed);
    combo.Items().SetCommaText("One,Two");
    combo.ShowFocus = c.showFocus;
    // The recording canvas notes calls in place of showing pixels, so PaintItem can be called
    // directly on a combo that has no form.
    TRecordingCanvas canvas;
    TOwnerDrawState state{StdCtrls::odComboBoxEdit};
    if (c.selected)
        state.Include(StdCtrls::odSelected);
    combo.PaintItem(canvas, c.index, TRect(3, 3, 120, 19), state);
    std::vector<std::string> ops;
    for (const auto &r : canvas.Records())
        ops.push_back(r.Call());
    EXPECT_EQ(ops, c.ops);
    if (!canvas.Records().empty()) {
        // The brush is checked at the first call, because the background colour has to be chosen
        // before anything is drawn. This holds for a selected missing item too, where that first
        // call is the focus rectangle.
        EXPECT_EQ(canvas.Records().front().BrushColor, c.selected ? clHighlight : clWindow);
    }
}

// The rectangle starts at 3 and the text at 5, an indent of 2. The focus rectangle comes last, on
// top of the text, and needs both the selection and ShowFocus. With no item there is no text:
// selected gives just the focus rectangle, unselected just the background.
INSTANTIATE_TEST_SUITE_P(
    RzComboBox, RzComboOwnerDraw,
    ::testing::Values(
        OwnerDrawCase{"SelectedWithFocus", 1, true, true,
                      {"FillRect(3,3,120,19)", "TextOut(5,3,'Two')", "DrawFocusRect(3,3,120,19)"}},
        OwnerDrawCase{"SelectedWithoutFocus", 1, true, false, {"FillRect(3,3,120,19)", "TextOut(5,3,'Two')"}},
        OwnerDrawCase{"NotSelected", 0, false, true, {"FillRect(3,3,120,19)", "TextOut(5,3,'One')"}},
        OwnerDrawCase{"NoItemSelected", -1, true, true, {"DrawFocusRect(3,3,120,19)"}},
        OwnerDrawCase{"NoItem", -1, false, true, {"FillRect(3,3,120,19)"}}),
    [](const ::testing::TestParamInfo<OwnerDrawCase> &p) { return std::string(p.param.name); });

TEST(RzComboBoxOwnerDraw, TheHandlerDrawsTheItemsOfTheLiveList)
{
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 200, 60);
    auto *combo = new TRzComboBox(&form);
    combo->SetParent(&form);
    combo->SetBounds(10, 10, 150, 24);
    combo->SetStyle(StdCtrls::csOwnerDrawFixed);
    combo->Items().SetCommaText("Red,Green");
    combo->SetItemIndex(1);
    std::vector<int> drawn;
    combo->OnDrawItem = [&](TWinControl *, int Index, const TRect &Rect, TOwnerDrawState) {
        drawn.push_back(Index);
        // The two items get different colours, so the pixel read later tells which of them was
        // drawn, independently of the recorded index.
        combo->Canvas().Brush().SetColor(Index == 0 ? clRed : clLime);
        combo->Canvas().FillRect(Rect);
    };
    form.Show();
    const QImage img = form.RenderImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(drawn.empty());
    // The handler may run several times while the form is shown and rendered, so the last call is
    // compared and not the number of calls.
    EXPECT_EQ(drawn.back(), 1);
    // The rectangle is relative to the combo, hence the 10 added for its place on the form. Its
    // centre is clear of the border and the button.
    const TRect r = combo->FaceItemRect();
    EXPECT_EQ(ControlTestKit::Hex(img.pixel(10 + (r.Left + r.Right) / 2, 10 + (r.Top + r.Bottom) / 2)),
              ControlTestKit::Hex(ControlTestKit::Q(clLime)));
    form.Hide();
}

// ---------------------------------------------------------------- closing the list as the keys move

namespace {
// Whether the option is on, and whether the Down key is then expected to close the list.
struct AutoCloseUpCase {
    const char *name;
    bool autoCloseUp;
    bool closes;
};
class RzComboAutoCloseUp : public TypingFixture, public ::testing::WithParamInterface<AutoCloseUpCase> {};
} // namespace

TEST_P(RzComboAutoCloseUp, ADownKeyInTheOpenListPicksAndClosesOnlyWhenAsked)
{
    const AutoCloseUpCase &k = GetParam();
    combo->SetStyle(StdCtrls::csDropDownList);
    combo->SetItemIndex(0);
    // Set through the property's name, the way a stored form sets it, so the published property is
    // tested along with its effect.
    TypInfo::SetOrdProp(combo, "AutoCloseUp", k.autoCloseUp ? 1 : 0);
    combo->OnChange = [this](TObject *) { events.push_back("change " + combo->Text()); };
    combo->OnSelEndOk = [this](TObject *) { events.push_back("end ok"); };
    combo->OnSelEndCancel = [this](TObject *) { events.push_back("end cancel"); };
    combo->OnCloseUp = [this](TObject *) { events.push_back("close up"); };
    // The native combo is needed for its view: once the list is open, the keys go to that view and
    // no longer to the combo.
    auto *qt = static_cast<QComboBox *>(combo->Host());
    QTest::keyClick(qt, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(combo->DroppedDown());
    QTest::keyClick(qt->view(), Qt::Key_Down);
    EXPECT_EQ(combo->DroppedDown(), !k.closes);
    if (k.closes) {
        EXPECT_EQ(combo->ItemIndex(), 1);
        // The order is part of the contract: the selection is confirmed first, then the change is
        // reported with the new text already in place, and the closing comes last.
        EXPECT_EQ(events, (std::vector<std::string>{"end ok", "change Beta", "close up"}));
    } else {
        EXPECT_EQ(combo->ItemIndex(), 0) << "nothing is chosen while the list stays open";
        EXPECT_TRUE(events.empty());
        // Enter picks what the keys moved to.
        QTest::keyClick(qt->view(), Qt::Key_Return);
        EXPECT_FALSE(combo->DroppedDown());
        EXPECT_EQ(combo->ItemIndex(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RzComboAutoCloseUp,
                         ::testing::Values(AutoCloseUpCase{"On", true, true}, AutoCloseUpCase{"Off", false, false}),
                         [](const ::testing::TestParamInfo<AutoCloseUpCase> &p) { return std::string(p.param.name); });

TEST_F(TypingFixture, TheMouseOverTheOpenListDoesNotCloseIt)
{
    combo->SetStyle(StdCtrls::csDropDownList);
    combo->SetItemIndex(0);
    // The option is on, because that is when a highlight moved by the mouse could be mistaken for
    // one moved by a key.
    combo->AutoCloseUp = true;
    auto *qt = static_cast<QComboBox *>(combo->Host());
    QTest::keyClick(qt, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(combo->DroppedDown());
    QAbstractItemView *view = qt->view();
    // The rectangle of row 2 is in the viewport's coordinates, so the mouse events go to the
    // viewport and not to the view around it.
    const QRect third = view->visualRect(qt->model()->index(2, 0));
    QTest::mouseMove(view->viewport(), third.center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(combo->DroppedDown()) << "passing over an item is not a choice";
    EXPECT_EQ(combo->ItemIndex(), 0);
    // The same point that did nothing when passed over now picks the item and closes the list,
    // which shows that the earlier move really was over an item.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 2);
}
