#include "controls/RzRadGrp.h"

#include "platform/widgets/CustomForms.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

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
        group->OnChanging = [this](TObject *, int n, bool &allow) {
            log.push_back("changing " + std::to_string(n));
            allow = n != 1 || allowOne;
        };
    }
    bool allowOne = true;
    int Checked() const
    {
        for (int i = 0; i < group->ButtonCount(); ++i)
            if (group->Button(i)->Checked())
                return i;
        return -1;
    }
};

} // namespace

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
        log.clear();
        group->SetItemIndex(c.written);
        EXPECT_EQ(group->ItemIndex(), c.index) << c.written;
        EXPECT_EQ(Checked(), c.index) << c.written;
        EXPECT_EQ(log, c.log) << c.written;
    }
}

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
    log.clear();
    group->Button(1)->SetChecked(true);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"changing 1", "click 1"}));
}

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

TEST_F(RadioFixture, DisablingTheGroupDisablesItsItems)
{
    group->SetEnabled(false);
    for (int i = 0; i < group->ButtonCount(); ++i)
        EXPECT_FALSE(group->Button(i)->Enabled());
    group->SetEnabled(true);
    EXPECT_TRUE(group->Button(2)->Enabled());
}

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
    EXPECT_THROW(g.ItemChecked(3), SysUtils::ERangeError);
}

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
    EXPECT_FALSE(check->Host()->isEnabled());
    form->Hide();
}
