// The check list box as a user drives it: a click on an item's box and the space bar
// change its state, and the states stay with their items when the list changes.
#include "platform/tests/UserInput.h"
#include "platform/widgets/CheckLst.h"
#include "platform/widgets/CustomForms.h"

#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives a check list box in a shown form with simulated clicks and keys, then reads the states
// back. The fixture fills the list with three items and counts OnClickCheck calls in clicks, so a
// test can tell a change made by the user from one made in code. ClickBox turns an item's index
// into the place of its check box, which needs the form shown first so that the items are laid
// out.
struct CheckListWindow : ::testing::Test {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TCheckListBox *box = new TCheckListBox(form.get());
    int clicks = 0;

    void SetUp() override
    {
        box->SetParent(form.get());
        box->SetBounds(8, 8, 200, 150);
        for (const char *name : {"Blur", "Contrast", "Gray scale"})
            box->Items().Add(name);
        box->OnClickCheck = [this](TObject *) { ++clicks; };
        ASSERT_TRUE(UserInput::ShowActive(*form));
    }

    // A click on the check box of an item, where the style draws it.
    void ClickBox(int Index)
    {
        auto *list = static_cast<QListWidget *>(box->Host());
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualItemRect(list->item(Index));
        // The style gives a check box a rectangle only when the features name one; initFrom does
        // not set them.
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        const QRect r = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        // An item view takes its mouse input on the viewport, and visualItemRect answers in the
        // viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
};

TEST_F(CheckListWindow, ClickOnTheBoxTogglesTheItem)
{
    ClickBox(1);
    EXPECT_TRUE(box->Checked(1));
    EXPECT_FALSE(box->Checked(0));
    EXPECT_EQ(clicks, 1);
    ClickBox(1);
    EXPECT_FALSE(box->Checked(1));
    EXPECT_EQ(clicks, 2);
}

TEST_F(CheckListWindow, SpaceTogglesTheCurrentItemThroughGrayedWhenAllowed)
{
    box->SetAllowGrayed(true);
    box->SetFocus();
    box->SetItemIndex(2);
    UserInput::Key(Qt::Key_Space);
    EXPECT_EQ(box->State(2), StdCtrls::cbGrayed);
    UserInput::Key(Qt::Key_Space);
    EXPECT_EQ(box->State(2), StdCtrls::cbChecked);
    UserInput::Key(Qt::Key_Space);
    EXPECT_EQ(box->State(2), StdCtrls::cbUnchecked);
    EXPECT_EQ(clicks, 3);
}

TEST_F(CheckListWindow, DisabledItemKeepsItsState)
{
    // Setting the state in code must not call OnClickCheck: clicks is still 0 at the end.
    box->SetChecked(0, true);
    box->SetItemEnabled(0, false);
    ClickBox(0);
    EXPECT_TRUE(box->Checked(0));
    EXPECT_EQ(clicks, 0);
}

TEST_F(CheckListWindow, StatesStayWithTheirItems)
{
    box->SetChecked(1, true);
    box->SetState(2, StdCtrls::cbGrayed);
    // Contrast moves from 1 to 2 and Gray scale from 2 to 3; the new item starts unchecked.
    box->Items().Insert(0, "Sharpen");
    EXPECT_FALSE(box->Checked(0));
    EXPECT_TRUE(box->Checked(2));
    EXPECT_EQ(box->State(3), StdCtrls::cbGrayed);
    // Takes out Blur, so Contrast is at 1 and Gray scale at 2, with three items left.
    box->Items().Delete(1);
    EXPECT_TRUE(box->Checked(1));
    EXPECT_EQ(box->Items().Get(1), "Contrast");
    // What the list shows follows.
    auto *list = static_cast<QListWidget *>(box->Host());
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(2)->checkState(), Qt::PartiallyChecked);
    EXPECT_THROW(box->Checked(9), EListError);
}

} // namespace
