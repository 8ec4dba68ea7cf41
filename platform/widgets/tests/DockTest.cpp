// Docking and dragging with the mouse: a control dragged onto a dock site docks there,
// dragged out of it floats in a window of its own, Escape cancels, the site's and the
// control's events fire in order; drag and drop onto a control that accepts.
#include "platform/Classes.h"
#include "platform/TypInfo.h"
#include "platform/tests/UserInput.h"
#include "platform/widgets/tests/DockForm.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window with a dock site on the right and a control on the left that docks.
struct DockWindow {
    TCustomForm form{nullptr};
    TPanel *site;
    TPanel *tool;
    // The events in the order they fire. Tests compare the whole list, so an extra event fails
    // them as a missing one does.
    std::vector<std::string> log;

    // The site fills the right half of the form and the tool lies in the left half, clear of it.
    // The handlers capture this, so the object must stay where it was made.
    DockWindow()
    {
        form.SetBounds(100, 80, 400, 300);
        site = new TPanel(&form);
        site->SetBounds(200, 0, 200, 300);
        site->SetDockSite(true);
        site->SetParent(&form);
        tool = new TPanel(&form);
        tool->SetCaption("Tool");
        tool->SetBounds(10, 10, 120, 80);
        // dkDock makes the drag one that docks instead of a drag and drop, and dmAutomatic lets a
        // mouse press start it without a call from code.
        tool->SetDragKind(Controls::dkDock);
        tool->SetDragMode(Controls::dmAutomatic);
        tool->SetParent(&form);
        // The last argument is left as it came, so the site's own answer stands, which is to
        // accept.
        site->OnDockOver = [this](TObject *, TDragDockObject *, int, int, TDragState State, bool &) {
            log.push_back(State == Controls::dsDragEnter ? "enter" : State == Controls::dsDragLeave ? "leave" : "move");
        };
        site->OnDockDrop = [this](TObject *, TDragDockObject *Source, int, int) {
            log.push_back(Source->Control() == tool ? "drop tool" : "drop ?");
        };
        // A null NewTarget means that the control is leaving for a floating window.
        site->OnUnDock = [this](TObject *, TControl *, TWinControl *NewTarget, bool &) {
            log.push_back(NewTarget ? "undock to a site" : "undock to float");
        };
        // Null has to be tested first: a tool that never floated has a null FloatHost, and a drag
        // that ended nowhere would otherwise be logged as "end floating".
        tool->OnEndDock = [this](TObject *, TObject *Target, int, int) {
            log.push_back(!Target                         ? "end nowhere"
                          : Target == site                 ? "end on site"
                          : Target == tool->FloatHost() ? "end floating"
                                                        : "end ?");
        };
    }
};

// A point of Of in Source's coordinates (the mouse stays with the pressed control).
QPoint Local(TControl *Source, TControl *Of, QPoint InOf)
{
    // Goes by way of the screen because the two controls may have different parents. The result
    // can be negative or larger than Source itself, which is right for a mouse held by the pressed
    // control.
    return Source->Host()->mapFromGlobal(Of->Host()->mapToGlobal(InOf));
}

// Gives the control's place in screen coordinates, the ones DragRectShown uses, so the two can be
// compared directly.
TRect ScreenRect(TControl *C)
{
    const QPoint p = C->Host()->mapToGlobal(QPoint(0, 0));
    return Bounds(p.x(), p.y(), C->Width(), C->Height());
}

TEST(Docking, ADraggedControlDocksIntoTheSiteUnderTheMouse)
{
    DockWindow w;
    ASSERT_TRUE(UserInput::ShowActive(w.form));
    QWidget *h = w.tool->Host();
    QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // Less than the threshold: no drag yet.
    QTest::mouseMove(h, QPoint(23, 22));
    EXPECT_EQ(Controls::DockDragObject(), nullptr);
    EXPECT_FALSE(w.tool->Dragging());
    // Past it: the floating rectangle follows the mouse, the control's own size, held
    // where it was pressed.
    QTest::mouseMove(h, QPoint(40, 30));
    ASSERT_NE(Controls::DockDragObject(), nullptr);
    EXPECT_TRUE(w.tool->Dragging());
    EXPECT_TRUE(Controls::DockDragObject()->Floating());
    const QPoint g = h->mapToGlobal(QPoint(40, 30));
    // The press was 20,20 into the tool, so the rectangle's corner lies 20 left of the pointer and
    // 20 above it, with the tool's size of 120 x 80.
    EXPECT_EQ(Controls::DragRectShown(), Bounds(g.x() - 20, g.y() - 20, 120, 80));
    // Over the site: the site's rectangle shows.
    QTest::mouseMove(h, Local(w.tool, w.site, QPoint(50, 50)));
    // The first move onto the site is logged as "enter"; it takes this second one to get a "move".
    QTest::mouseMove(h, Local(w.tool, w.site, QPoint(60, 70)));
    ASSERT_NE(Controls::DockDragObject(), nullptr);
    EXPECT_EQ(Controls::DockDragObject()->DragTarget(), w.site);
    EXPECT_EQ(Controls::DragRectShown(), ScreenRect(w.site));
    QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, Local(w.tool, w.site, QPoint(60, 70)));
    EXPECT_EQ(Controls::DockDragObject(), nullptr);
    EXPECT_TRUE(Controls::DragRectShown().IsEmpty());
    EXPECT_FALSE(w.tool->Dragging());
    EXPECT_EQ(w.tool->HostDockSite(), w.site);
    EXPECT_EQ(w.tool->Parent(), w.site);
    ASSERT_EQ(w.site->DockClients().size(), 1u);
    // A drop sends no "leave" to the site, and the control's own end event comes after the site's
    // drop event.
    EXPECT_EQ((std::vector<std::string>{"enter", "move", "drop tool", "end on site"}), w.log);
}

TEST(Docking, DraggedOutOfItsSiteTheControlFloatsInAWindowWithItsCaption)
{
    DockWindow w;
    ASSERT_TRUE(UserInput::ShowActive(w.form));
    // Docks without a mouse, to give the drag its starting point. The size is set afterwards, so
    // the 150 x 100 expected below does not depend on what docking made of it.
    w.tool->ManualDock(w.site);
    ASSERT_EQ(w.tool->HostDockSite(), w.site);
    w.tool->SetBounds(0, 0, 150, 100);
    QWidget *h = w.tool->Host();
    QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    // Out of the window altogether, to the right of it.
    const QPoint out(w.form.Width() + 50, 40);
    const QPoint outLocal = Local(w.tool, &w.form, out);
    // Still 30 past the edge, so both moves are outside the window and the pointer does not cross
    // the site on its way.
    QTest::mouseMove(h, outLocal - QPoint(20, 0));
    QTest::mouseMove(h, outLocal);
    // Read before the release, which empties the rectangle.
    const TRect shown = Controls::DragRectShown();
    const QPoint g = w.form.Host()->mapToGlobal(out);
    // The press was 30,10 into the tool, and that offset is kept while it is dragged.
    EXPECT_EQ(shown, Bounds(g.x() - 30, g.y() - 10, 150, 100));
    QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, outLocal);
    EXPECT_EQ(w.tool->HostDockSite(), nullptr);
    EXPECT_TRUE(w.site->DockClients().empty());
    ASSERT_NE(w.tool->FloatHost(), nullptr);
    EXPECT_TRUE(w.tool->Floating());
    TCustomForm *floating = w.tool->FloatHost();
    EXPECT_EQ(w.tool->Parent(), floating);
    EXPECT_TRUE(floating->Visible());
    EXPECT_EQ(floating->Caption(), "Tool");
    // The control takes the rectangle shown when it was let go.
    EXPECT_EQ(ScreenRect(w.tool), shown);
    // ManualDock left no "drop tool" here, and the site got no enter or leave since the drag did
    // not pass over it.
    EXPECT_EQ((std::vector<std::string>{"undock to float", "end floating"}), w.log);
    // The window follows the control's caption (its first line) and visibility; closing
    // the window hides the control.
    w.tool->SetCaption("Results\nof run 4");
    EXPECT_EQ(floating->Caption(), "Results");
    // Closing hides the window without freeing it: the same pointer is used below, when showing
    // the control brings the window back.
    floating->Close();
    EXPECT_FALSE(w.tool->Visible());
    EXPECT_FALSE(floating->Visible());
    w.tool->Show();
    EXPECT_TRUE(floating->Visible());
    // Docked again, the floating window goes out of sight.
    w.tool->ManualDock(w.site);
    EXPECT_EQ(w.tool->Parent(), w.site);
    EXPECT_FALSE(floating->Visible());
    EXPECT_FALSE(w.tool->Floating());
}

// The drag rectangle as the user sees it: a half-tone frame, three pixels thick while the
// control would float and one pixel over a dock site.
int BlackInRow(int Y)
{
    const TRect r = Controls::DragRectShown();
    // The rectangle is drawn by a window of its own. It is found by its exact geometry and by
    // having no control behind it, which rules out the forms. Y counts rows from the top of that
    // window.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->geometry() == QRect(r.Left, r.Top, r.Width(), r.Height()) &&
            !TControl::FromHost(top)) {
            const QImage img = top->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            int n = 0;
            // Four pixels are skipped at each end so that the frame's sides do not count; callers
            // take the same 8 off the width.
            for (int x = 4; x < img.width() - 4; ++x)
                if (qAlpha(img.pixel(x, Y)) == 255 && qGray(img.pixel(x, Y)) < 64)
                    ++n;
            return n;
        }
    // No rectangle on the screen gives -1, so it cannot pass for a row without black, which gives
    // 0.
    return -1;
}

TEST(Docking, TheDragRectangleIsThickWhileFloatingAndThinOverASite)
{
    DockWindow w;
    ASSERT_TRUE(UserInput::ShowActive(w.form));
    QWidget *h = w.tool->Host();
    QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseMove(h, QPoint(40, 30));
    // The tool is 120 wide, so this is 112 and a frame row should hold about 56 black pixels.
    // Which colour the pattern starts with can shift the count by one.
    const int width = Controls::DragRectShown().Width() - 8;
    // Half of each frame row is black: the rows of the thick frame, not beyond.
    EXPECT_NEAR(BlackInRow(0), width / 2, 1);
    EXPECT_NEAR(BlackInRow(2), width / 2, 1);
    EXPECT_EQ(BlackInRow(3), 0);
    QTest::mouseMove(h, Local(w.tool, w.site, QPoint(50, 50)));
    // The rectangle now has the width of the site, 200, so the width is read again: 192 / 2 = 96.
    EXPECT_NEAR(BlackInRow(0), (Controls::DragRectShown().Width() - 8) / 2, 1);
    EXPECT_EQ(BlackInRow(1), 0);
    // Ends the drag before the button is let go, so the release docks nothing.
    QTest::keyClick(w.form.Host(), Qt::Key_Escape);
    QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
}

TEST(Docking, EscapeCancelsTheDragAndNothingMoves)
{
    DockWindow w;
    ASSERT_TRUE(UserInput::ShowActive(w.form));
    QWidget *h = w.tool->Host();
    QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseMove(h, Local(w.tool, w.site, QPoint(40, 40)));
    QTest::mouseMove(h, Local(w.tool, w.site, QPoint(50, 50)));
    ASSERT_EQ(Controls::DockDragObject()->DragTarget(), w.site);
    // The key goes to the form while the mouse events go to the pressed tool: the drag must hear
    // Escape although it was not sent to the control being dragged.
    QTest::keyClick(w.form.Host(), Qt::Key_Escape);
    EXPECT_EQ(Controls::DockDragObject(), nullptr);
    EXPECT_TRUE(Controls::DragRectShown().IsEmpty());
    // The pointer is still over the site when the button goes up, so a cancel that left any of the
    // drag alive would dock the tool here.
    QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, Local(w.tool, w.site, QPoint(50, 50)));
    EXPECT_EQ(w.tool->Parent(), &w.form);
    EXPECT_EQ(w.tool->HostDockSite(), nullptr);
    EXPECT_EQ(w.tool->FloatHost(), nullptr);
    // Cancelling tells the site "leave" though the pointer never left it, and the tool's end event
    // gets a null target.
    EXPECT_EQ((std::vector<std::string>{"enter", "move", "leave", "end nowhere"}), w.log);
}

TEST(Docking, ASiteThatRefusesIsNoTargetAndASiteThatKeepsItsClientHoldsIt)
{
    DockWindow w;
    ASSERT_TRUE(UserInput::ShowActive(w.form));
    // Refused by the site's information: the control floats over it.
    w.site->OnGetSiteInfo = [](TObject *, TControl *, TRect &, TPoint, bool &CanDock) { CanDock = false; };
    QWidget *h = w.tool->Host();
    QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseMove(h, Local(w.tool, w.site, QPoint(40, 40)));
    ASSERT_NE(Controls::DockDragObject(), nullptr);
    EXPECT_EQ(Controls::DockDragObject()->DragTarget(), nullptr);
    // This is the tool's own width; over a site that accepted, it would be the site's 200.
    EXPECT_EQ(Controls::DragRectShown().Width(), 120);
    QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, Local(w.tool, w.site, QPoint(40, 40)));
    EXPECT_TRUE(w.tool->Floating());
    EXPECT_EQ(w.tool->HostDockSite(), nullptr);
    // The refusing handler is taken off first, so that the second half starts from a site that
    // accepts.
    w.site->OnGetSiteInfo = nullptr;
    w.tool->ManualDock(w.site);
    EXPECT_FALSE(w.tool->Floating());
    // A site whose OnUnDock says no keeps its client.
    w.site->OnUnDock = [](TObject *, TControl *, TWinControl *, bool &Allow) { Allow = false; };
    // The site's refusal must hold for both ways out: floating by code here, and the mouse drag
    // below.
    w.tool->ManualFloat();
    EXPECT_EQ(w.tool->HostDockSite(), w.site);
    QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The pointer goes 155 pixels to the left of the press, far beyond the distance that starts a
    // drag.
    QTest::mouseMove(h, QPoint(-150, 5));
    QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, QPoint(-150, 5));
    EXPECT_EQ(w.tool->HostDockSite(), w.site);
    EXPECT_EQ(w.tool->Parent(), w.site);
}

TEST(Docking, TheInnermostSiteUnderTheMouseTakesTheControl)
{
    DockWindow w;
    auto *inner = new TPanel(&w.form);
    // Inner covers 20 to 120 of the site both ways, so the point 150,250 used below lies on the
    // outer site alone.
    inner->SetBounds(20, 20, 100, 100);
    inner->SetDockSite(true);
    inner->SetParent(w.site);
    ASSERT_TRUE(UserInput::ShowActive(w.form));
    QWidget *h = w.tool->Host();
    QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseMove(h, Local(w.tool, inner, QPoint(50, 50)));
    ASSERT_NE(Controls::DockDragObject(), nullptr);
    EXPECT_EQ(Controls::DockDragObject()->DragTarget(), inner);
    // Leaving the inner site for the outer one makes the outer site the target, and going back in
    // changes it again.
    QTest::mouseMove(h, Local(w.tool, w.site, QPoint(150, 250)));
    EXPECT_EQ(Controls::DockDragObject()->DragTarget(), w.site);
    QTest::mouseMove(h, Local(w.tool, inner, QPoint(10, 90)));
    QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, Local(w.tool, inner, QPoint(10, 90)));
    EXPECT_EQ(w.tool->HostDockSite(), inner);
    // The outer site heard the drag come and go.
    EXPECT_EQ((std::vector<std::string>{"enter", "leave", "end ?"}), w.log);
}

TEST(Docking, AClickWithoutTheDragDistanceIsAClick)
{
    DockWindow w;
    int clicks = 0;
    w.tool->OnClick = [&clicks](TObject *) { ++clicks; };
    ASSERT_TRUE(UserInput::ShowActive(w.form));
    QTest::mouseClick(w.tool->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(w.tool->Parent(), &w.form);
    EXPECT_TRUE(w.log.empty());
    // After a real drag the release is no click.
    QWidget *h = w.tool->Host();
    QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // The pointer goes 40 pixels from the press and comes back to 10. Once begun, a drag stays
    // one, and the release must not count as a click even this near the press.
    QTest::mouseMove(h, QPoint(60, 20));
    QTest::mouseMove(h, QPoint(30, 20));
    QTest::keyClick(w.form.Host(), Qt::Key_Escape);
    QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
    EXPECT_EQ(clicks, 1);
}

TEST(Docking, AWindowFloatsAsItselfWhereItIsAsked)
{
    DockWindow w;
    ASSERT_TRUE(UserInput::ShowActive(w.form));
    TCustomForm tool(nullptr);
    tool.SetCaption("Palette");
    tool.SetBounds(600, 50, 160, 120);
    // The docked control is itself a form here; docking gives it the site as its parent, as it
    // does a panel.
    tool.ManualDock(w.site);
    EXPECT_EQ(tool.Parent(), w.site);
    EXPECT_FALSE(tool.Floating());
    tool.ManualFloat(Bounds(620, 300, 160, 120));
    EXPECT_EQ(tool.Parent(), nullptr);
    EXPECT_EQ(tool.FloatHost(), nullptr); // a window needs no window around it
    // For a window, floating means having no parent, so Floating is true even with a null
    // FloatHost.
    EXPECT_TRUE(tool.Floating());
    EXPECT_EQ(tool.BoundsRect(), Bounds(620, 300, 160, 120));
    // Docking by code adds nothing to the log, and the window has no OnEndDock handler, which
    // leaves the site's undock event.
    EXPECT_EQ((std::vector<std::string>{"undock to float"}), w.log);
}

TEST(DragAndDrop, AControlDroppedOnOneThatAcceptsIsHandedToIt)
{
    TCustomForm form(nullptr);
    form.SetBounds(100, 80, 400, 300);
    auto *source = new TPanel(&form);
    source->SetBounds(10, 10, 80, 80);
    // DragKind is not set, so this is a drag and drop and no dock drag object is made, as the test
    // checks during the first drag.
    source->SetDragMode(Controls::dmAutomatic);
    source->SetParent(&form);
    auto *taker = new TPanel(&form);
    taker->SetBounds(150, 10, 80, 80);
    taker->SetParent(&form);
    auto *refuser = new TPanel(&form);
    refuser->SetBounds(250, 10, 80, 80);
    refuser->SetParent(&form);
    std::vector<std::string> log;
    taker->OnDragOver = [&log, source](TObject *, TObject *Source, int X, int Y, TDragState State, bool &Accept) {
        // Accept has to be answered on each call, and here it depends on what is dragged, not on
        // where.
        Accept = Source == source;
        log.push_back(std::string(State == Controls::dsDragEnter ? "enter " : State == Controls::dsDragLeave ? "leave " : "move ") +
                      std::to_string(X) + "," + std::to_string(Y));
    };
    taker->OnDragDrop = [&log](TObject *, TObject *, int X, int Y) {
        log.push_back("drop " + std::to_string(X) + "," + std::to_string(Y));
    };
    // Starts at a value that neither drag ends on, so both null and taker prove that OnEndDrag
    // ran.
    TObject *endedOn = source;
    source->OnEndDrag = [&endedOn](TObject *, TObject *Target, int, int) { endedOn = Target; };
    ASSERT_TRUE(UserInput::ShowActive(form));
    QWidget *h = source->Host();
    // Onto a control without an OnDragOver handler: refused, ends on nothing.
    QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(h, Local(source, refuser, QPoint(20, 20)));
    EXPECT_TRUE(source->Dragging());
    EXPECT_EQ(Controls::DockDragObject(), nullptr);
    QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, Local(source, refuser, QPoint(20, 20)));
    EXPECT_EQ(endedOn, nullptr);
    EXPECT_TRUE(log.empty());
    // Onto the one that takes it.
    QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(h, Local(source, taker, QPoint(20, 20)));
    QTest::mouseMove(h, Local(source, taker, QPoint(30, 25)));
    QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, Local(source, taker, QPoint(30, 25)));
    EXPECT_EQ(endedOn, taker);
    // The points are in the taker's coordinates, though the mouse events were sent to the source.
    // The drop repeats the place of the last move, with no "leave" before it.
    EXPECT_EQ((std::vector<std::string>{"enter 20,20", "move 30,25", "drop 30,25"}), log);
    EXPECT_EQ(source->Parent(), &form); // drag and drop moves nothing by itself
}

} // namespace

namespace {

// Each handler named here must be an invokable method of TDockForm with the event's parameters.
// BadDockEvent looks up some of these lines by their exact text, so a change to one must be made
// there too.
const char *const kDockFormText = R"(object DockForm: TDockForm
  Left = 100
  Top = 80
  Width = 400
  Height = 300
  object Source: TPanel
    Left = 10
    Top = 10
    Width = 80
    Height = 80
    DragMode = dmAutomatic
    OnEndDrag = SourceEndDrag
  end
  object Taker: TPanel
    Left = 150
    Top = 10
    Width = 80
    Height = 80
    OnDragDrop = TakerDragDrop
    OnDragOver = TakerDragOver
  end
  object Site: TPanel
    Left = 250
    Top = 100
    Width = 100
    Height = 100
    DockSite = True
    OnGetSiteInfo = SiteGetSiteInfo
    OnUnDock = SiteUnDock
  end
end
)";

// Reading a description creates objects by class name, so the panel's class and the form's own
// must be registered first. Several tests call this in one run, so registering has to bear
// repeating.
void RegisterDockForm()
{
    Controls::RegisterStandardClasses();
    Classes::RegisterClass<TDockForm>();
}

} // namespace

TEST(DragAndDockEvents, BoundByNameInAFormDescriptionTheyRunTheFormsMethods)
{
    RegisterDockForm();
    TDockForm form(nullptr);
    Classes::ReadComponentText(kDockFormText, &form);
    auto *source = static_cast<TPanel *>(form.FindComponent("Source"));
    auto *taker = static_cast<TPanel *>(form.FindComponent("Taker"));
    auto *site = static_cast<TPanel *>(form.FindComponent("Site"));
    // FindComponent's results were cast without a check of their type, which kDockFormText vouches
    // for; a name not found stays null through the cast and stops the test here.
    ASSERT_TRUE(source && taker && site);
    ASSERT_TRUE(taker->OnDragOver);
    ASSERT_TRUE(UserInput::ShowActive(form));
    QWidget *h = source->Host();
    QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(h, Local(source, taker, QPoint(20, 20)));
    QTest::mouseMove(h, Local(source, taker, QPoint(30, 25)));
    QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, Local(source, taker, QPoint(30, 25)));
    EXPECT_EQ((std::vector<std::string>{"Taker enter Source 20,20", "Taker move Source 30,25",
                                        "Taker drop Source 30,25", "Source ended on Taker"}),
              form.log);
    // The reference arguments reach the method as the caller's own variables.
    TRect influence(0, 0, 0, 0);
    bool canDock = true;
    // Calls the bound handler directly, with no drag, to see that its writes come back through the
    // references.
    site->OnGetSiteInfo(site, source, influence, TPoint(0, 0), canDock);
    EXPECT_EQ(influence, TRect(1, 2, 3, 4));
    EXPECT_FALSE(canDock);
    form.acceptDrops = false;
    // Emptied so that the second drag is compared on its own.
    form.log.clear();
    QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(h, Local(source, taker, QPoint(20, 20)));
    QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, Local(source, taker, QPoint(20, 20)));
    // With Accept false the release sends "leave" where the accepted drag had a drop, and the
    // source is told of no target.
    EXPECT_EQ((std::vector<std::string>{"Taker enter Source 20,20", "Taker leave Source 20,20", "Source ended on nothing"}),
              form.log)
        << "a refused drop is no drop";
    form.Hide();
}

TEST(DragAndDockEvents, AreWrittenBackByTheNameTheyWereBoundBy)
{
    RegisterDockForm();
    TDockForm form(nullptr);
    Classes::ReadComponentText(kDockFormText, &form);
    const std::string text = Classes::ComponentToText(&form);
    for (const char *line : {"OnEndDrag = SourceEndDrag", "OnDragDrop = TakerDragDrop", "OnDragOver = TakerDragOver",
                             "OnGetSiteInfo = SiteGetSiteInfo", "OnUnDock = SiteUnDock"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // A handler made in code has no name to write.
    auto *taker = static_cast<TPanel *>(form.FindComponent("Taker"));
    taker->OnDragOver = [](TObject *, TObject *, int, int, TDragState, bool &) {};
    // The new handler must also displace the name the event was read with, or the old method would
    // be written for it.
    EXPECT_EQ(Classes::ComponentToText(&form).find("OnDragOver"), std::string::npos);
    EXPECT_EQ(TypInfo::GetPropText(taker, "OnDragDrop"), "TakerDragDrop");
    // An empty value unbinds the event.
    TypInfo::SetMethodProp(taker, "OnDragDrop", {});
    EXPECT_FALSE(taker->OnDragDrop);
}

// One broken description: from is a piece of kDockFormText and to takes its place. The name serves
// as the test's name.
struct BadDockEventCase {
    const char *name;
    const char *from, *to;
};
class BadDockEvent : public ::testing::TestWithParam<BadDockEventCase> {};

TEST_P(BadDockEvent, FailsTheReadAndLeavesTheFormAsItWas)
{
    RegisterDockForm();
    std::string text = kDockFormText;
    const std::size_t at = text.find(GetParam().from);
    // Catches a case whose line is no longer in the description; replace would throw on that
    // position.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(GetParam().from).size(), GetParam().to);
    TDockForm form(nullptr);
    EXPECT_THROW(Classes::ReadComponentText(text, &form), SysUtils::Exception);
    // The form was empty before the read, so nothing may stay behind. In the NotAName case the bad
    // line belongs to Site, which follows Taker, so a panel already read has to be removed again.
    EXPECT_EQ(form.FindComponent("Taker"), nullptr);
}

// A method the form lacks, one that takes four arguments where the event passes six, and a number
// where a method's name belongs.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDockEvent,
    ::testing::Values(BadDockEventCase{"UnknownMethod", "OnDragOver = TakerDragOver", "OnDragOver = Nowhere"},
                      BadDockEventCase{"MethodOfOtherArguments", "OnDragOver = TakerDragOver", "OnDragOver = TakerDragDrop"},
                      BadDockEventCase{"NotAName", "OnUnDock = SiteUnDock", "OnUnDock = 5"}),
    [](const ::testing::TestParamInfo<BadDockEventCase> &p) { return std::string(p.param.name); });

namespace {

// A window whose dock site places its clients with a dock manager: two tools docked.
struct ManagedSite {
    TCustomForm form{nullptr};
    TPanel *site;
    TPanel *first;
    TPanel *second;

    ManagedSite()
    {
        form.SetBounds(100, 80, 400, 300);
        site = new TPanel(&form);
        site->SetBounds(200, 0, 200, 300);
        // Without a bevel the panel draws no frame of its own where the grabbers are painted.
        site->SetBevelOuter(ExtCtrls::bvNone);
        site->SetParent(&form);
        site->SetUseDockManager(true);
        site->SetDockSite(true);
        first = Tool("First");
        second = Tool("Second");
    }
    // Makes a panel on the form, not yet docked, so that each test chooses which to dock and in
    // what order.
    TPanel *Tool(const char *Caption)
    {
        auto *t = new TPanel(&form);
        t->SetCaption(Caption);
        t->SetBounds(10, 10, 120, 80);
        t->SetParent(&form);
        return t;
    }
    QPoint Centre(const TRect &R) const { return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }
};

} // namespace

// Docked clients share the site one above the other, each below a grabber strip; a hidden
// client gives its room back, and so does one that leaves.
TEST(DockManager, ClientsShareTheSiteBelowTheirGrabbers)
{
    ManagedSite w;
    ASSERT_NE(w.site->DockManager(), nullptr);
    w.first->ManualDock(w.site);
    w.second->ManualDock(w.site);
    TDockTree *m = w.site->DockManager();
    const int g = m->GrabberSize();
    EXPECT_EQ(g, 12);
    EXPECT_FALSE(m->GrabberOnLeft());
    const TRect a = w.site->ClientRect();
    // For a client area 300 high half is 150: the grabbers take 0 to 12 and 150 to 162, the
    // clients 12 to 150 and 162 to 300.
    const int half = a.Top + a.Height() / 2;
    EXPECT_EQ(w.first->BoundsRect(), TRect(a.Left, a.Top + g, a.Right, half));
    EXPECT_EQ(w.second->BoundsRect(), TRect(a.Left, half + g, a.Right, a.Bottom));
    // The dock manager places the clients by their bounds, with no alignment to compete with it.
    EXPECT_EQ(w.first->Align(), Controls::alNone);
    EXPECT_EQ(m->GrabberRect(w.second), TRect(a.Left, half, a.Right, half + g));
    // The close box sits at the grabber's far end.
    const TRect box = m->CloseBoxRect(w.second);
    // One pixel of the grabber stays free on the right of the box and above it.
    EXPECT_EQ(box.Right, a.Right - 1);
    EXPECT_EQ(box.Top, half + 1);
    w.first->Hide();
    // The hidden client's grabber goes with it, so the second one has the whole height less a
    // single strip.
    EXPECT_EQ(w.second->BoundsRect(), TRect(a.Left, a.Top + g, a.Right, a.Bottom));
    w.first->Show();
    // Shown again, the first client gets its old zone back above the second.
    EXPECT_EQ(w.second->BoundsRect(), TRect(a.Left, half + g, a.Right, a.Bottom));
    // A site aligned to the top puts the zones side by side, each grabber on the left.
    w.site->SetAlign(Controls::alTop);
    EXPECT_TRUE(m->GrabberOnLeft());
    // Read again because aligning to the top changes the width of the site; a no longer holds.
    const TRect b = w.site->ClientRect();
    const int mid = b.Left + b.Width() / 2;
    EXPECT_EQ(w.first->BoundsRect(), TRect(b.Left + g, b.Top, mid, b.Bottom));
    EXPECT_EQ(w.second->BoundsRect(), TRect(mid + g, b.Top, b.Right, b.Bottom));
    w.site->SetAlign(Controls::alNone);
    w.first->ManualFloat();
    // Taking the alignment off keeps the size in b and puts the grabber back on top, and the
    // floated client's half goes to the second.
    EXPECT_EQ(w.second->BoundsRect(), TRect(b.Left, b.Top + g, b.Right, b.Bottom));
    delete w.first;
}

// The grabber is the client's handle: pressing it and dragging out of the window floats
// the client; a click on its close box hides it; a double click floats it.
TEST(DockManager, TheGrabberDragsClosesAndFloatsItsClient)
{
    ManagedSite w;
    w.first->ManualDock(w.site);
    w.second->ManualDock(w.site);
    ASSERT_TRUE(UserInput::ShowActive(w.form));
    TDockTree *m = w.site->DockManager();
    // The grabbers belong to the site and not to the clients, so the mouse events go to the site's
    // widget.
    QWidget *h = w.site->Host();
    const TRect grab = m->GrabberRect(w.second);
    const QPoint p(grab.Left + 20, grab.Top + 5);
    Controls::TDockHit hit;
    EXPECT_EQ(m->HitTest(TPoint(p.x(), p.y()), hit), w.second);
    EXPECT_EQ(hit, Controls::dhGrabber);
    QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, p);
    // A point 60 past the right edge of the form, put in the site's coordinates because the site
    // has the pressed mouse.
    const QPoint out = Local(w.site, &w.form, QPoint(w.form.Width() + 60, 40));
    QTest::mouseMove(h, out - QPoint(30, 0));
    QTest::mouseMove(h, out);
    ASSERT_NE(Controls::DockDragObject(), nullptr);
    // The press was on the site, yet what is dragged is the client whose grabber was hit.
    EXPECT_EQ(Controls::DockDragObject()->Control(), w.second);
    EXPECT_TRUE(Controls::DockDragObject()->Floating());
    QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, out);
    EXPECT_EQ(w.second->HostDockSite(), nullptr);
    EXPECT_TRUE(w.second->Floating());
    ASSERT_EQ(w.site->DockClients().size(), 1u);
    const TRect a = w.site->ClientRect();
    EXPECT_EQ(w.first->BoundsRect(), TRect(a.Left, a.Top + m->GrabberSize(), a.Right, a.Bottom));
    // Docked again, the close box hides it and it stays docked.
    w.second->ManualDock(w.site);
    // Waits out the double click time, so the next press is not paired with an earlier one and
    // taken for a double click, which would float the client.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const TRect box = m->CloseBoxRect(w.second);
    EXPECT_EQ(m->HitTest(TPoint(box.Left + 2, box.Top + 2), hit), w.second);
    EXPECT_EQ(hit, Controls::dhClose);
    QTest::mouseClick(h, Qt::LeftButton, Qt::NoModifier, w.Centre(box));
    EXPECT_FALSE(w.second->Visible());
    EXPECT_EQ(w.second->HostDockSite(), w.site);
    // Hidden but docked, the second client takes no room, so the first has the whole site.
    EXPECT_EQ(w.first->BoundsRect(), TRect(a.Left, a.Top + m->GrabberSize(), a.Right, a.Bottom));
    // Pressed on the close box and let go elsewhere: nothing closes.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // Asked for after the second client was hidden, since the first one's zone has changed.
    const TRect box1 = m->CloseBoxRect(w.first);
    QTest::mousePress(h, Qt::LeftButton, Qt::NoModifier, w.Centre(box1));
    // Still on the grabber but 40 pixels left of the box: the release counts for closing only
    // where the box is.
    QTest::mouseRelease(h, Qt::LeftButton, Qt::NoModifier, QPoint(box1.Left - 40, box1.Top + 2));
    EXPECT_TRUE(w.first->Visible());
    // A double click on the grabber floats the client.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const TRect grab1 = m->GrabberRect(w.first);
    // Near the left end, well away from the close box at the right.
    QTest::mouseDClick(h, Qt::LeftButton, Qt::NoModifier, QPoint(grab1.Left + 10, grab1.Top + 5));
    EXPECT_EQ(w.first->HostDockSite(), nullptr);
    EXPECT_TRUE(w.first->Floating());
    // The hidden client stays docked.
    EXPECT_EQ((std::vector<TControl *>{w.second}), w.site->DockClients());
    delete w.first;
    delete w.second;
}

// The plain grabber: two raised bars along the strip and a framed close box with a cross.
TEST(DockManager, PaintsPlainGrabbersOverTheSite)
{
    ManagedSite w;
    w.first->ManualDock(w.site);
    ASSERT_TRUE(UserInput::ShowActive(w.form));
    TDockTree *m = w.site->DockManager();
    // In this format each pixel reads as red, green and blue from the high byte down, whatever
    // format the site was rendered in.
    const QImage img = w.site->RenderImage().convertToFormat(QImage::Format_RGB32);
    const TRect box = m->CloseBoxRect(w.first);
    const TRect grab = m->GrabberRect(w.first);
    // A name such as clBtnShadow may stand for a system colour, so it is resolved first. The
    // channels are then taken apart and put together again because TColor keeps red in its lowest
    // byte and qRgb puts it above green and blue.
    auto rgb = [](TColor c) {
        const TColor v = Graphics::ColorToRGB(c);
        return qRgb(GetRValue(v), GetGValue(v), GetBValue(v));
    };
    // The top byte is masked off here and on the expected side, so opacity does not enter the
    // comparison.
    auto at = [&img](int x, int y) { return img.pixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(at(box.Left, box.Top + 4), rgb(clBtnShadow) & 0xFFFFFF);
    // The point 2,2 inside the box lies on an arm of the cross, drawn in the text colour.
    EXPECT_EQ(at(box.Left + 2, box.Top + 2), rgb(clBtnText) & 0xFFFFFF);
    // The first bar: highlight on its top edge, shadow on its bottom edge.
    EXPECT_EQ(at(grab.Left + 10, grab.Top + 3), rgb(clBtnHighlight) & 0xFFFFFF);
    EXPECT_EQ(at(grab.Left + 10, grab.Top + 5), rgb(clBtnShadow) & 0xFFFFFF);
    // Below the grabber the client covers the site.
    EXPECT_EQ(w.first->Top(), grab.Bottom);
    delete w.first;
}
