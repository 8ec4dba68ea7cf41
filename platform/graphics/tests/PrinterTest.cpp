#include "platform/graphics/Printers.h"
#include "platform/tests/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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
