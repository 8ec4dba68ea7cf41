// The printer: the installed printers, page size and orientation, copies, a page
// range, and a print job whose pages are drawn on a canvas. Without a printer a job
// goes into a PDF file (FileName), which needs neither a printer nor a display.
#pragma once

#include "platform/Dialogs.h"
#include "platform/graphics/Graphics.h"

#include <memory>
#include <string>
#include <vector>

class EPrinter : public SysUtils::Exception {
public:
    using Exception::Exception;
};

namespace Printers {
enum class TPrinterOrientation { poPortrait, poLandscape };
// The names of the installed printers; empty on a machine without any.
std::vector<std::string> PrinterNames();
} // namespace Printers

class TPrinter : public TObject {
public:
    // ScreenResolution lays pages out at the screen's resolution instead of the
    // printer's, as the chart's print preview does.
    explicit TPrinter(bool ScreenResolution = false);
    ~TPrinter() override;

    // Empty for the default printer.
    const std::string &PrinterName() const { return printerName_; }
    void SetPrinterName(const std::string &Name);
    // A PDF file to print into instead of a printer; empty for the printer.
    const std::string &FileName() const { return fileName_; }
    void SetFileName(const std::string &Name);
    // Whether the job goes into a PDF file: set by a file name, or chosen before the name
    // is known, so that the page size and orientation are the PDF file's from then on
    // (a preview shows the sheet the file will have). Turned off, the printer prints and
    // the file name is forgotten.
    bool PrintsToFile() const { return toFile_; }
    void SetPrintsToFile(bool Value);
    Printers::TPrinterOrientation Orientation() const;
    void SetOrientation(Printers::TPrinterOrientation Value);
    int Copies() const;
    void SetCopies(int Value);
    // The pages asked for; 0, 0 for all.
    int FromPage() const { return fromPage_; }
    int ToPage() const { return toPage_; }
    void SetPageRange(int From, int To);
    // What the print dialog edits, and the dialog itself through the dialog service:
    // true and the choice applied when the user pressed OK.
    TPrinterChoice Choice() const;
    void Apply(const TPrinterChoice &Choice);
    bool Execute(const std::string &DialogTitle);

    // The job. The title names it in the printer's queue.
    std::string Title;
    void BeginDoc();
    void NewPage();
    void EndDoc();
    // Ends the job without completing it.
    void Abort();
    bool Printing() const;
    bool Aborted() const { return aborted_; }
    int PageNumber() const { return pageNumber_; }
    // The page in device pixels, and the device's resolution.
    int PageWidth() const;
    int PageHeight() const;
    int PixelsPerInchX() const;
    int PixelsPerInchY() const;
    // The canvas of the page being printed; EPrinter outside BeginDoc..EndDoc.
    TCanvas &Canvas();

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
    std::string printerName_, fileName_;
    int fromPage_ = 0, toPage_ = 0;
    int pageNumber_ = 0;
    bool aborted_ = false;
    bool toFile_ = false;
};

// The program's printer.
TPrinter &Printer();
