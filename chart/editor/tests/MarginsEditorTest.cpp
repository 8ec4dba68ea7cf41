// The margins editor embedded in a page, driven by its radio group and up-down buttons.
#include "chart/editor/TeeMargins.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "controls/RzRadGrp.h"
#include "platform/widgets/ExtCtrls.h"

using namespace EditorTestKit;

TEST(MarginsEditor, BindsShowsAndEditsTheMarginsAtOnce)
{
    TMargins margins;
    margins.SetUnits(TeEngine::maPixels);
    margins.SetLeft(7);
    margins.SetTop(3);
    PageHost h(300, 160);
    TMarginsEditor *e = TeeMargins::EmbedMarginsEditor(h.page, &margins);
    EXPECT_EQ(e->RGUnits()->ItemIndex(), 2); // "P&ixels"
    EXPECT_EQ(e->UpDown("UDLeft")->Position(), 7);
    EXPECT_EQ(e->UpDown("UDTop")->Position(), 3);
    EXPECT_EQ(margins.Left(), 7); // binding writes nothing back but the unit

    TUpDown &ud = *e->UpDown("UDLeft");
    ClickAt(&ud, ud.Width() / 2, 3); // the upper arrow
    EXPECT_EQ(margins.Left(), 8);
    TControl *edit = dynamic_cast<TControl *>(e->FindComponent("ETop"));
    dynamic_cast<TWinControl *>(edit)->SetFocus();
    QTest::keyClick(edit->Host(), Qt::Key_End);
    QTest::keyClick(edit->Host(), Qt::Key_Backspace);
    QTest::keyClicks(edit->Host(), "12");
    EXPECT_EQ(margins.Top(), 12);

    Click(e->RGUnits()->Button(0));
    EXPECT_EQ(margins.Units(), TeEngine::maPercentFont);
    EXPECT_EQ(e->RGUnits()->ItemIndex(), 0);

    const QImage img = Shot(h.form, "margins-editor");
    // The checked radio of the first item is drawn darker than the empty third one.
    EXPECT_GT(DistinctColours(img), 4);
    EXPECT_NE(PixelOf(img, h.form, *e->RGUnits()->Button(0), 7, e->RGUnits()->Button(0)->Height() / 2),
              PixelOf(img, h.form, *e->RGUnits()->Button(2), 7, e->RGUnits()->Button(2)->Height() / 2));
}

TEST(MarginsEditor, UnitItemsMapToUnits)
{
    EXPECT_EQ(TeeMargins::UnitOfItem(0), TeEngine::maPercentFont);
    EXPECT_EQ(TeeMargins::UnitOfItem(1), TeEngine::maPercentSize);
    EXPECT_EQ(TeeMargins::UnitOfItem(2), TeEngine::maPixels);
    EXPECT_EQ(TeeMargins::UnitOfItem(-1), TeEngine::maPixels);
}
