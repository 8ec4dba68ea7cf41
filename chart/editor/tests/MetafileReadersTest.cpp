// Charts exported as metafiles and read back by other programs: emf2svg-conv for the
// enhanced form and wmf2svg for the plain one turn the file into SVG, rsvg-convert paints
// that, and the pixels are compared with what the bitmap canvas draws of the same chart.
// Text is left out of these charts: other programs draw it with their own fonts.
#include "chart/editor/TeeEmfOptions.h"
#include "chart/editor/TeeExport.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/Series.h"
#include "platform/graphics/QtBridge.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTransform>
#include <QXmlStreamReader>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr int ReadersWidth = 360, ReadersHeight = 260;

struct ReadersChart {
    const char *Name;
    const char *Kind;
    std::function<void(TChart &)> Prepare;
};

// No text to be seen: the title, the legend and the marks go, and the axis labels (which
// place the grid lines) are written in the panel's colour.
void ReadersWithoutText(TChart &Chart)
{
    Chart.Title()->SetVisible(false);
    Chart.Legend()->SetVisible(false);
    for (int i = 0; i < Chart.SeriesCount(); ++i)
        Chart.SeriesAt(i)->Marks.SetVisible(false);
    for (TChartAxis *axis : {Chart.LeftAxis(), Chart.BottomAxis()}) {
        axis->LabelsFont.SetColor(Chart.Color());
        axis->Title.SetCaption("");
    }
}

const std::vector<ReadersChart> &ReadersCharts()
{
    static const std::vector<ReadersChart> charts = {
        // The default pie fills its circle with a gradient clipped to it.
        {"Pie", "TPieSeries", [](TChart &) {}},
        {"Donut", "TPieSeries",
         [](TChart &c) {
             static_cast<TPieSeries *>(c.SeriesAt(0))->SetDonutPercent(50);
         }},
        // Round points filled with a gradient clipped to each circle.
        {"PointerGradient", "TLineSeries",
         [](TChart &c) {
             for (int i = 0; i < c.SeriesCount(); ++i) {
                 auto *line = static_cast<TLineSeries *>(c.SeriesAt(i));
                 line->Pointer()->SetVisible(true);
                 line->Pointer()->SetStyle(Series::psCircle);
                 line->Pointer()->SetHorizSize(12);
                 line->Pointer()->SetVertSize(12);
                 line->Pointer()->Gradient()->SetVisible(true);
             }
         }},
        // Dotted grid lines one pixel wide over a plain panel.
        {"DottedGrid", "TPointSeries",
         [](TChart &c) {
             c.LeftAxis()->Grid.SetStyle(Graphics::psDot);
             c.BottomAxis()->Grid.SetStyle(Graphics::psDot);
             c.LeftAxis()->Grid.SetVisible(true);
             c.BottomAxis()->Grid.SetVisible(true);
         }},
        {"Bars", "TBarSeries", [](TChart &) {}},
    };
    return charts;
}

struct ReadersFormat {
    const char *Name;
    bool Enhanced;
};

struct ReadersCase {
    ReadersChart Chart;
    ReadersFormat Format;
};

void PrintTo(const ReadersCase &c, std::ostream *os) { *os << c.Chart.Name << c.Format.Name; }

std::string ReadersCaseName(const testing::TestParamInfo<ReadersCase> &i)
{
    return std::string(i.param.Chart.Name) + i.param.Format.Name;
}

std::vector<ReadersCase> ReadersCases()
{
    std::vector<ReadersCase> cases;
    for (const ReadersChart &c : ReadersCharts())
        for (const ReadersFormat f : {ReadersFormat{"Emf", true}, ReadersFormat{"Wmf", false}})
            cases.push_back({c, f});
    return cases;
}

void ReadersRun(const QString &Program, const QStringList &Arguments, const std::filesystem::path &Out)
{
    QProcess p;
    p.start(Program, Arguments);
    ASSERT_TRUE(p.waitForFinished(60000)) << Program.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << Program.toStdString() << ": " << p.readAllStandardError().toStdString();
    ASSERT_TRUE(std::filesystem::exists(Out)) << Program.toStdString();
}

// The SVG painted on white at the picture's size: emf2svg-conv gives its SVG the size of the
// file's inclusive bounds, a pixel short of the picture, which is put right first.
QImage ReadersPaint(const std::filesystem::path &Svg, const std::filesystem::path &Png, int Width, int Height)
{
    QFile in(QString::fromStdString(Svg.string()));
    if (!in.open(QIODevice::ReadOnly))
        return QImage();
    QString text = QString::fromUtf8(in.readAll());
    in.close();
    static const QRegularExpression root("<svg([^>]*?)\\swidth=\"[^\"]*\"([^>]*?)\\sheight=\"[^\"]*\"");
    text.replace(root, QStringLiteral("<svg\\1 width=\"%1\"\\2 height=\"%2\"").arg(Width).arg(Height));
    const std::filesystem::path sized = Svg.parent_path() / ("sized-" + Svg.filename().string());
    QFile out(QString::fromStdString(sized.string()));
    if (!out.open(QIODevice::WriteOnly))
        return QImage();
    out.write(text.toUtf8());
    out.close();
    ReadersRun("rsvg-convert", {"-b", "white", "-o", QString::fromStdString(Png.string()), QString::fromStdString(sized.string())},
               Png);
    return QImage(QString::fromStdString(Png.string())).convertToFormat(QImage::Format_RGB32);
}

int ReadersDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Whether every pixel within Reach of (x, y) in the picture has the colour of (x, y).
bool ReadersUniformAround(const QImage &Image, int x, int y, int Reach)
{
    const QRgb c = Image.pixel(x, y);
    for (int dy = -Reach; dy <= Reach; ++dy)
        for (int dx = -Reach; dx <= Reach; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= Image.width() || py >= Image.height() || Image.pixel(px, py) != c)
                return false;
        }
    return true;
}

class MetafileReaders : public testing::TestWithParam<ReadersCase> {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("velmora-metafile-readers-" + ReadersCaseName({GetParam(), 0}));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        chart = ChartSample::Make(GetParam().Chart.Kind, false);
        chart->SetBounds(0, 0, ReadersWidth, ReadersHeight);
        ReadersWithoutText(*chart);
        GetParam().Chart.Prepare(*chart);
    }
    void TearDown() override
    {
        if (!getenv("VELMORA_KEEP_METAFILES"))
            std::filesystem::remove_all(dir);
    }

    // The bitmap canvas's picture of the chart.
    QImage Canvas()
    {
        TBitmap render(ReadersWidth, ReadersHeight);
        ChartSample::Render(*chart, render);
        return QtBridge::ToQImage(render).convertToFormat(QImage::Format_RGB32);
    }

    // The chart exported in the case's form, turned into SVG by the other program and
    // painted on white.
    QImage ReadBack()
    {
        TEMFExportFormat f;
        f.SetEnhanced(GetParam().Format.Enhanced);
        f.Panel = chart.get();
        const std::filesystem::path file = dir / (std::string("chart.") + f.PictureExtension());
        const std::filesystem::path svg = dir / "chart.svg", png = dir / "chart.png";
        TeeExport::SaveFormatToFile(f, file.string());
        const QString in = QString::fromStdString(file.string()), out = QString::fromStdString(svg.string());
        if (GetParam().Format.Enhanced)
            ReadersRun("emf2svg-conv", {"-i", in, "-o", out}, svg);
        else
            ReadersRun("wmf2svg", {"-o", out, in}, svg);
        const QImage image = ReadersPaint(svg, png, ReadersWidth, ReadersHeight);
        EXPECT_EQ(image.size(), QSize(ReadersWidth, ReadersHeight));
        return image;
    }

    std::filesystem::path dir;
    std::unique_ptr<TChart> chart;
};

// Wherever the canvas paints a plain area (a pixel whose neighbours two pixels round have
// its colour), the other program shows that colour there: no box of a gradient around a
// slice or a round point, no hole filled, no figure grown past its edge. wmf2svg maps the
// picture onto pixel centres (half a pixel in from each edge) and names its colours by the
// nearest SVG colour name, so its pixels are taken as near.
TEST_P(MetafileReaders, OtherProgramsPaintWhatTheCanvasPaints)
{
    const QImage want = Canvas();
    const QImage got = ReadBack();
    ASSERT_EQ(got.size(), want.size());
    const int near = GetParam().Format.Enhanced ? 0 : 24;
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (ReadersUniformAround(want, x, y, 2) && ReadersDistance(want.pixel(x, y), got.pixel(x, y)) > near) {
                if (wrong++ < 5)
                    first << " (" << x << "," << y << ") " << std::hex << (want.pixel(x, y) & 0xFFFFFF) << " read as "
                          << (got.pixel(x, y) & 0xFFFFFF) << std::dec;
            }
    EXPECT_EQ(wrong, 0) << "pixels whose colour the reader changed:" << first.str();
}

INSTANTIATE_TEST_SUITE_P(Charts, MetafileReaders, testing::ValuesIn(ReadersCases()), ReadersCaseName);

// emf2svg-conv strokes every shape drawn without a pen with a pen of the shape's own
// colour; the export writes such shapes as filled paths, which it does not outline, so a
// line one pixel wide on the canvas is one pixel wide in the other program: the pixels
// beside each grid dot show the panel as on the canvas.
TEST(MetafileReadersLines, DottedGridLinesKeepTheirWidthInAnotherProgram)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmora-metafile-readers-grid";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::unique_ptr<TChart> chart = ChartSample::Make("TPointSeries", false);
    chart->SetBounds(0, 0, ReadersWidth, ReadersHeight);
    ReadersWithoutText(*chart);
    chart->LeftAxis()->Grid.SetStyle(Graphics::psDot);
    chart->LeftAxis()->Grid.SetVisible(true);
    TBitmap render(ReadersWidth, ReadersHeight);
    ChartSample::Render(*chart, render);
    const QImage want = QtBridge::ToQImage(render).convertToFormat(QImage::Format_RGB32);

    TEMFExportFormat f;
    f.SetEnhanced(true);
    f.Panel = chart.get();
    const std::filesystem::path emf = dir / "grid.emf", svg = dir / "grid.svg", png = dir / "grid.png";
    TeeExport::SaveFormatToFile(f, emf.string());
    ReadersRun("emf2svg-conv", {"-i", QString::fromStdString(emf.string()), "-o", QString::fromStdString(svg.string())}, svg);
    const QImage got = ReadersPaint(svg, png, ReadersWidth, ReadersHeight);
    ASSERT_EQ(got.size(), want.size());

    // The grid's dots: pixels of the grid's colour between two pixels of the back wall's
    // colour above and below (a horizontal line) or left and right (a vertical one).
    const QRgb grid = qRgb(128, 128, 128); // the grid pen's grey
    int dots = 0;
    for (int y = chart->ChartRect.Top + 2; y < chart->ChartRect.Bottom - 2; ++y)
        for (int x = chart->ChartRect.Left + 2; x < chart->ChartRect.Right - 2; ++x) {
            if ((want.pixel(x, y) & 0xFFFFFF) != (grid & 0xFFFFFF))
                continue;
            for (const QPoint step : {QPoint(0, 1), QPoint(1, 0)}) {
                const QPoint before = QPoint(x, y) - step, after = QPoint(x, y) + step;
                const QRgb back = want.pixel(before);
                if (back == want.pixel(x, y) || want.pixel(after) != back)
                    continue;
                ++dots;
                ASSERT_EQ(got.pixel(x, y) & 0xFFFFFF, grid & 0xFFFFFF) << "dot " << x << "," << y;
                for (const QPoint beside : {before, after})
                    ASSERT_EQ(got.pixel(beside) & 0xFFFFFF, back & 0xFFFFFF)
                        << "beside the dot " << x << "," << y << " at " << beside.x() << "," << beside.y();
            }
        }
    EXPECT_GT(dots, 20) << "the chart shows no dotted grid";
    if (!getenv("VELMORA_KEEP_METAFILES"))
        std::filesystem::remove_all(dir);
}

// The texts of an SVG file as an XML parser reads them, each with the place of its first
// character's reference point in the picture's pixels: the transforms of the groups it is
// in and the root's view box are applied.
struct ReadersText {
    std::string Text;
    QPointF At;
};

std::vector<ReadersText> ReadersTexts(const std::filesystem::path &Svg, int Width, int Height)
{
    std::vector<ReadersText> texts;
    QFile in(QString::fromStdString(Svg.string()));
    if (!in.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader xml(&in);
    std::vector<QTransform> stack{QTransform()};
    const auto first = [](const QStringView v) {
        const QStringList parts = v.toString().split(QRegularExpression("[ ,]+"), Qt::SkipEmptyParts);
        return parts.isEmpty() ? 0.0 : parts.first().toDouble();
    };
    const auto transformOf = [](const QString &t) {
        QTransform result;
        static const QRegularExpression step(R"((\w+)\s*\(([^)]*)\))");
        for (auto it = step.globalMatch(t); it.hasNext();) {
            const auto m = it.next();
            QList<double> a;
            for (const QString &n : m.captured(2).split(QRegularExpression("[ ,]+"), Qt::SkipEmptyParts))
                a.push_back(n.toDouble());
            QTransform one;
            if (m.captured(1) == "translate" && !a.isEmpty())
                one.translate(a[0], a.size() > 1 ? a[1] : 0);
            else if (m.captured(1) == "scale" && !a.isEmpty())
                one.scale(a[0], a.size() > 1 ? a[1] : a[0]);
            else if (m.captured(1) == "matrix" && a.size() == 6)
                one = QTransform(a[0], a[1], a[2], a[3], a[4], a[5]);
            result = one * result;
        }
        return result;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes at = xml.attributes();
            QTransform t = transformOf(at.value("transform").toString()) * stack.back();
            if (xml.name() == QLatin1String("svg") && at.hasAttribute("viewBox")) {
                const QStringList box = at.value("viewBox").toString().split(QRegularExpression("[ ,]+"), Qt::SkipEmptyParts);
                if (box.size() == 4 && box[2].toDouble() > 0 && box[3].toDouble() > 0) {
                    // The picture's pixels over the view box, whatever size the file gives itself.
                    QTransform v;
                    v.scale(Width / box[2].toDouble(), Height / box[3].toDouble());
                    v.translate(-box[0].toDouble(), -box[1].toDouble());
                    t = v;
                }
            }
            if (xml.name() == QLatin1String("text")) {
                const QPointF at0(first(at.value("x")), first(at.value("y")));
                const std::string text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().toStdString();
                if (!text.empty())
                    texts.push_back({text, t.map(at0)});
                continue; // readElementText left the element
            }
            stack.push_back(t);
        } else if (xml.isEndElement() && stack.size() > 1) {
            stack.pop_back();
        }
    }
    EXPECT_FALSE(xml.hasError()) << Svg << ": " << xml.errorString().toStdString();
    return texts;
}

// A pie with its legend and marks exported in both metafile forms: wmf2svg (libwmf) reads
// the plain one and emf2svg-conv the enhanced one, and every label starts at the same place
// on the same baseline in both, within a pixel (libwmf forgets the text alignment when the
// drawing state is restored: a file that set it only once had every label a line low).
// wmf2svg writes each character on its own: a label is found by its first character.
TEST(MetafileReadersText, LabelsOfAPlainMetafileStandWhereTheEnhancedOnesDo)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmora-metafile-readers-text";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const int width = 480, height = 360;
    std::unique_ptr<TChart> chart = ChartSample::Make("TPieSeries", false);
    chart->SetBounds(0, 0, width, height);
    chart->Legend()->SetVisible(true);
    chart->SeriesAt(0)->Marks.SetVisible(true);
    std::map<bool, std::vector<ReadersText>> read;
    for (const bool enhanced : {true, false}) {
        TEMFExportFormat f;
        f.SetEnhanced(enhanced);
        f.Panel = chart.get();
        const std::filesystem::path file = dir / (std::string("pie.") + f.PictureExtension());
        const std::filesystem::path svg = dir / (std::string("pie-") + f.PictureExtension() + ".svg");
        TeeExport::SaveFormatToFile(f, file.string());
        const QString in = QString::fromStdString(file.string()), out = QString::fromStdString(svg.string());
        if (enhanced)
            ReadersRun("emf2svg-conv", {"-i", in, "-o", out}, svg);
        else
            ReadersRun("wmf2svg", {"-o", out, in}, svg);
        read[enhanced] = ReadersTexts(svg, width, height);
    }
    const std::vector<ReadersText> &emf = read[true], &wmf = read[false];
    // The legend's five values and names, and the five marks.
    ASSERT_GE(emf.size(), 15u);
    for (const ReadersText &label : emf) {
        const ReadersText *found = nullptr;
        for (const ReadersText &c : wmf)
            if (c.Text == label.Text.substr(0, 1) && std::abs(c.At.x() - label.At.x()) <= 1.5
                && (!found || std::abs(c.At.y() - label.At.y()) < std::abs(found->At.y() - label.At.y())))
                found = &c;
        ASSERT_TRUE(found) << "\"" << label.Text << "\" at " << label.At.x() << "," << label.At.y()
                           << " is not in the plain metafile";
        EXPECT_NEAR(found->At.y(), label.At.y(), 1.0) << "baseline of \"" << label.Text << "\"";
    }
    if (!getenv("VELMORA_KEEP_METAFILES"))
        std::filesystem::remove_all(dir);
}

} // namespace
