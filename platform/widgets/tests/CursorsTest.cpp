// Cursors loaded from files: a Windows cursor written byte by byte here, pictures written
// by Qt's own writer, and files that must be refused without changing anything.
#include "platform/widgets/Cursors.h"

#include "platform/graphics/Graphics.h"
#include "platform/tests/CursorFileWriter.h"
#include "platform/widgets/ExtCtrls.h"

#include <QCursor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A 16 x 16 cursor of 32-bit pixels, red except a blue top-left corner pixel, with its
// hot spot at (HotX, HotY).
std::vector<std::uint8_t> CursorFile(int HotX, int HotY)
{
    // The colours read 0xRRGGBB. A single odd pixel in one corner shows up a picture loaded upside
    // down or mirrored, which a plain fill would hide.
    return CursorFileWriter::Cursor(16, 0xff0000, 0x0000ff, HotX, HotY);
}

// Writes files into a temporary directory, deleted with the fixture, and returns their paths for
// Cursors::LoadFromFile.
class CursorFiles : public ::testing::Test {
protected:
    std::string Write(const std::string &name, const std::vector<std::uint8_t> &bytes)
    {
        const QString path = dir.filePath(QString::fromStdString(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
        // The file is closed when f goes out of scope on return, so its bytes are written out
        // before the caller loads it.
        return path.toStdString();
    }
    std::string WritePicture(const std::string &name, int w, int h)
    {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(QColor(0, 128, 0));
        const QString path = dir.filePath(QString::fromStdString(name));
        // Qt picks the format from the name's suffix, so the name needs one that Qt can write.
        EXPECT_TRUE(img.save(path));
        return path.toStdString();
    }
    void TearDown() override
    {
        // Cursors are kept by number outside the fixture, so they are unloaded here lest one
        // test's cursors reach the next. A test that loads under a number outside 5000 to 5009
        // must widen this range.
        for (TCursor c = 5000; c < 5010; ++c)
            Cursors::Unload(c);
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(CursorFiles, WindowsCursorGivesItsPixelsAndItsHotSpot)
{
    ASSERT_TRUE(Cursors::LoadFromFile(5000, Write("a.cur", CursorFile(3, 5))));
    ASSERT_TRUE(Cursors::Loaded(5000));
    TBitmap image;
    TPoint hot;
    ASSERT_TRUE(Cursors::Picture(5000, image, hot));
    EXPECT_EQ(image.Width(), 16);
    EXPECT_EQ(image.Height(), 16);
    EXPECT_EQ(hot.X, 3);
    EXPECT_EQ(hot.Y, 5);
    // a control given the number shows a cursor of its own picture
    TPanel panel(nullptr);
    panel.SetCursor(5000);
    EXPECT_EQ(panel.Host()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(panel.Host()->cursor().hotSpot(), QPoint(3, 5));
    const QImage shown = panel.Host()->cursor().pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    // Blue in the corner and red inside also prove that the red and blue channels are not swapped.
    EXPECT_EQ(QColor(shown.pixel(0, 0)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(shown.pixel(8, 8)), QColor(255, 0, 0));
    EXPECT_EQ(Cursors::FirstFree(5000), 5001);
}

TEST_F(CursorFiles, HotSpotOutsideThePictureIsKeptOnIt)
{
    // Both values lie past a picture of 16 pixels, so each is brought back to the last one, 16 - 1
    // = 15. As a signed 16-bit number 60000 would be -5536, on the other side of the picture.
    ASSERT_TRUE(Cursors::LoadFromFile(5001, Write("far.cur", CursorFile(400, 60000))));
    TBitmap image;
    TPoint hot;
    ASSERT_TRUE(Cursors::Picture(5001, image, hot));
    EXPECT_EQ(hot.X, 15);
    EXPECT_EQ(hot.Y, 15);
}

TEST_F(CursorFiles, PictureFileLoadsWithTheHotSpotAtTheTopLeft)
{
    ASSERT_TRUE(Cursors::LoadFromFile(5002, WritePicture("p.png", 24, 20)));
    TBitmap image;
    // Starts away from the expected answer, so the zeros below show that Picture wrote the hot
    // spot.
    TPoint hot{7, 7};
    ASSERT_TRUE(Cursors::Picture(5002, image, hot));
    EXPECT_EQ(image.Width(), 24);
    EXPECT_EQ(hot.X, 0);
    EXPECT_EQ(hot.Y, 0);
}

// One file that must be refused. The name becomes part of the test's name, so it has to be unique
// and made of letters, digits or underscores; bytes builds the file when the test runs.
struct RefusedCase {
    const char *name;
    std::function<std::vector<std::uint8_t>()> bytes;
};

class CursorFilesRefused : public CursorFiles, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(CursorFilesRefused, NothingIsLoadedAndAnEarlierCursorStays)
{
    // A good cursor goes in first under the same number, so a refused load that cleared or half
    // replaced it would show.
    ASSERT_TRUE(Cursors::LoadFromFile(5003, Write("good.cur", CursorFile(1, 1))));
    EXPECT_FALSE(Cursors::LoadFromFile(5003, Write("bad.cur", GetParam().bytes())));
    TBitmap image;
    TPoint hot;
    ASSERT_TRUE(Cursors::Picture(5003, image, hot));
    EXPECT_EQ(hot.X, 1);
    EXPECT_EQ(image.Width(), 16);
}

// One image's directory takes 22 bytes, a header of 6 and an entry of 16. Bytes 18 to 21 are the
// entry's offset, lowest byte first, here 0x7fffffff. A cut at 200 bytes leaves far less than the
// 16 * 16 * 4 = 1024 bytes of pixels.
INSTANTIATE_TEST_SUITE_P(
    Files, CursorFilesRefused,
    ::testing::Values(
        RefusedCase{"Empty", [] { return std::vector<std::uint8_t>{}; }},
        RefusedCase{"DirectoryOnly", [] { auto b = CursorFile(1, 1); b.resize(22); return b; }},
        RefusedCase{"CutInThePixels", [] { auto b = CursorFile(1, 1); b.resize(200); return b; }},
        RefusedCase{"EntryPointsPastTheEnd",
                    [] { auto b = CursorFile(1, 1); b[18] = 0xff; b[19] = 0xff; b[20] = 0xff; b[21] = 0x7f; return b; }},
        RefusedCase{"AnimatedCursorWithoutHeader",
                    [] {
                        // The length of 4 covers just the form type ACON, so no chunk follows it.
                        std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'C', 'O', 'N'};
                        return b;
                    }},
        RefusedCase{"TooLarge", [] { return std::vector<std::uint8_t>((1 << 20) + 1, 0); }}),
    [](const ::testing::TestParamInfo<RefusedCase> &c) { return std::string(c.param.name); });

TEST_F(CursorFiles, MissingAndHugePicturesAreRefused)
{
    EXPECT_FALSE(Cursors::LoadFromFile(5004, dir.filePath("none.cur").toStdString()));
    // The height of 10 is modest: one side of 300 is enough for a refusal.
    EXPECT_FALSE(Cursors::LoadFromFile(5004, WritePicture("big.png", 300, 10)));
    EXPECT_FALSE(Cursors::Loaded(5004));
    // stock numbers are not the program's to load under
    EXPECT_FALSE(Cursors::LoadFromFile(crHandPoint, Write("c.cur", CursorFile(0, 0))));
}
