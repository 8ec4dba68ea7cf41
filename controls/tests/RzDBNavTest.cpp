/*
 * Runs TDBNavigator against an in-memory dataset of five records and checks button widths, enabled
 * states, what clicks do to the data, the delete question, mouse repeat and hints. The fixture
 * builds a fresh form, dataset, data source and navigator for each test. Actions go in through
 * BtnClick or Qt mouse events, and results are read back from the current record, the button
 * states or the record count. Steps inside a test depend on one another, because a click can move
 * the cursor or change the dataset's state.
 */
#include "controls/RzDBNav.h"

#include "platform/Forms.h"
#include "platform/db/DBClient.h"
#include "platform/tests/AnsweringDialogs.h"
#include "platform/widgets/CustomForms.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The form is declared first because the other initialisers pass form.get() as owner; that is also
// why the raw pointers are not deleted here.
struct NavFixture : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    DB::TClientDataSet *cds = new DB::TClientDataSet(form.get());
    DB::TDataSource *ds = new DB::TDataSource(form.get());
    TDBNavigator *nav = new TDBNavigator(form.get());
    void SetUp() override
    {
        // CreateDataSet builds its columns from FieldDefs, so the field has to be defined first.
        cds->FieldDefs().Add("N", DB::TFieldType::ftInteger);
        cds->CreateDataSet();
        for (int i = 1; i <= 5; ++i) {
            cds->Append();
            cds->FieldByName("N")->SetAsInteger(i);
            cds->Post();
        }
        // Appending leaves the cursor on record 5; the tests count on starting at N = 1.
        cds->First();
        ds->SetDataSet(cds);
        nav->SetParent(form.get());
        nav->SetDataSource(ds);
    }
    int N() const { return cds->FieldByName("N")->AsInteger(); }
    // Entries follow the numeric order of TNavigateBtn: First, Prior, Next, Last, Insert, Delete,
    // Edit, Post, Cancel.
    std::vector<bool> Enabled() const
    {
        std::vector<bool> v;
        for (int i = 0; i < 9; ++i)
            v.push_back(nav->Button(static_cast<TNavigateBtn>(i))->Enabled());
        return v;
    }
};

} // namespace

TEST_F(NavFixture, ButtonsShareTheWidth)
{
    // Four buttons in 241 pixels get 60 each with 1 left over. Unaligned, the strip shrinks to
    // 240; aligned to the top it must keep 241, so one button takes the extra pixel. Nine buttons
    // in 100 pixels would get 11 each, so the strip grows to 9 * 20 = 180 instead.
    struct Case {
        TButtonSet buttons;
        int width;
        TAlign align;
        int navWidth;
        std::vector<int> widths;
    } cases[] = {
        {{RzDBNav::nbFirst, RzDBNav::nbPrior, RzDBNav::nbNext, RzDBNav::nbLast}, 241, Controls::alNone, 240, {60, 60, 60, 60}},
        {{RzDBNav::nbFirst, RzDBNav::nbPrior, RzDBNav::nbNext, RzDBNav::nbLast}, 241, Controls::alTop, 241, {60, 60, 61, 60}},
        {{RzDBNav::nbFirst, RzDBNav::nbPrior, RzDBNav::nbNext, RzDBNav::nbLast, RzDBNav::nbInsert, RzDBNav::nbDelete, RzDBNav::nbEdit, RzDBNav::nbPost, RzDBNav::nbCancel}, 100, Controls::alNone, 180,
         {20, 20, 20, 20, 20, 20, 20, 20, 20}},
    };
    for (const auto &c : cases) {
        TDBNavigator n(nullptr);
        n.SetAlign(c.align);
        n.SetVisibleButtons(c.buttons);
        n.SetBounds(0, 0, c.width, 25);
        EXPECT_EQ(n.Width(), c.navWidth);
        std::vector<int> widths;
        int total = 0;
        for (int i = 0; i < 9; ++i)
            if (c.buttons.Contains(static_cast<TNavigateBtn>(i))) {
                widths.push_back(n.Button(static_cast<TNavigateBtn>(i))->Width());
                total += widths.back();
            } else
                EXPECT_GT(n.Button(static_cast<TNavigateBtn>(i))->Left(), n.Width()); // hidden right of the strip
        EXPECT_EQ(total, n.Width());
        // Adds up the pixels beyond the base width, whichever button holds them: 241 - 4 * 60 = 1
        // in the aligned case.
        int spare = 0;
        for (int w : widths)
            spare += w - c.widths.front();
        EXPECT_EQ(spare, c.navWidth - c.widths.front() * static_cast<int>(widths.size()));
    }
}

TEST_F(NavFixture, ButtonStatesFollowTheDataset)
{
    // at the first record: no First/Prior; browsing: no Post/Cancel
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, true, true, true, true, true, false, false}));
    nav->BtnClick(RzDBNav::nbNext);
    EXPECT_EQ(N(), 2);
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, true, true, true, true, false, false}));
    nav->BtnClick(RzDBNav::nbLast);
    EXPECT_EQ(N(), 5);
    nav->BtnClick(RzDBNav::nbNext); // at the end: Next and Last off
    EXPECT_FALSE(nav->Button(RzDBNav::nbNext)->Enabled());
    EXPECT_FALSE(nav->Button(RzDBNav::nbLast)->Enabled());
    nav->BtnClick(RzDBNav::nbEdit);
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, false, false, true, false, false, true, true}));
    // The 50 exists only in the pending edit, so Cancel brings back 5.
    cds->FieldByName("N")->SetAsInteger(50);
    nav->BtnClick(RzDBNav::nbCancel);
    EXPECT_EQ(N(), 5);
    nav->BtnClick(RzDBNav::nbFirst);
    EXPECT_EQ(N(), 1);
    // After this direct assignment the test asks for the refresh itself; Close below needs no such
    // call.
    cds->ReadOnly = true;
    nav->EnableButtons();
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, true, true, false, false, false, false, false}));
    cds->Close();
    EXPECT_EQ(Enabled(), std::vector<bool>(9, false));
}

TEST_F(NavFixture, InsertPostAndDeleteWithConfirmation)
{
    TAnsweringDialogs dialogs;
    dialogs.Answer = Dialogs::mrOk;
    nav->BtnClick(RzDBNav::nbInsert);
    cds->FieldByName("N")->SetAsInteger(9);
    nav->BtnClick(RzDBNav::nbPost);
    EXPECT_EQ(cds->RecordCount(), 6);
    dialogs.Answer = Dialogs::mrCancel;
    nav->BtnClick(RzDBNav::nbDelete);
    EXPECT_EQ(cds->RecordCount(), 6);
    dialogs.Answer = Dialogs::mrOk;
    nav->BtnClick(RzDBNav::nbDelete);
    EXPECT_EQ(cds->RecordCount(), 5);
    // The refused question is recorded as well as the accepted one, while Insert and Post asked
    // nothing.
    EXPECT_EQ(dialogs.Asked, (std::vector<std::string>{"Delete record?", "Delete record?"}));
    nav->ConfirmDelete = false;
    nav->BtnClick(RzDBNav::nbDelete);
    EXPECT_EQ(cds->RecordCount(), 4);
    EXPECT_EQ(dialogs.Asked.size(), 2u);
}

TEST_F(NavFixture, OnlyTheMovingButtonsRepeat)
{
    EXPECT_TRUE(nav->Button(RzDBNav::nbNext)->RepeatClicks);
    EXPECT_FALSE(nav->Button(RzDBNav::nbDelete)->RepeatClicks);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(nav->Button(RzDBNav::nbNext)->Host(), &press);
    EXPECT_EQ(N(), 1) << "the buttons click when let go";
    // Calls the repeat step directly instead of waiting for a timer. The tick moves from 1 to 2
    // and the release still clicks once, giving 3.
    nav->Button(RzDBNav::nbNext)->RepeatTick();
    EXPECT_EQ(N(), 2);
    QCoreApplication::sendEvent(nav->Button(RzDBNav::nbNext)->Host(), &release);
    EXPECT_EQ(N(), 3);
    EXPECT_EQ(nav->Button(RzDBNav::nbDelete)->RepeatInterval(), 0);
}

TEST_F(NavFixture, HintsDefaultAndCustom)
{
    EXPECT_EQ(nav->Button(RzDBNav::nbPrior)->Hint(), "Prior");
    // Hints are matched to buttons by position, so the second entry goes to Prior.
    nav->SetHints({"", "Previous record"});
    EXPECT_EQ(nav->Button(RzDBNav::nbFirst)->Hint(), "First");
    EXPECT_EQ(nav->Button(RzDBNav::nbPrior)->Hint(), "Previous record");
}
