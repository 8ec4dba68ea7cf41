/*
 * Drives the controls from code, without a user, and checks the state they report back: captions,
 * positions, percentages, shown pages and opened addresses. The page tests share a fixture with a
 * form, a page control and three sheets; the others build a control without an owner. Handlers set
 * on the controls count notifications or supply values, and repaint counters show whether a setter
 * did any work. Where bounds depend on layout, UpdateAfterLayout has to run before they are read.
 * One test replaces a static hook that all URL labels share and puts it back at the end.
 */
#include "controls/RzBckgnd.h"
#include "controls/RzBorder.h"
#include "controls/RzButton.h"
#include "controls/RzEdit.h"
#include "controls/RzLabel.h"
#include "controls/RzPrgres.h"
#include "controls/RzSplit.h"
#include "controls/RzStatus.h"
#include "controls/RzTabs.h"

#include "platform/widgets/CustomForms.h"

#include "platform/Dialogs.h"
#include "platform/tests/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The form is declared first because members are initialised in order and the page control's
// initialiser needs it. The page control and sheets are created with the form as owner; the
// fixture itself deletes none of them.
struct PagesFixture : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    TRzPageControl *pc = new TRzPageControl(form.get());
    std::vector<TRzTabSheet *> sheets;
    int changes = 0;
    void SetUp() override
    {
        pc->SetParent(form.get());
        for (const char *cap : {"Geometry", "Temperatures", "Wavelengths"}) {
            auto *s = new TRzTabSheet(form.get());
            s->SetCaption(cap);
            s->SetPageControl(pc);
            sheets.push_back(s);
        }
        // Hooked up only after the sheets have joined, so the first page becoming active is not
        // counted and the tests start from zero changes.
        pc->OnChange = [this](TObject *) { ++changes; };
    }
    // Gives the index of the visible sheet, or -1 if none is visible. A second visible sheet is
    // recorded as a failure, and the last one found is returned.
    int ShownPage() const
    {
        int shown = -1;
        for (size_t i = 0; i < sheets.size(); ++i)
            if (sheets[i]->Visible()) {
                EXPECT_EQ(shown, -1) << "two pages shown";
                shown = static_cast<int>(i);
            }
        return shown;
    }
};

} // namespace

TEST_F(PagesFixture, ActivePageIndexSelectsAndReports)
{
    EXPECT_EQ(pc->GetActivePageIndex(), 0); // the first page joined becomes active
    struct Case {
        int written, active, changes;
    } cases[] = {{2, 2, 1}, {2, 2, 1}, {1, 1, 2}, {3, 1, 2}, {-1, 1, 2}, {0, 0, 3}}; // out of range: no change
    // The rows build on each other, since page and counter carry over: writing 2 twice counts
    // once, and 3 and -1 leave page 1 active with the count still at 2.
    for (const auto &c : cases) {
        pc->SetActivePageIndex(c.written);
        EXPECT_EQ(pc->GetActivePageIndex(), c.active) << c.written;
        EXPECT_EQ(ShownPage(), c.active) << c.written;
        EXPECT_EQ(changes, c.changes) << c.written;
    }
}

TEST_F(PagesFixture, HiddenTabsLeaveThePagesToCode)
{
    EXPECT_EQ(sheets[2]->TabIndexOfSheet(), 2);
    sheets[1]->SetTabVisible(false);
    EXPECT_EQ(sheets[1]->TabIndexOfSheet(), -1);
    EXPECT_EQ(sheets[2]->TabIndexOfSheet(), 1); // counted among visible tabs only
    pc->HideAllTabs();
    for (auto *s : sheets)
        EXPECT_FALSE(s->TabVisible());
    EXPECT_EQ(pc->TabAtPoint(5, 5), -1);
    pc->SetActivePageIndex(1); // code still switches pages
    EXPECT_EQ(ShownPage(), 1);
    // Without tabs the page fills the card, inside its frame and its two-pixel shadow.
    pc->SetBounds(0, 0, 200, 100);
    pc->UpdateAfterLayout();
    // One pixel of frame on each side and two of shadow at the right and bottom: 200 - 2 - 1 = 197
    // and 100 - 2 - 1 = 97.
    EXPECT_EQ(sheets[1]->BoundsRect(), TRect(1, 1, 197, 97));
    pc->ShowAllTabs();
    pc->UpdateAfterLayout();
    EXPECT_GT(pc->FixedDimension(), 0);
    EXPECT_EQ(sheets[1]->Top(), pc->FixedDimension() + 1);
}

TEST_F(PagesFixture, ClickOnATabAsksOnChanging)
{
    pc->SetBounds(0, 0, 300, 100);
    bool allow = false;
    pc->OnChanging = [&](TObject *, int, bool &a) { a = allow; };
    pc->UpdateAfterLayout();
    const TRect tab = pc->TabClientRect(1);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(tab.Left + 8, tab.Top + 5), QPointF(tab.Left + 8, tab.Top + 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once and leaves the event with the caller, so the result can be read
    // on the next line and the same press sent again. The handler reads allow by reference, so
    // only the answer differs.
    QCoreApplication::sendEvent(pc->Host(), &press);
    EXPECT_EQ(pc->GetActivePageIndex(), 0);
    allow = true;
    QCoreApplication::sendEvent(pc->Host(), &press);
    EXPECT_EQ(pc->GetActivePageIndex(), 1);
    delete sheets[1]; // freeing the active page leaves none active
    // The entry would dangle after the delete, so it has to leave the list as well.
    sheets.erase(sheets.begin() + 1);
    EXPECT_EQ(pc->GetActivePageIndex(), -1);
    EXPECT_EQ(pc->PageCount(), 2);
}

TEST(RzStatus, PaneCaptionRepaintsOnlyOnChange)
{
    TRzStatusPane pane(nullptr);
    const int before = pane.RepaintRequests();
    pane.SetCaption("Record 1 of 3");
    pane.SetCaption("Record 1 of 3");
    EXPECT_EQ(pane.Caption(), "Record 1 of 3");
    EXPECT_EQ(pane.RepaintRequests(), before + 1);
}

TEST(RzStatus, ClockFormatShowsAtOnce)
{
    TRzClockStatus clock(nullptr);
    const SysUtils::TDateTime when = SysUtils::EncodeDate(2024, 2, 29) + SysUtils::EncodeTime(13, 5, 9, 0);
    // Set before the format, because SetFormat refreshes the text at once and the test does not
    // call UpdateClock.
    clock.OnGetDateTime = [&](TObject *, SysUtils::TDateTime &dt) { dt = when; };
    clock.SetFormat("mm/dd/yyyy hh:nn:ss");
    EXPECT_EQ(clock.ShownTime(), "02/29/2024 13:05:09");
    clock.SetFormat("yyyy");
    EXPECT_EQ(clock.ShownTime(), "2024");
}

TEST(RzStatus, ClockReadsTheTimeOfTheDialogService)
{
    TScriptedDialogs dialogs;
    dialogs.now = SysUtils::EncodeDate(2031, 12, 31) + SysUtils::EncodeTime(23, 59, 58, 0);
    TRzClockStatus clock(nullptr);
    clock.SetFormat("mm/dd/yyyy hh:nn:ss");
    EXPECT_EQ(clock.ShownTime(), "12/31/2031 23:59:58");
    // A date-time counts days, with the time as the fraction, so adding three seconds to 23:59:58
    // carries into the date. The clock shows it only after UpdateClock.
    dialogs.now += SysUtils::EncodeTime(0, 0, 3, 0); // over midnight into the next year
    clock.UpdateClock();
    EXPECT_EQ(clock.ShownTime(), "01/01/2032 00:00:01");
}

TEST(RzStatus, ProgressPercentIsKeptInRange)
{
    TRzProgressStatus ps(nullptr);
    TRzProgressBar bar(nullptr);
    // Above 100 is kept (a full bar showing "150%"); below 0 is 0.
    struct Case {
        int written, kept;
    } cases[] = {{0, 0}, {37, 37}, {100, 100}, {150, 150}, {-5, 0}};
    for (const auto &c : cases) {
        ps.SetPercent(c.written);
        bar.SetPercent(c.written);
        EXPECT_EQ(ps.Percent(), c.kept);
        EXPECT_EQ(bar.Percent(), c.kept);
        EXPECT_EQ(bar.PercentText(), std::to_string(c.kept) + "%");
    }
    // The last row, -5, left the bar at 0, so writing 0 again changes nothing and must not ask for
    // a repaint.
    const int repaints = bar.RepaintRequests();
    bar.SetPercent(0);
    EXPECT_EQ(bar.RepaintRequests(), repaints);
    bar.SetProgress(1, 3);
    EXPECT_EQ(bar.Percent(), 33);
}

TEST(RzURLLabel, OpensOnlyAGivenWebMailOrFileAddress)
{
    std::vector<std::string> opened;
    auto saved = TRzURLLabel::Opener;
    // Records the address instead of opening it, and reports success. OnClick must run once in
    // every row, whether or not an address is opened.
    TRzURLLabel::Opener = [&](const std::string &u) {
        opened.push_back(u);
        return true;
    };
    struct Case {
        const char *caption, *url;
        bool opens;
    } cases[] = {
        {"Show in Separate Window", "", false}, // a caption that is no address opens nothing
        {"http://example.org", "", true},       // an empty address opens an address caption
        {"javascript:alert(1)", "", false},     // which passes the same check
        {"site", "https://example.org/a", true},
        {"site", "HTTP://EXAMPLE.ORG", true},
        {"mail", "mailto:someone@example.org", true},
        {"file", "file:///tmp/report.txt", true},
        {"cmd", "javascript:alert(1)", false},
        {"cmd", "c:\\windows\\system32\\calc.exe", false},
        {"cmd", "http://", false},
    };
    for (const auto &c : cases) {
        opened.clear();
        TRzURLLabel label(nullptr);
        int clicks = 0;
        label.OnClick = [&](TObject *) { ++clicks; };
        label.SetCaption(c.caption);
        label.SetURL(c.url);
        label.Click();
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    }
    // The replacement refers to the local list, so it must not outlive this test. The checks above
    // don't end the test on failure, so this line is still reached.
    TRzURLLabel::Opener = saved;
}

TEST(RzColorEdit, SelectedColorFromCodeAndFromThePicker)
{
    TRzColorEdit edit(nullptr);
    int changes = 0;
    edit.OnChange = [&](TObject *) { ++changes; };
    EXPECT_EQ(edit.SelectedColor(), clNone);
    edit.SetSelectedColor(clRed);
    EXPECT_EQ(edit.SelectedColor(), clRed);
    EXPECT_EQ(changes, 0);
    // Unlike the setter, which left the count at 0, each pick reports, so two picks of blue make
    // 2.
    edit.PickColor(clBlue);
    edit.PickColor(clBlue);
    EXPECT_EQ(edit.SelectedColor(), clBlue);
    EXPECT_EQ(changes, 2) << "choosing in the picker reports even the same colour";
}

TEST(RzButton, StockKindsGiveCaptionAndResult)
{
    TRzBitBtn b(nullptr);
    b.SetKind(Buttons::bkCancel);
    EXPECT_EQ(b.Caption(), "Cancel");
    EXPECT_EQ(b.ModalResult(), Dialogs::mrCancel);
    EXPECT_TRUE(b.Cancel());
    b.SetKind(Buttons::bkOK);
    EXPECT_EQ(b.ModalResult(), Dialogs::mrOk);
    EXPECT_TRUE(b.Default());
}

TEST(RzSplitter, PositionIsKeptInsideAndPanesFollow)
{
    TRzSplitter s(nullptr);
    s.SetBounds(0, 0, 300, 100);
    s.SetSplitterWidth(4);
    // The lower pane starts after the bar, at 120 + 4 = 124, and gets the remaining 300 - 124 =
    // 176. The largest position leaves room for the bar alone: 300 - 4 = 296.
    s.SetPosition(120);
    EXPECT_EQ(s.UpperLeft()->Width(), 120);
    EXPECT_EQ(s.LowerRight()->Left(), 124);
    EXPECT_EQ(s.LowerRight()->Width(), 176);
    s.SetPosition(1000);
    EXPECT_EQ(s.Position(), 296);
    s.SetOrientation(RzCommon::orVertical);
    s.SetPosition(30);
    EXPECT_EQ(s.UpperLeft()->Height(), 30);
    EXPECT_EQ(s.LowerRight()->Top(), 34);
}
