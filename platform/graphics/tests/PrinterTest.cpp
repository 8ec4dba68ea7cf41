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
