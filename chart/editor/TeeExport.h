// Picture formats a chart is exported in: each writes the chart panel as a picture
// file, a stream or the clipboard. Formats are classes listed in a process-wide
// registry; the export dialog shows one instance of each.
#pragma once

#include "chart/engine/TeeProcs.h"
#include "platform/graphics/Graphics.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class TCustomForm;
class TFilterItems;

class TTeeExportFormat : public TObject {
public:
    TTeeExportFormat();
    // Frees the options form when there is one.
    ~TTeeExportFormat() override;

    virtual void CopyPictureToClipboard() = 0;
    virtual int FilterIndex() const { return filterIndex_; }
    // Takes the next position (or positions) of a save dialog's filter list.
    virtual void TakeFilterIndices(int &Counter) { filterIndex_ = ++Counter; }
    virtual bool OwnsFilterIndex(int Index) { return Index == filterIndex_; }
    virtual std::string PictureDescription() const = 0;
    virtual std::string PictureExtension() const = 0;
    virtual std::string PictureFilter() const = 0;
    // A new, empty picture of the kind that reads this format's files; none by default.
    virtual std::unique_ptr<TGraphic> NewPictureGraphic() const { return nullptr; }
    virtual void WritePicture(std::ostream &Stream) = 0;
    // The small form of the format's own settings, made first when Create asks for it and
    // there is none yet; nullptr for a format without settings.
    virtual TCustomForm *OptionsForm(bool Create);

    // The panel to export (not owned) and the picture size; 0 takes the panel's own.
    TCustomTeePanel *Panel = nullptr;
    int Width = 0, Height = 0;

protected:
    // The panel drawn over the whole size, into a bitmap filled with its colour.
    std::unique_ptr<TBitmap> PanelBitmap(TPixelFormat Format) const;
    TRect PictureRect() const { return TRect(0, 0, Width, Height); }
    // The panel's picture on the clipboard, for formats that other programs do not read.
    void CopyPanelPicture() const;

    int filterIndex_ = 0;
    std::unique_ptr<TCustomForm> optionsForm_;
};

namespace TeeExport {

// A chart put on a page (PDF) is drawn at most this many times its own size.
constexpr double MaxPageScale = 8;

// The title of a document made of the chart (a PDF's title): the chart's title text, its
// lines joined by blanks; the panel's name when it has no title text.
std::string DocumentTitle(const TCustomTeePanel &Panel);

using TExportFormatFactory = std::function<std::unique_ptr<TTeeExportFormat>()>;

// Formats by a name of their class; registering a name again replaces its factory.
void RegisterExportFormat(const std::string &ClassName, TExportFormatFactory Create);
void UnregisterExportFormat(const std::string &ClassName);
// One instance of every registered format, in registration order (the bitmap format,
// the metafile format, then the others).
std::vector<std::unique_ptr<TTeeExportFormat>> CreateExportFormats();

void CopyFormatToClipboard(TTeeExportFormat &Format);
// The file replaces an old one only when complete.
void SaveFormatToFile(TTeeExportFormat &Format, const std::string &FileName);
// A new picture of the kind a format writes for the extension (with its dot), or none.
std::unique_ptr<TGraphic> PictureForExtension(const std::string &Extension);

} // namespace TeeExport

// The chart as a bitmap (bmp file).
class TBMPExportFormat : public TTeeExportFormat {
public:
    void CopyPictureToClipboard() override;
    std::string PictureDescription() const override { return "as &Bitmap"; }
    std::string PictureExtension() const override { return "bmp"; }
    std::string PictureFilter() const override { return "Bitmaps (*.bmp)|*.bmp"; }
    std::unique_ptr<TGraphic> NewPictureGraphic() const override;
    void WritePicture(std::ostream &Stream) override;
    TCustomForm *OptionsForm(bool Create) override;

    TBMPExportFormat();
    ~TBMPExportFormat() override;
    // Run over the picture in list order before it is written or copied.
    TFilterItems &Filters() const { return *filters_; }
    // The chart at the size asked, in the colours the options choose, before the filters.
    std::unique_ptr<TBitmap> UnfilteredBitmap();
    // What is written and copied: the unfiltered bitmap after the filters.
    std::unique_ptr<TBitmap> Bitmap();

private:
    std::unique_ptr<TFilterItems> filters_;
};

// The chart as our recorded drawing, enhanced (emf) or plain (wmf).
class TEMFExportFormat : public TTeeExportFormat {
public:
    void CopyPictureToClipboard() override;
    int FilterIndex() const override { return Enhanced() ? filterIndex_ : filterIndex_ + 1; }
    void TakeFilterIndices(int &Counter) override;
    bool OwnsFilterIndex(int Index) override;
    std::string PictureDescription() const override { return "as &Metafile"; }
    std::string PictureExtension() const override { return Enhanced() ? "emf" : "wmf"; }
    std::string PictureFilter() const override
    {
        return "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf";
    }
    std::unique_ptr<TGraphic> NewPictureGraphic() const override;
    void WritePicture(std::ostream &Stream) override;
    TCustomForm *OptionsForm(bool Create) override;

    // Enhanced until the options form says otherwise.
    bool Enhanced() const;
    void SetEnhanced(bool Value);
};

// The chart as a JPEG picture.
class TJPEGExportFormat : public TTeeExportFormat {
public:
    void CopyPictureToClipboard() override;
    std::string PictureDescription() const override { return "as &JPEG"; }
    std::string PictureExtension() const override { return "jpg"; }
    std::string PictureFilter() const override { return "JPEG files (*.jpg)|*.jpg"; }
    std::unique_ptr<TGraphic> NewPictureGraphic() const override;
    void WritePicture(std::ostream &Stream) override;

    int Quality = 95;
};

// The chart as a GIF picture, through the program's own codec.
class TGIFExportFormat : public TTeeExportFormat {
public:
    void CopyPictureToClipboard() override;
    std::string PictureDescription() const override { return "as &GIF"; }
    std::string PictureExtension() const override { return "gif"; }
    std::string PictureFilter() const override { return "GIF files (*.gif)|*.gif"; }
    std::unique_ptr<TGraphic> NewPictureGraphic() const override;
    void WritePicture(std::ostream &Stream) override;
};

// The chart as a PNG picture.
class TPNGExportFormat : public TTeeExportFormat {
public:
    void CopyPictureToClipboard() override;
    std::string PictureDescription() const override { return "as &PNG"; }
    std::string PictureExtension() const override { return "png"; }
    std::string PictureFilter() const override { return "PNG files (*.png)|*.png"; }
    void WritePicture(std::ostream &Stream) override;
};

// The chart printed on one page of a PDF document, as large as the page's margins let
// it be without changing its shape; pages are portrait for tall charts, else landscape.
class TPDFExportFormat : public TTeeExportFormat {
public:
    void CopyPictureToClipboard() override;
    std::string PictureDescription() const override { return "as &PDF"; }
    std::string PictureExtension() const override { return "pdf"; }
    std::string PictureFilter() const override { return "PDF files (*.pdf)|*.pdf"; }
    void WritePicture(std::ostream &Stream) override;
};
