/*
 * Builds tiny animations by hand, runs CompactAnimation with chosen steps and checks which pixels,
 * extensions and frames are left. Where the look must survive, Composition renders the frames
 * first and ExpectSameComposition renders them again afterwards; the order matters because
 * compaction changes the picture in place. Other tests read the frames' indices, delays and
 * disposals directly. One test also goes through the stored form, where a switch shared by the
 * whole program decides whether writing compacts, so it has to be put back.
 */
#include "imaging/GIFImage.h"

#include "platform/rtl/ScopeGuards.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Frames over a shared global map (black, red, green, blue).
TGIFSubImage &AddFrame(TGIFImage &gif, int left, int top, std::vector<std::vector<int>> rows, int delay = 0,
                       int disposal = 0, int transparent = -1)
{
    // The frame belongs to `gif`; the caller gets a reference to it. It carries a graphic control
    // extension even when delay and disposal are 0, which is what the cleanup tests count on.
    // `rows` must not be empty, and no row may be shorter than the first, since the first one sets
    // the width that is read from all of them.
    TGIFSubImage &f = gif.Add();
    auto *g = static_cast<TGIFGraphicControlExtension *>(f.AddExtension(std::make_unique<TGIFGraphicControlExtension>(&f)));
    g->SetDelay(delay);
    g->SetDisposal(disposal);
    // Index 0 is a valid transparent index, so only a negative number means none.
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
    // A TColor keeps red in its low byte: 0x0000FF is red and becomes index 1, 0xFF0000 is blue
    // and becomes index 3.
    for (TColor c : {TColor(0), TColor(0x0000FF), TColor(0x00FF00), TColor(0xFF0000)})
        gif.Header().ColorMap().Append(c);
    return gif;
}

// Compaction must not change what any frame shows.
void ExpectSameComposition(const TGIFImage &gif, const std::vector<std::unique_ptr<TBitmap>> &before)
{
    // Frames are matched by index, so this works only where compaction removes no frame; going on
    // with a different count could read past the end of `before`.
    ASSERT_EQ(std::size_t(gif.Count()), before.size());
    for (int i = 0; i < gif.Count(); ++i) {
        std::unique_ptr<TBitmap> after = gif.RenderFrame(i);
        int differing = 0;
        // Rendered rows hold four bytes a pixel. Differences are counted, giving one failure per
        // frame instead of one per byte.
        for (int y = 0; y < gif.Height(); ++y)
            for (int x = 0; x < 4 * gif.Width(); ++x)
                differing += after->ScanLine(y)[x] != before[std::size_t(i)]->ScanLine(y)[x];
        EXPECT_EQ(differing, 0) << "bytes of frame " << i;
    }
}

// Each render is a bitmap of its own, so the result still shows the old state after `gif` is
// compacted.
std::vector<std::unique_ptr<TBitmap>> Composition(const TGIFImage &gif)
{
    std::vector<std::unique_ptr<TBitmap>> frames;
    for (int i = 0; i < gif.Count(); ++i)
        frames.push_back(gif.RenderFrame(i));
    return frames;
}

TEST(GIFCompact, IdenticalFramesMergeAndTheSecondIsCropped)
{
    // The first frame either has a transparent index its pixels don't use, or none at all. The
    // merge needs an index for the second frame in both cases, so the test reads it from the
    // extension instead of expecting a fixed number.
    for (bool firstTransparent : {true, false}) {
        SCOPED_TRACE(firstTransparent);
        TGIFImage gif = Palette4();
        AddFrame(gif, 0, 0, {{1, 2}, {3, 1}}, 10, 1, firstTransparent ? 0 : -1);
        AddFrame(gif, 0, 0, {{1, 2}, {3, 1}}, 7, 1);
        gif.CompactAnimation(GIFImage::osMerge);
        ASSERT_EQ(gif.Count(), 2);
        const TGIFSubImage &second = gif.Images(1);
        ASSERT_TRUE(second.Transparent());
        const int t = second.GraphicControlExtension()->TransparentColorIndex();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(second.Data()[i], t);
        // The merge left the second frame wholly transparent, so cropping finds nothing to keep
        // and removes it; its 7 is added to the first frame's 10.
        gif.CompactAnimation(GIFImage::osCrop);
        ASSERT_EQ(gif.Count(), 1);
        // The frame that remains shows for the time of both.
        EXPECT_EQ(gif.Images(0).GraphicControlExtension()->Delay(), 17);
    }
}

TEST(GIFCompact, MergeKeepsChangedPixelsAndSkipsRestoreToPrevious)
{
    TGIFImage gif = Palette4();
    AddFrame(gif, 0, 0, {{1, 1, 1}}, 5);
    AddFrame(gif, 0, 0, {{2, 2, 2}}, 5, 3); // restored afterwards: not a partner
    // This frame covers x = 1 and 2. What lies under it is frame 0's red, because frame 1 is taken
    // away again after it is shown. Compared with frame 1's green instead, the red pixel would
    // count as changed and stay 1.
    AddFrame(gif, 1, 0, {{1, 3}}, 5);
    gif.CompactAnimation(GIFImage::osMerge);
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
    // With one frame there is nothing to loop, and the graphic control holds no delay and no
    // transparency, so cleanup takes out all three extensions, the comment included.
    TGIFSubImage &f = AddFrame(gif, 0, 0, {{1, 2}}, 0, 1);
    f.AddExtension(std::make_unique<TGIFAppExtNSLoop>(&f));
    auto *c = static_cast<TGIFCommentExtension *>(f.AddExtension(std::make_unique<TGIFCommentExtension>(&f)));
    c->Text = {"x"};
    gif.CompactAnimation(GIFImage::osCleanup);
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
    gif.CompactAnimation(GIFImage::osCleanup);
    ASSERT_EQ(gif.Count(), 2);
    // The pixels are only 1 and 2, so transparent index 3 hides nothing and is switched off. The
    // extension itself stays because it still carries the delay of 5.
    EXPECT_FALSE(gif.Images(0).Transparent());
    EXPECT_EQ(gif.Images(0).Extensions().size(), 2u); // loop and delay kept
    EXPECT_EQ(gif.Images(1).Extensions().size(), 1u); // only the delay
    // Reducing colours by this method is refused with an exception, not passed over silently.
    EXPECT_THROW(gif.CompactAnimation(GIFImage::osReduceColors, GIFImage::rePalette), GIFException);
}

TEST(GIFCompact, AllStepsKeepTheComposedFrames)
{
    TGIFImage gif = Palette4();
    // Every frame differs from the one before: the second only at (3,0), the third at (1,0) and
    // (3,1). None can be dropped, so the count stays 3.
    AddFrame(gif, 0, 0, {{1, 1, 2, 2}, {3, 3, 1, 1}}, 4, 1);
    AddFrame(gif, 0, 0, {{1, 1, 2, 3}, {3, 3, 1, 1}}, 4, 1);
    AddFrame(gif, 0, 0, {{1, 2, 2, 3}, {3, 3, 1, 2}}, 4, 1);
    const std::vector<std::unique_ptr<TBitmap>> before = Composition(gif);
    gif.CompactAnimation(GIFImage::osCrop | GIFImage::osMerge | GIFImage::osCleanup | GIFImage::osColorMaps);
    ASSERT_EQ(gif.Count(), 3);
    // An uncropped frame has 4 x 2 = 8 pixels. Without this check, a compaction that did nothing
    // would pass the comparison below.
    EXPECT_LT(gif.Images(1).Width() * gif.Images(1).Height(), 8);
    ExpectSameComposition(gif, before);
}

TEST(GIFCompact, StoredFormKeepsThePictureCompactedOnlyWhenSwitchedOn)
{
    auto animation = [] {
        TGIFImage gif = Palette4();
        AddFrame(gif, 0, 0, {{1, 1, 2, 2}, {3, 3, 1, 1}}, 4, 1);
        AddFrame(gif, 0, 0, {{1, 1, 2, 3}, {3, 3, 1, 1}}, 4, 1);
        return gif;
    };
    TGIFImage gif = animation();
    const std::vector<std::unique_ptr<TBitmap>> before = Composition(gif);
    const GIFImage::TGIFBytes plain = gif.SaveToBytes();
    // The plain form is expected only while the switch is off; a test that left it on would be
    // noticed here.
    ASSERT_FALSE(GIFImage::OptimizeOnStreamWrite());
    std::ostringstream off(std::ios::binary);
    gif.WriteData(off);
    EXPECT_EQ(off.str(), std::string(plain.begin(), plain.end()));

    GIFImage::SetOptimizeOnStreamWrite(true);
    // The guard switches it off on every way out, including the early return of a failed ASSERT,
    // so later tests are not affected.
    TOnExit restore([] { GIFImage::SetOptimizeOnStreamWrite(false); });
    std::ostringstream on(std::ios::binary);
    gif.WriteData(on);
    EXPECT_LT(on.str().size(), plain.size());
    // Writing compacts `gif` itself, not a copy; the two frames differ only at (3,0). That is why
    // `before` was rendered ahead of it.
    EXPECT_EQ(gif.Images(1).Width() * gif.Images(1).Height(), 1); // only the changed pixel is left
    TGIFImage stored;
    std::istringstream in(on.str(), std::ios::binary);
    stored.LoadFromStream(in);
    ExpectSameComposition(stored, before);
}

TEST(GIFCompact, DisposalIsDroppedOnlyWhenTheNextFrameCoversTheFrame)
{
    // Right and bottom edges are exclusive: TRect(1, 0, 3, 1) is two pixels wide and one high.
    // When the opaque next frame covers all of the first, whatever the disposal would clear is
    // painted over anyway, so it can become 0. When the next frame lies inside, the cleared border
    // stays visible and the disposal has to remain.
    struct Case {
        const char *name;
        int disposal;
        TRect first, next;
        int disposalAfter;
    } cases[] = {
        {"NextCoversTheFrame", 2, TRect(1, 0, 3, 1), TRect(0, 0, 4, 2), 0},
        {"NextInsideTheFrame", 2, TRect(0, 0, 4, 2), TRect(1, 0, 3, 1), 2},
        {"NextInsideRestoreToPrevious", 3, TRect(0, 0, 4, 2), TRect(1, 1, 2, 2), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGIFImage gif = Palette4();
        // A red ground under both frames makes clearing, restoring and leaving in place look
        // different.
        AddFrame(gif, 0, 0, {{1, 1, 1, 1}, {1, 1, 1, 1}}, 5, 1);
        const auto rows = [](const TRect &r, int colour) {
            return std::vector<std::vector<int>>(std::size_t(r.Bottom - r.Top),
                                                 std::vector<int>(std::size_t(r.Right - r.Left), colour));
        };
        AddFrame(gif, c.first.Left, c.first.Top, rows(c.first, 2), 5, c.disposal);
        AddFrame(gif, c.next.Left, c.next.Top, rows(c.next, 3), 5, 1);
        const std::vector<std::unique_ptr<TBitmap>> before = Composition(gif);
        gif.CompactAnimation(GIFImage::osCleanup);
        EXPECT_EQ(gif.Images(1).GraphicControlExtension()->Disposal(), c.disposalAfter);
        ExpectSameComposition(gif, before);
    }
}

TEST(GIFCompact, TransparentIndexOfAnotherFrameIsReusedOnlyWhenUnused)
{
    TGIFImage gif = Palette4();
    // Blue (3) is the first frame's transparent index, and a colour the second frame shows.
    AddFrame(gif, 0, 0, {{1, 1, 2, 3}}, 5, 1, 3);
    // The reference is still used after compaction, which holds because merging alone keeps the
    // frame. Pixels 0 and 2 repeat the first frame; pixel 1 changes to blue, so using 3 as the
    // transparent index would make it vanish.
    TGIFSubImage &second = AddFrame(gif, 0, 0, {{1, 3, 2, 3}}, 5, 1);
    const std::vector<std::unique_ptr<TBitmap>> before = Composition(gif);
    gif.CompactAnimation(GIFImage::osMerge);
    ASSERT_TRUE(second.Transparent());
    EXPECT_NE(second.GraphicControlExtension()->TransparentColorIndex(), 3);
    EXPECT_EQ(second.Data()[1], 3);
    ExpectSameComposition(gif, before);

    // Where the frame does not use it, the index is shared and the map does not grow.
    TGIFImage shared = Palette4();
    AddFrame(shared, 0, 0, {{1, 1, 2, 3}}, 5, 1, 3);
    TGIFSubImage &third = AddFrame(shared, 0, 0, {{1, 2, 2, 1}}, 5, 1);
    shared.CompactAnimation(GIFImage::osMerge);
    EXPECT_EQ(third.GraphicControlExtension()->TransparentColorIndex(), 3);
    EXPECT_EQ(shared.Header().ColorMap().Count(), 4);
}

TEST(GIFCompact, UndefinedDisposalsCountAsLeavingTheFrameInPlace)
{
    // 1 is the defined way to leave a frame in place; 4 and 7 are beyond the defined values 0 to 3
    // and must be treated alike.
    for (int disposal : {1, 4, 7}) {
        SCOPED_TRACE(disposal);
        TGIFImage gif = Palette4();
        AddFrame(gif, 0, 0, {{1, 2}}, 0, disposal);
        AddFrame(gif, 0, 0, {{2, 1}}, 5, 1);
        gif.CompactAnimation(GIFImage::osCleanup);
        // No delay, no transparency: the graphic control says nothing a reader needs.
        EXPECT_EQ(gif.Images(0).GraphicControlExtension(), nullptr);
    }
}

} // namespace
