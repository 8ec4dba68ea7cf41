// The hint window, window regions and the rich edit as a user meets them.
#include "platform/graphics/Regions.h"
#include "platform/tests/UserInput.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Measures hints and shows one at its measured size, cuts a panel to a rounded region and counts
// the clicks that still reach it, then types and selects in a rich edit. The hint is read through
// its own Host, while the other tests send input through UserInput after ShowActive has shown the
// form. RichEditWindow gives its tests a fresh form with a focused edit, and gathers the caret
// position at each selection change so that a test can compare the reported place with the one it
// reads back.
TEST(HintWindow, ShowsTheTextWhereAskedInsideTheWorkArea)
{
    THintWindow hint(nullptr);
    const TRect size = hint.CalcHintRect(300, "Dark red");
    EXPECT_GT(size.Width(), 20);
    EXPECT_GT(size.Height(), 10);
    // A longer text needs more width; a narrow limit wraps it onto more lines.
    EXPECT_GT(hint.CalcHintRect(300, "Dark red and dark blue").Width(), size.Width());
    EXPECT_GT(hint.CalcHintRect(40, "Dark red and dark blue").Height(), size.Height());

    const TRect work = Screen().WorkAreaRect();
    hint.ActivateHint(TRect(100, 80, 100 + size.Width(), 80 + size.Height()), "Dark red");
    EXPECT_TRUE(hint.Host()->isVisible());
    EXPECT_EQ(hint.Caption(), "Dark red");
    EXPECT_EQ(hint.BoundsRect(), TRect(100, 80, 100 + size.Width(), 80 + size.Height()));
    // Asked for beyond the bottom right corner, it stays on the screen.
    hint.ActivateHint(TRect(work.Right - 5, work.Bottom - 5, work.Right - 5 + size.Width(),
                            work.Bottom - 5 + size.Height()),
                      "Dark red");
    // The rectangle asked for starts 5 pixels inside the corner of the work area and runs past it,
    // since the hint is more than 20 wide and 10 high. The whole window is moved back, so its far
    // edges land exactly on the corner.
    EXPECT_EQ(hint.BoundsRect().Right, work.Right);
    EXPECT_EQ(hint.BoundsRect().Bottom, work.Bottom);
    // The text is drawn on the hint colour inside a border.
    const QImage img = hint.Host()->grab().toImage();
    const TColor back = Graphics::ColorToRGB(clInfoBk);
    // The sample lies three pixels in from the right edge at half height, so that it misses the
    // border as well as the letters.
    EXPECT_EQ(QColor(img.pixel(size.Width() - 3, size.Height() / 2)),
              QColor(GetRValue(back), GetGValue(back), GetBValue(back)));
    hint.ReleaseHandle();
    EXPECT_FALSE(hint.Host()->isVisible());
}

TEST(WindowRegion, OnlyTheRegionTakesTheMouse)
{
    TForm form(nullptr);
    form.SetClientWidth(200);
    form.SetClientHeight(120);
    auto *panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(10, 10, 100, 80);
    int clicks = 0;
    panel->OnClick = [&](TObject *) { ++clicks; };
    const TRegion round = TRegion::CreateRoundRect(0, 0, 100, 80, 40, 40);
    panel->SetWindowRgn(&round);
    ASSERT_NE(panel->WindowRgn(), nullptr);
    EXPECT_TRUE(*panel->WindowRgn() == round);
    ASSERT_TRUE(UserInput::ShowActive(form));
    // The cut-off corner lets the click through to the window; the middle is the panel's.
    UserInput::Click(form, 11, 11);
    // The panel sits at 10,10, so form point 11,11 is its point 1,1, outside the corner curve.
    // Point 60,50 is its 50,40, the middle.
    EXPECT_EQ(clicks, 0);
    UserInput::Click(form, 60, 50);
    EXPECT_EQ(clicks, 1);
    panel->SetWindowRgn(nullptr);
    EXPECT_EQ(panel->WindowRgn(), nullptr);
    UserInput::Click(form, 11, 11);
    EXPECT_EQ(clicks, 2);
}

struct RichEditWindow : ::testing::Test {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TRichEdit *edit = new TRichEdit(form.get());
    std::vector<TPoint> carets;
    void SetUp() override
    {
        edit->SetParent(form.get());
        edit->SetBounds(8, 8, 240, 120);
        edit->OnSelectionChange = [this](TObject *) { carets.push_back(edit->CaretPos()); };
        ASSERT_TRUE(UserInput::ShowActive(*form));
        edit->SetFocus();
    }
};

TEST_F(RichEditWindow, CaretReportsLineAndColumnAsTheUserTypes)
{
    UserInput::Type("ab");
    UserInput::Key(Qt::Key_Return);
    UserInput::Type("c");
    EXPECT_EQ(edit->CaretPos(), TPoint(1, 1));
    ASSERT_FALSE(carets.empty());
    EXPECT_EQ(carets.back(), TPoint(1, 1));
    EXPECT_EQ(edit->Lines().Count(), 2);
    UserInput::Key(Qt::Key_Up);
    EXPECT_EQ(edit->CaretPos(), TPoint(1, 0));
}

TEST_F(RichEditWindow, SelectionIsReadAndReplaced)
{
    edit->SetText("first line\nsecond");
    edit->SetCaretPos(TPoint(6, 0));
    EXPECT_EQ(edit->SelStart(), 6);
    UserInput::Key(Qt::Key_Right, Qt::ShiftModifier);
    UserInput::Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(edit->SelLength(), 2);
    EXPECT_EQ(edit->SelText(), "li");
    edit->SetSelText("LI");
    EXPECT_EQ(edit->Lines().Get(0), "first LIne");
    // Past the text: the end of the last line.
    edit->SetCaretPos(TPoint(99, 99));
    EXPECT_EQ(edit->CaretPos(), TPoint(6, 1));
    edit->SetSelStart(5);
    edit->SetSelLength(7);
    // The line break counts as one character: a space, the four letters of "LIne", the break and
    // "s" make 7.
    EXPECT_EQ(edit->SelText(), " LIne\ns");
}

} // namespace
