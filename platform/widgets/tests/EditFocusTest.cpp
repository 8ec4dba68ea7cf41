// Edits tabbed through as a person does, with keys sent to the window: each takes its text
// selected on the way in, keeps the selection on the way out, and once left draws no caret.
#include "platform/widgets/CustomForms.h"
#include "platform/widgets/StdCtrls.h"

#include <QImage>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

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

} // namespace
