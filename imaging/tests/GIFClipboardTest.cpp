// GIF pictures on the clipboard: the scripted clipboard of the dialog service holds what
// the program puts there.
#include "imaging/GIFImage.h"
#include "platform/graphics/Clipbrd.h"
#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

// Two frames over a 5 x 3 screen: the second is transparent where it holds index 0 and
// waits 40 hundredths; the animation loops twice.
TGIFImage Animation()
{
    TGIFImage gif;
    for (TColor c : {TColor(0xFFFFFF), TColor(0x0000FF), TColor(0x00FF00)})
        gif.GlobalColorMap().Append(c);
    TGIFSubImage &first = gif.Add();
    auto *loop = static_cast<TGIFAppExtNSLoop *>(first.AddExtension(std::make_unique<TGIFAppExtNSLoop>(&first)));
    loop->Loops = 2;
    first.SetBounds(0, 0, 5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            first.Pixel(x, y) = std::uint8_t((x + y) % 2 + 1);
    TGIFSubImage &second = gif.Add();
    auto *g = static_cast<TGIFGraphicControlExtension *>(
        second.AddExtension(std::make_unique<TGIFGraphicControlExtension>(&second)));
    g->SetDelay(40);
    g->SetTransparentColorIndex(0);
    g->SetTransparent(true);
    second.SetBounds(1, 1, 3, 2);
    second.Pixel(1, 0) = 2;
    return gif;
}

TEST(GIFClipboard, CopiedPictureComesBackIdenticalWithABitmapBesideIt)
{
    TScriptedDialogs dialogs;
    const TGIFImage gif = Animation();
    const unsigned format = Clipbrd::RegisterClipboardFormat("GIF Image");
    Clipboard().Assign(gif);
    EXPECT_TRUE(Clipboard().HasFormat(format));
    EXPECT_EQ(Clipboard().GetAsHandle(format), gif.SaveToBytes());

    TPicture pasted;
    Clipboard().GetPicture(pasted);
    const auto *back = dynamic_cast<const TGIFImage *>(pasted.Graphic());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Count(), 2);
    EXPECT_EQ(back->SaveToBytes(), gif.SaveToBytes());
    EXPECT_EQ(back->Images(1).GraphicControlExtension()->Delay(), 40);

    // Other programs take the picture at rest: the first frame on the whole screen.
    const QImage image = dialogs.clipboardImage;
    ASSERT_EQ(image.width(), 5);
    ASSERT_EQ(image.height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const QRgb expected = (x + y) % 2 ? qRgb(0, 255, 0) : qRgb(255, 0, 0);
            EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, expected & 0xFFFFFF);
        }
}

} // namespace
