// The charts' printer over the platform's printer.
#include "chart/engine/TeeProcs.h"

#include "platform/graphics/Printers.h"

namespace TeeProcs {

// Wraps one platform printer and lends it out through the shared Printer object, whose callbacks
// Install points at this instance. A job runs from BeginDoc, through drawing on Canvas and
// NewPage, to EndDoc or Abort.
struct TChartPrinter::Impl {
    TPrinter printer{true};
    bool installed = false;
};

TChartPrinter::TChartPrinter(const std::string &pdfFile) : impl_(std::make_unique<Impl>())
{
    if (!pdfFile.empty())
        impl_->printer.SetFileName(pdfFile);
}

TChartPrinter::~TChartPrinter()
{
    // A job still open is ended, not aborted.
    if (Printing())
        EndDoc();
    Uninstall();
}

void TChartPrinter::BeginDoc(const std::string &title)
{
    impl_->printer.Title = title;
    impl_->printer.BeginDoc();
}

void TChartPrinter::NewPage() { impl_->printer.NewPage(); }
void TChartPrinter::EndDoc() { impl_->printer.EndDoc(); }
void TChartPrinter::Abort() { impl_->printer.Abort(); }
bool TChartPrinter::Printing() const { return impl_->printer.Printing(); }
int TChartPrinter::PageWidth() const { return impl_->printer.PageWidth(); }
int TChartPrinter::PageHeight() const { return impl_->printer.PageHeight(); }

double TChartPrinter::PixelAspect() const
{
    const int y = impl_->printer.PixelsPerInchY();
    // The cast keeps the fraction: 600 by 400 gives 1.5, where integer division would give 1.
    return y > 0 ? double(impl_->printer.PixelsPerInchX()) / y : 1.0;
}

TCanvas *TChartPrinter::Canvas() { return Printing() ? &impl_->printer.Canvas() : nullptr; }

void TChartPrinter::Install()
{
    // The callbacks capture a bare this, so they must not outlive the object; the destructor
    // clears them through Uninstall.
    Printer.PageInfo = [this](int &w, int &h, double &aspect) {
        w = PageWidth();
        h = PageHeight();
        aspect = PixelAspect();
        return w > 0 && h > 0;
    };
    Printer.Canvas = [this]() { return Canvas(); };
    Printer.BeginDoc = [this](const std::string &title) { BeginDoc(title); };
    Printer.NewPage = [this] { NewPage(); };
    Printer.EndDoc = [this] { EndDoc(); };
    Printer.Abort = [this] { Abort(); };
    Printer.Printing = [this] { return Printing(); };
    impl_->installed = true;
}

void TChartPrinter::Uninstall()
{
    // An instance that is not installed leaves Printer alone, since its callbacks may belong to
    // another.
    if (!impl_->installed)
        return;
    Printer = TPrinterAccess{};
    impl_->installed = false;
}

} // namespace TeeProcs
