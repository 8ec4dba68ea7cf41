// Text in metafiles: the reference point a text record holds is where the text was
// drawn, whatever font draws its characters, and a file read and saved again holds the
// same points; every character's advance is the one the canvas gave it, so that programs
// that space the text by the record's advances put each character where the canvas did;
// a file that places its text by its top, bottom, right or centre is read as the canvas
// places text by the same alignment.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/tests/WmfFixture.h"
#include "platform/rtl/CodePage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <map>
#include <cstdint>
#include <numeric>
#include <set>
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
    bool Smooth = false; // antialiased, as the chart draws rotated text
    const char *Expected = ""; // the text a Windows Metafile holds, where a case says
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

std::string PlacedFile(const PlacedCase &c, unsigned Align, bool Paper = false)
{
    TMetafile m;
    m.SetWidth(PlacedWidth);
    m.SetHeight(PlacedHeight);
    m.SetEnhanced(c.Enhanced);
    {
        TMetafileCanvas mc(m);
        if (Paper) {
            mc.Brush().SetColor(clWhite);
            mc.FillRect(TRect(0, 0, PlacedWidth, PlacedHeight));
        }
        mc.SetBkMode(GDI::TRANSPARENT);
        mc.SetTextAlign(Align);
        mc.Font().SetName("DejaVu Sans");
        mc.Font().SetHeight(-c.PixelHeight);
        mc.Font().SetOrientation(c.Orientation);
        if (c.Smooth)
            mc.Font().SetQuality(Graphics::fqAntialiased);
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
    // emf2svg-conv copies U+FFFE and U+FFFF into its SVG, which no XML reader takes.
    const bool svgReadable = c.Text.find("\uFFFE") == std::string::npos && c.Text.find("\uFFFF") == std::string::npos;
    if (c.Enhanced && svgReadable) {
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
                    PlacedCase{"WindowsMetafileGoingUp", "Hg\u00b5", 13, 900, false},
                    PlacedCase{"SmoothGoingUp", "Wavelength \u00b5m", 13, 900, true, true},
                    PlacedCase{"WindowsMetafileSmooth", "Wavelength \u00b5m", 13, 0, false, true},
                    // Characters that QString takes as byte order marks where they begin UTF-16
                    // text, and characters no font has.
                    PlacedCase{"ReversedByteOrderMarkFirst", "\ufffeHg", 11, 0, true},
                    PlacedCase{"ByteOrderMarkFirst", "\ufeffHg", 11, 0, true},
                    PlacedCase{"NonCharactersBetween", "H\ufffeg\uffff", 11, 0, true},
                    PlacedCase{"WindowsMetafileNonCharacter", "ab\ufffecd", 16, 0, false},
                    PlacedCase{"WindowsMetafileFallbackFont", "a\u6f41b", 20, 0, false}),
    [](const testing::TestParamInfo<PlacedCase> &i) { return std::string(i.param.Name); });


// ---- the advances of the characters

struct AdvanceRecord {
    PlacedPoint Reference;
    std::vector<long> Dx; // one a UTF-16 unit (EMF) or a byte (WMF)
};

// The text records of a file with their spacing arrays, read straight from the bytes.
std::vector<AdvanceRecord> AdvanceRecords(const std::string &b, bool Enhanced)
{
    std::vector<AdvanceRecord> out;
    for (const PlacedRecord &r : PlacedRecords(b, Enhanced)) {
        AdvanceRecord a;
        if (Enhanced && r.Type == 84) {
            a.Reference = {PlacedI32(b, r.At + 36), PlacedI32(b, r.At + 40)};
            const std::uint32_t chars = PlacedU32(b, r.At + 44), dx = PlacedU32(b, r.At + 72);
            for (std::uint32_t i = 0; i < chars; ++i)
                a.Dx.push_back(long(PlacedU32(b, r.At + dx + 4 * i)));
        } else if (!Enhanced && r.Type == 0x0A32) {
            a.Reference = {PlacedI16(b, r.At + 8), PlacedI16(b, r.At + 6)};
            const int chars = PlacedI16(b, r.At + 10);
            const std::size_t text = (PlacedI16(b, r.At + 12) & 6) ? 22 : 14;
            const std::size_t dx = r.At + text + std::size_t((chars + 1) & ~1);
            for (int i = 0; i < chars; ++i)
                a.Dx.push_back(PlacedI16(b, dx + 2 * std::size_t(i)));
        } else
            continue;
        out.push_back(std::move(a));
    }
    return out;
}

// How far a point lies from where the text starts, along the text's direction.
double AdvanceAlong(const std::pair<double, double> &p, int Orientation)
{
    const double a = Orientation / 10.0 * M_PI / 180.0;
    return (p.first - PlacedX) * std::cos(a) - (p.second - PlacedY) * std::sin(a);
}

// The text without its last character.
std::string AdvanceAllButLast(const std::string &Text)
{
    std::size_t end = Text.size();
    do
        --end;
    while (end > 0 && (static_cast<unsigned char>(Text[end]) & 0xC0) == 0x80);
    return Text.substr(0, end);
}

// What the canvas measures for the text in the case's font.
int AdvanceCanvasWidth(const PlacedCase &c, const std::string &Text)
{
    TBitmap b(8, 8);
    b.Canvas().Font().SetName("DejaVu Sans");
    b.Canvas().Font().SetHeight(-c.PixelHeight);
    b.Canvas().Font().SetOrientation(c.Orientation);
    if (c.Smooth)
        b.Canvas().Font().SetQuality(Graphics::fqAntialiased);
    return b.Canvas().TextWidth(Text);
}

class MetafileAdvances : public testing::TestWithParam<PlacedCase> {};

// The spacing arrays hold every character's own advance: summed over the text they give
// the width the canvas measures, every piece of text starts where the one before it ends,
// and the last character starts where the canvas puts it.
TEST_P(MetafileAdvances, AddUpToTheWidthTheCanvasMeasures)
{
    const PlacedCase &c = GetParam();
    const std::string file = PlacedFile(c, GDI::TA_BASELINE | GDI::TA_LEFT);
    const std::vector<AdvanceRecord> records = AdvanceRecords(file, c.Enhanced);
    ASSERT_FALSE(records.empty());
    long sum = 0;
    double along = 0;
    for (const AdvanceRecord &r : records) {
        EXPECT_NEAR(AdvanceAlong(r.Reference, c.Orientation), along, 1.0) << "a piece starts where the last ended";
        const long piece = std::accumulate(r.Dx.begin(), r.Dx.end(), 0L);
        along = AdvanceAlong(r.Reference, c.Orientation) + double(piece);
        sum += piece;
    }
    const int width = AdvanceCanvasWidth(c, c.Text);
    EXPECT_NEAR(double(sum), width, 1.0);
    const AdvanceRecord &last = records.back();
    const double lastStart = AdvanceAlong(last.Reference, c.Orientation) +
                             double(std::accumulate(last.Dx.begin(), last.Dx.end() - 1, 0L));
    EXPECT_NEAR(lastStart, AdvanceCanvasWidth(c, AdvanceAllButLast(c.Text)), 1.0);
    // Read and saved: the same advances, the same file.
    TMetafile back = PlacedRead(file);
    EXPECT_EQ(PlacedSave(back), file);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MetafileAdvances,
    testing::Values(PlacedCase{"Latin", "Wavelength of the cavity", 11, 0, true},
                    PlacedCase{"Micrometres", "\u00b5m", 13, 0, true},
                    PlacedCase{"Degrees", "T = 25 \u00b0C", 16, 0, true},
                    PlacedCase{"FallbackFont", "a\u6f41b\u4e2dc", 24, 0, true},
                    PlacedCase{"SurrogatePair", "f = \U0001D453(x)", 18, 0, true},
                    PlacedCase{"GoingUp", "Wavelength \u00b5m", 13, 900, true},
                    PlacedCase{"Slanted", "Emissivity \u00b0", 15, 300, true},
                    PlacedCase{"SmoothGoingUp", "Wavelength of the cavity \u00b5m", 13, 900, true, true},
                    PlacedCase{"WindowsMetafileLatin", "Wavelength of the cavity", 11, 0, false},
                    PlacedCase{"WindowsMetafileMicrometresAndDegrees", "25 \u00b0C, 4 \u00b5m", 14, 0, false},
                    PlacedCase{"WindowsMetafileGoingUp", "Wavelength \u00b5m", 13, 900, false},
                    PlacedCase{"WindowsMetafileSmoothSlanted", "Emissivity \u00b0", 15, 450, false, true}),
    [](const testing::TestParamInfo<PlacedCase> &i) { return std::string(i.param.Name); });

class MetafileAdvancesKept : public testing::TestWithParam<PlacedCase> {};

// A Windows Metafile keeps a character outside its code page as the "?" that stands for
// it, and spaces it as one: every piece of text has the advances the canvas gives the
// text the record holds, which is the text a reader takes back, lays out and saves
// again with the same advances. Each piece still starts where the canvas drew it.
TEST_P(MetafileAdvancesKept, AreThoseOfTheTextTheFileHolds)
{
    const PlacedCase &c = GetParam();
    const std::string file = PlacedFile(c, GDI::TA_BASELINE | GDI::TA_LEFT);
    std::string held;
    std::size_t at = 0;
    for (const PlacedRecord &r : PlacedRecords(file, false)) {
        if (r.Type != 0x0A32)
            continue;
        const int chars = PlacedI16(file, r.At + 10);
        const std::size_t text = (PlacedI16(file, r.At + 12) & 6) ? 22 : 14;
        const std::string piece = CodePage::AnsiToUtf8(file.substr(r.At + text, std::size_t(chars)));
        held += piece;
        long sum = 0;
        for (int i = 0; i < chars; ++i)
            sum += PlacedI16(file, r.At + text + std::size_t((chars + 1) & ~1) + 2 * std::size_t(i));
        EXPECT_NEAR(double(sum), AdvanceCanvasWidth(c, piece), 1.0) << piece;
        // Where the canvas drew the piece: after the text before it as it was drawn.
        std::size_t end = at;
        for (std::size_t k = 0; k < std::size_t(chars); ++k) {
            do
                ++end;
            while (end < c.Text.size() && (static_cast<unsigned char>(c.Text[end]) & 0xC0) == 0x80);
        }
        EXPECT_NEAR(PlacedI16(file, r.At + 8) - PlacedX, AdvanceCanvasWidth(c, c.Text.substr(0, at)), 1.0) << piece;
        at = end;
    }
    EXPECT_EQ(held, c.Expected);
    TMetafile back = PlacedRead(file);
    EXPECT_EQ(PlacedSave(back), file);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MetafileAdvancesKept,
    testing::Values(PlacedCase{"InAPieceOfItsOwn", "a\u6f41b", 20, 0, false, false, "a?b"},
                    PlacedCase{"AmongOthers", "ab\ufffecd", 16, 0, false, false, "ab?cd"},
                    PlacedCase{"PairAmongOthers", "x\U0001D453(y)", 16, 0, false, false, "x?(y)"}),
    [](const testing::TestParamInfo<PlacedCase> &i) { return std::string(i.param.Name); });

class MetafileAdvancesStretched : public testing::TestWithParam<PlacedCase> {};

// A saved picture drawn half as large again into another metafile, as a picture is
// stretched onto a page: the advances grow with it, and although each is a whole unit
// of an exact one and a half, their sum does not run away from the stretched width.
TEST_P(MetafileAdvancesStretched, AddUpToTheStretchedWidth)
{
    const PlacedCase &c = GetParam();
    TMetafile inner = PlacedRead(PlacedFile(c, GDI::TA_BASELINE | GDI::TA_LEFT));
    TMetafile outer;
    outer.SetWidth(PlacedWidth * 3 / 2);
    outer.SetHeight(PlacedHeight * 3 / 2);
    outer.SetEnhanced(c.Enhanced);
    {
        TMetafileCanvas mc(outer);
        mc.StretchDraw(TRect(0, 0, PlacedWidth * 3 / 2, PlacedHeight * 3 / 2), &inner);
    }
    long sum = 0;
    for (const AdvanceRecord &r : AdvanceRecords(PlacedSave(outer), c.Enhanced))
        sum += std::accumulate(r.Dx.begin(), r.Dx.end(), 0L);
    EXPECT_NEAR(double(sum), 1.5 * AdvanceCanvasWidth(c, c.Text), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Texts, MetafileAdvancesStretched,
                         testing::Values(PlacedCase{"Enhanced", "Wavelength \u00b5m", 13, 0, true},
                                         PlacedCase{"WindowsMetafile", "Wavelength \u00b5m", 13, 0, false}),
                         [](const testing::TestParamInfo<PlacedCase> &i) { return std::string(i.param.Name); });

// Where another program finds the last character of the text, along the text's
// direction from where the text starts. emf2svg-conv writes one SVG text a record, so its
// reading of the last record (reference point and spacing array, which it prints) gives
// the place; wmf2svg places every character by itself, in an SVG that maps the picture's
// paper (the first shape) onto its own.
double AdvanceLastStartElsewhere(const std::string &Bytes, const PlacedCase &c)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("velmora-advances-" + std::string(c.Name));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path in = dir / (c.Enhanced ? "text.emf" : "text.wmf"), svg = dir / "text.svg";
    {
        QFile f(QString::fromStdString(in.string()));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes.data(), qint64(Bytes.size()));
    }
    QProcess p;
    if (c.Enhanced)
        p.start("emf2svg-conv", {"-v", "-i", QString::fromStdString(in.string()), "-o", QString::fromStdString(svg.string())});
    else
        p.start("wmf2svg", {"-o", QString::fromStdString(svg.string()), QString::fromStdString(in.string())});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString printed = QString::fromUtf8(p.readAllStandardOutput());
    QFile file(QString::fromStdString(svg.string()));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svgText = file.readAll();
    std::filesystem::remove_all(dir);

    double along = std::nan("");
    if (c.Enhanced) {
        static const QRegularExpression record(R"(ptlReference:\{(-?\d+),(-?\d+)\}.*Dx:([0-9:]*))");
        for (QRegularExpressionMatchIterator it = record.globalMatch(printed); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QStringList dx = m.captured(3).split(':', Qt::SkipEmptyParts);
            long before = 0;
            for (qsizetype i = 0; i + 1 < dx.size(); ++i)
                before += dx[i].toLong();
            along = AdvanceAlong({m.captured(1).toDouble(), m.captured(2).toDouble()}, c.Orientation) + double(before);
        }
        return along;
    }
    // wmf2svg copies the record's code page bytes into an SVG it declares no encoding for.
    QXmlStreamReader r(QString::fromLatin1(svgText));
    double left = 0, top = 0, right = 0, bottom = 0;
    bool paper = false;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (!paper && r.name() == QLatin1String("polygon")) {
            const QStringList points = r.attributes().value("points").toString().simplified().split(' ', Qt::SkipEmptyParts);
            left = top = 1e9;
            right = bottom = -1e9;
            for (const QString &point : points) {
                const double x = point.section(',', 0, 0).toDouble(), y = point.section(',', 1, 1).toDouble();
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            paper = true;
        } else if (r.name() == QLatin1String("text")) {
            // matrix(a b c d e f): e and f place the character.
            const QStringList m = r.attributes().value("transform").toString().section('(', 1).section(')', 0, 0).split(' ');
            if (paper && m.size() == 6) {
                const double x = (m[4].toDouble() - left) / (right - left) * PlacedWidth;
                const double y = (m[5].toDouble() - top) / (bottom - top) * PlacedHeight;
                along = AdvanceAlong({x, y}, c.Orientation);
            }
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return along;
}

class MetafileAdvancesElsewhere : public testing::TestWithParam<PlacedCase> {};

// Another program that reads the file puts the text's last character where the canvas
// put it, on paper that makes the picture's size plain to the converter.
TEST_P(MetafileAdvancesElsewhere, LastCharacterSitsWhereTheCanvasPutsIt)
{
    const PlacedCase &c = GetParam();
    const double found = AdvanceLastStartElsewhere(PlacedFile(c, GDI::TA_BASELINE | GDI::TA_LEFT, true), c);
    EXPECT_NEAR(found, AdvanceCanvasWidth(c, AdvanceAllButLast(c.Text)), 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MetafileAdvancesElsewhere,
    testing::Values(PlacedCase{"Latin", "Wavelength of the cavity \u00b5m", 12, 0, true},
                    PlacedCase{"FallbackFont", "a\u6f41bc", 20, 0, true},
                    PlacedCase{"SmoothGoingUp", "25 \u00b0C", 13, 900, true, true},
                    PlacedCase{"WindowsMetafileLatin", "Wavelength of the cavity \u00b5m", 12, 0, false},
                    PlacedCase{"WindowsMetafileGoingUp", "25 \u00b0C", 13, 900, false}),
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
    // The writer repeats its alignment after every restore of the drawing state; the
    // other program's file has its own in each of those places.
    ASSERT_GE(aligns, 1);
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

namespace {

struct FaceCase {
    const char *Name;
    std::string Face;    // as another program's file holds it
    std::string Written; // as the program saves it
};

void PrintTo(const FaceCase &c, std::ostream *os) { *os << c.Name; }

// A Windows metafile that draws Text in a font of the given face name.
std::string FaceFile(const std::string &Face, const std::string &Text = "Ab")
{
    std::vector<std::uint16_t> font = {std::uint16_t(-14), 0, 0, 0, 400, 0, 0, 0, 0};
    const std::vector<std::uint16_t> face = WmfFixture::Words(Face, 32);
    font.insert(font.end(), face.begin(), face.end());
    std::vector<std::uint16_t> text = {30, 10, std::uint16_t(Text.size()), 0};
    const std::vector<std::uint16_t> ab = WmfFixture::Words(Text);
    text.insert(text.end(), ab.begin(), ab.end());
    return WmfFixture::Placeable(PlacedWidth, PlacedHeight, 1,
                                 {{0x020C, {PlacedHeight, PlacedWidth}}, // SETWINDOWEXT
                                  {0x02FB, font},                        // CREATEFONTINDIRECT
                                  {0x012D, {0}},                         // SELECTOBJECT
                                  {0x0A32, text}});                      // EXTTEXTOUT
}

// Where the first record of the given function starts in a saved Windows metafile.
std::size_t SavedRecord(const std::string &Wmf, std::uint16_t Function)
{
    for (const PlacedRecord &r : PlacedRecords(Wmf, false))
        if (r.Type == Function)
            return r.At;
    return std::string::npos;
}

// The face name of the first font a saved Windows metafile creates.
std::string SavedFace(const std::string &Wmf)
{
    const std::size_t at = SavedRecord(Wmf, 0x02FB);
    if (at == std::string::npos)
        return "(no font)";
    const std::string face = Wmf.substr(at + 24, 32);
    return face.substr(0, face.find('\0'));
}

// The characters of the first text a saved Windows metafile draws.
std::string SavedText(const std::string &Wmf)
{
    const std::size_t at = SavedRecord(Wmf, 0x0A32);
    if (at == std::string::npos)
        return "(no text)";
    const std::size_t length = std::uint8_t(Wmf[at + 10]) | (std::uint8_t(Wmf[at + 11]) << 8);
    return Wmf.substr(at + 14, length);
}

class MetafileFaceNames : public ::testing::TestWithParam<FaceCase> {};

} // namespace

// A face name of control characters or blanks names no face, as an empty one does, and
// blanks around a name are no part of it: the file read and saved names the face the text
// was drawn in, and saved again names the same.
TEST_P(MetafileFaceNames, AreSavedAsTheFaceDrawn)
{
    const FaceCase &c = GetParam();
    TMetafile read = PlacedRead(FaceFile(c.Face));
    const std::string saved = PlacedSave(read);
    EXPECT_EQ(SavedFace(saved), c.Written);
    TMetafile back = PlacedRead(saved);
    EXPECT_EQ(PlacedSave(back), saved);
}

INSTANTIATE_TEST_SUITE_P(Faces, MetafileFaceNames,
                         ::testing::Values(FaceCase{"Empty", "", "DejaVu Sans"},
                                           FaceCase{"OnlyANewLine", "\n", "DejaVu Sans"},
                                           FaceCase{"OnlyBlanks", "   ", "DejaVu Sans"},
                                           FaceCase{"BlanksAround", " DejaVu Serif\t", "DejaVu Serif"},
                                           FaceCase{"CommaFirst", ",Arial", ",Arial"},
                                           FaceCase{"TwoFaces", "DejaVu Serif,Arial", "DejaVu Serif,Arial"},
                                           FaceCase{"Quoted", "\"\"", "\"\""},
                                           FaceCase{"ControlInside", "DejaVu\x01 Serif", "DejaVu Serif"}),
                         [](const ::testing::TestParamInfo<FaceCase> &p) { return std::string(p.param.Name); });

// A NUL in a file's text shows nothing and is left out: what is saved is the text without
// it, and saved again the same.
TEST(MetafileTextCharacters, ANulIsLeftOut)
{
    TMetafile read = PlacedRead(FaceFile("DejaVu Sans", std::string("A\0b\0", 4)));
    const std::string saved = PlacedSave(read);
    EXPECT_EQ(SavedText(saved), "Ab");
    TMetafile back = PlacedRead(saved);
    EXPECT_EQ(PlacedSave(back), saved);

    TMetafile onlyNul = PlacedRead(FaceFile("DejaVu Sans", std::string("\0", 1)));
    EXPECT_EQ(SavedText(PlacedSave(onlyNul)), "(no text)");
}

// Text a file draws before it selects a font is drawn in a read font of the default face,
// so the font saved with it reads back as the font it was drawn in, with the same
// advances.
TEST(MetafileTextCharacters, TextBeforeAnyFontKeepsItsFontAndAdvances)
{
    std::vector<std::uint16_t> text = {30, 10, 3, 0};
    const std::vector<std::uint16_t> chars = WmfFixture::Words("Ab\xB5");
    text.insert(text.end(), chars.begin(), chars.end());
    TMetafile read = PlacedRead(WmfFixture::Placeable(PlacedWidth, PlacedHeight, 0,
                                                      {{0x020C, {PlacedHeight, PlacedWidth}}, // SETWINDOWEXT
                                                       {0x0A32, text}}));                     // EXTTEXTOUT
    const std::string saved = PlacedSave(read);
    EXPECT_EQ(SavedFace(saved), "DejaVu Sans");
    EXPECT_EQ(SavedText(saved), "Ab\xB5");
    TMetafile back = PlacedRead(saved);
    EXPECT_EQ(PlacedSave(back), saved);
}

// Text placed beyond the farthest coordinate a reader takes is saved at that coordinate,
// where the reader puts it, so saved again it stays there.
TEST(MetafileTextCharacters, TextFarOutIsSavedWhereItIsRead)
{
    TMetafile m;
    m.SetWidth(PlacedWidth);
    m.SetHeight(PlacedHeight);
    m.SetEnhanced(true);
    {
        TMetafileCanvas mc(m);
        mc.SetBkMode(GDI::TRANSPARENT);
        mc.Font().SetName("DejaVu Sans");
        mc.Font().SetHeight(-12);
        mc.TextOut(10, (1 << 24) + 100, "Ab");
        mc.TextOut(10, -(1 << 24) - 100, "Ab");
    }
    const std::string saved = PlacedSave(m);
    const std::vector<PlacedPoint> points = PlacedTextPoints(saved, true);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], PlacedPoint(10, 1 << 24));
    EXPECT_EQ(points[1], PlacedPoint(10, -(1 << 24)));
    TMetafile back = PlacedRead(saved);
    const std::string again = PlacedSave(back);
    EXPECT_EQ(PlacedTextPoints(again, true), points);
    TMetafile third = PlacedRead(again);
    EXPECT_EQ(PlacedSave(third), again);
}

namespace {

struct LinesCase {
    const char *Name;
    bool Underline, StrikeOut;
};

void PrintTo(const LinesCase &c, std::ostream *os) { *os << c.Name; }

// A Windows metafile of another program that draws "Hello" in a font of 20 pixels with
// the given lines.
std::string LinesFile(const LinesCase &c)
{
    std::vector<std::uint16_t> font = {std::uint16_t(-20), 0, 0, 0, 400, std::uint16_t(c.Underline ? 0x100 : 0),
                                       std::uint16_t(c.StrikeOut ? 1 : 0), 0, 0};
    const std::vector<std::uint16_t> face = WmfFixture::Words("DejaVu Sans", 32);
    font.insert(font.end(), face.begin(), face.end());
    std::vector<std::uint16_t> text = {30, 10, 5, 0};
    const std::vector<std::uint16_t> hello = WmfFixture::Words("Hello");
    text.insert(text.end(), hello.begin(), hello.end());
    return WmfFixture::Placeable(PlacedWidth, PlacedHeight, 1,
                                 {{0x020C, {PlacedHeight, PlacedWidth}}, // SETWINDOWEXT
                                  {0x02FB, font},                        // CREATEFONTINDIRECT
                                  {0x012D, {0}},                         // SELECTOBJECT
                                  {0x0A32, text}});                      // EXTTEXTOUT
}

class MetafileTextLines : public testing::TestWithParam<LinesCase> {};

// The lines under and through a file's text are its font's: saved in either format, the
// font has them and the file holds no figure for them, and read and saved again it is
// the same file; drawn, the picture differs from that of the text without them only in a
// line or two across the text for each.
TEST_P(MetafileTextLines, AreKeptInTheFontAndDrawn)
{
    const LinesCase &c = GetParam();
    const std::string file = LinesFile(c);
    for (const bool enhanced : {true, false}) {
        TMetafile read = PlacedRead(file);
        read.SetEnhanced(enhanced);
        const std::string saved = PlacedSave(read);
        int fonts = 0, figures = 0;
        for (const PlacedRecord &r : PlacedRecords(saved, enhanced)) {
            if ((enhanced && r.Type == 82) || (!enhanced && r.Type == 0x02FB)) {
                const std::size_t italic = r.At + (enhanced ? 32 : 16);
                EXPECT_EQ(saved[italic + 1] != 0, c.Underline) << (enhanced ? "EMF" : "WMF");
                EXPECT_EQ(saved[italic + 2] != 0, c.StrikeOut) << (enhanced ? "EMF" : "WMF");
                ++fonts;
            }
            // POLYGON16, POLYLINE16, POLYPOLYLINE16, POLYPOLYGON16; POLYGON, POLYLINE, POLYPOLYGON
            const std::set<std::uint32_t> shapes = enhanced ? std::set<std::uint32_t>{86, 87, 90, 91}
                                                            : std::set<std::uint32_t>{0x0324, 0x0325, 0x0538};
            figures += int(shapes.count(r.Type));
        }
        EXPECT_EQ(fonts, 1);
        EXPECT_EQ(figures, 0);
        TMetafile back = PlacedRead(saved);
        EXPECT_EQ(PlacedSave(back), saved);
    }

    const auto drawn = [](const std::string &File) {
        TBitmap b(PlacedWidth, PlacedHeight, Graphics::pf24bit);
        b.Canvas().Brush().SetColor(clWhite);
        b.Canvas().FillRect(Rect(0, 0, PlacedWidth, PlacedHeight));
        TMetafile m = PlacedRead(File);
        b.Canvas().Draw(0, 0, &m);
        return b;
    };
    TBitmap lined = drawn(file), plain = drawn(LinesFile({"Plain", false, false}));
    int pixels = 0, rows = 0;
    for (int y = 0; y < PlacedHeight; ++y) {
        int inRow = 0;
        for (int x = 0; x < PlacedWidth; ++x)
            inRow += lined.Canvas().Pixels(x, y) != plain.Canvas().Pixels(x, y);
        pixels += inRow;
        rows += inRow > 0;
    }
    const int lines = int(c.Underline) + int(c.StrikeOut);
    EXPECT_GE(pixels, 20 * lines);
    EXPECT_GE(rows, lines);
    EXPECT_LE(rows, 3 * lines);
}

INSTANTIATE_TEST_SUITE_P(Fonts, MetafileTextLines,
                         testing::Values(LinesCase{"Underlined", true, false}, LinesCase{"StruckOut", false, true},
                                         LinesCase{"Both", true, true}),
                         [](const testing::TestParamInfo<LinesCase> &i) { return std::string(i.param.Name); });

} // namespace

namespace {

struct TurnedCase {
    const char *Name;
    int Escapement; // tenths of a degree, counter-clockwise
};

void PrintTo(const TurnedCase &c, std::ostream *os) { *os << c.Name; }

// The clip rectangle of the files below: left, top, right, bottom, the right and bottom
// edges outside it, as both formats keep them.
constexpr int TurnedClip[4] = {10, 20, 60, 50};

// A Windows metafile of another program that draws turned text across a clip rectangle:
// large bold capitals from inside the rectangle out over its edges.
std::string TurnedFile(int Escapement)
{
    std::vector<std::uint16_t> font = {std::uint16_t(-40), 0, std::uint16_t(Escapement), std::uint16_t(Escapement),
                                       700, 0, 0, 0, 0};
    const std::vector<std::uint16_t> face = WmfFixture::Words("DejaVu Sans", 32);
    font.insert(font.end(), face.begin(), face.end());
    std::vector<std::uint16_t> text = {40, 35, 8, 0};
    const std::vector<std::uint16_t> hello = WmfFixture::Words("MMMMMMMM");
    text.insert(text.end(), hello.begin(), hello.end());
    const auto [l, t, r, b] = TurnedClip;
    return WmfFixture::Placeable(
        PlacedWidth, PlacedHeight, 1,
        {{0x020C, {PlacedHeight, PlacedWidth}}, // SETWINDOWEXT
         {0x0416, {std::uint16_t(b), std::uint16_t(r), std::uint16_t(t), std::uint16_t(l)}}, // INTERSECTCLIPRECT
         {0x02FB, font},  // CREATEFONTINDIRECT
         {0x012D, {0}},   // SELECTOBJECT
         {0x0A32, text}}); // EXTTEXTOUT
}

// Left, top, right and bottom of every clip rectangle a saved file holds.
std::vector<std::vector<int>> TurnedClips(const std::string &b, bool Enhanced)
{
    std::vector<std::vector<int>> out;
    for (const PlacedRecord &r : PlacedRecords(b, Enhanced)) {
        if (Enhanced && r.Type == 30) // EMR_INTERSECTCLIPRECT: left, top, right, bottom
            out.push_back({PlacedI32(b, r.At + 8), PlacedI32(b, r.At + 12), PlacedI32(b, r.At + 16),
                           PlacedI32(b, r.At + 20)});
        else if (!Enhanced && r.Type == 0x0416) // META_INTERSECTCLIPRECT: bottom, right, top, left
            out.push_back({PlacedI16(b, r.At + 12), PlacedI16(b, r.At + 10), PlacedI16(b, r.At + 8),
                           PlacedI16(b, r.At + 6)});
    }
    return out;
}

class MetafileTurnedTextInAClip : public testing::TestWithParam<TurnedCase> {};

} // namespace

// Turned text drawn across a clip rectangle leaves the rectangle where the file has it: a
// save in either format holds the file's rectangle, and read back and saved again, in the
// same format or through the other one, it is the same file.
TEST_P(MetafileTurnedTextInAClip, KeepsTheClipWhereTheFileHasIt)
{
    const std::vector<int> clip(std::begin(TurnedClip), std::end(TurnedClip));
    for (const bool enhanced : {true, false}) {
        SCOPED_TRACE(enhanced ? "EMF" : "WMF");
        TMetafile read = PlacedRead(TurnedFile(GetParam().Escapement));
        read.SetEnhanced(enhanced);
        const std::string saved = PlacedSave(read);
        EXPECT_EQ(TurnedClips(saved, enhanced), std::vector<std::vector<int>>{clip});
        TMetafile back = PlacedRead(saved);
        EXPECT_TRUE(PlacedSave(back) == saved) << "a save of the file read back differs from the file";
        // Through the other format and back.
        back.SetEnhanced(!enhanced);
        TMetafile other = PlacedRead(PlacedSave(back));
        EXPECT_EQ(TurnedClips(PlacedSave(other), !enhanced), std::vector<std::vector<int>>{clip});
        other.SetEnhanced(enhanced);
        EXPECT_TRUE(PlacedSave(other) == saved) << "the file through the other format differs";
    }
}

// Played back, the text inks pixels inside the file's clip rectangle and none beyond it.
TEST_P(MetafileTurnedTextInAClip, IsDrawnInsideTheClipOnly)
{
    TMetafile m = PlacedRead(TurnedFile(GetParam().Escapement));
    TBitmap b(PlacedWidth, PlacedHeight, Graphics::pf24bit);
    b.Canvas().Brush().SetColor(clWhite);
    b.Canvas().FillRect(Rect(0, 0, PlacedWidth, PlacedHeight));
    b.Canvas().Draw(0, 0, &m);
    const auto [l, t, r, bottom] = TurnedClip;
    int inside = 0;
    for (int y = 0; y < PlacedHeight; ++y)
        for (int x = 0; x < PlacedWidth; ++x) {
            if (b.Canvas().Pixels(x, y) == clWhite)
                continue;
            const bool within = x >= l && x < r && y >= t && y < bottom;
            EXPECT_TRUE(within) << "inked at " << x << "," << y;
            inside += within;
        }
    EXPECT_GT(inside, 0);
}

INSTANTIATE_TEST_SUITE_P(Angles, MetafileTurnedTextInAClip,
                         testing::Values(TurnedCase{"Level", 0}, TurnedCase{"Thirty", 300}, TurnedCase{"FortyFive", 450},
                                         TurnedCase{"Upright", 900}, TurnedCase{"Slanting", 1350},
                                         TurnedCase{"UpsideDown", 1800}, TurnedCase{"Down", 2700},
                                         TurnedCase{"Steep", 3150}),
                         [](const testing::TestParamInfo<TurnedCase> &i) { return std::string(i.param.Name); });

// Texts recorded one after another, in fonts that change from one to the next and back
// (figures drawn between some of them), the same text in several fonts, are each written
// and played as they are in their own font: each text record holds its text and is drawn
// with a font of that text's height and weight, and each text played on a bitmap spans
// what the text drawn on a bitmap in its font spans.
TEST(MetafileTextCharacters, TextsInChangingFontsKeepEachItsFont)
{
    struct Label {
        const char *Text;
        int Height; // pixels of the em
        bool Bold;
        bool FigureBefore;
    };
    // Some texts again in another font, some fonts again with another text.
    const std::vector<Label> labels = {{"Sector 10", 10, false, false}, {"Sector 11", 24, false, false},
                                       {"Sector 10", 24, false, false}, {"Sector 13", 10, false, true},
                                       {"Sector 13", 10, true, false},  {"Sector 15", 24, false, true},
                                       {"Sector 16", 24, false, false}, {"Sector 11", 10, false, false}};
    constexpr int Row = 30, Left = 10;
    TMetafile m;
    m.SetWidth(PlacedWidth + 60);
    m.SetHeight(Row * int(labels.size()));
    m.SetEnhanced(true);
    {
        TMetafileCanvas mc(m);
        mc.SetBkMode(GDI::TRANSPARENT);
        mc.Font().SetName("DejaVu Sans");
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const int y = Row * int(i);
            if (labels[i].FigureBefore) {
                mc.Pen().SetColor(clSilver);
                mc.MoveTo(PlacedWidth + 50, y);
                mc.LineTo(PlacedWidth + 50, y + Row);
            }
            mc.Font().SetHeight(-labels[i].Height);
            mc.Font().SetStyle(labels[i].Bold ? TFontStyles(Graphics::fsBold) : TFontStyles());
            mc.TextOut(Left, y + 2, labels[i].Text);
        }
    }
    // The height of the font selected at each text record.
    const std::string saved = PlacedSave(m);
    std::map<std::uint32_t, std::pair<int, int>> fonts; // object: height, weight
        std::vector<std::pair<int, int>> drawn;
    std::vector<std::string> written;
    std::pair<int, int> current{0, 0};
    for (const PlacedRecord &r : PlacedRecords(saved, true)) {
        if (r.Type == 82) // EXTCREATEFONTINDIRECTW: object, then the LOGFONT
            fonts[PlacedU32(saved, r.At + 8)] = {std::abs(PlacedI32(saved, r.At + 12)), PlacedI32(saved, r.At + 28)};
        else if (r.Type == 38 || r.Type == 39 || r.Type == 40 || r.Type == 95) // another object made, or one freed
            fonts.erase(PlacedU32(saved, r.At + 8));
        else if (r.Type == 37 && fonts.count(PlacedU32(saved, r.At + 8))) // SELECTOBJECT
            current = fonts[PlacedU32(saved, r.At + 8)];
        else if (r.Type == 84) { // EXTTEXTOUTW: the characters' count and place at 44 and 48
            drawn.push_back(current);
            std::string text;
            for (std::uint32_t k = 0; k < PlacedU32(saved, r.At + 44); ++k)
                text += char(PlacedI16(saved, r.At + PlacedU32(saved, r.At + 48) + 2 * k));
            written.push_back(text);
        }
    }
    ASSERT_EQ(drawn.size(), labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(labels[i].Text);
        EXPECT_EQ(written[i], labels[i].Text);
        EXPECT_EQ(drawn[i].first, labels[i].Height);
        EXPECT_EQ(drawn[i].second >= 600, labels[i].Bold);
    }
    // Played on a bitmap, the ink of each row spans what the text drawn in its font on a
    // bitmap spans.
    const auto ink = [](TBitmap &b, int top, int bottom) {
        std::pair<int, int> span{-1, -1};
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < PlacedWidth + 40; ++x)
                if (b.Canvas().Pixels(x, y) != clWhite) {
                    span.first = span.first < 0 ? x : std::min(span.first, x);
                    span.second = std::max(span.second, x);
                }
        return span;
    };
    TBitmap played(m.Width(), m.Height(), Graphics::pf24bit);
    played.Canvas().Brush().SetColor(clWhite);
    played.Canvas().FillRect(TRect(0, 0, m.Width(), m.Height()));
    played.Canvas().Draw(0, 0, &m);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(labels[i].Text);
        TBitmap direct(m.Width(), Row, Graphics::pf24bit);
        direct.Canvas().Brush().SetColor(clWhite);
        direct.Canvas().FillRect(TRect(0, 0, m.Width(), Row));
        direct.Canvas().SetBkMode(GDI::TRANSPARENT);
        direct.Canvas().Font().SetName("DejaVu Sans");
        direct.Canvas().Font().SetHeight(-labels[i].Height);
        direct.Canvas().Font().SetStyle(labels[i].Bold ? TFontStyles(Graphics::fsBold) : TFontStyles());
        direct.Canvas().TextOut(Left, 2, labels[i].Text);
        const std::pair<int, int> expected = ink(direct, 0, Row), got = ink(played, Row * int(i), Row * int(i + 1));
        ASSERT_GE(expected.first, 0);
        EXPECT_NEAR(got.first, expected.first, 1);
        EXPECT_NEAR(got.second, expected.second, 1);
    }
}
