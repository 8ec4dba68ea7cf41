/*
 * Turns a chart panel into a picture of a chosen format and writes it to a file or puts it on the
 * clipboard. A registry maps class names to factories, and CreateExportFormats makes one object
 * from each. SaveFormatToFile and CopyFormatToClipboard first run Prepare, which demands a panel,
 * creates the options form and fills in a missing size; the format then draws the panel and
 * encodes the result. Image formats draw through a bitmap, the metafile format has the panel
 * record one, and PDF goes through a printer job.
 */
#include "chart/editor/TeeExport.h"

#include "chart/editor/TeeBmpOptions.h"
#include "chart/editor/TeeEmfOptions.h"
#include "chart/editor/TeeStore.h"
#include "chart/engine/Chart.h"
#include "chart/engine/TeeFilters.h"
#include "imaging/GIFImage.h"
#include "platform/Forms.h"
#include "platform/graphics/Clipbrd.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"
#include "platform/graphics/Printers.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>

TTeeExportFormat::TTeeExportFormat() = default;

TTeeExportFormat::~TTeeExportFormat() = default;

// The base format has no options and returns null even when asked to create a form.
TCustomForm *TTeeExportFormat::OptionsForm(bool) { return nullptr; }

void TTeeExportFormat::CopyPanelPicture() const
{
    Clipboard().Assign(*PanelBitmap(Graphics::pf24bit));
}

std::unique_ptr<TBitmap> TTeeExportFormat::PanelBitmap(TPixelFormat Format) const
{
    // The caller becomes the owner of the bitmap the panel returns.
    return std::unique_ptr<TBitmap>(Panel->RenderRectToBitmap(Panel->Color(), PictureRect(), Format));
}

namespace {

// Saves the graphic into memory, giving the clipboard the same bytes SaveToStream would put in a
// file.
std::vector<std::uint8_t> BytesOf(const TGraphic &Graphic)
{
    std::ostringstream out;
    Graphic.SaveToStream(out);
    const std::string s = out.str();
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

std::string Upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A vector and not a map, so the formats come out in the order they were registered.
struct TRegistry {
    std::vector<std::pair<std::string, TeeExport::TExportFormatFactory>> Items;
};

template <typename T>
TeeExport::TExportFormatFactory Factory()
{
    return [] { return std::unique_ptr<TTeeExportFormat>(new T()); };
}

// The formats of the program are there from the first use of the registry on.
TRegistry &Registry()
{
    // As a local static it is built on first access, so a registration made by another file's
    // start-up code finds it ready.
    static TRegistry r{{{"TBMPExportFormat", Factory<TBMPExportFormat>()},
                        {"TEMFExportFormat", Factory<TEMFExportFormat>()},
                        {"TJPEGExportFormat", Factory<TJPEGExportFormat>()},
                        {"TGIFExportFormat", Factory<TGIFExportFormat>()},
                        {"TPNGExportFormat", Factory<TPNGExportFormat>()},
                        {"TPDFExportFormat", Factory<TPDFExportFormat>()}}};
    return r;
}

// Gets a format ready for writing or copying. It must run first, since most formats draw with the
// size as it stands.
void Prepare(TTeeExportFormat &Format)
{
    if (!Format.Panel)
        throw SysUtils::Exception("Panel property is not set in Export format");
    Format.OptionsForm(true);
    // Width and height are filled in separately, and the proportions are not adjusted: a height of
    // 300 with no width, on a panel of 400 by 250, gives 400 by 300.
    if (Format.Width == 0)
        Format.Width = Format.Panel->Width();
    if (Format.Height == 0)
        Format.Height = Format.Panel->Height();
}

} // namespace

namespace TeeExport {

void RegisterExportFormat(const std::string &ClassName, TExportFormatFactory Create)
{
    for (auto &item : Registry().Items)
        if (item.first == ClassName) {
            // Registering a known name replaces its factory and keeps its place in the order.
            item.second = std::move(Create);
            return;
        }
    Registry().Items.emplace_back(ClassName, std::move(Create));
}

void UnregisterExportFormat(const std::string &ClassName)
{
    auto &items = Registry().Items;
    // A name that is not registered leaves the list as it is.
    items.erase(std::remove_if(items.begin(), items.end(), [&](const auto &i) { return i.first == ClassName; }),
                items.end());
}

// Makes new objects at each call, which belong to the caller; settings made on formats from an
// earlier call are not carried over.
std::vector<std::unique_ptr<TTeeExportFormat>> CreateExportFormats()
{
    std::vector<std::unique_ptr<TTeeExportFormat>> out;
    for (const auto &item : Registry().Items)
        out.push_back(item.second());
    return out;
}

void CopyFormatToClipboard(TTeeExportFormat &Format)
{
    Prepare(Format);
    Format.CopyPictureToClipboard();
}

void SaveFormatToFile(TTeeExportFormat &Format, const std::string &FileName)
{
    // Outside the write callback, so a missing panel throws before the file is touched.
    Prepare(Format);
    TeeStore::WriteFileReplacing(FileName, [&](TStream &Stream) {
        // The picture is completed in memory first, so a format that throws while drawing has put
        // nothing into the stream.
        std::ostringstream out;
        Format.WritePicture(out);
        Stream.WriteString(out.str());
    });
}

std::unique_ptr<TGraphic> PictureForExtension(const std::string &Extension)
{
    // The argument carries its dot and the format's extension does not; case is ignored, so ".Jpg"
    // matches "jpg". The first match wins, and an unknown extension gives null.
    for (const auto &format : CreateExportFormats())
        if ("." + Upper(format->PictureExtension()) == Upper(Extension))
            return format->NewPictureGraphic();
    return nullptr;
}

} // namespace TeeExport

// ------------------------------------------------------------------ bitmap

TBMPExportFormat::TBMPExportFormat() : filters_(std::make_unique<TFilterItems>(nullptr)) {}

TBMPExportFormat::~TBMPExportFormat()
{
    // the options form points at the format: it goes first
    optionsForm_.reset();
}

// The form is made once and kept, so the choices made in it are still there when the picture is
// drawn. It has no owner component; optionsForm_ alone frees it.
TCustomForm *TBMPExportFormat::OptionsForm(bool Create)
{
    if (!optionsForm_ && Create) {
        auto *form = new TBMPOptions(nullptr);
        form->Format = this;
        optionsForm_.reset(form);
    }
    return optionsForm_.get();
}

std::unique_ptr<TBitmap> TBMPExportFormat::UnfilteredBitmap()
{
    // The cast holds because OptionsForm stores no other class of form in this format.
    auto *options = static_cast<TBMPOptions *>(OptionsForm(true));
    // Repeats what Prepare does for the size, so the bitmap can also be had without going through
    // it.
    if (Width == 0)
        Width = Panel->Width();
    if (Height == 0)
        Height = Panel->Height();
    std::unique_ptr<TBitmap> b = PanelBitmap(Graphics::pf24bit);
    // Monochrome takes precedence over the chosen colour depth.
    if (options->CBMono()->Checked()) {
        b->SetMonochrome(true);
    } else {
        TPixelFormat format = options->ChosenPixelFormat();
        // a chart drawn in true 3D keeps its shading
        if (Panel->Canvas().DrawsInTrue3D())
            format = Graphics::pf24bit;
        // The panel is drawn in 24 bits and converted afterwards; pfDevice means no conversion, so
        // the bitmap stays as drawn.
        if (format != Graphics::pfDevice && b->PixelFormat() != format)
            b->SetPixelFormat(format);
    }
    return b;
}

std::unique_ptr<TBitmap> TBMPExportFormat::Bitmap()
{
    std::unique_ptr<TBitmap> b = UnfilteredBitmap();
    // The filters run last and so see the pixels after the change of colour depth.
    filters_->FilterBitmap(*b);
    return b;
}

void TBMPExportFormat::CopyPictureToClipboard() { Clipboard().Assign(*Bitmap()); }

std::unique_ptr<TGraphic> TBMPExportFormat::NewPictureGraphic() const { return std::make_unique<TBitmap>(); }

void TBMPExportFormat::WritePicture(std::ostream &Stream) { Bitmap()->SaveToStream(Stream); }

// ------------------------------------------------------------------ metafile

TCustomForm *TEMFExportFormat::OptionsForm(bool Create)
{
    if (!optionsForm_ && Create)
        optionsForm_.reset(new TEMFOptions(nullptr));
    return optionsForm_.get();
}

bool TEMFExportFormat::Enhanced() const
{
    // Without a form no choice has been made yet, and enhanced is the default. This method is
    // const and does not create the form just to ask.
    return !optionsForm_ || static_cast<TEMFOptions &>(*optionsForm_).CBEnhanced()->Checked();
}

void TEMFExportFormat::SetEnhanced(bool Value)
{
    static_cast<TEMFOptions *>(OptionsForm(true))->CBEnhanced()->SetChecked(Value);
}

void TEMFExportFormat::TakeFilterIndices(int &Counter)
{
    TTeeExportFormat::TakeFilterIndices(Counter);
    // The metafile has two entries in the file dialog's filter, so it takes one more index than
    // the base: with filterIndex_ at 3, entry 3 is enhanced and entry 4 plain.
    ++Counter;
}

// More than a question: on a match it also sets the kind of metafile that entry stands for, so a
// later WritePicture uses it.
bool TEMFExportFormat::OwnsFilterIndex(int Index)
{
    if (Index == filterIndex_) {
        // The first entry is the enhanced kind, also after an earlier plain one.
        if (optionsForm_)
            SetEnhanced(true);
        return true;
    }
    if (Index == filterIndex_ + 1) {
        // Creates the options form if there is none, since plain can be recorded only in its check
        // box.
        SetEnhanced(false);
        return true;
    }
    return false;
}

std::unique_ptr<TGraphic> TEMFExportFormat::NewPictureGraphic() const { return std::make_unique<TMetafile>(); }

void TEMFExportFormat::WritePicture(std::ostream &Stream)
{
    std::unique_ptr<TMetafile> m(Panel->ExportMetafile(Enhanced(), PictureRect()));
    m->SaveToStream(Stream);
}

void TEMFExportFormat::CopyPictureToClipboard()
{
    std::unique_ptr<TMetafile> m(Panel->ExportMetafile(Enhanced(), PictureRect()));
    // An enhanced metafile has a standard clipboard format, a plain one goes under a registered
    // name. The bitmap is passed along as a second form of the picture.
    Clipboard().SetAsHandle(Enhanced() ? Clipbrd::CF_ENHMETAFILE : Clipbrd::RegisterClipboardFormat("Metafile"), BytesOf(*m),
                            *PanelBitmap(Graphics::pf24bit));
}

// ------------------------------------------------------------------ JPEG and GIF

std::unique_ptr<TGraphic> TJPEGExportFormat::NewPictureGraphic() const { return std::make_unique<TJPEGImage>(); }

void TJPEGExportFormat::WritePicture(std::ostream &Stream)
{
    TJPEGImage j;
    j.SetCompressionQuality(Quality);
    j.Assign(*PanelBitmap(Graphics::pf24bit));
    j.SaveToStream(Stream);
}

// What is copied is the panel's bitmap, so Quality plays no part here.
void TJPEGExportFormat::CopyPictureToClipboard() { CopyPanelPicture(); }

std::unique_ptr<TGraphic> TGIFExportFormat::NewPictureGraphic() const { return std::make_unique<TGIFImage>(); }

namespace {
// A chart has few colours: a palette made from them keeps them exact.
void AssignQuantized(TGIFImage &g, const TBitmap &b)
{
    // Both methods are set before Assign, because that is where the colours are reduced.
    g.SetReductionMethod(GIFImage::reQuantize);
    g.SetDitherMethod(GIFImage::diNearest);
    g.Assign(b);
}
} // namespace

void TGIFExportFormat::WritePicture(std::ostream &Stream)
{
    TGIFImage g;
    AssignQuantized(g, *PanelBitmap(Graphics::pf24bit));
    g.SaveToStream(Stream);
}

void TGIFExportFormat::CopyPictureToClipboard()
{
    TGIFImage g;
    // Drawn once and used twice, for the GIF and for the bitmap that goes with it.
    const std::unique_ptr<TBitmap> b = PanelBitmap(Graphics::pf24bit);
    AssignQuantized(g, *b);
    Clipboard().SetAsHandle(Clipbrd::RegisterClipboardFormat("GIF Image"), BytesOf(g), *b);
}

// ------------------------------------------------------------------ PNG and PDF

void TPNGExportFormat::WritePicture(std::ostream &Stream)
{
    const std::vector<std::uint8_t> bytes = PngCodec::Encode(*PanelBitmap(Graphics::pf24bit));
    // The encoder returns the complete file in memory, and it is written as raw bytes.
    Stream.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

void TPNGExportFormat::CopyPictureToClipboard() { CopyPanelPicture(); }

std::string TeeExport::DocumentTitle(const TCustomTeePanel &Panel)
{
    // What the reader shows as the document's title is what the chart shows as its own;
    // the component's name ("chEE") only when the chart has no title text.
    if (const auto *chart = dynamic_cast<const TCustomChart *>(&Panel)) {
        std::string title;
        TStringList *lines = chart->Title()->Text();
        for (int i = 0; i < lines->Count(); ++i) {
            // Lines are trimmed, blank ones dropped and the rest joined by one space: " Sales ",
            // "" and "North" give "Sales North".
            const std::string line = SysUtils::Trim((*lines)[i]);
            if (line.empty())
                continue;
            if (!title.empty())
                title += ' ';
            title += line;
        }
        if (!title.empty())
            return title;
    }
    return Panel.Name();
}

void TPDFExportFormat::WritePicture(std::ostream &Stream)
{
    // The scale below divides by both values, so neither may be zero.
    if (Width <= 0 || Height <= 0)
        throw EInvalidGraphicOperation("Cannot print an empty chart");
    // The printer writes files only: it gets a folder of our own, gone afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-pdf-XXXXXX").string();
    // mkdtemp replaces the six X's in the string itself, so it needs a writable buffer; afterwards
    // the pattern holds the folder's real name.
    if (!mkdtemp(pattern.data()))
        throw EInvalidGraphicOperation("Can not find Temp folder");
    const std::filesystem::path folder(pattern);
    // Removes the folder when an exception leaves the method, too. The error code overload keeps a
    // failed removal from throwing during clean-up.
    TOnExit cleanUp([folder] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    const std::string file = (folder / "chart.pdf").string();
    {
        // The inner block ends the printer's life before the file is read back.
        TPrinter printer(true);
        printer.SetFileName(file);
        printer.SetOrientation(Height > Width ? Printers::TPrinterOrientation::poPortrait
                                              : Printers::TPrinterOrientation::poLandscape);
        printer.Title = TeeExport::DocumentTitle(*Panel);
        printer.BeginDoc();
        // If drawing throws before EndDoc, the job is still open and is aborted here; after a
        // normal end Printing is false and nothing happens.
        TOnExit endJob([&printer] {
            if (printer.Printing())
                printer.Abort();
        });
        // Half an inch of margin all round; the chart as large as fits, centred, but never
        // more than MaxPageScale times its size: every pen, font and figure grows with the
        // scale, and a chart stored a pixel or two wide would be drawn a thousand times over
        // (minutes for one page); such a chart is drawn smaller, in the middle of the page.
        const int marginX = printer.PixelsPerInchX() / 2, marginY = printer.PixelsPerInchY() / 2;
        // At least one pixel, also on a page smaller than its margins, so the scale stays
        // positive.
        const int roomW = std::max(1, printer.PageWidth() - 2 * marginX);
        const int roomH = std::max(1, printer.PageHeight() - 2 * marginY);
        // The smaller ratio makes both sides fit: room of 3000 by 2000 and a chart of 600 by 500
        // give 5 and 4. Scale 4, if MaxPageScale allows it, draws 2400 by 2000 with (3000 - 2400)
        // / 2 = 300 beyond the left margin.
        const double scale = std::min({double(roomW) / Width, double(roomH) / Height, TeeExport::MaxPageScale});
        // A very narrow chart can round down to nothing: 1 by 5000 in a room 2000 high has scale
        // 0.4, and its width of 0 is raised to 1.
        const int w = std::max(1, int(std::lround(Width * scale))), h = std::max(1, int(std::lround(Height * scale)));
        const int left = marginX + (roomW - w) / 2, top = marginY + (roomH - h) / 2;
        Panel->PrintInCanvas(&printer.Canvas(), TRect(left, top, left + w, top + h));
        printer.EndDoc();
    }
    std::ifstream in(file, std::ios::binary);
    // A printer that left no file behind is noticed here, before anything goes to Stream.
    if (!in)
        throw EInvalidGraphicOperation("Cannot write " + file);
    Stream << in.rdbuf();
}

void TPDFExportFormat::CopyPictureToClipboard()
{
    // Other programs take the document's bytes; those that cannot, its picture.
    std::ostringstream out;
    // Throws on an empty size before the clipboard is touched, so its earlier content stays.
    WritePicture(out);
    const std::string s = out.str();
    Clipboard().SetAsHandle(Clipbrd::RegisterClipboardFormat("application/pdf"), std::vector<std::uint8_t>(s.begin(), s.end()),
                            *PanelBitmap(Graphics::pf24bit));
}
