// Check boxes, radio buttons and the radio and check groups used as a person uses them:
// mouse clicks and keys on the real controls.
#include "controls/RzRadChk.h"
#include "controls/RzRadGrp.h"

#include "controls/tests/ControlTestKit.h"

#include "platform/widgets/CustomForms.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace RzCommon;
using namespace Controls;
using namespace StdCtrls;
using namespace Graphics;

namespace {

struct ButtonsFixture : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    ButtonsFixture()
    {
        form->SetBounds(0, 0, 400, 300);
        form->Show();
    }
    ~ButtonsFixture() override { form->Hide(); }
    template <typename T>
    T *Make(TWinControl *parent, int l, int t, int w, int h)
    {
        auto *c = new T(form.get());
        c->SetParent(parent);
        c->SetBounds(l, t, w, h);
        return c;
    }
    static void ClickOn(TControl *c) { QTest::mouseClick(c->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 8)); }
};

TEST_F(ButtonsFixture, MouseClicksToggleACheckBoxUnlessReadOnly)
{
    auto *box = Make<TRzCheckBox>(form.get(), 10, 10, 120, 17);
    box->SetCaption("Show results");
    int clicks = 0;
    box->OnClick = [&](TObject *) { ++clicks; };
    ClickOn(box);
    EXPECT_TRUE(box->Checked());
    ClickOn(box);
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(clicks, 2);
    box->SetReadOnly(true);
    ClickOn(box);
    ControlTestKit::PressKey(*box, Qt::Key_Space, " ");
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonsFixture, ReleasingOutsideGivesNoClick)
{
    auto *box = Make<TRzCheckBox>(form.get(), 10, 10, 120, 17);
    QTest::mousePress(box->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 8));
    EXPECT_TRUE(box->ShowDownVersion());
    QTest::mouseRelease(box->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 8));
    EXPECT_FALSE(box->Checked());
    EXPECT_FALSE(box->ShowDownVersion());
}

TEST_F(ButtonsFixture, SpaceTogglesOnItsRelease)
{
    auto *box = Make<TRzCheckBox>(form.get(), 10, 10, 120, 17);
    ControlTestKit::PressKey(*box, Qt::Key_Space, " ");
    EXPECT_TRUE(box->Checked());
    // A release without its press toggles nothing: the flag is spent.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(box->Host(), &release);
    EXPECT_TRUE(box->Checked());
}

TEST_F(ButtonsFixture, CheckingOneRadioButtonUnchecksItsSiblings)
{
    auto *a = Make<TRzRadioButton>(form.get(), 10, 10, 100, 17);
    auto *b = Make<TRzRadioButton>(form.get(), 10, 30, 100, 17);
    auto *c = Make<TRzRadioButton>(form.get(), 10, 50, 100, 17);
    a->SetChecked(true);
    ClickOn(b);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(b->TabStop()) << "only the checked button is a tab stop";
    EXPECT_FALSE(a->TabStop());
    c->SetReadOnly(true);
    EXPECT_TRUE(a->ReadOnly()) << "read-only is shared by the siblings";
    ClickOn(a);
    EXPECT_TRUE(b->Checked());
}

TEST_F(ButtonsFixture, AutoSizeWithTheGlyphAtTheRightKeepsTheRightEdge)
{
    auto *box = Make<TRzCheckBox>(form.get(), 100, 10, 200, 17);
    box->SetAlignment(taLeftJustify);
    box->SetCaption("Log");
    EXPECT_EQ(box->Left() + box->Width(), 300);
    EXPECT_LT(box->Width(), 200);
    EXPECT_EQ(box->GlyphRect().Right, box->Width());
}

TEST_F(ButtonsFixture, ACustomStripGivesTheGlyphSize)
{
    auto *r = Make<TRzRadioButton>(form.get(), 10, 10, 100, 17);
    TBitmap strip(60, 13, Graphics::pf32bit);
    r->SetCustomGlyphs(strip);
    EXPECT_TRUE(r->UseCustomGlyphs());
    EXPECT_EQ(r->GlyphWidth(), 10);
    EXPECT_EQ(r->GlyphHeight(), 13);
}

struct GroupFixture : ButtonsFixture {
    TRzRadioGroup *group = nullptr;
    GroupFixture()
    {
        group = Make<TRzRadioGroup>(form.get(), 10, 10, 300, 120);
        for (const char *s : {"Normal", "Conical", "Integrated"})
            group->Items().Add(s);
    }
};

TEST_F(GroupFixture, ItemsFillTheColumnsTopDown)
{
    group->SetColumns(2);
    const TControl *b0 = group->GetButton(0), *b1 = group->GetButton(1), *b2 = group->GetButton(2);
    EXPECT_EQ(b0->Left(), b1->Left());
    EXPECT_EQ(b1->Top(), b0->Top() + group->ItemHeight() + group->VerticalSpacing());
    EXPECT_GT(b2->Left(), b0->Left());
    EXPECT_EQ(b2->Top(), b0->Top());
    group->SetColumns(0);
    EXPECT_EQ(group->Columns(), 1);
    group->SetColumns(20);
    EXPECT_EQ(group->Columns(), 16);
}

TEST_F(GroupFixture, HiddenItemsLeaveNoGap)
{
    const int top1 = group->GetButton(1)->Top();
    group->GetButton(1)->SetVisible(false);
    group->ArrangeButtons();
    EXPECT_EQ(group->GetButton(2)->Top(), top1);
}

TEST_F(GroupFixture, ArrowKeysMoveTheSelectionUnlessReadOnly)
{
    group->SetItemIndex(0);
    ControlTestKit::PressKey(*group->GetButton(0), Qt::Key_Down);
    EXPECT_EQ(group->ItemIndex(), 1);
    ControlTestKit::PressKey(*group->GetButton(1), Qt::Key_Up);
    ControlTestKit::PressKey(*group->GetButton(0), Qt::Key_Up); // wraps round
    EXPECT_EQ(group->ItemIndex(), 2);
    group->SetReadOnly(true);
    ControlTestKit::PressKey(*group->GetButton(2), Qt::Key_Down);
    ClickOn(group->GetButton(0));
    EXPECT_EQ(group->ItemIndex(), 2);
}

} // namespace
