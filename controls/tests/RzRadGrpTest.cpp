/*
 * Tests the radio group, the check group, the check box and the panels that hold them, first in
 * memory and then through stored window text and the keyboard. The early tests write a state from
 * code, then compare the group's answer, its buttons and the order of its events. The storage
 * tests register the classes, read a window from text, write it out and read that result into a
 * second window. The keyboard tests need a shown window with settled focus, because they press a
 * key on one control and ask the form which control is active afterwards.
 */
#include "controls/RzCommon.h"
#include "controls/RzRadGrp.h"
#include "controls/tests/ControlTestKit.h"

#include "platform/Classes.h"
#include "platform/widgets/CustomForms.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The form owns the group, so the raw pointer stays valid as long as the fixture. Both handlers
// write to one log, which lets a test check the order of events as well as their number.
struct RadioFixture : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    TRzRadioGroup *group = new TRzRadioGroup(form.get());
    std::vector<std::string> log;
    void SetUp() override
    {
        group->SetParent(form.get());
        for (const char *s : {"Normal", "Conical", "Integrated"})
            group->Items().Add(s);
        group->OnClick = [this](TObject *) { log.push_back("click " + std::to_string(group->ItemIndex())); };
        // The question is logged before the answer is given, so a refused change still leaves
        // "changing 1" in the log, with no "click" after it.
        group->OnChanging = [this](TObject *, int n, bool &allow) {
            log.push_back("changing " + std::to_string(n));
            allow = n != 1 || allowOne;
        };
    }
    // Clearing this refuses item 1 alone; a change to another index, -1 included, is still
    // allowed.
    bool allowOne = true;
    // Finds the selection from the buttons themselves and not from ItemIndex, so a group whose
    // index and buttons disagree is caught. It gives the first checked button, or -1 when none is
    // checked, the same value ItemIndex uses for no selection.
    int Checked() const
    {
        for (int i = 0; i < group->ButtonCount(); ++i)
            if (group->Button(i)->Checked())
                return i;
        return -1;
    }
};

} // namespace

// The cases share one group and run in order, each starting from the index the one before left.
// Writing 7 is silent only because the first case already selected 2, the last of three items;
// moved to the front, it would log a change.
TEST_F(RadioFixture, ItemIndexClampsAsksAndFires)
{
    struct Case {
        int written, index;
        std::vector<std::string> log;
    } cases[] = {
        {2, 2, {"changing 2", "click 2"}},
        {7, 2, {}},                          // clamped to 2: no change
        {-5, -1, {"changing -1", "click -1"}}, // clamped to -1
        {0, 0, {"changing 0", "click 0"}},
    };
    for (const auto &c : cases) {
        // Cleared before each write, so the log compared below holds the events of this case
        // alone.
        log.clear();
        group->SetItemIndex(c.written);
        EXPECT_EQ(group->ItemIndex(), c.index) << c.written;
        EXPECT_EQ(Checked(), c.index) << c.written;
        EXPECT_EQ(log, c.log) << c.written;
    }
}

// Tries the refused change by two routes, SetItemIndex and the button itself. In the second the
// button has been asked to check itself, so the group must both keep index 0 and put the check
// mark back on item 0.
TEST_F(RadioFixture, ChangingVetoKeepsTheOldItemFromCodeAndFromTheUser)
{
    group->SetItemIndex(0);
    allowOne = false;
    log.clear();
    group->SetItemIndex(1);
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(Checked(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"changing 1"}));
    group->Button(1)->SetChecked(true); // as a click on the item does
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(Checked(), 0);
    allowOne = true;
    // Emptied again because the refused attempt on the button came after the last comparison; the
    // expected pair must come from the allowed attempt only.
    log.clear();
    group->Button(1)->SetChecked(true);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"changing 1", "click 1"}));
}

// Deleting the selected last item moves the selection to the new last one: index 2 of three items
// becomes 1 of two, and its button is checked. Clearing the list leaves no valid index, hence -1.
// The item added afterwards shows that buttons are built again from number 0.
TEST_F(RadioFixture, ItemsReplacedAtRunTimeLowerTheIndex)
{
    group->SetItemIndex(2);
    group->Items().Delete(2);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(group->ButtonCount(), 2);
    EXPECT_EQ(Checked(), 1);
    group->Items().Clear();
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(group->ButtonCount(), 0);
    group->Items().Add("A");
    EXPECT_EQ(group->Button(0)->Caption(), "A");
}

// The items have an Enabled state of their own, which must follow the group both ways. Disabling
// the group alone would not show up in what Button(i) answers.
TEST_F(RadioFixture, DisablingTheGroupDisablesItsItems)
{
    group->SetEnabled(false);
    for (int i = 0; i < group->ButtonCount(); ++i)
        EXPECT_FALSE(group->Button(i)->Enabled());
    group->SetEnabled(true);
    EXPECT_TRUE(group->Button(2)->Enabled());
}

// Four writes give three reports: item 1 on, item 2 on, item 2 off. Each report carries the item's
// index and its new state, so the list also proves the order.
TEST(RzCheckGroup, ItemCheckedReadsWritesAndReports)
{
    TRzCheckGroup g(nullptr);
    for (const char *s : {"Diffuse", "Quasi-Specular", "Glossy"})
        g.Items().Add(s);
    std::vector<std::pair<int, TCheckBoxState>> changes;
    g.OnChange = [&](TObject *, int i, TCheckBoxState s) { changes.emplace_back(i, s); };
    g.SetItemChecked(1, true);
    g.SetItemChecked(2, true);
    g.SetItemChecked(2, false);
    g.SetItemChecked(0, false); // unchanged: no report
    EXPECT_FALSE(g.ItemChecked(0));
    EXPECT_TRUE(g.ItemChecked(1));
    EXPECT_FALSE(g.ItemChecked(2));
    EXPECT_EQ(changes, (std::vector<std::pair<int, TCheckBoxState>>{{1, StdCtrls::cbChecked}, {2, StdCtrls::cbChecked}, {2, StdCtrls::cbUnchecked}}));
    // With three items the valid indexes are 0 to 2, so 3 is the first one past the end and must
    // throw instead of answering false.
    EXPECT_THROW(g.ItemChecked(3), SysUtils::ERangeError);
}

// A write from code counts as a click only when it changes the state: the first SetChecked(true)
// gives one click, the second none.
TEST(RzCheckBox, CheckedWriteFiresOnClickAndClicksCycle)
{
    TRzCheckBox box(nullptr);
    int clicks = 0;
    box.OnClick = [&](TObject *) { ++clicks; };
    box.SetChecked(true);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(clicks, 1);
    box.SetChecked(true);
    EXPECT_EQ(clicks, 1);
    // The box is checked at this point, so the cycle is entered at its last step: the three clicks
    // give unchecked, grayed, checked. With graying off again, the next click goes from checked to
    // unchecked, and under read-only a click leaves that state alone.
    box.SetAllowGrayed(true);
    // Clicks run unchecked -> grayed -> checked -> unchecked.
    box.PerformClick();
    EXPECT_EQ(box.State(), StdCtrls::cbUnchecked);
    box.PerformClick();
    EXPECT_EQ(box.State(), StdCtrls::cbGrayed);
    box.PerformClick();
    EXPECT_EQ(box.State(), StdCtrls::cbChecked);
    box.SetAllowGrayed(false);
    box.PerformClick();
    EXPECT_EQ(box.State(), StdCtrls::cbUnchecked);
    box.SetReadOnly(true);
    box.PerformClick();
    EXPECT_EQ(box.State(), StdCtrls::cbUnchecked);
}

// The check box sits two levels down, in a group box in a panel, while the form owns all three.
// Showing has to take hidden ancestors into account, and the form must be shown first or it would
// be false from the start.
TEST(RzPanel, HidingOrDisablingAPanelReachesItsChildren)
{
    auto form = std::make_unique<TCustomForm>(nullptr);
    auto *panel = new TRzPanel(form.get());
    panel->SetParent(form.get());
    auto *box = new TRzGroupBox(form.get());
    box->SetParent(panel);
    auto *check = new TRzCheckBox(form.get());
    check->SetParent(box);
    form->Show();
    EXPECT_TRUE(check->Showing());
    panel->SetVisible(false);
    EXPECT_FALSE(check->Showing());
    panel->SetVisible(true);
    box->SetEnabled(false);
    // Asks the Qt widget, whose isEnabled is false as soon as an ancestor is disabled. Here it is
    // the group box that was disabled, not the check box.
    EXPECT_FALSE(check->Host()->isEnabled());
    form->Hide();
}

namespace {

// Groups as a stored window holds them: items, item styling and check states.
struct StoredGroups : ::testing::Test {
    // The reader creates controls from the class names in the text, so the classes have to be
    // registered before a test loads a window.
    void SetUp() override
    {
        Controls::RegisterStandardClasses();
        RzCommon::RegisterControlClasses();
    }
};

// The order of the lines is part of the test: View gives ItemIndex before its Items, so the index
// 2 arrives while the group is still empty. The CheckStates of Lobes are the numbers of the
// states, one for each item: 0 unchecked, 1 checked, 2 grayed.
const char *const StoredWindow = R"(object Window: TForm
  object Lobes: TRzCheckGroup
    Caption = 'Lobes'
    Width = 200
    Height = 120
    Items.Strings = (
      'Diffuse'
      'Quasi-Specular'
      'Glossy')
    ItemHotTrackColorType = htctComplement
    TextStyle = tsRaised
    CheckStates = (
      0
      1
      2)
  end
  object View: TRzRadioGroup
    Top = 130
    Width = 200
    Height = 120
    Columns = 2
    Flat = True
    ItemIndex = 2
    Items.Strings = (
      'Normal'
      'Conical'
      'Integrated')
  end
end
)";

} // namespace

// Loads the window, checks what arrived at the buttons, then writes it out and loads it again. The
// pointers are asserted, not just expected, because the lines after them use them.
TEST_F(StoredGroups, ItemsStylingAndStatesComeBackAfterLoading)
{
    TForm form(nullptr);
    std::vector<std::string> changes;
    Classes::ReadComponentText(StoredWindow, &form);
    auto *lobes = dynamic_cast<TRzCheckGroup *>(form.FindComponent("Lobes"));
    auto *view = dynamic_cast<TRzRadioGroup *>(form.FindComponent("View"));
    ASSERT_TRUE(lobes && view);
    ASSERT_EQ(lobes->ButtonCount(), 3);
    EXPECT_EQ(lobes->Button(1)->Caption(), "Quasi-Specular");
    EXPECT_EQ(lobes->ItemState(0), StdCtrls::cbUnchecked);
    EXPECT_EQ(lobes->ItemState(1), StdCtrls::cbChecked);
    // Restored grayed even though the group does not let the user gray an item.
    EXPECT_FALSE(lobes->AllowGrayed());
    EXPECT_EQ(lobes->ItemState(2), StdCtrls::cbGrayed);
    EXPECT_EQ(lobes->Button(0)->HotTrackColorType(), RzCommon::htctComplement);
    EXPECT_EQ(lobes->Button(2)->TextStyle(), RzCommon::tsRaised);
    // The old "Flat" is item hot tracking; the index read before the items still selects.
    EXPECT_TRUE(view->ItemHotTrack());
    EXPECT_TRUE(view->Button(0)->HotTrack());
    EXPECT_EQ(view->ItemIndex(), 2);
    EXPECT_TRUE(view->Button(2)->Checked());
    // Three items in two columns fill downwards: 0 and 1 in the first column, 2 at the top of the
    // second. Filled row by row, item 2 would stand under item 0 with the same Left.
    EXPECT_GT(view->Button(2)->Left(), view->Button(0)->Left()) << "second column";

    // Written back, the window reads the same, states included and "Flat" not.
    const std::string text = Classes::ComponentToText(&form);
    EXPECT_NE(text.find("CheckStates = (\n      0\n      1\n      2)"), std::string::npos) << text;
    EXPECT_EQ(text.find("Flat"), std::string::npos) << text;
    TForm copy(nullptr);
    Classes::ReadComponentText(text, &copy);
    // Comparing text with text covers every stored property at once: one lost or changed in
    // reading would make the second text differ.
    EXPECT_EQ(Classes::ComponentToText(&copy), text);
}

// The text is read into a group that already exists, so its OnChange is in place before the states
// arrive. Stored states 1, 0, 2 give two reports, {0, 1} and {2, 2}; item 1 is stored unchecked,
// as a new item already is, and stays silent.
TEST_F(StoredGroups, StoredStatesReachOnChangeThroughEachItem)
{
    TForm form(nullptr);
    auto *lobes = new TRzCheckGroup(&form);
    lobes->SetParent(&form);
    std::vector<std::pair<int, int>> changes;
    lobes->OnChange = [&](TObject *, int i, TCheckBoxState s) { changes.emplace_back(i, static_cast<int>(s)); };
    Classes::ReadComponentText(R"(object Lobes: TRzCheckGroup
  Items.Strings = (
    'Diffuse'
    'Quasi-Specular'
    'Glossy')
  CheckStates = (
    1
    0
    2)
end
)",
                               lobes);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 1}, {2, 2}}));
}

// An item font that was not changed by itself must leave no trace in the text. Once it is made
// bold, the style is written and survives a reading into a second window, where the group is found
// by its name.
TEST_F(StoredGroups, ItemFontIsStoredOnlyOnceChangedOnItsOwn)
{
    TForm form(nullptr);
    auto *g = new TRzRadioGroup(&form);
    g->SetName("Group");
    g->SetParent(&form);
    EXPECT_EQ(Classes::ComponentToText(&form).find("ItemFont"), std::string::npos);
    g->ItemFont().SetStyle(Graphics::TFontStyles(Graphics::fsBold));
    const std::string text = Classes::ComponentToText(&form);
    EXPECT_NE(text.find("ItemFont.Style = [fsBold]"), std::string::npos) << text;
    TForm copy(nullptr);
    Classes::ReadComponentText(text, &copy);
    auto *g2 = dynamic_cast<TRzRadioGroup *>(copy.FindComponent("Group"));
    ASSERT_NE(g2, nullptr);
    EXPECT_TRUE(g2->ItemFont().HasStyle(Graphics::fsBold));
}

TEST_F(StoredGroups, CaptionFontIsStoredOnlyOnceChangedOnItsOwn)
{
    TForm form(nullptr);
    auto *g = new TRzGroupBox(&form);
    g->SetName("Box");
    g->SetParent(&form);
    g->Font().SetSize(11); // followed by the caption font, which stays unstored
    EXPECT_EQ(g->CaptionFont().Size(), 11);
    EXPECT_EQ(Classes::ComponentToText(&form).find("CaptionFont"), std::string::npos);
    g->CaptionFont().SetColor(clNavy);
    const std::string text = Classes::ComponentToText(&form);
    // 8388608 is 0x800000. A TColor keeps blue in the highest of its three bytes, so this is blue
    // 128 with no green and no red.
    EXPECT_NE(text.find("CaptionFont.Color = 8388608"), std::string::npos) << text; // clNavy
    TForm copy(nullptr);
    Classes::ReadComponentText(text, &copy);
    auto *g2 = dynamic_cast<TRzGroupBox *>(copy.FindComponent("Box"));
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(g2->CaptionFont().Color(), clNavy);
}

// ---- Enter as Tab, and the group box's caption accelerator, from the keyboard

namespace {

// A shown window: a check box, a radio button, a radio group, a check group and a last
// check box, in that tab order.
struct KeyboardWindow : ::testing::Test {
    // Has to stay the first member: the controls below are built by Make in the order of
    // declaration, and Make uses the form as owner and parent. That same order gives the tab order
    // the tests count on.
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    TRzCheckBox *check = Make<TRzCheckBox>(10, 10);
    TRzRadioButton *radio = Make<TRzRadioButton>(10, 35);
    TRzRadioGroup *radios = Make<TRzRadioGroup>(10, 60);
    TRzCheckGroup *checks = Make<TRzCheckGroup>(10, 170);
    TRzCheckBox *last = Make<TRzCheckBox>(10, 280);
    template <typename T>
    T *Make(int l, int t)
    {
        auto *c = new T(form.get());
        c->SetParent(form.get());
        // Item groups get a height of 100 for their three items, single controls 20. The radio
        // group at 60 thus ends at 160, clear of the check group at 170.
        c->SetBounds(l, t, 200, std::is_base_of_v<TRzItemGroup, T> ? 100 : 20);
        return c;
    }
    void SetUp() override
    {
        check->SetCaption("Check");
        radio->SetCaption("Radio");
        last->SetCaption("Last");
        for (auto *g : std::initializer_list<TRzItemGroup *>{radios, checks})
            for (const char *s : {"One", "Two", "Three"})
                g->Items().Add(s);
        // Checks the first item so that the group's tab stop is known: it is the item from which
        // the keyboard tests start.
        radios->SetItemIndex(0);
        form->SetBounds(0, 0, 240, 320);
        form->Show();
        QCoreApplication::processEvents();
    }
    // The control that has the focus after Key on From.
    TWinControl *AfterKey(TWinControl *From, int QtKey, const QString &Text)
    {
        // The events are processed once after the focus moves and once after the key, so that each
        // step has settled before it is judged. If From did not get the focus, the expectation
        // below says so, since the answer would then mean little.
        From->SetFocus();
        QCoreApplication::processEvents();
        EXPECT_TRUE(From->Focused());
        ControlTestKit::PressKey(*From, QtKey, Text);
        QCoreApplication::processEvents();
        return form->ActiveControl();
    }
};

// One row of the table: where the key is pressed, which TabOnEnter is set and whether Enter should
// move on. onControl sets the start control's own switch, onGroup the switch of both groups.
struct EnterCase {
    const char *name;
    int start; // 0 check box, 1 radio button, 2 first radio item, 3 first check item
    bool onControl, onGroup;
    bool moves;
};

class EnterAsTab : public KeyboardWindow, public ::testing::WithParamInterface<EnterCase> {
protected:
    TWinControl *Start() const
    {
        switch (GetParam().start) {
        case 0: return check;
        case 1: return radio;
        case 2: return radios->GetButton(0);
        default: return checks->GetButton(0);
        }
    }
};

} // namespace

TEST_P(EnterAsTab, EnterGoesWhereTabGoesAndChangesNothing)
{
    const EnterCase &c = GetParam();
    TWinControl *start = Start();
    // The first two starts have a switch of their own; in the rows that start on a group's item
    // onControl is false, and the group's switch decides.
    if (auto *b = dynamic_cast<TRzCustomGlyphButton *>(start))
        b->TabOnEnter = c.onControl;
    radios->TabOnEnter = checks->TabOnEnter = c.onGroup;
    // Tab goes first to learn the right destination, so the test need not name it. Enter is then
    // pressed from the same start and must land there too, or stay put when the row says it does
    // not move.
    TWinControl *byTab = AfterKey(start, Qt::Key_Tab, "\t");
    ASSERT_NE(byTab, start) << "Tab moves on from every start";
    // Read after the Tab and before the Enter, so the comparisons below cover only what the second
    // key did, including the focus going back to the start.
    const bool checkedBefore = check->Checked(), radioBefore = radio->Checked();
    const int itemBefore = radios->ItemIndex();
    const auto stateBefore = checks->ItemState(0);
    TWinControl *byEnter = AfterKey(start, Qt::Key_Return, "\r");
    EXPECT_EQ(byEnter, c.moves ? byTab : start);
    EXPECT_EQ(check->Checked(), checkedBefore);
    EXPECT_EQ(radio->Checked(), radioBefore);
    EXPECT_EQ(radios->ItemIndex(), itemBefore);
    EXPECT_EQ(checks->ItemState(0), stateBefore);
}

// Each start appears twice, with its switch and without. The names become part of the test names,
// where GoogleTest accepts only letters, digits and underscores and wants each to be unique.
INSTANTIATE_TEST_SUITE_P(
    Keys, EnterAsTab,
    ::testing::Values(EnterCase{"CheckBoxWithTabOnEnter", 0, true, false, true},
                      EnterCase{"CheckBoxWithout", 0, false, false, false},
                      EnterCase{"RadioButtonWithTabOnEnter", 1, true, false, true},
                      EnterCase{"RadioButtonWithout", 1, false, false, false},
                      EnterCase{"RadioGroupItemWithGroupTabOnEnter", 2, false, true, true},
                      EnterCase{"RadioGroupItemWithout", 2, false, false, false},
                      EnterCase{"CheckGroupItemWithGroupTabOnEnter", 3, false, true, true},
                      EnterCase{"CheckGroupItemWithout", 3, false, false, false}),
    [](const ::testing::TestParamInfo<EnterCase> &i) { return std::string(i.param.name); });

// The checked item is the radio group's single stop, so Enter on it goes to the first item of the
// check group, and the selection stays at 0. In the check group the same key goes only from item 0
// to item 1.
TEST_F(KeyboardWindow, TabOnEnterLeavesTheCheckedRadioItemForTheNextControlNotTheNextItem)
{
    radios->TabOnEnter = true;
    EXPECT_EQ(AfterKey(radios->GetButton(0), Qt::Key_Return, "\r"), checks->GetButton(0));
    EXPECT_EQ(radios->ItemIndex(), 0);
    // In a check group every item is a stop of its own.
    checks->TabOnEnter = true;
    EXPECT_EQ(AfterKey(checks->GetButton(0), Qt::Key_Return, "\r"), checks->GetButton(1));
}

TEST_F(KeyboardWindow, TabOnEnterIsStoredOnlyWhenSet)
{
    Controls::RegisterStandardClasses();
    RzCommon::RegisterControlClasses();
    check->SetName("Check");
    radios->SetName("Radios");
    checks->SetName("Checks");
    check->TabOnEnter = true;
    radios->TabOnEnter = true;
    const std::string text = Classes::ComponentToText(form.get());
    EXPECT_NE(text.find("object Check: TRzCheckBox"), std::string::npos) << text;
    // Cuts out one object's part, from its heading to the next "end", so that a TabOnEnter of
    // another control is not counted. The colon matters: without it "object Check" would also
    // match the heading of Checks.
    std::size_t at = text.find("object Check:"), end = text.find("end", at);
    EXPECT_NE(text.substr(at, end - at).find("TabOnEnter = True"), std::string::npos) << text;
    at = text.find("object Checks:");
    end = text.find("end", at);
    EXPECT_EQ(text.substr(at, end - at).find("TabOnEnter"), std::string::npos) << text;
    // Read back into a window of the class that stored forms name.
    std::string stored = text;
    const std::size_t cls = stored.find("TCustomForm");
    ASSERT_NE(cls, std::string::npos) << text;
    // 11 is the length of "TCustomForm". Only the first occurrence, the class in the window's
    // heading, is replaced.
    stored.replace(cls, 11, "TForm");
    TForm copy(nullptr);
    Classes::ReadComponentText(stored, &copy);
    auto *c = dynamic_cast<TRzCheckBox *>(copy.FindComponent("Check"));
    auto *r = dynamic_cast<TRzRadioGroup *>(copy.FindComponent("Radios"));
    auto *k = dynamic_cast<TRzCheckGroup *>(copy.FindComponent("Checks"));
    ASSERT_TRUE(c && r && k);
    EXPECT_TRUE(c->TabOnEnter);
    EXPECT_TRUE(r->TabOnEnter);
    EXPECT_FALSE(k->TabOnEnter);
}

TEST_F(KeyboardWindow, CaptionAcceleratorOfAGroupBoxFocusesItsFirstChild)
{
    auto *box = Make<TRzGroupBox>(10, 300);
    box->SetCaption("&Options");
    // An unchecked radio button, which counts here as able to take the focus but not as a tab
    // stop. That is what tells the two searches below apart.
    auto *plain = new TRzRadioButton(form.get());
    plain->SetParent(box);
    plain->SetBounds(8, 20, 100, 20);
    auto *first = new TRzCheckBox(form.get());
    first->SetParent(box);
    first->SetBounds(8, 45, 100, 20);
    plain->SetTabOrder(0);
    first->SetTabOrder(0);
    // The first tab stop inside takes the focus, and a check box is not toggled by it.
    const auto altO = [&] {
        // Each call starts from the same control, so an accelerator that does nothing answers
        // last, whatever the call before left focused.
        last->SetFocus();
        ControlTestKit::PressKey(*last, Qt::Key_O, "o", Qt::AltModifier);
        QCoreApplication::processEvents();
        return form->ActiveControl();
    };
    EXPECT_EQ(altO(), first);
    EXPECT_FALSE(first->Checked());
    // With no tab stop inside, the first child that can take the focus at all.
    first->SetEnabled(false);
    EXPECT_EQ(altO(), plain);
    // A disabled group box leaves the focus where it is.
    first->SetEnabled(true);
    box->SetEnabled(false);
    EXPECT_EQ(altO(), last);
    // A radio group's caption goes to the checked item, the group's one stop.
    box->SetEnabled(true);
    radios->SetCaption("&View");
    // Item 1 is chosen so that the checked item is not the first one; a group that simply focused
    // its first item would fail here.
    radios->SetItemIndex(1);
    last->SetFocus();
    ControlTestKit::PressKey(*last, Qt::Key_V, "v", Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->ActiveControl(), radios->GetButton(1));
    EXPECT_EQ(radios->ItemIndex(), 1);
}

// The accelerator of an item both focuses and selects it. While the group is read-only neither may
// happen: the focus stays on last and the index at 0. With read-only off, the same key gives item
// 1 both.
TEST_F(KeyboardWindow, RadioItemAcceleratorWorksOnlyWhileTheGroupCanBeEdited)
{
    radios->Items().SetStrings(1, "&Two");
    radios->SetItemIndex(0);
    const auto altT = [&] {
        last->SetFocus();
        ControlTestKit::PressKey(*last, Qt::Key_T, "t", Qt::AltModifier);
        QCoreApplication::processEvents();
        return form->ActiveControl();
    };
    radios->SetReadOnly(true);
    EXPECT_EQ(altT(), last);
    EXPECT_EQ(radios->ItemIndex(), 0);
    radios->SetReadOnly(false);
    EXPECT_EQ(altT(), radios->GetButton(1));
    EXPECT_EQ(radios->ItemIndex(), 1);
}
