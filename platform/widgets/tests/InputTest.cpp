// Focus order, dialog keys, accelerators, the modal cycle and the order of mouse and
// keyboard events, driven with Qt's test tools on the offscreen platform.
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/Menus.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/rtl/tests/CaseName.h"
#include "platform/tests/UserInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Sends keys, clicks and wheel turns to real widgets and compares what the handlers logged, in
// order, with what is expected. Many tests start from DialogForm, a small dialog whose buttons and
// check box log their clicks; the others build just the controls they need. Input goes to a
// control's Host, the Qt widget behind it, mostly after the form has been shown. Modal tests queue
// their input before ShowModal, because that call returns only when the cycle ends. The later
// tests compare the order of Qt's child widgets with the order of the controls, and check where an
// exception from a handler ends up.
constexpr int kOk = 1, kCancel = 2;

// The controls are made in the order edit, check box, Run, Close, and that is also their first tab
// order; the label is no stop in it. The form owns them, so nothing here is deleted by hand. The
// click handlers capture this, so a DialogForm has to stay where it was constructed.
struct DialogForm {
    TCustomForm form{nullptr};
    TEdit *edit;
    TCheckBox *check;
    TButton *ok;
    TButton *cancel;
    TLabel *label;
    // Names of the clicked controls, oldest first. Several tests declare a local log of their own
    // for other events, so d.log there still means clicks alone.
    std::vector<std::string> log;

    DialogForm()
    {
        form.SetBounds(0, 0, 300, 200);
        edit = new TEdit(&form);
        edit->SetName("edName");
        edit->SetParent(&form);
        check = new TCheckBox(&form);
        check->SetCaption("&Baffled");
        check->SetParent(&form);
        ok = new TButton(&form);
        ok->SetCaption("&Run");
        // Default and Cancel decide which button Enter and Escape reach from another control.
        // ModalResult is separate: it is the value ShowModal returns once that button has been
        // clicked.
        ok->SetDefault(true);
        ok->SetModalResult(kOk);
        ok->SetParent(&form);
        cancel = new TButton(&form);
        cancel->SetCaption("Close");
        cancel->SetCancel(true);
        cancel->SetModalResult(kCancel);
        cancel->SetParent(&form);
        label = new TLabel(&form);
        label->SetCaption("&Name:");
        // A label cannot hold the focus itself, so Alt+N on its caption is passed on to this edit.
        label->SetFocusControl(edit);
        label->SetParent(&form);
        ok->OnClick = [this](TObject *) { log.push_back("ok"); };
        cancel->OnClick = [this](TObject *) { log.push_back("cancel"); };
        check->OnClick = [this](TObject *) { log.push_back("check"); };
    }
};

// Sends a press and a release straight to the widget of the control given, whichever control has
// the focus. A test that follows the focus must therefore pass the active control anew for each
// key.
void Key(TWinControl *c, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(c->Host(), k, m);
}

TEST(Focus, TabWalksTheTabOrderAndShiftTabBack)
{
    DialogForm d;
    d.form.Show();
    EXPECT_EQ(d.form.ActiveControl(), d.edit); // the first control of the tab order
    d.ok->SetTabOrder(0);                       // ok, edit, check, cancel
    std::vector<TWinControl *> seen;
    TWinControl *c = d.form.ActiveControl();
    for (int i = 0; i < 4; ++i) {
        Key(c, Qt::Key_Tab);
        c = d.form.ActiveControl();
        seen.push_back(c);
    }
    // The walk starts at the edit, second in the order ok, edit, check, cancel. Four Tabs give
    // check, cancel, then round the end to ok, and back to edit.
    EXPECT_EQ(seen, (std::vector<TWinControl *>{d.check, d.cancel, d.ok, d.edit}));
    // c is the edit again after the four steps, so one step back must land on ok, which now stands
    // before it.
    Key(c, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(d.form.ActiveControl(), d.ok);
    // Disabled and hidden controls are passed over.
    d.check->SetEnabled(false);
    d.cancel->SetVisible(false);
    d.edit->SetFocus();
    Key(d.edit, Qt::Key_Tab);
    // Check and cancel, the two controls after the edit, are both out of the walk, so Tab wraps
    // round to ok.
    EXPECT_EQ(d.form.ActiveControl(), d.ok);
}

TEST(Focus, EnterAndExitFollowTheFocus)
{
    DialogForm d;
    std::vector<std::string> log;
    d.edit->OnEnter = [&](TObject *) { log.push_back("edit enter"); };
    d.edit->OnExit = [&](TObject *) { log.push_back("edit exit"); };
    d.check->OnEnter = [&](TObject *) { log.push_back("check enter"); };
    d.form.Show();
    d.check->SetFocus();
    d.edit->SetFocus();
    d.edit->SetFocus();
    // The first entry comes from Show, which focuses the edit. Focusing the edit a second time
    // while it already has the focus adds nothing, and leaving the check box is not logged because
    // it has no OnExit here.
    EXPECT_EQ(log, (std::vector<std::string>{"edit enter", "edit exit", "check enter", "edit enter"}));
    EXPECT_TRUE(d.edit->Focused());
    EXPECT_FALSE(d.check->Focused());
}

// An exit handler that takes the focus back keeps it where it was: the control asked for
// is neither entered nor given the keyboard. One that sends it to a third control sends
// it there, and one that fails after taking it back leaves it where it was too.
TEST(Focus, AnExitHandlerKeepsOrRedirectsTheFocus)
{
    DialogForm d;
    std::vector<std::string> log;
    // The handler below reads this variable by reference, so each part of the test sets it just
    // before it moves the focus. The first part runs with Keep.
    enum class Exit { Leave, Keep, ToCancel, KeepAndFail } exit = Exit::Keep;
    d.edit->OnExit = [&](TObject *) {
        log.push_back("edit exit");
        if (exit == Exit::Keep || exit == Exit::KeepAndFail)
            d.edit->SetFocus();
        else if (exit == Exit::ToCancel)
            d.cancel->SetFocus();
        if (exit == Exit::KeepAndFail)
            throw std::runtime_error("not left");
    };
    d.edit->OnEnter = [&](TObject *) { log.push_back("edit enter"); };
    d.check->OnEnter = [&](TObject *) { log.push_back("check enter"); };
    d.cancel->OnEnter = [&](TObject *) { log.push_back("cancel enter"); };
    ASSERT_TRUE(UserInput::ShowActive(d.form));
    d.edit->SetFocus();
    ASSERT_TRUE(d.edit->Focused());
    // Showing the form and focusing the edit have already logged an entry. Clearing here lets the
    // comparisons below hold exactly what one focus change causes.
    log.clear();

    d.check->SetFocus();
    // One exit and nothing more: taking the focus back inside the handler neither enters the edit
    // again nor calls its exit handler a second time. The two checks after this compare the form's
    // own idea of the focus with Qt's, since the two could drift apart.
    EXPECT_EQ(log, std::vector<std::string>{"edit exit"});
    EXPECT_TRUE(d.edit->Focused());
    EXPECT_TRUE(d.edit->Host()->hasFocus());

    log.clear();
    exit = Exit::KeepAndFail;
    // The exception reaches whoever called SetFocus. By then the handler has already taken the
    // focus back, so the edit must still hold it after the throw.
    EXPECT_THROW(d.check->SetFocus(), std::runtime_error);
    EXPECT_EQ(log, std::vector<std::string>{"edit exit"});
    EXPECT_TRUE(d.edit->Focused());

    log.clear();
    exit = Exit::ToCancel;
    d.check->SetFocus();
    EXPECT_TRUE(d.cancel->Focused());
    EXPECT_TRUE(d.cancel->Host()->hasFocus());
    // Only the last entry and the absence of "check enter" are tested, so the number of exits
    // logged on the way to cancel is left open.
    EXPECT_EQ(log.back(), "cancel enter");
    EXPECT_EQ(std::count(log.begin(), log.end(), "check enter"), 0);

    log.clear();
    // The focus is on cancel at this point, left there by the part before. That is why the
    // expected log begins with the edit being entered before it is left for the check box.
    exit = Exit::Leave;
    d.edit->SetFocus();
    d.check->SetFocus();
    EXPECT_EQ(log, (std::vector<std::string>{"edit enter", "edit exit", "check enter"}));
    EXPECT_TRUE(d.check->Focused());
}

// One row of the key table: which key is sent, to which of two controls, and the click log it must
// leave behind. An empty expected list means the key clicked nothing.
struct DialogKeyCase {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool focusCancel; // else the edit has the focus
    std::vector<std::string> expected;
};

// GoogleTest finds this function through the argument's namespace and prints the row's name in a
// failure. It has to stay in the same namespace as DialogKeyCase to be found.
void PrintTo(const DialogKeyCase &c, std::ostream *os) { *os << c.name; }

class DialogKeyTest : public ::testing::TestWithParam<DialogKeyCase> {};

TEST_P(DialogKeyTest, KeyReachesTheRightButton)
{
    const DialogKeyCase &c = GetParam();
    DialogForm d;
    d.form.Show();
    // The cast gives both branches a common type: a TButton pointer and a TEdit pointer do not
    // convert to each other, but both convert to TWinControl.
    TWinControl *target = c.focusCancel ? static_cast<TWinControl *>(d.cancel) : d.edit;
    target->SetFocus();
    Key(target, c.key, c.mods);
    EXPECT_EQ(d.log, c.expected) << c.name;
}

// The rows come in pairs that differ by the focus. Enter in the edit reaches the default button,
// but on Close it clicks Close itself. A plain R is text in the edit, yet on a button, which takes
// no text, it works like Alt+R and clicks Run.
INSTANTIATE_TEST_SUITE_P(
    Table, DialogKeyTest,
    ::testing::Values(
        DialogKeyCase{"enter clicks the default button", Qt::Key_Return, Qt::NoModifier, false, {"ok"}},
        DialogKeyCase{"escape clicks the cancel button", Qt::Key_Escape, Qt::NoModifier, false, {"cancel"}},
        DialogKeyCase{"enter on a focused button clicks it", Qt::Key_Return, Qt::NoModifier, true, {"cancel"}},
        DialogKeyCase{"alt+r is the accelerator of Run", Qt::Key_R, Qt::AltModifier, false, {"ok"}},
        DialogKeyCase{"alt+b toggles the check box", Qt::Key_B, Qt::AltModifier, false, {"check"}},
        DialogKeyCase{"a plain letter in an edit is text", Qt::Key_R, Qt::NoModifier, false, {}},
        DialogKeyCase{"a plain letter on a button is an accelerator", Qt::Key_R, Qt::NoModifier, true, {"ok"}}),
    CaseName::ByName());

TEST(DialogKeys, LabelAcceleratorFocusesItsControl)
{
    DialogForm d;
    d.form.Show();
    d.cancel->SetFocus();
    // The key is sent to Close, which has no underlined letter of its own, so the form has to look
    // through its other controls to find the label.
    Key(d.cancel, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(d.edit->Focused());
    EXPECT_TRUE(d.log.empty());
}

// Alt with a letter that no caption of the window underlines is no typing: the edit with the
// focus keeps its text, and a letter that is an accelerator is not typed either.
TEST(DialogKeys, AltWithALetterTypesNothing)
{
    DialogForm d;
    d.edit->SetText("Cavity");
    d.form.Show();
    d.edit->SetFocus();
    d.edit->SetSelStart(6);
    // Three different cases: Q and 7 are underlined in no caption of this form, while N is the
    // label's accelerator and leads back to the edit that already has the focus.
    for (Qt::Key k : {Qt::Key_Q, Qt::Key_N, Qt::Key_7}) {
        Key(d.edit, k, Qt::AltModifier);
        EXPECT_EQ(d.edit->Text(), "Cavity") << QKeySequence(k).toString().toStdString();
    }
    EXPECT_TRUE(d.edit->Focused()) << "Alt+N went to the edit its label names";
    // Ctrl+Alt is a typing chord on some keyboards (AltGr): its character is still typed.
    QKeyEvent at(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, "@");
    // The event is built by hand so that it carries the character @ together with the key Q.
    // SetSelStart(6) put the caret behind the six letters of "Cavity", so the character is
    // appended.
    QApplication::sendEvent(d.edit->Host(), &at);
    EXPECT_EQ(d.edit->Text(), "Cavity@");
    EXPECT_TRUE(d.log.empty());
}

TEST(Keyboard, KeyDownCanSwallowAndKeyPressCanChangeTheCharacter)
{
    DialogForm d;
    d.form.Show();
    std::vector<std::string> log;
    // The key comes by reference, and setting it to 0 stops it there. Letters arrive as the code
    // of their capital, so typing a small x gives 88 and matches 'X'.
    d.edit->OnKeyDown = [&](TObject *, std::uint16_t &k, TShiftState) {
        log.push_back("down " + std::to_string(k));
        if (k == 'X')
            k = 0;
    };
    d.edit->OnKeyPress = [&](TObject *, char &ch) {
        log.push_back(std::string("press ") + ch);
        if (ch == 'a')
            ch = 'b';
    };
    d.edit->OnKeyUp = [&](TObject *, std::uint16_t &k, TShiftState) { log.push_back("up " + std::to_string(k)); };
    d.edit->SetFocus();
    QTest::keyClicks(d.edit->Host(), "ax");
    EXPECT_EQ(d.edit->Text(), "b");
    // For "a", KeyPress sees the character typed and changes it to "b" before it enters the text.
    // For "x", the zeroed key in KeyDown means no press and no text, but the release is still
    // reported.
    EXPECT_EQ(log, (std::vector<std::string>{"down 65", "press a", "up 65", "down 88", "up 88"}));
    // Swallowing Enter in KeyDown keeps it from the default button.
    d.edit->OnKeyDown = [](TObject *, std::uint16_t &k, TShiftState) { k = 0; };
    Key(d.edit, Qt::Key_Return);
    EXPECT_TRUE(d.log.empty());
}

TEST(Keyboard, KeyPreviewGivesTheFormTheKeysFirst)
{
    DialogForm d;
    d.form.SetKeyPreview(true);
    std::vector<std::string> log;
    d.form.OnKeyDown = [&](TObject *, std::uint16_t &k, TShiftState) {
        log.push_back("form " + std::to_string(k));
        if (k == VK::F1)
            k = 0;
    };
    d.edit->OnKeyDown = [&](TObject *, std::uint16_t &, TShiftState) { log.push_back("edit"); };
    d.form.Show();
    Key(d.edit, Qt::Key_F2);
    Key(d.edit, Qt::Key_F1);
    // F2 is 113 and F1 is 112. F2 passes the form and goes on to the edit; F1 is set to 0 by the
    // form's handler, so the edit never sees it.
    EXPECT_EQ(log, (std::vector<std::string>{"form 113", "edit", "form 112"}));
}

// Neither a disabled control nor one inside a disabled parent acts on a click or a key.
TEST(Keyboard, DisabledControlsTakeNoInput)
{
    DialogForm d;
    int clicks = 0, keys = 0;
    d.cancel->OnClick = [&](TObject *) { ++clicks; };
    d.edit->OnKeyDown = [&](TObject *, std::uint16_t &, TShiftState) { ++keys; };
    d.form.Show();
    d.cancel->SetEnabled(false);
    QTest::mouseClick(d.cancel->Host(), Qt::LeftButton);
    // Nothing is changed on the edit itself. It must refuse the keys because its form is disabled,
    // whereas the button above was disabled directly.
    d.form.SetEnabled(false);
    QTest::keyClicks(d.edit->Host(), "ab");
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(d.edit->Text(), "");
    d.form.SetEnabled(true);
    d.cancel->SetEnabled(true);
    QTest::mouseClick(d.cancel->Host(), Qt::LeftButton);
    QTest::keyClicks(d.edit->Host(), "ab");
    EXPECT_EQ(clicks, 1);
    // Two letters, two key downs. A total of 2 also shows that the letters sent while the form was
    // disabled were not kept and delivered later.
    EXPECT_EQ(keys, 2);
}

TEST(Modal, ButtonWithModalResultEndsTheCycle)
{
    DialogForm d;
    d.form.SetPosition(Forms::poScreenCenter);
    d.form.SetBorderStyle(Forms::bsDialog);
    // Queued before ShowModal is called, since that call runs its own event loop and does not
    // return until the cycle ends. The zero delay makes the lambda run inside that loop, when the
    // form is already modal and visible.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(d.form.Modal());
        EXPECT_TRUE(d.form.Visible());
        QTest::mouseClick(d.ok->Host(), Qt::LeftButton);
    });
    EXPECT_EQ(d.form.ShowModal(), kOk);
    EXPECT_FALSE(d.form.Visible());
    EXPECT_FALSE(d.form.Modal());
    EXPECT_EQ(d.log, (std::vector<std::string>{"ok"}));
    // Centred on the screen.
    TRect s = TCustomForm::ScreenRect();
    // 300 and 200 are the size DialogForm gives the form. On a screen 800 wide that starts at 0,
    // the left edge would be (800 - 300) / 2 = 250.
    EXPECT_EQ(d.form.Left(), s.Left + (s.Width() - 300) / 2);
    EXPECT_EQ(d.form.Top(), s.Top + (s.Height() - 200) / 2);
}

TEST(Modal, CloseQueryCanRefuseAndCloseGivesCancel)
{
    DialogForm d;
    int asked = 0;
    std::vector<std::string> closes;
    // The first query makes asked 1 and answers no, the second makes it 2 and answers yes. The
    // direct Close uses up the refusal, and the Escape that follows gets through.
    d.form.OnCloseQuery = [&](TObject *, bool &can) { can = ++asked > 1; };
    d.form.OnClose = [&](TObject *, TCloseAction &a) {
        closes.push_back("close");
        // The action handed to the handler starts as caHide, and because it is left unchanged the
        // modal form is hidden and not destroyed.
        EXPECT_EQ(a, Forms::caHide);
    };
    QTimer::singleShot(0, [&] {
        d.form.Close(); // refused
        // The second step waits for another turn of the modal loop, so the refused Close has fully
        // returned before the window is tested and Escape is sent.
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(d.form.Visible());
            Key(d.edit, Qt::Key_Escape); // the Cancel button
        });
    });
    EXPECT_EQ(d.form.ShowModal(), kCancel);
    EXPECT_EQ(asked, 2);
    // OnClose runs for the accepted attempt alone: the refused one stopped at the query.
    EXPECT_EQ(closes.size(), 1u);
    // A visible window cannot become modal.
    d.form.Show();
    EXPECT_THROW(d.form.ShowModal(), EInvalidOperation);
}

TEST(Modal, CloseActionNoneKeepsTheWindowAndFreeReleasesIt)
{
    // Made with new and never deleted by the test, because the caFree action below hands the
    // destruction to the form itself.
    auto *form = new TCustomForm(nullptr);
    bool destroyedSeen = false;
    auto *probe = new TButton(form);
    probe->SetParent(form);
    TCloseAction next = Forms::caNone;
    // The handler reads next when it is called, so one handler serves both closings: caNone leaves
    // the window open, caFree lets it go.
    form->OnClose = [&](TObject *, TCloseAction &a) { a = next; };
    form->Show();
    form->Close();
    EXPECT_TRUE(form->Visible());
    next = Forms::caFree;
    form->Close();
    EXPECT_FALSE(form->Visible());
    // A component that asked for notice of another's end. The form calls its Notification with
    // opRemove while it is being destroyed, which is how the test learns of it without touching
    // the dead form.
    struct Watch : TComponent {
        bool *flag;
        Watch(bool *f) : TComponent(nullptr), flag(f) {}
        void Notification(TComponent *c, TOperation op) override
        {
            if (op == TOperation::opRemove && c)
                *flag = true;
        }
    } watch(&destroyedSeen);
    form->FreeNotification(&watch);
    // Visible was still read after Close, so caFree must not destroy the form inside that call. It
    // is released once events are processed, and the flag is looked at after that.
    QCoreApplication::processEvents();
    EXPECT_TRUE(destroyedSeen);
}

TEST(Mouse, ClickAndDoubleClickEventOrder)
{
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto *pane = new TCustomControl(&form);
    pane->SetBounds(10, 10, 80, 40);
    pane->SetParent(&form);
    std::vector<std::string> log;
    pane->OnMouseDown = [&](TObject *, TMouseButton b, TShiftState s, int x, int y) {
        log.push_back("down " + std::to_string(b) + (s.Contains(Controls::ssDouble) ? " double" : "") + " " +
                      std::to_string(x) + "," + std::to_string(y));
    };
    pane->OnMouseUp = [&](TObject *, TMouseButton, TShiftState, int, int) { log.push_back("up"); };
    pane->OnClick = [&](TObject *) { log.push_back("click"); };
    pane->OnDblClick = [&](TObject *) { log.push_back("dblclick"); };
    form.Show();
    QTest::mouseClick(pane->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    // The button number 0 is the left one, and the position is relative to the pane. The click is
    // reported between the press and the release, not after both.
    EXPECT_EQ(log, (std::vector<std::string>{"down 0 5,6", "click", "up"}));
    // A double click as the window system delivers it: press, release, press,
    // double click, release.
    log.clear();
    auto send = [&](QEvent::Type t, quint64 ms, Qt::MouseButtons held) {
        QMouseEvent e(t, QPointF(7, 8), pane->Host()->mapToGlobal(QPointF(7, 8)), Qt::LeftButton, held,
                      Qt::NoModifier);
        // Whether two presses make a double click depends on the time between them, so the events
        // carry fixed times and the result does not hang on how fast the test runs.
        e.setTimestamp(ms);
        QCoreApplication::sendEvent(pane->Host(), &e);
    };
    send(QEvent::MouseButtonPress, 100000, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 100050, Qt::NoButton);
    send(QEvent::MouseButtonPress, 100120, Qt::LeftButton);
    send(QEvent::MouseButtonDblClick, 100120, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 100180, Qt::NoButton);
    // The second press comes 70 ms after the first release. It and the double click event, which
    // has the same time, together give one "dblclick" and one "down" marked double. The last
    // release gives "up" but no further click.
    EXPECT_EQ(log, (std::vector<std::string>{"down 0 7,8", "click", "up", "dblclick", "down 0 double 7,8", "up"}));
    // Two presses far apart in time are two clicks.
    log.clear();
    send(QEvent::MouseButtonPress, 200000, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 200050, Qt::NoButton);
    send(QEvent::MouseButtonPress, 205000, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 205050, Qt::NoButton);
    EXPECT_EQ(log, (std::vector<std::string>{"down 0 7,8", "click", "up", "down 0 7,8", "click", "up"}));
    // Qt's test tool sends the double click alone.
    log.clear();
    QTest::mouseDClick(pane->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(7, 8));
    // Without two entries the index log.size() - 2 below would wrap round, as size is unsigned.
    // The test stops here in that case.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "dblclick");
    EXPECT_EQ(log.back(), "down 0 double 7,8");
    // A release outside the control is no click.
    log.clear();
    QTest::mousePress(pane->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(pane->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 5));
    // The pane is 80 wide, so a release at x 150 is outside it. The pane still hears of the
    // release, because it was pressed there.
    EXPECT_EQ(log, (std::vector<std::string>{"down 0 5,5", "up"}));
}

// A short caption in a wide check box or radio button: a click at the far right of the
// control, well past its text, still chooses it.
TEST(Mouse, ACheckBoxOrRadioButtonTakesAClickAnywhereInItsRectangle)
{
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 300, 100);
    auto *check = new TCheckBox(&form);
    check->SetCaption("S&mooth");
    check->SetBounds(6, 10, 200, 17);
    check->SetParent(&form);
    auto *radio = new TRadioButton(&form);
    radio->SetCaption("&On");
    radio->SetBounds(6, 40, 200, 17);
    radio->SetParent(&form);
    int clicks = 0;
    check->OnClick = [&](TObject *) { ++clicks; };
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    // At 200 by 17 this is the point 197,8, far beyond the end of the short caption.
    const QPoint farRight(check->Width() - 3, check->Height() / 2);
    QTest::mouseClick(check->Host(), Qt::LeftButton, Qt::NoModifier, farRight);
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(check->Host(), Qt::LeftButton, Qt::NoModifier, farRight);
    EXPECT_FALSE(check->Checked());
    QTest::mouseClick(radio->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(radio->Width() - 3, radio->Height() / 2));
    EXPECT_TRUE(radio->Checked());
    // a press that leaves the control before its release is no click
    QTest::mousePress(check->Host(), Qt::LeftButton, Qt::NoModifier, farRight);
    // The box was unchecked by the second click above, so a click counted here by mistake would
    // show as checked.
    QTest::mouseRelease(check->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(check->Width() + 40, 5));
    EXPECT_FALSE(check->Checked());
}

TEST(Mouse, WheelReportsDeltaOf120AndEnterLeave)
{
    TCustomForm form(nullptr);
    auto *pane = new TCustomControl(&form);
    pane->SetBounds(0, 0, 50, 50);
    pane->SetParent(&form);
    std::vector<int> deltas;
    // Setting h marks the turn as handled, which keeps it from OnMouseWheelUp. That handler gets
    // its turn once this one is removed further down.
    pane->OnMouseWheel = [&](TObject *, TShiftState, int d, TPoint, bool &h) {
        deltas.push_back(d);
        h = true;
    };
    int up = 0;
    pane->OnMouseWheelUp = [&](TObject *, TShiftState, TPoint, bool &) { ++up; };
    form.Show();
    QWheelEvent w(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(pane->Host(), &w);
    QWheelEvent w2(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(pane->Host(), &w2);
    // One notch is 120, and the sign gives the direction. A single event of -240 is reported
    // whole, not split into two notches.
    EXPECT_EQ(deltas, (std::vector<int>{120, -240}));
    EXPECT_EQ(up, 0); // handled by OnMouseWheel
    pane->OnMouseWheel = nullptr;
    QCoreApplication::sendEvent(pane->Host(), &w);
    EXPECT_EQ(up, 1);

    std::vector<std::string> log;
    pane->OnMouseEnter = [&](TObject *) { log.push_back("enter"); };
    pane->OnMouseLeave = [&](TObject *) { log.push_back("leave"); };
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QCoreApplication::sendEvent(pane->Host(), &enter);
    QCoreApplication::sendEvent(pane->Host(), &leave);
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "leave"}));
}

TEST(Controls, ParentColorFontAndEnabledPropagate)
{
    TCustomForm form(nullptr);
    auto *panel = new TCustomControl(&form);
    panel->SetParent(&form);
    panel->SetParentColor(true);
    auto *label = new TLabel(&form);
    label->SetParent(panel);
    form.SetColor(clYellow);
    EXPECT_EQ(panel->Color(), clYellow);
    EXPECT_EQ(label->Color(), clYellow);
    EXPECT_TRUE(panel->ParentColor());
    // Giving the label a colour of its own turns ParentColor off. The blue set on the form next
    // must therefore pass it by, although yellow had come down to it through the panel.
    label->SetColor(clRed);
    EXPECT_FALSE(label->ParentColor());
    form.SetColor(clBlue);
    EXPECT_EQ(label->Color(), clRed);
    form.Font().SetName("Courier New");
    EXPECT_EQ(label->Font().Name(), "Courier New");
    // Setting just the size is enough to cut the whole font loose from the parent: the later
    // change of name to Arial does not reach the label either.
    label->Font().SetSize(14);
    EXPECT_FALSE(label->ParentFont());
    form.Font().SetName("Arial");
    EXPECT_EQ(label->Font().Name(), "Courier New");
    // A disabled parent disables its windows without changing their own setting.
    auto *edit = new TEdit(&form);
    edit->SetParent(panel);
    panel->SetEnabled(false);
    EXPECT_TRUE(edit->Enabled());
    EXPECT_FALSE(edit->Host()->isEnabled());
    EXPECT_FALSE(edit->CanFocus());
}

TEST(Controls, HintShowsAsToolTipOnlyWithShowHint)
{
    TCustomForm form(nullptr);
    auto *b = new TButton(&form);
    b->SetParent(&form);
    // The part before the bar is the short hint and is what the tool tip shows; the longer part
    // after it must not appear there.
    b->SetHint("Close window|Closes the window");
    EXPECT_TRUE(b->Host()->toolTip().isEmpty());
    form.SetShowHint(true);
    EXPECT_EQ(b->Host()->toolTip().toStdString(), "Close window");
    b->SetCursor(crHandPoint);
    EXPECT_EQ(b->Host()->cursor().shape(), Qt::PointingHandCursor);
}

// A control moved between panels that show hints and panels that do not: its tool tip is
// what its new parent says, at each move, also back to where it showed one before.
TEST(Controls, ToolTipFollowsEachParentItMovesTo)
{
    TCustomForm form(nullptr);
    auto *hinting = new TPanel(&form);
    hinting->SetParent(&form);
    // Turned off first, so that the panel keeps the ShowHint value set next and does not take the
    // form's.
    hinting->SetParentShowHint(false);
    hinting->SetShowHint(true);
    auto *silent = new TPanel(&form);
    silent->SetParent(&form);
    silent->SetParentShowHint(false);
    silent->SetShowHint(false);
    auto *b = new TButton(&form);
    b->SetHint("Close window|Closes the window");
    // The list holds a first showing, a move away, a return, the same parent given twice in a row,
    // and a last move away.
    for (TPanel *p : {hinting, silent, hinting, hinting, silent}) {
        b->SetParent(p);
        EXPECT_EQ(b->Host()->toolTip().toStdString(), p == hinting ? "Close window" : "")
            << (p == hinting ? "in the panel that shows hints" : "in the panel that shows none");
    }
    // Changed while the button is in the silent panel, so no tip is visible at that moment. The
    // new text has to be there when the button moves back.
    b->SetHint("Close");
    b->SetParent(hinting);
    EXPECT_EQ(b->Host()->toolTip().toStdString(), "Close");
}

TEST(Controls, GraphicControlsStackBelowWindowedSiblings)
{
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 100, 100);
    auto *button = new TButton(&form);
    button->SetBounds(0, 0, 50, 50);
    button->SetParent(&form);
    auto *label = new TLabel(&form);
    label->SetAutoSize(false);
    label->SetBounds(0, 0, 50, 50);
    label->SetParent(&form);
    // Bringing the label to the front lifts it among the graphic controls, never above a windowed
    // one. The button is still found at 10,10, both by the form's own search and by Qt's, until it
    // is hidden.
    label->BringToFront();
    EXPECT_EQ(form.ControlAtPos(Point(10, 10)), button);
    EXPECT_EQ(form.Host()->childAt(10, 10), button->Host());
    button->SetVisible(false);
    EXPECT_EQ(form.ControlAtPos(Point(10, 10)), label);
}

// However controls come into a parent (one by one as a form is read, after a widget that is
// no control, after one was brought to the front or sent back, after one's widget was raised
// by hand), the graphic ones stand in their order under the windowed ones in theirs, on top of
// the parent's widget; and restacking them all from scratch changes nothing.
TEST(Controls, ControlsStackInTheirOrderHoweverTheyCameIn)
{
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 300, 300);
    // Controls in the order they were made, which the steps below address by index: made[7] is the
    // label added after the first one was brought to the front. A new step that makes a control
    // earlier in the table shifts these numbers.
    std::vector<TControl *> made;
    const auto label = [&] {
        auto *l = new TLabel(&form);
        l->SetParent(&form);
        made.push_back(l);
    };
    const auto button = [&] {
        auto *b = new TButton(&form);
        b->SetParent(&form);
        made.push_back(b);
    };
    // Qt keeps the topmost child last, so the controls should be the last ControlCount children,
    // with any foreign widget below them. If there are fewer children than controls, the missing
    // places become null and the comparison fails without an index below zero.
    const auto stack = [&] {
        std::vector<QObject *> order;
        const QObjectList &kids = form.Host()->children();
        for (qsizetype i = kids.size() - form.ControlCount(); i < kids.size(); ++i)
            order.push_back(i >= 0 ? kids[i] : nullptr);
        return order;
    };
    // Two passes over the control list: the first takes the graphic controls, the second the
    // windowed ones. Within a pass the list order is kept, which gives the bottom to top order Qt
    // should have.
    const auto expected = [&] {
        std::vector<QObject *> order;
        for (const bool windowed : {false, true})
            for (int i = 0; i < form.ControlCount(); ++i)
                if ((dynamic_cast<TWinControl *>(form.Controls(i)) != nullptr) == windowed)
                    order.push_back(form.Controls(i)->Host());
        return order;
    };
    const struct {
        const char *step;
        std::function<void()> run;
        bool byHand = false; // done to the widgets behind the controls' back: the next insertion sets it right
    } steps[] = {
        {"a label", label},
        {"a button", button},
        {"another label", label},
        {"another button", button},
        {"a third label", label},
        {"a widget that is no control", [&] { new QWidget(form.Host()); }, true},
        {"a label after it", label},
        {"a button after it", button},
        {"the first label brought to the front", [&] { made[0]->BringToFront(); }},
        {"a label after that", label},
        {"the last label sent back", [&] { made[7]->SendToBack(); }},
        {"a button after that", button},
        {"a label's widget raised by hand", [&] { made[2]->Host()->raise(); }, true},
        {"a label after the raise", label},
        {"a button's widget lowered by hand", [&] { made[1]->Host()->lower(); }, true},
        {"a button after the lowering", button},
        {"a label from another parent", [&] {
             // This parent dies when the lambda returns, so the label is moved back to the form
             // before that. The form owns the label throughout.
             TCustomForm other(nullptr);
             auto *l = new TLabel(&form);
             l->SetParent(&other);
             l->SetParent(&form);
             made.push_back(l);
         }},
    };
    for (const auto &s : steps) {
        s.run();
        // Raising or lowering a widget directly leaves the controls' list unaware of it, so the
        // orders may differ here. The step that follows inserts a control and is checked.
        if (s.byHand)
            continue;
        EXPECT_EQ(stack(), expected()) << "after " << s.step;
        // Brought to the front, the last control restacks every one as it stands.
        const std::vector<QObject *> before = stack();
        // This control is already last in the list, so the list does not change and the restacking
        // should give the very order that stood before.
        form.Controls(form.ControlCount() - 1)->BringToFront();
        EXPECT_EQ(stack(), before) << "restacked after " << s.step;
    }
}

namespace {

// Steps a user's program takes with the controls of one parent: "+P1" a new panel, "+L1" a
// new label, "+Q" a widget of the toolkit's own, "^X" X brought to the front, "_X" sent to
// the back, ">X" moved to another parent and back, "-X" freed.
struct StackCase {
    const char *name;
    bool shown; // the window is on the screen from the start
    std::vector<const char *> steps;
};

class Stacking : public ::testing::TestWithParam<StackCase> {};

} // namespace

// After every step the graphic controls lie below the windowed ones, each kind in the order
// of the parent's list, under any widget of the toolkit's own; the topmost windowed control
// is the one found under the mouse.
TEST_P(Stacking, GraphicControlsLieBelowWindowedOnesInTheOrderOfTheList)
{
    const StackCase &c = GetParam();
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 200, 200);
    auto *parent = new TPanel(&form);
    parent->SetParent(&form);
    parent->SetBounds(0, 0, 150, 150);
    auto *other = new TPanel(&form);
    other->SetParent(&form);
    other->SetBounds(150, 0, 40, 40);
    if (c.shown) {
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    }
    // A plain model of the control list. Each step changes it the way the real call should change
    // the parent's list, and the widget order expected is worked out from it.
    std::vector<std::string> list; // the parent's list as the steps leave it
    std::vector<const QWidget *> own; // the toolkit's widgets, oldest first
    const auto find = [&](const std::string &Name) { return dynamic_cast<TControl *>(form.FindComponent(Name)); };
    for (const std::string step : c.steps) {
        const std::string name = step.substr(1);
        // Cleared for the two steps that are not followed by a check: adding a bare widget, which
        // Qt puts on top until the next control comes in, and freeing a control. The effect of
        // both is seen at the next step that is checked.
        bool restacked = true;
        if (step == "+Q") {
            own.push_back(new QWidget(parent->Host()));
            restacked = false;
        } else if (step[0] == '+') {
            // The first letter of the name picks the kind, P for a panel and otherwise a label,
            // and the same letter tells the two apart when the expected order is built.
            TControl *made = name[0] == 'P' ? static_cast<TControl *>(new TPanel(&form)) : new TLabel(&form);
            made->SetName(name);
            if (auto *label = dynamic_cast<TLabel *>(made))
                label->SetAutoSize(false);
            // The controls share one rectangle, so they cover each other and the point 20,20 lies
            // in all of them. A label must not size itself to its text, or it would lose that
            // overlap.
            made->SetBounds(10, 10, 60, 60);
            made->SetParent(parent);
            list.push_back(name);
        } else if (step[0] == '^' || step[0] == '>') {
            if (step[0] == '^')
                find(name)->BringToFront();
            else {
                // Leaving and coming back puts a control at the end of the list, just as bringing
                // it to the front does, so both steps share the change to the model below.
                find(name)->SetParent(other);
                find(name)->SetParent(parent);
            }
            list.erase(std::find(list.begin(), list.end(), name));
            list.push_back(name);
        } else if (step[0] == '_') {
            find(name)->SendToBack();
            list.erase(std::find(list.begin(), list.end(), name));
            list.insert(list.begin(), name);
        } else {
            delete find(name);
            list.erase(std::find(list.begin(), list.end(), name));
            restacked = false;
        }
        if (!restacked)
            continue;
        // Bare widgets come first, at the bottom, oldest first; then labels, then panels, both in
        // the order of the list.
        std::vector<const QWidget *> expected = own;
        for (const bool windowed : {false, true})
            for (const std::string &n : list)
                if ((n[0] == 'P') == windowed)
                    expected.push_back(find(n)->Host());
        std::vector<const QWidget *> stack;
        for (const QObject *o : parent->Host()->children())
            if (const auto *w = qobject_cast<const QWidget *>(o))
                stack.push_back(w);
        EXPECT_EQ(stack, expected) << "after " << step;
        if (c.shown) {
            QApplication::processEvents();
            const QWidget *top = nullptr;
            // Walked from the end, so the first panel met is the topmost. Labels are passed over,
            // because a panel lies above them wherever they stand in the list. With no panel yet
            // there is nothing to look for.
            for (auto it = list.rbegin(); it != list.rend() && !top; ++it)
                if ((*it)[0] == 'P')
                    top = find(*it)->Host();
            if (top) {
                EXPECT_EQ(parent->Host()->childAt(20, 20), top) << "after " << step;
            }
        }
    }
}

// In BroughtToFrontAndSentBack the list starts as L1 P1 P2 L2. ^P1 gives L1 P2 L2 P1, _P2 gives P2
// L1 L2 P1, ^L1 gives P2 L2 P1 L1 and _L2 gives L2 P2 P1 L1. The widgets then stand L2, L1, P2, P1
// from bottom to top.
INSTANTIATE_TEST_SUITE_P(
    Controls, Stacking,
    ::testing::Values(StackCase{"LabelsAfterPanels", false, {"+P1", "+P2", "+L1", "+L2", "+P3"}},
                      StackCase{"LabelsAfterPanelsOnTheScreen", true, {"+P1", "+P2", "+L1", "+L2", "+P3"}},
                      StackCase{"BroughtToFrontAndSentBack", true, {"+L1", "+P1", "+P2", "+L2", "^P1", "_P2", "^L1", "_L2"}},
                      StackCase{"MovedAwayAndBack", true, {"+P1", "+L1", "+P2", ">P1", ">L1", "+L2", ">P2"}},
                      StackCase{"AmongTheToolkitsOwnWidgets", true, {"+Q", "+P1", "+L1", "+Q", "+P2", "^L1", "+L2"}},
                      StackCase{"AfterOnesFreed", false, {"+P1", "+L1", "+P2", "+L2", "-P1", "-L2", "+L3", "+P3"}}),
    [](const ::testing::TestParamInfo<StackCase> &p) { return std::string(p.param.name); });

TEST(Controls, DestroyingAParentFreesItsChildren)
{
    auto *form = new TCustomForm(nullptr);
    auto *panel = new TCustomControl(nullptr); // no owner: the parent frees it
    panel->SetParent(form);
    // The edit is owned by the form but sits in the panel, so deleting it must clear its traces in
    // both: the form's active control and the panel's child count.
    auto *edit = new TEdit(form);
    edit->SetParent(panel);
    edit->SetFocus();
    EXPECT_EQ(form->ActiveControl(), edit);
    delete edit;
    EXPECT_EQ(form->ActiveControl(), nullptr);
    EXPECT_EQ(panel->ControlCount(), 0);
    delete form; // frees the panel without an owner
    SUCCEED();
}

TEST(Timer, RunsOnlyWhenEnabledWithIntervalAndHandler)
{
    TTimer t(nullptr);
    EXPECT_FALSE(t.Running());
    int ticks = 0;
    // The interval and the enabled state are still at their defaults, and those let the timer run.
    // The handler was the one thing missing.
    t.SetOnTimer([&](TObject *) { ++ticks; });
    EXPECT_TRUE(t.Running());
    t.SetInterval(0);
    EXPECT_FALSE(t.Running());
    t.SetInterval(100);
    t.SetEnabled(false);
    EXPECT_FALSE(t.Running());
    // Called directly, the tick runs the handler even though the timer is disabled, so the single
    // count comes from this line.
    t.Timer();
    EXPECT_EQ(ticks, 1);
}

// Handlers run from the event loop keep their exceptions inside the application's
// boundary: the message is shown and nothing unwinds through Qt (this program runs
// under a plain QApplication, which would let an escaped exception end the test).
// A handler that counts its calls and fails the first one with the message.
TNotifyEvent FailsFirstCall(int &Calls, const std::string &Message)
{
    // The counter is captured by reference and must outlive the handler; the message is copied
    // into it.
    return [&Calls, Message](TObject *) {
        if (++Calls == 1)
            throw std::runtime_error(Message);
    };
}

TEST(HandlerExceptions, ATimerTickThatThrowsIsShownAndTheTimerRunsOn)
{
    TScriptedDialogs dialogs;
    // Two throws from the event loop need two expected messages. The direct call at the end of the
    // test throws to its caller and needs none.
    dialogs.ExpectMessage("tick failed").ExpectMessage("tick failed");
    TTimer t(nullptr);
    t.SetInterval(5);
    int ticks = 0;
    bool runningAtSecondTick = false;
    t.SetOnTimer([&](TObject *) {
        if (++ticks == 2) {
            // The state is taken inside the second tick, before the handler switches the timer
            // off. It shows that the exception from the first tick left the timer running, enabled
            // and at the same interval.
            runningAtSecondTick = t.Running() && t.Enabled() && t.Interval() == 5;
            t.SetEnabled(false);
        }
        throw std::runtime_error("tick failed");
    });
    // Runs the event loop until the second tick or for at most 5 seconds. The handler disables the
    // timer before its second throw, so the count stops at 2.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 5000));
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(runningAtSecondTick);
    EXPECT_FALSE(t.Running());
    // Fired directly, the tick is the caller's: its exception reaches the caller.
    EXPECT_THROW(t.Timer(), std::runtime_error);
}

TEST(HandlerExceptions, AButtonPressThatThrowsIsShownAndTheButtonWorksOn)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto *button = new TButton(&form);
    button->SetCaption("Run");
    button->SetParent(&form);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage("press failed");
    int presses = 0;
    button->OnClick = FailsFirstCall(presses, "press failed");
    QTest::mouseClick(button->Host(), Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    // The handler fails on its first call only, so this second press needs no expected message and
    // simply has to arrive.
    QTest::mouseClick(button->Host(), Qt::LeftButton);
    EXPECT_EQ(presses, 2);
}

TEST(HandlerExceptions, AComboChoiceThatThrowsIsShownAndTheChoiceStands)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 240, 120);
    auto *combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetBounds(10, 10, 160, 24);
    combo->SetStyle(StdCtrls::csDropDownList);
    combo->Items().SetCommaText("Solid,Dash,Dot");
    combo->SetItemIndex(0);
    ASSERT_TRUE(UserInput::ShowActive(form));
    combo->SetFocus();
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage("choice failed");
    int changes = 0;
    combo->OnChange = FailsFirstCall(changes, "choice failed");
    QTest::keyClick(combo->Host(), Qt::Key_Down);
    EXPECT_EQ(changes, 1);
    // The choice is made before the handler is told of it, and the exception does not undo it: the
    // index has gone from 0 to 1, and the next key takes it to 2.
    EXPECT_EQ(combo->ItemIndex(), 1);
    QTest::keyClick(combo->Host(), Qt::Key_Down);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(combo->ItemIndex(), 2);
}

TEST(HandlerExceptions, AMenuChoiceThatThrowsIsShown)
{
    TForm form(nullptr);
    TScriptedDialogs dialogs;
    dialogs.ExpectMessage("choice failed");
    auto *menu = new TPopupMenu(&form);
    auto *item = new TMenuItem(&form);
    item->Caption = "&Copy";
    item->OnClick = [](TObject *) { throw std::runtime_error("choice failed"); };
    menu->Items()->Add(item);
    menu->Popup(10, 10);
    // Popup returns while the menu is still open, so the test finds it as the visible QMenu among
    // the top-level widgets.
    QMenu *shown = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
            shown = m;
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->actions().size(), 1);
    // Triggering the action stands in for the user's choice and runs OnClick, whose exception must
    // become the expected message. The menu is closed by hand afterwards, since no click has done
    // it.
    shown->actions()[0]->trigger();
    shown->close();
}

} // namespace
