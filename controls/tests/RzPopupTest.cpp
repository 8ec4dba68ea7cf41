// Popup panels: a press outside the dropped-down window cancels it and goes no further,
// Escape cancels, ClosePopup accepts, and the window stays inside the screen's work
// area, opening above its caller when it would pass the bottom.
#include "controls/RzEdit.h"
#include "controls/RzPopups.h"

#include "controls/tests/ControlTestKit.h"
#include "platform/widgets/CustomForms.h"

#include <QApplicationStateChangeEvent>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using ControlTestKit::PressKey;

namespace {

struct PopupFixture : ::testing::Test {
    std::unique_ptr<TCustomForm> form = std::make_unique<TCustomForm>(nullptr);
    TRzEdit *caller = new TRzEdit(form.get());
    TRzEdit *other = new TRzEdit(form.get());
    TRzPopupPanel *panel = new TRzPopupPanel(form.get());
    TRzEdit *inner = new TRzEdit(panel);
    TRect shownAt;
    int otherPresses = 0;
    void SetUp() override
    {
        form->SetBounds(100, 100, 300, 200);
        for (TRzEdit *e : {caller, other})
            e->SetParent(form.get());
        caller->SetBounds(150, 10, 120, 22);
        other->SetBounds(10, 150, 120, 22);
        other->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int, int) { ++otherPresses; };
        panel->SetParent(form.get());
        panel->SetAutoSize(false);
        panel->SetBounds(0, 0, 90, 80);
        inner->SetParent(panel);
        inner->SetBounds(4, 4, 80, 22);
        form->Show();
        caller->SetFocus();
        QCoreApplication::processEvents();
    }
    // Runs Act once the popup shows; a popup still open after it is cancelled.
    bool PopupWhile(std::function<void(TRzPopup &)> Act)
    {
        QTimer::singleShot(0, form->Host(), [this, Act] {
            TRzPopup *p = panel->CurrentPopup();
            if (!p) {
                ADD_FAILURE() << "no popup shows";
                return;
            }
            shownAt = p->Window()->BoundsRect();
            Act(*p);
            QTimer::singleShot(0, p->Host(), [p] {
                if (p->Window()->ModalResult() == Dialogs::mrNone) {
                    ADD_FAILURE() << "the popup is still open";
                    p->CloseWith(Dialogs::mrCancel);
                }
            });
        });
        return panel->Popup(caller);
    }
    static void Press(TControl &c, int x, int y)
    {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, y), QPointF(x, y), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(c.Host(), &e);
        QMouseEvent r(QEvent::MouseButtonRelease, QPointF(x, y), QPointF(x, y), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(c.Host(), &r);
    }
};

} // namespace

TEST_F(PopupFixture, PressOutsideCancelsAndIsNotPassedOn)
{
    int insidePresses = 0;
    inner->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int, int) { ++insidePresses; };
    const bool accepted = PopupWhile([&](TRzPopup &) {
        Press(*inner, 5, 5); // inside: the popup stays
        EXPECT_TRUE(panel->IsPopupShowing());
        Press(*other, 5, 5);
    });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(insidePresses, 1);
    EXPECT_EQ(otherPresses, 0) << "the press that closed the popup goes no further";
    EXPECT_FALSE(panel->IsPopupShowing());
    EXPECT_EQ(inner->Parent(), panel) << "the controls come back to the panel";
    Press(*other, 5, 5);
    EXPECT_EQ(otherPresses, 1) << "once closed, presses reach the window again";
}

// The clicks of a person come through the window system, where Qt drops presses on windows
// a modal window blocks. The drop-down is a popup window: Qt brings it every press, so one on
// the window behind cancels it (and goes no further) while one inside it is the drop-down's.
TEST_F(PopupFixture, AClickOnTheWindowBehindCancelsThroughTheWindowSystem)
{
    int insidePresses = 0;
    inner->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int, int) { ++insidePresses; };
    bool stayed = false;
    const bool accepted = PopupWhile([&](TRzPopup &p) {
        QWindow *drop = p.Window()->Host()->windowHandle();
        ASSERT_NE(drop, nullptr);
        QTest::mouseClick(drop, Qt::LeftButton, Qt::NoModifier, inner->Host()->mapTo(p.Window()->Host(), QPoint(5, 5)));
        stayed = panel->IsPopupShowing() && p.Window()->ModalResult() == Dialogs::mrNone;
        QTest::mouseClick(form->Host()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          other->Host()->mapTo(form->Host(), QPoint(5, 5)));
    });
    EXPECT_TRUE(stayed) << "a click inside the drop-down keeps it open";
    EXPECT_EQ(insidePresses, 1);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(panel->IsPopupShowing());
    EXPECT_EQ(otherPresses, 0) << "the click that closed the drop-down goes no further";
    QTest::mouseClick(form->Host()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      other->Host()->mapTo(form->Host(), QPoint(5, 5)));
    EXPECT_EQ(otherPresses, 1) << "once closed, clicks reach the window again";
}

TEST_F(PopupFixture, EscapeCancelsClosePopupAcceptsAndASecondPopupIsRefused)
{
    EXPECT_FALSE(PopupWhile([this](TRzPopup &) { PressKey(*inner, Qt::Key_Escape); }));
    EXPECT_TRUE(PopupWhile([this](TRzPopup &) {
        EXPECT_FALSE(panel->Popup(other)) << "one popup at a time";
        panel->ClosePopup();
    }));
}

// The published Alignment steers the drop-down: left edges, centres or right edges line up.
TEST_F(PopupFixture, AlignmentLinesTheDropDownUpWithTheCaller)
{
    EXPECT_EQ(panel->Alignment(), Controls::taRightJustify) << "the default";
    const TPoint a = caller->ClientToScreen(TPoint(0, 0));
    panel->SetAlignment(Controls::taLeftJustify);
    PopupWhile([this](TRzPopup &) { panel->ClosePopup(); });
    EXPECT_EQ(shownAt.Left, a.X);
    panel->SetAlignment(Controls::taCenter);
    PopupWhile([this](TRzPopup &) { panel->ClosePopup(); });
    EXPECT_EQ(shownAt.Left, (a.X + a.X + caller->Width() - panel->Width()) / 2);
    EXPECT_EQ(shownAt.Top, a.Y + caller->Height());
}

TEST_F(PopupFixture, OpensBelowTheCallerRightAlignedAndAboveItNearTheBottom)
{
    const TPoint a = caller->ClientToScreen(TPoint(0, 0));
    PopupWhile([this](TRzPopup &) { panel->ClosePopup(); });
    EXPECT_EQ(shownAt.Top, a.Y + caller->Height());
    EXPECT_EQ(shownAt.Right, a.X + caller->Width()) << "taRightJustify lines up the right edges";
    // Near the bottom of the work area it opens above the caller; near the right edge it
    // moves left to stay on the screen.
    const TRect work = Screen().MonitorWorkArea(a);
    form->SetBounds(work.Right - 200, work.Bottom - 60, 300, 200);
    QCoreApplication::processEvents();
    const TPoint b = caller->ClientToScreen(TPoint(0, 0));
    EXPECT_TRUE(PopupWhile([this](TRzPopup &) { panel->ClosePopup(); }));
    EXPECT_EQ(shownAt.Bottom, b.Y) << "above the caller";
    EXPECT_LE(shownAt.Right, work.Right);
    EXPECT_GE(shownAt.Left, work.Left);
}

// Switching to another application cancels the drop-down, as a press elsewhere does.
TEST_F(PopupFixture, SwitchingToAnotherApplicationCancels)
{
    EXPECT_FALSE(PopupWhile([](TRzPopup &) {
        QApplicationStateChangeEvent away(Qt::ApplicationInactive);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &away);
    }));
    EXPECT_FALSE(panel->IsPopupShowing());
    EXPECT_EQ(inner->Parent(), panel);
}

// The drop-down is a popup panel of the library: it wears the panel's border (fsPopup by
// default) around the panel's controls.
TEST_F(PopupFixture, TheDropDownIsAPopupPanelWithTheBorder)
{
    QImage picture;
    PopupWhile([&](TRzPopup &p) {
        EXPECT_NE(dynamic_cast<TRzCustomPopup *>(&p), nullptr);
        EXPECT_EQ(p.BorderOuter(), panel->BorderOuter());
        EXPECT_EQ(inner->Parent(), &p);
        picture = p.Window()->RenderImage().convertToFormat(QImage::Format_RGB32);
        panel->ClosePopup();
    });
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), panel->Width());
    const QRgb face = ControlTestKit::Q(panel->Color());
    const int midY = picture.height() / 2;
    EXPECT_NE(ControlTestKit::Hex(picture.pixel(0, midY)), ControlTestKit::Hex(face)) << "a border on the left edge";
    EXPECT_NE(ControlTestKit::Hex(picture.pixel(picture.width() - 1, midY)), ControlTestKit::Hex(face))
        << "and on the right edge";
    EXPECT_NE(ControlTestKit::Hex(picture.pixel(picture.width() / 2, picture.height() - 1)), ControlTestKit::Hex(face))
        << "and at the bottom";
}

