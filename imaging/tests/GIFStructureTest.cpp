/*
 * Checks that a GIF picture survives being written to bytes and read again, and that frames,
 * colour maps and extensions keep their rules while being edited. Many tests build a picture in
 * memory, save it, load the bytes into a second picture and compare. Others write the file by hand
 * with RoundTripGif, so that flags and block sizes can be chosen freely. A frame owns its
 * extensions, and both its pixels and its transparent index refer to its colour map, so they have
 * to change together when that map is reordered.
 */
#include "imaging/GIFImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Saves and loads through memory. The returned picture holds what the bytes carried, so a field
// lost in writing shows up as a difference. A picture with nothing to write makes SaveToBytes
// throw here.
TGIFImage Reload(const TGIFImage &gif)
{
    const Bytes b = gif.SaveToBytes();
    TGIFImage back;
    back.LoadFromBytes(b.data(), b.size());
    return back;
}

// Adds a 2 x 2 frame with white as index 0 and black as index 1. New pixels are 0, so the frame is
// white but for the lower right pixel.
void AddPixelFrame(TGIFImage &gif)
{
    TGIFSubImage &f = gif.Add();
    f.ColorMap().Append(TColor(0xFFFFFF));
    f.ColorMap().Append(TColor(0));
    f.SetBounds(0, 0, 2, 2);
    f.Pixel(1, 1) = 1;
}

TEST(GIFStructure, CommentLinesAreSplitIntoSubBlocksAndEmptyLinesVanish)
{
    TGIFImage gif;
    AddPixelFrame(gif);
    // The frame takes over the extension and hands back a plain pointer for filling in its fields;
    // the cast needs no check because the object was made as that type on the spot.
    auto *c = static_cast<TGIFCommentExtension *>(
        gif.Images(0).AddExtension(std::make_unique<TGIFCommentExtension>(&gif.Images(0))));
    // A sub-block holds at most 255 bytes, so 300 characters come back as lines of 255 and 45. An
    // empty line would be written as a length of 0, which ends the extension, so it has to be left
    // out.
    c->Text = {std::string(300, 'x'), "", "end"};
    TGIFImage back = Reload(gif);
    ASSERT_EQ(back.Images(0).Extensions().size(), 1u);
    auto *r = dynamic_cast<TGIFCommentExtension *>(back.Images(0).Extensions()[0].get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Text, (std::vector<std::string>{std::string(255, 'x'), std::string(45, 'x'), "end"}));
}

TEST(GIFStructure, LoopingAndUnknownApplicationExtensionsRoundTrip)
{
    TGIFImage gif;
    AddPixelFrame(gif);
    TGIFSubImage &f = gif.Images(0);
    auto *loop = static_cast<TGIFAppExtNSLoop *>(f.AddExtension(std::make_unique<TGIFAppExtNSLoop>(&f)));
    // Written as a sub-block of 3 bytes: the id 1, then the count low byte first, 7 and 0. One
    // more 0 closes the extension.
    loop->Loops = 7;
    auto *unknown =
        static_cast<TGIFUnknownAppExtension *>(f.AddExtension(std::make_unique<TGIFUnknownAppExtension>(&f)));
    // The identifier is 11 bytes with no terminating zero, so the exact length is copied.
    std::memcpy(unknown->Identifier.data(), "XMP DataXMP", 11);
    unknown->Blocks = {Bytes{1, 2, 3}, Bytes(255, 9)};
    const Bytes bytes = gif.SaveToBytes();
    // The looping extension without a buffer size: only the loop sub-block.
    const Bytes loopBytes = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 7, 0, 0};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), loopBytes.begin(), loopBytes.end()), bytes.end());
    TGIFImage back;
    back.LoadFromBytes(bytes.data(), bytes.size());
    ASSERT_EQ(back.Images(0).Extensions().size(), 2u);
    auto *l = dynamic_cast<TGIFAppExtNSLoop *>(back.Images(0).Extensions()[0].get());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Loops, 7);
    auto *u = dynamic_cast<TGIFUnknownAppExtension *>(back.Images(0).Extensions()[1].get());
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->IdentifierText(), "XMP DataXMP");
    EXPECT_EQ(u->Blocks, unknown->Blocks);
    EXPECT_EQ(back.SaveToBytes(), bytes);
}

TEST(GIFStructure, ExtensionsAfterTheLastImageBecomeAnEmptyFrame)
{
    TGIFImage gif;
    AddPixelFrame(gif);
    // This frame gets no bounds, so the file has no image for it. When read back, a comment with
    // no image after it still needs a frame to hold it, hence the count of 2.
    TGIFSubImage &tail = gif.Add();
    auto *c = static_cast<TGIFCommentExtension *>(tail.AddExtension(std::make_unique<TGIFCommentExtension>(&tail)));
    c->Text = {"bye"};
    const Bytes bytes = gif.SaveToBytes();
    EXPECT_EQ(bytes[bytes.size() - 1], ';');
    TGIFImage back;
    back.LoadFromBytes(bytes.data(), bytes.size());
    ASSERT_EQ(back.Count(), 2);
    EXPECT_TRUE(back.Images(1).Empty());
    EXPECT_EQ(back.Images(1).Extensions().size(), 1u);
    EXPECT_EQ(back.SaveToBytes(), bytes);
}

TEST(GIFStructure, VersionComesFromTheFrames)
{
    TGIFImage none;
    EXPECT_EQ(none.RequiredVersion(), GIFImage::verNone);
    // Caught by hand to check the message as well; ADD_FAILURE reports the case where nothing is
    // thrown.
    try {
        none.SaveToBytes();
        ADD_FAILURE();
    } catch (const GIFException &e) {
        EXPECT_STREQ(e.what(), "Unsupported GIF version");
    }
    // A frame of no pixels and no extensions writes nothing: a picture of only such frames
    // is refused as one without frames is, not saved as a file that cannot be saved again.
    TGIFImage blank;
    blank.Add();
    blank.Add();
    EXPECT_EQ(blank.RequiredVersion(), GIFImage::verNone);
    EXPECT_THROW(blank.SaveToBytes(), GIFException);
    TGIFImage gif;
    // The blank frame goes in front, so it is Images(0) below. It asks for no version of its own,
    // and the pixel frame needs just GIF87a.
    gif.Add();
    AddPixelFrame(gif);
    gif.Header().SetAspectRatio(49); // the header's own needs are not consulted
    Bytes b = gif.SaveToBytes();
    EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "GIF87a");
    // This kind of extension belongs to GIF89a. It is put on the frame without pixels, so even
    // such a frame raises the version of the file.
    gif.Images(0).AddExtension(std::make_unique<TGIFGraphicControlExtension>(&gif.Images(0)));
    b = gif.SaveToBytes();
    EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "GIF89a");
}

TEST(GIFStructure, GraphicControlFieldsAndTheFrameLink)
{
    TGIFImage gif;
    AddPixelFrame(gif);
    TGIFSubImage &f = gif.Images(0);
    auto *g = static_cast<TGIFGraphicControlExtension *>(f.AddExtension(std::make_unique<TGIFGraphicControlExtension>(&f)));
    EXPECT_EQ(f.GraphicControlExtension(), g);
    g->SetDisposal(2);
    // The two bytes differ, so a delay stored in mixed byte orders would not read back as 0x1234.
    g->SetDelay(0x1234);
    g->SetTransparent(true);
    EXPECT_TRUE(f.Transparent());
    std::vector<std::string> notices;
    gif.OnNotice = [&](const void *, int, const std::string &m) { notices.push_back(m); };
    // An index outside the map is no exception: it becomes 0 and the notice handler is told. Index
    // 1 is set afterwards, so the reloaded value can be told from that fallback.
    g->SetTransparentColorIndex(5); // the map has 2 entries
    EXPECT_EQ(g->TransparentColorIndex(), 0);
    EXPECT_EQ(notices, std::vector<std::string>{"Invalid color index"});
    g->SetTransparentColorIndex(1);
    TGIFImage back = Reload(gif);
    const TGIFGraphicControlExtension *r = back.Images(0).GraphicControlExtension();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Disposal(), 2);
    EXPECT_EQ(r->Delay(), 0x1234);
    EXPECT_EQ(r->TransparentColorIndex(), 1);
    EXPECT_TRUE(back.Images(0).Transparent());
    // Transparency is held by the extension, so removing it makes the frame opaque again.
    f.RemoveExtension(g);
    EXPECT_EQ(f.GraphicControlExtension(), nullptr);
    EXPECT_FALSE(f.Transparent());
}

TEST(GIFColorMap, AppendFindAndPadding)
{
    TGIFColorMap map;
    for (int i = 0; i < 256; ++i)
        map.Append(TColor(i));
    EXPECT_THROW(map.Append(TColor(1)), GIFException);
    EXPECT_EQ(map.Count(), 256);
    EXPECT_EQ(map.IndexBits(), 8);

    // A table is written with a power of two of entries: 5 colours need 3 bits, so 8 entries of 3
    // bytes, 24 in all. One colour still takes 1 bit and so 2 entries, while an empty map writes
    // nothing.
    struct Case {
        int colors, bits;
        std::size_t bytes;
    } cases[] = {{0, 0, 0}, {1, 1, 6}, {2, 1, 6}, {3, 2, 12}, {5, 3, 24}, {129, 8, 768}};
    for (const Case &c : cases) {
        TGIFColorMap m;
        // Counting from 1 keeps the real colours different from the zero padding.
        for (int i = 0; i < c.colors; ++i)
            m.Append(TColor(0x010101 * (i + 1)));
        EXPECT_EQ(m.IndexBits(), c.bits) << c.colors;
        Bytes out;
        m.SaveToStream(out);
        ASSERT_EQ(out.size(), c.bytes) << c.colors;
        for (std::size_t i = std::size_t(c.colors) * 3; i < out.size(); ++i)
            EXPECT_EQ(out[i], 0);
    }

    TGIFColorMap dup;
    dup.Append(TColor(0x0000FF));
    dup.Append(TColor(0x00FF00));
    dup.Append(TColor(0x0000FF));
    // Entries 0 and 2 hold the same colour. Unsorted, the last one is found; marked sorted, the
    // first, so the flag alone changes the answer.
    EXPECT_EQ(dup.Find(TColor(0x0000FF)), 2);
    dup.SetSorted(true);
    EXPECT_EQ(dup.Find(TColor(0x0000FF)), 0);
    EXPECT_EQ(dup.Find(TColor(0x123456)), -1);
    EXPECT_THROW(dup.RemoveEntry(3), GIFException);
    TGIFColorMap empty;
    EXPECT_THROW(empty.EntryColor(0), GIFException);
}

TEST(GIFColorMap, ReorderByUseRemapsPixelsAndTheTransparentIndex)
{
    TGIFImage gif;
    TGIFSubImage &f = gif.Add();
    for (TColor c : {TColor(0x111111), TColor(0x222222), TColor(0x333333), TColor(0x444444)})
        f.ColorMap().Append(c);
    f.SetBounds(0, 0, 6, 1);
    const std::uint8_t px[6] = {2, 2, 2, 0, 0, 3}; // colour 1 unused
    for (int x = 0; x < 6; ++x)
        f.Pixel(x, 0) = px[x];
    auto *g = static_cast<TGIFGraphicControlExtension *>(f.AddExtension(std::make_unique<TGIFGraphicControlExtension>(&f)));
    g->SetTransparentColorIndex(3);
    g->SetTransparent(true);
    // Entries 0 to 3 are used 2, 0, 3 and 1 times, so old entry 2 moves to 0, 0 to 1 and 3 to 2,
    // and entry 1 is dropped. Pixels and the transparent index must be renumbered with the map, or
    // they would show other colours.
    EXPECT_TRUE(f.ColorMap().CompactByUse());
    EXPECT_TRUE(f.ColorMap().Sorted());
    ASSERT_EQ(f.ColorMap().Count(), 3);
    EXPECT_EQ(f.ColorMap().EntryColor(0), TColor(0x333333));
    EXPECT_EQ(f.ColorMap().EntryColor(1), TColor(0x111111));
    EXPECT_EQ(f.ColorMap().EntryColor(2), TColor(0x444444));
    for (int x = 0; x < 6; ++x) // the colours shown are unchanged
        EXPECT_EQ(f.ColorMap().EntryColor(f.Pixel(x, 0)), TColor(0x111111 * (px[x] + 1)));
    EXPECT_EQ(g->TransparentColorIndex(), 2);

    // Already in decreasing order of use: nothing moves, the map is marked sorted.
    TGIFImage ordered;
    TGIFSubImage &o = ordered.Add();
    o.ColorMap().Append(TColor(1));
    o.ColorMap().Append(TColor(2));
    o.SetBounds(0, 0, 3, 1);
    o.Pixel(2, 0) = 1;
    EXPECT_TRUE(o.ColorMap().CompactByUse());
    EXPECT_EQ(o.ColorMap().Count(), 2);
    EXPECT_EQ(o.Pixel(2, 0), 1);
}

TEST(GIFFrame, BoundsPixelsAndTrimming)
{
    TGIFImage gif;
    std::vector<std::string> notices;
    gif.OnNotice = [&](const void *, int, const std::string &m) { notices.push_back(m); };
    TGIFSubImage &f = gif.Add();
    f.ColorMap().Append(TColor(0));
    f.ColorMap().Append(TColor(0xFFFFFF));
    // Growing from an empty screen gives no notice, unlike the widening below.
    f.SetBounds(0, 0, 4, 3);
    EXPECT_EQ(gif.Width(), 4);
    EXPECT_TRUE(notices.empty());
    f.Pixel(3, 2) = 1;
    f.SetWidth(6); // reallocates zero-filled, and the screen grows with a notice
    EXPECT_EQ(f.Pixel(3, 2), 0);
    EXPECT_EQ(gif.Width(), 6);
    EXPECT_NE(std::find(notices.begin(), notices.end(), "Image width too small for contained frames"), notices.end());
    EXPECT_THROW(f.Pixel(6, 0), GIFException);
    EXPECT_THROW(f.ScanLine(-1), GIFException);

    auto *g = static_cast<TGIFGraphicControlExtension *>(f.AddExtension(std::make_unique<TGIFGraphicControlExtension>(&f)));
    g->SetTransparentColorIndex(0);
    g->SetTransparent(true);
    // Index 0 is transparent and fills the frame except for these two pixels. Their box runs over
    // columns 2 to 4 and rows 1 to 2, so the frame shrinks to 3 x 2 at (2, 1), and old pixel (4,
    // 2) becomes (2, 1).
    f.Pixel(2, 1) = 1;
    f.Pixel(4, 2) = 1;
    f.TrimTransparentBorders();
    EXPECT_EQ(f.Left(), 2);
    EXPECT_EQ(f.Top(), 1);
    EXPECT_EQ(f.Width(), 3);
    EXPECT_EQ(f.Height(), 2);
    EXPECT_EQ(f.Pixel(0, 0), 1);
    EXPECT_EQ(f.Pixel(2, 1), 1);
    EXPECT_EQ(f.Pixel(1, 0), 0);
    // With the last two opaque pixels cleared there is nothing to keep, and trimming leaves an
    // empty frame instead of failing.
    f.Pixel(0, 0) = 0;
    f.Pixel(2, 1) = 0;
    f.TrimTransparentBorders();
    EXPECT_TRUE(f.Empty());
}

TEST(GIFPicture, RegisteredAndLoadedThroughThePictureHolder)
{
    // The holder finds the class by file extension, so registration has to come first.
    GIFImage::Register();
    std::unique_ptr<TGraphic> g = TPicture::CreateForExtension("GIF");
    ASSERT_NE(g, nullptr);
    ASSERT_NE(dynamic_cast<TGIFImage *>(g.get()), nullptr);
    TGIFImage gif;
    AddPixelFrame(gif);
    std::stringstream s;
    gif.SaveToStream(s);
    g->LoadFromStream(s);
    EXPECT_EQ(g->Width(), 2);
    EXPECT_EQ(g->Height(), 2);
    std::unique_ptr<TGraphic> copy = g->Clone();
    EXPECT_EQ(static_cast<TGIFImage &>(*copy).Images(0).Pixel(1, 1), 1);
    // Drawn at double size: the black pixel covers the lower right quarter.
    TBitmap target(4, 4, Graphics::pf24bit);
    // Each source pixel covers 2 x 2 target pixels, so the black one at (1, 1) fills columns and
    // rows 2 and 3. Byte 9 of a row is the blue of column 3, at 3 bytes a pixel.
    g->Draw(target.Canvas(), TRect(0, 0, 4, 4));
    EXPECT_EQ(target.ScanLine(3)[9], 0);
    EXPECT_EQ(target.ScanLine(0)[0], 255);
}

TEST(GIFPicture, FromBitmapsOfDifferentDepths)
{
    TBitmap indexed(3, 2, Graphics::pf8bit);
    indexed.SetPalette({TColor(0x0000FF), TColor(0x00FF00), TColor(0xFF0000)});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            indexed.ScanLine(y)[x] = std::uint8_t((x + y) % 3);
    TGIFImage gif;
    gif.Assign(indexed);
    ASSERT_EQ(gif.Count(), 1);
    EXPECT_EQ(gif.Images(0).ColorMap().EntryColor(2), TColor(0xFF0000)); // palette order kept
    EXPECT_EQ(gif.Images(0).Pixel(2, 1), 0);

    TBitmap rgb(2, 2, Graphics::pf24bit);
    const std::uint8_t bgr[4][3] = {{10, 20, 30}, {40, 50, 60}, {10, 20, 30}, {0, 0, 255}};
    for (int i = 0; i < 4; ++i)
        std::memcpy(rgb.ScanLine(i / 2) + 3 * (i % 2), bgr[i], 3);
    TGIFImage exact;
    // Without reduction the frame takes the colours as they are: pixels 0 and 2 are equal, so four
    // pixels need 3 entries.
    exact.SetReductionMethod(GIFImage::reNone);
    exact.Assign(rgb);
    const TGIFSubImage &f = exact.Images(0);
    EXPECT_EQ(f.ColorMap().Count(), 3);
    EXPECT_EQ(f.EffectiveColorMap().EntryColor(f.Data()[0]), TColor(30 | (20 << 8) | (10 << 16)));
    EXPECT_EQ(f.Data()[0], f.Data()[2]);
    EXPECT_EQ(f.EffectiveColorMap().EntryColor(f.Data()[3]), TColor(0x0000FF));

    TBitmap many(300, 1, Graphics::pf24bit);
    // Blue carries the low byte of x and green the high one: x = 256 is blue 0, green 1. All 300
    // colours therefore differ, 44 more than a table holds.
    for (int x = 0; x < 300; ++x) {
        many.ScanLine(0)[3 * x] = std::uint8_t(x);
        many.ScanLine(0)[3 * x + 1] = std::uint8_t(x >> 8);
    }
    TGIFImage overflow;
    overflow.SetReductionMethod(GIFImage::reNone);
    try {
        overflow.Assign(many);
        ADD_FAILURE();
    } catch (const GIFException &e) {
        EXPECT_STREQ(e.what(), "Color table overflow");
    }
    // A failed Assign must not leave a half-built frame behind.
    EXPECT_EQ(overflow.Count(), 0);
}

} // namespace

namespace {

TEST(GIFPicture, TransparencyFromBitmapsAndOtherGraphics)
{
    // A transparent bitmap: pixels of its transparent colour become the
    // frame's transparent index (a new black entry).
    TBitmap bmp(3, 1, Graphics::pf24bit);
    const std::uint8_t bgr[3][3] = {{0, 0, 255}, {0, 255, 0}, {0, 0, 255}};
    for (int x = 0; x < 3; ++x)
        std::memcpy(bmp.ScanLine(0) + 3 * x, bgr[x], 3);
    bmp.SetTransparentColor(TColor(0x0000FF));
    bmp.SetTransparent(true);
    TGIFImage gif;
    gif.SetReductionMethod(GIFImage::reNone);
    gif.Assign(bmp);
    const TGIFSubImage &f = gif.Images(0);
    ASSERT_TRUE(f.Transparent());
    // Reading the index needs the extension, which the transparency check above has just
    // established.
    const int t = f.GraphicControlExtension()->TransparentColorIndex();
    EXPECT_EQ(f.Data()[0], t);
    EXPECT_EQ(f.Data()[2], t);
    EXPECT_NE(f.Data()[1], t);
    EXPECT_EQ(f.EffectiveColorMap().EntryColor(f.Data()[1]), TColor(0x00FF00));

    // A transparent bitmap of 256 colours has no room for the mask colour.
    TBitmap full(256, 1, Graphics::pf8bit);
    std::vector<TColor> pal;
    for (int i = 0; i < 256; ++i) {
        pal.push_back(TColor(i));
        full.ScanLine(0)[i] = std::uint8_t(i);
    }
    full.SetPalette(pal);
    full.SetTransparentColor(TColor(5));
    full.SetTransparent(true);
    TGIFImage opaque;
    // Transparency is given up rather than a colour: all 256 entries stay and the frame is opaque.
    opaque.Assign(full);
    EXPECT_FALSE(opaque.Images(0).Transparent());
    EXPECT_EQ(opaque.Images(0).ColorMap().Count(), 256);

    // A metafile that draws only the left half: the right half is transparent.
    TMetafile meta;
    meta.SetWidth(4);
    meta.SetHeight(2);
    {
        // The block ends the canvas before the metafile is assigned: in the VCL the recording
        // reaches the metafile when its canvas is destroyed.
        TMetafileCanvas c(meta);
        c.Brush().SetColor(TColor(0x00FF00));
        c.Pen().SetStyle(Graphics::psClear);
        c.FillRect(TRect(0, 0, 2, 2));
    }
    TGIFImage fromMeta;
    fromMeta.Assign(meta);
    const TGIFSubImage &m = fromMeta.Images(0);
    ASSERT_EQ(m.Width(), 4);
    ASSERT_TRUE(m.Transparent());
    const int mt = m.GraphicControlExtension()->TransparentColorIndex();
    // The right edge of the filled rectangle is exclusive, so columns 0 and 1 are green, and 2 and
    // 3 were not drawn.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const int p = m.Data()[y * 4 + x];
            if (x < 2)
                EXPECT_EQ(m.EffectiveColorMap().EntryColor(p), TColor(0x00FF00)) << x;
            else
                EXPECT_EQ(p, mt) << x;
        }
}

} // namespace

namespace {

// A GIF89a file of one frame of 1 x 1 pixel (index 0) on a screen of the given size, with
// a global table of black and white whose packed field is given, and these blocks before
// the frame.
Bytes RoundTripGif(int screenWidth, int screenHeight, std::uint8_t globalPacked, std::uint8_t framePacked,
                   const Bytes &before = {})
{
    // Sizes are stored low byte first. The global table is appended whatever globalPacked says, so
    // the caller must set 0x80 and leave the low three bits at 0, for 2 entries; otherwise the
    // reader would misread the bytes after the header.
    Bytes b = {'G', 'I', 'F', '8', '9', 'a', std::uint8_t(screenWidth), std::uint8_t(screenWidth >> 8),
               std::uint8_t(screenHeight), std::uint8_t(screenHeight >> 8), globalPacked, 0, 0};
    b.insert(b.end(), {0, 0, 0, 255, 255, 255});
    b.insert(b.end(), before.begin(), before.end());
    b.insert(b.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, framePacked});
    // The local table has the two colours the other way round. It too has 2 entries, so the low
    // three bits of framePacked must be 0.
    if (framePacked & 0x80)
        b.insert(b.end(), {255, 255, 255, 0, 0, 0});
    // Codes of 3 bits: clear (4), pixel 0, end (5).
    b.insert(b.end(), {2, 2, 0x44, 0x01, 0, ';'});
    // Packed low bit first, the codes 4, 0 and 5 make 4 + 0 x 8 + 5 x 64 = 324 = 0x144, hence the
    // data bytes 0x44 and 0x01.
    return b;
}

TGIFImage ReadGif(const Bytes &b)
{
    TGIFImage gif;
    gif.LoadFromBytes(b.data(), b.size());
    return gif;
}

} // namespace

// The sort flag of a colour table is kept as read: it is written on saving, so a file that
// has it saves, reads back and saves again alike (a compacted animation has it).
TEST(GIFColorMap, SortFlagIsReadAsItIsWritten)
{
    // 0x80 says that a table follows; the sort bit is 0x08 in the screen descriptor but 0x20 in a
    // frame's, hence 0x88 and 0xA0.
    struct Case {
        const char *name;
        std::uint8_t globalPacked, framePacked;
        bool globalSorted, localSorted;
    } cases[] = {
        {"Neither", 0x80, 0x00, false, false},
        {"GlobalSorted", 0x88, 0x00, true, false},
        {"LocalSorted", 0x80, 0xA0, false, true},
        {"BothSorted", 0x88, 0xA0, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGIFImage gif = ReadGif(RoundTripGif(1, 1, c.globalPacked, c.framePacked));
        EXPECT_EQ(gif.Header().ColorMap().Sorted(), c.globalSorted);
        EXPECT_EQ(gif.Images(0).ColorMap().Sorted(), c.localSorted);
        const Bytes first = gif.SaveToBytes();
        ASSERT_GT(first.size(), 10u);
        // Six bytes of signature and version and four of screen size put the packed field at
        // offset 10.
        EXPECT_EQ((first[10] & 0x08) != 0, c.globalSorted); // the screen descriptor's packed field
        EXPECT_EQ(ReadGif(first).SaveToBytes(), first);
    }

    // What the compacting writes reads back as written.
    TGIFImage compacted;
    for (int i = 0; i < 2; ++i) {
        TGIFSubImage &f = compacted.Add();
        f.ColorMap().Append(TColor(0x0000FF));
        f.ColorMap().Append(TColor(0x00FF00));
        f.ColorMap().Append(TColor(0xFF0000));
        f.SetBounds(0, 0, 3, 2);
        // Row 0 stays at index 0 and row 1 takes index 2 or 1, so each frame leaves a different
        // colour unused for the compacting to deal with.
        for (int x = 0; x < 3; ++x)
            f.Pixel(x, 1) = std::uint8_t(i == 0 ? 2 : 1);
    }
    compacted.CompactAnimation(GIFImage::osColorMaps);
    const Bytes saved = compacted.SaveToBytes();
    EXPECT_EQ(ReadGif(saved).SaveToBytes(), saved);
}

// An application extension whose identifier block is not 11 bytes long keeps all it holds,
// and is written back at its own size: not as an 11-byte block, which the next reading
// would take for the kind its first 11 bytes name.
TEST(GIFStructure, ApplicationBlockOfAnotherSizeIsWrittenBackAsRead)
{
    // "NETSCAPE2.0" and one more byte, then a sub-block that is no loop count.
    const Bytes extension = {0x21, 0xFF, 12,  'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', '!',
                             5,    7,    'd', 'a', 't', 'a', 2,   9,   9,   0};
    const Bytes file = RoundTripGif(1, 1, 0x80, 0, extension);
    const TGIFImage gif = ReadGif(file);
    const Bytes first = gif.SaveToBytes();
    EXPECT_NE(std::search(first.begin(), first.end(), extension.begin(), extension.end()), first.end());
    TGIFImage back = ReadGif(first);
    ASSERT_EQ(back.Images(0).Extensions().size(), 1u);
    // The name begins like the looping one, but the block length of 12 rules that class out, so no
    // loop count is taken from data that is none.
    EXPECT_EQ(dynamic_cast<TGIFAppExtNSLoop *>(back.Images(0).Extensions()[0].get()), nullptr);
    EXPECT_EQ(back.SaveToBytes(), first);
}

// A screen of no pixels shows an empty frame. Frames with pixels make the screen large
// enough for them as they are read; a frame of only extensions does not.
TEST(GIFPicture, FrameOfAScreenWithoutPixelsIsEmpty)
{
    for (const auto &[width, height] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{0, 0}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        Bytes b = {'G', 'I', 'F', '8', '9', 'a', std::uint8_t(width), 0, std::uint8_t(height), 0, 0x80, 0, 0,
                   0,   0,   0,   255, 255, 255};
        b.insert(b.end(), {0x21, 0xFE, 3, 'a', 'b', 'c', 0, ';'}); // a comment, no image
        const TGIFImage gif = ReadGif(b);
        ASSERT_EQ(gif.Count(), 1);
        std::unique_ptr<TBitmap> frame;
        // A screen without pixels gives an empty bitmap, not a null pointer or an exception, so a
        // caller can go on to ask the result for its size.
        ASSERT_NO_THROW(frame = gif.RenderFrame(0));
        ASSERT_TRUE(frame);
        EXPECT_TRUE(frame->Empty());
    }
}
