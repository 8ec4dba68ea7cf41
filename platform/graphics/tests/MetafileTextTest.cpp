// Text in metafiles: the reference point a text record holds is where the text was
// drawn, whatever font draws its characters, and a file read and saved again holds the
// same points; a file that places its text by its top, bottom, right or centre is read
// as the canvas places text by the same alignment.
#include "platform/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int PlacedWidth = 160, PlacedHeight = 100;
// Where every case draws its text: the left end of its baseline.
constexpr int PlacedX = 40, PlacedY = 50;

// x, y: printed readably when a check fails.
using PlacedPoint = std::pair<int, int>;

struct PlacedCase {
    const char *Name;
    std::string Text;
    int PixelHeight;
    int Orientation; // tenths of a degree, counter-clockwise
    bool Enhanced;
};

void PrintTo(const PlacedCase &c, std::ostream *os) { *os << c.Name; }

std::string PlacedSave(TMetafile &m)
{
    std::ostringstream out;
    m.SaveToStream(out);
    return out.str();
}

TMetafile PlacedRead(const std::string &bytes)
{
    TMetafile m;
    std::istringstream in(bytes);
    m.LoadFromStream(in);
    return m;
}

std::string PlacedFile(const PlacedCase &c, unsigned Align)
{
    TMetafile m;
    m.SetWidth(PlacedWidth);
    m.SetHeight(PlacedHeight);
    m.SetEnhanced(c.Enhanced);
    {
        TMetafileCanvas mc(m);
        mc.SetBkMode(GDI::TRANSPARENT);
        mc.SetTextAlign(Align);
        mc.Font().SetName("DejaVu Sans");
        mc.Font().SetHeight(-c.PixelHeight);
        mc.Font().SetOrientation(c.Orientation);
        mc.TextOut(PlacedX, PlacedY, c.Text);
    }
    return PlacedSave(m);
}

std::uint32_t PlacedU32(const std::string &b, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

std::int32_t PlacedI32(const std::string &b, std::size_t at) { return std::int32_t(PlacedU32(b, at)); }

std::int16_t PlacedI16(const std::string &b, std::size_t at)
{
    std::int16_t v = 0;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

struct PlacedRecord {
    std::size_t At;    // where the record starts
    std::uint32_t Type; // EMF record type or WMF function
};

// The records of an EMF file, or of a placeable WMF file after its two headers.
std::vector<PlacedRecord> PlacedRecords(const std::string &b, bool Enhanced)
{
    std::vector<PlacedRecord> out;
    if (Enhanced) {
        for (std::size_t at = 0; at + 8 <= b.size();) {
            out.push_back({at, PlacedU32(b, at)});
            const std::uint32_t n = PlacedU32(b, at + 4);
            if (n < 8)
                break;
            at += n;
        }
        return out;
    }
    for (std::size_t at = 22 + 18; at + 6 <= b.size();) {
        const std::uint32_t words = PlacedU32(b, at);
        out.push_back({at, std::uint32_t(std::uint16_t(PlacedI16(b, at + 4)))});
        if (words < 3)
            break;
        at += std::size_t(words) * 2;
    }
    return out;
}

// The reference point of every text record, in file order.
std::vector<PlacedPoint> PlacedTextPoints(const std::string &b, bool Enhanced)
{
    std::vector<PlacedPoint> points;
    for (const PlacedRecord &r : PlacedRecords(b, Enhanced)) {
        if (Enhanced && r.Type == 84) // EXTTEXTOUTW: the reference point of its text at 36
            points.emplace_back(PlacedI32(b, r.At + 36), PlacedI32(b, r.At + 40));
        else if (!Enhanced && r.Type == 0x0A32) // META_EXTTEXTOUT: y, then x
            points.emplace_back(PlacedI16(b, r.At + 8), PlacedI16(b, r.At + 6));
    }
    return points;
}

// Where emf2svg-conv puts the text of an EMF file.
std::vector<PlacedPoint> PlacedSvgTextPoints(const std::string &emf, const std::string &Name)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("velmora-emf-text-" + Name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path emfFile = dir / "text.emf", svgFile = dir / "text.svg";
    {
        QFile f(QString::fromStdString(emfFile.string()));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(emf.data(), qint64(emf.size()));
    }
    QProcess p;
    p.start("emf2svg-conv", {"-i", QString::fromStdString(emfFile.string()), "-o", QString::fromStdString(svgFile.string())});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile svg(QString::fromStdString(svgFile.string()));
    EXPECT_TRUE(svg.open(QIODevice::ReadOnly));
    std::vector<PlacedPoint> points;
    QXmlStreamReader r(svg.readAll());
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("text"))
            points.emplace_back(int(std::lround(r.attributes().value("x").toDouble())),
                                int(std::lround(r.attributes().value("y").toDouble())));
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    std::filesystem::remove_all(dir);
    return points;
}

class MetafileText : public testing::TestWithParam<PlacedCase> {};

// Every piece of the text (a character the font lacks is drawn by another font, in a
// record of its own) has its reference point on the baseline drawn, the first at its
// start; another reader finds the same points; a read and save keeps them, byte for byte.
TEST_P(MetafileText, ReferencePointsAreTheBaselineDrawnAndStayThroughSaves)
{
    const PlacedCase &c = GetParam();
    const std::string first = PlacedFile(c, GDI::TA_BASELINE | GDI::TA_LEFT);
    const std::vector<PlacedPoint> points = PlacedTextPoints(first, c.Enhanced);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front(), PlacedPoint(PlacedX, PlacedY));
    for (const PlacedPoint &p : points) {
        // Along the text's direction only: across it, the baseline.
        if (c.Orientation == 900)
            EXPECT_EQ(p.first, PlacedX) << "on the baseline going up";
        else
            EXPECT_EQ(p.second, PlacedY) << "on the baseline";
    }
    if (c.Enhanced) {
        EXPECT_EQ(PlacedSvgTextPoints(first, c.Name), points);
    }

    std::string saved = first;
    for (int generation = 2; generation <= 3; ++generation) {
        TMetafile back = PlacedRead(saved);
        saved = PlacedSave(back);
        ASSERT_EQ(PlacedTextPoints(saved, c.Enhanced), points) << "save " << generation;
        ASSERT_EQ(saved, first) << "save " << generation;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MetafileText,
    testing::Values(PlacedCase{"Latin", "Hg\u00b5", 11, 0, true},
                    PlacedCase{"AscentOfHalfAPixel", "Hg\u00b5", 21, 0, true},
                    PlacedCase{"CharacterOfAFallbackFont", "\u6f41t\u00b5", 11, 0, true},
                    PlacedCase{"FallbackFontsBetweenLatin", "a\u6f41b\u4e2dc", 24, 0, true},
                    PlacedCase{"FallbackFontGoingUp", "\u6f41t\u00b5", 16, 900, true},
                    PlacedCase{"WindowsMetafile", "Hg\u00b5", 21, 0, false},
                    PlacedCase{"WindowsMetafileGoingUp", "Hg\u00b5", 13, 900, false}),
    [](const testing::TestParamInfo<PlacedCase> &i) { return std::string(i.param.Name); });

struct AlignCase {
    const char *Name;
    unsigned Align;
    bool Enhanced;
};

void PrintTo(const AlignCase &c, std::ostream *os) { *os << c.Name; }

class MetafileTextAlign : public testing::TestWithParam<AlignCase> {};

// A file of another program: the text is placed by another alignment record. Read and
// saved, its text is where the canvas puts the same text at the same point by that
// alignment.
TEST_P(MetafileTextAlign, ReadTextSitsWhereTheCanvasPutsIt)
{
    const AlignCase &a = GetParam();
    const PlacedCase c{a.Name, "Hg\u00b5", 17, 0, a.Enhanced};
    std::string other = PlacedFile(c, GDI::TA_BASELINE | GDI::TA_LEFT);
    int aligns = 0;
    for (const PlacedRecord &r : PlacedRecords(other, a.Enhanced)) {
        if (a.Enhanced && r.Type == 22) { // SETTEXTALIGN
            const std::uint32_t v = a.Align;
            std::memcpy(other.data() + r.At + 8, &v, 4);
            ++aligns;
        } else if (!a.Enhanced && r.Type == 0x012E) {
            const auto v = std::uint16_t(a.Align);
            std::memcpy(other.data() + r.At + 6, &v, 2);
            ++aligns;
        }
    }
    ASSERT_EQ(aligns, 1);
    TMetafile read = PlacedRead(other);
    const std::vector<PlacedPoint> got = PlacedTextPoints(PlacedSave(read), a.Enhanced);
    const std::vector<PlacedPoint> want = PlacedTextPoints(PlacedFile(c, a.Align), a.Enhanced);
    ASSERT_EQ(want.size(), 1u);
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Alignments, MetafileTextAlign,
                         testing::Values(AlignCase{"TopLeft", GDI::TA_TOP | GDI::TA_LEFT, true},
                                         AlignCase{"Bottom", GDI::TA_BOTTOM, true},
                                         AlignCase{"BaselineRight", GDI::TA_BASELINE | GDI::TA_RIGHT, true},
                                         AlignCase{"TopCentre", GDI::TA_TOP | GDI::TA_CENTER, true},
                                         AlignCase{"BottomRight", GDI::TA_BOTTOM | GDI::TA_RIGHT, true},
                                         AlignCase{"WindowsMetafileTopLeft", GDI::TA_TOP, false},
                                         AlignCase{"WindowsMetafileBottomCentre", GDI::TA_BOTTOM | GDI::TA_CENTER, false}),
                         [](const testing::TestParamInfo<AlignCase> &i) { return std::string(i.param.Name); });

} // namespace
