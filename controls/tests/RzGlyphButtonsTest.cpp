// Check boxes, radio buttons and the radio and check groups used as a person uses them:
// mouse clicks and keys on the real controls.
#include "controls/RzRadChk.h"
#include "controls/RzPanel.h"
#include "controls/RzRadGrp.h"

#include "controls/tests/ControlTestKit.h"

#include "platform/widgets/ActnList.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace RzCommon;
using namespace Controls;
using namespace StdCtrls;
using namespace Graphics;

namespace {

// Gives a test a form of its own, 400 by 300 and already shown, so that real Qt events and paints
// reach the controls placed on it. Googletest builds a new fixture object for each test, so no
// check state, focus or read-only flag carries over from one test to the next. The group and
// parameterised fixtures further down build on this one.
struct ButtonsFixture : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    ButtonsFixture()
    {
        form->SetBounds(0, 0, 400, 300);
        form->Show();
    }
    ~ButtonsFixture() override { form->Hide(); }
    // The owner is the form even when the parent is a panel on it. Tests therefore hold bare
    // pointers and never delete a control themselves. Parent comes before bounds, so the
    // coordinates are set on a control that already has its place.
    template <typename T>
    T *Make(TWinControl *parent, int l, int t, int w, int h)
    {
        auto *c = new T(form.get());
        c->SetParent(parent);
        c->SetBounds(l, t, w, h);
        return c;
    }
    // The point is local to the control: 5 pixels in from the left and about halfway down a 17
    // pixel row. Press and release both go straight to the host widget, so the real cursor
    // position plays no part.
    static void ClickOn(TControl *c) { QTest::mouseClick(c->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 8)); }
};

// Two clicks bring the box back to unchecked with a count of 2. The read-only part then tries both
// ways in, mouse and space key, and neither may change the state or raise OnClick.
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
    // The box is 120 wide, so x = 300 lies well outside it. The release is still sent to the box's
    // own host, as happens when a widget keeps the mouse after a press. The pressed look must go
    // away although no click follows.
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
    // The box is checked by now, so a toggle on this lone release would show as unchecked.
    QCoreApplication::sendEvent(box->Host(), &release);
    EXPECT_TRUE(box->Checked());
}

// The three buttons are siblings because they share the form as parent. Checking one, from code or
// by a click, has to clear the others and move the tab stop along with the check.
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
    // Read-only is set on the third button, which is neither checked nor clicked, so its effect on
    // the first can come from sharing alone. The click on the first button must then leave the
    // second one checked.
    c->SetReadOnly(true);
    EXPECT_TRUE(a->ReadOnly()) << "read-only is shared by the siblings";
    ClickOn(a);
    EXPECT_TRUE(b->Checked());
}

TEST_F(ButtonsFixture, DownOnAFocusedRadioButtonClicksItAndIsTaken)
{
    auto *a = Make<TRzRadioButton>(form.get(), 10, 10, 100, 17);
    auto *b = Make<TRzRadioButton>(form.get(), 10, 40, 100, 17);
    a->SetCaption("Normal");
    b->SetCaption("Conical");
    int clicksA = 0, clicksB = 0;
    a->SetFocus();
    QCoreApplication::processEvents();
    // The handlers are attached after the focus has settled, so a click raised by gaining the
    // focus would not be counted here.
    a->OnClick = [&](TObject *) { ++clicksA; };
    b->OnClick = [&](TObject *) { ++clicksB; };
    ControlTestKit::PressKey(*a, Qt::Key_Down);
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0) << "only the focused button answers";
    ControlTestKit::PressKey(*a, Qt::Key_Down, QString(), Qt::ShiftModifier);
    EXPECT_EQ(clicksA, 1) << "not with a shift key";
}

// The box starts at 100 with width 200, so its right edge is at 300. Left-justified text puts the
// glyph on the right; when the short caption shrinks the box, Left has to grow by as much as Width
// falls, or the glyph would jump sideways.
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
    // A radio button's strip holds six cells side by side, so the width of 60 gives 60 / 6 = 10
    // per glyph, while the height is taken whole as 13.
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
        // The red part carries the image index, so a sampled pixel tells which image was drawn:
        // red 70 means image 7.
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
    // Renders the whole form and samples the middle of the glyph. Adding the box's Left and Top is
    // enough because the form is its direct parent; a box nested deeper would need its point
    // converted through screen coordinates. RGB32 gives the pixels full alpha, so they compare
    // equal to plain colours.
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
    // After the resize the box stops using the list altogether: its glyph is 13 wide, the built-in
    // size, and not the list's new 9.
    EXPECT_FALSE(box->UseCustomGlyphs());
    EXPECT_EQ(box->GlyphWidth(), 13);
    // This list has no owner, so the reset below is what destroys it. Its size of 15 differs from
    // both 11 and 13, which lets the glyph width show which source is in use.
    auto other = std::make_unique<TImageList>(nullptr);
    other->SetSize(15, 15);
    other->Add(TBitmap(15, 15, Graphics::pf32bit));
    box->SetCustomGlyphImages(other.get());
    EXPECT_EQ(box->GlyphWidth(), 15);
    other.reset();
    // The box must drop its pointer when the list dies, since it would otherwise draw from freed
    // memory at the next paint.
    EXPECT_EQ(box->CustomGlyphImages(), nullptr);
    EXPECT_EQ(box->GlyphWidth(), 13);
}

// Renders the form with the box and again with it hidden, then compares the same pixels. Equal
// pixels mean that the panel's gradient shows through where the box has nothing to draw.
TEST_F(ButtonsFixture, ATransparentCheckBoxShowsTheGradientOfItsPanel)
{
    auto *panel = Make<TRzPanel>(form.get(), 0, 0, 300, 200);
    panel->SetVisualStyle(vsGradient);
    panel->SetGradientColorStyle(gcsCustom);
    panel->SetGradientColorStart(RGB(255, 0, 0));
    panel->SetGradientColorStop(RGB(0, 0, 255));
    panel->SetGradientDirection(gdHorizontalEnd);
    auto *box = Make<TRzCheckBox>(panel, 40, 90, 120, 17);
    box->SetCaption("Glossy");
    box->SetTransparent(true);
    // between the glyph and the caption, on the top row, the box draws nothing of its own
    const TPoint probe = form->ScreenToClient(box->ClientToScreen(TPoint(box->GlyphWidth() + 2, 0)));
    const QImage with = form->RenderImage().convertToFormat(QImage::Format_RGB32);
    box->SetVisible(false);
    const QImage without = form->RenderImage().convertToFormat(QImage::Format_RGB32);
    // Guards the comparison below: on a flat panel the two renderings would match even if the box
    // filled itself with the panel's plain colour.
    EXPECT_NE(ControlTestKit::Hex(without.pixel(probe.X, probe.Y)), ControlTestKit::Hex(ControlTestKit::Q(panel->Color())))
        << "the probe lies on the gradient";
    EXPECT_EQ(ControlTestKit::Hex(with.pixel(probe.X, probe.Y)), ControlTestKit::Hex(without.pixel(probe.X, probe.Y)));
    // Fifteen rows further down is close to the bottom of the 17 pixel box, so a fill covering
    // just part of its height is noticed too.
    EXPECT_EQ(ControlTestKit::Hex(with.pixel(probe.X, probe.Y + 15)), ControlTestKit::Hex(without.pixel(probe.X, probe.Y + 15)));
}

// Uses the capture counter to tell a cheap repaint from one that has to fetch the panel's
// background again. Hovering and clicking must leave the counter alone; a new size and a change of
// the enabled state must each add one.
TEST_F(ButtonsFixture, APassingMouseAndClicksPaintOverTheKeptBackground)
{
    auto *panel = Make<TRzPanel>(form.get(), 0, 0, 300, 200);
    panel->SetVisualStyle(vsGradient);
    auto *box = Make<TRzCheckBox>(panel, 40, 90, 120, 17);
    box->SetCaption("Glossy");
    box->SetTransparent(true);
    box->SetHotTrack(true);
    QCoreApplication::processEvents();
    const int taken = box->BackgroundCaptures();
    // With no capture at all, the later checks for an unchanged count would compare zero with zero
    // and prove nothing.
    ASSERT_GT(taken, 0);
    {
        // The recorder lives in this block so that it covers the hover alone and not the click
        // that follows.
        ControlTestKit::PaintedRegion painted(*box);
        QEnterEvent enter(QPointF(5, 8), QPointF(5, 8), QPointF(5, 8));
        QCoreApplication::sendEvent(box->Host(), &enter);
        QCoreApplication::processEvents();
        EXPECT_TRUE(box->MouseOverButton());
        const TRect glyph = box->GlyphRect();
        // The bounding rectangle has to equal the glyph exactly, so repainting the caption as well
        // would fail here.
        EXPECT_EQ(painted.region.boundingRect(), QRect(glyph.Left, glyph.Top, glyph.Width(), glyph.Height()))
            << "only the glyph is painted again";
    }
    ClickOn(box);
    QCoreApplication::processEvents();
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(box->BackgroundCaptures(), taken) << "hot tracking and the click reuse the background";

    box->SetBounds(40, 90, 140, 17);
    QCoreApplication::processEvents();
    EXPECT_EQ(box->BackgroundCaptures(), taken + 1) << "a new size takes it again";
    box->SetEnabled(false);
    QCoreApplication::processEvents();
    // The expected count is the first one plus the capture for the new width and one more for
    // disabling.
    EXPECT_EQ(box->BackgroundCaptures(), taken + 2) << "so does a change of the enabled state";
}

// A box whose check state comes from its action leaves that state to the action when
// the window is written; without the action its own state is written again.
TEST_F(ButtonsFixture, AStateSuppliedByAnActionIsNotWrittenWithTheBox)
{
    auto *action = new TAction(form.get());
    action->SetName("LogScale");
    // Checked before it is linked, so the box takes its state from the action in SetAction and
    // never has it set directly.
    action->SetChecked(true);
    auto *box = Make<TRzRadioButton>(form.get(), 10, 10, 120, 17);
    box->SetName("Box");
    box->SetAction(action);
    ASSERT_TRUE(box->Checked());
    // The box's own lines: the action above it stores its check state itself.
    auto boxLines = [this] {
        const std::string text = Classes::ComponentToText(form.get());
        // Cuts from the box's own heading to the end of the text. The box was created after the
        // action, so the action's own Checked line stays out of the cut.
        return text.substr(text.find("object Box: TRzRadioButton"));
    };
    const std::string linked = boxLines();
    EXPECT_NE(linked.find("Action = LogScale"), std::string::npos) << linked;
    EXPECT_EQ(linked.find("Checked = True"), std::string::npos) << linked;
    box->SetAction(nullptr);
    // Unlinking leaves the box checked, so the state that was left out above now has to appear
    // among its own lines.
    EXPECT_NE(boxLines().find("Checked = True"), std::string::npos) << boxLines();
}

// Follows the link in both directions: a click on the box runs and checks the action, while
// changes to the action's check, caption and enabled state reach the box.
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
    // The click handler was attached just before this, so the count of 0 speaks for this change
    // alone and not for the user's click earlier.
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
    // The check state still follows the action after the caption has been set by hand, so ties are
    // broken one property at a time.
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
    // Checked before the buttons are linked, so the first button starts out checked through its
    // action.
    a.SetChecked(true);
    auto *ra = Make<TRzRadioButton>(form.get(), 10, 10, 100, 17);
    auto *rb = Make<TRzRadioButton>(form.get(), 10, 40, 100, 17);
    ra->SetAction(&a);
    rb->SetAction(&b);
    EXPECT_TRUE(ra->Checked());
    // One click has to settle four states: the clicked button and its action become checked, and
    // the shared group index clears the other action and its button.
    ClickOn(rb);
    EXPECT_TRUE(rb->Checked());
    EXPECT_FALSE(ra->Checked());
    EXPECT_TRUE(b.Checked());
    EXPECT_FALSE(a.Checked());
    // a freed action leaves the button as it was, without an action
    {
        TAction gone(form.get());
        gone.SetCaption("Temporary");
        // Replaces the button's earlier action. When the block ends this one is destroyed, and the
        // button must forget the pointer yet keep the caption it was given.
        ra->SetAction(&gone);
    }
    EXPECT_EQ(ra->Action(), nullptr);
    EXPECT_EQ(ra->Caption(), "Temporary");
}

// Adds a radio group with three items to the shown form. The base constructor runs first, so the
// form exists by the time the group is made, and the group's buttons are then reached by index
// through GetButton.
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
    // Three items in two columns need two rows, so items 0 and 1 fill the first column and item 2
    // starts the second one at the top.
    group->SetColumns(2);
    const TControl *b0 = group->GetButton(0), *b1 = group->GetButton(1), *b2 = group->GetButton(2);
    EXPECT_EQ(b0->Left(), b1->Left());
    EXPECT_EQ(b1->Top(), b0->Top() + group->ItemHeight() + group->VerticalSpacing());
    EXPECT_GT(b2->Left(), b0->Left());
    EXPECT_EQ(b2->Top(), b0->Top());
    // The column count is held within 1 to 16: 0 becomes 1 and 20 becomes 16.
    group->SetColumns(0);
    EXPECT_EQ(group->Columns(), 1);
    group->SetColumns(20);
    EXPECT_EQ(group->Columns(), 16);
}

TEST_F(GroupFixture, HiddenItemsLeaveNoGap)
{
    const int top1 = group->GetButton(1)->Top();
    group->GetButton(1)->SetVisible(false);
    // The positions are worked out again explicitly after hiding the item; item 2 then takes the
    // top that item 1 had.
    group->ArrangeButtons();
    EXPECT_EQ(group->GetButton(2)->Top(), top1);
}

// Seven images of one flat colour each: index i is RGB(10 * i, 0, 200).
void FillList(TImageList &List, int Count, int Size)
{
    // The size is set before the first image is added. As the check box test above shows, resizing
    // a filled list makes a control stop using its images.
    List.SetSize(Size, Size);
    for (int i = 0; i < Count; ++i) {
        TBitmap cell(Size, Size, Graphics::pf32bit);
        cell.Canvas().Brush().SetColor(RGB(10 * i, 0, 200));
        cell.Canvas().FillRect(TRect(0, 0, Size, Size));
        List.Add(cell);
    }
}

// Glyph images set on the group are handed down to its items, which also affects their width.
// Freeing the list has to clear the pointer in the group and in the items alike.
TEST_F(GroupFixture, ItemsDrawTheGroupsGlyphImagesAndMakeRoomForThem)
{
    auto list = std::make_unique<TImageList>(nullptr);
    FillList(*list, 7, 11);
    group->SetCustomGlyphImages(list.get());
    EXPECT_TRUE(group->UseCustomGlyphs());
    EXPECT_EQ(group->ItemGlyphWidth(), 11);
    EXPECT_EQ(group->ItemGlyphHeight(), 11);
    const auto *item = static_cast<TRzRadioButton *>(group->GetButton(2));
    EXPECT_EQ(item->CustomGlyphImages(), list.get());
    EXPECT_EQ(item->GlyphWidth(), 11);
    // a column fitted to its widest caption: caption + glyph + 12, less 4
    TBitmap probe(1, 1);
    probe.Canvas().Font().Assign(group->ItemFont());
    TRect r(0, 0, 400, 100);
    // DT_CALCRECT draws nothing and shrinks the rectangle to the size of the text. The item font
    // was assigned to the canvas first, so the measure matches what the items use.
    DrawTextIn(probe.Canvas(), "Integrated", r, GDI::DT_CALCRECT | GDI::DT_EXPANDTABS | GDI::DT_NOPREFIX);
    // A caption measuring 50 pixels, for example, would give an item 50 + 11 + 12 - 4 = 69 wide.
    EXPECT_EQ(item->Width(), r.Width() + 11 + 12 - 4);

    const auto glyphColour = [&](int Index) {
        const auto *b = static_cast<TRzRadioButton *>(group->GetButton(Index));
        const QImage img = form->RenderImage().convertToFormat(QImage::Format_RGB32);
        const TRect g = b->GlyphRect();
        // The item sits inside the group and not directly on the form, so its point goes through
        // screen coordinates to reach the form's own.
        const TPoint at = form->ScreenToClient(b->ClientToScreen(TPoint((g.Left + g.Right) / 2, (g.Top + g.Bottom) / 2)));
        return ControlTestKit::Hex(img.pixel(at.X, at.Y));
    };
    EXPECT_EQ(glyphColour(1), ControlTestKit::Hex(ControlTestKit::Q(RGB(0, 0, 200)))); // unchecked: image 0
    ClickOn(group->GetButton(1));
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(glyphColour(1), ControlTestKit::Hex(ControlTestKit::Q(RGB(10, 0, 200)))); // checked: image 1

    // the list freed: the items take the built-in glyph again
    list.reset();
    EXPECT_EQ(group->CustomGlyphImages(), nullptr);
    EXPECT_FALSE(group->UseCustomGlyphs());
    EXPECT_EQ(item->CustomGlyphImages(), nullptr);
    EXPECT_EQ(item->GlyphWidth(), 13);
}

TEST_F(ButtonsFixture, CheckGroupItemsCutTheirGlyphsFromTheGroupsStrip)
{
    auto *checks = Make<TRzCheckGroup>(form.get(), 10, 10, 300, 120);
    for (const char *s : {"Diffuse", "Quasi-Specular", "Glossy"})
        checks->Items().Add(s);
    // Nine cells of 12 pixels make a strip 108 wide. Cell i starts at x = 12 * i and has green 20
    // * i, so green 20 in the rendering identifies cell 1.
    TBitmap strip(9 * 12, 12, Graphics::pf32bit);
    for (int i = 0; i < 9; ++i) {
        strip.Canvas().Brush().SetColor(RGB(0, 20 * i, 100));
        strip.Canvas().FillRect(TRect(12 * i, 0, 12 * i + 12, 12));
    }
    checks->SetCustomGlyphs(strip);
    EXPECT_TRUE(checks->UseCustomGlyphs());
    EXPECT_EQ(checks->ItemGlyphWidth(), 12);
    const auto *item = static_cast<TRzCheckBox *>(checks->GetButton(0));
    EXPECT_EQ(item->GlyphWidth(), 12);
    ClickOn(checks->GetButton(0));
    EXPECT_EQ(checks->ItemState(0), cbChecked);
    const QImage img = form->RenderImage().convertToFormat(QImage::Format_RGB32);
    const TRect g = item->GlyphRect();
    // Half of the 12 pixel cell, so the sample is taken from the middle of the glyph and away from
    // its edges.
    const TPoint at = form->ScreenToClient(item->ClientToScreen(TPoint(g.Left + 6, g.Top + 6)));
    EXPECT_EQ(ControlTestKit::Hex(img.pixel(at.X, at.Y)), ControlTestKit::Hex(ControlTestKit::Q(RGB(0, 20, 100))))
        << "checked: cell 1 of the strip";
}

TEST_F(GroupFixture, AWindowScaledUpScalesTheRowsAndTheFirstItemsOffset)
{
    const int top0 = group->GetButton(0)->Top();
    const int rowBefore = group->GetButton(1)->Top() - top0;
    EXPECT_EQ(rowBefore, 17 + 3);
    // Scaling by 3/2 rounds halves up: 17 becomes 25.5 and so 26, and 3 becomes 4.5 and so 5. The
    // distance from one row to the next therefore grows from 20 to 31.
    group->ScaleBy(3, 2);
    EXPECT_EQ(group->ItemHeight(), 26) << "MulDiv(17, 3, 2)";
    EXPECT_EQ(group->VerticalSpacing(), 5) << "MulDiv(3, 3, 2)";
    EXPECT_EQ(group->StartXPos(), 12);
    EXPECT_EQ(group->StartYPos(), 3);
    EXPECT_EQ(group->GetButton(1)->Top() - group->GetButton(0)->Top(), 26 + 5);
    EXPECT_EQ(group->GetButton(0)->Left(), group->BorderWidth() + 12);
    EXPECT_EQ(group->GetButton(0)->Height(), 26);

    // an item font of its own is scaled with the rows, and the rows only once
    group->ItemFont().SetSize(10);
    // Read after the font change, as a new font may alter the row height. If the font's own
    // scaling changed the rows as well as ScaleBy, the result would not be exactly twice this
    // value.
    const int height = group->ItemHeight();
    group->ScaleBy(2, 1);
    EXPECT_EQ(group->ItemFont().Size(), 20);
    EXPECT_EQ(group->ItemHeight(), 2 * height);
}

// Colours from the controller arrive when ApplyFrameController is called, and they go to the
// items, not to the group's own frame. A controller with its frame switched off leaves the items
// at their default colour.
TEST_F(GroupFixture, AFrameControllerColoursTheItemsFramesAndDisabledFaces)
{
    TRzFrameController fc(form.get());
    fc.SetFrameColor(RGB(12, 34, 56));
    fc.SetDisabledColor(RGB(200, 100, 50));
    fc.SetFrameVisible(false);
    group->SetFrameController(&fc);
    group->ApplyFrameController();
    EXPECT_EQ(group->ItemFrameColor(), clBtnShadow) << "a hidden controller frame changes nothing";
    fc.SetFrameVisible(true);
    group->ApplyFrameController();
    EXPECT_EQ(group->ItemFrameColor(), RGB(12, 34, 56));
    const auto *item = static_cast<TRzRadioButton *>(group->GetButton(1));
    EXPECT_EQ(item->FrameColor(), RGB(12, 34, 56));
    EXPECT_EQ(item->DisabledColor(), RGB(200, 100, 50));
    EXPECT_NE(group->FlatColor(), RGB(12, 34, 56)) << "a flat group keeps its own frame";
}

TEST_F(GroupFixture, KeysPressedInAnItemReachTheGroup)
{
    std::vector<std::uint16_t> keys;
    group->OnKeyDown = [&](TObject *, std::uint16_t &Key, TShiftState) { keys.push_back(Key); };
    ControlTestKit::PressKey(*group->GetButton(0), Qt::Key_F2);
    ControlTestKit::PressKey(*group->GetButton(0), Qt::Key_Down); // moves the selection only
    // 0x71 is the virtual key code of F2. The Down key is missing from the list because the item
    // uses it up to move the selection.
    EXPECT_EQ(keys, (std::vector<std::uint16_t>{0x71}));
}

// Starting from item 0, Down goes to 1, Up back to 0, and Up again wraps to 2. Each key is sent to
// the button selected at that moment. Once the group is read-only, neither a key nor a click may
// move it off 2.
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

// A box or radio button checked from code (a page of the chart editor being filled in)
// shows its new state with the window's next paint, drawn over its kept background: the
// check paints nothing then, so what else the window has waiting (a preview beside it)
// is painted once when the caller is done rather than also in the middle of its work.
struct CheckedFromCode {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char *name;
    // Creates the button with the form as owner and nothing more; the test body sets parent,
    // bounds, caption and images, so both kinds go through the same steps.
    TRzCustomGlyphButton *(*make)(TCustomForm &Form);
};

struct CheckedFromCodeFixture : ButtonsFixture, ::testing::WithParamInterface<CheckedFromCode> {};

// Records what is painted on the button and on a panel beside it while the button is checked from
// code. Nothing may be painted before events are processed; afterwards both have been painted,
// without a new background capture.
TEST_P(CheckedFromCodeFixture, ShowsWithTheWindowsNextPaintAndLeavesTheOthersWaiting)
{
    // two images of one flat colour each, unchecked and checked, so the glyph's centre
    // tells the state
    TImageList list(form.get());
    list.SetSize(11, 11);
    for (int i = 0; i < 2; ++i) {
        TBitmap cell(11, 11, Graphics::pf32bit);
        cell.Canvas().Brush().SetColor(RGB(0, 90 * i, 200));
        cell.Canvas().FillRect(TRect(0, 0, 11, 11));
        list.Add(cell);
    }
    TRzCustomGlyphButton *button = GetParam().make(*form);
    button->SetParent(form.get());
    button->SetBounds(10, 10, 120, 17);
    button->SetCaption("Glossy");
    button->SetCustomGlyphImages(&list);
    auto *beside = Make<TPanel>(form.get(), 150, 10, 100, 60);
    beside->SetCaption("Preview");
    // Lets the first paints finish before the recorders start, so that whatever they see comes
    // from the changes below.
    QCoreApplication::processEvents();
    const int taken = button->BackgroundCaptures();

    ControlTestKit::PaintedRegion besidePainted(*beside), buttonPainted(*button);
    // Leaves a paint waiting on the panel before the button is checked. If checking forced the
    // window to paint at once, this waiting paint would be carried out too early and show in the
    // panel's region.
    beside->SetCaption("Preview of the new state");
    button->SetChecked(true);
    EXPECT_TRUE(besidePainted.region.isEmpty()) << "the panel waits for the event loop";
    EXPECT_TRUE(buttonPainted.region.isEmpty()) << "so does the button";
    QCoreApplication::processEvents();
    EXPECT_FALSE(besidePainted.region.isEmpty());
    EXPECT_FALSE(buttonPainted.region.isEmpty());
    EXPECT_EQ(button->BackgroundCaptures(), taken) << "drawn over the kept background";

    const QImage img = form->RenderImage().convertToFormat(QImage::Format_RGB32);
    const TRect g = button->GlyphRect();
    EXPECT_EQ(ControlTestKit::Hex(img.pixel(button->Left() + (g.Left + g.Right) / 2, button->Top() + (g.Top + g.Bottom) / 2)),
              ControlTestKit::Hex(ControlTestKit::Q(RGB(0, 90, 200))))
        << "the checked image";
}

// Runs the same test for a radio button and a check box. The lambdas capture nothing and name the
// base class as their return type, since they could not otherwise convert to the plain function
// pointer in the parameter struct.
INSTANTIATE_TEST_SUITE_P(
    Buttons, CheckedFromCodeFixture,
    ::testing::Values(
        CheckedFromCode{"RadioButton", [](TCustomForm &Form) -> TRzCustomGlyphButton * { return new TRzRadioButton(&Form); }},
        CheckedFromCode{"CheckBox", [](TCustomForm &Form) -> TRzCustomGlyphButton * { return new TRzCheckBox(&Form); }}),
    [](const ::testing::TestParamInfo<CheckedFromCode> &Info) { return std::string(Info.param.name); });

} // namespace
