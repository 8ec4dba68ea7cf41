// The splitter: position rules against the closed forms of its percentages and limits,
// the bar dragged with the mouse (Escape, a locked bar, the hot spot), the controls of
// its panes through a component stream, and its picture.
#include "controls/RzCommon.h"
#include "controls/RzPanel.h"
#include "controls/RzSplit.h"

#include "controls/tests/ControlTestKit.h"
#include "platform/Classes.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/UserInput.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <QWindow>

#include <cmath>
#include <memory>
#include <string>

using namespace RzSplit;

namespace {

// The program's splitter: stacked panes, 55 per cent, a 7-pixel bar with a hot spot that
// collapses either pane.
struct ProgramSplitter : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    TRzSplitter *s = new TRzSplitter(form.get());
    void SetUp() override
    {
        form->SetBounds(0, 0, 420, 620);
        s->SetParent(form.get());
        s->SetBounds(10, 10, 400, 590);
        s->SetOrientation(RzCommon::orVertical);
        s->SetSplitterWidth(7);
        s->SetHotSpotVisible(true);
        s->SetHotSpotDirection(hsdBoth);
        s->SetPercent(55);
    }
    void TearDown() override { form->Hide(); }
    void Press(int x, int y) { QTest::mousePress(s->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
    void MoveTo(int x, int y)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), s->Host()->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(s->Host(), &e);
    }
    void Release(int x, int y) { QTest::mouseRelease(s->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
    int BarMiddleY() const { return (s->BarRect().Top + s->BarRect().Bottom) / 2; }
};

} // namespace

TEST_F(ProgramSplitter, PercentGivesThePositionAndThePanes)
{
    EXPECT_TRUE(s->UsePercent());
    EXPECT_EQ(s->Position(), static_cast<int>(std::nearbyint(0.55 * 587)));
    EXPECT_EQ(s->Position(), 323);
    EXPECT_EQ(s->UpperLeft()->Height(), 323);
    EXPECT_EQ(s->BarRect(), TRect(0, 323, 400, 330));
    EXPECT_EQ(s->LowerRight()->Top(), 330);
    EXPECT_EQ(s->LowerRight()->Height(), 260);
    // The hot spot: 40 per cent of the bar, centred.
    EXPECT_EQ(s->HotSpotRect(), TRect(200 - 80, 323, 200 + 80, 330));
}

// The least size a window keeps for the splitter: along the bar's travel the bar and what
// each pane holds (a 22-pixel strip at the bottom of each; the lower pane also a panel placed
// at 0..150 x 0..30), across it the larger pane's need; not the room the panes have now,
// which the bar and the hot spot hand from one to the other.
TEST_F(ProgramSplitter, LeastSizeIsTheBarAndWhatThePanesHold)
{
    for (TRzSplitterPane *pane : {s->UpperLeft(), s->LowerRight()}) {
        auto *strip = new TRzPanel(form.get());
        strip->SetParent(pane);
        strip->SetAlign(Controls::alBottom);
        strip->SetHeight(22);
    }
    auto *placed = new TRzPanel(form.get());
    placed->SetParent(s->LowerRight());
    placed->SetBounds(0, 0, 150, 30);
    EXPECT_EQ(s->Position(), 323);
    // Upper pane: its strip, 22 high. Lower pane: the placed panel reaches lower (30) than the
    // strip is high (22), and it is 150 wide. At 55 per cent the bar stands at
    // round(0.55 (H - 3)): the least H with that at least 22 and H - it - 7 at least 30 is 78
    // (77 gives the lower pane 29).
    EXPECT_EQ(s->LeastSize(), TSize(150, 78));
    // Side by side: the right pane needs 150 across, H - round(0.55 (H - 3)) - 7 >= 150 from
    // H = 345 on.
    s->SetOrientation(RzCommon::orHorizontal);
    EXPECT_EQ(s->LeastSize(), TSize(345, 30));
    // Without the percentage, the panes' needs and the bar.
    s->SetUsePercent(false);
    EXPECT_EQ(s->LeastSize(), TSize(0 + 7 + 150, 30));
}

TEST_F(ProgramSplitter, DraggedBarMovesByTheMouseTravelOnRelease)
{
    ASSERT_TRUE(UserInput::ShowActive(*form));
    int changes = 0;
    s->OnChange = [&](TObject *) { ++changes; };
    const int y = BarMiddleY();
    Press(20, y); // on the bar, away from the hot spot
    EXPECT_TRUE(s->Sliding());
    EXPECT_EQ(s->SizingBarShownAt(), 323);
    MoveTo(20, y + 40);
    EXPECT_EQ(s->SizingBarShownAt(), 363);
    EXPECT_EQ(s->Position(), 323); // the panes wait for the release
    Release(20, y + 40);
    EXPECT_EQ(s->Position(), 363);
    EXPECT_EQ(s->SizingBarShownAt(), -1);
    EXPECT_EQ(s->UpperLeft()->Height(), 363);
    EXPECT_EQ(s->RememberedPosition(), 363);
    EXPECT_EQ(changes, 1);
    // Far past the end the bar stops at the limit.
    Press(20, BarMiddleY());
    MoveTo(20, 5000);
    Release(20, 5000);
    EXPECT_EQ(s->Position(), 590 - 7);
}

TEST_F(ProgramSplitter, RealTimeDragMovesThePanesWithTheMouse)
{
    ASSERT_TRUE(UserInput::ShowActive(*form));
    s->SetRealTimeDrag(true);
    const int y = BarMiddleY();
    Press(20, y);
    MoveTo(20, y + 25);
    EXPECT_EQ(s->Position(), 348);
    EXPECT_EQ(s->UpperLeft()->Height(), 348);
    EXPECT_EQ(s->SizingBarShownAt(), -1); // no strip: the bar itself moves
    Release(20, y + 25);
    EXPECT_EQ(s->Position(), 348);
    EXPECT_EQ(s->RememberedPosition(), 348);
}

TEST_F(ProgramSplitter, EscapeDuringADragLeavesThePosition)
{
    ASSERT_TRUE(UserInput::ShowActive(*form));
    const int y = BarMiddleY();
    Press(20, y);
    MoveTo(20, y - 100);
    EXPECT_EQ(s->SizingBarShownAt(), 223);
    UserInput::Key(Qt::Key_Escape);
    EXPECT_FALSE(s->Sliding());
    EXPECT_EQ(s->SizingBarShownAt(), -1);
    Release(20, y - 100);
    EXPECT_EQ(s->Position(), 323);
    EXPECT_EQ(s->UpperLeft()->Height(), 323);
}

TEST_F(ProgramSplitter, ALockedBarMovesOnlyByItsHotSpot)
{
    ASSERT_TRUE(UserInput::ShowActive(*form));
    s->SetLockBar(true);
    const int y = BarMiddleY();
    Press(20, y);
    EXPECT_FALSE(s->Sliding());
    MoveTo(20, y + 50);
    Release(20, y + 50);
    EXPECT_EQ(s->Position(), 323);
    EXPECT_EQ(s->Cursor(), crDefault);
    // Its hot spot still works.
    const TRect h = s->HotSpotRect();
    Press(h.Left + 10, y);
    Release(h.Left + 10, y);
    EXPECT_EQ(s->Position(), 0);
}

TEST_F(ProgramSplitter, HotSpotCollapsesAPaneAndTheNextClickRestoresIt)
{
    ASSERT_TRUE(UserInput::ShowActive(*form));
    int clicks = 0;
    s->OnHotSpotClick = [&](TObject *) { ++clicks; };
    const TRect h = s->HotSpotRect();
    const int y = BarMiddleY();
    // The left half of a stacked hot spot collapses the upper pane.
    Press(h.Left + 10, y);
    Release(h.Left + 10, y);
    EXPECT_EQ(s->Position(), 0);
    EXPECT_TRUE(s->HotSpotClosed());
    EXPECT_TRUE(s->HotSpotClosedToMin());
    EXPECT_EQ(s->UpperLeft()->Height(), 0);
    EXPECT_EQ(clicks, 1);
    const int y2 = BarMiddleY();
    Press(s->HotSpotRect().Left + 10, y2);
    Release(s->HotSpotRect().Left + 10, y2);
    EXPECT_EQ(s->Position(), 323);
    EXPECT_FALSE(s->HotSpotClosed());
    EXPECT_EQ(clicks, 2);
    // The right half collapses the lower pane; dragging afterwards clears the state.
    Press(s->HotSpotRect().Right - 10, BarMiddleY());
    Release(s->HotSpotRect().Right - 10, BarMiddleY());
    EXPECT_EQ(s->Position(), 590 - 7);
    EXPECT_TRUE(s->HotSpotClosedToMax());
    const int y3 = BarMiddleY();
    Press(20, y3);
    MoveTo(20, y3 - 80);
    Release(20, y3 - 80);
    EXPECT_FALSE(s->HotSpotClosed());
    EXPECT_EQ(s->Position(), 590 - 7 - 80);
}

TEST(RzSplitterRules, LimitsMarginsHiddenPanesAndTheFixedPane)
{
    TRzSplitter s(nullptr);
    s.SetBounds(0, 0, 300, 100);
    s.SetPosition(10000);
    EXPECT_EQ(s.Position(), 300 - 0 - 4 - 0);
    s.SetMarginMax(50);
    s.SetPosition(10000);
    EXPECT_EQ(s.Position(), 300 - 50 - 4);
    // A lower margin beyond the room: the upper limit wins.
    s.SetMarginMin(280);
    s.SetPosition(10);
    EXPECT_EQ(s.Position(), 300 - 50 - 4);
    s.SetMarginMin(0);
    s.SetMarginMax(0);
    // A negative position stops at 0.
    s.SetPosition(-40);
    EXPECT_EQ(s.Position(), 0);
    // With one pane hidden the other fills the splitter and the bar is empty.
    s.SetPosition(120);
    s.LowerRightData()->SetVisible(false);
    EXPECT_EQ(s.UpperLeft()->BoundsRect(), TRect(0, 0, 300, 100));
    EXPECT_EQ(s.BarRect().Width(), 0);
    s.SetPosition(5000);
    EXPECT_EQ(s.Position(), 5000); // not clamped while a pane is hidden
    s.LowerRightData()->SetVisible(true);
    s.SetPosition(120);
    // The lower-right pane keeps its size while the splitter grows.
    s.SetFixedPane(fpLowerRight);
    s.SetBounds(0, 0, 350, 100);
    EXPECT_EQ(s.Position(), 170);
    EXPECT_EQ(s.LowerRight()->Width(), 300 - 120 - 4);
}

TEST(RzSplitterRules, AClampedBarReturnsToTheRememberedPosition)
{
    TRzSplitter s(nullptr);
    s.SetBounds(0, 0, 300, 100);
    s.MovePosition(200);
    s.SetBounds(0, 0, 120, 100);
    EXPECT_EQ(s.Position(), 120 - 4);
    s.SetBounds(0, 0, 300, 100);
    EXPECT_EQ(s.Position(), 200);
    // A splitter narrower than its bar keeps the position at 0, and its percentage finite.
    s.SetSplitterWidth(8);
    s.SetBounds(0, 0, 4, 100);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(s.Percent(), 0);
}

TEST(RzSplitterRules, PercentSwitchesUsePercentOnWithoutNewMargins)
{
    TRzSplitter s(nullptr);
    s.SetBounds(0, 0, 202, 100); // 200 to share: the size less half the bar
    s.SetPercentMin(10);
    s.SetPercent(60);
    EXPECT_TRUE(s.UsePercent());
    EXPECT_EQ(s.Position(), 120);
    EXPECT_EQ(s.MarginMin(), 0);
    s.SetUsePercent(true);
    EXPECT_EQ(s.MarginMin(), 20);
}

// A border of another width moves the panes and the bar at once; transparency and the
// parent's colour reach both panes.
TEST(RzSplitterRules, BordersMoveThePanesAndBothPanesFollowTransparencyAndParentColour)
{
    TCustomForm form(nullptr);
    form.SetColor(clTeal);
    auto *s = new TRzSplitter(&form);
    s->SetParent(&form);
    s->SetBounds(0, 0, 300, 100);
    s->SetPosition(120);
    EXPECT_EQ(s->UpperLeft()->BoundsRect(), TRect(0, 0, 120, 100));
    s->SetBorderWidth(3);
    EXPECT_EQ(s->UpperLeft()->BoundsRect(), TRect(3, 3, 123, 97));
    EXPECT_EQ(s->BarRect(), TRect(123, 3, 127, 97));
    EXPECT_EQ(s->LowerRight()->BoundsRect(), TRect(127, 3, 297, 97));
    s->SetBorderOuter(RzCommon::fsFlat);
    EXPECT_EQ(s->UpperLeft()->BoundsRect(), TRect(4, 4, 124, 96));
    s->SetBorderSides(RzCommon::TSides{RzCommon::sdLeft, RzCommon::sdTop});
    EXPECT_EQ(s->LowerRight()->BoundsRect(), TRect(128, 4, 297, 97));
    s->SetTransparent(true);
    EXPECT_TRUE(s->UpperLeft()->Transparent() && s->LowerRight()->Transparent());
    s->SetTransparent(false);
    EXPECT_FALSE(s->UpperLeft()->Transparent() || s->LowerRight()->Transparent());
    s->SetParentColor(true);
    EXPECT_EQ(s->UpperLeft()->Color(), clTeal);
    EXPECT_EQ(s->LowerRight()->Color(), clTeal);
    EXPECT_TRUE(s->LowerRight()->ParentColor());
}

// As a form reads it, a percentage makes the upper or left pane the one that keeps its
// share, whatever fixed pane came before it; the panes take the splitter's settings.
TEST(RzSplitterStream, UsePercentReadFromAFormFixesTheUpperLeftPane)
{
    Controls::RegisterStandardClasses();
    RzCommon::RegisterControlClasses();
    TForm form(nullptr);
    form.SetColor(clTeal);
    Classes::ReadComponentText(R"(object Window: TForm
  Color = 8421376
  object Split: TRzSplitter
    Width = 300
    Height = 200
    FixedPane = fpLowerRight
    ParentColor = True
    Percent = 40
    Transparent = True
    UsePercent = True
    UpperLeftControls = ()
    LowerRightControls = ()
  end
end
)",
                               &form);
    auto *split = dynamic_cast<TRzSplitter *>(form.FindComponent("Split"));
    ASSERT_TRUE(split);
    EXPECT_EQ(split->FixedPane(), fpUpperLeft);
    EXPECT_TRUE(split->UsePercent());
    EXPECT_TRUE(split->LowerRight()->Transparent());
    EXPECT_TRUE(split->UpperLeft()->ParentColor());
    EXPECT_EQ(split->UpperLeft()->Color(), clTeal);
}

// Controls placed on the panes come back on their panes from a component stream.
TEST(RzSplitterStream, ControlsOnThePanesKeepTheirPane)
{
    Controls::RegisterStandardClasses();
    RzCommon::RegisterControlClasses();
    TForm form(nullptr);
    form.SetName("Window");
    auto *s = new TRzSplitter(&form);
    s->SetName("Split");
    s->SetParent(&form);
    s->SetBounds(0, 0, 300, 200);
    s->SetOrientation(RzCommon::orVertical);
    s->SetPosition(80);
    auto *top = new TEdit(&form);
    top->SetName("TopEdit");
    top->SetParent(s->UpperLeft());
    top->SetBounds(5, 6, 100, 21);
    auto *bottom = new TButton(&form);
    bottom->SetName("BottomButton");
    bottom->SetParent(s->LowerRight());
    bottom->SetBounds(7, 8, 75, 25);
    const std::string text = Classes::ComponentToText(&form);
    EXPECT_NE(text.find("UpperLeftControls = (\n"), std::string::npos) << text;

    TForm copy(nullptr);
    Classes::ReadComponentText(text, &copy);
    auto *split = dynamic_cast<TRzSplitter *>(copy.FindComponent("Split"));
    auto *edit = dynamic_cast<TEdit *>(copy.FindComponent("TopEdit"));
    auto *button = dynamic_cast<TButton *>(copy.FindComponent("BottomButton"));
    ASSERT_TRUE(split && edit && button);
    EXPECT_EQ(edit->Parent(), split->UpperLeft());
    EXPECT_EQ(button->Parent(), split->LowerRight());
    EXPECT_EQ(edit->BoundsRect(), TRect(5, 6, 105, 27));
    EXPECT_EQ(button->BoundsRect(), TRect(7, 8, 82, 33));
    EXPECT_EQ(split->Position(), 80);
    EXPECT_EQ(split->UpperLeft()->Height(), 80);
    // Written again, the form reads the same.
    EXPECT_EQ(Classes::ComponentToText(&copy), text);
}

TEST(RzSplitterStream, AnUnknownNameInThePaneListIsSkipped)
{
    Controls::RegisterStandardClasses();
    RzCommon::RegisterControlClasses();
    TForm form(nullptr);
    Classes::ReadComponentText(R"(object Window: TForm
  object Split: TRzSplitter
    Width = 300
    Height = 200
    UpperLeftControls = (
      Missing
      Known)
    LowerRightControls = ()
    PositionMin = 5
  end
  object Known: TEdit
    Left = 3
  end
end
)",
                               &form);
    auto *split = dynamic_cast<TRzSplitter *>(form.FindComponent("Split"));
    auto *known = dynamic_cast<TEdit *>(form.FindComponent("Known"));
    ASSERT_TRUE(split && known);
    EXPECT_EQ(known->Parent(), split->UpperLeft());
}

TEST(RzSplitterGallery, BarAndHotSpot)
{
    using ControlTestKit::Hex;
    using ControlTestKit::Q;
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 640, 260);
    auto *stacked = new TRzSplitter(&form);
    stacked->SetParent(&form);
    stacked->SetBounds(10, 10, 300, 240);
    stacked->SetOrientation(RzCommon::orVertical);
    stacked->SetHotSpotVisible(true);
    stacked->SetHotSpotDirection(hsdBoth);
    stacked->SetPosition(100);
    stacked->UpperLeftData()->SetColor(clWhite);
    stacked->LowerRightData()->SetColor(clSkyBlue);
    auto *side = new TRzSplitter(&form);
    side->SetParent(&form);
    side->SetBounds(330, 10, 300, 240);
    side->SetSplitterStyle(ssGroove);
    side->SetSplitterWidth(12);
    side->SetHotSpotVisible(true);
    side->SetPosition(140);
    form.Show();
    QCoreApplication::processEvents();
    const QImage img = form.RenderImage().convertToFormat(QImage::Format_RGB32);
    const QString dir = QString::fromStdString(ScratchFiles::KeptFolder("screenshots"));
    EXPECT_TRUE(img.save(dir + "/splitters.png"));
    auto at = [&](TControl *c, int x, int y) { return img.pixel(c->Left() + x, c->Top() + y); };
    // Stacked: panes in their colours, the bar in the splitter's, the hot spot framed,
    // its dots along the middle line and the divider at its centre.
    const TRect b = stacked->BarRect(), h = stacked->HotSpotRect();
    EXPECT_EQ(Hex(at(stacked, 150, 50)), Hex(Q(clWhite)));
    EXPECT_EQ(Hex(at(stacked, 150, 200)), Hex(Q(clSkyBlue)));
    EXPECT_EQ(Hex(at(stacked, 10, b.Top + 3)), Hex(Q(clBtnFace)));
    EXPECT_EQ(Hex(at(stacked, h.Left, b.Top + 3)), Hex(Q(clBtnShadow)));
    const int cy = (h.Top + h.Bottom) / 2, cx = (h.Left + h.Right) / 2;
    EXPECT_EQ(Hex(at(stacked, h.Left + 15, cy)), Hex(Q(clHighlight)));
    EXPECT_EQ(Hex(at(stacked, h.Left + 16, cy)), Hex(Q(clBtnFace)));
    EXPECT_EQ(Hex(at(stacked, cx, h.Top + 1)), Hex(Q(clBtnShadow)));
    // Side by side with grooves: the bar's middle strips are framed.
    const TRect g = side->BarRect();
    const int m = (g.Left + g.Right) / 2;
    EXPECT_NE(Hex(at(side, m - 3, 20)), Hex(Q(clBtnFace)));
    EXPECT_EQ(Hex(at(side, g.Left, 20)), Hex(Q(clBtnFace)));
}

// Panes as dock sites: a control dragged onto a pane that is a dock site fills it; the
// pane's dock events reach the splitter's handlers with the splitter as the sender; a
// pane that is no dock site takes nothing.
TEST_F(ProgramSplitter, APaneThatIsADockSiteTakesADraggedControl)
{
    ControlTestKit::DockToolWindow tools(100, 24);
    TPanel *tool = tools.tool;
    s->LowerRightData()->SetDockSite(true);
    EXPECT_TRUE(s->LowerRight()->DockSite());
    EXPECT_FALSE(s->UpperLeft()->DockSite());
    std::vector<std::string> log;
    int asked = 0; // every move asks every dock site
    s->OnLRGetSiteInfo = [&asked, this](TObject *Sender, TControl *, TRect &, TPoint, bool &) {
        asked += Sender == s ? 1 : 1000;
    };
    s->OnLRDockOver = [&log, this](TObject *Sender, TDragDockObject *, int, int, TDragState, bool &) {
        log.push_back(Sender == s ? "over" : "over from ?");
    };
    s->OnLRDockDrop = [&log, this](TObject *Sender, TDragDockObject *, int, int) {
        log.push_back(Sender == s ? "drop" : "drop from ?");
    };
    s->OnLRUnDock = [&log, this](TObject *Sender, TControl *, TWinControl *, bool &) {
        log.push_back(Sender == s ? "undock" : "undock from ?");
    };
    ASSERT_TRUE(UserInput::ShowActive(tools.form));
    ASSERT_TRUE(UserInput::ShowActive(*form));
    auto at = [tool](TControl *of, QPoint pt) { return ControlTestKit::PointIn(tool, of, pt); };
    QWidget *h = tool->Host();
    // Over the upper pane nothing takes it.
    QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseMove(h, at(s->UpperLeft(), QPoint(50, 50)));
    ASSERT_NE(Controls::DockDragObject(), nullptr);
    EXPECT_EQ(Controls::DockDragObject()->DragTarget(), nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(asked, 1);
    // Over the lower one it does.
    QTest::mouseMove(h, at(s->LowerRight(), QPoint(50, 50)));
    EXPECT_EQ(Controls::DockDragObject()->DragTarget(), s->LowerRight());
    QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, at(s->LowerRight(), QPoint(50, 50)));
    EXPECT_EQ(tool->HostDockSite(), s->LowerRight());
    EXPECT_EQ(tool->Parent(), s->LowerRight());
    // The pane's dock manager gives it the pane below its caption bar.
    auto belowCaption = [this] {
        TRect r = s->LowerRight()->ClientRect();
        r.Top += 14;
        return r;
    };
    EXPECT_EQ(tool->Align(), Controls::alNone);
    EXPECT_EQ(tool->BoundsRect(), belowCaption());
    // The pane keeps it filled when the bar moves.
    s->SetPosition(200);
    EXPECT_EQ(tool->BoundsRect(), belowCaption());
    EXPECT_EQ((std::vector<std::string>{"over", "drop"}), log);
    EXPECT_EQ(asked, 2);
    // Floated again, it leaves its filling behind.
    tool->ManualFloat();
    EXPECT_EQ(log.back(), "undock");
    EXPECT_EQ(tool->HostDockSite(), nullptr);
    EXPECT_TRUE(tool->Floating());
    delete tool;
}

namespace {

// A splitter whose lower pane is a dock site holding a captioned tool with a button.
struct DockingPane : ProgramSplitter {
    TPanel *tool = nullptr;
    TButton *button = nullptr;
    TButton *outside = nullptr;
    void SetUp() override
    {
        ProgramSplitter::SetUp();
        outside = new TButton(form.get());
        outside->SetBounds(10, 10, 60, 22);
        outside->SetParent(s->UpperLeft());
        s->LowerRightData()->SetDockSite(true);
        tool = new TPanel(form.get());
        tool->SetCaption("Tool");
        tool->SetBounds(0, 0, 100, 60);
        button = new TButton(form.get());
        button->SetBounds(10, 30, 60, 22);
        button->SetParent(tool);
        tool->ManualDock(s->LowerRight());
    }
    TRzSplitterPane *Pane() const { return s->LowerRight(); }
    TDockTree *Manager() const { return Pane()->DockManager(); }
    QImage Picture() const { return Pane()->RenderImage().convertToFormat(QImage::Format_RGB32); }
    static std::string At(const QImage &I, int X, int Y) { return ControlTestKit::Hex(I.pixel(X, Y)); }
    static std::string Of(TColor C) { return ControlTestKit::Hex(ControlTestKit::Q(C)); }
    // The pixels of a colour in a rectangle of the picture.
    static int Count(const QImage &I, const TRect &R, TColor C)
    {
        int n = 0;
        for (int y = R.Top; y < R.Bottom; ++y)
            for (int x = R.Left; x < R.Right; ++x)
                n += (I.pixel(x, y) & 0xFFFFFF) == (ControlTestKit::Q(C) & 0xFFFFFF);
        return n;
    }
};

} // namespace

// A docked client's grabber is a caption bar 14 pixels high with its caption and a close
// cross, in the inactive caption colours until the focus goes into the client.
TEST_F(DockingPane, TheGrabberIsACaptionBarThatShowsWhereTheFocusIs)
{
    ASSERT_TRUE(UserInput::ShowActive(*form));
    outside->SetFocus();
    QCoreApplication::processEvents();
    ASSERT_NE(dynamic_cast<TRzPanelDockManager *>(Manager()), nullptr);
    EXPECT_EQ(Manager()->GrabberSize(), 14);
    const TRect zone = Manager()->ZoneRect(tool);
    EXPECT_EQ(zone, Pane()->ClientRect());
    const TRect bar(zone.Left, zone.Top, zone.Right, zone.Top + 14);
    const TRect box = Manager()->CloseBoxRect(tool);
    EXPECT_EQ(box, TRect(zone.Right - 15, zone.Top + 1, zone.Right - 2, zone.Top + 12));
    QImage img = Picture();
    // The bar's ground between the caption and the close box; the caption starts at
    // x = 2; the cross lies in the box.
    const int textEnd = zone.Left + 2 + 40;
    EXPECT_EQ(At(img, (textEnd + box.Left) / 2, zone.Top + 7), Of(clInactiveCaption));
    EXPECT_GT(Count(img, TRect(zone.Left + 2, zone.Top, textEnd, bar.Bottom), clInactiveCaptionText), 8);
    EXPECT_EQ(Count(img, TRect(zone.Left, zone.Top, zone.Left + 2, bar.Bottom), clInactiveCaptionText), 0);
    EXPECT_GT(Count(img, box, clInactiveCaptionText), 8);
    const int cx = (box.Left + box.Right) / 2, cy = (box.Top + box.Bottom) / 2;
    EXPECT_EQ(At(img, cx, cy), Of(clInactiveCaptionText));
    // Below the bar the client begins.
    EXPECT_EQ(tool->Top(), bar.Bottom);
    const QString dir = QString::fromStdString(ScratchFiles::KeptFolder("screenshots"));
    EXPECT_TRUE(form->RenderImage().save(dir + "/docked-pane.png"));
    // The focus in the client's button: the active caption colours.
    button->SetFocus();
    QCoreApplication::processEvents();
    img = Picture();
    EXPECT_EQ(At(img, (textEnd + box.Left) / 2, zone.Top + 7), Of(clActiveCaption));
    EXPECT_GT(Count(img, TRect(zone.Left + 2, zone.Top, textEnd, bar.Bottom), clCaptionText), 8);
    // A new caption shows at once.
    tool->SetCaption("");
    img = Picture();
    EXPECT_EQ(Count(img, TRect(zone.Left, zone.Top, box.Left - 1, bar.Bottom), clCaptionText), 0);
    // Without client captions the plain grabber: no caption bar.
    Pane()->SetShowDockClientCaptions(false);
    img = Picture();
    EXPECT_EQ(Count(img, TRect(zone.Left, zone.Top, box.Left - 1, bar.Bottom), clActiveCaption), 0);
}

// A panel that is a dock site gives its docked clients the same area a panel gives its
// aligned children: inside its border width and its borders; a panel of the same settings
// that is no dock site puts a client-aligned child there.
TEST(PanelDockManager, ADockSiteShrinksItsClientAreaByBorderWidthAndBorders)
{
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 420, 300);
    auto make = [&form](int x, bool dockSite) {
        auto *p = new TRzPanel(&form);
        p->SetParent(&form);
        p->SetBounds(x, 10, 200, 150);
        p->SetBorderOuter(RzCommon::fsRaised); // 2 pixels
        p->SetBorderInner(RzCommon::fsFlat);   // 1 pixel
        p->SetBorderWidth(4);
        p->SetDockSite(dockSite);
        return p;
    };
    TRzPanel *site = make(0, true), *plain = make(210, false);
    auto *tool = new TPanel(&form);
    tool->SetCaption("Tool");
    tool->ManualDock(site);
    auto *child = new TPanel(&form);
    child->SetParent(plain);
    child->SetAlign(Controls::alClient);
    ASSERT_TRUE(UserInput::ShowActive(form));
    const TRect inner(7, 7, 193, 143);
    EXPECT_EQ(child->BoundsRect(), inner);
    TDockTree *m = site->DockManager();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->ZoneRect(tool), inner);
    EXPECT_EQ(tool->BoundsRect(), TRect(inner.Left, inner.Top + 14, inner.Right, inner.Bottom));
    // Another border width moves the docked client with it.
    site->SetBorderWidth(1);
    EXPECT_EQ(tool->BoundsRect(), TRect(4, 4 + 14, 196, 146));
    // The frame still shows around the docked client: the border-width ring in the border
    // colour between the borders and the client.
    site->SetBorderColor(clYellow);
    const QImage img = site->RenderImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(ControlTestKit::Hex(img.pixel(2, 75)), ControlTestKit::Hex(ControlTestKit::Q(site->BorderColor())));
}

// A pane aligned to the top would put the bar on the left; a panel aligned to the top
// does: its caption runs upward from the bar's bottom.
TEST(PanelDockManager, APanelAlignedToTheTopHasItsCaptionBarsOnTheLeft)
{
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto *site = new TRzPanel(&form);
    site->SetBorderOuter(RzCommon::fsNone);
    site->SetParent(&form);
    site->SetAlign(Controls::alTop);
    site->SetHeight(120);
    site->SetDockSite(true);
    auto *tool = new TPanel(&form);
    tool->SetCaption("Tool");
    tool->ManualDock(site);
    ASSERT_TRUE(UserInput::ShowActive(form));
    TDockTree *m = site->DockManager();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->GrabberOnLeft());
    const TRect zone = m->ZoneRect(tool);
    EXPECT_EQ(tool->BoundsRect(), TRect(zone.Left + 14, zone.Top, zone.Right, zone.Bottom));
    EXPECT_EQ(m->CloseBoxRect(tool), TRect(zone.Left + 1, zone.Top + 1, zone.Left + 12, zone.Top + 12));
    const QImage img = site->RenderImage().convertToFormat(QImage::Format_RGB32);
    auto count = [&img](const TRect &R, TColor C) {
        int n = 0;
        for (int y = R.Top; y < R.Bottom; ++y)
            for (int x = R.Left; x < R.Right; ++x)
                n += (img.pixel(x, y) & 0xFFFFFF) == (ControlTestKit::Q(C) & 0xFFFFFF);
        return n;
    };
    // The caption's letters lie in the bar's lower part, from 3 pixels above its bottom
    // upward; the ground between them and the close box shows the caption colour.
    EXPECT_GT(count(TRect(zone.Left, zone.Bottom - 45, zone.Left + 14, zone.Bottom - 3), clCaptionText), 8);
    EXPECT_EQ(count(TRect(zone.Left, zone.Bottom - 3, zone.Left + 14, zone.Bottom), clCaptionText), 0);
    EXPECT_EQ(ControlTestKit::Hex(img.pixel(zone.Left + 7, zone.Top + 40)),
              ControlTestKit::Hex(ControlTestKit::Q(clInactiveCaption)));
    form.Hide();
}

// The caption bar is the client's handle: dragged by it out of the window the client
// floats; its close cross hides it and gives the room back.
TEST_F(DockingPane, DraggedByItsCaptionBarTheClientFloats)
{
    ASSERT_TRUE(UserInput::ShowActive(*form));
    QWidget *h = Pane()->Host();
    const TRect zone = Manager()->ZoneRect(tool);
    const QPoint p(zone.Left + 60, zone.Top + 6);
    QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, p);
    const QPoint out = ControlTestKit::PointIn(Pane(), form.get(), QPoint(form->Width() + 80, 50));
    QTest::mouseMove(h, out - QPoint(30, 0));
    QTest::mouseMove(h, out);
    ASSERT_NE(Controls::DockDragObject(), nullptr);
    EXPECT_EQ(Controls::DockDragObject()->Control(), tool);
    QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, out);
    EXPECT_EQ(tool->HostDockSite(), nullptr);
    EXPECT_TRUE(tool->Floating());
    // Docked again, the close cross hides it.
    tool->ManualDock(Pane());
    ASSERT_EQ(tool->HostDockSite(), Pane());
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const TRect box = Manager()->CloseBoxRect(tool);
    QTest::mouseClick(h, Qt::LeftButton, Qt::NoModifier, QPoint((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2));
    EXPECT_FALSE(tool->Visible());
    EXPECT_EQ(tool->HostDockSite(), Pane());
    EXPECT_TRUE(Manager()->ZoneRect(tool).IsEmpty());
}

// The mouse on a pane's empty area is the splitter's.
TEST_F(ProgramSplitter, TheMouseOnAPaneIsTheSplitters)
{
    ASSERT_TRUE(UserInput::ShowActive(*form));
    QWidget *pane = s->LowerRight()->Host();
    std::vector<int> seen;
    s->OnMouseMove = [&seen](TObject *, TShiftState, int, int Y) { seen.push_back(Y); };
    QMouseEvent e(QEvent::MouseMove, QPointF(20, 30), pane->mapToGlobal(QPointF(20, 30)), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane, &e);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], s->LowerRight()->Top() + 30);
    // A pane that is a dock site keeps its mouse.
    s->LowerRight()->SetDockSite(true);
    QCoreApplication::sendEvent(pane, &e);
    EXPECT_EQ(seen.size(), 1u);
}

// With hsdBoth the highlighted half of the hot spot follows the mouse across the divider,
// and the cursor shows what a press does while the published Cursor stays as set. The mouse
// is moved through the window, as a person's arrives.
TEST_F(ProgramSplitter, TheHotSpotHalfAndTheCursorFollowTheMouse)
{
    ASSERT_TRUE(UserInput::ShowActive(*form));
    s->SetCursor(crHandPoint);
    s->SetHotSpotColor(clSilver);
    s->SetHotSpotHighlight(clYellow);
    const TRect h = s->HotSpotRect();
    const int y = h.Top + 1; // the row inside the frame, off the arrows and dots
    const int left = h.Left + 20, right = h.Right - 20;
    auto moveTo = [&](int x, int my) {
        QTest::mouseMove(form->Host()->windowHandle(), s->Host()->mapTo(form->Host(), QPoint(x, my)));
        QCoreApplication::processEvents();
    };
    auto halves = [&] {
        const QImage img = s->RenderImage().convertToFormat(QImage::Format_RGB32);
        return std::pair(ControlTestKit::Hex(img.pixel(left, y)), ControlTestKit::Hex(img.pixel(right, y)));
    };
    const auto silver = ControlTestKit::Hex(ControlTestKit::Q(clSilver));
    const auto yellow = ControlTestKit::Hex(ControlTestKit::Q(clYellow));
    moveTo(left, BarMiddleY());
    EXPECT_EQ(halves(), std::pair(yellow, silver));
    EXPECT_EQ(s->ShownCursor(), crArrow) << "on the hot spot";
    moveTo(right, BarMiddleY());
    EXPECT_EQ(halves(), std::pair(silver, yellow)) << "the highlight crossed the divider with the mouse";
    moveTo(10, BarMiddleY());
    EXPECT_EQ(halves(), std::pair(silver, silver));
    EXPECT_EQ(s->ShownCursor(), crVSplit) << "on the bar";
    EXPECT_EQ(s->Cursor(), crHandPoint) << "the published cursor stays";
    moveTo(10, 40);
    EXPECT_EQ(s->ShownCursor(), crHandPoint) << "off the bar the splitter's own cursor";
}

// The group-bar style's gradient runs from its start colour at the top down to its stop
// colour, or the other way up with the bottom-to-top path.
TEST(RzSplitterGallery, GroupBarGradientFollowsItsPath)
{
    for (const bool up : {false, true}) {
        TCustomForm form(nullptr);
        form.SetBounds(0, 0, 220, 220);
        auto *s = new TRzSplitter(&form);
        s->SetParent(&form);
        s->SetBounds(10, 10, 200, 200);
        s->SetSplitterWidth(10);
        s->SetPosition(90);
        s->SetSplitterStyle(ssGroupBar);
        s->SetVisualStyle(RzCommon::vsGradient);
        s->SetGradientColorStyle(RzCommon::gcsCustom);
        s->SetGradientColorStart(clWhite);
        s->SetGradientColorStop(clBlack);
        s->SetGradientPath(up ? RzCommon::gpBottomToTop : RzCommon::gpTopToBottom);
        form.Show();
        QCoreApplication::processEvents();
        const QImage img = form.RenderImage().convertToFormat(QImage::Format_RGB32);
        const TRect b = s->BarRect();
        const int x = s->Left() + (b.Left + b.Right) / 2;
        const int top = qGray(img.pixel(x, s->Top() + b.Top + 1)), bottom = qGray(img.pixel(x, s->Top() + b.Bottom - 2));
        if (up)
            EXPECT_LT(top + 100, bottom);
        else
            EXPECT_GT(top, bottom + 100);
        form.Hide();
    }
}

TEST_F(ProgramSplitter, ShowingAControlInAHiddenPaneShowsThePaneAndTakesTheFocusOffTheOther)
{
    auto *upperEdit = new TEdit(form.get());
    upperEdit->SetParent(s->UpperLeft());
    upperEdit->SetBounds(4, 4, 80, 21);
    auto *lowerEdit = new TEdit(form.get());
    lowerEdit->SetParent(s->LowerRight());
    lowerEdit->SetBounds(4, 4, 80, 21);
    lowerEdit->SetVisible(false);
    s->LowerRightData()->SetVisible(false);
    ASSERT_TRUE(UserInput::ShowActive(*form));
    upperEdit->SetFocus();
    ASSERT_EQ(form->ActiveControl(), upperEdit);
    EXPECT_EQ(s->UpperLeft()->Height(), 590) << "the visible pane fills the splitter";
    lowerEdit->Show();
    EXPECT_TRUE(s->LowerRight()->Visible());
    EXPECT_TRUE(lowerEdit->Visible());
    EXPECT_EQ(form->ActiveControl(), s) << "the focus leaves the pane that gives up room";
    EXPECT_EQ(s->UpperLeft()->Height(), s->Position()) << "both panes share the splitter again";
    // A plain SetVisible leaves a hidden pane hidden.
    s->LowerRightData()->SetVisible(false);
    lowerEdit->SetVisible(false);
    lowerEdit->SetVisible(true);
    EXPECT_FALSE(s->LowerRight()->Visible());
}
