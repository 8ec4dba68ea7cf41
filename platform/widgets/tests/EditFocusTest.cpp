// Edits tabbed through as a person does, with keys sent to the window: each takes its text
// selected on the way in, keeps the selection on the way out, and once left draws no caret.
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"
#include "platform/widgets/WidgetsImpl.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QImage Picture(TControl *c) { return c->Host()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(EditFocus, EditsTabbedThroughDrawNoCaretOnceLeft)
{
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 320, 180);
    std::vector<TEdit *> edits;
    for (int i = 0; i < 3; ++i) {
        auto *e = new TEdit(&form);
        e->SetParent(&form);
        e->SetBounds(10, 10 + 32 * i, 140, 23);
        e->SetText("Cavity");
        edits.push_back(e);
    }
    // The same edit that never had the focus: what a left edit must look like.
    auto *never = new TEdit(&form);
    never->SetParent(&form);
    never->SetBounds(170, 10, 140, 23);
    never->SetText("Cavity");
    never->SetTabStop(false);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Host()));
    edits[0]->SetFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(form.Host()->windowHandle(), Qt::Key_Tab);
    ASSERT_TRUE(edits[0]->Focused()) << "Tab went round to the first edit";
    const QImage unfocused = Picture(never);
    for (TEdit *e : {edits[1], edits[2]}) {
        EXPECT_EQ(e->SelLength(), 6) << e->Top() << ": the selection stays with the edit";
        EXPECT_TRUE(Picture(e) == unfocused) << e->Top() << ": a left edit looks as one never focused (no caret)";
    }
    // Back in, the selection shows again.
    QTest::keyClick(form.Host()->windowHandle(), Qt::Key_Tab);
    ASSERT_TRUE(edits[1]->Focused());
    EXPECT_EQ(edits[1]->SelLength(), 6);
    EXPECT_FALSE(Picture(edits[1]) == unfocused);
}

// A window whose first control is a drop-down list opens with the list focused: the edit the
// combo box had as a drop-down goes when its style changes, not later from the event loop,
// where it took the combo box's focus with it.
TEST(EditFocus, WindowOpensWithItsDropDownListFocused)
{
    TCustomForm form(nullptr);
    form.SetBounds(0, 0, 320, 180);
    auto *list = new TComboBox(&form);
    list->SetParent(&form);
    list->SetBounds(10, 10, 140, 23);
    list->SetStyle(StdCtrls::csDropDownList);
    list->Items().Add("Bottom");
    list->Items().Add("Cylindrical Part");
    list->SetItemIndex(0);
    auto *edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 50, 140, 23);
    form.Show();
    form.Host()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Host()));
    QApplication::processEvents();
    EXPECT_TRUE(list->Focused()) << "the first tab stop has the focus as the window opens";
    EXPECT_EQ(QApplication::focusWidget(), list->Host());
    // And the keyboard goes on from it.
    QTest::keyClick(form.Host()->windowHandle(), Qt::Key_Tab);
    EXPECT_TRUE(edit->Focused());
}

// Every colour of the palette and which of them were set, as text.
std::string PaletteText(const QPalette &P)
{
    std::string out = std::to_string(P.resolveMask());
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            out += " " + P.color(g, QPalette::ColorRole(r)).name(QColor::HexArgb).toStdString();
    return out;
}

// A line edit given an edit's colours as an edit's constructor gave them before: the window
// colour on its own, then the selection's colours over it (none while the selection is hidden
// and the edit has no focus).
void OldEditColours(QLineEdit &W, bool SelectionShown)
{
    QPalette p = W.palette();
    p.setColor(QPalette::Base, WidgetsImpl::ToQColor(clWindow));
    W.setPalette(p);
    p = W.palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Highlight,
                   SelectionShown ? WidgetsImpl::ToQColor(clHighlight) : QColor(Qt::transparent));
        p.setColor(g, QPalette::HighlightedText,
                   SelectionShown ? WidgetsImpl::ToQColor(clHighlightText) : p.color(g, QPalette::Text));
    }
    W.setPalette(p);
}

TEST(EditFocus, NewEditsHaveThePaletteColouredInTwoSteps)
{
    struct TCase {
        const char *what;
        bool onForm;
        bool selectionShown;
        TColor color; // given after construction; clWindow leaves it
    };
    const TCase cases[] = {
        {"alone", false, false, clWindow},
        {"on a form", true, false, clWindow},
        {"on a form, selection always shown", true, true, clWindow},
        {"on a form, coloured", true, false, clYellow},
    };
    for (const TCase &c : cases) {
        TCustomForm form(nullptr);
        form.SetColor(clTeal);
        auto *edit = new TEdit(&form);
        QLineEdit old;
        OldEditColours(old, false);
        if (c.onForm) {
            edit->SetParent(&form);
            old.setParent(form.Host());
        }
        if (c.selectionShown) {
            edit->SetHideSelection(false);
            OldEditColours(old, true);
        }
        if (c.color != clWindow) {
            edit->SetColor(c.color);
            QPalette p = old.palette();
            p.setColor(QPalette::Base, WidgetsImpl::ToQColor(c.color));
            old.setPalette(p);
        }
        EXPECT_EQ(PaletteText(edit->Host()->palette()), PaletteText(old.palette())) << c.what;
    }
}

} // namespace
