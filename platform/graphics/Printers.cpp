/*
 * Wraps a QPrinter as a document printer with a canvas to draw on. BeginDoc creates the canvas,
 * NewPage flushes it between pages, and EndDoc or Abort destroys it; its existence is what
 * Printing reports, so no separate state has to be kept in step. The printer's name and output
 * format can change only between documents. The dialog works on a copy of the settings, which
 * Apply puts in force when it is accepted.
 */
#include "platform/graphics/Printers.h"

#include "platform/Forms.h"
#include "platform/graphics/QtBridge.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

// The canvas paints on the printer, so it is declared after it: members are destroyed in reverse
// order, and the canvas goes first.
struct TPrinter::TImpl {
    explicit TImpl(bool screen) : printer(screen ? QPrinter::ScreenResolution : QPrinter::HighResolution) {}
    QPrinter printer;
    std::unique_ptr<TCanvas> canvas;
};

std::vector<std::string> Printers::PrinterNames()
{
    std::vector<std::string> names;
    for (const QString &n : QPrinterInfo::availablePrinterNames())
        names.push_back(n.toStdString());
    return names;
}

TPrinter::TPrinter(bool ScreenResolution) : impl_(std::make_unique<TImpl>(ScreenResolution))
{
    // Puts the origin at the corner of the paper instead of the printable area, to agree with
    // PageWidth and PageHeight, which measure the full sheet.
    impl_->printer.setFullPage(true);
}

// A document still open is given up, not finished.
TPrinter::~TPrinter()
{
    if (Printing())
        Abort();
}

void TPrinter::SetPrinterName(const std::string &Name)
{
    if (Printing())
        throw EPrinter("Cannot change the printer while printing");
    printerName_ = Name;
    impl_->printer.setPrinterName(QString::fromStdString(Name));
}

void TPrinter::SetFileName(const std::string &Name)
{
    if (Printing())
        throw EPrinter("Cannot change the printer while printing");
    // The layout is taken before the output format changes and put back for a file, so the chosen
    // page size and orientation carry over. An empty name returns to the native printer.
    const QPageLayout layout = impl_->printer.pageLayout();
    fileName_ = Name;
    toFile_ = !Name.empty();
    impl_->printer.setOutputFormat(Name.empty() ? QPrinter::NativeFormat : QPrinter::PdfFormat);
    impl_->printer.setOutputFileName(QString::fromStdString(Name));
    if (toFile_)
        impl_->printer.setPageLayout(layout);
}

void TPrinter::SetPrintsToFile(bool Value)
{
    if (Value == toFile_)
        return;
    // Turning file output off goes through SetFileName, which clears the name and makes the check
    // for a running document itself.
    if (!Value) {
        SetFileName({});
        return;
    }
    if (Printing())
        throw EPrinter("Cannot change the printer while printing");
    // The page as it was set (size, orientation) goes over to the file.
    const QPageLayout layout = impl_->printer.pageLayout();
    toFile_ = true;
    impl_->printer.setOutputFormat(QPrinter::PdfFormat);
    impl_->printer.setPageLayout(layout);
}

Printers::TPrinterOrientation TPrinter::Orientation() const
{
    return impl_->printer.pageLayout().orientation() == QPageLayout::Landscape
               ? Printers::TPrinterOrientation::poLandscape
               : Printers::TPrinterOrientation::poPortrait;
}

void TPrinter::SetOrientation(Printers::TPrinterOrientation Value)
{
    impl_->printer.setPageOrientation(Value == Printers::TPrinterOrientation::poLandscape ? QPageLayout::Landscape
                                                                                          : QPageLayout::Portrait);
}

int TPrinter::Copies() const { return impl_->printer.copyCount(); }
void TPrinter::SetCopies(int Value) { impl_->printer.setCopyCount(std::max(1, Value)); }

void TPrinter::SetPageRange(int From, int To)
{
    // The test comes before any change, so a refused range leaves the old one in force. 2 to 5
    // prints those pages, 5 to 2 is refused, and 0 to 0 stands for all pages.
    if (From < 0 || To < 0 || (To > 0 && From > To))
        throw EPrinter("Invalid page range " + std::to_string(From) + " to " + std::to_string(To));
    fromPage_ = From;
    toPage_ = To;
    impl_->printer.setFromTo(From, To);
    impl_->printer.setPrintRange(From > 0 ? QPrinter::PageRange : QPrinter::AllPages);
}

TPrinterChoice TPrinter::Choice() const
{
    TPrinterChoice c;
    c.PrinterName = printerName_;
    c.Landscape = Orientation() == Printers::TPrinterOrientation::poLandscape;
    c.Copies = Copies();
    c.FromPage = fromPage_;
    c.ToPage = toPage_;
    return c;
}

void TPrinter::Apply(const TPrinterChoice &Choice)
{
    // The name goes first because its setter throws while printing, before any other setting has
    // changed.
    SetPrinterName(Choice.PrinterName);
    SetOrientation(Choice.Landscape ? Printers::TPrinterOrientation::poLandscape
                                    : Printers::TPrinterOrientation::poPortrait);
    SetCopies(Choice.Copies);
    SetPageRange(Choice.FromPage, Choice.ToPage);
}

bool TPrinter::Execute(const std::string &DialogTitle)
{
    TPrinterChoice c = Choice();
    if (!Application().Dialogs().PrinterSetup(DialogTitle, c))
        return false;
    Apply(c);
    return true;
}

void TPrinter::BeginDoc()
{
    if (Printing())
        throw EPrinter("Printing in progress");
    if (fileName_.empty() && Printers::PrinterNames().empty())
        throw EPrinter("There is no default printer currently selected");
    if (!impl_->printer.isValid())
        throw EPrinter("There is no default printer currently selected");
    impl_->printer.setDocName(QString::fromStdString(Title));
    // Creating the canvas is the last step that can fail: until it succeeds Printing stays false,
    // and BeginDoc can be tried again.
    impl_->canvas = QtBridge::CreatePaintDeviceCanvas(&impl_->printer);
    if (!impl_->canvas)
        throw EPrinter("Cannot print to " + (fileName_.empty() ? std::string("the printer") : "\"" + fileName_ + "\""));
    aborted_ = false;
    pageNumber_ = 1;
}

void TPrinter::NewPage()
{
    if (!Printing())
        throw EPrinter("Printer is not currently printing");
    // What the canvas holds back belongs on the page before.
    impl_->canvas->Flush();
    impl_->printer.newPage();
    ++pageNumber_;
}

void TPrinter::EndDoc()
{
    if (!Printing())
        throw EPrinter("Printer is not currently printing");
    // The document is complete when the canvas's painter ends.
    impl_->canvas.reset();
    pageNumber_ = 0;
}

// Does nothing when no document is open, unlike EndDoc, which throws.
void TPrinter::Abort()
{
    if (!Printing())
        return;
    // The printer is told before the canvas goes, since the end of the canvas's painter would
    // otherwise complete the document as in EndDoc.
    impl_->printer.abort();
    impl_->canvas.reset();
    aborted_ = true;
    pageNumber_ = 0;
}

bool TPrinter::Printing() const { return impl_->canvas != nullptr; }

// The full paper width, margins included, in pixels at the printer's resolution: a Letter page at
// 96 dots per inch is 816 wide, or 1056 in landscape.
int TPrinter::PageWidth() const
{
    return impl_->printer.pageLayout().fullRectPixels(impl_->printer.resolution()).width();
}

int TPrinter::PageHeight() const
{
    return impl_->printer.pageLayout().fullRectPixels(impl_->printer.resolution()).height();
}

int TPrinter::PixelsPerInchX() const { return impl_->printer.logicalDpiX(); }
int TPrinter::PixelsPerInchY() const { return impl_->printer.logicalDpiY(); }

// The reference holds until EndDoc or Abort destroys the canvas; the next document has a new one.
TCanvas &TPrinter::Canvas()
{
    if (!impl_->canvas)
        throw EPrinter("Printer is not currently printing");
    return *impl_->canvas;
}

// The shared printer, made at the first call and the same object on each later one.
TPrinter &Printer()
{
    static TPrinter printer;
    return printer;
}
