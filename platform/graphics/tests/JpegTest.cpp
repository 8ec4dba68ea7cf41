// JPEG pictures through libjpeg, checked against Qt's own JPEG reader.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/JpegCodec.h"

#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {
TBitmap Gradient(int w, int h)
{
    TBitmap b(w, h, Graphics::pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.Canvas().SetPixel(x, y, RGB(x * 255 / (w - 1), y * 255 / (h - 1), 128));
    return b;
}

int ChannelDiff(TColor a, TColor b)
{
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}
} // namespace

TEST(JpegFiles, SaveAndLoadRoundTripStaysCloseAndQtReadsTheSame)
{
    TBitmap src = Gradient(32, 24);
    TJPEGImage jpg;
    jpg.SetCompressionQuality(95);
    jpg.Assign(src);
    std::ostringstream out;
    jpg.SaveToStream(out);
    const std::string bytes = out.str();
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);

    TJPEGImage back;
    std::istringstream in(bytes);
    back.LoadFromStream(in);
    EXPECT_EQ(back.Width(), 32);
    EXPECT_EQ(back.Height(), 24);
    QImage q;
    ASSERT_TRUE(q.loadFromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "JPG"));
    TBitmap decoded;
    decoded.Assign(back);
    for (int y = 0; y < 24; y += 3)
        for (int x = 0; x < 32; x += 3) {
            TColor ours = decoded.Canvas().Pixels(x, y);
            QRgb p = q.pixel(x, y);
            // same library, same data: the two decoders agree closely
            EXPECT_LE(ChannelDiff(ours, RGB(qRed(p), qGreen(p), qBlue(p))), 2) << x << "," << y;
            // and quality 95 keeps the smooth gradient
            EXPECT_LE(ChannelDiff(ours, src.Canvas().Pixels(x, y)), 12) << x << "," << y;
        }
}

TEST(JpegFiles, GrayscaleSavesOneComponent)
{
    TJPEGImage jpg;
    jpg.SetGrayscale(true);
    jpg.Assign(Gradient(8, 8));
    std::ostringstream out;
    jpg.SaveToStream(out);
    QImage q;
    const std::string s = out.str();
    ASSERT_TRUE(q.loadFromData(QByteArray(s.data(), static_cast<qsizetype>(s.size())), "JPG"));
    EXPECT_TRUE(q.isGrayscale());
}

TEST(JpegFiles, BrokenFilesReportTheCodecErrorNumber)
{
    TJPEGImage good;
    good.Assign(Gradient(16, 16));
    std::ostringstream out;
    good.SaveToStream(out);
    const std::string valid = out.str();
    const std::string cases[] = {"", "not a jpeg at all", valid.substr(0, valid.size() / 2), valid.substr(0, 4)};
    for (const std::string &bytes : cases) {
        TJPEGImage j;
        std::istringstream in(bytes);
        try {
            j.LoadFromStream(in);
            ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
        } catch (const EInvalidGraphic &e) {
            EXPECT_EQ(std::string(e.what()).rfind("JPEG error #", 0), 0u) << e.what();
        }
        EXPECT_TRUE(j.Empty());
    }
}

TEST(JpegFiles, HugeDeclaredSizeIsRefusedBeforeDecoding)
{
    TJPEGImage good;
    good.Assign(Gradient(16, 16));
    std::ostringstream out;
    good.SaveToStream(out);
    std::string s = out.str();
    // the start-of-frame marker holds height and width as big-endian 16-bit values
    size_t sof = s.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    s[sof + 5] = s[sof + 6] = static_cast<char>(0xFF);
    s[sof + 7] = s[sof + 8] = static_cast<char>(0xFF);
    TJPEGImage j;
    std::istringstream in(s);
    EXPECT_THROW(j.LoadFromStream(in), EInvalidGraphic);
}

namespace {
// A small valid file whose start-of-frame declares another size.
std::string WithDeclaredSize(int width, int height)
{
    TJPEGImage good;
    good.Assign(Gradient(16, 16));
    std::ostringstream out;
    good.SaveToStream(out);
    std::string s = out.str();
    const size_t sof = s.find("\xFF\xC0");
    EXPECT_NE(sof, std::string::npos);
    s[sof + 5] = static_cast<char>(height >> 8);
    s[sof + 6] = static_cast<char>(height & 0xFF);
    s[sof + 7] = static_cast<char>(width >> 8);
    s[sof + 8] = static_cast<char>(width & 0xFF);
    return s;
}
} // namespace

TEST(JpegFiles, DataEndingBeforeTheLastRowIsAnError)
{
    // The scan holds 16 x 16 pixels and then the end marker; the rows below were
    // once decoded as zeros, however many the header declared.
    const std::string s = WithDeclaredSize(1024, 1024);
    try {
        JpegCodec::Decode(reinterpret_cast<const std::uint8_t *>(s.data()), s.size());
        ADD_FAILURE() << "rows without data were accepted";
    } catch (const EInvalidGraphic &e) {
        EXPECT_EQ(std::string(e.what()), "JPEG error #" + std::to_string(JpegCodec::EndOfDataCode));
    }
    // The declared size of the file itself is still read from its header.
    const TSize size = JpegCodec::ReadSize(reinterpret_cast<const std::uint8_t *>(s.data()), s.size());
    EXPECT_EQ(size.cx, 1024);
    EXPECT_EQ(size.cy, 1024);
}

TEST(JpegFiles, CompressedPicturesAreLimitedTo64Megapixels)
{
    struct Case {
        const char *name;
        int width, height;
    } cases[] = {{"Square16384", 16384, 16384}, {"JustAbove64Megapixels", 8193, 8192}};
    for (const Case &c : cases) {
        const std::string s = WithDeclaredSize(c.width, c.height);
        try {
            JpegCodec::Decode(reinterpret_cast<const std::uint8_t *>(s.data()), s.size());
            ADD_FAILURE() << c.name;
        } catch (const EInvalidGraphic &e) {
            EXPECT_EQ(std::string(e.what()), "JPEG error #" + std::to_string(JpegCodec::TooLargeCode)) << c.name;
        }
    }
}

TEST(JpegFiles, PicturesBeyondThePlatformsSidesAreRefusedBeforeDecodingAndLeaveThePictureAsItWas)
{
    // A side past 32767 pixels within 64 megapixels was decoded whole and then refused by the
    // bitmap it was to become, after the picture had taken the file's bytes.
    TJPEGImage before;
    before.Assign(Gradient(16, 16));
    std::ostringstream saved;
    before.SaveToStream(saved);
    struct Case {
        const char *name;
        int width, height;
        bool read; // else refused as too large
    } cases[] = {{"Column32768", 16, 32768, false},
                 {"Row32768", 32768, 16, false},
                 {"Of1029x35851", 1029, 35851, false},
                 {"Column32767", 16, 32767, true}};
    for (const Case &c : cases) {
        TJPEGImage j;
        {
            std::istringstream in(saved.str());
            j.LoadFromStream(in);
        }
        const std::string s = WithDeclaredSize(c.width, c.height);
        std::istringstream in(s);
        try {
            j.LoadFromStream(in);
            ADD_FAILURE() << c.name << " was read";
        } catch (const EInvalidGraphic &e) {
            // Within the bounds the picture is refused for its missing rows, beyond them
            // before a row is decoded.
            const int code = c.read ? JpegCodec::EndOfDataCode : JpegCodec::TooLargeCode;
            EXPECT_EQ(std::string(e.what()), "JPEG error #" + std::to_string(code)) << c.name;
        }
        EXPECT_EQ(j.Width(), 16) << c.name;
        EXPECT_EQ(j.Height(), 16) << c.name;
        std::ostringstream again;
        j.SaveToStream(again);
        EXPECT_EQ(again.str(), saved.str()) << c.name;
    }
}
