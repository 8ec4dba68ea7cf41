// The framed memo and rich edit as a user meets them: the caret's line and column
// reported after clicks and keys, moving the caret by line and column, the wheel
// scrolling whole lines, and a disabled rich edit keeping its text colours; old frame
// properties of stored forms still load.
#include "controls/RzCmboBx.h"
#include "controls/RzCommon.h"
#include "controls/RzEdit.h"
#include "controls/RzSpnEdt.h"
#include "controls/tests/ControlTestKit.h"
#include "platform/Classes.h"
#include "platform/widgets/CustomForms.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using ControlTestKit::Hex;
using ControlTestKit::PressKey;
using ControlTestKit::Q;
using ControlTestKit::Type;

namespace {

// Each test drives a real memo on a shown form by sending Qt events to the edit widget inside it,
// then compares the memo's own getters with the pairs gathered in reports. The form is declared
// before the memo because the memo's initializer uses it as owner; the tests never delete the memo
// themselves.
struct MemoFixture : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    TRzMemo *memo = new TRzMemo(form.get());
    std::vector<std::pair<int, int>> reports;
    void SetUp() override
    {
        form->SetBounds(0, 0, 300, 200);
        memo->SetParent(form.get());
        memo->SetBounds(10, 10, 200, 120);
        // Without wrapping, each text line takes one row, so line numbers, block numbers and
        // scroll positions can be compared directly.
        memo->SetWordWrap(false);
        form->Show();
        memo->SetFocus();
        QCoreApplication::processEvents();
        // Attached last, so that moves caused by showing and focusing are not recorded.
        memo->OnLineColChange = [this](TObject *, int line, int column) { reports.emplace_back(line, column); };
    }
    // The cast is unchecked: pass only controls whose host widget is a QPlainTextEdit.
    static QPlainTextEdit *Edit(TControl &c) { return static_cast<QPlainTextEdit *>(c.Host()); }
    // A click on the character at (column, line), both from 0.
    static void ClickAt(TControl &c, int column, int line)
    {
        QPlainTextEdit *e = Edit(c);
        QTextCursor cur(e->document()->findBlockByNumber(line));
        cur.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
        // The cursor rectangle sits at the character's left edge. One pixel further right is still
        // nearer to that edge than to the next, so the click puts the caret before the character.
        const QPointF at = e->cursorRect(cur).center() + QPointF(1, 0);
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The buttons argument is the state after the event, hence the left button on press
            // and none on release.
            QMouseEvent m(type, at, e->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(e->viewport(), &m);
        }
    }
    // The delta counts eighths of a degree: 120 is one notch, and negative values scroll down.
    static void Wheel(TControl &c, int delta)
    {
        QWidget *vp = Edit(c)->viewport();
        const QPointF at(10, 10);
        QWheelEvent w(at, vp->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(vp, &w);
    }
    static std::string Lines(int n)
    {
        std::string t;
        for (int i = 1; i <= n; ++i)
            t += "line " + std::to_string(i) + (i < n ? "\r\n" : "");
        return t;
    }
};

} // namespace

TEST_F(MemoFixture, ClickInTheThirdLineReportsItsLineAndColumn)
{
    Type(*memo, "alpha\rbeta\rgamma ray\rdelta");
    ASSERT_EQ(memo->Text(), "alpha\r\nbeta\r\ngamma ray\r\ndelta");
    ASSERT_FALSE(reports.empty()) << "typing moves the caret and reports it";
    // Reports count from 1: after the five characters of "delta" on the fourth line the caret is
    // at column 6.
    EXPECT_EQ(reports.back(), std::make_pair(4, 6));
    reports.clear();
    ClickAt(*memo, 4, 2);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), std::make_pair(3, 5));
    EXPECT_EQ(memo->GetLine(), 3);
    EXPECT_EQ(memo->GetColumn(), 5);
    // "beta" has four characters, so column 5 is its end and the caret can go no further right
    // there.
    PressKey(*memo, Qt::Key_Up);
    EXPECT_EQ(reports.back(), std::make_pair(2, 5));
}

TEST_F(MemoFixture, CaretMovesByLineAndColumnAndRefusesWhatTheTextLacks)
{
    memo->SetText("one\r\ntwo words\r\nthree");
    // Drops whatever setting the text reported, so that the next check sees the single move alone.
    reports.clear();
    memo->SetLine(2);
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{2, 1}})) << "one report per move";
    memo->SetColumn(10); // "two words" has 9 characters: column 10 is its end
    EXPECT_EQ(reports.back(), std::make_pair(2, 10));
    reports.clear();
    memo->SetColumn(11);
    memo->SetColumn(0);
    memo->SetLine(4);
    memo->SetLine(0);
    EXPECT_TRUE(reports.empty()) << "a column or line the text lacks changes nothing";
    EXPECT_EQ(memo->GetLine(), 2);
    EXPECT_EQ(memo->GetColumn(), 10);
}

TEST_F(MemoFixture, SetLineScrollsTheLineToTheTop)
{
    memo->SetText(Lines(60));
    memo->SetLine(20);
    EXPECT_EQ(memo->FirstVisibleLine(), 19);
    EXPECT_EQ(memo->GetLine(), 20);
}

// expectedFirst is a zero-based line; a negative value stands for the end of the scroll range.
// With linesPerNotch at 0 or below the page size decides and expectedFirst is not used.
struct WheelCase {
    const char *name;
    int linesPerNotch, notches, expectedFirst;
};
class MemoWheel : public MemoFixture, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(MemoWheel, ScrollsWholeLinesPerNotchAndStopsAtTheEnd)
{
    const WheelCase &c = GetParam();
    // The setting outlives the memo, so it is put back at the end. The checks between are EXPECT,
    // not ASSERT, because an early return would skip the restore.
    const int saved = MouseWheelScrollLines();
    SetMouseWheelScrollLines(c.linesPerNotch);
    memo->SetText(Lines(40));
    memo->SetSel(0, 0);
    QCoreApplication::processEvents();
    Edit(*memo)->verticalScrollBar()->setValue(0);
    for (int i = 0; i < c.notches; ++i)
        Wheel(*memo, -120);
    const int maxFirst = Edit(*memo)->verticalScrollBar()->maximum();
    // Thirty notches of three lines ask for 90 in a text of 40, so the PastTheEnd case must stop
    // at maxFirst. The cap also covers cases where the range is shorter than the expected line.
    const int expected = c.expectedFirst < 0 ? maxFirst : std::min(c.expectedFirst, maxFirst);
    if (c.linesPerNotch <= 0)
        EXPECT_EQ(memo->FirstVisibleLine(), std::min(Edit(*memo)->verticalScrollBar()->pageStep(), maxFirst))
            << "one notch in page mode scrolls one page";
    else
        EXPECT_EQ(memo->FirstVisibleLine(), expected);
    // One event carrying 100 notches: even at one line each that exceeds the 40 lines.
    Wheel(*memo, 120 * 100);
    EXPECT_EQ(memo->FirstVisibleLine(), 0) << "back up to the top, the loop ending there";
    SetMouseWheelScrollLines(saved);
}

INSTANTIATE_TEST_SUITE_P(RzMemo, MemoWheel,
                         ::testing::Values(WheelCase{"ThreeLinesPerNotch", 3, 1, 3},
                                           WheelCase{"OneLinePerNotchTwice", 1, 2, 2},
                                           WheelCase{"PastTheEnd", 3, 30, -1},
                                           WheelCase{"PageMode", 0, 1, 0}),
                         [](const auto &named) { return std::string(named.param.name); });

TEST_F(MemoFixture, OnMouseWheelTakesTheWheelInstead)
{
    memo->SetText(Lines(40));
    int asked = 0;
    memo->OnMouseWheel = [&](TObject *, TShiftState, int, TPoint, bool &handled) {
        ++asked;
        // Setting handled keeps the memo from scrolling, which the zero first line below confirms.
        handled = true;
    };
    Wheel(*memo, -120);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(memo->FirstVisibleLine(), 0);
}

TEST_F(MemoFixture, ClipboardStateIsReportedWithTheSelection)
{
    memo->SetText("some text");
    std::vector<std::pair<bool, bool>> states;
    memo->OnClipboardChange = [&](TObject *, bool sel, bool text) { states.emplace_back(sel, text); };
    memo->SetSel(0, 4);
    // SetSel has selected four characters; placing the caret must collapse them and report again.
    // Shift+Right then selects one character from column 2.
    memo->SetColumn(2);
    ASSERT_FALSE(states.empty());
    EXPECT_FALSE(states.back().first) << "a caret move ends the selection";
    PressKey(*memo, Qt::Key_Right, QString(), Qt::ShiftModifier);
    EXPECT_TRUE(states.back().first);
}

TEST_F(MemoFixture, RichEditMovesByLineAndColumnAndKeepsItsTextColoursWhenDisabled)
{
    auto *rich = new TRzRichEdit(form.get());
    rich->SetParent(form.get());
    rich->SetBounds(10, 140, 200, 50);
    rich->SetDisabledColor(clYellow);
    rich->SetText("first\r\nsecond line\r\nthird");
    std::vector<std::pair<int, int>> seen;
    int clipboardReports = 0;
    rich->OnLineColChange = [&](TObject *, int l, int c) { seen.emplace_back(l, c); };
    rich->OnClipboardChange = [&](TObject *, bool, bool) { ++clipboardReports; };
    rich->SetLineColumn(2, 7);
    EXPECT_EQ(rich->GetLine(), 2);
    EXPECT_EQ(rich->GetColumn(), 7);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::make_pair(2, 7));
    EXPECT_GT(clipboardReports, 0) << "selection changes report the clipboard state";
    rich->SetLineColumn(9, 1);
    EXPECT_EQ(rich->GetLine(), 2) << "a missing line leaves the caret";

    rich->SetEnabled(false);
    EXPECT_EQ(rich->Color(), clYellow);
    QCoreApplication::processEvents();
    const QImage img = rich->RenderImage().convertToFormat(QImage::Format_RGB32);
    // Starts at the largest possible channel sum, 765, and falls to that of the darkest pixel. The
    // limit of 180 means 60 per channel on average; a mid grey of 128 each would sum to 384 and
    // fail.
    int darkest = 255 * 3;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            darkest = std::min(darkest, qRed(p) + qGreen(p) + qBlue(p));
        }
    EXPECT_LT(darkest, 3 * 60) << "the text is drawn in its own dark colour, not greyed";
    // Six pixels in from the corner lies inside the frame and away from the short text, so it
    // shows the background.
    EXPECT_EQ(Hex(img.pixel(img.width() - 6, img.height() - 6)), Hex(Q(clYellow)));
}

// ---------------------------------------------------------------- old stored properties

namespace {
// Property order matters: Choice names its focus style after FrameFlat, and Remark has no
// FrameFlat at all.
const char *const OldForm = R"(object Window: TForm
  object Name: TRzEdit
    FrameFlat = True
    FrameFlatStyle = fsGroove
  end
  object Remark: TRzMemo
    FrameFocusStyle = fsRaised
    FrameFlatStyle = fsGroove
  end
  object Choice: TRzComboBox
    FrameFlat = True
    FrameFocusStyle = fsButtonDown
  end
  object Rays: TRzSpinEdit
    FlatButtonParentColor = True
    FrameFlat = False
  end
  object Zoom: TRzSpinner
    NumGlyphsMinus = 2
    NumGlyphsPlus = 2
    Flat = True
    Value = 7
  end
end
)";
} // namespace

TEST(RzOldProperties, FramedEditsMemosCombosAndSpinControlsLoadOldForms)
{
    // The reader creates objects from class names in the text, so both registrations come before
    // it.
    Controls::RegisterStandardClasses();
    RzCommon::RegisterControlClasses();
    auto form = std::make_unique<TForm>(nullptr);
    Classes::ReadComponentText(OldForm, form.get());
    auto *edit = dynamic_cast<TRzEdit *>(form->FindComponent("Name"));
    auto *memo = dynamic_cast<TRzMemo *>(form->FindComponent("Remark"));
    auto *combo = dynamic_cast<TRzComboBox *>(form->FindComponent("Choice"));
    auto *spin = dynamic_cast<TRzSpinEdit *>(form->FindComponent("Rays"));
    auto *spinner = dynamic_cast<TRzSpinner *>(form->FindComponent("Zoom"));
    ASSERT_TRUE(edit && memo && combo && spin && spinner);
    EXPECT_TRUE(edit->FrameHotTrack());
    EXPECT_TRUE(edit->FrameVisible());
    // FrameFlat alone yields hot tracking with a status frame at rest and a lowered one when hot;
    // the fsGroove read after it changes neither.
    EXPECT_EQ(edit->FrameStyle(), RzCommon::fsStatus);
    EXPECT_EQ(edit->FrameHotStyle(), RzCommon::fsLowered);
    EXPECT_EQ(memo->FrameHotStyle(), RzCommon::fsRaised);
    EXPECT_FALSE(memo->FrameHotTrack());
    EXPECT_TRUE(combo->FrameHotTrack());
    EXPECT_EQ(combo->FrameHotStyle(), RzCommon::fsButtonDown) << "the focus style read after FrameFlat";
    EXPECT_FALSE(spin->FrameHotTrack());
    // Value follows three old properties in the text, so 7 shows that reading carried on past
    // them.
    EXPECT_EQ(spinner->Value(), 7);
    // Written back, none of the old names appear.
    const std::string text = Classes::ComponentToText(form.get());
    // The search is for substrings, so "FrameFlat" catches FrameFlatStyle too.
    for (const char *old : {"FrameFlat", "FrameFocusStyle", "FlatButtonParentColor", "NumGlyphsMinus"})
        EXPECT_EQ(text.find(old), std::string::npos) << old;
}

TEST(RzOldProperties, FramedEditTakesTheControllersSettingsAndLeavesThemToItsStore)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto *controller = new TRzFrameController(form.get());
    auto *edit = new TRzEdit(form.get());
    edit->SetParent(form.get());
    edit->FrameControllerNotifications = AllFrameControllerNotifications - TRzFrameControllerNotifications{RzCommon::fcpFrameColor};
    // Both colours are set before the edit is connected, so connecting must itself pass on the
    // current values.
    controller->SetFrameColor(clRed);
    controller->SetFocusColor(clAqua);
    edit->SetFrameController(controller);
    EXPECT_EQ(edit->FocusColor(), clAqua);
    EXPECT_EQ(edit->FrameColor(), clBtnShadow) << "a connection the edit refuses";
    EXPECT_EQ(controller->ControlCount(), 1);
    // The colour came from the controller, so the edit must not store it as its own.
    EXPECT_EQ(edit->PropStored("FocusColor"), std::optional<bool>(false));
    // The edit outlives its controller here, and its pointer must be cleared rather than left
    // dangling.
    delete controller;
    EXPECT_EQ(edit->FrameController(), nullptr);
}
