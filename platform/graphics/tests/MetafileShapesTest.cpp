// Filled figures in an Enhanced Metafile: each is written as one shape whose edges lie on
// the corners of the pixels the drawing rules give it, so the file stays small and another
// program (emf2svg-conv) draws the same pixels as the bitmap canvas does.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/tests/WmfFixture.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QPainterPath>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int ShapesWidth = 120, ShapesHeight = 80;
const TColor ShapesFill = RGB(30, 140, 200);
const TColor ShapesPen = RGB(200, 40, 40);

struct ShapeCase {
    const char *Name;
    std::function<void(TCanvas &)> Draw;
};

void PrintTo(const ShapeCase &c, std::ostream *os) { *os << c.Name; }

void ShapesBrushOnly(TCanvas &c)
{
    c.Pen().SetStyle(Graphics::psClear);
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(ShapesFill);
}

void ShapesBrushAndPen(TCanvas &c)
{
    ShapesBrushOnly(c);
    c.Pen().SetStyle(Graphics::psSolid);
    c.Pen().SetWidth(1);
    c.Pen().SetColor(ShapesPen);
}

const std::vector<ShapeCase> &ShapeCases()
{
    static const std::vector<ShapeCase> cases = {
        {"RectangleWithoutPen", [](TCanvas &c) { ShapesBrushOnly(c); c.Rectangle(10, 8, 110, 70); }},
        {"RectangleWithPen", [](TCanvas &c) { ShapesBrushAndPen(c); c.Rectangle(10, 8, 110, 70); }},
        {"TriangleWithoutPen",
         [](TCanvas &c) {
             ShapesBrushOnly(c);
             c.Polygon(TPointArray{{10, 70}, {60, 5}, {112, 66}});
         }},
        {"ConcavePolygonWithPen",
         [](TCanvas &c) {
             ShapesBrushAndPen(c);
             c.Polygon(TPointArray{{8, 8}, {110, 10}, {60, 40}, {112, 72}, {6, 70}});
         }},
        {"EllipseWithoutPen", [](TCanvas &c) { ShapesBrushOnly(c); c.Ellipse(12, 6, 100, 74); }},
        {"SlantedLine",
         [](TCanvas &c) {
             ShapesBrushAndPen(c);
             c.MoveTo(5, 75);
             c.LineTo(115, 10);
         }},
    };
    return cases;
}

TBitmap ShapesOnWhite()
{
    TBitmap b(ShapesWidth, ShapesHeight, Graphics::pf24bit);
    b.Canvas().Brush().SetColor(clWhite);
    b.Canvas().FillRect(Rect(0, 0, ShapesWidth, ShapesHeight));
    return b;
}

// The file of a ShapesWidth x ShapesHeight metafile drawn by Draw on its canvas.
std::string ShapesFile(const std::function<void(TCanvas &)> &Draw, bool Enhanced)
{
    TMetafile m;
    m.SetWidth(ShapesWidth);
    m.SetHeight(ShapesHeight);
    m.SetEnhanced(Enhanced);
    {
        TMetafileCanvas mc(m);
        Draw(mc);
    }
    std::stringstream io;
    m.SaveToStream(io);
    return io.str();
}

std::string ShapesEmf(const ShapeCase &c) { return ShapesFile(c.Draw, true); }

// The pixels a metafile file shows drawn on white, and the pixels Draw draws on a bitmap
// canvas, compared one by one.
void ExpectPlayedAsDrawn(const std::string &File, const std::function<void(TCanvas &)> &Draw)
{
    TMetafile read;
    std::istringstream in(File);
    read.LoadFromStream(in);
    TBitmap played = ShapesOnWhite();
    played.Canvas().Draw(0, 0, &read);
    TBitmap want = ShapesOnWhite();
    Draw(want.Canvas());
    for (int y = 0; y < ShapesHeight; ++y)
        for (int x = 0; x < ShapesWidth; ++x)
            ASSERT_EQ(played.Canvas().Pixels(x, y), want.Canvas().Pixels(x, y)) << "pixel " << x << "," << y;
}

std::uint32_t ShapesU32(const std::string &b, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The record types of the file, in order.
std::vector<std::uint32_t> ShapesRecordTypes(const std::string &emf)
{
    std::vector<std::uint32_t> types;
    for (std::size_t at = 0; at + 8 <= emf.size();) {
        const std::uint32_t type = ShapesU32(emf, at), size = ShapesU32(emf, at + 4);
        types.push_back(type);
        if (size < 8 || size % 4 != 0)
            break;
        at += size;
    }
    return types;
}

// What emf2svg-conv makes of the file, filled as an SVG reader fills it: each shape of the
// SVG in its fill colour, in order, tested at the centre of every pixel.
struct SvgShape {
    QPainterPath Path;
    QColor Fill;
};

std::vector<SvgShape> ShapesFromSvg(const QByteArray &svg)
{
    std::vector<SvgShape> shapes;
    QXmlStreamReader r(svg);
    static const QRegularExpression token("[MmLlHhVvZz]|-?[0-9]*\\.?[0-9]+(?:[eE][-+]?[0-9]+)?");
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        QString fill = a.value("fill").toString();
        const QString style = a.value("style").toString();
        const QRegularExpressionMatch inStyle = QRegularExpression("fill\\s*:\\s*([^;]+)").match(style);
        if (inStyle.hasMatch())
            fill = inStyle.captured(1).trimmed();
        if (fill.isEmpty() || fill == "none" || !QColor::isValidColorName(fill))
            continue;
        QPainterPath path;
        path.setFillRule(a.value("fill-rule") == QLatin1String("evenodd") ? Qt::OddEvenFill : Qt::WindingFill);
        if (r.name() == QLatin1String("path")) {
            QChar command = 'M';
            std::vector<double> numbers;
            QPointF at;
            const auto flush = [&] {
                std::size_t i = 0;
                while (i < numbers.size()) {
                    const QChar c = command.toUpper();
                    const bool relative = command.isLower();
                    const QPointF base = relative ? at : QPointF(0, 0);
                    if ((c == 'M' || c == 'L') && i + 1 < numbers.size()) {
                        const QPointF p = base + QPointF(numbers[i], numbers[i + 1]);
                        if (c == 'M') {
                            path.moveTo(p);
                            command = relative ? 'l' : 'L';
                        } else {
                            path.lineTo(p);
                        }
                        at = p;
                        i += 2;
                    } else if (c == 'H') {
                        at = QPointF(base.x() + numbers[i++], at.y());
                        path.lineTo(at);
                    } else if (c == 'V') {
                        at = QPointF(at.x(), base.y() + numbers[i++]);
                        path.lineTo(at);
                    } else {
                        break;
                    }
                }
                numbers.clear();
            };
            for (auto m = token.globalMatch(a.value("d").toString()); m.hasNext();) {
                const QString t = m.next().captured(0);
                if (t[0].isLetter()) {
                    flush();
                    command = t[0];
                    if (command.toUpper() == 'Z') {
                        path.closeSubpath();
                        at = path.currentPosition();
                    }
                } else {
                    numbers.push_back(t.toDouble());
                }
            }
            flush();
        } else if (r.name() == QLatin1String("rect")) {
            path.addRect(a.value("x").toDouble(), a.value("y").toDouble(), a.value("width").toDouble(),
                         a.value("height").toDouble());
        } else {
            continue;
        }
        shapes.push_back({path, QColor::fromString(fill)});
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return shapes;
}

TColor ShapesSvgPixel(const std::vector<SvgShape> &shapes, int x, int y)
{
    TColor c = clWhite;
    for (const SvgShape &s : shapes)
        if (s.Path.contains(QPointF(x + 0.5, y + 0.5)))
            c = RGB(s.Fill.red(), s.Fill.green(), s.Fill.blue());
    return c;
}

class MetafileShapes : public testing::TestWithParam<ShapeCase> {};

// The figure goes into the file as one shape: the file of a figure is a few hundred bytes
// and holds no more polygon records than the figure has parts (its inside, its outline).
TEST_P(MetafileShapes, AFigureIsOneShapeInTheFile)
{
    const std::string emf = ShapesEmf(GetParam());
    ASSERT_EQ(emf.substr(40, 4), " EMF");
    int shapes = 0;
    for (const std::uint32_t t : ShapesRecordTypes(emf))
        shapes += t == 86 || t == 91 || t == 3 || t == 8; // POLYGON16, POLYPOLYGON16, POLYGON, POLYPOLYGON
    EXPECT_GE(shapes, 1);
    EXPECT_LE(shapes, 2);
}

// emf2svg-conv fills every pixel the bitmap canvas fills, in the same colour, and no other.
TEST_P(MetafileShapes, AnotherReaderFillsTheSamePixels)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velmora-emf-shapes-" + std::string(GetParam().Name));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path emfFile = dir / "shape.emf", svgFile = dir / "shape.svg";
    {
        const std::string emf = ShapesEmf(GetParam());
        QFile f(QString::fromStdString(emfFile.string()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(emf.data(), qint64(emf.size()));
    }
    QProcess p;
    p.start("emf2svg-conv", {"-i", QString::fromStdString(emfFile.string()), "-o", QString::fromStdString(svgFile.string())});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile svg(QString::fromStdString(svgFile.string()));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const std::vector<SvgShape> shapes = ShapesFromSvg(svg.readAll());
    ASSERT_FALSE(shapes.empty());

    TBitmap bitmap = ShapesOnWhite();
    GetParam().Draw(bitmap.Canvas());
    for (int y = 0; y < ShapesHeight; ++y)
        for (int x = 0; x < ShapesWidth; ++x) {
            const TColor want = bitmap.Canvas().Pixels(x, y);
            ASSERT_EQ(ShapesSvgPixel(shapes, x, y), want) << "pixel " << x << "," << y;
        }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Figures, MetafileShapes, testing::ValuesIn(ShapeCases()),
                         [](const testing::TestParamInfo<ShapeCase> &i) { return std::string(i.param.Name); });

} // namespace

namespace {

// A placeable Windows metafile of ShapesWidth x ShapesHeight pixels that selects a solid
// brush and no pen and fills two polygons with the given corners.
std::string NothingDrawnWmf(const std::vector<std::pair<int, int>> &Corners)
{
    std::vector<std::uint16_t> poly = {2, std::uint16_t(Corners.size()), std::uint16_t(Corners.size())};
    for (int twice = 0; twice < 2; ++twice)
        for (const auto &[x, y] : Corners)
            poly.insert(poly.end(), {std::uint16_t(x), std::uint16_t(y)});
    return WmfFixture::Placeable(ShapesWidth, ShapesHeight, 2,
                                 {{0x020C, {ShapesHeight, ShapesWidth}}, // SETWINDOWEXT
                                  {0x02FC, {0, 0x8C1E, 0x00C8, 0}},      // CREATEBRUSHINDIRECT: solid, RGB(30, 140, 200)
                                  {0x012D, {0}},                         // SELECTOBJECT
                                  {0x02FA, {5, 0, 0, 0, 0}},             // CREATEPENINDIRECT: PS_NULL
                                  {0x012D, {1}},                         // SELECTOBJECT
                                  {0x0538, poly}});                      // POLYPOLYGON
}

std::string NothingDrawnSave(TMetafile &m)
{
    std::ostringstream out;
    m.SaveToStream(out);
    return out.str();
}

// A file read and saved again.
std::string SavedAgain(const std::string &File)
{
    TMetafile read;
    std::istringstream in(File);
    read.LoadFromStream(in);
    return NothingDrawnSave(read);
}

} // namespace

// Polygons whose corners are in one place, drawn without a pen, leave no shape and write
// nothing, not even the clip they were drawn in: the
// file read and saved is that of the picture with nothing drawn, and reading and saving it
// again gives the same bytes.
TEST(MetafileNothingDrawn, AFigureWithoutAShapeWritesNoClipEither)
{
    TMetafile read;
    std::istringstream in(NothingDrawnWmf({{20, 20}, {20, 20}, {20, 20}}));
    read.LoadFromStream(in);
    ASSERT_FALSE(read.Empty());
    const std::string saved = NothingDrawnSave(read);

    EXPECT_EQ(saved, ShapesFile([](TCanvas &) {}, false));

    EXPECT_EQ(SavedAgain(saved), saved);
}

namespace {

// The brushes a metafile creates (CREATEBRUSHINDIRECT, in either format): style, colour
// and hatch of each; and whether it holds a picture (STRETCHDIB, STRETCHDIBITS).
struct HatchBrush {
    std::uint32_t Style;
    std::uint32_t Color;
    std::uint32_t Hatch;
};
struct MetafileBrushes {
    std::vector<HatchBrush> Brushes;
    bool Pictures = false;
};
MetafileBrushes BrushesOf(const std::string &file)
{
    MetafileBrushes out;
    const auto u16 = [&](std::size_t at) { return std::uint32_t(std::uint8_t(file[at]) | (std::uint8_t(file[at + 1]) << 8)); };
    if (file.size() > 44 && file.substr(40, 4) == " EMF") {
        for (std::size_t at = 0; at + 8 <= file.size();) {
            const std::uint32_t type = ShapesU32(file, at), size = ShapesU32(file, at + 4);
            if (type == 39 && at + 24 <= file.size()) // EMR_CREATEBRUSHINDIRECT
                out.Brushes.push_back({ShapesU32(file, at + 12), ShapesU32(file, at + 16), ShapesU32(file, at + 20)});
            out.Pictures = out.Pictures || type == 81; // EMR_STRETCHDIBITS
            if (size < 8 || size % 4 != 0)
                break;
            at += size;
        }
        return out;
    }
    std::size_t at = (ShapesU32(file, 0) == 0x9AC6CDD7u ? 22 : 0) + 18;
    while (at + 6 <= file.size()) {
        const std::uint32_t words = ShapesU32(file, at), function = u16(at + 4);
        if (words < 3 || function == 0)
            break;
        if (function == 0x02FC && at + 14 <= file.size())
            out.Brushes.push_back({u16(at + 6), ShapesU32(file, at + 8), u16(at + 12)});
        out.Pictures = out.Pictures || function == 0x0F43; // STRETCHDIB
        at += std::size_t(words) * 2;
    }
    return out;
}

} // namespace

// A hatched figure read from a file is written back as the hatched brush it was drawn
// with, however large the picture: a file of a few hundred bytes that declares 20000 x 20000
// pixels stays that small, where a picture of the figure's pixels would take gigabytes.
TEST(MetafileHatches, AHatchedFigureIsSavedAsItsHatchedBrushWhateverItsSize)
{
    constexpr int Side = 20000;
    const std::string file = WmfFixture::Placeable(
        Side, Side, 2,
        {{0x020C, {10, 10}},                       // SETWINDOWEXT: 10 x 10 units over the whole picture
         {0x02FC, {2, 0x00FF, 0x0000, 4}},         // CREATEBRUSHINDIRECT: hatched, red, HS_CROSS
         {0x012D, {0}},                            // SELECTOBJECT
         {0x02FA, {5, 0, 0, 0, 0}},                // CREATEPENINDIRECT: PS_NULL
         {0x012D, {1}},                            // SELECTOBJECT
         {0x0324, {4, 1, 1, 9, 1, 9, 9, 1, 9}}}); // POLYGON
    TMetafile read;
    std::istringstream in(file);
    read.LoadFromStream(in);
    ASSERT_EQ(read.Width(), Side);
    const std::string saved = NothingDrawnSave(read);
    EXPECT_LT(saved.size(), 4096u);
    const MetafileBrushes found = BrushesOf(saved);
    EXPECT_FALSE(found.Pictures);
    const std::vector<HatchBrush> &brushes = found.Brushes;
    ASSERT_EQ(brushes.size(), 1u);
    EXPECT_EQ(brushes[0].Style, 2); // BS_HATCHED
    EXPECT_EQ(brushes[0].Color, 0x0000FFu);
    EXPECT_EQ(brushes[0].Hatch, 4); // HS_CROSS

    EXPECT_EQ(SavedAgain(saved), saved);
}

namespace {

struct HatchCase {
    const char *Name;
    TBrushStyle Style;
    std::uint32_t Hatch; // the HS_ value a file names it by
    bool Opaque;         // the gaps take the background colour
    bool Enhanced;
};

void PrintTo(const HatchCase &c, std::ostream *os) { *os << c.Name; }

const TColor HatchGaps = RGB(250, 220, 200);

void DrawHatchedEllipse(TCanvas &c, const HatchCase &h)
{
    c.Brush().SetStyle(Graphics::bsSolid);
    c.Brush().SetColor(clYellow);
    c.FillRect(Rect(0, 0, ShapesWidth, ShapesHeight));
    c.Pen().SetStyle(Graphics::psClear);
    c.Brush().SetColor(ShapesFill);
    c.Brush().SetStyle(h.Style);
    if (h.Opaque) {
        c.SetBkMode(GDI::OPAQUE);
        c.SetBkColor(HatchGaps);
    }
    c.Ellipse(13, 9, 101, 67);
}

class MetafileCanvasHatches : public testing::TestWithParam<HatchCase> {};

// A hatched figure drawn on a metafile's canvas is written as the hatched brush (over a
// figure of the background colour when the gaps are drawn), not as a picture of its
// bounding box, and played back it shows the pixels the bitmap canvas draws: the figure
// over a coloured background, and that background outside it and in its gaps.
TEST_P(MetafileCanvasHatches, AreWrittenAsHatchedBrushesAndPlayBackAsTheCanvasDraws)
{
    const HatchCase &h = GetParam();
    const auto draw = [&](TCanvas &c) { DrawHatchedEllipse(c, h); };
    const std::string saved = ShapesFile(draw, h.Enhanced);
    const MetafileBrushes found = BrushesOf(saved);
    EXPECT_FALSE(found.Pictures);
    const auto hatched = std::find_if(found.Brushes.begin(), found.Brushes.end(),
                                      [](const HatchBrush &b) { return b.Style == 2; });
    ASSERT_NE(hatched, found.Brushes.end());
    EXPECT_EQ(hatched->Hatch, h.Hatch);
    EXPECT_EQ(hatched->Color, std::uint32_t(ShapesFill));
    const bool gapsFilled = std::any_of(found.Brushes.begin(), found.Brushes.end(), [](const HatchBrush &b) {
        return b.Style == 0 && b.Color == std::uint32_t(HatchGaps);
    });
    EXPECT_EQ(gapsFilled, h.Opaque);

    ExpectPlayedAsDrawn(saved, draw);
    TBitmap want = ShapesOnWhite();
    draw(want.Canvas());
    int lines = 0;
    for (int y = 0; y < ShapesHeight; ++y)
        for (int x = 0; x < ShapesWidth; ++x)
            lines += want.Canvas().Pixels(x, y) == ShapesFill;
    EXPECT_GT(lines, 100);

    EXPECT_EQ(SavedAgain(saved), saved);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, MetafileCanvasHatches,
    testing::Values(HatchCase{"HorizontalEmf", Graphics::bsHorizontal, 0, false, true},
                    HatchCase{"VerticalWmf", Graphics::bsVertical, 1, false, false},
                    HatchCase{"FallingDiagonalEmf", Graphics::bsFDiagonal, 2, false, true},
                    HatchCase{"RisingDiagonalWmf", Graphics::bsBDiagonal, 3, false, false},
                    HatchCase{"CrossWmf", Graphics::bsCross, 4, false, false},
                    HatchCase{"DiagonalCrossEmf", Graphics::bsDiagCross, 5, false, true},
                    HatchCase{"CrossOverItsBackgroundEmf", Graphics::bsCross, 4, true, true},
                    HatchCase{"DiagonalCrossOverItsBackgroundWmf", Graphics::bsDiagCross, 5, true, false}),
    [](const testing::TestParamInfo<HatchCase> &i) { return std::string(i.param.Name); });

} // namespace

// A bitmap pattern, which readers share no brush record for, is written as the picture of
// the figure's inside, tiled from where the canvas tiles it.
TEST(MetafileBitmapPatterns, AreWrittenAsThePictureOfTheFigure)
{
    TBitmap pattern(5, 3, Graphics::pf24bit);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            pattern.Canvas().SetPixel(x, y, RGB(40 * x, 80 * y, 200));
    const auto draw = [&](TCanvas &c) {
        c.Pen().SetStyle(Graphics::psClear);
        c.Brush().SetBitmap(&pattern);
        c.Rectangle(13, 9, 101, 67);
    };
    for (const bool enhanced : {true, false}) {
        SCOPED_TRACE(enhanced ? "EMF" : "WMF");
        const std::string saved = ShapesFile(draw, enhanced);
        EXPECT_TRUE(BrushesOf(saved).Pictures);
        ExpectPlayedAsDrawn(saved, draw);
    }
}

namespace {

// Figures of more rows than one shape is merged from (an ellipse of 1200 rows, a polygon
// of two runs a row): saved in bands of shapes, in either format, that played back fill
// every pixel the bitmap canvas fills, in the same colour, and no other, where the bands
// meet too.
TEST(MetafileTallFigures, AreSavedInBandsThatFillTheSamePixels)
{
    constexpr int Width = 60, Height = 1200;
    const auto draw = [](TCanvas &c) {
        ShapesBrushOnly(c);
        c.Ellipse(4, 4, Width - 4, Height - 4);
        c.Brush().SetColor(ShapesPen);
        c.Polygon(TPointArray{{2, 2}, {58, 600}, {2, 1198}, {30, 600}});
    };
    const auto onWhite = [] {
        TBitmap b(Width, Height, Graphics::pf24bit);
        b.Canvas().Brush().SetColor(clWhite);
        b.Canvas().FillRect(Rect(0, 0, Width, Height));
        return b;
    };
    TBitmap want = onWhite();
    draw(want.Canvas());
    for (const bool enhanced : {true, false}) {
        TMetafile m;
        m.SetWidth(Width);
        m.SetHeight(Height);
        m.SetEnhanced(enhanced);
        {
            TMetafileCanvas mc(m);
            draw(mc);
        }
        std::stringstream io;
        m.SaveToStream(io);
        TMetafile read;
        read.LoadFromStream(io);
        TBitmap played = onWhite();
        played.Canvas().Draw(0, 0, &read);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                ASSERT_EQ(played.Canvas().Pixels(x, y), want.Canvas().Pixels(x, y))
                    << (enhanced ? "EMF" : "WMF") << " pixel " << x << "," << y;
    }
}

} // namespace

namespace {

// A figure cut in two by the clip is written as one record of two outlines; played back,
// those outlines become a path's closed subpaths, so the save of what was read must not
// count the closing corner as one more.
void CutInTwoByTheClip(TCanvas &c)
{
    ShapesBrushOnly(c);
    c.ExcludeClipRect(50, 0, 70, ShapesHeight);
    c.Rectangle(10, 10, 110, 70);
}

class MetafileCutFigures : public testing::TestWithParam<bool> {};

} // namespace

TEST_P(MetafileCutFigures, SavedReadBackAndSavedAgainAreAlike)
{
    const std::string first = ShapesFile(CutInTwoByTheClip, GetParam());
    const std::string second = SavedAgain(first);
    EXPECT_EQ(second.size(), first.size());
    EXPECT_TRUE(second == first) << "a save of the file read back differs from the file";
    EXPECT_EQ(SavedAgain(second), second);
    ExpectPlayedAsDrawn(second, CutInTwoByTheClip);
}

INSTANTIATE_TEST_SUITE_P(BothForms, MetafileCutFigures, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &i) { return std::string(i.param ? "Enhanced" : "Windows"); });

namespace {

// Figures without a pen in a clip of a thousand pixel rows (a slanted band, a path made the
// clip): some across its edges, some outside it, and either all in that one clip or each in a
// clip of its own cut from it. The cut of a figure rounds its corners to whole pixels, which
// left slivers outside the clip that the next save cut off again, and a clip written around
// a figure cut away entirely was lost when the file was read back.
constexpr int BandWidth = 200, BandHeight = 1000;

struct BandCase {
    const char *Name;
    bool Enhanced;
    bool ClipEach;
};

void PrintTo(const BandCase &c, std::ostream *os) { *os << c.Name; }

// The band's left edge at row y: x = y / 4, 40 pixels wide.
void FiguresInASlantedBand(TCanvas &c, bool clipEach)
{
    c.BeginPath();
    c.Polygon(TPointArray{{0, 0}, {40, 0}, {BandHeight / 4 + 40, BandHeight}, {BandHeight / 4, BandHeight}});
    c.EndPath();
    c.SelectClipPath(Regions::RGN_COPY);
    ShapesBrushOnly(c);
    for (int k = 0; k < 40; ++k) {
        const int y = k * 25, x = y / 4 - 30 + (k % 5) * 10;
        if (clipEach) {
            c.SaveDC();
            c.IntersectClipRect(0, 0, BandWidth, y + 20 + (k % 3) * 7);
        }
        c.Polygon(TPointArray{{x, y}, {x + 70, y + 9}, {x + 13, y + 40}});
        if (clipEach)
            c.RestoreDC(-1);
    }
}

std::string BandFile(const BandCase &c)
{
    TMetafile m;
    m.SetWidth(BandWidth);
    m.SetHeight(BandHeight);
    m.SetEnhanced(c.Enhanced);
    {
        TMetafileCanvas mc(m);
        FiguresInASlantedBand(mc, c.ClipEach);
    }
    std::stringstream io;
    m.SaveToStream(io);
    return io.str();
}

class MetafileFiguresInATallClip : public testing::TestWithParam<BandCase> {};

} // namespace

TEST_P(MetafileFiguresInATallClip, SavedReadBackAndSavedAgainAreAlike)
{
    const std::string first = BandFile(GetParam());
    const std::string second = SavedAgain(first);
    EXPECT_EQ(second.size(), first.size());
    EXPECT_TRUE(second == first) << "a save of the file read back differs from the file";
    // Played back: inside the band and a figure its colour, beside the band white. The
    // first figure lies across the band's left edge at rows 0 to 40.
    TMetafile read;
    std::istringstream in(second);
    read.LoadFromStream(in);
    TBitmap played(BandWidth, BandHeight, Graphics::pf24bit);
    played.Canvas().Brush().SetColor(clWhite);
    played.Canvas().FillRect(Rect(0, 0, BandWidth, BandHeight));
    played.Canvas().Draw(0, 0, &read);
    EXPECT_EQ(played.Canvas().Pixels(10, 10), ShapesFill) << "inside the band and the first figure";
    EXPECT_EQ(played.Canvas().Pixels(1, 20), clWhite) << "inside the first figure, left of the band";
}

INSTANTIATE_TEST_SUITE_P(
    Clips, MetafileFiguresInATallClip,
    testing::Values(BandCase{"EnhancedOneClip", true, false}, BandCase{"EnhancedAClipForEachFigure", true, true},
                    BandCase{"WindowsOneClip", false, false}, BandCase{"WindowsAClipForEachFigure", false, true}),
    [](const testing::TestParamInfo<BandCase> &i) { return std::string(i.param.Name); });

namespace {

// Many lines of one colour from one point, like the spokes of a polar grid of thousands of
// sectors.
void FanOfLines(TCanvas &c, TColor Color, int Lines)
{
    c.Pen().SetStyle(Graphics::psSolid);
    c.Pen().SetWidth(1);
    c.Pen().SetColor(Color);
    for (int k = 0; k < Lines; ++k) {
        const double a = 2 * 3.14159265358979 * k / Lines;
        c.MoveTo(ShapesWidth / 2, ShapesHeight / 2);
        c.LineTo(ShapesWidth / 2 + int(std::lround(55 * std::cos(a))), ShapesHeight / 2 + int(std::lround(38 * std::sin(a))));
    }
}

const std::vector<ShapeCase> &LineCases()
{
    static const std::vector<ShapeCase> cases = {
        {"FanOfOneColour", [](TCanvas &c) { FanOfLines(c, ShapesPen, 400); }},
        // Lines of one colour, then of another across them, then of the first again: each
        // colour lies over what was drawn before it.
        {"ColoursTakingTurns",
         [](TCanvas &c) {
             FanOfLines(c, ShapesPen, 60);
             c.Pen().SetColor(ShapesFill);
             for (int y = 10; y < 70; y += 3) {
                 c.MoveTo(0, y);
                 c.LineTo(ShapesWidth, y + 5);
             }
             FanOfLines(c, ShapesPen, 7);
         }},
        // A figure filled over lines, and lines over the figure.
        {"AFigureBetweenLines",
         [](TCanvas &c) {
             FanOfLines(c, ShapesPen, 90);
             ShapesBrushOnly(c);
             c.Ellipse(30, 20, 90, 60);
             FanOfLines(c, ShapesPen, 13);
         }},
        // Lines in a clip, and more of them once the clip is gone.
        {"AClipBetweenLines",
         [](TCanvas &c) {
             c.SaveDC();
             c.IntersectClipRect(20, 10, 70, 50);
             FanOfLines(c, ShapesPen, 90);
             c.RestoreDC(-1);
             FanOfLines(c, ShapesPen, 11);
         }},
        // Dashed lines over an opaque background paint their gaps too.
        {"DashedOverSolid",
         [](TCanvas &c) {
             FanOfLines(c, ShapesPen, 30);
             c.Pen().SetStyle(Graphics::psDash);
             c.Pen().SetColor(ShapesFill);
             c.SetBkMode(GDI::OPAQUE);
             c.SetBkColor(clYellow);
             for (int y = 5; y < 75; y += 9) {
                 c.MoveTo(0, y);
                 c.LineTo(ShapesWidth, 80 - y);
             }
             c.Pen().SetStyle(Graphics::psSolid);
             c.Pen().SetColor(ShapesPen);
             c.MoveTo(0, 40);
             c.LineTo(ShapesWidth, 41);
         }},
    };
    return cases;
}

class MetafileLines : public testing::TestWithParam<ShapeCase> {};

} // namespace

// Lines drawn one after another in one colour go to the file as one shape of their pixels:
// a fan of 400 lines is not 400 shapes (a polar grid of thousands of spokes made a file of
// megabytes).
TEST(MetafileLines, LinesOfOneColourAreOneShapeInTheFile)
{
    const std::string emf = ShapesFile([](TCanvas &c) { FanOfLines(c, ShapesPen, 400); }, true);
    int shapes = 0;
    for (const std::uint32_t t : ShapesRecordTypes(emf))
        shapes += t == 62 || t == 43; // FILLPATH of a shape, RECTANGLE
    EXPECT_GE(shapes, 1);
    EXPECT_LE(shapes, 2);
}

// Played back, the file shows the pixels the lines and figures have on a bitmap canvas, in
// the order they were drawn; the same in a Windows metafile.
TEST_P(MetafileLines, PlayBackAsDrawn)
{
    for (const bool enhanced : {true, false}) {
        SCOPED_TRACE(enhanced ? "EMF" : "WMF");
        ExpectPlayedAsDrawn(ShapesFile(GetParam().Draw, enhanced), GetParam().Draw);
    }
}

INSTANTIATE_TEST_SUITE_P(Drawings, MetafileLines, testing::ValuesIn(LineCases()),
                         [](const testing::TestParamInfo<ShapeCase> &i) { return std::string(i.param.Name); });
