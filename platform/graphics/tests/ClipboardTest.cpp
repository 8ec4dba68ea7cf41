// The clipboard goes through the dialog service: tests hold a scripted clipboard, and the
// Qt service is checked on the offscreen platform's own clipboard.
#include "platform/graphics/Clipbrd.h"
#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

// The red block covers columns 1 to 3 and rows 1 to 2, because the right and bottom of a TRect are
// left out. So pixel (2, 2) is red and (0, 0) stays white, the two places the tests probe.
TBitmap Sample()
{
    TBitmap b(6, 4);
    b.Canvas().Brush().SetColor(clWhite);
    b.Canvas().FillRect(TRect(0, 0, 6, 4));
    b.Canvas().Brush().SetColor(clRed);
    b.Canvas().FillRect(TRect(1, 1, 4, 3));
    return b;
}

TColor PixelOf(TPicture &Picture, int X, int Y) { return Picture.Bitmap().Canvas().Pixels(X, Y); }

// A picture class with a clipboard format of its own: a bitmap saved with a tag before it.
class TTaggedPicture : public TBitmap {
public:
    // The tag goes out before the bitmap's own bytes, in the order LoadFromStream takes them back.
    void SaveToStream(std::ostream &out) const override
    {
        out << "TAG";
        TBitmap::SaveToStream(out);
    }
    void LoadFromStream(std::istream &in) override
    {
        // The array has no room for a terminator, so the string below is built with its length of
        // 3. A stream of fewer than three bytes fails in the read and ends in the same exception
        // as a wrong tag.
        char tag[3] = {};
        if (!in.read(tag, 3) || std::string(tag, 3) != "TAG")
            throw EInvalidGraphic("Not a tagged picture");
        TBitmap::LoadFromStream(in);
    }
    // A copy taken through a TGraphic pointer keeps this class, and with it the tag when it is
    // saved.
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TTaggedPicture>(*this); }
};

TEST(Clipboard, FormatsOfTheSameNameShareTheirNumber)
{
    const unsigned gif = Clipbrd::RegisterClipboardFormat("GIF Image");
    // Registered formats on Windows are numbered from 0xC000, so 0xBFFF, used below, is just under
    // the range and has no name.
    EXPECT_GE(gif, 0xC000u);
    // The lookup ignores case, while the name given back keeps the spelling registered first.
    EXPECT_EQ(Clipbrd::RegisterClipboardFormat("gif image"), gif);
    EXPECT_NE(Clipbrd::RegisterClipboardFormat("Chart Picture"), gif);
    EXPECT_EQ(Clipbrd::ClipboardFormatName(gif), "GIF Image");
    EXPECT_EQ(Clipbrd::RegisterClipboardFormat(""), 0u);
    EXPECT_EQ(Clipbrd::ClipboardFormatName(0xBFFF), "");
}

TEST(Clipboard, TextAndBitmapGoThroughTheService)
{
    // Declared before the first use of the clipboard: the calls that follow end in this object's
    // fields, where the test reads them.
    TScriptedDialogs dialogs;
    Clipboard().SetAsText("tab\tseparated");
    EXPECT_EQ(dialogs.clipboardText, "tab\tseparated");
    EXPECT_TRUE(Clipboard().HasFormat(Clipbrd::CF_TEXT));
    EXPECT_FALSE(Clipboard().HasFormat(Clipbrd::CF_BITMAP));

    Clipboard().Assign(Sample());
    EXPECT_TRUE(Clipboard().HasFormat(Clipbrd::CF_BITMAP));
    TPicture picture;
    Clipboard().GetPicture(picture);
    EXPECT_EQ(picture.Width(), 6);
    EXPECT_EQ(PixelOf(picture, 2, 2), clRed);
    EXPECT_EQ(PixelOf(picture, 0, 0), clWhite);
}

TEST(Clipboard, MetafileTravelsAsItselfWithABitmapOfIt)
{
    TScriptedDialogs dialogs;
    TMetafile drawing;
    drawing.SetWidth(20);
    drawing.SetHeight(10);
    {
        TMetafileCanvas c(drawing);
        c.Brush().SetColor(clBlue);
        // Only columns 0 to 9 of the 20 are painted, so x = 5 falls in the blue half and x = 15 in
        // the half never drawn.
        c.FillRect(TRect(0, 0, 10, 10));
    }
    Clipboard().Assign(drawing);
    EXPECT_TRUE(Clipboard().HasFormat(Clipbrd::CF_ENHMETAFILE));
    // Programs that take only pictures see it drawn: blue left, white right.
    ASSERT_FALSE(dialogs.clipboardImage.isNull());
    // The mask drops the alpha byte. A QRgb has blue in its lowest byte, unlike a TColor, hence
    // the number here and clBlue for the same colour further down.
    EXPECT_EQ(dialogs.clipboardImage.pixel(5, 5) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(dialogs.clipboardImage.pixel(15, 5) & 0xFFFFFF, 0xFFFFFFu);
    TPicture picture;
    Clipboard().GetPicture(picture);
    ASSERT_NE(dynamic_cast<TMetafile *>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 20);
    EXPECT_EQ(PixelOf(picture, 5, 5), clBlue);
}

TEST(Clipboard, ClaimedFormatComesBackAsItsClass)
{
    TScriptedDialogs dialogs;
    const unsigned tagged = Clipbrd::RegisterClipboardFormat("Tagged Picture");
    // The factory is what lets GetPicture make an object of this class from nothing but the
    // format's number.
    Clipbrd::RegisterPictureFormat(tagged, "TTaggedPicture", [] { return std::make_unique<TTaggedPicture>(); });
    TTaggedPicture original;
    original.Assign(Sample());
    Clipboard().Assign(original);
    // The data is filed under the format's name, and at() throws if Assign put nothing there. The
    // first three bytes show that the overridden SaveToStream wrote it.
    const std::vector<std::uint8_t> &data = dialogs.clipboardData.at("Tagged Picture");
    EXPECT_EQ(std::string(data.begin(), data.begin() + 3), "TAG");
    TPicture picture;
    Clipboard().GetPicture(picture);
    EXPECT_NE(dynamic_cast<TTaggedPicture *>(picture.Graphic()), nullptr);
    EXPECT_EQ(PixelOf(picture, 2, 2), clRed);

    // Data of the format that its class cannot read: the picture stays as it was.
    Clipboard().SetAsHandle(tagged, {'x', 'y'});
    // Two bytes are too few for the tag, so TTaggedPicture::LoadFromStream throws before it
    // reaches the bitmap's part.
    EXPECT_THROW(Clipboard().GetPicture(picture), EInvalidGraphic);
    EXPECT_NE(dynamic_cast<TTaggedPicture *>(picture.Graphic()), nullptr);
    // Takes back the registration under the class name it was made with, so tests that run later
    // in this process do not meet it.
    Clipbrd::UnregisterPictureFormat("TTaggedPicture");
}

TEST(Clipboard, NoPictureIsAnUnsupportedFormat)
{
    TScriptedDialogs dialogs;
    Clipboard().SetAsText("only text");
    TPicture picture;
    // The picture starts with a graphic of its own, so the width of 6 checked after the failure
    // shows it was not emptied.
    picture.SetGraphic(std::make_unique<TBitmap>(Sample()));
    // Caught by hand rather than with EXPECT_THROW because the message is compared too.
    try {
        Clipboard().GetPicture(picture);
        FAIL() << "no exception";
    } catch (const EClipboardException &e) {
        EXPECT_STREQ(e.what(), "Unsupported clipboard format");
    }
    EXPECT_EQ(picture.Width(), 6);
    EXPECT_THROW(Clipboard().SetAsHandle(0xBFFF, {1}), EClipboardException);
    // With a picture as well: refused before anything is put on the clipboard.
    EXPECT_THROW(Clipboard().SetAsHandle(0xBFFF, {1}, TBitmap(4, 3)), EClipboardException);
    EXPECT_EQ(Clipboard().AsText(), "only text");
}

TEST(Clipboard, QtServiceKeepsFormatsOfTheProgramsOwn)
{
    TQtDialogService qt;
    // The zero and the 255 would show up data that was cut at a terminator or passed through a
    // text conversion.
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 255};
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    qt.SetClipboardData("GIF Image", bytes, image);
    EXPECT_TRUE(qt.ClipboardHasData("GIF Image"));
    EXPECT_FALSE(qt.ClipboardHasData("Other"));
    EXPECT_EQ(qt.ClipboardData("GIF Image"), bytes);
    EXPECT_EQ(qt.ClipboardImage().size(), QSize(3, 2));
    qt.SetClipboardText("plain");
    // New text replaces the whole content, the program's own format included.
    EXPECT_FALSE(qt.ClipboardHasData("GIF Image"));
}

} // namespace
