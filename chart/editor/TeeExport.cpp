#include "chart/editor/TeeExport.h"

#include "chart/editor/TeeStore.h"
#include "imaging/GIFImage.h"
#include "platform/Forms.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/QtBridge.h"
#include "platform/rtl/SysUtils.h"

#include <QImage>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <utility>

std::unique_ptr<TBitmap> TTeeExportFormat::PanelBitmap(TPixelFormat Format) const
{
    return std::unique_ptr<TBitmap>(Panel->RenderRectToBitmap(Panel->Color(), PictureRect(), Format));
}

namespace {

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
    static TRegistry r{{{"TBMPExportFormat", Factory<TBMPExportFormat>()},
                        {"TEMFExportFormat", Factory<TEMFExportFormat>()},
                        {"TJPEGExportFormat", Factory<TJPEGExportFormat>()},
                        {"TGIFExportFormat", Factory<TGIFExportFormat>()}}};
    return r;
}

void Prepare(TTeeExportFormat &Format)
{
    if (!Format.Panel)
        throw SysUtils::Exception("Panel property is not set in Export format");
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
            item.second = std::move(Create);
            return;
        }
    Registry().Items.emplace_back(ClassName, std::move(Create));
}

void UnregisterExportFormat(const std::string &ClassName)
{
    auto &items = Registry().Items;
    items.erase(std::remove_if(items.begin(), items.end(), [&](const auto &i) { return i.first == ClassName; }),
                items.end());
}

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
    Prepare(Format);
    TeeStore::WriteFileReplacing(FileName, [&](TStream &Stream) {
        std::ostringstream out;
        Format.WritePicture(out);
        Stream.WriteString(out.str());
    });
}

std::unique_ptr<TGraphic> PictureForExtension(const std::string &Extension)
{
    for (const auto &format : CreateExportFormats())
        if ("." + Upper(format->PictureExtension()) == Upper(Extension))
            return format->NewPictureGraphic();
    return nullptr;
}

} // namespace TeeExport

// ------------------------------------------------------------------ bitmap

std::unique_ptr<TBitmap> TBMPExportFormat::Bitmap() const
{
    std::unique_ptr<TBitmap> b = PanelBitmap(Graphics::pf24bit);
    if (Monochrome)
        b->SetMonochrome(true);
    else if (PixelFormat != Graphics::pfDevice && b->PixelFormat() != PixelFormat && !Panel->Canvas().DrawsInTrue3D())
        b->SetPixelFormat(PixelFormat);
    return b;
}

void TBMPExportFormat::CopyPictureToClipboard() { Application().Dialogs().SetClipboardImage(QtBridge::ToQImage(*Bitmap())); }

std::unique_ptr<TGraphic> TBMPExportFormat::NewPictureGraphic() const { return std::make_unique<TBitmap>(); }

void TBMPExportFormat::WritePicture(std::ostream &Stream) { Bitmap()->SaveToStream(Stream); }

// ------------------------------------------------------------------ metafile

void TEMFExportFormat::TakeFilterIndices(int &Counter)
{
    TTeeExportFormat::TakeFilterIndices(Counter);
    ++Counter;
}

bool TEMFExportFormat::OwnsFilterIndex(int Index)
{
    if (Index == filterIndex_)
        return true;
    if (Index == filterIndex_ + 1) {
        Enhanced = false;
        return true;
    }
    return false;
}

std::unique_ptr<TGraphic> TEMFExportFormat::NewPictureGraphic() const { return std::make_unique<TMetafile>(); }

void TEMFExportFormat::WritePicture(std::ostream &Stream)
{
    std::unique_ptr<TMetafile> m(Panel->ExportMetafile(Enhanced, PictureRect()));
    m->SaveToStream(Stream);
}

void TEMFExportFormat::CopyPictureToClipboard()
{
    std::unique_ptr<TMetafile> m(Panel->ExportMetafile(Enhanced, PictureRect()));
    Application().Dialogs().SetClipboardData(Enhanced ? "Enhanced Metafile" : "Metafile", BytesOf(*m),
                                             QtBridge::ToQImage(*PanelBitmap(Graphics::pf24bit)));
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

void TJPEGExportFormat::CopyPictureToClipboard()
{
    Application().Dialogs().SetClipboardImage(QtBridge::ToQImage(*PanelBitmap(Graphics::pf24bit)));
}

std::unique_ptr<TGraphic> TGIFExportFormat::NewPictureGraphic() const { return std::make_unique<TGIFImage>(); }

namespace {
// A chart has few colours: a palette made from them keeps them exact.
void AssignQuantized(TGIFImage &g, const TBitmap &b)
{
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
    const std::unique_ptr<TBitmap> b = PanelBitmap(Graphics::pf24bit);
    AssignQuantized(g, *b);
    Application().Dialogs().SetClipboardData("GIF Image", BytesOf(g), QtBridge::ToQImage(*b));
}
