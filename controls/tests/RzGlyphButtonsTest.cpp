// Check boxes, radio buttons and the radio and check groups used as a person uses them:
// mouse clicks and keys on the real controls.
#include "controls/RzRadChk.h"
#include "controls/RzRadGrp.h"

#include "controls/tests/ControlTestKit.h"

#include "platform/widgets/ActnList.h"
#include "platform/widgets/ComCtrls.h"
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

TEST_F(ButtonsFixture, GlyphImagesOfAListAreDrawnByState)
{
    // eleven images of one flat colour each: index i is RGB(10 * i, 0, 0) + blue 200
    TImageList list(form.get());
    list.SetSize(11, 11);
    for (int i = 0; i < 11; ++i) {
        TBitmap cell(11, 11, Graphics::pf32bit);
        cell.Canvas().Brush().SetColor(RGB(10 * i, 0, 200));
        cell.Canvas().FillRect(TRect(0, 0, 11, 11));
        list.Add(cell);
    }
    auto *box = Make<TRzCheckBox>(form.get(), 10, 10, 120, 17);
    box->SetCaption("Show");
    box->SetCustomGlyphImages(&list);
    EXPECT_TRUE(box->UseCustomGlyphs());
    EXPECT_EQ(box->GlyphWidth(), 11);
    EXPECT_EQ(box->GlyphHeight(), 11);
    const auto glyphColour = [&] {
        const QImage img = form->RenderImage().convertToFormat(QImage::Format_RGB32);
        const TRect g = box->GlyphRect();
        return img.pixel(box->Left() + (g.Left + g.Right) / 2, box->Top() + (g.Top + g.Bottom) / 2);
    };
    EXPECT_EQ(glyphColour(), ControlTestKit::Q(RGB(0, 0, 200))); // unchecked: image 0
    ClickOn(box);
    EXPECT_EQ(glyphColour(), ControlTestKit::Q(RGB(10, 0, 200))); // checked: image 1
    box->SetEnabled(false);
    EXPECT_EQ(glyphColour(), ControlTestKit::Q(RGB(70, 0, 200))); // checked, disabled: image 7
    box->SetEnabled(true);

    // a list change reaches the box; a freed list leaves the built-in glyph
    list.SetSize(9, 9);
    EXPECT_FALSE(box->UseCustomGlyphs());
    EXPECT_EQ(box->GlyphWidth(), 13);
    auto other = std::make_unique<TImageList>(nullptr);
    other->SetSize(15, 15);
    other->Add(TBitmap(15, 15, Graphics::pf32bit));
    box->SetCustomGlyphImages(other.get());
    EXPECT_EQ(box->GlyphWidth(), 15);
    other.reset();
    EXPECT_EQ(box->CustomGlyphImages(), nullptr);
    EXPECT_EQ(box->GlyphWidth(), 13);
}

TEST_F(ButtonsFixture, ACheckBoxFollowsItsCheckedAction)
{
    TAction action(form.get());
    action.SetCaption("Log scale");
    action.SetAutoCheck(true);
    int executed = 0;
    action.OnExecute = [&](TObject *) { ++executed; };
    auto *box = Make<TRzCheckBox>(form.get(), 10, 10, 120, 17);
    int clicks = 0;
    box->SetAction(&action);
    EXPECT_EQ(box->Caption(), "Log scale");
    EXPECT_FALSE(box->Checked());

    // the user's click runs the action, which checks itself along with the box
    ClickOn(box);
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(action.Checked());
    EXPECT_EQ(executed, 1);

    // the action unchecked from code: the box follows without a click of its own
    box->OnClick = [&](TObject *) { ++clicks; };
    action.SetChecked(false);
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(clicks, 0);
    action.SetCaption("Logarithmic");
    EXPECT_EQ(box->Caption(), "Logarithmic");
    action.SetEnabled(false);
    EXPECT_FALSE(box->Enabled());
    action.SetEnabled(true);

    // a caption of its own breaks that one tie only
    box->SetCaption("Mine");
    action.SetCaption("Other");
    EXPECT_EQ(box->Caption(), "Mine");
    action.SetChecked(true);
    EXPECT_TRUE(box->Checked());
}

TEST_F(ButtonsFixture, RadioButtonsOfGroupedActionsMoveTogether)
{
    TAction a(form.get()), b(form.get());
    a.SetGroupIndex(1);
    b.SetGroupIndex(1);
    a.SetAutoCheck(true);
    b.SetAutoCheck(true);
    a.SetChecked(true);
    auto *ra = Make<TRzRadioButton>(form.get(), 10, 10, 100, 17);
    auto *rb = Make<TRzRadioButton>(form.get(), 10, 40, 100, 17);
    ra->SetAction(&a);
    rb->SetAction(&b);
    EXPECT_TRUE(ra->Checked());
    ClickOn(rb);
    EXPECT_TRUE(rb->Checked());
    EXPECT_FALSE(ra->Checked());
    EXPECT_TRUE(b.Checked());
    EXPECT_FALSE(a.Checked());
    // a freed action leaves the button as it was, without an action
    {
        TAction gone(form.get());
        gone.SetCaption("Temporary");
        ra->SetAction(&gone);
    }
    EXPECT_EQ(ra->Action(), nullptr);
    EXPECT_EQ(ra->Caption(), "Temporary");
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
