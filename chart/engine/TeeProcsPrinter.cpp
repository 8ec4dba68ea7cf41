// The charts' printer over Qt's printer.
#include "chart/engine/TeeProcs.h"

#include "platform/graphics/QtBridge.h"
#include "platform/rtl/SysUtils.h"

#include <QPageLayout>
#include <QPrinter>

namespace TeeProcs {

struct TChartPrinter::Impl {
    QPrinter printer{QPrinter::ScreenResolution};
    std::unique_ptr<TCanvas> canvas;
    bool installed = false;
};

TChartPrinter::TChartPrinter(const std::string &pdfFile) : impl_(std::make_unique<Impl>())
{
    if (!pdfFile.empty()) {
        impl_->printer.setOutputFormat(QPrinter::PdfFormat);
        impl_->printer.setOutputFileName(QString::fromStdString(pdfFile));
    }
    impl_->printer.setFullPage(true);
}

TChartPrinter::~TChartPrinter()
{
    if (Printing())
        EndDoc();
    Uninstall();
}

void TChartPrinter::BeginDoc(const std::string &title)
{
    if (Printing())
        throw SysUtils::Exception("Printing in progress");
    if (!impl_->printer.isValid())
        throw SysUtils::Exception("There is no default printer currently selected");
    impl_->printer.setDocName(QString::fromStdString(title));
    impl_->canvas = QtBridge::CreatePaintDeviceCanvas(&impl_->printer);
    if (!impl_->canvas)
        throw SysUtils::Exception("Printer is not currently printing");
}

void TChartPrinter::NewPage()
{
    if (!Printing())
        throw SysUtils::Exception("Printer is not currently printing");
    impl_->printer.newPage();
}

void TChartPrinter::EndDoc()
{
    if (!Printing())
        throw SysUtils::Exception("Printer is not currently printing");
    // the page is complete when its painter ends
    impl_->canvas.reset();
}

void TChartPrinter::Abort()
{
    if (!Printing())
        return;
    impl_->printer.abort();
    impl_->canvas.reset();
}

bool TChartPrinter::Printing() const { return impl_->canvas != nullptr; }

int TChartPrinter::PageWidth() const { return impl_->printer.pageLayout().fullRectPixels(impl_->printer.resolution()).width(); }

int TChartPrinter::PageHeight() const
{
    return impl_->printer.pageLayout().fullRectPixels(impl_->printer.resolution()).height();
}

double TChartPrinter::PixelAspect() const
{
    const int y = impl_->printer.logicalDpiY();
    return y > 0 ? double(impl_->printer.logicalDpiX()) / y : 1.0;
}

TCanvas *TChartPrinter::Canvas() { return impl_->canvas.get(); }

void TChartPrinter::Install()
{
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
    if (!impl_->installed)
        return;
    Printer = TPrinterAccess{};
    impl_->installed = false;
}

} // namespace TeeProcs
