// The item classes, lists, registries and writers that a GIF file is read and written through.
#include "imaging/GIFImage.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 1 x 1 picture (one global colour) whose frame carries the given extension bytes.
Bytes PictureWithExtension(const Bytes &extension)
{
    Bytes b = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255, 255, 255, 0, 0, 0};
    b.insert(b.end(), extension.begin(), extension.end());
    const Bytes image = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, ';'};
    b.insert(b.end(), image.begin(), image.end());
    return b;
}

// An application extension of an 11-byte identifier with one looping sub-block.
Bytes AppExtension(const char *identifier)
{
    const std::string text = std::string("\x21\xFF\x0B") + std::string(identifier, 11) + std::string("\x03\x01\x05\x00\x00", 5);
    return Bytes(text.begin(), text.end());
}

// A kind of extension of our own, as code outside the codec may register one.
class TTestExtension : public TGIFCommentExtension {
public:
    using TGIFCommentExtension::TGIFCommentExtension;
    static const TGIFExtensionClass &Class()
    {
        static const TGIFExtensionClass cls{"TTestExtension", 0xFE,
                                            [](TGIFSubImage *f) -> std::unique_ptr<TGIFExtension> {
                                                return std::make_unique<TTestExtension>(f);
                                            },
                                            TGIFExtension::ResolveToSelf};
        return cls;
    }
    const TGIFExtensionClass &ClassType() const override { return Class(); }
};

class TTestAppExtension : public TGIFUnknownAppExtension {
public:
    using TGIFUnknownAppExtension::TGIFUnknownAppExtension;
    static const TGIFExtensionClass &Class()
    {
        static const TGIFExtensionClass cls{"TTestAppExtension", 0xFF,
                                            [](TGIFSubImage *f) -> std::unique_ptr<TGIFExtension> {
                                                return std::make_unique<TTestAppExtension>(f);
                                            },
                                            TGIFExtension::ResolveToSelf};
        return cls;
    }
    const TGIFExtensionClass &ClassType() const override { return Class(); }
};

TEST(GIFClasses, ExtensionClassesAreResolvedThroughTheRegistries)
{
    struct Case {
        const char *name;
        Bytes block; // from the label on
        const char *expected;
    } cases[] = {
        {"GraphicControl", {0xF9, 4, 0, 0, 0, 0, 0}, "TGIFGraphicControlExtension"},
        {"PlainText", {0x01, 12}, "TGIFTextExtension"},
        {"Comment", {0xFE, 1, 'x', 0}, "TGIFCommentExtension"},
        {"Looping", {0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'}, "TGIFAppExtNSLoop"},
        {"AnimExts", {0xFF, 11, 'A', 'N', 'I', 'M', 'E', 'X', 'T', 'S', '1', '.', '0'}, "TGIFAppExtNSLoop"},
        {"UnregisteredApplication", {0xFF, 11, 'X', 'M', 'P', ' ', 'D', 'a', 't', 'a', 'X', 'M', 'P'},
         "TGIFUnknownAppExtension"},
        {"TenByteIdentifier", {0xFF, 10, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}, "TGIFUnknownAppExtension"},
        {"OtherBlockSize", {0xFF, 5, 1, 2, 3, 4, 5}, "TGIFApplicationExtension"},
        {"IdentifierCutShort", {0xFF, 11, 'N', 'E', 'T'}, "TGIFApplicationExtension"},
        {"UnknownLabel", {0x42, 0}, nullptr},
        {"NothingAfterTheIntroducer", {}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GIFImage::TGIFReader stream(c.block.data(), c.block.size());
        const TGIFExtensionClass *cls = TGIFExtension::ClassForLabel(stream);
        EXPECT_EQ(stream.Position(), 0u); // the position is kept whatever was read
        if (!c.expected) {
            EXPECT_EQ(cls, nullptr);
            continue;
        }
        ASSERT_NE(cls, nullptr);
        EXPECT_STREQ(cls->Name, c.expected);
        TGIFImage gif;
        std::unique_ptr<TGIFExtension> e = cls->Create(&gif.Add());
        EXPECT_EQ(&e->ClassType(), cls);
        EXPECT_EQ(e->BlockLabel(), c.block[0]);
    }
}

TEST(GIFClasses, LaterRegistrationsWinAndFilesFindThem)
{
    // Before: an identifier nobody registered keeps its bytes as an unknown kind. The registries
    // have no way to take a class out again, so each run of this test in the process (a repeated
    // run) registers an identifier of its own.
    static unsigned runs = 0;
    char identifier[12];
    std::snprintf(identifier, sizeof identifier, "VELMORA.%03u", runs++ % 1000u);
    const Bytes file = PictureWithExtension(AppExtension(identifier));
    TGIFImage before;
    before.LoadFromBytes(file.data(), file.size());
    ASSERT_EQ(before.Images(0).Extensions().size(), 1u);
    EXPECT_STREQ(before.Images(0).Extensions()[0]->ClassType().Name, "TGIFUnknownAppExtension");

    std::array<std::uint8_t, 11> id{};
    std::memcpy(id.data(), identifier, 11);
    GIFImage::AppExtensionList().Add(id, TTestAppExtension::Class());
    TGIFImage after;
    after.LoadFromBytes(file.data(), file.size());
    ASSERT_EQ(after.Images(0).Extensions().size(), 1u);
    EXPECT_NE(dynamic_cast<TTestAppExtension *>(after.Images(0).Extensions()[0].get()), nullptr);
    EXPECT_EQ(after.SaveToBytes(), file); // the registered kind writes what it read

    // A second class for the comment label: the later one is found.
    EXPECT_EQ(GIFImage::ExtensionList().Find(0xFE), &TGIFCommentExtension::Class());
    GIFImage::ExtensionList().Add(0xFE, TTestExtension::Class());
    const Bytes commented = PictureWithExtension({0x21, 0xFE, 2, 'h', 'i', 0});
    TGIFImage gif;
    gif.LoadFromBytes(commented.data(), commented.size());
    auto *e = dynamic_cast<TTestExtension *>(gif.Images(0).Extensions()[0].get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Text, std::vector<std::string>{"hi"});
    // The comment class comes back for the other tests of this program.
    GIFImage::ExtensionList().Add(0xFE, TGIFCommentExtension::Class());
    EXPECT_EQ(GIFImage::ExtensionList().Find(0xFE), &TGIFCommentExtension::Class());
}

TEST(GIFClasses, ListsAddDeleteAndRemoveTheirItems)
{
    TGIFImage gif;
    TGIFSubImage &frame = gif.Add();
    TGIFExtensionList &list = frame.Extensions();
    EXPECT_EQ(list.Add(std::make_unique<TGIFCommentExtension>(&frame)), 0);
    EXPECT_EQ(list.Add(std::make_unique<TGIFGraphicControlExtension>(&frame)), 1);
    EXPECT_EQ(list.Add(std::make_unique<TGIFCommentExtension>(&frame)), 2);
    EXPECT_EQ(list.Count(), 3);
    TGIFItem &second = list.Item(1);
    EXPECT_EQ(frame.GraphicControlExtension(), &second);
    // Removing takes the item out without freeing it; it still belongs to its frame.
    std::unique_ptr<TGIFExtension> taken = list.Remove(&list.Item(0));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(taken->Frame(), &frame);
    EXPECT_EQ(list.Remove(taken.get()), nullptr);
    // Deleting frees it: the frame forgets its graphic control extension.
    list.Delete(0);
    EXPECT_EQ(frame.GraphicControlExtension(), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // The frames of a picture are such a list too, written item by item.
    TGIFImageList &frames = gif.ImageList();
    EXPECT_EQ(frames.Count(), 1);
    EXPECT_EQ(&frames.Item(0), &frame);
}

TEST(GIFClasses, TrailerAndListsReportWithThemselvesAsSender)
{
    Bytes file = PictureWithExtension({});
    file.back() = 'X'; // not the trailer
    TGIFImage gif;
    std::vector<std::pair<const void *, std::string>> notices;
    gif.OnNotice = [&](const void *sender, int severity, const std::string &m) {
        EXPECT_EQ(severity, 1);
        notices.emplace_back(sender, m);
    };
    gif.LoadFromBytes(file.data(), file.size());
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].second, "Unknown GIF block type");
    EXPECT_EQ(notices[0].first, &gif.ImageList());
    EXPECT_EQ(notices[1].second, "Invalid Image trailer");
    EXPECT_EQ(gif.Count(), 1); // the frame before it stays

    GIFImage::TGIFBytes out;
    TGIFTrailer(&gif).SaveToStream(out);
    EXPECT_EQ(out, Bytes{';'});
}

TEST(GIFClasses, DataSubBlocksHoldOneToTwoHundredFiftyFiveBytes)
{
    EXPECT_EQ(TGIFBlock(255).Size(), 255);
    EXPECT_EQ(TGIFBlock(3).Bytes(), (Bytes{0, 0, 0}));
    EXPECT_THROW(TGIFBlock(0), GIFException);
    EXPECT_THROW(TGIFBlock(256), GIFException);
    EXPECT_THROW(TGIFBlock(Bytes(300, 1)), GIFException);
}

TEST(GIFClasses, WriterPacksSubBlocksAndTheBareStreamRefusesTransfers)
{
    GIFImage::TGIFBytes target;
    {
        TGIFStream bare(target);
        std::uint8_t b = 0;
        EXPECT_THROW(bare.Read(&b, 1), SysUtils::Exception);
        EXPECT_THROW(bare.Write(&b, 1), SysUtils::Exception);
        EXPECT_THROW(bare.Seek(0, Streams::TSeekOrigin::soBeginning), SysUtils::Exception);
    }
    {
        TGIFWriter writer(target);
        const Bytes data(300, 7);
        writer.WriteBuffer(data.data(), data.size());
        EXPECT_EQ(target.size(), 256u); // one full sub-block so far
        std::uint8_t b = 0;
        EXPECT_THROW(writer.Read(&b, 1), SysUtils::Exception);
    } // freeing it writes the last, shorter sub-block
    ASSERT_EQ(target.size(), 256u + 46u);
    EXPECT_EQ(target[0], 255);
    EXPECT_EQ(target[256], 45);
    GIFImage::TGIFBytes empty;
    { TGIFWriter unused(empty); }
    EXPECT_TRUE(empty.empty());
}

TEST(GIFClasses, AnItemWritesAndReadsItsOwnFile)
{
    TGIFImage gif;
    TGIFSubImage &frame = gif.Add();
    TGIFCommentExtension comment(&frame);
    comment.Text = {"made by", "VELMORA"};
    const std::string path = (std::filesystem::temp_directory_path() / "velmora-gif-comment.bin").string();
    comment.WriteFile(path);
    TGIFCommentExtension back(&frame);
    back.ReadFile(path);
    std::remove(path.c_str());
    EXPECT_EQ(back.Text, comment.Text);
    EXPECT_EQ(back.RequiredVersion(), GIFImage::ver89a);
    EXPECT_EQ(TGIFTrailer(&gif).RequiredVersion(), GIFImage::ver87a);
}

} // namespace
