// A picture kept inside a form description: round trips, bytes written back unchanged,
// and what a damaged record does.
#include "platform/graphics/PictureData.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <sstream>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, the order that bitmap headers and the record's length field use: 70
// becomes 46 00 00 00 in hex.
void Put32(Bytes &b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Put16(Bytes &b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A 2 x 2 bitmap file written top-down (the library writes bottom-up): red, lime / blue, white.
Bytes TopDownBmp()
{
    // The pixels start at 54, after a 14-byte file header and a 40-byte info header. Two rows of 8
    // bytes make 16 more, so the stated file size is 70.
    Bytes b{'B', 'M'};
    Put32(b, 54 + 16);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, 2);
    // A negative height is how a bitmap file says that its first stored row is the top one.
    Put32(b, static_cast<std::uint32_t>(-2));
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0);
    Put32(b, 16);
    for (int i = 0; i < 4; ++i)
        Put32(b, 0);
    // Each pixel is stored blue, green, red, so 0, 0, 255 is red. A row of two pixels takes 6
    // bytes and gets two zero bytes to reach a multiple of four.
    const Bytes pixels{0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// Lays out a one-byte name length, the name, an optional 4-byte length and the payload. The stated
// length is not compared with the payload, which lets the damaged cases lie about it; with nullopt
// the field is left out altogether. The name must fit in 255 characters.
Bytes Record(const std::string &className, const Bytes &payload, std::optional<std::int64_t> statedLength)
{
    Bytes b;
    b.push_back(static_cast<std::uint8_t>(className.size()));
    for (const char c : className)
        b.push_back(static_cast<std::uint8_t>(c));
    if (statedLength)
        Put32(b, static_cast<std::uint32_t>(*statedLength));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// A picture with what it read last, as a picture-holding object keeps them.
struct KeptPicture {
    TPicture picture;
    PictureData::TKept kept;
    TGraphic *Graphic() const { return picture.Graphic(); }
};

// Copies the bytes out of the stream's memory, because that memory goes away with the local
// stream.
Bytes Written(const KeptPicture &p)
{
    TMemoryStream s;
    PictureData::Write(p.picture, p.kept, s);
    return Bytes(s.Memory(), s.Memory() + s.Size());
}

void Read(KeptPicture &p, const Bytes &b)
{
    TMemoryStream s(b);
    PictureData::Read(p.picture, p.kept, s);
}

// The sides differ and the one navy pixel sits in the bottom right corner, so swapped axes or
// flipped rows would show up in the comparisons.
TBitmap PictureSample()
{
    TBitmap b(3, 2, Graphics::pf24bit);
    b.Canvas().Brush().SetColor(clYellow);
    b.Canvas().FillRect(Rect(0, 0, 3, 2));
    b.Canvas().SetPixel(2, 1, clNavy);
    return b;
}

} // namespace

TEST(PictureData, ABitmapComesBackWithItsPixelsAndIsWrittenAgainByteForByte)
{
    KeptPicture p;
    const TBitmap sample = PictureSample();
    p.picture.SetGraphic(&sample);
    const Bytes first = Written(p);
    // The class name as a short string, then the bitmap file behind its length.
    ASSERT_GT(first.size(), 12u);
    // Byte 0 holds the name's length, bytes 1 to 7 the name, bytes 8 to 11 the file's length, and
    // the bitmap file starts at 12.
    EXPECT_EQ(std::string(first.begin() + 1, first.begin() + 8), "TBitmap");
    std::ostringstream file;
    sample.SaveToStream(file);
    // The top byte is widened to unsigned before the shift; as a plain int, a value of 0x80 or
    // more would run into the sign bit.
    const std::uint32_t stated = first[8] | first[9] << 8 | first[10] << 16 | std::uint32_t(first[11]) << 24;
    EXPECT_EQ(stated, file.str().size());
    EXPECT_EQ(first.size(), 12 + file.str().size());

    KeptPicture back;
    Read(back, first);
    auto *bitmap = dynamic_cast<TBitmap *>(back.Graphic());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 3);
    EXPECT_EQ(bitmap->Height(), 2);
    EXPECT_EQ(bitmap->Canvas().Pixels(0, 0), clYellow);
    EXPECT_EQ(bitmap->Canvas().Pixels(2, 1), clNavy);
    EXPECT_EQ(Written(back), first);
}

TEST(PictureData, BytesTheLibraryWouldWriteOtherwiseAreKeptWhileTheGraphicIsUnchanged)
{
    // Trailing bytes after the stated length are kept as well.
    const Bytes stored = [] {
        // The length states 70 bytes, so the extra 0xAB lies behind the bitmap file and can only
        // come back if the whole record is kept.
        Bytes b = Record("TBitmap", TopDownBmp(), static_cast<std::int64_t>(TopDownBmp().size()));
        b.push_back(0xAB);
        return b;
    }();
    KeptPicture p;
    Read(p, stored);
    auto *bitmap = dynamic_cast<TBitmap *>(p.Graphic());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Canvas().Pixels(0, 0), clRed);
    EXPECT_EQ(bitmap->Canvas().Pixels(1, 0), clLime);
    EXPECT_EQ(bitmap->Canvas().Pixels(0, 1), clBlue);
    EXPECT_EQ(bitmap->Canvas().Pixels(1, 1), clWhite);
    EXPECT_EQ(Written(p), stored);

    // A copy that takes them keeps them too; a changed graphic is written afresh.
    KeptPicture copy;
    copy.picture.Assign(p.picture);
    // The kept bytes live beside the picture, not in it, so whoever copies a picture has to copy
    // both.
    copy.kept = p.kept;
    EXPECT_EQ(Written(copy), stored);
    // From here the kept bytes describe an outdated graphic: writing them again would bring back
    // the red pixel at 0, 0.
    copy.picture.Bitmap().Canvas().SetPixel(0, 0, clBlack);
    const Bytes fresh = Written(copy);
    EXPECT_NE(fresh, stored);
    KeptPicture again;
    Read(again, fresh);
    EXPECT_EQ(dynamic_cast<TBitmap *>(again.Graphic())->Canvas().Pixels(0, 0), clBlack);
    EXPECT_EQ(dynamic_cast<TBitmap *>(again.Graphic())->Canvas().Pixels(1, 1), clWhite);
}

TEST(PictureData, AnEmptyClassNameLeavesNoGraphic)
{
    KeptPicture p;
    const TBitmap sample = PictureSample();
    p.picture.SetGraphic(&sample);
    // A single zero byte is a complete record with a name of length zero. It reads without error
    // and replaces the graphic set before.
    Read(p, Bytes{0});
    EXPECT_EQ(p.Graphic(), nullptr);
    EXPECT_FALSE(PictureData::HasData(p.picture));
    EXPECT_TRUE(p.kept.Data.empty());
}

struct DamagedCase {
    std::string name;
    Bytes bytes;
};

class DamagedPictureData : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedPictureData, FailsAndLeavesThePictureAsItWas)
{
    KeptPicture p;
    const TBitmap sample = PictureSample();
    p.picture.SetGraphic(&sample);
    const Bytes before = Written(p);
    int changes = 0;
    // The handler is attached after SetGraphic, so the count covers only what the failing read
    // does.
    p.picture.OnChange = [&changes](TObject *) { ++changes; };
    EXPECT_THROW(Read(p, GetParam().bytes), SysUtils::Exception);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Written(p), before);
}

// Each record breaks one thing. "NameCutShort" promises 7 characters and holds 3, "LengthCutShort"
// has 2 of the 4 length bytes, and "NotABitmap" states its 60 bytes correctly so that only the
// content is wrong. The names become parts of test names, so they must be unique and without
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Records, DamagedPictureData,
    ::testing::Values(DamagedCase{"NoBytes", {}}, DamagedCase{"NameCutShort", {7, 'T', 'B', 'i'}},
                      DamagedCase{"UnknownKind", Record("TNoSuchGraphic", TopDownBmp(), std::nullopt)},
                      DamagedCase{"LengthBeyondTheData", Record("TBitmap", TopDownBmp(), 1000)},
                      DamagedCase{"NegativeLength", Record("TBitmap", TopDownBmp(), -1)},
                      DamagedCase{"LengthCutShort", {7, 'T', 'B', 'i', 't', 'm', 'a', 'p', 9, 0}},
                      DamagedCase{"NotABitmap", Record("TBitmap", Bytes(60, 0x11), 60)},
                      DamagedCase{"BitmapCutInside", [] {
                                      Bytes bmp = TopDownBmp();
                                      // Keeps the 54 header bytes and 4 of the 16 pixel bytes. The
                                      // record states 58 as well, so the fault is found inside the
                                      // bitmap and not by the length check.
                                      bmp.resize(58);
                                      return Record("TBitmap", bmp, 58);
                                  }()}),
    [](const ::testing::TestParamInfo<DamagedCase> &c) { return c.param.name; });

namespace {

// A graphic whose own data holds another picture, as a chart picture holds a chart
// whose tools hold pictures.
class TNestingGraphic : public TGraphic {
public:
    int Width() const override { return 1; }
    int Height() const override { return 1; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    bool Empty() const override { return false; }
    void Draw(TCanvas &, const TRect &) override {}
    // Reads its whole input as another picture record, so every level calls PictureData::Read
    // again from within the outer call. An exception from an inner level passes straight out
    // through all of them; the inner picture itself is dropped.
    void LoadFromStream(std::istream &in) override
    {
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        TMemoryStream s(Bytes(bytes.begin(), bytes.end()));
        TPicture inner;
        PictureData::TKept kept;
        PictureData::Read(inner, kept, s);
    }
    void SaveToStream(std::ostream &) const override {}
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TNestingGraphic>(); }
};

// Wraps from the inside out: Nested(5) is a bitmap record within five nesting records, which takes
// six nested reads. The nesting records carry no length, so their data runs to the end.
Bytes Nested(int levels)
{
    Bytes inner = Record("TBitmap", TopDownBmp(), static_cast<std::int64_t>(TopDownBmp().size()));
    for (int i = 0; i < levels; ++i)
        inner = Record("TNestingGraphic", inner, std::nullopt);
    return inner;
}

} // namespace

TEST(PictureData, PicturesInsidePicturesAreReadOnlyToABoundedDepth)
{
    // The reader refuses class names it doesn't know, so the nesting kind must be registered
    // before the first read. It is removed at the end because the registry is shared with the
    // other tests.
    TPicture::RegisterFileFormat("nest", "Nesting", "TNestingGraphic", [] { return std::make_unique<TNestingGraphic>(); });
    KeptPicture p;
    EXPECT_NO_THROW(Read(p, Nested(5)));
    KeptPicture deep;
    EXPECT_THROW(Read(deep, Nested(200)), EReadError);
    EXPECT_EQ(deep.Graphic(), nullptr);
    // The depth is given back after a failure.
    EXPECT_NO_THROW(Read(deep, Nested(5)));
    TPicture::UnregisterFileFormat("nest");
}
