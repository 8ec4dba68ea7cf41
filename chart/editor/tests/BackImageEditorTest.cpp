// The background picture editor embedded in a page: browsing and clearing a picture,
// its placement mode and position, and a plain picture without placement.
#include "chart/editor/TeeBackImage.h"
#include "chart/editor/tests/EditorTestKit.h"
#include "controls/RzRadGrp.h"
#include "platform/tests/ScriptedDialogs.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/tests/ScratchFiles.h"

#include <filesystem>
#include <fstream>

using namespace EditorTestKit;

namespace {

std::string TempFile(const std::string &name) { return ScratchFiles::In(name); }

// A 6x4 bitmap, red on the left half and blue on the right.
std::string WriteBitmap()
{
    const std::string file = TempFile("velmora-backimage.bmp");
    TBitmap b;
    b.SetSize(6, 4);
    // A TColor keeps red in its lowest byte and blue in its highest, so 0x0000FF is red and
    // 0xFF0000 is blue. FillRect leaves out the right and bottom edges: the first rectangle covers
    // columns 0 to 2 and the second columns 3 to 5, with no gap or overlap.
    b.Canvas().Brush().SetColor(0x0000FF);
    b.Canvas().FillRect(TRect(0, 0, 3, 4));
    b.Canvas().Brush().SetColor(0xFF0000);
    b.Canvas().FillRect(TRect(3, 0, 6, 4));
    b.SaveToFile(file);
    return file;
}

} // namespace

TEST(BackImageEditor, BrowseModePositionAndClear)
{
    TScriptedDialogs dialogs;
    int changes = 0;
    TBackImage image([&changes](TObject *) { ++changes; });
    PageHost h(360, 220);
    TBackImageEditor *e = TeeBackImage::EmbedBackImageEditor(*h.page);
    e->BindBackImage(&image);
    // Nothing to place yet.
    EXPECT_FALSE(e->RGBitmap()->Enabled());
    EXPECT_FALSE(e->Control("LabelSize")->Visible());
    EXPECT_FALSE(e->Control("LabelExt")->Visible());
    EXPECT_FALSE(e->Control("CBTransp")->Enabled());
    EXPECT_EQ(e->Control("BBrowse")->Caption(), "B&rowse...");

    // The answer is queued before the click, because the click itself opens the file dialog.
    dialogs.ExpectOpenFile("Open picture", WriteBitmap());
    Click(e->Control("BBrowse"));
    ASSERT_TRUE(image.HasGraphic());
    EXPECT_GT(changes, 0);
    EXPECT_EQ(image.Width(), 6);
    EXPECT_TRUE(e->RGBitmap()->Enabled());
    EXPECT_TRUE(e->Control("LabelSize")->Visible());
    EXPECT_EQ(e->Control("LabelSize")->Caption(), "6x4");
    EXPECT_EQ(e->Control("LabelExt")->Caption(), "bmp");
    EXPECT_EQ(e->Control("BBrowse")->Caption(), "Clea&r");
    EXPECT_FALSE(e->Control("ELeft")->Enabled()); // stretched

    // The buttons stand in the order Stretch, Tile, Center, Custom, counted from 0, so 3 is Custom
    // and 1 further down is Tile. The position edits come on with Custom and go off again with
    // Tile.
    Click(e->RGBitmap()->Button(3));
    EXPECT_EQ(image.Mode(), TeeProcs::pbmCustom);
    EXPECT_TRUE(e->Control("ELeft")->Enabled());
    EXPECT_TRUE(e->Control("UDTop")->Enabled());
    TUpDown &ud = *e->Control<TUpDown>("UDLeft");
    // A point 3 pixels below the top edge lies on the up arrow. Each click adds one, so two clicks
    // leave Left at 2 and show that the picture follows the control at once.
    ClickAt(&ud, ud.Width() / 2, 3);
    ClickAt(&ud, ud.Width() / 2, 3);
    EXPECT_EQ(image.Left(), 2);
    Click(e->RGBitmap()->Button(1));
    EXPECT_EQ(image.Mode(), TeeProcs::pbmTile);
    EXPECT_FALSE(e->Control("ELeft")->Enabled());

    Click(e->Control("CBTransp"));
    EXPECT_TRUE(image.Graphic()->Transparent());

    const QImage img = Shot(h.form, "backimage-editor");
    // The preview stretches the picture: red on its left, blue on its right.
    TControl &preview = *e->Control("Image1");
    // The samples lie at a quarter and three quarters of the width, well away from the middle,
    // where stretching six columns over the preview may blend red into blue.
    EXPECT_EQ(PixelOf(img, h.form, preview, preview.Width() / 4, preview.Height() / 2), TColor(0x0000FF));
    EXPECT_EQ(PixelOf(img, h.form, preview, preview.Width() * 3 / 4, preview.Height() / 2), TColor(0xFF0000));

    Click(e->Control("BBrowse"));
    EXPECT_FALSE(image.HasGraphic());
    EXPECT_FALSE(e->RGBitmap()->Enabled());
    EXPECT_EQ(e->Control("BBrowse")->Caption(), "B&rowse...");
}

TEST(BackImageEditor, BindingShowsTheModeAndWritesNothingBack)
{
    TBackImage image;
    // The mode and both positions get distinct values before binding. Had binding run the
    // controls' change handlers and written their initial values back, the last three checks would
    // find something other than Center, 12 and 30.
    image.SetMode(TeeProcs::pbmCenter);
    image.SetLeft(12);
    image.SetTop(30);
    PageHost h(360, 220);
    TBackImageEditor *e = TeeBackImage::EmbedBackImageEditor(*h.page);
    e->BindBackImage(&image);
    // the styles as one button each, the picture's chosen
    ASSERT_EQ(e->RGBitmap()->ButtonCount(), 4);
    const char *const styles[] = {"Stretch", "Tile", "Center", "C&ustom"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(e->RGBitmap()->Button(i)->Caption(), styles[i]);
        EXPECT_EQ(e->RGBitmap()->Button(i)->Checked(), i == 2) << styles[i];
    }
    EXPECT_EQ(e->RGBitmap()->ItemIndex(), 2);
    EXPECT_EQ(e->Control<TUpDown>("UDLeft")->Position(), 12);
    EXPECT_EQ(e->Control<TUpDown>("UDTop")->Position(), 30);
    EXPECT_EQ(image.Mode(), TeeProcs::pbmCenter);
    EXPECT_EQ(image.Left(), 12);
    EXPECT_EQ(image.Top(), 30);
}

TEST(BackImageEditor, PlainPictureHasNoPlacementAndABadFileKeepsItEmpty)
{
    TScriptedDialogs dialogs;
    TTeePicture picture;
    PageHost h(360, 220);
    TBackImageEditor *e = TeeBackImage::EmbedBackImageEditor(*h.page);
    e->BindBackImage(&picture);
    EXPECT_FALSE(e->RGBitmap()->Visible());
    EXPECT_FALSE(e->Control("GBPosition")->Visible());

    const std::string bad = TempFile("velmora-backimage-bad.bmp");
    // The file begins with the two letters that mark a bitmap but has no usable header after them,
    // so the failure comes from reading the contents and not from a missing file. The open dialog
    // and the message are queued in the order in which the one click brings them up.
    std::ofstream(bad, std::ios::binary) << "BM not a bitmap at all";
    dialogs.ExpectOpenFile("Open picture", bad);
    dialogs.ExpectMessage("", true);
    Click(e->Control("BBrowse"));
    EXPECT_FALSE(picture.HasGraphic());
    EXPECT_EQ(e->Control("BBrowse")->Caption(), "B&rowse...");
}
