#include "imaging/GIFImage.h"

#include <gtest/gtest.h>

namespace {

// Frames over a shared global map (black, red, green, blue).
TGIFSubImage &AddFrame(TGIFImage &gif, int left, int top, std::vector<std::vector<int>> rows, int delay = 0,
                       int disposal = 0, int transparent = -1)
{
    TGIFSubImage &f = gif.Add();
    auto *g = static_cast<TGIFGraphicControlExtension *>(f.AddExtension(std::make_unique<TGIFGraphicControlExtension>(&f)));
    g->SetDelay(delay);
    g->SetDisposal(disposal);
    if (transparent >= 0) {
        g->SetTransparentColorIndex(transparent);
        g->SetTransparent(true);
    }
    f.SetBounds(left, top, int(rows[0].size()), int(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[0].size(); ++x)
            f.Pixel(int(x), int(y)) = std::uint8_t(rows[y][x]);
    return f;
}

TGIFImage Palette4()
{
    TGIFImage gif;
    for (TColor c : {TColor(0), TColor(0x0000FF), TColor(0x00FF00), TColor(0xFF0000)})
        gif.Header().ColorMap().Append(c);
    return gif;
}

TEST(GIFCompact, IdenticalFramesMergeAndTheSecondIsCropped)
{
    for (bool firstTransparent : {true, false}) {
        SCOPED_TRACE(firstTransparent);
        TGIFImage gif = Palette4();
        AddFrame(gif, 0, 0, {{1, 2}, {3, 1}}, 10, 1, firstTransparent ? 0 : -1);
        AddFrame(gif, 0, 0, {{1, 2}, {3, 1}}, 7, 1);
        gif.CompactAnimation(osMerge);
        ASSERT_EQ(gif.Count(), 2);
        const TGIFSubImage &second = gif.Images(1);
        ASSERT_TRUE(second.Transparent());
        const int t = second.GraphicControlExtension()->TransparentColorIndex();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(second.Data()[i], t);
        gif.CompactAnimation(osCrop);
        ASSERT_EQ(gif.Count(), 1);
        EXPECT_EQ(gif.Images(0).GraphicControlExtension()->Delay(), firstTransparent ? 17 : 10);
    }
}

TEST(GIFCompact, MergeKeepsChangedPixelsAndSkipsRestoreToPrevious)
{
    TGIFImage gif = Palette4();
    AddFrame(gif, 0, 0, {{1, 1, 1}}, 5);
    AddFrame(gif, 0, 0, {{2, 2, 2}}, 5, 3); // restored afterwards: not a partner
    AddFrame(gif, 1, 0, {{1, 3}}, 5);
    gif.CompactAnimation(osMerge);
    const TGIFSubImage &last = gif.Images(2);
    ASSERT_TRUE(last.Transparent());
    const int t = last.GraphicControlExtension()->TransparentColorIndex();
    EXPECT_EQ(last.Data()[0], t); // red over red (frame 0)
    EXPECT_EQ(last.Data()[1], 3); // blue over red stays
    // The colours shown by the merged frame over frame 0 are those of the original.
    EXPECT_EQ(gif.Header().ColorMap().EntryColor(t), TColor(0)); // the appended entry is black
}

TEST(GIFCompact, CleanupOfASingleFrame)
{
    TGIFImage gif = Palette4();
    TGIFSubImage &f = AddFrame(gif, 0, 0, {{1, 2}}, 0, 1);
    f.AddExtension(std::make_unique<TGIFAppExtNSLoop>(&f));
    auto *c = static_cast<TGIFCommentExtension *>(f.AddExtension(std::make_unique<TGIFCommentExtension>(&f)));
    c->Text = {"x"};
    gif.CompactAnimation(osCleanup);
    ASSERT_EQ(gif.Count(), 1);
    EXPECT_TRUE(gif.Images(0).Extensions().empty());
    EXPECT_EQ(gif.Images(0).GraphicControlExtension(), nullptr);
    // Saved without extensions it is a GIF87a picture.
    const GIFImage::TGIFBytes b = gif.SaveToBytes();
    EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "GIF87a");
}

TEST(GIFCompact, CleanupKeepsTheLoopOfAnAnimationAndDropsUnusedTransparency)
{
    TGIFImage gif = Palette4();
    TGIFSubImage &a = AddFrame(gif, 0, 0, {{1, 2}}, 5, 1, 3); // index 3 unused
    a.AddExtension(std::make_unique<TGIFAppExtNSLoop>(&a));
    TGIFSubImage &b = AddFrame(gif, 0, 0, {{2, 1}}, 5, 1);
    b.AddExtension(std::make_unique<TGIFAppExtNSLoop>(&b));
    gif.CompactAnimation(osCleanup);
    ASSERT_EQ(gif.Count(), 2);
    EXPECT_FALSE(gif.Images(0).Transparent());
    EXPECT_EQ(gif.Images(0).Extensions().size(), 2u); // loop and delay kept
    EXPECT_EQ(gif.Images(1).Extensions().size(), 1u); // only the delay
    EXPECT_THROW(gif.CompactAnimation(osReduceColors, rePalette), GIFException);
}

TEST(GIFCompact, AllStepsKeepTheComposedFrames)
{
    TGIFImage gif = Palette4();
    AddFrame(gif, 0, 0, {{1, 1, 2, 2}, {3, 3, 1, 1}}, 4, 1);
    AddFrame(gif, 0, 0, {{1, 1, 2, 3}, {3, 3, 1, 1}}, 4, 1);
    AddFrame(gif, 0, 0, {{1, 2, 2, 3}, {3, 3, 1, 2}}, 4, 1);
    std::vector<std::unique_ptr<TBitmap>> before;
    for (int i = 0; i < 3; ++i)
        before.push_back(gif.RenderFrame(i));
    gif.CompactAnimation(osCrop | osMerge | osCleanup | osColorMaps);
    ASSERT_EQ(gif.Count(), 3);
    EXPECT_LT(gif.Images(1).Width() * gif.Images(1).Height(), 8);
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<TBitmap> after = gif.RenderFrame(i);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 16; ++x)
                EXPECT_EQ(after->ScanLine(y)[x], before[std::size_t(i)]->ScanLine(y)[x]) << i << ":" << x << "," << y;
    }
}

} // namespace
