#include "platform/graphics/Printers.h"
#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string FileText(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int Count(const std::string &text, const std::string &what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(Printer, PrintsPagesIntoAPdfWithoutAPrinter)
{
    const std::string file =
        (std::filesystem::temp_directory_path() / ("velmora-printer-" + std::to_string(::getpid()) + ".pdf")).string();
    TPrinter printer;
    printer.SetFileName(file);
    printer.SetOrientation(Printers::TPrinterOrientation::poLandscape);
    printer.Title = "Two pages";
    EXPECT_GT(printer.PageWidth(), printer.PageHeight());
    printer.BeginDoc();
    EXPECT_TRUE(printer.Printing());
    printer.Canvas().Rectangle(100, 100, 600, 400);
    printer.NewPage();
    EXPECT_EQ(printer.PageNumber(), 2);
    printer.Canvas().TextOut(100, 100, "second page");
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());
    EXPECT_THROW(printer.Canvas(), EPrinter);

    const std::string pdf = FileText(file);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(Count(pdf, "/Type /Page\n") + Count(pdf, "/Type /Page\r") + Count(pdf, "/Type /Page "), 2);
    std::filesystem::remove(file);
}

// The darkest grey level of a page of a PDF, as pdftoppm renders it at a low resolution.
int DarkestOnPage(const std::string &pdf, int page)
{
    const std::string out = pdf + "-page";
    const std::string command = "pdftoppm -gray -r 20 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                " -singlefile '" + pdf + "' '" + out + "'";
    if (std::system(command.c_str()) != 0)
        return -1;
    const std::string pgm = FileText(out + ".pgm");
    std::filesystem::remove(out + ".pgm");
    // P5, width, height, maximum, then one byte a pixel.
    std::istringstream head(pgm);
    std::string magic;
    int w = 0, h = 0, max = 0;
    head >> magic >> w >> h >> max;
    const std::size_t start = std::size_t(head.tellg()) + 1;
    if (magic != "P5" || w <= 0 || h <= 0 || pgm.size() < start + std::size_t(w) * std::size_t(h))
        return -1;
    int darkest = 255;
    for (std::size_t i = start; i < start + std::size_t(w) * std::size_t(h); ++i)
        darkest = std::min(darkest, int(static_cast<unsigned char>(pgm[i])));
    return darkest;
}

// Lines drawn one after another go to a page as one shape, painted when something else is
// drawn or the page ends: the lines of a page turned right after them are on that page.
TEST(Printer, LinesDrawnJustBeforeANewPageAreOnTheirPage)
{
    const std::string file =
        (std::filesystem::temp_directory_path() / ("velmora-printer-lines-" + std::to_string(::getpid()) + ".pdf")).string();
    TPrinter printer;
    printer.SetFileName(file);
    printer.BeginDoc();
    TCanvas &c = printer.Canvas();
    c.Pen().SetColor(clBlack);
    c.Pen().SetWidth(1);
    for (int k = 0; k < 200; ++k) {
        c.MoveTo(300, 300 + k);
        c.LineTo(2000, 300 + k);
    }
    printer.NewPage();
    printer.EndDoc();
    EXPECT_LT(DarkestOnPage(file, 1), 64);
    EXPECT_EQ(DarkestOnPage(file, 2), 255);
    std::filesystem::remove(file);
}

TEST(Printer, PrintDialogGoesThroughTheDialogService)
{
    TPrinter printer;
    TPrinterChoice chosen;
    chosen.Landscape = true;
    chosen.Copies = 3;
    chosen.FromPage = 2;
    chosen.ToPage = 4;
    {
        TScriptedDialogs dialogs;
        dialogs.ExpectPrinterSetup("Print", chosen);
        EXPECT_TRUE(printer.Execute("Print"));
    }
    EXPECT_EQ(printer.Orientation(), Printers::TPrinterOrientation::poLandscape);
    EXPECT_EQ(printer.Copies(), 3);
    EXPECT_EQ(printer.FromPage(), 2);
    EXPECT_EQ(printer.ToPage(), 4);
    EXPECT_EQ(printer.Choice(), chosen);
    {
        TScriptedDialogs dialogs;
        dialogs.ExpectPrinterSetup("Print", TPrinterChoice{}, false);
        EXPECT_FALSE(printer.Execute("Print"));
    }
    EXPECT_EQ(printer.Copies(), 3);
    EXPECT_THROW(printer.SetPageRange(5, 2), EPrinter);
}

} // namespace

// Texts drawn on a page from the layouts a canvas keeps are still text in the PDF: a reader
// takes each back as it was written, the same text in two sizes and a text drawn after it
// in the same font included.
TEST(Printer, TextsDrawnOnAPageReadBackAsText)
{
    const std::string file =
        (std::filesystem::temp_directory_path() / ("velmora-printer-texts-" + std::to_string(::getpid()) + ".pdf")).string();
    const std::vector<std::pair<std::string, int>> texts = {
        {"Sector 12345", 40}, {"Sector 12345", 90}, {"Sector 12354", 40}, {"AVATAR 359.99", 60}, {"Tracks", 40}};
    TPrinter printer;
    printer.SetFileName(file);
    printer.BeginDoc();
    TCanvas &c = printer.Canvas();
    c.SetBkMode(GDI::TRANSPARENT);
    c.Font().SetName("DejaVu Sans");
    int y = 100;
    for (const auto &[text, height] : texts) {
        c.Font().SetHeight(-height);
        c.TextOut(200, y, text);
        y += 2 * height;
    }
    printer.EndDoc();
    const std::string out = file + ".txt";
    ASSERT_EQ(std::system(("pdftotext -layout '" + file + "' '" + out + "'").c_str()), 0);
    std::istringstream lines(FileText(out));
    std::vector<std::string> read;
    for (std::string line; std::getline(lines, line);) {
        line.erase(0, line.find_first_not_of(" \f"));
        line.erase(line.find_last_not_of(" \r") + 1);
        if (!line.empty())
            read.push_back(line);
    }
    std::vector<std::string> expected;
    for (const auto &t : texts)
        expected.push_back(t.first);
    EXPECT_EQ(read, expected);
    std::filesystem::remove(out);
    std::filesystem::remove(file);
}

namespace {

// The colour of a pixel of a page as pdftoppm renders it at the resolution given.
struct TRenderedPage {
    int Width = 0, Height = 0;
    std::string Pixels;
    bool Red(int x, int y) const
    {
        const std::size_t at = (std::size_t(y) * std::size_t(Width) + std::size_t(x)) * 3;
        return static_cast<unsigned char>(Pixels[at]) > 200 && static_cast<unsigned char>(Pixels[at + 1]) < 60 &&
               static_cast<unsigned char>(Pixels[at + 2]) < 60;
    }
    bool White(int x, int y) const
    {
        const std::size_t at = (std::size_t(y) * std::size_t(Width) + std::size_t(x)) * 3;
        return static_cast<unsigned char>(Pixels[at]) > 240 && static_cast<unsigned char>(Pixels[at + 1]) > 240 &&
               static_cast<unsigned char>(Pixels[at + 2]) > 240;
    }
};

TRenderedPage RenderedPage(const std::string &pdf, int dpi)
{
    TRenderedPage page;
    const std::string out = pdf + "-colour";
    const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -singlefile '" + pdf + "' '" + out + "'";
    if (std::system(command.c_str()) != 0)
        return page;
    const std::string ppm = FileText(out + ".ppm");
    std::filesystem::remove(out + ".ppm");
    std::istringstream head(ppm);
    std::string magic;
    int max = 0;
    head >> magic >> page.Width >> page.Height >> max;
    const std::size_t start = std::size_t(head.tellg()) + 1;
    const std::size_t size = std::size_t(std::max(page.Width, 0)) * std::size_t(std::max(page.Height, 0)) * 3;
    if (magic != "P6" || size == 0 || ppm.size() < start + size)
        return TRenderedPage{};
    page.Pixels = ppm.substr(start, size);
    return page;
}

} // namespace

// A figure in a clip of thousands of rows (a slanted band, as a 3D chart's projected walls
// are) is cut to it on the page: inside both it shows, beside the band and above the figure
// the page stays white. The clip goes to the file once, not with every figure: neither with
// each fill nor with each outline drawn after a fill (as every face of a 3D chart's markers
// is), which the file got again for every outline before.
struct TClippedFigures {
    const char *Name;
    bool Outlined;
};

class PrinterClip : public ::testing::TestWithParam<TClippedFigures> {};

TEST_P(PrinterClip, FiguresInAClipOfManyRowsAreCutToItOnThePage)
{
    const std::string file =
        (std::filesystem::temp_directory_path() / ("velmora-clip-" + std::to_string(::getpid()) + ".pdf")).string();
    TPrinter printer;
    printer.SetFileName(file);
    printer.SetOrientation(Printers::TPrinterOrientation::poLandscape);
    const int unit = printer.PixelsPerInchX() / 4; // a quarter of an inch
    printer.BeginDoc();
    TCanvas &c = printer.Canvas();
    // the band: from (4u, 4u)-(8u, 4u) at the top down to (12u, 12u)-(16u, 12u)
    const TPoint band[4] = {{4 * unit, 4 * unit}, {8 * unit, 4 * unit}, {16 * unit, 12 * unit}, {12 * unit, 12 * unit}};
    const TRegion clip = TRegion::CreatePolygon(band, 4, GDI::ALTERNATE);
    c.SelectClipRgn(&clip);
    c.Brush().SetColor(clRed);
    if (GetParam().Outlined) {
        c.Pen().SetStyle(Graphics::psSolid);
        c.Pen().SetColor(clRed);
        c.Pen().SetWidth(1);
    } else
        c.Pen().SetStyle(Graphics::psClear);
    // figures one after another, each cut by the band
    for (int k = 0; k < 6; ++k)
        c.Rectangle(2 * unit, 5 * unit + k * unit, 18 * unit, 6 * unit + k * unit);
    printer.EndDoc();

    const int dpi = 40;
    const TRenderedPage page = RenderedPage(file, dpi);
    ASSERT_GT(page.Width, 0) << "pdftoppm did not render " << file;
    const double scale = double(dpi) / printer.PixelsPerInchX();
    const auto at = [&](double x, double y) { return std::pair<int, int>(int(x * scale), int(y * scale)); };
    for (const double row : {5.5, 7.5, 9.5}) {
        const double y = row * unit, left = 4 * unit + (y - 4 * unit); // the band's left edge at y
        const auto inside = at(left + 2 * unit, y), before = at(left - unit, y), after = at(left + 5 * unit, y);
        EXPECT_TRUE(page.Red(inside.first, inside.second)) << "row " << row;
        EXPECT_TRUE(page.White(before.first, before.second)) << "row " << row;
        EXPECT_TRUE(page.White(after.first, after.second)) << "row " << row;
    }
    // in the band, above the first figure
    const auto above = at(6.5 * unit, 4.5 * unit);
    EXPECT_TRUE(page.White(above.first, above.second));
    EXPECT_LT(FileText(file).size(), 20000u) << "the clip is written once, not with each figure";
    std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(Printer, PrinterClip,
                         ::testing::Values(TClippedFigures{"Filled", false}, TClippedFigures{"FilledAndOutlined", true}),
                         [](const ::testing::TestParamInfo<TClippedFigures> &p) { return p.param.Name; });
