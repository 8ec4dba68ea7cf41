// The image list: its change notices to linked clients, the size that drops the images,
// and masked and greyed drawing.
#include "platform/graphics/Graphics.h"
#include "platform/widgets/ComCtrls.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fills image lists with small bitmaps of one colour from Solid and checks the notices, the image
// count and the drawn pixels. A TChangeLink is registered with a list, counts its changes through
// OnChange and names the list in Sender until one of the two lets go. Two tests add an image of
// the size the list already has, and the drawing test sets the size before it adds.
TBitmap Solid(int w, int h, TColor c)
{
    TBitmap b(w, h, Graphics::pf32bit);
    b.Canvas().Brush().SetColor(c);
    b.Canvas().FillRect(Rect(0, 0, w, h));
    return b;
}

TEST(ImageList, EveryChangeReachesTheLinkedClients)
{
    TImageList list(nullptr);
    list.SetSize(4, 4);
    TChangeLink a, b;
    int na = 0, nb = 0, events = 0;
    a.OnChange = [&] { ++na; };
    b.OnChange = [&] { ++nb; };
    list.OnChange = [&](TObject *) { ++events; };
    list.RegisterChanges(&a);
    list.RegisterChanges(&b);
    list.RegisterChanges(&a); // twice is once
    EXPECT_EQ(a.Sender(), &list);

    list.Add(Solid(4, 4, clRed));
    list.AddMasked(Solid(4, 4, clBlue), clBlue);
    list.Replace(0, Solid(4, 4, clLime));
    list.Delete(1);
    // Add, AddMasked, Replace and Delete give one notice apiece. Link a was registered twice, and
    // would stand at 8 if the second call had counted.
    EXPECT_EQ(na, 4);
    EXPECT_EQ(nb, 4);
    EXPECT_EQ(events, 4);

    list.UnRegisterChanges(&b);
    EXPECT_EQ(b.Sender(), nullptr);
    list.Clear();
    list.Clear(); // nothing left: no notice
    EXPECT_EQ(na, 5);
    EXPECT_EQ(nb, 4);
}

TEST(ImageList, ANewSizeDropsTheImagesAndTellsTheClients)
{
    TImageList list(nullptr);
    list.Add(Solid(16, 16, clRed));
    TChangeLink link;
    int n = 0;
    link.OnChange = [&] { ++n; };
    list.RegisterChanges(&link);
    list.SetWidth(16); // unchanged
    EXPECT_EQ(n, 0);
    EXPECT_EQ(list.Count(), 1);
    list.SetWidth(20);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Width(), 20);
    // Changing the width alone empties the list but leaves the height at 16.
    EXPECT_EQ(list.Height(), 16);
}

TEST(ImageList, WhicheverDiesFirstLeavesTheOtherSound)
{
    auto list = std::make_unique<TImageList>(nullptr);
    {
        TChangeLink shortLived;
        shortLived.OnChange = [] { FAIL() << "a freed link was called"; };
        list->RegisterChanges(&shortLived);
    }
    list->Add(Solid(16, 16, clRed)); // the freed link is gone from the list

    TChangeLink link;
    list->RegisterChanges(&link);
    list.reset();
    EXPECT_EQ(link.Sender(), nullptr); // and its destructor unregisters from nothing
}

TEST(ImageList, MaskedPixelsStayAndDisabledImagesAreGrey)
{
    TImageList list(nullptr);
    list.SetSize(2, 1);
    TBitmap src(2, 1, Graphics::pf32bit);
    src.Canvas().SetPixel(0, 0, clFuchsia);
    src.Canvas().SetPixel(1, 0, RGB(200, 100, 0));
    list.AddMasked(src, clFuchsia);

    TBitmap dst = Solid(4, 1, clWhite);
    list.Draw(dst.Canvas(), 0, 0, 0, true);
    // Drawn two pixels further right, so the masked pixel falls on x 2 and the coloured one on x
    // 3.
    list.Draw(dst.Canvas(), 2, 0, 0, false);
    list.Draw(dst.Canvas(), 0, 0, 5, true); // out of range: nothing
    EXPECT_EQ(dst.Canvas().GetPixel(0, 0), clWhite);
    EXPECT_EQ(dst.Canvas().GetPixel(1, 0), RGB(200, 100, 0));
    EXPECT_EQ(dst.Canvas().GetPixel(2, 0), clWhite);
    // The grey is weighted by channel: (6000 + 5900 + 0) / 100 = 119, and all three channels get
    // that value.
    const int g = (200 * 30 + 100 * 59 + 0 * 11) / 100;
    EXPECT_EQ(dst.Canvas().GetPixel(3, 0), RGB(g, g, g));
}

} // namespace
