// Push buttons used as a person uses them: clicks, presses released elsewhere, the
// keyboard's Space, Enter and Escape, latching groups; and the stock kinds and glyph
// strips that windows set.
#include "controls/RzButton.h"

#include "controls/tests/ControlTestKit.h"

#include "platform/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/tests/CaseName.h"
#include "platform/tests/UserInput.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

using namespace RzCommon;
using namespace Controls;
using namespace Graphics;

namespace {

using ControlTestKit::Hex;
using ControlTestKit::Q;

// Every test works on this form. The handlers Make installs append a button's name to clicked, so
// the vector holds which buttons clicked and in which order. The destructor hides the form while
// clicked still exists: members are destroyed in reverse order, so clicked goes before form, and a
// handler run later would write to a dead vector.
struct ButtonFixture : ::testing::Test {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    std::vector<std::string> clicked;
    ButtonFixture() { form->SetBounds(0, 0, 420, 200); }
    ~ButtonFixture() override { form->Hide(); }
    template <typename T = TRzButton>
    T *Make(const std::string &name, int l, int t, TWinControl *parent = nullptr)
    {
        // The form is the owner even when another parent is given; the parent only decides where
        // the button sits and which buttons are its siblings. Tests keep plain pointers and delete
        // nothing.
        auto *c = new T(form.get());
        c->SetName(name);
        c->SetCaption(name);
        c->SetParent(parent ? parent : form.get());
        c->SetBounds(l, t, 75, 25);
        // For a T not derived from TRzButton this branch is not compiled at all, and such a
        // control leaves clicked alone. The handler copies name, because the parameter is a
        // reference that may be bound to a temporary gone by the time of a click.
        if constexpr (std::is_base_of_v<TRzButton, T>)
            c->OnClick = [this, name](TObject *) { clicked.push_back(name); };
        return c;
    }
    // A failed ASSERT returns from Show only, so the calling test carries on with a form that is
    // not active.
    void Show() { ASSERT_TRUE(UserInput::ShowActive(*form)); }
};

TEST_F(ButtonFixture, ReleasingOutsideGivesNoClickAndLeavesTheButtonUp)
{
    auto *b = Make("Run", 10, 10);
    Show();
    // Positions are relative to the button, which is 75 by 25: (10, 10) lies on it, and x = 200
    // lies well to the right of it. The move and the release still go to the button's own host, as
    // they do while a pressed mouse button holds the mouse.
    QTest::mousePress(b->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(b->ShowDownVersion());
    QTest::mouseMove(b->Host(), QPoint(200, 10));
    QCoreApplication::processEvents();
    QTest::mouseRelease(b->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
    EXPECT_TRUE(clicked.empty());
    EXPECT_FALSE(b->ShowDownVersion());
    // A whole click afterwards shows that the abandoned press left no state behind: one entry in
    // clicked, not none and not two.
    UserInput::Click(*b);
    EXPECT_EQ(clicked, std::vector<std::string>{"Run"});
    EXPECT_TRUE(b->Focused()) << "a press takes the focus";
}

TEST_F(ButtonFixture, SpaceClicksTheFocusedButtonOnItsRelease)
{
    auto *b = Make("Run", 10, 10);
    Show();
    b->SetFocus();
    // Press and release are sent separately so that the state between them can be checked: pushed,
    // but not yet clicked.
    QTest::keyPress(b->Host(), Qt::Key_Space);
    EXPECT_TRUE(b->ShowDownVersion());
    EXPECT_TRUE(clicked.empty());
    QTest::keyRelease(b->Host(), Qt::Key_Space);
    EXPECT_FALSE(b->ShowDownVersion());
    EXPECT_EQ(clicked, std::vector<std::string>{"Run"});
}

TEST_F(ButtonFixture, EnterAndEscapeGoToTheRightButtons)
{
    // The edit is a control that does not use Enter itself, which lets the default button answer
    // for it. The steps below build on each other: focus in the edit, then on a plain button, then
    // Escape, then Enter with Shift.
    auto *edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 60, 120, 21);
    auto *ok = Make("OK", 10, 10);
    ok->SetDefault(true);
    ok->SetModalResult(Dialogs::mrOk);
    auto *cancel = Make("Cancel", 100, 10);
    cancel->SetCancel(true);
    cancel->SetModalResult(Dialogs::mrCancel);
    auto *other = Make("Other", 190, 10);
    Show();

    edit->SetFocus();
    // Active is not the same as focused: here the edit has the focus, and OK is active because it
    // is the default button and no other button has the focus.
    EXPECT_TRUE(ok->Active());
    UserInput::Key(Qt::Key_Return);
    EXPECT_EQ(clicked, std::vector<std::string>{"OK"}) << "the default button while an edit has the focus";
    EXPECT_EQ(form->ModalResult(), Dialogs::mrOk);

    // Emptied before each step so that the comparison sees that step's clicks alone.
    clicked.clear();
    other->SetFocus();
    EXPECT_FALSE(ok->Active());
    EXPECT_TRUE(other->Active());
    UserInput::Key(Qt::Key_Return);
    EXPECT_EQ(clicked, std::vector<std::string>{"Other"}) << "the focused button, not the default one";

    clicked.clear();
    UserInput::Key(Qt::Key_Escape);
    EXPECT_EQ(clicked, std::vector<std::string>{"Cancel"}) << "the cancel button while another has the focus";
    // The form still held mrOk from the first step unless something replaced it, so mrCancel must
    // come from this Escape.
    EXPECT_EQ(form->ModalResult(), Dialogs::mrCancel);

    clicked.clear();
    UserInput::Key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(clicked.empty()) << "not with a shift key held";
}

TEST_F(ButtonFixture, LatchedButtonsOfAGroupReleaseEachOther)
{
    auto *panel = new TCustomControl(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(0, 0, 420, 50);
    auto *a = Make("A", 10, 10, panel);
    auto *b = Make("B", 100, 10, panel);
    auto *c = Make("C", 190, 10, panel);
    auto *elsewhere = Make("Elsewhere", 10, 100);
    // All four start in group 1 and C is then moved to group 2. A and B thus share parent and
    // group, C shares just the parent with them, and Elsewhere just the group number. A group is
    // the pair of both, and the clicks below test each half separately.
    for (TRzButton *x : {a, b, c, elsewhere})
        x->SetGroupIndex(1);
    c->SetGroupIndex(2);
    Show();

    UserInput::Click(*a);
    EXPECT_TRUE(a->Down());
    UserInput::Click(*a);
    EXPECT_TRUE(a->Down()) << "stays down without AllowAllUp";
    UserInput::Click(*b);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down()) << "released by the other button of its group";
    UserInput::Click(*c);
    EXPECT_TRUE(b->Down()) << "another group";
    UserInput::Click(*elsewhere);
    EXPECT_TRUE(b->Down()) << "another parent";
    // A click is reported even when it changes nothing: the second click on A left it down and is
    // still in the list.
    EXPECT_EQ(clicked, (std::vector<std::string>{"A", "A", "B", "C", "Elsewhere"}));

    // Set on B and read through A, so the setting has to reach the siblings of the group. It also
    // lifts the rule checked above: the next click on B, which is down, now raises it and leaves
    // the group with no button down.
    b->SetAllowAllUp(true);
    EXPECT_TRUE(a->AllowAllUp()) << "the group shares AllowAllUp";
    UserInput::Click(*b);
    EXPECT_FALSE(b->Down());
}

TEST_F(ButtonFixture, OnlyAGroupedButtonGoesDown)
{
    auto *b = Make("B", 10, 10);
    // Group index 0 means no group, and without one SetDown(true) is ignored. Going back to 0 also
    // raises a button that was down, so a button outside a group is never left latched.
    b->SetDown(true);
    EXPECT_FALSE(b->Down());
    b->SetGroupIndex(3);
    b->SetDown(true);
    EXPECT_TRUE(b->Down());
    b->SetGroupIndex(0);
    EXPECT_FALSE(b->Down());
}

// An edit that will not let the focus go (its exit handler takes it back) keeps it when
// a button is pressed: the button neither goes down nor clicks. Once the edit lets go,
// the same press pushes and clicks.
TEST_F(ButtonFixture, APressPushesOnlyAButtonThatTookTheFocus)
{
    auto *entry = new TEdit(form.get());
    entry->SetParent(form.get());
    entry->SetBounds(10, 10, 100, 21);
    bool refuse = true;
    int exits = 0;
    // The handler runs while the focus is on its way to the button and pulls it back. The flag is
    // captured by reference, so clearing it later changes the behaviour of the handler already
    // installed.
    entry->OnExit = [entry, &refuse, &exits](TObject *) {
        ++exits;
        if (refuse)
            entry->SetFocus();
    };
    auto *b = Make("Run", 10, 50);
    Show();
    entry->SetFocus();
    ASSERT_TRUE(entry->Focused());

    QTest::mousePress(b->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(b->ShowDownVersion());
    EXPECT_FALSE(b->Focused());
    EXPECT_TRUE(entry->Focused());
    // Focused is the control's own view and hasFocus is Qt's. The two have to agree, or keys would
    // land in a control that does not count as focused.
    EXPECT_TRUE(entry->Host()->hasFocus()) << "the keyboard stays with the edit too";
    QTest::mouseRelease(b->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(clicked.empty());
    // The exact count is left open, since what matters is that the exit handler ran and so had its
    // chance to refuse.
    EXPECT_GE(exits, 1);

    refuse = false;
    UserInput::Click(*b, 10, 10);
    EXPECT_EQ(clicked, std::vector<std::string>{"Run"});
    EXPECT_TRUE(b->Focused());
}

// A focused button that is disabled hands the keyboard to the next control in the tab
// order, which then takes the keys; a disabled button that is not focused moves nothing.
TEST_F(ButtonFixture, DisablingTheFocusedButtonMovesTheFocusOn)
{
    auto *first = Make("First", 10, 10);
    auto *second = Make("Second", 100, 10);
    auto *third = Make("Third", 190, 10);
    Show();
    first->SetFocus();
    // This does two jobs: it shows that disabling an unfocused button leaves the focus where it
    // is, and it takes Third out of the candidates, so that disabling Second further down leaves
    // nobody to pass the focus to.
    third->SetEnabled(false);
    EXPECT_TRUE(first->Focused());

    first->SetEnabled(false);
    EXPECT_FALSE(first->Focused());
    EXPECT_TRUE(second->Focused());
    EXPECT_TRUE(second->Host()->hasFocus());
    // A key that clicks Second proves more than the focus flags do: the button reacts to the
    // keyboard at once, without a mouse click in between.
    QTest::keyClick(second->Host(), Qt::Key_Space);
    EXPECT_EQ(clicked, std::vector<std::string>{"Second"});

    // The last one that can take the focus leaves the window without one.
    second->SetEnabled(false);
    EXPECT_FALSE(second->Focused());
    EXPECT_FALSE(first->Focused() || third->Focused());
}

TEST_F(ButtonFixture, StockKindReplacesTheCaptionOnlyAtRunTime)
{
    auto *b = Make<TRzBitBtn>("Go", 10, 10);
    // At run time the kind overwrites the caption "Go" that Make set, and brings its glyph,
    // default flag and modal result along. The glyph is 32 wide and holds 2 cells, so a cell is 16
    // wide.
    b->SetKind(Buttons::bkOK);
    EXPECT_EQ(b->Caption(), "OK");
    EXPECT_EQ(b->NumGlyphs(), 2);
    EXPECT_EQ(b->Glyph().Width(), 32);
    EXPECT_TRUE(b->Default());
    EXPECT_EQ(b->Kind(), Buttons::bkOK);
    // Kind is not just a stored value: once a property the kind had set differs from it, the
    // button reads as custom.
    b->SetModalResult(Dialogs::mrRetry);
    EXPECT_EQ(b->Kind(), Buttons::bkCustom) << "the modal result is no longer the kind's";

    // The reader finds TRzBitBtn by its class name in the text, so the classes have to be
    // registered before anything is read.
    RzCommon::RegisterControlClasses();
    Controls::RegisterStandardClasses();
    TForm window(nullptr);
    // Caption stands before Kind in the text. Were Kind applied here as it is at run time, it
    // would replace "Accept" with "OK"; while loading, the stored caption wins, yet the kind still
    // supplies the modal result.
    Classes::ReadComponentText(R"(object Window: TForm
  object Accept: TRzBitBtn
    Caption = 'Accept'
    Kind = bkOK
    FrameFlat = True
  end
end
)",
                               &window);
    auto *loaded = dynamic_cast<TRzBitBtn *>(window.FindComponent("Accept"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Caption(), "Accept");
    EXPECT_EQ(loaded->ModalResult(), Dialogs::mrOk);
    EXPECT_TRUE(loaded->HotTrack()) << "the old flat setting is the hot-track look";
}

TEST_F(ButtonFixture, AStockKindIsStoredByItsKindAlone)
{
    RzCommon::RegisterControlClasses();
    Controls::RegisterStandardClasses();
    auto *ok = Make<TRzBitBtn>("Accept", 10, 10);
    ok->SetKind(Buttons::bkOK);
    auto *renamed = Make<TRzBitBtn>("Renamed", 100, 10);
    renamed->SetKind(Buttons::bkCancel);
    renamed->SetCaption("Stop");
    const std::string text = Classes::ComponentToText(form.get());
    // Cuts out the part from the Accept line to the next "end", so that the checks on missing
    // properties are not disturbed by Renamed, which does write a caption.
    const size_t at = text.find("object Accept: TRzBitBtn"), end = text.find("end", at);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string accept = text.substr(at, end - at);
    EXPECT_NE(accept.find("Kind = bkOK"), std::string::npos) << accept;
    // The leading space and the trailing " = " make the search match a whole property name and not
    // the tail of a longer one.
    for (const char *own : {"Caption", "Default", "ModalResult", "NumGlyphs"})
        EXPECT_EQ(accept.find(std::string(" ") + own + " = "), std::string::npos) << own << " in " << accept;
    EXPECT_NE(text.find("Caption = 'Stop'"), std::string::npos) << text;
    // The other half of the rule: what was left out has to come back from the kind alone. Accept
    // regains caption, default flag and modal result, while Renamed keeps its own "Stop".
    TForm copy(nullptr);
    Classes::ReadComponentText(text, &copy);
    auto *read = dynamic_cast<TRzBitBtn *>(copy.FindComponent("Accept"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Caption(), "OK");
    EXPECT_TRUE(read->Default());
    EXPECT_EQ(read->ModalResult(), Dialogs::mrOk);
    EXPECT_EQ(dynamic_cast<TRzBitBtn *>(copy.FindComponent("Renamed"))->Caption(), "Stop");
}

// A custom glyph strip is written with its button as a bitmap file and read back cell
// for cell; a stock kind writes no glyph, as its kind brings it back.
TEST_F(ButtonFixture, ACustomGlyphIsWrittenAndReadBack)
{
    RzCommon::RegisterControlClasses();
    Controls::RegisterStandardClasses();
    auto *custom = Make<TRzBitBtn>("Custom", 10, 10);
    // Two square cells side by side, blue in columns 0 to 11 and green in 12 to 23, as the right
    // edge of a TRect is exclusive. NumGlyphs is never set here: 24 / 12 gives the 2 expected
    // after reading.
    TBitmap strip(24, 12);
    strip.Canvas().Brush().SetColor(RGB(0, 0, 255));
    strip.Canvas().FillRect(TRect(0, 0, 12, 12));
    strip.Canvas().Brush().SetColor(RGB(0, 160, 0));
    strip.Canvas().FillRect(TRect(12, 0, 24, 12));
    custom->SetGlyph(strip);
    auto *stock = Make<TRzBitBtn>("Stock", 100, 10);
    stock->SetKind(Buttons::bkOK);
    const std::string text = Classes::ComponentToText(form.get());
    // Stock was created after Custom and so stands after it in the text. Searching for glyph data
    // from this position on therefore covers Stock and not Custom.
    const size_t at = text.find("object Stock: TRzBitBtn");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NE(text.find("Glyph.Data = {"), std::string::npos) << text;
    EXPECT_EQ(text.find("Glyph.Data", at), std::string::npos) << "the stock glyph is the kind's";

    TForm copy(nullptr);
    Classes::ReadComponentText(text, &copy);
    auto *read = dynamic_cast<TRzBitBtn *>(copy.FindComponent("Custom"));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Glyph().Width(), 24);
    EXPECT_EQ(read->NumGlyphs(), 2);
    // Column 3 lies in the first cell and column 20 in the second, so a shifted or swapped strip
    // would fail.
    EXPECT_EQ(read->Glyph().Canvas().GetPixel(3, 3), RGB(0, 0, 255));
    EXPECT_EQ(read->Glyph().Canvas().GetPixel(20, 3), RGB(0, 160, 0));
    EXPECT_EQ(dynamic_cast<TRzBitBtn *>(copy.FindComponent("Stock"))->Kind(), Buttons::bkOK);
    // Writing the copy has to give the same text again, which catches a property that is lost or
    // added on the way, even one with no check of its own.
    EXPECT_EQ(Classes::ComponentToText(&copy), text);
}

// A strip size together with the number of cells the button should report for it.
struct GlyphCase {
    const char *name;
    int width, height, cells;
};

class GlyphStrip : public ButtonFixture, public ::testing::WithParamInterface<GlyphCase> {};

TEST_P(GlyphStrip, CellsFollowTheStripShape)
{
    auto *b = Make<TRzBitBtn>("G", 10, 10);
    // Starts from 3, a number that no whole count of squares in the cases gives, so a count that
    // was kept can be told from one that was worked out.
    b->SetNumGlyphs(3);
    b->SetGlyph(TBitmap(GetParam().width, GetParam().height));
    EXPECT_EQ(b->NumGlyphs(), GetParam().cells);
}

// The count is width / height where that comes out even: 64 / 16 = 4 and 16 / 16 = 1. Five
// squares, 80 / 16, fall back to 1. 40 / 16 is no whole number, so the 3 set beforehand stays.
INSTANTIATE_TEST_SUITE_P(Buttons, GlyphStrip,
                         ::testing::Values(GlyphCase{"FourSquares", 64, 16, 4}, GlyphCase{"FiveSquares", 80, 16, 1},
                                           GlyphCase{"NotSquares", 40, 16, 3}, GlyphCase{"OneSquare", 16, 16, 1}),
                         CaseName::ByName());

TEST_F(ButtonFixture, GlyphCellFollowsTheState)
{
    auto *b = Make<TRzBitBtn>("G", 10, 10);
    // A strip of 64 by 16 gives four cells, one for each state: the checks expect cell 0 for up, 3
    // for latched down and 1 for disabled.
    b->SetGlyph(TBitmap(64, 16));
    b->SetGroupIndex(1);
    EXPECT_EQ(b->GlyphCell(), 0);
    b->SetDown(true);
    EXPECT_EQ(b->GlyphCell(), 3);
    // Needed before SetDown(false), as this is the one button of its group and a group without
    // AllowAllUp keeps a button down.
    b->SetAllowAllUp(true);
    b->SetDown(false);
    b->SetEnabled(false);
    EXPECT_EQ(b->GlyphCell(), 1);
}

TEST_F(ButtonFixture, GlyphStandsAtTheMarginBesideTheCaption)
{
    auto *b = Make<TRzBitBtn>("G", 10, 10);
    b->SetBounds(10, 10, 100, 30);
    b->SetGlyph(TBitmap(32, 16));
    const TRect g = b->LayoutGlyphAndText();
    // The face content starts 5 in; the glyph 2 further, centred vertically.
    EXPECT_EQ(g.Left, 5 + 2);
    // The button is 30 high and loses 5 at the top and bottom, which leaves 20. The spare (20 - 16
    // + 1) / 2 is 2 in whole numbers, so the glyph starts at 7.
    EXPECT_EQ(g.Top, 5 + (20 - 16 + 1) / 2);
    // The strip is 32 wide but holds two cells, and the layout reserves room for one of them.
    EXPECT_EQ(g.Width(), 16);
    // The caption's area begins after the glyph and a gap of 4, at 27. With the glyph on top the
    // same sum runs downwards instead of to the right.
    EXPECT_EQ(b->FaceContentRect().Left, 5 + 2 + 16 + 4);
    b->SetLayout(RzButton::blGlyphTop);
    EXPECT_EQ(b->LayoutGlyphAndText().Top, 5 + 2);
    EXPECT_EQ(b->FaceContentRect().Top, 5 + 2 + 16 + 4);
    b->SetMargin(-5);
    EXPECT_EQ(b->Margin(), 2) << "below -1 is ignored";
}

// A right-aligned caption stands the shadow depth left of the face's text area, in every
// text style, to make room for a shadow, which lies (depth, depth) from the text as in
// every alignment.
TEST_F(ButtonFixture, RightAlignedShadowTextStandsDepthPixelsLeft)
{
    auto *left = Make("Left", 10, 10);
    auto *plain = Make("Plain", 10, 60);
    auto *right = Make("Right", 10, 110);
    for (TRzButton *b : {left, plain, right}) {
        // A single narrow letter gives each button one small patch of ink whose edges are easy to
        // compare.
        b->SetCaption("I");
        b->SetBounds(10, b->Top(), 60, 40);
        b->Font().SetHeight(-16);
        b->Font().SetColor(clBlack);
        b->SetTextShadowDepth(4);
        b->SetTextShadowColor(clRed);
        b->SetAlignment(taRightJustify);
    }
    left->SetAlignment(taLeftJustify);
    // Plain gets the same depth and shadow colour but keeps its text style, so it shows whether
    // the shift of a right-aligned caption depends on a shadow really being drawn.
    left->SetTextStyle(tsShadow);
    right->SetTextStyle(tsShadow);
    Show();
    const QImage img = form->RenderImage().convertToFormat(QImage::Format_RGB32);
    // The first column and row of a colour inside the face.
    auto first = [&](TRzButton *b, TColor c, bool column) {
        for (int i = 5; i < (column ? b->Width() : b->Height()) - 5; ++i)
            for (int j = 5; j < (column ? b->Height() : b->Width()) - 5; ++j)
                if (img.pixel(b->Left() + (column ? i : j), b->Top() + (column ? j : i)) == Q(c))
                    return i;
        return -1;
    };
    for (TRzButton *b : {left, right}) {
        EXPECT_EQ(first(b, clRed, true) - first(b, clBlack, true), 4) << b->Name();
        EXPECT_EQ(first(b, clRed, false) - first(b, clBlack, false), 4) << b->Name();
    }
    // With and without a drawn shadow the black letter starts at the same place, so switching the
    // text style does not make the caption jump.
    EXPECT_EQ(first(plain, clBlack, true), first(right, clBlack, true));
    EXPECT_EQ(first(plain, clBlack, false), first(right, clBlack, false));
    int last = -1;
    for (int x = 0; x < right->Width(); ++x)
        for (int y = 5; y < right->Height() - 5; ++y)
            if (img.pixel(right->Left() + x, right->Top() + y) == Q(clBlack))
                last = x;
    // The text area ends 5 from the edge; the caption's ink ends at least 4 before it.
    EXPECT_LE(last, right->Width() - 5 - 4);
    // The button is 60 wide, so the last black column has to lie from 48 to 51. The 3 pixels of
    // play allow for the blank space a font may leave beside the letter.
    EXPECT_GE(last, right->Width() - 5 - 4 - 3);
}

} // namespace

TEST_F(ButtonFixture, AButtonRunsItsActionAndShowsItsImage)
{
    TAction action(form.get());
    action.SetCaption("Run");
    action.SetHint("Runs the model");
    action.SetImageIndex(2);
    int runs = 0;
    action.OnExecute = [&](TObject *) { ++runs; };
    auto *b = Make<TRzBitBtn>("Button", 10, 10);
    // Make installed a handler, and a button's own OnClick takes precedence over its action, so it
    // has to go for the action to run.
    b->OnClick = nullptr;
    b->SetAction(&action);
    EXPECT_EQ(b->Caption(), "Run");
    EXPECT_EQ(b->Hint(), "Runs the model");
    EXPECT_EQ(b->ImageIndex(), 2);
    Show();
    UserInput::Click(*b);
    EXPECT_EQ(runs, 1);
    // The link stays alive after SetAction: a later change to the action reaches the button with
    // no second call.
    action.SetImageIndex(3);
    EXPECT_EQ(b->ImageIndex(), 3);

    // a disabled action disables the button: a click then runs nothing
    action.SetEnabled(false);
    EXPECT_FALSE(b->Enabled());
    UserInput::Click(*b);
    EXPECT_EQ(runs, 1);
    action.SetEnabled(true);

    // an OnClick of its own wins over the action
    b->OnClick = [this](TObject *) { clicked.push_back("own"); };
    UserInput::Click(*b);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(clicked, std::vector<std::string>{"own"});
    // The action is a local and is destroyed before the fixture's form, which owns the button, so
    // the link is undone while both still exist.
    b->SetAction(nullptr);
    EXPECT_EQ(b->Action(), nullptr);
}

TEST_F(ButtonFixture, ScalingAGlyphButtonScalesItsMarginAndSpacing)
{
    auto *b = Make<TRzBitBtn>("Glyph", 10, 10);
    b->SetMargin(4);
    b->SetSpacing(5);
    // The scale is a fraction, 3 / 2: the margin goes from 4 to 6, and the spacing from 5 to 7.5,
    // which is stored as a whole number.
    b->ChangeScale(3, 2);
    EXPECT_EQ(b->Margin(), 6);
    EXPECT_EQ(b->Spacing(), 8); // 7.5 rounds away from zero
}
