// The brush dialog opened through its entry routine and driven by clicks; Cancel
// restores style, colours and picture; a picture that cannot be read is reported.
#include "chart/editor/TeeBrushDlg.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/tests/ScratchFiles.h"

#include <QListWidget>

#include <filesystem>
#include <fstream>

using namespace EditorTestKit;

namespace {

void ClickRow(TListBox *list, const std::string &text)
{
    auto *w = qobject_cast<QListWidget *>(list->Host());
    ASSERT_TRUE(w);
    const int i = list->Items().IndexOf(text);
    ASSERT_GE(i, 0) << text;
    w->scrollToItem(w->item(i));
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, w->visualItemRect(w->item(i)).center());
}

class BrushDialog : public testing::Test {
protected:
    void SetUp() override
    {
        brush.SetStyle(Graphics::bsCross);
        brush.SetColor(0x0000FF);
        brush.SetBackColor(0x00FF00);
    }
    TChartBrush brush;
    TScriptedDialogs dialogs;
};

std::string BrushTempFile(const std::string &name) { return ScratchFiles::In(name); }

} // namespace

TEST_F(BrushDialog, NoneDisablesTheColoursAndCancelRestores)
{
    WhileShown<TBrushDialog>([](TBrushDialog &d) {
        EXPECT_EQ(d.LStyle()->ItemIndex(), int(Graphics::bsCross));
        ClickRow(d.LStyle(), "None");
        EXPECT_EQ(d.Brush()->Style(), Graphics::bsClear);
        EXPECT_FALSE(d.Control("BColor")->Enabled());
        EXPECT_FALSE(d.Control("BBackColor")->Enabled());
        Click(d.Control("Button3"));
    });
    EXPECT_FALSE(TeeBrushDlg::EditBrush(nullptr, &brush));
    EXPECT_EQ(brush.Style(), Graphics::bsCross);
    EXPECT_EQ(brush.Color(), TColor(0x0000FF));
}

TEST_F(BrushDialog, PatternGoesIntoThePictureAndSolidClearsIt)
{
    WhileShown<TBrushDialog>([](TBrushDialog &d) {
        ClickRow(d.LStyle(), "Fill 40%");
        ASSERT_TRUE(d.Brush()->HasImage());
        EXPECT_EQ(d.Brush()->Style(), Graphics::bsCross);
        EXPECT_EQ(d.Control("Button1")->Caption(), "Clea&r");
        const auto expected = TeeBrushDlg::ItemBitmap(10);
        auto *bmp = dynamic_cast<TBitmap *>(d.Brush()->Image()->Graphic());
        ASSERT_TRUE(bmp);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(bmp->Canvas().Pixels(x, y), expected->Canvas().Pixels(x, y)) << x << "," << y;
        const QImage img = Shot(d, "brush-dialog-pattern");
        EXPECT_GT(DistinctColours(img), 4);
        ClickRow(d.LStyle(), "Solid");
        EXPECT_FALSE(d.Brush()->HasImage());
        EXPECT_EQ(d.Brush()->Style(), Graphics::bsSolid);
        Click(d.Control("Button2"));
    });
    EXPECT_TRUE(TeeBrushDlg::EditBrush(nullptr, &brush));
    EXPECT_EQ(brush.Style(), Graphics::bsSolid);
}

TEST_F(BrushDialog, TransparentClearsTheBackColour)
{
    WhileShown<TBrushDialog>([](TBrushDialog &d) {
        Click(d.Control("CBTransp"));
        EXPECT_EQ(d.Brush()->BackColor(), clNone);
        EXPECT_FALSE(d.Control("CBTransp")->Enabled());
        Click(d.Control("Button3"));
    });
    TeeBrushDlg::EditBrush(nullptr, &brush);
    EXPECT_EQ(brush.BackColor(), TColor(0x00FF00));
}

TEST_F(BrushDialog, PictureThatCannotBeReadIsReportedAndTheOldKept)
{
    const std::string good = BrushTempFile("velmora-brush-good.bmp"), bad = BrushTempFile("velmora-brush-bad.bmp");
    {
        TBitmap b;
        b.SetSize(5, 3);
        b.SaveToFile(good);
        std::ofstream(bad, std::ios::binary) << "BM this is no bitmap";
    }
    dialogs.ExpectOpenFile("Open picture", good);
    WhileShown<TBrushDialog>([](TBrushDialog &d) {
        Click(d.Control("Button1"));
        ASSERT_TRUE(d.Brush()->HasImage());
        EXPECT_EQ(d.Brush()->Image()->Width(), 5);
        // Browsing again needs the picture cleared first: the button clears now.
        Click(d.Control("Button1"));
        EXPECT_FALSE(d.Brush()->HasImage());
        Click(d.Control("Button2"));
    });
    EXPECT_TRUE(TeeBrushDlg::EditBrush(nullptr, &brush));
    TTeePicture picture;
    ASSERT_TRUE(TeeBrushDlg::LoadPictureFile(picture, good));
    dialogs.ExpectMessage("", true);
    EXPECT_FALSE(TeeBrushDlg::LoadPictureFile(picture, bad));
    EXPECT_EQ(picture.Width(), 5);
    // TogglePicture on an empty picture asks for a file; an unreadable one keeps it empty.
    TTeePicture empty;
    dialogs.ExpectOpenFile("Open picture", bad);
    dialogs.ExpectMessage("", true);
    EXPECT_FALSE(TeeBrushDlg::TogglePicture(nullptr, empty));
    EXPECT_FALSE(empty.HasGraphic());
}

// The style list shows each style as a user picks it: rows 16 pixels high, each with a
// small sample of its style, pattern or texture left of its text; "None" has no sample.
TEST_F(BrushDialog, StyleListShowsASampleOfEachStyle)
{
    WhileShown<TBrushDialog>([](TBrushDialog &d) {
        auto *w = qobject_cast<QListWidget *>(d.LStyle()->Host());
        ASSERT_TRUE(w);
        w->setCurrentRow(-1);
        w->clearSelection();
        QApplication::processEvents();
        const QImage img = w->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        img.save(QString::fromStdString(ScratchFiles::Kept("brush-dialog-style-list.png")));
        auto row = [&](const std::string &text) { return w->visualItemRect(w->item(d.LStyle()->Items().IndexOf(text))); };
        const QRect solid = row("Solid"), none = row("None"), metal = row("Metal");
        EXPECT_EQ(solid.height(), 16);
        const QColor listBack = img.pixelColor(solid.left() + 100, solid.top() + 1);
        // the solid sample is black all over: (left + 2, top + 2) to (left + 16, bottom - 2)
        for (int x = solid.left() + 3; x < solid.left() + 15; x += 3)
            EXPECT_EQ(img.pixelColor(x, solid.top() + 8), QColor(Qt::black)) << "solid sample at " << x;
        // the "None" row has no sample there
        EXPECT_EQ(img.pixelColor(none.left() + 8, none.top() + 8), listBack);
        // the metal texture's greys, not black and not the list's colour
        const QColor m = img.pixelColor(metal.left() + 8, metal.top() + 8);
        EXPECT_NE(m, QColor(Qt::black));
        EXPECT_NE(m, listBack);
        EXPECT_EQ(m.red(), m.green());
        // the text starts right of the sample: nothing but the list's colour between them
        for (int y = solid.top() + 1; y < solid.bottom(); ++y)
            EXPECT_EQ(img.pixelColor(solid.left() + 19, y), listBack) << "between sample and text, row " << y;
        bool text = false;
        for (int y = solid.top(); y <= solid.bottom() && !text; ++y)
            for (int x = solid.left() + 22; x < solid.left() + 60 && !text; ++x)
                text = img.pixelColor(x, y) != listBack;
        EXPECT_TRUE(text) << "the text beside the sample";
        Click(d.Control("Button3"));
    });
    TeeBrushDlg::EditBrush(nullptr, &brush);
}
