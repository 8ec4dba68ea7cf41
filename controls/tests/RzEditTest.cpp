// The framed edit as a user meets it: its own frame around the text, the hot frame while
// focused, Enter moving on, the cue text, the drop button and the colour edit's keys.
#include "controls/RzEdit.h"

#include "controls/RzButton.h"

#include "controls/tests/ControlTestKit.h"
#include "platform/rtl/tests/CaseName.h"
#include "platform/widgets/CustomForms.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QTest>
#include <QWindow>
#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using ControlTestKit::Hex;
using ControlTestKit::PressKey;
using ControlTestKit::Q;
using ControlTestKit::Type;

namespace {

// Two edits stacked on a shown form: the first is the one under test, the second mostly serves to
// take the focus away from it. The form must stay declared before them, since their initialisers
// call Make, which uses it.
struct EditFixture : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    TRzEdit *edit = Make<TRzEdit>(10, 10, 120, 22);
    TRzEdit *next = Make<TRzEdit>(10, 40, 120, 22);
    // Creates a control with the form as both owner and parent, so the result needs no delete.
    // Creation order also matters to the tests that press Tab.
    template <typename T>
    T *Make(int l, int t, int w, int h)
    {
        auto *c = new T(form.get());
        c->SetParent(form.get());
        c->SetBounds(l, t, w, h);
        return c;
    }
    void SetUp() override
    {
        form->SetBounds(0, 0, 260, 120);
        form->SetColor(clBtnFace);
        form->Show();
        // Lets Qt deliver the events of showing the window before the focus is moved, so that they
        // cannot change it afterwards.
        QCoreApplication::processEvents();
        next->SetFocus(); // the form gave the first edit the focus
    }
    QImage Shot(TControl &c)
    {
        // Pending events are handled first so that the picture reflects the latest focus and
        // property changes. The fixed RGB32 format makes pixels comparable with plain colours.
        QCoreApplication::processEvents();
        return c.RenderImage().convertToFormat(QImage::Format_RGB32);
    }
    // Sends a left press and release straight to the control's own widget, in that widget's
    // coordinates. As in real Qt events, the release reports no button as still held.
    static void Click(TControl &c, int x, int y)
    {
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(x, y), QPointF(x, y), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(c.Host(), &e);
        }
    }
};

} // namespace

TEST_F(EditFixture, OwnFrameIsPaintedAroundTheTextAndTurnsHotWithTheFocus)
{
    edit->SetFrameColor(clRed);
    edit->SetFrameHotColor(clBlue);
    edit->SetFrameVisible(true);
    edit->SetFrameHotTrack(true);
    edit->SetColor(clYellow);
    // Half the height, 22 / 2 = 11, serves as y on the left and right edges and as x on the top
    // edge, where 11 is also well clear of the corners.
    const int midY = edit->Height() / 2;
    QImage img = Shot(*edit);
    // fsFlat: one line in the frame colour, the second ring in the edit's colour.
    EXPECT_EQ(Hex(img.pixel(0, midY)), Hex(Q(clRed)));
    EXPECT_EQ(Hex(img.pixel(edit->Width() - 1, midY)), Hex(Q(clRed)));
    EXPECT_EQ(Hex(img.pixel(midY, 0)), Hex(Q(clRed)));
    EXPECT_EQ(Hex(img.pixel(1, midY)), Hex(Q(clYellow)));
    edit->SetFocus();
    img = Shot(*edit);
    // Focused with hot tracking: fsFlatBold, two lines in the hot colour.
    EXPECT_EQ(Hex(img.pixel(0, midY)), Hex(Q(clBlue)));
    EXPECT_EQ(Hex(img.pixel(1, midY)), Hex(Q(clBlue)));
    // The third pixel is past the two-line frame, so it shows the background the edit takes while
    // focused.
    EXPECT_EQ(Hex(img.pixel(2, midY)), Hex(Q(edit->FocusColor())));
    // Losing the focus must undo the hot look: the second ring goes back from the hot colour to
    // the edit's own.
    next->SetFocus();
    img = Shot(*edit);
    EXPECT_EQ(Hex(img.pixel(1, midY)), Hex(Q(clYellow)));
    // Only the drawn sides: without the left side the edit's colour shows there.
    edit->SetFrameSides(TSides{RzCommon::sdTop, RzCommon::sdBottom});
    img = Shot(*edit);
    EXPECT_EQ(Hex(img.pixel(0, midY)), Hex(Q(clYellow)));
    EXPECT_EQ(Hex(img.pixel(midY, 0)), Hex(Q(clRed)));
}

TEST_F(EditFixture, EnterMovesOnWithTabOnEnterAndTypesNothing)
{
    edit->TabOnEnter = true;
    edit->SetFocus();
    // The "\r" stands for Enter. It must move the focus without adding anything to the text.
    Type(*edit, "ab\r");
    EXPECT_EQ(edit->Text(), "ab");
    EXPECT_TRUE(next->Focused());
}

// One combination of states and the background it must give. Disabled wins over read-only, and
// focus wins over read-only unless readOnlyOnFocus is set.
struct ColourCase {
    const char *name;
    bool enabled, focused, readOnly, readOnlyOnFocus;
    TColor expected;
};
class EditColours : public EditFixture, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(EditColours, BackgroundFollowsTheState)
{
    const ColourCase &c = GetParam();
    // Four different colours, so a wrong result shows which setting was applied in place of the
    // expected one.
    edit->SetColor(clWhite);
    edit->SetFocusColor(clAqua);
    edit->SetDisabledColor(clSilver);
    edit->SetReadOnlyColor(clInfoBk);
    edit->SetReadOnlyColorOnFocus(c.readOnlyOnFocus);
    edit->SetReadOnly(c.readOnly);
    if (c.focused)
        edit->SetFocus();
    edit->SetEnabled(c.enabled);
    // Color() returns the colour in effect, which changes with the state, while NormalColor() must
    // keep the white set above.
    EXPECT_EQ(edit->Color(), c.expected);
    EXPECT_EQ(edit->NormalColor(), clWhite) << "the user's colour is kept";
}

INSTANTIATE_TEST_SUITE_P(RzEdit, EditColours,
                         ::testing::Values(ColourCase{"Normal", true, false, false, false, clWhite},
                                           ColourCase{"Focused", true, true, false, false, clAqua},
                                           ColourCase{"ReadOnly", true, false, true, false, clInfoBk},
                                           ColourCase{"ReadOnlyFocused", true, true, true, false, clAqua},
                                           ColourCase{"ReadOnlyFocusedKeepsItsColour", true, true, true, true, clInfoBk},
                                           ColourCase{"Disabled", false, false, false, false, clSilver},
                                           ColourCase{"DisabledReadOnly", false, false, true, false, clSilver}),
                         CaseName::ByName());

TEST_F(EditFixture, TextHintShowsWhileEmptyAndHidesOnFocusUnlessAsked)
{
    edit->SetTextHint("Search");
    // The qualified call reads the hint held by the base edit, which is the one that comes and
    // goes with the focus.
    EXPECT_EQ(edit->TCustomEdit::TextHint(), "Search");
    edit->SetFocus();
    EXPECT_EQ(edit->TCustomEdit::TextHint(), "");
    // Must take effect at once, while the edit still has the focus, and not only at the next focus
    // change.
    edit->SetTextHintVisibleOnFocus(true);
    EXPECT_EQ(edit->TCustomEdit::TextHint(), "Search");
    edit->SetTextHintVisibleOnFocus(false);
    next->SetFocus();
    EXPECT_EQ(edit->TCustomEdit::TextHint(), "Search");
}

TEST_F(EditFixture, DropButtonRunsTheDropDownAndReadOnlyHidesIt)
{
    std::vector<std::string> events;
    // Notes whether the button counts as pressed while the handler runs; the check after the click
    // shows that it is released again afterwards.
    edit->OnDropDown = [&](TObject *) { events.push_back(edit->DropButtonDown() ? "drop (pressed)" : "drop"); };
    edit->OnCloseUp = [&](TObject *) { events.push_back("close"); };
    edit->SetDropButtonVisible(true);
    EXPECT_EQ(edit->RightMargin(), 17) << "the text keeps clear of the button";
    const TRect b = edit->DropButtonRect();
    // The button stops 2 pixels short of the right edge.
    EXPECT_EQ(b.Right, edit->Width() - 2);
    // A click on the text does nothing; on the button it drops down.
    Click(*edit->NonClientBand(), 3, 3);
    Click(*edit, 10, 10);
    EXPECT_TRUE(events.empty());
    Click(*edit->NonClientBand(), b.Left + 3, b.Top + 3);
    EXPECT_EQ(events, (std::vector<std::string>{"drop (pressed)", "close"}));
    EXPECT_TRUE(edit->Focused());
    EXPECT_FALSE(edit->DropButtonDown());
    // F4 and Alt+Down drop it down too.
    PressKey(*edit, Qt::Key_F4);
    PressKey(*edit, Qt::Key_Down, QString(), Qt::AltModifier);
    // The click, F4 and Alt+Down each add a drop and a close event: 3 * 2 = 6.
    EXPECT_EQ(events.size(), 6u);
    // A failing handler still closes the drop-down.
    edit->OnDropDown = [](TObject *) { throw std::runtime_error("failed"); };
    // The exception must reach the caller, yet both the dropped-down state and the pressed button
    // have to be reset on the way out.
    EXPECT_THROW(edit->PerformDropDown(), std::runtime_error);
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_FALSE(edit->DropButtonDown());
    // Read-only: no button, no margin, F4 opens nothing.
    edit->SetReadOnly(true);
    EXPECT_FALSE(edit->ShowDropButton());
    EXPECT_EQ(edit->RightMargin(), 0);
    // Replaces the throwing handler with a recording one, so that an unwanted opening would show
    // up in the count.
    edit->OnDropDown = [&](TObject *) { events.push_back("drop"); };
    PressKey(*edit, Qt::Key_F4);
    // Still 6: F4 opened nothing while read-only, and the earlier failed drop-down added no close
    // event either.
    EXPECT_EQ(events.size(), 6u);
    edit->SetReadOnly(false);
    // Read-only only suppresses the button; the visible setting made earlier is kept and applies
    // again.
    EXPECT_TRUE(edit->ShowDropButton());
}

TEST_F(EditFixture, ColourEditTakesOnlyItsDropKeysAndShowsTheSwatch)
{
    auto *ce = Make<TRzColorEdit>(140, 10, 100, 22);
    int asked = 0, changes = 0;
    // Takes the place of a colour dialog: it writes the chosen colour through the reference and
    // returns true to accept it.
    ce->OnPickColor = [&](TRzColorEdit *, TColor &c) {
        ++asked;
        c = clLime;
        return true;
    };
    ce->OnChange = [&](TObject *) { ++changes; };
    QImage img = Shot(*ce);
    // No colour: a hatched box in the button face colour, no solid fill.
    const int cy = ce->Height() / 2;
    ce->SetFocus();
    Type(*ce, "abc");
    PressKey(*ce, Qt::Key_Delete);
    EXPECT_EQ(ce->Text(), "");
    // Neither typed letters nor Delete may open the picker or leave text behind.
    EXPECT_EQ(asked, 0);
    PressKey(*ce, Qt::Key_F4);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ce->SelectedColor(), clLime);
    EXPECT_EQ(changes, 1);
    // A click anywhere opens the picker.
    Click(*ce->NonClientBand(), 10, cy);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(changes, 2) << "the same colour chosen again still reports";
    img = Shot(*ce);
    EXPECT_EQ(Hex(img.pixel(20, cy)), Hex(Q(clLime)));
    // A pixel just inside the button has the face colour, so the swatch ends before the button and
    // does not run beneath it.
    const TRect b = ce->DropButtonRect();
    EXPECT_EQ(Hex(img.pixel(b.Left + 2, b.Top + 2)), Hex(Q(clBtnFace)));
    // Code writes show the colour without an event.
    ce->SetSelectedColor(clRed);
    EXPECT_EQ(changes, 2);
    img = Shot(*ce);
    EXPECT_EQ(Hex(img.pixel(20, cy)), Hex(Q(clRed)));
    // Read-only: nothing opens.
    ce->SetReadOnly(true);
    PressKey(*ce, Qt::Key_F4);
    EXPECT_EQ(asked, 2);
}

// The colour edit takes no typed key, but the window's keys still work from it, pressed on
// the window as a person presses them: Tab and Shift+Tab move on, Escape and Enter press the
// cancel and default buttons, Alt with a letter presses the button that underlines it.
TEST_F(EditFixture, ColourEditLetsTheWindowsKeysGoOn)
{
    // Created after the two fixture edits, so the Tab order is edit, next, ce, after, then the
    // buttons. The expected focus in the table below rests on this order.
    auto *ce = Make<TRzColorEdit>(140, 10, 100, 22);
    auto *after = Make<TRzEdit>(140, 40, 100, 22);
    std::vector<std::string> pressed;
    auto button = [&](const char *caption, int left) {
        auto *b = Make<TRzButton>(left, 80, 60, 24);
        b->SetCaption(caption);
        // The button pointer is captured by value because the handler runs after this lambda has
        // returned; pressed outlives the clicks and is captured by reference. The caption is
        // recorded with its ampersand, hence "&Apply" in the table.
        b->OnClick = [&pressed, b](TObject *) { pressed.push_back(b->Caption()); };
        return b;
    };
    button("OK", 10)->SetDefault(true);
    button("Cancel", 80)->SetCancel(true);
    button("&Apply", 150);
    QWindow *window = form->Host()->windowHandle();
    form->Host()->activateWindow();
    // Qt serves window shortcuts only in the active window, so without activation the steps below
    // would prove nothing and the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Each row gives a key, the control that must have the focus afterwards and the caption of the
    // button pressed, if any. Shift+Tab appears in both forms Qt knows: as Tab with Shift it
    // starts from after and returns to ce, as Backtab it goes from ce to next. Alt+Q matches no
    // button and must change nothing.
    struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        TWinControl *focusedAfter;
        const char *pressed;
    } const steps[] = {
        {Qt::Key_Tab, Qt::NoModifier, after, ""},
        {Qt::Key_Tab, Qt::ShiftModifier, ce, ""},
        {Qt::Key_Backtab, Qt::ShiftModifier, next, ""},
        {Qt::Key_Escape, Qt::NoModifier, ce, "Cancel"},
        {Qt::Key_Return, Qt::NoModifier, ce, "OK"},
        {Qt::Key_A, Qt::AltModifier, ce, "&Apply"},
        {Qt::Key_Q, Qt::AltModifier, ce, ""},
    };
    for (const auto &step : steps) {
        // Every step starts from the colour edit again, so a row does not depend on where the one
        // before left the focus.
        ce->SetFocus();
        if (step.key == Qt::Key_Tab && step.modifiers == Qt::ShiftModifier)
            after->SetFocus(); // Shift+Tab from the edit after it comes back to it
        pressed.clear();
        // Goes to the window and not to the edit's widget, so Qt's own routing of shortcuts and
        // focus keys takes part.
        QTest::keyClick(window, step.key, step.modifiers);
        QCoreApplication::processEvents();
        const std::string what = QKeySequence(step.key | step.modifiers).toString().toStdString();
        EXPECT_TRUE(step.focusedAfter->Focused()) << what;
        EXPECT_EQ(pressed.empty() ? std::string() : pressed.front(), step.pressed) << what;
    }
    // Nothing of it was typed into the edit.
    EXPECT_EQ(ce->Text(), "");
}

// ---------------------------------------------------------------- masks

#include "platform/Forms.h"

// A mask, the keys typed into it and the text that must result. The mask string has three parts
// split by semicolons: the pattern, whether literals are kept in the text (1 keeps them), and the
// character shown for blanks.
struct MaskCase {
    const char *name;
    const char *mask;
    const char *typed;
    const char *expected;
};
class EditMasks : public EditFixture, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(EditMasks, TypingThatDoesNotFitTheMaskIsRefused)
{
    const MaskCase &c = GetParam();
    edit->SetEditMask(c.mask);
    edit->SetFocus();
    // Puts the caret on the first mask position, so the typed characters fill the pattern from its
    // start.
    PressKey(*edit, Qt::Key_Home);
    Type(*edit, c.typed);
    EXPECT_EQ(edit->Text(), c.expected);
}

// With "000-0000", typing "12a3x4567" drops the a and the x, and the seven digits left fill in
// around the literal dash as "123-4567". In "\\D00" the backslash makes the D a literal, so typing
// "42" gives "D42". The ">" turns the letters after it into capitals.
INSTANTIATE_TEST_SUITE_P(RzEdit, EditMasks,
                         ::testing::Values(MaskCase{"DigitsRefuseLetters", "000-0000;1;_", "12a3x4567", "123-4567"},
                                           MaskCase{"LettersRefuseDigits", "LLL;1;_", "a1b2c", "abc"},
                                           MaskCase{"UpperCase", ">LL;1;_", "xy", "XY"},
                                           MaskCase{"LiteralKept", "\\D00;1;_", "42", "D42"}),
                         [](const auto &named) { return std::string(named.param.name); });

TEST_F(EditFixture, LeavingAnUnfilledMaskRaisesAndKeepsTheFocus)
{
    std::vector<std::string> errors;
    // The error is raised while the focus moves, inside event handling, and arrives at this
    // handler instead of the test. It is rethrown here to tell a mask error from any other kind.
    Application().OnException = [&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const EDBEditError &x) {
            errors.push_back(x.what());
        } catch (...) {
            errors.push_back("other");
        }
    };
    // Clears the handler on every way out, including a failed ASSERT. Application() lives longer
    // than this test, and the handler refers to the local errors list.
    TOnExit restored([] { Application().OnException = nullptr; });
    edit->SetEditMask("000-0000;1;_");
    edit->SetFocus();
    PressKey(*edit, Qt::Key_Home);
    Type(*edit, "12");
    PressKey(*edit, Qt::Key_Tab); // the user moves on
    QCoreApplication::processEvents();
    // Exactly one error is expected: bringing the focus back must not raise a second one.
    ASSERT_EQ(errors, std::vector<std::string>{StdCtrls::SMaskEditErr});
    EXPECT_TRUE(edit->Focused()) << "the focus comes back to the text to mend";
    // The hook may name the error itself.
    edit->OnGetErrorText = [](TObject *, std::string &m) { m = "Seven digits, please"; };
    // Called directly, ValidateEdit throws to its caller. EXPECT_THROW checks only the type, so
    // the call is repeated below to compare the message.
    EXPECT_THROW(edit->ValidateEdit(), EDBEditError);
    try {
        edit->ValidateEdit();
    } catch (const EDBEditError &x) {
        EXPECT_STREQ(x.what(), "Seven digits, please");
    }
    // Filled, it leaves quietly; text written by code is not checked.
    PressKey(*edit, Qt::Key_Home);
    // Typed from the first position, the seven digits replace the "12" entered before.
    Type(*edit, "1234567");
    EXPECT_EQ(edit->Text(), "123-4567");
    EXPECT_NO_THROW(edit->ValidateEdit());
    edit->SetText("1");
    EXPECT_NO_THROW(edit->ValidateEdit());
}

namespace {
// How many pixels of the picture are in the colour.
int EditPixelsOf(const QImage &img, QRgb c)
{
    // Counts exact matches only, so blended pixels at the edges of letters are left out. That is
    // why the callers ask for more than 20 pixels and not for a fixed number.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == c ? 1 : 0;
    return n;
}
} // namespace

TEST_F(EditFixture, SelectionStaysWithoutTheFocusAndShowsOnlyWithoutHideSelection)
{
    edit->SetText("Tungsten");
    edit->SetFocus();
    // Positions count from 0, so start 2 and length 4 in "Tungsten" select "ngst".
    edit->SetSelStart(2);
    edit->SetSelLength(4);
    const QRgb highlight = Q(clHighlight);
    EXPECT_GT(EditPixelsOf(Shot(*edit), highlight), 20) << "the selection shows in clHighlight while focused";
    struct {
        bool hide;
        bool shown;
    } cases[] = {{true, false}, {false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hide ? "HideSelection" : "without HideSelection");
        // Only has force in the first round, where it requires HideSelection to be on before
        // anything has set it. In the second round hide is false and the check passes regardless.
        EXPECT_TRUE(edit->HideSelection() || !c.hide);
        edit->SetHideSelection(c.hide);
        edit->SetFocus(); // selects all (AutoSelect): the selection is made again
        edit->SetSelStart(2);
        edit->SetSelLength(4);
        next->SetFocus();
        // The selected range must survive the loss of focus in both rounds; the setting decides
        // only whether it is painted.
        EXPECT_EQ(edit->SelStart(), 2);
        EXPECT_EQ(edit->SelLength(), 4);
        EXPECT_EQ(edit->SelText(), "ngst");
        const int lit = EditPixelsOf(Shot(*edit), highlight);
        if (c.shown)
            EXPECT_GT(lit, 20);
        else
            EXPECT_EQ(lit, 0);
    }
    edit->SetFocus();
    EXPECT_GT(EditPixelsOf(Shot(*edit), highlight), 20) << "and shows again with the focus";
}

TEST_F(EditFixture, CharCaseCasesTypedAndSetText)
{
    edit->SetCharCase(StdCtrls::ecUpperCase);
    edit->SetFocus();
    Type(*edit, "ab");
    PressKey(*edit, Qt::Key_Eacute, QString::fromUtf8("é"));
    EXPECT_EQ(edit->Text(), "ABÉ");
    // Text set by code is cased like typed text: the m becomes M and the Å is already a capital.
    edit->SetText("µm Å");
    EXPECT_EQ(edit->Text(), "µM Å") << "the micro sign has no capital in the code page and stays";
    // Changing the setting recases the text already in the edit: "µM Å" becomes "µm å" with no new
    // SetText.
    edit->SetCharCase(StdCtrls::ecLowerCase);
    EXPECT_EQ(edit->Text(), "µm å");
    edit->SetCharCase(StdCtrls::ecNormal);
    edit->SetText("Mixed");
    EXPECT_EQ(edit->Text(), "Mixed");
}
