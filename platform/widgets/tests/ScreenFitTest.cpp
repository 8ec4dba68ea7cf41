// Windows inside the screen's work area: a window larger than the area opens sized down, its
// client area scrolled where its layout cannot shrink, with its title bar on the screen; the
// size and place it keeps as its own are those it had, or those the user gave it meanwhile.
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/Grids.h"
#include "platform/widgets/StdCtrls.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMargins>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

namespace {

// The work area of a small screen, below a panel of 24 pixels.
constexpr TRect SmallArea = Rect(0, 24, 800, 600);

// Keeps windows inside SmallArea while it lives.
class ScreenFitTest : public ::testing::Test {
protected:
    ScreenFitTest()
    {
        TScreen::SetKeepsWindowsInside(true);
        TScreen::SetWorkAreaOverride(SmallArea);
    }
    ~ScreenFitTest() override
    {
        TScreen::SetWorkAreaOverride(std::nullopt);
        TScreen::SetKeepsWindowsInside(false);
    }
};

struct TFitCase {
    const char *name;
    TFormBorderStyle border;
    TRect bounds;  // the window's own bounds
    int minWidth;  // its least size (0: none)
    int minHeight;
    TPoint shownAt;  // where its frame shows when the screen moves it (X -1: at the right edge)
    int shownWidth;  // the client size it shows with; -1: the room the screen has
    int shownHeight;
    bool scrolled;   // its client area scrolls
};

void PrintTo(const TFitCase &c, std::ostream *os) { *os << c.name; }

const TFitCase fitCases[] = {
    // Fits as it is: nothing changes (its place is not moved: shown at -2, -2).
    {"FitsAsItIs", Forms::bsSizeable, Rect(100, 100, 500, 400), 0, 0, TPoint(-2, -2), 400, 300, false},
    // Fits in size, but its title bar lies above the area and its right edge beyond it.
    {"MovedUnderThePanel", Forms::bsSizeable, Rect(700, -50, 900, 250), 0, 0, TPoint(-1, 24), 200, 300, false},
    // Too tall, with a layout that shrinks: sized down, nothing to scroll.
    {"TallerThanTheScreen", Forms::bsSizeable, Rect(0, 0, 600, 900), 0, 0, TPoint(0, 24), 600, -1, false},
    // Too large for its least size: the screen's size, the layout scrolled.
    {"LargerThanItsLeastSize", Forms::bsSizeable, Rect(10, 10, 1010, 710), 1000, 700, TPoint(0, 24), -1, -1, true},
    // A dialog of fixed size too tall: as wide as it is plus a scroll bar, scrolled.
    {"FixedDialogTooTall", Forms::bsDialog, Rect(0, 0, 400, 700), 0, 0, TPoint(0, 24), 417, -1, true},
};

class FitsTheScreen : public ScreenFitTest, public ::testing::WithParamInterface<TFitCase> {};

TEST_P(FitsTheScreen, ShowsInsideAndGetsItsOwnBoundsBackWhenHidden)
{
    const TFitCase &c = GetParam();
    TForm form(nullptr);
    form.SetBorderStyle(c.border);
    form.SetBounds(c.bounds.Left, c.bounds.Top, c.bounds.Width(), c.bounds.Height());
    form.Constraints().MinWidth = c.minWidth;
    form.Constraints().MinHeight = c.minHeight;
    auto *bottom = new TPanel(&form);
    bottom->SetParent(&form);
    bottom->SetAlign(Controls::alBottom);
    bottom->SetHeight(40);

    form.Show();
    QApplication::processEvents();
    // The frame the window system draws (the offscreen platform draws a thin one).
    const QRect frame = form.Host()->frameGeometry();
    const QMargins m = form.Host()->windowHandle()->frameMargins();
    const int width = c.shownWidth >= 0 ? c.shownWidth : SmallArea.Width() - m.left() - m.right();
    const int height = c.shownHeight >= 0 ? c.shownHeight : SmallArea.Height() - m.top() - m.bottom();
    const int left = c.shownAt.X >= 0 ? c.shownAt.X : SmallArea.Right - width - m.left() - m.right();
    if (c.shownAt.Y == -2)
        EXPECT_EQ(TPoint(form.Left(), form.Top()), TPoint(c.bounds.Left, c.bounds.Top)) << "not moved";
    else
        EXPECT_EQ(frame.topLeft(), QPoint(left, c.shownAt.Y));
    // Sized down to the room the screen has, less what a frame known only once the window
    // shows takes.
    const auto expectSize = [](int shown, int given, int expected, const char *what) {
        if (given >= 0)
            EXPECT_EQ(shown, expected) << what;
        else {
            EXPECT_LE(shown, expected) << what;
            EXPECT_GE(shown, expected - 8) << what;
        }
    };
    expectSize(form.Width(), c.shownWidth, width, "width");
    expectSize(form.Height(), c.shownHeight, height, "height");
    EXPECT_EQ(form.ScrollsClient(), c.scrolled);
    EXPECT_GE(frame.left(), SmallArea.Left);
    EXPECT_GE(frame.top(), SmallArea.Top);
    EXPECT_LE(frame.right() + 1, SmallArea.Right);
    EXPECT_LE(frame.bottom() + 1, SmallArea.Bottom);
    EXPECT_EQ(form.StoredBounds(), c.bounds);
    // The bottom panel stays at the bottom of the layout: of the window, or of the room the
    // layout keeps when it scrolls.
    EXPECT_EQ(bottom->Top() + bottom->Height(), c.scrolled ? c.bounds.Height() : form.ClientHeight());

    form.Hide();
    EXPECT_EQ(form.BoundsRect(), c.bounds);
    EXPECT_EQ(form.Constraints().MinWidth, c.minWidth);
    EXPECT_EQ(form.Constraints().MinHeight, c.minHeight);
    EXPECT_FALSE(form.ScrollsClient());
}

INSTANTIATE_TEST_SUITE_P(Windows, FitsTheScreen, ::testing::ValuesIn(fitCases),
                         [](const auto &c) { return std::string(c.param.name); });

// A control out of sight comes into view as the keyboard's focus goes to it, and its widget
// shows where its bounds say, less the scroll; the bounds themselves stay.
TEST_F(ScreenFitTest, FocusScrollsTheControlIntoViewAndItsBoundsStay)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 1000, 700);
    form.Constraints().MinWidth = 1000;
    form.Constraints().MinHeight = 700;
    auto *first = new TEdit(&form);
    first->SetParent(&form);
    first->SetBounds(10, 10, 100, 23);
    auto *far = new TButton(&form);
    far->SetParent(&form);
    far->SetBounds(900, 650, 80, 25);

    form.Show();
    QWidget *window = form.Host();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(form.ScrollsClient());
    EXPECT_EQ(form.ClientScroll(), TPoint());

    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_TRUE(far->Focused());
    // The view is the window less its scroll bars (17 pixels each).
    const int viewWidth = form.Width() - 17, viewHeight = form.Height() - 17;
    EXPECT_EQ(form.ClientScroll(), TPoint(980 - viewWidth, 675 - viewHeight));
    EXPECT_EQ(far->Host()->mapTo(window, QPoint(0, 0)), QPoint(viewWidth - 80, viewHeight - 25));
    EXPECT_EQ(far->BoundsRect(), Rect(900, 650, 980, 675));

    // Back to the first control: scrolled back just as far as it shows.
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_TRUE(first->Focused());
    EXPECT_EQ(form.ClientScroll(), TPoint(10, 10));
    EXPECT_EQ(first->Host()->mapTo(window, QPoint(0, 0)), QPoint(0, 0));
    form.Hide();
}

// The mouse wheel over a window that scrolls its client area scrolls it, where the control
// under the mouse does not use the wheel itself.
enum class TWheelOver { BareWindow, Panel, Button, Grid, Memo, ShortMemo, Combo };

struct TWheelCase {
    const char *name;
    TWheelOver over;
    QPoint angle;  // one notch: 120
    Qt::KeyboardModifiers modifiers;
    int notches;
    TPoint scrolled;  // in notches' worth of lines; -1: to the end of the layout
};

void PrintTo(const TWheelCase &c, std::ostream *os) { *os << c.name; }

const TWheelCase wheelCases[] = {
    {"DownOverAPanel", TWheelOver::Panel, QPoint(0, -120), Qt::NoModifier, 1, TPoint(0, 1)},
    {"DownOverAButton", TWheelOver::Button, QPoint(0, -120), Qt::NoModifier, 1, TPoint(0, 1)},
    {"TwoNotchesOverTheWindow", TWheelOver::BareWindow, QPoint(0, -120), Qt::NoModifier, 2, TPoint(0, 2)},
    {"UpAtTheStartStays", TWheelOver::Panel, QPoint(0, 120), Qt::NoModifier, 1, TPoint(0, 0)},
    {"ShiftTurnsItSideways", TWheelOver::Panel, QPoint(0, -120), Qt::ShiftModifier, 1, TPoint(1, 0)},
    {"HorizontalWheel", TWheelOver::Button, QPoint(-120, 0), Qt::NoModifier, 1, TPoint(1, 0)},
    {"StopsAtTheEnd", TWheelOver::BareWindow, QPoint(0, -120), Qt::NoModifier, 20, TPoint(0, -1)},
    {"SidewaysStopsAtTheEnd", TWheelOver::BareWindow, QPoint(-120, 0), Qt::NoModifier, 20, TPoint(-1, 0)},
    // Controls that use the wheel keep it.
    {"GridMovesItsRow", TWheelOver::Grid, QPoint(0, -120), Qt::NoModifier, 1, TPoint(0, 0)},
    {"MemoScrollsItsText", TWheelOver::Memo, QPoint(0, -120), Qt::NoModifier, 1, TPoint(0, 0)},
    {"MemoWithNothingToScroll", TWheelOver::ShortMemo, QPoint(0, -120), Qt::NoModifier, 1, TPoint(0, 0)},
    {"ComboStepsItsItem", TWheelOver::Combo, QPoint(0, -120), Qt::NoModifier, 1, TPoint(0, 0)},
};

class WheelOnTheFittedWindow : public ScreenFitTest, public ::testing::WithParamInterface<TWheelCase> {};

TEST_P(WheelOnTheFittedWindow, ScrollsWhereNoControlUsesIt)
{
    const TWheelCase &c = GetParam();
    TForm form(nullptr);
    form.SetBounds(0, 0, 1000, 700);
    form.Constraints().MinWidth = 1000;
    form.Constraints().MinHeight = 700;
    const auto place = [&form](TControl *control, int left, int top, int width, int height) {
        control->SetParent(&form);
        control->SetBounds(left, top, width, height);
    };
    auto *panel = new TPanel(&form);
    place(panel, 10, 10, 300, 200);
    auto *button = new TButton(&form);
    place(button, 10, 220, 100, 25);
    auto *grid = new TStringGrid(&form);
    place(grid, 10, 260, 300, 150);
    grid->SetRowCount(20);
    auto *memo = new TMemo(&form);
    place(memo, 350, 10, 200, 100);
    for (int line = 0; line < 50; ++line)
        memo->Lines().Add("line " + std::to_string(line));
    auto *shortMemo = new TMemo(&form);
    place(shortMemo, 350, 120, 200, 100);
    shortMemo->Lines().Add("one line");
    auto *combo = new TComboBox(&form);
    place(combo, 350, 230, 150, 23);
    combo->SetStyle(StdCtrls::csDropDownList);
    for (const char *item : {"first", "second", "third"})
        combo->Items().Add(item);
    combo->SetItemIndex(0);

    form.Show();
    QApplication::processEvents();
    ASSERT_TRUE(form.ScrollsClient());
    ASSERT_EQ(form.ClientScroll(), TPoint());
    const TControl *under = c.over == TWheelOver::Panel     ? static_cast<TControl *>(panel)
                            : c.over == TWheelOver::Button    ? static_cast<TControl *>(button)
                            : c.over == TWheelOver::Grid      ? static_cast<TControl *>(grid)
                            : c.over == TWheelOver::Memo      ? static_cast<TControl *>(memo)
                            : c.over == TWheelOver::ShortMemo ? static_cast<TControl *>(shortMemo)
                            : c.over == TWheelOver::Combo     ? static_cast<TControl *>(combo)
                                                              : nullptr;
    auto *memoText = qobject_cast<QAbstractScrollArea *>(memo->Host());
    ASSERT_NE(memoText, nullptr);

    // As the window system brings a turn of the wheel: to the window, which finds the widget
    // under the mouse, and from there up through the parents that leave it. The mouse stays
    // where it is while the window scrolls (over the bare window, what lies under it stays
    // bare to the end).
    QWindow *window = form.Host()->windowHandle();
    const QPoint at = under ? under->Host()->mapTo(form.Host(), QPoint(under->Width() / 2, under->Height() / 2))
                            : QPoint(700, 400);
    for (int notch = 0; notch < c.notches; ++notch) {
        QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), c.angle, Qt::NoButton, c.modifiers,
                          Qt::NoScrollPhase, false);
        // Spontaneous as the window system's, so that it travels up the parents (an event
        // sent by sendEvent stays with the widget it reached).
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(window, &wheel);
        QApplication::processEvents();
    }

    // A notch scrolls the lines the desktop sets, of 20 pixels each, as far as the layout
    // reaches past the view (the window less its scroll bars of 17 pixels).
    const int notch = MouseWheelScrollLines() * 20;
    const TPoint end(1000 - (form.Width() - 17), 700 - (form.Height() - 17));
    const TPoint expected(c.scrolled.X < 0 ? end.X : c.scrolled.X * notch, c.scrolled.Y < 0 ? end.Y : c.scrolled.Y * notch);
    EXPECT_EQ(form.ClientScroll().X, expected.X) << "scrolled sideways";
    EXPECT_EQ(form.ClientScroll().Y, expected.Y) << "scrolled down";
    EXPECT_EQ(panel->Host()->mapTo(form.Host(), QPoint(0, 0)), QPoint(10 - expected.X, 10 - expected.Y))
        << "the controls show where the scroll puts them";
    // What the controls that keep the wheel did with it.
    EXPECT_EQ(grid->Row(), c.over == TWheelOver::Grid ? 2 : 1);
    EXPECT_EQ(memoText->verticalScrollBar()->value() > 0, c.over == TWheelOver::Memo);
    EXPECT_EQ(combo->ItemIndex(), c.over == TWheelOver::Combo ? 1 : 0);
    form.Hide();
}

INSTANTIATE_TEST_SUITE_P(Windows, WheelOnTheFittedWindow, ::testing::ValuesIn(wheelCases),
                         [](const auto &c) { return std::string(c.param.name); });

// What the user does to a shown window through the window system (dragging its title bar,
// its border), as the window system reports it; and what the window then keeps as its own.
struct TUserCase {
    const char *name;
    TRect bounds;        // the window's own bounds
    bool moves;          // the user drags the frame to MoveTo
    TPoint moveTo;
    bool sizes;          // the user sizes the client area to SizeTo
    TPoint sizeTo;
    TRect kept;          // the bounds it keeps as its own
    bool showsAtKept;    // shown again, it shows there (else the screen moves it in again)
    TPosition position = Forms::poDesigned;
};

void PrintTo(const TUserCase &c, std::ostream *os) { *os << c.name; }

// Bounds as a failure prints them: "(left,top) width x height".
std::string FitBoundsText(const TRect &r)
{
    return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ") " + std::to_string(r.Width()) + " x "
           + std::to_string(r.Height());
}

const TUserCase userCases[] = {
    // A window that fits: nothing of ours in the way.
    {"FitsAndIsMoved", Rect(100, 100, 500, 400), true, TPoint(150, 180), false, {}, Rect(150, 180, 550, 480), true},
    {"FitsAndIsLeft", Rect(100, 100, 500, 400), false, {}, false, {}, Rect(100, 100, 500, 400), true},
    // Moved inside by us (its title bar was above the area): the user's place is its own, or
    // left alone, it gets its own back.
    {"MovedInByUsThenByTheUser", Rect(700, -50, 900, 250), true, TPoint(100, 200), false, {}, Rect(100, 200, 300, 500),
     true},
    {"MovedInByUsAndLeft", Rect(700, -50, 900, 250), false, {}, false, {}, Rect(700, -50, 900, 250), false},
    // Sized down by us: the user's size is its own, with its own place unless the user moved it.
    {"SizedDownByUsThenSizedByTheUser", Rect(500, 400, 1500, 1100), false, {}, true, TPoint(700, 500),
     Rect(500, 400, 1200, 900), false},
    {"SizedDownByUsThenMovedAndSized", Rect(500, 400, 1500, 1100), true, TPoint(50, 60), true, TPoint(600, 400),
     Rect(50, 60, 650, 460), true},
    {"SizedDownByUsThenMoved", Rect(500, 400, 1500, 1100), true, TPoint(3, 30), false, {}, Rect(3, 30, 1003, 730),
     false},
    // Centred on the screen as it shows, and sized down: the centre was ours too.
    {"CentredAndSizedDownByUsAndLeft", Rect(500, 400, 1100, 1100), false, {}, false, {}, Rect(500, 400, 1100, 1100),
     false, Forms::poScreenCenter},
};

class KeepsWhatTheUserDid : public ScreenFitTest, public ::testing::WithParamInterface<TUserCase> {};

TEST_P(KeepsWhatTheUserDid, AsItsOwnBoundsThroughHidingAndShowingAgain)
{
    const TUserCase &c = GetParam();
    TForm form(nullptr);
    form.SetBounds(c.bounds.Left, c.bounds.Top, c.bounds.Width(), c.bounds.Height());
    form.SetPosition(c.position);
    form.Show();
    QApplication::processEvents();
    QWindow *window = form.Host()->windowHandle();
    if (c.sizes)
        window->resize(c.sizeTo.X, c.sizeTo.Y);
    if (c.moves)
        window->setFramePosition(QPoint(c.moveTo.X, c.moveTo.Y));
    QApplication::processEvents();
    // Read while it shows, as a window that remembers its place reads it as it closes.
    const std::string kept = FitBoundsText(c.kept);
    EXPECT_EQ(FitBoundsText(form.StoredBounds()), kept) << "while shown";

    form.Hide();
    EXPECT_EQ(FitBoundsText(form.BoundsRect()), kept) << "hidden";

    // Shown again (and again): where the user left it, and no creeping by the frame.
    for (int round = 0; round < 2; ++round) {
        form.Show();
        QApplication::processEvents();
        const QRect frame = form.Host()->frameGeometry();
        if (c.showsAtKept) {
            EXPECT_EQ(FitBoundsText(Bounds(frame.left(), frame.top(), form.Host()->width(), form.Host()->height())), kept)
                << "frame and client size, round " << round;
        }
        EXPECT_GE(frame.left(), SmallArea.Left);
        EXPECT_GE(frame.top(), SmallArea.Top);
        EXPECT_LE(frame.right() + 1, SmallArea.Right);
        EXPECT_LE(frame.bottom() + 1, SmallArea.Bottom);
        form.Hide();
        EXPECT_EQ(FitBoundsText(form.BoundsRect()), kept) << "hidden after round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, KeepsWhatTheUserDid, ::testing::ValuesIn(userCases),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
