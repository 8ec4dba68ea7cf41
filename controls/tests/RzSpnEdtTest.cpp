/*
 * Drives a numeric edit with spin buttons, the bare button pair, a rapid-fire button and a
 * standalone spinner through their setters and through synthetic Qt events, then compares text,
 * values, fired events, layout and rendered pixels. Fixtures build a control on a form and hook
 * its events to counters or logs that the tests read back. The Mouse and Wheel helpers deliver
 * events synchronously to the control's host widget, so a result can be checked on the next line.
 * Repeating buttons run against a manual clock: a test presses, advances the time, counts the
 * steps and releases. Setup order matters in many tests, because changing a bound or an option can
 * rewrite the shown value at once.
 */
#include "controls/RzSpnEdt.h"

#include "ControlTestKit.h"
#include "platform/rtl/tests/CaseName.h"
#include "platform/TypInfo.h"
#include "platform/widgets/CustomForms.h"

#include <QImage>

#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <memory>
#include <vector>

using ControlTestKit::PressKey;
using ControlTestKit::Type;

namespace {

// The form is declared before the spin edit because the edit's initialiser already needs it as
// owner. The raw pointer is therefore never deleted here.
struct SpinFixture : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    TRzSpinEdit *spin = new TRzSpinEdit(form.get());
    int changes = 0;
    void SetUp() override
    {
        spin->SetParent(form.get());
        // Counts each OnChange, so a test can take the count before an action and compare it
        // afterwards, whatever the setup fired.
        spin->OnChange = [this](TObject *) { ++changes; };
    }
};

} // namespace

TEST_F(SpinFixture, NewSpinEditShowsZeroInTheDefaultRange)
{
    EXPECT_EQ(spin->Text(), "0");
    EXPECT_EQ(spin->Min(), 0.0L);
    EXPECT_EQ(spin->Max(), 100.0L);
    EXPECT_EQ(spin->Alignment(), Controls::taRightJustify);
}

TEST_F(SpinFixture, WritingClampsAndFormatsWithDecimals)
{
    // 2.25 is exact in binary and so a true tie at one decimal: rounding half to even would give
    // 2.2, while the expected text is 2.3. The pair of rows with 0 and 0 differs in CheckRange
    // alone, which decides whether equal bounds mean "unbounded" or "just this value".
    struct Case {
        long double min, max;
        bool checkRange;
        int decimals;
        long double written;
        const char *text;
    } cases[] = {
        {0, 100, false, 0, 42, "42"},
        {0, 100, false, 0, 142, "100"},
        {0, 100, false, 0, -3, "0"},
        {-1, 1, false, 2, 0.5L, "0.50"},
        {-1, 1, false, 6, -0.25L, "-0.250000"},
        {0, 0, false, 0, 1234567, "1234567"}, // Min = Max: no range
        {0, 0, true, 0, 1234567, "0"},        // unless CheckRange
        {0, 10, false, 1, 2.25L, "2.3"},      // fixed notation rounds half away from zero
    };
    for (const auto &c : cases) {
        TRzSpinEdit e(nullptr);
        // Max goes far up first so that the following SetMin cannot push it along; SetMax then
        // lands at or above Min and does not drag Min down. The order keeps each row's bounds
        // exactly as written.
        e.SetMax(1e9L);
        e.SetMin(c.min);
        e.SetMax(c.max);
        e.SetCheckRange(c.checkRange);
        e.SetDecimals(c.decimals);
        // Written last, after range and decimals are in place: 142 with bounds 0 and 100 is
        // clamped and shows as 100, and 0.5 with two decimals shows as 0.50.
        e.SetValue(c.written);
        EXPECT_EQ(e.Text(), c.text) << static_cast<double>(c.written);
    }
}

TEST_F(SpinFixture, ReadingParsesAndNeverChangesTheText)
{
    struct Case {
        const char *text;
        bool allowBlank;
        long double expected;
    } cases[] = {
        {"37", false, 37}, {"12.5", false, 12.5L},
        {"250", false, 250},    // typed beyond Max reads as typed until written back
        {"-4", false, -4},      // below Min likewise
        {"-", false, 10},       // no number: Min
        {".", false, 10},
        {"", true, -1},         // empty with AllowBlank: BlankValue
    };
    // Min is 10 rather than the default 0, so a text without a number gives a result that cannot
    // be mistaken for zero. It also puts -4 below the range, while 250 lies above the default Max
    // of 100.
    spin->SetMin(10);
    // SetText is ignored while key editing is off, and with IntegersOnly on the separator would be
    // filtered out of "12.5" and ".". Both options must be set before the loop writes its texts.
    spin->AllowKeyEdit = true;
    spin->SetIntegersOnly(false);
    spin->BlankValue = -1;
    for (const auto &c : cases) {
        spin->AllowBlank = c.allowBlank;
        spin->SetText(c.text);
        // Taken after SetText, since setting the text may itself fire OnChange; only a change
        // caused by reading Value should show up in the comparison.
        const int before = changes;
        EXPECT_EQ(spin->Value(), c.expected) << c.text;
        EXPECT_EQ(spin->Text(), c.text) << "reading rewrote the text";
        EXPECT_EQ(changes, before) << "reading fired OnChange";
    }
}

TEST_F(SpinFixture, BoundsMoveEachOtherAndReclampTheShownValue)
{
    spin->SetValue(50);
    // Raising Min above the shown 50 rewrites the text at once, without a further write of the
    // value.
    spin->SetMin(60);
    EXPECT_EQ(spin->Text(), "60");
    spin->SetMax(60); // Min = Max without CheckRange: no range, the text stays
    EXPECT_EQ(spin->Text(), "60");
    spin->SetMax(100);
    // The next two bound changes both end with Min equal to Max, which clamps nothing unless
    // CheckRange is on. With it the text follows from 60 to 200 and then to 5.
    spin->SetCheckRange(true);
    spin->SetMin(200); // above Max: Max follows
    EXPECT_EQ(spin->Max(), 200.0L);
    EXPECT_EQ(spin->Text(), "200");
    spin->SetMax(5); // below Min: Min follows
    EXPECT_EQ(spin->Min(), 5.0L);
    EXPECT_EQ(spin->Text(), "5");
    const int before = changes;
    spin->SetMax(5); // unchanged: nothing happens
    EXPECT_EQ(changes, before);
}

TEST_F(SpinFixture, IntegerValueRoundsHalvesToEven)
{
    spin->SetIntegersOnly(false);
    // One decimal lets the text hold the halves, and the lower Min lets -2.5 through unclamped.
    spin->SetDecimals(1);
    spin->SetMin(-10);
    // 2.5 and -2.5 tell the rule apart from rounding half away from zero, which would give 3 and
    // -3; 3.5 giving 4 rules out plain truncation. The shown text follows a different rule for its
    // decimals, so the two roundings must not be merged.
    for (auto [v, expected] : std::vector<std::pair<long double, long long>>{{2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {7.4L, 7}}) {
        spin->SetValue(v);
        EXPECT_EQ(spin->GetIntegerValue(), expected) << static_cast<double>(v);
    }
    spin->SetIntegerValue(9);
    EXPECT_EQ(spin->Text(), "9.0");
    // Switching IntegersOnly on rounds (halves to even) and drops the decimals.
    spin->SetValue(3.5L);
    spin->SetIntegersOnly(true);
    EXPECT_EQ(spin->Text(), "4");
    EXPECT_EQ(spin->Decimals(), 0);
}

TEST_F(SpinFixture, StepsKeysAndVeto)
{
    std::vector<TSpinButtonType> clicks;
    // Steps made by keys are reported as button clicks too: Up and PageUp both arrive as sbUp,
    // Down as sbDown. The clamped and read-only steps further down come after the list has been
    // compared.
    spin->OnButtonClick = [&](TObject *, TSpinButtonType b) { clicks.push_back(b); };
    spin->SetValue(10);
    PressKey(*spin, Qt::Key_Up);
    EXPECT_EQ(spin->Text(), "11");
    PressKey(*spin, Qt::Key_PageUp);
    EXPECT_EQ(spin->Text(), "21");
    PressKey(*spin, Qt::Key_Down);
    EXPECT_EQ(spin->Text(), "20");
    // The handler sees the proposed value, not the current one: 20 plus 10 is 30, which is not
    // below 25, so the step is refused.
    spin->OnChanging = [](TObject *, long double nv, bool &allow) { allow = nv < 25; };
    spin->IncrementValue(10); // vetoed: nothing changes and no button event
    EXPECT_EQ(spin->Text(), "20");
    EXPECT_EQ(clicks, (std::vector<TSpinButtonType>{RzSpnEdt::sbUp, RzSpnEdt::sbUp, RzSpnEdt::sbDown}));
    // The veto has to go before the range is tested near Max, as it admits only values below 25.
    // From 98 the three steps then give 99, 100 and 100.
    spin->OnChanging = nullptr;
    spin->SetValue(98);
    spin->StepUp();
    spin->StepUp();
    spin->StepUp(); // clamped at Max
    EXPECT_EQ(spin->Text(), "100");
    spin->SetReadOnly(true);
    // Compared as a difference, so refusals counted earlier in the test do not matter. A step on a
    // read-only edit leaves the text alone and counts as one invalid key.
    const int beeps = spin->InvalidKeyCount();
    spin->StepDown();
    EXPECT_EQ(spin->Text(), "100");
    EXPECT_EQ(spin->InvalidKeyCount(), beeps + 1);
}

TEST_F(SpinFixture, TypedCharactersFollowTheNumberRules)
{
    spin->AllowKeyEdit = true;
    spin->SetText("");
    // Each character is judged against the text so far: "-" and "1" go in, "a" is refused, "2"
    // goes in, "." is refused and "5" goes in. The result lies below Min, yet typing does not
    // clamp it.
    Type(*spin, "-1a2.5");
    EXPECT_EQ(spin->Text(), "-125"); // letters and (integers only) the separator refused
    Type(*spin, "-");                 // a second sign is refused
    EXPECT_EQ(spin->Text(), "-125");
    spin->SetIntegersOnly(false);
    // With decimals allowed the first "." is accepted after -125, then "5"; the second "." is
    // refused because the text already has a separator.
    Type(*spin, ".5.");
    EXPECT_EQ(spin->Text(), "-125.5");
    // Selecting everything matters: a sign is refused when the text already starts with one, but
    // here the old sign is about to be replaced together with the digits.
    spin->SelectAll();
    Type(*spin, "+"); // a sign over the whole selection replaces it
    EXPECT_EQ(spin->Text(), "+");

    spin->AllowKeyEdit = false;
    spin->SetValue(3);
    Type(*spin, "7");
    // The "\b" text makes the key arrive as a character as well, so the refusal covers deleting
    // and not just inserting.
    PressKey(*spin, Qt::Key_Backspace, "\b");
    EXPECT_EQ(spin->Text(), "3");
}

TEST_F(SpinFixture, PastedTextIsFilteredLikeTypedText)
{
    spin->AllowKeyEdit = true;
    spin->SetIntegersOnly(false);
    // The filter drops what does not fit and keeps the rest instead of rejecting the whole text:
    // 1, 2, the first separator, 3 and 4 survive, while the letters and the second separator go.
    spin->SetText("x1y2.3.4z"); // what a paste puts into the edit
    EXPECT_EQ(spin->Text(), "12.34");
    spin->AllowKeyEdit = false;
    spin->SetValue(5);
    spin->SetText("77"); // without key editing a paste changes nothing
    EXPECT_EQ(spin->Text(), "5");
}

// Typed text may stay out of range or empty while editing; CMExit is where it is written back. 250
// becomes Max 100, an empty text becomes Min 0, and an empty text stays empty once AllowBlank is
// on. The test calls CMExit directly instead of moving the focus.
TEST_F(SpinFixture, LeavingNormalisesTheTypedText)
{
    spin->AllowKeyEdit = true;
    spin->SetText("250");
    spin->CMExit();
    EXPECT_EQ(spin->Text(), "100");
    spin->SetText("");
    spin->CMExit();
    EXPECT_EQ(spin->Text(), "0");
    spin->AllowBlank = true;
    spin->SetText("");
    spin->CMExit();
    EXPECT_EQ(spin->Text(), "");
}

TEST_F(SpinFixture, EmptyTextReadsMinAndShowsIt)
{
    spin->AllowKeyEdit = true;
    spin->SetMin(10);
    spin->SetText("");
    // Reading comes first on purpose: with AllowBlank off, reading an empty text is what writes
    // Min into the edit, so the Text check below depends on this call. A lone "-" or "." also
    // reads as Min but stays as typed.
    EXPECT_EQ(spin->Value(), 10.0L);
    EXPECT_EQ(spin->Text(), "10");
    spin->SetMin(-2.5L);
    spin->SetText("");
    EXPECT_EQ(spin->Value(), -2.5L);
    EXPECT_EQ(spin->Text(), "-2.5"); // general format, not the edit's decimals
}

TEST(RzSpinner, WriteStoresClampsAndFiresOnChange)
{
    TRzSpinner s(nullptr);
    // 50 is stored as 20 and counts as the second change. Writing 20 again equals the stored
    // value, so the count stays at 2.
    s.SetMax(20);
    int changes = 0;
    s.OnChange = [&](TObject *) { ++changes; };
    s.SetValue(7);
    EXPECT_EQ(s.Value(), 7);
    EXPECT_EQ(changes, 1);
    s.SetValue(50);
    EXPECT_EQ(s.Value(), 20);
    s.SetValue(20);
    EXPECT_EQ(changes, 2);
}

namespace {

// Qt reports the button that caused an event apart from the buttons held during it. A release
// therefore has nothing held, and a move has no causing button but still holds the left one, so it
// acts as a drag. The same point serves as local and global position, so x and y are relative to
// the control.
void Mouse(TControl &c, QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(x, y), QPointF(x, y), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(c.Host(), &e);
}
void Press(TControl &c, int x, int y, Qt::MouseButton b = Qt::LeftButton) { Mouse(c, QEvent::MouseButtonPress, x, y, b); }
void Release(TControl &c, int x, int y, Qt::MouseButton b = Qt::LeftButton) { Mouse(c, QEvent::MouseButtonRelease, x, y, b); }
void Move(TControl &c, int x, int y) { Mouse(c, QEvent::MouseMove, x, y); }

// Qt counts wheel turns in eighths of a degree, so a delta of 120 is one notch of 15 degrees. A
// positive delta steps up, a negative one down.
void Wheel(TControl &c, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *w = c.Host();
    QWheelEvent e(QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

// Holding a repeating button: nothing at the press, a click after the initial delay, one
// every delay after that, and one more when released over the button.
TEST_F(SpinFixture, HeldSpinButtonRepeatsOnTheClock)
{
    // Constructing the clock is all it takes to put the button's repeat on test time; nothing is
    // passed to the control. Advance then moves the time in milliseconds without waiting.
    TRzManualClock clock;
    spin->SetValue(1);
    TRzControlButton &up = *spin->UpButton();
    Press(up, 3, 3);
    EXPECT_EQ(spin->Text(), "1") << "the press itself does not step";
    clock.Advance(399);
    EXPECT_EQ(spin->Text(), "1");
    clock.Advance(1);
    EXPECT_EQ(spin->Text(), "2");
    clock.Advance(99);
    EXPECT_EQ(spin->Text(), "2");
    clock.Advance(1);
    EXPECT_EQ(spin->Text(), "3");
    clock.Advance(250); // ticks at 600 and 700
    EXPECT_EQ(spin->Text(), "5");
    Release(up, 3, 3);
    EXPECT_EQ(spin->Text(), "6") << "the release over the button clicks once more";
    // An interval of 0 means the repeat timer is off, which the long advance below confirms from
    // the outside.
    EXPECT_EQ(up.RepeatInterval(), 0);
    clock.Advance(1000);
    EXPECT_EQ(spin->Text(), "6");
}

TEST_F(SpinFixture, ReleaseOutsideGivesNoClickAndTheRightButtonNone)
{
    TRzManualClock clock;
    spin->SetValue(5);
    TRzControlButton &down = *spin->DownButton();
    Press(down, 2, 2);
    // This button keeps stepping while the pointer is dragged away, so 5 drops to 3 by the ticks
    // at 400 and 500. The rapid-fire button tested further down behaves differently and pauses.
    // Only the extra click at the release depends on the position here.
    Move(down, 200, 200);
    clock.Advance(500); // 400 and 500: the button is still down and holds the mouse
    EXPECT_EQ(spin->Text(), "3");
    Release(down, 200, 200);
    EXPECT_EQ(spin->Text(), "3");
    // A right press starts the timer, but the button is not down: no clicks.
    Press(down, 2, 2, Qt::RightButton);
    EXPECT_EQ(down.RepeatInterval(), 400);
    clock.Advance(1000);
    Release(down, 2, 2, Qt::RightButton);
    EXPECT_EQ(spin->Text(), "3");
}

TEST_F(SpinFixture, VetoDuringRepeatStopsTheTimer)
{
    TRzManualClock clock;
    spin->SetValue(1);
    // Refuses by throwing instead of clearing the flag. The tick at 400 proposes 2 and passes; the
    // tick at 500 proposes 3, and the exception travels out through Advance to the test.
    spin->OnChanging = [](TObject *, long double v, bool &) {
        if (v > 2)
            throw std::runtime_error("no further");
    };
    TRzControlButton &up = *spin->UpButton();
    Press(up, 2, 2);
    clock.Advance(400);
    EXPECT_EQ(spin->Text(), "2");
    EXPECT_THROW(clock.Advance(100), std::runtime_error);
    EXPECT_EQ(up.RepeatInterval(), 0) << "the failing click stopped the repeat";
    // If the timer were still running, a later tick would propose 3 again and throw once more.
    EXPECT_NO_THROW(clock.Advance(1000));
    EXPECT_EQ(spin->Text(), "2");
}

TEST_F(SpinFixture, WheelStepsByIncrementOrPageWithCtrl)
{
    // One notch steps by 1, and with Ctrl held by the page size of 10. The text runs 51, 50, 49,
    // 59, 49.
    spin->SetValue(50);
    Wheel(*spin, 120);
    EXPECT_EQ(spin->Text(), "51");
    Wheel(*spin, -120);
    Wheel(*spin, -120);
    EXPECT_EQ(spin->Text(), "49");
    Wheel(*spin, 120, Qt::ControlModifier);
    EXPECT_EQ(spin->Text(), "59");
    Wheel(*spin, -120, Qt::ControlModifier);
    EXPECT_EQ(spin->Text(), "49");
}

TEST_F(SpinFixture, ButtonWidthOrientationAndDirectionPlaceTheButtons)
{
    form->SetBounds(0, 0, 300, 100);
    spin->SetBounds(10, 10, 100, 24);
    EXPECT_EQ(spin->Buttons()->Width(), 17);
    // The buttons sit 2 pixels in from the right edge, at 81, and the right margin of 19 covers
    // both buttons and gap so that text does not run underneath.
    EXPECT_EQ(spin->Buttons()->Left(), 100 - 17 - 2);
    EXPECT_EQ(spin->RightMargin(), 17 + 2);
    spin->SetButtonWidth(20);
    EXPECT_EQ(spin->Buttons()->Width(), 20);
    // The same 2 pixels are kept at top and bottom, so the two stacked buttons share 20 of the 24
    // pixels.
    EXPECT_EQ(spin->UpButton()->Height() + spin->DownButton()->Height(), 24 - 4);
    spin->SetOrientation(RzCommon::orHorizontal);
    // ButtonWidth is the width of one button, so side by side they need 40. With the 2 pixel gap
    // the edit area ends at 58.
    EXPECT_EQ(spin->Buttons()->Width(), 40);
    EXPECT_EQ(spin->EditAreaRect().Right, 100 - 42);
    EXPECT_LT(spin->DownButton()->Left(), spin->UpButton()->Left()) << "down/left sits at the left";
    spin->SetDirection(RzSpnEdt::sdLeftRight);
    EXPECT_EQ(spin->UpButton()->Style(), RzSpnEdt::cbsRight);
    EXPECT_EQ(spin->DownButton()->Style(), RzSpnEdt::cbsLeft);
    // Read-only takes the buttons away and gives their margin back to the text.
    spin->SetReadOnly(true);
    EXPECT_FALSE(spin->Buttons()->Visible());
    EXPECT_EQ(spin->RightMargin(), 0);
}

TEST(RzSpinButtons, LayoutAndOrientationSwitch)
{
    TRzSpinButtons b(nullptr);
    EXPECT_EQ(b.Width(), 16);
    EXPECT_EQ(b.Height(), 25);
    // Bounds takes left, top, width and height. The odd height of 25 is split into 12 above and 13
    // below, leaving no uncovered row.
    EXPECT_EQ(b.UpRightButton()->BoundsRect(), Bounds(0, 0, 16, 12));
    EXPECT_EQ(b.DownLeftButton()->BoundsRect(), Bounds(0, 12, 16, 13));
    // Switching doubles the width, so each button keeps 16 by 25, with down/left placed first.
    // Switching back halves it again, so repeated switches do not let the control grow.
    b.SetOrientation(RzCommon::orHorizontal);
    EXPECT_EQ(b.Width(), 32);
    EXPECT_EQ(b.DownLeftButton()->BoundsRect(), Bounds(0, 0, 16, 25));
    EXPECT_EQ(b.UpRightButton()->BoundsRect(), Bounds(16, 0, 16, 25));
    b.SetOrientation(RzCommon::orVertical);
    EXPECT_EQ(b.Width(), 16);
    // A custom glyph replaces the arrow; an empty one brings it back.
    TBitmap glyph(8, 8);
    b.SetGlyphUpRight(&glyph);
    EXPECT_EQ(b.UpRightButton()->Style(), RzSpnEdt::cbsNone);
    EXPECT_TRUE(b.CustomUpRightGlyph());
    TBitmap empty;
    b.SetGlyphUpRight(&empty);
    EXPECT_EQ(b.UpRightButton()->Style(), RzSpnEdt::cbsUp);
    EXPECT_FALSE(b.CustomUpRightGlyph());
}

namespace {

// A rapid-fire button on a clock the test moves, counting its clicks.
struct RzRapidFireButton : ::testing::Test {
    // Members are destroyed in reverse order, so the form and its button go before the clock they
    // were timed by. Keep the clock declared first.
    TRzManualClock clock;
    TCustomForm form{nullptr};
    TRzRapidFireButton *b = new TRzRapidFireButton(&form);
    int clicks = 0;
    RzRapidFireButton()
    {
        b->SetParent(&form);
        b->OnClick = [this](TObject *) { ++clicks; };
    }
};

} // namespace

TEST_F(RzRapidFireButton, ClicksAtTheReleaseAndRepeatsOnTheClockWhileHeld)
{
    Press(*b, 2, 2);
    EXPECT_EQ(clicks, 0) << "a speed button clicks when it is let go";
    EXPECT_TRUE(b->IsPushed());
    // The tick at 400 gives the first click, those at 500, 600 and 700 three more, and the release
    // the fifth.
    clock.Advance(400);
    EXPECT_EQ(clicks, 1);
    clock.Advance(300);
    EXPECT_EQ(clicks, 4);
    Release(*b, 2, 2);
    EXPECT_EQ(clicks, 5) << "and the release clicks once more";
    EXPECT_EQ(b->RepeatInterval(), 0);
    EXPECT_FALSE(b->IsPushed());
}

TEST_F(RzRapidFireButton, DraggedOffItComesUpAndNeitherRepeatsNorClicks)
{
    Press(*b, 2, 2);
    clock.Advance(400);
    EXPECT_EQ(clicks, 1);
    Mouse(*b, QEvent::MouseMove, b->Width() + 20, 2);
    EXPECT_FALSE(b->IsPushed());
    clock.Advance(500);
    EXPECT_EQ(clicks, 1) << "no repeats with the pointer off the button";
    Mouse(*b, QEvent::MouseMove, 3, 3);
    EXPECT_TRUE(b->IsPushed());
    // 100 ms are enough for the next click, not a fresh 400: the repeat goes on at its short
    // interval while the pointer is away, and its ticks simply do not click until the button is
    // pushed again.
    clock.Advance(100);
    EXPECT_EQ(clicks, 2) << "back over it, the repeating goes on";
    Mouse(*b, QEvent::MouseMove, -10, 3);
    Release(*b, -10, 3);
    EXPECT_EQ(clicks, 2) << "let go off the button: no click";
}

namespace {
struct ScrollStyleCase {
    // Used twice: as the suffix of the test name and, behind "scs", as the enum name written
    // through the type information. It must therefore match the enumerator's spelling.
    const char *name;
    RzSpnEdt::TRzScrollStyle style;
    bool pointsAlongX; // left or right: the arrow is taller than wide
    bool narrowEndFirst; // the tip is at the top or left
};
class RzRapidFireScrollStyle : public ::testing::TestWithParam<ScrollStyleCase> {};

// The bounding box of the dark pixels of the button at (10, 10) and the dark pixel count
// of its first and last row (column for arrows pointing along x).
struct ArrowShape {
    QRect box;
    int first = 0, last = 0;
};
// Expects the button at (10, 10) of the form, hence the offset on each pixel read; a gray level
// below 60 counts as dark. The box starts out null and grows by one-pixel unions, in button
// coordinates. The two ends are then counted across the arrow: a left arrow 7 pixels high with a
// one-pixel tip gives first 1 and last 7.
ArrowShape DarkShape(TCustomForm &form, const TControl &b, bool alongX)
{
    const QImage img = form.RenderImage().convertToFormat(QImage::Format_RGB32);
    ArrowShape a;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (qGray(img.pixel(10 + x, 10 + y)) < 60)
                a.box |= QRect(x, y, 1, 1);
    // Without dark pixels there are no edges to count, and both counts stay 0.
    if (a.box.isEmpty())
        return a;
    for (int i = 0; i < (alongX ? a.box.height() : a.box.width()); ++i) {
        const auto dark = [&](int x, int y) { return qGray(img.pixel(10 + x, 10 + y)) < 60 ? 1 : 0; };
        if (alongX) {
            a.first += dark(a.box.left(), a.box.top() + i);
            // QRect's right() and bottom() are the last pixel inside the box, so they can be used
            // as indexes without subtracting one.
            a.last += dark(a.box.right(), a.box.top() + i);
        } else {
            a.first += dark(a.box.left() + i, a.box.top());
            a.last += dark(a.box.left() + i, a.box.bottom());
        }
    }
    return a;
}
} // namespace

TEST_P(RzRapidFireScrollStyle, ShowsTheArrowPointingItsWayAndPushedInWhileHeld)
{
    const ScrollStyleCase &k = GetParam();
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 60, 60);
    form.SetColor(clBtnFace);
    auto *b = new TRzRapidFireButton(&form);
    b->SetParent(&form);
    b->SetBounds(10, 10, 23, 22);
    b->SetCaption("X");
    form.Show();
    // Set by name through the type information and then read back through the getter, so the enum
    // names are checked together with the drawing.
    TypInfo::SetEnumProp(b, "ScrollStyle", std::string("scs") + k.name);
    EXPECT_EQ(b->ScrollStyle(), k.style);
    const ArrowShape up = DarkShape(form, *b, k.pointsAlongX);
    // Fatal on purpose, because an empty box would make the shape comparisons below meaningless.
    ASSERT_FALSE(up.box.isEmpty());
    EXPECT_LT(up.box.width(), 12) << "an arrow, not the caption's letter and the frame";
    EXPECT_EQ(up.box.height() > up.box.width(), k.pointsAlongX);
    EXPECT_EQ(up.first < up.last, k.narrowEndFirst) << "first " << up.first << " last " << up.last;
    // Centred on the button within two pixels (sums of both edges: within four).
    EXPECT_LE(std::abs((up.box.left() + up.box.right()) - (b->Width() - 1)), 4);
    // Left plus right equals Width - 1 for a perfectly centred box: on the 23 pixel wide button,
    // edges 9 and 13 sum to 22. Comparing sums avoids halving odd numbers.
    EXPECT_LE(std::abs((up.box.top() + up.box.bottom()) - (b->Height() - 1)), 4);
    Press(*b, 4, 4);
    // Rendered between press and release, as the arrow is shifted by one pixel right and down only
    // while the button is held.
    const ArrowShape down = DarkShape(form, *b, k.pointsAlongX);
    Release(*b, 4, 4);
    EXPECT_EQ(down.box, up.box.translated(1, 1));
    form.Hide();
}

INSTANTIATE_TEST_SUITE_P(Styles, RzRapidFireScrollStyle,
                         ::testing::Values(ScrollStyleCase{"Left", RzSpnEdt::scsLeft, true, true},
                                           ScrollStyleCase{"Up", RzSpnEdt::scsUp, false, true},
                                           ScrollStyleCase{"Right", RzSpnEdt::scsRight, true, false},
                                           ScrollStyleCase{"Down", RzSpnEdt::scsDown, false, false}),
                         [](const ::testing::TestParamInfo<ScrollStyleCase> &p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- spinner

namespace {
// Logs events as text in one list, so a test can check their order and arguments together. The
// change entry reads Value inside the handler, which shows that the new value is already stored
// when OnChange fires.
struct SpinnerFixture : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    TRzSpinner *s = new TRzSpinner(form.get());
    std::vector<std::string> events;
    void SetUp() override
    {
        form->SetBounds(0, 0, 200, 60);
        s->SetParent(form.get());
        s->SetBounds(10, 10, 85, 21);
        s->OnChange = [this](TObject *) { events.push_back("change " + std::to_string(s->Value())); };
        s->OnIncrement = [this](TObject *, int a) { events.push_back("inc " + std::to_string(a)); };
        s->OnDecrement = [this](TObject *, int a) { events.push_back("dec " + std::to_string(a)); };
    }
    // A point 5 pixels inside the right edge, over the plus button; the tests use x = 3 for the
    // minus button at the left.
    int PlusX() const { return s->Width() - 5; }
};

struct SpinnerKeyCase {
    const char *name;
    int qtKey;
    Qt::KeyboardModifiers mods;
    int expected;
};
// WithParamInterface is used instead of TestWithParam because SpinnerFixture already derives from
// Test, and a second Test base would be ambiguous.
class SpinnerKeys : public SpinnerFixture, public ::testing::WithParamInterface<SpinnerKeyCase> {};
} // namespace

TEST_P(SpinnerKeys, StepFromFifty)
{
    s->SetValue(50);
    PressKey(*s, GetParam().qtKey, QString(), GetParam().mods);
    EXPECT_EQ(s->Value(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    RzSpinner, SpinnerKeys,
    ::testing::Values(SpinnerKeyCase{"Up", Qt::Key_Up, Qt::NoModifier, 51},
                      SpinnerKeyCase{"Right", Qt::Key_Right, Qt::NoModifier, 51},
                      SpinnerKeyCase{"Down", Qt::Key_Down, Qt::NoModifier, 49},
                      SpinnerKeyCase{"Left", Qt::Key_Left, Qt::NoModifier, 49},
                      SpinnerKeyCase{"PageUp", Qt::Key_PageUp, Qt::NoModifier, 60},
                      SpinnerKeyCase{"PageDown", Qt::Key_PageDown, Qt::NoModifier, 40},
                      SpinnerKeyCase{"KeypadPlus", Qt::Key_Plus, Qt::KeypadModifier, 51},
                      SpinnerKeyCase{"KeypadMinus", Qt::Key_Minus, Qt::KeypadModifier, 49}),
    CaseName::ByName());

TEST_F(SpinnerFixture, ClickStepsOnTheReleaseOverThePressedButton)
{
    s->SetValue(5);
    // SetValue(5) has already logged a change, which would otherwise stand in front of the
    // expected entries.
    events.clear();
    Press(*s, PlusX(), 10);
    EXPECT_TRUE(s->PlusBtnDown());
    EXPECT_EQ(s->Value(), 5) << "no step on the press";
    Release(*s, PlusX(), 10);
    EXPECT_EQ(s->Value(), 6);
    // OnChange comes first and the increment event follows with the amount of the step, not the
    // new value.
    EXPECT_EQ(events, (std::vector<std::string>{"change 6", "inc 1"}));
    // Pressed on plus, released over minus: no step at all.
    Press(*s, PlusX(), 10);
    Move(*s, 3, 10);
    Release(*s, 3, 10);
    EXPECT_EQ(s->Value(), 6);
    Press(*s, 3, 10);
    Release(*s, 3, 10);
    EXPECT_EQ(s->Value(), 5);
}

TEST_F(SpinnerFixture, HoldingRepeatsOnTheClockAndFollowsThePointer)
{
    TRzManualClock clock;
    s->SetValue(0);
    Press(*s, PlusX(), 10);
    clock.Advance(399);
    EXPECT_EQ(s->Value(), 0);
    clock.Advance(1);
    EXPECT_EQ(s->Value(), 1);
    clock.Advance(200);
    EXPECT_EQ(s->Value(), 3);
    // The direction is taken from the button under the pointer at each tick, and the move does not
    // restart the initial delay: the tick at 700 already takes 3 down to 2.
    Move(*s, 3, 10); // onto the minus button: the repeat turns round
    clock.Advance(100);
    EXPECT_EQ(s->Value(), 2);
    Move(*s, PlusX(), 10);
    Release(*s, PlusX(), 10);
    EXPECT_EQ(s->Value(), 3) << "the release over the pressed button steps once";
    EXPECT_EQ(s->RepeatInterval(), 0);
}

TEST_F(SpinnerFixture, ExceptionDuringRepeatStopsTheTimer)
{
    TRzManualClock clock;
    // Called with the proposed value before it is stored: the tick at 400 proposes 1 and passes,
    // the one at 500 proposes 2 and throws, so Value stays at 1.
    s->OnChanging = [](TObject *, int v, bool &) {
        if (v == 2)
            throw std::runtime_error("refused");
    };
    Press(*s, PlusX(), 10);
    clock.Advance(400);
    EXPECT_EQ(s->Value(), 1);
    EXPECT_THROW(clock.Advance(100), std::runtime_error);
    EXPECT_EQ(s->RepeatInterval(), 0);
    EXPECT_EQ(s->Value(), 1);
}

TEST_F(SpinnerFixture, RangeVetoAndEvents)
{
    // Min = Max = 0: no bounds.
    s->SetMax(0);
    ASSERT_EQ(s->Min(), 0);
    s->SetValue(-1000);
    EXPECT_EQ(s->Value(), -1000);
    s->SetValue(123456);
    EXPECT_EQ(s->Value(), 123456);
    // Turning CheckRange on clamps the stored value at once, without a write.
    s->SetCheckRange(true); // now every value is 0
    EXPECT_EQ(s->Value(), 0);
    s->SetCheckRange(false);
    s->SetMin(-100);
    s->SetMax(100);
    s->SetValue(100);
    events.clear();
    s->IncrementValue(1); // clamped to the same value: nothing fires
    EXPECT_TRUE(events.empty());
    // Only 99 is refused. One down from 100 is therefore vetoed, with neither event fired, while
    // two down reaches 98.
    s->OnChanging = [](TObject *, int v, bool &allow) { allow = v != 99; };
    s->DecrementValue(1); // vetoed
    EXPECT_EQ(s->Value(), 100);
    EXPECT_TRUE(events.empty());
    s->DecrementValue(2);
    EXPECT_EQ(events, (std::vector<std::string>{"change 98", "dec 2"}));
    // A step past the integers stops at their end.
    s->SetMin(0);
    s->SetMax(0);
    s->OnChanging = nullptr;
    s->SetValue(std::numeric_limits<int>::max() - 1);
    // A plain int addition would overflow here, which is undefined in C++. The step ends at the
    // largest int instead.
    s->IncrementValue(10);
    EXPECT_EQ(s->Value(), std::numeric_limits<int>::max());
}

TEST_F(SpinnerFixture, WheelAndHexDisplay)
{
    // -1 needs a Min below it, or it would be clamped to 0. In hex it shows as its 32-bit two's
    // complement pattern, eight F digits.
    s->SetMin(-100);
    s->SetValue(-1);
    EXPECT_EQ(s->DisplayText(), "-1");
    s->SetShowHexValue(true);
    EXPECT_EQ(s->DisplayText(), "$FFFFFFFF");
    s->SetHexValuePrefix("0x");
    s->SetValue(255);
    EXPECT_EQ(s->DisplayText(), "0x64") << "255 is clamped to Max 100";
    // Stepping works on the number whatever the display: 100, 99, then 89 with Ctrl, then 90.
    Wheel(*s, -120);
    EXPECT_EQ(s->Value(), 99);
    Wheel(*s, -120, Qt::ControlModifier);
    EXPECT_EQ(s->Value(), 89);
    Wheel(*s, 120);
    EXPECT_EQ(s->Value(), 90);
}

// ---------------------------------------------------------------- spinner images and frame controller

namespace {
// A square image of one colour.
TBitmap Square(int Size, TColor Colour)
{
    TBitmap b(Size, Size);
    b.Canvas().Brush().SetColor(Colour);
    b.Canvas().FillRect(TRect(0, 0, Size, Size));
    return b;
}
} // namespace

TEST_F(SpinnerFixture, LargerImagesWidenTheButtonsAndHeightenTheControl)
{
    auto *images = new TImageList(form.get());
    images->SetSize(20, 20);
    s->SetImages(images);
    // Width and height are judged separately: a dimension smaller than the image becomes the image
    // size plus 4, and one that already holds it is left alone.
    EXPECT_EQ(s->ButtonWidth(), 24); // 18 is narrower than 20: 20 + 4
    EXPECT_EQ(s->Height(), 21);      // 21 already holds 20
    images->SetSize(24, 24);         // the list tells the spinner
    EXPECT_EQ(s->ButtonWidth(), 24); // as wide as the images: kept
    EXPECT_EQ(s->Height(), 28);
    images->SetSize(26, 26);
    EXPECT_EQ(s->ButtonWidth(), 30);
    EXPECT_EQ(s->Height(), 28); // 28 holds 26
    delete images; // freed: the spinner forgets it
    EXPECT_EQ(s->Images(), nullptr);
}

TEST_F(SpinnerFixture, ButtonsShowTheirImageInsteadOfTheArrow)
{
    auto *images = new TImageList(form.get());
    images->SetSize(8, 8);
    images->Add(Square(8, clRed));
    s->SetButtonWidth(20);
    s->SetImages(images);
    // Only the plus button gets an index, so the minus button serves as the counter-check.
    s->SetImageIndexPlus(0);
    form->Show();
    const QImage img = form->RenderImage().convertToFormat(QImage::Format_RGB32);
    using ControlTestKit::Hex;
    using ControlTestKit::Q;
    const int y = 10 + s->Height() / 2;
    // The plus button (x from Width - ButtonWidth + 1 to Width - 1) has the red square
    // centred; the minus button keeps its arrow on the button face.
    const int plusCentre = 10 + s->Width() - 1 - (s->ButtonWidth() - 2) / 2;
    EXPECT_EQ(Hex(img.pixel(plusCentre, y)), Hex(Q(clRed)));
    const int minusCentre = 10 + 1 + (s->ButtonWidth() - 2) / 2;
    EXPECT_NE(Hex(img.pixel(minusCentre, y)), Hex(Q(clRed)));
    // Scans the whole minus button along the middle row, from 11 to 28, so a red square drawn off
    // its centre would be noticed too.
    for (int x = 11; x < 10 + s->ButtonWidth() - 1; ++x)
        EXPECT_NE(Hex(img.pixel(x, y)), Hex(Q(clRed))) << x;
    form->Hide();
}

TEST_F(SpinnerFixture, OldGlyphsAreOneUnusedBitmap)
{
    // Comparing addresses shows that both accessors return a reference to the same object, not two
    // equal bitmaps.
    EXPECT_EQ(&s->GlyphMinus(), &s->GlyphPlus());
    EXPECT_TRUE(s->GlyphMinus().Empty());
}

// The accepted set says which of the controller's settings the spinner takes over; the three
// colours are what it should show afterwards.
struct SpinnerFrameCase {
    const char *name;
    bool frameVisible;
    TRzFrameControllerNotifications accepted;
    TColor frame, button, colour;
};

class SpinnerFrameController : public SpinnerFixture, public ::testing::WithParamInterface<SpinnerFrameCase> {};

TEST_P(SpinnerFrameController, TakesTheAcceptedSettingsWhileTheFrameShows)
{
    const SpinnerFrameCase &c = GetParam();
    auto *fc = new TRzFrameController(form.get());
    fc->SetFrameVisible(c.frameVisible);
    fc->SetFrameColor(clRed);
    fc->SetFlatButtonColor(clYellow);
    fc->SetColor(clAqua);
    // Set before the controller is attached, since attaching is what copies the accepted settings.
    s->SetPublishedFrameControllerNotifications(int(c.accepted.Bits()));
    s->SetFrameController(fc);
    EXPECT_EQ(s->FrameColor(), c.frame);
    EXPECT_EQ(s->ButtonColor(), c.button);
    EXPECT_EQ(s->Color(), c.colour);
    // Freed while still attached: the spinner must drop its pointer by itself, or it would be left
    // dangling.
    delete fc;
    EXPECT_EQ(s->FrameController(), nullptr);
}

// The three controller colours differ from the spinner's own, so each setting shows whether it was
// taken. A hidden frame leaves all three untouched even though everything is accepted; the last
// row takes red for the frame and keeps the other two.
INSTANTIATE_TEST_SUITE_P(
    RzSpinner, SpinnerFrameController,
    ::testing::Values(SpinnerFrameCase{"All", true, AllFrameControllerNotifications, clRed, clYellow, clAqua},
                      SpinnerFrameCase{"FrameHidden", false, AllFrameControllerNotifications, clBtnShadow, clBtnFace,
                                       clWindow},
                      SpinnerFrameCase{"OnlyFrameColour", true, TRzFrameControllerNotifications{RzCommon::fcpFrameColor},
                                       clRed, clBtnFace, clWindow}),
    [](const ::testing::TestParamInfo<SpinnerFrameCase> &p) { return std::string(p.param.name); });
