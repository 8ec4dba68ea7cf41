// Picture export formats: files written through each format, opened by Qt's image
// readers (our own reader for the metafile) and probed at computed positions.
#include "chart/editor/TeeBmpOptions.h"
#include "chart/editor/TeeEmfOptions.h"
#include "chart/editor/TeeExport.h"
#include "chart/engine/ChartSample.h"
#include "chart/engine/Series.h"
#include "chart/engine/TeCanvas.h"
#include "chart/engine/TeeFilters.h"
#include "platform/tests/PdfFacts.h"
#include "platform/tests/ScratchFiles.h"
#include "platform/tests/ScriptedDialogs.h"

#include "platform/graphics/QtBridge.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <unistd.h>

namespace {

struct FormatCase {
    const char *Name;
    const char *Extension;
    const char *QtFormat; // empty: Qt has no reader for it
    int Tolerance;        // per channel, for lossy formats
};

void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.Name; }

class PictureExport : public testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("velmora-picture-export-" + std::string(GetParam().Name));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        chart = ChartSample::Make("TBarSeries", false);
        chart->SetBounds(0, 0, 500, 400);
        chart->SetColor(TColor(0x30C0F0)); // a panel colour no other part uses
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::unique_ptr<TTeeExportFormat> Format() const
    {
        for (auto &f : TeeExport::CreateExportFormats())
            if (f->PictureExtension() == GetParam().Extension)
                return std::move(f);
        return nullptr;
    }
    std::filesystem::path dir;
    std::unique_ptr<TChart> chart;
};

TEST_P(PictureExport, WritesAPictureOfTheAskedSizeThatAReaderOpens)
{
    std::unique_ptr<TTeeExportFormat> f = Format();
    ASSERT_TRUE(f);
    f->Panel = chart.get();
    f->Width = 300;
    f->Height = 200;
    const std::string file = (dir / ("chart." + std::string(GetParam().Extension))).string();
    TeeExport::SaveFormatToFile(*f, file);
    if (!*GetParam().QtFormat) {
        std::unique_ptr<TGraphic> g = TeeExport::PictureForExtension(".EMF");
        ASSERT_TRUE(g);
        g->LoadFromFile(file);
        EXPECT_EQ(g->Width(), 300);
        EXPECT_EQ(g->Height(), 200);
        return;
    }
    QImageReader reader(QString::fromStdString(file));
    EXPECT_EQ(reader.format().toStdString(), GetParam().QtFormat);
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.width(), 300);
    EXPECT_EQ(image.height(), 200);
    // The panel colour at a corner (TColor is 0xBBGGRR).
    const QColor corner = image.pixelColor(3, 3);
    const int tol = GetParam().Tolerance;
    EXPECT_NEAR(corner.red(), 0xF0, tol);
    EXPECT_NEAR(corner.green(), 0xC0, tol);
    EXPECT_NEAR(corner.blue(), 0x30, tol);
    // The bars are drawn: more than the background and a few text colours.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureExport,
                         testing::Values(FormatCase{"Bitmap", "bmp", "bmp", 0}, FormatCase{"Jpeg", "jpg", "jpeg", 12},
                                         FormatCase{"Gif", "gif", "gif", 8}, FormatCase{"Png", "png", "png", 0},
                                         FormatCase{"Metafile", "emf", "", 0}),
                         [](const testing::TestParamInfo<FormatCase> &i) { return std::string(i.param.Name); });

TEST(PictureExportFormats, ListedInOrderWithTheirFilterPositions)
{
    auto formats = TeeExport::CreateExportFormats();
    ASSERT_GE(formats.size(), 2u);
    EXPECT_EQ(formats[0]->PictureDescription(), "as &Bitmap");
    EXPECT_EQ(formats[1]->PictureDescription(), "as &Metafile");
    int counter = 0;
    for (auto &f : formats)
        f->TakeFilterIndices(counter);
    EXPECT_EQ(formats[0]->FilterIndex(), 1);
    EXPECT_EQ(formats[1]->FilterIndex(), 2);
    EXPECT_EQ(formats[1]->PictureExtension(), "emf");
    if (formats.size() > 2) {
        EXPECT_EQ(formats[2]->FilterIndex(), 4);
    }
    // The metafile's second position is the plain metafile.
    EXPECT_TRUE(formats[1]->OwnsFilterIndex(3));
    EXPECT_EQ(formats[1]->PictureExtension(), "wmf");
    EXPECT_EQ(formats[1]->FilterIndex(), 3);
    EXPECT_FALSE(formats[0]->OwnsFilterIndex(2));
}

TEST(PictureExportFormats, PictureForAnExtensionOfAListedFormatOnly)
{
    EXPECT_TRUE(dynamic_cast<TBitmap *>(TeeExport::PictureForExtension(".Bmp").get()));
    EXPECT_TRUE(dynamic_cast<TMetafile *>(TeeExport::PictureForExtension(".emf").get()));
    // A new metafile format is enhanced, so no listed format writes wmf.
    EXPECT_FALSE(TeeExport::PictureForExtension(".wmf"));
    EXPECT_FALSE(TeeExport::PictureForExtension(".txt"));
}

TEST(PictureExportFormats, AFormatWithoutPanelIsRefusedBeforeAnythingIsWritten)
{
    TBMPExportFormat f;
    const auto file = std::filesystem::temp_directory_path() / "velmora-picture-export-nopanel.bmp";
    std::filesystem::remove(file);
    try {
        TeeExport::SaveFormatToFile(f, file.string());
        ADD_FAILURE() << "saved";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "Panel property is not set in Export format");
    }
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(PictureExportFormats, ZeroSizeTakesThePanelsOwn)
{
    auto chart = ChartSample::Make("TPieSeries", false);
    chart->SetBounds(0, 0, 222, 111);
    TBMPExportFormat f;
    f.Panel = chart.get();
    const auto file = std::filesystem::temp_directory_path() / "velmora-picture-export-size.bmp";
    TeeExport::SaveFormatToFile(f, file.string());
    const QImage image(QString::fromStdString(file.string()));
    std::filesystem::remove(file);
    EXPECT_EQ(image.size(), QSize(222, 111));
}

} // namespace

namespace {

TEST(PictureExportFormats, CopiedToTheClipboardAsPictureAndAsTheirOwnData)
{
    TScriptedDialogs dialogs;
    auto chart = ChartSample::Make("TLineSeries", false);
    chart->SetBounds(0, 0, 160, 120);
    TBMPExportFormat bmp;
    bmp.Panel = chart.get();
    TeeExport::CopyFormatToClipboard(bmp);
    EXPECT_EQ(dialogs.clipboardImage.size(), QSize(160, 120));
    TGIFExportFormat gif;
    gif.Panel = chart.get();
    gif.Width = 80;
    gif.Height = 60;
    TeeExport::CopyFormatToClipboard(gif);
    ASSERT_TRUE(dialogs.ClipboardHasData("GIF Image"));
    const std::vector<std::uint8_t> data = dialogs.ClipboardData("GIF Image");
    const QImage fromData = QImage::fromData(data.data(), static_cast<int>(data.size()), "GIF");
    EXPECT_EQ(fromData.size(), QSize(80, 60));
}

// Formats whose own data goes with a picture of the chart for programs that cannot take it.
struct DataCopyCase {
    const char *Name;
    const char *Format; // the clipboard format the data goes under
    std::function<std::unique_ptr<TTeeExportFormat>()> Make;
    std::function<void(const std::vector<std::uint8_t> &)> CheckData;
};

void PrintTo(const DataCopyCase &c, std::ostream *os) { *os << c.Name; }

class ExportDataCopy : public testing::TestWithParam<DataCopyCase> {};

TEST_P(ExportDataCopy, GoesUnderItsFormatWithAPictureOfTheChart)
{
    const DataCopyCase &c = GetParam();
    TScriptedDialogs dialogs;
    auto chart = ChartSample::Make("TBarSeries", false);
    chart->SetBounds(0, 0, 160, 120);
    const std::unique_ptr<TTeeExportFormat> format = c.Make();
    format->Panel = chart.get();
    TeeExport::CopyFormatToClipboard(*format);
    ASSERT_TRUE(dialogs.ClipboardHasData(c.Format));
    c.CheckData(dialogs.ClipboardData(c.Format));
    EXPECT_EQ(dialogs.clipboardImage.size(), QSize(160, 120));
}

void IsMetafile(const std::vector<std::uint8_t> &Data, bool Enhanced)
{
    TMetafile m;
    std::istringstream in(std::string(Data.begin(), Data.end()), std::ios::binary);
    m.LoadFromStream(in);
    EXPECT_EQ(m.Enhanced(), Enhanced);
    EXPECT_EQ(m.Width(), 160);
}

std::unique_ptr<TTeeExportFormat> Metafile(bool Enhanced)
{
    auto f = std::make_unique<TEMFExportFormat>();
    f->SetEnhanced(Enhanced);
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ExportDataCopy,
    testing::Values(DataCopyCase{"EnhancedMetafile", "Enhanced Metafile", [] { return Metafile(true); },
                                 [](const std::vector<std::uint8_t> &d) { IsMetafile(d, true); }},
                    DataCopyCase{"Metafile", "Metafile", [] { return Metafile(false); },
                                 [](const std::vector<std::uint8_t> &d) { IsMetafile(d, false); }},
                    DataCopyCase{"Pdf", "application/pdf",
                                 []() -> std::unique_ptr<TTeeExportFormat> { return std::make_unique<TPDFExportFormat>(); },
                                 [](const std::vector<std::uint8_t> &d) {
                                     EXPECT_EQ(std::string(d.begin(), d.begin() + std::min<std::size_t>(5, d.size())), "%PDF-");
                                 }}),
    [](const testing::TestParamInfo<DataCopyCase> &i) { return std::string(i.param.Name); });

} // namespace

namespace {

std::string FileBytes(const std::filesystem::path &File)
{
    std::ifstream in(File, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct PdfCase {
    const char *Name;
    int Width, Height;
    bool Landscape;
};

void PrintTo(const PdfCase &c, std::ostream *os) { *os << c.Name; }

class PdfExport : public testing::TestWithParam<PdfCase> {};

TEST_P(PdfExport, OnePageTurnedToTheChartsShape)
{
    auto chart = ChartSample::Make("TBarSeries", false);
    chart->SetBounds(0, 0, GetParam().Width, GetParam().Height);
    TPDFExportFormat f;
    f.Panel = chart.get();
    const auto file = std::filesystem::temp_directory_path() / ("velmora-pdf-export-" + std::string(GetParam().Name) + ".pdf");
    TeeExport::SaveFormatToFile(f, file.string());
    const std::string pdf = FileBytes(file);
    std::filesystem::remove(file);
    const TPdfFacts facts = ReadPdfFacts(pdf);
    EXPECT_TRUE(facts.Header);
    EXPECT_TRUE(facts.CrossReference);
    EXPECT_EQ(facts.Pages, 1);
    ASSERT_FALSE(facts.MediaBoxes.empty());
    EXPECT_EQ(facts.MediaBoxes[0].Width > facts.MediaBoxes[0].Height, GetParam().Landscape);
    // the page holds the drawing, not an empty content stream
    EXPECT_GT(pdf.size(), 2000u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PdfExport,
                         testing::Values(PdfCase{"Wide", 500, 300, true}, PdfCase{"Tall", 300, 500, false}),
                         [](const testing::TestParamInfo<PdfCase> &i) { return std::string(i.param.Name); });

// The bit count of a bitmap file's header.
int BitCount(const std::string &Bmp) { return Bmp.size() > 29 ? (unsigned char)Bmp[28] | ((unsigned char)Bmp[29] << 8) : 0; }

TEST(PictureExportFormats, BitmapOptionsChooseTheDepthMonochromeAndFilters)
{
    auto chart = ChartSample::Make("TBarSeries", false);
    chart->SetBounds(0, 0, 200, 150);
    chart->SetColor(TColor(0x30C0F0));
    TBMPExportFormat f;
    f.Panel = chart.get();
    auto *options = dynamic_cast<TBMPOptions *>(f.OptionsForm(true));
    ASSERT_TRUE(options);
    EXPECT_EQ(f.OptionsForm(false), options);
    EXPECT_EQ(options->CBColors()->Items().Count(), 8);
    EXPECT_EQ(options->CBColors()->ItemIndex(), 0);
    const auto file = std::filesystem::temp_directory_path() / "velmora-bmp-options.bmp";

    options->CBColors()->SetItemIndex(3); // 256 (8 bit)
    TeeExport::SaveFormatToFile(f, file.string());
    EXPECT_EQ(BitCount(FileBytes(file)), 8);

    options->CBMono()->SetChecked(true); // the depth no longer counts
    EXPECT_FALSE(options->CBColors()->Enabled());
    TeeExport::SaveFormatToFile(f, file.string());
    EXPECT_EQ(BitCount(FileBytes(file)), 1);
    options->CBMono()->SetChecked(false);
    EXPECT_TRUE(options->CBColors()->Enabled());

    options->CBColors()->SetItemIndex(0);
    f.Filters().Add<TInvertFilter>();
    TeeExport::SaveFormatToFile(f, file.string());
    const QImage image(QString::fromStdString(file.string()));
    std::filesystem::remove(file);
    ASSERT_FALSE(image.isNull());
    // the panel colour inverted, at a corner
    const QColor corner = image.pixelColor(2, 2);
    EXPECT_EQ(corner.red(), 0xFF - 0xF0);
    EXPECT_EQ(corner.green(), 0xFF - 0xC0);
    EXPECT_EQ(corner.blue(), 0xFF - 0x30);
}

TEST(PictureExportFormats, MetafileOptionsSwitchBetweenEnhancedAndPlain)
{
    TEMFExportFormat f;
    EXPECT_FALSE(f.OptionsForm(false));
    EXPECT_TRUE(f.Enhanced());
    auto *options = dynamic_cast<TEMFOptions *>(f.OptionsForm(true));
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->CBEnhanced()->Checked());
    options->CBEnhanced()->SetChecked(false);
    EXPECT_EQ(f.PictureExtension(), "wmf");
    options->CBEnhanced()->SetChecked(true);
    EXPECT_EQ(f.PictureExtension(), "emf");
    // formats without settings have no form
    TPNGExportFormat png;
    EXPECT_FALSE(png.OptionsForm(true));
}

} // namespace

namespace {

// What an SVG converter made of a metafile: its size, its text and the colours it fills
// and strokes with ("#rrggbb", lower case), read with an XML reader.
struct SvgFacts {
    double Width = 0, Height = 0;
    std::string Text;
    // The text without its white space: wmf2svg places every character on its own.
    std::string Glyphs;
    std::set<std::string> Colours;
};

std::string HexColour(const QColor &c) { return c.name().toLower().toStdString(); }

void CollectColours(const QString &value, std::set<std::string> &out)
{
    // "#rrggbb", "rgb(r,g,b)" and "rgb(r%,g%,b%)" wherever they appear in an attribute.
    static const QRegularExpression hex("#[0-9a-fA-F]{6}\\b"),
        rgb("rgb\\(\\s*([0-9.]+)(%?)\\s*,\\s*([0-9.]+)%?\\s*,\\s*([0-9.]+)%?\\s*\\)");
    for (auto m = hex.globalMatch(value); m.hasNext();)
        out.insert(m.next().captured(0).toLower().toStdString());
    for (auto m = rgb.globalMatch(value); m.hasNext();) {
        const auto g = m.next();
        const double k = g.captured(2) == "%" ? 2.55 : 1.0;
        out.insert(HexColour(QColor(int(std::lround(g.captured(1).toDouble() * k)),
                                    int(std::lround(g.captured(3).toDouble() * k)),
                                    int(std::lround(g.captured(4).toDouble() * k)))));
    }
    // Colour names ("fill:whitesmoke" in a style, or a fill attribute that is only a name).
    static const QRegularExpression named("(?:^|[;\\s])(?:fill|stroke)\\s*:\\s*([a-z]+)|^([a-z]+)$");
    for (auto m = named.globalMatch(value); m.hasNext();) {
        const auto g = m.next();
        const QString name = g.captured(1).isEmpty() ? g.captured(2) : g.captured(1);
        if (QColor::isValidColorName(name))
            out.insert(HexColour(QColor::fromString(name)));
    }
}

// Whether the colour is among the converter's colours, or one within Near of it (in RGB
// distance) is.
bool HasColour(const std::set<std::string> &Colours, const QColor &Colour, int Near)
{
    for (const std::string &hex : Colours) {
        const QColor c = QColor::fromString(QString::fromStdString(hex));
        const int dr = c.red() - Colour.red(), dg = c.green() - Colour.green(), db = c.blue() - Colour.blue();
        if (dr * dr + dg * dg + db * db <= Near * Near)
            return true;
    }
    return false;
}

double Length(const QStringView v) { return v.toString().remove("px").remove("pt").toDouble(); }

SvgFacts ReadSvg(const std::filesystem::path &File)
{
    SvgFacts f;
    QFile file(QString::fromStdString(File.string()));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << File;
    QByteArray bytes = file.readAll();
    // wmf2svg copies the WMF's ANSI text through undeclared: read it as such.
    if (QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter))
        bytes = QString::fromLatin1(bytes).toUtf8();
    QXmlStreamReader r(bytes);
    bool root = true;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isCharacters()) {
            f.Text += r.text().toString().toStdString();
            f.Glyphs += r.text().toString().remove(QRegularExpression("\\s")).toStdString();
        }
        if (!r.isStartElement())
            continue;
        if (root && r.name() == QLatin1String("svg")) {
            f.Width = Length(r.attributes().value("width"));
            f.Height = Length(r.attributes().value("height"));
            root = false;
        }
        for (const QXmlStreamAttribute &a : r.attributes())
            CollectColours(a.value().toString(), f.Colours);
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return f;
}

// Runs a converter; its output must be there afterwards.
void Convert(const QString &Program, const QStringList &Arguments, const std::filesystem::path &Out)
{
    QProcess p;
    p.start(Program, Arguments);
    ASSERT_TRUE(p.waitForFinished(60000)) << Program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << Program.toStdString() << ": " << p.readAllStandardError().toStdString();
    ASSERT_TRUE(std::filesystem::exists(Out)) << Program.toStdString();
}

// The colours covering at least one pixel in a hundred of the picture.
std::set<std::string> MainColours(const QImage &Image)
{
    std::map<QRgb, int> count;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            ++count[Image.pixel(x, y) & 0xFFFFFF];
    std::set<std::string> out;
    for (const auto &[rgb, n] : count)
        if (n * 100 >= Image.width() * Image.height())
            out.insert(HexColour(QColor(rgb)));
    return out;
}

struct MetafileCase {
    const char *Name;
    bool Enhanced;
    const char *Converter;
    // How far the converter's colours may lie from the picture's: wmf2svg writes the
    // nearest SVG colour name ("whitesmoke" for the panel's F0F0F0).
    int Near;
};

class MetafileExport : public testing::TestWithParam<MetafileCase> {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("velmora-metafile-" + std::string(GetParam().Name));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        chart = ChartSample::Make("TBarSeries", false);
        chart->Title()->Text()->SetText("Wavelength \u00b5m");
        chart->SetBounds(0, 0, 500, 350);
    }
    void TearDown() override
    {
        if (!getenv("VELMORA_KEEP_METAFILES"))
            std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<TChart> chart;
};

// Another program reads the metafile: its SVG has the chart's size, its title and the
// colours of the series and of the bitmap render; our own reader plays the same records
// back to a picture of the same size and colours.
TEST_P(MetafileExport, OtherProgramsAndOurReaderSeeTheChart)
{
    const MetafileCase &c = GetParam();
    TEMFExportFormat f;
    f.SetEnhanced(c.Enhanced);
    f.Panel = chart.get();
    const std::filesystem::path file = dir / (std::string("chart.") + f.PictureExtension());
    TeeExport::SaveFormatToFile(f, file.string());
    const std::string bytes = FileBytes(file);
    if (c.Enhanced)
        ASSERT_EQ(bytes.substr(40, 4), std::string(" EMF"));
    else
        ASSERT_EQ(bytes.substr(0, 4), std::string("\xD7\xCD\xC6\x9A", 4)); // the placeable key
    // Records, not a bitmap of the chart, and a filled shape in one record, not one a row
    // of its pixels (which made this chart three times as large).
    EXPECT_LT(bytes.size(), 80u * 1024);

    const std::filesystem::path svg = dir / "chart.svg";
    if (c.Enhanced)
        Convert(c.Converter, {"-i", QString::fromStdString(file.string()), "-o", QString::fromStdString(svg.string())}, svg);
    else
        Convert(c.Converter, {"-o", QString::fromStdString(svg.string()), QString::fromStdString(file.string())}, svg);
    const SvgFacts facts = ReadSvg(svg);
    EXPECT_NEAR(facts.Width, 500, 1);
    EXPECT_NEAR(facts.Height, 350, 1);
    if (c.Enhanced) {
        EXPECT_NE(facts.Text.find("Wavelength \u00b5m"), std::string::npos) << facts.Text;
    }
    EXPECT_NE(facts.Glyphs.find("Wavelength\u00b5m"), std::string::npos) << facts.Glyphs;
    EXPECT_NE(facts.Glyphs.find("Cars"), std::string::npos) << facts.Glyphs;
    // The two series: the first two colours of the palette.
    for (const TColor series : {chart->SeriesAt(0)->SeriesColor(), chart->SeriesAt(1)->SeriesColor()}) {
        const TColor rgb = Graphics::ColorToRGB(series);
        EXPECT_TRUE(HasColour(facts.Colours, QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)), c.Near))
            << std::hex << rgb;
    }
    TBitmap render(500, 350);
    ChartSample::Render(*chart, render);
    const QImage png = QtBridge::ToQImage(render).convertToFormat(QImage::Format_RGB32);
    for (const std::string &colour : MainColours(png))
        EXPECT_TRUE(HasColour(facts.Colours, QColor::fromString(QString::fromStdString(colour)), c.Near))
            << colour << " of the bitmap render is not in the metafile";

    // Our reader: the same size, and the bitmap render's main colours where they were.
    TMetafile m;
    m.LoadFromFile(file.string());
    EXPECT_EQ(m.Enhanced(), c.Enhanced);
    ASSERT_EQ(m.Width(), 500);
    ASSERT_EQ(m.Height(), 350);
    TBitmap played(500, 350);
    played.Canvas().Brush().SetColor(clWhite);
    played.Canvas().FillRect(TRect(0, 0, 500, 350));
    m.Draw(played.Canvas(), TRect(0, 0, 500, 350));
    const QImage back = QtBridge::ToQImage(played).convertToFormat(QImage::Format_RGB32);
    int same = 0;
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 500; ++x)
            same += (back.pixel(x, y) & 0xFFFFFF) == (png.pixel(x, y) & 0xFFFFFF);
    // Text is drawn by another font engine; everything else falls on the same pixels.
    EXPECT_GT(same, 500 * 350 * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Formats, MetafileExport,
                         testing::Values(MetafileCase{"Enhanced", true, "emf2svg-conv", 0},
                                         MetafileCase{"Plain", false, "wmf2svg", 12}),
                         [](const testing::TestParamInfo<MetafileCase> &i) { return std::string(i.param.Name); });

} // namespace

namespace {

// A chart stored a few pixels across is put on the page no more than eight times its size
// (pens and fonts grow with it: unbounded, a chart of one pixel took minutes), in the middle
// of the page; the page read by pdftoppm shows the chart's drawing only inside that box.
TEST(PdfExportOfATinyChart, IsDrawnAtMostEightTimesItsSizeInTheMiddleOfThePage)
{
    constexpr int W = 16, H = 12;
    TChart chart(nullptr);
    chart.SetBounds(0, 0, W, H);
    TPDFExportFormat f;
    f.Panel = &chart;
    const auto dir = std::filesystem::temp_directory_path() / ("velmora-pdf-tiny-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "tiny.pdf";
    TeeExport::SaveFormatToFile(f, file.string());
    Convert("pdftoppm", {"-r", "96", "-png", "-singlefile", QString::fromStdString(file.string()),
                         QString::fromStdString((dir / "page").string())},
            dir / "page.png");
    const QImage page(QString::fromStdString((dir / "page.png").string()));
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(page.isNull());
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "nothing drawn on the page";
    // The box the chart may take: eight times its size, centred, a pixel of rounding around.
    const double most = TeeExport::MaxPageScale;
    const double boxLeft = (page.width() - W * most) / 2 - 2, boxRight = (page.width() + W * most) / 2 + 2;
    const double boxTop = (page.height() - H * most) / 2 - 2, boxBottom = (page.height() + H * most) / 2 + 2;
    EXPECT_GE(left, boxLeft);
    EXPECT_LE(right, boxRight);
    EXPECT_GE(top, boxTop);
    EXPECT_LE(bottom, boxBottom);
}

} // namespace

namespace {

// The document title pdfinfo reads from an exported chart: the chart's title, its lines
// joined; the component's name only for a chart without title text.
TEST(PdfExportTitle, IsTheChartsTitleNotItsComponentName)
{
    struct Case {
        const char *name;
        std::vector<std::string> lines;
        std::string expected;
    };
    const Case cases[] = {
        {"OneLine", {"Effective emissivity vs. wavelength"}, "Effective emissivity vs. wavelength"},
        {"TwoLines", {"Cavity A", "  EEIso  "}, "Cavity A EEIso"},
        {"NoText", {}, "chEE"},
        {"BlankText", {"   "}, "chEE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TChart chart(nullptr);
        chart.SetName("chEE");
        chart.SetBounds(0, 0, 300, 200);
        chart.Title()->Text()->Clear();
        for (const std::string &l : c.lines)
            chart.Title()->Text()->Add(l);
        EXPECT_EQ(TeeExport::DocumentTitle(chart), c.expected);
        TPDFExportFormat f;
        f.Panel = &chart;
        const auto file = std::filesystem::temp_directory_path()
                          / ("velmora-pdf-title-" + std::to_string(::getpid()) + "-" + c.name + ".pdf");
        TeeExport::SaveFormatToFile(f, file.string());
        QProcess info;
        info.start("pdfinfo", {QString::fromStdString(file.string())});
        ASSERT_TRUE(info.waitForFinished(60000));
        std::filesystem::remove(file);
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        const QRegularExpressionMatch m = QRegularExpression("^Title:\\s*(.*)$", QRegularExpression::MultilineOption)
                                              .match(out);
        ASSERT_TRUE(m.hasMatch()) << out.toStdString();
        EXPECT_EQ(m.captured(1).trimmed().toStdString(), c.expected);
    }
}

} // namespace

// ---- an opaque axis title in each kind of picture

namespace {

// How the picture of the chart is made: drawn on a bitmap, or written through an export
// format and read back (Qt's reader for PNG, our own player for the metafiles).
struct TitlePictureCase {
    const char *Name;
    const char *Extension; // empty: drawn straight on a bitmap
};

void PrintTo(const TitlePictureCase &c, std::ostream *os) { *os << c.Name; }

class OpaqueAxisTitle : public testing::TestWithParam<TitlePictureCase> {};

QImage PictureOf(TChart &Chart, const TitlePictureCase &Case, int Width, int Height)
{
    TBitmap bitmap(Width, Height);
    if (!*Case.Extension) {
        ChartSample::Render(Chart, bitmap);
        return QtBridge::ToQImage(bitmap).convertToFormat(QImage::Format_RGB32);
    }
    const std::string file = ScratchFiles::In(std::string("opaque-axis-title.") + Case.Extension);
    std::unique_ptr<TTeeExportFormat> format;
    for (auto &f : TeeExport::CreateExportFormats())
        if (f->PictureExtension() == Case.Extension)
            format = std::move(f);
    if (!format) {
        auto emf = std::make_unique<TEMFExportFormat>();
        emf->SetEnhanced(std::string(Case.Extension) == "emf");
        format = std::move(emf);
    }
    format->Panel = &Chart;
    format->Width = Width;
    format->Height = Height;
    TeeExport::SaveFormatToFile(*format, file);
    if (std::string(Case.Extension) == "png")
        return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
    TMetafile m;
    m.LoadFromFile(file);
    bitmap.Canvas().Brush().SetColor(clWhite);
    bitmap.Canvas().FillRect(TRect(0, 0, Width, Height));
    m.Draw(bitmap.Canvas(), TRect(0, 0, Width, Height));
    return QtBridge::ToQImage(bitmap).convertToFormat(QImage::Format_RGB32);
}

} // namespace

// A left axis title that is not transparent, yellow, with a blue caption: the box is yellow
// from end to end behind the caption, whose pixels are blue or blends of blue and yellow;
// nothing inside the frame is black or of another colour.
TEST_P(OpaqueAxisTitle, IsItsColourBehindACaptionInItsFontColour)
{
    const int width = 500, height = 350;
    TChart chart(nullptr);
    chart.SetBounds(0, 0, width, height);
    chart.SetView3D(false);
    chart.Legend()->SetVisible(false);
    chart.SetColor(clWhite);
    auto *line = new TLineSeries(&chart);
    line->SetParentChart(&chart);
    line->SetSeriesColor(clRed);
    for (int i = 0; i < 5; ++i)
        line->AddPointXY(i, i * i);
    TChartAxisTitle &title = chart.LeftAxis()->Title;
    title.SetCaption("Wavelength \u00b5m \u00b0");
    title.SetTransparent(false);
    title.SetColor(clYellow);
    title.SetShadow(nullptr);
    title.Font()->SetColor(clBlue);
    title.Font()->SetSize(12);
    const QImage image = PictureOf(chart, GetParam(), width, height);
    image.save(QString::fromStdString(ScratchFiles::Kept(std::string("chart-pictures/opaque-axis-title-") +
                                                         GetParam().Name + ".png")));
    ASSERT_EQ(image.width(), width);

    // The yellow box, left of the axis's labels and across the axis's middle.
    const QRgb yellow = qRgb(255, 255, 0);
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (yellow & 0xFFFFFF)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "no yellow";
    const TChartAxis *axis = chart.LeftAxis();
    EXPECT_LT(right, axis->PosLabels);
    EXPECT_LT(top, axis->ICenterPos());
    EXPECT_GT(bottom, axis->ICenterPos());
    EXPECT_GT(bottom - top, right - left); // turned with the caption

    // Inside the frame: yellow (r = g = 255 - b) or towards blue, never black.
    int captionPixels = 0, yellowPixels = 0, stray = 0;
    for (int y = top + 2; y <= bottom - 2; ++y)
        for (int x = left + 2; x <= right - 2; ++x) {
            const QRgb c = image.pixel(x, y);
            const int r = qRed(c), g = qGreen(c), b = qBlue(c);
            if (std::abs(r - g) > 40 || std::abs(r + b - 255) > 60)
                ++stray;
            if (b > 160 && r < 96)
                ++captionPixels;
            if (c == yellow)
                ++yellowPixels;
        }
    EXPECT_EQ(stray, 0);
    EXPECT_GT(captionPixels, 30);
    const int inner = (bottom - top - 3) * (right - left - 3);
    EXPECT_GT(yellowPixels, inner / 2);
    // The middle column of the box along the caption's ends: yellow at both ends.
    const int mid = (left + right) / 2;
    EXPECT_EQ(image.pixel(mid, top + 3), yellow);
    EXPECT_EQ(image.pixel(mid, bottom - 3), yellow);
}

INSTANTIATE_TEST_SUITE_P(Pictures, OpaqueAxisTitle,
                         testing::Values(TitlePictureCase{"Bitmap", ""}, TitlePictureCase{"PNG", "png"},
                                         TitlePictureCase{"EnhancedMetafile", "emf"},
                                         TitlePictureCase{"PlainMetafile", "wmf"}),
                         [](const testing::TestParamInfo<TitlePictureCase> &i) { return std::string(i.param.Name); });
