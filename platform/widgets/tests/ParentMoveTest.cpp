// A control moved from one parent to another, as the chart editor moves whole pages between
// its tree and its tabs: it must end where a control taken out and put in again ends, with
// the same picture, the same widgets shown, the focus where it went and Tab going on from it
// in the same order.
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/StdCtrls.h"

#include "PictureDifferences.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A window with two panels; the left one holds a panel of edits that moves to the right one.
struct ParentMoveWindow {
    std::unique_ptr<TCustomForm> Form = std::make_unique<TCustomForm>(nullptr);
    TPanel *Left = nullptr, *Right = nullptr, *Moved = nullptr;
    TEdit *Outside = nullptr;
    std::vector<TEdit *> Edits;

    ParentMoveWindow()
    {
        Form->SetBounds(0, 0, 420, 240);
        Left = Put<TPanel>(Form.get(), 0, 0, 200, 200, "Left");
        Right = Put<TPanel>(Form.get(), 210, 0, 200, 200, "Right");
        Moved = Put<TPanel>(Left, 10, 10, 180, 120, "Moved");
        Moved->SetAlign(Controls::alTop);
        for (int i = 0; i < 3; ++i) {
            Edits.push_back(Put<TEdit>(Moved, 8, 8 + 30 * i, 150, 23, "Edit" + std::to_string(i)));
            Edits.back()->SetText("Edit " + std::to_string(i));
        }
        Outside = Put<TEdit>(Form.get(), 10, 205, 150, 23, "Outside");
        Form->Show();
    }

    template <typename T>
    T *Put(TWinControl *Parent, int X, int Y, int W, int H, const std::string &Name)
    {
        auto *c = new T(Form.get());
        c->SetName(Name);
        c->SetParent(Parent);
        c->SetBounds(X, Y, W, H);
        return c;
    }

    QImage Picture() const
    {
        QApplication::processEvents();
        return Form->Host()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::string FocusedName() const
    {
        for (const TEdit *e : Edits)
            if (e->Focused())
                return e->Name();
        return Outside->Focused() ? Outside->Name() : "none";
    }
};

struct ParentMoveCase {
    std::string Name;
    bool MovedShown;     // the moving panel shows before the move
    bool FocusInside;    // one of its edits holds the focus as it moves
    bool OtherWindow;    // it moves into another window rather than within its own
};

void PrintTo(const ParentMoveCase &c, std::ostream *os) { *os << c.Name; }

const ParentMoveCase kParentMoveCases[] = {
    {"ShownWithinTheWindow", true, false, false},
    {"HiddenWithinTheWindow", false, false, false},
    {"HoldingTheFocusWithinTheWindow", true, true, false},
    {"ShownIntoAnotherWindow", true, false, true},
    {"HoldingTheFocusIntoAnotherWindow", true, true, true},
};

class ParentMove : public testing::TestWithParam<ParentMoveCase> {};

// What a user sees of both windows after the move, and where Tab goes from there.
struct SeenAfterMove {
    QImage Window, Other;
    std::string Focus;
    std::vector<std::string> TabOrder;
    bool MovedVisible = false;
    QWidget *MovedParent = nullptr;
    QImage AfterTakenOut;
    bool LeftItsWidget = false;
};

SeenAfterMove MoveAndLook(const ParentMoveCase &c, bool Straight)
{

    ParentMoveWindow w;
    ParentMoveWindow other;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.Form->Host()));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(other.Form->Host()));
    w.Moved->SetVisible(c.MovedShown);
    if (c.FocusInside)
        w.Edits[1]->SetFocus();
    else
        w.Outside->SetFocus();
    QApplication::processEvents();
    TWinControl *target = c.OtherWindow ? other.Right : w.Right;
    if (!Straight)
        w.Moved->SetParent(nullptr); // the control taken out, then put in again
    w.Moved->SetParent(target);
    w.Moved->SetVisible(true);
    SeenAfterMove s;
    s.Window = w.Picture();
    s.Other = other.Picture();
    s.Focus = w.FocusedName();
    s.MovedVisible = w.Moved->Host()->isVisible();
    s.MovedParent = w.Moved->Host()->parentWidget();
    // Tab from the first moved edit, as a user goes on in the window it now stands in.
    TCustomForm &holder = c.OtherWindow ? *other.Form : *w.Form;
    holder.Host()->activateWindow();
    w.Edits[0]->SetFocus();
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(holder.Host()->windowHandle(), Qt::Key_Tab);
        std::string name = w.FocusedName();
        if (name == "none" && other.Outside->Focused())
            name = "OtherOutside";
        s.TabOrder.push_back(name);
    }
    // The parent widget compared by what it belongs to: the two runs build separate windows.
    s.MovedParent = s.MovedParent == target->Host() ? target->Host() : nullptr;
    // Then taken out for good, the focus elsewhere: nothing of it stays in the window it stood in.
    w.Outside->SetFocus();
    QApplication::processEvents();
    w.Moved->SetParent(nullptr);
    s.AfterTakenOut = (c.OtherWindow ? other : w).Picture();
    s.LeftItsWidget = w.Moved->Host()->parentWidget() == nullptr;
    return s;
}

TEST_P(ParentMove, EndsAsATakenOutAndPutInControl)
{
    const SeenAfterMove straight = MoveAndLook(GetParam(), true);
    const SeenAfterMove twoSteps = MoveAndLook(GetParam(), false);
    EXPECT_NE(straight.MovedParent, nullptr) << "the moved panel's widget stands in its new parent's";
    EXPECT_EQ(straight.MovedVisible, twoSteps.MovedVisible);
    EXPECT_TRUE(straight.MovedVisible);
    EXPECT_EQ(TestPictures::Differences(straight.Window, twoSteps.Window), "") << "the window it left";
    EXPECT_EQ(TestPictures::Differences(straight.Other, twoSteps.Other), "") << "the other window";
    EXPECT_EQ(straight.Focus, twoSteps.Focus);
    EXPECT_EQ(straight.TabOrder, twoSteps.TabOrder);
    EXPECT_TRUE(straight.LeftItsWidget) << "taken out after the move, it leaves its parent's widget";
    EXPECT_EQ(TestPictures::Differences(straight.AfterTakenOut, twoSteps.AfterTakenOut), "")
        << "the window it stood in after it was taken out";
}

INSTANTIATE_TEST_SUITE_P(Reparented, ParentMove, testing::ValuesIn(kParentMoveCases),
                         [](const testing::TestParamInfo<ParentMoveCase> &c) { return std::string(c.param.Name); });

} // namespace
