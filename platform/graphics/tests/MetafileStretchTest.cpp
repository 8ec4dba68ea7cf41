// A metafile drawn into a rectangle far larger than the size it declares: it is stretched
// along each side at most MaxStretch times and then sits in the middle of the rectangle,
// and its text is drawn no larger on the device than the largest font a file may hold,
// however the picture is stretched or squeezed.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsImpl.h"
#include "platform/graphics/MetafileRecords.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A picture of Width x Height pixels, filled black over its left Black pixels.
TMetafile StretchPicture(int Width, int Height, int Black)
{
    TMetafile m;
    m.SetWidth(Width);
    m.SetHeight(Height);
    TMetafileCanvas c(m);
    c.Brush().SetColor(clBlack);
    c.FillRect(TRect(0, 0, Black, Height));
    c.Finish();
    return m;
}

// The box round every pixel that is not white (empty when there is none).
QRect StretchInk(const TBitmap &b)
{
    const QImage img = b.ImageData().image.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu)
                box |= QRect(x, y, 1, 1);
    return box;
}

struct StretchCase {
    const char *Name;
    int Width, Height, Black; // the picture
    int TargetWidth, TargetHeight;
    TRect Drawn;
    QRect Ink; // left, top, width, height
};

void PrintTo(const StretchCase &c, std::ostream *os) { *os << c.Name; }

class MetafileStretch : public testing::TestWithParam<StretchCase> {};

TEST_P(MetafileStretch, FillsTheRectangleOrSitsInItsMiddleAtTheBound)
{
    const StretchCase &c = GetParam();
    const TMetafile m = StretchPicture(c.Width, c.Height, c.Black);
    TBitmap target(c.TargetWidth, c.TargetHeight);
    target.Canvas().Brush().SetColor(clWhite);
    target.Canvas().FillRect(TRect(0, 0, c.TargetWidth, c.TargetHeight));
    TMetafile drawn(m);
    drawn.Draw(target.Canvas(), c.Drawn);
    EXPECT_EQ(StretchInk(target), c.Ink);
}

// 256 times a side at most: a picture of one pixel drawn into 600 x 600 is a square of
// 256 pixels from 172 (600 - 256 = 344, half on either side).
INSTANTIATE_TEST_SUITE_P(
    Pictures, MetafileStretch,
    testing::Values(
        StretchCase{"WithinTheBoundFillsTheRectangle", 10, 10, 10, 300, 300, TRect(20, 30, 220, 130), QRect(20, 30, 200, 100)},
        StretchCase{"OnePixelIntoALargeSquare", 1, 1, 1, 600, 600, TRect(0, 0, 600, 600), QRect(172, 172, 256, 256)},
        StretchCase{"OnePixelIntoALargeSquareUpsideDown", 1, 1, 1, 600, 600, TRect(0, 600, 600, 0), QRect(172, 172, 256, 256)},
        // Two pixels, the left one black, mirrored: 2 x 256 = 512 wide from 44, its
        // black half on the right.
        StretchCase{"LeftHalfMirroredLandsOnTheRight", 2, 1, 1, 600, 100, TRect(600, 0, 0, 100), QRect(300, 0, 256, 100)},
        // Only the side stretched past the bound is held back.
        StretchCase{"OneSideBeyondTheBound", 1, 100, 1, 600, 200, TRect(0, 0, 600, 200), QRect(172, 0, 256, 200)}),
    [](const testing::TestParamInfo<StretchCase> &i) { return std::string(i.param.Name); });

// The font size emf2svg-conv gives every text of an EMF file.
std::vector<double> StretchSvgFontSizes(const std::string &Emf)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmora-emf-stretch";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path emfFile = dir / "text.emf", svgFile = dir / "text.svg";
    {
        QFile f(QString::fromStdString(emfFile.string()));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Emf.data(), qint64(Emf.size()));
    }
    QProcess p;
    p.start("emf2svg-conv", {"-i", QString::fromStdString(emfFile.string()), "-o", QString::fromStdString(svgFile.string())});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile svg(QString::fromStdString(svgFile.string()));
    EXPECT_TRUE(svg.open(QIODevice::ReadOnly));
    std::vector<double> sizes;
    QXmlStreamReader r(svg.readAll());
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("text"))
            sizes.push_back(r.attributes().value("font-size").toDouble());
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    std::filesystem::remove_all(dir);
    return sizes;
}

struct FontCase {
    const char *Name;
    int Em;      // the font of a 10 x 10 picture, in its pixels
    int Side;    // the square it is drawn into
    int Written; // the font's em on the device, as the file it is drawn into keeps it
};

void PrintTo(const FontCase &c, std::ostream *os) { *os << c.Name; }

class MetafileStretchedText : public testing::TestWithParam<FontCase> {};

// Drawn into the recording of another metafile, which keeps the font the text was drawn
// in on the device: the em stretched with the picture, but at most the largest font a
// file holds, made of whole pixels of the picture.
TEST_P(MetafileStretchedText, IsNoLargerOnTheDeviceThanTheLargestFont)
{
    const FontCase &c = GetParam();
    TMetafile picture;
    picture.SetWidth(10);
    picture.SetHeight(10);
    {
        TMetafileCanvas mc(picture);
        mc.SetBkMode(GDI::TRANSPARENT);
        mc.Font().SetName("DejaVu Sans");
        mc.Font().SetHeight(-c.Em);
        mc.TextOut(0, 0, "Hi");
    }
    TMetafile page;
    page.SetWidth(3000);
    page.SetHeight(3000);
    {
        TMetafileCanvas mc(page);
        picture.Draw(mc, TRect(0, 0, c.Side, c.Side));
    }
    std::ostringstream out;
    page.SaveToStream(out);
    const std::vector<double> sizes = StretchSvgFontSizes(out.str());
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes.front(), c.Written);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, MetafileStretchedText,
    testing::Values(FontCase{"StretchedTenTimes", 12, 100, 120},
                    // 5 x 256: the picture stretched only as far as the bound.
                    FontCase{"StretchedToTheBound", 5, 3000, 1280},
                    // 100 x 100 is more than 2000: a font of 2000 / 100 = 20 pixels.
                    FontCase{"LargerThanTheLargestFont", 100, 1000, 2000},
                    // 2000 / 256 pixels of the picture at most: 7 of them.
                    FontCase{"LargerThanTheLargestFontAtTheBound", 100, 3000, 7 * 256}),
    [](const testing::TestParamInfo<FontCase> &i) { return std::string(i.param.Name); });

// A picture a pixel wide and the largest a file may be high, whose text runs far to the
// right of it in a font of 200 pixels, drawn into strips: across a strip its width is
// stretched to the bound and its height squeezed thousands of times (text stretched so
// differently in two directions once made the font library fail and the program crash),
// and down a strip 4 pixels wide its text is a line of 800-pixel glyphs squeezed into the
// top rows, running right from the strip to the edge.
TEST(MetafileStretchedText, AThinPictureDrawnIntoStrips)
{
    TMetafile m;
    m.LoadFromFile(std::string(VELMORA_SOURCE_ROOT) + "/fuzz/corpus/metafile/large-text-of-a-thin-picture-stretched-across.emf");
    ASSERT_EQ(m.Width(), 1);
    ASSERT_EQ(m.Height(), 32767);
    const auto drawn = [&](const TRect &r) {
        TBitmap target(320, 240);
        target.Canvas().Brush().SetColor(clWhite);
        target.Canvas().FillRect(TRect(0, 0, 320, 240));
        m.Draw(target.Canvas(), r);
        return StretchInk(target);
    };
    // Glyphs are placed on whole pixels: a row either way of where the text lies.
    const QRect across = drawn(TRect(0, 100, 320, 104));
    EXPECT_TRUE(across.isEmpty() || (across.top() >= 99 && across.bottom() <= 104))
        << across.y() << " to " << across.bottom();
    const QRect down = drawn(TRect(150, 0, 154, 240));
    ASSERT_FALSE(down.isEmpty());
    EXPECT_GE(down.left(), 150);
    EXPECT_EQ(down.right(), 319);
    EXPECT_LE(down.bottom(), 3);
}

} // namespace
