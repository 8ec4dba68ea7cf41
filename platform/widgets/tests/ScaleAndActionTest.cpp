// A window described at another pixel density is scaled when it loads; any control runs
// and follows an action; the hint of the control under the mouse is offered to its window.
#include "platform/widgets/ActnList.h"
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Loads small windows from text or builds them in code and checks what scaling, actions and hints
// do to their controls. The scaling tests read a description whose density is set against the real
// screen's, so the expected bounds hold on any screen, then call ScaleBy directly on nested panels
// that log their turn. The action tests share one form and one action, whose run counter shows
// whether a click reached the action or a handler of the control's own. The hint test sends enter
// events and reads what a panel on the same form received through ExecuteAction.
class Scaling : public ::testing::Test {
protected:
    // The descriptions name their classes as text, so the reader can only build TPanel and TButton
    // once these are registered.
    void SetUp() override { Controls::RegisterStandardClasses(); }

    // A window made at Ppi: a panel with a button anchored to its right edge.
    static std::string Description(int Ppi, bool Scaled = true)
    {
        // A Ppi of zero or less leaves the density line out altogether, and Scaled = true writes
        // no line for it, so the reader is left with its defaults. The button ends at 200 + 80 =
        // 280, which is 20 short of the panel's width of 300.
        return "object ScaledForm: TForm\n"
               "  Left = 0\n  Top = 0\n  Width = 400\n  Height = 300\n" +
               (Ppi > 0 ? "  PixelsPerInch = " + std::to_string(Ppi) + "\n" : std::string()) +
               (Scaled ? std::string() : std::string("  Scaled = False\n")) +
               "  object Strip: TPanel\n"
               "    Left = 20\n    Top = 40\n    Width = 300\n    Height = 100\n"
               "    object Go: TButton\n"
               "      Left = 200\n      Top = 30\n      Width = 80\n      Height = 24\n"
               "      Anchors = [akTop, akRight]\n"
               "    end\n"
               "  end\n"
               "end\n";
    }
};

TEST_F(Scaling, AWindowMadeAtAnotherDensityIsScaledToTheScreensOnce)
{
    const int screen = Screen().PixelsPerInch();
    // Twice the screen's density halves every number, and as all of them are even no rounding
    // enters: the panel goes from 300 to 150 wide and the button from left 200 to 100.
    const int made = 2 * screen;
    TForm form(nullptr);
    Classes::ReadComponentText(Description(made), &form);
    auto *strip = dynamic_cast<TPanel *>(form.FindComponent("Strip"));
    auto *go = dynamic_cast<TButton *>(form.FindComponent("Go"));
    ASSERT_TRUE(strip && go);
    const auto scaled = [&](int v) { return Graphics::MulDiv(v, screen, made); };
    EXPECT_EQ(strip->BoundsRect(), Bounds(scaled(20), scaled(40), scaled(300), scaled(100)));
    // the panel's growth does not move the right-anchored button a second time
    EXPECT_EQ(go->BoundsRect(), Bounds(scaled(200), scaled(30), scaled(80), scaled(24)));
    EXPECT_EQ(form.PixelsPerInch(), screen);
    // written back, the window names the density it now has, and reads back unchanged
    TForm copy(nullptr);
    // Had the text still named the density it was made at, this second reading would halve the
    // button again, from left 100 to 50.
    Classes::ReadComponentText(Classes::ComponentToText(&form), &copy);
    EXPECT_EQ(dynamic_cast<TButton *>(copy.FindComponent("Go"))->BoundsRect(), go->BoundsRect());
}

TEST_F(Scaling, NoDensityOrScaledOffLeavesTheWindowAsDescribed)
{
    // The first round gives no density at all; the second gives three times the screen's but turns
    // scaling off. Either way the button must keep its raw numbers.
    for (const bool givenButOff : {false, true}) {
        TForm form(nullptr);
        Classes::ReadComponentText(Description(givenButOff ? 3 * Screen().PixelsPerInch() : 0, !givenButOff), &form);
        auto *go = dynamic_cast<TButton *>(form.FindComponent("Go"));
        ASSERT_TRUE(go);
        EXPECT_EQ(go->BoundsRect(), Bounds(200, 30, 80, 24)) << givenButOff;
    }
}

// Records the order in which the scaling reaches the controls' own step.
class TScaleProbe : public TPanel {
public:
    using TPanel::TPanel;
    std::vector<std::string> *log = nullptr;
    void ChangeScale(int M, int D) override
    {
        // The width is taken at the moment of the call, so the log shows both the order of the
        // controls and whether their bounds were already scaled. The log pointer must be set
        // before any scaling reaches the probe.
        log->push_back(Name() + " " + std::to_string(M) + "/" + std::to_string(D) + " width " +
                       std::to_string(Width()));
    }
};

TEST_F(Scaling, ScaleByScalesOwnFontsAndLetsEachControlFinishAfterItsChildren)
{
    TForm form(nullptr);
    std::vector<std::string> log;
    auto *outer = new TScaleProbe(&form);
    outer->SetName("Outer");
    outer->SetParent(&form);
    outer->SetBounds(10, 10, 200, 100);
    auto *inner = new TScaleProbe(&form);
    inner->SetName("Inner");
    inner->SetParent(outer);
    inner->SetBounds(4, 4, 50, 20);
    outer->log = inner->log = &log;
    auto *own = new TLabel(&form);
    own->SetParent(outer);
    // Setting a size gives this label a font of its own, so the panel's later change to 10 passes
    // it by while the other label takes it.
    own->Font().SetSize(12);
    auto *follows = new TLabel(&form);
    follows->SetParent(outer);
    outer->Font().SetSize(10);

    outer->ScaleBy(3, 2);
    // Inner comes first, and both widths are already the new ones: 50 * 3 / 2 = 75 and 200 * 3 / 2
    // = 300.
    EXPECT_EQ(log, (std::vector<std::string>{"Inner 3/2 width 75", "Outer 3/2 width 300"}));
    EXPECT_EQ(outer->BoundsRect(), Bounds(15, 15, 300, 150));
    EXPECT_EQ(own->Font().Size(), 18);
    EXPECT_EQ(outer->Font().Size(), 15);
    EXPECT_TRUE(follows->ParentFont());
    EXPECT_EQ(follows->Font().Size(), 15) << "a font that follows the parent is scaled once, through it";

    log.clear();
    // A ratio of one and a divisor of zero must both do nothing, without even reaching
    // ChangeScale.
    outer->ScaleBy(2, 2);
    outer->ScaleBy(5, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(outer->Width(), 300);
}

struct ActionFixture : ::testing::Test {
    // Declared before the action, because members are initialised in this order and the action
    // takes the form as its owner.
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TAction *action = new TAction(form.get());
    int runs = 0;
    ActionFixture()
    {
        form->SetBounds(0, 0, 300, 200);
        action->SetCaption("Trace");
        action->SetHint("Trace the rays");
        action->OnExecute = [this](TObject *) { ++runs; };
    }
};

TEST_F(ActionFixture, AnyControlFollowsAndRunsItsAction)
{
    auto *panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(10, 10, 120, 40);
    auto *label = new TLabel(form.get());
    label->SetParent(form.get());
    label->SetBounds(10, 80, 120, 20);
    panel->SetAction(action);
    label->SetAction(action);
    EXPECT_EQ(panel->Caption(), "Trace");
    EXPECT_EQ(label->Hint(), "Trace the rays");
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Host()));

    // The panel has no OnClick yet, so the click falls through to the action.
    QTest::mouseClick(panel->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(runs, 1);
    action->SetEnabled(false);
    EXPECT_FALSE(panel->Enabled());
    EXPECT_FALSE(label->Enabled());
    action->SetEnabled(true);
    action->SetCaption("Trace again");
    EXPECT_EQ(label->Caption(), "Trace again");
    // a caption of its own unties the label's caption, not the rest
    label->SetCaption("Mine");
    action->SetCaption("Third");
    EXPECT_EQ(label->Caption(), "Mine");
    EXPECT_EQ(panel->Caption(), "Third");
    // OnClick of its own wins over the action
    int clicks = 0;
    panel->OnClick = [&](TObject *) { ++clicks; };
    QTest::mouseClick(panel->Host(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(runs, 1);
    // a freed action leaves the controls as they are
    delete action;
    // The control has to drop its pointer when the action goes, or a later click or change would
    // reach freed memory.
    EXPECT_EQ(panel->Action(), nullptr);
    EXPECT_EQ(panel->Caption(), "Third");
    form->Hide();
}

// A control that takes hint actions, as a status line does.
class THintTaker : public TPanel {
public:
    using TPanel::TPanel;
    std::string shown;
    bool ExecuteAction(TBasicAction *AAction) override
    {
        // Only hint actions are taken here; any other kind goes on to the panel's own handling.
        if (auto *h = dynamic_cast<THintAction *>(AAction)) {
            shown = h->Hint();
            return true;
        }
        return TPanel::ExecuteAction(AAction);
    }
};

TEST_F(ActionFixture, TheHintOfTheControlUnderTheMouseIsOfferedToItsWindow)
{
    auto *taker = new THintTaker(form.get());
    taker->SetParent(form.get());
    taker->SetBounds(0, 170, 300, 30);
    auto *button = new TButton(form.get());
    button->SetParent(form.get());
    button->SetBounds(10, 10, 80, 24);
    // The bar splits a short hint from a long one, and the window is offered the part after it. A
    // hint without a bar is offered whole.
    button->SetHint("Run|Runs the trace");
    auto *plain = new TPanel(form.get());
    plain->SetParent(form.get());
    plain->SetBounds(10, 50, 80, 24);
    auto *child = new TLabel(form.get());
    child->SetParent(plain);
    child->SetBounds(2, 2, 40, 16);
    plain->SetHint("Whole hint");
    const auto enter = [](TControl *c) {
        QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        // sendEvent delivers before it returns, so the taker's text can be checked straight after
        // each call.
        QCoreApplication::sendEvent(c->Host(), &e);
    };
    enter(button);
    EXPECT_EQ(taker->shown, "Runs the trace");
    enter(child);
    EXPECT_EQ(taker->shown, "Whole hint") << "a control without a hint shows its parent's";
    // Neither the taker nor the form has a hint, so an empty one is offered and replaces the text
    // left from before.
    enter(taker);
    EXPECT_EQ(taker->shown, "");
}

} // namespace
